#pragma once

#include "platform/input/JoystickReader.h"
#include "sim/KeyBindings.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavi::sim {

class Simulator;

// What the simulator itself gives the pilot besides the module's panels: its keyboard
// assignments and the first joystick's axes for the primary controls, the pitch trim, the
// brakes, the gear, the flaps, the speed brakes, the thrust levers and the pause. A key reaches
// these assignments only when the module's keyboard hook passes it on (the CDU takes the
// keyboard while its KBD key is lit); the simulator takes the keys of a tick at its start, and
// the desktop's windows take them as they come while paused.
//
// The keys are those of kKeyBindings (sim/KeyBindings.h), as the keyboard hook numbers them.
//
// Joystick 0 (the first Linux joystick device, or a scenario's `joystick` lines): axis 0 the
// ailerons (right positive), axis 1 the elevator (back positive, nose up), axis 2 the rudder
// (right positive), axis 3 both thrust levers (forward negative, as a throttle slider reports
// it), from forward idle at the back to the stop at the front. An axis acts when it moves.
class PilotControls {
public:
    // What one press moves, in the simulator's units of a surface's travel (16383): a 32nd
    // of the travel for a surface, a fiftieth for the trim (0.2 of the trim's ten units).
    static constexpr double kSurfaceStep = 512.0;
    static constexpr double kTrimStep = 328.0;
    static constexpr int kElevatorAxis = 1;
    static constexpr int kAileronAxis = 0;
    static constexpr int kRudderAxis = 2;
    static constexpr int kThrottleAxis = 3;

    explicit PilotControls(Simulator& simulator) : simulator(simulator) {}

    // The keys that reached the simulator since the last call, then the joystick's axes.
    void update();
    // The Pause key's state: the desktop's windows run no tick while it holds. A run without
    // them has no pilot at the keys to resume it, and flies on.
    bool paused() const { return pausedByPilot; }
    // Pauses as the Pause key does, for a scenario that stops at a moment for the pilot.
    void pause() { pausedByPilot = true; }

private:
    void press(uint32_t virtualKey, bool repeat);
    bool pressSurfaceKey(PilotAction action);
    void release(uint32_t virtualKey);
    void setRudder(double value);
    void readJoystick();
    void setThrustLevers(int16_t axis);

    Simulator& simulator;
    std::size_t keysTaken = 0;
    bool controlHeld = false;
    bool pausedByPilot = false;
    std::optional<platform::JoystickReader::Axes> lastAxes;
};

} // namespace tavi::sim

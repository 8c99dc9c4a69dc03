/*
 * Turns the keystrokes the host passed to the simulator and the first joystick's axes into pilot
 * events, brake settings and panel variables. Each update first works through the strokes from
 * keysTaken to the end of the host's list, then reads the joystick. The Control key is tracked in
 * controlHeld and turns the Brakes key into the parking brake. Joystick axes are compared against
 * lastAxes so that only a moved axis sends an event.
 */
#include "sim/PilotControls.h"

#include "platform/host/HostServices.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelTokens.h"
#include "sim/KeyBindings.h"
#include "sim/SimVariables.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavi::sim {

namespace {

constexpr char kRudderAxisEvent[] = "AXIS_RUDDER_SET";
constexpr char kElevatorAxisEvent[] = "AXIS_ELEVATOR_SET";
constexpr char kAileronsAxisEvent[] = "AXIS_AILERONS_SET";

// Clamps to the full travel, rounds to the nearest unit and passes the int32 through as a uint32,
// so a negative position keeps its bit pattern: -512.4 rounds to -512 and is sent as 4294966784,
// which is 2^32 - 512.
uint32_t eventValue(double value) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(std::lround(std::clamp(value, -kFullTravel, kFullTravel))));
}

} // namespace

void PilotControls::update() {
    const std::vector<KeyStroke>& keys = simulator.host.keysReachingSimulator();
    // Starting at keysTaken skips the strokes handled by earlier calls; each stroke is taken once,
    // and then keysTaken moves past it.
    for (; keysTaken < keys.size(); ++keysTaken) {
        const KeyStroke& stroke = keys[keysTaken];
        if ((stroke.keyFlags & platform::kKeyFlagUp) != 0) {
            release(stroke.virtualKey);
        } else {
            // The repeat flag is passed on so that an auto-repeated stroke can keep moving a
            // surface without toggling the gear, flaps or pause again.
            press(stroke.virtualKey, (stroke.keyFlags & platform::kKeyFlagRepeat) != 0);
        }
    }
    readJoystick();
}

void PilotControls::press(uint32_t virtualKey, bool repeat) {
    // Control only sets the modifier state; it never reaches a key binding.
    if (virtualKey == kVkControl) {
        controlHeld = true;
        return;
    }
    const KeyBinding* binding = keyBinding(virtualKey);
    if (!binding) {
        return;
    }
    // Without Control, Brakes sets full brakes until the key is released. With Control, it sends
    // the parking brake event on the first stroke only, so holding the key does not toggle it back
    // and forth.
    if (binding->action == PilotAction::kBrakes) {
        if (!controlHeld) {
            simulator.flight.setBrakes(1.0, 1.0);
        } else if (!repeat) {
            simulator.pilotKeyEvent(kParkingBrakeEvent);
        }
        return;
    }
    // Surface keys act on every stroke, repeats included, so a held key keeps stepping the
    // surface. Every other action below ignores repeats.
    if (pressSurfaceKey(binding->action) || repeat) {
        return;
    }
    Panel& panel = simulator.panel;
    switch (binding->action) {
    case PilotAction::kGear:
        simulator.pilotKeyEvent(kGearToggleEvent);
        break;
    case PilotAction::kAutopilotOff:
        simulator.pilotKeyEvent(kSimAutopilotMasterOffEvent);
        break;
    case PilotAction::kFlapsUp:
        simulator.pilotKeyEvent(kFlapsSetEvent, 0);
        break;
    case PilotAction::kFlapsNotchUp:
        simulator.pilotKeyEvent(kFlapsDecrementEvent);
        break;
    case PilotAction::kFlapsNotchDown:
        simulator.pilotKeyEvent(kFlapsIncrementEvent);
        break;
    case PilotAction::kFlapsFull:
        simulator.pilotKeyEvent(kFlapsSetEvent, static_cast<uint32_t>(kFullTravel));
        break;
    case PilotAction::kSpeedBrakes:
        // Any spoiler position above zero counts as deployed, so this press retracts the spoilers;
        // otherwise it extends them.
        simulator.pilotKeyEvent(panel.token(kSpoilerPositionToken) > 0.0 ? kSpoilersOffEvent
                                                                         : kSpoilersOnEvent);
        break;
    case PilotAction::kPause:
        pausedByPilot = !pausedByPilot;
        break;
    default:
        break;
    }
}

// The surfaces move from where they stand, whoever put them there; the elevator and aileron
// events carry the negated position of their tokens. False for an action that moves no surface.
bool PilotControls::pressSurfaceKey(PilotAction action) {
    const Panel& panel = simulator.panel;
    // All four tokens are read before the switch. Each step therefore starts from the surface's
    // current position, not from a value this class keeps.
    const double elevator = -panel.token(kElevatorToken);
    const double aileron = -panel.token(kAileronToken);
    const double trim = panel.token(kElevatorTrimToken);
    const double rudder = panel.token(kRudderToken);
    switch (action) {
    case PilotAction::kElevatorNoseDown:
    case PilotAction::kElevatorNoseUp: {
        // For example, an elevator token of 1000 becomes -1000 here, and a nose-down press sends
        // eventValue(-488).
        const double step = action == PilotAction::kElevatorNoseDown ? kSurfaceStep : -kSurfaceStep;
        simulator.pilotKeyEvent(kElevatorSetEvent, eventValue(elevator + step));
        break;
    }
    case PilotAction::kAileronsLeft:
    case PilotAction::kAileronsRight: {
        const double step = action == PilotAction::kAileronsLeft ? kSurfaceStep : -kSurfaceStep;
        simulator.pilotKeyEvent(kAileronSetEvent, eventValue(aileron + step));
        break;
    }
    case PilotAction::kTrimNoseDown:
    case PilotAction::kTrimNoseUp: {
        const double step = action == PilotAction::kTrimNoseUp ? kTrimStep : -kTrimStep;
        simulator.pilotKeyEvent(kElevatorTrimSetEvent, eventValue(trim + step));
        break;
    }
    case PilotAction::kRudderLeft:
    case PilotAction::kRudderRight:
        // The rudder goes through the axis event in setRudder rather than a key event, with the
        // same clamping.
        setRudder(rudder + (action == PilotAction::kRudderRight ? kSurfaceStep : -kSurfaceStep));
        break;
    case PilotAction::kCentreAileronsAndRudder:
        // Only the ailerons and rudder are centred; the elevator and trim stay where they are.
        simulator.pilotKeyEvent(kAileronSetEvent, 0);
        setRudder(0.0);
        break;
    default:
        return false;
    }
    return true;
}

void PilotControls::release(uint32_t virtualKey) {
    const KeyBinding* binding = keyBinding(virtualKey);
    // Releasing Brakes clears both brakes whether or not Control is held.
    if (virtualKey == kVkControl) {
        controlHeld = false;
    } else if (binding && binding->action == PilotAction::kBrakes) {
        simulator.flight.setBrakes(0.0, 0.0);
    }
}

void PilotControls::setRudder(double value) {
    // Casting eventValue's result back to int32 restores the signed position (2^32 - 512 becomes
    // -512) for the signed event parameter.
    simulator.pilotEvent(kRudderAxisEvent, static_cast<int32_t>(eventValue(value)));
}

void PilotControls::readJoystick() {
    const std::optional<platform::JoystickReader::Axes> axes = simulator.host.joystickAxes(0);
    if (!axes) {
        // Forgetting the last reading makes every axis count as moved when the joystick returns,
        // so the controls pick up its position at once.
        lastAxes.reset();
        return;
    }
    const auto moved = [&](int axis) {
        const auto index = static_cast<std::size_t>(axis);
        return !lastAxes || (*lastAxes)[index] != (*axes)[index];
    };
    // Halves the axis reading, truncating toward zero; 32767 gives 16383.
    const auto half = [&](int axis) {
        return static_cast<int32_t>((*axes)[static_cast<std::size_t>(axis)] / 2);
    };
    if (moved(kElevatorAxis)) {
        simulator.pilotEvent(kElevatorAxisEvent, -half(kElevatorAxis));
    }
    if (moved(kAileronAxis)) {
        simulator.pilotEvent(kAileronsAxisEvent, -half(kAileronAxis));
    }
    if (moved(kRudderAxis)) {
        simulator.pilotEvent(kRudderAxisEvent, half(kRudderAxis));
    }
    if (moved(kThrottleAxis)) {
        setThrustLevers((*axes)[static_cast<std::size_t>(kThrottleAxis)]);
    }
    // Kept so the next call compares against this reading.
    lastAxes = axes;
}

// The throttle moves both thrust levers, as the quadrant's levers are moved.
void PilotControls::setThrustLevers(int16_t axis) {
    // An axis of -kJoystickAxisFull gives forward 1 (the stop), +kJoystickAxisFull gives 0
    // (forward idle), and 0 gives 0.5, halfway between them. The clamp holds readings beyond full
    // scale at the ends.
    const double forward = (kJoystickAxisFull - axis) / (2.0 * kJoystickAxisFull);
    const double angle = kForwardIdleDegrees +
                         std::clamp(forward, 0.0, 1.0) * (kLeverStopDegrees - kForwardIdleDegrees);
    for (const char* lever : kThrustLevers) {
        simulator.panel.setNamedVariable(lever, angle);
        simulator.panel.setNamedVariable(std::string(lever) + kLeverMovedSuffix, 1.0);
    }
}

} // namespace tavi::sim

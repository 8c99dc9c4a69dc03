#pragma once

#include "sim/Panel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavi::sim {

// The simulator's own state of the user aircraft's systems, as the key events and the data
// writes of a client change it: the tokens and variables that follow them.
class SimAircraft {
public:
    static constexpr double kFullParkingBrake = 32767.0;
    static constexpr char kFlapsHandleIndex[] = "FLAPS HANDLE INDEX";
    // The flap angle of each notch of the flap handle, in degrees.
    static constexpr double kFlapNotches[] = {0.0, 9.0, 18.0, 22.0, 45.0};

    static constexpr double kStandardSettingHpa = 1013.25;
    static constexpr char kAileronsAxisEvent[] = "AXIS_AILERONS_SET";

    // The aircraft as a flight loads it: hydraulic reservoirs full, the altimeter at the standard
    // setting, the radios on their first channels.
    explicit SimAircraft(Panel& panel);

    void applyKeyEvent(const KeyEvent& event);
    // A simulator event applied by name (the pilot's axes, or one a client transmitted).
    void applySimEvent(const std::string& name, uint32_t data);
    // The event a scenario names (MASTER_BATTERY_ON, FLAPS_INCR, ...); empty for an unknown name.
    static std::optional<uint32_t> keyEventId(std::string_view name);
    void writeVariable(const std::string& variable, double value);
    // The main altimeter setting, as the Kohlsman event sets it.
    void setAltimeter(double hectopascals);
    // The flaps run towards the angle of the notch the handle was last moved to, at their
    // motors' rate.
    void moveFlaps(double seconds);
    // The crew's wheel moved by the pilot's aileron key or axis event (its data, the negated
    // position), whether or not a servo holds the ailerons at the time.
    void moveCrewWheel(uint32_t data);
    // Whether a client's servo holds the ailerons (it masks the pilot's aileron axis): the
    // servo's set events move them past the wheel; once it lets go they return to where the
    // wheel stands, as a servo declutched leaves the surface to the wheel.
    void holdAilerons(bool held);

private:
    // The radios' frequencies, course, ident audio and COM selection; false for another event.
    bool applyRadioEvent(const KeyEvent& event);
    // The engines' starter, fuel lever, throttle, anti-ice and the engine selection; false for
    // another event.
    bool applyEngineEvent(const KeyEvent& event);
    // The engine number of a per-engine event whose engines' events lie `stride` apart.
    static int engineOf(uint32_t eventId, uint32_t engine1Event, uint32_t stride);
    void selectEngine(int engine);
    // The autopilot's targets and functions; false for another event.
    bool applyAutopilotEvent(const KeyEvent& event);
    void applyLightEvent(uint32_t eventId);
    // The flaps, spoilers and parking brake; false for another event.
    bool applyFlightControlEvent(const KeyEvent& event);
    void toggleToken(int tokenId);
    void toggleVariable(const char* name, int index);
    // The handle moves at once; the flaps follow it in moveFlaps.
    void setFlapNotch(int notch);
    int flapNotch() const;

    Panel& panel;
    // The flap angle the handle was last moved to, until the flaps reach it.
    std::optional<double> flapTarget;
    // The aileron position the crew's wheel gives: centred until the pilot moves it.
    double crewWheel = 0.0;
    bool aileronsHeld = false;
};

} // namespace tavi::sim

/*
 * Turns key events, named simulator events and variable writes into tokens and variables on the
 * shared Panel. The Panel holds the aircraft state apart from the flap target, the crew wheel
 * position and the aileron hold flag. applyKeyEvent offers each event to the radio, engine and
 * autopilot handlers in turn, each returning true once it consumes the event. What is left goes to
 * its own switch, then to the flight controls, and last to the lights. Tables map pairs of side 1
 * and side 2 events to one variable, autopilot events to target tokens, and scenario names to
 * event ids. Flaps move in two steps: setFlapNotch sets the handle and a target angle, and
 * moveFlaps, called with elapsed time, drives the angle toward that target.
 */
#include "sim/SimAircraft.h"

#include "platform/panel/KeyEvents.h"
#include "sim/SimVariables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace tavi::sim {

namespace {
constexpr char kGeneratorActive[] = "GENERAL ENG GENERATOR ACTIVE";
constexpr char kEngineAntiIce[] = "ENG ANTI ICE";
// THROTTLE event data is divided by this for the throttle variable: 16384 becomes 1.0, 8192
// becomes 0.5, and negative data gives a negative value.
constexpr double kThrottleFullUnits = 16384.0;

// The event's data as the simulator reads it: a signed 32-bit value.
double signedData(const KeyEvent& event) {
    // Reinterpreting through int32_t makes data 0xFFFFFFFF read as -1 rather than 4294967295.
    return static_cast<double>(static_cast<int32_t>(event.value));
}

// The COM events carry the frequency as BCD16 without the leading 1 and the last kHz digit;
// with 25 kHz channels that digit follows from the one before (x.x2 is x.x25, x.x7 is x.x75).
double comFrequencyOfEvent(uint32_t value) {
    // Example: data 0x1852 gives 0x01000000 | 0x185200 = 0x01185200; its last digit is 2, so 0x50
    // is added for 0x01185250, 118.525 in BCD32.
    uint32_t bcd = 0x01000000 | ((value & 0xFFFF) << 8);
    const uint32_t tensOfKhz = value & 0xF;
    if (tensOfKhz == 2 || tensOfKhz == 7) {
        bcd |= 0x50;
    }
    // The BCD bit pattern is returned as a plain number, not converted to its decimal frequency.
    return bcd;
}

// NAV channels need no added digit: data 0x1090 becomes 0x01109000.
double navFrequencyOfEvent(uint32_t value) {
    return 0x01000000 | ((value & 0xFFFF) << 8);
}

// Radio events of sides 1 and 2 that set one aircraft variable.
struct RadioVariableEvent {
    uint32_t side1;
    uint32_t side2;
    const char* variable;
    // Converts the event's data into the value written to the variable.
    double (*valueOf)(uint32_t value);
};

double plainValue(uint32_t value) {
    return value;
}

// Any nonzero data switches the sound on.
double flagValue(uint32_t value) {
    return value != 0 ? 1.0 : 0.0;
}

// applyRadioEvent scans these entries in order and stops at the first whose side 1 or side 2 event
// matches; side 1 writes variable index 1, side 2 index 2.
const RadioVariableEvent kRadioVariableEvents[] = {
    {kCom1SetEvent, kCom2SetEvent, "COM ACTIVE FREQUENCY", comFrequencyOfEvent},
    {kNav1SetEvent, kNav2SetEvent, "NAV ACTIVE FREQUENCY", navFrequencyOfEvent},
    {kAdf1SetEvent, kAdf2SetEvent, "ADF ACTIVE FREQUENCY", plainValue},
    {kObs1SetEvent, kObs2SetEvent, "NAV OBS", plainValue},
    {kAdf1IdentEvent, kAdf2IdentEvent, "ADF SOUND", flagValue},
    {kNav1IdentEvent, kNav2IdentEvent, "NAV SOUND", flagValue},
    {kDme1IdentEvent, kDme2IdentEvent, "DME SOUND", flagValue},
};
constexpr char kFuelTankSelector[] = "FUEL TANK SELECTOR";
// The selector of the aircraft's fuel system 1, in the simulator's positions.
constexpr int kFuelSystemIndex = 1;
constexpr double kSelectorAll = 1.0;

constexpr char kHydraulicQuantity[] = "ENG HYDRAULIC QUANTITY";
constexpr double kFullPercent = 100.0;
// Inches of mercury per hectopascal.
constexpr double kInHgPerHpa = 0.029530199244618416;
// With five notch angles this is 4, the highest notch setFlapNotch keeps.
constexpr int kLastFlapNotch = static_cast<int>(std::size(SimAircraft::kFlapNotches)) - 1;
// The flaps' motors run 0 to 45 degrees in 18 s.
constexpr double kFlapDegreesPerSecond = 2.5;

// Clamps one-sided inputs such as flaps and spoilers to 0..kFullTravel; data that reads negative
// as signed becomes 0.
double axisValue(uint32_t data) {
    return std::clamp(static_cast<double>(static_cast<int32_t>(data)), 0.0, kFullTravel);
}

// A control surface's position keeps its sign: nose-up elevator, right aileron and nose-down
// trim are negative values of their events.
double surfaceValue(uint32_t data) {
    return std::clamp(static_cast<double>(static_cast<int32_t>(data)), -kFullTravel, kFullTravel);
}

constexpr char kElevatorAxis[] = "AXIS_ELEVATOR_SET";
constexpr char kRudderAxis[] = "AXIS_RUDDER_SET";

// The autopilot's targets: each event sets the token that shows it. With metric altitudes
// (token 335 at 2) the simulator shows the altitude and the vertical speed in metres.
constexpr double kMetresPerFoot = 0.3048;

// scale converts the event's units to the token's; metric marks the targets converted to metres
// when altitudes are metric.
struct AutopilotTargetEvent {
    uint32_t eventId;
    int token;
    double scale;
    bool metric;
};

// Example: Mach data 78 becomes 0.78; altitude data 10000 becomes 3048 with metric altitudes.
const AutopilotTargetEvent kAutopilotTargetEvents[] = {
    {kHeadingBugEvent, kHeadingBugToken, 1.0, false},
    {kAltitudePreselectEvent, kAltitudePreselectToken, 1.0, true},
    {kVerticalSpeedEvent, kVsTargetToken, 1.0, true},
    {kIasEvent, kIasTargetToken, 1.0, false},
    {kMachEvent, kMachTargetToken, 0.01, false}, // in hundredths
};

// The autopilot functions and the events that switch them off.
struct AutopilotOffEvent {
    uint32_t eventId;
    int token;
    // Zero when the event clears only one token.
    int secondToken;
};

const AutopilotOffEvent kAutopilotOffEvents[] = {
    {kSimToken117OffEvent, kToken117, 0},
    {kSimToken115OffEvent, kToken115, 0},
    {kSimToken104OffEvent, kToken104, 0},
    {kSimToken110OffEvent, kToken110, 0},
    {kSimToken105OffEvent, kToken105, 0},
    {kSimToken106OffEvent, kToken106, 0},
    {kSimTokens111And112OffEvent, kToken111, kToken112},
    {kSimToken113OffEvent, kToken113, 0},
    {kClearToken848Event, kToken848, 0},
};

// The radios' active frequencies as a flight loads them (BCD32): COM 118.100 and the guard
// frequency 121.500, NAV 110.50 and 113.90, channels no station of the databases uses.
struct LoadedFrequency {
    const char* variable;
    int32_t index;
    double bcd;
};
constexpr LoadedFrequency kLoadedFrequencies[] = {
    {"COM ACTIVE FREQUENCY", 1, 0x01181000},
    {"COM ACTIVE FREQUENCY", 2, 0x01215000},
    {"NAV ACTIVE FREQUENCY", 1, 0x01105000},
    {"NAV ACTIVE FREQUENCY", 2, 0x01139000},
};

} // namespace

// Loads the radio channels, fills the hydraulic quantity of engines 1 and 2 to 100 percent, and
// sets the altimeter to 1013.25 hPa, which also writes about 29.92 inHg.
SimAircraft::SimAircraft(Panel& panel) : panel(panel) {
    for (const LoadedFrequency& radio : kLoadedFrequencies) {
        panel.setVariable(radio.variable, radio.index, radio.bcd);
    }
    for (const int engine : {1, 2}) {
        panel.setVariable(kHydraulicQuantity, engine, kFullPercent);
    }
    setAltimeter(kStandardSettingHpa);
}

// Names other than the three axes change nothing.
void SimAircraft::applySimEvent(const std::string& name, uint32_t data) {
    // The pilot's axes move the surfaces as the set events of the same sign do.
    if (name == kElevatorAxis) {
        panel.setToken(kElevatorToken, -surfaceValue(data));
    } else if (name == kAileronsAxisEvent) {
        panel.setToken(kAileronToken, -surfaceValue(data));
    } else if (name == kRudderAxis) {
        panel.setToken(kRudderToken, surfaceValue(data));
    }
}

void SimAircraft::moveCrewWheel(uint32_t data) {
    // Only stored here; the aileron token takes this value when holdAilerons releases a hold.
    crewWheel = -surfaceValue(data);
}

void SimAircraft::holdAilerons(bool held) {
    // Only a change from held to released writes the wheel position; holding again, or releasing
    // when not held, writes nothing.
    if (aileronsHeld && !held) {
        panel.setToken(kAileronToken, crewWheel);
    }
    aileronsHeld = held;
}

void SimAircraft::applyKeyEvent(const KeyEvent& event) {
    // The three handlers run in this order and stop at the first that consumes the event, so an id
    // they handle never reaches the switch below.
    if (applyRadioEvent(event) || applyEngineEvent(event) || applyAutopilotEvent(event)) {
        return;
    }
    switch (event.eventId) {
    case kMasterBatteryOnEvent:
        panel.setToken(kSimPowerToken, 1.0);
        break;
    case kAvionicsMasterToggleEvent:
        toggleToken(kSimAvionicsToken);
        break;
    case kEngine1GeneratorToggleEvent:
        toggleVariable(kGeneratorActive, 1);
        break;
    case kEngine2GeneratorToggleEvent:
        toggleVariable(kGeneratorActive, 2);
        break;
    case kEngine1FuelPumpToggleEvent:
        toggleVariable(kFuelPumpSwitch, 1);
        break;
    case kEngine2FuelPumpToggleEvent:
        toggleVariable(kFuelPumpSwitch, 2);
        break;
    case kFuelSelectorAllEvent:
        panel.setVariable(kFuelTankSelector, kFuelSystemIndex, kSelectorAll);
        break;
    case kFuelSelectorLeftEvent:
        panel.setVariable(kFuelTankSelector, kFuelSystemIndex, kSelectorLeft);
        break;
    case kFuelSelectorRightEvent:
        panel.setVariable(kFuelTankSelector, kFuelSystemIndex, kSelectorRight);
        break;
    case kKohlsmanSetEvent:
        // The data is in sixteenths of a hectopascal: 16212 gives 1013.25.
        setAltimeter(event.value / 16.0);
        break;
    case kGyroEvent:
        panel.setToken(kGyroToken, 0.0);
        break;
    case kPitotHeatOnEvent:
    case kPitotHeatOffEvent:
        // Each on/off pair shares one case: the on event writes 1, the off event 0, so repeating
        // either changes nothing further.
        panel.setToken(kPitotHeatToken, event.eventId == kPitotHeatOnEvent ? 1.0 : 0.0);
        break;
    case kStructuralDeiceToggleEvent:
        toggleToken(kStructuralDeiceToken);
        break;
    default:
        // Events the flight controls do not take fall through to the lights, which ignore any id
        // they do not list.
        if (!applyFlightControlEvent(event)) {
            applyLightEvent(event.eventId);
        }
        break;
    }
}

// Toggle events flip a light between 0 and 1; on/off pairs set it outright.
void SimAircraft::applyLightEvent(uint32_t eventId) {
    switch (eventId) {
    case kNavLightsToggleEvent:
        toggleToken(kNavLightToken);
        break;
    case kStrobesOnEvent:
    case kStrobesOffEvent:
        panel.setToken(kStrobeToken, eventId == kStrobesOnEvent ? 1.0 : 0.0);
        break;
    case kBeaconToggleEvent:
        toggleToken(kBeaconToken);
        break;
    case kLandingLightsOnEvent:
    case kLandingLightsOffEvent:
        panel.setToken(kLandingLightToken, eventId == kLandingLightsOnEvent ? 1.0 : 0.0);
        break;
    case kTaxiLightsToggleEvent:
        toggleToken(kTaxiLightToken);
        break;
    case kLogoLightsToggleEvent:
        toggleToken(kLogoLightToken);
        break;
    case kPanelLightsOnEvent:
    case kPanelLightsOffEvent:
        panel.setToken(kPanelLightToken, eventId == kPanelLightsOnEvent ? 1.0 : 0.0);
        break;
    default:
        break;
    }
}

bool SimAircraft::applyFlightControlEvent(const KeyEvent& event) {
    switch (event.eventId) {
    case kFlapsSetEvent:
        // The axis is scaled to the four notch steps and rounded: half of kFullTravel gives notch
        // 2, which is 18 degrees.
        setFlapNotch(
            static_cast<int>(std::lround(axisValue(event.value) / kFullTravel * kLastFlapNotch)));
        return true;
    case kParkingBrakeEvent:
        // Any nonzero brake counts as set, so the event releases it to 0; from 0 it sets
        // kFullParkingBrake.
        panel.setToken(kParkingBrakeToken,
                       panel.token(kParkingBrakeToken) != 0.0 ? 0.0 : kFullParkingBrake);
        return true;
    case kFlapsIncrementEvent:
        // Stepping past either end leaves the handle at the end notch, through setFlapNotch's
        // clamp.
        setFlapNotch(flapNotch() + 1);
        return true;
    case kFlapsDecrementEvent:
        setFlapNotch(flapNotch() - 1);
        return true;
    case kSpoilersSetEvent:
        panel.setToken(kSpoilerPositionToken, axisValue(event.value));
        return true;
    case kSpoilersOnEvent:
        panel.setToken(kSpoilerPositionToken, kFullTravel);
        return true;
    case kSpoilersOffEvent:
        panel.setToken(kSpoilerPositionToken, 0.0);
        return true;
    case kSpoilersArmOffEvent:
        panel.setToken(kSpoilersArmedToken, 0.0);
        return true;
    case kElevatorSetEvent:
        panel.setToken(kElevatorToken, -surfaceValue(event.value));
        return true;
    case kAileronSetEvent:
        panel.setToken(kAileronToken, -surfaceValue(event.value));
        return true;
    case kElevatorTrimSetEvent:
        // Trim keeps the event's sign, unlike the elevator and ailerons above.
        panel.setToken(kElevatorTrimToken, surfaceValue(event.value));
        return true;
    default:
        return false;
    }
}

bool SimAircraft::applyRadioEvent(const KeyEvent& event) {
    for (const RadioVariableEvent& radio : kRadioVariableEvents) {
        if (event.eventId == radio.side1 || event.eventId == radio.side2) {
            panel.setVariable(radio.variable, event.eventId == radio.side1 ? 1 : 2,
                              radio.valueOf(event.value));
            return true;
        }
    }
    switch (event.eventId) {
    case kTransponderSetEvent:
        // The code is stored as the event's data, without conversion.
        panel.setVariable("TRANSPONDER CODE", 1, event.value);
        return true;
    case kComReceiveBothEvent:
        panel.setToken(kComReceiveBothToken, flagValue(event.value));
        return true;
    // One COM radio transmits at a time: selecting one deselects the other.
    case kCom1TransmitEvent:
        panel.setToken(kCom1TransmitToken, 1.0);
        panel.setToken(kCom2TransmitToken, 0.0);
        return true;
    case kCom2TransmitEvent:
        panel.setToken(kCom2TransmitToken, 1.0);
        panel.setToken(kCom1TransmitToken, 0.0);
        return true;
    case kClearToken881Event:
        // Clears the token whatever the event's data.
        panel.setToken(kToken881, 0.0);
        return true;
    default:
        return false;
    }
}

bool SimAircraft::applyEngineEvent(const KeyEvent& event) {
    switch (event.eventId) {
    case kEngine1StarterToggleEvent:
    case kEngine2StarterToggleEvent:
        // With stride 1, engine 2's starter event must be engine 1's plus 1 to give index 2.
        toggleVariable(kStarter, engineOf(event.eventId, kEngine1StarterToggleEvent, 1));
        return true;
    case kEngine1FuelCutoffEvent:
    case kEngine2FuelCutoffEvent:
        // Stride 5: an event 5 above engine 1's gives 5 / 5 + 1 = 2. Cutoff writes mixture 0, the
        // open event below writes 1.
        panel.setVariable(kMixture, engineOf(event.eventId, kEngine1FuelCutoffEvent, 5), 0.0);
        return true;
    case kEngine1FuelOpenEvent:
    case kEngine2FuelOpenEvent:
        panel.setVariable(kMixture, engineOf(event.eventId, kEngine1FuelOpenEvent, 5), 1.0);
        return true;
    case kEngine1ThrottleSetEvent:
    case kEngine2ThrottleSetEvent:
        panel.setVariable(kThrottle, engineOf(event.eventId, kEngine1ThrottleSetEvent, 1),
                          signedData(event) / kThrottleFullUnits);
        return true;
    case kEngine1AntiIceSetEvent:
    case kEngine2AntiIceSetEvent:
        panel.setVariable(kEngineAntiIce, engineOf(event.eventId, kEngine1AntiIceSetEvent, 1),
                          signedData(event));
        return true;
    case kEngineSelectEvent:
        // Clears every engine selection bit; selectEngine then adds engines one at a time.
        panel.setToken(kEngineSelectionToken, 0.0);
        return true;
    case kEngineSelect1Event:
        selectEngine(1);
        return true;
    case kEngineSelect2Event:
        selectEngine(2);
        return true;
    default:
        return false;
    }
}

bool SimAircraft::applyAutopilotEvent(const KeyEvent& event) {
    // The values are signed: a descent rate travels as two's complement.
    const double value = static_cast<int32_t>(event.value);
    for (const AutopilotTargetEvent& target : kAutopilotTargetEvents) {
        if (event.eventId == target.eventId) {
            const bool inMetres =
                target.metric && panel.token(kAltitudeUnitsToken) == kMetricAltitudes;
            panel.setToken(target.token, value * target.scale * (inMetres ? kMetresPerFoot : 1.0));
            return true;
        }
    }
    for (const AutopilotOffEvent& off : kAutopilotOffEvents) {
        if (event.eventId == off.eventId) {
            panel.setToken(off.token, 0.0);
            // A zero second token marks an entry that clears one token.
            if (off.secondToken != 0) {
                panel.setToken(off.secondToken, 0.0);
            }
            return true;
        }
    }
    switch (event.eventId) {
    case kSimAutopilotMasterOffEvent:
        panel.setToken(kSimAutopilotMasterToken, 0.0);
        return true;
    case kSimAutopilotMasterSetEvent:
        // The master takes the signed data as given, not reduced to 0 or 1.
        panel.setToken(kSimAutopilotMasterToken, value);
        return true;
    case kSimAltitudeHoldOnEvent:
    case kSimAltitudeHoldOffEvent:
        panel.setToken(kSimAltitudeHoldToken, event.eventId == kSimAltitudeHoldOnEvent ? 1.0 : 0.0);
        return true;
    default:
        return false;
    }
}

int SimAircraft::engineOf(uint32_t eventId, uint32_t engine1Event, uint32_t stride) {
    // Example: engine1Event + 5 with stride 5 gives 2, and engine1Event itself gives 1.
    return static_cast<int>((eventId - engine1Event) / stride) + 1;
}

void SimAircraft::selectEngine(int engine) {
    // The token holds a bitmask with engine 1 in bit 0 and engine 2 in bit 1: selecting 1 then 2
    // from 0 gives 1 then 3, and selecting an engine again leaves the mask unchanged.
    const int selected = static_cast<int>(panel.token(kEngineSelectionToken));
    panel.setToken(kEngineSelectionToken, selected | (1 << (engine - 1)));
}

void SimAircraft::writeVariable(const std::string& variable, double value) {
    // Every write goes to index 0; the two main tank quantities are also mirrored to their tokens.
    panel.setVariable(variable, 0, value);
    if (variable == "FUEL TANK LEFT MAIN QUANTITY") {
        panel.setToken(kLeftTankToken, value);
    } else if (variable == "FUEL TANK RIGHT MAIN QUANTITY") {
        panel.setToken(kRightTankToken, value);
    }
}

void SimAircraft::setAltimeter(double hectopascals) {
    panel.setToken(kAltimeterHpaToken, hectopascals);
    // Both units are written together, so 1013.25 hPa also writes about 29.92 inHg.
    panel.setToken(kAltimeterInHgToken, hectopascals * kInHgPerHpa);
}

void SimAircraft::setFlapNotch(int notch) {
    // Out-of-range notches such as -1 or 5 become 0 or 4.
    const int clamped = std::clamp(notch, 0, kLastFlapNotch);
    panel.setVariable(kFlapsHandleIndex, 0, clamped);
    // The handle token spreads the notches evenly over kFullTravel: notch 1 is a quarter of it,
    // rounded.
    panel.setToken(kFlapHandleToken, std::round(clamped * kFullTravel / kLastFlapNotch));
    // Setting a target restarts moveFlaps even when the flaps were at rest.
    flapTarget = kFlapNotches[clamped];
}

// Moved to a notch in one frame, 18 degrees of flap lifted the aircraft 100 ft under an
// autopilot holding a descent.
void SimAircraft::moveFlaps(double seconds) {
    // With no target the call writes nothing.
    if (!flapTarget) {
        return;
    }
    const double angle = panel.token(kFlapAngleToken);
    const double most = kFlapDegreesPerSecond * seconds;
    // The step is capped at 2.5 degrees per second of elapsed time: from 9 toward 18 over 1 s the
    // angle becomes 11.5; within reach, the clamp adds the whole remaining difference.
    panel.setToken(kFlapAngleToken, angle + std::clamp(*flapTarget - angle, -most, most));
    // Once the angle reads the target, the target clears and later calls write nothing until the
    // handle moves again.
    if (panel.token(kFlapAngleToken) == *flapTarget) {
        flapTarget.reset();
    }
}

int SimAircraft::flapNotch() const {
    // The notch comes from the handle variable, not the flap angle, so increments step from where
    // the handle stands even while the flaps are still moving.
    return static_cast<int>(panel.storedVariable(kFlapsHandleIndex, 0));
}

void SimAircraft::toggleToken(int tokenId) {
    // Any nonzero value counts as on, so toggling 0.5 gives 0.
    panel.setToken(tokenId, panel.token(tokenId) != 0.0 ? 0.0 : 1.0);
}

void SimAircraft::toggleVariable(const char* name, int index) {
    panel.setVariable(name, index, panel.storedVariable(name, index) != 0.0 ? 0.0 : 1.0);
}

namespace {

struct NamedKeyEvent {
    std::string_view name;
    uint32_t eventId;
};

// The names a scenario gives the key events this simulator applies.
constexpr NamedKeyEvent kNamedKeyEvents[] = {
    {"MASTER_BATTERY_ON", kMasterBatteryOnEvent},
    {"AVIONICS_MASTER_TOGGLE", kAvionicsMasterToggleEvent},
    {"ENGINE1_GENERATOR_TOGGLE", kEngine1GeneratorToggleEvent},
    {"ENGINE2_GENERATOR_TOGGLE", kEngine2GeneratorToggleEvent},
    {"ENGINE1_FUEL_PUMP_TOGGLE", kEngine1FuelPumpToggleEvent},
    {"ENGINE2_FUEL_PUMP_TOGGLE", kEngine2FuelPumpToggleEvent},
    {"FUEL_SELECTOR_ALL", kFuelSelectorAllEvent},
    {"FUEL_SELECTOR_LEFT", kFuelSelectorLeftEvent},
    {"FUEL_SELECTOR_RIGHT", kFuelSelectorRightEvent},
    {"ENGINE1_STARTER_TOGGLE", kEngine1StarterToggleEvent},
    {"ENGINE2_STARTER_TOGGLE", kEngine2StarterToggleEvent},
    {"ENGINE1_FUEL_CUTOFF", kEngine1FuelCutoffEvent},
    {"ENGINE2_FUEL_CUTOFF", kEngine2FuelCutoffEvent},
    {"ENGINE1_FUEL_OPEN", kEngine1FuelOpenEvent},
    {"ENGINE2_FUEL_OPEN", kEngine2FuelOpenEvent},
    {"THROTTLE1_SET", kEngine1ThrottleSetEvent},
    {"THROTTLE2_SET", kEngine2ThrottleSetEvent},
    {"PARKING_BRAKES", kParkingBrakeEvent},
    {"GEAR_UP", kGearUpEvent},
    {"GEAR_DOWN", kGearDownEvent},
    {"GEAR_TOGGLE", kGearToggleEvent},
    {"FLAPS_SET", kFlapsSetEvent},
    {"FLAPS_INCR", kFlapsIncrementEvent},
    {"FLAPS_DECR", kFlapsDecrementEvent},
    {"SPOILERS_SET", kSpoilersSetEvent},
    {"SPOILERS_ON", kSpoilersOnEvent},
    {"SPOILERS_OFF", kSpoilersOffEvent},
    {"SPOILERS_ARM_OFF", kSpoilersArmOffEvent},
    {"ELEVATOR_SET", kElevatorSetEvent},
    {"AILERON_SET", kAileronSetEvent},
    {"ELEVATOR_TRIM_SET", kElevatorTrimSetEvent},
    {"KOHLSMAN_SET", kKohlsmanSetEvent},
    {"AP_MASTER_SET", kSimAutopilotMasterSetEvent},
    {"AP_MASTER_OFF", kSimAutopilotMasterOffEvent},
    {"AP_ALT_HOLD_ON", kSimAltitudeHoldOnEvent},
    {"AP_ALT_HOLD_OFF", kSimAltitudeHoldOffEvent},
    {"NAV_LIGHTS_TOGGLE", kNavLightsToggleEvent},
    {"STROBES_ON", kStrobesOnEvent},
    {"STROBES_OFF", kStrobesOffEvent},
    {"BEACON_TOGGLE", kBeaconToggleEvent},
    {"LANDING_LIGHTS_ON", kLandingLightsOnEvent},
    {"LANDING_LIGHTS_OFF", kLandingLightsOffEvent},
    {"TAXI_LIGHTS_TOGGLE", kTaxiLightsToggleEvent},
    {"PITOT_HEAT_ON", kPitotHeatOnEvent},
    {"PITOT_HEAT_OFF", kPitotHeatOffEvent},
    {"HEADING_BUG_SET", kHeadingBugEvent},
    {"AP_ALT_VAR_SET", kAltitudePreselectEvent},
    {"AP_VS_VAR_SET", kVerticalSpeedEvent},
    {"AP_SPD_VAR_SET", kIasEvent},
    {"AP_MACH_VAR_SET", kMachEvent},
    // The simulator's autopilot panel events, which the module's flight director takes as its
    // mode buttons.
    {"AP_HDG", kHeadingModeEvent},
    {"AP_NAV", kNavModeEvent},
    {"AP_APR", kApproachModeEvent},
    {"AP_ALT", kAltitudeHoldEvent},
    {"TOGA", kToGaEvent},
    {"FLIGHT_DIRECTOR_TOGGLE", kFlightDirectorToggleEvent},
};

} // namespace

// Compares exact names over the table in order; the first match wins, and a name absent from it
// gives nullopt.
std::optional<uint32_t> SimAircraft::keyEventId(std::string_view name) {
    for (const NamedKeyEvent& event : kNamedKeyEvents) {
        if (event.name == name) {
            return event.eventId;
        }
    }
    return std::nullopt;
}

} // namespace tavi::sim

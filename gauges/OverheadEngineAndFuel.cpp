/*
 * Builds the middle of the overhead panel from the two JetEngines, the Fadec and the FuelSystem.
 * The engine getters are passed as template arguments (kEngine1, kEngine2), so one handler or icon
 * template serves both engines. Each reader gives kUnknown and each handler false while its system
 * is absent. The engine control knob shares its guardOpen state with a guard: a right click opens
 * or closes the guard, and the knob turns on a left click only while the guard is open. The
 * guard's icon and its flap follow that same state, and engineAndFuelArea adds one lighting
 * overlay per engine column.
 */
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "gauges/OverheadArtwork.h"
#include "gauges/OverheadControls.h"

#include <functional>

// The middle of the overhead panel: each engine's ignition, FADEC control and guarded engine
// control knob, the takeoff data entry, and the fuel panel's pump switches, pump selectors and
// cross-feed knob.
namespace tavi::overhead {

namespace {

using platform::Artwork;
using platform::Tooltip;
using platform::TooltipArgument;

// engineState reads an engine value through the given getter, giving kUnknown while that engine is
// absent.
template <auto engine, auto read>
constexpr auto engineState = systemState<engine, read>;

template <auto read>
constexpr auto fuelState = systemState<&Aircraft::fuelSystem, read>;

// Member function pointers to Aircraft's engine getters, used as template arguments to pick the
// engine.
constexpr auto kEngine1 = &Aircraft::engine1;
constexpr auto kEngine2 = &Aircraft::engine2;

// ---- Engines.

// The FADEC control knob's operation runs on every click, also at an end stop.
template <auto engine, int32_t step>
bool turnFadecControl(Aircraft& aircraft, uint32_t) {
    JetEngine* system = (aircraft.*engine)();
    if (!system) {
        return false;
    }
    // The new position is the knob's current one plus step, clamped to kReset..kAlternate, and it
    // is set even when unchanged. At kAlternate, a step of +1 sets kAlternate again.
    system->setFadecControl(aircraft,
                            std::clamp(system->fadecControlKnob() + step,
                                       int32_t{JetEngine::kReset}, int32_t{JetEngine::kAlternate}));
    playClick(aircraft, kClickKnob);
    return true;
}

template <auto engine, int32_t step>
bool turnEngineControl(Aircraft& aircraft, uint32_t) {
    JetEngine* system = (aircraft.*engine)();
    if (!system) {
        return false;
    }
    // Up is left to engineControlUp. Down is done here, one position at a time and never below
    // kStop: from kStop, max(kStop - 1, kStop) sets kStop again.
    if (step > 0) {
        system->engineControlUp(aircraft);
    } else {
        system->setEngineControl(
            aircraft, std::max(system->engineControlKnob() - 1, int32_t{JetEngine::kStop}));
    }
    playClick(aircraft, kClickKnob);
    return true;
}

// The ignition knob stops at its ends and clicks on every step, also at an end.
template <auto engine, int32_t step>
bool turnIgnition(Aircraft& aircraft, uint32_t) {
    JetEngine* system = (aircraft.*engine)();
    if (!system) {
        return false;
    }
    // turnIgnition is given the step itself, -1 or 1, so JetEngine keeps the end stops. The click
    // plays either way.
    system->turnIgnition(step);
    playClick(aircraft, kClickKnob);
    return true;
}

// The guard takes the right click, without a sound; the knob turns on a left click only while
// the guard is open.
template <auto engine, int32_t step>
bool guardedEngineControl(Aircraft& aircraft, uint32_t flags) {
    JetEngine* system = (aircraft.*engine)();
    if (!system) {
        return false;
    }
    // The right click returns before any turn, so it never moves the knob.
    if (isRightClick(flags)) {
        system->toggleGuard();
        return true;
    }
    // With the guard closed, the short-circuit returns true without calling turnEngineControl, so
    // the click is taken and does nothing. With the guard open, the knob turns and clicks.
    return !system->guardOpen() || turnEngineControl<engine, step>(aircraft, flags);
}

// One handler per engine and per knob half: step -1 for the left half and 1 for the right.
template <auto engine, int32_t step>
constexpr auto ignitionKnob = &controlHandler<&turnIgnition<engine, step>>;
template <auto engine, int32_t step>
constexpr auto fadecControlKnob = &controlHandler<&turnFadecControl<engine, step>>;
template <auto engine, int32_t step>
constexpr auto engineControlKnob = &controlHandler<&guardedEngineControl<engine, step>>;

// ---- Takeoff data.

// A right click turns the set knob by 5, a left click by 1.
template <int32_t direction>
bool setTakeoffData(Aircraft& aircraft, uint32_t flags) {
    Fadec* fadec = aircraft.fadec();
    if (!fadec) {
        return false;
    }
    // The step is direction times 5 or 1. A right click on the left half passes -5, and a left
    // click on the right half passes 1. No click is played here.
    fadec->takeoffDataSet(aircraft, direction * (isRightClick(flags) ? 5 : 1));
    return true;
}

bool storeTakeoffData(Aircraft& aircraft, uint32_t) {
    Fadec* fadec = aircraft.fadec();
    if (!fadec) {
        return false;
    }
    // Storing plays the push-button click, unlike setting.
    fadec->takeoffDataStore();
    playClick(aircraft, kClickPushButton);
    return true;
}

// Gives an empty optional when there is no FADEC; twinNeedle then returns 0 and leaves both
// needles' visibility unchanged.
std::optional<double> takeoffKnobAngle(Aircraft& aircraft) {
    const Fadec* fadec = aircraft.fadec();
    return fadec ? std::optional<double>(fadec->knobAngle()) : std::nullopt;
}

// ---- Fuel.

// A switch, knob or selector of the fuel panel: the command with its arguments, and a click on
// every turn, also at an end stop.
template <auto command, auto... arguments>
bool commandFuel(Aircraft& aircraft, uint32_t) {
    FuelSystem* fuel = aircraft.fuelSystem();
    if (!fuel) {
        return false;
    }
    (fuel->*command)(arguments...);
    playClick(aircraft, kClickKnob);
    return true;
}

// Arguments after the command are passed on to it. So fuelControl<&FuelSystem::setFuelPump1, true>
// calls setFuelPump1(true), and fuelControl<&FuelSystem::stepPumpSelector1, -1> calls
// stepPumpSelector1(-1).
template <auto command, auto... arguments>
constexpr auto fuelControl = &controlHandler<&commandFuel<command, arguments...>>;

// Off stands in the middle, Right to Left to the left and Left to Right to the right.
double crossfeedIndex(int position, int lit) {
    // Maps the FuelSystem value to a knob position so the standard three-position image can be
    // reused. kRightToLeft gives 0 and kLeftToRight gives 2; any other value, Off included, gives
    // 1.
    const int knobPosition = position == FuelSystem::kRightToLeft   ? 0
                             : position == FuelSystem::kLeftToRight ? 2
                                                                    : 1;
    return threePositionKnobIcon(knobPosition, lit);
}

// ---- The guard over the engine control knob.

double guardIndex(int open, int lit) {
    // Gives four images: closed and dark 0, open and dark 1, closed and lit 2, open and lit 3.
    return open + 2 * lit;
}

// The flap of the guard hides while the guard is open.
template <auto engine>
double guardFlapIcon(GaugeElement& element) {
    Aircraft* aircraft = readyAircraft();
    const JetEngine* system = aircraft ? (aircraft->*engine)() : nullptr;
    if (!system) {
        return 0.0;
    }
    const int lit = panelLit(*aircraft);
    // The flap is hidden while the guard is open. While the guard is closed, the flap shows image
    // 1 when the panel lights are on and image 0 otherwise.
    showOnlyIn(element, !system->guardOpen());
    setBright(element, lit != 0);
    return lit;
}

// ---- Tooltips.

constexpr std::array<const char*, 3> kFadecControlWords{"Reset", "Neutral", "Alternate"};
constexpr std::array<const char*, 3> kEngineControlWords{"Stop", "Run", "Start"};
// The tooltip indexes these words by the crossfeed value itself, not by the knob position
// crossfeedIndex derives, so a value of 0 shows no text.
constexpr std::array<const char*, 4> kCrossfeedWords{nullptr, "Off", "Left to Right",
                                                     "Right to Left"};
constexpr std::array<const char*, 3> kPumpSelectorWords{"A", "B", "C"};

// Shared two-argument arrays: the engine 1 tooltip formats %1 and the engine 2 tooltip %2, so each
// shows only its own engine's knob.
const std::vector<TooltipArgument> kIgnitionArgs{
    textArgument<engineState<kEngine1, &JetEngine::ignitionKnob>, kOffAutoOn>(),
    textArgument<engineState<kEngine2, &JetEngine::ignitionKnob>, kOffAutoOn>()};
const std::vector<TooltipArgument> kFadecControlArgs{
    textArgument<engineState<kEngine1, &JetEngine::fadecControlKnob>, kFadecControlWords>(),
    textArgument<engineState<kEngine2, &JetEngine::fadecControlKnob>, kFadecControlWords>()};
const std::vector<TooltipArgument> kEngineControlArgs{
    textArgument<engineState<kEngine1, &JetEngine::engineControlKnob>, kEngineControlWords>(),
    textArgument<engineState<kEngine2, &JetEngine::engineControlKnob>, kEngineControlWords>()};

const Tooltip kIgnition1Tip{"Engine 1 Ignition (%1!s!)", &kIgnitionArgs};
const Tooltip kIgnition2Tip{"Engine 2 Ignition (%2!s!)", &kIgnitionArgs};
const Tooltip kFadecControl1Tip{"Engine 1 FADEC Control (%1!s!)", &kFadecControlArgs};
const Tooltip kFadecControl2Tip{"Engine 2 FADEC Control (%2!s!)", &kFadecControlArgs};
// The takeoff data tooltips take no argument and show only their text.
const Tooltip kTakeoffSetTip{"Takeoff Data Set", nullptr};
const Tooltip kTakeoffStoreTip{"Takeoff Data Store", nullptr};
const Tooltip kEngineControl1Tip{"Engine 1 Control (%1!s!)", &kEngineControlArgs};
const Tooltip kEngineControl2Tip{"Engine 2 Control (%2!s!)", &kEngineControlArgs};
const Tooltip kFuelPump1Tip{"Fuel Pump 1 Power (%1!s!)",
                            &stateWord<fuelState<&FuelSystem::pump1Switch>, kOffOn>};
const Tooltip kFuelPump2Tip{"Fuel Pump 2 Power (%1!s!)",
                            &stateWord<fuelState<&FuelSystem::pump2Switch>, kOffOn>};
const Tooltip kCrossfeedTip{"Fuel Cross Feed (%1!s!)",
                            &stateWord<fuelState<&FuelSystem::crossfeedKnob>, kCrossfeedWords>};
const Tooltip kPumpSelector1Tip{
    "Fuel Pump Selector 1 (%1!s!)",
    &stateWord<fuelState<&FuelSystem::pumpSelector1>, kPumpSelectorWords>};
const Tooltip kPumpSelector2Tip{
    "Fuel Pump Selector 2 (%1!s!)",
    &stateWord<fuelState<&FuelSystem::pumpSelector2>, kPumpSelectorWords>};

// ---- Elements.

constexpr Artwork kEngine1Overlay{"Overhead engine 1 lighting", 150,       290, 8,
                                  paintLightingOverlay,         "ENGINE 1"};
constexpr Artwork kEngine2Overlay{"Overhead engine 2 lighting", 150,       290, 8,
                                  paintLightingOverlay,         "ENGINE 2"};
constexpr Artwork kIgnition1Knob = knobArtwork("Overhead engine 1 ignition knob");
constexpr Artwork kIgnition2Knob = knobArtwork("Overhead engine 2 ignition knob");
constexpr Artwork kFadecControl1Knob = knobArtwork("Overhead engine 1 FADEC control knob");
constexpr Artwork kFadecControl2Knob = knobArtwork("Overhead engine 2 FADEC control knob");
// The day and night needles share one position, (875, 561); twinNeedle shows only the one that
// matches the panel lights.
constexpr Artwork kTakeoffDayNeedle{"Overhead takeoff data needle", 40, 40, 1, paintDayPointer, ""};
constexpr Artwork kTakeoffNightNeedle{
    "Overhead takeoff data night needle", 40, 40, 1, paintNightPointer, ""};
// The guard's image index comes from guardIndex; its flap is a separate element with its own icon.
constexpr Artwork kEngine1Guard{"Overhead engine 1 control guard", 150, 100, 4, paintKnobGuard, ""};
constexpr Artwork kEngine2Guard{"Overhead engine 2 control guard", 150, 100, 4, paintKnobGuard, ""};
constexpr Artwork kEngineControl1Knob = knobArtwork("Overhead engine 1 control knob");
constexpr Artwork kEngineControl2Knob = knobArtwork("Overhead engine 2 control knob");
constexpr Artwork kEngine1GuardFlap{
    "Overhead engine 1 control guard flap", 26, 34, 2, paintGuardFlap, ""};
constexpr Artwork kEngine2GuardFlap{
    "Overhead engine 2 control guard flap", 26, 34, 2, paintGuardFlap, ""};
constexpr Artwork kFuelPump1Switch = toggleArtwork("Overhead fuel pump 1 switch");
constexpr Artwork kFuelPump2Switch = toggleArtwork("Overhead fuel pump 2 switch");
constexpr Artwork kCrossfeedKnob = knobArtwork("Overhead fuel cross-feed knob");
constexpr Artwork kPumpSelector1Knob = knobArtwork("Overhead fuel pump selector 1");
constexpr Artwork kPumpSelector2Knob = knobArtwork("Overhead fuel pump selector 2");

// knobIcon is litIcon with the standard three-position index, for states that need no remapping,
// unlike the crossfeed knob.
template <auto state>
constexpr auto knobIcon = &litIcon<state, &threePositionKnobIcon>;

std::vector<GaugeElement> engineAndFuelElements() {
    return {
        iconElement(kIgnition1Knob, 686, 330,
                    knobIcon<engineState<kEngine1, &JetEngine::ignitionKnob>>),
        iconElement(kIgnition2Knob, 841, 330,
                    knobIcon<engineState<kEngine2, &JetEngine::ignitionKnob>>),
        iconElement(kFadecControl1Knob, 686, 430,
                    knobIcon<engineState<kEngine1, &JetEngine::fadecControlKnob>>),
        iconElement(kFadecControl2Knob, 841, 430,
                    knobIcon<engineState<kEngine2, &JetEngine::fadecControlKnob>>),
        needle(kTakeoffDayNeedle, 875, 561, &twinNeedle<&takeoffKnobAngle, false>),
        needle(kTakeoffNightNeedle, 875, 561, &twinNeedle<&takeoffKnobAngle, true>),
        iconElement(kEngine1Guard, 656, 604,
                    &litIcon<engineState<kEngine1, &JetEngine::guardOpen>, &guardIndex>),
        iconElement(kEngine2Guard, 802, 604,
                    &litIcon<engineState<kEngine2, &JetEngine::guardOpen>, &guardIndex>),
        iconElement(kEngineControl1Knob, 686, 636,
                    knobIcon<engineState<kEngine1, &JetEngine::engineControlKnob>>),
        iconElement(kEngineControl2Knob, 841, 636,
                    knobIcon<engineState<kEngine2, &JetEngine::engineControlKnob>>),
        iconElement(kEngine1GuardFlap, 708, 650, &guardFlapIcon<kEngine1>),
        iconElement(kEngine2GuardFlap, 861, 650, &guardFlapIcon<kEngine2>),
        iconElement(kFuelPump1Switch, 379, 498,
                    &litIcon<fuelState<&FuelSystem::pump1Switch>, &switchIndex>),
        iconElement(kFuelPump2Switch, 518, 498,
                    &litIcon<fuelState<&FuelSystem::pump2Switch>, &switchIndex>),
        iconElement(kCrossfeedKnob, 448, 337,
                    &litIcon<fuelState<&FuelSystem::crossfeedKnob>, &crossfeedIndex>),
        iconElement(kPumpSelector1Knob, 379, 409, knobIcon<fuelState<&FuelSystem::pumpSelector1>>),
        iconElement(kPumpSelector2Knob, 518, 409, knobIcon<fuelState<&FuelSystem::pumpSelector2>>),
    };
}

// The engine control knobs need the right click for their guard, and the takeoff data set knob
// needs it for its step of 5, so both take left and right single clicks.
constexpr uint32_t kBothButtons = platform::kMouseLeftSingle | platform::kMouseRightSingle;

// The takeoff data set knob also gets kMouseRepeat. The pump switches are knob controls with no
// middle word: the left half turns them off and the right half on.
std::vector<Control> engineAndFuelControls() {
    return {
        knob({693, 333, 55, 55}, "IGNITION", {"OFF", "AUTO", "ON"}, kIgnition1Tip,
             ignitionKnob<kEngine1, -1>, ignitionKnob<kEngine1, 1>),
        knob({848, 333, 55, 55}, "IGNITION", {"OFF", "AUTO", "ON"}, kIgnition2Tip,
             ignitionKnob<kEngine2, -1>, ignitionKnob<kEngine2, 1>),
        knob({693, 433, 55, 55}, "FADEC", {"RESET", "NEUTRAL", "ALTN"}, kFadecControl1Tip,
             fadecControlKnob<kEngine1, -1>, fadecControlKnob<kEngine1, 1>),
        knob({848, 433, 55, 55}, "FADEC", {"RESET", "NEUTRAL", "ALTN"}, kFadecControl2Tip,
             fadecControlKnob<kEngine2, -1>, fadecControlKnob<kEngine2, 1>),
        springKnob({854, 540, 41, 41}, "TO DATA SET", kTakeoffSetTip,
                   &controlHandler<&setTakeoffData<-1>>, &controlHandler<&setTakeoffData<1>>,
                   kBothButtons | platform::kMouseRepeat),
        pushButtonControl({697, 530, 50, 50}, "TO DATA STORE", kTakeoffStoreTip,
                          &controlHandler<&storeTakeoffData>),
        knob({693, 638, 55, 55}, "ENG 1", {"STOP", "RUN", "START"}, kEngineControl1Tip,
             engineControlKnob<kEngine1, -1>, engineControlKnob<kEngine1, 1>, kBothButtons),
        knob({848, 638, 55, 55}, "ENG 2", {"STOP", "RUN", "START"}, kEngineControl2Tip,
             engineControlKnob<kEngine2, -1>, engineControlKnob<kEngine2, 1>, kBothButtons),
        knob({386, 501, 55, 55}, "PUMP 1", {"OFF", nullptr, "ON"}, kFuelPump1Tip,
             fuelControl<&FuelSystem::setFuelPump1, false>,
             fuelControl<&FuelSystem::setFuelPump1, true>),
        knob({525, 501, 55, 55}, "PUMP 2", {"OFF", nullptr, "ON"}, kFuelPump2Tip,
             fuelControl<&FuelSystem::setFuelPump2, false>,
             fuelControl<&FuelSystem::setFuelPump2, true>),
        knob({455, 340, 55, 55}, "XFEED", {"R TO L", "OFF", "L TO R"}, kCrossfeedTip,
             fuelControl<&FuelSystem::crossfeedKnobDown>,
             fuelControl<&FuelSystem::crossfeedKnobUp>),
        knob({386, 412, 55, 55}, "PUMP SEL 1", {"A", "B", "C"}, kPumpSelector1Tip,
             fuelControl<&FuelSystem::stepPumpSelector1, -1>,
             fuelControl<&FuelSystem::stepPumpSelector1, 1>),
        knob({525, 412, 55, 55}, "PUMP SEL 2", {"A", "B", "C"}, kPumpSelector2Tip,
             fuelControl<&FuelSystem::stepPumpSelector2, -1>,
             fuelControl<&FuelSystem::stepPumpSelector2, 1>),
    };
}

} // namespace

// Both engines' lighting overlays use image 4 while the panel lights are on. They are the area's
// only overlays and fill Area's first member.
Area engineAndFuelArea() {
    return {{iconElement(kEngine1Overlay, 680, 0, &lightingIcon<4>),
             iconElement(kEngine2Overlay, 857, 0, &lightingIcon<4>)},
            engineAndFuelElements(),
            engineAndFuelControls()};
}

} // namespace tavi::overhead

// The flight director's targets and its link with the simulator: target key events and their
// read-back from the panel tokens, the IAS/Mach synchronisation, the simulator's autopilot key
// events, the named panel variables and the simulator's own autopilot kept off.
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Clamp.h"
#include "avionics/FlightDirector.h"
#include "avionics/FlightDirectorLaws.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "core/Units.h"
#include "core/ValueRanges.h"
#include "gauges/AutopilotPanelKnobs.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tavi {

namespace {

// The simulator's other autopilot functions and the events that switch each off.
struct SimFunction {
    int token;
    uint32_t offEvent;
};
constexpr SimFunction kSimFunctions[] = {
    {kToken117, kSimToken117OffEvent}, {kToken115, kSimToken115OffEvent},
    {kToken104, kSimToken104OffEvent}, {kToken110, kSimToken110OffEvent},
    {kToken105, kSimToken105OffEvent}, {kToken106, kSimToken106OffEvent},
};

constexpr int32_t kLowestPreselect = -900;
constexpr int32_t kVerticalSpeedLimit = 6000;
constexpr int32_t kLowestSpeedTarget = 80;
constexpr double kLowestMachTarget = 0.2;
// A Mach target rounds up to the next hundredth only from nine tenths of it.
constexpr double kMachRoundUp = 0.9;
constexpr int64_t kSpeedSyncTicks = 6;
// The simulator's altitude hold holds only within this of the altitude (ft) and with more than this
// margin of the angle of attack to the stall (deg).
constexpr float kSimHoldAltitudeBand = 200.0f;
constexpr float kSimHoldStallMargin = 4.0f;
// The widest targets read back from the simulator's autopilot, in knots, Mach, feet and feet per
// minute; a value past them is no reading.
constexpr double kHighestIasTarget = 999.0;
constexpr double kHighestMachTarget = 2.0;
constexpr double kLowestReadPreselect = -5000.0;
constexpr double kHighestReadPreselect = 70000.0;
constexpr double kFastestReadVs = 20000.0;

void sendEvent(uint32_t eventId, int32_t value) {
    panelServices().sendKeyEvent(eventId, static_cast<uint32_t>(value));
}

// A metric altitude or vertical speed of the simulator in feet, cut to whole hundreds toward
// zero.
float metricToFeet(float metres) {
    return static_cast<float>(saturatedInt32(std::round(metres * kFeetPerMetre)) / 100 * 100);
}

using KnobHandler = int32_t (*)(int32_t, int32_t, uint32_t);

// A knob's named variable: 3 pushes the knob (where it has a push), 2 turns it by the large
// step, any other non-zero value by the small one. In the order of the knob variable ids.
struct KnobVariable {
    const char* name;
    KnobHandler turn;
    KnobHandler push;
};

const KnobVariable kKnobVariables[] = {
    {"TaviCrs1Dec", apCourse1KnobDec, apCourse1KnobPush},
    {"TaviCrs1Inc", apCourse1KnobInc, apCourse1KnobPush},
    {"TaviCrs2Dec", apCourse2KnobDec, apCourse2KnobPush},
    {"TaviCrs2Inc", apCourse2KnobInc, apCourse2KnobPush},
    {"TaviHdgDec", apHeadingKnobDec, apHeadingKnobPush},
    {"TaviHdgInc", apHeadingKnobInc, apHeadingKnobPush},
    {"TaviAltDec", apAltitudeKnobDec, nullptr},
    {"TaviAltInc", apAltitudeKnobInc, nullptr},
    {"TaviSpdDec", apSpeedKnobDec, apSpeedKnobPush},
    {"TaviSpdInc", apSpeedKnobInc, apSpeedKnobPush},
};

constexpr double kPushValue = 3.0;
constexpr double kLargeStepValue = 2.0;

} // namespace

void FlightDirector::handleSimEvent(uint32_t eventId, uint32_t) {
    switch (eventId) {
    case kToGaEvent:
        pressToGa();
        break;
    case kAltitudeHoldEvent:
        toggleAltitudeHold();
        break;
    case kNavModeEvent:
        pressNav();
        break;
    case kHeadingModeEvent:
        selectHeadingMode(lateral.active != FdLateralMode::Hdg);
        break;
    case kApproachModeEvent:
        pressApproach();
        break;
    case kFlightDirectorToggleEvent:
        toggleFlightDirector1();
        toggleFlightDirector2();
        break;
    default:
        break;
    }
}

// Targets.

// The heading sent is held at once, as the speed targets are: the knob's next step goes on from
// it. Waiting for the simulator's read-back, every repeat of the knob held while the simulator
// stood paused sent the same heading, and the held knob stepped once.
void FlightDirector::setHeadingBug(float degrees) {
    const auto heading = static_cast<int32_t>(std::lround(normalize360(degrees)));
    sendEvent(kHeadingBugEvent, heading);
    headingBug_ = heading % 360 == 0 ? 360.0f : static_cast<float>(heading);
}

void FlightDirector::adjustHeadingBug(float delta) {
    setHeadingBug(headingBug_ + delta);
}

void FlightDirector::syncHeadingToCurrent() {
    if (const AhrsUnit* unit = coupledAhrs()) {
        setHeadingBug(unit->heading);
    }
}

// An active ASEL gives way to PIT; the next frames arm it again for the new altitude.
void FlightDirector::setAltitudePreselect(int32_t feet) {
    sendEvent(kAltitudePreselectEvent, std::clamp(feet, kLowestPreselect, kHighestPreselect));
    if (vertical.active == FdVerticalMode::Asel) {
        selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
    }
}

void FlightDirector::adjustAltitudePreselect(float delta) {
    setAltitudePreselect(saturatedInt32(altitudePreselect_ + delta));
}

void FlightDirector::setVerticalSpeedTarget(int32_t feetPerMinute) {
    sendEvent(kVerticalSpeedEvent,
              std::clamp(feetPerMinute, -kVerticalSpeedLimit, kVerticalSpeedLimit));
}

void FlightDirector::adjustVerticalSpeedTarget(float delta) {
    setVerticalSpeedTarget(saturatedInt32(vsTarget_ + delta));
}

// Within 80 kt and the maximum operating speed; in IAS the Mach target follows.
void FlightDirector::setSpeedTarget(int32_t knots) {
    knots = std::max(knots, kLowestSpeedTarget);
    if (adc && static_cast<float>(knots) > adc->maxOperatingSpeed) {
        knots = saturatedInt32(adc->maxOperatingSpeed);
    }
    iasTarget_ = static_cast<float>(knots);
    if (machMode) {
        return;
    }
    sendEvent(kIasEvent, knots);
    if (adc) {
        setMachTarget(static_cast<float>(adc->machFromCas(iasTarget_)));
    }
}

// Within 0.2 and the maximum operating Mach, in hundredths; in Mach the IAS target follows.
void FlightDirector::setMachTarget(float mach) {
    double limited = mach >= kLowestMachTarget ? mach : kLowestMachTarget;
    if (adc && limited > adc->maxOperatingMach) {
        limited = adc->maxOperatingMach;
    }
    const double hundredths = limited * 100.0;
    int32_t steps = saturatedInt32(hundredths);
    if (hundredths - steps > kMachRoundUp) {
        ++steps;
    }
    machTarget_ = static_cast<float>(steps) * 0.01f;
    if (!machMode) {
        return;
    }
    sendEvent(kMachEvent, steps);
    if (adc) {
        setSpeedTarget(saturatedInt32(adc->casFromMach(machTarget_)));
    }
}

void FlightDirector::adjustSpeedTarget(float delta) {
    if (vertical.active == FdVerticalMode::Vs || vertical.active == FdVerticalMode::ClimbDescent) {
        return;
    }
    setSpeedTarget(saturatedInt32(iasTarget_ + delta));
    speedTargetSelected_ = true;
}

void FlightDirector::adjustMachTarget(float delta) {
    if (vertical.active == FdVerticalMode::Vs || vertical.active == FdVerticalMode::ClimbDescent) {
        return;
    }
    setMachTarget(machTarget_ + delta);
    speedTargetSelected_ = true;
}

void FlightDirector::toggleSpeedUnits() {
    if (vertical.active == FdVerticalMode::ClimbDescent ||
        vertical.active == FdVerticalMode::Toga) {
        return;
    }
    if (machMode) {
        leaveMach();
        return;
    }
    machMode = true;
    if (adc) {
        setMachTarget(static_cast<float>(adc->machFromCas(iasTarget_)));
    }
}

// IAS whatever the vertical mode, with the Mach target's speed as the IAS target.
void FlightDirector::leaveMach() {
    if (!machMode) {
        return;
    }
    machMode = false;
    if (adc) {
        setSpeedTarget(saturatedInt32(adc->casFromMach(machTarget_)));
    }
}

// The simulator's autopilot variables hold the targets; they come back one frame after they
// were sent.
void FlightDirector::readTargetsBack(const Aircraft& aircraft) {
    const FsTokensReader& tokens = aircraft.tokens;
    // A target past what the air data measures is no reading: the last stays.
    if (!machMode) {
        iasTarget_ =
            readingOrLast(tokens.value(kIasTargetToken), iasTarget_, 0.0, kHighestIasTarget);
    } else {
        machTarget_ =
            readingOrLast(tokens.value(kMachTargetToken), machTarget_, 0.0, kHighestMachTarget);
    }
    const bool metric = tokens.value(kAltitudeUnitsToken) == kMetricAltitudes;
    const double unit = metric ? 1.0 / kFeetPerMetre : 1.0;
    if (const double preselect = tokens.value(kAltitudePreselectToken);
        isWithin(preselect, kLowestReadPreselect * unit, kHighestReadPreselect * unit)) {
        altitudePreselect_ =
            metric ? metricToFeet(static_cast<float>(preselect)) : static_cast<float>(preselect);
    }
    if (const double verticalSpeed = tokens.value(kVsTargetToken);
        isWithin(verticalSpeed, -kFastestReadVs * unit, kFastestReadVs * unit)) {
        vsTarget_ = metric ? metricToFeet(static_cast<float>(verticalSpeed))
                           : static_cast<float>(verticalSpeed);
    }
    // A bug that is no heading keeps the last: the director's HDG mode steers to it.
    if (const double bug = tokens.value(kHeadingBugToken); isHeadingReading(bug)) {
        const int32_t heading = (static_cast<int32_t>(bug) % 360 + 360) % 360;
        headingBug_ = heading == 0 ? 360.0f : static_cast<float>(heading);
    }
    if (tokens.isOn(kToken848)) {
        sendEvent(kClearToken848Event, 0);
    }
    // A preselect changed on the simulator's own panel or a hardware one ends a capture as the
    // knob does: ASEL would otherwise chase the new altitude at up to 2500 fpm.
    if (vertical.active == FdVerticalMode::Asel && !std::isnan(preselectReadBefore_) &&
        altitudePreselect_ != preselectReadBefore_) {
        selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
    }
    preselectReadBefore_ = altitudePreselect_;
}

// Every sixth simulator tick the other speed target follows the selected one; a selected target
// out of its range is replaced by the maximum operating speed or Mach.
void FlightDirector::synchroniseSpeedTargets(const Aircraft& aircraft) {
    if (!adc || aircraft.tick % kSpeedSyncTicks != 0) {
        return;
    }
    if (!machMode) {
        if (iasTarget_ > adc->maxOperatingSpeed || iasTarget_ < kLowestSpeedTarget) {
            setSpeedTarget(saturatedInt32(adc->maxOperatingSpeed));
            speedTargetSelected_ = false;
            return;
        }
        const double mach = adc->machFromCas(iasTarget_);
        if (std::fabs(mach - machTarget_) >= 0.01) {
            setMachTarget(static_cast<float>(mach));
        }
        return;
    }
    if (machTarget_ > adc->maxOperatingMach || machTarget_ < kLowestMachTarget) {
        setMachTarget(adc->maxOperatingMach);
        speedTargetSelected_ = false;
        return;
    }
    const int32_t cas = saturatedInt32(adc->casFromMach(machTarget_));
    if (static_cast<float>(cas) != iasTarget_) {
        setSpeedTarget(cas);
    }
}

// Named variables.

void FlightDirector::registerNamedVariables() {
    platform::PanelServices& panel = panelServices();
    const std::pair<const char*, int32_t*> pitchAndTurnVariables[] = {
        {"PitchUpClick", &fdVarPitchUp},       {"PitchDownClick", &fdVarPitchDown},
        {"TurnLeftClick", &fdVarTurnLeft},     {"TurnRightClick", &fdVarTurnRight},
        {"TurnCenterClick", &fdVarTurnCenter}, {"TurnKnob", &fdVarTurnKnob},
    };
    for (const auto& [name, id] : pitchAndTurnVariables) {
        *id = panel.registerNamedVariable(name);
    }
    static_assert(std::size(kKnobVariables) == std::tuple_size_v<decltype(knobVarIds)>);
    for (std::size_t i = 0; i < knobVarIds.size(); ++i) {
        knobVarIds[i] = panel.registerNamedVariable(kKnobVariables[i].name);
    }
    varsRegistered = true;
    centreTurnKnob();
}

void FlightDirector::actOnNamedVariables() {
    if (takeRequest(fdVarPitchUp)) {
        pitchWheel(-pitchStep_);
    }
    if (takeRequest(fdVarPitchDown)) {
        pitchWheel(pitchStep_);
    }
    if (takeRequest(fdVarTurnLeft)) {
        turnKnob(bankStep_);
    }
    if (takeRequest(fdVarTurnRight)) {
        turnKnob(-bankStep_);
    }
    if (takeRequest(fdVarTurnCenter)) {
        centreTurnKnob();
    }
    for (std::size_t i = 0; i < knobVarIds.size(); ++i) {
        const double value = takeRequestValue(knobVarIds[i]);
        if (value == 0.0) {
            continue;
        }
        const KnobVariable& variable = kKnobVariables[i];
        if (value == kPushValue && variable.push) {
            variable.push(0, 0, 0);
        } else {
            variable.turn(0, 0, value == kLargeStepValue ? kRightClickFlags : kLeftClickFlags);
        }
    }
}

// The simulator.

// In ALT under the autopilot, the simulator's own altitude hold may hold the altitude when it is
// the preselected one, the aircraft at it and clear of the stall: the simulator's hold regains
// an altitude at 1,500 fpm whatever the angle of attack. Handed back 700 ft low at the minimum
// speed after a low-speed episode (idle, speed brakes out, FL250), it pulled the aircraft 17
// degrees past the stall angle. Away from the altitude or near the stall ALT's own law flies,
// within its margin to the stall.
void FlightDirector::handOverAltitudeHold(const Aircraft& aircraft) {
    if (!useDefaultAp) {
        return;
    }
    const bool simHolding = aircraft.tokens.isOn(kSimAltitudeHoldToken);
    const bool holdable = altitudeHoldTarget_ == altitudePreselect_ && isSteadyAtHeldAltitude();
    if (isAutopilotEngaged() && holdable && !simHolding) {
        sendEvent(kSimAltitudeHoldOnEvent, 0);
        simAltHoldHanded = true;
    } else if (simHolding && !holdable) {
        sendEvent(kSimAltitudeHoldOffEvent, 0);
        simAltHoldHanded = false;
    }
    // The own loops restart while the simulator holds: they grew unchecked meanwhile and took
    // over with a jump.
    if (simHolding) {
        resetAltitudeHoldLoops(limitedPitch());
    }
}

bool FlightDirector::isSteadyAtHeldAltitude() const {
    return std::fabs(altitude - altitudeHoldTarget_) < kSimHoldAltitudeBand && adc &&
           adc->aoaMargin > kSimHoldStallMargin;
}

// Every function of the simulator's autopilot that comes on is switched off again, except the
// altitude hold handed to it (with its master) while ALT's own law flies: kept through a speed
// protection episode, it held the altitude against the protection's pitch and the speed ran 30 kt
// past VMO at climb thrust.
void FlightDirector::keepSimulatorAutopilotOff(const Aircraft& aircraft) {
    const bool holdingAltitude =
        isAutopilotEngaged() && vertical.active == FdVerticalMode::Alt && !speedProtection;
    if (!holdingAltitude || !useDefaultAp) {
        simAltHoldHanded = false;
    }
    const auto isOn = [&](int token) {
        return aircraft.tokens.isOn(token);
    };
    if (isOn(kSimAutopilotMasterToken) && !simAltHoldHanded) {
        sendEvent(kSimAutopilotMasterOffEvent, 0);
    } else if (!isOn(kSimAutopilotMasterToken) && simAltHoldHanded) {
        sendEvent(kSimAutopilotMasterSetEvent, 1);
    }
    for (const SimFunction& function : kSimFunctions) {
        if (isOn(function.token)) {
            sendEvent(function.offEvent, 0);
        }
    }
    if (isOn(kSimAltitudeHoldToken) && !(simAltHoldHanded && holdingAltitude)) {
        sendEvent(kSimAltitudeHoldOffEvent, 0);
    }
    if (isOn(kToken111) || isOn(kToken112)) {
        sendEvent(kSimTokens111And112OffEvent, 0);
    }
    if (isOn(kToken113)) {
        sendEvent(kSimToken113OffEvent, 0);
    }
}

} // namespace tavi

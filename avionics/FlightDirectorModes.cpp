// The flight director's modes: each axis's transition and the selections that lead to it, the
// buttons, TO/GA, touch-control steering, and the captures and monitors that run on every frame
// of the guidance.
#include "airframe/Fadec.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/FlightDirector.h"
#include "avionics/FlightDirectorLaws.h"
#include "avionics/Gps.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "core/Aircraft.h"
#include "core/Fs9Reader.h"
#include "core/Imports.h"
#include "core/JoystickButton.h"
#include "core/StateBlob.h"
#include "core/Units.h"
#include "fms/Fms.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tavi {

namespace {

// Above it low bank comes on in HDG, and below the lower one it goes off.
constexpr float kLowBankOnAltitude = 25000.0f;
constexpr float kLowBankOffAltitude = 24750.0f;
// Climbing through the upper altitude the speed target becomes a Mach number, descending
// through the lower one an IAS.
constexpr float kMachAltitude = 25100.0f;
constexpr float kIasAltitude = 25000.0f;
constexpr float kAutoAselBand = 400.0f;
constexpr float kPitAselVerticalSpeed = 100.0f;
constexpr float kPreselectRefusalBand = 100.0f;
constexpr uint32_t kLiftoffCaptureDelayMs = 4999;
constexpr float kTakeoffMaxCas = 60.0f;
constexpr const char* kStateSection = "TAVI.FD";
constexpr const char* kGoAroundKey = "goAround";
using GoAroundBlob = StateBlob<2>;
constexpr float kGoAroundMinimumSpeedFactor = 1.23f;
constexpr float kGoAroundMaxSpeed = 170.0f;
constexpr float kGoAroundAselMargin = 400.0f;
// The knob's needle spans -27..27 degrees over 0..100.
constexpr float kTurnKnobHalfRange = 27.0f;
constexpr float kTcsBankHoldAngle = 6.0f;
constexpr double kLnavCaptureCrossTrack = 0.25;
constexpr float kPitchWheelVerticalSpeedStep = 100.0f;
constexpr float kAltitudeCaptureMinimumBand = 150.0f;
constexpr float kAltitudeCaptureMinimumRadioAltitude = 100.0f;
// fpm per second: how fast the capture brings a vertical speed beyond its limit down to it.
constexpr int32_t kBackCourseBit = 1 << 4;

bool isRadioMode(FdLateralMode mode) {
    return isOneOf(
        mode, {FdLateralMode::Vor, FdLateralMode::Vapp, FdLateralMode::Loc, FdLateralMode::Bc});
}

bool isHeadingBasedMode(FdLateralMode mode) {
    return mode == FdLateralMode::Hdg || mode == FdLateralMode::Lnav || isRadioMode(mode);
}

int32_t truncatedToHundreds(float feetPerMinute) {
    return static_cast<int32_t>(std::trunc(feetPerMinute / 100.0f)) * 100;
}

} // namespace

// Readings of the neighbours; an absent neighbour reads as off.

bool FlightDirector::isAutopilotEngaged() const {
    return autopilot && autopilot->engaged();
}

bool FlightDirector::isFlightDirectorOrAutopilotOn() const {
    return fd1On || fd2On || isAutopilotEngaged();
}

bool FlightDirector::isAirborne() const {
    return ahrs && !ahrs->onGround;
}

bool FlightDirector::isFmsSourceCoupled() const {
    return coupledSide_ == 2 ? fmsSource2 : fmsSource1;
}

void FlightDirector::selectNavigationSource(int side, bool fms) {
    (side == 2 ? fmsSource2 : fmsSource1) = fms;
}

RadioUnit* FlightDirector::coupledReceiver() const {
    if (!radio) {
        return nullptr;
    }
    return &radio->unit(coupledSide_);
}

const AhrsUnit* FlightDirector::coupledAhrs() const {
    if (!ahrs) {
        return nullptr;
    }
    return &ahrs->unit(coupledSide_);
}

bool FlightDirector::isCoupledHeadingValid() const {
    if (!ahrs) {
        return false;
    }
    return !ahrs->headingValidity(coupledSide_).invalid;
}

bool FlightDirector::isBackCourse() const {
    const RadioUnit* receiver = coupledReceiver();
    return receiver && (receiver->backCourseFlags() & kBackCourseBit) != 0;
}

const LnavState* FlightDirector::lnav() const {
    return fms ? fms->lnavState() : nullptr;
}

std::optional<double> FlightDirector::activeLegDistance() const {
    return fms ? fms->activeLegDistance() : std::nullopt;
}

float FlightDirector::currentPitch() const {
    return ahrs ? ahrs->unit(1).pitch : 0.0f;
}

float FlightDirector::currentBank() const {
    return ahrs ? ahrs->unit(1).bank : 0.0f;
}

float FlightDirector::verticalSpeed() const {
    return ahrs ? ahrs->unit(1).verticalSpeed : 0.0f;
}

float FlightDirector::calibratedAirspeed() const {
    return adc ? adc->indicatedAirspeed : 0.0f;
}

float FlightDirector::radioAltitude() const {
    return radAlt ? radAlt->radioAltitude : 0.0f;
}

float FlightDirector::autopilotMaxBank() const {
    return autopilot ? autopilot->maxBank() : maxBank;
}

float FlightDirector::autopilotHalfBank() const {
    return autopilot ? autopilot->halfBank() : kHalfBankDefault;
}

uint32_t FlightDirector::now() const {
    return owner ? owner->simTimeMs : 0;
}

// The directors come on by themselves under the autopilot or with a mode beyond PIT/ROL; with
// both off and the autopilot disengaged every mode is none.
void FlightDirector::ensureConsistency() {
    const bool engaged = isAutopilotEngaged();
    if (engaged && (!fd1On || !fd2On)) {
        fd1On = fd2On = true;
    }
    const bool verticalBeyondPit =
        vertical.active != FdVerticalMode::None && vertical.active != FdVerticalMode::Pit;
    const bool lateralBeyondRol =
        lateral.active != FdLateralMode::None && lateral.active != FdLateralMode::Rol;
    if (!fd1On && !fd2On && (verticalBeyondPit || lateralBeyondRol)) {
        fd1On = fd2On = true;
    }
    if (!engaged && !fd1On && !fd2On) {
        transitionVertical(FdVerticalMode::None, FdVerticalMode::None, FdModeReason::Consistency);
        selectLateral(FdLateralMode::None, FdLateralMode::None, FdModeReason::Consistency);
        return;
    }
    if (vertical.active == FdVerticalMode::None) {
        // An armed ASEL or GS waits in PIT as it stands: its arming and the pitch command stay.
        if (isOneOf(vertical.armed, {FdVerticalMode::Asel, FdVerticalMode::Gs})) {
            transitionVertical(FdVerticalMode::Pit, vertical.armed, FdModeReason::Consistency);
        } else {
            selectVertical(FdVerticalMode::Pit, FdModeReason::Consistency);
        }
    }
    if (lateral.active == FdLateralMode::None) {
        selectLateral(FdLateralMode::Rol, std::nullopt, FdModeReason::Consistency);
    }
}

void FlightDirector::toggleFlightDirector1() {
    toggleFlightDirector(fd1On);
}

void FlightDirector::toggleFlightDirector2() {
    toggleFlightDirector(fd2On);
}

// A director cannot be switched off under the autopilot; with both off and the autopilot
// disengaged every mode is none.
void FlightDirector::toggleFlightDirector(bool& on) {
    if (isAutopilotEngaged() && on) {
        return;
    }
    on = !on;
    if (!isAutopilotEngaged() && !fd1On && !fd2On) {
        clearModes(FdModeReason::Consistency);
    }
    ensureConsistency();
}

void FlightDirector::clearModes(FdModeReason reason) {
    transitionVertical(FdVerticalMode::None, FdVerticalMode::None, reason);
    transitionLateral(FdLateralMode::None, FdLateralMode::None, reason);
}

// The coupled side's bus or air data is lost: its director goes off, PIT and ROL (none with
// both directors off).
void FlightDirector::leaveModesWhileInhibited() {
    // The servos stop with the guidance: an autopilot left engaged held frozen controls and
    // withheld the pilot's axes.
    if (isAutopilotEngaged()) {
        autopilot->toggleEngage();
    }
    if (coupledSide_ == 1 && fd1On) {
        toggleFlightDirector1();
    } else if (coupledSide_ == 2 && fd2On) {
        toggleFlightDirector2();
    }
    selectVertical(FdVerticalMode::Pit, FdModeReason::Inhibit);
    cancelLateral(FdModeReason::Inhibit);
}

// Transitions: every change of a mode, active or armed, goes through the axis's transition.

void FlightDirector::setLateralMode(FdLateralMode mode) {
    selectLateral(mode, std::nullopt, FdModeReason::Pilot);
}

void FlightDirector::setVerticalMode(FdVerticalMode mode) {
    selectVertical(mode, FdModeReason::Pilot);
}

void FlightDirector::cancelLateralMode() {
    cancelLateral(FdModeReason::FmsGuidanceEnded);
}

// The one place where the lateral modes change. `to`, where given, is entered, also when it is
// active already: a mode selected again starts afresh. Without it only the arming changes.
void FlightDirector::transitionLateral(std::optional<FdLateralMode> to, FdLateralMode armed,
                                       FdModeReason reason) {
    if (to) {
        enterLateral(*to);
    }
    noteArmedLateralDropped(to, armed, reason);
    lateral.record(to, armed, reason);
}

// An armed mode dropped by the inhibit, a lost signal or source, or the modes following the
// directors in the inhibit, is told with LATERAL MODE OFF until the crew selects a lateral mode
// again: dropped in silence, NAV pressed while the coupled side's air data tested itself waited for
// nothing, and the crew flew on believing the route would be joined.
void FlightDirector::noteArmedLateralDropped(std::optional<FdLateralMode> to, FdLateralMode armed,
                                             FdModeReason reason) {
    if (reason == FdModeReason::Pilot) {
        armedLateralDropped = false;
        return;
    }
    const bool capturedOrMeant = isOneOf(reason, {FdModeReason::Capture, FdModeReason::Arming,
                                                  FdModeReason::TakeoffGoAround}) ||
                                 (reason == FdModeReason::Consistency && !inhibited);
    const bool dropped = lateral.armed != FdLateralMode::None && armed == FdLateralMode::None;
    if (dropped && !capturedOrMeant) {
        armedLateralDropped = true;
    }
    const FdLateralMode active = to.value_or(lateral.active);
    if (armed != FdLateralMode::None ||
        !isOneOf(active, {FdLateralMode::None, FdLateralMode::Rol})) {
        armedLateralDropped = false;
    }
}

// What a lateral mode owns starts afresh as it is entered.
void FlightDirector::enterLateral(FdLateralMode mode) {
    switch (mode) {
    case FdLateralMode::Rol:
        if (lateral.active != FdLateralMode::Rol) {
            clearRollFlags();
            headingHoldBank = 0.0;
        }
        break;
    case FdLateralMode::Hdg:
        headingPi.integral = headingHoldBank = 0.0;
        break;
    case FdLateralMode::Lnav:
        headingPi.integral = lnavPi.integral = headingHoldBank = 0.0;
        if (fms) {
            fms->lnavEngaging();
        }
        break;
    case FdLateralMode::Vor:
    case FdLateralMode::Vapp:
    case FdLateralMode::Loc:
    case FdLateralMode::Bc:
        headingPi.integral = vorPi.integral = vappPi.integral = locPi.integral = 0.0;
        break;
    case FdLateralMode::None:
    case FdLateralMode::TogaRol:
        break;
    }
}

// A lateral mode asked for: none while inhibited or with the directors and the autopilot off.
// Without a law of its own a mode starts the bank command on the present bank. `armed`, where
// given, is armed; otherwise the armed mode stays, or goes with mode none.
void FlightDirector::selectLateral(FdLateralMode mode, std::optional<FdLateralMode> armed,
                                   FdModeReason reason) {
    tcsBankHold = false;
    if (inhibited || !isFlightDirectorOrAutopilotOn()) {
        mode = FdLateralMode::None;
    }
    if (isOneOf(mode, {FdLateralMode::None, FdLateralMode::Rol, FdLateralMode::TogaRol}) &&
        autopilot) {
        autopilot->setBankCommand(currentBank());
    }
    const FdLateralMode kept = mode == FdLateralMode::None ? FdLateralMode::None : lateral.armed;
    transitionLateral(mode, armed.value_or(kept), reason);
}

// The one place where the vertical modes change, as `transitionLateral` is for the lateral ones.
void FlightDirector::transitionVertical(std::optional<FdVerticalMode> to, FdVerticalMode armed,
                                        FdModeReason reason) {
    if (to) {
        enterVertical(*to);
    }
    vertical.record(to, armed, reason);
}

// The loops a vertical mode flies start from the pitch handed over as it is entered.
void FlightDirector::enterVertical(FdVerticalMode mode) {
    const float from = handOverPitch();
    switch (mode) {
    case FdVerticalMode::None:
    case FdVerticalMode::Pit:
        break;
    case FdVerticalMode::Alt:
        resetAltitudeHoldLoops(from);
        break;
    case FdVerticalMode::Asel:
        altCapturePi.integral = vsRatePi.integral = 0.0;
        resetPitchLoop(from);
        levelPitch.reset();
        break;
    case FdVerticalMode::Vs:
        resetPitchLoop(from);
        break;
    case FdVerticalMode::Speed:
    case FdVerticalMode::ClimbDescent:
    case FdVerticalMode::Toga:
        resetPitchLoop(from);
        resetLevelChangeLoop(from);
        break;
    case FdVerticalMode::Gs:
        gsPi.integral = vsRatePi.integral = 0.0;
        resetPitchLoop(from);
        levelPitch.reset();
        break;
    }
}

// A vertical mode asked for: none while inhibited or with the directors and the autopilot off;
// ALT, VS, the speed modes and GS may refuse. Each mode arms what it captures next. Granted or
// not, the request starts the speed and vertical-speed predictors on the present values.
void FlightDirector::selectVertical(FdVerticalMode mode, FdModeReason reason) {
    if (inhibited || !isFlightDirectorOrAutopilotOn()) {
        mode = FdVerticalMode::None;
    }
    switch (mode) {
    case FdVerticalMode::None:
    case FdVerticalMode::Pit:
        heldPitch = limitedPitch();
        if (autopilot) {
            autopilot->setPitchCommand(currentPitch());
        }
        transitionVertical(mode, mode == FdVerticalMode::None ? FdVerticalMode::None : armedInPit(),
                           reason);
        break;
    case FdVerticalMode::Alt:
        if (vertical.active == FdVerticalMode::Alt || vertical.active == FdVerticalMode::Gs) {
            break;
        }
        altitudeHoldTarget_ = altitudePreselect_;
        transitionVertical(mode, keepingGlideslope(FdVerticalMode::None), reason);
        panelServices().sendKeyEvent(kVerticalSpeedEvent, 0);
        break;
    case FdVerticalMode::Asel:
        altitudeHoldTarget_ = altitudePreselect_;
        transitionVertical(mode, keepingGlideslope(FdVerticalMode::None), reason);
        break;
    case FdVerticalMode::Vs:
        if (isRefusedNearPreselect()) {
            break;
        }
        panelServices().sendKeyEvent(kVerticalSpeedEvent,
                                     static_cast<uint32_t>(truncatedToHundreds(verticalSpeed())));
        transitionVertical(mode, keepingGlideslope(FdVerticalMode::Asel), reason);
        break;
    case FdVerticalMode::Speed:
    case FdVerticalMode::ClimbDescent:
        if (isRefusedNearPreselect()) {
            break;
        }
        transitionVertical(mode, keepingGlideslope(FdVerticalMode::Asel), reason);
        break;
    case FdVerticalMode::Gs:
        if (lateral.active == FdLateralMode::Loc && vertical.active != FdVerticalMode::Gs) {
            transitionVertical(mode, FdVerticalMode::None, reason);
        }
        break;
    case FdVerticalMode::Toga:
        setTakeoffOrGoAround(reason);
        break;
    }
    casPredictor.lastInput = calibratedAirspeed();
    vsPredictor.lastInput = verticalSpeed();
}

// PIT arms ASEL while the aircraft climbs or descends away from the preselected altitude.
FdVerticalMode FlightDirector::armedInPit() const {
    const bool away = adc &&
                      std::fabs(adc->indicatedAltitude - altitudePreselect_) > kAutoAselBand &&
                      std::fabs(verticalSpeed()) > kPitAselVerticalSpeed;
    return keepingGlideslope(away ? FdVerticalMode::Asel : FdVerticalMode::None);
}

// An armed glideslope stays armed whatever a vertical mode would arm in its place.
FdVerticalMode FlightDirector::keepingGlideslope(FdVerticalMode armed) const {
    return vertical.armed == FdVerticalMode::Gs ? FdVerticalMode::Gs : armed;
}

// VS, speed and climb/descent stay unavailable while ALT holds an altitude within 100 ft of the
// preselected one.
bool FlightDirector::isRefusedNearPreselect() const {
    return vertical.active == FdVerticalMode::Alt &&
           std::fabs(altitudePreselect_ - altitudeHoldTarget_) < kPreselectRefusalBand;
}

void FlightDirector::armAltitudeSelect(FdModeReason reason) {
    transitionVertical(std::nullopt, keepingGlideslope(FdVerticalMode::Asel), reason);
}

// An armed glideslope gives way to an armed ASEL, or to nothing where ASEL makes no sense.
void FlightDirector::disarmGlideslope(FdModeReason reason) {
    const bool holdingOrCapturing =
        isOneOf(vertical.active, {FdVerticalMode::Alt, FdVerticalMode::Asel, FdVerticalMode::None});
    transitionVertical(std::nullopt,
                       holdingOrCapturing ? FdVerticalMode::None : FdVerticalMode::Asel, reason);
}

void FlightDirector::clearRollFlags() {
    rollHeadingHold = false;
    rollLevelTimerRunning = false;
}

// Take-off on the ground below 60 kt or before the first 400 ft of radio altitude, go-around
// after them below 2500 ft. Asked again, TO/GA starts its loops afresh.
void FlightDirector::setTakeoffOrGoAround(FdModeReason reason) {
    const bool slowOnGround = !isAirborne() && calibratedAirspeed() < kTakeoffMaxCas;
    const bool takeoff =
        !takeoffMode && (slowOnGround || (!above400Ft && vertical.active != FdVerticalMode::Toga));
    if (takeoff) {
        leaveMach();
        engageToga(reason);
        takeoffMode = true;
        togaSince = now();
        return;
    }
    if (vertical.active == FdVerticalMode::Toga) {
        transitionVertical(FdVerticalMode::Toga, vertical.armed, reason);
        return;
    }
    // No ceiling on the go-around: above 2500 ft radio altitude TO/GA selected the take-off
    // rating and the missed approach but left the pitch where it was, in PIT.
    if (!(takeoffMode || above400Ft)) {
        return;
    }
    // The speed-units button is refused in climb/descent: through it a go-around from a Mach
    // climb or descent stayed in Mach and its target went back to the Mach speed.
    leaveMach();
    const float minimumSpeed = adc ? adc->minimumSpeed : 0.0f;
    const float speed = std::ceil(std::max(iasTarget_, kGoAroundMinimumSpeedFactor * minimumSpeed));
    setSpeedTarget(static_cast<int32_t>(std::min(speed, kGoAroundMaxSpeed)));
    speedTargetSelected_ = false;
    togaSince = now();
    goAroundAltitude = altitude;
    engageToga(reason);
    takeoffMode = false;
}

// TO/GA with ASEL armed, the wings levelled.
void FlightDirector::engageToga(FdModeReason reason) {
    transitionVertical(FdVerticalMode::Toga, FdVerticalMode::Asel, reason);
    selectLateral(FdLateralMode::TogaRol, FdLateralMode::None, reason);
}

// ROL with nothing armed, the bank command on the present bank.
void FlightDirector::cancelLateral(FdModeReason reason) {
    selectLateral(FdLateralMode::Rol, FdLateralMode::None, reason);
    if (autopilot) {
        autopilot->syncBank();
    }
}

// The approach ends: ROL, the pitch command on the present pitch, GS back to PIT and an armed GS
// disarmed.
void FlightDirector::cancelApproach(FdModeReason reason) {
    cancelLateral(reason);
    if (autopilot) {
        autopilot->setPitchCommand(currentPitch());
    }
    if (vertical.active == FdVerticalMode::Gs) {
        selectVertical(FdVerticalMode::Pit, reason);
    }
    if (vertical.armed == FdVerticalMode::Gs) {
        disarmGlideslope(reason);
    }
}

// Buttons.

void FlightDirector::pressNav() {
    using enum FdLateralMode;
    if (isOneOf(lateral.armed, {Vor, Loc, Bc, Lnav})) {
        transitionLateral(std::nullopt, None, FdModeReason::Pilot);
        return;
    }
    if (vertical.armed == FdVerticalMode::Gs) {
        disarmGlideslope(FdModeReason::Pilot);
    }
    if (isOneOf(lateral.active, {Vor, Loc, Bc, Lnav})) {
        cancelLateral(FdModeReason::Pilot);
        return;
    }
    approachSelected = false;
    if (isFmsSourceCoupled()) {
        const LnavState* state = lnav();
        if (state && state->valid) {
            selectLateral(Hdg, Lnav, FdModeReason::Pilot);
        }
        return;
    }
    const RadioUnit* receiver = coupledReceiver();
    if (!receiver || receiver->navSignal() == 0) {
        selectLateral(Hdg, Vor, FdModeReason::Pilot);
        return;
    }
    navValid = navWasValid = true;
    selectLateral(Hdg,
                  !receiver->hasLocalizer() ? Vor
                  : isBackCourse()          ? Bc
                                            : Loc,
                  FdModeReason::Pilot);
}

void FlightDirector::pressApproach() {
    using enum FdLateralMode;
    if (isOneOf(lateral.armed, {Vapp, Loc, Bc, Lnav})) {
        transitionLateral(std::nullopt, None, FdModeReason::Pilot);
        return;
    }
    if (vertical.armed == FdVerticalMode::Gs) {
        disarmGlideslope(FdModeReason::Pilot);
    }
    if (isOneOf(lateral.active, {Vapp, Loc, Bc, Lnav})) {
        cancelLateral(FdModeReason::Pilot);
        return;
    }
    if (isFmsSourceCoupled()) {
        selectLateral(Hdg, Lnav, FdModeReason::Pilot);
        return;
    }
    approachSelected = true;
    const RadioUnit* receiver = coupledReceiver();
    if (!receiver || receiver->navSignal() == 0) {
        selectLateral(Hdg, Vapp, FdModeReason::Pilot);
        return;
    }
    navValid = navWasValid = gsValid = gsWasValid = true;
    const FdLateralMode armed = !receiver->hasLocalizer() ? Vapp : isBackCourse() ? Bc : Loc;
    selectLateral(Hdg, armed, FdModeReason::Pilot);
    if (armed == Loc) {
        transitionVertical(std::nullopt, FdVerticalMode::Gs, FdModeReason::Pilot);
    }
}

void FlightDirector::selectHeadingMode(bool on) {
    cancelLateral(FdModeReason::Pilot);
    if (!on) {
        if (autopilot) {
            autopilot->setBankCommand(currentBank());
        }
        return;
    }
    selectLateral(FdLateralMode::Hdg, FdLateralMode::None, FdModeReason::Pilot);
    if (!isLowBankOn() && altitude >= kLowBankOnAltitude) {
        setLowBank(true);
    }
}

void FlightDirector::toggleAltitudeHold() {
    if (vertical.active == FdVerticalMode::Alt) {
        selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
        return;
    }
    selectVertical(FdVerticalMode::Alt, FdModeReason::Pilot);
    if (adc) {
        altitudeHoldTarget_ = adc->indicatedAltitude;
    }
}

void FlightDirector::selectVerticalSpeedMode(bool on) {
    if (on) {
        selectVertical(FdVerticalMode::Vs, FdModeReason::Pilot);
    } else if (vertical.active == FdVerticalMode::Vs) {
        selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
        panelServices().sendKeyEvent(kVerticalSpeedEvent, 0);
    }
}

void FlightDirector::selectSpeedMode(bool on) {
    if (!on) {
        if (vertical.active == FdVerticalMode::Speed) {
            selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
        }
        return;
    }
    if (altitude >= kMachAltitude) {
        machMode = true;
        setMachTarget(adc ? adc->mach : 0.0f);
    } else {
        machMode = false;
        setSpeedTarget(static_cast<int32_t>(calibratedAirspeed()));
    }
    selectVertical(FdVerticalMode::Speed, FdModeReason::Pilot);
}

void FlightDirector::selectFlightLevelChange(bool on) {
    if (on) {
        selectVertical(FdVerticalMode::ClimbDescent, FdModeReason::Pilot);
    } else if (vertical.active == FdVerticalMode::ClimbDescent) {
        selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
    }
}

// A second press in TO/GA cancels it to PIT and ROL. The first press in a go-around that MISSED
// APRCH began joins it: taken as the second, it cancelled the go-around 950 ft above the field,
// still descending, and the autopilot let go 5 s later.
void FlightDirector::pressToGa() {
    if (vertical.active == FdVerticalMode::Toga && togaButtonPressed) {
        selectTakeoffRatingAirborne();
        selectVertical(FdVerticalMode::Pit, FdModeReason::TakeoffGoAround);
        cancelLateral(FdModeReason::TakeoffGoAround);
        takeoffMode = false;
        return;
    }
    selectMissedApproach();
    togaButtonPressed = true;
}

void FlightDirector::selectMissedApproach() {
    selectTakeoffRatingAirborne();
    if (vertical.active == FdVerticalMode::Toga) {
        return;
    }
    selectVertical(FdVerticalMode::Toga, FdModeReason::TakeoffGoAround);
    togaButtonPressed = false;
    if (fms) {
        fms->activateMissedApproach();
    }
}

// A flight saved in a go-around comes back in it, the button's press with it: loaded without it,
// the first press only joined the go-around and a second was needed to cancel it. A flight saved
// outside a go-around, or before the key was kept, leaves the modes as they are.
void FlightDirector::saveState(const StateFile& file) {
    GoAroundBlob blob;
    blob.put<0>(vertical.active == FdVerticalMode::Toga && !takeoffMode);
    blob.put<1>(togaButtonPressed);
    blob.save(Fs9Reader(), file, kStateSection, kGoAroundKey);
}

void FlightDirector::loadState(const StateFile& file) {
    if (!GoAroundBlob::isStoredWhole(file, kStateSection, kGoAroundKey)) {
        return;
    }
    GoAroundBlob blob;
    blob.load(Fs9Reader(), file, kStateSection, kGoAroundKey);
    if (!blob.get<0, bool>()) {
        return;
    }
    if (vertical.active != FdVerticalMode::Toga) {
        selectVertical(FdVerticalMode::Toga, FdModeReason::TakeoffGoAround);
    }
    togaButtonPressed = blob.get<1, bool>();
}

void FlightDirector::selectTakeoffRatingAirborne() {
    if (fadec && isAirborne()) {
        fadec->selectTakeoffRating();
    }
}

void FlightDirector::switchSide() {
    selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
    cancelLateral(FdModeReason::Pilot);
    coupledSide_ = 3 - coupledSide_;
}

void FlightDirector::setLowBank(bool on) {
    if (!on) {
        bankLimit_ = autopilotMaxBank();
    } else if (lateral.active == FdLateralMode::Hdg) {
        bankLimit_ = autopilotHalfBank();
    }
}

void FlightDirector::toggleLowBank() {
    setLowBank(!isLowBankOn());
}

bool FlightDirector::isLowBankOn() const {
    return bankLimit_ == autopilotHalfBank();
}

void FlightDirector::turnKnob(float step) {
    const float limit = autopilotMaxBank();
    turnKnobCommand_ = std::clamp(turnKnobCommand_ + step, -limit, limit);
    tcsBankHold = false;
    writeTurnKnob();
    cancelLateral(FdModeReason::Pilot);
    if (std::fabs(turnKnobCommand_) <= kTurnKnobCentre) {
        clearRollFlags();
    }
}

void FlightDirector::centreTurnKnob() {
    turnKnobCommand_ = 0.0f;
    clearRollFlags();
    writeTurnKnob();
}

void FlightDirector::writeTurnKnob() const {
    if (fdVarTurnKnob >= 0) {
        panelServices().writeNamedVariable(fdVarTurnKnob, (kTurnKnobHalfRange - turnKnobCommand_) *
                                                              100.0 / (2.0 * kTurnKnobHalfRange));
    }
}

// Nose down (a positive step) lowers the vertical-speed target in VS; in PIT under the
// autopilot it moves the pitch command.
void FlightDirector::pitchWheel(float step) {
    if (vertical.active == FdVerticalMode::Vs) {
        adjustVerticalSpeedTarget(step > 0.0f ? -kPitchWheelVerticalSpeedStep
                                              : kPitchWheelVerticalSpeedStep);
        return;
    }
    if (!isAutopilotEngaged()) {
        return;
    }
    if (vertical.active == FdVerticalMode::Alt) {
        selectVertical(FdVerticalMode::Pit, FdModeReason::Pilot);
    }
    if (vertical.active == FdVerticalMode::Pit) {
        // In a protection episode the wheel moves the pitch PIT holds, not the protection's.
        const float from = speedProtection ? heldPitch : autopilot->pitchCommand();
        autopilot->setPitchCommand(from + step);
        heldPitch = autopilot->pitchCommand();
    }
}

void FlightDirector::clickPitchWheel(float step) {
    pitchWheelPhase_ = 1 - pitchWheelPhase_;
    pitchWheel(step);
}

bool FlightDirector::isWithinAltitudeCapture(float targetAltitude) {
    if (!ahrs && owner) {
        fetchSystems(*owner);
    }
    if (!isAirborne() || radioAltitude() < kAltitudeCaptureMinimumRadioAltitude) {
        return false;
    }
    const float toGo = targetAltitude - altitude;
    const float lead = altitudeCaptureLead(verticalSpeed());
    if (toGo > 0.0f) {
        return toGo <= std::max(lead, kAltitudeCaptureMinimumBand);
    }
    if (toGo < 0.0f) {
        return toGo >= std::min(lead, -kAltitudeCaptureMinimumBand);
    }
    return false;
}

// The height before an altitude at which its capture begins.
float FlightDirector::altitudeCaptureLead(float verticalSpeed) const {
    return levelOff().captureLead(altCaptureGain, verticalSpeed);
}

std::optional<float> FlightDirector::selectedClimbRate() const {
    const bool belowPreselect = altitude < altitudePreselect_;
    if (vertical.active == FdVerticalMode::Vs) {
        return vsTarget_ > 0.0f ? std::optional<float>(vsTarget_) : std::nullopt;
    }
    const bool onThrust =
        vertical.active == FdVerticalMode::Toga ||
        (belowPreselect &&
         isOneOf(vertical.active,
                 {FdVerticalMode::Speed, FdVerticalMode::ClimbDescent, FdVerticalMode::Asel}));
    return onThrust ? std::optional<float>(0.0f) : std::nullopt;
}

AltitudeLevelOff FlightDirector::levelOff() const {
    AltitudeLevelOff::Law law;
    law.leadLowBreakpoint = altCaptureLoBreakpoint;
    law.leadHighBreakpoint = altCaptureHiBreakpoint;
    law.leadLowMinutes = altCaptureLoGain;
    law.leadHighMinutes = altCaptureHiGain;
    law.captureGain = altCapturePi.kp;
    law.captureLimit = altCapturePi.outputMaximum;
    law.holdGain = altHoldPi.kp;
    law.holdLimit = altHoldPi.outputMaximum;
    law.verticalSpeedGainLowBreakpoint = guidance.vsGainLoBreakpoint;
    law.verticalSpeedGainHighBreakpoint = guidance.vsGainHiBreakpoint;
    law.verticalSpeedGainLow = guidance.vsLoAltKp;
    law.verticalSpeedGainHigh = guidance.vsHiAltKp;
    return AltitudeLevelOff(law);
}

// The guidance of a running frame.

// Each axis first makes the frame's transitions, then flies the law of the mode in which its
// monitors and captures found it.
void FlightDirector::updateGuidance(const Aircraft& aircraft) {
    updateTurnRate();
    if (inhibited) {
        clearModes(FdModeReason::Inhibit);
        return;
    }
    if (lateral.active != FdLateralMode::Hdg) {
        setLowBank(false);
    }
    updateTouchControlSteering(aircraft);
    flyVerticalLaw(updateVerticalTransitions(), aircraft);
    updatePitchGuidance();
    flyLateralLaw(updateLateralTransitions());
    updateCommandBars();
    runAutopilotServos();
}

// The autopilot flies the commands only while engaged, not held by touch-control steering and
// in the air.
void FlightDirector::runAutopilotServos() {
    if (!autopilot) {
        return;
    }
    const bool enabled = isAutopilotEngaged() && !tcsActive && isAirborne();
    autopilot->updatePitchServo(enabled, speedProtection);
    autopilot->updateBankServo(enabled);
    autopilot->updateAutotrim(enabled);
}

// While the TCS button is held in the air the commands follow the aircraft; released at a
// bank of 6 degrees or more, the bank is held.
void FlightDirector::updateTouchControlSteering(const Aircraft& aircraft) {
    const JoystickButton button{tcsJoystick, tcsButtonMask};
    if (button.isHeld(aircraft) && isAirborne()) {
        if (autopilot) {
            autopilot->syncPitch();
            autopilot->syncBank();
        }
        tcsPitch = currentPitch();
        tcsBank = currentBank();
        tcsActive = true;
        if (isAutopilotEngaged()) {
            return;
        }
        if (vertical.active == FdVerticalMode::Vs) {
            const int32_t target = truncatedToHundreds(verticalSpeed());
            if (static_cast<float>(target) != vsTarget_) {
                setVerticalSpeedTarget(target);
            }
        } else if (vertical.active == FdVerticalMode::Speed) {
            if (machMode) {
                setMachTarget(adc ? adc->mach : 0.0f);
            } else {
                setSpeedTarget(static_cast<int32_t>(calibratedAirspeed()));
            }
        }
        return;
    }
    if (!tcsActive) {
        return;
    }
    tcsActive = false;
    tcsPitch = currentPitch();
    tcsBank = currentBank();
    if (std::fabs(tcsBank) < kTcsBankHoldAngle) {
        clearRollFlags();
        tcsBankHold = false;
    } else {
        tcsBankHold = true;
    }
}

// Every vertical transition of a frame: the ASEL and GS captures, IAS or Mach by altitude, the
// speed protection's episodes and the transitions of the active mode. Returns the mode whose law
// flies in this frame, none for no law.
FdVerticalMode FlightDirector::updateVerticalTransitions() {
    captureVerticalModes();
    if (vertical.active == FdVerticalMode::Gs) {
        transitionVertical(std::nullopt, FdVerticalMode::None, FdModeReason::Arming);
    }
    if (vertical.active == FdVerticalMode::Speed && altitudeChanged) {
        switchSpeedUnitsByAltitude();
    }
    updateSpeedProtection();
    if (speedProtection) {
        return vertical.active;
    }
    const FdVerticalMode flown = vertical.active;
    switch (flown) {
    case FdVerticalMode::None: {
        // PIT keeps what was armed.
        const FdVerticalMode armed = vertical.armed;
        selectVertical(FdVerticalMode::Pit, FdModeReason::Consistency);
        transitionVertical(std::nullopt, armed, FdModeReason::Consistency);
        return FdVerticalMode::None;
    }
    case FdVerticalMode::Pit:
        if (isAirborne() && vertical.armed == FdVerticalMode::None &&
            std::fabs(altitude - altitudePreselect_) > kAutoAselBand) {
            armAltitudeSelect(FdModeReason::Arming);
        }
        break;
    case FdVerticalMode::Asel:
        if (std::fabs(altitude - altitudePreselect_) < kAltitudeCapturedBand &&
            std::fabs(verticalSpeed()) <= kAltitudeCapturedVerticalSpeed) {
            selectVertical(FdVerticalMode::Alt, FdModeReason::Capture);
            altitudeHoldTarget_ = altitudePreselect_;
            return FdVerticalMode::None;
        }
        break;
    case FdVerticalMode::Gs:
        monitorGlideslope();
        break;
    default:
        break;
    }
    return flown;
}

// ASEL and GS captures, airborne from 5 s after lift-off.
void FlightDirector::captureVerticalModes() {
    if (!isAirborne() || vertical.active == FdVerticalMode::Gs || !adc ||
        now() - adc->liftoffTime <= kLiftoffCaptureDelayMs) {
        return;
    }
    if (vertical.armed == FdVerticalMode::Asel || vertical.armed == FdVerticalMode::Gs) {
        const float toGo = altitudePreselect_ - altitude;
        const float lead = altitudeCaptureLead(verticalSpeed());
        const bool climbingToward = verticalSpeed() > 0.0f && toGo > 0.0f && toGo <= lead;
        const bool descendingToward = verticalSpeed() < 0.0f && toGo < 0.0f && lead <= toGo;
        // A take-off climb captures its armed ASEL too: it flew through the cleared altitude.
        const bool togaClimb =
            vertical.active == FdVerticalMode::Toga && climbingToward &&
            (takeoffMode || altitudePreselect_ > goAroundAltitude + kGoAroundAselMargin);
        const bool fromCapturableMode =
            isOneOf(vertical.active, {FdVerticalMode::Pit, FdVerticalMode::Vs,
                                      FdVerticalMode::Speed, FdVerticalMode::ClimbDescent});
        if ((climbingToward || descendingToward) && (fromCapturableMode || togaClimb)) {
            selectVertical(FdVerticalMode::Asel, FdModeReason::Capture);
        }
    }
    const bool onLocalizer =
        lateral.active == FdLateralMode::Loc || lateral.active == FdLateralMode::Bc;
    if (vertical.armed == FdVerticalMode::Gs && !onLocalizer &&
        lateral.armed == FdLateralMode::None) {
        disarmGlideslope(FdModeReason::Arming);
    }
    const RadioUnit* receiver = coupledReceiver();
    if (vertical.armed == FdVerticalMode::Gs && lateral.active == FdLateralMode::Loc && receiver &&
        receiver->glideSlopeFlag() &&
        std::fabs(receiver->gsi() / RadioUnit::kGsiFullScale * 0.7f / 0.3f) <= 0.4f) {
        selectVertical(FdVerticalMode::Gs, FdModeReason::Capture);
    }
}

// Mach above 25,100 ft, IAS again at 25,000 ft and below.
void FlightDirector::switchSpeedUnitsByAltitude() {
    if (!machMode && previousAltitude < kMachAltitude && altitude >= kMachAltitude) {
        toggleSpeedUnits();
    } else if (machMode && previousAltitude > kIasAltitude && altitude <= kIasAltitude) {
        toggleSpeedUnits();
    }
}

// The speed protection, or the law of the mode the transitions left to fly.
void FlightDirector::flyVerticalLaw(FdVerticalMode law, const Aircraft& aircraft) {
    stepLoopsFromCommand();
    const float before = autopilotPitchCommand();
    if (speedProtection) {
        flySpeedProtection();
    } else {
        switch (law) {
        case FdVerticalMode::None:
            break;
        case FdVerticalMode::Pit:
            heldPitch = autopilotPitchCommand();
            releasePitchHoldNearGround();
            break;
        case FdVerticalMode::Alt:
            handOverAltitudeHold(aircraft);
            flyAltitudeHold();
            releaseSinkingAltitudeHold();
            break;
        case FdVerticalMode::Asel:
            flyAltitudeCapture();
            releaseSinkingAltitudeHold();
            break;
        case FdVerticalMode::Vs:
            flyVerticalSpeed(vsTarget_);
            break;
        case FdVerticalMode::Speed:
            flyLevelChange(iasTarget_);
            break;
        case FdVerticalMode::ClimbDescent:
            flyClimbDescent();
            break;
        case FdVerticalMode::Gs:
            flyGlideslope();
            releaseSlowGlideslope();
            break;
        case FdVerticalMode::Toga:
            flyToga();
            break;
        }
    }
    releaseSinkingClimb();
    const bool takingOff = vertical.active == FdVerticalMode::Toga && takeoffMode;
    if (!isAirborne() && !takingOff && autopilot) {
        autopilot->setPitchCommand(currentPitch());
        autopilot->syncPitch();
    }
    limitCommandToStallMargin(before);
}

// The autopilot flies no more nose-up than keeps its margin to the stall: a command beyond it is
// held there, so the loops stepping on from it do not wind away from the attitude. Idle with the
// speed brakes out, ALT's command and the low-speed protection's ran to the 25-degree limit with
// the nose at 9 degrees, and the hand-back between them stepped the command 15.9 degrees in a
// frame; each episode began from the wound-up command and the speed sank 4.7 kt under the one
// the protection holds. In the climb modes the protection's wound-up command keeps its episode,
// and with it the disconnect sinking near the ground. The command comes down to the limit at no
// more than the protection's pitch rate from the last frame's, not at the attitude's own rate.
void FlightDirector::limitCommandToStallMargin(float before) {
    if (!isAutopilotEngaged() || !isAirborne() || !adc || tcsActive || !heldAltitude()) {
        return;
    }
    const float limit = Autopilot::stallLimitedPitch(currentPitch(), adc->aoaMargin);
    const float command = autopilotPitchCommand();
    if (command < limit) {
        const auto most =
            static_cast<float>(fdgain::kProtectionPitchRateShare * guidance.pitchRateMax * dt);
        commandPitch(std::max(command, std::min(limit, before + most)));
    }
}

// Every lateral transition of a frame: the turn knob, low bank by altitude, LNAV's arming and
// capture, the heading's loss and the captures and monitors of the active mode. Returns the mode
// whose law flies in this frame, none for no law.
FdLateralMode FlightDirector::updateLateralTransitions() {
    if (std::fabs(turnKnobCommand_) > kTurnKnobCentre) {
        if (lateral.active != FdLateralMode::Rol) {
            selectLateral(FdLateralMode::Rol, FdLateralMode::None, FdModeReason::Pilot);
        } else {
            transitionLateral(std::nullopt, FdLateralMode::None, FdModeReason::Pilot);
        }
    }
    if (altitudeChanged) {
        if (previousAltitude < kLowBankOnAltitude && altitude >= kLowBankOnAltitude &&
            !isLowBankOn()) {
            setLowBank(true);
        } else if (previousAltitude > kLowBankOffAltitude && altitude <= kLowBankOffAltitude &&
                   isLowBankOn()) {
            setLowBank(false);
        }
    }
    updateLnavArmingAndCapture();
    if (isHeadingBasedMode(lateral.active) && !isCoupledHeadingValid()) {
        cancelLateral(FdModeReason::SignalLost);
    }
    const FdLateralMode flown = lateral.active;
    switch (flown) {
    case FdLateralMode::None:
        cancelLateral(FdModeReason::Consistency);
        return FdLateralMode::None;
    case FdLateralMode::Hdg:
        captureRadioCourse();
        break;
    case FdLateralMode::Vor:
    case FdLateralMode::Vapp:
        monitorVor();
        break;
    case FdLateralMode::Loc:
    case FdLateralMode::Bc:
        monitorLocalizer();
        break;
    case FdLateralMode::Lnav:
        monitorLnav();
        break;
    default:
        break;
    }
    return flown;
}

void FlightDirector::flyLateralLaw(FdLateralMode law) {
    switch (law) {
    case FdLateralMode::None:
        break;
    case FdLateralMode::Rol:
        flyRollHold();
        break;
    case FdLateralMode::Hdg:
        flyHeading(headingBug_, false);
        break;
    case FdLateralMode::Vor:
    case FdLateralMode::Vapp:
        flyVor();
        break;
    case FdLateralMode::Loc:
    case FdLateralMode::Bc:
        flyLocalizer();
        break;
    case FdLateralMode::Lnav:
        steerLnav();
        break;
    case FdLateralMode::TogaRol:
        commandBank(0.0);
        break;
    }
    if (!isAirborne() && autopilot) {
        autopilot->setBankCommand(currentBank());
        autopilot->syncBank();
    }
}

// With the FMS as the coupled source an armed LNAV engages once the aircraft is on the active
// leg within a quarter of a mile of its path, or within the lead of the turn onto it, wherever
// the drawn path runs: held to the miles along the line between the leg's fixes, NAV armed on a
// loop drawn beyond the fix stayed armed 53 s within 0.2 nm of it, and never engaged; the radio
// modes give way to it. It engages as well where LNAV finds the aircraft on the turn out of the
// leg or on the turn the leg opens with, inside that turn's lead, beside the turn and not closing
// on it: held to the quarter mile, NAV pressed inside a turn's lead stayed armed for good while
// the aircraft flew on away from the route.
void FlightDirector::updateLnavArmingAndCapture() {
    if (lateral.active == FdLateralMode::Lnav) {
        return;
    }
    if (!isFmsSourceCoupled()) {
        if (lateral.armed == FdLateralMode::Lnav) {
            transitionLateral(std::nullopt, FdLateralMode::None, FdModeReason::NavigationSource);
        }
        return;
    }
    if (isRadioMode(lateral.active)) {
        cancelLateral(FdModeReason::NavigationSource);
    }
    if (isRadioMode(lateral.armed)) {
        transitionLateral(std::nullopt, FdLateralMode::None, FdModeReason::NavigationSource);
    }
    const LnavState* state = lnav();
    const std::optional<double> legDistance = activeLegDistance();
    const bool atPath = legDistance && state && state->legAhead &&
                        std::fabs(state->crossTrackError) < lnavCaptureCrossTrack(*state);
    if (lateral.armed == FdLateralMode::Lnav && state && state->valid && legDistance &&
        (atPath || state->joinsFromTurnOut)) {
        selectLateral(FdLateralMode::Lnav, FdLateralMode::None, FdModeReason::Capture);
    }
}

// Nautical miles from the path within which an armed LNAV engages: a quarter of a mile, or,
// converging on the path, the lead of the turn onto it at the radius LNAV joins with (the ground
// speed with the whole wind behind). Held to the quarter mile, a 45-degree join at 250 kt rolled
// through the path and swung up to half a mile past it and back.
double FlightDirector::lnavCaptureCrossTrack(const LnavState& state) {
    // A GPS without power gives no track to judge the convergence by: the quarter mile holds.
    if (!gps || gps->unpowered) {
        return kLnavCaptureCrossTrack;
    }
    // Right of the path (positive cross-track) a track left of the path's closes on it.
    const double offPath =
        angleDifference(static_cast<float>(state.currentDesiredTrack), gps->trueTrack);
    const double convergence = state.crossTrackError > 0.0 ? -offPath : offPath;
    // Beside a drawn turn the path bends under the join: captured half a mile inside a turn of
    // the leg, the arc law flew 1.6 nm through it.
    if (convergence <= 0.0 || state.arcSteering) {
        return kLnavCaptureCrossTrack;
    }
    const CaptureTurn capture = lnavCaptureTurn(convergence, rollOutTowardPath(state, convergence));
    // A leg that ends before the turn rolls out on it is not joined there.
    const std::optional<double> legDistance = activeLegDistance();
    if (!legDistance ||
        state.legAlongTrack + capture.radius * std::sin(capture.turn) > *legDistance) {
        return kLnavCaptureCrossTrack;
    }
    return capture.lead;
}

double FlightDirector::lnavCaptureLead(double convergence) {
    if (!gps || gps->unpowered || !(convergence > 0.0)) {
        return kLnavCaptureCrossTrack;
    }
    return lnavCaptureTurn(convergence, {convergence, 0.0}).lead;
}

FlightDirector::CaptureTurn FlightDirector::lnavCaptureTurn(double convergence,
                                                            const TurnTowardPath& rollOut) {
    const float trueAirspeed = adc && std::isfinite(adc->trueAirspeed) ? adc->trueAirspeed : 0.0f;
    const float airSpeed = adc ? adc->trueAirspeed + adc->windSpeed : 0.0f;
    const float speed =
        std::max(gps ? gps->groundSpeed : 0.0f, std::isfinite(airSpeed) ? airSpeed : 0.0f);
    const float altitude = adc ? adc->indicatedAltitude : 0.0f;
    float turnLead = 0.0f;
    CaptureTurn capture;
    capture.radius = computeTurnGeometry(static_cast<float>(rollOut.convergence), speed,
                                         trueAirspeed, turnLead, altitude);
    // Past a right angle the turn would begin miles out.
    capture.turn = std::min(rollOut.convergence, 90.0) * kRadiansPerDegree;
    const double closedRollingOut =
        speed / kSecondsPerHour * rollOut.seconds *
        std::sin((convergence + rollOut.convergence) / 2.0 * kRadiansPerDegree);
    capture.lead = std::max(kLnavCaptureCrossTrack,
                            closedRollingOut + capture.radius * (1.0 - std::cos(capture.turn)));
    return capture;
}

// Still turning toward the path (from HDG onto the crew's intercept heading), the aircraft turns
// on while its wings roll level, at the autopilot's roll rate: captured at the lead of the turn
// from the convergence it had then (20 degrees, 0.29 nm out at 371 kt with 27 degrees of bank),
// it rolled level at 27 degrees and LNAV's law crossed the path by 0.6 nm and swung back.
FlightDirector::TurnTowardPath FlightDirector::rollOutTowardPath(const LnavState& state,
                                                                 double convergence) const {
    const float headingRate = ahrs ? ahrs->unit(1).headingRate : 0.0f;
    // Right of the path (positive cross-track) a turn left closes on it.
    const double towards = state.crossTrackError > 0.0 ? -headingRate : headingRate;
    if (!(towards > 0.0) || !(guidance.bankRateMax > 0.0)) {
        return {convergence, 0.0};
    }
    const double seconds = std::fabs(currentBank()) / guidance.bankRateMax;
    return {convergence + towards * seconds / 2.0, seconds};
}

// VOR and VAPP capture on the intercept angle and the needle; LOC and BC within 1.8 dots.
void FlightDirector::captureRadioCourse() {
    const RadioUnit* receiver = coupledReceiver();
    if (!receiver) {
        return;
    }
    // An approach armed before its station was received is the approach the receiver then
    // gets: armed VAPP waited for a VOR while the tuned localizer came in, and the aircraft flew
    // through the localizer in HDG.
    if (lateral.armed == FdLateralMode::Vapp && receiver->navSignal() != 0 &&
        receiver->hasLocalizer()) {
        navValid = navWasValid = gsValid = gsWasValid = true;
        const FdLateralMode armed = isBackCourse() ? FdLateralMode::Bc : FdLateralMode::Loc;
        transitionLateral(std::nullopt, armed, FdModeReason::Arming);
        if (armed == FdLateralMode::Loc) {
            transitionVertical(std::nullopt, FdVerticalMode::Gs, FdModeReason::Arming);
        }
    }
    const float cdi = std::fabs(receiver->cdiDeviation());
    const bool vorArmed =
        lateral.armed == FdLateralMode::Vor || lateral.armed == FdLateralMode::Vapp;
    const bool localizerArmed =
        lateral.armed == FdLateralMode::Loc || lateral.armed == FdLateralMode::Bc;
    if (vorArmed && receiver->navSignal() != 0 && !receiver->hasLocalizer()) {
        const AhrsUnit* heading = coupledAhrs();
        const float intercept = static_cast<float>(
            std::fabs(normalize180(receiver->course() - (heading ? heading->heading : 0.0f))));
        const float limit = std::clamp(std::min(intercept, 90.0f) * 120.0f / 90.0f, 25.0f, 120.0f);
        if ((intercept < 10.0f && cdi <= 20.0f) || cdi <= limit) {
            capturedCourse = receiver->course();
            capturedNavFrequency = receiver->navActive();
            selectLateral(lateral.armed, FdLateralMode::None, FdModeReason::Capture);
        }
    } else if (localizerArmed && receiver->hasLocalizer()) {
        transitionLateral(std::nullopt, isBackCourse() ? FdLateralMode::Bc : FdLateralMode::Loc,
                          FdModeReason::Arming);
        if (cdi / RadioUnit::kCdiFullScale * 2.5f < 1.8f) {
            capturedNavFrequency = receiver->navActive();
            selectLateral(lateral.armed, FdLateralMode::None, FdModeReason::Capture);
        }
    }
}

// The ROL law flies while the station is lost; a new course or frequency ends the mode.
void FlightDirector::monitorVor() {
    const RadioUnit* receiver = coupledReceiver();
    navWasValid = navValid;
    navValid = receiver && receiver->navSignal() != 0;
    if (navWasValid && !navValid) {
        clearRollFlags();
        navLostSince = now();
    }
    if (navValid &&
        (receiver->course() != capturedCourse || receiver->navActive() != capturedNavFrequency)) {
        cancelLateral(FdModeReason::SignalLost);
    }
}

// The approach ends when the localizer stays lost for more than 5 s or the frequency changes.
void FlightDirector::monitorLocalizer() {
    const RadioUnit* receiver = coupledReceiver();
    navWasValid = navValid;
    navValid = receiver && receiver->hasLocalizer();
    if (navWasValid && !navValid) {
        clearRollFlags();
        navLostSince = now();
    }
    if (!navValid) {
        if (now() - navLostSince > kSignalLossMs) {
            cancelApproach(FdModeReason::SignalLost);
        }
    } else if (receiver->navActive() != capturedNavFrequency) {
        cancelApproach(FdModeReason::SignalLost);
    }
}

// The approach ends 5 s after the glideslope flag or the localizer mode is lost, and at once on
// a new frequency.
void FlightDirector::monitorGlideslope() {
    const RadioUnit* receiver = coupledReceiver();
    gsWasValid = gsValid;
    gsValid = receiver && receiver->glideSlopeFlag();
    if (gsWasValid && !gsValid) {
        gsLostSince = now();
    }
    if (receiver && receiver->navActive() != capturedNavFrequency) {
        cancelApproach(FdModeReason::SignalLost);
        return;
    }
    const bool onLocalizer =
        lateral.active == FdLateralMode::Loc || lateral.active == FdLateralMode::Bc;
    if ((!gsValid || !onLocalizer) && now() - gsLostSince > kSignalLossMs) {
        cancelApproach(FdModeReason::SignalLost);
    }
}

// LNAV ends without the FMS source or a leg to fly, and 5 s after its guidance is lost.
void FlightDirector::monitorLnav() {
    if (!isFmsSourceCoupled() || !activeLegDistance()) {
        cancelLateral(FdModeReason::NavigationSource);
        return;
    }
    const LnavState* state = lnav();
    navWasValid = navValid;
    navValid = state && state->valid;
    if (navWasValid && !navValid) {
        clearRollFlags();
        navLostSince = now();
    }
    if (!navValid && now() - navLostSince > kSignalLossMs) {
        cancelLateral(FdModeReason::SignalLost);
    }
}

} // namespace tavi

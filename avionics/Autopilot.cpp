#include "avionics/Autopilot.h"

#include "airframe/Electric.h"
#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/ValueRanges.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr double kFullDeflection = 16383.0;
// The slip ball's token, a signed byte; a value past it is no reading.
constexpr double kLowestSkid = -128.0;
constexpr double kHighestSkid = 127.0;
constexpr uint32_t kNotificationGroup = 0;
constexpr double kElevatorLeadSeconds = 5.0;
constexpr double kElevatorRawRateWeight = 0.1;
constexpr float kBodyRateBankLimit = 10.0f;
constexpr float kTurnBackMinimumBank = 15.0f;
constexpr double kAutotrimMinimumRadioAltitude = 400.0;
constexpr float kAutotrimMaximumBank = 30.0f;
constexpr float kAutotrimMaximumPitchRate = 2.0f;
constexpr double kPusherMinimumRadioAltitude = 200.0;
constexpr double kPusherMaximumSpeed = 200.0;
constexpr double kPusherMinimumLoad = -0.5;
constexpr double kPusherRatePerMs = 3.3;
constexpr double kPusherMaximum = 10000.0;
// The nose is low enough to recover once, at the rate it pitches down, it would be at or below
// the horizon within the lead, with the wing's angle of attack this far below the stall's.
constexpr float kRecoveryNoseUp = 0.0f;
constexpr float kRecoveryLeadSeconds = 2.0f;
constexpr float kRecoveryAoaMargin = 3.0f;

// The gain at altitude h: low below the low breakpoint, high above the high one, linear between.
double scheduledGain(double h, double lowBreakpoint, double highBreakpoint, double lowGain,
                     double highGain) {
    if (h <= lowBreakpoint) {
        return lowGain;
    }
    if (h >= highBreakpoint) {
        return highGain;
    }
    return lowGain + (highGain - lowGain) * (h - lowBreakpoint) / (highBreakpoint - lowBreakpoint);
}

int32_t toControl(double fraction) {
    return static_cast<int32_t>(std::trunc(fraction * kFullDeflection));
}

void sendKeyEvent(uint32_t eventId, int32_t value) {
    panelServices().sendKeyEvent(eventId, static_cast<uint32_t>(value));
}

} // namespace

Autopilot::Autopilot()
    : bodyPitchRateVar("ROTATION VELOCITY BODY X", "degree per second", 0),
      bodyRollRateVar("ROTATION VELOCITY BODY Z", "degree per second", 0) {
    elevatorPredictor.init(kElevatorLeadSeconds, kElevatorRawRateWeight);
    // A step beyond the elevator's travel ends at its stop: dropped, a large demand at low speed
    // moved the elevator less than a small one.
    pitchPid.stopsAtLimits = true;
}

void Autopilot::update(Aircraft& aircraft) {
    ahrs = aircraft.ahrs();
    adc = aircraft.adc();
    electric = aircraft.electric();
    mechanisation = aircraft.mechanisation();
    aws = aircraft.aws();
    now = aircraft.simTimeMs;
    bodyPitchRate =
        readingOrLast(bodyPitchRateVar.read(), bodyPitchRate, -kFastestRotation, kFastestRotation);
    bodyRollRate =
        readingOrLast(bodyRollRateVar.read(), bodyRollRate, -kFastestRotation, kFastestRotation);
    wasOnGround = onGround;
    onGround = ahrs ? ahrs->onGround : true;
    dt = aircraft.frameDeltaMs / 1000.0;
    const RadAlt* radAlt = aircraft.radAlt();
    radioAltitude = radAlt ? radAlt->radioAltitude : 0.0;
    autopilotMasterOn = aircraft.tokens.isOn(kSimAutopilotMasterToken);
    const FlightDirector* flightDirector = aircraft.flightDirector();
    tcsActive = flightDirector && flightDirector->isTcsActive();
    flapAngle = mechanisation ? mechanisation->flapAngle : 0.0f;
    skidValue_ =
        readingOrLast(aircraft.tokens.value(kSkidToken), skidValue_, kLowestSkid, kHighestSkid);

    trackAttitude(aircraft);
    checkQuickDisconnect(aircraft);
    altitude = adc ? adc->indicatedAltitude : 0.0f;
    updateGainSchedule();
    updateStickPusher();
    updateAxisMasking(aircraft);
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
}

void Autopilot::trackAttitude(const Aircraft& aircraft) {
    if (aircraft.frameDeltaMs == 0 || aircraft.slewActive || !ahrs) {
        return;
    }
    previousPitch = hasAttitude ? pitch : ahrs->unit(1).pitch;
    previousBank = hasAttitude ? bank : ahrs->unit(1).bank;
    pitch = ahrs->unit(1).pitch;
    bank = ahrs->unit(1).bank;
    hasAttitude = true;
    if (wasOnGround && !onGround) {
        syncPitch();
    }
}

// The simulator's autopilot-off event is the quick disconnect of a pilot with no joystick
// button for it. The flight director sends the same event to keep the simulator's own
// autopilot off, and only while that autopilot's master is on; that is no pilot's press.
void Autopilot::handleSimEvent(uint32_t eventId, uint32_t) {
    if (eventId == kSimAutopilotMasterOffEvent && !autopilotMasterOn) {
        disconnectPressed = true;
    }
}

// Any press also stops the stick pusher, so that the pilot can always override it.
void Autopilot::checkQuickDisconnect(const Aircraft& aircraft) {
    const bool pressed = quickDisconnect.isHeld(aircraft) || disconnectPressed;
    disconnectPressed = false;
    if (!pressed) {
        return;
    }
    pusherInhibited = true;
    if (yawDamper_) {
        toggleYawDamper();
    }
}

void Autopilot::updateGainSchedule() {
    const double cas = std::clamp(indicatedAirspeed(), apgain::kPitchGainLowestSpeed,
                                  apgain::kPitchGainReferenceSpeed);
    const double speedFactor =
        (apgain::kPitchGainReferenceSpeed / cas) * (apgain::kPitchGainReferenceSpeed / cas);
    pitchPid.gain = scheduledGain(altitude, pitchGainLoAltBreakpoint, pitchGainHiAltBreakpoint,
                                  pitchLoAltGain, pitchHiAltGain) *
                    speedFactor;
    const double pitchRadians =
        toRadians(std::clamp(static_cast<double>(pitchCommand_), -60.0, 60.0));
    bankPid.gain = scheduledGain(altitude, bankGainLoAltBreakpoint, bankGainHiAltBreakpoint,
                                 bankLoAltGain, bankHiAltGain) /
                   std::cos(pitchRadians);
}

bool Autopilot::pushConditionHolds() const {
    return started && !shaker1Cutout_ && !shaker2Cutout_ && isAirborne() && adc &&
           adc->belowMinimumSpeed && radioAltitude >= kPusherMinimumRadioAltitude &&
           adc->indicatedAirspeed <= kPusherMaximumSpeed && adc->gLoad() >= kPusherMinimumLoad &&
           isBusPowered(Electric::kEssentialBus1);
}

// The airspeed alone kept a push on from 62 degrees nose-up through the horizon to 55 degrees
// nose-down, for the speed comes back only in the dive: the push ends once the nose is down and
// the wing flies again; it lets go ahead of the horizon, for the nose pitches on down for a
// while after the elevator is handed back. An attitude or angle of attack the sensors cannot give
// keeps the push.
bool Autopilot::noseLowEnoughToRecover() const {
    if (!adc || !hasAttitude) {
        return false;
    }
    const float noseUpAhead = -pitch - bodyPitchRate * kRecoveryLeadSeconds;
    return noseUpAhead <= kRecoveryNoseUp &&
           adc->angleOfAttack() <= adc->stallAngleOfAttack() - kRecoveryAoaMargin;
}

void Autopilot::updateStickPusher() {
    const bool condition = pushConditionHolds();
    if (!condition || noseLowEnoughToRecover()) {
        if (pusherActive_ && !pusherInhibited) {
            // The push hands the elevator back where the pilot had it, but no further nose-up
            // than neutral: left full nose-down it dived to the ground, and a nose-up elevator
            // handed back would pitch straight into the stall the push ended.
            sendKeyEvent(kElevatorSetEvent, -std::min(elevatorBeforePush, 0));
        }
        pusherActive_ = false;
        // The quick disconnect holds until the push condition itself has once been false.
        pusherInhibited = pusherInhibited && condition;
        return;
    }
    if (engaged_) {
        toggleEngage();
    }
    if (!pusherActive_) {
        pusherActive_ = true;
        pusherSince = now;
        elevatorBeforePush = static_cast<int32_t>(elevatorPosition());
    }
    if (!pusherInhibited) {
        const double push = std::min(
            std::trunc(static_cast<double>(now - pusherSince) * kPusherRatePerMs), kPusherMaximum);
        sendKeyEvent(kElevatorSetEvent, static_cast<int32_t>(push));
    }
}

void Autopilot::updateAxisMasking(const Aircraft& aircraft) {
    if (!disableAxes) {
        return;
    }
    const int32_t priority =
        engaged_ && isAirborne() && !tcsActive ? kMaskingPriority : kPassingPriority;
    if (priority == groupPriority) {
        return;
    }
    simConnectServices().setNotificationGroupPriority(aircraft.simConnect, kNotificationGroup,
                                                      static_cast<uint32_t>(priority));
    groupPriority = priority;
}

void Autopilot::loadSettings(Aircraft& aircraft) {
    ahrs = aircraft.ahrs();
    mechanisation = aircraft.mechanisation();
    aws = aircraft.aws();
    disableAxes = aircraft.readIniBool("FSUIPC", "disableAxes", true);
    invertElevator = aircraft.readIniBool("FSUIPC", "invertElevator", false);
    pitchLimitUp = static_cast<float>(-readGainSetting(&aircraft, fdgain::kMaxPitch));
    pitchLimitDown = static_cast<float>(-readGainSetting(&aircraft, fdgain::kMinPitch));
    maxBank_ = static_cast<float>(std::fabs(readGainSetting(&aircraft, fdgain::kMaxBank)));
    halfBank_ = static_cast<float>(std::fabs(readGainSetting(&aircraft, fdgain::kHalfBank)));

    configurePi(pitchRatePi, &aircraft, apgain::kPitchRatePi);
    configurePi(bankRatePi, &aircraft, apgain::kBankRatePi);
    pitchGainLoAltBreakpoint = readGainSetting(&aircraft, apgain::kPitchGainLoBreakpoint);
    pitchGainHiAltBreakpoint = readGainSetting(&aircraft, apgain::kPitchGainHiBreakpoint);
    pitchLoAltGain = readGainSetting(&aircraft, apgain::kPitchLoAltKp);
    pitchHiAltGain = readGainSetting(&aircraft, apgain::kPitchHiAltKp);
    bankGainLoAltBreakpoint = readGainSetting(&aircraft, apgain::kBankGainLoBreakpoint);
    bankGainHiAltBreakpoint = readGainSetting(&aircraft, apgain::kBankGainHiBreakpoint);
    bankLoAltGain = readGainSetting(&aircraft, apgain::kBankLoAltKp);
    bankHiAltGain = readGainSetting(&aircraft, apgain::kBankHiAltKp);
    pitchPid.init(pitchLoAltGain, fdgain::kDerivativeFilter, fdgain::kProportionalSetPointWeight,
                  fdgain::kDerivativeSetPointWeight, readGainSetting(&aircraft, apgain::kPitchTi),
                  readGainSetting(&aircraft, apgain::kPitchTd), -1.0, 1.0);
    bankPid.init(bankLoAltGain, fdgain::kDerivativeFilter, fdgain::kProportionalSetPointWeight,
                 fdgain::kDerivativeSetPointWeight, readGainSetting(&aircraft, apgain::kBankTi),
                 readGainSetting(&aircraft, apgain::kBankTd), -1.0, 1.0);
    turnBackForceScalar = readGainSetting(&aircraft, apgain::kTurnBackForceScalar);
    bfThreshold = readGainSetting(&aircraft, apgain::kTurnBackThreshold);
    autotrim = aircraft.readIniBool("Autopilot", "autotrim", true);
    trimLoRate = readGainSetting(&aircraft, apgain::kTrimLoRate);
    trimHiRate = readGainSetting(&aircraft, apgain::kTrimHiRate);
    trimElevatorThreshold =
        static_cast<float>(std::fabs(readGainSetting(&aircraft, apgain::kTrimElevatorThreshold)));
    // No button by default: "0:0" would be the TCS button's default too, and one press would
    // both take over and drop the autopilot.
    quickDisconnect =
        JoystickButton::parse(aircraft.readIniString("Joystick", "qdJoyButton", "0:-1"));
}

void Autopilot::addElectricLoad(Aircraft&, BusLoads& loads) {
    loads[Electric::kDcBus2] += 5.0f;
    loads[Electric::kEssentialBus1] += 5.0f;
    if (engaged_ && !powerLoss_.holding()) {
        loads[Electric::kDcBus1] += 7.5f;
    }
}

void Autopilot::updatePower(Aircraft& aircraft) {
    electric = aircraft.electric();
    powerLoss_.update(!(isBusPowered(Electric::kDcBus1) && electric && electric->avionicsMaster1()),
                      aircraft.simTimeMs);
    // Without power the servos hold nothing: left engaged, the pilot's axes stayed withheld.
    if (powerLoss_.holding() && engaged_) {
        toggleEngage();
    }
    if (!isBusPowered(Electric::kEssentialBus1)) {
        shaker1Cutout_ = false;
    }
    if (!isBusPowered(Electric::kDcBus2)) {
        shaker2Cutout_ = false;
    }
}

bool Autopilot::isBusPowered(int bus) const {
    return electric && electric->isPowered(bus);
}

void Autopilot::toggleEngage() {
    engaged_ = !engaged_;
    if (engaged_) {
        syncPitch();
        syncBank();
        yawDamper_ = true;
        return;
    }
    disengagedAt_ = now;
    if (aws) {
        aws->enqueue(sounds::kAutopilotDisconnect);
    }
}

void Autopilot::toggleYawDamper() {
    yawDamper_ = !yawDamper_;
    if (yawDamper_) {
        return;
    }
    yawDamperOffAt_ = now;
    if (engaged_) {
        toggleEngage();
    }
}

void Autopilot::setPitchCommand(float pitchValue) {
    pitchCommand_ = std::clamp(pitchValue, std::min(pitchLimitUp, pitchLimitDown),
                               std::max(pitchLimitUp, pitchLimitDown));
}

void Autopilot::setBankCommand(float bankValue) {
    bankCommand_ = std::clamp(bankValue, -maxBank_, maxBank_);
}

void Autopilot::syncPitch() {
    setPitchCommand(ahrs ? ahrs->unit(1).pitch : 0.0f);
    pitchPid.reset(elevatorPosition() / kFullDeflection);
}

void Autopilot::syncBank() {
    setBankCommand(ahrs ? ahrs->unit(1).bank : 0.0f);
    bankPid.reset(aileronPosition() / kFullDeflection);
}

double Autopilot::elevatorPosition() const {
    return mechanisation ? mechanisation->elevatorPosition() : 0.0;
}

double Autopilot::aileronPosition() const {
    return mechanisation ? mechanisation->aileronPosition() : 0.0;
}

double Autopilot::indicatedAirspeed() const {
    return adc ? adc->indicatedAirspeed : 0.0;
}

void Autopilot::updatePitchServo(bool enabled, bool) {
    if (powerLoss_.holding()) {
        return;
    }
    // Only the output follows the elevator: clearing the rate error's history every frame made
    // the proportional step an integral of the error, and the elevator swung stop to stop.
    pitchPid.output = pitchPid.previousOutput = elevatorPosition() / kFullDeflection;
    const float aoaMargin = adc ? adc->aoaMargin : 0.0f;
    // The margin is kept, not added to: at the stall the limit still allowed 2 degrees more
    // nose-up.
    const float command =
        std::max({pitchCommand_, pitchLimitUp, stallLimitedPitch(pitch, aoaMargin)});
    const double pitchRate =
        std::fabs(bank) <= kBodyRateBankLimit ? bodyPitchRate : bankedPitchRate();
    pitchRatePi.update(dt, pitch, command, 0.0, 1.0, 1.0);
    if (!enabled || !engaged_) {
        pitchPid.reset(elevatorPosition() / kFullDeflection);
        return;
    }
    pitchPid.update(dt, pitchRate, pitchRatePi.output, 1.0, 1.0);
    const int32_t elevator = toControl(pitchPid.output);
    if (elevator != static_cast<int32_t>(elevatorPosition())) {
        sendKeyEvent(kElevatorSetEvent, -elevator);
    }
}

// The pitch attitude's rate in a turn from the body pitch rate and the heading rate, with no
// lag: differencing the smoothed AHRS pitch lagged so far that the servo hunted in every turn.
double Autopilot::bankedPitchRate() const {
    const double bankAngle = toRadians(static_cast<double>(bank));
    const double pitchAngle = toRadians(static_cast<double>(pitch));
    const double turnRate = ahrs ? ahrs->unit(1).headingRate : 0.0;
    return bodyPitchRate / std::cos(bankAngle) -
           turnRate * std::cos(pitchAngle) * std::tan(bankAngle);
}

void Autopilot::updateBankServo(bool enabled) {
    if (powerLoss_.holding()) {
        return;
    }
    const double rollRate = dt > 0.0 ? (bank - previousBank) / dt : 0.0;
    bankRatePi.update(dt, bank, bankCommand_, 0.0, 1.0, 1.0);
    if (!enabled || !engaged_) {
        bankPid.reset(aileronPosition() / kFullDeflection);
        return;
    }
    // A level command counts as the same side, whichever wing is down.
    const bool turningBack = bank * bankCommand_ >= 0.0f &&
                             std::fabs(bank) > kTurnBackMinimumBank &&
                             std::fabs(bankCommand_) < bfThreshold * std::fabs(bank);
    const double gain = bankPid.gain;
    if (turningBack) {
        bankPid.gain = gain * turnBackForceScalar;
    }
    bankPid.update(dt, rollRate, bankRatePi.output, 1.0, 1.0);
    bankPid.gain = gain;
    const int32_t aileron = toControl(bankPid.output);
    if (aileron != static_cast<int32_t>(aileronPosition())) {
        sendKeyEvent(kAileronSetEvent, -aileron);
    }
}

void Autopilot::updateAutotrim(bool enabled) {
    if (autopilotMasterOn || !autotrim || !isAirborne() || !engaged_ || !enabled ||
        radioAltitude < kAutotrimMinimumRadioAltitude || std::fabs(bank) > kAutotrimMaximumBank ||
        std::fabs(bodyPitchRate) > kAutotrimMaximumPitchRate || !mechanisation) {
        return;
    }
    const double predicted = elevatorPredictor.update(dt, elevatorPosition() / kFullDeflection);
    double trim = mechanisation->elevatorTrimPosition() / kFullDeflection;
    const double rate = (flapAngle == 0.0f ? trimLoRate : trimHiRate) * dt;
    if (predicted > trimElevatorThreshold) {
        trim += rate;
    } else if (predicted < -trimElevatorThreshold) {
        trim -= rate;
    } else {
        return;
    }
    const int32_t value = toControl(std::clamp(trim, -1.0, 1.0));
    if (value != mechanisation->elevatorTrimPosition()) {
        sendKeyEvent(kElevatorTrimSetEvent, value);
    }
}

void Autopilot::toggleShakerCutoutGuard(int shaker) {
    bool& open = shakerCutoutGuardOpen[static_cast<std::size_t>(shaker - 1)];
    open = !open;
}

bool Autopilot::isShakerCutoutGuardOpen(int shaker) const {
    return shakerCutoutGuardOpen[static_cast<std::size_t>(shaker - 1)];
}

bool Autopilot::isStickShaker1CutoutLit() const {
    return shaker1Cutout_ && electric && electric->annunciatorPower();
}

bool Autopilot::isStickShaker2CutoutLit() const {
    return shaker2Cutout_ && electric && electric->annunciatorPower();
}

void Autopilot::toggleStickShaker1Cutout() {
    if (isBusPowered(Electric::kEssentialBus1)) {
        shaker1Cutout_ = !shaker1Cutout_;
    }
}

void Autopilot::toggleStickShaker2Cutout() {
    if (isBusPowered(Electric::kDcBus2)) {
        shaker2Cutout_ = !shaker2Cutout_;
    }
}

} // namespace tavi

// The flight director's guidance laws: the vertical-speed and speed-on-elevator loops under the
// vertical modes, the heading law under the lateral modes, LNAV steering, speed protection, the
// command bars and the turn geometry for the LNAV path.
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/AirData.h"
#include "avionics/Autopilot.h"
#include "avionics/FlightDirector.h"
#include "avionics/FlightDirectorGains.h"
#include "avionics/FlightDirectorLaws.h"
#include "avionics/Gps.h"
#include "avionics/RadioUnit.h"
#include "avionics/Tcas.h"
#include "core/Aircraft.h"
#include "core/Units.h"
#include "fms/Fms.h"
#include "fms/LnavState.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace tavi {

namespace {

constexpr double kUnlimited = std::numeric_limits<double>::max();
constexpr uint32_t kRollLevelDelayMs = 999;
constexpr uint32_t kGoAroundPitchHoldMs = 20000;
constexpr float kRollLevelBank = 6.0f;
constexpr float kTakeoffPitch = -14.0f;
constexpr float kGoAroundPitch = -12.0f;
constexpr float kMinimumSpeedFactor = 1.13f;
constexpr float kProtectionMargin = 2.0f;
// The air data's speed trend looks this far ahead; the speed protections this far.
constexpr float kTrendSeconds = 10.0f;
constexpr float kProtectionLeadSeconds = 15.0f;
// The overspeed protection holds the speed below the VMO this far ahead: 5 s let an idle descent
// through 10,000 ft pass VMO as it began to fall.
constexpr float kProtectedLeadSeconds = 10.0f;
// kt per 10 s: a slower closing on VMO is caught at VMO itself.
constexpr float kProtectionLeadTrend = 5.0f;

// The airspeed the trend gives within the protections' lead.
float speedAhead(float cas, float trend) {
    return cas + trend * kProtectionLeadSeconds / kTrendSeconds;
}

// The speed's trend still takes it past the speed an episode holds. Let go as the trend fell
// under the one that begins an episode, a VS -3,700 descent towards VMO at 11,000 ft began three
// episodes in a second; and PIT at idle, handed its pitch at 158 kt still slowing, sank 400 ft
// a knot above where the low-speed protection begins and met it again below 1,000 ft.
bool trendPassesHeldSpeed(bool overspeed, float ahead, float held) {
    return overspeed ? ahead > held : ahead < held;
}

constexpr float kMaxVerticalSpeed = 6000.0f;
constexpr float kMaxOverspeedClimb = 10000.0f;
// A step of more than this in one frame is no acceleration: a flight loaded, a slew.
constexpr float kLargestSpeedStep = 10.0f;
// Outside a descent mode the protection levels off this high above the ground.
constexpr float kProtectionFloorHeight = 1200.0f;
constexpr float kProtectionFloorRange = 2500.0f;
constexpr float kProtectionReleaseHeight = 1000.0f;
constexpr float kProtectionReleaseSink = -100.0f;
// fpm: a steady descent in PIT.
constexpr float kPitchHoldReleaseSink = -300.0f;
// s: a climb mode's sink held this long, lessening slower than kSinkArrestRate, is no descent
// being arrested.
constexpr double kClimbSinkReleaseTime = 5.0;
// fpm/s: a sink lessening at least this fast is being arrested.
constexpr double kSinkArrestRate = 50.0;
constexpr double kFeetPerMinutePerKnot = 101.27;
// kt under the speed where the low-speed protection begins: held level at its floor, the
// aircraft is slower than the protection can bring back.
constexpr float kProtectionFloorSpeedLoss = 2.0f;
// ft above the floor within which the protection holds level.
constexpr float kFloorBand = 200.0f;
// A low-speed episode holds the selected mode level from this many kt under the protection's
// speed.
constexpr float kClimbForSpeedBand = 2.0f;
constexpr double kKnotsToMetresPerSecond = 0.5144;
constexpr float kGlideslopeMaxVerticalSpeed = -200.0f;
// Heading hold builds up the bank a steady turning force needs within this many degrees of the
// heading.
constexpr float kHeadingHoldBand = 5.0f;
// Degrees per second: a turn slower than this has settled.
constexpr float kHeadingHoldTurnRate = 0.5f;
constexpr float kPitchBarBand = 20.0f;
constexpr float kTogaPitchBarLimit = -20.0f;
constexpr float kMetresPerNm = 1853.0f;
// Altitude hold's level-flight pitch: up to this bank (degrees) and this fraction of the stall's
// lift, with the angle from zero lift to the stall smoothed over this many seconds.
constexpr double kLevelPitchMostBank = 45.0;
constexpr double kLevelPitchMostStallLoad = 0.9;
constexpr double kLevelPitchRangeSeconds = 10.0;
// kt: a larger change of the stall speed in a frame is a change of flaps or gear.
constexpr double kLevelPitchStallStep = 0.5;
constexpr float kGravity = 9.81f;
// The bank (degrees) of a turn a leg requires.
constexpr double kRequiredTurnBank = 27.0;

double step(PiController& pi, double dt, double a, double b) {
    pi.update(dt, a, b, 0.0, 1.0, 1.0);
    return pi.output;
}

// The controller's error is measurement - set-point, the sense its negative gains are given in.
double step(PidController& pid, double dt, double setPoint, double measurement) {
    pid.update(dt, setPoint, measurement, 1.0, 1.0);
    return pid.output;
}

float moveToward(float value, float target, double maxStep) {
    const auto limit = static_cast<float>(std::max(maxStep, 0.0));
    return value + std::clamp(target - value, -limit, limit);
}

} // namespace

double readGainSetting(const Aircraft* aircraft, GainSetting setting) {
    return aircraft ? aircraft->readIniDouble("Autopilot", setting.key, setting.fallback)
                    : setting.fallback;
}

void configurePi(PiController& pi, const Aircraft* aircraft, const PiGainSettings& gains) {
    pi.init(readGainSetting(aircraft, gains.kp), readGainSetting(aircraft, gains.ki),
            readGainSetting(aircraft, gains.limits.minOutput),
            readGainSetting(aircraft, gains.limits.maxOutput));
}

// Settings and controllers.

FlightDirector::FlightDirector() {
    loadGuidanceSettings(nullptr);
}

void FlightDirector::loadGuidanceSettings(Aircraft* aircraft) {
    pitchLimitUp = static_cast<float>(-readGainSetting(aircraft, fdgain::kMaxPitch));
    pitchLimitDown = static_cast<float>(-readGainSetting(aircraft, fdgain::kMinPitch));
    const double bank = maxBank;

    FdGuidanceSettings& g = guidance;
    g.vsGainLoBreakpoint = readGainSetting(aircraft, fdgain::kVsGainLoBreakpoint);
    g.vsGainHiBreakpoint = readGainSetting(aircraft, fdgain::kVsGainHiBreakpoint);
    g.vsLoAltKp = readGainSetting(aircraft, fdgain::kVsLoAltKp);
    g.vsHiAltKp = readGainSetting(aircraft, fdgain::kVsHiAltKp);
    g.headingLoSpeed = readGainSetting(aircraft, fdgain::kHeadingLoSpeed);
    g.headingHiSpeed = readGainSetting(aircraft, fdgain::kHeadingHiSpeed);
    g.headingLoKp = readGainSetting(aircraft, fdgain::kHeadingLoKp);
    g.headingHiKp = readGainSetting(aircraft, fdgain::kHeadingHiKp);
    g.captureCasDiff = std::fabs(readGainSetting(aircraft, fdgain::kCaptureCasDiff));
    g.looseCasDiff = std::fabs(readGainSetting(aircraft, fdgain::kLooseCasDiff));
    g.climbAccelerateFpm = readGainSetting(aircraft, fdgain::kClimbAccelerateFpm);
    g.descentDecelerateFpm = readGainSetting(aircraft, fdgain::kDescentDecelerateFpm);
    g.lnavMaxBank = readGainSetting(aircraft, fdgain::kLnavMaxBank);
    g.lnavMaxBankIas = readGainSetting(aircraft, fdgain::kLnavMaxBankIas);
    g.pitchRateMax = readGainSetting(aircraft, apgain::kPitchRatePi.limits.maxOutput);
    g.bankRateMax = readGainSetting(aircraft, apgain::kBankRatePi.limits.maxOutput);
    vsScheduledGain = g.vsLoAltKp;

    vsPredictor.init(readGainSetting(aircraft, fdgain::kVsPredictionTime),
                     readGainSetting(aircraft, fdgain::kVsPredictionFilter));
    casPredictor.init(readGainSetting(aircraft, fdgain::kCasPredictionTime),
                      readGainSetting(aircraft, fdgain::kCasPredictionFilter));
    vsPid.init(vsScheduledGain, fdgain::kDerivativeFilter, fdgain::kProportionalSetPointWeight,
               fdgain::kDerivativeSetPointWeight, readGainSetting(aircraft, fdgain::kVsTi),
               readGainSetting(aircraft, fdgain::kVsTd), pitchLimitUp, pitchLimitDown);
    levelChangePid.init(
        readGainSetting(aircraft, fdgain::kLevelChangeKp), fdgain::kDerivativeFilter,
        fdgain::kProportionalSetPointWeight, fdgain::kDerivativeSetPointWeight,
        readGainSetting(aircraft, fdgain::kLevelChangeTi),
        readGainSetting(aircraft, fdgain::kLevelChangeTd), pitchLimitUp, pitchLimitDown);
    turnRatePid.init(readGainSetting(aircraft, fdgain::kTurnRateKp), fdgain::kDerivativeFilter,
                     fdgain::kProportionalSetPointWeight, fdgain::kDerivativeSetPointWeight,
                     readGainSetting(aircraft, fdgain::kTurnRateTi),
                     readGainSetting(aircraft, fdgain::kTurnRateTd),
                     readGainSetting(aircraft, fdgain::kTurnRateLimits.minOutput),
                     readGainSetting(aircraft, fdgain::kTurnRateLimits.maxOutput));
    configurePi(levelChangeAccPi, aircraft, fdgain::kLevelChangeAccPi);
    configurePi(vsRatePi, aircraft, fdgain::kVsRatePi);
    configurePi(altCapturePi, aircraft, fdgain::kAltCapturePi);
    configurePi(altHoldPi, aircraft, fdgain::kAltHoldPi);
    configurePi(gsPi, aircraft, fdgain::kGlideslopePi);
    configurePi(vorPi, aircraft, fdgain::kVorPi);
    configurePi(vappPi, aircraft, fdgain::kVappPi);
    configurePi(locPi, aircraft, fdgain::kLocPi);
    configurePi(lnavPi, aircraft, fdgain::kLnavPi);
    headingPi.init(readGainSetting(aircraft, fdgain::kHeadingKp),
                   readGainSetting(aircraft, fdgain::kHeadingKi), -bank, bank);
    turnTargetPi.init(readGainSetting(aircraft, fdgain::kTurnTargetKp),
                      readGainSetting(aircraft, fdgain::kTurnTargetKi), -kUnlimited, kUnlimited);
}

double FlightDirector::scheduleHeadingGain(double speed) const {
    const FdGuidanceSettings& g = guidance;
    if (g.headingHiSpeed <= g.headingLoSpeed) {
        return g.headingLoKp;
    }
    const double s = std::clamp(speed, g.headingLoSpeed, g.headingHiSpeed);
    return g.headingLoKp + (g.headingHiKp - g.headingLoKp) * (s - g.headingLoSpeed) /
                               (g.headingHiSpeed - g.headingLoSpeed);
}

void FlightDirector::updateVsGainSchedule(double pressureAltitude) {
    vsScheduledGain = schedule(pressureAltitude, guidance.vsGainLoBreakpoint,
                               guidance.vsGainHiBreakpoint, guidance.vsLoAltKp, guidance.vsHiAltKp);
}

float FlightDirector::limitedPitch() const {
    return std::clamp(currentPitch(), pitchLimitUp, pitchLimitDown);
}

// The attitude lags the command the autopilot flies by up to a degree as the nose moves: a loop
// restarted on the attitude stepped the command back by that lag, 0.3-1.1 deg in a frame, at
// every change of mode or of the loop flying it. Hand-flown in PIT, or under touch-control
// steering, no law flies the command and the attitude is where the guidance starts.
float FlightDirector::handOverPitch() const {
    const bool commandFlown =
        !tcsActive && (isAutopilotEngaged() ||
                       !isOneOf(vertical.active, {FdVerticalMode::None, FdVerticalMode::Pit}));
    return std::clamp(commandFlown ? autopilotPitchCommand() : currentPitch(), pitchLimitUp,
                      pitchLimitDown);
}

// Both pitch loops step on from the pitch commanded, whichever law or hand-over set it last:
// the level change switching between its entry vertical speed and its speed moved the nose
// 1.1 deg in a frame, and the autopilot engaged on the attitude stepped back to the loop's old
// output.
void FlightDirector::stepLoopsFromCommand() {
    const float from = handOverPitch();
    for (PidController* loop : {&vsPid, &levelChangePid}) {
        // The loop that flew the command steps on from its own output, not the command's float.
        if (static_cast<float>(loop->output) != from) {
            loop->output = loop->previousOutput = from;
        }
    }
}

void FlightDirector::resetPitchLoop(float from) {
    vsPid.reset(from);
}

void FlightDirector::syncPitchLoop(float from) {
    vsPid.output = vsPid.previousOutput = from;
}

void FlightDirector::resetAltitudeHoldLoops(float from) {
    altHoldPi.integral = vsRatePi.integral = 0.0;
    resetPitchLoop(from);
    levelPitch.reset();
}

void FlightDirector::resetLevelChangeLoop(float from) {
    levelChangePid.reset(from);
    levelChangeAccPi.integral = 0.0;
    casPredictor.lastInput = calibratedAirspeed();
    speedCaptured = false;
}

// While TCS is held the commands follow the aircraft, not the laws.
void FlightDirector::commandPitch(double pitch) {
    if (autopilot && !tcsActive) {
        autopilot->setPitchCommand(static_cast<float>(pitch));
    }
}

void FlightDirector::commandBank(double bank) {
    if (autopilot && !tcsActive) {
        autopilot->setBankCommand(static_cast<float>(bank));
    }
}

float FlightDirector::autopilotPitchCommand() const {
    return autopilot ? autopilot->pitchCommand() : currentPitch();
}

float FlightDirector::autopilotBankCommand() const {
    return autopilot ? autopilot->bankCommand() : currentBank();
}

void FlightDirector::updateTurnRate() {
    const float headingRate = ahrs ? ahrs->unit(1).headingRate : 0.0f;
    filteredTurnRate = static_cast<float>(turnRateFilter.update(dt, headingRate));
}

// Vertical laws.

// The pitch that makes the predicted vertical-speed change follow the change the rate loop asks.
void FlightDirector::flyVerticalSpeed(float target) {
    commandPitch(verticalSpeedPitch(target));
}

double FlightDirector::verticalSpeedPitch(float target) {
    const float v = verticalSpeed();
    const double predicted = vsPredictor.update(dt, v);
    double factor = 1.0;
    if (vertical.active == FdVerticalMode::Alt) {
        factor = std::fabs(currentBank()) < 5.0f && std::fabs(v) < 150.0f
                     ? fdgain::kVsGainAltHoldSteady
                     : fdgain::kVsGainAltHold;
    } else if (target <= -1000.0f && v <= -1200.0f && vertical.active == FdVerticalMode::Asel) {
        factor = fdgain::kVsGainSteepCapture;
    } else if (target <= -1000.0f && v <= -500.0f && vertical.active != FdVerticalMode::Asel) {
        factor = fdgain::kVsGainSteepDescent;
    }
    vsPid.gain = vsScheduledGain * factor;
    const double change = step(vsRatePi, dt, predicted, target);
    return step(vsPid, dt, predicted - v, change);
}

void FlightDirector::flyAltitudeHold() {
    followLevelFlightPitch();
    flyVerticalSpeed(static_cast<float>(step(altHoldPi, dt, altitude, altitudeHoldTarget_)));
}

// The pitch loop moves by what level flight needs as the bank and the speed change, ahead of the
// altitude error: left to the loop, the pitch lagged 90-130 fpm behind an aircraft slowing at
// idle in a 27-degree turn and altitude hold sank 99-111 ft.
void FlightDirector::followLevelFlightPitch() {
    const std::optional<LevelPitch> now = levelFlightNow();
    if (now && isSameStall(*now)) {
        movePitchLoopBy(now->pitchAt(now->bank) - levelPitch->pitchAt(levelPitch->bank));
    }
    levelPitch = now;
}

// The capture's path through the level-off already asks for the speed's share of the pitch, so
// the loop moves ahead by the bank's share alone, at the present speed: left to the loop, the
// nose lagged a capture rolled into 25 degrees of bank at FL230 and the climb sagged to half the
// predictions' level-off; moved by the speed's share as well, level-offs wings level ran 2-5 s
// longer.
void FlightDirector::followBankPitch() {
    const std::optional<LevelPitch> now = levelFlightNow();
    if (now && isSameStall(*now)) {
        movePitchLoopBy(now->pitchAt(now->bank) - now->pitchAt(levelPitch->bank));
    }
    levelPitch = now;
}

// Level flight at a bank needs the lift of 1 / cos(bank) g, and the angle of attack from zero
// lift grows with it and with the square of the stall speed over the airspeed; the nose, banked,
// shows that angle times cos(bank).
double FlightDirector::LevelPitch::pitchAt(double bankDegrees) const {
    return (stallAngle - liftRange) * std::cos(bankDegrees * kRadiansPerDegree) +
           liftRange * stallSpeedRatio;
}

// The angle from zero lift to the stall comes from the margin to the stall measured now and is
// smoothed, so that the pitch's own swings do not feed back. None at or under the stall's speed.
std::optional<FlightDirector::LevelPitch> FlightDirector::levelFlightNow() const {
    const float cas = calibratedAirspeed();
    if (!adc || adc->minimumSpeed <= 0.0f || cas <= adc->minimumSpeed) {
        return std::nullopt;
    }
    const double bank = std::min(std::fabs(double{currentBank()}), kLevelPitchMostBank);
    const double stallSpeedRatio = std::pow(double{adc->minimumSpeed} / cas, 2.0);
    const double loadOfStall =
        std::min(stallSpeedRatio / std::cos(bank * kRadiansPerDegree), kLevelPitchMostStallLoad);
    LevelPitch now{adc->aoaMargin / (1.0 - loadOfStall), bank, stallSpeedRatio,
                   adc->stallAngleOfAttack(), adc->minimumSpeed};
    if (isSameStall(now)) {
        now.liftRange = levelPitch->liftRange + (now.liftRange - levelPitch->liftRange) *
                                                    std::min(dt / kLevelPitchRangeSeconds, 1.0);
    }
    return now;
}

// The flaps and the gear move the stall: the model starts again from the new one.
bool FlightDirector::isSameStall(const LevelPitch& now) const {
    return levelPitch && levelPitch->stallAngle == now.stallAngle &&
           std::fabs(levelPitch->stallSpeed - now.stallSpeed) < kLevelPitchStallStep;
}

// The model's pitch is nose-up positive; the loops' is nose-up negative.
void FlightDirector::movePitchLoopBy(double levelPitchChange) {
    vsPid.previousOutput = std::clamp(vsPid.previousOutput - levelPitchChange, vsPid.outputMinimum,
                                      vsPid.outputMaximum);
    vsPid.output = vsPid.previousOutput;
}

void FlightDirector::flyAltitudeCapture() {
    followBankPitch();
    flyVerticalSpeed(static_cast<float>(step(altCapturePi, dt, altitude, altitudePreselect_)));
}

// Speed on elevator. Until the speed is captured the climb or descent is first established at a
// vertical speed; a captured speed is let go when the speed or the climb drifts too far.
void FlightDirector::flyLevelChange(float target) {
    const FdGuidanceSettings& g = guidance;
    const float cas = calibratedAirspeed();
    const auto predicted = static_cast<float>(casPredictor.update(dt, cas));
    const float v = verticalSpeed();
    const bool climb = altitude < altitudePreselect_;
    const bool descent = altitude > altitudePreselect_;
    const float accelerate = levelChangeClimbRate();
    const auto decelerate = static_cast<float>(g.descentDecelerateFpm);

    if (!speedCaptured) {
        if (climb && v < 0.125f * accelerate) {
            flyVerticalSpeed(accelerate / 3.0f);
            return;
        }
        if (descent && v > 0.125f * decelerate) {
            flyVerticalSpeed(decelerate / 3.0f);
            return;
        }
        const bool withinLooseBand = std::fabs(cas - target) <= g.looseCasDiff;
        const bool capture =
            withinLooseBand && (std::fabs(predicted - target) <= g.captureCasDiff ||
                                (target > predicted && climb && v <= accelerate) ||
                                (target < predicted && descent && v >= decelerate));
        if (capture) {
            resetLevelChangeLoop(handOverPitch());
            speedCaptured = true;
        } else if (target > predicted && climb) {
            flyVerticalSpeed(accelerate);
            return;
        } else if (target < predicted && descent) {
            flyVerticalSpeed(decelerate);
            return;
        }
    }
    if (speedCaptured) {
        // Let go only outside what the capture takes: a speed captured and let go in one frame
        // restarted the controller every frame.
        const bool release = std::fabs(cas - target) > g.looseCasDiff ||
                             (climb && v < 0.125f * accelerate) ||
                             (descent && v > 0.125f * decelerate);
        if (release) {
            speedCaptured = false;
            vsPredictor.lastInput = v;
            resetPitchLoop(handOverPitch());
        }
    }
    commandPitch(speedLawPitch(target, cas, predicted));
}

// The vertical speed the level change climbs at while short of its speed.
float FlightDirector::levelChangeClimbRate() const {
    const double altitudeFactor = altitude > 30000.0f ? 0.4 : altitude > 15000.0f ? 0.7 : 1.0;
    return static_cast<float>(guidance.climbAccelerateFpm * altitudeFactor);
}

// The pitch that makes the predicted speed change follow the acceleration the speed asks.
double FlightDirector::speedLawPitch(float target, float cas, float predicted) {
    const float v = verticalSpeed();
    const double rate = step(levelChangeAccPi, dt, predicted, target);
    const double gain = levelChangePid.gain;
    if (altitude > altitudePreselect_ && v < -500.0f) {
        levelChangePid.gain *=
            0.5 + 0.5 * (1.0 - std::min(std::fabs(v) - 500.0f, 2000.0f) / 2000.0);
    }
    if (tasJump) {
        levelChangePid.gain *= 0.5;
    }
    const double pitch = step(levelChangePid, dt, predicted - cas, rate);
    levelChangePid.gain = gain;
    return pitch;
}

// Climbs on a speed schedule, descends on a vertical-speed schedule.
void FlightDirector::flyClimbDescent() {
    const bool nowClimbing = altitude < altitudePreselect_;
    if (nowClimbing != climbing) {
        resetPitchLoop(handOverPitch());
        resetLevelChangeLoop(handOverPitch());
    }
    climbing = nowClimbing;
    if (climbing) {
        speedTargetSelected_ = false;
        if (altitude <= 12000.0f) {
            // The low schedule is in knots: after a Mach climb the target stayed a Mach number.
            leaveMach();
            const float speed = altitude <= 10000.0f
                                    ? 240.0f
                                    : 240.0f + std::trunc((altitude - 10000.0f) / 2000.0f * 30.0f);
            if (speed != iasTarget_) {
                setSpeedTarget(static_cast<int32_t>(speed));
            }
        } else if (!machMode && (!adc || adc->mach < 0.56f)) {
            if (iasTarget_ != 270.0f) {
                setSpeedTarget(270);
            }
        } else {
            machMode = true;
            if (std::fabs(machTarget_ - 0.56f) > 0.001f) {
                setMachTarget(0.56f);
            }
        }
        flyLevelChange(iasTarget_);
        return;
    }
    float target = -1000.0f;
    if (altitude > 12000.0f) {
        target = -2000.0f;
    } else if (altitude > 10000.0f) {
        target = -1000.0f - 10.0f * std::trunc(std::trunc(altitude - 10000.0f) / 20.0f);
    }
    if (target != vsTarget_) {
        setVerticalSpeedTarget(static_cast<int32_t>(target));
    }
    flyVerticalSpeed(vsTarget_);
}

// Follows the beam at the descent rate its angle gives at the speed along the localizer.
void FlightDirector::flyGlideslope() {
    const RadioUnit* receiver = coupledReceiver();
    const bool onLocalizer =
        lateral.active == FdLateralMode::Loc || lateral.active == FdLateralMode::Bc;
    if (!receiver || !gsValid || !onLocalizer || vertical.active != FdVerticalMode::Gs) {
        levelPitch.reset();
        return;
    }
    const double groundSpeed = gps ? gps->groundSpeed : 0.0;
    const double track = gps ? gps->trueTrack : receiver->localizer();
    const double alongLocalizer = groundSpeed *
                                  std::cos((receiver->localizer() - track) * kRadiansPerDegree) /
                                  1.944 * 3.2808399 * 60.0;
    const double angle = receiver->glideSlope();
    const double nominal = std::tan(-angle * kRadiansPerDegree) * alongLocalizer;
    const double offBeam = receiver->gsi() / RadioUnit::kGsiFullScale * 0.7;
    const double error =
        std::sin((-angle - offBeam) * kRadiansPerDegree) * alongLocalizer - nominal;
    // The beam's angle at the speed makes the correction's gain grow as the antenna nears: held
    // to the ground, the approach swung wider each cycle and left half a dot at 350 ft.
    const double programmed = std::clamp(radioAltitude() / fdgain::kGlideslopeGainHeight,
                                         fdgain::kGlideslopeGainFloor, 1.0);
    const double correction = step(gsPi, dt, error * programmed, 0.0);
    // As in ALT, the pitch moves with the angle of attack the speed needs ahead of the path error:
    // left to the vertical-speed loop, the nose lagged an aircraft gaining speed with the thrust
    // left up, and the needle drifted to its stop at 620 ft.
    followLevelFlightPitch();
    flyVerticalSpeed(
        static_cast<float>(std::min(nominal + correction, double{kGlideslopeMaxVerticalSpeed})));
}

void FlightDirector::flyToga() {
    if (takeoffMode) {
        commandPitch(kTakeoffPitch);
    } else if (now() - togaSince < kGoAroundPitchHoldMs) {
        commandPitch(kGoAroundPitch);
    } else {
        flyLevelChange(iasTarget_);
    }
}

// Every episode starts from the present attitude and speed; a switch between overspeed and
// low speed is a new episode. An episode lasts until the selected mode can fly again without
// passing the limit.
void FlightDirector::updateSpeedProtection() {
    protectionVerticalSpeed = static_cast<float>(protectionVsFilter.update(dt, verticalSpeed()));
    updateProtectionAcceleration();
    const double attack = -currentPitch() - flightPath(verticalSpeed()) / kRadiansPerDegree;
    overspeedAttack +=
        (attack - overspeedAttack) * std::min(dt / fdgain::kOverspeedAttackSeconds, 1.0);
    // ALT and ASEL are protected from low speed too: left out, ALT at idle in a turn slowed to the
    // stall and sank into the ground with ALT annunciated. The glide slope's speed is the crew's
    // on the approach.
    const bool lowSpeedProtected = vertical.active != FdVerticalMode::Gs;
    const bool kept =
        protection == SpeedProtection::Overspeed ? isOverspeedProtected() : lowSpeedProtected;
    SpeedProtection next = SpeedProtection::None;
    if (isAirborne() && adc) {
        if (isOverspeedProtected() && isOverspeedAhead() && !isResolutionAdvisoryFlown()) {
            next = SpeedProtection::Overspeed;
        } else if (lowSpeedProtected && isLowSpeedAhead()) {
            next = SpeedProtection::LowSpeed;
        } else if (kept &&
                   (!selectedLawFlies || isOverspeedLimitFalling() || isClimbingInDescent() ||
                    trendPassesHeldSpeed(
                        protection == SpeedProtection::Overspeed,
                        speedAhead(calibratedAirspeed(), protection == SpeedProtection::Overspeed
                                                             ? overspeedTrend()
                                                             : adc->airspeedTrend()),
                        protectedSpeed()))) {
            // Let go the moment the speed was back, the selected vertical speed ran straight
            // into the limit again: the switching see-sawed 18 times in 190 s of an idle climb,
            // and 12 times descending through 10,000 ft as VMO fell.
            next = protection;
        }
    }
    // The mode's own law takes over again from the pitch commanded as well: resuming its loop
    // where the episode found it raised the nose 11 degrees in one frame at the minimum speed.
    // A vertical-speed loop the episode flew keeps its history: restarted, its first step took
    // the whole error at once.
    // Taken over from the aircraft's pitch, ALT at idle in a turn raised it 1.95 degrees in a
    // frame as the low-speed protection handed back; and ALT's level-flight pitch, left where the
    // episode began, moved it by the change of speed and bank since.
    if (next != protection) {
        vsPredictor.lastInput = verticalSpeed();
        const float commanded = handOverPitch();
        if (next == SpeedProtection::None && protectionFlewVsLoop) {
            syncPitchLoop(commanded);
        } else {
            resetPitchLoop(commanded);
        }
        protectionFlewVsLoop = false;
        resetLevelChangeLoop(commanded);
        levelPitch.reset();
        selectedLawFlies = false;
        protectionEaseIntegral = 0.0;
        protectionSince = now();
        protectionStartHeight = radioAltitude();
        overspeedAttack = attack;
        overspeedLawFlying = false;
    }
    protection = next;
    speedProtection = protection != SpeedProtection::None;
}

void FlightDirector::updateProtectionAcceleration() {
    const float cas = calibratedAirspeed();
    if (dt <= 0.0) {
        return;
    }
    if (protectionLastCas && std::fabs(cas - *protectionLastCas) < kLargestSpeedStep) {
        protectionAcceleration = static_cast<float>(
            protectionAccelerationFilter.update(dt, (cas - *protectionLastCas) / dt));
    }
    protectionLastCas = cas;
}

// The speed's trend the overspeed protection looks ahead by (kt per trend period): the air
// data's, or the speed's own rate where that gains faster. Led by the air data's alone, max
// thrust set 5 kt under VMO passed it by 10 kt before the nose came up.
float FlightDirector::overspeedTrend() const {
    return std::max(adc->airspeedTrend(), protectionAcceleration * kTrendSeconds);
}

// ALT, ASEL and GS hold their altitude or path whatever the speed; the overspeed warning tells
// the crew. Given way to the overspeed protection, ALT with the thrust left at 50 deg climbed
// 1,090 ft in 300 s, and a capture with take-off thrust left on went 16,000 ft past its
// preselect.
bool FlightDirector::isOverspeedProtected() const {
    return !isOneOf(vertical.active,
                    {FdVerticalMode::Alt, FdVerticalMode::Asel, FdVerticalMode::Gs});
}

// The overspeed, or the speed trend reaching VMO within a few seconds: caught only at VMO, a
// steep descent at high thrust overshot it by 19 kt before the nose came up.
bool FlightDirector::isOverspeedAhead() const {
    const bool overspeed = adc->isOverspeed(coupledSide_);
    const float limitAhead = maxOperatingSpeedAhead(kProtectionLeadSeconds);
    const float trend = overspeedTrend();
    const float ahead = speedAhead(calibratedAirspeed(), trend);
    // kt per trend period: the speed's own trend and the limit coming down to meet it.
    const float closing =
        trend + (adc->maxOperatingSpeed - limitAhead) * kTrendSeconds / kProtectionLeadSeconds;
    return overspeed || (closing > kProtectionLeadTrend && ahead > limitAhead);
}

// VMO where the present vertical speed takes the aircraft within the protection's lead. Held to
// the VMO of the present altitude, an idle descent at VMO (2,700 fpm) through 10,000 ft met a
// limit falling 1.6 kt/s and passed it by 8 kt.
float FlightDirector::maxOperatingSpeedAhead(float seconds) const {
    const float altitudeChange = protectionVerticalSpeed * seconds / 60.0f;
    return std::min(adc->maxOperatingSpeed, adc->maxOperatingSpeedAfter(altitudeChange));
}

// A descent mode the overspeed protection turned into a climb is handed back level: handed back
// climbing at 3,800 fpm, VS -2,000 took 18 s to turn the climb round and climbed 630 ft more.
bool FlightDirector::isClimbingInDescent() const {
    return protection == SpeedProtection::Overspeed && isDescentSelected() &&
           verticalSpeed() > 0.0f;
}

// An overspeed episode while the vertical speed takes the aircraft to a lower VMO (below
// 10,000 ft descending, above the Mach limit climbing).
bool FlightDirector::isOverspeedLimitFalling() const {
    return protection == SpeedProtection::Overspeed &&
           maxOperatingSpeedAhead(kProtectionLeadSeconds) < adc->maxOperatingSpeed;
}

// The speed below its protection, or its trend taking it there within a few seconds, however
// slowly: caught only at the protection, an idle climb decelerating at a knot a second sank 12 kt
// below the speed the protection holds before the nose was down, and a level change climbing
// that slowed 0.45 kt/s sank 3.2 kt below it again and again.
bool FlightDirector::isLowSpeedAhead() const {
    const float limit = kMinimumSpeedFactor * adc->minimumSpeed;
    return std::min(calibratedAirspeed(), speedAhead(calibratedAirspeed(), adc->airspeedTrend())) <
           limit;
}

// The crew flies a TCAS resolution advisory in VS: the advisory comes first, the overspeed
// protection would ease the descent it asks for.
bool FlightDirector::isResolutionAdvisoryFlown() const {
    return vertical.active == FdVerticalMode::Vs && tcas && !tcas->raSet().empty();
}

// The vertical speed the selected mode flies, when it flies one. At low speed a level change
// climbing counts as flying the climb it makes while short of its speed: handed back as soon as
// the speed was back, it raised the nose for that climb again and again at idle, the speed
// swinging in and out of the protection and 3.5 kt below it.
std::optional<float> FlightDirector::selectedVerticalSpeed() {
    const bool descentSchedule = vertical.active == FdVerticalMode::ClimbDescent && !climbing;
    if (vertical.active == FdVerticalMode::Vs || descentSchedule) {
        return vsTarget_;
    }
    if (vertical.active == FdVerticalMode::Alt) {
        return static_cast<float>(step(altHoldPi, dt, altitude, altitudeHoldTarget_));
    }
    if (vertical.active == FdVerticalMode::Asel) {
        return static_cast<float>(step(altCapturePi, dt, altitude, altitudePreselect_));
    }
    const bool levelChange =
        isOneOf(vertical.active, {FdVerticalMode::ClimbDescent, FdVerticalMode::Speed});
    if (levelChange && protection == SpeedProtection::LowSpeed && altitude < altitudePreselect_) {
        return levelChangeClimbRate();
    }
    return std::nullopt;
}

// The protection's command moves at no more than a little over the pitch rate the autopilot
// flies: the overspeed law's climb, growing over the 3 kt below VMO that max thrust crosses in a
// second, moved it 0.87 deg in a frame, and its take-up from the mode's pitch 0.84 deg. Held to
// the servo's rate, the aircraft flies nearly the same pitch either way: 0.3 kt more past VMO.
// Under the minimum speed, where the stick pusher waits, the nose goes down as fast as the law
// asks (up is negative): slowed, the autopilot engaged at 125 kt met the pusher.
void FlightDirector::flySpeedProtection() {
    const float previous = autopilotPitchCommand();
    protectionFlewVsLoop = false;
    flySpeedProtectionLaw();
    const double most = fdgain::kProtectionPitchRateShare * guidance.pitchRateMax * dt;
    const double noseDown = adc && adc->belowMinimumSpeed ? kUnlimited : most;
    commandPitch(previous +
                 std::clamp(double{autopilotPitchCommand() - previous}, -most, noseDown));
}

// The speed law on its own, whatever the preselected altitude: the level-change entry would
// climb toward a preselect above and raise the nose at low speed. While the speed is beyond its
// limit the nose never moves the wrong way.
void FlightDirector::flySpeedProtectionLaw() {
    releaseBelowProtectionFloor();
    // The speed predictor runs on through every episode: the level-change law resumes from it.
    const float cas = calibratedAirspeed();
    const auto predicted = static_cast<float>(casPredictor.update(dt, cas));
    if (protection == SpeedProtection::Overspeed) {
        flyOverspeedProtection();
        return;
    }
    const double speedPitch = speedProtectionPitch(cas, predicted);
    if (vertical.active == FdVerticalMode::Pit) {
        flyProtectedHeldPitch(speedPitch);
        return;
    }
    const std::optional<float> selected = selectedVerticalSpeed();
    if (!selected) {
        // Without a vertical speed of its own the mode takes over once the speed is back.
        selectedLawFlies = true;
        commandPitch(speedPitch);
        return;
    }
    flyProtectedVerticalSpeed(*selected, predicted, speedPitch);
}

// In an overspeed the speed on the elevator flies the flight path of the law or of the mode's
// vertical speed, whichever is the higher; the mode's own law flies again once its path keeps
// the speed. Compared by their loops' pitch, the vertical-speed loop synchronised to the law's
// pitch moved the nose 0.5 deg/s and a descent mode went on climbing at 6,000 fpm 8 kt under VMO.
void FlightDirector::flyOverspeedProtection() {
    const float cas = calibratedAirspeed();
    if (vertical.active == FdVerticalMode::Pit) {
        flyProtectedHeldPitch(overspeedPitch(overspeedPath(cas, true)));
        return;
    }
    // Without a vertical speed of its own the mode takes over once the speed is back.
    const std::optional<float> selected = selectedVerticalSpeed();
    const double lawPath = overspeedPath(cas, !selected);
    const double selectedPath = selected ? flightPath(*selected) : -kPi / 2.0;
    selectedLawFlies = selectedPath >= lawPath || isSpeedModeTargetReached(cas);
    // The mode's vertical speed on its own loop while that keeps the speed, as outside the
    // episode; a descent mode the law turned into a climb is brought back on the law's path.
    // While the loop is still raising the nose towards its path the law's pitch flies where it
    // is the higher: left to the loop, VS +5,000 selected at max thrust 1 kt under VMO raised the
    // nose 0.5 deg/s for 3 s and the speed ran 9 kt past VMO.
    if (selectedLawFlies && selected && !isClimbingInDescent()) {
        const double modePitch =
            boundedProtectionPitch(verticalSpeedPitch(*selected), protectionBounds());
        const double lawPitch = overspeedPitch(lawPath);
        protectionFlewVsLoop = modePitch <= lawPitch;
        if (protectionFlewVsLoop) {
            overspeedLawFlying = false;
        }
        commandPitch(std::min(modePitch, lawPitch));
        return;
    }
    commandPitch(overspeedPitch(std::max(lawPath, selectedPath)));
}

// Sinking through 1,000 ft at the minimum speed in a climb mode, the thrust the crew left holds
// the height at no speed the protection allows: the autopilot lets go with its disconnect
// warning rather than fly on into the ground (an idle climb at VS +5,000 did, 34 s after the
// first alert). Held level at the floor, the speed falling away under the protection's tells the
// same: the autopilot lets go there, before the stall, whatever the mode. An episode begun lower,
// as in a take-off or a go-around, is left to fly.
void FlightDirector::releaseBelowProtectionFloor() {
    if (!isAutopilotEngaged() || protection != SpeedProtection::LowSpeed) {
        return;
    }
    const bool sinking = radioAltitude() < kProtectionReleaseHeight &&
                         verticalSpeed() < kProtectionReleaseSink &&
                         protectionStartHeight >= kProtectionReleaseHeight && !isDescentSelected();
    if (sinking || isProtectionFloorSpeedLost()) {
        autopilot->toggleEngage();
    }
}

// Held level at its floor, the speed fell away under the speed where the protection begins: the
// thrust left cannot hold both. Level only: a climb, as after a take-off, is no speed lost for
// good.
bool FlightDirector::isProtectionFloorSpeedLost() const {
    const float height = radioAltitude();
    const bool atFloor = height > 0.0f && height < kProtectionFloorHeight + kFloorBand &&
                         verticalSpeed() < -kProtectionReleaseSink;
    return protection == SpeedProtection::LowSpeed && atFloor &&
           calibratedAirspeed() <
               kMinimumSpeedFactor * adc->minimumSpeed - kProtectionFloorSpeedLoss;
}

// Where the low-speed protection has no pitch that keeps both its floor and its speed, the bars
// show no pitch command until the speed is back at the protected speed. What they showed there,
// the floor held level at idle, led a pilot flying them by hand to 3 deg from the stall's angle
// of attack and into the ground; the speed law alone would lead into the ground.
void FlightDirector::updatePitchGuidance() {
    if (protection != SpeedProtection::LowSpeed || calibratedAirspeed() >= protectedSpeed()) {
        pitchGuidanceWithdrawn = false;
    } else if (isProtectionFloorSpeedLost()) {
        pitchGuidanceWithdrawn = true;
    }
}

// PIT holds the crew's pitch whatever the thrust: at idle it glides, and it glided from 2,852 ft
// into the ground above the speed the low-speed protection holds. Below 1,000 ft above the ground
// the autopilot lets go of a steady descent in PIT with its disconnect warning.
void FlightDirector::releasePitchHoldNearGround() {
    const float height = radioAltitude();
    if (isAutopilotEngaged() && height > 0.0f && height < kProtectionReleaseHeight &&
        verticalSpeed() < kPitchHoldReleaseSink) {
        autopilot->toggleEngage();
    }
}

// ALT or ASEL sinking away under the altitude it holds: idle with the speed brakes out, the nose
// at its limit a few knots above the protected speed, ALT at 3,000 ft sank into the ground
// engaged. The altitude alert has told the crew 300 ft off; below 1,000 ft above the ground the
// autopilot lets go with its disconnect warning.
void FlightDirector::releaseSinkingAltitudeHold() {
    const std::optional<float> held = heldAltitude();
    const float height = radioAltitude();
    if (held && isAutopilotEngaged() && height > 0.0f && height < kProtectionReleaseHeight &&
        altitude < *held - kAltitudeDeviationBand && verticalSpeed() < kProtectionReleaseSink) {
        autopilot->toggleEngage();
    }
}

// A climb selected in VS, FLCH or VNAV that sinks on through 1,000 ft above the ground: the
// thrust left cannot climb at the speed the autopilot holds. VS +1,500 at idle with the speed
// brakes out sank at 1,300 fpm from 5,000 ft to 699 ft engaged with nothing said. The autopilot
// lets go with its disconnect warning; a sink being arrested flies on, however long the level-off
// takes: VS 0 selected at 900 fpm down took 6 s to pass 300 fpm, and the autopilot let go
// half-way through the level-off 1,000 ft above the ground.
void FlightDirector::releaseSinkingClimb() {
    const bool climbMode = vertical.active == FdVerticalMode::Vs ||
                           vertical.active == FdVerticalMode::Speed ||
                           vertical.active == FdVerticalMode::ClimbDescent;
    const float verticalSpeedNow = verticalSpeed();
    const bool sinking = climbMode && !isDescentSelected() && isAutopilotEngaged() &&
                         verticalSpeedNow < kPitchHoldReleaseSink;
    const bool arresting = verticalSpeedNow - climbSinkBefore >= kSinkArrestRate * dt;
    climbSinkBefore = verticalSpeedNow;
    if (!sinking) {
        climbSinkSeconds = 0.0;
    } else if (!arresting) {
        climbSinkSeconds += dt;
    }
    const float height = radioAltitude();
    if (climbSinkSeconds > kClimbSinkReleaseTime && height > 0.0f &&
        height < kProtectionReleaseHeight) {
        climbSinkSeconds = 0.0;
        autopilot->toggleEngage();
    }
}

// GS follows the beam whatever the speed: at idle it slowed to the stick pusher, 17 kt under the
// speed where the low-speed protection begins, and the pusher let go of the autopilot 1,077 ft
// above the runway. From that speed on the PFD's MINSPD and amber airspeed tell the crew; a
// little under it the autopilot lets go with its disconnect warning, before the stall.
void FlightDirector::releaseSlowGlideslope() {
    if (isAutopilotEngaged() && isAirborne() && adc &&
        calibratedAirspeed() <
            kMinimumSpeedFactor * adc->minimumSpeed - kProtectionFloorSpeedLoss) {
        autopilot->toggleEngage();
    }
}

std::optional<float> FlightDirector::heldAltitude() const {
    switch (vertical.active) {
    case FdVerticalMode::Alt:
        return altitudeHoldTarget_;
    case FdVerticalMode::Asel:
        return altitudePreselect_;
    default:
        return std::nullopt;
    }
}

// PIT's own pitch flies while it keeps the speed inside the limit; the speed law's pitch while
// that moves the nose further from it (up is negative). The pitch PIT holds is flown again from
// where the episode left it.
void FlightDirector::flyProtectedHeldPitch(double speedPitch) {
    const bool overspeed = protection == SpeedProtection::Overspeed;
    selectedLawFlies = overspeed ? heldPitch <= speedPitch : heldPitch >= speedPitch;
    commandPitch(selectedLawFlies ? heldPitch : speedPitch);
}

// Where the mode flies a vertical speed at low speed, the protection eases it by what holding
// the speed at its limit takes. The selected vertical speed flies again once the speed keeps
// without easing it: let go the moment the speed was back, the selected vertical speed ran
// straight into the limit again.
void FlightDirector::flyProtectedVerticalSpeed(float selected, float predicted, double speedPitch) {
    const float limit = protectedSpeed();
    const double beyond = limit - predicted;
    protectionEaseIntegral =
        std::max(0.0, protectionEaseIntegral + fdgain::kEaseRate * beyond * dt);
    const double ease = fdgain::kEaseGain * beyond + protectionEaseIntegral;
    float target = selected;
    if (ease > 0.0) {
        target = selected - static_cast<float>(ease);
    }
    const ProtectionBounds bounds = protectionBounds();
    target =
        std::clamp(target, std::min(bounds.lowest, selected), std::max(bounds.highest, selected));
    const double vsPitch = boundedProtectionPitch(verticalSpeedPitch(target), bounds);
    protectionFlewVsLoop = true;
    // Up is negative: the law moving the nose further away from the limit flies. The eased
    // vertical speed alone brought the nose down at 0.4 deg/s, too slow at idle: the speed sank
    // to the minimum speed and the autopilot let go.
    const bool vsLawFlies = vsPitch >= speedPitch;
    selectedLawFlies = vsLawFlies && ease <= 0.0;
    commandPitch(vsLawFlies ? vsPitch : speedPitch);
}

// The selected mode takes the aircraft down: VS below zero, DES, a level change to a preselect
// below.
bool FlightDirector::isDescentSelected() const {
    switch (vertical.active) {
    case FdVerticalMode::Vs:
        return vsTarget_ < 0.0f;
    case FdVerticalMode::ClimbDescent:
    case FdVerticalMode::Speed:
        return altitude > altitudePreselect_;
    default:
        return false;
    }
}

// Under the low-speed protection's speed no climb is faster than the selected mode's: the speed
// law, easing the thrust's acceleration, climbed ALT at 3,000 fpm 10 kt under it. Height is
// traded for speed only well above the ground: an idle climb at the minimum speed descended with
// the autopilot into the ground. A selected descent is flown there still, only not steepened. In
// an overspeed the speed comes before the selected mode: the law levels a descent and climbs as
// far as the thrust left demands.
FlightDirector::ProtectionBounds FlightDirector::protectionBounds() const {
    // In an overspeed the climb is the speed's only brake: held to 6,000 fpm, VS +5,000 at max
    // thrust on a light aircraft at 4,000 ft flew 6-10 kt past VMO for 17 s.
    const float fastestClimb =
        protection == SpeedProtection::Overspeed ? kMaxOverspeedClimb : kMaxVerticalSpeed;
    // Nor past the ceiling: held to VMO/MMO, VS -6,500 at FL370 with max thrust left on climbed
    // to 43,463 ft.
    float highest = std::clamp((static_cast<float>(kHighestPreselect) - altitude) *
                                   fdgain::kProtectionFloorGain,
                               0.0f, fastestClimb);
    if (protection == SpeedProtection::LowSpeed &&
        calibratedAirspeed() < protectedSpeed() - kClimbForSpeedBand) {
        highest = 0.0f;
    }
    // The radio altitude counts only within the radio altimeter's range.
    const float height = radioAltitude();
    if (!(height > 0.0f && height < kProtectionFloorRange)) {
        return {-kMaxVerticalSpeed, highest};
    }
    const float floor = -(height - kProtectionFloorHeight) * fdgain::kProtectionFloorGain;
    return {std::clamp(floor, -kMaxVerticalSpeed, 0.0f), highest};
}

// The overspeed protection's speed on the elevator: the flight path it flies (radians, up
// positive). In place of a mode's own path (PIT, a level change climbing) it asks no more
// acceleration than the aircraft has: pushing the nose down towards a target far ahead, FLCH at
// max thrust gained 4 kt/s and ran 6 kt past VMO. A descent mode climbs only with the speed at its
// limit: the crew's descent is given up for the envelope, not for a speed below it.
double FlightDirector::overspeedPath(float cas, bool inPlaceOfMode) const {
    // The limit where the aircraft is: taken where the climb would bring it, the target moved
    // with the law's own climb and the speed hunted 4-5 kt under MMO.
    const float limit = adc->maxOperatingSpeed - kProtectionMargin;
    const float target =
        vertical.active == FdVerticalMode::Speed ? std::min(limit, iasTarget_) : limit;
    const double path = overspeedPathTo(target, cas, inPlaceOfMode);
    if (!isDescentSelected() || path <= 0.0) {
        return path;
    }
    // A descent climbs for VMO/MMO alone: climbing for SPD's 250 kt, it went from FL120 to FL336.
    const double limitPath = target < limit ? overspeedPathTo(limit, cas, inPlaceOfMode) : path;
    // The climb grows from nothing at the band's edge to the whole of it at the limit: allowed
    // at once at the edge, the nose came up 7.7 deg in one frame.
    const double bandEdge = adc->maxOperatingSpeed - fdgain::kOverspeedClimbBand;
    return std::max(0.0, limitPath * std::clamp((cas - bandEdge) / (limit - bandEdge), 0.0, 1.0));
}

// The flight path that brings the speed to the target. The thrust's excess over the drag is what
// the aircraft gains in speed and height together; the law gives the speed the acceleration that
// closes on its target within a few seconds, following the target as VMO/MMO changes along the
// present vertical speed, and the height the rest: it levels a descent and climbs where the
// thrust left still accelerates the aircraft (held to a descent, VS -2,000 at climb thrust ran
// 76 kt past VMO).
double FlightDirector::overspeedPathTo(float target, float cas, bool inPlaceOfMode) const {
    const double seconds = fdgain::kOverspeedCloseSeconds;
    const double limitRate =
        (adc->maxOperatingSpeedAfter(static_cast<float>(protectionVerticalSpeed * seconds / 60.0)) -
         adc->maxOperatingSpeed) /
        seconds;
    const double acceleration = overspeedTrend() / kTrendSeconds;
    double wanted = limitRate + (target - cas) / seconds;
    if (inPlaceOfMode) {
        wanted = std::min(wanted, std::max(acceleration, 0.0));
    }
    const double excess = acceleration * kKnotsToMetresPerSecond +
                          kGravity * std::sin(flightPath(protectionVerticalSpeed));
    return std::asin(std::clamp((excess - wanted * kKnotsToMetresPerSecond) / kGravity, -1.0, 1.0));
}

// Speed mode flies a target of the crew's below the protection's: once the speed is down to it,
// the mode's own law holds it.
bool FlightDirector::isSpeedModeTargetReached(float cas) const {
    return vertical.active == FdVerticalMode::Speed &&
           iasTarget_ < adc->maxOperatingSpeed - kProtectionMargin &&
           cas <= iasTarget_ + kProtectionMargin;
}

// The flight path (radians, up positive) of a vertical speed at the present true airspeed.
double FlightDirector::flightPath(float verticalSpeedFpm) const {
    const double tas = std::max(double{trueAirspeed}, 100.0) * kKnotsToMetresPerSecond;
    return std::asin(std::clamp(verticalSpeedFpm / kFeetPerMetre / 60.0 / tas, -1.0, 1.0));
}

// The pitch of a flight path at the angle of attack the aircraft flies steadily (up is
// negative): taken as it is, the angle the pull-up itself raised fed the pull-up, and the nose
// hunted 2 deg every 4 s. While the speed is past VMO/MMO the nose never moves down.
double FlightDirector::overspeedPitch(double path) {
    const double taken = takenUpPitch(-(path / kRadiansPerDegree + overspeedAttack));
    double pitch = taken;
    if (calibratedAirspeed() > adc->maxOperatingSpeed) {
        pitch = std::min(pitch, double{currentPitch()});
    }
    pitch = boundedProtectionPitch(pitch, protectionBounds());
    // Held by a limit, the law takes up again from where the limit left the nose: let go as the
    // speed came back under VMO, it dropped the nose 2.3 deg in one frame.
    overspeedLawFlying = pitch == taken;
    return pitch;
}

// The law takes up from the pitch commanded as it begins to fly, the difference washed out in
// about a second: taking over at its own pitch, it moved the nose 2.8 deg in one frame where VS
// -6,000 was still pitching over towards its descent.
double FlightDirector::takenUpPitch(double lawPitch) {
    if (!overspeedLawFlying) {
        overspeedTakeUp = autopilotPitchCommand() - lawPitch;
    }
    overspeedTakeUp *= 1.0 - std::min(dt / fdgain::kOverspeedTakeUpSeconds, 1.0);
    return lawPitch + overspeedTakeUp;
}

// The speed law's pitch no further than the pitch of the flight path at the bounding vertical
// speeds (the nose moves with the path at a steady angle of attack; up is negative).
double FlightDirector::boundedProtectionPitch(double pitch, const ProtectionBounds& bounds) const {
    const double tas = std::max(double{trueAirspeed}, 100.0) * kFeetPerMinutePerKnot;
    const auto path = [tas](double vs) {
        return std::atan2(vs, tas) / kRadiansPerDegree;
    };
    const double present = path(verticalSpeed());
    const double noseUp = currentPitch() - (path(bounds.highest) - present);
    const double noseDown = currentPitch() + (present - path(bounds.lowest));
    return std::clamp(pitch, noseUp, std::max(noseUp, noseDown));
}

// The speed the protection holds: just below the VMO ahead, or just above its minimum speed.
float FlightDirector::protectedSpeed() const {
    return protection == SpeedProtection::Overspeed
               ? maxOperatingSpeedAhead(kProtectedLeadSeconds) - kProtectionMargin
               : kMinimumSpeedFactor * adc->minimumSpeed + kProtectionMargin;
}

// The low-speed protection's speed law; below the speed where it begins the nose never moves up.
double FlightDirector::speedProtectionPitch(float cas, float predicted) {
    const float limit = protectedSpeed();
    const float target =
        vertical.active == FdVerticalMode::Speed ? std::max(limit, iasTarget_) : limit;
    double pitch = speedLawPitch(target, cas, predicted);
    if (cas < kMinimumSpeedFactor * adc->minimumSpeed) {
        pitch = std::max(pitch, double{currentPitch()});
    }
    return boundedProtectionPitch(pitch, protectionBounds());
}

// Lateral laws.

void FlightDirector::flyHeading(float target, bool trueHeading) {
    float current = 0.0f;
    if (ahrs) {
        current = trueHeading ? ahrs->unit(1).token86Value : ahrs->unit(1).heading;
    }
    const float error = std::clamp(angleDifference(current, target), -90.0f, 90.0f);
    headingPi.kp = scheduleHeadingGain(gps ? gps->groundSpeed : 0.0);
    double bank = step(headingPi, dt, 0.0, error);
    if (!trueHeading) {
        bank += heldHeadingBank(error);
    }
    if (lateral.active == FdLateralMode::Hdg) {
        bank = std::clamp(bank, -double{bankLimit_}, double{bankLimit_});
    }
    commandBank(bank);
}

// The heading law alone settled 1.7 deg off the selected heading with an engine out, the bank
// that holds the heading against the asymmetric thrust being the law's gain times the error. Near
// the heading, the turn settled, that bank builds up until the heading is held; in a turn it is
// kept.
double FlightDirector::heldHeadingBank(float error) {
    if (std::fabs(error) < kHeadingHoldBand && std::fabs(filteredTurnRate) < kHeadingHoldTurnRate) {
        headingHoldBank =
            std::clamp(headingHoldBank + headingPi.kp * error * dt / fdgain::kHeadingHoldSeconds,
                       -fdgain::kHeadingHoldLimit, fdgain::kHeadingHoldLimit);
    }
    return headingHoldBank;
}

void FlightDirector::flyTrack(float target) {
    commandBank(trackBank(target));
}

// The heading law's bank toward a true track.
double FlightDirector::trackBank(float target) {
    const float current = gps ? gps->trueTrack : 0.0f;
    const float error = std::clamp(angleDifference(current, target), -90.0f, 90.0f);
    headingPi.kp = scheduleHeadingGain(gps ? gps->groundSpeed : 0.0);
    return step(headingPi, dt, 0.0, error);
}

// Holds the bank from TCS or the turn knob, otherwise levels the wings and, a second after they
// are level, holds the heading of that moment.
void FlightDirector::flyRollHold() {
    if (tcsBankHold) {
        commandBank(tcsBank);
        return;
    }
    if (std::fabs(turnKnobCommand_) > kTurnKnobCentre) {
        commandBank(turnKnobCommand_);
        return;
    }
    if (!isAirborne() && ahrs) {
        rollHoldHeading = ahrs->unit(1).token81Value;
    }
    const bool holding = rollLevelTimerRunning || rollHeadingHold;
    if (!holding) {
        if (std::fabs(currentBank()) <= kRollLevelBank) {
            rollLevelTimerRunning = true;
            rollLevelSince = now();
        }
        commandBank(0.0);
        return;
    }
    if (rollLevelTimerRunning && now() - rollLevelSince > kRollLevelDelayMs) {
        rollHoldHeading = ahrs ? ahrs->unit(1).heading : 0.0f;
        rollLevelTimerRunning = false;
        rollHeadingHold = true;
    }
    if (rollHeadingHold) {
        flyHeading(rollHoldHeading, false);
    } else {
        commandBank(0.0);
    }
}

void FlightDirector::flyVor() {
    const RadioUnit* receiver = coupledReceiver();
    if (!isOneOf(lateral.active, {FdLateralMode::Vor, FdLateralMode::Vapp}) || !receiver) {
        flyRollHold();
        return;
    }
    if (!navValid) {
        if (now() - navLostSince > kSignalLossMs && autopilot) {
            autopilot->setBankCommand(currentBank());
            autopilot->syncBank();
        }
        flyRollHold();
        return;
    }
    const double deviation = receiver->cdiDeviation() / RadioUnit::kCdiFullScale * 10.0 / 5.0;
    PiController& pi = lateral.active == FdLateralMode::Vor ? vorPi : vappPi;
    const double correction = step(pi, dt, 0.0, deviation);
    const float drift = adc ? adc->smoothedDriftAngle() : 0.0f;
    const double target = normalize360(receiver->course() - drift +
                                       normalize360(-receiver->magneticVariation()) + correction);
    flyHeading(static_cast<float>(target), true);
}

void FlightDirector::flyLocalizer() {
    const RadioUnit* receiver = coupledReceiver();
    if (!isOneOf(lateral.active, {FdLateralMode::Loc, FdLateralMode::Bc}) || !receiver ||
        !navValid) {
        flyRollHold();
        return;
    }
    const double deviation = receiver->cdiDeviation() / RadioUnit::kCdiFullScale * 2.5;
    double base = receiver->localizer() - (adc ? adc->driftAngle : 0.0f);
    if (lateral.active == FdLateralMode::Bc) {
        base += 180.0;
    }
    const double correction = step(locPi, dt, 0.0, deviation);
    flyHeading(static_cast<float>(normalize360(base + correction)), true);
}

// Steers the FMS's LNAV path: its arcs by the turn rate, its straight legs by the cross-track
// error. The record gives the cross-track error positive right of the path and the turn
// deviation negative right of it, so both corrections steer back toward the path.
void FlightDirector::steerLnav() {
    LnavState* state = fms ? fms->lnavState() : nullptr;
    if (lateral.active != FdLateralMode::Lnav || !state) {
        return;
    }
    if (!navValid) {
        flyRollHold();
        return;
    }
    if (!state->arcSteering) {
        turnRatePid.reset(0.0);
    }
    if (state->legAdvanced) {
        state->legAdvanced = false;
        return;
    }
    FlightPlanLeg* leg = fms->activeLeg();
    if (leg && leg->isManualTermination()) {
        if (leg->isHeadingLeg()) {
            flyHeading(static_cast<float>(leg->magneticCourse()), false);
        } else {
            flyTrack(static_cast<float>(leg->course));
        }
        return;
    }
    if (state->arcSteering) {
        const double rateCorrection =
            step(turnTargetPi, dt, 0.0, std::clamp(state->deviation, -1.0, 1.0));
        const double bankCorrection =
            step(turnRatePid, dt, rateCorrection + state->turnRate - filteredTurnRate, 0.0);
        // The turn-rate trim alone drifted off the arc (0.1 deg/s per nm at the en-route
        // deviation scale, with nothing to damp it): the straight legs' track law brings the
        // aircraft back onto the arc's tangent.
        const double pathBank = trackBank(static_cast<float>(
            normalize360(state->currentDesiredTrack + lnavTrackCorrection(*state))));
        double bank = bankCorrection + state->bankCommand + pathBank;
        if (bank * state->bankCommand < 0.0) {
            bank = state->bankCommand / 2.0;
        }
        if (state->shortTurn) {
            bank = rollInBank(bank, state->bankCommand);
        }
        if (calibratedAirspeed() < guidance.lnavMaxBankIas) {
            bank = std::clamp(bank, -guidance.lnavMaxBank, guidance.lnavMaxBank);
        }
        commandBank(bank);
        return;
    }
    // A leg LNAV joins along a turn it draws, or that turns from the aircraft's track where it
    // began there, is flown on that turn: this law's turn was not drawn.
    if (leg && fms->lnavJoin() == nullptr && !leg->aircraftStart &&
        turnInRequiredDirection(*leg, state->currentDesiredTrack)) {
        return;
    }
    // A desired track of exactly 000 is steered too: it is a path flown due north, not a missing
    // one, and left without a command a leg along a meridian drifted off with the wind.
    flyTrack(
        static_cast<float>(normalize360(state->currentDesiredTrack + lnavTrackCorrection(*state))));
}

// Rolling into a turn too short to settle at its bank, that bank and no more: the turn-rate
// trim's catch-up on top kept the roll going at 5 deg/s into a 9.5-degree turn over a fix, the
// roll out began with the bank still rising, and the track swung 4.9 deg past the next leg's
// course. Once the bank is reached the trim holds the arc.
double FlightDirector::rollInBank(double bank, double arcBank) const {
    const bool rollingIn = std::fabs(currentBank()) < std::fabs(arcBank);
    return rollingIn && std::fabs(bank) > std::fabs(arcBank) ? arcBank : bank;
}

// Degrees of track back toward the LNAV path: 30 per nm off it, at most 30.
double FlightDirector::lnavTrackCorrection(const LnavState& state) {
    return step(lnavPi, dt, 0.0, -state.crossTrackError);
}

// A leg that must be joined turning one way is turned onto at the LNAV bank that way until the
// track is within 45 degrees of its course where the aircraft is (LNAV's desired track); false
// once that turn is done or when the leg asks for none.
bool FlightDirector::turnInRequiredDirection(FlightPlanLeg& leg, double course) {
    TerminalLeg& procedure = leg.trmLeg;
    const bool left = procedure.turnDirection == kTurnLeft;
    if ((!left && procedure.turnDirection != kTurnRight) || procedure.turnDirectionDone) {
        return false;
    }
    commandBank(left ? kRequiredTurnBank : -kRequiredTurnBank);
    // The track against LNAV's course where the aircraft is, as LNAV counts the turn flown when
    // it engages: the heading against the leg's initial course disagreed with LNAV by the drift
    // and, run first on the engagement frame, flew a short turn where LNAV drew the long one.
    const float track = gps ? gps->trueTrack : 0.0f;
    if (std::fabs(angleDifference(track, static_cast<float>(course))) <
        static_cast<float>(kRequiredTurnDoneWithin)) {
        procedure.turnDirectionDone = true;
    }
    return true;
}

// Command bars.

void FlightDirector::updateCommandBars() {
    const bool airborne = isAirborne();
    const bool toga = vertical.active == FdVerticalMode::Toga;
    const float pitch = currentPitch();
    double pitchBarStep = guidance.pitchRateMax * dt;
    if (!airborne) {
        pitchBarStep *= 2.0;
    } else if (toga) {
        pitchBarStep *= 0.5;
    }
    const float aoaMargin = adc ? adc->aoaMargin : 0.0f;
    // Out of view the bar stays with the aircraft, to come back from there.
    const float target = tcsActive || pitchGuidanceWithdrawn ? pitch : autopilotPitchCommand();
    float bar = moveToward(pitchCommandBar_, target, pitchBarStep);
    bar = std::clamp(bar, pitch - kPitchBarBand, pitch + kPitchBarBand);
    bar = std::max({bar, pitchLimitUp, Autopilot::stallLimitedPitch(pitch, aoaMargin)});
    if (airborne && toga) {
        bar = std::max(bar, kTogaPitchBarLimit);
    }
    pitchCommandBar_ = bar;
    bankCommandBar_ =
        moveToward(bankCommandBar_, tcsActive ? currentBank() : autopilotBankCommand(),
                   guidance.bankRateMax * dt);
}

// Slower than LNAV's low-airspeed bank limit applies, the turn is drawn from that limit: drawn
// from the autopilot's 27 degrees, 0.92 of it asked 24.8 of an LNAV held to 24.5, which had no
// bank left to correct with, and a DIRECT TO the fix behind at 170 kt and 2,500 ft was flown
// 0.21 nm outside. The limit follows the airspeed, not the ground speed the turn is drawn for:
// taken from the ground speed with the wind's 6 kt added, a loop drawn at 182 kt indicated got
// the autopilot's bank, and LNAV, held to its own at 180 kt, was flown 0.11 nm outside it.
double FlightDirector::lowAltitudeBankLimit(float trueAirspeed, double altitudeFeet) const {
    const double maximum = autopilotMaxBank();
    return trueAirspeed < trueAirspeedFromCas(guidance.lnavMaxBankIas, altitudeFeet)
               ? std::min(maximum, guidance.lnavMaxBank)
               : maximum;
}

float FlightDirector::lnavTightestTurn(float groundSpeed) const {
    const double maximum = autopilotMaxBank();
    const double bank = calibratedAirspeed() < guidance.lnavMaxBankIas
                            ? std::min(maximum, guidance.lnavMaxBank)
                            : maximum;
    if (bank <= 0.0) {
        return 0.0f;
    }
    const double speed = groundSpeed * kMetresPerNm / 3600.0;
    return static_cast<float>(speed * speed / (std::tan(bank * kRadiansPerDegree) * kGravity) /
                              kMetresPerNm);
}

// Turn geometry for the LNAV path: the bank the heading law would ask for the course change,
// limited by altitude, gives the radius; a zero course change needs no turn.
float FlightDirector::computeTurnGeometry(float courseChange, float groundSpeed, float trueAirspeed,
                                          float& lead, float altitudeFeet) {
    PiController law = headingPi;
    law.kp = scheduleHeadingGain(groundSpeed);
    const double asked = std::fabs(step(law, dt, 0.0, courseChange));
    const double h = std::clamp(double{altitudeFeet}, 0.0, 35000.0);
    const double maximum = autopilotMaxBank();
    double limit = maximum;
    if (h >= 25000.0) {
        limit = maximum * (0.65 + 0.2 * (1.0 - (h - 25000.0) / 10000.0));
    } else if (h >= 10000.0) {
        limit = 0.85 * maximum;
    } else {
        // Below 5,000 ft too: a turn drawn at the autopilot's full bank left LNAV no bank to
        // correct with, nor room for its low-airspeed limit, and was flown 0.3 nm outside.
        limit = 0.92 * lowAltitudeBankLimit(trueAirspeed, h);
    }
    const double bank = std::min(asked, limit);
    lead = 0.0f;
    if (bank <= 0.0) {
        return 0.0f;
    }
    const double speed = groundSpeed * kMetresPerNm / 3600.0;
    const double radius =
        speed * speed / (std::tan(bank * kRadiansPerDegree) * kGravity) / kMetresPerNm;
    const double halfTurn = std::min(std::fabs(double{courseChange}), 150.0) / 2.0;
    lead = static_cast<float>(radius * std::tan(halfTurn * kRadiansPerDegree));
    return static_cast<float>(radius);
}

} // namespace tavi

/*
 * Every 250 ms of frame time this runs one controller step: it reads the AHRS, FADEC levers,
 * exits, packs and static pressure, picks a target cabin altitude and a commanded rate for the
 * current mode, then moves the cabin and raises or clears the cabin altitude warning. The control
 * functions must run before moveCabin, which uses the target and the commanded rate they leave.
 * The differential pressure left by one step steers the rate stepping of the next. Until the
 * simulation clock is nonzero, each step places the cabin directly on its target.
 */
#include "airframe/Pressure.h"

#include "airframe/Fadec.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pneumatic.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Baro.h"
#include "avionics/EicasDau.h"
#include "core/Aircraft.h"
#include "core/Format.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

// Rates are in ft/min, so a step's milliseconds are turned into minutes: 600 ft/min over 250 ms
// moves the cabin 600 * 250 / 60000 = 2.5 ft.
constexpr double kMsPerMinute = 60000.0;
// A reposition moves the outside altitude by more than this between two steps.
constexpr double kAltitudeJump = 1000.0;
// Below this outside altitude the controller gives up.
constexpr double kLowestOutsideAltitude = -2000.0;
// The schedule: 4.0 psi at sea level, growing to 7.8 psi at 37000 ft.
constexpr double kScheduleBaseDifferential = 4.0;
// For example, at 18500 ft the schedule is 4.0 + 3.8 * 18500 / 37000 = 5.9 psi; above 37000 ft it
// stays at 7.8 psi.
constexpr double kScheduleGrowth = 3.8;
constexpr double kScheduleTopAltitude = 37000.0;
// The cabin is held this much above the outside pressure for take-off and climb.
constexpr double kTakeoffDifferential = 0.2;
// The cabin is kept a little above the landing field.
constexpr double kLandingFieldOffset = -0.16;
// rateToTarget commands 8 ft/min per foot of gap before clamping, so a gap of 100 ft asks for 800
// ft/min.
constexpr double kRateGain = 8.0;
constexpr double kDeadband = 20.0;
constexpr double kNoPackDeadband = 10.0;
constexpr double kTakeoffDescentRate = -450.0;
constexpr double kSteepDescentVerticalSpeed = -2000.0;
constexpr double kFewerPacksClimbRate = 1500.0;
constexpr double kOnePackClimbRate = 1200.0;
constexpr double kNoPackRate = 4000.0;
constexpr double kLandingRate = 650.0;
constexpr double kGroundRate = 200.0;
constexpr double kMinimumRate = 50.0;
constexpr double kHoldMargin = 50.0;
constexpr double kReliefStep = 15.0;
constexpr double kRateStep = 25.0;
// wantedRate caps a climb at maxClimbRate only while the differential is below this.
constexpr double kNearMaxDifferential = 8.05;
constexpr double kMaxCabinRate = 3000.0;
// The climb mode hands over to the schedule after this long even if the schedule has not reached
// the cabin.
constexpr uint32_t kLongestClimbSeconds = 900;
// The FADEC's lever ranges, in degrees of lever travel.
constexpr float kIdleLowest = 22.0f;
constexpr float kIdleHighest = 28.0f;
constexpr float kTakeoffLowest = 72.0f;
constexpr float kTakeoffHighest = 78.0f;

// Both ends count as inside.
bool within(float angle, float lowest, float highest) {
    return angle >= lowest && angle <= highest;
}

// NaN or infinity reads as 0, and the clamp keeps the cast in the range of int32_t; the fraction
// is truncated toward zero.
int32_t truncatedVerticalSpeed(float feetPerMinute) {
    if (!std::isfinite(feetPerMinute)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(feetPerMinute, -1.0e6f, 1.0e6f));
}

} // namespace

void Pressure::setLandingElevation(int32_t feet) {
    landingElevation_ = std::clamp(feet, kLowestLandingElevation, kHighestLandingElevation);
}

// The text is refreshed every frame, even on frames that run no step. A negative frame delta adds
// nothing.
void Pressure::update(Aircraft& aircraft) {
    landingElevationText_ = integerText(landingElevation_, 5);
    stepTimeMs += static_cast<uint32_t>(std::max(aircraft.frameDeltaMs, 0));
    if (stepTimeMs < kStepMs) {
        return;
    }
    // Without a standard atmosphere and a static pressure there is no outside altitude.
    const Baro* baro = aircraft.baro();
    if (baro && std::isfinite(baro->staticPressure()) && baro->staticPressure() > 0.0) {
        step(aircraft, *baro);
    }
    // Reset even when no step ran, so time without a usable baro is dropped rather than saved up.
    // Time past 250 ms in the last frame is spent in this step, not carried over.
    stepTimeMs = 0;
}

// packsRunning_ is stored first because every control function and moveCabin read it.
void Pressure::step(Aircraft& aircraft, const Baro& baro) {
    packsRunning_ = countPacksRunning(aircraft);
    const Inputs in = readInputs(aircraft, baro);
    // A reposition is told apart from the outside altitude of the previous step.
    if (!started || std::fabs(in.outside - previousAircraftAltitude) > kAltitudeJump) {
        commandedRate = 0.0;
        cabinRate = 0.0;
        aircraftAltitude = in.outside;
        previousAircraftAltitude = in.outside;
    }
    control(baro, in);
    // The first step sets the cabin directly, so it moves over no more than one step.
    const uint32_t stepMs = started ? stepTimeMs : std::min(stepTimeMs, kStepMs);
    moveCabin(baro, in, stepMs / kMsPerMinute);
    // Until this holds, control keeps setting the cabin directly onto its target.
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
    updateWarning(aircraft);
}

Pressure::Inputs Pressure::readInputs(Aircraft& aircraft, const Baro& baro) const {
    Inputs in;
    in.now = aircraft.simTimeMs;
    if (const Ahrs* ahrs = aircraft.ahrs()) {
        in.onGround = ahrs->onGround;
        in.verticalSpeed = truncatedVerticalSpeed(ahrs->unit(1).verticalSpeed);
    }
    // Without a FADEC the levers rest at idle.
    in.bothLeversAtIdle = true;
    if (const Fadec* fadec = aircraft.fadec()) {
        // leverAtTakeoff is set if any lever is in 72..78 degrees; bothLeversAtIdle needs every
        // lever in 22..28 degrees.
        for (const float angle : fadec->leverAngle()) {
            in.leverAtTakeoff = in.leverAtTakeoff || within(angle, kTakeoffLowest, kTakeoffHighest);
            in.bothLeversAtIdle = in.bothLeversAtIdle && within(angle, kIdleLowest, kIdleHighest);
        }
    }
    if (const Mechanisation* mechanisation = aircraft.mechanisation()) {
        in.exitOpen = mechanisation->exitOpen[0] > 0.0f || mechanisation->exitOpen[1] > 0.0f;
    }
    in.outside = baro.altitudeAtPressure(baro.staticPressure());
    const double scheduled =
        kScheduleBaseDifferential +
        kScheduleGrowth * std::clamp(in.outside, 0.0, kScheduleTopAltitude) / kScheduleTopAltitude;
    in.schedule = baro.altitudeWithPressureOffset(in.outside, scheduled);
    in.landingField = baro.altitudeWithPressureOffset(landingElevation_, kLandingFieldOffset);
    return in;
}

int32_t Pressure::countPacksRunning(const Aircraft& aircraft) {
    const Pneumatic* pneumatic = aircraft.pneumatic();
    if (!pneumatic) {
        return 0;
    }
    return pneumatic->packsRunning();
}

void Pressure::control(const Baro& baro, const Inputs& in) {
    aircraftAltitude = in.outside;
    // Below -2000 ft the mode is left unchanged and the setting of the cabin before the start is
    // skipped.
    if (in.outside < kLowestOutsideAltitude) {
        targetCabinAltitude_ = 0.0;
        commandedRate = 0.0;
        return;
    }
    if (mode == kModeNotChosen) {
        mode = in.onGround ? kGroundMode : kScheduleMode;
    }
    // A take-off lever on the ground overrides whatever mode is current, including landing and
    // ground.
    if ((in.onGround && in.leverAtTakeoff) || mode == kTakeoffMode) {
        controlTakeoff(baro, in);
    } else if (mode == kClimbMode) {
        controlClimb(baro, in);
    } else if (mode == kScheduleMode) {
        controlSchedule(in);
    } else if (in.onGround && mode == kLandingMode) {
        controlLanding();
    } else {
        controlGround(in);
    }
    // The cabin is placed on its target, and the differential is worked out again for the new
    // cabin.
    if (!started) {
        cabinAltitude = targetCabinAltitude_;
        targetCabinAltitude_ = 0.0;
        differentialPressure = baro.pressureDifference(cabinAltitude, in.outside);
    }
}

// The target is held a little below the outside altitude, and the only rate commanded is a -450
// ft/min descent. Both levers at idle on the ground switch to landing mode. departureElevation is
// refreshed on every ground step, so the climb uses the last one.
void Pressure::controlTakeoff(const Baro& baro, const Inputs& in) {
    mode = kTakeoffMode;
    targetCabinAltitude_ = baro.altitudeWithPressureOffset(in.outside, kTakeoffDifferential);
    commandedRate = targetCabinAltitude_ < cabinAltitude ? kTakeoffDescentRate : 0.0;
    if (!in.onGround) {
        mode = kClimbMode;
        climbStartTime = in.now;
        return;
    }
    if (in.bothLeversAtIdle) {
        mode = kLandingMode;
    }
    departureElevation = static_cast<int32_t>(in.outside);
}

// The cabin stays at the departure target until the schedule altitude is no longer below the
// cabin, or until 900 s have passed. The switch to the schedule happens within the same step.
void Pressure::controlClimb(const Baro& baro, const Inputs& in) {
    targetCabinAltitude_ =
        baro.altitudeWithPressureOffset(departureElevation, kTakeoffDifferential);
    commandedRate = targetCabinAltitude_ < cabinAltitude ? kTakeoffDescentRate : 0.0;
    const bool climbGoingOn = (in.now - climbStartTime) / 1000 <= kLongestClimbSeconds;
    if (in.schedule < cabinAltitude && climbGoingOn) {
        if (in.onGround && in.bothLeversAtIdle) {
            mode = kLandingMode;
        }
        return;
    }
    mode = kScheduleMode;
    targetCabinAltitude_ = std::max(in.schedule, in.landingField);
    // Only when the aircraft descends faster than 2000 ft/min may the cabin descend at
    // maxDescentRate (-1300 ft/min); otherwise it is held to -450 ft/min.
    const double lowest =
        in.verticalSpeed >= kSteepDescentVerticalSpeed ? kTakeoffDescentRate : maxDescentRate;
    // Two packs limit the climb to maxClimbRate; fewer packs allow 1500 ft/min here, and
    // wantedRate later caps one pack at 1200.
    const double highest = packsRunning_ == 2 ? maxClimbRate : kFewerPacksClimbRate;
    commandedRate = rateToTarget(kDeadband, lowest, highest);
    applyMinimumRate();
}

// One pack holds the cabin where it is and never climbs it.
void Pressure::controlSchedule(const Inputs& in) {
    if (packsRunning_ > 0) {
        targetCabinAltitude_ = std::max(in.schedule, in.landingField);
        if (packsRunning_ == 1 && targetCabinAltitude_ >= cabinAltitude) {
            targetCabinAltitude_ = cabinAltitude;
        }
        const double lowest =
            in.verticalSpeed >= kSteepDescentVerticalSpeed ? kTakeoffDescentRate : maxDescentRate;
        commandedRate = rateToTarget(kDeadband, lowest, maxClimbRate);
    } else {
        // With no pack the cabin is steered toward the outside altitude at up to 4000 ft/min
        // either way.
        targetCabinAltitude_ = in.outside;
        commandedRate = rateToTarget(kDeadband, -kNoPackRate, kNoPackRate);
    }
    applyMinimumRate();
    if (in.onGround && in.bothLeversAtIdle) {
        mode = kLandingMode;
    }
}

// The cabin is driven at 650 ft/min toward landingElevation_ itself, not toward the offset
// landingField. Within 20 ft it settles and hands over to the ground mode.
void Pressure::controlLanding() {
    targetCabinAltitude_ = landingElevation_;
    if (std::fabs(cabinAltitude - targetCabinAltitude_) < kDeadband) {
        mode = kGroundMode;
        commandedRate = 0.0;
    } else {
        commandedRate =
            cabinAltitude >= targetCabinAltitude_ + kDeadband ? -kLandingRate : kLandingRate;
    }
}

// The cabin follows the outside altitude at 200 ft/min with a 20 ft dead band, and switches to the
// schedule once airborne.
void Pressure::controlGround(const Inputs& in) {
    targetCabinAltitude_ = in.outside;
    if (std::fabs(cabinAltitude - in.outside) < kDeadband) {
        commandedRate = 0.0;
    } else {
        commandedRate = cabinAltitude >= in.outside + kDeadband ? -kGroundRate : kGroundRate;
    }
    if (!in.onGround) {
        mode = kScheduleMode;
    }
}

// For example, target 5000 and cabin 4990 gives a 10 ft gap, so 0. Target 5100 and cabin 5000
// gives 8 * 100 = 800, which is clamped to a highest rate of 650.
double Pressure::rateToTarget(double deadband, double lowest, double highest) const {
    const double gap = targetCabinAltitude_ - cabinAltitude;
    if (std::fabs(gap) < deadband) {
        return 0.0;
    }
    return std::clamp(kRateGain * gap, lowest, highest);
}

// Outside the dead band, a rate slower than 50 ft/min is raised to 50 ft/min with its sign kept,
// so a small gap still closes.
void Pressure::applyMinimumRate() {
    if (std::fabs(commandedRate) < kMinimumRate &&
        std::fabs(targetCabinAltitude_ - cabinAltitude) >= kDeadband) {
        commandedRate = commandedRate < 0.0 ? -kMinimumRate : kMinimumRate;
    }
}

void Pressure::moveCabin(const Baro& baro, const Inputs& in, double minutes) {
    // Saved here so the next step's jump test compares against this step's outside altitude.
    previousAircraftAltitude = aircraftAltitude;
    // An open exit equalises the cabin at once: no differential, and the cabin rate equals the
    // aircraft's vertical speed.
    if (in.exitOpen) {
        targetCabinAltitude_ = in.outside;
        cabinAltitude = in.outside;
        commandedRate = in.verticalSpeed;
        cabinRate = in.verticalSpeed;
        differentialPressure = 0.0;
        return;
    }
    // Without packs the rate is set directly, with a 10 ft dead band and no rate stepping.
    if (packsRunning_ == 0) {
        targetCabinAltitude_ = in.outside;
        commandedRate = rateToTarget(kNoPackDeadband, -kNoPackRate, kNoPackRate);
        cabinRate = commandedRate;
    } else {
        settleCabinRate();
        cabinRate = std::clamp(cabinRate, -kMaxCabinRate, kMaxCabinRate);
    }
    cabinAltitude += cabinRate * minutes;
    differentialPressure = baro.pressureDifference(cabinAltitude, in.outside);
}

// With packs the cabin's rate moves by small steps: relief first, then towards the wanted rate.
void Pressure::settleCabinRate() {
    if (differentialPressure > maxDifferential) {
        cabinRate += kReliefStep;
        return;
    }
    if (differentialPressure < minDifferential) {
        cabinRate -= kReliefStep;
        return;
    }
    cabinRate += std::clamp(wantedRate() - cabinRate, -kRateStep, kRateStep);
    if (differentialPressure > minDifferential && differentialPressure < maxDifferential) {
        if (cabinRate > maxClimbRate && packsRunning_ == 2) {
            cabinRate -= kRateStep;
        }
        if (cabinRate < maxDescentRate) {
            cabinRate += kRateStep;
        }
    }
}

// The checks are tried in order and the first match wins. A commanded rate that points away from a
// target more than 50 ft off is replaced by a hold at 0. The final clamp caps the climb at 650
// ft/min with two packs and 1200 with fewer.
double Pressure::wantedRate() const {
    if (commandedRate > maxClimbRate && differentialPressure < kNearMaxDifferential &&
        packsRunning_ == 2) {
        return maxClimbRate;
    }
    if (commandedRate < maxDescentRate && differentialPressure > minDifferential) {
        return maxDescentRate;
    }
    if (targetCabinAltitude_ - cabinAltitude > kHoldMargin && commandedRate < 0.0) {
        return 0.0;
    }
    if (cabinAltitude - targetCabinAltitude_ > kHoldMargin && commandedRate > 0.0) {
        return 0.0;
    }
    const double highest = packsRunning_ == 2 ? maxClimbRate : kOnePackClimbRate;
    return std::clamp(commandedRate, static_cast<double>(maxDescentRate), highest);
}

// The warning request is raised only when the cabin crosses above 9900 ft, and each new crossing
// clears the acknowledgement. On descending back through 9900 ft the request is dropped, unless
// the ADC reports an overspeed on either side.
void Pressure::updateWarning(Aircraft& aircraft) {
    if (cabinAltitude > kWarningAltitude && !cabinAltitudeWarning) {
        cabinAltitudeAcknowledged_ = false;
        if (EicasDau* eicasDau = aircraft.eicasDau()) {
            eicasDau->setWarningRequest(true);
        }
        cabinAltitudeWarning = true;
    } else if (cabinAltitude <= kWarningAltitude && cabinAltitudeWarning) {
        cabinAltitudeWarning = false;
        cabinAltitudeAcknowledged_ = false;
        // The master warning has no message to hold it: its request goes with the high cabin,
        // unless an overspeed still holds it.
        const Adc* adc = aircraft.adc();
        EicasDau* eicasDau = aircraft.eicasDau();
        if (eicasDau && !(adc && (adc->isOverspeed(1) || adc->isOverspeed(2)))) {
            eicasDau->setWarningRequest(false);
        }
    }
}

} // namespace tavi

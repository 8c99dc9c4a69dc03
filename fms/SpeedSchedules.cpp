#include "fms/SpeedSchedules.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "cdu/PerfInit.h"
#include "fms/CruiseLevel.h"
#include "fms/FlightPlan.h"
#include "fms/PerfPrediction.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavi {

namespace {

constexpr float kHighestCruiseAltitude = 37000.0f;
constexpr float kLongRangeMachFrom = 29000.0f;

int32_t truncated(double value) {
    return static_cast<int32_t>(std::trunc(value));
}

// The leg's speed constraint, when the leg is in the plan and has one.
const LegConstraints* legSpeedConstraint(const FlightPlan& plan, std::size_t index) {
    if (index >= plan.legCount() || !plan.legs[index].vnav.hasSpeed) {
        return nullptr;
    }
    return &plan.legs[index].vnav;
}

// The static pressure ratio at an altitude (ft) as the conversions take it, below 0 at 0: a
// schedule works it out once for all its conversions there.
double pressureRatioAt(float altitude) {
    return pressureRatioAtAltitude(std::max(static_cast<double>(altitude), 0.0));
}

SpeedPair belowDescentCeilingAt(SpeedPair pair, float altitude, double pressureRatio) {
    // VMO of the altitude: the speed limit's 240 kt lay only 10 kt below the 250 kt allowed under
    // 8,000 ft, and on a 4-degree leg at idle the protection eased the descent at 248 kt, before
    // the crew's speed brakes came out, crossing the constraint at its end 292 ft high.
    if (pair.ias > 0) {
        pair.ias = std::min(
            pair.ias, truncated(Adc::vmoAtAltitude(altitude) - kScheduleDescentOverspeedMargin));
    }
    if (pair.mach > 0.0) {
        const double machSpeed = casFromMachAtPressureRatio(Adc::mmo, pressureRatio);
        pair.mach = std::min(
            pair.mach,
            machFromCasAtPressureRatio(machSpeed - kScheduleDescentOverspeedMargin, pressureRatio));
    }
    return pair;
}

// The pair within VMO (kt) and the airframe's MMO where the static pressure ratio is given: a
// Mach number alone is bounded by VMO's Mach there too, and an airspeed alone by MMO's airspeed.
// A manual cruise of M.74 at FL120 gave 399 kt with VMO 320; 280 kt at FL370 gave M.856.
SpeedPair withinEnvelopeAt(SpeedPair pair, int32_t vmo, double pressureRatio) {
    const auto mmo = double{Adc::mmo};
    if (pair.mach > 0.0) {
        pair.mach = std::min(pair.mach, mmo);
        if (pair.ias == 0) {
            pair.mach = std::min(pair.mach, machFromCasAtPressureRatio(vmo, pressureRatio));
        }
    } else if (pair.ias > 0) {
        pair.ias = std::min(pair.ias, truncated(casFromMachAtPressureRatio(mmo, pressureRatio)));
    }
    return pair;
}

// The speed flown for a pair where the static pressure ratio is given: the lower of the airspeed
// and the Mach's airspeed.
float pairSpeed(const SpeedPair& pair, double pressureRatio) {
    const double machSpeed = casFromMachAtPressureRatio(pair.mach, pressureRatio);
    if (pair.ias == 0) {
        return static_cast<float>(truncated(machSpeed));
    }
    return static_cast<float>(truncated(std::min<double>(pair.ias, machSpeed)));
}

} // namespace

SpeedPair belowDescentCeiling(SpeedPair pair, float altitude) {
    return belowDescentCeilingAt(pair, altitude, pressureRatioAt(altitude));
}

SpeedPair SpeedSchedules::climbModeSpeeds() const {
    if (perfInit.isManualClimb) {
        return {perfInit.manualClimbIas, perfInit.manualClimbMach};
    }
    return {perfInit.defaultClimbIas, perfInit.defaultClimbMach};
}

SpeedPair SpeedSchedules::cruiseModeSpeeds(float altitude) const {
    return cruiseModeSpeedsAt(cruiseScheduleAltitude(altitude), limits(true));
}

float SpeedSchedules::cruiseScheduleAltitude(float altitude) const {
    const bool stepping =
        perfInit.cruiseReached && !perfInit.descentStarted && cruise.stepClimbActive(perfInit);
    return std::clamp(stepping ? altitude : static_cast<float>(cruise.altitude(perfInit)), 0.0f,
                      kHighestCruiseAltitude);
}

bool SpeedSchedules::climbsToNewLevel(float altitude) const {
    return perfInit.cruiseReached && !perfInit.descentStarted &&
           altitude <= static_cast<float>(cruise.altitude(perfInit)) - kScheduleNewLevelBand;
}

SpeedPair SpeedSchedules::cruiseModeSpeedsAt(float a, const SpeedPair& envelopeTop) const {
    switch (perfInit.cruizeMode) {
    case 0: {
        const double mach =
            a > kLongRangeMachFrom ? 0.6 + (a - kLongRangeMachFrom) / 12000.0 * 0.14 : 0.6;
        return {240, mach};
    }
    case 1:
        return {220, 0.0};
    case 2:
        return envelopeTop;
    default:
        return {perfInit.manualCruiseIas, perfInit.manualCruiseMach};
    }
}

SpeedPair SpeedSchedules::descentModeSpeeds() const {
    return descentModeSpeeds(limits(true));
}

SpeedPair SpeedSchedules::descentModeSpeeds(const SpeedPair& envelopeTop) const {
    return {perfInit.descentSpeed(static_cast<float>(envelopeTop.ias)),
            perfInit.descentMach(static_cast<float>(envelopeTop.mach))};
}

// The targets of the present altitude keep the air data's limits of that altitude. The speeds
// further along the route are bounded by the airframe's: the present limits (250 kt low down)
// would hold a climb, cruise or descent far above to 250 kt and predict it long, and the speed
// limit already holds them low down.
SpeedPair SpeedSchedules::limits(bool present) const {
    return present ? SpeedPair{truncated(envelope.vmo), envelope.mmo}
                   : SpeedPair{truncated(Adc::vmo), Adc::mmo};
}

int32_t SpeedSchedules::minimumSpeed() const {
    return truncated(kScheduleMinimumSpeedFactor * envelope.lowSpeedLimit);
}

float SpeedSchedules::scheduleResult(const SpeedPair& pair, float altitude) {
    if (pair.mach == 0.0) {
        return static_cast<float>(pair.ias);
    }
    return pairSpeed(pair, pressureRatioAt(altitude));
}

void SpeedSchedules::writeMode(SpeedTarget& mode, const SpeedPair& pair, float altitude) const {
    mode.ias = pair.ias;
    mode.mach = pair.mach;
    if (pair.ias >= 1 && pair.mach == 0.0) {
        mode.iasActive = true;
    } else if (pair.ias == 0 && pair.mach > 0.0) {
        mode.iasActive = false;
    } else {
        mode.iasActive = casFromMachAtAltitude(pair.mach, altitude) > pair.ias;
    }
    mode.machActive = !mode.iasActive;
}

void SpeedSchedules::writeLimited(SpeedTarget& limited, const SpeedTarget& mode,
                                  const SpeedPair& pair, float altitude) const {
    limited = mode;
    limited.ias = pair.ias;
    limited.mach = pair.mach;
    limited.iasActive = pair.ias != 0 && (pair.mach == 0.0 ||
                                          casFromMachAtAltitude(mode.mach, altitude) >= mode.ias);
    limited.machActive = !limited.iasActive;
}

float SpeedSchedules::climbSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index,
                                         bool update) {
    SpeedPair pair = climbModeSpeeds();
    if (update) {
        writeMode(current.climb, pair, altitude);
    }
    int32_t high = limits(update).ias;
    // A speed limit of 0 is none: it caps nothing, where the margin below it would make the
    // envelope's top -10 kt.
    if (perfInit.spdLim != 0 && perfInit.altLim != 0 &&
        altitude < static_cast<float>(perfInit.altLim) &&
        high >= perfInit.spdLim - kScheduleSpeedLimitMargin) {
        high = perfInit.spdLim - kScheduleSpeedLimitMargin;
    }
    if (const LegConstraints* constraint = legSpeedConstraint(plan, index)) {
        pair = {constraint->speed, constraint->mach};
    }
    if (pair.ias > 0) {
        pair.ias = std::min(std::max(pair.ias, minimumSpeed()), high);
    }
    pair = withinEnvelopeAt(pair, limits(update).ias, pressureRatioAt(altitude));
    if (update) {
        writeLimited(current.climbLimited, current.climb, pair, altitude);
    }
    return scheduleResult(pair, altitude);
}

float SpeedSchedules::cruiseSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index,
                                          bool update) {
    const float scheduleAltitude = cruiseScheduleAltitude(altitude);
    return cruiseSpeedTakenAt(scheduleAltitude, scheduleAltitude, plan, index, update);
}

// Taken at the new level, the pair's Mach number held from below its crossover made the command
// its airspeed at the altitude passed, above the pair's: 252 kt at FL240 for 240 kt and M.60,
// while the predictions priced the new level's 230 kt all the way up.
float SpeedSchedules::levelClimbSpeedSchedule(float altitude, const FlightPlan& plan,
                                              std::size_t index, bool update) {
    const float passed = std::clamp(altitude, 0.0f, kHighestCruiseAltitude);
    return cruiseSpeedTakenAt(passed, passed, plan, index, update);
}

// Held as a Mach number, the new level's pair made the command 208 kt at FL330 and 228 kt at
// FL290 on the way down to FL290, where the predictions priced 228 kt all the way down.
float SpeedSchedules::levelDescentSpeedSchedule(float altitude, const FlightPlan& plan,
                                                std::size_t index) {
    return cruiseSpeedTakenAt(cruiseScheduleAltitude(altitude),
                              std::clamp(altitude, 0.0f, kHighestCruiseAltitude), plan, index,
                              false);
}

float SpeedSchedules::cruiseSpeedTakenAt(float a, float flown, const FlightPlan& plan,
                                         std::size_t index, bool update) {
    const SpeedPair envelopeTop = limits(update);
    SpeedPair pair = cruiseModeSpeedsAt(a, envelopeTop);
    if (update) {
        writeMode(current.cruise, pair, a);
    }
    if (perfInit.spdLim != 0 && perfInit.altLim != 0 && a <= static_cast<float>(perfInit.altLim) &&
        pair.ias > perfInit.spdLim) {
        pair.ias = perfInit.spdLim;
    }
    if (const LegConstraints* constraint = legSpeedConstraint(plan, index)) {
        pair.ias = constraint->speed;
    }
    if (pair.ias > 0) {
        pair.ias = std::min(std::max(pair.ias, minimumSpeed()), envelopeTop.ias);
    }
    pair = withinEnvelopeAt(pair, envelopeTop.ias, pressureRatioAt(flown));
    if (update) {
        writeLimited(current.cruiseLimited, current.cruise, pair, a);
        current.cruise.iasActive = current.cruiseLimited.iasActive;
        current.cruise.machActive = current.cruiseLimited.machActive;
        current.maxAltitude = perfInit.maxAltitude();
        current.optimumAltitude = perfInit.optimumAltitude();
    }
    return scheduleResult(pair, flown);
}

float SpeedSchedules::descentSpeedSchedule(float altitude, const FlightPlan& plan,
                                           std::size_t index, bool update) {
    const SpeedPair envelopeTop = limits(update);
    SpeedPair pair = descentModeSpeeds(envelopeTop);
    if (update) {
        writeMode(current.descent, pair, altitude);
    }
    if (perfInit.spdLim != 0 &&
        altitude <= static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand &&
        pair.ias > perfInit.spdLim) {
        pair.ias = perfInit.spdLim - kScheduleSpeedLimitMargin;
    }
    if (const LegConstraints* constraint = legSpeedConstraint(plan, index)) {
        pair.ias = constraint->speed;
    }
    if (pair.ias > 0) {
        pair.ias = std::min(std::max(pair.ias, minimumSpeed()), envelopeTop.ias);
    }
    // The airframe's limits less the margin, VMO/MMO descents too: a descent flown at them is
    // one the overspeed protection takes over.
    const double pressureRatio = pressureRatioAt(altitude);
    pair = belowDescentCeilingAt(withinEnvelopeAt(pair, envelopeTop.ias, pressureRatio), altitude,
                                 pressureRatio);
    if (update) {
        writeLimited(current.descentLimited, current.descent, pair, altitude);
        current.descent.iasActive = current.descentLimited.iasActive;
        current.descent.machActive = current.descentLimited.machActive;
    }
    return pair.mach == 0.0 ? static_cast<float>(pair.ias) : pairSpeed(pair, pressureRatio);
}

double descentSpeedFromTop(double topSpeed, float topAltitude, float altitude) {
    return topSpeed + std::max(topAltitude - altitude, 0.0f) / kDescentFeetPerKnotAccelerating;
}

float SpeedSchedules::cruiseAltitude() const {
    return static_cast<float>(cruise.altitude(perfInit));
}

double approachSlowingSpeed(const FlightPlan& plan, std::size_t index, double toGo,
                            double minimum) {
    double slowest = std::numeric_limits<double>::infinity();
    if (plan.legCount() == 0 || !plan.routeEndFound) {
        return slowest;
    }
    // The approach's legs end the route: walked back from its end, each leg's start comes with
    // the miles still to go there.
    double toGoAtStart = 0.0;
    for (std::size_t i = std::min<std::size_t>(plan.routeEndLeg, plan.legCount() - 1) + 1;
         i-- > index;) {
        const FlightPlanLeg& leg = plan.legs[i];
        if (leg.proc() != kProcApproach) {
            break;
        }
        toGoAtStart += leg.pathLength();
        if (leg.vnav.hasSpeed && leg.vnav.speed > 0) {
            const double before = std::max(toGo - toGoAtStart, 0.0);
            slowest = std::min(slowest, std::max<double>(leg.vnav.speed, minimum) +
                                            before * kApproachSlowingKnotsPerNm);
        }
    }
    return slowest;
}

void SpeedSchedules::updateSpeedTargets(const FlightPlan& plan, float altitude) {
    climbSpeedSchedule(altitude, plan, plan.activeLeg, true);
    if (climbsToNewLevel(altitude)) {
        levelClimbSpeedSchedule(altitude, plan, plan.activeLeg, true);
    } else {
        cruiseSpeedSchedule(altitude, plan, plan.activeLeg, true);
    }
    const float descentAltitude =
        perfInit.descentStarted ? altitude : static_cast<float>(cruise.altitude(perfInit));
    descentSpeedSchedule(descentAltitude, plan, plan.activeLeg, true);
}

PlanSpeedSchedule PlanSpeedSchedule::onLeg(std::size_t index) const {
    PlanSpeedSchedule schedule = *this;
    schedule.leg = index;
    return schedule;
}

float PlanSpeedSchedule::climbSpeedAt(float altitude, float elevation, float distanceFlown) const {
    float speed = schedules.climbSpeedSchedule(altitude, plan, leg, false);
    const float height = std::max(altitude - elevation, envelope.radioAltitude);
    if (height < static_cast<float>(perfInit.depAgl) &&
        distanceFlown < static_cast<float>(perfInit.depDist)) {
        speed = std::min(speed, static_cast<float>(perfInit.depIas));
        if (envelope.referenceSpeed3 > 0) {
            speed = std::min(speed, static_cast<float>(envelope.referenceSpeed3));
        }
    }
    if (perfInit.spdLim != 0 && perfInit.altLim != 0 &&
        altitude < static_cast<float>(perfInit.altLim)) {
        speed = std::min(speed, static_cast<float>(perfInit.spdLim - kScheduleSpeedLimitMargin));
    }
    return speed;
}

float PlanSpeedSchedule::cruiseSpeedAt(float altitude) const {
    return underSpeedLimit(schedules.cruiseSpeedSchedule(altitude, plan, leg, false), altitude);
}

float PlanSpeedSchedule::levelClimbSpeedAt(float altitude) const {
    return underSpeedLimit(schedules.levelClimbSpeedSchedule(altitude, plan, leg, false), altitude);
}

float PlanSpeedSchedule::levelDescentSpeedAt(float altitude) const {
    return underSpeedLimit(schedules.levelDescentSpeedSchedule(altitude, plan, leg), altitude);
}

float PlanSpeedSchedule::underSpeedLimit(float speed, float altitude) const {
    if (perfInit.spdLim != 0 && altitude <= static_cast<float>(perfInit.altLim)) {
        return std::min(speed, static_cast<float>(perfInit.spdLim - kScheduleSpeedLimitMargin));
    }
    return speed;
}

float PlanSpeedSchedule::risenFromCruise(float speed, float altitude) const {
    const float top = schedules.cruiseAltitude();
    // Above the cruise altitude the descent began elsewhere than at the cruise's top.
    if (!(top > 0.0f) || altitude > top || legSpeedConstraint(plan, leg) != nullptr) {
        return speed;
    }
    const float topSpeed =
        underSpeedLimit(schedules.cruiseSpeedSchedule(top, plan, kNoLeg, false), top);
    return std::min(speed,
                    static_cast<float>(std::floor(descentSpeedFromTop(topSpeed, top, altitude))));
}

float PlanSpeedSchedule::descentSpeedAt(float altitude, float distanceToGo) const {
    float speed =
        risenFromCruise(schedules.descentSpeedSchedule(altitude, plan, leg, false), altitude);
    if (perfInit.spdLim != 0 && altitude <= static_cast<float>(perfInit.altLim)) {
        speed = std::min(speed, static_cast<float>(perfInit.spdLim));
    }
    if (distanceToGo < static_cast<float>(perfInit.appDist) && perfInit.appIas > 0) {
        speed = std::min(speed, static_cast<float>(perfInit.appIas));
    }
    const double minimum = std::trunc(kScheduleMinimumSpeedFactor * envelope.lowSpeedLimit);
    return static_cast<float>(
        std::min<double>(speed, approachSlowingSpeed(plan, leg, distanceToGo, minimum)));
}

float PlanSpeedSchedule::speedOnLeg(std::size_t index, float altitude,
                                    const PerfPrediction& route) const {
    // VNAV flies a leg's speed constraint whatever the phase and its limits.
    if (const LegConstraints* constraint = legSpeedConstraint(plan, index);
        constraint && constraint->speed > 0) {
        return static_cast<float>(constraint->speed);
    }
    double toFix = 0.0;
    double afterFix = 0.0;
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        (i <= index ? toFix : afterFix) += plan.legs[i].pathLength();
    }
    const PlanSpeedSchedule schedule = onLeg(index);
    const auto along = static_cast<float>(toFix);
    if (perfInit.descentStarted || along > route[PerfPrediction::TodDistance]) {
        return schedule.descentSpeedAt(altitude, static_cast<float>(afterFix));
    }
    if (!perfInit.cruiseReached && !perfInit.climbDone &&
        along <= route[PerfPrediction::TocDistance]) {
        return schedule.climbSpeedAt(altitude, static_cast<float>(plan.org.elevation), along);
    }
    return schedule.cruiseSpeedAt(altitude);
}

float PlanSpeedSchedule::climbSpeedNearTop(std::size_t index, float altitude,
                                           const PerfPrediction& route) const {
    if (perfInit.cruiseReached || perfInit.climbDone || index >= plan.legCount()) {
        return 0.0f;
    }
    double toFix = 0.0;
    for (std::size_t i = 0; i <= index; ++i) {
        toFix += plan.legs[i].pathLength();
    }
    const double legStart = toFix - plan.legs[index].pathLength();
    const double nextFix =
        index + 1 < plan.legCount() ? toFix + plan.legs[index + 1].pathLength() : toFix;
    const double top = route[PerfPrediction::TocDistance];
    if (!(top > legStart && top <= nextFix)) {
        return 0.0f;
    }
    if (const LegConstraints* constraint = legSpeedConstraint(plan, index);
        constraint && constraint->speed > 0) {
        return static_cast<float>(constraint->speed);
    }
    return onLeg(index).climbSpeedAt(altitude, static_cast<float>(plan.org.elevation),
                                     static_cast<float>(toFix));
}

} // namespace tavi

#include "fms/RouteTimes.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "avionics/Gps.h"
#include "cdu/PerfInit.h"
#include "core/Aircraft.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/RoutePace.h"
#include "fms/SpeedSchedules.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

double activeLegEnd(const FlightPlan& plan) {
    return plan.legStartDistance(plan.activeLeg) + plan.legs[plan.activeLeg].pathLength();
}

// In the air, the pace the predictions in use laid out; none on the ground, where the aircraft
// stands where they were predicted from, and before the first prediction of a loaded flight.
const RoutePace* airbornePace(const Fms& fms) {
    const RoutePace& pace = fms.routePace();
    return fms.airborne && !pace.empty() ? &pace : nullptr;
}

// Seconds and pounds at the predicted pace from the aircraft, as far back from the active leg's
// end as the TO line's distance, to a point this far from the route's start.
LegPrediction alongThePace(const RoutePace& pace, double toActiveFix, double routeDistance) {
    const double end = activeLegEnd(activeFlightPlan);
    return pace.between(end - toActiveFix, routeDistance);
}

// Seconds per nautical mile of the active leg's drawn path without a pace: in the air LNAV's
// time over its distance to go, on the ground the leg's predicted time over its path. Standing
// still after a flight LNAV has no time to go: its pace gave a minus one second ("-1+59"), and the
// leg's predicted pace is the one left.
std::optional<double> activeLegPace(const Fms& fms, const LnavState& lnav) {
    if (fms.airborne && lnav.timeToGo >= 0.0) {
        if (lnav.distanceToGo > 0.0) {
            return lnav.timeToGo / lnav.distanceToGo;
        }
        return std::nullopt;
    }
    const FlightPlan& plan = activeFlightPlan;
    const double length = plan.legs[plan.activeLeg].pathLength();
    if (length > 0.0) {
        return plan.legTime(plan.activeLeg) / length;
    }
    return std::nullopt;
}

// Without a pace, the predictions count the active leg from the aircraft on, in its predicted
// time: the time predicted less the share of the leg's fix-to-fix length flown went below zero
// where the leg's drawn path is longer than that length (a late turn round onto a short leg), and
// counted the part flown twice.
double timeBeyondActiveLeg(const Fms& fms, const LnavState& lnav, double predictedTime) {
    const FlightPlan& plan = activeFlightPlan;
    return timeToActiveFix(fms, lnav) + std::max(predictedTime - plan.legTime(plan.activeLeg), 0.0);
}

} // namespace

double timeToActiveFix(const Fms& fms, const LnavState& lnav) {
    if (const RoutePace* pace = airbornePace(fms)) {
        return alongThePace(*pace, fms.routePosition().toActiveFix, activeLegEnd(activeFlightPlan))
            .time;
    }
    if (!fms.airborne) {
        return activeFlightPlan.legTime(activeFlightPlan.activeLeg);
    }
    if (const std::optional<double> pace = activeLegPace(fms, lnav)) {
        return *pace * fms.routePosition().toActiveFix;
    }
    return std::max(lnav.timeToGo, 0.0);
}

std::optional<double> pacedTimeToRoutePoint(const Fms& fms, double routeDistance) {
    if (const RoutePace* pace = airbornePace(fms)) {
        return alongThePace(*pace, fms.routePosition().toActiveFix, routeDistance).time;
    }
    return std::nullopt;
}

std::optional<double> timeToRoutePoint(const Fms& fms, const LnavState& lnav, double routeDistance,
                                       double predictedTime) {
    if (const std::optional<double> paced = pacedTimeToRoutePoint(fms, routeDistance)) {
        return paced;
    }
    const FlightPlan& plan = activeFlightPlan;
    if (routeDistance > activeLegEnd(plan)) {
        return timeBeyondActiveLeg(fms, lnav, predictedTime);
    }
    // A share of the leg's fix-to-fix length went past the whole leg's time where the drawn path
    // is longer than that line (a late turn round onto a short leg): the pace is the path's.
    if (const std::optional<double> pace = activeLegPace(fms, lnav)) {
        return *pace * std::max(routeDistance - fms.routeDistanceFlown(), 0.0);
    }
    return std::nullopt;
}

double timeToLegEnd(const Fms& fms, const LnavState& lnav, std::size_t index,
                    double predictedTime) {
    if (const RoutePace* pace = airbornePace(fms)) {
        return alongThePace(*pace, fms.routePosition().toActiveFix,
                            activeFlightPlan.legStartDistance(index + 1))
            .time;
    }
    return timeBeyondActiveLeg(fms, lnav, predictedTime);
}

double timeToTopOfClimb(const Fms& fms, const LnavState* lnav) {
    const FlightPlan& plan = activeFlightPlan;
    const PerfPrediction& p = fms.predictions().route;
    const double predicted = std::max(0.0, static_cast<double>(p[PerfPrediction::TocTime]));
    if (!lnav || plan.activeLeg >= plan.legCount()) {
        return predicted;
    }
    // A leg that gives no pace gives no share of its time.
    return timeToRoutePoint(fms, *lnav, p[PerfPrediction::TocDistance], predicted)
        .value_or(predicted);
}

double timeToBottomOfDescent(const Fms& fms, const LnavState* lnav, std::size_t bottom) {
    const FlightPlan& plan = activeFlightPlan;
    double predicted = 0.0;
    for (std::size_t i = plan.activeLeg; i <= bottom; ++i) {
        predicted += plan.legTime(i);
    }
    // As CLIMB and PROGRESS count: from the aircraft at the predicted pace.
    return lnav ? timeToLegEnd(fms, *lnav, bottom, predicted) : predicted;
}

std::optional<double> timeToStepClimb(const Fms& fms, const LnavState* lnav) {
    const PerfInit& perf = fms.perfInit();
    const FlightPlan& plan = activeFlightPlan;
    const double stepDistance = plan.stepClimb().distance;
    // In the air the step comes at the pace the predictions laid out along the drawn paths, in
    // the wind of each leg, as every other point ahead: counted at the ground speed of the moment
    // it moved with each turn and gust, and at the cruise speed in still air it left out the
    // wind.
    if (const std::optional<double> paced = pacedTimeToRoutePoint(fms, stepDistance)) {
        return paced;
    }
    double speed = 0.0;
    double time = 0.0;
    double atCruise = stepDistance - fms.routeDistanceFlown();
    if (!perf.cruiseReached) {
        SpeedEnvelope envelope;
        SpeedSchedules schedules(perf, fms.vnav().cruiseLevel(), envelope);
        const auto cruise = static_cast<float>(fms.cruiseAltitude());
        speed = Adc::groundSpeedFromCas(
            schedules.cruiseSpeedSchedule(cruise, plan, plan.activeLeg, false), cruise,
            isaTemperatureClamped(cruise), 0.0, 0.0, 0.0);
        time = timeToTopOfClimb(fms, lnav);
        // The time to the top of climb covers the climb's miles: only those past it are at cruise.
        const double toc = fms.predictions().route[PerfPrediction::TocDistance];
        atCruise = std::max(stepDistance - std::max<double>(toc, fms.routeDistanceFlown()), 0.0);
    } else {
        const Aircraft* aircraft = fms.owner();
        const Gps* gps = aircraft ? aircraft->gps() : nullptr;
        speed = gps ? gps->groundSpeed : 0.0;
    }
    // Without a ground speed there is no time to the step to show.
    if (speed <= 0.0) {
        return std::nullopt;
    }
    return time + atCruise / speed * 3600.0;
}

} // namespace tavi

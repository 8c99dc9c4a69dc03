#include "fms/RouteTimes.h"

#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>

namespace tavi {

namespace {

// Seconds per nautical mile of the active leg's drawn path: in the air LNAV's time over its
// distance to go, on the ground the leg's predicted time over its path.
std::optional<double> activeLegPace(const Fms& fms, const LnavState& lnav) {
    if (fms.airborne) {
        if (lnav.distanceToGo > 0.0) {
            return lnav.timeToGo / lnav.distanceToGo;
        }
        return std::nullopt;
    }
    const FlightPlanLeg& active = activeFlightPlan.legs[activeFlightPlan.activeLeg];
    const double length = active.pathLength();
    if (length > 0.0) {
        return active.legTime / length;
    }
    return std::nullopt;
}

} // namespace

double distanceToActiveFix(const Fms& fms, const LnavState& lnav) {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    // Along a join or a hold entry the fix is reached by what the aircraft flies first: counted
    // along the leg, the distance rose as the join turned away from it.
    if (const std::optional<double> entry =
            active.distanceToGoOnEntry(fms.position.latitude, fms.position.longitude)) {
        return *entry;
    }
    const bool roundTheFix = active.holding.entered != 0 || plan.orbit.entered ||
                             plan.pcdrTurn.passed || active.isManualTermination();
    if (active.path.empty() || roundTheFix) {
        return lnav.distanceToGo;
    }
    // A fly-by fix is passed abeam, in its turn, where its leg's path ends: the straight line to
    // the fix never falls below the turn's offset (over 2 nm in a turn of 117 degrees at 250 kt),
    // and a crew working its descent to the fix from it crosses the fix high.
    const double end = legStartDistance(plan, plan.activeLeg) + active.pathLength();
    return std::max(end - fms.routeDistanceFlown(), 0.0);
}

double timeToActiveFix(const Fms& fms, const LnavState& lnav) {
    if (!fms.airborne) {
        return activeFlightPlan.legs[activeFlightPlan.activeLeg].legTime;
    }
    if (const std::optional<double> pace = activeLegPace(fms, lnav)) {
        return *pace * distanceToActiveFix(fms, lnav);
    }
    return lnav.timeToGo;
}

// A share of the leg's fix-to-fix length went past the whole leg's time where the drawn path is
// longer than that line (a late turn round onto a short leg): the pace is the path's.
std::optional<double> timeAlongActiveLeg(const Fms& fms, const LnavState& lnav, double distance) {
    if (const std::optional<double> pace = activeLegPace(fms, lnav)) {
        return *pace * std::max(distance, 0.0);
    }
    return std::nullopt;
}

// The predictions count the active leg from the aircraft on, in its predicted time: the time
// predicted less the share of the leg's fix-to-fix length flown went below zero where the leg's
// drawn path is longer than that length (a late turn round onto a short leg), and counted the
// part flown twice.
double timeBeyondActiveLeg(const Fms& fms, const LnavState& lnav, double predictedTime) {
    const FlightPlanLeg& active = activeFlightPlan.legs[activeFlightPlan.activeLeg];
    return timeToActiveFix(fms, lnav) + std::max(predictedTime - active.legTime, 0.0);
}

std::optional<double> timeToRoutePoint(const Fms& fms, const LnavState& lnav, double routeDistance,
                                       double predictedTime) {
    const FlightPlan& plan = activeFlightPlan;
    const double legEnd =
        legStartDistance(plan, plan.activeLeg) + plan.legs[plan.activeLeg].pathLength();
    if (routeDistance > legEnd) {
        return timeBeyondActiveLeg(fms, lnav, predictedTime);
    }
    return timeAlongActiveLeg(fms, lnav, routeDistance - fms.routeDistanceFlown());
}

} // namespace tavi

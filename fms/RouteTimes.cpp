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

// Beyond this many nautical miles from the active leg's drawn path the aircraft is not flying it.
constexpr double kOnPathNm = 1.0;
// Past the path's end by more than a frame's travel, the aircraft has flown on without the leg.
constexpr double kPastPathEndNm = 0.1;
constexpr double kMinutesPerHour = 60.0;

double activeLegEnd(const FlightPlan& plan) {
    return plan.legStartDistance(plan.activeLeg) + plan.legs[plan.activeLeg].pathLength();
}

// In the air, the pace the predictions in use laid out; none on the ground, where the aircraft
// stands where they were predicted from, and before the first prediction of a loaded flight.
const RoutePace* airbornePace(const Fms& fms) {
    const RoutePace& pace = fms.routePace();
    return fms.airborne && !pace.empty() ? &pace : nullptr;
}

// The TO line's distance: the one the caller worked out, else worked out now.
double toActiveFixOr(std::optional<double> toActiveFix, const Fms& fms, const LnavState& lnav) {
    return toActiveFix ? *toActiveFix : distanceToActiveFix(fms, lnav);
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
double timeBeyondActiveLeg(const Fms& fms, const LnavState& lnav, double predictedTime,
                           std::optional<double> toActiveFix) {
    const FlightPlan& plan = activeFlightPlan;
    return timeToActiveFix(fms, lnav, toActiveFix) +
           std::max(predictedTime - plan.legTime(plan.activeLeg), 0.0);
}

// A leg that ends at an altitude ends where the aircraft gets there, at the climb it flies: the
// point placed for it at the go-around's gradient was reached 0.2-0.3 nm early or late, and past
// it the line counted the miles flown beyond it. While the climb is taken up after TO/GA the
// vertical speed still rises from the approach's descent (1,330 ft/min measured where 2,700 were
// then flown): the go-around's gradient through the air is the least counted.
std::optional<double> distanceToAltitude(const Fms& fms, const FlightPlanLeg& leg) {
    const std::optional<Fms::PresentClimb> climb = fms.presentClimb();
    if (!leg.endsAtAltitude() || !climb) {
        return std::nullopt;
    }
    const double towards =
        leg.vnav.kind == kAltitudeAtOrBelow ? -climb->feetPerMinute : climb->feetPerMinute;
    const double feetPerMinute =
        std::max(towards, kGoAroundClimbFeetPerNm * climb->trueAirspeed / kMinutesPerHour);
    return leg.altitudeToGo(climb->altitude) / feetPerMinute * climb->groundSpeed / kMinutesPerHour;
}

} // namespace

double distanceToActiveFix(const Fms& fms, const LnavState& lnav) {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    if (const std::optional<double> climb = distanceToAltitude(fms, active)) {
        return *climb;
    }
    // Off the path, in HDG beside it, the path measures nothing the aircraft flies: the line
    // stood at 20.9 nm while the aircraft flew from 19 to 75 nm from the fix, and at 0.5 nm with
    // the fix 14.4 nm behind. What is left to fly there is the straight line to the fix, the
    // distance the PFD and the map show.
    if (std::fabs(lnav.crossTrackError) > kOnPathNm) {
        return lnav.distanceToGo;
    }
    // Along a join or a hold entry the fix is reached by what the aircraft flies first: counted
    // along the leg, the distance rose as the join turned away from it.
    const double latitude = fms.position.latitude;
    const double longitude = fms.position.longitude;
    if (const std::optional<double> entry = active.distanceToGoOnHoldEntry(latitude, longitude)) {
        return *entry;
    }
    const LnavJoin* join = fms.lnavJoin();
    if (const std::optional<double> entry =
            join ? join->distanceToGo(active, latitude, longitude) : std::nullopt) {
        return *entry;
    }
    // Round a hold the straight line to the fix stood still through the far turn: what is left
    // to fly is round the racetrack.
    if (active.holding.entered != 0 && active.holding.holdInPattern != 0) {
        return active.holding.distanceRoundToFix(fms.position.latitude, fms.position.longitude);
    }
    const bool roundTheFix = active.holding.entered != 0 || plan.orbit.entered ||
                             plan.pcdrTurn.passed || active.isManualTermination();
    if (active.drawnPath().empty() || roundTheFix) {
        return lnav.distanceToGo;
    }
    // A fly-by fix is passed abeam, in its turn, where its leg's path ends: the straight line to
    // the fix never falls below the turn's offset (over 2 nm in a turn of 117 degrees at 250 kt),
    // and a crew working its descent to the fix from it crosses the fix high.
    const double end = activeLegEnd(plan);
    const double flown = fms.routeDistanceFlown();
    // Flown on past the path's end without the leg, so too.
    if (flown > end + kPastPathEndNm) {
        return lnav.distanceToGo;
    }
    return std::max(end - flown, 0.0);
}

double timeToActiveFix(const Fms& fms, const LnavState& lnav, std::optional<double> toActiveFix) {
    if (const RoutePace* pace = airbornePace(fms)) {
        return alongThePace(*pace, toActiveFixOr(toActiveFix, fms, lnav),
                            activeLegEnd(activeFlightPlan))
            .time;
    }
    if (!fms.airborne) {
        return activeFlightPlan.legTime(activeFlightPlan.activeLeg);
    }
    if (const std::optional<double> pace = activeLegPace(fms, lnav)) {
        return *pace * toActiveFixOr(toActiveFix, fms, lnav);
    }
    return std::max(lnav.timeToGo, 0.0);
}

std::optional<double> pacedTimeToRoutePoint(const Fms& fms, const LnavState& lnav,
                                            double routeDistance) {
    if (const RoutePace* pace = airbornePace(fms)) {
        return alongThePace(*pace, distanceToActiveFix(fms, lnav), routeDistance).time;
    }
    return std::nullopt;
}

std::optional<double> timeToRoutePoint(const Fms& fms, const LnavState& lnav, double routeDistance,
                                       double predictedTime) {
    if (const std::optional<double> paced = pacedTimeToRoutePoint(fms, lnav, routeDistance)) {
        return paced;
    }
    const FlightPlan& plan = activeFlightPlan;
    if (routeDistance > activeLegEnd(plan)) {
        return timeBeyondActiveLeg(fms, lnav, predictedTime, std::nullopt);
    }
    // A share of the leg's fix-to-fix length went past the whole leg's time where the drawn path
    // is longer than that line (a late turn round onto a short leg): the pace is the path's.
    if (const std::optional<double> pace = activeLegPace(fms, lnav)) {
        return *pace * std::max(routeDistance - fms.routeDistanceFlown(), 0.0);
    }
    return std::nullopt;
}

double timeToLegEnd(const Fms& fms, const LnavState& lnav, std::size_t index, double predictedTime,
                    std::optional<double> toActiveFix) {
    if (const RoutePace* pace = airbornePace(fms)) {
        return alongThePace(*pace, toActiveFixOr(toActiveFix, fms, lnav),
                            activeFlightPlan.legStartDistance(index + 1))
            .time;
    }
    return timeBeyondActiveLeg(fms, lnav, predictedTime, toActiveFix);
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
    if (lnav) {
        if (const std::optional<double> paced = pacedTimeToRoutePoint(fms, *lnav, stepDistance)) {
            return paced;
        }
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

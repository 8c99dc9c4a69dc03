#include "fms/FuelPredictions.h"

#include "avionics/AirData.h"
#include "cdu/PerfInit.h"
#include "fms/CruiseLevel.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/RoutePredictions.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr int32_t kLowestCruise = 1000;
constexpr int32_t kHighestCruise = 37000;
constexpr int32_t kCruiseStep = 1000;
constexpr int32_t kMaxSpeedCruise = 2;
// A step climb needs this much cruise (nm) after the step point.
constexpr double kShortestStepCruise = 100.0;
constexpr int kLongestStepSearchMinutes = 24 * 60;

} // namespace

int32_t FuelPredictions::chooseCruiseAltitude(const FlightPlan& plan, float preselect,
                                              const RoutePredictions::Inputs& air) {
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    const float weight = static_cast<float>(perfInit.grossWeight());
    const int32_t optimum = perfInit.optimumAltitudeForWeight(weight);
    const bool byTime = perfInit.cruizeMode == kMaxSpeedCruise || perfInit.cruizeMode > 3 ||
                        perfInit.cruizeMode < 0;
    // Above the highest cruise altitude no preselect bars the walk: the best of them all stands.
    const int32_t lowest =
        preselect > static_cast<float>(kHighestCruise)
            ? kLowestCruise
            : std::max(kLowestCruise,
                       static_cast<int32_t>(std::ceil(preselect / kCruiseStep)) * kCruiseStep);
    int32_t chosen = lowest;
    float best = 0.0f;
    bool anyDifference = false;
    for (int32_t altitude = lowest; altitude <= kHighestCruise; altitude += kCruiseStep) {
        // In still air, as the trip is compared level by level; in the air's temperature.
        PerfConditions conditions = conditionsFor(perfInit, static_cast<float>(altitude), air);
        conditions.cruiseWind = {};
        conditions.windSensed = false;
        LegPrediction trip;
        perf.predictTrip(trip, static_cast<float>(plan.org.elevation),
                         static_cast<float>(plan.dest.elevation), conditions.cruiseAltitude,
                         static_cast<float>(plan.totalDistance), weight,
                         static_cast<float>(perfInit.descentAngle()), conditions, schedule);
        const float cost = byTime ? trip.time : soundFuel(trip.fuel);
        anyDifference = anyDifference || (altitude != lowest && cost != best);
        if (altitude == lowest) {
            best = cost;
        } else if (cost < best) {
            best = cost;
            chosen = altitude;
            if (altitude >= optimum) {
                break;
            }
        }
    }
    // Tables with nothing learned cost every altitude the same: the bottom of the search would
    // win by default, so the optimum for the weight is chosen instead.
    if (!anyDifference) {
        const int32_t optimumStep = optimum / kCruiseStep * kCruiseStep;
        chosen = std::clamp(optimumStep, lowest, std::max(lowest, kHighestCruise));
    }
    return chosen;
}

bool FuelPredictions::findStepPoint(const FlightPlan& plan, const Inputs& inputs,
                                    const PerfConditions& air, double& distance) const {
    const PerfPrediction& first = latest.route;
    const double flownNow = plan.legStartDistance(plan.activeLeg) + inputs.activeLegFlown;
    const double toTod = std::max(first[PerfPrediction::TodDistance] - flownNow, 0.0);
    const double cruiseLength =
        first[PerfPrediction::TodDistance] - first[PerfPrediction::TocDistance];
    if (perfInit.stepIncrement <= 0 || toTod <= kShortestStepCruise ||
        cruiseLength <= kShortestStepCruise) {
        return false;
    }
    const int32_t flown = cruise.altitude(perfInit);
    const auto cruiseAltitude = static_cast<float>(flown);
    const SpeedTarget& target = schedules.targets().cruiseLimited;
    const float speed =
        target.iasActive ? static_cast<float>(target.ias)
                         : static_cast<float>(casFromMachAtAltitude(target.mach, cruiseAltitude));
    const double milesPerMinute =
        std::max(air.groundSpeed(speed, cruiseAltitude, 0.0f, {}), 1.0f) / 60.0;
    const float isaDeviation = air.isaDeviationAt(cruiseAltitude);
    const double payload = perfInit.grossWeight() - perfInit.fuelWeight;
    double start = flownNow;
    double searched = toTod;
    float weight = static_cast<float>(payload) + inputs.fuelInTanks;
    int32_t next = flown + perfInit.stepIncrement;
    if (!perfInit.cruiseReached) {
        start = first[PerfPrediction::TocDistance];
        searched = cruiseLength;
        weight = static_cast<float>(payload) + first[PerfPrediction::TocFuelOnBoard];
        next = perfInit.initCrzAlt + perfInit.stepIncrement;
    } else if (schedules.targets().maxAltitude >= next) {
        distance = flownNow;
        return true;
    }
    double along = 0.0;
    for (int minute = 0; minute < kLongestStepSearchMinutes; ++minute) {
        if (perfInit.maxAltitudeForWeight(weight) >= next) {
            distance = start + along;
            return true;
        }
        weight -= soundFuel(perf.cruiseFuelFlow(weight, speed, cruiseAltitude, isaDeviation));
        along += milesPerMinute;
        if (searched - along <= kShortestStepCruise) {
            return false;
        }
    }
    return false;
}

void FuelPredictions::forget() {
    latest = PredictionRecord();
    pace = RoutePace();
    schedules.resetTargets();
}

void FuelPredictions::update(FlightPlan& plan, const Inputs& inputs,
                             const ShowMessage& showMessage) {
    latest.time = inputs.simTimeMs;
    plan.recalculated = false;
    // Only CONFIRM INIT confirms the entries: a constraint edit or a go-around that came here
    // with complete entries used to confirm them for the crew, who had never pressed it.
    if (!perfInit.confirmed || !plan.hasOriginAndDestination() || !plan.routeEndFound ||
        plan.activeLeg > plan.routeEndLeg || !perfInit.isComplete()) {
        // A route edit withdraws what was predicted for the old route, not the crew's
        // confirmation: the entries wait for a complete route.
        latest.made = false;
        latest.route = PerfPrediction();
        pace = RoutePace();
        plan.setProfile({});
        latest.destFuelWarned = false;
        latest.reserveFuelWarned = false;
        return;
    }
    const bool predictedBefore = latest.made;
    latest.made = true;
    schedules.updateSpeedTargets(plan, inputs.altitude);
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    RoutePredictions::Inputs routeInputs;
    routeInputs.perfInit = &perfInit;
    routeInputs.airborne = inputs.airborne;
    routeInputs.fuelInTanks = inputs.fuelInTanks;
    routeInputs.altitude = inputs.altitude;
    routeInputs.verticalSpeed = inputs.verticalSpeed;
    routeInputs.indicatedAirspeed = inputs.indicatedAirspeed;
    routeInputs.levelOff = inputs.levelOff;
    routeInputs.selectedClimbRate = inputs.selectedClimbRate;
    routeInputs.activeLegFlown = inputs.activeLegFlown;
    routeInputs.joinMiles = inputs.joinMiles;
    routeInputs.descentSpeeds = schedules.descentModeSpeeds();
    routeInputs.sensedWind = inputs.sensedWind;
    routeInputs.sensedIsaDeviation = inputs.sensedIsaDeviation;
    routeInputs.climbLeverShare = inputs.climbLeverShare;
    routeInputs.climbOnTheLevers = inputs.climbOnTheLevers;
    const RoutePredictions predictions(perf, schedule);
    if (perfInit.optimumRequested) {
        // Chosen once, the altitude becomes the crew's entry: PERFORMANCE INIT shows it marked
        // (OPTIMUM) and its key recalls it. Chosen afresh at each prediction, the cruise VNAV
        // flies would follow the preselect knob and the fuel burned with no crew action.
        // In the air the cruise lies no lower than the aircraft, and it is one the rest of the
        // route can climb to and come down from: the cheapest trip from the origin over the
        // whole route could lie above what a short route reaches, and the predictions would
        // place the aircraft there.
        const float level = std::round(inputs.altitude / kCruiseStep) * kCruiseStep;
        const float lowest = inputs.airborne ? std::max(inputs.preselect, level) : inputs.preselect;
        const int32_t cheapest = chooseCruiseAltitude(plan, lowest, routeInputs);
        const auto reachable = static_cast<int32_t>(
            predictions.reachableCruiseAltitude(plan, static_cast<float>(cheapest), routeInputs));
        const int32_t altitude = std::min(cheapest, reachable);
        perfInit.initCrzAlt = altitude;
        perfInit.optimumCruiseAltitude = altitude;
        perfInit.optimumRequested = false;
        perfInit.isOptimum = true;
    }
    // The cruise altitude flown: after a step climb the flight goes on at the new one.
    const auto cruiseAltitude = static_cast<float>(cruise.altitude(perfInit));
    latest.tripWind = tripWind(perfInit, plan, cruiseAltitude);
    auto predict = [&](const StepClimb& step) {
        routeInputs.stepClimb = step;
        return predictions.predictFlightPlan(plan, cruiseAltitude, routeInputs, &pace);
    };
    latest.route = predict({});
    double stepPoint = 0.0;
    if (findStepPoint(plan, inputs, conditionsFor(perfInit, cruiseAltitude, routeInputs),
                      stepPoint)) {
        StepClimb step{.planned = true, .distance = stepPoint};
        const PerfPrediction withStep = predict(step);
        const double used = plan.fuelUsed;
        const double fuelWith = withStep[PerfPrediction::FuelRequired] + used;
        const double fuelWithout = latest.route[PerfPrediction::FuelRequired] + used;
        // Without any fuel to compare, the step costs nothing.
        step.fuelRatio = fuelWithout > 0.0 ? fuelWith / fuelWithout : 1.0;
        // The plan keeps the profile of the flight predicted, with the step where it saves fuel.
        latest.route = predict(step);
    }
    if (!inputs.airborne || !predictedBefore) {
        latest.departure = latest.route;
    }
    const float extra = latest.route[PerfPrediction::ExtraFuel];
    const float reserve = latest.route[PerfPrediction::ReserveFuel];
    // A shortage that has gone is warned of again when it comes back; shown once for good, a
    // mistake corrected at the gate would hide every later shortage in flight.
    if (extra > 0.0f) {
        latest.destFuelWarned = false;
    }
    if (extra > reserve) {
        latest.reserveFuelWarned = false;
    }
    if (extra <= 0.0f && !latest.destFuelWarned) {
        showMessage("CHECK DEST FUEL", 1);
        latest.destFuelWarned = true;
    } else if (extra <= reserve && !latest.reserveFuelWarned) {
        showMessage("CHECK RESERVE FUEL", 1);
        latest.reserveFuelWarned = true;
    }
}

} // namespace tavi

#include "fms/RoutePredictions.h"

#include "avionics/AirData.h"
#include "cdu/PerfInit.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/PerfReadings.h"
#include "fms/RoutePredictionWalks.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr float kLowestCruiseAltitude = 1000.0f;
constexpr float kCoarseStep = 1000.0f;
constexpr float kFineStep = 100.0f;
constexpr float kReserveAltitude = 5000.0f;
constexpr float kReserveSpeed = 195.0f;
constexpr float kDiversionDistance = 200.0f;
constexpr float kDefaultHoldingMinutes = 30.0f;
constexpr double kDecelerationMilesPerKnot = 0.1;
// Where a planned step climb begins.
constexpr const char* kStepClimbMarker = "BOSC";

// Nautical miles of level flight the descent keeps above the speed-limit altitude to slow down
// to the speed limit, a tenth of a mile for every knot above it.
float decelerationAllowance(const PerfInit& perfInit, const SpeedPair& descent) {
    if (perfInit.spdLim <= 0) {
        return 0.0f;
    }
    const double machSpeed = casFromMachAtAltitude(descent.mach, perfInit.altLim);
    const double speed = descent.mach == 0.0 ? descent.ias
                         : descent.ias == 0  ? machSpeed
                                             : std::min<double>(descent.ias, machSpeed);
    const double limit = perfInit.spdLim - kScheduleSpeedLimitMargin;
    return speed > limit ? static_cast<float>((speed - limit) * kDecelerationMilesPerKnot) : 0.0f;
}

// A route with both ends, an end found and the active leg not past it.
bool isPredictable(const FlightPlan& plan) {
    return plan.hasOriginAndDestination() && plan.routeEndFound &&
           plan.activeLeg <= plan.routeEndLeg;
}

// The time and fuel of the legs from the active one on.
LegPrediction sumFromActiveLeg(const FlightPlan& plan, const std::vector<PlannedLeg>& profile,
                               std::size_t count) {
    LegPrediction sum;
    for (std::size_t i = plan.activeLeg; i < count; ++i) {
        sum += profile[i].prediction;
    }
    return sum;
}

float planCourse(const FlightPlan& plan) {
    return static_cast<float>(GcNav::courseBetween(plan.org.latitude, plan.org.longitude,
                                                   plan.dest.latitude, plan.dest.longitude));
}

} // namespace

PerfConditions conditionsFor(const PerfInit& perfInit, float cruiseAltitude) {
    PerfConditions conditions;
    conditions.cruiseAltitude = cruiseAltitude;
    conditions.isaDeviation = static_cast<float>(perfInit.crzIsaDev);
    conditions.isaDeviationEntered = perfInit.isaDeviationEntered();
    conditions.cruiseWind.direction = static_cast<float>(perfInit.crzWindDir);
    conditions.cruiseWind.speed = static_cast<float>(perfInit.crzWindStrength);
    conditions.cruiseWindAltitude = static_cast<float>(perfInit.crzWindAlt);
    return conditions;
}

PerfConditions conditionsFor(const PerfInit& perfInit, float cruiseAltitude,
                             const RoutePredictions::Inputs& inputs) {
    PerfConditions conditions = conditionsFor(perfInit, cruiseAltitude);
    conditions.windSensed = inputs.airborne;
    conditions.sensedWind = inputs.sensedWind;
    conditions.sensedAltitude = inputs.altitude;
    conditions.temperatureSensed = inputs.airborne;
    conditions.sensedIsaDeviation = inputs.sensedIsaDeviation;
    conditions.climbLeverShare = inputs.climbLeverShare;
    conditions.climbOnTheLevers = inputs.climbOnTheLevers;
    return conditions;
}

bool topOfDescentBehind(float todAltitude, float cruiseAltitude, float altitude) {
    const float held = std::min(altitude, cruiseAltitude);
    return todAltitude > 0.0f && held > todAltitude + kAboveTheTop;
}

float soundFuel(float fuel) {
    // More than any tank holds (a damaged table cell) stays a huge amount: counted as nothing,
    // it would show a trip that burns no fuel at all.
    return fuel > 0.0f ? std::min(fuel, kMostFuel) : 0.0f;
}

std::optional<WindEntry> enteredLegWind(const FlightPlan& plan, std::size_t index) {
    if (index >= predictedLegCount(plan)) {
        return std::nullopt;
    }
    const FlightPlanLeg& leg = plan.legs[index];
    if (leg.windDirection < 0 && leg.windSpeed < 0) {
        return std::nullopt;
    }
    const PerfWind wind{static_cast<float>(leg.windDirection), static_cast<float>(leg.windSpeed)};
    return WindEntry{wind, static_cast<float>(std::max(leg.temperatureAltitude, 0))};
}

TripWind tripWind(const PerfInit& perfInit, const FlightPlan& plan, float altitude) {
    const PerfConditions conditions = conditionsFor(perfInit, altitude);
    const float course = planCourse(plan);
    const int32_t speed = static_cast<int32_t>(conditions.windAt(altitude).speed);
    const float across =
        normalize180Float(static_cast<float>(perfInit.crzWindDir) - course + 180.0f);
    return {perfInit.crzWindDir, speed,
            static_cast<int32_t>(std::cos(across / kDegreesPerRadianFloat) *
                                 static_cast<float>(speed))};
}

RoutePredictions::Profile RoutePredictions::fitCruiseAltitude(RoutePredictionWalks& walks,
                                                              const FlightPlan& plan,
                                                              float cruiseAltitude) {
    Profile profile;
    const auto length = static_cast<float>(routeLength(plan));
    auto fits = [&](float altitude) {
        profile.cruiseAltitude = altitude;
        profile.tocDistance = walks.climbDistance(altitude, profile.climbAltitude);
        profile.todDistance = length - walks.descentDistance(altitude, profile.descentAltitude);
        return profile.tocDistance <= profile.todDistance;
    };
    float altitude = cruiseAltitude;
    if (fits(altitude)) {
        return profile;
    }
    while (altitude >= kLowestCruiseAltitude && !fits(altitude)) {
        altitude -= kCoarseStep;
    }
    altitude += kCoarseStep;
    while (altitude >= kLowestCruiseAltitude && !fits(altitude)) {
        altitude -= kFineStep;
    }
    return profile;
}

float RoutePredictions::reserveFuel(const FlightPlan& plan, const Inputs& inputs,
                                    float landingWeight, const PerfConditions& conditions,
                                    float descentAngle) const {
    const PerfInit& perfInit = *inputs.perfInit;
    const float course = planCourse(plan);
    // Minutes of reserve are minutes of holding: a hold's legs into and out of the wind cancel,
    // so the time is flown at the true airspeed in still air, not as a distance over the ground.
    auto holdingFuel = [&](float minutes, float weight) {
        const PerfWind stillAir;
        const float trueAirspeed =
            conditions.groundSpeed(kReserveSpeed, kReserveAltitude, course, stillAir);
        LegPrediction holding;
        perf.legPredictionAtSpeed(holding, kReserveAltitude, weight, course,
                                  minutes / 60.0f * trueAirspeed, stillAir, conditions,
                                  kReserveSpeed);
        return soundFuel(holding.fuel);
    };
    switch (perfInit.fuelReserveType) {
    case 1:
        return soundFuel(static_cast<float>(perfInit.fuelReserveWeight));
    case 2:
        return holdingFuel(static_cast<float>(perfInit.fuelReserveTime), landingWeight);
    default: {
        // The diversion starts at the destination, so it climbs from the destination's field.
        LegPrediction diversion;
        perf.predictTrip(diversion, static_cast<float>(plan.dest.elevation),
                         static_cast<float>(plan.dest.elevation), conditions.cruiseAltitude,
                         kDiversionDistance, landingWeight, descentAngle, conditions,
                         schedule.onLeg(kNoLeg));
        const float diversionFuel = soundFuel(diversion.fuel);
        return diversionFuel + holdingFuel(kDefaultHoldingMinutes, landingWeight - diversionFuel);
    }
    }
}

RoutePredictionWalks::Setting
RoutePredictions::walkSetting(float cruiseAltitude, const Inputs& inputs, PerfReadings& readings) {
    const PerfInit& perfInit = *inputs.perfInit;
    RoutePredictionWalks::Setting setting;
    setting.enteredCruiseAltitude = cruiseAltitude;
    setting.altitude = inputs.altitude;
    setting.activeLegFlown = inputs.activeLegFlown;
    setting.joinMiles = inputs.joinMiles;
    setting.airborne = inputs.airborne;
    setting.verticalSpeed = inputs.verticalSpeed;
    setting.indicatedAirspeed = inputs.indicatedAirspeed;
    setting.levelOff = inputs.levelOff;
    setting.selectedClimbRate = inputs.selectedClimbRate;
    setting.descentAngle = static_cast<float>(perfInit.descentAngle());
    setting.grossWeight = static_cast<float>(perfInit.grossWeight());
    setting.decelerationAllowance = decelerationAllowance(perfInit, inputs.descentSpeeds);
    setting.conditions = conditionsFor(perfInit, cruiseAltitude, inputs);
    setting.conditions.readings = &readings;
    setting.stepClimb = inputs.stepClimb;
    return setting;
}

float RoutePredictions::reachableCruiseAltitude(const FlightPlan& plan, float cruiseAltitude,
                                                const Inputs& inputs) const {
    if (!isPredictable(plan)) {
        return cruiseAltitude;
    }
    PerfReadings readings;
    RoutePredictionWalks walks(plan, perf, schedule, *inputs.perfInit,
                               walkSetting(cruiseAltitude, inputs, readings));
    return fitCruiseAltitude(walks, plan, cruiseAltitude).cruiseAltitude;
}

PerfPrediction RoutePredictions::predictFlightPlan(FlightPlan& plan, float cruiseAltitude,
                                                   const Inputs& inputs, RoutePace* pace) const {
    PerfPrediction result;
    const PerfInit& perfInit = *inputs.perfInit;
    if (!isPredictable(plan)) {
        if (pace) {
            *pace = RoutePace();
        }
        plan.setProfile({});
        return result;
    }
    const float descentAngle = static_cast<float>(perfInit.descentAngle());
    const float grossWeight = static_cast<float>(perfInit.grossWeight());
    // In the air the legs count from the aircraft on, the active one from where it is: the fuel
    // they burn comes off what the tanks hold now. Counted off the fuel at the last fix, every
    // fix's fuel on board, the tops' and the destination's were high by what was burned since it
    // (500 lb near the end of a 40-nm leg).
    const float fuelOnBoard = inputs.airborne
                                  ? inputs.fuelInTanks
                                  : static_cast<float>(perfInit.fuelWeight - perfInit.toFuel);
    // The walks and the reserve share one set of readings, dropped with this prediction.
    PerfReadings readings;
    // The reserve takes the air's temperature as the walks do, since they share the readings'
    // true airspeeds; the wind measured here is not the one beyond the destination.
    PerfConditions conditions = conditionsFor(perfInit, cruiseAltitude, inputs);
    conditions.windSensed = false;
    conditions.readings = &readings;
    const std::size_t count = predictedLegCount(plan);
    RoutePredictionWalks walks(plan, perf, schedule, perfInit,
                               walkSetting(cruiseAltitude, inputs, readings));
    Profile profile = fitCruiseAltitude(walks, plan, cruiseAltitude);
    // A route too short for any climb and descent descends where its climb ends, from the
    // altitude the climb reached.
    if (profile.todDistance < profile.tocDistance) {
        profile.todDistance = profile.tocDistance;
        if (profile.climbAltitude > static_cast<float>(plan.org.elevation)) {
            profile.descentAltitude = std::min(profile.descentAltitude, profile.climbAltitude);
        }
    }
    conditions.cruiseAltitude = profile.cruiseAltitude;

    float weight = grossWeight;
    float predictedCruiseAltitude = profile.cruiseAltitude;
    walks.predictClimbLegs(predictedCruiseAltitude, profile.tocDistance, weight);
    const LegPrediction toToc = sumFromActiveLeg(plan, walks.profile(), count);
    walks.predictCruiseLegs(predictedCruiseAltitude, profile.tocDistance, profile.todDistance,
                            weight, profile.climbAltitude);
    const LegPrediction toTod = sumFromActiveLeg(plan, walks.profile(), count);
    walks.predictDescentLegs(predictedCruiseAltitude, profile.todDistance, weight,
                             profile.descentAltitude);
    if (pace) {
        *pace = walks.pace();
    }
    if (!perfInit.cruiseReached && !perfInit.climbDone) {
        walks.placeMarker(profile.tocDistance, "TOC");
    }
    // A cruise held above the profile the route has room for comes down from where the aircraft
    // is: VNAV begins the descent there, and the pages and the map show its top there, not the
    // top of the lower cruise fitted (26 nm on at FL340 over a 90-nm route).
    const bool descentDueHere =
        inputs.airborne && perfInit.cruiseReached && !perfInit.descentStarted &&
        topOfDescentBehind(profile.descentAltitude, cruiseAltitude, inputs.altitude);
    const float todDistance = descentDueHere ? walks.aircraftPosition() : profile.todDistance;
    if (!perfInit.descentStarted) {
        walks.placeMarkerFromAircraft(todDistance, "TOD");
    }
    if (inputs.stepClimb.flown()) {
        walks.placeMarker(inputs.stepClimb.distance, kStepClimbMarker);
    }
    std::vector<PlannedLeg> planned = walks.takeProfile();
    result[PerfPrediction::TocTime] = toToc.time;
    result[PerfPrediction::TocFuel] = toToc.fuel;
    result[PerfPrediction::TodTime] = toTod.time;
    result[PerfPrediction::TodFuel] = toTod.fuel;

    LegPrediction total;
    double routeDistance = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        LegPrediction& leg = planned[i].prediction;
        // The legs already flown keep their distance; their time and fuel are behind.
        if (i < plan.activeLeg) {
            leg.time = 0.0f;
            leg.fuel = 0.0f;
        }
        total += leg;
        leg.fuelRemaining = soundFuel(fuelOnBoard - total.fuel);
        routeDistance += plan.legs[i].pathLength();
        planned[i].cruise =
            routeDistance > profile.tocDistance && routeDistance <= profile.todDistance;
    }
    plan.setProfile(std::move(planned), inputs.stepClimb, walks.takeMarkers());

    result[PerfPrediction::TocDistance] = profile.tocDistance;
    result[PerfPrediction::TocFuelOnBoard] =
        soundFuel(fuelOnBoard - result[PerfPrediction::TocFuel]);
    result[PerfPrediction::TodDistance] = todDistance;
    result[PerfPrediction::TodFuelOnBoard] =
        soundFuel(fuelOnBoard - result[PerfPrediction::TodFuel]);
    result[PerfPrediction::ClimbAltitude] = profile.climbAltitude;
    result[PerfPrediction::TodAltitude] = profile.descentAltitude;
    const float required = total.fuel + static_cast<float>(perfInit.toFuel + perfInit.landFuel);
    result[PerfPrediction::FuelRequired] = required;
    result[PerfPrediction::ExtraFuel] = static_cast<float>(perfInit.fuelWeight) - required;
    result[PerfPrediction::LandingWeight] = grossWeight - required;
    result[PerfPrediction::ReserveFuel] =
        reserveFuel(plan, inputs, result[PerfPrediction::LandingWeight], conditions, descentAngle);
    return result;
}

} // namespace tavi

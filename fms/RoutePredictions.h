#pragma once

#include "avionics/AltitudeLevelOff.h"
#include "fms/PerfConditions.h"
#include "fms/PerfPrediction.h"
#include "fms/PredictionRecord.h"
#include "fms/RoutePredictionWalks.h"
#include "fms/SpeedSchedules.h"

#include <cstddef>
#include <optional>

namespace tavi {

class FlightPlan;
class FmsPerf;
class PerfReadings;
struct PerfInit;

// The performance prediction of a whole route with the learned tables: it fits the cruise
// altitude between the climb from the origin and the descent to the destination, both shaped by
// the altitude constraints, plans every leg's time, fuel, fuel on board and distance from the
// active leg on, marks the cruise legs, the predicted crossing altitudes, "TOC", "TOD" and the
// intermediate tops of descent, and sums the route into a PerfPrediction. The plan's legs stay as
// they are: what it predicts is handed to the plan whole as its profile.
class RoutePredictions {
public:
    struct Inputs {
        const PerfInit* perfInit = nullptr;
        // The aircraft is in the air, and the pounds its tanks hold now.
        bool airborne = false;
        float fuelInTanks = 0.0f;
        // Feet, and nautical miles already flown along the active leg's path.
        float altitude = 0.0f;
        float activeLegFlown = 0.0f;
        // Nautical miles LNAV's join adds before the active leg's path: flown along the join,
        // the part of the leg flown counts up from that far below nothing.
        float joinMiles = 0.0f;
        // Feet a minute, up positive.
        float verticalSpeed = 0.0f;
        // Knots the aircraft flies now.
        float indicatedAirspeed = 0.0f;
        // How the autopilot levels off at the top of climb; the climb tables alone without it.
        std::optional<AltitudeLevelOff> levelOff;
        // The vertical speed (fpm) the flight director's climb holds now; 0 in a climb on the
        // thrust, none where it flies no climb.
        std::optional<float> selectedClimbRate;
        // The descent schedule's airspeed and Mach: above the speed limit the descent keeps a
        // level allowance for slowing down.
        SpeedPair descentSpeeds;
        // The wind and the air's temperature over the standard day (deg C) the air data measure
        // at the aircraft, taken in the air only.
        PerfWind sensedWind;
        float sensedIsaDeviation = 0.0f;
        // How far the levers the climb is flown on stand from flight idle to the rating detent.
        float climbLeverShare = 1.0f;
        // The pitch holds the speed in the climb: it is as fast as the levers' thrust gives.
        bool climbOnTheLevers = false;
        // The step climb planned: flown where it lies and kept with the profile.
        StepClimb stepClimb;
    };

    RoutePredictions(const FmsPerf& perf, const PlanSpeedSchedule& schedule)
        : perf(perf), schedule(schedule) {}

    // A zero summary for a route that cannot be predicted (no origin or destination, no route
    // end, or the active leg past it). The flight laid out along the route goes to pace when
    // given, an empty one where the route cannot be predicted.
    PerfPrediction predictFlightPlan(FlightPlan& plan, float cruiseAltitude, const Inputs& inputs,
                                     RoutePace* pace = nullptr) const;

    // The highest cruise altitude up to the one asked for that the route can climb to from where
    // the aircraft is and still come down from before its end; the one asked for when the
    // route cannot be predicted. The profile it walks is its own: the plan keeps the last
    // prediction's.
    float reachableCruiseAltitude(const FlightPlan& plan, float cruiseAltitude,
                                  const Inputs& inputs) const;

private:
    struct Profile {
        float cruiseAltitude = 0.0f;
        float tocDistance = 0.0f;
        float todDistance = 0.0f;
        // Where the climb walk reached the cruise altitude and where the descent walk ended.
        float climbAltitude = 0.0f;
        float descentAltitude = 0.0f;
    };

    static RoutePredictionWalks::Setting walkSetting(float cruiseAltitude, const Inputs& inputs,
                                                     PerfReadings& readings);
    // The highest altitude up to the one asked for whose climb ends before its descent begins.
    static Profile fitCruiseAltitude(RoutePredictionWalks& walks, const FlightPlan& plan,
                                     float cruiseAltitude);
    float reserveFuel(const FlightPlan& plan, const Inputs& inputs, float landingWeight,
                      const PerfConditions& conditions, float descentAngle) const;

    const FmsPerf& perf;
    const PlanSpeedSchedule& schedule;
};

// Pounds: more fuel than any prediction can sensibly hold.
inline constexpr float kMostFuel = 1.0e6f;

// A prediction that is not a number counts as nothing, no fuel is ever negative, and none is
// beyond kMostFuel.
float soundFuel(float fuel);

// The pilot's performance entries as the predictions take them for a cruise altitude (ft).
PerfConditions conditionsFor(const PerfInit& perfInit, float cruiseAltitude);
// The same with, in the air, the wind and temperature the air data measure at the aircraft.
PerfConditions conditionsFor(const PerfInit& perfInit, float cruiseAltitude,
                             const RoutePredictions::Inputs& inputs);

// Feet above the predicted top of descent's altitude at which the aircraft holds a cruise the
// route has no room to come down from.
inline constexpr float kAboveTheTop = 50.0f;

// A cruise held above the altitude of the predicted top of descent: the route leaves no room to
// come down from it where the predictions placed the top, and its descent begins where the
// aircraft is. Feet: the top's altitude, the cruise altitude and the aircraft's.
bool topOfDescentBehind(float todAltitude, float cruiseAltitude, float altitude);

// The wind the crew entered for leg index of the plan, with the altitude it was entered for: when
// one of its two values was given and the leg is predicted.
std::optional<WindEntry> enteredLegWind(const FlightPlan& plan, std::size_t index);

// The trip wind of the entered cruise wind at the altitude (ft) on the plan's great circle.
TripWind tripWind(const PerfInit& perfInit, const FlightPlan& plan, float altitude);

} // namespace tavi

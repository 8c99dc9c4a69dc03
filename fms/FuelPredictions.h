#pragma once

#include "avionics/AltitudeLevelOff.h"
#include "fms/PerfConditions.h"
#include "fms/PredictionRecord.h"
#include "fms/RoutePace.h"
#include "fms/RoutePredictions.h"
#include "fms/SpeedSchedules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tavi {

class CruiseLevel;
class FlightPlan;
class FmsPerf;
struct PerfInit;

// The top of the performance predictions: it checks that the active plan and the confirmed
// performance entries can be predicted, refreshes the phases' speed targets, chooses the cruise
// altitude the first time, predicts the route into its record, plans a step climb that saves
// fuel, kept with the plan's profile and marked "BOSC", keeps the take-off prediction until
// airborne and warns of short destination or reserve fuel.
class FuelPredictions {
public:
    struct Inputs {
        uint32_t simTimeMs = 0;
        bool airborne = false;
        float altitude = 0.0f;
        // Feet a minute, up positive.
        float verticalSpeed = 0.0f;
        float preselect = 0.0f;
        // How the autopilot levels off at the top of climb; the climb tables alone without it.
        std::optional<AltitudeLevelOff> levelOff;
        // The vertical speed (fpm) the flight director's climb holds now; 0 in a climb on the
        // thrust, none where it flies no climb.
        std::optional<float> selectedClimbRate;
        float activeLegFlown = 0.0f;
        // Nautical miles LNAV's join adds before the active leg's path.
        float joinMiles = 0.0f;
        // Pounds in the two main tanks now.
        float fuelInTanks = 0.0f;
        // Knots the aircraft flies now.
        float indicatedAirspeed = 0.0f;
        // The wind and the air's temperature over the standard day (deg C) the air data measure
        // now.
        PerfWind sensedWind;
        float sensedIsaDeviation = 0.0f;
        // How far the levers the climb is flown on stand from flight idle to the rating detent.
        float climbLeverShare = 1.0f;
        // The pitch holds the speed in the climb: it is as fast as the levers' thrust gives.
        bool climbOnTheLevers = false;
    };
    using ShowMessage = std::function<void(const std::string&, int32_t)>;

    FuelPredictions(const FmsPerf& perf, PerfInit& perfInit, const CruiseLevel& cruise)
        : perf(perf), perfInit(perfInit), cruise(cruise), schedules(perfInit, cruise, envelope) {}

    void update(FlightPlan& plan, const Inputs& inputs, const ShowMessage& showMessage);
    // The initialisation is no longer confirmed: what was predicted is withdrawn.
    void withdraw() { latest.made = false; }
    // A new flight: nothing predicted, the schedules' first targets.
    void forget();
    const PredictionRecord& record() const { return latest; }
    // For a page or a flight set up at a given prediction without flying to it.
    PredictionRecord& record() { return latest; }

private:
    const FmsPerf& perf;
    PerfInit& perfInit;
    // The cruise altitude flown, VNAV's.
    const CruiseLevel& cruise;
    PredictionRecord latest;

public:
    SpeedEnvelope envelope;
    SpeedSchedules schedules;
    // The flight the prediction in use laid out along the route; empty without one.
    RoutePace pace;

private:
    // The altitude (ft) of least trip fuel, or least time at maximum speed, at or above the
    // preselected altitude, in the air the predictions take.
    int32_t chooseCruiseAltitude(const FlightPlan& plan, float preselect,
                                 const RoutePredictions::Inputs& air);
    // Where along the route (nm from the origin) the aircraft has burned enough fuel for its
    // ceiling to reach the next cruise altitude, early enough to fly there over 100 nm before the
    // top of descent, in the predictions' air; false when it never does or the cruise is too
    // short.
    bool findStepPoint(const FlightPlan& plan, const Inputs& inputs, const PerfConditions& air,
                       double& distance) const;
};

} // namespace tavi

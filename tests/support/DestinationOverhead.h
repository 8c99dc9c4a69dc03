#pragma once

#include "avionics/Gps.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/FlightScenario.h"

#include <optional>

namespace tavi::test {

// When the aircraft comes overhead the active plan's destination (simulator seconds) and the
// miles it then has to go: the crew's descent ends on the destination's elevation, so the flight
// is timed overhead from two miles out on the last leg at the ground speed there. None before.
struct DestinationOverhead {
    double seconds = 0.0;
    double milesToGo = 0.0;
};

inline std::optional<DestinationOverhead> destinationOverhead(FlightScenario& flight) {
    constexpr double kTimedFrom = 2.0;
    const FlightPlan& plan = activeFlightPlan;
    const Waypoint& destination = plan.legs.back().wpt;
    const sim::FlightState& state = flight.simulator().flight.state();
    const double distance = GcNav::distanceBetween(state.latitude, state.longitude,
                                                   destination.latitude, destination.longitude);
    const Gps* gps = flight.aircraft().gps();
    if (plan.activeLeg + 1 < plan.legCount() || distance > kTimedFrom || !gps ||
        gps->groundSpeed <= 0.0) {
        return std::nullopt;
    }
    return DestinationOverhead{
        flight.simulator().simulatorSeconds() + distance / gps->groundSpeed * 3600.0, distance};
}

} // namespace tavi::test

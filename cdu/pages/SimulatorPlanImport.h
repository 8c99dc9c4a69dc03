#pragma once

#include "navdata/Waypoint.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tavi {

class Fms;

// LOAD FS FPL: the simulator's own GPS flight plan becomes the active plan. Each simulator
// waypoint is the first database point of its ident within 3 nm of its position, or else a
// temporary latitude/longitude point; the first and the last must be airports. The plan replaces
// the flight as a stored plan activated does.
class SimulatorPlanImport {
public:
    explicit SimulatorPlanImport(Fms& fms) : fms(fms) {}

    void importSimulatorFlightPlan();

    // Degrees from the simulator's 64-bit fractions of the circle.
    static double decodeLatitude(int64_t value);
    static double decodeLongitude(int64_t value);

private:
    struct RoutePoint {
        double latitude = 0.0;
        double longitude = 0.0;
        // The database point within 3 nm of the simulator's, when there is one.
        std::optional<Waypoint> found;
    };
    std::vector<RoutePoint> simulatorRoute();
    // A temporary latitude/longitude point at the simulator waypoint's position, in the store.
    Waypoint madePoint(const RoutePoint& point);

    Fms& fms;
};

} // namespace tavi

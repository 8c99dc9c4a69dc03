#include "cdu/pages/SimulatorPlanImport.h"

#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "core/Imports.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/GpsDataBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tavi {

namespace {

constexpr double kMatchDistance = 3.0;
constexpr int64_t kLowBits = 0xFFFF;

int64_t withoutLowBits(int64_t value) {
    return value & ~kLowBits;
}

std::string identOf(const platform::GpsWaypointRecord& record) {
    return std::string(record.ident, strnlen(record.ident, sizeof record.ident));
}

} // namespace

double SimulatorPlanImport::decodeLatitude(int64_t value) {
    return static_cast<double>(withoutLowBits(value)) * 3.656655283481889e-17 * kDegreesPerRadian;
}

double SimulatorPlanImport::decodeLongitude(int64_t value) {
    return static_cast<double>(withoutLowBits(value)) * 2.3283064365386963e-10 *
           8.381903171539307e-08;
}

// Each simulator waypoint as the database point it names, or nothing where a temporary point
// is to stand at its position.
std::vector<SimulatorPlanImport::RoutePoint> SimulatorPlanImport::simulatorRoute() {
    platform::TokenRecord record;
    panelServices().bindNamedBlock(record, platform::kGpsDataBlockName);
    const auto* block = static_cast<const platform::GpsDataBlock*>(record.valuePointer);
    std::vector<RoutePoint> route;
    const uint32_t count = block && block->waypoints ? block->waypointCount : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const platform::GpsWaypointRecord& waypoint = block->waypoints[i];
        if (waypoint.size != platform::GpsWaypointRecord::kRecordSize) {
            continue;
        }
        RoutePoint point;
        point.latitude = decodeLatitude(waypoint.latitude);
        point.longitude = decodeLongitude(waypoint.longitude);
        std::vector<Waypoint> candidates;
        fms.navDatabase().findWaypoints(identOf(waypoint), candidates, true);
        const GcNav position(point.latitude, point.longitude);
        const auto near = std::find_if(candidates.begin(), candidates.end(), [&](const auto& c) {
            return position.distanceTo(c.latitude, c.longitude) < kMatchDistance;
        });
        if (near != candidates.end()) {
            point.found = *near;
        }
        route.push_back(std::move(point));
    }
    return route;
}

Waypoint SimulatorPlanImport::madePoint(const RoutePoint& point) {
    PilotPoint made;
    made.ppType = PilotPointType::LatLon;
    made.latitude = point.latitude;
    made.longitude = point.longitude;
    made.ident = fms.activeFplPage().nextPointName(PointFamily::LatLon, fms.pilotPoints());
    fms.pilotPoints().add(made);
    return made;
}

void SimulatorPlanImport::importSimulatorFlightPlan() {
    const std::vector<RoutePoint> route = simulatorRoute();
    const auto isAirport = [](const RoutePoint& point) {
        return point.found && point.found->kind == WaypointKind::Airport;
    };
    // A plan that does not run from an airport to an airport is refused before the active plan
    // is touched: written in and left locked, it would be neither tidied nor recalculated.
    // A record whose position lies past a pole or beyond the date line is damaged: the plan
    // it belongs to is refused as a whole rather than flown to a point no chart holds.
    const auto offTheEarth = [](const RoutePoint& point) {
        return !(std::abs(point.latitude) <= 90.0 && std::abs(point.longitude) <= 180.0);
    };
    if (route.empty() || !isAirport(route.front()) || !isAirport(route.back()) ||
        std::any_of(route.begin(), route.end(), offTheEarth)) {
        fms.showMessage("FLIGHT PLAN IS INVALID", 0);
        return;
    }
    // The simulator's plan is a new flight, as a stored plan activated is: the old route's
    // temporary points and plans go, and legs of the old route left behind the new destination
    // would be flown after it.
    fms.purgeTemporaryWaypoints();
    const FlightPlanContext& context = fms.planContext();
    FlightPlan& plan = activeFlightPlan;
    plan.locked = true;
    plan.setOrigin(*route.front().found, context);
    plan.setDestination(*route.back().found, context);
    for (std::size_t i = 1; i < route.size(); ++i) {
        const Waypoint fix = route[i].found ? *route[i].found : madePoint(route[i]);
        plan.insertWaypoint(fix, i - 1, false, context);
    }
    plan.locked = false;
    plan.removeRedundantLegs(context);
    plan.recalculate(context);
    fms.setPage(cdu_page::kActiveFlightPlan, 1);
}

} // namespace tavi

#pragma once

#include "fms/PathSegment.h"
#include "fms/RoutePosition.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavi {

class FlightPlan;
class FlightPlanLeg;

// The name of an intermediate top of descent begins so, followed by its altitude.
inline constexpr const char* kTopOfDescentPrefix = "T/D-";
// A level part shorter than this (nm) before a descent is no top of descent of its own.
inline constexpr float kShortestLevelPart = 0.2f;

// The descent the route predictions planned, as VNAV guides on it: the altitude along the route
// (nm from the origin along the legs' paths, as the predictions count it) from the top of descent
// to the end of the descent. Each leg descends on its path angle to its predicted altitude at
// the fix, level before that where the leg is longer than the descent, so the level parts and
// their tops of descent are those the predictions marked.
class DescentPath {
public:
    struct Point {
        double distance = 0.0;
        float altitude = 0.0f;
        // The fix of a leg with an altitude constraint: the path crosses it at this altitude.
        bool constrained = false;
        bool operator==(const Point&) const = default;
    };

    // Where a new path was joined to the one guided on before: from the aircraft's route
    // position, at the old path's altitude there, to the point ahead the new path keeps.
    struct Join {
        double from = 0.0;
        double to = 0.0;
        // Feet: the old path's altitude at from, and the new path's at from and at to.
        float joined = 0.0f;
        float fresh = 0.0f;
        float kept = 0.0f;
        // The path goes down from from at once: the new one's level stretch ahead at its
        // altitude there is left out.
        bool descendAtOnce = false;
    };

    // From the legs' predicted altitudes and path angles after the top of descent. The active
    // leg starts at startAltitude when that is given (not NaN): the altitude the path had at
    // its start when the aircraft passed it, which the crossing recorded there must not move.
    // Where the predictions slow the descent down for the speed limit, its level part lies at
    // slowingAltitude (NaN without a speed limit).
    void build(const FlightPlan& plan, double topDistance, float topAltitude, float startAltitude,
               float slowingAltitude);
    void clear() { points.clear(); }
    // Moves every point along the route by the distance (nm).
    void shift(double miles);
    bool empty() const { return points.empty(); }
    bool operator==(const DescentPath&) const = default;

    // The join that carries the path guided on (the altitude `guided` at route position `from`)
    // into this one by the next point this one keeps ahead: a constraint's fix, the start of a
    // level part far enough ahead to join gently, or the end. Nothing where the two agree there or
    // this path holds no descent ahead to take the difference out on.
    std::optional<Join> joinFrom(double from, float guided, bool descendAtOnce = false) const;
    // Reshapes the path between the join's ends: each altitude is moved by the difference at
    // the start in proportion to the height still to descend to the join's end, so the path
    // runs on from the old one's altitude under the aircraft, never climbs and meets this one
    // where it keeps an altitude.
    void apply(const Join& join);

    // Feet on the path: the top's altitude before the top, the end's after the end.
    float altitudeAt(double distance) const;
    // The point that ends the part of the path the distance lies on; nullptr beyond the end.
    const Point* partEnd(double distance) const;
    // Feet where the path levels off next after the distance: its next level part, or its end.
    float nextLevelAltitude(double distance) const;
    // The first level part not yet left behind at the distance with a descent after it: its
    // start and its end (that descent's top); false when none is left.
    bool nextLevelPart(double distance, Point& start, Point& end) const;

private:
    void add(const Point& point);

    std::vector<Point> points;
};

// Nautical miles along the legs' paths from the origin to the route end, or on to the
// destination when the route ends short of it.
double routeLength(const FlightPlan& plan);

} // namespace tavi

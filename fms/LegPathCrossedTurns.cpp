// Two turns either way too close for the second to be flown by where the first rolls out: the
// path crosses from the first turn's circle into the second's on a straight, as a crew flies an S.

#include "fms/FlightPlan.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace tavi {

namespace {

// Degrees either turn of the crossing may go round at most: farther, it is a loop, not an S.
constexpr double kLongestCrossedSweep = 180.0;

// A circle of a turn in the plane round a fix, turning right or left.
struct TurnCircle {
    PlaneVector centre;
    double radius = 0.0;
    bool right = false;
};

// The straight from one circle to another turning the other way, crossing between them: where it
// leaves the first and reaches the second.
struct Crossing {
    PlaneVector leave;
    PlaneVector reach;
};

PlaneVector leftOf(const PlaneVector& v) {
    return {-v.north, v.east};
}

// The straight that leaves `from` the way it turns and reaches `to`, which turns the other way;
// none where the circles come too near for it.
std::optional<Crossing> crossingBetween(const TurnCircle& from, const TurnCircle& to) {
    const PlaneVector apart = to.centre - from.centre;
    const double both = from.radius + to.radius;
    const double squared = apart.dot(apart);
    if (squared <= both * both) {
        return std::nullopt;
    }
    const double straight = std::sqrt(squared - both * both);
    // The circle turning left lies left of the straight, the other right of it.
    const double side = from.right ? -1.0 : 1.0;
    const PlaneVector along{(straight * apart.east - side * both * apart.north) / squared,
                            (side * both * apart.east + straight * apart.north) / squared};
    Crossing crossing;
    crossing.leave = from.centre - leftOf(along) * (side * from.radius);
    crossing.reach = to.centre + leftOf(along) * (side * to.radius);
    return crossing;
}

// Degrees round the circle from one point on it to another, the way it turns.
double sweepBetween(const TurnCircle& circle, const PlaneVector& from, const PlaneVector& to) {
    const auto bearing = [&circle](const PlaneVector& point) {
        const PlaneVector radial = point - circle.centre;
        return std::atan2(radial.east, radial.north) * kDegreesPerRadian;
    };
    return sweepInDirection(normalize360(bearing(from)), normalize360(bearing(to)), circle.right);
}

// Nautical miles along the next leg, `onward` from its fix, where the turn out's circle touches it,
// its centre `inside` of the leg from there: the fly-by's lead, or farther on, where the
// straight crossing from the first circle is long enough to roll the wings over.
double touchAlong(const TurnCircle& first, const PlaneVector& onward, const PlaneVector& inside,
                  double flyByLead, double roll) {
    const PlaneVector fromFirst = inside - first.centre;
    const double both = first.radius + inside.length();
    const double least = both * both + roll * roll;
    const PlaneVector atLead = onward * flyByLead + fromFirst;
    if (atLead.dot(atLead) >= least) {
        return flyByLead;
    }
    const double half = onward.dot(fromFirst);
    return -half + std::sqrt(std::max(half * half - fromFirst.dot(fromFirst) + least, 0.0));
}

} // namespace

// The turn out's circle touches the next leg's course where the fly-by's would, or farther on
// where the straight between the circles would be too short to roll the wings over: the one
// nearest the fix whose crossing leaves that roll. Begun at once from the turn in's end, turned
// back onto the leg and on to its next fix, the path went round loops of 186-215 degrees, 21 nm
// longer than the S a crew flies.
bool LegPathBuilder::crossIntoTurnOut(std::size_t k, Turn& in, Turn& out) const {
    const PathSegment& arc = in.afterFix;
    const std::optional<TurnShape> shape = turnShape(k, k + 1);
    if (!in.hasArc || arc.turnDirection == kSegmentStraight || !shape || !shape->wholeFlyBy ||
        legs[k + 1].isArcLeg() ||
        (arc.turnDirection == kSegmentRightArc) == (shape->change >= 0.0)) {
        return false;
    }
    const Waypoint& f = legs[k].wpt;
    const Waypoint& next = legs[k + 1].wpt;
    const FixPlane plane(f.latitude, f.longitude);
    const TurnCircle first{plane.toPlane(arc.centreLatitude, arc.centreLongitude), arc.radius,
                           arc.turnDirection == kSegmentRightArc};
    const bool right = shape->change >= 0.0;
    // The S is flown at one speed: the aircraft does not slow down in the seconds between its
    // turns.
    const double radius = std::max(shape->radius, arc.radius);
    const double lead = shape->lead * radius / shape->radius;
    const double course =
        GcNav::courseBetween(f.latitude, f.longitude, next.latitude, next.longitude);
    const PlaneVector onward = unitOnCourse(course);
    const PlaneVector inside = unitOnCourse(course + (right ? 90.0 : -90.0)) * radius;
    const double roll = turnSpeed(legs[k]) * kRollReversalSeconds / kPathSecondsPerHour;
    const double touch = touchAlong(first, onward, inside, lead, roll);
    const double nextSpan =
        GcNav::distanceBetween(f.latitude, f.longitude, next.latitude, next.longitude);
    if (touch > nextSpan) {
        return false;
    }
    const TurnCircle second{onward * touch + inside, radius, right};
    const std::optional<Crossing> crossing = crossingBetween(first, second);
    if (!crossing) {
        return false;
    }
    const LatLon leave = plane.toEarth(crossing->leave);
    if (reshapesFlownTurnIn(k, arc, leave)) {
        return false;
    }
    const PlaneVector firstStart = plane.toPlane(arc.startLatitude, arc.startLongitude);
    const double firstSweep = sweepBetween(first, firstStart, crossing->leave);
    const double secondSweep = sweepBetween(second, crossing->reach, onward * touch);
    if (firstSweep >= kLongestCrossedSweep || secondSweep >= kLongestCrossedSweep) {
        return false;
    }
    const LatLon reach = plane.toEarth(crossing->reach);
    // The plane's north is true north at the fix alone: the straight's course where it reaches
    // the turn is taken from the turn's centre.
    const LatLon centre = plane.toEarth(second.centre);
    const double reachCourse = normalize360(
        GcNav::courseBetween(reach.latitude, reach.longitude, centre.latitude, centre.longitude) +
        (right ? -90.0 : 90.0));
    Turn crossed =
        turnRound(reach, reachCourse, right ? secondSweep : -secondSweep, radius, f, false);
    // The leg ends where the turn out passes nearest its fix, no farther from it than any turn at
    // its radius begins.
    const LatLon legEnd =
        crossed.hasBeforeFix ? LatLon{crossed.beforeFix.endLatitude, crossed.beforeFix.endLongitude}
                             : reach;
    if (GcNav::distanceBetween(legEnd.latitude, legEnd.longitude, f.latitude, f.longitude) >
        kLongestLeadInRadii * radius) {
        return false;
    }
    in.afterFix = arcPiece(arc.startLatitude, arc.startLongitude, leave.latitude, leave.longitude,
                           arc.centreLatitude, arc.centreLongitude, arc.radius, first.right);
    in.afterFix.buildArc(false);
    in.hasAfterFix = firstSweep > 0.0;
    in.end = leave;
    crossed.lead = GcNav::distanceBetween(reach.latitude, reach.longitude, f.latitude, f.longitude);
    out = crossed;
    return true;
}

// A crew deleting the fix after the active one turned the turn there the other way, and the S
// drawn for it carried the active leg's turn in on 65.5 degrees round its circle, where the
// aircraft had rolled out of it onto the straight: the path curved where the aircraft flew
// straight, 1.0 nm off it, and the fix was sequenced 3.8 nm away. The turn in flown is not carried
// on past where it ends as drawn, at the end of its piece or, with none on the active leg, where
// the leg's path begins: the leg is laid out another way.
bool LegPathBuilder::reshapesFlownTurnIn(std::size_t k, const PathSegment& arc,
                                         const LatLon& leave) const {
    if (k != plan.activeLeg || activeDrawn.empty()) {
        return false;
    }
    const auto drawn =
        std::find_if(activeDrawn.rbegin(), activeDrawn.rend(),
                     [&arc](const PathSegment& piece) { return sameCircle(piece, arc); });
    if (drawn == activeDrawn.rend()) {
        const PathSegment& first = activeDrawn.front();
        const auto atStart = [&arc](double latitude, double longitude) {
            return sameSpot(latitude, longitude, arc.startLatitude, arc.startLongitude);
        };
        return atStart(first.startLatitude, first.startLongitude) &&
               !atStart(leave.latitude, leave.longitude);
    }
    const auto flownPieces = static_cast<std::size_t>(activeDrawn.rend() - drawn);
    return flownPieces <= activeFlying &&
           drawn->alongTrack(leave.latitude, leave.longitude) > drawn->length() + kSameFixNm;
}

} // namespace tavi

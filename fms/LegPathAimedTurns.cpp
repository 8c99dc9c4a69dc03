// The turn onto a leg carried on, or turned back, until the path heads for the leg's fix.

#include "fms/FlightPlan.h"
#include "fms/JoinTurnPath.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tavi {

namespace {

// Degrees: a turn in turned on this far or more to head for the fix is not drawn so; the path
// goes on beside the fix instead. Where the turn in ends farther from the fix than any turn's
// lead, the longer limit: held at the shorter, a turn back of 300-301 degrees after two reversals
// at FL250 was left out and LNAV sequenced the fix 17.15 nm away. Everywhere at the longer, the
// take-off scenario's route at 6,000 ft was flown 3.9 nm off its path.
constexpr double kLongestAimedTurn = 300.0;
constexpr double kLongestAimedTurnFromFar = 345.0;
// Radii beyond the longest lead of a turn within which the turn onto a leg ends near its fix, and
// the shorter limit on the turn on to the fix holds.
constexpr double kBesideFixRadii = 0.1;
// Degrees round a turn between the points it may be left at on the way to a fix it does not reach.
constexpr double kWayToFixStep = 5.0;
constexpr auto kWayToFixStops = static_cast<std::size_t>(360.0 / kWayToFixStep);

// A way from a turn on to a fix: the pieces, from which the straight to the fix is drawn from
// `from`, and its length (nm) with that straight.
struct WayToFix {
    std::vector<PathSegment> pieces;
    LegPathBuilder::LatLon from;
    double length = std::numeric_limits<double>::infinity();
};

// The ways on to a fix from a point of a turn, drawn into the same buffers from one point to the
// next: the search round a hold leg's turn draws over two hundred of them.
struct WaysToFix {
    std::vector<PathSegment> onward;
    std::vector<PathSegment> back;
};

// For each point a turn may be left at, kWayToFixStep degrees apart from its start, no more than
// the length (nm) of the shortest way on to the fix from there with the turn carried to it.
using LeastWaysToFix = std::array<double, kWayToFixStops>;

// The shortest of the ways drawn, as WayToFix; no pieces where none has a length.
struct ShortestWay {
    const std::vector<PathSegment>* pieces = nullptr;
    LegPathBuilder::LatLon from;
    double length = std::numeric_limits<double>::infinity();
};

// Degrees turned round a circle, the given way from `start` on it, until the path heads for the
// fix, and the point where it does; none with the fix within the circle.
std::optional<double> sweepToFix(const LegPathBuilder::LatLon& centre, double radius, bool right,
                                 const LegPathBuilder::LatLon& start, const Waypoint& fix,
                                 LegPathBuilder::LatLon& tangent) {
    const GcNav around(centre.latitude, centre.longitude);
    const double toFix = around.distanceTo(fix.latitude, fix.longitude);
    if (toFix <= radius + kLeastRejoinTurn) {
        return std::nullopt;
    }
    const double touch = std::acos(radius / toFix) * kDegreesPerRadian;
    const double bearing =
        normalize360(around.courseTo(fix.latitude, fix.longitude) + (right ? -touch : touch));
    around.destination(bearing, radius, tangent.latitude, tangent.longitude);
    return sweepInDirection(around.courseTo(start.latitude, start.longitude), bearing, right);
}

// The turn in carried on as aimed: from its start round its circle until it heads for the fix,
// where the straight to the fix leaves it; none with the fix within the circle or beyond the
// longest aimed turn.
std::optional<LegPathBuilder::LatLon> turnOnToFix(PathSegment& arc, const Waypoint& f,
                                                  double longestAimed) {
    const bool right = arc.turnDirection == kSegmentRightArc;
    LegPathBuilder::LatLon tangent;
    const std::optional<double> sweep =
        sweepToFix({arc.centreLatitude, arc.centreLongitude}, arc.radius, right,
                   {arc.startLatitude, arc.startLongitude}, f, tangent);
    if (!sweep || *sweep >= longestAimed) {
        return std::nullopt;
    }
    PathSegment turned =
        arcPiece(arc.startLatitude, arc.startLongitude, tangent.latitude, tangent.longitude,
                 arc.centreLatitude, arc.centreLongitude, arc.radius, right);
    turned.buildArc(true);
    arc = turned;
    return tangent;
}

// The fix lies behind where the turn in ends, beyond a whole turn more the same way: the path
// rolls the wings over on a straight of `rollIn` nm and turns back the other way to head for it,
// the pieces appended to `aimed`. Left beside the leg, it passed the fix 11.6 nm away at 400 kt
// over the ground. None with the fix within that turn's circle or beyond the longest aimed turn.
std::optional<LegPathBuilder::LatLon>
turnBackToFix(const PathSegment& arc, const LegPathBuilder::LatLon& end, const Waypoint& f,
              double rollIn, double longestAimed, std::vector<PathSegment>& aimed) {
    const bool right = arc.turnDirection == kSegmentRightArc;
    const double endBearing =
        GcNav(arc.centreLatitude, arc.centreLongitude).courseTo(end.latitude, end.longitude);
    const double course = normalize360(endBearing + (right ? 90.0 : -90.0));
    LegPathBuilder::LatLon rolled;
    GcNav(end.latitude, end.longitude)
        .destination(course, rollIn, rolled.latitude, rolled.longitude);
    LegPathBuilder::LatLon back;
    GcNav(rolled.latitude, rolled.longitude)
        .destination(normalize360(course + (right ? -90.0 : 90.0)), arc.radius, back.latitude,
                     back.longitude);
    LegPathBuilder::LatLon tangent;
    const std::optional<double> backSweep =
        sweepToFix(back, arc.radius, !right, rolled, f, tangent);
    if (!backSweep || *backSweep >= longestAimed) {
        return std::nullopt;
    }
    aimed.push_back(straightPiece(end.latitude, end.longitude, rolled.latitude, rolled.longitude));
    PathSegment turned =
        arcPiece(rolled.latitude, rolled.longitude, tangent.latitude, tangent.longitude,
                 back.latitude, back.longitude, arc.radius, !right);
    turned.buildArc(true);
    aimed.push_back(turned);
    return tangent;
}

// The turn `arc` carried `swept` degrees round its circle from its start.
PathSegment carriedTurn(const PathSegment& arc, double swept) {
    const bool right = arc.turnDirection == kSegmentRightArc;
    const GcNav around(arc.centreLatitude, arc.centreLongitude);
    LegPathBuilder::LatLon end;
    around.destination(normalize360(around.courseTo(arc.startLatitude, arc.startLongitude) +
                                    (right ? swept : -swept)),
                       arc.radius, end.latitude, end.longitude);
    PathSegment carried =
        arcPiece(arc.startLatitude, arc.startLongitude, end.latitude, end.longitude,
                 arc.centreLatitude, arc.centreLongitude, arc.radius, right);
    carried.buildArc(true);
    return carried;
}

// From `start`, heading `track`, the turn the way `right` until the path heads for the fix, flown
// on along the track first where the fix lies within its circle, appended to `pieces`; the
// straight to the fix starts where the pieces end.
void appendTurnedToFix(std::vector<PathSegment>& pieces, const LegPathBuilder::LatLon& start,
                       double track, double radius, bool right, const Waypoint& f) {
    appendTurnToFixPath(pieces,
                        {start.latitude, start.longitude, track, radius, right, std::nullopt},
                        f.latitude, f.longitude);
}

// The length (nm) of the pieces and the straight on from their end to the fix.
double lengthToFix(const std::vector<PathSegment>& pieces, const LegPathBuilder::LatLon& from,
                   const Waypoint& f) {
    return piecesLength(pieces) +
           GcNav::distanceBetween(from.latitude, from.longitude, f.latitude, f.longitude);
}

// Leaving a turn at `leave` on its circle round `centre`, the shortest way on to the fix: turning
// on the same way, or the wings rolled over on a straight of `rollIn` nm and turning the other
// way, each drawn into `ways`. Its length counts the straight to the fix, which the pieces leave
// to be drawn from `from`. No way jogs the other way and back first: two reversals 5 s apart at
// 364 kt were flown 0.6 nm outside the jog and the turn back, and given the autopilot's whole
// roll from one bank to the other, still 0.3 nm.
ShortestWay wayOnToFix(const LegPathBuilder::LatLon& leave, const LegPathBuilder::LatLon& centre,
                       double radius, bool right, const Waypoint& f, double rollIn,
                       WaysToFix& ways) {
    const GcNav here(leave.latitude, leave.longitude);
    const double track =
        normalize360(here.courseTo(centre.latitude, centre.longitude) + (right ? -90.0 : 90.0));
    LegPathBuilder::LatLon rolled;
    here.destination(track, rollIn, rolled.latitude, rolled.longitude);
    ways.onward.clear();
    appendTurnedToFix(ways.onward, leave, track, radius, right, f);
    ways.back.clear();
    ways.back.push_back(
        straightPiece(leave.latitude, leave.longitude, rolled.latitude, rolled.longitude));
    appendTurnedToFix(ways.back, rolled, track, radius, !right, f);
    ShortestWay best;
    const auto take = [&](const std::vector<PathSegment>& pieces) {
        const LegPathBuilder::LatLon from =
            pieces.empty()
                ? leave
                : LegPathBuilder::LatLon{pieces.back().endLatitude, pieces.back().endLongitude};
        if (const double length = lengthToFix(pieces, from, f); length < best.length) {
            best = {&pieces, from, length};
        }
    };
    take(ways.onward);
    take(ways.back);
    return best;
}

// No more than the way on to the fix from each point of the turn round `around` at `radius` nm,
// worked on the plane about its centre.
LeastWaysToFix leastWaysToFix(const GcNav& around, double startBearing, double radius, bool right,
                              const Waypoint& f, double rollIn) {
    const double fixDistance = around.distanceTo(f.latitude, f.longitude);
    const double fixBearing = toRadians(around.courseTo(f.latitude, f.longitude));
    const double fixEast = fixDistance * std::sin(fixBearing);
    const double fixNorth = fixDistance * std::cos(fixBearing);
    LeastWaysToFix least{};
    for (std::size_t stop = 0; stop < kWayToFixStops; ++stop) {
        const double swept = static_cast<double>(stop) * kWayToFixStep;
        const double bearing = startBearing + (right ? swept : -swept);
        const double sine = std::sin(toRadians(bearing));
        const double cosine = std::cos(toRadians(bearing));
        // Square to the radius, the way of the turn.
        const double way = right ? 1.0 : -1.0;
        const double track = normalize360(bearing + way * 90.0);
        const PlaneTurnStart onward{radius * sine, radius * cosine, track, radius, right};
        const PlaneTurnStart back{onward.east + rollIn * way * cosine,
                                  onward.north - rollIn * way * sine, track, radius, !right};
        least[stop] = swept * kRadiansPerDegree * radius +
                      std::min(leastTurnToFixLength(onward, fixEast, fixNorth),
                               rollIn + leastTurnToFixLength(back, fixEast, fixNorth));
    }
    return least;
}

} // namespace

bool LegPathBuilder::aimAtFix(std::size_t k, Turn& in, Turn* out, bool noRejoin,
                              std::vector<PathSegment>& aimed) const {
    // The path heads for the fix and turns over it from the course it arrives on (turnOverFix).
    // Carried on, the next leg's turn out was begun from beside this leg and both fixes were
    // passed 25-28 nm away; after a reversal the leg ended on a point where its turn in began,
    // 27 nm from the fix, which LNAV sequenced there and then circled for hours off a leg it
    // could not join.
    const std::optional<TurnShape> shape = out ? turnShape(k, k + 1) : std::nullopt;
    // A turn in that ended wholly on the leg before, beside this one, is turned on from its end:
    // left there, the turn out began from beside the leg 8.7 nm before its fix, which it passed
    // 6.84 nm away.
    PathSegment& arc = in.afterFix;
    if (!in.hasArc || arc.turnDirection == kSegmentStraight) {
        return false;
    }
    const Waypoint& f = legs[k].wpt;
    // A turn out begun no farther from the fix than its bounded lead passes the fix as near as
    // a turn begun at that lead: only farther is the path taken back over the fix. Aimed from a
    // mile beside the leg, the path of a route at cruise speed grew by 6.6 nm and moved the top
    // of descent with it. A turn in that ends past the fix has left it behind, however near: left
    // there, the path after a hold at the present position went on round a fix 1.6 nm inside the
    // turn, which LNAV sequenced 3.5 nm away.
    if (shape && !endsPastFix(k, in.end) &&
        GcNav::distanceBetween(in.end.latitude, in.end.longitude, f.latitude, f.longitude) <=
            shape->lead) {
        return false;
    }
    const double longestAimed =
        endsWithinLead(arc, in.end, f) ? kLongestAimedTurn : kLongestAimedTurnFromFar;
    // A fix with no turn at it has a lead of nought, and is passed over: where the turn in does
    // not turn on to head for it, the path goes over it by the shortest way, a loop where the fix
    // lies within the turn's circle. Carried on beside the fix to rejoin the next leg, a reversal
    // onto a 4.7-nm leg passed it 5.8 nm away, where LNAV sequenced it. So is a fix with a turn
    // at it that neither turning on nor back reaches: carried on round a fix 4.6 nm inside a
    // 91-degree turn onto its leg into the turn after it, the path passed it 6 nm away; rejoined
    // across from a turn in that ended a few tenths of a mile beside the leg, with a small turn at
    // a fix within either turn's circle, the path turned two corners of 30 degrees. A last fix
    // is not looped back to here by the shortest way round (the take-off's route was flown 4.1 nm
    // wide of its last leg): the leg ends beside it, or turns back to it where it would pass it
    // wider than LNAV sequences it (appendTurnBackToFix).
    const bool noTurnAtFix = out != nullptr && !shape;
    std::optional<LatLon> from = turnOnToFix(arc, f, longestAimed);
    if (from) {
        in.hasAfterFix = true;
        in.end = *from;
    } else {
        const AimedWays ways{!noTurnAtFix, out != nullptr || noRejoin || legs[k].isHoldLeg(),
                             out != nullptr};
        from = turnBackOrShortestWay(k, in, ways, longestAimed, aimed);
    }
    if (!from) {
        return false;
    }
    const double inbound = normalize360(
        GcNav::courseBetween(f.latitude, f.longitude, from->latitude, from->longitude) + 180.0);
    if (out) {
        *out = shape ? lateTurn(k, *shape, legSpan(k), std::nullopt, inbound)
                     : turnOverFix(k, inbound);
    }
    appendStraightPieces(aimed, from->latitude, from->longitude, f.latitude, f.longitude,
                         kMaxGreatCirclePiece, false);
    return true;
}

// Where turning on does not head for the fix, the shorter of turning back from the turn's end and
// the shortest way round: after a DIRECT TO off the route, the turn back from a turn in that
// rolled out beside an 8-nm leg with its fix inside the turn's circle went round 287 degrees, a
// leg of 60.9 nm where the shortest way was 38. Where a turn out follows, each way counts that
// turn from the course it reaches the fix on, and a way from which it leaves the next leg room to
// be rejoined goes before one from which it does not: the shorter way to the fix before a 4.5-nm
// leg arrived 88 degrees off its course, and the leg, turned onto beside itself, went round a loop
// of 26 nm where it had been 4.5.
std::optional<LegPathBuilder::LatLon>
LegPathBuilder::turnBackOrShortestWay(std::size_t k, Turn& in, const AimedWays& ways,
                                      double longestAimed, std::vector<PathSegment>& aimed) const {
    const Waypoint& f = legs[k].wpt;
    const double rollIn = turnSpeed(legs[k]) * kRollReversalSeconds / kPathSecondsPerHour;
    std::vector<PathSegment> back;
    const std::optional<LatLon> backFrom =
        ways.turnBack ? turnBackToFix(in.afterFix, in.end, f, rollIn, longestAimed, back)
                      : std::nullopt;
    if (!ways.goRound) {
        aimed.insert(aimed.end(), back.begin(), back.end());
        return backFrom;
    }
    Turn round = in;
    std::vector<PathSegment> roundPieces;
    const std::optional<LatLon> roundFrom = shortestWayToFix(round, f, rollIn, roundPieces);
    const auto cost = [&](const Turn& turn, const std::vector<PathSegment>& pieces,
                          const LatLon& from) {
        const ArrivalTurn arrival = ways.turnsOut ? arrivalTurn(k, from) : ArrivalTurn{};
        return std::pair{!arrival.leavesRoom, wayLength(turn, pieces, from, f) + arrival.length};
    };
    if (roundFrom &&
        (!backFrom || cost(round, roundPieces, *roundFrom) < cost(in, back, *backFrom))) {
        in = round;
        aimed.insert(aimed.end(), roundPieces.begin(), roundPieces.end());
        return roundFrom;
    }
    aimed.insert(aimed.end(), back.begin(), back.end());
    return backFrom;
}

double LegPathBuilder::wayLength(const Turn& in, const std::vector<PathSegment>& pieces,
                                 const LatLon& from, const Waypoint& f) {
    return (in.hasAfterFix ? in.afterFix.length() : 0.0) + lengthToFix(pieces, from, f);
}

LegPathBuilder::ArrivalTurn LegPathBuilder::arrivalTurn(std::size_t k, const LatLon& from) const {
    const std::optional<TurnShape> shape = turnShape(k, k + 1);
    if (!shape) {
        return {};
    }
    const Waypoint& f = legs[k].wpt;
    const Waypoint& next = legs[k + 1].wpt;
    const double arrival = normalize360(
        GcNav::courseBetween(f.latitude, f.longitude, from.latitude, from.longitude) + 180.0);
    const double change =
        std::fabs(normalize180(
            GcNav::courseBetween(f.latitude, f.longitude, next.latitude, next.longitude) -
            arrival)) *
        kRadiansPerDegree;
    const double r = shape->radius;
    // Along the next leg to where the turn ends, and on to where the rejoin from its end, beside
    // the leg, reaches it.
    const double needed = r * std::sin(std::min(change, kPi / 2.0)) +
                          r * (1.0 - std::cos(change)) / std::tan(kRejoinAngle * kRadiansPerDegree);
    return {r * change, needed <= legSpan(k + 1)};
}

// A leg reaches its fix however the turn in ends: where neither turning on nor turning back the
// other way heads for it within the longest aimed turn, the turn in is cut short or carried on
// round its circle to where the shortest way on to the fix leaves it. Cut across from the turn's
// end, the path turned corners of 30-87 degrees. Of the points it may be left at, the first of
// the shortest is taken; the plane sets aside those no shorter than a way drawn, and only the
// rest are drawn.
std::optional<LegPathBuilder::LatLon>
LegPathBuilder::shortestWayToFix(Turn& in, const Waypoint& f, double rollIn,
                                 std::vector<PathSegment>& aimed) {
    const PathSegment& arc = in.afterFix;
    const bool right = arc.turnDirection == kSegmentRightArc;
    const GcNav around(arc.centreLatitude, arc.centreLongitude);
    const double startBearing = around.courseTo(arc.startLatitude, arc.startLongitude);
    const LeastWaysToFix least = leastWaysToFix(around, startBearing, arc.radius, right, f, rollIn);
    const GcRing circle(around, arc.radius);
    WaysToFix ways;
    WayToFix best;
    std::size_t bestStop = 0;
    const auto drawWayAt = [&](std::size_t stop) {
        const double swept = static_cast<double>(stop) * kWayToFixStep;
        LatLon leave;
        circle.destination(normalize360(startBearing + (right ? swept : -swept)), leave.latitude,
                           leave.longitude);
        const double carried = swept * kRadiansPerDegree * arc.radius;
        const ShortestWay way = wayOnToFix(leave, {arc.centreLatitude, arc.centreLongitude},
                                           arc.radius, right, f, rollIn, ways);
        const double length = way.length + carried;
        if (length < best.length || (length == best.length && stop < bestStop)) {
            best.pieces.assign(way.pieces->begin(), way.pieces->end());
            best.from = way.from;
            best.length = length;
            bestStop = stop;
        }
    };
    const std::size_t likeliest = static_cast<std::size_t>(
        std::distance(least.begin(), std::min_element(least.begin(), least.end())));
    drawWayAt(likeliest);
    // A bound that is no number sets nothing aside.
    for (std::size_t stop = 0; stop < kWayToFixStops; ++stop) {
        if (stop != likeliest && !(least[stop] > best.length)) {
            drawWayAt(stop);
        }
    }
    const double bestSwept = static_cast<double>(bestStop) * kWayToFixStep;
    in.hasAfterFix = bestSwept > 0.0;
    in.end = {arc.startLatitude, arc.startLongitude};
    if (in.hasAfterFix) {
        in.afterFix = carriedTurn(arc, bestSwept);
        in.end = {in.afterFix.endLatitude, in.afterFix.endLongitude};
    }
    aimed.insert(aimed.end(), best.pieces.begin(), best.pieces.end());
    return best.from;
}

bool LegPathBuilder::endsPastFix(std::size_t k, const LatLon& point) const {
    const Waypoint& from = legStart(k);
    const Waypoint& f = legs[k].wpt;
    return offsetFrom(from, f, point).along > offsetFrom(from, f, {f.latitude, f.longitude}).along;
}

bool LegPathBuilder::endsWithinLead(const PathSegment& arc, const LatLon& end, const Waypoint& f) {
    return GcNav::distanceBetween(end.latitude, end.longitude, f.latitude, f.longitude) <=
           (kLongestLeadInRadii + kBesideFixRadii) * arc.radius;
}

} // namespace tavi

#include "fms/LegPathBuilder.h"

#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/JoinTurnPath.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "navdata/Nav.h"
#include "navdata/RhumbNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <tuple>
#include <utility>

namespace tavi {

namespace {

constexpr double kMaxGreatCirclePiece = 20.0;
constexpr double kMaxRhumbPiece = 100.0;
// A straight is cut into no more pieces than this, longer ones on a long leg: a piece is a great
// circle, flown as one whatever its length, and the pieces of an ocean crossing would otherwise
// take memory by the miles (1.5 GB for a stored plan of 10,000 far-apart points).
constexpr double kMaxStraightPieces = 16.0;
// The inbound course of a turn is taken this far along the inbound leg.
constexpr double kInboundCourseFraction = 0.999;
// Course changes (degrees) from this on are flown over the fix, not by.
constexpr double kPathNoFlyByChange = 150.0;
constexpr double kPieceCountTolerance = 1e-9;
// A straight shorter than this (nm) between two turns is none.
constexpr double kLeastStraight = 1e-6;
// Nautical miles beside a leg from which the path turns back onto it on arcs; nearer, a straight
// joins it, as after a procedure turn's reversal rolling out on the inbound course: turns of a
// few feet drawn there took the aircraft's second pass over the fix 1.8 nm wide.
constexpr double kLeastRejoinTurn = 0.01;
// Degrees: a turn in turned on this far or more to head for the fix is not drawn so; the path
// goes on beside the fix instead. Where the turn in ends farther from the fix than any turn's
// lead, the longer limit: held at the shorter, a turn back of 300-301 degrees after two reversals
// at FL250 was left out and LNAV sequenced the fix 17.15 nm away. Everywhere at the longer, the
// take-off scenario's route at 6,000 ft was flown 3.9 nm off its path.
constexpr double kLongestAimedTurn = 300.0;
constexpr double kLongestAimedTurnFromFar = 345.0;
// Radii beyond the longest lead of a turn within which the turn onto a leg may end and the path
// still go on beside the fix: aimed at the fix from 0.09 nm farther, a reversal onto a 3.5-nm leg
// was looped back and flown 12.5 nm beyond the leg after it.
constexpr double kBesideFixRadii = 0.1;
// Degrees: the path from the end of a late turn back onto the leg.
constexpr double kRejoinAngle = 30.0;
// Degrees: the straight onto the leg from nearer beside it than the least offset turned on, no
// more than 2.3 nm long. It adds to a change of course of up to 5 degrees, too small to draw a
// turn for, where the turn onto the leg rolled out: at 2 degrees, after a change of 4, the path
// turned 6; at 1, after a change of 5, 6 again.
constexpr double kNearRejoinAngle = 0.25;
// Degrees: the steepest intercept of a rejoin on turns where the leg has no room for the usual
// one, and the steps towards it.
constexpr double kSteepestRejoinAngle = 60.0;
// Times a rejoin drawn on the great circle is made up for where it ends beside the leg.
constexpr int kRejoinCorrections = 2;
constexpr double kRejoinAngleStep = 5.0;
// Knots of wind a procedure turn's arcs are drawn for beyond the turn's speed: drawn at LNAV's
// full bank for the speed alone, a 30-kt wind carried the aircraft 1.1 nm off them.
constexpr double kProcedureTurnWindKnots = 30.0;
// Nautical miles within which a leg's own start is the fix before it.
constexpr double kSameFixNm = 0.01;
// Seconds on a straight between turns either way, for the wings to roll over.
constexpr double kRollReversalSeconds = 5.0;
// Degrees round a turn between the points it may be left at on the way to a fix it does not reach.
constexpr double kWayToFixStep = 5.0;
constexpr double kPathSecondsPerHour = 3600.0;

bool isHeadingLegWithoutManualEnd(const FlightPlanLeg& leg) {
    const TerminalLegType type = leg.legType();
    return (type == TerminalLegType::FM || type == TerminalLegType::VM) && !leg.manualTermination;
}

// Degrees turned from one bearing to another round a centre, the way of the direction.
double sweepInDirection(double fromBearing, double toBearing, bool right) {
    return right ? normalize360(toBearing - fromBearing) : normalize360(fromBearing - toBearing);
}

// Nautical miles beside a leg (right positive) and along it from its start.
struct LegOffset {
    double crossTrack = 0.0;
    double along = 0.0;
};

LegOffset offsetFrom(const Waypoint& start, const Waypoint& fix,
                     const LegPathBuilder::LatLon& point) {
    LegOffset offset;
    GcNav::crossTrackBetween(start.latitude, start.longitude, fix.latitude, fix.longitude,
                             point.latitude, point.longitude, offset.crossTrack, offset.along);
    return offset;
}

// The way back onto a leg from beside it: a turn of `angle` degrees towards it, a straight of
// `straight` nm, and the same turn back, at the turn radius.
struct Rejoin {
    double angle = 0.0;
    double straight = 0.0;
    double radius = 0.0;
    // Nautical miles along the leg from where the rejoin begins to where it ends on the leg.
    double along() const {
        const double a = angle * kRadiansPerDegree;
        return 2.0 * radius * std::sin(a) + straight * std::cos(a);
    }
};

// Nautical miles beside the leg that the rejoin's two turns alone take the path across.
double twoTurnsOffset(const Rejoin& rejoin) {
    return 2.0 * rejoin.radius * (1.0 - std::cos(rejoin.angle * kRadiansPerDegree));
}

// Degrees: the angle of two turns of the radius that take the path `off` nm across onto the leg.
double twoTurnsAngle(double off, double radius) {
    return std::acos(std::clamp(1.0 - off / (2.0 * radius), -1.0, 1.0)) * kDegreesPerRadian;
}

// The rejoin at an intercept angle (degrees), or at a smaller one where the two turns alone reach
// the leg.
Rejoin rejoinFrom(const LegOffset& offset, double radius, double intercept = kRejoinAngle) {
    const double off = std::fabs(offset.crossTrack);
    Rejoin rejoin;
    rejoin.radius = std::max(radius, 0.0);
    rejoin.angle = intercept;
    const double twoTurns = twoTurnsOffset(rejoin);
    if (twoTurns >= off) {
        rejoin.angle = rejoin.radius > 0.0 ? twoTurnsAngle(off, rejoin.radius) : 0.0;
        return rejoin;
    }
    rejoin.straight = (off - twoTurns) / std::sin(intercept * kRadiansPerDegree);
    return rejoin;
}

// The rejoin at the least intercept angle, from the usual one up to the steepest, that ends on the
// leg before `room` nm along it; the usual one where none does. Without room for the usual one
// the rejoin was drawn as two corners, flown 1.05 nm outside at 400 kt.
Rejoin rejoinWithin(const LegOffset& offset, double radius, double room) {
    for (double intercept = kRejoinAngle; intercept <= kSteepestRejoinAngle;
         intercept += kRejoinAngleStep) {
        const Rejoin rejoin = rejoinFrom(offset, radius, intercept);
        if (offset.along + rejoin.along() < room) {
            return rejoin;
        }
    }
    return rejoinFrom(offset, radius);
}

// Nautical miles along the leg where a path from beside it, at the intercept angle, joins it.
double rejoinAlong(const LegOffset& offset) {
    return offset.along + std::fabs(offset.crossTrack) / std::tan(kRejoinAngle * kRadiansPerDegree);
}

// Nautical miles along the leg where a straight from nearer beside it than the least offset
// turned on joins it: at the near rejoin angle, or where the path ends, `endAlong`, if it gets
// there first. At the intercept angle, a straight of 0.02 nm turned two corners of 30 degrees.
double nearRejoinAlong(const LegOffset& offset, double endAlong) {
    return std::min(offset.along + std::fabs(offset.crossTrack) /
                                       std::tan(kNearRejoinAngle * kRadiansPerDegree),
                    endAlong);
}

// The point `along` nm from the leg's start on its great circle, on past its fix where it lies
// beyond: held at the fix, the rejoin of a turn ending just past it ran back to the fix before
// going on, and the distance flown leapt as LNAV took up the piece after it.
LegPathBuilder::LatLon pointOnLeg(const Waypoint& s, const Waypoint& f, double along, double span) {
    LegPathBuilder::LatLon point;
    if (along <= span) {
        GcNav(s.latitude, s.longitude)
            .intermediatePoint(f.latitude, f.longitude, along / span, point.latitude,
                               point.longitude);
        return point;
    }
    const GcNav fix(f.latitude, f.longitude);
    fix.destination(normalize360(fix.courseTo(s.latitude, s.longitude) + 180.0), along - span,
                    point.latitude, point.longitude);
    return point;
}

// Nautical miles along the leg where the rejoin from beside it ends as drawn: on the turns of
// the radius, or at the intercept's corner from nearer than the least offset turned on.
double drawnRejoinAlong(const LegOffset& offset, double radius) {
    if (std::fabs(offset.crossTrack) <= kLeastRejoinTurn) {
        return rejoinAlong(offset);
    }
    return offset.along + rejoinFrom(offset, radius).along();
}

// The point `along` nm from the start of a piece.
LegPathBuilder::LatLon pointAlong(const PathSegment& piece, double along) {
    LegPathBuilder::LatLon point{piece.startLatitude, piece.startLongitude};
    const double length = piece.length();
    if (length > 0.0) {
        piece.pointAtShare(along / length, point.latitude, point.longitude);
    }
    return point;
}

// The piece cut `along` nm from its start: the part before and the part after.
std::pair<PathSegment, PathSegment> splitPiece(const PathSegment& piece, double along) {
    const LegPathBuilder::LatLon at = pointAlong(piece, along);
    PathSegment before = piece;
    PathSegment after = piece;
    before.endLatitude = after.startLatitude = at.latitude;
    before.endLongitude = after.startLongitude = at.longitude;
    if (piece.turnDirection != kSegmentStraight) {
        before.buildArc(true);
        after.buildArc(true);
    }
    return {before, after};
}

// A position in nm east and north of a fix: a turn onto an arc is worked in this plane, which
// holds the few miles of a turn to well within a foot.
struct PlaneVector {
    double east = 0.0;
    double north = 0.0;

    PlaneVector operator+(const PlaneVector& other) const {
        return {east + other.east, north + other.north};
    }
    PlaneVector operator-(const PlaneVector& other) const {
        return {east - other.east, north - other.north};
    }
    PlaneVector operator*(double factor) const { return {east * factor, north * factor}; }
    double dot(const PlaneVector& other) const { return east * other.east + north * other.north; }
    double length() const { return std::hypot(east, north); }
};

PlaneVector unitOnCourse(double course) {
    return {std::sin(course * kRadiansPerDegree), std::cos(course * kRadiansPerDegree)};
}

class FixPlane {
public:
    FixPlane(double latitude, double longitude) : fix(latitude, longitude) {}

    PlaneVector toPlane(double latitude, double longitude) const {
        return unitOnCourse(fix.courseTo(latitude, longitude)) *
               fix.distanceTo(latitude, longitude);
    }
    LegPathBuilder::LatLon toEarth(const PlaneVector& v) const {
        LegPathBuilder::LatLon point;
        fix.destination(normalize360(std::atan2(v.east, v.north) * kDegreesPerRadian), v.length(),
                        point.latitude, point.longitude);
        return point;
    }

private:
    GcNav fix;
};

// The rejoin from `a`, beside the leg, flown on the leg's course there, laid out in the plane
// round `a`: drawn as two corners of 30 degrees, it was flown up to 1.2 nm beside them at 300 kt
// and more. Where it ends is known without its pieces, which are drawn only for the rejoin kept.
class RejoinFigure {
public:
    RejoinFigure(const LegPathBuilder::LatLon& a, const LegOffset& offset, const Rejoin& rejoin,
                 double course)
        : plane(a.latitude, a.longitude), towardsRight(offset.crossTrack < 0.0),
          radius(rejoin.radius), straight(rejoin.straight) {
        const PlaneVector u = unitOnCourse(course);
        const PlaneVector n = unitOnCourse(course + (towardsRight ? 90.0 : -90.0));
        const double angle = rejoin.angle * kRadiansPerDegree;
        const double r = radius;
        const PlaneVector heading = u * std::cos(angle) + n * std::sin(angle);
        firstCentre = n * r;
        p1 = u * (r * std::sin(angle)) + n * (r * (1.0 - std::cos(angle)));
        p2 = p1 + heading * rejoin.straight;
        p3 = p2 + u * (r * std::sin(angle)) + n * (r * (1.0 - std::cos(angle)));
        secondCentre = p2 + (u * std::sin(angle) - n * std::cos(angle)) * r;
    }

    LegPathBuilder::LatLon end() const { return plane.toEarth(p3); }

    void appendPieces(std::vector<PathSegment>& path) const {
        appendArc(path, {}, p1, firstCentre, towardsRight);
        if (straight > kLeastStraight) {
            const LegPathBuilder::LatLon from = plane.toEarth(p1);
            const LegPathBuilder::LatLon to = plane.toEarth(p2);
            path.push_back(straightPiece(from.latitude, from.longitude, to.latitude, to.longitude));
        }
        appendArc(path, p2, p3, secondCentre, !towardsRight);
    }

private:
    void appendArc(std::vector<PathSegment>& path, const PlaneVector& from, const PlaneVector& to,
                   const PlaneVector& centre, bool right) const {
        if ((to - from).length() <= kLeastStraight) {
            return;
        }
        const LegPathBuilder::LatLon start = plane.toEarth(from);
        const LegPathBuilder::LatLon end = plane.toEarth(to);
        const LegPathBuilder::LatLon c = plane.toEarth(centre);
        PathSegment arc = arcPiece(start.latitude, start.longitude, end.latitude, end.longitude,
                                   c.latitude, c.longitude, radius, right);
        arc.buildArc(false);
        path.push_back(arc);
    }

    FixPlane plane;
    bool towardsRight;
    double radius;
    double straight;
    PlaneVector p1;
    PlaneVector p2;
    PlaneVector p3;
    PlaneVector firstCentre;
    PlaneVector secondCentre;
};

// The rejoin as made up to land on the leg, where it ends and how far along the leg.
struct LandedRejoin {
    RejoinFigure figure;
    LegPathBuilder::LatLon end;
    double endAlong = 0.0;
};

// The rejoin is worked in the plane round where it begins, in which the leg's great circle bends
// away from the plane's line: after a long straight the rejoin ended up to 0.07 nm beside the leg,
// and the straight on to the fix turned a corner of up to 66 degrees there. Its straight, or the
// angle of its two turns where it has none, is made up for what it fell short of the leg or went
// past it, and made up again for what that left: made up once, a rejoin of 23 nm ended 0.012 nm
// short of a hold's fix and 0.0013 nm beside the leg, and the straight on to the fix turned 6
// degrees; taken by its turns alone, 0.1 nm short and 0.024 nm beside it, 14.
LandedRejoin landRejoinOnLeg(const Waypoint& legFrom, const Waypoint& fix,
                             const LegPathBuilder::LatLon& pathStart, Rejoin rejoin,
                             double course) {
    const LegOffset offset = offsetFrom(legFrom, fix, pathStart);
    LandedRejoin landed{RejoinFigure(pathStart, offset, rejoin, course), {}, 0.0};
    landed.end = landed.figure.end();
    LegOffset onLeg = offsetFrom(legFrom, fix, landed.end);
    for (int k = 0; k < kRejoinCorrections; ++k) {
        const double shortOfLeg = offset.crossTrack * onLeg.crossTrack >= 0.0
                                      ? std::fabs(onLeg.crossTrack)
                                      : -std::fabs(onLeg.crossTrack);
        const double sine = std::sin(rejoin.angle * kRadiansPerDegree);
        if (rejoin.straight > kLeastStraight && sine > 0.0) {
            rejoin.straight = std::max(0.0, rejoin.straight + shortOfLeg / sine);
        } else if (rejoin.radius > 0.0) {
            rejoin.angle = twoTurnsAngle(twoTurnsOffset(rejoin) + shortOfLeg, rejoin.radius);
        }
        landed.figure = RejoinFigure(pathStart, offset, rejoin, course);
        landed.end = landed.figure.end();
        onLeg = offsetFrom(legFrom, fix, landed.end);
    }
    landed.endAlong = onLeg.along;
    return landed;
}

// The rejoin onto the leg from `pathStart` beside it, at the least intercept that ends on the leg
// before `endAlong` nm along it; none where none does.
std::optional<LandedRejoin> rejoinBefore(const Waypoint& legFrom, const Waypoint& fix,
                                         const LegPathBuilder::LatLon& pathStart, double radius,
                                         double endAlong) {
    const LegOffset offset = offsetFrom(legFrom, fix, pathStart);
    const double span =
        GcNav::distanceBetween(legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude);
    const double course = GcNav::courseAtFractionBetween(
        legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude,
        std::clamp(offset.along / span, 0.0, kInboundCourseFraction));
    LandedRejoin landed =
        landRejoinOnLeg(legFrom, fix, pathStart, rejoinWithin(offset, radius, endAlong), course);
    if (landed.endAlong < endAlong) {
        return landed;
    }
    return std::nullopt;
}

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
    std::vector<PathSegment> jogged;
};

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

// From `start`, heading `track`, with the fix within or just outside the circle of a turn the way
// `right`: the wings rolled over on a straight of `rollIn` nm, the path jogs the other way by the
// least whole step after which, rolled back, a turn the first way heads for the fix from outside
// its circle. Flown on along the track instead, a fix 0.2 nm inside a turn of 14.8 nm was reached
// by a loop of 320 degrees after 14 nm. The pieces are appended to `pieces`, none where no jog of
// up to a half turn does. `rolled` is where the straight rolling the wings over ends.
void appendJoggedToFix(std::vector<PathSegment>& pieces, const LegPathBuilder::LatLon& start,
                       const LegPathBuilder::LatLon& rolled, double track, double radius,
                       bool right, const Waypoint& f, double rollIn) {
    using LatLon = LegPathBuilder::LatLon;
    LatLon jogCentre;
    GcNav(rolled.latitude, rolled.longitude)
        .destination(normalize360(track + (right ? -90.0 : 90.0)), radius, jogCentre.latitude,
                     jogCentre.longitude);
    const GcNav around(jogCentre.latitude, jogCentre.longitude);
    const GcRing jogCircle(around, radius);
    const double rolledBearing = around.courseTo(rolled.latitude, rolled.longitude);
    for (double jog = kWayToFixStep; jog <= 180.0; jog += kWayToFixStep) {
        LatLon jogged;
        jogCircle.destination(normalize360(rolledBearing + (right ? -jog : jog)), jogged.latitude,
                              jogged.longitude);
        const double heading = normalize360(track + (right ? -jog : jog));
        LatLon back;
        GcNav(jogged.latitude, jogged.longitude)
            .destination(heading, rollIn, back.latitude, back.longitude);
        LatLon centre;
        GcNav(back.latitude, back.longitude)
            .destination(normalize360(heading + (right ? 90.0 : -90.0)), radius, centre.latitude,
                         centre.longitude);
        if (GcNav::distanceBetween(centre.latitude, centre.longitude, f.latitude, f.longitude) <=
            radius + kLeastRejoinTurn) {
            continue;
        }
        PathSegment arc =
            arcPiece(rolled.latitude, rolled.longitude, jogged.latitude, jogged.longitude,
                     jogCentre.latitude, jogCentre.longitude, radius, !right);
        arc.buildArc(true);
        pieces.push_back(
            straightPiece(start.latitude, start.longitude, rolled.latitude, rolled.longitude));
        pieces.push_back(arc);
        pieces.push_back(
            straightPiece(jogged.latitude, jogged.longitude, back.latitude, back.longitude));
        appendTurnedToFix(pieces, back, heading, radius, right, f);
        return;
    }
}

// Leaving a turn at `leave` on its circle round `centre`, the shortest way on to the fix: turning
// on the same way, the wings rolled over on a straight of `rollIn` nm and turning the other way,
// or jogging the other way first (appendJoggedToFix), each drawn into `ways`. Its length counts
// the straight to the fix, which the pieces leave to be drawn from `from`.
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
    ways.jogged.clear();
    appendJoggedToFix(ways.jogged, leave, rolled, track, radius, right, f, rollIn);
    ShortestWay best;
    for (const std::vector<PathSegment>* pieces : {&ways.onward, &ways.back, &ways.jogged}) {
        if (pieces == &ways.jogged && ways.jogged.empty()) {
            continue;
        }
        const LegPathBuilder::LatLon from =
            pieces->empty()
                ? leave
                : LegPathBuilder::LatLon{pieces->back().endLatitude, pieces->back().endLongitude};
        const double length =
            piecesLength(*pieces) +
            GcNav::distanceBetween(from.latitude, from.longitude, f.latitude, f.longitude);
        if (length < best.length) {
            best = {pieces, from, length};
        }
    }
    return best;
}

} // namespace

void appendStraightPieces(std::vector<PathSegment>& path, double aLatitude, double aLongitude,
                          double eLatitude, double eLongitude, double maxLength, bool rhumbLine) {
    const double distance =
        rhumbLine ? RhumbNav::distanceBetween(aLatitude, aLongitude, eLatitude, eLongitude)
                  : GcNav::distanceBetween(aLatitude, aLongitude, eLatitude, eLongitude);
    maxLength = std::max(maxLength, distance / kMaxStraightPieces);
    if (maxLength >= distance) {
        path.push_back(straightPiece(aLatitude, aLongitude, eLatitude, eLongitude));
        return;
    }
    const double course = RhumbNav::courseBetween(aLatitude, aLongitude, eLatitude, eLongitude);
    const auto pointAt = [&](double fraction, double& latitude, double& longitude) {
        if (rhumbLine) {
            RhumbNav(aLatitude, aLongitude)
                .destination(course, fraction * distance, latitude, longitude);
        } else {
            GcNav(aLatitude, aLongitude)
                .intermediatePoint(eLatitude, eLongitude, fraction, latitude, longitude);
        }
    };
    const double step = maxLength / distance;
    // A span of a whole number of pieces gets no extra piece of rounding length.
    const auto count = static_cast<int>(std::ceil(distance / maxLength - kPieceCountTolerance));
    // Room for the pieces and the turn out of the leg at once: grown piece by piece, a long plan's
    // paths held twice the pieces they need.
    path.reserve(path.size() + static_cast<std::size_t>(count) + 1);
    double fromLatitude = aLatitude;
    double fromLongitude = aLongitude;
    for (int k = 1; k <= count; ++k) {
        double toLatitude = eLatitude;
        double toLongitude = eLongitude;
        if (k < count) {
            pointAt(k * step, toLatitude, toLongitude);
        }
        path.push_back(straightPiece(fromLatitude, fromLongitude, toLatitude, toLongitude));
        fromLatitude = toLatitude;
        fromLongitude = toLongitude;
    }
}

LegPathBuilder::LegPathBuilder(FlightPlan& plan, const FlightPlanContext& context)
    : plan(plan), context(context), legs(plan.legs) {}

void LegPathBuilder::buildUntil(Progress& progress, std::size_t end) {
    const bool fromTheFirstLeg = progress.next == 0;
    if (fromTheFirstLeg) {
        progress = Progress{};
        for (FlightPlanLeg& leg : legs) {
            leg.path.clear();
            leg.pathLaidOut();
        }
    }
    layOutStartTurns();
    bool& noTurnIn = progress.noTurnIn;
    Handover& handed = progress.handed;
    std::size_t& k = progress.next;
    for (; k < std::min(end, legs.size()); ++k) {
        const FlightPlanLeg& leg = legs[k];
        if (leg.isDiscontinuity()) {
            handed = Handover{};
            noTurnIn = true;
            continue;
        }
        if (leg.leadsToProcedureTurnPoint() && k > 0 && !leg.hasOwnStart() &&
            !legs[k - 1].isDiscontinuity()) {
            handed = Handover{};
            handed.start = buildProcedureTurn(k);
            legs[k].pathLaidOut();
            noTurnIn = true;
            continue;
        }
        if ((k >= 2 && legs[k - 2].isDiscontinuity()) || startsAfresh(k) ||
            (k >= 1 && legs[k - 1].isProcedureTurnLeg())) {
            noTurnIn = true;
        }
        const bool noTurnOut = noTurnOutOf(k);
        const bool afterPathWentOn = handed.leftOff.has_value();
        handed = buildLeg(k, noTurnIn, noTurnOut, handed);
        if (afterPathWentOn) {
            passFixBeside(k - 1);
            legs[k - 1].pathLaidOut();
        }
        legs[k].pathLaidOut();
        recordTurnConditions(legs[k]);
        noTurnIn = noTurnOut && !handed.turn;
    }
    if (fromTheFirstLeg) {
        expectWaitingLengths(k);
    }
}

// Counted fix to fix, each waiting leg of a long route was about 0.11 nm longer than its drawn
// path, the turns cut short at its fixes: the distance to the destination dropped by 1,100 nm in
// the seconds the far legs took to be laid out. The route's own legs laid out first tell how much
// shorter than their chords they are drawn; a leg is never expected longer than its chord. The
// expectation is made once: made again at each slice, it swung with the mix of legs laid out.
void LegPathBuilder::expectWaitingLengths(std::size_t next) {
    double drawn = 0.0;
    double chords = 0.0;
    for (std::size_t k = 0; k < std::min(next, legs.size()); ++k) {
        const FlightPlanLeg& leg = legs[k];
        if (!leg.path.empty() && leg.distance > 0.0 && leg.isFixLeg() && !leg.aircraftStart &&
            !leg.isHoldLeg() && !leg.isProcedureTurnLeg()) {
            drawn += leg.drawnLength;
            chords += leg.distance;
        }
    }
    const double ratio = chords > 0.0 ? std::min(drawn / chords, 1.0) : 1.0;
    for (std::size_t k = next; k < legs.size(); ++k) {
        legs[k].expectLength(legs[k].distance * ratio);
    }
}

// A leg begun at the aircraft starts with the turn from the aircraft's track, laid out from where
// the leg began however often the path is built again, so that it stays under the aircraft.
void LegPathBuilder::layOutStartTurns() {
    startTurns.clear();
    for (std::size_t k = 0; k < legs.size(); ++k) {
        const FlightPlanLeg& leg = legs[k];
        if (!leg.aircraftStart || leg.startKind != kStartDirectTo || !leg.hasOwnStart() ||
            !leg.isFixLeg() || leg.isArcLeg()) {
            continue;
        }
        StartTurn turn;
        turn.pieces = startTurnPath(*leg.aircraftStart, leg.wpt.latitude, leg.wpt.longitude);
        if (turn.pieces.empty()) {
            continue;
        }
        turn.rolledOut = leg.src;
        turn.rolledOut.latitude = turn.pieces.back().endLatitude;
        turn.rolledOut.longitude = turn.pieces.back().endLongitude;
        // Most plans have no leg begun at the aircraft, and need no room for its turn.
        startTurns.resize(legs.size());
        startTurns[k] = std::move(turn);
    }
}

bool LegPathBuilder::lastBeforeBreak(std::size_t k) const {
    return k + 1 == legs.size() || legs[k + 1].isDiscontinuity();
}

bool LegPathBuilder::noTurnOutOf(std::size_t k) const {
    return legs[k].trmLeg.flyOver || noTurnAfterFix(k);
}

bool LegPathBuilder::noTurnAfterFix(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (leg.isHoldLeg() || leg.isArcLeg() || leg.orbit.active || leg.startKind == kStartIntercept ||
        k + 1 == legs.size()) {
        return true;
    }
    const FlightPlanLeg& next = legs[k + 1];
    // The leg to a fix the crew holds at is turned onto like any other: left undrawn, the turn
    // before it was anticipated and the fix before it left up to 0.35 nm early.
    return next.isDiscontinuity() || next.isProcedureHoldLeg() || !next.isFixLeg() ||
           next.isManualTermination() || startsAfresh(k + 1) || leg.isManualTermination() ||
           (k > 0 && legs[k - 1].isManualTermination()) || next.isProcedureTurnLeg();
}

LegPathBuilder::Handover LegPathBuilder::buildLeg(std::size_t k, bool noTurnIn, bool noTurnOut,
                                                  const Handover& handed) {
    FlightPlanLeg& leg = legs[k];
    const FlightPlanLeg& prev = legs[k == 0 ? 0 : k - 1];
    if (prev.isDiscontinuity() || leg.isDiscontinuity() || isHeadingLegWithoutManualEnd(prev)) {
        return {};
    }
    if (leg.startKind == kStartIntercept) {
        buildRhumbLeg(leg);
        return {};
    }
    const Waypoint& legFrom = legStart(k);
    const Waypoint& fix = leg.wpt;
    const double span =
        GcNav::distanceBetween(legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude);
    if (span == 0.0) {
        return {};
    }
    if (const StartTurn* startTurn = startTurnOf(k)) {
        leg.path = startTurn->pieces;
    }
    Turn in = noTurnIn ? Turn{} : turnIn(k, handed);
    std::optional<LatLon> offLeg;
    if (in.hasArc) {
        offLeg = in.end;
    } else if (!noTurnIn && !leg.isArcLeg()) {
        offLeg = handed.leftOff;
    }
    const std::optional<LatLon> start = leg.hasOwnStart() ? std::nullopt : handed.start;
    const LatLon pathStart =
        offLeg ? *offLeg : start.value_or(LatLon{legFrom.latitude, legFrom.longitude});
    Turn out;
    if (!noTurnOut) {
        out = turnOut(k, span, offLeg ? offsetFrom(legFrom, fix, pathStart).along : 0.0, offLeg,
                      in.hasArc ? in.afterFix.turnDirection : kSegmentStraight);
    }
    const bool turnsOut = !noTurnOut && !legs[k + 1].isArcLeg();
    const bool noRoom = offLeg && noRoomToRejoin(k, pathStart, out, turnsOut);
    std::vector<PathSegment> aimedPieces;
    const bool aimed = (out.fromBeside || noRoom ||
                        (offLeg && cornersBeforeTurnOut(k, pathStart, out, turnsOut))) &&
                       aimAtFix(k, in, turnsOut ? &out : nullptr, aimedPieces);
    const bool goesOn = noRoom && !aimed && turnsOut;
    // With no turn after the fix, the path ends where the turn in passes nearest it: cut across
    // from there to a last fix too near to rejoin its leg, the path turned corners of 45-72
    // degrees, flown 1.2-3.5 nm outside. A hold begins at its fix, so its leg never ends beside it.
    const bool endsBeside = noRoom && !aimed && !turnsOut && !leg.isHoldLeg();
    // A fix flown over is flown over, wherever the turn in leaves the path.
    const bool turnsBackToFix = endsBeside && in.hasArc && in.hasAfterFix && leg.trmLeg.flyOver;
    const std::optional<Turn> turnInGoesOn =
        goesOn || (endsBeside && !turnsBackToFix) ? cutTurnInNearestFix(k, in) : std::nullopt;
    const LatLon pathEnd = out.hasArc ? out.start : LatLon{fix.latitude, fix.longitude};
    Handover next;
    if (in.hasArc && in.hasAfterFix) {
        leg.path.push_back(in.afterFix);
    }
    if (aimed) {
        leg.path.insert(leg.path.end(), aimedPieces.begin(), aimedPieces.end());
    } else if (leg.isArcLeg()) {
        // An arc leg keeps its arc whatever the turn onto it did: without a fly-by the arc
        // starts at the fix.
        appendArcAroundNavaid(leg, pathStart.latitude, pathStart.longitude, pathEnd.latitude,
                              pathEnd.longitude);
    } else if (turnInGoesOn) {
        next.turn = goesOn ? turnInGoesOn : std::nullopt;
    } else if (goesOn) {
        next.leftOff = goOnBeside(leg, in, pathStart);
    } else if (turnsBackToFix) {
        appendTurnBackToFix(leg, in.afterFix);
    } else if (endsBeside && in.hasArc && lastBeforeBreak(k)) {
        appendStraightToAbeam(leg, in.afterFix);
    } else {
        appendRejoinAndStraight(k, pathStart, pathEnd, out.fromBeside);
    }
    leg.path.insert(leg.path.end(), out.flown.begin(), out.flown.end());
    if (out.hasArc && out.hasBeforeFix) {
        leg.path.push_back(out.beforeFix);
    }
    // Aimed at the fix with no turn drawn there, the next leg goes on from the fix as the aimed
    // path reaches it: turned in by from the leg's own course, its turn began on the leg, short
    // of the fix, and the path leapt there from the fix.
    if (out.hasArc || (aimed && turnsOut)) {
        next.turn = out;
    }
    if (leg.orbit.active) {
        appendOrbitJoin(leg);
    } else if (!next.turn) {
        next.turn = turnAfterFlyOver(k);
    }
    return next;
}

// A fix flown over is passed on the course the path reaches it on, and the turn onto the next leg
// begins there, rejoining that leg from outside as the aircraft flies it. Drawn without a turn,
// the next leg went straight on from the fix on its new course, a corner flown 2.3-4.9 nm
// outside at 250 kt.
std::optional<LegPathBuilder::Turn> LegPathBuilder::turnAfterFlyOver(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    // A climb to an altitude ends wherever the aircraft reaches it, not over a point: the leg
    // after it goes on from there as drawn.
    if (!leg.trmLeg.flyOver || leg.endsAtAltitude() || noTurnAfterFix(k) ||
        legs[k + 1].isArcLeg() || leg.path.empty()) {
        return std::nullopt;
    }
    const auto last = std::find_if(leg.path.rbegin(), leg.path.rend(), [](const PathSegment& p) {
        return p.length() > kLeastStraight;
    });
    const PathSegment& arriving = last == leg.path.rend() ? leg.path.back() : *last;
    const Waypoint& f = leg.wpt;
    if (GcNav::distanceBetween(arriving.endLatitude, arriving.endLongitude, f.latitude,
                               f.longitude) > kSameFixNm) {
        return std::nullopt;
    }
    const double inbound =
        arriving.turnDirection == kSegmentStraight
            ? normalize360(GcNav::courseBetween(arriving.endLatitude, arriving.endLongitude,
                                                arriving.startLatitude, arriving.startLongitude) +
                           180.0)
            : trackAlong(arriving, 1.0);
    Turn turn = turnOverFix(k, inbound);
    if (!turn.hasArc) {
        return std::nullopt;
    }
    return turn;
}

LegPathBuilder::Turn LegPathBuilder::turnIn(std::size_t k, const Handover& handed) const {
    if (legs[k - 1].isArcLeg() && legs[k].isArcLeg()) {
        return Turn{};
    }
    Turn in = handed.turn ? *handed.turn : flyByTurn(k - 1, k);
    if (!in.hasArc && k >= 2 && legs[k - 2].leadsToProcedureTurnPoint()) {
        in = turnBackAfterProcedureTurn(k);
    }
    if (!in.hasArc && handed.leftOff && legs[k].isHoldLeg()) {
        return turnOnFromLeftOff(k, *handed.leftOff).value_or(in);
    }
    return in;
}

// The leg to a hold's fix must reach it: where the path of the leg before went on beside its fix
// and left off, the leg turns in from there, by the turn it left off in carried on, or from a
// straight towards the fix. Taken straight across to the leg from where it left off, the path
// turned corners of 23-61 degrees.
std::optional<LegPathBuilder::Turn> LegPathBuilder::turnOnFromLeftOff(std::size_t k,
                                                                      const LatLon& leftOff) const {
    const std::vector<PathSegment>& before = legs[k - 1].path;
    if (before.empty() ||
        GcNav::distanceBetween(before.back().endLatitude, before.back().endLongitude,
                               leftOff.latitude, leftOff.longitude) > kSameFixNm) {
        return std::nullopt;
    }
    const PathSegment& last = before.back();
    LatLon centre{last.centreLatitude, last.centreLongitude};
    double radius = last.radius;
    bool right = last.turnDirection == kSegmentRightArc;
    if (last.turnDirection == kSegmentStraight) {
        // Left off on a straight, the path turns from there towards the fix.
        const Waypoint& f = legs[k].wpt;
        const GcNav here(leftOff.latitude, leftOff.longitude);
        const double track =
            normalize360(here.courseTo(last.startLatitude, last.startLongitude) + 180.0);
        right = normalize180(here.courseTo(f.latitude, f.longitude) - track) >= 0.0;
        radius = rejoinRadius(legs[k]);
        here.destination(normalize360(track + (right ? 90.0 : -90.0)), radius, centre.latitude,
                         centre.longitude);
    }
    Turn turn;
    turn.hasArc = true;
    turn.hasBeforeFix = false;
    turn.hasAfterFix = false;
    turn.afterFix = arcPiece(leftOff.latitude, leftOff.longitude, leftOff.latitude,
                             leftOff.longitude, centre.latitude, centre.longitude, radius, right);
    turn.afterFix.buildArc(false);
    turn.start = leftOff;
    turn.end = leftOff;
    return turn;
}

// No room to rejoin the leg on the turns its path would be drawn with: begun on them and cut
// short by a corner at the intercept, the rejoin was flown past the fix 0.85-0.98 nm beside it.
bool LegPathBuilder::noRoomToRejoin(std::size_t k, const LatLon& offLeg, const Turn& out,
                                    bool turnsOut) const {
    const FlightPlanLeg& leg = legs[k];
    const Waypoint& legFrom = legStart(k);
    const Waypoint& fix = leg.wpt;
    // A hold begins at its fix, so the leg to it ends there: rejoined across from where a turn in
    // from off the route ended, the path turned a corner of 61 degrees 1-2 nm ahead of the
    // aircraft, flown 1.65 nm outside.
    const bool endsAtFix = noTurnOutOf(k) && !leg.isArcLeg() && !leg.orbit.active;
    if (out.hasArc || !(turnsOut || endsAtFix)) {
        return false;
    }
    const LegOffset offset = offsetFrom(legFrom, fix, offLeg);
    const double fixAlong = offsetFrom(legFrom, fix, {fix.latitude, fix.longitude}).along;
    // With no turn after the fix the leg is rejoined as steeply as it must be to be on it at the
    // fix: aimed at a runway from the reversal after a second approach's DIRECT TO, the path came
    // to the threshold 29 degrees off the final course, flown 0.35 nm beside it 0.64 nm out.
    if (!turnsOut && std::fabs(offset.crossTrack) > kLeastRejoinTurn) {
        if (rejoinBefore(legFrom, fix, offLeg, rejoinRadius(leg), fixAlong)) {
            return false;
        }
        // Rejoined at a corner short of a hold's fix, the path is aimed at the fix instead.
        if (leg.isHoldLeg()) {
            return true;
        }
    }
    return drawnRejoinAlong(offset, rejoinRadius(leg)) >= fixAlong;
}

// With no room to rejoin the leg before its fix, the turn in is turned on to head for the fix,
// which the turn out then begins over: begun beside the leg where the turn in ended, each turn of
// a run of short legs carried the path farther off, and a fix was passed 39 nm from the path at
// 320 kt. Where no turn follows, the path cut across to the fix at a corner that was flown
// 2.6-3.5 nm outside. The same where the rejoin has room for no more than corners before the turn
// out begins on the leg: two corners of 30 degrees drawn just before that turn were flown 1.56 nm
// outside it at 360 kt over the ground. The room is that of the rejoin as drawn on the great
// circle: measured on the flat one, which ends sooner, the drawn one was left with corners.
bool LegPathBuilder::cornersBeforeTurnOut(std::size_t k, const LatLon& offLeg, const Turn& out,
                                          bool turnsOut) const {
    if (!out.hasArc || out.fromBeside || !turnsOut) {
        return false;
    }
    const Waypoint& legFrom = legStart(k);
    const Waypoint& fix = legs[k].wpt;
    const LegOffset offset = offsetFrom(legFrom, fix, offLeg);
    const double turnOutAlong = offsetFrom(legFrom, fix, out.start).along;
    return std::fabs(offset.crossTrack) > kLeastRejoinTurn &&
           !rejoinBefore(legFrom, fix, offLeg, rejoinRadius(legs[k]), turnOutAlong);
}

// A turn begun late ends beside the leg: the path rejoins the leg at the intercept angle, turning
// onto it and back at the turn radius where the leg has room for that, then follows it. A turn
// out begun beside the leg is reached instead on the straight that rolls the wings over between
// the turns: taken back onto the leg first, the path turned a corner of 116 degrees back out to
// where that turn begins, flown 1.5 nm outside.
void LegPathBuilder::appendRejoinAndStraight(std::size_t k, const LatLon& pathStart,
                                             const LatLon& pathEnd, bool turnOutFromBeside) {
    FlightPlanLeg& leg = legs[k];
    const Waypoint& legFrom = legStart(k);
    const Waypoint& fix = leg.wpt;
    const LegOffset offset = offsetFrom(legFrom, fix, pathStart);
    const double endAlong = offsetFrom(legFrom, fix, pathEnd).along;
    if (endAlong - offset.along <= kLeastStraight) {
        return;
    }
    const double span =
        GcNav::distanceBetween(legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude);
    const bool turnedOnto = std::fabs(offset.crossTrack) > kLeastRejoinTurn;
    const double rejoin = turnedOnto ? rejoinAlong(offset) : nearRejoinAlong(offset, endAlong);
    LatLon joined = pathStart;
    if (!turnOutFromBeside && std::fabs(offset.crossTrack) > kLeastStraight) {
        const std::optional<LandedRejoin> landed =
            turnedOnto ? rejoinBefore(legFrom, fix, pathStart, rejoinRadius(leg), endAlong)
                       : std::nullopt;
        if (landed) {
            landed->figure.appendPieces(leg.path);
            joined = landed->end;
        } else if (rejoin < endAlong) {
            // Taken no farther than the fix, the path was drawn back to a fix already passed
            // and the aircraft turned round after it, 3.8 nm from the path.
            joined = pointOnLeg(legFrom, fix, std::max(rejoin, 0.0), span);
            leg.path.push_back(straightPiece(pathStart.latitude, pathStart.longitude,
                                             joined.latitude, joined.longitude));
        }
    }
    appendStraightPieces(leg.path, joined.latitude, joined.longitude, pathEnd.latitude,
                         pathEnd.longitude, kMaxGreatCirclePiece, false);
}

// Beside the leg with no room left to rejoin it before its fix, and no turn there, the path
// rejoins the next leg, which has room for it, instead of cutting across to the fix; the fix is
// passed where that path comes nearest it (passFixBeside). A leg the turn onto it left with no
// path of its own goes on along the course the turn rolled out on to abeam its fix first: left a
// point where the turn ended, it was sequenced there, and where the next leg's path cut straight
// across from there it kept no length at all.
LegPathBuilder::LatLon LegPathBuilder::goOnBeside(FlightPlanLeg& leg, const Turn& in,
                                                  const LatLon& pathStart) {
    // Measured here: the leg's own measure is taken once its layout is done.
    if (piecesLength(leg.path) > kSameFixNm || !in.hasArc) {
        return pathStart;
    }
    appendStraightToAbeam(leg, in.afterFix);
    if (leg.path.empty()) {
        return pathStart;
    }
    return {leg.path.back().endLatitude, leg.path.back().endLongitude};
}

// The turn in rolled out short of coming level with the fix: the path goes on along its course
// to abeam the fix, where the leg ends. Cut across to the fix from the turn's end, it turned a
// corner of up to 52 degrees.
void LegPathBuilder::appendStraightToAbeam(FlightPlanLeg& leg, const PathSegment& turnIn) {
    const Waypoint& fix = leg.wpt;
    const GcNav end(turnIn.endLatitude, turnIn.endLongitude);
    const double radial = GcNav::courseBetween(turnIn.centreLatitude, turnIn.centreLongitude,
                                               turnIn.endLatitude, turnIn.endLongitude);
    const double course =
        normalize360(radial + (turnIn.turnDirection == kSegmentRightArc ? 90.0 : -90.0));
    const double along =
        end.distanceTo(fix.latitude, fix.longitude) *
        std::cos((end.courseTo(fix.latitude, fix.longitude) - course) * kRadiansPerDegree);
    if (along <= kLeastStraight) {
        return;
    }
    LatLon abeam;
    end.destination(course, along, abeam.latitude, abeam.longitude);
    appendStraightPieces(leg.path, turnIn.endLatitude, turnIn.endLongitude, abeam.latitude,
                         abeam.longitude, kMaxGreatCirclePiece, false);
}

// The turn in rolled out where no turn on reaches the fix: the path turns the shorter way to
// it, going on along the course it rolled out on first where the fix lies inside that turn's
// circle. Ended where the turn came nearest a fix flown over, the path left a gap of up to 8 nm
// to the next leg, which starts at the fix.
void LegPathBuilder::appendTurnBackToFix(FlightPlanLeg& leg, const PathSegment& turnIn) {
    const Waypoint& fix = leg.wpt;
    const bool turnInRight = turnIn.turnDirection == kSegmentRightArc;
    const double radial = GcNav::courseBetween(turnIn.centreLatitude, turnIn.centreLongitude,
                                               turnIn.endLatitude, turnIn.endLongitude);
    const double course = normalize360(radial + (turnInRight ? 90.0 : -90.0));
    JoinStart start{turnIn.endLatitude, turnIn.endLongitude, course, turnIn.radius, false,
                    std::nullopt};
    start.right = normalize180(GcNav::courseBetween(start.latitude, start.longitude, fix.latitude,
                                                    fix.longitude) -
                               course) >= 0.0;
    if (start.right != turnInRight) {
        // Between turns either way the wings are rolled level and over on a straight.
        const double leadIn = turnSpeed(leg) * kRollReversalSeconds / kPathSecondsPerHour;
        LatLon rolled;
        GcNav(start.latitude, start.longitude)
            .destination(course, leadIn, rolled.latitude, rolled.longitude);
        leg.path.push_back(
            straightPiece(start.latitude, start.longitude, rolled.latitude, rolled.longitude));
        start.latitude = rolled.latitude;
        start.longitude = rolled.longitude;
    }
    appendTurnToFixPath(leg.path, start, fix.latitude, fix.longitude);
    const LatLon from{leg.path.back().endLatitude, leg.path.back().endLongitude};
    if (GcNav::distanceBetween(from.latitude, from.longitude, fix.latitude, fix.longitude) >
        kLeastStraight) {
        appendStraightPieces(leg.path, from.latitude, from.longitude, fix.latitude, fix.longitude,
                             kMaxGreatCirclePiece, false);
    }
}

// The turn in passes nearest the fix before it ends: the leg ends there, and the rest of the turn
// is the turn onto the next leg, which that leg turns on from to head for its own fix where it has
// no room to rejoin. Carried on to the turn's end beside a short leg after a reversal, a fix was
// sequenced 9.3 nm from it, and the next fix, the turn out begun beside its leg where the turn
// ended, 12.2 nm from it at 400 kt over the ground. Nearest where the turn begins, the whole turn
// is the leg's: cut there, the leg was a point, which LNAV sequenced as it reached the fix before.
std::optional<LegPathBuilder::Turn> LegPathBuilder::cutTurnInNearestFix(std::size_t k,
                                                                        Turn& in) const {
    if (!in.hasArc || !in.hasAfterFix) {
        return std::nullopt;
    }
    const Waypoint& f = legs[k].wpt;
    const PathSegment arc = in.afterFix;
    const double length = arc.length();
    const double along = std::clamp(arc.alongTrack(f.latitude, f.longitude), 0.0, length);
    if (length - along <= kLeastStraight || along <= kLeastStraight) {
        return std::nullopt;
    }
    Turn rest;
    rest.hasArc = true;
    rest.hasBeforeFix = false;
    rest.start = pointAlong(arc, along);
    rest.end = in.end;
    in.end = rest.start;
    std::tie(in.afterFix, rest.afterFix) = splitPiece(arc, along);
    return rest;
}

// The path of leg k went on beside its fix into the next leg's path: the pieces of that path up to
// where it comes nearest the fix are leg k's, so that LNAV sequences the fix there. Ended where
// the turn onto leg k ended, the leg was left miles before its fix.
void LegPathBuilder::passFixBeside(std::size_t k) {
    std::vector<PathSegment>& next = legs[k + 1].path;
    const Waypoint& fix = legs[k].wpt;
    std::size_t piece = 0;
    double cut = 0.0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < next.size(); ++i) {
        const double along =
            std::clamp(next[i].alongTrack(fix.latitude, fix.longitude), 0.0, next[i].length());
        const LatLon point = pointAlong(next[i], along);
        const double distance =
            GcNav::distanceBetween(point.latitude, point.longitude, fix.latitude, fix.longitude);
        if (distance < nearest) {
            nearest = distance;
            piece = i;
            cut = along;
        }
    }
    // Nearest where the next leg's path begins or ends, the path passes the fix nowhere between:
    // leg k ends where it did, and the next leg keeps a path of its own. So it does where that
    // path cuts straight across to the next fix from the turn's end, a corner LNAV takes as it
    // takes up the next leg: taken within leg k, it was flown a mile outside.
    const bool atStart = piece == 0 && cut <= kLeastStraight;
    if (next.empty() || atStart || next.front().turnDirection == kSegmentStraight ||
        (piece + 1 == next.size() && next[piece].length() - cut <= kLeastStraight)) {
        return;
    }
    std::vector<PathSegment>& path = legs[k].path;
    const auto cutPiece = next.begin() + static_cast<std::ptrdiff_t>(piece);
    path.insert(path.end(), next.begin(), cutPiece);
    auto [before, after] = splitPiece(*cutPiece, cut);
    if (cut > kLeastStraight) {
        path.push_back(before);
    }
    if (cutPiece->length() - cut > kLeastStraight) {
        *cutPiece = after;
        next.erase(next.begin(), cutPiece);
    } else {
        next.erase(next.begin(), cutPiece + 1);
    }
}

// Worked in the plane round the fix from the turn's own points: the turn onto the angled leg
// flown by at the radius LNAV turns at, and the reversal round the turn's circle, which touches
// the angled leg where it ends and the inbound course one minute beyond the outbound turn. A
// circle too tight for the aircraft (angles below about 45 degrees) is flown at the radius LNAV
// turns at instead, touching both courses farther out: drawn as laid out, it was flown up to a
// mile outside and rolled out beside the inbound course.
std::optional<LegPathBuilder::LatLon> LegPathBuilder::buildProcedureTurn(std::size_t k) {
    FlightPlanLeg& leg = legs[k];
    const ProcedureTurn& turn = leg.pcdrTurn;
    const Waypoint& fix = legs[k - 1].wpt;
    const FixPlane plane(fix.latitude, fix.longitude);
    const auto place = [&turn, &plane](int i) {
        return plane.toPlane(turn.pointLatitudes[static_cast<std::size_t>(i)],
                             turn.pointLongitudes[static_cast<std::size_t>(i)]);
    };
    const PlaneVector vertex = place(ProcedureTurn::kOutboundTurn);
    const PlaneVector angledEnd = place(ProcedureTurn::kAngledLegEnd);
    const PlaneVector beyond = place(ProcedureTurn::kMinuteBeyond);
    const PlaneVector toAngledEnd = angledEnd - vertex;
    const PlaneVector toBeyond = beyond - vertex;
    const double angledLength = toAngledEnd.length();
    const double minuteLength = toBeyond.length();
    const double outboundLength = vertex.length();
    const PlaneVector u = toBeyond * (1.0 / std::max(minuteLength, kLeastStraight));
    const PlaneVector v = toAngledEnd * (1.0 / std::max(angledLength, kLeastStraight));
    const double angle = std::acos(std::clamp(u.dot(v), -1.0, 1.0));
    const double halfTan = std::tan(angle / 2.0);
    if (minuteLength <= kLeastStraight || angledLength <= kLeastStraight ||
        halfTan <= kLeastStraight) {
        appendStraightPieces(leg.path, fix.latitude, fix.longitude, leg.wpt.latitude,
                             leg.wpt.longitude, kMaxGreatCirclePiece, false);
        return std::nullopt;
    }
    // The angled leg lies right of the outbound course: the turn onto it is a right turn.
    const bool right = u.east * v.north - u.north * v.east < 0.0;
    const double altitude = plan.planned(k - 1).heldAltitude();
    const double degrees = angle * kDegreesPerRadian;
    const double speed = leg.speed + kProcedureTurnWindKnots;

    // The reversal: the circle touching both courses, the turn's own one (a minute from the
    // outbound turn) unless that is tighter than LNAV turns.
    double lead = 0.0;
    const double reversalRadius = std::max(
        minuteLength * halfTan, context.turnGeometry(180.0 + degrees, speed, lead, altitude));
    const double touch = reversalRadius / halfTan;
    const PlaneVector reversalStart = vertex + v * touch;
    const PlaneVector reversalEnd = vertex + u * touch;
    const PlaneVector reversalCentre =
        vertex + (u + v) * (1.0 / (u + v).length()) * (reversalRadius / std::sin(angle / 2.0));

    // The turn onto the angled leg, its lead no longer than the straights it joins.
    const double radius = context.turnGeometry(degrees, speed, lead, altitude);
    lead = std::min({radius * halfTan, outboundLength, (reversalStart - vertex).length()});
    const PlaneVector turnStart = vertex - u * lead;
    const PlaneVector turnEnd = vertex + v * lead;
    const auto earth = [&plane](const PlaneVector& p) {
        return plane.toEarth(p);
    };
    const LatLon a = earth(turnStart);
    if (outboundLength - lead > kLeastStraight) {
        appendStraightPieces(leg.path, fix.latitude, fix.longitude, a.latitude, a.longitude,
                             kMaxGreatCirclePiece, false);
    }
    if (lead > kLeastStraight) {
        const PlaneVector side{right ? u.north : -u.north, right ? -u.east : u.east};
        const LatLon e = earth(turnEnd);
        const LatLon c = earth(turnStart + side * (lead / halfTan));
        PathSegment arc = arcPiece(a.latitude, a.longitude, e.latitude, e.longitude, c.latitude,
                                   c.longitude, lead / halfTan, right);
        arc.buildArc(false);
        leg.path.push_back(arc);
    }
    const LatLon s = earth(reversalStart);
    if ((reversalStart - turnEnd).length() > kLeastStraight) {
        const LatLon from = earth(turnEnd);
        appendStraightPieces(leg.path, from.latitude, from.longitude, s.latitude, s.longitude,
                             kMaxGreatCirclePiece, false);
    }
    const LatLon e = earth(reversalEnd);
    const LatLon c = earth(reversalCentre);
    PathSegment reversal = arcPiece(s.latitude, s.longitude, e.latitude, e.longitude, c.latitude,
                                    c.longitude, reversalRadius, !right);
    reversal.buildArc(true);
    leg.path.push_back(reversal);
    return e;
}

// The aircraft comes in along a radial of the orbit: it turns away from the orbit's direction
// where that turn ends tangent to the circle, then reverses onto the circle. Flown on to the
// circle and turned there, it ended a turn radius inside it or, turned 2 nm before, 2 nm
// outside it.
void LegPathBuilder::appendOrbitJoin(FlightPlanLeg& leg) const {
    if (leg.path.empty() || leg.path.back().turnDirection != kSegmentStraight ||
        leg.orbit.radius <= 0.0) {
        return;
    }
    PathSegment& last = leg.path.back();
    const Waypoint& fix = leg.wpt;
    double lead = 0.0;
    const double turnRadius =
        context.turnGeometry(90.0, leg.speed, lead, plan.planned(leg).heldAltitude());
    const double radius = leg.orbit.radius;
    const double begin = std::sqrt(radius * radius + 2.0 * radius * turnRadius);
    if (turnRadius <= 0.0 || begin >= last.length()) {
        return;
    }
    const GcNav centre(fix.latitude, fix.longitude);
    const double back = centre.courseTo(last.startLatitude, last.startLongitude);
    LatLon start;
    centre.destination(back, begin, start.latitude, start.longitude);
    const bool right = leg.orbit.rightTurns;
    LatLon turnCentre;
    GcNav(start.latitude, start.longitude)
        .destination(normalize360(back + (right ? 90.0 : -90.0)), turnRadius, turnCentre.latitude,
                     turnCentre.longitude);
    LatLon onCircle;
    centre.destination(centre.courseTo(turnCentre.latitude, turnCentre.longitude), radius,
                       onCircle.latitude, onCircle.longitude);
    last.endLatitude = start.latitude;
    last.endLongitude = start.longitude;
    PathSegment join =
        arcPiece(start.latitude, start.longitude, onCircle.latitude, onCircle.longitude,
                 turnCentre.latitude, turnCentre.longitude, turnRadius, !right);
    join.buildArc(true);
    leg.path.push_back(join);
}

LegPathBuilder::Turn LegPathBuilder::turnOut(std::size_t k, double span, double turnInEnd,
                                             const std::optional<LatLon>& offLeg,
                                             uint32_t turnInDirection) const {
    if (k <= plan.activeLeg && legs[k].turnOutFromAircraft) {
        if (std::optional<Turn> turn = turnFromAircraft(k)) {
            return *turn;
        }
    }
    // A turn that would begin before the turn onto the leg ends, or before the leg begins, or
    // whose fly-by would end beyond the next leg's fix, begins where it can and rejoins the next
    // leg from outside: dropped, it left a corner that no aircraft at the turn's bank can follow.
    // A change too large to be flown by whole, reversals included, begins at its bounded lead
    // and rejoins the same way, as LNAV flies it.
    const std::optional<TurnShape> shape =
        legs[k].isArcLeg() || legs[k + 1].isArcLeg() ? std::nullopt : turnShape(k, k + 1);
    if (!shape) {
        return flyByTurn(k, k + 1);
    }
    // Back on the inbound course after a procedure turn the aircraft passes over the fix before
    // it turns again, as before a reversal.
    const bool afterProcedureTurn = (k >= 1 && legs[k - 1].isProcedureTurnLeg()) ||
                                    (k >= 2 && legs[k - 2].isProcedureTurnLeg());
    if (afterProcedureTurn && std::fabs(shape->change) >= kPathNoFlyByChange) {
        return Turn{};
    }
    const Waypoint& from = legStart(k + 1);
    const Waypoint& to = legs[k + 1].wpt;
    const double nextSpan =
        GcNav::distanceBetween(from.latitude, from.longitude, to.latitude, to.longitude);
    // Beside the leg with no room to rejoin it before the turn out would begin, the turn out
    // begins where the turn in ended: cut across to the leg, the path turned corners of up to
    // 105 degrees that no aircraft follows.
    const Waypoint& s = legStart(k);
    const Waypoint& f = legs[k].wpt;
    const bool rejoins = !offLeg || rejoinAlong(offsetFrom(s, f, *offLeg)) <= span - shape->lead;
    if (turnInEnd <= span - shape->lead && shape->wholeFlyBy && nextSpan >= shape->lead &&
        rejoins) {
        return flyByTurn(k, k + 1);
    }
    double startAlong = std::max(turnInEnd, span - shape->lead);
    std::optional<LatLon> start;
    if (offLeg && (startAlong > span - shape->lead || !rejoins)) {
        start = offLeg;
        // Between turns either way the wings are rolled level and over on a straight: begun at
        // once, the second turn was flown outside the first's end by the roll's seconds.
        const uint32_t direction = shape->change >= 0.0 ? kSegmentRightArc : kSegmentLeftArc;
        if (turnInDirection != kSegmentStraight && turnInDirection != direction) {
            const double leadIn = turnSpeed(legs[k]) * kRollReversalSeconds / kPathSecondsPerHour;
            const double course = GcNav::courseAtFractionBetween(
                s.latitude, s.longitude, f.latitude, f.longitude,
                std::clamp(turnInEnd / span, 0.0, kInboundCourseFraction));
            GcNav(offLeg->latitude, offLeg->longitude)
                .destination(course, leadIn, start->latitude, start->longitude);
            startAlong = turnInEnd + leadIn;
        }
    }
    Turn turn = lateTurn(k, *shape, startAlong, start);
    turn.fromBeside = start.has_value();
    return turn;
}

// A crew speeding up in the turn out of the leg under the aircraft had that turn drawn again at
// each 5-kt step for the wider radius as a fly-by, begun 0.95 nm behind the aircraft, which was
// left 0.69 nm outside it. The rest of the turn goes round from where the aircraft was on it
// instead, at the new radius, and ends beside the next leg, which rejoins its course from there.
// The turn is split where it passes nearest the fix, as a fly-by is.
std::optional<LegPathBuilder::Turn> LegPathBuilder::turnFromAircraft(std::size_t k) const {
    const FlightPlanLeg::TurnFromAircraft& from = *legs[k].turnOutFromAircraft;
    const Waypoint& f = legs[k].wpt;
    const Waypoint& next = legs[k + 1].wpt;
    const double change = turnAngle(static_cast<float>(from.track),
                                    static_cast<float>(GcNav::courseBetween(
                                        f.latitude, f.longitude, next.latitude, next.longitude)),
                                    legs[k + 1].trmLeg.turnDirection);
    const std::optional<TurnShape> shape = turnShape(k, k + 1);
    const bool right = change >= 0.0;
    const bool wayFlown =
        from.flown.empty() || (from.flown.back().turnDirection == kSegmentRightArc) == right;
    if (!shape || std::fabs(change) <= kNoTurnDrawnChange || !wayFlown ||
        (shape->change >= 0.0) != right) {
        return std::nullopt;
    }
    Turn turn =
        turnRound({from.latitude, from.longitude}, from.track, change, shape->radius, f, false);
    turn.flown = from.flown;
    if (!from.flown.empty()) {
        turn.start = {from.flown.front().startLatitude, from.flown.front().startLongitude};
    }
    turn.lead =
        GcNav::distanceBetween(turn.start.latitude, turn.start.longitude, f.latitude, f.longitude);
    return turn;
}

// The fastest the aircraft goes over the ground in a turn: its speed through the air on the leg
// with the whole wind behind it. A turn drawn for the still-air speed is one the aircraft cannot
// follow on its bank where the wind carries it outside. The wind is the one met now or the one
// the crew entered for the leg's altitude, whichever is stronger: laid out in the light winds
// of the climb, a turn at FL330 was flown 1.74 nm outside in the 69 kt there.
LegPathBuilder::TurnConditions
LegPathBuilder::presentTurnConditions(const FlightPlanLeg& inbound) const {
    const double altitude = flownAltitude(inbound);
    const double entered = context.enteredWindSpeedAt(altitude);
    return {inbound.speed + std::max(context.presentWindSpeed(), entered), altitude};
}

// The legs flown and the one under the aircraft keep the turns they were drawn with, laid out
// again for what the legs ahead need, while the aircraft can fly them: drawn again for the
// present altitude, the turn out of the leg under an aircraft held at 10,000 ft took the steeper
// bank of the band below as it sank 2 ft while slowing, and the distance PROGRESS had shown went
// stale by 0.21 nm. Where the present ground speed or altitude asks for a wider turn than the one
// drawn (a stronger wind, the bank of a higher band), the leg is drawn for them.
LegPathBuilder::TurnConditions LegPathBuilder::turnConditions(const FlightPlanLeg& inbound) const {
    const TurnConditions present = presentTurnConditions(inbound);
    const auto index = static_cast<std::size_t>(&inbound - legs.data());
    const std::optional<FlightPlanLeg::DrawnTurns>& drawn = inbound.turnsDrawnFor;
    if (index > plan.activeLeg || !drawn || drawn->layoutSpeed != inbound.speed) {
        return present;
    }
    const auto limitRadius = [this](const TurnConditions& c) {
        double lead = 0.0;
        return context.turnGeometry(kRejoinAngle, c.groundSpeed, lead, c.altitude);
    };
    const TurnConditions kept{drawn->groundSpeed, drawn->altitude};
    return limitRadius(present) > limitRadius(kept) ? present : kept;
}

void LegPathBuilder::recordTurnConditions(FlightPlanLeg& leg) const {
    const TurnConditions drawn = turnConditions(leg);
    leg.turnsDrawnFor = FlightPlanLeg::DrawnTurns{drawn.groundSpeed, drawn.altitude, leg.speed};
}

double LegPathBuilder::turnSpeed(const FlightPlanLeg& inbound) const {
    return turnConditions(inbound).groundSpeed;
}

double LegPathBuilder::flownAltitude(const FlightPlanLeg& leg) const {
    return plan.planned(leg).flownAltitude(context.altitude());
}

// The radius (nm) and fly-by lead of a turn as the path draws it: on the bank LNAV flies at the
// leg's altitude, the present one where the leg has none. Taken at 0 ft, every turn of a plan
// without predictions was drawn at the lowest altitudes' bank, steeper than LNAV's higher up,
// and the aircraft was flown up to 1.6 nm outside the arc.
double LegPathBuilder::drawnTurn(double change, const FlightPlanLeg& inbound, double& lead) const {
    const TurnConditions drawn = turnConditions(inbound);
    return context.turnGeometry(change, drawn.groundSpeed, lead, drawn.altitude);
}

// A leg whose own start is the fix before it, as an approach's course to a fix starts at the fix
// a DIRECT TO leads to, goes on from that fix: taken as a fresh start, the turn onto it was not
// drawn and LNAV left the fix before it up to 0.34 nm early.
bool LegPathBuilder::startsAfresh(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (startTurnOf(k) != nullptr) {
        return true;
    }
    if (!leg.hasOwnStart() || k == 0) {
        return leg.hasOwnStart();
    }
    const Waypoint& before = legs[k - 1].wpt;
    return GcNav::distanceBetween(leg.src.latitude, leg.src.longitude, before.latitude,
                                  before.longitude) > kSameFixNm;
}

double LegPathBuilder::rejoinRadius(const FlightPlanLeg& leg) const {
    double lead = 0.0;
    return drawnTurn(kRejoinAngle, leg, lead);
}

const LegPathBuilder::StartTurn* LegPathBuilder::startTurnOf(std::size_t k) const {
    return k < startTurns.size() && startTurns[k] ? &*startTurns[k] : nullptr;
}

const Waypoint& LegPathBuilder::legStart(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (const StartTurn* startTurn = startTurnOf(k)) {
        return startTurn->rolledOut;
    }
    return leg.hasOwnStart() ? leg.src : (k == 0 ? plan.org : legs[k - 1].wpt);
}

void LegPathBuilder::buildRhumbLeg(FlightPlanLeg& leg) {
    appendStraightPieces(leg.path, leg.src.latitude, leg.src.longitude, leg.wpt.latitude,
                         leg.wpt.longitude, kMaxRhumbPiece, true);
}

double LegPathBuilder::courseChange(std::size_t a, std::size_t b) const {
    const Waypoint& p0 = legStart(a);
    const Waypoint& p1 = legs[a].wpt;
    const Waypoint& p2 = legs[b].wpt;
    const double inboundCourse = GcNav::courseAtFractionBetween(
        p0.latitude, p0.longitude, p1.latitude, p1.longitude, kInboundCourseFraction);
    const double outboundCourse =
        GcNav::courseBetween(p1.latitude, p1.longitude, p2.latitude, p2.longitude);
    return turnAngle(static_cast<float>(inboundCourse), static_cast<float>(outboundCourse),
                     legs[b].trmLeg.turnDirection);
}

std::optional<LegPathBuilder::TurnShape> LegPathBuilder::turnShape(std::size_t a,
                                                                   std::size_t b) const {
    const FlightPlanLeg& inbound = legs[a];
    TurnShape shape;
    shape.change = courseChange(a, b);
    // A reversal is drawn too: left as a corner at its fix, it was flown over and the aircraft
    // swung miles outside the path the map showed.
    if (std::fabs(shape.change) <= kNoTurnDrawnChange) {
        return std::nullopt;
    }
    double flyByLead = 0.0;
    shape.radius = drawnTurn(shape.change, inbound, flyByLead);
    if (shape.radius <= 0.0 || flyByLead <= 0.0) {
        return std::nullopt;
    }
    shape.lead = boundedTurnLead(flyByLead, shape.radius);
    shape.wholeFlyBy = shape.lead == flyByLead;
    return shape;
}

// The arc of the turn's radius from the point `startAlong` nm along leg k, where the turn onto
// it ends, where the leg begins or one bounded lead before the fix, on to the next leg's course,
// so that the aircraft rejoins that leg from outside the corner.
LegPathBuilder::Turn LegPathBuilder::lateTurn(std::size_t k, const TurnShape& shape,
                                              double startAlong,
                                              const std::optional<LatLon>& offLeg,
                                              std::optional<double> inboundCourse) const {
    const Waypoint& s = legStart(k);
    const Waypoint& f = legs[k].wpt;
    const double span = GcNav::distanceBetween(s.latitude, s.longitude, f.latitude, f.longitude);
    const double fraction = std::clamp(startAlong / span, 0.0, 1.0);
    LatLon start;
    if (offLeg) {
        start = *offLeg;
    } else {
        GcNav(s.latitude, s.longitude)
            .intermediatePoint(f.latitude, f.longitude, fraction, start.latitude, start.longitude);
    }
    // At the fix itself the course to it has no direction: the leg's course there is taken just
    // before it.
    const double course = inboundCourse.value_or(
        GcNav::courseAtFractionBetween(s.latitude, s.longitude, f.latitude, f.longitude,
                                       std::min(fraction, kInboundCourseFraction)));
    double change = shape.change;
    if (inboundCourse) {
        const Waypoint& next = legs[k + 1].wpt;
        change = turnAngle(static_cast<float>(course),
                           static_cast<float>(GcNav::courseBetween(f.latitude, f.longitude,
                                                                   next.latitude, next.longitude)),
                           legs[k + 1].trmLeg.turnDirection);
    }
    // Begun over the fix, the whole turn belongs to the next leg.
    Turn turn = turnRound(start, course, change, shape.radius, f, inboundCourse.has_value());
    turn.lead = span - startAlong;
    return turn;
}

LegPathBuilder::Turn LegPathBuilder::turnRound(const LatLon& start, double course, double change,
                                               double radius, const Waypoint& f, bool overFix) {
    const bool right = change >= 0.0;
    LatLon centre;
    GcNav(start.latitude, start.longitude)
        .destination(normalize360(course + (right ? 90.0 : -90.0)), radius, centre.latitude,
                     centre.longitude);
    const GcNav around(centre.latitude, centre.longitude);
    const double startBearing = around.courseTo(start.latitude, start.longitude);
    LatLon end;
    around.destination(normalize360(startBearing + change), radius, end.latitude, end.longitude);
    const double sweep = std::fabs(change);
    const double toFix =
        sweepInDirection(startBearing, around.courseTo(f.latitude, f.longitude), right);
    LatLon split = end;
    if (overFix) {
        split = start;
    } else if (toFix <= sweep) {
        around.destination(around.courseTo(f.latitude, f.longitude), radius, split.latitude,
                           split.longitude);
    } else if (toFix - sweep > 360.0 - toFix) {
        // The fix lies behind the turn's start: the whole turn belongs to the next leg.
        split = start;
    }
    Turn turn;
    splitTurn(turn, start, split, end, centre, radius, right);
    turn.hasBeforeFix = split.latitude != start.latitude || split.longitude != start.longitude;
    turn.hasAfterFix = split.latitude != end.latitude || split.longitude != end.longitude;
    return turn;
}

bool LegPathBuilder::aimAtFix(std::size_t k, Turn& in, Turn* out,
                              std::vector<PathSegment>& aimed) const {
    // Without a turn at the fix the path goes on to rejoin the next leg where that leg has room
    // for it and the turn in passes beside the fix; otherwise it heads for the fix and turns over
    // it from the course it arrives on (turnOverFix). Carried on, the next leg's turn out was begun
    // from beside this leg and both fixes were passed 25-28 nm away; after a reversal the leg
    // ended on a point where its turn in began, 27 nm from the fix, which LNAV sequenced there and
    // then circled for hours off a leg it could not join.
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
    // of descent with it.
    if (shape && GcNav::distanceBetween(in.end.latitude, in.end.longitude, f.latitude,
                                        f.longitude) <= shape->lead) {
        return false;
    }
    if (out && !shape && passesBeside(arc, in.end, f) && nextLegRejoinsFrom(k, in.end)) {
        return false;
    }
    const double longestAimed =
        endsWithinLead(arc, in.end, f) ? kLongestAimedTurn : kLongestAimedTurnFromFar;
    const double rollIn = turnSpeed(legs[k]) * kRollReversalSeconds / kPathSecondsPerHour;
    std::optional<LatLon> from = turnOnToFix(arc, f, longestAimed);
    if (from) {
        in.hasAfterFix = true;
        in.end = *from;
    } else {
        from = turnBackToFix(arc, in.end, f, rollIn, longestAimed, aimed);
    }
    if (!from && legs[k].isHoldLeg()) {
        from = shortestWayToFix(in, f, rollIn, aimed);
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

// A hold begins at its fix, so the leg to it reaches the fix however the turn in ends: where
// neither turning on nor turning back the other way heads for it within the longest aimed turn,
// the turn in is cut short or carried on round its circle to where the shortest way on to the
// fix leaves it. Cut across from the turn's end, the path turned corners of 30-87 degrees.
std::optional<LegPathBuilder::LatLon>
LegPathBuilder::shortestWayToFix(Turn& in, const Waypoint& f, double rollIn,
                                 std::vector<PathSegment>& aimed) {
    const PathSegment& arc = in.afterFix;
    const bool right = arc.turnDirection == kSegmentRightArc;
    const GcNav around(arc.centreLatitude, arc.centreLongitude);
    const double startBearing = around.courseTo(arc.startLatitude, arc.startLongitude);
    WayToFix best;
    double bestSwept = 0.0;
    const GcRing circle(around, arc.radius);
    WaysToFix ways;
    for (double swept = 0.0; swept < 360.0; swept += kWayToFixStep) {
        LatLon leave;
        circle.destination(normalize360(startBearing + (right ? swept : -swept)), leave.latitude,
                           leave.longitude);
        const ShortestWay way = wayOnToFix(leave, {arc.centreLatitude, arc.centreLongitude},
                                           arc.radius, right, f, rollIn, ways);
        const double length = way.length + swept * kRadiansPerDegree * arc.radius;
        if (length < best.length) {
            best.pieces.assign(way.pieces->begin(), way.pieces->end());
            best.from = way.from;
            best.length = length;
            bestSwept = swept;
        }
    }
    in.hasAfterFix = bestSwept > 0.0;
    in.end = {arc.startLatitude, arc.startLongitude};
    if (in.hasAfterFix) {
        in.afterFix = carriedTurn(arc, bestSwept);
        in.end = {in.afterFix.endLatitude, in.afterFix.endLongitude};
    }
    aimed.insert(aimed.end(), best.pieces.begin(), best.pieces.end());
    return best.from;
}

// The turn in comes nearest the fix after it begins, or begins within the longest lead of a turn
// at its radius: the path going on from there passes the fix as near as a turn there would, and
// is not taken back over it (looped back, a reversal onto a 5-nm leg overshot the leg after it by
// 8.5 nm). Nearest where it begins, farther, the leg would end there on a point, sequenced 27 nm
// from its fix. Ending farther from the fix than that lead, the path going on from the turn's end
// passes the fix beyond any turn's lead, where LNAV would sequence it.
bool LegPathBuilder::passesBeside(const PathSegment& arc, const LatLon& end, const Waypoint& f) {
    const bool comesNearer =
        arc.alongTrack(f.latitude, f.longitude) > kSameFixNm ||
        GcNav::distanceBetween(arc.startLatitude, arc.startLongitude, f.latitude, f.longitude) <=
            kLongestLeadInRadii * arc.radius;
    return comesNearer && endsWithinLead(arc, end, f);
}

bool LegPathBuilder::endsWithinLead(const PathSegment& arc, const LatLon& end, const Waypoint& f) {
    return GcNav::distanceBetween(end.latitude, end.longitude, f.latitude, f.longitude) <=
           (kLongestLeadInRadii + kBesideFixRadii) * arc.radius;
}

LegPathBuilder::Turn LegPathBuilder::turnOverFix(std::size_t k, double inbound) const {
    const Waypoint& f = legs[k].wpt;
    const Waypoint& next = legs[k + 1].wpt;
    TurnShape shape;
    shape.change = turnAngle(static_cast<float>(inbound),
                             static_cast<float>(GcNav::courseBetween(
                                 f.latitude, f.longitude, next.latitude, next.longitude)),
                             legs[k + 1].trmLeg.turnDirection);
    if (std::fabs(shape.change) <= kNoTurnDrawnChange) {
        return Turn{};
    }
    double lead = 0.0;
    shape.radius = drawnTurn(shape.change, legs[k], lead);
    if (shape.radius <= 0.0) {
        return Turn{};
    }
    return lateTurn(k, shape, legSpan(k), std::nullopt, inbound);
}

double LegPathBuilder::legSpan(std::size_t k) const {
    const Waypoint& s = legStart(k);
    const Waypoint& f = legs[k].wpt;
    return GcNav::distanceBetween(s.latitude, s.longitude, f.latitude, f.longitude);
}

bool LegPathBuilder::nextLegRejoinsFrom(std::size_t k, const LatLon& point) const {
    const Waypoint& s = legStart(k + 1);
    const Waypoint& f = legs[k + 1].wpt;
    const double span = GcNav::distanceBetween(s.latitude, s.longitude, f.latitude, f.longitude);
    double room = span;
    if (!noTurnOutOf(k + 1) && !legs[k + 1].isArcLeg() && !legs[k + 2].isArcLeg()) {
        if (const std::optional<TurnShape> shape = turnShape(k + 1, k + 2)) {
            room -= shape->lead;
        }
    }
    return rejoinAlong(offsetFrom(s, f, point)) <= room;
}

LegPathBuilder::Turn LegPathBuilder::flyByTurn(std::size_t a, std::size_t b) const {
    const FlightPlanLeg& inbound = legs[a];
    const FlightPlanLeg& outbound = legs[b];
    const Waypoint& p0 = legStart(a);
    const Waypoint& p1 = inbound.wpt;
    const Waypoint& p2 = outbound.wpt;
    const double inboundCourse = GcNav::courseAtFractionBetween(
        p0.latitude, p0.longitude, p1.latitude, p1.longitude, kInboundCourseFraction);
    const double inboundLength =
        GcNav::distanceBetween(p0.latitude, p0.longitude, p1.latitude, p1.longitude);
    if (outbound.isArcLeg()) {
        return turnOntoArc(inbound, outbound, inboundCourse, inboundLength);
    }
    const double outboundCourse =
        GcNav::courseBetween(p1.latitude, p1.longitude, p2.latitude, p2.longitude);
    const double change =
        turnAngle(static_cast<float>(inboundCourse), static_cast<float>(outboundCourse),
                  outbound.trmLeg.turnDirection);
    Turn turn;
    if (std::fabs(change) <= kNoTurnDrawnChange) {
        return turn;
    }
    turn.failed = true;
    if (std::fabs(change) >= kPathNoFlyByChange) {
        return turn;
    }
    double lead = 0.0;
    const double radius = drawnTurn(change, inbound, lead);
    const double outboundLength =
        GcNav::distanceBetween(p1.latitude, p1.longitude, p2.latitude, p2.longitude);
    // A change the bound cuts short is never flown by whole: its turn is the late one.
    if (inboundLength < lead || outboundLength < lead || outboundLength <= 0.0 ||
        boundedTurnLead(lead, radius) < lead) {
        return turn;
    }
    turn.failed = false;
    if (lead <= 0.0) {
        return turn;
    }
    const double startFraction = (inboundLength - lead) / inboundLength;
    const double endFraction = lead / outboundLength;
    double sLatitude = 0.0;
    double sLongitude = 0.0;
    double eLatitude = 0.0;
    double eLongitude = 0.0;
    GcNav(p0.latitude, p0.longitude)
        .intermediatePoint(p1.latitude, p1.longitude, startFraction, sLatitude, sLongitude);
    GcNav(p1.latitude, p1.longitude)
        .intermediatePoint(p2.latitude, p2.longitude, endFraction, eLatitude, eLongitude);
    const bool right = change >= 0.0;
    const double side = right ? 90.0 : -90.0;
    const double courseAtStart = GcNav::courseAtFractionBetween(
        p0.latitude, p0.longitude, p1.latitude, p1.longitude, startFraction);
    const double courseAtEnd = GcNav::courseAtFractionBetween(
        p1.latitude, p1.longitude, p2.latitude, p2.longitude, endFraction);
    double cLatitude = 0.0;
    double cLongitude = 0.0;
    if (!GcNav::intersection(sLatitude, sLongitude, normalize360(courseAtStart + side), eLatitude,
                             eLongitude, normalize360(courseAtEnd + side), cLatitude, cLongitude)) {
        turn.failed = true;
        return turn;
    }
    const GcNav centre(cLatitude, cLongitude);
    double mLatitude = 0.0;
    double mLongitude = 0.0;
    centre.destination(centre.courseTo(p1.latitude, p1.longitude), radius, mLatitude, mLongitude);
    splitTurn(turn, {sLatitude, sLongitude}, {mLatitude, mLongitude}, {eLatitude, eLongitude},
              {cLatitude, cLongitude}, radius, right);
    turn.lead = lead;
    return turn;
}

// Flown over the fix, as LNAV flies a change of 150 degrees or more, round at LNAV's radius onto
// the leg's course; the path then rejoins the leg at the rejoin angle. Drawn as two straights
// meeting at the fix, the turn was flown 2.1 nm from them.
LegPathBuilder::Turn LegPathBuilder::turnBackAfterProcedureTurn(std::size_t k) const {
    Turn turn;
    const FlightPlanLeg& inbound = legs[k - 1];
    const Waypoint& p0 = legStart(k - 1);
    const Waypoint& p1 = inbound.wpt;
    const double inboundCourse = GcNav::courseAtFractionBetween(
        p0.latitude, p0.longitude, p1.latitude, p1.longitude, kInboundCourseFraction);
    const double change = courseChange(k - 1, k);
    if (std::fabs(change) < kPathNoFlyByChange) {
        return turn;
    }
    // At the procedure turn's speed, which the aircraft still flies back over the fix: at the
    // route's speed (300 kt before PERF INIT) the turn was drawn 2.5 nm wide against 1.05 flown.
    const double speed = std::min(inbound.speed, legs[k - 2].speed) + kProcedureTurnWindKnots;
    double lead = 0.0;
    const double radius =
        context.turnGeometry(change, speed, lead, plan.planned(inbound).heldAltitude());
    if (radius <= 0.0) {
        return turn;
    }
    const bool right = change >= 0.0;
    LatLon centre;
    GcNav(p1.latitude, p1.longitude)
        .destination(normalize360(inboundCourse + (right ? 90.0 : -90.0)), radius, centre.latitude,
                     centre.longitude);
    const GcNav around(centre.latitude, centre.longitude);
    LatLon end;
    around.destination(normalize360(around.courseTo(p1.latitude, p1.longitude) + change), radius,
                       end.latitude, end.longitude);
    turn.afterFix = arcPiece(p1.latitude, p1.longitude, end.latitude, end.longitude,
                             centre.latitude, centre.longitude, radius, right);
    turn.afterFix.buildArc(true);
    turn.hasArc = true;
    turn.hasBeforeFix = false;
    turn.start = {p1.latitude, p1.longitude};
    turn.end = {turn.afterFix.endLatitude, turn.afterFix.endLongitude};
    return turn;
}

// A fly-by turn onto an arc leg ends on the arc itself, where a circle of the turn radius that
// touches the inbound course touches the arc: a turn ended on the chord would leave a gap before
// the arc, and a turn that cannot be flown by leaves the arc starting at the fix. The turn goes
// the shorter way onto the arc's tangent; the arc's own direction only says how the arc bends.
LegPathBuilder::Turn LegPathBuilder::turnOntoArc(const FlightPlanLeg& inbound,
                                                 const FlightPlanLeg& arcLeg, double inboundCourse,
                                                 double inboundLength) const {
    const Waypoint& p1 = inbound.wpt;
    const TerminalLeg& arc = arcLeg.trmLeg;
    const bool arcRight = arc.turnDirection == kTurnRight;
    const GcNav navaidPoint(arc.navaidLatitude, arc.navaidLongitude);
    const double fixBearing = navaidPoint.courseTo(p1.latitude, p1.longitude);
    const double tangent = normalize360(fixBearing + (arcRight ? 90.0 : -90.0));
    const double change =
        angleDifference(static_cast<float>(inboundCourse), static_cast<float>(tangent));
    Turn turn;
    if (std::fabs(change) <= kNoTurnDrawnChange) {
        return turn;
    }
    turn.failed = true;
    double lead = 0.0;
    const double radius = drawnTurn(change, inbound, lead);
    const double arcRadius = arc.navaidDistance;
    if (std::fabs(change) >= kPathNoFlyByChange || radius <= 0.0 || arcRadius <= 0.0) {
        return turn;
    }
    const bool right = change >= 0.0;
    const FixPlane plane(p1.latitude, p1.longitude);
    const PlaneVector navaid = plane.toPlane(arc.navaidLatitude, arc.navaidLongitude);
    const PlaneVector along = unitOnCourse(inboundCourse);
    const PlaneVector side = unitOnCourse(inboundCourse + (right ? 90.0 : -90.0));
    // Circles bending the same way touch with one inside the other.
    const bool sameWay = right == arcRight;
    const double centreDistance = sameWay ? std::fabs(arcRadius - radius) : arcRadius + radius;
    // The turn's centre lies one radius beside the inbound course, t nm along it from the fix,
    // and centreDistance from the navaid.
    const PlaneVector offset = navaid - side * radius;
    const double half = along.dot(offset);
    const double discriminant = half * half - offset.dot(offset) + centreDistance * centreDistance;
    if (discriminant < 0.0) {
        return turn;
    }
    const double root = std::sqrt(discriminant);
    const double t = std::fabs(half + root) < std::fabs(half - root) ? half + root : half - root;
    const PlaneVector centre = along * t + side * radius;
    const PlaneVector toNavaid = navaid - centre;
    const double apart = toNavaid.length();
    if (t > 0.0 || -t > inboundLength || apart <= 0.0 || centre.length() <= 0.0) {
        return turn;
    }
    const double towards = sameWay && radius < arcRadius ? -1.0 : 1.0;
    const PlaneVector touch = centre + toNavaid * (towards * radius / apart);
    const LatLon end = plane.toEarth(touch);
    const Waypoint& arcEnd = arcLeg.wpt;
    const double touchSweep =
        sweepInDirection(fixBearing, navaidPoint.courseTo(end.latitude, end.longitude), arcRight);
    const double arcSweep = sweepInDirection(
        fixBearing, navaidPoint.courseTo(arcEnd.latitude, arcEnd.longitude), arcRight);
    if (touchSweep >= arcSweep) {
        return turn;
    }
    turn.failed = false;
    const PlaneVector split = centre - centre * (radius / centre.length());
    splitTurn(turn, plane.toEarth(along * t), plane.toEarth(split), end, plane.toEarth(centre),
              radius, right);
    turn.lead = -t;
    return turn;
}

void LegPathBuilder::splitTurn(Turn& turn, const LatLon& start, const LatLon& split,
                               const LatLon& end, const LatLon& centre, double radius, bool right) {
    turn.beforeFix = arcPiece(start.latitude, start.longitude, split.latitude, split.longitude,
                              centre.latitude, centre.longitude, radius, right);
    turn.afterFix = arcPiece(split.latitude, split.longitude, end.latitude, end.longitude,
                             centre.latitude, centre.longitude, radius, right);
    turn.beforeFix.buildArc(false);
    turn.afterFix.buildArc(false);
    turn.hasArc = true;
    turn.start = {turn.beforeFix.startLatitude, turn.beforeFix.startLongitude};
    turn.end = {turn.afterFix.endLatitude, turn.afterFix.endLongitude};
}

void LegPathBuilder::appendArcAroundNavaid(FlightPlanLeg& leg, double aLatitude, double aLongitude,
                                           double eLatitude, double eLongitude) const {
    const TerminalLeg& arc = leg.trmLeg;
    const bool right = arc.turnDirection == kTurnRight;
    PathSegment piece = arcPiece(aLatitude, aLongitude, eLatitude, eLongitude, arc.navaidLatitude,
                                 arc.navaidLongitude, arc.navaidDistance, right);
    const GcNav navaid(arc.navaidLatitude, arc.navaidLongitude);
    const double sweep = sweepInDirection(navaid.courseTo(aLatitude, aLongitude),
                                          navaid.courseTo(eLatitude, eLongitude), right);
    // A half circle follows its direction too: left alone, a left one of exactly 180 degrees
    // was laid out round the other side of the navaid, and LNAV circled it without end.
    piece.buildArc(sweep >= 180.0);
    leg.path.push_back(piece);
}

} // namespace tavi

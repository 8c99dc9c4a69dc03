#include "fms/JoinTurnPath.h"

#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace tavi {

namespace {

// Degrees: the intercepts tried in turn, LNAV's own first.
constexpr std::array<double, 4> kJoinIntercepts{30.0, 45.0, 60.0, 90.0};
// Degrees: the intercepts of a join from beside the path, LNAV's own first, then the shallower
// ones that leave room for the turn onto the piece from close in, then the steeper ones.
constexpr std::array<double, 7> kAsideIntercepts{30.0, 20.0, 15.0, 10.0, 45.0, 60.0, 90.0};
// Degrees: a smaller first turn is none.
constexpr double kLeastJoinTurn = 0.5;
// Nautical miles: a shorter intercept is none.
constexpr double kLeastJoinStraight = 0.01;
// Nautical miles: the least straight left from a turn from the aircraft to its fix, on which the
// wings roll level before the fix.
constexpr double kLeastStraightToFix = 1.0;
// Nautical miles before a fix crossed on a given course: the farthest the join onto that course
// may begin, and the least straight left on it before the fix.
constexpr double kFarthestCourseJoin = 15.0;
constexpr double kLeastStraightOnCourse = 2.0;

struct JoinPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

JoinPoint joinPointFrom(const JoinPoint& p, double course, double distance) {
    JoinPoint q;
    GcNav(p.latitude, p.longitude)
        .destination(normalize360(course), distance, q.latitude, q.longitude);
    return q;
}

PathSegment joinStraight(const JoinPoint& start, const JoinPoint& end) {
    return straightPiece(start.latitude, start.longitude, end.latitude, end.longitude);
}

PathSegment joinArc(const JoinPoint& start, const JoinPoint& end, const JoinPoint& centre,
                    double radius, bool right) {
    PathSegment segment = arcPiece(start.latitude, start.longitude, end.latitude, end.longitude,
                                   centre.latitude, centre.longitude, radius, right);
    segment.buildArc(true);
    return segment;
}

struct JoinCandidate {
    std::vector<PathSegment> pieces;
    double length = 0.0;
};

// The join whose intercept at `angle` degrees comes onto the piece from its right or its left;
// with `shorterWay` the first turn is the shorter one onto the intercept, whatever start's side.
std::optional<JoinCandidate> joinCandidate(JoinStart start, const PathSegment& straight,
                                           double angle, bool fromRight, bool shorterWay) {
    const JoinPoint here{start.latitude, start.longitude};
    const JoinPoint s{straight.startLatitude, straight.startLongitude};
    const JoinPoint e{straight.endLatitude, straight.endLongitude};
    const double length = straight.length();
    if (length <= 0.0 || start.radius <= 0.0) {
        return std::nullopt;
    }
    const auto courseAt = [&](double along) {
        return GcNav::courseAtFractionBetween(s.latitude, s.longitude, e.latitude, e.longitude,
                                              std::clamp(along / length, 0.0, 1.0));
    };
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(s.latitude, s.longitude, e.latitude, e.longitude, here.latitude,
                             here.longitude, crossTrack, along);
    // From the right the intercept heads left of the course and the last turn is a right one.
    const double intercept = normalize360(courseAt(along) + (fromRight ? -angle : angle));
    if (shorterWay) {
        start.right = normalize180(intercept - start.track) >= 0.0;
    }
    const double side = start.right ? 90.0 : -90.0;
    const double r = start.radius;
    double turned = normalize360(start.right ? intercept - start.track : start.track - intercept);
    if (turned < kLeastJoinTurn || turned > 360.0 - kLeastJoinTurn) {
        turned = 0.0;
    }
    const JoinPoint centre = joinPointFrom(here, start.track + side, r);
    const JoinPoint rolledOut = turned > 0.0 ? joinPointFrom(centre, intercept - side, r) : here;
    GcNav::crossTrackBetween(s.latitude, s.longitude, e.latitude, e.longitude, rolledOut.latitude,
                             rolledOut.longitude, crossTrack, along);
    if (crossTrack == 0.0 || (crossTrack > 0.0) != fromRight) {
        return std::nullopt;
    }
    const double a = toRadians(angle);
    const double toPiece = std::fabs(crossTrack) / std::sin(a);
    const double lead = r * std::tan(a / 2.0);
    const double joinedAlong = along + toPiece * std::cos(a) + lead;
    if (toPiece < lead || joinedAlong < 0.0 || joinedAlong > length) {
        return std::nullopt;
    }
    JoinPoint joined;
    GcNav(s.latitude, s.longitude)
        .intermediatePoint(e.latitude, e.longitude, joinedAlong / length, joined.latitude,
                           joined.longitude);
    const double lastSide = fromRight ? 90.0 : -90.0;
    const JoinPoint lastCentre = joinPointFrom(joined, courseAt(joinedAlong) + lastSide, r);
    // Where the intercept touches the last turn's circle, so that the pieces meet exactly.
    const JoinPoint lastTurnStart = joinPointFrom(lastCentre, intercept - lastSide, r);
    JoinCandidate join;
    if (turned > 0.0) {
        join.pieces.push_back(joinArc(here, rolledOut, centre, r, start.right));
    }
    if (toPiece - lead > kLeastJoinStraight) {
        join.pieces.push_back(joinStraight(rolledOut, lastTurnStart));
    }
    join.pieces.push_back(joinArc(lastTurnStart, joined, lastCentre, r, fromRight));
    join.length = r * toRadians(turned + angle) + toPiece - lead;
    return join;
}

// The centre of the turn from the aircraft at `here` on its track, one radius to the turn's side.
JoinPoint turnCentre(const JoinPoint& here, const JoinStart& start) {
    return joinPointFrom(here, start.track + (start.right ? 90.0 : -90.0), start.radius);
}

// The shorter of the joins turning either way from the aircraft's track onto the course before
// the fix: a DIRECT TO the fix from beside its course is flown the way the pilot would turn.
std::vector<PathSegment> joinBeforeFix(const JoinStart& start, double fixLatitude,
                                       double fixLongitude, double course) {
    const JoinPoint fix{fixLatitude, fixLongitude};
    const JoinPoint far = joinPointFrom(fix, course + 180.0, kFarthestCourseJoin);
    const JoinPoint near = joinPointFrom(fix, course + 180.0, kLeastStraightOnCourse);
    const PathSegment onCourse = joinStraight(far, near);
    std::vector<PathSegment> best;
    for (const bool right : {start.right, !start.right}) {
        JoinStart turning = start;
        turning.right = right;
        std::vector<PathSegment> join = joinTurnPath(turning, onCourse);
        if (!join.empty() && (best.empty() || piecesLength(join) < piecesLength(best))) {
            best = std::move(join);
        }
    }
    return best;
}

// The shortest join of the first intercept that has one.
template <std::size_t N>
std::vector<PathSegment> firstJoin(const JoinStart& start, const PathSegment& straight,
                                   const std::array<double, N>& intercepts, bool shorterWay) {
    for (const double angle : intercepts) {
        std::optional<JoinCandidate> best;
        for (const bool fromRight : {true, false}) {
            std::optional<JoinCandidate> join =
                joinCandidate(start, straight, angle, fromRight, shorterWay);
            if (join && (!best || join->length < best->length)) {
                best = std::move(join);
            }
        }
        if (best) {
            return best->pieces;
        }
    }
    return {};
}

} // namespace

std::vector<PathSegment> joinTurnPath(const JoinStart& start, const PathSegment& straight) {
    return firstJoin(start, straight, kJoinIntercepts, false);
}

std::vector<PathSegment> joinFromAside(const JoinStart& start, const PathSegment& straight) {
    return firstJoin(start, straight, kAsideIntercepts, true);
}

std::vector<PathSegment> turnToFixPath(const JoinStart& start, double fixLatitude,
                                       double fixLongitude) {
    std::vector<PathSegment> pieces;
    const double r = start.radius;
    if (r <= 0.0) {
        return pieces;
    }
    JoinPoint here{start.latitude, start.longitude};
    JoinPoint centre = turnCentre(here, start);
    double d = GcNav::distanceBetween(centre.latitude, centre.longitude, fixLatitude, fixLongitude);
    if (d < r) {
        // On along the track until the fix lies far enough outside the circle: the distance s
        // that puts the centre sqrt(r^2 + least straight^2) from the fix.
        const double least = r * r + kLeastStraightToFix * kLeastStraightToFix;
        const double ahead =
            d * std::cos(toRadians(GcNav::courseBetween(centre.latitude, centre.longitude,
                                                        fixLatitude, fixLongitude) -
                                   start.track));
        const double s = ahead + std::sqrt(ahead * ahead - d * d + least);
        const JoinPoint on = joinPointFrom(here, start.track, s);
        pieces.push_back(joinStraight(here, on));
        here = on;
        centre = turnCentre(here, start);
        d = GcNav::distanceBetween(centre.latitude, centre.longitude, fixLatitude, fixLongitude);
    }
    // The radius to where the course to the fix touches the circle lies acos(r / d) from the
    // fix's bearing, back against the turn.
    const double toFix =
        GcNav::courseBetween(centre.latitude, centre.longitude, fixLatitude, fixLongitude);
    const double off = std::acos(std::clamp(r / d, -1.0, 1.0)) / kRadiansPerDegree;
    const JoinPoint rolledOut = joinPointFrom(centre, start.right ? toFix - off : toFix + off, r);
    const PathSegment arc = joinArc(here, rolledOut, centre, r, start.right);
    if (std::fabs(arc.sweep) >= kLeastJoinTurn && std::fabs(arc.sweep) <= 360.0 - kLeastJoinTurn) {
        pieces.push_back(arc);
    }
    return pieces;
}

namespace {

std::vector<PathSegment> turnFromAircraft(const JoinStart& start, double fixLatitude,
                                          double fixLongitude) {
    if (start.courseAtFix) {
        std::vector<PathSegment> join =
            joinBeforeFix(start, fixLatitude, fixLongitude, *start.courseAtFix);
        if (!join.empty()) {
            return join;
        }
    }
    return turnToFixPath(start, fixLatitude, fixLongitude);
}

} // namespace

// Drawn from the aircraft itself, the turn was flown outside its circle by as far as the aircraft
// went on while its wings rolled into it, the more from a turn the other way: a stored plan
// activated in a turn 0.44 nm outside, a DIRECT TO the fix behind 0.62, and up to 0.8 nm more
// flown than PROGRESS had shown.
std::vector<PathSegment> startTurnPath(const JoinStart& start, double fixLatitude,
                                       double fixLongitude) {
    std::vector<PathSegment> pieces = turnFromAircraft(start, fixLatitude, fixLongitude);
    if (pieces.empty() || start.rollIn <= 0.0) {
        return pieces;
    }
    const JoinPoint here{start.latitude, start.longitude};
    const JoinPoint rolled = joinPointFrom(here, start.track, start.rollIn);
    JoinStart turning = start;
    turning.latitude = rolled.latitude;
    turning.longitude = rolled.longitude;
    turning.rollIn = 0.0;
    pieces = turnFromAircraft(turning, fixLatitude, fixLongitude);
    pieces.insert(pieces.begin(), joinStraight(here, rolled));
    return pieces;
}

} // namespace tavi

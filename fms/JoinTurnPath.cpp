#include "fms/JoinTurnPath.h"

#include "core/Units.h"
#include "navdata/GcNav.h"
#include "navdata/Nav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace tavi {

namespace {

// Degrees a second the autopilot takes a turn's bank back to wings level, about 7 s from LNAV's
// 24.5 degrees.
constexpr double kRollOutRate = 3.5;
// From a bank steeper than its own the roll out takes longer: laid out at 3.5 deg/s, a join from
// 67.5 degrees of bank was flown 2.29 nm outside; at 2 deg/s joins from 40-68 degrees were flown
// within 0.3 nm, at 2.5 a join from 40 degrees was left to LNAV's law and flown 0.73 nm off.
constexpr double kSteepRollOutRate = 2.0;
// The acceleration of gravity in knots a second, for the rate of a banked turn.
constexpr double kGravityKnotsPerSecond = 9.80665 * kSecondsPerHour / 1852.0;

// The integral of tan over 0..bank, in radians: ln(1 / cos(bank)).
double tanIntegral(double bankDegrees) {
    return -std::log(std::cos(toRadians(bankDegrees)));
}

} // namespace

double secondsRollingLevel(double bank) {
    const double steep = std::max(0.0, std::fabs(bank) - kSteepestAutopilotBank);
    return steep / kSteepRollOutRate + (std::fabs(bank) - steep) / kRollOutRate;
}

// As the bank comes off the turn rate g tan(bank) / V falls with it: at a steady roll rate p the
// track turns on by g ln(1 / cos(bank)) / (V p) in all.
double trackTurnedRollingLevel(double rightBank, double groundSpeed) {
    const double bank = std::min(std::fabs(rightBank), 89.0);
    if (groundSpeed <= 0.0 || bank <= 0.0) {
        return 0.0;
    }
    const double shallow = std::min(bank, kSteepestAutopilotBank);
    const double radians =
        tanIntegral(shallow) / toRadians(kRollOutRate) +
        (tanIntegral(bank) - tanIntegral(shallow)) / toRadians(kSteepRollOutRate);
    const double turned = toDegrees(kGravityKnotsPerSecond * radians / groundSpeed);
    return rightBank > 0.0 ? turned : -turned;
}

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
// Times the straight flown on to where that straight is left is worked out, and nautical miles
// within which it puts the turn's centre where it should be.
constexpr int kFlyOnSteps = 3;
constexpr double kFlyOnWithin = 0.001;
// Nautical miles before a fix crossed on a given course: the farthest the join onto that course
// may begin, and the least straight left on it before the fix.
constexpr double kFarthestCourseJoin = 15.0;
constexpr double kLeastStraightOnCourse = 2.0;
// The radius of a reversal's turns against the bank limit's at the speed of the moment: begun from
// wings level and flown as the speed settles, turns of up to 200 degrees laid out at the limit
// itself were flown up to 0.45 nm outside.
constexpr double kReversalRadiusShare = 1.1;
// A join catching up a turn: the rest of its turn onto the straight's course is drawn from where
// one turn of the drawn radius over this share would end on it, which leaves the drawn radius room
// for an intercept; the catch-up turn's length is found by halving its bounds this many times.
constexpr double kCatchUpRoom = 0.95;
constexpr int kCatchUpSteps = 30;
// A join catching up a turn from so close outside it that the catch-up turn itself would carry the
// aircraft across the straight's line turns onto that line in one turn, down to this share of the
// catch-up turn's radius, which stays wider than LNAV's tightest turn.
constexpr double kTightestOneTurnShare = 0.95;
// Degrees: the farthest a catch-up turn that must cross the line goes on past the line's course
// before it turns back onto it.
constexpr double kWidestTurnPast = 90.0;
// Degrees: the most the catch-up turn that crosses the line turns before it turns back. Headed
// away from a straight 30 nm off beside its line, the turn went round 251 degrees and on 25 nm
// along the line: the fix after the straight was sequenced 0.36 nm past its drawn turn's reach.
constexpr double kWidestCatchUpTurn = 180.0;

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
                                              along / length);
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

// The centre of the turn from the aircraft at `here` on its track, one radius to the turn's side.
JoinPoint turnCentre(const JoinPoint& here, const JoinStart& start) {
    return joinPointFrom(here, start.track + (start.right ? 90.0 : -90.0), start.radius);
}

// Nautical miles the aircraft goes on along its track while it rolls its wings level from a bank
// against its turn.
double rollOutDistance(const JoinStart& start) {
    const double against = start.right ? -start.rightBank : start.rightBank;
    return secondsRollingLevel(std::max(0.0, against)) * start.groundSpeed / kSecondsPerHour;
}

// The aircraft once its wings are level from a bank against its turn, and the path it flies while
// they roll: on the way it was turning, the turn easing as the bank comes off.
struct RolledLevel {
    JoinStart start;
    std::vector<PathSegment> pieces;
};

// Drawn straight on along the track, the roll level from a hold's 27-degree turn left the
// aircraft 11 degrees round and 0.12 nm beside the straight, and a DIRECT TO FF09L from the hold
// was flown 0.1 nm outside its 170-degree turns.
RolledLevel rolledLevel(const JoinStart& start) {
    RolledLevel level{start, {}};
    level.start.rightBank = 0.0;
    const double length = rollOutDistance(start);
    if (length < kLeastJoinStraight) {
        return level;
    }
    const JoinPoint here{start.latitude, start.longitude};
    const bool bankRight = start.rightBank > 0.0;
    const double turned = std::fabs(trackTurnedRollingLevel(start.rightBank, start.groundSpeed));
    JoinPoint end;
    if (turned < kLeastJoinTurn) {
        end = joinPointFrom(here, start.track, length);
        level.pieces.push_back(joinStraight(here, end));
    } else {
        const double radius = length / toRadians(turned);
        const double way = bankRight ? 1.0 : -1.0;
        const JoinPoint centre = joinPointFrom(here, start.track + way * 90.0, radius);
        // The end along the chord from the aircraft, so that the arc is as long as the roll.
        end = joinPointFrom(here, start.track + way * turned / 2.0,
                            2.0 * radius * std::sin(toRadians(turned / 2.0)));
        level.start.track = normalize360(start.track + way * turned);
        level.pieces.push_back(joinArc(here, end, centre, radius, bankRight));
    }
    level.start.latitude = end.latitude;
    level.start.longitude = end.longitude;
    return level;
}

// The path `draw` lays out from the aircraft for its turn start.right, after the roll level from
// a bank the other way. Drawn from the point itself, the turn went on from there while the
// aircraft, turning the other way at a stored plan's activation, rolled level and over, and was
// flown 0.9 nm outside.
template <typename Draw>
std::vector<PathSegment> afterRollOut(const JoinStart& start, const Draw& draw) {
    const RolledLevel level = rolledLevel(start);
    std::vector<PathSegment> pieces = draw(level.start);
    if (!pieces.empty()) {
        pieces.insert(pieces.begin(), level.pieces.begin(), level.pieces.end());
    }
    return pieces;
}

// The shorter of the joins turning either way from the aircraft's track onto the course before
// the fix: a DIRECT TO the fix from beside its course is flown the way the pilot would turn. Each
// way tries the shallow intercepts before the steep ones, as a join from beside the course does:
// close in, a turn towards the course that carries a little past it comes back onto it at a
// shallow angle. Tried only at 30 degrees and steeper, a DIRECT TO FF09L from 1.2 nm beside its
// final course, 75 degrees to it, was drawn as a 314-degree loop the other way.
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
        std::vector<PathSegment> join = afterRollOut(turning, [&](const JoinStart& level) {
            return firstJoin(level, onCourse, kAsideIntercepts, false);
        });
        if (!join.empty() && (best.empty() || piecesLength(join) < piecesLength(best))) {
            best = std::move(join);
        }
    }
    return best;
}

// A position on a plane tangent to the earth at an origin: nm east and north of it. Over the tens
// of miles of a reversal onto a final course the plane departs from the sphere by thousandths of
// a mile.
struct PlanePoint {
    double east = 0.0;
    double north = 0.0;
};

PlanePoint onPlane(const JoinPoint& origin, const JoinPoint& p) {
    const double distance =
        GcNav::distanceBetween(origin.latitude, origin.longitude, p.latitude, p.longitude);
    const double bearing =
        toRadians(GcNav::courseBetween(origin.latitude, origin.longitude, p.latitude, p.longitude));
    return {distance * std::sin(bearing), distance * std::cos(bearing)};
}

JoinPoint offPlane(const JoinPoint& origin, const PlanePoint& p) {
    const double bearing = std::atan2(p.east, p.north) / kRadiansPerDegree;
    return joinPointFrom(origin, bearing, std::hypot(p.east, p.north));
}

PlanePoint planeFrom(const PlanePoint& p, double course, double distance) {
    const double c = toRadians(course);
    return {p.east + distance * std::sin(c), p.north + distance * std::cos(c)};
}

// Degrees turned from one track to another the given way, none for less than the least turn.
double turnedBetween(double from, double to, bool right) {
    const double turned = normalize360(right ? to - from : from - to);
    return turned < kLeastJoinTurn || turned > 360.0 - kLeastJoinTurn ? 0.0 : turned;
}

// A turn, a straight and a turn at a reversal's radius from the aircraft to `end` on `course`, the
// first turn and the last each its given way: the straight leaves the first circle and touches
// the second where both turn on it. None where the circles leave no such straight.
std::optional<JoinCandidate> turnStraightTurn(const JoinStart& start, const JoinPoint& end,
                                              double course, bool firstRight, bool lastRight) {
    const double r = start.radius * kReversalRadiusShare;
    const PlanePoint here{};
    const JoinPoint origin{start.latitude, start.longitude};
    const PlanePoint last = onPlane(origin, end);
    const PlanePoint firstCentre = planeFrom(here, start.track + (firstRight ? 90.0 : -90.0), r);
    const PlanePoint lastCentre = planeFrom(last, course + (lastRight ? 90.0 : -90.0), r);
    const double de = lastCentre.east - firstCentre.east;
    const double dn = lastCentre.north - firstCentre.north;
    const double apart = std::hypot(de, dn);
    const double centres = std::atan2(de, dn) / kRadiansPerDegree;
    if (apart <= 0.0) {
        return std::nullopt;
    }
    double straight = apart;
    double track = centres;
    if (firstRight != lastRight) {
        // Crossing between the circles, the straight is offset from the centres' line by the
        // diameter, to the side of the last turn's centre.
        if (apart < 2.0 * r) {
            return std::nullopt;
        }
        straight = std::sqrt(apart * apart - 4.0 * r * r);
        const double offset = std::atan2(2.0 * r, straight) / kRadiansPerDegree;
        track = centres + (lastRight ? -offset : offset);
    }
    const double firstTurn = turnedBetween(start.track, track, firstRight);
    const double lastTurn = turnedBetween(track, course, lastRight);
    const PlanePoint leave =
        firstTurn > 0.0 ? planeFrom(firstCentre, track + (firstRight ? -90.0 : 90.0), r) : here;
    const PlanePoint touch =
        lastTurn > 0.0 ? planeFrom(lastCentre, track + (lastRight ? -90.0 : 90.0), r) : last;
    const JoinPoint leavePoint = offPlane(origin, leave);
    const JoinPoint touchPoint = offPlane(origin, touch);
    JoinCandidate join;
    if (firstTurn > 0.0) {
        join.pieces.push_back(
            joinArc(origin, leavePoint, offPlane(origin, firstCentre), r, firstRight));
    }
    if (straight > kLeastJoinStraight) {
        join.pieces.push_back(joinStraight(leavePoint, touchPoint));
    }
    if (lastTurn > 0.0) {
        join.pieces.push_back(joinArc(touchPoint, end, offPlane(origin, lastCentre), r, lastRight));
    }
    if (join.pieces.empty()) {
        return std::nullopt;
    }
    join.length = r * toRadians(firstTurn + lastTurn) + straight;
    return join;
}

// The shortest path of turns near the bank limit from the aircraft onto the course the least
// straight before the fix, where no intercept reaches that course in time: from abeam the fix or
// past it, a turn away, a straight and the turn back onto the course, as a crew flies a teardrop.
std::vector<PathSegment> reversalBeforeFix(const JoinStart& start, double fixLatitude,
                                           double fixLongitude, double course) {
    const JoinPoint end =
        joinPointFrom({fixLatitude, fixLongitude}, course + 180.0, kLeastStraightOnCourse);
    std::optional<JoinCandidate> best;
    for (const bool firstRight : {true, false}) {
        for (const bool lastRight : {true, false}) {
            std::optional<JoinCandidate> join =
                turnStraightTurn(start, end, course, firstRight, lastRight);
            if (join && (!best || join->length < best->length)) {
                best = std::move(join);
            }
        }
    }
    return best ? best->pieces : std::vector<PathSegment>{};
}

// The radius of the one turn the given way from `here` on `track` that ends on the line through
// `onLine` along `course`, on that course; none where no such turn ends there.
std::optional<double> oneTurnOntoLine(const PlanePoint& here, double track, bool right,
                                      const PlanePoint& onLine, double course) {
    const double toCourse = normalize180(course - track);
    if (std::fabs(toCourse) < kLeastJoinTurn || (toCourse > 0.0) != right) {
        return std::nullopt;
    }
    const double normal = toRadians(course + 90.0);
    const double crossTrack = (here.east - onLine.east) * std::sin(normal) +
                              (here.north - onLine.north) * std::cos(normal);
    // A right turn onto the course carries the aircraft left of its line, a left one right.
    const double radius =
        (right ? crossTrack : -crossTrack) / (1.0 - std::cos(toRadians(toCourse)));
    return radius > 0.0 ? std::optional<double>(radius) : std::nullopt;
}

// The straight's line on the plane about the aircraft: where it starts and its course.
struct LineOnPlane {
    PlanePoint start;
    double course = 0.0;

    LineOnPlane(const JoinPoint& origin, const PathSegment& straight)
        : start(onPlane(origin, {straight.startLatitude, straight.startLongitude})) {
        const PlanePoint end = onPlane(origin, {straight.endLatitude, straight.endLongitude});
        course = toDegrees(std::atan2(end.east - start.east, end.north - start.north));
    }
    // Nautical miles along the line from its start, and beside it towards the course + `toward`.
    double along(const PlanePoint& p) const { return beside(p, 0.0); }
    double beside(const PlanePoint& p, double toward) const {
        const double c = toRadians(course + toward);
        return (p.east - start.east) * std::sin(c) + (p.north - start.north) * std::cos(c);
    }
};

// The pieces from the aircraft: its roll-in, the turns given, and on along the line to the
// straight where the last turn ends before it.
std::vector<PathSegment> ontoLineFrom(const JoinStart& level, const PathSegment& straight,
                                      std::vector<PathSegment> turns, double along) {
    const JoinPoint origin{level.latitude, level.longitude};
    std::vector<PathSegment> pieces;
    if (level.rollIn > kLeastJoinStraight) {
        pieces.push_back(joinStraight(
            origin, offPlane(origin, planeFrom(PlanePoint{}, level.track, level.rollIn))));
    }
    pieces.insert(pieces.end(), turns.begin(), turns.end());
    if (along < -kLeastJoinStraight) {
        const PathSegment& last = pieces.back();
        pieces.push_back(joinStraight({last.endLatitude, last.endLongitude},
                                      {straight.startLatitude, straight.startLongitude}));
    }
    return pieces;
}

// From the aircraft after its roll-in, the one turn `share` of the catch-up turn's radius that ends
// on the straight's line, and on along that line to the straight where the turn ends before it:
// NAV pressed 0.18 nm outside a 53-degree turn's lead at FL280, 14 degrees behind it, the catch-up
// turn crossed the line after it by 0.03 nm, no join was drawn and the leg after the turn, laid
// out from the aircraft for the fastest speed it may be flown at, made the route 6.3 nm longer.
// None where that turn is tighter than the catch-up turn allows, or ends past the straight.
std::vector<PathSegment> oneTurnOntoStraight(const JoinStart& level, double share,
                                             double tightRadius, const PathSegment& straight) {
    if (share < kTightestOneTurnShare) {
        return {};
    }
    const double radius = share * tightRadius;
    const JoinPoint origin{level.latitude, level.longitude};
    const LineOnPlane line(origin, straight);
    const double side = level.right ? 90.0 : -90.0;
    const PlanePoint rolled = planeFrom(PlanePoint{}, level.track, level.rollIn);
    const PlanePoint centre = planeFrom(rolled, level.track + side, radius);
    const PlanePoint touch = planeFrom(centre, line.course - side, radius);
    const double along = line.along(touch);
    if (along > straight.length()) {
        return {};
    }
    return ontoLineFrom(level, straight,
                        {joinArc(offPlane(origin, rolled), offPlane(origin, touch),
                                 offPlane(origin, centre), radius, level.right)},
                        along);
}

// Closer still, where one turn onto the line would be tighter than the catch-up turn allows: the
// catch-up turn carried on past the line's course, the wings rolled over and a turn as tight the
// other way back onto the line. NAV pressed at FL280, 319 kt over the ground, 0.29 nm outside a
// turn drawn at 6.98 nm, 15 degrees behind it and 1.29 nm beside the line 4.5 nm before the
// straight, needed one turn of 2.61 nm where the catch-up turn was 3.21: with no join the next leg
// was laid out from the aircraft, the route 5.5 nm longer and the miles left 3.8 nm more.
// None where the turn back ends past the straight or the first turn goes round more than half.
std::vector<PathSegment> acrossAndBackOntoStraight(const JoinStart& level, double tightRadius,
                                                   const PathSegment& straight) {
    const JoinPoint origin{level.latitude, level.longitude};
    const LineOnPlane line(origin, straight);
    const double side = level.right ? 90.0 : -90.0;
    const double way = level.right ? 1.0 : -1.0;
    // From one bank to the other the wings roll twice as far as into a turn from wings level.
    const double rollOver = 2.0 * level.rollIn;
    const PlanePoint rolled = planeFrom(PlanePoint{}, level.track, level.rollIn);
    const PlanePoint first = planeFrom(rolled, level.track + side, tightRadius);
    struct Turns {
        PlanePoint past;
        PlanePoint rolledOver;
        PlanePoint back;
        PlanePoint end;
    };
    const auto turnsPast = [&](double degrees) {
        const double heading = line.course + way * degrees;
        Turns t;
        t.past = planeFrom(first, heading - side, tightRadius);
        t.rolledOver = planeFrom(t.past, heading, rollOver);
        t.back = planeFrom(t.rolledOver, heading - side, tightRadius);
        t.end = planeFrom(t.back, line.course + side, tightRadius);
        return t;
    };
    // Nautical miles the turn back ends on the aircraft's side of the line: below zero, across it.
    const auto endBeside = [&](double degrees) {
        return line.beside(turnsPast(degrees).end, side);
    };
    double low = 0.0;
    double high = kWidestTurnPast;
    if (endBeside(low) >= 0.0 || endBeside(high) < 0.0) {
        return {};
    }
    for (int k = 0; k < kCatchUpSteps; ++k) {
        const double middle = 0.5 * (low + high);
        (endBeside(middle) < 0.0 ? low : high) = middle;
    }
    const Turns t = turnsPast(high);
    const double along = line.along(t.end);
    if (along > straight.length() ||
        turnedBetween(level.track, line.course + way * high, level.right) > kWidestCatchUpTurn) {
        return {};
    }
    std::vector<PathSegment> turns{joinArc(offPlane(origin, rolled), offPlane(origin, t.past),
                                           offPlane(origin, first), tightRadius, level.right)};
    if (rollOver > kLeastJoinStraight) {
        turns.push_back(joinStraight(offPlane(origin, t.past), offPlane(origin, t.rolledOver)));
    }
    turns.push_back(joinArc(offPlane(origin, t.rolledOver), offPlane(origin, t.end),
                            offPlane(origin, t.back), tightRadius, !level.right));
    return ontoLineFrom(level, straight, std::move(turns), along);
}

// The catch-up turn from the aircraft, begun after its roll-in, and the join on from where the
// rest of the turn onto the straight's course takes the drawn radius with room for an intercept.
// Where one turn onto the line would be too tight, the turn across the line and back only when
// `acrossAndBack`.
std::vector<PathSegment> catchUpFrom(const JoinStart& level, double tightRadius,
                                     const PathSegment& straight, bool acrossAndBack) {
    const JoinPoint origin{level.latitude, level.longitude};
    const PlanePoint rolled = planeFrom(PlanePoint{}, level.track, level.rollIn);
    const PlanePoint onLine = onPlane(origin, {straight.startLatitude, straight.startLongitude});
    const PlanePoint lineEnd = onPlane(origin, {straight.endLatitude, straight.endLongitude});
    const double course =
        toDegrees(std::atan2(lineEnd.east - onLine.east, lineEnd.north - onLine.north));
    const double side = level.right ? 90.0 : -90.0;
    const double way = level.right ? 1.0 : -1.0;
    const PlanePoint centre = planeFrom(rolled, level.track + side, tightRadius);
    const auto caughtUp = [&](double turned) {
        return planeFrom(centre, level.track + way * turned - side, tightRadius);
    };
    const auto restRadius = [&](double turned) {
        return oneTurnOntoLine(caughtUp(turned), level.track + way * turned, level.right, onLine,
                               course)
            .value_or(0.0);
    };
    const double wanted = level.radius / kCatchUpRoom;
    const double whole = std::fabs(normalize180(course - level.track));
    if (restRadius(0.0) >= wanted) {
        return {};
    }
    if (restRadius(whole - kLeastJoinTurn) < wanted) {
        const double share = restRadius(0.0) / tightRadius;
        if (share > 0.0 && share < kTightestOneTurnShare) {
            return acrossAndBack ? acrossAndBackOntoStraight(level, tightRadius, straight)
                                 : std::vector<PathSegment>{};
        }
        return oneTurnOntoStraight(level, share, tightRadius, straight);
    }
    double low = 0.0;
    double high = whole - kLeastJoinTurn;
    for (int k = 0; k < kCatchUpSteps; ++k) {
        const double middle = 0.5 * (low + high);
        (restRadius(middle) < wanted ? low : high) = middle;
    }
    const JoinPoint rollEnd = offPlane(origin, rolled);
    const JoinPoint caught = offPlane(origin, caughtUp(high));
    JoinStart rest = level;
    rest.latitude = caught.latitude;
    rest.longitude = caught.longitude;
    rest.track = normalize360(level.track + way * high);
    rest.rollIn = 0.0;
    std::vector<PathSegment> pieces = firstJoin(rest, straight, kAsideIntercepts, false);
    if (pieces.empty()) {
        return {};
    }
    pieces.insert(pieces.begin(),
                  joinArc(rollEnd, caught, offPlane(origin, centre), tightRadius, level.right));
    if (level.rollIn > kLeastJoinStraight) {
        pieces.insert(pieces.begin(), joinStraight(origin, rollEnd));
    }
    return pieces;
}

} // namespace

std::vector<PathSegment> joinTurnPath(const JoinStart& start, const PathSegment& straight) {
    return firstJoin(start, straight, kJoinIntercepts, false);
}

// A first turn against the bank begins once the wings have rolled level, as a leg begun at the
// aircraft does; none where the straight leaves no room for the join from there. Drawn from the
// aircraft itself, the 92-degree turn right of a join LNAV took up as the aircraft rolled left onto
// the crew's new heading was flown 0.63 nm outside, and 0.71 nm more than the TO line had shown.
// Drawn from where LNAV engaged on a turn's steep join, the turn was flown outside its circle by
// as far as the aircraft went on while its wings rolled into it: 0.25 nm outside a 150-degree
// turn, 0.47 nm more flown than drawn. The turn now begins that far on along the track, and where
// no join reaches the straight from there, none is drawn: begun at the aircraft instead, the
// 85-degree first turn of a join NAV engaged on 1.56 nm beside a leg it closed on at 65 degrees
// was flown outside while the wings rolled in, 0.2 nm more than PROGRESS showed.
std::vector<PathSegment> joinFromAside(const JoinStart& start, const PathSegment& straight) {
    std::vector<PathSegment> join = firstJoin(start, straight, kAsideIntercepts, true);
    if (join.empty() || join.front().turnDirection == kSegmentStraight) {
        return join;
    }
    JoinStart turning = start;
    turning.right = join.front().turnDirection == kSegmentRightArc;
    if (rollOutDistance(turning) < kLeastJoinStraight && start.rollIn <= 0.0) {
        return join;
    }
    return afterRollOut(turning, [&](const JoinStart& level) {
        if (level.rollIn <= 0.0) {
            return firstJoin(level, straight, kAsideIntercepts, true);
        }
        const JoinPoint from{level.latitude, level.longitude};
        const JoinPoint rolled = joinPointFrom(from, level.track, level.rollIn);
        JoinStart rolledIn = level;
        rolledIn.latitude = rolled.latitude;
        rolledIn.longitude = rolled.longitude;
        rolledIn.rollIn = 0.0;
        std::vector<PathSegment> pieces = firstJoin(rolledIn, straight, kAsideIntercepts, true);
        if (!pieces.empty()) {
            pieces.insert(pieces.begin(), joinStraight(from, rolled));
        }
        return pieces;
    });
}

std::vector<PathSegment> turnToFixPath(const JoinStart& start, double fixLatitude,
                                       double fixLongitude) {
    std::vector<PathSegment> pieces;
    appendTurnToFixPath(pieces, start, fixLatitude, fixLongitude);
    return pieces;
}

void appendTurnToFixPath(std::vector<PathSegment>& pieces, const JoinStart& start,
                         double fixLatitude, double fixLongitude) {
    const double r = start.radius;
    if (r <= 0.0) {
        return;
    }
    const JoinPoint origin{start.latitude, start.longitude};
    JoinPoint here = origin;
    JoinStart turning = start;
    JoinPoint centre = turnCentre(here, turning);
    double d = GcNav::distanceBetween(centre.latitude, centre.longitude, fixLatitude, fixLongitude);
    if (d < r) {
        // On along the track until the fix lies far enough outside the circle: the distance s
        // that puts the centre sqrt(r^2 + least straight^2) from the fix, worked on the flat and
        // again from where that leaves the circle, on the great circle's course there. Worked
        // once, from 20 nm on at a radius of 12 nm the fix still lay inside the circle, and the
        // straight to it turned a corner of 90 degrees off the end of the turn.
        const double least = std::sqrt(r * r + kLeastStraightToFix * kLeastStraightToFix);
        for (int step = 0; step < kFlyOnSteps && d < least - kFlyOnWithin; ++step) {
            const double ahead =
                d * std::cos(toRadians(GcNav::courseBetween(centre.latitude, centre.longitude,
                                                            fixLatitude, fixLongitude) -
                                       turning.track));
            here = joinPointFrom(here, turning.track,
                                 ahead + std::sqrt(ahead * ahead - d * d + least * least));
            turning.track = normalize360(GcNav::courseBetween(here.latitude, here.longitude,
                                                              origin.latitude, origin.longitude) +
                                         180.0);
            centre = turnCentre(here, turning);
            d = GcNav::distanceBetween(centre.latitude, centre.longitude, fixLatitude,
                                       fixLongitude);
        }
        pieces.push_back(joinStraight(origin, here));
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
}

namespace {

// The plane's departure from the earth over a figure: nm, and its share of the figure's size for
// each square of the figure's reach from the plane's origin over the earth's radius. Across the
// bearings from the origin the plane stretches by a sixth of that square. Over half a million
// turns to fixes reaching up to 100 nm from the origin, the plane's length exceeded the earth's
// by 0.005 nm at most, a fiftieth of what this allows.
constexpr double kPlaneDepartureNm = 0.01;
constexpr double kPlaneDepartureShare = 1.0;
// Degrees within which the earth may find an arc too small to draw, or a whole circle, where the
// plane does not.
constexpr double kPlaneTurnSlack = 2.0;

double planeDistance(const PlanePoint& a, const PlanePoint& b) {
    const double east = b.east - a.east;
    const double north = b.north - a.north;
    return std::sqrt(east * east + north * north);
}

// Degrees from the plane's north of the line from `a` to `b`.
double planeCourse(const PlanePoint& a, const PlanePoint& b) {
    return toDegrees(std::atan2(b.east - a.east, b.north - a.north));
}

// Nautical miles round the circle from `here`, on `track`, the given way to where the course to the
// fix leaves it, and on straight to the fix; straight to it, no longer than that way, where the
// arc may be too small to draw or a whole circle, or the fix lies within `slack` of the circle or
// inside it.
double arcAndStraightOnPlane(const PlanePoint& here, double track, const PlanePoint& centre,
                             double r, bool right, const PlanePoint& fix, double slack) {
    const double d = planeDistance(centre, fix);
    if (d < r + slack) {
        return planeDistance(here, fix);
    }
    const double off = toDegrees(std::acos(r / d));
    const double toFix = planeCourse(centre, fix);
    const double leave = right ? toFix - off : toFix + off;
    const double from = track + (right ? -90.0 : 90.0);
    const double turned = normalize360(right ? leave - from : from - leave);
    if (turned < kLeastJoinTurn + kPlaneTurnSlack ||
        turned > 360.0 - kLeastJoinTurn - kPlaneTurnSlack) {
        return planeDistance(here, fix);
    }
    return toRadians(turned) * r + std::sqrt(d * d - r * r);
}

} // namespace

double leastTurnToFixLength(const PlaneTurnStart& start, double fixEast, double fixNorth) {
    const PlanePoint from{start.east, start.north};
    const PlanePoint fix{fixEast, fixNorth};
    const double r = start.radius;
    if (r <= 0.0) {
        return std::max(0.0, planeDistance(from, fix) - kPlaneDepartureNm);
    }
    const PlanePoint centre = planeFrom(from, start.track + (start.right ? 90.0 : -90.0), r);
    const double least = std::hypot(r, kLeastStraightToFix);
    // Every point of the path lies on the straight to the fix or within its turn's circle of the
    // centre or of where the centre is carried on to, no farther on than twice the least straight.
    const double reach =
        std::max(planeDistance({}, centre) + r + 2.0 * least, planeDistance({}, fix)) /
        kEarthRadiusNm;
    const auto departure = [&](double size) {
        return kPlaneDepartureNm + kPlaneDepartureShare * reach * reach * size;
    };
    const double slack = departure(reach * kEarthRadiusNm);
    const double d = planeDistance(centre, fix);
    const double turned =
        arcAndStraightOnPlane(from, start.track, centre, r, start.right, fix, slack);
    double length = turned;
    if (d < r + slack) {
        // On along the track until the centre lies the least straight's circle from the fix, as
        // appendTurnToFixPath flies on, in one step on the plane; the earth's steps stop anywhere
        // within kFlyOnWithin inside that circle, the shorter way the nearer in.
        const PlanePoint along = planeFrom({}, start.track, 1.0);
        const double ahead =
            (fix.east - centre.east) * along.east + (fix.north - centre.north) * along.north;
        const auto flownTo = [&](double centreToFix) {
            const double flown =
                ahead + std::sqrt(ahead * ahead - d * d + centreToFix * centreToFix);
            return flown + arcAndStraightOnPlane(planeFrom(from, start.track, flown), start.track,
                                                 planeFrom(centre, start.track, flown), r,
                                                 start.right, fix, 0.0);
        };
        length = std::min(flownTo(least), flownTo(least - kFlyOnWithin));
        if (d >= r - slack) {
            length = std::min(length, turned);
        }
    }
    return std::max(0.0, length - departure(length));
}

namespace {

// The fix lies far enough outside the circle of the turn from the aircraft for the least straight
// onto it after the turn.
bool turnLeavesStraightToFix(const JoinStart& start, double fixLatitude, double fixLongitude) {
    const JoinPoint centre = turnCentre(JoinPoint{start.latitude, start.longitude}, start);
    return GcNav::distanceBetween(centre.latitude, centre.longitude, fixLatitude, fixLongitude) >=
           std::hypot(start.radius, kLeastStraightToFix);
}

// Nautical miles along the pieces and on from their end straight to the fix.
double lengthToFix(const std::vector<PathSegment>& pieces, const JoinPoint& from,
                   const JoinPoint& fix) {
    const JoinPoint end =
        pieces.empty() ? from : JoinPoint{pieces.back().endLatitude, pieces.back().endLongitude};
    return piecesLength(pieces) +
           GcNav::distanceBetween(end.latitude, end.longitude, fix.latitude, fix.longitude);
}

// A teardrop from the aircraft laid out on the plane at the aircraft: the turn away's centre,
// where the path leaves it, where the wings have rolled over, the turn back's centre and where
// it heads for the fix; degrees turned back, and nautical miles on to the fix.
struct TeardropPoints {
    PlanePoint awayCentre;
    PlanePoint leave;
    PlanePoint rolled;
    PlanePoint backCentre;
    PlanePoint headed;
    double back = 0.0;
    double length = 0.0;
};

// The teardrop whose turn away goes `away` degrees round; none where the fix lies within the turn
// back's circle, short of the least straight onto it.
std::optional<TeardropPoints> teardropPoints(const JoinStart& start, const PlanePoint& fix,
                                             double away, double rollOver) {
    const double r = start.radius;
    const double way = start.right ? 1.0 : -1.0;
    TeardropPoints points;
    points.awayCentre = planeFrom({}, start.track - way * 90.0, r);
    const double track = start.track - way * away;
    points.leave = planeFrom(points.awayCentre, track + way * 90.0, r);
    points.rolled = planeFrom(points.leave, track, rollOver);
    points.backCentre = planeFrom(points.rolled, track + way * 90.0, r);
    const double de = fix.east - points.backCentre.east;
    const double dn = fix.north - points.backCentre.north;
    const double d = std::hypot(de, dn);
    if (d < std::hypot(r, kLeastStraightToFix)) {
        return std::nullopt;
    }
    const double toFix = toDegrees(std::atan2(de, dn));
    const double off = toDegrees(std::acos(r / d));
    const double headedBearing = toFix - way * off;
    points.headed = planeFrom(points.backCentre, headedBearing, r);
    points.back = turnedBetween(track - way * 90.0, headedBearing, start.right);
    points.length = r * toRadians(away + points.back) + rollOver + std::sqrt(d * d - r * r);
    return points;
}

// Degrees a turn away is tried at, up to half round. It is at least as long as two roll-overs,
// into its bank and out of it: a jog the other way and straight back, two reversals 5 s apart,
// was flown 0.6 nm outside.
constexpr double kTeardropStep = 1.0;
constexpr double kWidestTurnAway = 180.0;

} // namespace

std::vector<PathSegment> teardropToFixPath(const JoinStart& start, double fixLatitude,
                                           double fixLongitude, double rollOver) {
    if (start.radius <= 0.0 || turnLeavesStraightToFix(start, fixLatitude, fixLongitude)) {
        return {};
    }
    const JoinPoint origin{start.latitude, start.longitude};
    const JoinPoint fix{fixLatitude, fixLongitude};
    const PlanePoint onFix = onPlane(origin, fix);
    std::optional<TeardropPoints> best;
    const double leastAway = std::max(kTeardropStep, toDegrees(2.0 * rollOver / start.radius));
    for (double away = leastAway; away <= kWidestTurnAway; away += kTeardropStep) {
        const std::optional<TeardropPoints> points = teardropPoints(start, onFix, away, rollOver);
        if (points && (!best || points->length < best->length)) {
            best = points;
        }
    }
    const std::vector<PathSegment> onward = turnToFixPath(start, fixLatitude, fixLongitude);
    if (!best || best->length >= lengthToFix(onward, origin, fix)) {
        return {};
    }
    const JoinPoint leave = offPlane(origin, best->leave);
    const JoinPoint rolled = offPlane(origin, best->rolled);
    std::vector<PathSegment> pieces{
        joinArc(origin, leave, offPlane(origin, best->awayCentre), start.radius, !start.right)};
    if (rollOver > kLeastJoinStraight) {
        pieces.push_back(joinStraight(leave, rolled));
    }
    pieces.push_back(joinArc(rolled, offPlane(origin, best->headed),
                             offPlane(origin, best->backCentre), start.radius, start.right));
    return pieces;
}

namespace {

// A point typed 10 nm ahead, 45 degrees right of the track, in the turn over the active fix lay
// inside the circle drawn for VNAV's speed 96 kt faster than the one flown, with the whole wind
// behind: the path flew 15 nm on and round 269 degrees back to it, 56 nm in all, and the leg after
// it looped too. A turn that starts now is flown at the speed of the moment: where the fix lies
// outside that turn's circle, it is turned to at once on it.
JoinStart turnReachingFix(const JoinStart& start, double fixLatitude, double fixLongitude) {
    if (start.presentRadius <= 0.0 || start.presentRadius >= start.radius ||
        turnLeavesStraightToFix(start, fixLatitude, fixLongitude)) {
        return start;
    }
    JoinStart present = start;
    present.radius = start.presentRadius;
    return turnLeavesStraightToFix(present, fixLatitude, fixLongitude) ? present : start;
}

std::vector<PathSegment> turnFromAircraft(const JoinStart& start, double fixLatitude,
                                          double fixLongitude) {
    if (start.courseAtFix) {
        std::vector<PathSegment> join =
            joinBeforeFix(start, fixLatitude, fixLongitude, *start.courseAtFix);
        if (join.empty()) {
            join = reversalBeforeFix(start, fixLatitude, fixLongitude, *start.courseAtFix);
        }
        if (!join.empty()) {
            return join;
        }
    }
    return afterRollOut(start, [&](const JoinStart& level) {
        return turnToFixPath(turnReachingFix(level, fixLatitude, fixLongitude), fixLatitude,
                             fixLongitude);
    });
}

} // namespace

// Drawn from the aircraft itself, the turn was flown outside its circle by as far as the aircraft
// went on while its wings rolled into it, the more from a turn the other way: a stored plan
// activated in a turn 0.44 nm outside, a DIRECT TO the fix behind 0.62, and up to 0.8 nm more
// flown than PROGRESS had shown. The roll out of a bank against the turn comes before the roll-in:
// a DIRECT TO off the route at 310 kt true, banked 12.5 degrees the other way, had the turn begun
// 7 s on and was flown 0.27 nm outside it.
std::vector<PathSegment> startTurnPath(const JoinStart& start, double fixLatitude,
                                       double fixLongitude) {
    std::vector<PathSegment> pieces = turnFromAircraft(start, fixLatitude, fixLongitude);
    if (pieces.empty() || start.rollIn <= 0.0) {
        return pieces;
    }
    const RolledLevel level = rolledLevel(start);
    JoinStart turning = level.start;
    const JoinPoint from{turning.latitude, turning.longitude};
    const JoinPoint rolled = joinPointFrom(from, turning.track, start.rollIn);
    turning.latitude = rolled.latitude;
    turning.longitude = rolled.longitude;
    turning.rollIn = 0.0;
    pieces = turnFromAircraft(turning, fixLatitude, fixLongitude);
    pieces.insert(pieces.begin(), joinStraight(from, rolled));
    pieces.insert(pieces.begin(), level.pieces.begin(), level.pieces.end());
    return pieces;
}

std::vector<PathSegment> catchUpJoin(const JoinStart& start, double tightRadius,
                                     const PathSegment& straight) {
    if (tightRadius <= 0.0 || tightRadius >= start.radius || straight.length() <= 0.0) {
        return joinFromAside(start, straight);
    }
    JoinStart turning = start;
    const double course =
        GcNav::courseAtFractionBetween(straight.startLatitude, straight.startLongitude,
                                       straight.endLatitude, straight.endLongitude, 0.5);
    turning.right = normalize180(course - start.track) > 0.0;
    const auto catchUp = [&](bool acrossAndBack) {
        return afterRollOut(turning, [&](const JoinStart& level) {
            return catchUpFrom(level, tightRadius, straight, acrossAndBack);
        });
    };
    std::vector<PathSegment> pieces = catchUp(false);
    if (pieces.empty()) {
        pieces = joinFromAside(start, straight);
    }
    // Across the line and back only where no join from aside is found either: drawn in place of
    // one after NAV pressed inside a turn's lead, the next fix was sequenced 8.10 nm from it where
    // its drawn turn allows 7.53, and another flight went 0.96 nm off the drawn path.
    return pieces.empty() ? catchUp(true) : pieces;
}

} // namespace tavi

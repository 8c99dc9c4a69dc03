// The path back onto a leg from beside it where a turn onto it ended off the leg, and where it goes
// on beside a fix it has no room to reach.

#include "fms/FlightPlan.h"
#include "fms/JoinTurnPath.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace tavi {

namespace {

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
// Nautical miles beside a last fix within which the path ended beside it passes it: LNAV
// sequences a fix with no turn after it where the path passes it, and that is flown within 0.3 nm
// of it, as a fix flown over.
constexpr double kLastFixPassedWithin = 0.2;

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

// The rejoin onto the leg from `pathStart` beside it, at the least intercept angle, from the usual
// one up to the steepest, that ends on the leg before `endAlong` nm along it as landed there; the
// usual one where none ends before it on the flat; none where none lands before it. Landed past
// `endAlong` at the first angle that fitted on the flat, the path went back onto the leg at two
// corners of 30 degrees with 5.6 nm of room left for a steeper rejoin.
std::optional<LandedRejoin> rejoinBefore(const Waypoint& legFrom, const Waypoint& fix,
                                         const LegPathBuilder::LatLon& pathStart, double radius,
                                         double endAlong) {
    const LegOffset offset = offsetFrom(legFrom, fix, pathStart);
    const double span =
        GcNav::distanceBetween(legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude);
    const double course = GcNav::courseAtFractionBetween(
        legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude,
        std::clamp(offset.along / span, 0.0, kInboundCourseFraction));
    const auto landedBefore = [&](const Rejoin& rejoin) -> std::optional<LandedRejoin> {
        LandedRejoin landed = landRejoinOnLeg(legFrom, fix, pathStart, rejoin, course);
        if (landed.endAlong < endAlong) {
            return landed;
        }
        return std::nullopt;
    };
    bool fitsOnTheFlat = false;
    for (double intercept = kRejoinAngle; intercept <= kSteepestRejoinAngle;
         intercept += kRejoinAngleStep) {
        const Rejoin rejoin = rejoinFrom(offset, radius, intercept);
        if (offset.along + rejoin.along() >= endAlong) {
            continue;
        }
        fitsOnTheFlat = true;
        if (std::optional<LandedRejoin> landed = landedBefore(rejoin)) {
            return landed;
        }
    }
    return fitsOnTheFlat ? std::nullopt : landedBefore(rejoinFrom(offset, radius));
}

} // namespace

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
        radius = rejoinRadius(k);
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
    if (out.hasArc || !(turnsOut || endsAtFix(k))) {
        return false;
    }
    const LegOffset offset = offsetFrom(legFrom, fix, offLeg);
    const double fixAlong = offsetFrom(legFrom, fix, {fix.latitude, fix.longitude}).along;
    // With no turn after the fix the leg is rejoined as steeply as it must be to be on it at the
    // fix: aimed at a runway from the reversal after a second approach's DIRECT TO, the path came
    // to the threshold 29 degrees off the final course, flown 0.35 nm beside it 0.64 nm out.
    // Where no rejoin on turns lands before the fix, the path is aimed at the fix instead: cut
    // across to the leg at the intercept, short of a hold's fix or a last fix, it turned two
    // corners of 30 degrees.
    if (!turnsOut && std::fabs(offset.crossTrack) > kLeastRejoinTurn) {
        return !rejoinBefore(legFrom, fix, offLeg, rejoinRadius(k), fixAlong);
    }
    return drawnRejoinAlong(offset, rejoinRadius(k)) >= fixAlong;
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
           !rejoinBefore(legFrom, fix, offLeg, rejoinRadius(k), turnOutAlong);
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
            turnedOnto ? rejoinBefore(legFrom, fix, pathStart, rejoinRadius(k), endAlong)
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
// circle, or flying a teardrop where that is shorter, the other way first and back round. Ended
// where the turn came nearest a fix flown over, the path left a gap of up to 8 nm to the next
// leg, which starts at the fix; flown on before turning back to a last fix inside a turn from a
// DIRECT TO, it went round a loop of 25 nm.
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
    // Between turns either way the wings are rolled level and over on a straight.
    const double rollOver = turnSpeed(leg) * kRollReversalSeconds / kPathSecondsPerHour;
    const auto rolledOverFor = [&](bool firstTurnRight, std::vector<PathSegment>& pieces) {
        JoinStart rolled = start;
        if (firstTurnRight != turnInRight) {
            GcNav(start.latitude, start.longitude)
                .destination(course, rollOver, rolled.latitude, rolled.longitude);
            pieces.push_back(
                straightPiece(start.latitude, start.longitude, rolled.latitude, rolled.longitude));
        }
        return rolled;
    };
    std::vector<PathSegment> onward;
    appendTurnToFixPath(onward, rolledOverFor(start.right, onward), fix.latitude, fix.longitude);
    std::vector<PathSegment> teardrop;
    const std::vector<PathSegment> drop = teardropToFixPath(rolledOverFor(!start.right, teardrop),
                                                            fix.latitude, fix.longitude, rollOver);
    teardrop.insert(teardrop.end(), drop.begin(), drop.end());
    const auto lengthToFix = [&](const std::vector<PathSegment>& pieces) {
        const PathSegment& last = pieces.back();
        return piecesLength(pieces) + GcNav::distanceBetween(last.endLatitude, last.endLongitude,
                                                             fix.latitude, fix.longitude);
    };
    const bool teardropShorter =
        !drop.empty() && (onward.empty() || lengthToFix(teardrop) < lengthToFix(onward));
    const std::vector<PathSegment>& way = teardropShorter ? teardrop : onward;
    leg.path.insert(leg.path.end(), way.begin(), way.end());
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

bool LegPathBuilder::turnInPassesOverFix(std::size_t k, const Turn& in) const {
    if (!in.hasArc || !in.hasAfterFix || !endsPastFix(k, in.end)) {
        return false;
    }
    const Waypoint& f = legs[k].wpt;
    const PathSegment& arc = in.afterFix;
    const LatLon nearest =
        pointAlong(arc, std::clamp(arc.alongTrack(f.latitude, f.longitude), 0.0, arc.length()));
    return GcNav::distanceBetween(nearest.latitude, nearest.longitude, f.latitude, f.longitude) <=
           kSameFixNm;
}

bool LegPathBuilder::passesLastFixBeside(std::size_t k, const PathSegment& turnIn) const {
    const Waypoint& f = legs[k].wpt;
    const double along = turnIn.alongTrack(f.latitude, f.longitude);
    if (along > kLeastStraight && along < turnIn.length() - kLeastStraight) {
        const LatLon nearest = pointAlong(turnIn, along);
        return GcNav::distanceBetween(nearest.latitude, nearest.longitude, f.latitude,
                                      f.longitude) > kLastFixPassedWithin;
    }
    const GcNav end(turnIn.endLatitude, turnIn.endLongitude);
    const double offCourse =
        (end.courseTo(f.latitude, f.longitude) - trackAlong(turnIn, 1.0)) * kRadiansPerDegree;
    const double toFix = end.distanceTo(f.latitude, f.longitude);
    const double abeam = std::cos(offCourse) > 0.0 ? toFix * std::fabs(std::sin(offCourse)) : toFix;
    return abeam > kLastFixPassedWithin;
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

} // namespace tavi

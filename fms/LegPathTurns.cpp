// The turns between legs: flown by, begun late, over a fix flown over, onto an arc, and on from
// where the aircraft was in a turn drawn again for a wider radius.

#include "fms/FlightPlan.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "navdata/Nav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace tavi {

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
    // A piece of a few feet into the fix has no course of its own: taken from one of 0.0004 nm
    // after the turn in, the turn over the fix began 9 degrees off the track the path reached
    // it on.
    const auto last = std::find_if(leg.path.rbegin(), leg.path.rend(),
                                   [](const PathSegment& p) { return p.length() > kSameFixNm; });
    const PathSegment& arriving = last == leg.path.rend() ? leg.path.back() : *last;
    const Waypoint& f = leg.wpt;
    if (GcNav::distanceBetween(leg.path.back().endLatitude, leg.path.back().endLongitude,
                               f.latitude, f.longitude) > kSameFixNm) {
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

LegPathBuilder::Turn LegPathBuilder::turnOut(std::size_t k, double span, double turnInEnd,
                                             const std::optional<LatLon>& offLeg,
                                             const PathSegment* turnIn) const {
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
    if (std::optional<Turn> rolled = turnOutAfterRollOver(k, *shape, span)) {
        return *rolled;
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
    const bool rejoins = !offLeg || joinsBefore(offsetFrom(s, f, *offLeg), span - shape->lead);
    if (turnInEnd <= span - shape->lead && shape->wholeFlyBy && nextSpan >= shape->lead &&
        rejoins) {
        return flyByTurn(k, k + 1);
    }
    double startAlong = std::max(turnInEnd, span - shape->lead);
    // Between turns either way the wings are rolled level and over on a straight: begun at once,
    // the second turn was flown outside the first's end by the roll's seconds. The straight runs
    // on along the track the turn in ends on: along the leg's course, a few degrees off that
    // track, the path turned corners of 7 to 9 degrees.
    const uint32_t direction = shape->change >= 0.0 ? kSegmentRightArc : kSegmentLeftArc;
    const bool reverses = turnIn != nullptr && turnIn->turnDirection != kSegmentStraight &&
                          turnIn->turnDirection != direction;
    std::optional<LatLon> start;
    if (offLeg && (startAlong > span - shape->lead || !rejoins)) {
        start = offLeg;
        if (reverses) {
            const double leadIn = turnSpeed(legs[k]) * kRollReversalSeconds / kPathSecondsPerHour;
            const double track =
                normalize360(GcNav::courseBetween(turnIn->centreLatitude, turnIn->centreLongitude,
                                                  offLeg->latitude, offLeg->longitude) +
                             (turnIn->turnDirection == kSegmentRightArc ? 90.0 : -90.0));
            GcNav(offLeg->latitude, offLeg->longitude)
                .destination(track, leadIn, start->latitude, start->longitude);
            startAlong = turnInEnd + leadIn;
        }
    }
    Turn turn = lateTurn(k, *shape, startAlong, start);
    turn.fromBeside = start.has_value();
    return turn;
}

// A leg begun at the aircraft whose turn from the aircraft goes the other way from its turn out
// leaves the wings a straight to roll over on between them: begun where the turn from the
// aircraft rolled out, the turn out was flown outside its start by the roll's seconds and PROGRESS
// showed 0.21 nm less than was flown. Where the next leg's fix lies within the circle of the turn
// out begun after that straight, it begins where it did: a 140-degree turn begun 0.54 nm later on
// a mile of straight to its fix had the next fix 1.1 nm within its circle, and PROGRESS read
// 9.4 nm to that fix with 43.8 nm of the path looping round it left.
std::optional<LegPathBuilder::Turn>
LegPathBuilder::turnOutAfterRollOver(std::size_t k, const TurnShape& shape, double span) const {
    const StartTurn* startTurn = startTurnOf(k);
    if (startTurn == nullptr || startTurn->pieces.empty() || !legs[k].aircraftStart ||
        legs[k].startKind != kStartDirectTo) {
        return std::nullopt;
    }
    const uint32_t rolledOutOf = startTurn->pieces.back().turnDirection;
    const uint32_t direction = shape.change >= 0.0 ? kSegmentRightArc : kSegmentLeftArc;
    const double rollOver = turnSpeed(legs[k]) * kRollReversalSeconds / kPathSecondsPerHour;
    if (rolledOutOf == kSegmentStraight || rolledOutOf == direction ||
        span - shape.lead >= rollOver || rollOver >= span) {
        return std::nullopt;
    }
    Turn turn = lateTurn(k, shape, rollOver, std::nullopt);
    const PathSegment& arc = turn.hasBeforeFix ? turn.beforeFix : turn.afterFix;
    const Waypoint& next = legs[k + 1].wpt;
    if (GcNav::distanceBetween(arc.centreLatitude, arc.centreLongitude, next.latitude,
                               next.longitude) <= arc.radius + kLeastRejoinTurn) {
        return std::nullopt;
    }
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
    if (!shape || !turnDrawnFor(change) || !wayFlown || (shape->change >= 0.0) != right) {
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
    if (!turnDrawnFor(shape.change)) {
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

LegPathBuilder::Turn LegPathBuilder::turnOverFix(std::size_t k, double inbound) const {
    const Waypoint& f = legs[k].wpt;
    const Waypoint& next = legs[k + 1].wpt;
    TurnShape shape;
    shape.change = turnAngle(static_cast<float>(inbound),
                             static_cast<float>(GcNav::courseBetween(
                                 f.latitude, f.longitude, next.latitude, next.longitude)),
                             legs[k + 1].trmLeg.turnDirection);
    if (!turnDrawnFor(shape.change)) {
        return Turn{};
    }
    double lead = 0.0;
    shape.radius = drawnTurn(shape.change, legs[k], lead);
    if (shape.radius <= 0.0) {
        return Turn{};
    }
    return lateTurn(k, shape, legSpan(k), std::nullopt, inbound);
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
    if (!turnDrawnFor(change)) {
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
    if (!turnDrawnFor(change)) {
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

} // namespace tavi

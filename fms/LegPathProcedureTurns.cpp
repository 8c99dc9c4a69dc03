// Procedure turns and the turn back over their fix, the join onto an orbit, and arcs round a
// navaid.

#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace tavi {

namespace {

// Knots of wind a procedure turn's arcs are drawn for beyond the turn's speed: drawn at LNAV's
// full bank for the speed alone, a 30-kt wind carried the aircraft 1.1 nm off them.
constexpr double kProcedureTurnWindKnots = 30.0;

} // namespace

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
    const double reversalRadius =
        std::max(minuteLength * halfTan,
                 context.turnGeometry(180.0 + degrees, speed, leg.speed, lead, altitude));
    const double touch = reversalRadius / halfTan;
    const PlaneVector reversalStart = vertex + v * touch;
    const PlaneVector reversalEnd = vertex + u * touch;
    const PlaneVector reversalCentre =
        vertex + (u + v) * (1.0 / (u + v).length()) * (reversalRadius / std::sin(angle / 2.0));

    // The turn onto the angled leg, its lead no longer than the straights it joins.
    const double radius = context.turnGeometry(degrees, speed, leg.speed, lead, altitude);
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
    const double airspeed = std::min(inbound.speed, legs[k - 2].speed);
    const double speed = airspeed + kProcedureTurnWindKnots;
    double lead = 0.0;
    const double radius =
        context.turnGeometry(change, speed, airspeed, lead, plan.planned(inbound).heldAltitude());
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

// The aircraft comes in along a radial of the orbit: it turns away from the orbit's direction
// where that turn ends tangent to the circle, then reverses onto the circle. Flown on to the
// circle and turned there, it ended a turn radius inside it or, turned 2 nm before, 2 nm
// outside it. From too near the circle for that turn, inside it or just outside (an orbit widened
// round the aircraft), it flies on over the fix and turns the orbit's way onto the circle from
// within, beyond the fix: flown to the fix and taken up there, a 5-nm orbit widened 4.5 nm from
// its fix was sequenced at once and flown 2 nm off the circle the map draws.
void LegPathBuilder::appendOrbitJoin(FlightPlanLeg& leg) const {
    if (leg.path.empty() || leg.path.back().turnDirection != kSegmentStraight ||
        leg.orbit.radius <= 0.0) {
        return;
    }
    PathSegment& last = leg.path.back();
    const Waypoint& fix = leg.wpt;
    double lead = 0.0;
    const double turnRadius =
        context.turnGeometry(90.0, leg.speed, leg.speed, lead, plan.planned(leg).heldAltitude());
    const double radius = leg.orbit.radius;
    if (turnRadius <= 0.0) {
        return;
    }
    const GcNav centre(fix.latitude, fix.longitude);
    const double back = centre.courseTo(last.startLatitude, last.startLongitude);
    const bool right = leg.orbit.rightTurns;
    const double outside = std::sqrt(radius * radius + 2.0 * radius * turnRadius);
    LatLon start;
    if (outside < last.length()) {
        centre.destination(back, outside, start.latitude, start.longitude);
        last.endLatitude = start.latitude;
        last.endLongitude = start.longitude;
        leg.path.push_back(orbitJoinTurn(start, back + 180.0, turnRadius, !right, leg));
        return;
    }
    if (radius <= 2.0 * turnRadius || last.length() <= 0.0) {
        return;
    }
    centre.destination(back + 180.0, std::sqrt(radius * radius - 2.0 * radius * turnRadius),
                       start.latitude, start.longitude);
    leg.path.push_back(straightPiece(fix.latitude, fix.longitude, start.latitude, start.longitude));
    leg.path.push_back(orbitJoinTurn(start, back + 180.0, turnRadius, right, leg));
}

// The turn from `start` on `course` that ends tangent to the leg's orbit, turning right or left.
PathSegment LegPathBuilder::orbitJoinTurn(const LatLon& start, double course, double turnRadius,
                                          bool turnRight, const FlightPlanLeg& leg) const {
    LatLon turnCentre;
    GcNav(start.latitude, start.longitude)
        .destination(normalize360(course + (turnRight ? 90.0 : -90.0)), turnRadius,
                     turnCentre.latitude, turnCentre.longitude);
    const GcNav centre(leg.wpt.latitude, leg.wpt.longitude);
    LatLon onCircle;
    centre.destination(centre.courseTo(turnCentre.latitude, turnCentre.longitude), leg.orbit.radius,
                       onCircle.latitude, onCircle.longitude);
    PathSegment join =
        arcPiece(start.latitude, start.longitude, onCircle.latitude, onCircle.longitude,
                 turnCentre.latitude, turnCentre.longitude, turnRadius, turnRight);
    join.buildArc(true);
    return join;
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

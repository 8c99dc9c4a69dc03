// The FMS's side of the aircraft's place on the route: measured once a frame after LNAV, read by
// VNAV, the predictions and the pages.
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/JoinTurnPath.h"
#include "fms/OffPathToFix.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <optional>

namespace tavi {

namespace {

// Beyond this many nautical miles from the active leg's drawn path the aircraft is not flying it.
constexpr double kOffPathNm = 1.0;
// Nearer the drawn path than this the aircraft is on it.
constexpr double kOnPathNm = 0.3;
// Past the path's end by more than a frame's travel, the aircraft has flown on without the leg.
constexpr double kBeyondPathEndNm = 0.1;
constexpr double kMinutesInHour = 60.0;
// Radians: LNAV's own law intercepts its path at up to 30 degrees; engaged further off the
// path's course it draws the join from the aircraft.
constexpr double kLawIntercept = std::numbers::pi / 6.0;

// How the aircraft is to come back to the active leg's path: LNAV flying it, NAV armed on the
// track held, and the radius of the turn onto the path.
struct LateralIntent {
    bool lnavEngaged = false;
    bool navArmed = false;
    double trueTrack = 0.0;
    double turnRadius = 0.0;
    double groundSpeed = 0.0;
};

// A leg that ends at an altitude ends where the aircraft gets there, at the climb it flies: the
// point placed for it at the go-around's gradient was reached 0.2-0.3 nm early or late, and past
// it the line counted the miles flown beyond it. While the climb is taken up after TO/GA the
// vertical speed still rises from the approach's descent (1,330 ft/min measured where 2,700 were
// then flown): the go-around's gradient through the air is the least counted.
std::optional<double> distanceToAltitude(const Fms& fms, const FlightPlanLeg& leg) {
    const std::optional<Fms::PresentClimb> climb = fms.presentClimb();
    if (!leg.endsAtAltitude() || !climb) {
        return std::nullopt;
    }
    const double towards =
        leg.vnav.kind == kAltitudeAtOrBelow ? -climb->feetPerMinute : climb->feetPerMinute;
    const double feetPerMinute =
        std::max(towards, kGoAroundClimbFeetPerNm * climb->trueAirspeed / kMinutesInHour);
    return leg.altitudeToGo(climb->altitude) / feetPerMinute * climb->groundSpeed / kMinutesInHour;
}

// Nautical miles the drawn path cuts off the corner at the active leg's fix: from the end of its
// last straight, the straight line to the fix less the turn drawn from there.
double cornerCutAtFix(const FlightPlanLeg& active) {
    const std::vector<PathSegment>& pieces = active.drawnPath();
    for (std::size_t k = pieces.size(); k-- > 0;) {
        if (pieces[k].turnDirection == kSegmentStraight) {
            const double straight =
                GcNav::distanceBetween(pieces[k].endLatitude, pieces[k].endLongitude,
                                       active.wpt.latitude, active.wpt.longitude);
            return std::max(
                straight - lengthToGo(pieces, k + 1, pieces[k].endLatitude, pieces[k].endLongitude),
                0.0);
        }
    }
    return 0.0;
}

// Nautical miles along the leg LNAV lays out from where NAV engages, `start`, where no join from
// there reaches the leg's path with room to roll onto the piece after: the turn onto the course to
// the fix and the straight to it, less the corner the turn at the fix cuts.
double laidOutFromCapture(const FlightPlanLeg& active, JoinStart start) {
    const Waypoint& fix = active.wpt;
    const double bearing =
        GcNav::courseBetween(start.latitude, start.longitude, fix.latitude, fix.longitude);
    start.right = normalize180(bearing - start.track) >= 0.0;
    const std::vector<PathSegment> turn = startTurnPath(start, fix.latitude, fix.longitude);
    const double endLatitude = turn.empty() ? start.latitude : turn.back().endLatitude;
    const double endLongitude = turn.empty() ? start.longitude : turn.back().endLongitude;
    const double straight =
        GcNav::distanceBetween(endLatitude, endLongitude, fix.latitude, fix.longitude);
    return std::max(piecesLength(turn) + straight - cornerCutAtFix(active), 0.0);
}

// Nautical miles from where NAV engages, `toCapture` along the track held, to the end of the
// straight piece at `k`: converging by no more than LNAV's own law intercepts at, on round the
// corner the law's turn cuts; further off, along the join LNAV draws there onto the piece, or
// where that leaves no room to roll onto the piece after, along the leg LNAV lays out from there.
// Counted with the straight line to the fix where LNAV laid the leg out, the line read 5.5 nm
// 1.6 nm off the path and again 0.6 nm on, where NAV engaged.
double joinedFromCapture(const FlightPlanLeg& active, std::size_t k, double latitude,
                         double longitude, double toCapture, double theta, double meetLatitude,
                         double meetLongitude, const LateralIntent& intent) {
    const std::vector<PathSegment>& pieces = active.drawnPath();
    if (theta <= kLawIntercept) {
        const double cut = intent.turnRadius * (2.0 * std::tan(theta / 2.0) - theta);
        return GcNav::distanceBetween(latitude, longitude, meetLatitude, meetLongitude) +
               lengthToGo(pieces, k, meetLatitude, meetLongitude) - std::max(cut, 0.0);
    }
    JoinStart start;
    GcNav(latitude, longitude)
        .destination(intent.trueTrack, toCapture, start.latitude, start.longitude);
    start.track = intent.trueTrack;
    start.radius = intent.turnRadius;
    start.groundSpeed = intent.groundSpeed;
    start.rollIn = intent.groundSpeed * kRollInHours;
    const std::vector<PathSegment> join = joinFromAside(start, pieces[k]);
    const FlightPlan& plan = activeFlightPlan;
    if (join.empty() ||
        !joinLeavesRollBeforeBend(plan, plan.activeLeg, k, join.back(), intent.groundSpeed)) {
        return toCapture + laidOutFromCapture(active, start);
    }
    return toCapture + piecesLength(join) +
           lengthToGo(pieces, k, join.back().endLatitude, join.back().endLongitude);
}

// Nautical miles NAV armed flies to the active fix: on the track held to where the flight
// director engages it short of a straight piece of the active leg's drawn path, along the join
// LNAV then flies onto it, then on along the path; none where the track meets none of the pieces
// left. Counted with a tangent turn's corner for every join, the line was 0.56 nm long for a
// join of 120 degrees, and 0.54 nm short with a right angle's corner.
std::optional<double> armedNavToFix(const FlightPlanLeg& active, double latitude, double longitude,
                                    const LateralIntent& intent, const FlightPlanContext& context) {
    const std::vector<PathSegment>& pieces = active.drawnPath();
    std::optional<double> nearest;
    for (std::size_t k = active.segmentIndex; k < pieces.size(); ++k) {
        const PathSegment& piece = pieces[k];
        if (piece.turnDirection != kSegmentStraight || !(piece.length() > 0.0)) {
            continue;
        }
        const double course = GcNav::courseBetween(piece.startLatitude, piece.startLongitude,
                                                   piece.endLatitude, piece.endLongitude);
        double meetLatitude = 0.0;
        double meetLongitude = 0.0;
        if (!GcNav::intersection(latitude, longitude, intent.trueTrack, piece.startLatitude,
                                 piece.startLongitude, course, meetLatitude, meetLongitude) &&
            !GcNav::intersection(latitude, longitude, intent.trueTrack, piece.endLatitude,
                                 piece.endLongitude, normalize360(course + 180.0), meetLatitude,
                                 meetLongitude)) {
            continue;
        }
        const double along = piece.alongTrack(meetLatitude, meetLongitude);
        if (along < 0.0 || along > piece.length()) {
            continue;
        }
        const double theta = toRadians(
            std::fabs(normalize180(intent.trueTrack - trackAlong(piece, along / piece.length()))));
        const double toMeet =
            GcNav::distanceBetween(latitude, longitude, meetLatitude, meetLongitude);
        const double lead = context.navCaptureLead(toDegrees(theta));
        const double toCapture = std::max(0.0, toMeet - lead / std::sin(theta));
        const double toGo = joinedFromCapture(active, k, latitude, longitude, toCapture, theta,
                                              meetLatitude, meetLongitude, intent);
        if (!nearest || toGo < *nearest) {
            nearest = toGo;
        }
    }
    return nearest;
}

// Nautical miles along the active leg's drawn path to where it ends, from the aircraft this far
// from the origin; round a hold, an orbit or a procedure turn, the distance to the fix.
double alongPathToActiveFix(const Fms& fms, const LnavState& lnav, double fromOrigin) {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    // Along a join or a hold entry the fix is reached by what the aircraft flies first: counted
    // along the leg, the distance rose as the join turned away from it.
    const double latitude = fms.position.latitude;
    const double longitude = fms.position.longitude;
    if (const std::optional<double> entry = active.distanceToGoOnHoldEntry(latitude, longitude)) {
        return *entry;
    }
    const LnavJoin* join = fms.lnavJoin();
    if (const std::optional<double> entry =
            join ? join->distanceToGo(active, latitude, longitude) : std::nullopt) {
        return *entry;
    }
    // Round a hold the straight line to the fix stood still through the far turn: what is left
    // to fly is round the racetrack.
    if (active.holding.entered != 0 && active.holding.holdInPattern != 0) {
        return active.holding.distanceRoundToFix(latitude, longitude);
    }
    const bool roundTheFix = active.holding.entered != 0 || plan.orbit.entered ||
                             plan.pcdrTurn.passed || active.isManualTermination();
    if (active.drawnPath().empty() || roundTheFix) {
        return lnav.distanceToGo;
    }
    // A fly-by fix is passed abeam, in its turn, where its leg's path ends: the straight line to
    // the fix never falls below the turn's offset (over 2 nm in a turn of 117 degrees at 250 kt),
    // and a crew working its descent to the fix from it crosses the fix high.
    const double end = plan.legStartDistance(plan.activeLeg) + active.pathLength();
    // Flown on past the path's end without the leg, so too.
    if (pastPathEnd(active, latitude, longitude) > kBeyondPathEndNm) {
        return lnav.distanceToGo;
    }
    return std::max(end - fromOrigin, 0.0);
}

// Nautical miles in a straight line to the fix, less the corner its turn cuts: a fly-by fix's
// turn drawn across two legs ends the active one's path abeam the fix, and the path's measure
// counts to there, 0.69 nm less from the turn's start than the straight line to the fix in an
// 89-degree turn.
double straightToFixPassed(const LnavState& lnav) {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    const std::vector<PathSegment>& drawn = active.drawnPath();
    const std::size_t next = plan.activeLeg + 1;
    const bool turnSplitAtFix =
        !drawn.empty() && drawn.back().turnDirection != kSegmentStraight &&
        next < plan.legCount() && !plan.legs[next].drawnPath().empty() &&
        plan.legs[next].drawnPath().front().turnDirection != kSegmentStraight;
    if (!turnSplitAtFix || active.holding.entered != 0) {
        return lnav.distanceToGo;
    }
    const PathSegment& turn = drawn.back();
    const double lead = GcNav::distanceBetween(turn.startLatitude, turn.startLongitude,
                                               active.wpt.latitude, active.wpt.longitude);
    return std::max(lnav.distanceToGo - std::max(lead - turn.length(), 0.0), 0.0);
}

// The same, or off the path in HDG the straight line to the fix less its turn's corner, with NAV
// armed what it flies back to the path.
double distanceToActiveFix(const Fms& fms, const LnavState& lnav, double fromOrigin,
                           const LateralIntent& intent, OffPathToFix& offPath) {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    if (const std::optional<double> climb = distanceToAltitude(fms, active)) {
        offPath.forget();
        // Given up for a join onto the next leg, the climb ends where that join is flown at the
        // latest, as LNAV sequences it.
        const LnavJoin* join = fms.lnavJoin();
        if (join != nullptr && join->abeamAlong && join->piecesFlown < join->pieces.size()) {
            return std::min(*climb,
                            join->piecesToGo(fms.position.latitude, fms.position.longitude));
        }
        return *climb;
    }
    // Off the path, in HDG beside it, the path measures nothing the aircraft flies: the line
    // stood at 20.9 nm while the aircraft flew from 19 to 75 nm from the fix, and at 0.5 nm with
    // the fix 14.4 nm behind. What is left to fly there is the straight line to the fix, the
    // distance the PFD and the map show. LNAV engaged, or NAV armed on a track that meets the
    // path, flies back onto it: the straight line cut across a path that loops, 19.6 nm where
    // 57.5 were flown after a power loss. With the turn's corner left in, the line stood at
    // 18.9 nm going over from the path's measure as the aircraft turned 60 degrees away and came
    // 0.77 nm nearer the fix.
    const double off = std::fabs(lnav.crossTrackError);
    const std::optional<double> armed =
        off > kOnPathNm && !intent.lnavEngaged && intent.navArmed
            ? armedNavToFix(active, fms.position.latitude, fms.position.longitude, intent,
                            fms.planContext())
            : std::nullopt;
    if (intent.lnavEngaged || armed) {
        offPath.forget();
        return armed && off > kOffPathNm ? *armed : alongPathToActiveFix(fms, lnav, fromOrigin);
    }
    // Leaving the path in HDG the line goes over from the path's measure to the straight line
    // by the mile: switched at the mile, it jumped 2 nm and stood at 11.2 nm for 20 s.
    const double share = std::clamp((off - kOnPathNm) / (kOffPathNm - kOnPathNm), 0.0, 1.0);
    return offPath.reading({plan.activeLeg, fms.position.latitude, fms.position.longitude,
                            alongPathToActiveFix(fms, lnav, fromOrigin), straightToFixPassed(lnav),
                            share});
}

} // namespace

const RoutePosition& Fms::routePosition() const {
    const RoutePositionSight sight = routePositionSight();
    const FlightPlan& plan = activeFlightPlan;
    const bool legMeasured = plan.activeLeg >= plan.legCount() ||
                             routePositionMeasure.measuredAlready(
                                 plan.legs[plan.activeLeg], position.latitude, position.longitude);
    if (!measuredRoutePosition || measuredRoutePosition->sight != sight || !legMeasured) {
        measuredRoutePosition = MeasuredRoutePosition{measureRoutePosition(), sight};
    }
    return measuredRoutePosition->position;
}

double Fms::routeDistanceFlown() const {
    return routePosition().fromOrigin;
}

// What the measure is taken from, to the bit: the frame, the aircraft's place, LNAV's figures,
// the plan's legs around the active one and the lateral modes. The active leg's path is compared
// apart.
Fms::RoutePositionSight Fms::routePositionSight() const {
    const FlightPlan& plan = activeFlightPlan;
    const LnavState& figures = lnav.state;
    return {now,
            plan.activeLeg,
            plan.legCount(),
            {std::bit_cast<uint64_t>(position.latitude),
             std::bit_cast<uint64_t>(position.longitude),
             std::bit_cast<uint64_t>(figures.legAlongTrack),
             std::bit_cast<uint64_t>(figures.crossTrackError),
             std::bit_cast<uint64_t>(figures.distanceToGo),
             std::bit_cast<uint64_t>(plan.legStartDistance(plan.activeLeg)),
             std::bit_cast<uint64_t>(plan.legStartDistance(plan.legCount()))},
            {lnavEngaged(), lnavArmed()}};
}

// Along LNAV's join the leg is flown by the join's pieces, then by the leg's path from where the
// join ends. Measured on the leg's path, the aircraft turning through the join onto it went back
// along the path (0.02 to -1.48 nm from the origin), and the predictions, started on the path,
// left the join's miles out of the climb.
void Fms::measureAlongJoin(RoutePosition& measured) const {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    const LnavJoin* join = lnavJoin();
    if (!lnavEngaged() || join == nullptr || join->abeamAlong || active.endsAtAltitude()) {
        return;
    }
    const std::optional<double> toGo =
        join->distanceToGo(active, position.latitude, position.longitude);
    if (!toGo || !std::isfinite(*toGo)) {
        return;
    }
    measured.activeLegFlown = active.pathLength() - *toGo;
    measured.joinMiles = std::max(-measured.activeLegFlown, 0.0);
    measured.fromOrigin = plan.legStartDistance(plan.activeLeg) + measured.activeLegFlown;
}

RoutePosition Fms::measureRoutePosition() const {
    const FlightPlan& plan = activeFlightPlan;
    RoutePosition measured;
    measured.activeLeg = plan.activeLeg;
    measured.fromOrigin = routePositionMeasure.at(plan, position.latitude, position.longitude,
                                                  lnav.state.legAlongTrack);
    measured.activeLegFlown = measured.fromOrigin - plan.legStartDistance(plan.activeLeg);
    if (plan.activeLeg < plan.legCount()) {
        // Without a track over the ground nothing tells where an armed NAV meets the path.
        LateralIntent intent{lnavEngaged(), false};
        if (const std::optional<double> track = context.presentTrueTrack()) {
            intent.navArmed = lnavArmed();
            intent.trueTrack = *track;
            const double convergence =
                std::fabs(normalize180(*track - lnav.state.currentDesiredTrack));
            // The speed LNAV draws its joins for: the whole wind behind the aircraft.
            intent.groundSpeed = context.presentGroundSpeed();
            const double speed = std::max(intent.groundSpeed, context.presentTrueAirspeed() +
                                                                  context.presentWindSpeed());
            double lead = 0.0;
            intent.turnRadius = context.turnGeometry(
                convergence, speed, context.presentTrueAirspeed(), lead, context.altitude());
        }
        measured.toActiveFix =
            distanceToActiveFix(*this, lnav.state, measured.fromOrigin, intent, offPathToFix);
        measureAlongJoin(measured);
        measured.toDestination = measured.toActiveFix + plan.legStartDistance(plan.legCount()) -
                                 plan.legStartDistance(plan.activeLeg + 1) +
                                 distanceBeyondRouteEnd(plan);
    }
    return measured;
}

} // namespace tavi

#include "fms/FlightPlanContext.h"
#include "fms/LnavFrame.h"
#include "fms/TurnLead.h"

#include <algorithm>

namespace tavi::lnav {

namespace {

// Nautical miles from its fix within which a leg's path ends at the fix.
constexpr double kPathAtFixNm = 0.01;

bool noTurnAnticipation(TerminalLegType type) {
    return type == TerminalLegType::AF || type == TerminalLegType::RF ||
           type == TerminalLegType::HA || type == TerminalLegType::HF ||
           type == TerminalLegType::HM;
}

// The course the aircraft turns onto at the start of a leg: an arc's tangent, the course of a
// straight drawn from the fix, else the leg's course. A leg whose path leaves the fix on the course
// it arrives on, to turn over it a roll's length on, has no turn to anticipate: measured against
// the leg's course, the fix after a loop onto it was left 2.09 nm before it.
double nextLegEntryCourse(const FlightPlanLeg& next, const Waypoint& fix) {
    if (next.drawnPath().empty()) {
        return next.course;
    }
    const PathSegment& first = next.drawnPath().front();
    if (first.turnDirection != kSegmentStraight) {
        const double start = GcNav::courseBetween(first.centreLatitude, first.centreLongitude,
                                                  first.startLatitude, first.startLongitude);
        return normalize360(first.turnDirection == kSegmentRightArc ? start + 90.0 : start - 90.0);
    }
    if (first.length() > 0.0 &&
        GcNav::distanceBetween(first.startLatitude, first.startLongitude, fix.latitude,
                               fix.longitude) <= kPathAtFixNm) {
        return GcNav::courseBetween(first.startLatitude, first.startLongitude, first.endLatitude,
                                    first.endLongitude);
    }
    return next.course;
}

} // namespace

// The leg as it was at the start of the frame. A leg sequenced by its steering this frame is
// not looked at again, which would sequence the leg after it as well. The end test on the piece
// along-track belongs to legs flown on their path pieces: arcs and intercepts end by their own
// progress, and a route break waits for the pilot, so that no fix behind it is ever skipped.
void LnavFrame::finishLeg(std::size_t index, bool sequenced, bool pathLeg) {
    FlightPlanLeg& done = plan.legs[index];
    if (!sequenced) {
        // On a drawn path the fix is reached at the path's end: a leg flown back to its fix from
        // the aircraft passed abeam it on the way out, and the hold was entered a mile off.
        const bool atFix = pathLeg ? passedPathEnd : done.distance <= s.legAlongTrack;
        if (atFix && done.holding.active && !done.holding.entered) {
            enterHoldOrGoOn(done.holding);
            return;
        }
        // The orbit is taken up on its circle, where the leg's turn onto it ends; taken up 2 nm
        // outside, it was flown there, 2 nm off the circle the map draws. A leg drawn with that
        // turn ends with it; one joined from within the circle passes the fix inside the circle
        // before its turn, and taken up there the orbit was flown 2 nm off.
        if (done.orbit.active && done.orbit.radius >= s.distanceToGo &&
            (done.drawnPath().empty() ||
             done.drawnPath().back().turnDirection == kSegmentStraight)) {
            sequence();
            return;
        }
        // At the end of the leg's drawn path, on its last straight piece. Along an arc flown
        // round its whole sweep the distance flown passes the leg's fix-to-fix length before the
        // turn is done (a fix was sequenced a third of the way round a 270-degree turn, 10.7 nm
        // from the next leg); and a straight piece longer than the leg passed that length miles
        // before the fix.
        if (pathLeg && passedPathEnd && !done.holding.entered && !climbGoesOn(done) &&
            s.distanceToGo <= 15.0) {
            sequence();
            return;
        }
    }
    const double speed = in.airborne ? in.groundSpeed : done.speed;
    s.timeToGo = speed > 0.0 ? s.distanceToGo / speed * 3600.0 : -1.0;
}

bool LnavFrame::anticipateTurn(const FlightPlanLeg& active) {
    const std::size_t next = plan.activeLeg + 1;
    // Only LNAV flies the turn it anticipates: in HDG the aircraft flies on along the leg, and a
    // fix sequenced a lead before it left NAV, pressed there, armed for the next leg's path the
    // aircraft was flying away from.
    if (!host.lnavEngaged() || active.trmLeg.flyOver || noTurnAnticipation(active.legType()) ||
        active.holding.active || climbGoesOn(active) ||
        active.drawnPath().back().turnDirection != kSegmentStraight || next >= plan.legCount()) {
        return false;
    }
    // A break is no turn: the path ends at the fix, where the aircraft flies on to wait for the
    // crew. Anticipated on the break's course, a fix was left 2.3 nm short, before the crew's
    // DIRECT TO past it.
    if (plan.legs[next].isDiscontinuity()) {
        return false;
    }
    // Nor is a heading leg, on which the crew steers from the fix: anticipated onto its course,
    // a fix before an intercept on HDG SEL was left 0.54 nm short.
    if (plan.legs[next].isManualTermination()) {
        return false;
    }
    // A turn begun past the fix is the next leg's first piece: LNAV flies it there. Anticipated
    // as well, the leg was left miles before the turn began.
    const FlightPlanLeg& following = plan.legs[next];
    if (!following.isArcLeg() && !following.drawnPath().empty() &&
        following.drawnPath().front().turnDirection != kSegmentStraight) {
        return false;
    }
    // Nor is the join a course to a fix draws from this fix onto its course, its start lying
    // beside the fix: that turn is the next leg's own, begun at the fix. Anticipated as well, the
    // fix was left 1.57 nm before it.
    if (following.hasOwnStart() && !following.drawnPath().empty()) {
        const PathSegment& first = following.drawnPath().front();
        const Waypoint& fix = active.wpt;
        if (GcNav::distanceBetween(first.startLatitude, first.startLongitude, fix.latitude,
                                   fix.longitude) <= kPathAtFixNm &&
            GcNav::distanceBetween(following.src.latitude, following.src.longitude, fix.latitude,
                                   fix.longitude) > kPathAtFixNm) {
            return false;
        }
    }
    // Nor is a path that goes on beside the fix into the next leg's, rejoining that leg: the fix
    // is sequenced where the path ends, nearest it.
    const PathSegment& last = active.drawnPath().back();
    if (GcNav::distanceBetween(last.endLatitude, last.endLongitude, active.wpt.latitude,
                               active.wpt.longitude) > kPathAtFixNm) {
        return false;
    }
    // The track near the fix, not the leg's initial course, which differs far from the equator.
    const double trackError = normalize180(in.trueTrack - s.currentDesiredTrack);
    const double entry = nextLegEntryCourse(plan.legs[next], active.wpt);
    const double change = angleBetween(in.trueTrack, entry);
    // A reversal is flown over the fix, where the plan's path turns too. So is a change between
    // two fixes too small for the path to draw a turn: anticipated at a fast true airspeed, such
    // a leg was left up to 0.7 nm before its fix. So is the path's own change at the fix: taken
    // only from the track of an aircraft still rolling out of a loop onto a mile of straight, a
    // change the path turned by 4.8 degrees undrawn was anticipated, and the fix left 0.32 nm
    // before it.
    const double pathTrack =
        normalize360(GcNav::courseBetween(last.endLatitude, last.endLongitude, last.startLatitude,
                                          last.startLongitude) +
                     180.0);
    const double least = std::min(std::fabs(change), std::fabs(angleBetween(pathTrack, entry)));
    const bool undrawnTurn = !turnDrawnFor(least) && following.isFixLeg() &&
                             !following.leadsToProcedureTurnPoint() &&
                             !following.isProcedureTurnLeg();
    if (std::fabs(change) >= kNoFlyByChange || undrawnTurn) {
        return false;
    }
    double lead = 0.0;
    const double radius =
        context.turnGeometry(change, in.groundSpeed, in.trueAirspeed, lead, in.altitude);
    // The fly-by's own lead, r x tan(change / 2), would leave the leg miles before its fix.
    lead = boundedTurnLead(lead, radius);
    // Within the lead along the path, not along the line from the leg's start: on a leg begun
    // at the aircraft whose turn from its track loops round to the fix, the line's 3.2 nm were
    // within the lead 11 s into the loop's first straight, and the fix was left 2.46 nm away.
    const double toGo =
        lengthToGo(active.drawnPath(), active.segmentIndex, in.latitude, in.longitude);
    if (std::fabs(s.crossTrackError) <= 0.5 && std::fabs(trackError) < 10.0 &&
        s.legAlongTrack > 0.0 && toGo <= lead) {
        sequence();
        return true;
    }
    return false;
}

} // namespace tavi::lnav

namespace tavi {

namespace {

constexpr double kNeverSequenceOffPathNm = 15.0;

} // namespace

void Lnav::sequenceToNextLeg(FlightPlan& plan, const LnavInputs& inputs,
                             const FlightPlanContext& context, LnavHost& host, bool engaging) {
    if (!inputs.airborne || std::fabs(state.crossTrackError) > kNeverSequenceOffPathNm ||
        plan.activeLeg >= plan.legCount()) {
        return;
    }
    const std::size_t index = plan.activeLeg;
    const Waypoint passed = plan.legs[index].wpt;
    const bool hasNext = index + 1 < plan.legCount();
    // The approach is not left for its missed approach without a go-around; once the missed
    // approach is the route, its legs follow one another into the hold.
    if (hasNext && plan.legs[index + 1].proc() == kProcMissedApproach &&
        plan.legs[index].proc() != kProcMissedApproach) {
        return;
    }
    plan.sequenceActiveLeg(context, inputs.descentStarted, engaging || host.lnavEngaged());
    host.legSequenced(passed);
    if (plan.activeLeg + 1 == plan.legCount() && plan.endsBeforeDestination()) {
        host.showMessage("LAST LEG", 1);
    }
    if (plan.activeLeg < plan.legCount() && host.lnavEngaged()) {
        const FlightPlanLeg& next = plan.legs[plan.activeLeg];
        if (!next.isFixLeg()) {
            if (next.isDiscontinuity()) {
                host.showMessage("DISCONTINUITY", 0);
            }
            host.cancelLateralMode();
        }
    }
}

} // namespace tavi

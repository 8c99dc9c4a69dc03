#include "fms/Lnav.h"

#include "fms/FlightPlanContext.h"
#include "fms/LnavFrame.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace tavi::lnav {

void LnavFrame::updateLegAlongTrack(std::size_t index) {
    if (index >= plan.legCount()) {
        return;
    }
    const Waypoint from = plan.fromWaypoint(index);
    const Waypoint& to = plan.legs[index].wpt;
    const LegEnds ends{std::bit_cast<uint64_t>(from.latitude),
                       std::bit_cast<uint64_t>(from.longitude),
                       std::bit_cast<uint64_t>(to.latitude), std::bit_cast<uint64_t>(to.longitude)};
    if (!legMeasured || legMeasured->ends != ends) {
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(from.latitude, from.longitude, to.latitude, to.longitude,
                                 in.latitude, in.longitude, crossTrack, along);
        legMeasured = LegMeasure{ends, along};
    }
    s.legAlongTrack = legMeasured->along;
}

void LnavFrame::update() {
    if (!in.navigationReady || !plan.hasOriginAndDestination()) {
        s = LnavState{};
        return;
    }
    s.valid = true;
    s.legAlongTrack = 0.0;
    s.pathValid = s.arcSteering = s.shortTurn = s.discontinuity = s.joinsFromTurnOut = s.legAhead =
        false;
    host.checkBaroSet();
    if (plan.activeLeg >= plan.legCount()) {
        s.valid = false;
        if (host.lnavEngaged() && !plan.isBeforeRouteEnd()) {
            host.showMessage("END OF FLIGHT PLAN", 1);
        }
        return;
    }
    const std::size_t index = plan.activeLeg;
    FlightPlanLeg& active = leg();
    s.terminalArea = s.approach = false;
    bool pathLeg = false;
    if (active.isDiscontinuity()) {
        steerDiscontinuity();
        s.discontinuity = true;
        updateLegAlongTrack(index);
    } else if (plan.orbit.entered) {
        steerOrbit();
    } else if (active.holding.entered) {
        steerHold();
    } else if (plan.pcdrTurn.passed) {
        steerProcedureTurn();
        updateLegAlongTrack(plan.activeLeg);
    } else if (active.isManualTermination()) {
        steerHeadingOrTakeUpIntercept(index);
    } else if (active.isArcLeg()) {
        steerArcLeg();
        updateLegAlongTrack(plan.activeLeg);
    } else if (active.startKind == kStartIntercept) {
        steerRhumbLeg();
    } else {
        updateLegAlongTrack(index);
        const double flown = plan.distanceFlown + s.legAlongTrack;
        s.terminalArea = flown <= 30.0 || plan.totalDistance - flown <= 30.0;
        s.approach = active.proc() == kProcApproach &&
                     !(active.legType() == TerminalLegType::IF && s.distanceToGo > 2.0);
        keepJoin(active);
        if (!steerJoin(active)) {
            steerPathLeg();
        }
        // After a sequence the distance flown already holds the leg just left: the along-track
        // distance belongs to the new active leg, or the route position jumps a leg ahead.
        updateLegAlongTrack(plan.activeLeg);
        setLegTracks(active);
        s.joinsFromTurnOut = !host.lnavEngaged() && joinsFromTurnOut(leg());
        pathLeg = true;
    }
    const bool sequenced = plan.activeLeg != index;
    if (plan.activeLeg < plan.legCount()) {
        s.legAhead = pathLeg ? onDrawnPath(leg()) : s.legAlongTrack <= leg().distance;
    }
    finishLeg(index, sequenced, pathLeg);
    // A frame that sequences measured the aircraft against the leg it left: an armed NAV judges
    // the capture of the new leg from the next frame, on that leg's own cross-track. Judged in
    // the sequencing frame, NAV armed in HDG captured the leg after a fix passed 1.56 nm beside
    // on the cross-track from the leg left, and the record could not tell HDG's sequencing from
    // LNAV's.
    if (plan.activeLeg != index) {
        s.legAhead = s.joinsFromTurnOut = false;
    }
}

bool LnavFrame::onDrawnPath(const FlightPlanLeg& active) const {
    return active.segmentIndex < active.drawnPath().size() && !passedPathEnd;
}

// NAV pressed on a heading leg the crew flies to intercept the course to the next fix ends the
// heading leg: the course is the active leg, which NAV captures as the aircraft comes to it. Left
// on the heading leg, NAV engaged there at once and was cancelled, and the fix was never reached.
void LnavFrame::steerHeadingOrTakeUpIntercept(std::size_t index) {
    const std::size_t next = index + 1;
    const bool navPressed = host.lnavArmed() || engaging;
    if (navPressed && next < plan.legCount() && plan.legs[next].startKind == kStartIntercept) {
        sequence();
    }
    if (plan.activeLeg == index) {
        steerHeadingLeg();
        return;
    }
    steerRhumbLeg();
}

bool LnavFrame::flownOnItsPath(const FlightPlanLeg& active) const {
    return !active.isDiscontinuity() && !plan.orbit.entered && !active.holding.entered &&
           !plan.pcdrTurn.passed && !active.isManualTermination() && !active.isArcLeg() &&
           active.startKind != kStartIntercept;
}

} // namespace tavi::lnav

namespace tavi {

namespace {

// Nautical miles that count as progress along the active leg, and the time without any after
// which LNAV tells the crew it is not getting on with the leg.
constexpr double kProgressNm = 0.1;
constexpr uint32_t kNoProgressMs = 120000;

// Nautical miles beyond the nearest the aircraft has come to the path within which miles on along
// it count as progress.
constexpr double kAlongBesidePathNm = 0.5;

// Nautical miles from the path within which an armed NAV has the aircraft beside it: there only
// the capture is progress.
constexpr double kArmedBesidePathNm = 1.0;

} // namespace

void Lnav::engaging(FlightPlan& plan, const LnavInputs& inputs, const FlightPlanContext& context,
                    LnavHost& host) {
    lnav::LnavFrame(*this, heldJoin, plan, inputs, context, host, true).takeUp();
    engagedBefore = true;
}

void Lnav::flightLoaded() {
    engagedBefore = false;
    heldJoin.reset();
}

const LnavJoin* Lnav::join(const FlightPlan& plan) const {
    return heldJoin && heldJoin->joinsActiveLeg(plan) ? &*heldJoin : nullptr;
}

void Lnav::update(FlightPlan& plan, const LnavInputs& inputs, const FlightPlanContext& context,
                  LnavHost& host) {
    const bool engaged = host.lnavEngaged();
    lnav::LnavFrame(*this, heldJoin, plan, inputs, context, host, engaged && !engagedBefore)
        .update();
    engagedBefore = engaged;
    watchProgress(plan, inputs, context, host);
    watchArmedNav(plan, inputs, context, host);
}

// Progress is a new nearest to the fix or to the path, or a step on along the path's pieces, the
// join's and an arc's chords counted. Holds, orbits, procedure turns and heading legs are flown
// round or away from their fix by design and are not watched. The message is the one LNAV gives
// where the route stops and the crew must steer the aircraft themselves.
void Lnav::watchProgress(const FlightPlan& plan, const LnavInputs& inputs,
                         const FlightPlanContext& context, LnavHost& host) {
    const FlightPlanLeg* leg =
        plan.activeLeg < plan.legCount() ? &plan.legs[plan.activeLeg] : nullptr;
    if (!host.lnavEngaged() || !inputs.airborne || !state.pathValid || leg == nullptr ||
        plan.orbit.entered || leg->holding.entered || plan.pcdrTurn.passed ||
        leg->isManualTermination()) {
        progress.reset();
        return;
    }
    const uint32_t now = context.simTimeMs();
    const std::size_t chord =
        leg->segmentIndex < leg->drawnPath().size() ? leg->chordOf(leg->segmentIndex) : 0;
    const LnavJoin* flying = join(plan);
    const PieceKey piece{flying ? flying->piecesFlown : 0, leg->segmentIndex, chord};
    const double toGo = state.distanceToGo;
    const double off = std::fabs(state.crossTrackError);
    // A leg taken up afresh (another leg, or the same one laid out again, as a DIRECT TO does)
    // is watched from the next frame on, from where the aircraft is: the frame that sequences a
    // fix measured the leg before, and the end of the leg before (nothing left to go, miles along
    // it) stood as the mark to beat, a leg flown as drawn told as stalled.
    const uint64_t pathChange = plan.lastChange().countAtActivePathRedrawn;
    if (progress && progress->pathChange != pathChange) {
        progress.reset();
        return;
    }
    if (!progress) {
        progress = LegProgress{pathChange, toGo, off, piece, state.segmentAlongTrack, now, false};
        return;
    }
    LegProgress& p = *progress;
    bool advanced = false;
    if (toGo < p.nearestToGo - kProgressNm) {
        p.nearestToGo = toGo;
        advanced = true;
    }
    if (off < p.nearestOffPath - kProgressNm) {
        p.nearestOffPath = off;
        advanced = true;
    }
    // On along the path only where the aircraft keeps near the nearest it has come to it: flown
    // away past the path's end, the miles along its last piece grew while the aircraft left the
    // route for good. The frame that steps onto a piece measures the miles along the piece left:
    // the new piece's mark is its own first measure. Held to the 14.8 nm of a long straight, the
    // miles flown round the turn after it counted as none, and a turn away from the fix was told
    // as a discontinuity two minutes in.
    const bool besidePath = off <= p.nearestOffPath + kAlongBesidePathNm;
    if (besidePath && piece > p.piece) {
        p.piece = piece;
        p.along = -std::numeric_limits<double>::infinity();
        advanced = true;
    } else if (besidePath && piece == p.piece && state.segmentAlongTrack > p.along + kProgressNm) {
        p.along = state.segmentAlongTrack;
        advanced = true;
    }
    if (advanced) {
        p.sinceMs = now;
        p.told = false;
    } else if (!p.told && now - p.sinceMs >= kNoProgressMs) {
        p.told = true;
        host.showMessage("DISCONTINUITY", 1);
    }
}

// NAV armed is watched for the aircraft coming nearer the active leg's path, whichever leg the
// plan has moved on to, a hold's as well: on a heading that passed the path by far off, the armed
// mode waited in silence for a path the aircraft never came back to, while the fixes it passed
// abeam were sequenced one after another (each leg watched afresh never stalled), or in a hold
// the crew had turned away from. Flown along beside the path a little outside the capture's
// quarter mile, only the capture counts. The message is the progress watch's.
void Lnav::watchArmedNav(const FlightPlan& plan, const LnavInputs& inputs,
                         const FlightPlanContext& context, LnavHost& host) {
    if (!host.lnavArmed() || !inputs.airborne || !state.valid || state.discontinuity ||
        plan.activeLeg >= plan.legCount() || plan.legs[plan.activeLeg].isManualTermination()) {
        armedNav.reset();
        return;
    }
    const uint32_t now = context.simTimeMs();
    const double off = std::fabs(state.crossTrackError);
    if (!armedNav) {
        armedNav = ArmedNav{off, now, false};
        return;
    }
    ArmedNav& a = *armedNav;
    if (off < a.nearestOffPath - kProgressNm && off > kArmedBesidePathNm) {
        a = ArmedNav{off, now, false};
    } else if (!a.told && now - a.sinceMs >= kNoProgressMs) {
        a.told = true;
        host.showMessage("DISCONTINUITY", 1);
    }
}

TogaOutcome Lnav::activateMissedApproach(FlightPlan& active, FlightPlan& missed,
                                         const TogaInputs& inputs,
                                         const FlightPlanContext& context) {
    TogaOutcome outcome;
    if (inputs.onGround && inputs.verticalModeToGa) {
        if (inputs.groundSpeed >= 5.0f || !inputs.positionInitialised ||
            active.org.kind != WaypointKind::Runway) {
            return outcome;
        }
        const Runway& runway = active.orgRwy;
        outcome.action = TogaAction::TakeoffPositionUpdate;
        outcome.latitude = runway.latitude;
        outcome.longitude = runway.longitude;
        const GcNav gps(inputs.gpsLatitude, inputs.gpsLongitude);
        // The ground offset is followed from the GPS position, so it points from the GPS to the
        // runway: the reverse course would put the FMS position on the far side of the GPS.
        outcome.offsetBearing = gps.courseTo(runway.latitude, runway.longitude);
        outcome.offsetDistance = gps.distanceTo(runway.latitude, runway.longitude);
        return outcome;
    }
    // Past the threshold the runway leg has been sequenced and no leg is left, but the crew can
    // still go around there: the missed approach is loaded from the approach's end as well.
    if (!state.approach || !inputs.verticalModeToGa || missed.legCount() == 0 ||
        active.legCount() == 0) {
        return outcome;
    }
    outcome.action = TogaAction::GoAround;
    outcome.missedApproachAltitude =
        static_cast<int32_t>(std::max(static_cast<double>(active.dest.elevation) + 1500.0,
                                      static_cast<double>(inputs.preselectedAltitude)));
    active.putMissedApproachInPlace(missed, context);
    missed.clear(context);
    return outcome;
}

} // namespace tavi

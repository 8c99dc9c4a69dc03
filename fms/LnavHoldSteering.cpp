#include "core/Units.h"
#include "fms/LnavFrame.h"

namespace tavi::lnav {

namespace {

// The racetrack's piece the aircraft flies on from the end of the entry: the inbound leg after a
// direct entry, the turn at the fix after the others, the turn a rejoin meets; none where the
// hold is left at the fix.
std::optional<PathSegment> racetrackAfterEntry(const FlightPlanLeg& leg) {
    const HoldingPattern& hold = leg.holding;
    const uint32_t phase = leg.holdPhaseAfterEntry();
    PathSegment piece;
    if (phase == HoldingPattern::kPhaseInbound) {
        return piece;
    }
    const bool atFix = phase == HoldingPattern::kPhaseFixTurn;
    if (atFix && hold.exitHold != 0) {
        return std::nullopt;
    }
    const auto& centre = atFix ? hold.fixTurnCentre : hold.farTurnCentre;
    piece.turnDirection = hold.rightTurns != 0 ? kSegmentRightArc : kSegmentLeftArc;
    piece.centreLatitude = centre[0];
    piece.centreLongitude = centre[1];
    piece.radius = hold.turnRadius;
    return piece;
}

} // namespace

// A hold the crew asked to leave before the aircraft got to its fix is not flown: the route goes
// on over the fix.
void LnavFrame::enterHoldOrGoOn(HoldingPattern& hold) {
    if (hold.exitHold != 0) {
        sequence();
        return;
    }
    hold.entered = 1;
    steerHold();
}

// The entry is flown along the path the map draws for it, piece by piece; false once it is
// flown. Steered by headings alone, as it was, it left the drawn racetrack by up to 2.3 nm. The
// roll onto the next piece, and from the last onto the racetrack, is asked for its roll lead
// before the path bends otherwise, as along a leg: asked for at the end of each piece, a
// teardrop entry at 240 kt was flown 0.88 nm outside its turn back to the fix.
bool LnavFrame::steerHoldEntry(const FlightPlanLeg& active, HoldingPattern& hold) {
    const std::vector<PathSegment>& entry = active.holdEntry;
    const std::size_t flying = hold.entryPiecesFlown;
    if (flying >= entry.size()) {
        return false;
    }
    const PathSegment& piece = entry[flying];
    const std::optional<PathSegment> racetrack = racetrackAfterEntry(active);
    const PathSegment* next = flying + 1 < entry.size() ? &entry[flying + 1]
                              : racetrack               ? &*racetrack
                                                        : nullptr;
    const double lead = next != nullptr && curvatureChanges(piece, *next)
                            ? in.groundSpeed * rollLeadSeconds(piece, *next) / kSecondsPerHour
                            : 0.0;
    if (steerPiece(piece, lead)) {
        ++hold.entryPiecesFlown;
        s.legAdvanced = true;
    }
    return true;
}

void LnavFrame::steerHoldTurn(HoldingPattern& hold) {
    const bool right = hold.rightTurns != 0;
    const bool atFix = hold.holdPhase == 1;
    const auto& centre = atFix ? hold.fixTurnCentre : hold.farTurnCentre;
    s.turnRate = steerArcSegment(centre[0], centre[1], hold.turnRadius, right);
    s.arcSteering = true;
    setDeviation(2.5);
    const double target = atFix ? hold.inboundCourse + 180.0 : hold.inboundCourse;
    const int startCorner = atFix ? HoldingPattern::kFix : HoldingPattern::kOutboundEnd;
    const double startBearing =
        GcNav::courseBetween(centre[0], centre[1], hold.cornerLatitudes[startCorner],
                             hold.cornerLongitudes[startCorner]);
    const double bearing = GcNav::courseBetween(centre[0], centre[1], in.latitude, in.longitude);
    const double swept = angleBetween(startBearing, bearing);
    const bool nearNextLeg =
        std::fabs(angleBetween(in.heading, target)) < 30.0 && std::fabs(s.crossTrackError) > 0.1;
    if (nearNextLeg || (right ? swept > 140.0 : swept < -140.0)) {
        hold.holdPhase = atFix ? 2 : 0;
    }
}

void LnavFrame::steerHoldLeg(FlightPlanLeg& active, HoldingPattern& hold) {
    const bool inbound = hold.holdPhase == 0;
    const int first = inbound ? HoldingPattern::kInboundStart : HoldingPattern::kOutboundStart;
    const int last = inbound ? HoldingPattern::kFix : HoldingPattern::kOutboundEnd;
    const Point from{hold.cornerLatitudes[first], hold.cornerLongitudes[first]};
    const Point to{hold.cornerLatitudes[last], hold.cornerLongitudes[last]};
    double along = 0.0;
    trackAlong(from, to, along);
    const double turnAround = inbound ? 0.0 : 180.0;
    s.desiredTrackTrue = normalize360(hold.inboundCourse + turnAround);
    s.desiredTrackMagnetic = normalize360(hold.inboundCourseMagnetic + turnAround);
    const double f = fractionOf(along, hold.legLength);
    s.currentDesiredTrack =
        GcNav::courseAtFractionBetween(from.latitude, from.longitude, to.latitude, to.longitude, f);
    setDeviation(2.5);
    if (f < 1.0 && along + 0.3 <= hold.legLength) {
        return;
    }
    if (f >= 1.0) {
        s.legAdvanced = true;
    }
    if (!inbound) {
        hold.holdPhase = 3;
    } else if (hold.exitHold || active.legType() == TerminalLegType::HF) {
        sequence();
    } else {
        hold.holdPhase = 1;
    }
}

void LnavFrame::steerHold() {
    FlightPlanLeg& active = leg();
    HoldingPattern& hold = active.holding;
    s.pathValid = true;
    setFixValues(active);
    if (!hold.holdInPattern) {
        if (steerHoldEntry(active, hold)) {
            return;
        }
        hold.holdInPattern = 1;
        // A direct entry ends on the far turn, where the inbound leg starts; the others come
        // back over the fix on the inbound course, where a hold the crew asked to leave during
        // the entry is left: turned there into the racetrack, it was flown once more.
        const uint32_t phase = active.holdPhaseAfterEntry();
        if (phase == HoldingPattern::kPhaseFixTurn && hold.exitHold != 0) {
            sequence();
            return;
        }
        hold.holdPhase = phase;
    }
    if (hold.holdPhase == 1 || hold.holdPhase == 3) {
        steerHoldTurn(hold);
    } else {
        steerHoldLeg(active, hold);
    }
}

} // namespace tavi::lnav

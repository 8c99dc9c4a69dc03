#include "core/Units.h"
#include "fms/FlightPlanContext.h"
#include "fms/JoinTurnPath.h"
#include "fms/LnavFrame.h"
#include "fms/TurnLead.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavi {

namespace {

// Nautical miles from a leg's path within which a join still ends on it.
constexpr double kJoinEndOnPath = 0.01;
// Degrees off the track within which a fix lies ahead of the aircraft.
constexpr double kAheadWithin = 90.0;

} // namespace

bool LnavJoin::joinsActiveLeg(const FlightPlan& plan) const {
    return plan.activeLeg < plan.legCount() &&
           plan.lastChange().countAtActiveLegReplaced == activeLegChange;
}

std::optional<std::size_t> LnavJoin::pieceEndedOn(const FlightPlanLeg& leg) const {
    if (pieces.empty()) {
        return std::nullopt;
    }
    const PathSegment& last = pieces.back();
    for (std::size_t k = 0; k < leg.drawnPath().size(); ++k) {
        const PathSegment& piece = leg.drawnPath()[k];
        if (piece.turnDirection != kSegmentStraight) {
            continue;
        }
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                 piece.endLongitude, last.endLatitude, last.endLongitude,
                                 crossTrack, along);
        if (std::fabs(crossTrack) <= kJoinEndOnPath && along >= -kJoinEndOnPath &&
            along <= piece.length() + kJoinEndOnPath) {
            return k;
        }
    }
    return std::nullopt;
}

// LNAV takes up the next piece a roll lead before the aircraft gets to it: the stretch still to
// fly to that piece's start counts too. Left out, PROGRESS showed 18.2 nm with the fix 18.49 nm
// away in a straight line, where the aircraft was 0.21 nm short of a piece it was steered by.
double LnavJoin::piecesToGo(double latitude, double longitude) const {
    const double beforeStart = std::max(0.0, -pieces[piecesFlown].alongTrack(latitude, longitude));
    return beforeStart + lengthToGo(pieces, piecesFlown, latitude, longitude);
}

std::optional<double> LnavJoin::distanceToGo(const FlightPlanLeg& leg, double latitude,
                                             double longitude) const {
    if (abeamAlong && piecesFlown < pieces.size()) {
        const double beyondAbeam = piecesLength(pieces) - *abeamAlong;
        return std::max(0.0, piecesToGo(latitude, longitude) - beyondAbeam);
    }
    const std::optional<std::size_t> joined = pieceEndedOn(leg);
    if (piecesFlown >= pieces.size() || !joined) {
        return std::nullopt;
    }
    const PathSegment& end = pieces.back();
    return piecesToGo(latitude, longitude) +
           lengthToGo(leg.drawnPath(), *joined, end.endLatitude, end.endLongitude);
}

const FlightPlanLeg* LnavJoin::legJoined(const FlightPlan& plan) const {
    const std::size_t index = plan.activeLeg + (abeamAlong ? 1 : 0);
    return index < plan.legCount() ? &plan.legs[index] : nullptr;
}

// A join ending on a straight too near its end for the roll onto the piece after leaves the
// aircraft on the path beyond, however far it goes: ended 0.15-0.28 nm before the end of the
// 0.55 nm between a reversal's turn and the 290-degree turn the other way after it, where the roll
// from one bank to the other takes 0.7 nm, the join took the aircraft round that turn too, 55 nm
// flown for a fix 3.4 nm away. The leg's last straight runs into the turn drawn at its fix, on the
// next leg, alike.
bool joinLeavesRollBeforeBend(const FlightPlan& plan, std::size_t index, std::size_t straight,
                              const PathSegment& joinEnd, double groundSpeed) {
    const PathSegment* after = lnav::pieceAfter(plan, index, straight);
    if (after == nullptr) {
        return true;
    }
    const PathSegment& piece = plan.legs[index].drawnPath()[straight];
    const double room =
        piece.length() - piece.alongTrack(joinEnd.endLatitude, joinEnd.endLongitude);
    return room >= groundSpeed * lnav::rollLeadSeconds(joinEnd, *after) / kSecondsPerHour;
}

} // namespace tavi

namespace tavi::lnav {

namespace {

// Nautical miles from the path within which the flight director's law captures it.
constexpr double kCaptureNm = 0.25;
// Degrees: the steepest intercept LNAV's own law flies back to its path.
constexpr double kLawIntercept = 30.0;
// Degrees: the same onto a drawn turn, which bends under the aircraft as it closes: engaged 0.23 nm
// outside a turn at FL280 on a track 27 degrees inside its course, the arc law crossed the turn and
// flew 0.74 nm beyond it.
constexpr double kArcLawIntercept = 10.0;
// A join catching up a turn out it fell behind turns this many times as wide as LNAV's tightest
// turn at the present ground speed: about 25 of its 27 degrees of bank. At 1.2 times, or at the
// speed with the whole wind behind, a join 14 degrees behind a turn drawn for 500 kt at FL340
// caught up too slowly and was flown 1.20 and 1.78 nm outside that turn, where LNAV's own law had
// flown 0.81.
constexpr double kCatchUpBankMargin = 1.1;

// Nautical miles along the pieces to their point nearest the fix, found at a fiftieth of each.
double alongToAbeam(const std::vector<PathSegment>& pieces, const Waypoint& fix) {
    constexpr int kShares = 50;
    double nearest = std::numeric_limits<double>::max();
    double abeam = 0.0;
    double before = 0.0;
    for (const PathSegment& piece : pieces) {
        for (int k = 0; k <= kShares; ++k) {
            const double share = static_cast<double>(k) / kShares;
            double latitude = 0.0;
            double longitude = 0.0;
            piece.pointAtShare(share, latitude, longitude);
            const double distance =
                GcNav::distanceBetween(latitude, longitude, fix.latitude, fix.longitude);
            if (distance < nearest) {
                nearest = distance;
                abeam = before + share * piece.length();
            }
        }
        before += piece.length();
    }
    return abeam;
}

} // namespace

void LnavFrame::takeUp() {
    if (!in.navigationReady || !plan.hasOriginAndDestination() ||
        plan.activeLeg >= plan.legCount()) {
        return;
    }
    FlightPlanLeg& active = leg();
    if (flownOnItsPath(active)) {
        keepJoin(active);
        if (!join && (offCourseBeyondLaw(active) || joinsFromTurnOut(active))) {
            rejoinBeyondActivePath();
        }
    } else if (offHoldCourseBeyondLaw(active)) {
        plan.rejoinHoldFromAircraft(context);
    }
}

// A leg whose procedure requires the turn onto it one way is joined, from where LNAV engages,
// along a path drawn for that turn: the flight director's own law (27 degrees of bank until the
// track is within 45 degrees of the course, then LNAV's intercept) flew a turn the map did not
// draw, up to 4.6 nm beside the leg. So is a path LNAV engages on off its course. The join is
// dropped once LNAV is left, when another leg is
// active or the leg is started afresh, or when its path is laid out where the join no longer
// ends on it.
void LnavFrame::keepJoin(const FlightPlanLeg& active) {
    if (join && (!host.lnavEngaged() || !join->joinsActiveLeg(plan) ||
                 join->legJoined(plan) == nullptr || !join->pieceEndedOn(*join->legJoined(plan)))) {
        join.reset();
    }
    if (engaging && !join) {
        std::vector<PathSegment> pieces = requiredTurnJoin(active);
        if (pieces.empty()) {
            pieces = offPathJoin(active);
        }
        if (!pieces.empty()) {
            join = LnavJoin(plan, std::move(pieces));
        }
    }
}

const PathSegment* LnavFrame::straightUnderAircraft(const FlightPlanLeg& active) const {
    if (!in.airborne || active.segmentIndex >= active.drawnPath().size()) {
        return nullptr;
    }
    const PathSegment& piece = active.drawnPath()[active.segmentIndex];
    return piece.turnDirection == kSegmentStraight ? &piece : nullptr;
}

double LnavFrame::courseAbeam(const PathSegment& piece) const {
    const double along = piece.alongTrack(in.latitude, in.longitude);
    return GcNav::courseAtFractionBetween(piece.startLatitude, piece.startLongitude,
                                          piece.endLatitude, piece.endLongitude,
                                          std::clamp(fractionOf(along, piece.length()), 0.0, 1.0));
}

double LnavFrame::joinRadius(double turn) const {
    // Drawn for the whole wind behind the aircraft, as the leg's own turns are.
    const double speed = std::max(static_cast<double>(in.groundSpeed),
                                  context.presentTrueAirspeed() + context.presentWindSpeed());
    double lead = 0.0;
    return context.turnGeometry(turn, speed, context.presentTrueAirspeed(), lead, in.altitude);
}

// None where the leg requires no turn or its turn is flown, nor for a track within 45 degrees
// of the course, where the flight director counts the turn as flown.
std::vector<PathSegment> LnavFrame::requiredTurnJoin(const FlightPlanLeg& active) const {
    const int32_t direction = active.trmLeg.turnDirection;
    const PathSegment* piece = straightUnderAircraft(active);
    if ((direction != kTurnLeft && direction != kTurnRight) || active.trmLeg.turnDirectionDone ||
        piece == nullptr) {
        return {};
    }
    const double course = courseAbeam(*piece);
    const bool right = direction == kTurnRight;
    const double turn = normalize360(right ? course - in.trueTrack : in.trueTrack - course);
    if (turn <= kRequiredTurnDoneWithin || turn >= 360.0 - kRequiredTurnDoneWithin) {
        return {};
    }
    return joinTurnPath(
        {in.latitude, in.longitude, in.trueTrack, joinRadius(turn), right, std::nullopt}, *piece);
}

// LNAV's own law comes back to its path at up to 30 degrees: engaged on a track further off the
// path's course (captured at a 45-degree intercept a quarter of a mile out, or heading away), it
// turned onto the path undrawn, overshot it by half a mile and took a minute to settle, flying
// 0.3 nm more than the TO line counted. The turn onto the path is drawn from the aircraft and
// flown as drawn; within 30 degrees the law's own capture is left to it.
std::vector<PathSegment> LnavFrame::offPathJoin(const FlightPlanLeg& active) const {
    const std::optional<double> change = offCourse(active);
    if (!change || *change <= lawIntercept(active)) {
        return {};
    }
    return joinOntoStraights(plan.activeLeg, active.segmentIndex);
}

double LnavFrame::lawIntercept(const FlightPlanLeg& active) const {
    const bool onTurn = active.drawnPath()[active.segmentIndex].turnDirection != kSegmentStraight;
    return onTurn ? kArcLawIntercept : kLawIntercept;
}

// Banked beyond the autopilot's own limit beside a straight, judged also by the track the aircraft
// will have once its wings are level: engaged 67.5 degrees banked away from the path on a track
// 14.7 degrees off its course, the roll out carried the aircraft 100 degrees further round, and
// LNAV's law flew a 145-degree turn undrawn, 4.87 nm off. On a turn LNAV holds a bank, and within
// its limit its law takes the bank off as it captures.
std::optional<double> LnavFrame::offCourse(const FlightPlanLeg& active) const {
    if (!in.airborne || active.segmentIndex >= active.drawnPath().size()) {
        return std::nullopt;
    }
    return offCourse(active.drawnPath()[active.segmentIndex]);
}

double LnavFrame::offCourse(const PathSegment& piece) const {
    double course = 0.0;
    if (piece.turnDirection == kSegmentStraight) {
        course = courseAbeam(piece);
    } else {
        const double fromCentre = GcNav::courseBetween(piece.centreLatitude, piece.centreLongitude,
                                                       in.latitude, in.longitude);
        course = fromCentre + (piece.turnDirection == kSegmentRightArc ? 90.0 : -90.0);
    }
    const double offTrack = std::fabs(normalize180(course - in.trueTrack));
    const double bank = context.presentRightBank();
    if (piece.turnDirection != kSegmentStraight || std::fabs(bank) <= kSteepestAutopilotBank) {
        return offTrack;
    }
    const double levelTrack = in.trueTrack + trackTurnedRollingLevel(bank, in.groundSpeed);
    return std::max(offTrack, std::fabs(normalize180(course - levelTrack)));
}

// Engaged beside a turn 10-30 degrees off its course where no join reaches the straight after
// it, LNAV's law flew back onto the turn 0.82 nm off it and PROGRESS's TO line counted 0.49 nm
// short: beyond the turn's intercept the leg is joined from the aircraft.
bool LnavFrame::offCourseBeyondLaw(const FlightPlanLeg& active) const {
    const std::optional<double> change = offCourse(active);
    return change && *change > lawIntercept(active);
}

PathSegment LnavFrame::holdPieceFlown(const FlightPlanLeg& active) const {
    const HoldingPattern& hold = active.holding;
    if (hold.holdInPattern == 0 && hold.entryPiecesFlown < active.holdEntry.size()) {
        return active.holdEntry[hold.entryPiecesFlown];
    }
    PathSegment piece;
    const bool turning = hold.holdPhase == HoldingPattern::kPhaseFixTurn ||
                         hold.holdPhase == HoldingPattern::kPhaseFarTurn;
    if (turning) {
        const auto& centre = hold.holdPhase == HoldingPattern::kPhaseFixTurn ? hold.fixTurnCentre
                                                                             : hold.farTurnCentre;
        piece.turnDirection = hold.rightTurns != 0 ? kSegmentRightArc : kSegmentLeftArc;
        piece.centreLatitude = centre[0];
        piece.centreLongitude = centre[1];
        piece.radius = hold.turnRadius;
        return piece;
    }
    const bool inbound = hold.holdPhase == HoldingPattern::kPhaseInbound;
    const int first = inbound ? HoldingPattern::kInboundStart : HoldingPattern::kOutboundStart;
    const int last = inbound ? HoldingPattern::kFix : HoldingPattern::kOutboundEnd;
    return straightPiece(hold.cornerLatitudes[first], hold.cornerLongitudes[first],
                         hold.cornerLatitudes[last], hold.cornerLongitudes[last]);
}

// NAV engaged in a hold far off the course of the piece the aircraft flies: the hold's own laws
// flew back onto it undrawn, engaged 0.24 nm outside the last turn of an entry at FL280 on a track
// 50 degrees outward, 1.43 nm off. Beyond the law's intercept the hold is rejoined from the
// aircraft.
bool LnavFrame::offHoldCourseBeyondLaw(const FlightPlanLeg& active) const {
    if (!engaging || !in.airborne || !active.isHoldLeg() || active.holding.entered == 0) {
        return false;
    }
    const PathSegment piece = holdPieceFlown(active);
    const double intercept =
        piece.turnDirection == kSegmentStraight ? kLawIntercept : kArcLawIntercept;
    return offCourse(piece) > intercept;
}

// Onto the straight under the aircraft or, where the join runs past its end, a later one: a long
// leg's path is drawn in straights of 20 nm, and one begun with a turn has its straight after it.
// Each join is drawn for its own turn, from the track onto that straight's course: drawn for the
// leg's 2.2 degrees off its first straight, the join onto a later one 80 degrees round was a
// circle of 36.7 nm, flown as a loop of 250 nm.
std::vector<PathSegment> LnavFrame::joinOntoStraights(std::size_t index, std::size_t first,
                                                      bool catchingUp) const {
    const FlightPlanLeg& leg = plan.legs[index];
    JoinStart start{in.latitude,
                    in.longitude,
                    in.trueTrack,
                    0.0,
                    false,
                    std::nullopt,
                    context.presentRightBank(),
                    in.groundSpeed,
                    rollInBeforeJoin(catchingUp)};
    for (std::size_t k = first; k < leg.drawnPath().size(); ++k) {
        const PathSegment& straight = leg.drawnPath()[k];
        if (straight.turnDirection != kSegmentStraight) {
            continue;
        }
        start.radius = joinRadius(std::fabs(normalize180(courseAbeam(straight) - in.trueTrack)));
        std::vector<PathSegment> pieces =
            catchingUp ? catchUpJoin(start, kCatchUpBankMargin * lnavTurnRadius(), straight)
                       : joinFromAside(start, straight);
        if (!pieces.empty() &&
            joinLeavesRollBeforeBend(plan, index, k, pieces.back(), in.groundSpeed)) {
            return pieces;
        }
    }
    return {};
}

// A join catching up a turn it fell behind begins its turn at once: drawn after the whole roll
// from wings level, 7 s straight on 14 degrees off the turn's course, it was flown 1.08 nm outside
// that turn. Half the roll flown straight puts the drawn turn where the rolling aircraft's is
// centred, as LNAV's roll lead does before a piece that bends.
double LnavFrame::rollInBeforeJoin(bool catchingUp) const {
    return catchingUp ? in.groundSpeed * kRollLeadSeconds / kSecondsPerHour
                      : in.groundSpeed * kRollInHours;
}

bool LnavFrame::passedTurnOutStart(const FlightPlanLeg& active) const {
    const std::vector<PathSegment>& path = active.drawnPath();
    const auto straight = std::find_if(path.rbegin(), path.rend(), [](const PathSegment& piece) {
        return piece.turnDirection == kSegmentStraight;
    });
    auto turnStart = static_cast<std::size_t>(path.rend() - straight);
    // A path of turns alone turns in on one circle and out on another: taken from its first
    // piece, the turn in counted as the turn out, and an aircraft 7.9 nm beside the turn in at
    // FL280 had the fix counted as passed 16.2 nm from it.
    if (turnStart == 0 && !path.empty()) {
        turnStart = path.size() - 1;
        while (turnStart > 0 && !curvatureChanges(path[turnStart - 1], path[turnStart])) {
            --turnStart;
        }
    }
    if (turnStart >= path.size() || active.segmentIndex + 1 < turnStart) {
        return false;
    }
    // LNAV rolls into the turn before it begins: on the straight before it, the aircraft within
    // a roll-in of its start counts as in it.
    const double early = rollInDistance(in.groundSpeed);
    if (active.segmentIndex < turnStart) {
        const PathSegment& before = path[active.segmentIndex];
        if (before.length() - before.alongTrack(in.latitude, in.longitude) > early) {
            return false;
        }
    }
    const PathSegment& first = path[turnStart];
    const Waypoint& fix = active.wpt;
    return GcNav::distanceBetween(in.latitude, in.longitude, fix.latitude, fix.longitude) <=
           GcNav::distanceBetween(first.startLatitude, first.startLongitude, fix.latitude,
                                  fix.longitude) +
               early;
}

bool LnavFrame::fixAheadOutsideTurnCircle(const FlightPlanLeg& active) const {
    const Waypoint& fix = active.wpt;
    const double bearing =
        GcNav::courseBetween(in.latitude, in.longitude, fix.latitude, fix.longitude) - in.trueTrack;
    const double distance =
        GcNav::distanceBetween(in.latitude, in.longitude, fix.latitude, fix.longitude);
    return std::fabs(normalize180(bearing)) < kAheadWithin && distance > joinRadius(180.0) &&
           !fixInsideTurnCircle(active);
}

// Inside a circle of radius r tangent to the track at the aircraft where the fix lies within
// 2 r |sin b| of it, b its bearing off the track.
bool LnavFrame::fixInsideTurnCircle(const FlightPlanLeg& active) const {
    const Waypoint& fix = active.wpt;
    const double distance =
        GcNav::distanceBetween(in.latitude, in.longitude, fix.latitude, fix.longitude);
    const double bearing =
        GcNav::courseBetween(in.latitude, in.longitude, fix.latitude, fix.longitude) - in.trueTrack;
    return distance < 2.0 * joinRadius(180.0) * std::fabs(std::sin(toRadians(bearing)));
}

// NAV pressed in HDG inside the lead of the turn at the fix: the aircraft flew on straight beside
// the drawn turn, which curves away from it, NAV armed for good (48-62 % into leads of 2.7-3.7 nm,
// a quarter of a mile outside the turn and more); engaged there, LNAV's law flew back onto the
// turn from 0.95 nm outside. The fix counts as passed and the next leg is joined from the
// aircraft, as when LNAV engages past the turn's start off its course. A turn drawn as the next
// leg's first piece ends the active leg at its start, and the fix is sequenced there: beside the
// turn the active leg then opens with, NAV pressed 3.37 nm into a 150-degree turn's 3.74-nm lead
// stayed armed for good. There the active leg is joined from the aircraft.
bool LnavFrame::joinsFromTurnOut(const FlightPlanLeg& active) const {
    if (!in.airborne || active.segmentIndex >= active.drawnPath().size()) {
        return false;
    }
    const PathSegment* turn = turnOutBeside(active);
    if (turn == nullptr) {
        turn = openingTurnBeside(active);
    }
    return turn != nullptr && notClosingOn(*turn);
}

const PathSegment* LnavFrame::turnOutBeside(const FlightPlanLeg& active) const {
    if (!passedTurnOutStart(active) || !nextLegMayBeJoined(active)) {
        return nullptr;
    }
    // Within a roll-in of the turn out, the straight before it is flown as the turn.
    const std::vector<PathSegment>& path = active.drawnPath();
    const std::size_t turning = path[active.segmentIndex].turnDirection == kSegmentStraight
                                    ? active.segmentIndex + 1
                                    : active.segmentIndex;
    if (turning >= path.size() || path[turning].turnDirection == kSegmentStraight) {
        return nullptr;
    }
    return &path[turning];
}

const PathSegment* LnavFrame::openingTurnBeside(const FlightPlanLeg& active) const {
    const std::vector<PathSegment>& path = active.drawnPath();
    const PathSegment& first = path.front();
    if (first.turnDirection == kSegmentStraight) {
        return nullptr;
    }
    for (std::size_t k = 1; k <= active.segmentIndex; ++k) {
        if (curvatureChanges(path[k - 1], path[k])) {
            return nullptr;
        }
    }
    const Waypoint fix = plan.fromWaypoint(plan.activeLeg);
    const bool pastStart =
        active.segmentIndex > 0 || first.alongTrack(in.latitude, in.longitude) > 0.0;
    const bool insideLead =
        GcNav::distanceBetween(in.latitude, in.longitude, fix.latitude, fix.longitude) <
        GcNav::distanceBetween(first.startLatitude, first.startLongitude, fix.latitude,
                               fix.longitude);
    return pastStart && insideLead ? &path[active.segmentIndex] : nullptr;
}

// Engaged inside the capture band but heading away from the turn, LNAV's law at full bank closes
// the angle only as fast as its own turn outruns the drawn one: NAV pressed 0.25 nm outside a
// turn of 4.8 nm, 24 degrees behind its track, was flown 1.02 nm off it. The aircraft is judged by
// how far off it will be once it heads along the turn.
bool LnavFrame::notClosingOn(const PathSegment& turn) const {
    const double fromCentre =
        GcNav::courseBetween(turn.centreLatitude, turn.centreLongitude, in.latitude, in.longitude);
    const bool right = turn.turnDirection == kSegmentRightArc;
    const double course = fromCentre + (right ? 90.0 : -90.0);
    // Right of the path (positive) and turning left of its course closes on it, and the reverse.
    const double towards = normalize180(in.trueTrack - course);
    if (s.crossTrackError * towards < 0.0) {
        return false;
    }
    if (std::fabs(s.crossTrackError) >= kCaptureNm) {
        return true;
    }
    // Closing the angle the way the drawn turn goes gains on it by the difference of the two
    // curvatures, the other way by their sum, LNAV turning as tight as it may. While the wings
    // roll in the aircraft flies on straight and the drawn turn bends on: drawn for the whole
    // wind at 500 kt over the ground, a turn LNAV engaged in 9-16 degrees behind was judged by
    // the drawn bank as flown as drawn, and the law flew it up to 1.07 nm outside.
    const bool sameWay = (towards < 0.0) == right;
    const double gain = 1.0 / lnavTurnRadius() + (sameWay ? -1.0 : 1.0) / turn.radius;
    if (gain <= 0.0) {
        return false;
    }
    const double rollIn = rollInDistance(in.groundSpeed);
    const double bent = rollIn / turn.radius * (sameWay ? 1.0 : -1.0);
    const double angle = std::fabs(towards) + toDegrees(bent);
    const double rolledOff = rollIn * std::sin(toRadians(std::fabs(towards))) +
                             (sameWay ? 0.5 : -0.5) * rollIn * rollIn / turn.radius;
    const double drift = (1.0 - std::cos(toRadians(std::clamp(angle, 0.0, 180.0)))) / gain;
    return std::fabs(s.crossTrackError) + rolledOff + drift >= kCaptureNm;
}

double LnavFrame::lnavTurnRadius() const {
    const double tightest = context.lnavTightestTurn(in.groundSpeed);
    return tightest > 0.0 ? tightest : joinRadius(180.0);
}

// A fix held at is never passed by: its hold is entered there.
bool LnavFrame::nextLegMayBeJoined(const FlightPlanLeg& active) const {
    return active.holding.active == 0 && plan.activeLeg + 1 < plan.legCount() &&
           plan.legs[plan.activeLeg + 1].isFixLeg();
}

// A climb to an altitude ends at the altitude, not abeam the point placed for it: sequenced there,
// a go-around's climb was left 0.27 nm short of the altitude PROGRESS counted to, 200 ft below
// it. A climb the join outlasts ends where the join is flown, on the next leg's path.
bool LnavFrame::passAbeamFix() {
    if (!join || !join->abeamAlong) {
        return false;
    }
    const FlightPlanLeg& active = leg();
    const bool passed =
        active.endsAtAltitude()
            ? climbDone(active) || join->piecesFlown >= join->pieces.size()
            : join->distanceToGo(active, in.latitude, in.longitude).value_or(0.0) <= 0.0;
    if (!passed) {
        return false;
    }
    sequence();
    join->activeLegChange = plan.lastChange().countAtActiveLegReplaced;
    join->abeamAlong.reset();
    return true;
}

// Captured on the turn out of the active leg, or too near its fix for a join to reach the leg's
// path, LNAV's law flew the rest of the turn or leg undrawn, 1-4 nm off it and past the fix
// without sequencing it near its path. With the fix inside the aircraft's turn circle the leg
// laid out from the aircraft looped round to it, 26-32 nm flown for a fix 4-6 nm ahead. Either
// way the fix is given up for the next leg, joined from the aircraft as from beside it, and
// sequenced where the join passes abeam it. Sequenced at once on a turn out longer than its leg,
// the fix was passed 15 nm before the aircraft came abeam it. Where no join reaches the next
// leg's path, the leg after the turn out, or else the active one, is flown from the aircraft to
// its fix, on the path drawn for it from there. The active one is where its fix lies ahead
// farther than a turn's radius, outside the turn circles: given up for a next leg drawn as an S
// whose straight was too short to join, 14 nm short of the fix the aircraft headed for, the path
// from the aircraft went round to the next fix behind it in loops of 206 and 213 degrees. Flown
// to 1.2 nm ahead at a radius of 7.6 nm, a fix left the path from the aircraft begun in its turn
// out, and NAV armed there never captured it.
void LnavFrame::rejoinBeyondActivePath() {
    const FlightPlanLeg& active = leg();
    const bool turnOut = nextLegMayBeJoined(active) && passedTurnOutStart(active);
    if (turnOut || (nextLegMayBeJoined(active) && fixInsideTurnCircle(active))) {
        if (std::vector<PathSegment> pieces = joinOntoStraights(plan.activeLeg + 1, 0, turnOut);
            !pieces.empty()) {
            const double abeam = alongToAbeam(pieces, active.wpt);
            join = LnavJoin(plan, std::move(pieces), abeam);
            return;
        }
    }
    if (turnOut && !fixAheadOutsideTurnCircle(active)) {
        sequence();
    }
    plan.joinFromAircraft(context);
}

// False once the join is flown, or without one. The roll onto the piece after, the leg's own
// after the last, is asked for its roll lead before the path bends otherwise, as along the leg:
// asked for at the end of each piece, the aircraft rolled out of a join's first turn 10 degrees
// past its intercept and left its last 0.3 nm beside the leg.
bool LnavFrame::steerJoin(const FlightPlanLeg& active) {
    if (passAbeamFix()) {
        return steerJoin(leg());
    }
    if (!join || join->piecesFlown >= join->pieces.size()) {
        return false;
    }
    s.pathValid = true;
    setFixValues(active);
    const std::size_t flying = join->piecesFlown;
    const PathSegment& piece = join->pieces[flying];
    const FlightPlanLeg& joinedLeg = *join->legJoined(plan);
    const std::optional<std::size_t> joined = join->pieceEndedOn(joinedLeg);
    const PathSegment* next = flying + 1 < join->pieces.size() ? &join->pieces[flying + 1]
                              : joined                         ? &joinedLeg.drawnPath()[*joined]
                                                               : nullptr;
    const double lead = next != nullptr && curvatureChanges(piece, *next)
                            ? in.groundSpeed * rollLeadSeconds(piece, *next) / kSecondsPerHour
                            : 0.0;
    if (steerPiece(piece, lead)) {
        ++join->piecesFlown;
        s.legAdvanced = true;
    }
    return true;
}

} // namespace tavi::lnav

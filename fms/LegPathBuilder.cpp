#include "fms/LegPathBuilder.h"

#include "fms/FlightPlan.h"
#include "fms/JoinTurnPath.h"
#include "fms/LegPathLayout.h"
#include "navdata/GcNav.h"
#include "navdata/RhumbNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tavi {

namespace {

constexpr double kMaxRhumbPiece = 100.0;
// A straight is cut into no more pieces than this, longer ones on a long leg: a piece is a great
// circle, flown as one whatever its length, and the pieces of an ocean crossing would otherwise
// take memory by the miles (1.5 GB for a stored plan of 10,000 far-apart points).
constexpr double kMaxStraightPieces = 16.0;
constexpr double kPieceCountTolerance = 1e-9;

bool isHeadingLegWithoutManualEnd(const FlightPlanLeg& leg) {
    const TerminalLegType type = leg.legType();
    return (type == TerminalLegType::FM || type == TerminalLegType::VM) && !leg.manualTermination;
}

} // namespace

void appendStraightPieces(std::vector<PathSegment>& path, double aLatitude, double aLongitude,
                          double eLatitude, double eLongitude, double maxLength, bool rhumbLine) {
    const double distance =
        rhumbLine ? RhumbNav::distanceBetween(aLatitude, aLongitude, eLatitude, eLongitude)
                  : GcNav::distanceBetween(aLatitude, aLongitude, eLatitude, eLongitude);
    maxLength = std::max(maxLength, distance / kMaxStraightPieces);
    if (maxLength >= distance) {
        path.push_back(straightPiece(aLatitude, aLongitude, eLatitude, eLongitude));
        return;
    }
    const double course = RhumbNav::courseBetween(aLatitude, aLongitude, eLatitude, eLongitude);
    const auto pointAt = [&](double fraction, double& latitude, double& longitude) {
        if (rhumbLine) {
            RhumbNav(aLatitude, aLongitude)
                .destination(course, fraction * distance, latitude, longitude);
        } else {
            GcNav(aLatitude, aLongitude)
                .intermediatePoint(eLatitude, eLongitude, fraction, latitude, longitude);
        }
    };
    const double step = maxLength / distance;
    // A span of a whole number of pieces gets no extra piece of rounding length.
    const auto count = static_cast<int>(std::ceil(distance / maxLength - kPieceCountTolerance));
    // Room for the pieces and the turn out of the leg at once: grown piece by piece, a long plan's
    // paths held twice the pieces they need.
    path.reserve(path.size() + static_cast<std::size_t>(count) + 1);
    double fromLatitude = aLatitude;
    double fromLongitude = aLongitude;
    for (int k = 1; k <= count; ++k) {
        double toLatitude = eLatitude;
        double toLongitude = eLongitude;
        if (k < count) {
            pointAt(k * step, toLatitude, toLongitude);
        }
        path.push_back(straightPiece(fromLatitude, fromLongitude, toLatitude, toLongitude));
        fromLatitude = toLatitude;
        fromLongitude = toLongitude;
    }
}

LegPathBuilder::LegPathBuilder(FlightPlan& plan, const FlightPlanContext& context)
    : plan(plan), context(context), legs(plan.legs) {}

void LegPathBuilder::buildUntil(Progress& progress, std::size_t end) {
    const bool fromTheFirstLeg = progress.next == 0;
    if (fromTheFirstLeg) {
        progress = Progress{};
        recordActiveLegDrawn();
        for (FlightPlanLeg& leg : legs) {
            leg.path.clear();
            leg.pathLaidOut();
        }
    }
    layOutStartTurns();
    bool& noTurnIn = progress.noTurnIn;
    Handover& handed = progress.handed;
    std::size_t& k = progress.next;
    for (; k < std::min(end, legs.size()); ++k) {
        const FlightPlanLeg& leg = legs[k];
        if (leg.isDiscontinuity()) {
            handed = Handover{};
            noTurnIn = true;
            continue;
        }
        if (leg.leadsToProcedureTurnPoint() && k > 0 && !leg.hasOwnStart() &&
            !legs[k - 1].isDiscontinuity()) {
            handed = Handover{};
            handed.start = buildProcedureTurn(k);
            legs[k].pathLaidOut();
            noTurnIn = true;
            continue;
        }
        if ((k >= 2 && legs[k - 2].isDiscontinuity()) || startsAfresh(k) ||
            (k >= 1 && legs[k - 1].isProcedureTurnLeg())) {
            noTurnIn = true;
        }
        const bool noTurnOut = noTurnOutOf(k);
        const bool afterPathWentOn = handed.leftOff.has_value();
        handed = holdFlownPart(k, noTurnOut, buildLeg(k, noTurnIn, noTurnOut, handed));
        if (afterPathWentOn) {
            passFixBeside(k - 1);
            legs[k - 1].pathLaidOut();
        }
        legs[k].pathLaidOut();
        recordTurnConditions(legs[k]);
        noTurnIn = noTurnOut && !handed.turn;
    }
    if (fromTheFirstLeg) {
        expectWaitingLengths(k);
    }
}

// Counted fix to fix, each waiting leg of a long route was about 0.11 nm longer than its drawn
// path, the turns cut short at its fixes: the distance to the destination dropped by 1,100 nm in
// the seconds the far legs took to be laid out. The route's own legs laid out first tell how much
// shorter than their chords they are drawn; a leg is never expected longer than its chord. The
// expectation is made once: made again at each slice, it swung with the mix of legs laid out.
void LegPathBuilder::expectWaitingLengths(std::size_t next) {
    double drawn = 0.0;
    double chords = 0.0;
    for (std::size_t k = 0; k < std::min(next, legs.size()); ++k) {
        const FlightPlanLeg& leg = legs[k];
        if (!leg.path.empty() && leg.distance > 0.0 && leg.isFixLeg() && !leg.aircraftStart &&
            !leg.isHoldLeg() && !leg.isProcedureTurnLeg()) {
            drawn += leg.drawnLength;
            chords += leg.distance;
        }
    }
    const double ratio = chords > 0.0 ? std::min(drawn / chords, 1.0) : 1.0;
    for (std::size_t k = next; k < legs.size(); ++k) {
        legs[k].expectLength(legs[k].distance * ratio);
    }
}

// A leg begun at the aircraft starts with the turn from the aircraft's track, laid out from where
// the leg began however often the path is built again, so that it stays under the aircraft. A
// course to a fix whose coded start lies beside the fix before it starts with the join from that
// fix onto its course.
void LegPathBuilder::layOutStartTurns() {
    startTurns.clear();
    for (std::size_t k = 0; k < legs.size(); ++k) {
        const FlightPlanLeg& leg = legs[k];
        const bool fromAircraft = leg.aircraftStart && leg.startKind == kStartDirectTo &&
                                  leg.hasOwnStart() && leg.isFixLeg() && !leg.isArcLeg();
        const std::optional<JoinStart> start =
            fromAircraft ? leg.aircraftStart : courseJoinFromFixBefore(k);
        if (!start) {
            continue;
        }
        StartTurn turn;
        turn.pieces = startTurnPath(*start, leg.wpt.latitude, leg.wpt.longitude);
        if (turn.pieces.empty()) {
            continue;
        }
        turn.rolledOut = leg.src;
        turn.rolledOut.latitude = turn.pieces.back().endLatitude;
        turn.rolledOut.longitude = turn.pieces.back().endLongitude;
        // Most plans have no leg begun at the aircraft, and need no room for its turn.
        startTurns.resize(legs.size());
        startTurns[k] = std::move(turn);
    }
}

void LegPathBuilder::recordActiveLegDrawn() {
    activeDrawn.clear();
    activeFlying = 0;
    if (plan.activeLeg < legs.size()) {
        activeDrawn = legs[plan.activeLeg].path;
        activeFlying = legs[plan.activeLeg].segmentIndex;
        activeFix = {legs[plan.activeLeg].wpt.latitude, legs[plan.activeLeg].wpt.longitude};
    }
}

// A course to a fix coded to start beside the fix before it, where the leg before ends: its course
// made true with a variation other than the one the procedure was coded for misses that fix (by
// 0.9 nm 6 nm out at 8.7 degrees). Drawn from its coded start, the path leapt there from the fix
// with no turn between the legs, and the fix was sequenced 1.6 nm from it with the aircraft a
// mile off the final. The leg is joined from the fix before, on the track the leg before reaches
// it on, as a leg begun there; none for any other leg.
std::optional<JoinStart> LegPathBuilder::courseJoinFromFixBefore(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (k == 0 || leg.legType() != TerminalLegType::CF || !leg.hasOwnStart() ||
        leg.startKind != kStartFromPreviousFix || !leg.isFixLeg()) {
        return std::nullopt;
    }
    const FlightPlanLeg& before = legs[k - 1];
    if (before.isDiscontinuity() || !before.isFixLeg() || before.isHoldLeg() || before.isArcLeg() ||
        before.orbit.active || before.isManualTermination() ||
        before.startKind == kStartIntercept) {
        return std::nullopt;
    }
    const Waypoint& fix = before.wpt;
    if (GcNav::distanceBetween(leg.src.latitude, leg.src.longitude, fix.latitude, fix.longitude) <=
        kSameFixNm) {
        return std::nullopt;
    }
    const Waypoint& from = legStart(k - 1);
    const double track = normalize360(
        GcNav::courseBetween(fix.latitude, fix.longitude, from.latitude, from.longitude) + 180.0);
    const double courseAtFix =
        normalize360(GcNav::courseBetween(leg.wpt.latitude, leg.wpt.longitude, leg.src.latitude,
                                          leg.src.longitude) +
                     180.0);
    const double change = normalize180(courseAtFix - track);
    double lead = 0.0;
    const double radius = drawnTurn(std::max(std::fabs(change), kFullBankChange), before, lead);
    if (!(radius > 0.0)) {
        return std::nullopt;
    }
    const TurnConditions drawn = turnConditions(before);
    return JoinStart{fix.latitude, fix.longitude,     track,
                     radius,       change >= 0.0,     courseAtFix,
                     0.0,          drawn.groundSpeed, drawn.groundSpeed * kRollInHours};
}

bool LegPathBuilder::lastBeforeBreak(std::size_t k) const {
    return k + 1 == legs.size() || legs[k + 1].isDiscontinuity();
}

bool LegPathBuilder::endsAtFix(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    return noTurnOutOf(k) && !leg.isArcLeg() && !leg.orbit.active;
}

bool LegPathBuilder::noTurnOutOf(std::size_t k) const {
    return legs[k].trmLeg.flyOver || noTurnAfterFix(k);
}

bool LegPathBuilder::noTurnAfterFix(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (leg.isHoldLeg() || leg.isArcLeg() || leg.orbit.active || leg.startKind == kStartIntercept ||
        k + 1 == legs.size()) {
        return true;
    }
    const FlightPlanLeg& next = legs[k + 1];
    // The leg to a fix the crew holds at is turned onto like any other: left undrawn, the turn
    // before it was anticipated and the fix before it left up to 0.35 nm early.
    return next.isDiscontinuity() || next.isProcedureHoldLeg() || !next.isFixLeg() ||
           next.isManualTermination() || startsAfresh(k + 1) || leg.isManualTermination() ||
           (k > 0 && legs[k - 1].isManualTermination()) || next.isProcedureTurnLeg();
}

LegPathBuilder::Handover LegPathBuilder::buildLeg(std::size_t k, bool noTurnIn, bool noTurnOut,
                                                  const Handover& handed) {
    FlightPlanLeg& leg = legs[k];
    const FlightPlanLeg& prev = legs[k == 0 ? 0 : k - 1];
    if (prev.isDiscontinuity() || leg.isDiscontinuity() || isHeadingLegWithoutManualEnd(prev)) {
        return {};
    }
    if (leg.startKind == kStartIntercept) {
        buildRhumbLeg(leg);
        return {};
    }
    const Waypoint& legFrom = legStart(k);
    const Waypoint& fix = leg.wpt;
    const double span =
        GcNav::distanceBetween(legFrom.latitude, legFrom.longitude, fix.latitude, fix.longitude);
    if (span == 0.0) {
        return {};
    }
    if (const StartTurn* startTurn = startTurnOf(k)) {
        leg.path = startTurn->pieces;
    }
    Turn in = noTurnIn ? Turn{} : turnIn(k, handed);
    // A turn in that passes over the fix its leg ends at and rolls out beyond it ends at the fix:
    // rolled out 0.03-0.06 nm beyond a fix flown over, the path ran back to it at a corner of 174
    // degrees.
    const bool cutOverFix =
        endsAtFix(k) && turnInPassesOverFix(k, in) && cutTurnInNearestFix(k, in).has_value();
    std::optional<LatLon> offLeg;
    if (in.hasArc) {
        offLeg = in.end;
    } else if (!noTurnIn && !leg.isArcLeg()) {
        offLeg = handed.leftOff;
    }
    const std::optional<LatLon> start = leg.hasOwnStart() ? std::nullopt : handed.start;
    const LatLon pathStart =
        offLeg ? *offLeg : start.value_or(LatLon{legFrom.latitude, legFrom.longitude});
    Turn out;
    if (!noTurnOut) {
        out = turnOut(k, span, offLeg ? offsetFrom(legFrom, fix, pathStart).along : 0.0, offLeg,
                      in.hasArc ? &in.afterFix : nullptr);
    }
    const bool crossed = out.fromBeside && crossIntoTurnOut(k, in, out);
    const bool turnsOut = !noTurnOut && !legs[k + 1].isArcLeg();
    const bool noRoom =
        !crossed && !cutOverFix && offLeg && noRoomToRejoin(k, pathStart, out, turnsOut);
    std::vector<PathSegment> aimedPieces;
    const bool cornersOnly =
        !crossed && offLeg && cornersBeforeTurnOut(k, pathStart, out, turnsOut);
    const bool aimed = (out.fromBeside || noRoom || cornersOnly) &&
                       aimAtFix(k, in, turnsOut ? &out : nullptr, cornersOnly, aimedPieces);
    const bool goesOn = noRoom && !aimed && turnsOut;
    // With no turn after the fix, the path ends where the turn in passes nearest it: cut across
    // from there to a last fix too near to rejoin its leg, the path turned corners of 45-72
    // degrees, flown 1.2-3.5 nm outside. A hold begins at its fix, so its leg never ends beside it.
    const bool endsBeside = noRoom && !aimed && !turnsOut && !leg.isHoldLeg();
    // A fix flown over is flown over, wherever the turn in leaves the path, also where it ended
    // on the leg before, beside its fix: left there, the path cut across to the fix at corners
    // of 28-51 degrees.
    // So is a last fix whose path, ended beside it, would pass it wider than LNAV sequences a fix
    // with no turn after it: gone on to abeam it, the path ended 0.08-0.18 nm beyond the longest
    // lead of a turn, and 2.98 nm beside a fix inside the turn after a DIRECT TO.
    const bool turnsBackToFix =
        endsBeside && in.hasArc &&
        (leg.trmLeg.flyOver || (lastBeforeBreak(k) && passesLastFixBeside(k, in.afterFix)));
    const std::optional<Turn> turnInGoesOn =
        goesOn || (endsBeside && !turnsBackToFix) ? cutTurnInNearestFix(k, in) : std::nullopt;
    const LatLon pathEnd = out.hasArc ? out.start : LatLon{fix.latitude, fix.longitude};
    Handover next;
    if (in.hasArc && in.hasAfterFix) {
        leg.path.push_back(in.afterFix);
    }
    if (crossed) {
        leg.path.push_back(straightPiece(in.end.latitude, in.end.longitude, out.start.latitude,
                                         out.start.longitude));
    } else if (aimed) {
        leg.path.insert(leg.path.end(), aimedPieces.begin(), aimedPieces.end());
    } else if (leg.isArcLeg()) {
        // An arc leg keeps its arc whatever the turn onto it did: without a fly-by the arc
        // starts at the fix.
        appendArcAroundNavaid(leg, pathStart.latitude, pathStart.longitude, pathEnd.latitude,
                              pathEnd.longitude);
    } else if (turnInGoesOn) {
        next.turn = goesOn ? turnInGoesOn : std::nullopt;
    } else if (goesOn) {
        next.leftOff = goOnBeside(leg, in, pathStart);
    } else if (turnsBackToFix) {
        appendTurnBackToFix(leg, in.afterFix);
    } else if (endsBeside && in.hasArc && lastBeforeBreak(k)) {
        appendStraightToAbeam(leg, in.afterFix);
    } else if (!cutOverFix) {
        appendRejoinAndStraight(k, pathStart, pathEnd, out.fromBeside);
    }
    leg.path.insert(leg.path.end(), out.flown.begin(), out.flown.end());
    if (out.hasArc && out.hasBeforeFix) {
        leg.path.push_back(out.beforeFix);
    }
    // Aimed at the fix with no turn drawn there, the next leg goes on from the fix as the aimed
    // path reaches it: turned in by from the leg's own course, its turn began on the leg, short
    // of the fix, and the path leapt there from the fix.
    if (out.hasArc || (aimed && turnsOut)) {
        next.turn = out;
    }
    if (leg.orbit.active) {
        appendOrbitJoin(leg);
    } else if (!next.turn) {
        next.turn = turnAfterFlyOver(k);
    }
    return next;
}

LegPathBuilder::Turn LegPathBuilder::turnIn(std::size_t k, const Handover& handed) const {
    if (legs[k - 1].isArcLeg() && legs[k].isArcLeg()) {
        return Turn{};
    }
    Turn in = handed.turn ? *handed.turn : flyByTurn(k - 1, k);
    if (!in.hasArc && k >= 2 && legs[k - 2].leadsToProcedureTurnPoint()) {
        in = turnBackAfterProcedureTurn(k);
    }
    // A fix the path ends at, a hold's, a last one or one flown over, is reached: the path turns
    // on from where the leg before left off beside its own fix. Cut across from there, it turned
    // corners of 18-51 degrees.
    if (!in.hasArc && handed.leftOff && endsAtFix(k)) {
        return turnOnFromLeftOff(k, *handed.leftOff).value_or(in);
    }
    return in;
}

// A leg whose own start is the fix before it, as an approach's course to a fix starts at the fix
// a DIRECT TO leads to, goes on from that fix: taken as a fresh start, the turn onto it was not
// drawn and LNAV left the fix before it up to 0.34 nm early.
bool LegPathBuilder::startsAfresh(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (startTurnOf(k) != nullptr) {
        return true;
    }
    if (!leg.hasOwnStart() || k == 0) {
        return leg.hasOwnStart();
    }
    const Waypoint& before = legs[k - 1].wpt;
    return GcNav::distanceBetween(leg.src.latitude, leg.src.longitude, before.latitude,
                                  before.longitude) > kSameFixNm;
}

const LegPathBuilder::StartTurn* LegPathBuilder::startTurnOf(std::size_t k) const {
    return k < startTurns.size() && startTurns[k] ? &*startTurns[k] : nullptr;
}

const Waypoint& LegPathBuilder::legStart(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (const StartTurn* startTurn = startTurnOf(k)) {
        return startTurn->rolledOut;
    }
    return leg.hasOwnStart() ? leg.src : (k == 0 ? plan.org : legs[k - 1].wpt);
}

void LegPathBuilder::buildRhumbLeg(FlightPlanLeg& leg) {
    appendStraightPieces(leg.path, leg.src.latitude, leg.src.longitude, leg.wpt.latitude,
                         leg.wpt.longitude, kMaxRhumbPiece, true);
}

double LegPathBuilder::legSpan(std::size_t k) const {
    const Waypoint& s = legStart(k);
    const Waypoint& f = legs[k].wpt;
    return GcNav::distanceBetween(s.latitude, s.longitude, f.latitude, f.longitude);
}

} // namespace tavi

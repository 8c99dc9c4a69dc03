#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/JoinTurnPath.h"
#include "fms/LegPathLayout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace tavi {

namespace {

// Degrees: a straight drawn again on a course this near is the straight drawn.
constexpr double kSameCourse = 0.1;
// Nautical miles off the piece LNAV flies beyond which the aircraft is not taken to have flown it.
constexpr double kFlownWithin = 2.0;

// The piece drawn again starts where it did and runs on the same line or circle.
bool sameStartAndWay(const PathSegment& drawn, const PathSegment& again) {
    if (drawn.turnDirection != again.turnDirection ||
        !sameSpot(drawn.startLatitude, drawn.startLongitude, again.startLatitude,
                  again.startLongitude)) {
        return false;
    }
    if (drawn.turnDirection != kSegmentStraight) {
        return sameCircle(drawn, again);
    }
    return std::fabs(normalize180(trackAlong(drawn, 0.0) - trackAlong(again, 0.0))) < kSameCourse;
}

bool samePiece(const PathSegment& drawn, const PathSegment& again) {
    return sameStartAndWay(drawn, again) &&
           sameSpot(drawn.endLatitude, drawn.endLongitude, again.endLatitude, again.endLongitude);
}

// The piece `piece` from its start to `along` nm on.
PathSegment cutAt(const PathSegment& piece, double along) {
    PathSegment cut = piece;
    piece.pointAtShare(along / piece.length(), cut.endLatitude, cut.endLongitude);
    if (cut.turnDirection == kSegmentStraight) {
        return straightPiece(cut.startLatitude, cut.startLongitude, cut.endLatitude,
                             cut.endLongitude);
    }
    cut.buildArc(true);
    return cut;
}

// Joins the piece at `at`, cut where the aircraft is, with the piece after it where that goes on
// along the same line or circle: LNAV flies on along the one piece it was on.
void joinCutPiece(std::vector<PathSegment>& path, std::size_t at) {
    if (at + 1 >= path.size()) {
        return;
    }
    const PathSegment& cut = path[at];
    const PathSegment& on = path[at + 1];
    if (cut.turnDirection != on.turnDirection) {
        return;
    }
    if (cut.turnDirection == kSegmentStraight) {
        if (std::fabs(normalize180(trackAlong(cut, 1.0) - trackAlong(on, 0.0))) >= kSameCourse) {
            return;
        }
        path[at] =
            straightPiece(cut.startLatitude, cut.startLongitude, on.endLatitude, on.endLongitude);
    } else {
        if (!sameCircle(cut, on)) {
            return;
        }
        path[at] = arcPiece(cut.startLatitude, cut.startLongitude, on.endLatitude, on.endLongitude,
                            cut.centreLatitude, cut.centreLongitude, cut.radius,
                            cut.turnDirection == kSegmentRightArc);
        path[at].buildArc(true);
    }
    path.erase(path.begin() + static_cast<std::ptrdiff_t>(at) + 1);
}

// The leg's start moved to where the pieces from the part flown end, or to `from` without any.
Waypoint rolledOutAt(const Waypoint& start, const std::vector<PathSegment>& pieces,
                     const LegPathBuilder::LatLon& from) {
    Waypoint rolledOut = start;
    if (!pieces.empty()) {
        rolledOut.latitude = pieces.back().endLatitude;
        rolledOut.longitude = pieces.back().endLongitude;
    } else {
        rolledOut.latitude = from.latitude;
        rolledOut.longitude = from.longitude;
    }
    return rolledOut;
}

} // namespace

// A crew's edit ahead lays the active leg out again, and a layout for the new leg after it drew
// the leg's turn in another way: carried on 75 degrees round where it had been drawn cut off at the
// leg's start, with the aircraft on the straight after it. LNAV found itself off a path curving
// where it flew straight. The part of the leg flown, the pieces behind LNAV's and its own up to
// the aircraft, stays as drawn.
std::optional<LegPathBuilder::FlownPart> LegPathBuilder::flownPart(std::size_t k) const {
    const FlightPlanLeg& leg = legs[k];
    if (k != plan.activeLeg || activeFlying >= activeDrawn.size() || !context.airborne() ||
        !sameSpot(leg.wpt.latitude, leg.wpt.longitude, activeFix.latitude, activeFix.longitude) ||
        startTurnOf(k) != nullptr || leg.startKind == kStartDirectTo || leg.turnOutFromAircraft ||
        !leg.isPlainFixLeg()) {
        return std::nullopt;
    }
    const PathSegment& under = activeDrawn[activeFlying];
    const bool inTurnOut =
        under.turnDirection != kSegmentStraight && activeFlying + 1 == activeDrawn.size();
    const double length = under.length();
    if (inTurnOut || !(length > 0.0)) {
        return std::nullopt;
    }
    const double latitude = context.presentLatitude();
    const double longitude = context.presentLongitude();
    FlownPart flown;
    flown.flying = activeFlying;
    flown.along = std::clamp(under.alongTrack(latitude, longitude), 0.0, length);
    LatLon abeam;
    under.pointAtShare(flown.along / length, abeam.latitude, abeam.longitude);
    if (GcNav::distanceBetween(latitude, longitude, abeam.latitude, abeam.longitude) >
            kFlownWithin ||
        (flown.flying == 0 && flown.along < kSameFixNm)) {
        return std::nullopt;
    }
    return flown;
}

bool LegPathBuilder::keepsFlownPart(std::size_t k, const FlownPart& flown) const {
    const std::vector<PathSegment>& path = legs[k].path;
    if (path.size() <= flown.flying) {
        return false;
    }
    for (std::size_t i = 0; i < flown.flying; ++i) {
        if (!samePiece(activeDrawn[i], path[i])) {
            return false;
        }
    }
    const PathSegment& under = path[flown.flying];
    if (!sameStartAndWay(activeDrawn[flown.flying], under)) {
        return false;
    }
    // Laid out for a faster speed, the turn out begun behind the aircraft is drawn again from it,
    // on at the new radius (FlightPlan::turnOnFromAircraft).
    const FlightPlanLeg& leg = legs[k];
    const bool turnOutOutgrown =
        flown.flying + 2 == path.size() && under.turnDirection == kSegmentStraight &&
        path.back().turnDirection != kSegmentStraight && leg.turnsDrawnFor &&
        leg.speed > leg.turnsDrawnFor->layoutSpeed + kSpeedChangeForNewPath;
    return turnOutOutgrown || under.length() + kSameFixNm >= flown.along;
}

// The leg goes on from the part flown as a leg begun there: from the start of LNAV's piece where
// the leg so laid out keeps it, else from the aircraft, turning on the way it flies (round the
// same circle in a turn) until it heads for the fix, with its turn out laid out as for any leg.
LegPathBuilder::Handover LegPathBuilder::holdFlownPart(std::size_t k, bool noTurnOut,
                                                       Handover laidOut) {
    const std::optional<FlownPart> flown = flownPart(k);
    if (!flown || keepsFlownPart(k, *flown)) {
        return laidOut;
    }
    for (const double along : std::array<double, 2>{0.0, flown->along}) {
        laidOut = layOutFromFlown(k, noTurnOut, *flown, along);
        if (keepsFlownPart(k, *flown)) {
            break;
        }
    }
    return laidOut;
}

// On a straight the leg turns the way of its fix at its drawn radius, after the roll-in where the
// straight is cut at the aircraft; in a turn it goes on round the same circle.
JoinStart LegPathBuilder::joinFromFlown(const FlightPlanLeg& leg, const PathSegment& under,
                                        const LatLon& from, double along) const {
    const bool straight = under.turnDirection == kSegmentStraight;
    double lead = 0.0;
    const double track = trackAlong(under, along / under.length());
    const double toFix =
        GcNav::courseBetween(from.latitude, from.longitude, leg.wpt.latitude, leg.wpt.longitude);
    const TurnConditions drawn = turnConditions(leg);
    JoinStart join;
    join.latitude = from.latitude;
    join.longitude = from.longitude;
    join.track = track;
    join.radius = straight ? drawnTurn(kFullBankChange, leg, lead) : under.radius;
    join.right =
        straight ? normalize180(toFix - track) > 0.0 : under.turnDirection == kSegmentRightArc;
    join.groundSpeed = drawn.groundSpeed;
    join.rollIn = straight && along > 0.0 ? drawn.groundSpeed * kRollInHours : 0.0;
    return join;
}

LegPathBuilder::Handover LegPathBuilder::layOutFromFlown(std::size_t k, bool noTurnOut,
                                                         const FlownPart& flown, double along) {
    FlightPlanLeg& leg = legs[k];
    const PathSegment& under = activeDrawn[flown.flying];
    StartTurn held;
    held.pieces.assign(activeDrawn.begin(),
                       activeDrawn.begin() + static_cast<std::ptrdiff_t>(flown.flying));
    LatLon from{under.startLatitude, under.startLongitude};
    if (along > 0.0) {
        held.pieces.push_back(cutAt(under, along));
        from = {held.pieces.back().endLatitude, held.pieces.back().endLongitude};
    }
    const std::vector<PathSegment> onToFix =
        startTurnPath(joinFromFlown(leg, under, from, along), leg.wpt.latitude, leg.wpt.longitude);
    held.pieces.insert(held.pieces.end(), onToFix.begin(), onToFix.end());
    held.rolledOut = rolledOutAt(leg.src, held.pieces, from);
    startTurns.resize(legs.size());
    startTurns[k] = std::move(held);
    leg.path.clear();
    Handover laidOut = buildLeg(k, true, noTurnOut, Handover{});
    if (along > 0.0) {
        joinCutPiece(leg.path, flown.flying);
    }
    return laidOut;
}

} // namespace tavi

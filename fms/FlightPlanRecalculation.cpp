// The recalculation of a plan: each leg's fix, course, distance, speed and time, then the paths
// and the totals; the legs' times; and the marker points the predictions place along the route.
#include "avionics/AirData.h"
#include "core/Units.h"
#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/HoldEntryPath.h"
#include "fms/JoinTurnPath.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "navdata/Nav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace tavi {

namespace {

// Legs laid out in one frame: at most about 3 ms of legs thousands of miles long.
constexpr std::size_t kLegsLaidOutPerSlice = 200;
// Far legs whose speeds a frame checks before the performance is initialised, about 0.2 M
// instructions.
constexpr std::size_t kLegsSpeedCheckedPerFrame = 500;
// The legs after the active one laid out at once whatever their length: LNAV turns onto the next,
// and a leg's path is settled only once the leg after it is laid out.
constexpr std::size_t kLegsLaidOutAfterActive = 3;
// Nautical miles ahead of the active leg's start laid out at once: the map's largest range.
constexpr double kMapLargestRangeNm = 1000.0;
// Nautical miles the ends of the piece LNAV flies may move when its leg is laid out again, and it
// is still that piece.
constexpr double kPieceLostNm = 2.0;
// A piece shorter than this (nm) joins two others and is never the one flown for long.
constexpr double kPieceOfNoLengthNm = 0.01;
// Length of a heading leg without a distance of its own, nm.
constexpr double kDefaultHeadingLegLength = 5.0;
// Feet between the altitudes a descent's fastest speed through the air is looked for at.
constexpr double kDescentSpeedSampleStep = 500.0;
// A speed the crew holds of its own: knots (indicated) above VNAV's command, and the most the
// PFD's trend (kt in 10 s) shows either way; a crew bringing the speed to a new command passes
// through the first with the trend at 4-10 kt.
constexpr double kHeldSpeedMargin = 5.0;
constexpr double kHeldSpeedTrend = 2.0;
// Speed limits of the procedure legs (kt) and the band above the origin (ft) they hold in.
constexpr double kApproachSpeed = 150.0;
constexpr double kDepartureSpeedLimit = 180.0;
constexpr double kApproachTransitionSpeedLimit = 200.0;
constexpr int32_t kProcedureSpeedBand = 4000;

// The track on which a leg reaches its fix, taken this far along it: far from the equator a
// long leg's initial course is tens of degrees off it.
constexpr double kArrivalCourseFraction = 0.999;

double trackAtFix(const Waypoint& from, const Waypoint& fix, double initialCourse) {
    if (GcNav::distanceBetween(from.latitude, from.longitude, fix.latitude, fix.longitude) <= 0.0) {
        return initialCourse;
    }
    return GcNav::courseAtFractionBetween(from.latitude, from.longitude, fix.latitude,
                                          fix.longitude, kArrivalCourseFraction);
}

// Where the straight on which a leg reaches its fix begins: past the turn from the aircraft's
// track on a leg begun at the aircraft, else where the leg starts.
Waypoint straightToFixStart(const FlightPlanLeg& leg, const Waypoint& from) {
    if (!leg.aircraftStart || !leg.hasOwnStart()) {
        return from;
    }
    const std::vector<PathSegment> turn =
        startTurnPath(*leg.aircraftStart, leg.wpt.latitude, leg.wpt.longitude);
    if (turn.empty()) {
        return from;
    }
    Waypoint start = from;
    start.latitude = turn.back().endLatitude;
    start.longitude = turn.back().endLongitude;
    return start;
}

// The track on which the leg's drawn path reaches its fix, or before the path is drawn the track
// of the straight on which the leg reaches it.
double arrivalTrack(const FlightPlanLeg& leg, const Waypoint& from) {
    const std::vector<PathSegment>& path = leg.drawnPath();
    const auto last = std::find_if(path.rbegin(), path.rend(),
                                   [](const PathSegment& piece) { return piece.length() > 0.0; });
    if (last == path.rend()) {
        return trackAtFix(straightToFixStart(leg, from), leg.wpt, leg.course);
    }
    if (last->turnDirection != kSegmentStraight) {
        return trackAlong(*last, 1.0);
    }
    return GcNav::courseAtFractionBetween(last->startLatitude, last->startLongitude,
                                          last->endLatitude, last->endLongitude,
                                          kArrivalCourseFraction);
}

double endsMoved(const PathSegment& piece, const PathSegment& flown) {
    return GcNav::distanceBetween(piece.startLatitude, piece.startLongitude, flown.startLatitude,
                                  flown.startLongitude) +
           GcNav::distanceBetween(piece.endLatitude, piece.endLongitude, flown.endLatitude,
                                  flown.endLongitude);
}

// A straight is matched over the length both share: its end moves with the turn after it, which
// an edit of the fix ahead draws again. Matched by its ends, the straight under the aircraft,
// shortened by 2.95 nm for a new turn out, was lost and LNAV's piece number left on that turn,
// 3 nm ahead: the aircraft was steered 1.04 nm off the path.
double straightMoved(const PathSegment& piece, const PathSegment& flown) {
    const double common = std::min(piece.length(), flown.length());
    double pieceLatitude = 0.0;
    double pieceLongitude = 0.0;
    double flownLatitude = 0.0;
    double flownLongitude = 0.0;
    piece.pointAtShare(common / piece.length(), pieceLatitude, pieceLongitude);
    flown.pointAtShare(common / flown.length(), flownLatitude, flownLongitude);
    return GcNav::distanceBetween(piece.startLatitude, piece.startLongitude, flown.startLatitude,
                                  flown.startLongitude) +
           GcNav::distanceBetween(pieceLatitude, pieceLongitude, flownLatitude, flownLongitude);
}

// A piece laid out again is another where it turns another way or either of its ends moved.
bool pieceMoved(const PathSegment& now, const PathSegment& before) {
    return now.turnDirection != before.turnDirection ||
           endsMoved(now, before) >= kPieceOfNoLengthNm;
}

// Nautical miles the piece LNAV flies (`before`) moved, laid out again as `now`: a straight of some
// length over the length both share, any other piece by its ends; without end where it turns
// another way.
double flownPieceMoved(const PathSegment& now, const PathSegment& before) {
    if (now.turnDirection != before.turnDirection) {
        return std::numeric_limits<double>::infinity();
    }
    const bool longStraight = before.turnDirection == kSegmentStraight &&
                              std::min(before.length(), now.length()) >= kPieceOfNoLengthNm;
    return longStraight ? straightMoved(now, before) : endsMoved(now, before);
}

// The turn LNAV flies, laid out again, starts where it did and goes on round the same circle at
// least as far: the part flown lies as drawn. A wider turn out, begun sooner on a short leg, moves
// the end of the turn in on round its circle to where the two meet.
bool turnGoesOn(const PathSegment& now, const PathSegment& before) {
    return before.turnDirection != kSegmentStraight &&
           sameSpot(now.startLatitude, now.startLongitude, before.startLatitude,
                    before.startLongitude) &&
           sameCircle(now, before) && std::fabs(now.sweep) >= std::fabs(before.sweep);
}

bool isMarkerCounted(const FlightPlanLeg& leg) {
    return !leg.isDiscontinuity() && !leg.isManualTermination();
}

// A leg keeps the speed it was built for while the speed wanted stays within the change that lays
// its path out again.
double keptSpeed(const FlightPlanLeg& leg, double wanted) {
    return std::fabs(wanted - leg.speed) <= kSpeedChangeForNewPath ? leg.speed : wanted;
}

// A speed (kt indicated) at the present altitude in the real air, kt true; 0 for none.
double trueAirspeedHere(const FlightPlanContext& context, double speed) {
    return speed > 0.0
               ? trueAirspeedFromCas(speed, context.altitude(), context.presentIsaDeviation())
               : 0.0;
}

// The speed the crew selected and flies to, at the present altitude in the real air (kt true); 0
// for none.
double selectedTrueAirspeed(const FlightPlanContext& context) {
    return trueAirspeedHere(context, context.selectedSpeed());
}

// The speed the crew flew before it took the VNAV command its change has just taken away, at the
// present altitude in the real air (kt true); 0 for none.
double speedBeforeWithdrawnCommand(const FlightPlanContext& context) {
    return trueAirspeedHere(context, context.speedBeforeWithdrawnCommand());
}

// The fastest (kt true) of the speed flown, the speed the crew selected and the one it flew before
// its change took VNAV's command away; 0 where none is known.
double speedFlownOrSelected(const FlightPlanContext& context) {
    return std::max({context.presentTrueAirspeed(), selectedTrueAirspeed(context),
                     speedBeforeWithdrawnCommand(context)});
}

// The piece lies where the other did: the same ends, turning the same way on the same radius.
bool samePlace(const PathSegment& a, const PathSegment& b) {
    return a.startLatitude == b.startLatitude && a.startLongitude == b.startLongitude &&
           a.endLatitude == b.endLatitude && a.endLongitude == b.endLongitude &&
           a.turnDirection == b.turnDirection && a.radius == b.radius;
}

} // namespace

void FlightPlan::recalculate(const FlightPlanContext& context, PlanChangeReason reason) {
    if (locked) {
        return;
    }
    const ChangeScope scope(*this, reason);
    recalculated = true;
    // Legs may have been added, moved or removed: the speeds kept from before belong to others.
    speedsBeforeLayout.clear();
    totalDistance = 0.0;
    if (!hasOriginAndDestination()) {
        return;
    }
    if (legs.empty()) {
        totalDistance =
            GcNav::distanceBetween(org.latitude, org.longitude, dest.latitude, dest.longitude);
    } else {
        for (std::size_t i = 0; i < legs.size(); ++i) {
            computeLeg(i, context);
        }
        layOutPaths(context);
    }
    updateTotals();
    findNextFixLeg(nextFixOffset);
}

void FlightPlan::computeLeg(std::size_t i, const FlightPlanContext& context) {
    FlightPlanLeg& leg = legs[i];
    const int32_t plannedAltitude = planned(i).heldAltitude();
    if (leg.temperature <= kNoTemperature) {
        leg.temperature = static_cast<int32_t>(
            std::trunc(isaTemperatureClamped(static_cast<float>(plannedAltitude))));
    }
    if (leg.temperatureAltitude < 0) {
        leg.temperatureAltitude = plannedAltitude;
    }
    const Waypoint& previousFix = i == 0 ? org : legs[i - 1].wpt;
    if (!leg.isFixLeg()) {
        leg.wpt.latitude = previousFix.latitude;
        leg.wpt.longitude = previousFix.longitude;
    }
    if (leg.startKind == kStartIntercept) {
        if (i == 0 || legs[i - 1].isManualTermination()) {
            return;
        }
        leg.startKind = kStartFromPreviousFix;
        leg.src = Waypoint();
    }
    const Waypoint from = fromWaypoint(i);
    settleLayoutSpeed(i, context);
    const GcNav start(from.latitude, from.longitude);
    if (leg.isHoldLeg()) {
        leg.distance = start.distanceTo(leg.wpt.latitude, leg.wpt.longitude);
        leg.course = start.courseTo(leg.wpt.latitude, leg.wpt.longitude);
        // The hold being flown keeps its racetrack and entry through an edit elsewhere in the
        // plan; only its own speed rule lays it out again. Laid out afresh for the speed of the
        // moment, an insertion after its fix moved the racetrack 0.06-0.09 nm under the aircraft.
        if (leg.holding.entered == 0 || leg.holdEntry.empty()) {
            layOutHold(i, context);
        }
    } else if (leg.leadsToProcedureTurnPoint() && i > 0) {
        const FlightPlanLeg& previous = legs[i - 1];
        ProcedureTurn& turn = leg.pcdrTurn;
        turn.speed = leg.speed;
        // Outbound on the track the previous leg reaches the fix on, not its initial course.
        turn.trueCourse =
            normalize360(trackAtFix(fromWaypoint(i - 1), previous.wpt, previous.course));
        turn.magneticCourse = normalize360(turn.trueCourse - previous.wpt.variation);
        turn.compute(previous.wpt.latitude, previous.wpt.longitude);
        leg.wpt.latitude = turn.pointLatitudes[ProcedureTurn::kMinuteBeyond];
        leg.wpt.longitude = turn.pointLongitudes[ProcedureTurn::kMinuteBeyond];
        leg.wpt.variation = context.magneticVariation(leg.wpt.latitude, leg.wpt.longitude);
        // The outbound part is a leg of its own: without its length and course LNAV would steer
        // 000 and sequence it at once.
        const GcNav fix(previous.wpt.latitude, previous.wpt.longitude);
        leg.distance = fix.distanceTo(leg.wpt.latitude, leg.wpt.longitude);
        leg.course = fix.courseTo(leg.wpt.latitude, leg.wpt.longitude);
    } else if (leg.isManualTermination()) {
        if (leg.trmLeg.distance == 0.0f && !leg.manualTermination) {
            leg.trmLeg.distance = static_cast<float>(kDefaultHeadingLegLength);
        }
        leg.wpt.variation = previousFix.variation;
        leg.distance = leg.trmLeg.distance;
        // The heading leg's course is its desired track: without it LNAV would show 000.
        leg.course = normalize360(leg.trmLeg.course + previousFix.variation);
        GcNav(previousFix.latitude, previousFix.longitude)
            .destination(leg.course, leg.distance, leg.wpt.latitude, leg.wpt.longitude);
    } else {
        leg.distance = start.distanceTo(leg.wpt.latitude, leg.wpt.longitude);
        leg.course = start.courseTo(leg.wpt.latitude, leg.wpt.longitude);
    }
}

// A long plan's legs are laid out a slice at a time: 10,000 legs took 150 ms at once, three
// frames. Plans of up to a slice of legs are laid out whole at once.
void FlightPlan::layOutPaths(const FlightPlanContext& context) {
    const std::optional<PathSegment> flown = pieceFlown();
    const std::optional<ChordFlown> chord = chordFlown();
    LegPathBuilder::Progress progress;
    layOutUntil(progress, std::max(legsNeededEnd(), kLegsLaidOutPerSlice), context);
    layoutUnderWay.reset();
    if (progress.next < legs.size()) {
        layoutUnderWay = progress;
    }
    followPieceFlown(flown);
    keepChordFlown(chord);
}

std::optional<FlightPlan::ChordFlown> FlightPlan::chordFlown() const {
    if (activeLeg >= legs.size()) {
        return std::nullopt;
    }
    const FlightPlanLeg& active = legs[activeLeg];
    const std::size_t piece = active.segmentIndex;
    if (piece >= active.drawnPath().size() || active.chordOf(piece) == 0) {
        return std::nullopt;
    }
    return ChordFlown{active.drawnPath()[piece], active.chordOf(piece)};
}

// Every layout starts LNAV's chords afresh. Where the piece flown is laid out again where it was,
// LNAV goes on along the chord it had reached: started afresh, the chords passed were stepped
// through again, each step a frame the flight director holds its bank. Laid out again every frame
// through a turn of 9.45 nm, the turn's bank for 379 kt over the ground was held for 77 s as the
// ground speed fell to 318 kt, and the aircraft drifted 0.56 nm inside the turn.
void FlightPlan::keepChordFlown(const std::optional<ChordFlown>& chord) {
    if (!chord || activeLeg >= legs.size()) {
        return;
    }
    FlightPlanLeg& active = legs[activeLeg];
    const std::size_t piece = active.segmentIndex;
    if (piece < active.drawnPath().size() && samePlace(active.drawnPath()[piece], chord->piece)) {
        active.setChord(piece, chord->chord);
    }
}

std::optional<PathSegment> FlightPlan::pieceFlown() const {
    if (activeLeg >= legs.size()) {
        return std::nullopt;
    }
    const FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& path = active.drawnPath();
    if (active.segmentIndex == 0 || active.segmentIndex >= path.size()) {
        return std::nullopt;
    }
    return path[active.segmentIndex];
}

// The active leg laid out again for an edit ahead may gain or lose pieces before the one flown:
// a turn onto it drawn again without its straight of no length left LNAV's piece number on the
// turn at the leg's end, 10 nm ahead, and the aircraft was steered 1.44 nm off the path. The piece
// flown is the one of its kind that moved least, within a couple of miles. Unlike piecesFlownKept,
// which compares the piece at the same place, this looks among all the leg's pieces: a piece of no
// length, joining two others, never stands for one of some length, nor the other way round.
void FlightPlan::followPieceFlown(const std::optional<PathSegment>& flown) {
    if (!flown) {
        return;
    }
    FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& path = active.drawnPath();
    const auto moved = [&](const PathSegment& piece) {
        if ((piece.length() < kPieceOfNoLengthNm) != (flown->length() < kPieceOfNoLengthNm)) {
            return std::numeric_limits<double>::infinity();
        }
        return flownPieceMoved(piece, *flown);
    };
    std::size_t nearest = active.segmentIndex;
    double least = nearest < path.size() ? moved(path[nearest]) : kPieceLostNm;
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (const double d = moved(path[k]); d < least) {
            least = d;
            nearest = k;
        }
    }
    if (least < kPieceLostNm) {
        active.segmentIndex = static_cast<uint32_t>(nearest);
    }
}

bool FlightPlan::continueLayout(const FlightPlanContext& context) {
    if (locked || !layoutUnderWay) {
        return false;
    }
    const ChangeScope scope(*this, PlanChangeReason::LegsAhead);
    layOutUntil(*layoutUnderWay, layoutUnderWay->next + kLegsLaidOutPerSlice, context);
    if (layoutUnderWay->next >= legs.size()) {
        layoutUnderWay.reset();
    }
    updateTotals();
    // Predicted while the far legs waited, the route counted them fix to fix.
    recalculated = recalculated || laidOutWhole();
    return laidOutWhole();
}

void FlightPlan::layOutUntil(LegPathBuilder::Progress& progress, std::size_t end,
                             const FlightPlanContext& context) {
    const std::size_t first = progress.next;
    LegPathBuilder(*this, context).buildUntil(progress, end);
    // A hold not entered yet is entered from the track on which its leg, drawn now, reaches the
    // fix.
    for (std::size_t i = first; i < std::min(progress.next, legs.size()); ++i) {
        const bool keptActive = i >= activeLeg && i <= lastLegKept() && activePathKept();
        if (legs[i].isHoldLeg() && legs[i].holding.entered == 0 && !keptActive) {
            layOutHold(i, context);
        }
    }
    startDistances.assign(1, 0.0);
    for (const FlightPlanLeg& leg : legs) {
        startDistances.push_back(startDistances.back() + leg.pathLength());
    }
}

std::size_t FlightPlan::legsNeededEnd() const {
    std::size_t end = activeLeg;
    double ahead = 0.0;
    while (end < legs.size() &&
           (end <= activeLeg + kLegsLaidOutAfterActive || ahead < kMapLargestRangeNm)) {
        ahead += legs[end].distance;
        ++end;
    }
    return end;
}

double FlightPlan::legStartDistance(std::size_t index) const {
    const std::size_t end = std::min(index, legs.size());
    if (startDistances.size() == legs.size() + 1) {
        return startDistances[end];
    }
    double distance = 0.0;
    for (std::size_t i = 0; i < end; ++i) {
        distance += legs[i].pathLength();
    }
    return distance;
}

// The turns of the hold being flown are laid out for the speed flown if that is faster than the
// hold's own, and for the ground speed the wind adds: laid out for 220 kt and entered at 240, its
// turns asked for more bank than LNAV gives. Its legs keep the hold's own speed and time.
double FlightPlan::holdTurnSpeed(std::size_t index, const FlightPlanContext& context) const {
    const FlightPlanLeg& leg = legs[index];
    const double own = leg.holdingTrueAirspeed(planned(index).flownAltitude(context.altitude()));
    // Speeding up in a hold entered, the hold is drawn again for the speed the aircraft is gaining:
    // drawn for the speed of the moment, the way back onto it was flown at the autopilot's full
    // bank, faster, and drifted 0.55 nm outside. A speed settling on its target gains too little
    // to draw the hold again for.
    const double trend = context.presentSpeedTrend();
    const double gaining = leg.holding.entered != 0 && trend > kSpeedChangeForNewPath ? trend : 0.0;
    const double present = context.presentTrueAirspeed();
    double coming = present + gaining;
    // A speed the crew selected faster is the one the hold is flown at once it comes up, and no
    // faster: drawn anew step by step as the aircraft gained it, the racetrack grew as fast as it
    // was flown and PROGRESS stood at 11.0 nm for 20 s.
    const double selected = selectedTrueAirspeed(context);
    if (selected > 0.0) {
        coming = std::max(present, selected);
    }
    return index == activeLeg ? std::max(own, coming) + context.presentWindSpeed() : own;
}

void FlightPlan::layOutHold(std::size_t index, const FlightPlanContext& context) {
    FlightPlanLeg& leg = legs[index];
    leg.holding.holdSpeed =
        leg.holdingTrueAirspeed(planned(index).flownAltitude(context.altitude()));
    // The entry is chosen from the track on which the leg's path reaches the fix, not from the
    // course the leg had before nor from its initial course. A hold made at the present position
    // is entered where it was made, on the track then flown, which is its inbound course: the
    // course from the fix before drew an entry across the aircraft's track wherever it flew off
    // that line. A path that turns at the fix before until it heads for this one reaches it off
    // the fix-to-fix course: entered as if on that course, 32 degrees to its right, the first
    // turn of the hold was flown 2.35 nm outside.
    const double arrival = holdArrivalCourse(index);
    leg.holding.compute(leg.wpt.latitude, leg.wpt.longitude, arrival,
                        holdTurnSpeed(index, context));
    leg.holdEntry = holdEntryPath(leg.holding, arrival);
    leg.holdRejoinPhase.reset();
}

double FlightPlan::holdArrivalCourse(std::size_t index) const {
    const FlightPlanLeg& leg = legs[index];
    return leg.holding.atPresentPosition != 0 ? leg.holding.inboundCourse
                                              : arrivalTrack(leg, fromWaypoint(index));
}

// Without predictions a leg takes the time its drawn path takes at its speed: timed on the
// fix-to-fix line, a reversal onto a 12-nm leg (75 nm drawn) was left out of the time to the
// destination until its leg became the active one, when the time leapt from 13 to 22 minutes.
double FlightPlan::legTime(std::size_t index) const {
    if (index >= legs.size()) {
        return 0.0;
    }
    const double predicted =
        profile.size() == legs.size() ? static_cast<double>(profile[index].prediction.time) : 0.0;
    if (predicted > 0.0 || index < activeLeg) {
        return predicted;
    }
    const FlightPlanLeg& leg = legs[index];
    return leg.speed > 0.0 ? leg.pathLength() / leg.speed * kSecondsPerHour : 0.0;
}

double FlightPlan::timeToGo() const {
    if (!hasOriginAndDestination()) {
        return 0.0;
    }
    if (legs.empty()) {
        return gspd > 0 ? totalDistance / gspd * kSecondsPerHour : 0.0;
    }
    double time = 0.0;
    for (std::size_t i = activeLeg; i <= routeEndLeg && i < legs.size(); ++i) {
        time += legTime(i);
    }
    return time;
}

float FlightPlan::predictedEndFuel() const {
    const std::size_t last = descentEndFound ? descentEndLeg : routeEndLeg;
    return profile.size() == legs.size() && last < profile.size()
               ? profile[last].prediction.fuelRemaining
               : 0.0f;
}

// The turns and the time of a leg are built for the speed it will be flown at: a path built for
// another speed puts its fly-by turns and holds where the aircraft cannot follow them.
double FlightPlan::flownSpeed(std::size_t index, const FlightPlanContext& context) const {
    const double scheduled = plannedSpeed(index, context);
    // Before the performance is initialised a leg begun at the aircraft is flown at the speed it
    // has, whatever a constraint or a procedure's limit says: a DIRECT TO an approach fix at
    // 183 kt true had its reversal drawn for 155 and was flown 0.84 nm outside it.
    // A plan activated on VNAV's command takes the command away: the crew goes back to its own
    // speed. Drawn for VNAV's 312 kt true, the turn onto the new plan's first leg was flown at the
    // crew's 381 and the aircraft ran 1.08 nm outside it.
    if (index == activeLeg && legs[index].aircraftStart && !context.performanceConfirmed() &&
        context.airborne()) {
        return std::max(
            {scheduled, speedAfterChange(index, context), speedBeforeWithdrawnCommand(context)});
    }
    return scheduled;
}

// The legs flown keep their layout whatever the speed: the turn out of the last is the active
// leg's turn in, and drawn again for the new speed in the layout of a deletion it moved under the
// aircraft, 1.41 nm off.
double FlightPlan::speedAfterChange(std::size_t index, const FlightPlanContext& context) const {
    const FlightPlanLeg& leg = legs[index];
    // The speed the crew selected is the one the legs are flown at once it comes up: laid out for
    // each 5-kt step of a 30-kt speed-up, the leg under the aircraft was drawn anew at 361 kt true
    // and again at 366, where the crew's 294 kt took it 8 s later.
    const double flown = std::max(context.presentTrueAirspeed(), selectedTrueAirspeed(context));
    if (index > activeLeg || leg.drawnPath().empty() || leg.speed <= 0.0) {
        return keptSpeed(leg, flown);
    }
    if (index < activeLeg) {
        return leg.speed;
    }
    return speedUnderAircraft(flown);
}

// The path under the aircraft changes only by what the crew does to the plan, and then keeps its
// speed unless the one wanted is faster. Laid out again at each 5-kt step of a 30-kt slowing, the
// leg under the aircraft grew by 0.54 nm and the distance PROGRESS had shown went stale; a slower
// aircraft flies its drawn turns inside its bank limit, however much slower. A faster one cannot:
// kept for 15 % less speed while the aircraft accelerated after take-off, the turn out of the leg
// was flown 0.28 nm outside. Laid out again once a slowing passed 15 % of its layout speed, the
// leg changed under the aircraft at whatever moment the falling speed crossed that mark, long
// after the crew's last action: two slowings by 30 kt moved the turn out 0.32 nm on, after
// PROGRESS had shown the distance to it. The same holds once the performance is initialised: a
// crew back at VNAV's speed from a faster one of its own had the turn out of the leg under it
// drawn 0.9 nm tighter, and the leg 0.63 nm longer than PROGRESS had shown.
double FlightPlan::speedUnderAircraft(double wanted) const {
    const FlightPlanLeg& leg = legs[activeLeg];
    const bool keptSlower =
        !leg.drawnPath().empty() && leg.speed > 0.0 && wanted <= leg.speed + kSpeedChangeForNewPath;
    return keptSlower ? leg.speed : wanted;
}

double FlightPlan::speedOfTheMoment(const FlightPlanContext& context) {
    return std::max(speedFlownOrSelected(context),
                    trueAirspeedHere(context, context.presentSpeedCommand()));
}

double FlightPlan::fastestSpeedFromAircraft(const FlightPlanContext& context) const {
    return std::max(speedFlownOrSelected(context),
                    activeLeg < legs.size() ? scheduledSpeed(activeLeg, context) : 0.0);
}

double FlightPlan::scheduledSpeed(std::size_t index, const FlightPlanContext& context) const {
    if (!context.performanceConfirmed()) {
        return 0.0;
    }
    const double present = context.altitude();
    const double fixAltitude = planned(index).flownAltitude(present);
    const double command = context.legSpeedCommand(*this, index, fixAltitude);
    if (command <= 0.0) {
        return 0.0;
    }
    // The leg is flown from the altitude of the fix before it (the aircraft's, on the active leg)
    // to its own: VNAV's speed is fastest through the air at the higher. Laid out for the lower, a
    // descent at VNAV's own speed outflew the turn out of the leg under the aircraft. Where VNAV
    // commands less up there (a Mach number, the cruise's speed a descent rises from), the higher
    // flies that: the descent's speed at a fix's 23,000 ft, taken at the cruise's top at FL330,
    // laid the turn into the next leg out for 488 kt true where VNAV flies 375, the turn looped
    // 30 nm wider, and the route changed length at every other prediction, its top of descent
    // with it.
    double highest = fixAltitude;
    if (index > 0) {
        highest = std::max(highest, planned(index - 1).flownAltitude(present));
    }
    if (index == activeLeg) {
        highest = std::max(highest, static_cast<double>(present));
    }
    const double commandUpThere = std::min(command, context.legSpeedCommand(*this, index, highest));
    // At the real air's temperature: converted on a standard day, VNAV's own speed flown at ISA+10
    // was judged a faster speed of the crew's and the leg under the aircraft was laid out anew
    // from it.
    const double isaDeviation = context.presentIsaDeviation();
    double scheduled = std::max(trueAirspeedFromCas(commandUpThere, highest, isaDeviation),
                                trueAirspeedFromCas(command, fixAltitude, isaDeviation));
    // The aircraft comes onto the leg at the speed of the leg before and slows on it: laid out for
    // its own slower speed, a leg in the descent had its turn out outflown by 45 kt at VNAV's own
    // speed.
    if (index > 0) {
        const double before = planned(index - 1).flownAltitude(present);
        if (const double speed = context.legSpeedCommand(*this, index - 1, before); speed > 0.0) {
            scheduled = std::max(scheduled, trueAirspeedFromCas(speed, before, isaDeviation));
        }
    }
    return std::max({scheduled, descentSpeedIfTopComesEarlier(index, context),
                     climbSpeedIfTopComesLater(index, context)});
}

// A fix next to the top of climb is crossed at the climb's speed where the top falls after it, and
// where it falls a little before, the aircraft levels off there still at the climb's speed. Laid
// out for the cruise's speed once a prediction put the top 0.3 nm before the fix, the 117-degree
// turn two fixes on was drawn for 299 kt true where the aircraft came at 335; the route grew by
// 0.9 nm, and drawn again for the speed flown once the leg became active, it shrank back: the top
// of descent moved 0.9 nm late in the cruise and the time to it had been predicted 8.5 % long.
double FlightPlan::climbSpeedIfTopComesLater(std::size_t index,
                                             const FlightPlanContext& context) const {
    const double present = context.altitude();
    const double isaDeviation = context.presentIsaDeviation();
    const auto trueSpeedAt = [&](std::size_t leg) {
        const double altitude = planned(leg).flownAltitude(present);
        const double speed = context.climbSpeedNearTop(*this, leg, altitude);
        return speed > 0.0 ? trueAirspeedFromCas(speed, altitude, isaDeviation) : 0.0;
    };
    const double own = trueSpeedAt(index);
    return index > 0 ? std::max(own, trueSpeedAt(index - 1)) : own;
}

// A fix next to the top of descent is crossed at the cruise's speed or, the top a few miles
// earlier, faster down the descent. Laid out for the one the last prediction judged, the turn at
// the fix grew with the faster speed, the leg after it with the turn, the top of descent moved
// past the fix again and the fix back to the cruise's speed: the layout changed at every other
// prediction (the leg after the fix between 37.9 and 49 nm, the top of descent 11 nm either way)
// and the times predicted right after a new cruise level were 10 % off the times flown. Laid out
// for the faster either way, the turn is flown inside at the cruise's speed.
double FlightPlan::descentSpeedIfTopComesEarlier(std::size_t index,
                                                 const FlightPlanContext& context) const {
    const std::size_t next = index + 1;
    if (index == 0 || next >= legs.size() || !planned(index - 1).cruise || planned(next).cruise ||
        planned(next).flownPhase() != kPhaseDescent) {
        return 0.0;
    }
    const double present = context.altitude();
    const double top = planned(index).flownAltitude(present);
    const double bottom = planned(next).flownAltitude(present);
    const double isaDeviation = context.presentIsaDeviation();
    const auto trueSpeedAt = [&](double altitude) {
        const double speed = context.legSpeedCommand(*this, next, altitude);
        return speed > 0.0 ? trueAirspeedFromCas(speed, altitude, isaDeviation) : 0.0;
    };
    // Looked for at the same altitudes whatever the fix's own, so the two sides give one answer.
    double fastest = trueSpeedAt(top);
    for (double altitude = std::floor(top / kDescentSpeedSampleStep) * kDescentSpeedSampleStep;
         altitude >= bottom; altitude -= kDescentSpeedSampleStep) {
        fastest = std::max(fastest, trueSpeedAt(altitude));
    }
    return fastest;
}

double FlightPlan::plannedSpeed(std::size_t index, const FlightPlanContext& context) const {
    const FlightPlanLeg& leg = legs[index];
    const bool confirmed = context.performanceConfirmed();
    const double flown = context.airborne() ? context.presentTrueAirspeed() : 0.0;
    if (const double scheduled = scheduledSpeed(index, context); scheduled > 0.0) {
        // The active leg is laid out anew only by a crew's change, for the fastest speed it may
        // be flown at: never for a guess whether the crew holds a speed of its own, which, judged
        // at ISA+10 on VNAV's own speed, laid the leg out from the aircraft and drew the top of
        // descent under it.
        if (index == activeLeg) {
            return speedUnderAircraft(std::max({scheduled, flown, selectedTrueAirspeed(context)}));
        }
        return index > activeLeg ? legAheadSpeed(leg, scheduled, flown, context) : scheduled;
    }
    if (leg.vnav.hasSpeed && leg.vnav.speed > 0) {
        return trueAirspeedFromCas(leg.vnav.speed, planned(index).flownAltitude(context.altitude()),
                                   context.presentIsaDeviation());
    }
    // Before the performance is initialised nothing tells the speed ahead but the speed flown:
    // the plan's ground speed, 300 kt unless a stored plan gave another, drew turns of half the
    // radius flown at 400 kt.
    if (!confirmed && flown > 0.0) {
        return procedureLimitedSpeed(leg, speedAfterChange(index, context), confirmed);
    }
    return procedureLimitedSpeed(leg, confirmed ? leg.speed : gspd, confirmed);
}

// The legs ahead are flown at the speed the crew holds too: laid out for VNAV's speed until it
// became active, the leg after a turn that ended beside it had its turn out aimed back over its fix
// at 284 kt and begun beside the leg at the crew's 345, and the route shortened by 15 nm under the
// aircraft, its top of descent behind it. Right after PERFORMANCE INIT, until VNAV's command has
// stood its minute, nothing tells whether the crew will follow it: a leg keeps a faster layout
// while the crew holds its speed steady. Laid out for VNAV's 299 kt true on the entry and again for
// the crew's 342 a minute later, the legs ahead were drawn twice and the next turn was flown up to
// 0.32 nm off its path. An aircraft slowing to VNAV's speed lays them out for it at once. A crew
// holding its own speed above a command VNAV has just given (out of a hold, at a new phase) flies
// the legs ahead at it too: laid out for VNAV's 299 kt true in the minute the new command had not
// yet stood, the next leg was flown at the crew's 343 and drawn anew once it became active; laid
// out only once the crew's speed stood, a next leg that became active while the crew still sped
// up was flown 35 kt faster than its turns. A speed coming up is taken for the speed it reaches
// in 10 s.
double FlightPlan::legAheadSpeed(const FlightPlanLeg& leg, double scheduled, double flown,
                                 const FlightPlanContext& context) {
    // A speed the crew selected and holds is its own however the levers stand: a crew descending
    // at idle on its 201 kt over VNAV's 166 had the leg to the approach's first fix laid out for
    // VNAV's 180 kt true until it became active, and drawn anew for 208 as the crew levelled off.
    const double selected = selectedTrueAirspeed(context);
    if (selected > 0.0 || crewTakesOwnSpeed(flown, context)) {
        const double coming = flown + std::max(context.presentSpeedTrend(), 0.0);
        return std::max(scheduled, keptSpeed(leg, std::max(coming, selected)));
    }
    const bool speedHeld =
        context.thrustAboveIdle() && std::fabs(context.presentSpeedTrend()) <= kHeldSpeedTrend;
    const bool keptFaster = context.speedCommandJustBegun() && speedHeld &&
                            leg.speed > scheduled + kSpeedChangeForNewPath &&
                            flown > scheduled + kSpeedChangeForNewPath;
    return keptFaster ? leg.speed : scheduled;
}

double FlightPlan::crewOwnSpeed(const FlightPlanContext& context) {
    const double flown = context.presentTrueAirspeed();
    return crewTakesOwnSpeed(flown, context) ? flown + std::max(context.presentSpeedTrend(), 0.0)
                                             : 0.0;
}

bool FlightPlan::crewTakesOwnSpeed(double flown, const FlightPlanContext& context) {
    const double command = context.presentSpeedCommand();
    return command > 0.0 && context.thrustAboveIdle() &&
           context.presentSpeedTrend() >= -kHeldSpeedTrend &&
           flown > trueAirspeedFromCas(command + kHeldSpeedMargin, context.altitude(),
                                       context.presentIsaDeviation());
}

bool FlightPlan::followFlownSpeeds(const FlightPlanContext& context, PlanChangeReason reason) {
    if (locked || !flownSpeedsChanged(context, activeLeg, legs.size(), redrawsActiveLeg(reason))) {
        return false;
    }
    layOutForFlownSpeeds(context, reason);
    return true;
}

// A far leg's speed moves alone only with the altitude flown (a speed constraint without an
// altitude of its own): found some frames later, it is still hundreds of miles ahead. Walked whole,
// 10,000 legs took 4.6 M instructions a frame.
bool FlightPlan::followFlownSpeedsByFrame(const FlightPlanContext& context) {
    if (locked) {
        return false;
    }
    const std::size_t nearEnd = std::min(legsNeededEnd(), legs.size());
    if (farSpeedCheck < nearEnd || farSpeedCheck >= legs.size()) {
        farSpeedCheck = nearEnd;
    }
    const std::size_t farEnd = std::min(farSpeedCheck + kLegsSpeedCheckedPerFrame, legs.size());
    const bool changed = flownSpeedsChanged(context, activeLeg, nearEnd) ||
                         flownSpeedsChanged(context, farSpeedCheck, farEnd);
    farSpeedCheck = farEnd;
    if (changed) {
        layOutForFlownSpeeds(context);
    }
    return changed;
}

// The crew's speed selected is the crew's change of the speed the active leg is flown at: laid
// out for it at once, while the aircraft still flies its straight, the leg's turn out is drawn
// before the aircraft comes up to the speed; left for the speed flown to outfly it, it was drawn
// anew under an aircraft 1.3 nm from the turn, which was then flown 0.30 nm off.
bool FlightPlan::followSelectedSpeed(const FlightPlanContext& context) {
    if (locked || !context.airborne() || activeLeg >= legs.size()) {
        return false;
    }
    const FlightPlanLeg& leg = legs[activeLeg];
    const double selected = selectedTrueAirspeed(context);
    if (leg.isHoldLeg() || leg.drawnPath().empty() || leg.speed <= 0.0 ||
        selected <= leg.speed + kSpeedChangeForNewPath ||
        layoutSpeed(activeLeg, context) <= leg.speed + kSpeedChangeForNewPath) {
        return false;
    }
    layOutForFlownSpeeds(context, PlanChangeReason::SpeedSelected);
    return true;
}

void FlightPlan::layOutForFlownSpeeds(const FlightPlanContext& context, PlanChangeReason reason) {
    const ChangeScope scope(*this, reason);
    const std::optional<PathSegment> pastFix = activeTurnPastFix();
    const std::optional<FlightPlanLeg> nextDrawn = activePathKept() && activeLeg + 1 < legs.size()
                                                       ? std::optional(legs[activeLeg + 1])
                                                       : std::nullopt;
    std::vector<double> before;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        before.push_back(legs[i].speed);
    }
    for (std::size_t i = activeLeg; i < legs.size(); ++i) {
        settleLayoutSpeed(i, context);
        // The hold being flown follows its own turn speed (followHoldTurnSpeed), and the active
        // leg's hold stays as drawn for the legs ahead.
        const bool flown = i == activeLeg && (legs[i].holding.entered != 0 || activePathKept());
        if (legs[i].isHoldLeg() && !flown) {
            layOutHold(i, context);
        }
    }
    // A turn under way goes on from the aircraft only for the crew's selection.
    const bool joined =
        reason == PlanChangeReason::SpeedSelected && turnInProgressFromAircraft(before, context);
    const std::optional<FlightPlanLeg> drawnBefore =
        joined || !turnsOutgrown(before) ? std::nullopt : std::optional(legs[activeLeg]);
    speedsBeforeLayout = std::move(before);
    layOutPaths(context);
    if (drawnBefore && turnOutBegunAtAircraft(context)) {
        turnOnFromAircraft(*drawnBefore, context);
    }
    if (nextDrawn) {
        keepTurnPastFix(pastFix, *nextDrawn, context);
    }
    // The route's length changes with the leg's start: counted with the old one, the miles VNAV
    // had left to fly grew by 2.95 nm in a frame and its pointer jumped 155 ft.
    if (joined) {
        updateTotals();
    }
}

// The crew's speed selected in a turn the leg opens with, the loop after a DIRECT TO the fix
// behind, is flown round it at the new speed: a 305-degree loop drawn at 3.74 nm for 264 kt needed
// 28 degrees of bank at the crew's 294 and the aircraft drifted 0.30 nm outside it. The selection
// is the crew's change: the rest of that turn is drawn from the aircraft, on the way it turns, at
// the radius of the speed selected, and on to the fix as a DIRECT TO draws it. The turn out is the
// business of turnOnFromAircraft.
bool FlightPlan::turnInProgressFromAircraft(const std::vector<double>& before,
                                            const FlightPlanContext& context) {
    if (activeLeg >= legs.size() || !context.airborne() || !turnsOutgrown(before)) {
        return false;
    }
    FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& path = active.drawnPath();
    const std::size_t flying = active.segmentIndex;
    const bool courseJoined = active.aircraftStart && active.aircraftStart->courseAtFix;
    if (flying + 1 >= path.size() || path[flying].turnDirection == kSegmentStraight ||
        courseJoined || !active.isPlainFixLeg()) {
        return false;
    }
    FlightPlanLeg joined = active;
    startAtAircraft(joined, context,
                    TurnGoingOn{path[flying].turnDirection == kSegmentRightArc, active.speed});
    if (!joined.aircraftStart) {
        return false;
    }
    active = std::move(joined);
    active.segmentIndex = 0;
    computeLeg(activeLeg, context);
    return true;
}

std::optional<PathSegment> FlightPlan::activeTurnPastFix() const {
    if (activeLeg + 1 >= legs.size()) {
        return std::nullopt;
    }
    const std::vector<PathSegment>& path = legs[activeLeg].drawnPath();
    const std::vector<PathSegment>& next = legs[activeLeg + 1].drawnPath();
    if (path.empty() || next.empty()) {
        return std::nullopt;
    }
    const PathSegment& turn = path.back();
    const PathSegment& past = next.front();
    const bool carriedOn =
        turn.turnDirection != kSegmentStraight && past.turnDirection == turn.turnDirection &&
        GcNav::distanceBetween(turn.endLatitude, turn.endLongitude, past.startLatitude,
                               past.startLongitude) < kPieceOfNoLengthNm;
    return carriedOn ? std::optional(past) : std::nullopt;
}

// The next leg's path begins with the rest of the turn the aircraft flies out of the active leg,
// and how far that turn runs past the fix hangs on the next leg's own turn out: laid out again
// for a new speed ahead, the part past the fix of a turn of 7.7 nm in a 90-kt wind moved 0.91 nm
// under the aircraft with no action of the crew's. Whether it runs past the fix at all hangs on
// it too: a turn out of 9.55 nm aimed at the next fix ended at the active one, and the S a
// faster speed ahead drew instead carried it on 9.7 nm past it. Where it would move, come or go,
// the next leg keeps its layout until the crew changes the plan or the active fix is passed.
void FlightPlan::keepTurnPastFix(const std::optional<PathSegment>& pastFix,
                                 const FlightPlanLeg& drawn, const FlightPlanContext& context) {
    const std::optional<PathSegment> now = activeTurnPastFix();
    if (now.has_value() == pastFix.has_value() && (!now || samePlace(*now, *pastFix))) {
        return;
    }
    legs[activeLeg + 1] = drawn;
    nextLegKept = true;
    layOutPaths(context);
    nextLegKept = false;
}

bool FlightPlan::turnsOutgrown(const std::vector<double>& before) const {
    if (activeLeg >= legs.size()) {
        return false;
    }
    const FlightPlanLeg& active = legs[activeLeg];
    return !active.drawnPath().empty() && before[activeLeg] > 0.0 &&
           active.speed > before[activeLeg] + kSpeedChangeForNewPath;
}

// The leg under the aircraft laid out for a faster speed has its turn out begin behind the
// aircraft: the turn goes on from where the aircraft is on the path drawn before, or where it
// rolls into the turn on its straight, at the new radius (LegPathBuilder::turnFromAircraft), and
// LNAV flies on from there. Each further step of the speed draws it again from the aircraft.
void FlightPlan::turnOnFromAircraft(const FlightPlanLeg& drawn, const FlightPlanContext& context) {
    const std::vector<PathSegment>& path = drawn.drawnPath();
    const std::size_t flying = drawn.segmentIndex;
    if (flying >= path.size() || activeLeg + 1 >= legs.size() || drawn.isHoldLeg() ||
        drawn.isArcLeg() || drawn.orbit.active) {
        return;
    }
    const PathSegment& piece = path[flying];
    const bool inTurnOut = flying + 1 == path.size() && piece.turnDirection != kSegmentStraight;
    if (!inTurnOut && piece.turnDirection != kSegmentStraight) {
        return;
    }
    const double length = piece.length();
    const double rollIn = inTurnOut ? 0.0 : rollInDistance(context.presentGroundSpeed());
    const double along =
        std::clamp(piece.alongTrack(context.presentLatitude(), context.presentLongitude()) + rollIn,
                   0.0, length);
    const double share = length > 0.0 ? along / length : 0.0;
    FlightPlanLeg::TurnFromAircraft turn;
    if (inTurnOut && drawn.turnOutFromAircraft) {
        turn.flown = drawn.turnOutFromAircraft->flown;
    }
    piece.pointAtShare(share, turn.latitude, turn.longitude);
    turn.track = trackAlong(piece, share);
    if (inTurnOut && along > kPieceOfNoLengthNm) {
        PathSegment flown = piece;
        flown.endLatitude = turn.latitude;
        flown.endLongitude = turn.longitude;
        flown.buildArc(true);
        turn.flown.push_back(flown);
    }
    FlightPlanLeg& active = legs[activeLeg];
    active.turnOutFromAircraft = std::move(turn);
    layOutPaths(context);
    if (const std::optional<std::size_t> on = pieceFromAircraft(active)) {
        active.segmentIndex = static_cast<uint32_t>(*on);
        return;
    }
    // The turn was not drawn from the aircraft (it goes no more the way flown): the leg keeps
    // the layout for its speed alone.
    active.turnOutFromAircraft.reset();
    layOutPaths(context);
}

// As a leg ahead the leg was laid out for VNAV's speed at the altitudes planned at its ends, and
// nothing draws the active leg again until the next crew action or sequencing: a crew level at
// FL250 on VNAV's 240 kt, above the descent planned to the fix, flew the turn there, drawn for 270
// kt true, at 331 and 0.45 nm outside, PROGRESS 0.22 nm short. The sequencing draws the turn for
// VNAV's speed on the leg from the altitude the aircraft is at, as a crew's change draws the
// active leg, and keeps it so until the next. The speed flown is left out unless the crew holds it
// of its own: a descent flown on the path slows to VNAV's speed at the fix, and drawn for the
// faster speed flown at the sequencing, its turns cut the route 12 s short of the time predicted to
// the fix at the top of descent. For VNAV's speed, only a crew that crossed the fix just passed
// well above the descent planned there is drawn for:
// crossing it as planned, at the cruise's level before the top of descent, the leg ahead had been
// laid out for VNAV's speed at the descent's top and the turn drawn again for the cruise's speed
// grew the route after the top of descent was predicted. Where the new turn would move the turn
// the aircraft is in, begin at the aircraft or change any turn past the next fix, the leg stays as
// drawn: too close to the turn at the next fix for both leads, a turn drawn 12 kt faster looped
// the next two legs, 14.3 and 26.0 nm long, to 52.3 and 55.5, and the top of descent moved 39 nm
// on. A crew holding a speed of its own above VNAV's command, with thrust, flies the leg at it, as
// the legs ahead are laid out for it (legAheadSpeed): a leg laid out for VNAV's 299 kt true
// right after PERFORMANCE INIT, while the crew still settled on its own 307 kt indicated, became
// active before the next prediction laid it out again and its turn of 165 degrees, drawn 3.7 nm in
// radius, was flown at 380 kt true and 2.16 nm outside.
void FlightPlan::drawTurnOutAsFlown(const FlightPlanContext& context, bool crossedAbovePlan) {
    if (!context.airborne() || activeLeg + 1 >= legs.size()) {
        return;
    }
    const FlightPlanLeg& leg = legs[activeLeg];
    const double scheduled = crossedAbovePlan ? scheduledSpeed(activeLeg, context) : 0.0;
    const double own = crewOwnSpeed(context);
    const double speed = std::max(scheduled, own);
    if (!leg.isPlainFixLeg() || leg.drawnPath().empty() || leg.speed <= 0.0 ||
        speed <= leg.speed + kSpeedChangeForNewPath) {
        return;
    }
    const std::vector<FlightPlanLeg> drawn = legs;
    const std::vector<double> measured = startDistances;
    const std::optional<LegPathBuilder::Progress> waiting = layoutUnderWay;
    legs[activeLeg].speed = speed;
    turnOutAlone = true;
    layOutPaths(context);
    turnOutAlone = false;
    // The legs ahead, laid out for VNAV's speed, are laid out again for the crew's own by the
    // prediction the sequencing brings: their turns move either way.
    const bool aheadKept = own > scheduled || turnsAheadKept(drawn);
    if (piecesFlownKept(drawn[activeLeg].drawnPath()) && aheadKept &&
        !turnOutBegunAtAircraft(context)) {
        return;
    }
    legs = drawn;
    startDistances = measured;
    layoutUnderWay = waiting;
}

bool FlightPlan::turnsAheadKept(const std::vector<FlightPlanLeg>& drawn) const {
    // The next leg's straight begins where the new turn rolls out: its turn out, where it has
    // one, and the legs after it stay.
    const auto turnOutMoved = [](const PathSegment& now, const PathSegment& before) {
        const bool straight =
            now.turnDirection == kSegmentStraight && before.turnDirection == kSegmentStraight;
        return !straight && pieceMoved(now, before);
    };
    for (std::size_t i = activeLeg + 1; i < legs.size(); ++i) {
        const std::vector<PathSegment>& path = legs[i].drawnPath();
        const std::vector<PathSegment>& before = drawn[i].drawnPath();
        if (path.empty() || before.empty()) {
            continue;
        }
        if (i == activeLeg + 1 ? turnOutMoved(path.back(), before.back())
                               : !std::ranges::equal(path, before, std::not_fn(pieceMoved))) {
            return false;
        }
    }
    return true;
}

bool FlightPlan::piecesFlownKept(const std::vector<PathSegment>& drawn) const {
    const FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& path = active.drawnPath();
    const std::size_t flying = active.segmentIndex;
    if (flying >= drawn.size() || flying + 1 >= path.size()) {
        return false;
    }
    for (std::size_t k = 0; k < flying; ++k) {
        if (pieceMoved(path[k], drawn[k])) {
            return false;
        }
    }
    return flownPieceMoved(path[flying], drawn[flying]) < kPieceOfNoLengthNm ||
           turnGoesOn(path[flying], drawn[flying]);
}

// The piece of the leg's path that begins where its turn out was drawn again from the aircraft,
// or the last one where the leg ends there, the rest of the turn lying past the fix.
std::optional<std::size_t> FlightPlan::pieceFromAircraft(const FlightPlanLeg& leg) {
    const std::vector<PathSegment>& path = leg.drawnPath();
    const FlightPlanLeg::TurnFromAircraft& from = *leg.turnOutFromAircraft;
    const auto at = [&from](double latitude, double longitude) {
        return GcNav::distanceBetween(latitude, longitude, from.latitude, from.longitude) <
               kPieceOfNoLengthNm;
    };
    for (std::size_t k = path.size(); k-- > 0;) {
        if (path[k].turnDirection != kSegmentStraight &&
            at(path[k].startLatitude, path[k].startLongitude)) {
            return k;
        }
    }
    if (!path.empty() && !from.flown.empty() &&
        at(path.back().endLatitude, path.back().endLongitude)) {
        return path.size() - 1;
    }
    return std::nullopt;
}

// A leg that ends near the top of descent may be put on either side of it by its own layout: laid
// out for the descent's speed, an aimed turn after it lengthened the route and moved the top past
// the leg's end, and for the cruise's back before it. Laid out afresh for the other phase's speed
// at every prediction, the path ahead grew and shrank by 4.5 nm under VNAV. A leg ahead that would
// go back to the speed it had before its last layout keeps the faster of the two, which the
// aircraft can fly at either speed.
double FlightPlan::layoutSpeed(std::size_t index, const FlightPlanContext& context) const {
    if (index <= activeLeg && activePathKept() && legs[index].speed > 0.0) {
        return legs[index].speed;
    }
    // The legs flown keep their layout through any change: their turns place the active leg's
    // turn in. Laid out again for VNAV's speed as the crew deleted a fix ahead, a turn two fixes
    // back shrank and the turn the aircraft was in moved 0.35 nm off it; after the crew's faster
    // speed had laid them out, the aircraft was flown 1.06 nm off the turn under it.
    if (index < activeLeg && legs[index].speed > 0.0 && !legs[index].drawnPath().empty()) {
        return legs[index].speed;
    }
    const double flown = flownSpeed(index, context);
    if (index < activeLeg || index >= speedsBeforeLayout.size()) {
        return flown;
    }
    const bool backToBefore =
        std::fabs(flown - speedsBeforeLayout[index]) <= kSpeedChangeForNewPath;
    return backToBefore ? std::max(flown, legs[index].speed) : flown;
}

void FlightPlan::settleLayoutSpeed(std::size_t index, const FlightPlanContext& context) {
    legs[index].speed = layoutSpeed(index, context);
}

bool FlightPlan::layoutSpeedChanged(std::size_t index, const FlightPlanContext& context) const {
    return std::fabs(layoutSpeed(index, context) - legs[index].speed) > kSpeedChangeForNewPath;
}

namespace {

// Where in its hold the aircraft flies as the hold is laid out again for a wider turn, as the
// path back onto it is drawn from there: the old layout is gone by then.
struct HoldStretchFlown {
    // The racetrack's phase (HoldingPattern::holdPhase) flown, also along a rejoin from it; none
    // along the entry from the fix.
    std::optional<uint32_t> phase;
    // On the outbound leg, the line flown; whether the aircraft is off the leg it flies.
    PathSegment line;
    bool offLine = false;
    // Along the entry from the fix, its stretches flown.
    std::size_t entryStretches = 0;
    // The way the piece of the entry or rejoin flown turns.
    uint32_t turnDirection = kSegmentStraight;
};

// None where the hold is not yet entered or the aircraft flies on along the inbound leg, whose
// line through the fix every layout shares; off the line, the aircraft rejoins it as the other
// pieces.
std::optional<HoldStretchFlown> holdStretchFlown(const FlightPlanLeg& leg, double arrivalCourse,
                                                 bool offLine = false) {
    const HoldingPattern& hold = leg.holding;
    HoldStretchFlown flown;
    flown.offLine = offLine;
    if (hold.entered == 0) {
        return std::nullopt;
    }
    if (hold.holdInPattern != 0) {
        if (hold.holdPhase == HoldingPattern::kPhaseInbound && !offLine) {
            return std::nullopt;
        }
        flown.phase = hold.holdPhase;
        flown.line = straightPiece(hold.cornerLatitudes[HoldingPattern::kOutboundStart],
                                   hold.cornerLongitudes[HoldingPattern::kOutboundStart],
                                   hold.cornerLatitudes[HoldingPattern::kOutboundEnd],
                                   hold.cornerLongitudes[HoldingPattern::kOutboundEnd]);
        return flown;
    }
    if (hold.entryPiecesFlown >= leg.holdEntry.size()) {
        return std::nullopt;
    }
    const PathSegment& piece = leg.holdEntry[hold.entryPiecesFlown];
    flown.turnDirection = piece.turnDirection;
    if (!leg.holdRejoinPhase) {
        flown.entryStretches =
            holdEntryStretchesFlown(hold, arrivalCourse, leg.holdEntry, hold.entryPiecesFlown);
        return flown;
    }
    // A rejoin from the outbound leg flies on along its line, then round as from the far turn.
    const bool alongOutboundLine =
        hold.entryPiecesFlown == 0 && piece.turnDirection == kSegmentStraight;
    flown.phase = hold.holdPhase == HoldingPattern::kPhaseOutbound && !alongOutboundLine
                      ? HoldingPattern::kPhaseFarTurn
                      : hold.holdPhase;
    flown.line = piece;
    return flown;
}

// The path back onto the racetrack from where the aircraft flies it.
std::optional<HoldRejoin> holdRejoinFrom(const HoldingPattern& hold, const HoldStretchFlown& flown,
                                         const HoldAircraft& aircraft) {
    switch (*flown.phase) {
    case HoldingPattern::kPhaseOutbound:
        return flown.offLine ? holdRejoinPath(hold, false, aircraft)
                             : holdRejoinFromOutboundPath(hold, flown.line, aircraft);
    case HoldingPattern::kPhaseFixTurn:
        return holdRejoinPath(hold, false, aircraft);
    default:
        // From the far turn, or from beside the inbound leg, on round onto the turn at the fix.
        return holdRejoinPath(hold, true, aircraft);
    }
}

// The aircraft, faster where the hold is flown, goes on from where it is onto the hold laid out
// for the wider turn: along the rest of the entry from the fix drawn from it, or back onto the
// racetrack's next turn, flown as an entry. Where no path back exists it flies the racetrack as
// laid out; where no rest of the entry does, it rejoins as from the far turn.
void rejoinHold(FlightPlanLeg& leg, HoldStretchFlown flown, double arrivalCourse,
                const FlightPlanContext& context) {
    HoldingPattern& hold = leg.holding;
    const std::optional<double> track = context.presentTrueTrack();
    if (!track) {
        if (flown.phase) {
            hold.holdPhase = *flown.phase;
            hold.holdInPattern = 1;
        }
        return;
    }
    const HoldAircraft aircraft{context.presentLatitude(), context.presentLongitude(), *track,
                                flown.turnDirection};
    const bool alongEntry = !flown.phase;
    if (alongEntry) {
        std::vector<PathSegment> rest =
            holdEntryRestPath(hold, arrivalCourse, flown.entryStretches, aircraft);
        if (!rest.empty()) {
            leg.holdEntry = std::move(rest);
            hold.entryPiecesFlown = 0;
            return;
        }
        flown.phase = HoldingPattern::kPhaseFarTurn;
    }
    std::optional<HoldRejoin> rejoin = holdRejoinFrom(hold, flown, aircraft);
    if (!rejoin && alongEntry) {
        return;
    }
    hold.holdPhase = *flown.phase;
    if (!rejoin) {
        hold.holdInPattern = 1;
        return;
    }
    leg.holdEntry = std::move(rejoin->path);
    leg.holdRejoinPhase = rejoin->phaseAfter;
    hold.holdInPattern = 0;
    hold.entryPiecesFlown = 0;
}

} // namespace

// Slower, the hold being flown keeps its turns, which the aircraft flies at a shallower bank: laid
// out again as the crew slowed by 30 kt in the far turn, the racetrack's tighter turns moved in
// under the aircraft, which was then flown 1.1 nm outside them, and a hold made at the active fix
// while turning onto its leg had the turn in progress drawn 0.97 nm tighter. Faster in one of its
// turns, the hold is laid out for the wider turn and rejoined from the aircraft: laid out again
// alone as the crew sped up from 263 to 293 kt in the far turn, the wider far turn moved out from
// under the aircraft, which was flown 1.60 nm off it.
void FlightPlan::followHoldTurnSpeed(const FlightPlanContext& context) {
    if (locked || !context.airborne() || activeLeg >= legs.size() || !legs[activeLeg].isHoldLeg()) {
        return;
    }
    FlightPlanLeg& leg = legs[activeLeg];
    const HoldingPattern& hold = leg.holding;
    const double change = holdTurnSpeed(activeLeg, context) - hold.turnSpeed();
    if (change <= kSpeedChangeForNewPath) {
        return;
    }
    const bool selected = selectedTrueAirspeed(context) + context.presentWindSpeed() >=
                          holdTurnSpeed(activeLeg, context);
    const ChangeScope scope(*this, selected ? PlanChangeReason::SpeedSelected
                                            : PlanChangeReason::SpeedOutflown);
    rejoinActiveHoldAfter([&] { layOutHold(activeLeg, context); }, context);
}

// From the outbound leg the path back goes round from the aircraft onto the far turn, as from the
// turn at the fix: on along the leg's line, which the aircraft is not on, it began beside it. From
// beside the inbound leg it goes round onto the turn at the fix, as from the far turn: captured
// 4.33 nm off the inbound leg on a track converging by 135 degrees, the leg's own law turned the
// aircraft round undrawn, the fix as far away all the while, and PROGRESS's TO line stood still.
void FlightPlan::rejoinHoldFromAircraft(const FlightPlanContext& context) {
    if (locked || !context.airborne() || activeLeg >= legs.size() || !legs[activeLeg].isHoldLeg()) {
        return;
    }
    const std::optional<HoldStretchFlown> flown =
        holdStretchFlown(legs[activeLeg], holdArrivalCourse(activeLeg), true);
    if (!flown) {
        return;
    }
    const ChangeScope scope(*this, PlanChangeReason::JoinedAtAircraft);
    rejoinHold(legs[activeLeg], *flown, holdArrivalCourse(activeLeg), context);
}

void FlightPlan::rejoinActiveHoldAfter(const std::function<void()>& layOut,
                                       const FlightPlanContext& context) {
    const std::optional<HoldStretchFlown> flown =
        holdStretchFlown(legs[activeLeg], holdArrivalCourse(activeLeg));
    layOut();
    if (flown) {
        rejoinHold(legs[activeLeg], *flown, holdArrivalCourse(activeLeg), context);
    }
}

bool FlightPlan::flownSpeedsChanged(const FlightPlanContext& context, std::size_t from,
                                    std::size_t end, bool activeMayChange) const {
    for (std::size_t i = std::max<std::size_t>(from, activeLeg); i < end; ++i) {
        const FlightPlanLeg& leg = legs[i];
        // Before the performance is initialised a hold keeps its layout until a leg's speed
        // changes: its speed is the hold's own, not the one flown towards it.
        const bool holdChanged =
            context.performanceConfirmed() && leg.isHoldLeg() &&
            std::fabs(leg.holdingTrueAirspeed(planned(i).flownAltitude(context.altitude())) -
                      leg.holding.holdSpeed) > kSpeedChangeForNewPath;
        const bool speedChanged =
            (i != activeLeg || activeMayChange) && layoutSpeedChanged(i, context);
        if (holdChanged || speedChanged) {
            return true;
        }
    }
    return false;
}

// Approach legs fly 150 kt until the performance is initialised; departure and approach
// transition legs are held back near the origin.
double FlightPlan::procedureLimitedSpeed(const FlightPlanLeg& leg, double speed,
                                         bool confirmed) const {
    const int32_t proc = leg.proc();
    if (proc == kProcApproach && !confirmed) {
        return kApproachSpeed;
    }
    if (confirmed &&
        static_cast<int64_t>(planned(leg).heldAltitude()) - org.elevation >= kProcedureSpeedBand) {
        return speed;
    }
    if (proc == kProcApproachTransition) {
        return std::min(speed, kApproachTransitionSpeedLimit);
    }
    if (proc == kProcSid || proc == kProcMissedApproach) {
        return std::min(speed, kDepartureSpeedLimit);
    }
    return speed;
}

std::optional<FlightPlan::RouteMarker> FlightPlan::markerAt(double distance,
                                                            const std::string& name) const {
    if (distance < 0.0) {
        return std::nullopt;
    }
    double legStart = 0.0;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const FlightPlanLeg& leg = legs[i];
        if (!isMarkerCounted(leg)) {
            continue;
        }
        const double length = leg.pathLength();
        if (legStart + length < distance) {
            legStart += length;
            continue;
        }
        const double along = distance - legStart;
        const double fraction = length > 0.0 ? along / length : 0.0;
        if (fraction <= 0.0 || fraction >= 1.0 || !leg.isFixLeg()) {
            return std::nullopt;
        }
        RouteMarker marker{i, {}};
        marker.point.ident = name;
        pointAlongLeg(i, along, marker.point.latitude, marker.point.longitude);
        return marker;
    }
    return std::nullopt;
}

void FlightPlan::pointAlongLeg(std::size_t index, double along, double& latitude,
                               double& longitude) const {
    const FlightPlanLeg& leg = legs[index];
    if (leg.drawnPath().empty()) {
        const Waypoint from = fromWaypoint(index);
        GcNav(from.latitude, from.longitude)
            .intermediatePoint(leg.wpt.latitude, leg.wpt.longitude, along / leg.distance, latitude,
                               longitude);
        return;
    }
    double remaining = along;
    for (const PathSegment& piece : leg.drawnPath()) {
        const double length = piece.length();
        if (remaining <= length && length > 0.0) {
            piece.pointAtShare(remaining / length, latitude, longitude);
            return;
        }
        remaining -= length;
    }
    latitude = leg.drawnPath().back().endLatitude;
    longitude = leg.drawnPath().back().endLongitude;
}

} // namespace tavi

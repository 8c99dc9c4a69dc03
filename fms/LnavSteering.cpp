#include "avionics/Clamp.h"
#include "core/Units.h"
#include "fms/LnavFrame.h"
#include "fms/TurnLead.h"
#include "navdata/RhumbNav.h"

#include <algorithm>

namespace tavi::lnav {

namespace {

// The bank formula takes the radians in a degree rounded to four figures; the commanded banks,
// and the turns flown on them, keep that rounding.
constexpr double kRoundedRadiansPerDegree = 0.01745;

constexpr double kFeetPerNm = 1852.0 * 3.28084;

// Seconds round a turn in which the aircraft does not settle at the turn's bank: the roll in ends
// a roll lead after the turn's start and the roll out begins a lead before its end, and a turn
// shorter than three leads holds its bank for less than one. Counted from four leads, turns the
// aircraft does settle in were rolled into without the trim's catch-up and flown up to 0.01 nm
// farther off their drawn paths.
constexpr double kShortTurnSeconds = 3.0 * kRollLeadSeconds;

// Seconds the aircraft, asked to roll out of a turn it is still rolling into, goes on rolling in:
// rolled out of a 9.5-degree turn over a fix at the lead alone, at 290 kt true the bank went on
// from 21 to 23 degrees and the track swung 2.5 deg past the next leg's course.
constexpr double kRollCarriedOnSeconds = 0.5;

Point chordStart(const PathSegment& s, uint32_t chord) {
    if (chord == 0) {
        return {s.startLatitude, s.startLongitude};
    }
    const auto& p = s.points[std::min<uint32_t>(chord - 1, 4)];
    return {p[0], p[1]};
}

Point chordEnd(const PathSegment& s, uint32_t chord) {
    if (chord < 5) {
        return {s.points[chord][0], s.points[chord][1]};
    }
    return {s.endLatitude, s.endLongitude};
}

} // namespace

void LnavFrame::setFixValues(const FlightPlanLeg& active) {
    s.ident = active.wpt.ident;
    s.distanceToGo = GcNav::distanceBetween(in.latitude, in.longitude, active.wpt.latitude,
                                            active.wpt.longitude);
    s.bearingToFix =
        GcNav::courseBetween(in.latitude, in.longitude, active.wpt.latitude, active.wpt.longitude);
}

void LnavFrame::setLegTracks(const FlightPlanLeg& active) {
    s.desiredTrackTrue = normalize360(active.course);
    s.desiredTrackMagnetic = normalize360(active.magneticCourse());
}

double LnavFrame::pathScale() const {
    if (s.approach) {
        return 0.3;
    }
    return s.terminalArea ? 1.0 : 5.0;
}

void LnavFrame::setDeviation(double scale) {
    s.deviation = clampDouble(-1.0, 1.0, -s.crossTrackError / scale);
}

void LnavFrame::trackAlong(const Point& from, const Point& to, double& along) {
    GcNav::crossTrackBetween(from.latitude, from.longitude, to.latitude, to.longitude, in.latitude,
                             in.longitude, s.crossTrackError, along);
}

double LnavFrame::trackRound(double centreLat, double centreLon, double radius, bool right) {
    const double bearing = GcNav::courseBetween(centreLat, centreLon, in.latitude, in.longitude);
    const double range = GcNav::distanceBetween(centreLat, centreLon, in.latitude, in.longitude);
    s.crossTrackError = right ? radius - range : range - radius;
    return normalize360(right ? bearing + 90.0 : bearing - 90.0);
}

double LnavFrame::steerArcSegment(double centreLat, double centreLon, double radius, bool right) {
    s.desiredTrackTrue = trackRound(centreLat, centreLon, radius, right);
    s.desiredTrackMagnetic = normalize360(s.desiredTrackTrue - in.magneticVariation);
    s.currentDesiredTrack = s.desiredTrackTrue;
    setDeviation(pathScale());
    const double radiusFt = radius * kFeetPerNm;
    if (radiusFt <= 0.0) {
        s.bankCommand = 0.0;
        return 0.0;
    }
    // Round a circle fixed over the ground the track turns at the ground speed over the radius;
    // the heading, the aircraft crabbed into the wind, turns faster where the wind is behind and
    // slower where it is ahead, at the ground speed squared over the radius, the true airspeed and
    // the crab's cosine. Banked for the ground speed alone and steered to the track's rate, in a
    // 60-kt wind at 360 kt true the aircraft ran 0.2 nm outside a drawn turn.
    const double gs = in.groundSpeed;
    const double crab = std::cos(crabAngle() * kRadiansPerDegree);
    const double bank = std::atan(gs * gs / (radiusFt * 11.23 * crab)) / kRoundedRadiansPerDegree;
    s.bankCommand = right ? -bank : bank;
    const double trackRate = 96.7 * gs / radiusFt;
    const double rate =
        in.trueAirspeed > 0.0 ? trackRate * gs / (in.trueAirspeed * crab) : trackRate;
    return right ? rate : -rate;
}

double LnavFrame::crabAngle() const {
    const double heading = normalize360(double{in.heading} + in.magneticVariation);
    const double crab = angleBetween(heading, in.trueTrack);
    return std::fabs(crab) <= kMostCrab ? crab : 0.0;
}

void LnavFrame::measureShortOfArc(const PathSegment& arc, const std::vector<PathSegment>& path,
                                  std::size_t index) {
    if (index == 0 || arc.alongTrack(in.latitude, in.longitude) >= 0.0) {
        return;
    }
    std::size_t k = index - 1;
    while (k > 0 && (path[k].length() < kSameCircle ||
                     path[k].alongTrack(in.latitude, in.longitude) < 0.0)) {
        --k;
    }
    const PathSegment& before = path[k];
    if (before.turnDirection == kSegmentStraight) {
        const Point start{before.startLatitude, before.startLongitude};
        const Point end{before.endLatitude, before.endLongitude};
        double along = 0.0;
        trackAlong(start, end, along);
        s.currentDesiredTrack =
            GcNav::courseAtFractionBetween(start.latitude, start.longitude, end.latitude,
                                           end.longitude, fractionOf(along, before.length()));
    } else {
        s.currentDesiredTrack = trackRound(before.centreLatitude, before.centreLongitude,
                                           before.radius, before.turnDirection == kSegmentRightArc);
    }
    setDeviation(pathScale());
}

std::size_t LnavFrame::bendAfter(const std::vector<PathSegment>& path, std::size_t k) const {
    if (path[k].turnDirection == kSegmentStraight) {
        return k + 1;
    }
    const double singleLead = in.groundSpeed * kRollLeadSeconds / kSecondsPerHour;
    double straight = 0.0;
    std::size_t next = k + 1;
    while (next + 1 < path.size() && path[next].turnDirection == kSegmentStraight) {
        straight += path[next].length();
        if (straight >= singleLead) {
            return k + 1;
        }
        ++next;
    }
    const PathSegment& bend = path[next];
    return bend.turnDirection != kSegmentStraight && curvatureChanges(path[k], bend) ? next : k + 1;
}

double LnavFrame::rollLead(const FlightPlanLeg& active, const PathSegment& piece) const {
    const std::vector<PathSegment>& path = active.drawnPath();
    const std::size_t k = active.segmentIndex;
    // The leg's fix is sequenced where its path ends, never a roll lead before.
    if (k + 1 >= path.size()) {
        return 0.0;
    }
    const std::size_t bend = bendAfter(path, k);
    const PathSegment& next = path[bend];
    if (!curvatureChanges(piece, next)) {
        return 0.0;
    }
    double between = 0.0;
    for (std::size_t straight = k + 1; straight < bend; ++straight) {
        between += path[straight].length();
    }
    return in.groundSpeed * rollLeadSeconds(piece, next) / kSecondsPerHour - between;
}

const PathSegment* pieceAfter(const FlightPlan& plan, std::size_t index, std::size_t k) {
    const std::vector<PathSegment>& path = plan.legs[index].drawnPath();
    if (k + 1 < path.size()) {
        return &path[k + 1];
    }
    const std::size_t next = index + 1;
    if (next >= plan.legCount() || plan.legs[next].isArcLeg() ||
        plan.legs[next].drawnPath().empty()) {
        return nullptr;
    }
    const PathSegment& first = plan.legs[next].drawnPath().front();
    const PathSegment& last = path[k];
    return GcNav::distanceBetween(first.startLatitude, first.startLongitude, last.endLatitude,
                                  last.endLongitude) <= kSameCircle
               ? &first
               : nullptr;
}

namespace {

// The pieces of `path` from piece `from` on, `step` 1 ahead or -1 back, that go on round the
// circle of `turn`.
struct CircleRun {
    double length = 0.0;
    // The pieces run to the path's end that way.
    bool toPathEnd = false;
};

CircleRun runRoundCircle(const std::vector<PathSegment>& path, const PathSegment& turn,
                         std::ptrdiff_t from, std::ptrdiff_t step) {
    CircleRun run;
    std::ptrdiff_t k = from;
    for (; k >= 0 && k < std::ssize(path) && !curvatureChanges(turn, path[k]); k += step) {
        run.length += path[k].length();
    }
    run.toPathEnd = k < 0 || k >= std::ssize(path);
    return run;
}

} // namespace

double LnavFrame::turnLength(std::size_t index, std::size_t k) const {
    const std::vector<PathSegment>& path = plan.legs[index].drawnPath();
    const PathSegment& turn = path[k];
    const auto at = static_cast<std::ptrdiff_t>(k);
    const CircleRun ahead = runRoundCircle(path, turn, at, 1);
    const CircleRun behind = runRoundCircle(path, turn, at - 1, -1);
    double length = ahead.length + behind.length;
    if (ahead.toPathEnd && pieceAfter(plan, index, path.size() - 1) != nullptr) {
        length += runRoundCircle(plan.legs[index + 1].drawnPath(), turn, 0, 1).length;
    }
    if (behind.toPathEnd && index > 0 && !plan.legs[index - 1].drawnPath().empty()) {
        const std::vector<PathSegment>& before = plan.legs[index - 1].drawnPath();
        if (pieceAfter(plan, index - 1, before.size() - 1) == &path.front()) {
            length += runRoundCircle(before, turn, std::ssize(before) - 1, -1).length;
        }
    }
    return length;
}

bool LnavFrame::tooShortToBank(std::size_t index, std::size_t k) const {
    return turnLength(index, k) < in.groundSpeed * kShortTurnSeconds / kSecondsPerHour;
}

bool LnavFrame::rollIntoNextLeg(const PathSegment& piece, double along, double length) {
    const PathSegment* first = pieceAfter(plan, plan.activeLeg, leg().drawnPath().size() - 1);
    // A turn drawn half on each side of the fix is rolled out of at its lead, also where that
    // falls before the fix: held to the fix, a 9-degree turn at 250 kt whose second half was
    // shorter than the lead rolled out with the bank still rising, and the track swung 3.7 deg
    // past the next leg's course.
    if (first != nullptr && !curvatureChanges(piece, *first)) {
        first = bendPastFix(length - along);
        if (first == nullptr) {
            return false;
        }
    } else if (first == nullptr ||
               along + in.groundSpeed * rollLeadSeconds(piece, *first) / kSecondsPerHour < length) {
        return false;
    }
    if (first->turnDirection == kSegmentStraight) {
        steerOntoStraight(*first);
        return true;
    }
    s.turnRate = steerArcSegment(first->centreLatitude, first->centreLongitude, first->radius,
                                 first->turnDirection == kSegmentRightArc);
    s.arcSteering = true;
    const std::size_t next = plan.activeLeg + 1;
    s.shortTurn =
        tooShortToBank(next, static_cast<std::size_t>(first - plan.legs[next].drawnPath().data()));
    measureShortOfArc(*first, leg().drawnPath(), leg().drawnPath().size());
    return true;
}

const PathSegment* LnavFrame::bendPastFix(double toFix) const {
    const std::vector<PathSegment>& path = plan.legs[plan.activeLeg + 1].drawnPath();
    const std::size_t bend = bendAfter(path, 0);
    if (bend >= path.size() || !curvatureChanges(path[0], path[bend])) {
        return nullptr;
    }
    double ahead = toFix;
    for (std::size_t k = 0; k < bend; ++k) {
        ahead += path[k].length();
    }
    const double lead = in.groundSpeed *
                        (rollLeadSeconds(path[0], path[bend]) + kRollCarriedOnSeconds) /
                        kSecondsPerHour;
    return lead >= ahead ? &path[bend] : nullptr;
}

void LnavFrame::steerOntoStraight(const PathSegment& straight) {
    const Point start{straight.startLatitude, straight.startLongitude};
    const Point end{straight.endLatitude, straight.endLongitude};
    double along = 0.0;
    trackAlong(start, end, along);
    s.currentDesiredTrack =
        GcNav::courseBetween(start.latitude, start.longitude, end.latitude, end.longitude);
    s.turnRate = 0.0;
    s.arcSteering = false;
    setDeviation(pathScale());
}

void LnavFrame::steerStraightPiece(FlightPlanLeg& active, const PathSegment& piece, bool lastPiece,
                                   bool& stop) {
    const Point start{piece.startLatitude, piece.startLongitude};
    const Point end{piece.endLatitude, piece.endLongitude};
    trackAlong(start, end, s.segmentAlongTrack);
    setLegTracks(active);
    if (active.distance == 0.0) {
        s.currentDesiredTrack = s.desiredTrackTrue;
    } else {
        const double length =
            GcNav::distanceBetween(start.latitude, start.longitude, end.latitude, end.longitude);
        const double f = fractionOf(s.segmentAlongTrack, length);
        s.currentDesiredTrack = GcNav::courseAtFractionBetween(start.latitude, start.longitude,
                                                               end.latitude, end.longitude, f);
        if (anticipateTurn(active)) {
            stop = true;
            return;
        }
        // Before a drawn turn the roll into it begins at the roll lead; between straights
        // LNAV moves on 0.4 nm early.
        const double lead = rollLead(active, piece);
        const double early = lead > 0.0 ? lead : (lastPiece ? 0.0 : 0.4);
        if (f >= 1.0 || s.segmentAlongTrack + early >= length) {
            ++active.segmentIndex;
            s.legAdvanced = true;
        }
        if (lastPiece && rollIntoNextLeg(piece, s.segmentAlongTrack, length)) {
            return;
        }
    }
    setDeviation(pathScale());
}

// An edit lays the active leg out again and its chords start afresh: measured from the first
// chord, an aircraft well round the arc stood 1.3 nm off it for a frame, and PROGRESS showed the
// straight line to the fix (1.2 nm short of the arc left to fly) just as the crew read it.
uint32_t LnavFrame::chordAbeam(const FlightPlanLeg& active, const PathSegment& piece) const {
    uint32_t chord = active.chordOf(active.segmentIndex);
    for (; chord < 5; ++chord) {
        const Point from = chordStart(piece, chord);
        const Point to = chordEnd(piece, chord);
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(from.latitude, from.longitude, to.latitude, to.longitude,
                                 in.latitude, in.longitude, crossTrack, along);
        const double length =
            GcNav::distanceBetween(from.latitude, from.longitude, to.latitude, to.longitude);
        if (fractionOf(along, length) < 1.0) {
            break;
        }
    }
    return chord;
}

void LnavFrame::steerChord(FlightPlanLeg& active, const PathSegment& piece) {
    const std::size_t pieceIndex = active.segmentIndex;
    // Chords passed before this frame: the one the aircraft passes in it is left below.
    if (const uint32_t abeam = chordAbeam(active, piece); abeam > active.chordOf(pieceIndex) + 1) {
        active.setChord(pieceIndex, abeam);
        s.legAdvanced = true;
    }
    const uint32_t chord = active.chordOf(pieceIndex);
    const Point from = chordStart(piece, chord);
    const Point to = chordEnd(piece, chord);
    trackAlong(from, to, s.segmentAlongTrack);
    setLegTracks(active);
    const double length =
        GcNav::distanceBetween(from.latitude, from.longitude, to.latitude, to.longitude);
    const double f = fractionOf(s.segmentAlongTrack, length);
    s.currentDesiredTrack =
        GcNav::courseAtFractionBetween(from.latitude, from.longitude, to.latitude, to.longitude, f);
    s.deviation = clampDouble(-1.0, 1.0, -0.5 * s.crossTrackError);
    // Every chord of the arc is flown, the first piece of a leg's too: the turn that ends past
    // a fix is that leg's first piece, and left after four of its six chords, a leg holding only
    // that turn was sequenced a third of the turn early, 1.8 nm from the next leg's drawn path.
    // The roll out of the arc begins its lead before the arc's end, whichever chord that falls
    // on: held to the last chord, a sixth of a short arc, the roll began at that chord's start.
    // Onto the opposite turn the aircraft ran 0.3 nm outside it; out of a 5-degree arc through a
    // 5-s straight into a loop the other way, 0.30 nm outside the loop.
    const double lead = rollLead(active, piece);
    const bool rollBegins =
        lead > 0.0 && piece.alongTrack(in.latitude, in.longitude) + lead >= piece.length();
    if (rollBegins) {
        active.setChord(pieceIndex, 6);
        active.segmentIndex = static_cast<uint32_t>(bendAfter(active.drawnPath(), pieceIndex));
        s.legAdvanced = true;
    } else if (f >= 1.0) {
        active.setChord(pieceIndex, chord + 1);
        s.legAdvanced = true;
        if (chord + 1 > 5) {
            ++active.segmentIndex;
        }
    }
    if (std::fabs(s.crossTrackError) < 1.0 &&
        std::fabs(angleBetween(in.trueTrack, s.currentDesiredTrack)) < 50.0) {
        s.turnRate = steerArcSegment(piece.centreLatitude, piece.centreLongitude, piece.radius,
                                     piece.turnDirection == kSegmentRightArc);
        s.arcSteering = true;
        s.shortTurn = tooShortToBank(plan.activeLeg, pieceIndex);
        measureShortOfArc(piece, active.drawnPath(), pieceIndex);
        // The next leg's turn the other way, or its straight, is rolled onto before the fix as
        // within a leg: asked for where this leg's arc ends, the roll through wings level came
        // 6 s late and the aircraft ran 0.6 nm outside the next turn; out of a loop onto the
        // next leg's 5-s straight before a turn the other way, 0.38 nm outside that turn.
        if (pieceIndex + 1 == active.drawnPath().size()) {
            rollIntoNextLeg(piece, piece.alongTrack(in.latitude, in.longitude), piece.length());
        }
    }
}

// A turn back over a fix (150 degrees or more) and a procedure turn's arcs are flown round their
// whole sweep, and left abeam their end: left by chords, the turn back was left after two thirds
// and the leg joined from 2 nm outside.
void LnavFrame::steerWholeArc(FlightPlanLeg& active, const PathSegment& piece) {
    const std::size_t pieceIndex = active.segmentIndex;
    const bool lastPiece = pieceIndex + 1 == active.drawnPath().size();
    s.turnRate = steerArcSegment(piece.centreLatitude, piece.centreLongitude, piece.radius,
                                 piece.turnDirection == kSegmentRightArc);
    s.arcSteering = true;
    measureShortOfArc(piece, active.drawnPath(), pieceIndex);
    s.segmentAlongTrack = piece.alongTrack(in.latitude, in.longitude);
    if (const double lead = rollLead(active, piece); s.segmentAlongTrack + lead >= piece.length()) {
        active.segmentIndex = lead > 0.0
                                  ? static_cast<uint32_t>(bendAfter(active.drawnPath(), pieceIndex))
                                  : active.segmentIndex + 1;
        s.legAdvanced = true;
    }
    if (lastPiece) {
        rollIntoNextLeg(piece, s.segmentAlongTrack, piece.length());
    }
}

void LnavFrame::steerPathLeg() {
    FlightPlanLeg& active = leg();
    s.pathValid = active.legType() != TerminalLegType::PI && !active.pcdrTurn.active;
    // A climb slower than predicted goes on along its course past the drawn end to its altitude.
    if (!active.drawnPath().empty() && climbGoesOn(active)) {
        active.segmentIndex =
            std::min(active.segmentIndex, static_cast<uint32_t>(active.drawnPath().size() - 1));
    }
    if (active.segmentIndex >= active.drawnPath().size()) {
        const std::size_t index = plan.activeLeg;
        sequence();
        s.legAdvanced = true;
        if (plan.activeLeg != index || active.drawnPath().empty()) {
            return;
        }
        // Past the path's end too far off it to sequence, the leg is measured on its last piece:
        // left as they were, the cross-track and distance to go stood still for 15 minutes while
        // the aircraft flew back towards the path, and an armed NAV never saw it come.
        active.segmentIndex = static_cast<uint32_t>(active.drawnPath().size() - 1);
    }
    setFixValues(active);
    if (active.legType() == TerminalLegType::FM || active.legType() == TerminalLegType::VM ||
        active.manualTermination) {
        s.ident.clear();
    }
    const std::size_t pieceIndex = active.segmentIndex;
    const PathSegment& piece = active.drawnPath()[pieceIndex];
    const bool lastPiece = pieceIndex + 1 == active.drawnPath().size();
    // An arc is flown as drawn whatever the leg's length: steered straight from its start to its
    // end on a leg under 3 nm, the half of a reversal cut a mile inside the turn the map shows.
    if (piece.turnDirection != kSegmentStraight && std::fabs(piece.sweep) >= kNoFlyByChange) {
        steerWholeArc(active, piece);
    } else if (piece.turnDirection == kSegmentStraight) {
        bool stop = false;
        steerStraightPiece(active, piece, lastPiece, stop);
        if (stop) {
            return;
        }
        // A leg without length is not advanced along its pieces: it ends abeam their start.
        passedPathEnd = active.distance == 0.0 ? s.segmentAlongTrack >= 0.0
                                               : lastPiece && s.segmentAlongTrack >= piece.length();
    } else {
        steerChord(active, piece);
    }
    const bool done = active.endsAtAltitude() ? climbDone(active)
                                              : active.segmentIndex >= active.drawnPath().size();
    if (done) {
        sequence();
    }
}

bool LnavFrame::climbGoesOn(const FlightPlanLeg& active) const {
    return active.endsAtAltitude() && !climbDone(active);
}

bool LnavFrame::climbDone(const FlightPlanLeg& active) const {
    return active.altitudeToGo(in.altitude) <= 0.0;
}

void LnavFrame::steerRhumbLeg() {
    const FlightPlanLeg& active = leg();
    s.ident = active.wpt.ident;
    const Waypoint& fix = active.wpt;
    s.distanceToGo =
        RhumbNav::distanceBetween(in.latitude, in.longitude, fix.latitude, fix.longitude);
    s.bearingToFix =
        RhumbNav::courseBetween(in.latitude, in.longitude, fix.latitude, fix.longitude);
    RhumbNav(active.src.latitude, active.src.longitude)
        .crossTrack(fix.latitude, fix.longitude, in.latitude, in.longitude, s.crossTrackError,
                    s.segmentAlongTrack);
    setLegTracks(active);
    s.currentDesiredTrack = s.desiredTrackTrue;
    setDeviation(pathScale());
    const double span = RhumbNav::distanceBetween(active.src.latitude, active.src.longitude,
                                                  fix.latitude, fix.longitude);
    if (span <= s.segmentAlongTrack) {
        s.legAdvanced = true;
        sequence();
        updateLegAlongTrack(plan.activeLeg);
        return;
    }
    // The course's start lies far out on it, where no aircraft joins it: the leg is measured back
    // from its fix over its own length. Measured from that start, the miles along it passed the
    // leg's length, and an armed NAV never took up the course.
    s.legAlongTrack = active.distance - (span - s.segmentAlongTrack);
}

void LnavFrame::steerArcLeg() {
    FlightPlanLeg& active = leg();
    s.pathValid = true;
    if (active.segmentIndex >= active.drawnPath().size()) {
        sequence();
        return;
    }
    setFixValues(active);
    const std::size_t pieceIndex = active.segmentIndex;
    const PathSegment& piece = active.drawnPath()[pieceIndex];
    const uint32_t chord = active.chordOf(pieceIndex);
    const bool right = piece.turnDirection == kSegmentRightArc;
    const double bearing = GcNav::courseBetween(piece.centreLatitude, piece.centreLongitude,
                                                in.latitude, in.longitude);
    const double range = GcNav::distanceBetween(piece.centreLatitude, piece.centreLongitude,
                                                in.latitude, in.longitude);
    s.desiredTrackTrue = normalize360(right ? bearing + 90.0 : bearing - 90.0);
    s.desiredTrackMagnetic = normalize360(s.desiredTrackTrue - in.magneticVariation);
    s.currentDesiredTrack = s.desiredTrackTrue;
    s.crossTrackError = right ? piece.radius - range : range - piece.radius;
    s.deviation = clampDouble(-1.0, 1.0, s.crossTrackError / -2.5);

    const Point from = chordStart(piece, chord);
    const Point to = chordEnd(piece, chord);
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(from.latitude, from.longitude, to.latitude, to.longitude, in.latitude,
                             in.longitude, crossTrack, along);
    const double f = fractionOf(
        along, GcNav::distanceBetween(from.latitude, from.longitude, to.latitude, to.longitude));
    if (f >= 1.0) {
        active.setChord(pieceIndex, chord + 1);
        if (chord + 1 > 6) {
            ++active.segmentIndex;
        }
    }
    if (std::fabs(s.crossTrackError) < 1.0) {
        s.turnRate =
            steerArcSegment(piece.centreLatitude, piece.centreLongitude, piece.radius, right);
        s.arcSteering = true;
    } else if (f >= 1.0) {
        s.legAdvanced = true;
    }
    if (active.segmentIndex >= active.drawnPath().size()) {
        sequence();
    }
}

// The turn is flown along its leg's path, the pieces the map draws: outbound, the turn onto the
// angled leg, the angled leg and the reversal onto the inbound course. LNAV's own layout from the
// turn's points was flown up to 5.6 nm from the drawn leg.
void LnavFrame::steerProcedureTurn() {
    FlightPlanLeg& active = leg();
    ProcedureTurn& turn = plan.pcdrTurn;
    s.terminalArea = true;
    s.approach = active.proc() == kProcApproach;
    // The distance to go is to the turn's point, where the turn ends, as for any other fix.
    setFixValues(active);
    if (active.segmentIndex < active.drawnPath().size()) {
        const PathSegment& piece = active.drawnPath()[active.segmentIndex];
        if (piece.turnDirection == kSegmentStraight) {
            const Point start{piece.startLatitude, piece.startLongitude};
            const Point end{piece.endLatitude, piece.endLongitude};
            double along = 0.0;
            trackAlong(start, end, along);
            const double length = piece.length();
            setLegTracks(active);
            s.currentDesiredTrack =
                GcNav::courseAtFractionBetween(start.latitude, start.longitude, end.latitude,
                                               end.longitude, fractionOf(along, length));
            setDeviation(pathScale());
            // The bank for the arc after the straight is asked for as the aircraft rolls into it.
            if (along + rollInDistance(in.groundSpeed) >= length) {
                ++active.segmentIndex;
                s.legAdvanced = true;
            }
        } else {
            steerWholeArc(active, piece);
        }
    }
    const bool first = active.segmentIndex == 0;
    const bool reversal = active.segmentIndex + 1 >= active.drawnPath().size();
    turn.procedureTurnPhase = first ? 0 : (reversal ? 2 : 1);
    if (active.segmentIndex >= active.drawnPath().size()) {
        sequence();
    }
}

bool LnavFrame::steerPiece(const PathSegment& piece, double lead) {
    double along = 0.0;
    if (piece.turnDirection == kSegmentStraight) {
        const Point from{piece.startLatitude, piece.startLongitude};
        const Point to{piece.endLatitude, piece.endLongitude};
        trackAlong(from, to, along);
        s.desiredTrackTrue =
            GcNav::courseBetween(from.latitude, from.longitude, to.latitude, to.longitude);
        s.desiredTrackMagnetic = normalize360(s.desiredTrackTrue - in.magneticVariation);
        s.currentDesiredTrack =
            GcNav::courseAtFractionBetween(from.latitude, from.longitude, to.latitude, to.longitude,
                                           fractionOf(along, piece.length()));
    } else {
        s.turnRate = steerArcSegment(piece.centreLatitude, piece.centreLongitude, piece.radius,
                                     piece.turnDirection == kSegmentRightArc);
        s.arcSteering = true;
        along = piece.alongTrack(in.latitude, in.longitude);
    }
    setDeviation(2.5);
    return along + lead >= piece.length();
}

void LnavFrame::steerDiscontinuity() {
    s.pathValid = false;
    Waypoint target = plan.dest;
    for (std::size_t i = plan.activeLeg + 1; i < plan.legCount(); ++i) {
        if (plan.legs[i].isFixLeg()) {
            target = plan.legs[i].wpt;
            break;
        }
    }
    s.distanceToGo =
        GcNav::distanceBetween(in.latitude, in.longitude, target.latitude, target.longitude);
    s.bearingToFix =
        GcNav::courseBetween(in.latitude, in.longitude, target.latitude, target.longitude);
    s.ident = target.ident;
    if (host.lnavEngaged()) {
        host.showMessage("DISCONTINUITY", 0);
        host.cancelLateralMode();
    }
}

void LnavFrame::steerHeadingLeg() {
    const FlightPlanLeg& active = leg();
    s.pathValid = false;
    s.distanceToGo = 0.0;
    s.bearingToFix = 0.0;
    setLegTracks(active);
    s.currentDesiredTrack = s.desiredTrackTrue;
    s.deviation = s.legAlongTrack = s.segmentAlongTrack = s.crossTrackError = 0.0;
    s.ident.clear();
    if (host.lnavEngaged()) {
        host.cancelLateralMode();
    }
}

void LnavFrame::steerOrbit() {
    const Waypoint& centre = plan.activeLeg > 0 ? plan.legs[plan.activeLeg - 1].wpt : plan.org;
    const double bearing =
        GcNav::courseBetween(centre.latitude, centre.longitude, in.latitude, in.longitude);
    const double range =
        GcNav::distanceBetween(centre.latitude, centre.longitude, in.latitude, in.longitude);
    const bool right = plan.orbit.rightTurns;
    s.desiredTrackTrue = normalize360(right ? bearing + 90.0 : bearing - 90.0);
    s.desiredTrackMagnetic = normalize360(s.desiredTrackTrue - centre.variation);
    s.currentDesiredTrack = s.desiredTrackTrue;
    s.crossTrackError = right ? plan.orbit.radius - range : range - plan.orbit.radius;
    s.deviation = clampDouble(-1.0, 1.0, -s.crossTrackError);
}

} // namespace tavi::lnav

#include "fms/Lnav.h"

#include "avionics/Clamp.h"
#include "core/Units.h"
#include "fms/FlightPlanContext.h"
#include "fms/JoinTurnPath.h"
#include "fms/PathSegment.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "navdata/RhumbNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace tavi {

namespace {

// The bank formula takes the radians in a degree rounded to four figures; the commanded banks,
// and the turns flown on them, keep that rounding.
constexpr double kRoundedRadiansPerDegree = 0.01745;
constexpr double kFeetPerNm = 1852.0 * 3.28084;
constexpr double kNeverSequenceOffPathNm = 15.0;
constexpr double kNoFlyByChange = 150.0;
// Half the time the autopilot takes to roll between wings level and a drawn turn's bank (about
// 7 s for 25 degrees: 5 degrees a second, slower at the end): a roll asked for this long before
// the path's curvature changes is centred where it changes. Asked for at the change, the aircraft
// drifted 0.6 nm outside the second arc of an S-turn; asked for 0.4 nm before, as for a corner
// between straights, it left the leg up to 0.6 nm before a drawn turn.
constexpr double kRollLeadSeconds = 3.5;
// Nautical miles: arcs round centres closer than this are one circle.
constexpr double kSameCircle = 0.01;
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
// Nautical miles from a leg's path within which a join still ends on it.
constexpr double kJoinEndOnPath = 0.01;
// Nautical miles from its fix within which a leg's path ends at the fix.
constexpr double kPathAtFixNm = 0.01;
// Degrees: the steepest intercept LNAV's own law flies back to its path.
constexpr double kLawIntercept = 30.0;

double angleBetween(double from, double to) {
    return angleDifference(static_cast<float>(from), static_cast<float>(to));
}

bool noTurnAnticipation(TerminalLegType type) {
    return type == TerminalLegType::AF || type == TerminalLegType::RF ||
           type == TerminalLegType::HA || type == TerminalLegType::HF ||
           type == TerminalLegType::HM;
}

// The course the aircraft turns onto at the start of a leg: an arc's tangent, else its course.
double nextLegEntryCourse(const FlightPlanLeg& next) {
    if (!next.drawnPath().empty() && next.drawnPath().front().turnDirection != kSegmentStraight) {
        const PathSegment& arc = next.drawnPath().front();
        const double start = GcNav::courseBetween(arc.centreLatitude, arc.centreLongitude,
                                                  arc.startLatitude, arc.startLongitude);
        return normalize360(arc.turnDirection == kSegmentRightArc ? start + 90.0 : start - 90.0);
    }
    return next.course;
}

// The path bends otherwise on the piece after: a straight after an arc, an arc after a straight,
// or another circle.
bool curvatureChanges(const PathSegment& from, const PathSegment& to) {
    if (from.turnDirection != to.turnDirection) {
        return true;
    }
    return from.turnDirection != kSegmentStraight &&
           (GcNav::distanceBetween(from.centreLatitude, from.centreLongitude, to.centreLatitude,
                                   to.centreLongitude) > kSameCircle ||
            std::fabs(from.radius - to.radius) > kSameCircle);
}

// Seconds before the path bends otherwise from `from` to `to` at which the roll begins. From one
// turn's bank through wings level into the opposite turn's the roll is twice as long as into a
// turn from wings level: asked for at the single lead, the aircraft came out of an S-turn 0.3 nm
// beside the drawn leg.
double rollLeadSeconds(const PathSegment& from, const PathSegment& to) {
    const bool reversal = from.turnDirection != kSegmentStraight &&
                          to.turnDirection != kSegmentStraight &&
                          from.turnDirection != to.turnDirection;
    return reversal ? 2.0 * kRollLeadSeconds : kRollLeadSeconds;
}

// The path turns the other way on the leg's piece after `piece`.
bool reversesAfter(const FlightPlanLeg& active, const PathSegment& piece) {
    return active.segmentIndex + 1 < active.drawnPath().size() &&
           rollLeadSeconds(piece, active.drawnPath()[active.segmentIndex + 1]) > kRollLeadSeconds;
}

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

// A fraction of a length that may be zero: a piece without length is already flown.
double fractionOf(double along, double length) {
    return length > 0.0 ? along / length : 1.0;
}

struct Point {
    double latitude;
    double longitude;
};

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

bool LnavJoin::joinsActiveLeg(const FlightPlan& plan) const {
    if (plan.activeLeg >= plan.legCount()) {
        return false;
    }
    const Waypoint now = plan.fromWaypoint(plan.activeLeg);
    const Waypoint& to = plan.legs[plan.activeLeg].wpt;
    return sameIdentity(now, start) && now.samePosition(start) && sameIdentity(to, fix) &&
           to.samePosition(fix);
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

namespace {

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

// One call of LNAV: the plan, the aircraft and the FMS around it.
class LnavFrame {
public:
    LnavFrame(Lnav& lnav, std::optional<LnavJoin>& join, FlightPlan& plan, const LnavInputs& in,
              const FlightPlanContext& context, LnavHost& host, bool engaging)
        : lnav(lnav), s(lnav.state), join(join), plan(plan), in(in), context(context), host(host),
          engaging(engaging) {}

    void update();
    // LNAV is engaging: the active leg, flown on its path, gets the join it needs now.
    void takeUp();
    void steerPathLeg();
    // The active leg's climb has reached the leg's altitude.
    bool climbDone(const FlightPlanLeg& active) const;
    // A climb to an altitude not yet there: its leg goes on past its drawn end.
    bool climbGoesOn(const FlightPlanLeg& active) const;
    void steerRhumbLeg();
    void steerArcLeg();
    double steerArcSegment(double centreLat, double centreLon, double radius, bool right);
    void steerProcedureTurn();
    void steerHold();
    void steerDiscontinuity();
    void steerHeadingLeg();
    void steerOrbit();

private:
    FlightPlanLeg& leg() { return plan.legs[plan.activeLeg]; }
    void sequence() { lnav.sequenceToNextLeg(plan, in, context, host); }
    void updateLegAlongTrack(std::size_t index);
    void finishLeg(std::size_t index, bool sequenced, bool pathLeg);
    void enterHoldOrGoOn(HoldingPattern& hold);
    void setFixValues(const FlightPlanLeg& active);
    void setLegTracks(const FlightPlanLeg& active);
    double pathScale() const;
    void setDeviation(double scale);
    void trackAlong(const Point& from, const Point& to, double& along);
    void steerStraightPiece(FlightPlanLeg& active, const PathSegment& piece, bool lastPiece,
                            bool& stop);
    void steerChord(FlightPlanLeg& active, const PathSegment& piece);
    // The first chord of the arc, from LNAV's own on, whose end the aircraft has not passed.
    uint32_t chordAbeam(const FlightPlanLeg& active, const PathSegment& piece) const;
    void steerWholeArc(FlightPlanLeg& active, const PathSegment& piece);
    bool anticipateTurn(const FlightPlanLeg& active);
    // Nautical miles before the end of the piece flown where the roll onto the leg's next piece
    // begins: none where the path goes on bending the same way.
    double rollLead(const FlightPlanLeg& active, const PathSegment& piece) const;
    // The turn the next leg's path begins with; null without.
    const PathSegment* turnBeginningNextLeg() const;
    // Within the roll lead of the end of the active leg's last piece, straight, the turn that
    // begins the next leg is steered: the leg is still sequenced where its path ends. Asked for
    // there, the roll into a turn drawn wholly on the next leg left the aircraft 0.2 nm outside
    // it. False before the lead or without such a turn.
    bool rollIntoNextLeg(const PathSegment& piece, double length);
    // Steers along one piece of a path laid out apart from the leg's own; true once the
    // aircraft is `lead` nm short of abeam its end.
    bool steerPiece(const PathSegment& piece, double lead = 0.0);
    bool steerHoldEntry(const FlightPlanLeg& active, HoldingPattern& hold);
    // Not a break, a hold, an orbit, a procedure turn, a heading leg, an arc or an intercept,
    // each steered its own way: the leg is flown along its path's pieces.
    bool flownOnItsPath(const FlightPlanLeg& active) const;
    void keepJoin(const FlightPlanLeg& active);
    // The straight piece of the active leg's path the aircraft is on, in the air; null on an arc
    // or past the path.
    const PathSegment* straightUnderAircraft(const FlightPlanLeg& active) const;
    // Degrees true: the piece's course abeam the aircraft.
    double courseAbeam(const PathSegment& piece) const;
    // Nautical miles: the radius a join's turns of this many degrees are drawn at.
    double joinRadius(double turn) const;
    std::vector<PathSegment> requiredTurnJoin(const FlightPlanLeg& active) const;
    // The turn onto the path LNAV's own law would not fly: none on a track within its intercept
    // of the path's course.
    std::vector<PathSegment> offPathJoin(const FlightPlanLeg& active) const;
    // Degrees between the aircraft's track and the course of the active leg's path under it,
    // straight or arc; none past the path or on the ground.
    std::optional<double> offCourse(const FlightPlanLeg& active) const;
    bool offCourseBeyondLaw(const FlightPlanLeg& active) const;
    // The join from the aircraft onto the first straight of the leg's path from piece `first`
    // on that it reaches, for a track `change` degrees off the path.
    std::vector<PathSegment> joinOntoStraights(const FlightPlanLeg& leg, std::size_t first,
                                               double change) const;
    // Engaged where no join reaches the active leg's path before its fix.
    void rejoinBeyondActivePath();
    // On the arcs that end the leg's path, the aircraft no farther from its fix than where they
    // begin.
    bool passedTurnOutStart(const FlightPlanLeg& active) const;
    // The leg's fix within a circle the aircraft would turn on, left or right: reached from here
    // only after more than a reversal's worth of turning.
    bool fixInsideTurnCircle(const FlightPlanLeg& active) const;
    bool nextLegMayBeJoined(const FlightPlanLeg& active) const;
    // The join passing the active fix abeam has come level with it: the fix is sequenced and
    // the join goes on as the new active leg's.
    bool passAbeamFix();
    bool steerJoin(const FlightPlanLeg& active);
    void steerHoldTurn(HoldingPattern& hold);
    void steerHoldLeg(FlightPlanLeg& active, HoldingPattern& hold);

    Lnav& lnav;
    LnavState& s;
    std::optional<LnavJoin>& join;
    FlightPlan& plan;
    const LnavInputs& in;
    const FlightPlanContext& context;
    LnavHost& host;
    // LNAV has become the flight director's lateral mode since the last frame.
    bool engaging;
    // The path piece steered this frame is straight and the last of its leg's path, and the
    // aircraft has passed abeam its end.
    bool passedPathEnd = false;
    // The leg's along-track distance is measured before the steering and again after it, which
    // may have sequenced the leg or laid it out anew: between the same ends, to the bit, from
    // the same position, the measure is the same.
    using LegEnds = std::array<uint64_t, 4>;
    struct LegMeasure {
        LegEnds ends;
        double along;
    };
    std::optional<LegMeasure> legMeasured;
};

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
    s.pathValid = s.arcSteering = s.discontinuity = false;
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
        steerHeadingLeg();
    } else if (active.isArcLeg()) {
        steerArcLeg();
        updateLegAlongTrack(plan.activeLeg);
    } else if (active.startKind == kStartIntercept) {
        steerRhumbLeg();
        updateLegAlongTrack(plan.activeLeg);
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
        pathLeg = true;
    }
    finishLeg(index, plan.activeLeg != index, pathLeg);
}

void LnavFrame::takeUp() {
    if (!in.navigationReady || !plan.hasOriginAndDestination() ||
        plan.activeLeg >= plan.legCount()) {
        return;
    }
    FlightPlanLeg& active = leg();
    if (flownOnItsPath(active)) {
        keepJoin(active);
        if (!join && offCourseBeyondLaw(active)) {
            rejoinBeyondActivePath();
        }
    }
}

bool LnavFrame::flownOnItsPath(const FlightPlanLeg& active) const {
    return !active.isDiscontinuity() && !plan.orbit.entered && !active.holding.entered &&
           !plan.pcdrTurn.passed && !active.isManualTermination() && !active.isArcLeg() &&
           active.startKind != kStartIntercept;
}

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
        // outside, it was flown there, 2 nm off the circle the map draws.
        if (done.orbit.active && done.orbit.radius >= s.distanceToGo) {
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

double LnavFrame::steerArcSegment(double centreLat, double centreLon, double radius, bool right) {
    const double bearing = GcNav::courseBetween(centreLat, centreLon, in.latitude, in.longitude);
    const double range = GcNav::distanceBetween(centreLat, centreLon, in.latitude, in.longitude);
    s.desiredTrackTrue = normalize360(right ? bearing + 90.0 : bearing - 90.0);
    s.desiredTrackMagnetic = normalize360(s.desiredTrackTrue - in.magneticVariation);
    s.currentDesiredTrack = s.desiredTrackTrue;
    s.crossTrackError = right ? radius - range : range - radius;
    setDeviation(pathScale());
    const double radiusFt = radius * kFeetPerNm;
    if (radiusFt <= 0.0) {
        s.bankCommand = 0.0;
        return 0.0;
    }
    const double gs = in.groundSpeed;
    const double bank = std::atan(gs * gs / (radiusFt * 11.23)) / kRoundedRadiansPerDegree;
    s.bankCommand = right ? -bank : bank;
    const double rate = 96.7 * gs / radiusFt;
    return right ? rate : -rate;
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
    // A turn begun past the fix is the next leg's first piece: LNAV flies it there. Anticipated
    // as well, the leg was left miles before the turn began.
    const FlightPlanLeg& following = plan.legs[next];
    if (!following.isArcLeg() && !following.drawnPath().empty() &&
        following.drawnPath().front().turnDirection != kSegmentStraight) {
        return false;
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
    const double entry = nextLegEntryCourse(plan.legs[next]);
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
    const bool undrawnTurn = least <= kNoTurnDrawnChange && following.isFixLeg() &&
                             !following.leadsToProcedureTurnPoint() &&
                             !following.isProcedureTurnLeg();
    if (std::fabs(change) >= kNoFlyByChange || undrawnTurn) {
        return false;
    }
    double lead = 0.0;
    const double radius = context.turnGeometry(change, in.groundSpeed, lead, in.altitude);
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

double LnavFrame::rollLead(const FlightPlanLeg& active, const PathSegment& piece) const {
    // The leg's fix is sequenced where its path ends, never a roll lead before.
    if (active.segmentIndex + 1 >= active.drawnPath().size()) {
        return 0.0;
    }
    const PathSegment& next = active.drawnPath()[active.segmentIndex + 1];
    if (!curvatureChanges(piece, next)) {
        return 0.0;
    }
    return in.groundSpeed * rollLeadSeconds(piece, next) / kSecondsPerHour;
}

const PathSegment* LnavFrame::turnBeginningNextLeg() const {
    const std::size_t next = plan.activeLeg + 1;
    if (next >= plan.legCount() || plan.legs[next].isArcLeg() ||
        plan.legs[next].drawnPath().empty()) {
        return nullptr;
    }
    const PathSegment& first = plan.legs[next].drawnPath().front();
    return first.turnDirection == kSegmentStraight ? nullptr : &first;
}

bool LnavFrame::rollIntoNextLeg(const PathSegment& piece, double length) {
    const PathSegment* turn = turnBeginningNextLeg();
    if (turn == nullptr ||
        GcNav::distanceBetween(turn->startLatitude, turn->startLongitude, piece.endLatitude,
                               piece.endLongitude) > kSameCircle ||
        s.segmentAlongTrack + in.groundSpeed * rollLeadSeconds(piece, *turn) / kSecondsPerHour <
            length) {
        return false;
    }
    s.turnRate = steerArcSegment(turn->centreLatitude, turn->centreLongitude, turn->radius,
                                 turn->turnDirection == kSegmentRightArc);
    s.arcSteering = true;
    return true;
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
        if (lastPiece && rollIntoNextLeg(piece, length)) {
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
    // A reversal's roll onto the opposite turn begins its lead before the arc's end, whichever
    // chord that falls on: held to the last chord, a sixth of a short arc, the roll began at that
    // chord's start and the aircraft ran 0.3 nm outside the next turn.
    const double lead = rollLead(active, piece);
    const bool rollBegins =
        lead > 0.0 && (reversesAfter(active, piece)
                           ? piece.alongTrack(in.latitude, in.longitude) + lead >= piece.length()
                           : chord >= 5 && s.segmentAlongTrack + lead >= length);
    if (rollBegins) {
        active.setChord(pieceIndex, 6);
        ++active.segmentIndex;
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
    }
}

// A turn back over a fix (150 degrees or more) and a procedure turn's arcs are flown round their
// whole sweep, and left abeam their end: left by chords, the turn back was left after two thirds
// and the leg joined from 2 nm outside.
void LnavFrame::steerWholeArc(FlightPlanLeg& active, const PathSegment& piece) {
    s.turnRate = steerArcSegment(piece.centreLatitude, piece.centreLongitude, piece.radius,
                                 piece.turnDirection == kSegmentRightArc);
    s.arcSteering = true;
    s.segmentAlongTrack = piece.alongTrack(in.latitude, in.longitude);
    if (s.segmentAlongTrack + rollLead(active, piece) >= piece.length()) {
        ++active.segmentIndex;
        s.legAdvanced = true;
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
    if (RhumbNav::distanceBetween(active.src.latitude, active.src.longitude, fix.latitude,
                                  fix.longitude) <= s.segmentAlongTrack) {
        s.legAdvanced = true;
        sequence();
    }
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
            join = LnavJoin{plan.fromWaypoint(plan.activeLeg), active.wpt, std::move(pieces), 0,
                            std::nullopt};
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
    return context.turnGeometry(turn, speed, lead, in.altitude);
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
    if (!change || *change <= kLawIntercept) {
        return {};
    }
    return joinOntoStraights(active, active.segmentIndex, *change);
}

std::optional<double> LnavFrame::offCourse(const FlightPlanLeg& active) const {
    if (!in.airborne || active.segmentIndex >= active.drawnPath().size()) {
        return std::nullopt;
    }
    const PathSegment& piece = active.drawnPath()[active.segmentIndex];
    double course = 0.0;
    if (piece.turnDirection == kSegmentStraight) {
        course = courseAbeam(piece);
    } else {
        const double fromCentre = GcNav::courseBetween(piece.centreLatitude, piece.centreLongitude,
                                                       in.latitude, in.longitude);
        course = fromCentre + (piece.turnDirection == kSegmentRightArc ? 90.0 : -90.0);
    }
    return std::fabs(normalize180(course - in.trueTrack));
}

bool LnavFrame::offCourseBeyondLaw(const FlightPlanLeg& active) const {
    const std::optional<double> change = offCourse(active);
    return change && *change > kLawIntercept;
}

// Onto the straight under the aircraft or, where the join runs past its end, a later one: a long
// leg's path is drawn in straights of 20 nm, and one begun with a turn has its straight after it.
std::vector<PathSegment> LnavFrame::joinOntoStraights(const FlightPlanLeg& leg, std::size_t first,
                                                      double change) const {
    const JoinStart start{in.latitude,
                          in.longitude,
                          in.trueTrack,
                          joinRadius(change),
                          false,
                          std::nullopt,
                          context.presentRightBank(),
                          in.groundSpeed};
    for (std::size_t k = first; k < leg.drawnPath().size(); ++k) {
        if (leg.drawnPath()[k].turnDirection != kSegmentStraight) {
            continue;
        }
        std::vector<PathSegment> pieces = joinFromAside(start, leg.drawnPath()[k]);
        if (!pieces.empty()) {
            return pieces;
        }
    }
    return {};
}

bool LnavFrame::passedTurnOutStart(const FlightPlanLeg& active) const {
    const std::vector<PathSegment>& path = active.drawnPath();
    const auto straight = std::find_if(path.rbegin(), path.rend(), [](const PathSegment& piece) {
        return piece.turnDirection == kSegmentStraight;
    });
    const auto turnStart = static_cast<std::size_t>(path.rend() - straight);
    if (active.segmentIndex < turnStart || turnStart >= path.size()) {
        return false;
    }
    const PathSegment& first = path[turnStart];
    const Waypoint& fix = active.wpt;
    return GcNav::distanceBetween(in.latitude, in.longitude, fix.latitude, fix.longitude) <=
           GcNav::distanceBetween(first.startLatitude, first.startLongitude, fix.latitude,
                                  fix.longitude);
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

// A fix held at is never passed by: its hold is entered there.
bool LnavFrame::nextLegMayBeJoined(const FlightPlanLeg& active) const {
    return active.holding.active == 0 && plan.activeLeg + 1 < plan.legCount() &&
           plan.legs[plan.activeLeg + 1].isFixLeg();
}

bool LnavFrame::passAbeamFix() {
    if (!join || !join->abeamAlong ||
        join->distanceToGo(leg(), in.latitude, in.longitude).value_or(0.0) > 0.0) {
        return false;
    }
    sequence();
    join->start = plan.fromWaypoint(plan.activeLeg);
    join->fix = leg().wpt;
    join->abeamAlong.reset();
    return true;
}

// Captured on the turn out of the active leg, or too near its fix for a join to reach the leg's
// path, LNAV's law flew the rest of the turn or leg undrawn, 1-4 nm off it and past the fix
// without sequencing it near its path. On the turn out the fix counts as passed and the next leg
// is joined from the aircraft as from beside it. With the fix inside the aircraft's turn circle
// the leg laid out from the aircraft looped round to it, 26-32 nm flown for a fix 4-6 nm ahead:
// the fix is given up for the next leg, joined so, and sequenced where the join passes abeam it.
// Where no join reaches a leg's path, that leg is flown from the aircraft to its fix, on the path
// drawn for it from there.
void LnavFrame::rejoinBeyondActivePath() {
    const FlightPlanLeg& active = leg();
    if (nextLegMayBeJoined(active) && !passedTurnOutStart(active) && fixInsideTurnCircle(active)) {
        const FlightPlanLeg& next = plan.legs[plan.activeLeg + 1];
        if (std::vector<PathSegment> pieces =
                joinOntoStraights(next, 0, offCourse(next).value_or(kLawIntercept));
            !pieces.empty()) {
            const double abeam = alongToAbeam(pieces, active.wpt);
            join = LnavJoin{plan.fromWaypoint(plan.activeLeg), active.wpt, std::move(pieces), 0,
                            abeam};
            return;
        }
    }
    if (passedTurnOutStart(active) && nextLegMayBeJoined(active)) {
        sequence();
        const FlightPlanLeg& next = leg();
        if (std::vector<PathSegment> pieces =
                joinOntoStraights(next, next.segmentIndex, offCourse(next).value_or(kLawIntercept));
            !pieces.empty()) {
            join = LnavJoin{plan.fromWaypoint(plan.activeLeg), next.wpt, std::move(pieces), 0,
                            std::nullopt};
            return;
        }
    }
    plan.joinFromAircraft(context);
}

// False once the join is flown, or without one. The roll onto the piece after, the leg's own
// after the last, is asked for its roll lead before the path bends otherwise, as along the leg:
// asked for at the end of each piece, the aircraft rolled out of a join's first turn 10 degrees
// past its intercept and left its last 0.3 nm beside the leg.
bool LnavFrame::steerJoin(const FlightPlanLeg& active) {
    if (!join || join->piecesFlown >= join->pieces.size()) {
        return false;
    }
    if (passAbeamFix()) {
        return steerJoin(leg());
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

} // namespace

void Lnav::engaging(FlightPlan& plan, const LnavInputs& inputs, const FlightPlanContext& context,
                    LnavHost& host) {
    LnavFrame(*this, heldJoin, plan, inputs, context, host, true).takeUp();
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
    LnavFrame(*this, heldJoin, plan, inputs, context, host, engaged && !engagedBefore).update();
    engagedBefore = engaged;
    watchProgress(plan, inputs, context, host);
}

// Progress is a new nearest to the fix or to the path, or a step on along the path's pieces, the
// join's and an arc's chords counted. Holds, orbits, procedure turns and heading legs are flown
// round or away from their fix by design and are not watched. The message is the one LNAV gives
// where the route stops and the crew must steer the aircraft themselves. NAV armed is watched as
// well: on a heading that passed the path by far off, the armed mode waited in silence for a path
// the aircraft never came back to.
void Lnav::watchProgress(const FlightPlan& plan, const LnavInputs& inputs,
                         const FlightPlanContext& context, LnavHost& host) {
    const FlightPlanLeg* leg =
        plan.activeLeg < plan.legCount() ? &plan.legs[plan.activeLeg] : nullptr;
    if (!(host.lnavEngaged() || host.lnavArmed()) || !inputs.airborne || !state.pathValid ||
        leg == nullptr || plan.orbit.entered || leg->holding.entered || plan.pcdrTurn.passed ||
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
    // The frame that sequences a fix measured the leg before: the new leg is watched from the
    // next frame on, or the end of the leg before (nothing left to go, miles along it) stands as
    // the mark to beat and a leg flown as drawn is told as stalled.
    if (progress && (progress->leg != plan.activeLeg || progress->ident != leg->wpt.ident)) {
        progress.reset();
        return;
    }
    // A leg taken up afresh (another leg, or the same one laid out again from its start, as a
    // DIRECT TO does) is watched from where the aircraft is.
    if (!progress || piece < progress->piece) {
        progress = LegProgress{plan.activeLeg, leg->wpt.ident,          toGo, off,
                               piece,          state.segmentAlongTrack, now,  false};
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
    // route for good.
    if ((piece > p.piece ||
         (piece == p.piece && state.segmentAlongTrack > p.along + kProgressNm)) &&
        off <= p.nearestOffPath + kAlongBesidePathNm) {
        p.piece = piece;
        p.along = state.segmentAlongTrack;
        advanced = true;
    }
    // Flown along beside the path a little outside the capture's quarter mile, NAV waited armed
    // for good while the miles along the leg counted as progress.
    if (host.lnavArmed() && off <= kArmedBesidePathNm) {
        advanced = false;
    }
    if (advanced) {
        p.sinceMs = now;
        p.told = false;
    } else if (!p.told && now - p.sinceMs >= kNoProgressMs) {
        p.told = true;
        host.showMessage("DISCONTINUITY", 1);
    }
}

void Lnav::sequenceToNextLeg(FlightPlan& plan, const LnavInputs& inputs,
                             const FlightPlanContext& context, LnavHost& host) {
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
    plan.sequenceActiveLeg(context, inputs.descentStarted);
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
    active.locked = true;
    active.legs = missed.legs;
    active.setProfile({});
    active.distanceFlown = 0.0;
    active.activeLeg = 0;
    const Runway runway = active.destRwy;
    const Waypoint destination = active.dest;
    active.setOriginRunway(runway, context);
    active.setOrigin(destination, context);
    active.locked = false;
    active.recalculate(context);
    active.placeActiveClimbEnd(context);
    missed.clear(context);
    return outcome;
}

} // namespace tavi

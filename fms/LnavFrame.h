#pragma once

#include "fms/Lnav.h"
#include "fms/PathSegment.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// LNAV's frame, shared by the files that capture, sequence and steer: Lnav.cpp runs it,
// LnavCapture.cpp joins the active leg's path, LnavSequencing.cpp moves the plan on,
// LnavSteering.cpp and LnavHoldSteering.cpp fly the legs.
namespace tavi::lnav {

// Degrees: a change of course this large is flown round over the fix, never cut short.
inline constexpr double kNoFlyByChange = 150.0;

// Half the time the autopilot takes to roll between wings level and a drawn turn's bank (about
// 7 s for 25 degrees: 5 degrees a second, slower at the end): a roll asked for this long before
// the path's curvature changes is centred where it changes. Asked for at the change, the aircraft
// drifted 0.6 nm outside the second arc of an S-turn; asked for 0.4 nm before, as for a corner
// between straights, it left the leg up to 0.6 nm before a drawn turn.
inline constexpr double kRollLeadSeconds = 3.5;

// Degrees: a heading further off the track than this is no crab the wind gives.
inline constexpr double kMostCrab = 30.0;

// Nautical miles: arcs round centres closer than this are one circle.
inline constexpr double kSameCircle = 0.01;

inline double angleBetween(double from, double to) {
    return angleDifference(static_cast<float>(from), static_cast<float>(to));
}

// The path bends otherwise on the piece after: a straight after an arc, an arc after a straight,
// or another circle.
inline bool curvatureChanges(const PathSegment& from, const PathSegment& to) {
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
inline double rollLeadSeconds(const PathSegment& from, const PathSegment& to) {
    const bool reversal = from.turnDirection != kSegmentStraight &&
                          to.turnDirection != kSegmentStraight &&
                          from.turnDirection != to.turnDirection;
    return reversal ? 2.0 * kRollLeadSeconds : kRollLeadSeconds;
}

// A fraction of a length that may be zero: a piece without length is already flown.
inline double fractionOf(double along, double length) {
    return length > 0.0 ? along / length : 1.0;
}

// The piece flown after piece `k` of leg `index`'s path: the leg's own next, or after its last
// the piece the next leg's path begins with, where that begins at its end; null without.
const PathSegment* pieceAfter(const FlightPlan& plan, std::size_t index, std::size_t k);

struct Point {
    double latitude;
    double longitude;
};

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
    void steerHeadingOrTakeUpIntercept(std::size_t index);

private:
    FlightPlanLeg& leg() { return plan.legs[plan.activeLeg]; }
    void sequence() { lnav.sequenceToNextLeg(plan, in, context, host, engaging); }
    void updateLegAlongTrack(std::size_t index);
    void finishLeg(std::size_t index, bool sequenced, bool pathLeg);
    void enterHoldOrGoOn(HoldingPattern& hold);
    void setFixValues(const FlightPlanLeg& active);
    void setLegTracks(const FlightPlanLeg& active);
    double pathScale() const;
    void setDeviation(double scale);
    void trackAlong(const Point& from, const Point& to, double& along);
    // Degrees from the true heading to the track; none beyond kMostCrab.
    double crabAngle() const;
    // Degrees true round the circle abeam the aircraft; sets the cross-track error off it.
    double trackRound(double centreLat, double centreLon, double radius, bool right);
    // Short of the arc's start, rolling into it on its roll lead, the aircraft is steered back to
    // the piece of `path` before `index` it is still on, passing over pieces of no length: its
    // course and the distance off it. Measured on the arc's circle drawn back past its start, the
    // path lay up to 7 degrees off the track flown, the turn's way: the track law held back the
    // roll the arc's bank asked for.
    void measureShortOfArc(const PathSegment& arc, const std::vector<PathSegment>& path,
                           std::size_t index);
    void steerStraightPiece(FlightPlanLeg& active, const PathSegment& piece, bool lastPiece,
                            bool& stop);
    void steerChord(FlightPlanLeg& active, const PathSegment& piece);
    // The first chord of the arc, from LNAV's own on, whose end the aircraft has not passed.
    uint32_t chordAbeam(const FlightPlanLeg& active, const PathSegment& piece) const;
    void steerWholeArc(FlightPlanLeg& active, const PathSegment& piece);
    bool anticipateTurn(const FlightPlanLeg& active);
    // The piece of `path` after piece `k` the roll out of arc `k` is made for: past straights
    // shorter together than a roll's lead, the arc after them, where the bank goes on changing
    // without a pause. Taken for the straight, the roll out of a turn into the opposite one
    // through a straight of a few feet began 3.5 s late, and in a 20-kt wind at 360 kt the
    // aircraft ran 0.17 nm outside the second turn. Otherwise the next piece.
    std::size_t bendAfter(const std::vector<PathSegment>& path, std::size_t k) const;
    // Nautical miles before the end of the piece flown where the roll onto the leg's next piece
    // (the arc after its short straights) begins: none where the path goes on bending the same
    // way.
    double rollLead(const FlightPlanLeg& active, const PathSegment& piece) const;
    // Within the roll lead of the end of the active leg's last piece, `piece`, `along` nm of its
    // `length` flown, the piece that begins the next leg is steered where the path bends otherwise
    // there: the leg is still sequenced where its path ends. Asked for there, the roll into a turn
    // drawn wholly on the next leg left the aircraft 0.2 nm outside it. False before the lead or
    // without such a piece.
    bool rollIntoNextLeg(const PathSegment& piece, double along, double length);
    // The piece where the next leg's path bends otherwise, when the turn the active leg ends with
    // goes on round the same circle into that leg and the aircraft, `toFix` nm before the fix, is
    // within the roll lead of that bend; null otherwise.
    const PathSegment* bendPastFix(double toFix) const;
    // Nautical miles round the turn piece `k` of leg `index`'s path is part of: the pieces either
    // side of it on the same circle, across the leg's fixes too.
    double turnLength(std::size_t index, std::size_t k) const;
    // The turn piece `k` of leg `index`'s path is part of is over before the aircraft settles at
    // its bank.
    bool tooShortToBank(std::size_t index, std::size_t k) const;
    // Steers along the straight from its start on: cross-track and course, no turn rate.
    void steerOntoStraight(const PathSegment& straight);
    // Steers along one piece of a path laid out apart from the leg's own; true once the
    // aircraft is `lead` nm short of abeam its end.
    bool steerPiece(const PathSegment& piece, double lead = 0.0);
    bool steerHoldEntry(const FlightPlanLeg& active, HoldingPattern& hold);
    // Not a break, a hold, an orbit, a procedure turn, a heading leg, an arc or an intercept,
    // each steered its own way: the leg is flown along its path's pieces.
    bool flownOnItsPath(const FlightPlanLeg& active) const;
    void keepJoin(const FlightPlanLeg& active);
    // Abeam a piece of the leg's drawn path this frame, not past its end.
    bool onDrawnPath(const FlightPlanLeg& active) const;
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
    // Degrees between the aircraft's track (beside a straight, banked steeper than the autopilot
    // banks, the one it will have once its wings are level if that is further off) and the
    // course of the active leg's path under it, straight or arc; none past the path or on the
    // ground.
    std::optional<double> offCourse(const FlightPlanLeg& active) const;
    // The same for a piece of the path the map draws, whichever path it belongs to.
    double offCourse(const PathSegment& piece) const;
    // Degrees: the steepest intercept LNAV's law flies back to the piece under the aircraft at,
    // gentler onto a turn than onto a straight. Only where offCourse finds the piece.
    double lawIntercept(const FlightPlanLeg& active) const;
    bool offCourseBeyondLaw(const FlightPlanLeg& active) const;
    // The piece of the entered hold the aircraft flies: of its entry, or of the racetrack.
    PathSegment holdPieceFlown(const FlightPlanLeg& active) const;
    // In the entered hold, off the course of the piece flown beyond the law's intercept.
    bool offHoldCourseBeyondLaw(const FlightPlanLeg& active) const;
    // The join from the aircraft onto the first straight of leg `index`'s path from piece
    // `first` on that it reaches; catching up a turn the aircraft fell behind, with a tighter turn
    // first (catchUpJoin).
    std::vector<PathSegment> joinOntoStraights(std::size_t index, std::size_t first,
                                               bool catchingUp = false) const;
    // Nautical miles the aircraft goes on straight before a join's first turn.
    double rollInBeforeJoin(bool catchingUp) const;
    // Engaged where no join reaches the active leg's path before its fix.
    void rejoinBeyondActivePath();
    // On the turn out of the active leg or beside the turn it opens with, off the drawn turn and
    // not closing on it.
    bool joinsFromTurnOut(const FlightPlanLeg& active) const;
    // The piece of the turn out of the active leg the aircraft is on or beside, past the turn's
    // start; null elsewhere or where the next leg may not be joined.
    const PathSegment* turnOutBeside(const FlightPlanLeg& active) const;
    // The piece of the turn the active leg's path opens with the aircraft is on or beside, past
    // the turn's start and nearer the fix the turn is drawn at than that start; null elsewhere.
    const PathSegment* openingTurnBeside(const FlightPlanLeg& active) const;
    // Off the drawn turn and heading along it or away, or closing on it too slowly for LNAV's
    // law to capture it within a quarter of a mile.
    bool notClosingOn(const PathSegment& turn) const;
    // Nautical miles: the tightest turn LNAV may fly now, else the one its joins are drawn at.
    double lnavTurnRadius() const;
    // On the arcs that end the leg's path, the aircraft no farther from its fix than where they
    // begin.
    bool passedTurnOutStart(const FlightPlanLeg& active) const;
    // The leg's fix within a circle the aircraft would turn on, left or right: reached from here
    // only after more than a reversal's worth of turning.
    bool fixInsideTurnCircle(const FlightPlanLeg& active) const;
    // The leg's fix less than 90 degrees off the track, farther than a turn's radius and outside
    // both turn circles: flown to by a turn of less than a reversal.
    bool fixAheadOutsideTurnCircle(const FlightPlanLeg& active) const;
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

} // namespace tavi::lnav

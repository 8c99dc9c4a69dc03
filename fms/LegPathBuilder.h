#pragma once

#include "fms/JoinTurnPath.h"
#include "fms/PathSegment.h"
#include "navdata/Waypoint.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace tavi {

class FlightPlan;
class FlightPlanContext;
class FlightPlanLeg;

// Builds the path every leg of a plan flies: straight pieces of at most 20 nm (100 nm along the
// rhumb line of an intercept), the arcs of AF and RF legs, procedure turns, and the turns between
// legs whose course changes by more than 5 degrees, begun no earlier than a 120-degree turn would
// begin: a turn that cannot be flown by whole, a reversal included, rejoins the next leg from
// outside. The kinds of layout live in files of their own sharing fms/LegPathLayout.h: the turns
// between legs (LegPathTurns.cpp) and the speed they are drawn for (LegPathTurnConditions.cpp),
// rejoins from beside a leg (LegPathRejoins.cpp), turns aimed at a fix (LegPathAimedTurns.cpp),
// turns either way crossed between on a straight (LegPathCrossedTurns.cpp),
// procedure turns, orbit joins and arcs (LegPathProcedureTurns.cpp); holds, their entries and
// the turns joining a path from the aircraft are free functions (HoldEntryPath.h, JoinTurnPath.h).
class LegPathBuilder {
public:
    LegPathBuilder(FlightPlan& plan, const FlightPlanContext& context);

    struct Progress;
    // Lays the legs out from where the progress left off up to leg `end` (not included); from
    // the first leg, every path laid out before is dropped first. Laid out in parts, the paths
    // are those laid out whole under the same conditions.
    void buildUntil(Progress& progress, std::size_t end);

    // A position, degrees.
    struct LatLon {
        double latitude = 0.0;
        double longitude = 0.0;
    };

private:
    // The turn from the aircraft that a leg begun there starts with, and where it rolls out, from
    // which the leg's straight goes on to its fix.
    struct StartTurn {
        std::vector<PathSegment> pieces;
        Waypoint rolledOut;
    };
    // A fly-by turn between two legs: its arc split where it passes the fix between them. A turn
    // begun late may lie wholly before or wholly after the fix.
    struct Turn {
        bool failed = false;
        bool hasArc = false;
        double lead = 0.0;
        PathSegment beforeFix;
        PathSegment afterFix;
        bool hasBeforeFix = true;
        bool hasAfterFix = true;
        LatLon start;
        LatLon end;
        // The turn begins beside the leg, where the turn onto it ended with no room to rejoin it.
        bool fromBeside = false;
        // The pieces of a turn drawn again from the aircraft that were flown before it was: the
        // turn goes on from their end.
        std::vector<PathSegment> flown;
    };
    // What laying out one leg hands on to the next.
    struct Handover {
        // The turn out of the leg, which the next leg turns in by.
        std::optional<Turn> turn;
        // Where the reversal of a procedure turn rolls out on the inbound course, which the next
        // leg's path starts from.
        std::optional<LatLon> start;
        // Where the leg's path left off beside it, past its fix, with no turn out of it.
        std::optional<LatLon> leftOff;
    };

public:
    // Where a layout laid out in parts has got to: the next leg, and what the legs before it
    // hand on to it.
    struct Progress {
        std::size_t next = 0;
        bool noTurnIn = true;
        Handover handed;
    };

private:
    // The course change (degrees, right positive), radius and bounded lead (nm) of a fly-by
    // turn; a whole fly-by when the bound left its lead as it was.
    struct TurnShape {
        double change = 0.0;
        double radius = 0.0;
        double lead = 0.0;
        bool wholeFlyBy = true;
    };

    // Each leg from `next` on, left waiting by a layout from the first leg, is expected to be drawn
    // as the legs that layout laid out are.
    void expectWaitingLengths(std::size_t next);
    bool noTurnOutOf(std::size_t k) const;
    // No turn follows leg k's fix, flown over or by.
    bool noTurnAfterFix(std::size_t k) const;
    // The turn out of leg k begun over its fix, where the fix is flown over and the leg's path
    // reaches it; none for a change too small to draw.
    std::optional<Turn> turnAfterFlyOver(std::size_t k) const;
    // No leg goes on from the fix of leg k.
    bool lastBeforeBreak(std::size_t k) const;
    // Leg k's path ends at its fix, with no turn out of it: a hold's fix, a fix flown over, the
    // last fix before a break.
    bool endsAtFix(std::size_t k) const;
    // Leg k starts where the leg before it does not end.
    bool startsAfresh(std::size_t k) const;
    // The turn out of leg k, whose span is `span` nm and whose path begins `turnInEnd` nm along
    // it, at `offLeg` where a turn onto it, `turnIn`, ended beside it.
    Turn turnOut(std::size_t k, double span, double turnInEnd, const std::optional<LatLon>& offLeg,
                 const PathSegment* turnIn) const;
    // Leg k's turn out begun after the straight on which the wings roll over from its turn from
    // the aircraft, where that turn goes the other way and the leg leaves no such straight before
    // the turn out; none where the next leg's fix lies within the circle of the turn begun there.
    std::optional<Turn> turnOutAfterRollOver(std::size_t k, const TurnShape& shape,
                                             double span) const;
    // The turn out of leg k as it was drawn again from the aircraft (its turnOutFromAircraft): on
    // from where the aircraft then was, at the radius of the leg's turn out, onto the next leg's
    // course; none where that turn no longer goes the way it was flown.
    std::optional<Turn> turnFromAircraft(std::size_t k) const;
    Handover buildLeg(std::size_t k, bool noTurnIn, bool noTurnOut, const Handover& handed);
    // The turn onto leg k from the leg before: the one handed on, or the fly-by turn.
    Turn turnIn(std::size_t k, const Handover& handed) const;
    std::optional<Turn> turnOnFromLeftOff(std::size_t k, const LatLon& leftOff) const;
    // From `offLeg`, where the turn onto leg k ended beside it, the path has no room to rejoin
    // the leg before its fix, where it must reach the fix or a turn out begun on the leg.
    bool noRoomToRejoin(std::size_t k, const LatLon& offLeg, const Turn& out, bool turnsOut) const;
    // From `offLeg`, the rejoin has room for no more than corners before the turn out begins.
    bool cornersBeforeTurnOut(std::size_t k, const LatLon& offLeg, const Turn& out,
                              bool turnsOut) const;
    // Leg k's path from `pathStart` to `pathEnd`: back onto the leg from beside it, then along it.
    void appendRejoinAndStraight(std::size_t k, const LatLon& pathStart, const LatLon& pathEnd,
                                 bool turnOutFromBeside);
    // Where the path of a leg with no room to rejoin it goes on beside it into the next leg's
    // path, from `pathStart` where the turn in ended.
    LatLon goOnBeside(FlightPlanLeg& leg, const Turn& in, const LatLon& pathStart);
    // The leg's path on from the end of its turn in along the course it rolls out on, to abeam
    // its fix.
    void appendStraightToAbeam(FlightPlanLeg& leg, const PathSegment& turnIn);
    // The leg's path on from the end of its turn in, which reaches no nearer its fix, round to
    // the fix.
    void appendTurnBackToFix(FlightPlanLeg& leg, const PathSegment& turnIn);
    // Cuts leg k's turn in where it passes nearest the leg's fix, when that is after its start
    // and before its end: the rest of the turn, which the next leg turns in by.
    std::optional<Turn> cutTurnInNearestFix(std::size_t k, Turn& in) const;
    // Leg k's turn in passes over the leg's fix and rolls out beyond it.
    bool turnInPassesOverFix(std::size_t k, const Turn& in) const;
    // Leg k's path, ended where its turn in passes nearest the fix or gone on from the turn's end
    // to abeam the fix, passes the fix farther than a last fix is to be passed.
    bool passesLastFixBeside(std::size_t k, const PathSegment& turnIn) const;
    // Gives leg k the next leg's path up to where it passes nearest leg k's fix, beside which
    // leg k's path went on.
    void passFixBeside(std::size_t k);
    // The procedure turn leg k leads to, from the fix of leg k - 1 round to the inbound course,
    // and where its reversal rolls out, unless it is drawn as a straight.
    std::optional<LatLon> buildProcedureTurn(std::size_t k);
    // The altitude (ft) the predictions plan the leg to be flown at.
    double flownAltitude(const FlightPlanLeg& leg) const;
    // The ground speed (kt) and the altitude (ft) whose bank limit the turns out of a leg are
    // drawn for.
    struct TurnConditions {
        double groundSpeed = 0.0;
        double altitude = 0.0;
    };
    TurnConditions turnConditions(const FlightPlanLeg& inbound) const;
    TurnConditions presentTurnConditions(const FlightPlanLeg& inbound) const;
    // The strongest wind (kt) the plan knows on the leg.
    double strongestWind(const FlightPlanLeg& leg) const;
    void recordTurnConditions(FlightPlanLeg& leg) const;
    double turnSpeed(const FlightPlanLeg& inbound) const;
    double drawnTurn(double change, const FlightPlanLeg& inbound, double& lead) const;
    void buildRhumbLeg(FlightPlanLeg& leg);
    Turn flyByTurn(std::size_t a, std::size_t b) const;
    // The turn onto leg k over the fix of leg k - 1, which a procedure turn leads back to, when
    // the leg goes back the way the turn came in; none for a smaller change.
    Turn turnBackAfterProcedureTurn(std::size_t k) const;
    // Degrees (right positive) from the course on which leg a reaches its fix to leg b's.
    double courseChange(std::size_t a, std::size_t b) const;
    // The turn from leg a onto leg b (not an arc leg); none without an arc to fly.
    std::optional<TurnShape> turnShape(std::size_t a, std::size_t b) const;
    // The turn out of leg k begun where the leg's room or the bounded lead allows, at
    // `startAlong` nm from its start, or at `offLeg` beside the leg where given.
    Turn lateTurn(std::size_t k, const TurnShape& shape, double startAlong,
                  const std::optional<LatLon>& offLeg,
                  std::optional<double> inboundCourse = std::nullopt) const;
    // Leg k's turn in, ending beside the leg with no room to rejoin it, turned on until it heads
    // for the fix, or turned back the other way where the fix lies behind it; the turn out, where
    // `out` is given, then begins over the fix, also where the legs meet without a turn and the
    // path comes to the fix at an angle. `aimed` takes the pieces from the turn in's end to
    // the fix; where the fix lies within the turn's circle either way, or the shortest way on to
    // it (shortestWayToFix) is shorter than turning back, that way, save on a leg with no turn
    // out, unless it is a hold's or `noRejoin`, where the path back onto it would turn corners
    // before the fix.
    bool aimAtFix(std::size_t k, Turn& in, Turn* out, bool noRejoin,
                  std::vector<PathSegment>& aimed) const;
    // Where the turn out of leg k goes the other way from its turn in `in` and cannot be flown by
    // from where that turn ends, the S between them: the turn in cut short or carried on round
    // its circle to where a straight, long enough to roll the wings over, crosses into the turn
    // out, `out`, on a circle touching the next leg's course. None where that turn passes the fix
    // farther than the longest lead of a turn at its radius, or either turn goes round a loop.
    bool crossIntoTurnOut(std::size_t k, Turn& in, Turn& out) const;
    // Leaving leg k's turn in `arc` at `leave` would carry on the turn the aircraft has already
    // rolled out of past where it ends as drawn: the active leg's turn in, drawn on the same
    // circle before this layout and left behind by LNAV, or drawn wholly on the leg before.
    bool reshapesFlownTurnIn(std::size_t k, const PathSegment& arc, const LatLon& leave) const;
    // Leg k's turn in `in`, cut short or carried on round its circle, and the pieces appended to
    // `aimed` from there by the shortest way on to fix f, the wings rolled over on a straight of
    // `rollIn` nm between turns either way; where the straight to the fix starts.
    static std::optional<LatLon> shortestWayToFix(Turn& in, const Waypoint& f, double rollIn,
                                                  std::vector<PathSegment>& aimed);
    // The ways a leg's turn in, which turning on does not head for the fix, may go on to it:
    // turned back the other way from its end, by the shortest way (shortestWayToFix); and
    // whether the leg turns out at the fix.
    struct AimedWays {
        bool turnBack = false;
        bool goRound = false;
        bool turnsOut = false;
    };
    // Leg k's turn in `in` gone on to the fix by the shorter of `ways`, the pieces appended to
    // `aimed`; where the straight to the fix starts.
    std::optional<LatLon> turnBackOrShortestWay(std::size_t k, Turn& in, const AimedWays& ways,
                                                double longestAimed,
                                                std::vector<PathSegment>& aimed) const;
    // Nautical miles from the start of the turn in `in` to fix f along it, the pieces and the
    // straight from `from`.
    static double wayLength(const Turn& in, const std::vector<PathSegment>& pieces,
                            const LatLon& from, const Waypoint& f);
    // The turn over leg k's fix onto the next leg, from the course a straight from `from` reaches
    // the fix on: its length (nm), and whether it leaves the next leg room to be rejoined.
    struct ArrivalTurn {
        double length = 0.0;
        bool leavesRoom = true;
    };
    ArrivalTurn arrivalTurn(std::size_t k, const LatLon& from) const;
    // The turn in `arc` ends at `end` within the longest lead of a turn at its radius from fix f,
    // and a tenth of a radius more.
    static bool endsWithinLead(const PathSegment& arc, const LatLon& end, const Waypoint& f);
    // The turn out of leg k begun over its fix, from the course `inbound` on which the path
    // reaches it; none for a change too small to draw.
    Turn turnOverFix(std::size_t k, double inbound) const;
    // Nautical miles from where leg k's own path begins to its fix.
    double legSpan(std::size_t k) const;
    // The point lies past the fix of leg k, beyond its abeam along the leg.
    bool endsPastFix(std::size_t k, const LatLon& point) const;
    Turn turnOntoArc(const FlightPlanLeg& inbound, const FlightPlanLeg& arcLeg,
                     double inboundCourse, double inboundLength) const;
    // The turn's arc from its start to its end round its centre, split abeam the fix.
    // The arc of the radius from `start` on `course` round `change` degrees (right positive),
    // split where it passes nearest fix f; wholly after the fix where it begins `overFix` or the
    // fix lies behind its start.
    static Turn turnRound(const LatLon& start, double course, double change, double radius,
                          const Waypoint& f, bool overFix);
    static void splitTurn(Turn& turn, const LatLon& start, const LatLon& split, const LatLon& end,
                          const LatLon& centre, double radius, bool right);
    // Where leg k's own path begins: its start point, where the turn from the aircraft it starts
    // with rolls out, or the fix before it.
    const Waypoint& legStart(std::size_t k) const;
    // Leg k's turn from the aircraft; none where it begins without one.
    const StartTurn* startTurnOf(std::size_t k) const;
    void layOutStartTurns();
    // Takes the active leg's path as drawn, and the piece LNAV flies, before it is laid out again.
    void recordActiveLegDrawn();
    // The part of the active leg the aircraft has flown: the pieces drawn before LNAV's piece,
    // `flying`, and `along` nm of that piece up to abeam the aircraft.
    struct FlownPart {
        std::size_t flying = 0;
        double along = 0.0;
    };
    // The part of leg k flown, where k is the active leg drawn before and the aircraft flies it;
    // none on the turn out, on a leg begun at the aircraft (a DIRECT TO, with a track to turn from
    // or none) and on holds, arcs and orbits.
    std::optional<FlownPart> flownPart(std::size_t k) const;
    // Leg k's path keeps the part flown as drawn, and LNAV's piece runs on past the aircraft.
    bool keepsFlownPart(std::size_t k, const FlownPart& flown) const;
    // Leg k, just laid out (handing on `laidOut`), laid out again on from the part of it flown
    // where the layout drew that part anew; what it hands on to the next leg.
    Handover holdFlownPart(std::size_t k, bool noTurnOut, Handover laidOut);
    // Leg k laid out as begun at the part flown, cut `along` nm along LNAV's piece.
    Handover layOutFromFlown(std::size_t k, bool noTurnOut, const FlownPart& flown, double along);
    // The turn from `from`, `along` nm along LNAV's piece `under`, on until `leg` heads for its
    // fix.
    JoinStart joinFromFlown(const FlightPlanLeg& leg, const PathSegment& under, const LatLon& from,
                            double along) const;
    std::optional<JoinStart> courseJoinFromFixBefore(std::size_t k) const;
    // The radius of the turns that take the path back onto leg k from beside it, where the turn
    // onto it ended or the leg before's path left off: they carry on that turn.
    double rejoinRadius(std::size_t k) const;
    void appendArcAroundNavaid(FlightPlanLeg& leg, double aLatitude, double aLongitude,
                               double eLatitude, double eLongitude) const;
    // Ends the leg to an orbit's fix with the turn onto the orbit's circle.
    void appendOrbitJoin(FlightPlanLeg& leg) const;
    PathSegment orbitJoinTurn(const LatLon& start, double course, double turnRadius, bool turnRight,
                              const FlightPlanLeg& leg) const;

    FlightPlan& plan;
    const FlightPlanContext& context;
    std::vector<FlightPlanLeg>& legs;
    // Each leg's turn from the aircraft, where it begins there with one; empty where no leg does.
    std::vector<std::optional<StartTurn>> startTurns;
    // The active leg's path as drawn before a layout from the first leg, the piece of it LNAV
    // flies (the pieces behind that one have been flown) and the leg's fix.
    std::vector<PathSegment> activeDrawn;
    std::size_t activeFlying = 0;
    LatLon activeFix;
};

// Appends straight pieces from A to E of at most maxLength nm each, along the great circle or
// the rhumb line; a span longer than sixteen such pieces is cut in sixteen.
void appendStraightPieces(std::vector<PathSegment>& path, double aLatitude, double aLongitude,
                          double eLatitude, double eLongitude, double maxLength, bool rhumbLine);

} // namespace tavi

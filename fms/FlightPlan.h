#pragma once

#include "fms/FlightPlanLeg.h"
#include "fms/LegPathBuilder.h"
#include "fms/OrbitPattern.h"
#include "fms/PlanChange.h"
#include "fms/PlannedLeg.h"
#include "fms/StepClimb.h"
#include "navdata/Ils.h"
#include "navdata/ProcedureTurn.h"
#include "navdata/Runway.h"
#include "navdata/Waypoint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

class FlightPlanContext;
class Fs9Reader;
struct StateFile;

// Modes of findConstraintInRange.
inline constexpr int32_t kConstraintRangeClimb = 1;

// A route from an origin to a destination: the legs in order, the leg being flown and the totals
// the recalculation keeps. Copied by value. Every edit ends with a recalculation; while locked,
// neither the recalculation nor the tidy rules change anything. The operations that may
// recalculate read the FMS through a FlightPlanContext.
class FlightPlan {
public:
    FlightPlan() = default;
    virtual ~FlightPlan() = default;
    FlightPlan(const FlightPlan&) = default;
    FlightPlan& operator=(const FlightPlan&) = default;
    FlightPlan(FlightPlan&&) = default;
    FlightPlan& operator=(FlightPlan&&) = default;

    std::size_t legCount() const { return legs.size(); }
    const std::string& name() const { return planName; }
    void setName(const std::string& text) { planName = text; }

    bool hasOriginAndDestination() const;
    // A leg reaches the destination and the active leg is at or before it.
    bool isBeforeRouteEnd() const;
    // The legs do not take the aircraft to the destination: they stop short of it, or the
    // aircraft is past the route end.
    bool endsBeforeDestination() const;
    // The point leg index starts from: its own start point, the previous fix (the last fix
    // leg's when the previous leg is not one) or the origin; an empty waypoint past the legs.
    Waypoint fromWaypoint(std::size_t index) const;
    // Sets nextFixOffset to the first fix leg from activeLeg + offset on (an offset past the
    // last leg counts from the active leg); -1 for none or a negative offset.
    void findNextFixLeg(int32_t offset);

    // Bookkeeping of the recalculation and the sequencing.
    void findRouteEnd();
    void findDescentEnd();
    void updateTotals();
    // An active climb to an altitude starts at the aircraft and ends where the climb from the
    // aircraft's present altitude gets there.
    void placeActiveClimbEnd(const FlightPlanContext& context);
    // The active leg's fix has been passed: enters its hold, or records the crossing and moves
    // on to the next leg. In the descent a leg followed by another keeps the altitude its
    // profile planned as its crossing. The change records whether LNAV was steering.
    void sequenceActiveLeg(const FlightPlanContext& context, bool descentStarted = false,
                           bool lnavSteering = false);
    // In the air a plan that has just become the active one is joined where the aircraft is:
    // its active leg, a fix leg, begins at the aircraft with the turn from its track.
    void joinFromAircraft(const FlightPlanContext& context);
    // NAV engaged in the hold being flown, off the piece under the aircraft: the aircraft goes on
    // from where it is onto the hold as it is laid out.
    void rejoinHoldFromAircraft(const FlightPlanContext& context);

    // Nautical miles along the legs' paths from the origin to the start of leg index; past the
    // last leg, to its end.
    double legStartDistance(std::size_t index) const;
    // The first constraint VNAV has to meet among the legs that end between the two distances
    // from the start of the plan (along the legs' paths); false when a leg ends beyond the to
    // distance first.
    bool findConstraintInRange(double fromDistance, double toDistance, double& distanceToGo,
                               std::size_t& index, int32_t mode) const;
    // The first leg from the active one with an altitude that still constrains the aircraft at
    // the given altitude; the active index when none.
    std::size_t nextAltitudeConstraintLeg(float currentAltitude) const;
    // One past the last departure leg from the active leg on; the active index when none.
    std::size_t departureEnd() const;
    bool copyLastLeg(FlightPlanLeg& leg) const;
    // The origin, the destination or a fix is the pilot waypoint of that ident.
    bool containsWaypoint(const std::string& ident) const;

    // Edits.
    void setOrigin(const Waypoint& waypoint, const FlightPlanContext& context);
    void setDestination(const Waypoint& waypoint, const FlightPlanContext& context);
    // The origin becomes the runway's far end, where the take-off ends.
    void setOriginRunway(const Runway& runway, const FlightPlanContext& context);
    void setDestinationRunway(const Runway& runway, const FlightPlanContext& context);
    // Whether the waypoint is another airport (or point) than the destination, whose arrival
    // then no longer belongs to the plan.
    bool divertsTo(const Waypoint& destination) const;
    // The destination's STAR, approach, missed approach and runway go; removed gets the fixes
    // of the legs taken out. No recalculation.
    void removeArrival(std::vector<Waypoint>& removed, const FlightPlanContext& context);
    void setGroundSpeed(uint32_t knots, const FlightPlanContext& context);
    // Inserts a leg to the waypoint before leg index (index = legCount appends). A copy of the
    // fix further on makes the route go straight there instead; a copy next to the index refuses
    // the insertion. With withDiscontinuity a break follows a leg not appended at the end.
    bool insertWaypoint(const Waypoint& waypoint, std::size_t index, bool withDiscontinuity,
                        const FlightPlanContext& context);
    // Inserts the points of an airway as legs entered by via, followed by a break.
    bool insertWaypoints(std::size_t index, const std::string& via,
                         const std::vector<Waypoint>& points, const FlightPlanContext& context);
    bool insertDiscontinuity(std::size_t index, bool recalculateAfter,
                             const FlightPlanContext& context);
    // Flies from the present position straight to the target, which becomes the active leg.
    bool directTo(const Waypoint& target, const FlightPlanContext& context);
    bool deleteLeg(std::size_t index, const FlightPlanContext& context);
    // Where a stored route being read is to go in: before the leg of that index, or after the last
    // leg at the legs' count. The point stays on its leg as legs come or go before it, and is lost
    // with the leg or the plan.
    void markSplicePoint(std::size_t index) { spliceAt = index; }
    std::optional<std::size_t> splicePoint() const { return spliceAt; }
    void clearSplicePoint() { spliceAt.reset(); }
    // The crew's hold at the fix of leg index. Made at the active fix while the aircraft turns
    // over it onto the next leg, the leg is flown back to the fix from the aircraft.
    void holdAt(std::size_t index, const HoldingPattern& hold, const FlightPlanContext& context);
    // The crew's hold at the present position, at the point given, as the active leg. It takes
    // the place of a hold at an earlier present position the aircraft flies. False where the
    // point cannot go in.
    bool holdAtPresentPosition(const Waypoint& point, const HoldingPattern& hold,
                               const FlightPlanContext& context);
    // EXIT HOLD: the active leg's hold is left once its fix comes round.
    void exitActiveHold();
    // The crew's choice of leaving the active leg's hold at its fix, or holding on, turned about.
    void toggleActiveHoldExit();
    // The orbit of the active leg ends, and the route goes on from it.
    void leaveActiveOrbit(const FlightPlanContext& context);
    // The orbit taken over from the last sequenced leg ends.
    void exitOrbit(const FlightPlanContext& context);
    // The crew's entries for the orbit at the fix of leg index, kept with the leg; an orbit in
    // the route is laid out again for them.
    void setOrbit(std::size_t index, const OrbitPattern& entered, const FlightPlanContext& context);
    // The orbit entered at the fix of leg index goes into the route; the fix is flown by.
    void activateOrbit(std::size_t index, const FlightPlanContext& context);
    // The crew's entries for the hold at the fix of leg index, kept with the leg until the hold
    // goes into the route (holdAt).
    void setHoldEntries(std::size_t index, const HoldingPattern& entered);
    // The hold at the fix of leg index leaves the route; the entries stay with the leg.
    void clearHold(std::size_t index, const HoldingPattern& entered,
                   const FlightPlanContext& context);
    // The crew's entries for the procedure turn at the fix of leg index, kept with the leg until
    // the turn goes into the route (addProcedureTurn), which lays out its own copy.
    void setProcedureTurnEntries(std::size_t index, const ProcedureTurn& entered);
    // The fix of leg index is flown over.
    void makeFlyOver(std::size_t index, const FlightPlanContext& context);
    // The crew's constraints at the fix of leg index.
    void setConstraints(std::size_t index, const LegConstraints& entered,
                        const FlightPlanContext& context);
    // The crew's wind and temperature at the fix of leg index, for the predictions.
    struct WindAndTemperature {
        int32_t windDirection = -1;
        int32_t windSpeed = -1;
        int32_t temperature = -100;
        int32_t temperatureAltitude = -1;
    };
    void setWindAndTemperature(std::size_t index, const WindAndTemperature& entered);
    // A heading leg on the way to the fix of leg index, ended by the crew, from which the leg
    // intercepts the course (degrees true) to its fix. False where the heading's point cannot go
    // in before the fix.
    bool interceptOnHeading(std::size_t index, const Waypoint& heading, double trueCourse,
                            const FlightPlanContext& context);
    // DELETE on leg index's line takes off its fly-over, else its orbit, else its hold, else its
    // procedure turn (the fix before's, on the turn's point line) with the turn's point and the
    // copy of the fix behind it, whose waypoints go to removed.
    void removePattern(std::size_t index, std::vector<Waypoint>& removed,
                       const FlightPlanContext& context);
    // The procedure turn at the fix of leg fixIndex, made fly-by: its point goes in after the fix,
    // then a copy of the fix, the legs of the fix and of the point limited to the speed given.
    // False, the fix's turn taken off, where the point cannot go in.
    bool addProcedureTurn(std::size_t fixIndex, const ProcedureTurn& turn, const Waypoint& point,
                          int32_t speedLimit, const FlightPlanContext& context);
    // The go-around: the missed approach's legs take the place of the plan's, flown from the
    // destination's runway, the first one active.
    void putMissedApproachInPlace(const FlightPlan& missed, const FlightPlanContext& context);
    // The legs under the aircraft as a crew's edit of the plan finds them.
    struct LegsBeforeEdit {
        Waypoint activeFix;
        Waypoint nextFix;
        // The aircraft flies the turn out of the active leg, over its fix.
        bool inTurnOut = false;
    };
    LegsBeforeEdit legsBeforeEdit() const;
    // The piece of the active leg's path the aircraft flies; none past its path.
    std::optional<PathSegment> pieceUnderAircraft() const;
    // Points the active leg at the piece of its new path the aircraft flies on along as it flew
    // `flown`; false where none is.
    bool followPieceUnderAircraft(const PathSegment& flown);
    // The edit gave the leg after the active one another fix while the aircraft flew the turn
    // onto it, or with the turn onto it drawn again begun behind the aircraft or within its
    // roll-in ahead.
    bool turnInProgressEdited(const LegsBeforeEdit& before, const FlightPlanContext& context) const;
    // After a crew's edit of the plan the aircraft flies: where the active leg now leads to
    // another fix, it is flown from the aircraft, turning from its track.
    void joinEditedActiveLeg(const LegsBeforeEdit& before, const FlightPlanContext& context);
    // Removes the turn's point and the copy of the fix that activating a procedure turn on leg
    // fixIndex put behind it, when both are still there; their waypoints go to removed.
    void removeProcedureTurnLegs(std::size_t fixIndex, std::vector<Waypoint>& removed,
                                 const FlightPlanContext& context);
    // The tidy rules: a leg to the same fix as the next one, a detour back to the same place
    // over a leg without fix, and a break at the end go.
    void removeRedundantLegs(const FlightPlanContext& context);
    void removeDeparture(const FlightPlanContext& context);
    // Erase the STAR or the approach legs; the index where they were (legCount when none).
    // No recalculation.
    std::size_t removeStarLegs(const FlightPlanContext& context);
    std::size_t removeApproachLegs(const FlightPlanContext& context);
    // Remove the break and the repeated fix where a procedure meets the route. No
    // recalculation.
    void joinDepartureToRoute(const FlightPlanContext& context);
    void joinRouteToArrival(const FlightPlanContext& context);
    void clear(const FlightPlanContext& context);

    // Brings the legs, their paths and the totals up to date after a change. The legs under and
    // ahead of the aircraft are laid out at once; the far legs of a long plan wait for
    // continueLayout, without a path.
    void recalculate(const FlightPlanContext& context,
                     PlanChangeReason reason = PlanChangeReason::Edit);
    // The plan's last change of its legs or their paths, and how many were made.
    const PlanChange& lastChange() const { return change; }
    // A change under way leaves the active leg's drawn path as it is: the legs ahead are laid
    // out on from its end.
    bool activePathKept() const { return changeUnderWay && !redrawsActiveLeg(*changeUnderWay); }
    // The active leg's turn out is being drawn again alone (drawTurnOutAsFlown): every
    // other leg keeps the turns it was drawn with.
    bool activeTurnOutAlone() const { return turnOutAlone; }
    // The last leg a change under way leaves as drawn where it keeps the active leg's path: the
    // active leg, and the next one too where laid out anew it would move the part of the active
    // leg's turn out that it begins with.
    std::size_t lastLegKept() const { return activeLeg + (nextLegKept ? 1 : 0); }
    // Lays out the next slice of the far legs still waiting; true when that completes the
    // layout, whose paths the route is then predicted along anew.
    bool continueLayout(const FlightPlanContext& context);
    // No far leg waits to be laid out.
    bool laidOutWhole() const { return !layoutUnderWay.has_value(); }
    // Lays the turns and holds out again once a leg ahead, or its hold, would be flown some
    // knots away from the speed its path was built for (the predictions moved its phase or
    // altitude); true when it did. The legs and their fix-to-fix distances stay, the lengths of
    // their paths may not.
    // The reason is the crew's where the first predictions after its performance entries follow.
    bool followFlownSpeeds(const FlightPlanContext& context,
                           PlanChangeReason reason = PlanChangeReason::LegsAhead);
    // The same, as each frame does it before the performance is initialised: judged on the legs
    // the frame needs laid out and on the next slice of the far legs, a slice a frame, so that a
    // long plan is not walked whole at every frame.
    bool followFlownSpeedsByFrame(const FlightPlanContext& context);
    // Lays the legs out again, the active one with them, where the crew selected a speed faster
    // than the active leg was laid out for; true when it did.
    bool followSelectedSpeed(const FlightPlanContext& context);
    // Lays the active leg's hold out again when its turns are flown at a ground speed faster
    // than they were drawn for.
    void followHoldTurnSpeed(const FlightPlanContext& context);
    // What the last route prediction planned at leg index's fix; where no prediction covers the
    // leg (none made yet, or the legs changed since in a way it cannot follow), what was entered.
    PlannedLeg planned(std::size_t index) const;
    // The same, where no prediction covers the legs, with the FMS's descent angle (degrees) on a
    // leg from the active one on without an angle of its own, as the crew reads it.
    PlannedLeg planned(std::size_t index, double descentAngle) const;
    // The points the last route prediction marked along leg index (its tops of climb and
    // descent, where the descent slows down), read where they are; none where no prediction
    // covers the leg.
    std::span<const PilotPoint> plannedMarkers(std::size_t index) const;
    // Leg index's constraints as entered, by the crew, a procedure or the stored plan; on the leg
    // where a route reaches its destination (legs after it are the missed approach's), the
    // descent's end there: at the destination airport's elevation.
    LegConstraints constraints(std::size_t index) const;
    // Leg index's constraints as entered (as crossed behind the aircraft) with what follows from
    // the entries: from the active leg on no phase without an altitude, and the vertical speed
    // from the previous fix's altitude over the leg's time.
    PlannedLeg entered(std::size_t index) const;
    // The same for the constraints given to the leg.
    PlannedLeg entered(std::size_t index, const LegConstraints& given) const;
    // The same for a leg of this plan; a leg of no plan (a scratch copy) has its own constraints.
    PlannedLeg planned(const FlightPlanLeg& leg) const;
    // The route prediction's profile, one entry a leg, the step climb it planned and the points it
    // marked along the legs, replacing the last ones whole; an empty profile withdraws it.
    void setProfile(std::vector<PlannedLeg> planned, StepClimb step = {},
                    ProfileMarkers markers = {});
    // The step climb of the prediction in use; none planned without one.
    const StepClimb& stepClimb() const { return plannedStep; }
    // The time (s) leg index takes: the last prediction's; where it gives none, on a leg ahead,
    // its drawn path at the speed it is laid out for.
    double legTime(std::size_t index) const;
    // Seconds from the active leg to the end of the route-end leg; before the legs are entered,
    // the great circle to the destination at the plan's ground speed.
    double timeToGo() const;
    // Pounds on board the last prediction expects at the end of the legs it covers.
    float predictedEndFuel() const;
    // A marker point with the name on the leg where the distance along the route (nm from the
    // origin along the paths of the legs that end at a fix) falls inside a fix leg.
    struct RouteMarker {
        std::size_t leg = 0;
        PilotPoint point;
    };
    std::optional<RouteMarker> markerAt(double distance, const std::string& name) const;
    // The point at a distance along the leg's path (or along the great circle to its fix).
    void pointAlongLeg(std::size_t index, double along, double& latitude, double& longitude) const;

    // The plan's keys under the prefix, then its legs under "<prefix>.legs.<index>". False when
    // any write failed.
    bool save(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& prefix) const;
    // Reads the plan back; its legs are replaced by the stored ones. Not recalculated. False,
    // the plan as it was, when the stored plan is not whole (its keys or a leg's missing, a leg
    // off the earth). A leg whose fix cannot be read whole, or that is not as saved, is loaded as
    // a discontinuity; a record of the plan's own that is not as saved loads cleared (no fix, no
    // name, no pattern); the key of each is added to damaged.
    bool load(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& prefix, std::vector<std::string>* damaged = nullptr);
    // How the plan loaded the record of a key that load added to damaged, for the log.
    static const char* damagedRecordLoaded(std::string_view key);

    // Knots, for the time of a plan without legs and for the legs before the performance
    // initialisation.
    uint32_t gspd = 300;
    uint32_t activeLeg = 0;
    // The leg that reaches the destination, or the last leg.
    uint32_t routeEndLeg = 0;
    uint32_t descentEndLeg = 0;
    // Nautical miles.
    double totalDistance = 0.0;
    double distanceFlown = 0.0;
    // Pounds burned on the legs sequenced so far.
    float fuelUsed = 0.0f;
    uint32_t reserved = 0;
    bool recalculated = false;
    bool routeEndFound = false;
    // The legs stop short of the destination: the route ends at the last leg and goes on
    // direct from its fix to the destination.
    bool routeEndShort = false;
    bool descentEndFound = false;
    bool locked = false;
    int32_t nextFixOffset = -1;
    Waypoint org;
    Waypoint dest;
    Runway orgRwy;
    Runway destRwy;
    Ils destIls;
    // Taken over from the last sequenced leg.
    OrbitPattern orbit;
    ProcedureTurn pcdrTurn;
    std::vector<FlightPlanLeg> legs;

private:
    friend struct LegPathWriter;

    // A change of the legs or their paths, made for its reason from the scope's start to its end
    // and counted there, with LNAV steering or not for a sequencing; a change made within another
    // is the outer one's.
    class ChangeScope {
    public:
        ChangeScope(FlightPlan& plan, PlanChangeReason reason, bool lnavSteering = false);
        ~ChangeScope();
        ChangeScope(const ChangeScope&) = delete;
        ChangeScope& operator=(const ChangeScope&) = delete;

    private:
        FlightPlan& plan;
        PlanChangeReason reason;
        bool lnavSteering;
        bool outermost;
    };
    // The active leg as the plan's last change left it: its place, its start and fix (none past
    // the legs) and its drawn path.
    struct ActiveLegRecord {
        std::size_t index = 0;
        std::optional<std::array<Waypoint, 2>> ends;
        std::vector<PathSegment> path;
    };
    ActiveLegRecord activeLegNow() const;
    // One change of leg index for its reason: the write, then the recalculation where a context
    // is given (the write moves what is drawn).
    void changeLeg(std::size_t index, PlanChangeReason reason,
                   const std::function<void(FlightPlanLeg&)>& write,
                   const FlightPlanContext* layOutWith = nullptr);
    // Counts a change of that reason, told against the active leg as the last change left it: a
    // leg written before the change's scope began counts in it too.
    void countChange(PlanChangeReason reason, bool lnavSteering);

    // The aircraft's position as the start of a leg flown direct from it.
    static Waypoint presentPositionStart(const FlightPlanContext& context);
    // A turn the aircraft is in and goes on with where its leg is begun anew at the aircraft:
    // its way, and the speed (kt true) it is drawn for.
    struct TurnGoingOn {
        bool right = false;
        double trueAirspeed = 0.0;
    };
    // The active leg (or its copy) starts at the aircraft, turning from its track onto the course
    // to the fix; `going` keeps the way of the turn under way, at the radius for its speed.
    void startAtAircraft(FlightPlanLeg& leg, const FlightPlanContext& context,
                         const std::optional<TurnGoingOn>& going = std::nullopt) const;
    // The speed (kt true) the aircraft flies or comes up to now: the speed flown, the speed the
    // crew selected, or VNAV's command of the moment; 0 where unknown.
    static double speedOfTheMoment(const FlightPlanContext& context);
    // The fastest speed (kt true) the active leg begun at the aircraft may be flown at: the speed
    // flown, the speed the crew selected, or VNAV's on the leg.
    double fastestSpeedFromAircraft(const FlightPlanContext& context) const;
    // The active leg's turn onto the next begins behind the aircraft or within its roll-in ahead.
    bool turnOutBegunAtAircraft(const FlightPlanContext& context) const;
    // The plan's records and its count of legs.
    void loadKeys(const Fs9Reader& reader, const StateFile& file, const char* section,
                  const std::string& prefix, int32_t count, std::vector<std::string>* damaged);
    // The measures and the layout under way belong to the legs as they were.
    void legsComeOrGo();
    // The leg at index, just after a break closed, starts from the fix before it.
    void startFromFixBefore(std::size_t index);
    // Both keep activeLeg and the splice point on the leg each names when legs before it come or
    // go.
    void eraseLegs(std::size_t first, std::size_t last);
    void insertLegs(std::size_t at, const std::vector<FlightPlanLeg>& added);
    void insertLeg(std::size_t at, const FlightPlanLeg& leg);
    // The legs from the active leg on, or from the next one in the air.
    std::size_t arrivalSearchStart(const FlightPlanContext& context) const;
    bool isArrivalLeg(const FlightPlanLeg& leg) const;
    // The active leg's fix is being passed in the descent more than kAboveThePlannedDescentFt above
    // the altitude planned there.
    bool crossedAboveThePlannedDescent(const FlightPlanContext& context) const;
    static constexpr double kAboveThePlannedDescentFt = 1000.0;
    void recordCrossingAltitude(std::size_t index, const FlightPlanContext& context,
                                bool keepPlanned);
    void computeLeg(std::size_t index, const FlightPlanContext& context);
    double procedureLimitedSpeed(const FlightPlanLeg& leg, double speed, bool confirmed) const;
    // The speed (kt true) leg index is planned at, as flownSpeed tells it for the legs ahead.
    double plannedSpeed(std::size_t index, const FlightPlanContext& context) const;
    // VNAV's speed (kt true) on leg index in the real air, or on the leg before where that is
    // faster; 0 before the performance is initialised or where VNAV cannot tell.
    double scheduledSpeed(std::size_t index, const FlightPlanContext& context) const;
    // On a leg begun in the cruise whose next leg ends in the descent, VNAV's fastest speed
    // (kt true) down the descent from the leg's fix to the next one, which the fix is flown at
    // wherever the top of descent falls about it; 0 on any other leg.
    double descentSpeedIfTopComesEarlier(std::size_t index, const FlightPlanContext& context) const;
    // The climb's speed (kt true) at the fix before the leg and at its own where the top of
    // climb lies near them, which the aircraft comes onto the leg at and crosses its fix at
    // wherever the top falls about them; 0 elsewhere.
    double climbSpeedIfTopComesLater(std::size_t index, const FlightPlanContext& context) const;
    // The speed (kt true) a leg ahead of the active one is laid out for: VNAV's, scheduled, unless
    // the crew holds a faster one of its own or, VNAV's command just begun, may still do so.
    static double legAheadSpeed(const FlightPlanLeg& leg, double scheduled, double flown,
                                const FlightPlanContext& context);
    // The crew takes or holds a speed of its own (the speed flown, kt true, not falling) with
    // thrust, above the command VNAV gives now, however briefly.
    static bool crewTakesOwnSpeed(double flown, const FlightPlanContext& context);
    // The speed (kt true) leg index will be flown at, which its turns and time are built for:
    // VNAV's command once the performance is initialised (on the active leg the speed flown where
    // that is faster), else the leg's speed constraint, else the speed flown or the plan's
    // ground speed within the procedures' limits; never below the speed flown on an active leg
    // begun at the aircraft before the performance is initialised.
    double flownSpeed(std::size_t index, const FlightPlanContext& context) const;
    // Before the performance is initialised, the speed (kt true) leg index is laid out for after
    // the speed flown changed: the legs ahead take it, the legs flown keep the speed they were
    // laid out for, and the one under the aircraft follows speedUnderAircraft.
    double speedAfterChange(std::size_t index, const FlightPlanContext& context) const;
    // The speed (kt true) the leg under the aircraft is laid out for where it would be flown at
    // `wanted` as the crew changes the plan: the one it was laid out for unless `wanted` is faster
    // by more than the step that lays a path out anew.
    double speedUnderAircraft(double wanted) const;
    // The speed leg index is laid out for: the one it will be flown at, or where that is the
    // speed it had before its last layout, the faster of the two.
    double layoutSpeed(std::size_t index, const FlightPlanContext& context) const;
    // Settles the leg's layout speed (FlightPlanLeg::speed); nothing else writes it.
    void settleLayoutSpeed(std::size_t index, const FlightPlanContext& context);
    // The leg would be laid out for another speed.
    bool layoutSpeedChanged(std::size_t index, const FlightPlanContext& context) const;
    // A leg from `from` up to `end` (not included) would be laid out for another speed, or its
    // hold for another holding speed.
    // The active leg counts only where `activeMayChange`: the legs ahead leave it as drawn.
    bool flownSpeedsChanged(const FlightPlanContext& context, std::size_t from, std::size_t end,
                            bool activeMayChange = false) const;
    // The layout for the flown speeds: each leg ahead's speed settled and the paths laid out.
    void layOutForFlownSpeeds(const FlightPlanContext& context,
                              PlanChangeReason reason = PlanChangeReason::LegsAhead);
    // Where the crew's selected speed has outgrown a turn the aircraft flies before the leg's
    // turn out, that turn goes on from the aircraft at the new radius; whether it did.
    bool turnInProgressFromAircraft(const std::vector<double>& before,
                                    const FlightPlanContext& context);
    // The leg under the aircraft is laid out for a speed more than a step faster than before.
    bool turnsOutgrown(const std::vector<double>& before) const;
    // The next leg's first piece where it carries on the turn the active leg's path ends in: the
    // part of that turn drawn past the fix.
    std::optional<PathSegment> activeTurnPastFix() const;
    // The next leg, laid out for the legs ahead, moved the part of the active leg's turn out past
    // the fix (`pastFix`, none where the turn ended at the fix), drew it where there was none or
    // dropped it: it is laid out again as it was drawn (`drawn`, the leg before the layout).
    void keepTurnPastFix(const std::optional<PathSegment>& pastFix, const FlightPlanLeg& drawn,
                         const FlightPlanContext& context);
    // The turn out of the active leg, laid out anew for a faster speed, goes on from the aircraft
    // on the path drawn before (`drawn`, the leg as it was), and the paths are laid out again.
    void turnOnFromAircraft(const FlightPlanLeg& drawn, const FlightPlanContext& context);
    static std::optional<std::size_t> pieceFromAircraft(const FlightPlanLeg& leg);
    // The leg a sequencing makes active, laid out as a leg ahead for VNAV's speed at the altitudes
    // planned at its ends, has its turn out drawn again for the speed it is flown at, where that
    // is faster: VNAV's on it from the altitude the aircraft is at, where the fix just passed was
    // crossed well above the planned descent, and the speed the crew holds of its own above VNAV's
    // command. Only while the turn lies ahead of the aircraft by more than its roll-in and the part
    // flown stays as drawn; for VNAV's speed, while the turns past the next fix stay too.
    void drawTurnOutAsFlown(const FlightPlanContext& context, bool crossedAbovePlan);
    // The speed (kt true) the crew holds of its own above VNAV's command, or comes up to in 10 s;
    // 0 where it holds none.
    static double crewOwnSpeed(const FlightPlanContext& context);
    // The active leg's pieces before the one LNAV flies lie as drawn (`drawn`, the path before),
    // and the one it flies starts where it did on the same line or circle.
    bool piecesFlownKept(const std::vector<PathSegment>& drawn) const;
    // The legs after the active one keep their turns as drawn (`drawn`, the legs before): only
    // the start of the next one follows the active leg's new turn out.
    bool turnsAheadKept(const std::vector<FlightPlanLeg>& drawn) const;
    void layOutHold(std::size_t index, const FlightPlanContext& context);
    // The course (degrees true) the hold of a leg is entered on.
    double holdArrivalCourse(std::size_t index) const;
    double holdTurnSpeed(std::size_t index, const FlightPlanContext& context) const;
    // The active leg's hold laid out anew by `layOut` while the aircraft flies its way round it:
    // the aircraft goes on from where it is onto the new layout.
    void rejoinActiveHoldAfter(const std::function<void()>& layOut,
                               const FlightPlanContext& context);
    // Lays the legs' paths out afresh, those the frame needs at once, and measures where each leg
    // starts along them.
    void layOutPaths(const FlightPlanContext& context);
    // The piece of the active leg's path LNAV flies, past its first; none otherwise.
    std::optional<PathSegment> pieceFlown() const;
    // LNAV's piece moved to where that piece lies in the active leg's path laid out again.
    void followPieceFlown(const std::optional<PathSegment>& flown);
    // The chord LNAV steers along on the active leg's piece flown, past the piece's first.
    struct ChordFlown {
        PathSegment piece;
        uint32_t chord;
    };
    std::optional<ChordFlown> chordFlown() const;
    void keepChordFlown(const std::optional<ChordFlown>& chord);
    // Lays the legs out up to leg `end` (not included) from where the progress has got to.
    void layOutUntil(LegPathBuilder::Progress& progress, std::size_t end,
                     const FlightPlanContext& context);
    // One past the last leg the frame needs laid out: the active leg, the legs LNAV turns onto
    // after it and those within the map's largest range ahead.
    std::size_t legsNeededEnd() const;

    // Kept in step with the legs by the edits; the leg record holds only what was entered.
    std::vector<PlannedLeg> profile;
    // One list a profile entry, kept in step with it.
    ProfileMarkers profileMarkers;
    StepClimb plannedStep;
    // How far a layout begun with the far legs left waiting has got; none once it is whole, and
    // none once legs come or go (every edit lays the plan out afresh).
    std::optional<LegPathBuilder::Progress> layoutUnderWay;
    // Where each leg starts along the paths, and the end of the last, as the last layout measured
    // them; empty once legs come or go.
    std::vector<double> startDistances;
    // Each leg's speed before the last layout for the flown speeds.
    std::vector<double> speedsBeforeLayout;
    // The far leg the next frame's speed check begins at.
    std::size_t farSpeedCheck = 0;
    std::optional<std::size_t> spliceAt;
    std::string planName;
    PlanChange change;
    ActiveLegRecord activeAtChange;
    // The reason of the change under way, none between changes.
    std::optional<PlanChangeReason> changeUnderWay;
    // A layout of the legs ahead keeps the leg after the active one as drawn (lastLegKept).
    bool nextLegKept = false;
    bool turnOutAlone = false;
};

} // namespace tavi

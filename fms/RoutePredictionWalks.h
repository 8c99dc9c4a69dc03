#pragma once

#include "avionics/AltitudeLevelOff.h"
#include "fms/FmsPerf.h"
#include "fms/LegPrediction.h"
#include "fms/PerfConditions.h"
#include "fms/PlannedLeg.h"
#include "fms/RoutePace.h"
#include "fms/StepClimb.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavi {

class FlightPlan;
class PlanSpeedSchedule;
struct PerfInit;

// The legs the route prediction covers: up to the end of the descent, or of the route.
std::size_t predictedLegCount(const FlightPlan& plan);

// The walks over a plan's legs that shape the vertical profile around the altitude constraints:
// two that locate the top of climb (forward from the origin) and the top of descent (backward
// from the route end) for a cruise altitude, and three that then fill every leg with the climb,
// the cruise and the descent that lie on it. They plan a profile of their own, begun afresh from
// the legs' entered constraints: the working altitudes, predicted crossing altitudes and phases,
// and path angles where the pilot entered none. They place the intermediate tops of descent
// ("T/D-" and the altitude) and the unnamed point where the descent slows down for the speed
// limit.
class RoutePredictionWalks {
public:
    struct Setting {
        // Feet: the cruise altitude entered, and the aircraft's altitude now.
        float enteredCruiseAltitude = 0.0f;
        float altitude = 0.0f;
        // Nautical miles already flown along the active leg's path, and whether in the air.
        float activeLegFlown = 0.0f;
        bool airborne = false;
        // Nautical miles LNAV's join adds before the active leg's path.
        float joinMiles = 0.0f;
        // Feet a minute the aircraft climbs now (negative descending).
        float verticalSpeed = 0.0f;
        // Knots the aircraft flies now; 0 where unknown.
        float indicatedAirspeed = 0.0f;
        // How the autopilot levels off at the top of climb; the climb tables alone without it.
        std::optional<AltitudeLevelOff> levelOff;
        // The vertical speed (fpm) the flight director's climb holds now: the rate flown into the
        // capture; 0 in a climb on the thrust, none where it flies no climb.
        std::optional<float> selectedClimbRate;
        float descentAngle = 3.0f;
        float grossWeight = 0.0f;
        // Level distance (nm) the descent keeps for slowing down to the speed limit.
        float decelerationAllowance = 0.0f;
        PerfConditions conditions;
        // The cruise climbs by the step increment where a step climb flown lies.
        StepClimb stepClimb;
    };

    RoutePredictionWalks(const FlightPlan& plan, const FmsPerf& perf,
                         const PlanSpeedSchedule& schedule, const PerfInit& perfInit,
                         const Setting& setting);

    // Nautical miles from the origin to where the cruise altitude is reached; the altitude where
    // the walk ended.
    float climbDistance(float cruiseAltitude, float& climbAltitude);
    // Nautical miles from the top of descent to the route end.
    float descentDistance(float cruiseAltitude, float& descentAltitude);

    // Each lowers the weight by the fuel of every piece it adds into the legs.
    void predictClimbLegs(float cruiseAltitude, float tocDistance, float& weight);
    // Raises the cruise altitude at a planned step climb.
    void predictCruiseLegs(float& cruiseAltitude, float tocDistance, float todDistance,
                           float& weight, float climbAltitude);
    void predictDescentLegs(float cruiseAltitude, float todDistance, float& weight,
                            float descentAltitude);
    // Adds a point with the name to the profile's leg where the distance along the route (nm)
    // falls inside a fix leg.
    void placeMarker(double distance, const std::string& name);
    // The same, where the aircraft is on the active leg when the distance lies at or behind it.
    void placeMarkerFromAircraft(double distance, const std::string& name);
    // Nautical miles from the route's start to the aircraft.
    float aircraftPosition() const { return aircraftDistance; }
    // The flight the fills laid out, from the aircraft on.
    const RoutePace& pace() const { return predictedPace; }
    // What the walks planned at every leg's fix so far.
    const std::vector<PlannedLeg>& profile() const { return planned; }
    // What the walks planned at every leg's fix, handed over once the fills are done.
    std::vector<PlannedLeg> takeProfile() { return std::move(planned); }
    // The points placed along every leg, handed over once the fills are done.
    ProfileMarkers takeMarkers() { return std::move(markers); }

private:
    // Adds a piece into the part of a leg and burns its fuel; while the descent fills a leg, each
    // piece is noted in its order along the leg.
    void take(LegPrediction& part, const LegPrediction& piece, float& weight) const;
    // The part of leg index that ends this far (nm) from the route's start, to the pace.
    void notePace(std::size_t index, float end, const LegPrediction& part);
    // A descent leg's pieces, flown in their order from start to legEnd along the route: those
    // ahead of the aircraft go to the pace piece by piece, the share behind it is returned.
    LegPrediction descentBehindAircraft(std::size_t index, float start, float legEnd,
                                        const std::vector<LegPrediction>& pieces);
    // The profile begins as the legs' entered constraints (their crossings behind the aircraft).
    void startProfile();
    // The phase of every leg from the active one on, from the entered one: the walks read it and
    // the fills settle it where the climb and the descent fall.
    void judgePhases();
    // The altitudes the profile keeps before a constraint judged the climb's are no higher than
    // that constraint lets the climb go.
    void capBeforeClimbConstraints();
    // The constraints ahead below the cruise altitude that lie past where the climb reaches it
    // are the descent's, whatever phase their entry gave them.
    void phaseConstraintsBeyondTheClimb();
    // The climb walk: measuring (fill clear) it returns the distance to the cruise altitude;
    // filling, it adds the climb up to the top of climb into the legs.
    float walkClimb(float cruiseAltitude, float tocDistance, float& weight, bool fill,
                    float& climbAltitude);
    // A leg the climb is free on: towards the cruise altitude, held at the next constraint
    // that caps it. The altitude at the leg's end, and the distance the climb used of the leg.
    float climbFreely(std::size_t index, float altitude, float distance, float routeDistance,
                      float& weight, LegPrediction& part, float& used) const;
    // Adds to a climb piece from `from` up to the cruise altitude the time, fuel and distance
    // the autopilot's level-off there takes beyond the climb tables' rate.
    void addLevelOff(LegPrediction& toCruise, float from, float weight, std::size_t index,
                     float routeDistance) const;
    // Pounds burned in `seconds` of level flight at the climb's speed at an altitude, from
    // `routeDistance` on the leg.
    float levelFlightFuel(float altitude, float weight, std::size_t index, float routeDistance,
                          float seconds) const;
    // The climb begun from the aircraft in level flight below what caps it: the seconds the
    // vertical speed takes to build up, flown nearly level at the climb's speed and fuel flow,
    // up to distance (nm) from the route distance on; nothing once climbing at the rate.
    LegPrediction climbBuildUp(std::size_t index, float altitude, float weight, float distance,
                               float routeDistance) const;
    // A leg whose constraint the free climb does not meet, climbing up to it: on from it towards
    // the cruise altitude as its kind allows; adds the miles the climb used of the leg.
    void climbToConstraint(std::size_t index, float altitude, float distance, float routeDistance,
                           float& weight, LegPrediction& part, float& climbMiles);
    // The rest of the leg past an at-or-above constraint or a window: on up towards the cruise
    // altitude; past any other: level at it.
    void climbOnFromConstraint(std::size_t index, float rest, float routeDistance, float& weight,
                               LegPrediction& part, float& climbMiles);
    // A leg whose constraint lies below the altitude reached: down to it at the descent angle,
    // level for the rest of the leg.
    void descendToLowerConstraint(std::size_t index, float altitude, float distance,
                                  float routeDistance, float& weight, LegPrediction& part);
    // Where the walk stands on the active leg once the part already flown is taken off: the
    // distance flown; in cruise every leg starts at the cruise altitude.
    float startOnActiveLeg(std::size_t index, float& distance, float& routeDistance,
                           float& altitude) const;
    // A cruise leg the constraints leave free: level at the cruise altitude, up to it or down
    // to the constraint behind; the altitude held at the leg's end.
    float cruiseFreely(std::size_t index, float altitude, float z, float distance,
                       float routeDistance, float& weight, LegPrediction& part);
    // The descent walk, backward from the route end to the top of descent.
    struct DescentWalk {
        float cruiseAltitude = 0.0f;
        float weight = 0.0f;
        // Level miles still to be kept for slowing down to the speed limit.
        float allowance = 0.0f;
        // Nautical miles walked back from the route end, and those the descent covers.
        float walked = 0.0f;
        float distance = 0.0f;
        // Feet: the altitude at the fix the walk has reached.
        float altitude = 0.0f;
    };
    bool descentMayReach(std::size_t index) const;
    // Settles the route end's altitude and angle and walks the miles from the route's last fix to
    // a destination it stops short of; true when the descent already starts there.
    bool startDescentAtRouteEnd(DescentWalk& walk);
    // One leg back: the leg index + 1, towards its starting fix index.
    void walkDescentLegBack(std::size_t index, DescentWalk& walk);
    // A descent constraint at fix index that the path from the next fix does not meet: crossed
    // at its altitude, or lower by what the next leg cannot descend.
    void crossDescentConstraint(std::size_t index, float legMiles, float angle, DescentWalk& walk);
    // A leg on the default path up from the next fix, capped by the cruise altitude and the
    // constraint behind; keeps the level miles for slowing down where it passes the speed-limit
    // band. The miles of the leg the path walked after those.
    float descendFreely(std::size_t index, float legMiles, float nextAltitude, float angle,
                        bool descentConstraint, DescentWalk& walk);
    // The walk reached the first leg below the cruise altitude: the altitude the descent starts
    // from.
    float descendOverFirstLeg(DescentWalk& walk) const;
    // The legs after the end of the descent up to the route end.
    void addRouteBeyondDescentEnd(DescentWalk& walk) const;
    // The aircraft is off the cruise altitude and flies to it before the cruise goes on.
    bool newLevelAhead(float altitude, float cruiseAltitude) const;
    // The climb or descent to the cruise altitude from altitude along leg index, at the cruise's
    // speed, up to distance (nm) from the route distance on: altitude becomes the one reached;
    // the miles it used. Adds to speedLost the pounds its level-off leaves to the level flight
    // after it.
    float changeLevel(std::size_t index, float& altitude, float cruiseAltitude, float distance,
                      float routeDistance, float& weight, LegPrediction& part,
                      float& speedLost) const;
    // The descent to a new cruise level from altitude from, at the change's rate and then in the
    // autopilot's capture, along leg index up to distance (nm) from the route distance on;
    // reached is the altitude reached. Adds to speedLost the pounds the capture leaves to the
    // level flight after it.
    LegPrediction descentToNewLevel(std::size_t index, float from, float level, float& reached,
                                    float weight, float distance, float routeDistance,
                                    float& speedLost) const;
    // Feet from a new level at which the autopilot's capture of it begins, at the change's rate.
    float captureHeight(float level) const;
    // The seconds of a level change from altitude to level on the active leg, up to distance (nm)
    // from the route distance on, that the vertical speed selected from level flight takes to
    // build up, as the miles flown nearly level at the speed (kt) before the change runs at its
    // rate; the share underway of the rate already flown takes none.
    LegPrediction verticalSpeedBuildUp(std::size_t index, float altitude, float level, float weight,
                                       float distance, float routeDistance, float speed,
                                       float underway) const;
    // Pounds the change from a speed to the cruise's at route distance from on leg index costs
    // (negative: saves) over the cruise up to route distance until.
    float cruiseSpeedChangeFuel(std::size_t index, float cruiseAltitude, float fromSpeed,
                                float from, float until, float weight) const;
    // Burns into part, over the seconds of level flight it adds, their share of the pounds
    // speedLost left to be burned within secondsLeft of reaching the level.
    void regainSpeed(float seconds, float& speedLost, float& secondsLeft, float& weight,
                     LegPrediction& part) const;
    // Pounds burned descending from one altitude to another in that many seconds at the speeds
    // onLeg gives for the cruise.
    float heldSpeedDescentFuel(const PerfSpeedSchedule& onLeg, float from, float to, float weight,
                               float seconds) const;
    float idleDescentFuel(const PerfSpeedSchedule& onLeg, float from, float to, float weight,
                          float seconds) const;
    // Pounds the first seconds of a level change flown from the aircraft differ by from the
    // change's steady pace while the thrust settles.
    float thrustSettlingFuel(const PerfSpeedSchedule& onLeg, float altitude, float weight,
                             const LegPrediction& piece) const;
    void noteNewLevelAtFix(std::size_t index, float cruiseAltitude);
    void predictCruisePiece(std::size_t index, float& altitude, float cruiseAltitude,
                            float distance, float routeDistance, bool staysInCruise, float& weight,
                            LegPrediction& part);
    void predictDescentLeg(std::size_t index, float& altitude, float distance, float routeDistance,
                           float legEnd, float& weight, LegPrediction& part);
    // A leg down to its constraint (up to it where the route climbs), as the descent walk
    // settled it: at its path angle, levelling or placing a top of descent before it.
    void predictConstrainedDescentLeg(std::size_t index, float from, float distance,
                                      float routeDistance, float legEnd, float& weight,
                                      LegPrediction& part);
    // A leg without a constraint that keeps level miles and passes the speed-limit band: down to
    // the band, level there while the speed comes down to the limit, then down to the fix.
    void predictSlowingDown(std::size_t index, float altitude, float bottom, float distance,
                            float toGo, float legEnd, float& weight, LegPrediction& part);
    // A "T/D-" point with the altitude the descent starts from.
    void placeTopOfDescent(float distance, float altitude);
    // Level miles (nm) a leg down to its constraint keeps at the band to slow down on: the
    // allowance, or what the leg leaves at its default angle; 0 for none.
    float slowingRoom(std::size_t index, float from, float target, float distance) const;
    // The descent crosses the band above the speed-limit altitude where it slows down.
    bool passesSpeedLimitBand(float from, float to) const;
    // The descent walked back slows down on leg index + 1's miles, from the path's altitude at
    // leg index's fix down to the next fix's.
    bool slowsDownOnLeg(std::size_t index, float pathAltitude, float nextAltitude,
                        const DescentWalk& walk) const;
    // The angle of a leg's descent whose angle the pilot did not enter, down to altitude at its
    // fix.
    float defaultDescentAngle(std::size_t index, float altitude) const;

    // Nautical miles along the paths from the route's start to leg index's start.
    float legStart(std::size_t index) const;
    // Nautical miles of the active leg, `distance` long, flown: at most the leg, and below
    // nothing only by the miles of LNAV's join.
    float flownOnActiveLeg(float distance) const;
    // The track flown along leg index's path that far (nm) into it; the leg's course past it.
    float trackOnLeg(std::size_t index, double along) const;
    // The tracks along leg index's path from the route distance start on.
    SegmentTrack trackFrom(std::size_t index, float start) const;
    // The entries and the aircraft's state with the wind entered for leg index.
    PerfConditions conditionsOn(std::size_t index) const;
    // The segment predictions along the path, in the wind and at the speeds of leg index from the
    // route distance they start at, made sound.
    LegPrediction climb(float from, float to, float weight, std::size_t index,
                        float routeDistance) const;
    LegPrediction climbWithin(float from, float& reached, float weight, std::size_t index,
                              float limit, float routeDistance) const;
    LegPrediction descent(float from, float to, float angle, float weight, std::size_t index,
                          float start, float distanceToGo, bool fixedVerticalSpeed) const;
    LegPrediction descentWithin(float from, float& reached, float angle, float weight,
                                std::size_t index, float limit, float start, float distanceToGo,
                                bool fixedVerticalSpeed) const;
    // Level along leg index from the route distance from on, at the cruise's schedule or at the
    // given speed (kt).
    LegPrediction level(float altitude, float weight, std::size_t index, float distance, float from,
                        std::optional<float> speed = std::nullopt) const;
    // Level in the climb, held at a climb constraint: at the climb's speed, which VNAV commands
    // until the cruise is reached.
    LegPrediction levelInTheClimb(float altitude, float weight, std::size_t index, float distance,
                                  float from) const;

    const FlightPlan& plan;
    const FmsPerf& perf;
    const PlanSpeedSchedule& schedule;
    const PerfInit& perfInit;
    Setting setting;
    std::size_t count = 0;
    float elevation = 0.0f;
    // Nautical miles along the paths: the route, each leg, from the route's start to each leg's
    // start (one more than the legs, the last the whole route's), and from each leg's fix to the
    // route end.
    float routeMiles = 0.0f;
    std::vector<float> pathMiles;
    std::vector<float> startMiles;
    std::vector<float> toGoAfterLeg;
    // Nautical miles from the route's start to the aircraft.
    float aircraftDistance = 0.0f;
    std::vector<LegPrediction>* descentPieces = nullptr;
    std::vector<PlannedLeg> planned;
    ProfileMarkers markers;
    // The legs of the profile whose altitude can cap the climb or the descent.
    std::vector<std::size_t> capping;
    RoutePace predictedPace;
    // Seconds and pounds from the aircraft to the last point of the pace.
    LegPrediction paceSum;
};

} // namespace tavi

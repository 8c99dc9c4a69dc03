#pragma once

#include "fms/CruiseLevel.h"
#include "fms/DescentPath.h"
#include "fms/PredictionRecord.h"
#include "fms/SpeedSchedules.h"
#include "navdata/Waypoint.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace tavi {

class FlightPlan;
struct PerfInit;

enum class VnavMode : int32_t {
    None = 0,
    Climb = 1,
    // The descent phase off the descent path.
    Descend = 2,
    // At or capturing the target.
    Level = 3,
    // The target lies below the aircraft during the climb or the cruise.
    EnrouteDescend = 5,
    // On the descent path.
    PathDescend = 6,
};

// The VNAV output: the target altitude and vertical mode, the descent path with its angles,
// vertical speed and deviation, the top of descent, the constraints in reach and the speed
// command. The CDU pages and the PFD read it; the crew and the autopilot fly it.
struct VnavState {
    int32_t targetAltitude = 0;
    int32_t previousTargetAltitude = 0;
    uint32_t climbConstraintLeg = 0;
    double climbConstraintDistance = 0.0;
    bool constraintAhead = false;
    // VNAV ran this frame on a usable plan; the speed command is valid.
    bool valid = false;
    VnavMode mode = VnavMode::None;
    VnavMode previousMode = VnavMode::None;
    // Feet below the climb constraint the climb is predicted to reach it (<= 0).
    int32_t climbConstraintShortfall = 0;
    // Feet above the descent path (negative below).
    int32_t verticalDeviation = 0;
    int32_t speedCommandIas = 0;
    double speedCommandMach = 0.0;
    bool speedByIas = false;
    bool speedByMach = false;
    bool todAhead = false;
    double distanceToConstraint = 0.0;
    double requiredPathAngle = 0.0;
    double commandPathAngle = 0.0;
    double flightPathAngle = 0.0;
    double distanceToTod = 0.0;
    // Feet per minute that fly the command path angle; negative descends.
    double requiredVerticalSpeed = 0.0;
    bool descentConstraintFound = false;
    double descentConstraintDistance = 0.0;
    uint32_t descentConstraintLeg = 0;
    int32_t descentConstraintExcess = 0;
    std::string todName;
};

// The aircraft as VNAV sees it this frame.
struct VnavInputs {
    // Feet, feet per minute and knots.
    float altitude = 0.0f;
    float preselect = 0.0f;
    float verticalSpeed = 0.0f;
    float groundSpeed = 0.0f;
    bool onGround = true;
    bool airborne = false;
    // More than 3 s have passed since lift-off.
    bool pastLiftOff = false;
    bool positionInitialised = false;
    // The present position, degrees.
    double latitude = 0.0;
    double longitude = 0.0;
    // Nautical miles from the origin along the legs' paths to the aircraft: the FMS's route
    // position of the frame.
    double routeDistance = 0.0;
    // Along the active leg and to its fix, nm, and seconds to its fix; lnavValid while LNAV flies
    // a leg, lnavApproach while that leg belongs to an approach.
    double legAlongTrack = 0.0;
    double distanceToGo = 0.0;
    double timeToGo = -1.0;
    bool lnavValid = false;
    bool lnavApproach = false;
    // The speeds the command stays within (kt and Mach).
    float lowSpeedLimit = 0.0f;
    float maxSpeed = 320.0f;
    float mmo = 0.78f;
    float gearLimitSpeed = 320.0f;
    float flapLimitSpeed = 320.0f;
    bool flapsOut = false;
    float radioAltitude = 0.0f;
    // Knots, and the knots the speed will have gained in the next 10 s (the PFD's trend vector).
    float indicatedAirspeed = 0.0f;
    float airspeedTrend = 0.0f;
    // Reference speed 3; 0 while it is not in use.
    int32_t referenceSpeed3 = 0;
    // The pilot asked for a pause this far (nm) before the top of descent.
    bool pauseAtTod = false;
    double nmBeforeTod = 20.0;
};

// What VNAV flies from the predictions: the route's last prediction and the schedules' targets.
struct VnavPredictions {
    const PredictionRecord& record;
    const SpeedTargets& targets;
};

// What VNAV asks of the FMS and the flight director around it.
class VnavHost {
public:
    virtual ~VnavHost() = default;
    virtual void showMessage(const std::string& text, int32_t priority) = 0;
    // Removes the message when it is the one in front.
    virtual void withdrawMessage(const std::string& text) = 0;
    virtual bool isWithinAltitudeCapture(float altitude) = 0;
    virtual void pauseSimulator() = 0;
    // The CLIMB or CRUISE page gives way to DESCENT at the top of descent.
    virtual void showDescentPage() = 0;
    // The performance predictions run at once (after a step climb moved the cruise altitude).
    virtual void runFuelPredictions() = 0;
};

// The vertical half of the guidance: the flight phase from the predicted top of climb and top
// of descent, the target altitude from the plan's constraints, the vertical mode, the descent
// path and its deviation, the top-of-descent pause and the altitude messages.
class Vnav {
public:
    static constexpr const char* kCheckAltConstraint = "CHECK ALT CONSTRAINT";
    static constexpr const char* kPathTooSteep = "FLT PATH ANGLE TOO STEEP";

    // Once a frame after LNAV and the predictions.
    void update(FlightPlan& plan, PerfInit& perfInit, const VnavPredictions& predictions,
                const VnavInputs& inputs, VnavHost& host);

    // Feet to the nearest multiple of 10; a remainder of 5 or more (toward zero, signed) rounds
    // up.
    static int32_t roundToTen(int32_t value);

    VnavState state;
    bool todPauseDone = false;
    bool deviationShown = false;
    // The PFD pointer, -120..120 for -400..400 ft.
    double deviationScale = 0.0;

    // The descent path VNAV guides on.
    const DescentPath& descentPath() const { return path; }
    // The cruise altitude flown: the crew's, or where VNAV's step climbs have taken it.
    const CruiseLevel& cruiseLevel() const { return cruise; }
    // A go-around climbs to the missed approach's altitude in place of the cruise altitude.
    void levelOffAtMissedApproach(const PerfInit& perfInit, int32_t altitude) {
        cruise.levelOffAt(perfInit, altitude);
    }
    // A saved flight's cruise altitude flown, for the entries loaded with it.
    void restoreCruiseLevel(const PerfInit& perfInit, const FlownCruise& flown) {
        cruise.restore(perfInit, flown);
    }

private:
    // The path from this frame's predictions; where the active leg starts, the altitude the
    // path had there when the leg became active. The route position and the altitude are the
    // aircraft's.
    void updatePath(const FlightPlan& plan, const PerfInit& perfInit, double position,
                    float altitude);
    // The path guided on from the predictions' path this frame, joined to the last one under the
    // aircraft in the descent, or to the aircraft where the descent begins with its top behind.
    void joinNewPath(const DescentPath& fresh, bool descending, bool topBehind, double position,
                     float altitude);
    // The active leg is no longer the one the path was started on, as the plan's changes tell:
    // the plan sequenced it, or the crew put another leg in its place; laidOutAnew where that leg
    // begins at the aircraft (DIRECT TO, the active fix deleted, a plan activated in flight).
    bool activeLegChanged(const FlightPlan& plan, bool& laidOutAnew) const;
    // Moves the path, the predictions' path and the join along the route by the change in the
    // route's length (nm) behind the aircraft.
    void keepPathFromRouteEnd(double shift);
    // Deviation, command path angle and vertical speed on the path at the route position.
    void guideOnPath(const PerfInit& perfInit, const VnavInputs& inputs, double position);
    // The reasons "CHECK ALT CONSTRAINT" stands for; the message goes only once none holds. The
    // descent's constraints, judged from the cruise on, withdrew the message a climb constraint
    // raised as the climb levelled off, 12 nm before a fix then crossed 1,000 ft under it.
    struct AltConstraintReasons {
        // The active leg's fix, whose constraint the climb is predicted not to make; held past
        // the level-off until the constraint can be made or the fix is passed.
        std::optional<Waypoint> climbFix;
        // The active or the next leg's descent constraint is predicted not to be made: the crew
        // hears of it before the leg, not at its fix.
        bool descent = false;
        // The top of descent passed in the climb below the cruise altitude; held for the descent
        // begun there.
        bool cruiseOutOfReach = false;
        bool any() const { return climbFix.has_value() || descent || cruiseOutOfReach; }
        bool beganSince(const AltConstraintReasons& before) const;
    };
    // The active leg's constraint the climb is predicted not to make.
    void judgeClimbConstraint(const FlightPlan& plan, const VnavInputs& inputs);
    // The climb's constraint is still the active leg's and still predicted not to be made.
    bool climbConstraintStillUnmade(const FlightPlan& plan) const;
    void endAltConstraintReasons(const FlightPlan& plan, const PerfInit& perfInit);
    bool descentConstraintUnmade(const FlightPlan& plan) const;
    // The one writer of "CHECK ALT CONSTRAINT": posted as a reason begins, withdrawn once none
    // holds.
    void postAltConstraintMessage(const AltConstraintReasons& before, PerfInit& perfInit,
                                  VnavHost& host);
    // Where the path levels off next makes the target, not below the given floor; a level part
    // ahead makes the next top of descent.
    void levelPartAhead(const PerfInit& perfInit, float altitude, double position, int32_t floor,
                        VnavHost& host);
    void chooseMode(VnavMode descending, bool onPath, bool approachLeg, float altitude,
                    float preselect, VnavHost& host);
    void updateSpeedCommand(const FlightPlan& plan, const PerfInit& perfInit,
                            const VnavInputs& inputs);
    // The altitude that brings the descent's speed limit: the aircraft's, or the path's where
    // the path lies lower. The predictions slow the aircraft down on the path's level part at the
    // top of the limit's band, and the aircraft, flying that part a little above the band, must
    // slow down there too, not miles later on the steeper descent below it.
    float slowingAltitude(const VnavInputs& inputs) const;
    // The path goes down through the speed limit's band ahead with no level part there, where
    // the predictions slow down for the limit.
    bool noLevelPartToSlowOn(const PerfInit& perfInit, const VnavInputs& inputs) const;
    // The descent's speed at the present altitude from the pilot's descent mode: the lower of
    // its airspeed and its Mach's, under the ceiling below VMO/MMO. The crossover is taken at
    // the present altitude: the target's flag, refreshed every minute or so, held Mach 0.76 (325
    // kt) down to 23,900 ft, 2,600 ft below it and 5 kt over VMO.
    double descentModeSpeed(const PerfInit& perfInit, float altitude, double& mach);
    // The phase's speed with the speed limit, the departure and the approach speeds.
    double phaseSpeed(const FlightPlan& plan, const PerfInit& perfInit, const VnavInputs& inputs,
                      double& mach);
    void climbPhase(FlightPlan& plan, PerfInit& perfInit, const VnavInputs& inputs, VnavHost& host);
    void cruisePhase(FlightPlan& plan, PerfInit& perfInit, const VnavInputs& inputs,
                     VnavHost& host);
    void descentPhase(FlightPlan& plan, PerfInit& perfInit, const VnavInputs& inputs,
                      VnavHost& host);
    void pauseBeforeTod(double distanceToTod, const VnavInputs& inputs, VnavHost& host);
    // The top of descent lies at the fix of the active leg's hold: the aircraft comes down from
    // it once the hold is left there, so the top is passed as the hold is sequenced, not as the
    // aircraft reaches the fix or flies round the racetrack over it.
    bool topOfDescentAfterTheHold(const FlightPlan& plan) const;
    // The steep path's reason for "FLT PATH ANGLE TOO STEEP" (the pages' flag): a path steeper
    // than the descent can fly, or a descent flown out of the path's reach.
    void closingStep(const FlightPlan& plan, PerfInit& perfInit);
    // The call for drag, a reason for "FLT PATH ANGLE TOO STEEP": the descent on the path runs
    // well over its speed command and the speed falls too slowly to meet the speed it must (the
    // limit's by its altitude, the command's by the next constraint), so the path is too steep to
    // slow down on without the speed brakes. Ended once the speed is near the command or the
    // descent on the path ends.
    void warnOfNeededDrag(bool descending, const PerfInit& perfInit, const VnavInputs& inputs);
    // The one writer of "FLT PATH ANGLE TOO STEEP": posted as a reason begins, withdrawn once none
    // holds.
    void postSteepPathMessage(const PerfInit& perfInit, VnavHost& host);
    bool needsDrag(const PerfInit& perfInit, const VnavInputs& inputs) const;
    // The PFD's VNAV pointer: shown, at the vertical deviation.
    void showDeviation();
    double distanceToTodFrom(const VnavInputs& inputs) const;

    CruiseLevel cruise;
    // The route's prediction and the speed targets of this frame.
    PerfPrediction route;
    SpeedTargets targets;
    DescentPath path;
    // The predictions' path as last built, and where the path guided on was joined to it.
    DescentPath predictedPath;
    // This frame's build of the predictions' path, kept so that each frame builds into the room
    // the last one took instead of growing a new path point by point.
    DescentPath freshPath;
    std::optional<DescentPath::Join> join;
    // The descent was guided on last frame.
    bool guidingDescent = false;
    // Drag is called for: the speed the path cannot lose.
    bool dragMessageShown = false;
    // The reasons "FLT PATH ANGLE TOO STEEP" stands for.
    struct SteepPathReasons {
        bool steepPath = false;
        bool drag = false;
        bool any() const { return steepPath || drag; }
    };
    // The reasons the message was last posted or kept for.
    SteepPathReasons steepPathPosted;
    AltConstraintReasons altConstraintReasons;
    // The most the descent's speed command asks before the speed limit's slowing (kt): the speed
    // commanded where the descent began or, higher, the limit's speed and a knot per 115 ft the
    // descent then had above the slowing. From FL150 the command stepped from 240 to 310 kt two
    // minutes before the slowing to 240: the crew following it added thrust, ran into the
    // overspeed protection and came to 1,088 ft above the path, then had to slow 70 kt at once.
    // Fixed as the descent begins: a command falling on the path asked for the speed brakes.
    // NaN outside the descent.
    double descentSpeedCeiling = std::numeric_limits<double>::quiet_NaN();
    // Where the descent began and the speed commanded there (kt): the command rises from it.
    // NaN outside the descent.
    float descentStartAltitude = std::numeric_limits<float>::quiet_NaN();
    double descentStartSpeed = 0.0;
    // The plan's change that made the active leg the path was last started on the active one,
    // none before a path; and the altitude the path had at the leg's start.
    std::optional<uint64_t> pathStartChange;
    float pathStartAltitude = std::numeric_limits<float>::quiet_NaN();
    // The route's length (nm) last frame.
    double routeLengthBefore = std::numeric_limits<double>::quiet_NaN();
    // Feet the aircraft, going down at its present flight path angle, would still be above the
    // path where the path's present part ends (negative below it); 0 while it is not going down.
    double overshootAtPartEnd = 0.0;
    // The path ahead is steeper than the descent flown can meet: "FLT PATH ANGLE TOO STEEP".
    bool descentOutOfReach = false;
    // Simulation time (ms) of the prediction read this frame, and of the last one made in the
    // climb while the cruise is still judged on it.
    uint32_t predictionTime = 0;
    std::optional<uint32_t> climbPredictionTime;
};

} // namespace tavi

#pragma once

#include "fms/PerfConditions.h"

#include <cstddef>
#include <cstdint>

namespace tavi {

// The speed limit is flown this many knots below its value, and from this far above its altitude
// in descent; no schedule goes below the minimum speed factor times the low-speed limit.
inline constexpr int32_t kScheduleSpeedLimitMargin = 10;
inline constexpr float kScheduleDescentLimitBand = 2000.0f;
inline constexpr float kScheduleMinimumSpeedFactor = 1.23f;
// Knots below VMO, and below MMO's airspeed up high, that the descent is flown at most. The
// overspeed protection looks 15 s ahead, and a crew's speed brakes come out 10 kt over the
// command: at 310 kt (10 below VMO) a 4.4-degree leg at idle ran into the protection, which eased
// the descent, and the constraint at its end was crossed 694 ft high (53 ft at 300 kt).
inline constexpr double kScheduleDescentOverspeedMargin = 20.0;
// Feet below the cruise altitude from which an aircraft that has reached the cruise climbs to a
// new cruise level.
inline constexpr float kScheduleNewLevelBand = 50.0f;
// A leg index past every plan's legs: no leg's speed constraint applies.
inline constexpr std::size_t kNoLeg = static_cast<std::size_t>(-1);
// Knots a mile the descent slows by on its way to an approach leg's speed constraint: about what
// idle with the speed brakes out gives down a 3-degree path. At 1.8 kt a mile the slowing began
// 40 nm before the approach and most of a descent from FL240 was flown slow.
inline constexpr double kApproachSlowingKnotsPerNm = 2.5;
// Feet of descent a knot the descent's speed rises by from the speed flown at its top.
inline constexpr float kDescentFeetPerKnotAccelerating = 50.0f;

class CruiseLevel;
class FlightPlan;
struct PerfInit;
struct PerfPrediction;

// One phase's speed pair: an indicated airspeed (kt, 0 = none) and a Mach number (0 = none),
// with the one that governs.
struct SpeedTarget {
    SpeedTarget() = default;
    SpeedTarget(int32_t speed, double machNumber)
        : ias(speed), spareIas(speed), mach(machNumber), spareMach(machNumber) {}

    bool operator==(const SpeedTarget&) const = default;

    int32_t ias = 0;
    int32_t spareIas = 0;
    double mach = 0.0;
    double spareMach = 0.0;
    bool iasActive = false;
    bool machActive = false;
};

// The three phases' targets at the present altitude on the active leg as the schedules last
// worked them out: each phase's mode pair and the pair after the speed limit and the leg's
// constraint, with the ceiling and the optimum altitude (ft) of the moment.
struct SpeedTargets {
    SpeedTarget climb{270, 0.56};
    SpeedTarget climbLimited{270, 0.56};
    SpeedTarget cruise{300, 0.75};
    SpeedTarget cruiseLimited{300, 0.75};
    SpeedTarget descent{300, 0.75};
    SpeedTarget descentLimited{300, 0.75};
    int32_t maxAltitude = 0;
    int32_t optimumAltitude = 0;
};

// What the schedules take of the air data: the speed envelope and the departure reference.
struct SpeedEnvelope {
    // Knots and Mach: the maximum operating speeds and the low-speed limit of the configuration.
    float vmo = 320.0f;
    float mmo = 0.78f;
    float lowSpeedLimit = 0.0f;
    float radioAltitude = 0.0f;
    // Reference speed 3 (kt); 0 while it is not in use.
    int32_t referenceSpeed3 = 0;
};

// An indicated airspeed and a Mach number; 0 is none.
struct SpeedPair {
    int32_t ias = 0;
    double mach = 0.0;
};

// The highest speed (kt indicated) the descent flies with toGo nm left along the legs' paths to the
// route's end, on leg index or before the approach's legs after it: each approach leg with a speed
// constraint is flown at it, no slower than minimum, from where the leg begins, and slowed down
// to along the miles before at the rate above. Infinite where no such leg lies ahead. VNAV
// commands it and the predictions fly it: commanded only once the leg was active, the 150 kt of
// the approach's legs asked a descent at 228 kt for 60 kt it never made on the path, while the
// predictions took the leg at that speed.
double approachSlowingSpeed(const FlightPlan& plan, std::size_t index, double toGo, double minimum);

// The most the descent flies (kt) at altitude (ft) when it began at topAltitude at topSpeed: the
// speed rises a knot per kDescentFeetPerKnotAccelerating ft below the top, not at once. Stepped
// from 240 to 310 kt at the top of descent, the crew's thrust carried the speed past the command
// into the overspeed protection. VNAV commands it and the predictions fly it: priced at the
// descent speed from the top, a descent from FL240 came out 40 lb short on its first leg.
double descentSpeedFromTop(double topSpeed, float topAltitude, float altitude);

// The pair held below the descent's ceiling at altitude (ft): the margin below VMO and below
// MMO's airspeed there.
SpeedPair belowDescentCeiling(SpeedPair pair, float altitude);

// The speed of each flight phase: the pilot's mode choices turned into a speed at an altitude on
// a leg, with the crossover from airspeed to Mach, the speed limit below its altitude, the leg's
// speed constraint and the speed envelope. With update, the phase's mode and limited targets are
// rewritten; the speed command and the pages read them.
class SpeedSchedules {
public:
    SpeedSchedules(const PerfInit& perfInit, const CruiseLevel& cruise,
                   const SpeedEnvelope& envelope)
        : perfInit(perfInit), cruise(cruise), envelope(envelope) {}

    SpeedPair climbModeSpeeds() const;
    SpeedPair cruiseModeSpeeds(float altitude) const;
    SpeedPair descentModeSpeeds() const;

    // Knots indicated at altitude (ft) on leg index of plan.
    float climbSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index,
                             bool update);
    float cruiseSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index,
                              bool update);
    // Knots indicated at altitude (ft) on the way up to a new cruise level: the cruise's schedule
    // of the altitude passed, as a step climb flies it.
    float levelClimbSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index,
                                  bool update);
    // Knots indicated at altitude (ft) on the way down to a new cruise level: the new level's pair
    // flown at the altitude passed, its Mach number an airspeed rising on the way down.
    float levelDescentSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index);
    float descentSpeedSchedule(float altitude, const FlightPlan& plan, std::size_t index,
                               bool update);
    // The three phases' targets at the present altitude on the plan's active leg.
    void updateSpeedTargets(const FlightPlan& plan, float altitude);
    const SpeedTargets& targets() const { return current; }
    // For a page set up at given targets without flying to them.
    SpeedTargets& targets() { return current; }
    // A new flight starts from the schedules' first targets.
    void resetTargets() { current = {}; }
    // The altitude (ft) the cruise is flown at, where the descent begins.
    float cruiseAltitude() const;

private:
    // The cruise's mode pair taken at the schedule's altitude (ft).
    SpeedPair cruiseModeSpeedsAt(float scheduleAltitude, const SpeedPair& envelopeTop) const;
    // The cruise's pair taken at the schedule's altitude (ft), as an airspeed at the altitude it is
    // flown at (ft).
    float cruiseSpeedTakenAt(float scheduleAltitude, float flownAltitude, const FlightPlan& plan,
                             std::size_t index, bool update);
    SpeedPair descentModeSpeeds(const SpeedPair& envelopeTop) const;
    // The envelope's maximum airspeed and Mach number for the present altitude's targets, or for
    // the speeds further along the route.
    SpeedPair limits(bool present) const;
    // The speed flown for a pair: the lower of the airspeed and the Mach's airspeed.
    static float scheduleResult(const SpeedPair& pair, float altitude);
    void writeMode(SpeedTarget& mode, const SpeedPair& pair, float altitude) const;
    void writeLimited(SpeedTarget& limited, const SpeedTarget& mode, const SpeedPair& pair,
                      float altitude) const;
    int32_t minimumSpeed() const;
    // The altitude (ft) the cruise's speeds are taken at: the aircraft's while it climbs to a
    // step, else the cruise altitude flown.
    float cruiseScheduleAltitude(float altitude) const;
    // The aircraft at altitude (ft) climbs to a cruise level given once the cruise was reached.
    bool climbsToNewLevel(float altitude) const;

    const PerfInit& perfInit;
    const CruiseLevel& cruise;
    const SpeedEnvelope& envelope;
    SpeedTargets current;
};

// The schedules as the segment predictions read them for the legs ahead of one plan, with the
// departure, speed-limit and approach limits of the predictions. It starts on no leg, as a whole
// trip flies no leg's speed constraint; a prediction along the route reads it on each leg.
class PlanSpeedSchedule final : public PerfSpeedSchedule {
public:
    PlanSpeedSchedule(SpeedSchedules& schedules, const PerfInit& perfInit,
                      const SpeedEnvelope& envelope, const FlightPlan& plan)
        : schedules(schedules), perfInit(perfInit), envelope(envelope), plan(plan) {}

    void setLeg(std::size_t index) { leg = index; }
    // The same schedules on leg index, with that leg's speed constraint.
    PlanSpeedSchedule onLeg(std::size_t index) const;
    float climbSpeedAt(float altitude, float elevation, float distanceFlown) const override;
    float cruiseSpeedAt(float altitude) const override;
    // On the way up to a new cruise level.
    float levelClimbSpeedAt(float altitude) const;
    // On the way down to a new cruise level.
    float levelDescentSpeedAt(float altitude) const;
    float descentSpeedAt(float altitude, float distanceToGo) const override;
    // The speed (kt indicated) VNAV commands on leg index where it flies the leg at an altitude
    // (ft): its phase's schedule there, the phase taken from where the leg ends against the
    // route's predicted top of climb and top of descent.
    float speedOnLeg(std::size_t index, float altitude, const PerfPrediction& route) const;
    // The climb's speed (kt indicated) on leg index at an altitude (ft) where the route's
    // predicted top of climb lies on the leg or the next, so that the leg's fix is crossed in the
    // climb or just after it; 0 elsewhere and once the climb is done.
    float climbSpeedNearTop(std::size_t index, float altitude, const PerfPrediction& route) const;

private:
    // A cruise speed (kt) at altitude (ft), flown the margin below the speed limit under its
    // altitude.
    float underSpeedLimit(float speed, float altitude) const;
    // The descent's speed (kt) at altitude (ft) no faster than it rises to from the cruise's speed
    // at the cruise altitude; a leg's speed constraint is flown as it stands.
    float risenFromCruise(float speed, float altitude) const;

    SpeedSchedules& schedules;
    const PerfInit& perfInit;
    const SpeedEnvelope& envelope;
    const FlightPlan& plan;
    std::size_t leg = kNoLeg;
};

} // namespace tavi

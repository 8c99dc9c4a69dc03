#include "fms/RoutePredictionWalks.h"

#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "fms/CruiseLevel.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/RoutePredictions.h"
#include "fms/SpeedSchedules.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavi {

namespace {

constexpr float kShallowestPathAngle = 1.0f;
constexpr float kSteepestPathAngle = 6.0f;
// Near the end of a route that stops short of the destination the last miles descend 1000 ft in
// 5 nm.
constexpr float kFinalDescentHeight = 1000.0f;
constexpr float kFinalDescentDistance = 5.0f;
constexpr float kFinalDescentZone = 10.0f;
constexpr float kShortestFinalDescent = 0.5f;
// A descent starting this close (ft) to the cruise altitude is the main top of descent.
constexpr float kCruiseAltitudeBand = 50.0f;
constexpr float kLowerConstraintBand = 50.0f;
// Feet within which a climb or descent has reached the altitude it flies to.
constexpr float kSameAltitude = 0.5f;
// The top of descent lies within this (nm) of the route end: the last leg is cruise to the end.
constexpr float kTodAtRouteEnd = 0.1f;
// Feet a minute a descent to a new cruise level is flown at: the rate the climb tables are flown
// at. Laid on the descent's 3-degree path, 5,000 ft came down at 2,000 ft a minute and reached the
// new level a minute early, priced level there: 106 lb to the second fix for the 96 burned.
constexpr float kLevelChangeFeetPerMinute = 1500.0f;
// Seconds the engines take to go from the level's thrust to the climb's or the descent's at the
// start of a level change, the fuel flow moving evenly between the two: from 3,300 lb an hour to
// idle's 1,540 in 20 to 25 s. Priced at idle from the first second, the first 110 s of a descent
// came out at 45 lb for the 54 burned.
constexpr float kThrustSettleSeconds = 20.0f;
// Seconds of the change's rate a level change from level flight loses while the vertical speed
// the crew selects builds up: the pitch loop's lag and the crew's next look at the panel. From
// FL340 and FL290 the descent reached the capture of the new level 7 and 8 s after the rate alone.
constexpr float kVerticalSpeedBuildUpSeconds = 7.0f;
// Seconds of level flight over which the airspeed lost in the capture of a new level is regained:
// from a descent of 2,000 ft at FL320, the fuel flow stood above the level's for 35 s.
constexpr float kSpeedRegainSeconds = 30.0f;
// Feet below the cruise altitude over which the climb tables give the rate the level-off starts
// from.
constexpr float kLevelOffRateBand = 100.0f;

float amountOrZero(float value) {
    return std::isfinite(value) && value > 0.0f ? value : 0.0f;
}

// Time, fuel and distance of a piece are amounts: what the tables cannot give is nothing.
void makeWalkPieceSound(LegPrediction& piece) {
    piece.time = amountOrZero(piece.time);
    piece.fuel = soundFuel(piece.fuel);
    piece.distance = amountOrZero(piece.distance);
}

int32_t truncatedFeet(float altitude) {
    return std::isfinite(altitude) ? static_cast<int32_t>(std::trunc(altitude)) : 0;
}

int32_t roundedFeet(float altitude) {
    return std::isfinite(altitude) ? static_cast<int32_t>(std::floor(altitude + 0.5f)) : 0;
}

float feet(int32_t altitude) {
    return static_cast<float>(altitude);
}

// An at-or-above constraint at or below the altitude the flight crosses its fix at holds
// nothing: the flight meets it on the way.
bool metOnTheWay(const PlannedLeg& vnav, float crossing) {
    return vnav.holdsAltitude() && vnav.kind == kAltitudeAtOrAbove &&
           feet(vnav.heldAltitude()) <= crossing;
}

// Where the descent crosses the fix: an at-or-above constraint where the walks predicted it
// (above it when met on the way), any other fix at its altitude.
float crossingAltitude(const PlannedLeg& vnav) {
    const bool atOrAbove = vnav.holdsAltitude() && vnav.kind == kAltitudeAtOrAbove;
    return feet(atOrAbove ? vnav.predictedAltitude : vnav.heldAltitude());
}

// Degrees of turn flown at one track when an arc of a leg's path is predicted.
constexpr double kArcTrackStep = 10.0;

// On the way up to a new cruise level VNAV commands the cruise's schedule of the altitude passed,
// as on the way up to a step: a Mach number is held only from its crossover on.
class LevelClimbSpeed final : public PerfSpeedSchedule {
public:
    explicit LevelClimbSpeed(const PlanSpeedSchedule& schedule) : schedule(schedule) {}
    float climbSpeedAt(float altitude, float, float) const override {
        return schedule.levelClimbSpeedAt(altitude);
    }
    float cruiseSpeedAt(float altitude) const override {
        return schedule.levelClimbSpeedAt(altitude);
    }
    float descentSpeedAt(float altitude, float) const override {
        return schedule.levelClimbSpeedAt(altitude);
    }

private:
    const PlanSpeedSchedule& schedule;
};

// On the way down to a new cruise level VNAV commands the new level's speeds at the altitude
// passed: its Mach number is an airspeed that rises on the way down, whatever the descent's
// schedule asks. An airspeed flown above that command stays until the command rises past it: the
// thrust is at idle and nothing slows the aircraft. Held at the command instead, FL340 to FL320
// flown at 228 kt on idle was priced with the thrust of a Mach number rising from 216 kt, and the
// fuel to the first fix came out 10.5 % over.
class LevelDescentSpeed final : public PerfSpeedSchedule {
public:
    LevelDescentSpeed(const PlanSpeedSchedule& schedule, float flown)
        : schedule(schedule), flown(flown) {}
    float climbSpeedAt(float altitude, float, float) const override { return speedAt(altitude); }
    float cruiseSpeedAt(float altitude) const override { return speedAt(altitude); }
    float descentSpeedAt(float altitude, float) const override { return speedAt(altitude); }

private:
    float speedAt(float altitude) const {
        return std::max(schedule.levelDescentSpeedAt(altitude), flown);
    }

    const PlanSpeedSchedule& schedule;
    float flown = 0.0f;
};

float clampedPathAngle(float angle) {
    return std::isfinite(angle) ? std::clamp(angle, kShallowestPathAngle, kSteepestPathAngle)
                                : kShallowestPathAngle;
}

} // namespace

std::size_t predictedLegCount(const FlightPlan& plan) {
    const std::size_t last = plan.descentEndFound ? plan.descentEndLeg : plan.routeEndLeg;
    return std::min<std::size_t>(last + 1, plan.legCount());
}

RoutePredictionWalks::RoutePredictionWalks(const FlightPlan& plan, const FmsPerf& perf,
                                           const PlanSpeedSchedule& schedule,
                                           const PerfInit& perfInit, const Setting& setting)
    : plan(plan), perf(perf), schedule(schedule), perfInit(perfInit), setting(setting),
      count(predictedLegCount(plan)), elevation(feet(plan.org.elevation)),
      routeMiles(static_cast<float>(routeLength(plan))) {
    pathMiles.reserve(plan.legCount());
    startMiles.reserve(plan.legCount() + 1);
    startMiles.push_back(0.0f);
    for (const FlightPlanLeg& leg : plan.legs) {
        pathMiles.push_back(static_cast<float>(leg.pathLength()));
        startMiles.push_back(startMiles.back() + pathMiles.back());
    }
    toGoAfterLeg.reserve(count);
    double flown = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        flown += pathMiles[i];
        toGoAfterLeg.push_back(static_cast<float>(routeMiles - flown));
    }
    if (plan.activeLeg < count) {
        aircraftDistance = legStart(plan.activeLeg) + flownOnActiveLeg(pathMiles[plan.activeLeg]);
    }
    predictedPace.start(aircraftDistance);
    startProfile();
    capping = cappingLegs(planned);
    judgePhases();
    capBeforeClimbConstraints();
}

void RoutePredictionWalks::startProfile() {
    planned.reserve(plan.legCount());
    markers.resize(plan.legCount());
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        PlannedLeg& vnav = planned.emplace_back(plan.constraints(i));
        // From the active leg on a leg without an altitude has no phase, whatever its entry left.
        if (!vnav.holdsAltitude() && planned.size() > plan.activeLeg) {
            vnav.phase = kPhaseNone;
        }
        if (!vnav.hasAltitude) {
            vnav.kind = 0;
            vnav.altitude = 0;
            vnav.altitude2 = 0;
        }
        if (!vnav.hasSpeed) {
            vnav.speed = 0;
            vnav.mach = 0.0f;
        }
        if (!vnav.pathAngleEntered) {
            vnav.pathAngle = 0.0f;
        }
    }
}

void RoutePredictionWalks::take(LegPrediction& part, const LegPrediction& piece,
                                float& weight) const {
    part += piece;
    weight -= piece.fuel;
    if (descentPieces) {
        descentPieces->push_back(piece);
    }
}

void RoutePredictionWalks::notePace(std::size_t index, float end, const LegPrediction& part) {
    if (index < plan.activeLeg) {
        return;
    }
    paceSum.add(part);
    predictedPace.add(end, paceSum.time, paceSum.fuel);
}

// The pieces lie in their order along the leg; their miles, from the tables, are fitted to the
// leg's.
LegPrediction
RoutePredictionWalks::descentBehindAircraft(std::size_t index, float start, float legEnd,
                                            const std::vector<LegPrediction>& pieces) {
    LegPrediction behind;
    double walked = 0.0;
    for (const LegPrediction& piece : pieces) {
        walked += piece.distance;
    }
    const double scale = walked > 0.0 ? (legEnd - start) / walked : 0.0;
    double at = start;
    for (const LegPrediction& piece : pieces) {
        const double end = walked > 0.0 ? at + piece.distance * scale : legEnd;
        const double share = index < plan.activeLeg || end <= aircraftDistance ? 1.0
                             : at < aircraftDistance ? (aircraftDistance - at) / (end - at)
                                                     : 0.0;
        LegPrediction ahead;
        ahead.time = static_cast<float>(piece.time * (1.0 - share));
        ahead.fuel = static_cast<float>(piece.fuel * (1.0 - share));
        behind.time += piece.time - ahead.time;
        behind.fuel += piece.fuel - ahead.fuel;
        if (share < 1.0) {
            notePace(index, static_cast<float>(end), ahead);
        }
        at = end;
    }
    return behind;
}

// Judged afresh from the entered phases at every walk, the phases follow the cruise altitude, a
// direct-to and an edit both ways; the legs behind the aircraft keep the phase they were crossed
// in. Kept from the last walk instead, a leg behind took the phase the walk before had filled in
// and the next prediction differed from the first.
void RoutePredictionWalks::judgePhases() {
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        PlannedLeg& vnav = planned[i];
        const bool crossed = i < plan.activeLeg && vnav.crossedPhase != kPhaseNone;
        vnav.predictedPhase = crossed ? vnav.crossedPhase : vnav.phase;
    }
    phaseConstraintsBeyondTheClimb();
}

// A constraint the flight reaches the cruise before, descending to it, caps no leg.
void RoutePredictionWalks::capBeforeClimbConstraints() {
    int32_t limit = kNoAltitudeConstraint;
    bool climbSeen = false;
    for (std::size_t i = planned.size(); i-- > 0;) {
        PlannedLeg& vnav = planned[i];
        if (vnav.holdsAltitude() && vnav.flownPhase() == kPhaseClimb) {
            limit = vnav.kind == kAltitudeWindow ? vnav.altitude2 : vnav.heldAltitude();
            climbSeen = true;
        } else if (climbSeen && !vnav.crossed) {
            vnav.altitude = std::min(vnav.altitude, limit);
        }
    }
}

// An altitude typed in the first half of the plan is taken for the climb's. On a route with a
// short climb and cruise and a long arrival, the first arrival constraints fall in that half:
// taken for the climb's, they held the predicted climb at their altitude all the way to them
// while VNAV and the crew climbed to the cruise and crossed them thousands of feet high, and the
// time to the top of descent was 54 % off. A fix the climb from where the aircraft is reaches the
// cruise altitude before lies beyond the climb: its constraint below the cruise is the descent's.
// A departure's constraint stays the climb's wherever the climb from the aircraft would reach the
// cruise: the departure levels the climb at it. Judged the descent's once the aircraft climbed
// past where the free climb reaches the cruise first, R's FL100 on the SID became the bottom of
// the descent and the aircraft, at 15,000 ft on its way to 17,000, went back down to it.
void RoutePredictionWalks::phaseConstraintsBeyondTheClimb() {
    // The climb is walked only as far as the last constraint it could judge.
    std::size_t end = plan.activeLeg;
    for (std::size_t i = plan.activeLeg; i < count; ++i) {
        if (planned[i].holdsAltitude() && planned[i].phase == kPhaseClimb) {
            end = i + 1;
        }
    }
    const float cruise = setting.enteredCruiseAltitude;
    float altitude = perfInit.cruiseReached ? cruise : std::max(elevation, setting.altitude);
    float routeDistance = legStart(plan.activeLeg);
    for (std::size_t i = plan.activeLeg; i < end; ++i) {
        PlannedLeg& vnav = planned[i];
        const bool climbConstraint = vnav.holdsAltitude() && vnav.phase == kPhaseClimb;
        const float top = feet(vnav.kind == kAltitudeWindow ? vnav.altitude2 : vnav.heldAltitude());
        if (!(altitude < cruise)) {
            if (climbConstraint && top < cruise && plan.legs[i].proc() != kProcSid) {
                vnav.predictedPhase = kPhaseDescent;
            }
            continue;
        }
        const float flown = i == plan.activeLeg ? flownOnActiveLeg(pathMiles[i]) : 0.0f;
        float reached = altitude;
        climbWithin(altitude, reached, setting.grossWeight, i, pathMiles[i] - flown,
                    routeDistance + flown);
        altitude =
            climbConstraint && vnav.kind != kAltitudeAtOrAbove ? std::min(reached, top) : reached;
        routeDistance += pathMiles[i];
    }
}

// The default angle is the path's angle through the air. With the wind from behind, the same
// angle over the ground is steeper through the air than idle flies at the descent's speed (3
// degrees in 40 kt is 3.4 at 250 kt), so the path over the ground is made shallower by the wind
// the pilot entered; still air and a wind from ahead keep the angle.
float RoutePredictionWalks::defaultDescentAngle(std::size_t index, float altitude) const {
    const PerfConditions conditions = conditionsOn(index);
    if (!(conditions.windAt(altitude).speed > 0.0f)) {
        return clampedPathAngle(setting.descentAngle);
    }
    const float speed = schedule.onLeg(index).descentSpeedAt(altitude, toGoAfterLeg[index]);
    return clampedPathAngle(conditions.descentAngleOverGround(
        setting.descentAngle, speed, altitude, static_cast<float>(plan.legs[index].course)));
}

PerfConditions RoutePredictionWalks::conditionsOn(std::size_t index) const {
    PerfConditions conditions = setting.conditions;
    conditions.legWind = enteredLegWind(plan, index);
    return conditions;
}

LegPrediction RoutePredictionWalks::climb(float from, float to, float weight, std::size_t index,
                                          float routeDistance) const {
    LegPrediction piece;
    perf.predictClimb(piece, from, to, weight, trackFrom(index, routeDistance), routeDistance,
                      elevation, conditionsOn(index), schedule.onLeg(index));
    makeWalkPieceSound(piece);
    return piece;
}

LegPrediction RoutePredictionWalks::climbWithin(float from, float& reached, float weight,
                                                std::size_t index, float limit,
                                                float routeDistance) const {
    LegPrediction piece;
    perf.predictClimbWithin(piece, from, reached, weight, trackFrom(index, routeDistance), limit,
                            routeDistance, elevation, conditionsOn(index), schedule.onLeg(index));
    makeWalkPieceSound(piece);
    reached = std::isfinite(reached) ? reached : from;
    return piece;
}

LegPrediction RoutePredictionWalks::descent(float from, float to, float angle, float weight,
                                            std::size_t index, float start, float distanceToGo,
                                            bool fixedVerticalSpeed) const {
    LegPrediction piece;
    perf.predictDescent(piece, from, to, angle, weight, trackFrom(index, start), distanceToGo,
                        fixedVerticalSpeed, conditionsOn(index), schedule.onLeg(index));
    makeWalkPieceSound(piece);
    return piece;
}

LegPrediction RoutePredictionWalks::descentWithin(float from, float& reached, float angle,
                                                  float weight, std::size_t index, float limit,
                                                  float start, float distanceToGo,
                                                  bool fixedVerticalSpeed) const {
    LegPrediction piece;
    perf.predictDescentWithin(piece, from, reached, angle, weight, trackFrom(index, start), limit,
                              distanceToGo, fixedVerticalSpeed, conditionsOn(index),
                              schedule.onLeg(index));
    makeWalkPieceSound(piece);
    reached = std::isfinite(reached) ? reached : from;
    return piece;
}

// A leg whose path starts or ends in a turn is flown there on other tracks than its course: in a
// strong wind the course alone misprices the turn (7.6 % on the minute after a 111-degree turn in
// 59 kt), so each piece of the path, and each 10 degrees of an arc, is flown at its own track.
LegPrediction RoutePredictionWalks::level(float altitude, float weight, std::size_t index,
                                          float distance, float from,
                                          std::optional<float> speed) const {
    const FlightPlanLeg& leg = plan.legs[index];
    const PerfConditions conditions = conditionsOn(index);
    const PerfWind wind = conditions.windAt(altitude);
    const PlanSpeedSchedule onLeg = schedule.onLeg(index);
    LegPrediction flown;
    const auto fly = [&](double track, double miles) {
        LegPrediction piece;
        if (speed) {
            perf.legPredictionAtSpeed(piece, altitude, weight - flown.fuel,
                                      static_cast<float>(track), static_cast<float>(miles), wind,
                                      conditions, *speed);
        } else {
            perf.legPrediction(piece, altitude, weight - flown.fuel, static_cast<float>(track),
                               static_cast<float>(miles), wind, conditions, onLeg);
        }
        makeWalkPieceSound(piece);
        flown += piece;
    };
    double along = std::max(static_cast<double>(from - legStart(index)), 0.0);
    double left = distance;
    for (const PathSegment& piece : leg.drawnPath()) {
        const double length = piece.length();
        if (!(left > 0.0) || !(along < length)) {
            along = std::max(along - length, 0.0);
            continue;
        }
        const int steps =
            piece.turnDirection == kSegmentStraight
                ? 1
                : std::max(1, static_cast<int>(std::ceil(std::fabs(piece.sweep) / kArcTrackStep)));
        const double step = length / steps;
        for (int k = 0; k < steps && left > 0.0; ++k) {
            const double end = std::min((k + 1) * step, along + left);
            if (end > along) {
                fly(trackAlong(piece, (along + end) / 2.0 / length), end - along);
                left -= end - along;
                along = end;
            }
        }
        along = 0.0;
    }
    if (left > 0.0) {
        fly(leg.course, left);
    }
    return flown;
}

LegPrediction RoutePredictionWalks::levelInTheClimb(float altitude, float weight, std::size_t index,
                                                    float distance, float from) const {
    return level(altitude, weight, index, distance, from,
                 schedule.onLeg(index).climbSpeedAt(altitude, elevation, from));
}

float RoutePredictionWalks::legStart(std::size_t index) const {
    return startMiles[index];
}

float RoutePredictionWalks::trackOnLeg(std::size_t index, double along) const {
    const FlightPlanLeg& leg = plan.legs[index];
    for (const PathSegment& piece : leg.drawnPath()) {
        const double length = piece.length();
        if (along < length) {
            return static_cast<float>(trackAlong(piece, length > 0.0 ? along / length : 0.0));
        }
        along -= length;
    }
    return static_cast<float>(leg.course);
}

// A climb or descent through a turn flies the turn's tracks, not the leg's course: in a strong
// wind the course alone misprices the minutes of the turn as it did in level flight.
SegmentTrack RoutePredictionWalks::trackFrom(std::size_t index, float start) const {
    const double along = std::max(static_cast<double>(start - legStart(index)), 0.0);
    return SegmentTrack([this, index, along](float distance) {
        return trackOnLeg(index, along + static_cast<double>(distance));
    });
}

float RoutePredictionWalks::startOnActiveLeg(std::size_t index, float& distance,
                                             float& routeDistance, float& altitude) const {
    // In the air the walk stands at the aircraft on the active leg however little of it is
    // flown: from the origin's elevation instead, a leg just sequenced or a DIRECT TO moved the
    // top of climb 7 nm, and CONFIRM INIT at FL190 with the plan starting with its break fitted
    // the cruise to 10,000 ft and VNAV began the descent at once, 99 nm before its top.
    const bool aircraftOnLeg =
        index == plan.activeLeg && (setting.activeLegFlown > 0.0f || setting.airborne);
    if (!aircraftOnLeg) {
        if (perfInit.cruiseReached) {
            altitude = setting.enteredCruiseAltitude;
        }
        return 0.0f;
    }
    if (perfInit.cruiseReached) {
        altitude = setting.enteredCruiseAltitude;
        return 0.0f;
    }
    const float flown = flownOnActiveLeg(std::max(distance, 0.0f));
    distance -= flown;
    routeDistance += flown;
    altitude = std::min(setting.enteredCruiseAltitude, setting.altitude);
    return flown;
}

float RoutePredictionWalks::flownOnActiveLeg(float distance) const {
    // Along LNAV's join the walk starts before the leg's path by the miles the join still adds:
    // started at the leg's start, the climb over the join's miles was left out and the top of
    // climb came 2-4 nm late until the join was flown.
    const float joinMiles = std::max(setting.joinMiles, 0.0f);
    return std::clamp(setting.activeLegFlown, -joinMiles, std::max(distance, -joinMiles));
}

float RoutePredictionWalks::climbDistance(float cruiseAltitude, float& climbAltitude) {
    float weight = setting.grossWeight;
    return walkClimb(cruiseAltitude, 0.0f, weight, false, climbAltitude);
}

void RoutePredictionWalks::predictClimbLegs(float cruiseAltitude, float tocDistance,
                                            float& weight) {
    float climbAltitude = 0.0f;
    walkClimb(cruiseAltitude, tocDistance, weight, true, climbAltitude);
}

float RoutePredictionWalks::walkClimb(float cruiseAltitude, float tocDistance, float& weight,
                                      bool fill, float& climbAltitude) {
    setting.conditions.cruiseAltitude = cruiseAltitude;
    const float z = cruiseAltitude;
    float result = 0.0f;
    float routeDistance = 0.0f;
    float altitude = elevation;
    climbAltitude = altitude;
    // The share of a level-off that runs on past its leg's fix, flown on the next leg.
    LegPrediction levelOffBeyond;
    for (std::size_t i = 0; i < count; ++i) {
        if (fill && routeDistance >= tocDistance) {
            break;
        }
        PlannedLeg& vnav = planned[i];
        const float legDistance = pathMiles[i];
        const bool endsBeforeToc = routeDistance + legDistance <= tocDistance;
        float d = fill ? std::min(legDistance, tocDistance - routeDistance) : legDistance;
        const float flown = startOnActiveLeg(i, d, routeDistance, altitude);
        result += flown;
        const LegPrediction buildUp = climbBuildUp(i, altitude, weight, d, routeDistance);
        weight -= buildUp.fuel;
        d -= buildUp.distance;
        routeDistance += buildUp.distance;
        result += buildUp.distance;
        LegPrediction part;
        LegPrediction freePart;
        float freeWeight = weight;
        float freeUsed = 0.0f;
        const float freeClimb =
            climbFreely(i, altitude, d, routeDistance, freeWeight, freePart, freeUsed);
        // A descent constraint is the descent walk's to meet: the climb goes on over its leg to
        // the cruise altitude. Descended to here, the destination's elevation on the 180-nm leg
        // after a departure's FL100 ended every climb at the fix before it, whatever the cruise.
        const bool descentConstraint = vnav.holdsAltitude() && vnav.flownPhase() == kPhaseDescent;
        if (descentConstraint) {
            part = freePart;
            weight = freeWeight;
            result += freeUsed;
        } else if (vnav.holdsAltitude() && vnav.kind == kAltitudeAtOrAbove &&
                   (feet(vnav.heldAltitude()) <= altitude ||
                    feet(vnav.heldAltitude()) <= freeClimb)) {
            // Met already or on the way: the leg is the climb of a leg without a constraint,
            // never back down, with its altitude rounded as on such a leg.
            part = freePart;
            weight = freeWeight;
            result += freeUsed;
            vnav.predictedAltitude = fill ? roundedFeet(freeClimb) : truncatedFeet(freeClimb);
        } else if (vnav.holdsAltitude()) {
            if (!fill && z <= altitude && i == 0) {
                return 0.0f;
            }
            // Level at the constraint already, the climb holds it: at the climb's speed.
            const bool descends =
                feet(vnav.heldAltitude()) < altitude && !(fill && perfInit.cruiseReached);
            if (descends) {
                descendToLowerConstraint(i, altitude, d, routeDistance, weight, part);
                result += d;
            } else {
                climbToConstraint(i, altitude, d, routeDistance, weight, part, result);
            }
        } else {
            vnav.kind = kAltitudeAt;
            part = freePart;
            weight = freeWeight;
            result += freeUsed;
            if (!fill || endsBeforeToc) {
                vnav.altitude = fill ? roundedFeet(freeClimb) : truncatedFeet(freeClimb);
                vnav.predictedAltitude = vnav.heldAltitude();
            }
        }
        part += buildUp;
        part += levelOffBeyond;
        levelOffBeyond = {};
        if (fill && part.distance > d + buildUp.distance && d > 0.0f) {
            // The level-off runs on past the leg's fix: the leg takes its share. Taken whole, the
            // fix before a top of climb 0.6 nm past it was reached 9 s later than flown.
            const float share = (d + buildUp.distance) / part.distance;
            levelOffBeyond = {part.time * (1.0f - share), part.fuel * (1.0f - share)};
            part.time *= share;
            part.fuel *= share;
        }
        // A climb that falls short of a constraint goes on from where it got to.
        altitude = descentConstraint      ? freeClimb
                   : vnav.holdsAltitude() ? feet(vnav.predictedAltitude)
                                          : feet(vnav.heldAltitude());
        routeDistance += d;
        if (fill) {
            notePace(i, routeDistance, part);
            part.distance = flown + buildUp.distance + std::max(d, 0.0f);
            vnav.prediction += part;
            if (routeDistance <= tocDistance) {
                vnav.predictedPhase = kPhaseClimb;
            }
            continue;
        }
        if (altitude < z) {
            continue;
        }
        climbAltitude = altitude;
        const bool higherConstraintNext = i + 1 < count && planned[i + 1].holdsAltitude() &&
                                          planned[i + 1].heldAltitude() > vnav.heldAltitude();
        if (!higherConstraintNext) {
            break;
        }
    }
    return result;
}

LegPrediction RoutePredictionWalks::climbBuildUp(std::size_t index, float altitude, float weight,
                                                 float distance, float routeDistance) const {
    const bool fromTheAircraft =
        setting.airborne && index == plan.activeLeg && !perfInit.cruiseReached;
    const float cap =
        std::min(feet(nextClimbConstraint(planned, capping, index)), setting.enteredCruiseAltitude);
    if (!fromTheAircraft || !(altitude < cap)) {
        return {};
    }
    // A climb on the thrust is under way as the nose comes up; one the crew selects in VS from
    // level flight, or has yet to select, builds its vertical speed up first.
    const std::optional<float>& selected = setting.selectedClimbRate;
    if (selected && !(*selected > 0.0f)) {
        return {};
    }
    const float underway =
        selected ? std::clamp(setting.verticalSpeed / *selected, 0.0f, 1.0f) : 0.0f;
    const PlanSpeedSchedule onLeg = schedule.onLeg(index);
    LegPrediction buildUp =
        verticalSpeedBuildUp(index, altitude, cap, weight, distance, routeDistance,
                             onLeg.climbSpeedAt(altitude, elevation, routeDistance), underway);
    const LegPrediction band =
        climb(altitude, std::min(altitude + kLevelOffRateBand, cap), weight, index, routeDistance);
    if (band.time > 0.0f) {
        buildUp.fuel = band.fuel / band.time * buildUp.time;
    }
    return buildUp;
}

void RoutePredictionWalks::climbToConstraint(std::size_t index, float altitude, float distance,
                                             float routeDistance, float& weight,
                                             LegPrediction& part, float& climbMiles) {
    PlannedLeg& vnav = planned[index];
    const float cruise = setting.conditions.cruiseAltitude;
    const float constraint = feet(vnav.heldAltitude());
    LegPrediction toConstraint =
        climb(altitude, std::min(constraint, cruise), weight, index, routeDistance);
    if (cruise <= constraint) {
        addLevelOff(toConstraint, altitude, weight, index, routeDistance);
    }
    if (toConstraint.distance < distance) {
        take(part, toConstraint, weight);
        climbMiles += toConstraint.distance;
        vnav.predictedAltitude = truncatedFeet(std::min(constraint, cruise));
        if (cruise > constraint) {
            climbOnFromConstraint(index, distance - toConstraint.distance,
                                  routeDistance + toConstraint.distance, weight, part, climbMiles);
        }
    } else {
        float reached = altitude;
        const LegPrediction within =
            climbWithin(altitude, reached, weight, index, distance, routeDistance);
        vnav.predictedAltitude = truncatedFeet(reached);
        take(part, within, weight);
        climbMiles += within.distance;
    }
}

void RoutePredictionWalks::climbOnFromConstraint(std::size_t index, float rest, float routeDistance,
                                                 float& weight, LegPrediction& part,
                                                 float& climbMiles) {
    PlannedLeg& vnav = planned[index];
    const float constraint = feet(vnav.heldAltitude());
    LegPrediction after;
    if (vnav.kind == kAltitudeAtOrAbove || vnav.kind == kAltitudeWindow) {
        float reached = constraint;
        after = climbWithin(constraint, reached, weight, index, rest, routeDistance);
        vnav.predictedAltitude = truncatedFeet(reached);
    } else {
        after = levelInTheClimb(constraint, weight, index, rest, routeDistance);
        vnav.predictedAltitude = vnav.heldAltitude();
    }
    take(part, after, weight);
    climbMiles += after.distance;
}

void RoutePredictionWalks::descendToLowerConstraint(std::size_t index, float altitude,
                                                    float distance, float routeDistance,
                                                    float& weight, LegPrediction& part) {
    PlannedLeg& vnav = planned[index];
    const float constraint = feet(vnav.heldAltitude());
    const float toGo = routeMiles - routeDistance;
    const LegPrediction down = descent(altitude, constraint, setting.descentAngle, weight, index,
                                       routeDistance, toGo, true);
    if (down.distance <= distance) {
        take(part, down, weight);
        take(part,
             level(constraint, weight, index, distance - down.distance,
                   routeDistance + down.distance),
             weight);
        vnav.predictedAltitude = vnav.heldAltitude();
    } else {
        float reached = altitude;
        take(part,
             descentWithin(altitude, reached, setting.descentAngle, weight, index, distance,
                           routeDistance, toGo, true),
             weight);
        vnav.predictedAltitude = truncatedFeet(reached);
    }
}

float RoutePredictionWalks::climbFreely(std::size_t index, float altitude, float distance,
                                        float routeDistance, float& weight, LegPrediction& part,
                                        float& used) const {
    const float z = setting.conditions.cruiseAltitude;
    const float next =
        std::min(feet(nextClimbConstraint(planned, capping, index)), setting.enteredCruiseAltitude);
    float reached = altitude;
    const LegPrediction within =
        climbWithin(altitude, reached, weight, index, distance, routeDistance);
    const float m = std::min(next, reached);
    if (z < m) {
        LegPrediction toCruise = climb(altitude, z, weight, index, routeDistance);
        addLevelOff(toCruise, altitude, weight, index, routeDistance);
        take(part, toCruise, weight);
        used = toCruise.distance;
        return z;
    }
    if (m < reached) {
        // Held level below the next constraint, the leg is flown to its end: up to the constraint,
        // then level at it. Priced as the free climb over part of the leg, the miles held level
        // went unpriced, 10 nm at FL100 in 80 s.
        LegPrediction held;
        if (m > altitude) {
            held = climb(altitude, m, weight, index, routeDistance);
        }
        if (held.distance < distance) {
            held += levelInTheClimb(m, weight - held.fuel, index, distance - held.distance,
                                    routeDistance + held.distance);
        }
        take(part, held, weight);
        used = distance;
        return m;
    }
    LegPrediction climbed = within;
    if (m >= z) {
        addLevelOff(climbed, altitude, weight, index, routeDistance);
    }
    take(part, climbed, weight);
    used = climbed.distance;
    return m;
}

// The climb ends where the autopilot has levelled at the cruise altitude and VNAV counts it
// reached: the capture eases the climb from a few hundred feet below, where the climb tables keep
// the full rate, and ends it most of a minute later. Counted at the tables' rate, the top of
// climb stood just ahead of an aircraft in the capture and moved 3-5 nm at each prediction.
// The rate and the pace are the tables' over the last feet, and the capture's seconds take the
// place of the tables' over its height, the same from below the capture and from inside it, so
// the top stands still as the aircraft levels. Only the aircraft itself can be inside the
// capture: a leg further on starts where the tables' climb got to, and the capture is still
// flown whole. Counted from there as from an aircraft in the capture, a leg ending a few feet
// below the cruise left the capture out: the top of climb came 0.9 nm early in the last
// prediction before the capture began. A cruise lowered to fit a route too short for the one
// entered is never levelled at: the climb runs on into the descent where they meet. Levelled
// there, the top of descent moved 1.3 nm as the aircraft neared it.
void RoutePredictionWalks::addLevelOff(LegPrediction& toCruise, float from, float weight,
                                       std::size_t index, float routeDistance) const {
    const float z = setting.conditions.cruiseAltitude;
    const float toGo = z - from;
    const bool fromTheAircraft = setting.airborne && index == plan.activeLeg;
    if (!setting.levelOff || !(toGo > (fromTheAircraft ? kCruiseReachedMargin : kSameAltitude)) ||
        z < setting.enteredCruiseAltitude - kCruiseAltitudeBand) {
        return;
    }
    const LegPrediction top =
        climb(z - kLevelOffRateBand, z, weight, index, routeDistance + toCruise.distance);
    if (!(top.time > 0.0f)) {
        return;
    }
    const AltitudeLevelOff& levelOff = *setting.levelOff;
    const float tablesRate = kLevelOffRateBand / top.time * 60.0f;
    // The crew's VS is flown into the capture, whatever rate the tables climb at.
    const std::optional<float>& selected = setting.selectedClimbRate;
    const float rate = setting.airborne && selected && *selected > 0.0f ? *selected : tablesRate;
    const float lead =
        std::max(levelOff.captureLead(levelOff.leadMinutes(z), rate), kCruiseReachedMargin);
    const float captured = fromTheAircraft ? std::min(toGo, lead) : lead;
    const float capturedAt = routeDistance + toCruise.distance;
    const auto trueAirspeed = static_cast<float>(conditionsOn(index).trueAirspeed(
        schedule.onLeg(index).climbSpeedAt(z, elevation, capturedAt), z));
    const float extra =
        levelOff.secondsToLevel(z, rate, captured, kCruiseReachedMargin, trueAirspeed) -
        captured / tablesRate * 60.0f;
    if (!(extra > 0.0f)) {
        return;
    }
    // In the capture the thrust comes back as the climb eases: the tables' fuel for the height
    // already holds the climb's part, and what the added seconds burn is level flight's. Priced
    // at the climb's rate, a climb to FL100 was predicted 22 % over the fuel flown.
    toCruise.fuel +=
        levelFlightFuel(z, weight - toCruise.fuel, index, routeDistance + toCruise.distance, extra);
    toCruise.distance += extra * top.distance / top.time;
    toCruise.time += extra;
}

float RoutePredictionWalks::levelFlightFuel(float altitude, float weight, std::size_t index,
                                            float routeDistance, float seconds) const {
    const PerfConditions conditions = conditionsOn(index);
    const float speed = schedule.onLeg(index).climbSpeedAt(altitude, elevation, routeDistance);
    LegPrediction mile;
    perf.legPredictionAtSpeed(mile, altitude, weight,
                              trackOnLeg(index, std::max(routeDistance - legStart(index), 0.0f)),
                              1.0f, conditions.windAt(altitude), conditions, speed);
    return mile.time > 0.0f ? seconds * mile.fuel / mile.time : 0.0f;
}

// Before the descent a fix behind the aircraft holds no more than where it was crossed: a new
// cruise level given below the last one left the fixes passed on the way down above it, and
// the walk went on past the aircraft over them, placing the top of descent 80 nm behind it.
bool RoutePredictionWalks::descentMayReach(std::size_t index) const {
    return perfInit.descentStarted || index >= plan.activeLeg;
}

float RoutePredictionWalks::descentDistance(float cruiseAltitude, float& descentAltitude) {
    setting.conditions.cruiseAltitude = cruiseAltitude;
    descentAltitude = elevation;
    if (count == 0) {
        descentAltitude = feet(plan.dest.elevation);
        return routeMiles;
    }
    DescentWalk walk{cruiseAltitude, setting.grossWeight, setting.decelerationAllowance};
    bool ended = startDescentAtRouteEnd(walk);
    if (ended) {
        descentAltitude = walk.altitude;
    }
    for (std::size_t i = count - 1; !ended && i-- > 0;) {
        walkDescentLegBack(i, walk);
        if (walk.altitude < cruiseAltitude) {
            continue;
        }
        descentAltitude = walk.altitude;
        ended = !(i > 0 && planned[i + 1].holdsAltitude() &&
                  feet(planned[i - 1].heldAltitude()) > walk.altitude && descentMayReach(i - 1));
    }
    if (!ended) {
        descentAltitude = descendOverFirstLeg(walk);
    }
    addRouteBeyondDescentEnd(walk);
    return walk.distance;
}

bool RoutePredictionWalks::startDescentAtRouteEnd(DescentWalk& walk) {
    const float cruise = walk.cruiseAltitude;
    walk.altitude = feet(plan.dest.elevation);
    PlannedLeg& lastLeg = planned[count - 1];
    if (lastLeg.holdsAltitude()) {
        walk.altitude = feet(lastLeg.heldAltitude());
    } else {
        lastLeg.kind = kAltitudeAt;
        lastLeg.altitude = truncatedFeet(walk.altitude);
    }
    lastLeg.predictedAltitude = truncatedFeet(walk.altitude);
    if (!lastLeg.pathAngleEntered) {
        lastLeg.pathAngle = defaultDescentAngle(count - 1, walk.altitude);
    }
    if (!plan.endsBeforeDestination() || plan.descentEndFound || lastLeg.holdsAltitude()) {
        return false;
    }
    const Waypoint& fix = plan.legs[count - 1].wpt;
    const float toDestination = static_cast<float>(GcNav::distanceBetween(
        fix.latitude, fix.longitude, plan.dest.latitude, plan.dest.longitude));
    const float destination = walk.altitude;
    walk.altitude =
        std::min(altitudeAfterDistance(walk.altitude, toDestination, lastLeg.pathAngle), cruise);
    lastLeg.altitude = truncatedFeet(walk.altitude);
    lastLeg.predictedAltitude = lastLeg.heldAltitude();
    // The route's length runs on to the destination, so the descent counts the miles from the
    // last fix on: left out, the top of descent lay that far past where the path meets the cruise
    // (FL160 came down 14,300 ft in the last 6.6 nm), and a descent that fits in those miles had
    // its top at the destination, below the cruise, where VNAV judged it behind the aircraft and
    // began the descent at once (8,000 ft held with 65 nm to go).
    if (walk.altitude < cruise) {
        walk.distance += toDestination;
        return false;
    }
    walk.distance += distanceForAltitudeChange(cruise, destination, lastLeg.pathAngle);
    return true;
}

void RoutePredictionWalks::walkDescentLegBack(std::size_t index, DescentWalk& walk) {
    PlannedLeg& vnav = planned[index];
    const PlannedLeg& next = planned[index + 1];
    const float legMiles = pathMiles[index + 1];
    // An at-or-below constraint just passed still shapes the active leg's path: predicted anew
    // at its altitude, a 16600B crossed on the path at 15,592 ft steepened the leg after it from
    // 3.0 to 3.7 degrees as it was passed, and the path, held at the crossing, found room there
    // for a level part at the speed limit's band that the descent could not slow down on.
    const bool justPassed = index + 1 == plan.activeLeg && vnav.kind == kAltitudeAtOrBelow &&
                            vnav.flownPhase() == kPhaseDescent;
    const bool descentConstraint =
        vnav.holdsAltitude() &&
        ((index >= plan.activeLeg && vnav.flownPhase() != kPhaseClimb) || justPassed);
    const float nextAltitude =
        next.kind == kAltitudeAtOrBelow ? feet(next.predictedAltitude) : crossingAltitude(next);
    const float angle = defaultDescentAngle(index + 1, nextAltitude);
    // The slowing down shortens this leg's descent only where the leg passes the band: taken off
    // every leg, a 9500A judged 46 ft above the path was crossed at 9,500 ft, and judged 90 ft
    // below it at 11,821 ft, where the slowing down was left for the leg above; the top of descent
    // moved 6.9 nm either way as the leg's length changed by 0.4 nm.
    const float freePath = altitudeAfterDistance(nextAltitude, legMiles, angle);
    const float slowing =
        slowsDownOnLeg(index, freePath, nextAltitude, walk) ? walk.allowance : 0.0f;
    const float pathAbove =
        std::min(altitudeAfterDistance(nextAltitude, std::max(legMiles - slowing, 0.0f), angle),
                 walk.cruiseAltitude);
    if (descentConstraint && !metOnTheWay(vnav, pathAbove)) {
        crossDescentConstraint(index, legMiles, angle, walk);
        walk.walked += legMiles;
    } else {
        const float descended =
            descendFreely(index, legMiles, nextAltitude, angle, descentConstraint, walk);
        walk.walked += descended;
    }
}

void RoutePredictionWalks::crossDescentConstraint(std::size_t index, float legMiles, float angle,
                                                  DescentWalk& walk) {
    PlannedLeg& vnav = planned[index];
    PlannedLeg& next = planned[index + 1];
    // The descent never climbs: a constraint above the cruise is crossed level at the cruise.
    const float constraint = std::min(feet(vnav.heldAltitude()), walk.cruiseAltitude);
    const float nextCrossing = crossingAltitude(next);
    vnav.predictedAltitude = truncatedFeet(constraint);
    if (constraint > nextCrossing) {
        float legAngle = clampedPathAngle(
            next.pathAngleEntered ? next.pathAngle : pathAngle(nextCrossing, constraint, legMiles));
        if (!next.pathAngleEntered && vnav.kind == kAltitudeAtOrBelow) {
            legAngle = std::min(legAngle, angle);
        }
        // A descent that fits in the next leg crosses the constraint at its altitude;
        // one that cannot crosses it lower by what it would miss at the next fix.
        if (distanceForAltitudeChange(constraint, nextCrossing, legAngle) > legMiles) {
            float reached = constraint;
            descentWithin(constraint, reached, legAngle, walk.weight, index + 1, legMiles,
                          routeMiles - walk.walked - legMiles, walk.walked, false);
            vnav.predictedAltitude = truncatedFeet(constraint - (reached - nextCrossing));
        }
        walk.distance += legMiles;
        next.pathAngle = legAngle;
    } else {
        float reached = nextCrossing;
        const LegPrediction up = climbWithin(nextCrossing, reached, walk.weight, index + 1,
                                             legMiles, routeMiles - walk.walked);
        if (reached <= constraint) {
            walk.weight -= up.fuel;
            vnav.predictedAltitude = truncatedFeet(reached);
        } else {
            walk.weight -= level(constraint, walk.weight, index + 1, legMiles,
                                 routeMiles - walk.walked - legMiles)
                               .fuel;
        }
        walk.distance += legMiles;
    }
    walk.altitude = vnav.kind == kAltitudeAtOrBelow ? feet(vnav.predictedAltitude) : constraint;
}

float RoutePredictionWalks::descendFreely(std::size_t index, float legMiles, float nextAltitude,
                                          float angle, bool descentConstraint, DescentWalk& walk) {
    PlannedLeg& vnav = planned[index];
    PlannedLeg& next = planned[index + 1];
    const float cruise = walk.cruiseAltitude;
    vnav.predictedAltitude = vnav.heldAltitude();
    const float constraintBehind =
        feet(previousDescentConstraint(planned, capping, index, plan.activeLeg));
    if (!vnav.holdsAltitude()) {
        vnav.kind = kAltitudeAt;
    }
    if (!next.pathAngleEntered) {
        const bool finalMiles = walk.walked < kFinalDescentZone && legMiles <= walk.walked &&
                                !plan.descentEndFound && plan.isBeforeRouteEnd();
        next.pathAngle = finalMiles ? pathAngle(feet(next.heldAltitude()) + kFinalDescentHeight,
                                                feet(next.heldAltitude()), kFinalDescentDistance)
                                    : angle;
    }
    float pathAltitude = altitudeAfterDistance(nextAltitude, legMiles, next.pathAngle);
    // The slowing down belongs to the leg whose descent passes the band above the
    // speed-limit altitude, where the leg walk slows down: a leg held below it by an
    // earlier constraint, or one that starts from a cruise inside the band, never flies
    // above it, and its miles would be level cruise counted into the descent.
    if (slowsDownOnLeg(index, pathAltitude, nextAltitude, walk)) {
        const float slowing = std::min(walk.allowance, legMiles);
        walk.allowance -= slowing;
        walk.walked += slowing;
        legMiles -= slowing;
        walk.distance += slowing;
        pathAltitude = altitudeAfterDistance(nextAltitude, legMiles, next.pathAngle);
    }
    if (pathAltitude <= cruise) {
        walk.distance += legMiles;
        const float bound = std::min(pathAltitude, constraintBehind);
        if (index + 1 == plan.activeLeg &&
            feet(vnav.heldAltitude()) < std::min(std::trunc(pathAltitude), constraintBehind)) {
            walk.altitude = feet(vnav.heldAltitude());
        } else {
            if (!vnav.holdsAltitude()) {
                vnav.altitude = truncatedFeet(bound);
            }
            walk.altitude = bound;
        }
    } else {
        walk.altitude = std::min(constraintBehind, cruise);
        const float toCruise =
            distanceForAltitudeChange(walk.altitude, nextAltitude, next.pathAngle);
        walk.distance += constraintBehind < cruise - kLowerConstraintBand
                             ? legMiles
                             : std::min(legMiles, toCruise);
        if (!vnav.holdsAltitude()) {
            vnav.altitude = truncatedFeet(walk.altitude);
        }
    }
    if (descentConstraint) {
        vnav.predictedAltitude = truncatedFeet(walk.altitude);
    }
    return legMiles;
}

float RoutePredictionWalks::descendOverFirstLeg(DescentWalk& walk) const {
    const float firstEnd = feet(planned[0].heldAltitude());
    const float firstLength = pathMiles[0];
    const float angle = defaultDescentAngle(0, firstEnd);
    walk.distance +=
        std::min(distanceForAltitudeChange(walk.cruiseAltitude, firstEnd, angle), firstLength);
    // The descent starts where its path meets the cruise altitude or the route's start,
    // never from the origin's elevation.
    return std::min(walk.cruiseAltitude, altitudeAfterDistance(firstEnd, firstLength, angle));
}

void RoutePredictionWalks::addRouteBeyondDescentEnd(DescentWalk& walk) const {
    if (!plan.descentEndFound || plan.descentEndLeg >= plan.routeEndLeg) {
        return;
    }
    FlightPlanLeg last;
    if (plan.endsBeforeDestination() && plan.copyLastLeg(last)) {
        walk.distance += static_cast<float>(GcNav::distanceBetween(
            last.wpt.latitude, last.wpt.longitude, plan.dest.latitude, plan.dest.longitude));
    }
    for (std::size_t j = plan.descentEndLeg + 1; j <= plan.routeEndLeg && j < plan.legCount();
         ++j) {
        walk.distance += pathMiles[j];
    }
}

void RoutePredictionWalks::predictCruiseLegs(float& cruiseAltitude, float tocDistance,
                                             float todDistance, float& weight,
                                             float climbAltitude) {
    setting.conditions.cruiseAltitude = cruiseAltitude;
    const float total = routeMiles;
    float altitude = climbAltitude;
    float routeDistance = 0.0f;
    bool changingLevel = false;
    // Pounds a capture of the new level left to be burned once level, regaining its speed, and
    // the seconds of level flight left to burn them in.
    float speedLost = 0.0f;
    float regainLeft = kSpeedRegainSeconds;
    for (std::size_t i = 0; i < count; ++i) {
        const float legEnd = routeDistance + pathMiles[i];
        if (legEnd <= tocDistance) {
            routeDistance = legEnd;
            continue;
        }
        if (routeDistance >= todDistance) {
            break;
        }
        const float start = std::max(routeDistance, tocDistance);
        const float end = std::min(legEnd, todDistance);
        const bool todAtRouteEnd =
            i + 1 == count && std::fabs(todDistance - total) <= kTodAtRouteEnd;
        const bool staysInCruise = legEnd <= todDistance && !todAtRouteEnd;
        float d = end - start;
        float from = start;
        float flownPastToc = setting.activeLegFlown - (start - routeDistance);
        // What is already flown of the active leg takes no more time or fuel, in cruise too.
        if (i == plan.activeLeg && flownPastToc > 0.0f) {
            flownPastToc = std::min(flownPastToc, d);
            d -= flownPastToc;
            from += flownPastToc;
        }
        const bool aircraftOnLeg =
            i == plan.activeLeg && (perfInit.cruiseReached || flownPastToc > 0.0f);
        if (aircraftOnLeg) {
            changingLevel = newLevelAhead(setting.altitude, cruiseAltitude);
            altitude =
                changingLevel ? setting.altitude : std::min(cruiseAltitude, setting.altitude);
        }
        if (perfInit.cruiseReached && !changingLevel) {
            altitude = cruiseAltitude;
        }
        const bool cruisingHere = aircraftOnLeg && perfInit.cruiseReached && !changingLevel;
        LegPrediction part;
        if (changingLevel && d > 0.0f) {
            const float used =
                changeLevel(i, altitude, cruiseAltitude, d, from, weight, part, speedLost);
            d -= used;
            from += used;
            changingLevel = std::fabs(altitude - cruiseAltitude) >= kSameAltitude;
            altitude = changingLevel ? altitude : cruiseAltitude;
            if (!(d > 0.0f) && staysInCruise) {
                noteNewLevelAtFix(i, cruiseAltitude);
            }
        }
        if (routeDistance < tocDistance && !perfInit.cruiseReached && flownPastToc <= 0.0f) {
            const float climbSpeed =
                schedule.onLeg(i).climbSpeedAt(cruiseAltitude, elevation, tocDistance);
            part.fuel = cruiseSpeedChangeFuel(i, cruiseAltitude, climbSpeed, tocDistance,
                                              todDistance, weight);
            weight -= part.fuel;
        } else if (cruisingHere && setting.airborne && setting.indicatedAirspeed > 0.0f) {
            // The aircraft flies the cruise at another speed than the cruise's: levelled off at
            // the climb's, or placed there. Priced at the cruise's speed alone, 16 kt given back
            // at idle over the last 91 s of a cruise at FL300 came out at 90 lb for 75 burned.
            // Given back on the active leg, it saves no more than idle does over what is left
            // of it, so the leg never burns less than nothing.
            const float change = cruiseSpeedChangeFuel(i, cruiseAltitude, setting.indicatedAirspeed,
                                                       from, end, weight);
            part.fuel += change;
            weight -= change;
        }
        const float timeBeforeLevel = part.time;
        const double step = setting.stepClimb.distance;
        if (d > 0.0f && setting.stepClimb.flown() && step >= from && step < from + d) {
            const float before = static_cast<float>(step) - from;
            predictCruisePiece(i, altitude, cruiseAltitude, before, from, staysInCruise, weight,
                               part);
            cruiseAltitude += static_cast<float>(perfInit.stepIncrement);
            setting.conditions.cruiseAltitude = cruiseAltitude;
            predictCruisePiece(i, altitude, cruiseAltitude, d - before, from + before,
                               staysInCruise, weight, part);
        } else if (d > 0.0f) {
            predictCruisePiece(i, altitude, cruiseAltitude, d, from, staysInCruise, weight, part);
        }
        if (!changingLevel) {
            // A cruise that ends before the speed is regained regains it on its last miles: with
            // the level reached 8 s before the top of descent, the thrust stood at 3,800 lb an
            // hour through the capture's end and the last seconds level.
            const float levelSeconds = part.time - timeBeforeLevel;
            regainSpeed(staysInCruise ? levelSeconds : std::max(levelSeconds, regainLeft),
                        speedLost, regainLeft, weight, part);
        }
        notePace(i, end, part);
        part.distance = end - start;
        planned[i].prediction += part;
        routeDistance = legEnd;
    }
}

// At the top of climb the climb's speed gives way to the cruise's, and in the cruise the speed
// flown now does. Slowing down, the engines go back towards idle and save on level flight only
// while the aircraft cruises: a top of descent soon after ends the cruise before the speed is
// given back, and the descent flies on from the faster speed. Priced in full whatever the
// cruise's length, the 0.5 nm between the tops of a short route at FL155 saved 19 lb that were
// never saved, and the fuel from the last fix of the climb to the top of descent came out at 162
// lb for the 183 burned.
float RoutePredictionWalks::cruiseSpeedChangeFuel(std::size_t index, float cruiseAltitude,
                                                  float fromSpeed, float from, float until,
                                                  float weight) const {
    const PlanSpeedSchedule onLeg = schedule.onLeg(index);
    const float cruiseSpeed = onLeg.cruiseSpeedAt(cruiseAltitude);
    const float change =
        perf.speedChangeFuel(weight, cruiseAltitude, fromSpeed, cruiseSpeed, setting.conditions);
    if (!(change < 0.0f)) {
        return change;
    }
    const PerfConditions& air = setting.conditions;
    const float groundSpeed =
        air.groundSpeed(cruiseSpeed, cruiseAltitude, trackOnLeg(index, from - legStart(index)),
                        air.windAt(cruiseAltitude));
    const float seconds =
        groundSpeed > 0.0f ? std::max(until - from, 0.0f) / groundSpeed * 3600.0f : 0.0f;
    const float level = perf.cruiseFuelFlow(weight, cruiseSpeed, cruiseAltitude,
                                            air.isaDeviationAt(cruiseAltitude), air.readings) *
                        seconds / 60.0f;
    const float idle = idleDescentFuel(onLeg, cruiseAltitude, cruiseAltitude, weight, seconds);
    return std::max(change, std::min(idle - level, 0.0f));
}

// A new cruise level is flown to from where the aircraft is: up to it once the cruise was reached,
// down to it in the climb or the cruise. Priced as level flight at the new level from the moment it
// was typed, a climb of 4,000 ft came out at 132 lb for the 217 flown to the next fix, and a
// descent of 6,000 ft near the top of descent at twice the fuel flown.
bool RoutePredictionWalks::newLevelAhead(float altitude, float cruiseAltitude) const {
    const bool above = altitude >= cruiseAltitude + kCruiseAltitudeBand;
    const bool below = altitude <= cruiseAltitude - kCruiseAltitudeBand;
    return !perfInit.descentStarted && (above || (below && perfInit.cruiseReached));
}

float RoutePredictionWalks::changeLevel(std::size_t index, float& altitude, float cruiseAltitude,
                                        float distance, float routeDistance, float& weight,
                                        LegPrediction& part, float& speedLost) const {
    const PlanSpeedSchedule onLeg = schedule.onLeg(index);
    const LevelClimbSpeed climbing(onLeg);
    const bool up = cruiseAltitude > altitude;
    LegPrediction buildUp;
    if (index == plan.activeLeg) {
        const float underway =
            std::min(std::fabs(setting.verticalSpeed) / kLevelChangeFeetPerMinute, 1.0f);
        buildUp = verticalSpeedBuildUp(index, altitude, cruiseAltitude, weight, distance,
                                       routeDistance, onLeg.cruiseSpeedAt(altitude), underway);
    }
    const float room = distance - buildUp.distance;
    const float start = routeDistance + buildUp.distance;
    const SegmentTrack track = trackFrom(index, start);
    LegPrediction piece;
    float reached = altitude;
    if (up) {
        perf.predictClimbWithin(piece, altitude, reached, weight, track, room, start, elevation,
                                conditionsOn(index), climbing);
        if (!(reached < cruiseAltitude - kSameAltitude)) {
            addLevelOff(piece, altitude, weight, index, start);
        }
    } else {
        piece = descentToNewLevel(index, altitude, cruiseAltitude, reached, weight, room, start,
                                  speedLost);
    }
    if (piece.time > 0.0f) {
        buildUp.fuel = piece.fuel / piece.time * buildUp.time;
    }
    piece += buildUp;
    if (piece.distance > distance) {
        // The level-off runs on past the leg's end, level at the leg's pace: the leg takes its
        // share. Taken whole, a climb of 2,000 ft put 8 s more than its miles take on a 7-nm leg.
        const float share = distance / piece.distance;
        piece.time *= share;
        piece.fuel *= share;
        piece.distance = distance;
    }
    if (index == plan.activeLeg) {
        const PerfSpeedSchedule& before =
            up ? static_cast<const PerfSpeedSchedule&>(climbing) : onLeg;
        piece.fuel += thrustSettlingFuel(before, altitude, weight, piece);
    }
    makeWalkPieceSound(piece);
    take(part, piece, weight);
    altitude = std::isfinite(reached) ? reached : cruiseAltitude;
    return std::min(piece.distance, distance);
}

// Walked at the rate, not down the path the rate gives at the aircraft's track: after a turn to
// less wind from ahead that path came down at 1,650 ft a minute and reached the new level 20 s
// early. The autopilot levels off at the new level as at any preselected altitude: its capture
// eases the rate from a few hundred feet above and ends the descent most of half a minute after
// the rate alone would. The thrust stays back through the capture, and the airspeed it loses there
// is regained once level, on more thrust than the level's: the capture burns the descent's fuel
// flow, and what holding the speed down it would have burned beyond that waits for the level.
// Priced down to the level at the rate and level from there, 2,000 ft came down 26 s early and
// the fix 107 s on, passed as the aircraft levelled, was reached at 63 lb for the 55 burned.
LegPrediction RoutePredictionWalks::descentToNewLevel(std::size_t index, float from, float level,
                                                      float& reached, float weight, float distance,
                                                      float routeDistance, float& speedLost) const {
    const PlanSpeedSchedule onLeg = schedule.onLeg(index);
    const LevelDescentSpeed held(onLeg, setting.airborne ? setting.indicatedAirspeed : 0.0f);
    const PerfConditions conditions = conditionsOn(index);
    const float captureStart = level + captureHeight(level);
    LegPrediction piece;
    reached = from;
    if (from > captureStart) {
        perf.predictDescentAtRate(piece, from, captureStart, reached, kLevelChangeFeetPerMinute,
                                  weight, trackFrom(index, routeDistance), distance, conditions,
                                  held);
        // Idle is priced at the level's airspeed, as the descent from the top of descent is.
        piece.fuel = std::max(idleDescentFuel(onLeg, from, reached, weight, piece.time),
                              heldSpeedDescentFuel(held, from, reached, weight, piece.time));
    }
    const float height = reached - level;
    if (!setting.levelOff || reached > captureStart + kSameAltitude || !(height > 0.0f) ||
        !(distance > piece.distance)) {
        return piece;
    }
    const auto trueAirspeed =
        static_cast<float>(conditions.trueAirspeed(held.cruiseSpeedAt(level), level));
    const float seconds = setting.levelOff->secondsToLevel(level, kLevelChangeFeetPerMinute, height,
                                                           kCruiseReachedMargin, trueAirspeed);
    if (!(seconds > 0.0f)) {
        reached = level;
        return piece;
    }
    const float top = reached;
    LegPrediction capture;
    perf.predictDescentAtRate(capture, top, level, reached, height / seconds * 60.0f,
                              weight - piece.fuel, trackFrom(index, routeDistance + piece.distance),
                              distance - piece.distance, conditions, held);
    const float heavy = weight - piece.fuel;
    capture.fuel = idleDescentFuel(onLeg, top, reached, heavy, capture.time);
    speedLost += std::max(
        heldSpeedDescentFuel(held, top, reached, heavy, capture.time) - capture.fuel, 0.0f);
    piece += capture;
    return piece;
}

float RoutePredictionWalks::captureHeight(float level) const {
    if (!setting.levelOff) {
        return kCruiseReachedMargin;
    }
    const AltitudeLevelOff& levelOff = *setting.levelOff;
    return std::max(levelOff.captureLead(levelOff.leadMinutes(level), kLevelChangeFeetPerMinute),
                    kCruiseReachedMargin);
}

// Flown at the level's pace and, once the change is priced, at its fuel flow: the engines settle
// over the same seconds, which thrustSettlingFuel prices. A change the aircraft flies at the rate
// already, or one whose capture has begun, has none left.
LegPrediction RoutePredictionWalks::verticalSpeedBuildUp(std::size_t index, float altitude,
                                                         float level, float weight, float distance,
                                                         float routeDistance, float speed,
                                                         float underway) const {
    LegPrediction buildUp;
    const float seconds = kVerticalSpeedBuildUpSeconds * (1.0f - underway);
    if (!(seconds > 0.0f) || !(std::fabs(altitude - level) > captureHeight(level))) {
        return buildUp;
    }
    const PerfConditions conditions = conditionsOn(index);
    LegPrediction mile;
    perf.legPredictionAtSpeed(mile, altitude, weight,
                              trackOnLeg(index, std::max(routeDistance - legStart(index), 0.0f)),
                              1.0f, conditions.windAt(altitude), conditions, speed);
    if (!(mile.time > 0.0f) || !(distance > 0.0f)) {
        return buildUp;
    }
    buildUp.distance = std::min(seconds / mile.time, distance);
    buildUp.time = buildUp.distance * mile.time;
    buildUp.fuel = buildUp.distance * mile.fuel;
    return buildUp;
}

void RoutePredictionWalks::regainSpeed(float seconds, float& speedLost, float& secondsLeft,
                                       float& weight, LegPrediction& part) const {
    if (!(speedLost > 0.0f) || !(seconds > 0.0f) || !(secondsLeft > 0.0f)) {
        return;
    }
    const float burned = speedLost * std::min(seconds / secondsLeft, 1.0f);
    part.fuel += burned;
    weight -= burned;
    speedLost -= burned;
    secondsLeft -= seconds;
}

// Held at the cruise's speed down a path shallower than idle flies, the engines give more than
// idle: priced from where the tables say idle begins, or where they do not, the fuel of level
// flight for the time less what the height given back saves. Idle's alone came out at 38 lb for
// the 51 flown in the first 93 s of a descent at 1,500 ft a minute. A Mach number held on the way
// down is a true airspeed that grows, which the height given back pays for too.
float RoutePredictionWalks::heldSpeedDescentFuel(const PerfSpeedSchedule& onLeg, float from,
                                                 float to, float weight, float seconds) const {
    const float middle = (from + to) / 2.0f;
    const float speed = onLeg.cruiseSpeedAt(middle);
    const PerfConditions& conditions = setting.conditions;
    const float gained = speedChangeFeet(conditions.trueAirspeed(onLeg.cruiseSpeedAt(from), from),
                                         conditions.trueAirspeed(onLeg.cruiseSpeedAt(to), to));
    const float givenUp = from - to - gained;
    if (const std::optional<float> held =
            perf.heldSpeedDescentFuel(weight, speed, middle, givenUp, seconds, conditions)) {
        return *held;
    }
    PerfReadings* readings = conditions.readings;
    const float air = conditions.isaDeviationAt(middle);
    const float level = perf.cruiseFuelFlow(weight, speed, middle, air, readings) * seconds / 60.0f;
    return level + perf.energyFuel(weight, middle, speed, -givenUp, air, readings);
}

// The descent tables give the fuel of 1,000 ft down the descent's path: down a shallower one the
// engines burn at that rate for longer. Taken per foot, 5,000 ft at 1,500 ft a minute came out at
// 76 lb to the second fix for the 96 burned.
float RoutePredictionWalks::idleDescentFuel(const PerfSpeedSchedule& onLeg, float from, float to,
                                            float weight, float seconds) const {
    constexpr float kBandFeet = 1000.0f;
    constexpr float kFeetPerSecondPerKnot = 1.6878099f;
    const float middle = (from + to) / 2.0f;
    const float speed = onLeg.cruiseSpeedAt(middle);
    const auto trueSpeed = static_cast<float>(setting.conditions.trueAirspeed(speed, middle));
    const float sink = trueSpeed * kFeetPerSecondPerKnot *
                       std::sin(clampedPathAngle(setting.descentAngle) / kDegreesPerRadianFloat);
    if (!(sink > 0.0f)) {
        return 0.0f;
    }
    return perf.descentStep(weight, speed, middle, kBandFeet) * sink / kBandFeet * seconds;
}

// What the level's fuel flow adds to (a climb: takes from) the first seconds of a level change
// while the engines settle; nothing once the aircraft climbs or descends at the change's rate.
float RoutePredictionWalks::thrustSettlingFuel(const PerfSpeedSchedule& onLeg, float altitude,
                                               float weight, const LegPrediction& piece) const {
    if (!(piece.time > 0.0f)) {
        return 0.0f;
    }
    const float level = perf.cruiseFuelFlow(weight, onLeg.cruiseSpeedAt(altitude), altitude,
                                            setting.conditions.isaDeviationAt(altitude),
                                            setting.conditions.readings);
    const float changing = piece.fuel / piece.time * 60.0f;
    const float underway =
        std::min(std::fabs(setting.verticalSpeed) / kLevelChangeFeetPerMinute, 1.0f);
    const float seconds = std::min(kThrustSettleSeconds / 2.0f, piece.time);
    return (level - changing) * seconds / 60.0f * (1.0f - underway);
}

// A fix passed on the way to a new cruise level keeps that level on the pages: the level the crew
// was given, as before the aircraft reaches it.
void RoutePredictionWalks::noteNewLevelAtFix(std::size_t index, float cruiseAltitude) {
    PlannedLeg& vnav = planned[index];
    if (!vnav.holdsAltitude()) {
        vnav.kind = kAltitudeAt;
        vnav.altitude = roundedFeet(cruiseAltitude);
    }
    vnav.predictedAltitude = roundedFeet(cruiseAltitude);
}

void RoutePredictionWalks::predictCruisePiece(std::size_t index, float& altitude,
                                              float cruiseAltitude, float distance,
                                              float routeDistance, bool staysInCruise,
                                              float& weight, LegPrediction& part) {
    PlannedLeg& vnav = planned[index];
    const float z = cruiseAltitude;
    const float toGo = routeMiles - routeDistance;
    const bool metAlready = metOnTheWay(vnav, altitude);
    if (!staysInCruise && vnav.holdsAltitude()) {
        // The fix lies beyond the top of descent: its constraint is the descent's, which starts
        // at the top of descent. Up to there the cruise is flown as on a leg without one.
        altitude = cruiseFreely(index, altitude, z, distance, routeDistance, weight, part);
        return;
    }
    const bool constrains = vnav.holdsAltitude() && !metAlready &&
                            !(vnav.kind == kAltitudeWindow && feet(vnav.altitude2) >= z);
    float reached = altitude;
    if (constrains) {
        const float c = feet(vnav.heldAltitude());
        if (c < altitude) {
            if (!vnav.pathAngleEntered) {
                vnav.pathAngle = clampedPathAngle(pathAngle(altitude, c, distance));
                take(part,
                     descentWithin(altitude, reached, vnav.pathAngle, weight, index, distance,
                                   routeDistance, toGo, true),
                     weight);
            } else if (distanceForAltitudeChange(altitude, c, vnav.pathAngle) < distance) {
                const LegPrediction down =
                    descent(altitude, c, vnav.pathAngle, weight, index, routeDistance, toGo, true);
                take(part, down, weight);
                take(part,
                     level(c, weight, index, distance - down.distance,
                           routeDistance + down.distance),
                     weight);
            } else {
                take(part,
                     descentWithin(altitude, reached, vnav.pathAngle, weight, index, distance,
                                   routeDistance, toGo, true),
                     weight);
            }
        } else {
            const float top = std::min(c, z);
            const LegPrediction within =
                climbWithin(altitude, reached, weight, index, distance, routeDistance);
            if (reached <= top) {
                take(part, within, weight);
            } else {
                const LegPrediction up = climb(altitude, top, weight, index, routeDistance);
                take(part, up, weight);
                take(part,
                     level(top, weight, index, distance - up.distance, routeDistance + up.distance),
                     weight);
            }
            if (c > z) {
                // A constraint above the cruise level is crossed at the level, never climbed to.
                altitude = std::min(reached, z);
                vnav.predictedAltitude = truncatedFeet(altitude);
                return;
            }
        }
    } else if (vnav.holdsAltitude()) {
        // The flight crosses the fix above the constraint, or inside a window reaching up to
        // the cruise altitude, anyway: the cruise goes on as on a leg without one, and the
        // constraint stays as the crew entered it.
        const float held = cruiseFreely(index, altitude, z, distance, routeDistance, weight, part);
        if (staysInCruise) {
            vnav.predictedAltitude = truncatedFeet(held);
        }
        altitude = feet(vnav.predictedAltitude);
        return;
    } else {
        vnav.kind = kAltitudeAt;
        const float held = cruiseFreely(index, altitude, z, distance, routeDistance, weight, part);
        if (staysInCruise) {
            vnav.altitude = truncatedFeet(held);
        }
    }
    vnav.predictedAltitude = vnav.heldAltitude();
    altitude = feet(vnav.heldAltitude());
}

float RoutePredictionWalks::cruiseFreely(std::size_t index, float altitude, float z, float distance,
                                         float routeDistance, float& weight, LegPrediction& part) {
    PlannedLeg& vnav = planned[index];
    const float toGo = routeMiles - routeDistance;
    float reached = altitude;
    float held = z;
    if (std::fabs(z - altitude) < kSameAltitude) {
        take(part, level(z, weight, index, distance, routeDistance), weight);
    } else if (z > altitude) {
        held = std::min(z, feet(nextClimbConstraint(planned, capping, index)));
        const LegPrediction up = climb(altitude, held, weight, index, routeDistance);
        if (up.distance < distance) {
            take(part, up, weight);
            take(part,
                 level(held, weight, index, distance - up.distance, routeDistance + up.distance),
                 weight);
        } else {
            take(part, climbWithin(altitude, reached, weight, index, distance, routeDistance),
                 weight);
            held = reached;
        }
    } else {
        if (!vnav.pathAngleEntered) {
            vnav.pathAngle = setting.descentAngle;
        }
        held =
            std::min(z, feet(previousDescentConstraint(planned, capping, index, plan.activeLeg)));
        const float x = distanceForAltitudeChange(altitude, held, vnav.pathAngle);
        if (distance > x) {
            // Level first, then down to the lower altitude over the last miles.
            take(part, level(altitude, weight, index, distance - x, routeDistance), weight);
            take(part,
                 descent(altitude, held, vnav.pathAngle, weight, index,
                         routeDistance + distance - x, x, true),
                 weight);
        } else {
            take(part,
                 descentWithin(altitude, reached, vnav.pathAngle, weight, index, distance,
                               routeDistance, toGo, true),
                 weight);
            held = reached;
        }
    }
    return held;
}

void RoutePredictionWalks::predictDescentLegs(float cruiseAltitude, float todDistance,
                                              float& weight, float descentAltitude) {
    setting.conditions.cruiseAltitude = cruiseAltitude;
    float altitude = descentAltitude;
    float routeDistance = 0.0f;
    std::vector<LegPrediction> pieces;
    for (std::size_t i = 0; i < count; ++i) {
        const float legEnd = routeDistance + pathMiles[i];
        if (legEnd <= todDistance) {
            routeDistance = legEnd;
            continue;
        }
        const float start = std::max(routeDistance, todDistance);
        LegPrediction part;
        // Each leg is laid out whole, its path angles and markers as the walk back settled them;
        // its time and fuel count from the aircraft on, as the climb's and the cruise's do. Counted
        // whole, the active leg's time stood still while the aircraft flew it down, and the
        // slower miles at its end came out short.
        pieces.clear();
        descentPieces = &pieces;
        predictDescentLeg(i, altitude, legEnd - start, start, legEnd, weight, part);
        descentPieces = nullptr;
        const LegPrediction behind = descentBehindAircraft(i, start, legEnd, pieces);
        part.time = std::max(part.time - behind.time, 0.0f);
        part.fuel = std::max(part.fuel - behind.fuel, 0.0f);
        weight += behind.fuel;
        part.distance = legEnd - start;
        PlannedLeg& vnav = planned[i];
        vnav.prediction += part;
        altitude = feet(vnav.predictedAltitude);
        vnav.predictedPhase = kPhaseDescent;
        routeDistance = legEnd;
    }
}

void RoutePredictionWalks::predictDescentLeg(std::size_t index, float& altitude, float distance,
                                             float routeDistance, float legEnd, float& weight,
                                             LegPrediction& part) {
    PlannedLeg& vnav = planned[index];
    const float toGo = routeMiles - routeDistance;
    const float a = altitude;
    float reached = a;
    // An at-or-above constraint the descent walk found the path above is crossed on the path.
    const bool metAlready = metOnTheWay(vnav, feet(vnav.predictedAltitude)) &&
                            vnav.predictedAltitude > vnav.heldAltitude();
    if (vnav.holdsAltitude() && !metAlready) {
        predictConstrainedDescentLeg(index, a, distance, routeDistance, legEnd, weight, part);
        return;
    }
    if (!metAlready) {
        vnav.kind = kAltitudeAt;
    }
    const float bottom = crossingAltitude(vnav);
    if (!vnav.pathAngleEntered) {
        const bool finalMiles = toGo < kFinalDescentZone && distance <= toGo &&
                                !plan.descentEndFound && plan.isBeforeRouteEnd();
        vnav.pathAngle =
            finalMiles ? pathAngle(bottom + kFinalDescentHeight, bottom, kFinalDescentDistance)
                       : defaultDescentAngle(index, bottom);
    }
    const float x = distanceForAltitudeChange(a, bottom, vnav.pathAngle);
    if (distance > x && passesSpeedLimitBand(a, bottom)) {
        predictSlowingDown(index, a, bottom, distance, toGo, legEnd, weight, part);
        return;
    }
    if (distance > x) {
        take(part, level(a, weight, index, distance - x, routeDistance), weight);
        if (x + kShortestLevelPart < distance && x > kShortestFinalDescent) {
            placeTopOfDescent(legEnd - x, a);
        }
    }
    const float descending = std::min(distance, x);
    take(part,
         descentWithin(a, reached, vnav.pathAngle, weight, index, descending, legEnd - descending,
                       toGo, false),
         weight);
    vnav.predictedAltitude = truncatedFeet(bottom);
    if (passesSpeedLimitBand(a, bottom)) {
        const float band = feet(perfInit.altLim) + kScheduleDescentLimitBand;
        const LegPrediction belowBand = descent(band, bottom, vnav.pathAngle, weight, index,
                                                legEnd - descending, descending, false);
        placeMarker(legEnd - belowBand.distance, "");
    }
}

void RoutePredictionWalks::predictConstrainedDescentLeg(std::size_t index, float from,
                                                        float distance, float routeDistance,
                                                        float legEnd, float& weight,
                                                        LegPrediction& part) {
    PlannedLeg& vnav = planned[index];
    const float toGo = routeMiles - routeDistance;
    float reached = from;
    const float target =
        feet(vnav.kind == kAltitudeAtOrBelow ? vnav.predictedAltitude : vnav.heldAltitude());
    const float slowing = slowingRoom(index, from, target, distance);
    if (slowing > kShortestLevelPart) {
        vnav.pathAngle = clampedPathAngle(pathAngle(from, target, distance - slowing));
        predictSlowingDown(index, from, target, distance, toGo, legEnd, weight, part);
        return;
    }
    if (target < from) {
        // An at-or-below constraint VNAV passes by prediction is aimed at where the walk back
        // put the crossing: aimed at its altitude, the leg after it was left steeper than idle
        // flies, 141 ft high at the next fix with the speed at the limit.
        const float aim = vnav.passedByPrediction() ? target : feet(vnav.heldAltitude());
        vnav.pathAngle = clampedPathAngle(vnav.pathAngleEntered ? vnav.pathAngle
                                                                : pathAngle(from, aim, distance));
        float descending = distance;
        bool made = true;
        if (distance < distanceForAltitudeChange(from, target, vnav.pathAngle)) {
            take(part,
                 descentWithin(from, reached, vnav.pathAngle, weight, index, distance,
                               routeDistance, toGo, false),
                 weight);
            made = reached <= target + kLowerConstraintBand;
        } else {
            const LegPrediction down =
                descent(from, target, vnav.pathAngle, weight, index, routeDistance, toGo, false);
            take(part, down, weight);
            descending = down.distance;
            const float rest = distance - down.distance;
            if (vnav.kind == kAltitudeAtOrBelow) {
                take(part,
                     descentWithin(target, reached, vnav.pathAngle, weight, index, rest,
                                   routeDistance + down.distance, toGo - down.distance, false),
                     weight);
            } else {
                take(part, level(target, weight, index, rest, routeDistance + down.distance),
                     weight);
                if (rest > kShortestLevelPart &&
                    std::fabs(from - setting.enteredCruiseAltitude) >= kCruiseAltitudeBand) {
                    placeTopOfDescent(legEnd - down.distance, from);
                }
            }
        }
        if (passesSpeedLimitBand(from, target)) {
            // The descent flies the last miles of the leg, level before it.
            const float band = feet(perfInit.altLim) + kScheduleDescentLimitBand;
            const float share = std::min((from - band) / (from - target), 1.0f);
            placeMarker(legEnd - descending + share * descending, "");
        }
        if (!made) {
            // A constraint too steep to reach shows the altitude that can be made there, and
            // the next leg starts from it, not from the constraint.
            vnav.predictedAltitude = truncatedFeet(reached);
            return;
        }
    } else {
        // The descent never climbs: a constraint above the altitude the leg starts from (one
        // above the cruise level) is crossed level at that altitude, as the aircraft flies it.
        take(part, level(from, weight, index, distance, routeDistance), weight);
        vnav.predictedAltitude = truncatedFeet(from);
        return;
    }
    if (vnav.kind != kAltitudeAtOrBelow) {
        vnav.predictedAltitude = vnav.heldAltitude();
    }
}

void RoutePredictionWalks::predictSlowingDown(std::size_t index, float altitude, float bottom,
                                              float distance, float toGo, float legEnd,
                                              float& weight, LegPrediction& part) {
    PlannedLeg& vnav = planned[index];
    const float angle = vnav.pathAngle;
    const float band = feet(perfInit.altLim) + kScheduleDescentLimitBand;
    const float above = distanceForAltitudeChange(altitude, band, angle);
    const float below = distanceForAltitudeChange(band, bottom, angle);
    const float slowing = distance - above - below;
    // The level miles for slowing down lie where the descent reaches the band in which the speed
    // command drops to the speed limit: flown at the top, they would start the descent miles
    // after its top and leave the slowing down to a path the aircraft cannot fly at idle.
    take(part, descent(altitude, band, angle, weight, index, legEnd - distance, toGo, false),
         weight);
    placeMarker(legEnd - below - slowing, "");
    take(part, level(band, weight, index, slowing, legEnd - below - slowing), weight);
    if (slowing > kShortestLevelPart && below > kShortestFinalDescent) {
        placeTopOfDescent(legEnd - below, band);
    }
    float reached = band;
    take(part,
         descentWithin(band, reached, angle, weight, index, below, legEnd - below,
                       toGo - above - slowing, false),
         weight);
    vnav.predictedAltitude = truncatedFeet(bottom);
}

void RoutePredictionWalks::placeTopOfDescent(float distance, float altitude) {
    const FmsParser parser(perfInit.transAlt);
    placeMarker(distance, kTopOfDescentPrefix +
                              FmsParser::trimLeft(parser.formatAltitude(truncatedFeet(altitude))));
}

void RoutePredictionWalks::placeMarker(double distance, const std::string& name) {
    if (const std::optional<FlightPlan::RouteMarker> marker = plan.markerAt(distance, name)) {
        markers[marker->leg].push_back(marker->point);
    }
}

// A descent due where the aircraft is or behind it begins there. Counted on, the miles the walks
// summed in floats put such a top of descent 8 millionths of a mile before the active leg as the
// aircraft sequenced it, at the fix behind, 26 nm back: no TOD lay ahead while VNAV's path already
// descended from the aircraft.
void RoutePredictionWalks::placeMarkerFromAircraft(double distance, const std::string& name) {
    const std::size_t active = plan.activeLeg;
    if (active >= count || distance > aircraftDistance || !plan.legs[active].isFixLeg()) {
        placeMarker(distance, name);
        return;
    }
    PilotPoint point;
    point.ident = name;
    plan.pointAlongLeg(active, aircraftDistance - startMiles[active], point.latitude,
                       point.longitude);
    markers[active].push_back(point);
}

// A leg down to a constraint through the speed limit's band was laid out on one slope from fix
// to fix: no level part to slow down on, while idle on the slope cannot lose 60 kt, and the
// descent walk had kept the slowing miles on the leg where the descent to it starts there. Where
// the leg is long enough, the slowing miles are kept level at the band and the slopes either side
// are no steeper than the leg's default path. A constraint above the limit's altitude leaves the
// slowing to the miles after it: levelled at the band a few hundred feet above it, the aircraft
// crossed it 101 ft high.
float RoutePredictionWalks::slowingRoom(std::size_t index, float from, float target,
                                        float distance) const {
    if (planned[index].pathAngleEntered || !passesSpeedLimitBand(from, target) ||
        target > feet(perfInit.altLim)) {
        return 0.0f;
    }
    const float sloped =
        distanceForAltitudeChange(from, target, defaultDescentAngle(index, target));
    return std::min(setting.decelerationAllowance, std::max(distance - sloped, 0.0f));
}

bool RoutePredictionWalks::slowsDownOnLeg(std::size_t index, float pathAltitude, float nextAltitude,
                                          const DescentWalk& walk) const {
    const float constraintBehind =
        feet(previousDescentConstraint(planned, capping, index, plan.activeLeg));
    return walk.allowance > 0.0f &&
           passesSpeedLimitBand(std::min({pathAltitude, constraintBehind, walk.cruiseAltitude}),
                                nextAltitude);
}

bool RoutePredictionWalks::passesSpeedLimitBand(float from, float to) const {
    const float band = feet(perfInit.altLim) + kScheduleDescentLimitBand;
    return perfInit.spdLim != 0 && setting.decelerationAllowance > 0.0f && to <= band &&
           band < from;
}

} // namespace tavi

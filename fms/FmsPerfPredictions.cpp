#include "fms/FmsPerf.h"
#include "fms/PerfConditions.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr float kStepFeet = 500.0f;
constexpr float kPredictionMinimumPathAngle = 1.0f;
constexpr float kFixedDescentRate = 1000.0f;
constexpr float kDescentFloor = -2000.0f;
// Ground speeds below this are taken as it, so that no segment takes forever.
constexpr float kMinimumGroundSpeed = 1.0f;
constexpr int kLongestCruiseMinutes = 24 * 60;
constexpr float kFeetPerSecondPerKnot = 1.6878099f;
constexpr float kGravityFeet = 32.174049f;
constexpr float kEnergyBandFeet = 1000.0f;
// The sine of the path the descent tables' bands are flown down through the air: 3 degrees.
constexpr float kTablesDescentSine = 0.05233596f;

// One vertical step of a climb or descent: what it adds, before it is added.
struct Step {
    float height = 0.0f;
    float time = 0.0f;
    float fuel = 0.0f;
    float distance = 0.0f;
};

float descentSlope(float angle) {
    return std::tan(std::max(angle, kPredictionMinimumPathAngle) / kDegreesPerRadianFloat);
}

float horizontalDistance(float height, float slope) {
    return height / slope / 3.28084f / 1853.0f;
}

// Feet of height worth the energy a climb at speed from one altitude to another on a course takes
// to hold its airspeed as the wind along the course changes: a wind from behind that grows with
// height carries the air away from the aircraft, which has to speed up over the ground to keep
// up (climbing to FL110 into 75 kt from behind, 10.9 % more fuel to the first fix than the tables
// alone gave); a wind from ahead that grows gives the energy back. A turn changes nothing: the
// course is the same at both altitudes.
// The air at one height of a climb step: the true airspeed flown there and the wind.
struct ClimbAir {
    double trueAirspeed = 0.0;
    PerfWind wind;
};

float windGainFeet(const ClimbAir& below, const ClimbAir& above, float groundSpeedAbove,
                   float course) {
    const float air = PerfConditions::groundSpeedFromTas(below.trueAirspeed, course, {});
    const float tailBelow =
        PerfConditions::groundSpeedFromTas(below.trueAirspeed, course, below.wind) - air;
    const float tailAbove =
        groundSpeedAbove - PerfConditions::groundSpeedFromTas(above.trueAirspeed, course, {});
    return air * (tailAbove - tailBelow) * kFeetPerSecondPerKnot * kFeetPerSecondPerKnot /
           kGravityFeet;
}

// Adds the whole step, or only the part of it that ends at the distance limit; true when the
// limit was reached.
bool addStepWithin(LegPrediction& result, const Step& step, float distanceLimit, float& fraction) {
    if (result.distance + step.distance >= distanceLimit) {
        fraction = (distanceLimit - result.distance) / step.distance;
        result.time += fraction * step.time;
        result.fuel += fraction * step.fuel;
        result.distance = distanceLimit;
        return true;
    }
    result.time += step.time;
    result.fuel += step.fuel;
    result.distance += step.distance;
    return false;
}

// Walks a climb in 500-ft steps from start to target; each step goes to accept, which adds it
// and answers true to end the walk.
template <typename Accept>
void walkClimb(const FmsPerf& perf, float start, float target, float weight,
               const SegmentTrack& track, float distanceFlown, float elevation,
               const PerfConditions& conditions, const PerfSpeedSchedule& schedule,
               const LegPrediction& result, Accept accept) {
    float altitude = start;
    float speed = schedule.climbSpeedAt(altitude, elevation, distanceFlown);
    // Each height's air is worked out once and serves both steps it bounds.
    ClimbAir air{conditions.trueAirspeed(speed, altitude), conditions.windAt(altitude)};
    float groundSpeed =
        PerfConditions::groundSpeedFromTas(air.trueAirspeed, track.at(0.0f), air.wind);
    // The track halfway along a step is taken where half the last step's miles lead.
    float lastStep = 0.0f;
    while (altitude < target) {
        Step step;
        step.height = altitude + kStepFeet >= target ? target - altitude : kStepFeet;
        const float top = altitude + step.height;
        const float airAbove = conditions.isaDeviationAt(top);
        perf.climbStep(weight, speed, altitude, step.height, airAbove, conditions.climbLeverShare,
                       conditions.climbOnTheLevers ? FmsPerf::ClimbPace::Thrust
                                                   : FmsPerf::ClimbPace::Tables,
                       step.fuel, step.time, conditions.readings);
        const float course = track.at(result.distance + lastStep / 2.0f);
        const ClimbAir above{conditions.trueAirspeed(speed, top), conditions.windAt(top)};
        const float nextGroundSpeed =
            PerfConditions::groundSpeedFromTas(above.trueAirspeed, course, above.wind);
        step.distance = step.time / 3600.0f * (groundSpeed + nextGroundSpeed) / 2.0f;
        step.fuel += perf.energyFuel(weight - step.fuel, top, speed,
                                     windGainFeet(air, above, nextGroundSpeed, course), airAbove,
                                     conditions.readings);
        // The step that reaches another climb speed (past the speed limit's altitude) pays for
        // the change: the tables' bands are flown at one speed.
        const float nextSpeed =
            schedule.climbSpeedAt(top, elevation, distanceFlown + result.distance + step.distance);
        const double nextTrueAirspeed =
            nextSpeed == speed ? above.trueAirspeed : conditions.trueAirspeed(nextSpeed, top);
        if (nextSpeed != speed) {
            const float changeFeet = speedChangeFeet(above.trueAirspeed, nextTrueAirspeed);
            step.fuel += perf.energyFuel(weight - step.fuel, top, std::max(speed, nextSpeed),
                                         changeFeet, airAbove, conditions.readings);
            // Where the pitch holds the speed the thrust that speeds the aircraft up no longer
            // climbs it, and the speed given back climbs it: the speed-up past the speed limit's
            // altitude takes its time at the step's pace, flown on at the step's ground speed,
            // and at one Mach the falling true airspeed gives some back.
            if (conditions.climbOnTheLevers) {
                const float changeSeconds = changeFeet * step.time / step.height;
                step.time += changeSeconds;
                step.distance += changeSeconds / 3600.0f * nextGroundSpeed;
            }
        }
        if (accept(altitude, step))
            return;
        weight -= step.fuel;
        altitude = top;
        air = {nextTrueAirspeed, above.wind};
        speed = nextSpeed;
        groundSpeed = nextGroundSpeed;
        lastStep = step.distance;
    }
}

// The descent tables give the fuel of a band down the path the crew descends, 3 degrees through
// the air at the band's speed. Down another path the engines give the thrust the path's share
// of the weight leaves of the drag, and the fuel flow grows with the rate of descent through the
// air from the tables' flow to level flight's. It is taken as the lower of two straight lines
// through level flight's flow: the one to the tables' band (the band for the height, level
// flight for the time the step takes beyond the band's), and the one the climb tables give
// (level flight less the height's worth); never below the tables' flow, which is idle's where
// the band was flown at idle. Either line alone overrates it where the engines reach idle before
// the tables' path, or where the fuel falls fastest near idle: level flight less the height's
// worth priced the ILS 04's final in a wind from behind at 52 lb for the 24 burned; the band and
// level flight's time priced the descent from FL240 into a 50-kt wind 7 % over. A wind from
// behind steepens the path through the air and shortens the step: priced per band, the ILS 04's
// arrival came out 5-7 % over in such winds. The speed the step gains (the descent's speed
// rising from the cruise's at its top) takes its height from what pays for the descent: priced
// as idle, the first 3,000 ft down from FL240, flown with thrust from 240 to 300 kt, came out
// 40 lb short. Where the climb tables have not learned what height is worth, the band's line
// stands.
float pathFuel(const FmsPerf& perf, float weight, float speed, float altitude, const Step& step,
               float gainedFeet, const PerfConditions& conditions) {
    const float middle = altitude - step.height / 2.0f;
    const float air = conditions.isaDeviationAt(middle);
    const float level =
        perf.cruiseFuelFlow(weight, speed, middle, air, conditions.readings) * step.time / 60.0f;
    const float givenUp = step.height - gainedFeet;
    const float energyWorth =
        perf.energyFuel(weight, middle, speed, -givenUp, air, conditions.readings);
    const float climbLine = level + energyWorth;
    const float band = perf.descentStep(weight, speed, altitude, step.height, conditions.readings);
    if (givenUp <= 0.0f) {
        return energyWorth == 0.0f ? band : std::max(band, climbLine);
    }
    const float tablesSinkRate = static_cast<float>(conditions.trueAirspeed(speed, middle)) *
                                 kFeetPerSecondPerKnot * kTablesDescentSine;
    const float bandLine =
        level * (1.0f - givenUp / tablesSinkRate / step.time) + band * givenUp / step.height;
    const float tablesFlow = band * step.time * tablesSinkRate / step.height;
    return std::max(tablesFlow, energyWorth == 0.0f ? bandLine : std::min(bandLine, climbLine));
}

// Walks a descent in 500-ft steps from start to target on a path angle, as walkClimb does.
template <typename Accept>
void walkDescent(const FmsPerf& perf, float start, float target, float angle, float weight,
                 const SegmentTrack& track, float distanceToGo, bool fixedVerticalSpeed,
                 const PerfConditions& conditions, const PerfSpeedSchedule& schedule,
                 const LegPrediction& result, Accept accept) {
    const float slope = descentSlope(angle);
    float altitude = start;
    float speed = schedule.descentSpeedAt(altitude, distanceToGo);
    float groundSpeed =
        conditions.groundSpeed(speed, altitude, track.at(0.0f), conditions.windAt(altitude));
    while (altitude > target) {
        Step step;
        step.height = target >= altitude - kStepFeet ? altitude - target : kStepFeet;
        const float bottom = altitude - step.height;
        step.distance = horizontalDistance(step.height, slope);
        const float course = track.at(result.distance + step.distance / 2.0f);
        const float nextGroundSpeed =
            conditions.groundSpeed(speed, bottom, course, conditions.windAt(bottom));
        const float meanGroundSpeed =
            std::max((groundSpeed + nextGroundSpeed) / 2.0f, kMinimumGroundSpeed);
        const float verticalSpeed = fixedVerticalSpeed
                                        ? kFixedDescentRate
                                        : meanGroundSpeed / 1.944f * 3.2808399f * 60.0f * slope;
        step.time = step.height * (60000.0f / verticalSpeed) / 1000.0f;
        const float nextSpeed =
            schedule.descentSpeedAt(bottom, distanceToGo - result.distance - step.distance);
        const float gainedFeet = nextSpeed > speed
                                     ? speedChangeFeet(conditions.trueAirspeed(speed, bottom),
                                                       conditions.trueAirspeed(nextSpeed, bottom))
                                     : 0.0f;
        step.fuel = pathFuel(perf, weight, speed, altitude, step, gainedFeet, conditions);
        if (accept(altitude, step))
            return;
        weight -= step.fuel;
        altitude = bottom;
        speed = nextSpeed;
        groundSpeed = nextGroundSpeed;
    }
}

} // namespace

float speedChangeFeet(double fromTrueAirspeed, double toTrueAirspeed) {
    const float from = static_cast<float>(fromTrueAirspeed) * kFeetPerSecondPerKnot;
    const float to = static_cast<float>(toTrueAirspeed) * kFeetPerSecondPerKnot;
    return (to * to - from * from) / (2.0f * kGravityFeet);
}

float FmsPerf::energyFuel(float weight, float altitude, float speed, float feet, float isaDeviation,
                          PerfReadings* readings) const {
    if (feet == 0.0f) {
        return 0.0f;
    }
    float climbFuel = 0.0f;
    float climbTime = 0.0f;
    climbStep(weight, speed, altitude, kEnergyBandFeet, isaDeviation, kDetentShare, climbFuel,
              climbTime, readings);
    const float level =
        cruiseFuelFlow(weight, speed, altitude, isaDeviation, readings) * climbTime / 60.0f;
    const float perFoot = (climbFuel - level) / kEnergyBandFeet;
    return perFoot > 0.0f ? perFoot * feet : 0.0f;
}

// The levers give what the drag leaves of the thrust once the energy given back pays its share:
// level flight's thrust when nothing is given back, idle's down the idle path, and in between in
// a straight line with the rate the energy is given back at; the fuel flow follows the thrust.
// The tables' band is one point of that line, the 3-degree path at its airspeed, flown at idle
// where the idle path is shallower. Priced by the line through level flight that the climb
// tables' worth of height gives, a descent from FL290 to FL250 at 1,500 ft a minute reached idle
// at about 1,240 ft a minute where the stand-in's began near 1,600, and came out 12 % short.
std::optional<float> FmsPerf::heldSpeedDescentFuel(float weight, float speed, float altitude,
                                                   float givenUp, float seconds,
                                                   const PerfConditions& conditions) const {
    const float idleAngle = tableValue(IdlePath, speed, altitude, conditions.readings);
    if (!(idleAngle > 0.0f) || !(givenUp > 0.0f) || !(seconds > 0.0f)) {
        return std::nullopt;
    }
    const float trueSpeed =
        static_cast<float>(conditions.trueAirspeed(speed, altitude)) * kFeetPerSecondPerKnot;
    const float idleRate = trueSpeed * std::sin(idleAngle * kRadiansPerDegreeFloat);
    // Down the band at one indicated airspeed the true airspeed falls and gives its energy back.
    const float halfBand = kEnergyBandFeet / 2.0f;
    const float bandFeet =
        kEnergyBandFeet + speedChangeFeet(conditions.trueAirspeed(speed, altitude - halfBand),
                                          conditions.trueAirspeed(speed, altitude + halfBand));
    const float bandSinkRate = trueSpeed * kTablesDescentSine;
    const float bandFlow =
        descentStep(weight, speed, altitude, kEnergyBandFeet, conditions.readings) * bandSinkRate /
        kEnergyBandFeet;
    const float level = cruiseFuelFlow(weight, speed, altitude, conditions.isaDeviationAt(altitude),
                                       conditions.readings) /
                        60.0f;
    const float bandRate = bandSinkRate * bandFeet / kEnergyBandFeet;
    const float share = std::min(givenUp / seconds, idleRate) / std::min(bandRate, idleRate);
    return std::max(level + (bandFlow - level) * share, 0.0f) * seconds;
}

float FmsPerf::speedChangeFuel(float weight, float altitude, float fromSpeed, float toSpeed,
                               const PerfConditions& conditions) const {
    if (fromSpeed == toSpeed) {
        return 0.0f;
    }
    return energyFuel(weight, altitude, std::max(fromSpeed, toSpeed),
                      speedChangeFeet(conditions.trueAirspeed(fromSpeed, altitude),
                                      conditions.trueAirspeed(toSpeed, altitude)),
                      conditions.isaDeviationAt(altitude), conditions.readings);
}

void FmsPerf::predictClimb(LegPrediction& result, float startAltitude, float targetAltitude,
                           float weight, const SegmentTrack& track, float distanceFlown,
                           float elevation, const PerfConditions& conditions,
                           const PerfSpeedSchedule& schedule) const {
    result = {};
    const float target = conditions.cruiseAltitude > 0.0f
                             ? std::min(targetAltitude, conditions.cruiseAltitude)
                             : targetAltitude;
    walkClimb(*this, startAltitude, target, weight, track, distanceFlown, elevation, conditions,
              schedule, result, [&result](float, const Step& step) {
                  result.time += step.time;
                  result.fuel += step.fuel;
                  result.distance += step.distance;
                  return false;
              });
}

void FmsPerf::predictClimbWithin(LegPrediction& result, float startAltitude, float& altitudeReached,
                                 float weight, const SegmentTrack& track, float distanceLimit,
                                 float distanceFlown, float elevation,
                                 const PerfConditions& conditions,
                                 const PerfSpeedSchedule& schedule) const {
    result = {};
    altitudeReached = conditions.cruiseAltitude;
    if (distanceLimit <= 0.0f) {
        altitudeReached = startAltitude;
        return;
    }
    walkClimb(*this, startAltitude, conditions.cruiseAltitude, weight, track, distanceFlown,
              elevation, conditions, schedule, result, [&](float altitude, const Step& step) {
                  float fraction = 1.0f;
                  if (!addStepWithin(result, step, distanceLimit, fraction))
                      return false;
                  altitudeReached = altitude + fraction * step.height;
                  return true;
              });
}

void FmsPerf::predictDescent(LegPrediction& result, float startAltitude, float targetAltitude,
                             float pathAngle, float weight, const SegmentTrack& track,
                             float distanceToGo, bool fixedVerticalSpeed,
                             const PerfConditions& conditions,
                             const PerfSpeedSchedule& schedule) const {
    result = {};
    walkDescent(*this, startAltitude, targetAltitude, pathAngle, weight, track, distanceToGo,
                fixedVerticalSpeed, conditions, schedule, result,
                [&result](float, const Step& step) {
                    result.time += step.time;
                    result.fuel += step.fuel;
                    result.distance += step.distance;
                    return false;
                });
}

void FmsPerf::predictDescentWithin(LegPrediction& result, float startAltitude,
                                   float& altitudeReached, float pathAngle, float weight,
                                   const SegmentTrack& track, float distanceLimit,
                                   float distanceToGo, bool fixedVerticalSpeed,
                                   const PerfConditions& conditions,
                                   const PerfSpeedSchedule& schedule) const {
    result = {};
    altitudeReached = kDescentFloor;
    walkDescent(*this, startAltitude, kDescentFloor, pathAngle, weight, track, distanceToGo,
                fixedVerticalSpeed, conditions, schedule, result,
                [&](float altitude, const Step& step) {
                    float fraction = 1.0f;
                    if (!addStepWithin(result, step, distanceLimit, fraction))
                        return false;
                    altitudeReached = altitude - fraction * step.height;
                    return true;
                });
}

void FmsPerf::predictDescentAtRate(LegPrediction& result, float startAltitude, float targetAltitude,
                                   float& altitudeReached, float feetPerMinute, float weight,
                                   const SegmentTrack& track, float distanceLimit,
                                   const PerfConditions& conditions,
                                   const PerfSpeedSchedule& schedule) const {
    result = {};
    altitudeReached = startAltitude;
    if (!(feetPerMinute > 0.0f) || !(distanceLimit > 0.0f)) {
        return;
    }
    float altitude = startAltitude;
    float speed = schedule.descentSpeedAt(altitude, 0.0f);
    float groundSpeed =
        conditions.groundSpeed(speed, altitude, track.at(0.0f), conditions.windAt(altitude));
    // The track halfway along a step is taken where half the last step's miles lead.
    float lastStep = 0.0f;
    while (altitude > targetAltitude) {
        Step step;
        step.height =
            targetAltitude >= altitude - kStepFeet ? altitude - targetAltitude : kStepFeet;
        step.fuel = descentStep(weight, speed, altitude, step.height, conditions.readings);
        step.time = step.height / feetPerMinute * 60.0f;
        const float bottom = altitude - step.height;
        const float course = track.at(result.distance + lastStep / 2.0f);
        const float nextGroundSpeed =
            conditions.groundSpeed(speed, bottom, course, conditions.windAt(bottom));
        step.distance = step.time / 3600.0f *
                        std::max((groundSpeed + nextGroundSpeed) / 2.0f, kMinimumGroundSpeed);
        float fraction = 1.0f;
        if (addStepWithin(result, step, distanceLimit, fraction)) {
            altitudeReached = altitude - fraction * step.height;
            return;
        }
        weight -= step.fuel;
        altitude = bottom;
        altitudeReached = altitude;
        speed = schedule.descentSpeedAt(altitude, 0.0f);
        groundSpeed = nextGroundSpeed;
        lastStep = step.distance;
    }
}

void FmsPerf::legPrediction(LegPrediction& result, float altitude, float weight, float course,
                            float distance, const PerfWind& wind, const PerfConditions& conditions,
                            const PerfSpeedSchedule& schedule) const {
    legPredictionAtSpeed(result, altitude, weight, course, distance, wind, conditions,
                         schedule.cruiseSpeedAt(altitude));
}

void FmsPerf::legPredictionAtSpeed(LegPrediction& result, float altitude, float weight,
                                   float course, float distance, const PerfWind& wind,
                                   const PerfConditions& conditions, float speed) const {
    result = {};
    if (distance <= 0.0f)
        return;
    const float groundSpeed =
        std::max(conditions.groundSpeed(speed, altitude, course, wind), kMinimumGroundSpeed);
    const float milesPerMinute = groundSpeed * 60.0f / 3600.0f;
    const float referenceFlow = referenceCruiseFlow(
        speed, altitude, conditions.isaDeviationAt(altitude), conditions.readings);
    float flow = cruiseFlowAtWeight(referenceFlow, weight);
    for (int minute = 0; minute < kLongestCruiseMinutes; ++minute) {
        const float endFlow = cruiseFlowAtWeight(referenceFlow, weight - flow);
        if (result.distance + milesPerMinute >= distance) {
            const float fraction = (distance - result.distance) / milesPerMinute;
            result.time += 60.0f * fraction;
            result.fuel +=
                60.0f * fraction * ((1.0f - fraction) * flow + fraction * endFlow) / 60.0f;
            result.distance = distance;
            return;
        }
        const float meanFlow = (flow + endFlow) / 2.0f;
        result.time += 60.0f;
        result.fuel += meanFlow;
        result.distance += milesPerMinute;
        weight -= meanFlow;
        flow = endFlow;
    }
}

void FmsPerf::predictTrip(LegPrediction& result, float startAltitude, float endAltitude,
                          float cruiseAltitude, float distance, float grossWeight,
                          float descentAngle, const PerfConditions& conditions,
                          const PerfSpeedSchedule& schedule) const {
    result = {};
    if (distance <= 0.0f)
        return;
    LegPrediction climb;
    predictClimb(climb, startAltitude, cruiseAltitude, grossWeight, 0.0f, 0.0f, startAltitude,
                 conditions, schedule);
    const float descentDistance =
        horizontalDistance(cruiseAltitude - endAltitude, descentSlope(descentAngle));
    LegPrediction cruise;
    legPrediction(cruise, cruiseAltitude, grossWeight - climb.fuel, 0.0f,
                  distance - descentDistance - climb.distance, conditions.windAt(cruiseAltitude),
                  conditions, schedule);
    LegPrediction descent;
    predictDescent(descent, cruiseAltitude, endAltitude, descentAngle,
                   grossWeight - climb.fuel - cruise.fuel, 0.0f,
                   distanceForAltitudeChange(cruiseAltitude, endAltitude, descentAngle), false,
                   conditions, schedule);
    result += climb;
    result += cruise;
    result += descent;
}

} // namespace tavi

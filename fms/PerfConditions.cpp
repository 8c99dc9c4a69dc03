#include "fms/PerfConditions.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "fms/PerfReadings.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavi {

namespace {

constexpr float kGroundWind = 5.0f;
// Feet: the sensed wind and temperature fade out over at least this either side of the aircraft.
constexpr float kLeastSensedFade = 5000.0f;

// A wind as the vector it blows from, kt north and east.
struct WindVector {
    float north = 0.0f;
    float east = 0.0f;
};

WindVector vectorOf(const PerfWind& wind) {
    const float radians = wind.direction * kRadiansPerDegreeFloat;
    return {wind.speed * std::cos(radians), wind.speed * std::sin(radians)};
}

PerfWind windFromVector(const WindVector& vector, float calmDirection) {
    const float speed = std::hypot(vector.north, vector.east);
    if (!(speed > 0.0f)) {
        return {calmDirection, 0.0f};
    }
    return {normalize360Float(std::atan2(vector.east, vector.north) / kRadiansPerDegreeFloat),
            speed};
}

// The entries that hold on the leg predicted, the lower first; the second has no altitude of
// its own when there is only one.
std::pair<WindEntry, std::optional<WindEntry>> enteredLevels(const PerfConditions& conditions) {
    const WindEntry cruise{conditions.cruiseWind, conditions.cruiseWindAltitude};
    const std::optional<WindEntry>& leg = conditions.legWind;
    if (!leg) {
        return {cruise, std::nullopt};
    }
    if (!(leg->altitude > 0.0f)) {
        return {{leg->wind, cruise.altitude}, std::nullopt};
    }
    if (!(cruise.altitude > 0.0f) || leg->altitude == cruise.altitude) {
        return {*leg, std::nullopt};
    }
    return leg->altitude < cruise.altitude ? std::pair{*leg, std::optional{cruise}}
                                           : std::pair{cruise, std::optional{*leg}};
}

PerfWind enteredWindAt(const PerfConditions& conditions, float altitude) {
    const auto [lowest, upper] = enteredLevels(conditions);
    if (!(lowest.altitude > 0.0f) || altitude >= lowest.altitude) {
        if (!upper || altitude >= upper->altitude) {
            return upper ? upper->wind : lowest.wind;
        }
        const float share = (altitude - lowest.altitude) / (upper->altitude - lowest.altitude);
        const WindVector low = vectorOf(lowest.wind);
        const WindVector high = vectorOf(upper->wind);
        return windFromVector({low.north + share * (high.north - low.north),
                               low.east + share * (high.east - low.east)},
                              lowest.wind.direction);
    }
    const float share = std::max(altitude, 0.0f) / lowest.altitude;
    return {lowest.wind.direction,
            std::trunc(lowest.wind.speed * share + kGroundWind * (1.0f - share))};
}

// The altitude the entered wind nearest the aircraft was given for; the cruise's without one.
float enteredAltitudeNear(const PerfConditions& conditions, float altitude) {
    const auto [lowest, upper] = enteredLevels(conditions);
    if (!(lowest.altitude > 0.0f)) {
        return conditions.cruiseAltitude;
    }
    const bool upperNearer =
        upper && std::fabs(upper->altitude - altitude) < std::fabs(lowest.altitude - altitude);
    return upperNearer ? upper->altitude : lowest.altitude;
}

// How much of what the air data measure at the sensed altitude holds at an altitude: all of it
// there, nothing from the altitude the entry was given for on, evenly between.
float sensedWeight(float sensedAltitude, float altitude, float enteredAltitude) {
    const float fade = std::max(std::fabs(enteredAltitude - sensedAltitude), kLeastSensedFade);
    return std::max(1.0f - std::fabs(altitude - sensedAltitude) / fade, 0.0f);
}

// The rules alone take the air near the ground as nearly calm, while the wind 2,000 ft above a
// field commonly blows at a third of the cruise's: the first minutes of a climb were predicted
// 5 % off. The sensed wind holds at the aircraft and the entered wind at the altitude it was
// given for, so what the sensed wind differs from the rule by is added around the aircraft,
// fading out towards that altitude.
PerfWind blended(const PerfConditions& conditions, const PerfWind& ruled, const PerfWind& ruledHere,
                 float altitude, float windAltitude) {
    const float sensedAltitude = conditions.sensedAltitude;
    const PerfWind& sensedWind = conditions.sensedWind;
    if (!conditions.windSensed || !std::isfinite(sensedAltitude) ||
        !std::isfinite(sensedWind.speed) || !std::isfinite(sensedWind.direction)) {
        return ruled;
    }
    // With no wind entered, for the cruise or the leg, the wind measured now is the only one
    // known: it holds ahead at every height, as a crew expects of a route it typed no winds for
    // (a 40-kt wind from ahead left out, the times to the arrival's fixes were 9-13 % short).
    if (!(conditions.cruiseWind.speed > 0.0f) && !conditions.legWind) {
        return sensedWind;
    }
    const float weight = sensedWeight(sensedAltitude, altitude, windAltitude);
    if (!(weight > 0.0f)) {
        return ruled;
    }
    const WindVector base = vectorOf(ruled);
    const WindVector sensed = vectorOf(sensedWind);
    const WindVector here = vectorOf(ruledHere);
    return windFromVector({base.north + weight * (sensed.north - here.north),
                           base.east + weight * (sensed.east - here.east)},
                          ruled.direction);
}

} // namespace

PerfWind PerfConditions::windAt(float altitude) const {
    return blended(*this, enteredWindAt(*this, altitude), enteredWindAt(*this, sensedAltitude),
                   altitude, enteredAltitudeNear(*this, sensedAltitude));
}

float PerfConditions::isaDeviationAt(float altitude) const {
    // A crew that typed no temperature left the air to the air data: taken as a standard day
    // ahead, the climb in air 25 deg C warm was predicted a tenth short of its fuel.
    if (!isaDeviationEntered) {
        return std::isfinite(sensedIsaDeviation) ? sensedIsaDeviation : 0.0f;
    }
    if (!temperatureSensed || !std::isfinite(sensedIsaDeviation) ||
        !std::isfinite(sensedAltitude)) {
        return isaDeviation;
    }
    const float weight = sensedWeight(sensedAltitude, altitude, cruiseAltitude);
    return isaDeviation + weight * (sensedIsaDeviation - isaDeviation);
}

float PerfConditions::groundSpeed(float speed, float altitude, float course,
                                  const PerfWind& wind) const {
    return groundSpeedFromTas(trueAirspeed(speed, altitude), course, wind);
}

double PerfConditions::trueAirspeed(float speed, float altitude) const {
    const auto convert = [&] {
        const float temperature = isaTemperatureClamped(altitude) + isaDeviationAt(altitude);
        return Adc::trueAirspeedFromCas(speed, altitude, temperature);
    };
    return readings ? readings->trueAirspeed(speed, altitude, convert) : convert();
}

float PerfConditions::groundSpeedFromTas(double trueAirspeed, float course, const PerfWind& wind) {
    return static_cast<float>(
        Adc::groundSpeedFromTas(trueAirspeed, course, wind.direction, wind.speed));
}

float PerfConditions::descentAngleOverGround(float airAngle, float speed, float altitude,
                                             float course) const {
    const float air = groundSpeed(speed, altitude, course, PerfWind{});
    const float ground = groundSpeed(speed, altitude, course, windAt(altitude));
    if (!(air > 0.0f) || !(ground > air)) {
        return airAngle;
    }
    return std::atan(std::tan(airAngle * kRadiansPerDegreeFloat) * air / ground) /
           kRadiansPerDegreeFloat;
}

} // namespace tavi

#include "fms/PerfConditions.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "fms/PerfReadings.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr float kGroundDescentWind = 5.0f;
// Feet: the sensed wind fades out over at least this either side of the aircraft.
constexpr float kLeastSensedWindFade = 5000.0f;

// A wind as the vector it blows from, kt north and east.
struct WindVector {
    float north = 0.0f;
    float east = 0.0f;
};

WindVector vectorOf(const PerfWind& wind) {
    const float radians = wind.direction * kRadiansPerDegreeFloat;
    return {wind.speed * std::cos(radians), wind.speed * std::sin(radians)};
}

PerfWind climbRule(const PerfWind& cruiseWind, float cruiseAltitude, float altitude) {
    PerfWind wind = cruiseWind;
    if (cruiseAltitude > 0.0f && altitude < cruiseAltitude)
        wind.speed = cruiseWind.speed * std::max(altitude, 0.0f) / cruiseAltitude;
    return wind;
}

PerfWind descentRule(const PerfWind& cruiseWind, float windAltitude, float altitude) {
    PerfWind wind = cruiseWind;
    if (windAltitude > 0.0f && altitude < windAltitude) {
        const float ratio = std::max(altitude, 0.0f) / windAltitude;
        wind.speed = std::trunc(cruiseWind.speed * ratio + kGroundDescentWind * (1.0f - ratio));
    }
    return wind;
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
    const float fade = std::max(std::fabs(windAltitude - sensedAltitude), kLeastSensedWindFade);
    const float weight = std::max(1.0f - std::fabs(altitude - sensedAltitude) / fade, 0.0f);
    if (!(weight > 0.0f)) {
        return ruled;
    }
    const WindVector base = vectorOf(ruled);
    const WindVector sensed = vectorOf(sensedWind);
    const WindVector here = vectorOf(ruledHere);
    const float north = base.north + weight * (sensed.north - here.north);
    const float east = base.east + weight * (sensed.east - here.east);
    const float speed = std::hypot(north, east);
    if (!(speed > 0.0f)) {
        return {ruled.direction, 0.0f};
    }
    return {normalize360Float(std::atan2(east, north) / kRadiansPerDegreeFloat), speed};
}

} // namespace

PerfWind PerfConditions::climbWindAt(float altitude) const {
    return blended(*this, climbRule(cruiseWind, cruiseAltitude, altitude),
                   climbRule(cruiseWind, cruiseAltitude, sensedAltitude), altitude, cruiseAltitude);
}

PerfWind PerfConditions::descentWindAt(float altitude) const {
    const float windAltitude = cruiseWindAltitude > 0.0f ? cruiseWindAltitude : cruiseAltitude;
    return blended(*this, descentRule(cruiseWind, cruiseWindAltitude, altitude),
                   descentRule(cruiseWind, cruiseWindAltitude, sensedAltitude), altitude,
                   windAltitude);
}

float PerfConditions::groundSpeed(float speed, float altitude, float course,
                                  const PerfWind& wind) const {
    return groundSpeedFromTas(trueAirspeed(speed, altitude), course, wind);
}

double PerfConditions::trueAirspeed(float speed, float altitude) const {
    const auto convert = [&] {
        const float temperature = isaTemperatureClamped(altitude) + isaDeviation;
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
    const float ground = groundSpeed(speed, altitude, course, descentWindAt(altitude));
    if (!(air > 0.0f) || !(ground > air)) {
        return airAngle;
    }
    return std::atan(std::tan(airAngle * kRadiansPerDegreeFloat) * air / ground) /
           kRadiansPerDegreeFloat;
}

} // namespace tavi

/*
 * Converts between Mach, calibrated and true airspeed in the standard atmosphere. Mach and
 * calibrated airspeed meet through the ratio of impact to static pressure, which the static
 * pressure ratio from Baro rescales between altitude and sea level. True airspeed comes from Mach
 * and the static air temperature.
 */
#include "avionics/AirData.h"

#include "avionics/Baro.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

// The speed of sound at sea level, in knots.
constexpr double kSeaLevelSoundSpeed = 661.4786;
constexpr double kPitotExponent = 3.5;

// Impact pressure over static pressure at a Mach number.
double impactPressureRatio(double mach) {
    // At Mach 0.5, 1.05 raised to 3.5 is about 1.186, so the ratio is about 0.186.
    return std::pow(1.0 + 0.2 * mach * mach, kPitotExponent) - 1.0;
}

// The Mach number whose impact pressure over static pressure is the ratio.
double machFromImpactRatio(double ratio) {
    return std::sqrt(5.0 * (std::pow(ratio + 1.0, 1.0 / kPitotExponent) - 1.0));
}

} // namespace

double pressureRatioAtAltitude(double feet) {
    return Baro::pressureAtAltitude(feet) / Baro::seaLevelPressure;
}

double casFromMachAtPressureRatio(double mach, double pressureRatio) {
    // Impact pressure over sea-level pressure is the ratio at altitude times the static pressure
    // ratio; at a ratio of 1, the calibrated airspeed is 661.48 kt per unit of Mach.
    const double seaLevelMach = machFromImpactRatio(impactPressureRatio(mach) * pressureRatio);
    return kSeaLevelSoundSpeed * seaLevelMach;
}

double machFromCasAtPressureRatio(double cas, double pressureRatio) {
    const double seaLevelRatio = impactPressureRatio(cas / kSeaLevelSoundSpeed);
    return machFromImpactRatio(seaLevelRatio / pressureRatio);
}

double casFromMachAtAltitude(double mach, double feet) {
    return casFromMachAtPressureRatio(mach, pressureRatioAtAltitude(std::max(feet, 0.0)));
}

double trueAirspeedFromMach(double mach, double staticAirTemperature) {
    // At 15 °C, sqrt(288.15) is about 16.975, so Mach 1 gives about 661.5 kt, the sea-level speed
    // of sound.
    return 38.967854 * std::sqrt(staticAirTemperature + 273.15) * mach;
}

double trueAirspeedFromCas(double cas, double feet) {
    return trueAirspeedFromCas(cas, feet, 0.0);
}

double trueAirspeedFromCas(double cas, double feet, double isaDeviation) {
    const double altitude = std::max(feet, 0.0);
    return trueAirspeedFromMach(machFromCasAtPressureRatio(cas, pressureRatioAtAltitude(altitude)),
                                isaTemperature(static_cast<float>(altitude)) + isaDeviation);
}

float isaTemperature(float feet) {
    if (feet <= static_cast<float>(Baro::tropopauseAltitude)) {
        // About 1.98 °C less per 1,000 ft: 10,000 ft gives -4.81 °C.
        return 15.0f - 0.0019812f * feet;
    }
    return -56.5f;
}

float isaTemperatureClamped(float feet) {
    return isaTemperature(std::max(feet, 0.0f));
}

} // namespace tavi

/*
 * Works out the air at a true altitude from the standard atmosphere. The sea-level pressure
 * becomes a fixed offset from true to pressure altitude, the temperature deviation is added to the
 * standard temperature, and the wind is interpolated between layers sorted by altitude. Every
 * setter clears the one-entry cache that at keeps, so changed weather is not served from it. The
 * static helpers convert between Mach, calibrated airspeed, static pressure and total temperature
 * with the subsonic pitot relation.
 */
#include "sim/Atmosphere.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace tavi::sim {

namespace {

constexpr double kLapseFactor = 6.8755856e-6;
constexpr double kLowerExponent = 5.2558797;
constexpr double kUpperDecay = 4.806346e-5;
constexpr double kTropopausePsi = 3.282500618355;
// The altimeter's correction for a setting other than the standard one, in feet.
constexpr double kHpaPerPsi = 68.9475729;
constexpr double kSeaLevelSoundKnots = 661.4786;
constexpr double kSoundKnotsPerRootKelvin = 38.967854;
constexpr double kKelvin = 273.15;
constexpr double kGasConstant = 287.05287;
constexpr double kPascalPerPsi = 6894.75729;
constexpr double kPitotExponent = 3.5;

double isaTemperature(double pressureAltitudeFeet) {
    // Above kTropopauseFeet the temperature holds at its tropopause value. At 10000 ft the
    // standard temperature is 15 - 19.8, about -4.8 C.
    return 15.0 - 0.0019812 * std::min(pressureAltitudeFeet, Atmosphere::kTropopauseFeet);
}

double impactRatio(double mach) {
    // This is the ratio of impact pressure to static pressure; machOfImpactRatio below is its
    // exact inverse.
    return std::pow(1.0 + 0.2 * mach * mach, kPitotExponent) - 1.0;
}

double machOfImpactRatio(double ratio) {
    return std::sqrt(5.0 * (std::pow(ratio + 1.0, 1.0 / kPitotExponent) - 1.0));
}

double directionBetween(double from, double to, double fraction) {
    // The difference is taken between -180 and 180, so the direction turns the short way. From 350
    // to 10 at the halfway point gives 360, which wraps to 0.
    double difference = std::remainder(to - from, 360.0);
    const double direction = from + fraction * difference;
    return std::fmod(direction + 360.0, 360.0);
}

} // namespace

void Atmosphere::setSeaLevelPressure(double hectopascals) {
    seaLevelHpa = hectopascals;
    seaLevelOffsetFeet = pressureAltitudeOffset(hectopascals);
    forgetLastAir();
}

void Atmosphere::setTemperatureDeviation(double celsius) {
    deviation = celsius;
    forgetLastAir();
}

void Atmosphere::setWind(double fromDegrees, double speedKnots) {
    // A single layer at 0 ft, which windAt holds at every altitude.
    winds = {{0.0, fromDegrees, speedKnots}};
    forgetLastAir();
}

void Atmosphere::setWindLayers(std::vector<WindLayer> layers) {
    // windAt walks the layers upwards, so they are kept in altitude order.
    std::sort(layers.begin(), layers.end(), [](const WindLayer& a, const WindLayer& b) {
        return a.altitudeFeet < b.altitudeFeet;
    });
    winds = std::move(layers);
    forgetLastAir();
}

WindLayer Atmosphere::windAt(double feet) const {
    if (winds.empty()) {
        return {feet, 0.0, 0.0};
    }
    if (feet <= winds.front().altitudeFeet) {
        return winds.front();
    }
    for (std::size_t i = 1; i < winds.size(); ++i) {
        const WindLayer& low = winds[i - 1];
        const WindLayer& high = winds[i];
        // Reaching layer i means feet lies above layer i-1. Two layers at one altitude therefore
        // never divide by zero: the upper one is skipped.
        if (feet <= high.altitudeFeet) {
            const double fraction =
                (feet - low.altitudeFeet) / (high.altitudeFeet - low.altitudeFeet);
            return {feet, directionBetween(low.fromDegrees, high.fromDegrees, fraction),
                    low.speedKnots + fraction * (high.speedKnots - low.speedKnots)};
        }
    }
    return winds.back();
}

double Atmosphere::pressureAltitudeOffset(double seaLevelHectopascals) {
    // At 1013.25 hPa the offset is 0. At 1023.25 hPa it is about -292 ft, so sea level has a
    // pressure altitude of -292 ft.
    return kSettingScale * (1.0 - std::pow(seaLevelHectopascals / kStandardHpa, kSettingExponent));
}

AirState Atmosphere::at(double trueAltitudeFeet) const {
    // The altitude is matched bit for bit, as the air worked out from it would be.
    if (!lastAltitudeFeet ||
        std::bit_cast<uint64_t>(*lastAltitudeFeet) != std::bit_cast<uint64_t>(trueAltitudeFeet)) {
        lastAir = airAt(trueAltitudeFeet);
        lastAltitudeFeet = trueAltitudeFeet;
    }
    return lastAir;
}

AirState Atmosphere::airAt(double trueAltitudeFeet) const {
    AirState air;
    air.pressureAltitudeFeet = trueAltitudeFeet + seaLevelOffsetFeet;
    air.staticPressurePsi = pressureAtPressureAltitude(air.pressureAltitudeFeet);
    air.staticPressureHpa = air.staticPressurePsi * kHpaPerPsi;
    air.temperatureCelsius = isaTemperature(air.pressureAltitudeFeet) + deviation;
    const double kelvin = air.temperatureCelsius + kKelvin;
    // Density comes from the gas law with pressure in pascals. The deviation reaches density only
    // through the kelvin, not through the pressure.
    air.densityKgM3 = air.staticPressurePsi * kPascalPerPsi / (kGasConstant * kelvin);
    // At 15 C (288.15 K) this gives about 661.5 kt, matching kSeaLevelSoundKnots.
    air.soundSpeedKnots = kSoundKnotsPerRootKelvin * std::sqrt(kelvin);
    // The wind layers are looked up by true altitude, not by pressure altitude.
    const WindLayer wind = windAt(trueAltitudeFeet);
    air.windFromDegrees = wind.fromDegrees;
    air.windSpeedKnots = wind.speedKnots;
    return air;
}

double Atmosphere::pressureAtPressureAltitude(double feet) {
    if (feet < kTropopauseFeet) {
        return kSeaLevelPsi * std::pow(1.0 - kLapseFactor * feet, kLowerExponent);
    }
    return kTropopausePsi * std::exp(-kUpperDecay * (feet - kTropopauseFeet));
}

double Atmosphere::pressureAltitudeAtPressure(double psi) {
    if (psi >= kTropopausePsi) {
        return (1.0 - std::pow(psi / kSeaLevelPsi, 1.0 / kLowerExponent)) / kLapseFactor;
    }
    return kTropopauseFeet - std::log(psi / kTropopausePsi) / kUpperDecay;
}

double Atmosphere::calibratedAirspeed(double mach, double staticPsi) {
    // The impact pressure this Mach number gives at this static pressure is taken as a ratio to
    // sea-level pressure. That ratio is turned back into a Mach number and scaled by the sea-level
    // speed of sound. At sea level, Mach 0.5 gives about 331 kt.
    return kSeaLevelSoundKnots * machOfImpactRatio(impactRatio(mach) * staticPsi / kSeaLevelPsi);
}

double Atmosphere::machFromCalibrated(double knots, double staticPsi) {
    return machOfImpactRatio(impactRatio(knots / kSeaLevelSoundKnots) * kSeaLevelPsi / staticPsi);
}

double Atmosphere::totalTemperature(double staticCelsius, double mach) {
    // At -56.5 C and Mach 0.8, the total temperature is 216.65 × 1.128 - 273.15, about -28.8 C.
    return (staticCelsius + kKelvin) * (1.0 + 0.2 * mach * mach) - kKelvin;
}

} // namespace tavi::sim

#include "fms/AircraftClimb.h"

#include "airframe/ThrustTables.h"
#include "avionics/AirData.h"
#include "core/Units.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr double kKelvinAtZeroCelsius = 273.15;
constexpr double kStandardSeaLevelKelvin = 288.15;
constexpr double kNewtonsPerPound = 4.4482216152605;
constexpr double kMetresPerSecondPerKnot = 0.514444444;
constexpr double kGravity = 9.80665;
constexpr int kEngineCount = 2;

// Each engine's gross thrust at sea level and 100 % corrected N1, and its growth with the
// corrected N1.
constexpr double kStaticThrust = 82000.0;
constexpr double kThrustExponent = 2.2;
// The ram drag as a share of the gross thrust at Mach 1 and the reference corrected N1, and how
// the share grows as the corrected N1 falls below it.
constexpr double kRamDrag = 0.3;
constexpr double kRamDragReferenceN1 = 0.92;
constexpr double kRamDragExponent = 2.5;

// The drag polar measured in level flight below the drag-divergence Mach, within 0.1 % from
// 3,000 ft to FL350, 200 to 320 kt, 90,000 to 101,000 lb: the profile drag at sea level's
// pressure and Mach 1, and the lift's drag at sea level's pressure, Mach 1 and the polar's weight.
constexpr double kProfileDrag = 131270.0;
constexpr double kLiftDrag = 1095.0;
constexpr double kPolarWeight = 90000.0;
// Past the drag-divergence Mach the profile drag grows with the square of the Mach beyond it.
constexpr double kDragDivergenceMach = 0.78;
constexpr double kDragRise = 500.0;

// The least climb rate a climb is flown at, the rate that marks a jet's service ceiling.
constexpr double kLeastFeetPerMinute = 300.0;
// Feet either side of a height over which the true airspeed's growth at one indicated airspeed
// is taken.
constexpr float kSpeedGainFeet = 500.0f;

double metresPerSecond(double knots) {
    return knots * kMetresPerSecondPerKnot;
}

// The N1 the FADEC commands with the levers leverShare of the way from flight idle to the detent,
// which gives the take-off rating it keeps in the climb until another is selected.
double leverN1(float altitude, float isaDeviation, float leverShare) {
    static const ThrustTables tables;
    const float detent = tables.lookup(ThrustTables::kTakeoff,
                                       isaTemperatureClamped(altitude) + isaDeviation, altitude);
    const float idle = tables.lookup(ThrustTables::kFlightIdle, isaDeviation, altitude);
    return idle + std::clamp(leverShare, 0.0f, 1.0f) * (detent - idle);
}

// The true airspeed's growth with height at one indicated airspeed as a share of the weight: the
// thrust it takes to speed up the aircraft over the thrust the height takes.
double speedGainShare(float speed, float altitude, float isaDeviation) {
    const double below =
        metresPerSecond(trueAirspeedFromCas(speed, altitude - kSpeedGainFeet, isaDeviation));
    const double above =
        metresPerSecond(trueAirspeedFromCas(speed, altitude + kSpeedGainFeet, isaDeviation));
    const double heightMetres = 2.0 * kSpeedGainFeet / kFeetPerMetre;
    return (above * above - below * below) / 2.0 / heightMetres / kGravity;
}

} // namespace

double AircraftClimb::netThrust(double n1, double pressureRatio, double totalTemperature,
                                double mach) {
    const double warmth = (totalTemperature + kKelvinAtZeroCelsius) / kStandardSeaLevelKelvin;
    const double corrected = std::max(n1 / 100.0 / std::sqrt(std::max(warmth, 0.01)), 0.01);
    const double ramDrag =
        kRamDrag * mach * std::pow(kRamDragReferenceN1 / corrected, kRamDragExponent);
    return kEngineCount * kStaticThrust * pressureRatio * std::pow(corrected, kThrustExponent) *
           std::max(1.0 - ramDrag, 0.0);
}

double AircraftClimb::drag(double weight, double pressureRatio, double mach) {
    const double pressureMach = pressureRatio * mach * mach;
    const double beyond = std::max(mach - kDragDivergenceMach, 0.0);
    const double heaviness = weight / kPolarWeight;
    return kProfileDrag * pressureMach * (1.0 + kDragRise * beyond * beyond) +
           kLiftDrag * heaviness * heaviness / std::max(pressureMach, 1e-6);
}

double AircraftClimb::feetPerMinute(float weight, float speed, float altitude, float isaDeviation,
                                    float leverShare) {
    const double pressureRatio = pressureRatioAtAltitude(altitude);
    const double mach = machFromCasAtPressureRatio(std::max(speed, 1.0f), pressureRatio);
    const double temperature = isaTemperatureClamped(altitude) + isaDeviation;
    const double totalTemperature =
        (temperature + kKelvinAtZeroCelsius) * (1.0 + 0.2 * mach * mach) - kKelvinAtZeroCelsius;
    const double thrust = netThrust(leverN1(altitude, isaDeviation, leverShare), pressureRatio,
                                    totalTemperature, mach);
    const double weightNewtons = std::max(weight, 1.0f) * kNewtonsPerPound;
    const double excess = thrust - drag(weight, pressureRatio, mach);
    const double trueAirspeed = metresPerSecond(trueAirspeedFromMach(mach, temperature));
    const double climb = excess * trueAirspeed / weightNewtons /
                         (1.0 + speedGainShare(speed, altitude, isaDeviation));
    return std::max(climb * kFeetPerMetre * 60.0, kLeastFeetPerMinute);
}

} // namespace tavi

#pragma once

#include "avionics/Adc.h"
#include "avionics/AirData.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace tavi::test {

// A crew keeps its speed this far under VMO/MMO: the overspeed warning sounds at the limit and
// the autopilot's protection takes the speed over just before it.
constexpr double kCrewVmoMargin = 10.0;

// The fastest a crew flies at an altitude (kt, standard atmosphere).
inline double crewSpeedLimit(double feet) {
    const auto altitude = static_cast<float>(feet);
    return Adc::maxOperatingSpeedAt(altitude, altitude) - kCrewVmoMargin;
}

// The calibrated airspeed of a true airspeed at an altitude (standard atmosphere).
inline double casForTrueAirspeed(double trueAirspeed, double feet) {
    double low = 0.0;
    double high = trueAirspeed;
    for (int halving = 0; halving < 40; ++halving) {
        const double middle = 0.5 * (low + high);
        (trueAirspeedFromCas(middle, feet) < trueAirspeed ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

// Where a crew flies: an altitude and the indicated airspeed held there.
struct CrewLevel {
    double altitude;
    double knots;
};

// A crew asked for an indicated airspeed its altitude does not allow under VMO/MMO flies the same
// true airspeed higher, at the first 500 ft step where it does: the turns LNAV flies then keep
// their radius. Where the altitude allows the speed, the crew flies it there.
inline CrewLevel crewLevel(double altitude, double knots) {
    const double trueAirspeed = trueAirspeedFromCas(knots, altitude);
    CrewLevel level{altitude, knots};
    while (level.knots > crewSpeedLimit(level.altitude) && level.altitude < 41000.0) {
        level.altitude += 500.0;
        level.knots = casForTrueAirspeed(trueAirspeed, level.altitude);
    }
    return level;
}

// A table's rows of a speed and an altitude, each flown at its speed or at the fastest a crew
// flies at its altitude, whichever is slower.
template <typename Rows>
auto atCrewSpeeds(const Rows& rows) {
    std::vector flown(std::begin(rows), std::end(rows));
    for (auto& row : flown) {
        row.speed = std::min(row.speed, crewSpeedLimit(row.altitude));
    }
    return flown;
}

} // namespace tavi::test

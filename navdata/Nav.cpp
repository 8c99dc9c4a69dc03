/*
 * Wraps angles into one turn and converts between degrees, north and east positive, and the
 * radians a Nav stores, where longitude is negated so west is positive.
 */
#include "navdata/Nav.h"

#include "platform/Angles.h"

#include <cmath>

namespace tavi {

double modTwoPi(double x) {
    const double remainder = x - kTwoPi * std::floor(x / kTwoPi);
    // A tiny negative x rounds up to exactly 2 pi.
    return remainder >= kTwoPi ? 0.0 : remainder;
}

// Maps pi itself to -pi: modTwoPi(2 pi) gives 0, and 0 minus pi is -pi.
double wrapPi(double x) {
    return modTwoPi(x + kPi) - kPi;
}

// 10 degrees east is stored as about -0.1745 rad.
Nav::Nav(double latitudeDeg, double longitudeDeg)
    : lat(latitudeDeg * kRadiansPerDegree), lon(longitudeDeg * -kRadiansPerDegree) {}

// The Radians tag takes both values as stored, with no conversion.
Nav::Nav(double latitudeRad, double longitudeRad, Radians) : lat(latitudeRad), lon(longitudeRad) {}

double Nav::latToRad(double degrees) const {
    return degrees * kRadiansPerDegree;
}

double Nav::lonToRad(double degrees) const {
    return degrees * -kRadiansPerDegree;
}

double Nav::radToLat(double radians) const {
    return radians * kDegreesPerRadian;
}

double Nav::radToLon(double radians) const {
    return radians * -kDegreesPerRadian;
}

} // namespace tavi

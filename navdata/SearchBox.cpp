/*
 * Finds the latitude-longitude box around a great-circle range circle and tests points against it;
 * where the circle reaches a pole, the box runs to that pole and spans every longitude.
 */
#include "navdata/SearchBox.h"

#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <cmath>

namespace tavi {

namespace {

constexpr double kPolarLatitude = 80.0;

} // namespace

SearchBox SearchBox::around(double latitude, double longitude, double rangeNm) {
    SearchBox box;
    const GcNav centre(latitude, longitude);
    double unusedLon = 0.0;
    centre.destination(180.0, rangeNm, box.south, unusedLon);
    centre.destination(0.0, rangeNm, box.north, unusedLon);

    const double range = rangeNm / kEarthRadiusNm;
    const double phi = latitude * kRadiansPerDegree;
    // At latitude 60 degrees, a range of 30 degrees of arc or more reaches the north pole.
    const bool reachesNorthPole = range >= kPi / 2.0 - phi;
    const bool reachesSouthPole = range >= kPi / 2.0 + phi;
    if (reachesNorthPole || latitude >= kPolarLatitude) {
        box.north = 90.0;
    }
    if (reachesSouthPole || latitude <= -kPolarLatitude) {
        box.south = -90.0;
    }

    if (reachesNorthPole || reachesSouthPole) {
        box.allLongitudes = true;
        box.west = -180.0;
        box.east = 180.0;
        return box;
    }
    // The widest longitude offset of the range circle; a course of 90 degrees from the centre
    // falls short of it away from the equator.
    const double halfWidth = std::asin(std::sin(range) / std::cos(phi)) * kDegreesPerRadian;
    // Neither pole is reached here, so sin(range) stays below cos(phi) and asin is defined; at
    // latitude 60 degrees a 10-degree range gives about 20.3 degrees on each side.
    box.west = normalize180(longitude - halfWidth);
    box.east = normalize180(longitude + halfWidth);
    return box;
}

bool SearchBox::contains(double latitude, double longitude) const {
    if (latitude < south || latitude > north) {
        return false;
    }
    if (allLongitudes) {
        return true;
    }
    if (west <= east) {
        return longitude >= west && longitude <= east;
    }
    // A box across the antimeridian has west above east, such as west 170 and east -170, which
    // holds 175 and -175.
    return longitude >= west || longitude <= east;
}

} // namespace tavi

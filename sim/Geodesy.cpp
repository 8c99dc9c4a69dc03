/*
 * Provides great-circle distance, initial bearing and destination on a sphere where one minute of
 * arc is one nautical mile, wraps angles into [0, 360) or (-180, 180], and builds the user
 * aircraft from panel tokens. The three geometry functions turn degrees into radians and share one
 * earth radius.
 */
#include "sim/Geodesy.h"

#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi::sim {

namespace {

// A circumference of 21600 minutes of arc, one nautical mile each, divided by 2π gives the radius.
constexpr double kEarthRadiusNm = 10800.0 / kPi;
constexpr double kGroundElevationUnitsPerMetre = 256.0;

} // namespace

double distanceNm(GeoPoint from, GeoPoint to) {
    const double lat1 = from.latitude * kRadiansPerDegree;
    const double lat2 = to.latitude * kRadiansPerDegree;
    const double dLat = lat2 - lat1;
    const double dLon = (to.longitude - from.longitude) * kRadiansPerDegree;
    // Haversine: a is the squared sine of half the central angle between the points.
    const double a = std::pow(std::sin(dLat / 2.0), 2.0) +
                     std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dLon / 2.0), 2.0);
    // Rounding can push sqrt(a) just above 1 for nearly antipodal points; the min keeps asin
    // defined.
    return 2.0 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(a)));
}

double bearingDegrees(GeoPoint from, GeoPoint to) {
    const double lat1 = from.latitude * kRadiansPerDegree;
    const double lat2 = to.latitude * kRadiansPerDegree;
    const double dLon = (to.longitude - from.longitude) * kRadiansPerDegree;
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x =
        std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // atan2 gives (-180, 180] with east positive: due east along the equator makes x = 0 and y >
    // 0, so 90 degrees.
    return degrees0To360(std::atan2(y, x) / kRadiansPerDegree);
}

GeoPoint destination(GeoPoint from, double courseDegrees, double distance) {
    const double lat1 = from.latitude * kRadiansPerDegree;
    const double course = courseDegrees * kRadiansPerDegree;
    const double angle = distance / kEarthRadiusNm;
    // The clamp keeps rounding from pushing the sine of the new latitude outside asin's domain.
    const double lat2 = std::asin(std::clamp(
        std::sin(lat1) * std::cos(angle) + std::cos(lat1) * std::sin(angle) * std::cos(course),
        -1.0, 1.0));
    const double dLon = std::atan2(std::sin(course) * std::sin(angle) * std::cos(lat1),
                                   std::cos(angle) - std::sin(lat1) * std::sin(lat2));
    return {lat2 / kRadiansPerDegree,
            degreesPlusMinus180(from.longitude + dLon / kRadiansPerDegree)};
}

double degrees0To360(double degrees) {
    const double reduced = std::fmod(degrees, 360.0);
    // fmod keeps the dividend's sign, so -90 stays -90 and then becomes 270.
    return reduced < 0.0 ? reduced + 360.0 : reduced;
}

double degreesPlusMinus180(double degrees) {
    const double reduced = degrees0To360(degrees);
    // 190 becomes -170, 180 stays 180, and -180 first becomes 180.
    return reduced > 180.0 ? reduced - 360.0 : reduced;
}

OwnAircraft ownAircraft(const Panel& panel) {
    // The ground elevation is divided by 256 to get metres, then turned into feet: a token of
    // 25600 is 100 m, about 328 ft.
    return {
        .position = {panel.token(kLatitudeToken) / kLatitudeUnitsPerDegree,
                     panel.token(kLongitudeToken) / kLongitudeUnitsPerDegree},
        .altitude = panel.token(kAltitudeToken) * kFeetPerMetre,
        .groundElevation =
            panel.token(kGroundElevationToken) / kGroundElevationUnitsPerMetre * kFeetPerMetre,
        .trueHeading = panel.token(kTrueHeadingToken),
        .magneticVariation = panel.token(kMagneticVariationToken),
    };
}

} // namespace tavi::sim

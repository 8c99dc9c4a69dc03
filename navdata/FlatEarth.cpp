/*
 * Projects points onto a flat plane around a reference point, scaling longitude differences by the
 * cosine of the reference latitude, and reports east and north offsets, distance and true bearing
 * in nautical miles and degrees.
 */
#include "navdata/FlatEarth.h"

#include "platform/Angles.h"

#include <cmath>

namespace tavi {

FlatEarth::FlatEarth(double latitudeDeg, double longitudeDeg)
    : Nav(latitudeDeg * kRadiansPerDegree, longitudeDeg * kRadiansPerDegree, Radians{}) {}

// Longitude converts exactly as latitude does.
double FlatEarth::lonToRad(double degrees) const {
    return latToRad(degrees);
}

void FlatEarth::offsetTo(double latDeg, double lonDeg, double& eastNm, double& northNm,
                         double& distanceNm, double& bearingDeg) const {
    const double north = latToRad(latDeg) - lat;
    // remainder folds the difference into [−π, π], so a point just across the ±180° meridian is a
    // short step away rather than almost a full turn.
    const double deltaLambda = std::remainder(lonToRad(lonDeg) - lon, kTwoPi);
    // Example: at 60° latitude a 1° longitude step gives cos 60° × 0.01745 ≈ 0.0087 radians east,
    // half the northward value of 1° latitude.
    const double east = std::cos(lat) * deltaLambda;
    double distance = 0.0;
    double bearing = 0.0;
    // A point at the reference itself keeps distance and bearing 0.
    if (east != 0.0 || north != 0.0) {
        distance = std::sqrt(north * north + east * east);
        bearing = modTwoPi(std::atan2(east, north));
    }
    eastNm = east * kEarthRadiusNm;
    northNm = north * kEarthRadiusNm;
    distanceNm = distance * kEarthRadiusNm;
    bearingDeg = bearing * kDegreesPerRadian;
}

void FlatEarth::eastNorthTo(double lat, double lon, double& eastNm, double& northNm) const {
    double distance = 0.0;
    double bearing = 0.0;
    offsetTo(lat, lon, eastNm, northNm, distance, bearing);
}

} // namespace tavi

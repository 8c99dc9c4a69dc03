#pragma once

#include <limits>

namespace tavi {

// Nautical miles around the earth: no route leg or distance a file holds is longer.
inline constexpr double kLongestDistance = 21600.0;

// Degrees per second no airframe rotates faster than, about any axis: a rate past it is no
// reading.
inline constexpr double kFastestRotation = 360.0;

// Whether a value read from a file lies within its bounds; never for a value that is not a
// number.
inline bool isWithin(double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
}

// Degrees of latitude and longitude that name a point on the earth.
inline bool isOnEarth(double latitude, double longitude) {
    return isWithin(latitude, -90.0, 90.0) && isWithin(longitude, -180.0, 180.0);
}

// Whether a heading or bearing in degrees is a reading: a sensor's may lie up to a turn past
// either end of the circle, and is reduced onto it by its reader.
inline bool isHeadingReading(double degrees) {
    return isWithin(degrees, -360.0, 720.0);
}

// A sensor's reading when it lies within what the sensor measures; not a number otherwise, since
// a value past the range is no measurement and must show as the sensor's failed form.
inline float measured(double value, double lowest, double highest) {
    return isWithin(value, lowest, highest) ? static_cast<float>(value)
                                            : std::numeric_limits<float>::quiet_NaN();
}

// A reading when it lies within what its sensor measures; the last good one otherwise, so a value
// that is no reading never reaches the system.
template <typename Reading>
Reading readingOrLast(double value, Reading last, double lowest, double highest) {
    return isWithin(value, lowest, highest) ? static_cast<Reading>(value) : last;
}

} // namespace tavi

#pragma once

#include <numbers>

namespace tavi {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kRadiansPerDegree = kPi / 180.0;
inline constexpr double kDegreesPerRadian = 180.0 / kPi;
// The same factors for the predictions that compute in float.
inline constexpr float kRadiansPerDegreeFloat = static_cast<float>(kRadiansPerDegree);
inline constexpr float kDegreesPerRadianFloat = static_cast<float>(kDegreesPerRadian);

// Degrees x pi / 180 and radians x 180 / pi, in that order: the same angle as a product with the
// factors above to within the last bit, but not always that bit, and the closed-loop flights
// depend on it. Code that multiplies or divides by a factor keeps doing so.
constexpr double toRadians(double degrees) {
    return degrees * kPi / 180.0;
}

constexpr double toDegrees(double radians) {
    return radians * 180.0 / kPi;
}

// An angle in degrees brought into [0, 360); -10 gives 350, 360 gives 0. A non-finite angle
// gives 0.
double normalize360(double degrees);

// The same as a float: an angle just below 360 that a float would round up to 360 gives 0.
float normalize360Float(double degrees);

// An angle in degrees brought into (-180, 180]; -180 gives 180. A non-finite angle gives 0.
double normalize180(double degrees);

// Sets both readings to the same cross-side blend w x a + (1 - w) x b, computed from the
// smaller of the two so that the result does not depend on the order of the pair.
void blendPair(float& a, float& b, float w);

} // namespace tavi

#pragma once

#include <cmath>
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
inline double normalize360(double degrees) {
    if (!std::isfinite(degrees)) {
        return 0.0;
    }
    const double remainder = std::fmod(degrees, 360.0);
    // A tiny negative remainder plus 360 rounds to 360, which the second remainder turns into 0;
    // a zero remainder of either sign becomes +0.
    return remainder <= 0.0 ? std::fmod(remainder + 360.0, 360.0) : remainder;
}

// The same as a float: an angle just below 360 that a float would round up to 360 gives 0.
inline float normalize360Float(double degrees) {
    const auto angle = static_cast<float>(normalize360(degrees));
    return angle < 360.0f ? angle : 0.0f;
}

// An angle in degrees brought into (-180, 180], in the angle's own precision; a non-finite
// angle gives 0.
template <typename Degrees>
Degrees wrappedTo180(Degrees degrees) {
    if (!std::isfinite(degrees)) {
        return Degrees(0);
    }
    const Degrees remainder = std::fmod(degrees, Degrees(360));
    if (remainder > Degrees(180)) {
        return remainder - Degrees(360);
    }
    if (remainder <= Degrees(-180)) {
        return remainder + Degrees(360);
    }
    return remainder;
}

// An angle in degrees brought into (-180, 180]; -180 gives 180. A non-finite angle gives 0.
inline double normalize180(double degrees) {
    const double angle = wrappedTo180(degrees);
    // -0 (from -360, for example) becomes +0.
    return angle == 0.0 ? 0.0 : angle;
}

// The same in single precision, for the geometry that computes in float.
inline float normalize180Float(float degrees) {
    return wrappedTo180(degrees);
}

// The signed turn from one direction to another in (-180, 180], in single precision; 0 where
// either is not finite.
inline float angleDifference(float fromDegrees, float toDegrees) {
    if (!std::isfinite(fromDegrees) || !std::isfinite(toDegrees)) {
        return 0.0f;
    }
    return normalize180Float(normalize180Float(toDegrees) - normalize180Float(fromDegrees));
}

// Sets both readings to the same cross-side blend w x a + (1 - w) x b, computed from the
// smaller of the two so that the result does not depend on the order of the pair.
inline void blendPair(float& a, float& b, float w) {
    const float blend = b <= a ? b + (a - b) * w : a + (b - a) * (1.0f - w);
    a = blend;
    b = blend;
}

} // namespace tavi

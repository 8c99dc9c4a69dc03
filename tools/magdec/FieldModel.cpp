/*
 * Computes the direction of the horizontal magnetic field, in degrees east of true north, from a
 * spherical-harmonic model of degree and order 3. potential() sums each Gauss coefficient pair
 * times a Schmidt semi-normalised Legendre function. modelVariation() takes central differences of
 * that sum in colatitude and longitude to get the north and east components, and their angle is
 * the result.
 */
#include "tools/magdec/FieldModel.h"

#include "navdata/Nav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavi::tools {

namespace {

struct Coefficient {
    int n;
    int m;
    double g;
    double h;
};

// Gauss coefficients in nT, degree and order up to 3.
constexpr std::array<Coefficient, 9> kCoefficients = {{
    {1, 0, -29404.8, 0.0},
    {1, 1, -1450.9, 4652.5},
    {2, 0, -2499.6, 0.0},
    {2, 1, 2982.0, -2991.6},
    {2, 2, 1677.0, -734.6},
    {3, 0, 1363.2, 0.0},
    {3, 1, -2381.2, -82.1},
    {3, 2, 1236.2, 241.9},
    {3, 3, 525.7, -543.4},
}};

// At a pole north is the direction of the given meridian.
constexpr double kNearPole = 89.999;
// Radians either side of the point for the central differences; only the ratio of the two
// derivatives reaches the angle.
constexpr double kStep = 1e-6;

// Schmidt semi-normalised associated Legendre function of cos(colatitude).
double legendre(int n, int m, double colatitude) {
    const double x = std::cos(colatitude);
    const double s = std::sin(colatitude);
    // Each (n, m) pair is keyed as n*10 + m, so (2, 1) is 21; the default serves (3, 3), the last
    // pair in the table.
    switch (n * 10 + m) {
    case 10:
        return x;
    case 11:
        return s;
    case 20:
        return (3.0 * x * x - 1.0) / 2.0;
    case 21:
        return std::sqrt(3.0) * x * s;
    case 22:
        return std::sqrt(3.0) / 2.0 * s * s;
    case 30:
        return (5.0 * x * x * x - 3.0 * x) / 2.0;
    case 31:
        return std::sqrt(6.0) / 4.0 * s * (5.0 * x * x - 1.0);
    case 32:
        return std::sqrt(15.0) / 2.0 * x * s * s;
    default:
        return std::sqrt(5.0 / 8.0) * s * s * s;
    }
}

// The field's potential at the surface, divided by the earth's radius.
double potential(double colatitude, double longitude) {
    double sum = 0.0;
    for (const Coefficient& c : kCoefficients) {
        // Each term is (g cos mλ + h sin mλ) times P(n, m); at the surface the radial factor of
        // every degree is 1, so it is left out.
        sum += (c.g * std::cos(c.m * longitude) + c.h * std::sin(c.m * longitude)) *
               legendre(c.n, c.m, colatitude);
    }
    return sum;
}

} // namespace

double modelVariation(double latitude, double longitude) {
    // Clamping keeps colatitude off 0 and 180 degrees, so the sine that divides the east component
    // is never zero; latitude 90 becomes colatitude 0.001 degrees.
    const double colatitude =
        (90.0 - std::clamp(latitude, -kNearPole, kNearPole)) * kRadiansPerDegree;
    const double lambda = longitude * kRadiansPerDegree;
    const double north =
        (potential(colatitude + kStep, lambda) - potential(colatitude - kStep, lambda)) /
        (2.0 * kStep);
    const double east =
        -(potential(colatitude, lambda + kStep) - potential(colatitude, lambda - kStep)) /
        (2.0 * kStep * std::sin(colatitude));
    // atan2(east, north) makes eastward variation positive: north 20000 and east -2000 give about
    // -5.7 degrees.
    return normalize180(std::atan2(east, north) * kDegreesPerRadian);
}

} // namespace tavi::tools

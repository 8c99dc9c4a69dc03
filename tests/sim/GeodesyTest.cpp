#include "sim/Geodesy.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

namespace tavi::sim {
namespace {

// The flight model and the terrain wrap angles with it every step, and the flights depend on
// every bit: it must give std::remainder's result exactly, on both sides of half a period, at
// it (where the library rounds the quotient to even), for zeros of either sign and for values
// that are not numbers.
TEST(RemainderOfPeriodTest, GivesTheLibrarysRemainderToTheBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        double period;
    } cases[] = {
        {0.0, 360.0},
        {-0.0, 360.0},
        {24.3, 360.0},
        {-179.99999999999997, 360.0},
        {180.0, 360.0},
        {-180.0, 360.0},
        {std::nextafter(180.0, 360.0), 360.0},
        {std::nextafter(-180.0, -360.0), 360.0},
        {540.0, 360.0},
        {-540.0, 360.0},
        {719.5, 360.0},
        {1.0e17, 360.0},
        {kPi, 2.0 * kPi},
        {-kPi, 2.0 * kPi},
        {std::nextafter(kPi, 4.0), 2.0 * kPi},
        {3.0 * kPi, 2.0 * kPi},
        {-0.2, 2.0 * kPi},
        {infinity, 360.0},
        {nan, 360.0},
    };
    for (const auto& c : cases) {
        const double library = std::remainder(c.value, c.period);
        const double shortcut = remainderOfPeriod(c.value, c.period);
        if (std::isnan(library)) {
            EXPECT_TRUE(std::isnan(shortcut)) << c.value << " in " << c.period;
        } else {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(shortcut), std::bit_cast<std::uint64_t>(library))
                << c.value << " in " << c.period << ": " << shortcut << " for " << library;
        }
    }
}

} // namespace
} // namespace tavi::sim

#include "avionics/Ahrs.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// The crew disconnects the autopilot in a climb or descent at a vertical speed and takes the
// hands off: the elevator stays where the servo left it, the trim where autotrim set it, the
// thrust levers where they were. The aircraft swings into the flight its trim and thrust hold
// through a phugoid that damps: each swing of the vertical speed smaller than the last.
struct HandsOff {
    const char* name;
    double altitude;
    double speed;
    int32_t verticalSpeed;
    double thrustLever;
};

void PrintTo(const HandsOff& row, std::ostream* out) {
    *out << row.name;
}

// The vertical speed's turning points: each extreme it turns back from by more than a small
// margin. A trend in the mean shifts them without hiding any, even a climb that dies out as the
// aircraft levels off within the flight.
std::vector<double> phugoidExtremes(const std::vector<double>& verticalSpeeds) {
    constexpr double kTurnFpm = 50.0;
    std::vector<double> result;
    double extreme = verticalSpeeds.front();
    double direction = 0.0;
    for (const double v : verticalSpeeds) {
        if (direction == 0.0 && std::fabs(v - extreme) > kTurnFpm) {
            direction = v > extreme ? 1.0 : -1.0;
        }
        if ((v - extreme) * direction > 0.0) {
            extreme = v;
        } else if ((extreme - v) * direction > kTurnFpm) {
            result.push_back(extreme);
            extreme = v;
            direction = -direction;
        }
    }
    return result;
}

class HandsOffPhugoidTest : public testing::TestWithParam<HandsOff> {};

TEST_P(HandsOffPhugoidTest, ThePhugoidDampsHandsOff) {
    const HandsOff& row = GetParam();
    FlightScenario flight;
    flight.startInFlight(46.0, 10.0, row.altitude, 90.0, row.speed);
    flight.setAltitudePreselect(
        static_cast<int32_t>(row.altitude + 20000.0 * (row.verticalSpeed > 0 ? 1.0 : -1.0)));
    flight.setHeadingBug(static_cast<int32_t>(std::lround(flight.headingMagnetic())));
    flight.pressAutopilotEngage();
    flight.pressKey(kHeadingModeEvent);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(row.verticalSpeed);
    flight.setThrustLevers(row.thrustLever);
    flight.fly(60.0);
    ASSERT_TRUE(flight.autopilot().engaged());
    flight.pressAutopilotEngage();

    const Ahrs& ahrs = *flight.aircraft().ahrs();
    std::vector<double> verticalSpeeds;
    double lowest = flight.altitudeFeet();
    flight.fly(480.0, [&] {
        verticalSpeeds.push_back(ahrs.unit(1).verticalSpeed);
        lowest = std::min(lowest, flight.altitudeFeet());
    });
    // From each turning point of the vertical speed to the next.
    const std::vector<double> extremes = phugoidExtremes(verticalSpeeds);
    std::vector<double> swing;
    std::string listed;
    for (std::size_t i = 1; i < extremes.size(); ++i) {
        swing.push_back(std::fabs(extremes[i] - extremes[i - 1]));
        listed += " " + std::to_string(static_cast<int>(std::lround(swing.back())));
    }
    std::printf("hands off after a disconnect %s: vertical speed swings (fpm, extreme to extreme)"
                "%s, lowest %.0f ft\n",
                row.name, listed.c_str(), lowest);
    ASSERT_GE(swing.size(), 4u) << "a phugoid swings";
    EXPECT_LT(swing.back(), 0.6 * swing.front()) << "the phugoid damps";
    for (std::size_t i = 2; i < swing.size(); ++i) {
        EXPECT_LT(swing[i], swing[i - 2] + 50.0) << "swing " << i;
    }
    EXPECT_LT(swing.front(), 3000.0);
    EXPECT_FALSE(flight.autopilot().engaged());
    EXPECT_FALSE(flight.simulator().flight.crashed());
}

INSTANTIATE_TEST_SUITE_P(
    Disconnects, HandsOffPhugoidTest,
    testing::Values(HandsOff{"ClimbAt10000Ft250Kt", 10000.0, 250.0, 2000, 65.0},
                    HandsOff{"DescentAt20000Ft280Kt", 20000.0, 280.0, -2500, 28.5},
                    HandsOff{"ClimbAt25000Ft260Kt", 25000.0, 260.0, 1000, 72.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

// An engine fails in cruise with the autopilot in HDG and ALT; the crew puts no rudder in and
// holds the speed with the thrust levers. The thrust of the other engine yaws the aircraft
// towards the failed one: heading hold banks against it and, once the heading has settled,
// holds the selected heading within a degree for ten minutes.
struct EngineOut {
    const char* name;
    double altitude;
    double speed;
    int failedEngine;
};

void PrintTo(const EngineOut& row, std::ostream* out) {
    *out << row.name;
}

class EngineOutHeadingTest : public testing::TestWithParam<EngineOut> {};

TEST_P(EngineOutHeadingTest, HoldsTheSelectedHeadingWithoutRudder) {
    const EngineOut& row = GetParam();
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, row.altitude, 90.0, row.speed);
    const auto selected = static_cast<int32_t>(std::lround(flight.headingMagnetic()));
    flight.engageAltitudeAndHeadingHold(row.altitude);
    const auto holdSpeed = [&] {
        flight.holdSpeed(row.speed);
    };
    flight.fly(30.0, holdSpeed);
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Hdg);

    flight.simulator().failEngine(row.failedEngine);
    double largestTransient = 0.0;
    const auto headingError = [&] {
        return std::remainder(flight.headingMagnetic() - selected, 360.0);
    };
    flight.fly(120.0, [&] {
        holdSpeed();
        largestTransient = std::max(largestTransient, std::fabs(headingError()));
    });
    double settled = 0.0;
    double meanBank = 0.0;
    int samples = 0;
    flight.fly(600.0, [&] {
        holdSpeed();
        settled = std::max(settled, std::fabs(headingError()));
        meanBank += flight.autopilot().bankCommand();
        ++samples;
    });
    std::printf("engine %d out at %.0f ft %.0f kt in HDG: %.1f deg off at most in the first "
                "2 min, then at most %.2f deg for 10 min (%+.2f at the end), bank %+.1f deg, "
                "%.0f kt, %+.0f ft\n",
                row.failedEngine, row.altitude, row.speed, largestTransient, settled,
                headingError(), meanBank / std::max(samples, 1), flight.indicatedKnots(),
                flight.altitudeFeet() - row.altitude);
    EXPECT_LT(settled, 1.0);
    EXPECT_LT(largestTransient, 10.0);
    EXPECT_TRUE(flight.autopilot().engaged());
}

INSTANTIATE_TEST_SUITE_P(Failures, EngineOutHeadingTest,
                         testing::Values(EngineOut{"LeftAt20000Ft250Kt", 20000.0, 250.0, 1},
                                         EngineOut{"RightAt20000Ft250Kt", 20000.0, 250.0, 2},
                                         EngineOut{"LeftAt10000Ft220Kt", 10000.0, 220.0, 1},
                                         EngineOut{"RightAt25000Ft240Kt", 25000.0, 240.0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

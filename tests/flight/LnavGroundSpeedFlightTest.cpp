#include "avionics/Gps.h"
#include "platform/Angles.h"
#include "support/LnavRoute.h"
#include "support/NonFiniteValues.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tavi::test {

// A ground speed the simulator's GPS gives that is no ground speed, from a point of the route on:
// on the first leg's straight, or 1.5 nm before its fix WPA, where LNAV turns 30 degrees right.
struct GroundSpeedRow {
    std::string name;
    // None: the GPS's own reading, the flight the others compare with.
    std::optional<double> reading;
    bool inTurn;
};

void PrintTo(const GroundSpeedRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

constexpr double kTurnStart = 1.5;
constexpr double kFlownSeconds = 60.0;
// LNAV's bank below 10,000 ft is 24.8 degrees; the turn's roll-in overshoots it a little.
constexpr double kMostBank = 28.0;
constexpr double kMostAltitudeChange = 200.0;
constexpr double kMostOffTrack = 0.25;

class LnavGroundSpeedTest : public testing::TestWithParam<GroundSpeedRow> {};

// LNAV flies on the air data when the GPS ground speed is no reading: the turn is flown at LNAV's
// bank and the straight held, at the altitude held, and the PFD shows no GPS ground speed.
TEST_P(LnavGroundSpeedTest, LnavFliesOnTheAirDataWhenTheGroundSpeedIsNoReading) {
    const GroundSpeedRow& row = GetParam();
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    if (row.inTurn) {
        const RouteFix& wpa = LnavRoute::kFixes[0];
        ASSERT_TRUE(flight.flyUntil(600.0, [&] {
            const auto& state = flight.simulator().flight.state();
            return GcNav::distanceBetween(state.latitude, state.longitude, wpa.latitude,
                                          wpa.longitude) < kTurnStart;
        }));
    }
    if (row.reading) {
        flight.simulator().panel.answerVariable("GROUND VELOCITY", 0, *row.reading);
    }
    double mostBank = 0.0;
    double mostAltitudeChange = 0.0;
    double mostOffTrack = 0.0;
    const double altitude = flight.altitudeFeet();
    flight.fly(kFlownSeconds, [&] {
        flight.holdSpeed(route.flownSpeed());
        const auto& state = flight.simulator().flight.state();
        mostBank = std::max(mostBank, std::fabs(state.bank) * kDegreesPerRadian);
        mostAltitudeChange =
            std::max(mostAltitudeChange, std::fabs(flight.altitudeFeet() - altitude));
        if (!route.onArc()) {
            double crossTrack = 0.0;
            double alongTrack = 0.0;
            route.offsets(route.activeFix(), crossTrack, alongTrack);
            mostOffTrack = std::max(mostOffTrack, std::fabs(crossTrack));
        }
    });
    std::printf("%s: bank %.1f deg, altitude change %.0f ft, off track %.3f nm\n", row.name.c_str(),
                mostBank, mostAltitudeChange, mostOffTrack);
    EXPECT_LT(mostBank, kMostBank);
    EXPECT_LT(mostAltitudeChange, kMostAltitudeChange);
    EXPECT_LT(mostOffTrack, kMostOffTrack);
    EXPECT_EQ(route.activeFix(), row.inTurn ? 1u : 0u) << "WPA sequenced in the turn only";
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    EXPECT_EQ(gpsGroundSpeed(flight.aircraft()).has_value(), !row.reading);
}

const GroundSpeedRow kGroundSpeedRows[] = {
    {"MeasuredInTheTurn", std::nullopt, true}, {"NaNInTheTurn", kNaN, true},
    {"NaNOnTheStraight", kNaN, false},         {"Huge", 1e30, false},
    {"TooFastInTheTurn", 2000.0, true},        {"BackwardsOnTheStraight", -50.0, false},
};

INSTANTIATE_TEST_SUITE_P(Readings, LnavGroundSpeedTest,
                         testing::ValuesIn(tableRows(kGroundSpeedRows)),
                         [](const testing::TestParamInfo<GroundSpeedRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace tavi::test

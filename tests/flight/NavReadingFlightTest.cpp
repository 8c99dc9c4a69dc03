#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/IlsApproach.h"
#include "support/NonFiniteValues.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tavi::test {

// A NAV receiver value that is no reading, from the moment the autopilot has captured both beams
// of the ILS on.
struct NavReadingRow {
    std::string name;
    const char* variable;
    double value;
};

void PrintTo(const NavReadingRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

constexpr double kFlownSeconds = 20.0;
// The localizer's loss is flown on the roll law for 5 s, then the approach is cancelled.
constexpr double kCancelledWithin = 6.0;
// The bank the localizer law asks for at a full-scale deviation is 8.8 degrees.
constexpr double kMostBank = 8.8;
constexpr double kMostOffCentreline = 0.15;
constexpr double kLocalizerThresholdLatitude = 47.0;
constexpr double kLocalizerThresholdLongitude = 7.98;

class NavReadingTest : public testing::TestWithParam<NavReadingRow> {};

// The loss of the localizer is what a value that is no reading amounts to: the autopilot holds
// the wings as they were, then drops LOC and GS for the crew to see, instead of banking towards a
// course or a deviation that is not one.
TEST_P(NavReadingTest, AReadingThatIsNoneIsFlownAsALostLocalizer) {
    const NavReadingRow& row = GetParam();
    FlightScenario flight;
    IlsApproach approach(flight);
    approach.setUp();
    ASSERT_TRUE(flight.flyUntil(
        300.0,
        [&] {
            return flight.fd().lateralMode() == FdLateralMode::Loc &&
                   flight.fd().verticalMode() == FdVerticalMode::Gs;
        },
        [&] { approach.fly(); }));
    flight.fly(5.0, [&] { approach.fly(); });
    flight.simulator().panel.answerVariable(row.variable, 1, row.value);
    const double lostAt = flight.simulator().simulatorSeconds();
    // The runway's centreline: the great circle through the threshold on the course 090.
    double outLatitude = 0.0;
    double outLongitude = 0.0;
    GcNav(kLocalizerThresholdLatitude, kLocalizerThresholdLongitude)
        .destination(270.0, 20.0, outLatitude, outLongitude);
    double mostBank = 0.0;
    double mostOff = 0.0;
    bool cancelled = false;
    flight.fly(kFlownSeconds, [&] {
        approach.fly();
        const auto& state = flight.simulator().flight.state();
        mostBank = std::max(mostBank, std::fabs(state.bank) * kDegreesPerRadian);
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(outLatitude, outLongitude, kLocalizerThresholdLatitude,
                                 kLocalizerThresholdLongitude, state.latitude, state.longitude,
                                 crossTrack, along);
        mostOff = std::max(mostOff, std::fabs(crossTrack));
        if (flight.simulator().simulatorSeconds() - lostAt <= kCancelledWithin) {
            cancelled = flight.fd().lateralMode() != FdLateralMode::Loc &&
                        flight.fd().verticalMode() != FdVerticalMode::Gs;
        }
    });
    std::printf("%s: bank %.1f deg, off the centreline %.3f nm\n", row.name.c_str(), mostBank,
                mostOff);
    EXPECT_LT(mostBank, kMostBank);
    EXPECT_LT(mostOff, kMostOffCentreline);
    EXPECT_TRUE(cancelled) << "LOC and GS left within " << kCancelledWithin << " s";
}

const NavReadingRow kNavReadingRows[] = {
    {"CourseNaN", "NAV LOCALIZER", kNaN},  {"CourseInfinite", "NAV LOCALIZER", kInfinity},
    {"CourseHuge", "NAV LOCALIZER", 1e30}, {"CdiPastItsScale", "NAV CDI", 200.0},
    {"CdiHuge", "NAV CDI", 1e30},
};

INSTANTIATE_TEST_SUITE_P(Readings, NavReadingTest, testing::ValuesIn(tableRows(kNavReadingRows)),
                         [](const testing::TestParamInfo<NavReadingRow>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace tavi::test

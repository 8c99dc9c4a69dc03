#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr double kLevelChangeStart = 200.0;
constexpr int32_t kLevelChangeTarget = 208;

// A climb in IAS begun 8 kt below its target at climb thrust: the level-change law captures the
// speed once and flies it to the target, instead of capturing and letting go in one frame and
// restarting its controller every frame.
TEST(LevelChangeFlightTest, AClimbBelowItsSpeedReachesItAndHoldsIt) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 8000.0, 90.0, kLevelChangeStart);
    flight.pressAutopilotEngage();
    flight.setAltitudePreselect(15000);
    flight.setThrustLevers(62.0);
    flight.fly(0.5);
    flight.fd().selectSpeedMode(true);
    flight.fly(0.5);
    flight.pressKey(kIasEvent, kLevelChangeTarget);
    flight.fly(0.5);
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Speed);
    ASSERT_EQ(flight.fd().iasTarget(), kLevelChangeTarget);

    const Adc& adc = *flight.aircraft().adc();
    flight.fly(60.0);
    const double afterAMinute = adc.indicatedAirspeed;
    double lowest = afterAMinute;
    double highest = afterAMinute;
    double lowestClimb = 1e9;
    flight.fly(60.0, [&] {
        lowest = std::min(lowest, double{adc.indicatedAirspeed});
        highest = std::max(highest, double{adc.indicatedAirspeed});
        lowestClimb =
            std::min(lowestClimb, double{flight.aircraft().ahrs()->unit(1).verticalSpeed});
    });
    std::printf("level change: CAS %.1f kt after 60 s (target %d, start %.0f), %.1f..%.1f kt in "
                "the next minute, climbing at least %.0f fpm\n",
                afterAMinute, kLevelChangeTarget, kLevelChangeStart, lowest, highest, lowestClimb);
    EXPECT_NEAR(afterAMinute, kLevelChangeTarget, 2.0);
    EXPECT_GT(lowest, kLevelChangeTarget - 2.0);
    EXPECT_LT(highest, kLevelChangeTarget + 2.0);
    EXPECT_GT(lowestClimb, 0.0) << "the climb goes on";
    EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Speed);
}

// A climb in SPD at climb thrust, levelled at its preselect by ASEL's capture and ALT's hold,
// from low to high: the seconds from the capture to 10 ft below the preselect are those the
// autopilot's level-off gives the flight management, which places the top of climb by them.
// Timed by the climb tables alone, the top of climb moved 3-5 nm as the aircraft levelled.
struct LevelOffRow {
    double altitude;
    double knots;
    int32_t preselect;
};

// Climb thrust and the row's speed in SPD, until ASEL captures the preselect.
bool climbToCapture(FlightScenario& flight, const LevelOffRow& row) {
    flight.setThrustLevers(FlightScenario::kClimbLever);
    flight.fly(0.5);
    flight.fd().selectSpeedMode(true);
    flight.fly(0.5);
    flight.pressKey(kIasEvent, static_cast<int32_t>(row.knots));
    return flight.flyUntil(900.0,
                           [&] { return flight.fd().verticalMode() == FdVerticalMode::Asel; });
}

TEST(LevelChangeFlightTest, LevelsOffInTheSecondsThePredictionsTakeForIt) {
    constexpr LevelOffRow kRows[] = {{3000.0, 220.0, 5000},
                                     {13000.0, 250.0, 15000},
                                     {23000.0, 270.0, 25000},
                                     {33000.0, 250.0, 35000}};
    constexpr float kReachedWithin = 10.0f;
    for (const LevelOffRow& row : kRows) {
        SCOPED_TRACE(row.preselect);
        FlightScenario flight;
        flight.startInFlight(47.0, 8.0, row.altitude, 90.0, row.knots);
        flight.pressAutopilotEngage();
        flight.setAltitudePreselect(row.preselect);
        ASSERT_TRUE(climbToCapture(flight, row)) << "ASEL captures";
        const FlightDirector& fd = flight.fd();
        const double capturedAt = flight.simulator().simulatorSeconds();
        const auto toGo = static_cast<float>(row.preselect - flight.altitudeFeet());
        const float climb = flight.aircraft().ahrs()->unit(1).verticalSpeed;
        const float trueAirspeed = flight.aircraft().adc()->trueAirspeed;
        const float predicted = fd.levelOff().secondsToLevel(
            static_cast<float>(row.preselect), climb, toGo, kReachedWithin, trueAirspeed);
        ASSERT_TRUE(flight.flyUntil(
            300.0, [&] { return flight.altitudeFeet() >= row.preselect - kReachedWithin; }));
        const double flown = flight.simulator().simulatorSeconds() - capturedAt;
        std::printf("level-off at %d ft: captured %.0f ft below at %+.0f fpm, %.1f s to %.0f ft "
                    "below flown, %.1f predicted\n",
                    row.preselect, toGo, climb, flown, kReachedWithin, predicted);
        // The pitch loop's lag follows the true airspeed and the gain: held at one figure for every
        // height, the level-offs between FL150 and FL250 ran 5 s longer than it gave.
        EXPECT_NEAR(flown, predicted, 3.0);
    }
}

// A level-off climbed at climb thrust in SPD, the crew turning the heading bug half round as ASEL
// captures: the altitude each second from the capture on, and the seconds to 10 ft below.
struct LevelOffClimb {
    std::vector<double> altitudes;
    double secondsToLevel = 0.0;
};

LevelOffClimb climbLevelOff(const LevelOffRow& row, bool turning) {
    FlightScenario flight(std::string(FlightScenario::kEnginesRunning) +
                          "[Autopilot]\nmaxBank=25\n");
    flight.startInFlight(47.0, 8.0, row.altitude, 90.0, row.knots);
    flight.pressAutopilotEngage();
    flight.setAltitudePreselect(row.preselect);
    flight.setHeadingBug(90);
    flight.pressKey(kHeadingModeEvent);
    LevelOffClimb climb;
    if (!climbToCapture(flight, row)) {
        ADD_FAILURE() << "ASEL captures";
        return climb;
    }
    if (turning) {
        flight.setHeadingBug(270);
    }
    const double capturedAt = flight.simulator().simulatorSeconds();
    double largestBank = 0.0;
    climb.altitudes.push_back(flight.altitudeFeet());
    for (int second = 0; second < 60; ++second) {
        flight.fly(1.0, [&] {
            largestBank =
                std::max(largestBank, std::fabs(double{flight.autopilot().bankCommand()}));
            if (climb.secondsToLevel == 0.0 && flight.altitudeFeet() >= row.preselect - 10.0) {
                climb.secondsToLevel = flight.simulator().simulatorSeconds() - capturedAt;
            }
        });
        climb.altitudes.push_back(flight.altitudeFeet());
    }
    if (turning) {
        EXPECT_GT(largestBank, 24.0) << "the capture is flown in the turn";
    }
    return climb;
}

// A level-off captured wings level and one captured rolling into a 25-degree turn climb the same
// path, the path the predictions time a level-off by. Left to the vertical-speed loop, the nose
// lagged what level flight in the turn needs: the capture in the turn climbed 8-9 ft under the
// one wings level and took 1.6-3.2 s longer, and on a longer capture at FL230 the last 259 ft
// took 30.6 s where the predictions had 19.3 s.
TEST(LevelChangeFlightTest, ALevelOffInATurnClimbsThePathOfOneWingsLevel) {
    constexpr LevelOffRow kRows[] = {
        {6000.0, 220.0, 8000}, {13000.0, 250.0, 15000}, {21000.0, 270.0, 23000}};
    for (const LevelOffRow& row : kRows) {
        SCOPED_TRACE(row.preselect);
        const LevelOffClimb level = climbLevelOff(row, false);
        const LevelOffClimb turning = climbLevelOff(row, true);
        ASSERT_EQ(level.altitudes.size(), turning.altitudes.size());
        double apart = 0.0;
        for (size_t second = 0; second < level.altitudes.size(); ++second) {
            apart = std::max(apart, std::fabs(turning.altitudes[second] - level.altitudes[second]));
        }
        std::printf("level-off at %d ft in a turn: at most %.1f ft from the one wings level, "
                    "%.1f s to 10 ft below against %.1f s\n",
                    row.preselect, apart, turning.secondsToLevel, level.secondsToLevel);
        EXPECT_LT(apart, 6.0);
        EXPECT_NEAR(turning.secondsToLevel, level.secondsToLevel, 1.0);
    }
}

} // namespace
} // namespace tavi::test

#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "support/FlightScenario.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

namespace tavi::test {
namespace {

// The autopilot flies a vertical speed the thrust cannot hold, or one at which the thrust runs
// into the maximum operating speed, with the preselected altitude on either side, so that only
// the protection keeps the speed within its limits; the idle climbs go in and out of it three
// times.
struct ProtectedFlight {
    const char* name;
    double altitude;
    double speed;
    int32_t verticalSpeed;
    int32_t preselect;
    double thrustLever;
    // Once on, the protection holds until the selected vertical speed can be flown without
    // passing the limit: it does not switch on and off as the speed crosses it.
    int mostEpisodes;
};

void PrintTo(const ProtectedFlight& flight, std::ostream* out) {
    *out << flight.name;
}

class SpeedProtectionTest : public testing::TestWithParam<ProtectedFlight> {
protected:
    void SetUp() override {
        const ProtectedFlight& row = GetParam();
        flight.startInFlight(47.0, 8.0, row.altitude, 90.0, row.speed);
        flight.pressAutopilotEngage();
        flight.setAltitudePreselect(row.preselect);
        flight.setThrustLevers(row.thrustLever);
        flight.fd().selectVerticalSpeedMode(true);
        flight.fd().setVerticalSpeedTarget(row.verticalSpeed);
        flight.fly(1.0);
        ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Vs);
    }

    FlightScenario flight;
};

TEST_P(SpeedProtectionTest, KeepsTheSpeedWithinItsLimits) {
    const Adc& adc = *flight.aircraft().adc();
    double lowest = flight.indicatedKnots();
    double highest = lowest;
    double secondsAboveVmo = 0.0;
    double closestToVmo = 1e9;
    double wrongWay = 0.0;
    int overspeeds = 0;
    bool wasOverspeed = false;
    int episodes = 0;
    bool wasProtected = false;
    double largestCommandStep = 0.0;
    float lastCommand = flight.autopilot().pitchCommand();
    double last = flight.simulator().simulatorSeconds();
    flight.fly(190.0, [&] {
        const double now = flight.simulator().simulatorSeconds();
        const float cas = adc.indicatedAirspeed;
        const float pitch = flight.aircraft().ahrs()->unit(1).pitch;
        const float command = flight.autopilot().pitchCommand();
        lowest = std::min(lowest, double{cas});
        highest = std::max(highest, double{cas});
        closestToVmo = std::min(closestToVmo, double{adc.maxOperatingSpeed - cas});
        const bool overspeed = cas > adc.maxOperatingSpeed;
        if (overspeed) {
            secondsAboveVmo += now - last;
            // The nose must not go down into an overspeed (simulator sign: up is negative).
            wrongWay = std::max(wrongWay, double{command - pitch});
        }
        if (cas < 1.13f * adc.minimumSpeed && flight.fd().isSpeedProtectionActive()) {
            wrongWay = std::max(wrongWay, double{pitch - command});
        }
        overspeeds += overspeed && !wasOverspeed ? 1 : 0;
        wasOverspeed = overspeed;
        const bool protecting = flight.fd().isSpeedProtectionActive();
        episodes += protecting && !wasProtected ? 1 : 0;
        wasProtected = protecting;
        largestCommandStep = std::max(largestCommandStep, double{std::fabs(command - lastCommand)});
        lastCommand = command;
        last = now;
    });
    std::printf("%s: CAS %.1f..%.1f (Vmin %.1f, VMO %.1f at the end, closest %+.1f kt below "
                "it), %d overspeeds, %.1f s above VMO, wrong way %.2f, %d protection episodes, "
                "pitch command step %.2f, %.0f ft\n",
                GetParam().name, lowest, highest, adc.minimumSpeed, adc.maxOperatingSpeed,
                closestToVmo, overspeeds, secondsAboveVmo, wrongWay, episodes, largestCommandStep,
                flight.altitudeFeet());
    EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Vs)
        << "the flight left the vertical speed the protection eases";
    EXPECT_GE(episodes, 1);
    EXPECT_LE(episodes, GetParam().mostEpisodes);
    EXPECT_LT(largestCommandStep, FlightScenario::kLargestPitchCommandStep)
        << "each episode starts, flies and ends with the nose moved as the autopilot flies it";
    EXPECT_TRUE(flight.autopilot().engaged());
    EXPECT_GT(lowest, adc.minimumSpeed);
    EXPECT_EQ(overspeeds, 0);
    EXPECT_LT(wrongWay, 0.5) << "the protection moved the nose toward the limit";
}

INSTANTIATE_TEST_SUITE_P(
    Flights, SpeedProtectionTest,
    testing::Values(
        ProtectedFlight{"idle climb", 8000.0, 180.0, 3000, 15000, 28.5, 2},
        ProtectedFlight{"idle climb, preselect below", 8000.0, 180.0, 3000, 3000, 28.5, 2},
        // Full thrust climbs at 2,400-3,200 fpm at VMO: a preselect at FL200 was captured after
        // 176 s, and ASEL levels off without the protection.
        ProtectedFlight{"full-thrust climb", 12000.0, 290.0, 300, 25000, 75.0, 2},
        ProtectedFlight{"full-thrust climb, preselect below", 12000.0, 290.0, 300, 5000, 75.0, 2},
        ProtectedFlight{"steep descent", 22000.0, 280.0, -6000, 30000, 28.5, 2},
        ProtectedFlight{"steep descent, preselect below", 22000.0, 280.0, -6000, 5000, 28.5, 2},
        // VMO falls from 320 kt at 10,000 ft to 250 kt at 8,000 ft.
        ProtectedFlight{"idle descent through 10,000 ft", 12000.0, 310.0, -6000, 1000, 28.5, 2},
        ProtectedFlight{"descent through 10,000 ft above idle", 11000.0, 300.0, -3000, 1000, 38.0,
                        2}),
    [](const testing::TestParamInfo<ProtectedFlight>& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

struct VmoDescent {
    double altitude;
    double speed;
    int32_t verticalSpeed;
    double lever;
};

VmoDescent drawnVmoDescent(std::mt19937& random) {
    VmoDescent d;
    d.altitude = std::uniform_real_distribution<double>(10500.0, 13000.0)(random);
    d.speed = std::uniform_real_distribution<double>(290.0, 315.0)(random);
    d.verticalSpeed = 100 * std::uniform_int_distribution<int32_t>(-70, -20)(random);
    d.lever = std::uniform_real_distribution<double>(28.5, 40.0)(random);
    return d;
}

void flyVmoDescent(int draw, const VmoDescent& d) {
    char name[96];
    std::snprintf(name, sizeof name, "draw %d: %.0f ft %.0f kt %+d fpm lever %.1f", draw,
                  d.altitude, d.speed, d.verticalSpeed, d.lever);
    SCOPED_TRACE(name);
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, d.altitude, 90.0, d.speed);
    flight.pressAutopilotEngage();
    flight.setAltitudePreselect(1000);
    flight.setThrustLevers(d.lever);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(d.verticalSpeed);
    const Adc& adc = *flight.aircraft().adc();
    double closestToVmo = 1e9;
    int episodes = 0;
    bool wasProtected = false;
    flight.flyUntil(
        400.0, [&] { return flight.altitudeFeet() < 7500.0; },
        [&] {
            closestToVmo =
                std::min(closestToVmo, double{adc.maxOperatingSpeed - adc.indicatedAirspeed});
            const bool protecting = flight.fd().isSpeedProtectionActive();
            episodes += protecting && !wasProtected ? 1 : 0;
            wasProtected = protecting;
        });
    std::printf("descent through 10,000 ft %s: closest %+.1f kt below VMO, %d protection "
                "episodes, down to %.0f ft\n",
                name, closestToVmo, episodes, flight.altitudeFeet());
    EXPECT_GT(closestToVmo, 0.0);
    EXPECT_LE(episodes, 2);
    EXPECT_LT(flight.altitudeFeet(), 8000.0) << "the descent reached the lowest VMO";
    EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Vs);
    EXPECT_TRUE(flight.autopilot().engaged());
}

constexpr unsigned kVmoDescentSeed = 47003;

// Seeded descents in VS through 10,000 ft, where VMO falls 70 kt in 2,000 ft, from idle to a
// little thrust: the protection comes on once and holds the speed below the falling VMO down to
// the level part of it below 8,000 ft.
TEST(OverspeedDescentSweep, StaysBelowTheFallingVmoFromDrawnStarts) {
    std::mt19937 random(kVmoDescentSeed);
    const SweepDrawRange draws = sweepDrawRange(3, 40);
    for (int draw = 0; draw < draws.end; ++draw) {
        const VmoDescent descent = drawnVmoDescent(random);
        if (draws.flies(draw)) {
            flyVmoDescent(draw, descent);
        }
    }
}

// Draw 108, VS -3,700 at 314 kt from 11,767 ft: the protection came on as the speed's trend
// reached 5 kt per 10 s at 10,900 ft, let go as it fell back under that and came on again,
// three episodes in a second.
TEST(OverspeedDescentDraws, StaysBelowTheFallingVmoInOneEpisode) {
    std::mt19937 random(kVmoDescentSeed);
    for (int draw = 0; draw <= 108; ++draw) {
        const VmoDescent d = drawnVmoDescent(random);
        if (draw == 108) {
            flyVmoDescent(draw, d);
        }
    }
}

// VS -5000 with the thrust up runs into VMO: the protection catches the speed within 5 kt of
// it, easing the descent as far as the thrust makes it, and gives the descent back once the crew
// brings the thrust to idle. High up, even at idle the aircraft cannot descend at 5000 fpm below
// VMO: the protection keeps the descent as steep as the speed allows until it can.
TEST(OverspeedInVerticalSpeedTest, CatchesTheSpeedAndGivesTheDescentBackAtIdle) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 24000.0, 90.0, 280.0);
    flight.pressAutopilotEngage();
    flight.setAltitudePreselect(5000);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(-5000);
    flight.setThrustLevers(60.0);
    const Adc& adc = *flight.aircraft().adc();
    const Ahrs& ahrs = *flight.aircraft().ahrs();
    double mostAboveVmo = -1e9;
    const auto watchSpeed = [&] {
        mostAboveVmo =
            std::max(mostAboveVmo, double{adc.indicatedAirspeed - adc.maxOperatingSpeed});
    };
    flight.fly(60.0, watchSpeed);
    const bool protectedAtThrust = flight.fd().isSpeedProtectionActive();
    const float verticalSpeedAtThrust = ahrs.unit(1).verticalSpeed;

    flight.setThrustLevers(28.5);
    const double idleAt = flight.simulator().simulatorSeconds();
    const bool descending = flight.flyUntil(
        60.0, [&] { return ahrs.unit(1).verticalSpeed < -1000.0f; }, watchSpeed);
    const double descendingAfter = flight.simulator().simulatorSeconds() - idleAt;
    flight.flyUntil(
        300.0,
        [&] {
            return !flight.fd().isSpeedProtectionActive() &&
                   std::fabs(ahrs.unit(1).verticalSpeed + 5000.0f) < 300.0f;
        },
        watchSpeed);
    const double resumedAfter = flight.simulator().simulatorSeconds() - idleAt;
    bool protectedAgain = false;
    flight.fly(30.0, [&] {
        watchSpeed();
        protectedAgain |= flight.fd().isSpeedProtectionActive();
    });
    std::printf("VS -5000 at high thrust: at most %+.1f kt over VMO, %.0f fpm with the protection "
                "%s; at idle descending again after %.1f s, the selected -5000 fpm flown again "
                "after %.1f s, %s after that\n",
                mostAboveVmo, verticalSpeedAtThrust, protectedAtThrust ? "on" : "off",
                descendingAfter, resumedAfter, protectedAgain ? "protected again" : "unprotected");
    EXPECT_LT(mostAboveVmo, 5.0);
    EXPECT_TRUE(protectedAtThrust);
    EXPECT_TRUE(descending);
    EXPECT_LT(descendingAfter, 60.0);
    EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Vs);
}

// A flight started in the air reads the stand-in's airspeed from the module's first frame on,
// high up as low down: read at sea level's pressure, the Mach number of 250 kt at 30,000 ft gave
// over 400 kt and an overspeed protection the crew never met.
struct AirStart {
    double altitude;
    double speed;
};

void PrintTo(const AirStart& start, std::ostream* out) {
    *out << start.altitude << " ft " << start.speed << " kt";
}

class AirStartAirspeedTest : public testing::TestWithParam<AirStart> {};

TEST_P(AirStartAirspeedTest, ReadsTheStandInsSpeedFromTheFirstFrame) {
    const AirStart& start = GetParam();
    FlightScenario flight;
    flight.simulator().placeInFlight(46.0, 10.0, start.altitude, 90.0, start.speed);
    flight.module.startModule();
    const Adc& adc = *flight.aircraft().adc();
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const double standIn = flight.indicatedKnots();
        EXPECT_NEAR(adc.indicatedAirspeed, standIn, 1.0);
        EXPECT_NEAR(adc.smoothedAirspeed, standIn, 1.0);
        EXPECT_NEAR(adc.airspeedTrend(), 0.0, 1.0);
        EXPECT_FALSE(adc.isOverspeed(1));
        EXPECT_FALSE(flight.fd().isSpeedProtectionActive());
        flight.simulator().stepBy(0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, AirStartAirspeedTest,
                         testing::Values(AirStart{2000.0, 240.0}, AirStart{12000.0, 250.0},
                                         AirStart{20000.0, 200.0}, AirStart{30000.0, 280.0},
                                         AirStart{37000.0, 250.0}));

} // namespace
} // namespace tavi::test

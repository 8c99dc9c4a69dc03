// The crew takes the aircraft off the autopilot on a straight leg and rolls it by hand 40-70
// degrees away from the leg's course, then engages the autopilot in ALT and HDG towards the leg and
// presses NAV: LNAV captures at once, a few hundredths of a mile from the path. Its track then is
// still near the course, but the roll to wings level carries it round much further away; the
// join onto the leg is drawn from the aircraft for the track it will have once level, after the
// roll the autopilot flies from that bank, and flown as drawn. Judged by the present track alone,
// engaged 67.5 degrees banked away on a track 14.7 degrees off the course, LNAV's law flew a
// 145-degree turn the map did not draw, 4.87 nm off the path.
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "sim/SimAircraft.h"
#include "support/CduFlight.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr double kAltitude = 10000.0;
// Seconds the stand-in's roll rate takes to settle after the ailerons move, and the crew's wait
// for it with the wheel centred.
constexpr double kRollLagSeconds = 0.5;
constexpr double kSettleSeconds = 3.0;

struct SteepBankCase {
    const char* name;
    // Degrees of bank the crew rolls to, right wing down positive.
    double bank;
    double speed;
    double windFrom;
    double windKnots;
};

class NavSteepBankFlight : public CduFlight, public testing::WithParamInterface<SteepBankCase> {
protected:
    double bank() { return flight.simulator().flight.state().bank * kDegreesPerRadian; }
    void hold() { flight.holdSpeed(GetParam().speed); }
    void moveWheel(double fraction) {
        // The axis event carries the negated position: a wheel to the right is negative.
        flight.simulator().pilotEvent(sim::SimAircraft::kAileronsAxisEvent,
                                      static_cast<int32_t>(std::lround(-fraction * 16383.0)));
    }
    // Off the autopilot, the wheel half over towards the bank, centred as the roll's lag would
    // carry the wings on to it, the nose held where it was until the roll has settled.
    void rollByHandTo(double target) {
        flight.pressAutopilotEngage();
        ASSERT_FALSE(flight.autopilot().engaged());
        const double pitch =
            flight.simulator().panel.variable("ATTITUDE INDICATOR PITCH DEGREES", 1);
        const auto handsOn = [&] {
            hold();
            flight.holdPitch(pitch);
        };
        const auto rollRate = [this] {
            return flight.simulator().flight.state().rollRate * kDegreesPerRadian;
        };
        moveWheel(target > 0.0 ? 0.5 : -0.5);
        ASSERT_TRUE(flight.flyUntil(
            30.0,
            [&] { return std::fabs(bank() + kRollLagSeconds * rollRate()) >= std::fabs(target); },
            handsOn));
        moveWheel(0.0);
        flight.fly(kSettleSeconds, handsOn);
    }
};

TEST_P(NavSteepBankFlight, LnavFliesTheJoinItDrawsFromTheBankedAircraft) {
    const SteepBankCase& c = GetParam();
    const std::vector<TypedLeg> legs{{0.0, 10.0}, {0.0, 45.0}, {60.0, 20.0}};
    ASSERT_NO_FATAL_FAILURE(startInWindOnTypedRoute(typedPositions(routeFixes(legs)), kAltitude,
                                                    c.speed, c.windFrom, c.windKnots));
    engageLnav();
    ASSERT_TRUE(flight.flyUntil(
        600.0, [] { return activeFlightPlan.activeLeg == 1; }, [this] { hold(); }));
    flight.fly(60.0, [this] { hold(); });

    ASSERT_NO_FATAL_FAILURE(rollByHandTo(c.bank));
    const double engagedBank = bank();
    flight.pressAutopilotEngage();
    // ALT stays on the flight director while the crew flies by hand; a press would take it off.
    if (flight.fd().verticalMode() != FdVerticalMode::Alt) {
        flight.pressKey(kAltitudeHoldEvent);
    }
    headTowardsThePathAndPressNav();
    EXPECT_TRUE(flight.flyUntil(
        0.2, [this] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
        [this] { hold(); }))
        << "captured at once";
    const std::string fix = activeFix();
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return activeFix() != fix; }, [this] { hold(); }))
        << "the fix reached";
    std::printf("NAV banked %s: engaged at %.1f deg; %s\n", c.name, engagedBank,
                flight.monitor.summary().c_str());
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

const SteepBankCase kSteepBankCases[] = {
    {"FortyLeft", -40.0, 250.0, 0.0, 0.0},     {"FiftyRightInAHeadwind", 50.0, 230.0, 330.0, 30.0},
    {"SixtyLeftFast", -60.0, 290.0, 0.0, 0.0}, {"SixtySevenLeft", -67.5, 260.0, 200.0, 20.0},
    {"SeventyRight", 70.0, 270.0, 90.0, 25.0},
};

INSTANTIATE_TEST_SUITE_P(Crews, NavSteepBankFlight, testing::ValuesIn(kSteepBankCases),
                         [](const testing::TestParamInfo<SteepBankCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

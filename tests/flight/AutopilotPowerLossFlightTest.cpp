// The autopilot loses its power while it rolls out of a turn in HDG: its servos let go, and the
// aircraft flies on with the ailerons where the crew's wheel stands. Its bank then follows the
// aircraft's own stability, slowly, as the standby horizon shows it; with the ailerons left where
// the servo had them, half travel against the turn, the aircraft rolled on through wings level to
// 52 degrees the other way before the power came back.
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/OverheadSwitches.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

constexpr double kAltitude = 8000.0;
// Degrees the bank may move by itself in the seconds without power: with the ailerons centred
// the aircraft's dihedral and its spiral mode change a bank slowly.
constexpr double kOwnStabilityDegrees = 10.0;

struct PowerLossCase {
    const char* name;
    // Degrees the heading bug is turned, right positive.
    double turn;
    double speed;
    // How far the bank has come back from the turn's when the power goes, and for how long.
    double rolledOutShare;
    double secondsUnpowered;
};

class AutopilotPowerLossFlight : public testing::TestWithParam<PowerLossCase> {
protected:
    double bank() { return flight.simulator().flight.state().bank * kDegreesPerRadian; }
    void fly(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(GetParam().speed); });
    }

    FlightScenario flight;
};

TEST_P(AutopilotPowerLossFlight, TheAircraftKeepsItsOwnBankOnceTheServoLetsGo) {
    const PowerLossCase& c = GetParam();
    flight.startInFlight(47.0, 8.0, kAltitude, 90.0, c.speed);
    flight.engageAltitudeAndHeadingHold(kAltitude);
    fly(10.0);
    flight.setHeadingBug(static_cast<int32_t>(std::lround(normalize360(90.0 + c.turn))));
    double turnBank = 0.0;
    ASSERT_TRUE(flight.flyUntil(
        120.0,
        [&] {
            turnBank = std::max(turnBank, std::fabs(bank()));
            return turnBank > 15.0 && std::fabs(bank()) < (1.0 - c.rolledOutShare) * turnBank;
        },
        [this] { flight.holdSpeed(GetParam().speed); }))
        << "the roll out of the turn begun";
    const double bankAtLoss = bank();
    setAvionicsMaster1(*flight.aircraft().electric(), false);
    double moved = 0.0;
    const double end = flight.simulator().simulatorSeconds() + c.secondsUnpowered;
    while (flight.simulator().simulatorSeconds() < end) {
        fly(0.1);
        moved = std::max(moved, std::fabs(bank() - bankAtLoss));
    }
    EXPECT_FALSE(flight.autopilot().engaged());
    std::printf(
        "%s: %.1f deg banked at the loss, moved up to %.1f without power, %.1f after %.0f s\n",
        c.name, bankAtLoss, moved, bank(), c.secondsUnpowered);
    EXPECT_LT(moved, kOwnStabilityDegrees);
}

const PowerLossCase kPowerLossCases[] = {
    {"RollingOutOfARightTurn", 60.0, 250.0, 0.1, 8.0},
    {"RollingOutOfALeftTurnHalfWay", -90.0, 220.0, 0.5, 8.0},
    {"NearlyLevelAtLowSpeed", 45.0, 180.0, 0.8, 6.0},
};

INSTANTIATE_TEST_SUITE_P(Losses, AutopilotPowerLossFlight, testing::ValuesIn(kPowerLossCases),
                         [](const testing::TestParamInfo<PowerLossCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

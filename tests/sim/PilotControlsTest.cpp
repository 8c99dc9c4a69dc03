#include "platform/host/HostServices.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/PanelTokens.h"
#include "sim/SimVariables.h"
#include "sim/Simulator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::sim {
namespace {

constexpr uint32_t kNumpad0 = kVkPad0;

// Keys pressed and released on the simulator's keyboard, and where a token stands after them.
struct KeyCase {
    const char* name;
    std::vector<uint32_t> keys;
    int32_t token;
    double expected;
};

// No module lies in the way: every key reaches the simulator's own assignments, as a key the
// module's hook passes on does.
class PilotKeys : public testing::TestWithParam<KeyCase> {
protected:
    void press(uint32_t key) {
        simulator.host.key(key, true);
        simulator.host.key(key, false);
    }

    Simulator simulator{"simroot"};
};

TEST_P(PilotKeys, EachPressMovesItsControl) {
    for (const uint32_t key : GetParam().keys) {
        press(key);
    }
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(GetParam().token), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, PilotKeys,
    testing::Values(
        // The elevator and aileron tokens hold the negated event value: nose up and right
        // aileron positive.
        KeyCase{"PullTwice", {kNumpad0 + 2, kNumpad0 + 2}, kElevatorToken, 1024.0},
        KeyCase{"PushOnce", {kNumpad0 + 8}, kElevatorToken, -512.0},
        KeyCase{"RightAileron", {kNumpad0 + 6}, kAileronToken, 512.0},
        KeyCase{"LeftAileronThenCentred", {kNumpad0 + 4, kNumpad0 + 5}, kAileronToken, 0.0},
        KeyCase{"RightRudder", {kVkPadDecimal}, kRudderToken, 512.0},
        KeyCase{"LeftRudderThenCentred", {kNumpad0, kNumpad0, kNumpad0 + 5}, kRudderToken, 0.0},
        KeyCase{"TrimNoseUpThreeTimes",
                {kNumpad0 + 1, kNumpad0 + 1, kNumpad0 + 1},
                kElevatorTrimToken,
                984.0},
        KeyCase{"TrimNoseDown", {kNumpad0 + 7}, kElevatorTrimToken, -328.0},
        KeyCase{"FlapsOneNotch", {kVkF5 + 2}, kFlapAngleToken, 9.0},
        KeyCase{"FlapsFull", {kVkF5 + 3}, kFlapAngleToken, 45.0},
        KeyCase{"FlapsFullThenUp", {kVkF5 + 3, kVkF5}, kFlapAngleToken, 0.0},
        KeyCase{"FlapsTwoDownOneUp", {kVkF5 + 2, kVkF5 + 2, kVkF5 + 1}, kFlapAngleToken, 9.0},
        KeyCase{"SpeedBrakesOut", {kVkSlash}, kSpoilerPositionToken, kFullTravel},
        KeyCase{"SpeedBrakesOutAndIn", {kVkSlash, kVkSlash}, kSpoilerPositionToken, 0.0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The surfaces stop at their travel however long the key is held, its repeats included.
TEST_F(PilotKeys, AHeldKeyRepeatsUpToTheStop) {
    simulator.host.key(kNumpad0 + 2, true);
    for (int i = 0; i < 40; ++i) {
        simulator.host.key(kNumpad0 + 2, true, false, true);
    }
    simulator.host.key(kNumpad0 + 2, false);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kElevatorToken), kFullTravel);
}

// The period holds both wheel brakes while it is down; with Ctrl it sets or releases the
// parking brake once, however long it is held. G moves the gear handle.
TEST_F(PilotKeys, BrakesParkingBrakeAndGear) {
    simulator.host.key(kVkPeriod, true);
    simulator.step();
    EXPECT_GT(simulator.panel.token(kLeftBrakeToken), 0.0);
    EXPECT_EQ(simulator.panel.token(kLeftBrakeToken), simulator.panel.token(kRightBrakeToken));
    simulator.host.key(kVkPeriod, false);
    simulator.step();
    EXPECT_EQ(simulator.panel.token(kLeftBrakeToken), 0.0);

    const double parked = simulator.panel.token(kParkingBrakeToken);
    simulator.host.key(kVkControl, true);
    simulator.host.key(kVkPeriod, true);
    simulator.host.key(kVkPeriod, true, false, true);
    simulator.host.key(kVkPeriod, false);
    simulator.host.key(kVkControl, false);
    simulator.step();
    EXPECT_NE(simulator.panel.token(kParkingBrakeToken), parked);
    EXPECT_EQ(simulator.panel.token(kLeftBrakeToken), 0.0) << "Ctrl+. is no toe brake";

    ASSERT_TRUE(simulator.flight.gearHandle());
    press(vkLetter('G'));
    simulator.step();
    EXPECT_FALSE(simulator.flight.gearHandle());
}

// The first joystick's axes move the elevator, the ailerons and the rudder as the simulator's
// axis events do, and the throttle both thrust levers from forward idle to the stop; an axis
// that stays where it is leaves the keyboard's setting alone.
TEST_F(PilotKeys, TheJoysticksAxesMoveTheSurfacesAndThrustLevers) {
    simulator.host.setJoystickAxis(0, PilotControls::kElevatorAxis, 10000);
    simulator.host.setJoystickAxis(0, PilotControls::kAileronAxis, -8000);
    simulator.host.setJoystickAxis(0, PilotControls::kRudderAxis, 6000);
    simulator.host.setJoystickAxis(0, PilotControls::kThrottleAxis, 32767);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kElevatorToken), 5000.0) << "stick back, nose up";
    EXPECT_DOUBLE_EQ(simulator.panel.token(kAileronToken), -4000.0) << "stick left";
    EXPECT_DOUBLE_EQ(simulator.panel.token(kRudderToken), 3000.0);
    for (const char* lever : kThrustLevers) {
        EXPECT_DOUBLE_EQ(simulator.panel.storedNamedVariable(lever), kForwardIdleDegrees);
    }

    press(kNumpad0 + 2);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kElevatorToken), 5512.0);

    simulator.host.setJoystickAxis(0, PilotControls::kThrottleAxis, -32767);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kElevatorToken), 5512.0);
    for (const char* lever : kThrustLevers) {
        EXPECT_DOUBLE_EQ(simulator.panel.storedNamedVariable(lever), kLeverStopDegrees);
        EXPECT_EQ(simulator.panel.storedNamedVariable(std::string(lever) + kLeverMovedSuffix), 1.0);
    }
}

} // namespace
} // namespace tavi::sim

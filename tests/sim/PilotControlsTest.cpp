#include "platform/host/HostServices.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelTokens.h"
#include "sim/KeyBindings.h"
#include "sim/SimVariables.h"
#include "sim/Simulator.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::sim {
namespace {

// Keys pressed and released on the simulator's keyboard, and where a token stands after them.
struct KeyCase {
    const char* name;
    std::vector<uint32_t> keys;
    int32_t token;
    double expected;
    // How long the control takes to get there: the flaps run at their motors' rate.
    double seconds = 0.0;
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
    simulator.stepSeconds(GetParam().seconds);
    EXPECT_DOUBLE_EQ(simulator.panel.token(GetParam().token), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, PilotKeys,
    testing::Values(
        // The elevator and aileron tokens hold the negated event value: nose up and right
        // aileron positive.
        KeyCase{"PullTwice", {vkPad(2), vkPad(2)}, kElevatorToken, 1024.0},
        KeyCase{"PushOnce", {vkPad(8)}, kElevatorToken, -512.0},
        KeyCase{"RightAileron", {vkPad(6)}, kAileronToken, 512.0},
        KeyCase{"LeftAileronThenCentred", {vkPad(4), vkPad(5)}, kAileronToken, 0.0},
        KeyCase{"RightRudder", {kVkPadDecimal}, kRudderToken, 512.0},
        KeyCase{"LeftRudderThenCentred", {vkPad(0), vkPad(0), vkPad(5)}, kRudderToken, 0.0},
        KeyCase{"TrimNoseUpThreeTimes", {vkPad(1), vkPad(1), vkPad(1)}, kElevatorTrimToken, 984.0},
        KeyCase{"TrimNoseDown", {vkPad(7)}, kElevatorTrimToken, -328.0},
        KeyCase{"FlapsOneNotch", {kVkF7}, kFlapAngleToken, 9.0, 4.0},
        KeyCase{"FlapsFull", {kVkF8}, kFlapAngleToken, 45.0, 18.0},
        KeyCase{"FlapsFullThenUp", {kVkF8, kVkF5}, kFlapAngleToken, 0.0, 18.0},
        KeyCase{"FlapsTwoDownOneUp", {kVkF7, kVkF7, kVkF6}, kFlapAngleToken, 9.0, 18.0},
        KeyCase{"SpeedBrakesOut", {kVkSlash}, kSpoilerPositionToken, kFullTravel},
        KeyCase{"SpeedBrakesOutAndIn", {kVkSlash, kVkSlash}, kSpoilerPositionToken, 0.0}),
    [](const testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The flaps run to the handle's notch at 2.5 degrees a second, out and back, and turn round
// where they are when the handle moves on the way: set at once, 18 degrees lifted an aircraft
// holding a descent 100 ft.
TEST_F(PilotKeys, TheFlapsRunToTheHandlesNotchAtTheirMotorsRate) {
    const auto angle = [this] {
        return simulator.panel.token(kFlapAngleToken);
    };
    press(kVkF8);
    simulator.stepSeconds(2.0);
    EXPECT_NEAR(angle(), 5.0, 0.2) << "2 s on the way to full";
    simulator.stepSeconds(16.5);
    EXPECT_DOUBLE_EQ(angle(), 45.0);
    press(kVkF6);
    simulator.stepSeconds(4.0);
    EXPECT_NEAR(angle(), 35.0, 0.2) << "on the way up to 22";
    press(kVkF7);
    simulator.stepSeconds(1.0);
    EXPECT_NEAR(angle(), 37.5, 0.2) << "turned round for full";
    simulator.stepSeconds(4.0);
    EXPECT_DOUBLE_EQ(angle(), 45.0) << "held at the notch";
}

// The surfaces stop at their travel however long the key is held, its repeats included.
TEST_F(PilotKeys, AHeldKeyRepeatsUpToTheStop) {
    simulator.host.key(vkPad(2), true);
    for (int i = 0; i < 40; ++i) {
        simulator.host.key(vkPad(2), true, false, true);
    }
    simulator.host.key(vkPad(2), false);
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

// The Pause key pauses and its next press resumes; the repeats of a held key change nothing.
TEST_F(PilotKeys, ThePauseKeyPausesAndItsNextPressResumes) {
    simulator.host.key(kVkPause, true);
    simulator.host.key(kVkPause, true, false, true);
    simulator.host.key(kVkPause, false);
    simulator.pilot.update();
    EXPECT_TRUE(simulator.pilot.paused());
    press(kVkPause);
    simulator.pilot.update();
    EXPECT_FALSE(simulator.pilot.paused());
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

    press(vkPad(2));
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

// A client's servo holds the ailerons while its group masks the pilot's aileron axis; the wheel
// moved meanwhile moves nothing. Once the servo lets go (the mask lifted) the ailerons stand where
// the crew's wheel does: left where the servo put them, an autopilot that lost power rolled the
// aircraft on to 52 degrees of bank.
TEST_F(PilotKeys, AServoThatLetsGoLeavesTheAileronsToTheWheel) {
    platform::SimConnectHandle handle = 0;
    simulator.simConnect.open(&handle, "servo");
    simulator.simConnect.mapClientEventToSimEvent(handle, 1, SimAircraft::kAileronsAxisEvent);
    simulator.simConnect.addClientEventToNotificationGroup(handle, 0, 1, true);
    simulator.simConnect.setNotificationGroupPriority(handle, 0,
                                                      SimConnectServer::kHighestMaskablePriority);
    simulator.step();
    simulator.panel.sendKeyEvent(kAileronSetEvent, static_cast<uint32_t>(-8000));
    simulator.pilotEvent(SimAircraft::kAileronsAxisEvent, -2000);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kAileronToken), 8000.0) << "the servo holds them";

    simulator.simConnect.setNotificationGroupPriority(handle, 0, 1);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kAileronToken), 2000.0) << "where the wheel stands";
    simulator.pilotKeyEvent(kAileronSetEvent, 0);
    simulator.step();
    EXPECT_DOUBLE_EQ(simulator.panel.token(kAileronToken), 0.0) << "the wheel centred";
}

// The README's key table is the stand-in's table of key bindings, row for row.
TEST(KeyBindings, TheReadmeKeyTableMatchesTheBindings) {
    std::ifstream readme(std::string(TAVI_TEST_FIXTURES) + "/../../README.md");
    ASSERT_TRUE(readme) << "README.md beside the tests' fixtures";
    std::vector<std::string> rows;
    std::string line;
    while (std::getline(readme, line) && line != "  | key | control |") {
    }
    std::getline(readme, line);
    while (std::getline(readme, line) && line.rfind("  | ", 0) == 0) {
        rows.push_back(line);
    }
    std::vector<std::string> expected;
    for (const KeyBinding& binding : kKeyBindings) {
        expected.push_back(std::string("  | ") + binding.key + " | " + binding.control + " |");
    }
    EXPECT_EQ(rows, expected);
}

} // namespace
} // namespace tavi::sim

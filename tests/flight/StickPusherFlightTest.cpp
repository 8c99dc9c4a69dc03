#include "avionics/Ahrs.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelTokens.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// An over-rotation: from level flight the pilot pulls the nose up to an attitude and holds it
// until the stick pusher fires, then takes the hands off.
struct OverRotation {
    const char* name;
    double altitude;
    double knots;
    double leverAngle;
    // Degrees nose-up the pilot pulls to.
    double noseUp;
    // After the push the pilot's hands stay off; otherwise the pilot recovers with the
    // elevator handed back: thrust up, the nose 5 degrees down until 170 kt, then level.
    bool handsOff;
};

void PrintTo(const OverRotation& row, std::ostream* out) {
    *out << row.name;
}

// The simulator's attitude, degrees nose-up.
double noseUp(FlightScenario& flight) {
    return -flight.simulator().panel.variable("ATTITUDE INDICATOR PITCH DEGREES", 1);
}

void pullUntilThePush(FlightScenario& flight, const OverRotation& row) {
    flight.startInFlight(47.0, 8.0, row.altitude, 90.0, row.knots);
    flight.setThrustLevers(row.leverAngle);
    ASSERT_TRUE(flight.flyUntil(
        180.0, [&] { return flight.autopilot().pusherActive(); },
        [&] { flight.holdPitch(-row.noseUp); }));
}

class StickPusherFlight : public testing::TestWithParam<OverRotation> {};

// The push lets go once the nose is on its way to the horizon and the wing flies, where a push
// held on the airspeed alone went on to 55 degrees nose-down; it hands back an elevator the pilot
// recovers with, and hands off the aircraft comes out of the dive by itself.
TEST_P(StickPusherFlight, ThePushLetsGoOnceTheNoseIsLowEnoughToRecover) {
    const OverRotation& row = GetParam();
    FlightScenario flight;
    pullUntilThePush(flight, row);
    const Autopilot& autopilot = flight.autopilot();
    const Ahrs& ahrs = *flight.aircraft().ahrs();
    const double pushAltitude = flight.altitudeFeet();
    const double pushNoseUp = noseUp(flight);

    double pushSeconds = 0.0;
    double noseAtRelease = pushNoseUp;
    double lowestNose = pushNoseUp;
    double lowest = pushAltitude;
    double steepestDescent = 0.0;
    int pushes = 1;
    int elevatorAfterRelease = 0;
    bool wasPushing = true;
    double last = flight.simulator().simulatorSeconds();
    bool fast = false;
    flight.fly(60.0, [&] {
        const double now = flight.simulator().simulatorSeconds();
        const bool pushing = autopilot.pusherActive();
        fast = fast || flight.indicatedKnots() >= 170.0;
        pushSeconds += wasPushing ? now - last : 0.0;
        if (wasPushing && !pushing && pushes == 1) {
            noseAtRelease = noseUp(flight);
            elevatorAfterRelease = static_cast<int>(flight.simulator().panel.token(kElevatorToken));
            if (!row.handsOff) {
                flight.setThrustLevers(55.0);
            }
        }
        if (!pushing && !row.handsOff) {
            flight.holdPitch(fast ? 0.0 : 5.0);
        }
        pushes += pushing && !wasPushing ? 1 : 0;
        wasPushing = pushing;
        last = now;
        lowestNose = std::min(lowestNose, noseUp(flight));
        lowest = std::min(lowest, flight.altitudeFeet());
        steepestDescent = std::min(steepestDescent, double{ahrs.unit(1).verticalSpeed});
    });
    std::printf("%-10s push at %.0f ft, %.1f deg nose-up: %d push(es), %.1f s, let go at %.1f "
                "deg, elevator %d after; lowest nose %.1f deg, lowest %.0f ft (%.0f ft lost), "
                "steepest %.0f fpm\n",
                row.name, pushAltitude, pushNoseUp, pushes, pushSeconds, noseAtRelease,
                elevatorAfterRelease, lowestNose, lowest, pushAltitude - lowest, steepestDescent);
    EXPECT_FALSE(autopilot.pusherActive());
    EXPECT_LT(pushSeconds, 10.0);
    EXPECT_GT(noseAtRelease, 0.0) << "the push let go with the nose below the horizon";
    EXPECT_LE(elevatorAfterRelease, 0) << "an elevator handed back nose-up";
    EXPECT_GT(elevatorAfterRelease, -2000) << "the elevator left pushed";
    if (row.handsOff) {
        // Hands off at idle, which gives no net thrust, the glide goes on down after the dive.
        EXPECT_GT(lowestNose, -35.0);
        EXPECT_GT(lowest, pushAltitude - 6000.0);
    } else {
        EXPECT_EQ(pushes, 1) << "the elevator handed back pitched the aircraft into another push";
        EXPECT_GT(lowestNose, -15.0);
        EXPECT_GT(lowest, pushAltitude - 2750.0);
        EXPECT_GT(steepestDescent, -7000.0);
    }
}

// clang-format off
const OverRotation kOverRotations[] = {
    // name                 altitude  knots  lever  nose-up hands off
    {"Idle30HandsOff",      9000.0,   200.0, 28.5,  30.0,   true},
    {"Climb62HandsOff",     9000.0,   200.0, 55.0,  62.0,   true},
    {"Idle30",              9000.0,   200.0, 28.5,  30.0,   false},
    {"Climb62",             9000.0,   200.0, 55.0,  62.0,   false},
    {"Idle45Low",           5000.0,   180.0, 28.5,  45.0,   false},
    {"Idle20High",          15000.0,  220.0, 28.5,  20.0,   false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Starts, StickPusherFlight, testing::ValuesIn(kOverRotations),
                         [](const testing::TestParamInfo<OverRotation>& info) {
                             return std::string(info.param.name);
                         });

// A pilot with no joystick button for the quick disconnect presses the keyboard's autopilot-off
// key during the push: the push stops at once and the elevator is the pilot's.
TEST(StickPusherFlightTest, TheKeyboardsAutopilotOffKeyOverridesThePush) {
    FlightScenario flight;
    pullUntilThePush(flight, kOverRotations[3]);
    flight.fly(1.0);
    const std::vector<sim::KeyEvent>& sent = flight.simulator().panel.keyEventsSent();
    auto pushesSent = [&] {
        return std::count_if(sent.begin(), sent.end(), [](const sim::KeyEvent& event) {
            return event.eventId == kElevatorSetEvent && static_cast<int32_t>(event.value) > 0;
        });
    };
    ASSERT_GT(pushesSent(), 0);

    flight.simulator().host.key(vkLetter('Z'), true);
    flight.simulator().host.key(vkLetter('Z'), false);
    flight.fly(0.2);
    const auto pushedBefore = pushesSent();
    flight.fly(5.0, [&] { flight.holdPitch(-5.0); });
    std::printf("Quick disconnect on the keyboard: %ld pushes sent in 5 s after it, nose %.1f deg, "
                "pusher condition %s\n",
                static_cast<long>(pushesSent() - pushedBefore), noseUp(flight),
                flight.autopilot().pusherActive() ? "holding" : "ended");
    EXPECT_EQ(pushesSent(), pushedBefore);
    EXPECT_NEAR(noseUp(flight), 5.0, 5.0) << "the pilot holds the nose where the pilot wants it";
}

} // namespace
} // namespace tavi::test

// The crew hands the pitch between itself, the flight director's modes and the autopilot in a
// descent at 6,000 ft: the pitch command the autopilot flies and the bars show moves on from
// where it was at every hand-over, never back to a loop's old output nor to the attitude.
#include "support/FlightScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

constexpr double kSpeed = 210.0;
// Degrees of the pitch command in one frame: no more than the servo's 2.5 deg/s flies in the
// longest frame.
constexpr double kLargestCommandStep = 0.2;

struct HandOver {
    std::string name;
    // The autopilot flies from the start; otherwise the flight director's bars alone.
    bool engagedAtStart;
    int32_t verticalSpeed;
    int32_t preselect;
    // The crew's hands before the hand-over, once a frame.
    std::function<void(FlightScenario&)> before;
    // The crew's hand-over, once.
    std::function<void(FlightScenario&)> handOver;
};

void PrintTo(const HandOver& row, std::ostream* out) {
    *out << row.name;
}

// The crew holds its own pitch, 2 deg nose up, whatever the bars ask.
void holdOwnPitch(FlightScenario& flight) {
    flight.holdPitch(-2.0);
    flight.holdSpeed(kSpeed);
}

void followBars(FlightScenario& flight) {
    flight.followPitchBar();
    flight.holdSpeed(kSpeed);
}

void leaveToTheAutopilot(FlightScenario& flight) {
    flight.holdSpeed(kSpeed);
}

class PitchHandOverFlight : public testing::TestWithParam<HandOver> {};

// Twenty seconds in the descent, then the hand-over and a minute after it. The press itself
// may move the command (engaging puts it on the attitude); from there on it moves smoothly.
TEST_P(PitchHandOverFlight, TheCommandMovesOnFromWhereItWas) {
    const HandOver& row = GetParam();
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 6000.0, 0.0, kSpeed);
    flight.pressKey(kFlightDirectorToggleEvent);
    if (row.engagedAtStart) {
        flight.pressAutopilotEngage();
    }
    flight.setAltitudePreselect(row.preselect);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(row.verticalSpeed);
    flight.fly(20.0, [&] { row.before(flight); });
    row.handOver(flight);
    float previous = flight.autopilot().pitchCommand();
    double largest = 0.0;
    flight.fly(60.0, [&] {
        const float command = flight.autopilot().pitchCommand();
        largest = std::max(largest, double{std::fabs(command - previous)});
        previous = command;
        (flight.autopilot().engaged() ? leaveToTheAutopilot : followBars)(flight);
    });
    std::printf("%s: largest pitch command step %.2f deg, vertical mode %d\n", row.name.c_str(),
                largest, static_cast<int>(flight.fd().verticalMode()));
    EXPECT_LT(largest, kLargestCommandStep);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PitchHandOverFlight,
    testing::Values(
        // The bars ask for the descent while the crew holds the nose up: engaged, the autopilot
        // flew the loop's old output, 15 deg nose down, from the next frame.
        HandOver{"EngagedWhileTheCrewHoldsItsOwnPitch", false, -1500, 2000, holdOwnPitch,
                 [](FlightScenario& flight) {
                     flight.pressAutopilotEngage();
                 }},
        HandOver{"EngagedWhileTheCrewFollowsTheBars", false, -1500, 2000, followBars,
                 [](FlightScenario& flight) {
                     flight.pressAutopilotEngage();
                 }},
        HandOver{"DisconnectedAndFlownOnTheBars", true, -1500, 2000, leaveToTheAutopilot,
                 [](FlightScenario& flight) {
                     flight.pressAutopilotEngage();
                 }},
        HandOver{"LevelChangeSelectedUnderTheAutopilot", true, -1500, 2000, leaveToTheAutopilot,
                 [](FlightScenario& flight) {
                     flight.fd().selectFlightLevelChange(true);
                 }},
        HandOver{"AltitudeHoldPressedUnderTheAutopilot", true, -1500, 2000, leaveToTheAutopilot,
                 [](FlightScenario& flight) {
                     flight.pressKey(kAltitudeHoldEvent);
                 }},
        // ASEL and ALT capture 5,000 ft on their own.
        HandOver{"CapturedUnderTheAutopilot", true, -2000, 5000, leaveToTheAutopilot,
                 [](FlightScenario&) {
                 }},
        HandOver{"CapturedOnTheBars", false, -2000, 5000, followBars,
                 [](FlightScenario&) {
                 }}),
    [](const testing::TestParamInfo<HandOver>& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

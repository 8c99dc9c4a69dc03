// What the module sends the simulator over long steady stretches: nothing while the aircraft
// stands parked, and in level flight with the speed brake out only the autopilot's control
// settings.
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tavi::test {
namespace {

// The key events sent while the flight goes on for the time, the controls the autopilot and the
// thrust levers move left out.
std::vector<sim::KeyEvent> eventsOtherThanControls(FlightScenario& flight, double seconds) {
    flight.simulator().panel.clearKeyEventsSent();
    flight.fly(seconds);
    std::vector<sim::KeyEvent> events = flight.simulator().panel.keyEventsSent();
    std::erase_if(events, [](const sim::KeyEvent& event) {
        return event.eventId == kElevatorSetEvent || event.eventId == kAileronSetEvent ||
               event.eventId == kElevatorTrimSetEvent ||
               event.eventId == kEngine1ThrottleSetEvent ||
               event.eventId == kEngine2ThrottleSetEvent;
    });
    return events;
}

// Half an hour in every run, ten hours in the wide sweep: nothing sent means nothing the
// simulator's record of key events grows by, however long the aircraft stands.
TEST(KeyEventQuietFlight, ParkedForHoursTheModuleSendsNothing) {
    FlightScenario flight;
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.pressKey(kParkingBrakeEvent);
    flight.fly(60.0);
    flight.simulator().panel.clearKeyEventsSent();
    flight.fly(1800.0 * sweepDraws(1, 20));
    EXPECT_TRUE(flight.simulator().panel.keyEventsSent().empty());
}

TEST(KeyEventQuietFlight, LevelWithTheSpeedBrakeOutOnlyTheControlsMove) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 11000.0, 90.0, 250.0);
    flight.engageAltitudeAndHeadingHold(11000.0);
    flight.fly(20.0);
    EXPECT_TRUE(eventsOtherThanControls(flight, 300.0).empty());
    flight.setSpeedBrakeLever(0.5);
    flight.fly(5.0);
    EXPECT_TRUE(eventsOtherThanControls(flight, 300.0).empty());
}

} // namespace
} // namespace tavi::test

// What the module sends the simulator over long steady stretches: nothing while the aircraft
// stands parked, and in level flight with the speed brake out only the autopilot's control
// settings.
#include "airframe/Electric.h"
#include "airframe/JetEngine.h"
#include "gauges/Gauges.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/GaugeClicks.h"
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

// The crew shuts an engine down on the overhead panel: the guard over its engine control knob
// opened with a right click, the knob turned from RUN to STOP, the guard closed again.
void shutDownFromTheOverhead(double knobX) {
    constexpr double kKnobY = 665.0;
    // The knob's left half turns it down.
    constexpr double kTurnDownOffset = -20.0;
    rightClick(overheadGauge, knobX, kKnobY);
    leftClick(overheadGauge, knobX + kTurnDownOffset, kKnobY);
    rightClick(overheadGauge, knobX, kKnobY);
}

// Half an hour in every run, ten hours in the wide sweep, parked as a crew leaves the aircraft
// for hours: the parking brake set, both engines shut down and the ground power unit connected
// once it is available. Nothing sent means nothing the simulator's record of key events grows
// by, however long the aircraft stands. (Left running, the engines drank the tanks dry in 9.8
// hours and the module rightly cut their fuel; on the batteries alone the buses died in half an
// hour and the lights went out.)
TEST(KeyEventQuietFlight, ParkedForHoursTheModuleSendsNothing) {
    constexpr double kEngine1Knob = 720.0;
    constexpr double kEngine2Knob = 875.0;
    constexpr double kGpuButtonX = 125.0;
    constexpr double kGpuButtonY = 405.0;
    FlightScenario flight;
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.pressKey(kParkingBrakeEvent);
    flight.setThrustLevers(FlightScenario::kIdleLever);
    flight.fly(60.0);
    shutDownFromTheOverhead(kEngine1Knob);
    shutDownFromTheOverhead(kEngine2Knob);
    flight.fly(120.0);
    const Electric& electric = *flight.aircraft().electric();
    ASSERT_TRUE(electric.gpu.available);
    leftClick(overheadGauge, kGpuButtonX, kGpuButtonY);
    flight.fly(10.0);
    ASSERT_TRUE(electric.gpu.isOnline()) << "on ground power";
    for (const JetEngine* engine : {flight.aircraft().engine1(), flight.aircraft().engine2()}) {
        ASSERT_FALSE(engine->combustion) << "engine " << engine->engineNumber() << " shut down";
    }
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

/*
 * Checks the module's SimConnect client against the harness server, which records each API call as
 * a string and delivers queued messages on pump, returning how many it delivered. The tests cover
 * the exact set-up sequence at init, logging and fallback flags when the connection fails, how
 * system events, flight files, state replies and exceptions change aircraft state or the log, how
 * notification-group priorities decide which pilot events the simulator keeps, the APU and rudder
 * event handling, and dispatch after teardown.
 */
#include "airframe/Electric.h"
#include "support/ModuleHarness.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

bool contains(const std::vector<std::string>& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(SimConnectClientTest, ConstructorConfiguresTheConnectionInOrder) {
    ModuleHarness module;
    module.init();
    // Ids 0 to 4 are system events, FlightLoaded subscribed twice; data definitions run 0 to 8;
    // client events 5 to 11 fall into group 0 (elevator and ailerons, priority 1), group 1 (APU
    // switches, priority 10000000) and group 2 (rudder, not maskable, priority 1). One dispatch
    // call closes the sequence.
    const std::vector<std::string> expected = {
        "Open RavoZ gauge",
        "SubscribeToSystemEvent 0 FlightLoaded",
        "SubscribeToSystemEvent 0 FlightLoaded",
        "SubscribeToSystemEvent 1 FlightSaved",
        "SubscribeToSystemEvent 2 Pause",
        "SubscribeToSystemEvent 3 Sim",
        "SubscribeToSystemEvent 4 Sound",
        "AddToDataDefinition 0 PARTIAL PANEL COMM enum",
        "AddToDataDefinition 1 FUEL TANK LEFT MAIN QUANTITY Gallons",
        "AddToDataDefinition 2 FUEL TANK RIGHT MAIN QUANTITY Gallons",
        "AddToDataDefinition 3 FUEL TANK CENTER QUANTITY Gallons",
        "AddToDataDefinition 4 FUEL TANK CENTER2 QUANTITY Gallons",
        "AddToDataDefinition 5 FUEL TANK EXTERNAL1 QUANTITY Gallons",
        "AddToDataDefinition 6 FUEL TANK EXTERNAL2 QUANTITY Gallons",
        "AddToDataDefinition 7 ELEVATOR POSITION Position",
        "AddToDataDefinition 8 AILERON POSITION Position",
        "RequestSystemState 0 FlightLoaded",
        "MapClientEventToSimEvent 5 AXIS_ELEVATOR_SET",
        "AddClientEventToNotificationGroup 0 5 maskable",
        "MapClientEventToSimEvent 6 AXIS_AILERONS_SET",
        "AddClientEventToNotificationGroup 0 6 maskable",
        "SetNotificationGroupPriority 0 1",
        "MapClientEventToSimEvent 7 APU_STARTER",
        "AddClientEventToNotificationGroup 1 7 maskable",
        "MapClientEventToSimEvent 8 APU_OFF_SWITCH",
        "AddClientEventToNotificationGroup 1 8 maskable",
        "MapClientEventToSimEvent 9 APU_GENERATOR_SWITCH_TOGGLE",
        "AddClientEventToNotificationGroup 1 9 maskable",
        "MapClientEventToSimEvent 10 APU_GENERATOR_SWITCH_SET",
        "AddClientEventToNotificationGroup 1 10 maskable",
        "SetNotificationGroupPriority 1 10000000",
        "MapClientEventToSimEvent 11 AXIS_RUDDER_SET",
        "AddClientEventToNotificationGroup 2 11",
        "SetNotificationGroupPriority 2 1",
        "CallDispatch",
    };
    EXPECT_EQ(module.simulator.simConnect.calls(), expected);
    // One hr line per subscription and one for the dispatch, each 0 as every call succeeded.
    EXPECT_EQ(
        module.logLines(),
        (std::vector<std::string>{"Simconnect is ok", "5C0001", "FlightLoaded hr = 0",
                                  "FlightLoaded hr = 0", "FlightSaved hr = 0", "Paused hr = 0",
                                  "Sim hr = 0", "Sound hr = 0", "SimConnect_CallDispatch hr = 0"}));
    EXPECT_FALSE(module.aircraft().simState.isPaused());
    EXPECT_FALSE(module.aircraft().simState.isSoundOn()) << "muted until the Sound event";
    EXPECT_EQ(module.simulator.simConnect.pendingMessages(), 0u)
        << "nothing is delivered from inside the set-up calls";
}

TEST(SimConnectClientTest, BrokenConnectionIsLoggedAndTheModuleGoesOn) {
    ModuleHarness module;
    // When opening fails every later call logs hr 80004005, the client keeps not paused and sound
    // on, and the aircraft is never initialised, even after a second of steps.
    module.simulator.simConnect.failOpen();
    module.init();
    const std::vector<std::string> lines = module.logLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Simconnect is broken");
    EXPECT_EQ(lines[1], "0");
    EXPECT_EQ(lines[2], "FlightLoaded hr = 80004005");
    EXPECT_TRUE(contains(lines, "SimConnect_CallDispatch hr = 80004005"));
    EXPECT_FALSE(module.aircraft().simState.isPaused())
        << "a failed Pause subscription must not freeze the clock";
    EXPECT_TRUE(module.aircraft().simState.isSoundOn());
    module.simulator.stepSeconds(1.0);
    EXPECT_FALSE(module.aircraft().initialised);
}

TEST(SimConnectClientTest, SystemEventsSetTheSimulatorFlags) {
    ModuleHarness module;
    module.init();
    sim::SimConnectServer& sc = module.simulator.simConnect;
    // The flags change only once pump delivers the queued events; the log names the event message.
    sc.setPaused(true);
    sc.setSound(true);
    sc.setRunning(true);
    sc.pump();
    EXPECT_TRUE(module.aircraft().simState.isPaused());
    EXPECT_TRUE(module.aircraft().simState.isSoundOn());
    EXPECT_TRUE(module.aircraft().simRunning);
    sc.setPaused(false);
    sc.setSound(false);
    sc.setRunning(false);
    sc.pump();
    EXPECT_FALSE(module.aircraft().simState.isPaused());
    EXPECT_FALSE(module.aircraft().simState.isSoundOn());
    EXPECT_FALSE(module.aircraft().simRunning);
    EXPECT_TRUE(contains(module.logLines(), "SC: SIMCONNECT_RECV_ID_EVENT, 18"));
}

TEST(SimConnectClientTest, FlightFileAndStateRepliesAreKept) {
    ModuleHarness module;
    module.init();
    module.simulator.simConnect.loadFlight("Flights/Approach.FLT");
    module.simulator.simConnect.systemEvent("FlightSaved", 0);
    module.simulator.simConnect.pump();
    // The path given by loadFlight is kept, the new-flight line is logged once despite the two
    // FlightLoaded subscriptions, and a system-state reply is logged as well.
    EXPECT_EQ(module.aircraft().loadedFlightPath, "Flights/Approach.FLT");
    const std::vector<std::string> lines = module.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "New Flight Loaded: Flights/Approach.FLT"), 1)
        << "subscribing twice does not duplicate the notification";
    EXPECT_TRUE(contains(lines, "SC: SIMCONNECT_RECV_ID_SYSTEM_STATE, 11C"));
}

TEST(SimConnectClientTest, ExceptionsAreLoggedWithTheirDetails) {
    ModuleHarness module;
    module.init();
    // Exception 7, send id 3 and offset 2 all appear in the logged line.
    module.simulator.simConnect.queueException(7, 3, 2);
    module.simulator.simConnect.pump();
    EXPECT_TRUE(contains(module.logLines(), "***** EXCEPTION=7  SendID=3  uOffset=2  cbData=24"));
}

TEST(SimConnectClientTest, GroupPriorityDecidesWhichPilotEventsTheSimulatorKeeps) {
    ModuleHarness module;
    module.startModule();
    sim::SimConnectServer& sc = module.simulator.simConnect;
    // Group 1's maskable APU starter is kept from the simulator, while the rudder in group 2 and
    // the elevator in group 0 are applied, in the order sent.
    sc.pilotEvent("APU_STARTER", 0);
    sc.pilotEvent("AXIS_RUDDER_SET", 1200);
    sc.pilotEvent("AXIS_ELEVATOR_SET", 300);
    const std::vector<sim::AppliedEvent>& applied = sc.appliedEvents();
    ASSERT_EQ(applied.size(), 2u) << "the APU starter is masked from the simulator";
    EXPECT_EQ(applied[0].name, "AXIS_RUDDER_SET");
    EXPECT_EQ(applied[1].name, "AXIS_ELEVATOR_SET");

    // Raising group 0 to the APU group's priority withholds the elevator as well, yet pump still
    // delivers all four events to the module.
    sc.setNotificationGroupPriority(module.aircraft().simConnect, 0, 10'000'000);
    sc.pilotEvent("AXIS_ELEVATOR_SET", 300);
    EXPECT_EQ(sc.appliedEvents().size(), 2u) << "the autopilot's priority withholds the axis";
    EXPECT_EQ(sc.pump(), 4) << "the module is told of every event";
}

TEST(SimConnectClientTest, ApuEventsStepTheApuKnobAndSetItsGenerator) {
    ModuleHarness module;
    module.startModule();
    sim::SimConnectServer& sc = module.simulator.simConnect;
    Electric::Apu& apu = module.aircraft().electric()->apu;
    // Sends one pilot event and delivers it at once, so each expectation sees its effect.
    auto deliver = [&](const char* event, uint32_t data) {
        sc.pilotEvent(event, data);
        sc.pump();
    };

    // The starter moves the knob from Off straight to Start and stamps the change with the current
    // sim time; stepApuKnobDown brings it to On, and a second starter event returns it to Start,
    // never past it. The off switch sets Off, and repeating it leaves Off.
    deliver("APU_STARTER", 0);
    EXPECT_EQ(apu.knob, Electric::Apu::kKnobStart) << "from Off straight to Start";
    EXPECT_EQ(apu.knobChangedTime, module.aircraft().simTimeMs);
    module.aircraft().electric()->stepApuKnobDown(module.aircraft().simTimeMs);
    ASSERT_EQ(apu.knob, Electric::Apu::kKnobOn);
    deliver("APU_STARTER", 0);
    EXPECT_EQ(apu.knob, Electric::Apu::kKnobStart) << "and no further";
    deliver("APU_OFF_SWITCH", 0);
    EXPECT_EQ(apu.knob, Electric::Apu::kKnobOff);
    deliver("APU_OFF_SWITCH", 0);
    EXPECT_EQ(apu.knob, Electric::Apu::kKnobOff);

    ASSERT_TRUE(apu.connected);
    // The toggle flips the generator connection; SET disconnects on data 0 and connects on any
    // other value, here 5.
    deliver("APU_GENERATOR_SWITCH_TOGGLE", 0);
    EXPECT_FALSE(apu.connected);
    deliver("APU_GENERATOR_SWITCH_TOGGLE", 0);
    EXPECT_TRUE(apu.connected);
    deliver("APU_GENERATOR_SWITCH_SET", 0);
    EXPECT_FALSE(apu.connected);
    deliver("APU_GENERATOR_SWITCH_SET", 5);
    EXPECT_TRUE(apu.connected);
}

TEST(SimConnectClientTest, ApuEventsBeforeTheStartUpAreDropped) {
    ModuleHarness module;
    module.init();
    module.simulator.simConnect.pilotEvent("APU_STARTER", 0);
    module.simulator.simConnect.pilotEvent("APU_GENERATOR_SWITCH_TOGGLE", 0);
    // Both events reach the module before start-up but are dropped: once the flight starts, the
    // APU is still Off and connected.
    EXPECT_EQ(module.simulator.simConnect.pump(), 2);
    module.simulator.startFlight();
    module.simulator.step();
    ASSERT_NE(module.aircraft().electric(), nullptr);
    EXPECT_EQ(module.aircraft().electric()->apu.knob, Electric::Apu::kKnobOff);
    EXPECT_TRUE(module.aircraft().electric()->apu.connected);
}

// Keeps only the TransmitClientEvent calls, the events the module sends on its own.
std::vector<std::string> transmissions(const sim::SimConnectServer& sc) {
    std::vector<std::string> sent;
    for (const std::string& call : sc.calls()) {
        if (call.starts_with("TransmitClientEvent")) {
            sent.push_back(call);
        }
    }
    return sent;
}

TEST(SimConnectClientTest, RudderAxisReachesTheFlightControlsOnceAndTheirCopyFollowsIt) {
    ModuleHarness module;
    // Ready for taxi, so that the GPS has power and gives the ground speed.
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.init();
    sim::SimConnectServer& sc = module.simulator.simConnect;
    // Before start-up the rudder event is delivered, but nothing is transmitted.
    sc.pilotEvent("AXIS_RUDDER_SET", 5500);
    EXPECT_EQ(sc.pump(), 1);
    EXPECT_TRUE(transmissions(sc).empty()) << "no flight controls before the start-up";

    module.simulator.startFlight();
    module.simulator.step();
    // Rolling on the ground at 60 kt: the attitude reference and the GPS read it in the next frame.
    module.simulator.panel.setToken(kOnGroundToken, 1.0);
    module.simulator.panel.setVariable("GROUND VELOCITY", 0, 60.0);
    module.simulator.step();
    // Event data travels as a uint32, so -5500 is sent as its two's-complement bit pattern.
    sc.pilotEvent("AXIS_RUDDER_SET", static_cast<uint32_t>(-5500));
    EXPECT_EQ(sc.pump(), 1);
    EXPECT_EQ(sc.pump(), 0) << "the copy never comes back to the module";
    // The copy goes out once on client event 11, with -1000 written as 4294966296, that is 2^32 −
    // 1000.
    EXPECT_EQ(transmissions(sc),
              (std::vector<std::string>{"TransmitClientEvent 11 4294966296 1900000000 0x10"}));
    const std::vector<sim::AppliedEvent>& applied = sc.appliedEvents();
    // The applied list holds the 5500 sent before start-up, the pilot's -5500 and the module's
    // -1000 copy, the pilot's value being applied as well as the copy.
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[1].name, "AXIS_RUDDER_SET");
    EXPECT_EQ(static_cast<int32_t>(applied[1].data), -5500);
    EXPECT_EQ(applied[2].name, "AXIS_RUDDER_SET");
    EXPECT_EQ(static_cast<int32_t>(applied[2].data), -1000) << "the scaled copy comes last";
}

TEST(SimConnectClientTest, MessagesAfterTheAircraftIsGoneAreIgnored) {
    ModuleHarness module;
    module.init();
    // A hand-built event message whose header gives its own size; after ModuleDeinit, dispatching
    // it must add nothing to the log.
    const platform::RecvEvent event{
        {sizeof(platform::RecvEvent), 1, platform::RecvId::Event}, 0, 3, 1};
    ModuleDeinit();
    const std::vector<std::string> linesAfterStop = module.logLines();
    simConnectDispatch(&event, sizeof event, nullptr);
    EXPECT_EQ(module.logLines(), linesAfterStop)
        << "nothing is logged for a message after the stop";
}

} // namespace
} // namespace tavi::test

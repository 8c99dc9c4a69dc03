// The electrical system driven through the stand-in simulator, frame by frame.
#include "platform/panel/KeyEvents.h"
#include "support/AirframeScenario.h"
#include "support/OverheadSwitches.h"

#include <gtest/gtest.h>
#include <optional>

namespace tavi::test {
namespace {

using Bus = Electric::Bus;

// The indices of all powered buses are collected in ascending order, so they can be compared with
// a literal vector.
std::vector<int> poweredBuses(const Electric& electric) {
    std::vector<int> powered;
    for (int bus = 0; bus < kBusCount; ++bus) {
        if (electric.isPowered(bus)) {
            powered.push_back(bus);
        }
    }
    return powered;
}

TEST(ElectricScenarioTest, ColdCockpitWithBatteriesOnShowsTheBatteryBusMessages) {
    AirframeScenario scenario;
    Electric& electric = scenario.electric();
    scenario.panel().setToken(kLeftTankToken, 500.0);
    scenario.panel().setToken(kRightTankToken, 500.0);
    scenario.panel().setToken(kFuelWeightPerGallonToken, 6.7);
    // The tank tokens are set before parking, so the fuel system reads them from the start of the
    // cold cockpit.
    scenario.park();
    // Only the electrical system's messages are looked at here.
    scenario.holdFlightControls();
    // Two frames with the battery switches off leave every bus dark. By then the startup key
    // events have been sent to the simulator.
    scenario.step(2);
    EXPECT_TRUE(poweredBuses(electric).empty());
    EXPECT_FALSE(electric.networkPowered());
    EXPECT_FALSE(electric.avionicsMaster1() || electric.avionicsMaster2());
    EXPECT_TRUE(electric.generator1.connected && electric.generator4.connected);
    EXPECT_TRUE(scenario.eicas().unpowered());
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kBatteriesOn));
    EXPECT_EQ(scenario.keyEventCount(kMasterBatteryOnEvent), 1)
        << "the simulator's battery follows at once";
    EXPECT_EQ(scenario.keyEventCount(kAvionicsMasterToggleEvent), 2)
        << "avionics on at first, then off";
    // The panel's battery variable still reads 0 because nothing has turned the switch on yet.
    EXPECT_EQ(scenario.panel().namedVariable("TaviBatt1"), 0.0);

    scenario.batteriesOn();
    EXPECT_EQ(scenario.panel().namedVariable("TaviBatt1Click"), 0.0) << "the request is taken";
    EXPECT_EQ(scenario.panel().namedVariable("TaviBatt1"), 1.0);
    EXPECT_EQ(scenario.panel().namedVariable("TaviBatt2"), 1.0);
    EXPECT_TRUE(poweredBuses(electric).empty()) << "the switches act from the next frame";

    scenario.step();
    // Batteries alone power these seven buses. Indices 5 and 6 only join when ground power is on,
    // as GroundPowerFeedsTheBusesAndReleasesBattery1 shows.
    EXPECT_EQ(poweredBuses(electric), (std::vector<int>{0, 1, 2, 3, 4, 7, 8}));
    EXPECT_TRUE(electric.networkPowered());
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kBatteriesStartup));
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kBatteriesOn));

    // The EICAS unit has power from the end of that frame; the messages posted while it was
    // dark are posted again in the next, the lights' among them. The fuel pumps are off in a cold
    // cockpit, the 115 VAC bus (terrain function, windshear detection) is dead, and with the
    // avionics masters off neither radio altimeter nor either PFD has power.
    scenario.step();
    // The messages are compared in the order the unit lists them.
    const std::vector<std::string> messages = scenario.messages();
    EXPECT_EQ(messages,
              (std::vector<std::string>{"SHED BUS 1-2 OFF", "CHECK PFD 1-2", "GPWS INOP",
                                        "TERR INOP", "E1-2 FUEL LO PRESS", "WINDSHEAR INOP",
                                        "DFDR FAIL", "EMERG LT NOT ARMD", "RAD ALT FAIL"}));
    // The caution latch has to be set already, or the chime loop below would have nothing to
    // repeat.
    EXPECT_TRUE(scenario.eicas().cautionLatched());
    // The fuel caution latched in the power-up frame, before the aural unit saw its power: the
    // chime comes with the first repetition.
    bool chimed = false;
    // The loop stops at the first frame with the chime, or after 92 frames if there is none. If a
    // frame is 1/18 s, as the hour-long test's 3600 × 18 frames imply, that is five seconds plus
    // two frames.
    for (int frame = 0; frame < 5 * 18 + 2 && !chimed; ++frame) {
        scenario.step();
        chimed = scenario.sounds().isPlaying(sounds::kCautionChime);
    }
    EXPECT_TRUE(chimed);
}

// Cold and dark, both batteries switched on and nothing else, for an hour: the whole module
// runs on the stand-in simulator. The batteries give what the loads draw, ampere-hour for
// ampere-hour, until the voltage falls below what the network takes.
TEST(ElectricScenarioTest, AnHourOnBatteries) {
    AirframeScenario scenario;
    // The tanks are filled so that the module runs its fuel logic on real quantities throughout
    // the hour.
    scenario.fillTanks(500.0, 500.0, 6.7f);
    scenario.park();
    scenario.batteriesOn();
    scenario.step(2);
    Electric& electric = scenario.electric();
    ASSERT_EQ(poweredBuses(electric), (std::vector<int>{0, 1, 2, 3, 4, 7, 8}));
    // The starting charge is kept to compare with the ampere-hours integrated below.
    const double startCharge = electric.battery1.charge;
    double ampereHours = 0.0;
    std::optional<float> voltageWhenDark;
    // 3600 × 18 frames is the hour the test name stands for.
    for (int frame = 0; frame < 3600 * 18; ++frame) {
        // A frame draws the current that the frame before assigned.
        const double amperes = electric.battery1.current;
        scenario.step();
        // Amperes × milliseconds / 3.6e6 gives ampere-hours. For example, 20 A over a 55 ms frame
        // adds 20 × 55 / 3.6e6 ≈ 3.06e-4 Ah.
        ampereHours += amperes * static_cast<uint32_t>(scenario.aircraft().frameDeltaMs) / 3.6e6;
        // Only the voltage at the first frame in which essential bus 1 goes dark is kept.
        if (!voltageWhenDark && !electric.isPowered(Electric::kEssentialBus1)) {
            voltageWhenDark = electric.battery1.voltage;
        }
    }
    EXPECT_GT(ampereHours, 30.0) << "a real load";
    // The charge lost must match the integrated draw to within one part in 100 000.
    EXPECT_NEAR(startCharge - electric.battery1.charge, ampereHours, 1e-5 * ampereHours);
    // The two charges are compared exactly: sharing the load must drain both batteries by the same
    // amounts.
    EXPECT_EQ(electric.battery2.charge, electric.battery1.charge) << "both share the load";
    // The dark checks run only if the buses did go dark within the hour.
    if (voltageWhenDark) {
        EXPECT_LE(*voltageWhenDark, 23.5f) << "the buses last as long as the batteries";
        EXPECT_TRUE(poweredBuses(electric).empty());
        EXPECT_TRUE(scenario.eicas().unpowered());
    }
}

TEST(ElectricScenarioTest, GroundPowerFeedsTheBusesAndReleasesBattery1) {
    AirframeScenario scenario;
    Electric& electric = scenario.electric();
    scenario.park();
    scenario.batteriesOn();
    // The run lasts long enough for the assertion below to find ground power available. Battery 1
    // is still connected at that point.
    scenario.run(61.0);
    ASSERT_TRUE(electric.gpu.available);
    EXPECT_TRUE(electric.battery1.connected);

    // The ground power button takes effect within the next frame, as the checks after it show.
    setSourceSwitch(electric, Electric::kGpuButton, true);
    scenario.step();
    EXPECT_TRUE(electric.gpu.isOnline());
    EXPECT_TRUE(electric.busTie1Closed() && electric.busTie2Closed());
    // Ground power brings indices 5 and 6 up as well, so all nine buses are powered.
    EXPECT_EQ(poweredBuses(electric), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // On the ground the batteries had closed both ties already.
    EXPECT_FALSE(electric.battery1.connected);
    EXPECT_TRUE(electric.battery2.connected);
    scenario.step();
    EXPECT_LE(electric.battery1.current, 0.0f + 1e-6f) << "battery 1 carries nothing";
    scenario.step();
    // Ground power keeps the shed buses enabled, so their caution clears.
    EXPECT_FALSE(scenario.shows("SHED BUS 1-2 OFF"));

    // Without batteries ground power alone keeps the buses.
    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    EXPECT_EQ(poweredBuses(electric), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(scenario.shows("BATT 1-2 OFF BUS"));
}

TEST(ElectricScenarioTest, ALostBusTakesItsSystemsPowerAwayInTheNextFrame) {
    AirframeScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(2);
    ASSERT_FALSE(scenario.eicas().unpowered());
    ASSERT_TRUE(scenario.aws().channel1Powered() && scenario.aws().channel2Powered());

    // Both battery switches are turned off through their click requests, as the panel would do it.
    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step();
    EXPECT_FALSE(scenario.eicas().unpowered()) << "the switches were read at the end of the frame";
    scenario.step();
    EXPECT_TRUE(scenario.eicas().unpowered());
    // The power loss is stamped with the time of the frame in which the unit saw its bus go dark.
    EXPECT_EQ(scenario.eicas().powerLossTimeMs(), scenario.aircraft().simTimeMs);
    EXPECT_FALSE(scenario.aws().channel1Powered() || scenario.aws().channel2Powered());
    scenario.step();
    // A unit without power does not flash its caution light.
    EXPECT_FALSE(scenario.eicas().cautionFlash());
    EXPECT_FALSE(scenario.messages().empty()) << "a dark unit keeps its list";
}

TEST(ElectricScenarioTest, SimulatorGeneratorFollowsEngineCombustion) {
    AirframeScenario scenario;
    // Combustion on engine 2 asks the simulator to switch that engine's generator on.
    scenario.setCombustion(2, true);
    scenario.step();
    EXPECT_EQ(scenario.keyEventCount(kEngine2GeneratorToggleEvent), 1);
    EXPECT_EQ(scenario.panel().variable("GENERAL ENG GENERATOR ACTIVE", 2), 1.0);
    // From the next frame the engine reports its generator active. The toggle is sent only once,
    // and engine 1 receives none.
    scenario.step();
    EXPECT_TRUE(scenario.aircraft().engine2()->generatorActive());
    EXPECT_EQ(scenario.keyEventCount(kEngine2GeneratorToggleEvent), 1);
    EXPECT_EQ(scenario.keyEventCount(kEngine1GeneratorToggleEvent), 0);
}

TEST(ElectricScenarioTest, OverheadKnobsStepWithinTheirRangeAndClick) {
    AirframeScenario scenario;
    Electric& electric = scenario.electric();
    // Three increments take the bus ties knob to Override, named variable 2, and a knob click
    // plays.
    for (int i = 0; i < 3; ++i) {
        scenario.request("TaviBusTiesInc");
        scenario.step();
    }
    EXPECT_EQ(electric.busTiesKnob(), Electric::kKnobOverride);
    EXPECT_EQ(scenario.panel().namedVariable("TaviBusTies"), 2.0);
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kKnobClick));
    // A decrement and an APU increment are requested in the same frame, and each takes effect. The
    // APU step also stamps its change time.
    scenario.request("TaviShedBusDec");
    scenario.request("TaviApuInc");
    scenario.step();
    EXPECT_EQ(scenario.panel().namedVariable("TaviShedBus"), 0.0);
    EXPECT_EQ(scenario.panel().namedVariable("TaviApu"), 1.0);
    EXPECT_EQ(electric.apu.knobChangedTime, scenario.aircraft().simTimeMs);
    // Two decrements in one frame leave the APU knob at 0, not below. The request variable reads 0
    // again afterwards.
    scenario.request("TaviApuDec");
    scenario.request("TaviApuDec");
    scenario.step();
    EXPECT_EQ(scenario.panel().namedVariable("TaviApu"), 0.0);
    EXPECT_EQ(scenario.panel().namedVariable("TaviApuDec"), 0.0);
}

TEST(ElectricScenarioTest, TheHumFadesInAndOutOverHalfASecond) {
    AirframeScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step();
    Electric& electric = scenario.electric();
    ASSERT_TRUE(electric.networkPowered());
    // The fade is timed from the moment the network gained power.
    const uint32_t poweredAt = electric.powerOnTime();
    scenario.step(4);
    const uint32_t since = scenario.aircraft().simTimeMs - poweredAt;
    ASSERT_LT(since, 500u);
    EXPECT_EQ(scenario.aws().volume(sounds::kBatteriesOn),
              static_cast<int32_t>(since * 10000 / 500) - 10000);
    scenario.step(6);
    EXPECT_EQ(scenario.aws().volume(sounds::kBatteriesOn), 0);

    // With simulator sound off the hum drops to −10000 but keeps looping. It is only muted.
    scenario.module.simulator.simConnect.setSound(false);
    scenario.step(2);
    EXPECT_EQ(scenario.aws().volume(sounds::kBatteriesOn), -10000);
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kBatteriesOn)) << "it keeps looping, silent";
    scenario.module.simulator.simConnect.setSound(true);

    // Once both batteries are off the hum fades down rather than cutting out. It stops playing
    // once it reaches −10000.
    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    ASSERT_FALSE(electric.networkPowered());
    EXPECT_GT(scenario.aws().volume(sounds::kBatteriesOn), -10000);
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kBatteriesOn));
    scenario.step(10);
    EXPECT_EQ(scenario.aws().volume(sounds::kBatteriesOn), -10000);
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kBatteriesOn));
}

TEST(ElectricScenarioTest, BatteryOverTemperatureWarnsInEveryPhase) {
    AirframeScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(2);
    // The over-temperature warning is checked in takeoff, a phase in which cautions are held back.
    scenario.enterPhase(kTakeoffPhase);
    Electric& electric = scenario.electric();
    // Both batteries start at 69.99 with a total air temperature of 80. Two frames later the
    // over-temperature warning leads the list.
    electric.battery1.temperature = 69.99f;
    electric.battery2.temperature = 69.99f;
    scenario.adc().totalAirTemperature = 80.0f;
    scenario.step(2);
    EXPECT_EQ(scenario.messages().front(), "BATT 1-2 OVTEMP");
    EXPECT_TRUE(scenario.eicas().warningLatched());
}

TEST(ElectricScenarioTest, CautionsLeaveDuringTakeOffAndComeBackAfterIt) {
    AirframeScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(2);
    Electric& electric = scenario.electric();
    // Engine 1's generators online: the shed buses are shed, and without the AC Power switch
    // the 115 VAC bus is off.
    scenario.setCombustion(1, true);
    setAcPowerSwitch(electric, false);
    scenario.step();
    // Both cautions show on the ground.
    EXPECT_TRUE(scenario.shows("115 VAC BUS OFF"));
    EXPECT_TRUE(scenario.shows("SHED BUS 1-2 OFF"));

    // Entering takeoff hides both cautions straight away, and entering the airborne phase brings
    // them back.
    scenario.enterPhase(kTakeoffPhase);
    EXPECT_FALSE(scenario.shows("115 VAC BUS OFF"));
    EXPECT_FALSE(scenario.shows("SHED BUS 1-2 OFF"));
    scenario.enterPhase(kAirbornePhase);
    EXPECT_TRUE(scenario.shows("115 VAC BUS OFF"));
    EXPECT_TRUE(scenario.shows("SHED BUS 1-2 OFF"));
}

TEST(ElectricScenarioTest, AnOverloadedGeneratorIsNamedInItsCaution) {
    AirframeScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(2);
    scenario.setCombustion(1, true);
    scenario.setCombustion(2, true);
    scenario.step();
    // A consumer that draws 1700 A from DC bus 1 overloads generators 1 and 3.
    class HeavyLoad : public System {
    public:
        void update(Aircraft&) override {}
        // 3400 A is requested at index 1. After the halving seen in ElectricLoadsTest, that is the
        // 1700 A on DC bus 1 the comment above gives.
        void addElectricLoad(Aircraft&, BusLoads& loads) override { loads[1] += 3400.0f; }
    } heavy;
    scenario.aircraft().systems[3] = &heavy;
    scenario.step(2);
    // The slot is cleared before heavy goes out of scope, so the aircraft keeps no pointer to it.
    scenario.aircraft().systems[3] = nullptr;
    EXPECT_TRUE(scenario.shows("GEN 1-3 OVLD")) << testing::PrintToString(scenario.messages());
}

TEST(ElectricScenarioTest, AnUnpoweredPfdAsksForACheck) {
    AirframeScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(3);
    EXPECT_TRUE(scenario.shows("CHECK PFD 1-2")) << "the avionics masters are off";
    // Ground power and both avionics masters together give the PFDs power, and the check message
    // clears.
    setSourceSwitch(scenario.electric(), Electric::kGpuButton, true);
    setAvionicsMaster1(scenario.electric(), true);
    setAvionicsMaster2(scenario.electric(), true);
    scenario.step(3);
    EXPECT_FALSE(scenario.shows("CHECK PFD 1-2"));
    // With only master 2 off, the message names PFD 2 alone.
    setAvionicsMaster2(scenario.electric(), false);
    scenario.step(2);
    EXPECT_TRUE(scenario.shows("CHECK PFD 2")) << testing::PrintToString(scenario.messages());
    setAvionicsMaster2(scenario.electric(), true);
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("CHECK PFD 2"));
}

TEST(ElectricStartupTest, RunningEnginesModeStartsOnBothBatteriesWithTheMastersOn) {
    // The scenario is given configuration text whose startup mode 2 starts with both batteries and
    // both masters on.
    AirframeScenario scenario("[Startup]\nstartupMode=2\n");
    Electric& electric = scenario.electric();
    // The attitude reference has not yet said the aircraft is on the ground: ties open.
    EXPECT_EQ(poweredBuses(electric), (std::vector<int>{1, 2, 3, 4, 7, 8}));
    EXPECT_TRUE(electric.avionicsMaster1() && electric.avionicsMaster2());
    EXPECT_TRUE(electric.battery1.connected && electric.battery2.connected);
    // The network counts as powered from the very first frame.
    EXPECT_EQ(electric.powerOnTime(), scenario.aircraft().simTimeMs) << "powered from frame 1";
    scenario.park();
    EXPECT_EQ(poweredBuses(electric), (std::vector<int>{0, 1, 2, 3, 4, 7, 8}));
}

TEST(ElectricStartupTest, ReadyForEngineStartModeRunsTheApu) {
    // Startup mode 1 runs the APU, and the infinite battery setting applies to battery 1 and the
    // backup battery.
    AirframeScenario scenario("[Startup]\nstartupMode=1\n[Electric]\ninfiniteBattery=1\n");
    Electric& electric = scenario.electric();
    EXPECT_TRUE(electric.battery1.infinite && electric.backupBattery.infinite);
    EXPECT_EQ(electric.apu.state, Electric::Apu::kRunning);
    EXPECT_FLOAT_EQ(electric.apu.speed, 100.0f);
    EXPECT_FLOAT_EQ(electric.apu.egt, electric.apu.egtPeak);
    // The peak exhaust temperature falls in a range, not at a fixed value, and the running APU
    // sits at that peak.
    EXPECT_GE(electric.apu.egtPeak, 580.0f);
    EXPECT_LE(electric.apu.egtPeak, 640.0f);
    EXPECT_TRUE(electric.apu.isOnline()) << "the generator is online from the first update";
    EXPECT_EQ(electric.onlineGenerators(), 1);
    // The APU generator powers the central bus. The shed buses stay off even so, as
    // OneGeneratorAndApu in the tie table also expects.
    EXPECT_TRUE(electric.isPowered(Electric::kCentralBus));
    EXPECT_FALSE(electric.isPowered(Electric::kShedBus1) ||
                 electric.isPowered(Electric::kShedBus2));
    EXPECT_TRUE(scenario.module.simulator.simConnect.dataWrites().empty())
        << "no tank is written before the fuel system has read it";

    // The APU generator carries the network through both ties from the first frame, on the
    // ground or not: battery 1 stops being a source, battery 2 stays connected.
    scenario.park();
    EXPECT_TRUE(electric.busTie1Closed() && electric.busTie2Closed());
    EXPECT_FALSE(electric.battery1.connected);
    EXPECT_TRUE(electric.battery2.connected);
}

TEST(ElectricStartupTest, AStartupModeThatIsNoNumberMeansDarkAndCold) {
    // A startup mode that is not a number falls back to a dark, cold cockpit, with the masters and
    // battery switch 1 off.
    AirframeScenario scenario("[Startup]\nstartupMode=running\n");
    EXPECT_FALSE(scenario.electric().avionicsMaster1()) << "the masters are off when dark";
    EXPECT_FALSE(scenario.electric().battery1.batterySwitch);
}

} // namespace
} // namespace tavi::test

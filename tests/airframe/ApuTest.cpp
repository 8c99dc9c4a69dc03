/*
 * Tests the APU through an AirframeScenario whose fixture parks the aircraft, switches the
 * batteries on, runs one step and fills both main tanks with 500 gallons at 6.7 lb a gallon. The
 * tests turn the knob by panel requests, by SimConnect pilot events or by calling setKnob
 * directly, then step the scenario. They check the APU's state, speed, exhaust temperature,
 * generator and sounds, the buses it powers, and the tank quantities it sends back as SimConnect
 * data writes. One test builds its own ModuleHarness to start the APU from the startup mode.
 */
#include "support/AirframeScenario.h"
#include "support/HeldSystem.h"

#include <gtest/gtest.h>
#include <utility>

namespace tavi::test {
namespace {

using Apu = Electric::Apu;

class ApuTest : public testing::Test {
protected:
    ApuTest() {
        scenario.park();
        scenario.batteriesOn();
        scenario.step();
        scenario.fillTanks(500.0, 500.0, 6.7f);
    }

    Apu& apu() { return scenario.electric().apu; }
    sim::SimConnectServer& simConnect() { return scenario.module.simulator.simConnect; }
    bool playing(SoundId id) { return scenario.sounds().isPlaying(id); }
    uint32_t now() { return scenario.aircraft().simTimeMs; }

    // Frames until the APU reaches the state; the milliseconds they took.
    uint32_t runUntilState(int32_t state, double limitSeconds) {
        // Simulated milliseconds are read from the aircraft, so the result counts simulator time
        // and not wall time.
        const uint32_t start = now();
        // Allows 18 frames for each second of the limit: 20 s gives up to 360 steps. Reaching the
        // limit without the state fails through the EXPECT_EQ below.
        for (int i = 0; i < limitSeconds * 18 && apu().state != state; ++i) {
            scenario.step();
        }
        EXPECT_EQ(apu().state, state);
        return now() - start;
    }

    AirframeScenario scenario;
};

TEST_F(ApuTest, AStartFromTheKnobRunsBurnsFuelAndFeedsTheGenerator) {
    scenario.request("TaviApuInc");
    scenario.step();
    EXPECT_EQ(scenario.panel().namedVariable("TaviApu"), 1.0);
    scenario.request("TaviApuInc");
    scenario.step();
    EXPECT_EQ(apu().knob, Apu::kKnobStart);
    EXPECT_EQ(apu().state, Apu::kOff) << "the APU sees the knob in the next frame";
    scenario.step();
    EXPECT_EQ(apu().state, Apu::kStarting);
    EXPECT_EQ(scenario.panel().namedVariable("TaviApu"), 2.0);
    EXPECT_TRUE(playing(sounds::kApuStartup));
    EXPECT_GE(apu().generatorVoltage, 27.8f);
    EXPECT_LE(apu().generatorVoltage, 28.2f + 1e-4f);

    scenario.run(0.6);
    EXPECT_EQ(scenario.panel().namedVariable("TaviApu"), 1.0) << "Start springs back to On";
    EXPECT_FALSE(scenario.electric().battery1.connected) << "the start runs on battery 2";
    EXPECT_TRUE(scenario.electric().isPowered(Electric::kCentralBus));
    EXPECT_FLOAT_EQ(apu().voltage, 0.0f);

    // The 600 ms of the earlier run(0.6) are added back, so the figure counts from the step the
    // start began.
    const uint32_t started = runUntilState(Apu::kRunning, 20.0) + 600;
    EXPECT_NEAR(started, 13150, 250) << "about 13 s to 95 %";
    EXPECT_TRUE(playing(sounds::kApuRunning));
    EXPECT_FALSE(playing(sounds::kApuStartup));
    EXPECT_GE(apu().speed, 95.0f);

    scenario.run(6.8);
    EXPECT_FALSE(apu().isOnline());
    EXPECT_FLOAT_EQ(apu().fuelFlow, 170.0f);
    scenario.run(0.4);
    EXPECT_TRUE(apu().isOnline()) << "7 s after reaching the running state";
    EXPECT_FLOAT_EQ(apu().speed, 100.0f);
    scenario.step();
    EXPECT_EQ(scenario.electric().onlineGenerators(), 1);
    EXPECT_FLOAT_EQ(apu().fuelFlow, 190.0f);
    EXPECT_GT(apu().egt, 579.0f);

    // 0.5 gallon of 6.7 lb at 190 lb/h: one tank write about a minute later, on the right main
    // tank of tank selector 1.
    scenario.run(50.0);
    // Assuming 190 lb/h throughout, half a gallon is 3.35 lb, which takes about 63 s to burn, so
    // no write is due at 50 s and exactly one by 60 s.
    EXPECT_TRUE(simConnect().dataWrites().empty());
    scenario.run(10.0);
    ASSERT_EQ(simConnect().dataWrites().size(), 1u);
    const sim::DataWrite& write = simConnect().dataWrites().front();
    EXPECT_EQ(write.defineId, 2u);
    // One write of 500 minus the half gallon burned.
    EXPECT_NEAR(write.value, 499.5, 0.01);
    // The written value also reaches both the panel variable and the tank token, so gauges reading
    // either agree.
    EXPECT_EQ(scenario.panel().variable("FUEL TANK RIGHT MAIN QUANTITY"), write.value);
    EXPECT_EQ(scenario.panel().token(kRightTankToken), write.value);

    simConnect().pilotEvent("APU_OFF_SWITCH", 0);
    scenario.step();
    EXPECT_EQ(apu().knob, Apu::kKnobOff);
    EXPECT_EQ(apu().state, Apu::kSpoolingDown);
    EXPECT_TRUE(playing(sounds::kApuShutdown));
    EXPECT_FALSE(playing(sounds::kApuRunning));
    runUntilState(Apu::kOff, 40.0);
    EXPECT_FLOAT_EQ(apu().speed, 0.0f);
    EXPECT_FLOAT_EQ(apu().voltage, 0.0f);
}

TEST_F(ApuTest, WithoutStartPowerNothingStartsAndTheKnobSpringsBack) {
    // Battery 2 was switched on by the fixture, so this click takes away the power the start
    // needs.
    scenario.request("TaviBatt2Click");
    scenario.run(1.0);
    simConnect().pilotEvent("APU_STARTER", 0);
    scenario.step();
    EXPECT_EQ(apu().state, Apu::kOff);
    EXPECT_FALSE(playing(sounds::kApuStartup));
    scenario.step();
    EXPECT_EQ(apu().knob, Apu::kKnobOn) << "the last start time lies in the past";
}

TEST_F(ApuTest, LosingStartPowerOrFuelShutsTheApuDown) {
    simConnect().pilotEvent("APU_STARTER", 0);
    scenario.run(5.0);
    ASSERT_EQ(apu().state, Apu::kStarting);
    // The start is 5 s in when its power goes; spooling down follows within two steps.
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    EXPECT_EQ(apu().state, Apu::kSpoolingDown);
    EXPECT_TRUE(playing(sounds::kApuShutdown));

    runUntilState(Apu::kOff, 30.0);
    scenario.request("TaviBatt2Click");
    scenario.step();
    apu().setKnob(Apu::kKnobStart, now());
    runUntilState(Apu::kRunning, 20.0);
    // The earlier shutdown sound is stopped so that the check below sees a new one.
    scenario.sounds().stop(sounds::kApuShutdown);
    scenario.electric().toggleApuFuelShutoff();
    scenario.step();
    // With the fuel shut off, the APU above 30 % spools down in the very update the valve closes.
    EXPECT_EQ(apu().state, Apu::kSpoolingDown) << "above 30 % in the same update";
    EXPECT_TRUE(playing(sounds::kApuShutdown));
}

TEST_F(ApuTest, AtLowSpeedTheRunningApuStopsForWantOfFuelWithoutASound) {
    // The state is forced to Running at 20 % speed, below the 30 % where a fuel cut plays the
    // shutdown sound.
    apu().state = Apu::kRunning;
    apu().speed = 20.0f;
    scenario.electric().toggleApuFuelShutoff();
    scenario.step();
    EXPECT_EQ(apu().state, Apu::kSpoolingDown);
    EXPECT_FALSE(playing(sounds::kApuShutdown));
}

TEST_F(ApuTest, StopAtRestIsSilent) {
    apu().stop(scenario.aircraft());
    EXPECT_EQ(apu().state, Apu::kOff);
    EXPECT_FALSE(playing(sounds::kApuShutdown));
}

TEST_F(ApuTest, ARunningApuWithItsGeneratorSwitchedOffIsOffBus) {
    apu().setKnob(Apu::kKnobStart, now());
    runUntilState(Apu::kRunning, 20.0);
    // With the generator switched off, the running APU stays at the 170 lb/h it burns while not on
    // line.
    simConnect().pilotEvent("APU_GENERATOR_SWITCH_TOGGLE", 0);
    scenario.run(8.0);
    EXPECT_FALSE(apu().connected);
    EXPECT_TRUE(apu().offBus);
    EXPECT_FLOAT_EQ(apu().fuelFlow, 170.0f);
    EXPECT_TRUE(scenario.shows("APU GEN OFF BUS"));
    // Setting the switch puts the generator back on line within two steps.
    simConnect().pilotEvent("APU_GENERATOR_SWITCH_SET", 5);
    scenario.step(2);
    EXPECT_TRUE(apu().isOnline());
    EXPECT_FALSE(scenario.shows("APU GEN OFF BUS"));
}

// In flight with the APU the only generator, a turn of the knob to Start changes nothing: the
// generator stays on line every frame and every bus keeps its power.
TEST_F(ApuTest, AStartOfARunningApuChangesNothing) {
    scenario.aircraft().ahrs()->onGround = false;
    scenario.enterPhase(kAirbornePhase);
    apu().setKnob(Apu::kKnobStart, now());
    runUntilState(Apu::kRunning, 20.0);
    scenario.run(10.0);
    ASSERT_TRUE(apu().isOnline());
    auto poweredBuses = [&] {
        std::vector<bool> powered;
        for (int bus = 0; bus < kBusCount; ++bus) {
            powered.push_back(scenario.electric().isPowered(bus));
        }
        return powered;
    };
    const std::vector<bool> powered = poweredBuses();
    ASSERT_TRUE(powered[Electric::kCentralBus]);
    // Stopping the start sound lets the last checks prove the second turn to Start plays none.
    scenario.sounds().stop(sounds::kApuStartup);
    const float egtPeak = apu().egtPeak;
    const float generatorVoltage = apu().generatorVoltage;
    const bool battery1Connected = scenario.electric().battery1.connected;

    scenario.request("TaviApuInc");
    // Ten seconds of frames, every one checked so that a single frame's dropout fails at the frame
    // it happens.
    for (int frame = 0; frame < 10 * 18; ++frame) {
        scenario.step();
        ASSERT_TRUE(apu().isOnline()) << "frame " << frame;
        ASSERT_EQ(scenario.electric().battery1.connected, battery1Connected) << "frame " << frame;
        ASSERT_EQ(poweredBuses(), powered) << "frame " << frame;
    }
    EXPECT_EQ(apu().state, Apu::kRunning);
    EXPECT_EQ(apu().knob, Apu::kKnobOn) << "the knob springs back";
    EXPECT_EQ(apu().egtPeak, egtPeak);
    EXPECT_EQ(apu().generatorVoltage, generatorVoltage);
    EXPECT_FALSE(playing(sounds::kApuStartup));
    EXPECT_TRUE(playing(sounds::kApuRunning));
}

TEST_F(ApuTest, ExhaustTemperatureFollowsTheSpeed) {
    scenario.adc().totalAirTemperature = 15.0f;
    apu().setKnob(Apu::kKnobStart, now());
    scenario.run(1.0);
    ASSERT_LT(apu().speed, 14.0f);
    // Below 14 % speed the temperature rises linearly from the 15 °C air temperature to 45 °C: at
    // 7 % it is 15 + 30·7/14 = 30.
    EXPECT_FLOAT_EQ(apu().egt, 15.0f + 30.0f * apu().speed / 14.0f);
    scenario.run(5.0);
    // Above 14 % it climbs from 45 °C toward egtPeak in proportion to speed: at 50 % it lies
    // halfway.
    EXPECT_FLOAT_EQ(apu().egt, 45.0f + apu().speed / 100.0f * (apu().egtPeak - 45.0f));
    runUntilState(Apu::kRunning, 20.0);
    scenario.run(8.0);
    EXPECT_FLOAT_EQ(apu().egt, apu().egtPeak);
}

TEST_F(ApuTest, NoTankIsWrittenFromAnUnreadQuantity) {
    // Slot 19 of the aircraft's systems holds a FuelSystem that never reads the tanks, so the
    // APU's burn has no quantity to subtract from.
    holdSystem<FuelSystem>(scenario.aircraft(), 19);
    scenario.fillTanks(500.0, 500.0, 6.7f);
    apu().setKnob(Apu::kKnobStart, now());
    runUntilState(Apu::kRunning, 20.0);
    scenario.run(80.0);
    EXPECT_TRUE(simConnect().dataWrites().empty());
    // 3.35 lb is the half gallon of 6.7 lb that would otherwise have triggered a write.
    EXPECT_GT(apu().fuelBurned, 3.35f) << "the burn is kept until the quantity is read";
    // A working fuel system reads the tanks and the selector in its first frame; the APU, whose
    // frame comes first, burns on that reading in the next.
    auto* fuel = new FuelSystem();
    fuel->crossfeedKnobUp();
    // The aircraft's slot takes ownership of the new system; the held one it replaces is deleted
    // here.
    delete std::exchange(scenario.aircraft().systems[19], fuel);
    scenario.panel().setVariable("FUEL TANK SELECTOR", 1, FuelSystem::kLeftToRight);
    // Two steps: the fuel system reads in the first, and the APU writes on that reading in the
    // second.
    scenario.step(2);
    ASSERT_EQ(simConnect().dataWrites().size(), 1u);
    EXPECT_EQ(simConnect().dataWrites().front().defineId, 1u) << "selector 2: the left tank";
    EXPECT_LT(simConnect().dataWrites().front().value, 499.5);
}

// Start-up mode 1 with the simulator 10 min into the flight when the panel loads: the APU runs
// from the module's first frame and burns from then on, not for the 10 min before.
TEST(ApuStartupTest, NothingBurnsBeforeTheModuleRuns) {
    ModuleHarness module;
    // Startup mode 1 has the APU running when the module starts, so it is checked as Running after
    // the first stepBy.
    module.writeIni("[Startup]\nstartupMode=1\n");
    sim::Panel& panel = module.simulator.panel;
    panel.setToken(kLeftTankToken, 500.0);
    panel.setToken(kRightTankToken, 500.0);
    panel.setToken(kFuelWeightPerGallonToken, 6.7);
    panel.setVariable("FUEL TANK LEFT MAIN QUANTITY", 0, 500.0);
    panel.setVariable("FUEL TANK RIGHT MAIN QUANTITY", 0, 500.0);
    module.init();
    module.simulator.startFlight();
    // Ten simulated minutes pass before the module runs its first frame.
    module.simulator.stepBy(600.0);
    const Apu& apu = module.aircraft().electric()->apu;
    ASSERT_EQ(apu.state, Apu::kRunning);
    module.simulator.stepSeconds(30.0);
    EXPECT_TRUE(module.simulator.simConnect.dataWrites().empty());
    // 30 s at 190 lb/h burns 190·30/3600 ≈ 1.58 lb, showing the 600 s before were not counted.
    EXPECT_NEAR(apu.fuelBurned, 190.0f * 30.0f / 3600.0f, 0.05f);
    // After 70 s in all, about 3.7 lb have burned, past the 3.35 lb of half a gallon, so the
    // single write is 499.5.
    module.simulator.stepSeconds(40.0);
    ASSERT_EQ(module.simulator.simConnect.dataWrites().size(), 1u);
    EXPECT_NEAR(module.simulator.simConnect.dataWrites().front().value, 499.5, 0.01);
}

TEST_F(ApuTest, AnAlmostEmptyTankIsWrittenUnchanged) {
    // Only unlimited fuel feeds the APU from that tank.
    scenario.panel().setVariable("UNLIMITED FUEL", 0, 1.0);
    // The right tank holds only 0.3 gallons.
    scenario.fillTanks(500.0, 0.3, 6.7f);
    scenario.step();
    // makeReady brings the APU straight to running without going through the start.
    apu().makeReady();
    scenario.run(70.0);
    ASSERT_FALSE(simConnect().dataWrites().empty());
    // The write carries the tank's 0.3 gallons unchanged.
    EXPECT_DOUBLE_EQ(simConnect().dataWrites().front().value, 0.3);
}

} // namespace
} // namespace tavi::test

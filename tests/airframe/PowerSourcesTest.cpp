/*
 * Tests the battery's charge, voltage and temperature model, the generator's overload flag, when
 * ground power becomes and stops being available, and generator voltage with its off-bus state.
 * The battery tests call Battery::update directly with the scenario's aircraft and set the frame
 * length themselves. The ground power and generator tests instead step the whole AirframeScenario
 * and read the electric system's state after each frame.
 */
#include "support/AirframeScenario.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using Battery = Electric::Battery;

class BatteryTest : public testing::Test {
protected:
    // One update runs before any test changes the current, so the first test can read the starting
    // 28 V straight away.
    BatteryTest() { battery.update(aircraft()); }

    Aircraft& aircraft() { return scenario.aircraft(); }

    // Updates of one second each.
    void seconds(int count) {
        // The battery takes its elapsed time from the aircraft's frameDeltaMs, so each update here
        // covers one second.
        aircraft().frameDeltaMs = 1000;
        for (int i = 0; i < count; ++i) {
            battery.update(aircraft());
        }
    }

    AirframeScenario scenario;
    Battery battery{70.0f};
};

TEST_F(BatteryTest, DischargeLowersChargeAndVoltageUntilTheBatteryIsNoLongerOnline) {
    EXPECT_FLOAT_EQ(battery.voltage, 28.0f);
    battery.current = 20.0f;
    // 20 A for 3600 one-second updates takes 20 Ah, so the charge goes from 70 to 50.
    seconds(3600);
    EXPECT_NEAR(battery.charge, 50.0f, 0.01f);
    EXPECT_NEAR(battery.voltage, 22.4f + std::pow(5.6f, 50.0f / 70.0f), 0.001f);
    EXPECT_TRUE(battery.isOnline());

    // Three more hours would take 60 Ah from the remaining 50, so the charge stops at 0 instead of
    // going negative; the voltage is then 22.4 + 5.6^0 = 23.4.
    seconds(3 * 3600);
    EXPECT_FLOAT_EQ(battery.charge, 0.0f);
    EXPECT_FLOAT_EQ(battery.voltage, 23.4f);
    EXPECT_FALSE(battery.isOnline());

    battery.current = -20.0f;
    // -20 A for half an hour puts back 10 Ah.
    seconds(1800);
    EXPECT_NEAR(battery.charge, 10.0f, 0.01f) << "a negative current charges";
}

TEST_F(BatteryTest, InfiniteOrSwitchedOffKeepsChargeAndVoltage) {
    battery.current = 50.0f;
    battery.infinite = true;
    // Without infinite, 50 A for 600 s would take about 8.3 Ah; with it the charge stays at 70.
    seconds(600);
    EXPECT_FLOAT_EQ(battery.charge, 70.0f);
    EXPECT_FLOAT_EQ(battery.voltage, 28.0f);

    battery.infinite = false;
    battery.batterySwitch = false;
    battery.temperature = 10.0f;
    scenario.adc().totalAirTemperature = -30.0f;
    // Switched off, the charge and voltage hold, but the temperature still moves from 10 towards
    // TAT + 10 = -20 and reaches 5 after 30 s.
    seconds(30);
    EXPECT_FLOAT_EQ(battery.charge, 70.0f);
    EXPECT_FLOAT_EQ(battery.voltage, 28.0f);
    EXPECT_NEAR(battery.temperature, 5.0f, 0.01f) << "the temperature still moves to TAT + 10";
}

TEST_F(BatteryTest, ChargingWarmsTheBatteryAndTheOverTemperatureCrossingIsNotedOnce) {
    scenario.adc().totalAirTemperature = 20.0f;
    // 120 A of charge heat the battery towards TAT + 10 + 40 x 1.2.
    battery.current = -120.0f;
    // Starting just below the limit means the first one-second update crosses into
    // over-temperature; overTempChanged is true only on that update.
    battery.temperature = 69.9f;
    seconds(1);
    EXPECT_NEAR(battery.temperature, 69.9f + 1.0f / 6.0f, 1e-4f);
    EXPECT_TRUE(battery.overTempChanged);
    EXPECT_TRUE(battery.isOverTemperature());
    seconds(1);
    EXPECT_FALSE(battery.overTempChanged);

    battery.current = 0.0f;
    seconds(10 * 60);
    EXPECT_NEAR(battery.temperature, 30.0f, 1.0f / 6.0f) << "without charging: TAT + 10";
}

TEST_F(BatteryTest, TheSwitchChangeIsNotedForOneUpdate) {
    battery.batterySwitch = false;
    seconds(1);
    EXPECT_TRUE(battery.batterySwitchChanged);
    seconds(1);
    EXPECT_FALSE(battery.batterySwitchChanged);
}

struct SmallCurrentCase {
    uint32_t frameMs;
    float amperes;
};

class BatterySmallCurrentTest : public testing::TestWithParam<SmallCurrentCase> {};

// An hour at a small current takes exactly its ampere-hours, whatever the frame rate.
TEST_P(BatterySmallCurrentTest, AnHourTakesTheCurrentsAmpereHours) {
    const SmallCurrentCase& row = GetParam();
    AirframeScenario scenario;
    Battery battery{70.0f};
    Aircraft& aircraft = scenario.aircraft();
    battery.update(aircraft);
    battery.current = row.amperes;
    aircraft.frameDeltaMs = static_cast<int32_t>(row.frameMs);
    // The loop runs ceil(3600000 / frameMs) updates. At 56 ms that is 64286 frames, or 3600016 ms.
    for (uint32_t elapsed = 0; elapsed < 3600u * 1000u; elapsed += row.frameMs) {
        battery.update(aircraft);
    }
    // The last frame may pass the hour by less than a frame.
    const double hours = std::ceil(3600000.0 / row.frameMs) * row.frameMs / 3600000.0;
    // The tolerance grows with the current: 1e-4 of the amperes.
    EXPECT_NEAR(70.0 - battery.charge, row.amperes * hours, 1e-4 * row.amperes);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BatterySmallCurrentTest,
                         testing::Values(SmallCurrentCase{16, 1.0f}, SmallCurrentCase{33, 1.0f},
                                         SmallCurrentCase{56, 1.0f}, SmallCurrentCase{16, 0.3f},
                                         SmallCurrentCase{56, 0.3f}));

// The limit lies between 400 and 401. changed is true only when a setLoad call crosses it in
// either direction; going from 401 to 402 stays above it.
TEST(PowerSourceTest, LoadNotesEachCrossingOfTheOverloadLimit) {
    Electric::Generator generator(1, 1);
    generator.setLoad(399.0f);
    EXPECT_FALSE(generator.changed);
    generator.setLoad(401.0f);
    EXPECT_TRUE(generator.changed);
    generator.setLoad(402.0f);
    EXPECT_FALSE(generator.changed);
    generator.setLoad(400.0f);
    EXPECT_TRUE(generator.changed);
    // clearCurrent sets the current to 0 and leaves changed as the last setLoad left it.
    generator.clearCurrent();
    EXPECT_TRUE(generator.changed) << "clearing the current is no crossing";
    EXPECT_FLOAT_EQ(generator.current, 0.0f);
}

class GroundPowerTest : public testing::Test {
protected:
    Electric::Gpu& gpu() { return scenario.electric().gpu; }

    // Frames until ground power's availability differs from `available`; the time they took.
    uint32_t framesUntilAvailableIs(bool available, double limitSeconds) {
        const uint32_t start = scenario.aircraft().simTimeMs;
        // The loop is capped at limitSeconds × 18 frames. The elapsed sim time is returned even
        // when the cap ends the loop before availability changes.
        for (int i = 0; i < limitSeconds * 18 && gpu().available != available; ++i) {
            scenario.step();
        }
        return scenario.aircraft().simTimeMs - start;
    }

    AirframeScenario scenario;
};

TEST_F(GroundPowerTest, AvailableOneMinuteAfterParkingAndTwentySecondsAfterAnEngineStart) {
    scenario.park();
    // ready.since() marks the moment from which the one-minute wait after parking is counted.
    const uint32_t parkedAt = gpu().ready.since();
    framesUntilAvailableIs(true, 70.0);
    ASSERT_TRUE(gpu().available);
    const uint32_t waited = scenario.aircraft().simTimeMs - parkedAt;
    EXPECT_GE(waited, 60000u);
    // Availability arrives within one frame after the full 60 s.
    EXPECT_LT(waited, 60000u + AirframeScenario::kFrameMs);
    EXPECT_GE(gpu().voltage, 27.5f);
    EXPECT_LE(gpu().voltage, 28.4f + 1e-4f);
    EXPECT_TRUE(scenario.electric().annunciatorPower()) << "lamps light before the GPU button";

    scenario.setCombustion(1, true);
    const uint32_t held = framesUntilAvailableIs(false, 30.0);
    EXPECT_FALSE(gpu().available);
    EXPECT_GE(held, 20000u);
    // Two frames of slack on the 20 s hold after engine 1 starts.
    EXPECT_LE(held, 20000u + 2 * AirframeScenario::kFrameMs);
    EXPECT_FLOAT_EQ(gpu().voltage, 0.0f);
}

TEST_F(GroundPowerTest, TaxiingTakesGroundPowerAwayAtOnce) {
    scenario.park();
    scenario.run(61.0);
    ASSERT_TRUE(gpu().available);
    scenario.aircraft().gps()->groundSpeed = 3.0f;
    scenario.step();
    EXPECT_FALSE(gpu().available);
}

TEST_F(GroundPowerTest, ABrakeReleaseBeforeTheMinuteNeverMakesGroundPowerAvailable) {
    scenario.park();
    scenario.run(30.0);
    scenario.releaseParkingBrake();
    for (int i = 0; i < 25 * 18; ++i) {
        scenario.step();
        ASSERT_FALSE(gpu().available) << "frame " << i;
    }
}

TEST_F(GroundPowerTest, ABrakeReleaseHoldsAvailableGroundPowerForTwentySeconds) {
    scenario.park();
    scenario.run(61.0);
    scenario.releaseParkingBrake();
    // Still available 19 s after the release and gone by 21 s, so the hold ends within that
    // window.
    scenario.run(19.0);
    EXPECT_TRUE(gpu().available);
    scenario.run(2.0);
    EXPECT_FALSE(gpu().available);
}

TEST(GeneratorTest, VoltageFollowsCombustionAndASwitchedOffGeneratorIsOffBus) {
    AirframeScenario scenario;
    scenario.park();
    Electric::Generator& generator = scenario.electric().generator1;
    EXPECT_TRUE(generator.connected) << "the start-up state switches the generators on";

    scenario.setCombustion(1, true);
    scenario.step();
    EXPECT_GE(generator.voltage, 27.8f);
    EXPECT_LE(generator.voltage, 28.2f + 1e-4f);
    // Engine 1's combustion also drives generator 3, while generator 2 stays at 0 V.
    EXPECT_GT(scenario.electric().generator3.voltage, 27.7f) << "generator 3 is on engine 1 too";
    EXPECT_FLOAT_EQ(scenario.electric().generator2.voltage, 0.0f);

    scenario.electric().toggleSourceSwitch(Electric::kGenerator1Switch);
    scenario.step();
    // offBus shows one step after the switch is toggled, and the message appears on the following
    // step.
    EXPECT_TRUE(generator.offBus);
    scenario.step();
    EXPECT_TRUE(scenario.shows("GEN 1 OFF BUS"));

    scenario.setCombustion(1, false);
    scenario.step();
    EXPECT_FLOAT_EQ(generator.voltage, 0.0f);
    // On the step when the voltage falls to 0, offBus still reflects the voltage of the previous
    // update; it clears only on the next step.
    EXPECT_TRUE(generator.offBus) << "it had voltage before this update";
    scenario.step();
    EXPECT_FALSE(generator.offBus);
    EXPECT_FALSE(scenario.shows("GEN 1 OFF BUS"));
}

} // namespace
} // namespace tavi::test

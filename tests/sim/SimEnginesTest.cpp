/*
 * Checks SimEngines, which reads its controls from Panel variables indexed by engine number (1 or
 * 2) and writes results such as combustion, fuel flow and tank quantities back to the panel. Each
 * test sets levers, mixture or the starter with setVariable. It then advances the engines in
 * eighteenth-of-a-second frames through a given EngineAir and checks N1, N2, combustion, thrust
 * and the variables the engines publish. setRunning, setFuel, setSteadyThrust and fail jump the
 * engines straight to a state without going through the start sequence.
 */
#include "sim/SimEngines.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::sim {
namespace {

// Panel variable names shared by the tests. Each is set with the engine number as its index.
constexpr char kEngineStarter[] = "GENERAL ENG STARTER";
constexpr char kEngineMixture[] = "GENERAL ENG MIXTURE LEVER POSITION";
constexpr char kEngineThrottle[] = "GENERAL ENG THROTTLE LEVER POSITION";
// The same three figures are passed to n1ForLever below, so the computed target N1 matches the air
// these frames run in.
constexpr EngineAir kSeaLevel{1.0, 15.0, 0.0};
// One frame is 1/18 s, so a loop of 18 * N frames runs N simulated seconds.
constexpr double kFrame = 1.0 / 18.0;

class SimEnginesTest : public testing::Test {
protected:
    // Every test starts with this fuel load; the starvation test overwrites it with 1.0.
    SimEnginesTest() { engines.setFuel(1000.0); }

    // Seconds until N1 of engine 1 reaches the value, or a minute.
    double secondsUntilN1(double n1) {
        // Checks before advancing, so an N1 already reached returns 0. The result is only as fine
        // as one frame. A target never reached returns 60, which lies outside any bound the tests
        // accept.
        for (double t = 0.0; t < 60.0; t += kFrame) {
            if (engines.n1(1) >= n1) {
                return t;
            }
            engines.advance(kFrame, kSeaLevel);
        }
        return 60.0;
    }

    Panel panel;
    SimEngines engines{panel};
};

TEST_F(SimEnginesTest, SpoolsUpFromIdleInAboutFiveSeconds) {
    engines.setRunning();
    const double idle = engines.n1(1);
    EXPECT_NEAR(idle, 24.45, 0.1);
    const double idleThrust = engines.thrust();
    panel.setVariable(kEngineThrottle, 1, 0.7);
    const double full = n1ForLever(0.7, 1.0, 15.0, 0.0);
    // The target is 90 % of the way from idle to the N1 this lever settles at; the spool-up must
    // take between 3 and 7 s to get there.
    const double seconds = secondsUntilN1(idle + 0.9 * (full - idle));
    EXPECT_GT(seconds, 3.0);
    EXPECT_LT(seconds, 7.0);
    // That is, thrust at this lever must exceed five times the idle thrust.
    EXPECT_GT(engines.thrust(), 10.0 * idleThrust / 2.0);
    panel.setVariable(kEngineThrottle, 1, 0.0);
    // Three seconds after the lever goes back to idle, N1 must have fallen below 30 % of the way
    // from idle to full.
    for (int i = 0; i < 18 * 3; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_LT(engines.n1(1), idle + 0.3 * (full - idle));
}

TEST_F(SimEnginesTest, StartsWithStarterAndFuelAndTheStarterDropsOut) {
    panel.setVariable(kEngineStarter, 1, 1.0);
    // Eight seconds on the starter with the mixture closed turns N2 past light-off without
    // lighting the engine. One frame with the mixture open then lights it.
    for (int i = 0; i < 18 * 8; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_FALSE(engines.combustion(1));
    EXPECT_GT(engines.n2(1), SimEngines::kLightOffN2);
    panel.setVariable(kEngineMixture, 1, 1.0);
    engines.advance(kFrame, kSeaLevel);
    EXPECT_TRUE(engines.combustion(1));
    EXPECT_EQ(panel.variable("GENERAL ENG COMBUSTION", 1), 1.0);
    // After 30 s the engine has reached idle N2, the starter variable has been reset to 0, and
    // fuel flow is over 500. Engine 2, never touched, stays unlit.
    for (int i = 0; i < 18 * 30; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_NEAR(engines.n2(1), SimEngines::kIdleN2, 1.0);
    EXPECT_EQ(panel.variable(kEngineStarter, 1), 0.0);
    EXPECT_GT(panel.variable("TURB ENG FUEL FLOW PPH", 1), 500.0);
    EXPECT_FALSE(engines.combustion(2));

    panel.setVariable(kEngineMixture, 1, 0.0);
    // With the mixture closed, 30 s of frames wind N2 down below 5.
    for (int i = 0; i < 18 * 30; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_FALSE(engines.combustion(1));
    EXPECT_LT(engines.n2(1), 5.0);
}

TEST_F(SimEnginesTest, BurnsFromEachSideTankAndFlamesOutWhenEmpty) {
    engines.setRunning();
    // Only 1.0 of fuel remains, so 20 s at full lever empties the left main tank. Engine 1 flames
    // out, while the right tank still holds fuel.
    engines.setFuel(1.0);
    panel.setVariable(kEngineThrottle, 1, 1.0);
    for (int i = 0; i < 18 * 20; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_EQ(panel.variable("FUEL TANK LEFT MAIN QUANTITY"), 0.0);
    EXPECT_EQ(panel.token(kLeftTankToken), 0.0);
    EXPECT_FALSE(engines.combustion(1));
    EXPECT_GT(panel.variable("FUEL TANK RIGHT MAIN QUANTITY"), 0.0);
}

TEST_F(SimEnginesTest, ReverseLeverGivesReverseThrust) {
    engines.setRunning();
    // A negative lever on both engines; the summed thrust must fall below -20000.
    panel.setVariable(kEngineThrottle, 1, -0.5);
    panel.setVariable(kEngineThrottle, 2, -0.5);
    for (int i = 0; i < 18 * 10; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_LT(engines.thrust(), -20000.0);
}

TEST_F(SimEnginesTest, SteadyThrustSettlesTheLeverThatGivesIt) {
    engines.setRunning();
    const EngineAir cruise{0.3, -30.0, 0.7};
    // Sets the engines straight to the state that gives this thrust in cruise air. Ten seconds of
    // frames then move N1 by under 0.01, showing the state was already settled.
    engines.setSteadyThrust(30000.0, cruise);
    EXPECT_NEAR(engines.thrust(), 30000.0, 10.0);
    const double n1 = engines.n1(1);
    for (int i = 0; i < 18 * 10; ++i) {
        engines.advance(kFrame, cruise);
    }
    EXPECT_NEAR(engines.n1(1), n1, 0.01);
}

TEST_F(SimEnginesTest, AFailedEngineWindsDownReportsItsFailureAndStaysOutWhateverTheCrewDoes) {
    engines.setRunning();
    for (const int engine : {1, 2}) {
        panel.setVariable(kEngineThrottle, engine, 0.7);
    }
    for (int i = 0; i < 18 * 10; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    const double bothEngines = engines.thrust();
    // Only engine 1 is failed; ENG FAILED is published per engine.
    engines.fail(1);
    EXPECT_EQ(panel.variable("ENG FAILED", 1), 1.0);
    EXPECT_EQ(panel.variable("ENG FAILED", 2), 0.0);
    // The crew tries a relight: fuel cut off and opened again, the starter on.
    panel.setVariable(kEngineMixture, 1, 0.0);
    // One frame with fuel cut off, so the engines see the cut before the mixture opens again.
    engines.advance(kFrame, kSeaLevel);
    panel.setVariable(kEngineMixture, 1, 1.0);
    panel.setVariable(kEngineStarter, 1, 1.0);
    for (int i = 0; i < 18 * 60; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    EXPECT_FALSE(engines.combustion(1));
    EXPECT_LT(engines.n2(1), 1.0);
    EXPECT_EQ(engines.thrust(1), 0.0);
    EXPECT_TRUE(engines.combustion(2));
    // The surviving engine alone gives half the two-engine thrust, within 1 %.
    EXPECT_NEAR(engines.thrust(), bothEngines / 2.0, bothEngines * 0.01);
    EXPECT_EQ(panel.variable("ENG FAILED", 1), 1.0);
}

TEST_F(SimEnginesTest, ARunningEnginesOilReadsInTheMiddleOfTheNormalRange) {
    engines.setRunning();
    // 600 s of frames, so the oil temperature has settled before it is read.
    for (int i = 0; i < 18 * 600; ++i) {
        engines.advance(kFrame, kSeaLevel);
    }
    // Gauges show 1.6 times the simulator's figure; the normal range is 21 to 126 degC.
    for (const int engine : {1, 2}) {
        const double shown = 1.6 * panel.variable("ENG OIL TEMPERATURE", engine);
        EXPECT_GT(shown, 60.0);
        EXPECT_LT(shown, 110.0);
    }
}

} // namespace
} // namespace tavi::sim

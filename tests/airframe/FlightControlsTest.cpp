// The flight controls driven through the stand-in simulator: speed brake lever and spoilers,
// flaps, trims, the flight-control channels, the keyboard and the rudder axis.
#include "avionics/Autopilot.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/MechanisationScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace tavi::test {
namespace {
// The spoiler key events the tests watch; eventsDuring is given this list, so the toggle and the
// axis events the tests send themselves never appear among the events compared.
constexpr std::initializer_list<uint32_t> kSpoilerEvents = {kSpoilersSetEvent, kSpoilersArmOffEvent,
                                                            kSpoilersOnEvent, kSpoilersOffEvent};

// Each test starts from a scenario powered up in the constructor, so the flight controls run on
// live buses unless a test switches the batteries off.
class FlightControlsTest : public testing::Test {
protected:
    FlightControlsTest() { scenario.powerUp(); }

    Mechanisation& mechanisation() { return scenario.mechanisation(); }
    sim::Panel& panel() { return scenario.panel(); }
    // The gauge's variable holds the lever in percent, so a lever of 1.0 reads 100 and 0.4 reads
    // 40.
    double leverVariable() { return panel().namedVariable("TaviSpoilerLever"); }

    // Feeds the same figure as ground speed and smoothed airspeed, clears the on-ground flag and
    // runs one frame, so the next frame already sees an airborne aircraft at that speed.
    void flyAt(float knots) {
        scenario.setOnGround(false);
        scenario.setGroundSpeed(knots);
        scenario.adc().smoothedAirspeed = knots;
        scenario.step();
    }

    // What the flight controls draw in the frame just run.
    BusLoads loads() {
        // Starts from an empty BusLoads and lets the flight controls add theirs, so the result
        // holds only their draw; call it after the frame whose movement is being measured.
        BusLoads drawn;
        mechanisation().addElectricLoad(scenario.aircraft(), drawn);
        return drawn;
    }

    MechanisationScenario scenario;
};

// One row: the raw axis value sent, and the lever position from 0 to 1 it must leave.
struct SpoilerAxisCase {
    int32_t axis;
    float lever;
};

class SpoilerAxisTest : public FlightControlsTest,
                        public testing::WithParamInterface<SpoilerAxisCase> {};

TEST_P(SpoilerAxisTest, AxisSetsTheLeverOverItsWholeRange) {
    // The axis travels as uint32_t, so a negative value is passed as its two's-complement bits and
    // the expectations show it is read back as signed.
    panel().simulatorKeyEvent(kSpoilerAxisEvent, static_cast<uint32_t>(GetParam().axis));
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), GetParam().lever);
    EXPECT_NEAR(leverVariable(), GetParam().lever * 100.0, 1e-4);
}

// The axis runs from -16383 to 16383 onto 0 to 1 in steps of 1/16383; the half step at the middle
// is dropped, so 0 gives 8191/16383 and -2 gives 8190/16383, and INT32_MIN and INT32_MAX clamp to
// the ends.
INSTANTIATE_TEST_SUITE_P(
    Axis, SpoilerAxisTest,
    testing::Values(SpoilerAxisCase{-16383, 0.0f}, SpoilerAxisCase{16383, 1.0f},
                    SpoilerAxisCase{0, 8191.0f / 16383.0f}, SpoilerAxisCase{-2, 8190.0f / 16383.0f},
                    SpoilerAxisCase{std::numeric_limits<int32_t>::min(), 0.0f},
                    SpoilerAxisCase{std::numeric_limits<int32_t>::max(), 1.0f}));

TEST_F(FlightControlsTest, LeverFollowsThePilotsEventsAndThePanelGauge) {
    // Two toggles bring the lever back to stowed; On and Off then set the ends directly and the
    // gauge variable follows at once, with no frame run.
    panel().simulatorKeyEvent(kSpoilersToggleEvent, 0);
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 1.0f);
    panel().simulatorKeyEvent(kSpoilersToggleEvent, 0);
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 0.0f);
    panel().simulatorKeyEvent(kSpoilersOnEvent, 0);
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 1.0f);
    EXPECT_DOUBLE_EQ(leverVariable(), 100.0);
    panel().simulatorKeyEvent(kSpoilersOffEvent, 0);
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 0.0f);

    // The lever gauge writes the new position, then raises its request.
    panel().setNamedVariable("TaviSpoilerLever", 40.0);
    // The request is cleared once handled, so the gauge can raise it again for its next write.
    scenario.request("TaviSpoilerLeverPressed");
    scenario.step();
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 0.4f);
    EXPECT_EQ(panel().namedVariable("TaviSpoilerLeverPressed"), 0.0);
    // 250 percent is past full travel: the lever stops at 1.0, and the variable is written back
    // with that limit.
    panel().setNamedVariable("TaviSpoilerLever", 250.0);
    scenario.request("TaviSpoilerLeverPressed");
    scenario.step();
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 1.0f);
    EXPECT_DOUBLE_EQ(leverVariable(), 100.0) << "the gauge is told the limited position";
}

TEST_F(FlightControlsTest, UntilTheClockRunsTheLeverCopiesTheSpoilers) {
    Aircraft& aircraft = scenario.aircraft();
    // A fresh Mechanisation, not the scenario's, so its clock has not started and the first
    // updates run before started() turns true.
    Mechanisation unit;
    auto updateWithSpoilersAt = [&](double position) {
        panel().setToken(kSpoilerPositionToken, position);
        aircraft.tokens.refresh();
        unit.update(aircraft);
    };
    // At sim time zero the unit keeps setting the lever from the simulator's spoilers at twice
    // their deflection: 4000 gives 8000/16383, and 12000 would give 24000, so it is capped at 1.0.
    aircraft.simTimeMs = 0;
    updateWithSpoilersAt(4000.0);
    EXPECT_FLOAT_EQ(unit.speedBrakeLever(), 8000.0f / 16383.0f) << "twice the deflection";
    EXPECT_FALSE(unit.started());
    updateWithSpoilersAt(12000.0);
    EXPECT_FLOAT_EQ(unit.speedBrakeLever(), 1.0f);

    // With time past zero the unit starts; that first update still copies 2000 as 4000/16383, and
    // the update after it, at 3000, leaves the lever alone.
    aircraft.simTimeMs = 1000;
    updateWithSpoilersAt(2000.0);
    EXPECT_TRUE(unit.started());
    EXPECT_FLOAT_EQ(unit.speedBrakeLever(), 4000.0f / 16383.0f);
    updateWithSpoilersAt(3000.0);
    EXPECT_FLOAT_EQ(unit.speedBrakeLever(), 4000.0f / 16383.0f)
        << "from then on the lever is the crew's";
}

// Which modifiers are held, whether the host reports the slash as consumed, and whether the lever
// ends out.
struct KeyCase {
    bool shift;
    bool ctrl;
    bool consumed;
    bool toggles;
};

class SlashKeyTest : public FlightControlsTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SlashKeyTest, SlashTogglesTheLeverAloneAndPassesOnlyWithCtrl) {
    sim::Host& host = scenario.module.simulator.host;
    // The modifiers go down first so the slash is seen with them held.
    if (GetParam().shift) {
        host.key(kVkShift, true);
    }
    if (GetParam().ctrl) {
        host.key(kVkControl, true);
    }
    EXPECT_EQ(host.key(kVkSlash, true), GetParam().consumed);
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), GetParam().toggles ? 1.0f : 0.0f);
}

// The slash alone is consumed and toggles the lever; with Shift it is still consumed but leaves
// the lever; with Ctrl, with or without Shift, it passes through to the simulator.
INSTANTIATE_TEST_SUITE_P(Modifiers, SlashKeyTest,
                         testing::Values(KeyCase{false, false, true, true},
                                         KeyCase{true, false, true, false},
                                         KeyCase{false, true, false, false},
                                         KeyCase{true, true, false, false}));

// In the air a full lever asks for 8191, half of the 16383 travel; flaps at 18 degrees or a thrust
// lever too far forward retract the spoilers while the lever stays out, which shows as a disagree.
TEST_F(FlightControlsTest, AirborneLeverCommandsHalfTheSpoilersUnlessFlapsOrThrustForbid) {
    flyAt(220.0f);
    mechanisation().setSpoilerLever(1.0f);
    panel().setToken(kFlapAngleToken, 18.0);
    // The spoilers already stand at the lever's command, so the flap angle is the only reason left
    // for the retraction.
    panel().setToken(kSpoilerPositionToken, 8191.0);
    // The retraction the module sends reaches its own key-event handler inside its frame; it is
    // not the pilot's and leaves the lever out.
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}));
    EXPECT_FLOAT_EQ(mechanisation().speedBrakeLever(), 1.0f);
    EXPECT_TRUE(mechanisation().speedBrakeDisagree());
    // The simulator has followed the Off and the position reads stowed, so the next frame sends
    // nothing.
    EXPECT_TRUE(scenario.eventsDuring(1, kSpoilerEvents).empty()) << "they are stowed now";

    // At 9 degrees the flaps no longer forbid them, so 8191 is sent again and the disagree clears.
    panel().setToken(kFlapAngleToken, 9.0);
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 8191}}));
    EXPECT_FALSE(mechanisation().speedBrakeDisagree());
    EXPECT_TRUE(scenario.eventsDuring(2, kSpoilerEvents).empty())
        << "nothing while the spoilers stand where the lever wants them";

    // 50 on the second thrust lever alone is enough to retract them, with the first left at 28.
    scenario.setThrustLevers(28.0f, 50.0f);
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}));
    EXPECT_TRUE(mechanisation().speedBrakeDisagree());

    scenario.setThrustLevers(28.0f, 28.0f);
    // Half lever is half of 8191 with the fraction dropped: 4095.
    mechanisation().setSpoilerLever(0.5f);
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 4095}}));
    mechanisation().setSpoilerLever(0.0f);
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}));
}

TEST_F(FlightControlsTest, ArmedSpoilersAreDisarmed) {
    // Within one frame armed spoilers get a set to zero and then the arm-off, the armed token
    // reads 0, and the frame after sends nothing.
    panel().setToken(kSpoilersArmedToken, 1.0);
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 0}, {kSpoilersArmOffEvent, 0}}));
    EXPECT_EQ(panel().token(kSpoilersArmedToken), 0.0);
    EXPECT_TRUE(scenario.eventsDuring(1, kSpoilerEvents).empty());
}

TEST_F(FlightControlsTest, GroundSpoilersDeploySecondAfterTouchdownAndRetractAtTaxiSpeed) {
    flyAt(125.0f);
    scenario.setGroundSpeed(120.0f);
    scenario.setOnGround(true);
    scenario.step();
    // Touchdown is the time of the first frame run on the ground; the loop then steps one frame at
    // a time until the first spoiler event and fails after 40 frames.
    const uint32_t touchdown = scenario.aircraft().simTimeMs;
    int frames = 0;
    while (scenario.eventsDuring(1, kSpoilerEvents).empty()) {
        ASSERT_LT(++frames, 40);
    }
    const uint32_t deployed = scenario.aircraft().simTimeMs;
    // The deployment comes at least a second after touchdown and within one frame more; the trim
    // tests run 18 frames a second, about 56 ms a frame.
    EXPECT_GE(deployed - touchdown, 1000u);
    EXPECT_LT(deployed - touchdown, 1000u + 56u);
    EXPECT_EQ(panel().token(kSpoilerPositionToken), 16383.0);
    EXPECT_TRUE(scenario.eventsDuring(5, kSpoilerEvents).empty()) << "fully out";

    // At 24 kt the ground spoilers retract even with the crew's lever out, and that lever shows a
    // disagree until it is stowed.
    mechanisation().setSpoilerLever(1.0f);
    scenario.setGroundSpeed(24.0f);
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}));
    EXPECT_TRUE(mechanisation().speedBrakeDisagree()) << "the lever is still out";
    mechanisation().setSpoilerLever(0.0f);
    scenario.step();
    EXPECT_FALSE(mechanisation().speedBrakeDisagree());
}

// A GPS without power still shows 140 kt: the ground spoilers follow the airspeed instead,
// out after touchdown and in again at taxi speed.
TEST_F(FlightControlsTest, WithADeadGpsTheGroundSpoilersFollowTheAirspeed) {
    // The unpowered GPS keeps reporting 140 kt, so the deployment at 120 kt and the retraction at
    // 20 kt can only come from the indicated airspeed.
    flyAt(125.0f);
    scenario.adc().indicatedAirspeed = 120.0f;
    scenario.setGroundSpeed(140.0f);
    scenario.aircraft().gps()->unpowered = true;
    scenario.setOnGround(true);
    scenario.step();
    int frames = 0;
    while (scenario.eventsDuring(1, kSpoilerEvents).empty()) {
        ASSERT_LT(++frames, 40);
    }
    EXPECT_EQ(panel().token(kSpoilerPositionToken), 16383.0);

    scenario.adc().indicatedAirspeed = 20.0f;
    EXPECT_EQ(scenario.eventsDuring(1, kSpoilerEvents),
              (std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}));
}

// A simulator whose spoilers do not follow (paused, or held stowed) gets the ground spoilers'
// deployment once as the roll calls for it, not again every frame it stays short of it; a new
// call sends it again.
TEST(GroundSpoilerCallTest, GroundSpoilersAreCalledOutOncePerCall) {
    // A scenario parked with batteries on, both engines stopped and both levers at 28, run a
    // second so that the wait after touchdown has passed.
    MechanisationScenario held;
    held.park();
    held.batteriesOn();
    held.run(1.0);
    held.setThrustLevers(28.0f, 28.0f);
    held.setCombustion(false, false);
    const auto deploymentsHeldStowed = [&](float knots, int frames) {
        held.setGroundSpeed(knots);
        long count = 0;
        for (int frame = 0; frame < frames; ++frame) {
            // The position is forced back to stowed before each frame, so the simulator never
            // follows the deployment.
            held.panel().setToken(kSpoilerPositionToken, 0.0);
            const std::vector<sim::KeyEvent> sent = held.eventsDuring(1, kSpoilerEvents);
            count += std::count(sent.begin(), sent.end(), sim::KeyEvent{kSpoilersOnEvent, 0});
        }
        return count;
    };
    // Forty frames at 120 kt bring one On; the 10 kt stretch sends none and ends that call; back
    // at 120 kt, exactly one more is sent.
    EXPECT_EQ(deploymentsHeldStowed(120.0f, 40), 1);
    EXPECT_EQ(deploymentsHeldStowed(10.0f, 5), 0);
    EXPECT_EQ(deploymentsHeldStowed(120.0f, 40), 1) << "called for again";
}

// One ground roll: speed, each engine's thrust lever and whether it burns, the starting spoiler
// position, battery power, and the spoiler events expected over three frames.
struct GroundSpoilerCase {
    const char* name;
    float groundSpeed;
    float lever1;
    bool burns1;
    float lever2;
    bool burns2;
    double position;
    bool powered;
    std::vector<sim::KeyEvent> sent;
};

class GroundSpoilerTest : public testing::TestWithParam<GroundSpoilerCase> {};

TEST_P(GroundSpoilerTest, OnTheGroundTheSpoilersFollowSpeedAndThrust) {
    const GroundSpoilerCase& row = GetParam();
    MechanisationScenario scenario;
    scenario.park();
    if (row.powered) {
        scenario.batteriesOn();
    }
    // The stand-in attitude reference reports the ground only from the park on, which the
    // spoilers take for a touchdown: they wait a second after it.
    scenario.run(1.0);
    // The roll is set in full before any frame runs, so the module reads speed, thrust and
    // position together.
    scenario.setGroundSpeed(row.groundSpeed);
    scenario.setThrustLevers(row.lever1, row.lever2);
    scenario.setCombustion(row.burns1, row.burns2);
    scenario.panel().setToken(kSpoilerPositionToken, row.position);
    // The events of the frames the module reads the roll in; the stand-in's spoilers follow.
    EXPECT_EQ(scenario.eventsDuring(3, kSpoilerEvents), row.sent);
}

// 28 on both levers lets them deploy, and so does 45 on a stopped engine, but 30 or 45 on a
// burning engine keeps them in; at 25 kt they still deploy, at 10 kt they retract only if out;
// without power a partly deployed set is set to zero, deployed, then set to zero again.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroundSpoilerTest,
    testing::Values(
        GroundSpoilerCase{"Rollout", 120.0f, 28.0f, true, 28.0f, true, 0.0, true,
                          std::vector<sim::KeyEvent>{{kSpoilersOnEvent, 0}}},
        GroundSpoilerCase{"AtTwentyFiveKnots", 25.0f, 28.0f, false, 28.0f, false, 0.0, true,
                          std::vector<sim::KeyEvent>{{kSpoilersOnEvent, 0}}},
        GroundSpoilerCase{"Deployed", 120.0f, 28.0f, false, 28.0f, false, 16383.0, true,
                          std::vector<sim::KeyEvent>{}},
        GroundSpoilerCase{"TakeoffThrustOnEngine1", 120.0f, 30.0f, true, 28.0f, true, 0.0, true,
                          std::vector<sim::KeyEvent>{}},
        GroundSpoilerCase{"TakeoffThrustOnEngine2", 120.0f, 28.0f, false, 45.0f, true, 0.0, true,
                          std::vector<sim::KeyEvent>{}},
        GroundSpoilerCase{"LeverForwardOnAStoppedEngine", 120.0f, 45.0f, false, 28.0f, false, 0.0,
                          true, std::vector<sim::KeyEvent>{{kSpoilersOnEvent, 0}}},
        GroundSpoilerCase{"TaxiWithSpoilersOut", 10.0f, 28.0f, true, 28.0f, true, 16383.0, true,
                          std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}},
        GroundSpoilerCase{"TaxiStowed", 10.0f, 28.0f, true, 28.0f, true, 0.0, true,
                          std::vector<sim::KeyEvent>{}},
        GroundSpoilerCase{"NoPowerDrivesThemIn", 120.0f, 28.0f, false, 28.0f, false, 5000.0, false,
                          std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 0},
                                                     {kSpoilersOnEvent, 0},
                                                     {kSpoilersSetEvent, 0}}},
        GroundSpoilerCase{
            "NoPowerStowedStillDeploys", 120.0f, 28.0f, false, 28.0f, false, 0.0, false,
            std::vector<sim::KeyEvent>{{kSpoilersOnEvent, 0}, {kSpoilersSetEvent, 0}}}),
    [](const testing::TestParamInfo<GroundSpoilerCase>& info) { return info.param.name; });

TEST_F(FlightControlsTest, SpoilerAirNoiseGrowsWithDeflectionAndAirspeed) {
    flyAt(150.0f);
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kSpoilerAirNoise))
        << "stowed spoilers are silent";
    mechanisation().setSpoilerLever(1.0f);
    scenario.step(2);
    // A full lever in the air commands half deflection, 8191, and two frames let the simulator
    // reach it.
    ASSERT_EQ(panel().token(kSpoilerPositionToken), 8191.0);
    // Half deflection and 150 kt: 0.4 + 0.3 + 0.15 of full volume.
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kSpoilerAirNoise));
    // At half deflection and 150 kt the noise plays at -1500; at 40 kt it stops and the volume
    // reads -3000.
    EXPECT_EQ(scenario.aws().volume(sounds::kSpoilerAirNoise), -1500);
    scenario.adc().smoothedAirspeed = 40.0f;
    scenario.step();
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kSpoilerAirNoise))
        << "no noise at 50 kt or less";
    EXPECT_EQ(scenario.aws().volume(sounds::kSpoilerAirNoise), -3000);
}

TEST_F(FlightControlsTest, WithoutBothDcBusesTheFlapHandleIsSetBack) {
    mechanisation().flapsIncrement();
    scenario.step();
    // One increment moves the handle to notch 1.
    EXPECT_EQ(mechanisation().flapHandleIndex(), 1);
    // The flaps run to the notch's 9 degrees in under 4 s.
    scenario.run(4.0);
    EXPECT_FLOAT_EQ(mechanisation().flapAngle, 9.0f);
    EXPECT_FALSE(mechanisation().flapBus1Unpowered() || mechanisation().flapBus2Unpowered());

    // Each click switches a battery, here off, and two frames later both flap buses are unpowered.
    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    ASSERT_TRUE(mechanisation().flapBus1Unpowered() && mechanisation().flapBus2Unpowered());
    mechanisation().flapsIncrement();
    // With neither flap bus, the increment is answered by a set to 4096, sent once only, and the
    // flaps stay at 9 degrees.
    EXPECT_EQ(scenario.eventsDuring(1, {kFlapsSetEvent}),
              (std::vector<sim::KeyEvent>{{kFlapsSetEvent, 4096}}))
        << "the handle goes back to its first notch";
    EXPECT_TRUE(scenario.eventsDuring(1, {kFlapsSetEvent}).empty());
    EXPECT_EQ(mechanisation().flapHandleIndex(), 1);
    EXPECT_FLOAT_EQ(mechanisation().flapAngle, 9.0f);
}

// A simulator that does not follow (paused, its controls held) is sent each command once: the
// airborne lever's spoiler setting, the retraction, the disarming and the unpowered flaps' set-back
// go again only when the simulator's controls move or the command changes.
TEST_F(FlightControlsTest, ACommandTheSimulatorDoesNotFollowIsSentOnce) {
    // Forty frames, so a command resent in any frame would show up as a second event.
    constexpr int kFrames = 40;
    // The simulator's spoiler position and armed switch held where they are every frame.
    const auto heldSpoilers = [&](double position, bool armed) {
        std::vector<sim::KeyEvent> events;
        for (int frame = 0; frame < kFrames; ++frame) {
            panel().setToken(kSpoilerPositionToken, position);
            panel().setToken(kSpoilersArmedToken, armed ? 1.0 : 0.0);
            const std::vector<sim::KeyEvent> sent = scenario.eventsDuring(1, kSpoilerEvents);
            events.insert(events.end(), sent.begin(), sent.end());
        }
        return events;
    };
    flyAt(220.0f);
    mechanisation().setSpoilerLever(1.0f);
    // Each block holds the simulator still for 40 frames and expects one event in all: the command
    // is sent once, once more when the position moves to a new value still short of it, once for
    // each new command, and the disarming pair once.
    EXPECT_EQ(heldSpoilers(0.0, false), (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 8191}}));
    EXPECT_EQ(heldSpoilers(4000.0, false), (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 8191}}))
        << "moved short of the command: sent again, once";
    mechanisation().setSpoilerLever(0.5f);
    EXPECT_EQ(heldSpoilers(4000.0, false), (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 4095}}))
        << "a new command";
    mechanisation().setSpoilerLever(0.0f);
    EXPECT_EQ(heldSpoilers(4000.0, false), (std::vector<sim::KeyEvent>{{kSpoilersOffEvent, 0}}));
    EXPECT_EQ(heldSpoilers(0.0, true),
              (std::vector<sim::KeyEvent>{{kSpoilersSetEvent, 0}, {kSpoilersArmOffEvent, 0}}));

    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    ASSERT_TRUE(mechanisation().flapBus1Unpowered() && mechanisation().flapBus2Unpowered());
    std::vector<sim::KeyEvent> flapEvents;
    for (int frame = 0; frame < kFrames; ++frame) {
        // The simulator's flap handle is held at 8191 while the unpowered flaps keep their notch,
        // and over 40 frames the set-back to 0 goes out once.
        panel().setToken(kFlapHandleToken, 8191.0);
        const std::vector<sim::KeyEvent> sent = scenario.eventsDuring(1, {kFlapsSetEvent});
        flapEvents.insert(flapEvents.end(), sent.begin(), sent.end());
    }
    EXPECT_EQ(flapEvents, (std::vector<sim::KeyEvent>{{kFlapsSetEvent, 0}}));
}

TEST_F(FlightControlsTest, FlapLeverClicksStepTheSimulatorsHandle) {
    // Cleared so that only the three clicks remain; each click is sent at once as its own key
    // event, before any frame runs.
    panel().clearKeyEventsSent();
    mechanisation().flapsIncrement();
    mechanisation().flapsIncrement();
    mechanisation().flapsDecrement();
    EXPECT_EQ(panel().keyEventsSent(), (std::vector<sim::KeyEvent>{{kFlapsIncrementEvent, 0},
                                                                   {kFlapsIncrementEvent, 0},
                                                                   {kFlapsDecrementEvent, 0}}));
    scenario.step();
    // Two up and one down leave notch 1 once a frame has read the handle.
    EXPECT_EQ(mechanisation().flapHandleIndex(), 1);
}

TEST_F(FlightControlsTest, SurfacesAndTrimsMirrorTheSimulator) {
    // Surface tokens lose their fraction toward zero, -1200.7 to -1200 and 800.2 to 800; the trim
    // tokens are radians read out in degrees, 0.05 as 2.8648 and -0.1 as -5.7296.
    panel().setToken(kAileronToken, -1200.7);
    panel().setToken(kRudderToken, 800.2);
    panel().setToken(kElevatorToken, 16383.0);
    panel().setToken(kElevatorTrimToken, 16383.0);
    panel().setToken(kAileronTrimToken, 0.05);
    panel().setToken(kRudderTrimToken, -0.1);
    scenario.step();
    const Mechanisation& m = mechanisation();
    EXPECT_EQ(m.aileronPosition(), -1200);
    EXPECT_EQ(m.rudderPosition(), 800);
    EXPECT_EQ(m.elevatorPosition(), 16383);
    EXPECT_EQ(m.elevatorTrimPosition(), 16383);
    // Full nose-up trim, 16383, reads 10, and full nose-down, -16384, reads -4.
    EXPECT_NEAR(m.pitchTrimIndication, 10.0f, 1e-3f);
    EXPECT_NEAR(m.aileronTrimAngle(), 2.8648f, 1e-3f);
    EXPECT_NEAR(m.rudderTrimAngle(), -5.7296f, 1e-3f);
    // Sampled in the frame the trims moved; the same reading after a still frame gives the trim
    // motors' share by difference.
    const BusLoads moving = loads();

    panel().setToken(kElevatorTrimToken, -16384.0);
    scenario.step();
    EXPECT_FLOAT_EQ(mechanisation().pitchTrimIndication, -4.0f) << "the nose-down side reads less";
    scenario.step();
    // Each trim motor draws in the frame its trim moved.
    const BusLoads settled = loads();
    EXPECT_FLOAT_EQ(moving[Electric::kEssentialBus2] - settled[Electric::kEssentialBus2], 5.0f);
    EXPECT_FLOAT_EQ(moving[Electric::kDcBus1] - settled[Electric::kDcBus1], 10.0f)
        << "the elevator and rudder trims";
}

TEST_F(FlightControlsTest, ChannelsAreInoperativeWithTheirButtonOffOrTheirPressureLow) {
    // At 1299 the second system's aileron and rudder channels are inoperative, and at 1300 they
    // work again.
    scenario.setHydraulicPressures(3000.0f, 1299.0f);
    scenario.step();
    EXPECT_FALSE(mechanisation().aileronSystem1Inop() || mechanisation().rudderSystem1Inop());
    EXPECT_TRUE(mechanisation().aileronSystem2Inop() && mechanisation().rudderSystem2Inop());

    scenario.setHydraulicPressures(3000.0f, 1300.0f);
    // Turning off the rudder system 1 button makes only that channel inoperative and lights only
    // its off lamp.
    mechanisation().toggleFlightControl(Mechanisation::kRudderSystem1);
    scenario.step();
    EXPECT_TRUE(mechanisation().rudderSystem1Inop());
    EXPECT_FALSE(mechanisation().aileronSystem1Inop() || mechanisation().aileronSystem2Inop() ||
                 mechanisation().rudderSystem2Inop());
    EXPECT_TRUE(mechanisation().rudderSystem1OffLight());
    EXPECT_FALSE(mechanisation().rudderSystem2OffLight() ||
                 mechanisation().aileronSystem1OffLight());

    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    EXPECT_FALSE(mechanisation().rudderSystem1OffLight()) << "no lamp without power";
}

// Counts the trim call-outs of the frames run: a call-out restarts the run at the frame's time,
// while the pilot's events only ever carry the time of the frame before.
class TrimCalloutTest : public FlightControlsTest {
protected:
    // Runs the given time at 18 frames a second, with a nose-up trim event every other frame, and
    // counts each time the trim sound starts, so a call-out still playing from the run before is
    // not counted twice.
    int trimFor(double seconds) {
        int callouts = 0;
        bool called = scenario.sounds().isPlaying(sounds::kTrim);
        const int frames = static_cast<int>(std::lround(seconds * 18.0));
        for (int frame = 0; frame < frames; ++frame) {
            if (frame % 2 == 0) {
                panel().simulatorKeyEvent(kElevatorTrimUpEvent, 0);
            }
            scenario.step();
            const bool calling = scenario.sounds().isPlaying(sounds::kTrim);
            if (calling && !called) {
                ++callouts;
            }
            called = calling;
        }
        return callouts;
    }
};

TEST_F(TrimCalloutTest, TrimmingForThreeSecondsCallsOutOnceAndAgainEveryThreeSeconds) {
    // 2.9 s is 52 frames and no call-out; 0.3 s more, 5 frames, crosses three seconds and calls
    // once; 2.8 s and then 0.4 s repeat this for the next three seconds.
    EXPECT_EQ(trimFor(2.9), 0);
    EXPECT_EQ(trimFor(0.3), 1);
    EXPECT_EQ(trimFor(2.8), 0);
    EXPECT_EQ(trimFor(0.4), 1);
}

TEST_F(TrimCalloutTest, APauseOfMoreThan200MsStartsTheCountAgain) {
    EXPECT_EQ(trimFor(2.0), 0);
    // Five frames without trim events, about 278 ms, exceed 200 ms, so the next 2.8 s start a
    // fresh count.
    scenario.step(5);
    EXPECT_EQ(trimFor(2.8), 0);
    EXPECT_EQ(trimFor(0.4), 1);
}

// The pilot trimming with the autopilot engaged hears no call-out; with it off again, does.
TEST_F(TrimCalloutTest, NoCalloutWhileTheAutopilotIsEngaged) {
    constexpr int kAutopilotSlot = 23;
    Autopilot& autopilot = holdSystem<Autopilot>(scenario.aircraft(), kAutopilotSlot);
    // Engaged, 7 s of trimming brings no call-out; once it is disengaged, five idle frames reset
    // the count and 3.2 s bring one.
    autopilot.toggleEngage();
    EXPECT_EQ(trimFor(7.0), 0);
    autopilot.toggleEngage();
    scenario.step(5);
    EXPECT_EQ(trimFor(3.2), 1);
}

// ini is the configuration text given to the scenario; sent is the value the module applies after
// the pilot's axis, or nullopt when it leaves the axis alone.
struct SteeringCase {
    const char* name;
    const char* ini;
    bool onGround;
    float groundSpeed;
    int32_t axis;
    std::optional<int32_t> sent;
    // A GPS without power keeps showing its last ground speed; the airspeed stands in.
    bool gpsUnpowered = false;
    float airspeed = 0.0f;
};

class SteeringTest : public testing::TestWithParam<SteeringCase> {};

TEST_P(SteeringTest, RudderAxisIsScaledForTheNoseWheelAboveTaxiSpeed) {
    const SteeringCase& row = GetParam();
    MechanisationScenario scenario(row.ini);
    scenario.setOnGround(row.onGround);
    scenario.setGroundSpeed(row.groundSpeed);
    scenario.aircraft().gps()->unpowered = row.gpsUnpowered;
    scenario.adc().indicatedAirspeed = row.airspeed;
    scenario.step();
    sim::SimConnectServer& simConnect = scenario.module.simulator.simConnect;
    // appliedEvents lists the pilot's raw axis first and then any value the module sends after it.
    simConnect.pilotEvent("AXIS_RUDDER_SET", static_cast<uint32_t>(row.axis));
    scenario.step();

    std::vector<uint32_t> applied;
    for (const sim::AppliedEvent& event : simConnect.appliedEvents()) {
        applied.push_back(event.data);
    }
    std::vector<uint32_t> expected = {static_cast<uint32_t>(row.axis)};
    if (row.sent) {
        expected.push_back(static_cast<uint32_t>(*row.sent));
    }
    EXPECT_EQ(applied, expected);
}

// Above 40 kt on the ground 16383 becomes 2978, and -5500 becomes -1000 at the same ratio; at 40
// kt, in the air or with limitSteering=0 it passes unchanged; steeringAngle=20 about doubles the
// ratio, -16383 giving -5957; with a dead GPS the airspeed decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteeringTest,
    testing::Values(
        SteeringCase{"AboveFortyKnots", "", true, 41.0f, 16383, 2978},
        SteeringCase{"AtFortyKnots", "", true, 40.0f, 16383, std::nullopt},
        SteeringCase{"LeftRudder", "", true, 100.0f, -5500, -1000},
        SteeringCase{"Airborne", "", false, 140.0f, 16383, std::nullopt},
        SteeringCase{"NotLimited", "[Preferences]\nlimitSteering=0\n", true, 100.0f, 16383,
                     std::nullopt},
        SteeringCase{"WiderAngle", "[Preferences]\nsteeringAngle=20\n", true, 60.0f, -16383, -5957},
        SteeringCase{"DeadGpsSlowAirspeed", "", true, 140.0f, 16383, std::nullopt, true, 20.0f},
        SteeringCase{"DeadGpsFastAirspeed", "", true, 0.0f, 16383, 2978, true, 41.0f}),
    [](const testing::TestParamInfo<SteeringCase>& info) { return info.param.name; });

// The bus state is set between frames, and the flight controls run alone on it.
TEST_F(FlightControlsTest, LoadsFollowTheSurfacesThatMove) {
    scenario.setHydraulicPressures(0.0f, 3000.0f);
    scenario.step(2);
    const BusLoads idle = loads();
    // The first five entries of the loads at rest, with system 1 pressure at zero.
    EXPECT_EQ(std::vector<float>(idle.amps, idle.amps + 5),
              (std::vector<float>{0.0f, 10.0f, 15.0f, 10.0f, 10.0f}));

    panel().setToken(kSpoilerPositionToken, 8192.0);
    panel().setToken(kAileronToken, -1200.0);
    scenario.aircraft().tokens.refresh();
    // update runs the flight controls alone, so they see DC bus 2 off exactly as set, with the
    // spoiler at 8192 and the aileron moved.
    scenario.electric().buses[Electric::kDcBus2].powered = false;
    mechanisation().update(scenario.aircraft());
    ASSERT_TRUE(mechanisation().aileronSystem1Inop());
    const BusLoads moving = loads();
    // The movement raises the second entry from 10 to 20 and the third from 15 to 20.
    EXPECT_EQ(std::vector<float>(moving.amps, moving.amps + 5),
              (std::vector<float>{0.0f, 20.0f, 20.0f, 10.0f, 10.0f}));
}

// Flap, spoiler and brake readings that are no readings keep the last good ones and move no
// spoiler; the legal extremes are taken.
TEST_F(FlightControlsTest, SurfaceAndBrakeReadingsThatAreNoReadingsKeepTheLastOnes) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        double flap;
        double spoiler;
        double brake;
        float expectedFlap;
        float expectedSpoiler;
        float expectedBrake;
    } cases[] = {
        {kNaN, kNaN, kNaN, 18.0f, 0.0f, 1.0f},
        {kInfinity, kInfinity, kInfinity, 18.0f, 0.0f, 1.0f},
        {-kInfinity, -kInfinity, -kInfinity, 18.0f, 0.0f, 1.0f},
        {1e30, 1e30, 1e30, 18.0f, 0.0f, 1.0f},
        {60.01, 16383.5, 32768.0, 18.0f, 0.0f, 1.0f},
        {-0.01, -0.5, -1.0, 18.0f, 0.0f, 1.0f},
        {0.0, 0.0, 0.0, 0.0f, 0.0f, 0.0f},
        {60.0, 16383.0, 32767.0, 60.0f, 16383.0f, 1.0f},
    };
    // Each row first stores good readings, flap 18, spoiler 0 and a parking brake of 32767 that
    // reads 1.0, then feeds the row's value to angle, handle and position alike; flap runs 0 to
    // 60, spoiler 0 to 16383 and brake 0 to 32767, and a step past either end is refused.
    for (const auto& row : cases) {
        panel().setToken(kFlapAngleToken, 18.0);
        panel().setToken(kFlapHandleToken, 8191.0);
        panel().setToken(kSpoilerPositionToken, 0.0);
        panel().setToken(kSpoilerHandleToken, 0.0);
        panel().setToken(kSpoilersArmedToken, 0.0);
        panel().setToken(kParkingBrakeToken, 32767.0);
        scenario.step();
        const bool noReading = !std::isfinite(row.flap);
        panel().setToken(kFlapAngleToken, row.flap);
        panel().setToken(kFlapHandleToken, row.flap);
        panel().setToken(kSpoilerPositionToken, row.spoiler);
        panel().setToken(kSpoilerHandleToken, row.spoiler);
        panel().setToken(kParkingBrakeToken, row.brake);
        // Non-finite rows also write the value into the armed token and run their frame through
        // eventsDuring, which must send no spoiler event; finite rows just step.
        if (noReading) {
            panel().setToken(kSpoilersArmedToken, row.flap);
            EXPECT_TRUE(scenario.eventsDuring(1, kSpoilerEvents).empty()) << row.flap;
        } else {
            scenario.step();
        }
        EXPECT_FLOAT_EQ(mechanisation().flapAngle, row.expectedFlap) << row.flap;
        EXPECT_FLOAT_EQ(mechanisation().spoilerPosition, row.expectedSpoiler) << row.spoiler;
        EXPECT_FLOAT_EQ(mechanisation().parkingBrake, row.expectedBrake) << row.brake;
    }
}

// Surface and trim readings that are no readings keep the last good ones, so no caution or load
// follows a value the surfaces never reached; full travel and a right angle of trim are taken.
TEST_F(FlightControlsTest, SurfaceAndTrimPositionsThatAreNoReadingsKeepTheLastOnes) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const struct {
        double surface;
        double trimDegrees;
        int32_t expectedSurface;
        float expectedTrim;
    } cases[] = {
        {kNaN, kNaN, 1000, 5.0f},
        {kInfinity, kInfinity, 1000, 5.0f},
        {-kInfinity, -kInfinity, 1000, 5.0f},
        {1e30, 1e30, 1000, 5.0f},
        {16383.5, 90.01, 1000, 5.0f},
        {-16384.5, -90.01, 1000, 5.0f},
        {16383.0, 89.99, 16383, 89.99f},
        {-16384.0, -89.99, -16384, -89.99f},
    };
    const int32_t surfaceTokens[] = {kAileronToken, kElevatorToken, kRudderToken,
                                     kElevatorTrimToken};
    // Each row first stores surfaces at 1000 and both trims at 5 degrees; 16383.5, -16384.5 and
    // ±90.01 degrees are refused, while 16383, -16384 and ±89.99 are taken.
    for (const auto& row : cases) {
        for (const int32_t token : surfaceTokens) {
            panel().setToken(token, 1000.0);
        }
        panel().setToken(kAileronTrimToken, 5.0 * kRadiansPerDegree);
        panel().setToken(kRudderTrimToken, 5.0 * kRadiansPerDegree);
        scenario.step();
        for (const int32_t token : surfaceTokens) {
            panel().setToken(token, row.surface);
        }
        panel().setToken(kAileronTrimToken, row.trimDegrees * kRadiansPerDegree);
        panel().setToken(kRudderTrimToken, row.trimDegrees * kRadiansPerDegree);
        scenario.step();
        EXPECT_EQ(mechanisation().aileronPosition(), row.expectedSurface) << row.surface;
        EXPECT_EQ(mechanisation().elevatorPosition(), row.expectedSurface) << row.surface;
        EXPECT_EQ(mechanisation().rudderPosition(), row.expectedSurface) << row.surface;
        EXPECT_EQ(mechanisation().elevatorTrimPosition(), row.expectedSurface) << row.surface;
        // Whatever the elevator trim reading, the pitch trim indication must stay finite.
        EXPECT_TRUE(std::isfinite(mechanisation().pitchTrimIndication)) << row.surface;
        EXPECT_NEAR(mechanisation().aileronTrimAngle(), row.expectedTrim, 1e-4f) << row.trimDegrees;
        EXPECT_NEAR(mechanisation().rudderTrimAngle(), row.expectedTrim, 1e-4f) << row.trimDegrees;
    }
}

} // namespace
} // namespace tavi::test

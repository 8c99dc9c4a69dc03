// The fuel system on the stand-in simulator: tank weights, pumps, crossfeed, feeds, fuel used,
// temperature and its EICAS messages.
#include "platform/panel/KeyEvents.h"
#include "support/HeldAirframe.h"
#include "support/NonFiniteValues.h"

#include <gtest/gtest.h>
#include <limits>

namespace tavi::test {
namespace {

// A weight per gallon that turns the pounds of these tests into gallons and back exactly.
constexpr float kPoundsPerGallon = 8.0f;

// The fuel system with its neighbours held, 500 gallons in each main tank.
class FuelBench : public HeldAirframe {
public:
    // Tests that build a bench start from 500 gallons a side, which at 8 lb a gallon is 4000 lb a
    // side. The one step lets the fuel system take in these readings before the test changes
    // anything.
    explicit FuelBench(const std::string& ini = "") : HeldAirframe(ini) {
        tanks(500.0, 500.0);
        step();
    }

    FuelSystem& fuel() { return scenario.fuel(); }

    // Each quantity is written both as a token and as the named simulator variable, so the two
    // readings agree. The weight per gallon is written again on every call.
    void tanks(double leftGallons, double rightGallons) {
        panel().setToken(kLeftTankToken, leftGallons);
        panel().setToken(kRightTankToken, rightGallons);
        panel().setToken(kFuelWeightPerGallonToken, kPoundsPerGallon);
        panel().setVariable("FUEL TANK LEFT MAIN QUANTITY", 0, leftGallons);
        panel().setVariable("FUEL TANK RIGHT MAIN QUANTITY", 0, rightGallons);
        // Every call also puts the left level back to 100 %, the level at which the tank cools
        // slowest. The temperature tests therefore set the level after any call to tanks or
        // tankPounds.
        panel().setVariable("FUEL TANK LEFT MAIN LEVEL", 0, 100.0);
    }
    // Tank contents in pounds.
    void tankPounds(float left, float right) {
        // Dividing by a power of two keeps the conversion exact: 46.4 lb becomes 5.8 gallons,
        // which reads back as 46.4 lb.
        tanks(left / kPoundsPerGallon, right / kPoundsPerGallon);
    }
    // The switch variables are indexed 1 and 2 by engine. The fuel system reads them on the next
    // step.
    void pumpSwitches(bool on1, bool on2) {
        panel().setVariable("GENERAL ENG FUEL PUMP SWITCH", 1, on1);
        panel().setVariable("GENERAL ENG FUEL PUMP SWITCH", 2, on2);
    }
    // The knob turned to the position, and the simulator's selector agreeing, as after a
    // crossfeed has opened.
    void crossfeed(int32_t position) {
        // The knob order is Right-to-left (3), Off (1), Left-to-right (2). Down moves toward 3 and
        // up toward 2, with no wrap. To reach Left-to-right, or to leave Right-to-left for Off,
        // the knob goes up; every other move goes down. Each pass therefore moves one position
        // closer to the target.
        while (fuel().crossfeedKnob() != position) {
            const bool up = position == FuelSystem::kLeftToRight ||
                            fuel().crossfeedKnob() == FuelSystem::kRightToLeft;
            up ? fuel().crossfeedKnobUp() : fuel().crossfeedKnobDown();
        }
        // Writing the selector variable makes the simulator agree at once. The next step then sees
        // an open crossfeed rather than one still being driven by key events.
        panel().setVariable("FUEL TANK SELECTOR", 1, position);
    }
    // The fuel pressure message names the sides without pressure.
    bool showsLowPressure(bool side1, bool side2) {
        // True only when none of the three pressure messages is shown.
        const bool none = !shows("E1 FUEL LO PRESS") && !shows("E2 FUEL LO PRESS") &&
                          !shows("E1-2 FUEL LO PRESS");
        // With neither side expected, absence of all three messages is the answer. Otherwise only
        // the one text naming the expected sides is checked: for example, both sides look for
        // "E1-2 FUEL LO PRESS".
        if (!side1 && !side2) {
            return none;
        }
        return shows(side1 && side2 ? "E1-2 FUEL LO PRESS"
                     : side1        ? "E1 FUEL LO PRESS"
                                    : "E2 FUEL LO PRESS");
    }
};

// Pounds are gallons times the weight per gallon: 400 × 8 = 3200 lb and 250.5 × 8 = 2004 lb.
TEST(FuelSystemTest, TankWeightsAndGallonsComeFromTheSimulator) {
    FuelBench bench;
    bench.tanks(400.0, 250.5);
    bench.step();
    EXPECT_FLOAT_EQ(bench.fuel().fuelWeightPerGallon(), kPoundsPerGallon);
    EXPECT_FLOAT_EQ(bench.fuel().leftFuel(), 400.0f * kPoundsPerGallon);
    EXPECT_FLOAT_EQ(bench.fuel().rightFuel(), 250.5f * kPoundsPerGallon);
    EXPECT_DOUBLE_EQ(bench.fuel().leftGallons(), 400.0);
    EXPECT_DOUBLE_EQ(bench.fuel().rightGallons(), 250.5);
}

// A tank or weight reading that is no reading keeps the last good one; the legal extremes are
// taken.
TEST(FuelSystemTest, TankReadingsThatAreNoReadingsKeepTheLastOnes) {
    // The rows bound the accepted gallons to 0 through 10000 and the weight to 5 through 8 lb per
    // gallon; -0.01, 10000.01, 4.99 and 8.01 are all refused. Each row changes gallons and weight
    // together, and each refused row expects both to keep 400 gallons and 8 lb.
    const struct {
        double gallons;
        double poundsPerGallon;
        double expectedGallons;
        float expectedPoundsPerGallon;
    } cases[] = {
        {kNaN, kNaN, 400.0, kPoundsPerGallon},
        {kInfinity, kInfinity, 400.0, kPoundsPerGallon},
        {-kInfinity, -kInfinity, 400.0, kPoundsPerGallon},
        {1e30, 1e30, 400.0, kPoundsPerGallon},
        {-0.01, 4.99, 400.0, kPoundsPerGallon},
        {10000.01, 8.01, 400.0, kPoundsPerGallon},
        {0.0, 5.0, 0.0, 5.0f},
        {10000.0, 8.0, 10000.0, 8.0f},
    };
    // A fresh bench for each row, so a value taken in one row cannot become the last good value of
    // the next.
    for (const auto& row : cases) {
        FuelBench bench;
        // 400 gallons a side set the last good readings the bad ones must fall back to.
        bench.tanks(400.0, 400.0);
        bench.step();
        // Only the left tank and the weight change; the right tank stays at 400 gallons. Its
        // pounds therefore show which weight was taken: in the {0, 5} row the right tank reads 400
        // × 5 = 2000 lb.
        bench.panel().setToken(kLeftTankToken, row.gallons);
        bench.panel().setToken(kFuelWeightPerGallonToken, row.poundsPerGallon);
        bench.panel().setVariable("FUEL TANK LEFT MAIN QUANTITY", 0, row.gallons);
        bench.step();
        // For the {10000, 8} row this is 80000 lb; for {0, 5} it is 0 lb.
        const auto expectedPounds =
            static_cast<float>(row.expectedGallons) * row.expectedPoundsPerGallon;
        EXPECT_FLOAT_EQ(bench.fuel().fuelWeightPerGallon(), row.expectedPoundsPerGallon)
            << row.poundsPerGallon;
        EXPECT_FLOAT_EQ(bench.fuel().leftFuel(), expectedPounds) << row.gallons;
        EXPECT_FLOAT_EQ(bench.fuel().rightFuel(), 400.0f * row.expectedPoundsPerGallon);
        EXPECT_DOUBLE_EQ(bench.fuel().leftGallons(), row.expectedGallons) << row.gallons;
    }
}

// How the tank selector, the pump switches and the tank contents decide the fuel pressure of
// each engine and whether fuel reaches it.
struct FuelFeedCase {
    // Also used as the test's name suffix, so it must be a unique identifier.
    const char* name;
    // The raw selector position: 1 Off, 2 Left-to-right, 3 Right-to-left.
    int32_t selector;
    bool pump1;
    bool pump2;
    // Contents in pounds, converted by tankPounds.
    float leftLb;
    float rightLb;
    // Whether the fuel pressure message names that engine's side.
    bool lowPressure1;
    bool lowPressure2;
    // Whether fuel reaches that engine.
    bool available1;
    bool available2;
};

// 5.8 gallons of 8 lb are 46.4 lb.
// clang-format off
constexpr FuelFeedCase kFuelFeedCases[] = {
    {"EachTankFeedsItsSide",             1, true,  true,  1000.0f, 1000.0f, false, false, true,  true},
    {"PumpsOffFailAt365Pounds",          1, false, false,  366.0f,  364.0f, true,  true,  true,  false},
    {"RunningPumpsFailAtUnusableFuel",   1, true,  true,    47.0f,   46.0f, false, true,  true,  false},
    {"OnePumpOffFeedsBySuctionOnly",     1, false, true,   300.0f,  300.0f, true,  false, false, true},
    {"LeftToRightFeedsBothFromTheLeft",  2, true,  true,  1000.0f,    0.0f, false, false, true,  true},
    {"LeftToRightWithEmptyLeftTank",     2, true,  true,     0.0f, 1000.0f, true,  true,  false, false},
    {"RightToLeftFeedsBothFromTheRight", 3, true,  true,     0.0f, 1000.0f, false, false, true,  true},
    {"RightToLeftWithEmptyRightTank",    3, true,  true,  1000.0f,    0.0f, true,  true,  false, false},
};
// clang-format on

class FuelFeedTest : public testing::TestWithParam<FuelFeedCase> {};

// The rows show the feed rules. With a pump running, a tank feeds down to 46.4 lb of unusable
// fuel. With both pumps off, a tank feeds by suction above 365 lb: 366 does, 364 does not. Pump 1
// off at 300 lb loses engine 1's feed. An open crossfeed puts both engines on one tank, so that
// tank running empty starves both, even beside a full tank.
TEST_P(FuelFeedTest, PressuresAndFeedsFollowTheSelectorPumpsAndContents) {
    const FuelFeedCase& row = GetParam();
    FuelBench bench;
    // The crossfeed is set first because the helper writes the selector variable. The step then
    // sees knob and selector agreeing.
    bench.crossfeed(row.selector);
    bench.pumpSwitches(row.pump1, row.pump2);
    bench.tankPounds(row.leftLb, row.rightLb);
    bench.step();
    const FuelSystem& fuel = bench.fuel();
    EXPECT_EQ(fuel.tankSelector(), row.selector);
    EXPECT_TRUE(bench.showsLowPressure(row.lowPressure1, row.lowPressure2));
    EXPECT_EQ(fuel.fuelAvailable1(), row.available1);
    EXPECT_EQ(fuel.fuelAvailable2(), row.available2);
}

// The name generator turns each row's name into the instantiated test's name.
INSTANTIATE_TEST_SUITE_P(Rules, FuelFeedTest, testing::ValuesIn(kFuelFeedCases),
                         [](const testing::TestParamInfo<FuelFeedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FuelSystemTest, PumpsRunBySelectorAndTheCrossfeedStopsTheUnusedSide) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    bench.pumpSwitches(true, true);
    // Two steps move side 2's selector from pump A to pump C; one step gives B.
    fuel.stepPumpSelector2(2);
    bench.step();
    EXPECT_EQ(fuel.pumpSelector1(), FuelSystem::kPumpA);
    // The arrays list pumps A, B and C in that order.
    EXPECT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{false, false, true}));

    // Left-to-right puts both engines on the left tank, so side 2's selected pump stops.
    bench.crossfeed(FuelSystem::kLeftToRight);
    bench.step();
    EXPECT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{false, false, false}))
        << "the right tank feeds nothing";
    bench.step(20);
    EXPECT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{false, false, false}))
        << "an unused side wants no pump, so no other takes over";

    // Right-to-left turns the other way: side 1 stops, and side 2 runs its selected pump C again.
    bench.crossfeed(FuelSystem::kRightToLeft);
    bench.step();
    EXPECT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{false, false, true}));
}

TEST(FuelSystemTest, WhenTheSelectedPumpLosesItsBusTheOtherTwoTakeTurns) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    bench.pumpSwitches(true, true);
    bench.step();
    // Losing essential bus 1 takes power from side 1's pump A, the selected one.
    bench.power(Electric::kEssentialBus1, false);
    bool sawB = false;
    bool sawC = false;
    // The other pumps take turns from the frame in which pump A lost its bus.
    bench.step();
    // The turn schedule is measured from this frame's sim time.
    const uint32_t lost = bench.aircraft().simTimeMs;
    for (int frame = 0; frame < 40; ++frame, bench.step()) {
        // The turns repeat every 1000 ms: B for the first 500 ms, then C. For example, 620 ms
        // after the loss gives phase 620, which is C's turn.
        const uint32_t phase = (bench.aircraft().simTimeMs - lost) % 1000;
        const bool bTurn = phase < 500;
        EXPECT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{false, bTurn, !bTurn})) << phase;
        sawB = sawB || bTurn;
        sawC = sawC || !bTurn;
    }
    // The 40 frames must cover at least one turn of each pump.
    EXPECT_TRUE(sawB && sawC);
    EXPECT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{true, false, false}))
        << "side 2's pump A hangs on essential bus 2";
    // The alternating pumps keep pressure, so no pressure message is shown.
    EXPECT_TRUE(bench.showsLowPressure(false, false));

    // Pump B's bus gone as well: in B's turns every pump with power runs, which is C alone.
    bench.power(Electric::kEssentialBus2, false);
    // In every frame, B's turns included, C is the only side 1 pump with power, and it runs.
    for (int frame = 0; frame < 20; ++frame) {
        bench.step();
        EXPECT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{false, false, true}));
    }
    // With its bus back, pump A runs again in the very next frame and the turns end.
    bench.power(Electric::kEssentialBus1, true);
    bench.step();
    EXPECT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{true, false, false}));
}

TEST(FuelSystemTest, AnEmptyTankCutsEveryBurningEngineItFeeds) {
    FuelBench bench;
    bench.pumpSwitches(true, true);
    // A fuel cutoff is sent only for engines with combustion, so both are made to burn.
    bench.combustion(bench.engine1, true);
    bench.combustion(bench.engine2, true);
    bench.tankPounds(0.0f, 1000.0f);
    // Cleared so that only the events of the frames below are counted.
    bench.panel().clearKeyEventsSent();
    bench.step(2);
    EXPECT_EQ(bench.eventCount(kEngine1FuelCutoffEvent), 2)
        << "engine 1's fuel is cut in every frame";
    EXPECT_EQ(bench.eventCount(kEngine2FuelCutoffEvent), 0);

    // The key events are cleared after the crossfeed helper, so only the frame's cutoffs are
    // counted.
    bench.crossfeed(FuelSystem::kLeftToRight);
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_EQ(bench.eventCount(kEngine1FuelCutoffEvent), 1);
    EXPECT_EQ(bench.eventCount(kEngine2FuelCutoffEvent), 1) << "the empty left tank feeds both";

    // With the crossfeed Off, engine 2 is back on the right tank's 1000 lb. Engine 1 stays on the
    // empty left tank but is no longer burning.
    bench.crossfeed(FuelSystem::kCrossfeedOff);
    bench.combustion(bench.engine1, false);
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_TRUE(bench.fuel().fuelAvailable2());
    EXPECT_EQ(bench.eventCount(kEngine1FuelCutoffEvent), 0)
        << "an engine without combustion keeps its lever";
    EXPECT_EQ(bench.eventCount(kEngine2FuelCutoffEvent), 0);
}

TEST(FuelSystemTest, UnlimitedFuelFeedsBothEnginesFromEmptyTanks) {
    FuelBench bench;
    bench.combustion(bench.engine1, true);
    // Unlimited fuel overrides empty tanks, and here the pumps have not been switched on either.
    bench.panel().setVariable("UNLIMITED FUEL", 0, 1.0);
    bench.tankPounds(0.0f, 0.0f);
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_TRUE(bench.fuel().fuelAvailable1() && bench.fuel().fuelAvailable2());
    EXPECT_EQ(bench.eventCount(kEngine1FuelCutoffEvent), 0);
}

// A selector position the simulator reports outside the three known ones (while, without
// essential bus 2, it is being driven back to Off) counts as Off: each engine keeps its own tank.
TEST(FuelSystemTest, AnUnknownSelectorPositionFeedsEachEngineFromItsOwnTank) {
    // Essential bus 2 powers side 2's pump A and the selector drive. Without it, the module drives
    // the selector back to Off.
    FuelBench bench;
    bench.pumpSwitches(true, true);
    bench.power(Electric::kEssentialBus2, false);
    // Side 2 is put on pump C so that a pressure loss on side 2 comes from its empty tank, not
    // from pump A's lost bus.
    bench.fuel().stepPumpSelector2(2);
    // A reading of 0 is a real position, since the next test accepts it, but not one of the three
    // known ones.
    bench.panel().setVariable("FUEL TANK SELECTOR", 1, 0.0);
    bench.tankPounds(1000.0f, 0.0f);
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_EQ(bench.eventCount(kFuelSelectorAllEvent), 1) << "driven back to Off";
    EXPECT_TRUE(bench.fuel().fuelAvailable1());
    EXPECT_FALSE(bench.fuel().fuelAvailable2());
    // Side 1 feeds from its 1000 lb; side 2's tank is empty.
    EXPECT_TRUE(bench.showsLowPressure(false, true));
}

// A selector reading that is no position keeps the last one: an open crossfeed stays open, and
// the module drives the selector again only for a position the simulator really reports.
TEST(FuelSystemTest, SelectorReadingsThatAreNoPositionsKeepTheLastOne) {
    // Readings from 0 to 255 are positions. The rest are refused and send nothing. Both 0 and 255
    // are unknown positions, so the module sends one Left event to bring the selector back to
    // Left-to-right.
    const struct {
        double reading;
        int selectorEvents;
    } rows[] = {{kNaN, 0}, {kInfinity, 0}, {-kInfinity, 0}, {1e30, 0},
                {-0.5, 0}, {256.0, 0},     {0.0, 1},        {255.0, 1}};
    for (const auto& row : rows) {
        FuelBench bench;
        bench.pumpSwitches(true, true);
        // One step up from Off opens the crossfeed left to right. Here the module, not the bench
        // helper, drives the selector.
        bench.fuel().crossfeedKnobUp();
        // Two frames: one to send the selector event and one to see the simulator agree.
        bench.step(2);
        ASSERT_TRUE(bench.shows("FUEL XFEED OPEN"));
        bench.panel().setVariable("FUEL TANK SELECTOR", 1, row.reading);
        bench.panel().clearKeyEventsSent();
        // The events of all three frames are counted, so a repeated event would show.
        bench.step(3);
        EXPECT_EQ(bench.eventCount(kFuelSelectorLeftEvent), row.selectorEvents) << row.reading;
        EXPECT_EQ(bench.fuel().tankSelector(), FuelSystem::kLeftToRight) << row.reading;
        EXPECT_FALSE(bench.shows("FUEL XFEED FAIL")) << row.reading;
        EXPECT_TRUE(bench.shows("FUEL XFEED OPEN")) << row.reading;
    }
}

TEST(FuelSystemTest, TheCrossfeedKnobStepsWithinItsThreePositions) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    std::vector<int32_t> positions;
    // The knob moves at once on each call, with no frame in between.
    for (int i = 0; i < 3; ++i) {
        fuel.crossfeedKnobDown();
        positions.push_back(fuel.crossfeedKnob());
    }
    for (int i = 0; i < 3; ++i) {
        fuel.crossfeedKnobUp();
        positions.push_back(fuel.crossfeedKnob());
    }
    // From Off, down reaches Right-to-left and stays there; up passes Off to Left-to-right and
    // stays there.
    EXPECT_EQ(positions, (std::vector<int32_t>{3, 3, 3, 1, 2, 2}));
    fuel.crossfeedKnobDown();
    EXPECT_EQ(fuel.crossfeedKnob(), FuelSystem::kCrossfeedOff);
}

TEST(FuelSystemTest, TheSelectorFollowsTheKnobOnlyWithEssentialBus2) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    // The bench starts with knob and selector at Off.
    EXPECT_EQ(fuel.tankSelector(), FuelSystem::kCrossfeedOff);
    EXPECT_FALSE(bench.shows("FUEL XFEED FAIL"));
    fuel.crossfeedKnobUp();
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_EQ(bench.eventCount(kFuelSelectorLeftEvent), 1);
    EXPECT_EQ(fuel.tankSelector(), FuelSystem::kLeftToRight);
    // The panel takes in the Left event within the same frame, so the variable already reads 2.
    EXPECT_EQ(bench.panel().variable("FUEL TANK SELECTOR", 1), 2.0);
    EXPECT_TRUE(bench.shows("FUEL XFEED OPEN"));
    EXPECT_FALSE(bench.shows("FUEL XFEED FAIL")) << "the selector followed in the same frame";
    bench.step();
    // Events are not cleared here, so a count of 1 over both frames means the second frame sent
    // none.
    EXPECT_EQ(bench.eventCount(kFuelSelectorLeftEvent), 1)
        << "sent until the simulator agrees, then no more";

    bench.power(Electric::kEssentialBus2, false);
    bench.panel().clearKeyEventsSent();
    bench.step();
    // Without the bus, the module drives the selector to Off with the All event in the same frame.
    EXPECT_EQ(bench.eventCount(kFuelSelectorAllEvent), 1);
    EXPECT_EQ(fuel.tankSelector(), FuelSystem::kLeftToRight) << "nothing recorded without power";
    EXPECT_FALSE(bench.shows("FUEL XFEED OPEN"));
    EXPECT_TRUE(bench.shows("FUEL XFEED FAIL"));
    bench.step();
    // The frame after, the simulator's Off reading is recorded.
    EXPECT_EQ(fuel.tankSelector(), FuelSystem::kCrossfeedOff);
    EXPECT_TRUE(bench.shows("FUEL XFEED FAIL")) << "the knob is still away from Off";

    fuel.crossfeedKnobDown();
    bench.step();
    EXPECT_FALSE(bench.shows("FUEL XFEED FAIL"));
    // Events were last cleared before the bus failed, so this sum covers every frame since.
    // Neither side was ever selected again.
    EXPECT_EQ(bench.eventCount(kFuelSelectorLeftEvent) + bench.eventCount(kFuelSelectorRightEvent),
              0);
}

TEST(FuelSystemTest, TheImbalanceLatchesAt800PoundsAndReleasesBelow100) {
    FuelBench bench;
    bench.pumpSwitches(true, true);
    // Each pair is the left tank's excess over the right and whether the message is expected. The
    // message latches at 800 and holds down to 100. After clearing at 99, it does not show again
    // at 799.
    const std::vector<std::pair<float, bool>> steps = {
        {799.0f, false}, {800.0f, true}, {100.0f, true}, {99.0f, false}, {799.0f, false}};
    for (const auto& [difference, shown] : steps) {
        bench.tankPounds(2000.0f + difference, 2000.0f);
        bench.step();
        EXPECT_EQ(bench.shows("FUEL IMBALANCE"), shown) << difference;
    }
}

// Messages are shown only in the airborne and ground phases; a phase change re-evaluates them.
struct PhaseCase {
    // The phase entered after take-off.
    int32_t phase;
    // Whether the low-level message is expected in that phase.
    bool shown;
};

class FuelPhaseTest : public testing::TestWithParam<PhaseCase> {};

TEST_P(FuelPhaseTest, LowLevelIsShownOnlyAirborneAndOnTheGround) {
    FuelBench bench;
    bench.pumpSwitches(true, true);
    // Take-off is entered before the tanks drop, so the low level first arises while inhibited.
    bench.scenario.enterPhase(kTakeoffPhase);
    // 583 lb in the left tank is low; the 2000 lb right tank is not.
    bench.tankPounds(583.0f, 2000.0f);
    bench.step();
    EXPECT_FALSE(bench.shows("FUEL 1 LO LEVEL")) << "inhibited during take-off";
    // enterPhase re-evaluates the messages without a step.
    bench.scenario.enterPhase(GetParam().phase);
    EXPECT_EQ(bench.shows("FUEL 1 LO LEVEL"), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Phases, FuelPhaseTest,
                         testing::Values(PhaseCase{kTakeoffPhase, false},
                                         PhaseCase{kLandingPhase, false},
                                         PhaseCase{kAirbornePhase, true},
                                         PhaseCase{kOnGroundPhase, true}));

TEST(FuelSystemTest, SidesJoinInTheMessageTexts) {
    FuelBench bench;
    // Both tanks low, and pump 1 off while pump 2 runs. This gives one joined low-level text and a
    // pressure text for side 1 alone.
    bench.pumpSwitches(false, true);
    bench.tankPounds(500.0f, 500.0f);
    bench.step();
    EXPECT_TRUE(bench.shows("FUEL 1-2 LO LEVEL"));
    EXPECT_TRUE(bench.shows("E1 FUEL LO PRESS"));
    // Both pumps off now, and only the left tank low.
    bench.pumpSwitches(false, false);
    bench.tankPounds(500.0f, 2000.0f);
    bench.step();
    EXPECT_TRUE(bench.shows("FUEL 1 LO LEVEL"));
    EXPECT_TRUE(bench.shows("E1-2 FUEL LO PRESS"));
    EXPECT_FALSE(bench.shows("FUEL 1-2 LO LEVEL"));
    bench.pumpSwitches(true, true);
    bench.tankPounds(2000.0f, 2000.0f);
    bench.step();
    EXPECT_FALSE(bench.shows("FUEL 1 LO LEVEL"));
    EXPECT_FALSE(bench.shows("E1-2 FUEL LO PRESS"));
}

// What the tanks lose in one frame counts as burned only while neither gains fuel and each
// loses less than 10 lb.
struct BurnCase {
    // Also the test's name suffix.
    const char* name;
    // Pounds taken from the left tank in the frame; a negative loss is a gain.
    float leftLoss;
    float rightLoss;
    // Pounds the frame should count as burned.
    float burned;
};

constexpr BurnCase kBurnCases[] = {
    {"BothTanksBurn", 5.0f, 3.0f, 8.0f},     {"JustBelowTheJumpLimit", 9.5f, 9.5f, 19.0f},
    {"TenPoundsIsAJump", 10.0f, 0.0f, 0.0f}, {"RefuellingCountsNothing", 4.0f, -1.0f, 0.0f},
    {"NothingBurned", 0.0f, 0.0f, 0.0f},
};

class FuelBurnTest : public testing::TestWithParam<BurnCase> {};

TEST_P(FuelBurnTest, TheFrameBurnGoesIntoBothCounters) {
    const BurnCase& row = GetParam();
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    // 3000 lb a side (375 gallons) leaves room for every loss in the table.
    bench.tankPounds(3000.0f, 3000.0f);
    bench.step();
    // Counter 2 is zeroed so that afterwards it holds just this frame's burn. Counter 1 is
    // compared against a snapshot instead.
    fuel.resetFuelUsed2();
    const float used1 = fuel.fuelUsed1();
    // In RefuellingCountsNothing, the right tank gains 1 lb. That gain discards the left tank's 4
    // lb loss too.
    bench.tankPounds(3000.0f - row.leftLoss, 3000.0f - row.rightLoss);
    bench.step();
    EXPECT_NEAR(fuel.fuelBurnedThisFrame(), row.burned, 1e-3f);
    EXPECT_NEAR(fuel.fuelUsed1(), used1 + row.burned, 1e-3f);
    EXPECT_NEAR(fuel.fuelUsed2(), row.burned, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Frames, FuelBurnTest, testing::ValuesIn(kBurnCases),
                         [](const testing::TestParamInfo<BurnCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FuelSystemTest, TheFuelTemperatureMovesTowardTatFasterInALowTank) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    EXPECT_NEAR(fuel.fuelTemperature(), 5.0f, 1e-3f) << "the start temperature";
    constexpr float kTat = -45.0f;
    // 50 degrees below the 5 degree start, so the cooling is large enough to measure.
    bench.aircraft().adc()->totalAirTemperature = kTat;
    // Degrees per second for each degree between the tank and the air.
    auto coolingOverTenSeconds = [&](double levelPercent) {
        bench.panel().setVariable("FUEL TANK LEFT MAIN LEVEL", 0, levelPercent);
        const float before = fuel.fuelTemperature();
        const uint32_t start = bench.aircraft().simTimeMs;
        bench.scenario.run(10.0);
        // The elapsed seconds come from the sim clock, since run(10.0) need not end on exactly 10
        // s.
        const float seconds = static_cast<float>(bench.aircraft().simTimeMs - start) / 1000.0f;
        return (before - fuel.fuelTemperature()) / seconds / (before - kTat);
    };
    EXPECT_NEAR(coolingOverTenSeconds(100.0), 0.0002f, 2e-6f);
    EXPECT_NEAR(coolingOverTenSeconds(50.0), 0.0002f / 0.5f, 4e-6f);
    EXPECT_NEAR(coolingOverTenSeconds(20.0), 0.0002f * 5.0f, 1e-5f);
    EXPECT_NEAR(coolingOverTenSeconds(5.0), 0.0002f * 5.0f, 1e-5f) << "at most five times as fast";
}

// A tank level that is no reading keeps the last one: the tank cools as fast as at that level and
// its temperature stays a number; the empty and the full tank are taken.
TEST(FuelSystemTest, LevelReadingsThatAreNoReadingsKeepTheLastOne) {
    // Levels from 0 to 100 % are taken; -0.01 and 100.01 are refused like the non-numbers. A
    // refused level keeps 50 %, which cools at 0.0004. An empty tank cools at the 0.001 cap.
    const struct {
        double levelPercent;
        float coolingRate;
    } rows[] = {{kNaN, 0.0004f},  {kInfinity, 0.0004f}, {-kInfinity, 0.0004f}, {1e30, 0.0004f},
                {-0.01, 0.0004f}, {100.01, 0.0004f},    {0.0, 0.001f},         {100.0, 0.0002f}};
    for (const auto& row : rows) {
        FuelBench bench;
        FuelSystem& fuel = bench.fuel();
        constexpr float kTat = -45.0f;
        bench.aircraft().adc()->totalAirTemperature = kTat;
        // The step makes 50 % the last good level before the row's reading arrives.
        bench.panel().setVariable("FUEL TANK LEFT MAIN LEVEL", 0, 50.0);
        bench.step();
        bench.panel().setVariable("FUEL TANK LEFT MAIN LEVEL", 0, row.levelPercent);
        const float before = fuel.fuelTemperature();
        const uint32_t start = bench.aircraft().simTimeMs;
        bench.scenario.run(10.0);
        const float seconds = static_cast<float>(bench.aircraft().simTimeMs - start) / 1000.0f;
        const float rate = (before - fuel.fuelTemperature()) / seconds / (before - kTat);
        // The tolerance is 2 % of the expected rate.
        EXPECT_NEAR(rate, row.coolingRate, row.coolingRate * 0.02f) << row.levelPercent;
    }
}

TEST(FuelSystemTest, AColdTankShowsItsCautionAndTheTemperatureStaysInRange) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    bench.keepOnlyHeldAnd(fuel);
    bench.pumpSwitches(true, true);
    // At 10 % the tank cools at the capped five-fold rate, so -40 comes within a short run.
    bench.panel().setVariable("FUEL TANK LEFT MAIN LEVEL", 0, 10.0);
    bench.aircraft().adc()->totalAirTemperature = -80.0f;
    while (fuel.fuelTemperature() > -40.0f) {
        EXPECT_FALSE(bench.shows("FUEL TANK LO TEMP"));
        bench.step();
    }
    // The caution needs the tank at -40 or below.
    EXPECT_TRUE(bench.shows("FUEL TANK LO TEMP")) << "from the frame the tank reaches -40";
    // Left long enough, the tank settles at -50 although the air is at -80.
    bench.scenario.run(400.0);
    EXPECT_FLOAT_EQ(fuel.fuelTemperature(), -50.0f);

    bench.aircraft().adc()->totalAirTemperature = 100.0f;
    // The caution holds as long as the tank stays at -40 or below, then clears in the first frame
    // above it.
    while (fuel.fuelTemperature() <= -40.0f) {
        EXPECT_TRUE(bench.shows("FUEL TANK LO TEMP"));
        bench.step();
    }
    EXPECT_FALSE(bench.shows("FUEL TANK LO TEMP"));
    bench.scenario.run(1400.0);
    // Hot air stops the tank at 60.
    EXPECT_FLOAT_EQ(fuel.fuelTemperature(), 60.0f);
}

TEST(FuelSystemTest, TheApuFuelMessagesFollowTheApuAndItsShutoff) {
    FuelBench bench;
    Electric::Apu& apu = bench.electric.apu;
    bench.pumpSwitches(true, false);
    // The APU is put in the running state directly; the knob is then turned with the current sim
    // time.
    apu.state = Electric::Apu::kRunning;
    bench.electric.stepApuKnobUp(bench.aircraft().simTimeMs);
    bench.step();
    // The APU draws from side 2, so side 2's pump switch being off raises the APU pressure
    // message.
    EXPECT_TRUE(bench.shows("APU FUEL LO PRESS")) << "the right side has no pressure";
    bench.pumpSwitches(true, true);
    bench.step();
    EXPECT_FALSE(bench.shows("APU FUEL LO PRESS"));

    // Each toggle flips the shutoff valve, and the valve message follows within a frame.
    bench.electric.toggleApuFuelShutoff();
    bench.step();
    EXPECT_TRUE(bench.shows("APU FUEL SOV CLSD"));
    bench.electric.toggleApuFuelShutoff();
    bench.step();
    EXPECT_FALSE(bench.shows("APU FUEL SOV CLSD"));

    // The valve closes for 10 s after the knob is turned to Off.
    bench.electric.stepApuKnobDown(bench.aircraft().simTimeMs);
    bench.step();
    EXPECT_TRUE(bench.shows("APU FUEL SOV CLSD"));
    // 9.5 s plus the first frame stays within the 10 s of closing; 1 s more passes it.
    bench.scenario.run(9.5);
    EXPECT_TRUE(bench.shows("APU FUEL SOV CLSD"));
    bench.scenario.run(1.0);
    EXPECT_FALSE(bench.shows("APU FUEL SOV CLSD"));
}

TEST(FuelSystemTest, MessagesPostedWhileTheEicasWasDarkArePostedWhenItHasPower) {
    FuelBench bench;
    bench.pumpSwitches(true, false);
    bench.step();
    ASSERT_TRUE(bench.shows("E2 FUEL LO PRESS"));
    // With every bus dead the display has no power. Messages raised now must still appear once
    // power returns.
    for (electric::PowerBus& bus : bench.electric.buses) {
        bus.powered = false;
    }
    bench.step(2);
    // Side 1 loses pressure as well while the display is dark.
    bench.pumpSwitches(false, false);
    bench.step();
    for (electric::PowerBus& bus : bench.electric.buses) {
        bus.powered = true;
    }
    bench.step(2);
    // The joined text shows that the display reflects the current state, not the message shown
    // before power was lost.
    EXPECT_TRUE(bench.shows("E1-2 FUEL LO PRESS"));
}

TEST(FuelSystemTest, PumpsAndTheCrossfeedValveDrawFromTheirBuses) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    bench.pumpSwitches(true, true);
    // One step puts side 2 on pump B, which draws from essential bus 1.
    fuel.stepPumpSelector2(1);
    bench.step();
    ASSERT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{true, false, false}));
    ASSERT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{false, true, false}));
    // Loads are added into the table passed in.
    BusLoads loads;
    fuel.addElectricLoad(bench.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], 5.0f + 5.0f + 5.0f)
        << "side 1's pump A, side 2's pump B and the fuel panel";
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], 0.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], 0.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kCentralBus], 0.0f);

    fuel.stepPumpSelector1(2);
    bench.crossfeed(FuelSystem::kLeftToRight);
    bench.step();
    ASSERT_EQ(fuel.pumpRunning1(), (std::array<bool, 3>{false, false, true}));
    ASSERT_EQ(fuel.pumpRunning2(), (std::array<bool, 3>{false, false, false}));
    // A fresh table, so the sums of the first configuration are not counted again.
    loads = BusLoads();
    fuel.addElectricLoad(bench.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], 5.0f) << "side 1's pump C";
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], 0.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kCentralBus], 5.0f) << "the open crossfeed valve";
}

TEST(FuelSystemTest, APumpSwitchIsToggledOnlyWhenItDiffers) {
    FuelBench bench;
    FuelSystem& fuel = bench.fuel();
    bench.panel().clearKeyEventsSent();
    // The switch is already off, so no toggle is sent.
    fuel.setFuelPump1(false);
    EXPECT_EQ(bench.eventCount(kEngine1FuelPumpToggleEvent), 0);
    // The switch variable changes only on the next step. The module must remember its own request,
    // or the second call would toggle the switch back.
    fuel.setFuelPump1(true);
    fuel.setFuelPump1(true);
    fuel.setFuelPump2(true);
    EXPECT_EQ(bench.eventCount(kEngine1FuelPumpToggleEvent), 1)
        << "a second call in the same frame sends nothing";
    EXPECT_EQ(bench.eventCount(kEngine2FuelPumpToggleEvent), 1);
    bench.step();
    EXPECT_TRUE(fuel.pump1Switch() && fuel.pump2Switch());
    // The simulator's switch variable reads 1 once it has taken in the toggle.
    EXPECT_EQ(bench.panel().variable("GENERAL ENG FUEL PUMP SWITCH", 1), 1.0);
}

TEST(FuelSystemStartupTest, ReadyAndRunningModesSwitchThePumpsOnOnce) {
    for (const char* mode : {"1", "2"}) {
        // Each startup mode comes from a one-line ini text.
        AirframeScenario scenario(std::string("[Startup]\nstartupMode=") + mode + "\n");
        scenario.step(3);
        const std::vector<sim::KeyEvent>& events = scenario.panel().keyEventsSent();
        // Over three frames, each of these two event ids is sent exactly once, never repeated.
        for (const uint32_t toggle : {0x10324u, 0x10325u}) {
            EXPECT_EQ(std::count_if(events.begin(), events.end(),
                                    [&](const sim::KeyEvent& e) { return e.eventId == toggle; }),
                      1)
                << mode;
        }
        EXPECT_TRUE(scenario.fuel().pump1Switch() && scenario.fuel().pump2Switch()) << mode;
    }
}

TEST(FuelSystemStartupTest, DarkAndColdSwitchesThePumpsOffAndSelectsPumpsA) {
    // The hook sets both pump switches on before the first frame, so dark-and-cold has something
    // to switch off.
    AirframeScenario scenario("", [](sim::Panel& panel) {
        panel.setVariable("GENERAL ENG FUEL PUMP SWITCH", 1, 1.0);
        panel.setVariable("GENERAL ENG FUEL PUMP SWITCH", 2, 1.0);
    });
    scenario.step(3);
    const FuelSystem& fuel = scenario.fuel();
    EXPECT_EQ(scenario.keyEventCount(kEngine1FuelPumpToggleEvent), 1);
    EXPECT_EQ(scenario.keyEventCount(kEngine2FuelPumpToggleEvent), 1);
    EXPECT_EQ(fuel.pumpSelector1(), FuelSystem::kPumpA);
    EXPECT_EQ(fuel.pumpSelector2(), FuelSystem::kPumpA);
    // Three frames are enough for the startup sequence to finish.
    EXPECT_TRUE(fuel.started());
    EXPECT_FALSE(fuel.pump1Switch() || fuel.pump2Switch());
}

} // namespace
} // namespace tavi::test

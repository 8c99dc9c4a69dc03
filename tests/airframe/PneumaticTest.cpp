// Bleed air and air conditioning on the stand-in simulator: sources and cross bleed, bleed
// temperatures, duct pressures, packs with their sounds, cabin temperatures, the gasper fan,
// the EICAS messages 41 to 46, the cross bleed knob's named variables and the loads.
#include "support/PneumaticBench.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace tavi::test {
namespace {

// N1 75 gives the top of the duct pressure range, N1 47.5 its middle.
constexpr float kHighN1 = 75.0f;
constexpr float kMiddleN1 = 47.5f;

// Which sources feed which side, and the duct pressures they make. Engine 1 runs at N1 75
// (own duct 48 psi, both ducts 46 psi), engine 2 at N1 47.5 (42 and 41 psi); the APU makes 40
// psi into side 1 alone and 38 psi into both.
struct SourceCase {
    // Row label, used as the test name.
    const char* name;
    // Cross bleed knob position for the row.
    int32_t knob;
    // engine1 and engine2 run at kHighN1 and kMiddleN1. apu runs the APU and sets its bleed
    // button, while both engine bleed buttons are always on.
    bool engine1;
    bool engine2;
    bool apu;
    // Sets engine 2's startActive without running it.
    bool engine2Starting;
    // Starter engagement. Per the table, on the ground a starter lowers its own duct's target by
    // 15 psi and the other by 8: 40−15=25 and 0−8=−8 in the closed starter 1 row, 38−8=30 and
    // 38−15=23 for starter 2. Above 100 knots it is 5 and 9: 33 and 29.
    bool starter1;
    bool starter2;
    bool airborne;
    // Whether each side is supplied, and the expected cross bleed and APU bleed valve states.
    bool side1;
    bool side2;
    bool open;
    bool apuValve;
    // Duct pressure targets in psi. A target can go below zero, while the duct pressure itself may
    // not.
    float target1;
    float target2;
    // Degrees the duct sensors settle at, 0 outside: an engine's air at idle 220, the APU's 200.
    float temperature1;
    float temperature2;
};

// Short names so the table's knob column stays readable.
constexpr int32_t kClosed = Pneumatic::kCrossBleedClosed;
constexpr int32_t kCrossBleedAuto = Pneumatic::kCrossBleedAuto;
constexpr int32_t kOpen = Pneumatic::kCrossBleedOpen;

// clang-format off
constexpr SourceCase kSourceCases[] = {
    //                                            knob    E1     E2     APU    start2 str1   str2   air    side1  side2  open   apuV   t1     t2     temp1  temp2
    {"AutoApuAloneFeedsSide1",                    kCrossBleedAuto,  false, false, true,  false, false, false, false, true,  false, false, true,  40.0f,  0.0f, 200.0f, 0.0f},
    {"AutoApuFeedsTheEngine2Start",               kCrossBleedAuto,  false, false, true,  true,  false, false, false, true,  true,  true,  true,  38.0f, 38.0f, 200.0f, 200.0f},
    {"AutoStarter2DrawsBothDuctsSlow",            kCrossBleedAuto,  false, false, true,  true,  false, true,  false, true,  true,  true,  true,  30.0f, 23.0f, 200.0f, 200.0f},
    {"AutoStarter2DrawsLessAbove100Knots",        kCrossBleedAuto,  false, false, true,  true,  false, true,  true,  true,  true,  true,  true,  33.0f, 29.0f, 200.0f, 200.0f},
    {"AutoEngine1AloneFeedsBoth",                 kCrossBleedAuto,  true,  false, false, false, false, false, false, true,  true,  true,  false, 46.0f, 46.0f, 220.0f, 220.0f},
    {"AutoEngine2AloneFeedsBoth",                 kCrossBleedAuto,  false, true,  false, false, false, false, false, true,  true,  true,  false, 41.0f, 41.0f, 220.0f, 220.0f},
    {"AutoTwoEnginesKeepTheirSides",              kCrossBleedAuto,  true,  true,  false, false, false, false, false, true,  true,  false, false, 48.0f, 42.0f, 220.0f, 220.0f},
    {"AutoAnEngineClosesTheApuValve",             kCrossBleedAuto,  true,  false, true,  false, false, false, false, true,  true,  true,  false, 46.0f, 46.0f, 220.0f, 220.0f},
    {"OpenApuFeedsBoth",                          kOpen,  false, false, true,  false, false, false, false, true,  true,  true,  true,  38.0f, 38.0f, 200.0f, 200.0f},
    {"OpenTwoEnginesKeepTheirPressures",          kOpen,  true,  true,  false, false, false, false, false, true,  true,  true,  false, 48.0f, 42.0f, 220.0f, 220.0f},
    {"OpenEngine1AndApu",                         kOpen,  true,  false, true,  false, false, false, false, true,  true,  true,  false, 46.0f, 46.0f, 220.0f, 220.0f},
    {"ClosedApuFeedsSide1Engine2Side2",           kClosed,false, true,  true,  false, false, false, false, true,  true,  false, true,  40.0f, 42.0f, 200.0f, 220.0f},
    {"ClosedEngine1FeedsOnlySide1",               kClosed,true,  false, false, false, false, false, false, true,  false, false, false, 48.0f,  0.0f, 220.0f, 0.0f},
    {"ClosedEngine1ShutsTheApuValve",             kClosed,true,  false, true,  false, false, false, false, true,  false, false, false, 48.0f,  0.0f, 220.0f, 0.0f},
    {"ClosedStarter1DrawsTheDeadDuctBelowZero",   kClosed,false, false, true,  false, true,  false, false, true,  false, false, true,  25.0f, -8.0f, 200.0f, 0.0f},
    {"NothingBleeds",                             kCrossBleedAuto,  false, false, false, false, false, false, false, false, false, false, false, 0.0f,  0.0f, 0.0f, 0.0f},
};
// clang-format on

class PneumaticSourceTest : public testing::TestWithParam<SourceCase> {};

// Sets up the row, then steps twice before reading supply, valves and targets. Temperatures are
// read only after 40 s more. Warming at 15 degrees a second from 0 reaches 220 in under 15 s, so
// by then every sensor has settled.
TEST_P(PneumaticSourceTest, SourcesFeedTheSides) {
    const SourceCase& row = GetParam();
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.crossBleedKnob(row.knob);
    bench.button(Pneumatic::kBleed1Button, true);
    bench.button(Pneumatic::kBleed2Button, true);
    bench.button(Pneumatic::kApuBleedButton, row.apu);
    bench.apu(row.apu);
    if (row.engine1) {
        bench.runEngine(bench.engine1, kHighN1);
    }
    if (row.engine2) {
        bench.runEngine(bench.engine2, kMiddleN1);
    }
    bench.engine2.startActive = row.engine2Starting;
    bench.engine1.starterEngaged = row.starter1;
    bench.engine2.starterEngaged = row.starter2;
    if (row.airborne) {
        bench.airborne();
    }
    bench.step(2);

    EXPECT_EQ(pneumatic.side1Supplied, row.side1);
    EXPECT_EQ(pneumatic.side2Supplied, row.side2);
    EXPECT_EQ(pneumatic.crossBleedOpen(), row.open);
    EXPECT_EQ(pneumatic.apuBleedValveOpen(), row.apuValve);
    EXPECT_FLOAT_EQ(pneumatic.ductPressureTarget1, row.target1);
    EXPECT_FLOAT_EQ(pneumatic.ductPressureTarget2, row.target2);
    // Only duct 2 is checked because only the closed starter 1 row gives a negative target, −8 on
    // side 2.
    EXPECT_GE(pneumatic.ductPressure2, 0.0f) << "a duct holds no vacuum";

    // A duct's sensor reads the air of whatever supplies the duct, and the outside air otherwise.
    bench.run(40.0);
    EXPECT_FLOAT_EQ(pneumatic.bleedTemperature1(), row.temperature1);
    EXPECT_FLOAT_EQ(pneumatic.bleedTemperature2(), row.temperature2);
}

INSTANTIATE_TEST_SUITE_P(CrossBleed, PneumaticSourceTest, testing::ValuesIn(kSourceCases),
                         [](const testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.name);
                         });

// Engine 1 runs with its bleed button off and engine 2 is not running, so nothing supplies either
// side and the target stays 0. Pressing the button lets engine 1 supply both sides, as in the
// single-engine rows.
TEST(PneumaticTest, AnEngineBleedsOnlyWithItsButtonOn) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.button(Pneumatic::kBleed1Button, false);
    bench.button(Pneumatic::kBleed2Button, true);
    bench.runEngine(bench.engine1, kHighN1);
    bench.step(2);
    EXPECT_FALSE(pneumatic.side1Supplied);
    EXPECT_FALSE(pneumatic.side2Supplied);
    EXPECT_FLOAT_EQ(pneumatic.ductPressureTarget1, 0.0f);

    bench.button(Pneumatic::kBleed1Button, true);
    bench.step();
    EXPECT_TRUE(pneumatic.side1Supplied);
    EXPECT_TRUE(pneumatic.side2Supplied);
}

// The bleed air temperature an engine settles at for its thrust lever.
struct BleedTemperatureCase {
    // Thrust lever position; negative values are reverse.
    float lever;
    float temperature;
};

// 0 gives 220, 0.1 gives 240, 0.2 gives 260, 0.6 gives 280 and 1.0 gives 300. The reverse row
// checks that −0.6 reads like 0.6.
constexpr BleedTemperatureCase kBleedTemperatureCases[] = {
    {0.0f, 220.0f},
    {0.1f, 240.0f},
    {0.2f, 260.0f},
    {0.6f, 280.0f},
    {1.0f, 300.0f},
    // A lever in reverse counts by its travel.
    {-0.6f, 280.0f},
};

TEST(PneumaticTest, EngineBleedTemperatureFollowsTheThrustLever) {
    // A new bench for each row, so every temperature warms from the start. 30 s is enough to reach
    // 300 at 15 degrees a second.
    for (const BleedTemperatureCase& row : kBleedTemperatureCases) {
        SCOPED_TRACE(row.lever);
        PneumaticBench bench;
        Pneumatic& pneumatic = bench.pneumatic();
        bench.button(Pneumatic::kBleed1Button, true);
        bench.runEngine(bench.engine1, kHighN1);
        bench.engine1.throttleLever = row.lever;
        bench.run(30.0);
        // Only bleed 1 is pressed; side 2 reads the same temperature through the cross bleed.
        EXPECT_FLOAT_EQ(pneumatic.bleedTemperature1(), row.temperature);
        EXPECT_FLOAT_EQ(pneumatic.bleedTemperature2(), row.temperature)
            << "engine 1's air reaches side 2 through the cross bleed";
    }
}

// Rates are checked against the bench's own elapsed milliseconds, since run may overshoot 2.0 s by
// part of a frame. Roughly, 2 s gives 30 degrees when warming, and 200 falls to 180 in 2 s when
// cooling.
TEST(PneumaticTest, BleedAirWarmsAt15AndCoolsAt10DegreesASecond) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    ASSERT_FLOAT_EQ(pneumatic.bleedTemperature1(), 0.0f);
    bench.button(Pneumatic::kApuBleedButton, true);
    bench.apu(true);
    bench.crossBleedKnob(Pneumatic::kCrossBleedOpen);
    uint32_t start = bench.now();
    bench.run(2.0);
    EXPECT_NEAR(pneumatic.bleedTemperature1(), 15.0f * (bench.now() - start) / 1000.0f, 1e-3f);
    EXPECT_NEAR(pneumatic.bleedTemperature2(), pneumatic.bleedTemperature1(), 1e-3f)
        << "through the open cross bleed the APU's air reaches both sides";
    // The APU's air settles at 200: 200/15 is about 13.3 s, well inside the 20 s run.
    bench.run(20.0);
    ASSERT_FLOAT_EQ(pneumatic.bleedTemperature1(), 200.0f);

    // With the knob at Closed the APU heats side 1 only.
    bench.crossBleedKnob(Pneumatic::kCrossBleedClosed);
    // Side 2 loses the APU's air and cools at 10 degrees a second toward the outside air. From 200
    // to −20 that is 220 degrees, which takes 22 s, so the 30 s run settles it.
    bench.adc().totalAirTemperature = -20.0f;
    start = bench.now();
    bench.run(2.0);
    EXPECT_FLOAT_EQ(pneumatic.bleedTemperature1(), 200.0f);
    EXPECT_NEAR(pneumatic.bleedTemperature2(), 200.0f - 10.0f * (bench.now() - start) / 1000.0f,
                1e-3f);
    bench.run(30.0);
    EXPECT_FLOAT_EQ(pneumatic.bleedTemperature2(), -20.0f);
}

// Before the first frame with time the temperatures are set, not moved.
TEST(PneumaticTest, BeforeTheStartTemperaturesTakeTheirSettledValues) {
    // Mode 2 with engine 1 running, outside air at −30 and the knob at Closed. reloadPneumatic
    // gives a Pneumatic whose start sees this state.
    PneumaticBench bench("[Startup]\nstartupMode=2\n");
    bench.runEngine(bench.engine1, kHighN1);
    bench.adc().totalAirTemperature = -30.0f;
    Pneumatic& pneumatic = bench.reloadPneumatic();
    bench.crossBleedKnob(Pneumatic::kCrossBleedClosed);
    bench.step();
    const float seconds = bench.aircraft().frameDeltaMs / 1000.0f;
    // Side 1 was set to 200 and then moved by one frame at 15 degrees a second; a 50 ms frame
    // would give 200.75. Side 2 has no supply, so it takes the outside air outright.
    EXPECT_FLOAT_EQ(pneumatic.bleedTemperature1(), 200.0f + 15.0f * seconds);
    EXPECT_FLOAT_EQ(pneumatic.bleedTemperature2(), -30.0f);
    EXPECT_FLOAT_EQ(pneumatic.cabinTemperature(), 23.0f);
    EXPECT_FLOAT_EQ(pneumatic.cockpitTemperature(), 24.0f);
    EXPECT_TRUE(pneumatic.hasStarted());

    // Without bleed air the cabin starts at the outside air, limited to -10..30 degrees.
    bench.combustion(bench.engine1, false);
    Pneumatic& unconditioned = bench.reloadPneumatic();
    bench.step();
    const float share = 0.05f * bench.aircraft().frameDeltaMs / 1000.0f;
    EXPECT_NEAR(unconditioned.cabinTemperature(), -10.0f - 20.0f * share, 1e-3f);
}

TEST(PneumaticTest, DuctPressureFallsAt10PsiASecondAndRisesToItsTarget) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    // The ducts start with no source, so pressure falls at 10 psi a second. From 32 psi it reaches
    // 0 after 3200 ms, which is startPressure × 100. The 56 ms tolerance allows the last frame to
    // overrun.
    const float startPressure = pneumatic.ductPressure1;
    ASSERT_GT(startPressure, 30.0f) << "the ducts start at 32 psi";
    uint32_t start = bench.now();
    while (pneumatic.ductPressure1 > 0.0f) {
        const float expected = startPressure - 10.0f * (bench.now() - start) / 1000.0f;
        ASSERT_NEAR(pneumatic.ductPressure1, expected, 1e-3f);
        bench.step();
    }
    EXPECT_NEAR(bench.now() - start, startPressure * 100.0f, 56.0f);

    bench.button(Pneumatic::kApuBleedButton, true);
    bench.apu(true);
    start = bench.now();
    // The APU brings the target to 40 and the duct rises at 10 psi a second: about 20 psi after 2
    // s. Another 2.1 s would reach 41, but the rise stops at 40.
    bench.run(2.0);
    EXPECT_NEAR(pneumatic.ductPressure1, 10.0f * (bench.now() - start) / 1000.0f, 1e-3f);
    bench.run(2.1);
    EXPECT_FLOAT_EQ(pneumatic.ductPressure1, 40.0f) << "an upward step stops at the target";
}

// A falling duct may pass its target by part of a step; the next frame settles it.
TEST(PneumaticTest, AFallingDuctSettlesOnItsTarget) {
    // The APU holds duct 1 at 40. Engaging starter 1 drops the target to 25, 15 psi below. After 2
    // s the pressure sits exactly on 25, and duct 2, which is not fed here, stays at 0.
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.button(Pneumatic::kApuBleedButton, true);
    bench.apu(true);
    bench.run(5.0);
    ASSERT_FLOAT_EQ(pneumatic.ductPressure1, 40.0f);
    bench.engine1.starterEngaged = true;
    bench.run(2.0);
    EXPECT_FLOAT_EQ(pneumatic.ductPressureTarget1, 25.0f);
    EXPECT_FLOAT_EQ(pneumatic.ductPressure1, 25.0f);
    EXPECT_FLOAT_EQ(pneumatic.ductPressure2, 0.0f);
}

// Loaded with the APU running and its bleed on, the cabin and cockpit start at their selections.
TEST(PneumaticTest, TheCabinApproachesItsSelectionWithATimeConstantOf20Seconds) {
    // Mode 1 with the APU running starts the cabin at 23. With pack 1 on and the cabin selection
    // at 29, 13.9 s is about 0.7 of the 20 s time constant, which covers half the gap: 23 + 6 ×
    // 0.5 = 26. The cockpit keeps its selection of 24.
    PneumaticBench bench("[Startup]\nstartupMode=1\n");
    bench.apu(true);
    Pneumatic& pneumatic = bench.reloadPneumatic();
    bench.step();
    ASSERT_FLOAT_EQ(pneumatic.cabinTemperature(), 23.0f);
    // The packs condition the air (they stand off in this start-up mode).
    bench.button(Pneumatic::kPack1Button, true);
    pneumatic.setCabinTemperature(29.0f);
    bench.run(13.9);
    EXPECT_NEAR(pneumatic.cabinTemperature(), 26.0f, 0.05f);
    EXPECT_FLOAT_EQ(pneumatic.cockpitTemperature(), 24.0f);

    // Without bleed air both drift toward the outside air.
    bench.apu(false);
    bench.adc().totalAirTemperature = 4.0f;
    bench.run(13.9);
    EXPECT_NEAR(pneumatic.cockpitTemperature(), 14.0f, 0.05f);
}

// The packs condition the cabin: with bleed air there and both packs off, the cabin and cockpit
// drift toward the outside air as without bleed air; one pack is enough to hold the selection.
TEST(PneumaticTest, OnlyARunningPackConditionsTheCabin) {
    // Whether each pack button is on, and whether the cabin should hold its selection.
    struct Row {
        const char* name;
        bool pack1, pack2;
        bool conditioned;
    };
    for (const Row& row : {Row{"both packs", true, true, true}, Row{"pack 1", true, false, true},
                           Row{"both packs off", false, false, false}}) {
        SCOPED_TRACE(row.name);
        PneumaticBench bench("[Startup]\nstartupMode=1\n");
        bench.apu(true);
        Pneumatic& pneumatic = bench.reloadPneumatic();
        bench.step();
        ASSERT_FLOAT_EQ(pneumatic.cabinTemperature(), 23.0f);
        bench.button(Pneumatic::kPack1Button, row.pack1);
        bench.button(Pneumatic::kPack2Button, row.pack2);
        bench.adc().totalAirTemperature = 3.0f;
        // 100 s is five 20 s time constants; e^−5 leaves under 1 % of the gap. From 23 to 3 that
        // is about 0.13 degrees, inside the 0.2 tolerance.
        bench.run(100.0);
        ASSERT_TRUE(pneumatic.side1Supplied) << "the APU's bleed air is there";
        EXPECT_EQ(pneumatic.packsRunning() > 0, row.conditioned);
        // Five time constants: within 1 % of where the air takes it.
        EXPECT_NEAR(pneumatic.cabinTemperature(),
                    row.conditioned ? pneumatic.cabinTemperatureSelected() : 3.0f, 0.2f);
        EXPECT_NEAR(pneumatic.cockpitTemperature(),
                    row.conditioned ? pneumatic.cockpitTemperatureSelected() : 3.0f, 0.2f);
    }
}

// Both selectors clamp into 18..29: 17 gives 18, 30 gives 29. NaN is rejected and the previous
// 22.5 stays, so the NaN row must come after the 22.5 row.
TEST(PneumaticTest, TheSelectorsStayWithin18And29Degrees) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value;
        float selected;
    } rows[] = {{17.0f, 18.0f}, {30.0f, 29.0f}, {22.5f, 22.5f}, {nan, 22.5f}};
    for (const auto& row : rows) {
        pneumatic.setCabinTemperature(row.value);
        pneumatic.setCockpitTemperature(row.value);
        EXPECT_FLOAT_EQ(pneumatic.cabinTemperatureSelected(), row.selected) << row.value;
        EXPECT_FLOAT_EQ(pneumatic.cockpitTemperatureSelected(), row.selected) << row.value;
    }
}

// On the ground the fan runs even with its button off. In flight it follows the button. Without DC
// bus 2 it stops whatever the button says.
TEST(PneumaticTest, TheGasperFanRunsOnTheGroundWhateverItsButtonSays) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.button(Pneumatic::kGasperFanButton, false);
    bench.step();
    EXPECT_TRUE(pneumatic.gasperFanRunning());
    bench.airborne();
    EXPECT_FALSE(pneumatic.gasperFanRunning());
    bench.button(Pneumatic::kGasperFanButton, true);
    bench.step();
    EXPECT_TRUE(pneumatic.gasperFanRunning());
    bench.power(Electric::kDcBus2, false);
    bench.step();
    EXPECT_FALSE(pneumatic.gasperFanRunning());
}

// With essential bus 1 unpowered, one increment moves the knob from Auto to Open but the valve
// stays at Auto, and message 42 reads CROSS BLD FAIL. Once power returns, the valve follows within
// a frame and the message goes.
TEST(PneumaticTest, WithoutEssentialBus1TheCrossBleedValveStaysAndFails) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.power(Electric::kEssentialBus1, false);
    bench.scenario.request("TaviXbleedInc");
    bench.step(2);
    EXPECT_EQ(pneumatic.crossBleedKnob(), Pneumatic::kCrossBleedOpen);
    EXPECT_EQ(pneumatic.crossBleedValve(), Pneumatic::kCrossBleedAuto);
    EXPECT_EQ(bench.text(42), "CROSS BLD FAIL");

    bench.power(Electric::kEssentialBus1, true);
    bench.step();
    EXPECT_EQ(pneumatic.crossBleedValve(), Pneumatic::kCrossBleedOpen);
    EXPECT_EQ(bench.message(kCrossBleedFailMessage), nullptr);
}

// With the cross bleed closed and both engines running, the caution appears only while the parking
// brake is released. Setting mechanisation()'s parkingBrake back to 1.0 clears it on the next
// frame.
TEST(PneumaticTest, ClosedCrossBleedWithTheBrakeReleasedUntilTheBrakeIsSet) {
    PneumaticBench bench;
    bench.crossBleedKnob(Pneumatic::kCrossBleedClosed);
    bench.runEngine(bench.engine1, kHighN1);
    bench.runEngine(bench.engine2, kHighN1);
    bench.step();
    EXPECT_EQ(bench.message(kCrossBleedSwitchOffMessage), nullptr) << "the parking brake is set";

    bench.scenario.releaseParkingBrake();
    bench.step();
    const EicasMessage* posted = bench.message(kCrossBleedSwitchOffMessage);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->text, "CROSS BLD SW OFF");
    EXPECT_EQ(posted->level, kEicasCaution);

    bench.aircraft().mechanisation()->parkingBrake = 1.0f;
    bench.step();
    EXPECT_EQ(bench.message(kCrossBleedSwitchOffMessage), nullptr);
}

// In flight, message 44 names the closed engine bleed valves: 1, then 1-2. An engine with a start
// active is left out, so 1-2 becomes 2. The landing phase hides the advisory and the airborne
// phase shows it again; back on the ground with no start it goes.
TEST(PneumaticTest, EngineBleedValvesClosedInFlightOutsideAStart) {
    PneumaticBench bench;
    bench.button(Pneumatic::kBleed1Button, true);
    bench.button(Pneumatic::kBleed2Button, true);
    bench.airborne();
    ASSERT_EQ(bench.message(kBleedValveClosedMessage), nullptr);
    bench.button(Pneumatic::kBleed1Button, false);
    bench.step();
    EXPECT_EQ(bench.text(44), "BLD 1 VLV CLSD");
    EXPECT_EQ(bench.message(kBleedValveClosedMessage)->level, kEicasAdvisory);
    bench.button(Pneumatic::kBleed2Button, false);
    bench.step();
    EXPECT_EQ(bench.text(44), "BLD 1-2 VLV CLSD");
    bench.engine1.startActive = true;
    bench.step();
    EXPECT_EQ(bench.text(44), "BLD 2 VLV CLSD");

    // Held back during take-off and landing, back with the next phase.
    bench.scenario.enterPhase(kLandingPhase);
    EXPECT_EQ(bench.message(kBleedValveClosedMessage), nullptr);
    bench.scenario.enterPhase(kAirbornePhase);
    EXPECT_EQ(bench.text(44), "BLD 2 VLV CLSD");
    bench.onGround(true);
    bench.engine1.startActive = false;
    bench.step();
    EXPECT_EQ(bench.message(kBleedValveClosedMessage), nullptr);
}

// In Auto, a single running engine opens the cross bleed, which posts the CROSS BLD OPEN advisory.
// The take-off phase hides it.
TEST(PneumaticTest, OneEngineInAutoOpensTheCrossBleed) {
    PneumaticBench bench;
    bench.button(Pneumatic::kBleed1Button, true);
    bench.runEngine(bench.engine1, kHighN1);
    bench.step();
    const EicasMessage* posted = bench.message(kCrossBleedOpenMessage);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->text, "CROSS BLD OPEN");
    EXPECT_EQ(posted->level, kEicasAdvisory);
    bench.scenario.enterPhase(kTakeoffPhase);
    EXPECT_EQ(bench.message(kCrossBleedOpenMessage), nullptr);
}

// On the ground no pack message shows. In flight with only pack 1 on, message 46 reads PACK 2 VLV
// CLSD, and with both off PACK 1-2 VLV CLSD. With both on it goes.
TEST(PneumaticTest, PackValvesClosedInFlight) {
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.button(Pneumatic::kPack1Button, true);
    bench.step();
    EXPECT_EQ(bench.message(kPackValveClosedMessage), nullptr) << "not on the ground";
    bench.airborne();
    EXPECT_EQ(bench.text(46), "PACK 2 VLV CLSD");
    bench.button(Pneumatic::kPack1Button, false);
    bench.step();
    EXPECT_FALSE(pneumatic.pack1ValveOpen);
    EXPECT_EQ(bench.text(46), "PACK 1-2 VLV CLSD");
    bench.button(Pneumatic::kPack1Button, true);
    bench.button(Pneumatic::kPack2Button, true);
    bench.step();
    EXPECT_EQ(bench.message(kPackValveClosedMessage), nullptr);
}

class PackSoundTest : public testing::Test {
protected:
    // The APU bleed supplies side 1 so pack 1 has air; pack 2's side does not. Fails at once if
    // the scenario has no sounds.
    void SetUp() override {
        ASSERT_TRUE(bench.scenario.hasSounds());
        bench.button(Pneumatic::kApuBleedButton, true);
        bench.apu(true);
        bench.step();
    }

    // Pack 1 sound volume as the aural unit sets it: −10000 is silent.
    int32_t volume() { return bench.scenario.aws().volume(sounds::kPack1Running); }
    bool playing() { return bench.scenario.sounds().isPlaying(sounds::kPack1Running); }

    PneumaticBench bench;
};

// Fading in adds 10 per millisecond from −10000, so 250 ms after the pack starts the volume is
// −7500. After a second it stops at the aural unit's master volume.
TEST_F(PackSoundTest, ARunningPackFadesInOverASecond) {
    EXPECT_FALSE(playing());
    bench.button(Pneumatic::kPack1Button, true);
    bench.step();
    const uint32_t onTime = bench.now();
    EXPECT_TRUE(playing());
    EXPECT_EQ(volume(), -10000) << "the pack started in this frame";
    bench.step(5);
    EXPECT_EQ(volume(), static_cast<int32_t>((bench.now() - onTime) * 10) - 10000);
    bench.run(1.0);
    EXPECT_EQ(volume(), bench.scenario.aws().masterVolume());
    EXPECT_FALSE(bench.scenario.sounds().isPlaying(sounds::kPack2Running))
        << "pack 2's side has no air";
}

// Fading out is the mirror: 250 ms after the stop the volume is (1000 − 250) × 10 − 10000 = −2500.
// At −10000 the sound stops playing.
TEST_F(PackSoundTest, AStoppedPackFadesOutOverASecondAndFallsSilent) {
    bench.button(Pneumatic::kPack1Button, true);
    bench.run(2.0);
    bench.button(Pneumatic::kPack1Button, false);
    bench.step();
    const uint32_t offTime = bench.now();
    EXPECT_EQ(volume(), bench.scenario.aws().masterVolume()) << "the pack stopped in this frame";
    bench.step(5);
    EXPECT_EQ(volume(), static_cast<int32_t>((1000 - (bench.now() - offTime)) * 10) - 10000);
    EXPECT_TRUE(playing());
    bench.run(1.0);
    EXPECT_EQ(volume(), -10000);
    EXPECT_FALSE(playing());
}

// With the simulator's sound off, the pack keeps playing at −10000. The sound is turned back on
// before the test ends.
TEST_F(PackSoundTest, WithTheSimulatorsSoundOffThePackIsSilent) {
    bench.button(Pneumatic::kPack1Button, true);
    bench.run(2.0);
    bench.scenario.module.simulator.simConnect.setSound(false);
    bench.step(2);
    EXPECT_EQ(volume(), -10000);
    EXPECT_TRUE(playing());
    bench.scenario.module.simulator.simConnect.setSound(true);
}

// The knob's variable starts at 1 and each increment request is consumed (reset to 0) within the
// frame. The click is stopped so the next assertion proves a fresh click.
TEST(PneumaticTest, TheCrossBleedKnobStepsThroughItsNamedVariables) {
    PneumaticBench bench;
    sim::Panel& panel = bench.panel();
    EXPECT_EQ(panel.namedVariable("TaviXbleed"), 1.0);
    bench.scenario.request("TaviXbleedInc");
    bench.step();
    EXPECT_EQ(panel.namedVariable("TaviXbleedInc"), 0.0);
    EXPECT_EQ(panel.namedVariable("TaviXbleed"), 2.0);
    ASSERT_TRUE(bench.scenario.hasSounds());
    bench.scenario.sounds().stop(sounds::kKnobClick);

    // At its end the knob stays but still clicks.
    bench.scenario.request("TaviXbleedInc");
    bench.step();
    EXPECT_EQ(bench.pneumatic().crossBleedKnob(), Pneumatic::kCrossBleedOpen);
    EXPECT_TRUE(bench.scenario.sounds().isPlaying(sounds::kKnobClick));

    // Three decrements from Open give 1, then 0, then stay at 0 at the lower end.
    for (const double expected : {1.0, 0.0, 0.0}) {
        bench.scenario.request("TaviXbleedDec");
        bench.step();
        EXPECT_EQ(panel.namedVariable("TaviXbleed"), expected);
    }
}

// The start-up state of the buttons, applied until the first frame with time.
struct PneumaticStartupCase {
    int32_t mode;
    bool windshields;
    bool bleedsAndPacks;
    bool apuBleed;
};

// Mode 0 leaves everything off. Mode 1 turns on the windshields and the APU bleed. Modes 2 and 5
// turn on the windshields, both bleeds and both packs, but not the APU bleed.
constexpr PneumaticStartupCase kStartupCases[] = {
    {0, false, false, false},
    {1, true, false, true},
    {2, true, true, false},
    {5, true, true, false},
};

TEST(PneumaticTest, StartupModesSetTheButtonsOnce) {
    for (const PneumaticStartupCase& row : kStartupCases) {
        SCOPED_TRACE(row.mode);
        // The buttons are checked before any step, so start-up applies them when the bench is
        // built.
        PneumaticBench bench("[Startup]\nstartupMode=" + std::to_string(row.mode) + "\n");
        Pneumatic& pneumatic = bench.pneumatic();
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kWindshield1Button), row.windshields);
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kWindshield2Button), row.windshields);
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kBleed1Button), row.bleedsAndPacks);
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kBleed2Button), row.bleedsAndPacks);
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kPack1Button), row.bleedsAndPacks);
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kPack2Button), row.bleedsAndPacks);
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kApuBleedButton), row.apuBleed);

        // One push followed by a frame must leave bleed 1 inverted; start-up does not set it
        // again.
        pneumatic.pushButton(Pneumatic::kBleed1Button);
        bench.step();
        EXPECT_EQ(pneumatic.buttonOn(Pneumatic::kBleed1Button), !row.bleedsAndPacks)
            << "the crew's choice stands";
    }
}

// What the bleed air and ice protection draw from each bus in a given state.
struct BleedLoadCase {
    const char* name;
    // Puts the bench into the row's state before a single step.
    void (*set)(PneumaticBench&);
    // Expected amps for each bus checked by name; every other bus must draw nothing.
    float dcBus1;
    float dcBus2;
    float essentialBus1;
    float essentialBus2;
    float shedBus2;
};

// In flight with every load switched off: the gasper fan stops with its button off.
void bare(PneumaticBench& bench) {
    // Airborne, so the gasper fan follows its button off. Bleed buttons and the APU bleed are not
    // touched.
    bench.airborne();
    for (const Pneumatic::Button button :
         {Pneumatic::kGasperFanButton, Pneumatic::kRecirculationButton, Pneumatic::kPack1Button,
          Pneumatic::kPack2Button, Pneumatic::kPitot1Button, Pneumatic::kPitot2Button,
          Pneumatic::kPitot3Button, Pneumatic::kWindshield1Button, Pneumatic::kWindshield2Button}) {
        bench.button(button, false);
    }
}

// Both engines burn with their anti-ice on but bleed nothing, so the APU's valve opens; the
// override knob at All opens the wing and stabiliser in flight.
void everything(PneumaticBench& bench) {
    // Turns on every button in the bare list plus the APU bleed, runs the APU, sets the override
    // knob to All and marks both engines burning with anti-ice on.
    bench.airborne();
    for (const Pneumatic::Button button :
         {Pneumatic::kGasperFanButton, Pneumatic::kRecirculationButton, Pneumatic::kPack1Button,
          Pneumatic::kPack2Button, Pneumatic::kPitot1Button, Pneumatic::kPitot2Button,
          Pneumatic::kPitot3Button, Pneumatic::kWindshield1Button, Pneumatic::kWindshield2Button,
          Pneumatic::kApuBleedButton}) {
        bench.button(button, true);
    }
    bench.apu(true);
    bench.antiIceOverrideKnob(Pneumatic::kOverrideAll);
    bench.engine1.combustion = bench.engine2.combustion = true;
    bench.engine1.antiIceOn = bench.engine2.antiIceOn = true;
}

void apuBleedOnly(PneumaticBench& bench) {
    bare(bench);
    bench.button(Pneumatic::kApuBleedButton, true);
    bench.apu(true);
}

// Worked number: adding pitot 2 to the bare state raises DC bus 2 from 25 to 35, so pitot 2 draws
// 10 A there.
void pitot2Only(PneumaticBench& bench) {
    bare(bench);
    bench.button(Pneumatic::kPitot2Button, true);
}

// clang-format off
const BleedLoadCase kLoadCases[] = {
    {"Bare",         bare,         20.0f, 25.0f,  5.0f,  0.0f, 0.0f},
    {"Everything",   everything,   45.0f, 60.0f, 15.0f, 10.0f, 5.0f},
    {"ApuBleedOnly", apuBleedOnly, 20.0f, 25.0f, 15.0f,  5.0f, 0.0f},
    {"Pitot2Only",   pitot2Only,   20.0f, 35.0f,  5.0f,  0.0f, 0.0f},
};
// clang-format on

class PneumaticLoadTest : public testing::TestWithParam<BleedLoadCase> {};

TEST_P(PneumaticLoadTest, LoadsFollowTheState) {
    const BleedLoadCase& row = GetParam();
    PneumaticBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    row.set(bench);
    bench.step();
    BusLoads loads;
    // Loads are read after one frame so the state set by row.set has been applied.
    pneumatic.addElectricLoad(bench.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], row.dcBus1);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], row.dcBus2);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], row.essentialBus1);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], row.essentialBus2);
    EXPECT_FLOAT_EQ(loads[Electric::kShedBus2], row.shedBus2);
    // The remaining buses are summed, so a draw on any of them fails the row.
    EXPECT_FLOAT_EQ(loads[Electric::kCentralBus] + loads[Electric::kShedBus1] +
                        loads[Electric::kBatteryBus1] + loads[Electric::kBatteryBus2] +
                        loads[Electric::kAcBus],
                    0.0f);
}

// Names each case after its row, e.g. Buses/PneumaticLoadTest.LoadsFollowTheState/Pitot2Only.
INSTANTIATE_TEST_SUITE_P(Buses, PneumaticLoadTest, testing::ValuesIn(kLoadCases),
                         [](const testing::TestParamInfo<BleedLoadCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

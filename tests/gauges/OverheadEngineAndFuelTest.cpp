/*
 * Clicks the overhead engine and fuel controls through test::OverheadPanel and checks the
 * JetEngine, Fadec and FuelSystem state, the sound heard, the tooltip and the icon frame.
 * Three-position knobs share one rule: the right half steps up, the left half steps down, and an
 * end holds its position. Their icon frame is 0 for the middle position, 1 for the left and 2 for
 * the right. The engine control knob turns only while its guard is open. The takeoff data knob is
 * turned only after the store button has been pressed on to the temperature step.
 */
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "platform/panel/KeyEvents.h"
#include "support/OverheadPanel.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

using test::OverheadPanel;

// Each engine's ignition and FADEC control knobs step between their ends with a click; the
// FADEC control's operation runs on every click, also at an end, so Alternate hands control to
// the other channel each time.
TEST(OverheadEngineAndFuelTest, IgnitionAndFadecControlKnobs) {
    struct Case {
        double x;
        double y;
        int engine;
        int32_t (JetEngine::*knob)() const;
        int32_t position;
        const char* tooltip;
    };
    // Both knobs start in the middle. Engine 1's ignition goes up to On (2) and holds, then down
    // to Off (0). Engine 2's left half (855) turns it Off straight from Auto.
    const Case cases[] = {
        {740, 360, 1, &JetEngine::ignitionKnob, 2, "Engine 1 Ignition (On)"},
        {740, 360, 1, &JetEngine::ignitionKnob, 2, "Engine 1 Ignition (On)"},
        {700, 360, 1, &JetEngine::ignitionKnob, 1, "Engine 1 Ignition (Auto)"},
        {700, 360, 1, &JetEngine::ignitionKnob, 0, "Engine 1 Ignition (Off)"},
        {855, 360, 2, &JetEngine::ignitionKnob, 0, "Engine 2 Ignition (Off)"},
        {700, 460, 1, &JetEngine::fadecControlKnob, 0, "Engine 1 FADEC Control (Reset)"},
        {895, 460, 2, &JetEngine::fadecControlKnob, 2, "Engine 2 FADEC Control (Alternate)"},
    };
    OverheadPanel panel;
    Aircraft& aircraft = panel.aircraft();
    for (const JetEngine* engine : {aircraft.engine1(), aircraft.engine2()}) {
        ASSERT_EQ(engine->ignitionKnob(), JetEngine::kIgnitionAuto);
        ASSERT_EQ(engine->fadecControlKnob(), JetEngine::kNeutral);
    }
    for (const Case& c : cases) {
        JetEngine& engine = *(c.engine == 1 ? aircraft.engine1() : aircraft.engine2());
        EXPECT_TRUE(panel.click(c.x, c.y));
        EXPECT_EQ((engine.*c.knob)(), c.position) << c.tooltip;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
        EXPECT_EQ(panel.tooltip(c.x, c.y), c.tooltip);
    }
    // Engine 1's ignition ended at Off (0) and shows frame 1; engine 2's FADEC control at
    // Alternate (2) shows frame 2.
    EXPECT_EQ(panel.value("Overhead engine 1 ignition knob"), 1.0);
    EXPECT_EQ(panel.value("Overhead engine 2 FADEC control knob"), 2.0);
    JetEngine& engine2 = *aircraft.engine2();
    // A further right click leaves the knob at Alternate but still hands control to the other
    // channel, so the active channel must differ afterwards.
    const int32_t channel = engine2.activeChannel();
    EXPECT_TRUE(panel.click(895, 460));
    EXPECT_EQ(engine2.fadecControlKnob(), JetEngine::kAlternate);
    EXPECT_NE(engine2.activeChannel(), channel);
}

TEST(OverheadEngineAndFuelTest, EngineControlKnobsTurnOnlyUnderTheirOpenGuard) {
    OverheadPanel panel;
    JetEngine& engine1 = *panel.aircraft().engine1();
    JetEngine& engine2 = *panel.aircraft().engine2();
    panel.scenario.step();
    ASSERT_EQ(engine1.engineControlKnob(), JetEngine::kStop) << "dark and cold";
    // engineControlUp moves the knob to Run directly. The click on the right half then finds the
    // guard closed, so the knob stays put and nothing is heard.
    engine1.engineControlUp(panel.aircraft());
    EXPECT_TRUE(panel.click(740, 665));
    EXPECT_EQ(engine1.engineControlKnob(), JetEngine::kRun);
    EXPECT_TRUE(panel.clicksHeard().empty());
    // Guard frame 0 is the closed guard with its flap showing; after the right click the guard
    // shows frame 1 and the flap is hidden.
    EXPECT_EQ(panel.value("Overhead engine 1 control guard"), 0.0);
    panel.value("Overhead engine 1 control guard flap");
    EXPECT_FALSE(panel.hidden("Overhead engine 1 control guard flap"));

    // A right click on the knob's spot silently opens only engine 1's guard; the right click at
    // the end (740) closes it again.
    EXPECT_TRUE(panel.rightClick(700, 665));
    EXPECT_TRUE(engine1.guardOpen());
    EXPECT_FALSE(engine2.guardOpen());
    EXPECT_TRUE(panel.clicksHeard().empty());
    EXPECT_EQ(panel.value("Overhead engine 1 control guard"), 1.0);
    panel.value("Overhead engine 1 control guard flap");
    EXPECT_TRUE(panel.hidden("Overhead engine 1 control guard flap"));

    struct Step {
        double x;
        int32_t position;
        double icon;
        const char* tooltip;
    };
    // From Run, the right half goes to Start (frame 2) and holds there. The left half then goes to
    // Run (frame 0) and Stop (frame 1), holding at Stop.
    for (const Step& step : {Step{740, JetEngine::kStart, 2, "Engine 1 Control (Start)"},
                             Step{740, JetEngine::kStart, 2, "Engine 1 Control (Start)"},
                             Step{700, JetEngine::kRun, 0, "Engine 1 Control (Run)"},
                             Step{700, JetEngine::kStop, 1, "Engine 1 Control (Stop)"},
                             Step{700, JetEngine::kStop, 1, "Engine 1 Control (Stop)"}}) {
        EXPECT_TRUE(panel.click(step.x, 665));
        EXPECT_EQ(engine1.engineControlKnob(), step.position) << step.tooltip;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
        EXPECT_EQ(panel.value("Overhead engine 1 control knob"), step.icon) << step.tooltip;
        EXPECT_EQ(panel.tooltip(step.x, 665), step.tooltip);
    }
    // Engine 2's guard stayed closed, so its knob does not move.
    const int32_t engine2Knob = engine2.engineControlKnob();
    EXPECT_TRUE(panel.click(895, 665));
    EXPECT_EQ(engine2.engineControlKnob(), engine2Knob);
    EXPECT_TRUE(panel.rightClick(740, 665));
    EXPECT_FALSE(engine1.guardOpen());
}

TEST(OverheadEngineAndFuelTest, TakeoffDataKnobStepsByOneOrFiveAndStoreClicks) {
    OverheadPanel panel;
    panel.scenario.park();
    panel.scenario.batteriesOn();
    panel.scenario.step();
    const Fadec& fadec = *panel.aircraft().fadec();
    // The store button past the rating to the temperature, which starts at 15 degrees.
    EXPECT_TRUE(panel.click(722, 555));
    EXPECT_TRUE(panel.click(722, 555));
    panel.clicksHeard();
    // The two store clicks must have reached step 2, the temperature, before the knob is turned.
    ASSERT_EQ(fadec.takeoffDataStep(), 2);
    EXPECT_EQ(panel.tooltip(874, 560), "Takeoff Data Set");
    // A left click on the left half (860) takes one degree off, 15 to 14. A right click on the
    // right half (888) adds five, 14 to 19, and a repeat right click adds five more, to 24.
    EXPECT_TRUE(panel.click(860, 560));
    EXPECT_EQ(fadec.takeoffTemperature(), 14);
    EXPECT_EQ(panel.value("Overhead takeoff data needle"), -130.0);
    EXPECT_TRUE(panel.rightClick(888, 560));
    EXPECT_EQ(fadec.takeoffTemperature(), 19);
    EXPECT_EQ(panel.value("Overhead takeoff data night needle"), -50.0);
    EXPECT_TRUE(panel.event(888, 560, platform::kMouseRightSingle | platform::kMouseRepeat));
    EXPECT_EQ(fadec.takeoffTemperature(), 24);
    // Turning the takeoff data knob makes no sound; only the store button clicks.
    EXPECT_TRUE(panel.clicksHeard().empty());

    EXPECT_EQ(panel.tooltip(722, 555), "Takeoff Data Store");
    EXPECT_TRUE(panel.click(722, 555));
    EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kButtonClick});
}

// The pump power switches are set by the half clicked; the simulator's pump switch toggles only
// when it changes.
TEST(OverheadEngineAndFuelTest, FuelPumpSwitchesSetThePumpOnce) {
    OverheadPanel panel;
    FuelSystem& fuel = *panel.aircraft().fuelSystem();
    ASSERT_FALSE(fuel.pump1Switch()) << "cold and dark";
    // The count is taken before clicking, since only the change the clicks make is checked.
    const int toggles = panel.scenario.keyEventCount(kEngine1FuelPumpToggleEvent);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(panel.click(430, 528));
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
    }
    EXPECT_TRUE(fuel.pump1Switch());
    // Two clicks on the On half send the toggle event only once: the second click finds the switch
    // already on and sends nothing, though it still clicks.
    EXPECT_EQ(panel.scenario.keyEventCount(kEngine1FuelPumpToggleEvent), toggles + 1);
    // The switch shows frame 0 for On and frame 1 for Off.
    EXPECT_EQ(panel.value("Overhead fuel pump 1 switch"), 0.0);
    EXPECT_EQ(panel.tooltip(430, 528), "Fuel Pump 1 Power (On)");
    EXPECT_TRUE(panel.click(395, 528));
    EXPECT_FALSE(fuel.pump1Switch());
    EXPECT_EQ(panel.value("Overhead fuel pump 1 switch"), 1.0);
    EXPECT_EQ(panel.tooltip(395, 528), "Fuel Pump 1 Power (Off)");
    ASSERT_FALSE(fuel.pump2Switch());
    EXPECT_TRUE(panel.click(570, 528));
    EXPECT_TRUE(fuel.pump2Switch());
    EXPECT_EQ(panel.tooltip(570, 528), "Fuel Pump 2 Power (On)");
}

// The cross-feed knob shows Off in the middle, Right to Left to the left and Left to Right to
// the right.
TEST(OverheadEngineAndFuelTest, CrossfeedKnobAndPumpSelectors) {
    struct Case {
        double x;
        double y;
        const char* element;
        double icon;
        const char* tooltip;
    };
    // From Off in the middle, the right half gives Left to Right (frame 2), and two left clicks go
    // back through Off (0) to Right to Left (1). Selector 1 steps A, B, C with its right half
    // (430) and holds at C. Selector 2's left half (535) keeps it at A, which shows frame 1.
    const Case cases[] = {
        {500, 367, "Overhead fuel cross-feed knob", 2, "Fuel Cross Feed (Left to Right)"},
        {465, 367, "Overhead fuel cross-feed knob", 0, "Fuel Cross Feed (Off)"},
        {465, 367, "Overhead fuel cross-feed knob", 1, "Fuel Cross Feed (Right to Left)"},
        {430, 440, "Overhead fuel pump selector 1", 0, "Fuel Pump Selector 1 (B)"},
        {430, 440, "Overhead fuel pump selector 1", 2, "Fuel Pump Selector 1 (C)"},
        {430, 440, "Overhead fuel pump selector 1", 2, "Fuel Pump Selector 1 (C)"},
        {535, 440, "Overhead fuel pump selector 2", 1, "Fuel Pump Selector 2 (A)"},
    };
    OverheadPanel panel;
    FuelSystem& fuel = *panel.aircraft().fuelSystem();
    ASSERT_EQ(fuel.crossfeedKnob(), FuelSystem::kCrossfeedOff);
    ASSERT_EQ(fuel.pumpSelector1(), FuelSystem::kPumpA);
    ASSERT_EQ(fuel.pumpSelector2(), FuelSystem::kPumpA);
    for (const Case& c : cases) {
        EXPECT_TRUE(panel.click(c.x, c.y));
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
        EXPECT_EQ(panel.value(c.element), c.icon) << c.tooltip;
        EXPECT_EQ(panel.tooltip(c.x, c.y), c.tooltip);
    }
    EXPECT_EQ(fuel.crossfeedKnob(), FuelSystem::kRightToLeft);
    EXPECT_EQ(fuel.pumpSelector1(), FuelSystem::kPumpC);
}

} // namespace
} // namespace tavi

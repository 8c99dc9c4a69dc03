/*
 * Clicks the overhead bleed, pack, pitot and anti-ice controls through an OverheadPanel and checks
 * the Pneumatic state, the sounds heard, lamp values and tooltips. A table ties each push button
 * to its coordinates, its Pneumatic button, both tooltips and the lamp shown while it is off.
 * Several tests walk that table. Two helpers set lamp power through the overhead electric switches
 * and set one button to a wanted state. Further tests cover the two detented knobs, the
 * temperature selectors and the spring-back ice detection test knob.
 */
#include "airframe/Pneumatic.h"
#include "support/OverheadPanel.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

using platform::kMouseLeave;
using platform::kMouseLeftRelease;
using platform::kMouseLeftSingle;
using platform::kMouseRepeat;
using test::OverheadPanel;

// One overhead push button: a click lands at x, y, and the tooltip shown depends on whether its
// Pneumatic button is on or off.
struct PneumaticButton {
    const char* tooltipOn;
    const char* tooltipOff;
    double x;
    double y;
    Pneumatic::Button button;
    // The lamp that shows while the button is off, or null.
    const char* offLamp;
};

// APU bleed is the one entry with no off lamp, so the lamp test skips it.
const PneumaticButton kPneumaticButtons[] = {
    {"Bleed 1 (Open)", "Bleed 1 (Closed)", 1347, 669, Pneumatic::kBleed1Button,
     "Overhead bleed 1 light"},
    {"Bleed 2 (Open)", "Bleed 2 (Closed)", 1533, 669, Pneumatic::kBleed2Button,
     "Overhead bleed 2 light"},
    {"APU Bleed (On, Closed)", "APU Bleed (Off, Closed)", 1454, 669, Pneumatic::kApuBleedButton,
     nullptr},
    {"Pack 1 (Open)", "Pack 1 (Closed)", 1347, 494, Pneumatic::kPack1Button,
     "Overhead pack 1 light"},
    {"Pack 2 (Open)", "Pack 2 (Closed)", 1536, 494, Pneumatic::kPack2Button,
     "Overhead pack 2 light"},
    {"Gasper Fan (On)", "Gasper Fan (Off)", 1441, 494, Pneumatic::kGasperFanButton,
     "Overhead gasper fan light"},
    {"Recirculation (On)", "Recirculation (Off)", 1441, 400, Pneumatic::kRecirculationButton,
     "Overhead recirculation light"},
    {"Pitot 1 (On)", "Pitot 1 (Off)", 1450, 163, Pneumatic::kPitot1Button,
     "Overhead pitot 1 light"},
    {"Pitot 3 (On)", "Pitot 3 (Off)", 1502, 163, Pneumatic::kPitot3Button,
     "Overhead pitot 3 light"},
    {"Pitot 2 (On)", "Pitot 2 (Off)", 1555, 163, Pneumatic::kPitot2Button,
     "Overhead pitot 2 light"},
    {"Engine 1 Anti Ice (On, Closed)", "Engine 1 Anti Ice (Off, Closed)", 1340, 66,
     Pneumatic::kEngine1AntiIceButton, "Overhead engine 1 anti-ice light"},
    {"Engine 2 Anti Ice (On, Closed)", "Engine 2 Anti Ice (Off, Closed)", 1397, 66,
     Pneumatic::kEngine2AntiIceButton, "Overhead engine 2 anti-ice light"},
    {"Wing Anti Ice (On, Closed)", "Wing Anti Ice (Off, Closed)", 1461, 66,
     Pneumatic::kWingAntiIceButton, "Overhead wing anti-ice light"},
    {"Stab Anti Ice (On, Closed)", "Stab Anti Ice (Off, Closed)", 1540, 66,
     Pneumatic::kStabAntiIceButton, "Overhead stab anti-ice light"},
    {"Windshield 1 Anti Ice (On)", "Windshield 1 Anti Ice (Off)", 1327, 163,
     Pneumatic::kWindshield1Button, "Overhead windshield 1 light"},
    {"Windshield 2 Anti Ice (On)", "Windshield 2 Anti Ice (Off)", 1380, 163,
     Pneumatic::kWindshield2Button, "Overhead windshield 2 light"},
};

TEST(OverheadAirConditioningTest, PushButtonsToggleTheirSwitchWithAClick) {
    OverheadPanel panel;
    Pneumatic& pneumatic = *panel.aircraft().pneumatic();
    for (const PneumaticButton& b : kPneumaticButtons) {
        const bool before = pneumatic.buttonOn(b.button);
        // The first click flips the button and the second restores it, so each row starts from the
        // panel's initial state.
        for (const bool expected : {!before, before}) {
            EXPECT_TRUE(panel.click(b.x, b.y)) << b.tooltipOn;
            EXPECT_EQ(pneumatic.buttonOn(b.button), expected) << b.tooltipOn;
            // Each press is expected to yield exactly one click, so each call returns only the
            // sounds since the previous call.
            EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kButtonClick})
                << b.tooltipOn;
            EXPECT_EQ(panel.tooltip(b.x, b.y), expected ? b.tooltipOn : b.tooltipOff);
        }
    }
}

// The annunciators have power while a battery or a generator feeds the network: both
// batteries set to AUTO or OFF on the overhead, and the APU generator switched off, then the
// frames that follow.
void setLampPower(OverheadPanel& panel, bool on) {
    // On puts the batteries at x 80 and 264 and off at 50 and 234. The APU generator is clicked
    // off only when removing power with the APU online, since it would still feed the network.
    panel.click(on ? 80 : 50, 485);
    panel.click(on ? 264 : 234, 485);
    if (!on && panel.aircraft().electric()->apu.isOnline()) {
        panel.click(193, 405);
    }
    // Two frames let lamp power follow the switches, and clicksHeard is called only to drop the
    // switch clicks. A failed ASSERT here returns from this helper alone, and the caller carries
    // on.
    panel.scenario.step(2);
    panel.clicksHeard();
    ASSERT_EQ(panel.aircraft().pneumatic()->lampsPowered(), on);
}

// The button clicked until it stands as wanted.
void setButton(OverheadPanel& panel, const PneumaticButton& b, bool on) {
    // A click toggles, so one click is made only when the state differs. A repeated call with the
    // same value does nothing.
    if (panel.aircraft().pneumatic()->buttonOn(b.button) != on) {
        panel.click(b.x, b.y);
    }
}

// Each lamp lights while its button is off, and only while the panel's lamps have power.
TEST(OverheadAirConditioningTest, OffLampsLightOnlyWithLampPower) {
    OverheadPanel panel;
    // Power on first, then off, on one panel. An off lamp must read 1 only when its button is off
    // and power is on.
    for (const bool power : {true, false}) {
        setLampPower(panel, power);
        for (const PneumaticButton& b : kPneumaticButtons) {
            if (!b.offLamp) {
                continue;
            }
            setButton(panel, b, false);
            EXPECT_EQ(panel.value(b.offLamp), power ? 1.0 : 0.0) << b.offLamp;
            setButton(panel, b, true);
            EXPECT_EQ(panel.value(b.offLamp), 0.0) << b.offLamp;
        }
    }
}

// Ready for engine start with fuel in the tanks, the APU feeds the ducts; the override knob at All
// opens the engines' anti-ice and, in flight, the wing's and stabiliser's.
TEST(OverheadAirConditioningTest, OpenLampsAndValveWordsFollowTheValves) {
    OverheadPanel panel("[Startup]\nstartupMode=1\n", [](sim::Panel& simulator) {
        simulator.setVariable("UNLIMITED FUEL", 0, 1.0);
    });
    Pneumatic& pneumatic = *panel.aircraft().pneumatic();
    // Set directly on the AHRS so the override's in-flight case lets the wing and stabiliser
    // valves open.
    panel.aircraft().ahrs()->onGround = false;
    // From Auto, the right half of the override knob steps to All, as the knob test shows.
    EXPECT_TRUE(panel.click(1379, 278)) << "the override knob to All";
    EXPECT_TRUE(panel.click(1397, 66)) << "engine 2's anti-ice button off";
    panel.scenario.step(3);
    ASSERT_TRUE(pneumatic.lampsPowered());
    EXPECT_EQ(panel.value("Overhead APU bleed light"), 1.0);
    EXPECT_EQ(panel.value("Overhead APU bleed valve light"), 1.0);
    EXPECT_EQ(panel.tooltip(1454, 669), "APU Bleed (On, Open)");
    EXPECT_EQ(panel.value("Overhead engine 1 anti-ice open light"), 1.0);
    EXPECT_EQ(panel.value("Overhead engine 2 anti-ice open light"), 0.0);
    EXPECT_EQ(panel.tooltip(1340, 66), "Engine 1 Anti Ice (On, Open)");
    // The wing's valve counts only while its button is on.
    EXPECT_TRUE(panel.click(1461, 66));
    EXPECT_EQ(panel.value("Overhead wing anti-ice open light"), 0.0);
    EXPECT_EQ(panel.tooltip(1461, 66), "Wing Anti Ice (Off, Closed)");
    EXPECT_EQ(panel.value("Overhead stab anti-ice open light"), 1.0);
    EXPECT_EQ(panel.tooltip(1540, 66), "Stab Anti Ice (On, Open)");
    // With lamp power gone, the lamps that read 1 above read 0.
    setLampPower(panel, false);
    for (const char* lamp :
         {"Overhead APU bleed light", "Overhead APU bleed valve light",
          "Overhead engine 1 anti-ice open light", "Overhead stab anti-ice open light"}) {
        EXPECT_EQ(panel.value(lamp), 0.0) << lamp;
    }
}

// The knobs step one position a click, stop at their ends and click every time.
TEST(OverheadAirConditioningTest, KnobsStepBetweenTheirEndsWithAClick) {
    struct Step {
        double x;
        int32_t position;
        double icon;
        const char* tooltip;
    };
    struct Case {
        const char* element;
        double left;
        double right;
        double y;
        // A pointer to this knob's Pneumatic getter, so one loop serves both knobs.
        int32_t (Pneumatic::*position)() const;
        std::vector<Step> steps;
    };
    // Rows run in order from Auto (1): the right end steps to 2 and stays, the left end steps down
    // to 0 and stays. The icon is not the position: 2 shows 2, 1 shows 0, and 0 shows 1.
    const Case cases[] = {
        {"Overhead bleed air knob",
         1420,
         1456,
         585,
         &Pneumatic::crossBleedKnob,
         {{1456, 2, 2, "Bleed Air (Open)"},
          {1456, 2, 2, "Bleed Air (Open)"},
          {1420, 1, 0, "Bleed Air (Auto)"},
          {1420, 0, 1, "Bleed Air (Closed)"},
          {1420, 0, 1, "Bleed Air (Closed)"}}},
        {"Overhead anti-ice override knob",
         1343,
         1379,
         278,
         &Pneumatic::antiIceOverrideKnob,
         {{1343, 0, 1, "Anti Ice Override (Engines)"},
          {1379, 1, 0, "Anti Ice Override (Auto)"},
          {1379, 2, 2, "Anti Ice Override (All)"},
          {1379, 2, 2, "Anti Ice Override (All)"}}},
    };
    OverheadPanel panel;
    Pneumatic& pneumatic = *panel.aircraft().pneumatic();
    for (const Case& c : cases) {
        ASSERT_EQ((pneumatic.*c.position)(), 1) << c.element << " starts at Auto";
        for (const Step& step : c.steps) {
            EXPECT_TRUE(panel.click(step.x, c.y));
            EXPECT_EQ((pneumatic.*c.position)(), step.position) << step.tooltip;
            EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick})
                << step.tooltip;
            EXPECT_EQ(panel.value(c.element), step.icon) << step.tooltip;
            EXPECT_EQ(panel.tooltip(step.x, c.y), step.tooltip);
        }
    }
}

TEST(OverheadAirConditioningTest, TemperatureSelectorsTurnByADegreeWithoutAClick) {
    OverheadPanel panel;
    Pneumatic& pneumatic = *panel.aircraft().pneumatic();
    ASSERT_FLOAT_EQ(pneumatic.cockpitTemperatureSelected(), 24.0f);
    ASSERT_FLOAT_EQ(pneumatic.cabinTemperatureSelected(), 23.0f);
    // A click and a repeat at 1368 raise the cockpit selection from 24 to 26. One click at 1514
    // lowers the cabin from 23 to 22.
    EXPECT_TRUE(panel.click(1368, 399));
    EXPECT_TRUE(panel.event(1368, 399, kMouseLeftSingle | kMouseRepeat));
    EXPECT_TRUE(panel.click(1514, 399));
    EXPECT_FLOAT_EQ(pneumatic.cockpitTemperatureSelected(), 26.0f);
    EXPECT_FLOAT_EQ(pneumatic.cabinTemperatureSelected(), 22.0f);
    EXPECT_TRUE(panel.clicksHeard().empty());
    EXPECT_EQ(panel.tooltip(1357, 399), "Cockpit Tempereture (26)");
    EXPECT_EQ(panel.tooltip(1524, 399), "Cabin Tempereture (22)");
    // The needle shows the selection, not the modelled air temperature.
    panel.scenario.run(2.0);
    ASSERT_NE(pneumatic.cockpitTemperature(), pneumatic.cockpitTemperatureSelected());
    struct Case {
        float selection;
        double angle;
    };
    // The angle is linear: 18 gives -220 and 29 gives 40, i.e. 260 degrees over 11. So 23.5 is 5.5
    // × 260 / 11 = 130 past -220, which is -90.
    for (const Case c : {Case{18.0f, -220.0}, Case{29.0f, 40.0}, Case{23.5f, -90.0}}) {
        pneumatic.setCockpitTemperature(c.selection);
        EXPECT_NEAR(panel.value("Overhead cockpit temperature needle"), c.angle, 1e-4);
        EXPECT_NEAR(panel.value("Overhead cockpit temperature night needle"), c.angle, 1e-4);
    }
    // The click at 1535 leaves 29 unchanged. The cabin needle at 29 matches the cockpit's 40, so
    // both needles share one scale.
    pneumatic.setCabinTemperature(29.0f);
    EXPECT_TRUE(panel.click(1535, 399));
    EXPECT_FLOAT_EQ(pneumatic.cabinTemperatureSelected(), 29.0f);
    EXPECT_NEAR(panel.value("Overhead cabin temperature needle"), 40.0, 1e-4);
}

// The test knob holds its test position while pressed and springs back to Off on release or
// when the pointer leaves it; it makes no click of its own.
TEST(OverheadAirConditioningTest, IceDetectionTestKnobSpringsBackToOff) {
    struct Case {
        double x;
        uint32_t flags;
        int32_t position;
        const char* tooltip;
    };
    // Rows run in order at y 278. The right position (1534) holds Sys 2 through a repeat until
    // release, and the left (1498) holds Sys 1 until the pointer leaves.
    const Case cases[] = {
        {1534, kMouseLeftSingle, Pneumatic::kTestSystem2, "Ice Detection Test (Sys 2)"},
        {1534, kMouseLeftSingle | kMouseRepeat, Pneumatic::kTestSystem2,
         "Ice Detection Test (Sys 2)"},
        {1534, kMouseLeftRelease, Pneumatic::kTestOff, "Ice Detection Test (Off)"},
        {1498, kMouseLeftSingle, Pneumatic::kTestSystem1, "Ice Detection Test (Sys 1)"},
        {1498, kMouseLeave, Pneumatic::kTestOff, "Ice Detection Test (Off)"},
    };
    OverheadPanel panel;
    Pneumatic& pneumatic = *panel.aircraft().pneumatic();
    for (const Case& c : cases) {
        EXPECT_TRUE(panel.event(c.x, 278, c.flags));
        EXPECT_EQ(pneumatic.iceDetectionTestKnob(), c.position) << c.tooltip;
        EXPECT_EQ(panel.tooltip(c.x, 278), c.tooltip);
    }
    EXPECT_TRUE(panel.clicksHeard().empty());
    // The knob image reads 0 once the knob is back at Off.
    EXPECT_EQ(panel.value("Overhead ice detection test knob"), 0.0);
}

} // namespace
} // namespace tavi

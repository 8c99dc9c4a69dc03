/*
 * Drives the overhead electrical controls through test::OverheadPanel by clicking panel
 * coordinates, then checks the Electric model, the sounds heard, the tooltip at the same spot and
 * the icon or lamp value looked up by element name. clicksHeard hands back the sounds made since
 * its last call, so tests call it to discard sounds they don't check before the next click. Lamp
 * cases first give the annunciators power with lampPower. That helper must step a frame, because
 * annunciator power follows the battery switch only on the next frame.
 */
#include "airframe/Electric.h"
#include "support/OverheadPanel.h"
#include "support/OverheadSwitches.h"

#include <gtest/gtest.h>

namespace tavi {
namespace {

using test::OverheadPanel;

// The cockpit's lamps get power with battery 1 switched on and lose it with battery 1 off (no
// ground power is available yet), from the next frame.
void lampPower(OverheadPanel& panel, bool on) {
    Electric& electric = *panel.aircraft().electric();
    electric.setBatterySwitch(panel.aircraft(), 1, on);
    panel.scenario.step();
    panel.clicksHeard();
    // An ASSERT failing here ends only this helper, not the calling test, which then goes on with
    // the lamps in the wrong state.
    ASSERT_EQ(electric.annunciatorPower(), on);
}

// A battery switch is set by the half clicked, not toggled, and clicks every time.
TEST(OverheadElectricalTest, BatterySwitchesAreSetByTheHalfClicked) {
    struct Case {
        double x;
        electric::Battery Electric::*battery;
        bool on;
        double icon;
        const char* tooltip;
    };
    // The repeated rows show that clicking the same half again keeps the position instead of
    // toggling, yet still clicks. The right half (80, 264) sets Auto and shows frame 0; the left
    // half (50, 234) sets Off and shows frame 1.
    const Case cases[] = {
        {80, &Electric::battery1, true, 0, "Battery 1 (Auto)"},
        {80, &Electric::battery1, true, 0, "Battery 1 (Auto)"},
        {50, &Electric::battery1, false, 1, "Battery 1 (Off)"},
        {50, &Electric::battery1, false, 1, "Battery 1 (Off)"},
        {264, &Electric::battery2, true, 0, "Battery 2 (Auto)"},
        {234, &Electric::battery2, false, 1, "Battery 2 (Off)"},
    };
    OverheadPanel panel;
    Electric& electric = *panel.aircraft().electric();
    for (const Case& c : cases) {
        EXPECT_TRUE(panel.click(c.x, 485));
        // c.battery is a pointer to member, so one case table covers both batteries.
        EXPECT_EQ((electric.*c.battery).batterySwitch, c.on) << c.tooltip;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
        EXPECT_EQ(panel.tooltip(c.x, 485), c.tooltip);
        EXPECT_EQ(panel.value(c.battery == &Electric::battery1 ? "Overhead battery 1 switch"
                                                               : "Overhead battery 2 switch"),
                  c.icon)
            << c.tooltip;
    }
}

// The sources' buttons go through the source's switch, which notes the change; their lamps
// show a source switched off, with lamp power.
TEST(OverheadElectricalTest, SourceButtonsSwitchTheirSourceAndShowItOff) {
    // Captureless lambdas convert to this plain function pointer, which hands back the PowerSource
    // member that the case is about.
    struct Case {
        const char* tooltipOff;
        double x;
        double y;
        electric::PowerSource& (*source)(Electric&);
        const char* lamp;
    };
    const Case cases[] = {
        {"APU Generator (Off)", 193, 405,
         [](Electric& e) -> electric::PowerSource& { return e.apu; },
         "Overhead APU generator light"},
        {"Generator 1 (Off)", 58, 301,
         [](Electric& e) -> electric::PowerSource& { return e.generator1; },
         "Overhead generator 1 light"},
        {"Generator 3 (Off)", 123, 301,
         [](Electric& e) -> electric::PowerSource& { return e.generator3; },
         "Overhead generator 3 light"},
        {"Generator 2 (Off)", 197, 301,
         [](Electric& e) -> electric::PowerSource& { return e.generator2; },
         "Overhead generator 2 light"},
        {"Generator 4 (Off)", 261, 301,
         [](Electric& e) -> electric::PowerSource& { return e.generator4; },
         "Overhead generator 4 light"},
    };
    OverheadPanel panel;
    Electric& electric = *panel.aircraft().electric();
    lampPower(panel, true);
    for (const Case& c : cases) {
        electric::PowerSource& source = c.source(electric);
        // Each case starts connected with changed cleared, so the click's effect can be seen:
        // connected goes false and changed goes true.
        source.connected = true;
        source.changed = false;
        EXPECT_EQ(panel.value(c.lamp), 0.0) << c.lamp;
        EXPECT_TRUE(panel.click(c.x, c.y));
        EXPECT_FALSE(source.connected) << c.tooltipOff;
        EXPECT_TRUE(source.changed) << c.tooltipOff;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kButtonClick});
        EXPECT_EQ(panel.tooltip(c.x, c.y), c.tooltipOff);
        EXPECT_EQ(panel.value(c.lamp), 1.0) << c.lamp;
        // Once lamp power is gone the lamp is dark, even though the source stays off; power comes
        // back for the next case.
        lampPower(panel, false);
        EXPECT_EQ(panel.value(c.lamp), 0.0) << c.lamp;
        lampPower(panel, true);
    }
}

// The ground power lamps: available shows without lamp power while the button is off; in use
// needs the button on and lamp power.
TEST(OverheadElectricalTest, GroundPowerLamps) {
    struct Case {
        bool available;
        bool on;
        bool power;
        double availableLamp;
        double inUseLamp;
        const char* tooltip;
    };
    // Traced: when available with the button off, the available lamp lights even without power.
    // Pressing the button on puts it out, and the in use lamp lights only once lamp power is
    // added. Without availability both lamps stay dark.
    const Case cases[] = {
        {true, false, false, 1, 0, "GPU (Available, Off)"},
        {true, true, false, 0, 0, "GPU (Available, On)"},
        {true, true, true, 0, 1, "GPU (Available, On)"},
        {false, false, true, 0, 0, "GPU (not Available, Off)"},
    };
    OverheadPanel panel;
    Electric& electric = *panel.aircraft().electric();
    for (const Case& c : cases) {
        lampPower(panel, c.power);
        // The fields are written after lampPower's frame step, so the lamps read here reflect
        // exactly these values.
        electric.gpu.available = c.available;
        electric.gpu.connected = c.on;
        EXPECT_EQ(panel.value("Overhead GPU available light"), c.availableLamp) << c.tooltip;
        EXPECT_EQ(panel.value("Overhead GPU in use light"), c.inUseLamp) << c.tooltip;
        EXPECT_EQ(panel.tooltip(125, 405), c.tooltip);
    }
    // The loop leaves the GPU unavailable and off; the click still connects it and marks it
    // changed.
    electric.gpu.changed = false;
    EXPECT_TRUE(panel.click(125, 405));
    EXPECT_TRUE(electric.gpu.connected);
    EXPECT_TRUE(electric.gpu.changed);
    EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kButtonClick});
}

// Each of four buttons on the row at y 683 is clicked off and then on again. Off shows its Off
// tooltip and lights its lamp; on puts the lamp out.
TEST(OverheadElectricalTest, SwitchButtonsToggleAndShowOff) {
    struct Case {
        const char* tooltipOff;
        const char* tooltipOn;
        double x;
        bool (*field)(const Electric&);
        const char* lamp;
    };
    const Case cases[] = {
        {"AC Power (Off)", "AC Power (On)", 58, [](const Electric& e) { return e.acPowerSwitch(); },
         "Overhead AC power light"},
        {"Backup Battery (Off)", "Backup Battery (On)", 125,
         [](const Electric& e) { return e.backupBattery.batterySwitch; },
         "Overhead backup battery light"},
        {"Avionics Master 1 (Off)", "Avionics Master 1 (On)", 191,
         [](const Electric& e) { return e.avionicsMaster1(); }, "Overhead avionics master 1 light"},
        {"Avionics Master 2 (Off)", "Avionics Master 2 (On)", 259,
         [](const Electric& e) { return e.avionicsMaster2(); }, "Overhead avionics master 2 light"},
    };
    OverheadPanel panel;
    Electric& electric = *panel.aircraft().electric();
    lampPower(panel, true);
    for (const Case& c : cases) {
        // Dark and cold leaves the avionics masters off: the crew presses them on first.
        if (!c.field(electric)) {
            EXPECT_TRUE(panel.click(c.x, 683));
            panel.clicksHeard();
        }
        // The ASSERT stops the test if a button did not reach On, since the off and on checks
        // below depend on it.
        ASSERT_TRUE(c.field(electric)) << c.tooltipOn;
        // Both clicks must leave backupBattery.changed as it was, even for the backup battery's
        // own button, unlike the source buttons above, which set their changed flag.
        const bool changed = electric.backupBattery.changed;
        EXPECT_TRUE(panel.click(c.x, 683));
        EXPECT_FALSE(c.field(electric)) << c.tooltipOff;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kButtonClick});
        EXPECT_EQ(panel.tooltip(c.x, 683), c.tooltipOff);
        EXPECT_EQ(panel.value(c.lamp), 1.0) << c.lamp;
        EXPECT_TRUE(panel.click(c.x, 683));
        EXPECT_TRUE(c.field(electric)) << c.tooltipOn;
        EXPECT_EQ(panel.tooltip(c.x, 683), c.tooltipOn);
        EXPECT_EQ(panel.value(c.lamp), 0.0) << c.lamp;
        EXPECT_EQ(electric.backupBattery.changed, changed) << "written directly";
    }
    // Discards the click of the last button pressed back on.
    panel.clicksHeard();
}

TEST(OverheadElectricalTest, BusKnobsStepBetweenTheirEnds) {
    struct Case {
        double x;
        int32_t (Electric::*knob)() const;
        int32_t position;
        const char* tooltip;
    };
    // The right half (80, 264) steps up and the left half (50, 234) steps down. At an end the
    // position holds but the knob still clicks, as the repeated Override and Off rows show.
    const Case cases[] = {
        {80, &Electric::busTiesKnob, 2, "Bus Ties (Override)"},
        {80, &Electric::busTiesKnob, 2, "Bus Ties (Override)"},
        {50, &Electric::busTiesKnob, 1, "Bus Ties (Auto)"},
        {50, &Electric::busTiesKnob, 0, "Bus Ties (Off)"},
        {50, &Electric::busTiesKnob, 0, "Bus Ties (Off)"},
        {234, &Electric::shedBusKnob, 0, "Shed Buses (Off)"},
        {264, &Electric::shedBusKnob, 1, "Shed Buses (Auto)"},
    };
    OverheadPanel panel;
    Electric& electric = *panel.aircraft().electric();
    // Both knobs start at Auto, which the cases show to be position 1, between Off (0) and the top
    // (2).
    test::setBusTiesKnob(electric, Electric::kKnobAuto);
    test::setShedBusKnob(electric, Electric::kKnobAuto);
    for (const Case& c : cases) {
        EXPECT_TRUE(panel.click(c.x, 611));
        EXPECT_EQ((electric.*c.knob)(), c.position) << c.tooltip;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
        EXPECT_EQ(panel.tooltip(c.x, 611), c.tooltip);
    }
    // The icon frame is not the position: bus ties ended at Off (0) and shows frame 1, while shed
    // buses at Auto (1) shows frame 0.
    EXPECT_EQ(panel.value("Overhead bus ties knob"), 1.0);
    EXPECT_EQ(panel.value("Overhead shed buses knob"), 0.0);
}

// The APU master knob steps Off, On, Start and back, noting the time it leaves or reaches Off;
// at an end it does not move but still clicks.
TEST(OverheadElectricalTest, ApuMasterKnobAndStopButton) {
    struct Case {
        double x;
        int32_t knob;
        double icon;
        const char* tooltip;
    };
    // The left half (712) steps down and the right half (742) steps up. The frames follow the bus
    // knobs' pattern: Off 1, On 0, Start 2.
    const Case cases[] = {
        {712, 0, 1, "APU Master (Off)"},   {742, 1, 0, "APU Master (On)"},
        {742, 2, 2, "APU Master (Start)"}, {742, 2, 2, "APU Master (Start)"},
        {712, 1, 0, "APU Master (On)"},
    };
    OverheadPanel panel;
    panel.scenario.step(3);
    Electric& electric = *panel.aircraft().electric();
    ASSERT_EQ(electric.apu.knob, electric::Apu::kKnobOff);
    for (const Case& c : cases) {
        EXPECT_TRUE(panel.click(c.x, 197));
        EXPECT_EQ(electric.apu.knob, c.knob) << c.tooltip;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
        EXPECT_EQ(panel.value("Overhead APU master knob"), c.icon) << c.tooltip;
        EXPECT_EQ(panel.tooltip(c.x, 197), c.tooltip);
    }
    // No frame is stepped during the clicks, so the time noted when the knob left Off still equals
    // the aircraft's current time.
    EXPECT_EQ(electric.apu.knobChangedTime, panel.aircraft().timeMs());

    // With the APU made ready, the stop button's spot shows its tooltip; its click starts the
    // spool-down and makes no sound.
    electric.apu.makeReady();
    EXPECT_EQ(panel.tooltip(800, 196), "APU Stop");
    EXPECT_TRUE(panel.click(800, 196));
    EXPECT_EQ(electric.apu.state, electric::Apu::kSpoolingDown);
    EXPECT_TRUE(panel.clicksHeard().empty());
}

} // namespace
} // namespace tavi

/*
 * Tests the pedestal gauge through a fixture built on FlightDirectorBench, which supplies the
 * aircraft, its panel tokens and the sent key events. The helpers read an icon's value by artwork
 * name and fill the landing elevation text element to read its readout. The tests click the pitch
 * wheel, the turn knob and the landing elevation buttons at gauge coordinates and check the system
 * state, the pictures and the tooltips. A separate test with a module that is only initialised
 * checks that nothing acts before the aircraft is ready.
 */
#include "airframe/Electric.h"
#include "airframe/Lights.h"
#include "airframe/Pressure.h"
#include "gauges/Gauges.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightDirectorBench.h"
#include "support/GaugeClicks.h"
#include "support/PanelLighting.h"

#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

class PedestalPanelTest : public testing::Test {
protected:
    Pressure& pressure() { return *bench.aircraft().pressure(); }
    double icon(const char* artwork) { return elementValue(*findElement(pedestalGauge, artwork)); }
    // fillText writes the readout into the element's own text buffer, so it must run before the
    // buffer is read.
    std::string readout() {
        platform::GaugeElement& element = *findElement(pedestalGauge, "landing elevation");
        element.fillText(element);
        return element.text.data();
    }

    FlightDirectorBench bench;
};

TEST_F(PedestalPanelTest, PitchWheelStepsTheTargetAndTurnsItsPicture) {
    // Vertical speed mode, with a target of -500 set through the panel token, must be active
    // before the wheel sends anything.
    bench.fd().selectVerticalSpeedMode(true);
    bench.step();
    bench.panel().setToken(kVsTargetToken, -500.0);
    bench.step();
    ASSERT_EQ(bench.fd().verticalMode(), FdVerticalMode::Vs);
    // Key events sent while the mode was being set up are cleared, so only the wheel's two sends
    // are counted.
    bench.panel().clearKeyEventsSent();
    const double phase = icon("pitch wheel");
    EXPECT_EQ(phase, 0.0) << "every aircraft's wheel starts at its first image";
    EXPECT_TRUE(leftClick(pedestalGauge, 80, 110));
    // Each step flips the wheel between its two pictures, here 0 to 1.
    EXPECT_EQ(icon("pitch wheel"), 1.0 - phase);
    // The repeat flag is added to a left press at the lower part, the Descent area, which turns
    // the wheel back to its first picture.
    EXPECT_TRUE(
        mouseEvent(pedestalGauge, 80, 60, platform::kMouseLeftSingle | platform::kMouseRepeat));
    EXPECT_EQ(icon("pitch wheel"), phase);
    const std::vector<int32_t> sent = bench.eventValues(kVerticalSpeedEvent);
    ASSERT_EQ(sent.size(), 2u);
    // The climb step sends a target above the -500 starting value, and the descent step sends one
    // below it.
    EXPECT_GT(sent[0], -500) << "Climb";
    EXPECT_LT(sent[1], -500) << "Descent";
    EXPECT_EQ(tooltipAt(pedestalGauge, 80, 110), "Climb");
    EXPECT_EQ(tooltipAt(pedestalGauge, 80, 60), "Descent");

    lightPanel(bench.module(), Lights::kPanelLit);
    // Panel lighting adds 2 to the picture index, here 0 to 2.
    EXPECT_EQ(icon("pitch wheel"), phase + 2.0);
}

TEST_F(PedestalPanelTest, TurnKnobPartsAndPointer) {
    const float step = bench.fd().bankStep();
    // The left part commands one bank step, and the pointer turns -3 times that step.
    EXPECT_TRUE(leftClick(pedestalGauge, 260, 80));
    EXPECT_EQ(bench.fd().turnKnobCommand(), step) << "left part";
    EXPECT_DOUBLE_EQ(icon("turn knob pointer"), -3.0 * step);
    EXPECT_TRUE(leftClick(pedestalGauge, 350, 80));
    EXPECT_TRUE(leftClick(pedestalGauge, 350, 80));
    // From +step, two clicks on the right part go to -step, so each click moves one step.
    EXPECT_EQ(bench.fd().turnKnobCommand(), -step) << "right part twice";
    // The centre part resets the command to zero whatever it was.
    EXPECT_TRUE(leftClick(pedestalGauge, 300, 80));
    EXPECT_EQ(bench.fd().turnKnobCommand(), 0.0f) << "centre";
    EXPECT_EQ(tooltipAt(pedestalGauge, 300, 80), "Turn Control Knob");
}

TEST_F(PedestalPanelTest, LandingElevationButtonsAndReadout) {
    pressure().setLandingElevation(1000);
    const struct {
        int y;
        bool right;
        int32_t elevation;
    } clicks[] = {{268, false, 1100}, {268, true, 2100}, {293, false, 2000}, {293, true, 1000}};
    for (const auto& c : clicks) {
        EXPECT_TRUE(c.right ? rightClick(pedestalGauge, 230, c.y)
                            : leftClick(pedestalGauge, 230, c.y));
        EXPECT_EQ(pressure().landingElevation(), c.elevation)
            << c.y << (c.right ? " right" : " left");
    }
    EXPECT_EQ(tooltipAt(pedestalGauge, 230, 268), "Increase Landing Elevation");
    EXPECT_EQ(tooltipAt(pedestalGauge, 230, 293), "Decrease Landing Elevation");

    bench.network().power({Electric::kDcBus1});
    bench.step();
    // With DC bus 1 powered the readout shows the elevation right-aligned in five characters.
    EXPECT_EQ(readout(), " 1000");
    // Powering only bus 2 leaves bus 1 off, and the readout then shows nothing.
    bench.network().power({Electric::kDcBus2});
    EXPECT_EQ(readout(), "") << "bus 1 unpowered";
    // The buttons still change the elevation while the readout is dark.
    EXPECT_TRUE(leftClick(pedestalGauge, 230, 268));
    EXPECT_EQ(pressure().landingElevation(), 1100) << "the buttons work without the readout";
}

TEST(PedestalReadinessTest, NothingActsBeforeTheAircraftIsReady) {
    ModuleHarness module;
    module.init();
    // Init alone leaves the aircraft not ready, so the clicks are not taken and the readout stays
    // empty.
    EXPECT_FALSE(leftClick(pedestalGauge, 80, 110));
    EXPECT_FALSE(leftClick(pedestalGauge, 230, 268));
    platform::GaugeElement& text = *findElement(pedestalGauge, "landing elevation");
    text.fillText(text);
    EXPECT_STREQ(text.text.data(), "");
}

} // namespace
} // namespace tavi::test

/*
 * Checks that the background icon of each panel gauge follows the panel lighting, taking both a
 * look index and the bright flag, and that the clock and CDU gauges share screenGaugeCallback with
 * their screen images flagged for it. litPanels lists the gauges whose root holds the background
 * as its first child, and backgroundLook reads that child's value. Backgrounds are checked both
 * before start-up and after a started flight has run one step.
 */
#include "airframe/Lights.h"
#include "gauges/Gauges.h"
#include "gauges/ScreenGauges.h"
#include "support/GaugeClicks.h"
#include "support/ModuleHarness.h"
#include "support/PanelLighting.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavi::test {
namespace {

// The gauges whose root image carries the background icon as its first child.
std::vector<platform::GaugeHeader*> litPanels() {
    // Every gauge listed here must keep the background as child 0 of its root, because
    // backgroundLook reads that child.
    return {&apGauge,     &pedestalGauge, &throttleGauge, &thrustRatingGauge,
            &cduGauge,    &cduVcGauge,    &brg1Gauge,     &brg2Gauge,
            &wiskeyGauge, &cautionGauge,  &warningGauge};
}

double backgroundLook(platform::GaugeHeader& gauge) {
    return elementValue(gauge.root.children.at(0));
}

TEST(PanelGaugeLightingTest, BackgroundsFollowThePanelLightsWithTheirBrightFlag) {
    ModuleHarness module;
    module.init();
    for (platform::GaugeHeader* gauge : litPanels()) {
        // Before start-up, with no flight started, every background reads 0.
        EXPECT_EQ(backgroundLook(*gauge), 0.0) << gauge->name << " before start-up";
    }
    module.simulator.startFlight();
    module.simulator.step();
    // The last row returns to unlit, so the check covers clearing the bright flag as well as
    // setting it.
    const struct {
        int32_t lighting;
        double look;
        uint32_t bright;
    } cases[] = {{Lights::kUnlit, 0, 0},
                 {Lights::kPanelLit, 1, platform::kImageBright},
                 {Lights::kFloodLit, 1, platform::kImageBright},
                 {Lights::kUnlit, 0, 0}};
    for (const auto& c : cases) {
        lightPanel(module, c.lighting);
        for (platform::GaugeHeader* gauge : litPanels()) {
            EXPECT_EQ(backgroundLook(*gauge), c.look) << gauge->name << " " << c.lighting;
            // The bright bit is masked out on its own, so other flags on the background do not
            // affect the check.
            EXPECT_EQ(gauge->root.children.at(0).flags & platform::kImageBright, c.bright)
                << gauge->name << " " << c.lighting;
        }
    }
}

// The screen gauges of this panel share the screen callback, their screen image where that
// callback looks for it.
TEST(PanelGaugeLightingTest, ScreenGaugesCarryTheirScreenImage) {
    constexpr uint32_t kScreenFlags = platform::kImageBright | platform::kImageCreateBitmap;
    for (platform::GaugeHeader* gauge : {&clock1Gauge, &clock2Gauge}) {
        EXPECT_EQ(gauge->callback, screenGaugeCallback) << gauge->name;
        // The whole flags word is compared, so the screen image carries exactly the bright and
        // create-bitmap bits and nothing else.
        EXPECT_EQ(gauge->root.flags, kScreenFlags) << gauge->name;
    }
    for (platform::GaugeHeader* gauge : {&cduGauge, &cduVcGauge}) {
        EXPECT_EQ(gauge->callback, screenGaugeCallback) << gauge->name;
        // For the CDU gauges the screen image is the first child of the background icon, one level
        // below the root.
        EXPECT_EQ(gauge->root.children.at(0).children.at(0).flags, kScreenFlags) << gauge->name;
    }
}

} // namespace
} // namespace tavi::test

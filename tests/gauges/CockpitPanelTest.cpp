/*
 * Checks the whole cockpit as a PanelHost renders it from the project's panel layout. The layout
 * must place every exported gauge exactly once and hold each known window. A click on a main-panel
 * screen must move the picture to its pop-up, and hiding the main panel must light the
 * virtual-cockpit copies. Whether something is lit is judged by scanning pixels of the rendered
 * pictures. Each scenario writes an INI with startupMode=2, starts the module, then alternates a
 * simulator step with a host frame.
 */
#include "core/Imports.h"
#include "gauges/Gauges.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/KeyEvents.h"
#include "sim/PanelHost.h"
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace tavi {
namespace {

// The layout file is found relative to the test fixtures directory.
const std::string kProjectLayout = std::string(TAVI_TEST_FIXTURES) + "/../../data/panel-layout.txt";

// True when some pixel of the rectangle is not black.
bool lit(const platform::gfx::Surface& picture, int x, int y, int width, int height) {
    // Samples every second pixel in both directions, so a lit line one pixel wide on an odd row or
    // column is missed.
    for (int row = y; row < y + height; row += 2) {
        for (int column = x; column < x + width; column += 2) {
            // The top byte is masked off, so only the low three bytes decide.
            if ((picture.pixel(column, row) & 0x00FFFFFF) != 0) {
                return true;
            }
        }
    }
    return false;
}

bool gaugeLit(const sim::PanelHost& host, const char* gauge) {
    const auto picture = host.gaugePicture(gauge);
    // A gauge with no picture counts as dark.
    return picture && lit(*picture, 0, 0, picture->pixelWidth(), picture->pixelHeight());
}

TEST(CockpitPanelTest, TheProjectLayoutPlacesEveryGaugeOfTheModuleOnce) {
    const sim::PanelLayout layout = sim::PanelLayout::read(kProjectLayout);
    std::multiset<std::string> placed;
    for (const sim::PanelWindow& window : layout.windows) {
        for (const sim::GaugePlacement& gauge : window.gauges) {
            placed.insert(gauge.gauge);
        }
    }
    std::multiset<std::string> exported;
    for (const platform::GaugeHeader* gauge : Linkage.gauges) {
        if (gauge) {
            exported.insert(gauge->name);
        }
    }
    // Both sides are multisets, so a gauge placed twice or not at all shows as a difference; null
    // slots in the linkage are skipped.
    EXPECT_EQ(placed, exported);
    for (const int32_t ident :
         {kMainPanelWindow, kThrottleQuadrantWindow, kPedestalWindow, kOverheadWindow, kCduWindow,
          kThrustRatingWindow, kPfd1Window, kMfd1Window, kEicasWindow, kMfd2Window, kPfd2Window,
          kRmu1Window, kRmu2Window}) {
        EXPECT_NE(layout.window(ident), nullptr) << ident;
    }
}

// A click on a main-panel screen opens its pop-up, which then shows the screen while the copy
// goes dark; a click on the pop-up closes it.
TEST(CockpitPanelTest, PopUpsTakeTheScreenFromTheMainPanelCopy) {
    test::ModuleHarness module;
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.startModule();
    sim::PanelHost host(module.simulator.panel, Linkage, sim::PanelLayout::read(kProjectLayout));
    // Each frame steps the simulator before the host draws, so the picture shows that step's
    // state.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            module.simulator.step();
            host.frame();
        }
    };
    const auto pfdCopyLit = [&] {
        // The PFD copy's rectangle on the main panel, window 0.
        return lit(*host.picture(0), 186, 490, 212, 260);
    };

    frames(3);
    EXPECT_TRUE(pfdCopyLit());
    EXPECT_FALSE(gaugeLit(host, "PFD"));
    EXPECT_FALSE(gaugeLit(host, "PFD1VC"));

    // Press and release together make the click, at a point inside that rectangle.
    host.press(0, 290, 600, sim::MouseButton::Left);
    host.release(0, 290, 600, sim::MouseButton::Left);
    // One frame is enough for the pop-up to draw and the copy to go dark.
    frames(1);
    EXPECT_TRUE(module.simulator.panel.isPanelWindowOpen(kPfd1Window));
    EXPECT_TRUE(lit(*host.picture(kPfd1Window), 0, 0, 400, 476));
    EXPECT_FALSE(pfdCopyLit());

    host.press(kPfd1Window, 200, 200, sim::MouseButton::Left);
    host.release(kPfd1Window, 200, 200, sim::MouseButton::Left);
    // The close is checked with no frame between, so the window state changes on the release
    // itself.
    EXPECT_FALSE(module.simulator.panel.isPanelWindowOpen(kPfd1Window));
}

TEST(CockpitPanelTest, HidingTheMainPanelShowsTheVirtualCockpitScreens) {
    test::ModuleHarness module;
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.startModule();
    sim::PanelHost host(module.simulator.panel, Linkage, sim::PanelLayout::read(kProjectLayout));
    // Sent with value 0, this hides the main panel; the virtual-cockpit picture exists after the
    // three frames.
    module.simulator.panel.sendKeyEvent(kToggleWindowEvent, 0);
    for (int i = 0; i < 3; ++i) {
        module.simulator.step();
        host.frame();
    }
    ASSERT_NE(host.picture(sim::PanelLayout::kVirtualCockpit), nullptr);
    EXPECT_TRUE(gaugeLit(host, "PFD1VC"));
    EXPECT_TRUE(gaugeLit(host, "EICASVC"));
    EXPECT_TRUE(gaugeLit(host, "ISIVC"));
}

} // namespace
} // namespace tavi

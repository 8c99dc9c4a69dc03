// The module stopped and started again in one process, as a simulator reloads it between
// flights: what the platform layers keep between starts is read-only, so the second start draws
// what the first did.
#include "core/Aircraft.h"
#include "displays/PanelElement.h"
#include "platform/gfx/Surface.h"
#include "support/ModuleHarness.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tavi::test {
namespace {

struct DrawnScreen {
    int id = 0;
    std::vector<uint32_t> pixels;
};

// Every screen of a fresh start with the engines running, drawn once at its logical size.
std::vector<DrawnScreen> screensOfAFreshStart() {
    ModuleHarness module;
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.startModule();
    for (int i = 0; i < 3; ++i) {
        module.simulator.step();
    }
    std::vector<DrawnScreen> screens;
    for (int id = kPfdLeft; id <= kClockRight; ++id) {
        PanelElement* screen = module.aircraft().display(id);
        if (!screen) {
            continue;
        }
        const LogicalSize size = PanelElement::logicalSize(id);
        platform::gfx::Surface surface(static_cast<int>(size.width), static_cast<int>(size.height));
        surface.setLogicalSize(size.width, size.height);
        screen->draw(surface, surface.pixelWidth(), surface.pixelHeight(), false);
        DrawnScreen drawn{id, {}};
        for (int y = 0; y < surface.pixelHeight(); ++y) {
            for (int x = 0; x < surface.pixelWidth(); ++x) {
                drawn.pixels.push_back(surface.pixel(x, y));
            }
        }
        screens.push_back(std::move(drawn));
    }
    return screens;
}

TEST(RestartedModuleTest, ASecondStartDrawsEveryScreenAsTheFirst) {
    const std::vector<DrawnScreen> first = screensOfAFreshStart();
    const std::vector<DrawnScreen> second = screensOfAFreshStart();
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].id, second[i].id);
        EXPECT_TRUE(first[i].pixels == second[i].pixels) << "screen " << first[i].id;
        EXPECT_GT(std::count_if(first[i].pixels.begin(), first[i].pixels.end(),
                                [](uint32_t pixel) { return (pixel & 0x00FFFFFF) != 0; }),
                  0)
            << "screen " << first[i].id << " shows something";
    }
}

} // namespace
} // namespace tavi::test

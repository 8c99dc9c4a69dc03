// A screen drawn on a surface that keeps only texts leaves the texts it leaves drawn whole: a
// simulator that reads the screens for their texts alone reads what the crew reads.
#include "core/Aircraft.h"
#include "displays/PanelElement.h"
#include "platform/gfx/Surface.h"
#include "support/ModuleHarness.h"
#include "support/ScreenPages.h"
#include "support/ScreenShots.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace tavi::test {
namespace {

using platform::gfx::Ink;
using platform::gfx::Surface;

// A text and the whole pixel its corner lies in.
using PlacedText = std::tuple<std::string, long, long>;

Surface screenSurface(int displayId, Ink ink) {
    const LogicalSize size = PanelElement::logicalSize(displayId);
    return Surface(static_cast<int>(size.width), static_cast<int>(size.height), ink);
}

std::vector<PlacedText> placedTexts(const Surface& surface) {
    std::vector<PlacedText> texts;
    for (const platform::gfx::ShownText& shown : surface.texts()) {
        texts.emplace_back(shown.text, std::lround(std::floor(shown.x)),
                           std::lround(std::floor(shown.y)));
    }
    return texts;
}

bool samePixels(const Surface& a, const Surface& b) {
    for (int y = 0; y < a.pixelHeight(); ++y) {
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

class ScreenTexts : public testing::Test {
protected:
    ScreenTexts() {
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.startModule();
        module.simulator.placeInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
        module.simulator.stepSeconds(5.0);
    }

    ModuleHarness module;
};

// Every page of every screen in cruise, the PFDs' pictures laid in layers among them.
TEST_F(ScreenTexts, ReadForTheirTextsAloneTheScreensShowTheTextsOfTheirWholePictures) {
    onEveryPage(module, [&](int id, int32_t page, int32_t rmuPage) {
        PanelElement* screen = module.aircraft().display(id);
        ASSERT_NE(screen, nullptr) << screenName(id);
        Surface whole = screenSurface(id, Ink::kPixelsAndTexts);
        Surface textsOnly = screenSurface(id, Ink::kTextsOnly);
        ASSERT_TRUE(drawScreen(*screen, id, whole));
        ASSERT_TRUE(drawScreen(*screen, id, textsOnly));
        EXPECT_FALSE(whole.texts().empty()) << screenName(id) << " shows no text to compare";
        EXPECT_EQ(placedTexts(textsOnly), placedTexts(whole))
            << screenName(id) << " MFD page " << page << " RMU page " << rmuPage;
        EXPECT_EQ(textsOnly.pixel(whole.pixelWidth() / 2, whole.pixelHeight() / 2), 0u)
            << screenName(id) << " keeps no pixels";
    });
}

// A screen that keeps its layers' pictures between draws keeps them apart for each kind of
// surface: a draw for the texts alone, which paints its layers afresh (after a draw of another
// size), leaves nothing missing from the next whole picture.
TEST_F(ScreenTexts, ADrawForTheTextsAloneLeavesTheNextWholePictureWhole) {
    for (const int id : {kPfdLeft, kPfdRight}) {
        PanelElement& screen = *module.aircraft().display(id);
        Surface before = screenSurface(id, Ink::kPixelsAndTexts);
        const LogicalSize size = PanelElement::logicalSize(id);
        Surface larger(static_cast<int>(2.0f * size.width), static_cast<int>(2.0f * size.height));
        Surface textsOnly = screenSurface(id, Ink::kTextsOnly);
        Surface after = screenSurface(id, Ink::kPixelsAndTexts);
        for (Surface* surface : {&before, &larger, &textsOnly, &after}) {
            ASSERT_TRUE(drawScreen(screen, id, *surface));
        }
        EXPECT_TRUE(samePixels(after, before)) << screenName(id);
    }
}

} // namespace
} // namespace tavi::test

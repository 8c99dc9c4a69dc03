#include "displays/PfdLayer.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using platform::gfx::Ink;
using platform::gfx::Surface;

void drawFor(PfdLayer& layer, const Surface& screen, const PfdLayer::Inputs& inputs) {
    layer.restart(screen, inputs);
    layer.finish();
}

// The simulator's screen and a reader's texts-only one take turns: each keeps its own picture,
// drawn again only when the inputs differ from those that picture shows.
TEST(PfdLayer, KeepsAPictureForEachKindOfScreenWithTheInputsItShows) {
    PfdLayer layer({0, 0, 40, 30});
    const Surface shown(40, 30);
    const Surface read(40, 30, Ink::kTextsOnly);
    const PfdLayer::Inputs first{1.0};
    const PfdLayer::Inputs second{2.0};

    ASSERT_TRUE(layer.stale(shown, first));
    drawFor(layer, shown, first);
    ASSERT_TRUE(layer.stale(read, first)) << "no picture for the reader's screen yet";
    drawFor(layer, read, second);

    EXPECT_FALSE(layer.stale(shown, first));
    EXPECT_TRUE(layer.stale(shown, second)) << "the reader's inputs are not the screen's";
    EXPECT_FALSE(layer.stale(read, second));
    EXPECT_TRUE(layer.stale(read, first));
}

// A third kind of screen takes the place of the picture drawn longest ago.
TEST(PfdLayer, ANewKindOfScreenReplacesTheOlderPicture) {
    PfdLayer layer({0, 0, 40, 30});
    const Surface shown(40, 30);
    const Surface read(40, 30, Ink::kTextsOnly);
    const Surface larger(80, 60);
    const PfdLayer::Inputs inputs{1.0};

    drawFor(layer, shown, inputs);
    drawFor(layer, read, inputs);
    drawFor(layer, larger, inputs);

    EXPECT_TRUE(layer.stale(shown, inputs));
    EXPECT_FALSE(layer.stale(read, inputs));
    EXPECT_FALSE(layer.stale(larger, inputs));
}

} // namespace
} // namespace tavi::test

/*
 * Paints every frame of several control strips and checks that no two frames of a strip match, by
 * collecting the painted pixels in a set and comparing its size with the frame count.
 * Toggle-switch frames 2 and 5 are skipped, which leaves four images that must differ.
 */
#include "gauges/ControlArtwork.h"

#include "support/PaintedArtwork.h"

#include <gtest/gtest.h>
#include <set>

namespace tavi {
namespace {

using test::paintedImage;

TEST(ControlArtworkTest, EveryImageOfEachStripIsItsOwn) {
    const platform::Artwork strips[] = {
        {"toggle", 30, 50, 6, paintToggleSwitch, ""},
        {"knob", 40, 40, 6, paintThreePositionKnob, ""},
        {"guarded", 40, 30, 8, paintGuardedButton, "ESS"},
        {"light switch", 27, 50, 4, paintLightSwitch, ""},
        {"annunciator", 40, 20, 2, paintAnnunciator, "FAIL"},
        {"background", 120, 60, 3, paintPanelBackground, "ELECTRICAL"},
    };
    for (const platform::Artwork& strip : strips) {
        std::set<std::vector<uint32_t>> images;
        // The toggle's third image of each half is never shown.
        for (int frame = 0; frame < strip.frames; ++frame) {
            if (strip.paint != paintToggleSwitch || frame % 3 != 2) {
                images.insert(paintedImage(strip, frame));
            }
        }
        // Six toggle frames less the two skipped leave four; every other strip must keep all its
        // frames distinct.
        const std::size_t expected = strip.paint == paintToggleSwitch ? 4 : strip.frames;
        EXPECT_EQ(images.size(), expected) << strip.name;
    }
}

} // namespace
} // namespace tavi

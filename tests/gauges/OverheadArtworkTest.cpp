/*
 * Checks the overhead artwork in two ways. First, each strip's listed frames are painted into
 * pixel buffers and put in a set, whose size must equal the number of frames listed. Second, on a
 * powered panel with its lights off and then on, each icon's value callback must give a frame
 * index that its artwork's strip has.
 */
#include "gauges/OverheadArtwork.h"

#include "support/OverheadPanel.h"
#include "support/PaintedArtwork.h"

#include <gtest/gtest.h>
#include <set>

namespace tavi {
namespace {

using platform::Artwork;
using test::paintedImage;

// Every image a callback can choose looks different from the others of its strip.
TEST(OverheadArtworkTest, EachImageOfThePanelsOwnStripsIsItsOwn) {
    struct Case {
        Artwork artwork;
        std::vector<int> frames;
    };
    // Only the listed frames are compared, so each eight-image lighting strip is checked at two
    // images only, such as 0 and 4 for the engine lighting.
    const Case cases[] = {
        {{"hinged guard", 56, 105, 8, overhead::paintHingedGuardButton, "OFF"},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {{"knob guard", 150, 100, 4, overhead::paintKnobGuard, ""}, {0, 1, 2, 3}},
        {{"guard flap", 26, 34, 2, overhead::paintGuardFlap, ""}, {0, 1}},
        {{"lever", 39, 62, 6, overhead::paintThreePositionLever, ""}, {0, 1, 2, 3, 4, 5}},
        {{"twin switch", 172, 44, 4, overhead::paintTwinLightSwitch, ""}, {0, 1, 2, 3}},
        {{"engine lighting", 150, 290, 8, overhead::paintLightingOverlay, "ENGINE 1"}, {0, 4}},
        {{"signs lighting", 55, 45, 4, overhead::paintLightingOverlay, "SIGNS"}, {0, 2}},
        {{"face", 1600, 810, 2, overhead::paintPanelFace, ""}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Identical images collapse into one set entry, so two frames that paint the same pixels
        // leave the set smaller than the frame list.
        std::set<std::vector<uint32_t>> images;
        for (const int frame : c.frames) {
            images.insert(paintedImage(c.artwork, frame));
        }
        EXPECT_EQ(images.size(), c.frames.size()) << c.artwork.name;
    }
    // The pointers have one image each, so the day and night callbacks are compared with each
    // other instead.
    const Artwork day{"day", 40, 40, 1, overhead::paintDayPointer, ""};
    const Artwork night{"night", 40, 40, 1, overhead::paintNightPointer, ""};
    EXPECT_NE(paintedImage(day, 0), paintedImage(night, 0));
}

// Whatever the switches and the lighting, every icon picks an image its strip has.
TEST(OverheadArtworkTest, IconsStayWithinTheirStrips) {
    test::OverheadPanel panel;
    panel.scenario.batteriesOn();
    panel.scenario.step();
    for (const bool lit : {false, true}) {
        panel.setPanelLights(lit);
        for (const platform::GaugeElement* element : panel.allElements()) {
            if (element->kind != platform::ElementKind::Icon) {
                continue;
            }
            // The callback runs on a copy, with that copy as its argument, so nothing it writes
            // reaches the panel's element.
            platform::GaugeElement copy = *element;
            const double value = copy.value(copy);
            EXPECT_GE(value, 0.0) << element->artwork->name;
            EXPECT_LT(value, element->artwork->frames) << element->artwork->name;
        }
    }
}

} // namespace
} // namespace tavi

/*
 * Tests for a 2D drawing layer in which a Canvas draws on a Surface that holds pixels and,
 * depending on its Ink, the texts drawn on it. Most tests open a Canvas in an inner scope, draw,
 * and only after that scope closes read the Surface back pixel by pixel or text by text. A Surface
 * can have a logical size that scales drawing coordinates onto its pixel grid, and a blank twin
 * can be drawn on and then laid back onto the surface through pixel boxes. Text tests run for both
 * Ink values, so surfaces that keep only texts must track texts exactly as surfaces that also keep
 * pixels.
 */
#include "platform/gfx/Canvas.h"

#include "platform/gfx/Path.h"
#include "platform/gfx/Surface.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tavi::platform::gfx {
namespace {

// Colours are ARGB with alpha in the top byte, so each of these is fully opaque.
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kGreen = 0xFF00FF00;

// Each test starts on a 100 by 100 surface cleared to opaque black, so any pixel no test draws on
// reads back as kBlack.
class CanvasTest : public testing::Test {
protected:
    CanvasTest() : surface(100, 100) {
        Canvas canvas(surface);
        canvas.clear(kBlack);
    }

    Surface surface;
};

TEST_F(CanvasTest, FillsOnlyTheRectangleAndNormalisesNegativeSizes) {
    {
        Canvas canvas(surface);
        canvas.setAntialias(false);
        canvas.fillRectangle(kRed, {10, 10, 20, 20});
        // A negative width or height extends left or up from the corner, so this covers x 70 to 80
        // and y 60 to 80; (75, 65) is green and (75, 81) is not.
        canvas.fillRectangle(kGreen, {80, 80, -10, -20});
        EXPECT_EQ(canvas.status(), 0);
    }
    EXPECT_EQ(surface.pixel(15, 15), kRed);
    EXPECT_EQ(surface.pixel(9, 15), kBlack);
    EXPECT_EQ(surface.pixel(30, 30), kBlack);
    EXPECT_EQ(surface.pixel(75, 65), kGreen);
    EXPECT_EQ(surface.pixel(75, 81), kBlack);
    // A pixel outside the surface reads as zero rather than failing.
    EXPECT_EQ(surface.pixel(-1, 0), 0u);
    EXPECT_TRUE(surface.changed);
}

TEST_F(CanvasTest, StrokesFollowThePenWidth) {
    {
        Canvas canvas(surface);
        canvas.setAntialias(false);
        // A 6-wide pen centred on y = 50 covers rows 47 to 52, so row 44 stays black.
        canvas.drawLine({kRed, 6.0}, {10, 50}, {90, 50});
        canvas.drawRectangle({kGreen, 2.0}, {20, 70, 40, 20});
    }
    EXPECT_EQ(surface.pixel(50, 47), kRed);
    EXPECT_EQ(surface.pixel(50, 52), kRed);
    EXPECT_EQ(surface.pixel(50, 44), kBlack);
    EXPECT_EQ(surface.pixel(40, 70), kGreen);
    EXPECT_EQ(surface.pixel(40, 80), kBlack) << "a drawn rectangle is not filled";
}

TEST_F(CanvasTest, ClipsKeepDrawingInsideAndResetReleasesThem) {
    {
        Canvas canvas(surface);
        canvas.clipRectangle({0, 0, 50, 100});
        // Clips intersect: after both calls only the square 0..50 by 0..50 can be painted, so only
        // (25, 25) turns red.
        canvas.clipRectangle({0, 0, 100, 50});
        canvas.fillRectangle(kRed, {0, 0, 100, 100});
        canvas.resetClip();
        // After resetClip, only this triangle clips; (95, 70) lies inside it and (65, 95) lies
        // below its diagonal.
        canvas.clipPolygon({{60, 60}, {100, 60}, {100, 100}});
        canvas.fillRectangle(kGreen, {0, 0, 100, 100});
    }
    EXPECT_EQ(surface.pixel(25, 25), kRed);
    EXPECT_EQ(surface.pixel(75, 25), kBlack);
    EXPECT_EQ(surface.pixel(25, 75), kBlack);
    EXPECT_EQ(surface.pixel(95, 70), kGreen);
    EXPECT_EQ(surface.pixel(65, 95), kBlack);
}

TEST_F(CanvasTest, TransformsStackAndResetToTheLogicalMapping) {
    // A logical 50 by 200 on 100 by 100 pixels doubles x and halves y.
    surface.setLogicalSize(50, 200);
    {
        Canvas canvas(surface);
        canvas.setAntialias(false);
        // Logical (10, 20) is pixel (20, 10).
        canvas.fillRectangle(kRed, {10, 20, 5, 10});
        canvas.translate(25, 100);
        canvas.rotate(90);
        // Rotated clockwise: logical +x now points down the screen.
        canvas.fillRectangle(kGreen, {10, -1, 20, 2});
        canvas.resetTransform();
        // The transform is back to the bare logical mapping: logical (0, 190) to (5, 200) is
        // pixels (0, 95) to (10, 100).
        canvas.fillRectangle(kGreen, {0, 190, 5, 10});
    }
    EXPECT_EQ(surface.pixel(22, 12), kRed);
    EXPECT_EQ(surface.pixel(50, 60), kGreen);
    EXPECT_EQ(surface.pixel(60, 50), kBlack);
    EXPECT_EQ(surface.pixel(5, 97), kGreen);
}

TEST_F(CanvasTest, HatchesAlternatePixelsAndStayOnThePixelGridWhenTurned) {
    {
        Canvas canvas(surface);
        canvas.setAntialias(false);
        // The hatch is a checkerboard keyed to pixel parity: red where x + y is even, green where
        // it is odd.
        canvas.fillRectangleHatched(kRed, kGreen, {0, 0, 40, 40});
        canvas.translate(70, 70);
        canvas.rotate(30);
        // Though turned by 30 degrees, the checkerboard is not turned with it, so (70, 70) keeps
        // the same parity colours as the unturned fill.
        canvas.fillRectangleHatched(kRed, kGreen, {-15, -15, 30, 30});
    }
    EXPECT_EQ(surface.pixel(10, 10), kRed);
    EXPECT_EQ(surface.pixel(11, 10), kGreen);
    EXPECT_EQ(surface.pixel(11, 11), kRed);
    EXPECT_EQ(surface.pixel(40, 10), kBlack) << "only the rectangle";
    EXPECT_EQ(surface.pixel(70, 70), kRed) << "the turned fill keeps the grid";
    EXPECT_EQ(surface.pixel(71, 70), kGreen);
    EXPECT_EQ(surface.pixel(71, 71), kRed);
}

TEST_F(CanvasTest, ANonFiniteCoordinateLosesOnlyItsOwnShape) {
    {
        Canvas canvas(surface);
        canvas.setAntialias(false);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // A NaN coordinate drops this shape, leaves the canvas status at zero, and lets later
        // shapes draw.
        canvas.drawLine({kRed, 2.0}, {nan, 10}, {50, 10});
        canvas.fillPolygon(kRed, {{10, nan}, {20, 20}, {30, 40}});
        canvas.fillRectangle(kGreen, {60, 60, 10, 10});
        EXPECT_EQ(canvas.status(), 0);
    }
    EXPECT_EQ(surface.pixel(65, 65), kGreen);
}

TEST_F(CanvasTest, EllipsesArcsAndPolygons) {
    {
        Canvas canvas(surface);
        canvas.setAntialias(false);
        // The circle fills its centre (20, 20) but not the corner (2, 2), which lies outside the
        // radius of 20.
        canvas.fillEllipse(kRed, {0, 0, 40, 40});
        // Clockwise from +x: a quarter from 0 to 90 degrees is the lower right of the circle.
        canvas.drawArc({kGreen, 2.0}, {50, 50, 40, 40}, 0, 90);
        canvas.drawArc({kGreen, 2.0}, {50, 0, 40, 40}, 0, 0);
        // A self-crossing outline: the overlap of the even-odd rule stays empty.
        canvas.fillPolygon(
            kRed, {{50, 0}, {100, 0}, {100, 40}, {70, 40}, {70, 10}, {90, 10}, {90, 30}, {50, 30}});
    }
    EXPECT_EQ(surface.pixel(20, 20), kRed);
    EXPECT_EQ(surface.pixel(2, 2), kBlack);
    EXPECT_EQ(surface.pixel(70, 89), kGreen);
    EXPECT_EQ(surface.pixel(70, 51), kBlack);
    EXPECT_EQ(surface.pixel(55, 5), kRed);
    EXPECT_EQ(surface.pixel(80, 20), kBlack);
}

TEST_F(CanvasTest, TranslucentFillsBlendAndCopyingReplaces) {
    {
        Canvas canvas(surface);
        canvas.clear(0xFFFFFFFF);
        // Half-alpha black over white blends to about half of 255 per channel, which is 0x7F at
        // full alpha.
        canvas.fillRectangle(0x80000000, {0, 0, 50, 100});
        // With copy compositing the source replaces the pixel, so its alpha 0x80 remains in the
        // top byte.
        canvas.setCopyCompositing(true);
        canvas.fillRectangle(0x80000000, {50, 0, 50, 100});
    }
    EXPECT_EQ(surface.pixel(25, 50), 0xFF7F7F7Fu);
    EXPECT_EQ(surface.pixel(75, 50) >> 24, 0x80u);
}

// A picture drawn on a twin of the screen and laid back within an area looks, pixel for pixel,
// as if drawn on the screen itself there, and leaves the rest of the screen and the clip alone.
TEST_F(CanvasTest, ATwinLaidBackWithinAnAreaMatchesDrawingDirectly) {
    // A logical 50 by 40 on 100 by 100 pixels scales x by 2 and y by 2.5.
    surface.setLogicalSize(50, 40);
    const auto paint = [](Canvas& canvas) {
        canvas.translate(22.3, 17.9);
        canvas.rotate(33.0);
        canvas.drawLine({kRed, 1.5}, {-9, 0}, {9, 0});
        canvas.fillRectangle(Hatch{HatchStyle::kFiftyPercent, kGreen, kRed}, {-3, 2, 7, 5});
    };
    Surface direct(100, 100);
    direct.setLogicalSize(50, 40);
    {
        Canvas canvas(direct);
        canvas.clear(kBlack);
        paint(canvas);
    }
    // A twin has the surface's size and logical mapping and starts with every pixel zero.
    const auto twin = surface.blankTwin();
    EXPECT_EQ(twin->pixel(50, 50), 0u) << "a twin starts clear";
    {
        Canvas canvas(*twin);
        canvas.fillRectangle(kGreen, {0, 0, 50, 40});
        // Clearing the area makes the twin hold, inside it, only what paint draws, just as on the
        // directly drawn surface.
        canvas.clearArea({10, 8, 25, 20});
        paint(canvas);
    }
    {
        Canvas canvas(surface);
        // The box is rounded outward to whole pixels: x 20.6 to 69.6 becomes 20 to 70, and y 20.25
        // to 69.25 becomes 20 to 70, which is the square the loop below checks.
        const PixelBox area = canvas.pixelsOf({10.3, 8.1, 24.5, 19.6});
        EXPECT_EQ(area.x, 20);
        EXPECT_EQ(area.width, 50);
        canvas.drawSurface(*twin, {area});
    }
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 20 && x < 70 && y >= 20 && y < 70;
            ASSERT_EQ(surface.pixel(x, y), inside ? direct.pixel(x, y) : kBlack) << x << "," << y;
        }
    }

    {
        Canvas canvas(surface);
        canvas.clear(kBlack);
        // This logical clip is pixel columns 0 to 50, so drawSurface paints green only on the left
        // half.
        canvas.clipRectangle({0, 0, 25, 40});
        canvas.drawSurface(*twin, {{0, 0, 100, 100}});
    }
    EXPECT_EQ(surface.pixel(10, 10), kGreen);
    EXPECT_EQ(surface.pixel(90, 10), kBlack) << "the clip holds";
}

// Only the tiles that hold a visible pixel need laying onto the screen; neighbours in a row
// make one box, and the box asked about bounds them.
TEST_F(CanvasTest, InkedTilesCoverEveryPixelThatIsNotTransparent) {
    const auto twin = surface.blankTwin();
    // A clear twin has no inked tiles at all.
    EXPECT_TRUE(twin->inkedTiles({0, 0, 100, 100}).empty());
    {
        Canvas canvas(*twin);
        canvas.setAntialias(false);
        // An alpha of 1 still counts as ink.
        canvas.fillRectangle(0x01000000, {40, 5, 1, 1});
        canvas.fillRectangle(kRed, {20, 50, 20, 2});
        canvas.fillRectangle(kRed, {99, 99, 1, 1});
    }
    // Tiles are 16-pixel squares on a grid anchored at the queried box's corner: columns start at
    // 8, 24, 40, and so on, and rows at 0, 16, and so on; the red bar 20..40 by 50..52 falls in
    // the tiles at 8 and 24, which merge into one box 32 wide.
    const std::vector<PixelBox> boxes = twin->inkedTiles({8, 0, 100, 100});
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].x, 40);
    EXPECT_EQ(boxes[0].y, 0);
    EXPECT_EQ(boxes[0].width, 16) << "a faint pixel counts";
    EXPECT_EQ(boxes[1].x, 8);
    EXPECT_EQ(boxes[1].y, 48);
    EXPECT_EQ(boxes[1].width, 32) << "two tiles side by side";
    EXPECT_EQ(boxes[2].x, 88);
    EXPECT_EQ(boxes[2].y, 96);
    EXPECT_EQ(boxes[2].width, 12) << "cut at the surface's edge";
    // The tile at (88, 96) reaches past the 100-pixel edge and is cut to 12 by 4.
    EXPECT_EQ(boxes[2].height, 4);
}

TEST_F(CanvasTest, WritesAPngOfItsPixels) {
    const auto path = std::filesystem::temp_directory_path() / "tavi-canvas-test.png";
    ASSERT_TRUE(surface.writePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    std::filesystem::remove(path);
    // Writing to a folder that does not exist returns false.
    EXPECT_FALSE(surface.writePng("/nonexistent-folder/x.png"));
}

// Each text test registers the face it needs on its own collection and draws on a 200 by 60
// surface.
class TextTest : public testing::Test {
protected:
    FontCollection fonts;
    Surface surface{200, 60};
};

TEST_F(TextTest, MeasurementGrowsWithSizeAndText) {
    fonts.add("Narrow", "Liberation Sans Narrow", true);
    Canvas canvas(surface);
    double lastWidth = 0.0;
    double lastHeight = 0.0;
    for (double size : {8.0, 12.0, 16.0, 20.0, 32.0}) {
        const SizeF box = canvas.measureString("100.0", Font(fonts.face("Narrow"), size));
        EXPECT_GT(box.width, lastWidth) << size;
        EXPECT_GT(box.height, lastHeight) << size;
        lastWidth = box.width;
        lastHeight = box.height;
    }
    const Font font(fonts.face("Narrow"), 16.0);
    EXPECT_LT(canvas.measureString("1", font).width, canvas.measureString("11", font).width);
    // Even a lone space has a width greater than that of the empty string.
    EXPECT_GT(canvas.measureString(" ", font).width, canvas.measureString("", font).width);
}

TEST_F(TextTest, DrawsGlyphsBelowTheOriginInTheColour) {
    fonts.add("Narrow", "Liberation Sans Narrow", true);
    const Font font(fonts.face("Narrow"), 40.0);
    {
        Canvas canvas(surface);
        canvas.clear(kBlack);
        canvas.drawString("8888", font, kRed, {100, 10});
        // A string of spaces paints nothing, so every red pixel comes from the first string and
        // lies right of and below its origin (100, 10).
        canvas.drawString("    ", font, kRed, {0, 10});
    }
    int red = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (surface.pixel(x, y) == kRed) {
                ++red;
                EXPECT_GE(x, 100);
                EXPECT_GE(y, 10);
            }
        }
    }
    EXPECT_GT(red, 50);
}

TEST_F(TextTest, TheOutlineCoversWhatTheGlyphsPaintAndKeepsTheirHoles) {
    fonts.add("Narrow", "Liberation Sans Narrow", true);
    const Font font(fonts.face("Narrow"), 40.0);
    Surface drawn{200, 60};
    {
        Canvas canvas(drawn);
        canvas.clear(kBlack);
        canvas.drawString("80", font, kRed, {10, 5});
        Canvas outlined(surface);
        outlined.clear(kBlack);
        const Path outline = outlined.textOutline("80", font, {10, 5});
        // The 8 and the 0 each give an outer figure and at least one hole figure, so there are at
        // least four.
        EXPECT_GE(outline.figures().size(), 4u) << "two glyphs, each with holes";
        outlined.fillPath(kRed, outline);
        EXPECT_TRUE(outlined.textOutline("", font, {0, 0}).figures().empty());
    }
    int same = 0;
    int painted = 0;
    int extra = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool glyph = drawn.pixel(x, y) == kRed;
            const bool filled = surface.pixel(x, y) == kRed;
            painted += glyph ? 1 : 0;
            same += glyph && filled ? 1 : 0;
            extra += !glyph && filled ? 1 : 0;
        }
    }
    EXPECT_GT(painted, 100);
    // At least 90% of the glyph pixels must also be filled by the outline, and fewer than 10%
    // extra may be filled.
    EXPECT_GT(same, painted * 9 / 10);
    EXPECT_LT(extra, painted / 10) << "the holes of the 8 and the 0 stay empty";
}

// Gathers the surface's text strings in the order texts() gives them.
std::vector<std::string> textsOf(const Surface& surface) {
    std::vector<std::string> texts;
    for (const ShownText& shown : surface.texts()) {
        texts.push_back(shown.text);
    }
    return texts;
}

// A screen keeps the texts its draws left on it, as a crew reads them, whether or not it keeps
// its pixels: in pixels under the transform, replaced where drawn again, wiped by what paints
// over them, and carried along when a layer or a picture is laid on another surface.
class SurfaceTextsTest : public TextTest, public testing::WithParamInterface<Ink> {};

TEST_P(SurfaceTextsTest, TheSurfaceKeepsTheTextsItShows) {
    fonts.add("Narrow", "Liberation Sans Narrow", true);
    const Font font(fonts.face("Narrow"), 10.0);
    const Ink ink = GetParam();
    Surface screen(200, 100, ink);
    // Logical 100 by 50 on 200 by 100 pixels doubles both axes, so LNAV at logical (50, 20) is
    // recorded at pixel (100, 40).
    screen.setLogicalSize(100, 50);
    {
        Canvas canvas(screen);
        canvas.clear(kBlack);
        canvas.drawString("ENG1 OUT", font, kRed, {10, 5});
        canvas.translate(50, 20);
        canvas.drawString("LNAV", font, kGreen, {0, 0});
        // An empty string leaves no entry.
        canvas.drawString("", font, kGreen, {10, 10});
    }
    ASSERT_EQ(textsOf(screen), (std::vector<std::string>{"ENG1 OUT", "LNAV"}));
    EXPECT_DOUBLE_EQ(screen.texts()[1].x, 100.0);
    EXPECT_DOUBLE_EQ(screen.texts()[1].y, 40.0);
    {
        Canvas canvas(screen);
        // Drawn where LNAV was, HDG replaces it, and the opaque box over (10, 5) removes ENG1 OUT,
        // leaving only HDG.
        canvas.drawString("HDG", font, kGreen, {50, 20});
        // A translucent veil leaves the text readable; an opaque box hides it.
        canvas.fillRectangle(0x80000000, {0, 0, 100, 50});
        canvas.fillRectangle(kBlack, {5, 0, 20, 10});
    }
    EXPECT_EQ(textsOf(screen), (std::vector<std::string>{"HDG"}));

    Surface layer(200, 100, ink);
    Surface composed(300, 200, ink);
    {
        Canvas canvas(layer);
        canvas.drawString("250", font, kGreen, {10, 10});
        canvas.drawString("FL200", font, kGreen, {150, 80});
    }
    {
        Canvas canvas(screen);
        canvas.clear(kBlack);
        // The box is in pixels, so it holds 250 at (10, 10) but not FL200 at (150, 80), and clear
        // has already removed HDG.
        canvas.drawSurface(layer, {{0, 0, 100, 50}});
    }
    EXPECT_EQ(textsOf(screen), (std::vector<std::string>{"250"}));
    {
        Canvas canvas(composed);
        canvas.drawImage(screen, {100, 50});
        // The same text laid twice at one place gives one entry, at (10 + 100, 10 + 50), which the
        // cleared corner does not reach.
        canvas.drawImage(screen, {100, 50});
        canvas.clearArea({0, 0, 50, 50});
    }
    ASSERT_EQ(textsOf(composed), (std::vector<std::string>{"250"}));
    EXPECT_DOUBLE_EQ(composed.texts()[0].x, 110.0);
    EXPECT_DOUBLE_EQ(composed.texts()[0].y, 60.0);
}

// A layer laid on a screen by its inked tiles brings along a text whose corner lies in a square
// its glyphs leave blank.
TEST_P(SurfaceTextsTest, ALayersTextComesAlongWhereItsCornerLiesInABlankSquare) {
    fonts.add("Narrow", "Liberation Sans Narrow", true);
    const Font font(fonts.face("Narrow"), 10.0);
    Surface screen(100, 100, GetParam());
    const auto layer = screen.blankTwin();
    {
        Canvas canvas(*layer);
        canvas.drawString("FL200", font, kGreen, {15.5, 15.5});
    }
    // The corner's square is blank, but the glyphs ink a neighbouring tile, and laying that tile
    // brings the text.
    EXPECT_EQ(layer->pixel(15, 15), 0u) << "no ink in the corner's square";
    {
        Canvas canvas(screen);
        canvas.drawSurface(*layer, layer->inkedTiles({0, 0, 100, 100}));
    }
    EXPECT_EQ(textsOf(screen), (std::vector<std::string>{"FL200"}));
}

// Each Ink value gets its own named copy of every SurfaceTextsTest, so a failure shows which kind
// of surface broke.
INSTANTIATE_TEST_SUITE_P(Inks, SurfaceTextsTest,
                         testing::Values(Ink::kPixelsAndTexts, Ink::kTextsOnly),
                         [](const testing::TestParamInfo<Ink>& info) {
                             return info.param == Ink::kTextsOnly ? "TextsOnly" : "PixelsAndTexts";
                         });

// A surface that keeps only texts leaves its pixels clear whatever is drawn on it, and takes
// every square of a layer as inked.
TEST_F(TextTest, ASurfaceOfTextsAloneKeepsNoPixels) {
    fonts.add("Narrow", "Liberation Sans Narrow", true);
    Surface screen(100, 100, Ink::kTextsOnly);
    Surface picture(100, 100);
    {
        Canvas canvas(picture);
        canvas.clear(kRed);
    }
    {
        Canvas canvas(screen);
        canvas.clear(kBlack);
        canvas.fillRectangle(kRed, {0, 0, 50, 50});
        canvas.fillRectangle(Hatch{HatchStyle::kFiftyPercent, kGreen, kRed}, {50, 0, 50, 50});
        canvas.drawLine({kGreen, 4.0}, {0, 75}, {100, 75});
        // Fills, hatches, lines and images all leave a texts-only surface at zero; only the string
        // is recorded.
        canvas.drawImage(picture, {0, 80});
        canvas.drawString("ALT", Font(fonts.face("Narrow"), 20.0), kGreen, {40, 40});
    }
    for (const auto& [x, y] : {std::pair{10, 10}, {60, 10}, {50, 75}, {10, 90}, {48, 52}}) {
        EXPECT_EQ(screen.pixel(x, y), 0u) << x << "," << y;
    }
    EXPECT_EQ(textsOf(screen), (std::vector<std::string>{"ALT"}));
    // Every square counts as inked, so the result is one box: the query x -8..42 and y 20..220 cut
    // by the surface to 0..42 and 20..100.
    const std::vector<PixelBox> tiles = screen.blankTwin()->inkedTiles({-8, 20, 50, 200});
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].x, 0);
    EXPECT_EQ(tiles[0].width, 42);
    EXPECT_EQ(tiles[0].height, 80) << "cut at the surface's edge";
}

} // namespace
} // namespace tavi::platform::gfx

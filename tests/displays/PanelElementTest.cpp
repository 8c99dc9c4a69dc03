/*
 * Tests the shared display base through Screen, a minimal subclass that can be built without an
 * aircraft and that can reach the protected frame-rate loader. Brightness is checked in two steps:
 * setBrightness clamps the asked value, then clearBackground and drawDimOverlay turn it into a
 * background colour and a veil, probed on a surface with two physical pixels per logical unit. The
 * settings fixture writes an ini into a started module before each load, so every Screen it
 * returns reflects only that text. dueDraws seeds the random source, so each count of due frames
 * repeats from run to run.
 */
#include "displays/PanelElement.h"

#include "platform/Random.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Surface.h"
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Overrides update with nothing so the class can be instantiated, and readFrameRate passes "pfd"
// so loadFrameRate reads that entry of the [FPS] section, the key the ini texts below set.
class Screen : public PanelElement {
public:
    void update(Aircraft&) override {}
    void readFrameRate(Aircraft& aircraft) { loadFrameRate(aircraft, "pfd"); }
};

TEST(PanelElementTest, BrightnessStaysWithinItsLimits) {
    // The kept value is clamped to 128..350: 400 drops to 350, while 100 and -5 both rise to 128;
    // values inside the range, such as 255 and 128, stay as asked.
    const struct {
        int32_t asked;
        int32_t kept;
    } cases[] = {{400, 350}, {350, 350}, {255, 255}, {128, 128}, {100, 128}, {-5, 128}};
    for (const auto& c : cases) {
        Screen screen;
        screen.setBrightness(c.asked);
        EXPECT_EQ(screen.brightness, c.kept) << c.asked;
    }
}

// Background and veil over a white picture, probed in the middle of a 40 x 40 surface.
TEST(PanelElementTest, BrightnessLiftsTheBackgroundAboveNeutralAndVeilsThePictureBelow) {
    // Above 255 the background lifts by the excess on each channel, 350 - 255 = 95 = 0x5F, and 256
    // gives 0x01; at 255 and below it stays black. Below 255 white is veiled, 128 leaving it at
    // 0x80, and from 255 up white stays white.
    const struct {
        int32_t brightness;
        uint32_t background;
        uint32_t veiledWhite;
    } cases[] = {{350, 0xFF5F5F5F, 0xFFFFFFFF},
                 {256, 0xFF010101, 0xFFFFFFFF},
                 {255, 0xFF000000, 0xFFFFFFFF},
                 {128, 0xFF000000, 0xFF808080}};
    for (const auto& c : cases) {
        Screen screen;
        screen.setBrightness(c.brightness);
        platform::gfx::Surface surface(40, 40);
        // 40 x 40 physical pixels at a 20 x 20 logical size, so one logical unit spans two pixels
        // and the logical width of 20 reaches pixel 39.
        surface.setLogicalSize(20, 20);
        {
            platform::gfx::Canvas canvas(surface);
            // The clip is narrowed to the corner so the probe at (30, 30) proves clearBackground
            // fills past it.
            canvas.clipRectangle({0, 0, 1, 1});
            // Each canvas lives in its own block, so it is gone before the surface is probed.
            screen.clearBackground(canvas, 20, 20);
        }
        EXPECT_EQ(screen.backgroundColor, c.background) << c.brightness;
        EXPECT_EQ(surface.pixel(30, 30), c.background) << "the clear ignores clips";
        {
            platform::gfx::Canvas canvas(surface);
            // White first, so the probed pixels show only what the veil does to white.
            canvas.clear(0xFFFFFFFF);
            screen.drawDimOverlay(canvas, 20, 20);
        }
        EXPECT_EQ(surface.pixel(20, 20), c.veiledWhite) << c.brightness;
        EXPECT_EQ(surface.pixel(39, 39), c.veiledWhite) << "the veil covers the logical size";
    }
}

// Counts how many of the given number of frame checks report a due frame at the given share; the
// fixed seed 7 makes the count repeat, so the bounds in the tests below hold on every run.
int dueDraws(int32_t fpsPercent, int calls) {
    Screen screen;
    screen.fpsPercent = fpsPercent;
    platform::seedRandom(7);
    int due = 0;
    for (int i = 0; i < calls; ++i) {
        due += screen.isFrameDue() ? 1 : 0;
    }
    return due;
}

class PanelElementSettingsTest : public testing::Test {
protected:
    // Returns a copy of a Screen whose quality keys were read by loadSettings and whose [FPS] pfd
    // entry was read by readFrameRate, both from the text just written.
    Screen loaded(const std::string& ini) {
        module.writeIni(ini);
        Screen screen;
        screen.loadSettings(module.aircraft());
        screen.readFrameRate(module.aircraft());
        return screen;
    }

    // The module is started before each test so loaded can write its ini and read the aircraft's
    // settings.
    void SetUp() override { module.startModule(); }

    ModuleHarness module;
};

TEST_F(PanelElementSettingsTest, QualityKeysChooseTheDrawingModes) {
    const Screen defaults = loaded("");
    EXPECT_EQ(defaults.smoothingMode, PanelElement::kSmoothingAntiAlias);
    EXPECT_EQ(defaults.textRenderingHint, PanelElement::kTextAntiAlias);
    EXPECT_EQ(defaults.pixelOffsetMode, PanelElement::kPixelOffsetHalf);
    EXPECT_EQ(defaults.compositingMode, PanelElement::kCompositingSourceOver);
    EXPECT_EQ(defaults.compositingQuality, PanelElement::kCompositingGammaCorrected);
    EXPECT_EQ(defaults.fpsPercent, 100);

    const Screen off = loaded("[GDI+]\nlineSmoothing=0\npixelOffsetMode=0\ncolorBlending=0\n"
                              "gammaCorrection=0\n[FPS]\npfd=40\n");
    EXPECT_EQ(off.smoothingMode, PanelElement::kSmoothingNone);
    EXPECT_EQ(off.pixelOffsetMode, PanelElement::kPixelOffsetNone);
    EXPECT_EQ(off.compositingMode, PanelElement::kCompositingSourceCopy);
    EXPECT_EQ(off.compositingQuality, PanelElement::kCompositingAssumeLinear);
    EXPECT_EQ(off.fpsPercent, 40);

    // Hints 0 to 5 are kept as written; 7, -1 and text that is not a number all land on 4.
    const struct {
        const char* text;
        int32_t hint;
    } hints[] = {{"7", 4}, {"-1", 4}, {"2", 2}, {"5", 5}, {"0", 0}, {"abc", 4}};
    for (const auto& h : hints) {
        EXPECT_EQ(
            loaded(std::string("[GDI+]\ntextRenderingHint=") + h.text + "\n").textRenderingHint,
            h.hint)
            << h.text;
    }
    // A damaged share draws every frame, never blanks the screen.
    for (const char* damaged : {"250", "-5", "-20", "-99999999999", "abc", "nan"}) {
        // Shares over 100, negative, too large for an integer or not numbers all read back as 100.
        EXPECT_EQ(loaded(std::string("[FPS]\npfd=") + damaged + "\n").fpsPercent, 100) << damaged;
    }
    EXPECT_EQ(loaded("[FPS]\npfd=0\n").fpsPercent, 1) << "the fewest frames, never none";
    // At the 1 percent that 0 became, 2000 checks still give at least one due frame, so the lowest
    // setting never blanks the display.
    EXPECT_GT(dueDraws(loaded("[FPS]\npfd=0\n").fpsPercent, 2000), 0);
}

TEST(PanelElementTest, TheThrottlePaintsItsShareOfDraws) {
    // Shares set directly bypass the load's clamping, so 0 and -10 reach isFrameDue and give no
    // due frame at all.
    EXPECT_EQ(dueDraws(0, 2000), 0);
    EXPECT_EQ(dueDraws(-10, 2000), 0);
    const int full = dueDraws(100, 10000);
    EXPECT_LT(full, 10000) << "the draw whose draw is a multiple of 100 is skipped";
    EXPECT_GT(full, 9800);
    // 40 percent gives about 4000 of 10000 due frames, within 300 for the spread of the random
    // draws.
    EXPECT_NEAR(dueDraws(40, 10000), 4000, 300);
}

TEST(PanelElementTest, LogicalSizesOfTheSlots) {
    EXPECT_EQ(PanelElement::logicalSize(kPfdLeft).height, 476.0f);
    EXPECT_EQ(PanelElement::logicalSize(kRmuRight).width, 180.0f);
    EXPECT_EQ(PanelElement::logicalSize(kCduDisplay).width, 370.0f);
    EXPECT_EQ(PanelElement::logicalSize(kClockRight).height, 134.0f);
    EXPECT_EQ(PanelElement::logicalSize(12).width, 0.0f);
}

} // namespace
} // namespace tavi::test

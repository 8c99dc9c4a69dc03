/*
 * Tests drive a PanelHost built from one hand-made 100 x 50 gauge laid out at twice its size in
 * window 0. They check how presses, moves, releases and elapsed time reach mouse-area handlers,
 * how elements draw, dim at night and copy their surfaces, how windows toggle, and that
 * PanelLayout parsing reports the failing line. Handlers and value callbacks are plain functions
 * that read or write file-level globals, so the fixture constructor resets them before every test.
 * The gauge is reached through linkage.gauges[0], and tests change its element flags between
 * frames and see the change drawn after the next frame().
 */
#include "sim/PanelHost.h"

#include "platform/gfx/Canvas.h"
#include "platform/panel/ImportTable.h"
#include "platform/panel/KeyEvents.h"
#include "sim/SimClock.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>

namespace tavi::sim {
namespace {

using platform::GaugeElement;
using platform::GaugeHeader;

// What the test gauges' handlers received.
struct HandlerCall {
    // The template letter of the recordCall that fired, naming the area from 'a' to 'd'.
    char area;
    int x;
    int y;
    uint32_t flags;
    friend bool operator==(const HandlerCall&, const HandlerCall&) = default;
};
// Log appended by every recordCall; the fixture clears it, and tests clear it again before each
// checked step.
std::vector<HandlerCall> handlerCalls;

// One instantiation per letter gives each mouse area its own plain function pointer; it always
// reports the event as taken.
template <char Area>
bool recordCall(int x, int y, uint32_t flags) {
    handlerCalls.push_back({Area, x, y, flags});
    return true;
}

// Frames 0, 1, 2 are red, green and blue, filling the artwork.
void paintSolid(platform::gfx::Canvas& canvas, const platform::Artwork& artwork, int frame) {
    // Opaque red, green and blue; the clamp sends frames outside 0..2 to the nearest end, so frame
    // 9 paints blue and frame -1 red.
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    canvas.fillRectangle(colours[std::clamp(frame, 0, 2)],
                         {0, 0, double(artwork.width), double(artwork.height)});
}

// The panel art has no painter, so the tests expect opaque black wherever no other element covers
// it.
constexpr platform::Artwork kPanelArt{"panel", 100, 50, 1, nullptr, ""};
constexpr platform::Artwork kStrip{"strip", 10, 10, 3, paintSolid, ""};
constexpr platform::Artwork kBar{"bar", 20, 4, 1, paintSolid, ""};
constexpr platform::Artwork kScreenArt{"screen", 20, 20, 1, nullptr, ""};

// Read by the element value callbacks at draw time; tests set them before calling frame().
double iconValue = 0.0;
double moveX = 0.0;
double needleAngle = 0.0;
// When true, the pre-draw callback clears kImageOnScreen, which the surface test shows makes the
// host copy the surface again.
bool clearOnScreenFlag = true;
uint32_t screenColour = 0xFFFFFFFF;

// Uses at(3) so tests that append children still find the screen, and does nothing until the host
// has given it a surface.
void paintScreenOnPreDraw(GaugeHeader& gauge, int32_t service, void*) {
    GaugeElement& screen = gauge.root.children.at(3);
    if (service != platform::kServicePreDraw || !screen.surface) {
        return;
    }
    platform::gfx::Canvas canvas(*screen.surface);
    canvas.clear(screenColour);
    if (clearOnScreenFlag) {
        screen.flags &= ~platform::kImageOnScreen;
    }
}

GaugeElement element(platform::ElementKind kind, const platform::Artwork& artwork, int x, int y) {
    GaugeElement made;
    made.kind = kind;
    made.artwork = &artwork;
    made.x = x;
    made.y = y;
    return made;
}

// Every area shows the UpArrow cursor, which cursorAt reports.
platform::MouseArea area(int x, int y, int width, int height, uint32_t events,
                         platform::MouseHandler handler) {
    return {x, y, width, height, platform::Cursor::UpArrow, events, handler};
}

const std::vector<platform::TooltipArgument> kNoArguments;
// The doubled percent sign comes back from tooltipAt as a single one.
const platform::Tooltip kSwitchTip{"Switch (%%)", &kNoArguments};

// A 100 x 50 gauge: an icon with a child, a moving image with a child, a needle turning about
// its left end, a screen surface, and controls that overlap.
GaugeHeader makeTestGauge() {
    GaugeHeader gauge;
    gauge.name = "Test";
    gauge.callback = paintScreenOnPreDraw;
    gauge.root = element(platform::ElementKind::StaticImage, kPanelArt, 0, 0);
    GaugeElement icon = element(platform::ElementKind::Icon, kStrip, 0, 0);
    icon.value = [](GaugeElement&) {
        return iconValue;
    };
    // This child has no value callback, so it shows its first image, red, at gauge x 10, window
    // pixels 20 to 39.
    icon.children.push_back(element(platform::ElementKind::Icon, kStrip, 10, 0));
    GaugeElement moving = element(platform::ElementKind::MovingImage, kStrip, 40, 0);
    moving.value = [](GaugeElement&) {
        return moveX;
    };
    // A value of 35 stops at 20, drawing the image at gauge x 60, window pixel 120, and its child
    // with it.
    moving.minX = 0;
    moving.maxX = 20;
    moving.children.push_back(element(platform::ElementKind::Icon, kStrip, 40, 10));
    // The 20 x 4 bar turns about (0, 2), the middle of its left end; at 90 it covers pixel (60,
    // 90) and leaves (80, 80) black.
    GaugeElement needle = element(platform::ElementKind::Needle, kBar, 30, 40);
    needle.pivotX = 0;
    needle.pivotY = 2;
    needle.value = [](GaugeElement&) {
        return needleAngle;
    };
    GaugeElement screen = element(platform::ElementKind::StaticImage, kScreenArt, 70, 20);
    // The host gives this element a surface at window scale (40 pixels wide for 20 units), and
    // bright keeps its light at night.
    screen.flags = platform::kImageCreateBitmap | platform::kImageBright;
    gauge.root.children = {icon, moving, needle, screen};

    // Two parts split the 30 x 30 control into top and bottom halves; only the first control has a
    // tooltip.
    platform::MouseControl first{0, 0, 30, 30, &kSwitchTip, {}};
    first.areas = {
        area(0, 0, 30, 15,
             platform::kMouseLeftSingle | platform::kMouseRepeat | platform::kMouseRightSingle,
             recordCall<'a'>),
        area(0, 15, 30, 15,
             platform::kMouseLeftSingle | platform::kMouseLeftRelease | platform::kMouseLeave,
             recordCall<'b'>)};
    // Starts at gauge x 20, so gauge x 20 to 30 is covered by both controls.
    platform::MouseControl overlapped{20, 0, 30, 30, nullptr, {}};
    overlapped.areas = {area(0, 0, 30, 30, platform::kMouseLeftSingle, recordCall<'c'>)};
    // Its only part takes drags, so plain clicks on it log nothing.
    platform::MouseControl lever{60, 0, 10, 50, nullptr, {}};
    lever.areas = {
        area(0, 0, 10, 50, platform::kMouseLeftDrag | platform::kMouseRightDrag, recordCall<'d'>)};
    gauge.controls = {first, overlapped, lever};
    return gauge;
}

class PanelHostTest : public ::testing::Test {
protected:
    // Points the linkage at this test's gauge and resets the globals a previous test may have
    // changed.
    PanelHostTest() : gauge(makeTestGauge()) {
        linkage.gauges[0] = &gauge;
        handlerCalls.clear();
        iconValue = moveX = needleAngle = 0.0;
        clearOnScreenFlag = true;
        screenColour = 0xFFFFFFFF;
    }

    // The test gauge at twice its size in window 0, and an empty virtual cockpit.
    PanelHost makeHost() {
        // The gauge is placed 200 pixels wide for its 100 units, so every gauge coordinate doubles
        // in window pixels.
        std::istringstream text("window 0 200 100 shown Main\n"
                                "gauge Test 0 0 200\n"
                                "virtual-cockpit 50 50 VC\n");
        return PanelHost(panel, linkage, PanelLayout::parse(text));
    }

    // Reads window 0's picture, which is null while that window is hidden.
    uint32_t pixel(const PanelHost& host, int x, int y) { return host.picture(0)->pixel(x, y); }

    Panel panel;
    GaugeHeader gauge;
    platform::ModuleLinkage linkage{};
};

TEST_F(PanelHostTest, ClicksGoToTheFirstControlAndPartThatTakeThem) {
    PanelHost host = makeHost();
    const double scale = 2.0;
    struct Click {
        double x;
        double y;
        MouseButton button;
        std::vector<HandlerCall> calls;
    };
    // Handlers get window pixels relative to the control, not the part: (35, 5) becomes (70, 10),
    // minus the control's 40-pixel origin gives (30, 10), and part b reports y 40, not 40 - 30.
    const Click clicks[] = {
        // Where the first two controls overlap, the first one takes it.
        {25 * scale, 5 * scale, MouseButton::Left, {{'a', 50, 10, platform::kMouseLeftSingle}}},
        {35 * scale, 5 * scale, MouseButton::Left, {{'c', 30, 10, platform::kMouseLeftSingle}}},
        {5 * scale, 20 * scale, MouseButton::Left, {{'b', 10, 40, platform::kMouseLeftSingle}}},
        {5 * scale, 5 * scale, MouseButton::Right, {{'a', 10, 10, platform::kMouseRightSingle}}},
        // The second part does not take the right button, the lever takes only drags.
        {5 * scale, 20 * scale, MouseButton::Right, {}},
        {65 * scale, 5 * scale, MouseButton::Left, {}},
        {90 * scale, 45 * scale, MouseButton::Left, {}},
    };
    for (const Click& click : clicks) {
        handlerCalls.clear();
        host.press(0, click.x, click.y, click.button);
        host.release(0, click.x, click.y, click.button);
        // Only part b asks for left releases, so a left click there logs a second call.
        const bool releaseToo = click.calls.size() == 1 && click.calls[0].area == 'b' &&
                                click.button == MouseButton::Left;
        std::vector<HandlerCall> expected = click.calls;
        if (releaseToo) {
            expected.push_back({'b', 10, 40, platform::kMouseLeftRelease});
        }
        EXPECT_EQ(handlerCalls, expected) << click.x << "," << click.y;
    }
}

TEST_F(PanelHostTest, HeldButtonsDragLeaveReleaseAndRepeat) {
    PanelHost host = makeHost();
    // Dragging the lever: the point follows, relative to the lever, with either button.
    host.press(0, 130, 20, MouseButton::Left);
    host.move(0, 131, 60);
    host.move(0, 131, 160);
    host.release(0, 131, 160, MouseButton::Left);
    host.press(0, 130, 20, MouseButton::Right);
    host.move(0, 129, 30);
    host.release(0, 129, 30, MouseButton::Right);
    EXPECT_EQ(handlerCalls, (std::vector<HandlerCall>{{'d', 11, 60, platform::kMouseLeftDrag},
                                                      {'d', 11, 160, platform::kMouseLeftDrag},
                                                      {'d', 9, 30, platform::kMouseRightDrag}}));

    // A spring-loaded part hears the pointer leave once, and the release off its rectangle.
    handlerCalls.clear();
    // Moving into the top half logs one leave, the second move none, and the release off the
    // control still goes to part b.
    host.press(0, 10, 40, MouseButton::Left);
    host.move(0, 10, 10);
    host.move(0, 12, 10);
    host.release(0, 150, 90, MouseButton::Left);
    EXPECT_EQ(handlerCalls,
              (std::vector<HandlerCall>{{'b', 10, 40, platform::kMouseLeftSingle},
                                        {'b', 10, 10, platform::kMouseLeave},
                                        {'b', 150, 90, platform::kMouseLeftRelease}}));

    // A knob half takes a click as a hand makes it, held for 0.12 s over the ticks, as one step.
    handlerCalls.clear();
    // 0.12 s is under the half-second repeat delay, so only the first click is logged.
    host.press(0, 10, 10, MouseButton::Right);
    host.elapse(0.06);
    host.elapse(0.06);
    host.release(0, 10, 10, MouseButton::Right);
    EXPECT_EQ(handlerCalls, (std::vector<HandlerCall>{{'a', 10, 10, platform::kMouseRightSingle}}));

    // Held, it starts repeating with the click bit after half a second, then every tenth of a
    // second, and stops on release.
    handlerCalls.clear();
    // After 0.75 s in all, repeats come at 0.5, 0.6 and 0.7 s; after release the extra second adds
    // none.
    host.press(0, 10, 10, MouseButton::Right);
    host.elapse(0.49);
    EXPECT_EQ(handlerCalls.size(), 1u);
    host.elapse(0.26);
    host.release(0, 10, 10, MouseButton::Right);
    host.elapse(1.0);
    const uint32_t repeat = platform::kMouseRightSingle | platform::kMouseRepeat;
    EXPECT_EQ(handlerCalls, (std::vector<HandlerCall>{{'a', 10, 10, platform::kMouseRightSingle},
                                                      {'a', 10, 10, repeat},
                                                      {'a', 10, 10, repeat},
                                                      {'a', 10, 10, repeat}}));
}

TEST_F(PanelHostTest, TooltipAndCursorAreFoundInWindowPixels) {
    PanelHost host = makeHost();
    // Window (10, 50) is gauge (5, 25), inside the first control; (70, 10) is gauge (35, 5), only
    // in the control without a tooltip; (190, 90) lies in no control.
    EXPECT_EQ(host.tooltipAt(0, 10, 50), "Switch (%)");
    EXPECT_EQ(host.tooltipAt(0, 70, 10), "");
    EXPECT_EQ(host.cursorAt(0, 10, 50), platform::Cursor::UpArrow);
    EXPECT_EQ(host.cursorAt(0, 190, 90), platform::Cursor::None);
}

TEST_F(PanelHostTest, ElementsDrawAsTheirCallbacksSay) {
    PanelHost host = makeHost();
    // 1.7 shows frame 1, green, the whole part of the value.
    iconValue = 1.7;
    moveX = 35.0;
    needleAngle = 90.0;
    host.frame();
    // The icon shows its whole-part image; its child its own first image.
    EXPECT_EQ(pixel(host, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(pixel(host, 25, 5), 0xFFFF0000u);
    // The moving image stops at the end of its range and its child moves with it.
    EXPECT_EQ(pixel(host, 2 * (40 + 20) + 5, 5), 0xFFFF0000u);
    // Where the moving image sat at value 0, now black since it moved to its limit.
    EXPECT_EQ(pixel(host, 2 * 40 + 5, 5), 0xFF000000u);
    EXPECT_EQ(pixel(host, 2 * (40 + 20) + 5, 2 * 10 + 5), 0xFFFF0000u);
    // The needle turned a quarter clockwise about its left end points down.
    EXPECT_EQ(pixel(host, 2 * 30, 2 * 40 + 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(host, 2 * 30 + 20, 2 * 40), 0xFF000000u);

    iconValue = 9.0;
    gauge.root.children[0].flags |= platform::kImageHidden;
    host.frame();
    // Hidden hides only the icon's own image; its child still draws.
    EXPECT_EQ(pixel(host, 5, 5), 0xFF000000u);
    EXPECT_EQ(pixel(host, 25, 5), 0xFFFF0000u);
}

TEST_F(PanelHostTest, AtNightOnlyBrightImagesKeepTheirLight) {
    PanelHost host = makeHost();
    // The clock is built on the same panel the host reads, so setting night dims the next frame.
    SimClock clock{panel};
    clock.setTimeOfDay(SimClock::kNight);
    host.frame();
    const uint32_t dimmed = pixel(host, 5, 5);
    // The red icon keeps under half its red channel, while the bright screen stays full white.
    EXPECT_LT((dimmed >> 16) & 0xFF, 0x80u);
    EXPECT_EQ(pixel(host, 2 * 70 + 5, 2 * 20 + 5), 0xFFFFFFFFu);
    gauge.root.children[0].flags |= platform::kImageBright;
    host.frame();
    EXPECT_EQ(pixel(host, 5, 5), 0xFFFF0000u);
    gauge.root.children[0].flags &= ~platform::kImageBright;
    clock.setTimeOfDay(SimClock::kDay);
    host.frame();
    EXPECT_EQ(pixel(host, 5, 5), 0xFFFF0000u);
}

TEST_F(PanelHostTest, ASurfaceIsCopiedAgainOnlyWhenTheGaugeAsks) {
    PanelHost host = makeHost();
    // The surface exists as soon as the host is built, before any frame.
    GaugeElement& screen = gauge.root.children[3];
    ASSERT_NE(screen.surface, nullptr);
    EXPECT_EQ(screen.surface->pixelWidth(), 40);
    host.frame();
    EXPECT_EQ(pixel(host, 2 * 70 + 5, 2 * 20 + 5), 0xFFFFFFFFu);
    EXPECT_NE(screen.flags & platform::kImageOnScreen, 0u);

    // The new colour reaches the window only after the gauge clears the on-screen flag again.
    screenColour = 0xFF0000FF;
    clearOnScreenFlag = false;
    host.frame();
    EXPECT_EQ(pixel(host, 2 * 70 + 5, 2 * 20 + 5), 0xFFFFFFFFu);
    clearOnScreenFlag = true;
    host.frame();
    EXPECT_EQ(pixel(host, 2 * 70 + 5, 2 * 20 + 5), 0xFF0000FFu);
}

TEST_F(PanelHostTest, TheVirtualCockpitShowsWhileTheMainPanelIsHidden) {
    PanelHost host = makeHost();
    EXPECT_EQ(host.shownWindows(), std::vector<int32_t>{0});
    // The toggle hides window 0, leaving only the virtual cockpit shown; a second toggle opens it
    // again.
    panel.sendKeyEvent(kToggleWindowEvent, 0);
    EXPECT_EQ(host.shownWindows(), std::vector<int32_t>{PanelLayout::kVirtualCockpit});
    // A hidden window takes no clicks, and its gauges are not run.
    host.press(0, 10, 10, MouseButton::Left);
    host.frame();
    EXPECT_TRUE(handlerCalls.empty());
    EXPECT_EQ(host.picture(0), nullptr);
    panel.sendKeyEvent(kToggleWindowEvent, 0);
    EXPECT_TRUE(panel.isPanelWindowOpen(0));
}

TEST_F(PanelHostTest, TheGaugeReleasesTheSurfacesOfAHostThatIsGone) {
    {
        PanelHost host = makeHost();
        EXPECT_NE(gauge.root.children[3].surface, nullptr);
    }
    EXPECT_EQ(gauge.root.children[3].surface, nullptr);
}

double sourceSeen = 0.0;

TEST_F(PanelHostTest, ElementsReadTheirSourceTokenAndStringsShowTheirText) {
    GaugeElement compass = element(platform::ElementKind::Icon, kStrip, 0, 30);
    compass.sourceToken = kCompassToken;
    compass.value = [](GaugeElement& self) {
        // Records the value only when the source id is 83, else -1, so a wrong id or value both
        // fail.
        sourceSeen = self.source.id == 83 ? self.source.value : -1.0;
        return 0.0;
    };
    GaugeElement readout = element(platform::ElementKind::String, kStrip, 70, 0);
    readout.width = 30;
    readout.height = 15;
    readout.font = "Quartz";
    readout.fontSize = 12.0;
    readout.fillText = [](GaugeElement& self) {
        std::snprintf(self.text.data(), 64, "88");
    };
    gauge.root.children.push_back(compass);
    gauge.root.children.push_back(readout);
    // Set before the host is made and framed, so the first frame reads 271.5.
    panel.setToken(kCompassToken, 271.5);
    PanelHost host = makeHost();
    host.frame();
    EXPECT_EQ(sourceSeen, 271.5);
    bool textLit = false;
    // The readout's 30 x 15 box at gauge (70, 0) covers window x 140 to 199 and y 0 to 29; any
    // non-black colour counts as lit text.
    for (int y = 0; y < 30; ++y) {
        for (int x = 140; x < 200; ++x) {
            textLit = textLit || (pixel(host, x, y) & 0x00FFFFFF) != 0;
        }
    }
    EXPECT_TRUE(textLit);
}

TEST(PanelLayoutTest, MistakesAreReportedWithTheirLine) {
    const std::pair<const char*, int> cases[] = {
        {"gauge A 0 0 10\n", 1},
        {"window 0 10 10 shown A\nwindow 0 10 10 hidden B\n", 2},
        {"window 0 10 10 open A\n", 1},
        {"window 0 10 10 shown A\ngauge A 0 0 10\ngauge A 10 0 10\n", 3},
        {"window 0 10 10 shown A\n\n# note\ngauge A 0 0\n", 4},
        {"panel 0\n", 1},
        {"window 0 2000000000 860 shown A\n", 1},
        {"window 0 10 10 shown A\nvirtual-cockpit 100 99999 VC\n", 2},
        {"window 0 10 10 shown A\ngauge A 0 0 2000000000\n", 2},
        {"window 0 10 10 shown A\ngauge A -2000000000 0 10\n", 2},
        {"", 0},
        {"# windows to come\n", 0},
    };
    // Every case must throw PanelLayoutError; parsing without a throw is recorded as a failure.
    for (const auto& [text, line] : cases) {
        std::istringstream in(text);
        try {
            PanelLayout::parse(in);
            ADD_FAILURE() << text;
        } catch (const PanelLayoutError& error) {
            EXPECT_EQ(error.line, line) << text;
        }
    }
}

} // namespace
} // namespace tavi::sim

/*
 * Builds the CDU gauge. A single table of 56 key definitions drives both the painted face and the
 * mouse hit areas, so each key's position, size and label live in one place. Character keys hand
 * the FMS the typed character, and the other keys send CDU key codes, each through a handler
 * instantiated per key by a template. Two bezel lamps read the FMS on each update to decide
 * whether they show and how bright they are, and a brightness rocker steps the CDU display. The
 * same root and control builders serve a panel-window gauge and a virtual-cockpit gauge that
 * differ only in what a click on the screen does.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "core/Imports.h"
#include "displays/PanelElement.h"
#include "fms/Fms.h"
#include "gauges/Gauges.h"
#include "gauges/PanelParts.h"
#include "gauges/ScreenGauges.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::MouseControl;
using platform::Tooltip;

// There is one instantiation per character, so each key gets its own plain function matching the
// mouse-handler signature. The position and event arguments are ignored, and the result is
// whatever actOn reports.
template <char Character>
bool typeKey(int, int, uint32_t) {
    return actOn(&Aircraft::fms, [](Fms& fms) { fms.typeCharacter(Character); });
}

// This follows the typeKey pattern for keys that are not characters: the FMS receives a code from
// cdu_key instead of a character.
template <int32_t Key>
bool pressKey(int, int, uint32_t) {
    return actOn(&Aircraft::fms, [](Fms& fms) { fms.pressKey(Key); });
}

// A key's hit rectangle in gauge pixels, the text painted on it, its handler and the mouse events
// that fire it. Both paintCduFace and cduControls read these fields, so editing a rectangle moves
// the drawing and the clickable area together.
struct CduKey {
    int x;
    int y;
    int width;
    int height;
    std::string_view label;
    platform::MouseHandler handler;
    uint32_t events;
};

// These are the six x positions and five y positions of the letter block. Because kKeys is
// constexpr, an index past either array stops the build instead of reading out of range.
constexpr int kColumn[] = {12, 60, 108, 154, 202, 250};
constexpr int kRow[] = {396, 438, 480, 522, 566};
// The digit block shares the letter rows but has its own three columns.
constexpr int kDigitColumn[] = {314, 364, 412};
// The y positions of the four line-select rows, shared by the left column at x 8 and the right
// column at x 422.
constexpr int kLineKeyY[] = {122, 170, 214, 262};
// Every key built by the helpers below fires once per single left click. The CLR entry at the end
// of kKeys is written out by hand so it can use kLeftRepeat and keep firing while held.
constexpr uint32_t kClick = platform::kMouseLeftSingle;

// For example, letter(2, 3, "T", ...) places T at x 108, y 522 as a 26 by 26 key.
constexpr CduKey letter(int column, int row, std::string_view label,
                        platform::MouseHandler handler) {
    return {kColumn[column], kRow[row], 26, 26, label, handler, kClick};
}

constexpr CduKey digit(int column, int row, std::string_view label,
                       platform::MouseHandler handler) {
    return {kDigitColumn[column], kRow[row], 26, 26, label, handler, kClick};
}

// Line-select keys are 28 by 18 and are all painted with a dash.
constexpr CduKey lineKey(int x, int line, platform::MouseHandler handler) {
    return {x, kLineKeyY[line], 28, 18, "-", handler, kClick};
}

// Function keys sit in one row at y 336 and are 40 by 28; only x varies between them.
constexpr CduKey functionKey(int x, std::string_view label, platform::MouseHandler handler) {
    return {x, 336, 40, 28, label, handler, kClick};
}

// The 56 keys: characters go to the FMS as typed, the others as CDU key codes.
constexpr std::array<CduKey, 56> kKeys{{
    letter(0, 0, "A", typeKey<'A'>),
    letter(1, 0, "B", typeKey<'B'>),
    letter(2, 0, "C", typeKey<'C'>),
    letter(3, 0, "D", typeKey<'D'>),
    letter(4, 0, "E", typeKey<'E'>),
    letter(5, 0, "F", typeKey<'F'>),
    letter(0, 1, "G", typeKey<'G'>),
    letter(1, 1, "H", typeKey<'H'>),
    letter(2, 1, "I", typeKey<'I'>),
    letter(3, 1, "J", typeKey<'J'>),
    letter(4, 1, "K", typeKey<'K'>),
    letter(5, 1, "L", typeKey<'L'>),
    letter(0, 2, "M", typeKey<'M'>),
    letter(1, 2, "N", typeKey<'N'>),
    letter(2, 2, "O", typeKey<'O'>),
    letter(3, 2, "P", typeKey<'P'>),
    letter(4, 2, "Q", typeKey<'Q'>),
    letter(5, 2, "R", typeKey<'R'>),
    letter(1, 3, "S", typeKey<'S'>),
    letter(2, 3, "T", typeKey<'T'>),
    letter(3, 3, "U", typeKey<'U'>),
    letter(4, 3, "V", typeKey<'V'>),
    letter(5, 3, "W", typeKey<'W'>),
    letter(1, 4, "X", typeKey<'X'>),
    letter(2, 4, "Y", typeKey<'Y'>),
    letter(3, 4, "Z", typeKey<'Z'>),
    digit(0, 0, "1", typeKey<'1'>),
    digit(1, 0, "2", typeKey<'2'>),
    digit(2, 0, "3", typeKey<'3'>),
    digit(0, 1, "4", typeKey<'4'>),
    digit(1, 1, "5", typeKey<'5'>),
    digit(2, 1, "6", typeKey<'6'>),
    digit(0, 2, "7", typeKey<'7'>),
    digit(1, 2, "8", typeKey<'8'>),
    digit(2, 2, "9", typeKey<'9'>),
    digit(0, 3, ".", typeKey<'.'>),
    digit(1, 3, "0", typeKey<'0'>),
    digit(0, 4, "-", typeKey<'-'>),
    digit(1, 4, "/", typeKey<'/'>),
    lineKey(8, 0, pressKey<cdu_key::kL1>),
    lineKey(8, 1, pressKey<cdu_key::kL2>),
    lineKey(8, 2, pressKey<cdu_key::kL3>),
    lineKey(8, 3, pressKey<cdu_key::kL4>),
    lineKey(422, 0, pressKey<cdu_key::kR1>),
    lineKey(422, 1, pressKey<cdu_key::kR2>),
    lineKey(422, 2, pressKey<cdu_key::kR3>),
    lineKey(422, 3, pressKey<cdu_key::kR4>),
    functionKey(12, "PERF", pressKey<cdu_key::kPerf>),
    functionKey(68, "NAV", pressKey<cdu_key::kNav>),
    functionKey(124, "PREV", pressKey<cdu_key::kPrev>),
    functionKey(180, "NEXT", pressKey<cdu_key::kNext>),
    functionKey(238, "FPL", pressKey<cdu_key::kFpl>),
    functionKey(296, "PROG", pressKey<cdu_key::kProg>),
    functionKey(354, "DIR", pressKey<cdu_key::kDir>),
    letter(4, 4, "DEL", pressKey<cdu_key::kDel>),
    {kColumn[5], kRow[4], 26, 26, "CLR", pressKey<cdu_key::kClr>, kLeftRepeat},
}};

// Adds a signed step to the CDU display's current brightness; with no CDU display nothing changes.
// Any clamping is left to setBrightness, and the return value is that of actOnAircraft.
bool stepBrightness(int32_t step) {
    return actOnAircraft([&](Aircraft& aircraft) {
        if (PanelElement* screen = aircraft.display(kCduDisplay)) {
            screen->setBrightness(screen->brightness + step);
        }
    });
}

// Frame 0 is the unlit face and any later frame is the lit one, which is why kCduLit has two
// frames. The screen area is blacked out and every kKeys entry is drawn from the rectangle its
// control uses. BRT and KBD are drawn by hand, so their rectangles must be kept equal to the ones
// given to their controls in cduControls.
void paintCduFace(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    const bool lit = frame > 0;
    drawFace(canvas, artwork, lit);
    canvas.fillRectangle(0xFF000000, {36, 70, 384, 250});
    for (const CduKey& key : kKeys) {
        drawKey(canvas, {double(key.x), double(key.y), double(key.width), double(key.height)},
                key.label, lit);
    }
    drawKey(canvas, {414, 310, 28, 26}, "BRT", lit);
    drawKey(canvas, {8, 41, 22, 22}, "KBD", lit);
}

// The CDU's bezel annunciators: hidden unless their condition holds; lit with the panel.
template <typename Condition>
double bezelAnnunciator(GaugeElement& element, Condition condition) {
    // With no FMS, or when the condition fails, the lamp is hidden and reads 0. Otherwise it is
    // shown, brightened only while the panel is lit, and its image index is panelLit's value,
    // which chooses between the lamp artwork's two frames.
    return readyValue([&](const Aircraft& aircraft) {
        const Fms* fms = aircraft.fms();
        const bool shown = fms && condition(*fms);
        showOnlyIn(element, shown);
        const int lit = panelLit(aircraft);
        setBright(element, shown && lit != 0);
        return shown ? static_cast<double>(lit) : 0.0;
    });
}

// DSPY lights on the stored plan, intercept, SID review and arrival review pages. It also lights
// on the active flight plan page whenever that page is past its first sub-page; every other page
// leaves it dark.
bool pageAnnunciator(const Fms& fms) {
    constexpr int32_t kPages[] = {cdu_page::kStoredPlan, cdu_page::kIntercept, cdu_page::kSidReview,
                                  cdu_page::kArrivalReview};
    if (fms.currentPage == cdu_page::kActiveFlightPlan) {
        // Sub-pages count from 1.
        return fms.activeFplPage().subPage != 1;
    }
    return std::find(std::begin(kPages), std::end(kPages), fms.currentPage) != std::end(kPages);
}

// Frame 0 paints the dim amber and any later frame the bright one. The engraving comes from the
// artwork label, DSPY or MSG.
void paintBezelLamp(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    canvas.fillRectangle(frame > 0 ? 0xFFFFB000 : 0xFFB07800,
                         {0, 0, double(artwork.width), double(artwork.height)});
    drawEngraving(canvas, artwork.label, artwork.width / 2.0, 1, artwork.height - 2, false);
}

// The face and its lighting share one painter; the lighting artwork's second frame is what gives
// the lit face.
constexpr Artwork kCduFace{"CDU", 456, 600, 1, paintCduFace, ""};
constexpr Artwork kCduLit{"CDU lighting", 456, 600, 2, paintCduFace, ""};
constexpr Artwork kCduScreen{"CDU screen", 370, 240, 1, paintBlank, ""};
constexpr Artwork kPageLamp{"CDU page annunciator", 30, 10, 2, paintBezelLamp, "DSPY"};
constexpr Artwork kMessageLamp{"CDU message annunciator", 30, 10, 2, paintBezelLamp, "MSG"};

const Tooltip kBrightnessTip{"Brightness", nullptr};
const Tooltip kKeyboardTip{"Toggle Keyboard Input", nullptr};

// Each call builds a fresh element tree, so cduGauge and cduVcGauge each own their own root. Both
// lamps start hidden and appear only once bezelAnnunciator finds their condition true.
GaugeElement cduRoot() {
    GaugeElement screen =
        staticImage(kCduScreen, 43, 76, platform::kImageBright | platform::kImageCreateBitmap);
    GaugeElement pageLamp = iconElement(kPageLamp, 66, 18, [](GaugeElement& element) {
        return bezelAnnunciator(element, pageAnnunciator);
    });
    GaugeElement messageLamp = iconElement(kMessageLamp, 289, 18, [](GaugeElement& element) {
        return bezelAnnunciator(element, [](const Fms& fms) { return fms.hasMessage(); });
    });
    pageLamp.flags = messageLamp.flags = platform::kImageHidden;
    screen.children = {pageLamp, messageLamp};
    return panelRoot(kCduFace, kCduLit, {screen});
}

// Controls come out in kKeys order, then the BRT rocker, then the KBD button and, last, the screen
// click passed in by the caller. The rocker's first half dims by 5 and its second half brightens
// by 5, repeating while held. KBD toggles keyboard input on the FMS.
std::vector<MouseControl> cduControls(const platform::MouseControl& screenClick) {
    std::vector<MouseControl> controls;
    for (const CduKey& key : kKeys) {
        controls.push_back(
            mouseControl(key.x, key.y, key.width, key.height, nullptr,
                         {wholeArea(key.width, key.height, key.handler, key.events)}));
    }
    controls.push_back(
        mouseControl(414, 310, 28, 26, &kBrightnessTip,
                     knobHalves(
                         28, 26, [](int, int, uint32_t) { return stepBrightness(-5); },
                         [](int, int, uint32_t) { return stepBrightness(5); }, kLeftRepeat)));
    controls.push_back(pushButton(8, 41, 22, 22, &kKeyboardTip, [](int, int, uint32_t) {
        return actOn(&Aircraft::fms, [](Fms& fms) { fms.toggleKeyboardInput(); });
    }));
    controls.push_back(screenClick);
    return controls;
}

} // namespace

platform::GaugeHeader cduGauge{
    .name = "VIV810",
    .widthMm = 456,
    .callback = screenGaugeCallback,
    .root = cduRoot(),
    .controls = cduControls(pushButton(90, 114, 270, 140, nullptr, [](int, int, uint32_t) {
        // In the panel window, clicking the screen closes the CDU window. The virtual-cockpit
        // gauge below opens it instead, over a taller click area.
        panelServices().closePanelWindow(kCduWindow);
        return true;
    }))};

platform::GaugeHeader cduVcGauge{
    .name = "VIV810VC",
    .widthMm = 456,
    .callback = screenGaugeCallback,
    .root = cduRoot(),
    .controls = cduControls(pushButton(90, 94, 270, 180, nullptr, [](int, int, uint32_t) {
        panelServices().openPanelWindow(kCduWindow);
        return true;
    }))};

} // namespace tavi

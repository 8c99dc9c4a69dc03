/*
 * Builds the two clock gauges and the copy of clock 1 on the main panel. Per-side template
 * instantiations turn clicks into calls on the aircraft's Clock. Per-update callbacks read the
 * clock back to pick the bezel image, which is mode times three plus the lighting look, and to
 * turn the chronometer seconds hand. The bezel artwork holds nine frames so that one icon covers
 * every mode in every look. Day and lit seconds hands are separate elements, each shown only in
 * its own look. The copy reuses the same elements and controls moved by a fixed offset, and the
 * elapsed-time handler is exported for use by the display control panels.
 */
#include "airframe/Lights.h"
#include "avionics/Clock.h"
#include "core/Side.h"
#include "gauges/Gauges.h"
#include "gauges/InstrumentCopies.h"
#include "gauges/PanelParts.h"
#include "gauges/ScreenGauges.h"

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::MouseControl;
using platform::Tooltip;
using platform::TooltipArgument;

// Clock 1's copy on the main panel lies this far from `Clock1`'s own pixels.
constexpr int kClockCopyDx = 24;
// Elements and controls are shifted by the same offset, so the copy's hit areas stay over its
// images.
constexpr int kClockCopyDy = 488;

// Step is -1 or +1, one per knob half; any wrapping or clamping of the mode is done by
// Clock::stepDisplayMode.
template <int Side, int Step>
bool stepMode(int, int, uint32_t) {
    return actOn(&Aircraft::clock, [](Clock& clock) { clock.stepDisplayMode(Side, Step); });
}

// Side 2 goes to modeButton2, and any other side goes to modeButton1.
template <int Side>
bool pressElapsedTime(int, int, uint32_t) {
    return actOn(&Aircraft::clock, [](Clock& clock) {
        if (Side == 2) {
            clock.modeButton2();
        } else {
            clock.modeButton1();
        }
    });
}

// Here the test is on side 1: side 1 calls chronoButton1, and every other side calls
// chronoButton2.
template <int Side>
bool pressChronometer(int, int, uint32_t) {
    return actOn(&Aircraft::clock, [](Clock& clock) {
        if (Side == 1) {
            clock.chronoButton1();
        } else {
            clock.chronoButton2();
        }
    });
}

template <int Side>
const char* modeText() {
    // Fills the %1 slot of the mode tooltip. With no clock the mode is -1, and that or any value
    // outside 0 to 2 gives an empty string.
    return readyText([](const Aircraft& aircraft) {
        static constexpr const char* kModes[] = {"Date", "Local Time", "GMT Time"};
        Clock* clock = aircraft.clock();
        const int32_t mode = clock ? clock->displayMode(Side) : -1;
        return mode >= 0 && mode < 3 ? kModes[mode] : "";
    });
}

// The mode's three images: the gauge adds its lit look (1 on the clock gauges, the lighting
// state itself on the main panel).
template <int Side, bool ThreeLooks>
double modeIcon(GaugeElement& element) {
    // For example, GMT (mode 2) with look 1 gives frame 7. paintClockBezel splits that back into
    // mode 7 / 3 = 2 and lit, because 7 % 3 is not 0. With no clock, the mode counts as 0.
    return readyValue([&](const Aircraft& aircraft) {
        Clock* clock = aircraft.clock();
        const int look = ThreeLooks ? lightingLook(aircraft) : panelLit(aircraft);
        setBright(element, look != Lights::kUnlit);
        return 3.0 * (clock ? clock->displayMode(Side) : 0) + look;
    });
}

// Whole seconds of the chronometer, six degrees each.
template <int Side, int Look>
double secondsHand(GaugeElement& element) {
    // For example, 75,500 ms gives 75 whole seconds, 15 past the minute, which is 90 degrees. The
    // hand jumps once a second. With no clock it rests at 0.
    return readyValue([&](const Aircraft& aircraft) {
        showOnlyIn(element, inLook(aircraft, Look));
        const Clock* clock = aircraft.clock();
        const uint32_t ms = clock ? clock->chronometerMs(Side) : 0;
        return ((ms / 1000) % 60) * 6.0;
    });
}

// Variable templates give each side its own argument list and tooltip, so the tip shows that
// side's mode.
template <int Side>
const std::vector<TooltipArgument> kModeArguments{{modeText<Side>, nullptr}};
template <int Side>
const Tooltip kModeTip{"Clock Mode (%1!s!)", &kModeArguments<Side>};
const Tooltip kChronometerTip{"Chronometer", nullptr};

// The knob's first handler steps the mode back and its second steps it forward. Every rectangle
// here matches one that paintClockBezel draws.
template <int Side>
std::vector<MouseControl> clockControls() {
    return {
        mouseControl(2, 92, 16, 28, &kModeTip<Side>,
                     knobUpperLower(16, 28, stepMode<Side, -1>, stepMode<Side, 1>,
                                    platform::kMouseLeftSingle)),
        pushButton(28, 114, 12, 12, &kElapsedTimeTip, elapsedTimeButton(Side)),
        pushButton(96, 12, 12, 12, &kChronometerTip, pressChronometer<Side>),
    };
}

// The clock's bezel over its screen: the frame, the mode legend with the mode lit, and the
// knob and buttons; the middle is left clear for the readout.
void paintClockBezel(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    // The frame layout follows modeIcon: three frames per mode, and the first of each three is
    // unlit.
    const int mode = frame / 3;
    const bool lit = frame % 3 != 0;
    const platform::gfx::Argb bezel = faceColour(lit);
    // The four bars leave a clear window from x 24 to the width minus 6, and from y 8 to y 108,
    // for the readout beneath.
    canvas.fillRectangle(bezel, {0, 0, double(artwork.width), 8});
    canvas.fillRectangle(bezel, {0, 108, double(artwork.width), 26});
    canvas.fillRectangle(bezel, {0, 0, 24, double(artwork.height)});
    canvas.fillRectangle(bezel, {double(artwork.width) - 6, 0, 6, double(artwork.height)});
    const char* legends[] = {"DT", "LT", "GMT"};
    for (int i = 0; i < 3; ++i) {
        const double y = 20.0 + i * 22.0;
        drawEngraving(canvas, legends[i], 12, y, 8, lit);
        if (i == mode) {
            // A two-pixel green bar sits just under the active mode's legend.
            canvas.fillRectangle(0xFF40FF60, {3, y + 10, 18, 2});
        }
    }
    drawKnob(canvas, {2, 92, 16, 28}, lit);
    drawKey(canvas, {28, 114, 12, 12}, "", lit);
    drawEngraving(canvas, "ET", 52, 115, 8, lit);
    drawKey(canvas, {96, 12, 12, 12}, "", lit);
    drawEngraving(canvas, "CHR", 84, 12, 8, lit);
}

void paintSecondsHand(platform::gfx::Canvas& canvas, const Artwork& artwork, int) {
    // Each hand artwork has a single frame, so its look comes from the label, D or L.
    const bool lit = artwork.label[0] == 'L';
    // The hand runs from (4, 44) up to (4, 2), so the point hand() gives as the needle's pivot,
    // (4, 44), is its tail.
    canvas.drawLine(platform::gfx::Pen{lit ? 0xFFFFF2B0 : 0xFFE8E8E8, 1.5}, {4, 44}, {4, 2});
}

constexpr Artwork kClockScreen{"clock screen", 129, 134, 1, paintBlank, ""};
constexpr Artwork kClockBezel{"clock mode", 129, 134, 9, paintClockBezel, ""};
constexpr Artwork kHandDay{"seconds hand", 8, 48, 1, paintSecondsHand, "D"};
constexpr Artwork kHandLit{"seconds hand lit", 8, 48, 1, paintSecondsHand, "L"};

template <int Side, int Look>
GaugeElement hand(const Artwork& artwork) {
    // The hand is centred at (65, 68) in the clock. Lit hands start hidden, and secondsHand shows
    // whichever hand matches the current look.
    GaugeElement element = needleElement(artwork, 65, 68, 4, 44, 360.0, secondsHand<Side, Look>);
    if (Look != Lights::kUnlit) {
        element.flags = platform::kImageHidden;
    }
    return element;
}

template <int Side>
GaugeElement clockRoot() {
    GaugeElement root =
        staticImage(kClockScreen, 0, 0, platform::kImageBright | platform::kImageCreateBitmap);
    root.children = {iconElement(kClockBezel, 0, 0, modeIcon<Side, false>),
                     hand<Side, Lights::kUnlit>(kHandDay), hand<Side, kAnyLitLook>(kHandLit)};
    return root;
}

} // namespace

const platform::Tooltip kElapsedTimeTip{"Elapsed Time", nullptr};

// The clocks and both display control panels get their elapsed-time buttons from here; ofSide
// picks the side 1 or side 2 handler.
platform::MouseHandler elapsedTimeButton(int side) {
    return ofSide(side, pressElapsedTime<1>, pressElapsedTime<2>);
}

// This uses modeIcon<1, true>, so on the main panel the bezel frame follows lightingLook instead
// of panelLit. Only the bezel and the hands are copied, not the screen root.
std::vector<GaugeElement> clockCopyElements() {
    return shiftedElements({iconElement(kClockBezel, 0, 0, modeIcon<1, true>),
                            hand<1, Lights::kUnlit>(kHandDay), hand<1, kAnyLitLook>(kHandLit)},
                           kClockCopyDx, kClockCopyDy);
}

std::vector<MouseControl> clockCopyControls() {
    return shiftedControls(clockControls<1>(), kClockCopyDx, kClockCopyDy);
}

// Each gauge builds its own root and control list from the side-specific templates.
platform::GaugeHeader clock1Gauge{.name = "Clock1",
                                  .widthMm = 129,
                                  .callback = screenGaugeCallback,
                                  .root = clockRoot<1>(),
                                  .controls = clockControls<1>()};

platform::GaugeHeader clock2Gauge{.name = "Clock2",
                                  .widthMm = 129,
                                  .callback = screenGaugeCallback,
                                  .root = clockRoot<2>(),
                                  .controls = clockControls<2>()};

} // namespace tavi

/*
 * Builds the two display control panels, Brg1 and Brg2, and the copy of panel 1 on the main panel.
 * Buttons and knobs act on the side's PFD, the flight director or the radio altimeter through
 * per-side template handlers; with no PFD for the side, a PFD action does nothing. Each panel has
 * two bearing pointers that read the PFD's bearing source on each update and turn to a fixed angle
 * per source. Day and lit versions of the pointers are shown only in their look. The face painter
 * draws keys and knobs at the same rectangles the controls use, and the elapsed-time button is
 * shared with the clocks.
 */
#include "airframe/Lights.h"
#include "avionics/Clock.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "displays/Pfd.h"
#include "gauges/Gauges.h"
#include "gauges/InstrumentCopies.h"
#include "gauges/PanelParts.h"

#include <algorithm>

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::MouseControl;
using platform::Tooltip;
using platform::TooltipArgument;

// The main panel's copy of the PFD 1 panel lies this far from `Brg1`'s own pixels.
constexpr int kPanelCopyDx = 458;
// Elements and controls of the copy both move by this offset, so the hit areas stay over the
// painted pointers.
constexpr int kPanelCopyDy = 339;

// Side 1 picks the left PFD and any other side picks the right one. The action runs only when that
// screen exists as a Pfd, and the result is that of actOnAircraft.
template <int Side, typename Action>
bool onPfd(Action action) {
    return actOnAircraft([&](Aircraft& aircraft) {
        if (Pfd* pfd = screenOf<Pfd>(aircraft, Side == 1 ? kPfdLeft : kPfdRight)) {
            action(*pfd);
        }
    });
}

// Bearing is 1 or 2 and Step is -1 or +1; the cycling of sources is done by
// Pfd::stepBearingSource.
template <int Side, int Bearing, int Step>
bool stepBearing(int, int, uint32_t) {
    return onPfd<Side>([](Pfd& pfd) { pfd.stepBearingSource(Bearing, Step); });
}

template <int Side>
bool toggleHsiFormat(int, int, uint32_t) {
    return onPfd<Side>([](Pfd& pfd) { pfd.toggleHsiFormat(); });
}

template <int Side>
bool toggleTimeToGo(int, int, uint32_t) {
    return onPfd<Side>([](Pfd& pfd) { pfd.toggleTimeToGo(); });
}

// Fms false selects the NAV radio and true selects the FMS, for the panel's side.
template <int Side, bool Fms>
bool selectNavSource(int, int, uint32_t) {
    return actOn(&Aircraft::flightDirector,
                 [](FlightDirector& director) { director.selectNavigationSource(Side, Fms); });
}

// 10 ft steps from 200 ft up, 5 ft below.
template <int Sign>
bool stepDecisionHeight(int, int, uint32_t) {
    // The boundary test differs by direction so that steps meet at 200. Up from 200 goes to 210
    // and down from 200 goes to 195; up from 195 returns to 200 and down from 210 returns to 200.
    // Any lower or upper limit is left to setDecisionHeight.
    return actOn(&Aircraft::radAlt, [](RadAlt& radAlt) {
        const int32_t height = radAlt.decisionHeight();
        const bool large = Sign > 0 ? height >= 200 : height > 200;
        radAlt.setDecisionHeight(height + Sign * (large ? 10 : 5));
    });
}

template <int Side, int Bearing>
int32_t bearingSource(const Aircraft& aircraft) {
    // -1 stands for no PFD, and both bearingText and bearingPointer treat it as out of range.
    const Pfd* pfd = screenOf<Pfd>(aircraft, Side == 1 ? kPfdLeft : kPfdRight);
    return pfd ? pfd->bearingSource(Bearing) : -1;
}

template <int Side, int Bearing>
const char* bearingText() {
    // The row is chosen by bearing and the column by source index, so source 2 on bearing 2 reads
    // "ADF 2".
    return readyText([](const Aircraft& aircraft) {
        static constexpr const char* kSources[2][4] = {{"OFF", "VOR 1", "ADF 1", "FMS"},
                                                       {"OFF", "VOR 2", "ADF 2", "FMS"}};
        const int32_t source = bearingSource<Side, Bearing>(aircraft);
        return source >= 0 && source < 4 ? kSources[Bearing - 1][source] : "";
    });
}

template <int Side, int Bearing, int Look>
double bearingPointer(GaugeElement& element) {
    return readyValue([&](const Aircraft& aircraft) {
        showOnlyIn(element, inLook(aircraft, Look));
        // For example, bearing 2 on source 3 (FMS) turns to 60 degrees. With no PFD or an unknown
        // source, the pointer parks at 180.
        static constexpr double kAngles[2][4] = {{-50, -20, 5, 35}, {-40, -5, 20, 60}};
        const int32_t source = bearingSource<Side, Bearing>(aircraft);
        return source >= 0 && source < 4 ? kAngles[Bearing - 1][source] : 180.0;
    });
}

// Both tooltips share this one argument list; bearing 1's tip uses %1 and bearing 2's uses %2.
template <int Side>
const std::vector<TooltipArgument> kBearingArguments{{bearingText<Side, 1>, nullptr},
                                                     {bearingText<Side, 2>, nullptr}};
template <int Side>
const Tooltip kBearing1Tip{"1st Bearing Source (%1!s!)", &kBearingArguments<Side>};
template <int Side>
const Tooltip kBearing2Tip{"2nd Bearing Source (%2!s!)", &kBearingArguments<Side>};
const Tooltip kHsiTip{"EHSI Full / Arc Mode", nullptr};
const Tooltip kTimeToGoTip{"Ground Speed / Time to Go", nullptr};
const Tooltip kNavSourceTip{"Set NAV Radio as Navigation Source", nullptr};
const Tooltip kFmsSourceTip{"Set FMS as Navigation Source", nullptr};
const Tooltip kDecisionHeightTip{"Decision Height Selection", nullptr};

template <int Side>
std::vector<MouseControl> panelControls() {
    using platform::kMouseLeftSingle;
    // Bearing 1's knob steps -1 on its first handler and +1 on its second, and bearing 2's order
    // is swapped. The DH knob repeats while held. The rectangles match those painted by
    // paintDisplayControlFace.
    return {
        mouseControl(25, 49, 20, 20, &kBearing1Tip<Side>,
                     knobUpperLower(20, 20, stepBearing<Side, 1, -1>, stepBearing<Side, 1, 1>,
                                    kMouseLeftSingle)),
        mouseControl(178, 49, 20, 20, &kBearing2Tip<Side>,
                     knobUpperLower(20, 20, stepBearing<Side, 2, 1>, stepBearing<Side, 2, -1>,
                                    kMouseLeftSingle)),
        pushButton(22, 11, 24, 22, &kHsiTip, toggleHsiFormat<Side>),
        pushButton(49, 11, 24, 22, &kTimeToGoTip, toggleTimeToGo<Side>),
        pushButton(154, 11, 22, 22, &kNavSourceTip, selectNavSource<Side, false>),
        pushButton(180, 11, 22, 22, &kFmsSourceTip, selectNavSource<Side, true>),
        mouseControl(
            79, 39, 30, 30, &kDecisionHeightTip,
            knobHalves(30, 30, stepDecisionHeight<-1>, stepDecisionHeight<1>, kLeftRepeat)),
        pushButton(126, 11, 24, 22, &kElapsedTimeTip, elapsedTimeButton(Side)),
    };
}

void paintPointer(platform::gfx::Canvas& canvas, const Artwork& artwork, int) {
    // Each pointer artwork has one frame, so its look comes from the label, D or L.
    const bool lit = artwork.label[0] == 'L';
    canvas.drawLine(platform::gfx::Pen{lit ? 0xFFFFF2B0 : 0xFFE8E8E8, 2.5}, {4, 1}, {4, 9});
}

} // namespace

// Frame 0 is the unlit face and any later frame the lit one. Every key and knob here sits at a
// rectangle also used by panelControls.
void paintDisplayControlFace(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    const bool lit = frame > 0;
    drawFace(canvas, artwork, lit);
    drawKey(canvas, {22, 11, 24, 22}, "HSI", lit);
    drawKey(canvas, {49, 11, 24, 22}, "GS", lit);
    drawKey(canvas, {126, 11, 24, 22}, "ET", lit);
    drawKey(canvas, {154, 11, 22, 22}, "NAV", lit);
    drawKey(canvas, {180, 11, 22, 22}, "FMS", lit);
    drawKnob(canvas, {25, 49, 20, 20}, lit);
    drawKnob(canvas, {79, 39, 30, 30}, lit);
    drawKnob(canvas, {178, 49, 20, 20}, lit);
    drawEngraving(canvas, "BRG 1", 35, 38, 8, lit);
    drawEngraving(canvas, "DH", 94, 28, 8, lit);
    drawEngraving(canvas, "BRG 2", 188, 38, 8, lit);
}

namespace {

constexpr Artwork kDisplayControlFace{"display control panel", 221, 72, 1,
                                      paintDisplayControlFace, ""};
constexpr Artwork kDisplayControlLit{"display control panel lighting", 221, 72, 2,
                                     paintDisplayControlFace,          ""};
constexpr Artwork kPointerDay{"bearing pointer", 9, 10, 1, paintPointer, "D"};
constexpr Artwork kPointerLit{"bearing pointer lit", 9, 10, 1, paintPointer, "L"};

// The lit pair starts hidden, and bearingPointer shows whichever pair matches the current look.
template <int Side, int Look>
std::vector<GaugeElement> pointers(const Artwork& artwork) {
    std::vector<GaugeElement> elements = {
        needleElement(artwork, 33, 57, 0, 1, 90.0, bearingPointer<Side, 1, Look>),
        needleElement(artwork, 189, 57, 8, 1, 90.0, bearingPointer<Side, 2, Look>)};
    if (Look != Lights::kUnlit) {
        elements[0].flags = elements[1].flags = platform::kImageHidden;
    }
    return elements;
}

template <int Side>
GaugeElement displayControlRoot() {
    // The gauge gets the day pointers plus one lit pair for kAnyLitLook.
    std::vector<GaugeElement> children = pointers<Side, Lights::kUnlit>(kPointerDay);
    for (GaugeElement& pointer : pointers<Side, kAnyLitLook>(kPointerLit)) {
        children.push_back(std::move(pointer));
    }
    return panelRoot(kDisplayControlFace, kDisplayControlLit, std::move(children));
}

} // namespace

std::vector<GaugeElement> displayControlCopyElements() {
    // The copy carries six pointers, as day, panel-lit and flood-lit pairs for side 1, all moved
    // onto the main panel by the panel offset.
    std::vector<GaugeElement> elements = pointers<1, Lights::kUnlit>(kPointerDay);
    for (GaugeElement& pointer : pointers<1, Lights::kPanelLit>(kPointerLit)) {
        elements.push_back(std::move(pointer));
    }
    for (GaugeElement& pointer : pointers<1, Lights::kFloodLit>(kPointerLit)) {
        elements.push_back(std::move(pointer));
    }
    return shiftedElements(std::move(elements), kPanelCopyDx, kPanelCopyDy);
}

std::vector<MouseControl> displayControlCopyControls() {
    return shiftedControls(panelControls<1>(), kPanelCopyDx, kPanelCopyDy);
}

// The panels have no callback; each gauge builds its own root and control list for its side.
platform::GaugeHeader brg1Gauge{.name = "Brg1",
                                .widthMm = 221,
                                .callback = nullptr,
                                .root = displayControlRoot<1>(),
                                .controls = panelControls<1>()};

platform::GaugeHeader brg2Gauge{.name = "Brg2",
                                .widthMm = 221,
                                .callback = nullptr,
                                .root = displayControlRoot<2>(),
                                .controls = panelControls<2>()};

} // namespace tavi

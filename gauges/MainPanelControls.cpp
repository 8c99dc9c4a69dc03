/*
 * Builds the main panel's own controls and the elements that draw them. The mouse areas cover the
 * RMU 1 and MFD 1 bezels, the baro and standby instrument, the lights, COM audio and window
 * buttons. The elements draw the control faces, COM lights, window buttons and PFD markers, and
 * the guidance panel and other instrument copies are appended after them. Every handler goes
 * through actOnAircraft, actOn or onScreen and touches a system or screen only when it exists.
 * Coordinates are written twice, once in the mouse areas and once in paintControlFaces, so a moved
 * control must be moved in both places; kMfdKeyX is the only table the two share.
 */
#include "gauges/MainPanelControls.h"

#include "airframe/Lights.h"
#include "avionics/Baro.h"
#include "avionics/Radio.h"
#include "core/Imports.h"
#include "displays/Eicas.h"
#include "displays/Isi.h"
#include "displays/Mfd.h"
#include "displays/Pfd.h"
#include "displays/Rmu.h"
#include "gauges/GuidancePanel.h"
#include "gauges/InstrumentCopies.h"
#include "gauges/PanelParts.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelWindows.h"

#include <utility>

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::MouseArea;
using platform::MouseControl;
using platform::Tooltip;
using platform::TooltipArgument;

// Both STD buttons set this value, on the main baro and on the standby baro.
constexpr float kStandardPressure = 29.92f;
// The brightness change per repeat of the standby + and - areas.
constexpr int32_t kBrightnessStep = 5;

// Finds the screen of type Screen for displayId through screenOf and runs the action on it. If
// there is no such screen, the action is skipped; either way the result is actOnAircraft's.
template <typename Screen, typename Action>
bool onScreen(int displayId, Action action) {
    return actOnAircraft([&](Aircraft& aircraft) {
        if (Screen* screen = screenOf<Screen>(aircraft, displayId)) {
            action(*screen);
        }
    });
}

// Keys 1 to 6 are the left line keys, 7 to 12 the right ones and 13 to 18 the lower row; each is
// passed the raw mouse flags.
template <int32_t Key>
bool rmuKey(int, int, uint32_t flags) {
    return onScreen<Rmu>(kRmuLeft, [&](Rmu& rmu) { rmu.onKey(Key, flags); });
}

template <int32_t Knob>
bool rmuKnob(int, int, uint32_t flags) {
    return onScreen<Rmu>(kRmuLeft, [&](Rmu& rmu) {
        // Only a left single click turns the knob; any other event reaches the aircraft and
        // changes nothing.
        if (flags & platform::kMouseLeftSingle) {
            rmu.onKnob(Knob, flags);
        }
    });
}

// A bezel button of MFD 1 (0..5 from the left), or a range knob half: the small step on a left
// click, the large one on a right click.
template <int32_t Button>
bool mfdButton(int, int, uint32_t) {
    return onScreen<Mfd>(kMfdLeft, [](Mfd& mfd) { mfd.onButton(Button); });
}

// The knob code depends on the click: on the increment half, a right click sends kKnobLargeUp and
// a left click sends kKnobSmallUp.
template <int32_t SmallStep, int32_t LargeStep>
bool mfdRangeKnob(int, int, uint32_t flags) {
    return onScreen<Mfd>(
        kMfdLeft, [&](Mfd& mfd) { mfd.onButton(isRightClick(flags) ? LargeStep : SmallStep); });
}

template <int Step>
bool scrollMessages(int, int, uint32_t) {
    // Steps -1 and 1 come from the two halves of the MSG knob.
    return onScreen<Eicas>(kEicasDisplay, [](Eicas& eicas) { eicas.scrollMessages(Step); });
}

template <typename Action>
bool onBaro(Action action) {
    return actOn(&Aircraft::baro, action);
}

template <int Step>
bool stepStandbyBrightness(int, int, uint32_t) {
    // Adds the step to the current brightness field: each repeat of + adds 5, and each repeat of -
    // subtracts 5.
    return onScreen<Isi>(kStandbyInstrument,
                         [](Isi& isi) { isi.setBrightness(isi.brightness + Step); });
}

bool pressCage(int, int, uint32_t flags) {
    // The cage button stays pressed until the left button is released or the mouse leaves, so
    // dragging off the key also lets it go.
    const bool released = (flags & (platform::kMouseLeftRelease | platform::kMouseLeave)) != 0;
    return onScreen<Isi>(kStandbyInstrument, [&](Isi& isi) { isi.setCageButton(!released); });
}

template <int32_t Window>
bool toggleWindow(int, int, uint32_t) {
    // The aircraft only has to be ready; the handler then sends the window toggle event with the
    // window's id.
    return actOnAircraft(
        [](Aircraft&) { panelServices().sendKeyEvent(kToggleWindowEvent, Window); });
}

// Both texts fill their tooltip's %1!s! slot; a missing lights system reads as off.
const char* floodLightsText() {
    return readyText([](const Aircraft& aircraft) {
        const Lights* lights = aircraft.lights();
        return onOffText(lights && lights->floodLightsOn());
    });
}

const char* panelLightsText() {
    return readyText([](const Aircraft& aircraft) {
        const Lights* lights = aircraft.lights();
        return onOffText(lights && lights->panelLightsOn());
    });
}

const std::vector<TooltipArgument> kFloodArguments{{floodLightsText, nullptr}};
const std::vector<TooltipArgument> kPanelArguments{{panelLightsText, nullptr}};
const Tooltip kSquelchTip{"Squelch Control", nullptr};
const Tooltip kDimmingTip{"Dimming", nullptr};
const Tooltip kChangeSideTip{"Change Side", nullptr};
const Tooltip kStoreTip{"Store Frequency", nullptr};
const Tooltip kIdentTip{"Transpoder Identification", nullptr};
const Tooltip kPageTip{"Page Control", nullptr};
const Tooltip kScrollTip{"Scroll Messages", nullptr};
const Tooltip kBaroUnitTip{"Barometric Pressure IN / HPA Selection", nullptr};
const Tooltip kStandardTip{"Set Standard Pressure", nullptr};
const Tooltip kPressureTip{"Pressure Selection", nullptr};
const Tooltip kBrighterTip{"Increase Brightness", nullptr};
const Tooltip kDimmerTip{"Decrease Brightness", nullptr};
const Tooltip kCageTip{"Cage", nullptr};
const Tooltip kFloodTip{"Flood Lights (%1!s!)", &kFloodArguments};
const Tooltip kPanelTip{"Panel Lights (%1!s!)", &kPanelArguments};
const Tooltip kCom1Tip{"Toggle COM1 Radio", nullptr};
const Tooltip kCom2Tip{"Toggle COM2 Radio", nullptr};
const Tooltip kOverheadTip{"Show/Hide Overhead", nullptr};
const Tooltip kCduTip{"Show/Hide FMS", nullptr};
const Tooltip kThrottleTip{"Show/Hide Throttles", nullptr};
const Tooltip kPressurisationTip{"Show/Hide Pressure Panel", nullptr};
const Tooltip kThrustRatingTip{"Show/Hide Thrust Rating", nullptr};

// A single area covering the whole key, flagged kSpringKey; the RMU keys and the cage key use it.
MouseControl springKey(int x, int y, int width, int height, const Tooltip* tooltip,
                       platform::MouseHandler handler) {
    return mouseControl(x, y, width, height, tooltip,
                        {wholeArea(width, height, handler, kSpringKey)});
}

std::vector<MouseControl> rmuBezel() {
    // The line key rows: the left keys sit at x 709 and the right keys at 854, each 16 by 10.
    constexpr int kLineKeyY[] = {657, 674, 699, 716, 741, 758};
    constexpr platform::MouseHandler kLeftKeys[] = {rmuKey<1>, rmuKey<2>, rmuKey<3>,
                                                    rmuKey<4>, rmuKey<5>, rmuKey<6>};
    constexpr platform::MouseHandler kRightKeys[] = {rmuKey<7>,  rmuKey<8>,  rmuKey<9>,
                                                     rmuKey<10>, rmuKey<11>, rmuKey<12>};
    std::vector<MouseControl> controls;
    for (int line = 0; line < 6; ++line) {
        controls.push_back(springKey(709, kLineKeyY[line], 16, 10, nullptr, kLeftKeys[line]));
        controls.push_back(springKey(854, kLineKeyY[line], 16, 10, nullptr, kRightKeys[line]));
    }
    controls.push_back(springKey(736, 792, 18, 11, &kSquelchTip, rmuKey<13>));
    controls.push_back(springKey(757, 792, 18, 11, &kDimmingTip, rmuKey<14>));
    controls.push_back(springKey(778, 792, 18, 11, &kChangeSideTip, rmuKey<15>));
    controls.push_back(springKey(799, 792, 18, 11, &kStoreTip, rmuKey<16>));
    controls.push_back(springKey(736, 812, 18, 11, &kIdentTip, rmuKey<17>));
    controls.push_back(springKey(757, 812, 18, 11, &kPageTip, rmuKey<18>));

    // The tuning knobs: the outer ring in the upper quarters, the inner one in the lower.
    std::vector<MouseArea> quarters = {
        wholeArea(16, 16, rmuKnob<24>, kLeftRepeat, platform::Cursor::DownArrow),
        wholeArea(16, 16, rmuKnob<23>, kLeftRepeat, platform::Cursor::UpArrow),
        wholeArea(16, 16, rmuKnob<22>, kLeftRepeat, platform::Cursor::DownArrow),
        wholeArea(16, 16, rmuKnob<21>, kLeftRepeat, platform::Cursor::UpArrow)};
    // Quarters 0 to 3 become top left, top right, bottom left and bottom right of the 32-pixel
    // knob. Outer ring codes 24 and 23 are on top and inner codes 22 and 21 below, with decrement
    // on the left.
    quarters[1].x = quarters[3].x = 16;
    quarters[2].y = quarters[3].y = 16;
    controls.push_back(mouseControl(820, 798, 32, 32, nullptr, std::move(quarters)));
    return controls;
}

constexpr int kMfdKeyX[] = {467, 497, 527, 557, 587, 617};

// Six bezel buttons along y 787, 30 apart, sending codes 0 to 5.
std::vector<MouseControl> mfdBezel() {
    constexpr platform::MouseHandler kKeys[] = {mfdButton<0>, mfdButton<1>, mfdButton<2>,
                                                mfdButton<3>, mfdButton<4>, mfdButton<5>};
    std::vector<MouseControl> controls;
    for (int key = 0; key < 6; ++key) {
        controls.push_back(pushButton(kMfdKeyX[key], 787, 24, 16, nullptr, kKeys[key]));
    }
    // The range knob's left half steps down and its right half steps up; both repeat for either
    // mouse button.
    controls.push_back(
        mouseControl(657, 797, 42, 22, nullptr,
                     knobHalves(42, 22, mfdRangeKnob<Mfd::kKnobSmallDown, Mfd::kKnobLargeDown>,
                                mfdRangeKnob<Mfd::kKnobSmallUp, Mfd::kKnobLargeUp>, kBothRepeat)));
    return controls;
}

// IN toggles the PFD 1 baro unit. STD and the pressure knob at 348 and 386 act on the main baro;
// those at 808 and 836 act on the standby baro.
std::vector<MouseControl> baroAndStandbyControls() {
    return {
        mouseControl(1115, 795, 20, 20, &kScrollTip,
                     knobHalves(20, 20, scrollMessages<-1>, scrollMessages<1>, kLeftRepeat)),
        pushButton(206, 792, 24, 16, &kBaroUnitTip,
                   [](int, int, uint32_t) {
                       return onScreen<Pfd>(kPfdLeft, [](Pfd& pfd) { pfd.toggleBaroUnit(); });
                   }),
        pushButton(348, 792, 24, 16, &kStandardTip,
                   [](int, int, uint32_t) {
                       return onBaro([](Baro& baro) { baro.setBaroSetting(kStandardPressure); });
                   }),
        mouseControl(386, 799, 22, 22, &kPressureTip,
                     knobHalves(
                         22, 22,
                         [](int, int, uint32_t) {
                             return onBaro([](Baro& baro) { baro.decBaroSetting(); });
                         },
                         [](int, int, uint32_t) {
                             return onBaro([](Baro& baro) { baro.incBaroSetting(); });
                         },
                         kLeftRepeat)),
        pushButton(808, 458, 20, 8, &kStandardTip,
                   [](int, int, uint32_t) {
                       return onBaro(
                           [](Baro& baro) { baro.setStandbyBaroSetting(kStandardPressure); });
                   }),
        mouseControl(836, 565, 16, 16, &kPressureTip,
                     knobHalves(
                         16, 16,
                         [](int, int, uint32_t) {
                             return onBaro([](Baro& baro) { baro.decStandbyBaroSetting(); });
                         },
                         [](int, int, uint32_t) {
                             return onBaro([](Baro& baro) { baro.incStandbyBaroSetting(); });
                         },
                         kLeftRepeat)),
        mouseControl(726, 488, 8, 22, &kBrighterTip,
                     {wholeArea(8, 22, stepStandbyBrightness<kBrightnessStep>, kLeftRepeat)}),
        mouseControl(726, 533, 8, 22, &kDimmerTip,
                     {wholeArea(8, 22, stepStandbyBrightness<-kBrightnessStep>, kLeftRepeat)}),
        springKey(752, 576, 22, 8, &kCageTip, pressCage),
    };
}

// The light toggles pass the aircraft on to Lights; the COM buttons toggle the radio's audio
// selection.
std::vector<MouseControl> lightAndAudioControls() {
    return {
        pushButton(106, 380, 16, 16, &kFloodTip,
                   [](int, int, uint32_t) {
                       return actOn(&Aircraft::lights, [](Lights& lights, Aircraft& aircraft) {
                           lights.toggleFloodLights(aircraft);
                       });
                   }),
        pushButton(68, 400, 16, 16, &kPanelTip,
                   [](int, int, uint32_t) {
                       return actOn(&Aircraft::lights, [](Lights& lights, Aircraft& aircraft) {
                           lights.togglePanelLights(aircraft);
                       });
                   }),
        pushButton(20, 649, 14, 12, &kCom1Tip,
                   [](int, int, uint32_t) {
                       return actOn(&Aircraft::radio,
                                    [](Radio& radio) { radio.toggleCom1Audio(); });
                   }),
        pushButton(46, 649, 14, 12, &kCom2Tip,
                   [](int, int, uint32_t) {
                       return actOn(&Aircraft::radio,
                                    [](Radio& radio) { radio.toggleCom2Audio(); });
                   }),
    };
}

struct WindowButton {
    int x;
    const Tooltip* tooltip;
    platform::MouseHandler handler;
};

// Index i here pairs with kWindowArt[i] in mainPanelControlElements, so both arrays must list the
// windows in the same order.
const WindowButton kWindowButtons[] = {
    {166, &kOverheadTip, toggleWindow<kOverheadWindow>},
    {196, &kCduTip, toggleWindow<kCduWindow>},
    {226, &kThrottleTip, toggleWindow<kThrottleQuadrantWindow>},
    {256, &kPressurisationTip, toggleWindow<kPedestalWindow>},
    {286, &kThrustRatingTip, toggleWindow<kThrustRatingWindow>},
};

// Five 24-pixel buttons along y 834, 30 apart.
std::vector<MouseControl> windowButtons() {
    std::vector<MouseControl> controls;
    for (const WindowButton& button : kWindowButtons) {
        controls.push_back(pushButton(button.x, 834, 24, 24, button.tooltip, button.handler));
    }
    return controls;
}

// The COM audio light: lit while selected, in each of the three looks of the panel.
template <int Com>
double comAudioLight(GaugeElement& element) {
    // Images come in pairs, off then on, one pair per look, matching the six images of the COM
    // artwork: a selected COM in look 1 gives 1 + 2 * 1 = 3.
    return readyValue([&](const Aircraft& aircraft) {
        const Radio* radio = aircraft.radio();
        const bool on =
            radio && (Com == 1 ? radio->isCom1AudioLit(aircraft) : radio->isCom2AudioLit(aircraft));
        const int look = lightingLook(aircraft);
        setBright(element, look != Lights::kUnlit);
        return (on ? 1.0 : 0.0) + 2.0 * look;
    });
}

template <int Look>
double markerX(GaugeElement& element) {
    // Shows the marker only in its own look and places it at the source value times 0.625 plus 5:
    // a value of 8 gives 10.
    return readyValue([&](const Aircraft& aircraft) {
        showOnlyIn(element, inLook(aircraft, Look));
        return element.source.value * 0.625 + 5.0;
    });
}

// A fixed offset of -20 once the aircraft is ready.
double markerY(GaugeElement&) {
    return readyValue([](const Aircraft&) { return -20.0; });
}

void paintComAudio(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    // Odd frames paint the lamp on, and frames 2 and above engrave the label lit, matching the
    // pairs that comAudioLight returns.
    const bool on = frame % 2 == 1;
    canvas.fillRectangle(on ? 0xFF40FF60 : 0xFF203020,
                         {0, 0, double(artwork.width), double(artwork.height)});
    drawEngraving(canvas, artwork.label, artwork.width / 2.0, 1, 7, frame >= 2);
}

void paintWindowButton(platform::gfx::Canvas& canvas, const Artwork& artwork, int) {
    drawKey(canvas, {0.5, 0.5, artwork.width - 1.0, artwork.height - 1.0}, artwork.label, false);
}

void paintMarker(platform::gfx::Canvas& canvas, const Artwork& artwork, int) {
    const platform::gfx::Argb colours[] = {0xFFE8E8E8, 0xFFFFF2B0, 0xFFFFFFFF};
    // The label digit indexes the colour: labels 0, 1 and 2 pick the three colours in order.
    canvas.fillPolygon(colours[artwork.label[0] - '0'], {{5, 0}, {10, 8}, {0, 8}});
}

constexpr Artwork kCom1Light{"COM 1 audio", 20, 9, 6, paintComAudio, "COM1"};
constexpr Artwork kCom2Light{"COM 2 audio", 20, 9, 6, paintComAudio, "COM2"};
constexpr Artwork kWindowArt[] = {
    {"overhead window button", 24, 24, 1, paintWindowButton, "OVH"},
    {"CDU window button", 24, 24, 1, paintWindowButton, "FMS"},
    {"throttle window button", 24, 24, 1, paintWindowButton, "THR"},
    {"pressurisation window button", 24, 24, 1, paintWindowButton, "PRS"},
    {"thrust rating window button", 24, 24, 1, paintWindowButton, "TRP"},
};
constexpr Artwork kMarkerArt[] = {{"PFD marker", 10, 8, 1, paintMarker, "0"},
                                  {"PFD marker panel lit", 10, 8, 1, paintMarker, "1"},
                                  {"PFD marker flood lit", 10, 8, 1, paintMarker, "2"}};

constexpr MovingRange kMarkerRange{-128, 128, -128, 128};

template <int Look>
GaugeElement marker() {
    // The three markers share one position, one range and the source read through kSkidToken; only
    // the look differs.
    GaugeElement element =
        movingElement(kMarkerArt[Look], 266, 794, kMarkerRange, markerX<Look>, markerY);
    element.sourceToken = kSkidToken;
    // The markers for the lit looks start hidden, so the unlit one shows until markerX sets
    // visibility.
    if (Look != Lights::kUnlit) {
        element.flags = platform::kImageHidden;
    }
    return element;
}

// The faces of the main panel's own controls, which its background does not show: the guidance
// and display control panel plates, the RMU 1 and MFD 1 bezel keys and knobs, the baro, standby,
// light, COM audio and EICAS scroll controls, and the standby compass housing.
void paintControlFaces(platform::gfx::Canvas& canvas, const Artwork&, int frame) {
    const bool lit = frame > 0;
    // Each plate is painted at its offset between save and restore, using a throwaway two-image
    // artwork and frame 0 or 1; paintGuidancePanelFace only tests for a frame above 0.
    const auto plate = [&](platform::ArtworkPainter paint, int x, int y, int width, int height) {
        const Artwork face{"", width, height, 2, paint, ""};
        canvas.save();
        canvas.translate(x, y);
        paint(canvas, face, lit ? 1 : 0);
        canvas.restore();
    };
    // The guidance plate uses the same offsets as the guidance lights and controls appended below,
    // so face, lamps and mouse areas stay aligned.
    plate(paintGuidancePanelFace, kGuidancePanelOffsetX, kGuidancePanelOffsetY, 455, 78);
    plate(paintDisplayControlFace, 458, 339, 221, 72);
    struct Key {
        double x;
        double y;
        double width;
        double height;
        const char* label;
    };
    constexpr double kLineKeyY[] = {657, 674, 699, 716, 741, 758};
    for (double y : kLineKeyY) {
        drawKey(canvas, {709, y, 16, 10}, "", lit);
        drawKey(canvas, {854, y, 16, 10}, "", lit);
    }
    // These rectangles repeat the mouse areas built above; changing one without the other
    // misaligns the face and the control.
    const Key keys[] = {
        {736, 792, 18, 11, "SQ"},   {757, 792, 18, 11, "DIM"}, {778, 792, 18, 11, "1/2"},
        {799, 792, 18, 11, "STO"},  {736, 812, 18, 11, "ID"},  {757, 812, 18, 11, "PGE"},
        {1115, 795, 20, 20, "MSG"}, {206, 792, 24, 16, "IN"},  {348, 792, 24, 16, "STD"},
        {808, 458, 20, 8, "STD"},   {726, 488, 8, 22, "+"},    {726, 533, 8, 22, "-"},
        {752, 576, 22, 8, "CAGE"},  {106, 380, 16, 16, "FLD"}, {68, 400, 16, 16, "PNL"},
        {20, 649, 14, 12, "1"},     {46, 649, 14, 12, "2"},
    };
    for (const Key& key : keys) {
        drawKey(canvas, {key.x, key.y, key.width, key.height}, key.label, lit);
    }
    for (int x : kMfdKeyX) {
        drawKey(canvas, {double(x), 787, 24, 16}, "", lit);
    }
    drawKnob(canvas, {657, 797, 42, 22}, lit);
    drawKnob(canvas, {820, 798, 32, 32}, lit);
    drawKnob(canvas, {386, 799, 22, 22}, lit);
    drawKnob(canvas, {836, 565, 16, 16}, lit);
    canvas.fillRectangle(0xFF15171A, {988, 7, 65, 40});
}

constexpr Artwork kControlFaces{"main panel controls", 1152, 860, 3, paintControlFaces, ""};

double controlFacesLook(GaugeElement& element) {
    // The look is the image index into the three images of kControlFaces, so the painter's frame
    // is the look itself.
    return readyValue([&](const Aircraft& aircraft) {
        const int look = lightingLook(aircraft);
        setBright(element, look != Lights::kUnlit);
        return static_cast<double>(look);
    });
}

template <typename Part>
void append(std::vector<Part>& to, std::vector<Part> from) {
    for (Part& part : from) {
        to.push_back(std::move(part));
    }
}

} // namespace

std::vector<GaugeElement> mainPanelControlElements() {
    // The faces artwork covers the whole 1152 by 860 panel from 0,0; the COM lights sit on row 646
    // at x 0 and 41.
    std::vector<GaugeElement> elements = {iconElement(kControlFaces, 0, 0, controlFacesLook),
                                          iconElement(kCom1Light, 0, 646, comAudioLight<1>),
                                          iconElement(kCom2Light, 41, 646, comAudioLight<2>)};
    // Five matches both kWindowArt and kWindowButtons; each image is placed at its button's mouse
    // area.
    for (int i = 0; i < 5; ++i) {
        elements.push_back(staticImage(kWindowArt[i], kWindowButtons[i].x, 834));
    }
    append(elements,
           {marker<Lights::kUnlit>(), marker<Lights::kPanelLit>(), marker<Lights::kFloodLit>()});
    // The guidance lamps are taken from the guidance panel and moved by the same offset as its
    // plate and controls.
    append(elements,
           shiftedElements(guidancePanelLights(), kGuidancePanelOffsetX, kGuidancePanelOffsetY));
    append(elements, displayControlCopyElements());
    append(elements, clockCopyElements());
    append(elements, compassCopyElements());
    append(elements, masterLightCopyElements());
    return elements;
}

std::vector<MouseControl> mainPanelControls() {
    // The order is RMU, MFD, baro and standby, lights and audio, window buttons, then the shifted
    // guidance controls and the other copies; the main panel places its four screen rectangles
    // ahead of all of these.
    std::vector<MouseControl> controls = rmuBezel();
    append(controls, mfdBezel());
    append(controls, baroAndStandbyControls());
    append(controls, lightAndAudioControls());
    append(controls, windowButtons());
    append(controls,
           shiftedControls(guidancePanelControls(), kGuidancePanelOffsetX, kGuidancePanelOffsetY));
    append(controls, displayControlCopyControls());
    append(controls, clockCopyControls());
    append(controls, masterLightCopyControls());
    return controls;
}

} // namespace tavi

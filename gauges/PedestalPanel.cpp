/*
 * Builds the pedestal gauge: a face with the flight director's pitch wheel and turn knob, and a
 * landing elevation readout with its two step keys. Each mouse handler goes through actOn, so it
 * does nothing and answers false until the aircraft is ready and the system it needs exists. The
 * element callbacks read the same systems every time they run: the pitch wheel picks one of four
 * frames, the knob pointer takes an angle and the readout fills its text buffer. The gauge has no
 * callback of its own, so all updating runs through these element callbacks.
 */
#include "airframe/Electric.h"
#include "airframe/Pressure.h"
#include "avionics/FlightDirector.h"
#include "gauges/Gauges.h"
#include "gauges/PanelParts.h"

#include <algorithm>
#include <string>

namespace tavi {

namespace {

using platform::Artwork;
using platform::GaugeElement;
using platform::MouseControl;
using platform::Tooltip;

// Sign is the direction. The lower wheel area (Climb tooltip) passes -1 and the upper one
// (Descent) passes +1. The step size comes from the director itself.
template <int Sign>
bool turnPitchWheel(int, int, uint32_t) {
    return actOn(&Aircraft::flightDirector, [](FlightDirector& director) {
        director.clickPitchWheel(Sign * director.pitchStep());
    });
}

// The left strip over the knob passes +1 and the right strip -1, each scaled by the director's
// bankStep.
template <int Sign>
bool turnKnob(int, int, uint32_t) {
    return actOn(&Aircraft::flightDirector,
                 [](FlightDirector& director) { director.turnKnob(Sign * director.bankStep()); });
}

// A left click moves the elevation by 100 and a right click by 1000, and held clicks repeat. From
// 500, a right click on the increase key gives 1500 and a left click on the decrease key gives
// 400.
template <int Sign>
bool stepLandingElevation(int, int, uint32_t flags) {
    return actOn(&Aircraft::pressure, [&](Pressure& pressure) {
        const int32_t step = isRightClick(flags) ? 1000 : 100;
        pressure.setLandingElevation(pressure.landingElevation() + Sign * step);
    });
}

// The frame is the director's phase plus 2 when the panel is lit, so phase 1 on a lit panel gives
// frame 3: stripes shifted and bright. It also sets the element bright as a side effect. A missing
// director counts as phase 0.
double pitchWheelIcon(GaugeElement& element) {
    return readyValue([&](const Aircraft& aircraft) {
        const FlightDirector* director = aircraft.flightDirector();
        const int lit = panelLit(aircraft);
        setBright(element, lit != 0);
        return (director ? director->pitchWheelPhase() : 0) + 2.0 * lit;
    });
}

// The needle value is the knob command scaled by -3, so a command of 10 reads -30. A missing
// director holds the needle at 0.
double turnKnobPointer(GaugeElement&) {
    return readyValue([](const Aircraft& aircraft) {
        const FlightDirector* director = aircraft.flightDirector();
        return director ? -director->turnKnobCommand() * 3.0 : 0.0;
    });
}

// The readout is dark while bus 1 has no power; the buttons work regardless.
void landingElevationText(GaugeElement& element) {
    std::string text;
    if (const Aircraft* aircraft = readyAircraft()) {
        const Electric* electric = aircraft->electric();
        const Pressure* pressure = aircraft->pressure();
        if (electric && pressure && electric->isPowered(Electric::kDcBus1)) {
            text = pressure->landingElevationText();
        }
    }
    // The text is cut to leave room for the terminator, so an 8-byte buffer takes at most 7
    // characters. An empty text leaves the readout blank.
    const std::size_t length = std::min(text.size(), element.text.size() - 1);
    std::copy_n(text.begin(), length, element.text.begin());
    element.text[length] = '\0';
}

void paintPedestalFace(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    const bool lit = frame > 0;
    drawFace(canvas, artwork, lit);
    drawEngraving(canvas, "PITCH", 82, 18, 11, lit);
    drawEngraving(canvas, "TURN", 308, 18, 11, lit);
    drawKnob(canvas, {268, 40, 80, 80}, lit);
    drawEngraving(canvas, "LDG ELEV", 145, 250, 10, lit);
    // Black well behind the readout, 2 pixels larger on every side than its 70 by 24 element at
    // 110, 270.
    canvas.fillRectangle(0xFF000000, {108, 268, 74, 28});
    drawKey(canvas, {220, 258, 20, 20}, "+", lit);
    drawKey(canvas, {220, 283, 20, 20}, "-", lit);
}

void paintPitchWheel(platform::gfx::Canvas& canvas, const Artwork& artwork, int frame) {
    canvas.fillRectangle(0xFF202226, {0, 0, double(artwork.width), double(artwork.height)});
    // Odd frames move the 3-pixel stripes by 5, half their 10-pixel pitch. Frames 2 and up use the
    // lit colour.
    const double shift = (frame % 2) * 5.0;
    for (double y = 2.0 + shift; y < artwork.height; y += 10.0) {
        canvas.fillRectangle(frame >= 2 ? 0xFFFFF2B0 : 0xFF8A9098, {4, y, artwork.width - 8.0, 3});
    }
}

void paintTurnPointer(platform::gfx::Canvas& canvas, const Artwork&, int) {
    // A vertical stroke rising from (55, 56), the same point pedestalRoot gives as the needle's
    // pivot.
    canvas.drawLine(platform::gfx::Pen{0xFFE8E8E8, 4.0}, {55, 56}, {55, 20});
}

constexpr Artwork kPedestalFace{"pedestal", 400, 310, 1, paintPedestalFace, ""};
constexpr Artwork kPedestalLit{"pedestal lighting", 400, 310, 2, paintPedestalFace, ""};
// Four frames, which paintPitchWheel tells apart by frame % 2 and frame >= 2, as pitchWheelIcon's
// phase plus 2 selects them.
constexpr Artwork kPitchWheel{"pitch wheel", 36, 90, 4, paintPitchWheel, ""};
constexpr Artwork kTurnPointer{"turn knob pointer", 110, 112, 1, paintTurnPointer, ""};
constexpr Artwork kReadout{"landing elevation", 70, 24, 1, paintBlank, ""};

const Tooltip kPitchUpTip{"Climb", nullptr};
const Tooltip kPitchDownTip{"Descent", nullptr};
const Tooltip kTurnTip{"Turn Control Knob", nullptr};
const Tooltip kIncreaseTip{"Increase Landing Elevation", nullptr};
const Tooltip kDecreaseTip{"Decrease Landing Elevation", nullptr};

// Starts as a static image of the blank kReadout artwork, then becomes a text element filled by
// landingElevationText at the same 70 by 24 size.
GaugeElement readout() {
    GaugeElement element = staticImage(kReadout, 110, 270);
    element.kind = platform::ElementKind::String;
    element.fillText = landingElevationText;
    element.width = 70;
    element.height = 24;
    element.font = "Quartz";
    element.fontSize = 20.0;
    element.colour = 0xFFDDDAD1;
    return element;
}

GaugeElement pedestalRoot() {
    return panelRoot(kPedestalFace, kPedestalLit,
                     {iconElement(kPitchWheel, 64, 40, pitchWheelIcon),
                      needleElement(kTurnPointer, 308, 81, 55, 56, 90.0, turnKnobPointer),
                      readout()});
}

// The two pitch areas cover 40 to 80 and 90 to 130 of the 90-pixel wheel, leaving 10 pixels with
// no click between them. Three 35-pixel strips from 255 to 360 split the turn knob into turn,
// centre and turn back.
std::vector<MouseControl> pedestalControls() {
    using platform::Cursor;
    return {
        mouseControl(64, 90, 36, 40, &kPitchUpTip,
                     {wholeArea(36, 40, turnPitchWheel<-1>, kLeftRepeat, Cursor::UpArrow)}),
        mouseControl(64, 40, 36, 40, &kPitchDownTip,
                     {wholeArea(36, 40, turnPitchWheel<1>, kLeftRepeat, Cursor::DownArrow)}),
        mouseControl(255, 35, 35, 100, &kTurnTip,
                     {wholeArea(35, 100, turnKnob<1>, kLeftRepeat, Cursor::DownArrow)}),
        pushButton(290, 35, 35, 100, &kTurnTip,
                   [](int, int, uint32_t) {
                       return actOn(&Aircraft::flightDirector,
                                    [](FlightDirector& director) { director.centreTurnKnob(); });
                   }),
        mouseControl(325, 35, 35, 100, &kTurnTip,
                     {wholeArea(35, 100, turnKnob<-1>, kLeftRepeat, Cursor::UpArrow)}),
        mouseControl(220, 258, 20, 20, &kIncreaseTip,
                     {wholeArea(20, 20, stepLandingElevation<1>, kBothRepeat)}),
        mouseControl(220, 283, 20, 20, &kDecreaseTip,
                     {wholeArea(20, 20, stepLandingElevation<-1>, kBothRepeat)}),
    };
}

} // namespace

platform::GaugeHeader pedestalGauge{.name = "Pedestal",
                                    .widthMm = 400,
                                    .callback = nullptr,
                                    .root = pedestalRoot(),
                                    .controls = pedestalControls()};

} // namespace tavi

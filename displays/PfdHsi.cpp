/*
 * Draws the horizontal situation indicator in two forms: a full compass rose about one centre, and
 * a partial arc about a lower centre that shows only the sector around the heading. Each symbol is
 * drawn after its own place() call, which moves the drawing to a centre and turns it by an angle.
 * The angle is usually a bearing minus the heading, so the symbol keeps its place against the
 * rotating card. The card and the fixed aircraft symbols go through drawLayer with their own
 * layers, the card taking the heading as its input. Course arrow, deviation bar and to/from
 * triangle come from drawCourseDeviation, which reads either radio or FMS data from the frame.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/Radio.h"
#include "displays/Pfd.h"
#include "displays/PfdPalette.h"
#include "fms/LnavState.h"

#include <array>

namespace tavi {

using platform::gfx::Argb;
using platform::gfx::Canvas;
using platform::gfx::RectF;

namespace {

// Pivot of the rose: every rose symbol is placed about this point.
constexpr Pfd::PointF kRoseCentre{200, 380};
// The arc's pivot lies lower than the rose's, so the card's sector over the aircraft fills the
// area above it.
constexpr Pfd::PointF kArcCentre{200, 435};

// One card label and its x offset, shifting the string left so it sits centred on its radial.
struct CardLabel {
    const char* text;
    double x;
};
// Entry i sits at bearing 30 * i, so N is at 0, E (index 3) at 90, S at 180 and W at 270; the
// numbers are tens of degrees.
constexpr std::array<CardLabel, 12> kCardLabels = {{{"N", -8},
                                                    {"3", -6},
                                                    {"6", -6},
                                                    {"E", -7},
                                                    {"12", -10},
                                                    {"15", -10},
                                                    {"S", -7},
                                                    {"21", -10},
                                                    {"24", -10},
                                                    {"W", -10},
                                                    {"30", -10},
                                                    {"33", -10}}};

// The red cross over the deviation dots of a course without a source.
void drawCourseFlag(Canvas& canvas) {
    // Both lines cross at the placed origin, so the cross turns with whatever course angle the
    // caller placed before it.
    canvas.drawLine(pfd::kRed3, {-34, -7}, {34, 7});
    canvas.drawLine(pfd::kRed3, {-34, 7}, {34, -7});
}

// A toFrom of 1 draws the triangle toward negative y, up the course line, and 2 draws it mirrored;
// any other value draws nothing.
void drawToFrom(Canvas& canvas, int32_t toFrom) {
    if (toFrom != 1 && toFrom != 2) {
        return;
    }
    const double y = toFrom == 1 ? -15.0 : 15.0;
    const double tip = toFrom == 1 ? -28.0 : 28.0;
    canvas.drawLine(pfd::kWhite15, {-21, y}, {21, y});
    canvas.drawLine(pfd::kWhite15, {-21, y}, {0, tip});
    canvas.drawLine(pfd::kWhite15, {21, y}, {0, tip});
}

// Angle from the heading, raised into 0..360.
float relativeAngle(float angle, float heading) {
    // Only negative differences are raised. For example, angle 10 and heading 350 give -340, then
    // 20. A difference already at or above 360 is returned as it stands.
    float r = angle - heading;
    while (r < 0.0f) {
        r += 360.0f;
    }
    return r;
}

// True within 48 degrees either side of the heading, for r in 0..360: 312..360 is the left side
// and 0..48 the right.
bool withinArcWindow(float r) {
    return (r >= 312.0f && r <= 360.0f) || (r >= 0.0f && r <= 48.0f);
}

} // namespace

// Radio deviation is scaled so that kCdiFullScale maps to 40 units; half of full scale gives 20
// units. FMS deviation is multiplied by 40, so 1.0 gives 40 units. Nothing is drawn without a nav
// signal, when unpowered()[2] is set, or without a valid lnav.
void Pfd::drawCourseDeviation(Canvas& canvas, const Frame& frame, PointF centre,
                              const platform::gfx::Path& bar) const {
    const double courseAngle = frame.course - frame.heading;
    // Places again at the course angle and then moves along the rotated x axis, which runs across
    // the course line, so the bar slides sideways from it.
    auto shifted = [&](double offset) {
        place(canvas, centre, courseAngle);
        canvas.translate(offset, 0);
    };
    if (!frame.fmsSource) {
        if (frame.nav->navSignal() == 0 || frame.nav->unpowered()[2]) {
            return;
        }
        shifted(frame.nav->cdiDeviation() * 40.0 / RadioUnit::kCdiFullScale);
        canvas.fillPath(pfd::kGreen, bar);
        // Comparing addresses tells the rose's bar from the arc's; only the rose's bar gets an
        // outline.
        if (&bar == &shapes.roseDeviationBar) {
            canvas.drawPath(pfd::kGreen2, bar);
        }
        // Placing again undoes the sideways move, so the triangle sits on the course line itself.
        if (!frame.nav->hasLocalizer()) {
            place(canvas, centre, courseAngle);
            drawToFrom(canvas, frame.nav->toFrom());
        }
        return;
    }
    if (!frame.lnav || !frame.lnav->valid) {
        return;
    }
    shifted(frame.lnav->deviation * 40.0);
    canvas.fillPath(pfd::kMagenta, bar);
    if (&bar == &shapes.roseDeviationBar) {
        canvas.drawPath(pfd::kMagenta2, bar);
    }
    // With an FMS source the triangle always takes the first direction.
    place(canvas, centre, courseAngle);
    drawToFrom(canvas, 1);
}

void Pfd::drawHsiRose(Canvas& canvas, const Frame& frame) {
    // Drops any clip already on the canvas, so it cannot cut into the rose.
    canvas.resetClip();
    const float h = frame.heading;
    const bool failed = frame.headingFailed;
    if (!failed) {
        // The track mark is turned by the drift angle and drawn only while the heading is valid.
        place(canvas, kRoseCentre, adc->driftAngle);
        canvas.drawPath(pfd::kMagenta2, shapes.roseTrack);
    }
    if (adc->selfTest(side)) {
        place(canvas, kRoseCentre, 0.0);
        textCentred(canvas, "HDG", font16, pfd::kRed, -50);
        textCentred(canvas, "TEST", font16, pfd::kRed, -36);
    }
    // The heading is the card layer's changing input; the card is drawn into the layer's own
    // canvas.
    drawLayer(canvas, layers.roseCard, {h, 0.0}, [&](Canvas& card) {
        // Turning by -h brings the current heading to the top of the card.
        place(card, kRoseCentre, -h);
        card.drawPath(pfd::kWhite15, shapes.roseTicks);
        // Half the text height shifts each label so it sits centred on radius 59.
        const double half = card.measureString("N", font16).height / 2.0;
        for (std::size_t i = 0; i < kCardLabels.size(); ++i) {
            // Each label goes on its own radial; with h = 90, E (i = 3) lands at angle 0, at the
            // top.
            place(card, kRoseCentre, -h + 30.0 * static_cast<double>(i));
            card.drawString(kCardLabels[i].text, font16, pfd::kWhite,
                            {kCardLabels[i].x, -59 - half});
        }
    });
    if (!failed) {
        place(canvas, kRoseCentre, flightDirector->headingBug() - h);
        canvas.drawPath(pfd::kCyan2, shapes.roseBug);
    }
    // The flag and the dots go on the course line, or straight up when the heading has failed or
    // the course is unknown.
    place(canvas, kRoseCentre, failed || !frame.courseKnown ? 0.0 : frame.course - h);
    const bool noRadio = !frame.fmsSource && frame.nav->navSignal() == 0;
    const bool noLnav = frame.fmsSource && !(frame.lnav && frame.lnav->valid);
    // The red cross marks a course with no usable source: no radio signal, no valid lnav,
    // unpowered()[2] set, a failed heading or an unknown course.
    if (noRadio || failed || !frame.courseKnown || frame.nav->unpowered()[2] || noLnav) {
        drawCourseFlag(canvas);
    }
    // The dots are drawn over the flag with the same placement, so the cross lies across them.
    canvas.drawPath(pfd::kWhite15, shapes.deviationDots);
    if (bearing1Valid && !failed) {
        place(canvas, kRoseCentre, bearing1Angle - h);
        canvas.drawPath(pfd::kCyan1, shapes.roseBearing1);
        canvas.fillPath(pfd::kCyan, shapes.roseBearing1);
        canvas.drawEllipse(pfd::kCyan25, {-6, -32, 12, 12});
    }
    if (bearing2Valid && !failed) {
        place(canvas, kRoseCentre, bearing2Angle - h);
        canvas.drawPath(pfd::kWhite2, shapes.roseBearing2);
    }
    // The arrow is magenta for an FMS course and green for a radio course; the deviation bar
    // follows it and takes the same colour rule.
    if (!failed && frame.courseKnown) {
        place(canvas, kRoseCentre, frame.course - h);
        const Argb colour = frame.fmsSource ? pfd::kMagenta : pfd::kGreen;
        canvas.drawPath(frame.fmsSource ? pfd::kMagenta2 : pfd::kGreen2, shapes.roseCourse);
        canvas.fillPath(colour, shapes.roseCourse);
        drawCourseDeviation(canvas, frame, kRoseCentre, shapes.roseDeviationBar);
    }
    // The symbols layer has no inputs: the aircraft and the fixed marks never turn.
    drawLayer(canvas, layers.roseSymbols, {}, [this](Canvas& symbols) {
        place(symbols, kRoseCentre, 0.0);
        symbols.drawPath(pfd::kWhite1, shapes.hsiAircraft);
        symbols.drawPath(pfd::kWhite15, shapes.roseFixedMarks);
    });
    place(canvas, kRoseCentre, 0.0);
    // Failure text is drawn last, so it lies over everything else in the rose.
    if (failed) {
        textCentred(canvas, "HDG", font16, pfd::kRed, -50);
        textCentred(canvas, "FAIL", font16, pfd::kRed, -36);
    }
}

// Works like drawHsiRose, but the card is clipped to a wedge above the centre. A numeric heading
// readout is added. The bug and the bearing pointers appear only when their angle falls inside the
// shown sector.
void Pfd::drawHsiArc(Canvas& canvas, const Frame& frame) {
    canvas.resetClip();
    const float h = frame.heading;
    const bool failed = frame.headingFailed;
    if (adc->selfTest(side)) {
        place(canvas, kArcCentre, 0.0);
        textCentred(canvas, "HDG", font18, pfd::kRed, -100);
        textCentred(canvas, "TEST", font18, pfd::kRed, -86);
    }
    if (!failed) {
        place(canvas, kArcCentre, adc->driftAngle);
        canvas.drawPath(pfd::kMagenta2, shapes.arcTrack);
    }
    drawLayer(canvas, layers.arcCard, {h, 0.0}, [&](Canvas& card) {
        place(card, kArcCentre, 0.0);
        card.drawArc(pfd::kWhite15, {-133, -133, 266, 266}, 222, 96);
        // Clips the ticks and labels drawn after it to a triangle that opens upward from the
        // centre.
        card.clipPolygon({{0, 0}, {-222, -200}, {222, -200}});
        place(card, kArcCentre, -h);
        card.drawPath(pfd::kWhite15, shapes.arcTicks);
        const double half = card.measureString("N", font16).height / 2.0;
        for (std::size_t i = 0; i < kCardLabels.size(); ++i) {
            const double bearing = 30.0 * static_cast<double>(i);
            // Labels far outside the window are clipped away anyway.
            const float r = relativeAngle(static_cast<float>(bearing), h);
            // Labels more than 60 degrees off the heading are skipped. With h = 0, labels at 0,
            // 30, 60, 300 and 330 are drawn; exactly 60 or 300 passes.
            if (r > 60.0f && r < 300.0f) {
                continue;
            }
            place(card, kArcCentre, -h + bearing);
            card.drawString(kCardLabels[i].text, font16, pfd::kWhite,
                            {kCardLabels[i].x, -107 - half});
        }
    });
    place(canvas, kArcCentre, 0.0);
    canvas.drawPath(pfd::kWhite15, shapes.arcReadoutBox);
    if (!failed) {
        textCentred(canvas, headingReadoutText(h), font16, pfd::kGreen, -161);
        // The bug is turned by its relative angle, which is the same turn as bug - h, and appears
        // only within the 48-degree window.
        const float bug = relativeAngle(flightDirector->headingBug(), h);
        if (withinArcWindow(bug)) {
            place(canvas, kArcCentre, bug);
            canvas.drawPath(pfd::kCyan2, shapes.arcBug);
        }
    } else {
        textCentred(canvas, "- - -", font16, pfd::kAmber, -161);
    }
    // A pointer is shown when it lies within the window, or within 48 degrees of the reciprocal
    // (132..228).
    auto bearingShown = [&](bool valid, float angle) {
        const float r = relativeAngle(angle, h);
        return !failed && valid && (withinArcWindow(r) || (r >= 132.0f && r <= 228.0f));
    };
    if (bearingShown(bearing1Valid, bearing1Angle)) {
        place(canvas, kArcCentre, relativeAngle(bearing1Angle, h));
        canvas.drawPath(pfd::kCyan1, shapes.arcBearing1);
        canvas.fillPath(pfd::kCyan, shapes.arcBearing1);
        canvas.drawEllipse(pfd::kCyan25, {-6, -81, 12, 12});
    }
    if (bearingShown(bearing2Valid, bearing2Angle)) {
        place(canvas, kArcCentre, relativeAngle(bearing2Angle, h));
        canvas.drawPath(pfd::kWhite2, shapes.arcBearing2);
    }
    place(canvas, kArcCentre, failed || !frame.courseKnown ? 0.0 : frame.course - h);
    const bool noRadio = !frame.fmsSource && frame.nav->navSignal() == 0;
    const bool noLnav = frame.fmsSource && !(frame.lnav && frame.lnav->valid);
    if (noRadio || failed || !frame.courseKnown || frame.nav->unpowered()[2] || noLnav) {
        drawCourseFlag(canvas);
    }
    canvas.drawPath(pfd::kWhite15, shapes.deviationDots);
    // Unlike the rose, the arc's course arrow is filled without an outline.
    if (!failed && frame.courseKnown) {
        canvas.fillPath(frame.fmsSource ? pfd::kMagenta : pfd::kGreen, shapes.arcCourse);
        drawCourseDeviation(canvas, frame, kArcCentre, shapes.arcDeviationBar);
    }
    drawLayer(canvas, layers.arcSymbols, {}, [this](Canvas& symbols) {
        place(symbols, kArcCentre, 0.0);
        symbols.drawPath(pfd::kWhite1, shapes.hsiAircraft);
        // A fixed arc about the aircraft symbol, part of the layer that never turns.
        symbols.drawArc(pfd::kWhite15, {-67, -67, 134, 134}, 190, 160);
    });
    place(canvas, kArcCentre, 0.0);
    if (failed) {
        textCentred(canvas, "HDG", font18, pfd::kRed, -100);
        textCentred(canvas, "FAIL", font18, pfd::kRed, -86);
    }
}

} // namespace tavi

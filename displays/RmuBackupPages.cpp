// The engine and navigation backup pages of the radio management unit.
#include "airframe/Fadec.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "avionics/Ahrs.h"
#include "avionics/Radio.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "displays/Pfd.h"
#include "displays/Rmu.h"
#include "displays/RmuDrawing.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using platform::gfx::Argb;
using platform::gfx::Canvas;
using platform::gfx::PointF;

namespace {

// Origin shared by the compass, the bearing pointers, the course needle and the aircraft symbol;
// each translates here before drawing. With the arc radius of 108, the arc's top lies at y 58,
// where the line from the NAV and ADF boxes ends.
constexpr PointF kCompassCentre{90, 166};
// The compass shows only 222..318 degrees, 48 either side of 270, which polar() puts straight
// above the centre as (0, -radius). Ticks and labels outside this span are skipped.
constexpr double kArcStart = 222.0;
constexpr double kArcEnd = 318.0;

// The aircraft symbol about its centre, and the four deviation dots either side of it.
const std::vector<PointF> kAircraftSymbol = {{0, -9}, {2, -3}, {7, 1},  {7, 3},  {2, 1},
                                             {2, 5},  {3, 5},  {3, 7},  {-3, 7}, {-3, 5},
                                             {-2, 5}, {-2, 1}, {-7, 3}, {-7, 1}, {-2, -3}};
// Left edges of the 6-wide dots, so their centres lie at -24, -12, 12 and 24 on the scale axis.
constexpr double kDeviationDotX[] = {-27, -15, 9, 21};

// Keeps at most the first six characters. Six characters at the 7-pixel pitch span 42 pixels,
// inside the 44-wide knob cursor box.
std::string_view sixCharacters(std::string_view text) {
    return text.substr(0, std::min<std::size_t>(6, text.size()));
}

// A reading that is no number shows as 0, never as "nan" or as a needle thrown off the scale.
float finiteOr0(float value) {
    // Infinities also fail std::isfinite, so they show as 0 too.
    return std::isfinite(value) ? value : 0.0f;
}

// Degrees reduced into 0..360.
double reduced(double degrees) {
    // std::fmod keeps the sign of its first argument, so negative input needs the added 360: -30
    // gives -30 and then 330, while 725 gives 5.
    const double r = std::fmod(degrees, 360.0);
    return r < 0.0 ? r + 360.0 : r;
}

bool onArc(double angle) {
    return angle >= kArcStart && angle <= kArcEnd;
}

// Angle 0 points along +x and 270 gives (0, -radius). The compass uses radii 96..108 for ticks and
// 92 for labels.
PointF polar(double radius, double degrees) {
    const double radians = toRadians(degrees);
    return {radius * std::cos(radians), radius * std::sin(radians)};
}

// A relative bearing stands on the compass arc ahead or its tail behind; otherwise an arrow in
// the upper corner on its side points to it.
bool bearingOnArc(double relative) {
    // The 48-degree bounds match the arc's half-width. Ahead covers relative 312..48, and the
    // tail, drawn opposite the head, covers 132..228. Relative 90, for example, is in neither
    // range and goes to placeCornerArrow.
    return relative >= 312.0 || relative <= 48.0 || (relative >= 132.0 && relative <= 228.0);
}

// The dots are drawn in whatever transform the caller set. The course rotation or the glideslope's
// 90-degree turn therefore orients the whole scale.
void drawDeviationDots(Canvas& canvas) {
    for (double x : kDeviationDotX) {
        canvas.drawEllipse(rmu::kWhitePen, {x, -3, 6, 6});
    }
}

// A 48 by 14 red cross through the scale centre, drawn before the dots so it sits underneath them.
void drawRedFlag(Canvas& canvas) {
    canvas.drawLine(rmu::kRedPen, {-24, -7}, {24, 7});
    canvas.drawLine(rmu::kRedPen, {-24, 7}, {24, -7});
}

// The corner arrow of a bearing off the arc: upper right for 48..132 degrees, upper left for
// 228..312 degrees.
void placeCornerArrow(Canvas& canvas, double relative, double rightX, double leftX) {
    // Resets the transform so the arrow is placed in screen coordinates at y 55, whatever an
    // earlier pointer frame left. Callers come here only for bearings off the arc, so the else
    // branch covers 228..312.
    canvas.resetTransform();
    if (relative > 48.0 && relative < 132.0) {
        canvas.translate(rightX, 55);
        canvas.rotate(-45);
    } else {
        canvas.translate(leftX, 55);
        canvas.rotate(45);
    }
}

} // namespace

// The engine backup page.

Argb Rmu::oilPressureColour(float pressure, float n2) {
    // Red outside 34..155. Below 50 the colour turns amber only at N2 of 88 or more; 50..95 is
    // green and 95..155 amber. Example: 45 at N2 90 is amber, and at N2 70 it is green. A NaN
    // pressure fails every comparison and returns amber, but reading() already shows it as amber
    // dashes.
    if (pressure < 34.0f || pressure >= 155.0f) {
        return rmu::kRed;
    }
    if (pressure < 50.0f) {
        return n2 >= 88.0f ? rmu::kAmber : rmu::kGreen;
    }
    return pressure < 95.0f ? rmu::kGreen : rmu::kAmber;
}

Argb Rmu::oilTemperatureColour(float temperature) {
    // Below 21 is amber, 21 through 126 inclusive is green, and above 126 is red.
    if (temperature < 21.0f) {
        return rmu::kAmber;
    }
    return temperature <= 126.0f ? rmu::kGreen : rmu::kRed;
}

int32_t Rmu::roundedFuelFlow(float poundsPerHour, bool kilograms) {
    // Rounds to the nearest 10 per hour by rounding tenths half up and scaling back. Example: 1234
    // pounds gives tenths 123.4, floor(123.9) = 123, shown as 1230. In kilograms, 1000 pounds
    // gives 45.3592 tenths, floor(45.86) = 45, shown as 450.
    const float tenths = kilograms ? poundsPerHour * 0.453592f * 0.1f : poundsPerHour * 0.1f;
    return rmu::truncated(std::floor(tenths + 0.5f)) * 10;
}

void Rmu::drawEngineBackupPage(Canvas& canvas) {
    // The rating text is drawn once per engine column, starting at x 31 and ending at x 151.
    // Without a Fadec both columns stay blank.
    if (const Fadec* fadec = aircraft->fadec()) {
        const std::string rating = fadec->thrustRatingText();
        drawText(canvas, rating, font14, rmu::kCyan, 31, 10);
        drawRightAligned(canvas, rating, font14, rmu::kCyan, 151, 10);
    }
    // Two 10 by 60 N1 bars spanning y 10..70, white with a red top 10 pixels. The pointer scale
    // below puts 100% exactly at the red boundary.
    for (double x : {18.0, 152.0}) {
        canvas.fillRectangle(rmu::kWhite, {x, 10, 10, 60});
        canvas.fillRectangle(rmu::kRed, {x, 10, 10, 10});
    }
    drawCentred(canvas, "N1", font14, rmu::kWhite, 0, kWidth, 32);
    // A null engine leaves its column empty, because every loop below skips it.
    const std::array<const JetEngine*, 2> engines = {engine1, engine2};
    // One engine value: engine 1 from its start, engine 2 ending at its right edge.
    const auto value = [&](std::size_t engine, const std::string& text, double start, double right,
                           double pitch, double y, Argb colour) {
        // Index 0 is the left engine, laid out from start; any other index is right-aligned at
        // right.
        if (engine == 0) {
            drawPitched(canvas, text, font14, colour, start, pitch, y, '.', 2);
        } else {
            drawPitchedRight(canvas, text, font14, colour, right, pitch, y, '.', 2);
        }
    };
    // A reading the engine's sensors did not give shows dashes, never a number of its own.
    const auto reading = [&](std::size_t engine, float measured, const std::string& text, double y,
                             Argb colour) {
        // The text is formatted before this check, so for a non-finite value that text is simply
        // replaced by amber dashes.
        const bool shown = std::isfinite(measured);
        value(engine, shown ? text : "- - -", 16, 162, 8, y, shown ? colour : rmu::kAmber);
    };
    for (std::size_t i = 0; i < engines.size(); ++i) {
        if (engines[i]) {
            // std::min returns its first argument when the comparison with NaN fails, so NaN stays
            // NaN and reaches the dash branch. Positive infinity, however, is clamped to 120 and
            // shows as 120.0 in red.
            const float n1 = std::min(engines[i]->n1Percent, 120.0f);
            if (std::isfinite(n1)) {
                value(i, format("%3.1f", n1), 32, 146, 7, 32,
                      n1 >= 100.0f ? rmu::kRed : rmu::kGreen);
            } else {
                value(i, "- - -", 32, 146, 7, 32, rmu::kAmber);
            }
        }
    }
    // Limits the pointers to the bar area, y 10..71, so the triangles cannot be drawn outside it.
    canvas.clipRectangle({0, 10, 180, 61});
    for (std::size_t i = 0; i < engines.size(); ++i) {
        if (engines[i] && std::isfinite(engines[i]->n1Percent)) {
            const float n1 = engines[i]->n1Percent;
            // Up to 100% the scale is half a pixel per percent; above it, one pixel per percent,
            // capped at 110. N1 80 gives y 30, 100 gives 20, 105 gives 15, and 110 or more gives
            // 10, the bar top.
            const double y = 70.0 - (n1 <= 100.0f ? n1 / 2.0 : std::min(n1, 110.0f) - 50.0);
            if (i == 0) {
                // The tip sits at x 19, inside the left bar (18..28). The right pointer mirrors it
                // with its tip at x 161, inside the bar at 152..162.
                canvas.fillPolygon(rmu::kCyan, {{19, y}, {8, y - 5}, {8, y + 5}});
            } else {
                canvas.fillPolygon(rmu::kCyan, {{161, y}, {172, y - 5}, {172, y + 5}});
            }
        }
    }
    // The clip must be lifted before the labels and readouts below, which lie outside the bar
    // area.
    canvas.resetClip();
    drawCentred(canvas, "ITT", font14, rmu::kWhite, 0, kWidth, 80);
    drawCentred(canvas, "N2", font14, rmu::kWhite, 0, kWidth, 100);
    // The unit label follows the same fuelUseKg flag that roundedFuelFlow converts with.
    drawCentred(canvas, fuelUseKg ? "FF  KPH" : "FF  PPH", font14, rmu::kWhite, 0, kWidth, 120);
    drawCentred(canvas, "OIL  P", font14, rmu::kWhite, 0, kWidth, 146);
    drawCentred(canvas, "OIL  T", font14, rmu::kWhite, 0, kWidth, 164);
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const JetEngine* engine = engines[i];
        if (!engine) {
            continue;
        }
        // ITT is not clamped, unlike the other readings.
        reading(i, engine->itt, format("%d", rmu::truncated(engine->itt)), 80, rmu::kGreen);
        // The clamped N2 also feeds oilPressureColour, so an N2 above 120 is judged as 120.
        const float n2 = std::min(engine->n2Percent, 120.0f);
        reading(i, n2, format("%2.1f", n2), 100, n2 >= 102.5f ? rmu::kRed : rmu::kGreen);
        // finiteOr0 is needed because the text is built before reading() checks finiteness. For a
        // non-finite flow that placeholder text is then dropped for dashes.
        reading(i, engine->fuelFlow,
                format("%d", roundedFuelFlow(finiteOr0(engine->fuelFlow), fuelUseKg)), 120,
                rmu::kGreen);
        // Pressure is capped at 200 and temperature at 150 before display and colouring, so larger
        // values show as the cap, in red.
        const float pressure = std::min(engine->oilPressure, 200.0f);
        reading(i, pressure, format("%d", rmu::truncated(pressure)), 146,
                oilPressureColour(pressure, n2));
        const float temperature = std::min(engine->oilTemperature, 150.0f);
        reading(i, temperature, format("%d", rmu::truncated(temperature)), 164,
                oilTemperatureColour(temperature));
    }
    drawText(canvas, "MORE", font14, rmu::kGreen, 4, 184);
    // The message line appears only when a mechanisation exists and rmu::gearDownAndLocked is true
    // for its gear positions.
    if (mechanisation && rmu::gearDownAndLocked(mechanisation->gearPositions)) {
        drawCentred(canvas, "1  MSG", font14, rmu::kWhite, 0, kWidth, 184);
    }
}

// The navigation backup page.

void Rmu::drawNavBackupPage(Canvas& canvas) {
    const RadioUnit& unit = *controlledUnit();
    const bool headingValid = ahrs && !ahrs->headingValidity(controlledSide_).invalid;
    // When the AHRS heading is invalid, the compass still turns with the side's frozen heading.
    // Without an AHRS it shows heading 0, and non-finite headings also become 0.
    float h = 0.0f;
    if (ahrs) {
        h = finiteOr0(headingValid ? ahrs->unit(controlledSide_).heading
                                   : ahrs->frozenHeading(controlledSide_));
    }
    const bool navPowered = !unit.unpowered()[RadioUnit::kNavUnpowered];
    // NAV needs a signal, a NAV receiver, power and a valid heading. vorValid also excludes a
    // tuned localizer, so the cyan VOR pointer and bearing appear only on a VOR. ADF needs a
    // signal, power and a valid heading.
    const bool navValid = unit.navSignal() != 0 && unit.hasNav() && navPowered && headingValid;
    const bool vorValid = navValid && !unit.hasLocalizer();
    const bool adfValid =
        unit.adfSignal() != 0 && !unit.unpowered()[RadioUnit::kAdfUnpowered] && headingValid;

    // Drawing order matters. Frames and compass come first, then the pointers, then the course
    // needle and aircraft symbol so they paint over the pointers, and the readouts last.
    drawNavBackupFrames(canvas, unit, headingValid, h);
    drawCompass(canvas, h);
    drawBearingPointers(canvas, unit, h, vorValid, adfValid);
    drawCourse(canvas, unit, h, headingValid, navValid);
    if (unit.hasLocalizer()) {
        drawGlideslope(canvas, unit);
    }
    drawNavBackupReadouts(canvas, unit, vorValid, adfValid, headingValid);
}

void Rmu::drawNavBackupFrames(Canvas& canvas, const RadioUnit& unit, bool headingValid,
                              float heading) {
    // The two boxes join by lines at (90, 36) and from there down to (90, 58), the top of the
    // compass arc.
    canvas.drawRectangle(rmu::kWhitePen, {6, 14, 52, 30});
    canvas.drawRectangle(rmu::kWhitePen, {122, 14, 52, 30});
    canvas.drawLine(rmu::kWhitePen, {58, 14}, {90, 36});
    canvas.drawLine(rmu::kWhitePen, {90, 36}, {122, 14});
    canvas.drawLine(rmu::kWhitePen, {90, 36}, {90, 58});
    if (headingValid) {
        // Headings that would round to 0 show as 360, never 0: 359.6 and 0.3 both give 360, while
        // 12.6 gives 13.
        const bool north = heading < 0.5f || heading >= 359.5f;
        drawCentred(canvas, north ? "360" : format("%1.0f", heading), font16, rmu::kWhite, 0,
                    kWidth, 6);
    } else {
        drawCentred(canvas, "- - -", font16, rmu::kAmber, 0, kWidth, 6);
    }
    drawPitched(canvas, sixCharacters(unit.navActiveText()), font16, rmu::kWhite, 9, 7, 24, '.', 2);
    // The cursor box marks which field the backup knob now tunes. The same check repeats below for
    // ADF and for the course.
    if (unit.navBackupKnobMode() == RadioUnit::kBackupKnobNavFrequency) {
        canvas.drawRectangle(rmu::kCursorPen, {10, 24, 44, 16});
    }
    drawPitched(canvas, sixCharacters(unit.adfActiveText()), font16, rmu::kWhite, 125, 7, 24, '.',
                2);
    if (unit.navBackupKnobMode() == RadioUnit::kBackupKnobAdfFrequency) {
        canvas.drawRectangle(rmu::kCursorPen, {126, 24, 44, 16});
    }
    // Background strips break each box's top edge where the NAV and ADF titles are drawn over it.
    canvas.fillRectangle(backgroundColor, {14, 12, 36, 4});
    canvas.fillRectangle(backgroundColor, {130, 12, 36, 4});
    drawCentred(canvas, "NAV", font16, rmu::kWhite, 6, 52, 6);
    drawCentred(canvas, "ADF", font16, rmu::kWhite, 122, 52, 6);

    canvas.drawRectangle(rmu::kWhitePen, {6, 190, 38, 25});
    canvas.fillRectangle(backgroundColor, {11, 188, 28, 4});
    // Centres CRS over a 42-pixel span starting at x 6. The course digits and the cursor box reuse
    // this x.
    const double crsX = (42.0 - canvas.measureString("CRS", font14).width) / 2.0 + 6.0;
    drawText(canvas, "CRS", font14, rmu::kGreen, crsX, 182);
    if (headingValid) {
        // A course of 0 shows as 360, and %03d pads smaller courses, so 5 gives 005.
        const int32_t course = unit.backupCourse() == 0 ? 360 : unit.backupCourse();
        drawPitched(canvas, format("%03d", course), font14, rmu::kGreen, crsX, 8, 198);
    } else {
        drawPitched(canvas, "---", font14, rmu::kAmber, crsX, 8, 198);
    }
    if (unit.navBackupKnobMode() == RadioUnit::kBackupKnobCourse) {
        canvas.drawRectangle(rmu::kCursorPen, {std::trunc(crsX - 2.0), 198, 30, 14});
    }
}

void Rmu::drawCompass(Canvas& canvas, float heading) {
    canvas.translate(kCompassCentre.x, kCompassCentre.y);
    canvas.drawArc(rmu::kWhitePen, {-108, -108, 216, 216}, kArcStart, kArcEnd - kArcStart);
    // Major ticks fall every 10 degrees and minor ticks 5 degrees after each, all shifted by
    // -heading. At heading 0 the major tick for k 27 falls at 270, straight up. At heading 45 the
    // majors fall at 225, 235 and so on.
    for (int k = 0; k < 36; ++k) {
        const double major = reduced(-heading + 10.0 * k);
        if (onArc(major)) {
            canvas.drawLine(rmu::kWhitePen, polar(96, major), polar(108, major));
        }
        const double minor = reduced(major + 5.0);
        if (onArc(minor)) {
            canvas.drawLine(rmu::kWhitePen, polar(100, minor), polar(108, minor));
        }
    }
    // Labels come every 30 degrees; the extra -90 lines compass 0 up with screen angle 270. At
    // heading 0, d 0 lands at 270 as N, d 30 at 300 as 3, and d 330 at 240 as 33. d 60 lands at
    // 330, off the arc, and is skipped.
    for (int d = 0; d < 360; d += 30) {
        const double t = reduced(d - heading - 90.0);
        if (!onArc(t)) {
            continue;
        }
        std::string label;
        switch (d) {
        case 0:
            label = "N";
            break;
        case 90:
            label = "E";
            break;
        case 180:
            label = "S";
            break;
        case 270:
            label = "W";
            break;
        default:
            // Non-cardinal labels show tens of degrees, so 30 shows 3 and 120 shows 12.
            label = format("%d", d / 10);
            break;
        }
        // Labels sit at radius 92, just inside the ticks, centred horizontally on that point.
        const PointF at = polar(92, t);
        drawText(canvas, label, font16, rmu::kWhite,
                 at.x - canvas.measureString(label, font16).width / 2, at.y);
    }
    canvas.resetTransform();
}

void Rmu::drawBearingPointers(Canvas& canvas, const RadioUnit& unit, float heading, bool vorValid,
                              bool adfValid) {
    // Each on-arc pointer starts from a fresh transform and clip, then rotates by the relative
    // bearing so that 0 points straight up. The clip limits drawing to x 45..135.
    const auto onArcFrame = [&](double relative) {
        canvas.resetTransform();
        canvas.resetClip();
        canvas.clipRectangle({45, 0, 90, 208});
        canvas.translate(kCompassCentre.x, kCompassCentre.y);
        canvas.rotate(relative);
    };
    if (vorValid) {
        // Example: station bearing 10 at heading 350 gives reduced(-340) = 20, on the arc ahead.
        const double relative = reduced(finiteOr0(unit.stationBearing()) - heading);
        if (bearingOnArc(relative)) {
            onArcFrame(relative);
            // The VOR head runs from -68 to a circle at -32. The tail runs from 20 to 68 on the
            // opposite side, which bearingOnArc's tail range allows to show.
            canvas.drawLine(rmu::kWideCyanPen, {0, -68}, {0, -32});
            canvas.drawEllipse(rmu::kWideCyanPen, {-6, -32, 12, 12});
            canvas.drawLine(rmu::kWideCyanPen, {0, 68}, {0, 20});
            canvas.resetClip();
        } else {
            // VOR corner arrows sit at x 165 or 33 and ADF arrows at 147 or 15, so both can show
            // side by side.
            placeCornerArrow(canvas, relative, 165, 33);
            canvas.drawLine(rmu::kWideCyanPen, {0, -8}, {0, 8});
            canvas.drawLine(rmu::kWideCyanPen, {0, 8}, {6, 2});
            canvas.drawLine(rmu::kWideCyanPen, {0, 8}, {-6, 2});
        }
    }
    if (adfValid) {
        const double relative = reduced(finiteOr0(unit.adfBearing()) - heading);
        if (bearingOnArc(relative)) {
            onArcFrame(relative);
            // The ADF head is a double bar from -20 to -38, capped by a diamond and a line to -68.
            // The tail is a U from 20 to 38 with a line to 68.
            canvas.drawLine(rmu::kWideWhitePen, {-6, -20}, {-6, -38});
            canvas.drawLine(rmu::kWideWhitePen, {6, -20}, {6, -38});
            canvas.drawPolygon(rmu::kWideWhitePen, {{-6, -38}, {0, -44}, {6, -38}, {0, -32}});
            canvas.drawLine(rmu::kWideWhitePen, {0, -44}, {0, -68});
            canvas.drawLine(rmu::kWideWhitePen, {-6, 20}, {-6, 38});
            canvas.drawLine(rmu::kWideWhitePen, {-6, 38}, {6, 38});
            canvas.drawLine(rmu::kWideWhitePen, {6, 38}, {6, 20});
            canvas.drawLine(rmu::kWideWhitePen, {0, 38}, {0, 68});
            canvas.resetClip();
        } else {
            placeCornerArrow(canvas, relative, 147, 15);
            canvas.drawLine(rmu::kWideWhitePen, {-1, -8}, {-1, 5});
            canvas.drawLine(rmu::kWideWhitePen, {1, -8}, {1, 5});
            canvas.drawLine(rmu::kWideWhitePen, {0, 8}, {6, 2});
            canvas.drawLine(rmu::kWideWhitePen, {0, 8}, {-6, 2});
        }
    }
    canvas.resetTransform();
}

void Rmu::drawCourse(Canvas& canvas, const RadioUnit& unit, float heading, bool headingValid,
                     bool navValid) {
    // Course relative to heading, not reduced, since rotate takes the angle as it is. The needle,
    // dots, flag and deviation bar all turn together.
    const double courseAngle = unit.backupCourse() - heading;
    canvas.resetTransform();
    canvas.clipRectangle({45, 0, 90, 208});
    canvas.translate(kCompassCentre.x, kCompassCentre.y);
    canvas.rotate(courseAngle);
    // The flag is drawn first so the dots and needle paint over it.
    if (!navValid) {
        drawRedFlag(canvas);
    }
    drawDeviationDots(canvas);
    // Without a valid heading, the course needle is replaced by a red HDG FAIL, centred on the
    // axis and turned with the course.
    if (headingValid) {
        canvas.drawLine(rmu::kWideGreenPen, {0, -16}, {0, -68});
        canvas.drawLine(rmu::kWideGreenPen, {0, 16}, {0, 68});
        canvas.fillPolygon(rmu::kGreen, {{0, -38}, {8, -30}, {-8, -30}});
    } else {
        drawText(canvas, "HDG", font16, rmu::kRed, -canvas.measureString("HDG", font16).width / 2,
                 -60);
        drawText(canvas, "FAIL", font16, rmu::kRed, -canvas.measureString("FAIL", font16).width / 2,
                 -44);
    }
    // Clip and transform are cleared so the aircraft symbol is drawn unclipped and unrotated,
    // always pointing up.
    canvas.resetClip();
    canvas.resetTransform();

    canvas.translate(kCompassCentre.x, kCompassCentre.y);
    canvas.fillPolygon(rmu::kWhite, kAircraftSymbol);
    canvas.resetTransform();
    if (navValid) {
        canvas.translate(kCompassCentre.x, kCompassCentre.y);
        canvas.rotate(courseAngle);
        // Deviation is scaled by 30/127 along the rotated axis. A deviation of 127 moves the bar
        // 30 pixels, past the outer dot at 24, and 51 moves it about 12, onto the inner dot.
        canvas.translate(finiteOr0(unit.backupDeviation()) * 30.0 / 127.0, 0);
        canvas.drawLine(rmu::kWideGreenPen, {0, -20}, {0, 20});
        canvas.resetTransform();
    }
}

void Rmu::drawGlideslope(Canvas& canvas, const RadioUnit& unit) {
    // The glideslope counts as received only when its flag is set and its receiver is powered.
    // Otherwise the red cross shows and no pointer is drawn.
    const bool received =
        unit.glideSlopeFlag() && !unit.unpowered()[RadioUnit::kGlideSlopeUnpowered];
    canvas.resetTransform();
    // The scale sits at (150, 150), turned 90 degrees so the dots run along the rotated axis.
    // drawGlideslope runs only when a localizer is tuned.
    canvas.translate(150, 150);
    canvas.rotate(90);
    if (!received) {
        drawRedFlag(canvas);
    }
    drawDeviationDots(canvas);
    canvas.fillRectangle(rmu::kWhite, {-1.5, -6, 3, 12});
    if (received) {
        // Same 30/127 scaling as the course deviation bar, so a value of 127 sits 30 pixels out.
        const double g = finiteOr0(unit.gsi()) * 30.0 / 127.0;
        canvas.drawPolygon(rmu::kGreenPen, {{g, 3}, {g - 6, -8}, {g + 6, -8}});
    }
    canvas.resetTransform();
}

void Rmu::drawNavBackupReadouts(Canvas& canvas, const RadioUnit& unit, bool vorValid, bool adfValid,
                                bool headingValid) {
    const auto bearingText = [](float bearing) {
        // Bearings of 359.5 or more show as 000 instead of rounding to 360, unlike the heading
        // readout. NaN fails the comparison, and finiteOr0 turns it into 000.
        const float shown = bearing >= 359.5f ? 0.0f : finiteOr0(bearing);
        return format("%03.0f\xC2\xB0", shown);
    };
    if (vorValid) {
        drawPitched(canvas, bearingText(unit.stationBearing()), font16, rmu::kCyan, 16, 9, 117);
        drawPitched(canvas, "VOR", font16, rmu::kCyan, 16, 9, 132);
        canvas.fillEllipse(rmu::kCyan, {6, 137, 8, 8});
    }
    if (adfValid) {
        drawPitched(canvas, bearingText(unit.adfBearing()), font16, rmu::kWhite, 16, 9, 150);
        drawPitched(canvas, "ADF", font16, rmu::kWhite, 16, 9, 165);
        canvas.fillPolygon(rmu::kWhite, {{6, 173}, {10, 169}, {14, 173}, {10, 177}});
    }
    // TO/FROM shows on a VOR frequency with the NAV receiver powered and a valid heading; it does
    // not require a NAV signal. Any other backupToFrom value shows nothing.
    if (!unit.hasLocalizer() && !unit.unpowered()[RadioUnit::kNavUnpowered] && headingValid) {
        if (unit.backupToFrom() == RadioUnit::kTo) {
            drawText(canvas, "TO", font14, rmu::kGreen, 48, 200);
        } else if (unit.backupToFrom() == RadioUnit::kFrom) {
            drawText(canvas, "FROM", font14, rmu::kGreen, 48, 200);
        }
    }
    canvas.drawRectangle(rmu::kWhitePen, {136, 190, 38, 25});
    canvas.fillRectangle(backgroundColor, {141, 188, 28, 4});
    drawCentred(canvas, "DME", font14, rmu::kGreen, 136, 38, 182);
    // Non-finite distances become 0 and so fall to the dashes. So do zero, values
    // Pfd::kDistanceReadout does not hold, no DME, and an unpowered DME.
    const float distance = finiteOr0(unit.dmeDistance());
    if (unit.hasDme() && distance > 0.0f && Pfd::kDistanceReadout.holds(distance) &&
        !unit.unpowered()[RadioUnit::kDmeUnpowered]) {
        // One decimal below 99.95 and none above, since 99.95 would otherwise show as 100.0. For
        // example, 12.34 shows 12.3 and 150.4 shows 150.
        drawCentred(canvas, format(distance < 99.95f ? "%-3.1f" : "%-3.0f", distance), font14,
                    rmu::kGreen, 136, 38, 198);
    } else {
        drawCentred(canvas, "- - -.-", font14, rmu::kAmber, 136, 38, 198);
    }
}

} // namespace tavi

/*
 * Draws the speed tape, the altitude tape and the vertical speed indicator from the air data,
 * attitude, flight director, radio altimeter and TCAS sources. Each tape maps a value to a y
 * offset from its reference point, at 2.5 pixels per knot and 0.2 pixels per foot, with larger
 * values drawn higher. Scales, bugs, bands and drums are drawn relative to that point once place
 * has set the canvas there. Most steps first reset clip and transform, so each part starts from
 * screen coordinates whatever came before. The trend vectors keep their visibility in members from
 * frame to frame, and a failed or out-of-range value swaps the tape or needle for its failed form.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "avionics/Tcas.h"
#include "core/Format.h"
#include "displays/FieldText.h"
#include "displays/Pfd.h"
#include "displays/PfdPalette.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavi {

using platform::gfx::Argb;
using platform::gfx::Canvas;
using platform::gfx::Pen;

namespace {

// The 214-pixel tape window spans about 86 knots at 2.5 pixels per knot, and about 1070 feet at
// 0.2 pixels per foot.
constexpr double kKnotPixels = 2.5;
constexpr double kFootPixels = 0.2;
// The tape never scrolls below 40 kt; under that speed the readout is left blank and the reference
// speed list is drawn instead.
constexpr float kLowestTapeSpeed = 40.0f;
constexpr Pfd::PointF kSpeedReference{69, 147};
constexpr Pfd::PointF kAltitudeReference{314, 147};
// The needle starts at this distance left of the centre, matching kVsiHiddenX in the shapes.
constexpr double kVsiHiddenWidth = 40.0;
// What the tapes, drums and the vertical speed readout can show. A value past a tape would be
// drawn pegged at its end as if it were good, so it shows the failed form instead.
constexpr FieldRange kSpeedField{-999.0, 999.0};
constexpr FieldRange kAltitudeDrum{-9999.0, 60000.0};
constexpr FieldRange kVerticalSpeedField{-99999.0, 99999.0};

// The brackets of a thousand mark (y0) and of the 500-ft mark above it, each with its hook
// towards the thousand.
void drawAltitudeBrackets(Canvas& canvas, double y0) {
    // y0 is the thousand's line. 100 px is 500 ft at kFootPixels, so the second bracket spans the
    // next 500 ft.
    const std::array<std::vector<platform::gfx::PointF>, 4> lines = {{
        {{0, y0}, {30, y0 - 30}, {30, y0 - 70}, {0, y0 - 100}},
        {{30, y0 - 30}, {30, y0 - 22}, {16, y0 - 8}},
        {{0, y0 - 100}, {30, y0 - 130}, {30, y0 - 170}, {0, y0 - 200}},
        {{30, y0 - 170}, {30, y0 - 178}, {16, y0 - 192}},
    }};
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.size(); ++i) {
            canvas.drawLine(pfd::kWhite15, line[i - 1], line[i]);
        }
    }
}

// Pixels below the readout's centre at which speed v stands while the tape shows `shown` there.
double tapeY(float shown, double v) {
    // Larger speeds lie higher (negative y): shown 150 and v 160 give -25, which is 25 pixels
    // above the readout's centre.
    return (shown - v) * kKnotPixels;
}

// VS, or a flight level change descending: the vertical speed target is flown, not the speed.
bool verticalSpeedTargetFlown(const FlightDirector& director) {
    const auto mode = director.verticalMode();
    return mode == FdVerticalMode::Vs ||
           (mode == FdVerticalMode::ClimbDescent && !director.isClimbing());
}

} // namespace

bool Pfd::overspeed() const {
    return adc->isOverspeed(side);
}

platform::gfx::Argb Pfd::speedReadoutColour() const {
    // Without both sources there is nothing to judge, so the readout stays green.
    if (!adc || !ahrs) {
        return pfd::kGreen;
    }
    const bool airborne = !ahrs->onGround;
    const float speed = adc->smoothedAirspeed;
    Argb colour = pfd::kGreen;
    // Speed plus its trend reaching the maximum operating speed turns the readout amber before the
    // limit itself is reached.
    if (airborne && speed + adc->airspeedTrend() >= adc->maxOperatingSpeed) {
        colour = pfd::kAmber;
    }
    // Overspeed is red even on the ground. When airborne, the low-speed checks below come later
    // and override it.
    if (overspeed()) {
        colour = pfd::kRed;
    }
    // With a stall speed of 100: 100 or less is red, up to 113 is amber, up to 123 is white, and
    // anything above keeps the earlier colour.
    if (airborne && !slewing) {
        const float stall = adc->minimumSpeed;
        if (speed <= stall) {
            colour = pfd::kRed;
        } else if (speed <= 1.13f * stall) {
            colour = pfd::kAmber;
        } else if (speed <= 1.23f * stall) {
            colour = pfd::kWhite;
        }
    }
    return colour;
}

std::array<Pfd::DrumColumn, 3> Pfd::airspeedDrum(float knots) {
    // Truncation splits the integer part from the fraction: 129.4 gives n 129, f 0.4, units 9 and
    // tens 2.
    const int32_t n = static_cast<int32_t>(knots);
    const float f = knots - static_cast<float>(n);
    const int32_t units = n % 10;
    const int32_t tens = n % 100 / 10;
    // A column rolls with the fraction only when every column to its right is 9. So 129.4 gives
    // {1, 0}, {2, 0.4}, {9, 0.4}, turning the tens digit towards 3 along with the units, and 199.5
    // rolls all three.
    return {
        {{n / 100, tens == 9 && units == 9 ? f : 0.0f}, {tens, units == 9 ? f : 0.0f}, {units, f}}};
}

Pfd::AltitudeDrum Pfd::altitudeDrum(float feet) {
    // The columns hold the magnitude only; drawAltitudeDrum adds the minus sign.
    const int32_t n = static_cast<int32_t>(std::fabs(feet));
    const int32_t thousands = n % 10000 / 1000;
    const int32_t hundreds = n % 1000 / 100;
    const int32_t r = n % 100;
    // The hundreds roll only over the last 20 feet of each hundred: r 90 gives 0.5, and r 99 gives
    // 0.95.
    const float rolling = r > 80 ? static_cast<float>(r - 80) * 0.05f : 0.0f;
    AltitudeDrum drum;
    drum.columns = {{{n / 10000, thousands == 9 && hundreds == 9 ? rolling : 0.0f},
                     {thousands, hundreds == 9 ? rolling : 0.0f},
                     {hundreds, rolling}}};
    // The 20-foot column's position counted in 20-foot steps: r 90 gives (90 + 10/20) / 20 =
    // 4.525.
    drum.lastTwoDigits = (static_cast<float>(r) + static_cast<float>(r % 20) / 20.0f) / 20.0f;
    return drum;
}

void Pfd::drawDrum(Canvas& canvas, double x, DrumColumn column, Argb colour) const {
    // k runs from -2 to 11 and draws the digits 8, 9, 0 to 9, 0, 1, so 0 and 9 both have a
    // neighbour when the column wraps.
    for (int32_t k = -2; k <= 11; ++k) {
        // The wanted digit sits at top -12 when fraction is 0, and each step of k is 20 px. A
        // growing fraction moves all digits down as the next one comes in from above: digit 3 with
        // fraction 0.4 puts 3 at -4 and 4 at -24.
        const double top = (column.digit + column.fraction - k) * 20.0 - 12.0;
        // Digits above or below the readout's window are never seen.
        if (top < -42.0 || top > 42.0) {
            continue;
        }
        const char digit = static_cast<char>('0' + (k + 10) % 10);
        canvas.drawString(std::string(1, digit), font22, colour, {x, top});
    }
}

void Pfd::drawSpeedTape(Canvas& canvas) {
    // A speed that is not a number, or one past the drum's three digits, shows the tape's failed
    // form.
    const bool invalid =
        adc->validity(kAirspeedGroup, side).invalid || !kSpeedField.holds(adc->smoothedAirspeed);
    const bool eitherInvalid = adc->invalidOnEitherSide(kAirspeedGroup);
    const float speed = adc->smoothedAirspeed;
    // The tape and bands scroll with shown, held to 40..400 kt, while the readout uses the
    // unclamped speed.
    const float shown = std::clamp(speed, kLowestTapeSpeed, 400.0f);

    canvas.resetClip();
    canvas.resetTransform();
    // The fixed background's layer gets {} as its second argument, while the scale's layer gets
    // {shown, 0}.
    drawLayer(canvas, layers.speedTape, {}, [](Canvas& tape) {
        tape.fillRectangle(pfd::kTape, {23, 40, 46, 214});
    });
    place(canvas, kSpeedReference, 0.0);
    canvas.clipRectangle({-69, -107, 79, 214});
    // A failed speed draws no bands, scale or readout; the frame then draws its cross over the
    // empty tape.
    if (!invalid) {
        drawSpeedBands(canvas, shown);
        drawSpeedScale(canvas, shown);
        drawSpeedReadout(canvas, speed);
    }
    canvas.resetClip();
    canvas.resetTransform();
    drawSpeedTapeFrame(canvas, invalid, eitherInvalid);
    // A failed tape gets no target bug, no reference bugs and no list.
    if (invalid) {
        return;
    }
    // The IAS target bug is left off while the vertical speed target is flown, or while the IAS
    // target is not finite.
    if (!verticalSpeedTargetFlown(*flightDirector) && std::isfinite(flightDirector->iasTarget())) {
        place(canvas, kSpeedReference, 0.0);
        canvas.clipRectangle({-72, -105, 80, 210});
        // Clamped to ±107 px, half the tape's height, so a target off the tape parks at the tape's
        // top or bottom edge.
        canvas.translate(0, std::clamp(tapeY(shown, flightDirector->iasTarget()), -107.0, 107.0));
        canvas.drawPath(pfd::kCyan2, shapes.speedBug);
        canvas.resetClip();
    }
    drawSpeedBugs(canvas, shown);
    // Below the tape's 40-kt floor the reference speeds can't be placed on the scale, so they are
    // listed instead.
    if (speed < kLowestTapeSpeed) {
        drawSpeedList(canvas);
    }
}

// The maximum operating speed's red band, the low-speed bands once airborne and the trend
// vector.
void Pfd::drawSpeedBands(Canvas& canvas, float shown) {
    // The band's top is (shown - 500) · 2.5 and its bottom is tapeY(shown, Vmo), so it covers 500
    // kt down to the maximum operating speed; shown 250 with Vmo 300 fills y -625..-125.
    canvas.fillRectangle(pfd::kRed,
                         {-6, 2.5 * shown - 1250.0, 6, 1250.0 - 2.5 * adc->maxOperatingSpeed});
    const float stall = adc->minimumSpeed;
    // The minimum speed is not known before its first computation.
    if (!ahrs->onGround && !slewing && stall > 0.0f) {
        // Speeds above shown clamp to the reference line, so a band that would begin above it
        // begins at 0.
        auto yc = [shown](double v) {
            return std::max(shown - v, 0.0) * kKnotPixels;
        };
        auto band = [&](Argb bandColour, double from, double to) {
            canvas.fillRectangle(bandColour, {-9, from, 6, to - from});
        };
        // With stall 100 and shown 150, white runs from y 67.5 to 92.5, amber to 125, and red from
        // 125 to 375, where speed 0 would be. With shown 110 the white band is empty and amber
        // runs from 0 to 25.
        band(pfd::kWhite, yc(1.23 * stall), yc(1.13 * stall));
        band(pfd::kAmber, yc(1.13 * stall), yc(stall));
        band(pfd::kRed, yc(stall), tapeY(shown, 0));
    }
    if (slewing) {
        return;
    }
    // Hysteresis: the vector appears once the trend reaches 4 kt and goes once it drops under 3.
    // Between the two it keeps the last frame's state, so a trend near the threshold doesn't
    // flicker.
    const float trend = std::fabs(adc->airspeedTrend());
    if (trend >= 4.0f) {
        speedTrendVisible = true;
    } else if (trend < 3.0f) {
        speedTrendVisible = false;
    }
    if (speedTrendVisible) {
        // A negative height grows upwards for a rising speed, at 2.5 px per knot of trend.
        canvas.fillRectangle(pfd::kMagenta, {3, 0, 3, -kKnotPixels * adc->airspeedTrend()});
    }
}

void Pfd::drawSpeedScale(Canvas& canvas, float shown) {
    drawLayer(canvas, layers.speedScale, {shown, 0.0}, [this, shown](Canvas& scale) {
        auto y = [shown](double v) {
            return tapeY(shown, v);
        };
        place(scale, kSpeedReference, 0.0);
        scale.clipRectangle({-69, -107, 79, 214});
        // Labels every 20 kt from 40 to 380, with a tick at each label and another 10 kt (25 px)
        // above it.
        for (int v = 40; v <= 380; v += 20) {
            // y falls as v rises, so once a label is 60 px above the window every later one is
            // too. With shown 150 the loop skips 40..80 below the window, draws 100..200 and stops
            // at 220.
            if (y(v) + 60 < -107) {
                break;
            }
            if (y(v) - 60 <= 107) {
                scale.drawLine(pfd::kWhite15, {-12, y(v)}, {0, y(v)});
                scale.drawLine(pfd::kWhite15, {-12, y(v) - 25}, {0, y(v) - 25});
                textRight(scale, format("%d", v), font18, pfd::kWhite, {-15, y(v) - 10});
            }
        }
    });
}

// The readout box, with the drum's digits from the tape's lowest speed up.
void Pfd::drawSpeedReadout(Canvas& canvas, float speed) const {
    // Drawn in screen coordinates, like speedBox. The box is blacked out even below 40 kt, which
    // leaves it empty.
    canvas.resetClip();
    canvas.resetTransform();
    canvas.fillPath(pfd::kBlack, shapes.speedBox);
    if (speed < kLowestTapeSpeed) {
        return;
    }
    const Argb colour = speedReadoutColour();
    // The digits are clipped to the box, so rolling digits disappear at its edges.
    canvas.clipPath(shapes.speedBox);
    place(canvas, kSpeedReference, 0.0);
    const auto drum = airspeedDrum(speed);
    // Hundreds, tens and units columns, 12 px apart, left of the reference point.
    drawDrum(canvas, -49, drum[0], colour);
    drawDrum(canvas, -37, drum[1], colour);
    drawDrum(canvas, -25, drum[2], colour);
}

// The tape's outline, with the failed tape's cross and the IAS flag of a failed side.
void Pfd::drawSpeedTapeFrame(Canvas& canvas, bool invalid, bool eitherInvalid) const {
    if (eitherInvalid) {
        // Clears the area at the tape's top left where the IAS letters go.
        canvas.fillRectangle(pfd::kBlack, {23, 41, 12, 44});
    }
    if (invalid) {
        canvas.fillPath(pfd::kBlack, shapes.speedBox);
        canvas.drawLine(pfd::kRed3, {23, 40}, {69, 254});
        canvas.drawLine(pfd::kRed3, {69, 40}, {23, 254});
    }
    // Entry 0 of invalidSince is the airspeed's; drawAltitudeTape uses entry 1.
    if (eitherInvalid && tenSecondFlagVisible(adc->invalidSince()[0])) {
        text(canvas, "I", font16, pfd::kAmber, {26, 41});
        text(canvas, "A", font16, pfd::kAmber, {23, 55});
        text(canvas, "S", font16, pfd::kAmber, {23, 69});
    }
    // The outline is drawn last so it lies over the cross and the flag's background.
    canvas.drawLine(pfd::kWhite15, {23, 40}, {69, 40});
    canvas.drawLine(pfd::kWhite15, {69, 40}, {69, 254});
    canvas.drawLine(pfd::kWhite15, {69, 254}, {23, 254});
    canvas.drawPath(pfd::kWhite15, shapes.speedBox);
}

void Pfd::drawSpeedBugs(Canvas& canvas, float shownSpeed) const {
    struct Bug {
        Pen pen;
        Argb colour;
        const char* label;
        double labelX;
        const char* secondLabel;
        bool onlyNearTakeOff;
    };
    static constexpr std::array<Bug, 4> kBugs = {
        {{pfd::kMagenta2, pfd::kMagenta, "1", 18, nullptr, true},
         {pfd::kCyan2, pfd::kCyan, "R", 18, nullptr, true},
         {pfd::kWhite15, pfd::kWhite, "2", 18, nullptr, true},
         {pfd::kGreen2, pfd::kGreen, "A", 8, "P", false}}};
    // V2 is entry 2. Bugs 1, R and 2 drop off once the shown speed is more than 42 kt above it.
    const double v2 = adc->referenceSpeeds()[2];
    for (std::size_t i = 0; i < kBugs.size(); ++i) {
        const Bug& bug = kBugs[i];
        // A bug being edited (state 2) stays on the tape as well.
        const bool shown = adc->referenceSpeedStates()[i] != 0;
        if (!shown || (bug.onlyNearTakeOff && shownSpeed > v2 + 42.0)) {
            continue;
        }
        // Unlike the target bug this is not clamped, so a bug off the tape is clipped away.
        const double y = (shownSpeed - adc->referenceSpeeds()[i]) * kKnotPixels;
        place(canvas, kSpeedReference, 0.0);
        canvas.clipRectangle({-72, -105, 100, 210});
        canvas.drawLine(bug.pen, {2, y}, {7, y});
        // A short tick from the tape's edge and an 8-px bar form the bug, and the labels sit 9 px
        // up to centre on it.
        canvas.drawLine(bug.pen, {7, y - 4}, {7, y + 4});
        text(canvas, bug.label, font16, bug.colour, {bug.labelX, y - 9});
        if (bug.secondLabel) {
            text(canvas, bug.secondLabel, font16, bug.colour, {18, y - 9});
        }
        canvas.resetClip();
    }
}

void Pfd::drawSpeedList(Canvas& canvas) const {
    struct Row {
        Pen pen;
        Argb colour;
        const char* label;
        double y;
    };
    static constexpr std::array<Row, 3> kRows = {{{pfd::kMagenta2, pfd::kMagenta, "1", 84},
                                                  {pfd::kCyan2, pfd::kCyan, "R", 64},
                                                  {pfd::kWhite15, pfd::kWhite, "2", 44}}};
    place(canvas, kSpeedReference, 0.0);
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        if (adc->referenceSpeedStates()[i] == 0) {
            continue;
        }
        // %3d pads to three characters; each character gets its own 8-px cell, and at most three
        // are drawn.
        const std::string value = format("%3d", adc->referenceSpeeds()[i]);
        for (std::size_t c = 0; c < value.size() && c < 3; ++c) {
            text(canvas, std::string(1, value[c]), font16, row.colour,
                 {-46.0 + 8.0 * static_cast<double>(c), row.y});
        }
        text(canvas, row.label, font16, row.colour, {-13, row.y});
        canvas.drawLine(row.pen, {-18, row.y + 9}, {-13, row.y + 9});
        canvas.drawLine(row.pen, {-18, row.y + 5}, {-18, row.y + 13});
    }
}

void Pfd::drawAltitudeTape(Canvas& canvas) {
    // An altitude that is not a number, or one past the drum, shows the tape's failed form.
    const bool invalid =
        adc->validity(kAltitudeGroup, side).invalid || !kAltitudeDrum.holds(adc->indicatedAltitude);
    const bool eitherInvalid = adc->invalidOnEitherSide(kAltitudeGroup);
    // The scale stops at -1000 ft, but an altitude below it is a measurement, not a failure: the
    // drum reads it while the scale stays at its end.
    const float shown = std::clamp(adc->indicatedAltitude, -1000.0f, 60000.0f);

    canvas.resetClip();
    canvas.resetTransform();
    drawLayer(canvas, layers.altitudeTape, {}, [](Canvas& tape) {
        tape.fillRectangle(pfd::kTape, {314, 40, 63, 214});
    });
    if (invalid) {
        // A failed altitude fills the lower half with ground colour, blanks the readout and the
        // flag area, and crosses out the tape.
        canvas.fillRectangle(pfd::kGround, {314, 147, 63, 107});
        canvas.fillPath(pfd::kBlack, shapes.altitudeBox);
        canvas.fillRectangle(pfd::kBlack, {365, 41, 12, 44});
        canvas.drawLine(pfd::kRed2, {314, 40}, {377, 254});
        canvas.drawLine(pfd::kRed2, {377, 40}, {314, 254});
    } else {
        place(canvas, kAltitudeReference, 0.0);
        canvas.clipRectangle({-10, -107, 130, 214});
        if (!ahrs->onGround) {
            const AhrsUnit& unit = ahrs->unit(side);
            // The same hysteresis as the speed trend, applied to verticalSpeedTenth: shown from 40
            // and hidden below 30.
            const float trend = std::fabs(unit.verticalSpeedTenth());
            if (trend >= 40.0f) {
                altitudeTrendVisible = true;
            } else if (trend < 30.0f) {
                altitudeTrendVisible = false;
            }
            if (altitudeTrendVisible) {
                // The height is -0.2 · verticalSpeedTenth pixels, so the vector grows upwards when
                // climbing.
                canvas.fillRectangle(pfd::kMagenta,
                                     {-7, 0, 3, -kFootPixels * unit.verticalSpeedTenth()});
            }
        }
        drawLayer(canvas, layers.altitudeScale, {shown, 0.0}, [&](Canvas& scale) {
            place(scale, kAltitudeReference, 0.0);
            scale.clipRectangle({-10, -107, 130, 214});
            drawAltitudeScale(scale, shown);
        });
        if (radAlt->radioAltitude <= 2500.0f) {
            const double g = kFootPixels * radAlt->radioAltitude;
            canvas.fillRectangle(pfd::kGround, {0, g, 63, 200 + g});
            canvas.drawLine(pfd::kYellow2, {0, g}, {63, g});
            canvas.drawLine(pfd::kYellow2, {0, g - 6}, {63, g - 6});
        }
        canvas.clipRectangle({-5, -105, 120, 210});
        // Clamped to ±107 px so a preselect off the tape pegs at the edge. drawAltitudeDrum resets
        // the transform, so this translate doesn't reach the drum.
        if (std::isfinite(flightDirector->altitudePreselect())) {
            canvas.translate(0,
                             std::clamp((shown - flightDirector->altitudePreselect()) * kFootPixels,
                                        -107.0, 107.0));
            canvas.drawPath(pfd::kCyan2, shapes.altitudeBug);
        }
        // Takes the unclamped altitude, so the drum can read values below the scale's -1000 ft
        // end.
        drawAltitudeDrum(canvas, adc->indicatedAltitude);
    }
    canvas.resetClip();
    canvas.resetTransform();
    // Drawn after either branch, so a failed tape gets the box outline too.
    canvas.drawPath(pfd::kWhite15, shapes.altitudeBox);
    if (eitherInvalid && tenSecondFlagVisible(adc->invalidSince()[1])) {
        text(canvas, "A", font16, pfd::kAmber, {365, 41});
        text(canvas, "L", font16, pfd::kAmber, {365, 55});
        text(canvas, "T", font16, pfd::kAmber, {365, 69});
    }
    canvas.drawLine(pfd::kWhite15, {377, 40}, {314, 40});
    canvas.drawLine(pfd::kWhite15, {314, 40}, {314, 254});
    canvas.drawLine(pfd::kWhite15, {314, 254}, {377, 254});
}

void Pfd::drawAltitudeScale(Canvas& canvas, float shownAltitude) const {
    // Each thousand spans 200 px, with ticks every 100 ft (20 px). The k = 5 tick is left out
    // because the brackets meet on that 500-ft line.
    for (int thousand = -1000; thousand <= 59000; thousand += 1000) {
        const double y0 = (shownAltitude - thousand) * kFootPixels;
        // The same early stop as the speed scale: shown 2350 draws 1000, 2000, 3000 and 4000 (y0
        // 270, 70, -130, -330), skips 0 and -1000, and stops at 5000.
        if (y0 + 300 < -107) {
            break;
        }
        if (y0 - 300 > 107) {
            continue;
        }
        for (int k = 1; k <= 9; ++k) {
            if (k != 5) {
                canvas.drawLine(pfd::kWhite15, {0, y0 - 20 * k}, {12, y0 - 20 * k});
            }
        }
        drawAltitudeBrackets(canvas, y0);
        textRight(canvas, format("%d", thousand), font16, pfd::kWhite, {55, y0 - 10});
        textRight(canvas, format("%d", thousand + 500), font16, pfd::kWhite, {55, y0 - 110});
    }
}

void Pfd::drawAltitudeDrum(Canvas& canvas, float shownAltitude) const {
    canvas.resetClip();
    canvas.resetTransform();
    canvas.fillPath(pfd::kBlack, shapes.altitudeBox);
    canvas.clipPath(shapes.altitudeBox);
    place(canvas, kAltitudeReference, 0.0);
    const AltitudeDrum drum = altitudeDrum(shownAltitude);
    // At or below -1000 ft the ten-thousands place shows the minus sign. Under 10,000 ft it is
    // hatched, and above that it shows its drum column.
    const bool thousandsBelowZero = shownAltitude <= -1000.0f;
    if (thousandsBelowZero) {
        canvas.drawString("-", font22, pfd::kGreen, {13, -12});
    } else if (shownAltitude < 10000.0f) {
        canvas.fillRectangle(pfd::kGreenHatch, {11, -10, 12, 20});
        canvas.drawRectangle(pfd::kGreen15, {11, -10, 12, 20});
    } else {
        drawDrum(canvas, 11, drum.columns[0], pfd::kGreen);
    }
    // Between -1000 and 0 the minus sign sits in the thousands place, and under 1000 ft of
    // magnitude that place is left blank.
    if (shownAltitude < 0.0f && !thousandsBelowZero) {
        canvas.drawString("-", font22, pfd::kGreen, {23, -12});
    } else if (std::fabs(shownAltitude) >= 1000.0f) {
        drawDrum(canvas, 21, drum.columns[1], pfd::kGreen);
    }
    drawDrum(canvas, 31, drum.columns[2], pfd::kGreen);
    // For m from -40 to 120 the labels read 60, 80, 00, 20 … 80, 00, 20, at 16 px per 20-ft step.
    // lastTwoDigits 4.525 puts 80 at top -0.6 and 00 at -16.6.
    for (int m = -40; m <= 120; m += 20) {
        const double top = (drum.lastTwoDigits - m / 20.0) * 16.0 - 9.0;
        // Only labels well above the window are skipped; those below are cut off by the box's
        // clip.
        if (top < -49.0) {
            continue;
        }
        canvas.drawString(format("%02d", (m + 100) % 100), font18, pfd::kGreen, {43, top});
    }
}

void Pfd::drawVerticalSpeed(Canvas& canvas, const Frame& frame) {
    // The scale's shapes stop where the strip 40 units around its centre begins, and the needle
    // starts where it leaves that strip and the hub, so no clip is needed.
    canvas.resetClip();
    place(canvas, kVsiCentre, 0.0);
    // The advisory state and the RA bands are used only when TCAS is present; computeRaBands also
    // runs during its self test.
    const bool advisory = tcas && !tcas->raSet().empty();
    if (tcas && (advisory || tcas->selfTest())) {
        computeRaBands(canvas);
    }
    drawLayer(canvas, layers.verticalSpeedScale, {}, [this](Canvas& scale) {
        place(scale, kVsiCentre, 0.0);
        scale.drawPath(pfd::kWhite15, shapes.vsiCircle);
        scale.drawPath(pfd::kWhite15, shapes.vsiMajorTicks);
        scale.drawPath(pfd::kWhite15, shapes.vsiMinorTicks);
        // Half a label's height, used to centre each label vertically on its y.
        const double half = scale.measureString("0", labelFont15).height / 2.0;
        struct Label {
            const char* text;
            PointF at;
        };
        static constexpr std::array<Label, 7> kLabels = {{{"0", {-108, 0.5}},
                                                          {"1", {-98, -34}},
                                                          {"1", {-98, 34}},
                                                          {"2", {-88, -54}},
                                                          {"2", {-88, 54}},
                                                          {"3", {-72, -76}},
                                                          {"3", {-72, 76}}}};
        for (const Label& label : kLabels) {
            scale.drawString(label.text, labelFont15, pfd::kWhite, {label.at.x, label.at.y - half});
        }
    });

    const bool unpoweredSide = ahrs->sideUnpowered(side);
    // A vertical speed that is not a number shows the failed indicator, never a needle from it.
    if (unpoweredSide || !kVerticalSpeedField.holds(frame.unit->verticalSpeed)) {
        canvas.resetClip();
        place(canvas, kVsiCentre, 0.0);
        text(canvas, "V", font18, pfd::kRed, {-72, -16});
        text(canvas, "S", font18, pfd::kRed, {-72, 0});
        canvas.drawRectangle(pfd::kRed2, {-74, -16, 18, 37});
        return;
    }
    // Truncated to a whole number; the warning, needle and readout all use this value.
    const int32_t speed = static_cast<int32_t>(frame.unit->verticalSpeed);
    const float deflection = vsiDeflection(static_cast<float>(speed));
    bool warning = false;
    if (advisory) {
        // For raKind 14 the needle warns outside ±250. For other kinds it warns when its
        // deflection lies strictly between the two RA band limits.
        warning = tcas->raKind == 14 ? speed > 250 || speed < -250
                                     : raBandLimits[0] < deflection && deflection < raBandLimits[1];
    }
    place(canvas, kVsiCentre, deflection);
    const Pen& needlePen = warning ? pfd::kRed25 : pfd::kGreen25;
    // The needle starts where it crosses x = -40, the edge of the hidden strip: that point is 40 /
    // cos(deflection) along it, which is 40 at 0 degrees and 46.2 at 30.
    const double hiddenTo = kVsiHiddenWidth / std::cos(toRadians(deflection));
    canvas.drawLine(needlePen, {-hiddenTo, 0}, {-86, 0});
    canvas.drawPath(needlePen, shapes.vsiNeedle);
    // The VS target bug shows only while that target is flown, non-zero and finite.
    if (verticalSpeedTargetFlown(*flightDirector) && flightDirector->vsTarget() != 0.0f &&
        std::isfinite(flightDirector->vsTarget())) {
        place(canvas, kVsiCentre, vsiDeflection(flightDirector->vsTarget()));
        canvas.drawPath(pfd::kCyan2, shapes.vsiBug);
    }
    // The digital readout appears only beyond ±500.
    if (speed < -500 || speed > 500) {
        place(canvas, kVsiCentre, 0.0);
        text(canvas, verticalSpeedReadout(speed), font16, warning ? pfd::kRed : pfd::kGreen,
             {-80, -10});
    }
}

} // namespace tavi

// The engine blocks of the EICAS: thrust rating line, N1 and ITT dials, the N2, fuel flow and
// fuel quantity rows, and the oil and vibration bars.
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "core/Format.h"
#include "core/Units.h"
#include "displays/Eicas.h"
#include "displays/EicasPalette.h"
#include "displays/FieldText.h"
#include "displays/ScreenDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavi {

namespace {

using platform::gfx::PointF;
using platform::gfx::RectF;

// Pen for the N1 and ITT needles; drawIttSection draws both kinds with it.
const platform::gfx::Pen kNeedlePen{Eicas::kGreen, 2.5};
const platform::gfx::Pen kReferencePen{Eicas::kCyan, 2.0};

// Where each engine's parts sit; engine 2's dials are 108 units right of engine 1's.
struct EngineLayout {
    // Horizontal offset added to the shared dial coordinates: 0 for engine 1 and 108 for engine 2.
    double dx;
    // X position of each of the N1 readout's five characters. They are drawn one at a time so the
    // digits stay in fixed columns. Both "%5.1f" and "---.-" give exactly five characters.
    std::array<double, 5> n1Characters;
    // X positions for the four characters that "%4d" and "----" produce for the ITT readout.
    std::array<double, 4> ittCharacters;
    PointF reverser;
    PointF channel;
    double ignitionX;
    // Right edge used to right-align the N2, fuel flow and fuel quantity rows. The unit labels
    // start 2 units to its right.
    double rowRight;
    // Area handed to drawBox with the fuel quantity reading's box colour.
    RectF lowFuelBox;
};

// Index 0 is engine 1 and index 1 is engine 2, matching the engine index e in the drawing loops.
constexpr std::array<EngineLayout, 2> kLayouts = {{
    {0, {47, 56, 65, 76, 83}, {53, 62, 71, 80}, {10, 33}, {16, 69}, 14, 70, {30, 226, 38, 17}},
    {108,
     {155, 164, 173, 184, 191},
     {161, 170, 179, 188},
     {205, 33},
     {221, 69},
     209,
     198,
     {158, 226, 38, 17}},
}};

// Draws no more than count characters and no more than the text holds, so xs needs at least count
// entries. Extra characters in a longer text are dropped.
void drawCharacters(platform::gfx::Canvas& canvas, const std::string& text,
                    const platform::gfx::Font& font, platform::gfx::Argb colour, const double* xs,
                    std::size_t count, double y) {
    for (std::size_t i = 0; i < count && i < text.size(); ++i) {
        canvas.drawString(text.substr(i, 1), font, colour, {xs[i], y});
    }
}

// A value the engine's sensors could not give is shown as if its FADEC had no power, never as a
// number made from it.
bool shows(const JetEngine* engine, float value) {
    // A null engine, or one with neither FADEC channel powered, fails isValid. NaN and infinities
    // fail isfinite.
    return Eicas::isValid(engine) && std::isfinite(value);
}

// The ranges of the rows' fields, by the characters each has room for.
constexpr FieldRange kPercentField{-99.9, 999.9};
// Four character positions, which is why ITT is formatted with "%4d".
constexpr FieldRange kIttField{-999.0, 9999.0};
constexpr FieldRange kFuelFlowField{-999.0, 9999.0};
constexpr FieldRange kFuelQuantityField{-9999.0, 99999.0};
constexpr FieldRange kOilTemperatureField{-99.0, 999.0};

// Where the ITT needle stops, 40 degrees before the dial's start at -20.
constexpr float kIttNeedleStopDegrees = 300.0f;

// Is false with no FADEC, and also while the rating is takeoff or alternate takeoff.
// drawIttSection computes it once and uses it for both engines.
bool ittCautionShown(const Fadec* fadec) {
    return fadec && fadec->thrustRating() != kTakeoffRating &&
           fadec->thrustRating() != kAltTakeoffRating;
}

} // namespace

bool Eicas::isValid(const JetEngine* engine) {
    // Either powered channel is enough for the engine to count as valid.
    return engine && (engine->channelAPowered || engine->channelBPowered);
}

float Eicas::n1NeedleAngle(float n1Percent) {
    // N1 percent maps to degrees as 2 × N1 − 20, capped at 110 percent (200 degrees). For example,
    // 50 percent gives 80 degrees and 115 percent gives 200. A NaN passes through std::min
    // unchanged, and drawIttSection then hides that needle.
    return 2.0f * std::min(std::min(n1Percent, 120.0f), 110.0f) - 20.0f;
}

// The needle runs on past the red line, but stops short of the dial's start: a temperature
// far past the dial would otherwise turn it round to any angle, even onto a low reading.
float Eicas::ittNeedleAngle(float itt) {
    // The −20 matches the N1 dial's zero offset, so a zero ITT points the needle at the dial's
    // start.
    return std::clamp(itt * kIttScale - 20.0f, -20.0f, kIttNeedleStopDegrees);
}

Eicas::Reading Eicas::n1Reading(const JetEngine* engine) {
    // Dashes appear for a null or unpowered engine, a non-finite N1, or a value outside −99.9 to
    // 999.9.
    if (!engine || !shows(engine, engine->n1Percent) || !kPercentField.holds(engine->n1Percent)) {
        return {"---.-", kYellow};
    }
    // Capped at 120 before formatting. For example, 101.3 gives "101.3" in red, and 95 gives "
    // 95.0" in green.
    const float n1 = std::min(engine->n1Percent, 120.0f);
    return {format("%5.1f", n1), n1 >= 100.0f ? kRed : kGreen};
}

Eicas::Reading Eicas::ittReading(const JetEngine* engine) {
    // Checking for null first means engine->itt is never read through a null pointer: a null
    // engine gives nullopt, and the || stops before shows. wholeNumber also truncates towards
    // zero, so 948.7 becomes 948.
    const std::optional<int32_t> itt = engine ? kIttField.wholeNumber(engine->itt) : std::nullopt;
    if (!itt || !shows(engine, engine->itt)) {
        return {"----", kYellow};
    }
    // "%4d" pads to the four columns in ittCharacters; the field's highest value, 9999, still
    // fits.
    return {format("%4d", *itt), kGreen};
}

Eicas::Reading Eicas::n2Reading(const JetEngine* engine) {
    // Same dash conditions as N1, but the dashes are spaced for a right-aligned row instead of
    // fixed columns.
    if (!engine || !shows(engine, engine->n2Percent) || !kPercentField.holds(engine->n2Percent)) {
        return {"- - -.-", kYellow};
    }
    const float n2 = std::min(engine->n2Percent, 120.0f);
    // Unpadded, because the row is right-aligned. Red starts at 102.5 percent.
    return {format("%2.1f", n2), n2 >= 102.5f ? kRed : kGreen};
}

Eicas::Reading Eicas::fuelFlowReading(const JetEngine* engine) const {
    // A single dash reading serves both the unpowered case and the out-of-range case.
    const Reading dashes{"- - - -", kYellow};
    if (!engine || !shows(engine, engine->fuelFlow)) {
        return dashes;
    }
    // Converted from pounds only when the display is set to kilograms.
    const float flow = fuelUseKg_ ? engine->fuelFlow * kKilogramsPerPound : engine->fuelFlow;
    const std::optional<int32_t> shown =
        kFuelFlowField.wholeNumber(std::floor(flow * 0.1 + 0.5) * 10.0);
    if (!shown) {
        return dashes;
    }
    return {format("%d", *shown), kGreen};
}

Eicas::Reading Eicas::fuelQuantityReading(float pounds) const {
    // The quantity is converted before the colour tests, so it is compared with limits in the same
    // unit.
    const float quantity = fuelUseKg_ ? pounds * kKilogramsPerPound : pounds;
    const std::optional<int32_t> whole = kFuelQuantityField.wholeNumber(quantity);
    if (!whole) {
        return {"- - - -", kYellow};
    }
    // Only the first row of limits is used, for both tanks. Columns 0 and 1 are the pound yellow
    // and red limits; columns 2 and 3 are the kilogram ones.
    const std::array<float, 4>& limits = FuelSystem::kDisplayLimits[0];
    const float yellowLimit = fuelUseKg_ ? limits[2] : limits[0];
    const float redLimit = fuelUseKg_ ? limits[3] : limits[1];
    // Integer division cuts to a multiple of 10 towards zero: 1237 shows "1230" and −15 shows
    // "-10".
    const std::string text = format("%d", *whole / 10 * 10);
    // Red applies strictly below the red limit, yellow at or below the yellow limit. Only these
    // two cases set a box colour, which drawEngineRows passes to drawBox.
    if (quantity < redLimit) {
        return {text, kRed, kRed};
    }
    if (quantity <= yellowLimit) {
        return {text, kYellow, kYellow};
    }
    return {text, kGreen};
}

Eicas::Reading Eicas::oilPressureReading(float psi, float ownN2Percent) {
    // A non-finite pressure shows dashes with no box colour.
    if (!std::isfinite(psi)) {
        return {"- - -", kYellow};
    }
    const float p = std::min(psi, 200.0f);
    // A negative pressure shows dashes but still falls through to the colour tests, where it is
    // below 34 and so gets a red box.
    const std::string text = p < 0.0f ? "- - -" : format("%d", static_cast<int>(p));
    if (p < 34.0f || p >= 155.0f) {
        return {text, kRed, kRed};
    }
    // Low pressure is only a caution when this engine's own N2 is at least 88 percent. For
    // example, 40 psi at 90 percent N2 is yellow, but at 60 percent N2 it is green.
    if ((p < 50.0f && ownN2Percent >= 88.0f) || p >= 95.0f) {
        return {text, kYellow, kYellow};
    }
    return {text, kGreen};
}

// Maps pressure to a bar y as straight segments, with higher pressure giving a smaller y. The
// segment ends are 0 psi→320, 34→314, 50→308, 95→286, 155→280 and 200→274. These match the bands
// that drawOilAndVibration paints between 274 and 320.
float Eicas::oilPressureY(float psi) {
    const float p = std::min(psi, 200.0f);
    if (p < 34.0f) {
        return 320.0f - p / 34.0f * 6.0f;
    }
    if (p < 50.0f) {
        // 0.0625 × 6 is 6/16, so the 16 psi from 34 to 50 cover 6 units and end at 308.
        return 314.0f - (p - 34.0f) * 0.0625f * 6.0f;
    }
    if (p < 95.0f) {
        return 308.0f - (p - 50.0f) / 45.0f * 22.0f;
    }
    if (p < 155.0f) {
        return 286.0f - (p - 95.0f) / 60.0f * 6.0f;
    }
    return 280.0f - (p - 155.0f) / 45.0f * 6.0f;
}

Eicas::Reading Eicas::oilTemperatureReading(float celsius) {
    // The 150 cap happens before the range check, but the finiteness check uses the raw value.
    const float t = std::min(celsius, 150.0f);
    const std::optional<int32_t> whole =
        std::isfinite(celsius) ? kOilTemperatureField.wholeNumber(t) : std::nullopt;
    if (!whole) {
        return {"- - -", kYellow};
    }
    const std::string text = format("%d", *whole);
    // Yellow below 21 °C and red above 126 °C; both cases carry a box colour.
    if (t < 21.0f) {
        return {text, kYellow, kYellow};
    }
    if (t > 126.0f) {
        return {text, kRed, kRed};
    }
    return {text, kGreen};
}

// The segment ends are 0 °C→320, 21→311, 126→283 and 150→274. They match the bar's yellow band
// (311–320) and red band (274–283).
float Eicas::oilTemperatureY(float celsius) {
    const float t = std::min(celsius, 150.0f);
    float y = 0.0f;
    if (t < 21.0f) {
        y = 320.0f - 9.0f * t / 21.0f;
    } else if (t < 126.0f) {
        y = 311.0f - (t - 21.0f) / 105.0f * 28.0f;
    } else {
        y = 283.0f - 9.0f * (t - 126.0f) / 24.0f;
    }
    // Keeps temperatures below 0 °C from placing the pointer under the bar's bottom at 320.
    return std::min(y, 320.0f);
}

void Eicas::drawRatingLine(platform::gfx::Canvas& canvas) const {
    // With both engines invalid the rating text is replaced by dashes, and the ATTCS label and
    // rating values are skipped.
    if (!isValid(engine1) && !isValid(engine2)) {
        drawCentred(canvas, "- - - - - -     - - - - - -", font16, kYellow, 125, 12);
        return;
    }
    if (!fadec) {
        return;
    }
    drawCentred(canvas, fadec->thrustRatingText(), font16, kCyan, 125, 12);
    // ATTCS appears only when the reserve is armed for both engines.
    if (fadec->reserveArmed()[0] && fadec->reserveArmed()[1]) {
        drawCentred(canvas, "ATTCS", font16, kGreen, 125, 26);
    }
    // A rating the FADEC could not compute shows as the engines' dashes do.
    const std::string rating = kPercentField.holds(fadec->shownRatingN1())
                                   ? format("%2.1f", fadec->shownRatingN1())
                                   : "--.-";
    // Each engine's copy of the rating value appears only while that engine has combustion.
    if (engine1 && engine1->combustion) {
        canvas.drawString(rating, font16, kCyan, {30, 12});
    }
    if (engine2 && engine2->combustion) {
        canvas.drawString(rating, font16, kCyan, {186, 12});
    }
}

void Eicas::drawDials(platform::gfx::Canvas& canvas) const {
    const std::array<const JetEngine*, 2> engines = {engine1, engine2};
    std::vector<Line> n1Needles;
    // Everything in this method, including the needle lines collected here, uses this 6-unit
    // downward offset.
    canvas.resetTransform();
    canvas.translate(0, 6);
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const JetEngine* engine = engines[e];
        const EngineLayout& at = kLayouts[e];
        const PointF pivot{71 + at.dx, 64};
        // With no engine the needle rests at −20 degrees, the dial's start. The line runs from the
        // pivot to a point 35 units to its right, rotated by that angle.
        const double needle = engine ? n1NeedleAngle(engine->n1Percent) : -20.0;
        // The N1 needles are only collected here. drawIttSection draws them after its arcs and
        // only when the reading is showable, so they sit on top.
        n1Needles.push_back({pivot, rotatedAbout(PointF{106 + at.dx, 64}, pivot, needle)});

        const Reading n1 = n1Reading(engine);
        drawCharacters(canvas, n1.text, font18, n1.colour, at.n1Characters.data(),
                       at.n1Characters.size(), 33);
        const bool reverser =
            fadec && (e == 0 ? fadec->reverser1Deployed() : fadec->reverser2Deployed());
        if (reverser) {
            canvas.drawString("REV", font16, kGreen, at.reverser);
        }
        // For an unpowered engine the channel letter and the FADEC markers are skipped.
        if (!isValid(engine)) {
            continue;
        }
        // Any non-zero active channel is shown as "B".
        canvas.drawString(engine->activeChannel() != 0 ? "B" : "A", font16, kGreen, at.channel);
        if (!fadec) {
            continue;
        }
        const PointF centre{71 + at.dx, 62};
        // The commanded N1 marker uses the same 2 × N1 − 20 mapping and 110 cap as the needle. The
        // finiteness test skips it when the FADEC gives NaN.
        const double target = 2.0 * std::min(fadec->commandedN1()[e], 110.0f) - 20.0;
        if (std::isfinite(target)) {
            canvas.fillPolygon(
                kGreen, rotatedAbout({{107 + at.dx, 62}, {113 + at.dx, 58}, {113 + at.dx, 66}},
                                     centre, target));
        }
        // The rating reference mark is capped at 100 percent. It is drawn only for an engine with
        // combustion and a finite rating.
        if (engine->combustion && std::isfinite(fadec->shownRatingN1())) {
            const double reference = 2.0 * std::min(fadec->shownRatingN1(), 100.0f) - 20.0;
            // The two lines form a T: a radial stroke from 107 to 115 and a cross-bar at 115 from
            // y 58 to 66, both rotated to the reference angle.
            canvas.drawLine(kReferencePen, rotatedAbout(PointF{107 + at.dx, 62}, centre, reference),
                            rotatedAbout(PointF{115 + at.dx, 62}, centre, reference));
            canvas.drawLine(kReferencePen, rotatedAbout(PointF{115 + at.dx, 58}, centre, reference),
                            rotatedAbout(PointF{115 + at.dx, 66}, centre, reference));
        }
    }
    drawIttSection(canvas, n1Needles);
    // Resets the transform so later drawing is not shifted.
    canvas.resetTransform();
}

void Eicas::drawIttSection(platform::gfx::Canvas& canvas,
                           const std::vector<Line>& n1Needles) const {
    const std::array<const JetEngine*, 2> engines = {engine1, engine2};
    canvas.resetTransform();
    canvas.translate(0, 4);
    const bool caution = ittCautionShown(fadec);
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const JetEngine* engine = engines[e];
        const EngineLayout& at = kLayouts[e];
        // Without a FADEC the dial uses a 948 ITT limit.
        const float limit = fadec ? fadec->ittLimit()[e] : 948.0f;
        // The white arc runs from −20 degrees through limit × kIttScale degrees. The red tick's
        // points lie left of the centre, half a turn from a needle at rest, so they are rotated by
        // sweep − 200 = (sweep − 20) − 180 to sit at the arc's end.
        const double sweep = limit * kIttScale;
        const RectF box{35 + at.dx, 104, 72, 72};
        const PointF centre{71 + at.dx, 142};
        const PointF redFrom{35 + at.dx, 140};
        const PointF redTo{43 + at.dx, 140};
        canvas.drawArc(eicas::kWhite15, box, -20, sweep);
        if (caution) {
            // The caution band covers the last 70 degrees of ITT below the limit.
            canvas.drawArc(eicas::kYellow2, box, (limit - 70.0f) * kIttScale - 20.0,
                           70.0 * kIttScale);
        }
        canvas.drawLine(eicas::kRed2, rotatedAbout(redFrom, centre, sweep - 200.0),
                        rotatedAbout(redTo, centre, sweep - 200.0));
        if (caution) {
            // The yellow tick starts at the caution band's start, using the same half-turn offset
            // as the red tick.
            const double start = (limit - 70.0f) * kIttScale - 200.0;
            canvas.drawLine(eicas::kYellow2, rotatedAbout(redFrom, centre, start),
                            rotatedAbout(redTo, centre, start));
        }
        // A value that is not a number has no needle, as its readout has no digits.
        if (shows(engine, engine ? engine->n1Percent : 0.0f)) {
            canvas.drawLine(kNeedlePen, n1Needles[e].from, n1Needles[e].to);
        }
        if (shows(engine, engine ? engine->itt : 0.0f)) {
            canvas.drawLine(
                kNeedlePen, centre,
                rotatedAbout(PointF{106 + at.dx, 142}, centre, ittNeedleAngle(engine->itt)));
        }
        const Reading itt = ittReading(engine);
        drawCharacters(canvas, itt.text, font18, itt.colour, at.ittCharacters.data(),
                       at.ittCharacters.size(), 111);
        // A null engine still shows the ITT dashes, but gets no ignition labels.
        if (!engine) {
            continue;
        }
        if (engine->ignitionOn) {
            canvas.drawString("IGN", font16, kGreen, {at.ignitionX, 99});
        }
        if (engine->ignitorA) {
            canvas.drawString("A", font16, kGreen, {at.ignitionX, 113});
        }
        if (engine->ignitorB) {
            canvas.drawString("B", font16, kGreen, {at.ignitionX + 12, 113});
        }
    }
}

void Eicas::drawEngineRows(platform::gfx::Canvas& canvas) const {
    const std::array<const JetEngine*, 2> engines = {engine1, engine2};
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const EngineLayout& at = kLayouts[e];
        const Reading n2 = n2Reading(engines[e]);
        // The rows sit at y 184 (N2), 204 (fuel flow) and 224 (fuel quantity), all right-aligned
        // at at.rowRight.
        drawRightAligned(canvas, n2.text, font18, n2.colour, at.rowRight, 184);
        const Reading flow = fuelFlowReading(engines[e]);
        drawRightAligned(canvas, flow.text, font18, flow.colour, at.rowRight, 204);
        canvas.drawString(fuelUseKg_ ? "KPH" : "PPH", font18, kWhite, {at.rowRight + 2, 204});
        canvas.drawString(fuelUseKg_ ? "KG" : "LB", font18, kWhite, {at.rowRight + 2, 224});
        // Without a fuel system the unit labels are still drawn, but there is no quantity value or
        // box.
        if (!fuelSystem) {
            continue;
        }
        const Reading quantity =
            fuelQuantityReading(e == 0 ? fuelSystem->leftFuel() : fuelSystem->rightFuel());
        drawBox(canvas, quantity.box, at.lowFuelBox);
        drawRightAligned(canvas, quantity.text, font18, quantity.colour, at.rowRight, 224);
    }
}

void Eicas::drawOilAndVibration(platform::gfx::Canvas& canvas) const {
    const std::array<const JetEngine*, 2> engines = {engine1, engine2};
    // The oil pressure bar runs from 274 to 320. Red 274–280 is 155–200 psi, yellow 280–286 is
    // 95–155 psi, and the tick at 286 marks 95 psi, all following oilPressureY.
    canvas.fillRectangle(kGreen, {50, 274, 6, 46});
    canvas.fillRectangle(kRed, {50, 274, 6, 6});
    canvas.fillRectangle(kYellow, {50, 280, 6, 6});
    canvas.drawLine(eicas::kWhite15, {51, 286}, {55, 286});
    // The low-pressure yellow band (308–314, 34–50 psi) appears when either engine's N2 is at
    // least 88 percent. Red 314–320 marks below 34 psi.
    const bool highN2 =
        (engine1 && engine1->n2Percent >= 88.0f) || (engine2 && engine2->n2Percent >= 88.0f);
    if (highN2) {
        canvas.fillRectangle(kYellow, {50, 308, 6, 6});
        canvas.fillRectangle(kRed, {50, 314, 6, 6});
        canvas.drawLine(eicas::kWhite15, {51, 308}, {55, 308});
    } else {
        canvas.fillRectangle(kRed, {50, 314, 6, 6});
        canvas.drawLine(eicas::kWhite15, {51, 314}, {55, 314});
    }
    // The oil temperature bar is red at 274–283 (above 126 °C) and yellow at 311–320 (below 21
    // °C), with ticks at both band edges.
    canvas.fillRectangle(kGreen, {120, 274, 6, 46});
    canvas.fillRectangle(kRed, {120, 274, 6, 9});
    canvas.fillRectangle(kYellow, {120, 311, 6, 9});
    canvas.drawLine(eicas::kWhite15, {121, 283}, {125, 283});
    canvas.drawLine(eicas::kWhite15, {121, 311}, {125, 311});
    for (std::size_t e = 0; e < engines.size(); ++e) {
        const JetEngine* engine = engines[e];
        if (!engine) {
            continue;
        }
        const bool left = e == 0;
        const Reading oil = oilPressureReading(engine->oilPressure, engine->n2Percent);
        // The left engine's pointer sits on the bar's left edge (x 50) and the right engine's on
        // its right edge (x 56).
        drawPointer(canvas, oil.colour, left ? 50 : 56, oilPressureY(engine->oilPressure), left);
        drawBox(canvas, oil.box, left ? RectF{20, 325, 30, 22} : RectF{56, 325, 30, 22});
        const Reading temperature = oilTemperatureReading(engine->oilTemperature);
        drawPointer(canvas, temperature.colour, left ? 120 : 126,
                    oilTemperatureY(engine->oilTemperature), left);
        drawBox(canvas, temperature.box, left ? RectF{90, 325, 30, 22} : RectF{126, 325, 30, 22});
        // The left engine's text is left-aligned at its box; the right engine's is right-aligned
        // at 88 and 158.
        if (left) {
            canvas.drawString(oil.text, font18, oil.colour, {20, 326});
            canvas.drawString(temperature.text, font18, temperature.colour, {90, 326});
        } else {
            drawRightAligned(canvas, oil.text, font18, oil.colour, 88, 326);
            drawRightAligned(canvas, temperature.text, font18, temperature.colour, 158, 326);
        }
    }
    drawVibration(canvas);
}

void Eicas::drawVibration(platform::gfx::Canvas& canvas) const {
    const std::array<const JetEngine*, 2> engines = {engine1, engine2};
    // Each vibration bar runs from 274 to 346. The left bar is yellow down to about 294; the right
    // bar is yellow down to about 311.
    canvas.fillRectangle(kYellow, {177, 274, 6, 20});
    canvas.fillRectangle(kGreen, {177, 292, 6, 54});
    canvas.fillRectangle(kYellow, {217, 274, 6, 37});
    canvas.fillRectangle(kGreen, {217, 310, 6, 36});
    // The bars and ticks are drawn regardless, but the pointers appear only while the FADEC
    // reports bus 2 powered.
    if (fadec && fadec->bus2Powered()) {
        for (std::size_t e = 0; e < engines.size(); ++e) {
            if (!engines[e]) {
                continue;
            }
            const bool left = e == 0;
            const float v = std::min(engines[e]->vibration, 5.0f);
            // y = 346 − 14.4 × v, so 0 is at 346 and the 5 cap is at 274. The caution thresholds
            // land on the band edges: 3.75 gives 292 on the left bar and 2.5 gives 310 on the
            // right.
            const double y = 346.0 - v * 14.4;
            drawPointer(canvas, v > 3.75f ? kYellow : kGreen, left ? 177 : 183, y, left);
            drawPointer(canvas, v > 2.5f ? kYellow : kGreen, left ? 217 : 223, y, left);
        }
    }
    // Six ticks spaced 14.4 units apart, one per unit of vibration from 0 to 5.
    for (int i = 0; i <= 5; ++i) {
        const double y = 274.0 + 72.0 * i / 5.0;
        canvas.drawLine(eicas::kWhite15, {177, y}, {183, y});
        canvas.drawLine(eicas::kWhite15, {217, y}, {223, y});
    }
}

} // namespace tavi

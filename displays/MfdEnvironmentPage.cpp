/*
 * Draws the environment page in three columns: cabin and cockpit temperatures, an oxygen pressure
 * scale, and a bleed temperature scale with one marker per bleed. The frame, labels and coloured
 * scale bands come first and stay even without pneumatic data. Values and markers follow only when
 * that data exists. Each scale is 40 high with its foot at y 382, and a value becomes a height
 * above that foot in proportion to the scale's span.
 */
#include "airframe/Pneumatic.h"
#include "core/Format.h"
#include "displays/FieldText.h"
#include "displays/Mfd.h"
#include "displays/ScreenDrawing.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using platform::gfx::Canvas;

namespace {

// Oxygen below 250 psi is red and below 400 is yellow. The oxygen scale spans 0..1850 psi and the
// bleed scale 180..350 °C.
constexpr float kOxygenFullScale = 1850.0f;
constexpr float kOxygenRed = 250.0f;
constexpr float kOxygenYellow = 400.0f;
constexpr float kBleedFoot = 180.0f;
constexpr float kBleedSpan = 170.0f;
constexpr double kBarScaleHeight = 40.0;
constexpr double kScaleFoot = 382.0;
constexpr FieldRange kTemperatureField{-99.0, 999.0};
constexpr FieldRange kOxygenField{-999.0, 9999.0};
// The markers stand on their scales; a value past a scale holds its marker at the scale's end.
constexpr FieldRange kOxygenScale{0.0, kOxygenFullScale};
constexpr FieldRange kBleedScale{kBleedFoot, kBleedFoot + kBleedSpan};

} // namespace

std::string Mfd::cabinTemperatureText(float celsius) {
    // Temperatures above 50 show as 50, so the field check bites only at the low end: -120 shows
    // dashes.
    float shown = std::min(celsius, 50.0f);
    if (!kTemperatureField.holds(shown)) {
        return kNoValue;
    }
    // Whatever prints as a zero is a plain zero: -0.5 rounds to even, a zero with a minus sign.
    if (std::nearbyint(shown) == 0.0f) {
        shown = 0.0f;
    }
    return format("%1.0f", static_cast<double>(shown));
}

Mfd::Reading Mfd::oxygenReading(float psi) {
    const std::optional<int32_t> whole = kOxygenField.wholeNumber(psi);
    if (!whole) {
        return {kNoValue, kYellow};
    }
    const Argb colour = psi < kOxygenRed ? kRed : psi < kOxygenYellow ? kYellow : kGreen;
    // The whole psi is truncated to tens, so 1237 shows 1230. The colour goes by the unrounded
    // value, so 399.9 is yellow.
    return {format("%d", *whole / 10 * 10), colour};
}

void Mfd::drawEnvironmentPage(Canvas& canvas) {
    canvas.drawLine(penWhite15b, {200, 306}, {200, 404});
    canvas.drawLine(penWhite15b, {288, 306}, {288, 404});
    drawPageHeading(canvas, "ECS", 108, 24, 192);
    canvas.drawString("CABIN TEMP", font18, kWhite, {24, 340});
    canvas.drawString("CKPT TEMP", font18, kWhite, {24, 370});
    canvas.drawString("\xC2\xB0"
                      "C",
                      font18, kWhite, {170, 340});
    canvas.drawString("\xC2\xB0"
                      "C",
                      font18, kWhite, {170, 370});
    drawPageHeading(canvas, "OXY", 244, 208, 280);
    drawCentred(canvas, "PRESS", font18, kWhite, 244, 320);
    canvas.fillRectangle(kGreen, {241, 342, 6, kBarScaleHeight});
    // The yellow and red bands reach 400 and 250 psi up the scale from its foot at 382: 40 × 400 /
    // 1850 ≈ 8.65 and 40 × 250 / 1850 ≈ 5.41.
    canvas.fillRectangle(kYellow, {241, 373.35135, 6, 8.648649});
    canvas.fillRectangle(kRed, {241, 376.5946, 6, 5.405405});
    canvas.drawString("PSI", font18, kWhite, {254, 384});
    drawPageHeading(canvas, "BLEED", 336, 296, 376);
    drawCentred(canvas, "TEMP", font18, kWhite, 336, 320);
    canvas.fillRectangle(kGreen, {333, 342, 6, kBarScaleHeight});
    canvas.fillRectangle(kRed, {333, 342, 6, 10.82353});
    canvas.fillRectangle(kWhite, {333, 363.17648, 6, 19.32353});
    if (!pneumatic) {
        return;
    }
    const Pneumatic& air = *pneumatic;
    drawRightAligned(canvas, cabinTemperatureText(air.cabinTemperature()), font18, kGreen, 166,
                     340);
    drawRightAligned(canvas, cabinTemperatureText(air.cockpitTemperature()), font18, kGreen, 166,
                     370);
    const Reading oxygen = oxygenReading(air.ecsIndicatorValue);
    if (const std::optional<double> psi = kOxygenScale.pointerValue(air.ecsIndicatorValue)) {
        // The height is proportional to the 1850 psi span. For example, 925 psi puts the tip 20
        // above the foot at y 362, pointing left at the bar's right edge. The marker takes the
        // reading's colour.
        const double h = *psi / kOxygenFullScale * kBarScaleHeight;
        canvas.fillPolygon(
            oxygen.colour,
            {{247, kScaleFoot - h}, {253, kScaleFoot - 6 - h}, {253, kScaleFoot + 6 - h}});
    }
    drawRightAligned(canvas, oxygen.text, font18, oxygen.colour, 250, 384);
    const struct {
        float celsius;
        double tipX;
        double depth;
    } bleeds[] = {{air.bleedTemperature1(), 333, -6}, {air.bleedTemperature2(), 339, 6}};
    for (const auto& bleed : bleeds) {
        const std::optional<double> celsius = kBleedScale.pointerValue(bleed.celsius);
        // A bleed with no pointer value gets no marker.
        if (!celsius) {
            continue;
        }
        // Measured from the scale's 180 °C foot: 265 °C gives (265 − 180) / 170 × 40 = 20.
        const double hb = (*celsius - kBleedFoot) / kBleedSpan * kBarScaleHeight;
        canvas.fillPolygon(kGreen, {{bleed.tipX, kScaleFoot - hb},
                                    {bleed.tipX + bleed.depth, kScaleFoot - 6 - hb},
                                    {bleed.tipX + bleed.depth, kScaleFoot + 6 - hb}});
    }
}

} // namespace tavi

/*
 * Draws the fuel page: a gauge for each tank with its quantity, level marker and running pumps,
 * and in the middle the total, this side's fuel used and the fuel temperature. FuelSystem gives
 * quantities in pounds; they are converted when kilograms are chosen, but the tank scales and
 * markers stay in pounds. Below the red limit a value is red, up to the amber limit yellow, above
 * it green, and non-green values get a box in their colour. drawFuelTotals relies on drawFuelPage
 * having already checked that a FuelSystem exists.
 */
#include "airframe/FuelSystem.h"
#include "core/Format.h"
#include "core/Units.h"
#include "displays/FieldText.h"
#include "displays/Mfd.h"
#include "displays/ScreenDrawing.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using platform::gfx::Canvas;

namespace {

// A full tank of 5570 lb fills the 60-high scale.
constexpr float kFullTankLb = 5570.0f;
constexpr double kTankScaleHeight = 60.0;
constexpr float kMaxShownQuantity = 15000.0f;
constexpr float kColdFuel = -40.0f;

// The limits of the MFD in the unit shown: amber, red.
struct FuelLimits {
    float amber;
    float red;
};

// Linear in pounds: 2785 lb gives 30 and 5570 lb gives 60.
double scaleHeight(float pounds) {
    return kTankScaleHeight * pounds / kFullTankLb;
}

} // namespace

std::string Mfd::fuelQuantityText(float quantity) {
    constexpr FieldRange kQuantityReadout{-9999.0, 99999.0};
    const std::optional<int32_t> whole = kQuantityReadout.wholeNumber(quantity);
    if (!whole) {
        return kNoValue;
    }
    // Truncated to tens, so 1238 shows 1230.
    return format("%d", *whole / 10 * 10);
}

Mfd::Argb Mfd::fuelLevelColour(float quantity, float amberLimit, float redLimit) {
    // A value equal to the red limit is yellow, not red, and one equal to the amber limit is still
    // yellow.
    if (quantity < redLimit) {
        return kRed;
    }
    return quantity <= amberLimit ? kYellow : kGreen;
}

Mfd::Reading Mfd::fuelTemperatureReading(float celsius) {
    constexpr FieldRange kTemperatureReadout{-999.0, 999.0};
    if (!kTemperatureReadout.holds(celsius)) {
        return {kNoValue, kYellow};
    }
    // Values strictly between -0.5 and 0.5 print a plain 0 rather than a signed zero.
    const std::string text =
        celsius > -0.5f && celsius < 0.5f ? "0" : format("%1.0f", static_cast<double>(celsius));
    // Exactly -40 and anything colder shows yellow and boxed.
    if (celsius > kColdFuel) {
        return {text, kGreen};
    }
    return {text, kYellow, kYellow};
}

void Mfd::drawFuelPage(Canvas& canvas) {
    drawPageHeading(canvas, "FUEL", 200, 24, 376);
    if (!fuelSystem) {
        return;
    }
    const FuelSystem& fuel = *fuelSystem;
    // Entries 0 and 1 of this row are used as the amber and red limits in pounds, and entries 2
    // and 3 as the same limits in kilograms.
    const auto& limits = FuelSystem::kDisplayLimits[1];
    const FuelLimits shownLimits =
        fuelUseKg ? FuelLimits{limits[2], limits[3]} : FuelLimits{limits[0], limits[1]};
    const float factor = fuelUseKg ? kKilogramsPerPound : 1.0f;
    const char* unit = fuelUseKg ? "KG" : "LB";
    // The bands are always placed with the pound limits, because the scale is in pounds whatever
    // unit the text uses.
    const double amber = scaleHeight(limits[0]);
    const double red = scaleHeight(limits[1]);
    for (const double x : {40.0, 354.0}) {
        canvas.fillRectangle(kGreen, {x, 340, 6, 50.52065});
        canvas.fillRectangle(kYellow, {x, 400 - amber, 6, amber});
        canvas.fillRectangle(kRed, {x, 400 - red, 6, red + 0.1});
    }
    drawPolyline(canvas, penWhite15b, {{46, 340}, {116, 340}, {116, 400}, {46, 400}});
    drawPolyline(canvas, penWhite15b, {{354, 340}, {284, 340}, {284, 400}, {354, 400}});
    drawCentred(canvas, "TANK 1", font18, kWhite, 78, 316);
    drawCentred(canvas, "TANK 2", font18, kWhite, 322, 316);
    canvas.drawString(unit, font18, kWhite, {90, 344});
    canvas.drawString(unit, font18, kWhite, {328, 344});

    const struct {
        float pounds;
        double boxX;
        double valueRight;
        double scaleX;
        double depth;
        const std::array<bool, 3>& pumps;
        std::array<double, 3> letterX;
        double offX;
    } tanks[] = {{fuel.leftFuel(), 50, 90, 40, -6, fuel.pumpRunning1(), {56, 72, 88}, 62},
                 {fuel.rightFuel(), 288, 328, 360, 6, fuel.pumpRunning2(), {294, 310, 326}, 300}};
    for (const auto& tank : tanks) {
        // The text and colour use the shown unit, while the marker below uses raw pounds.
        const float shown = tank.pounds * factor;
        const Argb colour = fuelLevelColour(shown, shownLimits.amber, shownLimits.red);
        if (colour != kGreen) {
            canvas.drawRectangle({colour, 2.0}, {tank.boxX, 345, 38, 19});
        }
        drawRightAligned(canvas, fuelQuantityText(shown), font18, colour, tank.valueRight, 344);
        // An overfull tank holds its marker at the top. A non-finite quantity gives a non-finite
        // y, so no marker is drawn.
        const double p = std::min(scaleHeight(tank.pounds), kTankScaleHeight);
        const double y = 400 - p;
        if (std::isfinite(y)) {
            canvas.fillPolygon(colour, {{tank.scaleX, y},
                                        {tank.scaleX + tank.depth, y - 6},
                                        {tank.scaleX + tank.depth, y + 6}});
        }
        bool anyPump = false;
        // Each running pump shows its letter A, B or C in its own place. With none running, the
        // tank shows OFF.
        for (std::size_t i = 0; i < 3; ++i) {
            if (tank.pumps[i]) {
                canvas.drawString(std::string(1, static_cast<char>('A' + i)), font18, kGreen,
                                  {tank.letterX[i], 380});
                anyPump = true;
            }
        }
        if (!anyPump) {
            canvas.drawString("OFF", font18, kGreen, {tank.offX, 380});
        }
    }
    drawCentred(canvas, "PUMP", font18, kWhite, 81, 364);
    drawCentred(canvas, "PUMP", font18, kWhite, 319, 364);
    drawFuelTotals(canvas);
}

void Mfd::drawFuelTotals(Canvas& canvas) {
    const FuelSystem& fuel = *fuelSystem;
    const auto& limits = FuelSystem::kDisplayLimits[1];
    const float factor = fuelUseKg ? kKilogramsPerPound : 1.0f;
    const char* unit = fuelUseKg ? "KG" : "LB";
    canvas.drawString("TOTAL", font18, kWhite, {130, 344});
    canvas.drawString("USED", font18, kWhite, {130, 364});
    canvas.drawString("TEMP", font18, kWhite, {130, 384});
    canvas.drawString("\xC2\xB0"
                      "C",
                      font18, kWhite, {238, 384});
    canvas.drawString(unit, font18, kWhite, {244, 344});
    canvas.drawString(unit, font18, kWhite, {244, 364});

    // The total's colour follows the lower tank against the per-tank limits, not the sum.
    const float lower = std::min(fuel.leftFuel(), fuel.rightFuel()) * factor;
    const Argb totalColour = fuelUseKg ? fuelLevelColour(lower, limits[2], limits[3])
                                       : fuelLevelColour(lower, limits[0], limits[1]);
    // The total is capped at 15000 in the shown unit.
    const float total = std::min((fuel.leftFuel() + fuel.rightFuel()) * factor, kMaxShownQuantity);
    drawReading(canvas,
                {fuelQuantityText(total), totalColour, totalColour == kGreen ? 0 : totalColour},
                font18, 240, 344, {190, 345, 50, 19});
    const float used =
        std::min((side_ == 1 ? fuel.fuelUsed1() : fuel.fuelUsed2()) * factor, kMaxShownQuantity);
    drawRightAligned(canvas, fuelQuantityText(used), font18, kGreen, 240, 364);
    drawReading(canvas, fuelTemperatureReading(fuel.fuelTemperature()), font18, 230, 384,
                {200, 385, 30, 19});
}

} // namespace tavi

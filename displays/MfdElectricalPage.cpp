/*
 * Draws the electrical systems page: a source box for each of the four generators, the APU's box
 * while it is on or turning, the GPU's voltage on the ground, the two batteries, and bars over the
 * bus lines coloured by whether each bus is powered. The static text helpers turn raw volts, amps
 * and battery degrees into capped, dashed or truncated strings. sourceReadings and batteryReadings
 * then pick each reading's colour and alert box. drawSourceBox and drawBattery lay those readings
 * into two-row boxes. drawElectricalPage reads the Electric system the display keeps and draws
 * nothing without it.
 */
#include "airframe/Electric.h"
#include "avionics/Ahrs.h"
#include "core/Format.h"
#include "displays/Mfd.h"
#include "displays/ScreenDrawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavi {

using platform::gfx::Canvas;

namespace {

// Volts above 40 and amps beyond ±600 show at those limits. A source whose shown amps pass 400 is
// flagged. A battery at 70 °C or more is hot. The APU box appears once its speed reaches 10, or
// while its knob is out of off.
constexpr float kMaxShownVolts = 40.0f;
constexpr float kMaxShownAmps = 600.0f;
constexpr int32_t kOverloadAmps = 400;
constexpr float kBatteryHot = 70.0f;
constexpr float kApuShownSpeed = 10.0f;

// A reading the sensors could not give shows dashes, never a number of its own; one past the
// field stands at the field's end.
std::optional<int32_t> shownAmps(float amps) {
    if (!std::isfinite(amps)) {
        return std::nullopt;
    }
    // Clamps to ±600, truncates toward zero, then truncates again to a multiple of 5. For example,
    // 123.7 gives 123 and then 120, -7.9 gives -7 and then -5, and 1e6 gives 600.
    return static_cast<int32_t>(std::clamp(amps, -kMaxShownAmps, kMaxShownAmps)) / 5 * 5;
}

} // namespace

std::string Mfd::voltsText(float volts) {
    // Negative and non-finite volts show the dashed mask. Anything else is capped at 40, so 28.46
    // prints 28.5 and 55 prints 40.0.
    if (!std::isfinite(volts) || volts < 0.0f) {
        return "--.-";
    }
    return format("%2.1f", static_cast<double>(std::min(volts, kMaxShownVolts)));
}

std::string Mfd::ampsText(float amps) {
    const std::optional<int32_t> shown = shownAmps(amps);
    return shown ? format("%d", *shown) : "- - -";
}

std::string Mfd::batteryDegreesText(float celsius) {
    // Only NaN shows dashes. Infinities are clamped into -40..150 like any other value and then
    // truncated, so 71.9 prints 71.
    if (std::isnan(celsius)) {
        return "- - -";
    }
    return format("%d", static_cast<int32_t>(std::clamp(celsius, -40.0f, 150.0f)));
}

std::array<Mfd::Reading, 2> Mfd::sourceReadings(float volts, float amps, bool switchOn) {
    const std::string ampsShown = ampsText(amps);
    // With the source switched off, both readings are yellow and boxed whatever their values.
    if (!switchOn) {
        return {{{voltsText(volts), kYellow, kYellow}, {ampsShown, kYellow, kYellow}}};
    }
    // Overload is judged on the shown amps, so 404.9 (shown as 400) stays green while 405 turns
    // yellow and boxed. Dashed amps count as 0 and never flag.
    if (shownAmps(amps).value_or(0) > kOverloadAmps) {
        return {{{voltsText(volts), kGreen}, {ampsShown, kYellow, kYellow}}};
    }
    return {{{voltsText(volts), kGreen}, {ampsShown, kGreen}}};
}

std::array<Mfd::Reading, 2> Mfd::batteryReadings(float volts, float celsius, bool switchAuto) {
    // A NaN temperature compares false, so it never counts as hot. The degrees take the volts'
    // colour and box unless hot, when they turn red and boxed. A switch out of auto makes both
    // readings yellow and boxed.
    const bool hot = celsius >= kBatteryHot;
    Reading voltsShown{voltsText(volts), switchAuto ? kGreen : kYellow,
                       switchAuto ? Argb{0} : kYellow};
    Reading degrees{batteryDegreesText(celsius), hot ? kRed : voltsShown.colour,
                    hot ? kRed : voltsShown.box};
    return {{voltsShown, degrees}};
}

void Mfd::drawSourceBox(Canvas& canvas, std::string_view name, double x, float volts, float amps,
                        bool switchOn) {
    // The APU label is shorter than the GENn labels, so it is nudged further right to sit over the
    // box.
    canvas.drawString(name, font16, kWhite, {x + (name == "APU" ? 4 : 1), 300});
    // A 40-by-34 box split into a volts row and an amps row, each 17 high. Readings are
    // right-aligned to the box's right edge and boxed within their own row.
    canvas.drawRectangle(penWhite15b, {x, 316, 40, 34});
    canvas.drawLine(penWhite15b, {x, 333}, {x + 40, 333});
    const auto readings = sourceReadings(volts, amps, switchOn);
    drawReading(canvas, readings[0], font16, x + 40, 316, {x, 316, 40, 17});
    drawReading(canvas, readings[1], font16, x + 40, 333, {x, 333, 40, 17});
}

void Mfd::drawBattery(Canvas& canvas, std::string_view name, double x, float volts, float celsius,
                      bool switchAuto) {
    canvas.drawRectangle(penWhite15b, {x, 370, 40, 34});
    canvas.drawLine(penWhite15b, {x, 387}, {x + 40, 387});
    const auto readings = batteryReadings(volts, celsius, switchAuto);
    drawReading(canvas, readings[0], font16, x + 40, 370, {x, 370, 40, 17});
    drawReading(canvas, readings[1], font16, x + 40, 387, {x, 387, 40, 17});
    // Each battery carries its own unit labels and name to the right of its box.
    canvas.drawString("V", font16, kWhite, {x + 42, 370});
    canvas.drawString("\xC2\xB0"
                      "C",
                      font16, kWhite, {x + 42, 387});
    canvas.drawString(name, font16, kWhite, {x + 70, 378});
}

void Mfd::drawElectricalPage(Canvas& canvas) {
    if (!electric) {
        return;
    }
    const Electric& e = *electric;
    // Draws the V and A labels level with a source box's two rows. One column serves the pair of
    // boxes on either side of it, so GEN3 and GEN4 get none of their own.
    const auto units = [this, &canvas](double x) {
        canvas.drawString("V", font16, kWhite, {x, 316});
        canvas.drawString("A", font16, kWhite, {x, 333});
    };
    drawSourceBox(canvas, "GEN1", 26, e.generator1.voltage, e.generator1.current,
                  e.generator1.connected);
    canvas.drawLine(penWhite15b, {42, 350}, {42, 376});
    units(68);
    canvas.drawLine(penWhite15b, {28, 376}, {64, 376});
    canvas.drawString("ESS1", font16, kWhite, {27, 378});
    drawSourceBox(canvas, "GEN3", 86, e.generator3.voltage, e.generator3.current,
                  e.generator3.connected);
    canvas.drawLine(penWhite15b, {102, 350}, {102, 370});
    // The APU box and its feeder line appear only while the knob is out of off or the speed is at
    // least 10.
    if (e.apu.knob != Electric::Apu::kKnobOff || e.apu.speed >= kApuShownSpeed) {
        drawSourceBox(canvas, "APU", 146, e.apu.voltage, e.apu.current, e.apu.connected);
        canvas.drawLine(penWhite15b, {162, 350}, {162, 360});
        units(188);
    }
    // The GPU box shows volts only, and only while the Ahrs reports the aircraft on the ground.
    // Without an Ahrs it stays hidden.
    if (ahrs && ahrs->onGround) {
        canvas.drawString("GPU", font16, kWhite, {218, 300});
        canvas.drawRectangle(penWhite15b, {214, 316, 40, 17});
        canvas.drawLine(penWhite15b, {230, 333}, {230, 360});
        canvas.drawString("V", font16, kWhite, {256, 316});
        drawRightAligned(canvas, voltsText(e.gpu.voltage), font16, kGreen, 254, 316);
    }
    drawSourceBox(canvas, "GEN2", 274, e.generator2.voltage, e.generator2.current,
                  e.generator2.connected);
    canvas.drawLine(penWhite15b, {290, 350}, {290, 360});
    units(316);
    drawSourceBox(canvas, "GEN4", 334, e.generator4.voltage, e.generator4.current,
                  e.generator4.connected);
    canvas.drawLine(penWhite15b, {350, 350}, {350, 376});
    canvas.drawLine(penWhite15b, {336, 376}, {372, 376});
    canvas.drawString("ESS2", font16, kWhite, {335, 378});
    drawBattery(canvas, "BATT1", 86, e.battery1.voltage, e.battery1.temperature,
                e.battery1.batterySwitch);
    canvas.drawLine(penWhite15b, {230, 360}, {230, 370});
    drawBattery(canvas, "BATT2", 214, e.battery2.voltage, e.battery2.temperature,
                e.battery2.batterySwitch);
    // The bus line across the page is drawn before the status bars, so the bars cover it.
    canvas.drawLine(penWhite15b, {28, 360}, {372, 360});
    const struct {
        int bus;
        double x;
        double y;
        double width;
    } segments[] = {{1, 28, 358, 80},
                    {0, 152, 358, 88},
                    {2, 280, 358, 92},
                    {3, 28, 374, 36},
                    {4, 336, 374, 36}};
    // Each bar is green while Electric reports its bus index powered and yellow otherwise. The two
    // lower bars sit over the ESS1 and ESS2 lines at y 376.
    for (const auto& segment : segments) {
        canvas.fillRectangle(e.isPowered(segment.bus) ? kGreen : kYellow,
                             {segment.x, segment.y, segment.width, 4});
    }
}

} // namespace tavi

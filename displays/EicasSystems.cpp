// The systems blocks of the EICAS: gear, flaps, spoilers and trims, cabin pressure and the APU.
#include "airframe/Apu.h"
#include "airframe/Electric.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pressure.h"
#include "avionics/Ahrs.h"
#include "core/Aircraft.h"
#include "core/Format.h"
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

// A leg reading exactly this value shows down, 0 shows up, and any other value shows as in
// transit.
constexpr int32_t kGearDown = 16383;
// How long after the APU knob is turned on that the speed box flashes.
constexpr uint32_t kApuKnobFlashMs = 5000;

// The ranges of the fields, by the characters each has room for.
constexpr FieldRange kCabinAltitudeField{-9999.0, 99999.0};
constexpr FieldRange kDifferentialPressureField{-9.9, 99.9};
constexpr FieldRange kCabinRateField{-9999.0, 9999.0};
constexpr FieldRange kApuTemperatureField{-99.0, 9999.0};
constexpr FieldRange kApuSpeedField{-99.0, 999.0};
constexpr FieldRange kPitchTrimField{-99.0, 99.0};
// Shared dash readings, returned whenever a value falls outside its field.
const Eicas::Reading kNoCabinValue{"- - - -", Eicas::kYellow};
const Eicas::Reading kNoApuValue{"- - -", Eicas::kYellow};

// A cabin value cut to a multiple of 50 feet.
std::optional<int32_t> cutTo50(double value, const FieldRange& field) {
    const std::optional<int32_t> whole = field.wholeNumber(value);
    if (!whole) {
        return std::nullopt;
    }
    return *whole / 50 * 50;
}

} // namespace

Eicas::Reading Eicas::flapsReading(float flapsAngle) {
    // The comparisons are exact: only an angle equal to 0 or a detent gives a number, and any
    // angle in between shows "--".
    if (flapsAngle == 0.0f) {
        return {"0", kWhite};
    }
    for (const float detent : {9.0f, 18.0f, 22.0f, 45.0f}) {
        if (flapsAngle == detent) {
            return {format("%d", static_cast<int>(detent)), kGreen};
        }
    }
    return {"--", kGreen};
}

Eicas::Reading Eicas::gearReading(int32_t legPosition) {
    if (legPosition == kGearDown) {
        return {"DN", kGreen, kGreen};
    }
    if (legPosition == 0) {
        // Up and locked has a white text with a kLines box. Any in-between position is a yellow
        // "UP".
        return {"UP", kWhite, kLines};
    }
    return {"UP", kYellow, kYellow};
}

Eicas::Reading Eicas::pitchTrimReading(float trim, bool onGround) {
    if (!kPitchTrimField.holds(trim)) {
        return {"- -", kYellow};
    }
    // Values between −0.5 and 0 are shown as 0, so "%1.0f" never prints "-0".
    const float shown = trim > -0.5f && trim < 0.0f ? 0.0f : trim;
    const std::string text = format("%1.0f", shown);
    // On the ground, trim below 3.5 or at or above 8.5 is a caution, so only shown values 4 to 8
    // stay green.
    if (onGround && (trim < 3.5f || trim >= 8.5f)) {
        return {text, kYellow, kYellow};
    }
    return {text, kGreen, kLines};
}

float Eicas::pitchTrimY(float trim) {
    // The scales differ by direction: 3.2 units per unit nose-up and 8 per unit nose-down. For
    // example, 5 gives 417 and −1 gives 441.
    return trim >= 0.0f ? 433.0f - 3.2f * trim : 433.0f - 8.0f * trim;
}

Eicas::Reading Eicas::cabinAltitudeReading(double feet) {
    // A cabin altitude the sensors could not give shows dashes, not a valid-looking 0.
    const std::optional<int32_t> altitude = cutTo50(feet, kCabinAltitudeField);
    if (!altitude) {
        return kNoCabinValue;
    }
    // The altitude is already a multiple of 50, so green means at most 8400, yellow 8450 to 9900,
    // and red from 9950.
    const platform::gfx::Argb colour = *altitude < 8401    ? kGreen
                                       : *altitude <= 9900 ? kYellow
                                                           : kRed;
    return {format("%d", *altitude), colour};
}

Eicas::Reading Eicas::differentialPressureReading(double psi) {
    if (!kDifferentialPressureField.holds(psi)) {
        return kNoCabinValue;
    }
    float d = static_cast<float>(psi);
    // Small negatives show as 0.0 instead of "-0.0". From −0.05 downwards the reading is yellow.
    if (d > -0.05f && d < 0.0f) {
        d = 0.0f;
    }
    const platform::gfx::Argb colour = d >= 8.35f                  ? kRed
                                       : d >= 7.95f || d <= -0.05f ? kYellow
                                                                   : kGreen;
    return {format("%2.1f", d), colour};
}

Eicas::Reading Eicas::cabinRateReading(double feetPerMinute) {
    const std::optional<int32_t> rate = cutTo50(feetPerMinute, kCabinRateField);
    if (!rate) {
        return kNoCabinValue;
    }
    return {format("%d", *rate), kGreen};
}

Eicas::Reading Eicas::apuTemperatureReading(float egt) {
    if (!kApuTemperatureField.holds(egt)) {
        return kNoApuValue;
    }
    const std::string text = format("%1.0f", egt);
    if (egt >= 716.5f) {
        return {text, kRed, kRed};
    }
    if (egt >= 681.0f) {
        return {text, kYellow, kYellow};
    }
    return {text, kGreen};
}

Eicas::Reading Eicas::apuSpeedReading(float speedPercent) {
    if (!kApuSpeedField.holds(speedPercent)) {
        return kNoApuValue;
    }
    const std::string text = format("%1.0f", speedPercent);
    // A negative speed is green. Green also covers 95.5 to just under 104.5, red starts at 109.5,
    // and every other speed, including a spooling APU below 95.5, is yellow with a box.
    if (speedPercent < 0.0f || (speedPercent >= 95.5f && speedPercent < 104.5f)) {
        return {text, kGreen};
    }
    if (speedPercent >= 109.5f) {
        return {text, kRed, kRed};
    }
    return {text, kYellow, kYellow};
}

void Eicas::drawGearAndTrims(platform::gfx::Canvas& canvas) const {
    if (!mechanisation) {
        return;
    }
    if (mechanisation->spoilerPosition > 1.0f) {
        canvas.drawString("OPN", font18, kGreen, {325, 345});
    } else {
        canvas.drawString("CLD", font18, kWhite, {326, 345});
    }
    const Reading flaps = flapsReading(mechanisation->flapAngle);
    // The flap text has one or two characters. The last character always goes in the units column
    // at 348, and the tens digit at 336 only when there are two.
    if (flaps.text.size() == 2) {
        canvas.drawString(flaps.text.substr(0, 1), font18, flaps.colour, {336, 313});
    }
    canvas.drawString(flaps.text.substr(flaps.text.size() - 1), font18, flaps.colour, {348, 313});

    // With no electric system, no bus counts as powered.
    const auto powered = [this](int bus) {
        return electric && electric->isPowered(bus);
    };
    // The main gear indications are lost only when all four buses are off. The nose gear is lost
    // when buses 3 and 4 are both off.
    const bool mainsLost = !powered(1) && !powered(2) && !powered(3) && !powered(4);
    const bool noseLost = !powered(3) && !powered(4);
    // Left, nose and right boxes, with the leg each shows and whether its sensors have power.
    const std::array<std::tuple<double, std::size_t, bool>, 3> boxes = {
        {{264, 1, mainsLost}, {300, 0, noseLost}, {336, 2, mainsLost}}};
    // Leg index 1 is shown on the left, 0 in the nose box and 2 on the right.
    for (const auto& [x, leg, lost] : boxes) {
        const RectF box{x, 278, 27, 22};
        if (lost) {
            canvas.drawRectangle(eicas::kYellow2, box);
            canvas.drawLine(eicas::kYellow2, {x + 10, 289}, {x + 17, 289});
            continue;
        }
        const Reading gear = gearReading(mechanisation->gearPositions[leg]);
        // A kLines box is drawn thinner (1.5) than a coloured box (2.0).
        canvas.drawRectangle({gear.box, gear.box == kLines ? 1.5 : 2.0}, box);
        canvas.drawString(gear.text, font18, gear.colour, {x, 279});
    }
    drawTrims(canvas);
}

void Eicas::drawTrims(platform::gfx::Canvas& canvas) const {
    // Reads mechanisation without a null check. It relies on drawGearAndTrims, its only caller
    // here, having already returned when mechanisation is null.
    const float trim = mechanisation->pitchTrimIndication;
    const Reading pitch = pitchTrimReading(trim, ahrs && ahrs->onGround);
    canvas.drawRectangle({pitch.box, pitch.box == kLines ? 1.5 : 2.0}, {333, 422, 30, 20});
    canvas.fillRectangle(kGreen, {315, 405.8, 6, 16});
    if (trim != 0.0f) {
        canvas.drawString(trim > 0.0f ? "UP" : "DN", font18, pitch.colour, {335, 402});
    }
    // A trim that is not a number has no pointer, as its readout has no digits.
    if (std::isfinite(trim)) {
        const double y = pitchTrimY(trim);
        canvas.fillPolygon(pitch.colour, {{321, y}, {327, y + 6}, {327, y - 6}});
    }
    drawRightAligned(canvas, pitch.text, font18, pitch.colour, 362, 422);

    if (std::isfinite(mechanisation->rudderTrimAngle())) {
        // The rudder trim pointer moves 3.5 units per unit of angle from x 253.
        const double x = 253.0 + 3.5 * mechanisation->rudderTrimAngle();
        canvas.fillPolygon(kGreen, {{x, 458}, {x - 6, 452}, {x + 6, 452}});
    }
    if (std::isfinite(mechanisation->aileronTrimAngle())) {
        // The aileron trim pointer turns 5 degrees per unit of angle about the point 253,446.
        canvas.fillPolygon(kGreen,
                           rotatedAbout({{253, 409}, {247, 415}, {259, 415}}, PointF{253, 446},
                                        5.0 * mechanisation->aileronTrimAngle()));
    }
}

void Eicas::drawCabinAndApu(platform::gfx::Canvas& canvas) const {
    if (pressure) {
        const Reading altitude = cabinAltitudeReading(pressure->cabinAltitude);
        drawRightAligned(canvas, altitude.text, font18, altitude.colour, 160, 382);
        const Reading difference = differentialPressureReading(pressure->differentialPressure);
        drawRightAligned(canvas, difference.text, font18, difference.colour, 160, 402);
        const Reading rate = cabinRateReading(pressure->cabinRate);
        drawRightAligned(canvas, rate.text, font18, rate.colour, 160, 422);
    }
    // The APU is read through the electric system, so no electric system means no APU block.
    if (electric) {
        drawApu(canvas);
    }
}

void Eicas::drawApu(platform::gfx::Canvas& canvas) const {
    const electric::Apu& apu = electric->apu;
    // OFF is shown only with the knob off and speed below 10. A winding-down APU above that still
    // shows its values.
    if (apu.knob == electric::Apu::kKnobOff && apu.speed < 10.0f) {
        drawRightAligned(canvas, "OFF", font18, kGreen, 160, 446);
        return;
    }
    // The literal is split so that the "C" is not read as a further hex digit of the \xB0 escape.
    // C2 B0 is the UTF-8 encoding of the degree sign.
    canvas.drawString("\xC2\xB0"
                      "C",
                      font18, kWhite, {162, 446});
    const Reading temperature = apuTemperatureReading(apu.egt);
    drawBox(canvas, temperature.box, {128, 447, 32, 18});
    drawRightAligned(canvas, temperature.text, font18, temperature.colour, 160, 446);
    canvas.drawString("%", font18, kWhite, {102, 446});
    const Reading speed = apuSpeedReading(apu.speed);
    drawRightAligned(canvas, speed.text, font18, speed.colour, 100, 446);
    // Unsigned subtraction. A change time later than the sim time wraps to a large value, which
    // counts as not flashing.
    const uint32_t sinceKnob = aircraft->simTimeMs - apu.knobChangedTime;
    const bool flashing = apu.knob == electric::Apu::kKnobOn && sinceKnob < kApuKnobFlashMs;
    // While flashing, the box is drawn only in the first 500 ms of each second. Outside the
    // 5-second window it is drawn every frame.
    if (!flashing || sinceKnob % 1000 < 500) {
        drawBox(canvas, speed.box, {68, 447, 32, 18});
    }
}

} // namespace tavi

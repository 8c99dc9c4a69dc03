// The five instruments of the standby instrument: attitude, baro setting, airspeed, altitude
// with its rolling drums, and heading.
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Baro.h"
#include "core/Format.h"
#include "displays/FieldText.h"
#include "displays/Isi.h"
#include "displays/ScreenDrawing.h"
#include "platform/Angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavi {

namespace {

using platform::gfx::Argb;
using platform::gfx::PointF;
using platform::gfx::RectF;

// The white pens use this off-white for lines and scales, while text is drawn in kWhite.
constexpr Argb kLines = 0xFFF5F5F5;
const platform::gfx::Pen kWhite2{kLines, 2.0};
const platform::gfx::Pen kWhite15{kLines, 1.5};
const platform::gfx::Pen kWhite1{kLines, 1.0};
const platform::gfx::Pen kYellow15{Isi::kYellow, 1.5};
const platform::gfx::Pen kYellow1{Isi::kYellow, 1.0};
const platform::gfx::Pen kRed3{Isi::kRed, 3.0};
// Each half of the sphere is hatched from a fore and a back colour.
constexpr Argb kSkyFore = 0xFF005096;
constexpr Argb kSkyBack = 0xFF005DA5;
constexpr Argb kGroundFore = 0xFF543900;
constexpr Argb kGroundBack = 0xFF683C00;
// The attitude centre in surface pixels. Every attitude step translates here before clipping, so
// the clip rectangles below are relative to it.
const PointF kAttitudeCentre{104, 100};
// The side whose sources the standby instrument reads.
constexpr int kStandbySide = 2;
// A speed or altitude past its tape would be drawn pegged at the tape's end as if it were good;
// it shows the flag instead.
constexpr FieldRange kStandbySpeedTape{-999.0, 999.0};
// The tape loop and the clamp in drawAltitude use the same bounds.
constexpr FieldRange kStandbyAltitudeTape{-2000.0, 50000.0};

// Open chevrons pointing at the horizon from far up and far down the sphere.
constexpr std::array<std::pair<double, double>, 5> kChevrons = {
    {{-182, -158}, {-250, -226}, {148, 124}, {199, 175}, {250, 226}}};

// The drum window, relative to the altitude origin at (173, 100). It is a 20-pixel-high box from x
// -24 to 10, with a 28-pixel-high pocket from 10 to 34 for the last two digits. It is filled,
// clipped to and then outlined.
const std::vector<PointF> kAltitudeWindowShape = {{34, -14}, {10, -14}, {10, -10}, {-24, -10},
                                                  {-24, 10}, {10, 10},  {10, 14},  {34, 14}};

} // namespace

// Each instrument also shows its flag for a value its source could not give, rather than a
// picture made from it. The standby instrument hangs on avionics master 2 and draws from the
// side-2 sources, so its flags follow side 2: it stays the crew's backup when side 1 fails.
bool Isi::attitudeFlagged() const {
    // Non-finite pitch or bank flags the sphere as well, so such values never reach
    // sphereTransform.
    return ahrs->attitudeValidity(kStandbySide).invalid || isAligning() ||
           !std::isfinite(pitch()) || !std::isfinite(bank());
}

float Isi::pitch() const {
    return ahrs->unit(kStandbySide).pitch;
}

float Isi::bank() const {
    return ahrs->unit(kStandbySide).bank;
}

// The box and text point are surface coordinates, because both callers reset the transform first.
void Isi::drawFlag(platform::gfx::Canvas& canvas, const RectF& box, const std::string& text,
                   PointF at) const {
    canvas.fillRectangle(kYellow, box);
    canvas.drawString(text, font18, kBlack, at);
}

void Isi::sphereTransform(platform::gfx::Canvas& canvas) const {
    canvas.resetTransform();
    canvas.translate(kAttitudeCentre.x, kAttitudeCentre.y);
    canvas.rotate(bank());
    // pitchScale is pixels per 10 degrees: pitch 10 gives a shift of -34, and pitch -5 gives 17.
    canvas.translate(0, -pitchScale * 0.1f * pitch());
}

// The flag and the sphere share a 138-pixel clip square. When flagged, only the ATT box is drawn,
// plus the INIT text while aligning, and the sphere and roll scale are skipped.
void Isi::drawAttitude(platform::gfx::Canvas& canvas) const {
    canvas.resetTransform();
    canvas.resetClip();
    canvas.translate(kAttitudeCentre.x, kAttitudeCentre.y);
    canvas.clipRectangle({-69, -69, 138, 138});
    if (attitudeFlagged()) {
        canvas.fillRectangle(kYellow, {-20, -55, 40, 20});
        drawCentred(canvas, "ATT", font18, kBlack, 0, -55);
        if (isAligning()) {
            canvas.fillRectangle(kYellow, {-35, 50, 70, 20});
            drawCentred(canvas, alignmentText(), font18, kBlack, 0, 50);
        }
        // The clip is dropped here just as the normal path drops it at the end of drawRollScale.
        canvas.resetClip();
        return;
    }
    drawSphere(canvas);
    drawRollScale(canvas);
}

void Isi::drawSphere(platform::gfx::Canvas& canvas) const {
    sphereTransform(canvas);
    // The sky and ground reach 400 pixels each side of the horizon at y 0, so large pitch shifts
    // still cover the clip square.
    canvas.fillRectangleHatched(kSkyFore, kSkyBack, {-100, -400, 200, 400});
    canvas.fillRectangleHatched(kGroundFore, kGroundBack, {-100, 0, 200, 400});
    // Each pair is the y of the arms and of the tip. The tip is 24 pixels nearer the horizon, so
    // every chevron points toward it.
    for (const auto& [a, b] : kChevrons) {
        drawPolyline(canvas, kRed3, {{-25, a}, {0, b}, {25, a}});
    }
    canvas.drawLine(kWhite2, {-100, 0}, {100, 0});

    // The ladder gets a second clip running from y -50 to 68, which keeps it under the roll scale.
    // The clip is set before sphereTransform, so it stays upright while the ladder banks.
    canvas.resetClip();
    canvas.resetTransform();
    canvas.translate(kAttitudeCentre.x, kAttitudeCentre.y);
    canvas.clipRectangle({-69, -50, 138, 118});
    sphereTransform(canvas);
    for (const Line& line : ladderLines) {
        canvas.drawLine(kWhite15, line.from, line.to);
    }
    // Half a digit's height is taken off each label so its middle sits on its rung.
    const double halfHeight = canvas.measureString("0", font16).height / 2.0;
    for (const Label& number : ladderNumbers) {
        canvas.drawString(number.text, font16, kWhite, {number.at.x, number.at.y - halfHeight});
    }
    canvas.resetClip();
}

void Isi::drawRollScale(platform::gfx::Canvas& canvas) const {
    canvas.resetTransform();
    canvas.translate(kAttitudeCentre.x, kAttitudeCentre.y);
    canvas.drawArc(kWhite15, {-62, -62, 124, 124}, -120, 60);
    const std::vector<PointF> index = {{-4, -68}, {4, -68}, {0, -63}};
    canvas.drawPolygon(kYellow1, index);
    canvas.fillPolygon(kYellow, index);
    // Ticks are placed at the listed bank angles, measured from straight up. For 30 degrees the
    // tick runs from (31, -53.7) to (34, -58.9).
    for (const double t : {-60.0, -45.0, -30.0, -20.0, -10.0, 10.0, 20.0, 30.0, 45.0, 60.0}) {
        const double angle = toRadians(t);
        canvas.drawLine(kWhite15, {62 * std::sin(angle), -62 * std::cos(angle)},
                        {68 * std::sin(angle), -68 * std::cos(angle)});
    }
    // From here the pointer and skid index turn with bank, while the scale above stays fixed.
    canvas.rotate(bank());
    const std::vector<PointF> pointer = {{0, -60}, {-4, -55}, {4, -55}};
    canvas.fillPolygon(kBlack, pointer);
    canvas.drawPolygon(kWhite1, pointer);
    // skidValue is clamped to ±64 and mapped to ±8 pixels: 32 moves the trapezoid 4 pixels right,
    // and -100 pegs it at -8.
    const double k = 8.0 * std::clamp(skidValue, -64.0f, 64.0f) / 64.0;
    const std::vector<PointF> skid = {{k - 4, -55}, {k + 4, -55}, {k + 7, -51.5}, {k - 7, -51.5}};
    canvas.fillPolygon(kBlack, skid);
    canvas.drawPolygon(kWhite1, skid);

    // The fixed aircraft symbol is drawn back in the unrotated frame: two wings from 18 to 40
    // pixels out, each with a tab hanging to y 8 at its inner end, and a centre square.
    canvas.resetClip();
    canvas.resetTransform();
    canvas.translate(kAttitudeCentre.x, kAttitudeCentre.y);
    for (const double side : {-1.0, 1.0}) {
        const std::vector<PointF> wing = {{side * 40, -2.5}, {side * 18, -2.5}, {side * 18, 8},
                                          {side * 23, 8},    {side * 23, 2.5},  {side * 40, 2.5}};
        canvas.fillPolygon(kBlack, wing);
        canvas.drawPolygon(kYellow15, wing);
    }
    canvas.fillRectangle(kBlack, {-3, -3, 6, 6});
    canvas.drawRectangle(kYellow15, {-3, -3, 6, 6});
}

// While aligning, the setting is left out entirely; it has no flag of its own. The cast truncates
// the hPa value rather than rounding it.
void Isi::drawBaroSetting(platform::gfx::Canvas& canvas) const {
    canvas.resetTransform();
    canvas.resetClip();
    if (isAligning()) {
        return;
    }
    if (baroInInches_) {
        canvas.drawString(format("%-4.2f", baro->standbySettingInHg()), font16, kCyan, {140, 8});
        canvas.drawString("IN", font16, kWhite, {180, 8});
    } else {
        canvas.drawString(format("%-4d", static_cast<int>(baro->standbySettingHpa())), font16,
                          kCyan, {136, 8});
        canvas.drawString("HPA", font16, kWhite, {170, 8});
    }
}

std::string Isi::machText(float mach) {
    return format("%3.2f", std::isfinite(mach) ? std::clamp(mach, 0.0f, 0.99f) : 0.0f).substr(1);
}

void Isi::drawAirspeed(platform::gfx::Canvas& canvas) const {
    // A non-finite maxOperatingSpeed also flags the tape, since the red band and the label colours
    // are drawn from it.
    const bool flagged = adc->validity(kAirspeedGroup, kStandbySide).invalid || isAligning() ||
                         !kStandbySpeedTape.holds(adc->smoothedAirspeed) ||
                         !std::isfinite(adc->maxOperatingSpeed);
    const Argb textColour = adc->isOverspeed(kStandbySide) ? kRed : kWhite;
    canvas.resetTransform();
    canvas.resetClip();
    canvas.translate(35, 100);
    canvas.clipRectangle({-35, -69, 35, 138});
    if (!flagged) {
        // The tape does not scroll below 40 knots. y maps a speed to 1.5 pixels per knot, with
        // higher speeds above: with v at 250, 270 is drawn at -30.
        const float v = std::max(adc->smoothedAirspeed, 40.0f);
        const auto y = [v](double speed) {
            return 1.5 * (v - speed);
        };
        // The red band runs from 520 knots down to maxOperatingSpeed.
        canvas.fillRectangle(kRed, {-4, y(520), 4, 1.5 * (520.0 - adc->maxOperatingSpeed)});
        // Speeds rise as y falls, so the loop stops once a label is over 40 pixels above the clip
        // and skips any more than 40 below it.
        for (int s = 40; s < 540; s += 20) {
            const double at = y(s);
            if (at + 40 < -69) {
                break;
            }
            if (at - 40 > 69) {
                continue;
            }
            canvas.drawLine(kWhite2, {-8, at}, {0, at});
            // Below 260 knots, three minor ticks split each 20-knot step into 5-knot marks 7.5
            // pixels apart.
            if (s < 260) {
                for (const double tick : {7.5, 15.0, 22.5}) {
                    canvas.drawLine(kWhite2, {-4, at - tick}, {0, at - tick});
                }
            }
            const std::string label = format("%d", s);
            canvas.drawString(label, font16, adc->maxOperatingSpeed >= s ? kWhite : kRed,
                              {-5 - canvas.measureString(label, font16).width, at - 9});
        }
    }
    canvas.resetClip();
    // The pointer is drawn after the clip is lifted, so it shows whether or not the tape is
    // flagged.
    canvas.fillRectangle(kBlack, {0, -8, 12, 16});
    canvas.fillPolygon(kYellow, {{0, 0}, {9, -7}, {12, -7}, {12, 7}, {9, 7}});
    canvas.resetTransform();
    if (!flagged && machShown_) {
        canvas.drawString(machText(adc->mach), font16, textColour, {14, 176});
    }
    if (flagged) {
        drawFlag(canvas, {10, 92, 40, 20}, "IAS", {16, 92});
    }
}

// Works on the magnitude truncated to whole feet; drawDrums shows the sign. The hundreds drum
// rolls over the last 20 feet of each hundred at 0.05 per foot, and the higher drums follow only
// while every drum below shows 9. For 9995 the digits are 0, 9, 9 and 95, and all three drums roll
// 0.75.
Isi::Drums Isi::altitudeDrums(float feet) {
    const auto a = static_cast<int32_t>(std::fabs(feet));
    Drums drums;
    drums.tenThousands = a / 10000;
    drums.thousands = a / 1000 % 10;
    drums.hundreds = a / 100 % 10;
    drums.rest = a % 100;
    drums.hundredsRoll = drums.rest > 80 ? static_cast<float>(drums.rest - 80) * 0.05f : 0.0f;
    drums.thousandsRoll = drums.hundreds == 9 ? drums.hundredsRoll : 0.0f;
    drums.tenThousandsRoll =
        drums.thousands == 9 && drums.hundreds == 9 ? drums.hundredsRoll : 0.0f;
    return drums;
}

void Isi::drawAltitude(platform::gfx::Canvas& canvas) const {
    canvas.resetTransform();
    canvas.resetClip();
    // A baro altitude outside the tape's bounds shows the ALT flag instead of both tape and drums.
    if (adc->validity(kAltitudeGroup, kStandbySide).invalid || isAligning() ||
        !kStandbyAltitudeTape.holds(baro->standbySettingAltitude)) {
        drawFlag(canvas, {162, 92, 40, 20}, "ALT", {166, 92});
        return;
    }
    const float feet = std::clamp(baro->standbySettingAltitude, -2000.0f, 50000.0f);
    drawAltitudeTape(canvas, feet);
    drawDrums(canvas, feet);
}

// Relies on drawAltitude having reset the transform. The scale is 0.1 pixel per foot. Each
// thousand has 11 ticks 100 feet apart, with the ticks at 0, 500 and 1000 feet 4 pixels long and
// the rest 8. Labels are in hundreds: 12000 gives "120" and "125".
void Isi::drawAltitudeTape(platform::gfx::Canvas& canvas, float feet) const {
    canvas.translate(173, 100);
    canvas.clipRectangle({-10, -69, 130, 138});
    for (int thousand = -2000; thousand < 50000; thousand += 1000) {
        const double y = 0.1 * (feet - static_cast<float>(thousand));
        if (y + 200 < -69) {
            break;
        }
        if (y - 200 > 69) {
            continue;
        }
        for (int k = 0; k <= 10; ++k) {
            const double length = k == 0 || k == 5 || k == 10 ? 4 : 8;
            canvas.drawLine(kWhite2, {0, y - 10 * k}, {length, y - 10 * k});
        }
        canvas.drawString(format("%03d", std::abs(thousand) / 100), font16, kWhite, {5, y - 9});
        canvas.drawString(format("%03d", std::abs(thousand + 500) / 100), font16, kWhite,
                          {5, y - 59});
    }
    canvas.resetClip();
}

// Each drum stacks digits 20 pixels apart, wrapping through 8, 9, 0..9, 0, 1. With digit 7 and
// roll 0.5 the offset is 150, so the 7 sits at y 10 while the 8 comes in at -10. The leading drums
// are hidden below 10000 and 1000 feet.
void Isi::drawDrums(platform::gfx::Canvas& canvas, float feet) const {
    canvas.resetTransform();
    canvas.translate(173, 100);
    canvas.fillPolygon(kBlack, kAltitudeWindowShape);
    canvas.clipPolygon(kAltitudeWindowShape);
    const Drums drums = altitudeDrums(feet);
    const float magnitude = std::fabs(feet);
    const struct {
        double x;
        int32_t digit;
        float roll;
        bool shown;
    } wheels[] = {{-24, drums.tenThousands, drums.tenThousandsRoll, magnitude >= 10000.0f},
                  {-14, drums.thousands, drums.thousandsRoll, magnitude >= 1000.0f},
                  {-4, drums.hundreds, drums.hundredsRoll, true}};
    for (const auto& wheel : wheels) {
        if (!wheel.shown) {
            continue;
        }
        const double offset = 20.0 * (wheel.digit + wheel.roll);
        for (int k = -2; k <= 11; ++k) {
            const double y = offset - 20.0 * k;
            if (y >= -26) {
                canvas.drawString(format("%d", (k + 10) % 10), font18, kWhite, {wheel.x, y - 11});
            }
        }
    }
    const double r = drums.rest;
    // The last two digits step by 20 on a 16-pixel pitch. At rest 40, q is 32 and "40" sits at y
    // 0. At rest 50, q is 40.4, so "40" and "60" straddle the centre at 8.4 and -7.6.
    const double q = 16.0 * (r + std::fmod(r, 20.0) / 20.0) / 20.0;
    for (int j = 0; j <= 8; ++j) {
        const int t = -40 + 20 * j;
        const double y = q + 32 - 16 * j;
        if (y >= -36) {
            canvas.drawString(format("%02d", (t + 100) % 100), font16, kWhite, {12, y - 9});
        }
    }
    canvas.resetClip();
    drawPolyline(canvas, kYellow15, kAltitudeWindowShape);
    // Below zero, "NEG" is written downward beside the drums, since the drums themselves show only
    // the magnitude.
    if (feet < 0.0f) {
        canvas.drawString("N", font16, kWhite, {-14, 12});
        canvas.drawString("E", font16, kWhite, {-14, 28});
        canvas.drawString("G", font16, kWhite, {-14, 44});
    }
}

// Normalises negative input too, and writes 0 as 360 so north reads "36". -60 gives "30", and 400
// gives "4".
std::string Isi::headingLabel(int32_t degrees) {
    int32_t heading = ((degrees % 360) + 360) % 360;
    if (heading == 0) {
        heading = 360;
    }
    return format("%d", heading / 10);
}

// There is no heading flag: when the heading is invalid, aligning or non-finite, the strip is left
// empty. The scale is 1.8 pixels per degree, so ticks 9 pixels apart mark 5 degrees. Marks run
// from -60 to 400 so the strip has labels past both ends of 0..360.
void Isi::drawHeading(platform::gfx::Canvas& canvas) const {
    canvas.resetTransform();
    canvas.resetClip();
    if (ahrs->headingValidity(kStandbySide).invalid || isAligning() ||
        !std::isfinite(ahrs->unit(1).heading)) {
        return;
    }
    canvas.translate(104, 189);
    canvas.clipRectangle({-55, -20, 110, 20});
    for (int w = -60; w < 420; w += 20) {
        const double x = 1.8 * (w - ahrs->unit(1).heading);
        if (x + 100 < -55) {
            continue;
        }
        if (x - 100 > 55) {
            break;
        }
        canvas.drawLine(kWhite2, {x, 0}, {x, -4});
        canvas.drawLine(kWhite2, {x + 9, 0}, {x + 9, -6});
        canvas.drawLine(kWhite2, {x + 18, 0}, {x + 18, -8});
        canvas.drawLine(kWhite2, {x + 27, 0}, {x + 27, -6});
        drawCentred(canvas, headingLabel(w), font16, kWhite, x, -20);
    }
    canvas.resetClip();
    drawPolyline(canvas, kWhite15, {{-55, -20}, {-55, 0}, {55, 0}, {55, -20}});
    canvas.fillPolygon(kYellow, {{0, -2}, {-7, 7}, {-7, 10}, {7, 10}, {7, 7}});
}

} // namespace tavi

/*
 * Paints one side's attitude director: the sphere split into sky and ground at the horizon, the
 * pitch ladder and chevrons, the fixed frame with its roll scale, the pitch limit symbol, the
 * flight director bars, the vertical deviation scale and the annunciations around the sphere.
 * drawAdi paints from the sphere outward and then calls drawCommandBars, drawVerticalDeviation and
 * drawAdiAnnunciations in that order. Each of these first places the origin at its own centre with
 * place, and each clipped step resets the clip before the next one draws. They read the per-frame
 * Frame values, the system pointers cached by update and the simulation time now.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gpws.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "core/Format.h"
#include "displays/Pfd.h"
#include "displays/PfdPalette.h"
#include "displays/ScreenDrawing.h"
#include "fms/Fms.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace tavi {

using platform::gfx::Canvas;
using platform::gfx::Pen;
using platform::gfx::RectF;

namespace {

constexpr Pfd::PointF kAdiCentre{200, 147};
// The glideslope or FMS deviation scale sits 95 units to the right of the ADI centre, at the same
// height.
constexpr Pfd::PointF kDeviationCentre{295, 147};
// Pitch scale: 10 degrees is 38 units, the same value as pitchPixelsPer10Deg.
constexpr double kUnitsPerDegree = 3.8;
constexpr RectF kSphere{-94, -94, 188, 188};

// The sphere with its sides cut off, where the attitude is drawn.
void clipToSphere(Canvas& canvas) {
    // Together the two clips leave the radius-94 circle with everything beyond |x| = 81 cut away.
    canvas.clipEllipse(kSphere);
    canvas.clipRectangle({-81, -170, 162, 340});
}

// The sphere with its sides cut off as a polygon about the ADI centre.
std::vector<Pfd::PointF> sphereOutline() {
    constexpr double kRadius = 94.0;
    constexpr double kSide = 81.0;
    constexpr int kSteps = 96;
    std::vector<Pfd::PointF> points;
    for (int i = 0; i < kSteps; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kSteps;
        // Clamping x turns the circle's sides into straight edges. For example, angle 0 gives x =
        // 94, which is clamped to 81, with y = 0.
        const double x = std::clamp(kRadius * std::cos(angle), -kSide, kSide);
        points.push_back({x, kRadius * std::sin(angle)});
    }
    return points;
}

// The part of the polygon on the side of the line through the point with the normal where
// (p - point) . normal >= 0.
std::vector<Pfd::PointF> cutByLine(const std::vector<Pfd::PointF>& polygon, Pfd::PointF point,
                                   Pfd::PointF normal) {
    auto side = [&](Pfd::PointF p) {
        // Signed distance from the line, scaled by the normal's length. Its sign alone picks the
        // side.
        return (p.x - point.x) * normal.x + (p.y - point.y) * normal.y;
    };
    std::vector<Pfd::PointF> kept;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Pfd::PointF a = polygon[i];
        const Pfd::PointF b = polygon[(i + 1) % polygon.size()];
        const double sa = side(a);
        const double sb = side(b);
        // A vertex on the line (side 0) counts as kept, so the cut edge is closed on both halves.
        if (sa >= 0.0) {
            kept.push_back(a);
        }
        if ((sa >= 0.0) != (sb >= 0.0)) {
            // The signs differ here, so sa - sb is never zero. For example, sa = 3 and sb = -1
            // give t = 0.75, three quarters of the way from a to b.
            const double t = sa / (sa - sb);
            kept.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return kept;
}

void drawLetters(Canvas& canvas, const platform::gfx::Font& font, const char* letters,
                 const std::array<Pfd::PointF, 6>& at) {
    // Draws one letter at each of the six points, so letters must hold at least six characters.
    for (std::size_t i = 0; i < at.size(); ++i) {
        canvas.drawString(std::string(1, letters[i]), font, pfd::kAmber, at[i]);
    }
}

} // namespace

void Pfd::drawAdi(Canvas& canvas, const Frame& frame) {
    const float pitch = frame.unit->pitch;
    const float bank = frame.unit->bank;
    const double p = kUnitsPerDegree * pitch;
    place(canvas, kAdiCentre, 0.0);
    // Low bank is the autopilot's half bank as set, whatever its value: the arc spans it.
    if (static_cast<int32_t>(flightDirector->lateralMode()) == 2 && flightDirector->isLowBankOn()) {
        const double half = flightDirector->bankLimit();
        // The arc is centred on straight up (-90 degrees) with radius 98, and the two lines reach
        // out to 108. For example, half = 15 spans -105 to -75.
        canvas.drawArc(pfd::kGreen3, {-98, -98, 196, 196}, -90.0 - half, 2.0 * half);
        for (const double angle : {-90.0 - half, -90.0 + half}) {
            canvas.drawLine(pfd::kGreen3, {0, 0},
                            {108 * std::cos(toRadians(angle)), 108 * std::sin(toRadians(angle))});
        }
    }
    if (frame.attitudeInvalid) {
        // With attitude invalid the whole outline is sky, with no ladder and no horizon.
        canvas.fillPolygon(pfd::kSky, sphereOutline());
    } else {
        // Sky and ground are the sphere's halves on either side of the horizon, cut here rather
        // than clipped: the horizon passes p below the centre, turned by the bank.
        const double b = toRadians(bank);
        const PointF down{-std::sin(b), std::cos(b)};
        // Worked case: bank 0 and pitch 5 give p = 19, down = (0, 1) and a horizon point of (0,
        // -19). Sky is then the side with y <= -19, and ground the side with y >= -19.
        const PointF horizon{-p * down.x, -p * down.y};
        const std::vector<PointF> sphere = sphereOutline();
        canvas.fillPolygon(pfd::kSky, cutByLine(sphere, horizon, {-down.x, -down.y}));
        canvas.fillPolygon(pfd::kGround, cutByLine(sphere, horizon, down));
        clipToSphere(canvas);
        place(canvas, kAdiCentre, bank);
        // In the bank-turned frame, shifting by -p puts the ladder's zero line on the horizon
        // point computed above.
        canvas.translate(0, -p);
        canvas.drawPath(pfd::kRed5, shapes.chevrons);
        canvas.drawLine(pfd::kWhite15, {-120, 0}, {120, 0});
        drawPitchLadder(canvas, ahrs->onGround, p);
        // The p - 93 offset cancels the shift by -p, so the roll pointer stays at the sphere's top
        // edge and turns with bank but not with pitch.
        const std::vector<PointF> pointer = {{0, p - 93}, {-8, p - 81}, {8, p - 81}};
        canvas.fillPolygon(pfd::kWhite, pointer);
        canvas.drawPolygon(pfd::kWhite15, pointer);
    }
    canvas.resetClip();
    // The values passed never change, so this picture is never repainted because of a value
    // change. The excluded ellipse keeps the roll scale outside the sphere.
    drawLayer(canvas, layers.adiFrame, {}, [this](Canvas& frame) {
        place(frame, kAdiCentre, 0.0);
        frame.drawPath(pfd::kWhite15, shapes.adiOutline);
        frame.clipExcludeEllipse(kSphere);
        frame.drawPath(pfd::kWhite15, shapes.rollScale);
    });

    const bool aoaInvalid = adc->validity(kAngleOfAttackGroup, side).invalid;
    // The pitch limit is shown only with a low AoA margin, near the stall (vertical mode 8, or
    // speed within 1.23 times minimum), and with valid attitude and AoA.
    const bool nearStall = static_cast<int32_t>(flightDirector->verticalMode()) == 8 ||
                           adc->smoothedAirspeed <= 1.23f * adc->minimumSpeed;
    if (adc->lowAoaMargin() && nearStall && !frame.attitudeInvalid && !aoaInvalid) {
        place(canvas, kAdiCentre, 0.0);
        clipToSphere(canvas);
        // The symbol sits (AoA minus stall AoA) degrees from the centre on the pitch scale. For
        // example, AoA 10 and stall 14 give -15.2 units.
        canvas.translate(0, kUnitsPerDegree * (adc->angleOfAttack() - adc->stallAngleOfAttack()));
        const float speed = adc->smoothedAirspeed;
        const float stall = adc->minimumSpeed;
        // Red applies at a margin of 2 or less, or at or below the minimum speed. Amber applies at
        // a margin of 5 or less, or at or below 1.13 times minimum. Otherwise it is green. For
        // example, a margin of 4 at 1.2 times minimum is amber.
        const Pen& pen = adc->aoaMargin <= 2.0f || speed <= stall           ? pfd::kRed3
                         : adc->aoaMargin <= 5.0f || speed <= 1.13f * stall ? pfd::kAmber3
                                                                            : pfd::kGreen3;
        canvas.drawPath(pen, shapes.pitchLimit);
        canvas.resetClip();
    }
    drawCommandBars(canvas, frame);
    drawVerticalDeviation(canvas, frame);
    drawAdiAnnunciations(canvas, frame);
}

// Lines every 5 degrees, long and labelled at the tens; on the ground only those from -15 to
// +95 degrees, labelled from -10 to +30. Lines beyond the sphere's reach are never seen and are
// left out.
void Pfd::drawPitchLadder(Canvas& canvas, bool onGround, double centreOffset) {
    // Half the digit height, used to centre each label on its line.
    const double half = canvas.measureString("0", font18).height / 2.0;
    for (int degrees = -90; degrees <= 95; degrees += 5) {
        const double y = -kUnitsPerDegree * degrees;
        const bool major = degrees % 10 == 0;
        // Zero is skipped because the horizon line stands for it. Minor lines start at -85. On the
        // ground, -15 (minor) is shown but -20 (major) is not.
        const bool shown =
            degrees != 0 && (major || degrees >= -85) &&
            (!onGround || (major ? degrees >= -10 && degrees <= 30 : degrees >= -15));
        // A line more than 130 units from the current centre lies outside the clipped sphere at
        // any bank.
        if (!shown || std::fabs(y - centreOffset) > 130.0) {
            continue;
        }
        const double halfWidth = major ? 21.0 : 11.0;
        canvas.drawLine(pfd::kWhite15, {-halfWidth, y}, {halfWidth, y});
        if (major) {
            // The label is the tens digit followed by "0", without sign, so -30 shows "30".
            const std::string label = format("%d0", std::abs(degrees) / 10);
            canvas.drawString(label, font18, pfd::kWhite, {23, y - half});
            canvas.drawString(label, font18, pfd::kWhite, {-47, y - half});
        }
    }
}

void Pfd::drawCommandBars(Canvas& canvas, const Frame& frame) {
    const float pitch = frame.unit->pitch;
    const float bank = frame.unit->bank;
    const bool directorOn = flightDirector->isDirectorOn(side);
    const float pitchOffset =
        static_cast<float>(kUnitsPerDegree) * (flightDirector->pitchCommandBar() - pitch);
    place(canvas, kAdiCentre, 0.0);
    // The symbol is repainted only when vBarOn_ flips, switching between the V-bar and cross-bar
    // shapes.
    drawLayer(canvas, layers.aircraftSymbol, {vBarOn_ ? 1.0 : 0.0, 0.0}, [this](Canvas& symbol) {
        place(symbol, kAdiCentre, 0.0);
        const platform::gfx::Path& shape = vBarOn_ ? shapes.vBarSymbol : shapes.crossBarSymbol;
        symbol.fillPath(pfd::kBlack, shape);
        symbol.drawPath(pfd::kYellow2, shape);
    });
    // Without a pitch command the V, which shows the bank command only with it, is out of view
    // too, as the cross bars' pitch bar is.
    const bool pitchShown = flightDirector->isPitchCommandShown();
    if (vBarOn_) {
        if (directorOn && pitchShown && !flightDirector->isInhibited() && !frame.attitudeInvalid) {
            clipToSphere(canvas);
            canvas.translate(0, pitchOffset - 1.5);
            // The wedges tilt by the bank error: a command equal to the current bank leaves them
            // level.
            canvas.rotate(bank - flightDirector->bankCommandBar());
            canvas.fillPath(pfd::kMagenta, shapes.vBarWedges);
            canvas.drawPath(pfd::kMagenta1, shapes.vBarWedges);
        }
    } else {
        if (directorOn && !frame.attitudeInvalid) {
            clipToSphere(canvas);
            // The vertical bar moves sideways by 94 times the sine of the bank error. For example,
            // a command of 20 at bank 10 gives about -16.3.
            const double d = -94.0 * std::sin(toRadians(flightDirector->bankCommandBar() - bank));
            canvas.drawLine(pfd::kMagenta25, {d, -64}, {d, 64});
            if (pitchShown) {
                canvas.translate(0, pitchOffset);
                canvas.drawLine(pfd::kMagenta25, {-64, 0}, {64, 0});
            }
        }
    }
    canvas.resetClip();
}

void Pfd::drawVerticalDeviation(Canvas& canvas, const Frame& frame) {
    if (frame.fmsSource) {
        drawVnavDeviation(canvas);
        return;
    }
    // Without the glideslope flag, neither the scale nor the pointer is drawn.
    if (!frame.nav->glideSlopeFlag()) {
        return;
    }
    place(canvas, kDeviationCentre, 0.0);
    const bool unpoweredReceiver = frame.nav->unpowered()[3];
    // An unpowered receiver gets a red cross over the scale and no pointer.
    if (unpoweredReceiver) {
        canvas.drawLine(pfd::kRed2, {-7, -52}, {7, 52});
        canvas.drawLine(pfd::kRed2, {7, -52}, {-7, 52});
    }
    canvas.drawPath(pfd::kWhite15, shapes.deviationScale);
    canvas.drawString("GS", font16, pfd::kWhite, {-12, -76});
    // A deviation that is not a number has no pointer.
    if (!unpoweredReceiver && std::isfinite(frame.nav->gsi())) {
        // A full-scale deviation moves the pointer 52 units, the scale's half-length.
        canvas.translate(0, frame.nav->gsi() * 52.0 / RadioUnit::kGsiFullScale);
        canvas.drawPath(pfd::kGreen2, shapes.deviationPointer);
    }
}

// The FMS's deviation from its descent path, while VNAV shows one: the pointer sits below the
// centre when the aircraft is above the path.
void Pfd::drawVnavDeviation(Canvas& canvas) {
    const Vnav* vnav = fms ? &fms->vnav() : nullptr;
    if (!vnav || !vnav->deviationShown) {
        return;
    }
    place(canvas, kDeviationCentre, 0.0);
    canvas.drawPath(pfd::kWhite15, shapes.deviationScale);
    canvas.drawString("FMS", font16, pfd::kWhite, {-16, -76});
    // A deviationScale of 120 gives 52 units. For example, 60 gives 26.
    canvas.translate(0, vnav->deviationScale * 52.0 / 120.0);
    canvas.drawPath(pfd::kMagenta2, shapes.deviationPointer);
}

void Pfd::drawAdiAnnunciations(Canvas& canvas, const Frame& frame) {
    place(canvas, kAdiCentre, 0.0);
    const bool radioAltitudeValid = radAlt->sidePowered(side);
    // The radio altitude box appears only at or below 2500 ft, and only while this side's radio
    // altimeter is powered.
    if (radAlt->radioAltitude <= 2500.0f && radioAltitudeValid) {
        canvas.drawRectangle(pfd::kWhite15, {-21, 68, 42, 20});
        textRight(canvas, format("%d", radAlt->displayedAltitude()), font18, pfd::kGreen, {20, 68});
    }
    if (gpws && gpws->minimums().holding()) {
        const uint32_t age = now - gpws->minimums().since();
        // MIN flashes 250 ms on and 250 ms off for its first 5 seconds, then stays steady. The
        // unsigned subtraction stays correct across wraparound.
        if (age >= 5000 || age % 500 < 250) {
            canvas.fillRectangle(pfd::kBlack, {46, 29, 32, 18});
            canvas.drawRectangle(pfd::kWhite15, {46, 29, 32, 18});
            canvas.drawString("MIN", font18, pfd::kAmber, {46, 28});
        }
    }
    const bool overspeed = adc->isOverspeed(side == 1 && !ahrs->onGround ? 1 : 2);
    if (overspeed) {
        drawLetters(canvas, font16, "MAXSPD",
                    {{{-101, -47}, {-100, -33}, {-100, -19}, {-100, 3}, {-100, 17}, {-100, 31}}});
    }
    // MINSPD shows only while airborne, at or below 1.13 times the minimum speed, and with this
    // side's airspeed valid.
    if (!ahrs->onGround && adc->smoothedAirspeed <= 1.13f * adc->minimumSpeed &&
        !adc->validity(kAirspeedGroup, side).invalid) {
        drawLetters(canvas, font16, "MINSPD",
                    {{{-101, -47}, {-97, -33}, {-100, -19}, {-100, 3}, {-100, 17}, {-100, 31}}});
    }
    if (frame.attitudeInvalid) {
        canvas.fillRectangle(pfd::kBlack, {-23, -60, 46, 34});
        textCentred(canvas, "ATT", font18, pfd::kRed, -61);
        textCentred(canvas, "FAIL", font18, pfd::kRed, -45);
    }
    // If either side's attitude is lost, an amber ATT shows. It flashes 500 ms on and 500 ms off
    // for the first 10 seconds, then stays steady. Its black box is drawn even while the text is
    // off.
    if (ahrs->attitudeValidity(1).invalid || ahrs->attitudeValidity(2).invalid) {
        canvas.fillRectangle(pfd::kBlack, {-78, -45, 34, 18});
        const uint32_t lossAge = now - ahrs->attitudeInvalidSince();
        if (lossAge > 10000 || lossAge % 1000 < 500) {
            canvas.drawString("ATT", font18, pfd::kAmber, {-78, -45});
        }
    }
}

} // namespace tavi

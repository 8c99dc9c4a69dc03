/*
 * Draws the primary flight display's text readouts, targets, status flags and flight mode
 * annunciator. drawReadouts calls the target, navigation, ground-speed or time, and status helpers
 * in turn, using screen coordinates after resetting the transform. Each value is checked against a
 * FieldRange, or for finiteness or validity, before it is formatted; values that fail show amber
 * dashes. The annunciator keeps the last vertical, armed vertical and lateral modes and the time
 * each one changed. Those members are updated while drawing, so the timed boxes and delays rely on
 * it being called each frame with a current now.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Baro.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "avionics/Tcas.h"
#include "cdu/CduMessageQueue.h"
#include "core/Format.h"
#include "displays/Pfd.h"
#include "displays/PfdPalette.h"
#include "fms/Fms.h"

#include <array>
#include <cmath>

namespace tavi {

using platform::gfx::Argb;
using platform::gfx::Canvas;
using platform::gfx::Pen;

namespace {

// The annunciator's centre: vertical modes are drawn to the right of it and lateral modes to the
// left.
constexpr Pfd::PointF kFmaOrigin{200, 7};
constexpr const char* kDashes = "- - -";
// The values the readouts and targets hold; one past them shows the readout's dashes.
constexpr FieldRange kSpeedReadout{-999.0, 999.0};
constexpr FieldRange kVerticalSpeedTarget{-99999.0, 99999.0};
constexpr FieldRange kAltitudePreselect{-99999.0, 99999.0};
// Both baro settings are checked, whichever unit is shown.
constexpr FieldRange kBaroInches{0.0, 99.99};
constexpr FieldRange kBaroHectopascals{0.0, 9999.0};

// A 500 ms cycle, shown for the first 250; for example, 1260 gives 260 and hides the text.
bool flashVisible(uint32_t elapsed) {
    return elapsed % 500 < 250;
}

// Box coordinates are relative to kFmaOrigin, like the text they surround.
struct ModeText {
    const char* text;
    // The box drawn for three seconds after the mode became active; zero width for none.
    platform::gfx::RectF box;
};

ModeText verticalModeText(const FlightDirector& director) {
    switch (director.verticalMode()) {
    case FdVerticalMode::Pit:
        return {"PIT", {}};
    case FdVerticalMode::Alt:
        return {"ALT", {}};
    case FdVerticalMode::Asel:
        return {"ASEL", {23, 0, 40, 16}};
    case FdVerticalMode::Vs:
        return {"VS", {}};
    case FdVerticalMode::Speed:
        return {director.isMachMode() ? "MACH" : "IAS", {}};
    case FdVerticalMode::ClimbDescent:
        return {director.isClimbing() ? "CLB" : "DES", {}};
    case FdVerticalMode::Gs:
        return {"GS", {23, 0, 26, 16}};
    case FdVerticalMode::Toga:
        return {director.isTakeoffMode() ? "TO" : "GA", {}};
    default:
        return {"", {}};
    }
}

// TogaRol shows as ROL.
ModeText lateralModeText(FdLateralMode mode) {
    switch (mode) {
    case FdLateralMode::Rol:
    case FdLateralMode::TogaRol:
        return {"ROL", {}};
    case FdLateralMode::Hdg:
        return {"HDG", {}};
    case FdLateralMode::Vor:
        return {"VOR", {-60, 0, 35, 16}};
    case FdLateralMode::Vapp:
        return {"VAPP", {-67, 0, 42, 16}};
    case FdLateralMode::Loc:
        return {"LOC", {-59, 0, 34, 16}};
    case FdLateralMode::Bc:
        return {"BC", {-50, 0, 25, 16}};
    case FdLateralMode::Lnav:
        return {"LNAV", {-67, 0, 42, 16}};
    default:
        return {"", {}};
    }
}

// Only VOR, VAPP, LOC, BC and LNAV have armed text; every other armed mode shows blank.
const char* armedLateralText(FdLateralMode mode) {
    switch (mode) {
    case FdLateralMode::Vor:
    case FdLateralMode::Vapp:
    case FdLateralMode::Loc:
    case FdLateralMode::Bc:
    case FdLateralMode::Lnav:
        return lateralModeText(mode).text;
    default:
        return "";
    }
}

// Pointer 1 or 2 picks the row and source 0..3 the column; a source outside 0..3 gives an empty
// legend.
const char* bearingLegend(int32_t source, int pointer) {
    static constexpr std::array<std::array<const char*, 4>, 2> kLegends = {
        {{"OFF ", "VOR1", "ADF1", "FMS "}, {"OFF ", "VOR2", "ADF2", "FMS "}}};
    if (source < 0 || source > 3) {
        return "";
    }
    return kLegends[static_cast<std::size_t>(pointer - 1)][static_cast<std::size_t>(source)];
}

} // namespace

// True only when airborne, with altitude valid and not in self-test, and more than 200 but no more
// than 1000 away from the preselect. With a preselect of 5000, 5500 alerts, while 5150 and 6200 do
// not. False when the ADC, AHRS or director is missing.
bool Pfd::altitudeAlert() const {
    if (!adc || !ahrs || !flightDirector) {
        return false;
    }
    const bool altitudeBad = adc->validity(kAltitudeGroup, side).invalid || adc->selfTest(side);
    const float away = std::fabs(adc->indicatedAltitude - flightDirector->altitudePreselect());
    return !ahrs->onGround && away > 200.0f && away <= 1000.0f && !altitudeBad;
}

void Pfd::drawReadouts(Canvas& canvas, const Frame& frame) {
    canvas.resetClip();
    canvas.resetTransform();
    canvas.drawPath(pfd::kWhite15, shapes.speedTargetFrame);
    if (!kBaroInches.holds(baro->mainSettingInHg) ||
        !kBaroHectopascals.holds(baro->mainSettingHpa)) {
        text(canvas, kDashes, font16, pfd::kAmber, {310, 255});
    } else if (baroInInches_) {
        text(canvas, format("%-4.2f", static_cast<double>(baro->mainSettingInHg)), font16,
             pfd::kCyan, {310, 255});
        text(canvas, "IN", font16, pfd::kWhite, {360, 255});
    } else {
        textRight(canvas, format("%-4d", static_cast<int32_t>(baro->mainSettingHpa)), font16,
                  pfd::kCyan, {345, 255});
        text(canvas, "HPA", font16, pfd::kWhite, {345, 255});
    }
    drawTargets(canvas);
    drawNavigationBlock(canvas, frame);
    // The wind readout and arrow appear only in the air.
    if (!ahrs->onGround) {
        text(canvas,
             adc->windShown() && kSpeedReadout.holds(adc->windSpeed)
                 ? format("%-3.0f", static_cast<double>(adc->windSpeed))
                 : kDashes,
             font18, pfd::kMagenta, {22, 365});
        if (adc->windShown()) {
            // The arrow turns by the wind direction minus token86Value, plus 180, so it faces
            // opposite the direction the wind angle gives.
            place(canvas, {65, 376}, adc->windDirection - frame.unit->token86Value + 180.0f);
            canvas.drawPath(pfd::kMagenta2, shapes.windArrow);
            canvas.resetTransform();
        }
    }
    // A circle and a diamond mark the legends of pointers 1 and 2, matching the shapes of their
    // pointers on the HSI.
    canvas.drawEllipse(pfd::kCyan2, {26, 390, 14, 14});
    text(canvas, bearingLegend(bearing1Source, 1), font18, pfd::kCyan, {45, 387});
    canvas.drawPolygon(pfd::kWhite15, {{26, 419}, {33, 426}, {40, 419}, {33, 412}});
    text(canvas, bearingLegend(bearing2Source, 2), font18, pfd::kWhite, {45, 409});
    drawGroundSpeedOrTime(canvas, frame);
    drawStatusFlags(canvas);
    text(canvas, "HDG", font18, pfd::kWhite, {22, 432});
    if (frame.headingFailed) {
        text(canvas, kDashes, font18, pfd::kAmber, {22, 452});
    } else {
        // %03.0f pads the bug to three digits; 5 shows as 005.
        text(canvas, format("%03.0f", static_cast<double>(flightDirector->headingBug())), font18,
             pfd::kCyan, {22, 452});
    }
}

void Pfd::drawTargets(Canvas& canvas) {
    const bool sidePowered = !ahrs->sideUnpowered(side);
    const auto mode = flightDirector->verticalMode();
    // In VS mode, or in climb/descent while descending, the speed is not the target being flown.
    // The speed target then shows cyan dashes, and the VS target box may appear.
    const bool speedFlownByVs =
        mode == FdVerticalMode::Vs ||
        (mode == FdVerticalMode::ClimbDescent && !flightDirector->isClimbing());
    // The VS target appears only when this side's AHRS is powered, and the target is non-zero and
    // in range.
    if (sidePowered && speedFlownByVs && flightDirector->vsTarget() != 0.0f &&
        kVerticalSpeedTarget.holds(flightDirector->vsTarget())) {
        canvas.drawLine(pfd::kWhite15, {372, 290}, {331, 290});
        canvas.drawLine(pfd::kWhite15, {331, 290}, {331, 275});
        textRight(canvas, format("%d", static_cast<int32_t>(flightDirector->vsTarget())), font16,
                  pfd::kCyan, {375, 272});
    }
    // A speed or a target that is not a number, or one past the readout, shows dashes, never a
    // number cast from it.
    const bool targetShown = flightDirector->isMachMode()
                                 ? kMachReadout.holds(flightDirector->machTarget())
                                 : kSpeedReadout.holds(flightDirector->iasTarget());
    const bool airspeedBad = adc->validity(kAirspeedGroup, side).invalid || adc->selfTest(side) ||
                             !kSpeedReadout.holds(adc->smoothedAirspeed) || !targetShown;
    // Bad air data or an unshowable target outranks every other case and shows amber dashes.
    if (airspeedBad) {
        textRight(canvas, kDashes, font20, pfd::kAmber, {62, 10});
    } else if (speedFlownByVs) {
        textRight(canvas, kDashes, font20, pfd::kCyan, {62, 10});
    } else if (flightDirector->isMachMode()) {
        const std::string target =
            format("%3.2fM", static_cast<double>(flightDirector->machTarget())).substr(1);
        textRight(canvas, target, font20, pfd::kCyan, {68, 10});
    } else {
        textRight(canvas, format("%d", static_cast<int32_t>(flightDirector->iasTarget())), font20,
                  pfd::kCyan, {62, 10});
    }

    const bool alert = altitudeAlert();
    // An altitude alert turns the preselect frame and digits amber.
    const Pen& framePen = alert ? pfd::kAmber2 : pfd::kWhite15;
    canvas.drawLine(framePen, {377, 35}, {314, 35});
    canvas.drawLine(framePen, {314, 35}, {314, 8});
    const bool altitudeBad = adc->validity(kAltitudeGroup, side).invalid || adc->selfTest(side) ||
                             !std::isfinite(adc->indicatedAltitude) ||
                             !kAltitudePreselect.holds(flightDirector->altitudePreselect());
    if (altitudeBad) {
        textRight(canvas, kDashes, font20, pfd::kAmber, {357, 10});
        text(canvas, "- -", font18, pfd::kAmber, {351, 12.5});
    } else {
        const Argb colour = alert ? pfd::kAmber : pfd::kCyan;
        // Hundreds are truncated toward zero and followed by a smaller 00; 12345 shows as 123 and
        // 00.
        const int32_t hundreds = static_cast<int32_t>(flightDirector->altitudePreselect()) / 100;
        textRight(canvas, format("%3d", hundreds), font20, colour, {357, 10});
        text(canvas, "00", font18, colour, {351, 12.5});
    }

    // Invalid or out-of-range mach shows dashes; a valid mach is drawn only while machVisible.
    if (!adc->isMachValid(side) || !kMachReadout.holds(adc->mach)) {
        text(canvas, ". - - -", font18, pfd::kAmber, {22, 255});
        text(canvas, "M", font18, pfd::kWhite, {58, 255});
    } else if (machVisible) {
        const bool atLimit =
            static_cast<int32_t>(adc->indicatedAirspeed) == static_cast<int32_t>(Adc::vmo) ||
            static_cast<int32_t>(adc->mach * 1000.0f) == static_cast<int32_t>(Adc::mmo * 1000.0f) ||
            overspeed();
        text(canvas, machText(adc->mach), font18, atLimit ? pfd::kRed : pfd::kGreen, {22, 255});
        text(canvas, "M", font18, pfd::kWhite, {58, 255});
    }
}

void Pfd::drawNavigationBlock(Canvas& canvas, const Frame& frame) {
    const RadioUnit& nav = *frame.nav;
    if (!frame.fmsSource) {
        if (frame.courseKnown) {
            // A radio course of 0 reads as 360.
            text(canvas, format("%03d", nav.course() == 0 ? 360 : nav.course()), font18,
                 pfd::kGreen, {22, 280});
        } else {
            text(canvas, kDashes, font18, pfd::kAmber, {22, 280});
        }
        text(canvas, "CRS", font18, pfd::kGreen, {54, 280});
        text(canvas, format(nav.hasLocalizer() ? "ILS%d" : "VOR%d", side), font18, pfd::kGreen,
             {22, 300});
        // The ident is shown when there is a signal, a glideslope flag or DME.
        if (nav.navSignal() != 0 || nav.glideSlopeFlag() || nav.hasDme()) {
            text(canvas, nav.identText(), font18, pfd::kGreen, {22, 325});
        } else {
            text(canvas, "- - - -", font18, pfd::kAmber, {22, 325});
        }
        // DME distance needs a positive, in-range value, and unpowered()[0] not set.
        if (nav.hasDme() && nav.dmeDistance() > 0.0f && kDistanceReadout.holds(nav.dmeDistance()) &&
            !nav.unpowered()[0]) {
            text(canvas, distanceText(nav.dmeDistance()), font18, pfd::kGreen, {22, 345});
        } else {
            text(canvas, "- - -.-", font18, pfd::kAmber, {22, 345});
        }
    } else {
        const LnavState* lnav = frame.lnav;
        // Without lnav, the desired track readout falls back to 0.
        const double track = lnav ? lnav->desiredTrackMagnetic : 0.0;
        text(canvas, headingReadoutText(track), font18, pfd::kMagenta, {22, 280});
        text(canvas, "DTK", font18, pfd::kMagenta, {54, 280});
        text(canvas, format("FMS%d", side), font18, pfd::kMagenta, {22, 300});
        // APP takes precedence over TRM.
        if (lnav && lnav->approach) {
            text(canvas, "APP", font18, pfd::kMagenta, {80, 300});
        } else if (lnav && lnav->terminalArea) {
            text(canvas, "TRM", font18, pfd::kMagenta, {80, 300});
        }
        const bool valid = lnav && lnav->valid;
        if (valid) {
            text(canvas, lnav->ident, font18, pfd::kMagenta, {22, 325});
        } else {
            text(canvas, "- - - -", font18, pfd::kAmber, {22, 325});
        }
        if (valid && kDistanceReadout.holds(lnav->distanceToGo)) {
            text(canvas, distanceText(lnav->distanceToGo), font18, pfd::kMagenta, {22, 345});
        } else {
            text(canvas, "- - -.-", font18, pfd::kAmber, {22, 345});
        }
    }
    // The NM unit is drawn in both modes, even over dashes.
    text(canvas, "NM", font18, pfd::kWhite, {60, 345});
}

void Pfd::drawGroundSpeedOrTime(Canvas& canvas, const Frame& frame) {
    const RadioUnit& nav = *frame.nav;
    // A speed past the readout's digits, or a time past its hours, shows the dashes.
    const float groundSpeed = gpsGroundSpeed_.value_or(0.0f);
    const bool groundSpeedShown = groundSpeed > 20.0f && kSpeedReadout.holds(groundSpeed);
    // DME speed counts only while the GPS speed is also shown.
    const bool dmeSpeedValid = nav.hasDme() && groundSpeedShown && nav.dmeSpeed() > 0.0f &&
                               kSpeedReadout.holds(nav.dmeSpeed());
    // Unless time-to-go is selected, the block shows ground speed: DME speed for a radio source,
    // GPS speed for FMS.
    if (!showTimeToGo_) {
        textRight(canvas, "GSPD", font18, pfd::kWhite, {325, 435});
        textRight(canvas, "KTS", font18, pfd::kWhite, {325, 453});
        if (!frame.fmsSource && dmeSpeedValid) {
            textRight(canvas, format("%1.0f", std::fabs(static_cast<double>(nav.dmeSpeed()))),
                      font18, pfd::kGreen, {290, 453});
        } else if (frame.fmsSource && groundSpeedShown) {
            textRight(canvas, format("%1.0f", static_cast<double>(groundSpeed)), font18,
                      pfd::kMagenta, {290, 453});
        } else {
            textRight(canvas, kDashes, font18, pfd::kAmber, {290, 453});
        }
        return;
    }
    textRight(canvas, "ET", font18, pfd::kWhite, {325, 435});
    const std::string navTime =
        dmeSpeedValid ? navTimeToGoText(nav.dmeDistance(), nav.dmeSpeed()) : kNoTimeToGo;
    // kNoTimeToGo doubles as the marker for an unusable radio time, so comparing against it
    // decides the case.
    if (!frame.fmsSource && navTime != kNoTimeToGo) {
        textRight(canvas, navTime, font18, pfd::kGreen, {325, 453});
    } else if (frame.fmsSource && frame.lnav && kTimeToGoReadout.holds(frame.lnav->timeToGo) &&
               groundSpeedShown) {
        textRight(canvas, fmsTimeToGoText(frame.lnav->timeToGo), font18, pfd::kMagenta, {325, 453});
    } else {
        textRight(canvas, kNoTimeToGo, font18, pfd::kAmber, {325, 453});
    }
}

void Pfd::drawStatusFlags(Canvas& canvas) {
    // The TCAS state is shown in order of precedence: unpowered, standby, TA only, then normal.
    if (tcas) {
        if (tcas->unpowered()) {
            text(canvas, "TCAS", font18, pfd::kAmber, {280, 286});
            text(canvas, "FAIL", font18, pfd::kAmber, {280, 302});
        } else if (tcas->standby()) {
            text(canvas, "TCAS", font18, pfd::kWhite, {280, 286});
            text(canvas, "OFF", font18, pfd::kWhite, {280, 302});
        } else if (tcas->taOnly()) {
            text(canvas, "TA", font18, pfd::kWhite, {280, 286});
            text(canvas, "ONLY", font18, pfd::kWhite, {280, 302});
        } else {
            text(canvas, "TCAS", font18, pfd::kWhite, {280, 286});
        }
    }
    const int32_t decisionHeight = radAlt->decisionHeight();
    if (radAlt->minimumsSet()) {
        // A decision height of 1000 or more is shown as 999.
        textRight(canvas, format("%d", decisionHeight >= 1000 ? 999 : decisionHeight), font18,
                  pfd::kCyan, {260, 240});
        text(canvas, "RA", font18, pfd::kWhite, {260, 240});
    }
    // Either AHRS heading being invalid raises the flag, timed from headingInvalidSince.
    if ((ahrs->headingValidity(1).invalid || ahrs->headingValidity(2).invalid) &&
        tenSecondFlagVisible(ahrs->headingInvalidSince())) {
        text(canvas, "HDG", font18, pfd::kAmber, {220, 258});
    }
    // MSG flashes on a one-second cycle, shown for the first half, counted from messageShownTime.
    if (fms && !fms->messages().empty() && (now - fms->messageShownTime) % 1000 < 500) {
        text(canvas, "MSG", font18, pfd::kAmber, {220, 278});
    }
    // A 667 ms cycle, shown for its first 333. Values 1, 2 and 3 each draw a boxed letter at its
    // own place; other values draw nothing.
    if ((now - radio->token354Time()) % 667 < 333) {
        switch (radio->token354Value()) {
        case 1:
            canvas.drawRectangle(pfd::kWhite15, {266, 221, 13, 20});
            text(canvas, "O", font18, pfd::kCyan, {265, 220});
            break;
        case 2:
            canvas.drawRectangle(pfd::kWhite15, {296, 221, 13, 20});
            text(canvas, "M", font18, pfd::kOrange, {295, 220});
            break;
        case 3:
            canvas.drawRectangle(pfd::kWhite15, {282, 221, 11, 20});
            text(canvas, "I", font18, pfd::kWhite, {283, 220});
            break;
        default:
            break;
        }
    }
    if (adc->invalidOnEitherSide(kAngleOfAttackGroup) &&
        tenSecondFlagVisible(adc->invalidSince()[2])) {
        text(canvas, "A", font16, pfd::kAmber, {72, 200});
        text(canvas, "O", font16, pfd::kAmber, {72, 215});
        text(canvas, "A", font16, pfd::kAmber, {72, 230});
    }
    if (radAlt->singleChannelLow().holding() &&
        tenSecondFlagVisible(radAlt->singleChannelLow().since())) {
        text(canvas, "RA", font16, pfd::kAmber, {90, 220});
    }
    // navFailSeen with flag4Seen gives ILS, navFailSeen alone LOC, flag4Seen alone GS, and neither
    // gives no flag.
    const char* ils = radio->navFailSeen() ? (radio->flag4Seen() ? "ILS" : "LOC")
                                           : (radio->flag4Seen() ? "GS" : nullptr);
    if (ils && tenSecondFlagVisible(radio->radioFailTime())) {
        text(canvas, ils, font16, pfd::kAmber, {90, 236});
    }
    if (eicasDau && eicasDau->unpowered() && tenSecondFlagVisible(eicasDau->powerLossTimeMs())) {
        text(canvas, "CAS MSG", font16, pfd::kAmber, {90, 252});
    }
}

void Pfd::drawFlightModeAnnunciator(Canvas& canvas) {
    canvas.resetClip();
    place(canvas, kFmaOrigin, 0.0);
    const FlightDirector& director = *flightDirector;
    // The coupling arrow points right when coupledSide is 2 and left otherwise; it is hidden while
    // the director is inhibited.
    if (!director.isInhibited()) {
        canvas.drawLine(pfd::kGreen2, {-12, 10}, {12, 10});
        const double tip = director.coupledSide() == 2 ? 12.0 : -12.0;
        const double barb = director.coupledSide() == 2 ? 4.0 : -4.0;
        canvas.drawLine(pfd::kGreen2, {tip, 10}, {barb, 5});
        canvas.drawLine(pfd::kGreen2, {tip, 10}, {barb, 15});
    }
    const Autopilot& ap = *autopilot;
    const uint32_t sinceLoss = now - ap.powerLoss().since();
    // A power-loss AP or YD label flashes for five seconds, then stays on.
    const bool lossShown = sinceLoss >= 5000 || flashVisible(sinceLoss);
    // In order: red AP on power loss, TCS, TN KNB when the turn knob command exceeds 0.1, and
    // green AP. When not engaged, amber AP flashes for five seconds after disengagement.
    if (ap.engaged() && ap.powerLoss().holding()) {
        if (lossShown) {
            textRight(canvas, "AP", font16, pfd::kRed, {-9, 18});
        }
    } else if (ap.engaged() && director.isTcsActive()) {
        textRight(canvas, "TCS", font16, pfd::kWhite, {-9, 18});
    } else if (ap.engaged() && std::fabs(director.turnKnobCommand()) > 0.1f) {
        textRight(canvas, "TN KNB", font16, pfd::kAmber, {-9, 18});
    } else if (ap.engaged()) {
        textRight(canvas, "AP", font16, pfd::kGreen, {-9, 18});
    } else if (now - ap.disengagedAt() <= 5000 && flashVisible(now - ap.disengagedAt())) {
        textRight(canvas, "AP", font16, pfd::kAmber, {-9, 18});
    }
    // YD follows the same order: red on power loss, green when on, and amber flashing for five
    // seconds after it turns off.
    if (ap.yawDamper() && ap.powerLoss().holding()) {
        if (lossShown) {
            text(canvas, "YD", font16, pfd::kRed, {11, 18});
        }
    } else if (ap.yawDamper()) {
        text(canvas, "YD", font16, pfd::kGreen, {11, 18});
    } else if (now - ap.yawDamperOffAt() <= 5000 && flashVisible(now - ap.yawDamperOffAt())) {
        text(canvas, "YD", font16, pfd::kAmber, {11, 18});
    }

    const int32_t vertical = static_cast<int32_t>(director.verticalMode());
    // The change time is recorded here, so the mode box can be shown for three seconds after the
    // change.
    if (vertical != fmaVerticalMode) {
        fmaVerticalMode = vertical;
        fmaVerticalModeTime = now;
    }
    const ModeText active = verticalModeText(director);
    // The speed protection flies the speed law in place of the selected mode: its mode, amber
    // and flashing for five seconds as a disconnect, so that the crew sees the mode not flown.
    const uint32_t sinceProtection = now - director.speedProtectionSince();
    if (!director.isSpeedProtectionActive()) {
        text(canvas, active.text, font16, pfd::kGreen, {24, 0});
    } else if (sinceProtection >= 5000 || flashVisible(sinceProtection)) {
        text(canvas, "IAS", font16, pfd::kAmber, {24, 0});
    }
    if (active.box.width > 0.0 && now - fmaVerticalModeTime <= 3000) {
        canvas.drawRectangle(pfd::kWhite15, active.box);
    }
    const int32_t armed = static_cast<int32_t>(director.armedVerticalMode());
    // A change in the armed vertical mode restarts the ASEL delay.
    if (armed != fmaArmedVerticalMode) {
        fmaArmedVerticalMode = armed;
        altitudeSelectChangeTime_ = now;
    }
    // Armed ASEL shows only two seconds after the armed mode changed; armed GS shows at once.
    if (director.armedVerticalMode() == FdVerticalMode::Asel &&
        now - altitudeSelectChangeTime_ >= 2000) {
        text(canvas, "ASEL", font16, pfd::kWhite, {70, 0});
    } else if (director.armedVerticalMode() == FdVerticalMode::Gs) {
        text(canvas, "GS", font16, pfd::kWhite, {70, 0});
    }
    const int32_t lateral = static_cast<int32_t>(director.lateralMode());
    if (lateral != fmaLateralMode) {
        fmaLateralMode = lateral;
        fmaLateralModeTime = now;
    }
    const ModeText lateralText = lateralModeText(director.lateralMode());
    textRight(canvas, lateralText.text, font16, pfd::kGreen, {-24, 0});
    // The lateral mode box uses the same three-second window as the vertical one, timed from
    // fmaLateralModeTime.
    if (lateralText.box.width > 0.0 && now - fmaLateralModeTime <= 3000) {
        canvas.drawRectangle(pfd::kWhite15, lateralText.box);
    }
    textRight(canvas, armedLateralText(director.armedLateralMode()), font16, pfd::kWhite, {-70, 0});
}

} // namespace tavi

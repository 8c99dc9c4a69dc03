/*
 * Draws the three PROGRESS sub-pages and handles their keys. Sub-page 1 shows the active fix and
 * destination with distance, time and fuel, plus the navigation receivers. Sub-page 2 shows the
 * speed/altitude command, top of climb and descent, fuel quantity and gross weight. Sub-page 3
 * shows cross-track, track, drift, heading, wind and ground speed. Values come from the active
 * flight plan, the FMS LNAV state, route position and predictions, and the owner aircraft's
 * sensors. Route-dependent lines are drawn only when routeValid holds and, where used, an LNAV
 * state and predictions exist.
 */
#include "cdu/pages/ProgressPage.h"

#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/AirData.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/CommandedSpeed.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/RadioTuningPages.h"
#include "cdu/pages/WindComponents.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Units.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/PerfConditions.h"
#include "fms/RouteTimes.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;

namespace {

// Below this ground speed (kt) the track is the heading and there is no drift.
constexpr double kTrackingSpeed = 10.0;
// From this cross-track error (nm) on, the page shows none.
constexpr double kCrossTrackShownBelow = 128.0;

} // namespace

void ProgressPage::registerPages() {
    Fms::CduPageEntry& page = fms.pages()[kProgress];
    // The page entry points at subPage, so the entry and this object share the one sub-page number
    // that draw and onKey read.
    page.subPage = &subPage;
    bindPage(page, *this);
}

void ProgressPage::draw() const {
    fms.screen().drawTitle("PROGRESS");
    fms.screen().drawPageNumber(subPage, pageCount);
    switch (subPage) {
    case 1:
        drawRouteSubPage();
        break;
    case 2:
        drawCommandSubPage();
        break;
    case 3:
        drawTrackSubPage();
        break;
    default:
        break;
    }
}

void ProgressPage::onKey(int32_t key) {
    // Sub-page turning keys are handled first; the rest act only when turnSubPage did not take the
    // key.
    if (turnSubPage(key, subPage, pageCount)) {
        return;
    }
    if (subPage == 1) {
        switch (key) {
        // On sub-page 1 the left keys act on receiver 1 and the right keys on receiver 2. L3/R3
        // call enterNav, and L4/R4 open the tuning list with kProgress passed along.
        case kL3:
            fms.cduPages().radioTuningPages().enterNav(1);
            break;
        case kR3:
            fms.cduPages().radioTuningPages().enterNav(2);
            break;
        case kL4:
            fms.cduPages().radioTuningPages().openTuningList(1, kProgress);
            break;
        case kR4:
            fms.cduPages().radioTuningPages().openTuningList(2, kProgress);
            break;
        default:
            break;
        }
    } else if (key == kL4) {
        fms.setPage(cdu_page::kAirData, 1);
    } else if (key == kR4) {
        fms.setPage(kFlightSummary, 1);
    }
}

bool ProgressPage::routeValid() const {
    const FlightPlan& plan = activeFlightPlan;
    // Also guards the legs[activeLeg] reads made by drawRouteSubPage and drawTopOfDescent.
    return plan.routeEndFound && plan.activeLeg <= plan.routeEndLeg &&
           plan.activeLeg < plan.legCount();
}

std::optional<double> ProgressPage::destinationTime(const LnavState& lnav) const {
    const FlightPlan& plan = activeFlightPlan;
    const double speed = plan.legs.back().speed;
    // The distance past the route end is timed at the last leg's speed: 12 nm at 240 kt is 0.05 h,
    // or 180 s. A zero speed adds nothing.
    const double beyond =
        speed > 0.0 ? distanceBeyondRouteEnd(plan) / speed * kSecondsPerHour : 0.0;
    // When the active leg is the last one, the time is the time to the active fix plus that
    // remainder.
    if (plan.legCount() <= plan.activeLeg + 1) {
        return timeToActiveFix(fms, lnav) + beyond;
    }
    // A leg without length gives no time of its own: the time is left blank.
    if (plan.legs[plan.activeLeg].distance <= 0.0) {
        return std::nullopt;
    }
    // Otherwise, the active leg's own time plus the time from the active fix to routeEndLeg is
    // handed to timeToLegEnd for the last leg.
    const double toRouteEnd =
        plan.legTime(plan.activeLeg) + fms.timeAfterActiveFix(plan.routeEndLeg);
    return timeToLegEnd(fms, lnav, plan.legCount() - 1, toRouteEnd) + beyond;
}

// The line is the destination's: a route that stops short of it, a stored plan's route of fixes
// only, showed its last fix under DEST instead of the airport.
std::string ProgressPage::destinationIdent() const {
    const FlightPlan& plan = activeFlightPlan;
    if (!plan.routeEndShort) {
        return plan.legs.back().wpt.ident;
    }
    return plan.dest.aptIdent.empty() ? plan.dest.ident : plan.dest.aptIdent;
}

void ProgressPage::drawRouteSubPage() const {
    CduScreen& screen = fms.screen();
    label(screen, 1, 1, "TO    DIST   ETE  FUEL");
    label(screen, 3, 1, "DEST");
    const LnavState* lnav = fms.lnavState();
    if (routeValid() && lnav) {
        const FlightPlan& plan = activeFlightPlan;
        const FlightPlanLeg& active = plan.legs[plan.activeLeg];
        // The active fix is magenta on row 2. Its distance comes from the route position, and its
        // fuel from the active leg's prediction.
        screen.putText(2, 0, active.wpt.ident, CduColour::Magenta, true, false);
        const RoutePosition& position = fms.routePosition();
        drawLegLine(2, position.toActiveFix, timeToActiveFix(fms, *lnav),
                    plan.planned(plan.activeLeg).prediction.fuelRemaining);
        screen.putText(4, 0, destinationIdent(), CduColour::Green, true, false);
        // The active fix's distance and then the legs' paths after it, to the point the line
        // names, its distance and time of that one point. Counted along the active leg's
        // fix-to-fix line, the distance stood still for most of a minute while a procedure turn
        // flew its outbound leg square to that line.
        drawLegLine(4, position.toDestination, destinationTime(*lnav),
                    plan.planned(plan.legCount() - 1).prediction.fuelRemaining);
    }
    // GPS LRN=1, USED and the receivers are drawn whether or not the route is valid.
    screen.putTextRight(5, 18, "GPS LRN=1", CduColour::Green, false, false);
    labelEndingAt(screen, 5, 22, "USED");
    fms.cduPages().radioTuningPages().drawNavReceivers();
}

void ProgressPage::drawLegLine(int32_t row, double distance, std::optional<double> seconds,
                               double fuel) const {
    CduScreen& screen = fms.screen();
    // Distance ends at column 10, time at 17 and fuel at 22; without a time, the ETE column stays
    // blank.
    valueEndingAt(screen, row, 10, FmsParser::formatDistance(distance), CduColour::Green);
    if (seconds) {
        valueEndingAt(screen, row, 17, FmsParser::formatElapsedTime(*seconds), CduColour::Green);
    }
    valueEndingAt(screen, row, 22, FmsParser::formatThousands(fuel, fms.fuelUseKg),
                  CduColour::Green);
}

void ProgressPage::drawCommandSubPage() const {
    CduScreen& screen = fms.screen();
    label(screen, 1, 2, "SPD/ALT CMD");
    label(screen, 3, 2, "TOC");
    labelEndingAt(screen, 3, 21, "FUEL QTY");
    label(screen, 5, 2, "TOD");
    labelEndingAt(screen, 5, 21, "GROSS WT");
    const LnavState* lnav = fms.lnavState();
    // The command and TOC/TOD lines need a valid route, predictions and LNAV; weights are drawn
    // regardless.
    if (routeValid() && fms.predictionsAvailable() && lnav) {
        screen.putText(2, 1, speedAltitudeCommand(), CduColour::Cyan, true, false);
        drawTopOfClimb(*lnav);
        drawTopOfDescent(*lnav);
    }
    drawWeights();
    screen.drawLeftPrompt("AIR DATA", false, 7);
    screen.drawRightPrompt("FLT SUM", false, 7);
}

void ProgressPage::drawTopOfClimb(const LnavState& lnav) const {
    if (fms.perfInit().climbDone) {
        fms.screen().putText(4, 1, "PAST", CduColour::Green, true, false);
        return;
    }
    const PerfPrediction& p = fms.predictions().route;
    const double toc = p[PerfPrediction::TocDistance];
    // Distance to go is the predicted TOC distance less the route distance flown, floored at zero.
    // With TOC at 85 nm and 90 nm flown it shows 0 NM until climbDone switches the line to PAST.
    drawDistanceAndTime(4, std::max(toc - fms.routeDistanceFlown(), 0.0),
                        timeToRoutePoint(fms, lnav, toc, p[PerfPrediction::TocTime]));
}

void ProgressPage::drawTopOfDescent(const LnavState& lnav) const {
    const FlightPlan& plan = activeFlightPlan;
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    const double tod = fms.predictions().route[PerfPrediction::TodDistance];
    const double toGo = tod - fms.routeDistanceFlown();
    // Within 0.1 nm of TOD the line reads PAST, and the VS@TOD field is not drawn.
    if (toGo < 0.1) {
        fms.screen().putText(6, 1, "PAST", CduColour::Green, true, false);
        return;
    }
    // Route distance at the end of the active leg.
    const double legEnd = plan.legStartDistance(plan.activeLeg) + active.pathLength();
    const double toc = fms.predictions().route[PerfPrediction::TocDistance];
    const Gps* gps = fms.owner() ? fms.owner()->gps() : nullptr;
    std::optional<double> seconds;
    // A leg without length or a standing aircraft gives no time: the time is left out.
    if (!fms.airborne && tod > legEnd && toc < legEnd) {
        if (gps && gps->groundSpeed > 0.0) {
            seconds = toGo / gps->groundSpeed * 3600.0;
        }
    } else {
        seconds =
            timeToRoutePoint(fms, lnav, tod, fms.predictions().route[PerfPrediction::TodTime]);
    }
    drawDistanceAndTime(6, toGo, seconds);
    labelEndingAt(fms.screen(), 1, 22, "VS@TOD");
    valueEndingAt(fms.screen(), 2, 22, format("%d\u2193", verticalSpeedAtTopOfDescent(tod)),
                  CduColour::Cyan);
}

int32_t ProgressPage::verticalSpeedAtTopOfDescent(double todDistance) const {
    // Uses the leg holding the TOD distance, its planned path angle, and the ground speed at the
    // TOD altitude for that leg's descent speed, course and wind.
    const std::size_t index = legAtDistance(todDistance);
    const FlightPlanLeg& leg = activeFlightPlan.legs[index];
    const float angle = activeFlightPlan.planned(index).pathAngle;
    const auto altitude = fms.predictions().route[PerfPrediction::TodAltitude];
    const PerfConditions air = fms.predictionAir();
    const double groundSpeed =
        air.groundSpeed(static_cast<float>(descentSpeed(leg.vnav, altitude)), altitude,
                        static_cast<float>(leg.course), air.windAt(altitude));
    // Converts kt to m/s (÷1.944), m to ft (×3.28084) and per second to per minute (×60). For 3°
    // at 300 kt: 0.0524 × 154.3 m/s ≈ 8.09 m/s ≈ 1592 ft/min.
    const float feetPerMinute =
        std::fabs(std::tan(angle * kRadiansPerDegreeFloat) * static_cast<float>(groundSpeed) /
                  1.944f * 3.28084f * 60.0f);
    const auto whole = static_cast<int32_t>(feetPerMinute);
    // The value is truncated, then rounded to the nearest 100: 1592 gives floor(15.92 + 0.5) = 16,
    // so 1600.
    return static_cast<int32_t>(std::floor(whole * 0.01 + 0.5) * 100.0);
}

std::size_t ProgressPage::legAtDistance(double distance) const {
    const FlightPlan& plan = activeFlightPlan;
    // Sums leg distances from leg 0 and returns the first leg whose end reaches the distance; legs
    // of 10, 20 and 30 nm with a distance of 25 nm give leg 1. A distance past the total gives leg
    // 0.
    double end = 0.0;
    for (std::size_t i = 0; i < plan.legs.size(); ++i) {
        end += plan.legs[i].distance;
        if (end >= distance) {
            return i;
        }
    }
    return 0;
}

double ProgressPage::descentSpeed(const LegConstraints& constraints, double altitude) const {
    double speed = constraints.speed;
    double mach = constraints.mach;
    // A leg without a speed or Mach constraint is flown at the descent schedule, not at a
    // speed of nothing that would ask for no descent at all.
    if (speed <= 0.0 && mach == 0.0) {
        // The schedule values are requested with Adc::vmo and Adc::mmo as arguments.
        speed = fms.perfInit().descentSpeed(Adc::vmo);
        mach = fms.perfInit().descentMach(Adc::mmo);
    }
    if (mach == 0.0) {
        return speed;
    }
    // A Mach constraint becomes calibrated airspeed at the altitude, truncated. When a speed is
    // also set, the lower wins: 280 kt against 265.7 gives 265.
    const double machSpeed = std::trunc(casFromMachAtAltitude(mach, altitude));
    return speed > 0.0 ? std::min(speed, machSpeed) : machSpeed;
}

void ProgressPage::drawDistanceAndTime(int32_t row, double distance,
                                       std::optional<double> seconds) const {
    CduScreen& screen = fms.screen();
    const std::string miles = FmsParser::formatLongDistance(distance);
    // Columns are built left to right: distance from column 1, NM after it, then /time only when a
    // time exists.
    int32_t column = 1;
    screen.putText(row, column, miles, CduColour::Green, true, false);
    column += static_cast<int32_t>(miles.size());
    screen.putText(row, column, "NM", CduColour::Green, false, false);
    column += 2;
    if (seconds) {
        screen.putText(row, column, "/" + FmsParser::formatElapsedTime(*seconds), CduColour::Green,
                       true, false);
    }
}

std::string ProgressPage::speedAltitudeCommand() const {
    const Aircraft* aircraft = fms.owner();
    const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr;
    const CommandedSpeed command = commandedSpeed(fms);
    // Without a flight director the altitude starts at 0, and only the VNAV target can replace it.
    auto altitude = static_cast<int32_t>(director ? director->altitudePreselect() : 0.0f);
    // In the climb the command is the altitude VNAV climbs to: the next climb constraint that
    // caps it, else the cruise. The preselect, set for the cruise, sent a crew following the
    // command past a departure's FL100 two fixes ahead and down again to cross it.
    const VnavState& vnav = fms.vnav().state;
    // In the descent a preselect above the cruise flown is a climb no longer flown: the climb that
    // ended at the top of descent below the cruise left it there, and the crew following the
    // command climbed on to the cruise and began the descent 9 nm late.
    const PerfInit& perf = fms.perfInit();
    const bool climbNotFlown = perf.descentStarted && altitude > fms.cruiseAltitude();
    // Example: with a cruise of FL350 and a preselect of 37000 after descent has started, the
    // preselect is above the cruise, so a positive VNAV target altitude is shown instead.
    if (vnav.valid && (!perf.cruiseReached || climbNotFlown) && vnav.targetAltitude > 0) {
        altitude = vnav.targetAltitude;
    }
    // Speed text when the command has speed limits, Mach text otherwise.
    return (command.speedLimits ? command.speedText : command.machText) + "/" +
           fms.parser().formatAltitude(altitude);
}

void ProgressPage::drawWeights() const {
    const PerfInit& perf = fms.perfInit();
    // A negative value in any of these perf entries means neither fuel nor gross weight is shown.
    if (perf.bow < 0.0 || perf.passengerCount < 0 || perf.cargoWeight < 0.0 ||
        perf.fuelWeight < 0.0) {
        return;
    }
    valueEndingAt(fms.screen(), 4, 22,
                  FmsParser::formatWeight(perf.fuelWeight, fms.fuelUseKg, true), CduColour::Cyan);
    valueEndingAt(fms.screen(), 6, 22,
                  FmsParser::formatWeight(perf.grossWeight(), fms.fuelUseKg, true),
                  CduColour::Cyan);
}

void ProgressPage::drawTrackSubPage() const {
    CduScreen& screen = fms.screen();
    label(screen, 1, 1, "XTK ERROR");
    labelEndingAt(screen, 1, 22, "OFFSET");
    if (const LnavState* lnav = fms.lnavState()) {
        drawCrossTrack(lnav->crossTrackError);
    }
    // OFFSET always shows dashes followed by NM.
    valueEndingAt(screen, 2, 21, "\u2013 \u2013\u2013.\u2013", CduColour::Green);
    screen.putTextRight(2, 24, "NM", CduColour::Green, false, false);
    label(screen, 3, 2, "TRACK");
    label(screen, 3, 10, "DRIFT");
    labelEndingAt(screen, 3, 21, "HDG");
    label(screen, 5, 2, "WIND");
    labelEndingAt(screen, 5, 21, "GS");
    const Aircraft* aircraft = fms.owner();
    const Ahrs* ahrs = aircraft ? aircraft->ahrs() : nullptr;
    const Gps* gps = aircraft ? aircraft->gps() : nullptr;
    if (ahrs && gps) {
        const bool magnetic = fms.heading.activeMag;
        // Heading comes from AHRS unit 1: token81Value when magnetic is active, token86Value
        // otherwise.
        const double heading = magnetic ? ahrs->unit(1).token81Value : ahrs->unit(1).token86Value;
        // Under 10 kt the shown track is the heading and drift is 0.
        const bool tracking = gps->groundSpeed >= kTrackingSpeed;
        const double track =
            tracking ? (magnetic ? gps->magneticTrack() : gps->trueTrack) : heading;
        const double drift =
            tracking ? std::fabs(normalize180(ahrs->unit(1).token86Value - gps->trueTrack)) : 0.0;
        screen.putText(4, 1, FmsParser::formatCourse(track, !magnetic), CduColour::Green, true,
                       false);
        valueEndingAt(screen, 4, 12, format("%1.0f\u00B0", drift), CduColour::Green);
        valueEndingAt(screen, 4, 22, FmsParser::formatCourse(heading, !magnetic), CduColour::Green);
        valueEndingAt(screen, 6, 22, FmsParser::formatNoDecimals(gps->groundSpeed),
                      CduColour::Cyan);
        drawWind();
    }
    screen.drawLeftPrompt("AIR DATA", false, 7);
    screen.drawRightPrompt("FLT SUM", false, 7);
}

void ProgressPage::drawCrossTrack(double crossTrack) const {
    const double size = std::fabs(crossTrack);
    if (size >= kCrossTrackShownBelow) {
        return;
    }
    // A positive error is right and anything else left; below 0.005 no side is shown.
    const char side = crossTrack > 0.0 ? 'R' : 'L';
    std::string text;
    // The format switches at 0.995 and 99.95, where rounding would spill into the next width:
    // 0.996 would read 1.00 with two decimals, so it shows R1.0. An error of -12.34 shows L12.3,
    // and 105 shows R105.
    if (size < 0.005) {
        text = "0.0";
    } else if (size < 0.995) {
        text = format("%c%4.2lf", side, size);
    } else if (size < 99.95) {
        text = format("%c%3.1lf", side, size);
    } else {
        text = format("%c%3.0lf", side, size);
    }
    fms.screen().putText(2, 1, text, CduColour::Green, true, false);
    fms.screen().putText(2, 1 + static_cast<int32_t>(text.size()), "NM", CduColour::Green, false,
                         false);
}

void ProgressPage::drawWind() const {
    CduScreen& screen = fms.screen();
    // Nothing is drawn without an ADC. Otherwise the wind is drawn as direction, then T, then
    // speed.
    const Adc* adc = fms.owner()->adc();
    const Ahrs* ahrs = fms.owner()->ahrs();
    if (!adc) {
        return;
    }
    screen.putText(6, 1, format("%03.0lf", static_cast<double>(adc->windDirection)),
                   CduColour::Cyan, true, false);
    screen.putText(6, 4, "T", CduColour::Cyan, false, false);
    screen.putText(6, 5, format("/%1.0lf", static_cast<double>(adc->windSpeed)), CduColour::Cyan,
                   true, false);
    // Components are taken from the ADC wind against the AHRS unit 1 token86Value heading.
    const auto [along, across] =
        WindComponents::of(adc->windDirection, adc->windSpeed, ahrs->unit(1).token86Value);
    const std::string alongText = FmsParser::formatNoDecimals(std::fabs(along));
    valueEndingAt(screen, 6, 13, alongText, CduColour::Cyan);
    // The along arrow sits just left of the along figure, its column moving with the figure's
    // width; along ≤ 0 shows a down arrow, above 0 an up arrow.
    screen.putTextRight(6, 14 - static_cast<int32_t>(alongText.size()),
                        along <= 0.0 ? "\u2193" : "\u2191", CduColour::Cyan, true, false);
    screen.putText(6, 15, FmsParser::formatNoDecimals(std::fabs(across)), CduColour::Cyan, true,
                   false);
    // The across arrow on label row 5 points right when across ≥ 0, left otherwise.
    screen.putText(5, 15, across >= 0.0 ? "\u2013\u2013>" : "<\u2013\u2013", CduColour::Cyan, false,
                   false);
}

} // namespace tavi

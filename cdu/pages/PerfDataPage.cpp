/*
 * Draws the PERF DATA page, whose sub-pages show route predictions: cruise and ceiling altitudes
 * with time and fuel, the destination's distance, ETA, fuel and weight, the average wind with
 * destination fuel against the preflight plan, and the fuel reserve rule. draw puts the prompts
 * shared by every sub-page, works out once whether predictions can be shown, and hands that flag
 * to the sub-page's drawer. Each drawer puts its labels first and, without predictions, only a
 * not-initialized mark in place of the values. onKey turns the sub-pages and leads to PERF INIT or
 * the departure pages.
 */
#include "cdu/pages/PerfDataPage.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PerfPageText.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <cmath>
#include <cstdlib>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;
using namespace perfpages;

namespace {

// The fuel figure of merit (lb) the page states.
constexpr double kFuelFigureOfMerit = 200.0;

} // namespace

void PerfDataPage::registerPages() {
    Fms::CduPageEntry& page = fms.pages()[kPerfData];
    // The page entry points at this object's own subPage, so the page machinery and onKey read and
    // turn the same counter.
    page.subPage = &subPage;
    bindPage(page, *this);
}

std::string PerfDataPage::thousands(double pounds) const {
    // Fuel figures are kept in pounds; the fms.fuelUseKg flag decides the unit they are formatted
    // in.
    return FmsParser::formatThousands(pounds, fms.fuelUseKg);
}

// Same column rule as the shared helpers: putTextRight takes the column after the text, so the
// last character lands on lastColumn. The text is small, unlike valueEndingAt.
void PerfDataPage::putSmall(int32_t row, int32_t lastColumn, const std::string& text,
                            CduColour colour) const {
    fms.screen().putTextRight(row, lastColumn + 1, text, colour, false, false);
}

void PerfDataPage::draw() const {
    CduScreen& screen = fms.screen();
    screen.drawTitle("PERF DATA");
    screen.drawPageNumber(subPage, pageCount);
    screen.drawLeftPrompt("PERF INIT", false, 7);
    // Uses the same origin test as R4 in onKey, so the prompt always names the page the key opens.
    screen.drawRightPrompt(
        activeFlightPlan.org.kind == WaypointKind::Runway ? "TAKEOFF" : "DEPARTURE", false, 7);
    // Predictions are shown only while the route has not ended and predictions exist. Otherwise
    // every sub-page keeps its labels and shows kNotInitialized.
    const bool available = activeFlightPlan.isBeforeRouteEnd() && fms.predictionsAvailable();
    switch (subPage) {
    case 1:
        drawAltitudeSubPage(available);
        break;
    case 2:
        drawDestinationSubPage(available);
        break;
    case 3:
        drawWindSubPage(available);
        break;
    case 4:
        drawReserveSubPage(available);
        break;
    // A sub-page number outside the handled cases draws only the title, page number and prompts.
    default:
        break;
    }
}

void PerfDataPage::drawAltitudeSubPage(bool available) const {
    CduScreen& screen = fms.screen();
    label(screen, 1, 1, "CRZ/CEIL ALT");
    labelEndingAt(screen, 1, 22, "STEP INC");
    label(screen, 3, 2, "DEST");
    labelEndingAt(screen, 3, 21, "ALTN");
    // The labels above are drawn before this check, so they stay on screen when the values are
    // missing.
    if (!available) {
        screen.putText(4, 4, kNotInitialized, CduColour::Green, true, false);
        return;
    }
    screen.putText(2, 0,
                   fms.parser().formatAltitude(fms.cruiseAltitude()) + "/" +
                       fms.parser().formatAltitude(fms.speedTargets().maxAltitude),
                   CduColour::Cyan, true, false);
    valueEndingAt(screen, 2, 23, "0", CduColour::Cyan);
    label(screen, 4, 6, "<\u2013\u2013\u2013ETE\u2013\u2013\u2013\u2013>");
    label(screen, 5, 6, "<\u2013FUEL REQ\u2013>");
    label(screen, 6, 6, "<\u2013FUEL FOM\u2013>");
    // Values end at column 5, just left of the labels that start at column 6.
    putSmall(4, 5, FmsParser::formatElapsedTime(activeFlightPlan.timeToGo()), CduColour::Green);
    const PerfPrediction& p = fms.predictions().route;
    // The fuel required shown includes the reserve: the route's required fuel plus its reserve
    // fuel.
    putSmall(5, 5,
             thousands(static_cast<double>(p[PerfPrediction::FuelRequired]) +
                       static_cast<double>(p[PerfPrediction::ReserveFuel])),
             CduColour::Cyan);
    putSmall(6, 5, thousands(kFuelFigureOfMerit), CduColour::Cyan);
}

void PerfDataPage::drawDestinationSubPage(bool available) const {
    CduScreen& screen = fms.screen();
    const PerfPrediction& p = fms.predictions().route;
    label(screen, 1, 2, "DEST");
    labelEndingAt(screen, 1, 21, "ALTN");
    label(screen, 2, 6, "<\u2013\u2013\u2013DIST\u2013\u2013\u2013>");
    label(screen, 3, 6, "<\u2013\u2013\u2013ETA\u2013\u2013\u2013\u2013>");
    label(screen, 4, 6, "<\u2013FUEL REM\u2013>");
    label(screen, 5, 6, "<\u2013GROSS WT\u2013>");
    if (!available) {
        screen.putText(3, 4, kNotInitialized, CduColour::Green, true, false);
        return;
    }
    const LnavState* lnav = fms.lnavState();
    // Distance to go is the plan's total less the progress along the current segment. For example,
    // 500 NM total with 20 NM flown on the segment shows 480. Without LNAV state, the whole total
    // is shown.
    const double alongSegment = lnav ? lnav->segmentAlongTrack : 0.0;
    putSmall(2, 5, FmsParser::formatLongDistance(activeFlightPlan.totalDistance - alongSegment),
             CduColour::Green);
    // The ETA, taken at the last leg's index, is shown only in flight while the active leg is
    // still inside the plan.
    if (fms.airborne && activeFlightPlan.activeLeg < activeFlightPlan.legCount()) {
        putSmall(3, 5,
                 FmsParser::formatClockTime(fms.legEta(activeFlightPlan.legCount() - 1)) + "Z",
                 CduColour::Green);
    }
    putSmall(4, 5, thousands(p[PerfPrediction::ExtraFuel]), CduColour::Cyan);
    putSmall(5, 5, thousands(p[PerfPrediction::LandingWeight]), CduColour::Cyan);
}

// The route's extra fuel minus the departure prediction's extra fuel. The magnitude is formatted
// first, so a difference that formats as "0.0" gets no sign. Any other value is prefixed with "+"
// when the difference is positive and "-" otherwise.
std::string PerfDataPage::fuelDifference() const {
    const double difference =
        static_cast<double>(fms.predictions().route[PerfPrediction::ExtraFuel]) -
        static_cast<double>(fms.predictions().departure[PerfPrediction::ExtraFuel]);
    const std::string magnitude = thousands(std::fabs(difference));
    if (magnitude == "0.0") {
        return magnitude;
    }
    return (difference > 0.0 ? "+" : "-") + magnitude;
}

void PerfDataPage::drawWindSubPage(bool available) const {
    CduScreen& screen = fms.screen();
    const PredictionRecord& predicted = fms.predictions();
    label(screen, 1, 2, "CRZ<\u2013\u2013AVG WIND\u2013\u2013\u2013>");
    label(screen, 3, 2, "DEST FUEL REMAINING");
    label(screen, 4, 1, "PREFLIGHT PLAN");
    label(screen, 5, 1, "UPDATED PLAN");
    label(screen, 6, 1, "DIFFERENCE");
    if (!available) {
        screen.putText(2, 4, kNotInitialized, CduColour::Green, true, false);
        return;
    }
    // A zero wind component counts as a tailwind. The value itself is shown without sign, the
    // label carrying the direction.
    labelEndingAt(screen, 1, 21, predicted.tripWind.component >= 0 ? "TW" : "HW");
    screen.putText(
        2, 1, FmsParser::formatWindTrue(predicted.tripWind.direction, predicted.tripWind.speed),
        CduColour::Cyan, false, false);
    putSmall(2, 22, FmsParser::formatInteger(std::abs(predicted.tripWind.component)),
             CduColour::Cyan);
    putSmall(4, 22, thousands(predicted.departure[PerfPrediction::ExtraFuel]), CduColour::Cyan);
    // The updated plan and the difference are drawn only when airborne; the preflight figure is
    // always drawn.
    if (fms.airborne) {
        putSmall(5, 22, thousands(predicted.route[PerfPrediction::ExtraFuel]), CduColour::Cyan);
        putSmall(6, 22, fuelDifference(), CduColour::Cyan);
    }
}

void PerfDataPage::drawReserveSubPage(bool available) const {
    CduScreen& screen = fms.screen();
    const PredictionRecord& predicted = fms.predictions();
    label(screen, 4, 1, "REQ/PLAN");
    label(screen, 5, 1, "UPDATED PLAN");
    label(screen, 6, 1, "DIFFERENCE");
    if (!available) {
        label(screen, 1, 6, "FUEL RESERVE");
        screen.putText(3, 4, kNotInitialized, CduColour::Green, true, false);
        return;
    }
    drawReserveRule();
    putSmall(4, 22,
             thousands(predicted.route[PerfPrediction::ReserveFuel]) + "/" +
                 thousands(predicted.departure[PerfPrediction::ExtraFuel]),
             CduColour::Cyan);
    if (fms.airborne) {
        putSmall(5, 22, thousands(predicted.route[PerfPrediction::ExtraFuel]), CduColour::Cyan);
        putSmall(6, 22, fuelDifference(), CduColour::Cyan);
    }
}

// A reserve type of 1 shows a weight at the destination in the chosen unit, and 2 shows whole
// minutes with the fraction truncated. Any other value falls back to the fixed NBAA reserve text.
void PerfDataPage::drawReserveRule() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    switch (perf.fuelReserveType) {
    case 1:
        label(screen, 1, 6, "FUEL RESERVE");
        label(screen, 2, 8, "AT DEST");
        putSmall(3, 11,
                 FmsParser::formatInteger(
                     FmsParser::weightInUnit(perf.fuelReserveWeight, fms.fuelUseKg)),
                 CduColour::Cyan);
        label(screen, 3, 13, weightUnit(fms.fuelUseKg));
        break;
    case 2:
        label(screen, 1, 6, "FUEL RESERVE");
        label(screen, 2, 8, "AT DEST");
        putSmall(3, 3,
                 FmsParser::formatInteger(static_cast<int32_t>(std::trunc(perf.fuelReserveTime))),
                 CduColour::Cyan);
        label(screen, 3, 5, "MIN @ 5000 @ 195");
        break;
    default:
        label(screen, 1, 3, "NBAA FUEL RESERVE");
        label(screen, 2, 2, "AT DEST");
        putSmall(2, 19, "200NM", CduColour::Green);
        labelEndingAt(screen, 2, 21, "+");
        label(screen, 3, 2, "30 MIN @ 5000 @ 195");
        break;
    }
}

void PerfDataPage::onKey(int32_t key) {
    // PREV and NEXT are consumed here first, so they never reach the prompt keys below.
    if (turnSubPage(key, subPage, pageCount)) {
        return;
    }
    if (key == kL4) {
        fms.setPage(kPerformanceInit, 1);
    } else if (key == kR4) {
        fms.setPage(
            activeFlightPlan.org.kind == WaypointKind::Runway ? kTakeoff : kDepartureRunways, 1);
    }
}

} // namespace tavi

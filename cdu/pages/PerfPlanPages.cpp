/*
 * Draws and handles two page families. PERF PLAN lists FROM, the legs from the active one on, and
 * DEST, three to a sub-page, with predicted fuel and leg time; the alternate's sub-pages follow.
 * WIND/TEMP edits a copy of one leg's wind, temperature and altitude. A W/T prompt on PERF PLAN
 * opens WIND/TEMP with the line's entry number as its sub-page, sub-page 1 being the active leg.
 * Every WIND/TEMP key first re-counts the sub-pages from the active leg of the moment; the copy is
 * loaded from the leg on entry, on turning and on CLEAR, and is written back only by ENTER.
 */
#include "cdu/pages/PerfPlanPages.h"

#include "avionics/AirData.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PerfPageText.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;
using namespace perfpages;

namespace {

// Three entries per sub-page, on label rows 1, 3 and 5, with their values on the rows below.
constexpr int32_t kEntriesPerSubPage = 3;
constexpr const char* kDashedWind = "\u2013\u2013\u2013T/\u2013\u2013";
constexpr const char* kDashedTemperature = "\u2013\u2013\u2013\u00B0C";
// The leg's wind and temperature altitude when none was entered.
constexpr int32_t kNoWindTempAltitude = -1;
// Weather requests are numbered 1000 plus the leg index; with legs capped at 999, the numbers run
// from 1000 to 1999.
constexpr uint32_t kWeatherRequestBase = 1000;
constexpr std::size_t kLastRequestedLeg = 999;
// Planned altitudes are in feet and the weather request takes metres, so 10000 ft is sent as 3048.
constexpr double kMetresPerFoot = 0.3048;

// Rounds up for a non-negative value and a positive divisor: 7 over 3 gives (7 + 2) / 3 = 3.
int32_t ceilDiv(int32_t value, int32_t divisor) {
    return (value + divisor - 1) / divisor;
}

// The entries of the active plan: FROM, the legs from the active one on, DEST.
int32_t planLineCount() {
    const FlightPlan& plan = activeFlightPlan;
    if (!plan.hasOriginAndDestination()) {
        return 2;
    }
    // Plus two for FROM and DEST: 10 legs with leg 4 active give 10 - 4 + 2 = 8 lines.
    return static_cast<int32_t>(plan.legCount()) - static_cast<int32_t>(plan.activeLeg) + 2;
}

int32_t pageCountOf(const FlightPlan& plan, bool predicted) {
    if (!plan.isBeforeRouteEnd() || !predicted) {
        return 1;
    }
    // Counts every leg of the plan plus FROM and DEST, not only those from the active leg: 7 legs
    // give 9 entries, which ceilDiv turns into 3 sub-pages.
    return ceilDiv(static_cast<int32_t>(plan.legCount()) + 2, kEntriesPerSubPage);
}

// The fuel is right-aligned at column 12 and the white slash is written at column 12; drawLegEntry
// puts the leg time from column 13.
void putFuelSlash(CduScreen& screen, int32_t row, const std::string& fuel) {
    screen.putTextRight(row, 12, fuel, CduColour::Cyan, false, false);
    screen.putText(row, 12, "/", CduColour::White, false, false);
}

} // namespace

void PerfPlanPages::registerPages() {
    bindPage(fms.pages()[kPerfPlan], *this, &PerfPlanPages::drawPerfPlan,
             &PerfPlanPages::onPerfPlanKey);
    // PERF PLAN keeps its sub-page in perfPlanSubPage and WIND/TEMP in windTemp.subPage, the
    // fields the key handlers read and turn.
    fms.pages()[kPerfPlan].subPage = &perfPlanSubPage;
    Fms::CduPageEntry& windTempPage = fms.pages()[kWindTemp];
    bindPage(windTempPage, *this, &PerfPlanPages::drawWindTemp, &PerfPlanPages::onWindTempKey);
    windTempPage.subPage = &windTemp.subPage;
    // On each arrival, WIND/TEMP counts its legs from the active leg of that moment and reloads
    // the copy.
    windTempPage.enter = [this] {
        enterWindTemp();
    };
}

int32_t PerfPlanPages::perfPlanPageCount() const {
    return pageCountOf(activeFlightPlan, fms.predictionsAvailable());
}

int32_t PerfPlanPages::altnPerfPlanPageCount() const {
    return pageCountOf(alternateFlightPlan, fms.predictionsAvailable());
}

int32_t PerfPlanPages::totalPerfPlanPageCount() const {
    // The alternate's sub-pages count only once the active plan is predicted; until then both
    // plans share the single page.
    if (!activeFlightPlan.isBeforeRouteEnd() || !fms.predictionsAvailable()) {
        return 1;
    }
    return perfPlanPageCount() + altnPerfPlanPageCount();
}

void PerfPlanPages::drawPerfPlan() const {
    CduScreen& screen = fms.screen();
    const int32_t subPage = perfPlanSubPage;
    const int32_t total = totalPerfPlanPageCount();
    const bool predicted = fms.predictionsAvailable();
    // Sub-pages past the active plan's count belong to the alternate: with 3 active sub-pages,
    // sub-page 4 is the first ALTN PERF PLAN page.
    if (subPage <= perfPlanPageCount()) {
        screen.drawTitle("PERF PLAN");
        screen.drawPageNumber(subPage, total);
        label(screen, 1, 8, "FUEL/ETE");
        if (!activeFlightPlan.isBeforeRouteEnd() || !predicted) {
            screen.putText(4, 5, kNotInitialized, CduColour::Green, true, false);
        } else {
            const int32_t lineCount = planLineCount();
            // Sub-page 2 starts at entry 3 and draws up to entry 5, stopping at the line count.
            // std::max keeps the start at 0 for a sub-page below 1.
            const int32_t first = kEntriesPerSubPage * (subPage - 1);
            for (int32_t entry = std::max(first, 0);
                 entry < first + kEntriesPerSubPage && entry < lineCount; ++entry) {
                drawPlanEntry(entry, lineCount);
            }
        }
    } else {
        screen.drawTitle("ALTN PERF PLAN");
        screen.drawPageNumber(subPage, total);
        label(screen, 1, 8, "FUEL/ETE");
        if (!alternateFlightPlan.isBeforeRouteEnd() || !predicted) {
            screen.putText(3, 4, "NO ALTERNATE FPL", CduColour::Green, true, false);
            screen.putText(4, 8, "ENTERED", CduColour::Green, true, false);
        }
    }
    screen.drawLeftPrompt("PERF INIT", false, 7);
    screen.drawRightPrompt("PERF DATA", false, 7);
}

void PerfPlanPages::drawPlanEntry(int32_t entry, int32_t lineCount) const {
    CduScreen& screen = fms.screen();
    const FlightPlan& plan = activeFlightPlan;
    // Label and value rows alternate: entry 4 sits in slot 1, with its label on row 3 and its
    // value on row 4.
    const int32_t labelRow = 2 * (entry % kEntriesPerSubPage) + 1;
    const int32_t valueRow = labelRow + 1;
    if (entry == 0) {
        const std::size_t active = plan.activeLeg;
        Waypoint from = plan.fromWaypoint(active);
        // A from-waypoint named SRC gives way to the waypoint of the leg before the active one,
        // when that leg exists and is a fix leg.
        if (from.ident == "SRC" && active > 0 && active - 1 < plan.legCount() &&
            plan.legs[active - 1].isFixLeg()) {
            from = plan.legs[active - 1].wpt;
        }
        label(screen, labelRow, 2, "FROM");
        screen.putText(valueRow, 1, from.ident, CduColour::Yellow, true, false);
        // FROM shows the fuel on board entered in PERF INIT, in the unit that fuelUseKg selects.
        putFuelSlash(screen, valueRow,
                     FmsParser::formatThousands(fms.perfInit().fuelWeight, fms.fuelUseKg));
    } else if (entry == lineCount - 1) {
        labelEndingAt(screen, labelRow, 22, "DEST");
        screen.putTextRight(valueRow, CduScreen::kColumns, plan.dest.ident, CduColour::Green, true,
                            false);
    } else {
        if (entry == 1) {
            label(screen, labelRow, 2, "TO");
        }
        drawLegEntry(entry, valueRow);
    }
}

void PerfPlanPages::drawLegEntry(int32_t entry, int32_t valueRow) const {
    CduScreen& screen = fms.screen();
    const FlightPlan& plan = activeFlightPlan;
    // Entry 1 is the active leg: entry 4 with leg 6 active reads leg 6 + 4 - 1 = 9.
    const std::size_t index = plan.activeLeg + static_cast<std::size_t>(entry) - 1;
    // A line whose leg lies beyond the plan stays blank.
    if (index >= plan.legCount()) {
        return;
    }
    const FlightPlanLeg& leg = plan.legs[index];
    if (!leg.isFixLeg()) {
        screen.putText(valueRow, 0, "DISCONTINUITY", CduColour::Green, true, false);
        return;
    }
    putFuelSlash(
        screen, valueRow,
        FmsParser::formatThousands(plan.planned(index).prediction.fuelRemaining, fms.fuelUseKg));
    screen.putText(valueRow, 13, FmsParser::formatElapsedTime(plan.legTime(index)),
                   CduColour::Green, false, false);
    // The active leg's waypoint is drawn in magenta, the others in green.
    screen.putText(valueRow, 1, leg.wpt.ident, entry == 1 ? CduColour::Magenta : CduColour::Green,
                   true, false);
    screen.drawRightPrompt("", false, valueRow);
    screen.putTextRight(valueRow, 23, "W/T", CduColour::White, true, false);
}

void PerfPlanPages::onPerfPlanKey(int32_t key) {
    // Page turns are handled first; any other key falls through to the switch.
    if (turnSubPage(key, perfPlanSubPage, totalPerfPlanPageCount())) {
        return;
    }
    switch (key) {
    case kL4:
        fms.setPage(kPerformanceInit, 1);
        break;
    case kR4:
        fms.setPage(kPerfData, 1);
        break;
    case kR1:
    case kR2:
    case kR3: {
        // Each W/T prompt opens WIND/TEMP on the leg of its line.
        if (perfPlanSubPage > perfPlanPageCount() || !activeFlightPlan.isBeforeRouteEnd() ||
            !fms.predictionsAvailable()) {
            break;
        }
        // The line key gives the slot by key - kR1, so kR1 to kR3 must be consecutive codes:
        // sub-page 2 with R2 gives entry 3 + 1 = 4.
        const int32_t entry = kEntriesPerSubPage * (perfPlanSubPage - 1) + (key - kR1);
        const std::size_t index = activeFlightPlan.activeLeg + static_cast<std::size_t>(entry) - 1;
        // FROM (entry 0) and DEST (the last line) have no W/T prompt, and neither do
        // discontinuities or legs past the plan's end.
        if (entry >= 1 && entry < planLineCount() - 1 && index < activeFlightPlan.legCount() &&
            activeFlightPlan.legs[index].isFixLeg()) {
            // The entry becomes WIND/TEMP's sub-page, which counts from the active leg just as
            // drawLegEntry does, so the same leg is shown.
            fms.setPage(kWindTemp, entry);
        }
        break;
    }
    default:
        break;
    }
}

// Counted from the active leg of the moment, a wind typed for a fix and entered after the fix
// before it was sequenced went to the fix after it.
std::optional<std::size_t> PerfPlanPages::shownLegIndex() const {
    const FlightPlan& plan = activeFlightPlan;
    if (windTemp.subPage < 1) {
        return std::nullopt;
    }
    const std::size_t index = windTemp.firstLeg + static_cast<std::size_t>(windTemp.subPage) - 1;
    // A leg already sequenced (below the active leg) or one past the plan's end gives none, so the
    // page never shows or stores into it.
    return index >= plan.activeLeg && index < plan.legCount() ? std::optional(index) : std::nullopt;
}

void PerfPlanPages::followSequencing() {
    const auto active = static_cast<int32_t>(activeFlightPlan.activeLeg);
    // shift is the number of legs sequenced since the sub-pages were counted. With first leg 4 and
    // sub-page 3 (leg 6), an active leg of 5 gives shift 1 and sub-page 2, which is still leg 6.
    const int32_t shift = active - static_cast<int32_t>(windTemp.firstLeg);
    // The shown leg was passed when the shifted sub-page falls below 1; the page then lands on
    // sub-page 1, the active leg, and the copy is reloaded from that leg.
    const bool passed = windTemp.subPage - shift < 1;
    windTemp.subPage = std::max(windTemp.subPage - shift, 1);
    windTemp.pageCount = std::max(windTemp.pageCount - shift, 1);
    // firstLeg moves to the active leg, so the next call's shift counts only further sequencing.
    windTemp.firstLeg = activeFlightPlan.activeLeg;
    if (passed) {
        loadWindTemp();
    }
}

const FlightPlanLeg* PerfPlanPages::shownLeg() const {
    const std::optional<std::size_t> index = shownLegIndex();
    return index ? &activeFlightPlan.legs[*index] : nullptr;
}

void PerfPlanPages::enterWindTemp() {
    windTemp.firstLeg = activeFlightPlan.activeLeg;
    // The page count is the number of legs from the active one to the end; the sub-page is left as
    // it was set.
    windTemp.pageCount = static_cast<int32_t>(activeFlightPlan.legCount()) -
                         static_cast<int32_t>(activeFlightPlan.activeLeg);
    loadWindTemp();
}

void PerfPlanPages::loadWindTemp() {
    if (const FlightPlanLeg* leg = shownLeg()) {
        windTemp.windDirection = leg->windDirection;
        windTemp.windSpeed = leg->windSpeed;
        windTemp.temperature = leg->temperature;
        windTemp.altitude = leg->temperatureAltitude;
    }
    windTemp.modified = false;
}

void PerfPlanPages::storeWindTemp() {
    if (const std::optional<std::size_t> index = shownLegIndex()) {
        // The copy is written into the leg when one is shown; either way, modified is cleared.
        activeFlightPlan.setWindAndTemperature(*index, {windTemp.windDirection, windTemp.windSpeed,
                                                        windTemp.temperature, windTemp.altitude});
    }
    windTemp.modified = false;
}

void PerfPlanPages::drawWindTemp() const {
    CduScreen& screen = fms.screen();
    screen.drawTitle("WIND/TEMP");
    // Computes the same shift as followSequencing without changing any state, so the page number
    // drawn is right before the next key re-counts.
    const int32_t shift =
        static_cast<int32_t>(activeFlightPlan.activeLeg) - static_cast<int32_t>(windTemp.firstLeg);
    screen.drawPageNumber(std::max(windTemp.subPage - shift, 1),
                          std::max(windTemp.pageCount - shift, 1));
    screen.drawRightPrompt("RETURN", false, 1);
    const FlightPlanLeg* leg = shownLeg();
    if (!leg) {
        return;
    }
    const bool modified = windTemp.modified;
    label(screen, 1, 1, "WAYPOINT");
    screen.putText(2, 0, leg->wpt.ident, CduColour::Green, true, false);
    label(screen, 3, 1, "ALTITUDE");
    labelEndingAt(screen, 3, 23, "WIND ");
    // A leg without values of its own shows dashes: "-001", "000T/00" or "-100\u00B0C" would read
    // as values entered.
    screen.putText(4, 0,
                   windTemp.altitude == kNoWindTempAltitude
                       ? kDashedIdent
                       : fms.parser().formatAltitude(windTemp.altitude),
                   CduColour::Cyan, true, modified);
    // A wind counts as entered only when both direction and speed are non-negative; editWindTemp
    // never stores half a wind.
    const bool windEntered = windTemp.windDirection >= 0 && windTemp.windSpeed >= 0;
    screen.putTextRight(4, CduScreen::kColumns,
                        windEntered
                            ? FmsParser::formatWindTrue(windTemp.windDirection, windTemp.windSpeed)
                            : kDashedWind,
                        CduColour::Cyan, true, modified);
    screen.drawLeftPrompt("REQUEST", false, 5);
    labelEndingAt(screen, 5, 23, "TEMP ");
    screen.putTextRight(
        6, CduScreen::kColumns,
        windTemp.temperature <= kNoTemperature
            ? kDashedTemperature
            : FmsParser::formatTemperature(static_cast<float>(windTemp.temperature)),
        CduColour::Cyan, true, modified);
    // CLEAR and ENTER appear only once a change has been typed into the copy.
    if (modified) {
        screen.drawLeftPrompt("CLEAR", false, 7);
        screen.drawRightPrompt("ENTER", false, 7);
    }
}

void PerfPlanPages::onWindTempKey(int32_t key) {
    // Re-counts before any key, so the sub-page, and the leg each key acts on, follows sequencing.
    followSequencing();
    // RETURN leaves even when the plan has shrunk below the leg shown.
    if (key == kR1) {
        fms.setPage(kPerfPlan, perfPlanSubPage);
        return;
    }
    if (!shownLeg()) {
        return;
    }
    switch (key) {
    case kNext:
        turnWindTemp(1);
        break;
    case kPrev:
        turnWindTemp(-1);
        break;
    case kL3:
        requestWindTemperature();
        fms.setPage(kWindTemp, windTemp.subPage);
        // After the request, the copy is reloaded from the leg, so any values typed but not
        // entered are dropped.
        loadWindTemp();
        break;
    case kL4:
        if (windTemp.modified) {
            loadWindTemp();
        }
        break;
    case kR4:
        if (windTemp.modified) {
            storeWindTemp();
        }
        break;
    case kL2:
    case kR2:
    case kR3:
        editWindTemp(key);
        break;
    default:
        break;
    }
}

void PerfPlanPages::turnWindTemp(int32_t step) {
    const FlightPlan& plan = activeFlightPlan;
    turnSubPage(step > 0 ? kNext : kPrev, windTemp.subPage, windTemp.pageCount);
    const auto active = static_cast<int32_t>(plan.activeLeg);
    const auto legCount = static_cast<int32_t>(plan.legCount());
    // The page count was set on entry; the plan may have shrunk since. No leg past its end is
    // shown: the page stays on the last leg.
    windTemp.subPage = std::clamp(windTemp.subPage, 1, std::max(legCount - active, 1));
    const auto isFix = [&](int32_t index) {
        return index >= 0 && index < legCount && plan.legs[static_cast<size_t>(index)].isFixLeg();
    };
    int32_t index = active + windTemp.subPage - 1;
    // From a non-fix leg, the search walks in the step's direction to the next fix leg. With leg 2
    // active and sub-page 2 on a discontinuity at leg 3, a step of +1 lands on leg 4, sub-page 3.
    // With no fix leg that way, the page stays where it is.
    if (!isFix(index)) {
        for (int32_t i = index + step; i >= active && i < legCount; i += step) {
            if (isFix(i)) {
                windTemp.subPage = i - active + 1;
                break;
            }
        }
    }
    // Turning reloads the copy, so values typed but not entered are dropped.
    loadWindTemp();
}

void PerfPlanPages::editWindTemp(int32_t key) {
    const std::string entry = fms.scratchPad().text();
    // Unlike handleValueEntry, an empty pad recalls nothing here.
    if (entry.empty()) {
        return;
    }
    const bool remove = fms.isScratchpadDelete();
    bool taken = true;
    switch (key) {
    case kL2:
        if (remove) {
            // DELETE sets the altitude back to the leg's planned altitude.
            windTemp.altitude = activeFlightPlan.planned(*shownLeg()).altitude;
        } else {
            taken = FmsParser::parseAltitude(entry, windTemp.altitude);
        }
        break;
    case kR2:
        if (remove) {
            windTemp.windDirection = -1;
            windTemp.windSpeed = -1;
        } else {
            int32_t direction = windTemp.windDirection;
            // Direction and speed are parsed into locals, so a refused wind leaves the copy as it
            // was.
            int32_t speed = windTemp.windSpeed;
            // Half a wind is no wind: a direction alone or a speed alone completes only a wind
            // already there.
            taken = FmsParser::parseWind(entry, direction, speed) && direction >= 0 && speed >= 0;
            if (taken) {
                windTemp.windDirection = direction;
                windTemp.windSpeed = speed;
            }
        }
        break;
    default: {
        // The entry is parsed over the ISA temperature at the copy's altitude, and DELETE takes
        // that value as it is. Truncation toward zero turns -12.7 into -12.
        float celsius = isaTemperatureClamped(static_cast<float>(windTemp.altitude));
        taken = remove || FmsParser::parseTemperature(entry, celsius);
        if (taken) {
            windTemp.temperature = static_cast<int32_t>(std::trunc(celsius));
        }
        break;
    }
    }
    // A refused entry stays in the pad and the message is posted.
    if (!taken) {
        fms.showMessage(kInvalidEntry, 0);
        return;
    }
    // A taken entry empties the pad and marks the copy modified, which brings up CLEAR and ENTER.
    fms.takeScratchpad();
    windTemp.modified = true;
}

void PerfPlanPages::requestWindTemperature() const {
    const Aircraft* aircraft = fms.owner();
    // Without an owning aircraft, no request is sent.
    if (!aircraft) {
        return;
    }
    const FlightPlan& plan = activeFlightPlan;
    // A request is sent for each leg from the active one up to index 999, at its waypoint's
    // position and its planned altitude.
    for (std::size_t i = plan.activeLeg; i < plan.legCount() && i <= kLastRequestedLeg; ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        simConnectServices().weatherRequestInterpolatedObservation(
            aircraft->simConnect, kWeatherRequestBase + static_cast<uint32_t>(i),
            static_cast<float>(leg.wpt.latitude), static_cast<float>(leg.wpt.longitude),
            static_cast<float>(plan.planned(i).altitude * kMetresPerFoot));
    }
}

} // namespace tavi

/*
 * Draws and handles keys for two CDU pages: the paged PERF INDEX menu and a two-sub-page
 * departure/approach speed page. registerPages binds each page's draw and key methods into the Fms
 * page table. It also points each page's subPage at the counter that pages it: this object's own
 * counter for the index, and the PerfInit record's counter for the speed page. Key handlers first
 * let turnSubPage consume paging keys. They then either jump to another page with fms.setPage or
 * edit PerfInit fields through handleValueEntry and FmsParser, and the draw methods read those
 * same fields back.
 */
#include "cdu/pages/PerfIndexPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PerfPageText.h"
#include "core/Format.h"
#include "fms/Fms.h"

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;
using namespace perfpages;

namespace {

// Writes a cyan value from column 0 of the given row; every editable value on the two speed sub
// pages goes through it.
void putValue(CduScreen& screen, int32_t row, const std::string& text) {
    screen.putText(row, 0, text, CduColour::Cyan, true, false);
}

} // namespace

void PerfIndexPages::registerPages() {
    bindPage(fms.pages()[kPerfIndex], *this, &PerfIndexPages::drawPerfIndex,
             &PerfIndexPages::onPerfIndexKey);
    // The index page's sub page counter lives in this object, so the page table reads and turns
    // this counter rather than one in PerfInit.
    fms.pages()[kPerfIndex].subPage = &subPage;
    bindPage(fms.pages()[kDepAppSpeed], *this, &PerfIndexPages::drawDepAppSpeed,
             &PerfIndexPages::onDepAppSpeedKey);
    // The speed page shares its sub page counter with PerfInit, so the record keeps whichever sub
    // page was last shown.
    fms.pages()[kDepAppSpeed].subPage = &fms.perfInit().depAppSubPage;
}

void PerfIndexPages::drawPerfIndex() const {
    CduScreen& screen = fms.screen();
    screen.drawTitle("PERF INDEX");
    screen.drawPageNumber(subPage, pageCount);
    // Any sub page other than 1 carries only the FUEL MGT prompt.
    if (subPage != 1) {
        screen.drawLeftPrompt("FUEL MGT", false, 1);
        return;
    }
    // Each pair is one row, left prompt then right prompt; rows advance by two, so the four pairs
    // land on rows 1, 3, 5 and 7.
    static constexpr const char* kPrompts[][2] = {{"PERF INIT", "PERF DATA"},
                                                  {"PERF PLAN", "TAKEOFF"},
                                                  {"CLIMB", "CRUISE"},
                                                  {"DESCENT", "LANDING"}};
    int32_t row = 1;
    for (const auto& [left, right] : kPrompts) {
        screen.drawLeftPrompt(left, false, row);
        screen.drawRightPrompt(right, false, row);
        row += 2;
    }
}

void PerfIndexPages::onPerfIndexKey(int32_t key) {
    // Paging keys are consumed here before any line key is looked at.
    if (turnSubPage(key, subPage, pageCount)) {
        return;
    }
    if (subPage != 1) {
        if (key == kL1) {
            fms.setPage(kFuelMgt, 1);
        }
        return;
    }
    // The table holds the four left-key targets, then the four right-key targets, and is indexed
    // by the key code itself, so its order has to follow the key codes from kL1 through kR4.
    static constexpr int32_t kTargets[] = {kPerformanceInit, kPerfPlan, kClimb,  kDescent,
                                           kPerfData,        kTakeoff,  kCruise, kLanding};
    if (key >= kL1 && key <= kR4) {
        fms.setPage(kTargets[key], 1);
    }
}

void PerfIndexPages::drawDepAppSpeed() const {
    const PerfInit& perf = fms.perfInit();
    // RETURN is drawn on both sub pages; the titled content depends on the current sub page, and
    // any other sub page number draws only the number and RETURN.
    fms.screen().drawPageNumber(perf.depAppSubPage, perf.depAppPageCount);
    fms.screen().drawRightPrompt("RETURN", false, 1);
    if (perf.depAppSubPage == 1) {
        drawDepartureSpeed();
    } else if (perf.depAppSubPage == 2) {
        drawApproachSpeed();
    }
}

void PerfIndexPages::drawDepartureSpeed() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    screen.drawTitle("DEPARTURE SPEED");
    label(screen, 1, 1, "SPEED LIMIT");
    putValue(screen, 2, format("%d", perf.depIas));
    label(screen, 3, 1, "AGL<\u2013\u2013\u2013\u2013\u2013LIMIT\u2013\u2013\u2013\u2013\u2013>NM");
    putValue(screen, 4, format("%d", perf.depAgl));
    valueEndingAt(screen, 4, 23, format("%3.1lf", perf.depDist), CduColour::Cyan);
}

void PerfIndexPages::drawApproachSpeed() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    screen.drawTitle("APPROACH SPEED");
    label(screen, 1, 1, "CLEAN");
    putValue(screen, 2, format("%d", perf.appIas));
    label(screen, 3, 1, "DIST TO DESTINATION");
    putValue(screen, 4, format("%3.1lf", perf.appDist));
    label(screen, 5, 1, "FIRST APP WPT");
    // The current answer is drawn at the left and the other answer after OR at the right, so each
    // toggle swaps the two.
    screen.putText(6, 0, perf.isFirstAppWpt ? "YES" : "NO", CduColour::Green, true, false);
    screen.putTextRight(6, 19, "OR", CduColour::White, true, false);
    screen.putTextRight(6, 23, perf.isFirstAppWpt ? "NO" : "YES", CduColour::Green, false, false);
    screen.drawRightPrompt("", false, 6);
}

void PerfIndexPages::onDepAppSpeedKey(int32_t key) {
    PerfInit& perf = fms.perfInit();
    // Paging is handled before RETURN, so the paging keys never leave the page.
    if (turnSubPage(key, perf.depAppSubPage, perf.depAppPageCount)) {
        return;
    }
    // R1 is RETURN on both sub pages and leads to the PERFORMANCE INIT schedule sub page (2),
    // ahead of the per-sub-page handlers.
    if (key == kR1) {
        fms.setPage(kPerformanceInit, 2);
    } else if (perf.depAppSubPage == 1) {
        onDepartureSpeedKey(key);
    } else if (perf.depAppSubPage == 2) {
        onApproachSpeedKey(key);
    }
}

// Each line follows one pattern: the first lambda copies the field's current value into the
// scratchpad, the second parses typed text straight into the PerfInit field and answers kTaken or
// kRefused.
void PerfIndexPages::onDepartureSpeedKey(int32_t key) {
    PerfInit& perf = fms.perfInit();
    switch (key) {
    case kL1:
        handleValueEntry(
            fms, [&] { fms.setScratchpad(format("%d", perf.depIas)); },
            [&](std::string_view text) {
                return FmsParser::parseSpeed(text, perf.depIas) ? kTaken : kRefused;
            });
        break;
    case kL2:
        handleValueEntry(
            fms, [&] { fms.setScratchpad(format("%d", perf.depAgl)); },
            [&](std::string_view text) {
                return FmsParser::parseIntegerTo60000(text, perf.depAgl) ? kTaken : kRefused;
            });
        break;
    case kR2:
        // Distance is copied with one decimal, the same %3.1lf form the page draws, so a shown
        // value such as 12.5 goes into the pad as it appears.
        handleValueEntry(
            fms, [&] { fms.setScratchpad(format("%3.1lf", perf.depDist)); },
            [&](std::string_view text) {
                return FmsParser::parseDecimal(text, perf.depDist) ? kTaken : kRefused;
            });
        break;
    default:
        break;
    }
}

void PerfIndexPages::onApproachSpeedKey(int32_t key) {
    PerfInit& perf = fms.perfInit();
    switch (key) {
    case kL1:
        handleValueEntry(
            fms, [&] { fms.setScratchpad(format("%d", perf.appIas)); },
            [&](std::string_view text) {
                return FmsParser::parseSpeed(text, perf.appIas) ? kTaken : kRefused;
            });
        break;
    case kL2:
        handleValueEntry(
            fms, [&] { fms.setScratchpad(format("%3.1lf", perf.appDist)); },
            [&](std::string_view text) {
                return FmsParser::parseDecimal(text, perf.appDist) ? kTaken : kRefused;
            });
        break;
    case kR3:
        // Toggles the first-approach-waypoint flag and refreshes predictions at once, since no
        // scratchpad entry step follows.
        perf.isFirstAppWpt = !perf.isFirstAppWpt;
        updatePredictions(fms);
        break;
    default:
        break;
    }
}

} // namespace tavi

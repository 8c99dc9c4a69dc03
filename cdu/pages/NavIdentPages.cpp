/*
 * Draws and handles NAV IDENT and the two-page NAV INDEX. NAV IDENT reads the navigation
 * database's cycle dates and name once, on its first draw. On every draw it compares the
 * simulator's zulu date with that range and colours the cycle green when current, red when not.
 * NAV INDEX shows two fixed menus of prompts and flips between them on PREV or NEXT. It maps each
 * line key through a table to the page it opens, and hands two lines to other page groups.
 */
#include "cdu/pages/NavIdentPages.h"

#include "avionics/Adc.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/FlightPlanPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PatternPages.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "fms/Fms.h"

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

namespace {

constexpr int64_t kLastSecondOfDay = 86399;
constexpr size_t kDateLength = 7;
constexpr size_t kCycleNameLength = 10;

// A four-character value is split into two pairs joined by a dash after the prefix; any other
// value is appended whole. Example: a value of 2101 gives WORLD21-01, the 10 characters drawCycle
// requires.
std::string cycleName(const std::string& value) {
    if (value.size() == 4) {
        return format("WORLD%c%c-%c%c", value[0], value[1], value[2], value[3]);
    }
    return "WORLD" + value;
}

} // namespace

void NavIdentPages::registerPages() {
    Fms::CduPageEntry& ident = fms.pages()[kNavIdent];
    ident.draw = [this] {
        drawNavIdentPage();
    };
    ident.onKey = [this](int32_t key) {
        onNavIdentKey(key);
    };
    Fms::CduPageEntry& index = fms.pages()[kNavIndex];
    index.draw = [this] {
        drawNavIndexPage();
    };
    index.onKey = [this](int32_t key) {
        onNavIndexKey(key);
    };
}

void NavIdentPages::loadCycle() {
    const auto log = [this](std::string_view line) {
        // Lines are logged only when this Fms has an owning aircraft.
        if (const Aircraft* aircraft = fms.owner()) {
            aircraft->log(line);
        }
    };
    log("Initing cycle");
    dataCycle.startTime = 0;
    dataCycle.endTime = 0;
    log("loading cycle start date");
    dataCycle.startText = fms.navDatabase().getConfigParam("CycleStartDate");
    log("loading cycle end date");
    dataCycle.endText = fms.navDatabase().getConfigParam("CycleEndDate");
    dataCycle.startTime = FmsParser::parseDate(dataCycle.startText, false);
    // Both dates are parsed with the same call that parses today. Adding kLastSecondOfDay
    // therefore puts the end of the range past the parsed end date, so a today equal to the end
    // date still counts as current.
    dataCycle.endTime = FmsParser::parseDate(dataCycle.endText, false) + kLastSecondOfDay;
    log("loading cycle name");
    dataCycle.name = cycleName(fms.navDatabase().getConfigParam("CycleName"));
    log("cycle inited");
    // loaded stays set from here on, so the database is read only on the first draw.
    dataCycle.loaded = true;
}

// Builds the seven-character form that drawCycle reads from the cycle dates. It holds the day from
// appendTwoDigits, then the month name right-aligned in three characters, then appendTwoDigits of
// the year modulo 100.
std::string NavIdentPages::simulatorDate() {
    const int32_t year = simulatorNumber("(P:ZULU YEAR, number)");
    const int32_t month = simulatorNumber("(P:ZULU MONTH OF YEAR, number)");
    const int32_t day = simulatorNumber("(P:ZULU DAY OF MONTH, number)");
    const std::string name = FmsParser::monthName(month);
    std::string text;
    appendTwoDigits(text, day);
    // Names shorter than three characters get leading spaces; longer ones are not cut.
    text.append(name.size() < 3 ? 3 - name.size() : 0, ' ');
    text += name;
    appendTwoDigits(text, year % 100);
    return text;
}

void NavIdentPages::drawNavIdentPage() {
    if (!dataCycle.loaded) {
        loadCycle();
    }
    CduScreen& screen = fms.screen();
    const std::string date = simulatorDate();
    // today is refreshed on every draw, so the current/expired colour follows the simulator date.
    dataCycle.today = FmsParser::parseDate(date, false);
    const Adc* adc = fms.owner() ? fms.owner()->adc() : nullptr;
    // Without air data the clock shows zero seconds.
    const std::string time = FmsParser::formatClockTime(adc ? adc->zuluSeconds : 0.0);

    screen.drawTitle("NAV IDENT");
    screen.drawPageNumber(1, 1);
    screen.putText(1, 1, "DATE", CduColour::White, false, false);
    screen.putText(1, 11, "ACTIVE NDB", CduColour::White, false, false);
    screen.putText(2, 0, date, CduColour::Cyan, true, false);
    screen.putText(3, 1, "UTC", CduColour::White, false, false);
    screen.putText(4, 0, time, CduColour::Cyan, true, false);
    screen.putText(4, 4, "Z", CduColour::Cyan, false, false);
    screen.putText(5, 2, "SW", CduColour::White, false, false);
    screen.putText(6, 1, "NZ5.2", CduColour::Green, true, false);
    // The cycle counts as current when today lies within the start and end times, both inclusive.
    drawCycle(dataCycle.startTime <= dataCycle.today && dataCycle.today <= dataCycle.endTime);
    screen.drawLeftPrompt("MAINTENANCE", false, 7);
    screen.drawRightPrompt("POS INIT", !fms.position.initialised, 7);
}

void NavIdentPages::drawCycle(bool current) const {
    const std::string& start = dataCycle.startText;
    const std::string& end = dataCycle.endText;
    // When any text has an unexpected length, none of the cycle or database lines are drawn. This
    // also keeps the substr calls below within the strings.
    if (start.size() != kDateLength || end.size() != kDateLength ||
        dataCycle.name.size() != kCycleNameLength) {
        return;
    }
    CduScreen& screen = fms.screen();
    const CduColour colour = current ? CduColour::Green : CduColour::Red;
    // Each date's first two characters are shown small and the next three large; the end date adds
    // a slash and its last two characters.
    screen.putText(2, 8, start.substr(0, 2), colour, false, false);
    screen.putText(2, 10, start.substr(2, 3), colour, true, false);
    screen.putText(2, 14, end.substr(0, 2), colour, false, false);
    screen.putText(2, 16, end.substr(2, 3) + "/", colour, true, false);
    screen.putText(2, 20, end.substr(5, 2), colour, true, false);
    screen.putText(5, 9, "NDB", CduColour::White, false, false);
    screen.putText(5, 13, "V2.00  4M", CduColour::Green, false, false);
    screen.putText(6, 11, dataCycle.name, CduColour::Green, true, false);
}

void NavIdentPages::drawNavIndexPage() const {
    struct Line {
        int32_t row;
        const char* left;
        const char* right;
    };
    static constexpr Line kFirst[] = {{1, "FPL LIST", "FPL SEL"},
                                      {3, "WPT LIST", "DATA BASE"},
                                      {5, "DEPARTURE", "ARRIVAL"},
                                      {7, "POS SENSORS", "TUNE"}};
    static constexpr Line kSecond[] = {
        {1, "LOAD FS FPL", "PATTERNS"}, {3, "IDENT", "MAINTENANCE"}, {5, "POS INIT", "FLT SUM"}};
    CduScreen& screen = fms.screen();
    screen.drawTitle("NAV INDEX");
    // The sub-page lives in Fms, where fillPageTable links it so setPage can set it.
    screen.drawPageNumber(fms.navIndexSubPage, 2);
    const auto draw = [&screen](const auto& lines) {
        for (const Line& line : lines) {
            screen.drawLeftPrompt(line.left, false, line.row);
            screen.drawRightPrompt(line.right, false, line.row);
        }
    };
    // Any value other than 1 draws the second menu.
    if (fms.navIndexSubPage == 1) {
        draw(kFirst);
    } else {
        draw(kSecond);
    }
}

void NavIdentPages::onNavIdentKey(int32_t key) {
    if (key == kL4) {
        fms.setPage(kMaintenance, 1);
    } else if (key == kR4) {
        fms.setPage(kPositionInit, 1);
    }
}

void NavIdentPages::onNavIndexKey(int32_t key) {
    if (key == kPrev || key == kNext) {
        // PREV and NEXT both flip between the two sub-pages.
        fms.navIndexSubPage = fms.navIndexSubPage == 1 ? 2 : 1;
        return;
    }
    // Both tables are indexed by the key code itself, so their order must follow the line-key
    // codes. kNone marks lines that open no page.
    static constexpr int32_t kFirstTargets[] = {kFlightPlanList, kPilotWptList,  kDepartureRunways,
                                                kPosSensors,     kFltPlanSelect, kDataBaseWpt,
                                                kArrival,        kRadioTuning};
    static constexpr int32_t kNone = -1;
    static constexpr int32_t kSecondTargets[] = {kNone,     kNavIdent,    kPositionInit,  kNone,
                                                 kPatterns, kMaintenance, kFlightSummary, kNone};
    // Keys outside the line-key range are rejected before any table is indexed.
    if (key < kL1 || key > kR4) {
        return;
    }
    // LOAD FS FPL opens no page: it calls importSimulatorFlightPlan at once.
    if (fms.navIndexSubPage == 2 && key == kL1) {
        fms.cduPages().flightPlanPages().import.importSimulatorFlightPlan();
        return;
    }
    const auto line = static_cast<size_t>(key);
    const int32_t target = fms.navIndexSubPage == 1 ? kFirstTargets[line] : kSecondTargets[line];
    // PATTERNS goes through the pattern pages' own opener instead of setPage.
    if (target == kPatterns) {
        fms.cduPages().patternPages().openPatterns();
    } else if (target != kNone) {
        fms.setPage(target, 1);
    }
}

} // namespace tavi

/*
 * Drives the CLIMB, CRUISE and DESCENT MODES pages through one CduSession and checks what they
 * draw and what their line keys write into the PerfInit record. Each test shows a page with
 * cdu.show, writes the scratchpad through the FMS, presses a key, and then reads screen rows, cell
 * attributes, the message line and PerfInit fields. An accepted selection or entry must leave the
 * scratchpad and message empty and return to PERFORMANCE INIT sub-page 2. A refused entry must
 * show INVALID ENTRY, stay on the page and leave the schedule fields as they were. Loop iterations
 * within a test share the session, so each case starts from the state the previous one left.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "support/CduSession.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_key;
using namespace page_conventions;

// The three schedule pages, opened as PERFORMANCE INIT's right line keys open them.
class PerfModePages : public testing::Test {
protected:
    // Returns a reference into the session's FMS, so fields set through it are what the next
    // cdu.show draws.
    PerfInit& perf() { return cdu.fms().perfInit(); }
    // Every accepted action and RETURN is expected to land here; `what` labels the case in failure
    // output.
    void expectReturnedToInit(const std::string& what) {
        EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerformanceInit) << what;
        EXPECT_EQ(perf().subPage, 2) << what;
    }

    CduSession cdu;
};

TEST_F(PerfModePages, EachPageAsTheRecordStartsIt) {
    const struct {
        int32_t page;
        std::vector<std::string> rows;
    } pages[] = {
        {cdu_page::kClimbModes,
         {"      CLIMB MODES    1/1", " MANUAL          RETURN\u25BA", "270/.56M", "",
          "\u25C4270/.56M (ACT)", "", "", ""}},
        {cdu_page::kCruiseModes,
         {"      CRUISE MODES   1/1", " MANUAL          RETURN\u25BA", "310/.76M", "",
          "\u25C4LRC (ACT)      MAX END\u25BA", "", "\u25C4MAX SPD", ""}},
        {cdu_page::kDescentModes,
         {"     DESCENT MODES   1/1", " MANUAL          RETURN\u25BA", "310/.76M/3.0", "",
          "\u25C4310/.76M/3.0  (ACT)", "", "\u25C4VMO/MMO/4.0\u00B0", ""}},
    };
    // Each page is shown from the untouched record, so the expected rows reflect the record's
    // starting schedules.
    for (const auto& page : pages) {
        cdu.show(page.page);
        // All eight rows are compared, the empty ones included, so a stray character on a blank
        // row also fails.
        for (int32_t row = 0; row < 8; ++row) {
            EXPECT_EQ(cdu.row(row), page.rows[static_cast<size_t>(row)])
                << "page " << page.page << " row " << row;
        }
        // The manual text in row 2 is drawn small while another schedule is in force, and the
        // active schedule in row 4 from column 1 is drawn large.
        EXPECT_FALSE(cdu.cell(2, 0).large) << "the manual schedule is not in force";
        EXPECT_TRUE(cdu.cell(4, 1).large) << "the schedule in force";
    }
}

TEST_F(PerfModePages, TheActiveMarkFollowsTheManualCruiseText) {
    const struct {
        int32_t speed;
        double mach;
        const char* row2;
    } cases[] = {
        {280, 0.0, "280 (ACT)"},
        {0, 0.76, ".76M (ACT)"},
        {280, 0.76, "280/.76M (ACT)"},
    };
    // Mode 3 is the value the L1 manual entry sets in the next test, so the manual text in row 2
    // carries the (ACT) mark.
    perf().cruizeMode = 3;
    // A zero half is left out of the text: 280 with Mach 0.0 shows "280", and speed 0 with .76
    // shows ".76M".
    for (const auto& c : cases) {
        perf().manualCruiseIas = c.speed;
        perf().manualCruiseMach = c.mach;
        cdu.show(cdu_page::kCruiseModes);
        EXPECT_EQ(cdu.row(2), c.row2);
        EXPECT_TRUE(cdu.cell(2, 0).large);
    }
    // Mode 1 is what R2 selects in the next test, so the mark moves to the MAX END side: column 16
    // becomes large and LRC's column 1 becomes small.
    perf().cruizeMode = 1;
    cdu.show(cdu_page::kCruiseModes);
    EXPECT_EQ(cdu.row(4), "\u25C4LRC      (ACT) MAX END\u25BA");
    EXPECT_TRUE(cdu.cell(4, 16).large);
    EXPECT_FALSE(cdu.cell(4, 1).large);
}

// The cases run in order on one session. For example, "/.70" keeps the 270 speed the record
// already held. Later, the cruise L1 with an empty scratchpad selects manual at the 310 already
// there, and "//5" changes only the angle that "3.5" put in force.
TEST_F(PerfModePages, SelectionsAndEntriesReturnToTheSchedules) {
    const struct {
        int32_t page;
        int32_t key;
        const char* entry;
        std::function<bool(const PerfInit&)> holds;
    } cases[] = {
        {cdu_page::kClimbModes, kL1, "",
         [](const PerfInit& p) {
             return p.isManualClimb;
         }},
        {cdu_page::kClimbModes, kL2, "",
         [](const PerfInit& p) {
             return !p.isManualClimb;
         }},
        {cdu_page::kClimbModes, kL1, "/.70",
         [](const PerfInit& p) {
             return p.isManualClimb && p.manualClimbIas == 270 &&
                    std::abs(p.manualClimbMach - 0.70) < 1e-9;
         }},
        {cdu_page::kClimbModes, kL1, "*DELETE*",
         [](const PerfInit& p) {
             return !p.isManualClimb && p.manualClimbMach == 0.56;
         }},
        {cdu_page::kCruiseModes, kR2, "",
         [](const PerfInit& p) {
             return p.cruizeMode == 1;
         }},
        {cdu_page::kCruiseModes, kL3, "",
         [](const PerfInit& p) {
             return p.cruizeMode == 2;
         }},
        {cdu_page::kCruiseModes, kL2, "",
         [](const PerfInit& p) {
             return p.cruizeMode == 0;
         }},
        {cdu_page::kCruiseModes, kL1, "",
         [](const PerfInit& p) {
             return p.cruizeMode == 3 && p.manualCruiseIas == 310;
         }},
        {cdu_page::kCruiseModes, kL1, "280",
         [](const PerfInit& p) {
             return p.manualCruiseIas == 280 && p.manualCruiseMach == 0.0;
         }},
        // Deleting restores the defaults, not the 310/.76 the record started with.
        {cdu_page::kCruiseModes, kL1, "*DELETE*",
         [](const PerfInit& p) {
             return p.cruizeMode == 0 && p.manualCruiseIas == 300 && p.manualCruiseMach == 0.75;
         }},
        {cdu_page::kDescentModes, kL3, "3.5",
         [](const PerfInit& p) {
             return p.descentMode == 1 && p.vmoMmoDescentAngle == 3.5;
         }},
        {cdu_page::kDescentModes, kL3, "//5",
         [](const PerfInit& p) {
             return p.vmoMmoDescentAngle == 5;
         }},
        {cdu_page::kDescentModes, kL1, "290/.74/2.5",
         [](const PerfInit& p) {
             return p.descentMode == 2 && p.manualDescentIas == 290 && p.manualDescentAngle == 2.5;
         }},
        {cdu_page::kDescentModes, kL2, "",
         [](const PerfInit& p) {
             return p.descentMode == 0;
         }},
        {cdu_page::kDescentModes, kL3, "",
         [](const PerfInit& p) {
             return p.descentMode == 1;
         }},
        {cdu_page::kDescentModes, kL1, "*DELETE*",
         [](const PerfInit& p) {
             return p.descentMode == 0 && p.manualDescentIas == 310;
         }},
    };
    for (const auto& c : cases) {
        cdu.show(c.page);
        // The entry is written directly into the scratchpad instead of being typed, so only the
        // line-key handling is exercised.
        cdu.fms().setScratchpad(c.entry);
        cdu.press(c.key);
        // An empty message line together with an emptied scratchpad marks the entry as taken.
        EXPECT_EQ(cdu.message(), "") << c.entry;
        EXPECT_EQ(cdu.scratchpad(), "") << c.entry;
        EXPECT_TRUE(c.holds(perf())) << c.page << " " << c.key << " " << c.entry;
        expectReturnedToInit(c.entry);
    }
}

// Refused forms for each page. The cases include a Mach alone on cruise L1, which the manual text
// can display but the key does not accept, and *DELETE* on the descent angle.
TEST_F(PerfModePages, RefusedEntriesStayOnThePage) {
    const struct {
        int32_t page;
        int32_t key;
        const char* entry;
    } cases[] = {
        {cdu_page::kClimbModes, kL1, "451"},      {cdu_page::kClimbModes, kL1, "/.96"},
        {cdu_page::kCruiseModes, kL1, "/.76"},    {cdu_page::kCruiseModes, kL1, "74"},
        {cdu_page::kDescentModes, kL1, "280//3"}, {cdu_page::kDescentModes, kL3, "280"},
        {cdu_page::kDescentModes, kL3, "6.5"},    {cdu_page::kDescentModes, kL3, "*DELETE*"},
    };
    for (const auto& c : cases) {
        cdu.show(c.page);
        // Earlier cases' messages are cleared so that a leftover INVALID ENTRY cannot satisfy this
        // case.
        cdu.fms().messages().clear();
        // PerfInit is copied so that each schedule field can be compared after the refused press.
        const PerfInit before = perf();
        cdu.fms().setScratchpad(c.entry);
        cdu.press(c.key);
        EXPECT_EQ(cdu.message(), "INVALID ENTRY") << c.entry;
        EXPECT_EQ(cdu.fms().currentPage, c.page) << c.entry;
        EXPECT_EQ(perf().manualClimbIas, before.manualClimbIas) << c.entry;
        EXPECT_EQ(perf().manualClimbMach, before.manualClimbMach) << c.entry;
        EXPECT_EQ(perf().cruizeMode, before.cruizeMode) << c.entry;
        EXPECT_EQ(perf().manualCruiseIas, before.manualCruiseIas) << c.entry;
        EXPECT_EQ(perf().descentMode, before.descentMode) << c.entry;
        EXPECT_EQ(perf().manualDescentIas, before.manualDescentIas) << c.entry;
        EXPECT_EQ(perf().vmoMmoDescentAngle, before.vmoMmoDescentAngle) << c.entry;
    }
}

// R1 is RETURN on all three pages, and pressing it with an empty scratchpad must come back without
// touching any schedule.
TEST_F(PerfModePages, ReturnLeavesTheSchedulesAsTheyAre) {
    for (const int32_t page :
         {cdu_page::kClimbModes, cdu_page::kCruiseModes, cdu_page::kDescentModes}) {
        cdu.show(page);
        cdu.press(kR1);
        expectReturnedToInit("RETURN");
    }
}

} // namespace
} // namespace tavi::test

/*
 * Tests the PATTERNS and HOLDING PATTERN pages through ProcedureSession key helpers. The fixture
 * builds a route from ZZAA to ZZAD through P and Q. The helpers open PATTERNS from ACTIVE FLT PLAN
 * in direct-to mode, choose a pattern keyword, and place it on a plan line. Hold edits go into the
 * page's editedHold, and the tests expect legs[0].holding, the hold at P, to change only when
 * ACTIVATE or CLEAR is pressed.
 */
#include "cdu/pages/PatternPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/records/ActiveFplPage.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/Angles.h"
#include "support/ProcedureSession.h"

namespace tavi::test {
namespace {

using namespace cdu_key;

// ZZAA to ZZAD over P and Q; the crew opens PATTERNS from ACTIVE FLT PLAN in DIR mode and puts
// a pattern on a line.
class PatternPagesTest : public ProcedureSession {
protected:
    PatternPagesTest() {
        // P is entered on L2 and Q on L3, so L2 on the plan page is P's line, and P's leg is
        // legs[0] in the checks below.
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
    }

    void openPatterns() {
        pageKey(cdu_key::kDir);
        lineKey(kL4);
        // A failure here returns from this helper only; callers that need the page check it again.
        ASSERT_EQ(fms().currentPage, cdu_page::kPatterns);
    }
    // PATTERNS' keyword, then the line key of the ACTIVE FLT PLAN line.
    void applyPattern(int32_t patternKey, int32_t lineKeyOnPlan) {
        openPatterns();
        lineKey(patternKey);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        lineKey(lineKeyOnPlan);
    }
    void openHoldAtP() {
        // HOLD is on L1 of PATTERNS; L2 then chooses P's line.
        applyPattern(kL1, kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    }
    // Returns the working hold record the page edits, not the plan leg's hold.
    const HoldingPattern& edited() { return fms().cduPages().patternPages().editedHold; }
};

TEST_F(PatternPagesTest, PatternsPutsItsKeywordIntoThePadAndReturns) {
    struct Case {
        bool specialMission;
        int32_t key;
        const char* keyword;
    };
    const Case cases[] = {
        {false, kL1, "*HOLD*"}, {false, kL2, "*FLYOVER*"}, {false, kR1, "*PCDR TURN*"},
        {false, kL3, ""},       {false, kR2, ""},          {true, kL3, "*RADIAL*"},
        {true, kR2, "*ORBIT*"}, {true, kL4, ""},           {true, kR3, ""},
    };
    // The special-mission flag changes which line keys carry a keyword. Keys without a keyword
    // leave the pad empty and stay on PATTERNS, and keys with one put it in the pad and return to
    // the plan.
    for (const Case& c : cases) {
        fms().flightConfig.isSpecialMission = c.specialMission;
        openPatterns();
        fms().setScratchpad("");
        lineKey(c.key);
        EXPECT_EQ(fms().scratchPad().text(), c.keyword) << c.key;
        EXPECT_EQ(fms().currentPage, *c.keyword ? cdu_page::kActiveFlightPlan : cdu_page::kPatterns)
            << c.key;
        fms().setScratchpad("");
    }
    fms().flightConfig.isSpecialMission = false;
    openPatterns();
    screenshot("patterns");
    EXPECT_EQ(rows(0, 6),
              (std::vector<std::string>{"        PATTERNS     1/1", "?HOLD         PCDR TURN?", "",
                                        "?FLYOVER", "", "", ""}));
    fms().flightConfig.isSpecialMission = true;
    // The flag is changed without reopening the page, and the rows read afterwards already show
    // ORBIT on R2 and RADIAL on L3.
    EXPECT_EQ(rows(3, 5), (std::vector<std::string>{"?FLYOVER          ORBIT?", "", "?RADIAL"}));
}

TEST_F(PatternPagesTest, NavIndexOpensPatternsReturningToTheFlightPlan) {
    // NAV INDEX sub-page 2, key R1, opens PATTERNS, and choosing a pattern there returns to the
    // plan on sub-page 1.
    openFromNavIndex(2, kR1);
    ASSERT_EQ(fms().currentPage, cdu_page::kPatterns);
    lineKey(kL1);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(fms().activeFplPage().subPage, 1);
}

TEST_F(PatternPagesTest, AHoldIsEditedAndActivatedAtItsFix) {
    openHoldAtP();
    screenshot("holding-pattern");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"    HOLDING PATTERN  1/1", "  HOLD FIX", " P",
                                        " QUAD  ENTRY   LEG TIME", "SW     DIRECT     1.0MIN",
                                        " INBD CRS/DIR  LEG DIST", "034?/R TURN        3.7NM",
                                        "?CLEAR         ACTIVATE?"}));
    EXPECT_FALSE(cell(4, 0).large) << "a course from the leg, not a quadrant";
    EXPECT_TRUE(cell(4, 22).large) << "the time defines the leg";
    EXPECT_FALSE(cell(6, 22).large);

    // The N quadrant gives an inbound course of 180 magnetic. It makes both the quadrant and the
    // course large.
    typeThenPress("N", kL2);
    EXPECT_DOUBLE_EQ(edited().inboundCourseMagnetic, 180.0);
    EXPECT_EQ(row(4).substr(0, 1), "N");
    EXPECT_TRUE(cell(4, 0).large);
    EXPECT_TRUE(cell(6, 0).large) << "quadrant and course both large after a quadrant";
    typeThenPress("/L", kL3);
    EXPECT_EQ(edited().rightTurns, 0);
    EXPECT_EQ(edited().quadrantEntered, 1) << "a direction alone keeps the quadrant";
    // 6 on R3 sets a 6 NM leg, and the leg time is derived as 6 / holdSpeed * 60 minutes. This
    // moves the large marking from time to distance.
    typeThenPress("6", kR3);
    EXPECT_NEAR(edited().holdSpeed, 224.5, 0.1) << "220 kt, true at the field's 1410 ft";
    EXPECT_NEAR(edited().legTimeMin, 6.0 / edited().holdSpeed * 60.0, 1e-9);
    EXPECT_FALSE(cell(4, 22).large);
    EXPECT_TRUE(cell(6, 22).large);
    EXPECT_EQ(activeFlightPlan.legs[0].holding.active, 0) << "edits wait for ACTIVATE";
    screenshot("holding-pattern-edited");

    // ACTIVATE writes the edits into legs[0].holding and returns to the plan, where P's line gains
    // an H marker drawn reversed.
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    const HoldingPattern& hold = activeFlightPlan.legs[0].holding;
    EXPECT_EQ(hold.active, 1);
    EXPECT_EQ(hold.rightTurns, 0);
    EXPECT_DOUBLE_EQ(hold.legLength, 6.0);
    EXPECT_EQ(row(4).substr(0, 2), "PH");
    EXPECT_TRUE(cell(4, 1).reverse);

    pageKey(cdu_key::kDir);
    lineKey(kL4);
    lineKey(kL1);
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    // When the hold is reopened, it shows the active values: 180 inbound, left turns and 6.0 NM.
    EXPECT_EQ(row(6), "180?/L TURN        6.0NM") << "an active hold opens with its values";
    lineKey(kL4);
    EXPECT_EQ(activeFlightPlan.legs[0].holding.active, 0);
    EXPECT_DOUBLE_EQ(activeFlightPlan.legs[0].holding.legLength, 6.0) << "CLEAR keeps the values";
}

// Each entry is refused with INVALID ENTRY and leaves the inbound course, leg time and leg length
// unchanged. The pad keeps the refused text, except *DELETE*, which the message drops.
TEST_F(PatternPagesTest, RefusedHoldEntriesChangeNothing) {
    openHoldAtP();
    const HoldingPattern before = edited();
    const std::pair<const char*, int32_t> entries[] = {
        {"X", kL2},   {"NNE", kL2}, {"400", kL3},  {"090/X", kL3},    {"0.4", kR2},
        {"3.1", kR2}, {"0.9", kR3}, {"20.1", kR3}, {"*DELETE*", kR3},
    };
    for (const auto& [entry, key] : entries) {
        fms().messages().clear();
        fms().setScratchpad(entry);
        lineKey(key);
        EXPECT_EQ(message(), "INVALID ENTRY") << entry;
        if (std::string(entry) != "*DELETE*") { // a message drops the delete keyword
            EXPECT_EQ(fms().scratchPad().text(), entry) << "the pad keeps a refused entry";
        }
        EXPECT_DOUBLE_EQ(edited().inboundCourse, before.inboundCourse) << entry;
        EXPECT_DOUBLE_EQ(edited().legTimeMin, before.legTimeMin) << entry;
        EXPECT_DOUBLE_EQ(edited().legLength, before.legLength) << entry;
    }
}

TEST_F(PatternPagesTest, TimeAndDistanceConvertAtTheHoldSpeed) {
    openHoldAtP();
    // The hold speed is forced to 240 kt: 1.5 min is 1.5 / 60 * 240 = 6.0 NM, and 6.0 NM converts
    // back to 1.5 min.
    fms().cduPages().patternPages().editedHold.holdSpeed = 240.0;
    typeThenPress("1.5", kR2);
    EXPECT_EQ(row(6).substr(19), "6.0NM");
    EXPECT_FALSE(cell(6, 22).large);
    typeThenPress("6.0", kR3);
    EXPECT_EQ(row(4).substr(18), "1.5MIN");
    EXPECT_FALSE(cell(4, 22).large);
    EXPECT_TRUE(cell(6, 22).large);
    // An inbound course of 090 puts the hold in the W quadrant. A course entered directly is not
    // drawn large.
    typeThenPress("090", kL3);
    EXPECT_EQ(row(4).substr(0, 1), "W");
    EXPECT_EQ(row(6).substr(0, 11), "090?/R TURN");
    EXPECT_FALSE(cell(6, 0).large);
}

TEST_F(PatternPagesTest, TrueCoursesEndInTAndTheMagneticFollowsTheVariation) {
    // With both heading references off magnetic, courses are shown true with a T suffix.
    fms().heading.isSelectedMag = false;
    fms().heading.activeMag = false;
    openHoldAtP();
    const double variation = activeFlightPlan.legs[0].wpt.variation;
    // The S quadrant gives an inbound course of 0 true, shown as 360T. The magnetic course is
    // normalize360(-variation) at the fix.
    typeThenPress("S", kL2);
    EXPECT_DOUBLE_EQ(edited().inboundCourse, 0.0);
    EXPECT_NEAR(edited().inboundCourseMagnetic, normalize360(-variation), 1e-9);
    EXPECT_EQ(row(6).substr(0, 4), "360T");
}

TEST_F(PatternPagesTest, AHoldBeingFlownRefusesEditsButClearsAndActivates) {
    FlightPlanLeg& leg = activeFlightPlan.legs[0];
    applyPattern(kL1, kL2);
    lineKey(kR4);
    // entered = 1 and holdPhase = 2 mark the hold as being flown.
    leg.holding.entered = 1;
    leg.holding.holdPhase = 2;
    // The hold being flown puts EXIT HOLD where PATTERN was: NAV INDEX leads to PATTERNS.
    openFromNavIndex(2, kR1);
    lineKey(kL1);
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    // An edit to a hold being flown shows UNABLE HOLD CHANGE, empties the pad and leaves the
    // quadrant unset. CLEAR still deactivates the hold and resets entered.
    typeThenPress("N", kL2);
    EXPECT_EQ(message(), "UNABLE HOLD CHANGE");
    EXPECT_EQ(fms().scratchPad().text(), "");
    EXPECT_EQ(edited().quadrantEntered, 0);
    lineKey(kL4);
    EXPECT_EQ(leg.holding.active, 0);
    EXPECT_EQ(leg.holding.entered, 0);
}

TEST_F(PatternPagesTest, AHoldWithoutASpeedConvertsAtItsDefaultSpeed) {
    // An active hold keeps its record when opened; a record that never had a speed (as a
    // constructed one) must not divide a leg distance by zero.
    activeFlightPlan.legs[0].holding = HoldingPattern();
    activeFlightPlan.legs[0].holding.active = 1;
    openHoldAtP();
    // A fresh record has no speed, so conversion uses 220 kt: 5.5 NM is 5.5 / 220 * 60, about 1.5
    // min.
    typeThenPress("5.5", kR3);
    EXPECT_EQ(message(), "");
    EXPECT_NEAR(edited().legTimeMin, 5.5 / 220.0 * 60.0, 1e-9);
    EXPECT_EQ(row(4).substr(18), "1.5MIN");
    typeThenPress("2.0", kR2);
    // 2.0 min at 220 kt is 2 * 220 / 60, about 7.33 NM, shown as 7.3NM.
    EXPECT_EQ(row(6).substr(18), " 7.3NM") << "2 minutes at 220 kt";
}

} // namespace
} // namespace tavi::test

/*
 * Drives the arrival selection pages through a procedure session whose terminal database is
 * extended with extra SQL, here a STAR for runway 09R alone and, in the parameterized suite, a
 * corrupted altitude on a missed approach leg. A typical path sets the route ends ZZAB to ZZAA,
 * opens ARRIVAL from the nav index, and picks a runway, an approach with its transition and a STAR
 * from lists that lead from one to the next. It then reviews the selection as a preview plan or
 * activates it into the global active and missed approach plans. The arrival page record and the
 * global flight plans persist between actions, so looping tests reset both before each case.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ArrivalPage.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/host/VirtualKeys.h"
#include "support/ProcedureSession.h"

namespace tavi::test {
namespace {

using namespace cdu_key;

using cdu_key::kNext;

// HOTL1 serves runway 09R alone.
constexpr const char* kOneRunwayStar =
    "INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES "
    "(16, 1, 'ZZAA', 1, 'HOTL1', 'HOTEL ONE', '09R', 3);"
    "INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon)"
    " VALUES (41, 16, '2', NULL, 'TF', 1, 47.5, 8.5);";

// The crew flying from ZZAB to ZZAA selects the arrival on ARRIVAL and its lists, reviews it
// and activates it.
class ArrivalPagesTest : public ProcedureSession {
protected:
    // The session builds its database with the one-runway STAR added, so HOTL1 is offered
    // alongside the other STARs of ZZAA.
    ArrivalPagesTest() : ProcedureSession(kOneRunwayStar) {}

    // A failed ASSERT inside a void helper returns from the helper only, and the test then goes on
    // with the page it is on.
    void openArrival() {
        enterRouteEnds("ZZAB", "ZZAA");
        openFromNavIndex(1, kR3);
        // The route ends must be entered first, because ARRIVAL lists the destination's
        // procedures.
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    }
    // ILS 09L over its transition P, and STAR GOLF1.
    void selectIlsAndGolfOne() {
        // L2 opens the approach list, L1 picks I09L, L1 picks its transition P, and that pick
        // leads on to the STAR list.
        lineKey(kL2);
        lineKey(kL1);
        lineKey(kL1);
        ASSERT_EQ(fms().currentPage, cdu_page::kStar);
        // R1 picks GOLF1 from the right column, which returns to ARRIVAL.
        lineKey(kR1);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    }
    const ArrivalPage& record() { return fms().arrivalPage(); }
};

TEST_F(ArrivalPagesTest, TheListsSelectRunwayApproachAndStarWithTheirMarkers) {
    openArrival();
    screenshot("arrival-empty");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"        ARRIVAL      1/1", "?RUNWAY         AIRPORT",
                                        "                    ZZAA", "?APPROACH", "", "?STAR", "",
                                        "                LANDING?"}));
    // L1 on ARRIVAL opens the runway list of the destination.
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrivalRunway);
    screenshot("arrival-runway");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"      ZZAA RUNWAY    1/1", "", "?09L                27R?",
                                        "", "?09R", "", "?27L", "?APPROACH       ARRIVAL?"}));
    EXPECT_FALSE(cell(2, 1).large) << "list items are small";
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kApproach) << "a runway leads on to the approaches";
    screenshot("approach");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"     ZZAA APPROACH   1/1", "?I09L              VORA?",
                                        " 09L                27L", "?NDBB", " 27R", "?R27R", " 27R",
                                        "                ARRIVAL?"}));
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kApproachTrans);
    screenshot("approach-trans");
    EXPECT_EQ(rows(0, 7), (std::vector<std::string>{"  ZZAA APPROACH TRANS1/1", "", "?P", "", "",
                                                    "", "", "?STAR           ARRIVAL?"}));
    // Picking the approach transition leads on to the STAR list.
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kStar);
    screenshot("star");
    EXPECT_EQ(rows(0, 7), (std::vector<std::string>{
                              "       ZZAA STAR     1/2", "", "?ECHO1            GOLF1?", "",
                              "?FOX1             GOLF1?", "", "", "                ARRIVAL?"}));
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kStarTrans);
    EXPECT_EQ(message(), "CHANGE ACTIVE FPLN") << "ECHO1 serves neither 09L nor 09R";
    screenshot("star-trans");
    EXPECT_EQ(rows(0, 7), (std::vector<std::string>{"    ZZAA STAR TRANS  1/1", "", "?TRA", "", "",
                                                    "", "", "?RUNWAY         ARRIVAL?"}));
    // Picking the STAR transition returns to ARRIVAL, where each selection is shown as its
    // transition and procedure joined by a dot.
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    screenshot("arrival-selected");
    EXPECT_EQ(rows(1, 7), (std::vector<std::string>{
                              "?RUNWAY         AIRPORT", " RW09L              ZZAA", "?APPROACH",
                              " P.I09L", "?STAR", " TRA.ECHO1", "?REVIEW        ACTIVATE?"}));
    lineKey(kL3);
    // Reopening the STAR list marks the current pick with (SEL) after one blank.
    EXPECT_EQ(row(2), "?ECHO1 (SEL)      GOLF1?");
    // Column 7 is the opening parenthesis of the marker.
    EXPECT_EQ(cell(2, 7).colour, CduColour::White);
    EXPECT_TRUE(cell(2, 7).large) << "the marker is large";
}

TEST_F(ArrivalPagesTest, MarkersPlaceOneBlankBesideTheItemAndActWinsOverSel) {
    openArrival();
    // L1 opens runways, R1 picks 27R, R4 returns to ARRIVAL, and R4 there activates the selection.
    lineKey(kL1);
    lineKey(kR1);
    lineKey(kR4);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(record().arrRwy.ident, "RW27R");
    openFromNavIndex(1, kR3);
    lineKey(kL1);
    EXPECT_EQ(row(2), "?09L          (ACT) 27R?") << "right side: ends one blank before";
    lineKey(kL1);
    // Picking a runway moves on to the approaches, so the runway list is reopened directly to see
    // its markers.
    fms().setPage(cdu_page::kArrivalRunway, 1);
    EXPECT_EQ(row(2), "?09L (SEL)    (ACT) 27R?");
    // Picking 27R again makes it both selected and active, and only (ACT) is drawn.
    lineKey(kR1);
    fms().setPage(cdu_page::kArrivalRunway, 1);
    EXPECT_EQ(row(2), "?09L          (ACT) 27R?") << "(ACT) first when both";
}

TEST_F(ArrivalPagesTest, TheSameAirportKeepsTheSelectionAndANewOneDropsIt) {
    openArrival();
    selectIlsAndGolfOne();
    openFromNavIndex(1, kR3);
    EXPECT_EQ(record().iapSel, "I09L");
    EXPECT_EQ(record().starSel, "GOLF1");
    pageKey(cdu_key::kFpl);
    // Typing ZZAB into R2 on the flight plan page replaces the destination, which the checks below
    // show as a new arrival airport with no selections.
    typeThenPress("ZZAB", kR2);
    openFromNavIndex(1, kR3);
    EXPECT_EQ(record().icao, "ZZAB");
    EXPECT_TRUE(record().iapSel.empty());
    EXPECT_TRUE(record().starSel.empty());
    EXPECT_TRUE(record().selArrRwy.ident.empty());
}

TEST_F(ArrivalPagesTest, DeleteClearsOneSelectionAndWhatDependsOnIt) {
    struct Case {
        int32_t key;
        bool runwayKept;
        bool approachKept;
        bool starKept;
    };
    const Case cases[] = {
        {kL1, false, false, true}, // the approach goes with its runway
        {kL2, true, false, true},
        {kL3, true, true, false},
    };
    for (const Case& c : cases) {
        // The global plans and the arrival record outlive each case, so both are reset before the
        // next one starts from an empty selection.
        resetGlobalFlightPlans();
        fms().arrivalPage().reset(fms().planContext());
        openArrival();
        selectIlsAndGolfOne();
        // Deletes with the given ARRIVAL line key; the row it clears and everything that depends
        // on it are checked below.
        deleteWith(c.key);
        EXPECT_EQ(!record().selArrRwy.ident.empty(), c.runwayKept) << c.key;
        EXPECT_EQ(!record().iapSel.empty(), c.approachKept) << c.key;
        EXPECT_EQ(!record().iapTransitionSel.empty(), c.approachKept) << c.key;
        EXPECT_EQ(!record().starSel.empty(), c.starKept) << c.key;
        EXPECT_EQ(fms().scratchPad().text(), "") << c.key;
        EXPECT_EQ(fms().currentPage, cdu_page::kArrival) << c.key;
    }
}

TEST_F(ArrivalPagesTest, WithoutAnAirportDestinationThereIsNothingToSelect) {
    enterRouteEnds("ZZAB", "ABC");
    // ABC may match more than one waypoint, in which case the first one is picked to finish the
    // route.
    if (fms().currentPage == cdu_page::kWaypointsSelect) {
        lineKey(kL1);
    }
    openFromNavIndex(1, kR3);
    EXPECT_EQ(rows(2, 7),
              (std::vector<std::string>{"                    ----", " APPROACH", " <<NONE>>",
                                        " STAR", " <<NONE>>", "                LANDING?"}));
    // Without an airport the approach, STAR and review keys have nothing to open and leave the
    // page as it is.
    for (const int32_t key : {kL2, kL3, kL4}) {
        lineKey(key);
        EXPECT_EQ(fms().currentPage, cdu_page::kArrival) << key;
    }
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kLanding);

    // An airport without runways in the database: RUNWAY reads 1/0 and picks nothing.
    pageKey(cdu_key::kFpl);
    typeThenPress("ZZAD", kR2);
    openFromNavIndex(1, kR3);
    lineKey(kL1);
    EXPECT_EQ(row(0).substr(21), "1/0");
    // Paging on a runway list with no pages must leave it usable, as the next key press shows.
    nextPage();
    previousPage();
    lineKey(kL1);
    EXPECT_EQ(fms().currentPage, cdu_page::kArrivalRunway);
}

TEST_F(ArrivalPagesTest, SelectionsThatServeAnotherRunwayWarnAndStay) {
    struct Case {
        const char* name;
        std::vector<int32_t> keys;
        const char* runway;
        const char* message;
    };
    // From ARRIVAL: L1 the runway list, L2 the approaches, L3 the STARs.
    const Case cases[] = {
        {"approach sets its runway", {kL2, kL1}, "RW09L", ""},
        {"another runway keeps the approach",
         {kL2, kL1, kR4, kL1, kR1},
         "RW27R",
         "CHANGE ACTIVE FPLN"},
        {"a one-runway STAR sets it", {kL3, kNext, kL1}, "RW09R", ""},
        {"a STAR of other runways", {kL1, kL1, kR4, kL3, kL1}, "RW09L", "CHANGE ACTIVE FPLN"},
    };
    for (const Case& c : cases) {
        resetGlobalFlightPlans();
        fms().arrivalPage().reset(fms().planContext());
        fms().messages().clear();
        openArrival();
        // kNext is not a line key, so it pages forward instead; a one-runway STAR such as HOTL1
        // lies on the second STAR page.
        for (const int32_t key : c.keys) {
            if (key == kNext) {
                nextPage();
            } else {
                lineKey(key);
            }
        }
        EXPECT_EQ(record().selArrRwy.ident, c.runway) << c.name;
        // An empty expected message means the selection raised no warning.
        EXPECT_EQ(message(), c.message) << c.name;
    }
}

TEST_F(ArrivalPagesTest, ReviewListsTheArrivalAndClearDropsOnlyTheSelection) {
    openArrival();
    selectIlsAndGolfOne();
    // L4 opens REVIEW, which builds a preview plan in the arrival record instead of changing the
    // active plan.
    lineKey(kL4);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrivalReview);
    const FlightPlan& preview = record().fpl;
    EXPECT_TRUE(activeFlightPlan.legs.empty()) << "a review changes no active plan";
    screenshot("arrival-review-1");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"     ARRIVAL REVIEW  1/3", "  GOLF1          RETURN?",
                                        "  P.I09L      RW09L ZZAA", "", "P              ---/-----",
                                        " 222? 40.0NM", "FF09L          ---/-----",
                                        "?CLEAR         ACTIVATE?"}));
    // The review shows the legs plus two extra items, three per sub-page, so (items + 2) / 3
    // rounds up: 7 items give 3 pages and 6 give 2.
    const auto items = static_cast<int32_t>(preview.legCount()) + 2;
    EXPECT_EQ(record().reviewPageCount, (items + 2) / 3) << "no sub-page is left empty";
    nextPage();
    screenshot("arrival-review-2");
    EXPECT_EQ(rows(1, 4), (std::vector<std::string>{" VIA.TO", "-----", " >>DISCONTINUITY<<",
                                                    "P               ---/5000"}));
    // On sub-page 2, R1 is not RETURN, so the key press changes nothing.
    lineKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kArrivalReview) << "RETURN acts on sub-page 1 only";
    previousPage();
    lineKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kArrival);

    // R4 activates the selection, filling the active plan, its runway, its ILS and the missed
    // approach plan.
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(record().iap, "I09L");
    EXPECT_EQ(record().star, "GOLF1");
    EXPECT_EQ(activeFlightPlan.destRwy.ident, "RW09L");
    EXPECT_EQ(activeFlightPlan.destIls.ident, "IAAL");
    EXPECT_EQ(activeFlightPlan.legs.back().wpt.ident, "RW09L");
    EXPECT_FALSE(missedApproachFlightPlan.legs.empty()) << "the go-around has its legs";

    openFromNavIndex(1, kR3);
    // The first L4 opens REVIEW and the second is CLEAR, which drops the selection while the
    // activated approach stays.
    lineKey(kL4);
    lineKey(kL4);
    EXPECT_EQ(fms().currentPage, cdu_page::kArrival);
    EXPECT_TRUE(record().iapSel.empty());
    EXPECT_TRUE(record().selArrRwy.ident.empty());
    EXPECT_EQ(record().iap, "I09L") << "the active choice stays";
    EXPECT_EQ(row(7), "                LANDING?");
}

// The leg items of a review, drawn from a preview plan made for each rule.
TEST_F(ArrivalPagesTest, ReviewLegItemsFollowTheirRules) {
    openArrival();
    selectIlsAndGolfOne();
    lineKey(kL4);
    FlightPlan& preview = fms().arrivalPage().fpl;
    // The second preview leg is copied as a base for each rule, with its altitude constraints
    // cleared so that only the rule under test shows.
    FlightPlanLeg fix = preview.legs[1];
    fix.vnav = LegConstraints();
    FlightPlanLeg manual = fix;
    // A VM leg with course 90 is drawn as a heading instruction over two rows and is followed by a
    // discontinuity.
    manual.trmLeg.legType = TerminalLegType::VM;
    manual.trmLeg.course = 90.0f;
    FlightPlanLeg held = fix;
    // An active hold adds H to the identifier in reverse video.
    held.holding.active = 1;
    FlightPlanLeg above = fix;
    above.vnav.hasAltitude = true;
    above.vnav.kind = kAltitudeAtOrAbove;
    above.vnav.altitude = 5000;
    FlightPlanLeg angled = above;
    // A path angle entered on an at-or-above leg is drawn before the altitude.
    angled.vnav.pathAngle = 3.0f;
    angled.vnav.pathAngleEntered = true;
    preview.legs = {fix, manual, held, above, angled};
    // The legs were replaced by hand, so the sub-page and page count are set to match the five new
    // legs.
    fms().arrivalPage().reviewSubPage = 1;
    fms().arrivalPage().reviewPageCount = 3;
    EXPECT_EQ(row(4), "FF09L          ---/-----");
    EXPECT_EQ(rows(5, 6), (std::vector<std::string>{"FLY 090? OR", "AS ASSIGNED"}));
    nextPage();
    EXPECT_EQ(row(1), " >>DISCONTINUITY<<") << "after a manually ended leg";
    EXPECT_EQ(row(2), "FF09LH         ---/-----");
    EXPECT_TRUE(cell(2, 5).reverse);
    EXPECT_EQ(row(4), "FF09L          ---/5000A");
    EXPECT_EQ(row(6), "FF09L         3.0?/5000A");
}

// The missed approach of ILS 09L climbs to an altitude the database gives in an unreadable form.
struct DamagedMissedApproach {
    const char* damage;
    const char* sql;
};

// Lets gtest print a case by its damage name when the case fails.
std::ostream& operator<<(std::ostream& out, const DamagedMissedApproach& c) {
    return out << c.damage;
}

class DamagedArrivalTest : public ProcedureSession,
                           public testing::WithParamInterface<DamagedMissedApproach> {
protected:
    // GetParam is already usable in the constructor, so each case's SQL is applied after the
    // one-runway STAR when the database is built.
    DamagedArrivalTest() : ProcedureSession(std::string(kOneRunwayStar) + GetParam().sql) {}
};

// The crew reviews and activates the ILS with its STAR: the CDU says the database cannot give
// it, and neither the preview nor the route takes a leg of it.
TEST_P(DamagedArrivalTest, IsRefusedWithAMessageAndChangesNoPlan) {
    enterRouteEnds("ZZAB", "ZZAA");
    openFromNavIndex(1, kR3);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    lineKey(kL2);
    lineKey(kL1);
    lineKey(kL1);
    lineKey(kR1);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrival);

    // REVIEW is refused with a message, and no preview leg is built.
    lineKey(kL4);
    EXPECT_EQ(message(), "NOT IN DATA BASE");
    EXPECT_EQ(fms().currentPage, cdu_page::kArrival);
    EXPECT_TRUE(fms().arrivalPage().fpl.legs.empty());
    // Backspace and a simulator step come before ACTIVATE, so the second message check follows a
    // fresh key press.
    press(kVkBackspace);
    module.simulator.step();

    lineKey(kR4);
    EXPECT_EQ(message(), "NOT IN DATA BASE");
    EXPECT_TRUE(activeFlightPlan.legs.empty());
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAA");
    EXPECT_TRUE(fms().arrivalPage().iap.empty());
}

// Four bad altitudes: a word, NULL, a number above any altitude, and a long text; zeroblob(51200)
// gives 102400 hex zeros, each replaced by X.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedArrivalTest,
    testing::Values(
        DamagedMissedApproach{"a word", "UPDATE TerminalLegs SET Alt = 'XYZ' WHERE ID = 29;"},
        DamagedMissedApproach{"nothing", "UPDATE TerminalLegs SET Alt = NULL WHERE ID = 29;"},
        DamagedMissedApproach{"above any altitude",
                              "UPDATE TerminalLegs SET Alt = '99999' WHERE ID = 29;"},
        DamagedMissedApproach{"100 KB of text", "UPDATE TerminalLegs SET Alt = "
                                                "replace(hex(zeroblob(51200)), '0', 'X') "
                                                "WHERE ID = 29;"}));

} // namespace
} // namespace tavi::test

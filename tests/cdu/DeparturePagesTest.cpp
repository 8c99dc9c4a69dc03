/*
 * Drives the CDU departure pages from a route between two airports and checks their screens,
 * paging, prompts and effect on the active plan. The fixture builds the route and opens DEPARTURE
 * RUNWAYS through the NAV index; line keys then narrow the choice from runway to SID to
 * transition, ending on PROCEDURE. From PROCEDURE, REVIEW builds a preview plan and ACTIVATE
 * writes the departure into the active plan. The fixture constructor takes extra SQL for the
 * navigation database: one suite uses it to give an airport nine runways, and another damages one
 * row of a departure, which review and activate must both refuse.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/records/DeparturePage.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/host/VirtualKeys.h"
#include "support/ProcedureSession.h"

namespace tavi::test {
namespace {

using namespace cdu_key;

// Eight more runways at ZZAE, nine in all, for the paging of DEPARTURE RUNWAYS.
constexpr const char* kNineRunways =
    "INSERT INTO Runways (ID, AirportID, Ident, Latitude, Longtitude, Elevation, TrueHeading, "
    "Length, Width) VALUES (101, 6, '01', 47.66, 7.99, 1795, 10, 5000, 75), "
    "(102, 6, '02', 47.66, 7.99, 1795, 20, 5000, 75), (103, 6, '03', 47.66, 7.99, 1795, 30, "
    "5000, 75), (104, 6, '04', 47.66, 7.99, 1795, 40, 5000, 75), (105, 6, '05', 47.66, 7.99, "
    "1795, 50, 5000, 75), (106, 6, '06', 47.66, 7.99, 1795, 60, 5000, 75), (107, 6, '07', "
    "47.66, 7.99, 1795, 70, 5000, 75), (108, 6, '08', 47.66, 7.99, 1795, 80, 5000, 75);";

// The crew at ZZAA picks a departure on DEPARTURE RUNWAYS, SIDS, DEPARTURE TRANS and PROCEDURE,
// reviews it and activates it into the route to ZZAB.
class DeparturePagesTest : public ProcedureSession {
protected:
    // The SQL goes to ProcedureSession; the default empty text adds nothing to the database.
    explicit DeparturePagesTest(const std::string& navSql = "") : ProcedureSession(navSql) {}

    // The ASSERT stops any test whose NAV index key led to another page before it presses keys
    // meant for DEPARTURE RUNWAYS.
    void openDepartureRunways(const std::string& origin, const std::string& destination) {
        enterRouteEnds(origin, destination);
        openFromNavIndex(1, kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
    }
    // 09L, SID ALPHA1 and its transition ENRA.
    void chooseAlphaOneEnra() {
        // L2 on three pages in turn picks the first line of each: runway 09L, SID ALPHA1 and
        // transition ENRA.
        openDepartureRunways("ZZAA", "ZZAB");
        lineKey(kL2);
        lineKey(kL2);
        lineKey(kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
    }
};

TEST_F(DeparturePagesTest, RunwaySidAndTransitionNarrowEachOtherDownToTheProcedure) {
    openDepartureRunways("ZZAA", "ZZAB");
    screenshot("departure-runways");
    // rows(0, 7) compares the first eight screen rows as text, with the runways paired on the left
    // and right line keys.
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"   DEPARTURE RUNWAYS 1/1", "", "ZZAA", "",
                                        "?09L                27L?", "", "?09R                27R?",
                                        "                TAKEOFF?"}));
    // Cell (4, 1) is the first character of 09L, shown green and large, while the last character
    // of the TAKEOFF row is small.
    EXPECT_EQ(cell(4, 1).colour, CduColour::Green);
    EXPECT_TRUE(cell(4, 1).large);
    EXPECT_FALSE(cell(7, 23).large);

    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kSids);
    screenshot("sids");
    EXPECT_EQ(rows(0, 7), (std::vector<std::string>{"          SIDS       1/1", "", "ZZAA RW09L",
                                                    "", "?ALPHA1           DELT1?", "", "?BRAVO1",
                                                    "               ACTIVATE?"}));
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kDepartureTrans);
    screenshot("departure-trans");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"    DEPARTURE TRANS  1/1", "", "ZZAA RW09L ALPHA1", "",
                                        "?ENRA", "", "?ENRB", "?REVIEW        ACTIVATE?"}));
    // L3 picks the second transition, ENRB, so the PROCEDURE header joins SID and transition with
    // a dot.
    lineKey(kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
    screenshot("procedure");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"       PROCEDURE     1/1", "", "ZZAA RW09L ALPHA1.ENRB",
                                        "", "", "", "", "?REVIEW        ACTIVATE?"}));
    EXPECT_TRUE(activeFlightPlan.legs.empty()) << "choosing changes no plan";
}

TEST_F(DeparturePagesTest, AChoiceWithoutAFurtherListGoesStraightToProcedure) {
    struct Case {
        const char* origin;
        std::vector<int32_t> keys;
        const char* line;
    };
    // The keys run from DEPARTURE RUNWAYS; when the chosen item has no further list, PROCEDURE
    // opens at once with the choice in its header.
    const Case cases[] = {
        {"ZZAE", {kL2}, "ZZAE RW09"},             // a runway without SIDs
        {"ZZAA", {kL2, kR2}, "ZZAA RW09L DELT1"}, // a SID without transitions
    };
    for (const Case& c : cases) {
        openDepartureRunways(c.origin, "ZZAB");
        for (const int32_t key : c.keys) {
            lineKey(key);
        }
        EXPECT_EQ(fms().currentPage, cdu_page::kProcedure) << c.line;
        EXPECT_EQ(row(2), c.line);
    }
}

TEST_F(DeparturePagesTest, WithoutADepartureAirportThePageIsEmpty) {
    struct Case {
        const char* origin;
        const char* destination;
        const char* header;
        const char* pageNumber;
    };
    const Case cases[] = {
        {"ZZAA", "", "----", "1/1"},     // no destination
        {"ABC", "ZZAB", "----", "1/1"},  // a navaid origin
        {"ZZAD", "ZZAB", "ZZAD", "1/0"}, // an airport without runways in the database
    };
    for (const Case& c : cases) {
        // Plans are reset for each case, so the previous case's origin and destination do not
        // carry over.
        resetGlobalFlightPlans();
        pageKey(cdu_key::kFpl);
        enter(c.origin, kL1);
        if (*c.destination != '\0') {
            enter(c.destination, kR2);
        }
        // When the origin entry opens WAYPOINTS SELECT, L1 takes its first line so the route entry
        // can go on.
        if (fms().currentPage == cdu_page::kWaypointsSelect) {
            lineKey(kL1);
        }
        openFromNavIndex(1, kL3);
        EXPECT_EQ(row(2), c.header) << c.origin;
        // Columns 21 onward of the title row hold the page number; ZZAD, having no runways, shows
        // 1/0, a page count of zero.
        EXPECT_EQ(row(0).substr(21), c.pageNumber) << c.origin;
        EXPECT_EQ(row(4), "") << c.origin;
        // No list key may leave the page when no runway is listed.
        for (const int32_t key : {kL2, kL3, kR2, kR3}) {
            lineKey(key);
            EXPECT_EQ(fms().currentPage, cdu_page::kDepartureRunways) << c.origin;
        }
        // A page count of 0 must not take the sub-page anywhere a list index is read from.
        nextPage();
        previousPage();
        lineKey(kL2);
        EXPECT_EQ(fms().currentPage, cdu_page::kDepartureRunways) << c.origin;
    }
}

// Runway record 2 is made the origin directly, yet the page still heads with the airport and lists
// all four of ZZAA's runways.
TEST_F(DeparturePagesTest, ARunwayOriginListsEveryRunwayOfItsAirport) {
    enterRouteEnds("ZZAA", "ZZAB");
    Runway runway;
    fms().navDatabase().getRunwayInfo(2, runway);
    activeFlightPlan.setOriginRunway(runway, fms().planContext());
    openFromNavIndex(1, kL3);
    EXPECT_EQ(row(2), "ZZAA");
    EXPECT_EQ(fms().departurePage().depRunways.size(), 4u);
}

// L3 picks 09R and R4 is ACTIVATE on SIDS; with no SID chosen, the runway becomes the origin and
// the route's P stays the only leg.
TEST_F(DeparturePagesTest, ActivateOnSidsTakesTheRunwayAlone) {
    enterRouteEnds("ZZAA", "ZZAB");
    typeThenPress("P", kL2);
    openFromNavIndex(1, kL3);
    lineKey(kL3);
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(activeFlightPlan.org.ident, "RW09R");
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P"}));
}

TEST_F(DeparturePagesTest, ReviewListsThePreviewAndReturnsWhereItWasOpened) {
    chooseAlphaOneEnra();
    lineKey(kL4);
    ASSERT_EQ(fms().currentPage, cdu_page::kSidReview);
    // The preview is the departure page's own plan; the active plan stays empty until ACTIVATE.
    const FlightPlan& preview = fms().departurePage().fpl;
    ASSERT_EQ(legIdents(preview), (std::vector<std::string>{"*ALT01", "P", "Q", "R", "S"}));
    EXPECT_TRUE(activeFlightPlan.legs.empty()) << "a review changes no active plan";
    screenshot("sid-review-1");
    // Header and runway, then three items a sub-page: five legs and the end make 3 sub-pages.
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"       SID REVIEW    1/3", "                 RETURN?",
                                        "ZZAA RW09L ALPHA1.ENRA", "", "RW09L           ---/1405",
                                        " 090?F 1.1NM", "*ALT01          ---/1900",
                                        "?CLEAR         ACTIVATE?"}));
    // On the review rows, reverse cells mark fly-over and turn direction; in ---/1405, cell 19 is
    // large and cell 23 of the runway elevation is small.
    EXPECT_TRUE(cell(5, 5).reverse) << "the fly-over mark";
    EXPECT_FALSE(cell(4, 23).large) << "the runway elevation is small";
    EXPECT_TRUE(cell(4, 19).large);
    nextPage();
    screenshot("sid-review-2");
    EXPECT_EQ(rows(1, 6), (std::vector<std::string>{"L031? 35.2NM", "P              ---/-----",
                                                    " 053? 10.1NM", "Q              ---/-----",
                                                    " 053? 10.1NM", "R              ---/10000"}));
    EXPECT_TRUE(cell(1, 0).reverse) << "the turn direction";
    lineKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kSidReview) << "RETURN acts on sub-page 1 only";
    nextPage();
    EXPECT_EQ(rows(1, 4), (std::vector<std::string>{" 053? 10.1NM", "S              ---/-----", "",
                                                    "END OF PROCEDURE"}));
    // Paging wraps both ways: next from sub-page 3 gives 1 and previous from 1 gives 3.
    nextPage();
    EXPECT_EQ(fms().departurePage().reviewSubPage, 1);
    previousPage();
    EXPECT_EQ(fms().departurePage().reviewSubPage, 3);
    nextPage();
    // RETURN on sub-page 1 goes back to PROCEDURE, the page REVIEW was opened from.
    lineKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kProcedure);

    // This time REVIEW is opened from DEPARTURE TRANS, before any transition is chosen, so the
    // header lacks a transition and RETURN goes back to that page.
    openFromNavIndex(1, kL3);
    lineKey(kL2);
    lineKey(kL2);
    lineKey(kL4);
    ASSERT_EQ(fms().currentPage, cdu_page::kSidReview);
    EXPECT_EQ(row(2), "ZZAA RW09L ALPHA1");
    lineKey(kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kDepartureTrans);
}

TEST_F(DeparturePagesTest, ClearOnReviewStartsAgainAndActivateBuildsTheRoute) {
    enterRouteEnds("ZZAA", "ZZAB");
    typeThenPress("S", kL2);
    openFromNavIndex(1, kL3);
    lineKey(kL2);
    lineKey(kL2);
    lineKey(kL2);
    // L4 opens REVIEW and L4 on it is CLEAR, which empties the SID and the preview and goes back
    // to DEPARTURE RUNWAYS.
    lineKey(kL4);
    lineKey(kL4);
    EXPECT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
    EXPECT_TRUE(fms().departurePage().sid.empty());
    EXPECT_TRUE(fms().departurePage().fpl.legs.empty());

    // Runway, SID, transition, REVIEW, then R4 as ACTIVATE on the review page.
    lineKey(kL2);
    lineKey(kL2);
    lineKey(kL2);
    lineKey(kL4);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(activeFlightPlan.org.ident, "RW09L");
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"*ALT01", "P", "Q", "R", "S"}))
        << "the SID ends at the route's first fix";
    // Every leg of the activated plan, the route's own fixes included, carries the SID and
    // transition as its via.
    for (std::size_t i = 0; i < activeFlightPlan.legCount(); ++i) {
        EXPECT_EQ(activeFlightPlan.legs[i].via, "ALPHA1.ENRA") << i;
    }
    EXPECT_NE(fms().pilotPoints().find("*ALT01"), nullptr)
        << "an activated SID's points are real pilot points";
}

// Each review names its generated points afresh. Past *ALT99 a name would be no ident
// ("*ALT101"), so the names start again at 01, passing over those of points still held: the
// activated SID's *ALT01.
TEST_F(DeparturePagesTest, ReviewNamesStartAgainPastTheLastNumberSkippingHeldPoints) {
    chooseAlphaOneEnra();
    lineKey(kR4);
    ASSERT_NE(fms().pilotPoints().find("*ALT01"), nullptr);
    openFromNavIndex(1, kL3);
    lineKey(kL2);
    lineKey(kL2);
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
    // Each call opens REVIEW, leaves it with RETURN and reads the preview's first leg ident, or an
    // empty string if the preview has no legs.
    const auto reviewedName = [this] {
        lineKey(kL4);
        lineKey(kR1);
        const FlightPlan& preview = fms().departurePage().fpl;
        return preview.legs.empty() ? std::string() : preview.legs.front().wpt.ident;
    };
    std::vector<std::string> names;
    // names[0] is *ALT03 and each review moves two on, so names[48] is 03 + 2 × 48 = *ALT99;
    // names[49] starts again at *ALT03 and names[50] is *ALT05.
    for (int review = 0; review < 52; ++review) {
        names.push_back(reviewedName());
    }
    EXPECT_EQ(names.front(), "*ALT03");
    EXPECT_EQ(names[48], "*ALT99");
    EXPECT_EQ(names[49], "*ALT03");
    EXPECT_EQ(names[50], "*ALT05");
}

// With a departure runway as the origin and the performance initialised, RW POS on ACTIVE FLT
// PLAN shows POSITION INIT with that runway as the reference, ready to load it.
TEST_F(DeparturePagesTest, RwPosOffersTheDepartureRunwayAsTheReference) {
    enterRouteEnds("ZZAA", "ZZAB");
    typeThenPress("S", kL2);
    typeThenPress("ZZAB", kL3);
    openFromNavIndex(1, kL3);
    // L2 picks 09L and R4, ACTIVATE on SIDS, makes that runway the origin without a SID.
    for (const int32_t key : {kL2, kR4}) {
        lineKey(key);
    }
    ASSERT_EQ(activeFlightPlan.org.kind, WaypointKind::Runway);
    enterPerformance();
    confirmPerformanceByKeys(fms());
    pageKey(cdu_key::kFpl);
    ASSERT_TRUE(fms().predictionsAvailable());
    EXPECT_EQ(row(7).substr(17), "RW POS?");
    // The reference is cleared first, so a runway on POSITION INIT can only have come from RW POS.
    fms().cduPages().posInitPage().setPosInitRef(Waypoint());
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kPositionInit);
    EXPECT_EQ(fms().cduPages().posInitPage().reference().ident, "RW09L");
    EXPECT_TRUE(row(3).starts_with("RW09L REF WPT"));
    screenshot("position-init-runway");
    // R2 loads the reference; loadedFrom 1 and coordinates matching the origin's within 1e-6 show
    // the position came from the runway.
    lineKey(kR2);
    EXPECT_EQ(fms().position.loadedFrom, 1) << "loaded from the reference";
    EXPECT_NEAR(fms().position.latitude, activeFlightPlan.org.latitude, 1e-6);
    EXPECT_NEAR(fms().position.longitude, activeFlightPlan.org.longitude, 1e-6);
}

TEST_F(DeparturePagesTest, RunwayKeysReachTakeoff) {
    openDepartureRunways("ZZAA", "ZZAB");
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kTakeoff);
}

class ManyRunwaysTest : public DeparturePagesTest {
protected:
    // With the nine-runway SQL, ZZAE lists four runways on each of sub-pages 1 and 2 and one on
    // sub-page 3.
    ManyRunwaysTest() : DeparturePagesTest(kNineRunways) {}
};

TEST_F(ManyRunwaysTest, NineRunwaysMakeThreeSubPages) {
    openDepartureRunways("ZZAE", "ZZAB");
    EXPECT_EQ(row(0).substr(21), "1/3");
    EXPECT_EQ(row(4), "?01                  03?");
    nextPage();
    nextPage();
    EXPECT_EQ(row(0).substr(21), "3/3");
    EXPECT_EQ(rows(4, 6), (std::vector<std::string>{"?09", "", ""}));
    // On sub-page 3 only L2 holds a runway, so the other list keys leave the page unchanged.
    for (const int32_t key : {kL3, kR2, kR3}) {
        lineKey(key);
        EXPECT_EQ(fms().currentPage, cdu_page::kDepartureRunways) << key;
    }
    // Paging wraps from 3 to 1 and back, and L2 there still reads the runway of sub-page 3.
    nextPage();
    EXPECT_EQ(row(0).substr(21), "1/3");
    previousPage();
    EXPECT_EQ(row(0).substr(21), "3/3");
    // That runway, 09, has no SIDs, so PROCEDURE opens directly.
    lineKey(kL2);
    EXPECT_EQ(fms().currentPage, cdu_page::kProcedure);
    EXPECT_EQ(row(2), "ZZAE RW09");
}

// A damaged leg of ALPHA1 from 09L with its transition ENRA in the database.
struct DamagedDeparture {
    const char* damage;
    const char* sql;
};

// Prints the damage text so that gtest names a failing case by it.
std::ostream& operator<<(std::ostream& out, const DamagedDeparture& c) {
    return out << c.damage;
}

class DamagedDepartureTest : public DeparturePagesTest,
                             public testing::WithParamInterface<DamagedDeparture> {
protected:
    // GetParam is available in the constructor, so each case's SQL is applied as the session is
    // built.
    DamagedDepartureTest() : DeparturePagesTest(GetParam().sql) {}
};

// The crew reviews and activates a departure the database cannot give whole: the CDU says so,
// and neither the preview nor the route takes a leg of it, nor a point at 0N 0E.
TEST_P(DamagedDepartureTest, IsRefusedWithAMessageAndChangesNoPlan) {
    enterRouteEnds("ZZAA", "ZZAB");
    typeThenPress("S", kL2);
    const std::vector<std::string> route = legIdents(activeFlightPlan);
    openFromNavIndex(1, kL3);
    lineKey(kL2);
    lineKey(kL2);
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);

    // REVIEW must refuse with the message, stay on PROCEDURE and leave the preview without legs.
    lineKey(kL4);
    EXPECT_EQ(message(), "NOT IN DATA BASE");
    EXPECT_EQ(fms().currentPage, cdu_page::kProcedure);
    EXPECT_TRUE(fms().departurePage().fpl.legs.empty());
    // Backspace followed by a step clears the message, so the ACTIVATE check below must see a
    // fresh one.
    press(kVkBackspace);
    module.simulator.step();
    EXPECT_EQ(message(), "");

    // ACTIVATE is tried as well; the route, the origin and the pilot points must stay as they were
    // before it.
    lineKey(kR4);
    EXPECT_EQ(message(), "NOT IN DATA BASE");
    EXPECT_EQ(legIdents(activeFlightPlan), route);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(fms().pilotPoints().find("*ALT01"), nullptr);
}

// Each case edits one row of the database, either a departure leg or a waypoint, and names the
// case by the text before its SQL.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedDepartureTest,
    testing::Values(DamagedDeparture{"an unknown path code",
                                     "UPDATE TerminalLegs SET TrackCode = 'XF' WHERE ID = 3;"},
                    DamagedDeparture{
                        "a fix leg without its fix",
                        "UPDATE TerminalLegs SET WptID = NULL, WptLat = NULL, WptLon = NULL "
                        "WHERE ID = 4;"},
                    DamagedDeparture{"a transition fix not in the database",
                                     "UPDATE TerminalLegs SET WptID = 99 WHERE ID = 7;"},
                    DamagedDeparture{"a fix whose position is not a number",
                                     "UPDATE Waypoints SET Latitude = 'nan' WHERE ID = 2;"},
                    DamagedDeparture{"a fix off the earth",
                                     "UPDATE Waypoints SET Longtitude = 512.0 WHERE ID = 3;"},
                    DamagedDeparture{"an altitude leg ending at a word",
                                     "UPDATE TerminalLegs SET Alt = 'XYZ' WHERE ID = 3;"},
                    DamagedDeparture{"an altitude leg without its altitude",
                                     "UPDATE TerminalLegs SET Alt = NULL WHERE ID = 3;"},
                    DamagedDeparture{"an altitude leg ending above any altitude",
                                     "UPDATE TerminalLegs SET Alt = '99999' WHERE ID = 3;"},
                    DamagedDeparture{"an altitude leg ending at 100 KB of text",
                                     "UPDATE TerminalLegs SET Alt = "
                                     "replace(hex(zeroblob(51200)), '0', '9') WHERE ID = 3;"},
                    DamagedDeparture{"a DME leg without its distance",
                                     "UPDATE TerminalLegs SET TrackCode = 'CD', NavLat = 47.2, "
                                     "NavLon = 8.3, NavDist = NULL WHERE ID = 3;"},
                    DamagedDeparture{"a radial leg on a radial beyond 360",
                                     "UPDATE TerminalLegs SET TrackCode = 'CR', NavLat = 47.2, "
                                     "NavLon = 8.3, NavBear = 99999 WHERE ID = 3;"},
                    DamagedDeparture{"a distance leg without its distance",
                                     "UPDATE TerminalLegs SET TrackCode = 'FC', Distance = NULL "
                                     "WHERE ID = 3;"}));

} // namespace
} // namespace tavi::test

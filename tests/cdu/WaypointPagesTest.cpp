/*
 * Drives the CDU's waypoint pages through a CduSession: PILOT WPT LIST, PILOT WAYPOINT, DATA BASE
 * WPT and WAYPOINTS SELECT. Each test presses keys or enters scratchpad text at a line-select key.
 * It then reads screen rows, the scratchpad, the message line and the FMS state behind the pages.
 * A pilot point that gets defined is written to its own file under the module folder, and that
 * file is read back after a module restart. A second fixture hands the database candidates of ABC
 * to selectFrom and checks where the flight-plan pages put the chosen point.
 */
#include "cdu/pages/WaypointPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/PilotWptPage.h"
#include "cdu/records/StoredFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "navdata/GcNav.h"
#include "support/CduSession.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

// The waypoint pages with the module's pilot-waypoint folder.
class WaypointPagesTest : public testing::Test {
protected:
    Fms& fms() { return cdu.fms(); }
    // The point PILOT WAYPOINT is showing, as a reference into the FMS page record, so the tests
    // read it in place.
    PilotPoint& shown() { return fms().pilotWptPage().point; }
    std::filesystem::path fileOf(const std::string& ident) {
        // The file a stored pilot point gets, named after its ident. The tests check it exists
        // after a definition and is gone after a deletion.
        return cdu.module.folder.path() / "Orvane/CustomDB" / (ident + ".ri2v.wpt");
    }
    // Puts a lat/lon point straight into the FMS store without going through any page.
    void addPoint(const std::string& ident, double latitude, double longitude) {
        PilotPoint point;
        point.ident = ident;
        point.ppType = PilotPointType::LatLon;
        point.latitude = latitude;
        point.longitude = longitude;
        fms().pilotPoints().add(point);
    }
    // PILOT WAYPOINT for a new point of that ident, as PILOT WPT LIST opens it.
    void startDefinition(const std::string& ident) {
        cdu.show(kPilotWptList);
        cdu.enter(ident, kL1);
        // These fatal assertions end only this helper, not the test that calls it.
        ASSERT_EQ(fms().currentPage, kPilotWaypoint);
        ASSERT_FALSE(shown().isDefined());
    }
    // Empties the message queue and takes the scratchpad text, so the next entry starts on a blank
    // pad and message() shows only what that entry caused.
    void clearPad() {
        fms().messages().clear();
        fms().takeScratchpad();
    }

    CduSession cdu;
};

// Eight points on pages of seven. The first page holds WPA to WPC on the left, WPD beside SHOW
// WAYPOINT and WPE to WPG on the right. WPH is alone on page 2.
TEST_F(WaypointPagesTest, PilotWptListShowsSevenToASubPage) {
    for (const char* ident : {"WPA", "WPB", "WPC", "WPD", "WPE", "WPF", "WPG", "WPH"}) {
        addPoint(ident, 47.1, 8.1);
    }
    // NAV, then L2, is the way into PILOT WPT LIST.
    cdu.press(cdu_key::kNav);
    cdu.press(kL2);
    ASSERT_EQ(fms().currentPage, kPilotWptList);
    EXPECT_EQ(cdu.row(0), "     PILOT WPT LIST  1/2");
    EXPECT_EQ(cdu.row(1), " SHOW WAYPOINT       WPD");
    // The dashes stand for the empty SHOW WAYPOINT field.
    EXPECT_EQ(cdu.row(2), "\u2013\u2013\u2013\u2013\u2013");
    EXPECT_EQ(cdu.row(3), "WPA                  WPE");
    EXPECT_EQ(cdu.row(5), "WPB                  WPF");
    EXPECT_EQ(cdu.row(7), "WPC                  WPG");
    // The list's idents are drawn in the small font.
    EXPECT_FALSE(cdu.cell(3, 0).large);
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(0), "     PILOT WPT LIST  2/2");
    EXPECT_EQ(cdu.row(1), " SHOW WAYPOINT");
    EXPECT_EQ(cdu.row(3), "WPH");
    EXPECT_EQ(cdu.row(5), "");
    // NEXT from the last sub-page wraps to the first, and PREV from the first wraps to the last.
    cdu.press(kNext);
    EXPECT_EQ(fms().cduPages().waypointPages().listPage.subPage, 1);
    cdu.press(kPrev);
    EXPECT_EQ(fms().cduPages().waypointPages().listPage.subPage, 2);
}

TEST_F(WaypointPagesTest, DeletingAPilotWaypointRemovesItsFile) {
    startDefinition("DELME");
    // Entering a position at L2 defines the new point and writes its file.
    cdu.enter("N4705.0E00805.0", kL2);
    ASSERT_TRUE(std::filesystem::exists(fileOf("DELME")));
    cdu.show(kPilotWptList);
    // With DELME the only point, it sits at L2 and L3 is empty.
    cdu.press(kL2);
    EXPECT_EQ(cdu.scratchpad(), "DELME") << "without DEL the key copies the ident";
    clearPad();
    cdu.press(cdu_key::kDel);
    // DEL puts "*DELETE*" on the scratchpad. On an empty slot it stays there, and pressing the
    // point's key then deletes it and clears the pad.
    cdu.press(kL3);
    EXPECT_EQ(cdu.scratchpad(), "*DELETE*") << "an empty slot does nothing";
    cdu.press(kL2);
    EXPECT_EQ(fms().pilotPoints().find("DELME"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(fileOf("DELME")));
    EXPECT_EQ(cdu.scratchpad(), "");
    EXPECT_EQ(cdu.row(3), "");
}

TEST_F(WaypointPagesTest, APointOfTheActivePlanIsNotDeleted) {
    addPoint("USED", 47.1, 8.1);
    // The active plan is given one leg that holds the pilot point. Deleting it is then refused
    // with a message, and the point stays.
    activeFlightPlan.legs.resize(1);
    activeFlightPlan.legs[0].wpt = *fms().pilotPoints().find("USED");
    cdu.show(kPilotWptList);
    cdu.press(cdu_key::kDel);
    cdu.press(kL2);
    EXPECT_EQ(cdu.message(), "USED BY ACTIVE FPL");
    EXPECT_NE(fms().pilotPoints().find("USED"), nullptr);
}

TEST_F(WaypointPagesTest, ShowWaypointLooksTheIdentUp) {
    addPoint("MYPT", 47.1, 8.1);
    // ZZAB has one database match, ABC has several, MYPT is a pilot point and NEWPT is unknown, so
    // it opens for definition. "A/B" and "TOOLONG" are refused with the pad kept, and an empty
    // entry does nothing.
    const struct {
        const char* entry;
        int32_t page;
        const char* pad;
        const char* message;
    } cases[] = {
        {"ZZAB", kDataBaseWpt, "", ""},
        {"ABC", kWaypointsSelect, "", ""},
        {"MYPT", kPilotWaypoint, "", ""},
        {"NEWPT", kPilotWaypoint, "", ""},
        {"A/B", kPilotWptList, "A/B", "INVALID ENTRY"},
        {"TOOLONG", kPilotWptList, "TOOLONG", "INVALID ENTRY"},
        {"", kPilotWptList, "", ""},
    };
    for (const auto& c : cases) {
        cdu.show(kPilotWptList);
        cdu.enter(c.entry, kL1);
        EXPECT_EQ(fms().currentPage, c.page) << c.entry;
        EXPECT_EQ(cdu.scratchpad(), c.pad) << c.entry;
        EXPECT_EQ(cdu.message(), c.message) << c.entry;
        clearPad();
    }
    // The ABC case went through WAYPOINTS SELECT, which keeps PILOT WPT LIST as the page to go
    // back to.
    EXPECT_EQ(fms().wptSelectPage().returnPage, kPilotWptList);
}

TEST_F(WaypointPagesTest, ALatLonPointIsStoredAndFoundAfterARestart) {
    startDefinition("LLPT");
    EXPECT_EQ(cdu.row(0), "     PILOT WAYPOINT  1/1");
    EXPECT_EQ(cdu.row(1), " WAYPOINT");
    EXPECT_EQ(cdu.row(2), "LLPT");
    EXPECT_EQ(cdu.row(3), " LAT LON");
    EXPECT_EQ(cdu.row(5), " P/B/D OR P/B/P/B");
    EXPECT_EQ(cdu.row(7), "\u25C4WPT LIST");
    cdu.enter("N4705.0E00805.0", kL2);
    EXPECT_EQ(shown().ppType, PilotPointType::LatLon);
    // N4705.0 is 47 degrees 5.0 minutes, shown with a degree sign. The MAG VAR label appears once
    // the point has a position.
    EXPECT_EQ(cdu.row(4), "N47\u00B005.0 E008\u00B005.0");
    EXPECT_EQ(cdu.row(5), "                MAG VAR");
    EXPECT_TRUE(std::filesystem::exists(fileOf("LLPT")));
    cdu.press(kR1);
    EXPECT_EQ(fms().currentPage, kPilotWaypoint) << "RETURN to the list does nothing";

    // Shutting the module down and starting it again, then running a frame, makes the lookup below
    // a check of what was written to the file.
    cdu.module.deinit();
    cdu.module.startModule();
    cdu.frame();
    const PilotPoint* found = cdu.fms().pilotPoints().find("LLPT");
    ASSERT_NE(found, nullptr);
    // 47 degrees 5 minutes is 47.0833 degrees.
    EXPECT_NEAR(found->latitude, 47.0 + 5.0 / 60.0, 1e-6);
    EXPECT_NEAR(found->longitude, 8.0 + 5.0 / 60.0, 1e-6);
}

TEST_F(WaypointPagesTest, APlaceBearingDistancePoint) {
    startDefinition("PBDPT");
    // ZZAB, bearing 090, distance 10 is checked against a great-circle distance of 10 from ZZAB at
    // 47 degrees 10 minutes north, 8 east.
    cdu.enter("ZZAB/090/10", kL3);
    ASSERT_EQ(shown().ppType, PilotPointType::PlaceBearingDistance);
    const GcNav zzab(47.0 + 10.0 / 60.0, 8.0);
    EXPECT_NEAR(zzab.distanceTo(shown().latitude, shown().longitude), 10.0, 1e-6);
    EXPECT_GT(shown().longitude, 8.2) << "east of ZZAB";
    // Row 6 starts with the definition text kept for a place/bearing/distance point, and L3 copies
    // it to the pad.
    EXPECT_EQ(cdu.row(6).substr(0, shown().definition.size()), shown().definition);
    EXPECT_FALSE(shown().definition.empty());
    EXPECT_TRUE(std::filesystem::exists(fileOf("PBDPT")));
    cdu.press(kL3);
    EXPECT_EQ(cdu.scratchpad(), shown().definition) << "the definition for a copy";
}

TEST_F(WaypointPagesTest, APlaceWithSeveralCandidatesIsChosenOnWaypointsSelect) {
    startDefinition("PBDAB");
    // ABC has several candidates, so the definition waits on WAYPOINTS SELECT. Choosing one at L1
    // returns to PILOT WAYPOINT with the point defined and stored.
    cdu.enter("ABC/090/10", kL3);
    ASSERT_EQ(fms().currentPage, kWaypointsSelect);
    EXPECT_EQ(cdu.row(0), "    WAYPOINTS SELECT 1/1");
    EXPECT_EQ(cdu.row(1), " ABC             RETURN\u25BA");
    EXPECT_EQ(cdu.row(2), "\u25C4N47\u00B012.0 E008\u00B018.0");
    cdu.press(kL1);
    EXPECT_EQ(fms().currentPage, kPilotWaypoint);
    EXPECT_EQ(shown().ppType, PilotPointType::PlaceBearingDistance);
    EXPECT_NE(fms().pilotPoints().find("PBDAB"), nullptr);
}

TEST_F(WaypointPagesTest, TwoRadialsMeetOrAreRefused) {
    startDefinition("RRPT");
    // Two equal radials from the same place never cross. The entry is refused and the text is left
    // on the pad.
    cdu.enter("ZZAA/090/ZZAA/090", kL3);
    EXPECT_EQ(cdu.message(), "RADIALS DO NOT INTERSECT");
    EXPECT_EQ(cdu.scratchpad(), "ZZAA/090/ZZAA/090");
    EXPECT_FALSE(shown().isDefined());
    clearPad();
    // The crossing of these two radials lies between the latitudes of the bounds below. A
    // place/bearing/place/bearing point keeps no definition text, so row 6 shows only the magnetic
    // variation.
    cdu.enter("ZZAA/045/ZZAB/135", kL3);
    ASSERT_EQ(shown().ppType, PilotPointType::PlaceBearingPlaceBearing);
    EXPECT_GT(shown().latitude, 47.0);
    EXPECT_LT(shown().latitude, 47.0 + 10.0 / 60.0);
    EXPECT_GT(shown().longitude, 8.0);
    EXPECT_TRUE(shown().definition.empty());
    EXPECT_EQ(cdu.row(6), "                     0\u00B0E");
    cdu.press(kL3);
    EXPECT_EQ(cdu.scratchpad(), "") << "no definition text to copy";
}

TEST_F(WaypointPagesTest, BearingsFromPolarPlacesMustBeTrue) {
    // The only difference between the places is their latitude. A magnetic bearing is taken from
    // POLA at 73.0 and refused from POLB at 73.1, while a T suffix on the bearing is accepted from
    // POLB.
    addPoint("POLA", 73.0, 8.0);
    addPoint("POLB", 73.1, 8.0);
    const struct {
        const char* entry;
        bool defined;
    } cases[] = {{"POLA/090/10", true}, {"POLB/090/10", false}, {"POLB/090T/10", true}};
    for (const auto& c : cases) {
        startDefinition("POLX");
        cdu.enter(c.entry, kL3);
        EXPECT_EQ(shown().isDefined(), c.defined) << c.entry;
        if (!c.defined) {
            EXPECT_EQ(cdu.message(), "BRG/CRS MUST BE IN TRUE");
            // The refusal is queued as a priority message.
            EXPECT_TRUE(fms().messages().messages().front().priority);
            EXPECT_EQ(cdu.scratchpad(), c.entry);
        }
        clearPad();
        // Removing the point lets the next startDefinition open an undefined POLX again.
        fms().pilotPoints().remove("POLX");
    }
}

TEST_F(WaypointPagesTest, RefusedDefinitionsChangeNothing) {
    // A latitude of 91, text that is no position, a place without bearing and distance, a bearing
    // of 400, and an unknown place at either end are each refused. Each one keeps its text on the
    // pad and stores nothing.
    const struct {
        int32_t key;
        const char* entry;
        const char* message;
    } cases[] = {
        {kL2, "N9100.0E00800.0", "INVALID ENTRY"},
        {kL2, "XYZ", "INVALID ENTRY"},
        {kL3, "ABC", "INVALID ENTRY"},
        {kL3, "ABC/400/10", "INVALID ENTRY"},
        {kL3, "NOPE/090/10", "WAYPOINT NOT FOUND"},
        {kL3, "ZZAA/090/NOPE/010", "WAYPOINT NOT FOUND"},
    };
    startDefinition("REFPT");
    for (const auto& c : cases) {
        cdu.enter(c.entry, c.key);
        EXPECT_EQ(cdu.message(), c.message) << c.entry;
        EXPECT_EQ(cdu.scratchpad(), c.entry) << c.entry;
        EXPECT_FALSE(shown().isDefined()) << c.entry;
        clearPad();
    }
    EXPECT_EQ(fms().pilotPoints().find("REFPT"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(fileOf("REFPT")));

    // Once the point is defined, new positions at L2 or L3 are refused and the stored latitude
    // stays the same.
    cdu.enter("N4705.0E00805.0", kL2);
    const PilotPoint before = shown();
    for (const int32_t key : {kL2, kL3}) {
        cdu.enter("N4710.0E00810.0", key);
        EXPECT_EQ(cdu.message(), "INVALID ENTRY") << "a defined point is not changed here";
        EXPECT_EQ(shown().latitude, before.latitude);
        clearPad();
    }
    // With an empty pad, L2 copies the defined position's text.
    cdu.press(kL2);
    EXPECT_EQ(cdu.scratchpad(), "N4705.0E00805.0");
}

TEST_F(WaypointPagesTest, DataBaseWptShowsEachKindOfPoint) {
    // An airport has two sub-pages, and each kind of navaid shown has one. Only the rows listed
    // for a case are compared.
    const struct {
        const char* ident;
        std::vector<std::string> rows;
    } cases[] = {
        {"ZZAB", {"     DATA BASE WPT   1/2", " WAYPOINT         TYPE", "ZZAB            AIRPORT"}},
        {"IAAL",
         {"     DATA BASE WPT   1/1", " WAYPOINT  FCRS   FREQ", "IAAL       90.0\u00B0  110.30",
          "  TYPE ILSDME    CAT I"}},
        {"VTX",
         {"     DATA BASE WPT   1/1", " WAYPOINT         FREQ", "VTX             112.300",
          "  TYPE VORTAC  CLASS UR"}},
        {"TCN",
         {"     DATA BASE WPT   1/1", " WAYPOINT         CHAN", "TCN               070X",
          "  TYPE TACAN   CLASS HA"}},
        {"DMA",
         {"     DATA BASE WPT   1/1", " WAYPOINT         FREQ", "DMA              114.00",
          "  TYPE DME     CLASS T"}},
    };
    for (const auto& c : cases) {
        cdu.show(kDataBaseWpt);
        cdu.enter(c.ident, kL1);
        ASSERT_EQ(fms().currentPage, kDataBaseWpt) << c.ident;
        for (size_t row = 0; row < c.rows.size(); ++row) {
            EXPECT_EQ(cdu.row(static_cast<int32_t>(row)), c.rows[row]) << c.ident;
        }
    }
}

TEST_F(WaypointPagesTest, DataBaseWptKeys) {
    cdu.show(kDataBaseWpt);
    EXPECT_EQ(cdu.row(2), "\u2013\u2013\u2013\u2013\u2013");
    // L1 copies the ident shown, and with none shown it copies nothing.
    cdu.press(kL1);
    EXPECT_EQ(cdu.scratchpad(), "") << "nothing shown, nothing copied";
    cdu.enter("ZZAB", kL1);
    // Sub-page 2 holds the elevation and magnetic variation, and NEXT from it wraps back to 1.
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(3), "  ELEVATION     MAG VAR");
    EXPECT_EQ(cdu.row(4), " 1520                0\u00B0E");
    cdu.press(kNext);
    EXPECT_EQ(fms().dbWptPage().subPage, 1);
    cdu.press(kL1);
    EXPECT_EQ(cdu.scratchpad(), "ZZAB");
    clearPad();
    cdu.enter("A.B", kL1);
    EXPECT_EQ(cdu.message(), "INVALID ENTRY");
    EXPECT_EQ(cdu.scratchpad(), "A.B");
    clearPad();
    // An unknown ident is taken off the pad and the waypoint shown stays the same.
    cdu.enter("NOPE", kL1);
    EXPECT_EQ(cdu.scratchpad(), "") << "an ident not found is consumed";
    EXPECT_EQ(fms().dbWptPage().waypoint.ident, "ZZAB");
    cdu.enter("ABC", kL1);
    EXPECT_EQ(fms().currentPage, kWaypointsSelect);
    // RETURN leaves WAYPOINTS SELECT for DATA BASE WPT and puts ABC back on the pad.
    cdu.press(kR1);
    EXPECT_EQ(fms().currentPage, kDataBaseWpt);
    EXPECT_EQ(cdu.scratchpad(), "ABC");
    clearPad();
    cdu.press(kL4);
    EXPECT_EQ(fms().currentPage, kPilotWptList);
}

TEST_F(WaypointPagesTest, WaypointsSelectPagesThreeCandidatesAtATime) {
    // Seven candidates at latitudes 40 to 46, three to a sub-page, give sub-pages of 3, 3 and 1.
    // The candidate at 42 is the third row of page 1, and the one at 46 is alone on page 3.
    std::vector<Waypoint> candidates(7);
    for (size_t i = 0; i < candidates.size(); ++i) {
        candidates[i].kind = WaypointKind::DatabaseWaypoint;
        candidates[i].ident = "TWIN";
        candidates[i].latitude = 40.0 + static_cast<double>(i);
    }
    // The first page and sub-page are where a choice goes. The second pair is the page to return
    // to.
    fms().cduPages().waypointPages().selectFrom("TWIN", candidates, {kDataBaseWpt, 1},
                                                {kPilotWptList, 1});
    fms().drawPage();
    EXPECT_EQ(cdu.row(0), "    WAYPOINTS SELECT 1/3");
    EXPECT_EQ(cdu.row(5), " TWIN");
    EXPECT_EQ(cdu.row(6), "\u25C4N42\u00B000.0 E000\u00B000.0");
    cdu.press(kPrev);
    EXPECT_EQ(cdu.row(0), "    WAYPOINTS SELECT 3/3");
    EXPECT_EQ(cdu.row(2), "\u25C4N46\u00B000.0 E000\u00B000.0");
    EXPECT_EQ(cdu.row(3), "");
    // L2 and L3 point at empty slots on sub-page 3, so they leave the page as it is.
    for (const int32_t key : {kL2, kL3}) {
        cdu.press(key);
        EXPECT_EQ(fms().currentPage, kWaypointsSelect);
    }
    cdu.press(kNext);
    EXPECT_EQ(fms().wptSelectPage().subPage, 1);
    cdu.press(kPrev);
    cdu.press(kL1);
    EXPECT_EQ(fms().currentPage, kDataBaseWpt);
    EXPECT_DOUBLE_EQ(fms().dbWptPage().waypoint.latitude, 46.0);
}

} // namespace
} // namespace tavi::test

namespace tavi::test {
namespace {

// The choices the flight-plan pages ask for: the candidates of ABC.
class PlanSelection : public WaypointPagesTest {
protected:
    // Offers the ABC candidates with the target page as both destination and return page, then
    // picks the first with L1. The assertion needs the database to hold more than one ABC.
    void choose(int32_t targetPage) {
        std::vector<Waypoint> candidates;
        fms().navDatabase().findWaypoints("ABC", candidates, false);
        ASSERT_GT(candidates.size(), 1u);
        fms().cduPages().waypointPages().selectFrom("ABC", candidates, {targetPage, 1},
                                                    {targetPage, 1});
        cdu.press(kL1);
        EXPECT_EQ(fms().currentPage, targetPage);
    }
    // Gives the active plan the airports ZZAA and ZZAE as its ends.
    void giveActivePlanEnds() {
        Waypoint end;
        end.kind = WaypointKind::Airport;
        end.ident = "ZZAA";
        activeFlightPlan.setOrigin(end, fms().planContext());
        end.ident = "ZZAE";
        end.latitude = 47.6666666666667;
        activeFlightPlan.setDestination(end, fms().planContext());
    }
};

TEST_F(PlanSelection, DirectToTheChosenPointEndsDirMode) {
    giveActivePlanEnds();
    Waypoint fix;
    fix.kind = WaypointKind::DatabaseWaypoint;
    fix.ident = "P";
    fix.latitude = 47.5;
    fix.longitude = 8.5;
    // P is made the one waypoint of the plan before DIR mode is set.
    ASSERT_TRUE(activeFlightPlan.insertWaypoint(fix, 0, false, fms().planContext()));
    fms().activeFplPage().dirMode = true;
    choose(kActiveFlightPlan);
    // The chosen point becomes the active leg's waypoint and DIR mode is switched off.
    EXPECT_FALSE(fms().activeFplPage().dirMode);
    ASSERT_LT(activeFlightPlan.activeLeg, activeFlightPlan.legCount());
    EXPECT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt.ident, "ABC");
}

TEST_F(PlanSelection, TheChosenPointGoesIntoThePlanAtTheSelectedLine) {
    giveActivePlanEnds();
    fms().activeFplPage().selectedLine = 1;
    choose(kActiveFlightPlan);
    ASSERT_EQ(activeFlightPlan.legCount(), 1u);
    EXPECT_EQ(activeFlightPlan.legs[0].wpt.ident, "ABC");
    // With an origin pending on the stored plan page, the chosen point becomes that plan's origin.
    fms().storedFplPage().originPending = true;
    choose(kStoredPlan);
    EXPECT_EQ(selectedStoredPlan.org.ident, "ABC");
}

} // namespace
} // namespace tavi::test

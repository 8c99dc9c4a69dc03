/*
 * Tests for the POSITION INIT page, driven through a CduSession. The fixture puts the aircraft on
 * the ground one nautical mile south of ZZAA and runs one frame. Each test then shows the page,
 * types entries or presses line keys, and checks four things: the page's reference waypoint, the
 * active flight plan's origin, the FMS position fields, and the drawn rows. Shared state such as
 * pilot points, scratchpad and messages is cleared inside loops, so each case starts as the first
 * did.
 */
#include "cdu/pages/PosInitPage.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "navdata/GcNav.h"
#include "support/CduSession.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

// Text the page draws for ZZAA's coordinates, 47° N 8° E; row 4 shows it followed by the LOAD
// prompt.
constexpr const char* kZzaaPosition = "N47\u00B000.0 E008\u00B000.0";

// POSITION INIT on the ground, a mile south of ZZAA.
class PositionInit : public testing::Test {
protected:
    // Each placement of the aircraft is followed by a frame before the page is read, here and in
    // the tests below.
    PositionInit() {
        cdu.placeAircraft(kSouthLatitude, CduSession::kZzaaLongitude);
        cdu.frame();
    }

    // Returns a reference into the page itself, so it reflects any later entry or reshow without
    // being fetched again.
    const Waypoint& reference() { return cdu.fms().cduPages().posInitPage().reference(); }
    // A pilot waypoint at the distance north of the FMS position.
    void addPilotPoint(const std::string& ident, double distance) {
        // The point lies due north (course 0.0) of the FMS position, so its distance from that
        // position is exactly the one given.
        PilotPoint point;
        point.ident = ident;
        point.ppType = PilotPointType::LatLon;
        GcNav(cdu.fms().position.latitude, cdu.fms().position.longitude)
            .destination(0.0, distance, point.latitude, point.longitude);
        // The point stays in the pilot list until removed, so the ramp test removes every point it
        // adds before its next case.
        cdu.fms().pilotPoints().add(point);
    }

    // One minute of latitude, one nautical mile, south of ZZAA; it is drawn as N46°59.0.
    static constexpr double kSouthLatitude = 47.0 - 1.0 / 60.0;
    CduSession cdu;
};

// With nothing set, showing the page both proposes ZZAA as the reference and writes it as the
// flight plan origin. LAST POS and GPS 1 POS both show the aircraft's own position, while REF WPT
// shows ZZAA's.
TEST_F(PositionInit, ProposesTheNearestAirportAndMakesItTheOrigin) {
    cdu.show(kPositionInit);
    EXPECT_EQ(reference().ident, "ZZAA");
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(cdu.row(0), "     POSITION INIT   1/1");
    EXPECT_EQ(cdu.row(1), " LAST POS");
    EXPECT_EQ(cdu.row(2), "N46\u00B059.0 E008\u00B000.0 LOAD\u25BA");
    EXPECT_EQ(cdu.row(3), "ZZAA REF WPT");
    EXPECT_EQ(cdu.row(4), std::string(kZzaaPosition) + " LOAD\u25BA");
    EXPECT_EQ(cdu.row(5), " GPS 1 POS");
    EXPECT_EQ(cdu.row(6), "N46\u00B059.0 E008\u00B000.0 LOAD\u25BA");
    EXPECT_EQ(cdu.row(7), "\u25C4POS SENSORS");
    EXPECT_FALSE(cdu.cell(3, 5).large) << "the REF WPT label";
}

TEST_F(PositionInit, WithoutReferenceTheFieldsAreDashed) {
    // At 46° N no airport is close enough to be proposed, so both the reference and the origin
    // stay plain waypoints.
    cdu.placeAircraft(46.0, 8.0);
    cdu.frame();
    cdu.show(kPositionInit);
    EXPECT_EQ(reference().kind, WaypointKind::Plain);
    EXPECT_EQ(activeFlightPlan.org.kind, WaypointKind::Plain);
    EXPECT_EQ(cdu.row(3), "\u2013\u2013\u2013\u2013\u2013 REF WPT OR");
    EXPECT_EQ(cdu.row(4), "\u2013\u2013\u2013\u00B0\u2013\u2013.\u2013 "
                          "\u2013\u2013\u2013\u2013\u00B0\u2013\u2013.\u2013");
}

TEST_F(PositionInit, ARampPointWithinThreeMilesWinsOverTheAirport) {
    const struct {
        std::vector<std::pair<std::string, double>> points;
        const char* chosen;
    } cases[] = {
        {{{"RAMP3", 2.0}, {"RAMPB", 2.0}}, "RAMP3"},
        {{{"RAMP3", 2.0}, {"RAMPB", 1.9}}, "RAMPB"},
        {{{"RAMPZ", 2.9999}}, "RAMPZ"},
        {{{"RAMP1", 3.01}}, "ZZAA"},
        {{{"RAMP", 0.1}, {"RAMP10", 0.1}}, "ZZAA"},
    };
    for (const auto& c : cases) {
        for (const auto& [ident, distance] : c.points) {
            addPilotPoint(ident, distance);
        }
        cdu.show(kPositionInit);
        // The first ident names the failing case.
        EXPECT_EQ(reference().ident, c.chosen) << c.points.front().first;
        for (const auto& point : c.points) {
            cdu.fms().pilotPoints().remove(point.first);
        }
    }
}

// An origin set before the page is shown is kept; the page still proposes ZZAA as its reference.
TEST_F(PositionInit, AnOriginAlreadySetStays) {
    Waypoint origin;
    origin.kind = WaypointKind::Airport;
    origin.ident = "ZZAE";
    activeFlightPlan.setOrigin(origin, cdu.fms().planContext());
    cdu.show(kPositionInit);
    EXPECT_EQ(reference().ident, "ZZAA");
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAE");
}

TEST_F(PositionInit, LoadedReferenceStaysWhereThePilotPutItAsTheGpsMoves) {
    cdu.show(kPositionInit);
    // R2 loads the REF WPT line; loadedFrom records the line as 1, where R1 gives 0 and R3 gives
    // 2.
    cdu.press(kR2);
    EXPECT_TRUE(cdu.fms().position.initialised);
    EXPECT_EQ(cdu.fms().position.loadedFrom, 1);
    cdu.frame();
    // After loading, the FMS position is ZZAA itself even though the GPS still puts the aircraft a
    // mile south.
    EXPECT_NEAR(cdu.fms().position.latitude, 47.0, 1e-6) << "the FMS position is ZZAA";
    EXPECT_NEAR(cdu.fms().position.longitude, 8.0, 1e-6);
    EXPECT_EQ(cdu.row(3), "ZZAA REF WPT   (LOADED)");
    EXPECT_EQ(cdu.row(1), " LAST POS");
    EXPECT_EQ(cdu.row(7), "\u25C4POS SENSORS   FLT PLAN\u25BA");
    // The GPS moves east to 8.01. The FMS position follows it but keeps the one-mile offset the
    // load set, so its latitude stays at 47.0 rather than 46.983.
    cdu.placeAircraft(kSouthLatitude, 8.01);
    cdu.frame();
    EXPECT_NEAR(cdu.fms().position.latitude, 47.0, 1e-4) << "the taxiing aircraft";
    EXPECT_NEAR(cdu.fms().position.longitude, 8.01, 1e-4);
}

TEST_F(PositionInit, LastAndGpsPositionLoadTheGpsPosition) {
    cdu.show(kPositionInit);
    // Each tuple is key, expected loadedFrom, and the row that gains "(LOADED)". Both loads take
    // the GPS position with no offset.
    for (const auto& [key, source, loadedRow] : {std::tuple{kR1, 0, 1}, {kR3, 2, 5}}) {
        cdu.press(key);
        cdu.frame();
        EXPECT_EQ(cdu.fms().position.loadedFrom, source);
        EXPECT_DOUBLE_EQ(cdu.fms().position.offsetDistance, 0.0);
        EXPECT_NEAR(cdu.fms().position.latitude, kSouthLatitude, 1e-6);
        EXPECT_TRUE(cdu.row(loadedRow).ends_with("(LOADED)")) << key;
    }
    // R4 is the FLT PLAN prompt, which appears on row 7 once a position is loaded.
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, kActiveFlightPlan);
}

TEST_F(PositionInit, InTheAirOnlyTheGpsPositionLoadsAndTheReferenceStays) {
    cdu.show(kPositionInit);
    cdu.setOnGround(false);
    cdu.frame();
    // In the air R1, R2 and L2 each do nothing: nothing loads, the page stays and the typed ZZAB
    // stays in the pad. takeScratchpad empties the pad before the next key.
    for (const int32_t key : {kR1, kR2, kL2}) {
        cdu.type("ZZAB");
        cdu.press(key);
        EXPECT_EQ(cdu.fms().position.loadedFrom, -1) << key;
        EXPECT_EQ(cdu.fms().currentPage, kPositionInit) << key;
        EXPECT_EQ(cdu.scratchpad(), "ZZAB") << key;
        cdu.fms().takeScratchpad();
    }
    EXPECT_EQ(cdu.row(2), "N46\u00B059.0 E008\u00B000.0") << "no LOAD in the air";
    EXPECT_EQ(cdu.row(3), "");
    // R3 still loads here because only the on-ground flag was cleared; the FMS is not yet
    // airborne.
    cdu.press(kR3);
    EXPECT_EQ(cdu.fms().position.loadedFrom, 2) << "not yet airborne";

    cdu.takeOff();
    ASSERT_TRUE(cdu.fms().airborne);
    // Clearing the reference and showing the page again checks that no nearest-airport search runs
    // once airborne.
    cdu.fms().cduPages().posInitPage().setPosInitRef(Waypoint{});
    cdu.show(kPositionInit);
    EXPECT_EQ(reference().kind, WaypointKind::Plain) << "no search while airborne";
}

// Each case enters the text at L2 and checks the page reached, the reference ident and kind, the
// pad and the message. An empty entry copies ZZAA into the pad. A bare position gives a pilot
// waypoint with no ident. ABC leads to WAYPOINTS SELECT and NEWPT to PILOT WAYPOINT, both leaving
// the reference unchanged.
TEST_F(PositionInit, ReferenceEntries) {
    const struct {
        const char* entry;
        int32_t page;
        const char* reference;
        WaypointKind kind;
        const char* pad;
        const char* message;
    } cases[] = {
        {"", kPositionInit, "ZZAA", WaypointKind::Airport, "ZZAA", ""},
        {"ZZAB", kPositionInit, "ZZAB", WaypointKind::Airport, "", ""},
        {"N4710.0E00810.0", kPositionInit, "", WaypointKind::PilotWaypoint, "", ""},
        {"ABC", kWaypointsSelect, "ZZAA", WaypointKind::Airport, "", ""},
        {"NEWPT", kPilotWaypoint, "ZZAA", WaypointKind::Airport, "", ""},
        {"A/B", kPositionInit, "ZZAA", WaypointKind::Airport, "ZZAA", "INVALID ENTRY"},
        {"../X", kPositionInit, "ZZAA", WaypointKind::Airport, "ZZAA", "INVALID ENTRY"},
    };
    for (const auto& c : cases) {
        cdu.show(kPositionInit);
        cdu.enter(c.entry, kL2);
        EXPECT_EQ(cdu.fms().currentPage, c.page) << c.entry;
        EXPECT_EQ(reference().ident, c.reference) << c.entry;
        EXPECT_EQ(reference().kind, c.kind) << c.entry;
        EXPECT_EQ(cdu.scratchpad(), c.pad) << c.entry;
        EXPECT_EQ(cdu.message(), c.message) << c.entry;
        // Messages and pad are emptied so one case's leftovers don't match the next case's
        // expectations.
        cdu.fms().messages().clear();
        cdu.fms().takeScratchpad();
    }
}

TEST_F(PositionInit, ABarePositionShowsNoIdentButLoads) {
    cdu.show(kPositionInit);
    cdu.enter("N4710.0E00810.0", kL2);
    // A reference without an ident dashes the ident but still offers LOAD.
    EXPECT_EQ(cdu.row(3), "\u2013\u2013\u2013\u2013\u2013");
    EXPECT_EQ(cdu.row(4), "N47\u00B010.0 E008\u00B010.0 LOAD\u25BA");
    cdu.press(kR2);
    cdu.frame();
    // 10 minutes north of 47° is 47.1667°.
    EXPECT_NEAR(cdu.fms().position.latitude, 47.0 + 10.0 / 60.0, 1e-6);
}

// A reference far from where the GPS puts the aircraft (S for N, a place across the world) is
// not loaded: the page says so and the FMS position stays uninitialised. One a few miles away
// still loads.
TEST_F(PositionInit, AReferenceFarFromTheGpsIsNotLoaded) {
    const struct {
        const char* entry;
        bool loads;
    } cases[] = {
        {"S4700.0E00800.0", false}, {"N4700.0W12200.0", false},
        {"N4730.0E00800.0", false}, {"ZZAB", true},
        {"N4710.0E00810.0", true},
    };
    // The GPS has the aircraft at N46°59.0 E008°00.0. N4730.0 lies 31 nm north of that and is
    // refused. N4710.0E00810.0 lies about 13 nm away and loads.
    for (const auto& [entry, loads] : cases) {
        cdu.show(kPositionInit);
        cdu.enter(entry, kL2);
        cdu.press(kR2);
        cdu.frame();
        EXPECT_EQ(cdu.fms().position.initialised, loads) << entry;
        EXPECT_EQ(cdu.fms().position.loadedFrom, loads ? 1 : -1) << entry;
        EXPECT_EQ(cdu.message(), loads ? "" : "INVALID ENTRY") << entry;
        EXPECT_EQ(cdu.row(3).ends_with("(LOADED)"), loads) << entry;
        // The refusal queues INVALID ENTRY, which is cleared so the next case's empty message
        // check holds.
        cdu.fms().messages().clear();
    }
}

// After a typed reference is loaded, showing the page again proposes the airport as the
// reference; it is not the one loaded, so it is not marked so.
TEST_F(PositionInit, TheAirportProposedAfterATypedReferenceIsNotMarkedLoaded) {
    cdu.show(kPositionInit);
    cdu.enter("ZZAB", kL2);
    cdu.press(kR2);
    ASSERT_EQ(cdu.row(3), "ZZAB REF WPT   (LOADED)");
    // Reshowing the page replaces the loaded ZZAB with the proposed ZZAA. The LOADED mark follows
    // the waypoint that was loaded, so ZZAA is unmarked until R2 loads it.
    cdu.show(kPositionInit);
    EXPECT_EQ(reference().ident, "ZZAA");
    EXPECT_EQ(cdu.row(3), "ZZAA REF WPT");
    cdu.press(kR2);
    EXPECT_EQ(cdu.row(3), "ZZAA REF WPT   (LOADED)");
}

TEST_F(PositionInit, AChoiceFromWaypointsSelectStaysTheReference) {
    cdu.show(kPositionInit);
    cdu.enter("ABC", kL2);
    ASSERT_EQ(cdu.fms().currentPage, kWaypointsSelect);
    // L1 picks the first listed match and returns to POSITION INIT with it as the reference.
    cdu.press(kL1);
    EXPECT_EQ(cdu.fms().currentPage, kPositionInit);
    EXPECT_EQ(reference().ident, "ABC") << "the entry action did not run again";
    cdu.show(kPositionInit);
    EXPECT_EQ(reference().ident, "ZZAA") << "showing the page again proposes the airport";

    cdu.enter("ABC", kL2);
    // R1 on WAYPOINTS SELECT leaves without choosing, so the reference stays ZZAA and the typed
    // text comes back to the pad.
    cdu.press(kR1);
    EXPECT_EQ(cdu.fms().currentPage, kPositionInit);
    EXPECT_EQ(cdu.scratchpad(), "ABC") << "RETURN gives the entry back";
    EXPECT_EQ(reference().ident, "ZZAA");
}

TEST_F(PositionInit, AnUnknownIdentIsDefinedOnPilotWaypointAndReturns) {
    cdu.show(kPositionInit);
    cdu.enter("NEWPT", kL2);
    ASSERT_EQ(cdu.fms().currentPage, kPilotWaypoint);
    // The new ident gets its position at L2 on PILOT WAYPOINT. R1 then stores it and returns, so
    // the point is both the reference and in the pilot list.
    cdu.enter("N4705.0E00805.0", kL2);
    cdu.press(kR1);
    EXPECT_EQ(cdu.fms().currentPage, kPositionInit);
    EXPECT_EQ(reference().ident, "NEWPT");
    EXPECT_NE(cdu.fms().pilotPoints().find("NEWPT"), nullptr);
}

} // namespace
} // namespace tavi::test

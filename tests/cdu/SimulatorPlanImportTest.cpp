/*
 * Checks that a flight plan held in the simulator's GPS data block becomes the active flight plan.
 * SimulatorPlan fills that block one record at a time. The fixture registers the block with the
 * simulator panel and opens ACTIVE FLT PLAN, so load() presses L2 there to import. NAV INDEX
 * sub-page 2 is checked as a second way in, through L1. Any test that replaces the plan registers
 * its block again before adding records.
 */
#include "cdu/pages/SimulatorPlanImport.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/GpsDataBlock.h"
#include "support/CduPlanSession.h"

#include <cmath>
#include <cstring>

namespace tavi::test {
namespace {

using namespace cdu_key;

// The simulator's plan as its GPS data block holds it.
struct SimulatorPlan {
    void add(const char* ident, double latitude, double longitude) {
        platform::GpsWaypointRecord record;
        // Latitude and longitude are scaled differently. Longitude is stored as a fraction of the
        // full circle scaled by 2^64, so 90° becomes 2^62. Latitude is divided by its own constant
        // times kDegreesPerRadian. Both are rounded to the nearest integer.
        record.latitude = std::llround(latitude / (3.656655283481889e-17 * kDegreesPerRadian));
        record.longitude = std::llround(longitude / 360.0 * 18446744073709551616.0);
        // At most one byte fewer than the field holds is copied, so a longer ident is cut short.
        std::strncpy(record.ident, ident, sizeof record.ident - 1);
        records.push_back(record);
        // push_back can reallocate the vector, so the block's pointer and count are set again
        // after every add.
        block.waypoints = records.data();
        block.waypointCount = static_cast<uint32_t>(records.size());
    }
    std::vector<platform::GpsWaypointRecord> records;
    platform::GpsDataBlock block;
};

class SimulatorPlanImportTest : public CduPlanSession {
protected:
    SimulatorPlanImportTest() {
        // The block's address is registered under the name the import looks it up by.
        module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, &plan.block);
        // load() relies on L2 of this page, sub-page 1.
        fms().setPage(cdu_page::kActiveFlightPlan, 1);
    }
    void load() {
        // Old messages are cleared so that message() after the key press reports only this import.
        fms().messages().clear();
        fms().pressKey(kL2);
    }
    SimulatorPlan plan;
};

// The decoders must invert the scaling in add(): a quarter of 2^64 gives ±90°, and the latitude
// scaling gives 47° back to within 1e-9.
TEST_F(SimulatorPlanImportTest, PositionsDecodeAsFractionsOfTheCircle) {
    EXPECT_NEAR(
        SimulatorPlanImport::decodeLongitude(std::llround(90.0 / 360.0 * 18446744073709551616.0)),
        90.0, 1e-9);
    EXPECT_NEAR(SimulatorPlanImport::decodeLongitude(-std::llround(0.25 * 18446744073709551616.0)),
                -90.0, 1e-9);
    EXPECT_NEAR(SimulatorPlanImport::decodeLatitude(
                    std::llround(47.0 / (3.656655283481889e-17 * kDegreesPerRadian))),
                47.0, 1e-9);
}

// The first and last records become the origin and destination. The fix P keeps its database
// ident. USR1 and USR2 become pilot points named *LL01 and *LL03. The imported plan is left
// unlocked.
TEST_F(SimulatorPlanImportTest, AirportToAirportOverFixesAndAUserPoint) {
    plan.add("ZZAA", 47.0, 8.0);
    plan.add("P", 47.5, 8.5);
    plan.add("USR1", 47.3, 8.9);
    plan.add("USR2", 47.2, 8.7);
    plan.add("ZZAD", 47.5, 8.0);
    load();
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAD");
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "*LL01", "*LL03", "ZZAD"}));
    EXPECT_FALSE(activeFlightPlan.locked);
    // Row 4 is the first leg line, so the import is drawn at once.
    EXPECT_EQ(row(4).substr(0, 1), "P");
    screenshot("ActiveFltPlanImported");
}

TEST_F(SimulatorPlanImportTest, NavIndexLoadsTheSimulatorPlanFromItsSecondSubPage) {
    plan.add("ZZAA", 47.0, 8.0);
    plan.add("P", 47.5, 8.5);
    plan.add("ZZAD", 47.5, 8.0);
    fms().setPage(cdu_page::kNavIndex, 2);
    fms().pressKey(kL1);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "ZZAD"}));
}

// Typed first on ACTIVE FLT PLAN, ZZAA over P, Q, R and S to ZZAD; then the simulator's plan
// from ZZAA over T to ZZAE is loaded from NAV INDEX.
TEST_F(SimulatorPlanImportTest, TheSimulatorsPlanReplacesTheRoute) {
    useKeyboard();
    typeRoute();
    // Typed legs P, Q, R and S must all be gone after the import.
    ASSERT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q", "R", "S", "ZZAD"}));
    plan.add("ZZAA", 47.0, 8.0);
    plan.add("T", 47.9, 9.3);
    plan.add("ZZAE", 47.6666666666667, 8.0);
    fms().setPage(cdu_page::kNavIndex, 2);
    fms().pressKey(kL1);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAE");
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"T", "ZZAE"}));
}

// The simulator's plan loaded twice, each over user points of its own: the second is a new
// flight and leaves none of the first plan's points behind.
TEST_F(SimulatorPlanImportTest, ASecondSimulatorPlanLeavesNoneOfTheFirstsPointsBehind) {
    plan.add("ZZAA", 47.0, 8.0);
    plan.add("USR1", 47.3, 8.9);
    plan.add("USR2", 47.2, 8.7);
    plan.add("ZZAD", 47.5, 8.0);
    load();
    ASSERT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"*LL01", "*LL03", "ZZAD"}));

    // Assigning a new SimulatorPlan empties the records, so the second load sees only the three
    // new ones.
    plan = SimulatorPlan();
    module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, &plan.block);
    plan.add("ZZAA", 47.0, 8.0);
    plan.add("USR9", 47.4, 8.2);
    plan.add("ZZAE", 47.6666666666667, 8.0);
    fms().setPage(cdu_page::kNavIndex, 2);
    fms().pressKey(kL1);
    // The new plan's user point takes *LL01 again.
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"*LL01", "ZZAE"}));
    std::vector<std::string> held;
    for (const auto& [ident, point] : fms().pilotPoints().points()) {
        held.push_back(ident);
    }
    EXPECT_EQ(held, (std::vector<std::string>{"*LL01"}));
    ASSERT_NE(fms().pilotPoints().find("*LL01"), nullptr);
    // The coordinates under *LL01 are 47.4, the new point's, not 47.3, the first plan's USR1.
    EXPECT_NEAR(fms().pilotPoints().find("*LL01")->latitude, 47.4, 1e-6) << "the new plan's point";
}

TEST_F(SimulatorPlanImportTest, ADatabasePointMustLieWithinThreeMiles) {
    // 2.99 and 3.01 lie on either side of the three-mile limit. Within it, the record stays the
    // database fix P. Beyond it, the record becomes pilot point *LL01.
    for (const auto& [miles, ident] : {std::pair{2.99, "P"}, {3.01, "*LL01"}}) {
        // Plans and temporary points are reset on each pass so that an *LL01 from the previous
        // pass cannot change the naming.
        resetGlobalFlightPlans();
        fms().purgeTemporaryWaypoints();
        plan = SimulatorPlan();
        module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, &plan.block);
        double latitude = 0.0;
        double longitude = 0.0;
        // This finds a point the given distance from P's position along course 0.
        GcNav(47.5, 8.5).destination(0.0, miles, latitude, longitude);
        plan.add("ZZAA", 47.0, 8.0);
        plan.add("P", latitude, longitude);
        plan.add("ZZAD", 47.5, 8.0);
        load();
        // Two legs means the middle record and the destination.
        ASSERT_EQ(activeFlightPlan.legCount(), 2u) << miles;
        EXPECT_EQ(activeFlightPlan.legs[0].wpt.ident, ident) << miles;
    }
}

// The first record must be an airport. Neither a user point (USR1) nor a database fix (P) will do.
// In either case nothing is activated and no pilot point is created.
TEST_F(SimulatorPlanImportTest, APlanNotFromAirportToAirportChangesNothing) {
    const struct {
        const char* first;
        double latitude;
        double longitude;
    } starts[] = {{"USR1", 47.3, 8.9}, {"P", 47.5, 8.5}};
    for (const auto& start : starts) {
        plan = SimulatorPlan();
        module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, &plan.block);
        plan.add(start.first, start.latitude, start.longitude);
        plan.add("ZZAD", 47.5, 8.0);
        load();
        EXPECT_EQ(message(), "FLIGHT PLAN IS INVALID") << start.first;
        EXPECT_FALSE(activeFlightPlan.hasOriginAndDestination());
        EXPECT_FALSE(activeFlightPlan.locked);
        EXPECT_EQ(fms().pilotPoints().find("*LL01"), nullptr) << "no point left behind";
    }
    // With no block registered at all, the import gives the same refusal.
    module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, nullptr);
    load();
    EXPECT_EQ(message(), "FLIGHT PLAN IS INVALID") << "no simulator plan";
}

// A user waypoint past a pole is a damaged record: the plan is refused and the route stays.
TEST_F(SimulatorPlanImportTest, AUserPointPastThePoleRefusesThePlan) {
    // A route is typed first so that a refused import can be shown to leave it unchanged.
    typeThenPress("ZZAA", kL1);
    typeThenPress("ZZAD", kR2);
    const std::vector<std::string> route = legIdents(activeFlightPlan);
    // 120, -95 and 90.5 all lie past a pole.
    for (const double latitude : {120.0, -95.0, 90.5}) {
        plan = SimulatorPlan();
        module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, &plan.block);
        plan.add("ZZAB", 47.1666666666667, 8.0);
        plan.add("USR1", latitude, 8.9);
        plan.add("ZZAD", 47.5, 8.0);
        load();
        EXPECT_EQ(message(), "FLIGHT PLAN IS INVALID") << latitude;
        EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA") << latitude;
        EXPECT_EQ(legIdents(activeFlightPlan), route) << latitude;
        EXPECT_EQ(fms().pilotPoints().find("*LL01"), nullptr) << latitude;
    }
    // A latitude of exactly 90 is accepted, and the import replaces the origin with ZZAB.
    plan = SimulatorPlan();
    module.simulator.panel.setNamedBlock(platform::kGpsDataBlockName, &plan.block);
    plan.add("ZZAB", 47.1666666666667, 8.0);
    plan.add("USR1", 90.0, 8.9);
    plan.add("ZZAD", 47.5, 8.0);
    load();
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAB") << "the pole itself is on the earth";
}

} // namespace
} // namespace tavi::test

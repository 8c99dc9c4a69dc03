/*
 * Tests of the ACTIVE FLT PLAN CDU page, built on the CduPlanSession fixture. Each test makes
 * entries with enter() on line keys and presses other keys through fms(). It then checks
 * activeFlightPlan's legs, the drawn rows and cells, the message line, the scratch pad and which
 * page is shown. buildRoute() sets up the route most tests start from, storeLongRoute() writes a
 * stored plan file for the tests where a plan is read over several frames, and chooseCandidateAt()
 * picks a place on WAYPOINTS SELECT. Derived fixtures pass SQL to the base constructor to damage
 * or add database fixes. Anything that depends on time is driven by stepping module.simulator.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/SimulatorPlanImport.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/PilotWptPage.h"
#include "cdu/records/WptSelectPage.h"
#include "core/Format.h"
#include "navdata/GcNav.h"
#include "support/CduInitialisation.h"
#include "support/CduPlanSession.h"
#include "support/PlannedProfile.h"
#include "support/PredictionRoute.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace tavi::test {
namespace {

using namespace cdu_key;

// Name the long plan is saved under and typed into the scratch pad; it is also expected as the via
// of each spliced leg and back in the scratch pad when a read route is refused.
constexpr char kRouteName[] = "LONGROUTE";
// Points of a stored route read over a few frames.
constexpr std::size_t kLongRoute = 1000;
// Message expected when a read route no longer has a fix to go in before.
constexpr char kNotInserted[] = "STORED FPL NOT INSERTED";

// The constructor opens the page at sub-page 1, so every test starts on ACTIVE FLT PLAN whatever
// the session showed before.
class ActiveFlightPlanPageTest : public CduPlanSession {
protected:
    // navSql goes to CduPlanSession; derived fixtures use it to change the navigation database
    // before the test runs.
    explicit ActiveFlightPlanPageTest(const std::string& navSql = "") : CduPlanSession(navSql) {
        fms().setPage(cdu_page::kActiveFlightPlan, 1);
    }

    // ZZAA to ZZAD over P, Q, R and S.
    void buildRoute() {
        // The origin is typed on L1 and the destination on R2 of the start page.
        enter("ZZAA", kL1);
        enter("ZZAD", kR2);
        // P on L2 becomes the first leg, and ZZAD on L3 puts the destination's fix behind it.
        enter("P", kL2);
        enter("ZZAD", kL3);
        // A1.S typed on ZZAD's line adds Q, R and S after P along the airway, and leaves a (DISC)
        // before ZZAD, as the assert shows.
        enter("A1.S", kL3);
        ASSERT_EQ(legIdents(activeFlightPlan),
                  (std::vector<std::string>{"P", "Q", "R", "S", "(DISC)", "ZZAD"}));
        // On sub-page 2, L1 to L3 hold the third to fifth legs (R, S, (DISC)), so L3 is the break
        // that the delete removes.
        fms().activeFplPage().subPage = 2;
        enter("*DELETE*", kL3);
        fms().activeFplPage().subPage = 1;
        // Clearing the queue makes sure a test that checks message() sees only what its own
        // entries raised.
        fms().messages().clear();
    }
    // A stored plan of that many points, R and S in turn; the point lost, if any, names a fix the
    // database does not hold.
    void storeLongRoute(const std::string& name, std::size_t points,
                        std::size_t lostPoint = kLongRoute) {
        // Both ends are ZZAB, and the legs alternate between R and S. For example, 1000 points
        // give R, S, …, R, S, ending on S, which is why the spliced route in the long-route test
        // ends in S before its (DISC).
        const FlightPlanContext& context = fms().planContext();
        FlightPlan plan;
        plan.setName(name);
        std::vector<Waypoint> found;
        fms().navDatabase().searchAirports("ZZAB", found);
        plan.setOrigin(found.front(), context);
        plan.setDestination(found.front(), context);
        std::vector<Waypoint> fixes;
        // searchWpts is taken to find each of R and S; front() is the first match.
        for (const char* ident : {"R", "S"}) {
            found.clear();
            fms().navDatabase().searchWpts(ident, found);
            fixes.push_back(found.front());
        }
        for (std::size_t i = 0; i < points; ++i) {
            FlightPlanLeg leg;
            leg.wpt = fixes[i % 2];
            plan.legs.push_back(leg);
        }
        // The plan must be on disk before fileFor() can name its file below.
        ASSERT_TRUE(fms().storedPlans().savePlanFile(plan));
        // The default lostPoint equals kLongRoute, so with the default count nothing is damaged;
        // only an index below points is damaged.
        if (lostPoint < points) {
            const std::filesystem::path file = *fms().storedPlans().fileFor(name);
            std::stringstream text;
            text << std::ifstream(file).rdbuf();
            std::string damaged = text.str();
            // The saved file holds each point as a key of the form Wpt.<index>.ident=, and find()
            // takes its first occurrence.
            const std::string point = "Wpt." + std::to_string(lostPoint) + ".ident=";
            const std::size_t at = damaged.find(point);
            ASSERT_NE(at, std::string::npos);
            // One character after the key, the whole one-letter ident R or S, becomes GONE, so the
            // file now names a point that differs from what was saved.
            damaged.replace(at + point.size(), 1, "GONE");
            // Binary and truncating, so the file is rewritten byte for byte with only that change.
            std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        }
    }
    // The candidate at that latitude, chosen on WAYPOINTS SELECT.
    void chooseCandidateAt(double latitude) {
        ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect);
        const std::vector<Waypoint>& candidates = fms().wptSelectPage().candidates;
        // Latitudes are compared exactly; callers pass the latitude as the database holds it.
        const auto found = std::find_if(candidates.begin(), candidates.end(),
                                        [&](const Waypoint& w) { return w.latitude == latitude; });
        ASSERT_NE(found, candidates.end());
        const auto index = static_cast<int32_t>(found - candidates.begin());
        // The select page shows three candidates per page: NEXT is pressed index / 3 times, then
        // key code index % 3 picks the line. For example, index 4 gives one NEXT and key code 1.
        for (int32_t page = 0; page < index / 3; ++page) {
            fms().pressKey(cdu_key::kNext);
        }
        fms().pressKey(index % 3);
    }
};

// With only an origin the page keeps its start layout: ORIGIN, LOAD FS FPL, DEST, RECALL OR CREATE
// and FPL LIST.
TEST_F(ActiveFlightPlanPageTest, WithoutBothEndsItIsTheStartPage) {
    enter("ZZAA", kL1);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    const std::vector<std::string> expected = {
        "   ACTIVE FLT PLAN   1/1",
        " ORIGIN",
        "ZZAA",
        "?LOAD FS FPL       DEST",
        "                   -----",
        " RECALL OR CREATE",
        "    FPL NAMED ----------",
        "?FPL LIST     PERF INIT?",
    };
    // Each of the eight rows is compared, and the row index is streamed so that a failure names
    // it.
    for (int32_t r = 0; r < 8; ++r) {
        EXPECT_EQ(row(r), expected[static_cast<std::size_t>(r)]) << r;
    }
    // The origin ident is large yellow, the destination dashes green, the plan-name dashes amber,
    // and labels small.
    EXPECT_EQ(cell(2, 0).colour, CduColour::Yellow);
    EXPECT_TRUE(cell(2, 0).large);
    EXPECT_EQ(cell(4, 23).colour, CduColour::Green);
    EXPECT_EQ(cell(6, 14).colour, CduColour::Amber);
    EXPECT_FALSE(cell(1, 1).large);
    screenshot("ActiveFltPlanStart");
}

TEST_F(ActiveFlightPlanPageTest, ARouteTypedLineByLine) {
    buildRoute();
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q", "R", "S", "ZZAD"}));
    // The leading slash leaves the speed empty: FL240A sets Q, the leg on L3, to 24000 ft at or
    // above.
    enter("/FL240A", kR3);
    const LegConstraints& atQ = activeFlightPlan.legs[1].vnav;
    EXPECT_EQ(atQ.altitude, 24000);
    EXPECT_EQ(atQ.kind, kAltitudeAtOrAbove);
    EXPECT_TRUE(atQ.hasAltitude);
    EXPECT_EQ(fms().scratchPad().text(), "");
    // Five legs plus the origin and the DEST line fill three sub-pages: 1 holds the origin, P and
    // Q; 2 holds R, S and ZZAD; 3 holds DEST on L1.
    EXPECT_EQ(row(0), "   ACTIVE FLT PLAN   1/3");
    EXPECT_EQ(row(1), " ORIGIN         SPD CMD");
    EXPECT_EQ(row(2), "ZZAA           ---/-----");
    EXPECT_EQ(row(4).substr(0, 1), "P");
    // P is the first leg and so the active one, drawn magenta; later legs are green.
    EXPECT_EQ(cell(4, 0).colour, CduColour::Magenta) << "the active waypoint";
    EXPECT_EQ(cell(6, 0).colour, CduColour::Green);
    EXPECT_EQ(row(6).substr(0, 1), "Q");
    EXPECT_EQ(row(6).substr(18), "FL240A");
    EXPECT_EQ(cell(6, 23).colour, CduColour::Cyan);
    EXPECT_TRUE(cell(6, 23).large) << "an entered altitude";
    EXPECT_EQ(row(7), "?DEPARTURE    PERF INIT?");
    screenshot("ActiveFltPlan");
    // Two NEXT presses move from sub-page 1 to sub-page 3.
    fms().pressKey(cdu_key::kNext);
    fms().pressKey(cdu_key::kNext);
    EXPECT_EQ(row(0), "   ACTIVE FLT PLAN   3/3");
    EXPECT_EQ(row(1), "                   DEST");
    EXPECT_EQ(row(2), "                    ZZAD");
    fms().pressKey(cdu_key::kNext);
    EXPECT_EQ(fms().activeFplPage().subPage, 1) << "NEXT wraps";
    fms().pressKey(cdu_key::kPrev);
    EXPECT_EQ(fms().activeFplPage().subPage, 3) << "PREV wraps";
    // The legs are deleted on the plan itself, not through the page, while sub-page 3 is shown. R,
    // S and ZZAD then fill sub-page 1's L2 and L3 and sub-page 2's L1, with DEST on L2 of sub-page
    // 2.
    activeFlightPlan.deleteLeg(0, fms().planContext());
    activeFlightPlan.deleteLeg(0, fms().planContext());
    EXPECT_EQ(row(0), "   ACTIVE FLT PLAN   2/2")
        << "a plan shrunk below the sub-page shown shows its last sub-page";
    EXPECT_EQ(row(2).substr(0, 4), "ZZAD");
    EXPECT_EQ(row(3), "                   DEST");
    EXPECT_EQ(row(7), "?DEPARTURE    PERF INIT?");
}

TEST_F(ActiveFlightPlanPageTest, TheSpeedCommandShowsWhatVnavCommands) {
    buildRoute();
    // Performance is entered and confirmed so that VNAV has what it needs to command a speed.
    enterPerformance();
    confirmPerformanceByKeys(fms());
    fms().pressKey(kFpl);
    PerfInit& perf = fms().perfInit();
    // No departure speed: on the ground at the origin it would command DEP SPEED.
    perf.depDist = 0.0;
    enter("/FL240A", kR3);
    // Two frames give VNAV a valid state after the constraint entry.
    module.simulator.step();
    module.simulator.step();
    const VnavState& vnav = fms().vnav().state;
    ASSERT_TRUE(vnav.valid);
    ASSERT_GT(vnav.speedCommandIas, 0);
    ASSERT_EQ(vnav.speedCommandIas, 240) << "below the speed-limit altitude";
    ASSERT_DOUBLE_EQ(vnav.speedCommandMach, 0.56);
    // Low down the speed is the limiting one of the two and is drawn large.
    EXPECT_EQ(row(2), "ZZAA            240/.56M");
    // The Mach part is cyan and small; the speed digits and slash before it are large.
    EXPECT_EQ(cell(2, 23).colour, CduColour::Cyan);
    EXPECT_FALSE(cell(2, 23).large);
    EXPECT_TRUE(cell(2, 16).large);
    EXPECT_TRUE(cell(2, 19).large);
}

// The predictions run as soon as a constraint changes; for two seconds after a run the values
// predicted on the legs show as hyphens, those the pilot entered as they are.
TEST_F(ActiveFlightPlanPageTest, AConstraintEditRunsThePredictionsFreshOnesShowAsHyphens) {
    buildRoute();
    enterPerformance();
    confirmPerformanceByKeys(fms());
    // Forty frames move the simulator time on, so that the run caused by the key below is later
    // than any before it.
    for (int frame = 0; frame < 40; ++frame) {
        module.simulator.step();
    }
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    const uint32_t before = fms().predictions().time;
    enter("/FL240A", kR3);
    // The key runs the predictions at once, so their time equals the current simulator time.
    EXPECT_EQ(fms().predictions().time, fms().planContext().simTimeMs()) << "run by the key itself";
    EXPECT_GT(fms().predictions().time, before);
    EXPECT_TRUE(fms().predictionsAvailable()) << "a complete initialisation predicts the new route";
    // A leg whose altitude and speed only the predictions give.
    const auto predictOnP = [] {
        std::vector<PlannedLeg> profile = enteredProfile(activeFlightPlan);
        PlannedLeg& p = profile[0];
        p.kind = kAltitudeAtOrAbove;
        p.altitude = 9000;
        p.speed = 250;
        p.phase = kPhaseClimb;
        p.hasAltitude = false;
        p.hasSpeed = false;
        activeFlightPlan.setProfile(profile);
    };
    predictOnP();
    // Within two seconds of the run, P's predicted speed and altitude show as large hyphens over
    // columns 15 to 23.
    EXPECT_EQ(row(4).substr(15), "---/-----");
    EXPECT_TRUE(cell(4, 23).large);
    EXPECT_TRUE(cell(4, 15).large);
    EXPECT_EQ(row(6).substr(18), "FL240A") << "an entered altitude stays";
    screenshot("ActiveFltPlanFresh");
    // R2 is P's constraint line; the delete clears the scratch pad and runs the predictions again.
    enter("*DELETE*", kR2);
    EXPECT_EQ(fms().scratchPad().text(), "");
    EXPECT_EQ(fms().predictions().time, fms().planContext().simTimeMs()) << "a deletion runs them";

    // After forty more frames at least 2000 ms have passed since the last run, which the assert
    // checks, so the values no longer count as fresh.
    for (int frame = 0; frame < 40; ++frame) {
        module.simulator.step();
    }
    ASSERT_GE(fms().planContext().simTimeMs() - fms().predictions().time, 2000u);
    // P's predicted values are set again after the deletion and its run.
    predictOnP();
    // Columns 15 to 17 hold 250, column 18 the slash and 19 to 23 9000A; only the slash stays
    // large.
    EXPECT_EQ(row(4).substr(15), "250/9000A");
    EXPECT_FALSE(cell(4, 23).large) << "a predicted altitude is small";
    EXPECT_FALSE(cell(4, 15).large);
    EXPECT_TRUE(cell(4, 18).large) << "the slash";
    screenshot("ActiveFltPlanPredicted");
}

TEST_F(ActiveFlightPlanPageTest, TemporaryPointsAreNamedAndInserted) {
    buildRoute();
    // A place/bearing/distance from P, typed on Q's line, goes in before Q as *PBD01.
    enter("P/090/10", kL3);
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "*PBD01", "Q", "R", "S", "ZZAD"}));
    // Each latitude/longitude point goes in before the leg on L3, so the newer one becomes
    // legs[1]; the names go *LL01, then *LL03.
    enter("N4700.0E00800.0", kL3);
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "*LL01");
    enter("N4710.0E00810.0", kL3);
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "*LL03");
    fms().activeFplPage().subPage = 2;
    // On sub-page 2 the legs *LL01, *PBD01 and Q fill L1 to L3, so Q/-5 makes *PD01 just before Q.
    enter("Q/-5", kL3);
    EXPECT_EQ(
        legIdents(activeFlightPlan),
        (std::vector<std::string>{"P", "*LL03", "*LL01", "*PBD01", "*PD01", "Q", "R", "S", "ZZAD"}))
        << "5 nm before Q, on the line pressed";
    // The temporary point is held in pilotPoints with its kind, but written to no file in the
    // custom folder.
    EXPECT_EQ(fms().pilotPoints().find("*PBD01")->ppType, PilotPointType::PlaceBearingDistance);
    EXPECT_FALSE(std::filesystem::exists(customFolder() / "*PBD01.ri2v.wpt"))
        << "temporary points have no file";
}

TEST_F(ActiveFlightPlanPageTest, RefusedEntriesChangeNothing) {
    buildRoute();
    // Each case is typed on its key and must leave the given message, the text still in the
    // scratch pad, the legs unchanged and the page unchanged.
    const struct {
        const char* entry;
        int32_t key;
        const char* message;
    } cases[] = {
        {"ABCDEFG", kL2, "INVALID ENTRY"},
        {"A1.XX", kL3, "WAYPOINT NOT FOUND"},
        {"FL240X", kR3, "INVALID ENTRY"},
        {"ZZAB", kR1, "INVALID ENTRY"},
        {"ZZPO/090/10", kL3, "BRG/CRS MUST BE IN TRUE"},
        {"XYZQ/090/10", kL3, "WAYPOINT NOT FOUND"},
        {"Q/0", kL3, "INVALID ENTRY"},
        {"P/5", kL3, "INVALID ENTRY"},
    };
    const std::vector<std::string> before = legIdents(activeFlightPlan);
    // The cases run in order on the same route; each one's message replaces the one before.
    for (const auto& c : cases) {
        enter(c.entry, c.key);
        EXPECT_EQ(message(), c.message) << c.entry;
        EXPECT_EQ(fms().scratchPad().text(), c.entry) << c.entry;
        EXPECT_EQ(legIdents(activeFlightPlan), before) << c.entry;
        EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << c.entry;
    }
}

// Fixes whose positions in the database are not numbers, or not on the earth.
class DamagedFixEntryTest : public ActiveFlightPlanPageTest {
protected:
    // Four waypoint rows are changed: a latitude that is not a number, a longitude past the range
    // of a double, a latitude past 90° and a longitude that is text.
    DamagedFixEntryTest()
        : ActiveFlightPlanPageTest("UPDATE Waypoints SET Latitude = 'nan' WHERE ID = 5;"
                                   "UPDATE Waypoints SET Longtitude = 1e999 WHERE ID = 11;"
                                   "UPDATE Waypoints SET Latitude = 95.0 WHERE ID = 9;"
                                   "UPDATE Waypoints SET Longtitude = 'x' WHERE ID = 6;") {}
};

// A fix the database holds at no place on the earth is a fix it does not hold: the crew is
// offered to define it, and the route takes no point of it.
TEST_F(DamagedFixEntryTest, IsTreatedAsNotInTheDatabase) {
    buildRoute();
    const std::vector<std::string> before = legIdents(activeFlightPlan);
    // Each ident is typed from sub-page 1 and opens PILOT WAYPOINT, as an unknown ident does,
    // without adding a leg.
    for (const char* ident : {"ABCDE", "K2", "T"}) {
        fms().setPage(cdu_page::kActiveFlightPlan, 1);
        enter(ident, kL3);
        EXPECT_EQ(fms().currentPage, cdu_page::kPilotWaypoint) << ident << ": PILOT WAYPOINT";
        EXPECT_EQ(legIdents(activeFlightPlan), before) << ident;
    }
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    enter("TWIN", kL3);
    // Only one TWIN remains usable, so it goes straight into the route without WAYPOINTS SELECT.
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << "one TWIN is left to choose";
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        if (leg.wpt.ident == "TWIN") {
            // Any TWIN in the route must be the one at 48.0° N.
            EXPECT_EQ(leg.wpt.latitude, 48.0);
        }
    }
    // Exactly one leg, the TWIN, was added.
    EXPECT_EQ(activeFlightPlan.legCount(), before.size() + 1);
}

TEST_F(ActiveFlightPlanPageTest, UnknownAndAmbiguousIdentsOpenTheirPages) {
    buildRoute();
    // An ident with no match opens PILOT WAYPOINT, preset with that ident and set to return to
    // this page.
    enter("NOWPT", kL3);
    EXPECT_EQ(fms().currentPage, cdu_page::kPilotWaypoint) << "PILOT WAYPOINT";
    EXPECT_EQ(fms().pilotWptPage().point.ident, "NOWPT");
    EXPECT_EQ(fms().pilotWptPage().returnPage, cdu_page::kActiveFlightPlan);
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    // An ident with two matches opens WAYPOINTS SELECT with both candidates, aimed back at this
    // page.
    enter("TWIN", kL3);
    EXPECT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << "WAYPOINTS SELECT";
    EXPECT_EQ(fms().wptSelectPage().candidates.size(), 2u);
    EXPECT_EQ(fms().wptSelectPage().targetPage, cdu_page::kActiveFlightPlan);
}

TEST_F(ActiveFlightPlanPageTest, DirectToAndANewOrigin) {
    buildRoute();
    // DIR turns on direct mode: row 1 reads ----- DIRECT in reverse video and row 7 offers
    // PATTERN.
    fms().pressKey(cdu_key::kDir);
    EXPECT_TRUE(fms().activeFplPage().dirMode);
    EXPECT_EQ(row(1).substr(0, 12), "----- DIRECT");
    EXPECT_TRUE(cell(1, 6).reverse);
    EXPECT_EQ(row(7).substr(0, 8), "?PATTERN");
    // In direct mode a fix typed on L3 becomes the active leg, ending the mode and clearing the
    // scratch pad.
    enter("R", kL3);
    EXPECT_FALSE(fms().activeFplPage().dirMode);
    EXPECT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt.ident, "R");
    EXPECT_EQ(fms().scratchPad().text(), "");
    // A new origin on L1 starts a new plan with no legs and resets the destination to the Plain
    // kind.
    enter("ZZAB", kL1);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAB") << "an entry on the FROM line starts anew";
    EXPECT_EQ(activeFlightPlan.dest.kind, WaypointKind::Plain);
    EXPECT_TRUE(activeFlightPlan.legs.empty());
}

TEST_F(ActiveFlightPlanPageTest, DeletesAndRecalls) {
    buildRoute();
    enter("/FL240A", kR3);
    // An empty scratch pad on a line key copies that line's value into the scratch pad.
    enter("", kR3);
    EXPECT_EQ(fms().scratchPad().text(), "FL240A") << "recall of the constraint";
    enter("", kL3);
    EXPECT_EQ(fms().scratchPad().text(), "Q") << "recall of the ident";
    // R3 deletes only Q's constraint, and L3 then deletes Q itself.
    enter("*DELETE*", kR3);
    EXPECT_FALSE(activeFlightPlan.legs[1].vnav.hasAltitude);
    enter("*DELETE*", kL3);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "R", "S", "ZZAD"}));
    enter("*DELETE*", kR1);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "R", "S", "ZZAD"}))
        << "R1 on the FROM line deletes nothing";
    // L1 on sub-page 1 is the origin line, and a delete there clears the whole plan.
    enter("*DELETE*", kL1);
    EXPECT_FALSE(activeFlightPlan.hasOriginAndDestination()) << "the whole plan goes";
}

TEST_F(ActiveFlightPlanPageTest, PatternKeywordsOnTheLegOfTheLine) {
    buildRoute();
    // *FLYOVER* on L3 marks Q's leg fly-over; an F in reverse video shows at column 5 of Q's label
    // row.
    enter("*FLYOVER*", kL3);
    EXPECT_TRUE(activeFlightPlan.legs[1].trmLeg.flyOver);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(row(5).substr(5, 1), "F");
    EXPECT_TRUE(cell(5, 5).reverse);
    // The altitude typed on R3 sets the leg time of the hold: 14000 ft gives 1.5 min and 13999 ft
    // gives 1.0 min. The hold speed is 220 kt as true airspeed, about 270.4 kt, and the leg length
    // is minutes × speed / 60, for example 1.5 × 270.4 / 60 ≈ 6.76 nm.
    for (const auto& [altitude, minutes] : {std::pair{"14000", 1.5}, {"13999", 1.0}}) {
        fms().setPage(cdu_page::kActiveFlightPlan, 1);
        enter(altitude, kR3);
        enter("*HOLD*", kL3);
        EXPECT_EQ(fms().currentPage, cdu_page::kHoldingPattern) << altitude;
        const HoldingPattern& hold = activeFlightPlan.legs[1].holding;
        EXPECT_DOUBLE_EQ(hold.legTimeMin, minutes) << altitude;
        EXPECT_NEAR(hold.holdSpeed, 270.4, 0.1) << "220 kt, true at " << altitude << " ft";
        EXPECT_NEAR(hold.legLength, minutes * hold.holdSpeed / 60.0, 1e-9) << altitude;
    }
    // A hold marked active, with a 2-minute leg time, must keep that time when *HOLD* is entered
    // again.
    activeFlightPlan.legs[1].holding.active = 1;
    activeFlightPlan.legs[1].holding.legTimeMin = 2.0;
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    enter("*HOLD*", kL3);
    EXPECT_DOUBLE_EQ(activeFlightPlan.legs[1].holding.legTimeMin, 2.0) << "an active hold stays";
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    const struct {
        const char* keyword;
        int32_t key;
    } refused[] = {{"*FLYOVER*", kL3}, {"*PCDR TURN*", kL3}, {"*INTERCEPT*", kL1}};
    for (const auto& [keyword, key] : refused) {
        // *INTERCEPT* is tried on L1 of the last sub-page.
        if (key == kL1) {
            fms().activeFplPage().subPage = ActiveFplPage::pageCount();
        }
        enter(keyword, key);
        EXPECT_EQ(message(), "INVALID ENTRY") << keyword;
        EXPECT_EQ(fms().scratchPad().text(), keyword) << keyword;
        EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << keyword;
    }
    fms().activeFplPage().subPage = 1;
    // The first leg is made an RF arc, so *ORBIT* on its line (L2) is refused.
    activeFlightPlan.legs[0].trmLeg.legType = TerminalLegType::RF;
    enter("*ORBIT*", kL2);
    EXPECT_EQ(message(), "INVALID ENTRY") << "no pattern on an arc";
    EXPECT_EQ(fms().scratchPad().text(), "*ORBIT*");
}

TEST_F(ActiveFlightPlanPageTest, AWaypointOnTheDestinationAtTheFootOfASubPageTurnsThePage) {
    enter("ZZAA", kL1);
    enter("ZZAD", kR2);
    enter("ZZAD", kL2);
    // The origin, the one leg ZZAD and the DEST line make three lines, so DEST is on L3 at the
    // foot of sub-page 1.
    ASSERT_EQ(ActiveFplPage::activeLineCount(), 3);
    // P typed on the DEST line goes after ZZAD and asks for a page turn, which happens between 0.9
    // s and 1.1 s later.
    enter("P", kL3);
    EXPECT_TRUE(fms().activeFplPage().pageTurnRequested);
    module.simulator.stepSeconds(0.9);
    EXPECT_EQ(fms().activeFplPage().subPage, 1);
    module.simulator.stepSeconds(0.2);
    EXPECT_EQ(fms().activeFplPage().subPage, 2);
    // On sub-page 2, L1 is DEST; Q typed there is appended, and no turn is asked for because the
    // destination line was at the top.
    enter("Q", kL1);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"ZZAD", "P", "Q"}));
    EXPECT_FALSE(fms().activeFplPage().pageTurnRequested) << "the destination was on top";
}

// The pilot leaves the page before the turn's second is up: the turn was for that visit, and
// coming back, a moment or a minute later, finds the page where the pilot opens it.
TEST_F(ActiveFlightPlanPageTest, AnAutomaticPageTurnGoesWithThePageLeftBeforeIt) {
    for (const double awaySeconds : {0.5, 60.0}) {
        enter("ZZAA", kL1);
        enter("ZZAD", kR2);
        enter("ZZAD", kL2);
        ASSERT_EQ(ActiveFplPage::activeLineCount(), 3);
        enter("P", kL3);
        // Leaving for PROG half a second into the turn's wait cancels the turn, whether the page
        // is away for 0.5 s or 60 s.
        module.simulator.stepSeconds(0.5);
        fms().pressKey(cdu_key::kProg);
        module.simulator.stepSeconds(awaySeconds);
        fms().pressKey(cdu_key::kFpl);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        module.simulator.stepSeconds(2.0);
        EXPECT_EQ(fms().activeFplPage().subPage, 1) << awaySeconds;
        EXPECT_EQ(row(0).substr(21), "1/2") << awaySeconds;
        // A delete on L1 clears the plan so that the next pass starts from nothing.
        enter("*DELETE*", kL1);
    }
}

TEST_F(ActiveFlightPlanPageTest, ThePlansAndTheRecordComeBackFromTheStateFile) {
    buildRoute();
    enter("P/090/10", kL3);
    enter("/FL240A", kR3);
    fms().activeFplPage().subPage = 2;
    // The flight state is saved into the module's folder and loaded back after the plans and the
    // page record are reset.
    const std::string flight = (module.folder.path() / "flight.flt").string();
    module.aircraft().saveFlightState(flight);
    const std::vector<std::string> saved = legIdents(activeFlightPlan);
    resetGlobalFlightPlans();
    fms().activeFplPage() = ActiveFplPage();
    module.aircraft().loadFlightState(flight);
    EXPECT_EQ(legIdents(activeFlightPlan), saved);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(activeFlightPlan.legs[1].vnav.altitude, 24000);
    EXPECT_EQ(fms().activeFplPage().subPage, 2);
    // *PBD01 was made before the save, so the next name of that family must be *PBD03 after the
    // load.
    EXPECT_EQ(
        fms().activeFplPage().nextPointName(PointFamily::PlaceBearingDistance, fms().pilotPoints()),
        "*PBD03")
        << "the names go on where they were";
}

// The numbers of a family's names run out after 99: the next name starts again at 01, past the
// names of points still held, and stays an ident the module takes back (no "*PBD101").
TEST_F(ActiveFlightPlanPageTest, PointNamesStartAgainPastTheLastNumber) {
    buildRoute();
    // Makes count points named first, first + 2, … and deletes each at once; for example,
    // makeAndDelete(1, 50) uses *PBD01 to *PBD99.
    const auto makeAndDelete = [&](int first, int count) {
        for (int number = first; number < first + 2 * count; number += 2) {
            enter("P/090/10", kL3);
            ASSERT_EQ(activeFlightPlan.legs[1].wpt.ident, format("*PBD%02d", number));
            enter("*DELETE*", kL3);
        }
    };
    // Makes and keeps a point at the given distance due south of P, named as expected, and checks
    // that the name is a temporary ident.
    const auto makeHeld = [&](const char* name, double distance) {
        enter(format("P/180/%.0f", distance), kL3);
        const Waypoint& made = activeFlightPlan.legs[1].wpt;
        EXPECT_EQ(made.ident, name);
        EXPECT_TRUE(FmsParser::isTemporaryIdent(made.ident)) << made.ident;
        const Waypoint& p = activeFlightPlan.legs[0].wpt;
        // The distance tells a new point from the one already held under that name: 5 nm for
        // *PBD01, 7 nm for *PBD03.
        EXPECT_NEAR(GcNav::distanceBetween(p.latitude, p.longitude, made.latitude, made.longitude),
                    distance, 0.01)
            << name << ": a point of its own, not a held one of that name";
    };
    ASSERT_NO_FATAL_FAILURE(makeAndDelete(1, 50));
    makeHeld("*PBD01", 5.0);
    // 49 more, *PBD03 to *PBD99. The name after 99 would be *PBD01, which is still held, so the
    // next one made is *PBD03.
    ASSERT_NO_FATAL_FAILURE(makeAndDelete(3, 49));
    makeHeld("*PBD03", 7.0);
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "*PBD03", "*PBD01", "Q", "R", "S", "ZZAD"}));
}

TEST_F(ActiveFlightPlanPageTest, DefinitionsWaitForAChoiceOrAreRefused) {
    buildRoute();
    // The place ABC has three candidates, so the definition waits on WAYPOINTS SELECT with the
    // first place pending and no point made yet.
    enter("ABC/090/10", kL3);
    EXPECT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << "three places named ABC";
    EXPECT_TRUE(fms().activeFplPage().definitionPending);
    EXPECT_TRUE(fms().activeFplPage().place1Pending);
    EXPECT_EQ(fms().pilotPoints().find("*PBD01"), nullptr) << "no point before the choice";
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    const std::vector<std::string> before = legIdents(activeFlightPlan);
    // Each pair of radials fails to meet, so the entry is refused and left in the scratch pad.
    for (const char* apart : {"P/270/Q/090", "P/090/P/270", "P/045/P/045"}) {
        enter(apart, kL3);
        EXPECT_EQ(message(), "RADIALS DO NOT INTERSECT") << apart;
        EXPECT_EQ(fms().scratchPad().text(), apart);
        EXPECT_EQ(legIdents(activeFlightPlan), before) << apart;
    }
    enter("P/090/Q/180", kL3);
    // The three refused entries used *RR01, *RR03 and *RR05, so the accepted crossing becomes
    // *RR07.
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "*RR07") << "refused names are used up";
    const PilotPoint* crossing = fms().pilotPoints().find("*RR07");
    ASSERT_NE(crossing, nullptr);
    EXPECT_NEAR(crossing->longitude, 8.7, 0.05);
}

TEST_F(ActiveFlightPlanPageTest, AStoredRouteIsSplicedInFollowedByABreak) {
    // The stored plan goes from ZZAB to ZZAB over R and S and is saved under the name typed below.
    selectedStoredPlan.setName("ZZAB-ZZAC");
    std::vector<Waypoint> fixes;
    fms().navDatabase().findWaypoints("ZZAB", fixes, false);
    selectedStoredPlan.setOrigin(fixes.front(), fms().planContext());
    selectedStoredPlan.setDestination(fixes.front(), fms().planContext());
    for (const char* ident : {"R", "S"}) {
        fixes.clear();
        fms().navDatabase().findWaypoints(ident, fixes, false);
        selectedStoredPlan.insertWaypoint(fixes.front(), selectedStoredPlan.legCount(), false,
                                          fms().planContext());
    }
    ASSERT_TRUE(fms().storedPlans().savePlanFile(selectedStoredPlan));
    enter("ZZAA", kL1);
    enter("ZZAD", kR2);
    enter("P", kL2);
    enter("ZZAD", kL3);
    // The plan name typed on ZZAD's line splices R and S in before ZZAD, followed by a (DISC);
    // each spliced leg keeps the plan name as its via.
    enter("ZZAB-ZZAC", kL3);
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "R", "S", "(DISC)", "ZZAD"}));
    EXPECT_EQ(activeFlightPlan.legs[1].via, "ZZAB-ZZAC");
}

// A stored plan longer than a frame's slice is read while the crew goes on editing: the line
// it was typed on says READING and how far, the legs stay as they were, and the whole route goes
// in, followed by a break, before the fix it was typed before, wherever the edits moved that fix.
TEST_F(ActiveFlightPlanPageTest, ALongStoredRouteGoesInBeforeItsFixOnceRead) {
    buildRoute();
    storeLongRoute(kRouteName, kLongRoute);
    // The read starts on Q's line: the first slice reads 400 of the 1000 points, the legs stay
    // unchanged, and the scratch pad and message line are left empty.
    enter(kRouteName, kL3);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q", "R", "S", "ZZAD"}));
    EXPECT_EQ(fms().scratchPad().text(), "");
    EXPECT_EQ(message(), "");
    EXPECT_EQ(row(5), "READING 400/1000") << "the label of Q's line";
    EXPECT_EQ(row(6).substr(0, 1), "Q");

    module.simulator.step();
    EXPECT_EQ(row(5), "READING 800/1000");
    // T goes in before Q; on sub-page 2, L2 is then R, which is deleted. The READING label moves
    // with Q to sub-page 2's L1.
    enter("T", kL3);
    fms().activeFplPage().subPage = 2;
    enter("*DELETE*", kL2);
    fms().activeFplPage().subPage = 1;
    ASSERT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "T", "Q", "S", "ZZAD"}));
    EXPECT_EQ(row(5).find("READING"), std::string::npos) << "T's line: " << row(5);
    fms().activeFplPage().subPage = 2;
    EXPECT_EQ(row(1).rfind("READING 800/1000", 0), 0u) << "Q's line, moved down: " << row(1);
    fms().activeFplPage().subPage = 1;

    int frames = 0;
    // pointIn() stays true while a splice waits for its fix; the loop stops after ten frames at
    // the most.
    while (fms().storedRouteSplice().pointIn(activeFlightPlan) && frames < 10) {
        module.simulator.step();
        ++frames;
    }
    // One frame reads the last 200 points and the next puts the route in.
    EXPECT_EQ(frames, 2) << "the last slice, then the route in in a frame of its own";
    const std::vector<std::string> legs = legIdents(activeFlightPlan);
    // P, T, Q, S and ZZAD, plus 1000 spliced points and a (DISC), make 1006 legs. The points run
    // from legs[2] to legs[1001], before Q.
    ASSERT_EQ(legs.size(), kLongRoute + 6);
    EXPECT_EQ(std::vector<std::string>(legs.begin(), legs.begin() + 4),
              (std::vector<std::string>{"P", "T", "R", "S"}));
    EXPECT_EQ(std::vector<std::string>(legs.end() - 5, legs.end()),
              (std::vector<std::string>{"S", "(DISC)", "Q", "S", "ZZAD"}));
    EXPECT_EQ(activeFlightPlan.legs[2].via, kRouteName);
    EXPECT_EQ(activeFlightPlan.legs[kLongRoute + 1].via, kRouteName);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(row(5).rfind("READING", 0), std::string::npos) << row(5);
}

// What leaves a long route no place to go, or no route, while it is read: the crew is told, finds
// the plan's name back in the scratch pad, and the legs are as the crew's own edits left them.
struct RouteReadCase {
    // Used as the name of the test instance.
    const char* name;
    // Route point that the database no longer holds; none at the end.
    std::size_t lostPoint;
    // Typed during the read, on the line of the key.
    const char* typed;
    // Line key on which typed is entered.
    int32_t key;
    // Message expected once the read ends.
    const char* message;
    // Leg idents expected after the crew's edit and the read.
    std::vector<std::string> legs;
};

class StoredRouteNotSplicedTest : public ActiveFlightPlanPageTest,
                                  public testing::WithParamInterface<RouteReadCase> {};

TEST_P(StoredRouteNotSplicedTest, TheCrewIsToldAndKeepsTheName) {
    const RouteReadCase& c = GetParam();
    buildRoute();
    storeLongRoute(kRouteName, kLongRoute, c.lostPoint);
    enter(kRouteName, kL3);
    // Q's label line must show READING before the edit.
    ASSERT_EQ(row(5).rfind("READING", 0), 0u) << row(5);
    // An empty typed means no edit is made during the read.
    if (*c.typed) {
        enter(c.typed, c.key);
    }
    // Five frames cover the 1000 points, 400 per frame, and the frame that would splice them.
    for (int frame = 0; frame < 5; ++frame) {
        module.simulator.step();
    }
    EXPECT_FALSE(fms().storedRouteSplice().pointIn(activeFlightPlan));
    EXPECT_EQ(message(), c.message);
    // The plan's name goes back to the scratch pad so the crew can enter it again.
    EXPECT_EQ(fms().scratchPad().text(), kRouteName);
    EXPECT_EQ(legIdents(activeFlightPlan), c.legs);
    for (int32_t r = 1; r <= 6; ++r) {
        EXPECT_EQ(row(r).find("READING"), std::string::npos) << r << ": " << row(r);
    }
}

const RouteReadCase kRouteReadCases[] = {
    {"ItsFixDeleted", kLongRoute, "*DELETE*", kL3, kNotInserted, {"P", "R", "S", "ZZAD"}},
    {"ItsFixFlownDirectTo", kLongRoute, "Q", kL2, kNotInserted, {"Q", "R", "S", "ZZAD"}},
    {"ThePlanCleared", kLongRoute, "*DELETE*", kL1, kNotInserted, {}},
    {"APointLostFarIn", 700, "", kL3, "FPL CONTAINS INVALID WPT", {"P", "Q", "R", "S", "ZZAD"}},
};

// Each instance is named after the name field of its case.
INSTANTIATE_TEST_SUITE_P(Read, StoredRouteNotSplicedTest, testing::ValuesIn(kRouteReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An unknown ident opens PILOT WAYPOINT; the point defined there, whichever way, goes where the
// ident was typed: a leg at its line or the destination.
TEST_F(ActiveFlightPlanPageTest, APilotWaypointDefinedOnItsPageCompletesTheEntry) {
    buildRoute();
    enter("NEW1", kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kPilotWaypoint);
    // The position on L2 defines NEW1, which goes in before Q and is written to the custom folder,
    // while PILOT WAYPOINT stays shown.
    enter("N4733.0E00836.0", kL2);
    EXPECT_EQ(fms().currentPage, cdu_page::kPilotWaypoint) << "the page stays";
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "NEW1", "Q", "R", "S", "ZZAD"}));
    EXPECT_TRUE(std::filesystem::exists(customFolder() / "NEW1.ri2v.wpt"));
    enter("", kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);

    enter("NEW2", kL3);
    // A place/bearing/distance typed on the PILOT WAYPOINT page with an ambiguous place goes
    // through WAYPOINTS SELECT first, and L1 then finishes NEW2.
    enter("ABC/090/10", kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << "three places named ABC";
    enter("", kL1);
    EXPECT_EQ(fms().currentPage, cdu_page::kPilotWaypoint);
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "NEW2") << "finished on WAYPOINTS SELECT";

    fms().setPage(cdu_page::kActiveFlightPlan, ActiveFplPage::pageCount());
    // (activeLineCount() − 1) % 3 is the offset of the destination's line on the last sub-page,
    // counted from R1; with three lines, as in the page-turn test, the offset is 2.
    enter("NEW3", kR1 + (ActiveFplPage::activeLineCount() - 1) % 3);
    ASSERT_EQ(fms().currentPage, cdu_page::kPilotWaypoint);
    EXPECT_TRUE(fms().activeFplPage().destinationPending);
    enter("P/180/5", kL3);
    EXPECT_EQ(activeFlightPlan.dest.ident, "NEW3") << "it becomes the destination, not a leg";
    EXPECT_EQ(legIdents(activeFlightPlan).back(), "ZZAD");
}

// A place/bearing/distance or two-radial point whose place has several candidates waits for
// WAYPOINTS SELECT; the choice makes the point and enters it where it was typed.
TEST_F(ActiveFlightPlanPageTest, TheChosenPlaceFinishesAWaitingTemporaryPoint) {
    buildRoute();
    enter("ABC/090/10", kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect);
    // R1 on WAYPOINTS SELECT returns to the page and puts back the whole definition, so L3 can
    // open the choice again.
    enter("", kR1);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << "RETURN";
    EXPECT_EQ(fms().scratchPad().text(), "ABC/090/10") << "the definition, not only its place";
    fms().pressKey(kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect);
    // L1 picks the first candidate, and the new point must lie 10 nm from it.
    const Waypoint nearest = fms().wptSelectPage().candidates.front();
    enter("", kL1);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "*PBD01", "Q", "R", "S", "ZZAD"}));
    const PilotPoint* pbd = fms().pilotPoints().find("*PBD01");
    ASSERT_NE(pbd, nullptr);
    EXPECT_NEAR(
        GcNav(nearest.latitude, nearest.longitude).distanceTo(pbd->latitude, pbd->longitude), 10.0,
        1e-6);

    // P is unique, so only ABC is chosen; the radials meet south of P near 8.5° E.
    enter("P/180/ABC/090", kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << "only the second place in doubt";
    enter("", kL1);
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "*RR01");
    const PilotPoint* crossing = fms().pilotPoints().find("*RR01");
    ASSERT_NE(crossing, nullptr);
    EXPECT_NEAR(crossing->longitude, 8.5, 0.01) << "south of P";

    // Both places are ABC, so they are chosen one after the other, by latitude 47.2 and then 50.0.
    enter("ABC/045/ABC/180", kL3);
    chooseCandidateAt(47.2);
    EXPECT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << "then the second place";
    EXPECT_EQ(fms().wptSelectPage().entryText, "ABC");
    chooseCandidateAt(50.0);
    EXPECT_EQ(message(), "");
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "*RR03");

    fms().setPage(cdu_page::kActiveFlightPlan, ActiveFplPage::pageCount());
    // The definition typed on the destination line becomes the destination once its place is
    // chosen.
    enter("ABC/090/20", kR1 + (ActiveFplPage::activeLineCount() - 1) % 3);
    enter("", kL1);
    EXPECT_EQ(activeFlightPlan.dest.ident, "*PBD03") << "typed on the destination line";
    screenshot("ActiveFltPlanTemporaryPoints");
    EXPECT_FALSE(fms().activeFplPage().definitionPending);
    EXPECT_EQ(message(), "");
}

// Two radials of one place meet nowhere, and a bearing from a place far north must be true.
class PolarPlace : public ActiveFlightPlanPageTest {
protected:
    // Adds a fourth ABC at 75° N, 8° E.
    PolarPlace()
        : ActiveFlightPlanPageTest(
              "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, "
              "Collocated, NavaidID) VALUES (90, 'ABC', 75.0, 8.0, 0, NULL);") {}
    void choosePolarPlace() { chooseCandidateAt(75.0); }
};

TEST_F(PolarPlace, RefusedDefinitionsGiveTheEntryBack) {
    buildRoute();
    const std::vector<std::string> before = legIdents(activeFlightPlan);
    const struct {
        const char* entry;
        const char* message;
    } cases[] = {
        {"ABC/090/10", "BRG/CRS MUST BE IN TRUE"},
        {"ABC/090/P/180", "BRG/CRS MUST BE IN TRUE"},
    };
    for (const auto& c : cases) {
        // The polar ABC is chosen after each entry. A magnetic bearing from it is refused, and the
        // text goes back to the scratch pad.
        enter(c.entry, kL3);
        choosePolarPlace();
        EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << c.entry;
        EXPECT_EQ(message(), c.message) << c.entry;
        EXPECT_EQ(fms().scratchPad().text(), c.entry);
        EXPECT_EQ(legIdents(activeFlightPlan), before) << c.entry;
    }
    enter("ABC/090/ABC/270", kL3);
    // L1 twice picks the same first candidate for both places, so radials 090 and 270 of one place
    // never meet.
    fms().pressKey(kL1);
    fms().pressKey(kL1);
    EXPECT_EQ(message(), "RADIALS DO NOT INTERSECT");
    EXPECT_EQ(fms().scratchPad().text(), "ABC/090/ABC/270");
    EXPECT_EQ(legIdents(activeFlightPlan), before);
    // A bearing marked T is true, so the polar place is accepted.
    enter("ABC/090T/10", kL3);
    choosePolarPlace();
    EXPECT_EQ(activeFlightPlan.legs[1].wpt.ident, "*PBD01") << "a true bearing is taken";
}

} // namespace
} // namespace tavi::test

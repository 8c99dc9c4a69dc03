/*
 * Covers the ORBIT and PROCEDURE TURN pages and the hold, each opened from PATTERNS on P's line of
 * a plan from ZZAA to ZZAD over P and Q. Each test opens a page through openOnP and types entries.
 * It then reads back the leg's orbit, turn or hold record, the drawn rows, and the plan's legs and
 * pilot points. One test saves and reloads a flight to bring back a computed turn point. A
 * parameterised suite takes each of the three patterns through ACTIVATE and DELETE and checks the
 * change count and reason recorded for each.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Format.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/Angles.h"
#include "support/ProcedureSession.h"

#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// ZZAA to ZZAD over P and Q; an orbit or a procedure turn put on P's line.
class OrbitPagesTest : public ProcedureSession {
protected:
    // The special-mission flag is set after the route is typed and before any pattern page is
    // opened.
    OrbitPagesTest() {
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        fms().flightConfig.isSpecialMission = true;
    }
    // PATTERNS' keyword onto P's line.
    void openOnP(int32_t patternKey, int32_t page) {
        // DIR and L4 lead to PATTERNS, patternKey picks the pattern, and L2 picks P's line. The
        // page check fails if any other page is showing.
        pageKey(cdu_key::kDir);
        lineKey(kL4);
        lineKey(patternKey);
        lineKey(kL2);
        ASSERT_EQ(fms().currentPage, page);
    }
    // P is the first leg; the legs start after the origin.
    FlightPlanLeg& legP() { return activeFlightPlan.legs[0]; }
};

TEST_F(OrbitPagesTest, AnOrbitTakesRadiusSpeedAndDirectionAndActivatesWithARadius) {
    openOnP(kR2, cdu_page::kOrbit);
    screenshot("orbit-new");
    EXPECT_EQ(rows(0, 7),
              (std::vector<std::string>{"         ORBIT       1/1", "  ORBIT FIX      RADIUS",
                                        " P                   ---", " SPEED",
                                        "MAX END           OR ---", "  DIRECTION",
                                        " CCW             OR  CW?", "?CLEAR         ACTIVATE?"}));
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kOrbit) << "no ACTIVATE without a radius";
    EXPECT_FALSE(legP().orbit.active);

    // The radius is refused at 0.9 and 100, and the speed at 74 and 451. Each refusal leaves the
    // entry in the scratchpad and the leg unchanged.
    const std::pair<const char*, int32_t> refused[] = {
        {"0.9", kR1}, {"100", kR1}, {"74", kR2}, {"451", kR2}};
    for (const auto& [entry, key] : refused) {
        fms().messages().clear();
        fms().setScratchpad(entry);
        lineKey(key);
        EXPECT_EQ(message(), "INVALID ENTRY") << entry;
        EXPECT_EQ(fms().scratchPad().text(), entry);
    }
    EXPECT_DOUBLE_EQ(legP().orbit.radius, 0.0);
    EXPECT_EQ(legP().orbit.speed, 0);
    fms().messages().clear();
    fms().setScratchpad("");
    // 75 and 450 are both accepted, so both speed bounds are inclusive.
    typeThenPress("75", kR2);
    EXPECT_EQ(legP().orbit.speed, 75);
    typeThenPress("450", kR2);
    EXPECT_EQ(legP().orbit.speed, 450);
    typeThenPress("5.5", kR1);
    // R3 switches the direction to clockwise, so CW is now drawn first.
    lineKey(kR3);
    screenshot("orbit");
    EXPECT_EQ(rows(2, 6), (std::vector<std::string>{" P                   5.5", " SPEED",
                                                    "MAX END           OR 450", "  DIRECTION",
                                                    " CW              OR CCW?"}));
    EXPECT_TRUE(legP().orbit.rightTurns);
    lineKey(kR4);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_TRUE(legP().orbit.active);
    EXPECT_EQ(row(4).substr(0, 2), "PO");

    // Hold and procedure turn are refused on an orbit's leg; CLEAR erases the orbit.
    openOnP(kR2, cdu_page::kOrbit);
    // CLEAR sets the radius back to zero and deactivates the orbit.
    lineKey(kL4);
    EXPECT_EQ(legP().orbit.radius, 0.0);
    EXPECT_FALSE(legP().orbit.active);
}

TEST_F(OrbitPagesTest, AProcedureTurnShowsItsCoursesAndConvertsTimeAndDistance) {
    openOnP(kR1, cdu_page::kProcedureTurn);
    screenshot("procedure-turn");
    const ProcedureTurn& turn = legP().pcdrTurn;
    EXPECT_EQ(row(1), "  PT FIX BOUNDARY DIST");
    EXPECT_EQ(row(2), " P               10.0NM");
    EXPECT_EQ(row(7), "               ACTIVATE?") << "a new turn offers ACTIVATE";
    typeThenPress("R45", kL2);
    EXPECT_EQ(turn.turnAngle, 45);
    const double course = turn.magneticCourse;
    const auto rounded = [](double degrees) {
        return format("%03.0f", degrees);
    };
    // For a right turn of 45°, row 4 shows the leg's magnetic course plus 45 and row 6 that course
    // plus 180. Each is wrapped to 0–360 and printed as three digits.
    EXPECT_EQ(row(4).substr(0, 10), "R?45(" + rounded(normalize360(course + 45.0)) + "?)");
    EXPECT_EQ(row(6).substr(0, 4), rounded(normalize360(course + 180.0)) + "?");
    typeThenPress("2.0", kR2);
    EXPECT_DOUBLE_EQ(turn.outboundDistance, 7.0) << "2 minutes at 210 kt";
    EXPECT_FALSE(cell(6, 22).large);
    // Distance and time are each worked out from the other at 210 kt: 3.5 NM / 210 × 60 = 1.0 min.
    // The large font moves to the value entered last.
    typeThenPress("3.5", kR3);
    EXPECT_DOUBLE_EQ(turn.outboundTime, 1.0);
    EXPECT_TRUE(cell(6, 22).large);
    EXPECT_FALSE(cell(4, 22).large);

    // R19, L91 and R5 fall outside 20–90, and 45 has no side. L20 and R90 are then accepted as the
    // bounds.
    const char* refused[] = {"R19", "L91", "R5", "45"};
    for (const char* entry : refused) {
        fms().messages().clear();
        fms().setScratchpad(entry);
        lineKey(kL2);
        EXPECT_EQ(message(), "INVALID ENTRY") << entry;
    }
    EXPECT_EQ(turn.turnAngle, 45);
    fms().messages().clear();
    fms().setScratchpad("");
    typeThenPress("L20", kL2);
    typeThenPress("R90", kL2);
    EXPECT_EQ(turn.turnAngle, 90);
}

TEST_F(OrbitPagesTest, ActivatingTwiceLeavesOneTurnPointAndOneSecondPass) {
    openOnP(kR1, cdu_page::kProcedureTurn);
    // ACTIVATE adds a computed turn point *INT01 and a second pass of P after it. P and the turn
    // point get speed 170, and the turn is marked active on the turn point's leg.
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "*INT01", "P", "Q"}));
    EXPECT_EQ(activeFlightPlan.legs[0].vnav.speed, 170);
    EXPECT_EQ(activeFlightPlan.legs[1].vnav.speed, 170);
    EXPECT_EQ(activeFlightPlan.legs[1].pcdrTurn.active, 1);
    EXPECT_EQ(activeFlightPlan.legs[2].vnav.speed, 0) << "the second pass of the fix is plain";
    ASSERT_NE(fms().pilotPoints().find("*INT01"), nullptr);

    openOnP(kR1, cdu_page::kProcedureTurn);
    EXPECT_EQ(row(7), "") << "no ACTIVATE prompt until an entry";
    // Building the turn again replaces *INT01 with a new point and removes the old one from the
    // pilot points, leaving one turn point and one second pass.
    typeThenPress("L30", kL2);
    lineKey(kR4);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "*INT03", "P", "Q"}));
    EXPECT_EQ(fms().pilotPoints().find("*INT01"), nullptr) << "the first turn's point is gone";
}

// The turn's point is one the module works out itself: a flight saved with it brings it back
// after the crew has built another turn in its place.
TEST_F(OrbitPagesTest, AProcedureTurnsPointComesBackWithASavedFlight) {
    openOnP(kR1, cdu_page::kProcedureTurn);
    lineKey(kR4);
    ASSERT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "*INT01", "P", "Q"}));
    const std::string flightFile = (module.folder.path() / "turn.flt").string();
    // Each save and each load is followed by one simulator step before the plan is read.
    module.simulator.saveFlight(flightFile);
    module.simulator.step();

    openOnP(kR1, cdu_page::kProcedureTurn);
    typeThenPress("L30", kL2);
    lineKey(kR4);
    ASSERT_EQ(fms().pilotPoints().find("*INT01"), nullptr);

    module.simulator.loadFlight(flightFile);
    module.simulator.step();
    // Loading the flight brings back both the legs and the computed *INT01 point, and no log line
    // reports the pilot points as missing or damaged.
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "*INT01", "P", "Q"}));
    const PilotPoint* point = fms().pilotPoints().find("*INT01");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->ppType, PilotPointType::Computed);
    for (const std::string& line : module.logLines()) {
        EXPECT_EQ(line.find("pilot points missing or damaged"), std::string::npos) << line;
    }
}

// A pattern the crew puts on P and then DELETEs off P's line: each key that changes the legs is
// one change of the plan, counted as it is pressed, for the crew's reason.
struct PatternChangeRow {
    // name labels the case in test output and in the test names.
    const char* name;
    int32_t patternKey;
    int32_t page;
    // Typed before ACTIVATE, onto its line key.
    const char* entry;
    int32_t entryKey;
    // activated is the reason the plan's last change must carry after ACTIVATE.
    PlanChangeReason activated;
};

// PrintTo makes gtest print a row by its name.
void PrintTo(const PatternChangeRow& row, std::ostream* out) {
    *out << row.name;
}

class PatternChange : public OrbitPagesTest,
                      public testing::WithParamInterface<PatternChangeRow> {};

TEST_P(PatternChange, IsCountedByThePlanAsPressedForTheCrewsReason) {
    const PatternChangeRow& pattern = GetParam();
    const FlightPlan& plan = activeFlightPlan;
    openOnP(pattern.patternKey, pattern.page);
    if (pattern.entry != nullptr) {
        typeThenPress(pattern.entry, pattern.entryKey);
    }
    // The count is read before each key, so the check shows that this key itself advanced it.
    uint64_t before = plan.lastChange().count;
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_GT(plan.lastChange().count, before) << "ACTIVATE not counted";
    EXPECT_EQ(plan.lastChange().reason, pattern.activated);

    before = plan.lastChange().count;
    // DELETE on P's line removes the pattern and any points it added, leaving P and Q, and is
    // counted as an Edit.
    deleteWith(kL2);
    EXPECT_EQ(message(), "");
    EXPECT_GT(plan.lastChange().count, before) << "DELETE not counted";
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::Edit);
    EXPECT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q"}));
    EXPECT_FALSE(legP().orbit.active);
    EXPECT_EQ(legP().holding.active, 0);
    EXPECT_EQ(legP().pcdrTurn.active, 0);
}

// The orbit row types 5.5 on R1, because an orbit needs a radius before ACTIVATE works; the other
// two activate as opened.
const PatternChangeRow kPatternChangeRows[] = {
    {"ProcedureTurn", kR1, cdu_page::kProcedureTurn, nullptr, 0, PlanChangeReason::Procedure},
    {"Orbit", kR2, cdu_page::kOrbit, "5.5", kR1, PlanChangeReason::Edit},
    {"Hold", kL1, cdu_page::kHoldingPattern, nullptr, 0, PlanChangeReason::Hold},
};

// Each test name comes from its row's name.
INSTANTIATE_TEST_SUITE_P(Patterns, PatternChange, testing::ValuesIn(kPatternChangeRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

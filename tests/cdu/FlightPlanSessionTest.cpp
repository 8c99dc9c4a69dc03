/*
 * Drives the flight plan pages by keyboard as a pilot would. A route is typed and edited on a
 * stored plan, outlives a module restart, and is then chosen from the plan list, activated and
 * edited again as the active plan. The fixture turns the keyboard on when it is built and again
 * after each restart. Each check reads back either the plan records or the drawn rows.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduPlanSession.h"

namespace tavi::test {
namespace {

using namespace cdu_key;

class FlightPlanSessionTest : public CduPlanSession {
protected:
    FlightPlanSessionTest() { useKeyboard(); }

    // The keyboard is turned on again after the restart, as the constructor does for the first
    // start, so later key presses reach the CDU the same way.
    void restartWithKeyboard() {
        restartModule();
        useKeyboard();
    }
};

TEST_F(FlightPlanSessionTest, ARouteSavedSurvivesARestartAndIsFlownAsTyped) {
    pageKey(cdu_key::kFpl);
    typeThenPress("ZZAA-ZZAD", kR3);
    ASSERT_EQ(fms().currentPage, cdu_page::kStoredPlan);
    typeThenPress("P", kL2);
    typeThenPress("ZZAD", kL3);
    // The airway entry adds Q, R and S after P and leaves a discontinuity before ZZAD. The DELETE
    // on the second page removes that discontinuity, as the typed list below shows.
    typeThenPress("A1.S", kL3);
    ASSERT_EQ(legIdents(selectedStoredPlan),
              (std::vector<std::string>{"P", "Q", "R", "S", "(DISC)", "ZZAD"}));
    press(kVkPageDown);
    deleteWith(kL3);
    press(kVkPageUp);
    typeThenPress("300", kR1);
    const std::vector<std::string> typed = {"P", "Q", "R", "S", "ZZAD"};
    ASSERT_EQ(legIdents(selectedStoredPlan), typed);
    // The plan is copied before the restart so the activated plan can be compared with it leg by
    // leg.
    const FlightPlan saved = selectedStoredPlan;

    restartWithKeyboard();
    pageKey(cdu_key::kFpl);
    typeThenPress("", kL4);
    ASSERT_EQ(fms().currentPage, cdu_page::kFlightPlanList);
    EXPECT_EQ(row(3), "ZZAA-ZZAD");
    // L2 on the list copies the plan's name into the scratchpad; R4 then L1 lead on to FLT PLAN
    // SELECT, where R1 makes the plan active.
    typeThenPress("", kL2);
    EXPECT_EQ(fms().scratchPad().text(), "ZZAA-ZZAD");
    typeThenPress("", kR4);
    typeThenPress("", kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kFltPlanSelect);
    typeThenPress("", kR1);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);

    ASSERT_EQ(activeFlightPlan.legCount(), saved.legCount());
    for (std::size_t i = 0; i < saved.legCount(); ++i) {
        const Waypoint& flown = activeFlightPlan.legs[i].wpt;
        const Waypoint& stored = saved.legs[i].wpt;
        EXPECT_EQ(flown.ident, stored.ident) << i;
        EXPECT_EQ(flown.kind, stored.kind) << i;
        EXPECT_EQ(flown.id, stored.id) << i;
        EXPECT_NEAR(flown.latitude, stored.latitude, 1e-6) << i;
        EXPECT_NEAR(flown.longitude, stored.longitude, 1e-6) << i;
    }
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA");
    EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAD");
    EXPECT_EQ(activeFlightPlan.gspd, 300u);
    EXPECT_EQ(activeFlightPlan.name(), "ZZAA-ZZAD");
    EXPECT_NEAR(activeFlightPlan.totalDistance, saved.totalDistance, 1e-6);

    typeThenPress("/FL240A", kR3);
    EXPECT_EQ(activeFlightPlan.legs[1].vnav.altitude, 24000);
    EXPECT_TRUE(activeFlightPlan.legs[1].vnav.hasAltitude);
    // The new point *PBD01 goes in at index 1, ahead of Q.
    typeThenPress("P/090/10", kL3);
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "*PBD01", "Q", "R", "S", "ZZAD"}));
    EXPECT_EQ(row(8), "");
}

TEST_F(FlightPlanSessionTest, ARouteTypedOnTheActivePlan) {
    typeRoute();
    // The constraint is typed on Q's line before the insertion. Once *PBD01 goes in ahead of Q, Q
    // becomes legs[2], which is where speed 250 and FL240 (24000) are read back.
    typeThenPress("250/FL240", kR3);
    typeThenPress("Q/090/10", kL3);
    EXPECT_EQ(legIdents(activeFlightPlan),
              (std::vector<std::string>{"P", "*PBD01", "Q", "R", "S", "ZZAD"}));
    EXPECT_EQ(activeFlightPlan.legs[2].vnav.speed, 250);
    EXPECT_EQ(activeFlightPlan.legs[2].vnav.altitude, 24000);
    EXPECT_EQ(row(8), "");
    screenshot("ActiveFltPlanSession");
}

} // namespace
} // namespace tavi::test

/*
 * Runs whole crew sequences through the keyboard on a CduPlanSession. A route is typed,
 * PERFORMANCE INIT is filled and CONFIRM INIT is pressed, and then the predictions, every
 * performance page and the weight unit setting are checked, with screenshots taken along the way.
 * The fixture fills the FMS performance tables and puts fuel in both tanks before any test runs,
 * so fuel comparisons and predictions have data to work from. confirmInit is the shared key
 * sequence from the PERF key to confirmed predictions; the long session test performs the same
 * steps by hand. Unit tests write an ini file, reload settings and read the pages back.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduPlanSession.h"
#include "support/PredictionRoute.h"

namespace tavi::test {
namespace {

using namespace cdu_key;

// The crew's performance initialisation through the stand-in's keyboard, from the route to
// PERF DATA, and a look at every performance page; each page goes to a picture.
class PerfPagesSession : public CduPlanSession {
protected:
    // The tables are filled before any key is pressed, so the predictions that CONFIRM INIT starts
    // have performance data.
    PerfPagesSession() {
        useKeyboard();
        fillPerformanceTables(fms().performance());
        // 5000 lb in the tanks.
        module.simulator.panel.setToken(kFuelWeightPerGallonToken, 6.25);
        // 400 gallons in each tank at 6.25 lb per gallon gives 2500 lb per side, 5000 lb in all.
        module.simulator.panel.setToken(kLeftTankToken, 400.0);
        module.simulator.panel.setToken(kRightTankToken, 400.0);
        // One simulator step is taken after setting the tokens so the tank quantities are in place
        // before the first key press.
        module.simulator.step();
    }
    // Backspace is pressed once per queued message until the queue is empty, so several stacked
    // messages are all removed.
    void clearMessages() {
        while (fms().hasMessage()) {
            press(kVkBackspace);
        }
    }
    int32_t page() { return fms().currentPage; }
    // The four weights of PERFORMANCE INIT, then CONFIRM INIT.
    void confirmInit() {
        pageKey(cdu_key::kPerf);
        // L1 on the performance index opens PERFORMANCE INIT, and PageUp then moves to its
        // sub-page 5, where the weights are entered.
        typeThenPress("", kL1);
        press(kVkPageUp);
        typeThenPress("28000", kL1);
        // The fuel, 4980, is below the 5000 lb in the tanks, unlike the session test's 8000, which
        // raises COMPARE FUEL QUANTITY.
        typeThenPress("4/190", kR1);
        typeThenPress("4980", kL2);
        typeThenPress("0", kL3);
        // Messages raised by the entries are cleared before R4, so the CONFIRM INIT press reaches
        // the page.
        clearMessages();
        typeThenPress("", kR4);
        clearMessages();
    }
};

// A route typed up to its last fix, the destination airport entered only as DEST: the route
// ends at the last fix and goes direct to the airport, so CONFIRM INIT starts the predictions.
TEST_F(PerfPagesSession, ARouteThatStopsAtItsLastFixIsPredictedToTheDestination) {
    // Origin ZZAA at L1, destination ZZAD at R2, then P and the airway A1 to S. The legs end at S,
    // with no leg for the airport.
    pageKey(cdu_key::kFpl);
    typeThenPress("ZZAA", kL1);
    typeThenPress("ZZAD", kR2);
    typeThenPress("P", kL2);
    typeThenPress("A1.S", kL3);
    ASSERT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q", "R", "S"}));
    confirmInit();
    ASSERT_EQ(page(), 27);
    EXPECT_TRUE(fms().predictionsAvailable());
    EXPECT_EQ(row(5).substr(6), "<-FUEL REQ->");
    EXPECT_NE(row(5).substr(0, 6), "   0.0") << "fuel required predicted";
    // A positive top-of-descent distance shows that a descent was placed ahead of the destination
    // reached directly from S.
    EXPECT_GT(fms().predictions().route[PerfPrediction::TodDistance], 0.0f);
}

// A route edit that takes the destination away withdraws the predictions and their top of
// descent; with the destination back they come back, without a second CONFIRM INIT.
TEST_F(PerfPagesSession, PredictionsComeBackWhenTheRouteIsCompleteAgain) {
    typeRoute();
    confirmInit();
    ASSERT_TRUE(fms().predictionsAvailable());
    const float topOfDescent = fms().predictions().route[PerfPrediction::TodDistance];
    ASSERT_GT(topOfDescent, 0.0f);

    // The destination is copied so that exactly the same waypoint can be restored afterward.
    const Waypoint destination = activeFlightPlan.dest;
    // A default Waypoint as destination leaves the route incomplete.
    activeFlightPlan.setDestination(Waypoint(), fms().planContext());
    module.simulator.step();
    EXPECT_FALSE(fms().predictionsAvailable());
    EXPECT_EQ(fms().predictions().route[PerfPrediction::TodDistance], 0.0f) << "nothing stale";
    // A second step checks that the predictions do not return by themselves while the destination
    // is still missing.
    module.simulator.step();
    EXPECT_FALSE(fms().predictionsAvailable());

    activeFlightPlan.setDestination(destination, fms().planContext());
    module.simulator.step();
    EXPECT_TRUE(fms().predictionsAvailable());
    // The turns are drawn at the altitudes the predictions place the legs at, which the legs kept
    // from before: laid out from them, the route's length comes back within a few feet.
    EXPECT_NEAR(fms().predictions().route[PerfPrediction::TodDistance], topOfDescent, 0.01);
}

TEST_F(PerfPagesSession, TheCrewInitialisesPerformanceAndSeesThePredictions) {
    typeRoute();
    // Unlike the route of the first test, this one has a leg for ZZAD after S.
    ASSERT_EQ(legIdents(activeFlightPlan), (std::vector<std::string>{"P", "Q", "R", "S", "ZZAD"}));

    pageKey(cdu_key::kPerf);
    screenshot("perf-index-1");
    typeThenPress("", kL1);
    ASSERT_EQ(page(), 20);
    screenshot("perf-init-1");
    press(kVkPageUp);
    EXPECT_EQ(fms().perfInit().subPage, 5);
    screenshot("perf-init-5-new");
    typeThenPress("28000", kL1);
    typeThenPress("4/190", kR1);
    typeThenPress("8000", kL2);
    EXPECT_EQ(message(), "COMPARE FUEL QUANTITY") << "8000 lb against 5000 in the tanks";
    clearMessages();
    typeThenPress("4980", kL2);
    typeThenPress("0", kL3);
    // The 760 equals 4 × 190 from the R1 entry, and 33740 is 28000 + 4980 + 760 + 0 cargo.
    EXPECT_EQ(row(4), "4980  (5000 )        760");
    EXPECT_EQ(row(6), "0                  33740");
    EXPECT_EQ(row(7), "           CONFIRM INIT?");
    screenshot("perf-init-5");

    typeThenPress("", kR4);
    clearMessages();
    EXPECT_TRUE(fms().predictionsAvailable()) << "CONFIRM INIT confirmed the initialisation";
    ASSERT_EQ(page(), 27);
    // 33,740 lb: the ceiling table's lightest row, FL470 and its optimum both above FL370.
    EXPECT_EQ(row(2).substr(0, 11),
              fms().parser().formatAltitude(fms().perfInit().initCrzAlt) + "/FL370")
        << "the ceiling of the first prediction";
    EXPECT_EQ(fms().perfInit().initCrzAlt, 16000)
        << "the least trip fuel of the route: against an optimum of FL370 the walk goes on past "
           "its first saving, where an optimum of 0 would stop it";
    EXPECT_EQ(row(5).substr(6), "<-FUEL REQ->");
    EXPECT_NE(row(5).substr(0, 6), "   0.0") << "fuel required predicted";
    // The four PERF DATA sub-pages are captured, paging down after each one.
    for (int32_t subPage = 1; subPage <= 4; ++subPage) {
        screenshot("perf-data-" + std::to_string(subPage));
        press(kVkPageDown);
    }

    // L4 returns to PERFORMANCE INIT, and PageDown goes to the sub-page with the climb, cruise and
    // descent prompts.
    typeThenPress("", kL4);
    ASSERT_EQ(page(), 20);
    press(kVkPageDown);
    screenshot("perf-init-2");
    typeThenPress("", kR1);
    screenshot("climb-modes");
    typeThenPress("", kR1);
    typeThenPress("", kR2);
    screenshot("cruise-modes");
    // A Mach alone on CRUISE MODES L1 selects manual cruise (mode 3) and returns to PERFORMANCE
    // INIT, as the next three checks require.
    typeThenPress(".74", kL1);
    EXPECT_EQ(fms().perfInit().cruizeMode, 3);
    EXPECT_NEAR(fms().perfInit().manualCruiseMach, 0.74, 1e-9);
    ASSERT_EQ(page(), 20);
    typeThenPress("", kR3);
    screenshot("descent-modes");
    typeThenPress("", kR1);
    typeThenPress("", kL4);
    screenshot("dep-speed");
    press(kVkPageDown);
    screenshot("app-speed");
    typeThenPress("", kR1);
    press(kVkPageDown);
    screenshot("perf-init-3");
    typeThenPress("", kR2);
    screenshot("fuel-reserve");
    // Entering 45 at L3 on the fuel reserve page sets reserve type 2.
    typeThenPress("45", kL3);
    EXPECT_EQ(fms().perfInit().fuelReserveType, 2);
    press(kVkPageDown);
    screenshot("perf-init-4");
    // L4 on sub-page 4 opens PERF PLAN, whose first row is the FROM entry for the origin.
    typeThenPress("", kL4);
    ASSERT_EQ(page(), 26);
    EXPECT_EQ(row(2).substr(0, 5), " ZZAA") << "the FROM entry: the origin";
    EXPECT_NE(row(4).find("W/T"), std::string::npos);
    EXPECT_NE(row(4).substr(9, 3), "0.0") << "fuel predicted at Q";
    screenshot("perf-plan-1");
    // R2 opens WIND/TEMP for the first TO leg, and the 270/45 entry there is stored on the active
    // leg only by ENTER (R4).
    typeThenPress("", kR2);
    ASSERT_EQ(page(), 55);
    typeThenPress("270/45", kR2);
    typeThenPress("", kR4);
    screenshot("wind-temp");
    EXPECT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg].windDirection, 270);
    typeThenPress("", kR1);
    ASSERT_EQ(page(), 26);

    pageKey(cdu_key::kPerf);
    typeThenPress("", kL3);
    screenshot("climb");
    typeThenPress("", kR4);
    screenshot("cruise-1");
    press(kVkPageDown);
    // With predictions confirmed, the second cruise sub-page must show data rather than NOT
    // INITIALIZED.
    EXPECT_EQ(row(2).find("NOT INITIALIZED"), std::string::npos);
    screenshot("cruise-2");
    typeThenPress("", kR4);
    screenshot("descent");
    // PageUp from the performance index reaches the page whose L1 opens fuel management.
    pageKey(cdu_key::kPerf);
    press(kVkPageUp);
    typeThenPress("", kL1);
    screenshot("fuel-mgt-1");
    press(kVkPageDown);
    screenshot("fuel-mgt-2");
}

TEST_F(PerfPagesSession, AWeightTypedInKilogramsReadsBackWithoutDrift) {
    // startupMode=2 with fuelUseKg=1 puts the pages in kilograms once loadSettings reads the file.
    module.writeIni("[Startup]\nstartupMode=2\n[Preferences]\nfuelUseKg=1\n");
    fms().loadSettings(module.aircraft());
    pageKey(cdu_key::kPerf);
    typeThenPress("", kL1);
    press(kVkPageUp);
    typeThenPress("59", kL3);
    EXPECT_EQ(row(0).substr(0, 20), " PERFORMANCE INIT-KG");
    EXPECT_EQ(row(6).substr(0, 3), "59 ");
    // L3 with an empty scratchpad recalls the field, and it must read 59 as typed, not a value
    // converted to pounds and back.
    typeThenPress("", kL3);
    EXPECT_EQ(fms().scratchPad().text(), "59") << "the recall reads as typed";
    deleteWith(kL3);
    typeThenPress("12700", kL3);
    EXPECT_EQ(row(6).substr(0, 6), "12700 ");
    // The weight is held in pounds: 12700 kg × 2.20462 ≈ 27998.7 lb.
    EXPECT_NEAR(fms().perfInit().cargoWeight, 27998.7, 0.1);

    module.writeIni("[Startup]\nstartupMode=2\n[Preferences]\nfuelUseKg=0\n");
    fms().loadSettings(module.aircraft());
    // Reloading with fuelUseKg=0 shows the stored pounds, with 27998.7 drawn as 27998.
    EXPECT_EQ(row(6).substr(0, 6), "27998 ") << "the same weight in pounds";
    screenshot("perf-init-5-lb");
}

// Only the value "1" selects kilograms; "2", "kg" and "0" all leave the pages in pounds.
TEST_F(PerfPagesSession, TheWeightUnitIsTheOneTheScreensShow) {
    const struct {
        const char* value;
        const char* title;
    } cases[] = {{"1", " PERFORMANCE INIT-KG"},
                 {"2", " PERFORMANCE INIT-LB"},
                 {"kg", " PERFORMANCE INIT-LB"},
                 {"0", " PERFORMANCE INIT-LB"}};
    pageKey(cdu_key::kPerf);
    typeThenPress("", kL1);
    press(kVkPageUp);
    for (const auto& c : cases) {
        module.writeIni(std::string("[Startup]\nstartupMode=2\n[Preferences]\nfuelUseKg=") +
                        c.value + "\n");
        fms().loadSettings(module.aircraft());
        module.simulator.step();
        EXPECT_EQ(row(0).substr(0, 20), c.title) << c.value;
    }
}

} // namespace
} // namespace tavi::test

/*
 * Tests the four PERF DATA sub-pages against a CDU session whose prediction record the fixture
 * fills by hand. predict() confirms a loaded aircraft, sets the cruise altitude and ceiling, and
 * writes route and departure fuel figures and the trip wind into the predictor's record. It also
 * spreads 75 minutes over the legs still ahead. Tests that need figures call predict() after
 * takeOff when they want air-side values, then show or redraw the page. Fuel reads in thousands:
 * pounds by default, kilograms once fuelUseKg is set.
 */
#include "avionics/Adc.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "fms/RouteTimes.h"
#include "support/CduInitialisation.h"
#include "support/CduSession.h"
#include "support/PlannedProfile.h"
#include "support/PredictionRoute.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_key;
using namespace page_conventions;

// PERF DATA with the predictions the test writes into the record.
class PerfDataPages : public testing::Test {
protected:
    // The route has four legs built with 60.0 each, which sub-page 2 shows as a DIST of 240.0.
    PerfDataPages() { buildPredictionRoute(activeFlightPlan, 4, 60.0); }
    PerfInit& perf() { return cdu.fms().perfInit(); }
    PredictionRecord& predicted() { return cdu.fms().predictor().record(); }
    void predict() {
        confirmLoadedAircraft(cdu.fms(), 25000);
        PerfInit& p = perf();
        // With the 37000 ceiling set next, sub-page 1 reads FL250/FL370.
        p.initCrzAlt = 25000;
        cdu.fms().predictor().schedules.targets().maxAltitude = 37000;
        // The expected rows trace to these figures: the 2420 extra fuel reads 2.4 as FUEL REM and
        // UPDATED PLAN, 33420 reads 33.4 as GROSS WT, the 1500 reserve reads 1.5 as REQ, and the
        // departure's 2000 reads 2.0 as PREFLIGHT PLAN.
        predicted().route[PerfPrediction::FuelRequired] = 2500.0f;
        predicted().route[PerfPrediction::ReserveFuel] = 1500.0f;
        predicted().route[PerfPrediction::ExtraFuel] = 2420.0f;
        predicted().route[PerfPrediction::LandingWeight] = 33420.0f;
        predicted().departure[PerfPrediction::ExtraFuel] = 2000.0f;
        predicted().tripWind = {270, 40, -12};
        // 75 minutes to go, shared by the legs ahead.
        FlightPlan& plan = activeFlightPlan;
        std::vector<PlannedLeg> profile = enteredProfile(plan);
        // Counts the active leg through the route's last leg. With four legs ahead, each gets 1125
        // s, and the 4500 s in total reads as ETE 01+15.
        const std::size_t ahead = plan.routeEndLeg + 1 - plan.activeLeg;
        for (std::size_t i = plan.activeLeg; i <= plan.routeEndLeg; ++i) {
            profile[i].prediction.time = 4500.0f / static_cast<float>(ahead);
        }
        // enteredProfile returns a vector by value, so the edited copy must be written back for
        // the plan's times to change.
        plan.setProfile(profile);
    }

    CduSession cdu;
};

TEST_F(PerfDataPages, NotInitializedKeepsOnlyTheLabels) {
    const struct {
        int32_t subPage;
        int32_t row;
    } places[] = {{1, 4}, {2, 3}, {3, 2}, {4, 3}};
    // Each pair is a sub-page and the row holding NOT INITIALIZED at column 4, 15 characters wide.
    // The two checks after the loop read the sub-page shown last, sub-page 4.
    for (const auto& place : places) {
        cdu.show(cdu_page::kPerfData, place.subPage);
        EXPECT_EQ(cdu.at(place.row, 4, 15), "NOT INITIALIZED") << place.subPage;
        EXPECT_EQ(cdu.row(7), "\u25C4PERF INIT    DEPARTURE\u25BA");
    }
    EXPECT_EQ(cdu.row(1), "      FUEL RESERVE");
    EXPECT_EQ(cdu.row(4), " REQ/PLAN");
}

TEST_F(PerfDataPages, EachSubPageWithPredictions) {
    predict();
    cdu.show(cdu_page::kPerfData, 1);
    EXPECT_EQ(cdu.row(0), "       PERF DATA     1/4");
    EXPECT_EQ(cdu.row(1), " CRZ/CEIL ALT  STEP INC");
    EXPECT_EQ(cdu.row(2), "FL250/FL370            0");
    EXPECT_EQ(cdu.row(3), "  DEST            ALTN");
    EXPECT_EQ(cdu.row(4), " 01+15<\u2013\u2013\u2013ETE\u2013\u2013\u2013\u2013>");
    EXPECT_EQ(cdu.row(5), "   4.0<\u2013FUEL REQ\u2013>");
    EXPECT_EQ(cdu.row(6), "   0.2<\u2013FUEL FOM\u2013>");
    // The page shows the new unit only after drawPage. The flag is reset so the later rows read
    // pounds again.
    cdu.fms().fuelUseKg = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(6).substr(0, 6), "   0.1");
    cdu.fms().fuelUseKg = false;

    cdu.press(kNext);
    EXPECT_EQ(cdu.row(2), " 240.0<\u2013\u2013\u2013DIST\u2013\u2013\u2013>");
    EXPECT_EQ(cdu.row(3), "      <\u2013\u2013\u2013ETA\u2013\u2013\u2013\u2013>")
        << "no ETA on the ground";
    EXPECT_EQ(cdu.row(4), "   2.4<\u2013FUEL REM\u2013>");
    EXPECT_EQ(cdu.row(5), "  33.4<\u2013GROSS WT\u2013>");
    // The take-off's frame runs the predictions, which the test writes again. In the air the
    // destination's ETA counts from the clock the TO line's time and the predicted times of the
    // three legs after the active one.
    cdu.setZuluSeconds(14 * 3600 + 15 * 60);
    cdu.takeOff();
    predict();
    cdu.show(cdu_page::kPerfData, 2);
    // Each leg takes 4500 / 4 s, so the three legs after the active one add 3375 s to the clock
    // and the time to the active fix. Only the row's first six characters are compared.
    const double eta = cdu.module.aircraft().adc()->zuluSeconds +
                       timeToActiveFix(cdu.fms(), *cdu.fms().lnavState()) + 3 * 4500.0 / 4;
    EXPECT_EQ(cdu.row(3).substr(0, 6), " " + FmsParser::formatClockTime(eta) + "Z");

    cdu.press(kNext);
    EXPECT_EQ(cdu.row(1), "  CRZ<\u2013\u2013AVG WIND\u2013\u2013\u2013>HW");
    // The trip wind {270, 40, -12} reads 270T/40, and its third value shows as 12 under the HW
    // label.
    EXPECT_EQ(cdu.row(2), " 270T/40             12");
    EXPECT_EQ(cdu.row(4), " PREFLIGHT PLAN     2.0");
    EXPECT_EQ(cdu.row(5), " UPDATED PLAN       2.4");
    // 2420 minus the departure's 2000 is 420, which shows signed as +0.4.
    EXPECT_EQ(cdu.row(6), " DIFFERENCE        +0.4");

    cdu.press(kNext);
    EXPECT_EQ(cdu.row(1), "   NBAA FUEL RESERVE");
    EXPECT_EQ(cdu.row(2), "  AT DEST      200NM +");
    EXPECT_EQ(cdu.row(3), "  30 MIN @ 5000 @ 195");
    EXPECT_EQ(cdu.row(4), " REQ/PLAN       1.5/2.0");
    // Type 2 shows the reserve as minutes. Type 1 with a weight drops the NBAA title and shows the
    // weight: 1500 lb in kilograms is 1500 × 0.453592 ≈ 680.4, shown as 680 KG.
    perf().fuelReserveType = 2;
    perf().fuelReserveTime = 45.0;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(3), "  45 MIN @ 5000 @ 195");
    perf().fuelReserveType = 1;
    perf().fuelReserveWeight = 1500.0;
    cdu.fms().fuelUseKg = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(1), "      FUEL RESERVE");
    EXPECT_EQ(cdu.row(3), "         680 KG");
}

TEST_F(PerfDataPages, TheFuelDifferenceIsSignedUnlessItReadsZero) {
    cdu.takeOff();
    predict();
    const struct {
        float updated;
        const char* text;
    } cases[] = {{2420.0f, "+0.4"}, {1970.0f, "0.0"}, {1940.0f, "-0.1"}};
    cdu.show(cdu_page::kPerfData, 3);
    for (const auto& c : cases) {
        predicted().route[PerfPrediction::ExtraFuel] = c.updated;
        cdu.fms().drawPage();
        // Only the row's tail is compared, so the label and padding in front do not matter.
        EXPECT_EQ(cdu.row(6).substr(cdu.row(6).size() - std::string(c.text).size()), c.text);
    }
}

TEST_F(PerfDataPages, KeysByTheOrigin) {
    cdu.show(cdu_page::kPerfData, 4);
    // NEXT from the last sub-page wraps to the first.
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(0), "       PERF DATA     1/4");
    // R4 follows the origin's kind: the default origin leads to DEPARTURE RUNWAYS, and a runway
    // origin leads to TAKEOFF after the prompt relabels.
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kDepartureRunways)
        << "an airport origin: DEPARTURE RUNWAYS";
    activeFlightPlan.org.kind = WaypointKind::Runway;
    cdu.show(cdu_page::kPerfData, 1);
    EXPECT_EQ(cdu.row(7), "\u25C4PERF INIT      TAKEOFF\u25BA");
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kTakeoff);
    cdu.show(cdu_page::kPerfData, 1);
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerformanceInit);
}

} // namespace
} // namespace tavi::test

/*
 * Checks PERF PLAN and WIND/TEMP against a four-leg route from buildPredictionRoute, whose per-leg
 * fuel and time predict() writes in directly instead of computing them. PERF PLAN lists fuel and
 * time from the active leg to the destination, then an alternate page, and each W/T prompt opens
 * WIND/TEMP on its leg. WIND/TEMP keeps edits in a copy held in perfPages().plan.windTemp until
 * ENTER writes them to the leg and records a plan change. Paging on both pages is also checked
 * against sub-page numbers the plan no longer has. REQUEST is checked against the weather requests
 * the simulator's SimConnect records.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PerfPages.h"
#include "support/CduInitialisation.h"
#include "support/CduSession.h"
#include "support/PlannedProfile.h"
#include "support/PredictionRoute.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_key;
using namespace page_conventions;

// PERF PLAN and WIND/TEMP on a route of equal legs whose predictions the test writes in.
class PerfPlanPages : public testing::Test {
protected:
    PerfPlanPages() {
        buildPredictionRoute(activeFlightPlan, 4, 60.0);
        // 6000 lb on board is what the FROM row shows as 6.0.
        perf().fuelWeight = 6000.0;
    }
    PerfInit& perf() { return cdu.fms().perfInit(); }
    FlightPlanLeg& leg(std::size_t index) { return activeFlightPlan.legs[index]; }
    // Confirms a loaded aircraft so that the pages treat predictions as available, then writes the
    // profile by hand.
    void predict() {
        confirmLoadedAircraft(cdu.fms(), 24000);
        // Fuel is set again after the confirmation so the FROM row still reads 6.0.
        perf().fuelWeight = 6000.0;
        std::vector<PlannedLeg> profile = enteredProfile(activeFlightPlan);
        for (std::size_t i = 0; i < profile.size(); ++i) {
            // Leg i gets fuel 8400 − 500·i and time 754 + 60·i. For example, leg 1 has 7900 and
            // 814, drawn as 7.9 and 00+13 (the whole minutes of 814 s), and leg 3 has 6900 and
            // 934, drawn as 6.9 and 00+15.
            profile[i].prediction.fuelRemaining = 8400.0f - 500.0f * static_cast<float>(i);
            profile[i].prediction.time = 754.0f + 60.0f * static_cast<float>(i);
        }
        activeFlightPlan.setProfile(profile);
    }

    CduSession cdu;
};

// Without predict() the page has a single sub-page and no FROM or TO rows.
TEST_F(PerfPlanPages, NotInitializedUntilThePredictionsRan) {
    cdu.show(cdu_page::kPerfPlan);
    EXPECT_EQ(cdu.row(0), "       PERF PLAN     1/1");
    EXPECT_EQ(cdu.row(1), "        FUEL/ETE");
    EXPECT_EQ(cdu.row(2), "");
    EXPECT_EQ(cdu.row(4), "     NOT INITIALIZED");
    EXPECT_EQ(cdu.row(7), "\u25C4PERF INIT    PERF DATA\u25BA");
}

// With leg 1 active, the route pages are W0 as FROM, then W1 and W2, then W3 with the destination.
// A third, alternate page follows, making three sub-pages in all.
TEST_F(PerfPlanPages, EntriesFromTheActiveLegToTheDestination) {
    predict();
    activeFlightPlan.activeLeg = 1;
    cdu.show(cdu_page::kPerfPlan);
    EXPECT_EQ(cdu.row(0), "       PERF PLAN     1/3");
    EXPECT_EQ(cdu.row(1), "  FROM  FUEL/ETE");
    EXPECT_EQ(cdu.row(2), " W0      6.0/");
    EXPECT_EQ(cdu.row(3), "  TO");
    EXPECT_EQ(cdu.row(4), " W1      7.9/00+13  W/T\u25BA");
    EXPECT_EQ(cdu.row(6), " W2      7.4/00+14  W/T\u25BA");
    // Colours: the FROM row is yellow, the active TO waypoint magenta, and later waypoints green.
    EXPECT_EQ(cdu.cell(2, 1).colour, CduColour::Yellow);
    EXPECT_EQ(cdu.cell(4, 1).colour, CduColour::Magenta) << "the active waypoint";
    EXPECT_EQ(cdu.cell(6, 1).colour, CduColour::Green);
    EXPECT_FALSE(cdu.cell(4, 9).large);

    cdu.press(kNext);
    EXPECT_EQ(cdu.row(0), "       PERF PLAN     2/3");
    EXPECT_EQ(cdu.row(2), " W3      6.9/00+15  W/T\u25BA");
    EXPECT_EQ(cdu.row(3), "                   DEST");
    EXPECT_EQ(cdu.row(4), "                    KDST");
    EXPECT_EQ(cdu.row(5), "");
    EXPECT_EQ(cdu.row(6), "");

    cdu.press(kNext);
    EXPECT_EQ(cdu.row(0), "     ALTN PERF PLAN  3/3");
    EXPECT_EQ(cdu.row(3), "    NO ALTERNATE FPL");
    EXPECT_EQ(cdu.row(4), "        ENTERED");
    // Paging wraps: Next from 3 goes to 1, and Prev from 1 goes to 3.
    cdu.press(kNext);
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.perfPlanSubPage, 1);
    cdu.press(kPrev);
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.perfPlanSubPage, 3);
}

TEST_F(PerfPlanPages, ADiscontinuityHasNoFuelTimeOrPrompt) {
    predict();
    leg(0).setDiscontinuity(true);
    cdu.show(cdu_page::kPerfPlan);
    EXPECT_EQ(cdu.row(3), "  TO");
    // A discontinuity in the TO row has no fuel or time, and R2 must not open WIND/TEMP.
    EXPECT_EQ(cdu.row(4), "DISCONTINUITY");
    cdu.enter("", kR2);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerfPlan) << "no W/T on a discontinuity";
}

TEST_F(PerfPlanPages, PagingDoesNotClampToAShrunkCount) {
    predict();
    // Sub-page 5 is beyond the three that exist. Prev only steps back to 4 without clamping, while
    // Next from 5 wraps to 1.
    cdu.show(cdu_page::kPerfPlan, 5);
    cdu.press(kPrev);
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.perfPlanSubPage, 4);
    cdu.show(cdu_page::kPerfPlan, 5);
    cdu.press(kNext);
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.perfPlanSubPage, 1);
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerformanceInit);
}

TEST_F(PerfPlanPages, WindTempOpensOnTheLegOfTheWtPromptAndReturns) {
    predict();
    activeFlightPlan.activeLeg = 1;
    // Sub-page 2's first W/T prompt is W3's. WIND/TEMP counts its pages from the active leg (W1 is
    // 1), so W3 opens as 3/3.
    cdu.show(cdu_page::kPerfPlan, 2);
    cdu.press(kR1);
    ASSERT_EQ(cdu.fms().currentPage, cdu_page::kWindTemp);
    EXPECT_EQ(cdu.row(0), "       WIND/TEMP     3/3");
    EXPECT_EQ(cdu.row(1), " WAYPOINT        RETURN\u25BA");
    EXPECT_EQ(cdu.row(2), "W3");
    EXPECT_EQ(cdu.row(3), " ALTITUDE          WIND");
    EXPECT_EQ(cdu.row(4),
              "\u2013\u2013\u2013\u2013\u2013            \u2013\u2013\u2013T/\u2013\u2013")
        << "no altitude and no wind entered: neither -001 nor a calm shown";
    EXPECT_EQ(cdu.row(5), "\u25C4REQUEST           TEMP");
    EXPECT_EQ(cdu.row(6), "                   \u2013\u2013\u2013\u00B0C")
        << "no temperature entered: not -100\u00B0C";
    EXPECT_EQ(cdu.row(7), "");
    cdu.press(kR1);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerfPlan);
    // RETURN restores the PERF PLAN sub-page that opened WIND/TEMP.
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.perfPlanSubPage, 2);
}

TEST_F(PerfPlanPages, WindTempEditsStayInTheCopyUntilEnter) {
    activeFlightPlan.activeLeg = 1;
    // W2's altitude, 24000, is what the altitude and the ISA temperature fall back to once the
    // entries for them are deleted.
    leg(2).vnav.altitude = 24000;
    cdu.show(cdu_page::kWindTemp, 2);
    cdu.press(kR4);
    EXPECT_EQ(leg(2).windDirection, -1) << "ENTER without an edit changes nothing";

    const struct {
        int32_t key;
        const char* entry;
        const char* row;
        int32_t rowIndex;
    } edits[] = {
        {kL2, "FL250", "FL250", 4},    {kR2, "270/45", "270T/45", 4},
        {kR3, "/32", "+0\u00B0C", 6},  {kR3, "-56", "-56\u00B0C", 6},
        {kL2, "*DELETE*", "FL240", 4}, {kR3, "*DELETE*", "-32\u00B0C", 6},
    };
    for (const auto& e : edits) {
        cdu.fms().setScratchpad(e.entry);
        cdu.press(e.key);
        EXPECT_EQ(cdu.scratchpad(), "") << e.entry;
        EXPECT_NE(cdu.row(e.rowIndex).find(e.row), std::string::npos)
            << e.entry << ": " << cdu.row(e.rowIndex);
    }
    EXPECT_TRUE(cdu.cell(4, 0).reverse) << "edits show reversed";
    EXPECT_EQ(cdu.row(7), "\u25C4CLEAR            ENTER\u25BA");
    EXPECT_EQ(leg(2).windDirection, -1) << "the leg keeps its values";

    // 361 is refused as a direction, and the copy keeps the 270 entered earlier.
    cdu.fms().setScratchpad("361/10");
    cdu.press(kR2);
    EXPECT_EQ(cdu.message(), "INVALID ENTRY");
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.windTemp.windDirection, 270);
    cdu.fms().messages().clear();
    cdu.fms().setScratchpad("");

    const uint64_t changesBefore = activeFlightPlan.lastChange().count;
    cdu.press(kR4);
    EXPECT_GT(activeFlightPlan.lastChange().count, changesBefore) << "ENTER changes the plan";
    EXPECT_EQ(activeFlightPlan.lastChange().reason, PlanChangeReason::Edit);
    EXPECT_EQ(leg(2).windDirection, 270);
    EXPECT_EQ(leg(2).windSpeed, 45);
    // The stored temperature comes from the leg's altitude because the FL250 entry was deleted
    // before ENTER.
    EXPECT_EQ(leg(2).temperature, -32) << "ISA at FL240, truncated";
    EXPECT_EQ(leg(2).temperatureAltitude, 24000);
    EXPECT_FALSE(cdu.cell(4, 0).reverse);

    // Deleting the wind and then pressing CLEAR (L4) discards that edit, so the shown wind is the
    // stored 270T/45 again.
    cdu.fms().setScratchpad("*DELETE*");
    cdu.press(kR2);
    cdu.press(kL4);
    EXPECT_EQ(cdu.row(4).substr(17), "270T/45") << "CLEAR drops the edit";
    cdu.fms().setScratchpad("*DELETE*");
    cdu.press(kR2);
    cdu.press(kR4);
    EXPECT_EQ(leg(2).windDirection, -1) << "a deleted wind stored: no wind of its own";
    EXPECT_EQ(leg(2).windSpeed, -1);
}

// Half a wind is taken only to complete a wind already there: on a leg without one, a direction
// or a speed alone is refused and nothing is stored.
TEST_F(PerfPlanPages, WindTempTakesHalfAWindOnlyOverAWholeOne) {
    activeFlightPlan.activeLeg = 1;
    const struct {
        const char* before;
        const char* entry;
        const char* shown;
        int32_t direction;
        int32_t speed;
    } entries[] = {
        {nullptr, "/50", nullptr, -1, -1},     {nullptr, "270", nullptr, -1, -1},
        {nullptr, "270T", nullptr, -1, -1},    {"090/20", "/50", "090T/50", 90, 50},
        {"090/20", "270", "270T/20", 270, 20}, {nullptr, "270/0", "270T/00", 270, 0},
    };
    // Each case is a fresh view of W2. When `before` is set, a whole wind is stored first, so half
    // an entry can complete it.
    for (const auto& [before, entry, shown, direction, speed] : entries) {
        cdu.show(cdu_page::kWindTemp, 2);
        if (before) {
            cdu.fms().setScratchpad(before);
            cdu.press(kR2);
            cdu.press(kR4);
        }
        cdu.fms().setScratchpad(entry);
        cdu.press(kR2);
        EXPECT_EQ(cdu.message(), shown ? "" : "INVALID ENTRY") << entry;
        // A refused entry stays in the scratchpad, and the wind field keeps showing the empty
        // form.
        EXPECT_EQ(cdu.scratchpad(), shown ? "" : entry) << entry;
        const std::string wind = shown ? shown : "\u2013\u2013\u2013T/\u2013\u2013";
        EXPECT_TRUE(cdu.row(4).ends_with(wind)) << entry << ": " << cdu.row(4);
        cdu.fms().messages().clear();
        cdu.fms().setScratchpad("");
        cdu.press(kR4);
        EXPECT_EQ(leg(2).windDirection, direction) << entry;
        EXPECT_EQ(leg(2).windSpeed, speed) << entry;
        // The stored wind is deleted and entered again, so the next case starts on a leg with no
        // wind.
        cdu.fms().setScratchpad("*DELETE*");
        cdu.press(kR2);
        cdu.press(kR4);
    }
}

TEST_F(PerfPlanPages, WindTempPagingSkipsNonFixLegsAndNeverPassesTheEnd) {
    activeFlightPlan.activeLeg = 1;
    // Sub-page 3 is the last leg ahead, so Next wraps back to the active leg's page.
    cdu.show(cdu_page::kWindTemp, 3);
    cdu.press(kNext);
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.windTemp.subPage, 1)
        << "wraps to the active leg";
    EXPECT_EQ(cdu.row(2), "W1");
    // After leg 2 becomes a discontinuity, paging passes over it in both directions.
    leg(2).setDiscontinuity(true);
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(2), "W3") << "the discontinuity is passed over";
    cdu.press(kPrev);
    EXPECT_EQ(cdu.row(2), "W1");

    // The plan shrinks while the page is shown.
    activeFlightPlan.legs.resize(2);
    cdu.press(kPrev);
    EXPECT_EQ(cdu.fms().cduPages().perfPages().plan.windTemp.subPage, 1);
    EXPECT_EQ(cdu.row(2), "W1");
    // A sub-page with no leg is forced and redrawn, and the page still draws its frame; ENTER
    // there leaves RETURN working.
    cdu.fms().cduPages().perfPages().plan.windTemp.subPage = 3;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(2), "") << "no leg there: title, page number and RETURN only";
    EXPECT_EQ(cdu.row(1), "                 RETURN\u25BA");
    cdu.press(kR4);
    cdu.press(kR1);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerfPlan);
}

TEST_F(PerfPlanPages, RequestAsksTheWeatherAtEveryLegAhead) {
    activeFlightPlan.activeLeg = 1;
    // The last leg ends the descent at the destination's elevation.
    activeFlightPlan.dest.elevation = 10000;
    cdu.show(cdu_page::kWindTemp, 1);
    // L3 sends one request per leg from the active leg onward (legs 1 to 3), numbered from 1001.
    cdu.press(kL3);
    const auto& requests = cdu.module.simulator.simConnect.weatherRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].requestId, 1001u);
    EXPECT_EQ(requests[2].requestId, 1003u);
    // The last leg's altitude is the destination's 10000 ft elevation: 10000 × 0.3048 = 3048 m.
    EXPECT_FLOAT_EQ(requests[2].altitude, 3048.0f);
    EXPECT_FLOAT_EQ(requests[2].longitude, static_cast<float>(leg(3).wpt.longitude));
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kWindTemp);
}

} // namespace
} // namespace tavi::test

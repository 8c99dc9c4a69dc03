/*
 * Tests the TAKEOFF and LANDING runway data pages by pressing keys on a CduSession and reading
 * back the drawn rows, the cell colours and the page records behind them. The RunwayData fixture
 * sets the static air temperature to 15 °C before it shows TAKEOFF, so the first drawn page takes
 * its OAT from that sensor. giveRunway writes a runway straight into the takeoff record instead of
 * going through the database or the plan. LandingRunwayInFlight builds its arrival with
 * ProcedureSession key presses. Each densityAltitude read steps the simulator once, so the page is
 * drawn again before row 4 is read.
 */
#include "avionics/Adc.h"
#include "avionics/Baro.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/RunwayDataPage.h"
#include "support/CduSession.h"
#include "support/ProcedureSession.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

// TAKEOFF and LANDING with the sensors the test sets; no frame runs after the set-up.
class RunwayData : public testing::Test {
protected:
    RunwayData() {
        // The sensor is set before the page is first shown, so the new page reads +15°C; the +59°F
        // beside it is 15 × 9/5 + 32.
        cdu.module.aircraft().adc()->staticAirTemperature = 15.0f;
        cdu.show(cdu_page::kTakeoff);
    }
    Fms& fms() { return cdu.fms(); }
    RunwayDataPage& takeoff() { return fms().takeoffPage(); }
    // The record is filled directly, so only length 11000, elevation 1410 and the given heading
    // come back on the rows; nothing here reaches the flight plan.
    void giveRunway(float magneticHeading) {
        takeoff().runway.ident = "RW27R";
        takeoff().runway.aptIdent = "ZZAA";
        takeoff().runway.length = 11000;
        takeoff().runway.elevation = 1410;
        takeoff().runway.magneticHeading = magneticHeading;
    }

    CduSession cdu;
};

TEST_F(RunwayData, ANewPageShowsTheSensorTemperatureAndNoWind) {
    EXPECT_EQ(cdu.row(0), "        TAKEOFF      1/2");
    EXPECT_EQ(cdu.row(1), " RUNWAY          LENGTH");
    EXPECT_EQ(cdu.row(2), "\u2013\u2013\u2013                \u2013\u2013\u2013\u2013\u2013");
    EXPECT_EQ(cdu.row(3), " OAT<\u2013\u2013\u2013SURFACE\u2013\u2013\u2013>WIND");
    EXPECT_EQ(cdu.row(4), " +15\u00B0C/+59\u00B0F    \u2013\u2013\u2013\u00B0/\u2013\u2013\u2013");
    EXPECT_EQ(cdu.row(5), " P ALT/B SET       ELEV");
    EXPECT_EQ(cdu.row(6), "\u2013\u2013\u2013\u2013/29.92          \u2013\u2013\u2013\u2013");
    EXPECT_EQ(cdu.row(7), "\u25C4PERF DATA        CLIMB\u25BA");
    // Cell (4,1) is the '+' of the sensor temperature and cell (2,0) the first dash of the empty
    // runway field.
    EXPECT_EQ(cdu.cell(4, 1).colour, CduColour::Cyan);
    EXPECT_EQ(cdu.cell(2, 0).colour, CduColour::Green);
}

// Worked entries: "/59" is Fahrenheit only and shows +15°C, since (59 − 32) × 5/9 = 15; "-5" shows
// +23°F; "270" alone sets the direction with speed 00; "/15" then changes only the speed and keeps
// 270.
TEST_F(RunwayData, EntriesAndRefusals) {
    const struct {
        const char* entry;
        int32_t key;
        const char* row4;
    } accepted[] = {
        {"/59", kL2, " +15\u00B0C/+59\u00B0F"},
        {"-5", kL2, " -5\u00B0C/+23\u00B0F"},
        {"270", kR2, "270\u00B0/00"},
        {"/15", kR2, "270\u00B0/15"},
    };
    for (const auto& c : accepted) {
        cdu.enter(c.entry, c.key);
        EXPECT_EQ(cdu.scratchpad(), "") << c.entry;
        EXPECT_NE(cdu.row(4).find(c.row4), std::string::npos) << c.entry << ": " << cdu.row(4);
    }
    // A typed OAT clears oatFromSensor, and any wind entry sets windEntered.
    EXPECT_FALSE(takeoff().oatFromSensor);
    EXPECT_TRUE(takeoff().windEntered);

    // The copy holds the state left by the accepted entries, so each refusal below can be checked
    // against it field by field.
    const RunwayDataPage before = takeoff();
    for (const auto& [entry, key] : {std::pair{"-81", kL2},
                                     {"55", kL2},
                                     {"361/10", kR2},
                                     {"270/251", kR2},
                                     {"*DELETE*", kL2}}) {
        // The pad is set directly rather than typed, so it holds exactly the entry, "*DELETE*"
        // included.
        fms().setScratchpad(entry);
        cdu.press(key);
        EXPECT_EQ(cdu.message(), "INVALID ENTRY") << entry;
        // The message takes a "*DELETE*" off the pad; other entries stay for correction.
        EXPECT_EQ(cdu.scratchpad(), std::string_view(entry) == "*DELETE*" ? "" : entry);
        EXPECT_EQ(takeoff().oat, before.oat) << entry;
        EXPECT_EQ(takeoff().windDirection, before.windDirection) << entry;
        EXPECT_EQ(takeoff().windSpeed, before.windSpeed) << entry;
        // The message and the pad are cleared after each case, so one refusal's message cannot
        // satisfy the next case's check.
        fms().messages().clear();
        fms().takeScratchpad();
    }
    // With the pad empty, L2 changes nothing and raises no message.
    cdu.press(kL2);
    EXPECT_EQ(cdu.message(), "") << "an empty pad does nothing";
    cdu.press(kNext);
    // On sub-page 2 the same key takes nothing, so "10" stays in the pad.
    cdu.enter("10", kL2);
    EXPECT_EQ(cdu.scratchpad(), "10") << "no entries on sub-page 2";
}

// Runway heading 270: 240/20 is 30° off the nose, so the headwind is 20·cos 30° ≈ 17 and the
// crosswind 20·sin 30° = 10 from the right; 300/20 mirrors it to the left; 090/10 comes straight
// from behind, a 10 kt tailwind with 0 crosswind.
TEST_F(RunwayData, WindComponentsAlongTheRunway) {
    giveRunway(270.0f);
    const struct {
        const char* wind;
        const char* row1;
        const char* row2;
    } cases[] = {
        {"240/20", "  HEADWIND   CROSSWIND", " 17            RIGHT 10"},
        {"300/20", "  HEADWIND   CROSSWIND", " 17             LEFT 10"},
        {"090/10", "  TAILWIND   CROSSWIND", " 10             RIGHT 0"},
    };
    for (const auto& c : cases) {
        // Wind is entered on sub-page 1 and the components are read on sub-page 2, so each case
        // goes back to sub-page 1 first.
        cdu.show(cdu_page::kTakeoff, 1);
        cdu.enter(c.wind, kR2);
        cdu.press(kNext);
        EXPECT_EQ(cdu.row(1), c.row1) << c.wind;
        EXPECT_EQ(cdu.row(2), c.row2) << c.wind;
    }
    EXPECT_EQ(cdu.row(3), "  DENSITY ALT");
    EXPECT_EQ(cdu.cell(4, 1).colour, CduColour::Cyan);
}

TEST_F(RunwayData, PressureAndDensityAltitudeFromTheRunwayAndSetting) {
    giveRunway(270.0f);
    Baro& baro = *cdu.module.aircraft().baro();
    // With the standard setting of 29.92 inHg or 1013 hPa, row 6 shows a pressure altitude equal
    // to the 1410 ft elevation.
    baro.mainSettingInHg = 29.92f;
    baro.mainSettingHpa = 1013.0f;
    Adc& adc = *cdu.module.aircraft().adc();
    adc.isaTemperature = 15.0f;
    cdu.show(cdu_page::kTakeoff, 1);
    EXPECT_EQ(cdu.row(2), "RW27R ZZAA         11000");
    EXPECT_EQ(cdu.row(6), "1410/29.92          1410");
    // Showing the page again redraws row 6 in hectopascals.
    fms().baroInInches = false;
    cdu.show(cdu_page::kTakeoff, 1);
    EXPECT_EQ(cdu.row(6), "1410/1013           1410");
    cdu.enter("/59", kL2);
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(4), " 1739") << "15 degrees C, 2.8 above the standard of the runway";
    cdu.press(kPrev);
    // Raising the OAT from 15 to 35 °C lifts the density altitude from 1739 to 3987 ft.
    cdu.enter("35", kL2);
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(4), " 3987") << "warmer air is thinner";
}

TEST_F(RunwayData, EntryActionsTakeTheRunwaysOfTheActivePlan) {
    Runway runway;
    // Database runway 2 is RW27R; the origin of the active plan is what TAKEOFF picks up when it
    // is shown.
    fms().navDatabase().getRunwayInfo(2, runway);
    ASSERT_EQ(runway.ident, "RW27R");
    activeFlightPlan.org = runway;
    cdu.show(cdu_page::kTakeoff);
    EXPECT_EQ(takeoff().runway.ident, "RW27R");
    EXPECT_EQ(cdu.row(2).substr(0, 10), "RW27R ZZAA");

    cdu.show(cdu_page::kLanding, 2);
    EXPECT_TRUE(fms().landingPage().runway.ident.empty()) << "the plan has no legs";
    EXPECT_EQ(cdu.row(0), "        LANDING      2/2");
    EXPECT_EQ(cdu.row(7), "\u25C4DESCENT       FLT PLAN\u25BA");
}

// The expected targets are raw page numbers, apart from the ACTIVE FLT PLAN reached by LANDING's
// R4.
TEST_F(RunwayData, PromptsAndPaging) {
    const struct {
        int32_t page;
        int32_t key;
        int32_t shown;
    } cases[] = {
        {cdu_page::kTakeoff, kL4, 27},
        {cdu_page::kTakeoff, kR4, 28},
        {cdu_page::kLanding, kL4, 30},
        {cdu_page::kLanding, kR4, kActiveFlightPlan},
    };
    for (const auto& c : cases) {
        cdu.show(c.page, 2);
        cdu.press(c.key);
        EXPECT_EQ(fms().currentPage, c.shown) << c.page << " " << c.key;
    }
    // PREV on sub-page 1 wraps round to 2, and NEXT on 2 wraps back to 1.
    cdu.show(cdu_page::kLanding, 1);
    cdu.press(kPrev);
    EXPECT_EQ(fms().landingPage().subPage, 2);
    cdu.press(kNext);
    EXPECT_EQ(fms().landingPage().subPage, 1);
}

// The crew flying from ZZAB activates runway 09L of ZZAA as its arrival and reads the density
// altitude on LANDING, on the ground and again at FL350.
class LandingRunwayInFlight : public ProcedureSession {
protected:
    void activateArrivalRunway() {
        enterRouteEnds("ZZAB", "ZZAA");
        // ARRIVAL is opened from NAV INDEX; L1 pressed twice selects RW09L; the first R4 stays on
        // ARRIVAL and the second makes the runway the plan's last leg.
        openFromNavIndex(1, kR3);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kL1);
        lineKey(kL1);
        ASSERT_EQ(fms().arrivalPage().selArrRwy.ident, "RW09L");
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kR4);
        ASSERT_EQ(activeFlightPlan.legs.back().wpt.ident, "RW09L");
    }
    std::string densityAltitude() {
        module.simulator.step();
        return row(4);
    }
};

TEST_F(LandingRunwayInFlight, TheDensityAltitudeIsTheRunwaysWhereverTheAircraftIs) {
    activateArrivalRunway();
    pageKey(cdu_key::kPerf);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kLanding);
    ASSERT_EQ(row(2).substr(0, 10), "RW09L ZZAA");
    // A typed OAT fixes the temperature, so the check in flight compares like with like.
    typeThenPress("/59", kL2);
    ASSERT_FALSE(fms().landingPage().oatFromSensor);
    nextPage();
    const std::string onGround = densityAltitude();
    EXPECT_EQ(onGround, " 1731") << "15 degrees C, some 2.8 above the standard of the runway";
    module.simulator.placeInFlight(47.2, 8.2, 35000.0, 270.0, 250.0);
    // Twenty frames let the ADC report a pressure altitude above 34000 ft before the page is read
    // again.
    for (int frame = 0; frame < 20; ++frame) {
        module.simulator.step();
    }
    ASSERT_GT(module.aircraft().adc()->pressureAltitude, 34000.0f);
    EXPECT_EQ(densityAltitude(), onGround) << "the runway has not moved";
}

} // namespace
} // namespace tavi::test

/*
 * Checks the AIR DATA and FLIGHT SUMMARY pages by setting values directly on the air data
 * computer, the held AHRS vertical speed or the flight summary, then redrawing and comparing
 * screen rows, colours and font sizes. Each fixture's constructor opens its page, so every test
 * starts on it. Values written to the aircraft or FMS appear only after the next drawPage call,
 * which is why each check is preceded by one. Key presses go through the session, so the prompts
 * are tested as the crew would use them.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FlightSummary.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/ProgressPage.h"
#include "support/CduSession.h"
#include "support/PlayedAhrs.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

class AirData : public testing::Test {
protected:
    AirData() { cdu.show(cdu_page::kAirData); }
    // Returns the aircraft's ADC by reference, so tests write its fields in place and the next
    // draw reads them.
    Adc& adc() { return *cdu.module.aircraft().adc(); }

    CduSession cdu;
    // Declared after cdu because members are built in declaration order, and this one needs cdu's
    // aircraft to exist already.
    AhrsPlayedInPlace ahrs{cdu.module.aircraft()};
};

TEST_F(AirData, TheLayoutOfTheAirData) {
    // 250.7 shows as 250 below, so CAS is cut to the whole knot rather than rounded up.
    adc().indicatedAirspeed = 250.7f;
    adc().trueAirspeed = 310.2f;
    adc().mach = 0.512f;
    adc().pressureAltitude = 10000.0f;
    adc().indicatedAltitude = 10120.0f;
    adc().staticAirTemperature = -5.4f;
    // ISA DEV is SAT minus ISA: -5.4 - (-4.8) = -0.6, which the page shows as -1.
    adc().isaTemperature = -4.8f;
    adc().totalAirTemperature = 9.0f;
    ahrs->holdVerticalSpeed(-1200.0f);
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(0), "       AIR DATA 1    1/1");
    EXPECT_EQ(cdu.row(1), "  CAS      TAS     MACH");
    EXPECT_EQ(cdu.row(2), "  250      310     .51M");
    EXPECT_EQ(cdu.row(3), " PRESS<\u2013ALT\u2013>BARO   VS");
    // A vertical speed of -1200 shows as its magnitude with a down arrow, not with a minus sign.
    EXPECT_EQ(cdu.row(4), " 10000      10120 1200\u2193");
    EXPECT_EQ(cdu.row(5), "  SAT    ISA DEV   TAT");
    EXPECT_EQ(cdu.row(6), " -5\u00B0C     -1\u00B0C     +9\u00B0C");
    EXPECT_EQ(cdu.row(7), "             PROGRESS 3\u25BA");
    EXPECT_EQ(cdu.cell(2, 4).colour, CduColour::Cyan);
    // Column 22 holds the M of ".51M".
    EXPECT_FALSE(cdu.cell(2, 22).large) << "the Mach sign is small";
}

// The Mach field holds two decimals without the leading zero; from 0.995 the Mach shows whole,
// never as a tenth of itself.
TEST_F(AirData, TheMachNearAndAboveOne) {
    const struct {
        float mach;
        const char* shown;
    } cases[] = {{0.05f, ".05M"},   {0.785f, ".79M"}, {0.994f, ".99M"},
                 {0.995f, "1.00M"}, {1.02f, "1.02M"}, {1.234f, "1.23M"}};
    // Each case overwrites the Mach on the same ADC and redraws, so no case depends on the one
    // before.
    for (const auto& [mach, shown] : cases) {
        adc().mach = mach;
        cdu.fms().drawPage();
        const std::string row = cdu.row(2);
        // The leading blank proves the field starts where expected: 0.995 rounds to 1.00 and gains
        // a digit, and the blank before it must stay.
        const std::string field = std::string(" ") + shown;
        EXPECT_EQ(row.substr(row.size() - field.size()), field) << mach;
    }
}

// The ISA deviation of the stand-in's weather as the page shows it in whole degrees: at the
// standard atmosphere, and within half a degree of it, it reads +0, never -0.
TEST_F(AirData, TheIsaDeviationOfTheWeatherInWholeDegrees) {
    const struct {
        double altitude;
        double deviation;
        const char* shown;
    } cases[] = {{10000.0, 0.0, "+0\u00B0C"},  {35000.0, 0.0, "+0\u00B0C"},
                 {10000.0, -0.4, "+0\u00B0C"}, {35000.0, 0.4, "+0\u00B0C"},
                 {10000.0, -0.6, "-1\u00B0C"}, {20000.0, 2.0, "+2\u00B0C"}};
    sim::Simulator& simulator = cdu.module.simulator;
    for (const auto& c : cases) {
        simulator.atmosphere.setTemperatureDeviation(c.deviation);
        // The aircraft is placed again for every case, and forty frames run before drawing, so the
        // page reads what the running simulation produced for that altitude and deviation.
        simulator.placeInFlight(47.0, 8.0, c.altitude, 90.0, 250.0);
        for (int frame = 0; frame < 40; ++frame) {
            cdu.frame();
        }
        cdu.fms().drawPage();
        // Reads four characters from column 10 of row 6, the ISA DEV field.
        EXPECT_EQ(cdu.at(6, 10, 4), c.shown) << c.altitude << " ft, " << c.deviation;
    }
}

TEST_F(AirData, VerticalSpeedArrowFromHalfAFootAMinute) {
    const struct {
        float verticalSpeed;
        const char* shown;
    } cases[] = {{-1200.0f, "1200\u2193"}, {0.3f, "0 "}, {0.6f, "1\u2191"}, {-0.4f, "0 "}};
    for (const auto& c : cases) {
        ahrs->holdVerticalSpeed(c.verticalSpeed);
        cdu.fms().drawPage();
        const std::string shown = c.shown;
        // Counts shown characters rather than bytes, because each arrow takes several bytes; the
        // field's right end is column 22.
        const int32_t cells = CduScreen::characterCount(shown);
        EXPECT_EQ(cdu.at(4, 23 - cells, static_cast<size_t>(cells)), shown) << c.verticalSpeed;
    }
}

TEST_F(AirData, ProgressPromptOpensItsThirdSubPage) {
    // L4 has no prompt on AIR DATA, so the page must not change.
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kAirData) << "only R4 is a key here";
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, kProgress);
    EXPECT_EQ(cdu.fms().cduPages().progressPage().subPage, 3);
}

class FlightSummaryPageTest : public testing::Test {
protected:
    FlightSummaryPageTest() { cdu.show(kFlightSummary); }
    FlightSummary& flight() { return cdu.fms().flightSummary(); }
    // Fuel used is split into three parts that sum to 1000, which the page shows as one total.
    void completeFlight(double takeoff, double landing) {
        flight().takeoffTime = takeoff;
        flight().landingTime = landing;
        flight().airDistance = 412.0;
        flight().groundDistance = 398.0;
        cdu.fms().fuelMgt().fuelUsed = {400.0f, 500.0f, 100.0f};
        // Redraws so that the tests can read the new values at once.
        cdu.fms().drawPage();
    }

    CduSession cdu;
};

TEST_F(FlightSummaryPageTest, LabelsAloneUntilAFlightIsComplete) {
    // A takeoff alone is not a completed flight, so the data rows stay empty and only the labels
    // show.
    flight().takeoffTime = 3600.0;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(0), "     FLIGHT SUMMARY  1/1");
    EXPECT_EQ(cdu.row(1), " T/O    ENROUTE     LAND");
    EXPECT_EQ(cdu.row(2), "");
    EXPECT_EQ(cdu.row(3), " FUEL USED    AVG TAS/GS");
    EXPECT_EQ(cdu.row(4), "");
    EXPECT_EQ(cdu.row(5), "  AIR <\u2013\u2013DIST\u2013\u2013> GROUND");
    EXPECT_EQ(cdu.row(6), "");
    EXPECT_EQ(cdu.row(7), "             PROGRESS 3\u25BA");
}

TEST_F(FlightSummaryPageTest, AFlightsTimesFuelSpeedsAndDistances) {
    // 14 * 3600 + 32 * 60 = 52320 s shows as 1432Z; one hour of flight gives 412 NM / 1 h = 412
    // knots TAS and 398 knots GS.
    completeFlight(14 * 3600 + 32 * 60, 15 * 3600 + 32 * 60);
    EXPECT_EQ(cdu.row(2), " 1432Z   01+00    1532Z");
    EXPECT_EQ(cdu.row(4), " 1000           412/398");
    EXPECT_EQ(cdu.row(6), " 412NM            398NM");
    EXPECT_EQ(cdu.cell(2, 1).colour, CduColour::Green);
    EXPECT_EQ(cdu.cell(4, 1).colour, CduColour::Cyan);
    cdu.fms().fuelUseKg = true;
    cdu.fms().drawPage();
    // The total of 1000 becomes 453 in kilograms, consistent with 1000 pounds (453.6 kg) cut to a
    // whole number.
    EXPECT_EQ(cdu.row(4).substr(0, 4), " 453") << "kilograms, not rounded to tens";
}

TEST_F(FlightSummaryPageTest, AFlightOverMidnightKeepsItsTimeAndSpeeds) {
    // Landing at 1800 s comes after takeoff at 84600 s by wrapping past midnight, so the elapsed
    // time is still one hour.
    completeFlight(23 * 3600 + 30 * 60, 30 * 60);
    EXPECT_EQ(cdu.row(2), " 2330Z   01+00    0030Z");
    EXPECT_EQ(cdu.row(4).substr(16), "412/398");
}

TEST_F(FlightSummaryPageTest, ALandingInTheSameSecondShowsNoAverageSpeed) {
    // With zero elapsed time no average speed is computed, so row 4 holds only the fuel.
    completeFlight(3600.0, 3600.0);
    EXPECT_EQ(cdu.row(4), " 1000");
}

TEST_F(FlightSummaryPageTest, DeletingTheFuelUsedOnlyAfterALanding) {
    cdu.fms().fuelMgt().fuelUsed = {400.0f, 500.0f, 100.0f};
    cdu.fms().setScratchpad("*DELETE*");
    // Before any landing, *DELETE* on L2 is consumed but leaves the fuel used unchanged.
    cdu.press(kL2);
    EXPECT_EQ(cdu.scratchpad(), "");
    EXPECT_FLOAT_EQ(cdu.fms().fuelMgt().totalFuelUsed(), 1000.0f) << "no flight yet";

    completeFlight(3600.0, 7200.0);
    cdu.fms().setScratchpad("12");
    // After a landing, a number typed on L2 is not accepted: it stays in the scratchpad and must
    // be taken away before the next entry.
    cdu.press(kL2);
    EXPECT_EQ(cdu.scratchpad(), "12");
    cdu.fms().takeScratchpad();
    cdu.fms().setScratchpad("*DELETE*");
    cdu.press(kL2);
    EXPECT_FLOAT_EQ(cdu.fms().fuelMgt().totalFuelUsed(), 0.0f);
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, kProgress);
    EXPECT_EQ(cdu.fms().cduPages().progressPage().subPage, 3);
}

} // namespace
} // namespace tavi::test

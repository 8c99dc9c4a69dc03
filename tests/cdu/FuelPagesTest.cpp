/*
 * Checks the FUEL RESERVE and FUEL MGT pages against performance-init values and sensor readings
 * that each test writes directly. Each test sets the record or the sensors, then shows or redraws
 * the page. It compares drawn rows, cell sizes, and the values stored after line-key entries. The
 * fuelUseKg switch is flipped between draws so that the same stored pound values are checked in
 * kilograms.
 */
#include "avionics/Adc.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "support/CduSession.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_key;
using namespace page_conventions;

// FUEL RESERVE and FUEL MGT, with the record and the sensors set by the test.
class FuelPages : public testing::Test {
protected:
    // Both accessors reach into the session's FMS, so a value written through them is what the
    // next draw shows.
    PerfInit& perf() { return cdu.fms().perfInit(); }
    FuelMgtPage& fuelMgt() { return cdu.fms().fuelMgt(); }

    CduSession cdu;
};

TEST_F(FuelPages, TheReserveRuleInForceIsLargeAndActive) {
    cdu.show(cdu_page::kFuelReserve);
    EXPECT_EQ(cdu.row(0), "      FUEL RESERVE   1/1");
    EXPECT_EQ(cdu.row(1), "                 RETURN\u25BA");
    EXPECT_EQ(cdu.row(2), "\u25C4NBAA (ACT)");
    EXPECT_EQ(cdu.row(4), "\u2013\u2013\u2013\u2013\u2013 LB        AT DEST");
    EXPECT_EQ(cdu.row(5), "             OR ALTN IF");
    EXPECT_EQ(cdu.row(6), "\u2013\u2013\u2013 MIN         ENTERED");
    EXPECT_TRUE(cdu.cell(2, 1).large);
    EXPECT_FALSE(cdu.cell(4, 0).large);
    EXPECT_FALSE(cdu.cell(6, 0).large);

    // fuelReserveType 0, 1 and 2 make NBAA, weight or time the rule in force, and the (ACT) tag
    // and the large font follow that rule. With kilograms on, 1500 LB is drawn as 680 KG (1500 ×
    // 0.453592 = 680.4).
    const struct {
        int32_t type;
        bool kilograms;
        const char* row4;
        const char* row6;
    } cases[] = {
        {1, false, "1500 LB (ACT)   AT DEST", "45 MIN          ENTERED"},
        {1, true, "680 KG (ACT)    AT DEST", "45 MIN          ENTERED"},
        {2, false, "1500 LB         AT DEST", "45 MIN (ACT)    ENTERED"},
        {0, false, "1500 LB         AT DEST", "45 MIN          ENTERED"},
    };
    perf().fuelReserveWeight = 1500.0;
    perf().fuelReserveTime = 45.0;
    for (const auto& c : cases) {
        perf().fuelReserveType = c.type;
        cdu.fms().fuelUseKg = c.kilograms;
        // drawPage is called directly because the values change without any key press that would
        // redraw the page.
        cdu.fms().drawPage();
        EXPECT_EQ(cdu.row(4), c.row4) << c.type;
        EXPECT_EQ(cdu.row(6), c.row6) << c.type;
        EXPECT_EQ(cdu.cell(4, 0).large, c.type == 1);
        EXPECT_EQ(cdu.cell(6, 0).large, c.type == 2);
        EXPECT_EQ(cdu.row(2), c.type == 0 ? "\u25C4NBAA (ACT)" : "\u25C4NBAA");
    }
}

TEST_F(FuelPages, ChoosingAReserveReturnsToPerformanceInit) {
    cdu.show(cdu_page::kFuelReserve);
    // L2 and L3 pick a rule only once a weight or a time is stored, so with both still unset the
    // page stays where it is.
    cdu.press(kL2);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kFuelReserve) << "no weight entered yet";
    EXPECT_EQ(cdu.message(), "");
    cdu.press(kL3);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kFuelReserve) << "no time entered yet";

    cdu.fms().fuelUseKg = true;
    cdu.enter("2000", kL2);
    // A kilogram entry is stored in pounds: 2000 / 0.453592 ≈ 4409.2 LB. PERF INIT converts it
    // back and shows 2000 KG.
    EXPECT_NEAR(perf().fuelReserveWeight, 2000 / 0.453592, 1e-9);
    EXPECT_EQ(perf().fuelReserveType, 1);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerformanceInit);
    EXPECT_EQ(perf().subPage, 3);
    EXPECT_EQ(cdu.row(4).substr(0, 7), "2000 KG") << "read back as typed";

    cdu.show(cdu_page::kFuelReserve);
    // 601 minutes is refused and stays in the scratchpad until the test clears it. 30 is then
    // accepted and makes time the active rule.
    cdu.enter("601", kL3);
    EXPECT_EQ(cdu.message(), "INVALID ENTRY");
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kFuelReserve);
    cdu.fms().messages().clear();
    cdu.fms().setScratchpad("");
    cdu.enter("30", kL3);
    EXPECT_EQ(perf().fuelReserveType, 2);
    EXPECT_EQ(perf().fuelReserveTime, 30.0);

    cdu.show(cdu_page::kFuelReserve);
    // With both a weight and a time stored, L2 and L1 switch the rule back without a new entry,
    // and R1 (RETURN) goes back to PERF INIT.
    cdu.press(kL2);
    EXPECT_EQ(perf().fuelReserveType, 1) << "the weight entered before";
    cdu.show(cdu_page::kFuelReserve);
    cdu.press(kL1);
    EXPECT_EQ(perf().fuelReserveType, 0);
    cdu.show(cdu_page::kFuelReserve);
    cdu.press(kR1);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerformanceInit);
}

TEST_F(FuelPages, FuelManagementFlowsSpeedsAndRanges) {
    // Fuel of 12345 LB is drawn rounded to tens as 12350; in kilograms, 12345 × 0.453592 ≈ 5599.6
    // is drawn as 5600. Total flow 1200.3 + 1199.9 + 0 = 2400.2 is drawn as 2400. True airspeed
    // 400.9 is drawn truncated as 400.
    perf().fuelWeight = 12345.0;
    fuelMgt().fuelFlow = {1200.3f, 1199.9f, 0.0f};
    fuelMgt().fuelUsed = {100.6f, 100.6f, 10.9f};
    cdu.module.aircraft().gps()->groundSpeed = 420.0f;
    cdu.module.aircraft().adc()->trueAirspeed = 400.9f;
    cdu.show(cdu_page::kFuelMgt);
    EXPECT_EQ(cdu.row(0), "      FUEL MGT-LB    1/2");
    EXPECT_EQ(cdu.row(1), " FUEL         FUEL FLOW");
    EXPECT_EQ(cdu.row(2), "12350               2400");
    EXPECT_EQ(cdu.row(3), "  GRD<\u2013\u2013\u2013SPEED\u2013\u2013\u2013>TRUE");
    EXPECT_EQ(cdu.row(4), " 420                400");
    EXPECT_EQ(cdu.row(5), "  GRD<\u2013\u2013\u2013SP RNG\u2013\u2013\u2013>AIR");
    // Each specific range is a speed divided by total flow: 420 / 2400.2 ≈ .175 and 400.9 / 2400.2
    // ≈ .167 NM per pound.
    EXPECT_EQ(cdu.row(6), " .175NM/LB    .167NM/LB");
    EXPECT_EQ(cdu.row(7), "\u25C4PERF INIT    PERF DATA\u25BA");
    cdu.fms().fuelUseKg = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(2).substr(0, 4), "5600");

    cdu.fms().fuelUseKg = false;
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(1), " ENG   FLOW<\u2013FUEL\u2013>USED");
    EXPECT_EQ(cdu.row(2), "  1    1200         100");
    EXPECT_EQ(cdu.row(4), " APU      0          10");
    // The used total is 100.6 + 100.6 + 10.9 = 212.1, drawn as 212, not the 210 that the truncated
    // rows would add up to.
    EXPECT_EQ(cdu.row(5), " TOT   2400         212") << "sums before truncation";
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, cdu_page::kPerformanceInit);

    // With every flow at zero, both ranges are still drawn, as .000.
    fuelMgt().fuelFlow = {};
    cdu.show(cdu_page::kFuelMgt);
    EXPECT_EQ(cdu.row(6), " .000NM/LB    .000NM/LB");
}

} // namespace
} // namespace tavi::test

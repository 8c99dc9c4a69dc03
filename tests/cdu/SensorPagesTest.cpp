/*
 * Tests the MAINTENANCE, POS SENSORS, GPS STATUS, VOR/DME and FLIGHT CONFIG pages on fresh
 * CduSessions, checking the drawn rows, the cell attributes and the page each line key leads to.
 * NEXT and PREV wrap round between sub-pages. The heading-reference tests show that selecting TRUE
 * takes effect at once, while a MAG selection becomes active only at some latitudes, and that a
 * value stored in the session's ini text is in force from the start. The flight config toggles
 * change only the in-memory settings and leave the ini file unchanged.
 */
#include "cdu/pages/SensorPages.h"

#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "support/CduSession.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

TEST(MaintenancePages, ThreeSubPagesAndTheirKeys) {
    CduSession cdu;
    cdu.show(kMaintenance);
    EXPECT_EQ(cdu.row(0), "      MAINTENANCE    1/3");
    EXPECT_EQ(cdu.row(1), "  ACTIVE OP MODE");
    EXPECT_EQ(cdu.row(2), " SINGLE");
    EXPECT_EQ(cdu.row(7), "              NAV IDENT\u25BA");
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(1), "     FAILED SENSORS");
    // Sub-page 2 lists failed sensors, so an empty row 2 means a default session reports none.
    EXPECT_EQ(cdu.row(2), "") << "every sensor works";
    EXPECT_EQ(cdu.row(7), "\u25C4SETUP");
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(2), " MAG");
    EXPECT_EQ(cdu.row(4), " MAG            OR TRUE\u25BA");
    // Cell 19 is the 'T' of the TRUE choice that is not selected, drawn in small characters.
    EXPECT_FALSE(cdu.cell(4, 19).large);
    // NEXT on sub-page 3 wraps round to 1, and PREV on 1 wraps round to 3.
    cdu.press(kNext);
    EXPECT_EQ(cdu.fms().cduPages().sensorPages().maintenancePage.subPage, 1);
    cdu.press(kPrev);
    EXPECT_EQ(cdu.fms().cduPages().sensorPages().maintenancePage.subPage, 3);

    // Only R4 on sub-page 1 and L4 on sub-page 2 leave MAINTENANCE; no key here touches the
    // heading selection, which stays MAG.
    const struct {
        int32_t subPage;
        int32_t key;
        int32_t page;
    } cases[] = {{1, kR4, kNavIdent}, {2, kR4, kMaintenance}, {3, kR4, kMaintenance},
                 {2, kL4, kFmsSetup}, {1, kL4, kMaintenance}, {1, kR2, kMaintenance}};
    for (const auto& c : cases) {
        cdu.show(kMaintenance, c.subPage);
        cdu.press(c.key);
        EXPECT_EQ(cdu.fms().currentPage, c.page) << c.subPage << " " << c.key;
        EXPECT_TRUE(cdu.fms().heading.isSelectedMag);
    }
}

TEST(MaintenancePages, AGpsWithoutPowerIsAFailedSensor) {
    CduSession cdu;
    cdu.module.aircraft().gps()->unpowered = true;
    cdu.show(kMaintenance, 2);
    EXPECT_EQ(cdu.row(2), " GPS 1");
}

TEST(MaintenancePages, TheHeadingReferenceFollowsTheSelectionOutsideThePolarBands) {
    const struct {
        double latitude;
        bool activeAfterMag;
    } cases[] = {{47.0, true}, {-40.0, true}, {0.0, false}, {80.0, false}};
    for (const auto& c : cases) {
        // Each case gets a new session, placed at its latitude and run one frame before the page
        // is used.
        CduSession cdu;
        cdu.placeAircraft(c.latitude, 8.0);
        cdu.frame();
        cdu.show(kMaintenance, 3);
        cdu.press(kR2);
        EXPECT_FALSE(cdu.fms().heading.isSelectedMag);
        EXPECT_FALSE(cdu.fms().heading.activeMag) << "TRUE takes effect at once";
        EXPECT_EQ(cdu.row(4), " TRUE           OR  MAG\u25BA");
        cdu.press(kR2);
        EXPECT_TRUE(cdu.fms().heading.isSelectedMag);
        // After MAG is selected again, activeMag is true at 47 and −40 but false at 0 and 80.
        EXPECT_EQ(cdu.fms().heading.activeMag, c.activeAfterMag) << c.latitude;
    }
}

// The heading reference stored in the settings is the one in force from the start; the polar
// bands still make it TRUE.
TEST(MaintenancePages, TheStoredHeadingReferenceIsActiveFromTheStart) {
    const struct {
        const char* stored;
        double latitude;
        const char* active;
    } cases[] = {
        {"0", 47.0, " TRUE"}, {"0", -40.0, " TRUE"}, {"1", 47.0, " MAG"}, {"1", 80.0, " TRUE"}};
    for (const auto& c : cases) {
        // The second argument is ini text holding the startup mode and the stored isSelectedMag;
        // row 2 shows the reference in force and row 4 the selection, so at latitude 80 a stored
        // MAG still reads TRUE on row 2.
        CduSession cdu("", std::string("[Startup]\nstartupMode=2\n[Fms.Maint]\nisSelectedMag=") +
                               c.stored + "\n");
        cdu.placeAircraft(c.latitude, 8.0);
        cdu.frame();
        cdu.show(kMaintenance, 3);
        EXPECT_EQ(cdu.row(2), c.active) << c.stored << " at " << c.latitude;
        EXPECT_EQ(cdu.row(4).substr(0, 5), std::string(c.stored) == "0" ? " TRUE" : " MAG ")
            << c.stored << " at " << c.latitude;
    }
}

TEST(PosSensorsPage, PositionsAndWaysOn) {
    CduSession cdu;
    cdu.show(kPosSensors);
    EXPECT_EQ(cdu.row(0), "      POS SENSORS    1/1");
    EXPECT_EQ(cdu.row(1), "FMS POS");
    EXPECT_EQ(cdu.row(2), "   N47\u00B000.0 E008\u00B000.0");
    EXPECT_EQ(cdu.row(3), "GPS 1            STATUS\u25BA");
    EXPECT_EQ(cdu.row(4), "   N47\u00B000.0 E008\u00B000.0");
    EXPECT_EQ(cdu.row(7), "\u25C4VOR/DME       POS INIT\u25BA");
    // Cell (7,15) is the 'P' of the POS INIT prompt, drawn in reverse video.
    EXPECT_TRUE(cdu.cell(7, 15).reverse);
    for (const auto& [key, page] :
         {std::pair{kR2, kGpsStatus}, {kL4, kVorDme}, {kR4, kPositionInit}}) {
        cdu.show(kPosSensors);
        cdu.press(key);
        EXPECT_EQ(cdu.fms().currentPage, page);
    }
    // With the GPS unpowered, its row is blank and R2 no longer opens its status.
    cdu.module.aircraft().gps()->unpowered = true;
    cdu.show(kPosSensors);
    EXPECT_EQ(cdu.row(3), "");
    cdu.press(kR2);
    EXPECT_EQ(cdu.fms().currentPage, kPosSensors) << "no status of an unpowered GPS";
}

TEST(GpsStatusPage, OffsetFromTheFmsPositionAndTheQualityFigures) {
    CduSession cdu;
    // Bearing 0 at 3 nm shows as S3.0 E0.0, TOTAL 3.0, and bearing 90 at 2 nm as W2.0, so the row
    // gives the direction opposite to the offset bearing.
    cdu.fms().position.offsetBearing = 0.0;
    cdu.fms().position.offsetDistance = 3.0;
    cdu.show(kGpsStatus);
    EXPECT_EQ(cdu.row(0), "      GPS 1 STATUS   1/2");
    EXPECT_EQ(cdu.row(1), "      GPS POSITION");
    EXPECT_EQ(cdu.row(5), "    MILES FR FMS POS");
    EXPECT_EQ(cdu.row(6), " S3.0  E0.0   TOTAL 3.0");
    EXPECT_EQ(cdu.row(7), "\u25C4POS SENSORS");
    cdu.fms().position.offsetBearing = 90.0;
    cdu.fms().position.offsetDistance = 2.0;
    // drawPage redraws the page after the offset changes, without a key press.
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.at(6, 7, 4), "W2.0");
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(2), " HDOP= 2      UTC  1343");
    EXPECT_EQ(cdu.row(3), " VDOP= R   DATE 01FEB24");
    EXPECT_EQ(cdu.row(4), " MODE= NAVIGATION");
    // With the GPS unpowered, sub-page 2 reads MODE= FAILED and leaves the satellite count empty.
    cdu.module.aircraft().gps()->unpowered = true;
    cdu.fms().drawPage();
    EXPECT_EQ(cdu.row(4), " MODE= FAILED");
    EXPECT_EQ(cdu.row(5), " SATELLITES TRACKED =");
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, kPosSensors);
}

TEST(VorDmePage, OneSubPagePerSide) {
    CduSession cdu;
    cdu.show(kVorDme, 2);
    EXPECT_EQ(cdu.row(0), "       VOR/DME 2     2/2");
    EXPECT_EQ(cdu.row(1), "              BRG  DIST");
    EXPECT_EQ(cdu.row(7), "\u25C4POS SENSORS   POS INIT\u25BA");
    // The title follows the sub-page, so NEXT from side 2 wraps round to VOR/DME 1.
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(0), "       VOR/DME 1     1/2");
    cdu.press(kR4);
    EXPECT_EQ(cdu.fms().currentPage, kPositionInit);
}

TEST(FlightConfigPages, OptionsToggleInMemoryOnly) {
    CduSession cdu;
    // The ini text is read before any toggle, so the last check can show the file stayed as it
    // was.
    const std::string ini = readText(cdu.module.iniPath());
    cdu.show(kFmsSetup);
    EXPECT_EQ(cdu.row(0), "       FMS SETUP     1/1");
    EXPECT_EQ(cdu.row(1), "        CONFIG\u2013\u2013>FLIGHT\u25BA");
    cdu.press(kR1);
    ASSERT_EQ(cdu.fms().currentPage, kFlightConfig);
    EXPECT_EQ(cdu.row(0), "     FLIGHT CONFIG   1/2");
    EXPECT_EQ(cdu.row(1), " BANK ANGLE");
    EXPECT_EQ(cdu.row(2), "7\u00B0   (0-15)");
    EXPECT_EQ(cdu.row(3), "  FPL AUTO PAGE");
    EXPECT_EQ(cdu.row(4), " ON              OR OFF\u25BA");
    EXPECT_EQ(cdu.row(5), "  ORG/DEST DISPLAY");
    EXPECT_EQ(cdu.row(6), " OFF");
    EXPECT_EQ(cdu.row(7), "\u25C4SETUP");
    // R2 flips FPL AUTO PAGE on sub-page 1, and a second press turns it back on.
    cdu.press(kR2);
    EXPECT_EQ(cdu.row(4), " OFF             OR  ON\u25BA");
    EXPECT_FALSE(cdu.fms().flightConfig.isFpAutoPage);
    cdu.press(kR2);
    EXPECT_TRUE(cdu.fms().flightConfig.isFpAutoPage);
    cdu.press(kNext);
    EXPECT_EQ(cdu.row(2), " OFF             OR  ON\u25BA");
    EXPECT_EQ(cdu.row(4), " STANDARD");
    EXPECT_EQ(cdu.row(6), " ON              OR OFF\u25BA");
    cdu.press(kR1);
    // After R1 and R3 on sub-page 2, special mission reads true and smart perf learning false.
    cdu.press(kR3);
    EXPECT_TRUE(cdu.fms().flightConfig.isSpecialMission);
    EXPECT_FALSE(cdu.fms().flightConfig.isSmartPerfLearning);
    cdu.press(kR2);
    EXPECT_TRUE(cdu.fms().flightConfig.isFpAutoPage) << "R2 is no key of sub-page 2";
    cdu.press(kL4);
    EXPECT_EQ(cdu.fms().currentPage, kFmsSetup);
    EXPECT_EQ(readText(cdu.module.iniPath()), ini);
}

TEST(FlightConfigPages, BankAngleEntries) {
    CduSession cdu;
    cdu.show(kFlightConfig);
    // L1 with an empty pad copies the current angle, 7, into the pad.
    cdu.press(kL1);
    EXPECT_EQ(cdu.scratchpad(), "7");
    cdu.fms().takeScratchpad();
    // Only whole numbers from 0 to 15 are taken: 16 and −1 lie outside, the nine-digit "000000001"
    // is refused although it equals 1, and "1A" is not a number; each refused entry stays in the
    // pad with INVALID ENTRY.
    const struct {
        const char* entry;
        int32_t angle;
        bool accepted;
    } cases[] = {{"15", 15, true}, {"0", 0, true},          {"16", 0, false},
                 {"-1", 0, false}, {"000000001", 0, false}, {"1A", 0, false}};
    for (const auto& c : cases) {
        cdu.enter(c.entry, kL1);
        EXPECT_EQ(cdu.message(), c.accepted ? "" : "INVALID ENTRY") << c.entry;
        EXPECT_EQ(cdu.scratchpad(), c.accepted ? "" : c.entry) << c.entry;
        if (c.accepted) {
            EXPECT_EQ(cdu.fms().cduPages().sensorPages().flightConfigPage.bankAngle, c.angle);
        }
        cdu.fms().messages().clear();
        cdu.fms().takeScratchpad();
    }
    // The last accepted entry was 0, and no refusal after it changed the angle.
    EXPECT_EQ(cdu.fms().cduPages().sensorPages().flightConfigPage.bankAngle, 0);
    cdu.enter("15", kL1);
    EXPECT_EQ(cdu.row(2), "15\u00B0  (0-15)");
}

} // namespace
} // namespace tavi::test

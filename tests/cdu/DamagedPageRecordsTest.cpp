/*
 * Checks that the CDU page records saved with a flight survive damage to any one of them. The
 * fixture enters values on every page and saves the flight. Each case then overwrites bytes in one
 * record's hex text in the file's FMC section, enters other COM and wind values, reloads, and
 * checks three things: only that record falls back to its defaults, one log line names it, and the
 * other records and the active plan's destination come back. A second test compares the saved
 * record keys with those of a fixture flight file.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/RadialPages.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/DeparturePage.h"
#include "cdu/records/RadTunePage.h"
#include "cdu/records/RunwayDataPage.h"
#include "platform/profile/Profile.h"
#include "support/NavFixtureFiles.h"
#include "support/ProcedureSession.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// 121.5 and 118.0 as COM words.
constexpr int32_t kCom121 = 0x01215000;
constexpr int32_t kCom118 = 0x01180000;

// The crew's entries on the CDU pages are saved with the flight; the flight file comes back with
// one of the page records damaged, through the simulator's flight-loaded notification.
class DamagedPageRecords : public ProcedureSession {
protected:
    // The flight file sits in the module's folder, so each test writes and reads its own copy.
    DamagedPageRecords() { flightFile = (module.folder.path() / "saved.flt").string(); }

    // Each page record holds something other than its defaults, entered at the CDU.
    void enterOnEveryPage() {
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        fms().flightConfig.isSpecialMission = true;
        // Each page change is followed by an ASSERT, so a key that lands on another page stops the
        // fixture before an entry is typed onto the wrong page.
        pageKey(cdu_key::kDir);
        lineKey(kL4);
        lineKey(kL3);
        lineKey(kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kRadial);
        typeThenPress("90", kR2);
        typeThenPress("12", kR3);
        // The NAV index keys reach DEPARTURE RUNWAYS, ARRIVAL and DATA BASE WPT from index 1 and
        // POSITION INIT from index 2; L2 on DEPARTURE RUNWAYS picks a runway, so the departure
        // record holds more than its defaults.
        openFromNavIndex(1, kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
        lineKey(kL2);
        openFromNavIndex(1, kR3);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        openFromNavIndex(1, kR2);
        ASSERT_EQ(fms().currentPage, cdu_page::kDataBaseWpt);
        typeThenPress("ZZAB", kL1);
        openFromNavIndex(2, kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kPositionInit);
        pageKey(cdu_key::kPerf);
        lineKey(kR4);
        typeThenPress("/59", kL2);
        tuneComAndTakeoffWind("121.5", "270/10");
    }
    // The damage loop enters 118 and 090/05 before each reload, so the loaded values show where
    // they came from: 121.5 and 270 from the file, 0 from a record's defaults.
    void tuneComAndTakeoffWind(const std::string& com, const std::string& wind) {
        openFromNavIndex(1, kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kRadioTuning);
        typeThenPress(com, kL2);
        pageKey(cdu_key::kPerf);
        lineKey(kR2);
        ASSERT_EQ(fms().currentPage, cdu_page::kTakeoff);
        typeThenPress(wind, kR2);
    }
    // Counts the refusal lines of every record, so a test can tell that exactly one more was
    // refused after a load.
    long damagedLines() const {
        const std::vector<std::string> lines = module.logLines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.ends_with(" damaged, defaults loaded");
        });
    }

    std::string flightFile;
};

TEST_F(DamagedPageRecords, ARecordHoldingAValueNoPageTakesLoadsItsDefaultsAndTheRestLoads) {
    const std::string nan = "000000000000F87F";
    // Each case gives the record name expected in the log, the profile key holding its hex text,
    // the byte offset to overwrite, the replacement hex and a check that the page now shows that
    // record's defaults.
    struct Case {
        const char* record;
        const char* key;
        std::size_t offset;
        std::string bytes;
        std::function<bool(Fms&)> hasDefaults;
    };
    const std::vector<Case> cases = {
        {"posInit.refWpt", "posInit.refWpt.data", 8, nan,
         [](Fms& fms) {
             return fms.cduPages().posInitPage().reference().ident.empty();
         }},
        {"dbWpt", "dbWpt.wpt.data", 0, "000000000080A6C0",
         [](Fms& fms) {
             return fms.dbWptPage().waypoint.kind == WaypointKind::Plain &&
                    fms.dbWptPage().airport.ident.empty();
         }},
        {"dbWpt", "dbWpt.data", 0, "FFFFFFFF",
         [](Fms& fms) {
             return fms.dbWptPage().subPage == 1 && fms.dbWptPage().airport.ident.empty();
         }},
        {"radTune", "radTune.data", 0, "FFFFFFFF",
         [](Fms& fms) {
             return fms.radTunePage().com1 == 0;
         }},
        {"radialPattern", "radialPattern", 24, nan,
         [](Fms& fms) {
             return fms.cduPages().radialPages().radialPattern.outboundDistance ==
                    RadialPattern::kNotEntered;
         }},
        {"departure", "departure.data", 40, "FFFFFF7F",
         [](Fms& fms) {
             return fms.departurePage().icao.empty() && fms.departurePage().depRwy.ident.empty();
         }},
        {"departure", "departure.data", 32, "E7030000",
         [](Fms& fms) {
             return fms.departurePage().icao.empty();
         }},
        {"departure", "departure.depRunways.1.data", 0, nan,
         [](Fms& fms) {
             return fms.departurePage().depRunways.empty();
         }},
        {"arrival", "arrival.data", 0, "FFFFFF7F",
         [](Fms& fms) {
             return fms.arrivalPage().icao.empty();
         }},

        {"takeoff", "takeoff.data", 8, "69010000",
         [](Fms& fms) {
             return !fms.takeoffPage().windEntered && fms.takeoffPage().windDirection == 0;
         }},
        {"landing", "landing.data", 16, "0000C07F",
         [](Fms& fms) {
             return fms.landingPage().oatFromSensor;
         }},
    };
    // The values later cases expect back are confirmed before saving, so a reload to them cannot
    // be mistaken for an unchanged state.
    enterOnEveryPage();
    ASSERT_EQ(fms().radTunePage().com1, kCom121);
    ASSERT_FALSE(fms().landingPage().oatFromSensor);
    module.simulator.saveFlight(flightFile);
    // A step after each save and load lets the simulator finish it before the file or the FMS is
    // read.
    module.simulator.step();
    for (const Case& damage : cases) {
        SCOPED_TRACE(std::string(damage.key) + " at " + std::to_string(damage.offset));
        ASSERT_TRUE(module.aircraft().fms());
        // A missing key gives an empty string, which the size check below refuses.
        std::string hex = platform::profile::lookup(flightFile, "FMC", damage.key).value_or("");
        // Offsets count bytes and each byte is two hex characters: offset 8 with the 16-character
        // nan text replaces characters 16 to 31, so the text must be at least 32 characters long.
        ASSERT_GE(hex.size(), 2 * damage.offset + damage.bytes.size());
        const std::string intact = hex;
        hex.replace(2 * damage.offset, damage.bytes.size(), damage.bytes);
        platform::profile::write(flightFile, "FMC", damage.key, hex);
        tuneComAndTakeoffWind("118", "090/05");
        ASSERT_EQ(fms().radTunePage().com1, kCom118);
        // A rise of exactly one in this count after the load shows that this record alone was
        // refused.
        const long before = damagedLines();

        module.simulator.loadFlight(flightFile);
        module.simulator.step();

        EXPECT_TRUE(damage.hasDefaults(fms()));
        const std::vector<std::string> lines = module.logLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "Flight state: FMC " + std::string(damage.record) +
                                " damaged, defaults loaded"),
                  lines.end());
        EXPECT_EQ(damagedLines(), before + 1) << "no other record refused";
        const std::string record = damage.record;
        // Only a damaged radTune record loads COM 0, and only a damaged takeoff record loads wind
        // direction 0; every other case must restore 121.5 and 270 over the 118 and 090/05 just
        // entered.
        EXPECT_EQ(fms().radTunePage().com1, record == "radTune" ? 0 : kCom121);
        EXPECT_EQ(fms().takeoffPage().windDirection, record == "takeoff" ? 0 : 270);
        EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAD");
        platform::profile::write(flightFile, "FMC", damage.key, intact);
        module.simulator.loadFlight(flightFile);
        module.simulator.step();
        EXPECT_EQ(damagedLines(), before + 1) << "the intact flight loads whole";
    }
}

// The keys of the CDU page records in the flight file's FMC section, as lines in their order.
std::vector<std::string> pageRecordLines(const std::string& text) {
    // Keys match by prefix; storedFpl and activeFpl contribute only their data= line.
    static const char* const kRecords[] = {"dbWpt.",          "radTune.",       "storedFpl.data=",
                                           "activeFpl.data=", "radialPattern=", "departure.",
                                           "arrival.",        "takeoff.",       "landing."};
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        // A trailing carriage return is dropped, so a file with CRLF line ends gives the same
        // lines as one with LF.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const bool record = std::any_of(std::begin(kRecords), std::end(kRecords),
                                        [&line](const char* key) { return line.starts_with(key); });
        // Lines containing .fpl. are left out, so a flight plan nested inside a page record stays
        // out of the comparison.
        if (record && line.find(".fpl.") == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(DamagedPageRecords, TheRecordsAreSavedInTheLayoutOfEarlierFlights) {
    enterOnEveryPage();
    module.simulator.saveFlight(flightFile);
    module.simulator.step();
    const std::vector<std::string> saved = pageRecordLines(TempFolder::read(flightFile));
    const std::vector<std::string> earlier =
        pageRecordLines(TempFolder::read(kFixtures / "page-records.flt"));
    // An empty fixture list would let the equality pass with no records saved, so it is refused
    // first.
    ASSERT_FALSE(earlier.empty());
    EXPECT_EQ(saved, earlier);
}

} // namespace
} // namespace tavi::test

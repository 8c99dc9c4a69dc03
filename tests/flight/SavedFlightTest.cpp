#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduFlight.h"
#include "support/NavFixtureFiles.h"
#include "support/PredictionRoute.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace tavi::test {
namespace {

// A flight saved by the module as it stands: every record of the per-flight state holds what
// the flight below put into it, so a change to how any record is written or read shows here.
const std::filesystem::path kGoldenFlight = kFixtures / "flights/golden.flt";
// The keys of the golden file as a load's recalculation of the plans writes them again.
const std::filesystem::path kRecalculatedKeys = kFixtures / "flights/golden-recalculated.txt";

// The text with each of its lines whose key a "key=value" line of the other names replaced by
// that line.
std::string withLinesOf(const std::string& text, const std::string& replacements) {
    std::map<std::string, std::string> byKey;
    std::istringstream lines(replacements);
    for (std::string line; std::getline(lines, line);) {
        byKey[line.substr(0, line.find('='))] = line;
    }
    std::string replaced;
    std::istringstream original(text);
    for (std::string line; std::getline(original, line);) {
        const auto found = byKey.find(line.substr(0, line.find('=')));
        replaced += (found == byKey.end() ? line : found->second) + '\n';
    }
    return replaced;
}

// The flight of the golden file: inbound to ZZAA on STAR KILO1 and the ILS 09R, a hold at ARR1,
// PERFORMANCE INIT confirmed, both PFDs' bearing pointers set, LNAV coupled and VNAV
// predicting, all through the keys, the panel and the stand-in's flight model.
class SavedFlight : public CduFlight {
protected:
    static constexpr double kSpeed = 210.0;

    SavedFlight() { writeArrivalDatabase(flight.module.folder.path()); }

    std::filesystem::path inFolder(const char* name) { return flight.module.folder.path() / name; }
    void saveTo(const std::filesystem::path& path) {
        flight.simulator().saveFlight(path.string());
        flight.simulator().step();
    }
    void request(const std::string& name) {
        flight.simulator().panel.setNamedVariable(name, 1.0);
        flight.simulator().step();
    }
    void clearMessages() {
        while (fms().hasMessage()) {
            key(kBackspaceKey);
        }
    }
    void selectArrival() {
        enterRouteEnds("ZZAB", "ZZAA");
        cduKey(cdu_key::kNav);
        lineKey(kR3);
        lineKey(kL2);
        lineKey(kL2);
        lineKey(kL1);
        for (std::size_t i = 0; i < fms().arrivalPage.stars.size() / 4; ++i) {
            key(kVkPageDown);
        }
        lineKey(kL1);
        lineKey(kL4);
        lineKey(kR4);
        ASSERT_EQ(legIdents(), (std::vector<std::string>{"(DISC)", "P", "ARR1", "IAF9R", "FAF9R",
                                                         "MAP9R", "RW09R"}));
        cduKey(cdu_key::kDir);
        typeThenPress("P", kL1);
        ASSERT_EQ(activeFix(), "P");
    }
    void holdAtArr1() {
        openHoldingPattern(kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
        lineKey(kR4);
        ASSERT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg + 1].holding.active, 1);
    }
    // The four weights of PERFORMANCE INIT, the fuel as the gauges show it, then CONFIRM INIT.
    void confirmPerformance() {
        cduKey(cdu_key::kPerf);
        lineKey(kL1);
        key(kVkPageUp);
        typeThenPress("28000", kL1);
        typeThenPress("4/190", kR1);
        typeThenPress("13400", kL2);
        clearMessages();
        typeThenPress("0", kL3);
        lineKey(kR4);
        clearMessages();
        ASSERT_TRUE(fms().perfInit.initialised);
    }
    void setBearingPointers() {
        for (const char* selector : {"TaviPfd1Brg1Inc", "TaviPfd1Brg2Inc", "TaviPfd1Brg2Inc",
                                     "TaviPfd2Brg1Inc", "TaviPfd2Brg1Inc", "TaviPfd2Brg2Inc"}) {
            request(selector);
        }
    }
    void flyTheGoldenFlight() {
        flight.startInFlight(47.6, 8.7, 6000.0, 233.0, kSpeed);
        openCdu();
        fillPerformanceTables(fms().performance());
        selectArrival();
        holdAtArr1();
        confirmPerformance();
        setBearingPointers();
        engageLnav();
        flight.fly(90.0, [this] { flight.holdSpeed(kSpeed); });
        ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
        ASSERT_TRUE(fms().vnav().state.valid);
    }
};

TEST_F(SavedFlight, TheFlightSavesAsTheGoldenFileByteForByte) {
    flyTheGoldenFlight();
    const std::filesystem::path saved = inFolder("saved.flt");
    saveTo(saved);
    EXPECT_EQ(readText(saved), readText(kGoldenFlight));
}

// Loaded and saved again before the next frame, the golden file comes back as it was but for the
// keys of the plans the load recalculates: every field is read back into its place.
TEST_F(SavedFlight, TheGoldenFileLoadsAndSavesAgainByteForByte) {
    flyTheGoldenFlight();
    const std::filesystem::path loaded = inFolder("loaded.flt");
    std::filesystem::copy_file(kGoldenFlight, loaded);
    const std::filesystem::path again = inFolder("again.flt");
    flight.simulator().loadFlight(loaded.string());
    flight.simulator().saveFlight(again.string());
    flight.simulator().step();
    EXPECT_EQ(readText(again), withLinesOf(readText(kGoldenFlight), readText(kRecalculatedKeys)));
}

} // namespace
} // namespace tavi::test

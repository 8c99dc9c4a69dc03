#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ArrivalPage.h"
#include "platform/host/VirtualKeys.h"
#include "platform/profile/Profile.h"
#include "support/CduFlight.h"
#include "support/NavFixtureFiles.h"
#include "support/PredictionRoute.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace tavi::test {
namespace {

using namespace cdu_key;

// A flight saved by the module as it stands: every record of the per-flight state holds what
// the flight below put into it, so a change to how any record is written or read shows here.
const std::filesystem::path kGoldenFlight = kFixtures / "flights/golden.flt";
// The keys of the golden file as a load's recalculation of the plans writes them again.
const std::filesystem::path kRecalculatedKeys = kFixtures / "flights/golden-recalculated.txt";

// The text with each of its lines whose key a "key=value" line of the other names replaced by
// that line; a line of the other holding only a key takes that key's line out.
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
        if (found != byKey.end() && found->second.find('=') == std::string::npos) {
            continue;
        }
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
            key(kVkBackspace);
        }
    }
    void selectArrival() {
        enterRouteEnds("ZZAB", "ZZAA");
        cduKey(cdu_key::kNav);
        lineKey(kR3);
        lineKey(kL2);
        lineKey(kL2);
        lineKey(kL1);
        for (std::size_t i = 0; i < fms().arrivalPage().stars.size() / 4; ++i) {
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
        ASSERT_TRUE(fms().predictionsAvailable());
    }
    void setBearingPointers() {
        for (const char* selector : {"TaviPfd1Brg1Inc", "TaviPfd1Brg2Inc", "TaviPfd1Brg2Inc",
                                     "TaviPfd2Brg1Inc", "TaviPfd2Brg1Inc", "TaviPfd2Brg2Inc"}) {
            request(selector);
        }
    }
    // Over the golden flight's region in a module that has flown nothing there: it holds no
    // pilot point and no plan of its own.
    void startHoldingNoPoints() {
        flight.startInFlight(47.6, 8.7, 6000.0, 233.0, kSpeed);
        openCdu();
        ASSERT_TRUE(fms().pilotPoints().points().empty());
    }
    // The golden file with the lines of the replacements, handed over as the simulator loads a
    // flight.
    void loadGoldenWith(const std::string& replacements) {
        const std::filesystem::path loaded = inFolder("loaded.flt");
        std::ofstream(loaded, std::ios::binary | std::ios::trunc)
            << withLinesOf(readText(kGoldenFlight), replacements);
        flight.simulator().loadFlight(loaded.string());
        flight.simulator().step();
    }
    std::vector<std::string> flightStateLog() {
        std::vector<std::string> lines;
        for (const std::string& line : flight.module.logLines()) {
            if (line.find("Flight state:") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    bool logHolds(const std::string& text) {
        const std::vector<std::string> lines = flightStateLog();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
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

// The idents of the pilot points the golden file holds, in its order.
std::vector<std::string> goldenPilotPoints() {
    std::vector<std::string> idents;
    std::istringstream lines(readText(kGoldenFlight));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("pilotPoint.") && line.find(".ident=") != std::string::npos) {
            idents.push_back(line.substr(line.find('=') + 1));
        }
    }
    return idents;
}

TEST_F(SavedFlight, TheGoldenFileBringsEveryPilotPointIntoAModuleHoldingNone) {
    startHoldingNoPoints();
    const std::vector<std::string> idents = goldenPilotPoints();
    ASSERT_FALSE(idents.empty());
    loadGoldenWith("");
    for (const std::string& ident : idents) {
        EXPECT_NE(fms().pilotPoints().find(ident), nullptr) << ident;
    }
    EXPECT_EQ(missedApproachFlightPlan.legs.front().wpt.ident, "*ALT01")
        << "the missed approach climbs to its altitude point";
    EXPECT_FALSE(logHolds("damaged")) << ::testing::PrintToString(flightStateLog());
    EXPECT_FALSE(logHolds("not loaded")) << ::testing::PrintToString(flightStateLog());

    const std::filesystem::path again = inFolder("again.flt");
    saveTo(again);
    for (const char* key : {"pilotPoints.count", "pilotPoint.0.data", "pilotPoint.0.ppType"}) {
        EXPECT_EQ(platform::profile::lookup(again, "FMC", key),
                  platform::profile::lookup(kGoldenFlight, "FMC", key))
            << key;
    }
}

// A count key as a damaged file may hold it, and the line the load logs for it.
struct DamagedCount {
    const char* line;
    const char* logLine;
};

void PrintTo(const DamagedCount& count, std::ostream* out) {
    *out << count.line;
}

// The golden file with its pilot-point count damaged: the points are read from their records,
// and the next save counts them again.
class PilotPointCount : public SavedFlight, public testing::WithParamInterface<DamagedCount> {};

TEST_P(PilotPointCount, IsLoggedAndThePointsAreReadFromTheirRecords) {
    startHoldingNoPoints();
    loadGoldenWith(GetParam().line);
    for (const std::string& ident : goldenPilotPoints()) {
        EXPECT_NE(fms().pilotPoints().find(ident), nullptr) << ident;
    }
    EXPECT_TRUE(logHolds(GetParam().logLine)) << ::testing::PrintToString(flightStateLog());
    const std::filesystem::path again = inFolder("again.flt");
    saveTo(again);
    EXPECT_EQ(platform::profile::lookup(again, "FMC", "pilotPoints.count"),
              std::to_string(goldenPilotPoints().size()));
}

constexpr char kPointsReadFromRecords[] =
    "Flight state: FMC pilotPoints.count damaged, 1 pilot points read from their records";

INSTANTIATE_TEST_SUITE_P(
    SavedFlight, PilotPointCount,
    testing::Values(DamagedCount{"pilotPoints.count", kPointsReadFromRecords},
                    DamagedCount{"pilotPoints.count=nan", kPointsReadFromRecords},
                    DamagedCount{"pilotPoints.count=three", kPointsReadFromRecords},
                    DamagedCount{"pilotPoints.count=-1", kPointsReadFromRecords},
                    DamagedCount{"pilotPoints.count=1.5", kPointsReadFromRecords}));

// The golden file loaded whole, then again with a plan's leg count damaged: the count's check
// tells it, and the plan loads the legs the file holds, with its log line. A file saved before
// the checks has only the count to go by: that plan is refused with its log line and the plan
// the module holds stays. Either way the legs are those of the golden flight.
class PlanLegCount : public SavedFlight, public testing::WithParamInterface<DamagedCount> {};

TEST_P(PlanLegCount, LoadsNoOtherLegsAndLogsIt) {
    startHoldingNoPoints();
    loadGoldenWith("");
    const std::vector<std::string> held = legIdents();
    const std::size_t missedLegs = missedApproachFlightPlan.legCount();
    ASSERT_FALSE(held.empty());
    loadGoldenWith(GetParam().line);
    EXPECT_TRUE(logHolds(GetParam().logLine)) << ::testing::PrintToString(flightStateLog());
    EXPECT_EQ(legIdents(), held);
    EXPECT_EQ(missedApproachFlightPlan.legCount(), missedLegs);
}

constexpr char kActivePlanRefused[] = "Flight state: FMC activeFpl plan incomplete, not loaded";
constexpr char kActiveCountChecked[] =
    "Flight state: FMC activeFpl.fpl.0.legs.count.check damaged, the legs held read";

INSTANTIATE_TEST_SUITE_P(
    SavedFlight, PlanLegCount,
    testing::Values(DamagedCount{"activeFpl.fpl.0.legs.count=nan", kActiveCountChecked},
                    DamagedCount{"activeFpl.fpl.0.legs.count=three", kActiveCountChecked},
                    DamagedCount{"activeFpl.fpl.0.legs.count=-1", kActiveCountChecked},
                    DamagedCount{"activeFpl.fpl.0.legs.count=7x", kActiveCountChecked},
                    DamagedCount{"activeFpl.fpl.0.legs.count=3", kActiveCountChecked},
                    DamagedCount{"activeFpl.fpl.0.legs.count", kActiveCountChecked},
                    DamagedCount{
                        "activeFpl.fpl.1.legs.count=nan",
                        "Flight state: FMC activeFpl.fpl.1.legs.count.check damaged, the legs held "
                        "read"},
                    DamagedCount{"activeFpl.fpl.0.legs.count=nan\nactiveFpl.fpl.0.legs.count.check",
                                 kActivePlanRefused},
                    DamagedCount{"activeFpl.fpl.0.legs.count=-1\nactiveFpl.fpl.0.legs.count.check",
                                 kActivePlanRefused},
                    DamagedCount{"activeFpl.fpl.0.legs.count\nactiveFpl.fpl.0.legs.count.check",
                                 kActivePlanRefused},
                    DamagedCount{"storedFpl.fpl.legs.count=nan\nstoredFpl.fpl.legs.count.check",
                                 "Flight state: FMC storedFpl plan incomplete, not loaded"}));

// A procedure list of the arrival record whose count is damaged comes back from its items.
TEST_F(SavedFlight, AListWithADamagedCountIsReadFromItsItems) {
    startHoldingNoPoints();
    const std::vector<std::string> stars = {"ECHO1", "FOX1", "GOLF1", "GOLF1", "KILO1"};
    for (const char* count : {"arrival.stars.count=nan", "arrival.stars.count=three",
                              "arrival.stars.count=-1", "arrival.stars.count"}) {
        SCOPED_TRACE(count);
        loadGoldenWith(count);
        EXPECT_EQ(fms().arrivalPage().stars, stars);
    }
}

} // namespace
} // namespace tavi::test

/*
 * Checks saving and loading the flight state through FlightScenario's simulator. A save replaces
 * the flight file with exactly one rename, counted with inotify, and keeps the sections already in
 * the file. A write that fails leaves the old file and logs why, and a path that is no regular
 * file is neither written nor read. The bearing sources of both PFDs come back on load. The
 * module's own leftover temporary files are removed at start, and other files are left alone.
 */
#include "support/FileSizeLimit.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace tavi::test {
namespace {

bool logHolds(const ModuleHarness& module, const std::string& start) {
    const std::vector<std::string> lines = module.logLines();
    // rfind from position 0 matches only at the start, so this asks whether any line begins with
    // the given text.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

// The renames that land on one name in a folder, as the kernel reports them.
class RenameWatch {
public:
    // A non-blocking watch for files moved into the folder. Only events for the one name are
    // counted.
    RenameWatch(const std::filesystem::path& folder, std::string name)
        : descriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name(std::move(name)) {
        ::inotify_add_watch(descriptor, folder.c_str(), IN_MOVED_TO);
    }
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;
    ~RenameWatch() { ::close(descriptor); }

    int renamesSoFar() {
        alignas(inotify_event) std::array<char, 65536> buffer{};
        // Reads until the non-blocking read returns no more events. The count keeps growing across
        // calls, so it is the total since the watch began.
        for (ssize_t length; (length = ::read(descriptor, buffer.data(), buffer.size())) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
                if (event->len > 0 && name == event->name) {
                    ++renames;
                }
                // Each event is its fixed header followed by len bytes of name.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return renames;
    }

private:
    int descriptor;
    std::string name;
    int renames = 0;
};

// A flight in the air with a route, saved and loaded through the stand-in's notifications.
class FlightFile : public testing::Test {
protected:
    void SetUp() override {
        flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
        flightFile = flight.module.folder.path() / "Flights" / "saved.flt";
        std::filesystem::create_directories(flightFile.parent_path());
    }
    // Each request is followed by a step, so the module handles it before the test goes on.
    void save() {
        flight.simulator().saveFlight(flightFile.string());
        flight.simulator().step();
    }
    void load() {
        flight.simulator().loadFlight(flightFile.string());
        flight.simulator().step();
    }
    void request(const std::string& name) {
        flight.simulator().panel.setNamedVariable(name, 1.0);
        flight.simulator().step();
    }
    double variable(const std::string& name) {
        return flight.simulator().panel.namedVariable(name);
    }

    FlightScenario flight;
    std::filesystem::path flightFile;
};

TEST_F(FlightFile, ASaveReplacesTheFileOnceAndKeepsTheSimulatorsOwnSections) {
    // The file starts with a section of the simulator's own. After two saves it still begins with
    // that section and also holds the module's sections.
    flight.module.folder.write("Flights/saved.flt", "[Sim.Aircraft]\ntitle=Twin\n");
    RenameWatch watch(flightFile.parent_path(), "saved.flt");
    save();
    EXPECT_EQ(watch.renamesSoFar(), 1);
    save();
    EXPECT_EQ(watch.renamesSoFar(), 2) << "one replacement per save";

    const std::string text = TempFolder::read(flightFile);
    EXPECT_EQ(text.rfind("[Sim.Aircraft]\ntitle=Twin\n", 0), 0u);
    for (const char* section : {"[FMC]", "[TAVI.PFD]"}) {
        EXPECT_NE(text.find(section), std::string::npos) << section;
    }
    // Only saved.flt is left in the folder, so no temporary file remains after a save.
    EXPECT_EQ(TempFolder::namesIn(flightFile.parent_path()), std::vector<std::string>{"saved.flt"});
}

TEST_F(FlightFile, AFailedSaveKeepsTheSavedFlightAndSaysWhy) {
    // Two increments: the first is saved, and the second is in memory only when the failing save
    // runs.
    request("TaviPfd1Brg1Inc");
    save();
    const std::string saved = TempFolder::read(flightFile);
    request("TaviPfd1Brg1Inc");
    // Room for the log's next lines, not for the flight.
    const auto logSize = std::filesystem::file_size(flight.module.folder / "panel/tavi.log");
    // The limit leaves room for the log's next lines but not for a whole flight file. The
    // FileSizeLimit holds only inside the block.
    ASSERT_LT(logSize + 4096, saved.size());
    {
        const FileSizeLimit fullDisk(logSize + 4096);
        save();
    }
    EXPECT_EQ(TempFolder::read(flightFile), saved);
    EXPECT_TRUE(logHolds(flight.module, "Flight state not saved: " + flightFile.string() +
                                            " could not be written"));
    EXPECT_EQ(TempFolder::namesIn(flightFile.parent_path()), std::vector<std::string>{"saved.flt"});

    // A flight path that is no file at all is neither written nor read.
    const std::filesystem::path folder = flightFile.parent_path() / "folder.flt";
    std::filesystem::create_directories(folder);
    flight.simulator().saveFlight(folder.string());
    flight.simulator().loadFlight(folder.string());
    flight.simulator().step();
    EXPECT_TRUE(logHolds(flight.module,
                         "Flight state not saved: " + folder.string() + " is not a regular file"));
    EXPECT_TRUE(logHolds(flight.module,
                         "Flight state not loaded: " + folder.string() + " is not a regular file"));
    // The refused load of the folder leaves the bearing source at 2, the value from the two
    // increments.
    EXPECT_EQ(variable("TaviPfd1Brg1"), 2.0);
}

TEST_F(FlightFile, TheBearingSourcesOfBothPfdsComeBackWithTheFlight) {
    // Bearing 1 of PFD 1 is raised twice to 2 and bearing 2 of PFD 2 three times to 3 before the
    // save. The later changes are all undone by the load.
    request("TaviPfd1Brg1Inc");
    request("TaviPfd1Brg1Inc");
    request("TaviPfd2Brg2Inc");
    request("TaviPfd2Brg2Inc");
    request("TaviPfd2Brg2Inc");
    save();
    request("TaviPfd1Brg1Dec");
    request("TaviPfd2Brg2Dec");
    request("TaviPfd1Brg2Inc");
    ASSERT_EQ(variable("TaviPfd1Brg1"), 1.0);
    load();
    flight.simulator().step();
    EXPECT_EQ(variable("TaviPfd1Brg1"), 2.0);
    EXPECT_EQ(variable("TaviPfd1Brg2"), 0.0);
    EXPECT_EQ(variable("TaviPfd2Brg1"), 0.0);
    EXPECT_EQ(variable("TaviPfd2Brg2"), 3.0);
}

// A save cut short by a kill leaves a temporary file named after the file it was to replace and
// the process that wrote it (here ids no process has, so none runs).
TEST(LeftoverTemporaries, TheModulesOwnAreRemovedAtTheNextStartAndNothingElse) {
    FlightScenario flight;
    const TempFolder& root = flight.module.folder;
    // Every leftover is named dot, file name, ".tmp", digits, a dash and digits. Each kept name
    // differs in one way: a missing dot, missing digits, a letter or a trailing character.
    const std::vector<std::string> leftovers = {
        "Flights/.saved.flt.tmp99994242-0", "Orvane/CustomDB/.KSEA.ri2v.fpl.tmp99990017-3",
        "Orvane/CustomDB/.WPT01.ri2v.wpt.tmp99990017-0",
        "Orvane/PerfDB/.vosk300x.perf.tmp99990099-1", "panel/.tavi.ini.tmp99994242-1"};
    const std::vector<std::string> kept = {"Flights/saved.flt",
                                           "Flights/.saved.flt.tmp",
                                           "Flights/.saved.flt.tmpA-1",
                                           "panel/tavi.ini",
                                           "panel/tavi.ini.tmp4242-1",
                                           "Orvane/CustomDB/KSEA.fpl.tmp17-3",
                                           "Orvane/CustomDB/notes.tmp1-2x"};
    for (const std::string& name : leftovers) {
        root.write(name, "half a save");
    }
    for (const std::string& name : kept) {
        root.write(name, "[Other]\nkept=1\n");
    }
    // The files are in place before the flight starts. A load of the saved flight follows, and
    // each removal and survival is checked after that step.
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    flight.simulator().loadFlight((root / "Flights/saved.flt").string());
    flight.simulator().step();
    for (const std::string& name : leftovers) {
        EXPECT_FALSE(std::filesystem::exists(root / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(std::filesystem::exists(root / name)) << name;
    }
}

} // namespace
} // namespace tavi::test

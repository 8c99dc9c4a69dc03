#include "support/BuiltFile.h"
#include "support/FileSizeLimit.h"
#include "support/NavFixtureFiles.h"
#include "support/SweepDraws.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <random>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tavi::test {
namespace {

namespace fs = std::filesystem;

// Room for the start-up state tavi-sim writes, not for the module's log up to its start-up,
// which names the simulator's folder on several lines: the margin holds for any folder name.
constexpr rlim_t kFullDiskBytes = 512;

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// tavi-sim in a simulator folder of its own holding the built module.
class ScenarioProgram : public testing::Test {
protected:
    ScenarioProgram() {
        fs::create_directories(folder.path() / "panel");
        fs::copy_file(builtFile("TAVI_MODULE_FILE", TAVI_MODULE_FILE),
                      folder.path() / "panel" / "tavi_davud.gau");
    }

    // The navigation database, performance tables, magnetic variation and panel layout of the
    // built simulator folder.
    void copyBuiltData() const {
        const fs::path builtRoot = fs::path(TAVI_SIM_PROGRAM).parent_path() / "simroot";
        for (const char* data : {"Orvane/Nd", "Orvane/PerfDB", "Scenery", "panel-layout.txt"}) {
            fs::create_directories((folder.path() / data).parent_path());
            fs::copy(builtRoot / data, folder.path() / data, fs::copy_options::recursive);
        }
    }
    static fs::path shippedTakeOff() {
        return fs::path(TAVI_TEST_FIXTURES) / "../../scenarios/takeoff-and-route.scn";
    }

    fs::path writeScenario(const std::string& text) const {
        const fs::path path = folder.path() / "test.scn";
        std::ofstream(path) << text;
        return path;
    }

    // The program runs under the environment's assignments and commands when given
    // (`env -u DISPLAY`, `timeout 5`).
    ProgramRun run(const std::string& arguments, const std::string& under = "") const {
        const std::string command = under + " '" + builtFile("TAVI_SIM_PROGRAM", TAVI_SIM_PROGRAM) +
                                    "' --sim-root '" + folder.path().string() + "' " + arguments +
                                    " 2>&1";
        ProgramRun result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            return result;
        }
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) {
            result.output += buffer;
        }
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    TempFolder folder;
};

TEST_F(ScenarioProgram, PrintsEveryCheckAndExitsWithOneWhenOneFailed) {
    const fs::path scenario = writeScenario("# battery 1 on, battery 2 left off\n"
                                            "at 1 set named TaviBatt1Click 1\n"
                                            "check at 2 named TaviBatt1 = 1\n"
                                            "check at 2 named TaviBatt2 = 1\n"
                                            "end 3\n");
    const fs::path trace = folder.path() / "trace.csv";
    const ProgramRun result =
        run("--scenario '" + scenario.string() + "' --trace '" + trace.string() + "'");
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("battery 1 on, battery 2 left off"), std::string::npos);
    EXPECT_NE(result.output.find("PASS line 3: named TaviBatt1 at 2 s = 1 +- 0: 1"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("FAIL line 4: named TaviBatt2 at 2 s = 1 +- 0: 0"),
              std::string::npos)
        << result.output;

    std::ifstream rows(trace);
    std::string header;
    std::getline(rows, header);
    EXPECT_EQ(header.rfind("time_s,", 0), 0u);
    int count = 0;
    for (std::string row; std::getline(rows, row);) {
        ++count;
    }
    EXPECT_EQ(count, 54) << "a row a tick for 3 s";
}

TEST_F(ScenarioProgram, AllChecksPassingExitsWithZero) {
    const fs::path scenario = writeScenario("# parked\ncheck at 1 named TaviBatt1 = 0\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// A scenario without a comment is named alone, with nothing after its name.
TEST_F(ScenarioProgram, NamesAScenarioWithoutACommentAlone) {
    const fs::path scenario = writeScenario("end 1\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("tavi-sim: scenario " + scenario.string() + "\n"),
              std::string::npos)
        << result.output;
}

TEST_F(ScenarioProgram, AFaultyFileIsNamedWithItsLineAndNothingFlies) {
    const fs::path scenario = writeScenario("# faulty\nat 1 event NO_SUCH_EVENT\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("line 2: unknown key event 'NO_SUCH_EVENT'"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("loaded"), std::string::npos) << "the module never loads";
}

// A misspelt name stops the scenario as a fault of the file's line before any check is read.
TEST_F(ScenarioProgram, AMisspeltNameIsAFaultOfItsLineAndNoCheckIsRead) {
    const fs::path scenario = writeScenario("# battery 1\n"
                                            "at 1 set named TaviBatt1Click 1\n"
                                            "check at 2 named TaviBatt1 = 1\n"
                                            "check from 0 to 2 named TaviBat1 max 0\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find(scenario.string() + ": line 4: unknown named variable 'TaviBat1'"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("PASS"), std::string::npos) << result.output;
}

// A start the simulator cannot honour is a fault of the file's line, as a misread line is: a
// runway the database lacks, a place in flight below the ground (ZXOR's field lies at 420 ft),
// a speed and altitude at which the aircraft cannot fly level (stalled, or Mach 1.45).
TEST_F(ScenarioProgram, AStartTheSimulatorCannotHonourIsAFaultOfItsLine) {
    const struct {
        const char* start;
        bool withDatabase;
        const char* fault;
    } cases[] = {
        {"init runway ZXOR 04", false, "line 2: no runway 04 of ZXOR in the navigation database"},
        {"init runway ZXOR 99", true, "line 2: no runway 99 of ZXOR in the navigation database"},
        {"init position 61 24.1 300 90 250", true,
         "line 2: the altitude 300 ft lies below the ground there, at "},
        {"init position 61 24.1 3000 90 80", true,
         "line 2: the aircraft cannot fly level at 80 kt and 3000 ft: the wing stalls"},
        {"init position 61 24.1 51000 90 400", true,
         "line 2: the aircraft cannot fly level at 400 kt and 51000 ft"},
    };
    for (const auto& fault : cases) {
        if (fault.withDatabase && !fs::exists(folder.path() / "panel-layout.txt")) {
            copyBuiltData();
        }
        const fs::path scenario =
            writeScenario(std::string("# a start\n") + fault.start + "\ncheck at 1 token 60 = 1\n");
        const ProgramRun result = run("--scenario '" + scenario.string() + "'");
        EXPECT_EQ(result.exitCode, 2) << fault.start << "\n" << result.output;
        EXPECT_NE(result.output.find(fault.fault), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("PASS"), std::string::npos) << result.output;
    }
}

TEST_F(ScenarioProgram, WritesEachScreenAndPanelWindowAsAPicture) {
    const fs::path scenario = writeScenario("init state ready\nend 1\n");
    const fs::path screens = folder.path() / "screens";
    const fs::path panel = folder.path() / "panel-pictures";
    const std::string pictures = "--scenario '" + scenario.string() + "' --screens '" +
                                 screens.string() + "' --panel '" + panel.string() + "'";

    const ProgramRun withoutLayout = run(pictures);
    EXPECT_EQ(withoutLayout.exitCode, 1);
    EXPECT_NE(withoutLayout.output.find("panel-layout.txt"), std::string::npos)
        << withoutLayout.output;

    fs::copy_file(fs::path(TAVI_TEST_FIXTURES) / "../../data/panel-layout.txt",
                  folder.path() / "panel-layout.txt");
    const ProgramRun result = run(pictures);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* screen : {"PFD", "PFD2", "EICAS", "RMU1", "RMU2", "ISI"}) {
        EXPECT_TRUE(fs::exists(screens / (std::string(screen) + ".png"))) << screen;
    }
    for (const char* window : {"main-panel", "overhead", "cdu", "pfd-1", "virtual-cockpit"}) {
        EXPECT_TRUE(fs::exists(panel / (std::string(window) + ".png"))) << window;
    }
}

// A layout that is a pipe, a folder, empty or of an absurd size is refused with a message naming
// it; the pipe does not keep tavi-sim waiting for a writer.
TEST_F(ScenarioProgram, APanelLayoutThatCannotBeUsedIsNamedWithItsFault) {
    const fs::path layout = folder.path() / "panel-layout.txt";
    const struct {
        const char* name;
        std::function<void()> make;
        const char* fault;
    } cases[] = {
        {"pipe", [&] { ASSERT_EQ(mkfifo(layout.c_str(), 0600), 0); }, "is not a file"},
        {"folder", [&] { fs::create_directories(layout); }, "is not a file"},
        {"empty", [&] { std::ofstream{layout}; }, "holds no panel window"},
        {"huge window",
         [&] { std::ofstream{layout} << "window 0 2000000000 860 shown Main panel\n"; },
         "line 1: a window is at most"},
    };
    const fs::path scenario = writeScenario("init state ready\nend 1\n");
    const fs::path screens = folder.path() / "screens";
    for (const auto& fault : cases) {
        fs::remove_all(layout);
        fault.make();
        const ProgramRun result =
            run("--scenario '" + scenario.string() + "' --screens '" + screens.string() + "'");
        EXPECT_EQ(result.exitCode, 1) << fault.name;
        EXPECT_NE(result.output.find(layout.string() + ": "), std::string::npos)
            << fault.name << "\n"
            << result.output;
        EXPECT_NE(result.output.find(fault.fault), std::string::npos) << fault.name << "\n"
                                                                      << result.output;
        EXPECT_EQ(result.output.find("pictures"), std::string::npos) << fault.name;
    }
}

// A damaged line's bytes reach the terminal escaped: a terminal escape sequence, a raw C1 control
// and a byte that is not UTF-8, in a scenario's lines and in the panel layout's, show as \xNN
// and drive nothing; the faulty line is still named, and UTF-8 text passes as it is.
TEST_F(ScenarioProgram, ADamagedLinesBytesReachTheTerminalEscaped) {
    fs::copy_file(fs::path(TAVI_TEST_FIXTURES) / "../../data/panel-layout.txt",
                  folder.path() / "panel-layout.txt");
    const struct {
        const char* name;
        std::string scenario;
        std::string layout;
        const char* shown;
    } cases[] = {
        {"scenario command", "# \xC2\xB0 fine\n\x1B]2;owned\x07 3\n", "",
         "line 2: unknown command '\\x1B]2;owned\\x07'"},
        {"scenario name",
         "at 1 event A\xC2\x9B"
         "31mB\xFF\n",
         "", "unknown key event 'A\\xC2\\x9B31mB\\xFF'"},
        {"layout line", "# clicks\nat 1 click MainPanel 1 1\n", "\x1B[2Jwindow 0\n", "line 1: "},
    };
    for (const auto& fault : cases) {
        if (!fault.layout.empty()) {
            std::ofstream(folder.path() / "panel-layout.txt", std::ios::binary) << fault.layout;
        }
        const ProgramRun result =
            run("--scenario '" + writeScenario(fault.scenario).string() + "'");
        EXPECT_NE(result.exitCode, 0) << fault.name;
        EXPECT_NE(result.output.find(fault.shown), std::string::npos) << fault.name << "\n"
                                                                      << result.output;
        for (const char raw : {'\x1B', '\x07', '\x9B', '\xFF'}) {
            EXPECT_EQ(result.output.find(raw), std::string::npos)
                << fault.name << ": raw byte " << static_cast<int>(static_cast<unsigned char>(raw));
        }
    }
}

// With a disk too full for the module's log, the simulator still tells that the module started,
// and that its log misses it.
TEST_F(ScenarioProgram, AModuleThatStartedOnAFullDiskIsReportedStarted) {
    const fs::path scenario = writeScenario("init state ready\nend 1\n");
    ProgramRun result;
    {
        const FileSizeLimit fullDisk(kFullDiskBytes);
        result = run("--scenario '" + scenario.string() + "'");
    }
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("start-up complete"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("could not write its start-up into its log"), std::string::npos)
        << result.output;
    EXPECT_EQ(result.output.find("not reached"), std::string::npos) << result.output;
}

// The same flight with ACTIVE FLT PLAN left on its last sub-page (FPL, then PREV) while the
// route sequences: after the second fix the plan has a sub-page fewer, and the crew's line keys
// on the page work on the lines it shows. The flight goes on to its end and every check passes.
TEST_F(ScenarioProgram, TheTakeOffFliesOnWhileTheCrewWorksTheLastSubPageOfTheRoute) {
    copyBuiltData();
    std::ifstream shipped(shippedTakeOff());
    std::stringstream text;
    text << shipped.rdbuf()
         << "at 12 click VIV810 258 350\n"
            "at 12.5 cdu PREV\n"
            "when route leg >= 3 cdu L2 CLR CLR CLR CLR CLR L3 R3 CLR CLR CLR CLR CLR DEL R3 CLR\n"
            "when route leg >= 4 cdu DEL L3 CLR R3 CLR CLR CLR CLR CLR PREV NEXT L3\n";
    const ProgramRun result = run("--scenario '" + writeScenario(text.str()).string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("FAIL"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("PASS line"), std::string::npos) << result.output;
}

// tavi-sim in a simulator folder holding the built navigation database, magnetic variation,
// performance data and panel layout.
class ScenarioProgramWithData : public ScenarioProgram {
protected:
    ScenarioProgramWithData() {
        const fs::path builtRoot = fs::path(TAVI_SIM_PROGRAM).parent_path() / "simroot";
        for (const char* data : {"Orvane/Nd", "Orvane/PerfDB", "Scenery", "panel-layout.txt"}) {
            fs::create_directories((folder.path() / data).parent_path());
            fs::copy(builtRoot / data, folder.path() / data, fs::copy_options::recursive);
        }
    }

    // The lines the checks printed, in the file's order.
    static std::vector<std::string> checkLines(const std::string& output) {
        std::vector<std::string> lines;
        std::istringstream text(output);
        for (std::string line; std::getline(text, line);) {
            if (line.starts_with("PASS") || line.starts_with("FAIL")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

// The shipped take-off flown by hand, which the sweep of fuel loads and winds flies as it is.
constexpr const char* kHandFlownTakeOff = "hand-flown-takeoff.scn";

fs::path shippedScenarios() {
    return fs::path(TAVI_TEST_FIXTURES) / "../../scenarios";
}

// Each shipped scenario but the hand-flown take-off: a test of its own, so that the long flights
// share out over the program's ctest entries.
std::vector<std::string> shippedScenarioFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(shippedScenarios())) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() == ".scn" && file != kHandFlownTakeOff) {
            files.push_back(file);
        }
    }
    std::ranges::sort(files);
    return files;
}

// A name of letters, figures and underscores for each file.
std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).stem().string();
    std::ranges::replace_if(
        name, [](unsigned char c) { return std::isalnum(c) == 0; }, '_');
    return name;
}

class ShippedScenario : public ScenarioProgramWithData,
                        public testing::WithParamInterface<std::string> {};

// Every scenario the project ships flies what its description says and passes every check:
// the one scripts/run flies (the take-off from ZXOR and the route the crew types into the CDU
// and engages by clicks on the panel, flown by the module's autopilot in LNAV) among them.
TEST_P(ShippedScenario, PassesEveryCheck) {
    const ProgramRun result =
        run("--scenario '" + (shippedScenarios() / GetParam()).string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("FAIL"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("PASS line"), std::string::npos) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedScenario, testing::ValuesIn(shippedScenarioFiles()),
                         testName);

// With no place named the aircraft stands parked at the database's first airport (ZXOR, 61 N
// 24 E), on the ground with its parking brake set and fuel in its tanks, cold and dark.
TEST_F(ScenarioProgramWithData, WithoutAPlaceTheAircraftStandsParkedAtAnAirport) {
    const fs::path scenario =
        writeScenario("# parked\n"
                      "check at 1 token 60 = 1\n"
                      "check at 1 token 71 = 6778963.9 +- 1000\n"
                      "check at 1 token 323 = 32767\n"
                      "check from 0 to 2 variable \"FUEL TANK LEFT MAIN QUANTITY\" min 500\n"
                      "check from 0 to 2 variable \"FUEL TANK RIGHT MAIN QUANTITY\" min 500\n"
                      "check at 2 variable \"GENERAL ENG COMBUSTION\" 1 = 0\n"
                      "check at 2 token 740 = 0\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// Headless, a click on the throttle quadrant moves the thrust levers and the speed brake lever
// as it does on the desktop.
TEST_F(ScenarioProgramWithData, ClicksOnTheLeversActHeadless) {
    const fs::path scenario = writeScenario("# levers\n"
                                            "init runway ZXOR 04\n"
                                            "init state ready\n"
                                            "at 1 click MainPanel 238 846\n"
                                            "at 2 click Throttle 180 230\n"
                                            "at 3 click Throttle 40 312\n"
                                            "check at 2.5 named TaviThrottle1Lever = 47 +- 1\n"
                                            "check at 2.5 named TaviThrottle2Lever = 47 +- 1\n"
                                            "check from 7 to 8 variable \"TURB ENG N1\" 1 min 40\n"
                                            "check at 3.5 named TaviSpoilerLever = 47 +- 2\n"
                                            "end 8\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

// Take-off thrust set before the flaps, the trim and the parking brake are, which raises NO
// TAKEOFF CONFIG with its call-outs, then again once they are set and the flaps have run out
// (in under 4 s): flown as fast as the machine goes and at the simulator's own pace, the
// call-outs take their simulated time and both flights end with the warning gone and the same
// EICAS.
TEST_F(ScenarioProgramWithData, FlownFastOrInRealTimeAScenarioEndsWithTheSameEicas) {
    const fs::path scenario = writeScenario(
        "# take-off thrust without, then with the take-off configuration\n"
        "init runway ZXOR 04\n"
        "init state ready\n"
        "at 1 click MainPanel 238 846\n"
        "at 2 click Throttle 180 150\n"
        "at 4 click Throttle 180 310\n"
        "at 5 event FLAPS_INCR\n"
        "at 10 event ELEVATOR_TRIM_SET 6554\n"
        "at 10 click Throttle 54 462\n"
        "at 11 click Throttle 180 150\n"
        "at 13 click Throttle 180 310\n"
        "when screen MainPanel 1000 600 \"NO TAKEOFF CONFIG\" == 1 set named Warned 1\n"
        "check at 9 named Warned = 1\n"
        "check from 16 to 20 screen MainPanel 1000 600 \"NO TAKEOFF CONFIG\" max 0\n"
        "end 20\n");
    std::vector<std::string> checks;
    std::vector<std::string> eicas;
    for (const char* pace : {"", "--realtime "}) {
        const fs::path screens = folder.path() / ("screens" + std::to_string(checks.size()));
        const ProgramRun result = run(std::string(pace) + "--scenario '" + scenario.string() +
                                      "' --screens '" + screens.string() + "' --screen EICAS");
        EXPECT_EQ(result.exitCode, 0) << pace << result.output;
        checks.push_back(testing::PrintToString(checkLines(result.output)));
        eicas.push_back(readText(screens / "EICAS.png"));
    }
    EXPECT_EQ(checks[0], checks[1]);
    EXPECT_FALSE(eicas[0].empty());
    EXPECT_TRUE(eicas[0] == eicas[1]) << "the EICAS pictures differ";
}

// With screens named, only their pictures are written; a name that is no screen's gauge, or a
// screen named with no folder to write it into, is refused before the flight.
TEST_F(ScenarioProgramWithData, OnlyTheScreensNamedAreWritten) {
    const fs::path scenario = writeScenario("init state ready\nend 1\n");
    const fs::path screens = folder.path() / "screens";
    const std::string flown = "--scenario '" + scenario.string() + "' ";
    const ProgramRun named =
        run(flown + "--screens '" + screens.string() + "' --screen EICAS --screen PFD2");
    EXPECT_EQ(named.exitCode, 0) << named.output;
    EXPECT_EQ(TempFolder::namesIn(screens), (std::vector<std::string>{"EICAS.png", "PFD2.png"}));

    const std::string refused[] = {"--screens '" + screens.string() + "' --screen Eicas",
                                   "--screen EICAS"};
    for (const std::string& options : refused) {
        const ProgramRun result = run(flown + options);
        EXPECT_EQ(result.exitCode, 2) << options << "\n" << result.output;
        EXPECT_NE(result.output.find("tavi-sim: --screen"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("pictures"), std::string::npos) << result.output;
    }
}

// A screen thinned by the frame rate of the settings program's Displays page still gives its
// picture: the PFD drawn on 2 frames in a hundred is the PFD drawn on every frame.
TEST_F(ScenarioProgramWithData, AThinnedScreenStillGivesItsPicture) {
    const fs::path scenario = writeScenario("init runway ZXOR 04\ninit state ready\nend 5\n");
    std::vector<std::string> pictures;
    for (const int percent : {100, 2}) {
        std::ofstream(folder.path() / "panel" / "tavi.ini", std::ios::binary)
            << "[FPS]\npfd=" << percent << "\n";
        const fs::path screens = folder.path() / ("screens" + std::to_string(percent));
        const ProgramRun result = run("--scenario '" + scenario.string() + "' --screens '" +
                                      screens.string() + "' --screen PFD");
        EXPECT_EQ(result.exitCode, 0) << result.output;
        pictures.push_back(readText(screens / "PFD.png"));
    }
    ASSERT_FALSE(pictures[0].empty());
    EXPECT_TRUE(pictures[1] == pictures[0]) << "the thinned PFD's picture differs";
}

// An aircraft handed to the pilot with its engines running stands still with its parking brake
// set, however it was placed, until the pilot releases the brake (Ctrl+.); then it rolls at idle.
TEST_F(ScenarioProgramWithData, AnAircraftReadyToFlyStandsStillUntilThePilotReleasesTheBrake) {
    const struct {
        const char* start;
        const char* options;
        const char* settings;
        const char* scenarioStart;
    } starts[] = {
        {"--runway with Running Engines", "--runway ZXOR/04 ", "[Startup]\nstartupMode=2\n", ""},
        {"init state ready on a runway", "", "", "init runway ZXOR 04\ninit state ready\n"},
        {"parked with Running Engines", "", "[Startup]\nstartupMode=2\n", ""},
    };
    for (const auto& start : starts) {
        std::ofstream(folder.path() / "panel" / "tavi.ini", std::ios::binary) << start.settings;
        const fs::path scenario =
            writeScenario(std::string("# ready to fly\n") + start.scenarioStart +
                          "check from 0 to 60 variable \"GROUND VELOCITY\" max 0.05\n"
                          "check from 0 to 60 token 323 min 32767\n"
                          "at 60 event PARKING_BRAKES\n"
                          "check from 90 to 100 variable \"GROUND VELOCITY\" min 1\n"
                          "end 100\n");
        const ProgramRun result =
            run(std::string(start.options) + "--scenario '" + scenario.string() + "'");
        EXPECT_EQ(result.exitCode, 0) << start.start << "\n" << result.output;
    }
}

// The user's settings file, as the settings program or a hand left it: the start-up state among
// other sections, comments and Windows line ends, or no file at all.
struct UserSettings {
    const char* name;
    std::optional<std::string> bytes;
};

class StartUpStateOfTheUser : public ScenarioProgramWithData,
                              public testing::WithParamInterface<UserSettings> {
protected:
    fs::path iniPath() const { return folder.path() / "panel" / "tavi.ini"; }
    void writeUserSettings() const {
        if (GetParam().bytes) {
            std::ofstream(iniPath(), std::ios::binary) << *GetParam().bytes;
        }
    }
    std::optional<std::string> settingsNow() const {
        if (!fs::exists(iniPath())) {
            return std::nullopt;
        }
        std::ifstream in(iniPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// A scenario's start-up state holds for its own run: its engines run and the module powers its
// batteries as for "Running Engines", and the user's file is as the user left it afterwards, byte
// for byte (or still missing).
TEST_P(StartUpStateOfTheUser, AScenariosStateLeavesTheFileAsItWas) {
    writeUserSettings();
    const fs::path scenario = writeScenario("# ready for its own run\n"
                                            "init state ready\n"
                                            "check at 2 variable \"GENERAL ENG COMBUSTION\" 1 = 1\n"
                                            "check at 2 variable \"GENERAL ENG COMBUSTION\" 2 = 1\n"
                                            "check at 2 named TaviBatt1 = 1\n"
                                            "end 3\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(settingsNow(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartUpStateOfTheUser,
    testing::Values(UserSettings{"ColdAndDarkAmongOtherSections",
                                 "; written by hand\r\n[Sound]\r\nvolume=-300\r\n[Startup]\r\n"
                                 "startupMode = 0\r\n\r\n[FPS]\r\npfd=80\r\n"},
                    UserSettings{"ReadyToStartTheEngines", "[Startup]\nstartupMode=1\n"},
                    UserSettings{"WithoutAStartUpSection", "[Preferences]\nfuelUseKg=1\n"},
                    UserSettings{"NoFile", std::nullopt}),
    [](const testing::TestParamInfo<UserSettings>& info) { return std::string(info.param.name); });

// However the run ends, by Ctrl+C, by SIGTERM or killed, the user's settings file is as the user
// left it, byte for byte: the scenario's start-up state never passes through it.
TEST_F(ScenarioProgramWithData, AScenarioStoppedBySignalLeavesTheSettingsFileAsItWas) {
    const fs::path ini = folder.path() / "panel" / "tavi.ini";
    const fs::path log = folder.path() / "panel" / "tavi.log";
    const std::string settings =
        "; mine\r\n[Startup]\r\nstartupMode=0\r\n[Sound]\r\nvolume=-300\r\n";
    const fs::path scenario = writeScenario("# ready\ninit state ready\nend 600\n");
    const std::string program = builtFile("TAVI_SIM_PROGRAM", TAVI_SIM_PROGRAM);
    for (const int signal : {SIGINT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        std::ofstream(ini, std::ios::binary) << settings;
        fs::remove(log);
        std::vector<std::string> arguments{program,      "--sim-root", folder.path().string(),
                                           "--realtime", "--scenario", scenario.string()};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&quiet);
        // Stopped in flight, once the module has read its settings and started.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readText(log).find("Plane initialised") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "tavi-sim was flying when stopped";
        EXPECT_NE(readText(log).find("Plane initialised"), std::string::npos);
        EXPECT_EQ(readText(ini), settings);
    }
}

// The default flight, without a place or a state of its own, starts as the user chose on the
// settings program's Startup page: engines running only with "Running Engines", the screens
// powered unless "Dark and Cold". The file stays as it was.
struct ChosenStartUp {
    int mode;
    bool enginesRun;
};

class DefaultFlightStartUp : public ScenarioProgramWithData,
                             public testing::WithParamInterface<ChosenStartUp> {};

TEST_P(DefaultFlightStartUp, FollowsTheStateTheUserChose) {
    const fs::path ini = folder.path() / "panel" / "tavi.ini";
    const std::string settings = "[Startup]\nstartupMode=" + std::to_string(GetParam().mode) + "\n";
    std::ofstream(ini, std::ios::binary) << settings;
    const std::string running = GetParam().enginesRun ? "1" : "0";
    const fs::path scenario = writeScenario("# the default flight\n"
                                            "check at 5 variable \"GENERAL ENG COMBUSTION\" 1 = " +
                                            running +
                                            "\n"
                                            "check at 5 variable \"GENERAL ENG COMBUSTION\" 2 = " +
                                            running +
                                            "\n"
                                            "check at 5 token 60 = 1\n"
                                            "end 6\n");
    const ProgramRun result = run("--scenario '" + scenario.string() + "'");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(ini, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings);
}

INSTANTIATE_TEST_SUITE_P(Modes, DefaultFlightStartUp,
                         testing::Values(ChosenStartUp{0, false}, ChosenStartUp{1, false},
                                         ChosenStartUp{2, true}),
                         [](const testing::TestParamInfo<ChosenStartUp>& info) {
                             return "StartupMode" + std::to_string(info.param.mode);
                         });

// On a machine without a desktop the windows cannot show: tavi-sim says that no display was
// found and how to fly headless, instead of the toolkit's abort.
TEST_F(ScenarioProgramWithData, AWindowWithoutADisplaySaysSoAndHowToRunHeadless) {
    const struct {
        const char* environment;
        const char* reason;
    } machines[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM", "DISPLAY is not set"},
        {"env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:987", "cannot open the display :987"},
    };
    for (const auto& machine : machines) {
        const ProgramRun result = run("--window", machine.environment);
        EXPECT_EQ(result.exitCode, 3) << machine.environment << "\n" << result.output;
        EXPECT_NE(result.output.find(std::string("no display found for --window (") +
                                     machine.reason + ")"),
                  std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("run without --window to fly headless"), std::string::npos)
            << result.output;
        EXPECT_EQ(result.output.find("Reinstalling"), std::string::npos) << result.output;
    }
}

// The trace of a run in the windows goes on past the scenario's end for as long as the windows
// run (here until the run is ended, 8 s of the wall clock after it started).
TEST_F(ScenarioProgramWithData, TheTraceOfAWindowedRunCoversTheWholeSession) {
    const fs::path scenario = writeScenario("# one second\nend 1\n");
    const fs::path trace = folder.path() / "trace.csv";
    run("--window --scenario '" + scenario.string() + "' --trace '" + trace.string() + "'",
        "env QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null timeout 8");
    std::ifstream rows(trace);
    std::string row;
    std::string last;
    int count = 0;
    for (std::getline(rows, row); std::getline(rows, row); ++count) {
        last = row;
    }
    const double lastTime = last.empty() ? 0.0 : std::stod(last);
    std::printf("windowed trace: %d rows, the last at %.2f s\n", count, lastTime);
    EXPECT_GT(count, 36) << "more than the scenario's 18 rows";
    EXPECT_NEAR(lastTime, count * (1.0 / 18.0), 0.01) << "a row a tick, on the scenario's clock";
}

// A take-off, turn and level-off on the joystick, the shipped scenario flown with several loads
// of fuel and winds and at seeded random draws of both: every check passes, and the level
// flight's margins are printed. Each start is a test of its own, the first the shipped file as it
// is.
struct HandFlownStart {
    // Pounds in each main tank.
    double fuel;
    double windFrom;
    double windKnots;
};

std::vector<HandFlownStart> handFlownStarts() {
    std::vector<HandFlownStart> starts = {{5000, 0, 0},    {2000, 0, 0},   {8000, 0, 0},
                                          {5000, 220, 15}, {5000, 40, 10}, {6500, 300, 20}};
    std::mt19937 random(50);
    std::uniform_real_distribution<double> fuel(2000.0, 8000.0);
    std::uniform_real_distribution<double> direction(0.0, 360.0);
    std::uniform_real_distribution<double> speed(0.0, 15.0);
    const SweepDrawRange draws = sweepDrawRange(2, 20);
    for (int draw = 0; draw < draws.end; ++draw) {
        const HandFlownStart start{std::round(fuel(random)), std::round(direction(random)),
                                   std::round(speed(random))};
        if (draws.flies(draw)) {
            starts.push_back(start);
        }
    }
    return tableRows(starts);
}

class HandFlownTakeOffSweep : public ScenarioProgramWithData,
                              public testing::WithParamInterface<HandFlownStart> {
protected:
    // The shipped file with this start's fuel and wind: the first start's is the file as it is
    // (calm air, 5,000 lb a tank); empty when the file sets no fuel of its own.
    static std::string scenario() {
        std::ifstream shipped(shippedScenarios() / kHandFlownTakeOff);
        std::string text(std::istreambuf_iterator<char>(shipped), {});
        const std::string fuelLine = "init fuel 5000 5000\n";
        const std::size_t at = text.find(fuelLine);
        if (at == std::string::npos) {
            return {};
        }
        const HandFlownStart& start = GetParam();
        const std::string tank = std::to_string(static_cast<int>(start.fuel));
        std::string lines = "init fuel " + tank + " " + tank + "\n";
        if (start.windKnots > 0.0) {
            lines += "init wind " + std::to_string(static_cast<int>(start.windFrom)) + " " +
                     std::to_string(static_cast<int>(start.windKnots)) + "\n";
        }
        return text.replace(at, fuelLine.size(), lines);
    }
};

TEST_P(HandFlownTakeOffSweep, PassesEveryCheck) {
    const HandFlownStart& start = GetParam();
    const std::string text = scenario();
    ASSERT_FALSE(text.empty()) << kHandFlownTakeOff << " sets no fuel of 5000 lb a tank";
    const ProgramRun result = run("--scenario '" + writeScenario(text).string() + "'");
    EXPECT_EQ(result.exitCode, 0) << start.fuel << " lb a tank, wind " << start.windFrom << "/"
                                  << start.windKnots << "\n"
                                  << result.output;
    EXPECT_NE(result.output.find("PASS line"), std::string::npos) << result.output;
    std::string seen;
    for (const std::string& line : checkLines(result.output)) {
        if (line.find("from 125 to 175") == std::string::npos) {
            continue;
        }
        const bool isMinimum = line.find(" min ") != std::string::npos;
        const bool pairedMaximum = line.find("INDICATED ALTITUDE") != std::string::npos ||
                                   line.find("token 65 ") != std::string::npos;
        if (isMinimum || pairedMaximum) {
            seen += (isMinimum ? " " : "/") + line.substr(line.rfind(": ") + 2);
        }
    }
    std::printf("fuel lb a tank, wind from/kt: heading min, altitude min/max ft, climb min/max "
                "(1/256 m/s) from 125 to 175 s\n%5.0f %3.0f/%2.0f:%s\n",
                start.fuel, start.windFrom, start.windKnots, seen.c_str());
}

INSTANTIATE_TEST_SUITE_P(FuelAndWinds, HandFlownTakeOffSweep, testing::ValuesIn(handFlownStarts()),
                         [](const testing::TestParamInfo<HandFlownStart>& info) {
                             const HandFlownStart& start = info.param;
                             return "Row" + std::to_string(info.index) + "Fuel" +
                                    std::to_string(static_cast<int>(start.fuel)) + "Wind" +
                                    std::to_string(static_cast<int>(start.windFrom)) + "At" +
                                    std::to_string(static_cast<int>(start.windKnots));
                         });

} // namespace
} // namespace tavi::test

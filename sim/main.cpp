// tavi-sim: the stand-in simulator. Loads the gauge module from the simulator folder, starts a
// flight and runs the module's frames.
#include "platform/audio/SoundOutput.h"
#include "platform/panel/ImportTable.h"
#include "sim/KeyBindings.h"
#include "sim/PanelHost.h"
#include "sim/PanelLayout.h"
#include "sim/PanelPictures.h"
#include "sim/Scenario.h"
#include "sim/ScenarioRunner.h"
#include "sim/Simulator.h"
#include "sim/StartupState.h"
#include "sim/Trace.h"
#include "sim/window/CockpitWindows.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Options {
    fs::path simRoot;
    double seconds = 10.0;
    bool realtime = false;
    // Simulated seconds a second of the wall clock, in real time (--realtime or --window).
    double timeScale = 1.0;
    // "ICAO/RUNWAY": the aircraft stands on that runway and the flight model runs.
    std::string runway;
    fs::path scenario;
    fs::path trace;
    // Folders for the pictures of the screens and of the panel windows, written at the end.
    fs::path screens;
    fs::path panel;
    // The screens whose pictures are written; every screen when none is named.
    std::vector<std::string> screenNames;
    // Shows the panel windows on the desktop and runs in real time until they are closed.
    bool window = false;
};

void printUsage() {
    std::puts("usage: tavi-sim [--sim-root DIR] [--seconds N] [--runway ICAO/RWY]\n"
              "                [--scenario FILE] [--trace CSV] [--realtime]\n"
              "                [--time-scale N] [--screens DIR [--screen GAUGE]...]\n"
              "                [--panel DIR] [--window] [--help]\n"
              "  --sim-root DIR   the simulator folder (default: simroot beside tavi-sim)\n"
              "  --seconds N      simulated seconds to run (default 10)\n"
              "  --runway A/R     stand on runway R of airport A of the navigation database and\n"
              "                   fly (default: parked, fuelled, cold and dark at the first\n"
              "                   airport of the navigation database)\n"
              "  --scenario FILE  fly a scenario file for its own time; exit 1 when a check fails\n"
              "  --trace CSV      write a row a tick: position, altitudes, speeds, attitude and\n"
              "                   what the module published\n"
              "  --realtime       run at the simulator's 18 Hz instead of as fast as possible\n"
              "  --time-scale N   in real time, N simulated seconds a second of the wall clock\n"
              "                   (default 1; sounds then keep the simulator's clock)\n"
              "  --screens DIR    at the end, write each screen as its own gauge shows it to\n"
              "                   DIR/<gauge>.png\n"
              "  --screen GAUGE   with --screens, write only this screen's picture (PFD, PFD2,\n"
              "                   MFD, MFD2, EICAS, RMU1, RMU2, ISI, VIV810, Clock1, Clock2);\n"
              "                   given again, each screen named\n"
              "  --panel DIR      at the end, write each panel window with its gauges to\n"
              "                   DIR/<window>.png (the layout is panel-layout.txt of the\n"
              "                   simulator folder)\n"
              "  --window         show the panel windows on the desktop, with the mouse on the\n"
              "                   gauges and the keyboard to the module, in real time until the\n"
              "                   window list is closed; the keys the module passes on fly the\n"
              "                   aircraft, as the first joystick's axes do:");
    for (const tavi::sim::KeyBinding& binding : tavi::sim::kKeyBindings) {
        std::printf("                     %-12s %s\n", binding.key, binding.control);
    }
}

fs::path defaultSimRoot() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("simroot") : executable.parent_path() / "simroot";
}

// Bytes of a file or an argument as the terminal may show them: control characters (terminal
// escape sequences among them) and bytes that are not UTF-8 as \xNN, so that a damaged line
// cannot drive the terminal it is reported on.
std::string printable(std::string_view text) {
    std::string shown;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        bool whole = length > 0 && at + length <= text.size();
        for (std::size_t i = 1; whole && i < length; ++i) {
            whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
        }
        // The C1 controls U+0080..U+009F are escape sequences to some terminals as well.
        const bool control =
            lead < 0x20 || lead == 0x7F ||
            (lead == 0xC2 && whole && static_cast<unsigned char>(text[at + 1]) < 0xA0);
        if (!whole || control) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
            shown += escaped;
            ++at;
            continue;
        }
        shown.append(text.substr(at, length));
        at += length;
    }
    return shown;
}

enum class Parsed { Run, Help, Error };

Parsed parseOptions(int argc, char** argv, Options& options) {
    options.simRoot = defaultSimRoot();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--sim-root" && hasValue) {
            options.simRoot = argv[++i];
        } else if (arg == "--seconds" && hasValue) {
            char* end = nullptr;
            options.seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.seconds >= 0.0)) {
                std::fprintf(stderr, "tavi-sim: --seconds needs a number of seconds\n");
                return Parsed::Error;
            }
        } else if (arg == "--runway" && hasValue) {
            options.runway = argv[++i];
            if (options.runway.find('/') == std::string::npos) {
                std::fprintf(stderr, "tavi-sim: --runway needs AIRPORT/RUNWAY\n");
                return Parsed::Error;
            }
        } else if (arg == "--scenario" && hasValue) {
            options.scenario = argv[++i];
        } else if (arg == "--trace" && hasValue) {
            options.trace = argv[++i];
        } else if (arg == "--screens" && hasValue) {
            options.screens = argv[++i];
        } else if (arg == "--screen" && hasValue) {
            const std::string_view gauge = argv[++i];
            if (!tavi::sim::isScreenGauge(gauge)) {
                std::fprintf(stderr, "tavi-sim: --screen %s is no screen's gauge\n",
                             printable(argv[i]).c_str());
                return Parsed::Error;
            }
            options.screenNames.emplace_back(gauge);
        } else if (arg == "--panel" && hasValue) {
            options.panel = argv[++i];
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--time-scale" && hasValue) {
            char* end = nullptr;
            options.timeScale = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(options.timeScale > 0.0 && options.timeScale <= 100.0)) {
                std::fprintf(stderr, "tavi-sim: --time-scale needs a number from 0 to 100\n");
                return Parsed::Error;
            }
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--help" || arg == "-h") {
            return Parsed::Help;
        } else {
            std::fprintf(stderr, "tavi-sim: unknown option %s\n", printable(argv[i]).c_str());
            return Parsed::Error;
        }
    }
    if (!options.screenNames.empty() && options.screens.empty()) {
        std::fprintf(stderr, "tavi-sim: --screen needs --screens DIR to write into\n");
        return Parsed::Error;
    }
    return Parsed::Run;
}

bool hasLine(const fs::path& file, std::string_view wanted) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return false;
    }
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line == wanted) {
            return true;
        }
    }
    return false;
}

std::optional<tavi::sim::Scenario> readScenario(const fs::path& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "tavi-sim: cannot read the scenario %s\n", path.c_str());
        return std::nullopt;
    }
    try {
        return tavi::sim::Scenario::parse(in);
    } catch (const tavi::sim::ScenarioError& error) {
        std::fprintf(stderr, "tavi-sim: %s: %s\n", path.c_str(), printable(error.what()).c_str());
        return std::nullopt;
    }
}

// Paces the ticks at the simulator's own rate, times the time scale, when asked to.
class Pace {
public:
    Pace(bool realtime, double timeScale)
        : realtime(realtime),
          tick(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
              std::chrono::duration<double>(tavi::sim::Simulator::kTickSeconds / timeScale))),
          next(std::chrono::steady_clock::now()) {}
    void wait() {
        if (!realtime) {
            return;
        }
        next += tick;
        std::this_thread::sleep_until(next);
    }

private:
    bool realtime;
    std::chrono::steady_clock::duration tick;
    std::chrono::steady_clock::time_point next;
};

// How a scenario's run ended, as tavi-sim's exit code says it.
enum class Outcome { Passed = 0, Failed = 1, FaultInTheFile = 2 };

// Flies the scenario and prints each check's result. A line the start cannot honour (a runway
// the database lacks, a place below the ground, a click off its gauge) is a fault in the file;
// a fault found in flight or a failed check fails the run. The scenario's clicks go through the
// panel. With the panel shown, the flight runs in the desktop's windows in real time until they
// are closed, the simulator flying on once the scenario has ended.
Outcome flyScenario(const tavi::sim::Scenario& scenario, const Options& options,
                    tavi::sim::Simulator& simulator, tavi::sim::PanelHost* panel, int argc,
                    char** argv) {
    std::ofstream traceFile;
    std::optional<tavi::sim::Trace> trace;
    if (!options.trace.empty()) {
        traceFile.open(options.trace);
        if (!traceFile) {
            std::fprintf(stderr, "tavi-sim: cannot write the trace %s\n", options.trace.c_str());
            return Outcome::Failed;
        }
        trace.emplace(traceFile, scenario.traceColumns, scenario.route.size() >= 2);
    }
    tavi::sim::StandInWorld world(simulator);
    tavi::sim::ScenarioRunner runner(scenario, simulator, world);
    runner.traceTo(trace ? &*trace : nullptr);
    runner.clickThrough(panel);
    // A fault found in flight (a click on a closed window) ends the scenario; it never passes
    // through the desktop's event loop.
    std::optional<std::string> fault;
    const auto stepScenario = [&] {
        try {
            return runner.step();
        } catch (const tavi::sim::ScenarioError& error) {
            fault = error.what();
            return false;
        } catch (const tavi::sim::UnknownVariable& error) {
            fault = error.what();
            return false;
        }
    };
    bool faultAtStart = false;
    try {
        runner.start();
    } catch (const tavi::sim::ScenarioError& error) {
        fault = error.what();
        faultAtStart = true;
    }
    if (!fault && !options.scenario.empty() && scenario.description.empty()) {
        std::printf("tavi-sim: scenario %s\n", options.scenario.c_str());
    } else if (!fault && !options.scenario.empty()) {
        std::printf("tavi-sim: scenario %s: %s\n", options.scenario.c_str(),
                    printable(scenario.description).c_str());
    }
    if (!fault && options.window) {
        bool scenarioRuns = true;
        tavi::sim::runCockpitWindows(
            argc, argv, *panel, simulator,
            [&] {
                if (scenarioRuns) {
                    scenarioRuns = stepScenario();
                } else {
                    runner.flyOn();
                }
            },
            options.timeScale);
    } else if (!fault) {
        Pace pace(options.realtime, options.timeScale);
        while (stepScenario()) {
            pace.wait();
        }
    }
    if (fault) {
        std::fprintf(stderr, "tavi-sim: %s: %s\n", options.scenario.c_str(),
                     printable(*fault).c_str());
        return faultAtStart ? Outcome::FaultInTheFile : Outcome::Failed;
    }
    const std::optional<std::string> crash = runner.crash();
    if (crash) {
        std::printf("CRASH: %s\n", crash->c_str());
    }
    bool passed = !crash;
    for (const tavi::sim::CheckResult& result : runner.results()) {
        std::printf("%s line %d: %s\n", result.passed ? "PASS" : "FAIL", result.line,
                    printable(result.text).c_str());
        passed = passed && result.passed;
    }
    return passed ? Outcome::Passed : Outcome::Failed;
}

bool wantsPictures(const Options& options) {
    return !options.screens.empty() || !options.panel.empty();
}

// A run that shows no window and writes no picture only reads its screens' texts: the gauges
// draw those alone.
tavi::platform::gfx::Ink panelInk(const Options& options) {
    return options.window || wantsPictures(options) ? tavi::platform::gfx::Ink::kPixelsAndTexts
                                                    : tavi::platform::gfx::Ink::kTextsOnly;
}

// The simulator's panel with the layout of the simulator folder; null, said on stderr, when the
// layout cannot be read or names a gauge the module lacks.
std::unique_ptr<tavi::sim::PanelHost> makePanel(const Options& options,
                                                tavi::sim::Simulator& simulator,
                                                const tavi::platform::ModuleLinkage& linkage) {
    const fs::path layoutPath = options.simRoot / "panel-layout.txt";
    try {
        return std::make_unique<tavi::sim::PanelHost>(
            simulator.panel, linkage, tavi::sim::PanelLayout::read(layoutPath.string()),
            panelInk(options));
    } catch (const tavi::sim::PanelLayoutError& error) {
        std::fprintf(stderr, "tavi-sim: %s: %s\n", layoutPath.c_str(),
                     printable(error.what()).c_str());
        return nullptr;
    }
}

// The scenario clicks the gauges or reads their screens.
bool usesThePanel(const tavi::sim::Scenario& scenario) {
    const auto readsAScreen = [](const tavi::sim::ScenarioValue& value) {
        return value.kind == tavi::sim::ScenarioValue::Kind::Screen;
    };
    return std::ranges::any_of(scenario.actions,
                               [&](const tavi::sim::ScenarioAction& action) {
                                   return action.kind == tavi::sim::ScenarioAction::Kind::Click ||
                                          (action.condition &&
                                           readsAScreen(action.condition->value));
                               }) ||
           std::ranges::any_of(scenario.checks, [&](const tavi::sim::ScenarioCheck& check) {
               return readsAScreen(check.value);
           });
}

// Writes the pictures the options ask for through the simulator's panel; false when one could
// not be written.
bool writePictures(const Options& options, tavi::sim::Simulator& simulator,
                   tavi::sim::PanelHost& host) {
    using Write = std::function<std::vector<fs::path>(const fs::path&)>;
    const std::pair<fs::path, Write> requests[] = {
        {options.screens,
         [&](const fs::path& folder) {
             return tavi::sim::writeScreenPictures(simulator.panel, host, folder,
                                                   options.screenNames);
         }},
        {options.panel,
         [&](const fs::path& folder) {
             return tavi::sim::writePanelPictures(simulator.panel, host, folder);
         }},
    };
    for (const auto& [folder, write] : requests) {
        if (folder.empty()) {
            continue;
        }
        std::error_code error;
        fs::create_directories(folder, error);
        const auto written = write(folder);
        std::printf("tavi-sim: %zu pictures in %s\n", written.size(), folder.c_str());
        if (written.empty()) {
            std::fprintf(stderr, "tavi-sim: cannot write pictures into %s\n", folder.c_str());
            return false;
        }
    }
    return true;
}

// The scenario the run flies: the file's, or the flight as it loads for the seconds asked;
// nullopt, said on stderr, when the file cannot be read.
std::optional<tavi::sim::Scenario> runScenario(const Options& options, const fs::path& iniPath) {
    std::optional<tavi::sim::Scenario> scenario = tavi::sim::Scenario{};
    scenario->duration = options.seconds;
    if (!options.scenario.empty()) {
        scenario = readScenario(options.scenario);
        if (!scenario) {
            return std::nullopt;
        }
    }
    // Without a state of its own the flight starts as the user chose in the settings program.
    if (scenario->start.stateLine == 0) {
        const tavi::sim::StartupState startupState(iniPath);
        scenario->start.readyToFly =
            startupState.userMode() == tavi::sim::StartupState::kEnginesRunning;
    }
    return scenario;
}

// The gauge module as the simulator loads it: the library and the two tables it exports.
struct LoadedModule {
    void* library = nullptr;
    tavi::platform::ImportEntry* imports = nullptr;
    tavi::platform::ModuleLinkage* linkage = nullptr;
};

// Loads the gauge module; nullopt, said on stderr, when it cannot be loaded or is no gauge
// module.
std::optional<LoadedModule> loadModule(const fs::path& modulePath) {
    LoadedModule module;
    module.library = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module.library) {
        std::fprintf(stderr, "tavi-sim: cannot load %s: %s\n", modulePath.c_str(), dlerror());
        return std::nullopt;
    }
    module.imports =
        static_cast<tavi::platform::ImportEntry*>(dlsym(module.library, "ImportTable"));
    module.linkage = static_cast<tavi::platform::ModuleLinkage*>(dlsym(module.library, "Linkage"));
    if (!module.imports || !module.linkage ||
        module.linkage->moduleId != tavi::platform::kModuleLinkageId) {
        std::fprintf(stderr, "tavi-sim: %s is not a gauge module\n", modulePath.c_str());
        dlclose(module.library);
        return std::nullopt;
    }
    std::printf("tavi-sim: loaded %s (module version 0x%X)\n", modulePath.c_str(),
                module.linkage->moduleVersion);
    return module;
}

// Readies the simulator for the module and the scenario and places the aircraft; false, said on
// stderr, when the runway asked for is not in the navigation database.
bool prepareSimulator(const Options& options, const tavi::sim::Scenario& scenario,
                      tavi::sim::Simulator& simulator, const LoadedModule& module,
                      const fs::path& modulePath) {
    simulator.setModulePath(modulePath);
    tavi::sim::StartupState::applyForRun(scenario, simulator.host);
    // Only a pilot at the desktop flies with the machine's joysticks: a run on its own pace, a
    // scenario's among them, is flown by its file alone.
    if (options.window) {
        simulator.host.useMachineJoysticks();
    }
    // Only the desktop's real time is heard: a run at its own pace keeps the sounds' time on
    // the simulator's clock, so that what the module decides never hangs on the machine's pace.
    if (!options.window || options.timeScale != 1.0 || !tavi::platform::machineHasSoundOutput()) {
        simulator.host.playSoundsInSimulatedTime();
    }
    simulator.fillImports(module.imports);
    if (!options.runway.empty()) {
        const std::size_t slash = options.runway.find('/');
        if (!simulator.placeOnRunway(options.runway.substr(0, slash),
                                     options.runway.substr(slash + 1))) {
            std::fprintf(stderr, "tavi-sim: no runway %s in the navigation database\n",
                         options.runway.c_str());
            return false;
        }
    }
    // Without a place of its own the aircraft stands parked at an airport, as a simulator's
    // default flight loads it.
    const bool placed = !options.runway.empty() || scenario.start.runway || scenario.start.inFlight;
    if (!placed && !simulator.parkAtAirport()) {
        simulator.startClock();
    }
    return true;
}

// Says how the run went: its frames, and whether the module's start-up was reached and logged.
void reportRun(const tavi::sim::Simulator& simulator, bool started, const fs::path& logPath) {
    std::printf("tavi-sim: %lld frames in %.1f simulated seconds\n",
                static_cast<long long>(simulator.ticks()), simulator.simulatorSeconds());
    std::printf("tavi-sim: start-up %s\n", started ? "complete" : "not reached");
    if (started && !hasLine(logPath, "Plane initialised")) {
        std::printf("tavi-sim: the module could not write its start-up into its log\n");
    }
    std::printf("tavi-sim: log %s\n", logPath.c_str());
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    switch (parseOptions(argc, argv, options)) {
    case Parsed::Help:
        printUsage();
        return 0;
    case Parsed::Error:
        printUsage();
        return 2;
    case Parsed::Run:
        break;
    }
    if (options.window) {
        if (const std::optional<std::string> missing = tavi::sim::missingDisplay()) {
            tavi::sim::sayNoDisplay(*missing);
            return tavi::sim::kNoDisplayExit;
        }
    }
    const fs::path modulePath = options.simRoot / "panel" / "tavi_davud.gau";
    std::optional<tavi::sim::Scenario> scenario =
        runScenario(options, modulePath.parent_path() / "tavi.ini");
    if (!scenario) {
        return 2;
    }
    const std::optional<LoadedModule> module = loadModule(modulePath);
    if (!module) {
        return 1;
    }
    tavi::platform::ModuleLinkage* linkage = module->linkage;
    tavi::sim::Simulator simulator(options.simRoot);
    if (!prepareSimulator(options, *scenario, simulator, *module, modulePath)) {
        dlclose(module->library);
        return 1;
    }
    linkage->moduleInit();
    simulator.startFlight();

    // One panel for the window, the scenario's clicks and the pictures.
    std::unique_ptr<tavi::sim::PanelHost> panel;
    if (options.window || usesThePanel(*scenario) || wantsPictures(options)) {
        panel = makePanel(options, simulator, *linkage);
        if (!panel) {
            linkage->moduleDeinit();
            dlclose(module->library);
            return 1;
        }
    }
    const Outcome outcome = flyScenario(*scenario, options, simulator, panel.get(), argc, argv);
    const bool pictured = !wantsPictures(options) || writePictures(options, simulator, *panel);
    // The module's deferred start-up ends by registering its key-event handler: the simulator
    // sees it even when the module could not write its log.
    const bool started = simulator.panel.keyEventHandlerCount() > 0;
    panel.reset();
    linkage->moduleDeinit();
    dlclose(module->library);

    reportRun(simulator, started, modulePath.parent_path() / "tavi.log");
    // The sanitizer build's leak check ends the process without flushing a piped stdout.
    std::fflush(stdout);
    if (outcome == Outcome::Passed && !pictured) {
        return static_cast<int>(Outcome::Failed);
    }
    return static_cast<int>(outcome);
}

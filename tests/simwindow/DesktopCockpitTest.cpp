#include "sim/Simulator.h"
#include "support/ImageLight.h"
#include "support/TempFolder.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// tavi-sim's window on a virtual X display, driven by real X events: Xvfb gives the display,
// xdotool moves the pointer and clicks, the test reads the screen back through Qt. The program
// runs in real time, so the test waits for what it expects with a deadline instead of counting
// ticks.
namespace tavi::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The ends of pipes or sockets a child reads its input from and writes its output to; -1 leaves
// the stream the test's.
struct ChildStreams {
    int input = -1;
    int output = -1;
};

// A program the test started: ended and reaped with the object. A quiet one writes nothing to
// the test's output; one given a file writes its output there, one given streams uses them.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments, bool quiet = false,
                   const std::string& outputFile = "", ChildStreams streams = {}) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (quiet || !outputFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO,
                                             quiet ? "/dev/null" : outputFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        if (streams.input >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams.input, STDIN_FILENO);
        }
        if (streams.output >= 0) {
            posix_spawn_file_actions_adddup2(&actions, streams.output, STDOUT_FILENO);
        }
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (running()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running() const { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
    // Sends the signal and waits for the program's end; true when it exited on its own.
    bool endWith(int signal) {
        int status = 0;
        if (pid <= 0 || kill(pid, signal) != 0 || waitpid(pid, &status, 0) != pid) {
            return false;
        }
        pid = -1;
        return WIFEXITED(status);
    }

private:
    pid_t pid = -1;
};

// Xvfb on the first free display, which it names through a pipe once it takes connections.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        server.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]),
                                                "-screen", "0", screen, "-nolisten", "tcp"},
                       true);
        close(fds[1]);
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (poll(&ready, 1, 20000) == 1 && read(fds[0], number, sizeof number - 1) > 0) {
            name = ":" + std::string(number, std::strcspn(number, "\n"));
        }
        close(fds[0]);
    }

    // ":N", or empty when no display could start.
    std::string name;

private:
    std::optional<Child> server;
};

std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) {
            text += buffer;
        }
        pclose(pipe);
    }
    return text;
}

bool onPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The X window of the title, waiting up to 30 s for it to be shown; 0 when it never is.
unsigned long windowNamed(const std::string& title) {
    const std::string found =
        output("timeout 30 xdotool search --sync --onlyvisible --name '^" + title + "$'");
    return found.empty() ? 0 : std::stoul(found);
}

void xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

// One xdotool that reads its commands a line at a time, so that a command costs no program start:
// the keyboard pilot keys a thousand looks. It talks through a socket, so that its end never
// kills the test with a broken pipe.
class XdotoolSession {
public:
    XdotoolSession() {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            return;
        }
        tool.emplace(std::vector<std::string>{"xdotool", "-"}, false, "",
                     ChildStreams{ends[1], ends[1]});
        close(ends[1]);
        replies = fdopen(ends[0], "r");
    }
    ~XdotoolSession() {
        // xdotool ends at the end of its input.
        if (replies) {
            std::fclose(replies);
        }
    }
    XdotoolSession(const XdotoolSession&) = delete;
    XdotoolSession& operator=(const XdotoolSession&) = delete;

    // Runs commands that print nothing and returns once the X server has taken them in; false
    // when xdotool failed on them (it ends at its first failure).
    bool run(const std::string& line) {
        // The pointer query answers only after the server has handled every request before it.
        const std::string text = line + "\ngetmouselocation\n";
        if (!replies || send(fileno(replies), text.data(), text.size(), MSG_NOSIGNAL) !=
                            static_cast<ssize_t>(text.size())) {
            return false;
        }
        char reply[256];
        return std::fgets(reply, sizeof reply, replies) != nullptr;
    }

private:
    std::optional<Child> tool;
    FILE* replies = nullptr;
};

void click(unsigned long window, int x, int y) {
    xdotool("mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
            std::to_string(y) + " click 1");
}

// Waits up to the deadline for the picture to pass the test; the last picture taken.
QImage waitFor(const std::function<QImage()>& take, const std::function<bool(const QImage&)>& test,
               std::chrono::seconds deadline) {
    const Clock::time_point end = Clock::now() + deadline;
    QImage picture = take();
    while (!test(picture) && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        picture = take();
    }
    return picture;
}

// tavi-sim flying a scenario in its window on a virtual display of its own, with the screen read
// back through Qt.
class DesktopCockpitTest : public testing::Test {
protected:
    void SetUp() override {
        if (!onPath("Xvfb") || !onPath("xdotool")) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup --test installs them)";
        }
        display.emplace(screenSize);
        if (display->name.empty()) {
            GTEST_SKIP() << "Xvfb could not start a display";
        }
        setenv("DISPLAY", display->name.c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        fs::create_directories(folder / "panel");
        fs::copy_file(TAVI_MODULE_FILE, folder / "panel" / "tavi_davud.gau");
        fs::copy_file(TAVI_PANEL_LAYOUT, folder / "panel-layout.txt");
        const fs::path database = "Orvane/Nd/nd.sqlite";
        fs::create_directories((folder.path() / database).parent_path());
        fs::copy_file(fs::path(TAVI_SIM_PROGRAM).parent_path() / "simroot" / database,
                      folder.path() / database);
    }

    // Starts tavi-sim on the scenario (on none, when empty) in a simulator folder of its own
    // that holds the navigation database, with the further arguments, timeScale simulated
    // seconds a second of the wall clock; the main panel's X window, or 0 when it never shows.
    unsigned long fly(const std::string& scenarioText, const std::vector<std::string>& further = {},
                      double timeScale = 1.0) {
        std::vector<std::string> arguments{TAVI_SIM_PROGRAM,       "--sim-root",
                                           folder.path().string(), "--window",
                                           "--time-scale",         std::to_string(timeScale)};
        if (!scenarioText.empty()) {
            arguments.push_back("--scenario");
            arguments.push_back(folder.write("desktop.scn", scenarioText).string());
        }
        arguments.insert(arguments.end(), further.begin(), further.end());
        simulator.emplace(arguments, false, terminal.empty() ? "" : terminal.string());
        application.emplace(argc, argv);
        screen = QGuiApplication::primaryScreen();
        return screen ? windowNamed("TAVI - Main panel") : 0;
    }

    // The virtual display's width, height and depth.
    std::string screenSize = "2800x1300x24";
    // Where tavi-sim's output goes, when not to the test's.
    fs::path terminal;
    std::optional<VirtualDisplay> display;
    TempFolder folder;
    std::optional<Child> simulator;
    int argc = 1;
    char program[17] = "tests_simdesktop";
    char* argv[2] = {program, nullptr};
    std::optional<QGuiApplication> application;
    QScreen* screen = nullptr;
};

// What the crew reads off its instruments while tavi-sim flies: the last row of the trace it
// writes a tick at a time, which holds the PFD's speed, altitude, vertical speed, attitude and
// heading, and the EICAS's gear and flaps (columns the scenario adds).
class Instruments {
public:
    explicit Instruments(fs::path trace) : path(std::move(trace)) {}

    // Reads the last whole row; false before the first, or where the row is still being
    // written (the row read before stays). Only the file's end is read, however long the
    // flight has run.
    bool read() {
        std::ifstream in(path, std::ios::binary);
        if (columns.empty() && !readHeader(in)) {
            return false;
        }
        in.seekg(0, std::ios::end);
        const std::streamoff size = in.tellg();
        const std::streamoff from = std::max<std::streamoff>(headerSize, size - kTailBytes);
        in.seekg(from);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        const std::size_t rowEnd = text.rfind('\n');
        if (rowEnd == std::string::npos) {
            return false;
        }
        const std::size_t before = rowEnd == 0 ? std::string::npos : text.rfind('\n', rowEnd - 1);
        if (before == std::string::npos && from != headerSize) {
            return false;
        }
        const std::size_t rowStart = before == std::string::npos ? 0 : before + 1;
        std::istringstream row(text.substr(rowStart, rowEnd - rowStart));
        std::vector<double> cells;
        for (std::string cell; std::getline(row, cell, ',');) {
            cells.push_back(std::atof(cell.c_str()));
        }
        if (cells.size() != columns.size()) {
            return false;
        }
        values = std::move(cells);
        return true;
    }
    double operator[](const std::string& column) const {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i] == column) {
                return values[i];
            }
        }
        ADD_FAILURE() << "no column " << column;
        return 0.0;
    }
    // In the crew's terms: nose up and right wing down positive.
    double noseUp() const { return -(*this)["pitch_deg"]; }
    double rightBank() const { return -(*this)["bank_deg"]; }

private:
    // More than a row's length.
    static constexpr std::streamoff kTailBytes = 8192;

    bool readHeader(std::ifstream& in) {
        std::string header;
        if (!std::getline(in, header) || in.eof()) {
            return false;
        }
        headerSize = static_cast<std::streamoff>(header.size()) + 1;
        std::istringstream names(header);
        for (std::string name; std::getline(names, name, ',');) {
            columns.push_back(name);
        }
        return true;
    }

    fs::path path;
    std::streamoff headerSize = 0;
    std::vector<std::string> columns;
    std::vector<double> values;
};

// The simulation's clock as the trace shows it, for waits on simulated time that last as long as
// the machine needs: only a clock that stood still for a minute of the wall clock ends them.
class TraceClock {
public:
    explicit TraceClock(Instruments& instruments) : instruments(instruments) {}

    // Reads the instruments; false once the clock has stood still for a minute.
    bool read() {
        fresh = instruments.read();
        if (fresh && instruments["time_s"] > seconds) {
            seconds = instruments["time_s"];
            movedAt = Clock::now();
        }
        return Clock::now() - movedAt < std::chrono::seconds(60);
    }
    // Waits until the clock shows that many seconds; false when it stood still before.
    bool waitUntil(double until) {
        while (read()) {
            if (seconds >= until) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // The last time read; whether the last read gave a whole row.
    double seconds = -1.0;
    bool fresh = false;

private:
    Instruments& instruments;
    Clock::time_point movedAt = Clock::now();
};

// A click as a hand makes it, the button held for 0.12 s, turns the guidance panel's heading
// knob one step, as a quick click does: the PFD's heading target shows the same figures.
TEST_F(DesktopCockpitTest, AClickAsAHandMakesItTurnsAKnobOneStep) {
    const unsigned long mainPanel = fly("init position 47 8 1400 90 0\ninit state ready\nend 1\n");
    ASSERT_NE(mainPanel, 0u) << "tavi-sim showed no main panel";
    // The heading target's figures on the PFD copy, below its HSI.
    const auto headingTarget = [&] {
        return screen->grabWindow(mainPanel, 176, 750, 44, 22).toImage();
    };
    const QImage before = waitFor(headingTarget, someLight, std::chrono::seconds(20));
    ASSERT_TRUE(someLight(before)) << "the PFD shows no heading target";
    const std::string increment = "mousemove --window " + std::to_string(mainPanel) + " 827 383";
    const std::string decrement = "mousemove --window " + std::to_string(mainPanel) + " 797 383";
    const auto changedFrom = [](const QImage& from) {
        return [from](const QImage& picture) {
            return picture != from;
        };
    };

    xdotool(increment + " click 1");
    const QImage oneStep = waitFor(headingTarget, changedFrom(before), std::chrono::seconds(10));
    ASSERT_NE(oneStep, before) << "a click on the knob changed no heading target";
    xdotool(decrement + " click 1");
    const QImage back = waitFor(
        headingTarget, [&](const QImage& picture) { return picture == before; },
        std::chrono::seconds(10));
    ASSERT_EQ(back, before) << "a click on the knob's other half did not step back";

    xdotool(increment + " mousedown 1 sleep 0.12 mouseup 1");
    waitFor(headingTarget, changedFrom(before), std::chrono::seconds(10));
    // Frames enough for a second step to show, had the click made one.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(headingTarget(), oneStep)
        << "a click held for 0.12 s turned the knob more than a step";
    EXPECT_TRUE(simulator->running()) << "tavi-sim ended on its own";
}

// `tavi-sim --window` alone: the aircraft stands parked, fuelled, cold and dark, and the crew
// powers it up and starts the APU and an engine with the mouse.
TEST_F(DesktopCockpitTest, TheDefaultFlightsApuAndEngineStartWithTheMouse) {
    const fs::path trace = folder.path() / "default.csv";
    const unsigned long mainPanel = fly("", {"--trace", trace.string()}, 4.0);
    ASSERT_NE(mainPanel, 0u) << "tavi-sim showed no main panel";
    // No window manager places the windows: the list and the overhead go beside the main panel.
    xdotool("search --name '^TAVI panels$' windowmove --sync 1160 850");
    const auto eicas = [&] {
        return screen->grabWindow(mainPanel, 887, 470, 252, 300).toImage();
    };
    EXPECT_FALSE(someLight(eicas())) << "cold and dark";

    click(mainPanel, 178, 846);
    const unsigned long overhead = windowNamed("TAVI - Overhead");
    ASSERT_NE(overhead, 0u) << "the main panel's overhead button opened no window";
    xdotool("windowmove --sync " + std::to_string(overhead) + " 1160 0");
    click(overhead, 80, 485);
    click(overhead, 264, 485);
    const QImage powered = waitFor(eicas, someLight, std::chrono::seconds(20));
    ASSERT_TRUE(someLight(powered)) << "the batteries lit no EICAS";

    click(overhead, 742, 197);
    click(overhead, 742, 197);
    const QImage starting = waitFor(
        eicas, [&](const QImage& picture) { return picture != powered; }, std::chrono::seconds(40));
    EXPECT_NE(starting, powered) << "the APU start changed nothing on the EICAS";

    // Once the APU runs, 70 s after its start on the simulation's clock: its bleed, then engine
    // 2's guard opened and its knob to RUN and START. Its N2 and fuel flow figures come alive.
    Instruments instruments(trace);
    TraceClock clock(instruments);
    ASSERT_TRUE(clock.waitUntil(0.0)) << "tavi-sim wrote no trace";
    ASSERT_TRUE(clock.waitUntil(clock.seconds + 70.0)) << "the simulation stalled";
    const auto engine2 = [&] {
        return screen->grabWindow(mainPanel, 985, 585, 52, 30).toImage();
    };
    const QImage stopped = engine2();
    click(overhead, 1454, 669);
    xdotool("mousemove --window " + std::to_string(overhead) + " 890 665 click 3");
    click(overhead, 890, 665);
    click(overhead, 890, 665);
    const QImage turning = waitFor(
        engine2, [&](const QImage& picture) { return picture != stopped; },
        std::chrono::seconds(60));
    EXPECT_NE(turning, stopped) << "engine 2's start changed nothing on the EICAS";

    const fs::path shots(TAVI_DESKTOP_SCREENSHOTS);
    fs::create_directories(shots);
    screen->grabWindow(0).save(QString::fromStdString((shots / "desktop.png").string()));
    screen->grabWindow(mainPanel).save(QString::fromStdString((shots / "main-panel.png").string()));
    EXPECT_TRUE(simulator->running()) << "tavi-sim ended on its own";
}

// Pixels of a warning's red.
int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90 ? 1 : 0;
        }
    }
    return count;
}

// A pilot at the keyboard of a simulation its scenario pauses five times a simulated second: the
// pilot looks and acts only while it stands paused, then presses Pause to fly on, so that what it
// does follows from what it sees, whatever the machine's pace. The elevator and the ailerons
// stand where its presses put them, a step (512 of 16383) a press of keypad 2 or 8, 6 or 4; the
// keys of a look go with the Pause key that resumes.
class PausedPilot {
public:
    static constexpr double kLookSeconds = 0.2;
    // The scenario's line that pauses for the looks.
    static constexpr const char* kPauses = "every 0.2 pause\n";

    PausedPilot(unsigned long window, Instruments& instruments)
        : window(std::to_string(window)), instruments(instruments) {}

    // Resumes after the last look and waits for the next pause, with the instruments read there;
    // false when the simulation did not stand still at its look.
    bool look() {
        if (looks > 0) {
            const std::string resume = "windowfocus " + window + " key" + keys + " Pause";
            if (!hand.run(resume)) {
                ADD_FAILURE() << "xdotool failed on: " << resume;
                return false;
            }
            keys.clear();
        }
        // A pause stops the run after the tick it falls in.
        const double pausedFrom = looks * kLookSeconds + 0.9 * kTickSeconds;
        ++looks;
        const Clock::time_point stalled = Clock::now() + std::chrono::seconds(60);
        while (!instruments.read() || instruments["time_s"] < pausedFrom) {
            if (Clock::now() > stalled) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return instruments["time_s"] < pausedFrom + 1.5 * kTickSeconds;
    }
    // Looks until the picture passes the test, for at most that many simulated seconds; the
    // last picture taken.
    QImage lookFor(const std::function<QImage()>& take,
                   const std::function<bool(const QImage&)>& test, double seconds) {
        const double until = instruments["time_s"] + seconds;
        QImage picture = take();
        while (!test(picture) && instruments["time_s"] < until) {
            if (!look()) {
                ADD_FAILURE() << "the simulation did not stand still at look " << looks;
                break;
            }
            picture = take();
        }
        return picture;
    }

    void press(const std::string& keysPressed) { keys += " " + keysPressed; }
    void elevatorTo(int steps) { move(elevator, steps, "KP_2", "KP_8"); }
    void aileronTo(int steps) { move(aileron, steps, "KP_6", "KP_4"); }

private:
    static constexpr double kTickSeconds = sim::Simulator::kTickSeconds;

    void move(int& position, int steps, const char* more, const char* less) {
        for (; position < steps; ++position) {
            press(more);
        }
        for (; position > steps; --position) {
            press(less);
        }
    }

    std::string window;
    Instruments& instruments;
    XdotoolSession hand;
    int looks = 0;
    std::string keys;
    int elevator = 0;
    int aileron = 0;
};

constexpr double kKeyStep = 512.0;

int stepsFor(double surface, double limit) {
    return static_cast<int>(std::lround(std::clamp(surface, -limit, limit) / kKeyStep));
}

// A take-off flown by hand with the keyboard, as a pilot on the desktop flies it: flaps 9 with
// F7, take-off thrust on the throttle quadrant; the EICAS shows the red NO TAKEOFF CONFIG for the
// trim left at zero and the parking brake set, so the crew pulls the levers back, releases the
// parking brake, trims 4 units nose up with keypad 1, sees the flaps out and sets the thrust
// again, and the warning is gone. It rotates with keypad 2 once the speed reads 135 kt, raises
// the gear with G once climbing, flies a pitch attitude with the elevator keys, turns right with
// the aileron keys, raises the flaps with F6 and levels off at 3000 ft. The pilot keys only while
// the simulation is paused.
TEST_F(DesktopCockpitTest, APilotFliesTheTakeOffTurnAndLevelOffWithTheKeyboard) {
    // The ticks between two looks fall due at once: the pilot waits for the pause, not for
    // real time.
    constexpr double kTimeScale = 40.0;
    const fs::path trace = folder.path() / "hand.csv";
    const unsigned long mainPanel = fly(
        std::string("# a take-off flown by hand\n"
                    "init runway ZXOR 04\ninit state ready\ninit weight 79366\n"
                    "init fuel 5000 5000\n"
                    "trace token 333 as left_gear\ntrace token 907 as flaps_deg\n"
                    "when screen MainPanel 1000 600 \"NO TAKEOFF CONFIG\" == 1 set named Seen 1\n"
                    "trace named Seen as no_takeoff_config_seen\nend 600\n") +
            PausedPilot::kPauses,
        {"--trace", trace.string()}, kTimeScale);
    ASSERT_NE(mainPanel, 0u) << "tavi-sim showed no main panel";
    xdotool("search --name '^TAVI panels' windowmove --sync 1160 850");
    const auto messages = [&] {
        return screen->grabWindow(mainPanel, 1042, 478, 96, 148).toImage();
    };
    const auto eicas = [&] {
        return screen->grabWindow(mainPanel, 887, 470, 252, 300).toImage();
    };
    Instruments instruments(trace);
    PausedPilot pilot(mainPanel, instruments);
    ASSERT_TRUE(pilot.look()) << "the simulation did not pause at its first look";
    ASSERT_TRUE(someLight(pilot.lookFor(eicas, someLight, 30.0)));

    pilot.press("F7");
    click(mainPanel, 238, 846);
    const unsigned long throttle = windowNamed("TAVI - Throttle quadrant");
    ASSERT_NE(throttle, 0u) << "the main panel's throttle button opened no window";
    xdotool("windowmove --sync " + std::to_string(throttle) + " 1160 0");
    click(throttle, 180, 150);
    const auto warned = [](const QImage& picture) {
        return redPixels(picture) > 40;
    };
    const QImage warning = pilot.lookFor(messages, warned, 15.0);
    ASSERT_TRUE(warned(warning)) << "no red warning on the EICAS with the trim at zero";

    // A hand does one thing a look.
    click(throttle, 180, 310);
    ASSERT_TRUE(pilot.look());
    click(throttle, 54, 462);
    ASSERT_TRUE(pilot.look());
    pilot.press("KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 KP_1 "
                "KP_1 KP_1 KP_1 KP_1");
    ASSERT_TRUE(pilot.look());
    // The flaps take under 4 s to run out to 9 degrees: the crew sees them there first.
    const double flapsLimit = instruments["time_s"] + 10.0;
    while (instruments["flaps_deg"] < 9.0 && instruments["time_s"] < flapsLimit) {
        ASSERT_TRUE(pilot.look());
    }
    click(throttle, 180, 150);
    const QImage cleared = pilot.lookFor(
        messages, [&](const QImage& picture) { return !warned(picture); }, 10.0);
    EXPECT_FALSE(warned(cleared)) << "NO TAKEOFF CONFIG stayed with the trim set";
    EXPECT_EQ(instruments["no_takeoff_config_seen"], 1.0) << "the red message is NO TAKEOFF CONFIG";
    EXPECT_EQ(instruments["flaps_deg"], 9.0);
    std::printf("take-off trim %.0f (4 units: 6554), red pixels %d with the trim at zero, %d set\n",
                instruments["elevator_trim"], redPixels(warning), redPixels(cleared));
    EXPECT_NEAR(instruments["elevator_trim"], 6560.0, 1.0);

    // The take-off roll: the crew watches the speed.
    const double rollLimit = instruments["time_s"] + 120.0;
    while (instruments["ias_kt"] < 135.0 && instruments["time_s"] < rollLimit) {
        ASSERT_TRUE(pilot.look()) << "the simulation did not stand still at its look";
    }
    const double rotationSpeed = instruments["ias_kt"];
    pilot.elevatorTo(10);

    double liftOffSpeed = 0.0;
    double gearUpHeight = 0.0;
    double headingBeforeTurn = 0.0;
    double turned = 0.0;
    double largestBankInTurn = 0.0;
    double previousNoseUp = instruments.noseUp();
    double previousBank = instruments.rightBank();
    double previousTime = instruments["time_s"];
    bool flapsUp = false;
    std::vector<double> levelAltitudes;
    const double flightLimit = previousTime + 240.0;
    while (instruments["time_s"] < flightLimit && levelAltitudes.size() < 100) {
        ASSERT_TRUE(pilot.look()) << "the simulation did not stand still at its look";
        const double time = instruments["time_s"];
        const double interval = std::max(time - previousTime, 0.05);
        const double pitchRate = (instruments.noseUp() - previousNoseUp) / interval;
        const double rollRate = (instruments.rightBank() - previousBank) / interval;
        previousNoseUp = instruments.noseUp();
        previousBank = instruments.rightBank();
        previousTime = time;
        const double altitude = instruments["altitude_ft"];
        const double climb = instruments["vertical_speed_fpm"];
        if (liftOffSpeed == 0.0 && instruments["on_ground"] == 0.0) {
            liftOffSpeed = instruments["ias_kt"];
        }
        if (liftOffSpeed == 0.0) {
            continue;
        }
        if (gearUpHeight == 0.0 && instruments["radio_height_ft"] > 50.0 && climb > 300.0) {
            gearUpHeight = instruments["radio_height_ft"];
            pilot.press("g");
        }
        if (!flapsUp && altitude > 1500.0) {
            flapsUp = true;
            pilot.press("F6");
            click(throttle, 180, 220);
        }
        // Pitch: 12 degrees in the climb, then down to the attitude that holds 3000 ft.
        const double levelOff = std::clamp((3000.0 - altitude) * 0.03 - climb * 0.004, -5.0, 9.0);
        const double pitchTarget = altitude < 2400.0 ? 12.0 : 3.0 + levelOff;
        pilot.elevatorTo(stepsFor(
            1500.0 + 250.0 * (pitchTarget - instruments.noseUp()) - 600.0 * pitchRate, 6000.0));
        // Bank: 20 degrees right from 2000 ft until the heading has turned 30 degrees.
        if (headingBeforeTurn == 0.0 && altitude > 2000.0) {
            headingBeforeTurn = instruments["heading_true_deg"];
        }
        if (headingBeforeTurn != 0.0) {
            turned = instruments["heading_true_deg"] - headingBeforeTurn;
            largestBankInTurn = std::max(largestBankInTurn, instruments.rightBank());
        }
        const double bankTarget = headingBeforeTurn != 0.0 && turned < 30.0 ? 20.0 : 0.0;
        pilot.aileronTo(
            stepsFor(200.0 * (bankTarget - instruments.rightBank()) - 400.0 * rollRate, 4096.0));
        // Level from the first look near 3000 ft after the turn, for 20 s of looks.
        if (!levelAltitudes.empty() ||
            (turned >= 30.0 && std::abs(altitude - 3000.0) < 200.0 && std::abs(climb) < 1000.0)) {
            levelAltitudes.push_back(altitude);
        }
    }
    const auto [lowest, highest] = std::ranges::minmax(levelAltitudes);
    std::printf("rotation at %.1f kt, lift-off at %.1f kt, gear up at %.0f ft radio height\n",
                rotationSpeed, liftOffSpeed, gearUpHeight);
    std::printf("turn of %.1f deg at up to %.1f deg of bank, level between %.0f and %.0f ft over "
                "%zu looks (the target 3000)\n",
                turned, largestBankInTurn, lowest, highest, levelAltitudes.size());
    EXPECT_NEAR(rotationSpeed, 136.0, 4.0);
    EXPECT_GT(liftOffSpeed, 130.0);
    EXPECT_LT(liftOffSpeed, 165.0);
    EXPECT_GT(gearUpHeight, 0.0);
    EXPECT_EQ(instruments["left_gear"], 0.0) << "the gear is up";
    EXPECT_EQ(instruments["flaps_deg"], 0.0);
    EXPECT_GE(turned, 28.0);
    EXPECT_EQ(levelAltitudes.size(), 100u) << "20 s level near 3000 ft";
    EXPECT_GT(lowest, 2700.0);
    EXPECT_LT(highest, 3300.0);
    EXPECT_TRUE(simulator->running()) << "tavi-sim ended on its own";
}

// The shipped take-off flown by hand on the joystick, in the windows: the scenario's joystick
// lines move the axes the simulator reads from its first joystick. The EICAS shows NO TAKEOFF
// CONFIG in red for the trim at zero and clears once trimmed; the aircraft rotates at 135 kt,
// raises its gear and flaps, turns and levels off, as the trace of the session shows.
TEST_F(DesktopCockpitTest, TheTakeOffFlownOnTheJoysticksAxes) {
    const fs::path trace = folder.path() / "joystick.csv";
    std::ifstream shipped(fs::path(TAVI_SCENARIOS) / "hand-flown-takeoff.scn");
    const std::string scenario(std::istreambuf_iterator<char>(shipped), {});
    ASSERT_FALSE(scenario.empty());
    constexpr double kTimeScale = 4.0;
    const unsigned long mainPanel = fly(scenario, {"--trace", trace.string()}, kTimeScale);
    ASSERT_NE(mainPanel, 0u) << "tavi-sim showed no main panel";
    const auto messages = [&] {
        return screen->grabWindow(mainPanel, 1042, 478, 96, 148).toImage();
    };
    const auto warned = [](const QImage& picture) {
        return redPixels(picture) > 40;
    };
    const QImage warning = waitFor(messages, warned, std::chrono::seconds(30));
    EXPECT_TRUE(warned(warning)) << "no red warning on the EICAS with the trim at zero";
    const QImage cleared = waitFor(
        messages, [&](const QImage& picture) { return !warned(picture); },
        std::chrono::seconds(30));
    EXPECT_FALSE(warned(cleared)) << "NO TAKEOFF CONFIG stayed with the trim set";

    Instruments instruments(trace);
    TraceClock clock(instruments);
    double rotationSpeed = 0.0;
    double lowest = 1e9;
    double highest = -1e9;
    double steepest = 0.0;
    while (clock.seconds < 175.0 && clock.read()) {
        std::this_thread::sleep_for(std::chrono::duration<double>(0.2 / kTimeScale));
        if (!clock.fresh) {
            continue;
        }
        if (rotationSpeed == 0.0 && instruments["elevator"] > 0.0) {
            rotationSpeed = instruments["ias_kt"];
        }
        if (instruments["time_s"] >= 125.0) {
            lowest = std::min(lowest, instruments["altitude_ft"]);
            highest = std::max(highest, instruments["altitude_ft"]);
            steepest = std::max(steepest, std::abs(instruments["vertical_speed_fpm"]));
        }
    }
    std::printf("joystick: rotation at %.1f kt, heading %.1f deg, level between %.0f and %.0f ft "
                "within %.0f fpm from 125 s, gear %.0f, flaps %.0f\n",
                rotationSpeed, instruments["heading_true_deg"], lowest, highest, steepest,
                instruments["left_gear"], instruments["flaps_deg"]);
    EXPECT_GE(instruments["time_s"], 175.0) << "the session ran to the scenario's end";
    EXPECT_NEAR(rotationSpeed, 136.0, 4.0);
    EXPECT_EQ(instruments["left_gear"], 0.0) << "the gear is up";
    EXPECT_EQ(instruments["flaps_deg"], 0.0);
    EXPECT_GT(instruments["heading_true_deg"], 70.0);
    EXPECT_GT(lowest, 2600.0);
    EXPECT_LT(highest, 3000.0);
    EXPECT_LT(steepest, 1000.0);
    EXPECT_TRUE(simulator->running()) << "tavi-sim ended on its own";
}

// An aircraft pushed into the ground in the windows, after its scenario has ended: the crash
// shows in red across the top of the panel windows and in the window list, and tavi-sim prints
// it when the run ends (here by Ctrl+C on its terminal), as a run without windows does.
TEST_F(DesktopCockpitTest, ACrashShowsInTheWindowsAndIsPrintedWhenTheRunEnds) {
    terminal = folder.path() / "terminal.txt";
    const unsigned long mainPanel = fly("# 500 ft above ZXOR's field, nose down\n"
                                        "init position 61 24.1 920 90 250\ninit state ready\n"
                                        "at 0.5 axis elevator 16383\nend 1\n");
    ASSERT_NE(mainPanel, 0u) << "tavi-sim showed no main panel";
    // The banner's right end, clear of the window list (no window manager places the windows).
    const auto banner = [&] {
        return screen->grabWindow(mainPanel, 800, 0, 340, 30).toImage();
    };
    const auto told = [](const QImage& picture) {
        return redPixels(picture) > 9000;
    };
    const QImage crashed = waitFor(banner, told, std::chrono::seconds(30));
    EXPECT_TRUE(told(crashed)) << "no crash banner on the main panel: " << redPixels(crashed)
                               << " red pixels";
    EXPECT_NE(windowNamed("TAVI panels - CRASH"), 0u) << "the window list does not say CRASH";
    ASSERT_TRUE(simulator->endWith(SIGINT)) << "Ctrl+C did not end the run";
    std::ifstream output(terminal);
    const std::string printed(std::istreambuf_iterator<char>(output), {});
    EXPECT_NE(printed.find("CRASH: the aircraft crashed at "), std::string::npos) << printed;
    EXPECT_NE(printed.find("tavi-sim: log "), std::string::npos) << "the run ended in order\n"
                                                                 << printed;
}

// The width of the X window, as the server has it.
int windowWidth(unsigned long window) {
    const std::string geometry = output("xdotool getwindowgeometry " + std::to_string(window));
    const std::size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + 10));
}

// On a 1600x1200 desktop the overhead panel, wider than the screen, shows shrunk to fit; the
// battery switches take clicks where they are drawn.
class SmallerDesktopCockpitTest : public DesktopCockpitTest {
protected:
    SmallerDesktopCockpitTest() { screenSize = "1600x1200x24"; }
};

TEST_F(SmallerDesktopCockpitTest, TheOverheadFitsAndItsSwitchesTakeClicks) {
    const unsigned long mainPanel = fly("init state cold\ninit fuel 6000 6000\nend 1\n");
    ASSERT_NE(mainPanel, 0u) << "tavi-sim showed no main panel";
    EXPECT_EQ(windowWidth(mainPanel), 1152) << "the main panel fits as it is";
    const auto eicas = [&] {
        return screen->grabWindow(mainPanel, 887, 470, 252, 300).toImage();
    };
    click(mainPanel, 178, 846);
    const unsigned long overhead = windowNamed("TAVI - Overhead");
    ASSERT_NE(overhead, 0u) << "the main panel's overhead button opened no window";
    const int width = windowWidth(overhead);
    EXPECT_LT(width, 1600);
    EXPECT_GT(width, 1000);
    xdotool("windowmove --sync " + std::to_string(overhead) + " 0 0");
    const double scale = width / 1600.0;
    click(overhead, static_cast<int>(80 * scale), static_cast<int>(485 * scale));
    click(overhead, static_cast<int>(264 * scale), static_cast<int>(485 * scale));
    xdotool("windowraise " + std::to_string(mainPanel));
    const QImage powered = waitFor(eicas, someLight, std::chrono::seconds(20));
    EXPECT_TRUE(someLight(powered)) << "the batteries lit no EICAS";
    EXPECT_TRUE(simulator->running()) << "tavi-sim ended on its own";
}

} // namespace
} // namespace tavi::test

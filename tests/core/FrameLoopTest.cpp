/*
 * Drives the module through a simulated host with ModuleHarness and checks the frame loop: when
 * start-up happens, how simulator ticks become frames, how the sim-time clock adds up frame deltas
 * and copes with pause, a clock going back and unreadable tokens, and in what order systems and
 * screens are updated. Tests put RecordingSystem and RecordingScreen objects into aircraft slots;
 * these write lines such as "update 12" into a shared journal, and the expectations compare that
 * journal. Slots are replaced only after startModule, once start-up has filled them.
 */
#include "support/ModuleHarness.h"
#include "support/RecordingSystem.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tavi::test {
namespace {

class FrameLoopTest : public testing::Test {
protected:
    // Starts the module and puts recording systems into the given slots.
    void startWithSystems(std::initializer_list<int> slots) {
        // Start-up must come first, because it fills the slots this loop then replaces.
        module.startModule();
        for (int slot : slots) {
            // A reference to the slot itself, so the old system is deleted and the recorder stored
            // in place; the aircraft's array owns whatever it holds.
            System*& system = module.aircraft().systems[static_cast<std::size_t>(slot)];
            delete system;
            system = new RecordingSystem(journal, std::to_string(slot));
        }
        // Cleared so that entries written during start-up do not count in later expectations.
        journal.clear();
    }

    int framesRun() const {
        // Counts frames by how often slot 12's recorder was updated, so it reads zero unless
        // startWithSystems put a recorder in slot 12.
        return static_cast<int>(std::count(journal.begin(), journal.end(), "update 12"));
    }

    ModuleHarness module;
    std::vector<std::string> journal;
};

TEST_F(FrameLoopTest, NothingStartsBeforeTheSimulationRuns) {
    // init alone, without startFlight, leaves the aircraft unbuilt however many steps run, and
    // neither a key event handler nor a keyboard hook is registered yet.
    module.init();
    for (int i = 0; i < 20; ++i) {
        module.simulator.step();
    }
    EXPECT_FALSE(module.aircraft().initialised);
    for (const std::string& line : module.logLines()) {
        EXPECT_NE(line, "Initialising plane");
    }
    EXPECT_EQ(module.simulator.panel.keyEventHandlerCount(), 0u);
    EXPECT_FALSE(module.simulator.host.keyboardHookInstalled());
}

TEST_F(FrameLoopTest, StartUpWritesItsLogLinesInOrder) {
    module.startModule();
    std::vector<std::string> expected = {"Initialising plane",
                                         "Engines and hydraulics initialised"};
    // Systems log with ids 9 to 29, which is 21 lines, and displays with ids 1 to 11.
    for (int id = 9; id <= 29; ++id) {
        expected.push_back(format("System %d initialised", id));
    }
    for (int id = 1; id <= 11; ++id) {
        expected.push_back(format("Display %d initialised", id));
    }
    expected.insert(expected.end(), {"Sound manager initialised", "reading ini",
                                     "Plane initialised", "Extracting VHF navaids",
                                     "Extracted VHF navaids", "Loading config", "Loaded config"});

    // Other parts may log between these lines (the sound loading does), never out of order.
    const std::vector<std::string> lines = module.logLines();
    // Each search starts where the previous match was found, so the expected lines must come in
    // this order while other lines may sit between them.
    auto next = lines.begin();
    for (const std::string& line : expected) {
        next = std::find(next, lines.end(), line);
        ASSERT_NE(next, lines.end()) << "missing or out of order: " << line;
    }
    EXPECT_EQ(lines.back(), "Loaded config");
    EXPECT_TRUE(module.aircraft().initialised);
    EXPECT_EQ(module.simulator.panel.keyEventHandlerCount(), 1u);
    EXPECT_TRUE(module.simulator.host.keyboardHookInstalled());
}

TEST_F(FrameLoopTest, OneFramePerTickHoweverOftenTheTimerFires) {
    startWithSystems({12});
    // Firing the timer without a simulator step brings no new tick, so neither firing runs a frame
    // and previousTick stays equal to tick; one step then runs exactly one frame.
    module.simulator.fireTimerOnly();
    module.simulator.fireTimerOnly();
    EXPECT_EQ(framesRun(), 0);
    EXPECT_EQ(module.aircraft().previousTick, module.aircraft().tick);
    module.simulator.step();
    EXPECT_EQ(framesRun(), 1);
}

TEST_F(FrameLoopTest, FirstDeltaIsTheSimulatorsWholeRunningTime) {
    module.init();
    module.simulator.startFlight();
    // The first frame has no earlier time to subtract, so its delta is the whole 100 s the
    // simulator has run: 100000 ms. One more second brings the clock to about 101000 ms, allowing
    // 1 ms of rounding.
    module.simulator.stepBy(100.0);
    EXPECT_EQ(module.aircraft().frameDeltaMs, 100000);
    EXPECT_EQ(module.aircraft().simTimeMs, 100000u);
    module.simulator.stepSeconds(1.0);
    EXPECT_NEAR(module.aircraft().simTimeMs, 101000u, 1);
}

TEST_F(FrameLoopTest, PauseStopsTheClockAndNoPausedTimeEntersIt) {
    startWithSystems({12});
    const uint32_t before = module.aircraft().simTimeMs;
    module.simulator.simConnect.setPaused(true);
    // While paused the clock holds and the delta is zero, yet slot 12 is still updated: one second
    // of steps gives 18 frames, so a step is about 1000 / 18 ≈ 56 ms.
    module.simulator.stepSeconds(1.0);
    EXPECT_EQ(module.aircraft().simTimeMs, before);
    EXPECT_EQ(module.aircraft().frameDeltaMs, 0);
    EXPECT_EQ(framesRun(), 18) << "systems still update while paused";

    module.simulator.simConnect.setPaused(false);
    // The first delta after the pause is one step's worth, about 56 ms, and none of the paused
    // second.
    module.simulator.step();
    EXPECT_NEAR(module.aircraft().frameDeltaMs, 56, 1);
    EXPECT_NEAR(module.aircraft().simTimeMs, before + 56u, 1);
}

TEST_F(FrameLoopTest, SimEventStopsAndRestartsTheFrames) {
    startWithSystems({12});
    // While the Sim event reports the simulation as stopped, a second of steps runs no frame; once
    // it runs again, one step gives one frame.
    module.simulator.simConnect.setRunning(false);
    module.simulator.stepSeconds(1.0);
    EXPECT_EQ(framesRun(), 0);
    module.simulator.simConnect.setRunning(true);
    module.simulator.step();
    EXPECT_EQ(framesRun(), 1);
}

TEST_F(FrameLoopTest, ClockGoingBackCountsAsNoTime) {
    startWithSystems({12});
    module.simulator.stepSeconds(2.0);
    const uint32_t before = module.aircraft().simTimeMs;
    sim::Panel& panel = module.simulator.panel;
    // A new tick value makes the timer count as a fresh tick, while the seconds token, set to 0.5,
    // lies before the two seconds already run; the frame takes zero time rather than a negative or
    // wrapped delta.
    panel.setToken(kTickToken, panel.token(kTickToken) + 1);
    panel.setToken(kSecondsToken, 0.5);
    module.simulator.host.fireTimers();
    EXPECT_EQ(module.aircraft().frameDeltaMs, 0);
    EXPECT_EQ(module.aircraft().simTimeMs, before);
}

TEST_F(FrameLoopTest, UnreadableTokensSkipTheFrameAndRestartTheTimeBase) {
    startWithSystems({12});
    module.simulator.stepSeconds(1.0);
    const uint32_t before = module.aircraft().simTimeMs;
    sim::Panel& panel = module.simulator.panel;
    // NaN, infinity and 1e12 seconds each skip the frame: no update, the aircraft is not left
    // inside a frame, and the delta is zero.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), 1e12}) {
        journal.clear();
        panel.setToken(kTickToken, panel.token(kTickToken) + 1);
        panel.setToken(kSecondsToken, bad);
        module.simulator.host.fireTimers();
        EXPECT_EQ(framesRun(), 0) << bad;
        EXPECT_FALSE(module.aircraft().inFrame);
        EXPECT_EQ(module.aircraft().frameDeltaMs, 0);
    }
    // A tick token of 1e300 gives no frame either.
    panel.setToken(kTickToken, 1e300);
    module.simulator.host.fireTimers();
    EXPECT_EQ(framesRun(), 0);

    // The next normal step runs one frame and the clock grows by exactly its delta, which stays
    // under 1000 ms, so the bad values never turned into a jump in time.
    module.simulator.step();
    EXPECT_EQ(framesRun(), 1);
    EXPECT_EQ(module.aircraft().simTimeMs,
              before + static_cast<uint32_t>(module.aircraft().frameDeltaMs));
    EXPECT_LT(module.aircraft().frameDeltaMs, 1000);
}

TEST_F(FrameLoopTest, IrregularTicksAddUpToTheSimulatorsTime) {
    startWithSystems({});
    const uint32_t start = module.aircraft().simTimeMs;
    const double startSeconds = module.simulator.simulatorSeconds();
    // After irregular steps from the harness the clock must match the simulator's elapsed time
    // within 1 ms, so per-frame rounding must not pile up.
    module.simulator.stepIrregular(200, 0.012, 0.2, 7);
    const double elapsedMs = (module.simulator.simulatorSeconds() - startSeconds) * 1000.0;
    EXPECT_NEAR(module.aircraft().simTimeMs - start, elapsedMs, 1.0);
}

TEST_F(FrameLoopTest, SystemsThenScreensRunInSlotOrderEachUpdateFollowedByItsPower) {
    // Recorders go into system slots 24, 3 and 9 and screens into display slots 5 and 1, out of
    // order; the journal must show ascending slots, systems before screens, each update followed
    // at once by that object's updatePower.
    startWithSystems({24, 3, 9});
    for (const int slot : {5, 1}) {
        PanelElement*& screen = module.aircraft().displays[static_cast<std::size_t>(slot)];
        delete screen;
        screen = new RecordingScreen(journal, "screen" + std::to_string(slot));
    }
    module.simulator.step();
    EXPECT_EQ(journal, (std::vector<std::string>{"update 3", "updatePower 3", "update 9",
                                                 "updatePower 9", "update 24", "updatePower 24",
                                                 "update screen1", "updatePower screen1",
                                                 "update screen5", "updatePower screen5"}));
}

TEST_F(FrameLoopTest, PreUpdateReachesEverySystemInSlotOrder) {
    startWithSystems({20, 2});
    // Called directly, outside any frame; it reaches slot 2 before slot 20 and marks
    // preUpdateSeen.
    module.aircraft().preUpdate();
    EXPECT_EQ(journal, (std::vector<std::string>{"preUpdate 2", "preUpdate 20"}));
    EXPECT_TRUE(module.aircraft().preUpdateSeen);
}

TEST_F(FrameLoopTest, SimulatorKeyEventsReachOnlySystemsThatWantThem) {
    module.startModule();
    auto& systems = module.aircraft().systems;
    for (int slot : {18, 23, 24}) {
        delete systems[static_cast<std::size_t>(slot)];
    }
    // The fourth argument says whether the recorder asks for simulator key events; slot 23
    // declines and is passed over.
    systems[18] = new RecordingSystem(journal, "18", {}, true);
    systems[23] = new RecordingSystem(journal, "23", {}, false);
    systems[24] = new RecordingSystem(journal, "24", {}, true);
    module.simulator.panel.simulatorKeyEvent(65587, 7);
    EXPECT_EQ(journal, (std::vector<std::string>{"event 18 65587 7", "event 24 65587 7"}));

    journal.clear();
    // With slots 18 and 24 emptied to null, no slot asks for events and a new event reaches
    // nobody, the null slots being skipped.
    for (int slot : {18, 24}) {
        delete systems[static_cast<std::size_t>(slot)];
        systems[static_cast<std::size_t>(slot)] = nullptr;
    }
    module.simulator.panel.simulatorKeyEvent(1, 1);
    EXPECT_TRUE(journal.empty()) << "no system asks for events";
}

TEST_F(FrameLoopTest, SlewStateIsReadEveryFrame) {
    startWithSystems({});
    // The slew variable is read on every step, so the flag follows both its change to 1 and its
    // return to 0.
    module.simulator.panel.setVariable("IS SLEW ACTIVE", 0, 1.0);
    module.simulator.step();
    EXPECT_TRUE(module.aircraft().slewActive);
    module.simulator.panel.setVariable("IS SLEW ACTIVE", 0, 0.0);
    module.simulator.step();
    EXPECT_FALSE(module.aircraft().slewActive);
}

} // namespace
} // namespace tavi::test

#include "sim/window/CockpitWindows.h"

#include "airframe/Electric.h"
#include "airframe/Fadec.h"
#include "avionics/FlightDirector.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/ScratchPad.h"
#include "core/Imports.h"
#include "fms/Fms.h"
#include "platform/Angles.h"
#include "support/ImageLight.h"
#include "support/ModuleHarness.h"

#include <QImage>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace tavi {
namespace {

using test::someLight;

const std::string kLayout = std::string(TAVI_TEST_FIXTURES) + "/../../data/panel-layout.txt";

void keepScreenshot(QWidget& view, const char* name) {
    const std::filesystem::path folder(TAVI_COCKPIT_SCREENSHOTS);
    std::filesystem::create_directories(folder);
    view.grab().save(QString::fromStdString((folder / name).string()));
}

// The EICAS copy of the main panel as the window shows it.
QImage eicasCopy(QWidget& mainPanel) {
    return mainPanel.grab(QRect(887, 470, 252, 300)).toImage();
}

class CockpitWindowsTest : public ::testing::Test {
protected:
    explicit CockpitWindowsTest(const char* ini = "[Startup]\nstartupMode=2\n") {
        module.writeIni(ini);
        module.startModule();
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) {
            cockpit.tick();
        }
    }

    test::ModuleHarness module;
    sim::PanelHost host{module.simulator.panel, Linkage, sim::PanelLayout::read(kLayout)};
    // A desktop larger than every window, so each shows at its own size. The wall clock of its
    // timer stands still: the tests step the cockpit themselves.
    sim::CockpitWindows cockpit{host, module.simulator, [this] { module.simulator.step(); },
                                QSize(2800, 1300),
                                [] {
                                    return 0.0;
                                }};
};

TEST_F(CockpitWindowsTest, AClickOnAScreenOpensItsPopUpAndClosingThePopUpClosesTheWindow) {
    sim::PanelView* mainPanel = cockpit.view(kMainPanelWindow);
    ASSERT_NE(mainPanel, nullptr);
    for (int i = 0; i < 3; ++i) {
        cockpit.tick();
    }
    EXPECT_TRUE(mainPanel->isVisible());
    EXPECT_FALSE(cockpit.view(kPfd1Window)->isVisible());
    keepScreenshot(*mainPanel, "main-panel.png");

    QTest::mouseClick(mainPanel, Qt::LeftButton, {}, QPoint(290, 600));
    cockpit.tick();
    sim::PanelView* pfd = cockpit.view(kPfd1Window);
    ASSERT_TRUE(pfd->isVisible());
    EXPECT_TRUE(someLight(pfd->grab().toImage()));
    keepScreenshot(*pfd, "pfd-1.png");

    pfd->close();
    EXPECT_FALSE(module.simulator.panel.isPanelWindowOpen(kPfd1Window));
    cockpit.tick();
    EXPECT_FALSE(pfd->isVisible());
}

TEST_F(CockpitWindowsTest, ClosingTheMainPanelShowsTheVirtualCockpit) {
    cockpit.view(kMainPanelWindow)->close();
    cockpit.tick();
    EXPECT_FALSE(cockpit.view(kMainPanelWindow)->isVisible());
    EXPECT_TRUE(cockpit.view(sim::PanelLayout::kVirtualCockpit)->isVisible());
    cockpit.tick();
    keepScreenshot(*cockpit.view(sim::PanelLayout::kVirtualCockpit), "virtual-cockpit.png");
    // Closing the virtual cockpit brings the main panel back.
    cockpit.view(sim::PanelLayout::kVirtualCockpit)->close();
    cockpit.tick();
    EXPECT_TRUE(cockpit.view(kMainPanelWindow)->isVisible());
}

TEST_F(CockpitWindowsTest, KeysReachTheSimulatorThroughTheKeyboardHook) {
    struct Key {
        Qt::Key qtKey;
        uint32_t virtualKey;
    };
    const Key keys[] = {{Qt::Key_F5, 0x74}, {Qt::Key_Space, 0x20}, {Qt::Key_Down, 0x28}};
    for (const Key& key : keys) {
        QTest::keyClick(cockpit.view(kMainPanelWindow), key.qtKey);
        ASSERT_FALSE(module.simulator.host.keysReachingSimulator().empty());
        EXPECT_EQ(module.simulator.host.keysReachingSimulator().back().virtualKey, key.virtualKey);
    }
}

// Every gauge lies inside its window and every control inside its gauge, so nothing drawn is
// cut off and nothing clickable lies where it is not drawn.
TEST_F(CockpitWindowsTest, EveryGaugeAndControlLiesInsideItsWindow) {
    for (const sim::PanelWindow& window : host.layout().windows) {
        for (const sim::GaugePlacement& placement : window.gauges) {
            const auto design = host.designSize(placement.gauge);
            ASSERT_TRUE(design) << placement.gauge;
            const double height = design->height * placement.width / design->width;
            EXPECT_LE(placement.x + placement.width, window.width) << placement.gauge;
            EXPECT_LE(placement.y + height, window.height + 0.5) << placement.gauge;
        }
    }
    for (platform::GaugeHeader* const* gauge = Linkage.gauges; *gauge; ++gauge) {
        const auto design = host.designSize((*gauge)->name);
        if (!design) {
            continue;
        }
        for (const platform::MouseControl& control : (*gauge)->controls) {
            EXPECT_LE(control.x + control.width, design->width + 0.5) << (*gauge)->name;
            EXPECT_LE(control.y + control.height, design->height + 0.5) << (*gauge)->name;
        }
    }
}

// The throttle lock takes its click on its own picture, the lever at the top of the quadrant.
TEST_F(CockpitWindowsTest, TheThrottleLockIsClickedOnItsPicture) {
    module.simulator.panel.openPanelWindow(kThrottleQuadrantWindow);
    ticks(1);
    const bool locked = module.aircraft().fadec()->throttleLock();
    EXPECT_TRUE(host.click("Throttle", 86, 10, sim::MouseButton::Left));
    EXPECT_NE(module.aircraft().fadec()->throttleLock(), locked);
    host.click("Throttle", 305, 195, sim::MouseButton::Left);
    EXPECT_NE(module.aircraft().fadec()->throttleLock(), locked) << "the grey beside lever 2";
}

// On the screens of common desktops every window fits, shrunk where it must be, and a click
// lands on the control drawn under the pointer: the CDU's lowest key row in the virtual cockpit.
TEST_F(CockpitWindowsTest, OnCommonScreensEveryWindowFitsAndTakesClicksWhereDrawn) {
    for (const QSize screen : {QSize(1600, 1200), QSize(1920, 1080), QSize(1366, 768)}) {
        sim::CockpitWindows fitted{host, module.simulator, [this] { module.simulator.step(); },
                                   screen};
        for (const sim::PanelWindow& window : host.layout().windows) {
            const sim::PanelView* view = fitted.view(window.ident);
            EXPECT_LE(view->width(), screen.width()) << window.title;
            EXPECT_LE(view->height(), screen.height()) << window.title;
        }
        fitted.view(kMainPanelWindow)->close();
        fitted.tick();
        sim::PanelView* virtualCockpit = fitted.view(sim::PanelLayout::kVirtualCockpit);
        ASSERT_TRUE(virtualCockpit->isVisible());
        module.aircraft().fms()->messages().clear();
        module.aircraft().fms()->setScratchpad("ABC");
        // CLR of the virtual cockpit's CDU, placed at 930, 610 in its window.
        const double scale = virtualCockpit->scale();
        QTest::mouseClick(
            virtualCockpit, Qt::LeftButton, {},
            QPoint(static_cast<int>((930 + 263) * scale), static_cast<int>((610 + 579) * scale)));
        EXPECT_EQ(module.aircraft().fms()->scratchPad().text(), "AB")
            << screen.width() << "x" << screen.height();
        virtualCockpit->close();
        fitted.tick();
    }
}

// The desktop's timer fires early and late, and now and then stalls; simulated time keeps to
// the wall clock, within a tick, and a stall longer than a second is not made up for.
TEST_F(CockpitWindowsTest, SimulatedTimeFollowsTheWallClock) {
    double wall = 1000.0;
    sim::CockpitWindows paced{host, module.simulator, [this] { module.simulator.step(); },
                              QSize(2800, 1300),
                              [&wall] {
                                  return wall;
                              }};
    const double start = module.simulator.simulatorSeconds();
    std::mt19937 random(41);
    std::uniform_real_distribution<double> interval(0.004, 0.030);
    while (wall < 1020.0) {
        wall += interval(random);
        paced.keepPace();
    }
    EXPECT_NEAR(module.simulator.simulatorSeconds() - start, 20.0, sim::Simulator::kTickSeconds);

    wall += 5.0;
    paced.keepPace();
    EXPECT_NEAR(module.simulator.simulatorSeconds() - start,
                20.0 + sim::CockpitWindows::kMostStepsAFrame * sim::Simulator::kTickSeconds,
                sim::Simulator::kTickSeconds);
}

// The Pause key stops the run after the step it came in, however many steps the wall clock
// called for; the time paused is not made up for on resume, and the window list says PAUSED.
// A scenario's pause stops it after its own tick, wherever the timer's looks fall.
TEST_F(CockpitWindowsTest, APauseStopsTheRunWhereItCameAndItResumesFromThere) {
    double wall = 1000.0;
    int64_t pauseAtTick = -1;
    sim::CockpitWindows paced{host, module.simulator,
                              [&] {
                                  module.simulator.step();
                                  if (module.simulator.ticks() == pauseAtTick) {
                                      module.simulator.pilot.pause();
                                  }
                              },
                              QSize(2800, 1300),
                              [&wall] {
                                  return wall;
                              }};
    const auto run = [&](double seconds) {
        for (const double end = wall + seconds; wall < end;) {
            wall += 0.02;
            paced.keepPace();
        }
    };
    const auto pressPause = [&] {
        QTest::keyClick(paced.view(kMainPanelWindow), Qt::Key_Pause);
    };
    run(2.0);
    pressPause();
    const double pressedAt = module.simulator.simulatorSeconds();
    wall += 0.5;
    paced.keepPace();
    EXPECT_NEAR(module.simulator.simulatorSeconds() - pressedAt, sim::Simulator::kTickSeconds, 1e-9)
        << "the step the key came in is the last";
    const double pausedAt = module.simulator.simulatorSeconds();
    run(10.0);
    EXPECT_EQ(module.simulator.simulatorSeconds(), pausedAt);
    EXPECT_EQ(paced.windowTitle(), "TAVI panels - PAUSED");

    pressPause();
    run(2.0);
    EXPECT_NEAR(module.simulator.simulatorSeconds() - pausedAt, 2.0, sim::Simulator::kTickSeconds);
    EXPECT_EQ(paced.windowTitle(), "TAVI panels");

    pauseAtTick = module.simulator.ticks() + 5;
    wall += 1.0;
    paced.keepPace();
    EXPECT_EQ(module.simulator.ticks(), pauseAtTick) << "a late timer runs no step past a pause";
}

// The guidance panel's heading knob under a hand, the desktop's timer looking at a wall clock
// the test moves.
class HeadingKnobTest : public CockpitWindowsTest {
protected:
    HeadingKnobTest() {
        settle();
        const float before = bug();
        QTest::mouseClick(mainPanel, Qt::LeftButton, {}, kIncrement);
        settle();
        step = turned(before);
    }
    // The timer looks that many times, the seconds apart.
    void look(int times, double apart) {
        for (int i = 0; i < times; ++i) {
            wall += apart;
            paced.keepPace();
        }
    }
    void settle() { look(30, 0.02); }
    float bug() { return module.aircraft().flightDirector()->headingBug(); }
    double turned(float from) { return normalize180(bug() - from); }
    // The knob's steps since the bug stood there.
    double stepsFrom(float from) { return turned(from) / step; }

    static constexpr QPoint kIncrement{827, 383};
    double wall = 1000.0;
    sim::CockpitWindows paced{host, module.simulator, [this] { module.simulator.step(); },
                              QSize(2800, 1300),
                              [this] {
                                  return wall;
                              }};
    sim::PanelView* mainPanel = paced.view(kMainPanelWindow);
    // The bug's turn for one click.
    double step = 0.0;
};

// A hand on the guidance panel's heading knob while the desktop's timer looks every few
// hundredths of a second or runs late: the knob steps once for a click and repeats, after half a
// second ten times a second, while the button is down: a release that waited behind a late timer
// ends the hold before it counts the time the desktop stalled.
TEST_F(HeadingKnobTest, AHeldKnobRepeatsOnTheTimeTheButtonWasDownNotOnTheSteps) {
    struct Hold {
        const char* what;
        // The timer's looks while the button is down, seconds apart; the release comes in after
        // the last.
        std::vector<double> looks;
        int steps;
    };
    const Hold holds[] = {
        {"a 0.12 s click, looked at every 20 ms", std::vector<double>(6, 0.02), 1},
        {"a 0.12 s click, the timer a second late", {0.02, 1.0}, 1},
        {"a 0.12 s click, the timer late by the most it catches up on", {0.02, 3.0}, 1},
        {"a 0.12 s click read a look late, after the timer was a second late", {1.0, 0.02}, 1},
        {"held 1.05 s, looked at every 50 ms", std::vector<double>(21, 0.05), 7},
    };
    ASSERT_GT(step, 0.0) << "a click on the knob turned no heading bug";

    for (const Hold& hold : holds) {
        const float start = bug();
        QTest::mousePress(mainPanel, Qt::LeftButton, {}, kIncrement);
        for (const double apart : hold.looks) {
            look(1, apart);
        }
        QTest::mouseRelease(mainPanel, Qt::LeftButton, {}, kIncrement);
        settle();
        EXPECT_NEAR(stepsFrom(start), hold.steps, 0.01) << hold.what;
    }
}

// While the run stands paused the pilot's hands still work the panel: a knob held on the
// guidance panel steps and repeats as it does in flight, and after the pause the simulator
// holds the bug where the knob left it; the run stays where it paused meanwhile.
TEST_F(HeadingKnobTest, AKnobHeldWhilePausedRepeatsAsInFlight) {
    ASSERT_GT(step, 0.0);
    QTest::keyClick(mainPanel, Qt::Key_Pause);
    look(5, 0.02);
    ASSERT_TRUE(module.simulator.pilot.paused());
    const double pausedAt = module.simulator.simulatorSeconds();
    const float before = bug();
    QTest::mousePress(mainPanel, Qt::LeftButton, {}, kIncrement);
    look(21, 0.05);
    QTest::mouseRelease(mainPanel, Qt::LeftButton, {}, kIncrement);
    settle();
    EXPECT_NEAR(stepsFrom(before), 7, 0.01) << "held 1.05 s while paused";
    EXPECT_EQ(module.simulator.simulatorSeconds(), pausedAt);
    QTest::keyClick(mainPanel, Qt::Key_Pause);
    settle();
    EXPECT_NEAR(stepsFrom(before), 7, 0.01) << "read back after the pause";
}

class ColdCockpitWindowsTest : public CockpitWindowsTest {
protected:
    // Parked cold and dark with 5000 lb in each main tank.
    ColdCockpitWindowsTest() : CockpitWindowsTest("[Startup]\nstartupMode=0\n") {
        module.simulator.panel.setToken(kFuelWeightPerGallonToken, kPoundsPerGallon);
        for (const char* tank : {"FUEL TANK LEFT MAIN QUANTITY", "FUEL TANK RIGHT MAIN QUANTITY"}) {
            module.simulator.aircraft.writeVariable(tank, 5000.0 / kPoundsPerGallon);
        }
    }

    static constexpr double kPoundsPerGallon = 6.7;
};

// Cold and dark: the batteries and the APU switched on with the mouse in the overhead window
// light the EICAS and then show the APU turning.
TEST_F(ColdCockpitWindowsTest, BatteriesAndApuStartedWithTheMouseChangeTheEicas) {
    sim::PanelView* mainPanel = cockpit.view(kMainPanelWindow);
    ticks(3);
    const QImage dark = eicasCopy(*mainPanel);
    EXPECT_FALSE(someLight(dark));

    module.simulator.panel.openPanelWindow(kOverheadWindow);
    ticks(1);
    sim::PanelView* overhead = cockpit.view(kOverheadWindow);
    ASSERT_TRUE(overhead->isVisible());
    QTest::mouseClick(overhead, Qt::LeftButton, {}, QPoint(80, 485));
    QTest::mouseClick(overhead, Qt::LeftButton, {}, QPoint(264, 485));
    ticks(36);
    const QImage powered = eicasCopy(*mainPanel);
    EXPECT_TRUE(someLight(powered));

    QTest::mouseClick(overhead, Qt::LeftButton, {}, QPoint(742, 197));
    QTest::mouseClick(overhead, Qt::LeftButton, {}, QPoint(742, 197));
    EXPECT_EQ(module.aircraft().electric()->apu.knob, electric::Apu::kKnobStart);
    ticks(18 * 30);
    EXPECT_NE(module.aircraft().electric()->apu.state, electric::Apu::kOff);
    EXPECT_NE(eicasCopy(*mainPanel), powered);
    keepScreenshot(*overhead, "overhead.png");
    keepScreenshot(*mainPanel, "main-panel-apu.png");
}

} // namespace
} // namespace tavi

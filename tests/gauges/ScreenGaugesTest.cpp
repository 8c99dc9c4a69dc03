/*
 * Tests screenGaugeCallback and the main panel gauge's callback by swapping the aircraft's display
 * objects for DrawRecordingScreen and recording every draw. The fixture starts the module and
 * hands surfaces it owns to gauge elements. It clears those pointers in TearDown, because the
 * gauges are globals that outlive each test. Each test calls the callbacks directly with a service
 * code and checks which views draw blank, the scale of the surface and the on-screen flag. Further
 * tests cover background lighting, the CDU and clock rules via a temporary StandInTree, behaviour
 * before the aircraft starts, and clicks that open or close pop-up windows.
 */
#include "gauges/ScreenGauges.h"

#include "airframe/Lights.h"
#include "core/Aircraft.h"
#include "displays/PanelElement.h"
#include "gauges/Gauges.h"
#include "platform/gfx/Surface.h"
#include "support/GaugeClicks.h"
#include "support/ModuleHarness.h"
#include "support/PanelLighting.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace tavi {
namespace {

using platform::GaugeElement;
using platform::GaugeHeader;

// A screen that notes each draw's blank flag and the scale its surface was mapped with.
class DrawRecordingScreen : public PanelElement {
public:
    void update(Aircraft&) override {}
    // Records the blank flag of every call and keeps the scale of the latest surface, so a test
    // can check both the order of draws and the mapping.
    int draw(platform::gfx::Surface& surface, int, int, bool blank) override {
        blanks.push_back(blank);
        scaleX = surface.scaleX();
        scaleY = surface.scaleY();
        return 0;
    }

    std::vector<bool> blanks;
    double scaleX = 0.0;
    double scaleY = 0.0;
};

GaugeElement& mainPanelScreen(std::size_t order) {
    // The main-panel screen copies are the children of the root's first child; order picks one,
    // with at() checking the index.
    return mainPanelGauge.root.children.front().children.at(order);
}

class ScreenGaugesTest : public ::testing::Test {
protected:
    void SetUp() override { module.startModule(); }

    void TearDown() override {
        for (GaugeElement* element : surfacesGiven) {
            element->surface = nullptr;
        }
    }

    // Puts a recording screen in the slot in place of the aircraft's own.
    DrawRecordingScreen& record(int displayId) {
        // The slot holds a raw pointer owned by the aircraft; the old display is deleted and the
        // recorder takes its place, so the aircraft later frees the recorder.
        PanelElement*& slot = module.aircraft().displays.at(static_cast<std::size_t>(displayId));
        delete slot;
        auto* screen = new DrawRecordingScreen();
        slot = screen;
        return *screen;
    }

    // Makes the element's surface at its artwork's size, as the simulator does.
    void giveSurface(GaugeElement& element) {
        // Surfaces are owned by the fixture and live until it is destroyed; the element gets only
        // a pointer.
        surfaces.push_back(std::make_unique<platform::gfx::Surface>(element.artwork->width,
                                                                    element.artwork->height));
        element.surface = surfaces.back().get();
        // Each element given a surface is noted so TearDown can null its pointer before the
        // surfaces go.
        surfacesGiven.push_back(&element);
    }

    void showWindows(bool mainPanel, int32_t popUp, bool popUpShown) {
        module.simulator.panel.setPanelWindowOpen(kMainPanelWindow, mainPanel);
        module.simulator.panel.setPanelWindowOpen(popUp, popUpShown);
    }

    test::ModuleHarness module;
    std::vector<std::unique_ptr<platform::gfx::Surface>> surfaces;
    std::vector<GaugeElement*> surfacesGiven;
};

TEST_F(ScreenGaugesTest, OnlyTheViewOnShowDrawsTheScreenWithContent) {
    struct Family {
        int displayId;
        int32_t popUp;
        GaugeHeader* popUpGauge;
        GaugeHeader* vcGauge;
        std::size_t mainPanelOrder;
    };
    const Family families[] = {
        {kPfdLeft, kPfd1Window, &pfdGauge, &pfd1VcGauge, 0},
        {kMfdLeft, kMfd1Window, &mfdGauge, &mfd1VcGauge, 1},
        {kEicasDisplay, kEicasWindow, &eicasGauge, &eicasVcGauge, 2},
        {kRmuLeft, kRmu1Window, &rmu1Gauge, &rmu1VcGauge, 3},
    };
    struct Windows {
        bool mainPanel;
        bool popUp;
        bool copyBlank;
        bool popUpBlank;
        bool vcBlank;
    };
    // Columns are main panel open, pop-up open, then the expected blank flags of copy, pop-up and
    // VC. Each row has exactly one false: the open pop-up wins, else the open main panel, else the
    // virtual cockpit.
    const Windows states[] = {
        {true, false, false, true, true},
        {true, true, true, false, true},
        {false, false, true, true, false},
        {false, true, true, false, true},
    };
    for (const Family& family : families) {
        DrawRecordingScreen& screen = record(family.displayId);
        giveSurface(family.popUpGauge->root);
        giveSurface(family.vcGauge->root);
        giveSurface(mainPanelScreen(family.mainPanelOrder));
        for (const Windows& state : states) {
            showWindows(state.mainPanel, family.popUp, state.popUp);
            screen.blanks.clear();
            // The calls run in the order copy, pop-up, VC, which is the order of the expected
            // blanks vector.
            mainPanelGauge.callback(mainPanelGauge, platform::kServicePreDraw, nullptr);
            screenGaugeCallback(*family.popUpGauge, platform::kServicePreDraw, nullptr);
            screenGaugeCallback(*family.vcGauge, platform::kServicePreDraw, nullptr);
            EXPECT_EQ(screen.blanks,
                      (std::vector<bool>{state.copyBlank, state.popUpBlank, state.vcBlank}))
                << family.popUpGauge->name << " main panel " << state.mainPanel << " pop-up "
                << state.popUp;
        }
    }
}

TEST_F(ScreenGaugesTest, StandbyInstrumentAndClockFollowTheirOwnRules) {
    DrawRecordingScreen& isi = record(kStandbyInstrument);
    DrawRecordingScreen& clock = record(kClockLeft);
    giveSurface(isiGauge.root);
    giveSurface(isiVcGauge.root);
    giveSurface(mainPanelScreen(4));
    giveSurface(mainPanelScreen(5));
    for (const bool mainPanel : {true, false}) {
        module.simulator.panel.setPanelWindowOpen(kMainPanelWindow, mainPanel);
        isi.blanks.clear();
        clock.blanks.clear();
        mainPanelGauge.callback(mainPanelGauge, platform::kServicePreDraw, nullptr);
        screenGaugeCallback(isiGauge, platform::kServicePreDraw, nullptr);
        screenGaugeCallback(isiVcGauge, platform::kServicePreDraw, nullptr);
        // Main-panel copy, pop-up gauge (never blank), virtual-cockpit copy.
        EXPECT_EQ(isi.blanks, (std::vector<bool>{!mainPanel, false, mainPanel}));
        // The clock draws once per main-panel pre-draw and never blank, whichever windows are
        // open.
        EXPECT_EQ(clock.blanks, std::vector<bool>{false});
    }
}

TEST_F(ScreenGaugesTest, DrawMapsTheSurfaceToTheScreenAndAsksForACopy) {
    DrawRecordingScreen& pfd = record(kPfdLeft);
    DrawRecordingScreen& rmu = record(kRmuLeft);
    GaugeElement& copy = mainPanelScreen(0);
    giveSurface(copy);
    giveSurface(rmu1Gauge.root);
    // The on-screen flag is set first so the test can see the draw clear it.
    copy.flags |= platform::kImageOnScreen;
    rmu1Gauge.root.flags |= platform::kImageOnScreen;

    mainPanelGauge.callback(mainPanelGauge, platform::kServicePreDraw, nullptr);
    screenGaugeCallback(rmu1Gauge, platform::kServicePreDraw, nullptr);

    // The scale is the surface size over the screen's own size, here 252 by 300 against 400 by 476
    // for the main-panel copy; the RMU pop-up maps 1:1.
    EXPECT_DOUBLE_EQ(pfd.scaleX, 252.0 / 400.0);
    EXPECT_DOUBLE_EQ(pfd.scaleY, 300.0 / 476.0);
    EXPECT_DOUBLE_EQ(rmu.scaleX, 1.0);
    EXPECT_DOUBLE_EQ(rmu.scaleY, 1.0);
    // Drawing clears the on-screen flag on both views.
    EXPECT_EQ(copy.flags & platform::kImageOnScreen, 0u);
    EXPECT_EQ(rmu1Gauge.root.flags & platform::kImageOnScreen, 0u);
}

TEST_F(ScreenGaugesTest, ScreensDrawOnlyInTheirGaugesOwnService) {
    DrawRecordingScreen& pfd = record(kPfdLeft);
    giveSurface(pfdGauge.root);
    giveSurface(mainPanelScreen(0));
    // None of these services, including pre-update, is the pre-draw service that the screen draws
    // in.
    for (const int32_t service : {0, 1, platform::kServicePreUpdate, 11, 15}) {
        screenGaugeCallback(pfdGauge, service, nullptr);
        mainPanelGauge.callback(mainPanelGauge, service, nullptr);
    }
    EXPECT_TRUE(pfd.blanks.empty());
}

TEST_F(ScreenGaugesTest, MainPanelPreUpdateRunsTheAircraftsPreUpdate) {
    module.aircraft().preUpdateSeen = false;
    mainPanelGauge.callback(mainPanelGauge, platform::kServicePreUpdate, nullptr);
    EXPECT_TRUE(module.aircraft().preUpdateSeen);
}

TEST_F(ScreenGaugesTest, NothingIsDrawnWithoutASurfaceOrASurfaceWithoutAScreen) {
    DrawRecordingScreen& pfd = record(kPfdLeft);
    pfdGauge.root.flags |= platform::kImageOnScreen;
    // With no surface the screen is not drawn and the on-screen flag is left set.
    screenGaugeCallback(pfdGauge, platform::kServicePreDraw, nullptr);
    EXPECT_TRUE(pfd.blanks.empty());
    EXPECT_NE(pfdGauge.root.flags & platform::kImageOnScreen, 0u);

    // The slot of a screen that is not there draws nothing, and the copy is still refreshed.
    PanelElement*& slot = module.aircraft().displays.at(kMfdRight);
    // The aircraft's display is deleted and its slot nulled, so the gauge meets an empty slot.
    delete slot;
    slot = nullptr;
    giveSurface(mfd2Gauge.root);
    mfd2Gauge.root.flags |= platform::kImageOnScreen;
    screenGaugeCallback(mfd2Gauge, platform::kServicePreDraw, nullptr);
    // The flag is cleared even though nothing was drawn, as the comment above the slot states.
    EXPECT_EQ(mfd2Gauge.root.flags & platform::kImageOnScreen, 0u);
}

TEST_F(ScreenGaugesTest, BackgroundsFollowThePanelLighting) {
    struct Case {
        int32_t lighting;
        double mainPanel;
        double wx;
        bool bright;
    };
    // Under flood light the main-panel background takes a third look (2), while the weather
    // background stays at 1; both are bright whenever lit.
    const Case cases[] = {
        {Lights::kUnlit, 0, 0, false},
        {Lights::kPanelLit, 1, 1, true},
        {Lights::kFloodLit, 2, 1, true},
    };
    GaugeElement& mainBackground = mainPanelGauge.root.children.front();
    GaugeElement& wxBackground = wxGauge.root.children.front();
    for (const Case& c : cases) {
        test::lightPanel(module, c.lighting);
        EXPECT_EQ(test::elementValue(mainBackground), c.mainPanel) << c.lighting;
        EXPECT_EQ(test::elementValue(wxBackground), c.wx) << c.lighting;
        EXPECT_EQ((mainBackground.flags & platform::kImageBright) != 0, c.bright);
        EXPECT_EQ((wxBackground.flags & platform::kImageBright) != 0, c.bright);
    }
}

// Gives a gauge built elsewhere a small tree for the duration of a test: a screen element as the
// root, or as the first child of a background icon as the CDU gauges keep it.
class StandInTree {
public:
    // The gauge's tree is saved by value and replaced by an empty root, with a background holding
    // one screen child when inBackground is set.
    StandInTree(GaugeHeader& gauge, bool inBackground) : gauge(gauge), saved(gauge.root) {
        gauge.root = GaugeElement();
        if (inBackground) {
            gauge.root.children.emplace_back();
            gauge.root.children.front().children.emplace_back();
        }
    }
    // The saved tree is restored on destruction, so the global gauge is whole again after the
    // test.
    ~StandInTree() { gauge.root = saved; }
    // Copying is deleted so two objects never restore the same gauge.
    StandInTree(const StandInTree&) = delete;
    StandInTree& operator=(const StandInTree&) = delete;

    GaugeElement& screen() {
        // The screen element is the root for a flat tree, else the first child of the background
        // icon.
        return gauge.root.children.empty() ? gauge.root : gauge.root.children[0].children[0];
    }

private:
    GaugeHeader& gauge;
    GaugeElement saved;
};

TEST_F(ScreenGaugesTest, CduAndClockGaugesDrawByTheirOwnServiceAndRule) {
    DrawRecordingScreen& cdu = record(kCduDisplay);
    DrawRecordingScreen& clock2 = record(kClockRight);
    StandInTree cduTree(cduGauge, true);
    StandInTree cduVcTree(cduVcGauge, true);
    StandInTree clockTree(clock2Gauge, false);
    // One 370 by 240 surface is shared by all three screens; the CDU maps it 1:1, as the check at
    // the end of the test confirms.
    platform::gfx::Surface surface(370, 240);
    for (StandInTree* tree : {&cduTree, &cduVcTree, &clockTree}) {
        tree->screen().surface = &surface;
    }
    struct Windows {
        bool mainPanel;
        bool cdu;
        std::vector<bool> cduBlanks;
    };
    // cduBlanks lists the pop-up draw then the VC draw; the pop-up draws content when open, and
    // otherwise the VC draws content only while the main panel is closed.
    const Windows states[] = {
        {true, false, {true, true}},
        {true, true, {false, true}},
        {false, false, {true, false}},
        {false, true, {false, true}},
    };
    for (const Windows& state : states) {
        showWindows(state.mainPanel, kCduWindow, state.cdu);
        cdu.blanks.clear();
        clock2.blanks.clear();
        // Both services are sent to each gauge, yet the CDU records one draw per gauge and the
        // clock one in total.
        for (const int32_t service : {platform::kServicePreDraw, platform::kServicePreUpdate}) {
            screenGaugeCallback(cduGauge, service, nullptr);
            screenGaugeCallback(cduVcGauge, service, nullptr);
            screenGaugeCallback(clock2Gauge, service, nullptr);
        }
        EXPECT_EQ(cdu.blanks, state.cduBlanks) << state.mainPanel << state.cdu;
        EXPECT_EQ(clock2.blanks, std::vector<bool>{false});
    }
    EXPECT_DOUBLE_EQ(cdu.scaleX, 1.0);
}

TEST(ScreenGaugesBeforeStartTest, NothingIsTouchedUntilTheAircraftHasStarted) {
    test::ModuleHarness module;
    module.init();
    // Only init has run, so the aircraft is not initialised and the callbacks must leave
    // everything alone.
    ASSERT_FALSE(module.aircraft().initialised);
    platform::gfx::Surface surface(400, 476);
    pfdGauge.root.surface = &surface;
    pfdGauge.root.flags |= platform::kImageOnScreen;
    module.aircraft().preUpdateSeen = false;

    screenGaugeCallback(pfdGauge, platform::kServicePreDraw, nullptr);
    mainPanelGauge.callback(mainPanelGauge, platform::kServicePreUpdate, nullptr);

    // The on-screen flag stays set, the surface is unchanged and the aircraft's pre-update did not
    // run.
    EXPECT_NE(pfdGauge.root.flags & platform::kImageOnScreen, 0u);
    EXPECT_FALSE(surface.changed);
    EXPECT_FALSE(module.aircraft().preUpdateSeen);
    // The surface is a local, so the global gauge must not keep a pointer to it.
    pfdGauge.root.surface = nullptr;
}

TEST(ScreenGaugeClicksTest, CopiesOpenTheirPopUpAndThePopUpClosesIt) {
    struct Click {
        GaugeHeader* gauge;
        double x;
        double y;
        int32_t window;
        bool opens;
    };
    // The main-panel copies and VC gauges open their pop-up (opens true); clicks inside a pop-up
    // gauge close its own window.
    const Click clicks[] = {
        {&mainPanelGauge, 290, 600, kPfd1Window, true},
        {&mainPanelGauge, 560, 600, kMfd1Window, true},
        {&mainPanelGauge, 1000, 600, kEicasWindow, true},
        {&mainPanelGauge, 790, 700, kRmu1Window, true},
        {&pfdGauge, 200, 200, kPfd1Window, false},
        {&pfd2Gauge, 60, 60, kPfd2Window, false},
        {&mfdGauge, 399, 475, kMfd1Window, false},
        {&mfd2Gauge, 110, 110, kMfd2Window, false},
        {&eicasGauge, 200, 200, kEicasWindow, false},
        {&rmu1Gauge, 90, 100, kRmu1Window, false},
        {&rmu2Gauge, 129, 174, kRmu2Window, false},
        {&pfd1VcGauge, 20, 20, kPfd1Window, true},
        {&pfd2VcGauge, 200, 200, kPfd2Window, true},
        {&mfd1VcGauge, 379, 455, kMfd1Window, true},
        {&mfd2VcGauge, 200, 200, kMfd2Window, true},
        {&eicasVcGauge, 200, 200, kEicasWindow, true},
        {&rmu1VcGauge, 90, 100, kRmu1Window, true},
        {&rmu2VcGauge, 159, 204, kRmu2Window, true},
    };
    // Before the aircraft exists: the clicks only ask the simulator.
    test::ModuleHarness module;
    for (const Click& click : clicks) {
        // The window starts in the opposite state, so each click must change it.
        module.simulator.panel.setPanelWindowOpen(click.window, !click.opens);
        EXPECT_TRUE(test::leftClick(*click.gauge, click.x, click.y)) << click.gauge->name;
        EXPECT_EQ(module.simulator.panel.isPanelWindowOpen(click.window), click.opens)
            << click.gauge->name << " " << click.x << "," << click.y;
    }
}

TEST(ScreenGaugeClicksTest, OutsideTheRectangleOrWithTheRightButtonNothingHappens) {
    test::ModuleHarness module;
    module.simulator.panel.setPanelWindowOpen(kPfd1Window, true);
    // 49 and 350 lie outside the PFD's clickable rectangle, so these clicks are not taken.
    EXPECT_FALSE(test::leftClick(pfdGauge, 49, 200));
    EXPECT_FALSE(test::leftClick(pfdGauge, 350, 200));
    EXPECT_FALSE(test::rightClick(pfdGauge, 200, 200));
    EXPECT_FALSE(test::leftClick(mainPanelGauge, 185, 600));
    EXPECT_FALSE(test::leftClick(isiGauge, 100, 100));
    EXPECT_FALSE(test::leftClick(isiVcGauge, 100, 100));
    // No click changed a window: the PFD pop-up is still open and the MFD pop-up still closed.
    EXPECT_TRUE(module.simulator.panel.isPanelWindowOpen(kPfd1Window));
    EXPECT_FALSE(module.simulator.panel.isPanelWindowOpen(kMfd1Window));
}

} // namespace
} // namespace tavi

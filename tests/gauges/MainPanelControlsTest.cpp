/*
 * Clicks the main panel's own controls at panel coordinates and checks what each changes: RMU, MFD
 * and EICAS bezels, baro and standby controls, panel and flood lights, COM audio, window buttons
 * and the copies of the instrument gauges. The fixture starts the module in startup mode 2, with
 * the time-of-day expression answering 2.0, and runs three frames. Helpers read element values and
 * hidden flags by artwork name and search the key events the panel sent. Press, repeat, release
 * and leave arrive as separate mouse events, so held controls can be followed through each stage.
 */
#include "airframe/Electric.h"
#include "airframe/Lights.h"
#include "avionics/Adc.h"
#include "avionics/Baro.h"
#include "avionics/FlightDirector.h"
#include "avionics/Radio.h"
#include "displays/Eicas.h"
#include "displays/Isi.h"
#include "displays/Mfd.h"
#include "displays/Pfd.h"
#include "displays/Rmu.h"
#include "platform/panel/KeyEvents.h"
#include "support/GaugeClicks.h"
#include "support/MainPanelControlsGauge.h"
#include "support/ModuleHarness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

// A left press carrying the repeat flag, as sent while the button is held. The controls here treat
// it as another step or a continued hold.
constexpr uint32_t kRepeat = platform::kMouseLeftSingle | platform::kMouseRepeat;

// The main panel's own controls with the aircraft ready on the ground, engines running, at night.
class MainPanelControlsTest : public testing::Test {
protected:
    MainPanelControlsTest() {
        module.writeIni("[Startup]\nstartupMode=2\n");
        // Set before startModule so the first frames already read this time of day.
        module.simulator.panel.setCalculatorResult("(E:TIME OF DAY,Enum)", {2.0, 2, "", true});
        module.startModule();
        frames(3);
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            module.simulator.step();
        }
    }
    // The reference dynamic_cast throws std::bad_cast if the display with that id is not a Screen.
    template <typename Screen>
    Screen& screen(int id) {
        return dynamic_cast<Screen&>(*module.aircraft().display(id));
    }
    Lights& lights() { return *module.aircraft().lights(); }
    double value(const char* artwork) { return elementValue(*findElement(panel, artwork)); }
    // The element is evaluated before its flags are read, since evaluation updates the hidden
    // flag.
    bool hidden(const char* artwork) {
        platform::GaugeElement& element = *findElement(panel, artwork);
        elementValue(element);
        return (element.flags & platform::kImageHidden) != 0;
    }
    // The log keeps every event since it was last cleared, so single-click checks clear it first.
    // A match needs both the id and the value.
    bool sent(uint32_t eventId, uint32_t value) {
        const auto& events = module.simulator.panel.keyEventsSent();
        return std::find(events.begin(), events.end(), sim::KeyEvent{eventId, value}) !=
               events.end();
    }

    ModuleHarness module;
    platform::GaugeHeader panel = mainPanelControlsOnly();
};

// A held key reaches the RMU as its press, its repeats and its release.
TEST_F(MainPanelControlsTest, RmuBezelKeysAndKnobs) {
    // The page key acts on the press. The key then stays down through repeats until a release or
    // leave event arrives.
    Rmu& rmu = screen<Rmu>(kRmuLeft);
    EXPECT_TRUE(leftClick(panel, 760, 815));
    EXPECT_EQ(rmu.page(), Rmu::kPageMenu) << "page key";
    EXPECT_TRUE(rmu.keyPressed());
    EXPECT_TRUE(mouseEvent(panel, 760, 815, kRepeat));
    EXPECT_TRUE(rmu.keyPressed());
    EXPECT_TRUE(mouseEvent(panel, 760, 815, platform::kMouseLeftRelease));
    EXPECT_FALSE(rmu.keyPressed());
    EXPECT_TRUE(leftClick(panel, 715, 660));
    EXPECT_TRUE(mouseEvent(panel, 715, 660, platform::kMouseLeave));
    EXPECT_FALSE(rmu.keyPressed()) << "leaving the key releases it";
    EXPECT_EQ(tooltipAt(panel, 740, 815), "Transpoder Identification");
    EXPECT_EQ(tooltipAt(panel, 780, 795), "Change Side");

    // After the dimming key, one inner-ring step up and two outer-ring steps down take 200 to 195.
    // That net -5 fits equal steps of 5.
    EXPECT_TRUE(leftClick(panel, 760, 795));
    mouseEvent(panel, 760, 795, platform::kMouseLeftRelease);
    ASSERT_TRUE(rmu.dimMode()) << "dimming key";
    rmu.setBrightness(200);
    EXPECT_TRUE(leftClick(panel, 845, 825));
    EXPECT_TRUE(mouseEvent(panel, 825, 805, kRepeat));
    EXPECT_TRUE(mouseEvent(panel, 825, 805, kRepeat));
    EXPECT_EQ(rmu.brightness, 195) << "inner ring up once, outer ring down twice";
}

// The soft keys go to MFD 1's menus; the range knob's halves step the map range down and up,
// and on the speeds menu a right click gives the large step.
TEST_F(MainPanelControlsTest, MfdBezelKeysAndRangeKnob) {
    Mfd& mfd = screen<Mfd>(kMfdLeft);
    EXPECT_TRUE(leftClick(panel, 629, 795));
    EXPECT_TRUE(mfd.planMode()) << "MAP / PLAN, the sixth key";
    EXPECT_TRUE(leftClick(panel, 479, 795));
    EXPECT_EQ(mfd.menuLevel(), Mfd::kSysMenu) << "SYS, the first key";
    EXPECT_TRUE(leftClick(panel, 479, 795));
    EXPECT_EQ(mfd.menuLevel(), Mfd::kMainMenu) << "RTN";
    EXPECT_TRUE(leftClick(panel, 509, 795));
    EXPECT_EQ(mfd.menuLevel(), Mfd::kMfdMenu) << "MENU, the second key";
    // A click in the gap between keys is not handled and returns false.
    EXPECT_FALSE(leftClick(panel, 494, 795)) << "between the keys";

    EXPECT_TRUE(leftClick(panel, 479, 795));
    ASSERT_EQ(mfd.menuLevel(), Mfd::kMainMenu) << "RTN";
    struct KnobClick {
        int x;
        uint32_t flags;
        int32_t value;
    };
    // The left half (x 660) steps the range down and the right half (x 695) steps it up, wrapping:
    // down from the start gives 8, and up from 8 gives 0. On the main menu, right clicks and
    // repeats each step by one.
    const KnobClick rangeSteps[] = {{660, platform::kMouseLeftSingle, 8},
                                    {695, platform::kMouseLeftSingle, 0},
                                    {695, kRepeat, 1},
                                    {695, platform::kMouseRightSingle, 2},
                                    {660, platform::kMouseRightSingle | platform::kMouseRepeat, 1}};
    for (const auto& step : rangeSteps) {
        EXPECT_TRUE(mouseEvent(panel, step.x, 805, step.flags));
        EXPECT_EQ(mfd.rangeIndex(), step.value) << step.x << " " << step.flags;
    }

    Adc& adc = *module.aircraft().adc();
    EXPECT_TRUE(leftClick(panel, 509, 795));
    EXPECT_TRUE(leftClick(panel, 509, 795));
    ASSERT_EQ(mfd.menuLevel(), Mfd::kSpeedsMenu) << "MENU, then SPEEDS";
    adc.selectSpeedBug(1);
    // Stepping by the difference sets the first reference speed to exactly 130, whatever it was.
    adc.stepSelectedReferenceSpeed(130 - adc.referenceSpeeds()[0]);
    // On the speeds menu, left clicks step by 1 and right clicks by 10: 130 → 129 → 119 → 129 →
    // 130.
    const KnobClick speedSteps[] = {{660, platform::kMouseLeftSingle, 129},
                                    {660, platform::kMouseRightSingle, 119},
                                    {695, platform::kMouseRightSingle, 129},
                                    {695, platform::kMouseLeftSingle, 130}};
    for (const auto& step : speedSteps) {
        EXPECT_TRUE(mouseEvent(panel, step.x, 805, step.flags));
        EXPECT_EQ(adc.referenceSpeeds()[0], step.value) << step.x << " " << step.flags;
    }
    EXPECT_EQ(mfd.rangeIndex(), 1) << "the speeds menu keeps the range";
}

TEST_F(MainPanelControlsTest, EicasScrollNeverGoesBelowTheFirstMessage) {
    Eicas& eicas = screen<Eicas>(kEicasDisplay);
    // x 1118 scrolls back and x 1130 forward, one message per event. Once at 0, a further back
    // stays at 0.
    const struct {
        int x;
        int32_t scroll;
    } clicks[] = {{1118, 0}, {1130, 1}, {1130, 2}, {1118, 1}, {1118, 0}, {1118, 0}};
    for (const auto& c : clicks) {
        EXPECT_TRUE(mouseEvent(panel, c.x, 805, kRepeat));
        EXPECT_EQ(eicas.messageScroll(), c.scroll) << c.x;
    }
    EXPECT_EQ(tooltipAt(panel, 1120, 800), "Scroll Messages");
}

TEST_F(MainPanelControlsTest, BaroAndStandbyControls) {
    Baro& baro = *module.aircraft().baro();
    Pfd& pfd = screen<Pfd>(kPfdLeft);
    // The starting unit is recorded, so the toggle is checked in whichever direction it goes.
    const bool inches = pfd.baroInInches();
    EXPECT_TRUE(leftClick(panel, 215, 800));
    EXPECT_NE(pfd.baroInInches(), inches);

    // Both settings start from a known 30.10 for the half-knob checks. The clicks at 355,800 and
    // 815,460 set standard pressure, 29.92.
    baro.setBaroSetting(30.10f);
    baro.setStandbyBaroSetting(30.10f);
    EXPECT_TRUE(leftClick(panel, 403, 810));
    EXPECT_GT(baro.mainSettingInHg, 30.10f) << "right half";
    EXPECT_TRUE(leftClick(panel, 355, 800));
    EXPECT_FLOAT_EQ(baro.mainSettingInHg, 29.92f);
    EXPECT_TRUE(mouseEvent(panel, 388, 810, kRepeat));
    EXPECT_LT(baro.mainSettingInHg, 29.92f) << "left half";
    EXPECT_TRUE(leftClick(panel, 838, 570));
    EXPECT_LT(baro.standbySettingInHg(), 30.10f) << "standby left half";
    EXPECT_TRUE(leftClick(panel, 815, 460));
    EXPECT_FLOAT_EQ(baro.standbySettingInHg(), 29.92f);
    EXPECT_EQ(tooltipAt(panel, 845, 570), "Pressure Selection");
    EXPECT_EQ(tooltipAt(panel, 815, 460), "Set Standard Pressure");

    Isi& isi = screen<Isi>(kStandbyInstrument);
    isi.setBrightness(200);
    // Two up steps (a click and a repeat at y 495) and one down step (y 540) leave one step above
    // 200, at 205.
    EXPECT_TRUE(leftClick(panel, 729, 495));
    EXPECT_TRUE(mouseEvent(panel, 729, 495, kRepeat));
    EXPECT_TRUE(leftClick(panel, 729, 540));
    EXPECT_EQ(isi.brightness, 205);
    EXPECT_EQ(tooltipAt(panel, 729, 540), "Decrease Brightness");

    // The cage holds on press and through repeats, and only the leave event releases it.
    EXPECT_TRUE(leftClick(panel, 760, 580));
    EXPECT_TRUE(isi.cageHeld());
    EXPECT_TRUE(mouseEvent(panel, 760, 580, kRepeat));
    EXPECT_TRUE(isi.cageHeld());
    EXPECT_TRUE(mouseEvent(panel, 760, 580, platform::kMouseLeave));
    EXPECT_FALSE(isi.cageHeld()) << "released when the pointer leaves it";
}

// At night the panel lights light the panels' images from the next frame; flood lights take the
// main panel's three-look images to their third look.
TEST_F(MainPanelControlsTest, PanelAndFloodLightsLightTheImages) {
    EXPECT_EQ(tooltipAt(panel, 75, 405), "Panel Lights (Off)");
    // Each lighting level adds 2 to this image's value: panel lights +2, flood +4. So the dark
    // value lies below 2.
    const double comDark = value("COM 1 audio");
    EXPECT_LT(comDark, 2.0);
    EXPECT_FALSE(hidden("PFD marker"));
    EXPECT_TRUE(hidden("PFD marker panel lit"));

    EXPECT_TRUE(leftClick(panel, 75, 405));
    EXPECT_EQ(tooltipAt(panel, 75, 405), "Panel Lights (On)");
    frames(1);
    EXPECT_EQ(lights().panelLighting(), Lights::kPanelLit);
    EXPECT_EQ(value("COM 1 audio"), comDark + 2.0);
    EXPECT_TRUE(hidden("PFD marker"));
    EXPECT_FALSE(hidden("PFD marker panel lit"));
    EXPECT_EQ(findElement(panel, "COM 1 audio")->flags & platform::kImageBright,
              platform::kImageBright);

    EXPECT_TRUE(leftClick(panel, 110, 385));
    EXPECT_EQ(tooltipAt(panel, 110, 385), "Flood Lights (On)");
    frames(1);
    EXPECT_EQ(lights().panelLighting(), Lights::kFloodLit);
    EXPECT_EQ(value("COM 1 audio"), comDark + 4.0);
    EXPECT_FALSE(hidden("PFD marker flood lit"));
    // The main panel's clock image has three looks per mode, giving value = 3 × mode + look. Flood
    // is look 2.
    EXPECT_EQ(value("clock mode"), 3.0 * module.aircraft().clock()->displayMode(1) + 2.0);
}

TEST_F(MainPanelControlsTest, ComAudioButtons) {
    Radio& radio = *module.aircraft().radio();
    // The button flips COM 2 audio whichever way it started. Both audio images then read 1 when
    // lit and 0 when dark.
    const bool com2 = radio.isCom2AudioLit(module.aircraft());
    EXPECT_TRUE(leftClick(panel, 50, 652));
    EXPECT_NE(radio.isCom2AudioLit(module.aircraft()), com2);
    EXPECT_EQ(value("COM 2 audio"), radio.isCom2AudioLit(module.aircraft()) ? 1.0 : 0.0);
    EXPECT_EQ(value("COM 1 audio"), radio.isCom1AudioLit(module.aircraft()) ? 1.0 : 0.0);
    EXPECT_EQ(tooltipAt(panel, 25, 652), "Toggle COM1 Radio");
}

TEST_F(MainPanelControlsTest, WindowButtonsSendTheWindowKeyEvent) {
    const struct {
        int x;
        uint32_t window;
        const char* tooltip;
    } cases[] = {{170, kOverheadWindow, "Show/Hide Overhead"},
                 {208, kCduWindow, "Show/Hide FMS"},
                 {230, kThrottleQuadrantWindow, "Show/Hide Throttles"},
                 {260, kPedestalWindow, "Show/Hide Pressure Panel"},
                 {300, kThrustRatingWindow, "Show/Hide Thrust Rating"}};
    // Clearing the log each row means sent() sees only this row's click.
    for (const auto& c : cases) {
        module.simulator.panel.clearKeyEventsSent();
        EXPECT_TRUE(leftClick(panel, c.x, 846));
        EXPECT_TRUE(sent(kToggleWindowEvent, c.window)) << c.tooltip;
        EXPECT_EQ(tooltipAt(panel, c.x, 846), c.tooltip);
    }
}

TEST_F(MainPanelControlsTest, MarkerFollowsItsToken) {
    // The marker reads the skid token. Its own mapping turns a source of 40 into 30 on x and -20
    // on y, where valueY is called with the element itself.
    platform::GaugeElement& marker = *findElement(panel, "PFD marker");
    EXPECT_EQ(marker.sourceToken, kSkidToken);
    marker.source.value = 40.0;
    EXPECT_EQ(elementValue(marker), 30.0);
    EXPECT_EQ(marker.valueY(marker), -20.0);
}

// The guidance panel, bearing panel, clock and master light copies act as their gauges do, at
// their places on the main panel.
TEST_F(MainPanelControlsTest, CopiesOfTheInstrumentGauges) {
    FlightDirector& fd = *module.aircraft().flightDirector();
    // The director is turned on only when it is off, since the toggle would otherwise switch it
    // off.
    if (!fd.isDirectorOn(1)) {
        fd.toggleFlightDirector1();
    }
    EXPECT_TRUE(leftClick(panel, 805, 348));
    EXPECT_EQ(fd.lateralMode(), FdLateralMode::Hdg);
    EXPECT_EQ(value("HDG light"), 1.0);
    // A frame lets the panel read the bug at 100 before the right click asks for 110, a step of
    // 10.
    module.simulator.panel.setToken(kHeadingBugToken, 100.0);
    frames(1);
    module.simulator.panel.clearKeyEventsSent();
    EXPECT_TRUE(rightClick(panel, 827, 380));
    EXPECT_TRUE(sent(kHeadingBugEvent, 110)) << "heading bug +10";
    EXPECT_EQ(tooltipAt(panel, 827, 380), "Heading Select Knob");

    EXPECT_TRUE(leftClick(panel, 490, 360));
    EXPECT_TRUE(screen<Pfd>(kPfdLeft).hsiArcMode());
    EXPECT_FALSE(screen<Pfd>(kPfdRight).hsiArcMode());
    EXPECT_TRUE(leftClick(panel, 32, 584));
    EXPECT_EQ(module.aircraft().clock()->displayMode(1), 1) << "clock mode knob, upper half";
    EXPECT_EQ(tooltipAt(panel, 380, 350), "Master Warning");
    EXPECT_EQ(tooltipAt(panel, 430, 350), "Master Caution");

    // Every source off the network: the four generators and both batteries.
    Electric& electric = *module.aircraft().electric();
    // Each generator switch is toggled once, then both batteries are switched off. The ASSERT
    // stops the test if annunciator power remains, since the dark-lamp check needs it gone.
    for (const Electric::SwitchedSource generator :
         {Electric::kGenerator1Switch, Electric::kGenerator2Switch, Electric::kGenerator3Switch,
          Electric::kGenerator4Switch}) {
        electric.toggleSourceSwitch(generator);
    }
    electric.setBatterySwitch(module.aircraft(), 1, false);
    electric.setBatterySwitch(module.aircraft(), 2, false);
    module.simulator.step();
    ASSERT_FALSE(electric.annunciatorPower());
    EXPECT_EQ(value("HDG light"), 0.0) << "no lamp power";
}

} // namespace
} // namespace tavi::test

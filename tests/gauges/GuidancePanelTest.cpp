/*
 * Checks the autopilot guidance panel gauge against a FlightDirectorBench. Clicks at fixed
 * coordinates must engage the autopilot, yaw damper and director modes, step the knobs and give
 * tooltips. The lamps must light as the mode logic says. Most tests build a fresh bench per case
 * so no state carries over. Lamps need lamp power on the bench's network, which the fixture and
 * the light tests switch on first. The last test shows that a module that has not started ignores
 * clicks and leaves lights dark.
 */
#include "airframe/Lights.h"
#include "gauges/Gauges.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightDirectorBench.h"
#include "support/GaugeClicks.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

using L = FdLateralMode;
using V = FdVerticalMode;

// Returns -1 when the name is not found, which no expected image equals, so the calling check
// fails as well as this one.
double light(const char* name) {
    platform::GaugeElement* element = findElement(apGauge, name);
    EXPECT_NE(element, nullptr) << name;
    return element ? elementValue(*element) : -1.0;
}

class GuidancePanelTest : public testing::Test {
protected:
    // Lamp power is on for every fixture test; LightsNeedTheLampPower turns it off to check the
    // dark state.
    GuidancePanelTest() { bench.network().powerLamps(true); }

    FlightDirectorBench bench;
};

TEST(GuidancePanelButtonsTest, EachButtonActsOnItsSystem) {
    struct Case {
        const char* button;
        int x;
        int y;
        std::function<bool(FlightDirectorBench&)> done;
    };
    const Case cases[] = {
        {"AP", 200, 10,
         [](auto& b) {
             return b.autopilot().engaged();
         }},
        {"YD", 200, 60,
         [](auto& b) {
             return b.autopilot().yawDamper();
         }},
        {"ALT", 335, 10,
         [](auto& b) {
             return b.fd().verticalMode() == V::Alt;
         }},
        {"VS", 290, 40,
         [](auto& b) {
             return b.fd().verticalMode() == V::Vs;
         }},
        {"SPD", 245, 10,
         [](auto& b) {
             return b.fd().verticalMode() == V::Speed;
         }},
        {"FLCH", 290, 10,
         [](auto& b) {
             return b.fd().verticalMode() == V::ClimbDescent;
         }},
        {"HDG", 110, 10,
         [](auto& b) {
             return b.fd().lateralMode() == L::Hdg;
         }},
        {"low bank in HDG", 160, 60,
         [](auto& b) {
             // 14 is the default half-bank limit, as ModeButtonsToggleTheirMode also shows, and it
             // must hold while still in HDG.
             return b.fd().lateralMode() == L::Hdg && b.fd().bankLimit() == 14.0f;
         }},
        {"side", 200, 40,
         [](auto& b) {
             return b.fd().coupledSide() == 2;
         }},
        {"FD 1", 40, 10,
         [](auto& b) {
             // The flight directors start on, so a click on either switch shows as that director
             // going off.
             return !b.fd().isDirectorOn(1);
         }},
        {"FD 2", 410, 10,
         [](auto& b) {
             return !b.fd().isDirectorOn(2);
         }},
    };
    for (const Case& c : cases) {
        // A new bench per button, so each case checks only its own click from the starting modes.
        FlightDirectorBench fresh;
        // Only the low-bank button sits at x 160, and it needs HDG selected first.
        if (c.x == 160) {
            fresh.fd().selectHeadingMode(true);
        }
        EXPECT_TRUE(leftClick(apGauge, c.x, c.y)) << c.button;
        EXPECT_TRUE(c.done(fresh)) << c.button;
    }
}

// A second click takes back what the first did: the mode buttons select "unless already in it".
TEST_F(GuidancePanelTest, ModeButtonsToggleTheirMode) {
    const struct {
        int x;
        int y;
    } buttons[] = {{290, 40}, {245, 10}, {290, 10}};
    // HDG then low bank gives the 14 degree limit; both clicks are then repeated in reverse order
    // to undo them.
    leftClick(apGauge, 110, 10);
    leftClick(apGauge, 160, 60);
    EXPECT_EQ(bench.fd().bankLimit(), 14.0f);
    leftClick(apGauge, 160, 60);
    leftClick(apGauge, 110, 10);
    // VS, SPD and FLCH are each clicked twice, the second click deselecting the mode.
    for (const auto& button : buttons) {
        leftClick(apGauge, button.x, button.y);
        leftClick(apGauge, button.x, button.y);
    }
    // With everything taken back, the director is in ROL and PIT with the full 27 degree limit.
    EXPECT_EQ(bench.fd().lateralMode(), L::Rol);
    EXPECT_EQ(bench.fd().verticalMode(), V::Pit);
    EXPECT_EQ(bench.fd().bankLimit(), 27.0f);
}

// Each on a bench of its own, the modes reached through the buttons and captures.
TEST(GuidancePanelLightsTest, LightsFollowTheModes) {
    using B = FlightDirectorBench;
    struct Case {
        const char* name;
        std::function<void(B&)> set;
        const char* light;
        double image;
    };
    const auto preselectAbove = [](B& b) {
        b.setPreselect(9000.0f);
        b.step();
    };
    // The localizer's signal, far off (armed) or centred (captured), then NAV or APR.
    const auto onLocalizer = [](double cdi, bool backCourse, void (FlightDirector::*button)()) {
        return [=](B& b) {
            b.receiveLocalizer(cdi, backCourse);
            b.step();
            (b.fd().*button)();
            b.step();
        };
    };
    // The localizer cases light NAV or APR by the button pressed and leave the other dark, and a
    // back course from APR keeps NAV dark. The side arrows read 1 on side 1 and 2 on side 2.
    const Case cases[] = {
        {"ALT hold", [](B& b) { b.fd().toggleAltitudeHold(); }, "ALT light", 1},
        {"ASEL armed",
         [&](B& b) {
             // A preselect above the aircraft plus two steps arms altitude select, which lights
             // the same ALT lamp as hold.
             preselectAbove(b);
             b.step();
         },
         "ALT light", 1},
        {"VS", [](B& b) { b.fd().selectVerticalSpeedMode(true); }, "VS light", 1},
        {"speed", [](B& b) { b.fd().selectSpeedMode(true); }, "SPD light", 1},
        {"FLCH",
         [&](B& b) {
             preselectAbove(b);
             b.fd().selectFlightLevelChange(true);
         },
         "FLCH light", 1},
        {"HDG", [](B& b) { b.fd().selectHeadingMode(true); }, "HDG light", 1},
        {"low bank",
         [](B& b) {
             b.fd().selectHeadingMode(true);
             b.fd().setLowBank(true);
         },
         "low bank light", 1},
        {"LNAV armed",
         [](B& b) {
             b.flyLnav(1.0, 1.0);
             b.fd().pressNav();
         },
         "NAV light", 1},
        {"LOC from NAV", onLocalizer(120.0, false, &FlightDirector::pressNav), "NAV light", 1},
        {"LOC from NAV, APR dark", onLocalizer(120.0, false, &FlightDirector::pressNav),
         "APR light", 0},
        {"LOC from APR", onLocalizer(120.0, false, &FlightDirector::pressApproach), "APR light", 1},
        {"BC from APR, NAV dark", onLocalizer(0.0, true, &FlightDirector::pressApproach),
         "NAV light", 0},
        {"VOR approach",
         [](B& b) {
             b.setHeading(60.0f);
             b.receiveVor(90, 10.0);
             b.step();
             b.fd().pressApproach();
             b.step();
         },
         "APR light", 1},
        {"FD 1 off", [](B& b) { b.fd().toggleFlightDirector1(); }, "FD 1 light", 0},
        {"FD 2 on", [](B&) {}, "FD 2 light", 1},
        {"side 1", [](B&) {}, "side arrow left", 1},
        {"side 1, right arrow", [](B&) {}, "side arrow right", 0},
        {"side 2", [](B& b) { b.fd().switchSide(); }, "side arrow right", 2},
        {"inhibited",
         [](B& b) {
             // A held ADC self-test on side 1, over two steps, darkens the side arrow.
             b.adc().holdSelfTest(1, true);
             b.step(2);
         },
         "side arrow left", 0},
    };
    for (const Case& c : cases) {
        FlightDirectorBench fresh;
        // These benches are not fixtures, so lamp power is switched on for each.
        fresh.network().powerLamps(true);
        c.set(fresh);
        EXPECT_EQ(light(c.light), c.image) << c.name;
    }
}

// The half-bank button toggles low bank in HDG and its light follows, whatever the autopilot's
// half bank is set to.
TEST(GuidancePanelLowBankTest, TheButtonTogglesTheSetHalfBankAndItsLight) {
    for (const float halfBank : {14.0f, 15.0f, 10.0f, 25.0f}) {
        SCOPED_TRACE(halfBank);
        FlightDirectorBench bench;
        bench.network().powerLamps(true);
        // The half-bank limit comes from the settings, while the full limit read before any click
        // is what turning low bank off must restore.
        bench.loadSettings("[Autopilot]\nhalfBank=" + std::to_string(halfBank) + "\n");
        const float fullBank = bench.fd().bankLimit();
        // If the two limits matched, the toggle could not be seen.
        ASSERT_NE(fullBank, halfBank);
        leftClick(apGauge, 110, 10);
        ASSERT_EQ(bench.fd().lateralMode(), L::Hdg);
        // Three clicks go low, back to full and low again, and the limit and lamp are checked
        // after each.
        for (const bool low : {true, false, true}) {
            leftClick(apGauge, 160, 60);
            EXPECT_EQ(bench.fd().bankLimit(), low ? halfBank : fullBank);
            EXPECT_EQ(light("low bank light"), low ? 1 : 0);
        }
    }
}

TEST_F(GuidancePanelTest, LightsNeedTheLampPower) {
    ASSERT_TRUE(leftClick(apGauge, 200, 10)) << "AP";
    EXPECT_EQ(light("AP light"), 1);
    // With the power off every lamp reads 0, though the autopilot is still engaged.
    bench.network().powerLamps(false);
    for (const char* name : {"AP light", "FD 2 light", "side arrow left"}) {
        EXPECT_EQ(light(name), 0) << name << " without lamp power";
    }
}

TEST_F(GuidancePanelTest, KnobPartsTurnByTheirStepsAndPush) {
    // From a bug of 100: a right click on the knob's right part adds 10 (110), and a left click on
    // its left part takes 1 (109). A held right click there takes 10 (99), and the push at x 116
    // sends the heading, 42.
    bench.setHeading(42.0f);
    bench.panel().setToken(kHeadingBugToken, 100.0);
    bench.step();
    bench.panel().clearKeyEventsSent();
    EXPECT_TRUE(rightClick(apGauge, 132, 40));
    EXPECT_TRUE(leftClick(apGauge, 98, 40));
    EXPECT_TRUE(mouseEvent(apGauge, 98, 40, platform::kMouseRightSingle | platform::kMouseRepeat));
    EXPECT_TRUE(leftClick(apGauge, 116, 40));
    EXPECT_EQ(bench.eventValues(kHeadingBugEvent), (std::vector<int32_t>{110, 109, 99, 42}))
        << "right part right click, left part left click, held right, push: each from the last";

    bench.panel().clearKeyEventsSent();
    EXPECT_TRUE(rightClick(apGauge, 355, 40));
    EXPECT_TRUE(leftClick(apGauge, 335, 40));
    // The right half's right click is a large step up to 6000, and the left half's left click is a
    // small step down to 4900, chained from it.
    EXPECT_EQ(bench.eventValues(kAltitudePreselectEvent), (std::vector<int32_t>{6000, 4900}))
        << "altitude preselect, right half then left half";
    EXPECT_FALSE(rightClick(apGauge, 116, 40)) << "the push takes the left click only";

    bench.panel().setVariable("NAV OBS", 1, 5.0);
    bench.step();
    // A right click on the left course knob takes 10 from the OBS of 5, wrapping to 355; only this
    // event id is read, so the altitude events stay out.
    EXPECT_TRUE(rightClick(apGauge, 29, 40));
    EXPECT_EQ(bench.eventValues(kObs1SetEvent), (std::vector<int32_t>{355})) << "left course knob";
}

TEST_F(GuidancePanelTest, Tooltips) {
    const struct {
        int x;
        int y;
        const char* text;
    } cases[] = {
        {200, 10, "Autopilot Engage Button"}, {290, 40, "Vertical Speed Hold Mode"},
        {160, 60, "Low Bank Submode"},        {40, 10, "Toggle Flight Directors"},
        {40, 40, "Course Select Knob"},       {250, 40, "Speed Control Knob"},
        {340, 40, "Altitude Preselect Knob"}, {200, 40, "Switch Flight Director Side"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tooltipAt(apGauge, c.x, c.y), c.text);
    }
}

TEST(GuidancePanelReadinessTest, NothingActsOrLightsBeforeTheAircraftIsReady) {
    ModuleHarness module;
    // Only init has run, so the aircraft is not ready and both clicks return false.
    module.init();
    EXPECT_FALSE(leftClick(apGauge, 110, 10));
    EXPECT_FALSE(rightClick(apGauge, 132, 40));
    platform::GaugeElement* hdg = findElement(apGauge, "HDG light");
    ASSERT_NE(hdg, nullptr);
    EXPECT_EQ(elementValue(*hdg), 0.0);
    // The flags stay exactly kImageBright, with no hidden flag set before readiness.
    EXPECT_EQ(hdg->flags, platform::kImageBright) << "declared bright, left alone";
}

} // namespace
} // namespace tavi::test

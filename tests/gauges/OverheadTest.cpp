/*
 * Tests for the overhead panel gauge, each built on a fresh OverheadPanel that wraps the gauge and
 * a running scenario. They pin down the size of its element tree and mouse controls and the
 * geometry of its click rectangles. They also check that nothing shows or acts before the first
 * frame's start-up, that panel lighting swaps looks and needles, that the four guarded buttons act
 * only under an open cover, and that battery knobs clicked in a dark cockpit bring up power.
 * Clicks go through panel.click and panel.rightClick, and results are read back from aircraft
 * systems, element values, heard sounds and tooltips.
 */
#include "airframe/Electric.h"
#include "airframe/Hydraulic.h"
#include "airframe/Pneumatic.h"
#include "support/OverheadPanel.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string_view>
#include <vector>

namespace tavi {
namespace {

using platform::ElementKind;
using platform::GaugeElement;
using test::OverheadPanel;

TEST(OverheadTest, TreeAndControlsAreTheGaugesOwn) {
    OverheadPanel panel;
    // Counts every element in the tree by kind; a kind that never occurs reads as zero through
    // operator[].
    std::map<ElementKind, int> kinds;
    for (const GaugeElement* element : panel.allElements()) {
        ++kinds[element->kind];
    }
    // These exact counts pin the tree, so adding or removing any element anywhere in the overhead
    // changes one of them.
    EXPECT_EQ(kinds[ElementKind::StaticImage], 1);
    EXPECT_EQ(kinds[ElementKind::Icon], 80);
    EXPECT_EQ(kinds[ElementKind::Needle], 6);
    EXPECT_EQ(panel.gauge().widthMm, 1600);
    int areas = 0;
    int tooltips = 0;
    for (const platform::MouseControl& control : panel.gauge().controls) {
        // Controls without a tooltip are counted out, so 94 areas spread over the controls carry
        // 69 tooltips between them.
        tooltips += control.tooltip ? 1 : 0;
        areas += static_cast<int>(control.areas.size());
    }
    EXPECT_EQ(areas, 94);
    EXPECT_EQ(tooltips, 69);
}

// A click must reach the control under the pointer: no two rectangles overlap, and every part
// lies within its control.
TEST(OverheadTest, ControlsNeitherOverlapNorReachOutsideTheirRectangle) {
    OverheadPanel panel;
    const std::vector<platform::MouseControl>& controls = panel.gauge().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const platform::MouseControl& a = controls[i];
        for (const platform::MouseArea& area : a.areas) {
            // Area coordinates are relative to their control's corner, so each area must fit
            // within 0..width and 0..height of the control, not within its absolute position.
            EXPECT_TRUE(area.x >= 0 && area.y >= 0 && area.x + area.width <= a.width &&
                        area.y + area.height <= a.height)
                << panel.tooltip(a.x + 1, a.y + 1);
        }
        // Starting j at i + 1 checks each pair once and never a control against itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const platform::MouseControl& b = controls[j];
            // Two rectangles are apart when one lies wholly to one side of the other; because the
            // tests use <=, shared edges count as apart (a.x 0, width 10 and b.x 10 gives 10 <=
            // 10).
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x ||
                               a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << a.x << "," << a.y << " and " << b.x << "," << b.y;
        }
    }
}

// The module loaded again and its flight started, before the first frame has run its start-up:
// the overhead shows nothing and takes no click until that frame.
TEST(OverheadTest, BeforeTheStartUpNothingShowsOrActs) {
    OverheadPanel panel;
    test::ModuleHarness& module = panel.scenario.module;
    // Deinit then init gives a module whose flight starts without a step, so the start-up that
    // runs in the first frame has not happened yet.
    module.deinit();
    module.init();
    module.simulator.startFlight();
    for (GaugeElement* element : panel.allElements()) {
        if (element->value) {
            // Flags are saved before the value call so the check below catches a value callback
            // that changes the element's flags.
            const uint32_t flags = element->flags;
            EXPECT_EQ(element->value(*element), 0.0) << element->artwork->name;
            EXPECT_EQ(element->flags, flags) << element->artwork->name;
        }
    }
    for (const platform::MouseControl& control : panel.gauge().controls) {
        const auto* arguments = control.tooltip->arguments;
        // A tooltip may have no argument list, and the loop guard skips it.
        for (std::size_t i = 0; arguments && i < arguments->size(); ++i) {
            const platform::TooltipArgument& argument = (*arguments)[i];
            EXPECT_EQ(argument.text ? argument.text() : nullptr, nullptr) << control.tooltip->text;
            EXPECT_EQ(argument.number ? argument.number() : 0.0, 0.0) << control.tooltip->text;
        }
        // Only tooltips whose text contains the "!s!" marker are required to format to an empty
        // string at this point.
        if (std::string_view(control.tooltip->text).find("!s!") != std::string_view::npos) {
            EXPECT_EQ(platform::formatTooltip(*control.tooltip), "") << control.tooltip->text;
        }
        for (const platform::MouseArea& area : control.areas) {
            // Each area's handler is given its own event mask at 0,0; false means the click was
            // not taken.
            EXPECT_FALSE(area.handler(0, 0, area.events)) << control.x << "," << control.y;
        }
    }
    // One step runs the start-up; at least one non-zero value afterwards proves the zeros above
    // came from the missing start-up and not from a tree that never shows anything.
    module.simulator.step();
    const std::vector<GaugeElement*> elements = panel.allElements();
    EXPECT_TRUE(std::any_of(elements.begin(), elements.end(), [](GaugeElement* element) {
        return element->value && element->value(*element) != 0.0;
    })) << "the start-up ran";
}

// Every icon with a lit look turns to it, bright, in the frame the panel lights come on; the
// day and night needles swap; the lamps keep their images.
TEST(OverheadTest, PanelLightsTurnEveryLitLookOn) {
    struct Case {
        const char* element;
        double dark;
        double lit;
    };
    // Each case gives the value an element reads with the panel lights off and on; the bleed 1
    // lamp reads 1 in both, as lamps keep their image.
    const Case cases[] = {
        {"Overhead panel", 0, 1},
        {"Overhead engine 1 lighting", 0, 4},
        {"Overhead signs lighting", 0, 2},
        {"Overhead bleed air knob", 0, 3},
        {"Overhead battery 1 switch", 0, 3},
        {"Overhead navigation lights switch", 0, 2},
        {"Overhead essential power button", 0, 4},
        {"Overhead emergency light switch", 0, 3},
        {"Overhead engine 1 control guard", 0, 2},
        {"Overhead engine 1 control guard flap", 0, 1},
        {"Overhead bleed 1 light", 1, 1},
    };
    // The panel lights need DC bus 1.
    OverheadPanel panel;
    // The step after the batteries come on lets DC bus 1 take power before the lights are
    // switched.
    panel.scenario.batteriesOn();
    panel.scenario.step();
    // True comes first, so the second pass checks that switching off from the lit state restores
    // every dark look.
    for (const bool lit : {true, false}) {
        panel.setPanelLights(lit);
        for (const Case& c : cases) {
            EXPECT_EQ(panel.value(c.element), lit ? c.lit : c.dark) << c.element;
        }
        for (const char* lamp : {"Overhead bleed 1 light", "Overhead generator 1 light"}) {
            // The lamps are bright in both passes, not only while the panel lights are on.
            EXPECT_TRUE(panel.bright(lamp)) << lamp;
        }
        for (const char* lookLit :
             {"Overhead panel", "Overhead engine 2 lighting", "Overhead fuel pump 1 switch",
              "Overhead engine pump 2 button"}) {
            // The value is read first and its result dropped: the value callback is what updates
            // the element's flags, so bright() must come after it.
            panel.value(lookLit);
            EXPECT_EQ(panel.bright(lookLit), lit) << lookLit;
        }
        for (const auto& [day, night] :
             {std::pair{"Overhead cockpit temperature needle",
                        "Overhead cockpit temperature night needle"},
              std::pair{"Overhead takeoff data needle", "Overhead takeoff data night needle"}}) {
            panel.value(day);
            panel.value(night);
            // With the lights on the day needle hides and the night one shows, and the other way
            // round with them off.
            EXPECT_EQ(panel.hidden(day), lit) << day;
            EXPECT_EQ(panel.hidden(night), !lit) << night;
        }
    }
}

// The four guarded buttons: the right click only opens or closes the cover; the left click acts,
// with the push-button click, only while the cover is open; each cover is its own.
TEST(OverheadTest, GuardedButtonsActOnlyUnderAnOpenCover) {
    struct Case {
        const char* control;
        double x;
        double y;
        const char* element;
        // Each accessor reads the button's state from the aircraft and its cover's open state, so
        // the test sees the system and not only the picture.
        std::function<bool(Aircraft&)> field;
        std::function<bool(Aircraft&)> cover;
    };
    const Case cases[] = {
        {"essential power", 158, 500, "Overhead essential power button",
         [](Aircraft& a) { return a.electric()->essentialPowerAuto(); },
         [](Aircraft& a) {
             return a.electric()->essentialPowerGuardOpen();
         }},
        {"APU fuel shutoff", 883, 197, "Overhead APU fuel shutoff button",
         [](Aircraft& a) -> bool& { return a.electric()->apu.fuelShutoffOpen; },
         [](Aircraft& a) -> bool& {
             return a.electric()->apu.fuelShutoffGuardOpen;
         }},
        {"engine pump 1", 1057, 563, "Overhead engine pump 1 button",
         [](Aircraft& a) { return a.hydraulic1()->enginePumpShutoffOpen(); },
         [](Aircraft& a) {
             return a.hydraulic1()->enginePumpGuardOpen();
         }},
        {"engine pump 2", 1183, 563, "Overhead engine pump 2 button",
         [](Aircraft& a) { return a.hydraulic2()->enginePumpShutoffOpen(); },
         [](Aircraft& a) {
             return a.hydraulic2()->enginePumpGuardOpen();
         }},
    };
    OverheadPanel panel;
    Aircraft& aircraft = panel.aircraft();
    // Per button: a left click under a closed cover, a right click to open, a left click to act,
    // then a right click to close again, so every case starts with all covers closed.
    for (const Case& c : cases) {
        const bool before = c.field(aircraft);
        EXPECT_FALSE(c.cover(aircraft)) << c.control << ": covers start closed";
        // The click is taken even though it changes nothing, so it does not pass through to
        // anything behind.
        EXPECT_TRUE(panel.click(c.x, c.y));
        EXPECT_EQ(c.field(aircraft), before) << c.control;
        // clicksHeard returns the sounds since its last call; empty here means the closed-cover
        // click was silent.
        EXPECT_TRUE(panel.clicksHeard().empty()) << c.control;
        EXPECT_EQ(panel.value(c.element), 0.0) << c.control;

        EXPECT_TRUE(panel.rightClick(c.x, c.y));
        EXPECT_TRUE(c.cover(aircraft)) << c.control;
        EXPECT_EQ(c.field(aircraft), before) << c.control;
        EXPECT_TRUE(panel.clicksHeard().empty()) << c.control;
        // With the cover open and the button not yet pressed the element reads 2, against 0 with
        // the cover closed.
        EXPECT_EQ(panel.value(c.element), 2.0) << c.control;

        EXPECT_TRUE(panel.click(c.x, c.y));
        EXPECT_EQ(c.field(aircraft), !before) << c.control;
        EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kButtonClick}) << c.control;
        for (const Case& other : cases) {
            // Comparing addresses picks out the case under test: only its cover is open, and every
            // other cover stays closed.
            EXPECT_EQ(other.cover(aircraft), &other == &c) << c.control << " / " << other.control;
        }
        EXPECT_TRUE(panel.rightClick(c.x, c.y));
        EXPECT_FALSE(c.cover(aircraft)) << c.control;
    }
    // After all four toggles the aircraft is parked and powered for two frames, so the alerting
    // list and tooltips reflect the new states.
    panel.scenario.park();
    panel.scenario.batteriesOn();
    panel.scenario.step(2);
    EXPECT_TRUE(panel.scenario.shows("E1-2 HYDSOV CLSD"));
    EXPECT_EQ(panel.tooltip(158, 500), "Essential Power (On)");
    EXPECT_EQ(panel.tooltip(883, 197), "APU Fuel Shutoff (Fuel Off)");
    EXPECT_EQ(panel.tooltip(1057, 563), "Engine Pump 1 (Off)");
}

// Both batteries switched on from the panel in a dark cockpit: two knob clicks heard without
// power, then the cockpit powers and the lamps and the crew alerting list follow.
TEST(OverheadTest, BatteriesSwitchedOnFromThePanelPowerTheCockpit) {
    OverheadPanel panel;
    // A step with nothing switched on gives the dark-cockpit starting point checked by the
    // assertions below.
    panel.scenario.step();
    Electric& electric = *panel.aircraft().electric();
    ASSERT_FALSE(electric.battery1.batterySwitch);
    ASSERT_FALSE(electric.battery2.batterySwitch);
    ASSERT_FALSE(electric.annunciatorPower());
    // This click at 58,683 is made with no power; the checks after it show the AC power switch
    // stays off and its light dark.
    panel.click(58, 683);
    // The result is dropped to clear the sounds of that click, because each knob click below must
    // be heard alone.
    panel.clicksHeard();
    EXPECT_FALSE(electric.acPowerSwitch());
    EXPECT_EQ(panel.value("Overhead AC power light"), 0.0);
    // The alerting list before power is kept so the end of the test can tell that powering the
    // cockpit changed it.
    const std::vector<std::string> messages = panel.scenario.messages();

    // The battery 1 and battery 2 knobs each sound one knob click even without power, as the two
    // checks below show.
    EXPECT_TRUE(panel.click(80, 480));
    EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
    EXPECT_TRUE(panel.click(264, 480));
    EXPECT_EQ(panel.clicksHeard(), std::vector<SoundId>{sounds::kKnobClick});
    EXPECT_TRUE(electric.battery1.batterySwitch);
    EXPECT_TRUE(electric.battery2.batterySwitch);

    // Two frames are needed for the batteries to feed the annunciators and the AC power light.
    panel.scenario.step(2);
    EXPECT_TRUE(electric.annunciatorPower());
    EXPECT_EQ(panel.value("Overhead AC power light"), 1.0);
    EXPECT_NE(panel.scenario.messages(), messages);
}

} // namespace
} // namespace tavi

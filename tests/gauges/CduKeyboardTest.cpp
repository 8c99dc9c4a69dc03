/*
 * Drives the CDU gauge with simulated clicks at fixed panel coordinates and checks what reaches
 * the flight management system. The checks cover typed characters in the scratchpad, CLR repeats
 * and DEL, the line and function keys, the brightness rocker and the keyboard-input toggle. A
 * table built from the key grid maps each character to its click point. The fixture's CduSession
 * supplies a started aircraft whose FMS and displays the checks read. The annunciator check
 * evaluates each lamp before reading its hidden flag. A last test uses a bare module to show that
 * screen clicks work before start-up while the keys do not.
 */
#include "airframe/Lights.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "displays/PanelElement.h"
#include "gauges/Gauges.h"
#include "support/CduSession.h"
#include "support/GaugeClicks.h"
#include "support/PanelLighting.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace tavi::test {
namespace {

// The centres of the CDU's keys on the panel, as the panel is laid out.
std::map<char, std::pair<int, int>> characterKeys() {
    // Each key is clicked 13 pixels right of its column value and 13 below its row value, so 'A'
    // lands at (25, 409) and 'S' at (73, 535).
    std::map<char, std::pair<int, int>> keys;
    const int columns[] = {12, 60, 108, 154, 202, 250};
    // A space only pads a row so its letters fall under the right columns; the inner loops stop at
    // each string's terminating null, so short rows need no length.
    const char* rows[] = {"ABCDEF", "GHIJKL", "MNOPQR", " STUVW", " XYZ"};
    const int rowY[] = {396, 438, 480, 522, 566};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; rows[row][column]; ++column) {
            keys[rows[row][column]] = {columns[column] + 13, rowY[row] + 13};
        }
    }
    // The digit pad shares the letter rows' y values but has its own three columns, so '1' is at
    // (327, 409) and '.' at (327, 535).
    const char* digits[] = {"123", "456", "789", ".0", "-/"};
    const int digitX[] = {314, 364, 412};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; digits[row][column]; ++column) {
            keys[digits[row][column]] = {digitX[column] + 13, rowY[row] + 13};
        }
    }
    // The padding spaces received entries too and are dropped here, so typing a space makes
    // keys.at throw std::out_of_range.
    keys.erase(' ');
    return keys;
}

class CduKeyboardTest : public testing::Test {
protected:
    // Clicks each character's key in order and expects every click to be accepted; the map is
    // rebuilt on each call.
    void type(const platform::GaugeHeader& gauge, const std::string& text) {
        const auto keys = characterKeys();
        for (char c : text) {
            const auto [x, y] = keys.at(c);
            EXPECT_TRUE(leftClick(gauge, x, y)) << c;
        }
    }

    CduSession cdu;
};

TEST_F(CduKeyboardTest, CharacterKeysTypeIntoTheScratchPad) {
    for (const std::string text : {"ABCDEFGHIJKL", "MNOPQRSTUVWX", "YZ1234567890", ".-/"}) {
        type(cduGauge, text);
        EXPECT_EQ(cdu.scratchpad(), text);
        // Emptied between strings so each check sees only that string's characters.
        cdu.fms().setScratchpad("");
    }
    type(cduVcGauge, "NAV");
    EXPECT_EQ(cdu.scratchpad(), "NAV") << "the virtual-cockpit CDU has the same keys";
}

// Hold CLR: each repeat clears one more character; DEL arms the delete.
TEST_F(CduKeyboardTest, ClearRepeatsWhileHeldAndDeleteArms) {
    type(cduGauge, "NAV");
    cdu.frame();
    EXPECT_EQ(cdu.row(8), "NAV");
    // The first click clears one character and the two repeats clear the other two, leaving "NAV"
    // fully erased.
    EXPECT_TRUE(leftClick(cduGauge, 263, 579));
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_TRUE(
            mouseEvent(cduGauge, 263, 579, platform::kMouseLeftSingle | platform::kMouseRepeat));
    }
    EXPECT_EQ(cdu.scratchpad(), "");
    EXPECT_TRUE(leftClick(cduGauge, 215, 579));
    EXPECT_TRUE(cdu.fms().isScratchpadDelete());
}

// Each line and function key, pressed on the NAV page, does what its key code does there.
TEST_F(CduKeyboardTest, LineAndFunctionKeysPressTheirCodes) {
    // The code is what pressKey takes for the same key; NAV pairs with 9, which is why each round
    // presses 9 to reach the NAV page.
    const struct {
        const char* key;
        int x;
        int y;
        int32_t code;
    } cases[] = {
        {"PERF", 30, 350, 8},    {"NAV", 88, 350, 9},   {"FPL", 258, 350, 13},
        {"PROG", 316, 350, 14},  {"DIR", 374, 350, 15}, {"LSK 1L", 20, 130, 0},
        {"LSK 4R", 435, 270, 7},
    };
    for (const auto& c : cases) {
        // The expected page comes from pressing the code itself from the same start, flight plan
        // sub-page 1 then NAV. The start is rebuilt before the click so both paths begin alike.
        cdu.fms().setPage(cdu_page::kActiveFlightPlan, 1);
        cdu.fms().pressKey(9);
        cdu.fms().pressKey(c.code);
        const int32_t expected = cdu.fms().currentPage;
        cdu.fms().setPage(cdu_page::kActiveFlightPlan, 1);
        cdu.fms().pressKey(9);
        EXPECT_TRUE(leftClick(cduGauge, c.x, c.y)) << c.key;
        EXPECT_EQ(cdu.fms().currentPage, expected) << c.key;
    }
}

TEST_F(CduKeyboardTest, BrightnessRockerAndKeyboardButton) {
    PanelElement& screen = *cdu.module.aircraft().display(kCduDisplay);
    screen.setBrightness(200);
    // One click and one repeat on the rocker's right raise 200 to 210, 5 per event, and one click
    // on its left takes it back to 205.
    EXPECT_TRUE(leftClick(cduGauge, 435, 320));
    EXPECT_TRUE(
        mouseEvent(cduGauge, 435, 320, platform::kMouseLeftSingle | platform::kMouseRepeat));
    EXPECT_EQ(screen.brightness, 210);
    EXPECT_TRUE(leftClick(cduGauge, 420, 320));
    EXPECT_EQ(screen.brightness, 205);
    EXPECT_EQ(tooltipAt(cduGauge, 420, 320), "Brightness");

    // The keyboard-input flag lives in the FMS, so the virtual-cockpit gauge's button turns off
    // what the panel CDU's button turned on.
    EXPECT_TRUE(leftClick(cduGauge, 18, 50));
    EXPECT_TRUE(cdu.fms().keyboardInput);
    EXPECT_TRUE(leftClick(cduVcGauge, 18, 50));
    EXPECT_FALSE(cdu.fms().keyboardInput);
    EXPECT_EQ(tooltipAt(cduGauge, 18, 50), "Toggle Keyboard Input");
}

TEST_F(CduKeyboardTest, AnnunciatorsShowTheirConditionLitWithThePanel) {
    // Checks the element tree's shape before the lamps are looked up by name.
    platform::GaugeElement& screen = cduGauge.root.children.at(0).children.at(0);
    ASSERT_EQ(screen.flags, platform::kImageBright | platform::kImageCreateBitmap)
        << "the screen is the background icon's first child";
    platform::GaugeElement* page = findElement(cduGauge, "CDU page annunciator");
    platform::GaugeElement* message = findElement(cduGauge, "CDU message annunciator");
    ASSERT_TRUE(page && message);
    // Evaluates the lamp first so its hidden flag follows the current condition, then reports
    // whether that flag is clear.
    const auto shown = [](platform::GaugeElement& lamp) {
        elementValue(lamp);
        return (lamp.flags & platform::kImageHidden) == 0;
    };

    EXPECT_FALSE(shown(*message));
    cdu.fms().showMessage("NOT IN DATA BASE", 1);
    EXPECT_TRUE(shown(*message));
    // Shown but unlit until the panel lights are on; after that its image is 1 and it draws
    // bright.
    EXPECT_EQ(elementValue(*message), 0.0);
    lightPanel(cdu.module, Lights::kPanelLit);
    EXPECT_EQ(elementValue(*message), 1.0);
    EXPECT_EQ(message->flags & platform::kImageBright, platform::kImageBright);
    cdu.fms().messages().clear();
    EXPECT_FALSE(shown(*message));

    // The page annunciator is dark on the flight plan's first sub-page and on page 15, and lit on
    // its second sub-page and on pages 16 and 34.
    const struct {
        int32_t page;
        int32_t subPage;
        bool shown;
    } pages[] = {{cdu_page::kActiveFlightPlan, 1, false},
                 {cdu_page::kActiveFlightPlan, 2, true},
                 {16, 1, true},
                 {34, 1, true},
                 {15, 1, false}};
    for (const auto& c : pages) {
        // The page is set directly, without a key press, and the lamp reads it when evaluated.
        cdu.fms().currentPage = c.page;
        cdu.fms().activeFplPage().subPage = c.subPage;
        EXPECT_EQ(shown(*page), c.shown) << c.page << "/" << c.subPage;
    }
}

TEST(CduScreenClickTest, ThePopUpClosesAndTheCopyOpensTheCduWindowEvenBeforeStartUp) {
    ModuleHarness module;
    module.init();
    module.simulator.panel.setPanelWindowOpen(kCduWindow, false);
    EXPECT_TRUE(leftClick(cduVcGauge, 200, 150));
    EXPECT_TRUE(module.simulator.panel.isPanelWindowOpen(kCduWindow));
    // Only init has run, so a key click is refused, while screen clicks on either gauge still open
    // or close the pop-up.
    EXPECT_FALSE(leftClick(cduGauge, 25, 409)) << "keys wait for the aircraft";
    EXPECT_TRUE(leftClick(cduGauge, 200, 150));
    EXPECT_FALSE(module.simulator.panel.isPanelWindowOpen(kCduWindow));
}

} // namespace
} // namespace tavi::test

/*
 * Drives the TAKEOFF and LANDING pages through the simulator host's key events rather than scratch
 * pad calls, and saves a picture of each state into a temporary folder. The fixture opens the CDU
 * window and turns keyboard input on before any key is sent. enter types each character's key code
 * and ends with a function key offset by the line key; picture draws a frame first, so the file
 * shows the latest state.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/records/RunwayDataPage.h"
#include "displays/PanelElement.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduSession.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using namespace cdu_key;
using namespace page_conventions;

// The crew prepares the departure from runway 27R of ZZAA through the keyboard hook, and
// looks at LANDING for the arrival; each page goes to a picture (kept in TAVI_SCREENS).
class RunwayPagesSession : public testing::Test {
protected:
    RunwayPagesSession() {
        cdu.panel().setPanelWindowOpen(kCduWindow, true);
        cdu.fms().toggleKeyboardInput();
    }

    void key(uint32_t virtualKey) {
        // A press followed by a release makes each call one full keystroke.
        cdu.module.simulator.host.key(virtualKey, true);
        cdu.module.simulator.host.key(virtualKey, false);
    }
    void enter(std::string_view text, int32_t line) {
        for (const char c : text) {
            // Letters and digits are sent as their own character codes; '/' is sent as 191.
            key(c == '/' ? 191u : static_cast<uint32_t>(c));
        }
        // Line keys are mapped onto function keys counted from kVkF1.
        key(kVkF1 + static_cast<uint32_t>(line));
    }
    void picture(const std::string& name) {
        cdu.frame();
        const auto screen =
            writeScreenState(cdu.module.aircraft(), kCduDisplay, folder.path(), name, 1);
        ASSERT_FALSE(screen.empty());
        // The size check rejects a file that holds little more than nothing.
        EXPECT_GT(std::filesystem::file_size(screen), 1000u) << name;
    }

    CduSession cdu;
    TempFolder folder;
};

TEST_F(RunwayPagesSession, TheCrewEntersTheTakeoffConditions) {
    Runway runway;
    cdu.fms().navDatabase().getRunwayInfo(2, runway);
    activeFlightPlan.org = runway;
    cdu.fms().setPage(cdu_page::kTakeoff, 1);
    picture("takeoff-1-new");
    enter("/59", kL2);
    enter("240/20", kR2);
    picture("takeoff-1");
    key(kVkPageDown);
    picture("takeoff-2");
    const RunwayDataPage& takeoff = cdu.fms().takeoffPage();
    EXPECT_EQ(takeoff.runway.ident, "RW27R");
    EXPECT_FLOAT_EQ(takeoff.oat, 15.0f);
    EXPECT_FALSE(takeoff.oatFromSensor);
    EXPECT_EQ(takeoff.windDirection, 240);
    EXPECT_EQ(takeoff.windSpeed, 20);
    EXPECT_TRUE(takeoff.windEntered);
    EXPECT_EQ(takeoff.subPage, 2);

    enter("999", kL2);
    EXPECT_EQ(cdu.message(), "") << "sub-page 2 takes no entries";
    cdu.fms().setPage(cdu_page::kLanding, 1);
    picture("landing-1");
    EXPECT_TRUE(cdu.fms().landingPage().runway.ident.empty());
    // LANDING still reads its OAT from the sensor, because the takeoff entries did not carry over.
    EXPECT_TRUE(cdu.fms().landingPage().oatFromSensor) << "each page keeps its own entries";
}

} // namespace
} // namespace tavi::test

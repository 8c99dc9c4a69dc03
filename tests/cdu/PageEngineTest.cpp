/*
 * Tests the CDU page engine on a running module. The fixture writes a region database and a
 * startup INI, marks the aircraft on the ground, starts the module and steps once, which leaves
 * the CDU powered on NAV IDENT. Each test drives the Fms through setPage, pressKey, typeCharacter
 * or simulated host keys, steps the simulator so the screen is redrawn, and reads rows back as
 * trimmed ASCII. Tests edit the global flight plans directly, and the destructor resets them so no
 * test inherits another's plan.
 */
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/DeparturePage.h"
#include "cdu/records/FplListPage.h"
#include "cdu/records/RadTunePage.h"
#include "cdu/records/RunwayDataPage.h"
#include "cdu/records/StoredFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "core/Aircraft.h"
#include "displays/PanelElement.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/gfx/Surface.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduInitialisation.h"
#include "support/CduKeys.h"
#include "support/ModuleHarness.h"
#include "support/NavFixtureFiles.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// The module on the stand-in with the CDU powered on NAV IDENT.
class PageEngine : public testing::Test {
protected:
    // The database and INI are written before startModule so they are in place when the module
    // starts. The final step runs one frame, so the first page is already on the screen when a
    // test begins.
    PageEngine() {
        writeRegionDatabase(module.folder.path());
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.simulator.panel.setToken(kOnGroundToken, 1.0);
        module.startModule();
        module.simulator.step();
    }
    // The flight plans are globals that outlive the fixture, so they are reset here rather than
    // with the module.
    ~PageEngine() override { resetGlobalFlightPlans(); }

    Fms& fms() { return *module.aircraft().fms(); }
    // Reads through the global aircraft instead of the harness. A row that is all blanks gives
    // npos from find_last_not_of, and npos + 1 wraps to 0, so substr returns an empty string.
    std::string row(int32_t index) const {
        const std::u32string text = theAircraft->fms()->screen().rowText(index);
        std::string ascii;
        for (const char32_t c : text) {
            // Any non-ASCII cell becomes '?', which is why the expected rows below show '?' for
            // markers such as arrows and degree signs.
            ascii += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return ascii.substr(0, ascii.find_last_not_of(' ') + 1);
    }
    // A PC key through the keyboard hook, as the simulator delivers it.
    void typeOnKeyboard(uint32_t virtualKey) {
        // A press followed by a release, so the hook sees one complete keystroke.
        module.simulator.host.key(virtualKey, true);
        module.simulator.host.key(virtualKey, false);
    }
    // The keys the current page's handler receives.
    std::vector<int32_t>& recordPageKeys(int32_t page) {
        // Replaces the page's own handler for the rest of the test, so keys sent to this page are
        // recorded and no longer acted on.
        fms().pages()[static_cast<std::size_t>(page)].onKey = [this](int32_t key) {
            pageKeys.push_back(key);
        };
        return pageKeys;
    }
    void giveActivePlanBothEnds() {
        // Only the kind of each end is set; that is enough for the checks that need an origin and
        // a destination.
        activeFlightPlan.org.kind = WaypointKind::Airport;
        activeFlightPlan.dest.kind = WaypointKind::Airport;
    }

    ModuleHarness module;
    std::vector<int32_t> pageKeys;
};

TEST_F(PageEngine, PowerUpShowsNavIdentWithAnEmptyScratchpadLine) {
    ASSERT_TRUE(fms().powered);
    EXPECT_EQ(fms().currentPage, cdu_page::kNavIdent);
    EXPECT_FALSE(fms().position.initialised);
    // Row 8 is the scratchpad row, which is empty at power-up.
    EXPECT_EQ(row(0), "       NAV IDENT     1/1");
    EXPECT_EQ(row(8), "");
}

// setPage stores the sub-page it is given in that page's own record, without clamping, so both 7
// and -2 arrive unchanged. NAV IDENT has no such record, and setPage with 9 still changes the
// page.
TEST_F(PageEngine, EachPageKeepsItsSubPageInItsOwnRecord) {
    const struct {
        int32_t page;
        const int32_t* subPage;
    } cases[] = {
        {cdu_page::kNavIndex, &fms().navIndexSubPage},
        {cdu_page::kDataBaseWpt, &fms().dbWptPage().subPage},
        {cdu_page::kWaypointsSelect, &fms().wptSelectPage().subPage},
        {cdu_page::kNavTuneList, &fms().radTunePage().navListSide},
        {cdu_page::kFlightPlanList, &fms().fplListPage().subPage},
        {cdu_page::kStoredPlan, &fms().storedFplPage().subPage},
        {cdu_page::kActiveFlightPlan, &fms().activeFplPage().subPage},
        {cdu_page::kDepartureRunways, &fms().departurePage().runwaySubPage},
        {cdu_page::kSidReview, &fms().departurePage().reviewSubPage},
        {cdu_page::kArrivalRunway, &fms().arrivalPage().runwaySubPage},
        {cdu_page::kArrivalReview, &fms().arrivalPage().reviewSubPage},
        {cdu_page::kTakeoff, &fms().takeoffPage().subPage},
        {cdu_page::kLanding, &fms().landingPage().subPage},
    };
    for (const auto& c : cases) {
        fms().setPage(c.page, 7);
        EXPECT_EQ(fms().currentPage, c.page);
        EXPECT_EQ(*c.subPage, 7) << c.page;
        fms().setPage(c.page, -2);
        EXPECT_EQ(*c.subPage, -2) << "the sub-page is the page's concern: " << c.page;
    }
    fms().setPage(cdu_page::kNavIdent, 9);
    EXPECT_EQ(fms().currentPage, cdu_page::kNavIdent);
}

// A page id whose row no family fills would show a dark screen that ignores the keys.
TEST_F(PageEngine, EveryPageIdShowsItsPageAndTakesItsKeys) {
    // Only the rows above the scratchpad row count, so a page whose only output is the scratchpad
    // still counts as showing nothing.
    const auto drewSomething = [this] {
        for (int32_t index = 0; index < CduScreen::kScratchpadRow; ++index) {
            if (!row(index).empty()) {
                return true;
            }
        }
        return false;
    };
    // Every id in [0, kCount) must have both a renderer and a key handler, and must put text on
    // the screen when shown on sub-page 1.
    for (int32_t page = 0; page < cdu_page::kCount; ++page) {
        const Fms::CduPageEntry& entry = fms().pages()[static_cast<std::size_t>(page)];
        EXPECT_TRUE(entry.draw) << "page " << page << " has no renderer";
        EXPECT_TRUE(entry.onKey) << "page " << page << " has no key handler";
        fms().setPage(page, 1);
        fms().drawPage();
        EXPECT_EQ(fms().currentPage, page);
        EXPECT_TRUE(drewSomething()) << "page " << page << " shows nothing";
    }
}

TEST_F(PageEngine, PagesOutsideTheTableShowOnlyTheScratchpadAndTakeNoKeys) {
    // The NAV IDENT renderer is replaced with a bare title so row 0 has a known text, which proves
    // the screen is redrawn before the out-of-range pages are checked.
    fms().pages()[cdu_page::kNavIdent].draw = [this] {
        fms().screen().drawTitle("NAV IDENT");
    };
    module.simulator.step();
    EXPECT_EQ(row(0), "       NAV IDENT");
    // kCount, -1 and 1000 are all outside the table. setPage accepts them as the current page, but
    // L1 and NEXT do nothing and only the scratchpad row is drawn.
    for (const int32_t page : {cdu_page::kCount, -1, 1000}) {
        fms().setPage(page, 1);
        fms().setScratchpad("KAAA");
        fms().pressKey(cdu_key::kL1);
        fms().pressKey(cdu_key::kNext);
        module.simulator.step();
        EXPECT_EQ(fms().currentPage, page);
        EXPECT_EQ(row(0), "") << page;
        EXPECT_EQ(row(8), "KAAA") << page;
    }
    // PERF still moves away from the page outside the table.
    fms().pressKey(cdu_key::kPerf);
    EXPECT_EQ(fms().currentPage, cdu_page::kPerfIndex) << "the global keys still work";
}

// Sub-pages are set to 3 first, so reading 1 afterwards shows that the key itself reset them. PERF
// and PROG have no sub-page record here, so their entries are null and only the page is checked.
TEST_F(PageEngine, PageKeysTurnToTheFirstSubPageOfTheirPages) {
    const struct {
        int32_t key;
        int32_t page;
        int32_t* subPage;
    } cases[] = {{cdu_key::kPerf, cdu_page::kPerfIndex, nullptr},
                 {cdu_key::kNav, cdu_page::kNavIndex, &fms().navIndexSubPage},
                 {cdu_key::kProg, cdu_page::kProgress, nullptr},
                 {cdu_key::kFpl, cdu_page::kActiveFlightPlan, &fms().activeFplPage().subPage}};
    for (const auto& c : cases) {
        fms().setPage(cdu_page::kNavIdent, 1);
        if (c.subPage) {
            *c.subPage = 3;
        }
        fms().pressKey(c.key);
        EXPECT_EQ(fms().currentPage, c.page) << c.key;
        if (c.subPage) {
            EXPECT_EQ(*c.subPage, 1) << c.key;
        }
    }
}

// The position is not initialised at power-up. NAV therefore puts NO PRESENT POSITION on the
// scratchpad row, and after CLR the row is empty, with the typed 'A' not shown.
TEST_F(PageEngine, NavAndFlightPlanPagesAskForThePresentPositionUntilItIsKnown) {
    fms().pressKey(cdu_key::kNav);
    module.simulator.step();
    EXPECT_EQ(row(8), "NO PRESENT POSITION");
    fms().typeCharacter('A');
    fms().pressKey(cdu_key::kClr);
    module.simulator.step();
    EXPECT_EQ(row(8), "") << "characters wait while a message shows";
    // With still no position, FPL leaves exactly one message in the queue. Once loadPositionByKeys
    // supplies the position, NAV adds none.
    fms().pressKey(cdu_key::kFpl);
    EXPECT_EQ(fms().messages().messages().size(), 1u);
    loadPositionByKeys(fms());
    fms().messages().clear();
    fms().pressKey(cdu_key::kNav);
    EXPECT_FALSE(fms().hasMessage());
}

// DIR always opens ACTIVE FLT PLAN, but direct-to mode only turns on when the plan has both ends.
// Turning it on resets the sub-page to 1, turning it off keeps the sub-page shown, and FPL leaves
// direct-to mode.
TEST_F(PageEngine, DirTogglesDirectToOnlyWithAPlanThatHasBothEnds) {
    fms().messages().clear();
    fms().pressKey(cdu_key::kDir);
    EXPECT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_FALSE(fms().activeFplPage().dirMode) << "no origin and destination";

    giveActivePlanBothEnds();
    fms().setPage(cdu_page::kNavIdent, 1);
    fms().activeFplPage().subPage = 2;
    fms().pressKey(cdu_key::kDir);
    EXPECT_TRUE(fms().activeFplPage().dirMode);
    EXPECT_EQ(fms().activeFplPage().subPage, 1);
    fms().activeFplPage().subPage = 2;
    fms().pressKey(cdu_key::kDir);
    EXPECT_FALSE(fms().activeFplPage().dirMode);
    EXPECT_EQ(fms().activeFplPage().subPage, 2) << "turning it off stays on the sub-page shown";
    fms().pressKey(cdu_key::kDir);
    EXPECT_TRUE(fms().activeFplPage().dirMode);
    EXPECT_EQ(fms().activeFplPage().subPage, 1);
    fms().pressKey(cdu_key::kFpl);
    EXPECT_FALSE(fms().activeFplPage().dirMode);
}

// The CDU pop-up must be open and keyboardInput set, or host keys do not reach the scratchpad.
TEST_F(PageEngine, TheKeyboardEditsThePadAndPassesTheOtherKeysToThePage) {
    module.simulator.panel.setPanelWindowOpen(kCduWindow, true);
    fms().keyboardInput = true;
    fms().messages().clear();
    std::vector<int32_t>& keys = recordPageKeys(cdu_page::kNavIdent);
    for (const uint32_t key :
         {uint32_t{'A'}, uint32_t{'B'}, uint32_t{'C'}, uint32_t{'D'}, kVkMinus, kVkPageUp}) {
        typeOnKeyboard(key);
    }
    // After the first sequence the pad is in edit mode with its cursor on index 3, and that cell
    // is drawn reversed. Typing X replaces the character under the cursor and ends edit mode. None
    // of these keys reach the page, including the first PageUp.
    EXPECT_TRUE(fms().scratchPad().editMode());
    EXPECT_EQ(fms().scratchPad().editCursor(), 3);
    module.simulator.step();
    EXPECT_EQ(row(8), "ABCD");
    EXPECT_TRUE(fms().screen().cell(8, 3).reverse);
    EXPECT_FALSE(fms().screen().cell(8, 2).reverse);
    typeOnKeyboard('X');
    EXPECT_EQ(fms().scratchPad().text(), "ABCX");
    EXPECT_FALSE(fms().scratchPad().editMode());
    EXPECT_TRUE(keys.empty());
    typeOnKeyboard(kVkF1);
    typeOnKeyboard(kVkPageDown);
    typeOnKeyboard(kVkPageUp);
    // Once edit mode is off, F1 reaches the page as 0, and PageDown and PageUp reach it as NEXT
    // and PREV. Backspace then removes the last pad character.
    EXPECT_EQ(keys, (std::vector<int32_t>{0, cdu_key::kNext, cdu_key::kPrev}));
    typeOnKeyboard(kVkBackspace);
    EXPECT_EQ(fms().scratchPad().text(), "ABC");
    module.simulator.panel.setPanelWindowOpen(kCduWindow, false);
    typeOnKeyboard('Z');
    EXPECT_EQ(fms().scratchPad().text(), "ABC")
        << "the keyboard reaches the CDU only in its pop-up";
}

// Seven legs give three sub-pages. A turn requested at the current sim time to sub-page 5 has not
// happened at 0.9 s. By 1.1 s the request is cleared and the sub-page is clamped to 3.
TEST_F(PageEngine, AnAutomaticPageTurnWaitsASecondOnTheVisitThatAskedForIt) {
    giveActivePlanBothEnds();
    activeFlightPlan.legs.resize(7);
    loadPositionByKeys(fms());
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    ActiveFplPage& page = fms().activeFplPage();
    ASSERT_EQ(ActiveFplPage::pageCount(), 3);
    page.pageTurnRequested = true;
    page.pageTurnTarget = 5;
    page.pageTurnTime = module.aircraft().simTimeMs;
    module.simulator.stepSeconds(0.9);
    EXPECT_EQ(page.subPage, 1);
    module.simulator.stepSeconds(0.2);
    EXPECT_FALSE(page.pageTurnRequested);
    EXPECT_EQ(page.subPage, 3) << "never past the last sub-page";

    // Here the request is made and the page is left at once. The request is dropped within 0.5 s,
    // so returning and waiting past a second leaves sub-page 1.
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    page.pageTurnRequested = true;
    page.pageTurnTime = module.aircraft().simTimeMs;
    fms().setPage(cdu_page::kNavIdent, 1);
    module.simulator.stepSeconds(0.5);
    EXPECT_FALSE(page.pageTurnRequested) << "the request goes with the visit that made it";
    fms().setPage(cdu_page::kActiveFlightPlan, 1);
    module.simulator.stepSeconds(1.1);
    EXPECT_EQ(page.subPage, 1) << "coming back later turns nothing";
}

// Ten legs give four sub-pages. A target of 2 is shown as requested, and a target of 9 is clamped
// to 4 once the one-second wait has passed.
TEST_F(PageEngine, TheStoredPlanTurnsToTheRequestedSubPageNotPastItsEnd) {
    selectedStoredPlan.org.kind = WaypointKind::Airport;
    selectedStoredPlan.dest.kind = WaypointKind::Airport;
    selectedStoredPlan.legs.resize(10);
    ASSERT_EQ(StoredFplPage::pageCount(), 4);
    for (const auto& [target, shown] : {std::pair{2, 2}, {9, 4}}) {
        fms().setPage(cdu_page::kStoredPlan, 1);
        fms().storedFplPage().pageTurnRequested = true;
        fms().storedFplPage().pageTurnTarget = target;
        fms().storedFplPage().pageTurnTime = module.aircraft().simTimeMs;
        module.simulator.stepSeconds(1.1);
        EXPECT_FALSE(fms().storedFplPage().pageTurnRequested);
        EXPECT_EQ(fms().storedFplPage().subPage, shown) << target;
    }
}

TEST_F(PageEngine, TheCduScreenShowsWhatTheEngineDrew) {
    fms().messages().clear();
    fms().pages()[cdu_page::kNavIdent].draw = [this] {
        fms().screen().drawTitle("NAV IDENT");
    };
    // KAAA is typed into the scratchpad, and the replaced renderer draws only the title, so the
    // image below holds just those two texts.
    for (const char c : std::string("KAAA")) {
        fms().typeCharacter(c);
    }
    module.simulator.step();
    TempFolder folder;
    // writeScreens must write a Cdu.png among its files.
    const auto written = writeScreens(module.aircraft(), folder.path());
    ASSERT_NE(std::find_if(written.begin(), written.end(),
                           [](const auto& path) { return path.filename() == "Cdu.png"; }),
              written.end());
    platform::gfx::Surface surface(370, 240);
    surface.setLogicalSize(370, 240);
    PanelElement& screen = *module.aircraft().display(kCduDisplay);
    // changed is cleared first. draw is then repeated up to three times, stopping as soon as the
    // surface reports a change.
    surface.changed = false;
    for (int attempt = 0; attempt < 3 && !surface.changed; ++attempt) {
        screen.draw(surface, 370, 240, false);
    }
    // Counts pixels that are exactly opaque white within the given rectangle.
    auto whiteIn = [&](int left, int top, int width, int height) {
        int count = 0;
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                count += surface.pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
            }
        }
        return count;
    };
    // White on the left of the scratchpad row and none to its right matches the four characters of
    // KAAA. White in the top band is the title.
    EXPECT_GT(whiteIn(16, 205, 56, 20), 20) << "KAAA on the scratch-pad row";
    EXPECT_EQ(whiteIn(72, 205, 280, 20), 0);
    EXPECT_GT(whiteIn(100, 15, 170, 23), 20) << "the title the page drew";
}

// Each record is changed, saved into a flight file, zeroed, and then loaded back from that file.
TEST_F(PageEngine, ThePageRecordsComeBackFromTheStateFile) {
    const std::string flight = (module.folder.path() / "flight.flt").string();
    fms().radTunePage().com1 = 0x01215250;
    fms().takeoffPage().windDirection = 270;
    fms().arrivalPage().stars = {"STAR1"};
    module.aircraft().saveFlightState(flight);
    fms().radTunePage().com1 = 0;
    fms().takeoffPage().windDirection = 0;
    fms().arrivalPage().stars.clear();
    module.aircraft().loadFlightState(flight);
    EXPECT_EQ(fms().radTunePage().com1, 0x01215250);
    EXPECT_EQ(fms().takeoffPage().windDirection, 270);
    EXPECT_EQ(fms().arrivalPage().stars, std::vector<std::string>{"STAR1"});
}

} // namespace
} // namespace tavi::test

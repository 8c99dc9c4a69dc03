/*
 * Drives the FMS module through a harness-built simulator folder and checks it end to end:
 * power-up, database loading, polar heading modes, air/ground detection, keyboard routing, LNAV
 * guidance, navaid sorting, memory loss, fuel bookkeeping and scratchpad messages. It checks these
 * by stepping frames and reading FMS fields, log lines, CDU messages and screen rows. FmsScenario
 * writes the ini and the region database before each test, and each test starts the module and
 * steps once before it reads fms(). AirGroundScenario moves that start into SetUp and adds speed
 * and UTC inputs, so flights are detected from simulator variables. placeAircraft and flyFast set
 * simulator inputs that only take effect on the next step. positionAt writes GPS and AHRS fields
 * and runs the polar update directly, without stepping a frame.
 */
#include "fms/Fms.h"

#include "airframe/Electric.h"
#include "airframe/FuelSystem.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Clock.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/FlightSummary.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/ModuleHarness.h"
#include "support/NavFixtureFiles.h"
#include "support/OverheadSwitches.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// The simulator's position tokens, as the GPS reads them on the next frame.
void placeAircraft(sim::Panel& panel, double latitude, double longitude) {
    // Each angle becomes a fraction of a full 360-degree turn, times that token's own scale. For
    // example, 47 degrees of latitude is 47/360 of its factor.
    panel.setToken(kLatitudeToken, latitude / 360.0 * 40007000.0);
    panel.setToken(kLongitudeToken, longitude / 360.0 * 281474976710656.0);
}

// Ground speed above the FMS's 80 kt makes the next frame an airborne one.
void flyFast(sim::Panel& panel) {
    // 150 kt clears the threshold with margin. The AirGroundScenario rows show that 80.0 kt alone
    // stays on the ground and 80.1 kt is airborne.
    panel.setVariable("GROUND VELOCITY", 0, 150.0);
}

// Takes the vector by value so a search result can be passed straight in. An empty result fails
// the expectation but still returns a default Waypoint, so front() is never called on an empty
// vector.
Waypoint firstOf(std::vector<Waypoint> list) {
    EXPECT_FALSE(list.empty());
    return list.empty() ? Waypoint{} : list.front();
}

// The module in a simulator folder holding the test region's navigation database.
class FmsScenario : public testing::Test {
protected:
    // The ini and the database must exist before startModule, which every test calls afterwards.
    FmsScenario() {
        module.writeIni("[Startup]\nstartupMode=2\n[Fms.Maint]\nisSelectedMag=1\n");
        writeRegionDatabase(module.folder.path());
    }

    // These accessors dereference the aircraft's pointers with no check, so tests call them only
    // after startModule and a first step.
    Fms& fms() { return *module.aircraft().fms(); }
    Gps& gps() { return *module.aircraft().gps(); }
    Ahrs& ahrs() { return *module.aircraft().ahrs(); }
    // The GPS and AHRS as this frame's position step reads them.
    void positionAt(double latitude, double longitude, bool onGround) {
        gps().latitude = latitude;
        gps().longitude = longitude;
        ahrs().onGround = onGround;
        fms().updatePolarMode();
    }
    // ZZAA, ABC, P, ZZAE as the active plan; returns ABC, the first fix.
    Waypoint activateRegionPlan() {
        // P is inserted at index 1 after ABC only because ABC already holds index 0. Both inserts
        // reuse the context fetched once above.
        NavDatabase& database = fms().navDatabase();
        std::vector<Waypoint> origin;
        std::vector<Waypoint> destination;
        std::vector<Waypoint> abc;
        std::vector<Waypoint> p;
        database.searchAirports("ZZAA", origin);
        database.searchAirports("ZZAE", destination);
        database.searchWpts("ABC", abc);
        database.searchWpts("P", p);
        const FlightPlanContext& context = fms().planContext();
        activeFlightPlan.setOrigin(firstOf(origin), context);
        activeFlightPlan.setDestination(firstOf(destination), context);
        const Waypoint first = firstOf(abc);
        activeFlightPlan.insertWaypoint(first, 0, false, context);
        activeFlightPlan.insertWaypoint(firstOf(p), 1, false, context);
        return first;
    }
    // Texts come back in queue order and the queue is then cleared. Each call therefore sees only
    // what was posted since the previous call or clear.
    std::vector<std::string> messageTexts() {
        std::vector<std::string> texts;
        for (const CduMessage& message : fms().messages().messages()) {
            texts.push_back(message.text);
        }
        fms().messages().clear();
        return texts;
    }

    ModuleHarness module;
};

TEST_F(FmsScenario, FirstFrameConnectsTheDatabaseAndLoadsTheNavaids) {
    module.startModule();
    module.simulator.step();
    // Each expected line is searched for from where the previous one was found. This checks their
    // order without requiring them to be adjacent.
    const std::vector<std::string> lines = module.logLines();
    const std::vector<std::string> expected = {"Extracting VHF navaids", "Extracted VHF navaids",
                                               "Loading config", "Loaded config"};
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        ASSERT_NE(at, lines.end()) << line;
    }
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Extracting VHF navaids"), 1);
    EXPECT_FALSE(fms().vhfNavaids.empty());
    EXPECT_TRUE(fms().navDatabase().isConnected());
    EXPECT_TRUE(fms().clockStarted);
}

TEST_F(FmsScenario, PowerUpShowsNavIdentAndDrawsItsLoad) {
    module.startModule();
    module.simulator.step();
    ASSERT_TRUE(fms().powered);
    EXPECT_EQ(fms().currentPage, cdu_page::kNavIdent);
    // Only index 1 is checked: the powered FMS is expected to add 5.0 to that entry of the bus
    // loads.
    BusLoads loads;
    fms().addElectricLoad(module.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[1], 5.0f);
}

TEST_F(FmsScenario, PolarBandsSwitchTheHeadingReferenceWithHysteresis) {
    module.startModule();
    module.simulator.step();
    // Drops the power-up messages, so each row's comparison sees only heading-mode messages.
    fms().messages().clear();
    struct Row {
        double latitude;
        bool activeMag;
        std::vector<std::string> messages;
    };
    const Row rows[] = {
        {70.0, true, {}},
        {72.4, true, {}},
        {72.5, false, {"ACTIVE MODE IS TRUE HDG"}},
        {72.1, false, {}},
        {71.9, true, {"ACTIVE MODE IS MAG HDG"}},
        {-59.5, false, {"ACTIVE MODE IS TRUE HDG"}},
        {-59.2, false, {}},
        {-58.9, true, {"ACTIVE MODE IS MAG HDG"}},
    };
    // North, true heading starts at 72.5 but magnetic returns only between 72.1 and 71.9. South,
    // true heading starts at -59.5, holds at -59.2 and gives way to magnetic by -58.9.
    for (const Row& row : rows) {
        positionAt(row.latitude, 10.0, false);
        EXPECT_EQ(fms().heading.activeMag, row.activeMag) << row.latitude;
        EXPECT_EQ(messageTexts(), row.messages) << row.latitude;
    }
}

TEST_F(FmsScenario, PolarRegionMessagesAtEachCrossing) {
    module.startModule();
    module.simulator.step();
    // Starting at 84.5 and clearing the queue leaves the first crossing above 85 as the only
    // message. The drop back to 84.5 is silent, and EXITING is posted only at 83.5.
    positionAt(84.5, 0.5, false);
    fms().messages().clear();
    positionAt(85.5, 0.5, false);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ENTERING POLAR REGION"});
    positionAt(84.5, 0.5, false);
    EXPECT_TRUE(messageTexts().empty());
    positionAt(85.5, 0.5, false);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"ENTERING POLAR REGION"});
    positionAt(83.5, 0.5, false);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"EXITING POLAR REGION"});
}

TEST_F(FmsScenario, GroundOffsetFollowsTheGpsUntilLiftOff) {
    module.startModule();
    module.simulator.step();
    positionAt(47.0, 8.0, true);
    // A 0.3 nm offset on bearing 90 with loadedFrom 2. On the ground the FMS position is expected
    // to be the GPS position moved by this offset.
    fms().position.offsetBearing = 90.0;
    fms().position.offsetDistance = 0.3;
    fms().position.loadedFrom = 2;
    positionAt(47.0, 8.1, true);
    EXPECT_NEAR(fms().position.latitude, 47.0, 1e-4);
    // 0.3 nm east is 0.3/60 = 0.005 degrees of arc, divided by cos 47 (about 0.682), which gives
    // about 0.00733 degrees. The expected longitude is therefore about 8.1073.
    EXPECT_NEAR(fms().position.longitude, 8.1 + 0.3 / 60.0 / std::cos(toRadians(47.0)), 1e-4);
    placeAircraft(module.simulator.panel, 47.0, 8.2);
    flyFast(module.simulator.panel);
    module.simulator.step();
    ASSERT_TRUE(fms().airborne);
    // Once airborne the offset is gone: the position is the raw GPS, the offset distance is 0,
    // initialised is set and loadedFrom returns to -1.
    positionAt(47.0, 8.2, false);
    EXPECT_DOUBLE_EQ(fms().position.longitude, 8.2);
    EXPECT_DOUBLE_EQ(fms().position.offsetDistance, 0.0);
    EXPECT_TRUE(fms().position.initialised);
    EXPECT_EQ(fms().position.loadedFrom, -1);
    // A ground fix at 0,0 is expected to take the position to 0 and clear initialised.
    positionAt(0.0, 0.0, true);
    EXPECT_DOUBLE_EQ(fms().position.latitude, 0.0);
    EXPECT_FALSE(fms().position.initialised);
}

TEST_F(FmsScenario, KeyboardReachesTheCduOnlyWhenEnabledAndWithoutCtrl) {
    module.startModule();
    module.simulator.step();
    Aircraft& aircraft = module.aircraft();
    // Before keyboardInput is enabled, the key is refused. After enabling, a call whose second
    // flag is true is also refused. The rows below pass true, false.
    EXPECT_FALSE(fms().handleKey(aircraft, 'A', false, false));
    fms().keyboardInput = true;
    EXPECT_FALSE(fms().handleKey(aircraft, 'A', false, true));
    struct Row {
        uint32_t key;
        std::string pad;
        std::vector<int32_t> pageKeys;
    };
    // Each row starts from the pad "12" outside edit mode.
    const Row rows[] = {
        {'A', "12A", {}}, {'7', "127", {}},     {99, "123", {}},  {32, "12 ", {}},
        {187, "12-", {}}, {109, "12-", {}},     {110, "12.", {}}, {191, "12/", {}},
        {8, "1", {}},     {46, "*DELETE*", {}}, {112, "12", {0}}, {119, "12", {7}},
        {33, "12", {10}}, {34, "12", {11}},
    };
    // From pad "12": letters and digits append and 99 appends '3'. 32 appends a space, 187 and 109
    // both append '-', 110 appends '.' and 191 appends '/'. 8 removes one character and 46 puts up
    // the delete keyword. 112, 119, 33 and 34 leave the pad alone and reach the page as keys 0, 7,
    // 10 and 11.
    std::vector<int32_t> pageKeys;
    // Replaces the current page's key handler so that page-bound keys are recorded instead of
    // acted on. The vector outlives every call, so capturing it by reference is sound for this
    // test.
    fms().pages()[static_cast<std::size_t>(fms().currentPage)].onKey = [&](int32_t key) {
        pageKeys.push_back(key);
    };
    for (const Row& row : rows) {
        fms().setScratchpad("12");
        pageKeys.clear();
        ASSERT_TRUE(fms().handleKey(aircraft, row.key, true, false)) << row.key;
        EXPECT_EQ(fms().scratchPad().text(), row.pad) << row.key;
        EXPECT_EQ(pageKeys, row.pageKeys) << row.key;
    }
    // Even with keyboard input enabled, a call whose first flag is false is refused.
    EXPECT_FALSE(fms().handleKey(aircraft, 120, false, false));
}

TEST_F(FmsScenario, ADatabaseMissingAtStartIsConnectedWhenItComes) {
    const std::filesystem::path file = module.folder.path() / "Orvane/Nd/nd.sqlite";
    const std::filesystem::path away = module.folder.path() / "nd.away";
    // Moving the file aside before startModule means the first frame finds no database. Renaming
    // it back must then be picked up without a restart.
    std::filesystem::rename(file, away);
    module.startModule();
    module.simulator.step();
    EXPECT_FALSE(fms().navDatabase().isReady());
    std::filesystem::rename(away, file);
    // At most 18 * 6 = 108 frames, stopping as soon as the database is ready. The test therefore
    // does not depend on the exact retry interval.
    for (int tick = 0; tick < 18 * 6 && !fms().navDatabase().isReady(); ++tick) {
        module.simulator.step();
    }
    EXPECT_TRUE(fms().navDatabase().isReady());
    std::vector<Waypoint> found;
    fms().navDatabase().searchAirports("ZZAA", found);
    EXPECT_FALSE(found.empty());
    const std::vector<std::string> lines = module.logLines();
    // The log must hold exactly one "test passed" line, so the late-arriving database is checked
    // once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "test passed"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Extracted VHF navaids"), 2)
        << "the navaids are extracted again from the database that came";
}

TEST_F(FmsScenario, LnavFliesTheActivePlanFromThePositionTheGpsReads) {
    module.startModule();
    module.simulator.step();
    ASSERT_TRUE(fms().powered);
    const Waypoint first = activateRegionPlan();
    ASSERT_GE(activeFlightPlan.legCount(), 2u);
    ASSERT_EQ(activeFlightPlan.activeLeg, 0u);

    // Halfway along the first leg and 2 nm to the right of it.
    const GcNav from(47.0, 8.0);
    // The start point is half the 47,8-to-ABC distance along that course. It is then moved 2 nm
    // along course + 90, the right-hand perpendicular, so the expected cross-track error is +2.
    const double course = from.courseTo(first.latitude, first.longitude);
    double latitude = 0.0;
    double longitude = 0.0;
    from.destination(course, from.distanceTo(first.latitude, first.longitude) / 2.0, latitude,
                     longitude);
    GcNav(latitude, longitude).destination(course + 90.0, 2.0, latitude, longitude);
    placeAircraft(module.simulator.panel, latitude, longitude);
    flyFast(module.simulator.panel);
    module.simulator.step();
    ASSERT_TRUE(fms().airborne);

    // Airborne, the FMS position is the GPS position with no offset, to 1e-6 degrees.
    EXPECT_NEAR(fms().position.latitude, latitude, 1e-6);
    const LnavState* state = fms().lnavState();
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->valid);
    EXPECT_NEAR(state->crossTrackError, 2.0, 0.1) << "right of the path is positive";
    EXPECT_EQ(state->ident, "ABC");

    // The flight director, coupled to the FMS, arms LNAV on its valid guidance.
    FlightDirector& director = *module.aircraft().flightDirector();
    // FD1 on, navigation source 1 selected, then NAV. Arming LNAV is expected only because the FMS
    // guidance is valid.
    director.toggleFlightDirector1();
    director.selectNavigationSource(1, true);
    director.pressNav();
    EXPECT_EQ(director.armedLateralMode(), FdLateralMode::Lnav);

    // 4 nm along course - 90 from the right-hand point lands 2 nm on the other side of the path.
    GcNav(latitude, longitude).destination(course - 90.0, 4.0, latitude, longitude);
    placeAircraft(module.simulator.panel, latitude, longitude);
    module.simulator.step();
    EXPECT_NEAR(fms().lnavState()->crossTrackError, -2.0, 0.1) << "left of the path is negative";

    // Avionics master 1 off leaves the FMS unpowered on the next frame. Its LNAV state must then
    // be invalid, so the director has no stale guidance to follow.
    setAvionicsMaster1(*module.aircraft().electric(), false);
    module.simulator.step();
    ASSERT_FALSE(fms().powered);
    EXPECT_FALSE(fms().lnavState()->valid) << "no guidance is left behind by a dead CDU";
}

TEST_F(FmsScenario, TheNavaidListFollowsTheAircraftOnceItHasMovedHalfADegree) {
    module.startModule();
    // The aircraft is placed before the first step, so the first frame's sort is made from 47,8.
    placeAircraft(module.simulator.panel, 47.0, 8.0);
    module.simulator.step();
    ASSERT_TRUE(fms().powered);
    ASSERT_FALSE(fms().vhfNavaids.empty());
    EXPECT_NEAR(fms().navaidSortLat, 47.0, 1e-6) << "the first frame sorts";
    const std::vector<Navaid> sortedHere = fms().vhfNavaids;
    EXPECT_LT(sortedHere.front().distance, 20.0);

    // 47.49,8.49 is under half a degree from the sort point on both axes. The list keeps its order
    // and the sort point stays at 47,8.
    placeAircraft(module.simulator.panel, 47.49, 8.49);
    module.simulator.step();
    EXPECT_NEAR(fms().navaidSortLat, 47.0, 1e-6) << "less than half a degree either way";
    EXPECT_EQ(fms().vhfNavaids.front().ident, sortedHere.front().ident);

    // 49.9,9.9 is more than half a degree away, so the list is sorted again from there. The
    // nearest navaid becomes the ABC at latitude 50, and distances ascend.
    placeAircraft(module.simulator.panel, 49.9, 9.9);
    module.simulator.step();
    EXPECT_NEAR(fms().navaidSortLat, 49.9, 1e-6);
    EXPECT_NEAR(fms().navaidSortLon, 9.9, 1e-6);
    const Navaid& nearest = fms().vhfNavaids.front();
    EXPECT_EQ(nearest.ident, "ABC");
    EXPECT_DOUBLE_EQ(nearest.latitude, 50.0) << "the ABC up here, not the one at home";
    EXPECT_TRUE(
        std::is_sorted(fms().vhfNavaids.begin(), fms().vhfNavaids.end(),
                       [](const Navaid& a, const Navaid& b) { return a.distance < b.distance; }));
}

TEST_F(FmsScenario, APowerLossOutlastingTheMemoryWithdrawsTheFlightsWeightEntries) {
    module.startModule();
    module.simulator.step();
    ASSERT_TRUE(fms().powered);
    // The entries are written directly while powered, so the test can see whether they survive the
    // power loss.
    fms().perfInit().fuelWeight = 9000.0;
    fms().perfInit().cargoWeight = 500.0;
    fms().perfInit().passengerCount = 6;
    setAvionicsMaster1(*module.aircraft().electric(), false);
    module.simulator.step();
    ASSERT_FALSE(fms().powered);
    EXPECT_EQ(fms().perfInit().fuelWeight, 9000.0) << "held through a short loss";
    // Stepping the whole kStoredPlanKeptMs, converted to seconds, with the power still off is what
    // withdraws the entries. The short loss above kept them.
    module.simulator.stepSeconds(Fms::kStoredPlanKeptMs / 1000.0);
    EXPECT_EQ(fms().perfInit().fuelWeight, PerfInit::kNotEntered);
    EXPECT_EQ(fms().perfInit().cargoWeight, PerfInit::kNotEntered);
    EXPECT_EQ(fms().perfInit().passengerCount, -1);
}

// Frames in which LNAV runs off the pieces of a drawn turn the aircraft is already past.
constexpr int kFramesToRunOffTheTurn = 10;

TEST_F(FmsScenario, PassingAFixBooksTheFuelOnBoardThere) {
    module.startModule();
    module.simulator.step();
    const Waypoint first = activateRegionPlan();
    // 1000 gallons a tank.
    module.simulator.panel.setToken(kFuelWeightPerGallonToken, 6.7);
    module.simulator.panel.setToken(kLeftTankToken, 1000.0);
    module.simulator.panel.setToken(kRightTankToken, 1000.0);
    flyFast(module.simulator.panel);
    module.simulator.step();
    module.simulator.step();
    ASSERT_TRUE(fms().airborne);
    const float onBoard =
        module.aircraft().fuelSystem()->leftFuel() + module.aircraft().fuelSystem()->rightFuel();
    ASSERT_GT(onBoard, 1.0f);
    // Writing 1.0 makes any booking visible. The value must stay 1.0 while airborne between fixes
    // and change only when the active leg advances.
    fms().perfInit().fuelAtLastFix = 1.0f;
    module.simulator.step();
    EXPECT_EQ(fms().perfInit().fuelAtLastFix, 1.0f) << "held in the air between fixes";

    // Half a mile past ABC on the course from the origin, beside the turn drawn at ABC: LNAV
    // runs on along that turn's pieces to their end and moves on from ABC there, a few frames on.
    const GcNav origin(activeFlightPlan.org.latitude, activeFlightPlan.org.longitude);
    double latitude = 0.0;
    double longitude = 0.0;
    GcNav(first.latitude, first.longitude)
        .destination(origin.courseTo(first.latitude, first.longitude), 0.5, latitude, longitude);
    placeAircraft(module.simulator.panel, latitude, longitude);
    float atTheFix = onBoard;
    // atTheFix is sampled before each step. When the step that sequences ABC ends the loop, it
    // holds the fuel read just before that frame, which is the figure the FMS is expected to book.
    for (int frame = 0; frame < kFramesToRunOffTheTurn && activeFlightPlan.activeLeg == 0;
         ++frame) {
        atTheFix = module.aircraft().fuelSystem()->leftFuel() +
                   module.aircraft().fuelSystem()->rightFuel();
        module.simulator.step();
    }
    // If ABC is not sequenced within kFramesToRunOffTheTurn frames, the leg stays 0 and this
    // assertion fails.
    ASSERT_EQ(activeFlightPlan.activeLeg, 1u);
    EXPECT_FLOAT_EQ(fms().perfInit().fuelAtLastFix, atTheFix);
}

TEST_F(FmsScenario, MessagesCoverThePadAndBlockTypingUntilCleared) {
    module.startModule();
    module.simulator.step();
    ASSERT_TRUE(fms().powered);
    fms().messages().clear();
    fms().setScratchpad("AB");
    // The same text is posted twice, yet one CLR below leaves no message, so the duplicate must
    // not queue a second entry.
    fms().showMessage("INVALID ENTRY", 0);
    fms().showMessage("INVALID ENTRY", 0);
    // Typing is blocked while a message shows, so the pad stays "AB".
    fms().typeCharacter('C');
    EXPECT_EQ(fms().scratchPad().text(), "AB");
    fms().drawScratchpadLine();
    // The message, followed by a space, takes the scratchpad row in place of the pad text.
    EXPECT_EQ(fms().screen().rowText(CduScreen::kScratchpadRow).substr(0, 14), U"INVALID ENTRY ");
    fms().pressKey(cdu_key::kClr);
    EXPECT_FALSE(fms().hasMessage());
    fms().typeCharacter('C');
    EXPECT_EQ(fms().scratchPad().text(), "ABC");
    // Clearing the screen first means the row shows only what this draw writes.
    fms().screen().clear();
    fms().drawScratchpadLine();
    EXPECT_EQ(fms().screen().rowText(CduScreen::kScratchpadRow).substr(0, 4), U"ABC ");
}

TEST_F(FmsScenario, PostingAMessageEndsEditModeAndDropsTheDeleteKeyword) {
    module.startModule();
    module.simulator.step();
    fms().messages().clear();
    // PREV on this pad is expected to enter edit mode, which the assertion requires before the
    // message is posted.
    fms().setScratchpad("1234-");
    fms().pressKey(cdu_key::kPrev);
    ASSERT_TRUE(fms().scratchPad().editMode());
    // Posting a message ends edit mode and drops the trailing minus, turning "1234-" into "1234".
    fms().showMessage("LAST LEG", 1);
    EXPECT_FALSE(fms().scratchPad().editMode());
    EXPECT_EQ(fms().scratchPad().text(), "1234");
    // CLR dismisses the message and DEL then puts up the delete keyword. The next message empties
    // the pad instead of restoring "1234".
    fms().pressKey(cdu_key::kClr);
    fms().pressKey(cdu_key::kDel);
    ASSERT_TRUE(fms().isScratchpadDelete());
    fms().showMessage("DISCONTINUITY", 0);
    EXPECT_EQ(fms().scratchPad().text(), "");
}

TEST_F(FmsScenario, DelTwiceOnAnEmptyPadReachesThePage) {
    module.startModule();
    module.simulator.step();
    fms().messages().clear();
    // Taking the pad leaves it empty for the first DEL. The returned text is not needed here.
    fms().takeScratchpad();
    std::vector<int32_t> pageKeys;
    fms().pages()[static_cast<std::size_t>(fms().currentPage)].onKey = [&](int32_t key) {
        pageKeys.push_back(key);
    };
    // The first DEL only puts up the keyword and the page sees nothing. A second DEL while the
    // keyword shows reaches the page as kDel, and the keyword stays until it is taken.
    fms().pressKey(cdu_key::kDel);
    EXPECT_TRUE(fms().isScratchpadDelete());
    EXPECT_TRUE(pageKeys.empty());
    fms().pressKey(cdu_key::kDel);
    EXPECT_EQ(pageKeys, std::vector<int32_t>{cdu_key::kDel});
    EXPECT_EQ(fms().takeScratchpad(), "*DELETE*");
}

} // namespace
} // namespace tavi::test

namespace tavi::test {
namespace {

// The module flying on the stand-in: air and ground speeds as the simulator gives them.
class AirGroundScenario : public FmsScenario {
protected:
    // Starts and steps once in SetUp so that every test begins powered. The fixture constructor
    // has already written the ini and the database.
    void SetUp() override {
        module.startModule();
        module.simulator.step();
        ASSERT_TRUE(fms().powered);
    }
    sim::Panel& panel() { return module.simulator.panel; }
    // The indicated airspeed the air data computes from the Mach number at the altitude.
    void setSpeeds(double indicatedKnots, double groundKnots, double trueKnots = 0.0) {
        // Indicated speed is fed as a Mach number from the ADC's own machFromCas, so the ADC's
        // reading gives back the requested knots. Zero knots writes Mach 0 without calling the
        // conversion.
        panel().setVariable(
            "AIRSPEED MACH", 0,
            indicatedKnots > 0.0 ? module.aircraft().adc()->machFromCas(indicatedKnots) : 0.0);
        panel().setVariable("GROUND VELOCITY", 0, groundKnots);
        panel().setVariable("AIRSPEED TRUE", 0, trueKnots);
    }
    void setUtc(double seconds) {
        // Registers a fixed result for that calculator expression, so any read of it returns these
        // seconds.
        sim::CalculatorResult result;
        result.number = seconds;
        panel().setCalculatorResult("(P:ZULU TIME, seconds)", result);
    }
    // Two frames, so that every system has read the new values.
    void settle() {
        module.simulator.step();
        module.simulator.step();
    }
};

TEST_F(AirGroundScenario, InTheAirStrictlyAboveFiftyKnotsIndicatedOrEightyOverTheGround) {
    struct Row {
        double indicated;
        double ground;
        bool airborne;
    };
    // The thresholds are strict: 49.8 IAS and 80.0 GS stay on the ground, while 50.3 IAS or 80.1
    // GS alone is enough to be airborne.
    const Row rows[] = {
        {49.8, 0.0, false},  {50.3, 0.0, true},   {0.0, 80.0, false}, {0.0, 80.1, true},
        {49.8, 79.9, false}, {60.0, 100.0, true}, {0.0, 0.0, false},
    };
    for (const Row& row : rows) {
        setSpeeds(row.indicated, row.ground);
        settle();
        EXPECT_EQ(fms().airborne, row.airborne)
            << row.indicated << " kt IAS, " << row.ground << " kt GS";
    }
}

TEST_F(AirGroundScenario, AFlightRecordsItsTimesAndDistancesAndLandingShowsTheSummary) {
    setUtc(3600.0);
    settle();
    ASSERT_FALSE(fms().airborne);
    EXPECT_FALSE(fms().flightSummary().isComplete());

    // 140 IAS, 120 GS and 150 TAS. A single frame is expected to detect the takeoff and stamp it
    // with this frame's UTC, 3700.
    setSpeeds(140.0, 120.0, 150.0);
    setUtc(3700.0);
    module.simulator.step();
    ASSERT_TRUE(fms().airborne);
    EXPECT_DOUBLE_EQ(fms().flightSummary().takeoffTime, 3700.0);
    EXPECT_DOUBLE_EQ(fms().flightSummary().landingTime, FlightSummary::kNoTime);
    // Takeoff is taken as the start of the frame that detected it, so distance is expected to
    // accrue from that point.
    const uint32_t takeoffMs = module.aircraft().simTimeMs - module.aircraft().frameDeltaMs;

    module.simulator.stepSeconds(72.0);
    // Distance is speed times time. Over roughly 72 s (0.02 h) the ground distance comes to about
    // 2.4 nm and the air distance to about 3.0 nm.
    const double hours = (module.aircraft().simTimeMs - takeoffMs) / 3600000.0;
    EXPECT_NEAR(fms().flightSummary().groundDistance, 120.0 * hours, 1e-3);
    EXPECT_NEAR(fms().flightSummary().airDistance, 150.0 * hours, 1e-3);

    // While paused, frames still advance but air distance must not.
    module.simulator.simConnect.setPaused(true);
    const double pausedAt = fms().flightSummary().airDistance;
    module.simulator.stepSeconds(5.0);
    EXPECT_DOUBLE_EQ(fms().flightSummary().airDistance, pausedAt) << "no distance while paused";
    module.simulator.simConnect.setPaused(false);

    // Landing at UTC 4000 completes the summary and switches the CDU to the flight summary page.
    setSpeeds(0.0, 0.0);
    setUtc(4000.0);
    settle();
    EXPECT_FALSE(fms().airborne);
    EXPECT_TRUE(fms().flightSummary().isComplete());
    EXPECT_DOUBLE_EQ(fms().flightSummary().landingTime, 4000.0);
    EXPECT_EQ(fms().currentPage, cdu_page::kFlightSummary);
    EXPECT_GT(fms().landingTime, 0);
    EXPECT_TRUE(fms().plansCleared) << "no CLEAR FPL offer for a plan without its ends";
}

TEST_F(AirGroundScenario, ARejectedTakeoffIsAShortCompleteFlight) {
    // A takeoff abandoned from 60 kt still counts as a flight, because only the air/ground
    // thresholds decide.
    setUtc(100.0);
    setSpeeds(60.0, 55.0);
    settle();
    ASSERT_TRUE(fms().airborne);
    setSpeeds(0.0, 0.0);
    setUtc(160.0);
    settle();
    EXPECT_TRUE(fms().flightSummary().isComplete());
    EXPECT_DOUBLE_EQ(fms().flightSummary().landingTime - fms().flightSummary().takeoffTime, 60.0);
    EXPECT_EQ(fms().currentPage, cdu_page::kFlightSummary);
}

TEST_F(AirGroundScenario, CduPowerUpAfterALongLossStartsWithNoFlight) {
    // 120 kt ground speed alone makes the aircraft airborne and records a takeoff time.
    setSpeeds(0.0, 120.0);
    settle();
    ASSERT_GE(fms().flightSummary().takeoffTime, 0.0);
    setAvionicsMaster1(*module.aircraft().electric(), false);
    settle();
    ASSERT_FALSE(fms().powered);
    EXPECT_TRUE(fms().airborne) << "unpowered, the flag keeps its last value";
    // After the full retention time without power, power-up resets the summary. The ground speed
    // is still 120 kt, so airborne is true again.
    module.simulator.stepSeconds(Fms::kStoredPlanKeptMs / 1000.0);
    setAvionicsMaster1(*module.aircraft().electric(), true);
    settle();
    EXPECT_DOUBLE_EQ(fms().flightSummary().takeoffTime, FlightSummary::kNoTime);
    EXPECT_TRUE(fms().airborne);
}

// The clocks' flight time runs on the FMS's air/ground state, as a flight sets it.
TEST_F(AirGroundScenario, TheClocksCountFlightTimeOnlyWhileTheFmsSaysAirborne) {
    const Clock& clock = *module.aircraft().clock();
    ASSERT_TRUE(clock.isPowered(1));
    module.simulator.stepSeconds(5.0);
    EXPECT_EQ(clock.elapsedMs(1), 0u) << "parked";
    setSpeeds(0.0, 120.0);
    module.simulator.step();
    ASSERT_TRUE(fms().airborne);
    const uint32_t since = module.aircraft().simTimeMs;
    module.simulator.stepSeconds(60.0);
    const uint32_t flown = module.aircraft().simTimeMs - since;
    // Flight time tracks the sim time since the first airborne frame, to within 60 ms.
    EXPECT_NEAR(clock.elapsedMs(1), flown, 60.0);
    setSpeeds(0.0, 0.0);
    settle();
    // Landing takes settle's two frames. The reading taken after them must hold for the next 30 s.
    const uint32_t atLanding = clock.elapsedMs(1);
    module.simulator.stepSeconds(30.0);
    EXPECT_EQ(clock.elapsedMs(1), atLanding) << "stopped after the landing";
}

// The fuel bookkeeping on the burn the fuel system measures from the simulator's tanks.
TEST_F(AirGroundScenario, FuelBurnComesOffTheEntriesAndTheLastFixFollowsTheGaugeOnTheGround) {
    panel().setToken(kFuelWeightPerGallonToken, 6.7);
    panel().setToken(kLeftTankToken, 1000.0);
    panel().setToken(kRightTankToken, 1000.0);
    panel().setToken(kOnGroundToken, 1.0);
    settle();
    // The pilot's entries on PERFORMANCE INIT.
    fms().perfInit().fuelWeight = 12000.0;
    fms().perfInit().toFuel = 400.0;
    // One gallon off the left tank on the ground takes 6.7 off both the takeoff fuel and the fuel
    // weight. The last-fix fuel follows the gauge to 1999 * 6.7 = 13393.3.
    panel().setToken(kLeftTankToken, 999.0);
    settle();
    EXPECT_NEAR(fms().perfInit().toFuel, 400.0 - 6.7, 1e-3);
    EXPECT_NEAR(fms().perfInit().fuelWeight, 12000.0 - 6.7, 1e-3);
    EXPECT_NEAR(fms().perfInit().fuelAtLastFix, 1999.0 * 6.7, 0.01);
    EXPECT_FLOAT_EQ(fms().fuelMgt().totalFuelUsed(), 0.0f) << "no flow, nothing to share out";

    // Engine 1 burns three times what engine 2 does; the APU is off.
    panel().setVariable("TURB ENG FUEL FLOW PPH", 1, 3000.0);
    panel().setVariable("TURB ENG FUEL FLOW PPH", 2, 1000.0);
    settle();
    panel().setToken(kRightTankToken, 999.0);
    settle();
    EXPECT_NEAR(fms().fuelMgt().fuelUsed[0], 6.7 * 0.75, 1e-3);
    EXPECT_NEAR(fms().fuelMgt().fuelUsed[1], 6.7 * 0.25, 1e-3);
    EXPECT_FLOAT_EQ(fms().fuelMgt().fuelUsed[2], 0.0f);

    // Now airborne, a 9-gallon drop zeroes the takeoff fuel. The last-fix figure stays at 1998 *
    // 6.7 = 13386.6, the value from before lift-off.
    panel().setToken(kOnGroundToken, 0.0);
    setSpeeds(0.0, 120.0);
    settle();
    panel().setToken(kLeftTankToken, 990.0);
    settle();
    EXPECT_DOUBLE_EQ(fms().perfInit().toFuel, 0.0) << "nothing left for takeoff once airborne";
    EXPECT_NEAR(fms().perfInit().fuelAtLastFix, 1998.0 * 6.7, 0.01) << "held in the air";
}

} // namespace
} // namespace tavi::test

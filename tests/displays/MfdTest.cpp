/*
 * Checks both MFDs on an avionics bench: their power from the buses and masters, bezel input by
 * named variable and by button, the menus and pages these select, the static formatting helpers,
 * and the pixels each page draws. The fixture puts held systems into the slots of the aircraft's
 * system table that the lower pages read, so a test writes fields such as pressure or oil quantity
 * and the next drawn() shows them. runFuelSystem swaps in the module's own fuel system, which then
 * reads the tank tokens that tankPounds sets. Pixel checks count one colour in small boxes, and
 * picture writes each state's image.
 */
#include "displays/Mfd.h"

#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/Hydraulic.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pneumatic.h"
#include "avionics/FlightDirector.h"
#include "avionics/Radio.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/FlatEarth.h"
#include "navdata/GcNav.h"
#include "platform/gfx/Surface.h"
#include "support/AvionicsBench.h"
#include "support/HeldSystem.h"
#include "support/MapRoute.h"
#include "support/OverheadSwitches.h"
#include "support/PlannedProfile.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {
namespace {

// Indices into the aircraft's system table, where the fixture places its held systems and
// runFuelSystem replaces the fuel system.
constexpr int kMfdHydraulic1Slot = 5;
constexpr int kMfdHydraulic2Slot = 6;
constexpr int kMfdEngine1Slot = 1;
constexpr int kMfdEngine2Slot = 2;
constexpr int kMfdFadecSlot = 17;
constexpr int kMfdMechanisationSlot = 18;
constexpr int kMfdFuelSlot = 19;
constexpr int kMfdPneumaticSlot = 25;

using MfdReading = Mfd::Reading;

// Both MFDs on the module with every bus powered; the systems that the lower pages read are
// held, so the test sets the state each page shows.
class MfdScreen : public testing::Test {
protected:
    MfdScreen()
        : hydraulic1(holdSystem<Hydraulic>(bench.aircraft(), kMfdHydraulic1Slot, 1)),
          hydraulic2(holdSystem<Hydraulic>(bench.aircraft(), kMfdHydraulic2Slot, 2)),
          engine1(holdSystem<JetEngine>(bench.aircraft(), kMfdEngine1Slot, 1)),
          engine2(holdSystem<JetEngine>(bench.aircraft(), kMfdEngine2Slot, 2)),
          fadec(holdSystem<Fadec>(bench.aircraft(), kMfdFadecSlot)),
          mechanisation(holdSystem<Mechanisation>(bench.aircraft(), kMfdMechanisationSlot)),
          pneumatic(holdSystem<Pneumatic>(bench.aircraft(), kMfdPneumaticSlot)) {
        // Held before the first step like the others but kept by no reference, since runFuelSystem
        // may replace it; the first frame then already reads every held system.
        holdSystem<FuelSystem>(bench.aircraft(), kMfdFuelSlot);
        bench.step();
    }
    // The global flight plans outlive the fixture, so a route that one test entered would
    // otherwise reach the next.
    ~MfdScreen() override { resetGlobalFlightPlans(); }

    Mfd& mfd(int side = 1) {
        return *static_cast<Mfd*>(bench.aircraft().display(side == 1 ? kMfdLeft : kMfdRight));
    }
    platform::gfx::Surface& drawn(int side = 1) {
        EXPECT_TRUE(drawScreen(mfd(side), side == 1 ? kMfdLeft : kMfdRight, surface));
        return surface;
    }
    int count(uint32_t colour, int x, int y, int width, int height) {
        return inkCount(surface, colour, x, y, width, height);
    }
    // The picture of the state, where TAVI_SCREENS asks for it, else in a temporary folder.
    void picture(const std::string& state, int side = 1) {
        const auto file = writeScreenState(bench.aircraft(), side == 1 ? kMfdLeft : kMfdRight,
                                           folder.path(), state);
        EXPECT_FALSE(file.empty()) << state;
    }
    // The module's own fuel system in place of the held one, reading the simulator's tanks.
    FuelSystem& runFuelSystem() {
        auto* fuel = new FuelSystem();
        // The table owns the new system and the old one is deleted, so nothing may keep using the
        // held fuel system after this call; the gallon weight of 8 lets tankPounds give whole
        // pounds.
        delete std::exchange(bench.aircraft().systems[kMfdFuelSlot], fuel);
        bench.panel().setToken(kFuelWeightPerGallonToken, 8.0);
        return *fuel;
    }
    // The tanks in pounds, at eight pounds per gallon (exact in gallons), read in the next frame.
    void tankPounds(double left, double right) {
        // Tanks take gallons: 3000 lb becomes 375 and 449 lb becomes 56.125, both exact at 8 lb
        // per gallon.
        bench.panel().setToken(kLeftTankToken, left / 8.0);
        bench.panel().setToken(kRightTankToken, right / 8.0);
        bench.step();
    }
    void press(std::initializer_list<int> inputs, int side = 1) {
        // In order, each press acting on the menu state the previous one left.
        for (int input : inputs) {
            mfd(side).onButton(input);
        }
    }

    AvionicsBench bench;
    Hydraulic& hydraulic1;
    Hydraulic& hydraulic2;
    JetEngine& engine1;
    JetEngine& engine2;
    Fadec& fadec;
    Mechanisation& mechanisation;
    Pneumatic& pneumatic;
    platform::gfx::Surface surface{400, 476};
    TempFolder folder;
};

TEST_F(MfdScreen, BothSlotsHoldASideAndEachIsFedFromTheOtherSidesBus) {
    EXPECT_EQ(mfd(1).side(), 1);
    EXPECT_EQ(mfd(2).side(), 2);
    EXPECT_TRUE(mfd(1).dataReady);
    const struct {
        std::initializer_list<int> buses;
        bool master1, master2;
        bool unpowered1, unpowered2;
    } cases[] = {
        {{1, 2}, true, true, false, false}, {{1}, true, true, true, false},
        {{2}, true, true, false, true},     {{1, 2}, true, false, true, false},
        {{1, 2}, false, true, false, true},
    };
    for (const auto& c : cases) {
        // MFD 1 is fed from bus 2 behind master 2 and MFD 2 from bus 1 behind master 1: with only
        // bus 1, MFD 1 goes dark; with master 2 off, MFD 1 goes dark too. Each lit MFD books 10 on
        // its bus.
        bench.network.power(c.buses);
        setAvionicsMaster1(bench.network, c.master1);
        setAvionicsMaster2(bench.network, c.master2);
        bench.step();
        EXPECT_EQ(mfd(1).unpowered, c.unpowered1);
        EXPECT_EQ(mfd(2).unpowered, c.unpowered2);
        BusLoads loads;
        mfd(1).addElectricLoad(bench.aircraft(), loads);
        mfd(2).addElectricLoad(bench.aircraft(), loads);
        EXPECT_FLOAT_EQ(loads[2], c.unpowered1 ? 0.0f : 10.0f);
        EXPECT_FLOAT_EQ(loads[1], c.unpowered2 ? 0.0f : 10.0f);
    }
}

TEST_F(MfdScreen, DarkWithoutPowerWhileTheBezelStillWorks) {
    bench.network.power({1});
    bench.step();
    drawn(1);
    EXPECT_EQ(count(0xFF000000, 0, 0, 400, 476), 400 * 476);
    picture("Unpowered");
    // Dark, the MFD still takes bezel input; Button4 is input 3, which opens the TCAS page.
    bench.panel().setNamedVariable("Mfd1Button4Click", 1.0);
    bench.step();
    EXPECT_EQ(mfd(1).lowerPage(), Mfd::kTcasPage);
}

TEST_F(MfdScreen, NamedVariablesPressTheBezelOnceAndAreCleared) {
    const struct {
        const char* name;
        double value;
        int32_t rangeIndex;
        int32_t menuLevel;
        bool planMode;
    } cases[] = {
        {"Mfd1KnobIncClick", 1.0, 1, Mfd::kMainMenu, false},
        {"Mfd1KnobIncClick", 2.0, 2, Mfd::kMainMenu, false},
        {"Mfd1KnobDecClick", 1.0, 1, Mfd::kMainMenu, false},
        {"Mfd1KnobDecClick", 2.0, 0, Mfd::kMainMenu, false},
        {"Mfd1KnobDecClick", 1.0, 8, Mfd::kMainMenu, false},
        {"Mfd1Button6Click", 1.0, 8, Mfd::kMainMenu, true},
        {"Mfd1Button2Click", 1.0, 8, Mfd::kMfdMenu, true},
        {"Mfd1Button1Click", 1.0, 8, Mfd::kMainMenu, true},
        {"Mfd1Button1Click", 1.0, 8, Mfd::kSysMenu, true},
    };
    for (const auto& c : cases) {
        // The value does not count clicks: 2.0 moves the range index one step like 1.0. A
        // decrement from index 0 wraps to 8. Button N is input N-1, so Button6 toggles the plan
        // view and a second Button1 goes from the main menu to the system menu.
        bench.panel().setNamedVariable(c.name, c.value);
        bench.step();
        EXPECT_DOUBLE_EQ(bench.panel().namedVariable(c.name), 0.0) << c.name;
        EXPECT_EQ(mfd(1).rangeIndex(), c.rangeIndex) << c.name << " " << c.value;
        EXPECT_EQ(mfd(1).menuLevel(), c.menuLevel) << c.name;
        EXPECT_EQ(mfd(1).planMode(), c.planMode) << c.name;
    }
    EXPECT_EQ(mfd(2).rangeIndex(), 0) << "the other side's variables are its own";
    // Input 6 lies past the six buttons' inputs 0 to 5 and names the knob's decrement.
    EXPECT_EQ(Mfd::variableName(6, 2), "Mfd2KnobDecClick");
}

TEST_F(MfdScreen, MenuButtonsAsATable) {
    const struct {
        std::vector<int> inputs;
        int32_t menuLevel;
        int32_t lowerPage;
        int32_t navAptMode;
        bool showData;
    } cases[] = {
        {{0}, Mfd::kSysMenu, Mfd::kEnginePage, 0, true},
        {{0, 4}, Mfd::kSysMenu, Mfd::kHydraulicPage, 0, true},
        {{0, 2}, Mfd::kSysMenu, Mfd::kEnvironmentPage, 0, true},
        {{0, 5}, Mfd::kSysMenu, Mfd::kElectricalPage, 0, true},
        {{0, 3}, Mfd::kSysMenu, Mfd::kFuelPage, 0, true},
        {{0, 3, 1, 0}, Mfd::kMainMenu, Mfd::kEnginePage, 0, true},
        {{2, 4}, Mfd::kMainMenu, Mfd::kEnginePage, 0, true},
        {{1, 3, 3, 3}, Mfd::kMfdMenu, Mfd::kEnginePage, 3, true},
        {{1, 3, 3, 3, 3}, Mfd::kMfdMenu, Mfd::kEnginePage, 0, true},
        {{1, 4}, Mfd::kMfdMenu, Mfd::kEnginePage, 0, false},
        {{1, 5, 0}, Mfd::kMainMenu, Mfd::kEnginePage, 0, true},
        {{1, 1}, Mfd::kSpeedsMenu, Mfd::kEnginePage, 0, true},
        {{1, 2}, Mfd::kJoystickMenu, Mfd::kEnginePage, 0, true},
        {{1, 2, 3, 0}, Mfd::kMfdMenu, Mfd::kEnginePage, 0, true},
        {{3}, Mfd::kMainMenu, Mfd::kTcasPage, 0, true},
        {{0, 1, 0, 3, 3}, Mfd::kMainMenu, Mfd::kEnginePage, 0, true},
        {{0, 4, 0, 3, 3}, Mfd::kMainMenu, Mfd::kHydraulicPage, 0, true},
    };
    for (const auto& c : cases) {
        // A fresh MFD built away from the bench for each row, so no row inherits another's menu
        // state.
        Mfd screen(1);
        for (int input : c.inputs) {
            screen.onButton(input);
        }
        std::string pressed;
        for (int input : c.inputs) {
            pressed += std::to_string(input) + " ";
        }
        EXPECT_EQ(screen.menuLevel(), c.menuLevel) << pressed;
        // In the table, a fourth press of 3 on the MFD menu wraps the NAV/APT mode from 3 back to
        // 0, and 1 then 4 turns the data off.
        EXPECT_EQ(screen.lowerPage(), c.lowerPage) << pressed;
        EXPECT_EQ(screen.navAptMode(), c.navAptMode) << pressed;
        EXPECT_EQ(screen.showData(), c.showData) << pressed;
    }
}

// Whether a range fetches again is shown on a flight, with the navigation database.
TEST_F(MfdScreen, RangeWrapsAndTheSpeedsMenuKeepsIt) {
    Mfd& screen = mfd(1);
    // From the first range a small decrement wraps to 1000, and a large increment from there wraps
    // back to 5.
    screen.onButton(Mfd::kKnobSmallDown);
    EXPECT_EQ(screen.range(), 1000);
    screen.onButton(Mfd::kKnobLargeUp);
    EXPECT_EQ(screen.range(), 5);
    press({1, 1});
    screen.onButton(Mfd::kKnobSmallUp);
    EXPECT_EQ(screen.range(), 5) << "on the speeds menu the knob sets speeds";
}

TEST_F(MfdScreen, FuelResetNeedsTwoMorePressesOnTheFuelPageOfItsOwnSide) {
    const FuelSystem& fuel = runFuelSystem();
    // 60 frames that burn 7 lb each: 420 lb on both counters.
    for (int frame = 0; frame <= 60; ++frame) {
        // Frame 0 only sets the starting 3000 lb in each tank; frames 1 to 60 each take 3.5 lb
        // from both.
        tankPounds(3000.0 - 3.5 * frame, 3000.0 - 3.5 * frame);
    }
    ASSERT_FLOAT_EQ(fuel.fuelUsed2(), 420.0f);
    press({0, 3});
    EXPECT_EQ(mfd(1).lowerPage(), Mfd::kFuelPage);
    EXPECT_FALSE(mfd(1).fuelResetArmed());
    press({3});
    EXPECT_TRUE(mfd(1).fuelResetArmed());
    // Leaving for the hydraulic page and coming back disarms, so two more presses on the fuel page
    // are needed; they clear only the used-fuel counter of side 1.
    press({4, 3});
    EXPECT_FALSE(mfd(1).fuelResetArmed()) << "another page disarms";
    EXPECT_EQ(mfd(1).lowerPage(), Mfd::kFuelPage);
    press({3});
    EXPECT_FLOAT_EQ(fuel.fuelUsed1(), 420.0f) << "armed only";
    press({3});
    EXPECT_FLOAT_EQ(fuel.fuelUsed1(), 0.0f);
    EXPECT_FLOAT_EQ(fuel.fuelUsed2(), 420.0f);
    EXPECT_FALSE(mfd(1).fuelResetArmed());
}

TEST_F(MfdScreen, SpeedRowsSelectCycleAndTakeTheKnob) {
    Adc& adc = bench.adc;
    press({1, 1});
    // 1, 1 opens the speeds menu and 2 selects the V1 row, whose speed counts as set from then on.
    press({2});
    EXPECT_FALSE(adc.referenceSpeedUnset()[0]);
    EXPECT_EQ(adc.selectedSpeedBug(), 1);
    press({Mfd::kKnobLargeUp, Mfd::kKnobLargeUp, Mfd::kKnobLargeUp, Mfd::kKnobSmallUp});
    ASSERT_EQ(adc.referenceSpeeds()[0], 120);
    press({3});
    EXPECT_EQ(adc.referenceSpeeds()[1], 120) << "VR starts from V1";
    press({2});
    EXPECT_EQ(adc.selectedSpeedBug(), 1);
    press({Mfd::kKnobLargeUp, Mfd::kKnobSmallUp, Mfd::kKnobSmallUp});
    EXPECT_EQ(adc.referenceSpeeds()[0], 132);
    // Selecting V2 copies VR's 120 (taken from V1 when VR was selected), not V1's later 132.
    press({4});
    EXPECT_EQ(adc.referenceSpeeds()[2], 120) << "V2 starts from VR";
    EXPECT_EQ(adc.selectedSpeedBug(), 3);
    const struct { int32_t state; } cycle[] = {{1}, {0}, {2}, {1}};
    for (const auto& step : cycle) {
        // Further presses on the selected V2 row cycle its state 1, 0, 2, 1, and the cycle leaves
        // no bug selected, so the large decrements below change nothing.
        press({4});
        EXPECT_EQ(adc.referenceSpeedStates()[2], step.state);
    }
    press({Mfd::kKnobLargeDown, Mfd::kKnobLargeDown, Mfd::kKnobLargeDown, Mfd::kKnobLargeDown,
           Mfd::kKnobLargeDown});
    EXPECT_EQ(adc.referenceSpeeds()[0], 132) << "no bug is selected after the cycle";
    // Leaving to the MFD menu keeps the last selected row.
    press({0});
    EXPECT_EQ(mfd(1).menuLevel(), Mfd::kMfdMenu);
    EXPECT_EQ(mfd(1).selectedSpeedRow(), 3);
}

TEST_F(MfdScreen, TheFmsSourceShowsTheActiveFixOrDashesWithoutLnav) {
    // The panel's source button sets the flag; the FMS keeps the LNAV output.
    bench.aircraft().flightDirector()->selectNavigationSource(1, true);
    LnavState& lnav = *bench.fms.lnavState();
    lnav.valid = true;
    lnav.ident = "ABC";
    lnav.distanceToGo = 12.34;
    // The 300 s time to go is drawn as minutes and the 12.34 distance with one decimal; the -0.5
    // cross-track shows as 0.50L, as crossTrackText gives.
    lnav.timeToGo = 300.0;
    lnav.crossTrackError = -0.5;
    drawn();
    picture("FmsSource");
    EXPECT_GT(count(Mfd::kMagenta, 16, 15, 40, 20), 20) << "FMS1";
    EXPECT_GT(count(Mfd::kMagenta, 16, 35, 40, 20), 20) << "the fix";
    EXPECT_GT(count(Mfd::kMagenta, 16, 55, 36, 20), 20) << "12.3";
    EXPECT_GT(count(Mfd::kMagenta, 16, 75, 20, 20), 5) << "5 minutes";
    EXPECT_GT(count(0xFFFFFFFF, 175, 276, 50, 20), 20) << "0.50L";
    lnav.valid = false;
    drawn();
    // Without valid LNAV, yellow dashes replace the fix, distance and time, and the cross-track
    // goes.
    EXPECT_EQ(count(Mfd::kMagenta, 16, 35, 40, 60), 0);
    EXPECT_GT(count(Mfd::kYellow, 16, 35, 40, 60), 20) << "dashes";
    EXPECT_EQ(count(0xFFFFFFFF, 175, 276, 50, 20), 0) << "no cross-track without LNAV";
}

TEST_F(MfdScreen, ThePlanViewShowsTheRouteWithItsMarksAndIdentsOnlyWithData) {
    bench.fms.position.latitude = 47.35;
    bench.fms.position.longitude = 8.25;
    ASSERT_TRUE(enterMapRoute(bench.fms));
    const FlightPlan& plan = activeFlightPlan;
    const std::size_t pLeg = plan.activeLeg + 1;
    ASSERT_EQ(plan.legs[pLeg].wpt.ident, "P");
    const std::optional<FlightPlan::RouteMarker> placed =
        plan.markerAt(plan.legs[plan.activeLeg].distance + plan.legs[pLeg].distance / 2.0, "TOD");
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->leg, pLeg);
    ProfileMarkers markers(plan.legCount());
    markers[pLeg].push_back(placed->point);
    activeFlightPlan.setProfile(enteredProfile(activeFlightPlan), {}, markers);
    const PilotPoint& marker = placed->point;
    // Input 5 turns on the plan view; three small increments take the range to 50.
    press({5, Mfd::kKnobSmallUp, Mfd::kKnobSmallUp, Mfd::kKnobSmallUp});
    ASSERT_EQ(mfd().range(), 50);
    // North up, 110 units for 50 nm, from the present position at the view's centre.
    const auto onPlan = [](double latitude, double longitude) {
        const FlatEarth origin(47.35, 8.25);
        double east = 0.0;
        double north = 0.0;
        origin.eastNorthTo(latitude, longitude, east, north);
        // 2.2 pixels per nautical mile around the centre (200, 130); a point 10 nm east and 10 nm
        // north lands at (222, 108).
        return platform::gfx::PointF{200 + 2.2 * east, 130 - 2.2 * north};
    };
    drawn();
    picture("PlanWithData");
    const auto active = onPlan(47.2, 8.3);
    const auto tod = onPlan(marker.latitude, marker.longitude);
    EXPECT_GT(count(Mfd::kMagenta, active.x - 9, active.y - 9, 18, 18), 10) << "active star";
    EXPECT_GT(count(Mfd::kMagenta, active.x + 12, active.y - 16, 24, 18), 10) << "ABC";
    EXPECT_GT(count(0xFFF5F5F5, tod.x - 6, tod.y - 9, 12, 18), 8) << "TOD diamond";
    EXPECT_GT(count(0xFFFFFFFF, tod.x + 12, tod.y - 16, 30, 18), 10) << "TOD ident";
    // Input 1 then 4 turns the data off, as in the menu table; the star stays, but the idents go.
    press({1, 4});
    drawn();
    EXPECT_GT(count(Mfd::kMagenta, active.x - 9, active.y - 9, 18, 18), 10) << "the star stays";
    EXPECT_EQ(count(Mfd::kMagenta, active.x + 12, active.y - 16, 24, 18), 0) << "no ident";
}

// A leg across an ocean is drawn along its great circle near the aircraft, however few pieces
// the plan keeps for it: one of hundreds of miles drawn as a single chord would lie miles off.
TEST_F(MfdScreen, ALegAcrossAnOceanIsDrawnAlongItsGreatCircle) {
    const FlightPlanContext& context = bench.fms.planContext();
    FlightPlan& plan = activeFlightPlan;
    plan.setOrigin(regionFix("ZZAA", 47.0, 8.0, WaypointKind::Airport), context);
    const Waypoint far = regionFix("ZZFA", 40.0, -70.0, WaypointKind::Airport);
    plan.setDestination(far, context);
    ASSERT_TRUE(plan.insertWaypoint(far, 0, false, context));
    const double length = GcNav::distanceBetween(47.0, 8.0, 40.0, -70.0);
    ASSERT_GT(length, 3000.0);
    const auto alongTheLeg = [&](double nm) {
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(47.0, 8.0).intermediatePoint(40.0, -70.0, nm / length, latitude, longitude);
        return std::pair{latitude, longitude};
    };
    // Where a chord of an eighth of the leg lies furthest from the great circle.
    const double centre = length * 4.5 / 8.0;
    const auto [latitude, longitude] = alongTheLeg(centre);
    bench.fms.position.latitude = latitude;
    bench.fms.position.longitude = longitude;
    press({5, Mfd::kKnobSmallUp, Mfd::kKnobSmallUp, Mfd::kKnobSmallUp});
    ASSERT_EQ(mfd().range(), 50);
    const FlatEarth origin(latitude, longitude);
    drawn();
    picture("PlanAcrossAnOcean");
    // At 2.2 pixels per mile the ±40 nm points lie 88 pixels either side of the aircraft, all
    // within the 50 nm view, so each must have ink in a 7 by 7 box on the drawn curve.
    for (const double offset : {-40.0, -20.0, 0.0, 20.0, 40.0}) {
        const auto [pointLatitude, pointLongitude] = alongTheLeg(centre + offset);
        double east = 0.0;
        double north = 0.0;
        origin.eastNorthTo(pointLatitude, pointLongitude, east, north);
        const double x = 200 + 2.2 * east;
        const double y = 130 - 2.2 * north;
        EXPECT_GT(count(0xFFF5F5F5, static_cast<int>(x) - 3, static_cast<int>(y) - 3, 7, 7), 0)
            << offset << " nm along from the aircraft";
    }
}

TEST_F(MfdScreen, ReadingsOfTheDataFieldsAndTheTrafficTags) {
    const struct {
        double crossTrack;
        const char* shown;
    } crossTracks[] = {{0.004, "0.0"}, {-0.004, "0.0"},   {-0.5, "0.50L"}, {0.5, "0.50R"},
                       {1.5, "1.5R"},  {-99.94, "99.9L"}, {120.0, "120R"}, {130.0, ""}};
    for (const auto& c : crossTracks) {
        // Below 0.005 either sign shows 0.0; below 1, two decimals and a side; from 1, one
        // decimal; from 100, whole numbers; at 130 nothing is shown.
        EXPECT_EQ(Mfd::crossTrackText(c.crossTrack), c.shown) << c.crossTrack;
    }
    const struct {
        float celsius;
        const char* shown;
    } temperatures[] = {{-0.4f, "0"}, {0.49f, "0"}, {-0.5f, "-0"}, {-0.6f, "-1"}, {15.2f, "+15"}};
    for (const auto& c : temperatures) {
        // Rounded to whole degrees with a sign above zero; -0.5 keeps its minus as -0, while -0.4
        // and 0.49 show 0.
        EXPECT_EQ(Mfd::temperatureText(c.celsius), c.shown) << c.celsius;
    }
    const struct {
        int32_t range;
        const char* half;
    } ranges[] = {{5, "2.5"}, {25, "12.5"}, {10, "5"}, {1000, "500"}, {300, "150"}};
    for (const auto& c : ranges) {
        EXPECT_EQ(Mfd::halfRangeText(c.range), c.half) << c.range;
    }
    const struct {
        int32_t relative, flightLevel;
        bool flightLevelTag;
        const char* tag;
    } tags[] = {{-5, 0, false, "-05"}, {123, 0, false, "??"},  {0, 0, false, "+00"},
                {28, 0, false, "+28"}, {-100, 0, false, "??"}, {5, 95, true, "FL095"}};
    for (const auto& c : tags) {
        EXPECT_EQ(Mfd::tcasTag(c.relative, c.flightLevel, c.flightLevelTag), c.tag);
    }
}

TEST_F(MfdScreen, ReadingsOfTheSystemPages) {
    const struct {
        float psi;
        bool unpowered;
        MfdReading shown;
    } pressures[] = {{3000, false, {"3000", Mfd::kGreen}},
                     {1250, false, {"1200", Mfd::kYellow, Mfd::kYellow}},
                     {3250, false, {"3200", Mfd::kYellow, Mfd::kYellow}},
                     {4500, false, {"4000", Mfd::kYellow, Mfd::kYellow}},
                     {40, false, {"0", Mfd::kYellow, Mfd::kYellow}},
                     {2950, false, {"2900", Mfd::kGreen}},
                     {3000, true, {"- - - -", Mfd::kYellow}}};
    for (const auto& c : pressures) {
        // Rounded down to 100 psi (1250 shows 1200, 2950 shows 2900), capped at 4000; 40 shows 0.
        // Values outside the green band are yellow and boxed, and unpowered shows yellow dashes.
        const MfdReading shown = Mfd::hydraulicPressureReading(c.psi, c.unpowered);
        EXPECT_EQ(shown.text, c.shown.text) << c.psi;
        EXPECT_EQ(shown.colour, c.shown.colour) << c.psi;
        EXPECT_EQ(shown.box, c.shown.box) << c.psi;
    }
    const struct {
        float t, green, max, height;
    } brakes[] = {{100, 200, 600, 10}, {200, 200, 600, 20},       {400, 200, 600, 30},
                  {600, 200, 600, 40}, {999, 1000, 1000, 19.98f}, {1000, 1000, 1000, 40},
                  {-50, 200, 600, 0}};
    for (const auto& c : brakes) {
        // 0 to 20 up to the green limit, then 20 to 40 up to the maximum: 100 of 200 gives 10, 400
        // gives 20 + 200/400 × 20 = 30, and 999 with both limits at 1000 gives 19.98; below zero
        // gives 0.
        EXPECT_NEAR(Mfd::brakePointerHeight(c.t, c.green, c.max), c.height, 1e-3) << c.t;
    }
    const struct {
        float quantity;
        const char* shown;
        Mfd::Argb colour;
    } tanks[] = {{3000, "3000", Mfd::kGreen}, {1239.9f, "1230", Mfd::kGreen},
                 {880, "880", Mfd::kYellow},  {879, "870", Mfd::kYellow},
                 {450, "450", Mfd::kYellow},  {449, "440", Mfd::kRed}};
    for (const auto& c : tanks) {
        EXPECT_EQ(Mfd::fuelQuantityText(c.quantity), c.shown);
        // Text is rounded down to 10 lb; the colour turns yellow at or below 880 and red below
        // 450.
        EXPECT_EQ(Mfd::fuelLevelColour(c.quantity, 880, 450), c.colour) << c.quantity;
    }
    const struct {
        float celsius;
        MfdReading shown;
    } fuelTemperatures[] = {{-0.3f, {"0", Mfd::kGreen}},
                            {-40, {"-40", Mfd::kYellow, Mfd::kYellow}},
                            {-39.6f, {"-40", Mfd::kGreen}}};
    for (const auto& c : fuelTemperatures) {
        // The colour comes from the unrounded value: -39.6 shows -40 but stays green, while -40
        // itself is yellow and boxed.
        const MfdReading shown = Mfd::fuelTemperatureReading(c.celsius);
        EXPECT_EQ(shown.text, c.shown.text);
        EXPECT_EQ(shown.colour, c.shown.colour) << c.celsius;
        EXPECT_EQ(shown.box, c.shown.box) << c.celsius;
    }
    const struct {
        float celsius;
        const char* shown;
    } cabins[] = {{23.4f, "23"}, {-0.3f, "0"},  {-0.5f, "0"}, {0.5f, "0"},
                  {-0.6f, "-1"}, {-1.5f, "-2"}, {55, "50"}};
    for (const auto& c : cabins) {
        // Rounded to whole degrees, with -0.5 and 0.5 giving 0 and -1.5 giving -2; 55 shows 50.
        EXPECT_EQ(Mfd::cabinTemperatureText(c.celsius), c.shown) << c.celsius;
    }
    const struct {
        float psi;
        MfdReading shown;
    } oxygen[] = {
        {1780, {"1780", Mfd::kGreen}}, {399, {"390", Mfd::kYellow}}, {249, {"240", Mfd::kRed}}};
    for (const auto& c : oxygen) {
        // Rounded down to 10 psi; 399 shows yellow and 249 red.
        EXPECT_EQ(Mfd::oxygenReading(c.psi).text, c.shown.text);
        EXPECT_EQ(Mfd::oxygenReading(c.psi).colour, c.shown.colour) << c.psi;
    }
}

TEST_F(MfdScreen, ReadingsOfTheElectricalSynoptic) {
    const struct {
        float volts, amps;
        bool on;
        MfdReading volt, amp;
    } sources[] = {
        {28.3f, 187.9f, true, {"28.3", Mfd::kGreen}, {"185", Mfd::kGreen}},
        {28.0f, 403.0f, true, {"28.0", Mfd::kGreen}, {"400", Mfd::kGreen}},
        {28.0f, 405.0f, true, {"28.0", Mfd::kGreen}, {"405", Mfd::kYellow, Mfd::kYellow}},
        {28.0f, 700.0f, true, {"28.0", Mfd::kGreen}, {"600", Mfd::kYellow, Mfd::kYellow}},
        {0.0f, 0.0f, false, {"0.0", Mfd::kYellow, Mfd::kYellow}, {"0", Mfd::kYellow, Mfd::kYellow}},
        {43.0f, 0.0f, true, {"40.0", Mfd::kGreen}, {"0", Mfd::kGreen}},
    };
    for (const auto& c : sources) {
        // Amps round down to 5 (187.9 shows 185) and are capped at 600, yellow and boxed above
        // 400; volts are capped at 40.0; a source that is off shows both readings yellow and
        // boxed.
        const auto shown = Mfd::sourceReadings(c.volts, c.amps, c.on);
        for (int i = 0; i < 2; ++i) {
            const MfdReading& expected = i == 0 ? c.volt : c.amp;
            EXPECT_EQ(shown[i].text, expected.text) << c.volts << " " << c.amps;
            EXPECT_EQ(shown[i].colour, expected.colour) << expected.text;
            EXPECT_EQ(shown[i].box, expected.box) << expected.text;
        }
    }
    const struct {
        float celsius;
        bool automatic;
        MfdReading volt, degrees;
    } batteries[] = {
        {30, true, {"24.0", Mfd::kGreen}, {"30", Mfd::kGreen}},
        {71.6f, true, {"24.0", Mfd::kGreen}, {"71", Mfd::kRed, Mfd::kRed}},
        {30, false, {"24.0", Mfd::kYellow, Mfd::kYellow}, {"30", Mfd::kYellow, Mfd::kYellow}},
        {80, false, {"24.0", Mfd::kYellow, Mfd::kYellow}, {"80", Mfd::kRed, Mfd::kRed}},
        {-45, true, {"24.0", Mfd::kGreen}, {"-40", Mfd::kGreen}},
    };
    for (const auto& c : batteries) {
        // The temperature shows whole degrees, clamped at -40, and 71.6 turns red; without
        // automatic mode the volts and a normal temperature are yellow and boxed.
        const auto shown = Mfd::batteryReadings(24.0f, c.celsius, c.automatic);
        for (int i = 0; i < 2; ++i) {
            const MfdReading& expected = i == 0 ? c.volt : c.degrees;
            EXPECT_EQ(shown[i].text, expected.text) << c.celsius;
            EXPECT_EQ(shown[i].colour, expected.colour) << c.celsius << " " << expected.text;
            EXPECT_EQ(shown[i].box, expected.box) << c.celsius << " " << expected.text;
        }
    }
}

TEST_F(MfdScreen, EachSystemsPageDrawsWhatItsSystemsHold) {
    bench.ahrs.onGround = true;
    fadec.requestReset();
    engine1.oilQuantity = 5.4f;
    engine2.oilQuantity = 9.0f;
    // A nonzero first exit opening shows the door open; engine 1's 5.4 oil quantity boxes it,
    // while engine 2's 9.0 does not.
    mechanisation.exitOpen = {0.1f, 0.0f};
    drawn();
    picture("EngineDoorOpen");
    EXPECT_GT(count(Mfd::kRed, 235, 366, 6, 6), 30) << "main door square red";
    EXPECT_GT(count(Mfd::kRed, 214, 374, 44, 3), 40) << "DOOR OPEN box";
    EXPECT_GT(count(Mfd::kYellow, 28, 385, 42, 2), 30) << "low oil box of engine 1";
    EXPECT_EQ(count(Mfd::kYellow, 150, 385, 42, 2), 0) << "no box for engine 2";

    hydraulic1.pressure = 3000.0f;
    hydraulic1.quantity = 1.0f;
    hydraulic2.pressure = 1000.0f;
    hydraulic2.quantity = 0.9f;
    mechanisation.scaleMaxGreen = 200.0f;
    mechanisation.scaleMax = 600.0f;
    mechanisation.brakeTemperatureLeft = 400.0f;
    mechanisation.brakeTemperatureRight = 100.0f;
    mechanisation.brakeSensor1Unpowered = true;
    // Input 0 then 4 opens the hydraulic page; system 2's 1000 psi is below the green band and
    // gets its box.
    press({0, 4});
    drawn();
    picture("Hydraulic");
    EXPECT_GT(count(Mfd::kGreen, 35, 347, 5, 4), 4) << "quantity 1.0 points green at x 37";
    EXPECT_GT(count(Mfd::kYellow, 197, 347, 5, 4), 4) << "quantity 0.9 points yellow";
    EXPECT_GT(count(Mfd::kYellow, 198, 360, 42, 2), 30) << "low pressure box of system 2";

    runFuelSystem();
    bench.panel().setVariable("GENERAL ENG FUEL PUMP SWITCH", 1, 1.0);
    // Pump switch 1 on; tank 2 at 449 lb is below the 450 red limit, and the total takes that
    // tank's red.
    tankPounds(3000.0, 449.0);
    press({3});
    drawn();
    picture("Fuel");
    EXPECT_GT(count(Mfd::kGreen, 34, 366, 5, 3), 3) << "tank 1 pointer at y 367.68";
    EXPECT_GT(count(Mfd::kRed, 288, 345, 38, 2), 30) << "red box of tank 2";
    EXPECT_GT(count(Mfd::kRed, 190, 345, 50, 2), 30) << "the total takes the lower tank's red";

    pneumatic.ecsIndicatorValue = 249.0f;
    press({2});
    drawn();
    picture("Environment");
    EXPECT_GT(count(Mfd::kRed, 248, 371, 5, 6), 8) << "red oxygen pointer near the foot";

    // With generator 1 off and buses 1, 2 and 3 powered, bus 0 is drawn dead and the GEN1 volts
    // are boxed.
    setSourceSwitch(bench.network, Electric::kGenerator1Switch, false);
    bench.network.power({1, 2, 3});
    bench.step();
    press({5});
    drawn();
    picture("Electrical");
    EXPECT_GT(count(Mfd::kGreen, 28, 358, 80, 4), 200) << "bus 1 powered";
    EXPECT_GT(count(Mfd::kYellow, 152, 358, 88, 4), 200) << "bus 0 dead";
    EXPECT_GT(count(Mfd::kYellow, 26, 316, 40, 2), 30) << "GEN1 off: boxed volts";
}

} // namespace
} // namespace tavi::test

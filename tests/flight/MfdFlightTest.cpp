// The multifunction displays on the stand-in's flight model: cold and dark, on the runway and in
// the take-off roll with the field around the aircraft, cruising along a route with a hold and an
// orbit at every range, the heading lost with its avionics master, the ILS approach on the NAV
// source, and a traffic advisory that brings up the TCAS page.
#include "airframe/Electric.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/Tcas.h"
#include "avionics/Transponder.h"
#include "displays/Mfd.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/FlatEarth.h"
#include "platform/Angles.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/KeyEvents.h"
#include "sim/Geodesy.h"
#include "support/FlightScenario.h"
#include "support/IlsApproach.h"
#include "support/MapRoute.h"
#include "support/MfdKeys.h"
#include "support/OverheadSwitches.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

// Each test gets a fresh FlightScenario, one 400 by 476 surface that every draw overwrites, and a
// TempFolder that receives the screen-state pictures.
class MfdFlightTest : public testing::Test {
protected:
    // activeFlightPlan and TransponderMode are globals that outlive the fixture, so resetting them
    // here keeps a route or a TA/RA mode set by one test out of the next.
    ~MfdFlightTest() override {
        resetGlobalFlightPlans();
        TransponderMode = kTransponderStandby;
    }

    Mfd& mfd(int side = 1) {
        // Side 1 picks the left MFD and any other value the right one; the cast takes the display
        // in that slot to be an Mfd.
        return *static_cast<Mfd*>(flight.aircraft().display(side == 1 ? kMfdLeft : kMfdRight));
    }
    // Draws the side's screen at its logical size and keeps a picture of the state.
    void draw(const std::string& state, int side = 1) {
        const int slot = side == 1 ? kMfdLeft : kMfdRight;
        // An ASSERT in this void helper returns only from the helper, so the calling test goes on
        // after a failed draw.
        ASSERT_TRUE(drawScreen(mfd(side), slot, surface)) << state;
        EXPECT_FALSE(writeScreenState(flight.aircraft(), slot, folder.path(), state).empty());
    }
    int count(uint32_t colour, double x, double y, double width, double height) const {
        // Reads the surface the last draw filled, so it must follow the draw of the state being
        // checked.
        return inkCount(surface, colour, x, y, width, height);
    }
    // Where a point of the earth stands on the heading-up map of side 1, from the FMS position.
    platform::gfx::PointF onMap(double latitude, double longitude) {
        // The map is heading-up with its centre at (200, 212) and 162 units per range. At a 25 nm
        // range a point 10 nm ahead lands 64.8 units straight above the centre, at (200, 147.2).
        const Fms& fms = *flight.aircraft().fms();
        const FlatEarth origin(fms.position.latitude, fms.position.longitude);
        double east = 0.0;
        double north = 0.0;
        double distance = 0.0;
        double bearing = 0.0;
        origin.offsetTo(latitude, longitude, east, north, distance, bearing);
        const double scale = 162.0 / mfd().range();
        const double angle = toRadians(bearing - flight.headingTrue());
        return {200.0 + scale * distance * std::sin(angle),
                212.0 - scale * distance * std::cos(angle)};
    }
    // Where a point of the earth stands on the north-up plan view of side 1 centred on a fix.
    platform::gfx::PointF onPlan(double centreLatitude, double centreLongitude) {
        const Fms& fms = *flight.aircraft().fms();
        // The offset runs from the given centre to the FMS position, so the point returned is
        // where the aircraft stands. The plan view is north-up, centred at (200, 130), with 110
        // units per range: at 25 nm an aircraft 10 nm due south of the centre lands at (200, 174).
        const FlatEarth origin(centreLatitude, centreLongitude);
        double east = 0.0;
        double north = 0.0;
        double distance = 0.0;
        double bearing = 0.0;
        origin.offsetTo(fms.position.latitude, fms.position.longitude, east, north, distance,
                        bearing);
        const double scale = 110.0 / mfd().range();
        const double angle = toRadians(bearing);
        return {200.0 + scale * distance * std::sin(angle),
                130.0 - scale * distance * std::cos(angle)};
    }
    void press(std::initializer_list<int> inputs) {
        // Inputs go to side 1's onButton in the order given, so a sequence walks the same menu
        // steps a crew would.
        for (int input : inputs) {
            mfd().onButton(input);
        }
    }

    FlightScenario flight;
    platform::gfx::Surface surface{400, 476};
    TempFolder folder;
};

TEST(MfdColdAndDark, BothScreensStayBlack) {
    // startupMode=0 keeps the aircraft unpowered; the module is started only after the aircraft is
    // placed on the ground.
    FlightScenario dark("[Startup]\nstartupMode=0\n");
    dark.simulator().placeOnGround(47.0, 7.98, 90.0);
    dark.module.startModule();
    dark.fly(2.0);
    TempFolder folder;
    platform::gfx::Surface surface{400, 476};
    for (int slot : {kMfdLeft, kMfdRight}) {
        ASSERT_TRUE(drawScreen(*dark.aircraft().display(slot), slot, surface));
        // Every one of the 400 × 476 = 190,400 pixels must be opaque black.
        EXPECT_EQ(inkCount(surface, 0xFF000000, 0, 0, 400, 476), 400 * 476) << slot;
        EXPECT_FALSE(writeScreenState(dark.aircraft(), slot, folder.path(), "ColdAndDark").empty());
    }
}

TEST_F(MfdFlightTest, OnlyAWiderRangeFetchesTheNearbyDataAgain) {
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.fly(0.5);
    ASSERT_TRUE(mfd().nearbyDataLoaded());
    const int32_t fetches = mfd().nearbyFetchCount();
    // Widening the range drops the loaded data at once. The next simulated step fetches it again,
    // so the fetch count rises by exactly one.
    press({Mfd::kKnobSmallUp});
    EXPECT_FALSE(mfd().nearbyDataLoaded()) << "10 nm";
    flight.fly(0.1);
    EXPECT_TRUE(mfd().nearbyDataLoaded());
    EXPECT_EQ(mfd().nearbyFetchCount(), fetches + 1);
    press({Mfd::kKnobSmallDown});
    EXPECT_TRUE(mfd().nearbyDataLoaded()) << "a narrower range keeps what it has";
    flight.fly(0.1);
    EXPECT_EQ(mfd().nearbyFetchCount(), fetches + 1);
}

TEST_F(MfdFlightTest, OnTheRunwayTheFieldAndItsNavaidsStandAroundTheAircraft) {
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    // Ends with one step up of the small knob, the same widening that the test above shows makes
    // the 10 nm range.
    press({1, 3, 3, 3, 0, Mfd::kKnobSmallUp});
    flight.fly(0.5);
    ASSERT_TRUE(mfd().nearbyDataLoaded());
    bool secondaryFound = false;
    bool tenMilesNorth = false;
    for (const Airport& airport : mfd().nearbyAirports()) {
        secondaryFound = secondaryFound || airport.ident == "ZZAX";
        tenMilesNorth = tenMilesNorth || airport.ident == "ZZAB";
    }
    EXPECT_FALSE(secondaryFound) << "only primary airports";
    EXPECT_TRUE(tenMilesNorth) << "a 10 nm range still searches 30 nm";
    draw("TakeOffStand");
    const auto field = onMap(47.0, 8.0);
    EXPECT_GT(count(Mfd::kCyan, field.x - 8, field.y - 8, 16, 16), 15) << "ZZAA's circle";
    const auto ndb = onMap(47.05, 8.1);
    EXPECT_GT(count(Mfd::kGreen, ndb.x - 8, ndb.y - 8, 16, 16), 15) << "NDB AB";

    const int32_t fetches = mfd().nearbyFetchCount();
    // The brake event is pressed only when the token shows the brake set, so a brake that is
    // already released is left alone.
    if (flight.simulator().panel.token(kParkingBrakeToken) != 0.0) {
        flight.pressKey(kParkingBrakeEvent);
    }
    flight.setThrustLevers(72.0);
    // 72 on the levers with up to 90 s to reach 100 kt; the fetch count is read before the roll so
    // any refetch during it shows.
    ASSERT_TRUE(flight.flyUntil(90.0, [&] { return flight.indicatedKnots() >= 100.0; }));
    draw("TakeOffRoll");
    EXPECT_EQ(mfd().nearbyFetchCount(), fetches) << "the roll stays within 0.2 degrees";
    // The same box at (10, 175) must hold magenta once airborne on the ILS approach, so an empty
    // box here means no wind is drawn on the ground.
    EXPECT_EQ(count(Mfd::kMagenta, 10, 175, 100, 30), 0) << "no wind on the ground";
}

TEST_F(MfdFlightTest, CruiseAlongTheRouteAtEveryRangeInBothViews) {
    flight.startInFlight(47.35, 8.25, 10000.0, 45.0, 250.0);
    ASSERT_TRUE(enterMapRoute(*flight.aircraft().fms()));
    flight.fly(2.0);
    press({1, 3, 3, 3, 0});
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_LT(plan.activeLeg, plan.legs.size());
    EXPECT_EQ(plan.legs[plan.activeLeg].wpt.ident, "ABC");
    // Finds a leg whose drawn path starts with a turn, which proves the route gives the map an arc
    // to draw.
    const auto arc = std::find_if(plan.legs.begin(), plan.legs.end(), [](const FlightPlanLeg& leg) {
        return !leg.drawnPath().empty() &&
               leg.drawnPath().front().turnDirection != kSegmentStraight;
    });
    EXPECT_NE(arc, plan.legs.end()) << "a fly-by turn on the route";
    // Range indices 0 to 8 are drawn one picture each; only the 25 nm picture is checked for the
    // active fix's magenta star at ABC.
    for (int i = 0; i < 9; ++i) {
        selectRange(mfd(), i);
        flight.fly(0.1);
        draw("Cruise" + std::to_string(mfd().range()) + "Nm");
        if (mfd().range() == 25) {
            const auto active = onMap(47.2, 8.3);
            EXPECT_GT(count(Mfd::kMagenta, active.x - 10, active.y - 10, 20, 20), 15)
                << "ABC's star is magenta";
        }
    }
    // The pictures drawn after this press are named as plan-view ones, and later calls to
    // selectPlanView(false) bring the map back.
    press({5});
    for (int i = 0; i < 9; ++i) {
        selectRange(mfd(), i);
        flight.fly(0.1);
        draw("CruisePlan" + std::to_string(mfd().range()) + "Nm");
    }
    selectRange(mfd(), 2);
    press({1, 2, 1, 1});
    EXPECT_EQ(plan.nextFixOffset, 1) << "SKP twice steps to the fix after the active one";
    draw("CruisePlanCentredOnP");
    // The symbol's wing tips, 11 units either side of its axis, away from the route's lines.
    const auto wingTips = [&](platform::gfx::PointF at, double heading) {
        // The wing tips lie across the heading: at heading 0 they are at x ± 11 from the centre
        // point, and at heading 90 at y ± 11. A 4 by 4 box is sampled around each tip.
        const double angle = toRadians(heading);
        const double acrossX = 11.0 * std::cos(angle);
        const double acrossY = 11.0 * std::sin(angle);
        return std::pair{count(Mfd::kLineWhite, at.x + acrossX - 2, at.y + acrossY - 2, 4, 4),
                         count(Mfd::kLineWhite, at.x - acrossX - 2, at.y - acrossY - 2, 4, 4)};
    };
    const auto [right, left] = wingTips(onPlan(47.5, 8.5), flight.headingTrue());
    EXPECT_GT(right, 0) << "the aircraft where it is, south-west of P";
    EXPECT_GT(left, 0);
    // With the view centred on P, the plan centre (200, 130) must carry no white at either wing
    // tip, so the aircraft is not drawn on P.
    EXPECT_EQ(wingTips({200, 130}, 0.0), std::pair(0, 0)) << "nothing of it on P";
    selectPlanView(mfd(), false);
    ASSERT_FALSE(mfd().planMode());
    flight.fly(0.1);
    draw("CruiseMapCentredOnP");
    // The heading-up map centre (200, 214) is checked the same way: the map must follow the
    // aircraft, and the aircraft is off-screen at 25 nm.
    EXPECT_EQ(wingTips({200, 214}, 0.0), std::pair(0, 0)) << "off the map at 25 nm, not on P";
    press({1, 2, 2, 2});
    EXPECT_EQ(plan.nextFixOffset, -1);
}

// North up, the plan view's aircraft points along its true heading.
TEST_F(MfdFlightTest, ThePlanViewsAircraftPointsAlongItsHeading) {
    for (const double heading : {0.0, 90.0, 180.0, 270.0}) {
        // Each heading gets its own scenario; the fixture's flight is not used here, only its
        // surface and folder.
        FlightScenario turned;
        turned.startInFlight(47.35, 8.25, 10000.0, heading, 250.0);
        turned.fly(1.0);
        Mfd& screen = *static_cast<Mfd*>(turned.aircraft().display(kMfdLeft));
        selectPlanView(screen, true);
        turned.fly(0.1);
        ASSERT_TRUE(drawScreen(screen, kMfdLeft, surface));
        writeScreenState(turned.aircraft(), kMfdLeft, folder.path(),
                         "PlanHeading" + std::to_string(static_cast<int>(heading)));
        // The nose, 14 units from the centre (200, 130) along the heading.
        const double angle = toRadians(turned.headingTrue());
        // The nose is sampled 12 units out along the true heading. The point mirrored through the
        // centre, (400 − x, 260 − y), must stay free of white, so the symbol does not point the
        // other way. At heading 90 the nose is at (212, 130) and the mirror at (188, 130).
        const double noseX = 200.0 + 12.0 * std::sin(angle);
        const double noseY = 130.0 - 12.0 * std::cos(angle);
        EXPECT_GT(count(Mfd::kLineWhite, noseX - 2, noseY - 2, 4, 4), 0) << heading;
        EXPECT_EQ(count(Mfd::kLineWhite, 400.0 - noseX - 2, 260.0 - noseY - 2, 4, 4), 0) << heading;
    }
}

TEST_F(MfdFlightTest, HeadingLostWithItsAvionicsMasterShowsTheFlagAndNothingOnTheMap) {
    flight.startInFlight(47.35, 8.25, 10000.0, 45.0, 250.0);
    ASSERT_TRUE(enterMapRoute(*flight.aircraft().fms()));
    press({1, 3, 3, 3, 0});
    setAvionicsMaster1(*flight.aircraft().electric(), false);
    flight.fly(1.0);
    // Only avionics master 1 is switched off, and MFD 1 must stay powered, so the flag and the
    // dashes come from the lost heading and not from a dark screen.
    ASSERT_FALSE(mfd(1).unpowered) << "MFD 1 is fed from the other side";
    draw("HeadingFailed");
    EXPECT_GT(count(Mfd::kRed, 178, 92, 44, 32), 30) << "HDG FAIL";
    EXPECT_GT(count(Mfd::kYellow, 180, 16, 40, 22), 10) << "dashes for the heading";
    EXPECT_EQ(count(Mfd::kMagenta, 60, 50, 280, 230), 0) << "no track pointer nor plan";
}

TEST_F(MfdFlightTest, TheHeadingBugStandsOnTheArcOrPointsToItsSide) {
    flight.startInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
    const double heading = flight.aircraft().ahrs()->unit(1).heading;
    const struct {
        double offset;
        bool left, right, onArc;
    } cases[] = {{-90, true, false, false},
                 {90, false, true, false},
                 {30, false, false, true},
                 {-63, false, false, true},
                 {64, false, true, false}};
    for (const auto& c : cases) {
        // The 360 added before the modulo keeps offsets down to −360 from going negative: with
        // heading 90, an offset of −90 gives 360 % 360 = 0.
        flight.setHeadingBug(static_cast<int32_t>(std::lround(heading + c.offset + 360.0)) % 360);
        flight.fly(0.5);
        draw("HeadingBug" + std::to_string(static_cast<int>(c.offset)));
        // The expected spot on the arc uses the bug and heading as read back, 170 units from the
        // map centre, so rounding of the bug does not move the sampled box.
        const double b =
            toRadians(flight.fd().headingBug() - flight.aircraft().ahrs()->unit(1).heading);
        const double x = 200.0 + 170.0 * std::sin(b);
        const double y = 212.0 - 170.0 * std::cos(b);
        // The cases show an asymmetric edge: −63 still stands on the arc, while 64 is already
        // shown by the right-hand pointer.
        EXPECT_EQ(count(Mfd::kCyan, 14, 98, 24, 24) > 10, c.left) << c.offset;
        EXPECT_EQ(count(Mfd::kCyan, 362, 98, 24, 24) > 10, c.right) << c.offset;
        EXPECT_EQ(count(Mfd::kCyan, x - 10, y - 10, 20, 20) > 10, c.onArc) << c.offset;
    }
}

TEST_F(MfdFlightTest, IlsApproachShowsTheStationOnTheNavSource) {
    IlsApproach approach(flight);
    approach.setUp();
    flight.fly(5.0);
    draw("IlsApproach");
    EXPECT_GT(count(Mfd::kGreen, 16, 35, 40, 20), 20) << "IAAL";
    EXPECT_GT(count(Mfd::kGreen, 16, 55, 36, 20), 20) << "DME distance";
    EXPECT_GT(count(Mfd::kMagenta, 10, 175, 100, 30), 10) << "wind in the air";
}

TEST_F(MfdFlightTest, ATrafficAdvisoryBringsUpTheTcasPageUntilItEnds) {
    flight.startInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
    TransponderMode = kTransponderTaRa;
    mfd().onButton(0);
    mfd().onButton(2);
    flight.fly(3.0);
    const sim::FlightState& own = flight.simulator().flight.state();
    // Intruder 77 starts 9 nm ahead, 300 ft above, flying 270 at 250 kt, which closes head-on with
    // the eastbound aircraft. Intruder 78 starts 5 nm away on bearing 200, 1,500 ft above, flying
    // the same way as the aircraft.
    const sim::GeoPoint ahead = sim::destination({own.latitude, own.longitude}, 90.0, 9.0);
    flight.simulator().traffic.addIntruder(
        77, sim::TrafficStart::absolute(ahead, flight.altitudeFeet() + 300.0), {270.0, 250.0, 0.0});
    const sim::GeoPoint far = sim::destination({own.latitude, own.longitude}, 200.0, 5.0);
    flight.simulator().traffic.addIntruder(
        78, sim::TrafficStart::absolute(far, flight.altitudeFeet() + 1500.0), {90.0, 250.0, 0.0});
    flight.fly(4.0);
    draw("TrafficAround", 2);
    // Side 2's lower page is checked as the engine page after 4 s of traffic, before the advisory
    // is awaited.
    EXPECT_EQ(mfd(2).lowerPage(), Mfd::kEnginePage);
    // The pop-up is awaited for up to 60 s; once the advisory ends, up to 90 s more are allowed
    // for the lower page to return to the page chosen by the button presses.
    ASSERT_TRUE(flight.flyUntil(60.0, [&] { return mfd().lowerPage() == Mfd::kTcasPage; }));
    EXPECT_TRUE(mfd().tcasPoppedUp());
    draw("TrafficAdvisory");
    EXPECT_GT(count(Mfd::kYellow, 180, 236, 40, 14), 20)
        << "the intruder's yellow circle, pulled in to the range ring ahead";
    EXPECT_GT(count(0xFFFFFFFF, 72, 231, 40, 16), 10) << "TCAS";
    ASSERT_TRUE(flight.flyUntil(90.0, [&] { return mfd().lowerPage() != Mfd::kTcasPage; }));
    EXPECT_EQ(mfd().lowerPage(), Mfd::kEnvironmentPage) << "back to the page shown before";
    draw("TrafficAdvisoryEnded");
}

} // namespace
} // namespace tavi::test

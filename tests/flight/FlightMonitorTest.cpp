#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/CduInitialisation.h"
#include "support/ConstrainedRoute.h"
#include "support/DrawnPath.h"
#include "support/FlightScenario.h"
#include "support/LegPathWriter.h"
#include "support/LnavRoute.h"
#include "support/ProgressToLine.h"
#include "support/StandInPerformance.h"
#include "support/TypedRoute.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// LNAV captures the route's first leg; then the crew disconnects the autopilot and lets the
// aircraft fly on hands off through the turn at WPA, LNAV still on the flight director.
void flyStraightThroughTheTurnUnderLnav() {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    flight.pressAutopilotEngage();
    ASSERT_FALSE(flight.autopilot().engaged());
    flight.fly(240.0);
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

// The flight director in VS -1,000: the crew follows its pitch bar down for a while, then holds
// 5 degrees nose up by hand with the thrust for 210 kt.
void climbByHandInVerticalSpeedDown() {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 6000.0, 0.0, 210.0);
    flight.pressKey(kFlightDirectorToggleEvent);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(-1000);
    flight.fly(30.0, [&] {
        flight.followPitchBar();
        flight.holdSpeed(210.0);
    });
    flight.fly(60.0, [&] {
        flight.holdPitch(-5.0);
        flight.holdSpeed(210.0);
    });
}

// The autopilot engaged in VS at a start outside the speed envelope: 300 kt at 6,000 ft, where
// VMO is 250 kt, or 125 kt clean, under the 155 kt the low-speed protection holds. The
// protections bring the speed back, but not before it has been far outside for some seconds.
void engageOutsideTheEnvelope(double knots, double lever) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 6000.0, 90.0, knots);
    flight.setThrustLevers(lever);
    flight.pressAutopilotEngage();
    flight.fd().selectVerticalSpeedMode(true);
    flight.fly(60.0);
}

TEST(FlightMonitor, FailsAFlightUnderTheAutopilotOutsideTheSpeedEnvelope) {
    EXPECT_NONFATAL_FAILURE(engageOutsideTheEnvelope(300.0, FlightScenario::kIdleLever),
                            "Flight monitor: outside the speed envelope");
    EXPECT_NONFATAL_FAILURE(engageOutsideTheEnvelope(125.0, FlightScenario::kClimbLever),
                            "Flight monitor: outside the speed envelope");
}

TEST(FlightMonitor, FailsAFlightThatLeavesTheDrawnPathUnderLnav) {
    EXPECT_NONFATAL_FAILURE(flyStraightThroughTheTurnUnderLnav(),
                            "Flight monitor: off the drawn path");
}

// A route north to WPA and back south to WPB, flown hands off as above: past WPA the aircraft
// flies on north, away from WPB, for minutes, LNAV engaged all the while.
void flyOnAwayFromTheRouteUnderLnav() {
    static constexpr std::array<LnavRoute::Fix, 3> kBackSouth{{
        {"WPA", 47.1667, 8.0},
        {"WPB", 47.0, 8.05},
        {"ZZAE", 47.6666666666667, 8.0},
    }};
    FlightScenario flight;
    LnavRoute route(flight, kBackSouth, LnavRoute::kSpeed);
    ASSERT_TRUE(route.setUp());
    flight.pressAutopilotEngage();
    flight.fly(420.0);
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

// The flight fails with the message among what else it breaks.
template <class Fly>
bool failsAmongOthers(Fly fly, const std::string& expected) {
    testing::TestPartResultArray failures;
    {
        testing::ScopedFakeTestPartResultReporter reporter(&failures);
        fly();
    }
    bool found = false;
    for (int i = 0; i < failures.size(); ++i) {
        found |= std::string(failures.GetTestPartResult(i).message()).find(expected) !=
                 std::string::npos;
    }
    return found;
}

// The monitor fails it for the minutes without progress, among what else it breaks.
TEST(FlightMonitor, FailsAFlightThatMakesNoProgressUnderLnav) {
    EXPECT_TRUE(
        failsAmongOthers(flyOnAwayFromTheRouteUnderLnav, "Flight monitor: no progress under LNAV"));
}

// LNAV on a long leg north; the crew turns 30 degrees right in HDG for 20 s, then back onto
// the leg's course with NAV armed: the aircraft flies on beside the path, half a mile off, outside
// the quarter mile the flight director captures within, for three minutes.
void flyBesideThePathWithNavArmed() {
    static constexpr std::array<LnavRoute::Fix, 2> kNorth{{
        {"WPA", 47.5, 8.0},
        {"ZZAE", 47.6666666666667, 8.0},
    }};
    FlightScenario flight;
    LnavRoute route(flight, kNorth, LnavRoute::kSpeed);
    ASSERT_TRUE(route.setUp());
    const double course = flight.headingMagnetic();
    flight.setHeadingBug(static_cast<int32_t>(std::lround(course + 30.0)));
    flight.pressKey(kHeadingModeEvent);
    route.fly(20.0);
    flight.setHeadingBug(static_cast<int32_t>(std::lround(course)));
    flight.pressKey(kNavModeEvent);
    route.fly(180.0);
    EXPECT_EQ(flight.fd().armedLateralMode(), FdLateralMode::Lnav);
}

// LNAV on the route's first leg; a minute on, the active leg's drawn path moves by a hundredth of
// a mile between two frames with no crew action and no fix passed, as a layout for the legs
// ahead that drew the active leg again would move it.
void redrawTheActiveLegWithoutTheCrew() {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    route.fly(60.0);
    FlightPlan& plan = activeFlightPlan;
    const std::size_t active = plan.activeLeg;
    std::vector<PathSegment> pieces = plan.legs[active].drawnPath();
    ASSERT_FALSE(pieces.empty());
    pieces.back().endLatitude += 0.0002;
    LegPathWriter::draw(plan, active, pieces);
    route.fly(5.0);
}

TEST(FlightMonitor, FailsAFlightWhoseActiveLegIsDrawnAgainWithoutTheCrew) {
    EXPECT_TRUE(failsAmongOthers(redrawTheActiveLegWithoutTheCrew,
                                 "Flight monitor: active path drawn anew without the crew"));
}

// LNAV on the route's first leg; ten seconds on, a speed constraint appears on the next leg between
// two frames, written into the leg by something other than the plan, which counts no change.
void constrainTheNextLegAroundThePlan() {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    route.fly(10.0);
    FlightPlan& plan = activeFlightPlan;
    ASSERT_LT(plan.activeLeg + 1, plan.legs.size());
    LegConstraints& constraints = plan.legs[plan.activeLeg + 1].vnav;
    constraints.speed = 200;
    constraints.hasSpeed = true;
    route.fly(2.0);
}

TEST(FlightMonitor, FailsAFlightWhoseLegsChangeWithoutThePlansCount) {
    EXPECT_TRUE(failsAmongOthers(constrainTheNextLegAroundThePlan,
                                 "Flight monitor: legs changed without the plan's count"));
}

// The arc drawn again from its start on the same course at a share of its radius, round the same
// sweep: the same turn with a step in its curvature where it begins.
PathSegment sameTurnAtRadius(const PathSegment& arc, double share) {
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    const double radius = arc.radius * share;
    double centreLatitude = 0.0;
    double centreLongitude = 0.0;
    GcNav(arc.startLatitude, arc.startLongitude)
        .destination(normalize360(centre.courseTo(arc.startLatitude, arc.startLongitude) + 180.0),
                     radius, centreLatitude, centreLongitude);
    double endLatitude = 0.0;
    double endLongitude = 0.0;
    GcNav(centreLatitude, centreLongitude)
        .destination(centre.courseTo(arc.endLatitude, arc.endLongitude), radius, endLatitude,
                     endLongitude);
    PathSegment redrawn =
        arcPiece(arc.startLatitude, arc.startLongitude, endLatitude, endLongitude, centreLatitude,
                 centreLongitude, radius, arc.turnDirection == kSegmentRightArc);
    redrawn.buildArc(true);
    return redrawn;
}

// The next leg's first piece drawn again at 95 percent of its radius between two frames, with no
// crew action and no fix passed, as a layout for the legs ahead that drew it for the next leg's
// speed would.
void redrawTheNextLegsFirstTurn() {
    FlightPlan& plan = activeFlightPlan;
    const std::size_t next = plan.activeLeg + 1;
    ASSERT_LT(next, plan.legs.size());
    std::vector<PathSegment> pieces = plan.legs[next].drawnPath();
    ASSERT_FALSE(pieces.empty());
    ASSERT_NE(pieces.front().turnDirection, kSegmentStraight);
    pieces.front() = sameTurnAtRadius(pieces.front(), 0.95);
    LegPathWriter::draw(plan, next, pieces);
}

// LNAV on the route's first leg, whose 30-degree turn at WPA runs on past the fix as the next
// leg's first piece; a minute on, that piece is drawn again: the turn the aircraft is about to fly
// has a step in it past the fix.
void redrawTheTurnPastTheFixWithoutTheCrew() {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    route.fly(60.0);
    ASSERT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg].drawnPath().back().turnDirection,
              kSegmentRightArc);
    ASSERT_NO_FATAL_FAILURE(redrawTheNextLegsFirstTurn());
    route.fly(5.0);
}

TEST(FlightMonitor, FailsAFlightWhoseActiveTurnIsDrawnAgainPastTheFixWithoutTheCrew) {
    EXPECT_TRUE(failsAmongOthers(redrawTheTurnPastTheFixWithoutTheCrew,
                                 "Flight monitor: active path drawn anew without the crew"));
}

class FlightMonitorTurnOut : public CduFlight {};

// North from ZZAA to a fix 12 nm out made one flown over on PATTERNS (FLYOVER), then right 90
// degrees: the active leg ends on its straight to the fix, and the next leg begins with a turn of
// its own over it, a leg ahead that a layout may draw for the speed the aircraft will have there.
// Drawn again, it fails nothing.
TEST_F(FlightMonitorTurnOut, LetsTheNextLegsOwnTurnAfterAFixFlownOverBeDrawnAgain) {
    const std::vector<TypedFix> fixes = routeFixes({{0.0, 12.0}, {90.0, 15.0}, {0.0, 10.0}});
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), 10000.0, 250.0, 0.0, 0.0));
    cduKey(cdu_key::kNav);
    key(kVkPageDown);
    lineKey(cdu_key::kR1);
    ASSERT_EQ(fms().currentPage, cdu_page::kPatterns);
    lineKey(cdu_key::kL2);
    ASSERT_EQ(fms().scratchPad().text(), "*FLYOVER*");
    ASSERT_NO_FATAL_FAILURE(enterOnLine(activeFlightPlan.legs[0].wpt.ident, cdu_key::kL1, ""));
    engageLnav();
    flight.fly(60.0, [&] { flight.holdSpeed(250.0); });
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_TRUE(plan.legs[plan.activeLeg].trmLeg.flyOver);
    ASSERT_EQ(plan.legs[plan.activeLeg].drawnPath().back().turnDirection, kSegmentStraight);
    ASSERT_NO_FATAL_FAILURE(redrawTheNextLegsFirstTurn());
    flight.fly(5.0, [&] { flight.holdSpeed(250.0); });
    EXPECT_EQ(flight.monitor.finding(FlightMonitor::Check::ActivePathRedrawn).count, 0);
}

// LNAV on the leg north to WPA, the route running straight on past it; 1 nm before WPA the
// simulator's slew carries the aircraft 2 nm east of its path, a little past abeam WPA, which LNAV
// passes in the next frame. With `headingSelected` the crew selects HDG just before the slew:
// LNAV passes the fix all the same, on a path flown in HDG, as it may up to 15 nm beside it.
void slewAbeamTheFix(FlightScenario& flight, bool headingSelected) {
    static constexpr std::array<LnavRoute::Fix, 2> kNorth{{
        {"WPA", 47.5, 8.0},
        {"ZZAE", 47.6666666666667, 8.0},
    }};
    LnavRoute route(flight, kNorth, LnavRoute::kSpeed);
    ASSERT_TRUE(route.setUp());
    const auto toWpa = [&flight] {
        const sim::FlightState& state = flight.simulator().flight.state();
        return GcNav::distanceBetween(state.latitude, state.longitude, 47.5, 8.0);
    };
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return toWpa() < 1.0; }, [&] { flight.holdSpeed(route.flownSpeed()); }));
    if (headingSelected) {
        flight.setHeadingBug(static_cast<int32_t>(std::lround(flight.headingMagnetic())));
        flight.pressKey(kHeadingModeEvent);
    }
    sim::FlightState slewed = flight.simulator().flight.state();
    slewed.latitude = 47.5 + 0.1 / 60.0;
    slewed.longitude = 8.0 + 2.0 / (60.0 * std::cos(toRadians(47.5)));
    flight.simulator().flight.place(slewed);
    flight.simulator().stepBy(0.05);
    ASSERT_EQ(activeFlightPlan.activeLeg, 1u);
    route.fly(10.0);
}

TEST(FlightMonitor, FailsAFixLnavSequencedFarFromIt) {
    EXPECT_TRUE(failsAmongOthers(
        [] {
            FlightScenario flight;
            slewAbeamTheFix(flight, false);
        },
        "Flight monitor: sequenced far from the fix"));
}

// HDG selected since the frame before, LNAV passed the fix without steering: the mode at the
// frame's end was HDG, the frame before's LNAV.
TEST(FlightMonitor, LeavesAFixPassedInHdgToWhatLnavMayDoThere) {
    FlightScenario flight;
    slewAbeamTheFix(flight, true);
    EXPECT_EQ(flight.monitor.finding(FlightMonitor::Check::Sequencing).count, 0)
        << flight.monitor.summary();
}

TEST(FlightMonitor, FailsAFlightWhoseArmedNavNeverCaptures) {
    EXPECT_NONFATAL_FAILURE(flyBesideThePathWithNavArmed(),
                            "Flight monitor: NAV armed, never captured");
}

// The route flown onto from 47N 8E heading north at the altitude and speed, PERFORMANCE INIT
// confirmed with the cruise.
void startNorthOnTheRoute(FlightScenario& flight, ConstrainedRoute& route,
                          const StandInProfile& profile, double altitude, double knots,
                          int32_t cruise) {
    ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, altitude, 0.0, knots));
    ASSERT_EQ(route.enterWeightsAndCruise(cruise), nullptr);
    confirmPerformanceByKeys(*flight.aircraft().fms());
}

// The crew of support/VnavCrew.h follows VNAV's pointer down from FL200 towards 8,000 ft at ID1;
// halfway down the simulator's slew drops the aircraft 400 ft at once, and the pointer with it.
// With `directTo`, the crew goes DIRECT TO the active fix on the straight route in that frame,
// which leaves the miles to fly as they were.
void slewDownInTheVnavDescent(bool directTo = false) {
    constexpr int32_t kCruise = 20000;
    static constexpr std::array<ConstrainedFix, 3> kDown{{
        {{"IX", 47.6, 8.0}, ""},
        {{"ID1", 47.9, 8.0}, "8000"},
        {{"IE1", 48.0, 8.0}, ""},
    }};
    FlightScenario flight;
    StandInProfile profile;
    ConstrainedRoute route{flight, kDown};
    VnavCrew crew{flight, profile.climbFeetPerMinute, kCruise};
    ASSERT_NO_FATAL_FAILURE(startNorthOnTheRoute(flight, route, profile, kCruise, 280.0, kCruise));
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return flight.altitudeFeet() < 15000.0; }, [&] { crew.fly(); }));
    if (directTo) {
        Fms& fms = *flight.aircraft().fms();
        for (int shown = 0; shown < 30 && fms.hasMessage(); ++shown) {
            pressCduKeys(fms, {cdu_key::kClr});
        }
        const std::string active = activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt.ident;
        pressCduKeys(fms, {cdu_key::kDir});
        for (const char character : active) {
            fms.typeCharacter(character);
        }
        fms.pressKey(cdu_key::kL1);
        const FlightPlanLeg& leg = activeFlightPlan.legs[activeFlightPlan.activeLeg];
        ASSERT_TRUE(leg.wpt.ident == active && leg.startKind == kStartDirectTo);
    }
    sim::FlightState dropped = flight.simulator().flight.state();
    dropped.altitudeFeet -= 400.0;
    flight.simulator().flight.place(dropped);
    flight.fly(20.0, [&] { crew.fly(); });
}

// Also where the crew's DIRECT TO comes in the same frame: only a new leg that changes the miles
// left to fly moves the profile under the aircraft.
TEST(FlightMonitor, FailsAFlightWhoseVnavPointerJumps) {
    EXPECT_NONFATAL_FAILURE(slewDownInTheVnavDescent(), "Flight monitor: VNAV deviation jump");
    EXPECT_NONFATAL_FAILURE(slewDownInTheVnavDescent(true), "Flight monitor: VNAV deviation jump");
}

// From 3,000 ft north along the route whose first fix, 24 nm on, the crew typed 6000: the crew
// climbs on in VS to the cruise's FL150, past 6,000 ft before the fix.
void climbPastTheConstraint() {
    constexpr int32_t kCruise = 15000;
    static constexpr std::array<ConstrainedFix, 3> kClimb{{
        {{"IC1", 47.4, 8.0}, "6000"},
        {{"IC2", 47.9, 8.0}, ""},
        {{"IC3", 48.6, 8.0}, ""},
    }};
    FlightScenario flight;
    StandInProfile profile;
    ConstrainedRoute route{flight, kClimb};
    ASSERT_NO_FATAL_FAILURE(startNorthOnTheRoute(flight, route, profile, 3000.0, 250.0, kCruise));
    flight.setAltitudePreselect(kCruise);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(2000);
    flight.flyUntil(
        300.0, [&] { return flight.altitudeFeet() > 8000.0; }, [&] { flight.holdSpeed(250.0); });
}

// The crew of support/VnavCrew.h at FL200 on the route north down to 8,000 ft at ID1. As the top
// of descent draws near, the simulator's slew carries the aircraft nm east and north: east, the
// crew first turns to HDG on the route's course and arms NAV once beside the route. The crew
// flies on until 1,000 ft below the cruise.
struct TopOfDescentRow {
    const char* name;
    double toGoAtSlew;
    double east;
    double north;
};

// The crew of support/VnavCrew.h at FL200 on a route north from 47N 8E.
class CruiseTowardsTheTop {
public:
    static constexpr int32_t kCruise = 20000;

    explicit CruiseTowardsTheTop(std::span<const ConstrainedFix> fixes)
        : route(flight, fixes), crew(flight, profile.climbFeetPerMinute, kCruise) {}

    // On the route at the cruise, PERFORMANCE INIT confirmed, until the top of descent is less
    // than `miles` ahead along the route.
    void flyUntilTheTopWithin(double miles) {
        ASSERT_NO_FATAL_FAILURE(
            startNorthOnTheRoute(flight, route, profile, kCruise, 280.0, kCruise));
        ASSERT_TRUE(flight.flyUntil(
            900.0, [&] { return toGo() < miles; }, [&] { crew.fly(); }));
    }
    double toGo() {
        const Fms& fms = *flight.aircraft().fms();
        return fms.predictions().route[PerfPrediction::TodDistance] - fms.routeDistanceFlown();
    }
    // The aircraft carried nm east and north by the simulator's slew.
    void carry(double east, double north) {
        sim::FlightState carried = flight.simulator().flight.state();
        carried.latitude += north / 60.0;
        carried.longitude += east / (60.0 * std::cos(toRadians(carried.latitude)));
        flight.simulator().flight.place(carried);
    }

    FlightScenario flight;
    StandInProfile profile;
    ConstrainedRoute route;
    VnavCrew crew;
};

void flyOverTheTopOfDescent(const TopOfDescentRow& row) {
    static constexpr std::array<ConstrainedFix, 3> kCruiseAndDown{{
        {{"IX", 47.6, 8.0}, ""},
        {{"ID1", 48.2, 8.0}, "8000"},
        {{"IE1", 48.3, 8.0}, ""},
    }};
    CruiseTowardsTheTop cruise(kCruiseAndDown);
    FlightScenario& flight = cruise.flight;
    ASSERT_NO_FATAL_FAILURE(cruise.flyUntilTheTopWithin(row.toGoAtSlew));
    const bool besideTheRoute = row.east != 0.0;
    if (besideTheRoute) {
        flight.setHeadingBug(static_cast<int32_t>(std::lround(flight.headingMagnetic())));
        flight.pressKey(kHeadingModeEvent);
    }
    cruise.carry(row.east, row.north);
    if (besideTheRoute) {
        flight.pressKey(kNavModeEvent);
        ASSERT_EQ(flight.fd().armedLateralMode(), FdLateralMode::Lnav);
    }
    ASSERT_TRUE(flight.flyUntil(
        300.0, [&] { return flight.altitudeFeet() < CruiseTowardsTheTop::kCruise - 1000.0; },
        [&] { cruise.crew.fly(); }));
}

// 12 nm before the top of descent the slew carries the aircraft 14 nm on along the route, and
// VNAV begins the descent 2 nm past its top.
constexpr TopOfDescentRow kCarriedFarPastTheTop{"CarriedFarPastTheTop", 12.0, 0.0, 14.0};

TEST(FlightMonitor, FailsAClimbPastAClimbConstraintBeforeItsFix) {
    EXPECT_NONFATAL_FAILURE(climbPastTheConstraint(), "Flight monitor: climb past a constraint");
}

TEST(FlightMonitor, FailsADescentBegunAwayFromItsTop) {
    EXPECT_NONFATAL_FAILURE(flyOverTheTopOfDescent(kCarriedFarPastTheTop),
                            "Flight monitor: descent begun off TOD");
}

// On the equator, where a degree is 60 nm: a leg 30 nm north from 0 N 0 E, then one 30 nm east,
// the top of descent drawn 10 nm along the second. The aircraft is measured from the point of the
// legs abeam it; the straight line from abeam the top 10 nm off the route is what no aircraft
// flying beside the route can meet.
struct AlongToTopRow {
    const char* name;
    double north;
    double east;
    double toTop;
};

const AlongToTopRow kAlongToTopRows[] = {
    {"OnTheRouteBeforeTheTop", 30.0, 8.0, 2.0},   {"OnTheRoutePastTheTop", 30.0, 11.0, -1.0},
    {"AbeamTheTopOffTheRoute", 40.0, 10.0, 0.0},  {"OffTheRouteAMileShortOfAbeam", 39.0, 9.0, 1.0},
    {"OnTheLegBeforeTheCorner", 25.0, 0.0, 15.0}, {"BesideTheLegBeforeTheCorner", 25.0, -3.0, 15.0},
};

TEST(FlightMonitorTopOfDescent, MeasuresTheAircraftAlongTheDrawnLegsFromAbeamIt) {
    const auto at = [](double nm) {
        return nm / 60.0;
    };
    std::vector<FlightPlanLeg> legs(2);
    LegPathWriter::draw(legs[0], {straightPiece(0.0, 0.0, at(30.0), 0.0)});
    LegPathWriter::draw(legs[1], {straightPiece(at(30.0), 0.0, at(30.0), at(30.0))});
    for (const AlongToTopRow& row : kAlongToTopRows) {
        const std::optional<double> along =
            alongLegsToMark(legs, at(row.north), at(row.east), at(30.0), at(10.0));
        ASSERT_TRUE(along.has_value()) << row.name;
        EXPECT_NEAR(*along, row.toTop, 0.01) << row.name;
    }
    legs.insert(legs.begin() + 1, FlightPlanLeg());
    EXPECT_FALSE(alongLegsToMark(legs, at(30.0), at(8.0), at(30.0), at(10.0)).has_value())
        << "a leg between not drawn";
}

// Off the route VNAV leaves the cruise abeam the top.
const TopOfDescentRow kDescentAbeamTheTopRows[] = {
    {"TenMilesBesideTheRoute", 5.0, 10.0, 0.0},
    {"TenMilesBesideTheRouteAsTheTopComes", 0.6, 10.0, 0.0},
};

TEST(FlightMonitorTopOfDescent, PassesADescentBegunAbeamTheTopOffTheRoute) {
    for (const TopOfDescentRow& row : kDescentAbeamTheTopRows) {
        SCOPED_TRACE(row.name);
        flyOverTheTopOfDescent(row);
    }
}

// Carried from 0.3 nm before the top to 0.9 nm past it, on the route or beside it, the path
// leaves the cruise 0.9 nm from the top: the monitor fails it, among the pointer's jump.
const TopOfDescentRow kDescentOffTheTopRows[] = {
    {"CarriedPastTheTopOnTheRoute", 0.3, 0.0, 1.2},
    {"CarriedPastAbeamTheTopBesideTheRoute", 0.3, 10.0, 1.2},
};

TEST(FlightMonitorTopOfDescent, FailsADescentBegunAwayFromTheTop) {
    for (const TopOfDescentRow& row : kDescentOffTheTopRows) {
        EXPECT_TRUE(failsAmongOthers([&row] { flyOverTheTopOfDescent(row); },
                                     "Flight monitor: descent start off TOD"))
            << row.name;
    }
}

// DEL on the line of ACTIVE FLT PLAN that shows the fix, page by page, with the CDU's keys.
bool deleteOnActiveFlightPlan(Fms& fms, const std::string& ident) {
    pressCduKeys(fms, {cdu_key::kFpl});
    for (int page = 0; page < 4; ++page) {
        for (int32_t line = 1; line <= 3; ++line) {
            std::string shown;
            for (const char32_t c : fms.screen().rowText(2 * line)) {
                shown += c < 0x80 ? static_cast<char>(c) : '?';
            }
            if (shown.rfind(ident + " ", 0) == 0) {
                pressCduKeys(fms, {cdu_key::kDel, cdu_key::kL1 + line - 1});
                return true;
            }
        }
        pressCduKeys(fms, {cdu_key::kNext});
    }
    return false;
}

// The crew of support/VnavCrew.h at FL200 on the route north to IB, then out east to IW and back
// to ID1, down to 8,000 ft there. 1.5 nm before the top of descent, on the leg to IB, the crew
// deletes IW: the route 5.9 nm shorter puts the top 4.4 nm behind the aircraft, and VNAV begins the
// descent in that frame. With no edit, the simulator's slew carries the aircraft 5.9 nm on along
// the route in one frame instead, past the top as far.
void cutTheRouteBeforeTheTopOfDescent(bool byTheCrew) {
    static constexpr std::array<ConstrainedFix, 5> kCruiseOutAndDown{{
        {{"IA", 47.5, 8.0}, ""},
        {{"IB", 47.9, 8.0}, ""},
        {{"IW", 48.1, 8.2549}, ""},
        {{"ID1", 48.3, 8.0}, "8000"},
        {{"IE1", 48.4, 8.0}, ""},
    }};
    CruiseTowardsTheTop cruise(kCruiseOutAndDown);
    ASSERT_NO_FATAL_FAILURE(cruise.flyUntilTheTopWithin(1.5));
    ASSERT_EQ(activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt.ident, "IB");
    Fms& fms = *cruise.flight.aircraft().fms();
    if (byTheCrew) {
        ASSERT_TRUE(deleteOnActiveFlightPlan(fms, "IW"));
    } else {
        cruise.carry(0.0, 5.9);
    }
    const auto crewFlies = [&] {
        cruise.crew.fly();
    };
    cruise.flight.fly(1.0, crewFlies);
    EXPECT_TRUE(fms.perfInit().descentStarted);
    cruise.flight.fly(20.0, crewFlies);
}

TEST(FlightMonitor, PassesADescentBegunAsTheCrewsEditPutsTheTopBehind) {
    cutTheRouteBeforeTheTopOfDescent(true);
}

TEST(FlightMonitor, FailsADescentBegunAsTheTopFallsBehindWithNoEdit) {
    EXPECT_NONFATAL_FAILURE(cutTheRouteBeforeTheTopOfDescent(false),
                            "Flight monitor: descent begun off TOD");
}

TEST(FlightMonitor, FailsAClimbInADescentMode) {
    EXPECT_NONFATAL_FAILURE(climbByHandInVerticalSpeedDown(),
                            "Flight monitor: climb in a descent mode");
}

// The autopilot in VS -1,500 down to a preselect 800 ft above the flat ground: ASEL levels the
// descent off there, its vertical speed still past -300 fpm for some 20 s below 1,000 ft. The
// descent ends at the crew's altitude, not in the ground.
TEST(FlightMonitor, PassesADescentLevelledOffByAselLow) {
    FlightScenario flight;
    flight.startInFlight(46.0, 10.0, 2500.0, 90.0, 200.0);
    flight.engageAltitudeAndHeadingHold(2500.0);
    flight.fly(20.0, [&] { flight.holdSpeed(200.0); });
    flight.setAltitudePreselect(800);
    flight.fly(1.0);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(-1500);
    bool captured = false;
    flight.fly(150.0, [&] {
        flight.holdSpeed(200.0);
        captured |= flight.fd().verticalMode() == FdVerticalMode::Asel;
    });
    EXPECT_TRUE(captured);
    EXPECT_NEAR(flight.altitudeFeet(), 800.0, 50.0) << flight.monitor.summary();
    EXPECT_EQ(flight.monitor.finding(FlightMonitor::Check::IntoTerrain).count, 0);
}

// What the monitor's abeam figures must come to: every piece measured, the nearest of them, and
// along the pieces to the first of the nearest.
double nearestOfEveryPiece(std::span<const PathSegment> path, double latitude, double longitude) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const PathSegment& piece : path) {
        nearest = std::min(nearest, distanceFromPiece(piece, latitude, longitude));
    }
    return nearest;
}

double alongByEveryPiece(std::span<const PathSegment> path, double latitude, double longitude,
                         double reach) {
    double nearest = std::numeric_limits<double>::infinity();
    double along = 0.0;
    double before = 0.0;
    for (const PathSegment& piece : path) {
        if (before > reach) {
            break;
        }
        const double off = distanceFromPiece(piece, latitude, longitude);
        if (off < nearest) {
            nearest = off;
            along = before + std::clamp(piece.alongTrack(latitude, longitude), 0.0, piece.length());
        }
        before += piece.length();
    }
    return along;
}

PathSegment arcAbout(double centreLatitude, double centreLongitude, double radius,
                     double fromBearing, double toBearing, bool right) {
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    double endLatitude = 0.0;
    double endLongitude = 0.0;
    const GcNav centre(centreLatitude, centreLongitude);
    centre.destination(fromBearing, radius, startLatitude, startLongitude);
    centre.destination(toBearing, radius, endLatitude, endLongitude);
    PathSegment arc = arcPiece(startLatitude, startLongitude, endLatitude, endLongitude,
                               centreLatitude, centreLongitude, radius, right);
    arc.buildArc(true);
    return arc;
}

void expectFiguresOfEveryPiece(PiecesAbeam& abeam, std::span<const PathSegment> path,
                               double latitude, double longitude) {
    EXPECT_EQ(abeam.nearest(), nearestOfEveryPiece(path, latitude, longitude))
        << latitude << " " << longitude;
    for (const double reach : {0.0, 3.0, 12.0, std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(abeam.along(reach), alongByEveryPiece(path, latitude, longitude, reach))
            << latitude << " " << longitude << " within " << reach << " nm";
    }
}

// On the equator from 0 E, where a degree is 60 nm: a leg 24 nm long north through 0.5001 nm E;
// a short piece east towards 0 E, ending 0.5 nm short of it; a turn round to the west about
// 0.25 N 0.1 E and a straight piece back beside the first. From 0 N 0 E the short piece's end is
// the nearest, just nearer than the long leg, whose circle comes far nearer: the short piece's
// distance is all its circle promises, nothing to spare. Along the path, the first of pieces
// equally near counts.
TEST(FlightMonitorPiecesAbeam, MeasuresOnlyThePiecesThatMayBeNearestAndGivesTheFiguresOfAll) {
    const double legEast = 0.5001 / 60.0;
    std::vector<PathSegment> path{
        straightPiece(-0.2, legEast, 0.2, legEast),
        straightPiece(0.0, -0.02, 0.0, -0.5 / 60.0),
        arcAbout(0.25, 0.1, 3.0, 270.0, 90.0, true),
        straightPiece(0.25, 0.15, 0.25, 0.0),
    };
    PiecesAbeam abeam;
    const auto measureAt = [&](double latitude, double longitude) {
        abeam.measureFrom({path}, latitude, longitude);
        expectFiguresOfEveryPiece(abeam, path, latitude, longitude);
    };
    measureAt(0.0, 0.0);
    for (double latitude = -0.3; latitude <= 0.35; latitude += 0.01) {
        for (double longitude = -0.1; longitude <= 0.25; longitude += 0.01) {
            measureAt(latitude, longitude);
        }
    }
}

// Two pieces as near as each other, the later one longer, so that its circle comes nearer:
// along them is to the first.
TEST(FlightMonitorPiecesAbeam, TakesTheFirstOfPiecesEquallyNear) {
    const std::vector<PathSegment> path{straightPiece(47.0, -0.03, 47.0, -0.02),
                                        straightPiece(47.0, 0.10, 47.0, 0.02)};
    PiecesAbeam abeam({path}, 47.05, 0.0);
    ASSERT_EQ(distanceFromPiece(path[0], 47.05, 0.0), distanceFromPiece(path[1], 47.05, 0.0));
    EXPECT_EQ(abeam.along(std::numeric_limits<double>::infinity()), path[0].length());
}

// The plan lays its path out anew in the same room: a piece moved, a piece more, a piece fewer.
// The figures kept of each piece's shape are those of the piece as it now is.
TEST(FlightMonitorPiecesAbeam, MeasuresAPieceMovedInPlaceAsItNowIs) {
    std::vector<PathSegment> path{straightPiece(47.0, 8.0, 47.2, 8.0),
                                  straightPiece(47.2, 8.0, 47.2, 8.3)};
    path.reserve(3);
    PiecesAbeam abeam;
    const auto measureAt = [&](double latitude, double longitude) {
        abeam.measureFrom({path}, latitude, longitude);
        expectFiguresOfEveryPiece(abeam, path, latitude, longitude);
    };
    measureAt(47.1, 8.02);
    path[0] = straightPiece(47.0, 8.1, 47.2, 8.1);
    measureAt(47.1, 8.02);
    path[1] = arcAbout(47.2, 8.2, 6.0, 270.0, 0.0, true);
    measureAt(47.25, 8.12);
    path.push_back(straightPiece(47.3, 8.2, 47.3, 8.5));
    measureAt(47.28, 8.3);
    path.erase(path.begin());
    measureAt(47.1, 8.02);
}

// A position nm east and north of ZZAA.
std::array<double, 2> nearZzaa(double east, double north) {
    return {47.0 + north / 60.0, 8.0 + east / (60.0 * std::cos(toRadians(47.0)))};
}

PathSegment straightNearZzaa(double fromEast, double fromNorth, double toEast, double toNorth) {
    const auto [fromLatitude, fromLongitude] = nearZzaa(fromEast, fromNorth);
    const auto [toLatitude, toLongitude] = nearZzaa(toEast, toNorth);
    return straightPiece(fromLatitude, fromLongitude, toLatitude, toLongitude);
}

Waypoint airportAt(const char* ident, double latitude, double longitude) {
    Waypoint airport;
    airport.kind = WaypointKind::Airport;
    airport.ident = airport.aptIdent = ident;
    airport.latitude = latitude;
    airport.longitude = longitude;
    return airport;
}

// From ZZAA to WPA, 6 nm west and 5.5 nm north of it, a leg drawn north in two straights of 2 and
// 6 nm, round a loop of 270 degrees to the right on a 2.5-nm circle, and west to WPA, as a leg
// after a reversal loops round: for the four minutes from the second straight's point nearest WPA
// to the last straight's, the aircraft comes no nearer WPA.
TEST(FlightMonitor, CountsTheLegFlownOnFromWhereAJoinEndsOnItAsProgress) {
    FlightScenario flight;
    const auto [startLatitude, startLongitude] = nearZzaa(-0.05, 0.0);
    flight.startInFlight(startLatitude, startLongitude, 6000.0, 315.0, 210.0);
    flight.engageAltitudeAndHeadingHold(6000.0);
    Fms& fms = *flight.aircraft().fms();
    const auto [wpaLatitude, wpaLongitude] = nearZzaa(-6.0, 5.5);
    const std::array<RouteFix, 1> fixes{{{"WPA", wpaLatitude, wpaLongitude}}};
    ASSERT_TRUE(loadActiveRoute(fms.planContext(), airportAt("ZZAA", 47.0, 8.0),
                                airportAt("ZZAE", 47.6666666666667, 8.0), fixes));
    const auto [centreLatitude, centreLongitude] = nearZzaa(2.5, 8.0);
    LegPathWriter::draw(activeFlightPlan, 0,
                        {straightNearZzaa(0.0, 0.0, 0.0, 2.0), straightNearZzaa(0.0, 2.0, 0.0, 8.0),
                         arcAbout(centreLatitude, centreLongitude, 2.5, 270.0, 180.0, true),
                         straightNearZzaa(2.5, 5.5, -6.0, 5.5)});
    flight.fd().selectNavigationSource(1, true);
    const auto hold = [&] {
        flight.holdSpeed(210.0);
    };
    flight.fly(1.0, hold);
    // Beside the first straight, heading away from it in HDG 45 degrees off its course, the crew
    // presses NAV: LNAV engages at once and joins the leg by a turn drawn from the aircraft, which
    // runs past the first straight and ends on the second.
    flight.pressKey(kNavModeEvent);
    flight.fly(1.0, hold);
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    const LnavJoin* join = fms.lnavJoin();
    ASSERT_NE(join, nullptr);
    ASSERT_EQ(join->pieceEndedOn(activeFlightPlan.legs[0]), 1u);
    const FlightPlanLeg& leg = activeFlightPlan.legs[0];
    EXPECT_TRUE(flight.flyUntil(
        480.0, [&] { return leg.segmentIndex == 3; }, hold));
    EXPECT_EQ(flight.monitor.finding(FlightMonitor::Check::NoProgress).count, 0)
        << flight.monitor.summary();
}

// On the equator, nm north and east of 0 N 0 E: a join 2 nm east ending 1 nm along the second of
// a leg's straights north, after which the leg turns east. Along the join and on from its end,
// the point abeam past the leg's corner is 2 + 5 + 2 nm on; the first straight the join cut off
// counts nothing, nor does the part of the second before the join's end.
TEST(FlightMonitorPiecesAbeam, MeasuresAlongAJoinAndOnFromWhereItEndsOnTheLegsPath) {
    const auto at = [](double nm) {
        return nm / 60.0;
    };
    const std::vector<PathSegment> join{straightPiece(0.0, 0.0, 0.0, at(2.0))};
    const std::vector<PathSegment> leg{straightPiece(at(-4.0), at(2.0), at(-1.0), at(2.0)),
                                       straightPiece(at(-1.0), at(2.0), at(5.0), at(2.0)),
                                       straightPiece(at(5.0), at(2.0), at(5.0), at(6.0))};
    const std::span<const PathSegment> path(leg);
    const auto alongAsFlown = [&](double north, double east, double reach) {
        PiecesAbeam abeam({join, path.first(1), path.subspan(1)}, at(north), at(east));
        return abeam.along(reach, {{0}, {2, 1.0}});
    };
    EXPECT_NEAR(alongAsFlown(5.1, 4.0, 8.0), 9.0, 1e-3);
    EXPECT_NEAR(alongAsFlown(3.0, 2.1, 8.0), 5.0, 1e-3);
    EXPECT_NEAR(alongAsFlown(-0.5, 2.1, 8.0), 2.0, 1e-3) << "abeam the part cut off";
    EXPECT_NEAR(alongAsFlown(5.1, 4.0, 6.5), 7.0, 1e-3) << "the corner's piece out of reach";
}

// Two readings of the TO line of WPA 20 s apart, in LNAV on the equator, where a degree is 60 nm:
// the aircraft flew 1.36 nm east, straight at the fix 11 nm on, and the second reading is taken
// with what the crew's changes of the plan added to the miles to the fix in between.
struct ToLineReadingsRow {
    const char* name;
    double second;
    double addedByCrew;
    bool frozen;
};

const ToLineReadingsRow kToLineReadingsRows[] = {
    {"FollowsTheAircraft", 9.6, 0.0, false},
    {"StandsWithNothingAdded", 11.0, 0.0, true},
    // A hold laid out wider for the crew's speed, as the line stood at 11.0 nm.
    {"StandsWhereALayoutAddedWhatWasFlown", 11.0, 1.31, false},
    {"FollowsTheAircraftAndALayout", 10.9, 1.26, false},
    {"JumpsByALayoutThenStands", 12.3, 1.31, true},
};

TEST(FlightMonitorToLine, TakesOutWhatTheCrewsChangesAddedAndHoldsTheRestToTheAircraft) {
    for (const ToLineReadingsRow& row : kToLineReadingsRows) {
        ToLineFreezeWatch watch;
        const double moved = 1.36 / 60.0;
        EXPECT_FALSE(watch.frozen({"WPA", 11.0, 11.0, 0.0, 0.0, true, true, 4.0}));
        EXPECT_EQ(watch.frozen({"WPA", row.second, 11.0 - 1.36, 0.0, moved, true, true,
                                4.0 + row.addedByCrew}),
                  row.frozen)
            << row.name;
    }
}

// The same fix read after the crew's action has nothing to stand against, nor has a new fix.
TEST(FlightMonitorToLine, LeavesAReadingAfterAnActionOrOfAnotherFixAlone) {
    ToLineFreezeWatch watch;
    EXPECT_FALSE(watch.frozen({"WPA", 11.0, 11.0, 0.0, 0.0, true, true, 0.0}));
    watch.startAfresh();
    EXPECT_FALSE(watch.frozen({"WPA", 11.0, 9.6, 0.0, 1.4 / 60.0, true, true, 0.0}));
    EXPECT_FALSE(watch.frozen({"WPB", 11.0, 8.2, 0.0, 2.8 / 60.0, true, true, 0.0}));
    EXPECT_TRUE(watch.frozen({"WPB", 11.0, 6.8, 0.0, 4.2 / 60.0, true, true, 0.0}));
}

// The same route flown by the autopilot in LNAV passes every check.
TEST(FlightMonitor, PassesTheRouteFlownByTheAutopilotInLnav) {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    route.fly(600.0);
    EXPECT_GE(flight.monitor.fixesSequenced(), 3);
    EXPECT_LT(flight.monitor.worstPathDistance(), 1.0);
    std::printf("LNAV route: %s\n", flight.monitor.summary().c_str());
}

} // namespace
} // namespace tavi::test

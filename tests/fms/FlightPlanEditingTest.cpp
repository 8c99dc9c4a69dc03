#include "FlightPlanTestSupport.h"
#include "avionics/AirData.h"
#include "fms/FlightPlan.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tavi::test {
namespace {

struct InsertCase {
    const char* name;
    const char* route;
    const char* ident;
    std::size_t index;
    bool withDiscontinuity;
    bool accepted;
    const char* result;
};

class InsertWaypointTest : public testing::TestWithParam<InsertCase> {};

TEST_P(InsertWaypointTest, EditsTheRoute) {
    const InsertCase& c = GetParam();
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom(c.route);
    EXPECT_EQ(plan.insertWaypoint(fix(c.ident), c.index, c.withDiscontinuity, context), c.accepted);
    EXPECT_EQ(routeOf(plan), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, InsertWaypointTest,
    testing::Values(InsertCase{"IntoEmptyPlan", "", "X", 0, true, true, "X"},
                    InsertCase{"Between", "P Q", "X", 1, false, true, "P X Q"},
                    InsertCase{"BetweenWithBreak", "P Q", "X", 1, true, true, "P X / Q"},
                    InsertCase{"AppendedGetsNoBreak", "P Q", "X", 2, true, true, "P Q X"},
                    InsertCase{"LaterCopyGoesStraightThere", "P Q R", "R", 1, true, true, "P R"},
                    InsertCase{"NextToACopyIsRefused", "P Q", "P", 1, false, false, "P Q"},
                    InsertCase{"BeforeACopyIsRefused", "P Q", "P", 0, false, false, "P Q"},
                    InsertCase{"AppendedCopyTidiesTheEarlierOne", "Q P", "P", 2, false, true,
                               "Q P"},
                    InsertCase{"PastTheEndIsRefused", "P Q", "X", 3, false, false, "P Q"}),
    [](const testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

TEST(FlightPlanEditingTest, AppendedCopyLeavesTheLaterLeg) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("Q P");
    plan.legs[1].via = "EARLIER";
    ASSERT_TRUE(plan.insertWaypoint(fix("P"), 2, false, context));
    ASSERT_EQ(plan.legCount(), 2u);
    EXPECT_EQ(plan.legs[1].via, "") << "the earlier P went";
}

TEST(FlightPlanEditingTest, InsertedLegTakesTheProcedureAround) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("A:1 B:3 C:2");
    ASSERT_TRUE(plan.insertWaypoint(fix("X"), 1, false, context));
    EXPECT_EQ(plan.legs[1].proc(), kProcStar);
    ASSERT_TRUE(plan.insertWaypoint(fix("Y"), 3, false, context));
    EXPECT_EQ(plan.legs[3].proc(), kProcApproach);

    plan = planFrom("A:2 B");
    ASSERT_TRUE(plan.insertWaypoint(fix("X"), 0, false, context));
    EXPECT_EQ(plan.legs[0].proc(), kProcSid);
    ASSERT_TRUE(plan.insertWaypoint(fix("Y"), 3, false, context));
    EXPECT_EQ(plan.legs[3].proc(), kProcRoute);
}

TEST(FlightPlanEditingTest, AirwayPointsComeWithTheirViaAndABreak) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P:1 Z:1");
    ASSERT_TRUE(plan.insertWaypoints(1, "UL9", {fix("X"), fix("Y")}, context));
    EXPECT_EQ(routeOf(plan), "P X Y / Z");
    EXPECT_EQ(plan.legs[1].via, "UL9");
    EXPECT_EQ(plan.legs[2].via, "UL9");
    EXPECT_EQ(plan.legs[1].proc(), kProcStar) << "the kind of the leg that was at the index";
    EXPECT_FALSE(plan.insertWaypoints(6, "UL9", {fix("X")}, context));
}

struct TidyCase {
    const char* name;
    const char* route;
    const char* result;
};

class TidyRulesTest : public testing::TestWithParam<TidyCase> {};

TEST_P(TidyRulesTest, RemovesOneRedundancyPerRule) {
    const TidyCase& c = GetParam();
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom(c.route);
    plan.removeRedundantLegs(context);
    EXPECT_EQ(routeOf(plan), c.result);
}

INSTANTIATE_TEST_SUITE_P(Routes, TidyRulesTest,
                         testing::Values(TidyCase{"Clean", "P Q R", "P Q R"},
                                         TidyCase{"SameFixTwice", "P P Q", "P Q"},
                                         TidyCase{"OneRepeatPerCall", "P P Q Q", "P Q Q"},
                                         TidyCase{"BackOverABreak", "P / P", "P"},
                                         TidyCase{"BackOverAHeadingLeg", "P FM P", "P"},
                                         TidyCase{"BackOverAFixIsKept", "P Q P", "P Q P"},
                                         TidyCase{"TrailingBreak", "P Q /", "P Q"},
                                         TidyCase{"TwoBreaks", "P / / Q", "P / Q"}),
                         [](const testing::TestParamInfo<TidyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FlightPlanEditingTest, LockedPlanIsNotTidied) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P P /");
    plan.locked = true;
    plan.removeRedundantLegs(context);
    EXPECT_EQ(routeOf(plan), "P P /");
}

TEST(FlightPlanEditingTest, DeleteLegTidiesTheRest) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q P R");
    EXPECT_FALSE(plan.deleteLeg(4, context));
    ASSERT_TRUE(plan.deleteLeg(1, context));
    EXPECT_EQ(routeOf(plan), "P R");
}

TEST(FlightPlanEditingTest, BreakAppendedAtTheEndGoesAtTheNextTidy) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q");
    ASSERT_TRUE(plan.insertDiscontinuity(2, false, context));
    EXPECT_EQ(routeOf(plan), "P Q /");
    plan.removeRedundantLegs(context);
    EXPECT_EQ(routeOf(plan), "P Q");
    EXPECT_FALSE(plan.insertDiscontinuity(3, true, context));
}

TEST(FlightPlanEditingTest, ActiveLegStaysOnItsLegWhenFlownLegsGo) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P P Q R");
    plan.activeLeg = 3;
    plan.removeRedundantLegs(context);
    EXPECT_EQ(routeOf(plan), "P Q R");
    EXPECT_EQ(plan.activeLeg, 2u);
    EXPECT_EQ(plan.legs[plan.activeLeg].wpt.ident, "R");

    ASSERT_TRUE(plan.insertWaypoint(fix("X"), 1, false, context));
    EXPECT_EQ(plan.legs[plan.activeLeg].wpt.ident, "R");
}

class DirectToTest : public testing::Test {
protected:
    DirectToTest() {
        context.latitude = 0.5;
        context.longitude = 0.7;
        context.variation = 3.0f;
        context.altitudeFt = 8123.6f;
        context.timeMs = 4242;
    }

    void expectDirectStart(const FlightPlan& plan) const {
        const FlightPlanLeg& active = plan.legs[plan.activeLeg];
        EXPECT_EQ(active.src.ident, "DIRECT");
        EXPECT_EQ(active.src.kind, WaypointKind::DatabaseWaypoint);
        EXPECT_EQ(active.src.latitude, 0.5);
        EXPECT_EQ(active.src.longitude, 0.7);
        EXPECT_EQ(active.src.variation, 3.0);
        EXPECT_EQ(active.src.elevation, 8123);
        EXPECT_EQ(active.startKind, kStartDirectTo);
        EXPECT_EQ(active.legType(), TerminalLegType::TF);
        EXPECT_EQ(active.holding.enteredTime, 4242u);
    }

    // In the air tracking north at a true airspeed, with VNAV's command on the legs and the crew's
    // selection in kt indicated (0 for none).
    void flyNorth(bool performanceConfirmed, double trueAirspeed, double vnavCommand,
                  double selected) {
        context.inAir = true;
        context.track = 0.0;
        context.confirmed = performanceConfirmed;
        context.command = vnavCommand;
        context.airspeed = trueAirspeed;
        context.selected = selected;
    }

    FakeFlightPlanContext context;
};

TEST_F(DirectToTest, ToAFixAheadDropsTheLegsBeforeIt) {
    FlightPlan plan = planFrom("P Q R S");
    plan.activeLeg = 1;
    plan.orbit.active = true;
    plan.orbit.entered = true;
    plan.pcdrTurn.active = 1;
    plan.pcdrTurn.passed = 1;
    ASSERT_TRUE(plan.directTo(fix("S"), context));
    EXPECT_EQ(routeOf(plan), "P S");
    EXPECT_EQ(plan.activeLeg, 1u);
    expectDirectStart(plan);
    EXPECT_FALSE(plan.orbit.active);
    EXPECT_FALSE(plan.orbit.entered);
    EXPECT_EQ(plan.pcdrTurn.active, 0);
    EXPECT_EQ(plan.pcdrTurn.passed, 0);
}

TEST_F(DirectToTest, ToAFixOutsideThePlanInsertsItWithABreak) {
    FlightPlan plan = planFrom("P Q R");
    plan.activeLeg = 1;
    ASSERT_TRUE(plan.directTo(fix("X"), context));
    EXPECT_EQ(routeOf(plan), "P X / Q R");
    EXPECT_EQ(plan.activeLeg, 1u);
    expectDirectStart(plan);
}

// A fix straight ahead within a mile, as after a hold left by EXIT HOLD just before it: the turn
// of a fraction of a degree onto it is drawn at the full bank's radius. At the bank the director
// would ask for so small a turn, the fix lay inside a 315-nm circle and the path ran 64 nm on
// and round the circle back to it.
TEST_F(DirectToTest, AFixJustAheadIsFlownStraightOn) {
    context.fullBankChange = 30.0;
    context.airspeed = 240.0;
    const Waypoint target = fix("S");
    for (const double offTrack : {-0.4, 0.0, 0.3, 2.0}) {
        SCOPED_TRACE(offTrack);
        FlightPlan plan = planFrom("P Q R S T");
        plan.activeLeg = 1;
        GcNav(target.latitude, target.longitude)
            .destination(normalize360(270.0 + offTrack), 0.8, context.latitude, context.longitude);
        context.track = 90.0;
        ASSERT_TRUE(plan.directTo(target, context));
        const FlightPlanLeg& active = plan.legs[plan.activeLeg];
        ASSERT_EQ(active.wpt.ident, "S");
        double length = 0.0;
        for (const PathSegment& piece : active.drawnPath()) {
            length += piece.length();
            EXPECT_LE(piece.radius, 1.2 + 1e-9);
        }
        EXPECT_LT(length, 0.85);
    }
}

TEST_F(DirectToTest, RefusedWithoutLegsOrToALegThatIsNoFixLeg) {
    FlightPlan empty = planFrom("");
    EXPECT_FALSE(empty.directTo(fix("X"), context));

    FlightPlan plan = planFrom("P Q R");
    plan.legs[2].manualTermination = true;
    EXPECT_FALSE(plan.directTo(fix("R"), context));
    EXPECT_EQ(routeOf(plan), "P Q R");
}

// The fix just flown is not searched for in the plan: a leg to it from the aircraft is flown, and
// the route goes on from it to the fix that was active, with no break.
TEST_F(DirectToTest, TheFixJustFlownIsFlownBackToAndTheRouteGoesOn) {
    FlightPlan plan = planFrom("P Q R");
    plan.activeLeg = 2;
    ASSERT_TRUE(plan.directTo(fix("Q"), context));
    EXPECT_EQ(routeOf(plan), "P Q Q R");
    EXPECT_EQ(plan.activeLeg, 2u);
    expectDirectStart(plan);
}

// In the air the leg turns from the aircraft's track, the shorter way or the way its procedure
// asks, onto the course to the fix, once on along the track for the 7 s the wings take to roll
// into the turn; the turn stays where it was drawn when the plan is laid out again for another
// speed, and the fix is turned by onto the next leg. On the ground, with no track, the leg runs
// straight from the aircraft.
TEST_F(DirectToTest, InTheAirTheLegTurnsFromTheTrackAndTheTurnStaysPut) {
    context.track = 0.0;
    context.airspeed = 240.0;
    for (const int32_t asked : {kTurnNone, kTurnLeft}) {
        FlightPlan plan = planFrom("P Q R S T");
        plan.legs[3].trmLeg.turnDirection = asked;
        plan.activeLeg = 1;
        ASSERT_TRUE(plan.directTo(fix("S"), context));
        ASSERT_EQ(routeOf(plan), "P S T");
        const FlightPlanLeg& active = plan.legs[plan.activeLeg];
        ASSERT_GE(active.drawnPath().size(), 4u);
        const PathSegment& rollIn = active.drawnPath().front();
        EXPECT_EQ(rollIn.turnDirection, kSegmentStraight);
        EXPECT_LT(GcNav::distanceBetween(rollIn.startLatitude, rollIn.startLongitude, 0.5, 0.7),
                  0.01);
        EXPECT_NEAR(normalize180(test::pieceCourse(rollIn, false)), 0.0, 0.5);
        EXPECT_NEAR(rollIn.length(), 240.0 * 7.0 / 3600.0, 0.01);
        const PathSegment first = active.drawnPath()[1];
        EXPECT_EQ(first.turnDirection, asked == kTurnLeft ? kSegmentLeftArc : kSegmentRightArc);
        EXPECT_NEAR(first.radius, 1.2, 1e-9);
        EXPECT_EQ(test::firstBreakInPath(active.drawnPath()), std::nullopt);
        EXPECT_EQ(active.drawnPath().back().turnDirection, kSegmentLeftArc) << "the fly-by onto T";

        context.airspeed = 400.0;
        context.windSpeed = 40.0;
        plan.recalculate(context);
        const PathSegment& again = plan.legs[plan.activeLeg].drawnPath()[1];
        EXPECT_EQ(again.turnDirection, first.turnDirection);
        EXPECT_EQ(again.radius, first.radius);
        EXPECT_EQ(again.endLatitude, first.endLatitude);
        EXPECT_EQ(again.endLongitude, first.endLongitude);
        context.airspeed = 240.0;
        context.windSpeed = 0.0;
    }

    context.track.reset();
    FlightPlan plan = planFrom("P Q R S T");
    plan.activeLeg = 1;
    ASSERT_TRUE(plan.directTo(fix("S"), context));
    const PathSegment& straight = plan.legs[plan.activeLeg].drawnPath().front();
    EXPECT_EQ(straight.turnDirection, kSegmentStraight);
    EXPECT_NEAR(GcNav::courseBetween(straight.startLatitude, straight.startLongitude,
                                     straight.endLatitude, straight.endLongitude),
                GcNav::courseBetween(0.5, 0.7, 0.0, 1.9), 0.01);
}

// The leg a DIRECT TO lays out from the aircraft is drawn once, for the fastest speed it may be
// flown at: the speed flown, the speed the crew selected, or, once the performance is initialised,
// VNAV's on the leg. Nothing draws it anew as the aircraft comes up to that speed, so both its
// turn from the aircraft and its turn onto the next leg are drawn wide enough for it. At 8,124 ft
// on a standard day, the speeds in kt indicated.
struct DirectToSpeedCase {
    const char* name;
    bool performanceConfirmed;
    double trueAirspeed;
    double vnavCommand;
    double selected;
    // The speed the turns are drawn for: the one flown (kt true), or the one of these indicated
    // speeds.
    double drawnForIndicated;
};

class DirectToSpeedTest : public DirectToTest,
                          public testing::WithParamInterface<DirectToSpeedCase> {};

TEST_P(DirectToSpeedTest, DrawsTheLegFromTheAircraftForTheFastestSpeedItMayBeFlownAt) {
    const DirectToSpeedCase& c = GetParam();
    flyNorth(c.performanceConfirmed, c.trueAirspeed, c.vnavCommand, c.selected);
    const double drawnFor =
        c.drawnForIndicated > 0.0
            ? trueAirspeedFromCas(c.drawnForIndicated, context.altitudeFt, context.isaDeviation)
            : c.trueAirspeed;
    FlightPlan plan = planFrom("P Q R S T");
    plan.activeLeg = 1;
    ASSERT_TRUE(plan.directTo(fix("S"), context));
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    ASSERT_GE(active.drawnPath().size(), 4u);
    const PathSegment& fromAircraft = active.drawnPath()[1];
    ASSERT_EQ(fromAircraft.turnDirection, kSegmentRightArc);
    EXPECT_NEAR(fromAircraft.radius, drawnFor / 200.0, 0.005) << "the turn from the aircraft";
    const PathSegment& ontoT = active.drawnPath().back();
    ASSERT_EQ(ontoT.turnDirection, kSegmentLeftArc);
    EXPECT_NEAR(ontoT.radius, drawnFor / 200.0, 0.005) << "the turn onto T";
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, DirectToSpeedTest,
    testing::Values(DirectToSpeedCase{"TheSpeedFlown", true, 300.0, 200.0, 0.0, 0.0},
                    DirectToSpeedCase{"VnavsFasterSpeed", true, 240.0, 260.0, 0.0, 260.0},
                    DirectToSpeedCase{"TheCrewsSelection", true, 240.0, 200.0, 270.0, 270.0},
                    DirectToSpeedCase{"TheSelectionBeforePerfInit", false, 240.0, 0.0, 270.0,
                                      270.0},
                    DirectToSpeedCase{"NoVnavSpeedBeforePerfInit", false, 240.0, 260.0, 0.0, 0.0}),
    [](const testing::TestParamInfo<DirectToSpeedCase>& info) {
        return std::string(info.param.name);
    });

// A DIRECT TO a fix close ahead once PERFORMANCE INIT is confirmed, VNAV's 300 kt on the leg
// about 100 kt faster through the air than the 240 kt flown, in 40 kt of wind: the turn from the
// aircraft is drawn for VNAV's speed, but a fix too far inside that turn for a straight onto it is
// turned to at once at the speed flown, not flown past and looped back to. A fix inside the turn
// at the speed flown as well is still flown on to, and one outside the wider turn keeps it; so
// does a fix inside it where the crew has selected VNAV's speed and the aircraft comes up to it.
// The fixes lie nm right of the track and ahead of where the wings have rolled into the turn.
struct CloseFixCase {
    const char* name;
    double right;
    double ahead;
    bool turnedAtOnce;
    bool atSpeedFlown;
    // The speed the crew selected, kt indicated; 0 for none.
    double selected;
};

class CloseFixDirectToTest : public DirectToTest,
                             public testing::WithParamInterface<CloseFixCase> {};

TEST_P(CloseFixDirectToTest, IsTurnedToAtTheSpeedFlownWhereTheWiderTurnWouldLoopBackToIt) {
    const CloseFixCase& c = GetParam();
    flyNorth(true, 240.0, 300.0, c.selected);
    context.windSpeed = 40.0;
    const double fastest = trueAirspeedFromCas(300.0, context.altitudeFt, 0.0) + 40.0;
    const double rollIn = fastest * 7.0 / 3600.0;
    Waypoint target = fix("X");
    double rolledLatitude = 0.0;
    double rolledLongitude = 0.0;
    GcNav(context.latitude, context.longitude)
        .destination(0.0, rollIn + c.ahead, rolledLatitude, rolledLongitude);
    GcNav(rolledLatitude, rolledLongitude)
        .destination(90.0, c.right, target.latitude, target.longitude);
    FlightPlan plan = planFrom("P Q R");
    plan.activeLeg = 1;
    ASSERT_TRUE(plan.directTo(target, context));
    const std::vector<PathSegment>& path = plan.legs[plan.activeLeg].drawnPath();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(test::firstBreakInPath(path), std::nullopt);
    const auto turn = std::find_if(path.begin(), path.end(), [](const PathSegment& piece) {
        return piece.turnDirection != kSegmentStraight;
    });
    ASSERT_NE(turn, path.end());
    const double straightOn = piecesLength({path.begin(), turn});
    if (c.turnedAtOnce) {
        EXPECT_NEAR(straightOn, rollIn, 0.01) << "only the roll-in before the turn";
        EXPECT_LT(turn->sweep, 90.0) << "no loop back to the fix";
    } else {
        EXPECT_GT(straightOn, rollIn + 0.1) << "flown on before the turn";
    }
    ASSERT_EQ(turn->turnDirection, kSegmentRightArc);
    EXPECT_NEAR(turn->radius, (c.atSpeedFlown ? 280.0 : fastest) / 200.0, 0.005);
    const PathSegment& last = path.back();
    ASSERT_EQ(last.turnDirection, kSegmentStraight);
    EXPECT_LT(GcNav::distanceBetween(last.endLatitude, last.endLongitude, target.latitude,
                                     target.longitude),
              0.01);
    EXPECT_GE(last.length(), 1.0 - 0.01) << "the least straight onto the fix";
}

INSTANTIATE_TEST_SUITE_P(
    Fixes, CloseFixDirectToTest,
    testing::Values(CloseFixCase{"InsideTheTurnForVnavsSpeedOnly", 2.6, 1.6, true, true, 0.0},
                    CloseFixCase{"InsideTheTurnAtTheSpeedFlownToo", 1.9, 1.0, false, false, 0.0},
                    CloseFixCase{"OutsideTheTurnForVnavsSpeed", 4.0, 5.0, true, false, 0.0},
                    CloseFixCase{"InsideTheTurnForTheSpeedTheCrewSelected", 2.6, 1.6, false, false,
                                 300.0}),
    [](const testing::TestParamInfo<CloseFixCase>& info) { return std::string(info.param.name); });

// A DIRECT TO in the air whose turn from the aircraft goes one way and whose fix's turn onto the
// next leg the other, with less straight between them than the wings take to roll over: the turn
// out begins after 5 s of straight at the speed it is drawn for. Begun where the turn from the
// aircraft rolled out, or on a shorter straight, it was flown outside its start by the roll's
// seconds. The aircraft flies north at 240 kt true, turning at 1.2 nm; the fix lies off the track
// and the next leg turns off the course to it, and neither the next leg's fix nor the legs' paths
// leave it room to be passed on one circle.
struct JoinFromAircraftCase {
    const char* name;
    // Degrees off the track (right positive) and nm from the aircraft to the fix joined.
    double bearing;
    double distance;
    // Degrees the next leg turns off the course to that fix (right positive), and its nm.
    double change;
    double nextLength;
};

class JoinFromAircraftTest : public DirectToTest,
                             public testing::WithParamInterface<JoinFromAircraftCase> {};

TEST_P(JoinFromAircraftTest, RollsTheWingsOverOnAStraightBeforeTurningTheOtherWay) {
    const JoinFromAircraftCase& c = GetParam();
    flyNorth(false, 240.0, 0.0, 0.0);
    Waypoint aircraft = fix("A");
    aircraft.latitude = context.latitude;
    aircraft.longitude = context.longitude;
    const Waypoint target = fixFrom("X", aircraft, normalize360(c.bearing), c.distance);
    const double course = GcNav::courseBetween(aircraft.latitude, aircraft.longitude,
                                               target.latitude, target.longitude);
    const Waypoint next = fixFrom("Y", target, normalize360(course + c.change), c.nextLength);
    FlightPlan plan = planThrough({fix("P"), target, next, fixFrom("Z", next, 90.0, 30.0)});
    plan.activeLeg = 1;
    ASSERT_TRUE(plan.directTo(target, context));
    const std::vector<PathSegment>& path = plan.legs[plan.activeLeg].drawnPath();
    const auto turns = [](const PathSegment& piece) {
        return piece.turnDirection != kSegmentStraight;
    };
    const auto fromAircraft = std::find_if(path.begin(), path.end(), turns);
    ASSERT_NE(fromAircraft, path.end());
    const auto turnOut = std::find_if(std::next(fromAircraft), path.end(), turns);
    ASSERT_NE(turnOut, path.end()) << "the turn out begins before the fix";
    EXPECT_NE(turnOut->turnDirection, fromAircraft->turnDirection);
    const double rollOver = 200.0 * turnOut->radius * 5.0 / 3600.0;
    EXPECT_GE(piecesLength({std::next(fromAircraft), turnOut}), rollOver - 1e-3);
    std::vector<PathSegment> both = path;
    const std::vector<PathSegment>& after = plan.legs[plan.activeLeg + 1].drawnPath();
    both.insert(both.end(), after.begin(), after.end());
    EXPECT_EQ(test::firstBreakInPath(both), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Joins, JoinFromAircraftTest,
    testing::Values(JoinFromAircraftCase{"TurnOutLongerThanTheLegLeft", -45.0, 3.2, 140.0, 15.0},
                    JoinFromAircraftCase{"TurnOutLongerThanTheLegRight", 45.0, 3.0, -140.0, 15.0},
                    JoinFromAircraftCase{"StraightShorterThanTheRoll", -45.0, 3.75, 140.0, 15.0},
                    JoinFromAircraftCase{"FlyByWithoutAStraight", -45.0, 3.35, 100.0, 15.0},
                    JoinFromAircraftCase{"ShortNextLegOutsideTheTurn", -45.0, 3.2, 140.0, 3.0}),
    [](const testing::TestParamInfo<JoinFromAircraftCase>& info) {
        return std::string(info.param.name);
    });

TEST(FlightPlanEditingTest, OriginRunwayStartsAtTheFarEnd) {
    FakeFlightPlanContext context;
    FlightPlan plan;
    Runway runway;
    runway.ident = "RW09";
    runway.aptIdent = "KAAA";
    runway.latitude = 10.0;
    runway.longitude = 20.0;
    runway.trueHeading = 90.0f;
    runway.length = 12146;
    plan.setOriginRunway(runway, context);
    EXPECT_EQ(plan.orgRwy.length, 12146);
    EXPECT_EQ(plan.org.ident, "RW09");
    EXPECT_EQ(plan.org.kind, WaypointKind::Runway);
    EXPECT_NEAR(GcNav::distanceBetween(10.0, 20.0, plan.org.latitude, plan.org.longitude),
                12146 * 0.305 / 1852.0, 1e-9);
    EXPECT_NEAR(GcNav::courseBetween(10.0, 20.0, plan.org.latitude, plan.org.longitude), 90.0,
                1e-3);

    plan.setDestinationRunway(runway, context);
    EXPECT_EQ(plan.dest.latitude, 10.0) << "the destination is the threshold itself";
    EXPECT_EQ(plan.destRwy.ident, "RW09");
}

struct ProcedureEditCase {
    const char* name;
    const char* route;
    uint32_t activeLeg;
    bool airborne;
    const char* result;
};

class RemoveDepartureTest : public testing::TestWithParam<ProcedureEditCase> {};

TEST_P(RemoveDepartureTest, RemovesTheSidLegs) {
    const ProcedureEditCase& c = GetParam();
    FakeFlightPlanContext context;
    context.inAir = c.airborne;
    FlightPlan plan = planFrom(c.route);
    plan.activeLeg = c.activeLeg;
    plan.removeDeparture(context);
    EXPECT_EQ(routeOf(plan), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RemoveDepartureTest,
    testing::Values(ProcedureEditCase{"OnTheGround", "A:2 B:2 C D", 0, false, "C D"},
                    ProcedureEditCase{"AirborneKeepsTheActiveLeg", "A:2 B:2 C:2 D E", 0, true,
                                      "A / D E"},
                    ProcedureEditCase{"AirborneOnTheLastSidLeg", "A:2 B:2 C D", 1, true, "A B C D"},
                    ProcedureEditCase{"AirbornePastTheSid", "A:2 B C D", 2, true, "A B C / D"}),
    [](const testing::TestParamInfo<ProcedureEditCase>& info) {
        return std::string(info.param.name);
    });

TEST(FlightPlanEditingTest, BreakLeftByTheDepartureIsASidLeg) {
    FakeFlightPlanContext context;
    context.inAir = true;
    FlightPlan plan = planFrom("A:2 B:2 C:2 D E");
    plan.removeDeparture(context);
    EXPECT_EQ(plan.legs[1].proc(), kProcSid);
}

TEST(FlightPlanEditingTest, RemoveStarLegsErasesFromTheFirstToTheLastStarLeg) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q:1 R:1 S:3 T:1 U");
    EXPECT_EQ(plan.removeStarLegs(context), 1u);
    EXPECT_EQ(routeOf(plan), "P U");
}

TEST(FlightPlanEditingTest, RemoveStarLegsStopsAtTheFirstArrivalLegBeforeAnyStar) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q S:3 T:1");
    EXPECT_EQ(plan.removeStarLegs(context), 2u);
    EXPECT_EQ(routeOf(plan), "P Q T");

    plan = planFrom("P Q");
    plan.legs[1].via = "MISSED APPRCH";
    EXPECT_EQ(plan.removeStarLegs(context), 1u);
    EXPECT_EQ(routeOf(plan), "P");

    plan = planFrom("P Q");
    EXPECT_EQ(plan.removeStarLegs(context), 2u) << "nothing to remove";
    EXPECT_EQ(routeOf(plan), "P Q");
}

TEST(FlightPlanEditingTest, RemoveStarLegsInTheAirSkipsTheActiveLeg) {
    FakeFlightPlanContext context;
    context.inAir = true;
    FlightPlan plan = planFrom("P:1 Q:1 R");
    EXPECT_EQ(plan.removeStarLegs(context), 1u);
    EXPECT_EQ(routeOf(plan), "P R");
}

TEST(FlightPlanEditingTest, RouteLegsWithoutAirportAreNoArrivalLegs) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R:1");
    plan.dest = fix("Z");
    EXPECT_EQ(plan.removeStarLegs(context), 2u);
    EXPECT_EQ(routeOf(plan), "P Q");
}

TEST(FlightPlanEditingTest, RemoveApproachLegsErasesEveryArrivalLeg) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q:1 S:4 T:3 U:5 V");
    Waypoint runway = fix("RW27");
    runway.kind = WaypointKind::Runway;
    plan.legs[5].wpt = runway;
    EXPECT_EQ(plan.removeApproachLegs(context), 2u);
    EXPECT_EQ(routeOf(plan), "P Q");
    EXPECT_EQ(plan.removeApproachLegs(context), 2u) << "none left";
}

// The procedure's copy of a fix lies a little off the route's, so the tidy rules leave the pair.
FlightPlan planWithRepeatedB(const char* route) {
    FlightPlan plan = planFrom(route);
    plan.legs[3].wpt.latitude += 0.001;
    return plan;
}

TEST(FlightPlanEditingTest, TidyAloneJoinsCopiesAtTheSamePlace) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("A:2 B:2 / B C");
    plan.joinDepartureToRoute(context);
    EXPECT_EQ(routeOf(plan), "A B C");
    EXPECT_EQ(plan.legs[1].proc(), kProcRoute) << "the later copy stays";
}

TEST(FlightPlanEditingTest, JoinsAProcedureToTheRouteOverTheRepeatedFix) {
    FakeFlightPlanContext context;
    FlightPlan plan = planWithRepeatedB("A:2 B:2 / B C");
    plan.joinDepartureToRoute(context);
    EXPECT_EQ(routeOf(plan), "A B C");
    EXPECT_EQ(plan.legs[1].proc(), kProcSid) << "the SID's copy stays";

    plan = planWithRepeatedB("A B / B:1 C:1");
    plan.joinRouteToArrival(context);
    EXPECT_EQ(routeOf(plan), "A B C");
    EXPECT_EQ(plan.legs[1].proc(), kProcStar) << "the STAR's copy stays";

    plan = planWithRepeatedB("A:2 B:2 / B:2 C");
    plan.joinDepartureToRoute(context);
    EXPECT_EQ(routeOf(plan), "A B / B C") << "two SID legs are not joined";

    plan = planWithRepeatedB("A:2 B:2 / B C");
    plan.activeLeg = 2;
    plan.joinDepartureToRoute(context);
    EXPECT_EQ(routeOf(plan), "A B / B C") << "only breaks after the active leg";
}

TEST(FlightPlanEditingTest, ClearKeepsTheFuelUsedAndRunways) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q");
    plan.setName("TEST");
    plan.activeLeg = 1;
    plan.distanceFlown = 33.0;
    plan.fuelUsed = 400.0f;
    PlannedLeg predicted;
    predicted.prediction.fuelRemaining = 800.0f;
    plan.setProfile(std::vector<PlannedLeg>(plan.legCount(), predicted));
    ASSERT_EQ(plan.predictedEndFuel(), 800.0f);
    plan.destRwy.ident = "RW27";
    plan.clear(context);
    EXPECT_EQ(plan.legCount(), 0u);
    EXPECT_EQ(plan.org.kind, WaypointKind::Plain);
    EXPECT_EQ(plan.dest.kind, WaypointKind::Plain);
    EXPECT_EQ(plan.name(), "");
    EXPECT_EQ(plan.gspd, 250u);
    EXPECT_EQ(plan.activeLeg, 0u);
    EXPECT_EQ(plan.distanceFlown, 0.0);
    EXPECT_EQ(plan.predictedEndFuel(), 0.0f);
    EXPECT_EQ(plan.fuelUsed, 400.0f);
    EXPECT_EQ(plan.destRwy.ident, "RW27");
}

// The points the prediction marked stay with the leg it marked while legs come and go before it,
// and none are read where no prediction covers the legs.
TEST(FlightPlanEditingTest, PlannedMarkersStayWithTheirLeg) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R");
    PilotPoint tod;
    tod.ident = "TOD";
    ProfileMarkers markers(plan.legCount());
    markers[1] = {tod};
    plan.setProfile(std::vector<PlannedLeg>(plan.legCount()), {}, markers);
    const auto markedFixes = [&plan] {
        std::vector<std::string> marked;
        for (std::size_t i = 0; i <= plan.legCount(); ++i) {
            for (const PilotPoint& marker : plan.plannedMarkers(i)) {
                marked.push_back(plan.legs[i].wpt.ident + ":" + marker.ident);
            }
        }
        return marked;
    };
    const std::vector<std::string> onQ = {"Q:TOD"};
    EXPECT_EQ(markedFixes(), onQ) << "predicted";
    ASSERT_TRUE(plan.insertWaypoint(fix("X"), 0, false, context));
    ASSERT_EQ(routeOf(plan), "X P Q R");
    EXPECT_EQ(markedFixes(), onQ) << "a leg inserted before";
    ASSERT_TRUE(plan.deleteLeg(1, context));
    ASSERT_EQ(routeOf(plan), "X Q R");
    EXPECT_EQ(markedFixes(), onQ) << "a leg deleted before";
    plan.setProfile(std::vector<PlannedLeg>(2), {}, markers);
    EXPECT_TRUE(markedFixes().empty()) << "a profile of other legs";
    plan.setProfile(std::vector<PlannedLeg>(plan.legCount()), {}, markers);
    plan.setProfile({});
    EXPECT_TRUE(markedFixes().empty()) << "the profile withdrawn";
}

} // namespace
} // namespace tavi::test

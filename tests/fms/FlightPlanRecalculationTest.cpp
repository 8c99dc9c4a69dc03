#include "FlightPlanTestSupport.h"
#include "avionics/AirData.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlan.h"
#include "navdata/GcNav.h"
#include "navdata/RhumbNav.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"
#include "support/LegPathWriter.h"
#include "support/PlannedProfile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

double pieceLength(const PathSegment& piece) {
    if (piece.turnDirection == kSegmentStraight) {
        return GcNav::distanceBetween(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                      piece.endLongitude);
    }
    return toRadians(std::fabs(piece.sweep)) * piece.radius;
}

bool hasArc(const FlightPlanLeg& leg) {
    for (const PathSegment& piece : leg.drawnPath()) {
        if (piece.turnDirection != kSegmentStraight) {
            return true;
        }
    }
    return false;
}

// Pieces alike to the last bit.
bool samePieces(const std::vector<PathSegment>& a, const std::vector<PathSegment>& b) {
    return std::ranges::equal(a, b, [](const PathSegment& x, const PathSegment& y) {
        return x.startLatitude == y.startLatitude && x.startLongitude == y.startLongitude &&
               x.endLatitude == y.endLatitude && x.endLongitude == y.endLongitude &&
               x.turnDirection == y.turnDirection && x.radius == y.radius;
    });
}

class RecalculationTest : public testing::Test {
protected:
    // 30 nm east to P, a right angle there and 30 nm north to Q, the destination, recalculated.
    // Makes the leg of the plan's first turn of at least the sweep (degrees) the active one and
    // gives the arc's piece; false when no such turn is drawn.
    static bool activateFirstTurn(FlightPlan& plan, double sweep, std::size_t& piece) {
        for (std::size_t leg = 0; leg < plan.legCount(); ++leg) {
            const std::vector<PathSegment>& path = plan.legs[leg].drawnPath();
            for (std::size_t k = 0; k + 1 < path.size(); ++k) {
                if (path[k].turnDirection != kSegmentStraight &&
                    std::fabs(path[k].sweep) >= sweep) {
                    plan.activeLeg = static_cast<uint32_t>(leg);
                    piece = k;
                    return true;
                }
            }
        }
        return false;
    }

    // Nautical miles the distance flown moves at the position when LNAV goes on from the active
    // leg's piece to the next one.
    static double leapOnTakingUpNextPiece(FlightPlan& plan, std::size_t piece, double latitude,
                                          double longitude) {
        FlightPlanLeg& leg = plan.legs[plan.activeLeg];
        leg.segmentIndex = static_cast<uint32_t>(piece);
        const double before = routePosition(plan, latitude, longitude, 0.0);
        leg.segmentIndex = static_cast<uint32_t>(piece + 1);
        return routePosition(plan, latitude, longitude, 0.0) - before;
    }

    // The point `off` nautical miles beside the straight before the turn that ends the leg's
    // path, the way the turn goes positive, abeam `along` nautical miles past the straight's end.
    static void besideStraightBeforeLastTurn(const FlightPlanLeg& leg, double along, double off,
                                             double& latitude, double& longitude) {
        const std::vector<PathSegment>& path = leg.drawnPath();
        const PathSegment& straight = path[path.size() - 2];
        const double course = GcNav::courseBetween(straight.startLatitude, straight.startLongitude,
                                                   straight.endLatitude, straight.endLongitude);
        double abeamLatitude = 0.0;
        double abeamLongitude = 0.0;
        GcNav(straight.endLatitude, straight.endLongitude)
            .destination(course, along, abeamLatitude, abeamLongitude);
        const double towardsTurn = path.back().sweep >= 0.0 ? 90.0 : -90.0;
        GcNav(abeamLatitude, abeamLongitude)
            .destination(course + towardsTurn, off, latitude, longitude);
    }

    FlightPlan planTurningNorthAtP() {
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
        plan.dest = plan.legs.back().wpt;
        plan.recalculate(context);
        return plan;
    }

    FakeFlightPlanContext context;
};

TEST_F(RecalculationTest, PlanWithoutLegsTakesTheDirectDistanceAtItsGroundSpeed) {
    FlightPlan plan = planThrough({});
    plan.recalculate(context);
    const double distance = GcNav::distanceBetween(0.0, 0.0, 10.0, 10.0);
    EXPECT_TRUE(plan.recalculated);
    EXPECT_DOUBLE_EQ(plan.totalDistance, distance);
    EXPECT_DOUBLE_EQ(plan.timeToGo(), distance / 300.0 * 3600.0);
}

TEST_F(RecalculationTest, LockedPlanOrPlanWithoutEndsIsNotComputed) {
    FlightPlan plan = planThrough({fixFrom("P", airport("O", 0, 0), 90.0, 30.0)});
    plan.locked = true;
    plan.totalDistance = 7.0;
    plan.recalculate(context);
    EXPECT_FALSE(plan.recalculated);
    EXPECT_EQ(plan.totalDistance, 7.0);

    plan.locked = false;
    plan.dest = Waypoint();
    plan.recalculate(context);
    EXPECT_TRUE(plan.recalculated);
    EXPECT_EQ(plan.totalDistance, 0.0);
    EXPECT_EQ(plan.legs[0].distance, 0.0) << "legs are left alone";
}

TEST_F(RecalculationTest, LegsGetCourseDistanceTimeAndTemperature) {
    const Waypoint origin = airport("KAAA", 0.0, 0.0);
    const Waypoint p = fixFrom("P", origin, 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 45.0);
    FlightPlan plan = planThrough({p, q});
    plan.legs[0].vnav.altitude = 10000;
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[1].prediction.time = 500.0f;
    plan.setProfile(profile);
    plan.recalculate(context);

    const FlightPlanLeg& first = plan.legs[0];
    EXPECT_NEAR(first.distance, 30.0, 1e-9);
    EXPECT_NEAR(first.course, 90.0, 1e-9);
    EXPECT_EQ(first.speed, 300.0) << "the plan's ground speed before performance init";
    // The turn onto Q cuts the corner at P: the leg takes the time of its drawn path.
    ASSERT_LT(first.pathLength(), first.distance - 0.1);
    EXPECT_NEAR(plan.legTime(0), first.pathLength() / 300.0 * 3600.0, 1e-6);
    EXPECT_EQ(first.temperature, -4) << "ISA at 10 000 ft, truncated";
    EXPECT_EQ(first.temperatureAltitude, 10000);
    EXPECT_NEAR(plan.legs[1].course, 0.0, 1e-6);
    EXPECT_EQ(plan.legTime(1), 500.0) << "the prediction's time";
    EXPECT_NEAR(plan.timeToGo(), plan.legTime(0) + 500.0, 1e-6);
}

struct SpeedCase {
    const char* name;
    int32_t proc;
    bool confirmed;
    int32_t altitude;
    double speed;
};

class ProcedureSpeedTest : public testing::TestWithParam<SpeedCase> {};

TEST_P(ProcedureSpeedTest, LimitsTheSpeedByProcedure) {
    const SpeedCase& c = GetParam();
    FakeFlightPlanContext context;
    context.confirmed = c.confirmed;
    FlightPlan plan = planThrough({fixFrom("P", airport("O", 0, 0), 90.0, 30.0)});
    plan.gspd = 250;
    plan.org.elevation = 1000;
    plan.legs[0].speed = 260.0;
    plan.legs[0].trmLeg.proc = c.proc;
    plan.legs[0].vnav.altitude = c.altitude;
    plan.recalculate(context);
    EXPECT_EQ(plan.legs[0].speed, c.speed);
}

INSTANTIATE_TEST_SUITE_P(
    Legs, ProcedureSpeedTest,
    testing::Values(SpeedCase{"RouteBeforeInit", kProcRoute, false, 3000, 250.0},
                    SpeedCase{"ApproachBeforeInit", kProcApproach, false, 30000, 150.0},
                    SpeedCase{"SidBeforeInit", kProcSid, false, 30000, 180.0},
                    SpeedCase{"TransitionBeforeInit", kProcApproachTransition, false, 30000, 200.0},
                    SpeedCase{"MissedApproachBeforeInit", kProcMissedApproach, false, 30000, 180.0},
                    SpeedCase{"RouteAfterInit", kProcRoute, true, 3000, 260.0},
                    SpeedCase{"ApproachAfterInit", kProcApproach, true, 3000, 260.0},
                    SpeedCase{"SidLowAfterInit", kProcSid, true, 4999, 180.0},
                    SpeedCase{"SidHighAfterInit", kProcSid, true, 5000, 260.0}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// A crew holding a speed of its own above VNAV's flies the legs ahead at it too: drawn for VNAV's
// speed until it became active, a leg was laid out again under the aircraft and its turn out,
// aimed back over its fix at VNAV's speed, began beside the leg at the crew's, 15 nm shorter.
// In the air at 8,000 ft after PERF INIT, VNAV's command 240 kt and settled.
FakeFlightPlanContext confirmedAt8000FtWithVnavAt240() {
    FakeFlightPlanContext context;
    context.confirmed = true;
    context.inAir = true;
    context.altitudeFt = 8000.0f;
    context.command = 240.0;
    context.settledCommand = 240.0;
    return context;
}

// Legs through the fixes, each planned at 8,000 ft.
FlightPlan planAt8000Through(const std::vector<Waypoint>& fixes) {
    FlightPlan plan = planThrough(fixes);
    for (FlightPlanLeg& leg : plan.legs) {
        leg.vnav.altitude = 8000;
    }
    return plan;
}

// The legs ahead are laid out for the speed the crew holds of its own, or else for VNAV's; the
// active leg, laid out by the crew's edit, for the faster of VNAV's speed and the speed flown,
// whatever the crew is judged to hold.
struct HeldSpeedCase {
    const char* name;
    double trueAirspeed;
    bool thrust;
    double trend;
    double layoutSpeed;
    double activeLayoutSpeed;
};

class HeldSpeedLayoutTest : public testing::TestWithParam<HeldSpeedCase> {};

// Legs to P, north to Q and east to R at 8,000 ft laid out for the case's crew, each leg's turn
// out drawn for the speed the case expects.
void expectLaidOutForTheCrew(FakeFlightPlanContext& context, const HeldSpeedCase& c) {
    context.airspeed = c.trueAirspeed;
    context.thrust = c.thrust;
    context.trend = c.trend;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planAt8000Through({p, q, fixFrom("R", q, 90.0, 30.0)});
    plan.recalculate(context);
    for (std::size_t i = 0; i < 2; ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        const double speed = i == plan.activeLeg ? c.activeLayoutSpeed : c.layoutSpeed;
        EXPECT_NEAR(leg.speed, speed, 0.3) << "leg " << i;
        ASSERT_TRUE(hasArc(leg)) << "leg " << i;
        EXPECT_NEAR(leg.drawnPath().back().radius, speed / 200.0, 0.01)
            << "leg " << i << ": the turn at its fix";
    }
}

TEST_P(HeldSpeedLayoutTest, LaysTheLegsAheadOutForTheSpeedTheCrewHolds) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    expectLaidOutForTheCrew(context, GetParam());
}

// VNAV's 240 kt is 269.2 kt true at 8,000 ft.
INSTANTIATE_TEST_SUITE_P(
    Crews, HeldSpeedLayoutTest,
    testing::Values(HeldSpeedCase{"HeldFaster", 340.0, true, 0.0, 340.0, 340.0},
                    HeldSpeedCase{"FasterAtIdle", 340.0, false, 0.0, 269.2, 340.0},
                    HeldSpeedCase{"StillAccelerating", 340.0, true, 4.0, 344.0, 340.0},
                    HeldSpeedCase{"HeldAtVnavsSpeed", 272.0, true, 0.0, 269.2, 272.0},
                    HeldSpeedCase{"SlowerThanVnavs", 250.0, true, 0.0, 269.2, 269.2}),
    [](const testing::TestParamInfo<HeldSpeedCase>& info) { return std::string(info.param.name); });

// A command VNAV has just given (out of a hold, at a new phase) has not stood its minute, but a
// crew holding its own speed above it with thrust flies the legs ahead at that speed all the same:
// laid out for VNAV's in that minute, the next leg was drawn anew once it became active. A crew
// slowing to the new command, or on it, has them laid out for VNAV's.
class NewCommandLayoutTest : public testing::TestWithParam<HeldSpeedCase> {};

TEST_P(NewCommandLayoutTest, LaysTheLegsAheadOutForTheSpeedTheCrewHolds) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.settledCommand = 0.0;
    context.presentCommand = 240.0;
    expectLaidOutForTheCrew(context, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Crews, NewCommandLayoutTest,
    testing::Values(HeldSpeedCase{"HeldFaster", 340.0, true, 0.0, 340.0, 340.0},
                    HeldSpeedCase{"SlowingToIt", 340.0, true, -4.0, 269.2, 340.0},
                    HeldSpeedCase{"SpeedingUpPastIt", 300.0, true, 6.0, 306.0, 300.0},
                    HeldSpeedCase{"HeldAtIt", 272.0, true, 0.0, 269.2, 272.0}),
    [](const testing::TestParamInfo<HeldSpeedCase>& info) { return std::string(info.param.name); });

// A speed the crew selected on the guidance panel, which the speed flown holds or comes up to, is
// the one the legs are flown at however the levers stand: a crew descending at idle on its own
// 201 kt over VNAV's 166 had the leg ahead laid out for VNAV's speed and drawn anew once it became
// active. Without a selection VNAV's idle descent over its command keeps VNAV's layout
// (HeldSpeedLayoutTest/FasterAtIdle); a selection slower than VNAV's leaves VNAV's.
struct SelectedSpeedCase {
    const char* name;
    double trueAirspeed;
    bool thrust;
    double trend;
    // kt indicated.
    double selected;
    bool slowerThanVnavs;
};

class SelectedSpeedLayoutTest : public testing::TestWithParam<SelectedSpeedCase> {};

TEST_P(SelectedSpeedLayoutTest, LaysTheLegsOutForTheSpeedTheCrewSelected) {
    const SelectedSpeedCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.selected = c.selected;
    const double selected = trueAirspeedFromCas(c.selected, 8000.0, 0.0);
    const double expected = c.slowerThanVnavs ? 269.2 : selected;
    expectLaidOutForTheCrew(context,
                            {c.name, c.trueAirspeed, c.thrust, c.trend, expected, expected});
}

INSTANTIATE_TEST_SUITE_P(
    Crews, SelectedSpeedLayoutTest,
    testing::Values(SelectedSpeedCase{"HeldAtIdleOverVnavs", 312.0, false, 0.0, 280.0, false},
                    SelectedSpeedCase{"ComingUpToIt", 300.0, true, 6.0, 300.0, false},
                    SelectedSpeedCase{"SlowerThanVnavs", 258.0, true, 0.0, 230.0, true}),
    [](const testing::TestParamInfo<SelectedSpeedCase>& info) {
        return std::string(info.param.name);
    });

// Before PERFORMANCE INIT the legs are laid out for the speed flown. A faster speed the crew
// selects lays the leg under the aircraft out for it at once, the crew's change, while the
// aircraft still flies the straight before its turn: left to be outflown as the speed came up,
// it was drawn anew at 361 kt true and again at 366, the crew's 294 kt at 15,000 ft. Laid out for
// it once, or for a slower selection, the leg stays as drawn.
TEST(SelectedSpeedFrameTest, LaysTheLegUnderTheAircraftOutOnceForAFasterSelection) {
    FakeFlightPlanContext context;
    context.inAir = true;
    context.altitudeFt = 15000.0f;
    context.airspeed = 329.0;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0)});
    plan.recalculate(context);
    ASSERT_NEAR(plan.legs[0].speed, 329.0, 0.3);
    context.airspeed = 331.0;
    context.trend = 3.0;
    context.selected = 294.0;
    const double selected = trueAirspeedFromCas(294.0, 15000.0, 0.0);
    ASSERT_TRUE(plan.followSelectedSpeed(context));
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::SpeedSelected);
    EXPECT_TRUE(plan.lastChange().activePathRedrawn);
    EXPECT_EQ(plan.lastChange().activeLegOutflown, 0u);
    for (std::size_t i = 0; i < 2; ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        EXPECT_NEAR(leg.speed, selected, 0.3) << "leg " << i;
        ASSERT_TRUE(hasArc(leg)) << "leg " << i;
        EXPECT_NEAR(leg.drawnPath().back().radius, selected / 200.0, 0.01) << "leg " << i;
    }
    EXPECT_FALSE(plan.followSelectedSpeed(context)) << "laid out for it once";
    context.selected = 250.0;
    EXPECT_FALSE(plan.followSelectedSpeed(context)) << "a slower selection";
}

// A leg laid out for the speed a crew holds above VNAV's keeps that layout at the minute's
// prediction while VNAV's command has not stood its minute and the aircraft, slower now, is not
// back at VNAV's speed: laid out for VNAV's, its turn was one the aircraft cannot follow. Back at
// VNAV's speed, the leg under the aircraft still keeps it.
struct SlowedCrewCase {
    const char* name;
    double trueAirspeed;
    double layoutSpeed;
};

// Legs to P and on to Q at 8,000 ft, laid out with the crew holding a speed (kt true) of its own
// with thrust.
FlightPlan planLaidOutForTheCrewsSpeed(FakeFlightPlanContext& context, double trueAirspeed) {
    context.airspeed = trueAirspeed;
    context.thrust = true;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
    plan.legs[0].vnav.altitude = 8000;
    plan.recalculate(context);
    return plan;
}

class SlowedCrewLayoutTest : public testing::TestWithParam<SlowedCrewCase> {};

TEST_P(SlowedCrewLayoutTest, KeepsTheFasterLayoutUntilBackAtVnavsSpeed) {
    const SlowedCrewCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    FlightPlan plan = planLaidOutForTheCrewsSpeed(context, 340.0);
    ASSERT_NEAR(plan.legs[0].speed, 340.0, 0.3);
    context.settledCommand = 0.0;
    context.airspeed = c.trueAirspeed;
    plan.followFlownSpeeds(context);
    const FlightPlanLeg& leg = plan.legs[0];
    EXPECT_NEAR(leg.speed, c.layoutSpeed, 0.3);
    ASSERT_TRUE(hasArc(leg));
    EXPECT_NEAR(leg.drawnPath().back().radius, c.layoutSpeed / 200.0, 0.01) << "the turn over P";
}

// VNAV's 240 kt is 269.2 kt true at 8,000 ft.
INSTANTIATE_TEST_SUITE_P(Crews, SlowedCrewLayoutTest,
                         testing::Values(SlowedCrewCase{"WithinTheMargin", 336.0, 340.0},
                                         SlowedCrewCase{"SlowedBetween", 320.0, 340.0},
                                         SlowedCrewCase{"BackAtVnavs", 272.0, 340.0}),
                         [](const testing::TestParamInfo<SlowedCrewCase>& info) {
                             return std::string(info.param.name);
                         });

// A crew that takes up a speed of its own far above VNAV's on the leg under the aircraft has the
// legs ahead laid out for it, and the leg under the aircraft as drawn wherever the aircraft is on
// it: only the crew's own change draws that leg anew. Laid out from the aircraft for the speed
// flown, a guess at the crew's speed, the route moved under it by miles. Legs to P, north to Q and
// on at 120 degrees to R, at 8,000 ft; the turn at Q drawn for the 272 kt true flown (2.36 nm
// lead) before the crew holds 400 kt true.
struct FasterCrewCase {
    const char* name;
    // Where the aircraft is: nm before Q on the leg, or a share of the way round the turn drawn.
    double beforeQ;
    double shareOfTurn;
};

class FasterCrewTest : public testing::TestWithParam<FasterCrewCase> {};

TEST_P(FasterCrewTest, LeavesTheLegUnderTheAircraftAsDrawn) {
    const FasterCrewCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 272.0;
    context.thrust = true;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planAt8000Through({p, q, fixFrom("R", q, 120.0, 30.0)});
    plan.activeLeg = 1;
    plan.recalculate(context);
    const FlightPlanLeg& active = plan.legs[1];
    ASSERT_NEAR(active.speed, 272.0, 0.3);
    ASSERT_TRUE(hasArc(active));
    const std::vector<PathSegment> drawn = active.drawnPath();
    if (c.shareOfTurn > 0.0) {
        drawn.back().pointAtShare(c.shareOfTurn, context.latitude, context.longitude);
        context.track = c.shareOfTurn * 120.0;
    } else {
        GcNav(q.latitude, q.longitude)
            .destination(180.0, c.beforeQ, context.latitude, context.longitude);
        context.track = 0.0;
    }

    context.airspeed = 400.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_FALSE(plan.lastChange().activePathRedrawn);
    EXPECT_EQ(plan.lastChange().activeLegOutflown, 0u);
    EXPECT_NEAR(active.speed, 272.0, 0.3);
    EXPECT_TRUE(samePieces(active.drawnPath(), drawn)) << "the leg under the aircraft as drawn";
    EXPECT_NEAR(plan.legs[2].speed, 400.0, 0.3) << "the leg ahead laid out for the crew's speed";
}

INSTANTIATE_TEST_SUITE_P(Crews, FasterCrewTest,
                         testing::Values(FasterCrewCase{"FarBeforeTheTurn", 10.0, 0.0},
                                         FasterCrewCase{"RollingIntoTheTurn", 2.4, 0.0},
                                         FasterCrewCase{"HalfWayRoundIt", 0.0, 0.5}),
                         [](const testing::TestParamInfo<FasterCrewCase>& info) {
                             return std::string(info.param.name);
                         });

// East to P, north to Q, east to R, then to S 60 nm south of Q, laid out at 269 kt.
FlightPlan planTurningAtPAndQ(const FakeFlightPlanContext& context) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan =
        planAt8000Through({p, q, fixFrom("R", q, 90.0, 30.0), fixFrom("S", q, 180.0, 60.0)});
    plan.recalculate(context);
    return plan;
}

// The predictions' new speeds and a stronger wind lay the legs ahead out again: the active leg's
// drawn path and its turn out, which the next leg's path begins with, stay as drawn, and the turns
// ahead are drawn for the new speed. A crew holding a speed of its own faster than every leg's
// layout has the legs ahead laid out for it and the active leg left so too.
TEST(FlightPlanRecalculationTest, LegsAheadLaidOutAgainLeaveTheActiveLegAsDrawn) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 269.0;
    FlightPlan plan = planTurningAtPAndQ(context);
    ASSERT_TRUE(hasArc(plan.legs[0]) && hasArc(plan.legs[1]));
    const std::vector<PathSegment> active = plan.legs[0].drawnPath();
    const PathSegment turnOutPastFix = plan.legs[1].drawnPath().front();
    const double turnAheadRadius = plan.legs[1].drawnPath().back().radius;

    context.windSpeed = 60.0;
    context.command = 280.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_FALSE(plan.lastChange().activePathRedrawn);
    EXPECT_TRUE(samePieces(plan.legs[0].drawnPath(), active)) << "the active leg as drawn";
    EXPECT_TRUE(samePieces({plan.legs[1].drawnPath().front()}, {turnOutPastFix}))
        << "its turn out goes on past the fix as drawn";
    EXPECT_GT(plan.legs[1].drawnPath().back().radius, turnAheadRadius + 0.2)
        << "the turn ahead drawn for the new speed and wind";

    context.airspeed = plan.legs[1].speed + 30.0;
    context.thrust = true;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_FALSE(plan.lastChange().activePathRedrawn);
    EXPECT_EQ(plan.lastChange().activeLegOutflown, 0u);
    EXPECT_TRUE(samePieces(plan.legs[0].drawnPath(), active)) << "the active leg as drawn";
}

// LNAV steers the active leg's turn along its chords. The legs ahead laid out again for new speeds
// leave the turn where it was, and LNAV goes on along the chord it had reached: started afresh at
// every layout, LNAV stepped through the chords passed again, a frame without steering each. A
// fix deleted after the turn moves it, and its chords start afresh.
TEST(FlightPlanRecalculationTest, LayoutKeepsTheChordFlownOnTheTurnLeftInPlace) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 269.0;
    FlightPlan plan = planTurningAtPAndQ(context);
    FlightPlanLeg& active = plan.legs[0];
    ASSERT_TRUE(hasArc(active));
    const auto turn = static_cast<uint32_t>(active.drawnPath().size() - 1);
    ASSERT_NE(active.drawnPath()[turn].turnDirection, kSegmentStraight);
    active.segmentIndex = turn;
    active.setChord(turn, 3);

    context.windSpeed = 60.0;
    context.command = 280.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    ASSERT_FALSE(plan.lastChange().activePathRedrawn);
    EXPECT_EQ(active.segmentIndex, turn);
    EXPECT_EQ(active.chordOf(turn), 3u) << "the chord reached on the turn left in place";

    const PathSegment drawn = active.drawnPath()[turn];
    ASSERT_TRUE(plan.deleteLeg(1, context));
    const PathSegment& moved = active.drawnPath()[active.segmentIndex];
    ASSERT_NE(moved.endLatitude, drawn.endLatitude) << "the turn drawn onto R";
    EXPECT_EQ(active.chordOf(active.segmentIndex), 0u) << "the moved turn's chords afresh";
}

// Legs at 8,000 ft to P, 30 nm east of O, to Q on a course and distance from P, and 30 nm on to R
// on a course from Q, laid out.
FlightPlan laidOutThroughPQR(const FakeFlightPlanContext& context, double courseToQ, double legToQ,
                             double courseToR) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, courseToQ, legToQ);
    FlightPlan plan = planAt8000Through({p, q, fixFrom("R", q, courseToR, 30.0)});
    plan.recalculate(context);
    return plan;
}

// Q lies a few miles from the top of descent, a turn of 150 degrees onto a leg too short for it.
// The prediction puts the top past Q (crossed at the cruise's Mach) or before it (crossed lower
// and faster); laid out for the one judged, the loop after Q grew with the faster speed and
// pushed the top past Q, then shrank with the cruise's and drew it back, at every other
// prediction. The legs keep one layout on either side.
TEST(FlightPlanRecalculationTest, TheLegsByTheTopOfDescentAreLaidOutTheSameOnEitherSide) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.altitudeFt = 33000.0f;
    // The descent's speed rising from Mach 0.78 at FL330 to 300 kt at FL260.
    context.commandAt = [](double feet) {
        return std::clamp(300.0 - (feet - 26000.0) * 75.0 / 7000.0, 225.0, 300.0);
    };
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0, 40.0);
    const Waypoint r = fixFrom("R", q, 240.0, 8.0);
    FlightPlan plan = planThrough({p, q, r, fixFrom("S", r, 240.0, 30.0)});
    const auto layOut = [&](bool topPastQ) {
        std::vector<PlannedLeg> profile = enteredProfile(plan);
        const std::vector<int32_t> altitudes = {33000, topPastQ ? 33000 : 30175, 18100, 10000};
        for (std::size_t i = 0; i < profile.size(); ++i) {
            profile[i].hasAltitude = true;
            profile[i].predictedAltitude = altitudes[i];
            profile[i].cruise = i == 0 || (i == 1 && topPastQ);
            profile[i].predictedPhase = profile[i].cruise ? kPhaseNone : kPhaseDescent;
        }
        plan.setProfile(profile);
        plan.recalculate(context);
        return std::vector<double>{plan.legs[1].speed, plan.legs[2].pathLength()};
    };
    const std::vector<double> past = layOut(true);
    const std::vector<double> before = layOut(false);
    EXPECT_NEAR(before[0], past[0], 0.1) << "the leg to Q's speed";
    EXPECT_NEAR(before[1], past[1], 0.01) << "the leg to R round the turn at Q";
    EXPECT_EQ(layOut(true), past) << "laid out again with the top past Q";
}

// Q lies by the top of climb at FL150, R two fixes on after a turn of 120 degrees, reached in the
// descent. The prediction puts the top past Q (crossed in the climb at 290 kt) or a little before
// it (crossed in the cruise at 240): the aircraft comes onto the leg to R at the climb's speed
// either way, as it levels off at Q. Laid out for the phase judged, the turn at R was drawn for
// the cruise's speed before Q and the route grew by a mile each time the top moved before Q. The
// legs keep one layout on either side.
TEST(FlightPlanRecalculationTest, TheLegsByTheTopOfClimbAreLaidOutTheSameOnEitherSide) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.altitudeFt = 5000.0f;
    constexpr double kClimbSpeed = 290.0;
    constexpr double kCruiseSpeed = 240.0;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0, 15.0);
    const Waypoint r = fixFrom("R", q, 90.0, 28.0);
    FlightPlan plan = planThrough({p, q, r, fixFrom("S", r, 210.0, 10.0)});
    const auto layOut = [&](bool topPastQ) {
        const std::size_t lastClimbLeg = topPastQ ? 1 : 0;
        const std::size_t topLeg = lastClimbLeg + 1;
        context.commandOnLeg = [=](std::size_t leg) {
            return leg <= lastClimbLeg ? kClimbSpeed : kCruiseSpeed;
        };
        context.climbNearTop = [=](std::size_t leg) {
            return leg == topLeg || leg + 1 == topLeg ? kClimbSpeed : 0.0;
        };
        std::vector<PlannedLeg> profile = enteredProfile(plan);
        const std::vector<int32_t> altitudes = {12000, 15000, 8000, 4000};
        for (std::size_t i = 0; i < profile.size(); ++i) {
            profile[i].hasAltitude = true;
            profile[i].predictedAltitude = altitudes[i];
            profile[i].cruise = i == 1 && !topPastQ;
            profile[i].predictedPhase = i <= lastClimbLeg ? kPhaseClimb
                                        : i >= 2          ? kPhaseDescent
                                                          : kPhaseNone;
        }
        plan.setProfile(profile);
        plan.recalculate(context);
        return std::vector<double>{plan.legs[2].speed, plan.legs[3].pathLength()};
    };
    const std::vector<double> past = layOut(true);
    const std::vector<double> before = layOut(false);
    EXPECT_NEAR(before[0], past[0], 0.1) << "the leg to R's speed";
    EXPECT_NEAR(before[1], past[1], 0.01) << "the leg to S round the turn at R";
    EXPECT_EQ(layOut(true), past) << "laid out again with the top past Q";
}

// The active leg to Q after a large turn right at P, and the aircraft on the straight it rolled
// out onto, the turn's piece (where the leg has one) behind it. The crew deletes R after Q: the
// turn at Q now goes left, to S. An S into that turn would carry the turn at P on round its circle
// where the aircraft flies straight: the pieces behind the aircraft and the straight under it stay
// as drawn, and the path goes on unbroken into the leg to S.
struct FlownTurnInCase {
    const char* name;
    // The speed flown and VNAV's (kt), the turn at P (degrees right), the leg to Q (nm), and the
    // turns at Q to R, right, and to S, left (degrees).
    double speed;
    double turnAtP;
    double legToQ;
    double rightToR;
    double leftToS;
};

class FlownTurnInTest : public testing::TestWithParam<FlownTurnInCase> {};

TEST_P(FlownTurnInTest, FixAfterTheActiveOneDeletedLeavesTheTurnFlownAsDrawn) {
    const FlownTurnInCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = c.speed;
    context.command = c.speed;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0 + c.turnAtP, c.legToQ);
    const Waypoint s = fixFrom("S", q, 90.0 + c.turnAtP - c.leftToS, 30.0);
    FlightPlan plan = planAt8000Through({p, q, fixFrom("R", q, 90.0 + c.turnAtP + c.rightToR, 20.0),
                                         s, fixFrom("T", s, 0.0, 30.0)});
    plan.recalculate(context);
    plan.activeLeg = 1;
    const std::vector<PathSegment> drawn = plan.legs[1].drawnPath();
    const auto straight = std::ranges::find_if(
        drawn, [](const PathSegment& piece) { return piece.turnDirection == kSegmentStraight; });
    ASSERT_NE(straight, drawn.end());
    const auto flying = static_cast<std::size_t>(straight - drawn.begin());
    plan.legs[1].segmentIndex = static_cast<uint32_t>(flying);
    straight->pointAtShare(0.1, context.latitude, context.longitude);

    ASSERT_TRUE(plan.deleteLeg(2, context));
    ASSERT_EQ(plan.legs[2].wpt.ident, "S");
    const std::vector<PathSegment>& active = plan.legs[1].drawnPath();
    ASSERT_GT(active.size(), flying);
    EXPECT_TRUE(samePieces({active.begin(), active.begin() + static_cast<std::ptrdiff_t>(flying)},
                           {drawn.begin(), straight}))
        << "the pieces flown";
    const PathSegment& under = active[flying];
    EXPECT_EQ(under.turnDirection, kSegmentStraight) << "the aircraft flies straight";
    EXPECT_LT(GcNav::distanceBetween(under.startLatitude, under.startLongitude,
                                     straight->startLatitude, straight->startLongitude),
              0.01);
    EXPECT_NEAR(normalize180(pieceCourse(under, false) - pieceCourse(*straight, false)), 0.0, 0.1);
    std::vector<PathSegment> onward = active;
    onward.insert(onward.end(), plan.legs[2].drawnPath().begin(), plan.legs[2].drawnPath().end());
    EXPECT_EQ(firstBreakInPath(onward), std::nullopt) << "unbroken into the leg to S";
}

INSTANTIATE_TEST_SUITE_P(
    Turns, FlownTurnInTest,
    testing::Values(FlownTurnInCase{"WholeTurnOnTheLegBefore", 250.0, 150.0, 4.0, 30.0, 60.0},
                    FlownTurnInCase{"FasterAfterASmallerTurn", 300.0, 135.0, 4.0, 60.0, 30.0},
                    FlownTurnInCase{"TurnPieceBehindTheAircraft", 250.0, 150.0, 2.0, 30.0, 30.0}),
    [](const testing::TestParamInfo<FlownTurnInCase>& info) {
        return std::string(info.param.name);
    });

// The active leg's turn of 100 degrees right at P is drawn for the 340 kt flown at idle, the short
// leg to Q and its turn of 90 degrees left for VNAV's 240 kt: too close for both leads, the two are
// flown as an S. The aircraft does not slow down in the seconds between them, and the S's left turn
// is drawn at the right turn's radius. Drawn for 240 kt it was 0.35 nm tighter; the legs ahead,
// laid out again for the crew's faster speed, kept that leg as drawn for the turn it carries on
// past P, and at FL150 a fix after such a turn was sequenced 0.47 nm from it, 0.30 allowed.
TEST(FlightPlanRecalculationTest, BothTurnsOfAnSAreDrawnAtTheRadiusOfTheFirst) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 340.0;
    const FlightPlan plan = laidOutThroughPQR(context, 190.0, 2.5, 100.0);
    const PathSegment right = plan.legs[0].drawnPath().back();
    const std::vector<PathSegment>& toQ = plan.legs[1].drawnPath();
    ASSERT_EQ(right.turnDirection, kSegmentRightArc);
    ASSERT_GE(toQ.size(), 3u);
    const PathSegment& left = toQ.back();
    ASSERT_EQ(left.turnDirection, kSegmentLeftArc) << "the S's second turn ends the leg to Q";
    ASSERT_EQ(toQ[toQ.size() - 2].turnDirection, kSegmentStraight) << "a straight between them";
    EXPECT_LT(plan.legs[1].speed, plan.legs[0].speed - 10.0) << "the leg to Q drawn slower";
    EXPECT_NEAR(left.radius, right.radius, 0.01);
}

// The active leg's turn of 135 degrees at P, too large to fly by whole, begins at its bounded lead,
// runs on past the fix and ends beside the leg to Q, which the path rejoins turning on the same
// way. The legs ahead laid out again for a faster VNAV speed leave that turn one turn: its part on
// the leg to Q keeps the active leg's radius. Drawn for the leg to Q's own speed, the turn LNAV
// flies as one stepped from 1.2 to 1.4 nm past the fix.
TEST(FlightPlanRecalculationTest, TheActiveLegsTurnOutKeepsItsRadiusPastTheFix) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 269.0;
    FlightPlan plan = laidOutThroughPQR(context, 225.0, 30.0, 135.0);
    const PathSegment turn = plan.legs[0].drawnPath().back();
    ASSERT_EQ(turn.turnDirection, kSegmentRightArc);
    // The pieces of the leg to Q that carry the turn on: its first arcs turning the same way.
    const auto turnPastFix = [&plan, &turn] {
        std::vector<PathSegment> pieces;
        for (const PathSegment& piece : plan.legs[1].drawnPath()) {
            if (piece.turnDirection != turn.turnDirection) {
                break;
            }
            pieces.push_back(piece);
        }
        return pieces;
    };
    ASSERT_GE(turnPastFix().size(), 2u) << "past the fix and on into the rejoin";
    const double aheadRadius = plan.legs[1].drawnPath().back().radius;

    context.command = 280.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    ASSERT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_TRUE(samePieces({plan.legs[0].drawnPath().back()}, {turn})) << "the active leg's turn";
    for (const PathSegment& piece : turnPastFix()) {
        EXPECT_DOUBLE_EQ(piece.radius, turn.radius) << "one turn on past P";
    }
    EXPECT_GT(plan.legs[1].drawnPath().back().radius, aheadRadius + 0.1)
        << "the turn at Q drawn for the new speed";
}

// The active leg's turn of 130 degrees right at P, drawn for the 340 kt flown, ends at the fix
// where the path aims from it at Q, 3 nm on, for VNAV's 240 kt. VNAV's speed ahead raised to
// 340 kt widens the turns ahead, and laid out anew the path to Q would carry the turn at P on past
// the fix before turning back the other way for Q: a part of the active leg's turn out past the
// fix where there was none. The leg to Q keeps its layout: at FL280 an S drawn so 9.7 nm past the
// fix under the aircraft was flown 1.9 nm off.
TEST(FlightPlanRecalculationTest, LegsAheadLaidOutAgainDrawNoTurnPastTheActiveFix) {
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 340.0;
    FlightPlan plan = laidOutThroughPQR(context, 220.0, 3.0, 70.0);
    const std::vector<PathSegment> active = plan.legs[0].drawnPath();
    const std::vector<PathSegment> toQ = plan.legs[1].drawnPath();
    ASSERT_TRUE(!active.empty() && !toQ.empty());
    ASSERT_EQ(active.back().turnDirection, kSegmentRightArc);
    ASSERT_EQ(toQ.front().turnDirection, kSegmentStraight) << "the turn at P ends at the fix";
    const double speedAhead = plan.legs[2].speed;

    context.command = 340.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    ASSERT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_TRUE(samePieces(plan.legs[0].drawnPath(), active)) << "the active leg as drawn";
    EXPECT_TRUE(samePieces(plan.legs[1].drawnPath(), toQ)) << "no turn drawn on past P";
    EXPECT_GT(plan.legs[2].speed, speedAhead + 50.0) << "the leg to R laid out for the new speed";
}

// A turn at P too large to fly by whole runs on past the fix into the short leg to Q, and how far
// it runs there hangs on that leg's own turn at Q. VNAV's speed ahead raised from 240 to 300 kt
// lays the legs ahead out again: the part of the active leg's turn past P stays as drawn, the leg
// to Q with it, and the legs beyond are drawn for the new speed.
struct TurnPastFixCase {
    const char* name;
    // Degrees at P and at Q, and the leg from P to Q, nm.
    double turnAtP;
    double turnAtQ;
    double legToQ;
};

class TurnPastFixTest : public testing::TestWithParam<TurnPastFixCase> {};

TEST_P(TurnPastFixTest, LegsAheadLaidOutAgainLeaveTheActiveTurnPastItsFix) {
    const TurnPastFixCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = 269.0;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0 + c.turnAtP, c.legToQ);
    const Waypoint r = fixFrom("R", q, 90.0 + c.turnAtP + c.turnAtQ, 30.0);
    FlightPlan plan = planAt8000Through({p, q, r, fixFrom("S", r, 90.0, 30.0)});
    plan.recalculate(context);
    const std::vector<PathSegment> active = plan.legs[0].drawnPath();
    const std::vector<PathSegment> toQ = plan.legs[1].drawnPath();
    ASSERT_TRUE(!active.empty() && !toQ.empty() &&
                active.back().turnDirection != kSegmentStraight &&
                toQ.front().turnDirection == active.back().turnDirection)
        << "the turn at P runs on past the fix";
    const double aheadRadius = plan.legs[2].drawnPath().back().radius;

    context.command = 300.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    ASSERT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_TRUE(samePieces(plan.legs[0].drawnPath(), active)) << "the active leg as drawn";
    EXPECT_TRUE(samePieces(plan.legs[1].drawnPath(), toQ)) << "its turn on past P as drawn";
    EXPECT_GT(plan.legs[2].drawnPath().back().radius, aheadRadius + 0.2)
        << "the turn at R drawn for the new speed";
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnPastFixTest,
                         testing::Values(TurnPastFixCase{"RightOntoARightTurn", 135.0, 90.0, 6.0},
                                         TurnPastFixCase{"RightOntoALeftTurn", 135.0, -90.0, 4.0},
                                         TurnPastFixCase{"LeftReversalOntoALeftReversal", -150.0,
                                                         -150.0, 5.0}),
                         [](const testing::TestParamInfo<TurnPastFixCase>& info) {
                             return std::string(info.param.name);
                         });

// The turns of the legs ahead are drawn for the strongest wind the plan knows on their leg: the
// entered winds at the heights the leg is flown between, the wind entered for the leg itself, and
// the wind the air data measure. A leg descending from FL280 to a turn at FL190, laid out for the
// wind at FL190 alone, had its turn outflown by an aircraft still high on it.
struct StrongestWindCase {
    const char* name;
    // Feet at the fix before the turn's leg and at its own fix.
    int32_t fromAltitude;
    int32_t altitude;
    // Kt: entered for the leg (-1 for none) and measured now.
    int32_t legWind;
    double measured;
    double expectedWind;
};

class StrongestWindTest : public testing::TestWithParam<StrongestWindCase> {};

TEST_P(StrongestWindTest, TurnsAheadAreDrawnForTheStrongestWindOnTheirLeg) {
    const StrongestWindCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.altitudeFt = static_cast<float>(c.fromAltitude);
    context.enteredWindPerThousandFeet = 3.0;
    context.windSpeed = c.measured;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0)});
    plan.legs[0].vnav.altitude = c.fromAltitude;
    plan.legs[1].vnav.altitude = c.altitude;
    plan.legs[1].windSpeed = c.legWind;
    plan.legs[2].vnav.altitude = c.altitude;
    plan.recalculate(context);
    const FlightPlanLeg& turning = plan.legs[1];
    ASSERT_TRUE(hasArc(turning));
    EXPECT_NEAR(turning.drawnPath().back().radius, (turning.speed + c.expectedWind) / 200.0, 0.001)
        << "the turn at Q";
}

INSTANTIATE_TEST_SUITE_P(
    Winds, StrongestWindTest,
    testing::Values(StrongestWindCase{"DescendingOntoTheTurn", 28000, 19000, -1, 10.0, 84.0},
                    StrongestWindCase{"ClimbingOntoTheTurn", 19000, 28000, -1, 10.0, 84.0},
                    StrongestWindCase{"EnteredForTheLeg", 19000, 19000, 95, 10.0, 95.0},
                    StrongestWindCase{"MeasuredNow", 19000, 19000, -1, 70.0, 70.0}),
    [](const testing::TestParamInfo<StrongestWindCase>& info) {
        return std::string(info.param.name);
    });

// The legs ahead laid out again for a change of the air or of the speed flown leave the active
// leg's drawn path as it was, colder or warmer, slower or faster, however far past the speed its
// turns were drawn for: judged a faster speed of the crew's, the leg was drawn anew from the
// aircraft at ISA+10 and ISA+20 and the route moved 7-37 nm under it in a frame. At FL350 in a
// 40-kt wind, the legs laid out at ISA+10 for VNAV's 240 kt, or before the performance is
// initialised for the same speed flown; then the air and the speed flown change.
struct LegsAheadCase {
    const char* name;
    bool performanceConfirmed;
    double isaDeviation;
    // Knots indicated the speed flown is over VNAV's 240 kt.
    double overCommand;
};

class LegsAheadLayoutTest : public testing::TestWithParam<LegsAheadCase> {};

TEST_P(LegsAheadLayoutTest, LeavesTheActiveLegAsDrawn) {
    const LegsAheadCase& c = GetParam();
    constexpr int32_t kLevel = 35000;
    constexpr double kLaidOutWarmer = 10.0;
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.confirmed = c.performanceConfirmed;
    context.altitudeFt = static_cast<float>(kLevel);
    context.isaDeviation = kLaidOutWarmer;
    context.windSpeed = 40.0;
    context.thrust = true;
    context.airspeed = trueAirspeedFromCas(context.command, kLevel, kLaidOutWarmer);
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0)});
    for (FlightPlanLeg& leg : plan.legs) {
        leg.vnav.altitude = kLevel;
    }
    plan.recalculate(context);
    ASSERT_TRUE(hasArc(plan.legs[0]) && hasArc(plan.legs[1]));
    const std::vector<PathSegment> drawn = plan.legs[0].drawnPath();
    const double aheadRadius = plan.legs[1].drawnPath().back().radius;

    context.isaDeviation = c.isaDeviation;
    context.airspeed = trueAirspeedFromCas(context.command + c.overCommand, kLevel, c.isaDeviation);
    ASSERT_TRUE(plan.followFlownSpeeds(context)) << "the legs ahead laid out again";
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_FALSE(plan.lastChange().activePathRedrawn);
    EXPECT_EQ(plan.lastChange().activeLegOutflown, 0u);
    EXPECT_TRUE(samePieces(plan.legs[0].drawnPath(), drawn)) << "the active leg as drawn";
    EXPECT_NE(plan.legs[1].drawnPath().back().radius, aheadRadius) << "the turn ahead drawn anew";
}

INSTANTIATE_TEST_SUITE_P(
    AirAndSpeeds, LegsAheadLayoutTest,
    testing::Values(LegsAheadCase{"ColderOnTheCommand", true, 0.0, 0.0},
                    LegsAheadCase{"WarmerOnTheCommand", true, 20.0, 0.0},
                    LegsAheadCase{"WarmerTenKnotsUnder", true, 20.0, -10.0},
                    LegsAheadCase{"WarmerEightKnotsOver", true, 20.0, 8.0},
                    LegsAheadCase{"ColderFortyKnotsOver", true, 0.0, 40.0},
                    LegsAheadCase{"WarmerFortyKnotsOver", true, 20.0, 40.0},
                    LegsAheadCase{"BeforePerfInitTwentyKnotsSlower", false, 10.0, -20.0},
                    LegsAheadCase{"BeforePerfInitSixKnotsFaster", false, 10.0, 6.0},
                    LegsAheadCase{"BeforePerfInitFortyKnotsFasterWarmer", false, 20.0, 40.0}),
    [](const testing::TestParamInfo<LegsAheadCase>& info) { return std::string(info.param.name); });

// The leg under the aircraft after a sequencing, which opens with the turn in from the leg before
// drawn for that leg's slower speed, stays as drawn however much faster the aircraft flies it:
// drawn anew, it was drawn at each 5-kt step of a crew speeding up in it.
TEST(FlightPlanRecalculationTest, TheTurnInFromTheLegBeforeLeavesTheActiveLegAsDrawn) {
    FakeFlightPlanContext context;
    context.inAir = true;
    context.altitudeFt = 15000.0f;
    context.airspeed = 250.0;
    context.thrust = true;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0), fixFrom("S", q, 0.0, 60.0)});
    plan.recalculate(context);
    context.airspeed = 300.0;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    ASSERT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead) << "the leg to P flyable";
    plan.sequenceActiveLeg(context);
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    ASSERT_EQ(active.wpt.ident, "Q");
    ASSERT_TRUE(hasArc(active));
    ASSERT_LT(active.drawnPath().front().radius, active.drawnPath().back().radius)
        << "the turn in drawn for the slower leg before";
    const std::vector<PathSegment> drawn = active.drawnPath();

    for (const double faster : {320.0, 390.0}) {
        SCOPED_TRACE(faster);
        context.airspeed = faster;
        ASSERT_TRUE(plan.followFlownSpeeds(context));
        EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
        EXPECT_EQ(plan.lastChange().activeLegOutflown, 0u);
        EXPECT_TRUE(samePieces(plan.legs[plan.activeLeg].drawnPath(), drawn));
    }
}

// A leg laid out as a leg ahead for VNAV's speed at its fix, planned down at 8,000 ft, is flown
// higher up, faster through the air, where the crew has not begun the descent: a crew level at
// FL250 on VNAV's command flew the turn at the fix, drawn for 270 kt true, at 331 and 0.45 nm
// outside. The sequencing that makes the leg active draws that turn for VNAV's speed from the
// altitude the aircraft is at, the turn in from the leg flown as drawn, and the legs ahead laid out
// again for a crew faster still leave it so; where the wider turn would begin behind the aircraft,
// or the aircraft crosses P where the plan has it, the leg stays as drawn. Crossed at the cruise's
// level as planned, with VNAV's cruise speed faster there than the descent's the leg was laid out
// for, the turn at Q drawn again grew the route after the top of descent. A crew holding a speed
// of its own above VNAV's command flies the leg at it, as the legs ahead are laid out for it: the
// leg laid out for VNAV's speed before the crew settled on its own became active before the next
// prediction, and its turn at Q, drawn for 81 kt less, was flown 2.16 nm outside. A crew slowing
// towards VNAV's speed, or level on it, leaves the leg as drawn.
struct SequencedTurnOutCase {
    const char* name;
    // The aircraft's altitude (ft), flown on VNAV's 240 kt, and where it is as P is sequenced: nm
    // before Q on the leg, or 0 where the turn over P is split.
    float altitude;
    double beforeQ;
    // Where the plan crosses P: its altitude (ft) and phase.
    int32_t plannedAtP;
    uint32_t phaseAtP;
    // VNAV's command (kt) on the leg to Q as P is sequenced.
    double commandOnTheLeg;
    // As P is sequenced, the speed the crew holds (kt indicated) over VNAV's 240 it was laid out
    // at, and the PFD's trend (kt in 10 s).
    double overCommand;
    double trend;
    bool drawnAnew;
};

class SequencedTurnOutTest : public testing::TestWithParam<SequencedTurnOutCase> {};

TEST_P(SequencedTurnOutTest, TurnAtTheNewActiveFixIsDrawnForTheAltitudeAndSpeedFlown) {
    const SequencedTurnOutCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.altitudeFt = c.altitude;
    context.airspeed = trueAirspeedFromCas(240.0, c.altitude, 0.0);
    context.thrust = true;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planAt8000Through({p, q, fixFrom("R", q, 90.0, 30.0)});
    plan.legs[0].vnav.hasAltitude = true;
    plan.legs[0].vnav.altitude = c.plannedAtP;
    plan.legs[0].vnav.phase = c.phaseAtP;
    plan.recalculate(context);
    const double planned =
        trueAirspeedFromCas(240.0, std::max(c.plannedAtP, plan.legs[1].vnav.altitude), 0.0);
    ASSERT_NEAR(plan.legs[1].speed, planned, 0.3) << "the leg ahead laid out for VNAV's there";
    ASSERT_TRUE(hasArc(plan.legs[0]) && hasArc(plan.legs[1]));
    const std::vector<PathSegment> drawn = plan.legs[1].drawnPath();
    if (c.beforeQ > 0.0) {
        GcNav(q.latitude, q.longitude)
            .destination(180.0, c.beforeQ, context.latitude, context.longitude);
    } else {
        const PathSegment& split = plan.legs[0].drawnPath().back();
        context.latitude = split.endLatitude;
        context.longitude = split.endLongitude;
    }
    context.command = c.commandOnTheLeg;
    context.airspeed = trueAirspeedFromCas(240.0 + c.overCommand, c.altitude, 0.0);
    context.trend = c.trend;

    plan.sequenceActiveLeg(context);
    const FlightPlanLeg& active = plan.legs[1];
    ASSERT_EQ(plan.activeLeg, 1u);
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::Sequencing);
    const double layoutSpeed = c.drawnAnew ? context.airspeed : planned;
    for (const bool legsAhead : {false, true}) {
        SCOPED_TRACE(legsAhead ? "the legs ahead laid out again" : "sequenced");
        if (legsAhead) {
            context.airspeed += 20.0;
            context.trend = 0.0;
            ASSERT_TRUE(plan.followFlownSpeeds(context));
            EXPECT_FALSE(plan.lastChange().activePathRedrawn);
        }
        EXPECT_NEAR(active.speed, layoutSpeed, 0.3);
        EXPECT_NEAR(active.drawnPath().back().radius, layoutSpeed / 200.0, 0.01) << "the turn at Q";
        EXPECT_TRUE(samePieces({active.drawnPath().front()}, {drawn.front()}))
            << "the turn in over P as drawn";
        if (!c.drawnAnew) {
            EXPECT_TRUE(samePieces(active.drawnPath(), drawn));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Crews, SequencedTurnOutTest,
    testing::Values(SequencedTurnOutCase{"LevelAboveThePlannedDescent", 25000.0f, 0.0, 8000,
                                         kPhaseDescent, 240.0, 0.0, 0.0, true},
                    SequencedTurnOutCase{"SequencedPastTheWiderTurnsStart", 25000.0f, 1.5, 8000,
                                         kPhaseDescent, 240.0, 0.0, 0.0, false},
                    SequencedTurnOutCase{"OnThePlannedDescent", 8000.0f, 0.0, 8000, kPhaseDescent,
                                         240.0, 0.0, 0.0, false},
                    SequencedTurnOutCase{"InTheCruiseAsPlanned", 25000.0f, 0.0, 25000, kPhaseNone,
                                         260.0, 0.0, 0.0, false},
                    SequencedTurnOutCase{"CrewOnItsOwnSpeedAsPlanned", 8000.0f, 0.0, 8000,
                                         kPhaseNone, 240.0, 67.0, 0.0, true},
                    SequencedTurnOutCase{"CrewSlowingToTheCommand", 8000.0f, 0.0, 8000, kPhaseNone,
                                         240.0, 67.0, -6.0, false},
                    SequencedTurnOutCase{"CrewOnItsOwnSpeedPastTheWiderTurnsStart", 8000.0f, 1.5,
                                         8000, kPhaseNone, 240.0, 67.0, 0.0, false}),
    [](const testing::TestParamInfo<SequencedTurnOutCase>& info) {
        return std::string(info.param.name);
    });

// A 5-nm leg after a reversal at P, laid out ahead for VNAV's 240 kt while the crew flew 307 at
// idle, becomes active with the crew holding that speed of its own: the sequencing draws its turn
// at Q for the crew's speed, and the wider turn, begun sooner, carries the turn in over P on round
// its circle to meet it. Taken for a turn moved, the leg was left as drawn, and a turn drawn for
// 288 kt true was flown at 368 and 1.84 nm outside.
struct TurnInGoesOnCase {
    const char* name;
    double atP;
    double atQ;
};

class TurnInGoesOnTest : public testing::TestWithParam<TurnInGoesOnCase> {};

TEST_P(TurnInGoesOnTest, SequencingDrawsTheTurnOutForTheCrewsSpeed) {
    const TurnInGoesOnCase& c = GetParam();
    FakeFlightPlanContext context = confirmedAt8000FtWithVnavAt240();
    context.airspeed = trueAirspeedFromCas(307.0, 8000.0f, 0.0);
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0 + c.atP, 5.0);
    FlightPlan plan = planAt8000Through({p, q, fixFrom("R", q, 90.0 + c.atP + c.atQ, 16.0)});
    plan.recalculate(context);
    ASSERT_NEAR(plan.legs[1].speed, 269.2, 0.3) << "the leg ahead laid out for VNAV's speed";
    const std::vector<PathSegment> drawn = plan.legs[1].drawnPath();
    ASSERT_GE(drawn.size(), 2u);
    const PathSegment& split = plan.legs[0].drawnPath().back();
    context.latitude = split.endLatitude;
    context.longitude = split.endLongitude;
    context.thrust = true;

    plan.sequenceActiveLeg(context);
    const FlightPlanLeg& active = plan.legs[1];
    ASSERT_EQ(plan.activeLeg, 1u);
    EXPECT_NEAR(active.speed, context.airspeed, 0.3);
    EXPECT_NEAR(active.drawnPath().back().radius, context.airspeed / 200.0, 0.01)
        << "the turn at Q";
    const PathSegment& turnIn = active.drawnPath().front();
    const PathSegment& drawnIn = drawn.front();
    EXPECT_EQ(turnIn.turnDirection, drawnIn.turnDirection);
    EXPECT_LT(GcNav::distanceBetween(turnIn.startLatitude, turnIn.startLongitude,
                                     drawnIn.startLatitude, drawnIn.startLongitude),
              0.01)
        << "the turn in begins where it did";
    EXPECT_LT(GcNav::distanceBetween(turnIn.centreLatitude, turnIn.centreLongitude,
                                     drawnIn.centreLatitude, drawnIn.centreLongitude),
              0.01)
        << "round the same circle";
    EXPECT_NEAR(turnIn.radius, drawnIn.radius, 0.01);
    EXPECT_GT(std::fabs(turnIn.sweep), std::fabs(drawnIn.sweep) + 1.0) << "and on farther round";
}

INSTANTIATE_TEST_SUITE_P(Reversals, TurnInGoesOnTest,
                         testing::Values(TurnInGoesOnCase{"LeftThenLeft", -160.0, -121.0},
                                         TurnInGoesOnCase{"RightThenRight", 160.0, 121.0}),
                         [](const testing::TestParamInfo<TurnInGoesOnCase>& info) {
                             return std::string(info.param.name);
                         });

// Before the performance is initialised each frame checks the speeds of the legs it needs laid
// out and of a slice of the far legs, the next slice each frame. A change of the speed flown lays
// the legs ahead out again in its frame; a far leg whose speed moves alone (a speed constraint
// flown at the altitude the aircraft has climbed to) is found within one round of the plan, which
// is then settled as a check of every leg leaves it.
TEST(FlownSpeedsByFrame, FollowTheSpeedFlownAtOnceAndAFarLegsOwnWithinARound) {
    constexpr std::size_t kLegs = 2000;
    constexpr std::size_t kConstrained = 1500;
    FakeFlightPlanContext context;
    context.inAir = true;
    context.airspeed = 250.0;
    std::vector<Waypoint> fixes;
    Waypoint from = airport("KAAA", 0.0, 0.0);
    for (std::size_t i = 0; i < kLegs; ++i) {
        from = fixFrom("W" + std::to_string(i), from, 90.0 * static_cast<double>(i % 4), 10.0);
        fixes.push_back(from);
    }
    FlightPlan plan = planThrough(fixes);
    plan.legs[kConstrained].vnav.hasSpeed = true;
    plan.legs[kConstrained].vnav.speed = 250;
    plan.recalculate(context);
    while (!plan.laidOutWhole()) {
        plan.continueLayout(context);
    }
    ASSERT_NEAR(plan.legs[kConstrained].speed, 250.0, 0.5);
    ASSERT_FALSE(plan.followFlownSpeedsByFrame(context));

    context.altitudeFt = 10000.0f;
    const double constrainedTrue = trueAirspeedFromCas(250.0, 10000.0);
    ASSERT_GT(constrainedTrue, 280.0);
    std::size_t frames = 1;
    while (!plan.followFlownSpeedsByFrame(context) && frames <= kLegs) {
        ++frames;
    }
    EXPECT_LE(frames, 5u) << "within a round of the far legs, 500 a frame";
    EXPECT_NEAR(plan.legs[kConstrained].speed, constrainedTrue, 0.5);
    EXPECT_NEAR(plan.legs[0].speed, 250.0, 0.5) << "the legs flown at the speed flown keep it";
    for (std::size_t frame = 0; frame < 5; ++frame) {
        EXPECT_FALSE(plan.followFlownSpeedsByFrame(context)) << "frame " << frame;
    }
    EXPECT_FALSE(plan.followFlownSpeeds(context)) << "every leg settled";

    context.airspeed = 300.0;
    EXPECT_TRUE(plan.followFlownSpeedsByFrame(context));
    EXPECT_NEAR(plan.legs[0].speed, 250.0, 0.5) << "the leg under the aircraft as drawn";
    EXPECT_NEAR(plan.legs[1].speed, 300.0, 0.5) << "the legs ahead";
    EXPECT_NEAR(plan.legs[kLegs - 1].speed, 300.0, 0.5) << "the far legs with them";
    EXPECT_NEAR(plan.legs[kConstrained].speed, constrainedTrue, 0.5);
}

// Before the performance is initialised, in the air, a speed change lays the legs ahead out for
// the speed flown and leaves the leg under the aircraft as drawn. An edit lays that leg out again:
// for the speed flown where it is faster by more than 5 kt, else as before, the slower aircraft
// flying the drawn turns inside its bank limit, however much slower. The turn over P it began on
// stays as drawn whatever the speed.
struct UnderAircraftSpeedCase {
    const char* name;
    double trueAirspeed;
    // The speed the leg under the aircraft is laid out for by the edit (kt true).
    double editedLayoutSpeed;
};

class UnderAircraftSpeedTest : public testing::TestWithParam<UnderAircraftSpeedCase> {};

TEST_P(UnderAircraftSpeedTest, ASpeedChangeLeavesTheActiveLegAsDrawnUntilAnEdit) {
    const UnderAircraftSpeedCase& c = GetParam();
    FakeFlightPlanContext context;
    context.inAir = true;
    context.airspeed = 250.0;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0)});
    plan.activeLeg = 1;
    plan.recalculate(context);
    ASSERT_NEAR(plan.legs[1].speed, 250.0, 0.3);
    ASSERT_TRUE(hasArc(plan.legs[0]) && hasArc(plan.legs[1]));
    const std::vector<PathSegment> drawn = plan.legs[1].drawnPath();
    const double length = plan.legs[1].pathLength();

    context.airspeed = c.trueAirspeed;
    plan.followFlownSpeeds(context);
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "laid out for an edit" : "followed the speed");
        if (edited) {
            plan.recalculate(context);
        }
        const FlightPlanLeg& active = plan.legs[1];
        const double layoutSpeed = edited ? c.editedLayoutSpeed : 250.0;
        EXPECT_NEAR(active.speed, layoutSpeed, 0.3);
        EXPECT_NEAR(plan.legs[0].speed, 250.0, 0.3) << "the leg flown";
        EXPECT_NEAR(active.drawnPath().front().radius, 250.0 / 200.0, 0.01) << "the turn over P";
        EXPECT_NEAR(active.drawnPath().back().radius, layoutSpeed / 200.0, 0.01)
            << "the turn over Q";
        if (layoutSpeed == 250.0) {
            ASSERT_EQ(active.drawnPath().size(), drawn.size());
            EXPECT_DOUBLE_EQ(active.pathLength(), length);
            EXPECT_DOUBLE_EQ(active.drawnPath().back().endLatitude, drawn.back().endLatitude);
        }
        EXPECT_NEAR(plan.legs[2].speed, c.trueAirspeed, 0.3) << "the leg ahead";
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, UnderAircraftSpeedTest,
                         testing::Values(UnderAircraftSpeedCase{"SixKnotsFaster", 256.0, 256.0},
                                         UnderAircraftSpeedCase{"ThirtyKnotsFaster", 280.0, 280.0},
                                         UnderAircraftSpeedCase{"ThirtyKnotsSlower", 220.0, 250.0},
                                         UnderAircraftSpeedCase{"FiftyKnotsSlower", 200.0, 250.0}),
                         [](const testing::TestParamInfo<UnderAircraftSpeedCase>& info) {
                             return std::string(info.param.name);
                         });

// Before the performance is initialised a crew selecting 300 kt from 250 where the turn at Q,
// drawn for 250, has begun or would begin behind the aircraft at the wider radius has the rest of
// the turn drawn from the aircraft: round at the new radius (1.5 nm) from where it is on the path,
// on its track, and on into the leg to R, which rejoins its course; laid out again, it stays so.
// Drawn again as a fly-by, the turn began behind the aircraft, which was left outside.
TEST_F(RecalculationTest, TurnOutForASpeedSelectedGoesOnFromTheAircraftIntoTheNextLeg) {
    const struct {
        const char* name;
        // Where the aircraft is: nm before Q on the leg, or a share of the turn's arc before Q.
        double beforeQ;
        double shareOfTurn;
    } cases[] = {{"where the wider turn would begin", 1.4, 0.0},
                 {"early in the turn", 0.0, 0.1},
                 {"half way to abeam Q", 0.0, 0.5},
                 {"late before abeam Q", 0.0, 0.9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context.inAir = true;
        context.airspeed = 250.0;
        context.selected = 0.0;
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
        const Waypoint r = fixFrom("R", q, 90.0, 30.0);
        FlightPlan plan = planThrough({p, q, r});
        plan.activeLeg = 1;
        plan.recalculate(context);
        FlightPlanLeg& active = plan.legs[1];
        ASSERT_EQ(active.drawnPath().back().turnDirection, kSegmentRightArc);
        if (c.shareOfTurn > 0.0) {
            const PathSegment& turn = active.drawnPath().back();
            turn.pointAtShare(c.shareOfTurn, context.latitude, context.longitude);
            context.track = trackAlong(turn, c.shareOfTurn);
            active.segmentIndex = static_cast<uint32_t>(active.drawnPath().size() - 1);
        } else {
            GcNav(q.latitude, q.longitude)
                .destination(180.0, c.beforeQ, context.latitude, context.longitude);
            context.track = 0.0;
            active.segmentIndex = static_cast<uint32_t>(active.drawnPath().size() - 2);
        }

        context.airspeed = 300.0;
        context.selected = 300.0;
        ASSERT_TRUE(plan.followSelectedSpeed(context));
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(edited ? "laid out again" : "followed the speed");
            if (edited) {
                plan.recalculate(context);
            }
            const std::vector<PathSegment>& path = active.drawnPath();
            ASSERT_LT(active.segmentIndex, path.size());
            const PathSegment& flown = path[active.segmentIndex];
            EXPECT_EQ(flown.turnDirection, kSegmentRightArc);
            EXPECT_LT(GcNav::distanceBetween(flown.startLatitude, flown.startLongitude,
                                             context.latitude, context.longitude),
                      0.01)
                << "the turn goes on from the aircraft";
            EXPECT_NEAR(normalize180(trackAlong(flown, 0.0) - *context.track), 0.0, 1.0);
            std::vector<PathSegment> ahead(path.begin() + active.segmentIndex, path.end());
            ahead.insert(ahead.end(), plan.legs[2].drawnPath().begin(),
                         plan.legs[2].drawnPath().end());
            std::erase_if(ahead, [](const PathSegment& piece) { return piece.length() < 1e-4; });
            EXPECT_EQ(firstBreakInPath(ahead), std::nullopt) << "unbroken into the leg to R";
            for (const PathSegment& piece : ahead) {
                if (piece.turnDirection != kSegmentStraight) {
                    EXPECT_GE(piece.radius, 1.5 - 1e-6);
                }
            }
            const PathSegment& last = ahead.back();
            EXPECT_LT(GcNav::distanceBetween(last.endLatitude, last.endLongitude, r.latitude,
                                             r.longitude),
                      0.01);
            EXPECT_EQ(last.turnDirection, kSegmentStraight) << "on the course to R";
            EXPECT_NEAR(normalize180(pieceCourse(last, true) - 90.0), 0.0, 1.0);
        }
    }
}

// The leg flown and the one under the aircraft keep the turns they were drawn with, laid out
// again for a slowing that reshapes the legs ahead: where it sank a few feet into the band of a
// steeper bank, or the wind eased or grew. The leg ahead takes the present altitude and wind.
struct KeptTurnsCase {
    const char* name;
    float altitude;
    double wind;
    double underAircraftRadius;
    double aheadRadius;
};

class KeptTurnsTest : public testing::TestWithParam<KeptTurnsCase> {};

TEST_P(KeptTurnsTest, TheTurnsUnderTheAircraftStayAsDrawnWhileTheyCanBeFlown) {
    const KeptTurnsCase& c = GetParam();
    FakeFlightPlanContext context;
    context.inAir = true;
    context.airspeed = 250.0;
    context.windSpeed = 20.0;
    context.altitudeFt = 10000.0f;
    context.steeperBankBelow = 10000.0;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    const Waypoint r = fixFrom("R", q, 90.0, 30.0);
    FlightPlan plan = planThrough({p, q, r, fixFrom("S", r, 0.0, 30.0)});
    plan.activeLeg = 1;
    plan.recalculate(context);
    ASSERT_TRUE(hasArc(plan.legs[1]) && hasArc(plan.legs[2]));
    ASSERT_NEAR(plan.legs[1].drawnPath().back().radius, 270.0 / 200.0, 0.01);

    context.airspeed = 225.0;
    context.altitudeFt = c.altitude;
    context.windSpeed = c.wind;
    ASSERT_TRUE(plan.followFlownSpeeds(context));
    const FlightPlanLeg& active = plan.legs[1];
    EXPECT_NEAR(active.speed, 250.0, 0.3);
    EXPECT_NEAR(active.drawnPath().front().radius, c.underAircraftRadius, 0.01) << "over P";
    EXPECT_NEAR(active.drawnPath().back().radius, c.underAircraftRadius, 0.01) << "over Q";
    EXPECT_NEAR(plan.legs[2].drawnPath().back().radius, c.aheadRadius, 0.01) << "over R";
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, KeptTurnsTest,
    testing::Values(KeptTurnsCase{"SankIntoASteeperBank", 9998.0f, 20.0, 1.35, 0.9 * 1.225},
                    KeptTurnsCase{"WindEased", 10000.0f, 10.0, 1.35, 1.175},
                    KeptTurnsCase{"WindGrew", 10000.0f, 40.0, 1.35, 1.325},
                    KeptTurnsCase{"SankAsTheWindGrew", 9998.0f, 40.0, 1.35, 0.9 * 1.325}),
    [](const testing::TestParamInfo<KeptTurnsCase>& info) { return std::string(info.param.name); });

// Once the performance is initialised, the leg under a crew that holds a faster speed of its own
// is laid out for it. Back at VNAV's speed, the legs ahead take VNAV's; the leg under the aircraft
// keeps its layout, which the slower aircraft flies inside its bank limit, however much slower.
TEST_F(RecalculationTest, BackAtVnavSpeedTheLegUnderTheAircraftStaysAsDrawn) {
    const struct {
        const char* name;
        double held;
        double activeLayoutSpeed;
    } cases[] = {{"11 % slower", 270.0, 270.0}, {"20 % slower", 300.0, 300.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFlightPlanContext fake;
        fake.inAir = true;
        fake.confirmed = true;
        fake.command = 240.0;
        fake.settledCommand = 240.0;
        fake.thrust = true;
        fake.airspeed = c.held;
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
        FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0)});
        plan.activeLeg = 1;
        plan.recalculate(fake);
        ASSERT_NEAR(plan.legs[1].speed, c.held, 0.3);
        const double length = plan.legs[1].pathLength();

        fake.airspeed = 240.0;
        ASSERT_TRUE(plan.followFlownSpeeds(fake));
        EXPECT_NEAR(plan.legs[1].speed, c.activeLayoutSpeed, 0.3);
        EXPECT_NEAR(plan.legs[1].drawnPath().back().radius, c.activeLayoutSpeed / 200.0, 0.01);
        if (c.activeLayoutSpeed == c.held) {
            EXPECT_DOUBLE_EQ(plan.legs[1].pathLength(), length);
        }
        EXPECT_NEAR(plan.legs[2].speed, 240.0, 0.3) << "the leg ahead";
    }
}

// A leg's turns and time are built for the true airspeed it will be flown at: VNAV's command
// once the performance is initialised, else its speed constraint; neither is held to the
// procedures' limits, which only stand in for a speed nobody gave. Its turns are drawn for that
// speed with the whole wind the air data measure behind.
struct FlownSpeedCase {
    const char* name;
    int32_t proc;
    bool confirmed;
    double command;
    int32_t constraint;
    int32_t altitude;
    double wind;
    double trueAirspeed;
    double isaDeviation = 0.0;
};

class FlownSpeedTest : public testing::TestWithParam<FlownSpeedCase> {};

TEST_P(FlownSpeedTest, BuildsTheLegForTheSpeedFlownThere) {
    const FlownSpeedCase& c = GetParam();
    FakeFlightPlanContext context;
    context.confirmed = c.confirmed;
    context.command = c.command;
    context.windSpeed = c.wind;
    context.isaDeviation = c.isaDeviation;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
    plan.gspd = 300;
    plan.org.elevation = 1000;
    FlightPlanLeg& leg = plan.legs[0];
    leg.trmLeg.proc = c.proc;
    leg.vnav.altitude = c.altitude;
    leg.vnav.hasSpeed = c.constraint > 0;
    leg.vnav.speed = c.constraint;
    plan.recalculate(context);
    EXPECT_NEAR(leg.speed, c.trueAirspeed, 0.3);
    EXPECT_NEAR(plan.legTime(0), leg.pathLength() / c.trueAirspeed * 3600.0, 0.5);
    ASSERT_TRUE(hasArc(leg));
    EXPECT_NEAR(leg.drawnPath().back().radius, (c.trueAirspeed + c.wind) / 200.0, 0.01)
        << "the turn over P at that speed";
}

INSTANTIATE_TEST_SUITE_P(
    Legs, FlownSpeedTest,
    testing::Values(
        FlownSpeedCase{"ConstraintBeforeInit", kProcRoute, false, 0.0, 250, 5000, 0.0, 268.4},
        FlownSpeedCase{"SidConstraintBeforeInit", kProcSid, false, 0.0, 250, 3000, 0.0, 260.8},
        FlownSpeedCase{"CommandAfterInit", kProcRoute, true, 240.0, 0, 8000, 0.0, 269.2},
        FlownSpeedCase{"CommandInAWind", kProcRoute, true, 240.0, 0, 8000, 40.0, 269.2},
        FlownSpeedCase{"CommandTwentyDegreesWarm", kProcRoute, true, 240.0, 0, 8000, 0.0, 278.9,
                       20.0},
        FlownSpeedCase{"ConstraintTenDegreesCold", kProcRoute, false, 0.0, 250, 5000, 0.0, 263.5,
                       -10.0},
        FlownSpeedCase{"SidCommandAfterInit", kProcSid, true, 250.0, 0, 3000, 0.0, 260.8},
        FlownSpeedCase{"CommandBeforeInitIsNotFlown", kProcRoute, false, 240.0, 0, 8000, 0.0,
                       300.0}),
    [](const testing::TestParamInfo<FlownSpeedCase>& info) {
        return std::string(info.param.name);
    });

// The hold is laid out for the speed VNAV commands in it, true at the hold's altitude: the
// hold's own speed, or the leg's speed constraint; one minute's leg is a minute at that speed.
TEST_F(RecalculationTest, HoldIsLaidOutForTheSpeedFlownInIt) {
    const struct {
        const char* name;
        int32_t constraint;
        int32_t altitude;
        double trueAirspeed;
    } cases[] = {{"own speed", 0, 6000, 239.8}, {"speed constraint", 200, 10000, 231.6}};
    for (const auto& c : cases) {
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        FlightPlan plan = planThrough({p});
        plan.gspd = 300;
        FlightPlanLeg& leg = plan.legs[0];
        leg.holding.active = 1;
        leg.holding.inboundCourse = 90.0;
        leg.vnav.altitude = c.altitude;
        leg.vnav.hasSpeed = c.constraint > 0;
        leg.vnav.speed = c.constraint;
        context.confirmed = true;
        plan.recalculate(context);
        EXPECT_NEAR(leg.holding.holdSpeed, c.trueAirspeed, 0.3) << c.name;
        EXPECT_NEAR(leg.holding.legLength, c.trueAirspeed / 60.0, 0.01) << c.name;
    }
}

// The crew changes speed by 30 kt while a hold is flown. Slower, the racetrack keeps its turns
// (flown at a shallower bank) wherever the aircraft is: laid out at once, the tighter turns moved
// in under an aircraft in the far turn. Faster, the turns are widened at once, the old ones asking
// for more bank than LNAV gives.
TEST_F(RecalculationTest, HoldFlownKeepsItsTurnsWhenSlower) {
    const struct {
        const char* name;
        uint32_t phase;
        double change;
        bool laidOutAgain;
    } cases[] = {{"slower in the turn at the fix", 1, -30.0, false},
                 {"slower on the outbound leg", 2, -30.0, false},
                 {"slower in the far turn", 3, -30.0, false},
                 {"slower on the inbound leg", 0, -30.0, false},
                 {"faster in the far turn", 3, 30.0, true}};
    for (const auto& c : cases) {
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
        FlightPlanLeg& leg = plan.legs[0];
        leg.holding.active = 1;
        leg.holding.inboundCourse = 90.0;
        context.inAir = true;
        context.airspeed = 300.0;
        plan.recalculate(context);
        plan.followHoldTurnSpeed(context);
        leg.holding.entered = 1;
        leg.holding.holdInPattern = 1;
        leg.holding.holdPhase = c.phase;
        const double radius = leg.holding.turnRadius;
        const double farTurnLatitude = leg.holding.farTurnCentre[0];
        context.airspeed = 300.0 + c.change;
        plan.followHoldTurnSpeed(context);
        plan.recalculate(context);
        if (c.laidOutAgain) {
            EXPECT_GT((leg.holding.turnRadius - radius) * c.change, 0.0) << c.name;
        } else {
            EXPECT_EQ(leg.holding.turnRadius, radius) << c.name;
            EXPECT_EQ(leg.holding.farTurnCentre[0], farTurnLatitude) << c.name;
        }
    }
}

// Faster in one of the hold's turns, the aircraft cannot fly that turn nor the wider one laid out
// round the racetrack's corners: the path goes on from the aircraft on its track round the new
// radius and straight onto the racetrack's next turn, at a tangent.
TEST_F(RecalculationTest, HoldFlownFasterInATurnIsRejoinedFromTheAircraft) {
    const struct {
        const char* name;
        uint32_t phase;
        double shareOfTurn;
        uint32_t nextTurn;
    } cases[] = {{"early in the far turn", HoldingPattern::kPhaseFarTurn, 0.1,
                  HoldingPattern::kPhaseFixTurn},
                 {"half way round the far turn", HoldingPattern::kPhaseFarTurn, 0.5,
                  HoldingPattern::kPhaseFixTurn},
                 {"late in the far turn", HoldingPattern::kPhaseFarTurn, 0.75,
                  HoldingPattern::kPhaseFixTurn},
                 {"early in the turn at the fix", HoldingPattern::kPhaseFixTurn, 0.1,
                  HoldingPattern::kPhaseFarTurn},
                 {"half way round the turn at the fix", HoldingPattern::kPhaseFixTurn, 0.5,
                  HoldingPattern::kPhaseFarTurn}};
    for (const auto& c : cases) {
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
        FlightPlanLeg& leg = plan.legs[0];
        HoldingPattern& hold = leg.holding;
        hold.active = 1;
        hold.inboundCourse = 90.0;
        context.inAir = true;
        context.airspeed = 300.0;
        plan.recalculate(context);
        plan.followHoldTurnSpeed(context);
        hold.entered = 1;
        hold.holdInPattern = 1;
        hold.holdPhase = c.phase;
        // The aircraft on the turn as drawn for 300 kt, on its track.
        const bool far = c.phase == HoldingPattern::kPhaseFarTurn;
        const HoldTurnPlace place = roundHoldTurn(hold, c.phase, c.shareOfTurn);
        context.latitude = place.latitude;
        context.longitude = place.longitude;
        context.track = place.course;
        const double oldRadius = hold.turnRadius;
        context.airspeed = 340.0;
        plan.followHoldTurnSpeed(context);
        plan.recalculate(context);
        ASSERT_GT(hold.turnRadius, oldRadius + 0.3) << c.name;
        ASSERT_EQ(hold.holdInPattern, 0) << c.name << ": the rejoin is flown as an entry";
        ASSERT_FALSE(leg.holdEntry.empty()) << c.name;
        EXPECT_EQ(leg.holdPhaseAfterEntry(), c.nextTurn) << c.name;
        const PathSegment& first = leg.holdEntry.front();
        EXPECT_LT(GcNav::distanceBetween(first.startLatitude, first.startLongitude,
                                         context.latitude, context.longitude),
                  0.01)
            << c.name;
        EXPECT_NEAR(normalize180(trackAlong(first, 0.0) - *context.track), 0.0, 1.0) << c.name;
        for (const PathSegment& piece : leg.holdEntry) {
            if (piece.turnDirection != kSegmentStraight) {
                EXPECT_GE(piece.radius, hold.turnRadius - 1e-6) << c.name;
            }
        }
        // It ends on the next turn's circle, heading along it.
        const PathSegment& last = leg.holdEntry.back();
        const auto& next = far ? hold.fixTurnCentre : hold.farTurnCentre;
        EXPECT_NEAR(GcNav::distanceBetween(next[0], next[1], last.endLatitude, last.endLongitude),
                    hold.turnRadius, 0.01)
            << c.name;
        const double alongCircle =
            GcNav::courseBetween(next[0], next[1], last.endLatitude, last.endLongitude) + 90.0;
        EXPECT_NEAR(normalize180(trackAlong(last, 1.0) - alongCircle), 0.0, 1.0) << c.name;
        if (far) {
            // It passes the fix on its way to the turn there, where PROGRESS counts to.
            const double toFix = *leg.distanceToGoOnHoldEntry(context.latitude, context.longitude);
            EXPECT_NEAR(toFix,
                        alongPieces({leg.holdEntry}, hold.cornerLatitudes[HoldingPattern::kFix],
                                    hold.cornerLongitudes[HoldingPattern::kFix], 1e9),
                        0.05)
                << c.name;
        }
    }
}

// Faster on the racetrack's outbound leg or along the entry from the fix, the hold is laid out for
// the wider turn, whose outbound leg lies further out and whose entry starts at the fix behind the
// aircraft: the path goes on from the aircraft on its track, unbroken, at no tighter a radius and
// with no loop, onto the racetrack's turn at the fix (from the outbound leg) or to where the entry
// ends (along it). PROGRESS counts along that path to the fix, abeam on its way.
struct HoldSpedUpRow {
    const char* name;
    // Degrees true; the leg to P arrives on 090.
    double inboundCourse;
    HoldEntry entry;
    // Where the aircraft flies: round the racetrack in the phase, or along the entry's piece.
    bool inPattern;
    uint32_t phase;
    // The entry's piece: its index counted from the end when negative.
    int entryPiece;
    double shareOfPiece;
};

class HoldSpedUpTest : public testing::TestWithParam<HoldSpedUpRow> {};

// The aircraft a share of the way along a piece of the hold as drawn, on its track.
void placeOn(const PathSegment& piece, double share, FakeFlightPlanContext& context) {
    piece.pointAtShare(share, context.latitude, context.longitude);
    context.track = trackAlong(piece, share);
}

PathSegment outboundLeg(const HoldingPattern& hold) {
    return straightPiece(hold.cornerLatitudes[HoldingPattern::kOutboundStart],
                         hold.cornerLongitudes[HoldingPattern::kOutboundStart],
                         hold.cornerLatitudes[HoldingPattern::kOutboundEnd],
                         hold.cornerLongitudes[HoldingPattern::kOutboundEnd]);
}

TEST_P(HoldSpedUpTest, IsDrawnOnFromTheAircraftOntoTheWiderHold) {
    const HoldSpedUpRow& row = GetParam();
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
    FlightPlanLeg& leg = plan.legs[0];
    HoldingPattern& hold = leg.holding;
    hold.active = 1;
    hold.inboundCourse = row.inboundCourse;
    FakeFlightPlanContext context;
    context.inAir = true;
    context.airspeed = 300.0;
    plan.recalculate(context);
    plan.followHoldTurnSpeed(context);
    ASSERT_EQ(hold.entryKind, row.entry);
    hold.entered = 1;
    hold.holdInPattern = row.inPattern ? 1 : 0;
    hold.holdPhase = row.phase;
    if (row.inPattern) {
        placeOn(outboundLeg(hold), row.shareOfPiece, context);
    } else {
        const int count = static_cast<int>(leg.holdEntry.size());
        const int piece = row.entryPiece < 0 ? count + row.entryPiece : row.entryPiece;
        ASSERT_TRUE(piece >= 0 && piece < count);
        hold.entryPiecesFlown = static_cast<uint8_t>(piece);
        placeOn(leg.holdEntry[static_cast<std::size_t>(piece)], row.shareOfPiece, context);
    }
    const double oldRadius = hold.turnRadius;

    context.airspeed = 340.0;
    plan.followHoldTurnSpeed(context);
    plan.recalculate(context);
    ASSERT_GT(hold.turnRadius, oldRadius + 0.3);
    ASSERT_EQ(hold.holdInPattern, 0) << "the path on is flown as an entry";
    const std::vector<PathSegment>& path = leg.holdEntry;
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(hold.entryPiecesFlown, 0);
    EXPECT_LT(GcNav::distanceBetween(path.front().startLatitude, path.front().startLongitude,
                                     context.latitude, context.longitude),
              0.01);
    EXPECT_NEAR(normalize180(pieceCourse(path.front(), false) - *context.track), 0.0, 1.0);
    EXPECT_EQ(firstBreakInPath(path), std::nullopt);
    // A rejoin is drawn from the aircraft all along; the rest of an entry from the first piece
    // on, after which it keeps the entry's own turns.
    const std::size_t fromTheAircraft = leg.holdRejoinPhase ? path.size() : 1;
    for (std::size_t k = 0; k < path.size(); ++k) {
        const PathSegment& piece = path[k];
        if (piece.turnDirection != kSegmentStraight) {
            EXPECT_GE(piece.radius, hold.turnRadius - 1e-6);
            EXPECT_TRUE(k >= fromTheAircraft || std::fabs(piece.sweep) < 270.0)
                << "a loop of " << piece.sweep << " degrees";
        }
    }
    const PathSegment& last = path.back();
    const double endCourse = pieceCourse(last, true);
    const double toFix = *leg.distanceToGoOnHoldEntry(context.latitude, context.longitude);
    const double fixLatitude = hold.cornerLatitudes[HoldingPattern::kFix];
    const double fixLongitude = hold.cornerLongitudes[HoldingPattern::kFix];
    const double endToFix =
        GcNav::distanceBetween(last.endLatitude, last.endLongitude, fixLatitude, fixLongitude);
    if (leg.holdRejoinPhase == HoldingPattern::kPhaseFixTurn) {
        const auto& centre = hold.fixTurnCentre;
        EXPECT_NEAR(
            GcNav::distanceBetween(centre[0], centre[1], last.endLatitude, last.endLongitude),
            hold.turnRadius, 0.01);
        const double alongCircle =
            GcNav::courseBetween(centre[0], centre[1], last.endLatitude, last.endLongitude) + 90.0;
        EXPECT_NEAR(normalize180(endCourse - alongCircle), 0.0, 1.0);
        EXPECT_NEAR(toFix, alongPieces({path}, fixLatitude, fixLongitude, 1e9), 0.05)
            << "PROGRESS to the fix abeam on the path";
        return;
    }
    ASSERT_FALSE(row.inPattern) << "from the outbound leg onto the turn at the fix";
    // Along the entry it ends where the entry laid out from the fix ends, on the inbound course:
    // over the fix or, from a direct entry, at the inbound leg's start; a rejoin that came round
    // onto the inbound course ends on it short of the inbound leg.
    EXPECT_NEAR(normalize180(endCourse - hold.inboundCourse), 0.0, 1.0);
    if (leg.holdRejoinPhase) {
        ASSERT_EQ(*leg.holdRejoinPhase, HoldingPattern::kPhaseInbound);
        EXPECT_NEAR(normalize180(GcNav::courseBetween(last.endLatitude, last.endLongitude,
                                                      fixLatitude, fixLongitude) -
                                 hold.inboundCourse),
                    0.0, 0.5);
        EXPECT_GE(endToFix, hold.legLength - 0.01);
        EXPECT_NEAR(toFix, piecesLength(path) + endToFix, 0.05);
        return;
    }
    const int end =
        row.entry == HoldEntry::Direct ? HoldingPattern::kInboundStart : HoldingPattern::kFix;
    EXPECT_LT(GcNav::distanceBetween(last.endLatitude, last.endLongitude, hold.cornerLatitudes[end],
                                     hold.cornerLongitudes[end]),
              0.01);
    EXPECT_NEAR(toFix, piecesLength(path) + endToFix, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Stretches, HoldSpedUpTest,
    testing::Values(
        HoldSpedUpRow{"EarlyOnTheOutboundLeg", 90.0, HoldEntry::Direct, true,
                      HoldingPattern::kPhaseOutbound, 0, 0.1},
        HoldSpedUpRow{"HalfWayAlongTheOutboundLeg", 90.0, HoldEntry::Direct, true,
                      HoldingPattern::kPhaseOutbound, 0, 0.5},
        HoldSpedUpRow{"AtTheOutboundLegsEnd", 90.0, HoldEntry::Direct, true,
                      HoldingPattern::kPhaseOutbound, 0, 0.95},
        HoldSpedUpRow{"InADirectEntrysFirstTurn", 0.0, HoldEntry::Direct, false, 0, 0, 0.3},
        HoldSpedUpRow{"OnATeardropsOutboundLine", 300.0, HoldEntry::Teardrop, false, 0, 0, 0.3},
        HoldSpedUpRow{"InATeardropsTurnBack", 300.0, HoldEntry::Teardrop, false, 0, 1, 0.3},
        HoldSpedUpRow{"InAParallelEntrysFirstTurn", 240.0, HoldEntry::Parallel, false, 0, 0, 0.5},
        HoldSpedUpRow{"OnAParallelEntrysOutboundLine", 240.0, HoldEntry::Parallel, false, 0, 1,
                      0.5},
        HoldSpedUpRow{"InAParallelEntrysTurnBack", 240.0, HoldEntry::Parallel, false, 0, -1, 0.3}),
    [](const testing::TestParamInfo<HoldSpedUpRow>& info) { return std::string(info.param.name); });

TEST_F(RecalculationTest, HeadingLegWithoutDistanceRunsFiveMilesOnItsCourse) {
    Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    p.variation = 10.0;
    FlightPlan plan = planThrough({p, Waypoint()});
    plan.legs[1].trmLeg.legType = TerminalLegType::VM;
    plan.legs[1].trmLeg.course = 80.0f;
    plan.recalculate(context);
    const FlightPlanLeg& heading = plan.legs[1];
    EXPECT_EQ(heading.distance, 5.0);
    EXPECT_NEAR(heading.course, 90.0, 1e-6) << "the desired track LNAV shows";
    EXPECT_NEAR(heading.magneticCourse(), 80.0, 1e-6);
    EXPECT_EQ(heading.wpt.variation, 10.0);
    EXPECT_NEAR(GcNav::distanceBetween(p.latitude, p.longitude, heading.wpt.latitude,
                                       heading.wpt.longitude),
                5.0, 1e-9);
    EXPECT_NEAR(
        GcNav::courseBetween(p.latitude, p.longitude, heading.wpt.latitude, heading.wpt.longitude),
        90.0, 1e-6);
}

TEST_F(RecalculationTest, ProcedureTurnLegRunsOutboundBeyondItsFix) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, Waypoint()});
    plan.gspd = 180;
    FlightPlanLeg& turn = plan.legs[1];
    turn.trmLeg.legType = TerminalLegType::PI;
    turn.pcdrTurn.outboundDistance = 4.0;
    plan.recalculate(context);
    // Outbound on the inbound leg's course for 4 nm and a minute at 180 kt.
    EXPECT_NEAR(turn.distance, 7.0, 1e-6);
    EXPECT_NEAR(turn.course, 90.0, 1e-3);
    // Flown out, round and back in: the drawn turn is longer than the line out to its end.
    ASSERT_GT(turn.pathLength(), turn.distance);
    EXPECT_NEAR(plan.legTime(1), turn.pathLength() / 180.0 * 3600.0, 1e-3);
}

// A procedure turn at P (arrived at on 090, a minute of 3 nm at 180 kt; LNAV's radius at 180 kt
// and 30 kt of wind 1.05 nm) and the route on past it to Q, 20 nm further east.
struct TurnShapeCase {
    int angle;
    bool angledRight;
    // The reversal's radius: the turn's own circle, 3 x tan(angle / 2) nm, or LNAV's 1.05 nm
    // where that one is tighter.
    double reversalRadius;
};

class ProcedureTurnPathTest : public RecalculationTest,
                              public testing::WithParamInterface<TurnShapeCase> {};

// The path the map draws and LNAV flies: one unbroken line from P outbound, round onto the
// angled leg, round again onto the inbound course, back to P, and round over P onto the leg to Q.
TEST_P(ProcedureTurnPathTest, RunsUnbrokenFromTheFixRoundAndBackOverIt) {
    const TurnShapeCase& c = GetParam();
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0, 20.0);
    FlightPlan plan = planThrough({p, Waypoint(), p, q});
    plan.gspd = 180;
    FlightPlanLeg& turnLeg = plan.legs[1];
    turnLeg.trmLeg.legType = TerminalLegType::PI;
    turnLeg.pcdrTurn.outboundDistance = 2.0;
    turnLeg.pcdrTurn.turnAngle = c.angle;
    turnLeg.pcdrTurn.turnLeft = c.angledRight ? 1 : 0;
    plan.recalculate(context);

    const std::vector<PathSegment>& turn = turnLeg.drawnPath();
    ASSERT_GE(turn.size(), 4u);
    EXPECT_NEAR(GcNav::distanceBetween(p.latitude, p.longitude, turn.front().startLatitude,
                                       turn.front().startLongitude),
                0.0, 1e-6);
    const std::vector<PathSegment>& inbound = plan.legs[2].drawnPath();
    const std::vector<PathSegment>& onward = plan.legs[3].drawnPath();
    ASSERT_FALSE(inbound.empty());
    ASSERT_FALSE(onward.empty());
    std::vector<PathSegment> pieces = turn;
    pieces.insert(pieces.end(), inbound.begin(), inbound.end());
    pieces.insert(pieces.end(), onward.begin(), onward.end());
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        EXPECT_NEAR(GcNav::distanceBetween(pieces[k - 1].endLatitude, pieces[k - 1].endLongitude,
                                           pieces[k].startLatitude, pieces[k].startLongitude),
                    0.0, 1e-3)
            << "gap before piece " << k;
    }
    const uint32_t towardsAngled = c.angledRight ? kSegmentRightArc : kSegmentLeftArc;
    const uint32_t back = c.angledRight ? kSegmentLeftArc : kSegmentRightArc;
    EXPECT_EQ(turn[1].turnDirection, towardsAngled);
    EXPECT_NEAR(std::fabs(turn[1].sweep), c.angle, 0.1);
    const PathSegment& reversal = turn.back();
    EXPECT_EQ(reversal.turnDirection, back);
    EXPECT_NEAR(std::fabs(reversal.sweep), 180.0 + c.angle, 0.1);
    EXPECT_NEAR(reversal.radius, c.reversalRadius, 1e-3);
    // Rolled out on the inbound course, the line through P on 090, heading back towards P.
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(p.latitude, p.longitude, q.latitude, q.longitude, reversal.endLatitude,
                             reversal.endLongitude, crossTrack, along);
    EXPECT_NEAR(crossTrack, 0.0, 1e-3);
    EXPECT_GT(along, 2.0);
    EXPECT_EQ(inbound.back().endLatitude, p.latitude);
    // Over P the route turns back onto its course east, round LNAV's radius, then rejoins.
    EXPECT_NE(onward.front().turnDirection, kSegmentStraight);
    EXPECT_NEAR(std::fabs(onward.front().sweep), 180.0, 0.5);
    EXPECT_NEAR(onward.front().radius, 1.05, 1e-6);
}

// DIRECT TO the fix a procedure turn leads back to: its leg starts at the aircraft, not where
// the turn would have rolled out.
TEST_F(RecalculationTest, DirectToTheFixAfterAProcedureTurnStartsAtTheAircraft) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, Waypoint(), p, fixFrom("Q", p, 90.0, 20.0)});
    plan.gspd = 180;
    plan.legs[1].trmLeg.legType = TerminalLegType::PI;
    plan.legs[2].src = fixFrom("DIRECT", p, 0.0, 6.0);
    plan.legs[2].startKind = kStartDirectTo;
    plan.recalculate(context);
    ASSERT_FALSE(plan.legs[2].drawnPath().empty());
    const PathSegment& first = plan.legs[2].drawnPath().front();
    EXPECT_NEAR(GcNav::distanceBetween(first.startLatitude, first.startLongitude,
                                       plan.legs[2].src.latitude, plan.legs[2].src.longitude),
                0.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    AnglesAndSides, ProcedureTurnPathTest,
    testing::Values(TurnShapeCase{20, true, 1.05}, TurnShapeCase{20, false, 1.05},
                    TurnShapeCase{45, true, 3.0 * std::tan(toRadians(22.5))},
                    TurnShapeCase{45, false, 3.0 * std::tan(toRadians(22.5))},
                    TurnShapeCase{90, true, 3.0}, TurnShapeCase{90, false, 3.0}),
    [](const testing::TestParamInfo<TurnShapeCase>& info) {
        return (info.param.angledRight ? "Right" : "Left") + std::to_string(info.param.angle);
    });

TEST_F(RecalculationTest, InterceptIsKeptOnlyAtTheStartOrAfterAHeadingLeg) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0, 30.0);
    FlightPlan plan = planThrough({p, q});
    for (FlightPlanLeg& leg : plan.legs) {
        leg.setInterceptCourse(45.0, context);
    }
    const Waypoint firstStart = plan.legs[0].src;
    plan.recalculate(context);
    EXPECT_EQ(plan.legs[0].startKind, kStartIntercept);
    EXPECT_EQ(plan.legs[0].src.latitude, firstStart.latitude);
    EXPECT_EQ(plan.legs[1].startKind, kStartFromPreviousFix);
    EXPECT_EQ(plan.legs[1].src.kind, WaypointKind::Plain);
    EXPECT_NEAR(plan.legs[1].course, 90.0, 1e-6);

    ASSERT_FALSE(plan.legs[0].drawnPath().empty());
    for (const PathSegment& piece : plan.legs[0].drawnPath()) {
        EXPECT_LE(RhumbNav::distanceBetween(piece.startLatitude, piece.startLongitude,
                                            piece.endLatitude, piece.endLongitude),
                  100.0 + 1e-6);
    }
    EXPECT_EQ(plan.legs[0].drawnPath().size(), 10u) << "1000 nm of rhumb line in 100 nm pieces";
}

// Turned through 140 degrees at P onto a 3-nm leg, the path heads for Q once the turn has rolled
// out, off the course from P. The hold at Q is entered from the track the path reaches Q on:
// entered as if on the course from P, its first turn was flown 2.35 nm outside.
TEST_F(RecalculationTest, HoldIsEnteredOnTheTrackThePathReachesItsFixOn) {
    for (const double inbound : {230.0, 270.0, 120.0, 30.0}) {
        SCOPED_TRACE(inbound);
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const Waypoint q = fixFrom("Q", p, 230.0, 3.0);
        FlightPlan plan = planThrough({p, q, fixFrom("R", q, 250.0, 30.0)});
        FlightPlanLeg& leg = plan.legs[1];
        leg.holding.active = 1;
        leg.holding.inboundCourse = inbound;
        plan.recalculate(context);
        const double arrival = trackAlong(leg.drawnPath().back(), 1.0);
        ASSERT_GT(std::fabs(normalize180(arrival - 230.0)), 10.0) << "the path reaches Q off 230";
        ASSERT_FALSE(leg.holdEntry.empty());
        EXPECT_NEAR(normalize180(trackAlong(leg.holdEntry.front(), 0.0) - arrival), 0.0, 0.5);
    }
}

TEST_F(RecalculationTest, HoldLegLaysOutItsRacetrack) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p});
    plan.legs[0].trmLeg.legType = TerminalLegType::HM;
    plan.legs[0].holding.inboundCourse = 90.0;
    plan.recalculate(context);
    const HoldingPattern& hold = plan.legs[0].holding;
    EXPECT_NEAR(hold.holdSpeed, 220.0, 0.01) << "the hold's own speed, not the plan's 300 kt";
    EXPECT_GT(hold.turnRadius, 0.0);
    EXPECT_EQ(hold.cornerLatitudes[HoldingPattern::kFix], p.latitude);
    EXPECT_NEAR(plan.legs[0].distance, 30.0, 1e-9);
}

TEST_F(RecalculationTest, HoldEntryIsChosenFromTheArrivalCourseOfTheSamePass) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p});
    plan.legs[0].trmLeg.legType = TerminalLegType::HM;
    plan.legs[0].holding.rightTurns = 1;
    // Arriving on 090 is within 90 degrees of the inbound course: a direct entry. The course 000
    // the leg had before its first pass would give another entry.
    plan.legs[0].holding.inboundCourse = 160.0;
    plan.recalculate(context);
    EXPECT_EQ(plan.legs[0].holding.entryKind, HoldEntry::Direct);
    plan.recalculate(context);
    EXPECT_EQ(plan.legs[0].holding.entryKind, HoldEntry::Direct);
}

// A 609 nm leg at 70N leaves on 075.9 and reaches its fix on 103.9: the hold's entry and the
// procedure turn's outbound course follow the track at the fix.
TEST_F(RecalculationTest, HoldAndProcedureTurnTakeTheTrackAtTheFix) {
    const Waypoint origin = airport("O", 70.0, 0.0);
    const Waypoint p = fixFrom("P", origin, 75.9, 609.0);
    const double atFix = GcNav::courseAtFractionBetween(origin.latitude, origin.longitude,
                                                        p.latitude, p.longitude, 0.999);
    ASSERT_NEAR(atFix, 103.9, 0.3);

    FlightPlan hold = planThrough({p});
    hold.org = origin;
    hold.legs[0].trmLeg.legType = TerminalLegType::HM;
    hold.legs[0].holding.rightTurns = 1;
    // 86 degrees right of the track at the fix, 114 right of the initial course.
    hold.legs[0].holding.inboundCourse = 190.0;
    hold.recalculate(context);
    EXPECT_EQ(hold.legs[0].holding.entryKind, HoldEntry::Direct);

    FlightPlan turn = planThrough({p, fixFrom("Q", p, 90.0, 10.0)});
    turn.org = origin;
    turn.legs[0].wpt.variation = 10.0f;
    turn.legs[1].trmLeg.legType = TerminalLegType::PI;
    turn.recalculate(context);
    EXPECT_NEAR(turn.legs[1].pcdrTurn.trueCourse, atFix, 0.01);
    EXPECT_NEAR(turn.legs[1].pcdrTurn.magneticCourse, atFix - 10.0, 0.01);
}

TEST_F(RecalculationTest, LegWithoutFixSitsOnThePreviousFix) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, Waypoint(), fixFrom("Q", p, 0.0, 30.0)});
    plan.legs[1].setDiscontinuity(true);
    plan.recalculate(context);
    EXPECT_EQ(plan.legs[1].wpt.latitude, p.latitude);
    EXPECT_EQ(plan.legs[1].wpt.longitude, p.longitude);
    EXPECT_TRUE(plan.legs[1].drawnPath().empty());
    EXPECT_TRUE(plan.legs[2].drawnPath().empty()) << "nothing after a break";
}

// An ocean crossing is cut in sixteen longer pieces: in pieces of 20 nm the path of a long plan
// took memory by its miles.
TEST_F(RecalculationTest, StraightSpansAreCutInTwentyMilePieces) {
    for (const auto& [span, pieces] :
         {std::pair{40.0, 2u}, {15.0, 1u}, {50.0, 3u}, {320.0, 16u}, {3000.0, 16u}}) {
        FlightPlan plan = planThrough({fixFrom("P", airport("O", 0, 0), 90.0, span)});
        plan.recalculate(context);
        const std::vector<PathSegment>& path = plan.legs[0].drawnPath();
        ASSERT_EQ(path.size(), pieces) << span;
        double total = 0.0;
        for (const PathSegment& piece : path) {
            EXPECT_LE(pieceLength(piece), std::max(20.0, span / 16.0) + 1e-9) << span;
            total += pieceLength(piece);
        }
        EXPECT_NEAR(total, span, 1e-6);
        EXPECT_EQ(path.back().endLatitude, plan.legs[0].wpt.latitude);
        EXPECT_EQ(path.back().endLongitude, plan.legs[0].wpt.longitude);
    }
}

// Rounding must not add a piece without length to a span of a whole number of pieces: LNAV
// would fly a frame on its meaningless track.
TEST_F(RecalculationTest, WholeNumberOfPiecesGetsNoEmptyPiece) {
    for (int pieces = 1; pieces <= 12; ++pieces) {
        for (const double course : {0.0, 45.0, 90.0, 200.0}) {
            FlightPlan plan =
                planThrough({fixFrom("P", airport("O", 0, 0), course, 20.0 * pieces)});
            plan.recalculate(context);
            EXPECT_EQ(plan.legs[0].drawnPath().size(), static_cast<std::size_t>(pieces)) << course;
        }
    }
}

// Turns whose leads overlap on a 2.4 nm leg: the path stays continuous and runs forward, the
// turn out of the short leg beginning where the turn onto it ends and the path rejoining the
// next leg at no more than 30 degrees.
TEST_F(RecalculationTest, OverlappingTurnLeadsKeepThePathGoingForward) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 352.0, 3.2);
    const Waypoint r = fixFrom("R", q, 76.0, 2.4);
    const Waypoint s = fixFrom("S", r, 166.0, 30.0);
    FlightPlan plan = planThrough({p, q, r, s});
    plan.recalculate(context);
    const FlightPlanLeg& shortLeg = plan.legs[2];
    EXPECT_TRUE(hasArc(shortLeg)) << "the turn onto it is kept";
    EXPECT_EQ(shortLeg.drawnPath().size(), 2u) << "no straight between the two turns";
    EXPECT_NE(shortLeg.drawnPath().back().turnDirection, kSegmentStraight)
        << "the turn out is kept";
    EXPECT_NE(plan.legs[3].drawnPath().front().turnDirection, kSegmentStraight);
    for (std::size_t k = 1; k < plan.legCount(); ++k) {
        const std::vector<PathSegment>& path = plan.legs[k].drawnPath();
        const PathSegment& last = plan.legs[k - 1].drawnPath().back();
        EXPECT_NEAR(GcNav::distanceBetween(last.endLatitude, last.endLongitude,
                                           path.front().startLatitude, path.front().startLongitude),
                    0.0, 1e-6)
            << "continuous into leg " << k;
        for (const PathSegment& piece : path) {
            if (piece.turnDirection != kSegmentStraight || pieceLength(piece) == 0.0) {
                continue;
            }
            const double pieceCourse = GcNav::courseBetween(
                piece.startLatitude, piece.startLongitude, piece.endLatitude, piece.endLongitude);
            EXPECT_LT(std::fabs(normalize180(pieceCourse - plan.legs[k].course)), 31.0)
                << "leg " << k << " runs forward";
        }
    }
}

// The leg's path is taken back to its fix: a straight of it ends there.
bool headsBackOverItsFix(const FlightPlanLeg& leg) {
    return std::ranges::any_of(leg.drawnPath(), [&leg](const PathSegment& piece) {
        return piece.turnDirection == kSegmentStraight &&
               GcNav::distanceBetween(piece.endLatitude, piece.endLongitude, leg.wpt.latitude,
                                      leg.wpt.longitude) < 1e-6;
    });
}

// Seeded routes of legs of 3 to 30 nm with turns of up to 175 degrees either way, laid out for
// speeds and winds from slow and calm to fast with a strong wind: every piece of every leg
// starts where the piece before it ends, and no straight runs back against a leg turned onto
// by 140 degrees or less (a late turn ending just past a fix was rejoined by a straight back to the
// fix: 1 of these 300 routes), so the distance flown runs on without a leap. After a larger turn
// onto a short leg the path may turn back to head for the fix, and so it may where a turn of 140
// degrees or less leaves the path beside a leg too short to rejoin: it is taken back over the fix
// (draw 189's 4.1-nm leg after a turn of 129 degrees, whose path went on beside the fix and
// passed it away from the path before).
TEST_F(RecalculationTest, GeneratedRoutesRunUnbrokenFromPieceToPiece) {
    std::mt19937 random(5614);
    std::uniform_real_distribution<double> legLength(3.0, 30.0);
    std::uniform_real_distribution<double> turn(-175.0, 175.0);
    std::uniform_real_distribution<double> speed(180.0, 480.0);
    std::uniform_real_distribution<double> wind(0.0, 80.0);
    for (int draw = 0; draw < 300; ++draw) {
        std::vector<Waypoint> fixes;
        Waypoint at = airport("O", 0, 0);
        double course = 0.0;
        std::vector<double> changes;
        for (int k = 0; k < 8; ++k) {
            at = fixFrom(std::string(1, static_cast<char>('P' + k)), at, course, legLength(random));
            fixes.push_back(at);
            changes.push_back(turn(random));
            course = normalize360(course + changes.back());
        }
        FlightPlan plan = planThrough(fixes);
        plan.dest = fixes.back();
        context.confirmed = true;
        context.command = speed(random);
        context.windSpeed = wind(random);
        plan.recalculate(context);
        const PathSegment* before = nullptr;
        for (std::size_t leg = 0; leg < plan.legCount(); ++leg) {
            for (std::size_t k = 0; k < plan.legs[leg].drawnPath().size(); ++k) {
                const PathSegment& piece = plan.legs[leg].drawnPath()[k];
                if (before != nullptr) {
                    EXPECT_LT(GcNav::distanceBetween(before->endLatitude, before->endLongitude,
                                                     piece.startLatitude, piece.startLongitude),
                              1e-4)
                        << "draw " << draw << ", leg " << leg << ", piece " << k;
                }
                const bool afterReversal = leg > 0 && std::fabs(changes[leg - 1]) > 140.0;
                if (piece.turnDirection == kSegmentStraight && pieceLength(piece) > 1e-3 &&
                    !afterReversal && !headsBackOverItsFix(plan.legs[leg])) {
                    const double pieceCourse =
                        GcNav::courseBetween(piece.startLatitude, piece.startLongitude,
                                             piece.endLatitude, piece.endLongitude);
                    EXPECT_LT(std::fabs(normalize180(pieceCourse - plan.legs[leg].course)), 90.0)
                        << "draw " << draw << ", leg " << leg << ", piece " << k << " runs back";
                }
                before = &piece;
            }
        }
    }
}

TEST_F(RecalculationTest, FlyByTurnIsSplitAtTheFix) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, fixFrom("Q", p, 0.0, 30.0)});
    plan.recalculate(context);
    const PathSegment& before = plan.legs[0].drawnPath().back();
    const PathSegment& after = plan.legs[1].drawnPath().front();
    ASSERT_EQ(before.turnDirection, kSegmentLeftArc);
    ASSERT_EQ(after.turnDirection, kSegmentLeftArc);
    EXPECT_NEAR(before.radius, 1.5, 1e-12) << "300 kt in the test's turn geometry";
    EXPECT_EQ(before.centreLatitude, after.centreLatitude);
    EXPECT_NEAR(before.endLatitude, after.startLatitude, 1e-12);
    EXPECT_NEAR(before.endLongitude, after.startLongitude, 1e-12);
    EXPECT_NEAR(GcNav::distanceBetween(before.startLatitude, before.startLongitude, p.latitude,
                                       p.longitude),
                1.5, 1e-3)
        << "the turn starts one lead before the fix";
    EXPECT_NEAR(before.sweep + after.sweep, -90.0, 0.01);
    EXPECT_NEAR(before.sweep, after.sweep, 0.01);
    const PathSegment& lastStraight = plan.legs[0].drawnPath()[plan.legs[0].drawnPath().size() - 2];
    EXPECT_NEAR(lastStraight.endLatitude, before.startLatitude, 1e-12);
    EXPECT_NEAR(lastStraight.endLongitude, before.startLongitude, 1e-12);
}

// A right turn of 140 degrees at P on the test's 1.5 nm radius: its fly-by would begin
// 1.5 x tan(70) = 4.1 nm before P and pass 2.9 nm inside it. It begins where a 120-degree turn
// would, 1.5 x tan(60) = 2.6 nm before P, turns the whole change on the radius, ends outside
// the next leg by (4.1 - 2.6) x sin(140) = 1.0 nm, less than a radius, and rejoins the leg at
// 30 degrees, turning onto the intercept and back onto the leg on the radius.
TEST_F(RecalculationTest, LargeChangeBeginsWhereATurnOf120DegreesWouldAndRejoinsFromOutside) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 230.0, 30.0);
    FlightPlan plan = planThrough({p, q});
    plan.recalculate(context);
    const PathSegment& before = plan.legs[0].drawnPath().back();
    ASSERT_EQ(before.turnDirection, kSegmentRightArc);
    ASSERT_GE(plan.legs[1].drawnPath().size(), 5u);
    const PathSegment& after = plan.legs[1].drawnPath()[0];
    const PathSegment& towards = plan.legs[1].drawnPath()[1];
    const PathSegment& rejoin = plan.legs[1].drawnPath()[2];
    const PathSegment& onto = plan.legs[1].drawnPath()[3];
    ASSERT_EQ(after.turnDirection, kSegmentRightArc);
    ASSERT_EQ(towards.turnDirection, kSegmentRightArc);
    ASSERT_EQ(rejoin.turnDirection, kSegmentStraight);
    ASSERT_EQ(onto.turnDirection, kSegmentLeftArc);
    EXPECT_NEAR(towards.sweep, 30.0, 0.5);
    EXPECT_NEAR(onto.sweep, -30.0, 0.5);
    EXPECT_NEAR(towards.radius, 1.5, 1e-12);
    EXPECT_NEAR(onto.radius, 1.5, 1e-12);
    for (const auto& [from, to] :
         {std::pair{&after, &towards}, std::pair{&towards, &rejoin}, std::pair{&rejoin, &onto}}) {
        EXPECT_LT(GcNav::distanceBetween(from->endLatitude, from->endLongitude, to->startLatitude,
                                         to->startLongitude),
                  1e-6)
            << "the rejoin goes on from the turn without a gap";
    }
    EXPECT_NEAR(GcNav::distanceBetween(before.startLatitude, before.startLongitude, p.latitude,
                                       p.longitude),
                1.5 * std::sqrt(3.0), 1e-3);
    EXPECT_NEAR(before.radius, 1.5, 1e-12);
    EXPECT_NEAR(before.sweep + after.sweep, 140.0, 0.01);
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(p.latitude, p.longitude, q.latitude, q.longitude, after.endLatitude,
                             after.endLongitude, crossTrack, along);
    EXPECT_NEAR(crossTrack,
                -(1.5 * std::tan(toRadians(70.0)) - 1.5 * std::sqrt(3.0)) *
                    std::sin(toRadians(140.0)),
                1e-2)
        << "left of the leg, outside the turn";
    const double rejoinCourse = GcNav::courseBetween(rejoin.startLatitude, rejoin.startLongitude,
                                                     rejoin.endLatitude, rejoin.endLongitude);
    EXPECT_NEAR(normalize180(rejoinCourse - plan.legs[1].course), 30.0, 0.5);
    GcNav::crossTrackBetween(p.latitude, p.longitude, q.latitude, q.longitude, onto.endLatitude,
                             onto.endLongitude, crossTrack, along);
    EXPECT_NEAR(crossTrack, 0.0, 1e-3) << "on the leg";
}

// Degrees true: the course at which a piece of path begins and ends.
double startCourse(const PathSegment& piece) {
    if (piece.turnDirection == kSegmentStraight) {
        return GcNav::courseBetween(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                    piece.endLongitude);
    }
    return normalize360(piece.startBearing + (piece.sweep >= 0.0 ? 90.0 : -90.0));
}

double endCourse(const PathSegment& piece) {
    if (piece.turnDirection == kSegmentStraight) {
        return normalize360(GcNav::courseBetween(piece.endLatitude, piece.endLongitude,
                                                 piece.startLatitude, piece.startLongitude) +
                            180.0);
    }
    return normalize360(piece.startBearing + piece.sweep + (piece.sweep >= 0.0 ? 90.0 : -90.0));
}

// The same turn onto a leg straight on to R: it rolls out 3.0 nm along the leg and 1.0 nm
// outside it. Before Q there is no room to rejoin the leg on turns of the radius (2.5 nm), on a
// leg of 5.2 nm either, where two corners of 30 degrees would fit (1.7 nm). With no turn at Q
// the fix is passed over: the path goes on to Q without a gap or a corner, the leg to Q ends
// there, and the leg to R turns from there and rejoins its course. Carried on beside Q into the
// leg to R, the path passed Q a mile away, where LNAV sequenced it.
TEST_F(RecalculationTest, LargeChangeOntoALegTooShortToRejoinItPassesOverItsFix) {
    for (const double legToQ : {3.0, 5.2}) {
        SCOPED_TRACE(legToQ);
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const Waypoint q = fixFrom("Q", p, 230.0, legToQ);
        const Waypoint r = fixFrom("R", p, 230.0, 30.0);
        FlightPlan plan = planThrough({p, q, r});
        plan.recalculate(context);
        ASSERT_TRUE(hasArc(plan.legs[0]));
        std::vector<PathSegment> pieces;
        for (std::size_t k = 0; k < 3; ++k) {
            ASSERT_FALSE(plan.legs[k].drawnPath().empty()) << k;
            pieces.insert(pieces.end(), plan.legs[k].drawnPath().begin(),
                          plan.legs[k].drawnPath().end());
        }
        for (std::size_t k = 1; k < pieces.size(); ++k) {
            EXPECT_LT(GcNav::distanceBetween(pieces[k - 1].endLatitude, pieces[k - 1].endLongitude,
                                             pieces[k].startLatitude, pieces[k].startLongitude),
                      1e-6)
                << "piece " << k << " goes on from the one before";
            EXPECT_NEAR(normalize180(startCourse(pieces[k]) - endCourse(pieces[k - 1])), 0.0, 0.5)
                << "no corner before piece " << k;
        }
        const PathSegment& atQ = plan.legs[1].drawnPath().back();
        EXPECT_LT(
            GcNav::distanceBetween(atQ.endLatitude, atQ.endLongitude, q.latitude, q.longitude),
            1e-6)
            << "the leg to Q ends over Q";
        EXPECT_NEAR(pieces.back().endLatitude, r.latitude, 1e-9);
    }
}

// The same turn onto a leg of 6.9 nm to Q, where a right angle turns onto the leg to R: the
// rejoin at 30 degrees on turns of the radius would end 5.54 nm along the leg, past where the turn
// at Q begins (5.4 nm), though two corners of 30 degrees would fit. The path rejoins the leg on
// turns at a steeper intercept, without a corner, and is on the leg when the turn at Q begins.
TEST_F(RecalculationTest, LateTurnWithoutRoomForTheUsualRejoinRejoinsSteeperOnTurns) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 230.0, 6.9);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 320.0, 30.0)});
    plan.recalculate(context);
    const std::vector<PathSegment>& path = plan.legs[1].drawnPath();
    ASSERT_GE(path.size(), 4u);
    for (std::size_t k = 1; k < path.size(); ++k) {
        EXPECT_NEAR(normalize180(startCourse(path[k]) - endCourse(path[k - 1])), 0.0, 0.5)
            << "no corner before piece " << k;
    }
    const PathSegment& towards = path[1];
    ASSERT_EQ(towards.turnDirection, kSegmentRightArc);
    EXPECT_GT(towards.sweep, 30.5) << "steeper than the usual intercept";
    const PathSegment& turnAtQ = path.back();
    ASSERT_EQ(turnAtQ.turnDirection, kSegmentRightArc);
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(p.latitude, p.longitude, q.latitude, q.longitude,
                             turnAtQ.startLatitude, turnAtQ.startLongitude, crossTrack, along);
    EXPECT_NEAR(crossTrack, 0.0, 1e-3) << "on the leg where the turn at Q begins";
    EXPECT_NEAR(along, 6.9 - 1.5, 1e-2);
}

// A turn of 140 degrees onto a 3-nm leg ends beside it with no room to rejoin it before Q: the
// path turns on until it heads for Q and runs over it without a corner, whether Q ends the plan,
// is flown over, or is turned at again by 20 degrees.
TEST_F(RecalculationTest, LateTurnOntoAShortLegHeadsForItsFixWithoutACorner) {
    struct Row {
        const char* name;
        bool lastFix;
        bool flyOver;
    };
    for (const Row row : {Row{"Q ends the plan", true, false}, Row{"Q flown over", false, true},
                          Row{"turned at Q", false, false}}) {
        SCOPED_TRACE(row.name);
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const Waypoint q = fixFrom("Q", p, 230.0, 3.0);
        std::vector<Waypoint> fixes{p, q};
        if (!row.lastFix) {
            fixes.push_back(fixFrom("R", q, 250.0, 30.0));
        }
        FlightPlan plan = planThrough(fixes);
        plan.legs[1].trmLeg.flyOver = row.flyOver;
        plan.recalculate(context);
        ASSERT_TRUE(hasArc(plan.legs[0]));
        std::vector<PathSegment> toQ = plan.legs[0].drawnPath();
        toQ.insert(toQ.end(), plan.legs[1].drawnPath().begin(), plan.legs[1].drawnPath().end());
        EXPECT_EQ(firstBreakInPath(toQ), std::nullopt);
        const auto lastStraight =
            std::find_if(toQ.rbegin(), toQ.rend(), [](const PathSegment& piece) {
                return piece.turnDirection == kSegmentStraight;
            });
        ASSERT_NE(lastStraight, toQ.rend());
        EXPECT_LT(GcNav::distanceBetween(lastStraight->endLatitude, lastStraight->endLongitude,
                                         q.latitude, q.longitude),
                  0.01)
            << "the path runs over Q";
    }
}

// Nautical miles from a position to the nearest point of the pieces, sampled every 1/200 of each.
double nearestApproach(const std::vector<PathSegment>& pieces, const Waypoint& to) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const PathSegment& piece : pieces) {
        for (int step = 0; step <= 200; ++step) {
            double latitude = 0.0;
            double longitude = 0.0;
            piece.pointAtShare(step / 200.0, latitude, longitude);
            nearest = std::min(
                nearest, GcNav::distanceBetween(latitude, longitude, to.latitude, to.longitude));
        }
    }
    return nearest;
}

// A large change at P onto a leg to Q too short to rejoin, with R straight on from Q: the turn
// at P comes nearest Q before it ends, and the leg to Q ends there, where LNAV sequences Q; the
// rest of the turn is the leg to R's, whose path goes on from it without a gap or a corner and,
// short of the room to rejoin it before a turn at R, heads for R and turns there.
TEST_F(RecalculationTest, TurnPastAShortLegsFixEndsTheLegWhereItPassesNearest) {
    struct Row {
        const char* name;
        double change;
        double legToQ;
        double legToR;
        // The change at R onto a last leg to S; none without.
        std::optional<double> changeAtR;
    };
    for (const Row& row : {Row{"140 onto 2 nm", 140.0, 2.0, 30.0, std::nullopt},
                           Row{"156 onto 0.75 nm", 156.0, 0.75, 30.0, std::nullopt},
                           Row{"156 onto 0.75 nm, 59 at R 3.9 nm on", 156.0, 0.75, 3.9, -59.0}}) {
        SCOPED_TRACE(row.name);
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const double courseToQ = 90.0 + row.change;
        const Waypoint q = fixFrom("Q", p, courseToQ, row.legToQ);
        const Waypoint r = fixFrom("R", q, courseToQ, row.legToR);
        std::vector<Waypoint> fixes{p, q, r};
        if (row.changeAtR) {
            fixes.push_back(fixFrom("S", r, courseToQ + *row.changeAtR, 10.0));
        }
        FlightPlan plan = planThrough(fixes);
        plan.recalculate(context);
        const std::vector<PathSegment>& toQ = plan.legs[1].drawnPath();
        ASSERT_FALSE(toQ.empty());
        std::vector<PathSegment> fromQ;
        for (std::size_t k = 1; k < plan.legCount(); ++k) {
            for (const PathSegment& piece : plan.legs[k].drawnPath()) {
                if (pieceLength(piece) > 1e-6) {
                    fromQ.push_back(piece);
                }
            }
        }
        EXPECT_LT(GcNav::distanceBetween(toQ.back().endLatitude, toQ.back().endLongitude,
                                         q.latitude, q.longitude),
                  nearestApproach(fromQ, q) + 1e-3)
            << "the leg to Q ends where the path passes nearest Q";
        EXPECT_EQ(firstBreakInPath(fromQ), std::nullopt);
        if (row.changeAtR) {
            const PathSegment& endOfR = plan.legs[2].drawnPath().back();
            EXPECT_LT(GcNav::distanceBetween(endOfR.endLatitude, endOfR.endLongitude, r.latitude,
                                             r.longitude),
                      1.5 * std::sqrt(3.0))
                << "R passed within the longest lead of its turn";
        }
    }
}

// A change of 4 degrees needs no arc; one of 155 is drawn as the turn LNAV flies, begun where a
// 120-degree turn would begin and passing the fix one radius outside.
TEST_F(RecalculationTest, SmallChangesGetNoArcAndReversalsTheTurnFlown) {
    for (const double change : {4.0, 155.0}) {
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        FlightPlan plan = planThrough({p, fixFrom("Q", p, 90.0 + change, 30.0)});
        plan.recalculate(context);
        EXPECT_EQ(hasArc(plan.legs[0]), change > 5.0) << change;
        EXPECT_EQ(hasArc(plan.legs[1]), change > 5.0) << change;
        if (change > 5.0) {
            const PathSegment& before = plan.legs[0].drawnPath().back();
            EXPECT_NEAR(GcNav::distanceBetween(before.startLatitude, before.startLongitude,
                                               p.latitude, p.longitude),
                        1.5 * std::sqrt(3.0), 1e-3);
            EXPECT_NEAR(GcNav::distanceBetween(before.endLatitude, before.endLongitude, p.latitude,
                                               p.longitude),
                        1.5, 1e-2)
                << "passes the fix one radius outside";
        } else {
            EXPECT_EQ(plan.legs[0].drawnPath().back().endLatitude, p.latitude) << "meet at the fix";
            EXPECT_EQ(plan.legs[1].drawnPath().front().startLatitude, p.latitude);
        }
    }
}

// A fix flown over is reached on the leg's course; the turn onto the next leg begins over it, on
// that course, and the path rejoins the next leg and ends at its fix. Drawn as a straight from
// the fix on the new course, the corner was flown miles outside.
TEST_F(RecalculationTest, FlyOverFixIsPassedBeforeTheTurnAfterIt) {
    for (const double change : {-90.0, 60.0, 120.0}) {
        SCOPED_TRACE(change);
        const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
        const Waypoint q = fixFrom("Q", p, 90.0 + change, 30.0);
        FlightPlan plan = planThrough({p, q});
        plan.legs[0].trmLeg.flyOver = true;
        plan.recalculate(context);
        EXPECT_FALSE(hasArc(plan.legs[0]));
        const PathSegment& reached = plan.legs[0].drawnPath().back();
        EXPECT_NEAR(GcNav::distanceBetween(reached.endLatitude, reached.endLongitude, p.latitude,
                                           p.longitude),
                    0.0, 1e-6);
        ASSERT_FALSE(plan.legs[1].drawnPath().empty());
        const PathSegment& turn = plan.legs[1].drawnPath().front();
        ASSERT_NE(turn.turnDirection, kSegmentStraight);
        EXPECT_EQ(turn.turnDirection == kSegmentRightArc, change > 0.0);
        EXPECT_NEAR(GcNav::distanceBetween(turn.startLatitude, turn.startLongitude, p.latitude,
                                           p.longitude),
                    0.0, 1e-6);
        EXPECT_NEAR(trackAlong(turn, 0.0), 90.0, 0.1) << "turns from the course it arrives on";
        const PathSegment& end = plan.legs[1].drawnPath().back();
        EXPECT_NEAR(
            GcNav::distanceBetween(end.endLatitude, end.endLongitude, q.latitude, q.longitude), 0.0,
            1e-6);
    }
}

// An RF leg from P east through 90 or 180 degrees of its navaid circle, either way round.
struct ArcSweepCase {
    int32_t turnDirection;
    double sweep;
};

class ArcSweepTest : public RecalculationTest, public testing::WithParamInterface<ArcSweepCase> {};

TEST_P(ArcSweepTest, ArcLegFollowsItsNavaidCircleInItsDirection) {
    const bool left = GetParam().turnDirection == kTurnLeft;
    const double sweep = GetParam().sweep;
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint navaid = fixFrom("N", p, left ? 0.0 : 180.0, 10.0);
    const double startBearing = left ? 180.0 : 0.0;
    const Waypoint q =
        fixFrom("Q", navaid, normalize360(startBearing + (left ? -sweep : sweep)), 10.0);
    FlightPlan plan = planThrough({p, q});
    TerminalLeg& arc = plan.legs[1].trmLeg;
    arc.legType = TerminalLegType::RF;
    arc.turnDirection = GetParam().turnDirection;
    arc.navaidLatitude = navaid.latitude;
    arc.navaidLongitude = navaid.longitude;
    arc.navaidDistance = 10.0f;
    plan.recalculate(context);
    ASSERT_FALSE(plan.legs[1].drawnPath().empty());
    const PathSegment& piece = plan.legs[1].drawnPath().back();
    EXPECT_EQ(piece.turnDirection, left ? kSegmentLeftArc : kSegmentRightArc);
    EXPECT_NEAR(piece.sweep, left ? -sweep : sweep, 0.01);
    EXPECT_NEAR(GcNav::distanceBetween(navaid.latitude, navaid.longitude, piece.endLatitude,
                                       piece.endLongitude),
                10.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ArcSweepTest,
                         testing::Values(ArcSweepCase{kTurnLeft, 90.0},
                                         ArcSweepCase{kTurnRight, 90.0},
                                         ArcSweepCase{kTurnLeft, 180.0},
                                         ArcSweepCase{kTurnRight, 180.0}));

// A straight leg east to P, then an RF leg round a navaid whose tangent at P lies the given
// number of degrees off the leg's course (positive to the right), bending left through 90
// degrees, then a leg on.
struct ArcEntryCase {
    double offTangent;
    bool flownBy;
};

FlightPlan planOntoArc(double offTangent, Waypoint& navaid) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    // A left arc's tangent is the bearing from its navaid less 90 degrees.
    navaid = fixFrom("N", p, normalize360(90.0 + offTangent - 90.0), 8.0);
    const double fixBearing =
        GcNav::courseBetween(navaid.latitude, navaid.longitude, p.latitude, p.longitude);
    const Waypoint q = fixFrom("Q", navaid, normalize360(fixBearing - 90.0), 8.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 0.0, 20.0)});
    TerminalLeg& arc = plan.legs[1].trmLeg;
    arc.legType = TerminalLegType::RF;
    arc.turnDirection = kTurnLeft;
    arc.navaidLatitude = navaid.latitude;
    arc.navaidLongitude = navaid.longitude;
    arc.navaidDistance = 8.0f;
    return plan;
}

class ArcEntryTest : public RecalculationTest, public testing::WithParamInterface<ArcEntryCase> {};

TEST_P(ArcEntryTest, TurnOntoAnArcLegEndsOnTheArcWithoutAGap) {
    Waypoint navaid;
    FlightPlan plan = planOntoArc(GetParam().offTangent, navaid);
    plan.recalculate(context);
    const FlightPlanLeg& arcLeg = plan.legs[1];
    ASSERT_FALSE(arcLeg.drawnPath().empty());
    EXPECT_EQ(hasArc(plan.legs[0]), GetParam().flownBy);
    const PathSegment& arc = arcLeg.drawnPath().back();
    EXPECT_EQ(arc.turnDirection, kSegmentLeftArc) << "the arc is never a chord";
    EXPECT_EQ(arc.centreLatitude, navaid.latitude);
    EXPECT_NEAR(GcNav::distanceBetween(navaid.latitude, navaid.longitude, arc.startLatitude,
                                       arc.startLongitude),
                8.0, 1e-6);
    for (std::size_t k = 0; k + 1 < plan.legCount(); ++k) {
        std::vector<PathSegment> pieces = plan.legs[k].drawnPath();
        pieces.push_back(plan.legs[k + 1].drawnPath().front());
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            EXPECT_LT(GcNav::distanceBetween(pieces[i - 1].endLatitude, pieces[i - 1].endLongitude,
                                             pieces[i].startLatitude, pieces[i].startLongitude),
                      0.001)
                << "gap before piece " << i << " of leg " << k;
        }
    }
    if (GetParam().flownBy) {
        const PathSegment& turnEnd = arcLeg.drawnPath().front();
        const double turnCourse = normalize360(turnEnd.startBearing + turnEnd.sweep +
                                               (turnEnd.sweep < 0.0 ? -90.0 : 90.0));
        const double arcCourse = normalize360(arc.startBearing - 90.0);
        EXPECT_NEAR(normalize180(turnCourse - arcCourse), 0.0, 0.5)
            << "the turn meets the arc on its tangent";
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, ArcEntryTest,
                         testing::Values(ArcEntryCase{-30.0, true}, ArcEntryCase{30.0, true},
                                         ArcEntryCase{-3.0, false}, ArcEntryCase{160.0, false}));

TEST_F(RecalculationTest, MarkersLieInsideACountedFixLeg) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    FlightPlan plan = planThrough({p, Waypoint(), fixFrom("Q", p, 90.0, 30.0)});
    plan.legs[1].trmLeg.legType = TerminalLegType::FM;
    plan.legs[1].manualTermination = true;
    plan.recalculate(context);
    const double first = plan.legs[0].pathLength();
    const double last = plan.legs[2].pathLength();

    const std::optional<FlightPlan::RouteMarker> placed = plan.markerAt(first + 10.0, "TOD");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->leg, 2u) << "the heading leg is not counted";
    const PilotPoint& marker = placed->point;
    EXPECT_EQ(marker.ident, "TOD");
    EXPECT_EQ(marker.kind, WaypointKind::PilotWaypoint);
    EXPECT_NEAR(GcNav::distanceBetween(p.latitude, p.longitude, marker.latitude, marker.longitude),
                10.0, 1e-6);

    for (const double outside : {first, first + last, first + last + 15.0, -1.0}) {
        EXPECT_FALSE(plan.markerAt(outside, "OUT")) << outside << " nm";
    }
}

// The route is counted along the path the map draws and LNAV flies: a fly-by turn cuts the
// corner, so the route is shorter than fix to fix, and a marker placed at a route distance lies
// that far along the drawn path.
TEST_F(RecalculationTest, TheRouteIsCountedAlongItsDrawnTurns) {
    FlightPlan plan = planTurningNorthAtP();
    const Waypoint q = plan.dest;
    ASSERT_TRUE(hasArc(plan.legs[0]));
    double drawn = 0.0;
    for (const FlightPlanLeg& leg : plan.legs) {
        for (const PathSegment& piece : leg.drawnPath()) {
            drawn += pieceLength(piece);
        }
    }
    EXPECT_NEAR(routeLength(plan), drawn, 1e-9);
    EXPECT_LT(routeLength(plan), plan.totalDistance - 0.3) << "the turn's corner is cut";
    EXPECT_NEAR(plan.legStartDistance(1), plan.legs[0].pathLength(), 1e-9);

    const std::optional<FlightPlan::RouteMarker> placed =
        plan.markerAt(routeLength(plan) - 5.0, "TOD");
    ASSERT_TRUE(placed);
    ASSERT_EQ(placed->leg, 1u);
    const PilotPoint& marker = placed->point;
    EXPECT_NEAR(GcNav::distanceBetween(q.latitude, q.longitude, marker.latitude, marker.longitude),
                5.0, 1e-6);
}

// LNAV takes up the piece after a turn while the aircraft, cutting inside the arc, is not yet
// abeam that piece's start: the distance flown goes on along the arc instead of leaping ahead.
TEST_F(RecalculationTest, TheDistanceFlownDoesNotLeapWhenLnavTakesUpTheNextPieceEarly) {
    FlightPlan plan = planTurningNorthAtP();
    std::size_t k = 0;
    ASSERT_TRUE(activateFirstTurn(plan, 20.0, k)) << "no turn drawn";
    const PathSegment& arc = plan.legs[plan.activeLeg].drawnPath()[k];
    const double turned = std::fabs(arc.sweep) - 10.0;
    for (const double inside : {0.0, 1.0}) {
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(arc.centreLatitude, arc.centreLongitude)
            .destination(arc.startBearing + std::copysign(turned, arc.sweep), arc.radius - inside,
                         latitude, longitude);
        EXPECT_NEAR(leapOnTakingUpNextPiece(plan, k, latitude, longitude), 0.0, 0.01)
            << "piece " << k << ", " << inside << " nm inside";
    }
}

// A short straight after a turn that does not follow on from the arc's end can lie behind the
// aircraft while the arc is still being flown: taken up by LNAV there, it must not put the
// aircraft past the arc's end.
TEST_F(RecalculationTest, TheDistanceFlownStaysOnTheArcWhileAShortPieceAfterItLiesBehind) {
    FlightPlan plan = planTurningNorthAtP();
    std::size_t k = 0;
    ASSERT_TRUE(activateFirstTurn(plan, 30.0, k)) << "no turn drawn";
    FlightPlanLeg& leg = plan.legs[plan.activeLeg];
    const PathSegment arc = leg.drawnPath()[k];
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    const auto onCircle = [&](double turned, double& latitude, double& longitude) {
        centre.destination(arc.startBearing + std::copysign(turned, arc.sweep), arc.radius,
                           latitude, longitude);
    };
    std::vector<PathSegment> pieces = leg.drawnPath();
    PathSegment& shortPiece = pieces[k + 1];
    shortPiece = PathSegment{};
    onCircle(std::fabs(arc.sweep) - 25.0, shortPiece.startLatitude, shortPiece.startLongitude);
    onCircle(std::fabs(arc.sweep) - 20.0, shortPiece.endLatitude, shortPiece.endLongitude);
    LegPathWriter::draw(plan, plan.activeLeg, pieces);
    double latitude = 0.0;
    double longitude = 0.0;
    onCircle(std::fabs(arc.sweep) - 10.0, latitude, longitude);
    EXPECT_NEAR(leapOnTakingUpNextPiece(plan, k, latitude, longitude), 0.0, 0.01) << "piece " << k;
}

// An aircraft in HDG far inside the turn that ends the active leg, past the turn's centre, flying
// along beside the leg: the distance flown moves on with it, leaping from the leg's straight to
// the next one no further than the turn's end lies, whether LNAV flies the leg's last piece or
// has stepped past it without sequencing. By the angle round the arc's centre it leapt
// half the circle; by LNAV's straight line, for the frame past the last piece, 6 nm.
TEST_F(RecalculationTest, TheDistanceFlownFarInsideTheLastTurnLeapsNoFurtherThanTheTurnsEnd) {
    FlightPlan plan = planTurningNorthAtP();
    plan.activeLeg = 0;
    FlightPlanLeg& leg = plan.legs[plan.activeLeg];
    const std::vector<PathSegment>& path = leg.drawnPath();
    ASSERT_GE(path.size(), 2u);
    const PathSegment& arc = path.back();
    ASSERT_NE(arc.turnDirection, kSegmentStraight);
    ASSERT_EQ(path[path.size() - 2].turnDirection, kSegmentStraight);
    constexpr double kStep = 0.1;
    // LNAV's along-track distance runs on the straight line from the origin to the fix.
    const Waypoint& origin = plan.org;
    const Waypoint& fix = leg.wpt;
    double before = std::numeric_limits<double>::quiet_NaN();
    for (double along = -5.0; along <= 15.0; along += kStep) {
        double latitude = 0.0;
        double longitude = 0.0;
        besideStraightBeforeLastTurn(leg, along, arc.radius + 1.0, latitude, longitude);
        double crossTrack = 0.0;
        double lnavAlong = 0.0;
        GcNav::crossTrackBetween(origin.latitude, origin.longitude, fix.latitude, fix.longitude,
                                 latitude, longitude, crossTrack, lnavAlong);
        leg.segmentIndex = static_cast<uint32_t>(path.size() - 1);
        const double flown = routePosition(plan, latitude, longitude, lnavAlong);
        leg.segmentIndex = static_cast<uint32_t>(path.size());
        EXPECT_NEAR(routePosition(plan, latitude, longitude, lnavAlong), flown, 0.01)
            << "LNAV past the last piece, " << along << " nm past the straight's end";
        // Beside both straights at once, the aircraft is measured on the one or the other: the
        // measure goes over from one to the other no further than the turn's end is.
        const double toEnd =
            GcNav::distanceBetween(latitude, longitude, arc.endLatitude, arc.endLongitude);
        if (!std::isnan(before)) {
            EXPECT_LE(std::fabs(flown - before), toEnd + kStep)
                << along << " nm past the straight's end";
        }
        before = flown;
    }
}

// An aircraft in HDG far beside the active leg's end flies on past it, then joins the next leg near
// its start, where the plan sequences: the route position never goes back along the route, so
// VNAV never starts the descent on a measure it takes back. Measured along the line the leg's end
// lies on, it ran on past the fix by the miles flown beyond it and went back by as many once
// the next leg was measured.
TEST_F(RecalculationTest, TheRoutePositionBesideTheLegsEndNeverGoesBackOnTheNextLeg) {
    struct Beside {
        const char* side;
        // Nautical miles from the leg's straight, the way the turn at its end goes positive.
        double off;
    };
    const Beside besides[] = {
        {"inside the turn", 10.0}, {"far inside the turn", 24.0}, {"far outside the turn", -24.0}};
    const auto lnavPieces = [](const FlightPlanLeg& leg) {
        return std::vector<uint32_t>{static_cast<uint32_t>(leg.drawnPath().size() - 1),
                                     static_cast<uint32_t>(leg.drawnPath().size())};
    };
    constexpr double kStep = 0.5;
    for (const Beside& beside : besides) {
        FlightPlan base = planTurningNorthAtP();
        const std::vector<PathSegment>& path = base.legs[0].drawnPath();
        ASSERT_GE(path.size(), 2u);
        ASSERT_NE(path.back().turnDirection, kSegmentStraight);
        ASSERT_EQ(path[path.size() - 2].turnDirection, kSegmentStraight);
        for (const uint32_t lnavPiece : lnavPieces(base.legs[0])) {
            FlightPlan plan = base;
            plan.activeLeg = 0;
            double furthest = -std::numeric_limits<double>::infinity();
            const auto expectNotBack = [&](double latitude, double longitude,
                                           const std::string& where) {
                const double position = routePosition(plan, latitude, longitude, 0.0);
                EXPECT_GE(position, furthest - 0.01)
                    << beside.side << ", LNAV on piece " << lnavPiece << ", " << where;
                furthest = std::max(furthest, position);
            };
            for (double along = -10.0; along <= 20.0; along += kStep) {
                double latitude = 0.0;
                double longitude = 0.0;
                besideStraightBeforeLastTurn(plan.legs[0], along, beside.off, latitude, longitude);
                // Before the straight's end LNAV flies the straight.
                plan.legs[0].segmentIndex =
                    along < 0.0 ? static_cast<uint32_t>(path.size() - 2) : lnavPiece;
                expectNotBack(latitude, longitude,
                              std::to_string(along) + " nm past the leg's straight's end");
            }
            plan.activeLeg = 1;
            const PathSegment& first = plan.legs[1].drawnPath().front();
            for (double share = 0.0; share <= 1.0; share += 0.25) {
                double latitude = 0.0;
                double longitude = 0.0;
                first.pointAtShare(share, latitude, longitude);
                expectNotBack(latitude, longitude,
                              std::to_string(share) +
                                  " of the way along the next leg's first piece");
            }
        }
    }
}

// The route position kept for a frame's readers is the one measured afresh after every change of
// the aircraft's place, of the piece LNAV flies, of the active leg's path, of the active leg and
// of the legs before it, each made between two readings.
TEST_F(RecalculationTest, AKeptRoutePositionFollowsEveryChangeOfThePlanAndTheAircraft) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 0.0, 30.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 90.0, 30.0)});
    plan.dest = plan.legs.back().wpt;
    plan.recalculate(context);
    std::size_t k = 0;
    ASSERT_TRUE(activateFirstTurn(plan, 20.0, k)) << "no turn drawn";
    plan.legs[plan.activeLeg].segmentIndex = static_cast<uint32_t>(k);
    double latitude = 0.0;
    double longitude = 0.0;
    plan.legs[plan.activeLeg].drawnPath()[k + 1].pointAtShare(0.5, latitude, longitude);
    const auto widenArc = [&] {
        std::vector<PathSegment> pieces = plan.legs[plan.activeLeg].drawnPath();
        pieces[k].radius += 0.1;
        LegPathWriter::draw(plan, plan.activeLeg, pieces);
    };
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"the aircraft moves on",
         [&] {
             latitude += 0.001;
         }},
        {"LNAV takes up the piece after the turn",
         [&] {
             plan.legs[plan.activeLeg].segmentIndex = static_cast<uint32_t>(k + 1);
         }},
        {"the active leg is drawn anew", widenArc},
        {"the plan sequences",
         [&] {
             ++plan.activeLeg;
         }},
        {"the leg before it is drawn anew",
         [&] {
             LegPathWriter::draw(plan, plan.activeLeg - 1, {straightPiece(0.0, 0.0, 0.0, 0.4)});
         }},
    };
    const RoutePositionMeasure kept;
    double before = kept.at(plan, latitude, longitude, 0.0);
    ASSERT_EQ(before, routePosition(plan, latitude, longitude, 0.0));
    for (const Change& change : changes) {
        change.make();
        const double fresh = routePosition(plan, latitude, longitude, 0.0);
        ASSERT_NE(fresh, before) << change.what << " leaves the position where it was";
        EXPECT_EQ(kept.at(plan, latitude, longitude, 0.0), fresh) << change.what;
        EXPECT_EQ(kept.at(plan, latitude, longitude, 0.0), fresh) << change.what << ", read again";
        before = fresh;
    }
}

TEST_F(RecalculationTest, MarkerWithoutPathFollowsTheGreatCircle) {
    FlightPlan plan = planThrough({fixFrom("P", airport("O", 0, 0), 90.0, 30.0)});
    plan.legs[0].distance = 30.0;
    const std::optional<FlightPlan::RouteMarker> placed = plan.markerAt(15.0, "TOC");
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->leg, 0u);
    EXPECT_NEAR(GcNav::distanceBetween(0.0, 0.0, placed->point.latitude, placed->point.longitude),
                15.0, 1e-6);
}

} // namespace
} // namespace tavi::test

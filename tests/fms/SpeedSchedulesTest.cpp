#include "fms/SpeedSchedules.h"

#include "avionics/AirData.h"
#include "cdu/PerfInit.h"
#include "fms/FlightPlan.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

class SpeedScheduleRecord : public testing::Test {
protected:
    SpeedScheduleRecord() {
        envelope.lowSpeedLimit = 100.0f;
        plan.legs.resize(2);
    }

    PerfInit perfInit;
    SpeedEnvelope envelope;
    FlightPlan plan;
    CruiseLevel cruise;
    SpeedSchedules schedules{perfInit, cruise, envelope};
};

TEST_F(SpeedScheduleRecord, LongRangeCruiseMachGrowsAboveFl290) {
    perfInit.initCrzAlt = 35000;
    const SpeedPair pair = schedules.cruiseModeSpeeds(0.0f);
    EXPECT_EQ(pair.ias, 240);
    EXPECT_NEAR(pair.mach, 0.67, 1e-9);
    perfInit.initCrzAlt = 25000;
    EXPECT_NEAR(schedules.cruiseModeSpeeds(0.0f).mach, 0.6, 1e-9);
}

TEST_F(SpeedScheduleRecord, SpeedLimitShapesEachPhase) {
    perfInit.cruizeMode = 3;
    perfInit.manualCruiseIas = 270;
    perfInit.manualCruiseMach = 0.0;
    perfInit.initCrzAlt = 8000;
    perfInit.defaultDescentIas = 270;
    EXPECT_FLOAT_EQ(schedules.climbSpeedSchedule(5000.0f, plan, 0, true), 240.0f);
    EXPECT_FLOAT_EQ(schedules.cruiseSpeedSchedule(8000.0f, plan, 0, true), 250.0f);
    EXPECT_FLOAT_EQ(schedules.descentSpeedSchedule(11500.0f, plan, 0, true), 240.0f);
    EXPECT_FLOAT_EQ(schedules.descentSpeedSchedule(12500.0f, plan, 0, false), 270.0f);
    EXPECT_EQ(schedules.targets().climbLimited.ias, 240);
    EXPECT_EQ(schedules.targets().climb.ias, 270) << "the mode record keeps the schedule";
    EXPECT_TRUE(schedules.targets().cruiseLimited.iasActive);
}

// Under 8,000 ft the airframe's limit is 250 kt, only 10 kt above the speed limit's 240: the
// descent keeps its margin below that limit too, as it does below VMO up high.
TEST_F(SpeedScheduleRecord, TheDescentKeepsItsMarginBelowTheLimitNearTheGround) {
    perfInit.spdLim = 250;
    perfInit.altLim = 10000;
    perfInit.defaultDescentIas = 300;
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    const struct {
        float altitude;
        float expected;
    } rows[] = {{11000.0f, 240.0f}, {8500.0f, 240.0f}, {8000.0f, 230.0f}, {4000.0f, 230.0f}};
    for (const auto& row : rows) {
        EXPECT_FLOAT_EQ(schedules.descentSpeedSchedule(row.altitude, plan, 0, false), row.expected)
            << row.altitude << " ft";
        EXPECT_FLOAT_EQ(schedule.descentSpeedAt(row.altitude, 30.0f), row.expected)
            << row.altitude << " ft, predicted";
    }
}

// Predicted low down, where the air data's maximum speed is 250 kt, the route beyond is flown at
// its schedules, as VNAV will command them there: the climb above the speed limit at 270 kt, a
// VMO/MMO cruise and descent at the airframe's limits. The present altitude's targets keep the
// present limit.
TEST_F(SpeedScheduleRecord, SpeedsAlongTheRouteAreNotHeldToThePresentMaximumSpeed) {
    envelope.vmo = 250.0f;
    envelope.mmo = 0.41f;
    perfInit.cruizeMode = 2;
    perfInit.initCrzAlt = 25000;
    perfInit.descentMode = 1;
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    const float vmoAtCruise = static_cast<float>(std::trunc(casFromMachAtAltitude(0.78, 25000.0)));
    const struct {
        const char* phase;
        float speed;
        float expected;
    } cases[] = {
        {"climb at FL150", schedule.climbSpeedAt(15000.0f, 1410.0f, 60.0f), 270.0f},
        {"cruise at FL250", schedule.cruiseSpeedAt(25000.0f), std::min(320.0f, vmoAtCruise)},
        {"descent from FL250", schedule.descentSpeedAt(25000.0f, 80.0f),
         std::min(320.0f, vmoAtCruise) - static_cast<float>(kScheduleDescentOverspeedMargin)},
        {"climb target here", schedules.climbSpeedSchedule(5000.0f, plan, 0, true), 240.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.speed, c.expected, 1.0f) << c.phase;
    }
    schedules.cruiseSpeedSchedule(5000.0f, plan, 0, true);
    EXPECT_EQ(schedules.targets().cruiseLimited.ias, 250) << "the target keeps the present limit";
}

// A speed limit of 0 is none, below its altitude as above it: no phase flies 10 kt under 0. The
// descent is taken in the band above the limit's altitude where the limit would be flown, above
// the lower VMO near the ground.
TEST_F(SpeedScheduleRecord, ASpeedLimitOfNoneCapsNoPhase) {
    perfInit.spdLim = 0;
    perfInit.altLim = 10000;
    perfInit.cruizeMode = 3;
    perfInit.manualCruiseIas = 270;
    perfInit.manualCruiseMach = 0.0;
    perfInit.initCrzAlt = 8000;
    perfInit.defaultDescentIas = 280;
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    const struct {
        const char* phase;
        float speed;
        float expected;
    } cases[] = {
        {"climb", schedules.climbSpeedSchedule(5000.0f, plan, 0, true), 270.0f},
        {"cruise", schedules.cruiseSpeedSchedule(8000.0f, plan, 0, true), 270.0f},
        {"descent", schedules.descentSpeedSchedule(11000.0f, plan, 0, true), 280.0f},
        {"predicted climb", schedule.climbSpeedAt(5000.0f, 500.0f, 10.0f), 270.0f},
        {"predicted cruise", schedule.cruiseSpeedAt(8000.0f), 270.0f},
        {"predicted descent", schedule.descentSpeedAt(11000.0f, 30.0f), 280.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(c.speed, c.expected) << c.phase;
    }
    EXPECT_EQ(schedules.targets().climbLimited.ias, 270);
    EXPECT_EQ(schedules.targets().cruiseLimited.ias, 270);
}

// A manual cruise given as a Mach number alone or an airspeed alone stays within VMO/MMO at the
// cruise level: in the target, the schedule and the predictions along the route. M.74 at FL120
// gave 399 kt with VMO 320; 280 kt at FL370 gave M.856 with MMO 0.78.
TEST_F(SpeedScheduleRecord, AManualCruiseSpeedStaysWithinVmoAndMmo) {
    envelope.vmo = 320.0f;
    envelope.mmo = 0.78f;
    perfInit.cruizeMode = 3;
    perfInit.spdLim = 0;
    const struct {
        const char* entry;
        int32_t ias;
        double mach;
        int32_t level;
    } cases[] = {{".74 at FL120", 0, 0.74, 12000},
                 {"280 at FL370", 280, 0.0, 37000},
                 {".90 at FL330", 0, 0.90, 33000},
                 {"340 at FL050", 340, 0.0, 5000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        perfInit.manualCruiseIas = c.ias;
        perfInit.manualCruiseMach = c.mach;
        perfInit.initCrzAlt = c.level;
        const auto altitude = static_cast<float>(c.level);
        const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
        const double limit = std::min(320.0, casFromMachAtAltitude(0.78, altitude));
        EXPECT_LE(schedules.cruiseSpeedSchedule(altitude, plan, 0, true), limit + 0.5);
        EXPECT_LE(schedule.cruiseSpeedAt(altitude), limit + 0.5);
        const SpeedTarget& target = schedules.targets().cruiseLimited;
        if (target.mach > 0.0) {
            EXPECT_LE(casFromMachAtAltitude(target.mach, altitude), limit + 0.5);
        }
        EXPECT_LE(target.ias, limit + 0.5);
        EXPECT_GT(schedules.cruiseSpeedSchedule(altitude, plan, 0, false), limit - 3.0)
            << "bounded at the limit, not below it";
    }
}

// The speed VNAV commands on each leg of a route: the legs up to the top of climb climb, those
// past the top of descent descend, those between cruise, each at the altitude it is flown at; a
// leg's speed constraint is flown whatever the phase.
TEST_F(SpeedScheduleRecord, EachLegFliesItsPhasesSpeedAtItsAltitude) {
    perfInit.cruizeMode = 3;
    perfInit.manualCruiseIas = 280;
    perfInit.manualCruiseMach = 0.0;
    perfInit.initCrzAlt = 20000;
    PerfPrediction route;
    route[PerfPrediction::TocDistance] = 40.0f;
    route[PerfPrediction::TodDistance] = 90.0f;
    plan.legs.resize(4);
    const int32_t altitudes[] = {5000, 20000, 20000, 3000};
    for (std::size_t i = 0; i < plan.legs.size(); ++i) {
        plan.legs[i].distance = 30.0;
        plan.legs[i].vnav.altitude = altitudes[i];
    }
    plan.legs[1].vnav.hasSpeed = true;
    plan.legs[1].vnav.speed = 230;
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    const struct {
        const char* leg;
        std::size_t index;
        float speed;
    } cases[] = {{"climbing below the speed limit", 0, 240.0f},
                 {"its own speed constraint", 1, 230.0f},
                 {"cruising", 2, 280.0f},
                 {"descending into the approach", 3, 200.0f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(schedule.speedOnLeg(c.index, static_cast<float>(altitudes[c.index]), route),
                        c.speed)
            << c.leg;
    }
    perfInit.descentStarted = true;
    EXPECT_FLOAT_EQ(schedule.speedOnLeg(2, 20000.0f, route), 280.0f)
        << "once descending, from the cruise's speed at the top of descent";
    EXPECT_FLOAT_EQ(schedule.speedOnLeg(2, 17000.0f, route), 300.0f)
        << "3,000 ft down, the descent schedule 20 kt below VMO";
}

// A fix by the top of climb is crossed at the climb's speed whichever side of it the top falls:
// the leg the top lies on and the one before it give the climb's speed at their altitude, as the
// leg ending in the climb commands it; no leg does once the climb is done.
TEST_F(SpeedScheduleRecord, TheClimbsSpeedHoldsOnEitherSideOfTheTopOfClimb) {
    perfInit.initCrzAlt = 15000;
    plan.legs.resize(4);
    for (FlightPlanLeg& leg : plan.legs) {
        leg.distance = 30.0;
    }
    const PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    PerfPrediction route;
    route[PerfPrediction::TodDistance] = 100.0f;
    route[PerfPrediction::TocDistance] = 61.0f;
    const float climbAtQ = schedule.speedOnLeg(1, 15000.0f, route);
    ASSERT_GT(climbAtQ, schedule.speedOnLeg(2, 15000.0f, route)) << "the cruise is slower";
    const struct {
        const char* top;
        float distance;
        float onLegs[4];
    } cases[] = {{"past the second fix", 61.0f, {0.0f, climbAtQ, climbAtQ, 0.0f}},
                 {"just before it", 59.0f, {climbAtQ, climbAtQ, 0.0f, 0.0f}},
                 {"on the first fix", 30.0f, {climbAtQ, 0.0f, 0.0f, 0.0f}}};
    for (const auto& c : cases) {
        route[PerfPrediction::TocDistance] = c.distance;
        for (std::size_t i = 0; i < plan.legs.size(); ++i) {
            EXPECT_FLOAT_EQ(schedule.climbSpeedNearTop(i, 15000.0f, route), c.onLegs[i])
                << "top " << c.top << ", leg " << i;
        }
    }
    perfInit.climbDone = true;
    EXPECT_FLOAT_EQ(schedule.climbSpeedNearTop(1, 15000.0f, route), 0.0f) << "the climb done";
}

TEST_F(SpeedScheduleRecord, HighClimbFliesTheMachAndALegConstraintWins) {
    const float atFl300 = schedules.climbSpeedSchedule(30000.0f, plan, 0, true);
    EXPECT_FLOAT_EQ(atFl300, std::trunc(static_cast<float>(casFromMachAtAltitude(0.56, 30000.0))));
    EXPECT_LT(atFl300, 270.0f);
    EXPECT_TRUE(schedules.targets().climb.machActive);
    plan.legs[1].vnav.hasSpeed = true;
    plan.legs[1].vnav.speed = 180;
    EXPECT_FLOAT_EQ(schedules.climbSpeedSchedule(30000.0f, plan, 1, false), 180.0f);
    plan.legs[1].vnav.speed = 60;
    EXPECT_FLOAT_EQ(schedules.climbSpeedSchedule(30000.0f, plan, 1, false), 123.0f)
        << "never below 1.23 times the low-speed limit";
}

TEST_F(SpeedScheduleRecord, PredictionsApplyDepartureAndApproachLimits) {
    PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    EXPECT_FLOAT_EQ(schedule.climbSpeedAt(1500.0f, 500.0f, 2.0f), 200.0f) << "departure";
    EXPECT_FLOAT_EQ(schedule.climbSpeedAt(1500.0f, 500.0f, 5.0f), 240.0f) << "past depDist";
    EXPECT_FLOAT_EQ(schedule.cruiseSpeedAt(10000.0f), 240.0f);
    EXPECT_FLOAT_EQ(schedule.descentSpeedAt(9000.0f, 10.0f), 200.0f) << "approach";
    EXPECT_FLOAT_EQ(schedule.descentSpeedAt(9000.0f, 30.0f), 240.0f);
}

// A whole trip flies no leg's speed constraint; along the route each leg flies its own, however
// far the first fix's lies behind.
TEST_F(SpeedScheduleRecord, PredictionsFlyTheSpeedConstraintOfTheirOwnLeg) {
    plan.legs[0].vnav.hasSpeed = true;
    plan.legs[0].vnav.speed = 200;
    const PlanSpeedSchedule trip(schedules, perfInit, envelope, plan);
    const struct {
        const char* phase;
        float (*speed)(const PlanSpeedSchedule&);
    } phases[] = {
        {"climb",
         [](const PlanSpeedSchedule& s) {
             return s.climbSpeedAt(20000.0f, 0.0f, 100.0f);
         }},
        {"cruise",
         [](const PlanSpeedSchedule& s) {
             return s.cruiseSpeedAt(20000.0f);
         }},
        {"descent",
         [](const PlanSpeedSchedule& s) {
             return s.descentSpeedAt(20000.0f, 100.0f);
         }},
    };
    for (const auto& p : phases) {
        SCOPED_TRACE(p.phase);
        EXPECT_GT(p.speed(trip), 230.0f);
        EXPECT_FLOAT_EQ(p.speed(trip.onLeg(1)), p.speed(trip));
        EXPECT_FLOAT_EQ(p.speed(trip.onLeg(0)), 200.0f);
        EXPECT_FLOAT_EQ(p.speed(trip.onLeg(0).onLeg(kNoLeg)), p.speed(trip));
    }
}

} // namespace
} // namespace tavi::test

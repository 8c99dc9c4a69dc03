#include "fms/Vnav.h"

#include "FlightPlanTestSupport.h"
#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "fms/CruiseLevel.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/FuelPredictions.h"
#include "fms/RoutePosition.h"
#include "fms/RoutePredictions.h"
#include "fms/SpeedSchedules.h"
#include "navdata/TerminalLeg.h"
#include "platform/Angles.h"
#include "support/PlannedProfile.h"
#include "support/PredictionRoute.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// The FMS around VNAV: it records the messages, pauses and page turns, and captures within
// 200 ft as the flight director does near its target.
class RecordingVnavHost : public VnavHost {
public:
    void showMessage(const std::string& text, int32_t) override { shown.push_back(text); }
    void withdrawMessage(const std::string& text) override { withdrawn.push_back(text); }
    bool isWithinAltitudeCapture(float target) override {
        return std::fabs(target - altitude) <= 200.0f;
    }
    void pauseSimulator() override { ++pauses; }
    void showDescentPage() override { ++descentPages; }
    void runFuelPredictions() override {
        ++predictionRuns;
        if (predictions) {
            predictions();
        }
    }

    float altitude = 0.0f;
    std::vector<std::string> shown;
    std::vector<std::string> withdrawn;
    int pauses = 0;
    int descentPages = 0;
    int predictionRuns = 0;
    std::function<void()> predictions;
};

class VnavOnRoute : public testing::Test {
protected:
    VnavOnRoute() {
        buildPredictionRoute(plan, 20, 20.0);
        predicted.made = true;
        perfInit.initCrzAlt = 31000;
        predicted.route[PerfPrediction::TocDistance] = 100.0f;
        predicted.route[PerfPrediction::TodDistance] = 300.0f;
        inputs.positionInitialised = true;
        inputs.onGround = false;
        inputs.pastLiftOff = true;
        inputs.groundSpeed = 420.0f;
        inputs.preselect = 31000.0f;
    }

    void frameAt(float altitude, std::size_t leg, double along) {
        inputs.altitude = altitude;
        host.altitude = altitude;
        plan.activeLeg = static_cast<uint32_t>(leg);
        plan.distanceFlown = 20.0 * static_cast<double>(leg);
        inputs.legAlongTrack = along;
        inputs.routeDistance = routePosition(plan, inputs.latitude, inputs.longitude, along);
        vnav.update(plan, perfInit, {predicted, targets}, inputs, host);
    }

    // Past the top of descent on a path that ends at the last leg's fix.
    void descendOnThePath() {
        perfInit.cruiseReached = true;
        perfInit.descentStarted = true;
        plan.descentEndFound = true;
        plan.descentEndLeg = 19;
    }
    // The same with the path ending at 2,000 ft there.
    void descendOnThePathTo2000Ft() {
        descendOnThePath();
        plan.legs[19].vnav.hasAltitude = true;
        plan.legs[19].vnav.kind = kAltitudeAt;
        plan.legs[19].vnav.altitude = 2000;
    }

    FlightPlan plan;
    PerfInit perfInit;
    PredictionRecord predicted;
    SpeedTargets targets;
    VnavInputs inputs;
    RecordingVnavHost host;
    Vnav vnav;
};

TEST(VnavRounding, MultiplesOfTenCutNegativesTowardZero) {
    const int32_t cases[][2] = {{-17, -10}, {-4, 0}, {17, 20}, {14, 10}, {15, 20}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Vnav::roundToTen(c[0]), c[1]) << c[0];
    }
}

TEST_F(VnavOnRoute, ClimbModeByTheTargetsDistanceAbove) {
    frameAt(30501.0f, 1, 0.0);
    EXPECT_EQ(vnav.state.targetAltitude, 31000);
    EXPECT_EQ(vnav.state.mode, VnavMode::Level) << "499 ft below";
    vnav = Vnav();
    frameAt(30500.0f, 1, 0.0);
    EXPECT_EQ(vnav.state.mode, VnavMode::Climb) << "500 ft below";
}

TEST_F(VnavOnRoute, AClimbConstraintIsTheTargetUntilPassed) {
    plan.legs[2].vnav.hasAltitude = true;
    plan.legs[2].vnav.kind = kAltitudeAt;
    plan.legs[2].vnav.altitude = 12000;
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[2].predictedAltitude = 11000;
    plan.setProfile(profile);
    frameAt(8000.0f, 2, 5.0);
    EXPECT_EQ(vnav.state.targetAltitude, 12000);
    EXPECT_EQ(vnav.state.mode, VnavMode::Climb);
    EXPECT_EQ(vnav.state.climbConstraintShortfall, -1000);
    EXPECT_EQ(host.shown, std::vector<std::string>{Vnav::kCheckAltConstraint});
    profile[2].predictedAltitude = 12100;
    plan.setProfile(profile);
    frameAt(9000.0f, 2, 8.0);
    EXPECT_EQ(host.withdrawn, std::vector<std::string>{Vnav::kCheckAltConstraint});
    frameAt(12000.0f, 3, 1.0);
    EXPECT_EQ(vnav.state.targetAltitude, 31000);
}

// The message stands for every reason it was raised for and goes only with the last of them:
// past the level-off a descent constraint's miss told and mended leaves the climb's constraint,
// still to be crossed 1,000 ft under it, told until its fix is passed.
TEST_F(VnavOnRoute, CheckAltConstraintGoesOnlyWithItsLastReason) {
    perfInit.initCrzAlt = 11000;
    plan.legs[2].vnav.hasAltitude = true;
    plan.legs[2].vnav.kind = kAltitudeAt;
    plan.legs[2].vnav.altitude = 12000;
    plan.legs[3].vnav.hasAltitude = true;
    plan.legs[3].vnav.kind = kAltitudeAt;
    plan.legs[3].vnav.altitude = 10000;
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[2].predictedAltitude = 11000;
    profile[3].predictedAltitude = 11000;
    profile[3].predictedPhase = kPhaseDescent;
    plan.setProfile(profile);
    const std::vector<std::string> once{Vnav::kCheckAltConstraint};
    const std::vector<std::string> twice{Vnav::kCheckAltConstraint, Vnav::kCheckAltConstraint};

    frameAt(8000.0f, 2, 2.0);
    EXPECT_EQ(host.shown, once) << "the climb's constraint";
    frameAt(11000.0f, 2, 8.0);
    ASSERT_TRUE(perfInit.cruiseReached);
    EXPECT_EQ(host.shown, twice) << "the next leg's descent constraint, as the cruise is reached";
    profile[3].predictedAltitude = 10000;
    plan.setProfile(profile);
    frameAt(11000.0f, 2, 12.0);
    EXPECT_TRUE(host.withdrawn.empty()) << "the climb's constraint is still ahead";
    EXPECT_TRUE(perfInit.altConstraintMessageShown);

    frameAt(11000.0f, 3, 1.0);
    EXPECT_EQ(host.withdrawn, once) << "the climb's constraint's fix passed";
    EXPECT_FALSE(perfInit.altConstraintMessageShown);
    EXPECT_EQ(host.shown, twice);
}

// The top of descent passed in the climb ends the climb there: below the cruise, the cruise
// flown becomes the altitude reached, which the predictions lay the descent from next, and the
// crew is told; at the cruise, the crew's cruise stays. The entry typed never moves.
TEST_F(VnavOnRoute, ATopOfDescentPassedInTheClimbEndsTheCruiseWhereTheClimbIs) {
    struct Row {
        float altitude;
        int32_t cruiseFlown;
        std::vector<std::string> shown;
    };
    const std::vector<Row> rows{{27340.0f, 27340, {Vnav::kCheckAltConstraint}},
                                {30995.0f, 31000, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.altitude);
        vnav = Vnav();
        host = RecordingVnavHost();
        perfInit.cruiseReached = perfInit.descentStarted = perfInit.climbDone = false;
        frameAt(row.altitude, 14, 19.0);
        ASSERT_FALSE(perfInit.descentStarted) << "before the top";
        frameAt(row.altitude, 15, 1.0);
        EXPECT_TRUE(perfInit.descentStarted);
        EXPECT_EQ(vnav.cruiseLevel().altitude(perfInit), row.cruiseFlown);
        EXPECT_EQ(perfInit.initCrzAlt, 31000);
        EXPECT_EQ(host.shown, row.shown);
    }
}

// A descent constraint's miss is judged from the cruise on: the go-around's climb, which clears
// the cruise and the descent begun, no longer holds the message for it.
TEST_F(VnavOnRoute, CheckAltConstraintForADescentGoesWithTheGoAround) {
    perfInit.initCrzAlt = 11000;
    plan.legs[3].vnav.hasAltitude = true;
    plan.legs[3].vnav.kind = kAltitudeAt;
    plan.legs[3].vnav.altitude = 10000;
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[3].predictedAltitude = 11000;
    profile[3].predictedPhase = kPhaseDescent;
    plan.setProfile(profile);
    const std::vector<std::string> once{Vnav::kCheckAltConstraint};

    frameAt(11000.0f, 2, 8.0);
    ASSERT_TRUE(perfInit.cruiseReached);
    ASSERT_EQ(host.shown, once) << "the next leg's descent constraint";
    perfInit.climbDone = perfInit.descentStarted = perfInit.cruiseReached = false;
    frameAt(5000.0f, 2, 9.0);
    EXPECT_EQ(host.withdrawn, once) << "the go-around's climb";
    EXPECT_FALSE(perfInit.altConstraintMessageShown);
}

TEST_F(VnavOnRoute, CruiseToTopOfDescentPausesOnceThenDescendsOnThePath) {
    inputs.pauseAtTod = true;
    inputs.nmBeforeTod = 20.0;
    frameAt(31000.0f, 6, 0.0);
    EXPECT_TRUE(perfInit.cruiseReached);
    frameAt(31000.0f, 13, 0.0);
    EXPECT_DOUBLE_EQ(vnav.state.distanceToTod, 40.0);
    EXPECT_EQ(host.pauses, 0);
    frameAt(31000.0f, 14, 0.5);
    EXPECT_EQ(host.pauses, 1) << "19.5 nm before the top of descent";
    frameAt(31000.0f, 14, 5.0);
    EXPECT_EQ(host.pauses, 1) << "given once";
    EXPECT_FALSE(perfInit.descentStarted);
    frameAt(31000.0f, 15, 0.0);
    EXPECT_TRUE(perfInit.descentStarted);
    EXPECT_EQ(host.descentPages, 1);

    frameAt(25000.0f, 16, 10.0);
    EXPECT_EQ(vnav.state.targetAltitude, 1000) << "the destination's elevation + 1000 ft";
    EXPECT_EQ(vnav.state.mode, VnavMode::Descend) << "no approach: off the path";
    EXPECT_NEAR(vnav.state.distanceToConstraint, 70.0, 1e-9);
}

// The predictions made in a hold start at its fix, where the aircraft comes down from once it
// leaves the hold: the top of descent there is passed as the hold is sequenced, not as the
// aircraft reaches the fix, flies round the racetrack or turns back to the fix after EXIT HOLD.
TEST_F(VnavOnRoute, ATopOfDescentAtAHoldsFixIsPassedAsTheHoldIsLeft) {
    HoldingPattern& hold = plan.legs[14].holding;
    hold.active = 1;
    frameAt(31000.0f, 6, 0.0);
    ASSERT_TRUE(perfInit.cruiseReached);
    frameAt(31000.0f, 14, 20.0);
    EXPECT_FALSE(perfInit.descentStarted) << "at the fix, the top of descent 0 nm ahead";
    hold.entered = 1;
    frameAt(31000.0f, 14, 4.0);
    EXPECT_DOUBLE_EQ(inputs.routeDistance, 300.0) << "round the racetrack, at its fix";
    EXPECT_FALSE(perfInit.descentStarted) << "in the hold";
    hold.exitHold = 1;
    frameAt(31000.0f, 14, 12.0);
    EXPECT_FALSE(perfInit.descentStarted) << "on the way back to the fix after EXIT HOLD";
    frameAt(31000.0f, 15, 0.1);
    EXPECT_TRUE(perfInit.descentStarted) << "the hold left over its fix";
    EXPECT_EQ(host.descentPages, 1);
}

// Held over a fix beyond the top of descent, the aircraft stays at the level held: the crew
// leaves the hold when it chooses, and the descent is judged once it has.
TEST_F(VnavOnRoute, NoDescentIsJudgedWhileHolding) {
    HoldingPattern& hold = plan.legs[15].holding;
    hold.active = 1;
    frameAt(31000.0f, 6, 0.0);
    ASSERT_TRUE(perfInit.cruiseReached);
    hold.entered = 1;
    frameAt(31000.0f, 15, 2.0);
    EXPECT_DOUBLE_EQ(inputs.routeDistance, 320.0) << "20 nm past the top of descent";
    EXPECT_FALSE(perfInit.descentStarted) << "in the hold";
    frameAt(31000.0f, 16, 0.1);
    EXPECT_TRUE(perfInit.descentStarted) << "the hold left";
}

TEST_F(VnavOnRoute, NothingWithoutAConfirmedInitialisation) {
    frameAt(20000.0f, 3, 0.0);
    ASSERT_TRUE(vnav.state.valid);
    predicted.made = false;
    frameAt(20000.0f, 3, 0.0);
    EXPECT_FALSE(vnav.state.valid);
    EXPECT_EQ(vnav.state.mode, VnavMode::None);
    EXPECT_EQ(vnav.state.targetAltitude, 0);
}

TEST_F(VnavOnRoute, SteepPathMessageComesAndGoes) {
    descendOnThePathTo2000Ft();
    frameAt(20000.0f, 19, 5.0);
    EXPECT_EQ(host.shown, std::vector<std::string>{Vnav::kPathTooSteep}) << "18000 ft in 15 nm";
    EXPECT_TRUE(vnav.deviationShown);
    EXPECT_DOUBLE_EQ(vnav.deviationScale, 120.0);
    frameAt(4000.0f, 19, 5.0);
    EXPECT_EQ(host.withdrawn, std::vector<std::string>{Vnav::kPathTooSteep});
}

// On the descent path at 16,000 ft, 2,300 fpm down: 163 s to the speed limit's altitude. The
// call for drag comes when the speed runs more than 10 kt over the command and its trend will
// not bring it to the limit's 250 kt by then, and goes once the speed is back within 5 kt.
TEST_F(VnavOnRoute, DragIsCalledForWhenThePathCannotLoseTheSpeed) {
    struct Case {
        const char* name;
        double overCommand;
        float trend;
        float verticalSpeed;
        bool called;
    };
    const Case cases[] = {
        {"idle, the speed hardly falling", 40.0, -0.5f, -2300.0f, true},
        {"the speed not falling at all", 40.0, 0.0f, -2300.0f, true},
        {"falling fast enough for the limit", 40.0, -4.0f, -2300.0f, false},
        {"within 10 kt of the command", 9.0, 0.0f, -2300.0f, false},
        {"level", 40.0, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        vnav = Vnav();
        host = RecordingVnavHost();
        descendOnThePath();
        inputs.verticalSpeed = c.verticalSpeed;
        inputs.airspeedTrend = c.trend;
        // The first frames settle the descent's command.
        frameAt(16000.0f, 17, 5.0);
        frameAt(16000.0f, 17, 5.0);
        ASSERT_TRUE(host.shown.empty()) << c.name;
        inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas + c.overCommand);
        frameAt(16000.0f, 17, 5.0);
        EXPECT_EQ(host.shown == std::vector<std::string>{Vnav::kPathTooSteep}, c.called) << c.name;
        inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas + 7.0);
        frameAt(16000.0f, 17, 5.0);
        EXPECT_TRUE(host.withdrawn.empty()) << c.name << ": 7 kt over";
        inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas + 4.0);
        frameAt(16000.0f, 17, 5.0);
        EXPECT_EQ(host.withdrawn == std::vector<std::string>{Vnav::kPathTooSteep}, c.called)
            << c.name << ": back within 5 kt";
    }
}

// The steep path's message and the call for drag share the text: one ending leaves it shown
// while the other holds.
TEST_F(VnavOnRoute, TheSteepPathMessageStaysWhileDragIsStillNeeded) {
    descendOnThePathTo2000Ft();
    inputs.verticalSpeed = -2300.0f;
    frameAt(20000.0f, 19, 5.0);
    frameAt(20000.0f, 19, 5.0);
    ASSERT_EQ(host.shown, std::vector<std::string>{Vnav::kPathTooSteep});
    inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas + 20.0);
    frameAt(20000.0f, 19, 5.0);
    frameAt(4000.0f, 19, 5.0);
    EXPECT_TRUE(host.withdrawn.empty()) << "the path no longer steep, the speed still 20 kt over";
    EXPECT_EQ(host.shown, std::vector<std::string>(2, Vnav::kPathTooSteep))
        << "posted again as the call for drag began, never as the steep path ended";
    inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas);
    frameAt(4000.0f, 19, 5.0);
    EXPECT_EQ(host.withdrawn, std::vector<std::string>{Vnav::kPathTooSteep});
}

// Each reason that begins posts the shared text again, whichever began first, bringing it in front
// of a later message; the call for drag beginning behind the steep path left it behind one.
TEST_F(VnavOnRoute, EachReasonForTheSteepPathMessagePostsItAsItBegins) {
    descendOnThePathTo2000Ft();
    inputs.verticalSpeed = -2300.0f;
    for (const bool dragFirst : {true, false}) {
        SCOPED_TRACE(dragFirst ? "the call for drag first" : "the steep path first");
        vnav = Vnav();
        host = RecordingVnavHost();
        perfInit.pathAngleMessageShown = false;
        // 2,000 ft over the last 15 nm is no steep path; 18,000 ft is.
        const float notSteep = 4000.0f;
        const float steep = 20000.0f;
        const auto frame = [&](float altitude, double overCommand) {
            inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas + overCommand);
            frameAt(altitude, 19, 5.0);
        };
        // The first frames settle the descent's command.
        frame(dragFirst ? notSteep : steep, 0.0);
        frame(dragFirst ? notSteep : steep, 0.0);
        frame(dragFirst ? notSteep : steep, dragFirst ? 20.0 : 0.0);
        ASSERT_EQ(host.shown, std::vector<std::string>{Vnav::kPathTooSteep});
        frame(steep, 20.0);
        frame(steep, 20.0);
        EXPECT_EQ(host.shown, std::vector<std::string>(2, Vnav::kPathTooSteep));
        EXPECT_TRUE(host.withdrawn.empty());
    }
}

// A go-around ends the descent: the call for drag goes with it, the speed still over. The
// missed approach is flown back on the route's first legs, before the top of descent.
TEST_F(VnavOnRoute, TheCallForDragEndsWithTheDescent) {
    descendOnThePath();
    inputs.verticalSpeed = -2300.0f;
    frameAt(16000.0f, 17, 5.0);
    frameAt(16000.0f, 17, 5.0);
    inputs.indicatedAirspeed = static_cast<float>(vnav.state.speedCommandIas + 40.0);
    frameAt(16000.0f, 17, 5.0);
    ASSERT_EQ(host.shown, std::vector<std::string>{Vnav::kPathTooSteep});
    perfInit.cruiseReached = false;
    perfInit.descentStarted = false;
    frameAt(16000.0f, 2, 5.0);
    EXPECT_EQ(host.withdrawn, std::vector<std::string>{Vnav::kPathTooSteep});
}

TEST_F(VnavOnRoute, SpeedCommandKeepsTheLimitThenTheConstraintThenTheFlaps) {
    targets.climb = SpeedTarget(270, 0.56);
    targets.climbLimited = SpeedTarget(270, 0.56);
    targets.climbLimited.iasActive = true;
    inputs.lowSpeedLimit = 110.0f;
    frameAt(8000.0f, 1, 0.0);
    EXPECT_EQ(vnav.state.speedCommandIas, 240) << "below the speed-limit altitude";
    EXPECT_TRUE(vnav.state.speedByIas);
    plan.legs[1].vnav.hasSpeed = true;
    plan.legs[1].vnav.speed = 210;
    frameAt(8000.0f, 1, 0.0);
    EXPECT_EQ(vnav.state.speedCommandIas, 210);
    inputs.flapsOut = true;
    inputs.flapLimitSpeed = 180.0f;
    frameAt(8000.0f, 1, 0.0);
    EXPECT_EQ(vnav.state.speedCommandIas, 180);
    inputs.flapsOut = false;
    plan.legs[1].vnav.hasSpeed = false;
    targets.climbLimited.iasActive = false;
    targets.climbLimited.machActive = true;
    frameAt(28000.0f, 1, 0.0);
    EXPECT_TRUE(vnav.state.speedByMach) << "above the crossover";
    EXPECT_DOUBLE_EQ(vnav.state.speedCommandMach, 0.56);
}

TEST_F(VnavOnRoute, TheMachCommandStaysBetweenTheMinimumMachAndMmo) {
    const struct {
        double mach;
        float lowSpeedLimit;
        double expected;
    } cases[] = {
        {0.56, 110.0f, 0.56},
        // 1.23 x 150 kt is 184 kt, Mach 0.59 at 35,000 ft.
        {0.45, 150.0f, Adc::machFromCasAtAltitude(184.0, 35000.0)},
        {0.90, 110.0f, 0.78},
    };
    for (const auto& c : cases) {
        perfInit.cruiseReached = false;
        targets.climbLimited = SpeedTarget(270, c.mach);
        targets.climbLimited.machActive = true;
        inputs.lowSpeedLimit = c.lowSpeedLimit;
        frameAt(35000.0f, 1, 0.0);
        ASSERT_TRUE(vnav.state.speedByMach);
        EXPECT_NEAR(vnav.state.speedCommandMach, c.expected, 1e-6) << c.mach;
    }
    EXPECT_GT(Adc::machFromCasAtAltitude(184.0, 35000.0), 0.55);
}

// Each case starts from a climb at 270 kt, or a descent at 290 kt, on the twenty-leg route.
TEST_F(VnavOnRoute, SpeedCommandFliesHoldsOrbitsDepartureAndApproachSpeeds) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        bool descending;
        float altitude;
        std::size_t leg;
        double along;
        int32_t speed;
    };
    const std::vector<Case> cases = {
        {"departure: low and near the origin", [this] { inputs.radioAltitude = 900; }, false,
         2300.0f, 0, 1.0, 200},
        {"departure: reference speed 3 lower still",
         [this] {
             inputs.radioAltitude = 900;
             inputs.referenceSpeed3 = 160;
         },
         false, 2300.0f, 0, 1.0, 160},
        {"departure: above its height", [this] { inputs.radioAltitude = 2600; }, false, 4000.0f, 0,
         1.0, 270},
        {"departure: past its distance", [this] { inputs.radioAltitude = 900; }, false, 2300.0f, 0,
         4.5, 240},
        {"in the hold", [this] { plan.legs[3].holding.entered = 1; }, false, 15000.0f, 3, 5.0, 220},
        {"a hold ahead within 90 s",
         [this] {
             plan.legs[3].holding.active = 1;
             inputs.lnavValid = true;
             inputs.timeToGo = 80.0;
         },
         false, 15000.0f, 3, 5.0, 220},
        {"a hold ahead further than 90 s",
         [this] {
             plan.legs[3].holding.active = 1;
             inputs.lnavValid = true;
             inputs.timeToGo = 100.0;
         },
         false, 15000.0f, 3, 5.0, 270},
        {"a speed constraint over the hold",
         [this] {
             plan.legs[3].holding.entered = 1;
             plan.legs[3].vnav.hasSpeed = true;
             plan.legs[3].vnav.speed = 190;
         },
         false, 15000.0f, 3, 5.0, 190},
        {"in the plan's orbit",
         [this] {
             plan.orbit.entered = true;
             plan.orbit.speed = 205;
         },
         false, 15000.0f, 3, 5.0, 205},
        {"an orbit ahead within 90 s",
         [this] {
             plan.legs[3].orbit.active = true;
             plan.legs[3].orbit.speed = 215;
             inputs.lnavValid = true;
             inputs.timeToGo = 60.0;
         },
         false, 15000.0f, 3, 5.0, 215},
        {"descent far from the end", {}, true, 15000.0f, 15, 0.0, 290},
        {"approach: within its distance of the end", {}, true, 15000.0f, 19, 6.0, 200},
        {"approach: on an approach leg", [this] { inputs.lnavApproach = true; }, true, 15000.0f, 15,
         0.0, 200},
        {"approach leg without the first-waypoint choice",
         [this] {
             inputs.lnavApproach = true;
             perfInit.isFirstAppWpt = false;
         },
         true, 15000.0f, 15, 0.0, 290},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plan = FlightPlan();
        buildPredictionRoute(plan, 20, 20.0);
        inputs.radioAltitude = 5000.0f;
        inputs.referenceSpeed3 = 0;
        inputs.lnavValid = false;
        inputs.lnavApproach = false;
        inputs.timeToGo = -1.0;
        inputs.lowSpeedLimit = 110.0f;
        perfInit.isFirstAppWpt = true;
        perfInit.cruiseReached = c.descending;
        perfInit.descentStarted = c.descending;
        targets.climb = SpeedTarget(270, 0.0);
        targets.climbLimited = SpeedTarget(270, 0.0);
        targets.descent = SpeedTarget(290, 0.0);
        targets.descentLimited = SpeedTarget(290, 0.0);
        perfInit.defaultDescentIas = 290;
        perfInit.altLim = 3000;
        if (c.setUp) {
            c.setUp();
        }
        vnav = Vnav();
        frameAt(c.altitude, c.leg, c.along);
        EXPECT_EQ(vnav.state.speedCommandIas, c.speed);
        EXPECT_TRUE(vnav.state.speedByIas);
    }
}

// The last three legs an approach's, each at its 150-kt constraint from where it begins: VNAV
// commands the descent down to it along the miles before, and the predictions fly the same speed
// at the same place, where the leg ahead is slowed for as on the active leg.
TEST_F(VnavOnRoute, ApproachSpeedConstraintsAreSlowedForWhereThePredictionsSlow) {
    for (std::size_t i = 17; i < plan.legCount(); ++i) {
        plan.legs[i].trmLeg.proc = kProcApproach;
        plan.legs[i].vnav.hasSpeed = true;
        plan.legs[i].vnav.speed = 150;
    }
    perfInit.cruiseReached = true;
    perfInit.descentStarted = true;
    perfInit.spdLim = 0;
    perfInit.defaultDescentIas = 290;
    targets.descent = SpeedTarget(290, 0.0);
    targets.descentLimited = SpeedTarget(290, 0.0);
    inputs.lowSpeedLimit = 110.0f;
    SpeedEnvelope envelope;
    envelope.lowSpeedLimit = inputs.lowSpeedLimit;
    CruiseLevel cruise;
    SpeedSchedules schedules(perfInit, cruise, envelope);
    const PlanSpeedSchedule predicted(schedules, perfInit, envelope, plan);
    const struct {
        std::size_t leg;
        double along;
        int32_t speed;
    } rows[] = {
        {12, 0.0, 230}, // 100 nm before: the descent's own, its margin under 250 kt low down
        {16, 0.0, 200}, // 20 nm before: 2.5 kt a mile above the constraint
        {16, 10.0, 175}, {16, 19.5, 151}, {17, 5.0, 150}, // on the approach's legs
        {19, 12.0, 150},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.leg);
        SCOPED_TRACE(row.along);
        vnav = Vnav();
        frameAt(6000.0f, row.leg, row.along);
        EXPECT_EQ(vnav.state.speedCommandIas, row.speed);
        EXPECT_TRUE(vnav.state.speedByIas);
        const auto toGo = static_cast<float>(routeLength(plan) - inputs.routeDistance);
        EXPECT_EQ(static_cast<int32_t>(predicted.onLeg(row.leg).descentSpeedAt(6000.0f, toGo)),
                  row.speed)
            << "predicted";
    }
}

// The twenty-leg route along the equator (20 nm legs, fix i at 20 (i + 1) nm) predicted with
// plausible tables at FL310, descending through the crew's constraints to the destination.
class VnavOnPredictedDescent : public testing::Test {
protected:
    VnavOnPredictedDescent() {
        fillPerformanceTables(perf);
        buildPredictionRoute(plan, 20, 20.0);
        perfInit.passengerCount = 0;
        perfInit.cargoWeight = 0.0;
        perfInit.bow = 28000.0;
        perfInit.fuelWeight = 9000.0;
        perfInit.initCrzAlt = 31000;
        inputs.positionInitialised = true;
        inputs.onGround = false;
        inputs.pastLiftOff = true;
        inputs.groundSpeed = 300.0f;
    }

    void constrain(std::size_t leg, uint32_t kind, int32_t altitude) {
        LegConstraints& vnav = plan.legs[leg].vnav;
        vnav.hasAltitude = true;
        vnav.kind = kind;
        vnav.altitude = altitude;
        vnav.phase = kPhaseDescent;
    }

    // The predictions as the FMS runs them, then past the top of descent.
    void predict() {
        RoutePredictions::Inputs routeInputs;
        routeInputs.perfInit = &perfInit;
        routeInputs.descentSpeeds = descentSpeeds;
        predicted.route =
            RoutePredictions(perf, schedule).predictFlightPlan(plan, 31000.0f, routeInputs);
        predicted.made = true;
        perfInit.cruiseReached = true;
        perfInit.descentStarted = true;
    }

    // The profile as the predictions published it: the top of descent, each fix at its
    // predicted altitude, and each intermediate top of descent at the altitude of its name
    // where the level part before it ends. Nautical miles from the origin to feet.
    std::map<double, float> publishedProfile() const {
        std::map<double, float> profile;
        const double top = predicted.route[PerfPrediction::TodDistance];
        profile[top] = predicted.route[PerfPrediction::TodAltitude];
        for (std::size_t i = 0; i < plan.legCount(); ++i) {
            const double fix = 20.0 * static_cast<double>(i + 1);
            if (fix > top) {
                profile[fix] = static_cast<float>(plan.planned(i).predictedAltitude);
            }
            for (const PilotPoint& marker : plan.plannedMarkers(i)) {
                int32_t altitude = 0;
                if (marker.ident.rfind("T/D-", 0) == 0 &&
                    FmsParser::parseFlightLevel(marker.ident.substr(4), altitude)) {
                    profile[marker.longitude * 60.0] = static_cast<float>(altitude);
                } else if (marker.ident.rfind("T/D-", 0) == 0) {
                    profile[marker.longitude * 60.0] = std::stof(marker.ident.substr(4));
                }
            }
        }
        return profile;
    }

    static float altitudeOn(const std::map<double, float>& profile, double distance) {
        auto after = profile.lower_bound(distance);
        if (after == profile.begin()) {
            return after->second;
        }
        if (after == profile.end()) {
            return std::prev(after)->second;
        }
        auto before = std::prev(after);
        const double share = (distance - before->first) / (after->first - before->first);
        return static_cast<float>(before->second + share * (after->second - before->second));
    }

    // The descent to the last leg (or to the given one) predicted and commanded at 290 kt, the
    // speed limit's altitude at 8,000 ft: the predicted top of descent.
    double predictDescentAt290WithTheLimitAt8000(uint32_t descentEndLeg = 19) {
        plan.descentEndFound = true;
        plan.descentEndLeg = descentEndLeg;
        descentSpeeds = {290, 0.0};
        perfInit.altLim = 8000;
        predict();
        targets.descent = SpeedTarget(290, 0.0);
        targets.descentLimited = SpeedTarget(290, 0.0);
        perfInit.defaultDescentIas = 290;
        return predicted.route[PerfPrediction::TodDistance];
    }

    // The descent at 290 kt to the 250-kt limit below 8,000 ft, entered at its top: the band's
    // top lies within the 20-nm leg that keeps the level miles, the level part from start to end.
    void descendTowardsTheLimitsBand(DescentPath::Point& start, DescentPath::Point& end) {
        const double top = predictDescentAt290WithTheLimitAt8000();
        frameAt(20000.0f, top + 1.0);
        ASSERT_TRUE(vnav.descentPath().nextLevelPart(top, start, end));
    }

    // The aircraft on the route, nm from the origin.
    void frameAt(float altitude, double distance) {
        std::size_t leg = 0;
        double legStart = 0.0;
        while (leg + 1 < plan.legCount() && legStart + plan.legs[leg].distance <= distance) {
            legStart += plan.legs[leg].distance;
            ++leg;
        }
        inputs.altitude = altitude;
        inputs.preselect = altitude;
        host.altitude = altitude;
        moveOnTo(leg);
        plan.distanceFlown = legStart;
        inputs.legAlongTrack = distance - legStart;
        inputs.routeDistance =
            routePosition(plan, inputs.latitude, inputs.longitude, inputs.legAlongTrack);
        vnav.update(plan, perfInit, {predicted, targets}, inputs, host);
    }

    // The plan moved on to the leg by its sequencing, as LNAV moves it and VNAV learns of it; a
    // leg behind (the route flown again from its top) is taken up as it is.
    void moveOnTo(std::size_t leg) {
        while (plan.activeLeg < leg) {
            plan.sequenceActiveLeg(sequencing);
        }
        plan.activeLeg = static_cast<uint32_t>(leg);
    }

    FmsPerf perf;
    PerfInit perfInit;
    PredictionRecord predicted;
    SpeedTargets targets;
    FakeFlightPlanContext sequencing;
    // The descent speeds the predictions plan with; left empty, they plan no slowing down for
    // the speed limit.
    SpeedPair descentSpeeds;
    SpeedEnvelope envelope;
    FlightPlan plan;
    CruiseLevel cruise;
    SpeedSchedules schedules{perfInit, cruise, envelope};
    PlanSpeedSchedule schedule{schedules, perfInit, envelope, plan};
    VnavInputs inputs;
    RecordingVnavHost host;
    Vnav vnav;
};

// Flown exactly as the predictions planned it, level parts and intermediate tops of descent
// included, the descent reads no deviation, from fix to fix without a step; on a level part
// the target is its altitude and the next top of descent is where it ends.
TEST_F(VnavOnPredictedDescent, TheDescentAsPredictedReadsNoDeviation) {
    const struct {
        const char* name;
        std::vector<std::pair<std::size_t, int32_t>> at;
        std::vector<std::pair<std::size_t, int32_t>> atOrBelow;
        std::vector<std::string> levelParts;
    } cases[] = {
        {"no constraint", {}, {}, {}},
        {"at 12000, then at or below 6000", {{15, 12000}}, {{17, 6000}}, {"T/D-12000", "T/D-6000"}},
        {"at 20000 early, at 9000", {{13, 20000}, {16, 9000}}, {}, {"T/D-FL200", "T/D-9000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        buildPredictionRoute(plan, 20, 20.0);
        for (const auto& [leg, altitude] : c.at) {
            constrain(leg, kAltitudeAt, altitude);
        }
        for (const auto& [leg, altitude] : c.atOrBelow) {
            constrain(leg, kAltitudeAtOrBelow, altitude);
        }
        perfInit.transAlt = 18000;
        plan.descentEndFound = true;
        plan.descentEndLeg = 19;
        predict();
        vnav = Vnav();
        const std::map<double, float> profile = publishedProfile();
        const double top = predicted.route[PerfPrediction::TodDistance];
        ASSERT_GT(top, 150.0);
        int32_t largest = 0;
        int32_t largestStep = 0;
        int32_t previous = 0;
        std::vector<std::string> levelParts;
        for (double distance = top; distance < 399.0; distance += 0.25) {
            frameAt(altitudeOn(profile, distance), distance);
            const int32_t deviation = vnav.state.verticalDeviation;
            largest = std::max(largest, std::abs(deviation));
            if (distance > top) {
                largestStep = std::max(largestStep, std::abs(deviation - previous));
            }
            previous = deviation;
            if (vnav.state.todAhead &&
                (levelParts.empty() || levelParts.back() != vnav.state.todName)) {
                levelParts.push_back(vnav.state.todName);
            }
        }
        EXPECT_LE(largest, 30) << "feet off the path flown as predicted";
        EXPECT_LE(largestStep, 30);
        EXPECT_EQ(levelParts, c.levelParts);
    }
}

// A new prediction in the descent, here one that takes a wind from behind into account and so
// lays the path out shallower over the ground, reshapes the path ahead: under the aircraft it
// stays where it was, it never climbs, and it meets the new path at the next constraint.
TEST_F(VnavOnPredictedDescent, ANewPredictionInTheDescentReshapesOnlyThePathAhead) {
    constexpr double kConstraintFix = 20.0 * 18;
    constrain(17, kAltitudeAt, 9000);
    plan.descentEndFound = true;
    plan.descentEndLeg = 19;
    // On the path from the top of descent of the prediction in use to here.
    const auto flyDownTo = [this](double here) {
        const double top = predicted.route[PerfPrediction::TodDistance];
        for (double distance = top; distance < here; distance += 0.5) {
            frameAt(vnav.descentPath().altitudeAt(distance), distance);
        }
    };
    predict();
    const double here = predicted.route[PerfPrediction::TodDistance] + 25.0;
    flyDownTo(here);
    const float onPath = vnav.descentPath().altitudeAt(here);
    frameAt(onPath + 50.0f, here);
    ASSERT_EQ(vnav.state.verticalDeviation, 50);

    perfInit.crzWindDir = 270;
    perfInit.crzWindStrength = 80;
    predict();
    const Vnav guiding = vnav;
    vnav = Vnav();
    flyDownTo(here);
    const DescentPath unjoined = vnav.descentPath();
    ASSERT_GT(std::fabs(unjoined.altitudeAt(here) - onPath), 200.0f)
        << "the new prediction moves the path under the aircraft";
    vnav = guiding;
    frameAt(onPath + 50.0f, here);
    EXPECT_NEAR(vnav.state.verticalDeviation, 50, 1);
    const DescentPath& joined = vnav.descentPath();
    EXPECT_NEAR(joined.altitudeAt(kConstraintFix), 9000.0f, 1.0f);
    for (double distance = here; distance < kConstraintFix + 40.0; distance += 0.5) {
        EXPECT_LE(joined.altitudeAt(distance + 0.5), joined.altitudeAt(distance)) << distance;
        if (distance >= kConstraintFix) {
            EXPECT_EQ(joined.altitudeAt(distance), unjoined.altitudeAt(distance)) << distance;
        }
    }
}

// A climb that levels off at the cruise altitude past where the descent from it had to begin:
// the last prediction, made in the climb, fitted the route a lower cruise whose top of descent
// lies ahead. The descent begins at once, its path from the aircraft down, not level to that top.
TEST_F(VnavOnPredictedDescent, ACruiseReachedPastItsTopOfDescentGoesDownAtOnce) {
    constexpr double kHere = 70.0;
    buildPredictionRoute(plan, 8, 20.0);
    plan.descentEndFound = true;
    plan.descentEndLeg = 7;
    plan.activeLeg = 3;
    RoutePredictions::Inputs routeInputs;
    routeInputs.perfInit = &perfInit;
    routeInputs.airborne = true;
    routeInputs.altitude = 26000.0f;
    routeInputs.activeLegFlown = 2.0f;
    predicted.route =
        RoutePredictions(perf, schedule).predictFlightPlan(plan, 31000.0f, routeInputs);
    ASSERT_LT(predicted.route[PerfPrediction::TodAltitude], 30900.0f);
    ASSERT_GT(predicted.route[PerfPrediction::TodDistance], kHere + 1.0);
    predicted.made = true;
    perfInit.cruiseReached = true;

    frameAt(31000.0f, kHere);
    EXPECT_TRUE(perfInit.descentStarted);
    EXPECT_NEAR(vnav.state.verticalDeviation, 0, 1);
    EXPECT_LT(vnav.state.requiredVerticalSpeed, -1000.0);
    const DescentPath& path = vnav.descentPath();
    EXPECT_LT(path.altitudeAt(kHere + 1.0), 31000.0f - 200.0f);
    for (double distance = kHere; distance < 160.0; distance += 0.5) {
        EXPECT_LE(path.altitudeAt(distance + 0.5), path.altitudeAt(distance)) << distance;
    }
}

// 10,000 ft in 3.6 nm (26 degrees) cannot be flown: the prediction crosses the fix as low as a
// 6-degree descent gets, the descent goes on from there, and the crew is told on the leg before.
TEST_F(VnavOnPredictedDescent, AConstraintTooSteepToMakeIsPredictedAsFlownAndWarnedOfEarly) {
    buildPredictionRoute(plan, 20, 20.0);
    plan.legs[16].distance = 3.6;
    plan.totalDistance -= 16.4;
    constrain(15, kAltitudeAt, 20000);
    constrain(16, kAltitudeAt, 10000);
    plan.descentEndFound = true;
    plan.descentEndLeg = 19;
    predict();
    const float made = 20000.0f - std::tan(6.0f / kDegreesPerRadianFloat) * 3.6f * 6076.0f;
    EXPECT_NEAR(plan.planned(16).predictedAltitude, made, 100.0f);
    EXPECT_EQ(plan.planned(15).predictedAltitude, 20000);

    frameAt(20000.0f, 290.0);
    EXPECT_TRUE(host.shown.empty()) << "two legs before";
    EXPECT_NEAR(vnav.descentPath().altitudeAt(323.6), made, 100.0f) << "guided as flown";
    frameAt(20000.0f, 305.0);
    EXPECT_EQ(host.shown, std::vector<std::string>{Vnav::kCheckAltConstraint});
    frameAt(14000.0f, 330.0);
    EXPECT_EQ(host.withdrawn, std::vector<std::string>{Vnav::kCheckAltConstraint});
}

// The predictions slow the descent down to the speed limit on a level part at the top of the
// limit's band. A crew that levels there a little high (the VS wheel's steps, the capture) is
// commanded the limit speed on that part all the same, not only once below the band, where the
// path steepens again and no level miles are left to slow down in.
TEST_F(VnavOnPredictedDescent, TheSpeedLimitIsCommandedOnTheLevelPartThatSlowsDown) {
    DescentPath::Point start;
    DescentPath::Point end;
    ASSERT_NO_FATAL_FAILURE(descendTowardsTheLimitsBand(start, end));
    const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
    ASSERT_EQ(start.altitude, band);
    ASSERT_GT(end.distance - start.distance, 2.0) << "level miles to slow down in";
    const int32_t limit = perfInit.spdLim - kScheduleSpeedLimitMargin;
    const struct {
        const char* where;
        double distance;
        float aboveThePath;
        int32_t speed;
    } frames[] = {
        {"descending to the band", start.distance - 3.0, 0.0f, 290},
        {"80 ft high where the level part begins", start.distance + 0.1, 80.0f, limit},
        {"80 ft high in the middle of the level part", 0.5 * (start.distance + end.distance), 80.0f,
         limit},
        {"on the path below the band", end.distance + 3.0, 0.0f, limit},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.where);
        frameAt(vnav.descentPath().altitudeAt(f.distance) + f.aboveThePath, f.distance);
        EXPECT_EQ(vnav.state.speedCommandIas, f.speed);
    }
}

// A path that goes down through the limit's band on a leg between two constraints has no level
// part to slow down on: the command comes down to the limit's speed a knot per 115 ft above the
// band, not all at once at the band, where idle on the path gives no 50 kt in 2,000 ft.
TEST_F(VnavOnPredictedDescent, OnALegToAConstraintTheSpeedComesDownBeforeTheLimitsBand) {
    constrain(16, kAltitudeAt, 14000);
    constrain(17, kAltitudeAt, 6000);
    const double top = predictDescentAt290WithTheLimitAt8000();
    frameAt(30000.0f, top + 1.0);
    const DescentPath path = vnav.descentPath();
    ASSERT_NEAR(path.altitudeAt(340.0), 14000.0f, 1.0f);
    ASSERT_NEAR(path.altitudeAt(360.0), 6000.0f, 1.0f);
    DescentPath::Point start;
    DescentPath::Point end;
    ASSERT_FALSE(path.nextLevelPart(340.0, start, end) && start.altitude > 6000.0f)
        << "no level part between the constraints";
    const int32_t limit = perfInit.spdLim - kScheduleSpeedLimitMargin;
    const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
    for (const double at : {320.0, 341.0, 345.0, 348.0, 352.0}) {
        const float altitude = path.altitudeAt(at);
        frameAt(altitude, at);
        const double expected = std::min(290.0, limit + std::max(altitude - band, 0.0f) / 115.0);
        EXPECT_NEAR(vnav.state.speedCommandIas, expected, 1.0)
            << at << " nm, " << altitude << " ft";
    }
}

// A descent begun from a cruise slower than the descent speed a little above the limit's band
// asks no more speed than it can still use before the slowing: the cruise's speed, or the
// limit's speed and a knot per 115 ft above the slowing, kept down to the level part that slows
// to the limit. Begun high, it asks the descent speed. Either way the command rises from the
// cruise's speed a knot per 50 ft of the descent, which a crew's levers follow.
TEST_F(VnavOnPredictedDescent, TheDescentGainsNoSpeedItMustGiveBackAtOnce) {
    DescentPath::Point start;
    DescentPath::Point end;
    ASSERT_NO_FATAL_FAILURE(descendTowardsTheLimitsBand(start, end));
    const DescentPath path = vnav.descentPath();
    const int32_t limit = perfInit.spdLim - kScheduleSpeedLimitMargin;
    const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
    const struct {
        const char* where;
        // nm before the level part where the descent begins (3 nm: about 950 ft above the band),
        // and the speed it was cruising at.
        double begun;
        int32_t cruise;
        int32_t firstSpeed;
    } rows[] = {
        {"begun 3 nm before the slowing at 230 kt", 3.0, 230, limit + 8},
        {"begun 3 nm before the slowing at 260 kt", 3.0, 260, 260},
        {"begun 20 nm before the slowing", 20.0, 230, 290},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.where);
        vnav = Vnav();
        targets.cruise = SpeedTarget(row.cruise, 0.0);
        targets.cruiseLimited = SpeedTarget(row.cruise, 0.0);
        const double begun = start.distance - row.begun;
        const float altitude = path.altitudeAt(begun);
        ASSERT_GT(altitude, band);
        perfInit.descentStarted = false;
        frameAt(altitude, begun);
        EXPECT_EQ(vnav.state.speedCommandIas, row.cruise) << "cruising";
        perfInit.descentStarted = true;
        for (const double on : {begun + 0.1, 0.5 * (begun + start.distance), begun + 8.0}) {
            const float below = altitude - path.altitudeAt(on);
            if (path.altitudeAt(on) <= band) {
                continue;
            }
            frameAt(path.altitudeAt(on), on);
            const double risen = std::floor(row.cruise + below / 50.0);
            EXPECT_NEAR(vnav.state.speedCommandIas, std::min<double>(row.firstSpeed, risen), 1)
                << on << " nm";
        }
        frameAt(path.altitudeAt(start.distance + 0.1), start.distance + 0.1);
        EXPECT_EQ(vnav.state.speedCommandIas, limit) << "on the level part";
    }
}

// The descent is commanded at the speed the predictions fly at each height: from the cruise's
// speed at the top of descent, rising to the descent's speed on the way down.
TEST_F(VnavOnPredictedDescent, TheDescentIsCommandedAtTheSpeedItIsPredictedAt) {
    const double top = predictDescentAt290WithTheLimitAt8000();
    perfInit.descentStarted = false;
    schedules.updateSpeedTargets(plan, 31000.0f);
    targets.cruise = schedules.targets().cruise;
    targets.cruiseLimited = schedules.targets().cruiseLimited;
    frameAt(31000.0f, top - 1.0);
    ASSERT_LT(vnav.state.speedCommandIas, 280) << "cruising well below the descent's speed";
    perfInit.descentStarted = true;
    const DescentPath path = vnav.descentPath();
    const double routeEnd = 20.0 * static_cast<double>(plan.legCount());
    const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
    for (double on = top; path.altitudeAt(on) > band + 2000.0f; on += 1.5) {
        const float altitude = path.altitudeAt(on);
        frameAt(altitude, on);
        EXPECT_NEAR(vnav.state.speedCommandIas,
                    schedule.descentSpeedAt(altitude, static_cast<float>(routeEnd - on)), 1.0)
            << on - top << " nm past the top of descent, " << altitude << " ft";
    }
}

// An AT OR ABOVE fix the path passes high is predicted at its constraint once the aircraft has
// passed it: the pointer goes on measuring from the altitude the path had at the fix, at the
// next leg's very start as beyond it.
TEST_F(VnavOnPredictedDescent, AFixPassedHighKeepsThePathWhereItWas) {
    buildPredictionRoute(plan, 20, 20.0);
    constrain(15, kAltitudeAtOrAbove, 6000);
    constrain(17, kAltitudeAt, 5000);
    plan.descentEndFound = true;
    plan.descentEndLeg = 19;
    predict();
    ASSERT_GT(plan.planned(15).predictedAltitude, 6500) << "the fix is passed high";
    frameAt(plan.planned(15).predictedAltitude, 319.9);
    const DescentPath path = vnav.descentPath();
    moveOnTo(16);
    predict();
    ASSERT_EQ(plan.planned(15).predictedAltitude, 6000) << "predicted anew at its constraint";
    for (const double at : {320.0, 320.1, 325.0}) {
        frameAt(path.altitudeAt(at), at);
        EXPECT_LE(std::abs(vnav.state.verticalDeviation), 30) << at << " nm";
    }
}

// An AT OR BELOW the path passes well below it, then the descent's last fix at 9500, inside the
// limit's band. Passed, the fix keeps the crossing the path had there: predicted anew at its
// altitude, it steepened the last leg, the path kept from the crossing found room on it for a
// level part at the band, and the command stepped back up to the descent speed with 2,000 ft
// left to slow down in.
TEST_F(VnavOnPredictedDescent, AnAtOrBelowPassedLowKeepsTheLegAfterItAsPlanned) {
    constrain(17, kAltitudeAtOrBelow, 17000);
    constrain(18, kAltitudeAt, 9500);
    predictDescentAt290WithTheLimitAt8000(18);
    const float crossing = static_cast<float>(plan.planned(17).predictedAltitude);
    ASSERT_LT(crossing, 16800.0f) << "passed well below the constraint";
    const float angle = plan.planned(18).pathAngle;
    frameAt(crossing + 100.0f, 355.0);
    frameAt(vnav.descentPath().altitudeAt(359.9), 359.9);
    moveOnTo(18);
    predict();
    EXPECT_NEAR(plan.planned(17).predictedAltitude, crossing, 1.0f);
    EXPECT_NEAR(plan.planned(18).pathAngle, angle, 0.01f);
    frameAt(crossing, 360.1);
    const DescentPath path = vnav.descentPath();
    const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
    DescentPath::Point start;
    DescentPath::Point end;
    EXPECT_FALSE(path.nextLevelPart(360.1, start, end) && start.altitude >= band)
        << "a level part at " << start.altitude << " ft from " << start.distance << " nm";
    const int32_t limit = perfInit.spdLim - kScheduleSpeedLimitMargin;
    for (const double at : {362.0, 370.0, 377.0}) {
        const float altitude = path.altitudeAt(at);
        frameAt(altitude, at);
        const double expected = std::min(290.0, limit + std::max(altitude - band, 0.0f) / 115.0);
        EXPECT_NEAR(vnav.state.speedCommandIas, expected, 1.0)
            << at << " nm, " << altitude << " ft";
    }
}

// A route like ZXOR's: a 117-degree turn at the fix after the 30.6-nm leg, the first AT
// constraints 10.7 and 15.3 nm beyond it, and at times a constraint at the turn. The descent
// slows from 310 kt to the 250-kt limit, which keeps 7 nm for it.
class VnavOnTurningRoute : public VnavOnPredictedDescent {
protected:
    static constexpr double kLegs[] = {15.72, 18.91, 13.5, 30.56, 10.67, 4.58, 7.0};
    static constexpr double kCourses[] = {40.1, 322.7, 228.3, 191.0, 73.5, 37.2, 40.1};
    static constexpr std::size_t kTurnFix = 3;

    void predictAt(float cruise, uint32_t turnKind, int32_t turnAltitude) {
        buildPredictionRoute(plan, std::size(kLegs), 10.0);
        plan.totalDistance = 0.0;
        for (std::size_t i = 0; i < std::size(kLegs); ++i) {
            plan.legs[i].distance = kLegs[i];
            plan.legs[i].course = kCourses[i];
            plan.totalDistance += kLegs[i];
        }
        if (turnKind != 0) {
            constrain(kTurnFix, turnKind, turnAltitude);
        }
        constrain(4, kAltitudeAt, 6000);
        constrain(5, kAltitudeAt, 4000);
        plan.descentEndFound = true;
        plan.descentEndLeg = 5;
        descentSpeeds = {310, 0.76};
        perfInit.initCrzAlt = static_cast<int32_t>(cruise);
        RoutePredictions::Inputs routeInputs;
        routeInputs.perfInit = &perfInit;
        routeInputs.descentSpeeds = descentSpeeds;
        predicted.route =
            RoutePredictions(perf, schedule).predictFlightPlan(plan, cruise, routeInputs);
        predicted.made = true;
        perfInit.cruiseReached = true;
        perfInit.descentStarted = true;
        vnav = Vnav();
    }
    double topOfDescent() const { return predicted.route[PerfPrediction::TodDistance]; }
    // Seconds a mile on the part of the top of descent's leg before the top, and on the whole
    // cruise leg before it.
    void cruiseSecondsPerMile(double& beforeTop, double& wholeLeg) const {
        double legStart = 0.0;
        double time = 0.0;
        std::size_t i = 0;
        while (legStart + plan.legs[i].distance <= topOfDescent()) {
            time += plan.planned(i).prediction.time;
            legStart += plan.legs[i].distance;
            ++i;
        }
        beforeTop = (predicted.route[PerfPrediction::TodTime] - time) / (topOfDescent() - legStart);
        wholeLeg = plan.planned(i - 1).prediction.time / plan.legs[i - 1].distance;
    }
};

// VNAV's path leaves the cruise altitude where the predictions put the top of descent, whether
// the cruise lies above the speed-limit band (the descent slows down in it), inside it (nothing
// to slow down above the limit's altitude) or the first constraint lies at the turn.
TEST_F(VnavOnTurningRoute, ThePathGoesDownAtThePredictedTopOfDescent) {
    const struct {
        float cruise;
        uint32_t turnKind;
        int32_t turnAltitude;
    } cases[] = {
        {11000.0f, 0, 0},
        {15000.0f, 0, 0},
        {11500.0f, 0, 0},
        {11000.0f, kAltitudeAt, 9000},
        {11000.0f, kAltitudeAtOrBelow, 9000},
        {15000.0f, kAltitudeAtOrBelow, 9000},
        {21000.0f, kAltitudeAtOrBelow, 13000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cruise " << c.cruise << ", at the turn " << c.turnKind
                                        << "/" << c.turnAltitude);
        predictAt(c.cruise, c.turnKind, c.turnAltitude);
        const double top = topOfDescent();
        frameAt(c.cruise, top + 0.5);
        const DescentPath& path = vnav.descentPath();
        EXPECT_FLOAT_EQ(path.altitudeAt(top - 0.05), c.cruise);
        EXPECT_LT(path.altitudeAt(top + 0.5), c.cruise - 100.0f) << "down from the top";
        EXPECT_LT(vnav.state.requiredVerticalSpeed, -1000.0);
    }
}

// Up to the top of descent the cruise is level at the cruise altitude, whatever constraint lies
// beyond it: a mile on the top of descent's leg takes what a mile of the cruise leg before it
// takes, not the time of a descent towards the constraint.
TEST_F(VnavOnTurningRoute, TheCruiseUpToTheTopOfDescentIsLevelWhateverConstraintLiesBeyond) {
    for (const float cruise : {11000.0f, 15000.0f}) {
        SCOPED_TRACE(testing::Message() << "cruise " << cruise);
        predictAt(cruise, kAltitudeAtOrBelow, 9000);
        double beforeTop = 0.0;
        double wholeLeg = 0.0;
        cruiseSecondsPerMile(beforeTop, wholeLeg);
        EXPECT_NEAR(beforeTop, wholeLeg, 0.02 * wholeLeg);
    }
}

// A heavy aircraft on a hot day cruises at FL310 until enough fuel has burned for FL330: the
// predictions count on that step climb, so VNAV flies it where they placed it.
TEST(VnavStepClimb, ThePredictedStepClimbIsFlownAtItsPoint) {
    FmsPerf perf;
    fillPerformanceTables(perf);
    PerfInit perfInit;
    loadHeavyAircraftOnAHotDay(perfInit);
    perfInit.stepIncrement = 2000;
    Vnav vnav;
    FuelPredictions predictions{perf, perfInit, vnav.cruiseLevel()};
    FlightPlan plan;
    buildPredictionRoute(plan, 60, 20.0);
    FuelPredictions::Inputs predictionInputs;
    predictionInputs.fuelInTanks = 11000.0f;
    auto predict = [&] {
        predictions.update(plan, predictionInputs, [](const std::string&, int32_t) {});
    };
    predict();
    ASSERT_TRUE(plan.stepClimb().flown());
    const double step = plan.stepClimb().distance;

    RecordingVnavHost host;
    host.predictions = predict;
    VnavInputs inputs;
    inputs.positionInitialised = true;
    inputs.onGround = false;
    inputs.airborne = true;
    inputs.pastLiftOff = true;
    inputs.groundSpeed = 420.0f;
    inputs.preselect = 33000.0f;
    inputs.altitude = 31000.0f;
    host.altitude = 31000.0f;
    perfInit.cruiseReached = true;
    const CruiseLevel& cruise = vnav.cruiseLevel();
    auto frameAt = [&](double distance) {
        const auto leg = static_cast<std::size_t>(distance / 20.0);
        plan.activeLeg = static_cast<uint32_t>(leg);
        plan.distanceFlown = 20.0 * static_cast<double>(leg);
        inputs.legAlongTrack = distance - plan.distanceFlown;
        inputs.routeDistance =
            routePosition(plan, inputs.latitude, inputs.longitude, inputs.legAlongTrack);
        vnav.update(plan, perfInit, {predictions.record(), predictions.schedules.targets()}, inputs,
                    host);
    };
    frameAt(step - 1.0);
    EXPECT_EQ(cruise.altitude(perfInit), 31000);
    EXPECT_EQ(vnav.state.targetAltitude, 31000);
    frameAt(step + 0.1);
    EXPECT_EQ(cruise.altitude(perfInit), 33000);
    EXPECT_TRUE(cruise.stepClimbActive(perfInit));
    EXPECT_EQ(host.predictionRuns, 1);
    frameAt(step + 0.2);
    EXPECT_EQ(vnav.state.targetAltitude, 33000);
    EXPECT_EQ(vnav.state.mode, VnavMode::Climb);
    EXPECT_EQ(cruise.altitude(perfInit), 33000) << "one step at a time";
    EXPECT_EQ(perfInit.initCrzAlt, 31000) << "the crew's entry stays as typed";

    inputs.altitude = host.altitude = 32995.0f;
    frameAt(step + 5.0);
    EXPECT_FALSE(cruise.stepClimbActive(perfInit)) << "the step reached";
    EXPECT_EQ(cruise.altitude(perfInit), 33000);

    ASSERT_EQ(perfInit.enterInitialCruiseAltitude(31000, 0.0f), nullptr);
    EXPECT_EQ(cruise.altitude(perfInit), 33000) << "the entry typed again as it stands";
    ASSERT_EQ(perfInit.enterInitialCruiseAltitude(29000, 0.0f), nullptr);
    EXPECT_EQ(cruise.altitude(perfInit), 29000) << "a new entry is flown";
}

// A new cruise level given in the cruise at FL240 or FL330, the speed VNAV commands and the one
// the predictions price on the way there.
class VnavNewCruiseLevel : public testing::Test {
protected:
    struct Row {
        float altitude;
        double command;
    };

    void giveNewLevel(int32_t cruiseLevel, int32_t newLevel) {
        fillPerformanceTables(perf);
        loadHeavyAircraftOnAHotDay(perfInit);
        perfInit.initCrzAlt = cruiseLevel;
        perfInit.cruiseReached = perfInit.climbDone = true;
        buildPredictionRoute(plan, 60, 20.0);
        plan.activeLeg = 5;
        plan.distanceFlown = 100.0;
        ASSERT_EQ(perfInit.enterInitialCruiseAltitude(newLevel, 0.0f), nullptr);
        inputs.positionInitialised = true;
        inputs.onGround = false;
        inputs.airborne = true;
        inputs.pastLiftOff = true;
        inputs.groundSpeed = 380.0f;
        inputs.preselect = static_cast<float>(newLevel);
        inputs.legAlongTrack = 2.0;
    }

    // Passing each row's altitude, VNAV commands the row's speed and the predictions price
    // the speed commanded.
    template <typename Priced>
    void expectCommandedAsPriced(std::initializer_list<Row> rows, Priced priced) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << row.altitude << " ft");
            FuelPredictions::Inputs predictionInputs;
            predictionInputs.airborne = true;
            predictionInputs.altitude = row.altitude;
            predictionInputs.fuelInTanks = 11000.0f;
            predictions.update(plan, predictionInputs, [](const std::string&, int32_t) {});
            inputs.altitude = host.altitude = row.altitude;
            inputs.routeDistance =
                routePosition(plan, inputs.latitude, inputs.longitude, inputs.legAlongTrack);
            vnav.update(plan, perfInit, {predictions.record(), predictions.schedules.targets()},
                        inputs, host);
            EXPECT_NEAR(vnav.state.speedCommandIas, row.command, 1.0);
            const PlanSpeedSchedule schedule(predictions.schedules, perfInit, predictions.envelope,
                                             plan);
            EXPECT_NEAR(priced(schedule, row.altitude), vnav.state.speedCommandIas, 1.0);
        }
    }

    FmsPerf perf;
    PerfInit perfInit;
    Vnav vnav;
    FuelPredictions predictions{perf, perfInit, vnav.cruiseLevel()};
    FlightPlan plan;
    RecordingVnavHost host;
    VnavInputs inputs;
};

// Climbing from FL240 to a new cruise level of FL290 given in the cruise, VNAV commands the
// cruise's pair of 240 kt and M.60 as it stands at the altitude passed, and the predictions price
// the climb at that same speed: 240 kt below the crossover, the Mach's airspeed above it. Held at
// the new level's Mach from the start, the command was 253 kt at FL240 while the predictions
// priced the new level's 230 kt all the way up.
TEST_F(VnavNewCruiseLevel, TheClimbIsCommandedAtTheSpeedItIsPredictedAt) {
    giveNewLevel(24000, 29000);
    expectCommandedAsPriced({{24000.0f, 240.0},
                             {26000.0f, 240.0},
                             {28000.0f, std::trunc(casFromMachAtAltitude(0.6, 28000.0))},
                             {29000.0f, std::trunc(casFromMachAtAltitude(0.6, 29000.0))}},
                            [](const PlanSpeedSchedule& schedule, float altitude) {
                                return schedule.levelClimbSpeedAt(altitude);
                            });
}

// Descending from FL330 to a new cruise level of FL290, VNAV commands the new level's M.60 from
// the start, an airspeed that rises on the way down, and the predictions price the descent at it.
// Priced at the new level's airspeed all the way down, the descent was walked 20 kt fast at FL330.
TEST_F(VnavNewCruiseLevel, TheDescentIsCommandedAtTheSpeedItIsPredictedAt) {
    giveNewLevel(33000, 29000);
    expectCommandedAsPriced({{33000.0f, std::trunc(casFromMachAtAltitude(0.6, 33000.0))},
                             {31000.0f, std::trunc(casFromMachAtAltitude(0.6, 31000.0))},
                             {29000.0f, std::trunc(casFromMachAtAltitude(0.6, 29000.0))}},
                            [](const PlanSpeedSchedule& schedule, float altitude) {
                                return schedule.levelDescentSpeedAt(altitude);
                            });
}

} // namespace
} // namespace tavi::test

#include "avionics/Gps.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/Angles.h"
#include "sim/Geodesy.h"
#include "support/CduInitialisation.h"
#include "support/ConstrainedRoute.h"
#include "support/FlightScenario.h"
#include "support/StandInPerformance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr int32_t kCruiseAltitude = 20000;
constexpr double kStartAltitude = 3000.0;
constexpr double kStartSpeed = 250.0;
constexpr double kCaptureBand = 1000.0;
// The cruise is predicted within 1 % of what is flown, the descent some 4 % slow: the crew flies
// a few knots above VNAV's speed and slows down to a fix's speed only once past the fix before,
// and LNAV turns inside the fixes the predictions count from fix to fix.
constexpr double kTimeTolerance = 0.05;
constexpr int32_t kDescentSpeed = 240;
constexpr double kDescentMach = 0.70;
constexpr int32_t kManualDescent = 2;
// A lever this near its idle detent counts as at idle.
constexpr double kNearIdleLever = 29.0;
constexpr double kSpeedBrakeFreeKnots = 3.0;
constexpr double kSpeedBrakeRangeKnots = 7.0;
constexpr double kDescentLeadSeconds = 8.0;

// From ZZAA north-east, round to the north and back south-west to ZZAE: a climb to FL200 with
// an at-or-above altitude and a speed on the first fix, then a descent on the path through a
// speed and altitude at VA5 to the descent's end at VA6, 6000 ft at 220 kt.
constexpr std::array<ConstrainedFix, 6> kRoute{{
    {{"VA1", 47.25, 8.35}, "230/7000A"},
    {{"VA2", 47.75, 8.9}, ""},
    {{"VA3", 48.3, 8.6}, ""},
    {{"VA4", 48.3, 7.9}, ""},
    {{"VA5", 48.0, 7.6}, "240/10000"},
    {{"VA6", 47.85, 7.8}, "220/6000"},
}};

// The moment the flight reached a point: simulator seconds, pounds on board, nm along the route.
struct Moment {
    double seconds = 0.0;
    double fuel = 0.0;
    double routeDistance = 0.0;
};

struct Prediction {
    Moment at;
    double time = 0.0;
    double fuel = 0.0;
    double topOfDescent = 0.0;
};

// The crew flies VNAV's targets through the guidance panel, as VNAV commands neither the flight
// director nor the autopilot: the preselected altitude follows VNAV's target altitude, the
// thrust levers and speed brakes its speed command, a climb is flown in VS at the profile's rate
// and a descent in VS at the vertical speed VNAV asks for; ASEL and ALT level the aircraft off.
// LNAV flies the route.
class VnavFlight : public testing::Test {
protected:
    ~VnavFlight() override { resetGlobalFlightPlans(); }

    Fms& fms() { return *flight.aircraft().fms(); }
    const VnavState& vnav() { return fms().vnav().state; }
    const FlightPlan& plan() const { return activeFlightPlan; }

    void SetUp() override {
        ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, kStartAltitude, 43.0, kStartSpeed));
        confirmPerformance();
        ASSERT_TRUE(plan().descentEndFound);
        ASSERT_EQ(plan().descentEndLeg, kRoute.size()) << "the descent ends at ZZAE's elevation";
        activeLeg = plan().activeLeg;
    }

    // PERFORMANCE INIT as the crew completes it, with the stand-in's weight and fuel, then
    // CONFIRM INIT.
    void confirmPerformance() {
        const char* refusal = route.enterWeightsAndCruise(kCruiseAltitude);
        ASSERT_EQ(refusal, nullptr) << refusal;
        PerfInit& perf = fms().perfInit();
        // DESCENT MODES: a manual descent at the cruise's 240 kt on the 3-degree path, as typed
        // "240/.70/3.0"; the constraints then ask only for the approach's slowing down.
        perf.manualDescentIas = kDescentSpeed;
        perf.manualDescentMach = kDescentMach;
        perf.manualDescentAngle = profile.descentAngle;
        perf.descentMode = kManualDescent;
        confirmPerformanceByKeys(fms());
        ASSERT_TRUE(fms().predictionsAvailable());
    }

    Moment now() {
        return {flight.simulator().simulatorSeconds(), route.fuelOnBoard(),
                fms().routeDistanceFlown()};
    }

    void crew() {
        const VnavState& v = vnav();
        if (v.speedCommandIas > 0) {
            flight.holdSpeed(v.speedCommandIas);
            extendSpeedBrakes(v.speedCommandIas);
        }
        // The pitch-over takes time: the crew starts down a few seconds before the top of
        // descent, towards the first descent constraint VNAV names, at the rate of the path.
        const PerfInit& perf = fms().perfInit();
        const bool startingDown = v.mode == VnavMode::Level && perf.cruiseReached &&
                                  !perf.descentStarted && v.descentConstraintFound &&
                                  v.distanceToTod <= groundSpeed() * kDescentLeadSeconds / 3600.0;
        const int32_t target =
            startingDown ? plan().planned(v.descentConstraintLeg).altitude : v.targetAltitude;
        if (target > 0 && std::lround(flight.fd().altitudePreselect()) != target) {
            flight.setAltitudePreselect(target);
        }
        if (startingDown) {
            flyVerticalSpeed(pathVerticalSpeed());
            return;
        }
        const FdVerticalMode mode = flight.fd().verticalMode();
        // ASEL levels off at the preselected altitude; a capture begun towards an earlier target
        // is given up for the new one.
        if (mode == FdVerticalMode::Asel &&
            std::fabs(flight.altitudeFeet() - flight.fd().altitudePreselect()) < kCaptureBand) {
            return;
        }
        const bool level = mode == FdVerticalMode::Alt &&
                           std::fabs(flight.fd().altitudeHoldTarget() - v.targetAltitude) < 100.0;
        if (v.mode == VnavMode::Climb && !level) {
            flyVerticalSpeed(static_cast<int32_t>(profile.climbFeetPerMinute));
        } else if ((v.mode == VnavMode::PathDescend || v.mode == VnavMode::Descend) &&
                   perf.descentStarted && !level) {
            // The VS wheel's 100-fpm steps: the one nearest to what VNAV asks.
            const auto asked = static_cast<int32_t>(std::lround(v.requiredVerticalSpeed / 100.0));
            flyVerticalSpeed(std::min(asked * 100, 0));
        }
    }
    double groundSpeed() { return flight.aircraft().gps()->groundSpeed; }
    // Feet a minute down the descent path at the present ground speed, in the VS wheel's steps.
    int32_t pathVerticalSpeed() {
        const double feetPerMinute = groundSpeed() * sim::kFeetPerNm / 60.0 *
                                     std::tan(profile.descentAngle / kDegreesPerRadian);
        return -static_cast<int32_t>(std::lround(feetPerMinute / 100.0)) * 100;
    }
    // With the thrust levers at idle the speed brakes take what is still too fast: fully out
    // from 20 kt over the speed.
    void extendSpeedBrakes(double knots) {
        const bool idle =
            flight.simulator().panel.namedVariable("TaviThrottle1Lever") <= kNearIdleLever;
        const double excess = flight.indicatedKnots() - knots - kSpeedBrakeFreeKnots;
        const double fraction = idle ? std::clamp(excess / kSpeedBrakeRangeKnots, 0.0, 1.0) : 0.0;
        if (std::fabs(fraction - speedBrakes) >= 0.05 || (fraction == 0.0 && speedBrakes > 0.0)) {
            speedBrakes = fraction;
            flight.setSpeedBrakeLever(fraction);
        }
    }
    void flyVerticalSpeed(int32_t feetPerMinute) {
        if (flight.fd().verticalMode() != FdVerticalMode::Vs) {
            flight.fd().selectVerticalSpeedMode(true);
        }
        if (std::lround(flight.fd().vsTarget()) != feetPerMinute) {
            flight.fd().setVerticalSpeedTarget(feetPerMinute);
        }
    }

    // Once a frame: the fixes as they are passed, the top of climb, the first prediction after
    // it, the top of descent and the end of the descent.
    void record() {
        const PerfInit& perf = fms().perfInit();
        route.noteNearestToFixes();
        const bool sequenced = plan().activeLeg != activeLeg;
        noteDeviation(sequenced);
        if (sequenced) {
            activeLeg = plan().activeLeg;
            if (activeLeg >= kRoute.size() && !descentEnd) {
                descentEnd = now();
            }
        }
        if (perf.cruiseReached && !topOfClimb) {
            topOfClimb = now();
            predictionTimeAtClimbTop = fms().predictions().time;
        }
        if (topOfClimb && !atClimbTop && fms().predictions().time != predictionTimeAtClimbTop) {
            atClimbTop = predictedToDescentEnd();
        }
        if (perf.descentStarted && !descentStarted) {
            descentStarted = now();
        }
        if (topOfClimb && !descentBegun && flight.altitudeFeet() < kCruiseAltitude - 100.0) {
            descentBegun = now();
        }
    }
    // From the top of descent to the descent's end: the largest deviation VNAV shows, and the
    // largest change of it from one frame to the next where LNAV moves to the next leg.
    void noteDeviation(bool sequenced) {
        const int32_t deviation = vnav().verticalDeviation;
        if (fms().perfInit().descentStarted && !descentEnd) {
            if (std::abs(deviation) > std::abs(largestDeviation.feet)) {
                largestDeviation = {deviation, now().routeDistance};
            }
            if (sequenced && std::abs(deviation - lastDeviation) > std::abs(largestStep.feet)) {
                largestStep = {deviation - lastDeviation, now().routeDistance};
            }
        }
        lastDeviation = deviation;
    }
    Prediction predictedToDescentEnd() {
        Prediction prediction;
        prediction.at = now();
        for (std::size_t i = plan().activeLeg; i < kRoute.size(); ++i) {
            prediction.time += plan().planned(i).prediction.time;
            prediction.fuel += plan().planned(i).prediction.fuel;
        }
        prediction.topOfDescent = fms().predictions().route[PerfPrediction::TodDistance];
        return prediction;
    }

    struct DeviationAt {
        int32_t feet = 0;
        double routeDistance = 0.0;
    };

    FlightScenario flight;
    StandInProfile profile;
    ConstrainedRoute route{flight, kRoute};
    int32_t lastDeviation = 0;
    DeviationAt largestDeviation;
    DeviationAt largestStep;
    double speedBrakes = 0.0;
    std::size_t activeLeg = 0;
    std::optional<Moment> topOfClimb;
    uint32_t predictionTimeAtClimbTop = 0;
    std::optional<Prediction> atClimbTop;
    std::optional<Moment> descentStarted;
    std::optional<Moment> descentBegun;
    std::optional<Moment> descentEnd;
};

// Climb, cruise and descent along the constrained route: each constraint is met at its fix, the
// descent begins where VNAV predicted its top at the top of climb, and the time and fuel
// predicted there to the descent's end are what the stand-in then flies.
TEST_F(VnavFlight, ClimbCruiseAndDescentMeetTheConstraintsAndThePredictions) {
    const bool flown = flight.flyUntil(
        3600.0, [this] { return descentEnd.has_value(); },
        [this] {
            crew();
            record();
        });
    ASSERT_TRUE(flown) << "stopped at " << now().routeDistance << " nm, " << flight.altitudeFeet()
                       << " ft";
    ASSERT_TRUE(topOfClimb && atClimbTop && descentStarted && descentBegun);

    for (std::size_t i = 0; i < kRoute.size(); ++i) {
        const FixPassage& passage = route.passage(i);
        const char* fix = kRoute[i].fix.ident;
        std::printf("VNAV flight: %s passed %.2f nm off at %.0f ft, %.0f kt\n", fix,
                    passage.distance, passage.altitude, passage.speed);
        const LegConstraints c = route.typedConstraint(i);
        if (c.hasAltitude && c.kind == kAltitudeAtOrAbove) {
            EXPECT_GE(passage.altitude, c.altitude - 100.0) << fix;
        } else if (c.hasAltitude) {
            EXPECT_NEAR(passage.altitude, c.altitude, 100.0) << fix;
        }
        if (c.hasSpeed) {
            EXPECT_NEAR(passage.speed, c.speed, 10.0) << fix;
        }
    }

    const Prediction& predicted = *atClimbTop;
    const double flownTime = descentEnd->seconds - predicted.at.seconds;
    const double flownFuel = predicted.at.fuel - descentEnd->fuel;
    std::printf("VNAV flight: top of climb at %.1f nm; predicted there: top of descent at %.1f "
                "nm, %.0f s and %.0f lb to VA6; flown: %.0f s and %.0f lb\n",
                topOfClimb->routeDistance, predicted.topOfDescent, predicted.time, predicted.fuel,
                flownTime, flownFuel);
    std::printf("VNAV flight: descent started by VNAV at %.1f nm, left FL200 at %.1f nm\n",
                descentStarted->routeDistance, descentBegun->routeDistance);
    RecordProperty("predicted_tod_nm", std::to_string(predicted.topOfDescent));
    RecordProperty("flown_tod_nm", std::to_string(descentBegun->routeDistance));
    RecordProperty("predicted_time_s", std::to_string(predicted.time));
    RecordProperty("flown_time_s", std::to_string(flownTime));
    RecordProperty("predicted_fuel_lb", std::to_string(predicted.fuel));
    RecordProperty("flown_fuel_lb", std::to_string(flownFuel));
    std::printf("VNAV flight: from the top of descent the deviation reached %d ft at %.1f nm; "
                "its largest step at a leg change was %d ft at %.1f nm\n",
                largestDeviation.feet, largestDeviation.routeDistance, largestStep.feet,
                largestStep.routeDistance);
    RecordProperty("largest_deviation_ft", std::to_string(largestDeviation.feet));
    RecordProperty("largest_sequencing_step_ft", std::to_string(largestStep.feet));
    EXPECT_LE(std::abs(largestDeviation.feet), 150);
    EXPECT_LE(std::abs(largestStep.feet), 100);
    EXPECT_NEAR(descentBegun->routeDistance, predicted.topOfDescent, 2.0);
    EXPECT_NEAR(predicted.time, flownTime, kTimeTolerance * flownTime);
    EXPECT_NEAR(predicted.fuel, flownFuel, 0.10 * flownFuel);
}

} // namespace
} // namespace tavi::test

#include "fms/FuelPredictions.h"

#include "cdu/PerfInit.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "support/PredictionRoute.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace tavi::test {
namespace {

class StepClimbSearch : public testing::Test {
protected:
    StepClimbSearch() {
        fillPerformanceTables(perf);
        loadHeavyAircraftOnAHotDay(perfInit);
    }

    void predict(std::size_t legs) {
        buildPredictionRoute(plan, legs, 20.0);
        predictAgain();
    }
    void predictAgain() {
        predictions.update(plan, inputs,
                           [this](const std::string& text, int32_t) { messages.push_back(text); });
    }

    std::vector<std::size_t> stepMarkers() const { return legsMarked(plan, "BOSC"); }

    FmsPerf perf;
    PerfInit perfInit;
    FuelPredictions predictions{perf, perfInit};
    FuelPredictions::Inputs inputs;
    FlightPlan plan;
    std::vector<std::string> messages;
};

TEST_F(StepClimbSearch, AStepClimbThatSavesFuelIsPlannedAndMarked) {
    const struct {
        const char* name;
        int32_t increment;
        std::size_t legs;
        bool planned;
    } cases[] = {
        {"a long cruise", 2000, 60, true},
        {"no step increment", 0, 60, false},
        {"a cruise of under 100 nm", 2000, 12, false},
        {"a cruise too short to burn the fuel first", 2000, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        perfInit.stepIncrement = 0;
        predict(c.legs);
        const float withoutStep = perfInit.prediction[PerfPrediction::FuelRequired];
        perfInit.stepIncrement = c.increment;
        predict(c.legs);
        ASSERT_TRUE(perfInit.initialised);
        const StepClimb& step = plan.stepClimb();
        EXPECT_EQ(step.planned, c.planned);
        EXPECT_EQ(stepMarkers().size(), c.planned ? 1u : 0u);
        if (!c.planned) {
            EXPECT_EQ(step.distance, 0.0);
            EXPECT_EQ(perfInit.prediction[PerfPrediction::FuelRequired], withoutStep);
            continue;
        }
        const PerfPrediction& prediction = perfInit.prediction;
        EXPECT_GT(step.distance, prediction[PerfPrediction::TocDistance] + 100.0);
        EXPECT_LT(step.distance, prediction[PerfPrediction::TodDistance] - 100.0);
        EXPECT_LT(step.fuelRatio, 1.0) << "higher is cheaper in these tables";
        EXPECT_NEAR(prediction[PerfPrediction::FuelRequired], withoutStep * step.fuelRatio, 0.01)
            << "the route's prediction now includes the step";
        const std::size_t stepLeg = stepMarkers().front();
        EXPECT_EQ(stepLeg, static_cast<std::size_t>(step.distance / 20.0));
        EXPECT_EQ(plan.planned(stepLeg - 1).predictedAltitude, 31000);
        EXPECT_EQ(plan.planned(stepLeg + 1).predictedAltitude, 33000);
    }
}

TEST_F(StepClimbSearch, InCruiseACeilingAlreadyHighEnoughStepsAtThePresentPosition) {
    perfInit.stepIncrement = 2000;
    perfInit.cruiseReached = true;
    perfInit.fuelWeight = 4000.0;
    inputs.airborne = true;
    inputs.altitude = 31000.0f;
    inputs.fuelInTanks = 4000.0f;
    inputs.activeLegFlown = 5.0f;
    buildPredictionRoute(plan, 60, 20.0);
    plan.activeLeg = 10;
    plan.distanceFlown = 200.0;
    predictions.update(plan, inputs, [](const std::string&, int32_t) {});
    ASSERT_TRUE(plan.stepClimb().planned);
    EXPECT_DOUBLE_EQ(plan.stepClimb().distance, 205.0);
    EXPECT_TRUE(std::isfinite(plan.stepClimb().fuelRatio));
    for (const float item : perfInit.prediction.items) {
        EXPECT_TRUE(std::isfinite(item));
    }
}

// The step is planned from the plan, the entries and the flight alone: predicted again, or from
// a copy of the plan with no prediction and of the record, the same step, the same summary and
// the same marker.
TEST_F(StepClimbSearch, TheStepIsTheSameFromEveryPrediction) {
    perfInit.stepIncrement = 2000;
    predict(60);
    const StepClimb first = plan.stepClimb();
    ASSERT_TRUE(first.flown());
    const PerfPrediction summary = perfInit.prediction;
    const std::vector<std::size_t> markers = stepMarkers();
    const auto sameStep = [&](const StepClimb& step) {
        return std::tie(step.planned, step.distance, step.fuelRatio) ==
               std::tie(first.planned, first.distance, first.fuelRatio);
    };

    FlightPlan unpredicted = plan;
    unpredicted.setProfile({});
    EXPECT_FALSE(unpredicted.stepClimb().planned) << "withdrawn with the profile";
    PerfInit record = perfInit;
    FuelPredictions fresh{perf, record};
    fresh.update(unpredicted, inputs, [](const std::string&, int32_t) {});
    EXPECT_TRUE(sameStep(unpredicted.stepClimb())) << "from a copy";
    EXPECT_EQ(record.prediction.items, summary.items) << "from a copy";
    EXPECT_EQ(legsMarked(unpredicted, "BOSC"), markers) << "from a copy";

    predictAgain();
    EXPECT_TRUE(sameStep(plan.stepClimb())) << "predicted again";
    EXPECT_EQ(perfInit.prediction.items, summary.items) << "predicted again";
    EXPECT_EQ(stepMarkers(), markers) << "predicted again";
}

// On an installation's first flight no perf file exists: every altitude costs the same, and
// the automatic cruise altitude is the optimum for the weight, never the lowest one tried.
TEST(AutomaticCruiseAltitude, WithNothingLearnedIsTheOptimumForTheWeight) {
    for (const float preselect : {0.0f, 5000.0f}) {
        SCOPED_TRACE(testing::Message() << "ALT SEL " << preselect);
        FmsPerf perf;
        PerfInit perfInit;
        perfInit.bow = 48000.0;
        perfInit.passengerCount = 0;
        perfInit.cargoWeight = 2000.0;
        perfInit.fuelWeight = 12000.0;
        FuelPredictions predictions{perf, perfInit};
        FlightPlan plan;
        buildPredictionRoute(plan, 20, 20.0);
        FuelPredictions::Inputs inputs;
        inputs.preselect = preselect;
        predictions.update(plan, inputs, [](const std::string&, int32_t) {});
        ASSERT_TRUE(perfInit.initialised);
        EXPECT_EQ(perfInit.cruiseAltitude, perfInit.optimumAltitude() / 1000 * 1000);
        EXPECT_GE(perfInit.cruiseAltitude, 25000);
    }
}

} // namespace
} // namespace tavi::test

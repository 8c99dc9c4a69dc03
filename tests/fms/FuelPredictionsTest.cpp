#include "fms/FuelPredictions.h"

#include "cdu/PerfInit.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "support/PredictionRoute.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>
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
        // In the air the air data sense the hot day the crew entered.
        inputs.sensedIsaDeviation = static_cast<float>(perfInit.crzIsaDev);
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
    CruiseLevel cruise;
    FuelPredictions predictions{perf, perfInit, cruise};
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
        const float withoutStep = predictions.record().route[PerfPrediction::FuelRequired];
        perfInit.stepIncrement = c.increment;
        predict(c.legs);
        ASSERT_TRUE(predictions.record().made);
        const StepClimb& step = plan.stepClimb();
        EXPECT_EQ(step.planned, c.planned);
        EXPECT_EQ(stepMarkers().size(), c.planned ? 1u : 0u);
        if (!c.planned) {
            EXPECT_EQ(step.distance, 0.0);
            EXPECT_EQ(predictions.record().route[PerfPrediction::FuelRequired], withoutStep);
            continue;
        }
        const PerfPrediction& prediction = predictions.record().route;
        // Into the cruise: the step waits for the fuel the hot day's engines burn first. Most of it
        // goes in the climb, which at ISA+35 runs 49 nm further than on a standard day and burns
        // 506 lb more, so 13 nm of cruise are left to burn.
        EXPECT_GT(step.distance, prediction[PerfPrediction::TocDistance] + 10.0);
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
    for (const float item : predictions.record().route.items) {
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
    const PerfPrediction summary = predictions.record().route;
    const std::vector<std::size_t> markers = stepMarkers();
    const auto sameStep = [&](const StepClimb& step) {
        return std::tie(step.planned, step.distance, step.fuelRatio) ==
               std::tie(first.planned, first.distance, first.fuelRatio);
    };

    FlightPlan unpredicted = plan;
    unpredicted.setProfile({});
    EXPECT_FALSE(unpredicted.stepClimb().planned) << "withdrawn with the profile";
    PerfInit record = perfInit;
    FuelPredictions fresh{perf, record, cruise};
    fresh.update(unpredicted, inputs, [](const std::string&, int32_t) {});
    EXPECT_TRUE(sameStep(unpredicted.stepClimb())) << "from a copy";
    EXPECT_EQ(fresh.record().route.items, summary.items) << "from a copy";
    EXPECT_EQ(legsMarked(unpredicted, "BOSC"), markers) << "from a copy";

    predictAgain();
    EXPECT_TRUE(sameStep(plan.stepClimb())) << "predicted again";
    EXPECT_EQ(predictions.record().route.items, summary.items) << "predicted again";
    EXPECT_EQ(stepMarkers(), markers) << "predicted again";
}

// The crew's entries, a route and an aircraft drawn from a seed: a confirmed initialisation with
// a typed cruise altitude, its wind and limits, and the aircraft on the ground or somewhere
// along the route.
// CHECK DEST FUEL and CHECK RESERVE FUEL over a flight whose fuel is short, enough, then short
// again: each shortage is told once, and a shortage that comes back is told again, in the air
// as at the gate.
TEST_F(StepClimbSearch, EachShortageOfFuelIsToldEachTimeItComes) {
    enum Fuel { Plenty, ShortOfReserve, ShortOfDestination };
    struct Row {
        const char* name;
        bool airborne;
        Fuel fuel;
        std::vector<std::string> told;
    };
    const std::string dest = "CHECK DEST FUEL";
    const std::string reserve = "CHECK RESERVE FUEL";
    perfInit.fuelReserveType = 1;
    perfInit.fuelReserveWeight = 1500.0;
    predict(20);
    const float required = predictions.record().route[PerfPrediction::FuelRequired];
    messages.clear();
    // clang-format off
    const Row rows[] = {
        {"the gate's entry short of the reserve",       false, ShortOfReserve,     {reserve}},
        {"and predicted again",                         false, ShortOfReserve,     {}},
        {"corrected",                                   false, Plenty,             {}},
        {"airborne with plenty",                        true,  Plenty,             {}},
        {"short of the reserve in flight",              true,  ShortOfReserve,     {reserve}},
        {"short of the destination",                    true,  ShortOfDestination, {dest}},
        {"still short: the reserve stays told",         true,  ShortOfDestination, {}},
        {"refuelled by a corrected entry",              true,  Plenty,             {}},
        {"short of the destination again",              true,  ShortOfDestination, {dest}},
        {"and then of the reserve below it",            true,  ShortOfDestination, {reserve}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        inputs.airborne = row.airborne;
        const double over = row.fuel == Plenty           ? 3000.0
                            : row.fuel == ShortOfReserve ? 700.0
                                                         : -400.0;
        perfInit.fuelWeight = required + over;
        inputs.fuelInTanks = static_cast<float>(perfInit.fuelWeight);
        messages.clear();
        predictAgain();
        const float extra = predictions.record().route[PerfPrediction::ExtraFuel];
        ASSERT_EQ(extra > 1500.0f, row.fuel == Plenty);
        ASSERT_EQ(extra > 0.0f, row.fuel != ShortOfDestination);
        EXPECT_EQ(messages, row.told);
    }
}

struct DrawnFlight {
    PerfInit entries;
    CruiseLevel cruise;
    FlightPlan plan;
    FuelPredictions::Inputs inputs;
};

DrawnFlight drawFlight(uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    DrawnFlight drawn;
    PerfInit& entries = drawn.entries;
    entries.bow = 1000.0 * pick(28, 40);
    entries.passengerCount = pick(0, 12);
    entries.cargoWeight = 100.0 * pick(0, 30);
    entries.fuelWeight = 1000.0 * pick(4, 14);
    EXPECT_EQ(entries.enterIsaDeviation(pick(-10, 30)), nullptr);
    entries.crzWindDir = pick(0, 359);
    entries.crzWindStrength = pick(0, 1) * pick(0, 90);
    entries.crzWindAlt = 1000 * pick(10, 35);
    entries.descentMode = pick(0, 2);
    entries.stepIncrement = pick(0, 1) * 2000;
    entries.fuelReserveType = pick(0, 2);
    entries.fuelReserveTime = 30.0;
    entries.fuelReserveWeight = 1500.0;
    EXPECT_EQ(entries.enterInitialCruiseAltitude(1000 * pick(9, 37), 0.0f), nullptr);
    entries.confirmed = true;
    const auto legs = static_cast<std::size_t>(pick(4, 40));
    buildPredictionRoute(drawn.plan, legs, 5.0 * pick(2, 8));
    FuelPredictions::Inputs& inputs = drawn.inputs;
    inputs.fuelInTanks = static_cast<float>(entries.fuelWeight);
    inputs.airborne = pick(0, 1) != 0;
    if (inputs.airborne) {
        drawn.plan.activeLeg = static_cast<uint32_t>(pick(0, static_cast<int>(legs) - 1));
        inputs.activeLegFlown = static_cast<float>(pick(0, 4));
        inputs.altitude = static_cast<float>(1000 * pick(2, entries.initCrzAlt / 1000));
        inputs.fuelInTanks -= static_cast<float>(pick(0, 2000));
        inputs.sensedWind = {static_cast<float>(pick(0, 359)), static_cast<float>(pick(0, 60))};
        entries.cruiseReached = entries.climbDone = pick(0, 2) == 0;
    }
    return drawn;
}

// The same in the cruise after VNAV flew a step climb, still climbing to it or level there.
DrawnFlight drawFlightAfterAStep(uint32_t seed) {
    DrawnFlight drawn = drawFlight(seed);
    PerfInit& entries = drawn.entries;
    entries.stepIncrement = 2000;
    entries.cruiseReached = entries.climbDone = true;
    drawn.inputs.airborne = true;
    drawn.cruise.step(entries);
    const bool climbing = seed % 2 == 0;
    if (!climbing) {
        drawn.cruise.stepReached();
    }
    drawn.inputs.altitude = static_cast<float>(entries.initCrzAlt + (climbing ? 1000 : 2000));
    return drawn;
}

std::vector<float> figuresOf(const FuelPredictions& predictions, const FlightPlan& plan) {
    const PredictionRecord& record = predictions.record();
    std::vector<float> figures(record.route.items.begin(), record.route.items.end());
    const TripWind& wind = record.tripWind;
    for (const int32_t value : {wind.direction, wind.speed, wind.component}) {
        figures.push_back(static_cast<float>(value));
    }
    figures.push_back(static_cast<float>(plan.stepClimb().distance));
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        const LegPrediction& leg = plan.planned(i).prediction;
        figures.insert(figures.end(), {leg.time, leg.fuel, leg.fuelRemaining,
                                       static_cast<float>(plan.planned(i).predictedAltitude)});
    }
    return figures;
}

// The predictions read the crew's entries and write nothing into them: over drawn routes, entries
// and aircraft, the performance record and the cruise altitude flown are the same after every
// prediction as before the first; predicted again, from fresh copies of the plan, the entries
// and the cruise flown, or after every entry is typed again with its own value, the figures are
// the same to the last bit. A step climb flown is the flight's, not the entry's: the initial
// cruise altitude typed again as it stands keeps it.
TEST(PredictionsOfTheEntries, WriteNothingIntoThemAndDependOnNothingElse) {
    FmsPerf perf;
    fillPerformanceTables(perf);
    const auto ignore = [](const std::string&, int32_t) {
    };
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const bool afterAStep = seed > 40;
        SCOPED_TRACE(testing::Message() << "seed " << seed << (afterAStep ? " after a step" : ""));
        DrawnFlight drawn = afterAStep ? drawFlightAfterAStep(seed) : drawFlight(seed);
        const PerfInit entered = drawn.entries;
        const CruiseLevel flown = drawn.cruise;
        const FlightPlan unpredicted = drawn.plan;
        FuelPredictions predictions{perf, drawn.entries, drawn.cruise};
        predictions.update(drawn.plan, drawn.inputs, ignore);
        ASSERT_TRUE(predictions.record().made);
        EXPECT_TRUE(drawn.entries == entered) << "the entries after the first prediction";
        EXPECT_TRUE(drawn.cruise == flown) << "the cruise flown after the first prediction";
        const std::vector<float> first = figuresOf(predictions, drawn.plan);

        predictions.update(drawn.plan, drawn.inputs, ignore);
        EXPECT_TRUE(drawn.entries == entered) << "the entries after a second prediction";
        EXPECT_EQ(figuresOf(predictions, drawn.plan), first) << "predicted again";

        PerfInit copied = entered;
        const CruiseLevel copiedCruise = flown;
        FlightPlan plan = unpredicted;
        FuelPredictions fresh{perf, copied, copiedCruise};
        fresh.update(plan, drawn.inputs, ignore);
        EXPECT_EQ(figuresOf(fresh, plan), first) << "from copies of the plan and the entries";

        PerfInit& entries = drawn.entries;
        ASSERT_EQ(entries.enterInitialCruiseAltitude(entries.initCrzAlt, 0.0f), nullptr);
        ASSERT_EQ(entries.enterWeight(PerfInit::Weight::Fuel, entries.fuelWeight), nullptr);
        ASSERT_EQ(entries.enterWeight(PerfInit::Weight::Cargo, entries.cargoWeight), nullptr);
        ASSERT_EQ(entries.enterIsaDeviation(entries.crzIsaDev), nullptr);
        EXPECT_TRUE(entries == entered) << "every entry typed again as it stands";
        predictions.update(drawn.plan, drawn.inputs, ignore);
        EXPECT_EQ(figuresOf(predictions, drawn.plan), first) << "after the entries typed again";
    }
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
        perfInit.confirmed = true;
        const CruiseLevel cruise;
        FuelPredictions predictions{perf, perfInit, cruise};
        FlightPlan plan;
        buildPredictionRoute(plan, 20, 20.0);
        FuelPredictions::Inputs inputs;
        inputs.preselect = preselect;
        predictions.update(plan, inputs, [](const std::string&, int32_t) {});
        ASSERT_TRUE(predictions.record().made);
        EXPECT_EQ(cruise.altitude(perfInit), perfInit.optimumAltitude() / 1000 * 1000);
        EXPECT_GE(perfInit.initCrzAlt, 25000);
    }
}

} // namespace
} // namespace tavi::test

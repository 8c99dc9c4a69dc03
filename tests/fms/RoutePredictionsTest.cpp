#include "fms/RoutePredictions.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "avionics/AltitudeLevelOff.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "core/Fs9Reader.h"
#include "core/StateField.h"
#include "fms/DescentPath.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/RoutePace.h"
#include "fms/SpeedSchedules.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/profile/Profile.h"
#include "support/PredictionRoute.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace tavi::test {
namespace {

class RoutePrediction : public testing::Test {
protected:
    RoutePrediction() {
        perfInit.passengerCount = 0;
        perfInit.cargoWeight = 0.0;
        perfInit.bow = 28000.0;
        perfInit.fuelWeight = 9000.0;
        inputs.perfInit = &perfInit;
    }

    PerfPrediction predict(float cruiseAltitude) {
        return RoutePredictions(perf, schedule).predictFlightPlan(plan, cruiseAltitude, inputs);
    }

    // A 20-leg route flown in cruise at FL310, 10 nm into leg 5, with 7,000 lb in the tanks.
    PerfPrediction predictInCruiseOnLegFive() {
        fillPerformanceTables(perf);
        buildPredictionRoute(plan, 20, 20.0);
        perfInit.cruiseReached = true;
        inputs.fuelInTanks = 7000.0f;
        inputs.airborne = true;
        inputs.altitude = 31000.0f;
        inputs.activeLegFlown = 10.0f;
        plan.activeLeg = 5;
        return predict(31000.0f);
    }

    static void expectSound(const PerfPrediction& prediction, const FlightPlan& route) {
        for (const float item : prediction.items) {
            EXPECT_TRUE(std::isfinite(item));
        }
        for (std::size_t i = 0; i < route.legCount(); ++i) {
            const LegPrediction leg = route.planned(i).prediction;
            EXPECT_TRUE(std::isfinite(leg.time) && leg.time >= 0.0f);
            EXPECT_TRUE(std::isfinite(leg.fuel) && leg.fuel >= 0.0f) << route.legs[i].wpt.ident;
            EXPECT_TRUE(std::isfinite(leg.fuelRemaining) && leg.fuelRemaining >= 0.0f);
        }
    }

    // An entered altitude constraint at the fix of leg index, for the climb or the descent.
    void constrain(std::size_t index, uint32_t kind, int32_t altitude, uint32_t phase) {
        LegConstraints& vnav = plan.legs[index].vnav;
        vnav.hasAltitude = true;
        vnav.kind = kind;
        vnav.altitude = altitude;
        vnav.phase = phase;
    }

    // Nautical miles from the route start to the end of leg index.
    double legEnd(std::size_t index) const {
        double distance = 0.0;
        for (std::size_t i = 0; i <= index; ++i) {
            distance += plan.legs[i].distance;
        }
        return distance;
    }

    std::vector<std::size_t> legsMarked(const std::string& name) const {
        return test::legsMarked(plan, name);
    }

    FmsPerf perf;
    PerfInit perfInit;
    SpeedEnvelope envelope;
    FlightPlan plan;
    CruiseLevel cruise;
    SpeedSchedules schedules{perfInit, cruise, envelope};
    PlanSpeedSchedule schedule{schedules, perfInit, envelope, plan};
    RoutePredictions::Inputs inputs;
};

TEST_F(RoutePrediction, ClimbCruiseAndDescentShareTheRoute) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    const PerfPrediction prediction = predict(31000.0f);
    expectSound(prediction, plan);
    const float toc = prediction[PerfPrediction::TocDistance];
    const float tod = prediction[PerfPrediction::TodDistance];
    EXPECT_GT(toc, 20.0f);
    EXPECT_LT(toc, tod);
    EXPECT_NEAR(400.0f - tod, 31000.0f / std::tan(3.0f / kDegreesPerRadianFloat) / 6079.4f, 0.5f)
        << "a 3-degree descent to the destination";
    float legTime = 0.0f;
    float legDistance = 0.0f;
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        legTime += plan.planned(i).prediction.time;
        legDistance += plan.planned(i).prediction.distance;
    }
    EXPECT_NEAR(legDistance, 400.0f, 0.01f);
    EXPECT_NEAR(plan.timeToGo(), legTime, 0.5);
    EXPECT_GT(prediction[PerfPrediction::FuelRequired], 600.0f);
    EXPECT_NEAR(prediction[PerfPrediction::ExtraFuel] + prediction[PerfPrediction::FuelRequired],
                9000.0f, 0.01f);
    EXPECT_GT(prediction[PerfPrediction::ReserveFuel], 0.0f);
    EXPECT_TRUE(plan.planned(10).cruise);
    EXPECT_FALSE(plan.planned(0).cruise);
    EXPECT_EQ(plan.planned(10).predictedAltitude, 31000);
}

TEST_F(RoutePrediction, TripWindIsTheCruiseWindAlongTheRoute) {
    // The route runs due east; the cruise wind is given for 30,000 ft.
    buildPredictionRoute(plan, 4, 20.0);
    perfInit.crzWindStrength = 50;
    perfInit.crzWindAlt = 30000;
    const struct {
        int32_t from;
        float altitude;
        int32_t speed;
        int32_t component;
    } cases[] = {
        {270, 31000.0f, 50, 50}, {90, 31000.0f, 50, -50}, {0, 31000.0f, 50, 0},
        {225, 31000.0f, 50, 35}, {270, 15000.0f, 27, 27}, {270, 0.0f, 5, 5},
    };
    for (const auto& c : cases) {
        perfInit.crzWindDir = c.from;
        const TripWind wind = tripWind(perfInit, plan, c.altitude);
        EXPECT_EQ(wind.direction, c.from);
        EXPECT_EQ(wind.speed, c.speed) << c.from << " at " << c.altitude;
        EXPECT_EQ(wind.component, c.component) << c.from << " at " << c.altitude;
    }
}

TEST_F(RoutePrediction, ALegsOwnWindReplacesTheCruiseWind) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    perfInit.crzWindDir = 270;
    perfInit.crzWindStrength = 40;
    plan.legs[10].windDirection = 90;
    plan.legs[10].windSpeed = 100;
    plan.legs[12].windDirection = 0;
    plan.legs[12].windSpeed = kNoWind;
    predict(31000.0f);
    ASSERT_TRUE(plan.planned(10).cruise && plan.planned(11).cruise && plan.planned(12).cruise);
    EXPECT_GT(plan.planned(10).prediction.time, plan.planned(11).prediction.time * 1.3f)
        << "into 100 kt";
    EXPECT_GT(plan.planned(12).prediction.time, plan.planned(11).prediction.time * 1.05f)
        << "calm: one of the two values was given";
    EXPECT_NEAR(plan.planned(13).prediction.time, plan.planned(11).prediction.time, 0.5f)
        << "the cruise wind";
}

// A cruise leg is flown in the wind the entries give at its level: the cruise wind held above the
// altitude it was entered for and falling to 5 kt on the ground below it, and between it and a
// leg's own wind entered for another altitude, evenly. Each row's leg takes the time of the same
// leg in the wind that gives at every height; at the entered wind's full strength a cruise
// below its altitude came out 3 % short.
TEST_F(RoutePrediction, ACruiseLegFliesInTheWindTheEntriesGiveAtItsLevel) {
    struct Row {
        const char* name;
        float cruiseAltitude;
        int32_t windAltitude;
        // A wind of the leg's own from behind (kt) and the altitude it was entered for; none
        // without a speed.
        int32_t legWind;
        int32_t legWindAltitude;
        int32_t sameAtEveryHeight;
    };
    const auto legTime = [&](float cruiseAltitude, int32_t speed, int32_t altitude,
                             int32_t legSpeed, int32_t legAltitude) {
        fillPerformanceTables(perf);
        buildPredictionRoute(plan, 20, 20.0);
        perfInit.crzWindDir = 270;
        perfInit.crzWindStrength = speed;
        perfInit.crzWindAlt = altitude;
        if (legSpeed > 0) {
            plan.legs[10].windDirection = 270;
            plan.legs[10].windSpeed = legSpeed;
            plan.legs[10].temperatureAltitude = legAltitude;
        }
        predict(cruiseAltitude);
        EXPECT_TRUE(plan.planned(10).cruise);
        return plan.planned(10).prediction.time;
    };
    for (const Row& row :
         {Row{"halfway up to the cruise wind's altitude", 15000.0f, 30000, 0, 0, 35},
          Row{"above it", 25000.0f, 15000, 0, 0, 65},
          Row{"halfway between the leg's wind and the cruise wind", 20000.0f, 30000, 25, 10000, 45},
          Row{"a leg's wind for no altitude at the cruise wind's", 15000.0f, 30000, 45, -1, 25}}) {
        SCOPED_TRACE(row.name);
        const float entered =
            legTime(row.cruiseAltitude, 65, row.windAltitude, row.legWind, row.legWindAltitude);
        const float same = legTime(row.cruiseAltitude, row.sameAtEveryHeight, 0, 0, 0);
        EXPECT_NEAR(entered, same, 0.002f * same);
    }
}

// Fuel (lb) for minutes of holding at 195 kt and 5000 ft from weight, minute by minute from the
// cruise table.
float holdingFuelFromTheTable(const FmsPerf& perf, float minutes, float weight) {
    float fuel = 0.0f;
    for (int minute = 0; minute < static_cast<int>(minutes); ++minute) {
        const float burned = perf.cruiseFuelFlow(weight - fuel, 195.0f, 5000.0f, 0.0f);
        fuel += burned;
    }
    return fuel;
}

// Minutes of reserve are minutes of holding, whatever the wind: a hold flies as long into the
// wind as with it, the reserve entered as a time and the default reserve's 30 minutes alike.
TEST_F(RoutePrediction, AReserveTimeIsHeldForItsMinutesInEveryWind) {
    struct Row {
        const char* name;
        int32_t type;
        double minutes;
        int32_t windFrom;
        int32_t windSpeed;
    };
    fillPerformanceTables(perf);
    std::vector<float> defaultReserves;
    for (const Row& row : {Row{"45 minutes in still air", 2, 45.0, 0, 0},
                           Row{"45 minutes with a 60-kt tailwind", 2, 45.0, 270, 60},
                           Row{"45 minutes into a 60-kt headwind", 2, 45.0, 90, 60},
                           Row{"the default in still air", 0, 0.0, 0, 0},
                           Row{"the default with a 60-kt tailwind", 0, 0.0, 270, 60},
                           Row{"the default into a 60-kt headwind", 0, 0.0, 90, 60}}) {
        SCOPED_TRACE(row.name);
        perfInit.fuelReserveType = row.type;
        perfInit.fuelReserveTime = row.minutes;
        perfInit.crzWindDir = row.windFrom;
        perfInit.crzWindStrength = row.windSpeed;
        buildPredictionRoute(plan, 10, 20.0);
        const PerfPrediction prediction = predict(20000.0f);
        const float landing = prediction[PerfPrediction::LandingWeight];
        const float reserve = prediction[PerfPrediction::ReserveFuel];
        if (row.type == 2) {
            const float held = holdingFuelFromTheTable(perf, 45.0f, landing);
            EXPECT_NEAR(reserve, held, 0.01f * held);
            continue;
        }
        // 200 nm of diversion with its climb and descent, then 30 minutes of holding.
        const float held = holdingFuelFromTheTable(perf, 30.0f, landing);
        EXPECT_GT(reserve, held + 100.0f) << "the diversion costs fuel";
        defaultReserves.push_back(reserve);
    }
    // Only the landing weight, a little lighter after a trip with the tailwind, tells them apart.
    ASSERT_EQ(defaultReserves.size(), 3u);
    EXPECT_NEAR(defaultReserves[1], defaultReserves[0], 0.005f * defaultReserves[0]);
    EXPECT_NEAR(defaultReserves[2], defaultReserves[0], 0.005f * defaultReserves[0]);
}

// The default reserve's diversion starts at the destination: an origin high in the mountains
// changes nothing of it.
TEST_F(RoutePrediction, TheDefaultDiversionClimbsFromTheDestination) {
    fillPerformanceTables(perf);
    std::vector<float> reserves;
    for (const int32_t originElevation : {0, 8000}) {
        buildPredictionRoute(plan, 20, 20.0);
        plan.org.elevation = originElevation;
        reserves.push_back(predict(31000.0f)[PerfPrediction::ReserveFuel]);
    }
    // The landing weight differs a little with the climb from the higher field.
    EXPECT_NEAR(reserves[1], reserves[0], 0.01f * reserves[0]);
}

TEST_F(RoutePrediction, ACruiseThatDoesNotFitIsLowered) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 4, 15.0);
    const PerfPrediction prediction = predict(35000.0f);
    expectSound(prediction, plan);
    EXPECT_LT(prediction[PerfPrediction::ClimbAltitude], 35000.0f);
    EXPECT_LE(prediction[PerfPrediction::TocDistance], prediction[PerfPrediction::TodDistance]);
}

TEST_F(RoutePrediction, NoTablesNoFuelAndDamagedEntriesNeverGiveNaNOrNegativeFuel) {
    buildPredictionRoute(plan, 10, 30.0);
    PerfPrediction prediction = predict(25000.0f);
    expectSound(prediction, plan);
    EXPECT_FLOAT_EQ(prediction[PerfPrediction::FuelRequired], 600.0f) << "take-off and landing";

    fillPerformanceTables(perf);
    perfInit.fuelWeight = 100.0;
    perfInit.crzWindStrength = 900;
    perfInit.crzWindDir = 90;
    prediction = predict(25000.0f);
    expectSound(prediction, plan);
    EXPECT_LT(prediction[PerfPrediction::ExtraFuel], 0.0f) << "short of fuel, shown as such";

    perf.setCell(FmsPerf::CruiseFuel, 25, 14, std::numeric_limits<float>::quiet_NaN());
    perf.setCell(FmsPerf::ClimbFuel, 10, 14, -500.0f);
    perfInit.fuelReserveType = 2;
    perfInit.fuelReserveTime = std::nan("");
    prediction = predict(25000.0f);
    expectSound(prediction, plan);
}

// Cells of 1e37 lb (a damaged table) make a trip that needs more fuel than the aircraft holds,
// never one that needs none.
TEST_F(RoutePrediction, HugeTableCellsCountAsHugeFuelNotAsNone) {
    for (const FmsPerf::Table table : {FmsPerf::ClimbFuel, FmsPerf::CruiseFuel}) {
        SCOPED_TRACE(testing::Message() << "table " << table);
        FmsPerf damaged;
        fillPerformanceTables(damaged);
        for (int32_t row = 1; row < FmsPerf::kRows; ++row) {
            for (int32_t column = 1; column < FmsPerf::kColumns; ++column) {
                damaged.setCell(table, row, column, 1.0e37f);
            }
        }
        buildPredictionRoute(plan, 20, 20.0);
        const PerfPrediction prediction =
            RoutePredictions(damaged, schedule).predictFlightPlan(plan, 31000.0f, inputs);
        expectSound(prediction, plan);
        EXPECT_GT(prediction[PerfPrediction::FuelRequired], 9000.0f);
        EXPECT_LT(prediction[PerfPrediction::ExtraFuel], 0.0f);
    }
}

// A route too short for its cruise altitude descends from the altitude its climb reached.
TEST_F(RoutePrediction, AShortRoutesDescentStartsWhereItsClimbGot) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 2, 2.0);
    const PerfPrediction prediction = predict(31000.0f);
    expectSound(prediction, plan);
    const float top = prediction[PerfPrediction::TodAltitude];
    EXPECT_GT(top, 500.0f);
    EXPECT_LE(top, prediction[PerfPrediction::ClimbAltitude] + 1.0f);
    EXPECT_LE(plan.planned(0).predictedAltitude, top + 1.0f);
}

TEST_F(RoutePrediction, ClimbConstraintsShapeTheClimb) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    const float freeToc = predict(31000.0f)[PerfPrediction::TocDistance];
    std::vector<int32_t> freeClimb;
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        freeClimb.push_back(plan.planned(i).altitude);
    }
    ASSERT_GT(freeToc, 60.0f);
    ASSERT_LT(freeToc, 140.0f);
    // Only a constraint that caps the climb holds it down, on its own fix or on the legs before
    // it; an at-or-above constraint the climb passes anyway changes nothing.
    const struct {
        uint32_t kind;
        int32_t altitude;
        std::size_t leg;
        bool levelsOff;
        bool fallsShort;
    } cases[] = {
        {kAltitudeAt, 10000, 1, true, false},         {kAltitudeAtOrBelow, 10000, 1, true, false},
        {kAltitudeAtOrAbove, 10000, 1, false, false}, {kAltitudeAt, 35000, 1, false, true},
        {kAltitudeAt, 10000, 5, true, false},         {kAltitudeAtOrAbove, 10000, 5, false, false},
        {kAltitudeAtOrAbove, 8000, 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.kind << " at " << c.altitude << " on leg " << c.leg);
        buildPredictionRoute(plan, 20, 20.0);
        constrain(c.leg, c.kind, c.altitude, kPhaseClimb);
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        const float toc = prediction[PerfPrediction::TocDistance];
        EXPECT_EQ(plan.planned(0).predictedPhase, kPhaseClimb);
        if (c.levelsOff) {
            EXPECT_EQ(plan.planned(c.leg).predictedAltitude, 10000);
            EXPECT_LE(plan.planned(c.leg - 1).altitude, 10000) << "the climb stops below the fix";
            EXPECT_GT(toc, legEnd(c.leg)) << "the top of climb lies beyond the constrained fix";
            EXPECT_GT(toc, freeToc + 5.0f) << "the level part puts it further on";
        } else {
            EXPECT_NEAR(toc, freeToc, 1.0f);
            for (std::size_t i = 0; i <= c.leg && c.kind == kAltitudeAtOrAbove; ++i) {
                EXPECT_EQ(plan.planned(i).predictedAltitude, freeClimb[i])
                    << "climbs on, leg " << i;
            }
        }
        EXPECT_EQ(plan.planned(c.leg).predictedAltitude < c.altitude, c.fallsShort)
            << plan.planned(c.leg).predictedAltitude;
        EXPECT_EQ(plan.planned(12).predictedAltitude, 31000);
    }
}

// An altitude entered before a climb constraint that caps the climb lower is planned at that cap;
// the entry stays as typed, and the next prediction plans the same.
TEST_F(RoutePrediction, AnEntryBeforeAClimbCapIsPlannedAtTheCapAndStaysAsTyped) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    constrain(1, kAltitudeAtOrBelow, 12000, kPhaseDescent);
    constrain(2, kAltitudeWindow, 6000, kPhaseClimb);
    plan.legs[2].vnav.altitude2 = 8000;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(testing::Message() << "prediction " << run + 1);
        predict(31000.0f);
        EXPECT_EQ(plan.planned(2).flownPhase(), kPhaseClimb);
        EXPECT_EQ(plan.planned(1).altitude, 8000) << "capped at the window's top";
        EXPECT_LE(plan.planned(1).predictedAltitude, 8000);
        EXPECT_EQ(plan.legs[1].vnav.altitude, 12000) << "as typed";
    }
}

// An altitude typed in the first half of the plan comes with the climb phase; one past where the
// climb reaches the cruise is an arrival's, crossed on the way down, not a cap on the climb.
TEST_F(RoutePrediction, AClimbConstraintPastTheTopOfClimbIsTheDescents) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    const float freeToc = predict(31000.0f)[PerfPrediction::TocDistance];
    ASSERT_LT(freeToc, legEnd(9));
    for (const uint32_t kind : {kAltitudeAt, kAltitudeAtOrBelow}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        buildPredictionRoute(plan, 20, 20.0);
        constrain(10, kind, 10000, kPhaseClimb);
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        EXPECT_NEAR(prediction[PerfPrediction::TocDistance], freeToc, 1.0f)
            << "the climb goes on to the cruise";
        EXPECT_EQ(prediction[PerfPrediction::ClimbAltitude], 31000.0f);
        EXPECT_EQ(plan.planned(10).predictedPhase, kPhaseDescent);
        EXPECT_EQ(plan.planned(10).predictedAltitude, 10000);
        EXPECT_LT(prediction[PerfPrediction::TodDistance], legEnd(10) - 60.0)
            << "the descent to 10,000 ft starts before the fix";
    }
}

// The predictions judge a constraint's phase afresh from the entered one at every walk: a
// constraint typed in the first half of the plan that a low cruise puts past the top of climb is
// the descent's, and the cruise raised again makes it the climb's once more, as for the plan
// predicted at that altitude from the start; and the reverse.
TEST_F(RoutePrediction, AConstraintsPhaseFollowsTheCruiseAltitudeBothWays) {
    fillPerformanceTables(perf);
    struct Profile {
        float toc = 0.0f;
        float tod = 0.0f;
        float climb = 0.0f;
        std::vector<int32_t> crossings;
        uint32_t phase = kPhaseNone;
    };
    const auto predictAt = [&](float cruise) {
        const PerfPrediction prediction = predict(cruise);
        expectSound(prediction, plan);
        Profile profile{prediction[PerfPrediction::TocDistance],
                        prediction[PerfPrediction::TodDistance],
                        prediction[PerfPrediction::ClimbAltitude],
                        {},
                        plan.planned(3).predictedPhase};
        for (std::size_t i = 0; i < plan.legCount(); ++i) {
            profile.crossings.push_back(plan.planned(i).predictedAltitude);
        }
        return profile;
    };
    const auto enterPlan = [&] {
        buildPredictionRoute(plan, 20, 20.0);
        constrain(3, kAltitudeAt, 10000, kPhaseClimb);
    };
    const struct {
        float first;
        float then;
        uint32_t phase;
    } cases[] = {{11000.0f, 31000.0f, kPhaseClimb}, {31000.0f, 11000.0f, kPhaseDescent}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "predicted at " << c.first << " ft, then " << c.then);
        enterPlan();
        const Profile fresh = predictAt(c.then);
        enterPlan();
        const Profile first = predictAt(c.first);
        EXPECT_NE(first.phase, c.phase);
        const Profile changed = predictAt(c.then);
        EXPECT_EQ(changed.phase, c.phase);
        EXPECT_FLOAT_EQ(changed.climb, c.then) << "the climb goes on to the cruise";
        EXPECT_FLOAT_EQ(changed.toc, fresh.toc);
        EXPECT_FLOAT_EQ(changed.tod, fresh.tod);
        EXPECT_EQ(changed.crossings, fresh.crossings);
        EXPECT_EQ(plan.legs[3].vnav.phase, kPhaseClimb) << "the entered phase stays";
    }
}

TEST_F(RoutePrediction, ADescentConstraintMakesALevelPartAndItsOwnTopOfDescent) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    const float freeTod = predict(31000.0f)[PerfPrediction::TodDistance];
    EXPECT_TRUE(legsMarked("T/D-10000").empty());
    const struct {
        uint32_t kind;
        std::size_t leg;
    } cases[] = {{kAltitudeAt, 15}, {kAltitudeAtOrBelow, 15}, {kAltitudeAt, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " on leg " << c.leg);
        buildPredictionRoute(plan, 20, 20.0);
        constrain(c.leg, c.kind, 10000, kPhaseDescent);
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        const float tod = prediction[PerfPrediction::TodDistance];
        EXPECT_LT(tod, freeTod - 20.0f) << "the descent to 10,000 ft starts earlier";
        EXPECT_NEAR(legEnd(c.leg) - tod,
                    21000.0f / std::tan(3.0f / kDegreesPerRadianFloat) / 6079.4f, 0.5f);
        EXPECT_EQ(plan.planned(c.leg).predictedAltitude, 10000);
        for (std::size_t i = c.leg + 1; i < 18; ++i) {
            EXPECT_EQ(plan.planned(i).altitude, 10000) << "level after the fix, leg " << i;
            EXPECT_EQ(plan.planned(i).predictedPhase, kPhaseDescent);
        }
        const std::vector<std::size_t> marked = legsMarked("T/D-10000");
        ASSERT_EQ(marked.size(), 1u);
        EXPECT_EQ(marked[0], 18u) << "the descent below 10,000 ft starts on the leg to W18";
        EXPECT_EQ(legsMarked("TOD").size(), 1u);
    }
}

TEST_F(RoutePrediction, TheDescentSlowsDownForTheSpeedLimitAboveItsAltitude) {
    fillPerformanceTables(perf);
    const struct {
        int32_t speedLimit;
        int32_t descentIas;
        float allowance;
    } cases[] = {
        {250, 290, 5.0f},
        {250, 240, 0.0f},
        {0, 290, 0.0f},
    };
    buildPredictionRoute(plan, 20, 20.0);
    perfInit.spdLim = 0;
    const float freeTod = predict(31000.0f)[PerfPrediction::TodDistance];
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.descentIas << " kt with a limit of " << c.speedLimit);
        buildPredictionRoute(plan, 20, 20.0);
        perfInit.spdLim = c.speedLimit;
        inputs.descentSpeeds = {c.descentIas, 0.0};
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        EXPECT_NEAR(freeTod - prediction[PerfPrediction::TodDistance], c.allowance, 0.01f);
        const std::vector<std::size_t> slowDown = legsMarked("");
        if (c.allowance > 0.0f) {
            ASSERT_EQ(slowDown.size(), 1u);
            // With 5 nm flown level at 11,151 ft on the leg to W18, the descent passes
            // 12,000 ft on the leg to W17.
            EXPECT_EQ(slowDown[0], 17u);
            EXPECT_EQ(legsMarked("T/D-11151"), std::vector<std::size_t>{18});
        } else {
            EXPECT_TRUE(slowDown.empty());
        }
    }
}

// An at-or-above constraint the descent's path crosses higher holds nothing, wherever the descent
// slows down for the speed limit: the free path crosses W18 at 6,368 ft and W17, after 5 nm level
// at the band on the leg to W18, at 11,151 ft. Judged as if the slowing down shortened the leg
// below the band too, a 6000A at W18 was crossed at 6,000 ft and the top of descent moved.
TEST_F(RoutePrediction, AnAtOrAboveConstraintBelowThePathHoldsNothingWhereverTheDescentSlows) {
    fillPerformanceTables(perf);
    perfInit.spdLim = 250;
    inputs.descentSpeeds = {290, 0.0};
    buildPredictionRoute(plan, 20, 20.0);
    const float freeTod = predict(31000.0f)[PerfPrediction::TodDistance];
    const struct {
        std::size_t leg;
        int32_t altitude;
        bool held;
    } cases[] = {
        {18, 6000, false},  {18, 6300, false}, {18, 7000, true},
        {17, 11000, false}, {17, 12000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.altitude << "A at W" << c.leg);
        buildPredictionRoute(plan, 20, 20.0);
        constrain(c.leg, kAltitudeAtOrAbove, c.altitude, kPhaseDescent);
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        const float tod = prediction[PerfPrediction::TodDistance];
        if (c.held) {
            EXPECT_GT(std::fabs(tod - freeTod), 1.0f) << "the constraint shapes the descent";
            EXPECT_EQ(plan.planned(c.leg).predictedAltitude, c.altitude);
        } else {
            EXPECT_NEAR(tod, freeTod, 0.01f);
            EXPECT_GT(plan.planned(c.leg).predictedAltitude, c.altitude);
        }
    }
}

// In the descent the active leg counts from the aircraft on, as in the climb and the cruise: its
// path angle is the whole leg's, its time and fuel those of the miles ahead. Counted
// whole, the leg's time stood still while the aircraft flew it down, and the fuel at its fix was
// low by what the miles behind burned.
TEST_F(RoutePrediction, TheActiveDescentLegCountsItsTimeAndFuelFromTheAircraft) {
    fillPerformanceTables(perf);
    perfInit.spdLim = 250;
    inputs.descentSpeeds = {290, 0.0};
    buildPredictionRoute(plan, 20, 20.0);
    predict(31000.0f);
    // The leg to W18 holds the level miles at the band where the descent slows down.
    constexpr std::size_t kSlowingLeg = 18;
    const LegPrediction whole = plan.planned(kSlowingLeg).prediction;
    const float wholeAngle = plan.planned(kSlowingLeg).pathAngle;
    const float after = plan.planned(kSlowingLeg + 1).prediction.time;
    ASSERT_EQ(legsMarked(""), std::vector<std::size_t>{17});
    float lastTime = whole.time;
    float lastFuel = whole.fuel;
    perfInit.cruiseReached = true;
    inputs.airborne = true;
    inputs.altitude = 14000.0f;
    for (const float flown : {5.0f, 10.0f, 15.0f}) {
        SCOPED_TRACE(testing::Message() << flown << " nm flown");
        buildPredictionRoute(plan, 20, 20.0);
        plan.activeLeg = kSlowingLeg;
        inputs.activeLegFlown = flown;
        predict(31000.0f);
        const LegPrediction active = plan.planned(kSlowingLeg).prediction;
        EXPECT_LT(active.time, lastTime);
        EXPECT_LT(active.fuel, lastFuel);
        EXPECT_GT(active.time, 0.0f);
        EXPECT_FLOAT_EQ(plan.planned(kSlowingLeg).pathAngle, wholeAngle);
        EXPECT_NEAR(plan.planned(kSlowingLeg + 1).prediction.time, after, 1.0f);
        lastTime = active.time;
        lastFuel = active.fuel;
    }
}

// In the cruise at FL310 with the top of descent behind the aircraft, as after a leg sequenced
// late in a short route: the descent begins where the aircraft is, and the TOD is drawn there on
// the active leg, whether it fell on a leg flown (the aircraft at the start of the active leg as
// it sequenced it, or miles into it) or on the active leg behind the aircraft. Drawn on the leg
// flown, no TOD lay ahead while VNAV's path already descended from the aircraft.
TEST_F(RoutePrediction, ATopOfDescentBehindTheAircraftIsDrawnWhereItIs) {
    const struct {
        std::size_t active;
        float flown;
    } rows[] = {{16, 0.0f}, {16, 5.0f}, {15, 15.0f}};
    fillPerformanceTables(perf);
    perfInit.cruiseReached = true;
    inputs.airborne = true;
    inputs.altitude = 31000.0f;
    inputs.fuelInTanks = 7000.0f;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "leg " << row.active << ", " << row.flown << " nm in");
        buildPredictionRoute(plan, 20, 20.0);
        plan.activeLeg = static_cast<uint32_t>(row.active);
        inputs.activeLegFlown = row.flown;
        const PerfPrediction prediction = predict(31000.0f);
        const double aircraft = static_cast<double>(row.active) * 20.0 + row.flown;
        ASSERT_LT(prediction[PerfPrediction::TodDistance], aircraft);
        ASSERT_EQ(legsMarked("TOD"), std::vector<std::size_t>{row.active});
        const std::span<const PilotPoint> markers = plan.plannedMarkers(row.active);
        const auto tod = std::find_if(markers.begin(), markers.end(),
                                      [](const PilotPoint& m) { return m.ident == "TOD"; });
        EXPECT_NEAR(GcNav::distanceBetween(tod->latitude, tod->longitude, 0.0, aircraft / 60.0),
                    0.0, 0.05);
    }
}

// Climbing at 6,000 ft onto the active leg along LNAV's join, the climb starts where the aircraft
// is: the join's miles before the leg's path are climbed too, and the top of climb comes that much
// nearer the origin's count. A part flown below nothing without a join is a measure's slip and is
// counted from the leg's start. The walk's steps differ by up to a quarter of a mile with the
// start.
TEST_F(RoutePrediction, TheClimbCountsTheMilesOfLnavsJoin) {
    const struct {
        float flown;
        float joinMiles;
        double tocEarlier;
    } rows[] = {{-4.0f, 4.0f, 4.0}, {-1.5f, 4.0f, 1.5}, {-4.0f, 0.0f, 0.0}, {3.0f, 0.0f, -3.0}};
    fillPerformanceTables(perf);
    inputs.airborne = true;
    inputs.altitude = 6000.0f;
    inputs.verticalSpeed = 1500.0f;
    inputs.selectedClimbRate = 1500.0f;
    buildPredictionRoute(plan, 20, 20.0);
    plan.activeLeg = 2;
    const float atStart = [&] {
        inputs.activeLegFlown = 0.0f;
        return predict(31000.0f)[PerfPrediction::TocDistance];
    }();
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flown << " nm flown, join " << row.joinMiles);
        buildPredictionRoute(plan, 20, 20.0);
        plan.activeLeg = 2;
        inputs.activeLegFlown = row.flown;
        inputs.joinMiles = row.joinMiles;
        const PerfPrediction prediction = predict(31000.0f);
        EXPECT_NEAR(atStart - prediction[PerfPrediction::TocDistance], row.tocEarlier, 0.3);
    }
}

// The autopilot's capture of the cruise altitude is flown whole wherever the legs end: a leg
// further on starts where the tables' climb got to, never inside the capture as the aircraft
// itself can be. Counted from such a leg's start as from an aircraft in the capture, short legs
// left most of it out and the top of climb came early.
TEST_F(RoutePrediction, TheLevelOffIsFlownWholeWhereverTheLegsEnd) {
    fillPerformanceTables(perf);
    inputs.levelOff = AltitudeLevelOff{AltitudeLevelOff::Law{}};
    inputs.airborne = true;
    inputs.altitude = 14000.0f;
    constexpr double kRouteMiles = 400.0;
    const auto predictOnLegsOf = [&](double miles) {
        buildPredictionRoute(plan, static_cast<std::size_t>(kRouteMiles / miles), miles);
        plan.activeLeg = 1;
        const PerfPrediction prediction = predict(15000.0f);
        expectSound(prediction, plan);
        return std::pair{prediction[PerfPrediction::TocTime],
                         prediction[PerfPrediction::TocDistance] - plan.legStartDistance(1)};
    };
    const auto [time, distance] = predictOnLegsOf(20.0);
    // Legs from 3.2 to 4 nm put the first leg's end ahead all along the capture's height on the
    // tables' climb, which reaches the cruise 4 nm on; the level-off ends on the leg after.
    for (int hundredths = 320; hundredths <= 400; ++hundredths) {
        const double miles = hundredths / 100.0;
        SCOPED_TRACE(testing::Message() << miles << "-nm legs");
        const auto [shortTime, shortDistance] = predictOnLegsOf(miles);
        EXPECT_NEAR(shortTime, time, 0.5f);
        EXPECT_NEAR(shortDistance, distance, 0.05);
    }
}

// A level-off flown on the stand-in in VS at 1,500 ft a minute, at the climb's speed, ASEL and ALT
// levelling the aircraft at the preselect: the seconds and the miles (still air) from 1,000 ft
// below it to within 10 ft, where VNAV counts the cruise reached.
struct FlownLevelOff {
    float level;
    int32_t isaDeviation;
    // Pounds: the aircraft, and the fuel in its tanks.
    float weight;
    float fuel;
    float seconds;
    float miles;
};

// From 1,000 ft below the cruise, climbing in VS at the tables' 1,500 ft a minute, the top of
// climb lies where the stand-in levelled off, from low and slow to high and fast, in cold and
// hot air, light and heavy. With one lag of the pitch loop at every speed, the level-offs from
// FL150 to FL350 came out 5-11 s (0.5-1.0 nm) short of those flown.
TEST_F(RoutePrediction, TheTopOfClimbLiesWhereTheStandInLevelledOff) {
    constexpr FlownLevelOff kFlown[] = {
        {15000.0f, 0, 92539.0f, 13172.0f, 59.5f, 5.53f},
        {15000.0f, 20, 83153.0f, 3787.0f, 60.0f, 5.79f},
        {21000.0f, -10, 87203.0f, 7837.0f, 56.9f, 5.28f},
        {25000.0f, 0, 83186.0f, 3820.0f, 54.5f, 5.09f},
        {25000.0f, 20, 92530.0f, 13164.0f, 55.5f, 5.40f},
        {31000.0f, 0, 87201.0f, 7835.0f, 49.6f, 4.50f},
        {31000.0f, 15, 83175.0f, 3809.0f, 50.5f, 4.74f},
        {35000.0f, 0, 83186.0f, 3820.0f, 46.6f, 4.15f},
    };
    fillPerformanceTables(perf);
    // Nothing learned of the climb: the tables climb at 1,500 ft a minute.
    for (int32_t row = 1; row < FmsPerf::kRows; ++row) {
        for (int32_t column = 1; column < FmsPerf::kColumns; ++column) {
            perf.setCell(FmsPerf::ClimbTime, row, column, 0.0f);
        }
    }
    inputs.levelOff = AltitudeLevelOff{AltitudeLevelOff::Law{}};
    inputs.airborne = true;
    inputs.verticalSpeed = 1500.0f;
    inputs.selectedClimbRate = 1500.0f;
    inputs.activeLegFlown = 5.0f;
    for (const FlownLevelOff& flown : kFlown) {
        SCOPED_TRACE(testing::Message()
                     << flown.level << " ft, ISA" << std::showpos << flown.isaDeviation
                     << std::noshowpos << ", " << flown.weight << " lb");
        perfInit.crzIsaDev = flown.isaDeviation;
        perfInit.crzIsaDevEntered = true;
        inputs.sensedIsaDeviation = static_cast<float>(flown.isaDeviation);
        perfInit.bow = flown.weight - flown.fuel;
        perfInit.fuelWeight = flown.fuel;
        inputs.fuelInTanks = flown.fuel;
        inputs.altitude = flown.level - 1000.0f;
        buildPredictionRoute(plan, 20, 20.0);
        plan.activeLeg = 2;
        const PerfPrediction prediction = predict(flown.level);
        const double aircraft = plan.legStartDistance(2) + 5.0;
        EXPECT_NEAR(prediction[PerfPrediction::TocDistance] - aircraft, flown.miles, 0.25);
        EXPECT_NEAR(prediction[PerfPrediction::TocTime], flown.seconds, 2.5f);
    }
}

// The pace the prediction lays out along the route from the aircraft is the legs' and the
// summary's own figures at the legs' ends and at the tops of climb and descent: one pace for every
// time on the pages.
TEST_F(RoutePrediction, ThePaceAlongTheRouteIsTheLegsAndTheTopsOwn) {
    fillPerformanceTables(perf);
    perfInit.spdLim = 250;
    inputs.descentSpeeds = {290, 0.0};
    buildPredictionRoute(plan, 20, 20.0);
    plan.activeLeg = 2;
    inputs.airborne = true;
    inputs.altitude = 6000.0f;
    inputs.activeLegFlown = 8.0f;
    RoutePace pace;
    const PerfPrediction prediction =
        RoutePredictions(perf, schedule).predictFlightPlan(plan, 31000.0f, inputs, &pace);
    const double aircraft = plan.legStartDistance(plan.activeLeg) + 8.0;
    ASSERT_FALSE(pace.empty());
    LegPrediction sum;
    for (std::size_t i = plan.activeLeg; i < predictedLegCount(plan); ++i) {
        sum.add(plan.planned(i).prediction);
        const LegPrediction toFix = pace.between(aircraft, plan.legStartDistance(i + 1));
        EXPECT_NEAR(toFix.time, sum.time, 0.5f) << plan.legs[i].wpt.ident;
        EXPECT_NEAR(toFix.fuel, sum.fuel, 0.5f) << plan.legs[i].wpt.ident;
    }
    EXPECT_NEAR(pace.between(aircraft, prediction[PerfPrediction::TocDistance]).time,
                prediction[PerfPrediction::TocTime], 0.5f);
    EXPECT_NEAR(pace.between(aircraft, prediction[PerfPrediction::TodDistance]).time,
                prediction[PerfPrediction::TodTime], 0.5f);
}

// In the cruise a new level is flown to from the aircraft's altitude, the climb up to it at climb
// thrust and the descent down to it at the path's pace, both at the cruise's speed: the climb costs
// more than the level miles it takes the place of, the descent less, and the time and fuel on the
// pages keep one pace. An aircraft holding the level within its band flies it level. The fixes on
// the way show the new level, never the old one.
TEST_F(RoutePrediction, ANewCruiseLevelIsFlownToFromTheAircraft) {
    const PerfPrediction level = predictInCruiseOnLegFive();
    const LegPrediction levelLeg = plan.planned(5).prediction;
    struct Row {
        const char* name;
        float altitude;
        // 1: more fuel than level at the new level, -1 less, 0 the same.
        int fuel;
    };
    for (const Row& row : {Row{"4,000 ft below", 27000.0f, 1}, Row{"4,000 ft above", 35000.0f, -1},
                           Row{"30 ft below", 30970.0f, 0}, Row{"30 ft above", 31030.0f, 0}}) {
        SCOPED_TRACE(row.name);
        buildPredictionRoute(plan, 20, 20.0);
        plan.activeLeg = 5;
        inputs.altitude = row.altitude;
        RoutePace pace;
        const PerfPrediction prediction =
            RoutePredictions(perf, schedule).predictFlightPlan(plan, 31000.0f, inputs, &pace);
        expectSound(prediction, plan);
        const float fuel = prediction[PerfPrediction::TodFuel];
        const LegPrediction active = plan.planned(5).prediction;
        if (row.fuel == 0) {
            EXPECT_FLOAT_EQ(fuel, level[PerfPrediction::TodFuel]);
            EXPECT_FLOAT_EQ(active.time, levelLeg.time);
        } else {
            EXPECT_GT(row.fuel * (fuel - level[PerfPrediction::TodFuel]), 5.0f);
            EXPECT_GT(row.fuel * (active.fuel - levelLeg.fuel), 5.0f);
        }
        const double aircraft = plan.legStartDistance(5) + 10.0;
        EXPECT_NEAR(pace.between(aircraft, plan.legStartDistance(6)).fuel, active.fuel, 0.5f);
        EXPECT_NEAR(pace.between(aircraft, prediction[PerfPrediction::TodDistance]).time,
                    prediction[PerfPrediction::TodTime], 0.5f);
        for (std::size_t i = 5; i < 10; ++i) {
            EXPECT_EQ(plan.planned(i).heldAltitude(), 31000) << plan.legs[i].wpt.ident;
        }
    }
}

// The climbs and descents between cruise levels are flown at 1,500 ft a minute, the climb
// tables' rate: 4,000 ft down take 160 s at idle, not the 110 s of the descent's 3-degree path,
// burning what idle burns a second on that path.
// From level flight the engines take their time to settle: the first seconds burn nearer the
// level's fuel flow, less in a descent and more in a climb than the change's steady flow; an
// aircraft already climbing or descending at the rate is past that. Two-mile legs show where
// the fuel flow changes.
class NewLevelOnShortLegs : public RoutePrediction {
protected:
    static constexpr std::size_t kActive = 50;
    // In the cruise at the new level, well before the top of descent.
    static constexpr std::size_t kAtTheLevel = 70;

    void predictFrom(float altitude, float verticalSpeed) {
        fillPerformanceTables(perf);
        buildPredictionRoute(plan, legCount, legMiles);
        perfInit.cruiseReached = true;
        inputs.fuelInTanks = 7000.0f;
        inputs.airborne = true;
        inputs.altitude = altitude;
        inputs.verticalSpeed = verticalSpeed;
        plan.activeLeg = kActive;
        expectSound(predict(31000.0f), plan);
    }
    // Pounds a second on leg index.
    float fuelFlow(std::size_t index) const {
        const LegPrediction leg = plan.planned(index).prediction;
        return leg.fuel / leg.time;
    }

    // The new level typed as the cruise level, whose speeds the descent holds. Without it the
    // schedules take the cruise's pair at no altitude: 240 kt level, M.60 on the way down.
    void enterTheNewLevel() { perfInit.initCrzAlt = 31000; }

    std::size_t legCount = 200;
    double legMiles = 2.0;
};

TEST_F(NewLevelOnShortLegs, ADescentLastsTheTimeOfTheClimbRateAtTheDescentsFuelFlow) {
    predictFrom(35000.0f, -1500.0f);
    const float level = fuelFlow(kAtTheLevel);
    float descending = 0.0f;
    std::size_t i = kActive;
    for (; fuelFlow(i) < 0.75f * level; ++i) {
        descending += plan.planned(i).prediction.time;
    }
    EXPECT_NEAR(descending, 160.0f, plan.planned(i).prediction.time) << "down to the leg " << i;
    // As the route's descent from its top burns, a second leg down the 3-degree path.
    std::size_t top = kAtTheLevel;
    while (fuelFlow(top) > 0.75f * level) {
        ++top;
    }
    EXPECT_NEAR(fuelFlow(kActive + 1), fuelFlow(top + 1), 0.1f * fuelFlow(top + 1));
}

// On the way down VNAV holds the new level's Mach number: at the altitudes passed its true
// airspeed is a little below the level's, where the level's airspeed held all the way down was
// 5 % faster at FL345 than the level flown.
TEST_F(NewLevelOnShortLegs, TheDescentIsFlownAtTheNewLevelsMachNumber) {
    enterTheNewLevel();
    predictFrom(35000.0f, -1500.0f);
    const PerfConditions air;
    const double mach = machFromCasAtPressureRatio(schedule.cruiseSpeedAt(31000.0f),
                                                   pressureRatioAtAltitude(31000.0));
    auto trueAirspeed = [&](float altitude) {
        return air.trueAirspeed(static_cast<float>(casFromMachAtAltitude(mach, altitude)),
                                altitude);
    };
    const double slower = trueAirspeed(31000.0f) / trueAirspeed(34500.0f);
    const float descending = plan.planned(kActive + 1).prediction.time;
    const float level = plan.planned(kAtTheLevel).prediction.time;
    EXPECT_NEAR(descending / level, slower, 0.01);
}

TEST_F(NewLevelOnShortLegs, TheFirstSecondsFromLevelFlightBurnWhileTheThrustSettles) {
    enterTheNewLevel();
    struct Row {
        const char* name;
        float altitude;
        // 1: the thrust comes up to the climb's, -1: down to the descent's.
        float sign;
    };
    for (const Row& row :
         {Row{"down from 35,000", 35000.0f, -1.0f}, Row{"up from 27,000", 27000.0f, 1.0f}}) {
        SCOPED_TRACE(row.name);
        predictFrom(row.altitude, 1500.0f * row.sign);
        const float underway = plan.planned(kActive).prediction.fuel;
        const float changing = fuelFlow(kActive + 1);
        const float level = fuelFlow(kAtTheLevel);
        predictFrom(row.altitude, 0.0f);
        const float fromLevel = plan.planned(kActive).prediction.fuel;
        // Half of 20 s at the level's flow in place of the change's.
        EXPECT_NEAR(fromLevel - underway, (level - changing) * 10.0f,
                    0.2f * std::fabs(level - changing) * 10.0f);
    }
}

// The autopilot levels off at the new level as at any preselected altitude: its capture stretches
// the descent past the rate's 160 s, at the descent's fuel flow, so the fuel to the fixes beyond
// is less by the level flight those seconds no longer take.
TEST_F(NewLevelOnShortLegs, TheLevelOffStretchesTheDescentAtTheDescentsFuelFlow) {
    enterTheNewLevel();
    auto fuelToTheLevel = [this] {
        predictFrom(35000.0f, -1500.0f);
        float fuel = 0.0f;
        for (std::size_t i = kActive; i < kAtTheLevel; ++i) {
            fuel += plan.planned(i).prediction.fuel;
        }
        return fuel;
    };
    const float withoutLevelOff = fuelToTheLevel();
    const AltitudeLevelOff levelOff{AltitudeLevelOff::Law{}};
    inputs.levelOff = levelOff;
    const float withLevelOff = fuelToTheLevel();
    const float level = fuelFlow(kAtTheLevel);
    const float descending = fuelFlow(kActive + 1);
    float descent = 0.0f;
    std::size_t i = kActive;
    for (; fuelFlow(i) < 0.75f * level; ++i) {
        descent += plan.planned(i).prediction.time;
    }
    const float lead = levelOff.captureLead(levelOff.leadMinutes(31000.0f), 1500.0f);
    const auto trueAirspeed = static_cast<float>(
        PerfConditions{}.trueAirspeed(schedule.cruiseSpeedAt(31000.0f), 31000.0f));
    const float toLevel = (4000.0f - lead) / 1500.0f * 60.0f +
                          levelOff.secondsToLevel(31000.0f, 1500.0f, lead, 10.0f, trueAirspeed);
    ASSERT_GT(toLevel, 165.0f);
    EXPECT_NEAR(descent, toLevel, plan.planned(i).prediction.time) << "down to the leg " << i;
    // At least the added seconds' level flight less the descent's; at most the whole capture's
    // level flight.
    const float saved = withoutLevelOff - withLevelOff;
    EXPECT_GT(saved, 0.9f * (toLevel - 160.0f) * (level - descending));
    EXPECT_LT(saved, (toLevel - 160.0f + lead / 1500.0f * 60.0f) * level);
}

// From level flight the vertical speed the crew selects takes some seconds to build up, and the
// new level is reached that much further on than by an aircraft descending at the rate already:
// from FL340 the descent flown reached its capture 7 s after the rate alone. Half-mile legs show
// where the level flight's fuel flow comes back.
TEST_F(NewLevelOnShortLegs, FromLevelFlightTheNewLevelIsReachedAsTheVerticalSpeedBuildsUp) {
    legCount = 800;
    legMiles = 0.5;
    auto firstLegLevel = [this](float verticalSpeed) {
        predictFrom(35000.0f, verticalSpeed);
        const float level = fuelFlow(kActive + 200);
        std::size_t i = kActive + 1;
        while (fuelFlow(i) < 0.75f * level) {
            ++i;
        }
        return i;
    };
    const std::size_t atTheRate = firstLegLevel(-1500.0f);
    const std::size_t fromLevel = firstLegLevel(0.0f);
    float later = 0.0f;
    for (std::size_t i = atTheRate; i < fromLevel; ++i) {
        later += plan.planned(i).prediction.time;
    }
    const float legSeconds = plan.planned(fromLevel).prediction.time;
    EXPECT_GT(later, 5.0f - legSeconds);
    EXPECT_LT(later, 9.0f + legSeconds);
}

// Up to a new level the climb ends in the autopilot's level-off, and from level flight it starts
// as the vertical speed builds up: either runs past a short leg's end where the climb ends near
// it, and each leg takes the time of its own miles. Taken whole by the leg the level-off began
// on, a 7-nm leg came out 7.5 s longer than flown. Climbs from 200 ft apart end 0.4 nm apart.
TEST_F(NewLevelOnShortLegs, EachLegOfAClimbToANewLevelTakesTheTimeOfItsOwnMiles) {
    inputs.levelOff = AltitudeLevelOff{AltitudeLevelOff::Law{}};
    for (const float verticalSpeed : {0.0f, 1500.0f}) {
        for (float altitude = 29000.0f; altitude < 30000.0f; altitude += 200.0f) {
            SCOPED_TRACE(testing::Message() << verticalSpeed << " fpm from " << altitude);
            predictFrom(altitude, verticalSpeed);
            const float level = plan.planned(kAtTheLevel).prediction.time;
            for (std::size_t i = kActive; i < kAtTheLevel; ++i) {
                EXPECT_NEAR(plan.planned(i).prediction.time, level, 0.15f * level) << "leg " << i;
            }
        }
    }
}

// Up to a new level the climb flies the cruise's pair of the altitude passed, as VNAV commands it:
// 240 kt at FL260 on the way to FL310, below the crossover of the pair's M.60, where the new
// level's Mach airspeed priced the first miles 5.4 % long.
TEST_F(NewLevelOnShortLegs, TheClimbFliesTheCruisePairOfTheAltitudePassed) {
    perfInit.initCrzAlt = 31000;
    predictFrom(26000.0f, 1500.0f);
    const LegPrediction first = plan.planned(kActive).prediction;
    const double trueAirspeed = trueAirspeedFromCas(240.0, 26250.0);
    EXPECT_NEAR(first.time, 2.0 / trueAirspeed * 3600.0, 0.005 * first.time);
}

// A leg down to a constraint through the speed limit's band keeps the slowing miles level at the
// band, where the descent walk kept them, and VNAV's path has that level part: laid out on one
// slope from fix to fix (2.2 degrees here), the leg had none to slow down on at idle.
TEST_F(RoutePrediction, ALegDownToAConstraintThroughTheLimitsBandSlowsDownLevelAtTheBand) {
    fillPerformanceTables(perf);
    for (const uint32_t kind : {kAltitudeAt, kAltitudeAtOrBelow}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        buildPredictionRoute(plan, 20, 20.0);
        inputs.descentSpeeds = {290, 0.0};
        constrain(17, kind, 8000, kPhaseDescent);
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        EXPECT_NEAR(plan.planned(17).pathAngle, 3.0f, 0.05f) << "the default slope";
        EXPECT_EQ(legsMarked(""), std::vector<std::size_t>{17});
        const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
        DescentPath path;
        path.build(plan, prediction[PerfPrediction::TodDistance],
                   prediction[PerfPrediction::TodAltitude], std::numeric_limits<float>::quiet_NaN(),
                   band);
        DescentPath::Point start;
        DescentPath::Point end;
        ASSERT_TRUE(path.nextLevelPart(legEnd(16), start, end));
        EXPECT_FLOAT_EQ(start.altitude, band);
        EXPECT_NEAR(end.distance - start.distance, 5.0, 0.05) << "the slowing allowance";
        EXPECT_GT(start.distance, legEnd(16));
        EXPECT_LT(end.distance, legEnd(17));
        EXPECT_EQ(plan.planned(17).predictedAltitude, 8000);
    }
}

// The descent's path is 3 degrees through the air. A wind from behind makes it shallower over
// the ground, more so where the air is thick and the speed low, and the descent starts earlier;
// a wind from ahead leaves the 3 degrees over the ground, which idle flies anyway.
TEST_F(RoutePrediction, AWindFromBehindMakesTheDescentShallowerOverTheGround) {
    fillPerformanceTables(perf);
    perfInit.crzWindStrength = 40;
    auto descend = [&](int32_t windFrom, std::vector<float>& angles) {
        buildPredictionRoute(plan, 20, 20.0);
        perfInit.crzWindDir = windFrom;
        const float tod = predict(31000.0f)[PerfPrediction::TodDistance];
        angles.clear();
        for (std::size_t i = 0; i < plan.legCount(); ++i) {
            const PlannedLeg leg = plan.planned(i);
            if (leg.predictedPhase == kPhaseDescent && leg.predictedAltitude < 31000) {
                angles.push_back(leg.pathAngle);
            }
        }
        return tod;
    };
    std::vector<float> ahead;
    std::vector<float> behind;
    // The route runs due east.
    const float todAhead = descend(90, ahead);
    const float todBehind = descend(270, behind);
    ASSERT_GE(behind.size(), 3u);
    // The last leg's path is aimed at the runway's threshold height.
    for (const float angle : ahead) {
        EXPECT_NEAR(angle, 3.0f, 1e-3f);
    }
    for (std::size_t i = 0; i < behind.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "descent leg " << i);
        EXPECT_GT(behind[i], 2.4f);
        EXPECT_LT(behind[i], 2.9f);
        if (i > 0) {
            EXPECT_LE(behind[i], behind[i - 1]) << "lower, slower, the wind counts for more";
        }
    }
    EXPECT_LT(todBehind, todAhead - 5.0f) << "a shallower path starts down earlier";
}

// A descent leg takes the time of its miles at the true airspeed of the crew's descent speed, or
// of its own speed constraint; the constraint on the first fix slows only the first leg. A
// descent speed of 310 kt is flown 20 kt below VMO, at 300.
TEST_F(RoutePrediction, EachDescentLegFliesTheDescentSpeedOrItsOwnConstraint) {
    fillPerformanceTables(perf);
    perfInit.descentMode = 2;
    perfInit.manualDescentMach = 0.80;
    // Leg 16 descends on the 3-degree path from 25,475 ft to 19,106 ft.
    constexpr std::size_t kDescentLeg = 16;
    constexpr double kMeanAltitude = 22290.0;
    const struct {
        int32_t descentIas;
        std::size_t constrainedLeg;
        int32_t flown;
    } cases[] = {
        {310, kNoLeg, 300}, {240, kNoLeg, 240},      {240, 0, 240},
        {310, 0, 300},      {310, kDescentLeg, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.descentIas << " kt, 200 kt on leg " << c.constrainedLeg);
        buildPredictionRoute(plan, 20, 20.0);
        perfInit.manualDescentIas = c.descentIas;
        if (c.constrainedLeg != kNoLeg) {
            plan.legs[c.constrainedLeg].vnav.hasSpeed = true;
            plan.legs[c.constrainedLeg].vnav.speed = 200;
        }
        expectSound(predict(31000.0f), plan);
        const double trueAirspeed = Adc::groundSpeedFromCas(
            c.flown, kMeanAltitude, isaTemperatureClamped(kMeanAltitude), 90.0, 0.0, 0.0);
        EXPECT_NEAR(plan.planned(kDescentLeg).prediction.time, 20.0 / trueAirspeed * 3600.0,
                    0.01 * plan.planned(kDescentLeg).prediction.time);
    }
}

TEST_F(RoutePrediction, DegenerateRoutesNeverGiveNaNOrNegativeFuel) {
    fillPerformanceTables(perf);
    auto oneLeg = [](FlightPlan& route) {
        buildPredictionRoute(route, 1, 40.0);
    };
    auto zeroLegs = [](FlightPlan& route) {
        buildPredictionRoute(route, 5, 20.0);
        route.legs[1].distance = 0.0;
        route.legs[3].distance = 0.0;
        route.totalDistance = 60.0;
    };
    auto noTotal = [](FlightPlan& route) {
        buildPredictionRoute(route, 4, 20.0);
        route.totalDistance = 0.0;
    };
    auto constraintAboveCruise = [](FlightPlan& route) {
        buildPredictionRoute(route, 6, 20.0);
        route.legs[0].vnav = {};
        route.legs[0].vnav.hasAltitude = true;
        route.legs[0].vnav.altitude = 45000;
        route.legs[4].vnav.hasAltitude = true;
        route.legs[4].vnav.kind = kAltitudeAtOrBelow;
        route.legs[4].vnav.altitude = -500;
        route.legs[4].vnav.phase = kPhaseDescent;
    };
    auto steepEnteredAngle = [](FlightPlan& route) {
        buildPredictionRoute(route, 6, 5.0);
        route.legs[3].vnav.hasAltitude = true;
        route.legs[3].vnav.kind = kAltitudeAt;
        route.legs[3].vnav.altitude = 20000;
        route.legs[4].vnav.pathAngleEntered = true;
        route.legs[4].vnav.pathAngle = 0.0f;
    };
    const struct {
        const char* name;
        void (*build)(FlightPlan&);
        bool airborne;
    } cases[] = {
        {"one leg", oneLeg, false},
        {"legs without length", zeroLegs, false},
        {"no total distance", noTotal, false},
        {"constraints above the cruise and below the ground", constraintAboveCruise, false},
        {"a flat entered angle after a high constraint", steepEnteredAngle, false},
        {"one leg in flight", oneLeg, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(plan);
        inputs.airborne = c.airborne;
        inputs.altitude = c.airborne ? 12000.0f : 0.0f;
        inputs.activeLegFlown = c.airborne ? 10.0f : 0.0f;
        inputs.fuelInTanks = 8000.0f;
        const PerfPrediction prediction = predict(31000.0f);
        expectSound(prediction, plan);
        EXPECT_LE(prediction[PerfPrediction::TocDistance],
                  prediction[PerfPrediction::TodDistance] + 0.01f);
    }
}

// In the air the fuel on board at each fix is what the tanks hold now less what the legs burn
// from the aircraft on. Counted off the fuel at the last fix passed, the fuel burned since that
// fix was still on board at every fix ahead, at the tops and at the destination.
TEST_F(RoutePrediction, InTheAirTheFuelOnBoardCountsDownFromTheTanksNow) {
    perfInit.fuelAtLastFix = 7300.0f;
    const PerfPrediction prediction = predictInCruiseOnLegFive();
    float burned = 0.0f;
    for (std::size_t i = 5; i < plan.legCount(); ++i) {
        burned += plan.planned(i).prediction.fuel;
        EXPECT_NEAR(plan.planned(i).prediction.fuelRemaining, 7000.0f - burned, 0.5f) << i;
    }
    EXPECT_NEAR(plan.predictedEndFuel(), 7000.0f - burned, 0.5f);
    EXPECT_NEAR(prediction[PerfPrediction::TodFuelOnBoard],
                7000.0f - prediction[PerfPrediction::TodFuel], 0.5f);
}

TEST_F(RoutePrediction, InCruiseTheLegsBehindCountNoTimeOrFuel) {
    const PerfPrediction prediction = predictInCruiseOnLegFive();
    expectSound(prediction, plan);
    EXPECT_EQ(prediction[PerfPrediction::TocDistance], 0.0f) << "the climb is behind";
    EXPECT_EQ(prediction[PerfPrediction::TocTime], 0.0f);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(plan.planned(i).prediction.time, 0.0f) << i;
        EXPECT_EQ(plan.planned(i).prediction.fuel, 0.0f) << i;
        EXPECT_FLOAT_EQ(plan.planned(i).prediction.distance, 20.0f) << i;
    }
    EXPECT_NEAR(plan.planned(5).prediction.time * 2.0f, plan.planned(6).prediction.time, 1.0f)
        << "half of the active leg is left";
    EXPECT_EQ(plan.planned(6).predictedAltitude, 31000);
    EXPECT_FLOAT_EQ(plan.planned(19).prediction.fuelRemaining, plan.predictedEndFuel());
    EXPECT_LT(plan.predictedEndFuel(), 7000.0f);
}

// In the cruise the aircraft may fly another speed than the cruise's (levelled off at the
// climb's, or the crew back from its own): the speed is given back or gained on the active leg.
// Slowing saves on level flight, never more than idle saves over the cruise left; speeding up
// costs; unknown, or the cruise's own, it changes nothing.
TEST_F(RoutePrediction, InCruiseTheSpeedFlownNowGoesToTheCruisesOnTheActiveLeg) {
    struct Case {
        const char* name;
        float overCruise;
        int sign;
    };
    const PerfPrediction atCruise = predictInCruiseOnLegFive();
    const float cruiseSpeed = schedule.cruiseSpeedAt(31000.0f);
    ASSERT_GT(cruiseSpeed, 200.0f);
    inputs.indicatedAirspeed = cruiseSpeed;
    EXPECT_FLOAT_EQ(predictInCruiseOnLegFive()[PerfPrediction::TodFuel],
                    atCruise[PerfPrediction::TodFuel]);
    for (const Case& c : {Case{"faster", 30.0f, -1}, Case{"slower", -30.0f, 1}}) {
        inputs.indicatedAirspeed = cruiseSpeed + c.overCruise;
        const PerfPrediction prediction = predictInCruiseOnLegFive();
        expectSound(prediction, plan);
        const float change =
            prediction[PerfPrediction::TodFuel] - atCruise[PerfPrediction::TodFuel];
        EXPECT_GT(change * static_cast<float>(c.sign), 1.0f) << c.name;
        EXPECT_LT(std::fabs(change), 0.2f * atCruise[PerfPrediction::TodFuel]) << c.name;
        EXPECT_FLOAT_EQ(prediction[PerfPrediction::TodTime], atCruise[PerfPrediction::TodTime])
            << c.name;
    }
}

// ATC's lower level given near the top of descent: the fixes passed on the way down to it were
// crossed above it, the last one at the level, and the next fix is the descent's. The descent
// still starts from the new level ahead of the aircraft, 3 degrees above the destination: walked
// back over the fixes behind, it began 58 nm after the route's start.
TEST_F(RoutePrediction, ALowerCruiseGivenInTheCruiseKeepsTheTopOfDescentAhead) {
    fillPerformanceTables(perf);
    buildPredictionRoute(plan, 20, 20.0);
    perfInit.cruiseReached = perfInit.climbDone = true;
    inputs.fuelInTanks = 7000.0f;
    inputs.airborne = true;
    inputs.altitude = 22000.0f;
    inputs.activeLegFlown = 1.0f;
    plan.activeLeg = 16;
    for (std::size_t i = 0; i < plan.activeLeg; ++i) {
        LegConstraints& passed = plan.legs[i].vnav;
        passed.crossed = true;
        passed.crossedAltitude = i + 2 < plan.activeLeg   ? 31000
                                 : i + 1 < plan.activeLeg ? 26100
                                                          : 22000;
        passed.crossedPhase = kPhaseNone;
    }
    constrain(16, kAltitudeAtOrBelow, 20000, kPhaseDescent);
    const PerfPrediction prediction = predict(22000.0f);
    expectSound(prediction, plan);
    const float tod = prediction[PerfPrediction::TodDistance];
    EXPECT_GT(tod, legEnd(plan.activeLeg - 1) + 1.0)
        << "the top of descent lies ahead of the aircraft";
    EXPECT_NEAR(400.0f - tod, 22000.0f / std::tan(3.0f / kDegreesPerRadianFloat) / 6079.4f, 0.5f);
}

TEST_F(RoutePrediction, AnUnusableRouteGivesAZeroSummary) {
    buildPredictionRoute(plan, 3, 10.0);
    plan.activeLeg = 3;
    const PerfPrediction prediction = predict(20000.0f);
    for (const float item : prediction.items) {
        EXPECT_EQ(item, 0.0f);
    }
}

// Everything a prediction gives: the summary and, leg by leg, what the pages and VNAV read.
struct PredictedFigures {
    std::vector<float> summary;
    std::vector<std::vector<float>> legs;
    std::vector<std::string> markers;

    bool operator==(const PredictedFigures&) const = default;
};

PredictedFigures figuresOf(const PerfPrediction& summary, const FlightPlan& plan) {
    PredictedFigures figures{{std::begin(summary.items), std::end(summary.items)}, {}, {}};
    figures.summary.push_back(static_cast<float>(plan.timeToGo()));
    figures.summary.push_back(plan.predictedEndFuel());
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        const PlannedLeg vnav = plan.planned(i);
        const LegPrediction& leg = vnav.prediction;
        figures.legs.push_back(
            {leg.time, leg.fuel, leg.distance, leg.fuelRemaining,
             static_cast<float>(plan.legTime(i)), static_cast<float>(vnav.altitude),
             static_cast<float>(vnav.predictedAltitude), static_cast<float>(vnav.kind),
             vnav.pathAngle, static_cast<float>(vnav.predictedPhase),
             static_cast<float>(vnav.cruise)});
        for (const PilotPoint& marker : plan.plannedMarkers(i)) {
            figures.markers.push_back(marker.ident + "@" + std::to_string(marker.latitude) + "," +
                                      std::to_string(marker.longitude));
        }
    }
    return figures;
}

// The plan's whole record as entered, laid out and flown: every key it saves, taken with no
// prediction, and what it keeps unsaved (each leg's drawn path and temperatures).
std::vector<std::string> recordOf(const FlightPlan& plan) {
    FlightPlan withoutPrediction = plan;
    withoutPrediction.setProfile({});
    std::vector<platform::profile::Entry> fields;
    StateFile saving;
    saving.savedFields = &fields;
    EXPECT_TRUE(withoutPrediction.save(Fs9Reader(), saving, "FMC", "plan"));
    std::vector<std::string> record;
    for (const platform::profile::Entry& field : fields) {
        record.push_back(field.key + "=" + field.value);
    }
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        std::ostringstream unsaved;
        unsaved << "leg " << i << ": " << leg.temperature << " C at " << leg.temperatureAltitude
                << " ft, path";
        for (const PathSegment& piece : leg.drawnPath()) {
            unsaved << " " << piece.startLatitude << "," << piece.startLongitude << "-"
                    << piece.endLatitude << "," << piece.endLongitude << "/" << piece.length();
        }
        record.push_back(unsaved.str());
    }
    return record;
}

// A plan of random legs with random constraints, a cruise altitude and an aircraft somewhere on
// it: predicted twice, from a copy of the plan taken before the first prediction, from the plan
// saved and loaded and after a prediction for another cruise altitude, the figures are the same
// to the last bit; typing every constraint again as it stands changes nothing; and no prediction
// writes anything into the plan's record.
TEST_F(RoutePrediction, PredictionsDependOnlyOnThePlanTheEntriesAndTheAircraft) {
    fillPerformanceTables(perf);
    const Fs9Reader reader;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const auto uniform = [&](double low, double high) {
            return std::uniform_real_distribution<double>(low, high)(random);
        };
        const auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        const std::size_t legs = static_cast<std::size_t>(pick(4, 24));
        buildPredictionRoute(plan, legs, uniform(6.0, 40.0));
        for (int n = pick(0, 4); n > 0; --n) {
            const auto index = static_cast<std::size_t>(pick(0, static_cast<int>(legs) - 2));
            const auto kind = static_cast<uint32_t>(pick(kAltitudeAt, kAltitudeWindow));
            const int32_t altitude = 1000 * pick(3, 24);
            constrain(index, kind, altitude, pick(0, 1) ? kPhaseClimb : kPhaseDescent);
            plan.legs[index].vnav.altitude2 = kind == kAltitudeWindow ? altitude + 3000 : 0;
        }
        const auto cruise = static_cast<float>(1000 * pick(8, 37));
        perfInit.crzWindDir = pick(0, 359);
        perfInit.crzWindStrength = pick(0, 1) * pick(0, 80);
        perfInit.crzWindAlt = 30000;
        perfInit.cruiseReached = perfInit.climbDone = perfInit.descentStarted = false;
        inputs.airborne = pick(0, 1) != 0;
        inputs.altitude = 0.0f;
        inputs.activeLegFlown = 0.0f;
        plan.activeLeg = 0;
        if (inputs.airborne) {
            plan.activeLeg = static_cast<uint32_t>(pick(0, static_cast<int>(legs) - 1));
            inputs.activeLegFlown =
                static_cast<float>(uniform(0.0, plan.legs[plan.activeLeg].distance));
            inputs.altitude = static_cast<float>(uniform(1500.0, cruise));
            inputs.sensedWind = {static_cast<float>(pick(0, 359)), static_cast<float>(pick(0, 60))};
            perfInit.cruiseReached = perfInit.climbDone = pick(0, 2) == 0;
            perfInit.descentStarted = perfInit.cruiseReached && pick(0, 1) != 0;
        }
        for (std::size_t i = 0; i < plan.activeLeg; ++i) {
            LegConstraints& passed = plan.legs[i].vnav;
            passed.crossed = true;
            passed.crossedAltitude = 100 * pick(15, static_cast<int>(cruise) / 100);
            passed.crossedPhase = static_cast<uint32_t>(pick(kPhaseNone, kPhaseDescent));
        }
        const FlightPlan entered = plan;
        const PredictedFigures first = figuresOf(predict(cruise), plan);
        EXPECT_EQ(recordOf(plan), recordOf(entered)) << "the plan's record after a prediction";
        EXPECT_EQ(figuresOf(predict(cruise), plan), first) << "predicted again";
        for (std::size_t i = 0; i < legs; ++i) {
            const LegConstraints& before = entered.legs[i].vnav;
            const LegConstraints& after = plan.legs[i].vnav;
            EXPECT_EQ(after, before) << "the record of leg " << i << " as entered and crossed";
            EXPECT_EQ(std::tie(after.crossed, after.crossedAltitude, after.crossedPhase),
                      std::tie(before.crossed, before.crossedAltitude, before.crossedPhase))
                << "the crossing of leg " << i << " as sequencing recorded it";
            if (before.hasAltitude) {
                EXPECT_EQ(std::tie(after.hasAltitude, after.kind, after.altitude, after.altitude2,
                                   after.phase),
                          std::tie(before.hasAltitude, before.kind, before.altitude,
                                   before.altitude2, before.phase))
                    << "the constraint entered on leg " << i;
            }
        }

        FlightPlan copy = entered;
        const PlanSpeedSchedule onCopy{schedules, perfInit, envelope, copy};
        const PerfPrediction fromCopy =
            RoutePredictions(perf, onCopy).predictFlightPlan(copy, cruise, inputs);
        EXPECT_EQ(figuresOf(fromCopy, copy), first) << "from a fresh copy of the plan";

        std::vector<platform::profile::Entry> fields;
        StateFile saving;
        saving.savedFields = &fields;
        ASSERT_TRUE(plan.save(reader, saving, "FMC", "activeFpl"));
        platform::profile::Document document;
        ASSERT_TRUE(document.setAll(fields));
        StateFile reading;
        reading.document = &document;
        FlightPlan loaded;
        ASSERT_TRUE(loaded.load(reader, reading, "FMC", "activeFpl"));
        const PlanSpeedSchedule onLoaded{schedules, perfInit, envelope, loaded};
        const PerfPrediction fromLoaded =
            RoutePredictions(perf, onLoaded).predictFlightPlan(loaded, cruise, inputs);
        EXPECT_EQ(figuresOf(fromLoaded, loaded), first) << "from the plan saved and loaded";

        for (std::size_t i = plan.activeLeg; i < legs; ++i) {
            if (plan.legs[i].vnav.hasAltitude) {
                LegConstraints& vnav = plan.legs[i].vnav;
                vnav = entered.legs[i].vnav;
            }
        }
        EXPECT_EQ(figuresOf(predict(cruise), plan), first) << "every constraint typed again";

        const auto other = static_cast<float>(1000 * pick(8, 37));
        predict(other);
        EXPECT_EQ(figuresOf(predict(cruise), plan), first)
            << "after a prediction for " << other << " ft";
        EXPECT_EQ(recordOf(plan), recordOf(entered)) << "the plan's record after every prediction";
    }
}

} // namespace
} // namespace tavi::test

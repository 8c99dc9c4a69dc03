// One whole FMS frame in flight with a 40-leg active plan: position, LNAV, learning and the
// database's present position; and a full performance prediction of a 100-leg route and of one
// of 10,000 legs.
#include "fms/Fms.h"

#include "cdu/PerfInit.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/RoutePredictions.h"
#include "fms/SpeedSchedules.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/FlightScenario.h"
#include "support/PredictionRoute.h"

#include <benchmark/benchmark.h>
#include <iterator>
#include <string>

namespace {

constexpr std::size_t kPlanLegs = 40;

// The test region's waypoints in turn, from near the aircraft northwards and back.
void buildPlan(tavi::Fms& fms) {
    const char* const idents[] = {"P", "Q", "R", "S", "T", "TWIN", "K5", "K4", "K3", "K2", "K1"};
    const tavi::FlightPlanContext& context = fms.planContext();
    std::size_t next = 0;
    while (tavi::activeFlightPlan.legCount() < kPlanLegs) {
        std::vector<tavi::Waypoint> found;
        fms.navDatabase().searchWpts(idents[next++ % std::size(idents)], found);
        if (!found.empty()) {
            tavi::activeFlightPlan.insertWaypoint(found.front(), tavi::activeFlightPlan.legCount(),
                                                  false, context);
        }
    }
}

void fmsFrame(benchmark::State& state) {
    tavi::test::FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 8000.0, 0.0, 250.0);
    tavi::Fms& fms = *flight.aircraft().fms();
    buildPlan(fms);
    flight.fly(1.0);
    for (auto _ : state) {
        fms.update(flight.aircraft());
    }
    state.counters["powered"] = fms.powered ? 1.0 : 0.0;
    state.counters["legs"] = static_cast<double>(tavi::activeFlightPlan.legCount());
    tavi::activeFlightPlan.clear(fms.planContext());
}
BENCHMARK(fmsFrame)->Unit(benchmark::kMicrosecond);

// The route's prediction: legs of that length (nm), in a wind from behind (kt), which shapes the
// descent.
void predictRoute(benchmark::State& state, std::size_t legs, double legLength, int32_t wind) {
    tavi::FmsPerf perf;
    tavi::test::fillPerformanceTables(perf);
    tavi::PerfInit perfInit;
    perfInit.passengerCount = 20;
    perfInit.cargoWeight = 1000.0;
    perfInit.fuelWeight = 12000.0;
    tavi::SpeedEnvelope envelope;
    tavi::FlightPlan plan;
    tavi::test::buildPredictionRoute(plan, legs, legLength);
    const tavi::CruiseLevel cruise;
    tavi::SpeedSchedules schedules(perfInit, cruise, envelope);
    const tavi::PlanSpeedSchedule schedule(schedules, perfInit, envelope, plan);
    const tavi::RoutePredictions predictions(perf, schedule);
    tavi::RoutePredictions::Inputs inputs;
    inputs.perfInit = &perfInit;
    // The route runs east.
    perfInit.crzWindDir = 270;
    perfInit.crzWindStrength = wind;
    for (auto _ : state) {
        benchmark::DoNotOptimize(predictions.predictFlightPlan(plan, 35000.0f, inputs));
    }
    state.counters["legs"] = static_cast<double>(plan.legCount());
}

// 100 legs of 12 nm; the argument is the wind from behind (kt).
void routePrediction(benchmark::State& state) {
    predictRoute(state, 100, 12.0, static_cast<int32_t>(state.range(0)));
}
BENCHMARK(routePrediction)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

// The most points a stored plan holds, legs of a mile, in still air.
void longRoutePrediction(benchmark::State& state) {
    predictRoute(state, 10000, 1.0, 0);
}
BENCHMARK(longRoutePrediction)->Unit(benchmark::kMillisecond);

// Reversals of 160-170 degrees onto legs of 4-6 nm at 480 kt, in turns at either hand, from a
// first leg north of the aircraft: the turn onto each leg rolls out beside it past its fix, which
// lies inside the turn's circle, and the leg's path is found round that circle by the shortest
// way on to its fix.
tavi::FlightPlan reversalsPlan() {
    constexpr double kChanges[] = {165.0, 160.0, -165.0, -170.0, 165.0, -160.0, 170.0, 165.0};
    constexpr double kLengths[] = {5.0, 4.0, 5.5, 4.5, 6.0, 5.0, 4.0, 5.5};
    tavi::FlightPlan plan;
    plan.org.kind = tavi::WaypointKind::Airport;
    plan.org.ident = "KAAA";
    plan.org.latitude = 47.0;
    plan.org.longitude = 8.0;
    tavi::Waypoint fix;
    fix.kind = tavi::WaypointKind::DatabaseWaypoint;
    fix.latitude = 47.5;
    fix.longitude = 8.0;
    double course = 0.0;
    for (std::size_t k = 0; k <= std::size(kChanges); ++k) {
        fix.ident = "R" + std::to_string(k);
        fix.id = 7000 + static_cast<int32_t>(k);
        tavi::FlightPlanLeg leg;
        leg.wpt = fix;
        plan.legs.push_back(leg);
        if (k < std::size(kChanges)) {
            course = tavi::normalize360(course + kChanges[k]);
            tavi::GcNav(fix.latitude, fix.longitude)
                .destination(course, kLengths[k], fix.latitude, fix.longitude);
        }
    }
    plan.dest = plan.legs.back().wpt;
    return plan;
}

// The plan laid out anew, as after an edit, by the FMS in cruise.
void reversalsLayout(benchmark::State& state) {
    tavi::test::FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 35000.0, 0.0, 280.0);
    tavi::Fms& fms = *flight.aircraft().fms();
    flight.fly(1.0);
    tavi::FlightPlan plan = reversalsPlan();
    for (auto _ : state) {
        plan.recalculate(fms.planContext());
    }
    state.counters["legs"] = static_cast<double>(plan.legCount());
}
BENCHMARK(reversalsLayout)->Unit(benchmark::kMicrosecond);

} // namespace

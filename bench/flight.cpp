// The closed-loop LNAV flight of the test region: the whole module flying a five-leg route on
// the stand-in's flight model, in simulated seconds per second of wall-clock time, and a route
// that turns back; and the FMS's frame after a change of the route, predicted.
#include "FrameBudget.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "support/CduInitialisation.h"
#include "support/LnavRoute.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr double kSecondsPerIteration = 10.0;

// The route set up and coupled; false, the benchmark skipped, when it was not.
bool coupled(benchmark::State& state, tavi::test::LnavRoute& route) {
    if (!route.setUp()) {
        state.SkipWithError("the route could not be loaded and coupled");
        return false;
    }
    return true;
}

// The route flown on, kSecondsPerIteration each iteration.
void flyOn(benchmark::State& state, tavi::test::LnavRoute& route) {
    if (!coupled(state, route)) {
        return;
    }
    for (auto _ : state) {
        route.fly(kSecondsPerIteration);
    }
    state.counters["simulated_seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSecondsPerIteration,
                           benchmark::Counter::kIsRate);
}

void lnavRouteFlight(benchmark::State& state) {
    tavi::test::FlightScenario flight;
    tavi::test::LnavRoute route(flight);
    flyOn(state, route);
}
// Ninety iterations fly the 62 nm route from ZZAA to ZZAE.
BENCHMARK(lnavRouteFlight)->Iterations(90)->Unit(benchmark::kMillisecond);

// The route north to WPA and back south past ZZAA to WPB: the turn back at WPA is an arc of
// some 170 degrees, drawn on the map in chords between points worked out round its circle.
constexpr std::array<tavi::test::RouteFix, 3> kReversal{{
    {"WPA", 47.1667, 8.0},
    {"WPB", 46.9, 8.02},
    {"ZZAE", 46.7, 8.0},
}};

void lnavReversalFlight(benchmark::State& state) {
    tavi::test::FlightScenario flight;
    tavi::test::LnavRoute route(flight, kReversal, tavi::test::LnavRoute::kSpeed);
    flyOn(state, route);
}
// Forty iterations fly from ZZAA round the turn at WPA and back south past ZZAA.
BENCHMARK(lnavReversalFlight)->Iterations(40)->Unit(benchmark::kMillisecond);

// The FMS's frame after a change of the route flown, with PERFORMANCE INIT confirmed: the legs
// laid out anew, the route predicted, its turns laid out again for the speeds VNAV will command
// there and predicted again on the new paths while a layout moves them.
void lnavRouteChangeFrame(benchmark::State& state) {
    tavi::test::FlightScenario flight;
    tavi::test::LnavRoute route(flight);
    if (!coupled(state, route)) {
        return;
    }
    tavi::Fms& fms = route.fms();
    if (tavi::test::enterLoadedAircraft(fms.perfInit(), 6000) != nullptr) {
        state.SkipWithError("PERFORMANCE INIT refused the weights");
        return;
    }
    tavi::test::confirmPerformanceByKeys(fms);
    route.fly(1.0);
    if (!fms.predictionsAvailable()) {
        state.SkipWithError("the route was not predicted");
        return;
    }
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        tavi::activeFlightPlan.recalculate(fms.planContext());
        fms.update(flight.aircraft());
    }
    budget.count(state);
}
BENCHMARK(lnavRouteChangeFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// The aircraft's frame against the 18 Hz frame budget: one tick of the stand-in with the whole
// module flying a coupled LNAV route (every system and the screens' updates, without drawing,
// which the screen benchmarks measure), and the stand-in's tick alone with no module loaded, so
// that the module's share is the difference of the two.
#include "FrameBudget.h"
#include "support/LnavRoute.h"
#include "support/ModuleHarness.h"

#include <benchmark/benchmark.h>

namespace {

// Ticks of the route: 200 s of flight over its first legs and turns.
constexpr int kRouteTicks = 3600;

void aircraftTickInFlight(benchmark::State& state) {
    tavi::test::FlightScenario flight;
    tavi::test::LnavRoute route(flight);
    if (!route.setUp()) {
        state.SkipWithError("the route could not be loaded and coupled");
        return;
    }
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        flight.simulator().step();
    }
    budget.count(state);
}
BENCHMARK(aircraftTickInFlight)->Iterations(kRouteTicks)->Unit(benchmark::kMicrosecond);

void standInTickAlone(benchmark::State& state) {
    tavi::test::ModuleHarness harness;
    harness.simulator.placeInFlight(
        tavi::test::LnavRoute::kOrigin.latitude, tavi::test::LnavRoute::kOrigin.longitude,
        tavi::test::LnavRoute::kAltitude, 0.0, tavi::test::LnavRoute::kSpeed);
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        harness.simulator.step();
    }
    budget.count(state);
}
BENCHMARK(standInTickAlone)->Iterations(kRouteTicks)->Unit(benchmark::kMicrosecond);

void tokenRefresh(benchmark::State& state) {
    tavi::test::ModuleHarness module;
    tavi::FsTokensReader tokens;
    for (auto _ : state) {
        tokens.refresh();
        benchmark::DoNotOptimize(tokens.records.data());
    }
}
BENCHMARK(tokenRefresh);

} // namespace

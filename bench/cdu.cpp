// One CDU frame: the page engine writes a full page into the character cells and the CDU
// screen paints all 216 of them, against the screen's share of the 18 Hz frame.
#include "FrameBudget.h"
#include "cdu/CduScreen.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "displays/CduDisplay.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/gfx/Surface.h"
#include "support/AvionicsBench.h"
#include "support/CduInitialisation.h"
#include "support/NavFixtureFiles.h"
#include "support/PredictionRoute.h"

#include <benchmark/benchmark.h>

namespace {

// Every row of the page filled: labels small, data large, in all the colours, with prompts.
void writeFullPage(tavi::CduScreen& screen) {
    using tavi::CduColour;
    screen.drawTitle("ACTIVE FLT PLAN");
    screen.drawPageNumber(1, 3);
    const CduColour colours[] = {CduColour::Green,  CduColour::Cyan,  CduColour::Magenta,
                                 CduColour::Yellow, CduColour::Amber, CduColour::Red};
    for (int32_t row = 1; row < 7; ++row) {
        const bool label = row % 2 == 1;
        screen.putText(row, 0,
                       label ? " 045\xC2\xB0  12.4NM   250/FL100" : "KAAA01  N4530.0W12245.5",
                       label ? CduColour::White : colours[row % 6], !label, row == 4);
    }
    screen.drawLeftPrompt("DEPARTURE", false, 7);
    screen.drawRightPrompt("ARRIVAL", false, 7);
}

void cduFrame(benchmark::State& state) {
    tavi::test::AvionicsBench bench;
    tavi::Fms& fms = bench.fms;
    fms.pages()[tavi::cdu_page::kNavIdent].draw = [&fms] {
        writeFullPage(fms.screen());
    };
    fms.setScratchpad("KAAA/KBBB");
    auto& display = *static_cast<tavi::CduDisplay*>(bench.aircraft().display(tavi::kCduDisplay));
    tavi::platform::gfx::Surface surface(370, 240);
    surface.setLogicalSize(tavi::CduDisplay::kWidth, tavi::CduDisplay::kHeight);
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        fms.drawPage();
        display.draw(surface, 370, 240, false);
        benchmark::DoNotOptimize(surface.pixel(20, 20));
    }
    budget.count(state);
}
BENCHMARK(cduFrame)->Unit(benchmark::kMicrosecond);

// CRUISE's second sub-page walks the range down to the reserve in 10 nm steps on every frame it
// is shown: here some 20 000 lb of fuel over a reserve of 2000 lb.
void cruiseRangePage(benchmark::State& state) {
    tavi::test::AvionicsBench bench{[](tavi::sim::Simulator& simulator) {
        tavi::test::writeRegionDatabase(simulator.root());
    }};
    bench.useModuleFms();
    bench.step();
    tavi::Fms& fms = *bench.aircraft().fms();
    tavi::test::fillPerformanceTables(fms.performance());
    tavi::test::buildPredictionRoute(tavi::activeFlightPlan, 4, 60.0);
    tavi::PerfInit& perf = fms.perfInit();
    if (tavi::test::enterLoadedAircraft(perf, 35000) != nullptr) {
        state.SkipWithError("PERFORMANCE INIT refused the weights");
        return;
    }
    tavi::test::confirmPerformanceByKeys(fms);
    if (!fms.predictionsAvailable()) {
        state.SkipWithError("CONFIRM INIT did not confirm");
        return;
    }
    perf.passengerCount = 4;
    perf.cargoWeight = 500.0;
    perf.fuelWeight = 20000.0;
    fms.setPage(tavi::cdu_page::kCruise, 2);
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        fms.drawPage();
        benchmark::DoNotOptimize(fms.screen().cell(2, 1));
    }
    budget.count(state);
    tavi::resetGlobalFlightPlans();
}
BENCHMARK(cruiseRangePage)->Unit(benchmark::kMicrosecond);

} // namespace

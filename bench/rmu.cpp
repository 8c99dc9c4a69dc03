// One radio management unit frame in its busiest pages, against the 18 Hz frame: the radio
// page with every label lit, and the navigation backup page with a VOR and an NDB on the arc,
// both readouts and the DME.
#include "displays/Rmu.h"

#include "FrameBudget.h"
#include "avionics/Radio.h"
#include "avionics/Transponder.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/PanelTokens.h"
#include "support/AvionicsBench.h"

#include <benchmark/benchmark.h>
#include <utility>

namespace {

void drawFrames(benchmark::State& state, tavi::test::AvionicsBench& bench, tavi::Rmu& rmu) {
    tavi::platform::gfx::Surface surface(180, 225);
    surface.setLogicalSize(tavi::Rmu::kWidth, tavi::Rmu::kHeight);
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        rmu.draw(surface, 180, 225, false);
        benchmark::DoNotOptimize(surface.pixel(90, 90));
    }
    bench.step();
    budget.count(state);
}

tavi::Rmu& rmuOf(tavi::test::AvionicsBench& bench) {
    return *static_cast<tavi::Rmu*>(bench.aircraft().display(tavi::kRmuLeft));
}

void rmuRadioPage(benchmark::State& state) {
    tavi::test::AvionicsBench bench([](tavi::sim::Simulator& simulator) {
        simulator.panel.setCalculatorResult("(A:ATC FLIGHT NUMBER, string)",
                                            {0.0, 0, "TAV1234", true});
    });
    tavi::Rmu& rmu = rmuOf(bench);
    tavi::Radio& radio = *bench.aircraft().radio();
    radio.transponderIdent(bench.now());
    radio.unit(1).toggleSquelch();
    radio.unit(1).toggleComBandwidth();
    tavi::TransponderMode = tavi::kTransponderTaRa;
    drawFrames(state, bench, rmu);
    tavi::TransponderMode = tavi::kTransponderStandby;
}
BENCHMARK(rmuRadioPage)->Unit(benchmark::kMicrosecond);

void rmuNavBackupPage(benchmark::State& state) {
    tavi::test::AvionicsBench bench;
    tavi::Rmu& rmu = rmuOf(bench);
    rmu.setPage(tavi::Rmu::kNavBackupPage);
    bench.ahrs.holdHeading(85.0f);
    // A VOR with DME and an NDB, as receiver 1 reads them of the simulator.
    tavi::sim::Panel& panel = bench.panel();
    panel.setToken(tavi::kMagneticHeadingToken, 85.0);
    for (const auto& [name, value] : {std::pair{"NAV SIGNAL", 1.0},
                                      {"NAV HAS NAV", 1.0},
                                      {"NAV RADIAL", 250.0},
                                      {"NAV HAS DME", 1.0},
                                      {"NAV DME", 12.3},
                                      {"ADF SIGNAL", 1.0},
                                      {"ADF RADIAL", 15.0}}) {
        panel.setVariable(name, 1, value);
    }
    bench.step();
    drawFrames(state, bench, rmu);
}
BENCHMARK(rmuNavBackupPage)->Unit(benchmark::kMicrosecond);

} // namespace

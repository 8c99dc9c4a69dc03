// One EICAS frame in its busiest state: both engines running with every annunciation, the ITT
// caution arcs, alert boxes on the oil, fuel and APU values, and a message list longer than the
// screen with its status line, against the screen's share of the 18 Hz frame.
#include "displays/Eicas.h"

#include "FrameBudget.h"
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "platform/gfx/Surface.h"
#include "support/AvionicsBench.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void busiestState(tavi::test::AvionicsBench& bench) {
    tavi::Aircraft& aircraft = bench.aircraft();
    // Both tanks low, at one pound per gallon, as the fuel system reads them.
    bench.panel().setToken(tavi::kFuelWeightPerGallonToken, 1.0);
    bench.panel().setToken(tavi::kLeftTankToken, 700.0);
    bench.panel().setToken(tavi::kRightTankToken, 400.0);
    bench.step();
    for (tavi::JetEngine* engine : {aircraft.engine1(), aircraft.engine2()}) {
        engine->channelAPowered = true;
        engine->n1Percent = 101.3f;
        engine->n2Percent = 98.7f;
        engine->itt = 905.0f;
        engine->fuelFlow = 2345.0f;
        engine->oilPressure = 45.0f;
        engine->oilTemperature = 130.0f;
        engine->vibration = 3.9f;
        engine->combustion = true;
        engine->ignitionOn = true;
        engine->ignitorA = true;
        engine->ignitorB = true;
    }
    // CLB selected at 5000 ft, as high above the lift-off.
    bench.ahrs.onGround = false;
    bench.adc.pressureAltitude = 5000.0f;
    bench.step();
    aircraft.fadec()->selectThrustRating(tavi::kClimbRating);
    bench.network.apu.knob = tavi::electric::Apu::kKnobOn;
    bench.network.apu.speed = 106.0f;
    bench.network.apu.egt = 700.0f;
    tavi::EicasDau& dau = *aircraft.eicasDau();
    for (int i = 0; i < 24; ++i) {
        const tavi::EicasMessage message(bench.now(), i % 3,
                                         static_cast<tavi::EicasMessageId>(300 + i),
                                         "ALERT MESSAGE " + std::to_string(i));
        dau.postMessage(message, message);
    }
    dau.acknowledgeWarnings();
    dau.acknowledgeCautions();
}

void eicasFrame(benchmark::State& state) {
    tavi::test::AvionicsBench bench;
    busiestState(bench);
    auto& eicas = *static_cast<tavi::Eicas*>(bench.aircraft().display(tavi::kEicasDisplay));
    for (int i = 0; i < 4; ++i) {
        eicas.scrollMessages(1);
    }
    tavi::platform::gfx::Surface surface(400, 476);
    surface.setLogicalSize(tavi::Eicas::kWidth, tavi::Eicas::kHeight);
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        eicas.draw(surface, 400, 476, false);
        benchmark::DoNotOptimize(surface.pixel(20, 20));
    }
    budget.count(state);
}
BENCHMARK(eicasFrame)->Unit(benchmark::kMicrosecond);

} // namespace

// One paint of a primary flight display in its busiest state: on an ILS approach with the
// autopilot flying, both bearing pointers on stations, the TCAS self-test drawing its advisory
// bands, and the trend vectors out; against the 18 Hz frame. The steady paints show the picture
// as it stands; the moving ones change the heading, airspeed and altitude a little before every
// paint, as a descending approach does from one frame to the next, so that the parts kept as
// pictures are painted again each time.

#include "displays/Pfd.h"

#include "FrameBudget.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Radio.h"
#include "avionics/Tcas.h"
#include "platform/gfx/Surface.h"
#include "support/FlightScenario.h"
#include "support/IlsApproach.h"
#include "support/PlayedAhrs.h"

#include <benchmark/benchmark.h>

namespace {

void paint(benchmark::State& state, bool arc, bool moving) {
    tavi::test::FlightScenario flight;
    tavi::test::IlsApproach approach(flight);
    approach.setUp();
    flight.flyUntil(
        240.0, [&] { return flight.fd().verticalMode() == tavi::FdVerticalMode::Gs; },
        [&] { approach.fly(); });
    auto& pfd = *dynamic_cast<tavi::Pfd*>(flight.aircraft().display(tavi::kPfdLeft));
    pfd.stepBearingSource(1, tavi::Pfd::kBearingVor);
    pfd.stepBearingSource(2, tavi::Pfd::kBearingAdf);
    if (arc) {
        pfd.toggleHsiFormat();
    }
    flight.aircraft().tcas()->startSelfTest(flight.aircraft());
    flight.fly(1.0, [&] { approach.fly(); });
    tavi::platform::gfx::Surface surface(400, 476);
    surface.setLogicalSize(tavi::Pfd::kWidth, tavi::Pfd::kHeight);
    tavi::test::AhrsPlayedInPlace ahrs(flight.aircraft());
    tavi::Adc& airData = *flight.aircraft().adc();
    float step = moving ? 1.0f : 0.0f;
    const tavi::bench::FrameBudget budget;
    for (auto _ : state) {
        step = -step;
        ahrs->holdHeading(ahrs->unit(1).heading + 0.05f * step);
        airData.smoothedAirspeed += 0.02f * step;
        airData.indicatedAltitude += 0.8f * step;
        pfd.draw(surface, 400, 476, false);
        benchmark::DoNotOptimize(surface.pixel(200, 147));
    }
    budget.count(state);
}

void pfdRoseOnApproach(benchmark::State& state) {
    paint(state, false, false);
}
BENCHMARK(pfdRoseOnApproach)->Unit(benchmark::kMicrosecond);

void pfdArcOnApproach(benchmark::State& state) {
    paint(state, true, false);
}
BENCHMARK(pfdArcOnApproach)->Unit(benchmark::kMicrosecond);

void pfdRoseOnApproachMoving(benchmark::State& state) {
    paint(state, false, true);
}
BENCHMARK(pfdRoseOnApproachMoving)->Unit(benchmark::kMicrosecond);

void pfdArcOnApproachMoving(benchmark::State& state) {
    paint(state, true, true);
}
BENCHMARK(pfdArcOnApproachMoving)->Unit(benchmark::kMicrosecond);

} // namespace

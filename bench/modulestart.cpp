// The module started and stopped again in one process, as a simulator reloads it between flights
// and as the tests run it hundreds of times: ModuleInit with its settings, data, fonts and sound
// output, the first frames, each screen drawn once, and ModuleDeinit. The resources the platform
// layers keep between starts make every start after the first cheaper than the first.
#include "core/Aircraft.h"
#include "displays/PanelElement.h"
#include "platform/gfx/Surface.h"
#include "support/ModuleHarness.h"

#include <benchmark/benchmark.h>

namespace {

void startDrawAndStop() {
    tavi::test::ModuleHarness module;
    module.writeIni("[Startup]\nstartupMode=2\n");
    module.startModule();
    module.simulator.step();
    for (int id = tavi::kPfdLeft; id <= tavi::kClockRight; ++id) {
        tavi::PanelElement* screen = module.aircraft().display(id);
        if (!screen) {
            continue;
        }
        const tavi::LogicalSize size = tavi::PanelElement::logicalSize(id);
        tavi::platform::gfx::Surface surface(static_cast<int>(size.width),
                                             static_cast<int>(size.height));
        surface.setLogicalSize(size.width, size.height);
        screen->draw(surface, surface.pixelWidth(), surface.pixelHeight(), false);
    }
}

void moduleStartAndStop(benchmark::State& state) {
    startDrawAndStop();
    for (auto _ : state) {
        startDrawAndStop();
    }
}
BENCHMARK(moduleStartAndStop)->Unit(benchmark::kMillisecond);

} // namespace

#pragma once

#include "airframe/Electric.h"
#include "airframe/Lights.h"
#include "core/Aircraft.h"
#include "sim/SimClock.h"
#include "support/ModuleHarness.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tavi::test {

// The panel lighting as the crew sets it: night outside, the batteries on where DC bus 1 has no
// power yet, and the panel and flood light switches set for the look; the frames that follow
// light the panel.
inline void lightPanel(ModuleHarness& module, int32_t look) {
    Aircraft& aircraft = module.aircraft();
    module.simulator.clock.setTimeOfDay(sim::SimClock::kNight);
    if (!aircraft.electric()->isPowered(Electric::kDcBus1)) {
        module.simulator.panel.setNamedVariable("TaviBatt1Click", 1.0);
        module.simulator.panel.setNamedVariable("TaviBatt2Click", 1.0);
    }
    Lights& lights = *aircraft.lights();
    if (lights.panelLightsOn() != (look == Lights::kPanelLit)) {
        lights.togglePanelLights(aircraft);
    }
    if (lights.floodLightsOn() != (look == Lights::kFloodLit)) {
        lights.toggleFloodLights(aircraft);
    }
    for (int frame = 0; frame < 3 && lights.panelLighting() != look; ++frame) {
        module.simulator.step();
    }
    ASSERT_EQ(lights.panelLighting(), look) << "the panel lighting the switches give";
}

} // namespace tavi::test

/*
 * Sets the generator's voltage from its engine's combustion, and latches offBus when the generator
 * is disconnected while it had voltage in the last frame.
 */
#include "airframe/Generator.h"

#include "airframe/JetEngine.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "platform/Random.h"

namespace tavi::electric {

void Generator::update(Aircraft& aircraft) {
    const JetEngine* engine = engineNumber == 2 ? aircraft.engine2() : aircraft.engine1();
    const float previousVoltage = voltage;
    if (!engine || !engine->combustion) {
        voltage = 0.0f;
    } else if (voltage == 0.0f) {
        // Drawn once per start: 27.8 to 28.2 V.
        voltage = 27.8f + 0.1f * static_cast<float>(platform::randomDraw() % 5);
    }
    latch(offBus, offBusChanged, !connected && previousVoltage != 0.0f);
}

} // namespace tavi::electric

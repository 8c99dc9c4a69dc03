#pragma once

#include "airframe/Electric.h"

#include <cstdint>

namespace tavi::test {

// The crew's presses and turns that bring the overhead's electrical controls to a wanted
// position: a push button is pressed only when it stands elsewhere.
inline void setAvionicsMaster1(Electric& electric, bool on) {
    if (electric.avionicsMaster1() != on) {
        electric.toggleAvionicsMaster1();
    }
}

inline void setAvionicsMaster2(Electric& electric, bool on) {
    if (electric.avionicsMaster2() != on) {
        electric.toggleAvionicsMaster2();
    }
}

// Side 1's or side 2's avionics master.
inline void setAvionicsMaster(Electric& electric, int side, bool on) {
    if (side == 2) {
        setAvionicsMaster2(electric, on);
    } else {
        setAvionicsMaster1(electric, on);
    }
}

inline void setAcPowerSwitch(Electric& electric, bool on) {
    if (electric.acPowerSwitch() != on) {
        electric.toggleAcPower();
    }
}

inline void setEssentialPowerAuto(Electric& electric, bool automatic) {
    if (electric.essentialPowerAuto() != automatic) {
        electric.toggleEssentialPower();
    }
}

// The GPU button or a generator switch pressed when the source's connection differs.
inline void setSourceSwitch(Electric& electric, Electric::SwitchedSource source, bool on) {
    const electric::PowerSource* sources[] = {&electric.gpu,        &electric.apu,
                                              &electric.generator1, &electric.generator2,
                                              &electric.generator3, &electric.generator4};
    if (sources[source]->connected != on) {
        electric.toggleSourceSwitch(source);
    }
}

inline void setBusTiesKnob(Electric& electric, int32_t position) {
    electric.turnBusTiesKnob(position - electric.busTiesKnob());
}

inline void setShedBusKnob(Electric& electric, int32_t position) {
    electric.turnShedBusKnob(position - electric.shedBusKnob());
}

} // namespace tavi::test

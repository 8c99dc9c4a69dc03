#pragma once

#include "avionics/Adc.h"
#include "core/Aircraft.h"

#include <cstddef>
#include <cstdint>

namespace tavi::test {

// The air data computer with a side's flags (side 1 or 2) held by the test: the failure that
// nothing in the aircraft raises, the power-up self-test, a measurement group's validity. Its
// own frames run as the module's, and write the flags again, unless a stand-in stops them.
class AdcWithHeldFlags : public Adc {
public:
    AdcWithHeldFlags() = default;
    explicit AdcWithHeldFlags(const Adc& running) : Adc(running) {}

    void holdFailed(int side, bool failed) { heldFailed(side) = failed; }
    void holdSelfTest(int side, bool running) { heldSelfTest(side) = running; }
    void holdPowerOnTime(int side, uint32_t at) { heldPowerOnTime(side) = at; }
    void holdInvalid(AirDataGroup group, int side, bool invalid) {
        heldValidity(group, side).invalid = invalid;
    }
};

// Puts in the running computer's slot a copy of it whose flags the test holds; the copy carries
// on from the running one's state.
inline AdcWithHeldFlags& holdAirDataFlags(Aircraft& aircraft) {
    constexpr std::size_t kAdcSlot = 13;
    auto* copy = new AdcWithHeldFlags(*aircraft.adc());
    delete aircraft.systems[kAdcSlot];
    aircraft.systems[kAdcSlot] = copy;
    return *copy;
}

} // namespace tavi::test

#pragma once

#include "avionics/AhrsUnit.h"
#include "core/System.h"

namespace tavi {

class Adc;
class Electric;

// The attitude and heading reference: two units, side 1 and side 2, the module-wide on-ground
// flag and the power state of both sides.
class Ahrs : public System {
public:
    void update(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    // The avionics master switch of the side is off.
    bool side1Unpowered() const { return side1Unpowered_; }
    bool side2Unpowered() const { return side2Unpowered_; }
    bool sideUnpowered(int32_t side) const { return side == 2 ? side2Unpowered_ : side1Unpowered_; }

    // Panel token 60 is non-zero: the on-ground flag of the whole module.
    bool onGround = false;
    AhrsUnit unit1{1};
    AhrsUnit unit2{2};

private:
    void sendGyroEvent(const Aircraft& aircraft) const;

    bool started = false;
    // Now and one frame earlier.
    bool side1Unpowered_ = false;
    bool side1WasUnpowered = false;
    bool side2Unpowered_ = false;
    bool side2WasUnpowered = false;
    Adc* adc = nullptr;
    Electric* electric = nullptr;
};

} // namespace tavi

#pragma once

#include "avionics/AhrsUnit.h"
#include "avionics/SensorValidity.h"
#include "core/Side.h"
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

    // The avionics master switch of side 1 or side 2 is off.
    bool sideUnpowered(int32_t side) const {
        return ofSide(side, side1Unpowered_, side2Unpowered_);
    }
    // The unit of side 1 or side 2.
    const AhrsUnit& unit(int32_t side) const { return ofSide(side, unit1, unit2); }

    // The validity of both sides' attitude and heading: each side is invalid while its avionics
    // master switch is off, and its heading also while its own unit's heading is unreadable.
    void updateValidity(uint32_t now, bool master1On, bool master2On);
    // The validity of side 1's or side 2's attitude and heading.
    const SensorValidity& attitudeValidity(int32_t side) const {
        return ofSide(side, attitudeSide1_, attitudeSide2_);
    }
    const SensorValidity& headingValidity(int32_t side) const {
        return ofSide(side, headingSide1_, headingSide2_);
    }
    // When the attitude, or the heading, of either side last became invalid.
    uint32_t attitudeInvalidSince() const { return attitudeInvalidSince_; }
    uint32_t headingInvalidSince() const { return headingInvalidSince_; }
    // The heading at the moment side 1's, or side 2's, heading became invalid.
    float frozenHeading(int32_t side) const {
        return ofSide(side, frozenHeading1_, frozenHeading2_);
    }

    // Panel token 60 is non-zero: the on-ground flag of the whole module.
    bool onGround = false;

protected:
    // The unit of side 1 or side 2 for the frame's reading: an
    // attitude reference played in place of the simulator's gyros writes its readings here.
    AhrsUnit& readUnit(int32_t side) { return ofSide(side, unit1, unit2); }

private:
    void sendGyroEvent(const Aircraft& aircraft) const;

    AhrsUnit unit1{1};
    AhrsUnit unit2{2};
    bool started = false;
    // Now and one frame earlier.
    bool side1Unpowered_ = false;
    bool side1WasUnpowered = false;
    bool side2Unpowered_ = false;
    bool side2WasUnpowered = false;
    Adc* adc = nullptr;
    Electric* electric = nullptr;
    SensorValidity attitudeSide1_;
    SensorValidity attitudeSide2_;
    SensorValidity headingSide1_;
    SensorValidity headingSide2_;
    uint32_t attitudeInvalidSince_ = 0;
    uint32_t headingInvalidSince_ = 0;
    float frozenHeading1_ = 0.0f;
    float frozenHeading2_ = 0.0f;
};

} // namespace tavi

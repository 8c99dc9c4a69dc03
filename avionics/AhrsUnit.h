#pragma once

#include "avionics/SensorValidity.h"
#include "core/SimVar.h"

#include <cstdint>

namespace tavi {

class Aircraft;

// One attitude and heading unit: the simulator's attitude indicator and gyro heading of its own
// side, smoothed for the screens. Angles are in degrees with the simulator's signs.
class AhrsUnit {
public:
    // The index (1 or 2) is the simulator variable index of its attitude and heading.
    explicit AhrsUnit(int32_t index);

    void update(const Aircraft& aircraft);
    // The validity of both sides' attitude and heading; each side is invalid while its avionics
    // master switch is off, and its heading also while the simulator's heading is not a number.
    void updateValidity(uint32_t now, bool master1On, bool master2On);

    float verticalSpeedTenth() const { return verticalSpeedTenth_; }
    // A copy of panel token 82 (magnetic variation) for the screens.
    float token82Value() const { return token82Value_; }
    // The validity of side 1's or side 2's attitude and heading.
    const SensorValidity& attitudeValidity(int32_t side) const {
        return side == 2 ? attitudeSide2_ : attitudeSide1_;
    }
    const SensorValidity& headingValidity(int32_t side) const {
        return side == 2 ? headingSide2_ : headingSide1_;
    }
    // When the attitude, or the heading, of either side last became invalid.
    uint32_t attitudeInvalidSince() const { return attitudeInvalidSince_; }
    uint32_t headingInvalidSince() const { return headingInvalidSince_; }
    // The heading at the moment side 1's, or side 2's, heading became invalid.
    float frozenHeading(int32_t side) const {
        return side == 2 ? frozenHeading2_ : frozenHeading1_;
    }

    float smoothedBank = 0.0f;
    float pitch = 0.0f;
    float bank = 0.0f;
    // 0..360; the last readable heading while the simulator's is not a number.
    float heading = 0.0f;
    // Feet per minute.
    float verticalSpeed = 0.0f;
    // Degrees per second.
    float headingRate = 0.0f;
    // Copies of panel tokens 81 (magnetic heading) and 86 (true heading) for the screens.
    float token81Value = 0.0f;
    float token86Value = 0.0f;

private:
    int32_t index;
    bool started = false;
    bool headingUnreadable = false;
    float rawPitch = 0.0f;
    float smoothedPitch = 0.0f;
    float rawBank = 0.0f;
    float verticalSpeedTenth_ = 0.0f;
    float token82Value_ = 0.0f;
    SensorValidity attitudeSide1_;
    SensorValidity attitudeSide2_;
    SensorValidity headingSide1_;
    SensorValidity headingSide2_;
    uint32_t attitudeInvalidSince_ = 0;
    uint32_t headingInvalidSince_ = 0;
    float frozenHeading1_ = 0.0f;
    float frozenHeading2_ = 0.0f;
    SimVar pitchVar;
    SimVar bankVar;
    SimVar headingVar;
    SimVar headingRateVar;
};

} // namespace tavi

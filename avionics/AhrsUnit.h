#pragma once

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

    float verticalSpeedTenth() const { return verticalSpeedTenth_; }
    // A copy of panel token 82 (magnetic variation) for the screens.
    float token82Value() const { return token82Value_; }
    // The simulator's heading was not a number at the last update.
    bool headingUnreadable() const { return headingUnreadable_; }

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
    bool headingUnreadable_ = false;
    float rawPitch = 0.0f;
    float smoothedPitch = 0.0f;
    float rawBank = 0.0f;
    float verticalSpeedTenth_ = 0.0f;
    float token82Value_ = 0.0f;
    SimVar pitchVar;
    SimVar bankVar;
    SimVar headingVar;
    SimVar headingRateVar;
};

} // namespace tavi

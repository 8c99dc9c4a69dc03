#pragma once

#include "avionics/Ahrs.h"
#include "core/System.h"

#include <cstdint>

namespace tavi::test {

// The attitude reference of both sides as a test plays it: its own frame reads nothing, and
// each unit shows what the test holds, without the gyros' smoothing. Made from a reference, it
// starts from that reference's readings.
class PlayedAhrs : public Ahrs {
public:
    PlayedAhrs() = default;
    explicit PlayedAhrs(const Ahrs& reference) : Ahrs(reference) {}

    void update(Aircraft&) override {}

    void holdAttitude(float pitch, float bank) {
        for (const int32_t side : {1, 2}) {
            holdSideAttitude(side, pitch, bank);
        }
    }
    // One side's unit alone, as the standby instrument reads side 2's.
    void holdSideAttitude(int32_t side, float pitch, float bank) {
        readUnit(side).pitch = pitch;
        readUnit(side).bank = bank;
        readUnit(side).smoothedBank = bank;
    }
    void holdHeading(float heading) {
        for (const int32_t side : {1, 2}) {
            readUnit(side).heading = heading;
        }
    }
    // The gyro heading and the simulator's magnetic and true heading tokens as the units copy
    // them.
    void holdHeadings(float magnetic, float trueHeading) {
        holdHeading(magnetic);
        holdTrueHeading(trueHeading);
        for (const int32_t side : {1, 2}) {
            readUnit(side).token81Value = magnetic;
        }
    }
    void holdTrueHeading(float trueHeading) {
        for (const int32_t side : {1, 2}) {
            readUnit(side).token86Value = trueHeading;
        }
    }
    void holdVerticalSpeed(float feetPerMinute) {
        for (const int32_t side : {1, 2}) {
            readUnit(side).verticalSpeed = feetPerMinute;
        }
    }
    void holdHeadingRate(float degreesPerSecond) {
        for (const int32_t side : {1, 2}) {
            readUnit(side).headingRate = degreesPerSecond;
        }
    }
};

// The aircraft's attitude reference played while this lives: a PlayedAhrs that starts from
// the reference's readings stands in its slot, and the reference is put back at the end.
class AhrsPlayedInPlace {
public:
    explicit AhrsPlayedInPlace(Aircraft& aircraft) : played(*aircraft.ahrs()) {
        for (System*& held : aircraft.systems) {
            if (held == aircraft.ahrs()) {
                slot = &held;
            }
        }
        original = *slot;
        *slot = &played;
    }
    ~AhrsPlayedInPlace() { *slot = original; }
    AhrsPlayedInPlace(const AhrsPlayedInPlace&) = delete;
    AhrsPlayedInPlace& operator=(const AhrsPlayedInPlace&) = delete;

    PlayedAhrs& operator*() { return played; }
    PlayedAhrs* operator->() { return &played; }

private:
    PlayedAhrs played;
    System** slot = nullptr;
    System* original = nullptr;
};

} // namespace tavi::test

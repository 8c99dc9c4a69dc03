#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace tavi {

// The readings one prediction makes again and again, kept for that prediction alone: the
// performance tables' cells at a speed and a rounded height (the fit, the fills, the phase
// judgement and the reserve climb through the same 1000-ft bands at the same speeds) and the true
// airspeed of an indicated airspeed at a height. Each is kept under the exact arguments it was
// worked out for and a later one under the same place replaces it, so a prediction reads the same
// figures with the readings as without them. The prediction that owns them drops them when done:
// nothing carries over to the next one.
class PerfReadings {
public:
    // The table's value at the speed and altitude: kept, or read now and kept.
    template <typename Read>
    float tableValue(std::size_t table, float speed, float altitude, Read read) {
        return remembered(tableValues, static_cast<uint32_t>(table), speed, altitude, read);
    }

    // The true airspeed (kt) of the indicated airspeed at the altitude: kept, or worked out now
    // and kept.
    template <typename Convert>
    double trueAirspeed(float speed, float altitude, Convert convert) {
        return remembered(trueAirspeeds, 0, speed, altitude, convert);
    }

private:
    static constexpr std::size_t kSlots = 512;

    template <typename Value>
    struct Slot {
        bool filled = false;
        uint32_t kind = 0;
        uint32_t speed = 0;
        uint32_t altitude = 0;
        Value value{};
    };
    template <typename Value>
    using Slots = std::array<Slot<Value>, kSlots>;

    static std::size_t place(uint32_t kind, uint32_t speed, uint32_t altitude) {
        const uint32_t mixed =
            (speed * 0x9E3779B1u) ^ (altitude * 0x85EBCA77u) ^ (kind * 0xC2B2AE3Du);
        return (mixed ^ (mixed >> 15)) % kSlots;
    }

    template <typename Value, typename Work>
    static Value remembered(Slots<Value>& slots, uint32_t kind, float speed, float altitude,
                            Work work) {
        const auto speedBits = std::bit_cast<uint32_t>(speed);
        const auto altitudeBits = std::bit_cast<uint32_t>(altitude);
        Slot<Value>& slot = slots[place(kind, speedBits, altitudeBits)];
        if (!slot.filled || slot.kind != kind || slot.speed != speedBits ||
            slot.altitude != altitudeBits) {
            slot = {true, kind, speedBits, altitudeBits, work()};
        }
        return slot.value;
    }

    Slots<float> tableValues;
    Slots<double> trueAirspeeds;
};

} // namespace tavi

#pragma once

#include <cstdint>

namespace tavi {

// The simulator's key events that the stand-in simulator applies to the flight controls, by the
// simulator's numbers.

// Gear handle.
inline constexpr uint32_t kGearToggleEvent = 0x10022;
inline constexpr uint32_t kGearUpEvent = 0x1021F;
inline constexpr uint32_t kGearDownEvent = 0x10220;

// Flaps and spoilers. FLAPS_SET and SPOILERS_SET carry a position of 0..16383.
inline constexpr uint32_t kFlapsSetEvent = 0x100A2;
inline constexpr uint32_t kFlapsIncrementEvent = 0x100DE;
inline constexpr uint32_t kFlapsDecrementEvent = 0x100DF;
inline constexpr uint32_t kSpoilersSetEvent = 0x100FA;
inline constexpr uint32_t kSpoilersOnEvent = 0x10210;
inline constexpr uint32_t kSpoilersOffEvent = 0x10211;
inline constexpr uint32_t kSpoilersArmOffEvent = 0x1013D;

// The surfaces set by value, -16383..16383: nose-up elevator and right aileron are negative,
// nose-up trim positive.
inline constexpr uint32_t kElevatorSetEvent = 0x1009E;
inline constexpr uint32_t kAileronSetEvent = 0x1009F;
inline constexpr uint32_t kElevatorTrimSetEvent = 0x100AA;

inline constexpr uint32_t kParkingBrakesEvent = 0x100D8;

} // namespace tavi

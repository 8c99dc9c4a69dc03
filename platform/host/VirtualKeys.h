#pragma once

#include <cstdint>

namespace tavi {

// The keys of the PC keyboard by the numbers the simulator's keyboard hook gives them (the
// Windows virtual-key codes): the host's window, the module's keyboard handlers and the tests
// all speak these.
inline constexpr uint32_t kVkBackspace = 0x08;
inline constexpr uint32_t kVkTab = 0x09;
inline constexpr uint32_t kVkEnter = 0x0D;
inline constexpr uint32_t kVkShift = 0x10;
inline constexpr uint32_t kVkControl = 0x11;
inline constexpr uint32_t kVkAlt = 0x12;
inline constexpr uint32_t kVkPause = 0x13;
inline constexpr uint32_t kVkEscape = 0x1B;
inline constexpr uint32_t kVkSpace = 0x20;
inline constexpr uint32_t kVkPageUp = 0x21;
inline constexpr uint32_t kVkPageDown = 0x22;
inline constexpr uint32_t kVkEnd = 0x23;
inline constexpr uint32_t kVkHome = 0x24;
inline constexpr uint32_t kVkLeft = 0x25;
inline constexpr uint32_t kVkUp = 0x26;
inline constexpr uint32_t kVkRight = 0x27;
inline constexpr uint32_t kVkDown = 0x28;
inline constexpr uint32_t kVkDelete = 0x2E;
inline constexpr uint32_t kVkDigit0 = 0x30;
inline constexpr uint32_t kVkDigit9 = 0x39;
inline constexpr uint32_t kVkLetterA = 0x41;
inline constexpr uint32_t kVkLetterZ = 0x5A;
inline constexpr uint32_t kVkPad0 = 0x60;
inline constexpr uint32_t kVkPad9 = 0x69;
inline constexpr uint32_t kVkPadMinus = 0x6D;
inline constexpr uint32_t kVkPadDecimal = 0x6E;
inline constexpr uint32_t kVkPadDivide = 0x6F;
inline constexpr uint32_t kVkF1 = 0x70;
inline constexpr uint32_t kVkF5 = 0x74;
inline constexpr uint32_t kVkF6 = 0x75;
inline constexpr uint32_t kVkF7 = 0x76;
inline constexpr uint32_t kVkF8 = 0x77;
inline constexpr uint32_t kVkF9 = 0x78;
inline constexpr uint32_t kVkEquals = 0xBB; // the = and + key
inline constexpr uint32_t kVkMinus = 0xBD;
inline constexpr uint32_t kVkPeriod = 0xBE;
inline constexpr uint32_t kVkSlash = 0xBF;

// A letter key, 'A' to 'Z'.
constexpr uint32_t vkLetter(char letter) {
    return kVkLetterA + static_cast<uint32_t>(letter - 'A');
}

// A digit key of the numeric keypad, 0 to 9.
constexpr uint32_t vkPad(int digit) {
    return kVkPad0 + static_cast<uint32_t>(digit);
}

} // namespace tavi

#pragma once
#include "platform/host/VirtualKeys.h"

#include <cstdint>

namespace tavi::test {

// The PC keys that press the CDU's keys through its pop-up.
struct CduKeys {

    // The PC key that types the character on the CDU: a letter, a digit, a space, "-", "." or
    // "/".
    static uint32_t virtualKeyOf(char c) {
        switch (c) {
        case '/':
            return 191;
        case '.':
            return 190;
        case '-':
            return 189;
        default:
            return static_cast<uint32_t>(c);
        }
    }
};

} // namespace tavi::test

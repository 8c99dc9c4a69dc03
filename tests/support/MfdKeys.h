#pragma once

#include "displays/Mfd.h"

#include <cstdint>

namespace tavi::test {

// Back to the main menu with the left key of each menu.
inline void returnToMainMenu(Mfd& mfd) {
    for (int i = 0; i < 3 && mfd.menuLevel() != Mfd::kMainMenu; ++i) {
        mfd.onButton(0);
    }
}

// Brings up a lower page as the crew does: TCAS with its key on the main menu, the systems
// pages with the SYS menu's keys; ends on the main menu.
inline void showLowerPage(Mfd& mfd, int32_t page) {
    static constexpr int32_t kSysKeys[] = {1, 4, 3, 2, 5};
    returnToMainMenu(mfd);
    if ((page == Mfd::kTcasPage) != (mfd.lowerPage() == Mfd::kTcasPage)) {
        mfd.onButton(3);
    }
    if (mfd.lowerPage() != page) {
        mfd.onButton(0);
        mfd.onButton(kSysKeys[page]);
        mfd.onButton(0);
    }
}

// Steps the range knob up, as it wraps, to the range of the index.
inline void selectRange(Mfd& mfd, int32_t index) {
    for (int i = 0; i < 9 && mfd.rangeIndex() != index; ++i) {
        mfd.onButton(Mfd::kKnobSmallUp);
    }
}

inline void selectPlanView(Mfd& mfd, bool plan) {
    returnToMainMenu(mfd);
    if (mfd.planMode() != plan) {
        mfd.onButton(5);
    }
}

} // namespace tavi::test

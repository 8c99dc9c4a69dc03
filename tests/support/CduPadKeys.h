#pragma once

#include "cdu/CduKeyCodes.h"
#include "gauges/Gauges.h"
#include "support/GaugeClicks.h"

#include <cstdint>

namespace tavi::test {

// The CDU's page keys (PERF, NAV, PREV, NEXT, FPL, PROG, DIR) have no PC key: the pilot clicks
// them on the CDU's key pad, as this does. False for a code without a page key, or a click that
// no key took.
inline bool clickCduPageKey(int32_t cduKey) {
    constexpr int kKeyTop = 336;
    constexpr int kHalfWidth = 20;
    constexpr int kHalfHeight = 14;
    constexpr struct {
        int32_t code;
        int left;
    } kPageKeys[] = {{cdu_key::kPerf, 12},  {cdu_key::kNav, 68},  {cdu_key::kPrev, 124},
                     {cdu_key::kNext, 180}, {cdu_key::kFpl, 238}, {cdu_key::kProg, 296},
                     {cdu_key::kDir, 354}};
    for (const auto& key : kPageKeys) {
        if (key.code == cduKey) {
            return leftClick(cduGauge, key.left + kHalfWidth, kKeyTop + kHalfHeight);
        }
    }
    return false;
}

} // namespace tavi::test

#pragma once

#include "cdu/CduKeyCodes.h"
#include "cdu/PerfInit.h"
#include "fms/Fms.h"
#include "support/PredictionRoute.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace tavi::test {

// The crew at the CDU's keys, each pressed as the key pad passes it to the FMS.
inline void pressCduKeys(Fms& fms, std::initializer_list<int32_t> keys) {
    for (const int32_t key : keys) {
        fms.pressKey(key);
    }
}

// The crew's position initialisation on the ground: NAV, the index's second page, POS INIT, and
// the last position (where the GPS puts the aircraft) loaded.
inline void loadPositionByKeys(Fms& fms) {
    pressCduKeys(fms, {cdu_key::kNav, cdu_key::kNext, cdu_key::kL3, cdu_key::kR1});
}

// PERFORMANCE INIT from the PERF index, on its last sub-page: the weights and CONFIRM INIT.
inline void openPerformanceWeights(Fms& fms) {
    pressCduKeys(fms, {cdu_key::kPerf, cdu_key::kL1, cdu_key::kPrev});
}

// The entries of PERFORMANCE INIT confirmed with CONFIRM INIT.
inline void confirmPerformanceByKeys(Fms& fms) {
    openPerformanceWeights(fms);
    fms.pressKey(cdu_key::kR4);
}

// PERFORMANCE INIT's limits page, two back from its first: the air's temperature off the
// standard day (deg C) typed on ISA DEV; false when the page did not take it.
inline bool typeIsaDeviationByKeys(Fms& fms, int32_t deviation) {
    pressCduKeys(fms, {cdu_key::kPerf, cdu_key::kL1, cdu_key::kPrev, cdu_key::kPrev});
    for (const char character : std::to_string(deviation)) {
        fms.typeCharacter(character);
    }
    fms.pressKey(cdu_key::kR2);
    return fms.perfInit().crzIsaDev == deviation && fms.perfInit().isaDeviationEntered();
}

// The weights of a loaded aircraft and the cruise altitude entered, then confirmed.
inline void confirmLoadedAircraft(Fms& fms, int32_t cruiseAltitude) {
    ASSERT_EQ(enterLoadedAircraft(fms.perfInit(), cruiseAltitude), nullptr);
    confirmPerformanceByKeys(fms);
}

// The cargo weight deleted on PERFORMANCE INIT: the initialisation is no longer confirmed.
inline void deleteCargoByKeys(Fms& fms) {
    openPerformanceWeights(fms);
    pressCduKeys(fms, {cdu_key::kDel, cdu_key::kL3});
}

} // namespace tavi::test

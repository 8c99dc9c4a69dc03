// VNAV's distance to a top of descent, watched frame by frame: once a top has run out it never
// counts back up. The cruise's top runs out when VNAV begins the descent (a level-off after the
// predicted top of descent counted 0 to 5 nm again), a lower level part's when the aircraft has
// flown it to its end; the next tops count down on their own. Each top is told by its altitude.
#pragma once

#include "cdu/PerfInit.h"
#include "fms/Vnav.h"

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

namespace tavi::test {

class PassedTopsWatch {
public:
    // Nautical miles VNAV may still count to a top it has passed: a frame's travel (up to 0.1 nm
    // at 350 kt) between the prediction and the path.
    static constexpr double kAllowanceNm = 0.1;

    // Once a frame, with the cruise altitude the crew entered last.
    void observe(const VnavState& state, const PerfInit& perf, int32_t cruise) {
        if (perf.descentStarted) {
            passed.insert(cruise);
        }
        if (!perf.cruiseReached) {
            return;
        }
        // Feet below the cruise a level part still counts as the cruise's: ALT's hold.
        constexpr int32_t kCruiseBandFeet = 100;
        const int32_t top =
            state.targetAltitude >= cruise - kCruiseBandFeet ? cruise : state.targetAltitude;
        const double toTop = state.distanceToTod;
        if (passed.contains(top) && toTop > worst) {
            worst = toTop;
            worstAltitude = top;
        }
        // A top counted down to its end, within a frame's travel: the aircraft has flown its
        // level part. Counted on past it without reaching 0, VNAV's distance went 0.05 nm and
        // then up to 2 nm unseen.
        if (ahead && ahead->second <= kAllowanceNm) {
            passed.insert(ahead->first);
        }
        ahead =
            toTop > 0.0 ? std::optional<std::pair<int32_t, double>>({top, toTop}) : std::nullopt;
    }
    // A new cruise level the crew entered lays out a new profile.
    void newProfile() {
        passed.clear();
        ahead.reset();
    }

    // The most VNAV counted to a top it had passed (nm), and that top's altitude (ft).
    double worstCount() const { return worst; }
    int32_t worstTop() const { return worstAltitude; }

private:
    std::set<int32_t> passed;
    // The top VNAV counted to the frame before, and its distance.
    std::optional<std::pair<int32_t, double>> ahead;
    double worst = 0.0;
    int32_t worstAltitude = 0;
};

} // namespace tavi::test

#include "fms/PlannedLeg.h"

#include <algorithm>

namespace tavi {

int32_t nextClimbConstraint(const std::vector<PlannedLeg>& profile, std::size_t index) {
    // An at-or-above constraint ahead never holds the climb down: the legs before it would
    // otherwise level off at its altitude and the top of climb come miles late.
    for (std::size_t i = index + 1; i < profile.size(); ++i) {
        const PlannedLeg& vnav = profile[i];
        if (!vnav.holdsAltitude() || vnav.flownPhase() != kPhaseClimb ||
            vnav.kind == kAltitudeAtOrAbove) {
            continue;
        }
        return vnav.kind == kAltitudeWindow ? vnav.altitude2 : vnav.heldAltitude();
    }
    return kNoAltitudeConstraint;
}

int32_t previousDescentConstraint(const std::vector<PlannedLeg>& profile, std::size_t index,
                                  std::size_t activeLeg) {
    // An at-or-above constraint behind never holds the descent down: the legs after it would
    // otherwise sink to its altitude where the flight crosses it higher anyway.
    for (std::size_t i = std::min(index, profile.size()); i-- > 1;) {
        const PlannedLeg& vnav = profile[i];
        if (vnav.holdsAltitude() && vnav.kind != kAltitudeAtOrAbove &&
            (vnav.flownPhase() == kPhaseDescent ||
             (vnav.flownPhase() == kPhaseNone && i >= activeLeg))) {
            return vnav.heldAltitude();
        }
    }
    return kNoAltitudeConstraint;
}

} // namespace tavi

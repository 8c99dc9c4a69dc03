#include "fms/PlannedLeg.h"

#include <algorithm>

namespace tavi {

std::vector<std::size_t> cappingLegs(const std::vector<PlannedLeg>& profile) {
    std::vector<std::size_t> capping;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (profile[i].holdsAltitude() && profile[i].kind != kAltitudeAtOrAbove) {
            capping.push_back(i);
        }
    }
    return capping;
}

int32_t nextClimbConstraint(const std::vector<PlannedLeg>& profile,
                            const std::vector<std::size_t>& capping, std::size_t index) {
    // An at-or-above constraint ahead never holds the climb down: the legs before it would
    // otherwise level off at its altitude and the top of climb come miles late.
    for (auto i = std::upper_bound(capping.begin(), capping.end(), index); i != capping.end();
         ++i) {
        const PlannedLeg& vnav = profile[*i];
        if (vnav.flownPhase() == kPhaseClimb) {
            return vnav.kind == kAltitudeWindow ? vnav.altitude2 : vnav.heldAltitude();
        }
    }
    return kNoAltitudeConstraint;
}

int32_t previousDescentConstraint(const std::vector<PlannedLeg>& profile,
                                  const std::vector<std::size_t>& capping, std::size_t index,
                                  std::size_t activeLeg) {
    // An at-or-above constraint behind never holds the descent down: the legs after it would
    // otherwise sink to its altitude where the flight crosses it higher anyway.
    const auto first = std::upper_bound(capping.begin(), capping.end(), std::size_t{0});
    for (auto i = std::lower_bound(first, capping.end(), index); i != first;) {
        const PlannedLeg& vnav = profile[*--i];
        if (vnav.flownPhase() == kPhaseDescent ||
            (vnav.flownPhase() == kPhaseNone && *i >= activeLeg)) {
            return vnav.heldAltitude();
        }
    }
    return kNoAltitudeConstraint;
}

} // namespace tavi

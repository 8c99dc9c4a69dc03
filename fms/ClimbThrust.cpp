/*
 * Keeps the lever share the crew set while climbing in SPD, holds it through level-offs, and drops
 * it once airborne climbing ends or another mode climbs.
 */
#include "fms/ClimbThrust.h"

#include "fms/FmsPerf.h"

namespace tavi {

void ClimbThrust::update(const Frame& frame) {
    if (!frame.airborne || frame.climbOver || frame.climbingOtherwise) {
        share.reset();
    } else if (frame.climbingInSpeed) {
        share = frame.leverShare;
    }
}

// Falls back to the detent share when no share is held.
float ClimbThrust::leverShare() const {
    return share.value_or(FmsPerf::kDetentShare);
}

} // namespace tavi

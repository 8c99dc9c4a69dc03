#pragma once

#include "navdata/GcNav.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace tavi {

// The TO line's miles to the active fix while the aircraft flies beside the leg's path in HDG:
// the path's measure on the path, the straight line to the fix a mile off it, and between them a
// share of each that goes over with the cross-track as the aircraft flies. The share moves no
// faster than the cross-track can change over the miles flown, so that the reading goes on
// without a jump, and where the path's measure and the straight line both grow or both shrink it
// moves against them only by half of what they carry the reading: weighted by the cross-track
// alone, flying away from a path that loops back to its fix, with both growing, the reading
// fell from 18 to 17.5 nm in 4 s as the weight went over to the smaller of them.
class OffPathToFix {
public:
    // What the reading is taken from: the leg, the aircraft's place (degrees), the path's measure
    // and the straight line to the fix (nm), and the straight line's share the cross-track asks
    // for, 0 on the path to 1 a mile off it.
    struct Measures {
        std::size_t leg = 0;
        double latitude = 0.0;
        double longitude = 0.0;
        double path = 0.0;
        double straight = 0.0;
        double share = 0.0;
    };

    // Nautical miles to the fix, going on from the last reading on the same leg.
    double reading(const Measures& now) {
        const double share =
            last && last->measures.leg == now.leg ? shareFrom(*last, now) : now.share;
        last = Last{now, share};
        return now.path + (now.straight - now.path) * share;
    }

    // The next reading starts afresh at the share the cross-track asks for.
    void forget() { last.reset(); }

private:
    // Nautical miles of cross-track over which the share goes from 0 to 1.
    static constexpr double kShareBandNm = 0.7;
    // The share of the measures' own movement that the share's change may take back.
    static constexpr double kLargestTakeBack = 0.5;

    struct Last {
        Measures measures;
        double share = 0.0;
    };

    static double shareFrom(const Last& before, const Measures& now) {
        const double flown = GcNav::distanceBetween(
            before.measures.latitude, before.measures.longitude, now.latitude, now.longitude);
        double step = flown / kShareBandNm;
        const double pathMove = now.path - before.measures.path;
        const double straightMove = now.straight - before.measures.straight;
        const double gap = now.straight - now.path;
        const double wanted = now.share - before.share;
        // The reading moves by what the measures carry it at the share held, and by the gap
        // between them times the share's change: against the measures moving together, that
        // change takes back no more than half of what they carry.
        const double carried = (1.0 - before.share) * pathMove + before.share * straightMove;
        const bool together = pathMove * straightMove > 0.0;
        if (together && gap * wanted * carried < 0.0) {
            step = std::min(step, kLargestTakeBack * std::fabs(carried) / std::fabs(gap));
        }
        return before.share + std::clamp(wanted, -step, step);
    }

    std::optional<Last> last;
};

} // namespace tavi

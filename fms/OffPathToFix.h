#pragma once

#include "navdata/GcNav.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace tavi {

// The TO line's miles to the active fix while the aircraft flies beside the leg's path in HDG:
// the path's measure on the path, the straight line to the fix a mile off it, and between them a
// share of each, the blend, that goes over with the cross-track as the aircraft flies. The share
// moves no faster than the cross-track can change over the miles flown, and the reading follows
// the blend no faster than the measures and that share can move it, so that it goes on without a
// jump. Past the band's start the reading moves the way the straight line to the fix moves, by at
// least a quarter of that line's move, and catches the blend up only where the blend lies that way:
// where the two measures move apart, any reading that goes over from one to the other dips and
// comes back. Flown on along the path's direction while turning away from the fix, from 0.4 to
// 2.0 nm off, the path's measure fell from 15.94 to 14.91 nm and the straight line grew from 14.89
// to 15.73: the blend dipped to 15.3 and came back, and two readings 20 s apart showed 15.78 and
// 15.73. Weighted by the cross-track alone, flying away from a path that loops back to its fix,
// with both growing, the reading fell from 18 to 17.5 nm in 4 s.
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
        if (!last || last->measures.leg != now.leg) {
            last = Last{now, now.share, blend(now, now.share)};
            return last->reading;
        }
        const double flown = GcNav::distanceBetween(
            last->measures.latitude, last->measures.longitude, now.latitude, now.longitude);
        const double step = flown / kShareBandNm;
        const double share = last->share + std::clamp(now.share - last->share, -step, step);
        const double value = last->reading + move(*last, now, blend(now, share), step);
        last = Last{now, share, value};
        return value;
    }

    // The next reading starts afresh at the share the cross-track asks for.
    void forget() { last.reset(); }

private:
    // Nautical miles of cross-track over which the share goes from 0 to 1.
    static constexpr double kShareBandNm = 0.7;
    // The least share of the straight line's move the reading moves by past the band's start:
    // enough for the crew to see it move, little enough for a reading left over the straight line
    // to come onto it within a few miles. Following half, turned away in HDG after a DIRECT TO
    // with the path's measure 2.6 nm over the straight line, it still read 0.85 nm over 90 s on.
    static constexpr double kLeastFollowed = 0.25;

    struct Last {
        Measures measures;
        double share = 0.0;
        double reading = 0.0;
    };

    static double blend(const Measures& m, double share) {
        return m.path + (m.straight - m.path) * share;
    }

    // From the last reading towards the blend, by no more than the measures' moves and the
    // share's step across the gap between them carry it; past the band's start, by at least
    // kLeastFollowed of the straight line's move its way.
    static double move(const Last& before, const Measures& now, double towards, double step) {
        const double pathMove = now.path - before.measures.path;
        const double straightMove = now.straight - before.measures.straight;
        const double reach = std::fabs(pathMove) + std::fabs(straightMove) +
                             step * std::fabs(now.straight - now.path);
        const double caughtUp = std::clamp(towards - before.reading, -reach, reach);
        if (now.share <= 0.0 || straightMove == 0.0) {
            return caughtUp;
        }
        const double followed = kLeastFollowed * straightMove;
        return (caughtUp - followed) * straightMove > 0.0 ? caughtUp : followed;
    }

    std::optional<Last> last;
};

} // namespace tavi

#pragma once

#include "fms/PathSegment.h"

#include <vector>

namespace tavi {

// The aircraft as LNAV takes up a leg whose procedure requires the turn onto it one way.
struct JoinStart {
    // Degrees.
    double latitude = 0.0;
    double longitude = 0.0;
    // Degrees true.
    double track = 0.0;
    // Nautical miles: the radius the aircraft turns at.
    double radius = 0.0;
    // The required turn is to the right.
    bool right = false;
};

// The path from the aircraft onto a straight piece of the leg's path: a turn the required way
// onto a 30-degree intercept of the piece (a steeper one where the turn leaves no room for it),
// the intercept, and the turn onto the piece, ending on it; the shortest of the two sides the
// intercept may come from. Empty when no such path ends on the piece. LNAV flies it and the map
// draws it, piece by piece.
std::vector<PathSegment> joinTurnPath(const JoinStart& start, const PathSegment& straight);

} // namespace tavi

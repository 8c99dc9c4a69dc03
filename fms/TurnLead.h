#pragma once

#include <algorithm>
#include <cmath>

namespace tavi {

// Degrees of course change up to which the plan's path draws no turn between two legs and LNAV
// flies over the fix between them.
inline constexpr double kNoTurnDrawnChange = 5.0;
// Degrees by which a course change may exceed the largest one drawn without a turn and still be
// drawn without one: the courses are compared in single precision and taken just short of the
// fix, and a change typed as 5 degrees came out a few ten-thousandths more, drew a turn of 5
// degrees, and after a reversal took the path 12 nm beside the fix.
inline constexpr double kChangeRounding = 0.01;

// Whether the plan's path draws a turn for a course change, and LNAV anticipates one: the two
// judge it alike, or LNAV turned early at a fix the path crosses straight and flew 0.3 nm off.
inline bool turnDrawnFor(double change) {
    return std::fabs(change) > kNoTurnDrawnChange + kChangeRounding;
}

// A leg's path is built again once the speed it will be flown at moves this far (kt).
inline constexpr double kSpeedChangeForNewPath = 5.0;

// Seconds the aircraft takes to roll into a turn from wings level.
inline constexpr double kRollInSeconds = 4.0;

// Nautical miles flown at a ground speed (kt) while the aircraft rolls into a turn.
inline double rollInDistance(double groundSpeed) {
    return groundSpeed * kRollInSeconds / 3600.0;
}

// The lead of a 120-degree turn in radii, tan(60), the longest with which any turn begins.
inline constexpr double kLongestLeadInRadii = 1.7320508075688772;

// Nautical miles before the fix at which LNAV and the plan's path begin a turn of the radius
// whose fly-by lead is `lead`: the lead itself up to a course change of 120 degrees, and for a
// larger change that of a 120-degree turn, radius x tan(60). The turn then passes within one
// radius of the fix and, below 150 degrees of change, rolls out less than one radius beyond the
// next leg, where the fly-by's radius x tan(change / 2) leaves the leg up to 3.7 radii before
// its fix.
inline double boundedTurnLead(double lead, double radius) {
    return std::min(lead, radius * kLongestLeadInRadii);
}

} // namespace tavi

#pragma once

#include "fms/PathSegment.h"

#include <vector>

namespace tavi {

struct HoldingPattern;

// The path an aircraft flies from the holding fix into the racetrack of the hold, having reached
// the fix on the arrival course (degrees true): turns at the hold's radius joined by straight
// pieces, the shortest such path through the entry the hold's geometry chose. A direct entry
// ends on the far turn at the inbound-leg start; a teardrop or parallel entry comes back over
// the fix on the inbound course. LNAV flies it and the map draws it, piece by piece.
std::vector<PathSegment> holdEntryPath(const HoldingPattern& hold, double arrivalCourse);

} // namespace tavi

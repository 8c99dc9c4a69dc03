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

// The path back onto the racetrack of a hold laid out again for a wider turn while the aircraft
// flies one of its turns, the far turn or the one at the fix: from the aircraft's position
// (degrees) and track (degrees true) round at the hold's radius, then straight to where it meets
// the racetrack's next turn, which LNAV flies on from there. Empty where no such path exists.
std::vector<PathSegment> holdRejoinPath(const HoldingPattern& hold, bool fromFarTurn,
                                        double latitude, double longitude, double track);

} // namespace tavi

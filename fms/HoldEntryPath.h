#pragma once

#include "fms/PathSegment.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavi {

struct HoldingPattern;

// The path an aircraft flies from the holding fix into the racetrack of the hold, having reached
// the fix on the arrival course (degrees true): turns at the hold's radius joined by straight
// pieces, the shortest such path through the entry the hold's geometry chose. A direct entry
// ends on the far turn at the inbound-leg start; a teardrop or parallel entry comes back over
// the fix on the inbound course. LNAV flies it and the map draws it, piece by piece.
std::vector<PathSegment> holdEntryPath(const HoldingPattern& hold, double arrivalCourse);

// The aircraft as a path back onto a hold laid out again for a wider turn is drawn from it: its
// position (degrees), track (degrees true) and the way the piece of the hold it flies turns.
struct HoldAircraft {
    double latitude = 0.0;
    double longitude = 0.0;
    double track = 0.0;
    uint32_t turnDirection = kSegmentStraight;
};

// A path back onto the racetrack and its phase (HoldingPattern::holdPhase) LNAV flies on from
// its end.
struct HoldRejoin {
    std::vector<PathSegment> path;
    uint32_t phaseAfter = 0;
};

// The path back onto the racetrack while the aircraft flies one of its turns, the far turn or
// the one at the fix, or beside its inbound leg, as from the far turn: from the aircraft on its
// track round at the hold's radius, then straight to where it meets the racetrack's next turn.
// From the far turn, where that takes a loop, round onto the inbound course short of the inbound
// leg. None where no such path exists.
std::optional<HoldRejoin> holdRejoinPath(const HoldingPattern& hold, bool fromFarTurn,
                                         const HoldAircraft& aircraft);

// The path back onto the racetrack while the aircraft flies its outbound leg along the line
// given, a straight piece: on along that line from abeam the aircraft to abeam the outbound
// leg's end, then as from the far turn. The outbound leg laid out for the wider turn lies twice
// the radius's growth further out, more than the rest of the leg gives room to reach. None
// where no such path exists.
std::optional<HoldRejoin> holdRejoinFromOutboundPath(const HoldingPattern& hold,
                                                     const PathSegment& line,
                                                     const HoldAircraft& aircraft);

// How many of the entry's stretches (each ending where the next one is aimed from: the
// teardrop's or parallel's outbound end, the fix or the far turn) the pieces flown of an entry
// drawn for the hold complete.
std::size_t holdEntryStretchesFlown(const HoldingPattern& hold, double arrivalCourse,
                                    const std::vector<PathSegment>& entry, std::size_t piecesFlown);

// The rest of the entry from the fix, drawn from the aircraft: from its position and track,
// turning on the way it turns, onto the stretches left after those flown, laid out for the
// hold's radius. A stretch it can reach only by a loop is left out. Empty where none is left.
std::vector<PathSegment> holdEntryRestPath(const HoldingPattern& hold, double arrivalCourse,
                                           std::size_t stretchesFlown,
                                           const HoldAircraft& aircraft);

} // namespace tavi

#pragma once

#include "fms/PathSegment.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavi {

class FlightPlan;
class FlightPlanLeg;

// The aircraft's place on the active route, measured once a frame from LNAV's figures on the
// active leg's drawn path and the legs' paths ahead. VNAV's phases, the predictions' start and
// the pages' distances and times all read this one measure: worked out by each apart, they told
// the crew and the guidance different places for the same aircraft.
struct RoutePosition {
    // The leg the measure was taken on.
    std::size_t activeLeg = 0;
    // Nautical miles from the origin along the legs' paths to the aircraft, as the predictions
    // count the route.
    double fromOrigin = 0.0;
    // Nautical miles of the active leg's drawn path flown: where the predictions' walk starts.
    double activeLegFlown = 0.0;
    // Nautical miles LNAV's join onto the active leg still adds to the leg's path: along the join
    // the part of the leg flown counts from that far below nothing, so that what is left to fly
    // is the join, then the leg's path from where the join ends.
    double joinMiles = 0.0;
    // Nautical miles still to fly to the active fix, PROGRESS's TO line: along the drawn path, a
    // join or a hold's entry as they are flown; direct off the path.
    double toActiveFix = 0.0;
    // Nautical miles on to the destination: the TO line's, then the legs' paths after the
    // active fix, direct from the last fix of a route that stops short of the destination.
    double toDestination = 0.0;
};

// Nautical miles from the origin to the aircraft, counted as the predictions count the route:
// along the legs' paths, turns as drawn. On the active leg it is the part of the leg's path
// LNAV has flown, so the distance runs on without a jump where LNAV leaves a leg inside a turn,
// and goes no further than the leg's end until it is sequenced; round the leg's entered hold it
// is the hold's fix.
double routePosition(const FlightPlan& plan, double latitude, double longitude,
                     double legAlongTrack);

// Nautical miles the aircraft has flown on past the end of the leg's drawn path, measured on its
// last piece once LNAV flies it or has stepped past it; none before.
double pastPathEnd(const FlightPlanLeg& leg, double latitude, double longitude);

// Nautical miles direct from the last fix to the destination of a route that stops short of it
// (a stored plan's route of fixes only); none for a route that reaches it.
double distanceBeyondRouteEnd(const FlightPlan& plan);

// routePosition for the readers of one frame. The part of the active leg flown is measured again
// only when the leg's pieces, the piece LNAV flies or the position differ by a bit from those
// last measured; the distance to the leg's start is read afresh every time.
class RoutePositionMeasure {
public:
    double at(const FlightPlan& plan, double latitude, double longitude,
              double legAlongTrack) const;
    // The leg's pieces, the piece LNAV flies and the position are those last measured.
    bool measuredAlready(const FlightPlanLeg& leg, double latitude, double longitude) const;

private:
    struct LastMeasure {
        bool taken = false;
        std::vector<PathSegment> pieces;
        uint32_t segmentIndex = 0;
        double latitude = 0.0;
        double longitude = 0.0;
        bool onPath = false;
        double flown = 0.0;
    };

    mutable LastMeasure last;
};

} // namespace tavi

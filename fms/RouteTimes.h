#pragma once

#include <cstddef>
#include <optional>

namespace tavi {

class Fms;
struct LnavState;

// Distances and times from the aircraft to points ahead along the route, as every page shows them
// (PROGRESS, ACTIVE FLT PLAN's ETAs, CLIMB, CRUISE and DESCENT) and the fixes' ETAs count them:
// the distance along the drawn paths; in the air the time at the pace the predictions in use laid
// out along them, on the ground the predicted times. Read between two predictions, the time keeps
// the pace of the climb, the cruise and the descent's slower miles ahead, where the ground speed
// of the moment (LNAV's) does not: after take-off it showed 12 minutes for 8.2 flown, and in a
// long descent leg 4 minutes for 5.75.

// The TO line's seconds, to the route position's distance to the active fix; on the ground the
// leg's predicted time.
double timeToActiveFix(const Fms& fms, const LnavState& lnav);
// Seconds to a point this many nautical miles from the route's start along its drawn paths (a top
// of climb or of descent, a step climb) that the predictions put predictedTime from the aircraft;
// empty where nothing gives a pace.
std::optional<double> timeToRoutePoint(const Fms& fms, const LnavState& lnav, double routeDistance,
                                       double predictedTime);
// Seconds at the pace the predictions in use laid out, in the air, to a point this many nautical
// miles from the route's start; empty on the ground and where no prediction gave a pace.
std::optional<double> pacedTimeToRoutePoint(const Fms& fms, double routeDistance);
// Seconds to the fix that ends leg index, the active one or one after it, that the predictions
// put predictedTime from the aircraft.
double timeToLegEnd(const Fms& fms, const LnavState& lnav, std::size_t index, double predictedTime);
// Seconds to the predicted top of climb; the predicted time where LNAV (null without one) gives
// no pace.
double timeToTopOfClimb(const Fms& fms, const LnavState* lnav);
// Seconds to the end of leg `bottom`, where the descent reaches its first constraint.
double timeToBottomOfDescent(const Fms& fms, const LnavState* lnav, std::size_t bottom);
// Seconds to the planned step climb; none without a speed to count them at.
std::optional<double> timeToStepClimb(const Fms& fms, const LnavState* lnav);

} // namespace tavi

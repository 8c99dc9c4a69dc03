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

// Nautical miles along the active leg's drawn path to where it ends; round a hold, an orbit or a
// procedure turn, the distance to the fix.
double distanceToActiveFix(const Fms& fms, const LnavState& lnav);
// The TO line's seconds; on the ground the leg's predicted time. A page that shows the distance
// to the active fix too passes it on: it is worked out once a draw.
double timeToActiveFix(const Fms& fms, const LnavState& lnav,
                       std::optional<double> toActiveFix = std::nullopt);
// Seconds to a point this many nautical miles from the route's start along its drawn paths (a top
// of climb or of descent, a step climb) that the predictions put predictedTime from the aircraft;
// empty where nothing gives a pace.
std::optional<double> timeToRoutePoint(const Fms& fms, const LnavState& lnav, double routeDistance,
                                       double predictedTime);
// Seconds at the pace the predictions in use laid out, in the air, to a point this many nautical
// miles from the route's start; empty on the ground and where no prediction gave a pace.
std::optional<double> pacedTimeToRoutePoint(const Fms& fms, const LnavState& lnav,
                                            double routeDistance);
// Seconds to the fix that ends leg index, the active one or one after it, that the predictions
// put predictedTime from the aircraft.
double timeToLegEnd(const Fms& fms, const LnavState& lnav, std::size_t index, double predictedTime,
                    std::optional<double> toActiveFix = std::nullopt);
// Seconds to the predicted top of climb; the predicted time where LNAV (null without one) gives
// no pace.
double timeToTopOfClimb(const Fms& fms, const LnavState* lnav);
// Seconds to the end of leg `bottom`, where the descent reaches its first constraint.
double timeToBottomOfDescent(const Fms& fms, const LnavState* lnav, std::size_t bottom);
// Seconds to the planned step climb; none without a speed to count them at.
std::optional<double> timeToStepClimb(const Fms& fms, const LnavState* lnav);

} // namespace tavi

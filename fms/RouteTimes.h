#pragma once

#include <optional>

namespace tavi {

class Fms;
struct LnavState;

// Distances and times from the aircraft along the active leg, as PROGRESS's TO line shows them.
// Every page's time to a point ahead (the active fix, the top of climb or of descent) starts from
// these, so that the pages agree where the leg's drawn path is longer than its fix-to-fix line.

// Nautical miles along the active leg's drawn path to where it ends; round a hold, an orbit or a
// procedure turn, the distance to the fix.
double distanceToActiveFix(const Fms& fms, const LnavState& lnav);
// The TO line's seconds: in the air the time LNAV expects for the share of its distance that lies
// ahead on the drawn path, on the ground the leg's predicted time.
double timeToActiveFix(const Fms& fms, const LnavState& lnav);
// Seconds to a point this many nautical miles ahead on the active leg's drawn path, at the TO
// line's pace; empty where the leg gives no pace (no length, or no distance left to LNAV).
std::optional<double> timeAlongActiveLeg(const Fms& fms, const LnavState& lnav, double distance);
// Seconds to a point past the active leg from the time predicted to it: the TO line's and then
// the predictions' past the active leg.
double timeBeyondActiveLeg(const Fms& fms, const LnavState& lnav, double predictedTime);
// Seconds to a point this many nautical miles from the route's start along its drawn paths (a
// top of climb or of descent), predicted at the time given: on the active leg at the TO line's
// pace, past it the TO line's time and the predictions' after the leg.
std::optional<double> timeToRoutePoint(const Fms& fms, const LnavState& lnav, double routeDistance,
                                       double predictedTime);

} // namespace tavi

#pragma once

namespace tavi {

// The step climb a route prediction planned: where along the route (nm from the origin) the
// aircraft has burned enough fuel to climb by the step increment, and the trip's fuel with the
// step over its fuel without it.
struct StepClimb {
    bool planned = false;
    double distance = 0.0;
    double fuelRatio = 1.0;

    // Planned and no dearer than the cruise without it: the prediction counts on it, the CRUISE
    // page shows it and VNAV flies it.
    bool flown() const { return planned && fuelRatio <= 1.0; }
};

} // namespace tavi

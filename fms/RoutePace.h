#pragma once

#include "fms/LegPrediction.h"

#include <vector>

namespace tavi {

// The flight along the route as the last prediction laid it out: at points along the drawn paths
// (nautical miles from the route's start), the seconds and pounds from where the aircraft stood
// when it was predicted. The points fall where the predicted flight changes (the legs' ends, the
// top of climb, the top of descent, the descent's level miles to slow down for the speed limit),
// and between two of them the pace is even: a time read between two predictions keeps the climb's,
// the cruise's and the descent's own pace and not the ground speed of the moment.
class RoutePace {
public:
    // Starts afresh with the aircraft at this route distance.
    void start(double routeDistance);
    // The seconds and pounds from the start to a point further along; a point behind the last one
    // is taken at the last one's distance.
    void add(double routeDistance, double time, double fuel);
    // No point past the start: nothing gives a pace.
    bool empty() const { return marks.size() < 2; }
    // Seconds and pounds from one route distance to another further along; outside the points
    // recorded, at the pace of the nearest stretch.
    LegPrediction between(double from, double to) const;

private:
    struct Mark {
        double distance = 0.0;
        double time = 0.0;
        double fuel = 0.0;
    };
    Mark at(double distance) const;

    std::vector<Mark> marks;
};

} // namespace tavi

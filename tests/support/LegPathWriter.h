#pragma once

#include "fms/FlightPlan.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace tavi {

// A path of the test's own drawn on a leg in place of the layout's, and measured as the layout
// measures it; on a leg of a plan, the plan measures where its legs start again.
struct LegPathWriter {
    static void draw(FlightPlanLeg& leg, std::vector<PathSegment> pieces) {
        leg.path = std::move(pieces);
        leg.pathLaidOut();
    }
    static void draw(FlightPlan& plan, std::size_t index, std::vector<PathSegment> pieces) {
        draw(plan.legs[index], std::move(pieces));
        plan.startDistances.clear();
    }
};

} // namespace tavi

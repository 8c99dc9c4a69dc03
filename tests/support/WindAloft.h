#pragma once

#include "sim/Atmosphere.h"

#include <cmath>
#include <vector>

namespace tavi::test {

// A sky as a crew meets it: a light wind at the field, backed by the ground's friction, that
// veers and strengthens through the first 2,000 ft and then grows steadily with height to the
// wind at the cruise altitude (from `from`, `speed` kt), held above it.
inline std::vector<sim::WindLayer> windAloft(double fieldElevation, double cruiseAltitude,
                                             double from, double speed) {
    const auto backed = [from](double degrees) {
        return std::fmod(from - degrees + 360.0, 360.0);
    };
    return {{fieldElevation, backed(25.0), 0.15 * speed},
            {fieldElevation + 2000.0, backed(10.0), 0.3 * speed},
            {cruiseAltitude, std::fmod(from, 360.0), speed}};
}

} // namespace tavi::test

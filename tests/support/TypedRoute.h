#pragma once

#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tavi::test {

// One leg of a route of typed latitude/longitude fixes: the course change at the fix it starts
// from (degrees, right positive) and its length (nm).
struct TypedLeg {
    double change;
    double length;
};

struct TypedFix {
    double latitude;
    double longitude;
};

// The fixes of a route north from overhead ZZAA whose legs turn and run as given.
inline std::vector<TypedFix> routeFixes(const std::vector<TypedLeg>& legs) {
    std::vector<TypedFix> fixes;
    TypedFix from{47.0, 8.0};
    double course = 0.0;
    for (const TypedLeg& leg : legs) {
        if (!fixes.empty()) {
            const TypedFix& before =
                fixes.size() > 1 ? fixes[fixes.size() - 2] : TypedFix{47.0, 8.0};
            course = normalize360(GcNav::courseBetween(from.latitude, from.longitude,
                                                       before.latitude, before.longitude) +
                                  180.0 + leg.change);
        }
        TypedFix to{};
        GcNav(from.latitude, from.longitude)
            .destination(course, leg.length, to.latitude, to.longitude);
        fixes.push_back(to);
        from = to;
    }
    return fixes;
}

// A position as the CDU takes it: N4710.0E00810.0.
inline std::string typedPosition(const TypedFix& fix) {
    const auto part = [](double degrees, int width) {
        long tenths = std::lround(std::fabs(degrees) * 600.0);
        char text[48];
        std::snprintf(text, sizeof text, "%0*ld%02ld.%ld", width, tenths / 600, tenths % 600 / 10,
                      tenths % 10);
        return std::string(text);
    };
    return (fix.latitude >= 0.0 ? "N" : "S") + part(fix.latitude, 2) +
           (fix.longitude >= 0.0 ? "E" : "W") + part(fix.longitude, 3);
}

inline std::vector<std::string> typedPositions(const std::vector<TypedFix>& fixes) {
    std::vector<std::string> typed;
    for (const TypedFix& fix : fixes) {
        typed.push_back(typedPosition(fix));
    }
    return typed;
}

} // namespace tavi::test

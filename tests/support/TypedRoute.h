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

// North from ZZAA, then right 150, left 140 onto a 4-nm leg, right 125, left 170, right 160 onto a
// 6-nm leg.
inline const std::vector<TypedLeg> kSharpTurnLegs{{0.0, 10.0},   {0.0, 12.0},   {150.0, 12.0},
                                                  {-140.0, 4.0}, {125.0, 12.0}, {-170.0, 12.0},
                                                  {160.0, 6.0}};
// Two reversals: 171 degrees onto a 24.5-nm leg, 169 back onto a 7.4-nm one, and 144 onto the
// last, 12.2 nm.
inline const std::vector<TypedLeg> kReversalLegs{{0.0, 10.0},   {110.0, 33.4}, {54.0, 26.6},
                                                 {171.0, 24.5}, {-169.0, 7.4}, {3.0, 37.9},
                                                 {144.0, 12.2}};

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

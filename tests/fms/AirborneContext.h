#pragma once

#include "fms/FlightPlanContext.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// The FMS in the air as the plan's layout sees it, turning on the flight director's bank limit.
namespace tavi::test {

// Degrees: the autopilot's bank, and the share of it LNAV turns on by altitude (ft), as the
// flight director lays its turns out.
inline double bankLimit(double altitude) {
    constexpr double kMaxBank = 27.0;
    const double h = std::clamp(altitude, 0.0, 35000.0);
    if (h >= 25000.0) {
        return kMaxBank * (0.65 + 0.2 * (1.0 - (h - 25000.0) / 10000.0));
    }
    if (h >= 10000.0) {
        return 0.85 * kMaxBank;
    }
    return 0.92 * kMaxBank;
}

// Nautical miles: the tightest radius the aircraft flies at a ground speed on the bank limit.
inline double tightestRadius(double groundSpeed, double altitude) {
    constexpr double kGravity = 9.80665;
    constexpr double kMetresPerNm = 1852.0;
    const double speed = groundSpeed * kMetresPerNm / 3600.0;
    return speed * speed / (std::tan(toRadians(bankLimit(altitude))) * kGravity) / kMetresPerNm;
}

// The FMS in the air before PERFORMANCE INIT, flying a true airspeed in a wind, turning on the
// flight director's bank limit for its altitude.
class AirborneContext final : public FlightPlanContext {
public:
    double presentLatitude() const override { return 0.0; }
    double presentLongitude() const override { return 0.0; }
    float altitude() const override { return static_cast<float>(feet); }
    float magneticVariation(double, double) const override { return 0.0f; }
    uint32_t simTimeMs() const override { return 0; }
    bool airborne() const override { return true; }
    double descentAngle() const override { return 3.0; }
    bool performanceConfirmed() const override { return false; }
    double turnGeometry(double courseChange, double groundSpeed, double /*trueAirspeed*/,
                        double& lead, double altitude) const override {
        const double radius = tightestRadius(groundSpeed, altitude);
        lead = radius * std::tan(toRadians(std::min(std::fabs(courseChange), 150.0) / 2.0));
        return radius;
    }
    double presentTrueAirspeed() const override { return trueAirspeed; }
    double presentWindSpeed() const override { return windSpeed; }

    double feet = 0.0;
    double trueAirspeed = 0.0;
    double windSpeed = 0.0;
};

} // namespace tavi::test

#pragma once

#include "avionics/FlightDirectorLaws.h"

#include <algorithm>
#include <cmath>

namespace tavi {

// Feet from the preselected altitude within which ASEL hands over to ALT, once the vertical
// speed has come down to kAltitudeCapturedVerticalSpeed (fpm).
inline constexpr float kAltitudeCapturedBand = 40.0f;
inline constexpr float kAltitudeCapturedVerticalSpeed = 100.0f;

// The autopilot's level-off at a preselected altitude, as its laws fly it: ASEL's capture begins
// at the height its lead gives and asks a vertical speed in proportion to the height left,
// within its limit; in the captured band, once slow enough, ALT holds the altitude by its own
// gentler law. The flight management times a climb's end by it: the climb tables alone end the
// climb at the full rate, most of a minute before the aircraft levels.
class AltitudeLevelOff {
public:
    struct Law {
        // Minutes of the vertical speed the capture leads by, scheduled by altitude.
        double leadLowBreakpoint = 10000.0;
        double leadHighBreakpoint = 35000.0;
        double leadLowMinutes = 0.2;
        double leadHighMinutes = 0.15;
        // Feet a minute asked per foot left, and the most asked: the capture's, then ALT's.
        double captureGain = 4.0;
        double captureLimit = 2500.0;
        double holdGain = 2.0;
        double holdLimit = 500.0;
        // The vertical-speed loop's gain, scheduled by altitude.
        double verticalSpeedGainLowBreakpoint = 15000.0;
        double verticalSpeedGainHighBreakpoint = 35000.0;
        double verticalSpeedGainLow = -0.0000004;
        double verticalSpeedGainHigh = -0.0000003;
    };

    explicit AltitudeLevelOff(const Law& law) : law(law) {}

    // Minutes of the vertical speed the capture leads by at an altitude.
    float leadMinutes(float altitude) const;
    // Feet before the altitude at which the capture of a climb or descent at this vertical
    // speed begins, signed as the vertical speed, with the lead of that many minutes.
    float captureLead(float leadMinutes, float verticalSpeed) const;
    // Seconds from `toGo` feet below `level` to within `within` feet of it, for a climb at
    // `verticalSpeed` (fpm) until its capture begins, flown at `trueAirspeed` (kt); the capture's
    // own seconds from inside it.
    float secondsToLevel(float level, float verticalSpeed, float toGo, float within,
                         float trueAirspeed) const;
    // Seconds the vertical speed takes to follow what the capture or the hold asks at a level
    // flown at that true airspeed (kt).
    float verticalSpeedLag(float level, float trueAirspeed) const;

private:
    // Feet a minute each second the capture takes off a vertical speed above its limit.
    static constexpr float kCaptureSlowingRate = 150.0f;
    // The pitch loop's lag (s) times the true airspeed (kt) at the low altitudes' gain: a degree
    // of pitch moves the vertical speed in proportion to the true airspeed, and the loop's gain,
    // lower up high, moves the pitch by less. Fitted over level-offs flown on the stand-in in VS
    // and SPD from 5,000 ft to FL390, 230-450 kt true, ISA to ISA+20, light and heavy: one fixed
    // lag of 6 s ran the level-offs 4-12 s short, the most at the fastest true airspeeds.
    static constexpr float kLagKnotSeconds = 1400.0f;
    // A true airspeed (kt) unknown or below this is taken at it: the slowest the laws fly.
    static constexpr float kSlowestTrueAirspeed = 150.0f;
    static constexpr float kStepSeconds = 0.25f;
    // A level-off not done in this long is not one the laws fly.
    static constexpr float kLongestSeconds = 600.0f;

    Law law;
};

inline float AltitudeLevelOff::leadMinutes(float altitude) const {
    return static_cast<float>(schedule(altitude, law.leadLowBreakpoint, law.leadHighBreakpoint,
                                       law.leadLowMinutes, law.leadHighMinutes));
}

// Beyond the vertical speed the law's limit lets it ask, the lead keeps room to bring the
// vertical speed down to that limit. With the lead alone, a climb at +6,000 fpm (the overspeed
// protection easing VS +4,000) was captured 1,200 ft short, asked at once for 2,500 fpm and
// overshot by 470 ft.
inline float AltitudeLevelOff::captureLead(float minutes, float verticalSpeed) const {
    const float lead = verticalSpeed * minutes;
    const auto limit = static_cast<float>(law.captureLimit);
    const float speed = std::fabs(verticalSpeed);
    const auto gain = static_cast<float>(std::fabs(law.captureGain));
    if (speed <= limit || gain <= 0.0f) {
        return lead;
    }
    const float slowing = (speed - limit) / kCaptureSlowingRate * (speed + limit) / 120.0f;
    return std::copysign(std::max(std::fabs(lead), slowing + limit / gain), verticalSpeed);
}

inline float AltitudeLevelOff::verticalSpeedLag(float level, float trueAirspeed) const {
    const double low = law.verticalSpeedGainLow;
    const double gain =
        schedule(level, law.verticalSpeedGainLowBreakpoint, law.verticalSpeedGainHighBreakpoint,
                 law.verticalSpeedGainLow, law.verticalSpeedGainHigh);
    const double share = low != 0.0 && gain / low > 0.0 ? gain / low : 1.0;
    const float speed = std::isfinite(trueAirspeed) ? std::max(trueAirspeed, kSlowestTrueAirspeed)
                                                    : kSlowestTrueAirspeed;
    return static_cast<float>(kLagKnotSeconds / speed / share);
}

// The capture is flown from its start in small steps, the vertical speed following what ASEL and
// then ALT ask with the pitch loop's lag; from inside the capture, the seconds are counted from
// where that flight passes the height left.
inline float AltitudeLevelOff::secondsToLevel(float level, float verticalSpeed, float toGo,
                                              float within, float trueAirspeed) const {
    if (!(verticalSpeed > 0.0f) || !(toGo > within)) {
        return 0.0f;
    }
    const float lead = std::max(captureLead(leadMinutes(level), verticalSpeed), within);
    const float before = toGo > lead ? (toGo - lead) / verticalSpeed * 60.0f : 0.0f;
    const float lag = verticalSpeedLag(level, trueAirspeed);
    float left = lead;
    float speed = verticalSpeed;
    bool holding = false;
    float counted = 0.0f;
    for (float t = 0.0f; t < kLongestSeconds && left > within; t += kStepSeconds) {
        holding = holding || (left < kAltitudeCapturedBand &&
                              std::fabs(speed) <= kAltitudeCapturedVerticalSpeed);
        const double asked = holding ? std::min(law.holdGain * left, law.holdLimit)
                                     : std::min(law.captureGain * left, law.captureLimit);
        if (left <= toGo) {
            counted += kStepSeconds;
        }
        speed += (static_cast<float>(asked) - speed) * kStepSeconds / lag;
        left -= speed * kStepSeconds / 60.0f;
    }
    return before + counted;
}

} // namespace tavi

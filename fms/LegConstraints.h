#pragma once

#include <cstdint>
#include <string>

namespace tavi {

class Fs9Reader;
struct StateFile;

// Altitude constraint kinds.
inline constexpr uint32_t kAltitudeAt = 1;
inline constexpr uint32_t kAltitudeAtOrAbove = 2;
inline constexpr uint32_t kAltitudeAtOrBelow = 3;
inline constexpr uint32_t kAltitudeWindow = 4;

// Flight phases a constraint belongs to.
inline constexpr uint32_t kPhaseNone = 0;
inline constexpr uint32_t kPhaseClimb = 1;
inline constexpr uint32_t kPhaseDescent = 2;

// The speed and altitude constraints of a leg as entered, by the crew or a procedure, and the
// crossing recorded at sequencing. A record of zeros means no constraint.
struct LegConstraints {
    // Writes the record as one blob under the key, with the vertical speed (ft/min) to the fix
    // where the blob has always held it; false when the write failed.
    bool save(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& key, int32_t verticalSpeed) const;
    // A missing key leaves the record as it was; the stored vertical speed is not read.
    void load(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& key);

    bool operator==(const LegConstraints&) const = default;

    // Behind the aircraft a fix holds the altitude it was crossed at, as a constraint at that
    // altitude would; ahead, the constraint entered.
    bool holdsAltitude() const { return hasAltitude || crossed; }
    int32_t heldAltitude() const { return crossed ? crossedAltitude : altitude; }

    // Knots; 0 or less is no speed constraint.
    int32_t speed = 0;
    float mach = 0.0f;
    // Descent path angle in degrees.
    float pathAngle = 0.0f;
    // Feet: the constraint entered.
    int32_t altitude = 0;
    // Upper bound of a window.
    int32_t altitude2 = 0;
    uint32_t kind = 0;
    bool hasAltitude = false;
    bool hasSpeed = false;
    bool pathAngleEntered = false;
    // Set once when the leg was sequenced in the air, with the altitude (ft) the fix was crossed
    // at: to 100 ft, to the foot where a descent constraint was met, and in the descent with a leg
    // after it the altitude the profile planned there, so that VNAV's path behind the aircraft
    // stays where it was drawn.
    bool crossed = false;
    int32_t crossedAltitude = 0;
    // The phase the flight crossed the fix in, recorded when the leg was sequenced; none on the
    // legs ahead.
    uint32_t crossedPhase = kPhaseNone;
    // The phase the entry on ACTIVE FLT PLAN, the procedure or the stored plan gave the
    // constraint; the predictions never change it.
    uint32_t phase = kPhaseNone;
};

} // namespace tavi

#include "avionics/AhrsUnit.h"

#include "core/Aircraft.h"
#include "core/Units.h"
#include "platform/Angles.h"

#include <cmath>

namespace tavi {

namespace {

constexpr float kAttitudeSmoothingWeight = 0.2f;
// Token 65 is the vertical speed in metres per second times 256.
constexpr double kTokenToFeetPerMinute = kFeetPerMetre * 60.0 * 0.00390625;

} // namespace

AhrsUnit::AhrsUnit(int32_t unitIndex)
    : index(unitIndex), pitchVar("ATTITUDE INDICATOR PITCH DEGREES", "DEGREE", unitIndex),
      bankVar("ATTITUDE INDICATOR BANK DEGREES", "DEGREE", unitIndex),
      headingVar("PLANE HEADING DEGREES GYRO", "DEGREE", unitIndex),
      headingRateVar("DELTA HEADING RATE", "degree per second", 0) {}

void AhrsUnit::update(const Aircraft& aircraft) {
    rawPitch = pitch = static_cast<float>(pitchVar.read());
    rawBank = bank = static_cast<float>(bankVar.read());
    const double gyroHeading = headingVar.read();
    // A heading that is not a number would reduce to a valid north; it fails the heading instead.
    headingUnreadable_ = !std::isfinite(gyroHeading);
    if (!headingUnreadable_) {
        heading = normalize360Float(gyroHeading);
    }
    if (!started) {
        // The first reading shows at once instead of rising from zero.
        smoothedPitch = pitch;
        smoothedBank = bank;
    }
    blendPair(pitch, smoothedPitch, kAttitudeSmoothingWeight);
    blendPair(bank, smoothedBank, kAttitudeSmoothingWeight);
    verticalSpeed =
        static_cast<float>(aircraft.tokens.value(kVerticalSpeedToken) * kTokenToFeetPerMinute);
    verticalSpeedTenth_ = verticalSpeed * 0.1f;
    token81Value = static_cast<float>(aircraft.tokens.value(kMagneticHeadingToken));
    token86Value = static_cast<float>(aircraft.tokens.value(kTrueHeadingToken));
    token82Value_ = static_cast<float>(aircraft.tokens.value(kMagneticVariationToken));
    headingRate = static_cast<float>(headingRateVar.read());
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
}

} // namespace tavi

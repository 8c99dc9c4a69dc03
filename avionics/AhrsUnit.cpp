#include "avionics/AhrsUnit.h"

#include "core/Aircraft.h"
#include "core/Units.h"
#include "core/ValueRanges.h"
#include "platform/Angles.h"

#include <cmath>

namespace tavi {

namespace {

constexpr float kAttitudeSmoothingWeight = 0.2f;
// Degrees the gyros measure.
constexpr double kHighestPitch = 90.0;
constexpr double kHighestBank = 180.0;
// Degrees past either end of the circle a gyro heading still reads as one (a heading of 365 is
// 005); a reading farther out, up to a turn or more, is no heading.
constexpr double kHeadingReach = 30.0;
// Feet per minute: more than a dive at the aircraft's limit speed reaches.
constexpr double kFastestVerticalSpeed = 60000.0;
// Token 65 is the vertical speed in metres per second times 256.
constexpr double kTokenToFeetPerMinute = kFeetPerMetre * 60.0 * 0.00390625;

} // namespace

AhrsUnit::AhrsUnit(int32_t unitIndex)
    : index(unitIndex), pitchVar("ATTITUDE INDICATOR PITCH DEGREES", "DEGREE", unitIndex),
      bankVar("ATTITUDE INDICATOR BANK DEGREES", "DEGREE", unitIndex),
      headingVar("PLANE HEADING DEGREES GYRO", "DEGREE", unitIndex),
      headingRateVar("DELTA HEADING RATE", "degree per second", 0) {}

void AhrsUnit::update(const Aircraft& aircraft) {
    // An attitude past what the gyro measures is no attitude: 1e30 or a bank of 400 degrees would
    // be drawn as a level or a turned sphere, so it shows the failed attitude as NaN does.
    rawPitch = pitch = measured(pitchVar.read(), -kHighestPitch, kHighestPitch);
    rawBank = bank = measured(bankVar.read(), -kHighestBank, kHighestBank);
    const double gyroHeading = headingVar.read();
    // A heading that is not a number, or is far past the circle (719), would reduce to a heading
    // that looks valid; it fails the heading instead.
    headingUnreadable_ = !isWithin(gyroHeading, -kHeadingReach, 360.0 + kHeadingReach);
    if (!headingUnreadable_) {
        heading = normalize360Float(gyroHeading);
    }
    // The first reading, and the first after a dead one, shows at once instead of rising from
    // zero or staying dead.
    if (!started || !std::isfinite(smoothedPitch)) {
        smoothedPitch = pitch;
    }
    if (!started || !std::isfinite(smoothedBank)) {
        smoothedBank = bank;
    }
    blendPair(pitch, smoothedPitch, kAttitudeSmoothingWeight);
    blendPair(bank, smoothedBank, kAttitudeSmoothingWeight);
    // A vertical speed past any the aircraft flies, or not a number, is no reading: the last
    // stays, since the flight director's VS hold, VNAV and the terrain warnings fly on it.
    const double feetPerMinute = aircraft.tokens.value(kVerticalSpeedToken) * kTokenToFeetPerMinute;
    if (isWithin(feetPerMinute, -kFastestVerticalSpeed, kFastestVerticalSpeed)) {
        verticalSpeed = static_cast<float>(feetPerMinute);
    }
    verticalSpeedTenth_ = verticalSpeed * 0.1f;
    // The simulator's headings and variation past the circle are no readings: the last stay.
    token81Value = readingOrLast(aircraft.tokens.value(kMagneticHeadingToken), token81Value,
                                 -kHeadingReach, 360.0 + kHeadingReach);
    token86Value = readingOrLast(aircraft.tokens.value(kTrueHeadingToken), token86Value,
                                 -kHeadingReach, 360.0 + kHeadingReach);
    token82Value_ =
        readingOrLast(aircraft.tokens.value(kMagneticVariationToken), token82Value_, -180.0, 180.0);
    headingRate =
        readingOrLast(headingRateVar.read(), headingRate, -kFastestRotation, kFastestRotation);
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
}

} // namespace tavi

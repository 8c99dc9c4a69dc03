// The receiving side of a radio unit: read-back of the tuning, the NAV, DME and ADF receivers,
// the backup CDI, the ident audio and the power of the side.
#include "airframe/Electric.h"
#include "avionics/Clamp.h"
#include "avionics/RadioFrequency.h"
#include "avionics/RadioUnit.h"
#include "avionics/Transponder.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/ValueRanges.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace tavi {

namespace {

constexpr int32_t kBackCourseFlag = 4;
// NAV GLIDE SLOPE comes in 1/131072 of a degree.
constexpr float kGlideSlopeScale = 7.62939453125e-06f;
constexpr uint32_t kTimedSelectMs = 20000;
// CDI units (127 at full scale) per degree off the backup course, and the degrees at full
// scale.
constexpr float kBackupCdiPerDegree = 12.7f;
constexpr float kBackupFullScaleDegrees = 10.0f;
// The farthest DME distance (nm) and the fastest DME speed (kt) a DME reads.
constexpr double kFarthestDme = 1000.0;
constexpr double kFastestDme = 1000.0;
// The steepest glide slope (degrees) a receiver reads.
constexpr double kSteepestGlideSlope = 10.0;
// The longest station ident the screens show.
constexpr std::size_t kIdentLength = 8;

// A BCD value of the simulator: all 32 bits may hold digits. A value past them is no reading and
// the last stays, never a frequency or code of 0.
int32_t bcdValue(double value, int32_t last) {
    if (!(value >= 0.0 && value < 4294967296.0)) {
        return last;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

float degrees0To360(double degrees) {
    const double reduced = std::fmod(degrees, 360.0);
    return static_cast<float>(reduced < 0.0 ? reduced + 360.0 : reduced);
}

// Into (-180, 180].
float signedDegrees(float degrees) {
    const float reduced = degrees0To360(degrees);
    return reduced > 180.0f ? reduced - 360.0f : reduced;
}

// A needle's deviation at most its stop, or not a number when it is none.
float pinnedAtStop(float deviation, double fullScale) {
    if (!isWithin(deviation, -2.0 * fullScale, 2.0 * fullScale)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return static_cast<float>(std::clamp(static_cast<double>(deviation), -fullScale, fullScale));
}

void sendIdentToggle(uint32_t eventId, bool soundOn) {
    panelServices().sendKeyEvent(eventId, soundOn ? 0u : 1u);
}

} // namespace

void RadioUnit::update(const Aircraft& aircraft) {
    readTuning();
    readAdf(aircraft);
    keepAdfAudio();
    readNav();
    updateStationBearing(aircraft);
    if (hasLocalizer_ && (backCourseFlags_ & kBackCourseFlag) != 0) {
        cdiDeviation_ = -cdiDeviation_;
    }
    readIdent(aircraft);
    updateBackupCdi();
    updateTimedSelect(aircraft.simTimeMs);
    keepNavAndDmeAudio();
}

void RadioUnit::readTuning() {
    // The radio tunes 25 kHz channels only; an 8.33 kHz channel set in the simulator reads as
    // the channel nearest it, so memories and standby never take a frequency the radio cannot set.
    comActive_ = nearestComChannel(bcdValue(comActiveVar.read(), comActive_));
    navActive_ = bcdValue(navActiveVar.read(), navActive_);
    adfActive_ = bcdValue(adfActiveVar.read(), adfActive_);
    TransponderCode = bcdValue(transponderCodeVar.read(), TransponderCode);
    const double obsDegrees = navObsVar.read();
    // A course that is not a number is unknown, never north: the last course stays for the
    // guidance and the screens show the course as failed.
    courseKnown_ = std::isfinite(obsDegrees);
    if (courseKnown_) {
        const int32_t obs = saturatedInt32(obsDegrees) % 360;
        course_ = obs <= 0 ? obs + 360 : obs;
    }
    // The standby and memory texts change only by the crew's tuning, which makes them again.
    if (ActiveTuning{comActive_, navActive_, adfActive_, TransponderCode} != shownTuning_) {
        refreshActiveTexts();
    }
}

void RadioUnit::readAdf(const Aircraft& aircraft) {
    const double relativeBearing = adfRadialVar.read();
    const int32_t signal = saturatedInt32(adfSignalVar.read());
    adfSignal_ = adfMode_ == 1 || adfMode_ == 2 ? signal : 0;
    const double heading = aircraft.tokens.value(kMagneticHeadingToken);
    // A heading or bearing past the circle is no reading: the needle stays where it was.
    if (isHeadingReading(heading) && isWithin(relativeBearing, -720.0, 720.0)) {
        adfBearing_ = degrees0To360(heading + relativeBearing);
    }
}

void RadioUnit::keepAdfAudio() {
    adfSoundOn_ = adfSoundVar.readOn();
    const bool wanted =
        adfIdentSelected_ && !unpowered_[kAdfUnpowered] && (adfMode_ == 0 || adfMode_ == 1);
    if (wanted != adfSoundOn_) {
        sendIdentToggle(side_ == 1 ? kAdf1IdentEvent : kAdf2IdentEvent, adfSoundOn_);
    }
}

void RadioUnit::readNav() {
    dmeSpeed_ = static_cast<float>(dmeSpeedVar.read());
    dmeDistance_ = static_cast<float>(dmeVar.read());
    glideSlopeFlag_ = gsFlagVar.readOn();
    toFrom_ = saturatedInt32(toFromVar.read());
    gsi_ = static_cast<float>(gsiVar.read());
    cdiDeviation_ = static_cast<float>(cdiVar.read());
    glideSlopeError_ = static_cast<float>(glideSlopeErrorVar.read());
    glideSlope_ = static_cast<float>(glideSlopeVar.read()) * kGlideSlopeScale;
    localizer_ = static_cast<float>(localizerVar.read());
    radialError_ = static_cast<float>(radialErrorVar.read());
    radial_ = static_cast<float>(radialVar.read());
    magneticVariation_ = static_cast<float>(magVarVar.read());
    backCourseFlags_ = saturatedInt32(backCourseFlagsVar.read());
    hasGlideSlope_ = hasGlideSlopeVar.readOn();
    hasDme_ = hasDmeVar.readOn();
    hasLocalizer_ = hasLocalizerVar.readOn();
    hasNav_ = hasNavVar.readOn();
    navCodes_ = saturatedInt32(navCodesVar.read());
    navSignal_ = saturatedInt32(navSignalVar.read());
    dropReadingsThatAreNone();
}

// A receiver value that is no reading (not a number, infinite, a course deviation past the
// needle's stop) is a failed reading, never a number to steer by: the signal it belongs to counts
// as lost, so the guidance takes its loss-of-signal path and the screens show their flags. A
// glide slope deviation less than a second scale past its stop reads at the stop, as the needle
// shows it and the terrain warnings take it.
void RadioUnit::dropReadingsThatAreNone() {
    if (!isWithin(cdiDeviation_, -kCdiFullScale, kCdiFullScale)) {
        cdiDeviation_ = std::numeric_limits<float>::quiet_NaN();
    }
    gsi_ = pinnedAtStop(gsi_, kGsiFullScale);
    const bool navRead = std::isfinite(cdiDeviation_) && isWithin(radial_, -360.0, 360.0) &&
                         isWithin(magneticVariation_, -360.0, 360.0) &&
                         (!hasLocalizer_ || isWithin(localizer_, 0.0, 360.0));
    if (!navRead) {
        navSignal_ = 0;
        hasLocalizer_ = false;
        cdiDeviation_ = 0.0f;
        localizer_ = 0.0f;
        radial_ = 0.0f;
        magneticVariation_ = 0.0f;
    }
    const bool glideSlopeRead = std::isfinite(gsi_) &&
                                isWithin(glideSlope_, -kSteepestGlideSlope, kSteepestGlideSlope) &&
                                std::isfinite(glideSlopeError_);
    if (!navRead || !glideSlopeRead) {
        glideSlopeFlag_ = false;
        gsi_ = 0.0f;
        glideSlope_ = 0.0f;
        glideSlopeError_ = 0.0f;
    }
    if (!isWithin(dmeDistance_, 0.0, kFarthestDme) ||
        !isWithin(dmeSpeed_, -kFastestDme, kFastestDme)) {
        hasDme_ = false;
        dmeDistance_ = 0.0f;
        dmeSpeed_ = 0.0f;
    }
    if (!std::isfinite(radialError_)) {
        radialError_ = 0.0f;
    }
}

void RadioUnit::updateStationBearing(const Aircraft& aircraft) {
    double bearing = 90.0;
    if (navSignal_ != 0 && hasLocalizer_) {
        const double heading = aircraft.tokens.value(kTrueHeadingToken);
        if (!isHeadingReading(heading)) {
            return;
        }
        bearing = radial_ + 180.0 - heading;
    } else if (navSignal_ != 0 && hasNav_) {
        bearing = radial_ + 180.0;
    }
    stationBearing_ = degrees0To360(bearing);
}

void RadioUnit::readIdent(const Aircraft& aircraft) {
    const auto& record = aircraft.tokens.records[static_cast<std::size_t>(identToken_)];
    if (const auto* text = static_cast<const char*>(record.valuePointer)) {
        identText_.assign(text, strnlen(text, kIdentLength));
    }
}

// The backup page's own CDI, against the backup course: a localizer's deviation as the
// receiver gives it, a VOR's from the bearing to the station.
void RadioUnit::updateBackupCdi() {
    if (!hasNav_) {
        backupToFrom_ = kNoToFrom;
        backupDeviation_ = 0.0f;
        return;
    }
    if (hasLocalizer_) {
        backupDeviation_ = cdiDeviation_;
        backupToFrom_ = toFrom_;
        return;
    }
    const float offCourse = degrees0To360(static_cast<float>(backupCourse_) - stationBearing_);
    if ((offCourse >= 89.5f && offCourse < 90.5f) || (offCourse >= 269.5f && offCourse < 270.5f)) {
        backupToFrom_ = kNoToFrom;
    } else {
        backupToFrom_ = offCourse <= 90.0f || offCourse >= 270.0f ? kTo : kFrom;
    }
    const float deviation = signedDegrees(stationBearing_ - static_cast<float>(backupCourse_));
    if (deviation > 180.0f - kBackupFullScaleDegrees) {
        backupDeviation_ = (180.0f - deviation) * kBackupCdiPerDegree;
    } else if (deviation < kBackupFullScaleDegrees - 180.0f) {
        backupDeviation_ = (-180.0f - deviation) * kBackupCdiPerDegree;
    } else {
        backupDeviation_ =
            std::clamp(deviation, -kBackupFullScaleDegrees, kBackupFullScaleDegrees) *
            kBackupCdiPerDegree;
    }
}

void RadioUnit::updateTimedSelect(uint32_t now) {
    if (timedSelect_ && now - timedSelectTime_ >= kTimedSelectMs) {
        timedSelect_ = false;
    }
}

void RadioUnit::keepNavAndDmeAudio() {
    navSoundOn_ = navSoundVar.readOn();
    if (navSoundOn_ != (navIdentSelected_ && !unpowered_[kNavUnpowered])) {
        sendIdentToggle(side_ == 1 ? kNav1IdentEvent : kNav2IdentEvent, navSoundOn_);
    }
    dmeSoundOn_ = dmeSoundVar.readOn();
    if (dmeSoundOn_ != (dmeIdentSelected_ && !unpowered_[kDmeUnpowered])) {
        sendIdentToggle(side_ == 1 ? kDme1IdentEvent : kDme2IdentEvent, dmeSoundOn_);
    }
}

void RadioUnit::updatePower(const Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    if (side_ == 1) {
        const bool master = electric && electric->avionicsMaster1();
        const bool dmePowered = master && electric->isPowered(Electric::kDcBus1);
        const bool receiversPowered = master && electric->isPowered(Electric::kEssentialBus1);
        unpowered_[kDmeUnpowered] = !dmePowered;
        unpowered_[kAdfUnpowered] = !receiversPowered;
        unpowered_[kNavUnpowered] = !receiversPowered;
        unpowered_[kGlideSlopeUnpowered] = !receiversPowered;
        return;
    }
    const bool powered =
        electric && electric->avionicsMaster2() && electric->isPowered(Electric::kDcBus2);
    unpowered_.fill(!powered);
}

void RadioUnit::addElectricLoad(const Aircraft& aircraft, BusLoads& loads) const {
    const Electric* electric = aircraft.electric();
    if (side_ == 1) {
        const bool master = electric && electric->avionicsMaster1();
        loads[Electric::kDcBus1] += master ? 20.0f : 5.0f;
        loads[Electric::kEssentialBus1] += master ? 25.0f : 15.0f;
        return;
    }
    const bool master = electric && electric->avionicsMaster2();
    loads[Electric::kEssentialBus2] += master ? 25.0f : 5.0f;
    loads[Electric::kDcBus2] += master ? 35.0f : 10.0f;
}

} // namespace tavi

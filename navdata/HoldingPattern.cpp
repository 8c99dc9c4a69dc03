#include "navdata/HoldingPattern.h"

#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavi {

namespace {

constexpr double kMetresPerNm = 1853.0;
// The constants of the turn are single precision: g, a bank of 25 degrees and the quarter turn
// whose tangent scales the radius.
constexpr float kGravity = 9.81f;
constexpr float kBankRad = 0.4363323152065277f;
constexpr float kQuarterPiRad = 0.7853981633974483f;

double turnRadiusAt(double speedKt) {
    const double speedMs = speedKt * kMetresPerNm / 3600.0;
    const double gravity = kGravity;
    return speedMs * speedMs / (gravity * std::tan(static_cast<double>(kBankRad))) *
           std::tan(static_cast<double>(kQuarterPiRad)) / kMetresPerNm;
}

} // namespace

double HoldingPattern::turnSpeed() const {
    return std::sqrt(turnRadius / turnRadiusAt(1.0));
}

double HoldingPattern::distanceRoundToFix(double latitude, double longitude) const {
    return distanceRoundToFixIn(holdPhase, latitude, longitude);
}

double HoldingPattern::distanceRoundToFixIn(uint32_t phase, double latitude,
                                            double longitude) const {
    const double halfCircle = std::numbers::pi * turnRadius;
    // The arc left of the turn round the centre to the corner that ends it.
    const auto arcLeft = [&](const std::array<double, 2>& centre, int endCorner) {
        const double bearing = GcNav::courseBetween(centre[0], centre[1], latitude, longitude);
        const double end = GcNav::courseBetween(centre[0], centre[1], cornerLatitudes[endCorner],
                                                cornerLongitudes[endCorner]);
        const double left = normalize360(rightTurns ? end - bearing : bearing - end);
        // Just past the corner the angle wraps round to a whole turn.
        return (left > 270.0 ? 0.0 : left) * std::numbers::pi / 180.0 * turnRadius;
    };
    const double toFix =
        GcNav::distanceBetween(latitude, longitude, cornerLatitudes[kFix], cornerLongitudes[kFix]);
    switch (phase) {
    case 1:
        // An entry hands over on the inbound course short of the fix: until abeam it, the fix
        // is still ahead.
        if (!pastTheFix(latitude, longitude)) {
            return toFix;
        }
        return arcLeft(fixTurnCentre, kOutboundStart) + legLength + halfCircle + legLength;
    case 2:
        return GcNav::distanceBetween(latitude, longitude, cornerLatitudes[kOutboundEnd],
                                      cornerLongitudes[kOutboundEnd]) +
               halfCircle + legLength;
    case 3:
        return arcLeft(farTurnCentre, kInboundStart) + legLength;
    default:
        return toFix;
    }
}

bool HoldingPattern::pastTheFix(double latitude, double longitude) const {
    const double bearing =
        GcNav::courseBetween(cornerLatitudes[kFix], cornerLongitudes[kFix], latitude, longitude);
    return std::cos((bearing - inboundCourse) * std::numbers::pi / 180.0) > 0.0;
}

void HoldingPattern::compute(double fixLatitude, double fixLongitude, double arrivalCourse,
                             double turnGroundSpeed) {
    if (holdSpeed == 0.0) {
        holdSpeed = defaultSpeed;
    }
    const double minuteDistance = holdSpeed / 60.0;
    // The leg time and distance shown for the hold are those of the speed it is laid out for.
    if (lengthByTime) {
        legLength = minuteDistance * legTimeMin;
    } else if (minuteDistance > 0.0) {
        legTimeMin = legLength / minuteDistance;
    }
    const GcNav fix(fixLatitude, fixLongitude);
    cornerLatitudes[kFix] = fixLatitude;
    cornerLongitudes[kFix] = fixLongitude;
    fix.destination(normalize360(inboundCourse + 180.0), legLength, cornerLatitudes[kInboundStart],
                    cornerLongitudes[kInboundStart]);
    // Turns sized for the hold speed alone asked for more bank than the turn's wherever the
    // aircraft flew faster over the ground: downwind, or faster than the hold speed.
    turnRadius = turnRadiusAt(std::max(holdSpeed, turnGroundSpeed));

    const double holdSide = normalize360(inboundCourse + (rightTurns ? 90.0 : -90.0));
    fix.destination(holdSide, turnRadius, fixTurnCentre[0], fixTurnCentre[1]);
    fix.destination(holdSide, 2.0 * turnRadius, cornerLatitudes[kOutboundStart],
                    cornerLongitudes[kOutboundStart]);
    const GcNav inboundStart(cornerLatitudes[kInboundStart], cornerLongitudes[kInboundStart]);
    inboundStart.destination(holdSide, turnRadius, farTurnCentre[0], farTurnCentre[1]);
    inboundStart.destination(holdSide, 2.0 * turnRadius, cornerLatitudes[kOutboundEnd],
                             cornerLongitudes[kOutboundEnd]);

    const float inbound = static_cast<float>(inboundCourse);
    const float arrival = static_cast<float>(arrivalCourse);
    const float offset =
        rightTurns ? angleDifference(arrival, inbound) : angleDifference(inbound, arrival);
    if (std::fabs(offset) <= 90.0f) {
        entryKind = HoldEntry::Direct;
    } else if (offset < -90.0f) {
        entryKind = HoldEntry::Teardrop;
        entryLatitudes[0] = fixLatitude;
        entryLongitudes[0] = fixLongitude;
        const double teardropCourse = normalize360(inboundCourse + (rightTurns ? 150.0 : -150.0));
        fix.destination(teardropCourse, minuteDistance, entryLatitudes[1], entryLongitudes[1]);
    } else {
        entryKind = HoldEntry::Parallel;
        const double awaySide = normalize360(inboundCourse + (rightTurns ? -90.0 : 90.0));
        fix.destination(awaySide, 1.0, entryLatitudes[0], entryLongitudes[0]);
        GcNav(entryLatitudes[0], entryLongitudes[0])
            .destination(normalize360(inboundCourse + 180.0), minuteDistance, entryLatitudes[1],
                         entryLongitudes[1]);
    }
}

} // namespace tavi

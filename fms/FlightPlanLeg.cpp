#include "fms/FlightPlanLeg.h"

#include "avionics/AirData.h"
#include "fms/FlightPlanContext.h"
#include "navdata/GcNav.h"
#include "navdata/RhumbNav.h"
#include "navdata/TerminalLeg.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace tavi {

// A plan moves its legs as their vector grows and as legs are inserted or erased; a leg that
// could only be copied would copy its texts and its drawn path each time.
static_assert(std::is_nothrow_move_constructible_v<FlightPlanLeg> &&
              std::is_nothrow_move_assignable_v<FlightPlanLeg>);

namespace {

// Within this of an altitude to climb to, the aircraft is there.
constexpr double kAltitudeReachedFeet = 20.0;
// How far behind the fix an intercept course starts, nm.
constexpr double kInterceptReach = 1000.0;
// Near a pole the intercept's start stays short of it, and within this far of the fix in
// longitude, so that the line from it to the fix keeps the course.
constexpr double kInterceptLatitudeLimit = 89.5 * kRadiansPerDegree;
constexpr double kInterceptLongitudeReach = kPi / 2.0;

double mercatorLatitude(double phi) {
    return std::log(std::tan(kPi / 4.0 + phi / 2.0));
}

// How far back from a fix at the latitude the intercept on the rhumb course may start, nm: the
// full reach, or less where the line would pass a pole or wind round it, which turns the course
// from the start to the fix round and the cross-track with it.
double interceptReach(double latitude, double course) {
    const double phi = latitude * kRadiansPerDegree;
    const double northward = std::cos(course * kRadiansPerDegree);
    double reach = kInterceptReach;
    const auto limit = [&reach](double radians) {
        if (radians > 0.0) {
            reach = std::min(reach, radians * kEarthRadiusNm);
        }
    };
    if (std::fabs(northward) < kGeoSqrtEpsilon) {
        limit(kInterceptLongitudeReach * std::cos(phi));
        return reach;
    }
    const double toward = northward > 0.0 ? 1.0 : -1.0;
    limit((toward * kInterceptLatitudeLimit - phi) / northward);
    const double slope = std::max(std::fabs(std::tan(course * kRadiansPerDegree)), kGeoSqrtEpsilon);
    const double psi = mercatorLatitude(phi) + toward * kInterceptLongitudeReach / slope;
    limit((2.0 * std::atan(std::exp(psi)) - kPi / 2.0 - phi) / northward);
    return reach;
}

// Nautical miles along the last straight piece of a rejoin onto the turn at the fix from abeam
// the fix to its end; none where it does not pass abeam the fix.
double rejoinLengthPastTheFix(const FlightPlanLeg& leg) {
    const HoldingPattern& holding = leg.holding;
    const PathSegment& last = leg.holdEntry.back();
    if (leg.holdRejoinPhase != HoldingPattern::kPhaseFixTurn ||
        last.turnDirection != kSegmentStraight) {
        return 0.0;
    }
    const double abeam = last.alongTrack(holding.cornerLatitudes[HoldingPattern::kFix],
                                         holding.cornerLongitudes[HoldingPattern::kFix]);
    const double length = last.length();
    return abeam > 0.0 && abeam < length ? length - abeam : 0.0;
}

} // namespace

bool FlightPlanLeg::isArcLeg() const {
    return legType() == TerminalLegType::AF || legType() == TerminalLegType::RF;
}

bool FlightPlanLeg::isHeadingLeg() const {
    const TerminalLegType type = legType();
    return type >= TerminalLegType::VA && type <= TerminalLegType::VR;
}

bool FlightPlanLeg::endsAtAltitude() const {
    const TerminalLegType type = legType();
    return type == TerminalLegType::CA || type == TerminalLegType::FA ||
           type == TerminalLegType::VA;
}

// Begun above the altitude, as a missed approach started high is, the climb is done at once: a
// band around the altitude was never left unless the aircraft came back down through it.
double FlightPlanLeg::altitudeToGo(double altitude) const {
    const double target = vnav.altitude;
    if (vnav.kind == kAltitudeAtOrBelow) {
        return std::max(altitude - target, 0.0);
    }
    return std::max(
        target - (vnav.kind == kAltitudeAtOrAbove ? 0.0 : kAltitudeReachedFeet) - altitude, 0.0);
}

bool FlightPlanLeg::isDiscontinuity() const {
    return discontinuity || legType() == TerminalLegType::DS;
}

bool FlightPlanLeg::isHoldLeg() const {
    return isProcedureHoldLeg() || holding.active != 0;
}

bool FlightPlanLeg::isProcedureHoldLeg() const {
    const TerminalLegType type = legType();
    return type == TerminalLegType::HA || type == TerminalLegType::HF ||
           type == TerminalLegType::HM;
}

bool FlightPlanLeg::isProcedureTurnLeg() const {
    return legType() == TerminalLegType::PI || pcdrTurn.active != 0;
}

bool FlightPlanLeg::leadsToProcedureTurnPoint() const {
    if (legType() == TerminalLegType::PI) {
        return true;
    }
    const bool atTurnFix = wpt.latitude == pcdrTurn.pointLatitudes[ProcedureTurn::kFix] &&
                           wpt.longitude == pcdrTurn.pointLongitudes[ProcedureTurn::kFix];
    return pcdrTurn.active != 0 && !atTurnFix;
}

bool FlightPlanLeg::isManualTermination() const {
    return legType() == TerminalLegType::FM || legType() == TerminalLegType::VM ||
           manualTermination;
}

bool FlightPlanLeg::isFixLeg() const {
    return !isDiscontinuity() && hasFix() && !isManualTermination();
}

bool FlightPlanLeg::isPlainFixLeg() const {
    return isFixLeg() && !isHoldLeg() && !isArcLeg() && !isProcedureTurnLeg() && !orbit.active;
}

bool FlightPlanLeg::hasNamedFix() const {
    return !isDiscontinuity() && hasFix() && (wpt.ident.empty() || wpt.ident.front() != '(');
}

double FlightPlanLeg::magneticCourse() const {
    return normalize360(course - wpt.variation);
}

void FlightPlanLeg::pathLaidOut() {
    drawnLength = piecesLength(path);
    lengthExpected = false;
    chordPiece = 0;
    chord = 0;
}

void FlightPlanLeg::expectLength(double miles) {
    drawnLength = miles;
    lengthExpected = true;
}

void FlightPlanLeg::setChord(std::size_t piece, uint32_t index) {
    chordPiece = piece;
    chord = index;
}

std::optional<double> FlightPlanLeg::distanceToGoOnHoldEntry(double latitude,
                                                             double longitude) const {
    if (holding.entered == 0 || holding.holdInPattern != 0 ||
        holding.entryPiecesFlown >= holdEntry.size()) {
        return std::nullopt;
    }
    const double onEntry = lengthToGo(holdEntry, holding.entryPiecesFlown, latitude, longitude);
    if (holdRejoinPhase) {
        // A rejoin onto the turn at the fix ends just past it: the fix is abeam on its way there.
        const double pastTheFix = rejoinLengthPastTheFix(*this);
        if (pastTheFix > 0.0 && onEntry > pastTheFix) {
            return onEntry - pastTheFix;
        }
        const PathSegment& end = holdEntry.back();
        return onEntry +
               holding.distanceRoundToFixIn(*holdRejoinPhase, end.endLatitude, end.endLongitude);
    }
    // A direct entry ends on the far turn, where the inbound leg to the fix begins; the others
    // come back over the fix.
    const bool onFarTurn = holdPhaseAfterEntry() == HoldingPattern::kPhaseInbound;
    return onEntry + (onFarTurn ? holding.legLength : 0.0);
}

uint32_t FlightPlanLeg::holdPhaseAfterEntry() const {
    if (holdRejoinPhase) {
        return *holdRejoinPhase;
    }
    return holding.entryKind == HoldEntry::Direct && !holdEntry.empty()
               ? HoldingPattern::kPhaseInbound
               : HoldingPattern::kPhaseFixTurn;
}

double FlightPlanLeg::holdingTrueAirspeed(double flownAltitude) const {
    const double indicated = vnav.hasSpeed && vnav.speed > 0
                                 ? static_cast<double>(vnav.speed)
                                 : static_cast<double>(holding.defaultSpeed);
    return trueAirspeedFromCas(indicated, flownAltitude);
}

void FlightPlanLeg::setDiscontinuity(bool flag) {
    discontinuity = flag;
    if (flag) {
        vnav = LegConstraints();
        trmLeg.legType = TerminalLegType::DS;
    }
}

bool FlightPlanLeg::sameFixAs(const FlightPlanLeg& other) const {
    const bool thisBreak = isDiscontinuity();
    const bool otherBreak = other.isDiscontinuity();
    if (thisBreak && otherBreak) {
        return true;
    }
    if (!hasFix() && !other.hasFix()) {
        return true;
    }
    if (thisBreak != otherBreak) {
        return false;
    }
    if (!isHoldLeg() && other.isHoldLeg()) {
        return sameIdentity(wpt, other.wpt);
    }
    return sameIdentity(wpt, other.wpt) || wpt.samePosition(other.wpt);
}

void FlightPlanLeg::setInterceptCourse(double trueCourse, const FlightPlanContext& context) {
    course = trueCourse;
    Waypoint start;
    start.kind = WaypointKind::DatabaseWaypoint;
    start.ident = "INTC";
    start.elevation = static_cast<int32_t>(context.altitude());
    const RhumbNav fix(wpt.latitude, wpt.longitude);
    const double reciprocal = normalize360(trueCourse + 180.0);
    fix.destination(reciprocal, interceptReach(wpt.latitude, reciprocal), start.latitude,
                    start.longitude);
    start.variation = context.magneticVariation(start.latitude, start.longitude);
    src = start;
    startKind = kStartIntercept;
    aircraftStart.reset();
    trmLeg.legType = TerminalLegType::TF;
    distance = fix.distanceTo(context.presentLatitude(), context.presentLongitude());
}

bool sameIdentity(const Waypoint& a, const Waypoint& b) {
    return a.kind != WaypointKind::Plain && a.kind == b.kind && a.ident == b.ident && a.id == b.id;
}

float turnAngle(float fromCourse, float toCourse, int32_t direction) {
    float difference = angleDifference(fromCourse, toCourse);
    // A coded direction is for a turn; a leg going on nearly straight is not flown round a
    // circle for it: a final course coded with a right turn was drawn as a loop at its fix. Nor
    // is one within the flight director's own bound for a required turn already flown: joined
    // from a route fix 25 degrees left of it, that final was drawn as a loop of 335 degrees the
    // flight director does not fly, and the aircraft was flown 1.3-1.8 nm from it.
    if (std::fabs(difference) <= kRequiredTurnDoneWithin) {
        return difference;
    }
    if (direction == kTurnRight && difference < 0.0f) {
        difference += 360.0f;
    } else if (direction == kTurnLeft && difference > 0.0f) {
        difference -= 360.0f;
    }
    return difference;
}

} // namespace tavi

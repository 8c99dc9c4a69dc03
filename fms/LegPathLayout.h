#pragma once

#include "fms/LegPathBuilder.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <cmath>

namespace tavi {

// What the kinds of leg path the builder lays out (turns between legs, rejoins from beside a leg,
// turns aimed at a fix, procedure turns and orbits) share: their limits and the plane round a fix
// their geometry is worked in.

inline constexpr double kMaxGreatCirclePiece = 20.0;
// The inbound course of a turn is taken this far along the inbound leg.
inline constexpr double kInboundCourseFraction = 0.999;
// Course changes (degrees) from this on are flown over the fix, not by.
inline constexpr double kPathNoFlyByChange = 150.0;
// A straight shorter than this (nm) between two turns is none.
inline constexpr double kLeastStraight = 1e-6;
// Nautical miles beside a leg from which the path turns back onto it on arcs; nearer, a straight
// joins it, as after a procedure turn's reversal rolling out on the inbound course: turns of a
// few feet drawn there took the aircraft's second pass over the fix 1.8 nm wide.
inline constexpr double kLeastRejoinTurn = 0.01;
// Degrees: the path from the end of a late turn back onto the leg.
inline constexpr double kRejoinAngle = 30.0;
// Nautical miles within which a leg's own start is the fix before it.
inline constexpr double kSameFixNm = 0.01;
// Seconds on a straight between turns either way, for the wings to roll over.
inline constexpr double kRollReversalSeconds = 5.0;
inline constexpr double kPathSecondsPerHour = 3600.0;

// Points within kSameFixNm of each other are one.
inline bool sameSpot(double aLatitude, double aLongitude, double bLatitude, double bLongitude) {
    return GcNav::distanceBetween(aLatitude, aLongitude, bLatitude, bLongitude) < kSameFixNm;
}

// Two arcs turning the same way round one circle.
inline bool sameCircle(const PathSegment& a, const PathSegment& b) {
    return a.turnDirection == b.turnDirection && std::fabs(a.radius - b.radius) < kSameFixNm &&
           sameSpot(a.centreLatitude, a.centreLongitude, b.centreLatitude, b.centreLongitude);
}

// Degrees turned from one bearing to another round a centre, the way of the direction.
inline double sweepInDirection(double fromBearing, double toBearing, bool right) {
    return right ? normalize360(toBearing - fromBearing) : normalize360(fromBearing - toBearing);
}

// Nautical miles beside a leg (right positive) and along it from its start.
struct LegOffset {
    double crossTrack = 0.0;
    double along = 0.0;
};

inline LegOffset offsetFrom(const Waypoint& start, const Waypoint& fix,
                            const LegPathBuilder::LatLon& point) {
    LegOffset offset;
    GcNav::crossTrackBetween(start.latitude, start.longitude, fix.latitude, fix.longitude,
                             point.latitude, point.longitude, offset.crossTrack, offset.along);
    return offset;
}

// Nautical miles along the leg where a path from beside it, at the intercept angle, joins it.
inline double rejoinAlong(const LegOffset& offset) {
    return offset.along + std::fabs(offset.crossTrack) / std::tan(kRejoinAngle * kRadiansPerDegree);
}

// The path from `offset` beside the leg is back on it `along` nm from the leg's start: at the
// intercept angle, or from nearer than the least offset turned on, by a straight turning no more
// than a change drawn without a turn. Joined from 0.008 nm beside the leg 0.04 nm before the turn
// out began, the path turned a corner of 10 degrees.
inline bool joinsBefore(const LegOffset& offset, double along) {
    if (std::fabs(offset.crossTrack) > kLeastRejoinTurn) {
        return rejoinAlong(offset) <= along;
    }
    return offset.along +
               std::fabs(offset.crossTrack) / std::tan(kNoTurnDrawnChange * kRadiansPerDegree) <=
           along;
}

// A position in nm east and north of a fix: a turn onto an arc is worked in this plane, which
// holds the few miles of a turn to well within a foot.
struct PlaneVector {
    double east = 0.0;
    double north = 0.0;

    PlaneVector operator+(const PlaneVector& other) const {
        return {east + other.east, north + other.north};
    }
    PlaneVector operator-(const PlaneVector& other) const {
        return {east - other.east, north - other.north};
    }
    PlaneVector operator*(double factor) const { return {east * factor, north * factor}; }
    double dot(const PlaneVector& other) const { return east * other.east + north * other.north; }
    double length() const { return std::hypot(east, north); }
};

inline PlaneVector unitOnCourse(double course) {
    return {std::sin(course * kRadiansPerDegree), std::cos(course * kRadiansPerDegree)};
}

class FixPlane {
public:
    FixPlane(double latitude, double longitude) : fix(latitude, longitude) {}

    PlaneVector toPlane(double latitude, double longitude) const {
        return unitOnCourse(fix.courseTo(latitude, longitude)) *
               fix.distanceTo(latitude, longitude);
    }
    LegPathBuilder::LatLon toEarth(const PlaneVector& v) const {
        LegPathBuilder::LatLon point;
        fix.destination(normalize360(std::atan2(v.east, v.north) * kDegreesPerRadian), v.length(),
                        point.latitude, point.longitude);
        return point;
    }

private:
    GcNav fix;
};

} // namespace tavi

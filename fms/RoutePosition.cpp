#include "fms/RoutePosition.h"

#include "fms/FlightPlan.h"
#include "navdata/GcNav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace tavi {

namespace {

// The pieces are compared byte for byte; pieces equal but for their padding are measured again.
static_assert(std::is_trivially_copyable_v<PathSegment>);

// Nautical miles along the straight line through the point on the track (degrees) to where the
// aircraft is abeam it; negative before the point.
double alongTangent(double latitude, double longitude, double track, double aircraftLatitude,
                    double aircraftLongitude) {
    double aheadLatitude = 0.0;
    double aheadLongitude = 0.0;
    GcNav(latitude, longitude).destination(track, 1.0, aheadLatitude, aheadLongitude);
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(latitude, longitude, aheadLatitude, aheadLongitude, aircraftLatitude,
                             aircraftLongitude, crossTrack, along);
    return along;
}

// Nautical miles along the piece to where the aircraft is abeam it. Abeam no point of an arc, the
// aircraft is measured on the straights the arc's ends lie on: before the start one, beyond the
// end one, and between them by its share of the way from the one to the other. By the angle
// round the arc's centre, an aircraft in HDG 10 nm inside a turn of 7.5 nm radius, past its
// centre, was half the circle (23.4 nm) along an arc of 1 nm, and VNAV began the descent 16.7 nm
// before its top.
double alongPiece(const PathSegment& piece, double latitude, double longitude) {
    const double along = piece.alongTrack(latitude, longitude);
    const double length = piece.length();
    if (piece.turnDirection == kSegmentStraight || (along >= 0.0 && along <= length)) {
        return along;
    }
    const double pastStart = alongTangent(piece.startLatitude, piece.startLongitude,
                                          trackAlong(piece, 0.0), latitude, longitude);
    const double beyondEnd = alongTangent(piece.endLatitude, piece.endLongitude,
                                          trackAlong(piece, 1.0), latitude, longitude);
    if (along < 0.0 && pastStart < 0.0) {
        return pastStart;
    }
    if (beyondEnd > 0.0) {
        return length + beyondEnd;
    }
    if (pastStart < 0.0) {
        return pastStart;
    }
    const double between = pastStart - beyondEnd;
    return between > 0.0 ? length * pastStart / between : 0.0;
}

// Nautical miles of the active leg's path flown, or nothing when the leg has no path to measure.
bool pathFlown(const FlightPlanLeg& leg, double latitude, double longitude, double& flown) {
    flown = 0.0;
    if (leg.drawnPath().empty()) {
        return false;
    }
    // LNAV takes up the next piece while rolling into it, before the aircraft is abeam its
    // start: measured there, the distance flown would leap by what is left of the piece being
    // left (0.3-0.6 nm at the end of an arc) and VNAV's pointer with it. The aircraft is
    // measured on the piece it is abeam, no further than that piece's end; a piece of no length
    // has no abeam. A short piece that does not follow on from the arc before it can lie
    // behind the aircraft while that arc is still being flown (0.41 nm along a 0.15-nm piece,
    // 0.41 nm before the arc's end): the aircraft is measured on the arc until it passes its end.
    // LNAV steps past the last piece as it rolls out of it, and takes that piece up again where
    // the leg is not sequenced there: measured by LNAV's straight line for that frame, an aircraft
    // in HDG 18 nm beside the leg's end leapt 6.2 nm along the route, past the top of descent.
    std::size_t piece = std::min<std::size_t>(leg.segmentIndex, leg.drawnPath().size() - 1);
    double along = alongPiece(leg.drawnPath()[piece], latitude, longitude);
    const auto onPieceBefore = [&](std::size_t k) {
        const double previous = alongPiece(leg.drawnPath()[k - 1], latitude, longitude);
        return along > leg.drawnPath()[k].length() && previous >= 0.0 &&
               previous < leg.drawnPath()[k - 1].length();
    };
    while (piece > 0 &&
           (along < 0.0 || !(leg.drawnPath()[piece].length() > 0.0) || onPieceBefore(piece))) {
        --piece;
        along = std::min(alongPiece(leg.drawnPath()[piece], latitude, longitude),
                         leg.drawnPath()[piece].length());
    }
    for (std::size_t i = 0; i < piece; ++i) {
        flown += leg.drawnPath()[i].length();
    }
    flown += along;
    return std::isfinite(flown);
}

// The route position from the distance to the active leg's start and the part of the leg flown,
// as legFlown measures it on the leg's path; LNAV's along-track distance where the leg has no path
// to measure on.
template <class LegFlown>
double positionWith(const FlightPlan& plan, double legAlongTrack, LegFlown legFlown) {
    const double start = plan.legStartDistance(plan.activeLeg);
    if (plan.activeLeg >= plan.legCount()) {
        return start;
    }
    const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
    // Round an entered hold the aircraft is at its fix along the route: measured on the leg to
    // the fix, the racetrack took it back to the leg's start (90.05 to 52.31 nm in one frame) and
    // VNAV's pointer jumped with it.
    if (leg.holding.entered != 0) {
        return plan.legStartDistance(plan.activeLeg + 1);
    }
    // Until the leg is sequenced the aircraft is measured no further than the active fix: in HDG
    // up to 24 nm beside a leg's end, measured along the line the end lies on, an aircraft was
    // 9.4 nm past the fix, beyond the top of descent, and went back as far when NAV joined the
    // next leg near its start, after VNAV had begun the descent.
    const double end = plan.legStartDistance(plan.activeLeg + 1);
    double flown = 0.0;
    if (legFlown(leg, flown)) {
        return std::min(start + flown, end);
    }
    return std::min(start + legAlongTrack, end);
}

// Equal to the last bit, a NaN to the same NaN: equal doubles of different bits (0 and -0) can
// lead the trigonometry to different results.
bool sameBits(double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

} // namespace

double routePosition(const FlightPlan& plan, double latitude, double longitude,
                     double legAlongTrack) {
    return positionWith(plan, legAlongTrack, [&](const FlightPlanLeg& leg, double& flown) {
        return pathFlown(leg, latitude, longitude, flown);
    });
}

double RoutePositionMeasure::at(const FlightPlan& plan, double latitude, double longitude,
                                double legAlongTrack) const {
    return positionWith(plan, legAlongTrack, [&](const FlightPlanLeg& leg, double& flown) {
        if (!measuredAlready(leg, latitude, longitude)) {
            last.pieces = leg.drawnPath();
            last.segmentIndex = leg.segmentIndex;
            last.latitude = latitude;
            last.longitude = longitude;
            last.onPath = pathFlown(leg, latitude, longitude, last.flown);
            last.taken = true;
        }
        flown = last.flown;
        return last.onPath;
    });
}

bool RoutePositionMeasure::measuredAlready(const FlightPlanLeg& leg, double latitude,
                                           double longitude) const {
    const std::vector<PathSegment>& pieces = leg.drawnPath();
    return last.taken && sameBits(last.latitude, latitude) && sameBits(last.longitude, longitude) &&
           last.segmentIndex == leg.segmentIndex && last.pieces.size() == pieces.size() &&
           (pieces.empty() || std::memcmp(last.pieces.data(), pieces.data(),
                                          pieces.size() * sizeof(PathSegment)) == 0);
}

double pastPathEnd(const FlightPlanLeg& leg, double latitude, double longitude) {
    const std::vector<PathSegment>& path = leg.drawnPath();
    if (path.empty() || leg.segmentIndex + 1 < path.size()) {
        return 0.0;
    }
    const double beyond = alongPiece(path.back(), latitude, longitude) - path.back().length();
    return std::isfinite(beyond) ? std::max(beyond, 0.0) : 0.0;
}

double distanceBeyondRouteEnd(const FlightPlan& plan) {
    if (!plan.routeEndShort || plan.legs.empty()) {
        return 0.0;
    }
    const Waypoint& last = plan.legs.back().wpt;
    return GcNav::distanceBetween(last.latitude, last.longitude, plan.dest.latitude,
                                  plan.dest.longitude);
}

} // namespace tavi

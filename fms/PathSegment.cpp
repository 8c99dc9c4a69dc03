/*
 * Builds and measures the straight great-circle pieces and circular arcs that make up a leg's
 * path. straightPiece and arcPiece fill in the end points, centre, radius and turn direction.
 * buildArc must then run on an arc to set its start bearing, sweep and intermediate points, which
 * length, alongTrack, pointAtShare, trackAlong and the drawn chords all rely on. lengthToGo and
 * piecesLength add up pieces' lengths end to end.
 */
#include "fms/PathSegment.h"

#include "navdata/GcNav.h"
#include "navdata/Nav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

void PathSegment::buildArc(bool followTurnDirection) {
    const GcNav centre(centreLatitude, centreLongitude);
    startBearing = centre.courseTo(startLatitude, startLongitude);
    // normalize180 keeps the shorter way round: a start bearing of 350 and an end bearing of 20
    // give a sweep of +30.
    sweep = normalize180(centre.courseTo(endLatitude, endLongitude) - startBearing);
    if (followTurnDirection) {
        // A right arc that came out at -60 becomes +300, and a left arc at +60 becomes -300, so
        // the arc turns its own way even the long way round.
        if (turnDirection == kSegmentRightArc && sweep < 0.0) {
            sweep += 360.0;
        } else if (turnDirection == kSegmentLeftArc && sweep > 0.0) {
            sweep -= 360.0;
        }
    }
    const GcRing ring(centre, radius);
    // The start and end are rewritten at the radius on their bearings, so an end given slightly
    // off the circle is moved onto it.
    ring.destination(normalize360(startBearing), startLatitude, startLongitude);
    ring.destination(normalize360(startBearing + sweep), endLatitude, endLongitude);
    // Five points fall at sixths of the sweep; on a 90-degree sweep they sit at the start bearing
    // plus 15, 30, 45, 60 and 75.
    for (int k = 1; k <= kIntermediatePoints; ++k) {
        auto& [latitude, longitude] = points[static_cast<std::size_t>(k - 1)];
        const double bearing = startBearing + k * sweep / (kIntermediatePoints + 1);
        ring.destination(normalize360(bearing), latitude, longitude);
    }
}

double PathSegment::length() const {
    if (turnDirection == kSegmentStraight) {
        return GcNav::distanceBetween(startLatitude, startLongitude, endLatitude, endLongitude);
    }
    // The sweep in radians times the radius: 90 degrees at 2 nm is about 3.14 nm. Before buildArc
    // the sweep is 0, so an arc fresh from arcPiece measures 0.
    return std::fabs(sweep) * kRadiansPerDegree * radius;
}

double PathSegment::alongTrack(double latitude, double longitude) const {
    if (turnDirection == kSegmentStraight) {
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(startLatitude, startLongitude, endLatitude, endLongitude, latitude,
                                 longitude, crossTrack, along);
        return along;
    }
    const double bearing =
        GcNav::courseBetween(centreLatitude, centreLongitude, latitude, longitude);
    // Measured in the arc's own turning sense, so the angle grows from the start on a left arc as
    // well.
    const double turned = sweep >= 0.0 ? bearing - startBearing : startBearing - bearing;
    const double swept = std::fabs(sweep);
    // Turned from the start the arc's way; the part of the circle the arc leaves out counts half
    // before its start and half beyond its end.
    double angle = normalize360(turned);
    // On a 90-degree arc the cut falls at 90 + 135 = 225: a position turned 300 counts as -60,
    // before the start, while one turned 200 lies past the end.
    if (angle > swept + (360.0 - swept) / 2.0) {
        angle -= 360.0;
    }
    return angle * kRadiansPerDegree * radius;
}

void PathSegment::pointAtShare(double share, double& latitude, double& longitude) const {
    if (turnDirection == kSegmentStraight) {
        GcNav(startLatitude, startLongitude)
            .intermediatePoint(endLatitude, endLongitude, share, latitude, longitude);
        return;
    }
    // The share scales the sweep from the start bearing; share 0.5 of a 90-degree arc sits at the
    // start bearing plus 45.
    GcNav(centreLatitude, centreLongitude)
        .destination(normalize360(startBearing + share * sweep), radius, latitude, longitude);
}

// Through its intermediate points alone, a hold's 298-degree turn back to its fix, 6.7 nm wide,
// was drawn 0.62 nm inside the turn LNAV flies.
int PathSegment::drawnChords() const {
    // Each 60 degrees of sweep, or part of it, takes six chords, and there are never fewer than
    // six: 298 degrees gives ceil(4.97) = 5 sets, or 30 chords, and a sweep of 0 still gives six.
    constexpr double kSweepPerSixChords = 60.0;
    const int sixes =
        std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / kSweepPerSixChords)));
    return sixes * (kIntermediatePoints + 1);
}

void PathSegment::drawnChordEnd(int chord, double& latitude, double& longitude) const {
    const int chords = drawnChords();
    // The last chord, or any number past it, ends exactly at the stored end rather than at a
    // computed share.
    if (chord >= chords) {
        latitude = endLatitude;
        longitude = endLongitude;
    } else if (chords == kIntermediatePoints + 1) {
        latitude = points[static_cast<std::size_t>(chord - 1)][0];
        longitude = points[static_cast<std::size_t>(chord - 1)][1];
    } else {
        // With more chords the ends fall at even shares: chord 7 of 12 ends at share 7/12 of the
        // sweep.
        pointAtShare(static_cast<double>(chord) / chords, latitude, longitude);
    }
}

PathSegment straightPiece(double aLatitude, double aLongitude, double eLatitude,
                          double eLongitude) {
    // Every other field keeps its default, so the piece is straight with a zero radius.
    PathSegment piece;
    piece.startLatitude = aLatitude;
    piece.startLongitude = aLongitude;
    piece.endLatitude = eLatitude;
    piece.endLongitude = eLongitude;
    return piece;
}

PathSegment arcPiece(double sLatitude, double sLongitude, double eLatitude, double eLongitude,
                     double cLatitude, double cLongitude, double radius, bool right) {
    // startBearing and sweep stay 0 here; buildArc has to run before the arc is measured or drawn.
    PathSegment piece = straightPiece(sLatitude, sLongitude, eLatitude, eLongitude);
    piece.centreLatitude = cLatitude;
    piece.centreLongitude = cLongitude;
    piece.radius = radius;
    piece.turnDirection = right ? kSegmentRightArc : kSegmentLeftArc;
    return piece;
}

double lengthToGo(const std::vector<PathSegment>& pieces, std::size_t from, double latitude,
                  double longitude) {
    double toGo = 0.0;
    for (std::size_t k = from; k < pieces.size(); ++k) {
        const double length = pieces[k].length();
        // Only the first piece is cut at the position, and its along-track is clamped to the
        // piece: a position before its start counts the whole piece, one past its end counts none.
        // Pieces of 3, 4 and 5 nm with the position 1 nm along the first give 2 + 4 + 5 = 11; a
        // from past the last piece gives 0.
        toGo += k == from
                    ? length - std::clamp(pieces[k].alongTrack(latitude, longitude), 0.0, length)
                    : length;
    }
    return toGo;
}

double trackAlong(const PathSegment& piece, double share) {
    // A straight piece gives its initial great-circle course whatever the share.
    if (piece.turnDirection == kSegmentStraight) {
        return GcNav::courseBetween(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                    piece.endLongitude);
    }
    const double radial = piece.startBearing + share * piece.sweep;
    // The track is square to the radial from the centre: +90 turning right, -90 turning left. A
    // right arc starting due north of its centre is first flown on 090.
    return normalize360(radial + (piece.sweep >= 0.0 ? 90.0 : -90.0));
}

double piecesLength(const std::vector<PathSegment>& pieces) {
    // An empty list gives 0.
    double length = 0.0;
    for (const PathSegment& piece : pieces) {
        length += piece.length();
    }
    return length;
}

} // namespace tavi

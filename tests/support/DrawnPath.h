#pragma once

#include "fms/FlightPlan.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace tavi::test {

// Nautical miles from a position to a piece of a leg's path as the MFD map draws it: a straight
// piece along its great circle, an arc round its centre from its start bearing through its sweep.
inline double distanceFromPiece(const PathSegment& piece, double latitude, double longitude) {
    const double toStart =
        GcNav::distanceBetween(latitude, longitude, piece.startLatitude, piece.startLongitude);
    const double toEnd =
        GcNav::distanceBetween(latitude, longitude, piece.endLatitude, piece.endLongitude);
    const double toEnds = std::min(toStart, toEnd);
    if (piece.turnDirection == kSegmentStraight) {
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(piece.startLatitude, piece.startLongitude, piece.endLatitude,
                                 piece.endLongitude, latitude, longitude, crossTrack, along);
        const double length = GcNav::distanceBetween(piece.startLatitude, piece.startLongitude,
                                                     piece.endLatitude, piece.endLongitude);
        return along >= 0.0 && along <= length ? std::fabs(crossTrack) : toEnds;
    }
    const GcNav centre(piece.centreLatitude, piece.centreLongitude);
    const double swept =
        piece.sweep >= 0.0
            ? normalize360(centre.courseTo(latitude, longitude) - piece.startBearing)
            : normalize360(piece.startBearing - centre.courseTo(latitude, longitude));
    if (swept <= std::fabs(piece.sweep)) {
        return std::fabs(centre.distanceTo(latitude, longitude) - piece.radius);
    }
    return toEnds;
}

// The course flown at the start or the end of a piece: an arc's tangent, a line's course.
inline double pieceCourse(const PathSegment& piece, bool atEnd) {
    if (piece.turnDirection == kSegmentStraight) {
        return atEnd
                   ? normalize360(GcNav::courseBetween(piece.endLatitude, piece.endLongitude,
                                                       piece.startLatitude, piece.startLongitude) +
                                  180.0)
                   : GcNav::courseBetween(piece.startLatitude, piece.startLongitude,
                                          piece.endLatitude, piece.endLongitude);
    }
    const double latitude = atEnd ? piece.endLatitude : piece.startLatitude;
    const double longitude = atEnd ? piece.endLongitude : piece.startLongitude;
    const double radial =
        GcNav::courseBetween(piece.centreLatitude, piece.centreLongitude, latitude, longitude);
    return normalize360(piece.turnDirection == kSegmentRightArc ? radial + 90.0 : radial - 90.0);
}

// The first piece after which the next does not go on from its end (within 0.01 nm) on its course
// (within half a degree); none for a path without gaps or corners.
inline std::optional<std::size_t> firstBreakInPath(const std::vector<PathSegment>& pieces) {
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const PathSegment& piece = pieces[k];
        const PathSegment& next = pieces[k + 1];
        if (GcNav::distanceBetween(piece.endLatitude, piece.endLongitude, next.startLatitude,
                                   next.startLongitude) >= 0.01 ||
            std::fabs(normalize180(pieceCourse(piece, true) - pieceCourse(next, false))) >= 0.5) {
            return k;
        }
    }
    return std::nullopt;
}

// Nautical miles from a position to the nearest piece of the path the map draws for the leg;
// infinite for a leg the map draws nothing of.
inline double distanceFromDrawnPath(const FlightPlanLeg& leg, double latitude, double longitude) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const PathSegment& piece : leg.drawnPath()) {
        nearest = std::min(nearest, distanceFromPiece(piece, latitude, longitude));
    }
    return nearest;
}

// A position abeam the pieces of paths flown one after the other: its distance from each piece
// and how far along each it lies, each worked out once however many checks ask.
class PiecesAbeam {
public:
    PiecesAbeam() = default;
    PiecesAbeam(std::initializer_list<std::span<const PathSegment>> paths, double latitude,
                double longitude) {
        measureFrom(paths, latitude, longitude);
    }

    // Forgets the figures and takes other paths and another position, in the room it has: one
    // kept from frame to frame allocates nothing once it has grown.
    void measureFrom(std::initializer_list<std::span<const PathSegment>> paths, double latitude,
                     double longitude) {
        this->latitude = latitude;
        this->longitude = longitude;
        pieces.clear();
        pathStarts.clear();
        for (const std::span<const PathSegment> path : paths) {
            pathStarts.push_back(pieces.size());
            for (const PathSegment& segment : path) {
                pieces.push_back(Piece{&segment, {}, {}, {}});
            }
        }
    }

    // Nautical miles to the nearest piece; infinite without any.
    double nearest() {
        double nearest = std::numeric_limits<double>::infinity();
        for (Piece& piece : pieces) {
            nearest = std::min(nearest, off(piece));
        }
        return nearest;
    }

    // Nautical miles along the pieces from the first of path `fromPath` on, to the point of the
    // nearest piece abeam the position, among the pieces that begin no farther along than
    // `reach`: a path that loops back across itself passes near its later pieces before it gets
    // to them.
    double along(double reach, std::size_t fromPath = 0) {
        double nearest = std::numeric_limits<double>::infinity();
        double along = 0.0;
        double before = 0.0;
        for (std::size_t k = pathStarts[fromPath]; k < pieces.size(); ++k) {
            if (before > reach) {
                return along;
            }
            Piece& piece = pieces[k];
            const double length = lengthOf(piece);
            if (off(piece) < nearest) {
                nearest = off(piece);
                along = before + std::clamp(alongTrack(piece), 0.0, length);
            }
            before += length;
        }
        return along;
    }

private:
    struct Piece {
        const PathSegment* segment = nullptr;
        std::optional<double> off;
        std::optional<double> length;
        std::optional<double> alongTrack;
    };

    double off(Piece& piece) {
        if (!piece.off) {
            piece.off = distanceFromPiece(*piece.segment, latitude, longitude);
        }
        return *piece.off;
    }
    double lengthOf(Piece& piece) {
        if (!piece.length) {
            piece.length = piece.segment->length();
        }
        return *piece.length;
    }
    double alongTrack(Piece& piece) {
        if (!piece.alongTrack) {
            piece.alongTrack = piece.segment->alongTrack(latitude, longitude);
        }
        return *piece.alongTrack;
    }

    double latitude = 0.0;
    double longitude = 0.0;
    std::vector<Piece> pieces;
    std::vector<std::size_t> pathStarts;
};

// Nautical miles along the pieces of `paths`, flown one after the other, to the point of the
// nearest piece abeam a position, among the pieces that begin no farther along than `reach`.
inline double alongPieces(std::initializer_list<std::span<const PathSegment>> paths,
                          double latitude, double longitude, double reach) {
    return PiecesAbeam(paths, latitude, longitude).along(reach);
}

} // namespace tavi::test

#pragma once

#include "fms/FlightPlan.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace tavi::test {

// A position's figures from a piece of a leg's path as the MFD map draws it: nautical miles to
// it, a straight piece along its great circle, an arc round its centre from its start bearing
// through its sweep; and on a straight piece, nautical miles from its start to abeam the position
// (its alongTrack), which the same great-circle figures give. `length` is the piece's length().
struct PieceFigures {
    double off = 0.0;
    std::optional<double> alongTrack;
};

inline PieceFigures pieceFigures(const PathSegment& piece, double length, double latitude,
                                 double longitude) {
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
        return {along >= 0.0 && along <= length ? std::fabs(crossTrack) : toEnds, along};
    }
    const GcNav centre(piece.centreLatitude, piece.centreLongitude);
    const double swept =
        piece.sweep >= 0.0
            ? normalize360(centre.courseTo(latitude, longitude) - piece.startBearing)
            : normalize360(piece.startBearing - centre.courseTo(latitude, longitude));
    if (swept <= std::fabs(piece.sweep)) {
        return {std::fabs(centre.distanceTo(latitude, longitude) - piece.radius), std::nullopt};
    }
    return {toEnds, std::nullopt};
}

// Nautical miles from a position to a piece as the MFD map draws it.
inline double distanceFromPiece(const PathSegment& piece, double latitude, double longitude) {
    return pieceFigures(piece, piece.length(), latitude, longitude).off;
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
// and how far along each it lies, each worked out once however many checks ask, and only for the
// pieces that may be the nearest. What a piece's figures depend on besides the position, its
// length and the circle it lies within, is kept from one measure to the next while it stays the
// same piece.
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
        pathStarts.clear();
        std::size_t k = 0;
        for (const std::span<const PathSegment> path : paths) {
            pathStarts.push_back(k);
            for (const PathSegment& segment : path) {
                if (k == pieces.size()) {
                    pieces.emplace_back();
                }
                pieces[k++].take(segment);
            }
        }
        pieces.resize(k);
    }

    // Nautical miles to the nearest piece; infinite without any.
    double nearest() {
        const Stretch all{0, pieces.size(), 0.0, 0.0};
        return nearestAmong({&all, 1});
    }

    // Nautical miles along the pieces of every path, flown one after the other, to the point of the
    // nearest piece abeam the position, among the pieces that begin no farther along than `reach`:
    // a path that loops back across itself passes near its later pieces before it gets to them.
    // Of pieces equally near, the first.
    double along(double reach) {
        stretches.clear();
        takeStretch(0, pieces.size(), 0.0, reach, 0.0);
        return alongStretches();
    }

    // A path of the measure flown from `from` nm along its first piece on: a join ending on it
    // leaves what lies before unflown.
    struct PathFlown {
        std::size_t path = 0;
        double from = 0.0;
    };

    // The same along the paths of `chain` only, flown one after the other, each from where it is
    // taken up.
    double along(double reach, std::initializer_list<PathFlown> chain) {
        stretches.clear();
        double before = 0.0;
        for (const PathFlown& flown : chain) {
            before =
                takeStretch(pathStarts[flown.path], pathEnd(flown.path), flown.from, reach, before);
        }
        return alongStretches();
    }

private:
    // Nautical miles by which a piece's distance as measured may fall short of its distance from
    // the circle it lies within, as measured: the rounding of the great-circle figures, many
    // times over.
    static constexpr double kRoundingNm = 0.001;

    struct Piece {
        // Takes the segment, keeping the figures of its shape if it has the same.
        void take(const PathSegment& next) {
            const bool sameShape = segment != nullptr && sameBits(shape, next);
            segment = &next;
            figures.reset();
            alongTrack.reset();
            fromCircle.reset();
            if (!sameShape) {
                shape = next;
                measureShape();
            }
        }

        // Every figure that measures the piece's shape, bit for bit.
        static bool sameBits(const PathSegment& a, const PathSegment& b) {
            const auto same = [](double x, double y) {
                return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
            };
            return a.turnDirection == b.turnDirection && same(a.startLatitude, b.startLatitude) &&
                   same(a.startLongitude, b.startLongitude) && same(a.endLatitude, b.endLatitude) &&
                   same(a.endLongitude, b.endLongitude) &&
                   same(a.centreLatitude, b.centreLatitude) &&
                   same(a.centreLongitude, b.centreLongitude) && same(a.sweep, b.sweep) &&
                   same(a.radius, b.radius);
        }

        // The piece lies within a circle: an arc within its turn's circle, the ends as drawn
        // within the farther of them from its centre; a straight piece within the circle about
        // its middle through its ends.
        void measureShape() {
            length = shape.length();
            if (shape.turnDirection == kSegmentStraight) {
                GcNav(shape.startLatitude, shape.startLongitude)
                    .intermediatePoint(shape.endLatitude, shape.endLongitude, 0.5, circleLatitude,
                                       circleLongitude);
                circleRadius = 0.0;
            } else {
                circleLatitude = shape.centreLatitude;
                circleLongitude = shape.centreLongitude;
                circleRadius = shape.radius;
            }
            const GcNav circleCentre(circleLatitude, circleLongitude);
            circleRadius = std::max(
                {circleRadius, circleCentre.distanceTo(shape.startLatitude, shape.startLongitude),
                 circleCentre.distanceTo(shape.endLatitude, shape.endLongitude)});
        }

        const PathSegment* segment = nullptr;
        PathSegment shape;
        double length = 0.0;
        double circleLatitude = 0.0;
        double circleLongitude = 0.0;
        double circleRadius = 0.0;
        // The position's figures.
        std::optional<PieceFigures> figures;
        std::optional<double> alongTrack;
        std::optional<double> fromCircle;
    };

    // Pieces [first, end) flown one after the other, from `from` nm along the first: the first
    // piece begins `origin` nm along the pieces measured.
    struct Stretch {
        std::size_t first = 0;
        std::size_t end = 0;
        double from = 0.0;
        double origin = 0.0;
    };

    std::size_t pathEnd(std::size_t path) const {
        return path + 1 < pathStarts.size() ? pathStarts[path + 1] : pieces.size();
    }

    // Takes the pieces [first, end) that begin no farther along than `reach`, flown from `from`
    // nm along the first, `before` nm along the pieces measured; returns how far along the pieces
    // left out or after them begin.
    double takeStretch(std::size_t first, std::size_t end, double from, double reach,
                       double before) {
        if (first == end) {
            return before;
        }
        from = std::clamp(from, 0.0, pieces[first].length);
        Stretch stretch{first, first, from, before - from};
        double begins = before;
        for (double start = stretch.origin; stretch.end < end && !(begins > reach); ++stretch.end) {
            start += pieces[stretch.end].length;
            begins = start;
        }
        if (stretch.end > first) {
            stretches.push_back(stretch);
        }
        return begins;
    }

    double alongStretches() {
        const double nearest = nearestAmong(stretches);
        if (!(nearest < std::numeric_limits<double>::infinity())) {
            return 0.0;
        }
        for (const Stretch& stretch : stretches) {
            double start = stretch.origin;
            for (std::size_t k = stretch.first; k < stretch.end; ++k) {
                Piece& piece = pieces[k];
                if (piece.figures && piece.figures->off == nearest) {
                    const double from = k == stretch.first ? stretch.from : 0.0;
                    return start + std::clamp(alongTrack(piece), from, piece.length);
                }
                start += piece.length;
            }
        }
        return 0.0;
    }

    // The nearest of the stretches' pieces: the piece whose circle comes nearest measured first,
    // then only those whose circles come no farther than the nearest piece so far: a piece's
    // distance is no less than its circle's.
    double nearestAmong(std::span<const Stretch> among) {
        double nearest = std::numeric_limits<double>::infinity();
        std::optional<std::size_t> likeliest;
        for (const Stretch& stretch : among) {
            for (std::size_t k = stretch.first; k < stretch.end; ++k) {
                if (!likeliest || fromCircle(pieces[k]) < fromCircle(pieces[*likeliest])) {
                    likeliest = k;
                }
            }
        }
        if (!likeliest) {
            return nearest;
        }
        nearest = off(pieces[*likeliest]);
        for (const Stretch& stretch : among) {
            for (std::size_t k = stretch.first; k < stretch.end; ++k) {
                if (k != *likeliest && !(fromCircle(pieces[k]) - kRoundingNm > nearest)) {
                    nearest = std::min(nearest, off(pieces[k]));
                }
            }
        }
        return nearest;
    }

    double fromCircle(Piece& piece) {
        if (!piece.fromCircle) {
            piece.fromCircle = GcNav::distanceBetween(latitude, longitude, piece.circleLatitude,
                                                      piece.circleLongitude) -
                               piece.circleRadius;
        }
        return *piece.fromCircle;
    }
    double off(Piece& piece) {
        if (!piece.figures) {
            piece.figures = pieceFigures(*piece.segment, piece.length, latitude, longitude);
        }
        return piece.figures->off;
    }
    double alongTrack(Piece& piece) {
        off(piece);
        if (piece.figures->alongTrack) {
            return *piece.figures->alongTrack;
        }
        if (!piece.alongTrack) {
            piece.alongTrack = piece.segment->alongTrack(latitude, longitude);
        }
        return *piece.alongTrack;
    }

    double latitude = 0.0;
    double longitude = 0.0;
    std::vector<Piece> pieces;
    std::vector<std::size_t> pathStarts;
    std::vector<Stretch> stretches;
};

// Nautical miles along the pieces of `paths`, flown one after the other, to the point of the
// nearest piece abeam a position, among the pieces that begin no farther along than `reach`.
inline double alongPieces(std::initializer_list<std::span<const PathSegment>> paths,
                          double latitude, double longitude, double reach) {
    return PiecesAbeam(paths, latitude, longitude).along(reach);
}

// Nautical miles along the drawn paths of `legs`, flown one after the other, from the point of
// them abeam a position to a mark on the last leg's path (negative where the mark lies behind
// that point); none where a leg is not drawn. The mark is measured on its own leg's path alone:
// a path that loops back may pass it on an earlier leg.
inline std::optional<double> alongLegsToMark(std::span<const FlightPlanLeg> legs, double latitude,
                                             double longitude, double markLatitude,
                                             double markLongitude) {
    if (legs.empty() || std::ranges::any_of(legs, [](const FlightPlanLeg& leg) {
            return leg.drawnPath().empty();
        })) {
        return std::nullopt;
    }
    std::vector<PathSegment> pieces;
    for (const FlightPlanLeg& leg : legs) {
        pieces.insert(pieces.end(), leg.drawnPath().begin(), leg.drawnPath().end());
    }
    const std::vector<PathSegment>& last = legs.back().drawnPath();
    double lastLegStarts = 0.0;
    for (std::size_t k = 0; k + last.size() < pieces.size(); ++k) {
        lastLegStarts += pieces[k].length();
    }
    constexpr double kAnywhere = std::numeric_limits<double>::infinity();
    const double mark = lastLegStarts + alongPieces({last}, markLatitude, markLongitude, kAnywhere);
    return mark - alongPieces({pieces}, latitude, longitude, kAnywhere);
}

} // namespace tavi::test

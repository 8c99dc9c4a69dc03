#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavi {

// Turn directions of a path piece.
inline constexpr uint32_t kSegmentStraight = 0;
inline constexpr uint32_t kSegmentLeftArc = 1;
inline constexpr uint32_t kSegmentRightArc = 2;

// One straight piece or circular arc of a leg's path, as LNAV flies it and the displays draw it.
// Positions are degrees, bearings degrees true, the radius nm.
struct PathSegment {
    static constexpr int kIntermediatePoints = 5;

    // Completes an arc from its start point, end point, centre, radius and turn direction: the
    // start bearing and sweep from the centre, the start and end points moved onto the radius,
    // and the intermediate points at sixths of the sweep. With followTurnDirection the arc turns
    // the way of its direction, the long way round if need be; otherwise the shorter way.
    void buildArc(bool followTurnDirection);
    // Nautical miles along the piece: the great circle, or the arc.
    double length() const;
    // Nautical miles from the start of the piece to abeam the position; negative before it.
    double alongTrack(double latitude, double longitude) const;
    // The position a share (0 to 1) of the way along the piece.
    void pointAtShare(double share, double& latitude, double& longitude) const;
    // The lines a map draws an arc in: six through its intermediate points, and six more for each
    // further 60 degrees of sweep.
    int drawnChords() const;
    // Where drawn chord `chord` (1 to drawnChords()) of an arc ends; the last ends at its end.
    void drawnChordEnd(int chord, double& latitude, double& longitude) const;

    double startLatitude = 0.0;
    double startLongitude = 0.0;
    double endLatitude = 0.0;
    double endLongitude = 0.0;
    double centreLatitude = 0.0;
    double centreLongitude = 0.0;
    // Latitude and longitude of each intermediate point of an arc.
    std::array<std::array<double, 2>, kIntermediatePoints> points{};
    uint32_t turnDirection = kSegmentStraight;
    double startBearing = 0.0;
    // Degrees, negative to the left.
    double sweep = 0.0;
    double radius = 0.0;
};

// Degrees true flown along a piece at a share (0 to 1) of its length; a straight piece's initial
// course.
double trackAlong(const PathSegment& piece, double share);
// Nautical miles along the pieces, end to end.
double piecesLength(const std::vector<PathSegment>& pieces);
// A straight piece from one position to another.
PathSegment straightPiece(double aLatitude, double aLongitude, double eLatitude, double eLongitude);
// An arc from its ends, centre, radius and turn direction; buildArc completes it.
PathSegment arcPiece(double sLatitude, double sLongitude, double eLatitude, double eLongitude,
                     double cLatitude, double cLongitude, double radius, bool right);
// Nautical miles along the pieces from abeam the position on the piece `from` to the end of the
// last piece.
double lengthToGo(const std::vector<PathSegment>& pieces, std::size_t from, double latitude,
                  double longitude);

} // namespace tavi

#include "fms/HoldEntryPath.h"

#include "core/Units.h"
#include "navdata/GcNav.h"
#include "navdata/HoldingPattern.h"
#include "platform/Angles.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace tavi {

namespace {

// The entry is laid out on a flat plane around the fix, in nm: y along the inbound course, x
// towards the holding side, headings from y towards x. A turn towards x is a turn the hold's
// way (sense +1), the other way sense -1. Over a few miles the plane is the earth to within a
// few feet.
struct Vec {
    double x = 0.0;
    double y = 0.0;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y};
}

Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y};
}

Vec scaled(Vec a, double k) {
    return {a.x * k, a.y * k};
}

double length(Vec a) {
    return std::hypot(a.x, a.y);
}

Vec onHeading(double heading) {
    return {std::sin(toRadians(heading)), std::cos(toRadians(heading))};
}

double headingOf(Vec a) {
    return normalize360(toDegrees(std::atan2(a.x, a.y)));
}

struct Pose {
    Vec at;
    double heading = 0.0;
};

struct Piece {
    Vec start;
    Vec end;
    Vec centre;
    // 0 for a straight piece.
    int sense = 0;
};

// Arcs of less than this are flown as part of the piece next to them.
constexpr double kLeastSweepDegrees = 0.5;
constexpr double kLeastStraightNm = 0.01;
// From the bank of a turn the other way to wings level, as the autopilot rolls.
constexpr double kRollOverSeconds = 7.0;

struct Route {
    std::vector<Piece> pieces;
    double length = 0.0;
};

// Degrees turned from one heading to another in the sense.
double sweep(double from, double to, int sense) {
    const double turned = normalize360(sense > 0 ? to - from : from - to);
    return turned > 360.0 - kLeastSweepDegrees ? 0.0 : turned;
}

// A turn from pose a in sense s1, a straight piece, and a turn in sense s2 onto pose b, all at
// radius r; none when the two turns' circles lie too close for a straight piece between them.
std::optional<Route> turnLineTurn(const Pose& a, int s1, const Pose& b, int s2, double r) {
    const Vec c1 = a.at + scaled(onHeading(a.heading + s1 * 90.0), r);
    const Vec c2 = b.at + scaled(onHeading(b.heading + s2 * 90.0), r);
    const Vec between = c2 - c1;
    const double distance = length(between);
    double heading = headingOf(between);
    if (s1 != s2) {
        if (distance < 2.0 * r) {
            return std::nullopt;
        }
        heading += s1 * toDegrees(std::asin(2.0 * r / distance));
    } else if (distance <= 0.0) {
        return std::nullopt;
    }
    const Vec t1 = c1 + scaled(onHeading(heading - s1 * 90.0), r);
    const Vec t2 = c2 + scaled(onHeading(heading - s2 * 90.0), r);
    const double first = sweep(a.heading, heading, s1);
    const double second = sweep(heading, b.heading, s2);
    Route route;
    route.length = toRadians(first + second) * r + length(t2 - t1);
    if (first > 0.0) {
        route.pieces.push_back({a.at, t1, c1, s1});
    }
    if (length(t2 - t1) >= kLeastStraightNm) {
        route.pieces.push_back({t1, t2, {}, 0});
    }
    if (second > 0.0) {
        route.pieces.push_back({t2, b.at, c2, s2});
    }
    return route;
}

// The shortest of the turn-line-turn paths from a to b with the first turn in one of the senses
// and the last in one of the others; none where no such path exists.
std::optional<Route> shortestTurning(const Pose& a, std::initializer_list<int> firstSenses,
                                     const Pose& b, std::initializer_list<int> lastSenses,
                                     double r) {
    std::optional<Route> best;
    for (const int s1 : firstSenses) {
        for (const int s2 : lastSenses) {
            const std::optional<Route> route = turnLineTurn(a, s1, b, s2, r);
            if (route && (!best || route->length < best->length)) {
                best = route;
            }
        }
    }
    return best;
}

// As above, or the straight from a to b where no such path exists.
Route shortest(const Pose& a, std::initializer_list<int> firstSenses, const Pose& b,
               std::initializer_list<int> lastSenses, double r) {
    return shortestTurning(a, firstSenses, b, lastSenses, r)
        .value_or(Route{{{a.at, b.at, {}, 0}}, length(b.at - a.at)});
}

// Nautical miles flown straight after the route's last turn against the hold's turns, to its
// end; infinite where it makes no such turn.
double straightAfterTheLastTurnTheOtherWay(const Route& route) {
    double straight = 0.0;
    for (auto piece = route.pieces.rbegin(); piece != route.pieces.rend(); ++piece) {
        if (piece->sense < 0) {
            return straight;
        }
        if (piece->sense == 0) {
            straight += length(piece->end - piece->start);
        }
    }
    return std::numeric_limits<double>::infinity();
}

// Nautical miles the aircraft flies while the autopilot rolls its wings level from a turn.
double rollOutLength(const HoldingPattern& hold) {
    return hold.turnSpeed() * kRollOverSeconds / kSecondsPerHour;
}

// The shortest path from a pose onto another from which the aircraft turns the hold's way: it
// arrives banked that way, or with its wings level after a straight long enough to roll out of
// any turn the other way. Drawn to reach the fix banked the other way, the aircraft was flown up
// to 0.83 nm outside the racetrack's turn at the fix while it rolled from one bank into the
// other.
Route readyToTurnTheHoldsWay(const Pose& from, std::initializer_list<int> firstSenses,
                             const Pose& to, const HoldingPattern& hold) {
    const double rollOut = rollOutLength(hold);
    const Pose before{to.at - scaled(onHeading(to.heading), rollOut), to.heading};
    Route rolledOut = shortest(from, firstSenses, before, {1, -1}, hold.turnRadius);
    rolledOut.pieces.push_back({before.at, to.at, {}, 0});
    rolledOut.length += rollOut;
    const std::optional<Route> turning =
        shortestTurning(from, firstSenses, to, {1}, hold.turnRadius);
    return turning && turning->length < rolledOut.length &&
                   straightAfterTheLastTurnTheOtherWay(*turning) >= rollOut
               ? *turning
               : rolledOut;
}

std::vector<Piece> entryPieces(const HoldingPattern& hold, double arrivalHeading) {
    const double r = hold.turnRadius;
    const double minute = hold.holdSpeed / 60.0;
    const Pose arrival{{}, arrivalHeading};
    const Pose overFix{{}, 0.0};
    std::vector<Piece> pieces;
    const auto append = [&pieces](const Route& route) {
        pieces.insert(pieces.end(), route.pieces.begin(), route.pieces.end());
    };
    switch (hold.entryKind) {
    case HoldEntry::Direct: {
        // Round onto the far turn, which brings the aircraft onto the inbound leg. A hold made
        // at the present position turns once the aircraft has rolled its wings level from the
        // turn it may be in: turned from the point itself, a hold made in a left turn at 380 kt
        // over the ground was flown up to 1.19 nm outside its first turn.
        Pose from = arrival;
        if (hold.atPresentPosition != 0) {
            from.at = {0.0, rollOutLength(hold)};
            pieces.push_back({{}, from.at, {}, 0});
        }
        append(shortest(from, {1, -1}, {{0.0, -hold.legLength}, 0.0}, {1}, r));
        break;
    }
    case HoldEntry::Teardrop: {
        // A minute out on 30 degrees off the outbound course on the holding side, then back
        // the hold's way onto the inbound course to the fix.
        const Pose leg{scaled(onHeading(150.0), minute), 150.0};
        append(readyToTurnTheHoldsWay(arrival, {1, -1}, leg, hold));
        append(readyToTurnTheHoldsWay(leg, {1}, overFix, hold));
        break;
    }
    case HoldEntry::Parallel: {
        // Round onto the outbound course away from the hold and a minute along it, then back
        // across onto the inbound course to the fix. The turn puts the outbound piece where
        // the aircraft can fly it at the hold's radius: at a fixed mile beside the inbound leg
        // it could not be joined from the fix above about 250 kt.
        const Vec centre = scaled(onHeading(arrivalHeading - 90.0), r);
        const Vec turned = centre + scaled(onHeading(270.0), r);
        if (sweep(arrivalHeading, 180.0, -1) > 0.0) {
            pieces.push_back({{}, turned, centre, -1});
        }
        const Pose leg{turned + Vec{0.0, -minute}, 180.0};
        pieces.push_back({turned, leg.at, {}, 0});
        append(readyToTurnTheHoldsWay(leg, {-1}, overFix, hold));
        break;
    }
    }
    return pieces;
}

// The hold's side: +1 where it turns right, -1 where it turns left.
double sideOf(const HoldingPattern& hold) {
    return hold.rightTurns ? 1.0 : -1.0;
}

// The pieces on the earth, placed round the hold's fix.
std::vector<PathSegment> onEarth(const HoldingPattern& hold, const std::vector<Piece>& pieces) {
    const double side = sideOf(hold);
    const double fixLatitude = hold.cornerLatitudes[HoldingPattern::kFix];
    const double fixLongitude = hold.cornerLongitudes[HoldingPattern::kFix];
    const GcNav fix(fixLatitude, fixLongitude);
    const auto place = [&](Vec v, double& latitude, double& longitude) {
        const double distance = length(v);
        if (distance <= 0.0) {
            latitude = fixLatitude;
            longitude = fixLongitude;
            return;
        }
        fix.destination(normalize360(hold.inboundCourse + side * headingOf(v)), distance, latitude,
                        longitude);
    };
    std::vector<PathSegment> path;
    for (const Piece& piece : pieces) {
        PathSegment segment;
        place(piece.start, segment.startLatitude, segment.startLongitude);
        place(piece.end, segment.endLatitude, segment.endLongitude);
        if (piece.sense != 0) {
            place(piece.centre, segment.centreLatitude, segment.centreLongitude);
            segment.radius = hold.turnRadius;
            segment.turnDirection = piece.sense * side > 0.0 ? kSegmentRightArc : kSegmentLeftArc;
            segment.buildArc(true);
        }
        path.push_back(segment);
    }
    return path;
}

// The aircraft's position and track (degrees true) on the hold's plane.
Pose onPlane(const HoldingPattern& hold, double latitude, double longitude, double track) {
    const double side = sideOf(hold);
    const double fixLatitude = hold.cornerLatitudes[HoldingPattern::kFix];
    const double fixLongitude = hold.cornerLongitudes[HoldingPattern::kFix];
    const double distance = GcNav::distanceBetween(fixLatitude, fixLongitude, latitude, longitude);
    const double bearing = GcNav::courseBetween(fixLatitude, fixLongitude, latitude, longitude);
    return {scaled(onHeading(side * (bearing - hold.inboundCourse)), distance),
            normalize360(side * (track - hold.inboundCourse))};
}

} // namespace

std::vector<PathSegment> holdEntryPath(const HoldingPattern& hold, double arrivalCourse) {
    const double arrivalHeading = normalize360(sideOf(hold) * (arrivalCourse - hold.inboundCourse));
    return onEarth(hold, entryPieces(hold, arrivalHeading));
}

std::vector<PathSegment> holdRejoinPath(const HoldingPattern& hold, bool fromFarTurn,
                                        double latitude, double longitude, double track) {
    const double r = hold.turnRadius;
    // The next turn's circle, reached on its way round: the turn at the fix from its start, the
    // far turn from the outbound leg's end.
    const Pose nextTurnEnd =
        fromFarTurn ? Pose{{2.0 * r, 0.0}, 180.0} : Pose{{0.0, -hold.legLength}, 0.0};
    const std::optional<Route> route =
        shortestTurning(onPlane(hold, latitude, longitude, track), {1, -1}, nextTurnEnd, {1}, r);
    if (!route || route->pieces.empty() || route->pieces.back().sense == 0) {
        return {};
    }
    std::vector<Piece> pieces = route->pieces;
    pieces.pop_back();
    return onEarth(hold, pieces);
}

} // namespace tavi

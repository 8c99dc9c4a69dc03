#include "fms/DescentPath.h"

#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/RoutePredictionWalks.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace tavi {

namespace {

// Feet: paths that differ by less under the aircraft need no join.
constexpr float kLeastJoinedFeet = 1.0f;
// Feet per nm a join may steepen or flatten the path by before a constraint: half a degree.
constexpr double kJoinFeetPerNm = 53.0;

// The predictions keep the leg's level miles where its descent passes the band in which the
// speed comes down to the speed limit, and mark there where the slowing down begins.
bool slowsDownOn(const PlannedLeg& leg, std::span<const PilotPoint> markers, float top,
                 float bottom, float slowingAltitude) {
    const bool marked = std::any_of(markers.begin(), markers.end(),
                                    [](const PilotPoint& marker) { return marker.ident.empty(); });
    // A leg down to a constraint slows down at the band too, unless the crew gave its angle.
    const bool slowsOnLeg = !leg.hasAltitude || !leg.pathAngleEntered;
    return marked && slowsOnLeg && bottom <= slowingAltitude && slowingAltitude < top;
}

} // namespace

double routeLength(const FlightPlan& plan) {
    double length = plan.totalDistance;
    for (std::size_t i = 0; i <= plan.routeEndLeg && i < plan.legCount(); ++i) {
        length += plan.legs[i].pathLength() - plan.legs[i].distance;
    }
    return length;
}

void DescentPath::build(const FlightPlan& plan, double topDistance, float topAltitude,
                        float startAltitude, float slowingAltitude) {
    points.clear();
    const std::size_t count = predictedLegCount(plan);
    // Past the last constraint before the descent's end the predictions walk the descent back
    // from the cruise altitude again and may put their top ahead of an aircraft already far
    // below it (4,947 ft): the path keeps the altitude it had at the active leg's start and
    // stays level there until its next descent, so the pointer does not leap to the top.
    const double activeStart = plan.legStartDistance(plan.activeLeg);
    const bool startHeld = !std::isnan(startAltitude) && plan.activeLeg < count;
    const bool held = startHeld && startAltitude < topAltitude && activeStart < topDistance;
    // Nor is the path drawn behind the active leg once it starts past the top: a fix passed is
    // predicted anew at its constraint (an AT OR ABOVE 3500 crossed at 3,923 ft), and the
    // aircraft measured at the leg's very start read that end, 400 ft off, for a frame.
    const double from =
        held || (startHeld && activeStart > topDistance) ? activeStart : topDistance;
    double legStart = 0.0;
    float altitude = topAltitude;
    for (std::size_t i = 0; i < count; ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        const double legEnd = legStart + leg.pathLength();
        if (legEnd <= from) {
            legStart = legEnd;
            continue;
        }
        const double start = std::max(legStart, from);
        if (i == plan.activeLeg && !std::isnan(startAltitude) && start == legStart) {
            altitude = std::min(startAltitude, topAltitude);
        }
        if (points.empty() || points.back().altitude != altitude) {
            add({start, altitude});
        }
        const PlannedLeg planned = plan.planned(i);
        const auto predicted = static_cast<float>(planned.predictedAltitude);
        const float end = held ? std::min(predicted, altitude) : predicted;
        if (end < altitude) {
            const float angle = std::max(planned.pathAngle, 1.0f);
            const double descending = distanceForAltitudeChange(altitude, end, angle);
            // As in the predictions, a level part too short to fly is no level part.
            if (descending + kShortestLevelPart < legEnd - start) {
                if (slowsDownOn(planned, plan.plannedMarkers(i), altitude, end, slowingAltitude)) {
                    const double below = distanceForAltitudeChange(slowingAltitude, end, angle);
                    add({start + descending - below, slowingAltitude});
                    add({legEnd - below, slowingAltitude});
                } else {
                    add({legEnd - descending, altitude});
                }
            }
        }
        add({legEnd, end, planned.hasAltitude});
        altitude = end;
        legStart = legEnd;
    }
}

void DescentPath::shift(double miles) {
    for (Point& point : points) {
        point.distance += miles;
    }
}

void DescentPath::add(const Point& point) {
    const std::size_t n = points.size();
    // Level legs one after the other make one level part, ended where the descent begins.
    if (n >= 2 && points[n - 1].altitude == point.altitude &&
        points[n - 2].altitude == point.altitude) {
        points.back() = point;
        return;
    }
    points.push_back(point);
}

std::optional<DescentPath::Join> DescentPath::joinFrom(double from, float guided,
                                                       bool descendAtOnce) const {
    const float fresh = altitudeAt(from);
    if (points.empty() || std::fabs(guided - fresh) < kLeastJoinedFeet) {
        return std::nullopt;
    }
    const Point* kept = &points.back();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point& point = points[i];
        const bool levelStarts = i + 1 < points.size() &&
                                 points[i + 1].altitude == point.altitude &&
                                 points[i + 1].distance > point.distance;
        // A level part too near to take the difference out on gently is moved with it.
        const bool gentle = std::fabs(guided - fresh) <= kJoinFeetPerNm * (point.distance - from);
        if (point.distance > from && (point.constrained || (levelStarts && gentle))) {
            kept = &point;
            break;
        }
    }
    if (!(kept->distance > from) || !(fresh - kept->altitude >= kLeastJoinedFeet)) {
        return std::nullopt;
    }
    return Join{from, kept->distance, guided, fresh, kept->altitude, descendAtOnce};
}

void DescentPath::apply(const Join& join) {
    const float height = join.fresh - join.kept;
    const float moved = join.joined - join.fresh;
    std::vector<Point> reshaped;
    reshaped.reserve(points.size() + 1);
    for (const Point& point : points) {
        if (point.distance < join.from) {
            reshaped.push_back(point);
        }
    }
    reshaped.push_back({join.from, join.joined, false});
    for (Point point : points) {
        if (point.distance > join.from && point.distance < join.to) {
            point.altitude += moved * (point.altitude - join.kept) / height;
        }
        const bool levelStretch = join.descendAtOnce && point.distance < join.to &&
                                  !(point.altitude < join.joined - kLeastJoinedFeet);
        if (point.distance > join.from && !levelStretch) {
            reshaped.push_back(point);
        }
    }
    points = std::move(reshaped);
}

float DescentPath::altitudeAt(double distance) const {
    if (points.empty()) {
        return 0.0f;
    }
    if (distance <= points.front().distance) {
        return points.front().altitude;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        if (distance <= b.distance) {
            const double span = b.distance - a.distance;
            const double share = span > 0.0 ? (distance - a.distance) / span : 1.0;
            return static_cast<float>(a.altitude + share * (b.altitude - a.altitude));
        }
    }
    return points.back().altitude;
}

const DescentPath::Point* DescentPath::partEnd(double distance) const {
    for (const Point& point : points) {
        if (point.distance > distance) {
            return &point;
        }
    }
    return nullptr;
}

float DescentPath::nextLevelAltitude(double distance) const {
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        if (b.distance > distance && a.altitude == b.altitude) {
            return a.altitude;
        }
    }
    return points.empty() ? 0.0f : points.back().altitude;
}

bool DescentPath::nextLevelPart(double distance, Point& start, Point& end) const {
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const Point& a = points[i - 1];
        const Point& b = points[i];
        if (b.distance > distance && a.altitude == b.altitude && b.distance > a.distance) {
            start = a;
            end = b;
            return true;
        }
    }
    return false;
}

} // namespace tavi

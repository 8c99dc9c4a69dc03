#include "fms/HoldEntryPath.h"

#include "navdata/GcNav.h"
#include "navdata/HoldingPattern.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace tavi {
namespace {

using test::pieceCourse;

double gap(double latitudeA, double longitudeA, double latitudeB, double longitudeB) {
    return GcNav::distanceBetween(latitudeA, longitudeA, latitudeB, longitudeB);
}

constexpr double kFixLatitude = 47.5;
constexpr double kFixLongitude = 8.5;

// A hold at the fix on inbound course 035 at the speed, reached on the arrival course.
HoldingPattern holdOnCourse35(double speed, bool right, int arrival) {
    HoldingPattern hold;
    hold.holdSpeed = speed;
    hold.rightTurns = right ? 1 : 0;
    hold.inboundCourse = 35.0;
    hold.compute(kFixLatitude, kFixLongitude, arrival);
    return hold;
}

// Every arrival around the compass, both turn directions and three hold sizes: the entry is
// one smooth path flyable at the hold's radius, from the fix on the arrival course to where
// the racetrack takes over on the inbound course, and it stays near the racetrack.
TEST(HoldEntryPath, JoinsTheArrivalToTheRacetrackSmoothlyAtTheHoldsRadius) {
    for (const double speed : {180.0, 240.0, 300.0}) {
        for (const bool right : {true, false}) {
            for (int arrival = 0; arrival < 360; arrival += 5) {
                const HoldingPattern hold = holdOnCourse35(speed, right, arrival);
                const std::vector<PathSegment> path = holdEntryPath(hold, arrival);
                const std::string where = std::to_string(speed) + (right ? " R " : " L ") +
                                          std::to_string(arrival) + " entry " +
                                          std::to_string(static_cast<int>(hold.entryKind));
                ASSERT_FALSE(path.empty()) << where;
                EXPECT_LT(gap(path.front().startLatitude, path.front().startLongitude, kFixLatitude,
                              kFixLongitude),
                          0.01)
                    << where;
                EXPECT_NEAR(normalize180(pieceCourse(path.front(), false) - arrival), 0.0, 0.5)
                    << where;
                double length = 0.0;
                for (std::size_t k = 0; k < path.size(); ++k) {
                    const PathSegment& piece = path[k];
                    length += piece.length();
                    if (piece.turnDirection != kSegmentStraight) {
                        EXPECT_NEAR(piece.radius, hold.turnRadius, 1e-9) << where;
                    }
                    if (k + 1 < path.size()) {
                        const PathSegment& next = path[k + 1];
                        EXPECT_LT(gap(piece.endLatitude, piece.endLongitude, next.startLatitude,
                                      next.startLongitude),
                                  0.01)
                            << where << " piece " << k;
                        EXPECT_NEAR(
                            normalize180(pieceCourse(piece, true) - pieceCourse(next, false)), 0.0,
                            0.5)
                            << where << " piece " << k;
                    }
                }
                const int end = hold.entryKind == HoldEntry::Direct ? HoldingPattern::kInboundStart
                                                                    : HoldingPattern::kFix;
                EXPECT_LT(gap(path.back().endLatitude, path.back().endLongitude,
                              hold.cornerLatitudes[end], hold.cornerLongitudes[end]),
                          0.01)
                    << where;
                EXPECT_NEAR(normalize180(pieceCourse(path.back(), true) - hold.inboundCourse), 0.0,
                            0.5)
                    << where;
                // No loop beyond what the entry needs: at most a racetrack's lap and a half.
                const double lap = 2.0 * hold.legLength + 2.0 * kPi * hold.turnRadius;
                EXPECT_LT(length, 1.5 * lap) << where;
            }
        }
    }
}

// Nautical miles flown straight after the path's last turn against the hold's turns, to its end;
// infinite where it makes no such turn.
double straightAfterTheLastTurnTheOtherWay(const std::vector<PathSegment>& path, bool rightTurns) {
    const uint32_t against = rightTurns ? kSegmentLeftArc : kSegmentRightArc;
    double straight = 0.0;
    for (auto piece = path.rbegin(); piece != path.rend(); ++piece) {
        if (piece->turnDirection == against) {
            return straight;
        }
        if (piece->turnDirection == kSegmentStraight) {
            straight += piece->length();
        }
    }
    return std::numeric_limits<double>::infinity();
}

// A teardrop or parallel entry hands the aircraft to the turn at the fix, the hold's way: it
// comes back over the fix banked that way, or after a straight long enough for the autopilot to
// roll the wings level (7 s at the turn's ground speed) from any turn the other way before it.
// Drawn to reach the fix in a turn the other way, the aircraft was flown 0.8 nm outside the
// racetrack while it rolled from one bank into the other.
TEST(HoldEntryPath, ComesBackOverTheFixReadyToTurnTheHoldsWay) {
    for (const double speed : {180.0, 210.0, 240.0, 270.0, 300.0}) {
        for (const bool right : {true, false}) {
            for (int arrival = 0; arrival < 360; arrival += 2) {
                const HoldingPattern hold = holdOnCourse35(speed, right, arrival);
                if (hold.entryKind == HoldEntry::Direct) {
                    continue;
                }
                EXPECT_GE(straightAfterTheLastTurnTheOtherWay(holdEntryPath(hold, arrival), right),
                          hold.turnSpeed() * 7.0 / 3600.0 - 0.001)
                    << speed << (right ? " R " : " L ") << arrival << " entry "
                    << static_cast<int>(hold.entryKind);
            }
        }
    }
}

// A hold made at the present position begins where the aircraft is, perhaps banked the other way:
// the first turn comes after a straight on the inbound course long enough for the autopilot to
// roll the wings level (7 s at the turn's ground speed), then turns the hold's way onto the far
// turn as any direct entry does.
TEST(HoldEntryPath, AHoldAtThePresentPositionTurnsOnceTheWingsAreLevel) {
    constexpr double kInbound = 333.0;
    for (const double speed : {200.0, 300.0, 380.0}) {
        for (const bool right : {true, false}) {
            HoldingPattern hold;
            hold.holdSpeed = speed;
            hold.rightTurns = right ? 1 : 0;
            hold.inboundCourse = kInbound;
            hold.atPresentPosition = 1;
            hold.compute(kFixLatitude, kFixLongitude, kInbound);
            const std::vector<PathSegment> path = holdEntryPath(hold, kInbound);
            const std::string where = std::to_string(speed) + (right ? " R" : " L");
            ASSERT_GE(path.size(), 2u) << where;
            const PathSegment& rollOver = path.front();
            EXPECT_EQ(rollOver.turnDirection, kSegmentStraight) << where;
            EXPECT_LT(
                gap(rollOver.startLatitude, rollOver.startLongitude, kFixLatitude, kFixLongitude),
                0.01)
                << where;
            EXPECT_NEAR(normalize180(pieceCourse(rollOver, false) - kInbound), 0.0, 0.5) << where;
            EXPECT_NEAR(rollOver.length(), hold.turnSpeed() * 7.0 / 3600.0, 0.01) << where;
            EXPECT_EQ(path[1].turnDirection, right ? kSegmentRightArc : kSegmentLeftArc) << where;
            EXPECT_LT(gap(path.back().endLatitude, path.back().endLongitude,
                          hold.cornerLatitudes[HoldingPattern::kInboundStart],
                          hold.cornerLongitudes[HoldingPattern::kInboundStart]),
                      0.01)
                << where;
        }
    }
}

} // namespace
} // namespace tavi

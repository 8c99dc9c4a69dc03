#include "fms/JoinTurnPath.h"

#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi {
namespace {

// A 20-nm straight north from 47N 8E, joined from beside its first miles.
PathSegment northboundStraight() {
    PathSegment straight;
    straight.startLatitude = 47.0;
    straight.startLongitude = 8.0;
    straight.endLatitude = 47.0 + 20.0 / 60.0;
    straight.endLongitude = 8.0;
    return straight;
}

// The aircraft `along` nm up the straight and `beside` nm right of it, on the track.
JoinStart aircraftBeside(const PathSegment& straight, double along, double beside, double track,
                         double radius, bool right) {
    JoinStart start;
    start.track = track;
    start.radius = radius;
    start.right = right;
    double latitude = 0.0;
    double longitude = 0.0;
    GcNav(straight.startLatitude, straight.startLongitude)
        .destination(0.0, along, latitude, longitude);
    GcNav(latitude, longitude).destination(90.0, beside, start.latitude, start.longitude);
    return start;
}

double apart(double latitudeA, double longitudeA, double latitudeB, double longitudeB) {
    return GcNav::distanceBetween(latitudeA, longitudeA, latitudeB, longitudeB);
}

// Every track around the compass that the required way lies 60 to 300 degrees round from the
// straight's course, both ways, on it and a quarter of a mile either side, at two radii: the
// join is one smooth path at the radius from the aircraft on its track, turning the required
// way round through the course before any turn the other way, and ending on the straight along
// its course.
TEST(JoinTurnPath, TurnsTheRequiredWayAndEndsOnTheStraightSmoothly) {
    const PathSegment straight = northboundStraight();
    for (const double radius : {1.2, 3.0}) {
        for (const bool right : {true, false}) {
            for (const double beside : {-0.25, 0.0, 0.25}) {
                for (int turn = 60; turn <= 300; turn += 15) {
                    const double track = normalize360(right ? -turn : turn);
                    const JoinStart start =
                        aircraftBeside(straight, 2.0, beside, track, radius, right);
                    const std::string where = std::to_string(radius) + (right ? " R " : " L ") +
                                              std::to_string(turn) + " beside " +
                                              std::to_string(beside);
                    const std::vector<PathSegment> join = joinTurnPath(start, straight);
                    ASSERT_FALSE(join.empty()) << where;
                    EXPECT_LT(apart(join.front().startLatitude, join.front().startLongitude,
                                    start.latitude, start.longitude),
                              0.01)
                        << where;
                    EXPECT_NEAR(normalize180(test::pieceCourse(join.front(), false) - track), 0.0,
                                0.5)
                        << where;
                    double turnedRequiredWay = 0.0;
                    bool otherWay = false;
                    for (std::size_t k = 0; k < join.size(); ++k) {
                        const PathSegment& piece = join[k];
                        if (piece.turnDirection != kSegmentStraight) {
                            EXPECT_NEAR(piece.radius, radius, 1e-9) << where;
                            const double sweep = right ? piece.sweep : -piece.sweep;
                            otherWay = otherWay || sweep < 0.0;
                            if (!otherWay) {
                                turnedRequiredWay += sweep;
                            }
                        }
                    }
                    EXPECT_EQ(test::firstBreakInPath(join), std::nullopt) << where;
                    EXPECT_GE(turnedRequiredWay, turn - 0.5) << where;
                    double crossTrack = 0.0;
                    double along = 0.0;
                    GcNav::crossTrackBetween(straight.startLatitude, straight.startLongitude,
                                             straight.endLatitude, straight.endLongitude,
                                             join.back().endLatitude, join.back().endLongitude,
                                             crossTrack, along);
                    EXPECT_LT(std::fabs(crossTrack), 0.01) << where;
                    EXPECT_GT(along, 0.0) << where;
                    EXPECT_LT(along, straight.length()) << where;
                    EXPECT_NEAR(normalize180(test::pieceCourse(join.back(), true)), 0.0, 0.5)
                        << where;
                }
            }
        }
    }
}

// A join that would end beyond the straight's end is none: the leg is not left for its fix.
TEST(JoinTurnPath, NoneWhereTheStraightEndsBeforeTheJoinWould) {
    PathSegment straight = northboundStraight();
    straight.endLatitude = 47.0 + 3.0 / 60.0;
    const JoinStart start = aircraftBeside(straight, 2.0, 0.0, 180.0, 3.0, true);
    EXPECT_TRUE(joinTurnPath(start, straight).empty());
    straight = northboundStraight();
    EXPECT_FALSE(joinTurnPath(start, straight).empty());
}

// LNAV engaged off its path: captured a quarter of a mile out at an intercept steeper than its
// own law's, or flying away from the path or across it further out, either side, at two radii.
// The join starts at the aircraft on its track, is one smooth path at the radius, turns first the
// shorter way (never a loop), and ends on the straight along its course. From close in only a
// shallow intercept leaves room for the turn onto the straight after overshooting it.
TEST(JoinFromAside, TurnsTheShorterWayOntoTheStraightFromBesideIt) {
    struct Row {
        double beside;
        // Degrees right of the straight's course (000), the aircraft right of it when beside > 0.
        double track;
    };
    const Row rows[] = {
        {0.25, -45.0}, {0.25, -60.0}, {0.25, -90.0}, {0.1, -50.0},   {-0.25, 45.0},
        {-0.2, 80.0},  {0.25, 40.0},  {0.5, 90.0},   {-0.5, -100.0}, {3.0, 0.0},
        {-8.0, 180.0}, {2.0, -135.0}, {6.0, 170.0},
    };
    const PathSegment straight = northboundStraight();
    for (const double radius : {1.2, 2.5}) {
        for (const Row& row : rows) {
            const JoinStart start =
                aircraftBeside(straight, 3.0, row.beside, normalize360(row.track), radius, true);
            const std::string where = std::to_string(radius) + " beside " +
                                      std::to_string(row.beside) + " track " +
                                      std::to_string(row.track);
            const std::vector<PathSegment> join = joinFromAside(start, straight);
            ASSERT_FALSE(join.empty()) << where;
            EXPECT_LT(apart(join.front().startLatitude, join.front().startLongitude, start.latitude,
                            start.longitude),
                      0.01)
                << where;
            EXPECT_NEAR(normalize180(test::pieceCourse(join.front(), false) - start.track), 0.0,
                        0.5)
                << where;
            EXPECT_EQ(test::firstBreakInPath(join), std::nullopt) << where;
            double turned = 0.0;
            for (const PathSegment& piece : join) {
                if (piece.turnDirection != kSegmentStraight) {
                    EXPECT_NEAR(piece.radius, radius, 1e-9) << where;
                    turned += std::fabs(piece.sweep);
                }
            }
            const PathSegment& first = join.front();
            if (first.turnDirection != kSegmentStraight) {
                EXPECT_LE(std::fabs(first.sweep), 180.0) << where;
            }
            EXPECT_LT(turned, 270.0) << where;
            double crossTrack = 0.0;
            double along = 0.0;
            GcNav::crossTrackBetween(straight.startLatitude, straight.startLongitude,
                                     straight.endLatitude, straight.endLongitude,
                                     join.back().endLatitude, join.back().endLongitude, crossTrack,
                                     along);
            EXPECT_LT(std::fabs(crossTrack), 0.01) << where;
            EXPECT_GT(along, 0.0) << where;
            EXPECT_NEAR(normalize180(test::pieceCourse(join.back(), true)), 0.0, 0.5) << where;
        }
    }
}

// LNAV engaged as the aircraft rolls onto a heading the other way, 2 nm left of the straight and
// heading west, its join turning right onto the intercept: the first turn begins once the wings
// are level, after what 300 kt over the ground take the bank off in at 3.5 degrees a second (on
// the way it was turning), and turns at the radius from there; a bank with the turn, or none,
// leaves the join as drawn from the aircraft.
TEST(JoinFromAside, BankedAgainstItsFirstTurnRollsLevelFirst) {
    struct Row {
        const char* name;
        double rightBank;
        double rollOut;
    };
    const Row rows[] = {
        {"banked left", -24.5, 300.0 * 7.0 / 3600.0},
        {"slightly left", -7.0, 300.0 * 2.0 / 3600.0},
        {"banked right", 24.5, 0.0},
        {"wings level", 0.0, 0.0},
    };
    const PathSegment straight = northboundStraight();
    for (const Row& row : rows) {
        JoinStart start = aircraftBeside(straight, 3.0, -2.0, 270.0, 2.0, false);
        start.groundSpeed = 300.0;
        const std::vector<PathSegment> fromLevel = joinFromAside(start, straight);
        start.rightBank = row.rightBank;
        const std::vector<PathSegment> banked = joinFromAside(start, straight);
        ASSERT_FALSE(banked.empty()) << row.name;
        EXPECT_EQ(test::firstBreakInPath(banked), std::nullopt) << row.name;
        EXPECT_LT(apart(banked.front().startLatitude, banked.front().startLongitude, start.latitude,
                        start.longitude),
                  1e-6)
            << row.name;
        EXPECT_NEAR(normalize180(test::pieceCourse(banked.back(), true)), 0.0, 0.5) << row.name;
        if (row.rollOut == 0.0) {
            EXPECT_EQ(banked.size(), fromLevel.size()) << row.name;
            EXPECT_EQ(banked.front().turnDirection, kSegmentRightArc) << row.name;
            continue;
        }
        ASSERT_EQ(banked.size(), fromLevel.size() + 1) << row.name;
        EXPECT_NEAR(banked.front().length(), row.rollOut, 1e-3) << row.name;
        EXPECT_NE(banked.front().turnDirection, kSegmentRightArc) << row.name;
        EXPECT_EQ(banked[1].turnDirection, kSegmentRightArc) << row.name;
        EXPECT_NEAR(banked[1].radius, 2.0, 1e-9) << row.name;
    }
}

// Nautical miles right of the straight's line, and along it from the straight's start.
struct OnLine {
    double beside = 0.0;
    double along = 0.0;
};

OnLine onLineOf(const PathSegment& straight, double latitude, double longitude) {
    OnLine on;
    GcNav::crossTrackBetween(straight.startLatitude, straight.startLongitude, straight.endLatitude,
                             straight.endLongitude, latitude, longitude, on.beside, on.along);
    return on;
}

// The join ends on the northbound straight, on its course, neither before its start nor past its
// end, and is no more than `longer` nm longer than the way straight from the aircraft to its end.
void expectEndsOnTheStraight(const std::vector<PathSegment>& join, const JoinStart& start,
                             const PathSegment& straight, double longer, const std::string& where) {
    const PathSegment& last = join.back();
    const OnLine end = onLineOf(straight, last.endLatitude, last.endLongitude);
    EXPECT_LT(std::fabs(end.beside), 0.01) << where;
    EXPECT_GT(end.along, -0.01) << where;
    EXPECT_LT(end.along, straight.length()) << where;
    EXPECT_NEAR(normalize180(test::pieceCourse(last, true)), 0.0, 0.5) << where;
    EXPECT_LT(piecesLength(join),
              apart(start.latitude, start.longitude, last.endLatitude, last.endLongitude) + longer)
        << where;
}

// An aircraft outside a turn that ends on the straight, so near its line that a turn at the
// catch-up radius (3.19 nm) carries it 0.03 nm across: NAV pressed at FL280, 318 kt, 14 degrees
// behind a 53-degree turn, 1.44 nm beside the line 4.7 nm before the straight. The join turns onto
// the line in one turn a little wider than LNAV's tightest, then runs on along it to the straight
// where the turn ends before it; no longer than the way straight to where it ends by more than the
// turn's corner. Either way round, and with the turn ending on the straight itself.
TEST(CatchUpJoin, FromCloseOutsideATurnTurnsOnceOntoTheLine) {
    struct Row {
        const char* name;
        // Nautical miles up the straight from its start, and right of it.
        double along;
        double beside;
        // Degrees right of the straight's course (000).
        double track;
    };
    const Row rows[] = {
        {"right, before the straight", -4.7, 1.44, -52.0},
        {"left, before the straight", -4.7, -1.44, 52.0},
        {"right, onto the straight", -1.0, 1.44, -52.0},
    };
    constexpr double kTightRadius = 3.191;
    const PathSegment straight = northboundStraight();
    for (const Row& row : rows) {
        JoinStart start;
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(straight.startLatitude, straight.startLongitude)
            .destination(row.along < 0.0 ? 180.0 : 0.0, std::fabs(row.along), latitude, longitude);
        GcNav(latitude, longitude).destination(90.0, row.beside, start.latitude, start.longitude);
        start.track = normalize360(row.track);
        start.radius = 6.296;
        start.groundSpeed = 318.0;
        start.rollIn = 0.31;
        const std::vector<PathSegment> join = catchUpJoin(start, kTightRadius, straight);
        ASSERT_FALSE(join.empty()) << row.name;
        EXPECT_LT(apart(join.front().startLatitude, join.front().startLongitude, start.latitude,
                        start.longitude),
                  1e-6)
            << row.name;
        EXPECT_EQ(test::firstBreakInPath(join), std::nullopt) << row.name;
        for (const PathSegment& piece : join) {
            if (piece.turnDirection != kSegmentStraight) {
                EXPECT_EQ(piece.turnDirection, row.track < 0.0 ? kSegmentRightArc : kSegmentLeftArc)
                    << row.name;
                EXPECT_GT(piece.radius, 0.95 * kTightRadius - 1e-9) << row.name;
                EXPECT_LE(piece.radius, kTightRadius) << row.name;
            }
        }
        expectEndsOnTheStraight(join, start, straight, 0.5, row.name);
    }
}

// Closer still outside the turn, where even the catch-up turn (3.21 nm) carries the aircraft
// across the line and one turn onto it would need 2.61 nm: NAV pressed at FL280, 319 kt, 15
// degrees behind a turn drawn at 6.98 nm, 1.29 nm beside the line 4.54 nm before a straight of
// 4.26 nm. The join turns on past the line's course at the catch-up radius and back onto the line
// as tight the other way, and ends on the straight or before it along its line: a little across
// the line and back, never the leg laid out anew from the aircraft. Either way round.
TEST(CatchUpJoin, FromTooCloseOutsideATurnCrossesTheLineAndTurnsBack) {
    constexpr double kTightRadius = 3.2116;
    PathSegment straight = northboundStraight();
    GcNav(straight.startLatitude, straight.startLongitude)
        .destination(0.0, 4.26, straight.endLatitude, straight.endLongitude);
    for (const double side : {1.0, -1.0}) {
        const bool right = side > 0.0;
        JoinStart start = aircraftBeside(straight, -4.54, side * 1.29, -side * 53.0, 6.2957, false);
        start.track = normalize360(start.track);
        start.groundSpeed = 319.5;
        start.rollIn = 0.31;
        const char* where = right ? "right of the line" : "left of the line";
        const std::vector<PathSegment> join = catchUpJoin(start, kTightRadius, straight);
        ASSERT_FALSE(join.empty()) << where;
        EXPECT_LT(apart(join.front().startLatitude, join.front().startLongitude, start.latitude,
                        start.longitude),
                  1e-6)
            << where;
        EXPECT_EQ(test::firstBreakInPath(join), std::nullopt) << where;
        std::vector<uint32_t> turns;
        double farthestAcross = 0.0;
        for (const PathSegment& piece : join) {
            farthestAcross =
                std::max(farthestAcross,
                         -side * onLineOf(straight, piece.endLatitude, piece.endLongitude).beside);
            if (piece.turnDirection != kSegmentStraight) {
                EXPECT_NEAR(piece.radius, kTightRadius, 1e-9) << where;
                turns.push_back(piece.turnDirection);
            }
        }
        EXPECT_EQ(turns, (std::vector<uint32_t>{right ? kSegmentRightArc : kSegmentLeftArc,
                                                right ? kSegmentLeftArc : kSegmentRightArc}))
            << where;
        EXPECT_LT(farthestAcross, 0.3) << where;
        expectEndsOnTheStraight(join, start, straight, 1.0, where);
    }
}

// Headed away from a straight 33 nm on, 0.9 nm beside its line: one turn onto the line would be
// far too tight, and the turn across the line and back went round 251 degrees and on 25.5 nm
// along the line, sequencing the fix after the straight late. No catch-up turn goes round more
// than half a circle.
TEST(CatchUpJoin, FromFarBehindHeadedAwayTurnsNoMoreThanHalfRound) {
    const PathSegment straight = northboundStraight();
    for (const double side : {1.0, -1.0}) {
        JoinStart start =
            aircraftBeside(straight, -33.07, side * 0.9, normalize360(side * 187.2), 6.0, false);
        start.groundSpeed = 266.0;
        start.rollIn = 0.33;
        const std::vector<PathSegment> join = catchUpJoin(start, 3.71, straight);
        for (const PathSegment& piece : join) {
            if (piece.turnDirection != kSegmentStraight) {
                EXPECT_LE(toDegrees(piece.length() / piece.radius), 180.0)
                    << (side > 0.0 ? "right of the line" : "left of the line");
            }
        }
    }
}

// The aircraft at 47N 8E on track 030, turning the given way at the radius.
JoinStart onTrack030(double radius, bool right) {
    JoinStart start;
    start.latitude = 47.0;
    start.longitude = 8.0;
    start.track = 30.0;
    start.radius = radius;
    start.right = right;
    return start;
}

// Fixes all round the aircraft, near and far, turned to either way at three radii: the path starts
// at the aircraft on its track, runs on smoothly, turns only the way given at the radius, and
// ends on the course to the fix; a fix inside the turn's circle is flown on past until a mile of
// straight is left to it after the turn, also where that is 20 nm on at a radius of 12 nm, which
// the flat reckoning of how far to fly on left with the fix still inside the circle.
TEST(TurnToFixPath, TurnsTheWayGivenOntoTheCourseToTheFix) {
    for (const double radius : {1.5, 3.0, 12.0}) {
        for (const bool right : {true, false}) {
            for (const double distance : {0.5, 2.0, 6.0, 15.0, 20.0, 25.0}) {
                for (int bearing = -170; bearing <= 180; bearing += 10) {
                    const JoinStart start = onTrack030(radius, right);
                    double fixLatitude = 0.0;
                    double fixLongitude = 0.0;
                    GcNav(start.latitude, start.longitude)
                        .destination(normalize360(start.track + bearing), distance, fixLatitude,
                                     fixLongitude);
                    const std::string where = std::to_string(radius) + (right ? " R " : " L ") +
                                              std::to_string(bearing) + " at " +
                                              std::to_string(distance);
                    const std::vector<PathSegment> turn =
                        turnToFixPath(start, fixLatitude, fixLongitude);
                    if (turn.empty()) {
                        EXPECT_LT(std::fabs(bearing), 1.0) << where;
                        continue;
                    }
                    EXPECT_LT(apart(turn.front().startLatitude, turn.front().startLongitude,
                                    start.latitude, start.longitude),
                              0.01)
                        << where;
                    EXPECT_NEAR(normalize180(test::pieceCourse(turn.front(), false) - start.track),
                                0.0, 0.5)
                        << where;
                    for (std::size_t k = 0; k < turn.size(); ++k) {
                        const PathSegment& piece = turn[k];
                        if (piece.turnDirection != kSegmentStraight) {
                            EXPECT_NEAR(piece.radius, radius, 1e-9) << where;
                            EXPECT_EQ(piece.sweep > 0.0, right) << where;
                        }
                    }
                    EXPECT_EQ(test::firstBreakInPath(turn), std::nullopt) << where;
                    const PathSegment& last = turn.back();
                    EXPECT_NEAR(
                        normalize180(test::pieceCourse(last, true) -
                                     GcNav::courseBetween(last.endLatitude, last.endLongitude,
                                                          fixLatitude, fixLongitude)),
                        0.0, 0.5)
                        << where;
                    if (turn.front().turnDirection == kSegmentStraight) {
                        EXPECT_GT(
                            apart(last.endLatitude, last.endLongitude, fixLatitude, fixLongitude),
                            0.99)
                            << where;
                    }
                }
            }
        }
    }
}

// The aircraft 12 nm south-west of a fix with the aircraft tracking north, banked as each row
// says: a path whose first turn goes against the bank first goes on for the seconds the wings
// take to roll level (3.5 degrees a second), turning on the bank's way as far as half the bank
// held that long turns it (on along the track where that is under half a degree), then turns as
// from wings level; a bank with the turn, or none, leaves the path as it was. So for the join
// onto a course the fix is crossed on, whichever way it turns.
struct BankedStartRow {
    const char* name;
    // Degrees, right wing down positive.
    double rightBank;
    std::optional<double> courseAtFix;
    // Nautical miles of straight before the first turn at 300 kt over the ground.
    double rollOut;
};

TEST(StartTurnPath, BankedAgainstItsTurnGoesOnWhileTheWingsRollLevel) {
    const BankedStartRow rows[] = {
        {"banked left", -24.5, std::nullopt, 300.0 * 7.0 / 3600.0},
        {"slightly left", -7.0, std::nullopt, 300.0 * 2.0 / 3600.0},
        {"banked right", 24.5, std::nullopt, 0.0},
        {"wings level", 0.0, std::nullopt, 0.0},
        {"banked left onto a course", -24.5, 90.0, 300.0 * 7.0 / 3600.0},
        {"banked right onto a course", 24.5, 90.0, 0.0},
    };
    double fixLatitude = 0.0;
    double fixLongitude = 0.0;
    GcNav(47.0, 8.0).destination(45.0, 12.0, fixLatitude, fixLongitude);
    for (const BankedStartRow& row : rows) {
        JoinStart start;
        start.latitude = 47.0;
        start.longitude = 8.0;
        start.radius = 2.0;
        start.right = true;
        start.courseAtFix = row.courseAtFix;
        start.groundSpeed = 300.0;
        JoinStart level = start;
        start.rightBank = row.rightBank;
        const std::vector<PathSegment> banked = startTurnPath(start, fixLatitude, fixLongitude);
        const std::vector<PathSegment> fromLevel = startTurnPath(level, fixLatitude, fixLongitude);
        ASSERT_FALSE(banked.empty()) << row.name;
        EXPECT_EQ(test::firstBreakInPath(banked), std::nullopt) << row.name;
        EXPECT_LT(apart(banked.front().startLatitude, banked.front().startLongitude, 47.0, 8.0),
                  1e-6)
            << row.name;
        if (row.rollOut == 0.0) {
            EXPECT_EQ(banked.size(), fromLevel.size()) << row.name;
            continue;
        }
        ASSERT_EQ(banked.size(), fromLevel.size() + 1) << row.name;
        const PathSegment& rolling = banked.front();
        EXPECT_NEAR(rolling.length(), row.rollOut, 1e-3) << row.name;
        // Read from the centre of an arc 6 nm wide, the meridians close by 0.1 degree.
        EXPECT_NEAR(normalize180(test::pieceCourse(rolling, false)), 0.0, 0.2) << row.name;
        const double seconds = -row.rightBank / 3.5;
        const double halfBankTurn = toDegrees(9.80665 * std::tan(toRadians(-row.rightBank / 2.0)) /
                                              (300.0 * 1852.0 / 3600.0)) *
                                    seconds;
        if (halfBankTurn < 0.5) {
            EXPECT_EQ(rolling.turnDirection, kSegmentStraight) << row.name;
        } else {
            EXPECT_EQ(rolling.turnDirection, kSegmentLeftArc) << row.name;
            EXPECT_NEAR(-rolling.sweep, halfBankTurn, 0.05 * halfBankTurn) << row.name;
        }
        EXPECT_EQ(banked[1].turnDirection, kSegmentRightArc) << row.name;
        EXPECT_NEAR(banked[1].radius, 2.0, 1e-9) << row.name;
    }
}

// A DIRECT TO a fix to be crossed on course 090 from all round it, near and far, on tracks all
// round the compass: the path starts at the aircraft on its track, runs on smoothly, turns no
// tighter than the radius given, and ends on the course at least 2 nm before the fix, heading
// along it; from abeam the fix or past it, where no intercept reaches the course in time, too.
TEST(StartTurnPath, CrossesTheFixOnItsCourseFromAllRoundIt) {
    const double fixLatitude = 47.0;
    const double fixLongitude = 7.85;
    const double course = 90.0;
    for (const double radius : {0.8, 1.6}) {
        for (const double distance : {1.0, 4.0, 7.0, 15.0}) {
            for (int bearing = 0; bearing < 360; bearing += 30) {
                for (int track = 0; track < 360; track += 45) {
                    JoinStart start;
                    GcNav(fixLatitude, fixLongitude)
                        .destination(bearing, distance, start.latitude, start.longitude);
                    start.track = track;
                    start.radius = radius;
                    start.right = true;
                    start.courseAtFix = course;
                    const std::string where =
                        std::to_string(radius) + " from " + std::to_string(bearing) + " at " +
                        std::to_string(distance) + " track " + std::to_string(track);
                    const std::vector<PathSegment> path =
                        startTurnPath(start, fixLatitude, fixLongitude);
                    ASSERT_FALSE(path.empty()) << where;
                    EXPECT_LT(apart(path.front().startLatitude, path.front().startLongitude,
                                    start.latitude, start.longitude),
                              0.01)
                        << where;
                    EXPECT_NEAR(normalize180(test::pieceCourse(path.front(), false) - track), 0.0,
                                0.5)
                        << where;
                    EXPECT_EQ(test::firstBreakInPath(path), std::nullopt) << where;
                    for (const PathSegment& piece : path) {
                        if (piece.turnDirection != kSegmentStraight) {
                            EXPECT_GE(piece.radius, radius - 1e-9) << where;
                        }
                    }
                    const PathSegment& last = path.back();
                    double crossTrack = 0.0;
                    double along = 0.0;
                    double behindLatitude = 0.0;
                    double behindLongitude = 0.0;
                    GcNav(fixLatitude, fixLongitude)
                        .destination(course + 180.0, 20.0, behindLatitude, behindLongitude);
                    GcNav::crossTrackBetween(behindLatitude, behindLongitude, fixLatitude,
                                             fixLongitude, last.endLatitude, last.endLongitude,
                                             crossTrack, along);
                    EXPECT_LT(std::fabs(crossTrack), 0.01) << where;
                    EXPECT_LE(along, 18.0 + 0.01) << where << ": 2 nm of the course left";
                    EXPECT_NEAR(normalize180(test::pieceCourse(last, true) - course), 0.0, 0.5)
                        << where;
                }
            }
        }
    }
}

// Nautical miles along the pieces and on straight from their end to the fix.
double lengthToFix(const std::vector<PathSegment>& path, double fixLatitude, double fixLongitude) {
    double length = 0.0;
    for (const PathSegment& piece : path) {
        length += piece.length();
    }
    const PathSegment& last = path.back();
    return length + apart(last.endLatitude, last.endLongitude, fixLatitude, fixLongitude);
}

// A fix inside the circle of the turn towards it, as the last fix after a DIRECT TO lay inside the
// turn onto its leg: flown on along the track until a mile of straight is left after the turn, the
// path went round 35 nm to a fix 5 nm away. Turning the other way first, rolling the wings over on
// a straight of 0.6 nm and turning back round (a teardrop) is shorter, by 0.7 to 6 nm in these
// rows: the teardrop starts at the aircraft on its track, turning the other way, runs on smoothly
// at the radius, and heads for the fix with at least a mile of straight left. A fix outside the
// circle has none.
struct InsideFixRow {
    const char* name;
    double radius;
    // Degrees right of the track, and nautical miles from the aircraft.
    double bearing;
    double distance;
    bool right;
};

TEST(TeardropToFixPath, ToAFixInsideTheTurnIsShorterThanFlyingOn) {
    const InsideFixRow rows[] = {
        {"60 right at 5 nm, radius 6", 6.0, 60.0, 5.0, true},
        {"60 left at 5 nm, radius 8", 8.0, -60.0, 5.0, false},
        {"45 right at 2 nm, radius 3", 3.0, 45.0, 2.0, true},
        {"90 left at 3 nm, radius 6", 6.0, -90.0, 3.0, false},
        {"45 left at 8 nm, radius 6", 6.0, -45.0, 8.0, false},
    };
    for (const InsideFixRow& row : rows) {
        const JoinStart start = onTrack030(row.radius, row.right);
        double fixLatitude = 0.0;
        double fixLongitude = 0.0;
        GcNav(start.latitude, start.longitude)
            .destination(normalize360(start.track + row.bearing), row.distance, fixLatitude,
                         fixLongitude);
        const std::vector<PathSegment> path =
            teardropToFixPath(start, fixLatitude, fixLongitude, 0.6);
        const std::vector<PathSegment> flownOn = turnToFixPath(start, fixLatitude, fixLongitude);
        ASSERT_FALSE(path.empty()) << row.name;
        ASSERT_FALSE(flownOn.empty()) << row.name;
        EXPECT_LT(apart(path.front().startLatitude, path.front().startLongitude, start.latitude,
                        start.longitude),
                  0.01)
            << row.name;
        EXPECT_NEAR(normalize180(test::pieceCourse(path.front(), false) - start.track), 0.0, 0.5)
            << row.name;
        EXPECT_EQ(test::firstBreakInPath(path), std::nullopt) << row.name;
        for (const PathSegment& piece : path) {
            if (piece.turnDirection != kSegmentStraight) {
                EXPECT_NEAR(piece.radius, row.radius, 1e-9) << row.name;
            }
        }
        const PathSegment& last = path.back();
        EXPECT_NEAR(normalize180(test::pieceCourse(last, true) -
                                 GcNav::courseBetween(last.endLatitude, last.endLongitude,
                                                      fixLatitude, fixLongitude)),
                    0.0, 0.5)
            << row.name;
        EXPECT_GT(apart(last.endLatitude, last.endLongitude, fixLatitude, fixLongitude), 0.99)
            << row.name;
        const double length = lengthToFix(path, fixLatitude, fixLongitude);
        const double flyingOn = lengthToFix(flownOn, fixLatitude, fixLongitude);
        EXPECT_LT(length, flyingOn - 0.5) << row.name;
        EXPECT_EQ(path.front().turnDirection, row.right ? kSegmentLeftArc : kSegmentRightArc)
            << row.name << ": the other way first";
    }
    const JoinStart start = onTrack030(6.0, true);
    double outsideLatitude = 0.0;
    double outsideLongitude = 0.0;
    GcNav(start.latitude, start.longitude)
        .destination(75.0, 20.0, outsideLatitude, outsideLongitude);
    EXPECT_TRUE(teardropToFixPath(start, outsideLatitude, outsideLongitude, 0.6).empty())
        << "a fix outside the circle is turned to at once";
}

// A point's place on the plane about `origin`: east and north of it by its distance and bearing
// from the origin on the earth.
struct PlanePlace {
    double east = 0.0;
    double north = 0.0;
};

PlanePlace onPlaneAbout(const GcNav& origin, double latitude, double longitude) {
    const double distance = origin.distanceTo(latitude, longitude);
    const double bearing = toRadians(origin.courseTo(latitude, longitude));
    return {distance * std::sin(bearing), distance * std::cos(bearing)};
}

// The path from `start` to the fix, its length on to the fix, and the least length the plane
// about the origin gives it.
struct PlaneAndEarth {
    std::vector<PathSegment> path;
    double length = 0.0;
    double least = 0.0;
};

PlaneAndEarth planeAndEarth(const JoinStart& start, double fixLatitude, double fixLongitude,
                            double originLatitude, double originLongitude) {
    const GcNav origin(originLatitude, originLongitude);
    const PlanePlace from = onPlaneAbout(origin, start.latitude, start.longitude);
    const PlanePlace fix = onPlaneAbout(origin, fixLatitude, fixLongitude);
    // The plane's north at the start: the line back to the origin runs on its bearing from the
    // origin, turned round.
    const double planeNorth =
        origin.courseTo(start.latitude, start.longitude) + 180.0 -
        GcNav::courseBetween(start.latitude, start.longitude, originLatitude, originLongitude);
    PlaneAndEarth both;
    both.least = leastTurnToFixLength(
        {from.east, from.north, normalize360(start.track + planeNorth), start.radius, start.right},
        fix.east, fix.north);
    both.path = turnToFixPath(start, fixLatitude, fixLongitude);
    both.length = both.path.empty()
                      ? apart(start.latitude, start.longitude, fixLatitude, fixLongitude)
                      : lengthToFix(both.path, fixLatitude, fixLongitude);
    return both;
}

// Turns of 0.3 to 25 nm either way from starts between 75 S and 75 N, to fixes all round their
// circle, a third inside it, a third within a tenth of a mile of it and a third out to 60 nm,
// worked on a plane about a point up to 30 nm from the start. The plane's length is never more
// than that of the path and on to the fix, which a search sets aside ways by. Where the fix
// lies half a mile or more off the circle, the path's turn is 5 degrees or more and 10 or more
// short of a whole circle, and a path that flies on first puts its turn's centre where it aims
// to, the mile's straight from the fix, it is within 0.03 nm and a hundredth of it. (Flying on
// to a fix 1.4 nm inside a turn of 24 nm, the earth's first step overshot by a quarter of a mile
// and left 3.6 nm of straight.)
TEST(TurnToFixPath, ItsLengthOnAPlaneIsNoMoreThanItsOwnAndNearIt) {
    std::mt19937 random(4417);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    for (int draw = 0; draw < 20000; ++draw) {
        JoinStart start;
        start.latitude = uniform(-75.0, 75.0);
        start.longitude = uniform(-180.0, 180.0);
        start.track = uniform(0.0, 360.0);
        start.radius = uniform(0.3, 25.0);
        start.right = uniform(0.0, 1.0) < 0.5;
        double centreLatitude = 0.0;
        double centreLongitude = 0.0;
        GcNav(start.latitude, start.longitude)
            .destination(normalize360(start.track + (start.right ? 90.0 : -90.0)), start.radius,
                         centreLatitude, centreLongitude);
        const double kind = uniform(0.0, 3.0);
        const double fromCentre = kind < 1.0   ? uniform(0.0, start.radius)
                                  : kind < 2.0 ? start.radius + uniform(-0.1, 0.1)
                                               : uniform(start.radius, 60.0);
        double fixLatitude = 0.0;
        double fixLongitude = 0.0;
        GcNav(centreLatitude, centreLongitude)
            .destination(uniform(0.0, 360.0), fromCentre, fixLatitude, fixLongitude);
        double originLatitude = 0.0;
        double originLongitude = 0.0;
        GcNav(start.latitude, start.longitude)
            .destination(uniform(0.0, 360.0), uniform(0.0, 30.0), originLatitude, originLongitude);
        const PlaneAndEarth both =
            planeAndEarth(start, fixLatitude, fixLongitude, originLatitude, originLongitude);
        const std::string where = "draw " + std::to_string(draw) + ": radius " +
                                  std::to_string(start.radius) + ", fix " +
                                  std::to_string(fromCentre) + " nm from the centre";
        ASSERT_LE(both.least, both.length) << where;
        const auto arc = std::find_if(both.path.begin(), both.path.end(), [](const PathSegment& p) {
            return p.turnDirection != kSegmentStraight;
        });
        const bool clearCut =
            std::fabs(fromCentre - start.radius) >= 0.5 && arc != both.path.end() &&
            std::fabs(arc->sweep) >= 5.0 && std::fabs(arc->sweep) <= 350.0 &&
            (arc == both.path.begin() ||
             std::fabs(apart(arc->centreLatitude, arc->centreLongitude, fixLatitude, fixLongitude) -
                       std::hypot(start.radius, 1.0)) < 0.01);
        if (clearCut) {
            ASSERT_GE(both.least, both.length * 0.99 - 0.03) << where;
        }
    }
}

// Fixes 40 nm ahead, from 0.45 to 0.55 degrees off the track on the side away from the turn, in
// steps of a hundred-thousandth of a degree, at 60 N with turns of 15 nm either way, worked on the
// plane about a point 30 nm beside the start: the path turns almost a whole circle to head for
// them, or, where that is within the least turn (half a degree) of a whole one, draws no arc and
// goes straight on. The plane's length is never more than the path's on either side of that.
TEST(TurnToFixPath, ItsLengthOnAPlaneIsNoMoreThanItsOwnBesideAWholeTurn) {
    for (const bool right : {true, false}) {
        JoinStart start;
        start.latitude = 60.0;
        start.longitude = 8.0;
        start.track = 30.0;
        start.radius = 15.0;
        start.right = right;
        double originLatitude = 0.0;
        double originLongitude = 0.0;
        GcNav(start.latitude, start.longitude)
            .destination(normalize360(start.track + (right ? -90.0 : 90.0)), 30.0, originLatitude,
                         originLongitude);
        for (int step = 0; step <= 10000; ++step) {
            const double off = 0.45 + step * 1e-5;
            double fixLatitude = 0.0;
            double fixLongitude = 0.0;
            GcNav(start.latitude, start.longitude)
                .destination(normalize360(start.track + (right ? -off : off)), 40.0, fixLatitude,
                             fixLongitude);
            const PlaneAndEarth both =
                planeAndEarth(start, fixLatitude, fixLongitude, originLatitude, originLongitude);
            ASSERT_LE(both.least, both.length)
                << (right ? "right, " : "left, ") << off << " degrees off the track";
        }
    }
}

// A DIRECT TO FF09L, to be crossed on course 090, from 0.8-1.4 nm beside that course 11 nm out,
// heading for it at 60-75 degrees from either side, at the radius and roll-in of 180 kt near the
// bank limit: too close in for LNAV's 30 degrees, the path turns towards the course and comes
// back onto it from a little past it, as a crew would, never round a loop the other way.
TEST(StartTurnPath, FromCloseBesideTheCourseTurnsTowardsItNotRoundALoop) {
    const double fixLatitude = 47.0;
    const double fixLongitude = 7.85;
    const double course = 90.0;
    for (const double side : {1.0, -1.0}) {
        for (const double beside : {0.8, 1.2, 1.4}) {
            for (const double toCourse : {60.0, 75.0}) {
                JoinStart start;
                double abeamLatitude = 0.0;
                double abeamLongitude = 0.0;
                GcNav(fixLatitude, fixLongitude)
                    .destination(course + 180.0, 11.0, abeamLatitude, abeamLongitude);
                // North of the course for `side` 1, heading south-east towards it.
                GcNav(abeamLatitude, abeamLongitude)
                    .destination(course - side * 90.0, beside, start.latitude, start.longitude);
                start.track = normalize360(course + side * toCourse);
                start.radius = 1.24;
                start.right = side < 0.0;
                start.courseAtFix = course;
                start.groundSpeed = 200.0;
                start.rollIn = 0.39;
                const std::string where = std::string(side > 0.0 ? "north " : "south ") +
                                          std::to_string(beside) + " nm at " +
                                          std::to_string(toCourse);
                const std::vector<PathSegment> path =
                    startTurnPath(start, fixLatitude, fixLongitude);
                ASSERT_FALSE(path.empty()) << where;
                EXPECT_EQ(test::firstBreakInPath(path), std::nullopt) << where;
                double turned = 0.0;
                std::optional<uint32_t> firstTurn;
                for (const PathSegment& piece : path) {
                    if (piece.turnDirection != kSegmentStraight) {
                        turned += std::fabs(piece.sweep);
                        firstTurn = firstTurn.value_or(piece.turnDirection);
                    }
                }
                EXPECT_LT(turned, 180.0) << where;
                EXPECT_EQ(firstTurn, side > 0.0 ? kSegmentLeftArc : kSegmentRightArc) << where;
            }
        }
    }
}

} // namespace
} // namespace tavi

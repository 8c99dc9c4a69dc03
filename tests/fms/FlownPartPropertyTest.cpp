// Seeded crew edits ahead of an aircraft flying the active leg: a turn at P onto the leg to Q,
// the aircraft on the straight it rolled out onto or still in that turn, and a fix after Q deleted
// or one inserted there, which turns the turn at Q another way or moves it. The part of the leg
// flown stays as drawn: the pieces behind LNAV's piece, and that piece up to the aircraft, a
// straight from its start on its course, a turn on its circle. The path stays flyable from there
// into the leg after: unbroken, no corner over 5 degrees, no turn tighter than the bank allows.
#include "FlightPlanTestSupport.h"
#include "fms/FlightPlan.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// Nautical miles and degrees within which a piece is drawn where it was.
constexpr double kSameWithin = 0.01;
constexpr double kSameCourse = 0.1;
constexpr double kLargestFlownCorner = 5.0;
// Slack on a radius against the bank limit for the rounding of the float geometry.
constexpr double kBankRadiusSlack = 0.995;
constexpr int kDrawsPerRow = 40;

enum class Edit { DeleteFixAfter, DeleteSecondFixAfter, InsertBeforeFixAfter, InsertAfterFixAfter };
enum class Place { OnStraight, InTurnIn };

struct FlownPartRow {
    const char* name;
    double speed;
    Edit edit;
    Place place;
};

FakeFlightPlanContext flyingAt(double speed) {
    FakeFlightPlanContext context;
    context.confirmed = true;
    context.inAir = true;
    context.altitudeFt = 8000.0f;
    context.airspeed = speed;
    context.command = speed;
    context.settledCommand = speed;
    return context;
}

// 30 nm east to P, a turn there of the drawn size onto the leg to Q, and three legs on, each
// turning either way.
struct DrawnRoute {
    double turnAtP = 0.0;
    double legToQ = 0.0;
    double turns[3] = {};
    double legs[3] = {};
    double inserted = 0.0;

    std::string describe() const {
        std::ostringstream text;
        text << "P " << turnAtP << ", Q after " << legToQ << " nm";
        for (int k = 0; k < 3; ++k) {
            text << ", " << turns[k] << "/" << legs[k];
        }
        text << ", inserted off course " << inserted;
        return text.str();
    }
};

DrawnRoute drawRoute(std::mt19937& random) {
    const auto uniform = [&random](double low, double high) {
        return std::round(std::uniform_real_distribution<double>(low, high)(random));
    };
    const auto side = [&random] {
        return std::bernoulli_distribution(0.5)(random) ? 1.0 : -1.0;
    };
    DrawnRoute route;
    route.turnAtP = side() * uniform(30.0, 165.0);
    route.legToQ = uniform(2.0, 12.0);
    for (int k = 0; k < 3; ++k) {
        route.turns[k] = side() * uniform(10.0, 170.0);
        route.legs[k] = uniform(3.0, 25.0);
    }
    route.inserted = side() * uniform(20.0, 150.0);
    return route;
}

FlightPlan planFor(const DrawnRoute& route) {
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    double course = 90.0 + route.turnAtP;
    std::vector<Waypoint> fixes{p, fixFrom("Q", p, course, route.legToQ)};
    const char* idents[] = {"R", "S", "T"};
    for (int k = 0; k < 3; ++k) {
        course += route.turns[k];
        fixes.push_back(fixFrom(idents[k], fixes.back(), course, route.legs[k]));
    }
    FlightPlan plan = planThrough(fixes);
    for (FlightPlanLeg& leg : plan.legs) {
        leg.vnav.altitude = 8000;
    }
    return plan;
}

// The piece of the active leg's path the aircraft is placed on: the straight after the turn in,
// or the turn in itself; none where the leg has no such piece before its turn out.
std::optional<std::size_t> pieceToPlace(const std::vector<PathSegment>& path, Place place) {
    for (std::size_t k = 0; k + 1 < path.size(); ++k) {
        const bool straight = path[k].turnDirection == kSegmentStraight;
        if (place == Place::OnStraight && straight && path[k].length() > 0.2) {
            return k;
        }
        if (place == Place::InTurnIn) {
            return straight ? std::nullopt : std::optional(k);
        }
    }
    return std::nullopt;
}

bool applyEdit(FlightPlan& plan, Edit edit, const DrawnRoute& route,
               const FakeFlightPlanContext& context) {
    const Waypoint& q = plan.legs[1].wpt;
    const Waypoint& r = plan.legs[2].wpt;
    switch (edit) {
    case Edit::DeleteFixAfter:
        return plan.deleteLeg(2, context);
    case Edit::DeleteSecondFixAfter:
        return plan.deleteLeg(3, context);
    case Edit::InsertBeforeFixAfter: {
        const double course =
            GcNav::courseBetween(q.latitude, q.longitude, r.latitude, r.longitude);
        return plan.insertWaypoint(fixFrom("X", q, course + route.inserted, 8.0), 2, false,
                                   context);
    }
    case Edit::InsertAfterFixAfter: {
        const double course =
            GcNav::courseBetween(q.latitude, q.longitude, r.latitude, r.longitude);
        return plan.insertWaypoint(fixFrom("X", r, course + route.inserted, 8.0), 3, false,
                                   context);
    }
    }
    return false;
}

bool samePlace(double aLatitude, double aLongitude, double bLatitude, double bLongitude) {
    return GcNav::distanceBetween(aLatitude, aLongitude, bLatitude, bLongitude) < kSameWithin;
}

bool samePiece(const PathSegment& a, const PathSegment& b) {
    return a.turnDirection == b.turnDirection &&
           samePlace(a.startLatitude, a.startLongitude, b.startLatitude, b.startLongitude) &&
           samePlace(a.endLatitude, a.endLongitude, b.endLatitude, b.endLongitude) &&
           std::fabs(a.radius - b.radius) < kSameWithin;
}

// The piece drawn again starts where it did, on the same course or circle, and reaches the
// aircraft `along` nm on.
bool keepsPieceToAircraft(const PathSegment& drawn, const PathSegment& again, double along) {
    if (drawn.turnDirection != again.turnDirection ||
        !samePlace(drawn.startLatitude, drawn.startLongitude, again.startLatitude,
                   again.startLongitude) ||
        again.length() + kSameWithin < along) {
        return false;
    }
    if (drawn.turnDirection == kSegmentStraight) {
        return std::fabs(normalize180(pieceCourse(drawn, false) - pieceCourse(again, false))) <
               kSameCourse;
    }
    return std::fabs(drawn.radius - again.radius) < kSameWithin &&
           samePlace(drawn.centreLatitude, drawn.centreLongitude, again.centreLatitude,
                     again.centreLongitude);
}

// The first place the pieces part, turn a corner over 5 degrees, or turn tighter than `tightest`
// nm; empty where they are flyable.
std::string unflyableAt(const std::vector<PathSegment>& pieces, double tightest) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const PathSegment& piece = pieces[k];
        if (piece.turnDirection != kSegmentStraight && piece.length() > kSameWithin &&
            piece.radius < tightest * kBankRadiusSlack) {
            return "turn " + std::to_string(k) + " of radius " + std::to_string(piece.radius);
        }
        if (k + 1 == pieces.size()) {
            break;
        }
        const PathSegment& next = pieces[k + 1];
        if (!samePlace(piece.endLatitude, piece.endLongitude, next.startLatitude,
                       next.startLongitude)) {
            return "gap after piece " + std::to_string(k);
        }
        const double corner = normalize180(pieceCourse(piece, true) - pieceCourse(next, false));
        if (std::fabs(corner) > kLargestFlownCorner) {
            return "corner of " + std::to_string(corner) + " after piece " + std::to_string(k);
        }
    }
    return {};
}

class FlownPartPropertyTest : public testing::TestWithParam<FlownPartRow> {};

TEST_P(FlownPartPropertyTest, ACrewEditAheadKeepsThePartFlownAndAFlyablePath) {
    const FlownPartRow& row = GetParam();
    std::mt19937 random(static_cast<std::uint32_t>(row.speed) * 31u +
                        static_cast<std::uint32_t>(row.edit) * 7u +
                        static_cast<std::uint32_t>(row.place));
    for (int draw = 0; draw < kDrawsPerRow; ++draw) {
        const DrawnRoute route = drawRoute(random);
        const double share = std::uniform_real_distribution<double>(0.05, 0.95)(random);
        FakeFlightPlanContext context = flyingAt(row.speed);
        FlightPlan plan = planFor(route);
        plan.recalculate(context);
        plan.activeLeg = 1;
        const std::vector<PathSegment> drawn = plan.legs[1].drawnPath();
        const std::optional<std::size_t> flying = pieceToPlace(drawn, row.place);
        if (!flying) {
            continue;
        }
        plan.legs[1].segmentIndex = static_cast<uint32_t>(*flying);
        const PathSegment& under = drawn[*flying];
        under.pointAtShare(share, context.latitude, context.longitude);
        SCOPED_TRACE(route.describe() + ", aircraft " + std::to_string(share) + " along piece " +
                     std::to_string(*flying));

        ASSERT_TRUE(applyEdit(plan, row.edit, route, context));
        const std::vector<PathSegment>& active = plan.legs[1].drawnPath();
        ASSERT_GT(active.size(), *flying);
        for (std::size_t k = 0; k < *flying; ++k) {
            EXPECT_TRUE(samePiece(drawn[k], active[k])) << "flown piece " << k << " redrawn";
        }
        EXPECT_TRUE(keepsPieceToAircraft(under, active[*flying], share * under.length()))
            << "the piece under the aircraft redrawn";
        EXPECT_EQ(plan.legs[1].segmentIndex, *flying) << "LNAV's piece";
        std::vector<PathSegment> onward = active;
        onward.insert(onward.end(), plan.legs[2].drawnPath().begin(),
                      plan.legs[2].drawnPath().end());
        double lead = 0.0;
        EXPECT_EQ(
            unflyableAt(onward, context.turnGeometry(90.0, row.speed, row.speed, lead, 8000.0)), "")
            << "into the leg after";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, FlownPartPropertyTest,
    testing::Values(
        FlownPartRow{"SlowStraightFixAfterDeleted", 180.0, Edit::DeleteFixAfter, Place::OnStraight},
        FlownPartRow{"StraightFixAfterDeleted", 250.0, Edit::DeleteFixAfter, Place::OnStraight},
        FlownPartRow{"FastStraightFixAfterDeleted", 330.0, Edit::DeleteFixAfter, Place::OnStraight},
        FlownPartRow{"TurnInFixAfterDeleted", 250.0, Edit::DeleteFixAfter, Place::InTurnIn},
        FlownPartRow{"FastTurnInFixAfterDeleted", 330.0, Edit::DeleteFixAfter, Place::InTurnIn},
        FlownPartRow{"StraightSecondFixDeleted", 250.0, Edit::DeleteSecondFixAfter,
                     Place::OnStraight},
        FlownPartRow{"TurnInSecondFixDeleted", 300.0, Edit::DeleteSecondFixAfter, Place::InTurnIn},
        FlownPartRow{"SlowStraightFixInserted", 180.0, Edit::InsertBeforeFixAfter,
                     Place::OnStraight},
        FlownPartRow{"FastStraightFixInserted", 330.0, Edit::InsertBeforeFixAfter,
                     Place::OnStraight},
        FlownPartRow{"TurnInFixInserted", 250.0, Edit::InsertBeforeFixAfter, Place::InTurnIn},
        FlownPartRow{"StraightFixInsertedFurtherOn", 300.0, Edit::InsertAfterFixAfter,
                     Place::OnStraight}),
    [](const testing::TestParamInfo<FlownPartRow>& info) { return std::string(info.param.name); });

// A climb to an altitude ended 1 nm past the point the plan guessed, 0.3 nm beside the course,
// the aircraft tracking straight for the fix after it: that leg is flown from the aircraft, which
// has flown none of it yet. Held to the path drawn from the guessed point, the leg was 1 nm longer
// while active than once passed, and the distance flown along the route went back by as much.
TEST(FlownPart, TheFixAfterAClimbEndedShortIsDrawnFromTheAircraft) {
    FakeFlightPlanContext context = flyingAt(250.0);
    const Waypoint climbEnd = fix("P");
    FlightPlan plan = planThrough(
        {climbEnd, fixFrom("Q", climbEnd, 45.0, 12.0), fixFrom("R", climbEnd, 60.0, 30.0)});
    plan.legs[0].trmLeg.legType = TerminalLegType::CA;
    plan.legs[0].vnav.altitude = 3000;
    plan.recalculate(context);
    const Waypoint beyond = fixFrom("X", climbEnd, 45.0, 1.0);
    const Waypoint aside = fixFrom("Y", beyond, 315.0, 0.3);
    context.latitude = aside.latitude;
    context.longitude = aside.longitude;
    context.altitudeFt = 3000.0f;
    context.track = GcNav::courseBetween(aside.latitude, aside.longitude, plan.legs[1].wpt.latitude,
                                         plan.legs[1].wpt.longitude);
    plan.sequenceActiveLeg(context);
    ASSERT_EQ(plan.activeLeg, 1u);
    ASSERT_FALSE(plan.legs[1].drawnPath().empty());
    const PathSegment& first = plan.legs[1].drawnPath().front();
    EXPECT_LT(GcNav::distanceBetween(first.startLatitude, first.startLongitude, aside.latitude,
                                     aside.longitude),
              kSameWithin)
        << "drawn from the aircraft";
}

// DIRECT TO from an aircraft flying the active leg from P to Q, 0.4 nm beside its straight: the
// crew's new leg starts at the aircraft, turning from its track where it has one, and keeps
// nothing of the leg it replaces, whose part flown lies behind and beside it.
struct DirectToRow {
    const char* name;
    const char* target;
    // Degrees off the course to Q the aircraft tracks; none where it has no track.
    std::optional<double> trackOff;
};

class FlownPartDirectToTest : public testing::TestWithParam<DirectToRow> {};

TEST_P(FlownPartDirectToTest, TheNewLegStartsAtTheAircraft) {
    const DirectToRow& row = GetParam();
    FakeFlightPlanContext context = flyingAt(250.0);
    const Waypoint p = fixFrom("P", airport("O", 0, 0), 90.0, 30.0);
    const Waypoint q = fixFrom("Q", p, 90.0, 20.0);
    FlightPlan plan = planThrough({p, q, fixFrom("R", q, 150.0, 20.0)});
    for (FlightPlanLeg& leg : plan.legs) {
        leg.vnav.altitude = 8000;
    }
    plan.recalculate(context);
    plan.activeLeg = 1;
    plan.legs[1].segmentIndex = 0;
    const Waypoint aside = fixFrom("A", fixFrom("B", p, 90.0, 6.0), 0.0, 0.4);
    context.latitude = aside.latitude;
    context.longitude = aside.longitude;
    context.track = row.trackOff ? std::optional(90.0 + *row.trackOff) : std::nullopt;

    ASSERT_TRUE(plan.directTo(fix(row.target), context));
    ASSERT_EQ(plan.legs[plan.activeLeg].wpt.ident, row.target);
    const std::vector<PathSegment>& path = plan.legs[plan.activeLeg].drawnPath();
    ASSERT_FALSE(path.empty());
    EXPECT_LT(GcNav::distanceBetween(path.front().startLatitude, path.front().startLongitude,
                                     aside.latitude, aside.longitude),
              kSameWithin)
        << "drawn from the aircraft";
    EXPECT_EQ(plan.legs[plan.activeLeg].segmentIndex, 0u);
}

INSTANTIATE_TEST_SUITE_P(Targets, FlownPartDirectToTest,
                         testing::Values(DirectToRow{"ActiveFixWithNoTrack", "Q", std::nullopt},
                                         DirectToRow{"ActiveFixOnItsCourse", "Q", 0.0},
                                         DirectToRow{"ActiveFixTrackingAway", "Q", 40.0},
                                         DirectToRow{"FixAfterWithNoTrack", "R", std::nullopt}),
                         [](const testing::TestParamInfo<DirectToRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

// Seeded plans laid out without flying them: reversals, loops back over the route, legs of half
// a mile to 40 nm, fly-by and fly-over fixes, at speeds and winds from a slow climb to a fast
// cruise in a jet stream. A drawn leg is flyable as drawn when it is continuous with the legs
// beside it, every change of course is an arc no tighter than the bank limit allows at the leg's
// speed with the whole wind behind, and a leg that ends at a fix has a length and ends within the
// longest lead of a turn of its radius from the fix. The rules every plan keeps are held; the
// breaches of the others are printed with the worst of each.
#include "AirborneContext.h"
#include "FlightPlanTestSupport.h"
#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/LegPathBuilder.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {
namespace {

// Nautical miles and degrees within which two pieces meet.
constexpr double kJoinedWithin = 0.01;
constexpr double kLargestCorner = 5.5;
// Slack on a radius against the bank limit for the rounding of the float geometry.
constexpr double kRadiusSlack = 0.995;
// Nautical miles beyond the turn's lead within which a leg's path ends by its fix.
constexpr double kLeadSlack = 0.05;

// One typed leg: the course change at the fix it starts from (degrees, right positive), its
// length (nm), and whether its fix is flown over.
struct DrawnLeg {
    double change = 0.0;
    double length = 0.0;
    bool flyOver = false;
};

struct DrawnPlan {
    std::vector<DrawnLeg> legs;
    double altitude = 0.0;
    double trueAirspeed = 0.0;
    double wind = 0.0;

    std::string describe() const {
        std::ostringstream text;
        text << altitude << " ft, " << trueAirspeed << " kt true, wind " << wind << " kt:";
        for (const DrawnLeg& leg : legs) {
            text << ' ' << (leg.change >= 0.0 ? "+" : "") << leg.change << '/' << leg.length
                 << (leg.flyOver ? " (over)" : "");
        }
        return text.str();
    }
};

// Legs of 0.5 to 40 nm, mostly short; turns of any size either way, a third of them reversals
// of 140 to 178 degrees; now and then a loop of three turns of 100 to 130 degrees the same way
// on short legs back over the fix before, and a fly-over fix.
DrawnPlan drawPlan(std::mt19937& random) {
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    DrawnPlan plan;
    plan.altitude = std::round(uniform(1000.0, 41000.0));
    plan.trueAirspeed = std::round(uniform(140.0, 500.0));
    plan.wind = std::round(uniform(0.0, 100.0));
    const int count = static_cast<int>(uniform(3.0, 9.0));
    plan.legs.push_back({0.0, std::round(uniform(5.0, 40.0) * 10.0) / 10.0, false});
    while (static_cast<int>(plan.legs.size()) < count) {
        const double side = uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0;
        const double kind = uniform(0.0, 1.0);
        const auto length = [&] {
            const double l = uniform(0.0, 1.0) < 0.5 ? uniform(0.5, 8.0) : uniform(0.5, 40.0);
            return std::round(l * 10.0) / 10.0;
        };
        if (kind < 0.1) {
            for (int k = 0; k < 3; ++k) {
                plan.legs.push_back({side * std::round(uniform(100.0, 130.0)), length(), false});
            }
            continue;
        }
        const double change = kind < 0.45 ? uniform(140.0, 178.0) : uniform(0.0, 140.0);
        plan.legs.push_back({side * std::round(change), length(), uniform(0.0, 1.0) < 0.08});
    }
    return plan;
}

Waypoint typedFix(int index, double latitude, double longitude) {
    Waypoint point = fix("F" + std::to_string(index));
    point.id = 7000 + index;
    point.latitude = latitude;
    point.longitude = longitude;
    return point;
}

FlightPlan layOut(const DrawnPlan& drawn, AirborneContext& context) {
    FlightPlan plan;
    plan.org = airport("KAAA", 47.0, 8.0);
    double latitude = 47.0;
    double longitude = 8.0;
    double course = 0.0;
    int index = 0;
    plan.legs.reserve(drawn.legs.size());
    for (const DrawnLeg& typed : drawn.legs) {
        course = normalize360(course + typed.change);
        FlightPlanLeg leg;
        GcNav(latitude, longitude).destination(course, typed.length, latitude, longitude);
        leg.wpt = typedFix(++index, latitude, longitude);
        leg.trmLeg.flyOver = typed.flyOver;
        if (!plan.legs.empty()) {
            const Waypoint& before = plan.legs.back().wpt;
            course = normalize360(
                GcNav::courseBetween(latitude, longitude, before.latitude, before.longitude) +
                180.0);
        }
        plan.legs.push_back(leg);
    }
    plan.dest = plan.legs.back().wpt;
    context.feet = drawn.altitude;
    context.trueAirspeed = drawn.trueAirspeed;
    context.windSpeed = drawn.wind;
    plan.recalculate(context);
    return plan;
}

// A hold at the fix of leg index on the course the leg arrives on.
HoldingPattern holdInbound(const FlightPlan& plan, std::size_t index) {
    const Waypoint& from = plan.legs[index - 1].wpt;
    const Waypoint& to = plan.legs[index].wpt;
    HoldingPattern hold;
    hold.active = 1;
    hold.inboundCourse = normalize360(
        GcNav::courseBetween(to.latitude, to.longitude, from.latitude, from.longitude) + 180.0);
    return hold;
}

// The largest change of course (degrees) between pieces of a path with a length.
double largestCorner(const std::vector<PathSegment>& path) {
    double largest = 0.0;
    const PathSegment* lastLong = nullptr;
    for (const PathSegment& piece : path) {
        if (piece.length() <= kJoinedWithin) {
            continue;
        }
        if (lastLong != nullptr) {
            largest = std::max(largest, std::fabs(normalize180(pieceCourse(piece, false) -
                                                               pieceCourse(*lastLong, true))));
        }
        lastLong = &piece;
    }
    return largest;
}

double pathLength(const std::vector<PathSegment>& pieces) {
    double length = 0.0;
    for (const PathSegment& piece : pieces) {
        length += piece.length();
    }
    return length;
}

// The rules a drawn plan keeps, and what each breach measures.
enum class Rule : std::size_t {
    // An arc tighter than the bank limit allows at the leg's speed with the whole wind behind
    // (nm of radius short).
    Radius,
    // A piece that does not start where the one before ends (nm), over a fix flown by or over
    // or within a leg.
    Gap,
    // A leg that ends at a fix with no length to fly (nm).
    Length,
    // A change of course between pieces with no arc (degrees beyond 5).
    Corner,
    // A leg whose path ends farther from its fix than the longest lead of a turn at its radius
    // (nm beyond it).
    End,
    // A fix with no turn at it, the course going on within 5 degrees, the last fix or one flown
    // over, that the path passes farther than a fix flown over is passed (nm beyond that).
    PassedBeside,
};
constexpr std::size_t kRules = 6;
// Nautical miles from a fix with no turn at it within which the path passes it.
constexpr double kPassedWithin = 0.3;

// Nautical miles from the fix to the nearest point of the pieces.
double nearestTo(const std::vector<PathSegment>& pieces, const Waypoint& f) {
    double nearest = std::numeric_limits<double>::infinity();
    for (const PathSegment& piece : pieces) {
        nearest = std::min(nearest, distanceFromPiece(piece, f.latitude, f.longitude));
    }
    return nearest;
}

struct Breach {
    Rule rule;
    std::size_t leg;
    double figure;
};

std::vector<Breach> breachesOf(const FlightPlan& plan, const DrawnPlan& drawn) {
    std::vector<Breach> breaches;
    // The piece before, for gaps, and the last one with a length, for corners: a piece of a few
    // feet has no course of its own, but the path runs on from where it ends.
    const PathSegment* before = nullptr;
    const PathSegment* lastLong = nullptr;
    for (std::size_t k = 0; k < plan.legCount(); ++k) {
        const FlightPlanLeg& leg = plan.legs[k];
        const double turnRadius = tightestRadius(leg.speed + drawn.wind, drawn.altitude);
        const double length = pathLength(leg.drawnPath());
        if (length <= kJoinedWithin) {
            breaches.push_back({Rule::Length, k, length});
            before = lastLong = nullptr;
            continue;
        }
        for (const PathSegment& piece : leg.drawnPath()) {
            const double gap =
                before == nullptr
                    ? 0.0
                    : GcNav::distanceBetween(before->endLatitude, before->endLongitude,
                                             piece.startLatitude, piece.startLongitude);
            if (gap > kJoinedWithin) {
                breaches.push_back({Rule::Gap, k, gap});
            } else if (lastLong != nullptr && piece.length() > kJoinedWithin) {
                const double corner = std::fabs(
                    normalize180(pieceCourse(piece, false) - pieceCourse(*lastLong, true)));
                if (corner > kLargestCorner) {
                    breaches.push_back({Rule::Corner, k, corner - kLargestCorner});
                }
            }
            if (piece.turnDirection != kSegmentStraight &&
                piece.radius < kRadiusSlack * turnRadius) {
                breaches.push_back({Rule::Radius, k, turnRadius - piece.radius});
            }
            before = &piece;
            if (piece.length() > kJoinedWithin) {
                lastLong = &piece;
            }
        }
        const Waypoint& f = leg.wpt;
        const PathSegment& last = leg.drawnPath().back();
        const double beyond =
            GcNav::distanceBetween(last.endLatitude, last.endLongitude, f.latitude, f.longitude) -
            turnRadius * kLongestLeadInRadii;
        if (beyond > kLeadSlack) {
            breaches.push_back({Rule::End, k, beyond});
        }
        const bool lastLeg = k + 1 == plan.legCount();
        const bool noTurnAtFix = lastLeg || leg.trmLeg.flyOver ||
                                 std::fabs(drawn.legs[k + 1].change) <= kNoTurnDrawnChange;
        if (noTurnAtFix) {
            const double passed = lastLeg ? nearestTo(leg.drawnPath(), f)
                                          : std::min(nearestTo(leg.drawnPath(), f),
                                                     nearestTo(plan.legs[k + 1].drawnPath(), f));
            if (passed > kPassedWithin) {
                breaches.push_back({Rule::PassedBeside, k, passed - kPassedWithin});
            }
        }
    }
    return breaches;
}

// The breaches of a plan held at the fix of leg `held`: its corners on the held leg only, in its
// path and where it joins the leg before, with every arc too tight and every gap in the plan. A
// held leg whose path ends short of its fix, where the hold begins, leaves a gap there.
std::vector<Breach> heldPlanBreaches(const FlightPlan& plan, const DrawnPlan& drawn,
                                     std::size_t held) {
    std::vector<Breach> kept;
    for (const Breach& breach : breachesOf(plan, drawn)) {
        if (breach.rule != Rule::Corner || breach.leg == held) {
            kept.push_back(breach);
        }
    }
    const FlightPlanLeg& leg = plan.legs[held];
    if (!leg.drawnPath().empty()) {
        const PathSegment& last = leg.drawnPath().back();
        const double shortOfFix = GcNav::distanceBetween(last.endLatitude, last.endLongitude,
                                                         leg.wpt.latitude, leg.wpt.longitude);
        if (shortOfFix > kJoinedWithin) {
            kept.push_back({Rule::Gap, held, shortOfFix});
        }
    }
    return kept;
}

// The plans breaking each rule, and the worst breach with its plan.
struct Tally {
    std::array<int, kRules> plans{};
    std::array<double, kRules> worst{};
    std::array<std::string, kRules> worstAt{};

    void add(int seed, const DrawnPlan& drawn, const std::vector<Breach>& breaches) {
        std::array<bool, kRules> broken{};
        for (const Breach& breach : breaches) {
            const auto rule = static_cast<std::size_t>(breach.rule);
            broken[rule] = true;
            if (breach.figure >= worst[rule] || worstAt[rule].empty()) {
                worst[rule] = breach.figure;
                worstAt[rule] = "plan " + std::to_string(seed) + " leg " +
                                std::to_string(breach.leg) + " (" + drawn.describe() + ")";
            }
        }
        for (std::size_t rule = 0; rule < kRules; ++rule) {
            plans[rule] += broken[rule] ? 1 : 0;
        }
    }
    static constexpr std::array<const char*, kRules> kNames{"arc tighter than the bank limit",
                                                            "gap",
                                                            "leg without length",
                                                            "corner",
                                                            "path ending beyond the longest lead",
                                                            "fix with no turn passed beside"};

    int count(Rule rule) const { return plans[static_cast<std::size_t>(rule)]; }
    // No plan broke any rule.
    void expectNoBreach() const {
        for (std::size_t rule = 0; rule < kRules; ++rule) {
            EXPECT_EQ(plans[rule], 0)
                << kNames[rule] << ", worst " << worst[rule] << " at " << worstAt[rule];
        }
    }
    void print(int draws) const {
        for (std::size_t rule = 0; rule < kRules; ++rule) {
            std::printf("laid-out plans: %s in %d of %d plans", kNames[rule], plans[rule], draws);
            if (plans[rule] > 0) {
                std::printf(", worst %.4f at %s", worst[rule], worstAt[rule].c_str());
            }
            std::printf("\n");
        }
    }
};

// The seeded plans, each plan's breaches as `breachesOfPlan` finds them, tallied and printed.
template <typename BreachesOfPlan>
Tally seededTally(const BreachesOfPlan& breachesOfPlan) {
    std::mt19937 random(6806);
    AirborneContext context;
    Tally tally;
    const int draws = sweepDraws(20000, 200000);
    for (int seed = 0; seed < draws; ++seed) {
        const DrawnPlan drawn = drawPlan(random);
        tally.add(seed, drawn, breachesOfPlan(drawn, context));
    }
    tally.print(draws);
    return tally;
}

// Turns that end far from the next fix, with little or no change of course at it: the leg to it
// was one piece of no length where the turn began, 17 to 38 nm from the fix, which LNAV
// sequenced there at once (or never passed, circling beside it for hours); after a fly-over fix the
// path cut across to the next fix and left a gap of 0.33 nm. Every leg has a length now, the path
// runs on without a gap and ends within the longest lead of its fix.
TEST(LegPathProperty, ALegAfterATurnEndingFarFromItsFixHasALength) {
    struct Row {
        const char* name;
        DrawnPlan plan;
    };
    const std::vector<Row> rows{
        {"onto 38.6 nm after a reversal onto 2 nm, 488 kt",
         {{{0.0, 39.8}, {-155.0, 2.0}, {87.0, 38.6}, {1.0, 6.0}, {-150.0, 12.4}},
          32497.0,
          488.0,
          31.0}},
        {"-3 onto 1.3 nm after a reversal, 481 kt",
         {{{0.0, 6.4}, {-168.0, 32.2}, {-3.0, 1.3}, {150.0, 15.1}, {28.0, 19.8}},
          35246.0,
          481.0,
          51.0}},
        {"+175 then -2, 472 kt",
         {{{0.0, 8.1}, {-143.0, 26.2}, {175.0, 18.1}, {-2.0, 7.7}}, 18777.0, 472.0, 11.0}},
        {"-138 onto 4.2 nm nearest its fix where the turn begins, 357 kt",
         {{{0.0, 27.6},
           {122.0, 1.1},
           {-95.0, 7.8},
           {-171.0, 0.8},
           {79.0, 29.3},
           {-138.0, 4.2},
           {-1.0, 39.5},
           {-166.0, 4.0}},
          38968.0,
          357.0,
          69.0}},
        {"-133 onto 5.2 nm after a fly-over fix 1.5 nm after the one before, 461 kt in 88 kt",
         {{{0.0, 7.3},
           {-15.0, 1.5, true},
           {-133.0, 5.2},
           {-144.0, 3.5},
           {-160.0, 5.8},
           {102.0, 28.8},
           {-53.0, 29.5},
           {173.0, 29.7}},
          36418.0,
          461.0,
          88.0}},
        {"+171 then -169 onto 7.4 nm, 473 kt in 77 kt",
         {{{0.0, 10.0},
           {110.0, 33.4},
           {54.0, 26.6},
           {171.0, 24.5},
           {-169.0, 7.4},
           {3.0, 37.9},
           {144.0, 12.2}},
          25000.0,
          473.0,
          77.0}},
        {"+105 onto 0.9 nm beside it after turns of 123 and 114 the same way, 464 kt",
         {{{0.0, 24.5}, {-37.0, 6.8}, {123.0, 6.7}, {114.0, 1.4}, {105.0, 0.9}, {4.0, 4.4}},
          9589.0,
          464.0,
          57.0}},
    };
    AirborneContext context;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tally tally;
        tally.add(0, row.plan, breachesOf(layOut(row.plan, context), row.plan));
        EXPECT_EQ(tally.count(Rule::Length), 0);
        EXPECT_EQ(tally.count(Rule::Gap), 0);
        EXPECT_EQ(tally.count(Rule::Radius), 0);
        EXPECT_EQ(tally.count(Rule::End), 0);
    }
}

// The plan laid out breaks none of the rules.
void expectNoBreachesOf(const FlightPlan& plan, const DrawnPlan& drawn) {
    for (const Breach& breach : breachesOf(plan, drawn)) {
        ADD_FAILURE() << "rule " << static_cast<int>(breach.rule) << " broken on leg " << breach.leg
                      << " by " << breach.figure;
    }
}

// Each plan laid out breaks none of the rules.
void expectNoBreaches(const std::vector<DrawnPlan>& plans) {
    AirborneContext context;
    for (const DrawnPlan& drawn : plans) {
        SCOPED_TRACE(drawn.describe());
        expectNoBreachesOf(layOut(drawn, context), drawn);
    }
}

// Degrees each way the arcs of the legs from `first` on turn in a row, the first way the path
// turns and then the other: a path that turns back the first way has a third run.
std::vector<double> turnRuns(const FlightPlan& plan, std::size_t first) {
    std::vector<double> runs;
    uint32_t way = kSegmentStraight;
    for (std::size_t k = first; k < plan.legCount(); ++k) {
        for (const PathSegment& piece : plan.legs[k].drawnPath()) {
            if (piece.turnDirection == kSegmentStraight || piece.length() <= kJoinedWithin) {
                continue;
            }
            if (piece.turnDirection != way) {
                runs.push_back(0.0);
                way = piece.turnDirection;
            }
            runs.back() += std::fabs(piece.sweep);
        }
    }
    return runs;
}

// Turns either way at the ends of a leg too short for both their leads, the turn onto it begun
// late where the leg before is shorter than its lead, or flown by, at radii of 2.5 to 9.7 nm.
// Begun at once where the turn onto the leg rolled out, the turn out rolled out beside the next
// leg, and the path went round loops back over the fixes, turning 400-460 degrees the first way
// on the leg and the next, each up to 41 nm longer than fix to fix; after a fly-by it rejoined
// the next leg from outside, turning back the first way. The path rolls out of the first turn and
// on a straight into the second now, which rolls out on the next leg: one run of arcs each way,
// neither a loop, and every rule kept, the middle fix passed within the longest lead of a turn at
// its radius.
TEST(LegPathProperty, TurnsEitherWayTooCloseForTheirLeadsAreFlownAsAnS) {
    const std::vector<DrawnPlan> plans{
        {{{0.0, 3.0}, {-105.2, 14.85}, {78.6, 30.0}}, 31000.0, 384.0, 52.0},
        {{{0.0, 3.0}, {105.2, 14.85}, {-78.6, 30.0}}, 31000.0, 384.0, 52.0},
        {{{0.0, 40.0}, {-105.2, 14.85}, {78.6, 30.0}}, 31000.0, 384.0, 52.0},
        {{{0.0, 4.0}, {-115.0, 12.0}, {40.0, 25.0}}, 20000.0, 450.0, 80.0},
        {{{0.0, 1.0}, {60.0, 3.0}, {-90.0, 15.0}}, 5000.0, 250.0, 30.0},
    };
    AirborneContext context;
    for (const DrawnPlan& drawn : plans) {
        SCOPED_TRACE(drawn.describe());
        const FlightPlan plan = layOut(drawn, context);
        const std::vector<double> runs = turnRuns(plan, 1);
        EXPECT_EQ(runs.size(), 2U);
        for (const double run : runs) {
            EXPECT_LT(run, 180.0);
        }
        expectNoBreachesOf(plan, drawn);
    }
}

// A turn onto a leg that ends beside it, where the rejoin at the steepest intercept ends on the leg
// only past the point where the turn out begins: measured on the flat rejoin it had room, drawn
// on the great circle it had none, and the path cut across to the leg at two corners of 30
// degrees. It heads for the fix and turns over it instead.
TEST(LegPathProperty, ARejoinWithNoRoomBeforeTheTurnOutTurnsNoCorner) {
    const std::vector<DrawnPlan> plans{
        {{{0.0, 32.7}, {-148.0, 15.0}, {131.0, 7.3}, {43.0, 4.2}, {-34.0, 5.3}},
         28321.0,
         253.0,
         21.0},
        {{{0.0, 26.0}, {39.0, 1.7}, {167.0, 36.0}, {66.0, 11.1}}, 14458.0, 421.0, 76.0},
        {{{0.0, 15.8}, {-111.0, 5.1}, {-103.0, 34.6}, {-103.0, 4.7}}, 33215.0, 319.0, 65.0},
    };
    expectNoBreaches(plans);
}

// A last fix 1.9 nm after a turn over the fix before of a 10-nm radius at 464 kt over the ground:
// the turn rolls out 0.2 nm beside the leg with no room to rejoin it. Cut across to the fix from
// there, the path turned a corner of 52 degrees; it goes on to abeam the fix instead.
TEST(LegPathProperty, ALastFixTooNearToRejoinItsLegIsNotCutAcrossTo) {
    const DrawnPlan drawn{{{0.0, 23.7},
                           {111.0, 30.1},
                           {102.0, 10.4},
                           {102.0, 0.5},
                           {-63.0, 19.7},
                           {106.0, 19.3},
                           {167.0, 5.0},
                           {88.0, 1.9}},
                          23727.0,
                          464.0,
                          76.0};
    AirborneContext context;
    const FlightPlan plan = layOut(drawn, context);
    const std::vector<PathSegment>& last = plan.legs.back().drawnPath();
    ASSERT_FALSE(last.empty());
    for (std::size_t i = 1; i < last.size(); ++i) {
        if (last[i].length() > kJoinedWithin) {
            EXPECT_LE(std::fabs(normalize180(pieceCourse(last[i], false) -
                                             pieceCourse(last[i - 1], true))),
                      kLargestCorner)
                << "piece " << i;
        }
    }
    const Waypoint& f = plan.legs.back().wpt;
    const double radius = tightestRadius(plan.legs.back().speed + drawn.wind, drawn.altitude);
    EXPECT_LE(GcNav::distanceBetween(last.back().endLatitude, last.back().endLongitude, f.latitude,
                                     f.longitude),
              kLongestLeadInRadii * radius);
}

// Last fixes the turn onto their leg, or the path of the leg before going on beside its own fix,
// leaves too far beside the leg to rejoin it on turns: cut across to the leg at the intercept, or
// to the fix from where the leg before left off, the path turned corners of 18 to 46 degrees. It
// turns on to head for the fix now, or goes on to abeam it within the longest lead where no turn
// heads for it, and the last leg keeps every rule.
TEST(LegPathProperty, ALastFixBesideTheTurnOntoItsLegIsPassedWithoutACorner) {
    struct Row {
        const char* name;
        DrawnPlan plan;
    };
    const std::vector<Row> rows{
        {"2.2 nm after a turn of 147, 414 kt (30 deg)",
         {{{0.0, 17.8}, {147.0, 2.2}, {28.0, 32.2}}, 33419.0, 414.0, 5.0}},
        {"a change of 4 after the leg before went on beside its fix, 464 kt (46 deg)",
         {{{0.0, 24.5}, {-37.0, 6.8}, {123.0, 6.7}, {114.0, 1.4}, {105.0, 0.9}, {4.0, 4.4}},
          9589.0,
          464.0,
          57.0}},
        {"a change of 2 after a turn of 116, 486 kt in 82 kt (41 deg)",
         {{{0.0, 12.2}, {116.0, 14.9}, {2.0, 3.9}}, 2310.0, 486.0, 82.0}},
        {"a change of -1 onto 1 nm, 348 kt (18 deg)",
         {{{0.0, 24.7},
           {-135.0, 2.3, true},
           {114.0, 20.9},
           {128.0, 28.5},
           {116.0, 5.2},
           {-23.0, 3.9},
           {-1.0, 1.0}},
          3490.0,
          348.0,
          36.0}},
    };
    AirborneContext context;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FlightPlan plan = layOut(row.plan, context);
        const std::size_t last = plan.legCount() - 1;
        for (const Breach& breach : breachesOf(plan, row.plan)) {
            EXPECT_NE(breach.leg, last) << "rule " << static_cast<std::size_t>(breach.rule)
                                        << " broken by " << breach.figure;
        }
    }
}

// A fly-over fix 9.7 nm after a turn over the fix before of a 10-nm radius at 479 kt over the
// ground: the turn rolls out 8 nm from it with the fix inside any turn on. The path ended there
// and the next leg began at the fix, 8 nm away; it goes on and turns back to the fix now.
TEST(LegPathProperty, AFixFlownOverIsReachedWhereTheTurnInEndsFarFromIt) {
    const DrawnPlan drawn{
        {{0.0, 8.2}, {-143.0, 36.6}, {163.0, 1.3}, {3.0, 9.7, true}, {-13.0, 16.9}, {-112.0, 17.6}},
        21524.0,
        479.0,
        65.0};
    AirborneContext context;
    const FlightPlan plan = layOut(drawn, context);
    const FlightPlanLeg& overFix = plan.legs[3];
    ASSERT_FALSE(overFix.drawnPath().empty());
    const PathSegment& last = overFix.drawnPath().back();
    EXPECT_LE(GcNav::distanceBetween(last.endLatitude, last.endLongitude, overFix.wpt.latitude,
                                     overFix.wpt.longitude),
              kJoinedWithin);
    for (std::size_t i = 1; i < overFix.drawnPath().size(); ++i) {
        EXPECT_LE(std::fabs(normalize180(pieceCourse(overFix.drawnPath()[i], false) -
                                         pieceCourse(overFix.drawnPath()[i - 1], true))),
                  kLargestCorner)
            << "piece " << i;
    }
    Tally tally;
    tally.add(0, drawn, breachesOf(plan, drawn));
    EXPECT_EQ(tally.count(Rule::Gap), 0);
    EXPECT_EQ(tally.count(Rule::Radius), 0);
}

// Seeded plans that broke a rule, by cause, each kept by every rule now. A leg flown over at its
// fix after the leg before went on beside its own fix was cut across to the fix from where that
// path left off, at corners of 43-51 degrees. A turn in ending a few tenths of a mile beside a
// leg with a small turn at its fix, within the circles of turns either way, was rejoined by a
// straight at 30 degrees and back. A change typed as 5 degrees drew a turn of 5 after a reversal,
// and the path went on 5.7 to 12 nm beside the fix. A turn onto a short leg that ended past its
// fix, the fix within the turn's circle, went on round into the next leg's turn beside the fix and
// ended 0.65 nm beyond the longest lead. A turn in ending a few feet beside a leg just short of
// where a reversed turn out began on it was joined to that start, or rolled over along the leg's
// course instead of the track it ended on, at corners of 7 to 10 degrees. A turn onto a leg to a
// fix flown over that passed over the fix and rolled out a few hundredths of a mile beyond it ran
// back to the fix at 174 degrees. A rejoin on turns that fitted on the flat before the fix and
// landed past it on the great circle left a straight at 30 degrees and back, where a steeper
// rejoin had room. The turn over a fix flown over took its course from a piece of a few feet
// into the fix, 9 degrees off the turn in. A last leg gone on to abeam its fix ended 0.15-0.18 nm
// beyond the longest lead; ended where the turn onto it passed nearest a fix inside its circle, it
// left the fix 15-16 nm away, where LNAV sequenced it.
TEST(LegPathProperty, SeededPlansThatBrokeARuleKeepEveryRule) {
    struct Row {
        const char* name;
        DrawnPlan plan;
    };
    const std::vector<Row> rows{
        {"fly-over fix after a path beside the fix before (51 deg)",
         {{{0.0, 17.6},
           {165.0, 4.4},
           {16.0, 1.6},
           {-120.0, 2.0, true},
           {170.0, 11.1},
           {128.0, 5.7, true},
           {-133.0, 15.7},
           {-73.0, 24.3}},
          23662.0,
          485.0,
          97.0}},
        {"fly-over fix after a reversal (43 deg)",
         {{{0.0, 9.5}, {29.0, 3.0}, {107.0, 4.4}, {163.0, 3.3, true}, {-142.0, 5.4}},
          14933.0,
          405.0,
          54.0}},
        {"fly-over fix after a small change (45 deg)",
         {{{0.0, 18.2},
           {89.0, 5.1},
           {-62.0, 6.6},
           {-113.0, 3.8},
           {-16.0, 3.7},
           {10.0, 2.1, true},
           {-154.0, 2.8},
           {8.0, 4.6}},
          6804.0,
          424.0,
          14.0}},
        {"+6 then -6, rejoined at 30 degrees",
         {{{0.0, 37.5}, {68.0, 3.0}, {6.0, 5.8}, {-6.0, 37.2}, {155.0, 22.2}},
          15791.0,
          420.0,
          79.0}},
        {"-10 after three turns the same way, rejoined at 30 degrees",
         {{{0.0, 30.9}, {33.0, 13.4}, {-113.0, 6.5}, {-100.0, 1.8}, {-109.0, 5.0}, {-10.0, 4.7}},
          35296.0,
          316.0,
          62.0}},
        {"+5 after a reversal onto 14.4 nm (12 nm beside)",
         {{{0.0, 10.0}, {124.0, 5.6}, {-146.0, 15.8}, {177.0, 14.4}, {5.0, 4.5}},
          32690.0,
          367.0,
          86.0}},
        {"-5 after a reversal onto 25.2 nm (5.7 nm beside)",
         {{{0.0, 28.8}, {-166.0, 25.2}, {-5.0, 6.9}, {148.0, 1.2}, {100.0, 31.0, true}},
          29404.0,
          429.0,
          70.0}},
        {"+176 onto 2.7 nm past its fix after -125 onto 1 nm (0.65 nm beyond the lead)",
         {{{0.0, 23.6}, {-125.0, 1.0}, {176.0, 2.7}, {60.0, 4.7}, {158.0, 7.2}},
          37838.0,
          471.0,
          20.0}},
        {"+112 onto 4 nm after a loop, -5 deg of turn in then +58 (8 deg)",
         {{{0.0, 17.3}, {119.0, 0.5}, {112.0, 4.0}, {117.0, 12.7}, {32.0, 14.6}, {-138.0, 6.3}},
          3365.0,
          244.0,
          25.0}},
        {"+65 onto 5.7 nm, 4 deg of turn in 0.04 nm before a turn out of -144 (10 deg)",
         {{{0.0, 18.6},
           {167.0, 3.4},
           {126.0, 3.6},
           {-31.0, 5.8},
           {-90.0, 6.0},
           {65.0, 5.7},
           {-144.0, 1.0}},
          15380.0,
          208.0,
          94.0}},
        {"+61 onto 6.9 nm to a fix flown over, rolled out 0.06 nm beyond it (174 deg)",
         {{{0.0, 23.8},
           {61.0, 6.9, true},
           {154.0, 7.3},
           {-146.0, 3.5},
           {128.0, 25.5},
           {106.0, 34.9},
           {120.0, 1.6}},
          13497.0,
          495.0,
          91.0}},
        {"+116 onto 3 nm to a fix flown over, a few feet of straight into it (145 deg)",
         {{{0.0, 34.3},
           {-142.0, 7.4},
           {-120.0, 12.0},
           {-123.0, 6.4},
           {-123.0, 25.0},
           {116.0, 3.0, true},
           {151.0, 2.8}},
          21637.0,
          160.0,
          73.0}},
        {"+44 onto 2.5 nm to a fix flown over, 0.0004 nm of straight into it (9 deg)",
         {{{0.0, 20.5},
           {124.0, 32.6},
           {44.0, 2.5, true},
           {117.0, 2.5},
           {114.0, 25.9},
           {128.0, 4.6},
           {141.0, 6.7}},
          14617.0,
          338.0,
          86.0}},
        {"-172 onto 37.3 nm, turned over its fix 12.5 nm beside the leg (25 deg)",
         {{{0.0, 39.1},
           {-175.0, 4.9},
           {-88.0, 33.5},
           {118.0, 3.6},
           {160.0, 2.0},
           {-172.0, 37.3},
           {0.0, 4.1}},
          8129.0,
          474.0,
          98.0}},
        {"last leg -83/15 after a loop, abeam its fix 0.15 nm beyond the lead",
         {{{0.0, 36.6}, {-142.0, 1.7}, {-83.0, 15.0}}, 29425.0, 493.0, 79.0}},
        {"last leg -145/10.3 after a loop, abeam its fix 0.18 nm beyond the lead",
         {{{0.0, 18.0}, {-56.0, 35.3}, {148.0, 5.7}, {-102.0, 6.4}, {-139.0, 1.4}, {-145.0, 10.3}},
          36834.0,
          427.0,
          7.0}},
        {"last leg +170/10.3 after +140, its fix inside the turn, passed 15.9 nm away",
         {{{0.0, 23.0}, {140.0, 26.2}, {170.0, 10.3}}, 29288.0, 496.0, 68.0}},
        {"last leg +157/28 after +33, its fix inside the turn, passed 15 nm away",
         {{{0.0, 13.3}, {33.0, 21.8}, {157.0, 28.0}}, 16211.0, 466.0, 93.0}},
    };
    AirborneContext context;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const Breach& breach : breachesOf(layOut(row.plan, context), row.plan)) {
            ADD_FAILURE() << "rule " << static_cast<std::size_t>(breach.rule) << " broken at leg "
                          << breach.leg << " by " << breach.figure;
        }
    }
}

// Seeded plans laid out keep every rule: no arc is tighter than the bank limit allows, no piece
// leaves a gap, every leg has a length, no piece turns a corner, a leg that ends at a fix ends
// within the longest lead of a turn at its radius from it, and a fix with no turn at it, the last
// fix and one flown over among them, is passed over, the leg after a fix flown by or over, the
// last leg and a leg after a reversal alike.
TEST(LegPathProperty, SeededPlansKeepEveryRule) {
    seededTally([](const DrawnPlan& drawn, AirborneContext& context) {
        return breachesOf(layOut(drawn, context), drawn);
    }).expectNoBreach();
}

// The crew's hold at a fix the turn onto its leg rolls out beside, with no room to rejoin the leg
// before the fix, which lies clear of the turn's circle: the leg ends at the fix, where the hold
// begins, and its path turns on to roll out heading for it. Rejoined across from where the turn
// ended, the path turned corners of 45-66 degrees.
TEST(LegPathProperty, TheLegToAHoldTurnsOnToRollOutForItsFix) {
    const std::vector<DrawnPlan> plans{
        {{{0.0, 11.2}, {-123.0, 1.1}, {-120.0, 7.6}, {-123.0, 2.2}}, 3085.0, 281.0, 16.0},
        {{{0.0, 17.6}, {-129.0, 1.2}, {-121.0, 4.5}, {-113.0, 4.9}}, 9007.0, 307.0, 70.0},
        {{{0.0, 24.6}, {-163.0, 4.8}, {68.0, 7.4}, {-163.0, 4.0}, {-164.0, 5.1}},
         32898.0,
         216.0,
         70.0},
    };
    constexpr std::size_t kHeld = 2;
    AirborneContext context;
    for (const DrawnPlan& drawn : plans) {
        SCOPED_TRACE(drawn.describe());
        FlightPlan plan = layOut(drawn, context);
        plan.holdAt(kHeld, holdInbound(plan, kHeld), context);
        const FlightPlanLeg& leg = plan.legs[kHeld];
        const std::vector<PathSegment>& path = leg.drawnPath();
        ASSERT_FALSE(path.empty());
        const PathSegment& turnIn = path.front();
        ASSERT_NE(turnIn.turnDirection, kSegmentStraight);
        ASSERT_GT(GcNav::distanceBetween(turnIn.centreLatitude, turnIn.centreLongitude,
                                         leg.wpt.latitude, leg.wpt.longitude),
                  turnIn.radius);
        EXPECT_LE(largestCorner(path), kLargestCorner);
        EXPECT_LE(GcNav::distanceBetween(path.back().endLatitude, path.back().endLongitude,
                                         leg.wpt.latitude, leg.wpt.longitude),
                  kJoinedWithin);
    }
}

// Legs whose turn in rolls out beside them with no room to rejoin, the fix inside the turn's
// circle, with a turn at the fix: turned back the other way from where the turn in ended, the path
// went round a loop, 44.6 nm for a leg of 5 nm and 148 nm for one of 5.9. The leg now reaches its
// fix by the shorter way, within a round of its turn's circle more than its span, and the plan
// keeps every rule.
TEST(LegPathProperty, ALegWhoseFixLiesInsideItsTurnInReachesItTheShorterWay) {
    // Each plan and its leg: +165 onto 5 nm with +160 at its fix, 280 kt in 96 kt; +130 onto
    // 5.9 nm after three turns of 122-130, -167 at its fix, 487 kt.
    const std::vector<std::pair<DrawnPlan, std::size_t>> rows{
        {{{{0.0, 29.7}, {165.0, 5.0}, {160.0, 8.0}}, 12645.0, 280.0, 96.0}, 1},
        {{{{0.0, 14.3},
           {-129.0, 2.4},
           {122.0, 3.8},
           {129.0, 4.7},
           {130.0, 5.9},
           {-167.0, 3.8},
           {-171.0, 2.1}},
          35525.0,
          487.0,
          64.0},
         4},
    };
    AirborneContext context;
    for (const auto& [drawn, k] : rows) {
        SCOPED_TRACE(drawn.describe());
        const FlightPlan plan = layOut(drawn, context);
        EXPECT_TRUE(breachesOf(plan, drawn).empty());
        const FlightPlanLeg& leg = plan.legs[k];
        const Waypoint& from = plan.legs[k - 1].wpt;
        double radius = 0.0;
        for (const PathSegment& piece : leg.drawnPath()) {
            radius = std::max(radius, piece.turnDirection == kSegmentStraight ? 0.0 : piece.radius);
        }
        const double span = GcNav::distanceBetween(from.latitude, from.longitude, leg.wpt.latitude,
                                                   leg.wpt.longitude);
        EXPECT_LE(pathLength(leg.drawnPath()), span + 2.0 * kPi * radius) << "radius " << radius;
    }
}

// Holds at fixes whose leg the path cannot rejoin before the fix, so that it heads for the fix
// from where the turn onto the leg ends or the leg before left off, rows of each way that left a
// straight cut across to the fix, at the corner given. The held leg now reaches its fix with no
// corner, in its path or where it joins the leg before; no arc is too tight and no piece leaves a
// gap.
TEST(LegPathProperty, TheLegToAHoldReachesItsFixWithoutACorner) {
    struct Row {
        const char* name;
        DrawnPlan plan;
        std::size_t held = 0;
    };
    const std::vector<Row> rows{
        {"the fix on the turn's circle (61 deg)",
         {{{0.0, 28.5}, {-90.0, 3.4}, {-144.0, 4.2}, {108.0, 17.1}, {93.0, 3.5}},
          8970.0,
          246.0,
          22.0},
         2},
        {"the fix well within the turn's circle (50 deg)",
         {{{0.0, 32.7}, {-128.0, 5.9}, {-141.0, 11.5}}, 35091.0, 191.0, 58.0},
         1},
        {"the fix within a turn of 14.8 nm after a change of 29 (73 deg)",
         {{{0.0, 30.1}, {26.0, 4.8}, {29.0, 6.3}, {110.0, 7.7}, {-126.0, 17.2}},
          40919.0,
          479.0,
          87.0},
         2},
        {"0.008 nm beside the leg, joined at 30 degrees (30 deg)",
         {{{0.0, 21.7}, {-167.0, 1.2}, {167.0, 1.0}, {-142.0, 2.9}, {-167.0, 1.2, true}},
          15189.0,
          199.0,
          82.0},
         2},
        {"turned on beyond the longest aimed turn, the fix within the turn back (87 deg)",
         {{{0.0, 16.8}, {150.0, 23.4}, {-43.0, 5.9}, {-150.0, 0.5}, {152.0, 37.6}},
          19789.0,
          454.0,
          23.0},
         2},
        {"the same after a reversal at 467 kt (73 deg)",
         {{{0.0, 5.6},
           {167.0, 29.3},
           {-72.0, 2.4},
           {-128.0, 1.3},
           {51.0, 14.5},
           {101.0, 17.1},
           {105.0, 23.3},
           {100.0, 5.2}},
          28472.0,
          467.0,
          32.0},
         4},
        {"left off in a turn beside the fix before (30 deg)",
         {{{0.0, 12.1},
           {151.0, 0.6},
           {-175.0, 5.4},
           {1.0, 1.6},
           {-86.0, 2.2},
           {-92.0, 5.3},
           {-7.0, 1.0}},
          20897.0,
          455.0,
          67.0},
         3},
        {"left off in a turn, where the leg joins the one before (39 deg)",
         {{{0.0, 39.5},
           {-126.0, 1.4},
           {-109.0, 7.9},
           {-110.0, 6.3},
           {-2.0, 7.2},
           {-172.0, 12.8},
           {-144.0, 23.5, true},
           {169.0, 26.8}},
          40082.0,
          328.0,
          5.0},
         4},
        {"left off on a straight beside the fix before (67 deg)",
         {{{0.0, 8.6},
           {147.0, 17.0},
           {8.0, 3.9},
           {0.0, 6.0},
           {125.0, 4.7},
           {115.0, 12.8},
           {118.0, 7.6}},
          29437.0,
          491.0,
          26.0},
         3},
        {"rejoined by two turns alone, ending 0.1 nm short of the fix (14 deg)",
         {{{0.0, 37.8},
           {-35.0, 6.3},
           {22.0, 23.6},
           {-138.0, 34.2},
           {-148.0, 33.3},
           {-44.0, 11.6},
           {-146.0, 5.3}},
          9396.0,
          499.0,
          68.0},
         3},
        {"rejoined by a straight of 23 nm, ending 0.012 nm short of the fix (6 deg)",
         {{{0.0, 34.6},
           {157.0, 5.6},
           {-167.0, 2.7},
           {-7.0, 3.9},
           {-174.0, 33.6},
           {-105.0, 2.3},
           {-127.0, 2.6},
           {-102.0, 1.9}},
          26177.0,
          457.0,
          79.0},
         4},
    };
    AirborneContext context;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FlightPlan plan = layOut(row.plan, context);
        plan.holdAt(row.held, holdInbound(plan, row.held), context);
        ASSERT_FALSE(plan.legs[row.held].drawnPath().empty());
        Tally tally;
        tally.add(0, row.plan, heldPlanBreaches(plan, row.plan, row.held));
        EXPECT_EQ(tally.count(Rule::Corner), 0);
        EXPECT_EQ(tally.count(Rule::Gap), 0);
        EXPECT_EQ(tally.count(Rule::Radius), 0);
    }
}

// Seeded plans held at their middle fix, as the crew holds at a fix of the route: however the
// turn onto the held leg ends, beside the leg, with the fix within its circle, or where the leg
// before went on beside its own fix, the held leg reaches its fix with no corner, in its path or
// where it joins the leg before. The plan keeps every other rule as well.
TEST(LegPathProperty, SeededPlansHeldAtTheirMiddleFixReachItWithoutACorner) {
    const Tally tally = seededTally([](const DrawnPlan& drawn, AirborneContext& context) {
        FlightPlan plan = layOut(drawn, context);
        const std::size_t held = plan.legCount() / 2;
        plan.holdAt(held, holdInbound(plan, held), context);
        return heldPlanBreaches(plan, drawn, held);
    });
    tally.expectNoBreach();
}

// The same pieces, to the last bit of every figure.
bool sameLegPieces(const std::vector<PathSegment>& a, const std::vector<PathSegment>& b) {
    const auto same = [](const PathSegment& p, const PathSegment& q) {
        return p.startLatitude == q.startLatitude && p.startLongitude == q.startLongitude &&
               p.endLatitude == q.endLatitude && p.endLongitude == q.endLongitude &&
               p.centreLatitude == q.centreLatitude && p.centreLongitude == q.centreLongitude &&
               p.points == q.points && p.turnDirection == q.turnDirection &&
               p.startBearing == q.startBearing && p.sweep == q.sweep && p.radius == q.radius;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
}

// Seeded plans held at their middle fix, laid out whole and again in two parts split before and
// after the held leg, whose layout reads the path the leg before was given where that path left
// off beside its fix: every leg's path is the one the whole layout drew, to the last bit.
TEST(LegPathProperty, SeededHeldPlansLaidOutInPartsAreLaidOutAsWhole) {
    std::mt19937 random(6806);
    AirborneContext context;
    const int draws = sweepDraws(5000, 200000);
    int differing = 0;
    for (int seed = 0; seed < draws; ++seed) {
        const DrawnPlan drawn = drawPlan(random);
        FlightPlan plan = layOut(drawn, context);
        const std::size_t held = plan.legCount() / 2;
        plan.holdAt(held, holdInbound(plan, held), context);
        const auto layOutSplitAt = [&](std::size_t split) {
            LegPathBuilder::Progress progress;
            LegPathBuilder(plan, context).buildUntil(progress, split);
            LegPathBuilder(plan, context).buildUntil(progress, plan.legs.size());
            std::vector<std::vector<PathSegment>> paths;
            for (const FlightPlanLeg& leg : plan.legs) {
                paths.push_back(leg.drawnPath());
            }
            return paths;
        };
        const std::vector<std::vector<PathSegment>> whole = layOutSplitAt(plan.legs.size());
        for (const std::size_t split : {held, held + 1}) {
            const std::vector<std::vector<PathSegment>> parts = layOutSplitAt(split);
            const bool same =
                std::equal(whole.begin(), whole.end(), parts.begin(), parts.end(), sameLegPieces);
            if (!same && ++differing <= 5) {
                ADD_FAILURE() << "plan " << seed << " split at leg " << split << " ("
                              << drawn.describe() << ")";
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace tavi::test

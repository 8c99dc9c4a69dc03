// Procedures entered through the CDU's keys and flown by the autopilot in ALT and LNAV with the
// flight monitor riding along: holds at P and Q entered from every side and left by EXIT HOLD
// onto a leg that turns from the hold's inbound course, and over the shipped navigation database
// SID ALVE1 from both its runways, STAR CELM1 over SVO, and the ILS 04 of ZXOR with its missed
// approach begun at several distances out and flown into its hold.
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Format.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/db/Database.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/DrawnPath.h"
#include "support/NavFixtureFiles.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

class ProcedureDrawFlight : public CduFlight {
protected:
    std::function<void()> holding(double knots) {
        return [this, knots] {
            flight.holdSpeed(knots);
        };
    }
    bool lnavEngaged(double knots) {
        return flight.flyUntil(
            20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; }, holding(knots));
    }
    // DIRECT TO the fix on the CDU, LNAV engaged at the speed, then PROGRESS on the CDU.
    void flyDirectTo(const std::string& fix, double knots) {
        cduKey(kDir);
        typeThenPress(fix, kL1);
        ASSERT_EQ(activeFix(), fix);
        engageLnav();
        ASSERT_TRUE(lnavEngaged(knots));
        cduKey(kProg);
    }
    double distanceTo(double lat, double lon) {
        return GcNav::distanceBetween(latitude(), longitude(), lat, lon);
    }
};

// Nautical miles: PROGRESS shows tenths; the aircraft is away from the holding fix beyond the
// first distance, and back at it within the second.
constexpr double kShownDistanceStep = 0.1;
constexpr double kAwayFromTheFix = 1.0;
constexpr double kBackAtTheFix = 0.2;

// A hold at P (the route's first fix) or Q, its inbound course and turns drawn, so that every
// entry comes up; two laps, then EXIT HOLD and on to the next fix.
struct HoldDraw {
    unsigned seed = 0;
    bool atQ = false;
    int inboundCourse = 0;
    bool rightTurns = true;
    double knots = 200.0;
};

HoldDraw drawHold(unsigned seed) {
    std::mt19937 random(seed);
    HoldDraw draw;
    draw.seed = seed;
    draw.atQ = std::bernoulli_distribution(0.5)(random);
    draw.inboundCourse = std::uniform_int_distribution<int>(1, 360)(random);
    draw.rightTurns = std::bernoulli_distribution(0.5)(random);
    draw.knots = std::round(std::uniform_real_distribution<double>(180.0, 240.0)(random));
    return draw;
}

class HoldEntryFlight : public ProcedureDrawFlight, public testing::WithParamInterface<unsigned> {
protected:
    HoldEntryFlight() { writeArrivalDatabase(flight.module.folder.path()); }

    // On the leg from ZZAA to P at the speed and altitude, towards ZZAD over P and Q, in LNAV.
    void flyTheRouteOverPAndQ(double knots, double altitude = 6000.0) {
        flight.startInFlight(47.25, 8.25, altitude, 34.0, knots);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        engageLnav();
        ASSERT_TRUE(lnavEngaged(knots));
    }
};

TEST_P(HoldEntryFlight, IsEnteredFlownAndLeftAlongThePathTheMapDraws) {
    const HoldDraw draw = drawHold(GetParam());
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(draw.knots));
    const int32_t line = draw.atQ ? kL3 : kL2;
    openHoldingPattern(line);
    ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    typeThenPress(format("%03d/%c", draw.inboundCourse, draw.rightTurns ? 'R' : 'L'), kL3);
    const std::string entry = row(4).substr(7, 8);
    lineKey(kR4);
    const std::size_t holdLeg = draw.atQ ? 1 : 0;
    const FlightPlanLeg& leg = activeFlightPlan.legs[holdLeg];
    ASSERT_EQ(leg.holding.active, 1);
    cduKey(kProg);

    const bool entered = flight.flyUntil(
        900.0, [&] { return leg.holding.entered != 0; }, holding(draw.knots));
    // Through the entry, until the aircraft is back at the fix, PROGRESS counts the distance to
    // it down along the entry the map draws: measured straight to the fix, it rose as the entry
    // took the aircraft away from it.
    const std::string fix = draw.atQ ? "Q" : "P";
    double leastToGo = std::numeric_limits<double>::infinity();
    double toGoRise = 0.0;
    bool awayFromTheFix = false;
    bool backAtTheFix = false;
    flight.fly(2.0 * (4.0 * 60.0 + 2.0 * 60.0), [&] {
        flight.holdSpeed(draw.knots);
        const std::string to = row(2);
        if (backAtTheFix || to.rfind(fix + " ", 0) != 0) {
            return;
        }
        const double toGo = std::strtod(to.substr(5, 6).c_str(), nullptr);
        leastToGo = std::min(leastToGo, toGo);
        toGoRise = std::max(toGoRise, toGo - leastToGo);
        awayFromTheFix = awayFromTheFix || toGo >= kAwayFromTheFix;
        backAtTheFix = awayFromTheFix && toGo <= kBackAtTheFix;
    });
    cduKey(kFpl);
    lineKey(kL4);
    const bool left = flight.flyUntil(
        900.0, [&] { return activeFlightPlan.activeLeg > holdLeg; }, holding(draw.knots));
    std::printf("hold seed %u at %s, inbound %03d %s turns, %s entry, %.0f kt: PROGRESS rose "
                "%.1f nm in the entry; %s\n",
                draw.seed, fix.c_str(), draw.inboundCourse, draw.rightTurns ? "right" : "left",
                entry.c_str(), draw.knots, toGoRise, flight.monitor.summary().c_str());
    EXPECT_TRUE(entered) << "the hold was never entered";
    EXPECT_TRUE(backAtTheFix) << "PROGRESS never showed the aircraft back at the fix";
    EXPECT_LE(toGoRise, kShownDistanceStep) << "the distance to the fix rose in the entry";
    EXPECT_TRUE(left) << "the hold was never left";
}

INSTANTIATE_TEST_SUITE_P(Sweep, HoldEntryFlight, testing::ValuesIn(sweepSeeds(551200u, 2, 24)));

// A hold at P whose inbound course lies the row's change (degrees, right positive) before the
// course on to Q, flown at the row's speed (at 6,000 ft, or where it is faster than VMO allows
// there, at its true airspeed higher): two laps, EXIT HOLD where the row's part of the racetrack
// is flown, and the turn from P onto the leg to Q flown along the path the map draws.
enum class ExitPressed { Inbound, TurnAtTheFix, Outbound, FarTurn };

struct HoldExitRow {
    const char* name;
    double change;
    double knots;
    ExitPressed pressed;
};
constexpr HoldExitRow kHoldExitRows[] = {
    {"Right60At234Kt", 60.0, 234.0, ExitPressed::Inbound},
    {"Right113At250Kt", 113.0, 250.0, ExitPressed::Inbound},
    {"Left90At250Kt", -90.0, 250.0, ExitPressed::Inbound},
    {"Left70At240Kt", -70.0, 240.0, ExitPressed::Inbound},
    {"Right113At250KtInTheTurnAtTheFix", 113.0, 250.0, ExitPressed::TurnAtTheFix},
    {"Left90At250KtOutbound", -90.0, 250.0, ExitPressed::Outbound},
    {"Right60At234KtInTheFarTurn", 60.0, 234.0, ExitPressed::FarTurn},
};

// The hold's phase on its racetrack as LNAV flies it: inbound, the turn at the fix, outbound and
// the far turn.
uint32_t holdPhaseOf(ExitPressed pressed) {
    return static_cast<uint32_t>(pressed);
}

class HoldExitFlight : public HoldEntryFlight {};

TEST_P(HoldExitFlight, TurnsFromTheFixOntoTheNextLegAsTheMapDraws) {
    const HoldExitRow& row = kHoldExitRows[GetParam()];
    const CrewLevel level = crewLevel(6000.0, row.knots);
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(level.knots, level.altitude));
    const double onToQ = GcNav::courseBetween(47.5, 8.5, 47.6, 8.7);
    const int inbound = static_cast<int>(std::lround(normalize360(onToQ - row.change)));
    openHoldingPattern(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    typeThenPress(format("%03d/R", inbound == 0 ? 360 : inbound), kL3);
    lineKey(kR4);
    const FlightPlanLeg& leg = activeFlightPlan.legs[0];
    ASSERT_EQ(leg.holding.active, 1);
    cduKey(kProg);
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return leg.holding.entered != 0; }, holding(level.knots)));
    // Two laps of about four minutes each from the fix, then EXIT HOLD on ACTIVE FLT PLAN once
    // the aircraft flies the row's part of the racetrack.
    flight.fly(8.0 * 60.0, holding(level.knots));
    const uint32_t phase = holdPhaseOf(row.pressed);
    ASSERT_TRUE(flight.flyUntil(
        300.0, [&] { return leg.holding.holdInPattern != 0 && leg.holding.holdPhase == phase; },
        holding(level.knots)));
    cduKey(kFpl);
    lineKey(kL4);
    ASSERT_EQ(leg.holding.exitHold, 1);
    cduKey(kProg);
    const bool pastQ = flight.flyUntil(
        900.0, [&] { return activeFlightPlan.activeLeg >= activeFlightPlan.legCount(); },
        holding(level.knots));
    std::printf("hold exit %s: inbound %03d, %s\n", row.name, inbound,
                flight.monitor.summary().c_str());
    EXPECT_TRUE(pastQ) << "Q passed after the hold";
    // The 113-degree rows enter by a teardrop, whose turn at the fix was flown 0.90 nm outside
    // while the entry reached the fix banked the other way; now their worst is the first turn
    // over P, 0.48 nm.
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.6);
}

INSTANTIATE_TEST_SUITE_P(Rows, HoldExitFlight,
                         testing::ValuesIn(tableRows(std::vector<unsigned>{0u, 1u, 2u, 3u, 4u, 5u,
                                                                           6u})),
                         [](const auto& info) { return kHoldExitRows[info.param].name; });

// A hold at P, on a route over P, Q and R, left by EXIT HOLD in its entry or at a part of its
// racetrack, and the route after P edited 20 s later: a point typed on Q's line, or Q deleted (or
// left as it is). The edit leaves the hold as it is flown, its racetrack where the map drew it and
// its exit asked for; LNAV leaves the hold the next time it is over P and never comes round to
// the turn at P again.
enum class HoldExitMoment { Entry, Inbound, TurnAtTheFix, Outbound, FarTurn };
enum class RouteEdit { None, PointBeforeQ, QDeleted };

struct HoldExitEditRow {
    const char* name;
    // Degrees from the course the aircraft arrives at P on to the hold's inbound course, right
    // turns: -150 gives a teardrop entry, +150 a parallel one, 0 a direct one.
    double inboundFromArrival;
    HoldExitMoment moment;
    RouteEdit edit;
};
constexpr HoldExitEditRow kHoldExitEditRows[] = {
    {"TeardropEntry", -150.0, HoldExitMoment::Entry, RouteEdit::None},
    {"TeardropEntryThenAPointBeforeQ", -150.0, HoldExitMoment::Entry, RouteEdit::PointBeforeQ},
    {"ParallelEntryThenQDeleted", 150.0, HoldExitMoment::Entry, RouteEdit::QDeleted},
    {"InboundThenAPointBeforeQ", 0.0, HoldExitMoment::Inbound, RouteEdit::PointBeforeQ},
    {"TurnAtTheFixThenQDeleted", 0.0, HoldExitMoment::TurnAtTheFix, RouteEdit::QDeleted},
    {"OutboundThenAPointBeforeQ", -150.0, HoldExitMoment::Outbound, RouteEdit::PointBeforeQ},
    {"FarTurnThenQDeleted", 150.0, HoldExitMoment::FarTurn, RouteEdit::QDeleted},
};

// What an edit elsewhere must leave of the hold flown: where LNAV is in it and the racetrack the
// map draws.
struct HoldAsFlown {
    uint32_t phase = 0;
    uint8_t inPattern = 0;
    uint8_t entryPiecesFlown = 0;
    uint8_t exitHold = 0;
    std::array<double, 4> cornerLatitudes{};
    std::array<double, 4> cornerLongitudes{};

    explicit HoldAsFlown(const HoldingPattern& hold)
        : phase(hold.holdPhase), inPattern(hold.holdInPattern),
          entryPiecesFlown(hold.entryPiecesFlown), exitHold(hold.exitHold),
          cornerLatitudes(hold.cornerLatitudes), cornerLongitudes(hold.cornerLongitudes) {}

    // Nautical miles the farthest corner of the racetrack moved.
    double cornersMoved(const HoldAsFlown& other) const {
        double moved = 0.0;
        for (std::size_t i = 0; i < cornerLatitudes.size(); ++i) {
            moved = std::max(moved, GcNav::distanceBetween(cornerLatitudes[i], cornerLongitudes[i],
                                                           other.cornerLatitudes[i],
                                                           other.cornerLongitudes[i]));
        }
        return moved;
    }
};

class HoldExitThenEditFlight : public HoldEntryFlight {
protected:
    static constexpr double kKnots = 240.0;

    void editRoute(RouteEdit edit) {
        if (edit == RouteEdit::None) {
            return;
        }
        if (edit == RouteEdit::QDeleted) {
            ASSERT_TRUE(deleteOnLine("Q ")) << "Q not on ACTIVE FLT PLAN";
            ASSERT_EQ(legIdents(), (std::vector<std::string>{"P", "R"})) << row(8);
            return;
        }
        TypedFix beside{};
        GcNav(47.55, 8.6)
            .destination(normalize360(GcNav::courseBetween(47.5, 8.5, 47.6, 8.7) - 90.0), 3.0,
                         beside.latitude, beside.longitude);
        ASSERT_NO_FATAL_FAILURE(enterOnLine("Q", kL1, typedPosition(beside)));
        ASSERT_EQ(legIdents().size(), 4u) << row(8);
    }

    bool atMoment(const HoldingPattern& hold, HoldExitMoment moment) {
        return hold.holdInPattern != 0 && hold.holdPhase == static_cast<uint32_t>(moment) - 1;
    }
};

TEST_P(HoldExitThenEditFlight, LeavesTheHoldTheNextTimeOverItsFix) {
    const HoldExitEditRow& row = kHoldExitEditRows[GetParam()];
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(kKnots));
    ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", kL1, "R"));
    const double arrival = GcNav::courseBetween(47.25, 8.25, 47.5, 8.5);
    const int inbound =
        static_cast<int>(std::lround(normalize360(arrival + row.inboundFromArrival)));
    openHoldingPattern(kL2);
    typeThenPress(format("%03d/R", inbound == 0 ? 360 : inbound), kL3);
    lineKey(kR4);
    const HoldingPattern& hold = activeFlightPlan.legs[0].holding;
    ASSERT_EQ(hold.active, 1);
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return hold.entered != 0; }, holding(kKnots)));
    if (row.moment == HoldExitMoment::Entry) {
        flight.fly(45.0, holding(kKnots));
    } else {
        ASSERT_TRUE(flight.flyUntil(
            900.0, [&] { return atMoment(hold, row.moment); }, holding(kKnots)));
    }
    cduKey(kFpl);
    lineKey(kL4);
    ASSERT_EQ(hold.exitHold, 1);
    flight.fly(20.0, holding(kKnots));
    const HoldAsFlown before(hold);
    ASSERT_EQ(before.inPattern == 0, row.moment == HoldExitMoment::Entry)
        << "edited where the row asks";
    ASSERT_NO_FATAL_FAILURE(editRoute(row.edit));
    ASSERT_EQ(activeFix(), "P");
    const HoldAsFlown after(hold);
    EXPECT_EQ(after.phase, before.phase) << "the hold's phase";
    EXPECT_EQ(after.inPattern, before.inPattern) << "in the racetrack";
    EXPECT_EQ(after.entryPiecesFlown, before.entryPiecesFlown) << "the entry's pieces flown";
    EXPECT_EQ(after.exitHold, 1) << "EXIT HOLD kept";
    EXPECT_LE(after.cornersMoved(before), 0.01) << "the racetrack moved";

    // Round the rest of the racetrack the phases follow one another to the fix; the turn at the
    // fix comes only where the exit was asked for in it, never after the entry.
    bool roundAgain = false;
    constexpr uint32_t kInTheEntry = 4;
    uint32_t lastPhase = before.inPattern != 0 ? before.phase : kInTheEntry;
    const bool left = flight.flyUntil(
        600.0, [&] { return activeFlightPlan.activeLeg > 0; },
        [&] {
            holding(kKnots)();
            if (activeFlightPlan.activeLeg == 0 && hold.holdInPattern != 0) {
                roundAgain = roundAgain || (hold.holdPhase == 1 && lastPhase != 1);
                lastPhase = hold.holdPhase;
            }
        });
    const bool routeFlown = flight.flyUntil(
        900.0, [&] { return activeFlightPlan.activeLeg >= activeFlightPlan.legCount(); },
        holding(kKnots));
    std::printf("EXIT HOLD %s: %s\n", row.name, flight.monitor.summary().c_str());
    EXPECT_TRUE(left) << "P passed after EXIT HOLD";
    EXPECT_FALSE(roundAgain) << "the turn at P flown again after EXIT HOLD";
    EXPECT_TRUE(routeFlown) << "R passed";
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.4) << "on the paths the map draws";
}

INSTANTIATE_TEST_SUITE_P(Rows, HoldExitThenEditFlight,
                         testing::ValuesIn(tableRows(std::vector<unsigned>{0u, 1u, 2u, 3u, 4u, 5u,
                                                                           6u})),
                         [](const auto& info) { return kHoldExitEditRows[info.param].name; });

// A hold at P entered by a teardrop or a parallel entry, at the row's speed: the entry brings the
// aircraft back over P ready to turn the hold's way, and the first turn at the fix is flown on
// its drawn circle. Drawn to reach P in a turn the other way, and flown without a roll lead from
// piece to piece, the turn was flown up to 0.83 nm outside after a teardrop entry and 0.21 nm
// after a parallel one.
struct TurnAfterEntryRow {
    const char* name;
    // Degrees from the course the aircraft arrives at P on to the hold's inbound course.
    double inboundFromArrival;
    bool rightTurns;
    double knots;
    // As HOLDING PATTERN shows it.
    const char* entry;
};
constexpr TurnAfterEntryRow kTurnAfterEntryRows[] = {
    {"RightTeardropFromAbeamAt213Kt", -98.0, true, 213.0, "TEARDROP"},
    {"RightTeardropAt238Kt", -115.0, true, 238.0, "TEARDROP"},
    {"LeftTeardropAt236Kt", 152.0, false, 236.0, "TEARDROP"},
    {"RightTeardropAt240Kt", -150.0, true, 240.0, "TEARDROP"},
    {"RightParallelAt240Kt", 150.0, true, 240.0, "PARALLEL"},
    {"LeftParallelAt230Kt", -130.0, false, 230.0, "PARALLEL"},
};

class TurnAfterEntryFlight : public HoldEntryFlight {
protected:
    // Nautical miles outside the circle of the racetrack's turn at the fix.
    double outsideTheTurnAtTheFix(const HoldingPattern& hold) {
        const std::array<double, 2>& centre = hold.fixTurnCentre;
        return distanceTo(centre[0], centre[1]) - hold.turnRadius;
    }
};

TEST_P(TurnAfterEntryFlight, FliesTheTurnAtTheFixOnItsCircle) {
    const TurnAfterEntryRow& turn = kTurnAfterEntryRows[GetParam()];
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(turn.knots));
    const double arrival = GcNav::courseBetween(47.25, 8.25, 47.5, 8.5);
    const int inbound =
        static_cast<int>(std::lround(normalize360(arrival + turn.inboundFromArrival)));
    openHoldingPattern(kL2);
    typeThenPress(format("%03d/%c", inbound == 0 ? 360 : inbound, turn.rightTurns ? 'R' : 'L'),
                  kL3);
    ASSERT_EQ(row(4).substr(7, 8), turn.entry);
    lineKey(kR4);
    const HoldingPattern& hold = activeFlightPlan.legs[0].holding;
    ASSERT_EQ(hold.active, 1);
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return hold.holdInPattern != 0; }, holding(turn.knots)))
        << "the entry flown";
    double outside = 0.0;
    const bool turned = flight.flyUntil(
        300.0, [&] { return hold.holdPhase != 1; },
        [&] {
            holding(turn.knots)();
            outside = std::max(outside, outsideTheTurnAtTheFix(hold));
        });
    std::printf("turn at the fix after %s: %.2f nm outside; %s\n", turn.name, outside,
                flight.monitor.summary().c_str());
    EXPECT_TRUE(turned) << "the turn at the fix flown";
    EXPECT_LE(outside, 0.15) << "outside the turn at the fix";
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.3) << "through the entry";
}

INSTANTIATE_TEST_SUITE_P(Rows, TurnAfterEntryFlight,
                         testing::ValuesIn(tableRows(std::vector<unsigned>{0u, 1u, 2u, 3u, 4u,
                                                                           5u})),
                         [](const auto& info) { return kTurnAfterEntryRows[info.param].name; });

// EXIT HOLD pressed as ACTIVE FLT PLAN offers it in the minute before the fix, the key then
// offering RESUME HOLD: the hold is never entered and the route goes on over P to Q along the
// paths the map draws, the fix sequenced where its path ends.
TEST_F(HoldEntryFlight, ExitHoldBeforeTheFixGoesOnOverIt) {
    constexpr double kKnots = 250.0;
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(kKnots));
    const double onToQ = GcNav::courseBetween(47.5, 8.5, 47.6, 8.7);
    openHoldingPattern(kL2);
    typeThenPress(format("%03d/R", static_cast<int>(std::lround(normalize360(onToQ - 90.0)))), kL3);
    lineKey(kR4);
    const FlightPlanLeg& leg = activeFlightPlan.legs[0];
    ASSERT_EQ(leg.holding.active, 1);
    cduKey(kFpl);
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return row(7).find("EXIT HOLD") != std::string::npos; }, holding(kKnots)));
    lineKey(kL4);
    EXPECT_NE(row(7).find("RESUME HOLD"), std::string::npos) << row(7);
    cduKey(kProg);
    bool entered = false;
    const bool pastQ = flight.flyUntil(
        900.0, [&] { return activeFlightPlan.activeLeg >= activeFlightPlan.legCount(); },
        [&] {
            holding(kKnots)();
            entered = entered || leg.holding.entered != 0;
        });
    std::printf("EXIT HOLD before the fix: %s\n", flight.monitor.summary().c_str());
    EXPECT_FALSE(entered) << "the hold entered";
    EXPECT_TRUE(pastQ) << "Q passed";
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.3);
}

// A hold made at the present position from the FROM line of ACTIVE FLT PLAN is named for it on
// PROGRESS and ACTIVE FLT PLAN, and flown.
TEST_F(HoldEntryFlight, APresentPositionHoldIsNamedForIt) {
    constexpr double kKnots = 220.0;
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(kKnots));
    openHoldingPattern(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    lineKey(kR4);
    ASSERT_EQ(legIdents(), (std::vector<std::string>{"PPOS", "P", "Q"}));
    cduKey(kProg);
    EXPECT_EQ(row(2).substr(0, 5), "PPOS ") << "PROGRESS's TO line";
    cduKey(kFpl);
    EXPECT_EQ(row(4).substr(0, 4), "PPOS") << "ACTIVE FLT PLAN's active line";
    flight.fly(60.0, holding(kKnots));
    EXPECT_EQ(activeFix(), "PPOS");
}

// The present-position hold flown a minute, HDG 90 degrees off until 10 nm from its fix, NAV
// armed, then DIRECT TO the fix from ACTIVE FLT PLAN's active line: NAV engages on the leg from
// the aircraft, which is flown to the fix, and the hold is entered there afresh. Left entered,
// LNAV went on round the racetrack 10 nm away and NAV, armed, never engaged.
TEST_F(HoldEntryFlight, DirectToTheHeldFixFliesBackToItAndHoldsThere) {
    constexpr double kKnots = 220.0;
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(kKnots));
    openHoldingPattern(kL1);
    lineKey(kR4);
    ASSERT_EQ(activeFix(), "PPOS");
    flight.fly(60.0, holding(kKnots));
    const FlightPlan& plan = activeFlightPlan;
    const Waypoint fix = plan.legs[plan.activeLeg].wpt;
    flight.setHeadingBug(static_cast<int32_t>(std::lround(flight.headingMagnetic() + 90.0)) % 360);
    flight.pressKey(kHeadingModeEvent);
    ASSERT_TRUE(flight.flyUntil(
        600.0, [&] { return distanceTo(fix.latitude, fix.longitude) > 10.0; }, holding(kKnots)));
    flight.pressKey(kNavModeEvent);
    cduKey(kFpl);
    lineKey(kL2);
    cduKey(kDir);
    lineKey(kL1);
    ASSERT_EQ(activeFix(), "PPOS") << row(8);
    EXPECT_TRUE(flight.flyUntil(
        60.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; }, holding(kKnots)))
        << "NAV engaged after DIRECT TO PPOS";
    double enteredAt = 0.0;
    const bool entered = flight.flyUntil(
        600.0,
        [&] {
            enteredAt = distanceTo(fix.latitude, fix.longitude);
            return plan.legs[plan.activeLeg].holding.entered != 0;
        },
        holding(kKnots));
    std::printf("DIRECT TO the held fix 10 nm off: hold entered %.2f nm from it; %s\n", enteredAt,
                flight.monitor.summary().c_str());
    EXPECT_TRUE(entered);
    EXPECT_LT(enteredAt, 0.5);
}

// A procedure turn at P or Q as PCDR TURN offers it, activated, flown, and the route on past Q.
class DrawnProcedureTurnFlight : public HoldEntryFlight {};

TEST_P(DrawnProcedureTurnFlight, IsFlownOnceAlongThePathTheMapDraws) {
    const bool atQ = GetParam() % 2 == 1;
    constexpr double kKnots = 200.0;
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(kKnots));
    cduKey(kNav);
    key(kVkPageDown);
    lineKey(kR1);
    lineKey(kR1);
    lineKey(atQ ? kL3 : kL2);
    lineKey(kR4);
    cduKey(kProg);
    // ZZAD, the destination, ends the route without a leg of its own: the route is flown once
    // its last fix, Q, is passed.
    const double begun = flight.simulator().simulatorSeconds();
    const bool flown = flight.flyUntil(
        1800.0, [&] { return activeFlightPlan.activeLeg >= activeFlightPlan.legCount(); },
        holding(kKnots));
    std::printf("procedure turn at %s, %s, Q passed after %.0f s: %s\n", atQ ? "Q" : "P",
                testing::PrintToString(legIdents()).c_str(),
                flight.simulator().simulatorSeconds() - begun, flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "Q passed";
}

INSTANTIATE_TEST_SUITE_P(Sweep, DrawnProcedureTurnFlight, testing::Values(0u, 1u));

// An approach to ZZAA 09L from the navigation database that reverses at its initial fix FF09L
// with a procedure turn (a PI record, left, 4 nm outbound): the shipped database holds none.
constexpr const char* kProcedureTurnApproach = R"sql(
INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
  (30, 1, 'ZZAA', 3, 'P09L', 'PT 09L', '09L', 1);
INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon,
                          TurnDir, Course, Distance, Alt) VALUES
  (90, 30, 'P', NULL, 'IF', 15, 47.0, 7.85, NULL, NULL, NULL, '4000'),
  (91, 30, 'P', NULL, 'PI', 15, 47.0, 7.85, 'L', 270.0, 4.0, '4000'),
  (92, 30, 'P', NULL, 'CF', 15, 47.0, 7.85, NULL, 90.0, 8.0, '4000'),
  (93, 30, 'P', NULL, 'CF', 17, 47.0, 7.98, NULL, 90.0, 5.3, 'MAP');
)sql";

class DatabaseProcedureTurnFlight : public ProcedureDrawFlight {
protected:
    DatabaseProcedureTurnFlight() {
        platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                     navSchema() + navRegion() + kProcedureTurnApproach);
    }
};

// Over ZZAA westbound at 4,000 ft the crew selects the approach on ARRIVAL and goes direct to
// FF09L: the procedure turn is flown along the path the map draws and the aircraft comes back
// over FF09L inbound to the runway.
TEST_F(DatabaseProcedureTurnFlight, ThePiLegIsFlownAsTheProcedureTurnTheMapDraws) {
    constexpr double kKnots = 170.0;
    flight.startInFlight(47.0, 8.15, 4000.0, 270.0, kKnots);
    openCdu();
    enterRouteEnds("ZZAB", "ZZAA");
    ASSERT_NO_FATAL_FAILURE(openApproaches());
    ASSERT_NE(row(5).find("P09L"), std::string::npos) << row(5);
    lineKey(kL3);
    // No STAR: back to ARRIVAL, its review, ACTIVATE.
    ASSERT_EQ(fms().currentPage, cdu_page::kStar);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    lineKey(kL4);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrivalReview);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    ASSERT_EQ(legIdents(),
              (std::vector<std::string>{"(DISC)", "FF09L", "*INT01", "FF09L", "RW09L"}));
    ASSERT_NE(row(6).find("FF09LP"), std::string::npos) << "the turn's mark after its fix";
    ASSERT_NO_FATAL_FAILURE(flyDirectTo("FF09L", kKnots));
    bool turnFlown = false;
    double closestInbound = 1e9;
    const bool flown = flight.flyUntil(
        900.0, [&] { return activeFix() == "RW09L"; },
        [&] {
            flight.holdSpeed(kKnots);
            turnFlown = turnFlown || activeFix() == "*INT01";
            if (turnFlown && activeFix() == "FF09L") {
                closestInbound = std::min(closestInbound, distanceTo(47.0, 7.85));
            }
        });
    std::printf("PI approach P09L at FF09L: back over it %.2f nm, %s\n", closestInbound,
                flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "back over FF09L, inbound to the runway";
    EXPECT_LT(closestInbound, 0.3) << "back over FF09L";
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

// An orbit round P or Q, counter-clockwise as the page offers it or clockwise, of 3 or 5 nm, with
// the special mission pages the orbit needs, flown for six minutes after its fix.
struct OrbitCase {
    bool atQ;
    bool clockwise;
    int radius;
};
constexpr OrbitCase kOrbitCases[] = {
    {false, false, 3}, {true, false, 3}, {false, true, 5}, {true, true, 3}};

class OrbitFlight : public HoldEntryFlight {
protected:
    OrbitFlight() {
        flight.module.writeIni(std::string(FlightScenario::kEnginesRunning) +
                               "[Fms.FltConf]\nisSpecialMission=1\n");
    }
};

TEST_P(OrbitFlight, IsFlownRoundTheCircleTheMapDraws) {
    const OrbitCase& orbit = kOrbitCases[GetParam()];
    constexpr double kKnots = 200.0;
    ASSERT_NO_FATAL_FAILURE(flyTheRouteOverPAndQ(kKnots));
    ASSERT_TRUE(fms().flightConfig.isSpecialMission);
    cduKey(kNav);
    key(kVkPageDown);
    lineKey(kR1);
    lineKey(kR2);
    lineKey(orbit.atQ ? kL3 : kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kOrbit);
    typeThenPress(std::to_string(orbit.radius), kR1);
    if (orbit.clockwise) {
        lineKey(kR3);
    }
    lineKey(kR4);
    cduKey(kProg);
    const bool entered = flight.flyUntil(
        900.0, [&] { return activeFlightPlan.orbit.entered; }, holding(kKnots));
    flight.fly(360.0, holding(kKnots));
    std::printf("orbit of %d nm %s at %s: %s\n", orbit.radius, orbit.clockwise ? "CW" : "CCW",
                orbit.atQ ? "Q" : "P", flight.monitor.summary().c_str());
    EXPECT_TRUE(entered) << "the orbit was entered";
}

// Each way round: the orbits of one way differ only in the fix and the radius.
INSTANTIATE_TEST_SUITE_P(
    Sweep, OrbitFlight,
    testing::ValuesIn(tableRowsOfEachKind(std::vector<unsigned>{0u, 1u, 2u, 3u}, [](unsigned row) {
        return kOrbitCases[row].clockwise;
    })));

// The shipped ILS 04 over GORAN, held at 3,000 ft, MISSED APRCH pressed a drawn distance before
// the threshold; the crew goes around in TO/GA with climb thrust, the preselect on 4,000 ft, and
// presses NAV; the missed approach leads to the hold at ORV.
constexpr double kThresholdLatitude = 60.9875;
constexpr double kThresholdLongitude = 23.9772;
constexpr double kFeldaLatitude = 60.91083;
constexpr double kFeldaLongitude = 23.84499;
constexpr double kOrvLatitude = 61.05;
constexpr double kOrvLongitude = 24.05;

// The shipped navigation database in the simulator folder.
class ShippedProcedureFlight : public ProcedureDrawFlight {
protected:
    ShippedProcedureFlight() {
        platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                     navSchema() +
                                         readText(kFixtures / "../../data/nd/region.sql"));
    }
    // Flies in ALT and LNAV until the fix has been sequenced, watching each frame; false after
    // the time.
    bool flyPast(
        const std::string& ident, double knots, double seconds,
        const std::function<void()>& watch = [] {}) {
        bool reached = false;
        return flight.flyUntil(
            seconds,
            [&] {
                reached = reached || activeFix() == ident;
                return reached && activeFix() != ident;
            },
            [&, hold = holding(knots)] {
                hold();
                watch();
            });
    }
};

// SID ALVE1 of ZXOR from each of its runways, the aircraft 2.5 nm past the runway's end at
// 3,000 ft: its climb leg done, DF ERVIK with the turn the procedure asks for, BORKA, ALVEN. The
// leg to ERVIK starts where the aircraft ends the climb, so LNAV needs no join onto it and the
// distance flown along the route never goes back: drawn from the climb's predicted end behind
// the aircraft, the leg was joined by a turn of 5 nm more, and the distance flown went back as
// much.
class SidFlight : public ShippedProcedureFlight, public testing::WithParamInterface<const char*> {
protected:
    // Once a frame.
    void watchTheRoute() {
        const double flown = fms().routeDistanceFlown();
        farthestFlown = std::max(farthestFlown.value_or(flown), flown);
        flownBack = std::max(flownBack, *farthestFlown - flown);
        joinedErvik = joinedErvik || (activeFix() == "ERVIK" && fms().lnavJoin() != nullptr);
    }

    std::optional<double> farthestFlown;
    // Nautical miles the distance flown along the route stood below its farthest at most.
    double flownBack = 0.0;
    bool joinedErvik = false;
};

// Nautical miles the distance flown along the route may stand below its farthest: a frame's
// rounding.
constexpr double kSidFlownBackNm = 0.01;

TEST_P(SidFlight, IsFlownAlongThePathTheMapDraws) {
    const std::string runway = GetParam();
    const bool runway04 = runway == "04";
    const double heading = runway04 ? 40.0 : 220.0;
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    GcNav(runway04 ? 60.9875 : 61.00956, runway04 ? 23.9772 : 24.01540)
        .destination(heading, 4.2, startLatitude, startLongitude);
    constexpr double kKnots = 200.0;
    flight.startInFlight(startLatitude, startLongitude, 3000.0, heading, kKnots);
    openCdu();
    enterRouteEnds("ZXOR", "ZXNB");
    cduKey(kNav);
    lineKey(kL3);
    ASSERT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
    ASSERT_TRUE(pickListItem(runway)) << row(4);
    ASSERT_EQ(fms().currentPage, cdu_page::kSids);
    ASSERT_TRUE(pickListItem("ALVE1")) << row(4);
    ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    engageLnav();
    ASSERT_TRUE(lnavEngaged(kKnots));
    cduKey(kProg);
    const bool flown = flyPast("ALVEN", kKnots, 1200.0, [this] { watchTheRoute(); });
    std::printf("SID ALVE1 from runway %s, %s: distance flown back %.2f nm; %s\n", runway.c_str(),
                testing::PrintToString(legIdents()).c_str(), flownBack,
                flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "ALVEN passed";
    EXPECT_FALSE(joinedErvik) << "LNAV joined the leg to ERVIK";
    EXPECT_LE(flownBack, kSidFlownBackNm) << "the distance flown along the route went back";
}

INSTANTIATE_TEST_SUITE_P(Runways, SidFlight, testing::Values("04", "22"));

// STAR CELM1 over its transition SVO, from 12 nm south-east of SVO at 10,000 ft: SVO, CELMA,
// DUNOR, FELDA.
TEST_F(ShippedProcedureFlight, TheStarOverItsTransitionIsFlownAlongThePathTheMapDraws) {
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    GcNav(60.40, 25.00).destination(135.0, 12.0, startLatitude, startLongitude);
    constexpr double kKnots = 250.0;
    flight.startInFlight(startLatitude, startLongitude, 10000.0, 315.0, kKnots);
    openCdu();
    enterRouteEnds("ZXSV", "ZXOR");
    ASSERT_NO_FATAL_FAILURE(chooseStar("CELM1", "SVO"));
    lineKey(kR4);
    ASSERT_NO_FATAL_FAILURE(flyDirectTo("SVO", kKnots));
    const bool flown = flyPast("FELDA", kKnots, 1200.0);
    std::printf("STAR CELM1 over SVO, %s: %s\n", testing::PrintToString(legIdents()).c_str(),
                flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "FELDA passed";
}

// STAR CELM1 over SVO and the ILS 04 after it without a transition, from 8 nm south-east of
// DUNOR at 4,000 ft: the STAR ends at FELDA, where the approach begins, and the final turns off
// the leg from DUNOR by 113 degrees. With the stand-in's variation the final's coded course
// misses FELDA by 0.9 nm: the final is joined from FELDA by the turn drawn from there, FELDA
// sequenced at it. Drawn from its coded start, the final's path began a mile from FELDA with no
// turn between, FELDA was sequenced 1.57 nm before it and the aircraft flew up to 1.03 nm off.
TEST_F(ShippedProcedureFlight, TheStarsLastFixTurnsOntoTheApproachsFinal) {
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    GcNav(60.85, 24.20).destination(135.0, 8.0, startLatitude, startLongitude);
    constexpr double kKnots = 180.0;
    flight.startInFlight(startLatitude, startLongitude, 4000.0, 315.0, kKnots);
    openCdu();
    enterRouteEnds("ZXSV", "ZXOR");
    ASSERT_NO_FATAL_FAILURE(chooseStar("CELM1", "SVO"));
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kApproach);
    lineKey(kL1);
    if (fms().currentPage == cdu_page::kApproachTrans) {
        lineKey(kR4);
    }
    ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
    lineKey(kR4);
    ASSERT_EQ(activeFlightPlan.destRwy.ident, "RW04");
    ASSERT_NO_FATAL_FAILURE(flyDirectTo("DUNOR", kKnots));
    const bool flown = flyPast("FELDA", kKnots, 900.0);
    std::printf("CELM1 + ILS 04: FELDA %s; %s\n", flown ? "passed" : "not passed",
                flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "FELDA passed";
    EXPECT_GT(flight.monitor.fixesSequenced(), 0);
    // On the final 3 nm out, on the path drawn for it.
    const bool onFinal = flight.flyUntil(
        300.0, [&] { return distanceTo(60.9875, 23.9772) < 3.0; }, holding(kKnots));
    ASSERT_TRUE(onFinal);
    ASSERT_EQ(activeFix(), "RW04");
    const FlightPlan& plan = activeFlightPlan;
    EXPECT_LT(distanceFromDrawnPath(plan.legs[plan.activeLeg], latitude(), longitude()), 0.2);
}

class ShippedMissedApproachFlight : public ShippedProcedureFlight,
                                    public testing::WithParamInterface<unsigned> {};

// The missed approach reaches ORV and holds there, entered and flown as the map draws it.
TEST_P(ShippedMissedApproachFlight, IsFlownLegByLegIntoItsHold) {
    std::mt19937 random(GetParam());
    const double goAroundNm = std::uniform_real_distribution<double>(1.0, 6.0)(random);
    constexpr double kKnots = 170.0;
    double startLatitude = 0.0;
    double startLongitude = 0.0;
    GcNav(kFeldaLatitude, kFeldaLongitude).destination(220.0, 10.0, startLatitude, startLongitude);
    flight.startInFlight(startLatitude, startLongitude, 3000.0, 40.0, kKnots);
    openCdu();
    enterRouteEnds("ZXNB", "ZXOR");
    cduKey(kNav);
    lineKey(kR3);
    lineKey(kL2);
    lineKey(kL1);
    lineKey(kL1);
    lineKey(kR4);
    lineKey(kR4);
    ASSERT_EQ(activeFlightPlan.destRwy.ident, "RW04");
    cduKey(kDir);
    typeThenPress("GORAN", kL1);
    engageLnav();
    ASSERT_TRUE(lnavEngaged(kKnots));
    cduKey(kProg);
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return distanceTo(kThresholdLatitude, kThresholdLongitude) < goAroundNm; },
        holding(kKnots)));

    cduKey(kFpl);
    lineKey(kL4);
    flight.setAltitudePreselect(4000);
    flight.pressKey(kToGaEvent);
    flight.setThrustLevers(72.0);
    flight.fly(10.0);
    flight.pressKey(kNavModeEvent);
    cduKey(kProg);
    flight.fly(480.0, holding(kKnots));
    std::vector<std::string> legs;
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        legs.push_back(leg.wpt.ident);
    }
    const double fromRunway = distanceTo(kThresholdLatitude, kThresholdLongitude);
    std::printf("missed approach seed %u begun %.1f nm out: active %s of %s, %.1f nm from ORV and "
                "%.1f nm from the runway after 8 min: %s\n",
                GetParam(), goAroundNm, activeFix().c_str(), testing::PrintToString(legs).c_str(),
                distanceTo(kOrvLatitude, kOrvLongitude), fromRunway,
                flight.monitor.summary().c_str());
    const bool holdingAtOrv = activeFix() == "ORV" && distanceTo(kOrvLatitude, kOrvLongitude) < 8.0;
    EXPECT_TRUE(holdingAtOrv) << "in the hold at ORV after 8 min";
}

INSTANTIATE_TEST_SUITE_P(Sweep, ShippedMissedApproachFlight,
                         testing::ValuesIn(sweepSeeds(551300u, 1, 8)));

} // namespace
} // namespace tavi::test

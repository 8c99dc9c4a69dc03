// Generated routes flown at the envelope's high corners: FL250 or FL280 in a wind of 60 to 80 kt,
// ISA+25 or ISA-20, half or full tanks, the crew a few knots either side of VNAV's command once
// PERFORMANCE INIT is confirmed, with the route flights' crew actions, HDG far off with NAV armed,
// NAV pressed inside a turn's lead and the patterns among them. And holds left by a crew action
// taken in them: DIRECT TO the fix after the held one pressed in the hold's turn, a stored plan
// activated, EXIT HOLD or DIRECT TO on a hold at the fix that ends the short leg after a reversal.
// And what befalls a route flight in the turn at a fix: an engine lost, a side's avionics or a
// generator switched off, a second DIRECT TO while the first is being joined. PROGRESS's TO line
// shows what is then flown and the flight monitor rides along.
#include "airframe/Electric.h"
#include "support/ActingCrew.h"
#include "support/OverheadSwitches.h"
#include "support/SweepDraws.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

const std::vector<CrewAction> kHighCornerActions{CrewAction::DirectToAhead,
                                                 CrewAction::DeleteFixAhead,
                                                 CrewAction::HeadingAwayAndNavBack,
                                                 CrewAction::SpeedChange,
                                                 CrewAction::PerformanceInit,
                                                 CrewAction::InsertFixAhead,
                                                 CrewAction::DirectToBehind,
                                                 CrewAction::HoldAtFix,
                                                 CrewAction::HoldAtPresentPosition,
                                                 CrewAction::DirectToOffRoute,
                                                 CrewAction::PowerLoss,
                                                 CrewAction::HeadingFarOffWithNavArmed,
                                                 CrewAction::NavInsideTurnLead,
                                                 CrewAction::FlyOverFix,
                                                 CrewAction::HoldAtFixInTurn};

// The route and actions of the seed's route flight, flown high and fast in a strong wind, hot or
// cold, light or heavy.
ActingCrewDraw drawHighCornerFlight(unsigned seed) {
    ActingCrewDraw draw = drawActingCrewFlight(seed, kHighCornerActions);
    std::mt19937 random(seed * 31u + 5u);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    draw.altitude = uniform(0.0, 1.0) < 0.5 ? 25000.0 : 28000.0;
    draw.speed = std::round(uniform(250.0, 285.0));
    draw.windKnots = std::round(uniform(60.0, 80.0));
    CrewEnvelope envelope;
    envelope.gallonsPerTank = uniform(0.0, 1.0) < 0.5 ? 800.0 : 1600.0;
    envelope.overCommand = std::round(uniform(-7.0, 7.0));
    envelope.isaDeviation = uniform(0.0, 1.0) < 0.5 ? 25.0 : -20.0;
    draw.envelope = envelope;
    return draw;
}

class ActingCrewHighCornerSweepFlightTest : public ActingCrewFlight,
                                            public testing::WithParamInterface<unsigned> {};

TEST_P(ActingCrewHighCornerSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    const ActingCrewDraw draw = drawHighCornerFlight(GetParam());
    flyDraw(draw);
    printFigures(draw);
    expectFigures();
}

// Flown in every run: at FL280 in 70 kt, ISA+25 with full tanks, a point inserted ahead, HDG far
// off with NAV armed, then the fix after the active one made fly-over (20265062); at FL280 in
// 80 kt, ISA-20 with half tanks, PERFORMANCE INIT in cruise, HDG far off with NAV armed, then NAV
// pressed inside the lead of the turn at the active fix (20265073); at FL280 in 62 kt, ISA-20 with
// half tanks, NAV pressed inside the lead of the first turn the map draws ahead, past a fix whose
// turn is drawn out of it with no lead to press NAV in (20265196); at FL280 in 64 kt, HDG away
// and NAV back, engaged 0.23 nm outside a drawn turn on a track 27 degrees inside its course,
// where the turn's own law flew 0.74 nm through it and PROGRESS showed 0.61 nm less than was
// flown: the join onto the straight after the turn is drawn from the aircraft (20265064).
// HDG away at FL280 in 68 kt, where PROGRESS, switched from the path's measure to the straight
// line to the fix a mile off, stood at 11.2 nm for 20 s (20265157). HDG far off with NAV armed at
// FL280 in 65 kt, engaged 7.9 nm beside a leg drawn as two turns, in on one circle and out on
// another: its turn in taken for its turn out, *LL11 counted as passed and sequenced 16.2 nm
// from it (20265111). The active fix made fly-over at FL250 in 69 kt, 5 nm into the leg back to
// it after DIRECT TO a point off the route (20265141). A hold at the present position at FL250
// in 74 kt, left by EXIT HOLD, then HOLD made again at its fix on the way back round to it: laid
// out for the speed 62 kt slower by then, the entry's last turn moved 2.58 nm in under the
// aircraft; the rest of the entry is drawn from the aircraft (20265237). LNAV engaged in the first
// turn out at FL280 in 64 kt, 2.2 degrees off the next leg's turn and 80 degrees off the straight
// the join reaches: drawn for the 2.2 degrees, the join was a circle of 36.7 nm (20265186). NAV
// pressed at FL250 in 62 kt 0.65 nm beside the turn at *LL03, in HDG: the join from the aircraft
// put back the 0.6 nm flown since the last reading, which read 2.0 nm along the turn, as the first
// reading in LNAV did (20265359). After a point typed beside the route at FL250 in 65 kt, the
// path to *LL05 turns 30 degrees 13 nm before that fix, well ahead of the turn there: the crew
// waits for the straight into that turn to hold HDG on, where it had flown on 62 nm waiting for
// the turn's lead (20265522). HDG far off with NAV armed at FL280 in 73 kt, 10 nm inside the turn
// that ends the active leg, past its centre: measured by the angle round it, the aircraft leapt
// 23.4 nm along the route and VNAV began the descent 16.7 nm before its top (20265488); 18 nm
// beside the leg's end in 71 kt as LNAV stepped past its last piece, measured for that frame on
// LNAV's straight line, 6.2 nm ahead, 4.0 nm before its top (20265378). At FL280 in 67 kt, the
// legs ahead laid out again drew the active leg's turn of 9.55 nm on 9.7 nm past its fix into an
// S where it had ended at the fix, and the aircraft was flown 1.9 nm off (20265580). HDG far off
// with NAV armed at FL280 in 71 kt, up to 24 nm beside the active leg's end: measured along the
// line the end lies on, 9.4 nm past the fix, VNAV began the descent, and the measure went back to
// 96.0 nm as NAV joined the next leg near its start, the pointer from +400 to +8 ft (20265371). At
// FL250 in 79 kt, a point typed 10 nm ahead, 45 degrees right, in the turn over the active fix lay
// inside the turn from the aircraft drawn for VNAV's speed 96 kt faster than the one flown: the leg
// to it looped 56 nm, the one after it 75, and VNAV's pointer, pinned at +400 ft, dropped to +8 as
// the route grew (20265528). At FL250 in 68 kt, ISA-20, level on VNAV's command at 331 kt true
// where the plan descended and slowed to 270 by *LL11: the turn there, drawn for 270 as a leg
// ahead and kept as the leg became active, was flown 0.45 nm outside after NAV pressed in its lead
// (20265403). PERFORMANCE INIT in cruise, a fix inserted ahead, then NAV pressed at FL280 in 64 kt
// 0.29 nm outside a turn drawn at 6.98 nm, 1.29 nm beside the line after it: one turn onto that
// line was tighter than the catch-up turn, no join was drawn, and the leg after the turn, laid out
// from the aircraft, made the miles left 3.8 nm more, the VNAV pointer dropping from +400 to +196
// ft; the join now crosses the line 0.18 nm and turns back onto it (20265576). A hold at the
// present position at FL280 in 78 kt, HDG away in its entry and NAV pressed: engaged 0.24 nm
// outside the entry's last turn on a track 50 degrees outward, the hold's own law flew back onto
// it undrawn, 1.43 nm off; the rest of the entry is now drawn from the aircraft (20265853). HDG
// 9 to 11 nm beside the route with NAV armed at FL280, ISA+25: VNAV left the cruise abeam the top
// of descent, 9.16 and 11.23 nm from it in a straight line (20265623, 20266128). At FL250 the fix
// after *LL07 deleted 1.39 nm before the top: the route 7.9 nm shorter put the top 2.96 nm behind
// the aircraft, and VNAV began the descent in that frame (20265742).
const unsigned kHighCornerEveryRunSeeds[] = {
    20265062u, 20265073u, 20265196u, 20265064u, 20265157u, 20265111u, 20265141u, 20265237u,
    20265186u, 20265359u, 20265522u, 20265488u, 20265378u, 20265580u, 20265371u, 20265528u,
    20265403u, 20265576u, 20265853u, 20265623u, 20266128u, 20265742u};

// The sanitized flights leave them to the route crews' tables, which fly the same code.
std::vector<unsigned> highCornerEveryRunSeeds() {
    if (firstDrawsOnly()) {
        return {};
    }
    return {std::begin(kHighCornerEveryRunSeeds), std::end(kHighCornerEveryRunSeeds)};
}

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewHighCornerSweepFlightTest,
                         testing::ValuesIn(highCornerEveryRunSeeds()),
                         [](const auto& info) { return std::to_string(info.param); });

// Under the sanitizers the table flies none.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ActingCrewHighCornerSweepFlightTest);

// The wide table's draws; the first 200 pass.
INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewHighCornerSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20265001u, 0, 200)),
                         [](const auto& info) { return std::to_string(info.param); });

// What the crew does in the hold once it is entered.
enum class InTheHold { DirectToNextFix, StoredPlanActivated, ExitHold };

struct HoldLeftRow {
    std::string name;
    // The route flight's draw whose route, speed, level and wind are flown.
    unsigned seed;
    InTheHold action;
    // The route turned back 140 to 170 degrees at its first fix onto a leg of 6 to 14 nm, and the
    // hold made at the fix that ends it; otherwise at the active fix a little way on.
    bool afterReversal;
    // ISA+25 with full tanks; otherwise a standard day with the scenario's fuel.
    bool hotAndHeavy;
};

void PrintTo(const HoldLeftRow& row, std::ostream* out) {
    *out << row.name;
}

class HoldLeftByTheCrewFlight : public ActingCrewFlight,
                                public testing::WithParamInterface<HoldLeftRow> {
protected:
    ActingCrewDraw draw(std::mt19937& random) {
        const HoldLeftRow& row = GetParam();
        ActingCrewDraw drawn = drawActingCrewFlight(row.seed, {CrewAction::HoldAtFix});
        const auto uniform = [&random](double low, double high) {
            return std::uniform_real_distribution<double>(low, high)(random);
        };
        if (row.afterReversal) {
            const double side = uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0;
            drawn.legs = {{0.0, 10.0},
                          {side * uniform(140.0, 170.0), uniform(6.0, 14.0)},
                          {-side * uniform(0.0, 40.0), 18.0},
                          {side * 30.0, 20.0},
                          {0.0, 20.0}};
        }
        if (row.hotAndHeavy) {
            drawn.envelope = CrewEnvelope{25.0, 1600.0, 0.0};
        }
        return drawn;
    }

    // HOLDING PATTERN from the active fix's line, activated as offered, flown until entered.
    void holdAtActiveFix() {
        beginAction(CrewAction::HoldAtFix);
        openHoldingPattern(cdu_key::kL2);
        lineKey(cdu_key::kR4);
        const FlightPlan& plan = activeFlightPlan;
        ASSERT_TRUE(plan.activeLeg < plan.legCount() &&
                    plan.legs[plan.activeLeg].holding.active != 0)
            << row(8);
        ASSERT_TRUE(flyReadingUntil(900.0, [&] {
            return plan.legs[plan.activeLeg].holding.entered != 0;
        })) << "the hold entered";
    }

    void exitHold() {
        cduKey(cdu_key::kFpl);
        ASSERT_NE(row(7).find("EXIT HOLD"), std::string::npos) << row(7);
        lineKey(cdu_key::kL4);
    }
};

TEST_P(HoldLeftByTheCrewFlight, ProgressShowsWhatIsFlown) {
    const HoldLeftRow& row = GetParam();
    std::mt19937 random(row.seed * 13u + 7u);
    const ActingCrewDraw drawn = draw(random);
    const auto seconds = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    ASSERT_NO_FATAL_FAILURE(setUp(drawn));
    if (row.afterReversal) {
        ASSERT_TRUE(flyReadingUntil(1200.0, [] { return activeFlightPlan.activeLeg >= 1; }));
        flyReading(seconds(5.0, 40.0));
    } else {
        flyReading(seconds(40.0, 180.0));
    }
    ASSERT_NO_FATAL_FAILURE(holdAtActiveFix());
    flyReading(seconds(20.0, 240.0));
    switch (row.action) {
    case InTheHold::DirectToNextFix:
        beginAction(CrewAction::DirectToAhead);
        clearMessages();
        directTo(legIdents()[activeFlightPlan.activeLeg + 1]);
        break;
    case InTheHold::StoredPlanActivated:
        beginAction(CrewAction::StoredPlanActivated);
        activateStoredPlan();
        break;
    case InTheHold::ExitHold:
        ASSERT_NO_FATAL_FAILURE(exitHold());
        break;
    }
    restartCount();
    read();
    flyReading(900.0);
    printFigures(drawn);
    expectFigures();
}

// Flown in every run: DIRECT TO the fix after the held one at ISA+25 with full tanks, pressed 24
// degrees into the hold's turn (20266103); the stored plan activated in the hold's turn
// (20266203); EXIT HOLD on the hold at the fix after a reversal (20266301), and on one made as the
// aircraft still turned onto that fix's leg, the turn it was in kept as drawn (20266302). DIRECT TO
// from the hold after a reversal whose turn LNAV engaged in, where the join caught up the turn
// onto the 0.55 nm before a 290-degree turn the other way, too short for the roll (20266420).
const HoldLeftRow kHoldLeftRows[] = {
    {"DirectToInTheHoldsTurn", 20266103u, InTheHold::DirectToNextFix, false, true},
    {"StoredPlanActivatedInTheHold", 20266203u, InTheHold::StoredPlanActivated, false, false},
    {"ExitHoldAfterAReversal", 20266301u, InTheHold::ExitHold, true, false},
    {"HoldMadeInTheTurnAfterAReversal", 20266302u, InTheHold::ExitHold, true, false},
    {"DirectToAfterAReversalEngagedInItsTurn", 20266420u, InTheHold::DirectToNextFix, true, false},
};

INSTANTIATE_TEST_SUITE_P(EveryRun, HoldLeftByTheCrewFlight,
                         testing::ValuesIn(tableRows(kHoldLeftRows)),
                         [](const auto& info) { return info.param.name; });

// The wide table: each action on draws of its own, the reversal's hold left by DIRECT TO too. Its
// 80 draws pass, the worst 0.29 nm off the drawn path (20266416).
std::vector<HoldLeftRow> holdLeftSweep() {
    std::vector<HoldLeftRow> rows;
    const SweepDrawRange draws = sweepDrawRange(0, 20);
    const std::vector<HoldLeftRow> kinds = {
        {"DirectTo", 20266101u, InTheHold::DirectToNextFix, false, true},
        {"StoredPlan", 20266201u, InTheHold::StoredPlanActivated, false, false},
        {"ExitAfterReversal", 20266301u, InTheHold::ExitHold, true, false},
        {"DirectToAfterReversal", 20266401u, InTheHold::DirectToNextFix, true, false},
    };
    for (const HoldLeftRow& kind : kinds) {
        for (int i = draws.first; i < draws.end; ++i) {
            HoldLeftRow row = kind;
            row.seed += static_cast<unsigned>(i);
            row.name += std::to_string(row.seed);
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Sweep, HoldLeftByTheCrewFlight, testing::ValuesIn(holdLeftSweep()),
                         [](const auto& info) { return info.param.name; });

// What befalls the route flight as LNAV turns at a fix.
enum class InTheTurn {
    // Engine 1 fails; the crew slows 30 kt on the engine left.
    EngineFailed,
    // Side 2's avionics master off for 40 s, side 1 coupled.
    AvionicsMaster2Off,
    // Generator 1 switched off.
    Generator1Off,
    // DIRECT TO a position off the route, then DIRECT TO the fix after it 5 to 25 s later.
    DirectToTwiceOffRoute,
    // DIRECT TO the fix just passed, then DIRECT TO the fix after it 5 to 25 s later.
    DirectToTwiceBehind,
};

struct InTheTurnRow {
    std::string name;
    unsigned seed;
    InTheTurn event;
    // Over the whole envelope, PERFORMANCE INIT confirmed before the turn; otherwise a standard
    // day, the crew on its own speed.
    bool wholeEnvelope;
};

void PrintTo(const InTheTurnRow& row, std::ostream* out) {
    *out << row.name;
}

class InTheTurnFlight : public ActingCrewFlight, public testing::WithParamInterface<InTheTurnRow> {
protected:
    // LNAV banked more than 10 degrees round the turn out of the active leg.
    bool inTheTurn() {
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg >= plan.legCount()) {
            return false;
        }
        const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
        const std::vector<PathSegment>& path = leg.drawnPath();
        return !path.empty() && leg.segmentIndex + 1 == path.size() &&
               path.back().turnDirection != kSegmentStraight &&
               std::fabs(flight.autopilot().bankCommand()) > 10.0;
    }

    void actAndRead(CrewAction action, std::mt19937& random) {
        beginAction(action);
        ASSERT_NO_FATAL_FAILURE(act(action, random));
        read();
    }

    void befall(InTheTurn event, std::mt19937& random) {
        Electric& electric = *flight.aircraft().electric();
        switch (event) {
        case InTheTurn::EngineFailed:
            flight.simulator().failEngine(1);
            beginAction(CrewAction::SpeedChange);
            changeSpeed(-30.0);
            break;
        case InTheTurn::AvionicsMaster2Off:
            setAvionicsMaster2(electric, false);
            flyReading(40.0);
            setAvionicsMaster2(electric, true);
            break;
        case InTheTurn::Generator1Off:
            setSourceSwitch(electric, Electric::kGenerator1Switch, false);
            break;
        case InTheTurn::DirectToTwiceOffRoute:
        case InTheTurn::DirectToTwiceBehind:
            ASSERT_NO_FATAL_FAILURE(actAndRead(event == InTheTurn::DirectToTwiceOffRoute
                                                   ? CrewAction::DirectToOffRoute
                                                   : CrewAction::DirectToBehind,
                                               random));
            flyReading(std::uniform_real_distribution<double>(5.0, 25.0)(random));
            ASSERT_NO_FATAL_FAILURE(actAndRead(CrewAction::DirectToAhead, random));
            break;
        }
    }
};

TEST_P(InTheTurnFlight, ProgressShowsWhatIsFlownAfterwards) {
    const InTheTurnRow& row = GetParam();
    // The route, speed and wind of the seed's draw; none of its drawn actions is taken.
    ActingCrewDraw draw = drawActingCrewFlight(row.seed, {CrewAction::SpeedChange});
    if (row.wholeEnvelope) {
        draw.envelope = drawCrewEnvelope(row.seed);
    }
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    std::mt19937 random(row.seed);
    flyReading(30.0);
    if (row.wholeEnvelope) {
        ASSERT_NO_FATAL_FAILURE(actAndRead(CrewAction::PerformanceInit, random));
    }
    ASSERT_TRUE(flyReadingUntil(900.0, [this] { return inTheTurn(); })) << "a turn at a fix";
    ASSERT_NO_FATAL_FAILURE(befall(row.event, random));
    read();
    flyReading(900.0);
    printFigures(draw);
    expectFigures();
}

// Flown in every run: engine 1 lost in a turn at FL150, ISA+6 with full tanks, after PERFORMANCE
// INIT (20269102); DIRECT TO a position off the route, then DIRECT TO the fix after it as the
// aircraft turns towards the first (20269401).
const InTheTurnRow kInTheTurnRows[] = {
    {"EngineFailedAfterPerfInit", 20269102u, InTheTurn::EngineFailed, true},
    {"DirectToTwiceOffTheRoute", 20269401u, InTheTurn::DirectToTwiceOffRoute, false},
};

INSTANTIATE_TEST_SUITE_P(EveryRun, InTheTurnFlight, testing::ValuesIn(tableRows(kInTheTurnRows)),
                         [](const auto& info) { return info.param.name; });

// The wide table: each event on draws of its own, every other one over the whole envelope. Its
// 50 draws pass, the worst 0.24 nm off the drawn path (an engine lost, 20269107).
std::vector<InTheTurnRow> inTheTurnSweep() {
    const std::vector<InTheTurnRow> kinds = {
        {"EngineFailed", 20269101u, InTheTurn::EngineFailed, false},
        {"AvionicsMaster2Off", 20269201u, InTheTurn::AvionicsMaster2Off, false},
        {"Generator1Off", 20269301u, InTheTurn::Generator1Off, false},
        {"DirectToTwiceOffRoute", 20269401u, InTheTurn::DirectToTwiceOffRoute, false},
        {"DirectToTwiceBehind", 20269501u, InTheTurn::DirectToTwiceBehind, false},
    };
    std::vector<InTheTurnRow> rows;
    const SweepDrawRange draws = sweepDrawRange(0, 10);
    for (const InTheTurnRow& kind : kinds) {
        for (int i = draws.first; i < draws.end; ++i) {
            InTheTurnRow row = kind;
            row.seed += static_cast<unsigned>(i);
            row.wholeEnvelope = i % 2 == 1;
            row.name += std::to_string(row.seed);
            rows.push_back(row);
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Sweep, InTheTurnFlight, testing::ValuesIn(inTheTurnSweep()),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

// Generated routes flown in ALT and LNAV while the crew acts on them at random moments: DIRECT TO
// the fix ahead, the fix just passed or a position off the route, the fix ahead deleted, a fix
// inserted ahead, HDG away and NAV back, a speed change, PERFORMANCE INIT confirmed in cruise, a
// hold at the fix or at the present position left by EXIT HOLD, a power loss of a few seconds, a
// stored plan activated, a fix made fly-over on PATTERNS, a hold made at the active fix as the
// aircraft turns over it. PROGRESS's TO line, read through the keys after every action and every
// 20 s, shows what the aircraft then flies to the fix, never stands still while it moves and never
// goes below zero; the flight monitor rides along. Routes that end on the ILS 09L of ZZAA end with
// a go-around and a second approach by DIRECT TO the final approach fix. Each table prints its
// worst figures by action once flown.
#include "support/ActingCrew.h"
#include "support/ActingCrewApproach.h"
#include "support/SweepDraws.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

const std::vector<CrewAction> kActions{
    CrewAction::DirectToAhead,  CrewAction::DeleteFixAhead,       CrewAction::HeadingAwayAndNavBack,
    CrewAction::SpeedChange,    CrewAction::PerformanceInit,      CrewAction::InsertFixAhead,
    CrewAction::DirectToBehind,

    CrewAction::HoldAtFix,      CrewAction::HoldAtPresentPosition};

// The same, with DIRECT TO a position off the route, a power loss and a stored plan activated
// among them.
const std::vector<CrewAction> kMoreActions = [] {
    std::vector<CrewAction> actions = kActions;
    actions.push_back(CrewAction::DirectToOffRoute);
    actions.push_back(CrewAction::PowerLoss);
    actions.push_back(CrewAction::StoredPlanActivated);
    return actions;
}();

// The same, with HDG far off the path and NAV armed, and NAV pressed inside a turn's lead among
// them.
const std::vector<CrewAction> kNavArmedActions = [] {
    std::vector<CrewAction> actions = kActions;
    actions.push_back(CrewAction::HeadingFarOffWithNavArmed);
    actions.push_back(CrewAction::NavInsideTurnLead);
    return actions;
}();

// The same, with a fix made fly-over on PATTERNS and a hold made at the active fix in the turn
// over it among them.
const std::vector<CrewAction> kPatternActions = [] {
    std::vector<CrewAction> actions = kActions;
    actions.push_back(CrewAction::FlyOverFix);
    actions.push_back(CrewAction::HoldAtFixInTurn);
    return actions;
}();

class ActingCrewDrawFlight : public ActingCrewFlight, public testing::WithParamInterface<unsigned> {
protected:
    void flyAndExpect(const std::vector<CrewAction>& actions, bool wholeEnvelope = false) {
        ActingCrewDraw draw = drawActingCrewFlight(GetParam(), actions);
        if (wholeEnvelope) {
            draw.envelope = drawCrewEnvelope(GetParam());
        }
        flyDraw(draw);
        printFigures(draw);
        expectFigures();
    }
};

class ActingCrewSweepFlightTest : public ActingCrewDrawFlight {};

TEST_P(ActingCrewSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    flyAndExpect(kActions);
}

class ActingCrewMoreSweepFlightTest : public ActingCrewDrawFlight {};

TEST_P(ActingCrewMoreSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    flyAndExpect(kMoreActions);
}

// Flown in every run: DIRECT TO the fix behind, a hold at the fix and one at the present position
// (20261422); HDG away and NAV back, a fix inserted and a hold at the present position (20261402);
// a speed change, PERFORMANCE INIT and a hold at the fix (20261434); PERFORMANCE INIT, then the
// fix after the active one deleted on the active leg's straight, which lays that leg out again
// with a piece fewer before the one flown (20261551); a slowing from 296 to 266 kt, which leaves
// the leg under the aircraft as drawn (20261497); a slowing, PERFORMANCE INIT, then the fix ahead
// deleted on the straight under the aircraft, which loses its piece of no length before it and
// ends 2.95 nm sooner at the new turn out (20261479); a hold at the present position made while
// the aircraft flies back to one made before, then a point typed before the fix after it
// (20261589); DIRECT TO the fix behind, then a slowing at 10,000 ft that sinks the aircraft a few
// feet into the band of a steeper bank while the legs ahead are laid out again (20261411); the fix
// after the active one deleted well round a 74-degree turn of the active leg, read on PROGRESS in
// the frame the leg is laid out again (20261681); a hold at the present position, EXIT HOLD, then
// a slowing from 266 to 236 kt in its far turn, which the hold keeps (20261603); a hold at a fix
// the path heads for after an 80-degree turn at the fix before, 32 degrees off that fix's course
// (20261981); a hold at the present position sped up from 263 to 293 kt in its far turn, rejoined
// from the aircraft (20261670); the fix ahead deleted, then a speed-up by 30 kt as the aircraft
// rolls into the 57-degree turn after the active fix, the rest of which is drawn from the
// aircraft at each 5-kt step, on into the next leg (20261719); DIRECT TO the fix behind, a hold
// at the fix and one at the present position, after which the path from the aircraft loops 295
// degrees onto a mile of straight to a fix 4.8 degrees off the next leg, a change drawn without a
// turn that the aircraft, still rolling out, is not to anticipate (20261428). PERFORMANCE INIT in
// cruise on a route with a change just over 5 degrees that the path crosses straight: LNAV,
// judging the change without the path's rounding, turned early, sequenced *LL07 0.32 nm from it
// and PROGRESS showed 0.34 nm less than was flown (20261501).
const unsigned kEveryRunSeeds[] = {20261422u, 20261402u, 20261434u, 20261551u, 20261497u,
                                   20261479u, 20261589u, 20261411u, 20261681u, 20261603u,
                                   20261981u, 20261670u, 20261719u, 20261428u, 20261501u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewSweepFlightTest,
                         testing::ValuesIn(tableRows(kEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

// The wide table's draws, none in the default run.
INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20261401u, 0, 200)),
                         [](const auto& info) { return std::to_string(info.param); });

// Flown in every run: DIRECT TO a position off the route and a power loss (20261744); DIRECT TO
// a position off the route and a stored plan activated (20261768); the fix ahead deleted, then a
// slowing from 297 to 267 kt (20261751); HDG away and NAV back with the active fix inside the
// turn circle, passed abeam on the join onto the next leg, which LNAV takes up piece by piece a
// roll lead early (20261707); EXIT HOLD pressed in a teardrop entry, then a point typed after the
// held fix (20261762); DIRECT TO the fix behind, PERFORMANCE INIT, then a slowing from the crew's
// 271 kt back to VNAV's 241 (20261747); DIRECT TO a position off the route, then a hold at the
// next fix, which the turn from that position rolls out beside with no room to rejoin its leg
// (20261870); NAV pressed as the aircraft rolls left onto the crew's heading back, the join right
// onto the active leg begun once the wings are level, where it no longer reaches the leg's last
// straight: the leg is laid out from the aircraft (20261902).
const unsigned kMoreEveryRunSeeds[] = {20261744u, 20261768u, 20261751u, 20261707u,
                                       20261762u, 20261747u, 20261870u, 20261902u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewMoreSweepFlightTest,
                         testing::ValuesIn(tableRows(kMoreEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewMoreSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20261701u, 0, 100)),
                         [](const auto& info) { return std::to_string(info.param); });

class ActingCrewNavArmedSweepFlightTest : public ActingCrewDrawFlight {};

TEST_P(ActingCrewNavArmedSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    flyAndExpect(kNavArmedActions);
}

// Flown in every run: a hold at the fix, one at the present position, then HDG far off the path
// with NAV armed, joined again 12 nm before the fix (20262008); HDG far off with NAV armed after a
// point typed ahead, joined 3 nm before the fix (20262006); DIRECT TO the fix behind, then NAV
// pressed inside the lead of the turn at the active fix (20262009). HDG far off with NAV armed,
// *LL09 passed 1.56 nm beside and sequenced in HDG: NAV, judged in that frame on the cross-track
// from the leg left, captured the leg to *LL11 at once, and LNAV's join onto it, 65 degrees off,
// began its 85-degree turn at the aircraft and was flown outside it while the wings rolled in,
// 0.2 nm more than PROGRESS showed; the capture now waits a frame and the leg is laid out from the
// aircraft (20262057). NAV captured 1.31 nm before *LL03 with the fix inside the aircraft's turn
// circle: LNAV gives the fix up for a join onto the next leg, whose 88-degree turn passes it
// 0.82 nm abeam, the nearest a turn begun after the roll-in comes; the fix is sequenced there,
// within that turn's lead, where the leg's own 2.9-degree turn allowed 0.36 nm (20262208). NAV
// pressed 2.3 nm into the 5.5-nm lead of the turn at *LL07, 0.66 nm beside it: the join from the
// aircraft put back the 1.2 nm flown in HDG since the last reading, and the TO line read 2.6 nm
// before and after, both right (20262203). HDG far off with NAV armed, back 50 degrees onto the
// leg before *LL07's 77-degree turn: NAV engaged 1.07 nm off, where no join reached the leg's
// straight before that turn, and LNAV laid the leg out from the aircraft; the TO line, counting the
// straight line to the fix for the missing join, read 5.5 nm before and after with 0.6 nm flown
// (20262237). HDG far off with NAV armed on the outbound leg of a hold at the present position
// left by EXIT HOLD: NAV captured the hold's inbound leg 4.33 nm off, 14.7 nm from the fix on a
// track converging by 135 degrees, and the leg's own law turned the aircraft round undrawn while
// the TO line, the straight line to the fix, stood at 15.4 nm; the way round onto the turn at the
// fix is now drawn from the aircraft (20262344). A 9.5-degree turn at *LL03 drawn as two arcs of
// 4.7 degrees either side of the fix, 7 s at 290 kt true: rolled out at the fix with the bank
// still rising, the track swung 4.9 deg past the next leg's course and had not settled on it
// when the crew took the heading for HDG, which then passed *LL05 outside the lead NAV was to be
// pressed in (20262347).
const unsigned kNavArmedEveryRunSeeds[] = {20262008u, 20262006u, 20262009u, 20262057u, 20262208u,
                                           20262203u, 20262237u, 20262344u, 20262347u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewNavArmedSweepFlightTest,
                         testing::ValuesIn(tableRows(kNavArmedEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewNavArmedSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20262001u, 0, 100)),
                         [](const auto& info) { return std::to_string(info.param); });

// The same actions over the whole envelope: the air ISA-20 to ISA+25, half to full tanks, and after
// PERFORMANCE INIT the crew on VNAV's command a few knots either side.
class ActingCrewEnvelopeSweepFlightTest : public ActingCrewDrawFlight {};

TEST_P(ActingCrewEnvelopeSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    flyAndExpect(kMoreActions, true);
}

// Draws of the wide table flown in every run: PERF INIT in cruise, after which PROGRESS showed
// 12.3 nm to a fix 24.8 nm along the path then flown (20262216); a second power loss in flight,
// after which the crew couples side 1 while its air data tests itself and presses HDG and NAV:
// the armed NAV is dropped, and the crew, told, couples side 2 and joins again (20262237); a leg
// whose path ends on a 9-degree turn right and the next leg's beginning with a 30-degree turn
// left at 339 kt true, where the roll through wings level was asked for only at the leg's end:
// the aircraft ran 0.59 nm outside the second turn and flew 0.25 nm more than PROGRESS showed
// (20262252); NAV armed 0.52 nm off the path while the aircraft still turned onto the crew's
// heading back, at 371 kt over the ground: engaged at the lead of the turn from the 20 degrees
// it then converged by, it rolled level at 27 and LNAV's law crossed the path by 0.6 nm, 0.27 nm
// more flown than PROGRESS showed; it now engages 0.4 nm out (20262072); the stored plan
// activated, which clears PERFORMANCE INIT, and the crew back from VNAV's 250 kt to its own 275
// in a 162-degree turn: PROGRESS is read from when the PFD shows the crew's speed (20262064). A fix
// inserted ahead on a route with a change just over 5 degrees that the path crosses straight: LNAV
// turned early for it and flew 0.22 nm off (20262142). A hold at the present position 1.6 nm short
// of the next fix, left by EXIT HOLD, whose turn onto the leg to that fix ends past it, the fix 1.6
// nm inside the turn: the path went on round the fix into the next leg's turn and LNAV sequenced
// it 3.47 nm away; it turns back over the fix (20262262). After a power loss, a 91-degree turn onto
// a 4.5-nm leg, the fix 4.6 nm inside it, carried on into the next leg's 178-degree turn:
// sequenced 6.06 nm from the fix, now flown over (20262284). The fix ahead deleted as the aircraft
// turns onto the active leg after PERF INIT: the legs flown, laid out again for VNAV's speed, moved
// the turn it was in 0.35 nm off it, and 0.31 nm more was flown than PROGRESS showed (20262106).
// The stored plan activated on VNAV's command, the crew back on its own faster speed on the levers
// without selecting it: the first leg, drawn for the speed flown at the activation, was flown up to
// 70 kt faster, 1.08 nm outside its 190-degree turn onto the leg, 1.41 nm more than PROGRESS showed
// (20262741); after a hold at the present position laid out for VNAV's speed, 0.51 nm outside and
// 0.27 nm more (20262681); 0.39 nm more (20262413). The leg is now drawn for the speed the crew
// flew before it took the command. The fix after PPOS deleted with the aircraft on the straight
// after its turn onto the leg, the turn at PPOS going left where it went right: the S drawn into
// it carried that turn on 65.5 degrees behind the aircraft, which was flown 1.0 nm off the path and
// sequenced PPOS 3.80 nm from it; the leg is now aimed at PPOS as drawn (20262588). DIRECT TO a
// position off the route at 358-372 kt true in a 21-kt wind, its leg turning left then straight
// into a 60-degree turn right through a straight of a few feet: the roll between them began at a
// single turn's lead, the track law held it back, and the aircraft ran 0.17 nm outside the second
// turn, 0.205 nm more than PROGRESS showed (allowance 0.20); 0.06 nm now (20262866).
const unsigned kEnvelopeEveryRunSeeds[] = {20262216u, 20262237u, 20262252u, 20262072u, 20262064u,
                                           20262142u, 20262262u, 20262284u, 20262106u, 20262741u,
                                           20262681u, 20262413u, 20262588u, 20262866u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewEnvelopeSweepFlightTest,
                         testing::ValuesIn(tableRows(kEnvelopeEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewEnvelopeSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20262001u, 2, 300)),
                         [](const auto& info) { return std::to_string(info.param); });

// Fixes made fly-over and holds made in the turn over the active fix among the actions, over the
// whole envelope.
class ActingCrewPatternsSweepFlightTest : public ActingCrewDrawFlight {};

TEST_P(ActingCrewPatternsSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    flyAndExpect(kPatternActions, true);
}

// Flown in every run: a hold at the fix, then a fix made fly-over (20263217); DIRECT TO the fix
// behind, then a hold made at the active fix a share of the way round the turn over it, flown
// back to and held (20263205); the fix ahead deleted as the fix before it comes up, where the
// page moves up a line under the crew's finger and the crew lets the fix pass first, then a fix
// made fly-over (20263102). A speed-up by 30 kt to the crew's selected 266 kt on the leg to *LL05,
// which is laid out for it at once rather than drawn anew as the speed comes up (20263056).
// DIRECT TO the fix behind, flown back over, then a hold at the present position: the fix passed
// twice is listed once again as the point goes in before the active leg, and the hold went onto
// the fix after the point, which was flown as a plain fix (20263232). A fix inserted inside the
// turn at the active fix, reached by a loop, after which the next leg's 5-s straight leads into a
// turn the other way: rolled out of the loop only at its fix, the aircraft ran 0.38 nm outside
// that turn and flew 0.36 nm more than PROGRESS showed (20263100). A hold at the fix left by EXIT
// HOLD, then a speed-up by 30 kt on the way back round to the fix: the racetrack, drawn anew step
// by step as the speed came up, grew as fast as it was flown and PROGRESS stood at 11.0 nm; it
// is laid out once for the speed selected (20263011). DIRECT TO the fix behind, then a speed-up
// from 264 to 294 kt part-way round the 305-degree loop back to it, drawn at 3.74 nm for the
// slower speed: the rest of the loop is drawn from the aircraft for the speed selected; kept, it
// asked for 28 degrees of bank and was flown 0.30 nm outside, 0.32 nm more than PROGRESS showed
// (20263127). HDG 60 degrees away on the 20-nm leg to *LL05, whose 89-degree turn ends the leg's
// path abeam the fix, 0.69 nm short of the straight line to it: the TO line went over from the
// path's measure to the straight line to the fix as the aircraft left the path, and stood at
// 18.9 nm while the aircraft came 0.77 nm nearer; off the path the turn's corner is taken off the
// straight line too (20263337).
const unsigned kPatternsEveryRunSeeds[] = {20263217u, 20263205u, 20263102u, 20263056u, 20263232u,
                                           20263100u, 20263011u, 20263127u, 20263337u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewPatternsSweepFlightTest,
                         testing::ValuesIn(tableRows(kPatternsEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewPatternsSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20263001u, 0, 300)),
                         [](const auto& info) { return std::to_string(info.param); });

// Before PERFORMANCE INIT the legs are laid out for the speed flown. A speed change of 30 kt lays
// the legs ahead out for the new speed. Slowing leaves the leg under the aircraft, and the turn it
// began on, as drawn, also through a later edit of the route or a second slowing, however slow
// the two together make it: PROGRESS read as the crew changes the speed, and every 20 s after,
// shows what is then flown to the fix. Faster, the leg under the aircraft is laid out for the
// speed selected, the crew's change: the crew reads PROGRESS from the moment the PFD shows the
// new speed.
struct SpeedChangeRow {
    const char* name;
    // The acting crew's draw whose route, speed, level and wind are flown.
    unsigned seed;
    double secondsBefore;
    double change;
    // Taken this long after the change, if at all.
    std::optional<CrewAction> then;
    double secondsBetween;
};

// One action of the acting crew's at a chosen moment of a draw's route.
class ActionAtAMomentFlight : public ActingCrewFlight {
protected:
    void actAndRead(CrewAction action, unsigned seed) {
        beginAction(action);
        std::mt19937 random(seed);
        ASSERT_NO_FATAL_FAILURE(act(action, random));
        read();
    }
};

class SpeedChangeFlight : public ActionAtAMomentFlight,
                          public testing::WithParamInterface<SpeedChangeRow> {
protected:
    static constexpr double kSpeedComesUpSeconds = 180.0;
};

TEST_P(SpeedChangeFlight, ProgressShowsWhatIsFlownAfterTheChange) {
    const SpeedChangeRow& c = GetParam();
    const ActingCrewDraw draw = drawActingCrewFlight(c.seed, {CrewAction::SpeedChange});
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    flyReading(c.secondsBefore);
    beginAction(CrewAction::SpeedChange);
    changeSpeed(c.change);
    flyReadingUntil(kSpeedComesUpSeconds, [this] { return newSpeedShown(); });
    read();
    if (c.then) {
        flyReading(c.secondsBetween);
        ASSERT_NO_FATAL_FAILURE(actAndRead(*c.then, c.seed));
    }
    flyReading(600.0);
    printFigures(draw);
    expectFigures();
}

const SpeedChangeRow kSpeedChangeRows[] = {
    {"SlowerOnALongLeg", 20261411u, 340.0, -30.0, std::nullopt, 0.0},
    {"FasterOnALongLeg", 20261411u, 340.0, 30.0, std::nullopt, 0.0},
    {"FasterAt15000Feet", 20261563u, 340.0, 30.0, std::nullopt, 0.0},
    {"SlowerSoonAfterTheStart", 20261429u, 100.0, -30.0, std::nullopt, 0.0},
    {"FasterThenTheFixAheadDeleted", 20261778u, 60.0, 30.0, CrewAction::DeleteFixAhead, 90.0},
    {"SlowerThenTheFixAheadDeleted", 20261730u, 60.0, -30.0, CrewAction::DeleteFixAhead, 90.0},
    {"SlowerTwiceOnALeg", 20261707u, 102.0, -30.0, CrewAction::SpeedChange, 170.0},
};

INSTANTIATE_TEST_SUITE_P(Rows, SpeedChangeFlight, testing::ValuesIn(kSpeedChangeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A leg begun at the aircraft (DIRECT TO a fix behind or off the route, a stored plan activated)
// turns from its track once the wings have had 7 s to roll from where they are: turned from the
// aircraft itself, the turn was flown outside its circle, 0.6-0.8 nm where the aircraft was
// turning the other way, and more was flown than PROGRESS had shown.
struct JoinFromTheAircraftRow {
    const char* name;
    unsigned seed;
    double secondsBefore;
    CrewAction action;
};

class JoinFromTheAircraftFlight : public ActionAtAMomentFlight,
                                  public testing::WithParamInterface<JoinFromTheAircraftRow> {};

TEST_P(JoinFromTheAircraftFlight, ProgressShowsWhatIsFlownRoundTheTurn) {
    const JoinFromTheAircraftRow& c = GetParam();
    const ActingCrewDraw draw = drawActingCrewFlight(c.seed, {c.action});
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    flyReading(c.secondsBefore);
    ASSERT_NO_FATAL_FAILURE(actAndRead(c.action, c.seed));
    flyReading(600.0);
    printFigures(draw);
    expectFigures();
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.4) << "on the drawn path";
}

const JoinFromTheAircraftRow kJoinFromTheAircraftRows[] = {
    {"StoredPlanActivatedInATurn", 20261730u, 120.0, CrewAction::StoredPlanActivated},
    {"StoredPlanActivated", 20261779u, 120.0, CrewAction::StoredPlanActivated},
    {"DirectToOffTheRoute", 20261563u, 60.0, CrewAction::DirectToOffRoute},
    {"DirectToOffTheRouteInATurnTheOtherWay", 20261563u, 70.0, CrewAction::DirectToOffRoute},
    {"DirectToBehind", 20261779u, 120.0, CrewAction::DirectToBehind},
    {"DirectToBehindAt15000Feet", 20261563u, 120.0, CrewAction::DirectToBehind},
};

INSTANTIATE_TEST_SUITE_P(Rows, JoinFromTheAircraftFlight,
                         testing::ValuesIn(kJoinFromTheAircraftRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Routes of fly-by turns of 56 to 120 degrees, drawn at LNAV's bank limit, flown in ALT and LNAV
// low and slow, where LNAV banks at most 24.5 degrees below 184 kt, and higher up; one with a
// DIRECT TO the fix behind. Each turn is flown on its drawn path and PROGRESS shows what is then
// flown to its fix. Drawn at the autopilot's full 27 degrees below 5,000 ft, those turns were
// flown 0.21-0.35 nm outside at 160-220 kt.
struct BankLimitTurnRow {
    const char* name;
    double firstTurn;
    double speed;
    double altitude;
    double windFrom = 0.0;
    double windKnots = 0.0;
    // Taken a minute past the first fix, where one is given.
    std::optional<CrewAction> action = std::nullopt;
};

class BankLimitTurnFlight : public ActionAtAMomentFlight,
                            public testing::WithParamInterface<BankLimitTurnRow> {};

TEST_P(BankLimitTurnFlight, FliesEachTurnOnItsDrawnPathAndProgressCountsIt) {
    const BankLimitTurnRow& row = GetParam();
    ActingCrewDraw draw;
    draw.legs = {{0.0, 8.0},
                 {row.firstTurn, 10.0},
                 {-1.2 * row.firstTurn, 10.0},
                 {0.7 * row.firstTurn, 10.0},
                 {-row.firstTurn, 10.0}};
    draw.speed = row.speed;
    draw.altitude = row.altitude;
    draw.windFrom = row.windFrom;
    draw.windKnots = row.windKnots;
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    if (row.action) {
        const std::string first = activeFix();
        ASSERT_TRUE(flyReadingUntil(600.0, [&] { return activeFix() != first; }));
        flyReading(60.0);
        ASSERT_NO_FATAL_FAILURE(actAndRead(*row.action, 20261401u));
    }
    flyReading(1200.0);
    printFigures(draw);
    EXPECT_TRUE(routeFlown());
    expectFigures();
    EXPECT_LE(flight.monitor.worstPathDistance(), 0.2) << "on the drawn path";
}

const BankLimitTurnRow kBankLimitTurnRows[] = {
    {"Right90At160KtAt2000Ft", 90.0, 160.0, 2000.0},
    {"Left100At170KtAt2500Ft", -100.0, 170.0, 2500.0},
    {"Right80At180KtAt4000FtInWind", 80.0, 180.0, 4000.0, 240.0, 25.0},
    {"Left90At175KtAt7000Ft", -90.0, 175.0, 7000.0},
    {"Right100At180KtAt12000Ft", 100.0, 180.0, 12000.0},
    {"Left90At220KtAt3000Ft", -90.0, 220.0, 3000.0},
    {"DirectToBehindAt170KtAt2500Ft", 90.0, 170.0, 2500.0, 0.0, 0.0, CrewAction::DirectToBehind},
    {"DirectToOffTheRouteAt160KtAt2000FtInWind", 90.0, 160.0, 2000.0, 120.0, 20.0,
     CrewAction::DirectToOffRoute},
};

// Turns alone, and turns after a crew's action.
INSTANTIATE_TEST_SUITE_P(Rows, BankLimitTurnFlight,
                         testing::ValuesIn(tableRowsOfEachKind(
                             kBankLimitTurnRows, [](const auto& row) { return row.action; })),
                         [](const auto& info) { return std::string(info.param.name); });

class ActingCrewApproachSweepFlightTest : public ActingCrewApproachFlight,
                                          public testing::WithParamInterface<unsigned> {};

TEST_P(ActingCrewApproachSweepFlightTest, ProgressShowsWhatIsFlownThroughAGoAroundAndBack) {
    const ApproachDraw draw = drawApproachFlight(GetParam());
    flyApproachDraw(draw);
    printFigures(draw.route);
    expectFigures();
}

// Flown in every run, both joining the approach by DIRECT TO FF09L: TO/GA 6.7 nm out and the
// second approach 578 s later, from the hold at MH09L (20261903); TO/GA 6.8 nm out and the second
// approach 171 s later (20261910). TO/GA 0.8 and 1.1 nm out, still sinking, with a tailwind and a
// headwind on the climb to 3,000 ft: PROGRESS counts the climb as flown, neither the point placed
// for it 1.3 nm ahead where 1.55 were flown (20261937) nor 0.5 where 0.25 were (20261941). The
// last typed fix before the break ahead of FF09L, 68 degrees off the break's course, is flown to
// its end, where the crew's DIRECT TO comes 1.3 nm before it (20261945). The first DIRECT TO
// FF09L from 1.2 nm beside the final course, 75 degrees to it, turns towards it rather than
// round a loop the other way, which the crew, speeding up as it left 12 nm from FF09L, flew
// outside (20261905). The second DIRECT TO FF09L, pressed in the hold's 27-degree right turn,
// turns left once the wings have rolled level, which takes the aircraft 11 degrees further right
// on the way (20261988). TO/GA 5.8 nm out at 2,400 ft, NAV engaged with the point placed for
// the climb to 3,000 ft inside the turn circle: LNAV joins the next leg and the climb leg ends at
// 3,000 ft along that join, where PROGRESS's 0.6 nm were flown, not 200 ft below where the join
// passed abeam the point, 0.33 nm on (20261989). The route joined to the approach by deleting the
// break, the crew holding 201 kt up to FF09L (20261911). The first DIRECT TO FF09L at 182 kt
// indicated with 6 kt of wind, slowing to 180, is drawn on LNAV's bank below 184 kt: drawn on the
// autopilot's for the ground speed, its loop was flown at LNAV's limit 0.11 nm outside, and 0.32 nm
// more than PROGRESS showed (20262314).
const unsigned kApproachEveryRunSeeds[] = {20261903u, 20261910u, 20261937u, 20261941u, 20261945u,
                                           20261905u, 20261988u, 20261989u, 20261911u, 20262314u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewApproachSweepFlightTest,
                         testing::ValuesIn(tableRows(kApproachEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

// The route joined to the approach by deleting the break, with a left turn of 88 degrees at the
// last typed fix 12 nm west of FF09L, the crew holding 207 kt up to FF09L: the leg to FF09L
// is laid out for the speed flown on the leg before it, not the approach's slower one, and is
// flown as drawn, without a reversal or an orbit round the fix, and never laid out again under
// the aircraft for the speed flown. DIRECT TO FF09L 90 s after TO/GA, level at 5,000 ft: the
// crew selects VS -1000 as it puts the gear down and the flaps to 18 degrees, which came out at
// once and lifted the aircraft 108 ft in VS; and 200 s after.
class RouteJoinedByDeletingTheBreak : public ActingCrewApproachFlight,
                                      public testing::WithParamInterface<double> {};

TEST_P(RouteJoinedByDeletingTheBreak, AfterALargeTurnIsFlownAsDrawn) {
    ApproachDraw draw;
    draw.route.seed = 1;
    draw.route.legs = {{0.0, 10.0}, {-80.0, 21.0}};
    draw.route.speed = 250.0;
    draw.route.altitude = 10000.0;
    GcNav(Ils09L::kFinalFix.latitude, Ils09L::kFinalFix.longitude)
        .destination(262.0, 12.0, draw.join.latitude, draw.join.longitude);
    draw.breakDeleted = true;
    draw.joinSpeed = 207.0;
    draw.goAroundNm = 6.5;
    draw.backAfterSeconds = GetParam();
    draw.finalHeight = 1000.0;
    flyApproachDraw(draw);
    printFigures(draw.route);
    expectFigures();
}

INSTANTIATE_TEST_SUITE_P(BackAfterTheGoAround, RouteJoinedByDeletingTheBreak,
                         testing::Values(90.0, 200.0), [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param)) + "s";
                         });

// The wide table's draws.
INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewApproachSweepFlightTest,
                         testing::ValuesIn(sweepSeeds(20261901u, 0, 100)),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
} // namespace tavi::test

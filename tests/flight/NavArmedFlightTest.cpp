// HDG far off the path, then back towards it with NAV armed: LNAV joins once the aircraft comes
// back to the active leg's path, or tells the crew it does not, who then go DIRECT TO the fix the
// TO line shows; PROGRESS's TO line follows the aircraft all the while. NAV pressed inside a turn's
// lead engages and joins the route. The acting crew's actions, taken at the start of a chosen
// route; the flight monitor rides along.
#include "support/ActingCrew.h"
#include "support/SweepDraws.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// The route, speed, height and wind a row chooses.
struct ChosenRoute {
    const char* name;
    std::vector<TypedLeg> legs;
    double speed;
    double altitude;
    double windFrom;
    double windKnots;
};

struct FarOffRow : ChosenRoute {
    // Right of the path positive; nautical miles off before the crew turns back.
    double side;
    double offNm;
};

ActingCrewDraw drawOfRow(const ChosenRoute& row) {
    ActingCrewDraw draw;
    draw.legs = row.legs;
    draw.speed = row.speed;
    draw.altitude = row.altitude;
    draw.windFrom = row.windFrom;
    draw.windKnots = row.windKnots;
    return draw;
}

// After the action the crew reads PROGRESS as every acting crew does; LNAV flies at the end.
class NavArmedCrewFlight : public ActingCrewFlight {
protected:
    void flyOnJudgedInLnav(const ActingCrewDraw& draw, double seconds) {
        read();
        flyReading(seconds);
        printFigures(draw);
        expectFigures();
        EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    }
};

class NavArmedFarOffFlight : public NavArmedCrewFlight,
                             public testing::WithParamInterface<FarOffRow> {};

TEST_P(NavArmedFarOffFlight, LnavJoinsOrSaysSoAndProgressFollowsTheAircraft) {
    const FarOffRow& row = GetParam();
    const ActingCrewDraw draw = drawOfRow(row);
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    beginAction(CrewAction::HeadingFarOffWithNavArmed);
    ASSERT_NO_FATAL_FAILURE(headingFarOffWithNavArmed(row.side, row.offNm));
    flyOnJudgedInLnav(draw, 600.0);
}

// Off the first leg before a 133-degree turn back at its fix 10 nm ahead, 16.3 nm out: the heading
// back passes the fix's abeam far off and never meets the path; the cross-track and distance to
// go stood still for 15 minutes, NAV armed without a word. Off the first leg before a long
// straight, 25 nm out, the heading back meets the straight.
const FarOffRow kFarOffRows[] = {
    {{"BeforeAReversal",
      {{0.0, 10.0}, {-133.0, 15.0}, {60.0, 15.0}, {-40.0, 15.0}},
      251.0,
      19000.0,
      271.0,
      29.0},
     1.0,
     16.3},
    {{"BesideALongStraight", {{0.0, 10.0}, {0.0, 60.0}, {40.0, 15.0}}, 251.0, 19000.0, 271.0, 29.0},
     -1.0,
     25.0},
};

INSTANTIATE_TEST_SUITE_P(Rows, NavArmedFarOffFlight, testing::ValuesIn(kFarOffRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct InsideLeadRow : ChosenRoute {
    // How far into the drawn turn's lead, from its start to the fix, the crew presses NAV.
    double share;
};

class NavInsideTurnLeadFlight : public NavArmedCrewFlight,
                                public testing::WithParamInterface<InsideLeadRow> {};

// HDG on the track flown, then NAV pressed between the start of the drawn turn at the first fix
// and the fix: the aircraft flies on straight beside the turn, which curves away from it. LNAV
// engages there and flies the turn or joins the next leg from the aircraft; NAV armed for good,
// the aircraft flew on 62.6 nm off after 10 minutes without a word. The flight monitor fails a
// flight whose armed NAV stays armed on the drawn path.
TEST_P(NavInsideTurnLeadFlight, LnavEngagesAndJoinsTheRoute) {
    const InsideLeadRow& row = GetParam();
    const ActingCrewDraw draw = drawOfRow(row);
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    const std::string fix = activeFix();
    beginAction(CrewAction::NavInsideTurnLead);
    bool pressed = false;
    ASSERT_NO_FATAL_FAILURE(pressed = navInsideTurnLead(row.share));
    ASSERT_TRUE(pressed) << "NAV pressed inside the lead of the turn at " << fix;
    flyOnJudgedInLnav(draw, 300.0);
    EXPECT_NE(activeFix(), fix) << "the fix inside whose turn NAV was pressed is passed";
}

// The first leg long enough for LNAV to settle on it before the turn's lead, however wide.
std::vector<TypedLeg> turnAtFirstFix(double change) {
    return {{0.0, 40.0}, {change, 15.0}, {change > 0.0 ? -40.0 : 40.0, 15.0}};
}

InsideLeadRow insideLeadRow(const char* name, double change, bool fast, double share) {
    return {{name, turnAtFirstFix(change), fast ? 300.0 : 220.0, fast ? 33000.0 : 6000.0,
             fast ? 250.0 : 128.0, fast ? 60.0 : 20.0},
            share};
}

// A +146-degree turn at FL280, 281 kt, wind 128/54, pressed half and seven tenths of the way in;
// a 60-degree turn pressed half way in, where the aircraft is a fraction of a mile outside it,
// after a leg of 20 nm and after one of 40 nm (engaged inside the turn, 16 degrees off its
// course, LNAV's law flew back onto it 0.82 nm off). Turns from 20 to 165 degrees either way at
// 220 kt at 6,000 ft and at 300 kt at FL330 in a wind of 60 kt, a little, half or most of the way
// in; nine tenths into a 150-degree turn drawn as the next leg's first piece, NAV stayed armed
// for good.
const InsideLeadRow kInsideLeadRows[] = {
    {{"HalfIntoAReversal", turnAtFirstFix(146.0), 281.0, 28000.0, 128.0, 54.0}, 0.5},
    {{"DeepIntoAReversal", turnAtFirstFix(146.0), 281.0, 28000.0, 128.0, 54.0}, 0.7},
    {{"HalfIntoAQuarterTurn",
      {{0.0, 20.0}, {60.0, 15.0}, {-40.0, 15.0}},
      281.0,
      28000.0,
      128.0,
      54.0},
     0.5},
    {{"HalfIntoAQuarterTurnAfterALongLeg", turnAtFirstFix(60.0), 281.0, 28000.0, 128.0, 54.0}, 0.5},
    insideLeadRow("SmallTurnSlow", 20.0, false, 0.5),
    insideLeadRow("RightAngleFast", -90.0, true, 0.3),
    insideLeadRow("BeyondAReversalSlow", -165.0, false, 0.6),
    insideLeadRow("LargeTurnFast", 140.0, true, 0.7),
    insideLeadRow("ReversalSlowDeep", 150.0, false, 0.9),
};

INSTANTIATE_TEST_SUITE_P(Rows, NavInsideTurnLeadFlight, testing::ValuesIn(kInsideLeadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The other sizes, sides, speeds and shares, in the wide tables.
const InsideLeadRow kWideInsideLeadRows[] = {
    insideLeadRow("SmallTurnFast", -20.0, true, 0.2),
    insideLeadRow("QuarterTurnSlow", -60.0, false, 0.7),
    insideLeadRow("RightAngleSlow", 90.0, false, 0.5),
    insideLeadRow("LargeTurnSlow", -140.0, false, 0.2),
    insideLeadRow("ReversalFast", -150.0, true, 0.5),
    insideLeadRow("BeyondAReversalFast", 165.0, true, 0.3),
    insideLeadRow("QuarterTurnFastEarly", 60.0, true, 0.05),
};

INSTANTIATE_TEST_SUITE_P(Wide, NavInsideTurnLeadFlight,
                         testing::ValuesIn(wideTableRows(kWideInsideLeadRows)),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShortLegAfterAReversalRow : ChosenRoute {
    // Seconds flown on the leg after the reversal before avionics master 1 blips, if it does.
    std::optional<double> blipAfter;
};

class ShortLegAfterAReversalFlight : public NavArmedCrewFlight,
                                     public testing::WithParamInterface<ShortLegAfterAReversalRow> {
};

// A reversal onto a short leg: the turn is wider than the leg is long. Going on almost straight
// from its fix, the fix is sequenced where the aircraft passes it, not where the drawn path out
// of the reversal ends (it was sequenced 4.2-10.5 nm from it); the monitor judges it. Where the
// leg's path loops back to its fix and avionics master 1 blips on it, the crew couples side 2 and
// arms NAV at 45 degrees to the path, and PROGRESS's TO line counts the loop once LNAV is back:
// it once showed "*LL07 19.6", the straight distance, where 57.5 nm were then flown.
TEST_P(ShortLegAfterAReversalFlight, IsFlownAndCountedAlongItsDrawnPath) {
    const ShortLegAfterAReversalRow& row = GetParam();
    const ActingCrewDraw draw = drawOfRow(row);
    ASSERT_NO_FATAL_FAILURE(setUp(draw));
    if (row.blipAfter) {
        const std::string first = activeFix();
        ASSERT_TRUE(flyReadingUntil(600.0, [&] { return activeFix() != first; }));
        flyReading(*row.blipAfter);
        beginAction(CrewAction::PowerLoss);
        std::mt19937 random(20261215u);
        ASSERT_NO_FATAL_FAILURE(powerLossAndNavBack(random));
    }
    flyOnJudgedInLnav(draw, 900.0);
    EXPECT_TRUE(routeFlown());
}

const ShortLegAfterAReversalRow kShortLegAfterAReversalRows[] = {
    {{"RightReversalThenThreeDegrees",
      {{0.0, 10.0}, {160.0, 4.0}, {3.0, 15.0}, {0.0, 10.0}},
      280.0,
      15000.0,
      0.0,
      0.0},
     std::nullopt},
    {{"LeftReversalThenThreeDegreesBack",
      {{0.0, 10.0}, {-150.0, 3.0}, {-3.0, 15.0}, {0.0, 10.0}},
      300.0,
      15000.0,
      0.0,
      0.0},
     std::nullopt},
    {{"PowerBlipAtTheLoopsStart",
      {{0.0, 10.0}, {170.0, 3.0}, {-90.0, 15.0}, {0.0, 15.0}},
      280.0,
      15000.0,
      0.0,
      0.0},
     5.0},
    {{"PowerBlipHalfWayRoundTheLoopInWind",
      {{0.0, 10.0}, {170.0, 3.0}, {-90.0, 15.0}, {0.0, 15.0}},
      280.0,
      15000.0,
      240.0,
      30.0},
     60.0},
};

INSTANTIATE_TEST_SUITE_P(Rows, ShortLegAfterAReversalFlight,
                         testing::ValuesIn(kShortLegAfterAReversalRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

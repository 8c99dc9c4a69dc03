#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/LnavRoute.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

// Two short fly-by turns flown in LNAV, the second back the way the first came: from overhead
// ZZAA north to STA, a turn of `change` degrees (right positive) there onto the leg to STB and
// the same turn back at STB onto the leg to ZZTE. The crew holds an indicated airspeed (kt) in a
// wind from a true direction.
struct ShortTurnRow {
    std::string name;
    double change;
    double speed;
    double windFrom;
    double windKnots;
};

void PrintTo(const ShortTurnRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

constexpr double kShortTurnLegToA = 16.0;
constexpr double kShortTurnLegToB = 10.0;
constexpr double kShortTurnLegBeyondB = 16.0;
// Nautical miles before the leg's fix where the watch of a roll-out ends, short of the roll
// into the next turn.
constexpr double kWatchedBeforeFix = 3.0;
// Degrees the track swings past the new course as the wings come level: from a turn flown at a
// steady bank, 1-2.
constexpr double kMostPastCourse = 2.0;
// Nautical miles from the new leg once the track has reached its course.
constexpr double kMostOffLegAfterTurn = 0.1;

std::vector<RouteFix> shortTurnFixes(const ShortTurnRow& row) {
    const RouteFix origin = LnavRoute::kOrigin;
    RouteFix a{"STA", 0.0, 0.0};
    GcNav(origin.latitude, origin.longitude)
        .destination(0.0, kShortTurnLegToA, a.latitude, a.longitude);
    RouteFix b{"STB", 0.0, 0.0};
    GcNav(a.latitude, a.longitude)
        .destination(row.change, kShortTurnLegToB, b.latitude, b.longitude);
    const double atB = normalize360(
        GcNav::courseBetween(b.latitude, b.longitude, a.latitude, a.longitude) + 180.0);
    RouteFix end{"ZZTE", 0.0, 0.0};
    GcNav(b.latitude, b.longitude)
        .destination(normalize360(atB - row.change), kShortTurnLegBeyondB, end.latitude,
                     end.longitude);
    return {a, b, end};
}

// How the aircraft came out of one turn onto the leg after it: the degrees the track swung past
// the leg's course the way the turn went, and the nautical miles off the leg once the track had
// reached that course.
struct RollOutRecord {
    double pastCourse = -180.0;
    double offLeg = 0.0;
    bool courseReached = false;
};

class ShortTurnPair {
public:
    ShortTurnPair(FlightScenario& flight, const ShortTurnRow& row)
        : flight(flight), row(row), fixes(shortTurnFixes(row)), route(flight, fixes, row.speed) {}

    // False when the route was not set up or not flown to its end.
    bool fly() {
        flight.simulator().atmosphere.setWind(row.windFrom, row.windKnots);
        if (!route.setUp()) {
            return false;
        }
        return flight.flyUntil(
            1800.0, [&] { return route.distanceToEnd() < kWatchedBeforeFix; },
            [&] {
                flight.holdSpeed(route.flownSpeed());
                watch();
            });
    }
    const RollOutRecord& atA() const { return rollOuts[0]; }
    const RollOutRecord& atB() const { return rollOuts[1]; }

private:
    double track() const {
        const auto& state = flight.simulator().flight.state();
        return normalize360(std::atan2(state.velocityEast, state.velocityNorth) *
                            kDegreesPerRadian);
    }

    // The leg from fix `from` to fix `from + 1` after the turn at `from`, the turn at STA right
    // for a positive change and the one at STB left.
    void watch() {
        const std::size_t active = route.activeFix();
        if (active != 1 && active != 2) {
            return;
        }
        const RouteFix& from = fixes[active - 1];
        const RouteFix& to = fixes[active];
        const auto& state = flight.simulator().flight.state();
        if (GcNav::distanceBetween(state.latitude, state.longitude, to.latitude, to.longitude) <
            kWatchedBeforeFix) {
            return;
        }
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(from.latitude, from.longitude, to.latitude, to.longitude,
                                 state.latitude, state.longitude, crossTrack, along);
        const double length =
            GcNav::distanceBetween(from.latitude, from.longitude, to.latitude, to.longitude);
        const double course =
            GcNav::courseAtFractionBetween(from.latitude, from.longitude, to.latitude, to.longitude,
                                           std::clamp(along / length, 0.0, 1.0));
        const double turned =
            angleDifference(static_cast<float>(course), static_cast<float>(track()));
        const double turnSide = (active == 1) == (row.change >= 0.0) ? 1.0 : -1.0;
        RollOutRecord& record = rollOuts[active - 1];
        record.pastCourse = std::max(record.pastCourse, turnSide * turned);
        record.courseReached = record.courseReached || turnSide * turned >= 0.0;
        if (record.courseReached) {
            record.offLeg = std::max(record.offLeg, std::fabs(crossTrack));
        }
    }

    FlightScenario& flight;
    const ShortTurnRow& row;
    std::vector<RouteFix> fixes;
    LnavRoute route;
    RollOutRecord rollOuts[2];
};

void expectSettledRollOut(const char* fix, const RollOutRecord& record) {
    SCOPED_TRACE(fix);
    EXPECT_TRUE(record.courseReached);
    EXPECT_LE(record.pastCourse, kMostPastCourse);
    EXPECT_LT(record.offLeg, kMostOffLegAfterTurn);
}

class LnavShortTurnFlightTest : public testing::TestWithParam<ShortTurnRow> {};

// A turn too short for the aircraft to settle at the bank drawn for it is still rolled out onto
// the new course: the track swings no farther past it than out of a turn flown at a steady bank,
// and the aircraft stays on the new leg.
TEST_P(LnavShortTurnFlightTest, RollsOutOntoTheNewCourse) {
    const ShortTurnRow& row = GetParam();
    FlightScenario flight;
    ShortTurnPair pair(flight, row);
    const bool flown = pair.fly();
    std::printf("%s: at STA %.2f deg past the course, %.3f nm off the leg after it; at STB %.2f "
                "deg past, %.3f nm off\n",
                row.name.c_str(), pair.atA().pastCourse, pair.atA().offLeg, pair.atB().pastCourse,
                pair.atB().offLeg);
    ASSERT_TRUE(flown) << "the route flown in LNAV to ZZTE";
    expectSettledRollOut("STA", pair.atA());
    expectSettledRollOut("STB", pair.atB());
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

const ShortTurnRow kShortTurnRows[] = {
    {"Right6At180Kt", 6.0, 180.0, 0.0, 0.0},
    {"Right9At250Kt", 9.0, 250.0, 0.0, 0.0},
    {"Left10At250Kt", -10.0, 250.0, 0.0, 0.0},
    {"Right8At300Kt", 8.0, 300.0, 0.0, 0.0},
    {"Left7At330Kt", -7.0, 330.0, 0.0, 0.0},
    {"Right9At250KtTailwind", 9.0, 250.0, 180.0, 40.0},
    {"Left9At250KtHeadwind", -9.0, 250.0, 0.0, 40.0},
    {"Right10At280KtCrosswind", 10.0, 280.0, 270.0, 50.0},
    {"Left6At210KtCrosswind", -6.0, 210.0, 90.0, 30.0},
    {"Right10At290KtQuarteringTailwind", 10.0, 290.0, 135.0, 40.0},
    {"Left10At260KtQuarteringTailwind", -10.0, 260.0, 225.0, 40.0},
    {"Right8At230KtQuarteringTailwind", 8.0, 230.0, 135.0, 40.0},
};

INSTANTIATE_TEST_SUITE_P(Turns, LnavShortTurnFlightTest,
                         testing::ValuesIn(tableRows(kShortTurnRows)),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

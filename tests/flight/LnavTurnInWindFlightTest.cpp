#include "avionics/Adc.h"
#include "avionics/Gps.h"
#include "fms/GlobalFlightPlans.h"
#include "support/DrawnPath.h"
#include "support/LnavRoute.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

// Fly-by turns flown in LNAV at 358 kt true (330 kt planned, flown higher than 6000 ft allows it)
// in a wind, or slowed down from it as the aircraft comes up to the turns: from overhead ZZAA 24 nm
// north to TWA, a 60-degree turn right there onto the 7-nm leg to TWB, a 60-degree turn back left
// at TWB that begins where the first ends, then a 90-degree turn right at TWC and on to ZZTE.
struct TurnInWindRow {
    std::string name;
    double windFrom;
    double windKnots;
    // Knots the crew slows down by from the planned speed 8 nm before TWA.
    double slowerBy;
};

void PrintTo(const TurnInWindRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

constexpr double kLegToA = 24.0;
// Nautical miles before TWA from where the path is measured, the aircraft settled on the leg.
constexpr double kMeasuredBeforeA = 8.0;
constexpr double kLegToB = 7.0;
constexpr double kLegFromBToC = 14.0;
constexpr double kLegBeyondC = 20.0;
constexpr double kTurnAtA = 60.0;
constexpr double kTurnAtB = -60.0;
constexpr double kTurnAtC = 90.0;
constexpr double kWindTurnSpeed = 330.0;
// Nautical miles: a drawn turn is held within this of its arcs, the roll into and out of it too.
constexpr double kMostOffTurn = 0.05;

std::vector<RouteFix> windTurnFixes() {
    const RouteFix origin = LnavRoute::kOrigin;
    RouteFix a{"TWA", 0.0, 0.0};
    GcNav(origin.latitude, origin.longitude).destination(0.0, kLegToA, a.latitude, a.longitude);
    RouteFix b{"TWB", 0.0, 0.0};
    GcNav(a.latitude, a.longitude).destination(kTurnAtA, kLegToB, b.latitude, b.longitude);
    const double atB = normalize360(
        GcNav::courseBetween(b.latitude, b.longitude, a.latitude, a.longitude) + 180.0);
    RouteFix c{"TWC", 0.0, 0.0};
    GcNav(b.latitude, b.longitude)
        .destination(normalize360(atB + kTurnAtB), kLegFromBToC, c.latitude, c.longitude);
    const double atC = normalize360(
        GcNav::courseBetween(c.latitude, c.longitude, b.latitude, b.longitude) + 180.0);
    RouteFix end{"ZZTE", 0.0, 0.0};
    GcNav(c.latitude, c.longitude)
        .destination(normalize360(atC + kTurnAtC), kLegBeyondC, end.latitude, end.longitude);
    return {a, b, c, end};
}

// Nautical miles from the aircraft to the active leg's drawn path, the piece nearest.
double offActivePath(FlightScenario& flight) {
    const FlightPlan& plan = activeFlightPlan;
    if (plan.activeLeg >= plan.legCount()) {
        return 0.0;
    }
    const auto& state = flight.simulator().flight.state();
    double nearest = std::numeric_limits<double>::infinity();
    for (const PathSegment& piece : plan.legs[plan.activeLeg].drawnPath()) {
        nearest = std::min(nearest, distanceFromPiece(piece, state.latitude, state.longitude));
    }
    return std::isfinite(nearest) ? nearest : 0.0;
}

class LnavTurnInWindFlightTest : public testing::TestWithParam<TurnInWindRow> {};

// The turns are drawn for the planned speed with the whole wind behind: LNAV holds them, from
// the roll into the first to the roll out of the last, within a few hundredths of a mile, at the
// bank for the ground speed and the drift of each point of the turn, also where the crew slows
// down and flies the turn drawn for the planned speed slower.
TEST_P(LnavTurnInWindFlightTest, HoldsTheDrawnTurnsInTheWind) {
    const TurnInWindRow& row = GetParam();
    FlightScenario flight;
    flight.simulator().atmosphere.setWind(row.windFrom, row.windKnots);
    const std::vector<RouteFix> fixes = windTurnFixes();
    LnavRoute route(flight, fixes, kWindTurnSpeed);
    ASSERT_TRUE(route.setUp());
    const RouteFix& a = fixes.front();
    ASSERT_TRUE(flight.flyUntil(
        600.0,
        [&] {
            const auto& state = flight.simulator().flight.state();
            return GcNav::distanceBetween(state.latitude, state.longitude, a.latitude,
                                          a.longitude) < kMeasuredBeforeA;
        },
        [&] { flight.holdSpeed(route.flownSpeed()); }));
    double worst = 0.0;
    double fastest = 0.0;
    double steepest = 0.0;
    const bool arrived = flight.flyUntil(
        1800.0, [&] { return route.distanceToEnd() < kLegBeyondC - 8.0; },
        [&] {
            flight.holdSpeed(route.flownSpeed() - row.slowerBy);
            worst = std::max(worst, offActivePath(flight));
            fastest = std::max(fastest, double{flight.aircraft().gps()->groundSpeed});
            steepest = std::max(steepest, std::fabs(flight.simulator().flight.state().bank) *
                                              kDegreesPerRadian);
        });
    std::printf("%s: %.0f kt true, up to %.0f kt over the ground, bank up to %.1f deg: %.3f nm "
                "off the drawn path at most\n",
                row.name.c_str(), flight.aircraft().adc()->trueAirspeed, fastest, steepest, worst);
    ASSERT_TRUE(arrived) << "the leg after TWC reached";
    EXPECT_LT(worst, kMostOffTurn);
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

// Banked for the ground speed alone, steered to the track's rate and rolled from the first turn
// into the second at a single turn's lead, the aircraft ran 0.125 nm outside the second turn with
// the wind behind it and 0.204 nm with the wind from the left.
//
// Slowed down 60 kt in an 80-kt wind, the turns were flown up to 0.26 nm off: the legs ahead were
// laid out again for the slower speed every frame through the first turn, each layout starting
// LNAV's chords afresh, and stepping through them again every frame LNAV left the flight director
// holding its bank.
const TurnInWindRow kWindTurnRows[] = {
    {"Calm", 0.0, 0.0, 0.0},
    {"TailwindIntoTheFirstTurn", 180.0, 60.0, 0.0},
    {"HeadwindIntoTheFirstTurn", 0.0, 60.0, 0.0},
    {"CrosswindFromTheLeft", 270.0, 60.0, 0.0},
    {"CrosswindFromTheRight", 90.0, 60.0, 0.0},
    {"SlowedDownInAStrongCrosswind", 90.0, 80.0, 60.0},
};

INSTANTIATE_TEST_SUITE_P(Turns, LnavTurnInWindFlightTest,
                         testing::ValuesIn(tableRows(kWindTurnRows)),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

// A VNAV descent from FL280 north of 47N 8E through five constraints on fixes 7.4-10 nm apart, with
// 1,500 gal a tank, PERFORMANCE INIT typed on the CDU in the cruise and the crew of
// support/VnavCrew.h flying VNAV's speed command, in air of several temperatures and a few knots
// off the command. The air and the crew's speed reshape the legs ahead only: the route position
// goes on with the aircraft, the top of descent stays ahead of it, and each constraint is
// crossed as VNAV's path puts it. The flight monitor rides along.
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "sim/Atmosphere.h"
#include "support/CduFlight.h"
#include "support/ConstrainedRoute.h"
#include "support/StandInPerformance.h"
#include "support/SweepDraws.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

constexpr int32_t kDescentCruise = 28000;
constexpr double kDescentCruiseSpeed = 270.0;
// Nautical miles the route position may fall back in a frame: LNAV's along-track figure on a
// turn's chord.
constexpr double kRoutePositionSlack = 0.3;
constexpr double kConstraintTolerance = 100.0;

// North from 47N 8E: two legs of cruise, the first two constraints 7.4 nm apart, the others 10 nm
// on, where the crew follows the steeper path down from 14,000 ft within the monitor's 100 ft.
constexpr std::array<ConstrainedFix, 8> kWarmAirRoute{{
    {{"WR1", 47.2, 8.0}, ""},
    {{"WR2", 47.45, 8.0}, ""},
    {{"WD1", 47.75, 8.0}, "19000B"},
    {{"WD2", 47.87333, 8.0}, "14000A"},
    {{"WD3", 48.04, 8.0}, "11000"},
    {{"WD4", 48.20667, 8.0}, "9000B"},
    {{"WD5", 48.37333, 8.0}, "5000"},
    {{"WE1", 48.53, 8.0}, ""},
}};

struct DescentAirRow {
    std::string name;
    // Degrees Celsius over the standard atmosphere, and knots the crew flies over VNAV's command.
    double isaDeviation;
    double crewOverCommand;
};

void PrintTo(const DescentAirRow& row, std::ostream* out) {
    *out << row.name;
}

// Feet by which an altitude misses the constraint: 0 where it meets it.
double constraintMiss(const LegConstraints& c, double feet) {
    const double below = c.altitude - feet;
    const double above = feet - c.altitude;
    switch (c.kind) {
    case kAltitudeAtOrAbove:
        return std::max(below, 0.0);
    case kAltitudeAtOrBelow:
        return std::max(above, 0.0);
    default:
        return std::fabs(above);
    }
}

class DescentAirFlight : public CduFlight, public testing::WithParamInterface<DescentAirRow> {
protected:
    Fms& fms() { return *flight.aircraft().fms(); }
    double routeDistance() {
        return routePosition(activeFlightPlan, fms().position.latitude, fms().position.longitude,
                             fms().lnavState()->legAlongTrack);
    }

    StandInProfile profile;
    ConstrainedRoute route{flight, kWarmAirRoute};
    VnavCrew crew{flight, profile.climbFeetPerMinute, kDescentCruise};
};

TEST_P(DescentAirFlight, ReshapesOnlyTheLegsAheadForTheAirAndTheCrewsSpeed) {
    const DescentAirRow& row = GetParam();
    flight.simulator().atmosphere.setTemperatureDeviation(row.isaDeviation);
    flight.simulator().engines.setFuel(1500.0);
    ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, kDescentCruise, 0.0, kDescentCruiseSpeed));
    openCdu();
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(kDescentCruise));
    crew.flyOverTheCommand(row.crewOverCommand);
    const FlightPlan& plan = activeFlightPlan;
    const std::size_t last = kWarmAirRoute.size() - 2;
    std::array<std::optional<double>, kWarmAirRoute.size()> crossed{};
    double position = routeDistance();
    double worstFallBack = 0.0;
    double todBehindAtStart = 0.0;
    std::size_t passed = plan.activeLeg;
    const auto noteCrossing = [&] {
        if (plan.activeLeg != passed) {
            crossed[passed] = flight.altitudeFeet();
            passed = plan.activeLeg;
        }
    };
    const bool arrived = flight.flyUntil(
        3600.0, [&] { return plan.activeLeg > last; },
        [&] {
            crew.fly();
            noteCrossing();
            const double now = routeDistance();
            worstFallBack = std::max(worstFallBack, position - now);
            position = now;
            if (!fms().perfInit().descentStarted) {
                todBehindAtStart = std::max(
                    todBehindAtStart, now - fms().predictions().route[PerfPrediction::TodDistance]);
            }
        });
    noteCrossing();
    std::string crossings;
    double worstMiss = 0.0;
    for (std::size_t i = 0; i < kWarmAirRoute.size(); ++i) {
        const ConstrainedFix& fix = kWarmAirRoute[i];
        if (*fix.constraint == '\0' || !crossed[i]) {
            continue;
        }
        const double miss = constraintMiss(route.typedConstraint(i), *crossed[i]);
        worstMiss = std::max(worstMiss, miss);
        crossings +=
            " " + std::string(fix.constraint) + " at " + std::to_string(std::lround(*crossed[i]));
    }
    std::printf("Descent %s: route position fell back %.2f nm at worst, top of descent behind "
                "by %.2f nm; crossed%s; %s\n",
                row.name.c_str(), worstFallBack, todBehindAtStart, crossings.c_str(),
                flight.monitor.summary().c_str());
    EXPECT_TRUE(arrived) << "past the last constraint";
    EXPECT_LE(worstFallBack, kRoutePositionSlack);
    EXPECT_LE(todBehindAtStart, kRoutePositionSlack) << "the top of descent ahead of the aircraft";
    EXPECT_LE(worstMiss, kConstraintTolerance);
}

const DescentAirRow kDescentAirRows[] = {
    {"StandardDay", 0.0, 0.0},
    {"TenDegreesWarm", 10.0, 0.0},
    {"TwentyDegreesWarm", 20.0, 0.0},
    {"SevenKnotsOverTheCommand", 0.0, 7.0},
};

INSTANTIATE_TEST_SUITE_P(Air, DescentAirFlight, testing::ValuesIn(tableRows(kDescentAirRows)),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

// VNAV descents from FL280, and on a few rows from FL200 to FL320, north of 47N 8E through five
// constraints (AT OR BELOW FL190, AT OR ABOVE 14000, AT 11000, AT OR BELOW 9000, AT 5000), with
// 1,500 gal a tank, PERFORMANCE INIT typed on the CDU in the cruise and the crew of
// support/VnavCrew.h flying VNAV's speed command, in air of several temperatures and a few knots
// off the command: on one route the fixes lie 7.4-10 nm apart right after the top of descent, on
// the other 7.4 nm apart after minutes of cruise. The air and the crew's speed reshape the legs
// ahead only: the route position goes on with the aircraft, the top of descent stays ahead of it
// and the cruise is left there, the time and fuel to it are flown as predicted, and each constraint
// is crossed as VNAV's path puts it. The flight monitor rides along. A third route turns at every
// fix in a strong wind aloft: the leg under the aircraft is never drawn again for a speed outflown.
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
#include "support/WindAloft.h"
#include "support/WorstByAir.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr int32_t kDescentCruise = 28000;
constexpr double kDescentCruiseSpeed = 270.0;
// Nautical miles the route position may fall back in a frame: LNAV's along-track figure on a
// turn's chord.
constexpr double kRoutePositionSlack = 0.3;
constexpr double kConstraintTolerance = 100.0;
// Nautical miles past the top of descent within which the aircraft is 100 ft below the cruise: 0.3
// nm down a 3-degree path and the crew's 10 s to read PAST and pitch over at 400 kt over the
// ground. The time and fuel to the top within 5 and 10 % of what is flown.
constexpr double kCruiseLeftWithin = 1.5;
constexpr double kTodTimeTolerance = 0.05;
constexpr double kTodFuelTolerance = 0.10;
constexpr double kWindFrom = 270.0;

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

// The same five constraints on fixes 7.4 nm apart all the way down, after 45 nm of cruise: from
// 14,000 ft the path cannot be flown at idle at the descent speeds (3.8 degrees to 11,000 ft, 5.1
// from 9,000 ft to 5,000 ft).
constexpr std::array<ConstrainedFix, 9> kSteepDescentRoute{{
    {{"SR1", 47.25, 8.0}, ""},
    {{"SR2", 47.5, 8.0}, ""},
    {{"SR3", 47.75, 8.0}, ""},
    {{"SD1", 48.0, 8.0}, "FL190B"},
    {{"SD2", 48.12333, 8.0}, "14000A"},
    {{"SD3", 48.24667, 8.0}, "11000"},
    {{"SD4", 48.37, 8.0}, "9000B"},
    {{"SD5", 48.49333, 8.0}, "5000"},
    {{"SE1", 48.65, 8.0}, ""},
}};

// The same descent with a turn at every fix, 29 to 71 degrees either way, the first two in the
// cruise.
constexpr std::array<ConstrainedFix, 8> kTurningRoute{{
    {{"WT1", 47.2, 8.0}, ""},
    {{"WT2", 47.45, 8.2}, ""},
    {{"WU1", 47.75, 8.05}, "19000B"},
    {{"WU2", 47.87333, 8.2}, "14000A"},
    {{"WU3", 48.04, 8.05}, "11000"},
    {{"WU4", 48.20667, 8.2}, "9000B"},
    {{"WU5", 48.37333, 8.05}, "5000"},
    {{"WV1", 48.53, 8.2}, ""},
}};

struct DescentAirRow {
    std::string name;
    std::span<const ConstrainedFix> fixes;
    // Degrees Celsius over the standard atmosphere, and knots the crew flies over VNAV's command.
    double isaDeviation;
    double crewOverCommand;
    // The route's cruise to the top of descent lasts minutes (the first route's, seconds: too
    // few pounds to hold to a tenth).
    bool cruiseToDescent;
    // The wind at the cruise level (kt), from the west, growing with height up to it; none
    // without.
    double windAloft = 0.0;
    // The cruise level flown down from (ft).
    int32_t cruise = kDescentCruise;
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

// What the first prediction in the cruise gave to the top of descent, and what was flown there:
// the top is reached where VNAV marks the descent begun.
struct ToTopOfDescent {
    double predictedSeconds = 0.0;
    double predictedPounds = 0.0;
    double startSeconds = 0.0;
    double startPounds = 0.0;
    std::optional<double> flownSeconds;
    std::optional<double> flownPounds;
};

// The worst figures of the rows in one band of air temperature: the cruise left off the top of
// descent (nm), a constraint missed (ft), and the time and fuel to the top off what was flown on
// the rows with minutes of cruise before it.
struct WorstDescentOfBand {
    double topOfDescent = 0.0;
    double constraint = 0.0;
    double time = 0.0;
    double fuel = 0.0;

    void print() const {
        std::printf("worst cruise left %.2f nm off the top of descent, constraint %.0f ft off, "
                    "time %.1f %%, fuel %.1f %%\n",
                    topOfDescent, constraint, 100.0 * time, 100.0 * fuel);
    }
};

class DescentAirFlight : public CduFlight, public testing::WithParamInterface<DescentAirRow> {
protected:
    static void TearDownTestSuite() {
        WorstByAir<WorstDescentOfBand>::ofSuite().print("descents in ");
    }

    Fms& fms() { return *flight.aircraft().fms(); }
    double routeDistance() {
        return routePosition(activeFlightPlan, fms().position.latitude, fms().position.longitude,
                             fms().lnavState()->legAlongTrack);
    }
    double now() { return flight.simulator().simulatorSeconds(); }

    void start() {
        const DescentAirRow& row = GetParam();
        flight.simulator().atmosphere.setTemperatureDeviation(row.isaDeviation);
        flight.simulator().engines.setFuel(1500.0);
        if (row.windAloft > 0.0) {
            flight.simulator().atmosphere.setWindLayers(
                windAloft(0.0, row.cruise, kWindFrom, row.windAloft));
        }
        ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, row.cruise, 0.0, kDescentCruiseSpeed));
        openCdu();
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(row.cruise));
        crew.flyOverTheCommand(row.crewOverCommand);
        crossed.resize(row.fixes.size());
        passed = activeFlightPlan.activeLeg;
        position = routeDistance();
        predictionTime = fms().predictions().time;
    }

    // Once a frame.
    void note() {
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg != passed) {
            crossed[passed] = flight.altitudeFeet();
            passed = plan.activeLeg;
        }
        const double here = routeDistance();
        worstFallBack = std::max(worstFallBack, position - here);
        position = here;
        const PerfPrediction& predicted = fms().predictions().route;
        if (!fms().perfInit().descentStarted) {
            todBehindAtStart =
                std::max(todBehindAtStart, here - predicted[PerfPrediction::TodDistance]);
            predictedTod = predicted[PerfPrediction::TodDistance];
        } else if (!toTod.flownSeconds && toTod.startSeconds > 0.0) {
            toTod.flownSeconds = now() - toTod.startSeconds;
            toTod.flownPounds = toTod.startPounds - route.fuelOnBoard();
        }
        if (toTod.startSeconds == 0.0 && fms().predictions().time != predictionTime) {
            toTod = {predicted[PerfPrediction::TodTime],
                     predicted[PerfPrediction::TodFuel],
                     now(),
                     route.fuelOnBoard(),
                     std::nullopt,
                     std::nullopt};
        }
        if (!leftCruiseAt && flight.altitudeFeet() < GetParam().cruise - kLeftCruiseFeet) {
            leftCruiseAt = here;
        }
    }

    void noteWorstByAir(double leftCruise) {
        WorstDescentOfBand& worst =
            WorstByAir<WorstDescentOfBand>::ofSuite().flownIn(GetParam().isaDeviation);
        worst.topOfDescent = std::max(worst.topOfDescent, std::fabs(leftCruise));
        worst.constraint = std::max(worst.constraint, worstMiss);
        if (GetParam().cruiseToDescent && toTod.flownSeconds && toTod.flownPounds) {
            worst.time =
                std::max(worst.time, std::fabs(toTod.predictedSeconds / *toTod.flownSeconds - 1.0));
            worst.fuel =
                std::max(worst.fuel, std::fabs(toTod.predictedPounds / *toTod.flownPounds - 1.0));
        }
    }

    // The crossings as flown (" 19000B at 18950..."), and the worst miss into `worstMiss`.
    std::string crossings() {
        std::string text;
        for (std::size_t i = 0; i < crossed.size(); ++i) {
            const ConstrainedFix& fix = GetParam().fixes[i];
            if (*fix.constraint == '\0' || !crossed[i]) {
                continue;
            }
            worstMiss = std::max(worstMiss, constraintMiss(route.typedConstraint(i), *crossed[i]));
            text += " " + std::string(fix.constraint) + " at " +
                    std::to_string(std::lround(*crossed[i]));
        }
        return text;
    }

    static constexpr double kLeftCruiseFeet = 100.0;

    StandInProfile profile;
    ConstrainedRoute route{flight, GetParam().fixes};
    VnavCrew crew{flight, profile.climbFeetPerMinute, GetParam().cruise};
    std::vector<std::optional<double>> crossed;
    std::size_t passed = 0;
    double position = 0.0;
    double worstFallBack = 0.0;
    double todBehindAtStart = 0.0;
    double worstMiss = 0.0;
    double predictedTod = 0.0;
    std::optional<double> leftCruiseAt;
    uint32_t predictionTime = 0;
    ToTopOfDescent toTod;
};

TEST_P(DescentAirFlight, ReshapesOnlyTheLegsAheadForTheAirAndTheCrewsSpeed) {
    ASSERT_NO_FATAL_FAILURE(start());
    const std::size_t last = GetParam().fixes.size() - 2;
    const bool arrived = flight.flyUntil(
        3600.0, [&] { return activeFlightPlan.activeLeg > last; },
        [&] {
            crew.fly();
            note();
        });
    note();
    const std::string crossedAt = crossings();
    const double leftCruise = leftCruiseAt.value_or(position) - predictedTod;
    std::printf("Descent %s: route position fell back %.2f nm at worst, top of descent behind "
                "by %.2f nm, cruise left %+.2f nm from it; to it %.0f s %.0f lb predicted, "
                "%.0f s %.0f lb flown; crossed%s; %s\n",
                GetParam().name.c_str(), worstFallBack, todBehindAtStart, leftCruise,
                toTod.predictedSeconds, toTod.predictedPounds, toTod.flownSeconds.value_or(0.0),
                toTod.flownPounds.value_or(0.0), crossedAt.c_str(),
                flight.monitor.summary().c_str());
    noteWorstByAir(leftCruise);
    EXPECT_TRUE(arrived) << "past the last constraint";
    EXPECT_LE(worstFallBack, kRoutePositionSlack);
    EXPECT_LE(todBehindAtStart, kRoutePositionSlack) << "the top of descent ahead of the aircraft";
    EXPECT_LE(worstMiss, kConstraintTolerance);
    EXPECT_GE(leftCruise, 0.0) << "the cruise held to the top of descent";
    EXPECT_LE(leftCruise, kCruiseLeftWithin) << "the cruise left at the top of descent";
    ASSERT_TRUE(toTod.flownSeconds) << "the top of descent reached";
    if (!GetParam().cruiseToDescent) {
        return;
    }
    EXPECT_NEAR(toTod.predictedSeconds, *toTod.flownSeconds,
                kTodTimeTolerance * *toTod.flownSeconds);
    EXPECT_NEAR(toTod.predictedPounds, *toTod.flownPounds, kTodFuelTolerance * *toTod.flownPounds);
}

// Every run flies the first route's three temperatures, two rows of the steep route (one with the
// crew 7 kt over the command: below 8,000 ft the overspeed protection's 248 kt, where only the
// speed brakes steepen the descent), two of the turning route (at ISA+10 and ISA+20, the crew a few
// knots over the command on turns drawn for VNAV's speed, which LNAV flies as drawn) and the steep
// route from FL240 and FL300; the other rows fly in the wide tables.
const DescentAirRow kDescentAirRows[] = {
    {"StandardDay", kWarmAirRoute, 0.0, 0.0, false},
    {"TenDegreesWarm", kWarmAirRoute, 10.0, 0.0, false},
    {"TwentyDegreesWarm", kWarmAirRoute, 20.0, 0.0, false},
    {"SevenKnotsOverTheCommand", kWarmAirRoute, 0.0, 7.0, false},
    {"SteepTenDegreesWarm", kSteepDescentRoute, 10.0, 0.0, true},
    {"SteepTenDegreesWarmSevenKnotsOver", kSteepDescentRoute, 10.0, 7.0, true},
    {"TurnsEightKnotsOverInAStrongWindAloft", kTurningRoute, 10.0, 8.0, false, 90.0},
    {"TurnsTwentyDegreesWarmFiveKnotsOverInAStrongWindAloft", kTurningRoute, 20.0, 5.0, false,
     90.0},
    {"SteepFromFl240FifteenDegreesWarm", kSteepDescentRoute, 15.0, 0.0, true, 0.0, 24000},
    // The cruise to the top of descent flown slowing down at idle from the 270 kt the aircraft
    // starts at to the cruise's 227 kt: priced at the cruise's speed alone it came out at 90 lb
    // for the 75 burned.
    {"SteepFromFl300StandardDay", kSteepDescentRoute, 0.0, 0.0, true, 0.0, 30000},
};

const DescentAirRow kSteepDescentRows[] = {
    {"StandardDay", kSteepDescentRoute, 0.0, 0.0, true},
    {"StandardDaySevenKnotsOver", kSteepDescentRoute, 0.0, 7.0, true},
    {"FiveDegreesWarm", kSteepDescentRoute, 5.0, 0.0, true},
    {"TwentyDegreesWarm", kSteepDescentRoute, 20.0, 0.0, true},
    {"FiveDegreesWarmSevenKnotsOver", kSteepDescentRoute, 5.0, 7.0, true},
    {"TwentyDegreesWarmSevenKnotsOver", kSteepDescentRoute, 20.0, 7.0, true},
    {"TurnsTenKnotsOverInTheColdWithAStrongWindAloft", kTurningRoute, -20.0, 10.0, false, 90.0},
    {"TurnsTenKnotsOverInHotAirWithAStrongWindAloft", kTurningRoute, 25.0, 10.0, false, 90.0},
    // Between the drawn corners, a few knots under the command, and from other cruise levels (from
    // FL320 the cruise lasts seconds; from FL300 it is flown slowing down, as every run's row).
    {"FifteenDegreesWarm", kWarmAirRoute, 15.0, 0.0, false},
    {"TenDegreesCold", kWarmAirRoute, -10.0, 0.0, false},
    {"FifteenDegreesWarmFourKnotsOver", kWarmAirRoute, 15.0, 4.0, false},
    {"StandardDayFiveKnotsUnder", kWarmAirRoute, 0.0, -5.0, false},
    {"TenDegreesWarmSixKnotsUnder", kWarmAirRoute, 10.0, -6.0, false},
    {"SteepFifteenDegreesWarm", kSteepDescentRoute, 15.0, 0.0, true},
    {"SteepTenDegreesColdThreeKnotsOver", kSteepDescentRoute, -10.0, 3.0, true},
    {"SteepFromFl200TwentyDegreesWarmFiveKnotsOver", kSteepDescentRoute, 20.0, 5.0, true, 0.0,
     20000},
    {"SteepFromFl300TenDegreesColdFiveKnotsUnder", kSteepDescentRoute, -10.0, -5.0, true, 0.0,
     30000},
    {"SteepFromFl300TenDegreesCold", kSteepDescentRoute, -10.0, 0.0, true, 0.0, 30000},
    {"SteepFromFl320TenDegreesWarm", kSteepDescentRoute, 10.0, 0.0, false, 0.0, 32000},
    {"TurnsFromFl240FifteenDegreesWarmInAWindAloft", kTurningRoute, 15.0, 0.0, false, 60.0, 24000},
    {"TurnsTenDegreesColdFiveKnotsUnderInAStrongWindAloft", kTurningRoute, -10.0, -5.0, false,
     90.0},
};

INSTANTIATE_TEST_SUITE_P(Air, DescentAirFlight, testing::ValuesIn(tableRows(kDescentAirRows)),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Sweep, DescentAirFlight,
                         testing::ValuesIn(wideTableRows(kSteepDescentRows)),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

#include "airframe/Fadec.h"
#include "avionics/Adc.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/PerfInit.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/FmsPerf.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/PerfConditions.h"
#include "navdata/GcNav.h"
#include "platform/panel/KeyEvents.h"
#include "sim/Atmosphere.h"
#include "sim/Geodesy.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/DestinationOverhead.h"
#include "support/LnavRoute.h"
#include "support/ProgressToLine.h"
#include "support/StandInPerformance.h"
#include "support/SweepDraws.h"
#include "support/TakeOff.h"
#include "support/TypedRoute.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr int32_t kCrewClimbFeetPerMinute = 1500;
constexpr double kPredictedTimeTolerance = 0.05;
constexpr double kPredictedFuelTolerance = 0.10;
constexpr double kSpeedBeforeVnavCommand = 200.0;
constexpr double kSpeedReachedBand = 2.0;
constexpr double kShortestComparedFlight = 60.0;

// From ZZAA runway 09L east, round to the north and west, and back south to ZZAE: legs of 19
// to 39 nm with turns of 20 to 50 degrees.
constexpr std::array<RouteFix, 7> kPredictedRoute{{
    {"PR1", 47.05, 8.45},
    {"PR2", 47.35, 8.90},
    {"PR3", 47.80, 9.15},
    {"PR4", 48.30, 9.10},
    {"PR5", 48.60, 8.70},
    {"PR6", 48.60, 8.10},
    {"PR7", 48.30, 7.80},
}};

// The fuel the simulator's aircraft is loaded with, each main tank, and the cruise altitude the
// crew enters.
struct PredictedFlightCase {
    double gallonsPerTank;
    int32_t cruiseAltitude;
    // Degrees Celsius over the standard atmosphere.
    double isaDeviation = 0.0;
};

// Where the flight was: simulator seconds and pounds on board.
struct FlownMoment {
    double seconds = 0.0;
    double fuel = 0.0;
};

// What a prediction said, from where the aircraft was then, to a fix or to the top of descent.
struct Predicted {
    const char* name = "";
    double routeDistance = 0.0;
    double time = 0.0;
    double fuel = 0.0;
};

struct PredictionAtFix {
    Predicted toTopOfDescent;
    FlownMoment at;
};

// One row of a table of predictions against what was flown from one moment to another.
void expectFlownAsPredicted(const Predicted& p, const FlownMoment& from, const FlownMoment& to) {
    const double time = to.seconds - from.seconds;
    const double fuel = from.fuel - to.fuel;
    std::printf("  %-4s %6.1f   %6.0f %6.0f %+6.1f %%      %6.0f %6.0f %+6.1f %%\n", p.name,
                p.routeDistance, p.time, time, 100.0 * (p.time / time - 1.0), p.fuel, fuel,
                100.0 * (p.fuel / fuel - 1.0));
    EXPECT_NEAR(p.time, time, kPredictedTimeTolerance * time) << p.name;
    EXPECT_NEAR(p.fuel, fuel, kPredictedFuelTolerance * fuel) << p.name;
}

// The crew takes off in TO/GA with the route and PERFORMANCE INIT typed on the CDU and the
// stand-in's default perf file in place, as on a first flight. At 500 ft the autopilot comes
// on, LNAV flies the route and the climb goes on in VS; the thrust levers hold VNAV's speed
// command all the way with an eye on the speed trend, and ASEL levels the aircraft at the
// cruise altitude.
class PredictedFlight : public CduFlight, public testing::WithParamInterface<PredictedFlightCase> {
protected:
    void SetUp() override {
        const std::filesystem::path perfFile =
            flight.module.folder.path() / "Orvane/PerfDB/vosk300x.perf";
        std::filesystem::create_directories(perfFile.parent_path());
        std::filesystem::copy_file(TAVI_DEFAULT_PERF_FILE, perfFile);
        flight.simulator().engines.setFuel(GetParam().gallonsPerTank);
        flight.simulator().atmosphere.setTemperatureDeviation(GetParam().isaDeviation);
        ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
        flight.simulator().panel.setPanelWindowOpen(kCduWindow, true);
        fms().toggleKeyboardInput();
        ASSERT_TRUE(loadRoute());
        confirmPerformance(GetParam().cruiseAltitude);
        takeOffInToGa(flight, GetParam().cruiseAltitude);
    }

    bool loadRoute() {
        std::vector<Waypoint> origin;
        std::vector<Waypoint> destination;
        fms().navDatabase().searchAirports("ZZAA", origin);
        fms().navDatabase().searchAirports("ZZAE", destination);
        return !origin.empty() && !destination.empty() &&
               loadActiveRoute(fms().planContext(), origin.front(), destination.front(),
                               kPredictedRoute);
    }

    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kPoundsPerKg; }
    FlownMoment now() { return {flight.simulator().simulatorSeconds(), fuelOnBoard()}; }
    double routeDistance() { return fms().routeDistanceFlown(); }

    // Flaps up at 1000 ft above the field, then LNAV and the climb in VS; the levers follow
    // VNAV's speed command once it gives one.
    void crew() {
        const int32_t command = fms().vnav().state.speedCommandIas;
        flight.holdSpeed(command > 0 ? command : kSpeedBeforeVnavCommand);
        if (!climbing && flight.altitudeFeet() > kTakeOffFieldElevation + 1000.0) {
            flight.simulator().pilotKeyEvent(kFlapsDecrementEvent);
            flight.fd().selectNavigationSource(1, true);
            flight.pressKey(kNavModeEvent);
            flight.fd().selectVerticalSpeedMode(true);
            flight.fd().setVerticalSpeedTarget(kCrewClimbFeetPerMinute);
            climbing = true;
        }
        // The tables hold steady climbs: the acceleration after the departure speed is behind
        // once the airspeed first reaches VNAV's command beyond it.
        const PerfInit& perf = fms().perfInit();
        if (climbing && !accelerated && command > perf.depIas &&
            flight.indicatedKnots() >= command - kSpeedReachedBand) {
            accelerated = true;
        }
    }

    // The first prediction once the departure's acceleration is behind, fix by fix up to its
    // top of descent.
    void notePrediction() {
        if (!accelerated) {
            predictionTimeBeforeClimb = fms().predictions().time;
            return;
        }
        if (start || fms().predictions().time == predictionTimeBeforeClimb) {
            return;
        }
        start = now();
        const FlightPlan& plan = activeFlightPlan;
        const double tod = fms().predictions().route[PerfPrediction::TodDistance];
        double distance = plan.legStartDistance(plan.activeLeg);
        Predicted sum;
        for (std::size_t i = plan.activeLeg; i < kPredictedRoute.size(); ++i) {
            distance += plan.legs[i].pathLength();
            if (distance > tod) {
                break;
            }
            sum.name = kPredictedRoute[i].ident;
            sum.routeDistance = distance;
            sum.time += plan.planned(i).prediction.time;
            sum.fuel += plan.planned(i).prediction.fuel;
            predicted.push_back(sum);
        }
        predicted.push_back({"T/D", tod, fms().predictions().route[PerfPrediction::TodTime],
                             fms().predictions().route[PerfPrediction::TodFuel]});
        firstLeg = plan.activeLeg;
        flown.resize(predicted.size());
        nearest.assign(predicted.size(), 1.0e9);
    }
    // A fly-by fix is passed abeam, inside the turn: each fix is timed where the aircraft came
    // nearest to it; the top of descent where the route distance reaches it.
    void noteFlown() {
        if (!start || atTopOfDescent()) {
            return;
        }
        const sim::FlightState& state = flight.simulator().flight.state();
        for (std::size_t i = 0; i + 1 < predicted.size(); ++i) {
            const RouteFix& fix = kPredictedRoute[firstLeg + i];
            const double distance = GcNav::distanceBetween(state.latitude, state.longitude,
                                                           fix.latitude, fix.longitude);
            if (distance < nearest[i]) {
                nearest[i] = distance;
                flown[i] = now();
            }
        }
        if (routeDistance() >= predicted.back().routeDistance) {
            flown.back() = now();
            reachedTopOfDescent = true;
        }
    }
    bool atTopOfDescent() const { return reachedTopOfDescent; }
    // At every fix, the first prediction after it was passed: the time and fuel to the top of
    // descent from there.
    void notePredictionAtFix() {
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg != lastActiveLeg && start && !atTopOfDescent()) {
            awaitingPrediction = kPredictedRoute[lastActiveLeg].ident;
        }
        lastActiveLeg = plan.activeLeg;
        if (awaitingPrediction && fms().predictions().time != lastPredictionTime) {
            atFixes.push_back(
                {{awaitingPrediction, fms().predictions().route[PerfPrediction::TodDistance],
                  fms().predictions().route[PerfPrediction::TodTime],
                  fms().predictions().route[PerfPrediction::TodFuel]},
                 now()});
            awaitingPrediction = nullptr;
        }
        lastPredictionTime = fms().predictions().time;
    }

    bool climbing = false;
    bool accelerated = false;
    uint32_t predictionTimeBeforeClimb = 0;
    std::optional<FlownMoment> start;
    std::size_t firstLeg = 0;
    std::vector<Predicted> predicted;
    std::vector<FlownMoment> flown;
    std::vector<double> nearest;
    bool reachedTopOfDescent = false;
    std::size_t lastActiveLeg = 0;
    uint32_t lastPredictionTime = 0;
    const char* awaitingPrediction = nullptr;
    std::vector<PredictionAtFix> atFixes;
};

// The predictions made as the steady climb begins hold at every fix up to the top of descent, and
// so do those made at each fix to the top of descent: the time within 5 % and the fuel within 10 %
// of what the stand-in flies.
TEST_P(PredictedFlight, TimeAndFuelToEveryFixAreFlownAsPredicted) {
    const bool flownToTod = flight.flyUntil(
        3600.0, [this] { return atTopOfDescent(); },
        [this] {
            crew();
            notePrediction();
            noteFlown();
            notePredictionAtFix();
        });
    ASSERT_TRUE(flownToTod) << "stopped at " << routeDistance() << " nm, " << flight.altitudeFeet()
                            << " ft";

    const PredictedFlightCase& flightCase = GetParam();
    std::printf("predicted as the steady climb began against flown, %.0f gal a tank, FL%d:\n",
                flightCase.gallonsPerTank, flightCase.cruiseAltitude / 100);
    std::printf("  to     at nm    time predicted/flown (s)    fuel predicted/flown (lb)\n");
    for (std::size_t i = 0; i < predicted.size(); ++i) {
        expectFlownAsPredicted(predicted[i], *start, flown[i]);
    }
    std::printf("predicted at each fix against flown to the top of descent:\n");
    std::printf("  from   T/D nm   time predicted/flown (s)    fuel predicted/flown (lb)\n");
    ASSERT_FALSE(atFixes.empty());
    for (const PredictionAtFix& fix : atFixes) {
        // Seconds before the top of descent the fuel still to burn is the levers' last move.
        if (flown.back().seconds - fix.at.seconds >= kShortestComparedFlight) {
            expectFlownAsPredicted(fix.toTopOfDescent, fix.at, flown.back());
        }
    }
}

// PROGRESS's TO line as the crew read it once a minute from the take-off, and what the flight
// then flew to that fix: LNAV passes it where it moves on to the next leg.
struct ToLineReading {
    std::string fix;
    double readAt = 0.0;
    int minutesShown = 0;
    double fuelShown = 0.0;
    double fuelAtRead = 0.0;
    // Read once the departure's acceleration was behind.
    bool climbSettled = false;
    std::optional<FlownMoment> atFix;
};

// From the take-off to the top of descent the TO line's time and fuel are those the flight then
// flies: the time outside the whole minute shown within 5 % of the time flown, and, once the
// departure's acceleration is behind (the tables hold steady climbs), the fuel at the fix within
// 10 % of the fuel burned to it besides the tenth of a thousand pounds shown.
TEST_P(PredictedFlight, TheToLineReadFromTheTakeOffIsFlownAsShown) {
    constexpr double kReadInterval = 60.0;
    constexpr double kFuelShownRounding = 50.0;
    std::vector<ToLineReading> readings;
    double lastRead = -kReadInterval;
    const bool flownToTod = flight.flyUntil(
        3600.0, [this] { return atTopOfDescent(); },
        [&] {
            crew();
            notePrediction();
            noteFlown();
            const FlightPlan& plan = activeFlightPlan;
            for (ToLineReading& r : readings) {
                const bool passed = plan.activeLeg > plan.legs.size() - 1 ||
                                    plan.legs[plan.activeLeg].wpt.ident != r.fix;
                if (!r.atFix && passed) {
                    r.atFix = now();
                }
            }
            const double seconds = flight.simulator().simulatorSeconds();
            if (seconds - lastRead >= kReadInterval) {
                lastRead = seconds;
                cduKey(cdu_key::kProg);
                const std::string text = row(2);
                const ProgressToLine line = readProgressToLine(text);
                if (line.minutes && text.size() >= 22) {
                    readings.push_back({line.ident, seconds, *line.minutes,
                                        1000.0 * std::strtod(text.c_str() + 18, nullptr),
                                        fuelOnBoard(), accelerated, std::nullopt});
                }
            }
        });
    ASSERT_TRUE(flownToTod) << "stopped at " << routeDistance() << " nm";
    std::printf("PROGRESS TO line from the take-off, %.0f gal a tank, FL%d:\n",
                GetParam().gallonsPerTank, GetParam().cruiseAltitude / 100);
    std::printf("  read at  fix    ETE shown / flown (s)   FUEL shown / at the fix (lb)\n");
    for (const ToLineReading& r : readings) {
        if (!r.atFix) {
            continue;
        }
        const double flown = r.atFix->seconds - r.readAt;
        const double outside =
            std::max({60.0 * r.minutesShown - flown, flown - 60.0 * (r.minutesShown + 1), 0.0});
        const double burned = r.fuelAtRead - r.atFix->fuel;
        const double fuelOff = r.fuelShown - r.atFix->fuel;
        std::printf("  %6.0f s %-5s %3d min / %5.0f (%3.0f outside)   %6.0f / %6.0f (%+5.0f)%s\n",
                    r.readAt, r.fix.c_str(), r.minutesShown, flown, outside, r.fuelShown,
                    r.atFix->fuel, fuelOff, r.climbSettled ? "" : " accelerating");
        EXPECT_LE(outside, kPredictedTimeTolerance * flown) << r.fix << " read at " << r.readAt;
        if (r.climbSettled) {
            EXPECT_LE(std::fabs(fuelOff), kPredictedFuelTolerance * burned + kFuelShownRounding)
                << r.fix << " read at " << r.readAt;
        }
    }
}

// What the crew read in the climb of the time to the destination: PROGRESS's DEST line and
// DESCENT's bottom of descent (no constraint on the route: the destination), both whole minutes.
struct DestinationReading {
    double readAt = 0.0;
    std::string destination;
    // Nautical miles shown to it, and those flown along the route when read.
    double distanceShown = 0.0;
    double routeAtRead = 0.0;
    int destinationMinutes = 0;
    int descentMinutes = 0;
};

// Read once a minute in the climb, PROGRESS's DEST line names the destination and gives the
// miles and time the flight then takes to come overhead it, and DESCENT's time to its bottom is
// the same: the times within 5 % besides the minute shown, the miles within half a mile and 1 %.
// The crew of support/VnavCrew.h flies the cruise and the descent after the take-off crew's
// climb.
TEST_P(PredictedFlight, TheDestinationReadInTheClimbIsReachedInTheTimeShown) {
    constexpr double kReadInterval = 60.0;
    // The miles along the drawn paths, which LNAV holds to within a few tenths in the turns.
    constexpr double kDestinationMiles = 0.5;
    constexpr double kDestinationMilesShare = 0.01;
    VnavCrew descentCrew(flight, kCrewClimbFeetPerMinute, GetParam().cruiseAltitude);
    std::vector<DestinationReading> readings;
    double lastRead = -kReadInterval;
    const FlightPlan& plan = activeFlightPlan;
    const Waypoint destination = plan.legs.back().wpt;
    std::optional<double> overhead;
    double routeOverhead = 0.0;
    const bool arrived = flight.flyUntil(
        7200.0,
        [&] {
            const std::optional<DestinationOverhead> over = destinationOverhead(flight);
            if (over) {
                overhead = over->seconds;
                routeOverhead = routeDistance() + over->milesToGo;
            }
            return over.has_value();
        },
        [&] {
            if (climbing) {
                descentCrew.fly();
            } else {
                crew();
            }
            const double seconds = flight.simulator().simulatorSeconds();
            if (!climbing || fms().perfInit().cruiseReached || seconds - lastRead < kReadInterval) {
                return;
            }
            lastRead = seconds;
            cduKey(cdu_key::kProg);
            const std::string dest = row(4);
            pressCduKeys(fms(), {cdu_key::kPerf, cdu_key::kL4});
            const std::string bottom = row(2);
            const std::optional<int> toDestination = minutesShown(dest);
            const std::optional<int> toBottom = minutesShown(bottom);
            ASSERT_TRUE(toDestination && toBottom) << dest << " | " << bottom;
            const ProgressToLine line = readProgressToLine(dest);
            readings.push_back({seconds, line.ident, line.distance.value_or(0.0), routeDistance(),
                                *toDestination, *toBottom});
        });
    ASSERT_TRUE(arrived && overhead) << "stopped at " << routeDistance() << " nm";
    ASSERT_FALSE(readings.empty());
    std::printf("read in the climb against flown to overhead %s, %.0f gal a tank, FL%d:\n",
                destination.ident.c_str(), GetParam().gallonsPerTank,
                GetParam().cruiseAltitude / 100);
    std::printf("  read at   DEST shown (nm, min)         DESCENT shown (min)   flown (nm, s)\n");
    for (const DestinationReading& r : readings) {
        const double flown = *overhead - r.readAt;
        const double miles = routeOverhead - r.routeAtRead;
        const double destinationOff = outsideTheMinute(r.destinationMinutes, flown);
        const double descentOff = outsideTheMinute(r.descentMinutes, flown);
        std::printf("  %6.0f s  %-5s %5.1f %3d (%3.0f s out)   %3d (%3.0f s out)   %5.1f %6.0f\n",
                    r.readAt, r.destination.c_str(), r.distanceShown, r.destinationMinutes,
                    destinationOff, r.descentMinutes, descentOff, miles, flown);
        EXPECT_EQ(r.destination, destination.ident);
        EXPECT_NEAR(r.distanceShown, miles, kDestinationMiles + kDestinationMilesShare * miles)
            << "read at " << r.readAt;
        EXPECT_LE(destinationOff, kPredictedTimeTolerance * flown) << "read at " << r.readAt;
        EXPECT_LE(descentOff, kPredictedTimeTolerance * flown) << "read at " << r.readAt;
    }
}

// The stand-in's usual load and the tanks 15 % lighter or fuller, at FL250 and FL200.
INSTANTIATE_TEST_SUITE_P(FirstFlight, PredictedFlight,
                         testing::ValuesIn(tableRows(std::vector{
                             PredictedFlightCase{1000.0, 25000}, PredictedFlightCase{850.0, 25000},
                             PredictedFlightCase{1150.0, 25000}, PredictedFlightCase{850.0, 20000},
                             PredictedFlightCase{1150.0, 20000},
                             PredictedFlightCase{1000.0, 11000}})));

// A light aircraft in 15-degree-cold air to FL230, in the wide tables: besides the times and fuel,
// the flight monitor judges that VNAV leaves the cruise at the top of descent just predicted.
std::vector<PredictedFlightCase> coldLightFlights() {
    return wideTableRows(std::vector<PredictedFlightCase>{{600.0, 23000, -15.0}});
}

INSTANTIATE_TEST_SUITE_P(ColdLight, PredictedFlight, testing::ValuesIn(coldLightFlights()));

// Legs and turns of a route of reversals, the level it is cruised at and its wind.
struct LevelCruiseCase {
    const char* name;
    std::vector<TypedLeg> legs;
    double altitude;
    double windFrom;
    double windKnots;
    bool performance = true;
};

void PrintTo(const LevelCruiseCase& c, std::ostream* out) {
    *out << c.name;
}

// In level cruise with PERFORMANCE INIT, LNAV flying the route and the levers holding VNAV's
// command, PROGRESS's DEST line read every 20 s counts down with the clock: between two readings
// the time shown falls by the time between them, within the minute each shows and the share of
// that time the predictions may be off. Through the reversals the line leapt by minutes.
class LevelCruiseDestination : public CduFlight,
                               public testing::WithParamInterface<LevelCruiseCase> {};

TEST_P(LevelCruiseDestination, TheDestinationTimeCountsDownWithTheClock) {
    constexpr double kReadInterval = 20.0;
    const LevelCruiseCase& c = GetParam();
    const std::vector<TypedFix> fixes = routeFixes(c.legs);
    const double speed = crewSpeedLimit(c.altitude);
    ASSERT_NO_FATAL_FAILURE(
        startInWindOnTypedRoute(typedPositions(fixes), c.altitude, speed, c.windFrom, c.windKnots));
    if (c.performance) {
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(c.altitude)));
    }
    engageLnav();
    const FlightPlan& plan = activeFlightPlan;
    struct Reading {
        double at;
        int minutes;
        std::string fix;
    };
    std::vector<Reading> readings;
    double lastRead = -kReadInterval;
    flight.flyUntil(
        3 * 3600.0, [&] { return plan.activeLeg + 1 >= plan.legCount(); },
        [&] {
            const int32_t command = fms().vnav().state.speedCommandIas;
            flight.holdSpeed(command > 0 ? std::min<double>(command, speed) : speed);
            const double seconds = flight.simulator().simulatorSeconds();
            if (seconds - lastRead < kReadInterval) {
                return;
            }
            lastRead = seconds;
            cduKey(cdu_key::kProg);
            if (const std::optional<int> minutes = minutesShown(row(4))) {
                readings.push_back({seconds, *minutes, activeFix()});
            }
        });
    ASSERT_GT(readings.size(), 2u);
    std::printf("%s: DEST read every %.0f s in level cruise\n", c.name, kReadInterval);
    double worst = 0.0;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        const Reading& a = readings[i - 1];
        const Reading& b = readings[i];
        const double between = b.at - a.at;
        // The times shown are whole minutes cut short: what fell can be a minute more or less.
        const double fell = 60.0 * (a.minutes - b.minutes);
        const double off = std::max(std::fabs(fell - between) - 60.0, 0.0);
        worst = std::max(worst, off);
        std::printf("  %6.0f s on the leg to %-7s %3d min -> %3d min (%4.0f s outside)\n", b.at,
                    b.fix.c_str(), a.minutes, b.minutes, off);
        EXPECT_LE(off, kPredictedTimeTolerance * 60.0 * b.minutes)
            << "on the leg to " << b.fix << " at " << b.at << " s";
    }
    std::printf("%s: worst %.0f s outside\n", c.name, worst);
}

// The reversals of the large-turn table at FL250 in its 77-kt wind (a 7.4-nm leg between a turn
// of 171 degrees and one of 169, a turn of 144 onto the 12.2-nm last leg, each drawn far longer
// than its leg), with PERFORMANCE INIT and without; the turns of 125 to 170 degrees onto legs of
// 4 to 12 nm of the large-turn table's reported route at FL150 in 40 kt, without.
INSTANTIATE_TEST_SUITE_P(Reversals, LevelCruiseDestination,
                         testing::ValuesIn(tableRows(std::vector{
                             LevelCruiseCase{"ReversalsAtFL250In77Kt", kReversalLegs, 25000.0,
                                             294.0, 77.0, true},
                             LevelCruiseCase{"ReversalsAtFL250In77KtWithoutPerformance",
                                             kReversalLegs, 25000.0, 294.0, 77.0, false},
                             LevelCruiseCase{"SharpTurnsAtFL150In40KtWithoutPerformance",
                                             kSharpTurnLegs, 15000.0, 200.0, 40.0, false}})),
                         [](const auto& info) { return std::string(info.param.name); });

// The stand-in's tables measured, then the aircraft placed at the altitude and airspeed with the
// autopilot engaged in VS.
void measureAndStartInVerticalSpeed(FlightScenario& flight, FmsPerf& tables, double altitude,
                                    double knots) {
    StandInPerformance::measure(flight.simulator(), tables, StandInProfile{});
    flight.startInFlight(47.0, 8.0, altitude, 90.0, knots);
    flight.pressAutopilotEngage();
    flight.fd().selectVerticalSpeedMode(true);
}

struct IdleDescentCase {
    double altitude;
    double knots;
};

// A descent at idle on a 3-degree path, in VS at the nearest step to the path's rate, burns in
// the 1000 ft about each altitude what the stand-in's measured descent cell says: the FADEC
// holds the engines at its flight idle however little thrust the path needs.
class IdleDescentFuel : public testing::TestWithParam<IdleDescentCase> {
protected:
    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kPoundsPerKg; }
    // Flies down through the 1000 ft about the case's altitude, the crew doing `pilot` each frame,
    // and gives the fuel burned in them; false where the descent did not get there in time.
    bool burnThroughThousandFeet(double secondsToTop, double& burned,
                                 const std::function<void()>& pilot = {}) {
        const double altitude = GetParam().altitude;
        if (!flight.flyUntil(
                secondsToTop, [&] { return flight.altitudeFeet() <= altitude + 500.0; }, pilot)) {
            return false;
        }
        const double fuelAtTop = fuelOnBoard();
        if (!flight.flyUntil(
                120.0, [&] { return flight.altitudeFeet() <= altitude - 500.0; }, pilot)) {
            return false;
        }
        burned = fuelAtTop - fuelOnBoard();
        return true;
    }
    // What the measured descent cell gives for the 1000 ft about the case's altitude.
    static float descentCell(const FmsPerf& tables) {
        const IdleDescentCase& c = GetParam();
        return tables.descentStep(0.0f, static_cast<float>(c.knots), static_cast<float>(c.altitude),
                                  1000.0f);
    }

    static constexpr double kPoundsPerKg = 1.0 / 0.45359237;
    FlightScenario flight;
};

TEST_P(IdleDescentFuel, EachThousandFeetBurnsWhatTheDescentCellSays) {
    const IdleDescentCase& c = GetParam();
    FmsPerf tables;
    measureAndStartInVerticalSpeed(flight, tables, c.altitude + 1500.0, c.knots);
    flight.setThrustLevers(Fadec::kIdleMaxAngle);
    const double pathRate = flight.aircraft().adc()->trueAirspeed * sim::kFeetPerNm / 60.0 *
                            std::tan(3.0 * kRadiansPerDegree);
    flight.fd().setVerticalSpeedTarget(-static_cast<int32_t>(std::lround(pathRate / 100.0)) * 100);
    double burned = 0.0;
    ASSERT_TRUE(burnThroughThousandFeet(120.0, burned));
    const float cell = descentCell(tables);
    std::printf("idle descent through %.0f ft at %.0f kt (%.0f kt now): %.1f lb burned, cell %.1f "
                "lb (%+.1f %%)\n",
                c.altitude, c.knots, flight.indicatedKnots(), burned, cell,
                100.0 * (cell / burned - 1.0));
    EXPECT_NEAR(cell, burned, kPredictedFuelTolerance * burned);
}

// High up and slow, where a 3-degree path needs less thrust than flight idle gives.
INSTANTIATE_TEST_SUITE_P(Cells, IdleDescentFuel,
                         testing::Values(IdleDescentCase{30000.0, 220.0},
                                         IdleDescentCase{25000.0, 220.0},
                                         IdleDescentCase{35000.0, 250.0}));

// Low down, where the path needs more thrust than idle, the levers hold the speed down the
// 3-degree path, and the 1000 ft about each altitude burn what the cell says. The true airspeed
// falls with the height at one indicated airspeed: measured without the energy that gives back,
// the cells gave 4.5 to 5 % more than was burned here.
class HeldSpeedDescentFuel : public IdleDescentFuel {};

TEST_P(HeldSpeedDescentFuel, EachThousandFeetBurnsWhatTheDescentCellSays) {
    constexpr double kCellTolerance = 0.03;
    const IdleDescentCase& c = GetParam();
    FmsPerf tables;
    measureAndStartInVerticalSpeed(flight, tables, c.altitude + 2500.0, c.knots);
    // The 3-degree path's rate at the true airspeed of the band's middle.
    const sim::AirState air = flight.simulator().atmosphere.at(c.altitude);
    const double trueAirspeed =
        sim::Atmosphere::machFromCalibrated(c.knots, air.staticPressurePsi) * air.soundSpeedKnots;
    const double pathRate =
        trueAirspeed * sim::kFeetPerNm / 60.0 * std::tan(3.0 * kRadiansPerDegree);
    flight.fd().setVerticalSpeedTarget(-static_cast<int32_t>(std::lround(pathRate)));
    const auto pilot = [&] {
        flight.holdSpeed(c.knots);
    };
    double burned = 0.0;
    ASSERT_TRUE(burnThroughThousandFeet(180.0, burned, pilot));
    const float cell = descentCell(tables);
    std::printf("descent holding %.0f kt through %.0f ft (%.0f kt now): %.1f lb burned, cell "
                "%.1f lb (%+.1f %%)\n",
                c.knots, c.altitude, flight.indicatedKnots(), burned, cell,
                100.0 * (cell / burned - 1.0));
    EXPECT_NEAR(flight.indicatedKnots(), c.knots, 2.0);
    EXPECT_NEAR(cell, burned, kCellTolerance * burned);
}

INSTANTIATE_TEST_SUITE_P(Cells, HeldSpeedDescentFuel,
                         testing::Values(IdleDescentCase{6000.0, 240.0},
                                         IdleDescentCase{4000.0, 210.0}));

struct RateDescentCase {
    const char* name;
    double top;
    double bottom;
    double knots;
    int32_t feetPerMinute;
};

// Down a few thousand feet in VS, the levers holding the speed, at rates either side of where idle
// begins: what the tables price for the time and the height given back is what the stand-in
// burns. Shallower than idle the engines give what the drag leaves over the height's share;
// steeper they stay at idle and the speed creeps up. Priced as idle wherever the climb tables'
// line through level flight had reached it, FL290 to FL250 came out 16 % short at 1,000 ft a
// minute and 24 % short at 1,500, FL160 to FL120 at 1,000 ft a minute 14 % short.
class RateDescentFuel : public testing::TestWithParam<RateDescentCase> {
protected:
    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kPoundsPerKg; }
    // The true airspeed (kt) of the airspeed flown now, at the altitude it is taken for.
    float trueAirspeedAt(double altitude) {
        return static_cast<float>(conditions.trueAirspeed(
            static_cast<float>(flight.indicatedKnots()), static_cast<float>(altitude)));
    }

    static constexpr double kPoundsPerKg = 1.0 / 0.45359237;
    FlightScenario flight;
    PerfConditions conditions;
};

TEST_P(RateDescentFuel, BurnsWhatTheTablesPriceForTheHeightAndTime) {
    const RateDescentCase& c = GetParam();
    FmsPerf tables;
    measureAndStartInVerticalSpeed(flight, tables, c.top + 1500.0, c.knots);
    flight.fd().setVerticalSpeedTarget(-c.feetPerMinute);
    const auto pilot = [&] {
        flight.holdSpeed(c.knots);
    };
    ASSERT_TRUE(flight.flyUntil(
        180.0, [&] { return flight.altitudeFeet() <= c.top; }, pilot));
    const double fuelAtTop = fuelOnBoard();
    const float speedAtTop = trueAirspeedAt(c.top);
    const float weight = static_cast<float>(flight.simulator().flight.mass() * kPoundsPerKg);
    const double start = flight.simulator().simulatorSeconds();
    ASSERT_TRUE(flight.flyUntil(
        600.0, [&] { return flight.altitudeFeet() <= c.bottom; }, pilot));
    const double seconds = flight.simulator().simulatorSeconds() - start;
    const double burned = fuelAtTop - fuelOnBoard();
    // What the airspeed gained or lost on the way is given back or paid for too.
    const float givenUp = static_cast<float>(c.top - c.bottom) -
                          speedChangeFeet(speedAtTop, trueAirspeedAt(c.bottom));
    const std::optional<float> priced = tables.heldSpeedDescentFuel(
        weight, static_cast<float>(c.knots), static_cast<float>(c.top + c.bottom) / 2.0f, givenUp,
        static_cast<float>(seconds), conditions);
    ASSERT_TRUE(priced.has_value());
    std::printf("%.0f to %.0f ft at %d ft a minute in %.0f s (%.0f kt at the bottom): %.1f lb "
                "burned, %.1f lb priced (%+.1f %%)\n",
                c.top, c.bottom, c.feetPerMinute, seconds, flight.indicatedKnots(), burned, *priced,
                100.0 * (*priced / burned - 1.0));
    EXPECT_NEAR(*priced, burned, kPredictedFuelTolerance * burned);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, RateDescentFuel,
    testing::Values(RateDescentCase{"FL290ToFL250At1000", 29000.0, 25000.0, 270.0, 1000},
                    RateDescentCase{"FL290ToFL250At1500", 29000.0, 25000.0, 270.0, 1500},
                    RateDescentCase{"FL290ToFL250At2000", 29000.0, 25000.0, 270.0, 2000},
                    RateDescentCase{"FL290ToFL250At3000", 29000.0, 25000.0, 270.0, 3000},
                    RateDescentCase{"FL340ToFL320At1000", 34000.0, 32000.0, 250.0, 1000},
                    RateDescentCase{"FL340ToFL320At1500", 34000.0, 32000.0, 250.0, 1500},
                    RateDescentCase{"FL340ToFL320At2500", 34000.0, 32000.0, 250.0, 2500},
                    RateDescentCase{"FL160ToFL120At1000", 16000.0, 12000.0, 250.0, 1000},
                    RateDescentCase{"FL160ToFL120At2000", 16000.0, 12000.0, 250.0, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

// Routes flown from low after the take-off to their last constraint by the crew of
// support/VnavCrew.h: the shipped region's route from ZXOR with a descent added, and seeded
// generated routes of the test region with constraints of every kind on random legs. Each flight
// prints and checks where VNAV starts down against the top of descent the predictions show, how
// each constraint is crossed, and the time and fuel predicted against flown to every fix up to the
// top of descent; past it, the airspeed against VNAV's command and what PROGRESS still showed to
// go to each fix as it was passed. The ZXOR routes and some generated ones are flown again by a
// crew that pulls the levers to idle at the top of descent.
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "core/Format.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "sim/Atmosphere.h"
#include "sim/SimEngines.h"
#include "support/CduInitialisation.h"
#include "support/ConstrainedRoute.h"
#include "support/FlightScenario.h"
#include "support/LevelOffTopWatch.h"
#include "support/NavFixtureFiles.h"
#include "support/PassedTopsWatch.h"
#include "support/SweepDraws.h"
#include "support/TakeOff.h"
#include "support/VnavCrew.h"
#include "support/WindAloft.h"
#include "support/WorstByAir.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr double kRouteTodTolerance = 0.5;
constexpr double kRouteCrossingTolerance = 100.0;
constexpr double kRouteTimeTolerance = 0.05;
constexpr double kRouteFuelTolerance = 0.10;
// Seconds flown from a prediction to the fix it is compared at, at the least: over a shorter
// span the time and fuel measure how the crew moves the levers and the thrust settles, not the
// prediction (a fix 4 s past a new level, 5 % of it is a fifth of a second).
constexpr double kRouteShortestComparison = 60.0;
constexpr double kRoutePoundsPerKg = 1.0 / 0.45359237;
// Seconds a new speed command is given before the airspeed is held against it.
constexpr double kRouteSpeedSettleSeconds = 60.0;
// Knots either side of the command the idle crew's speed stays in: it adds thrust 15 kt below
// and puts the speed brakes out 10 kt above. Levelling at idle at a constraint, the crew's levers
// move 1.5 deg a second, and the speed falls 6 kt past the point it acts at.
constexpr double kRouteIdleSpeedBand = 21.0;
// Nautical miles PROGRESS may still show to a fix as it is passed: the crew reads it once a
// second, and LNAV sequences a fix up to 0.68 nm early in a few generated turns. Held where the
// flight stayed within this of the drawn path.
constexpr double kRouteToFixAtPassage = 0.75;
constexpr double kRouteOnPathNm = 1.0;
// Feet from a new cruise level at which the aircraft counts as there, and the most it may then
// stray from it up to the top of descent: ASEL's capture and ALT's hold.
constexpr double kRouteNewLevelReached = 50.0;
constexpr double kRouteNewLevelHeld = 100.0;
// The preselect the crew sets before a take-off from the runway.
constexpr int32_t kRouteTakeOffPreselect = 7000;

struct PlannedFix {
    std::string ident;
    double latitude = 0.0;
    double longitude = 0.0;
    // As the crew types it on ACTIVE FLT PLAN; empty for none.
    std::string constraint;
};

// A new cruise level ATC gives in flight, which the crew sets on the preselect and types on
// PERFORMANCE INIT.
enum class CruisePhase { Climb, Cruise, NearTopOfDescent, PastTopOfDescent };

const char* phaseName(CruisePhase phase) {
    static constexpr const char* kNames[] = {"in the climb", "in the cruise",
                                             "near the top of descent", "past the top of descent"};
    return kNames[static_cast<int>(phase)];
}

struct CruiseChange {
    CruisePhase phase = CruisePhase::Climb;
    int32_t altitude = 0;
    // When the crew is given it: the share of the climb flown, the seconds after reaching the
    // cruise, the miles still to the top of descent the pages show, or the miles past it.
    double moment = 0.0;
};

struct VnavRouteCase {
    std::string name;
    std::string origin;
    std::string destination;
    // The shipped region's navigation data (data/nd) rather than the test region's.
    bool shippedRegion = false;
    // The origin's place and elevation (ft), where the flight starts.
    double originLatitude = 47.0;
    double originLongitude = 8.0;
    double originElevation = 1410.0;
    // The runway the flight takes off from in TO/GA, with its heading; none where it starts 1,500
    // ft above the origin.
    std::string runway;
    int32_t runwayHeading = 0;
    std::vector<PlannedFix> fixes;
    int32_t cruiseAltitude = 11000;
    // Knots of wind along the route (positive from behind) at the cruise altitude: the crew
    // types it on PERFORMANCE INIT with its altitude.
    double tailWind = 0.0;
    bool windTyped = true;
    // Where the wind blows from (deg) instead of along the route.
    std::optional<double> windFrom;
    // The sky's wind grows with height up to the cruise (windAloft), or is the same at every
    // height.
    bool windGrowsWithHeight = false;
    double gallonsPerTank = 1000.0;
    // The air's temperature off the standard day (deg C) at every height; the crew types it on
    // PERFORMANCE INIT, or leaves ISA DEV as it found it.
    int32_t isaDeviation = 0;
    bool isaDeviationTyped = true;
    DescentLevers levers = DescentLevers::FollowSpeed;
    std::optional<CruiseChange> cruiseChange;
};

std::ostream& operator<<(std::ostream& out, const VnavRouteCase& c) {
    return out << c.name;
}

// Marks a figure past its bound in the printed tables.
const char* over(bool past) {
    return past ? " (over)" : "";
}

struct PredictionTo {
    std::string name;
    double routeDistance = 0.0;
    double time = 0.0;
    double fuel = 0.0;
};

struct FlownAt {
    double seconds = 0.0;
    double fuel = 0.0;
};

// The worst figures of one flight.
struct RouteFigures {
    double topOfDescentOffset = 0.0;
    // The most the distance flown along the route fell back from one frame to the next, and the
    // most the top of climb PROGRESS 2 counts down to moved along the route in one frame of the
    // climb, either way (nm): printed for the place on the route to be judged over the table (a
    // new cruise level moves the top of climb by design).
    double flownFallBack = 0.0;
    double topOfClimbMoved = 0.0;
    double worstCrossing = 0.0;
    double worstTime = 0.0;
    double worstFuel = 0.0;
    // In the descent, once the speed command has stood for a while: the most the airspeed fell
    // below it and rose above it (kt).
    double slowest = 0.0;
    double fastest = 0.0;
    // The least the command PROGRESS showed in the descent lay below the PFD's maximum speed.
    double belowMaximum = 1.0e9;
    // The most PROGRESS showed to go to a fix as the crew last read it before the fix was passed.
    double toFixAtPassage = 0.0;
    std::string toFixAtPassageName;
    // With a new cruise level: the most the altitude strayed from it once reached, up to the
    // top of descent (ft), and the most the pages showed above it (PROGRESS 2's command,
    // ACTIVE FLT PLAN's fixes ahead) from the crew's first reading after the entry.
    std::optional<double> newLevelHeld;
    double pagesAboveNewLevel = 0.0;
};

// The worst figures of a group of flights: those with a new cruise level by the phase it was
// given in (the level's own figures theirs alone), or those in one band of air temperature.
struct WorstOfFlights {
    // The flights with a new cruise level (WorstByAir counts a band's).
    int flights = 0;
    double topOfDescent = 0.0;
    double levelHeld = 0.0;
    // Flights whose descent began before the aircraft reached the new level.
    int levelNeverReached = 0;
    double pagesAbove = 0.0;
    double crossing = 0.0;
    double time = 0.0;
    double fuel = 0.0;

    // The figures a band of air prints.
    void print() const {
        std::printf(
            "worst top of descent %.2f nm, constraint %.0f ft, time %.1f %%, fuel %.1f %%\n",
            topOfDescent, crossing, 100.0 * time, 100.0 * fuel);
    }
};

// The flight asserts where VNAV starts down. The crossings and the predicted against flown time
// and fuel are printed against their bounds (100 ft; 5 and 10 %), each row ending with its worst
// figures, for the guidance and the predictions to be judged over the table.
class VnavRouteFlight : public testing::TestWithParam<VnavRouteCase> {
protected:
    ~VnavRouteFlight() override { resetGlobalFlightPlans(); }

    static std::map<CruisePhase, WorstOfFlights>& cruiseChangeWorst() {
        static std::map<CruisePhase, WorstOfFlights> worst;
        return worst;
    }
    static void TearDownTestSuite() {
        WorstByAir<WorstOfFlights>::ofSuite().print("");
        for (const auto& [phase, worst] : cruiseChangeWorst()) {
            std::printf("new cruise level %s, %d flights: worst top of descent %.2f nm, "
                        "level held %.0f ft (never reached in %d), pages above it %.0f ft, "
                        "constraint %.0f ft, time %.1f %%, fuel %.1f %%\n",
                        phaseName(phase), worst.flights, worst.topOfDescent, worst.levelHeld,
                        worst.levelNeverReached, worst.pagesAbove, worst.crossing,
                        100.0 * worst.time, 100.0 * worst.fuel);
        }
        cruiseChangeWorst().clear();
    }

    Fms& fms() { return *flight.aircraft().fms(); }
    const VnavState& vnav() { return fms().vnav().state; }
    const FlightPlan& plan() const { return activeFlightPlan; }
    double fuelOnBoard() { return flight.simulator().engines.fuelWeightKg() * kRoutePoundsPerKg; }
    FlownAt now() { return {flight.simulator().simulatorSeconds(), fuelOnBoard()}; }
    double routeDistance() {
        return routePosition(plan(), fms().position.latitude, fms().position.longitude,
                             fms().lnavState()->legAlongTrack);
    }

    // 1,500 ft above the origin on the course to the first fix at 200 kt, the route loaded and
    // LNAV flying it, PERFORMANCE INIT and the wind typed, CONFIRM INIT.
    void start(const VnavRouteCase& c) {
        if (c.shippedRegion) {
            platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                         navSchema() +
                                             readText(kFixtures / "../../data/nd/region.sql"));
        }
        for (const PlannedFix& fix : c.fixes) {
            fixes.push_back(
                {{fix.ident.c_str(), fix.latitude, fix.longitude}, fix.constraint.c_str()});
        }
        route.emplace(flight, fixes, c.origin, c.destination);
        const double course =
            GcNav::courseBetween(c.fixes.front().latitude, c.fixes.front().longitude,
                                 c.fixes.back().latitude, c.fixes.back().longitude);
        windFrom = c.windFrom.value_or(c.tailWind >= 0.0 ? course + 180.0 : course);
        if (c.windGrowsWithHeight) {
            flight.simulator().atmosphere.setWindLayers(
                windAloft(c.originElevation, c.cruiseAltitude, windFrom, std::fabs(c.tailWind)));
        } else {
            flight.simulator().atmosphere.setWind(std::fmod(windFrom, 360.0),
                                                  std::fabs(c.tailWind));
        }
        flight.simulator().engines.setFuel(c.gallonsPerTank);
        flight.simulator().atmosphere.setTemperatureDeviation(c.isaDeviation);
        const double heading =
            GcNav::courseBetween(c.originLatitude, c.originLongitude, c.fixes.front().latitude,
                                 c.fixes.front().longitude);
        if (c.runway.empty()) {
            ASSERT_TRUE(route->flyOnto(profile, c.originLatitude, c.originLongitude,
                                       c.originElevation + 1500.0, heading, 200.0));
        } else {
            ASSERT_TRUE(route->saveStandInTables(profile));
            ASSERT_TRUE(flight.startOnRunway(c.origin, c.runway)) << c.runway;
            ASSERT_TRUE(route->load());
            flight.setAltitudePreselect(kRouteTakeOffPreselect);
        }
        const char* refusal = route->enterWeightsAndCruise(c.cruiseAltitude);
        ASSERT_EQ(refusal, nullptr) << refusal;
        if (c.windTyped) {
            const auto direction = static_cast<int32_t>(std::lround(std::fmod(windFrom, 360.0)));
            const auto speed = static_cast<int32_t>(std::lround(std::fabs(c.tailWind)));
            ASSERT_TRUE(route->typeCruiseWind(direction, speed)) << direction << "/" << speed;
            if (c.windGrowsWithHeight) {
                ASSERT_TRUE(route->typeCruiseWindAltitude(c.cruiseAltitude));
            }
        }
        if (c.isaDeviation != 0 && c.isaDeviationTyped) {
            ASSERT_TRUE(route->typeIsaDeviation(c.isaDeviation)) << c.isaDeviation;
        }
        confirmPerformanceByKeys(fms());
        if (!c.runway.empty()) {
            ASSERT_NO_FATAL_FAILURE(
                takeOffInToGa(flight, kRouteTakeOffPreselect, c.originElevation, c.runwayHeading));
            flight.fd().selectNavigationSource(1, true);
            flight.pressKey(kNavModeEvent);
        }
        ASSERT_TRUE(fms().predictionsAvailable());
        lastActiveLeg = plan().activeLeg;
        crossingLeg = plan().activeLeg;
        crossings.resize(fixes.size());
    }

    // The flaps come up 1,000 ft above the field after a take-off from the runway.
    void raiseFlapsWhenClear() {
        const VnavRouteCase& c = GetParam();
        if (!c.runway.empty() && !flapsUp && flight.altitudeFeet() > c.originElevation + 1000.0) {
            flight.pressKey(kFlapsDecrementEvent);
            flapsUp = true;
        }
    }

    // Once a frame.
    void record() {
        const PerfInit& perf = fms().perfInit();
        noteCrossings();
        const double position = routeDistance();
        giveNewCruiseLevel(position);
        noteNewLevel();
        notePointerAtEntry();
        if (!perf.descentStarted) {
            predictedTod = fms().predictions().route[PerfPrediction::TodDistance];
        } else if (!descentStarted) {
            descentStarted = position;
            nextTodAtStart = vnav().distanceToTod;
        }
        tops.observe(vnav(), perf,
                     given ? GetParam().cruiseChange->altitude : GetParam().cruiseAltitude);
        if (!pathDown && perf.descentStarted && vnav().requiredVerticalSpeed <= -100.0) {
            pathDown = position;
        }
        noteRoutePlace();
        notePrediction();
        noteFlown(position);
        notePredictionAtFix();
        noteDescentSpeed();
        noteDistanceShownAtPassage();
    }

    // ATC's new level at the drawn moment. What was predicted before it is dropped: the time
    // and fuel are compared from the first prediction after it.
    void giveNewCruiseLevel(double position) {
        const std::optional<CruiseChange>& change = GetParam().cruiseChange;
        if (!change || given ||
            (crew.pastTopOfDescent() && change->phase != CruisePhase::PastTopOfDescent)) {
            return;
        }
        const PerfInit& perf = fms().perfInit();
        const double start = GetParam().originElevation + 1500.0;
        bool due = false;
        switch (change->phase) {
        case CruisePhase::Climb:
            due = !perf.cruiseReached &&
                  flight.altitudeFeet() >=
                      start + change->moment * (GetParam().cruiseAltitude - start);
            break;
        case CruisePhase::Cruise:
            if (perf.cruiseReached && !cruiseReachedAt) {
                cruiseReachedAt = flight.simulator().simulatorSeconds();
            }
            due = cruiseReachedAt &&
                  flight.simulator().simulatorSeconds() - *cruiseReachedAt >= change->moment;
            break;
        case CruisePhase::NearTopOfDescent:
            due = perf.cruiseReached && predictedTod - position <= change->moment;
            break;
        case CruisePhase::PastTopOfDescent:
            due = perf.descentStarted && position - predictedTod >= change->moment;
            break;
        }
        if (!due) {
            return;
        }
        crew.giveCruiseAltitude(change->altitude);
        tops.newProfile();
        given = true;
        std::printf("%s: cruise %d given %s at %.0f ft, %.1f nm before the top of "
                    "descent\n",
                    GetParam().name.c_str(), change->altitude, phaseName(change->phase),
                    flight.altitudeFeet(), predictedTod - position);
        startMoment.reset();
        predicted.clear();
        flown.clear();
        atFixes.clear();
        awaiting.clear();
        predictionTimeBeforeClimb = fms().predictions().time;
    }

    // The distance flown and the one to the top of climb, as PROGRESS counts them.
    void noteRoutePlace() {
        const double flownNow = fms().routeDistanceFlown();
        if (lastFlown) {
            figures.flownFallBack = std::max(figures.flownFallBack, *lastFlown - flownNow);
        }
        lastFlown = flownNow;
        if (crew.cruiseTypedAt() != levelTypedAt) {
            levelTypedAt = crew.cruiseTypedAt();
            levelOffTop.newProfile(fms().predictions().time);
        }
        const bool climbing = !fms().perfInit().climbDone && fms().predictionsAvailable();
        levelOffTop.observe(flight.simulator().simulatorSeconds(), climbing,
                            fms().predictions().route[PerfPrediction::TocDistance],
                            fms().predictions().time);
        if (!climbing) {
            lastTopOfClimb.reset();
            return;
        }
        const double topOfClimb = fms().predictions().route[PerfPrediction::TocDistance];
        if (lastTopOfClimb) {
            figures.topOfClimbMoved =
                std::max(figures.topOfClimbMoved, std::fabs(topOfClimb - *lastTopOfClimb));
        }
        lastTopOfClimb = topOfClimb;
    }

    // From the crew's first reading after the entry to the top of descent: the pages show nothing
    // above the new level, and once there the aircraft holds it.
    void notePointerAtEntry() {
        constexpr double kPointerFeetPerUnit = 400.0 / 120.0;
        const double pointer = fms().vnav().deviationScale * kPointerFeetPerUnit;
        const std::optional<double> typedAt = crew.cruiseTypedAt();
        if (typedAt && !pointerAtEntry) {
            pointerAtEntry = pointerFeet;
        }
        if (typedAt && flight.simulator().simulatorSeconds() - *typedAt < 10.0) {
            pointerAfterEntry = std::max(pointerAfterEntry.value_or(-1.0e9), pointer);
        }
        pointerFeet = pointer;
    }

    void noteNewLevel() {
        const std::optional<double> changedAt = crew.cruiseTypedAt();
        if (!changedAt || crew.pastTopOfDescent() || fms().perfInit().descentStarted) {
            return;
        }
        const double level = GetParam().cruiseChange->altitude;
        if (flight.simulator().simulatorSeconds() - *changedAt > 2.0) {
            const double shown =
                std::max(crew.commandAltitudeRead(), crew.highestAltitudeShownAhead());
            figures.pagesAboveNewLevel = std::max(figures.pagesAboveNewLevel, shown - level);
        }
        const double off = std::fabs(flight.altitudeFeet() - level);
        if (figures.newLevelHeld || off < kRouteNewLevelReached) {
            figures.newLevelHeld = std::max(figures.newLevelHeld.value_or(0.0), off);
        }
    }

    // A fix is passed where LNAV moves on to the next leg: PROGRESS has counted its distance
    // down by then, in a turn as on a straight leg.
    void noteDistanceShownAtPassage() {
        const std::size_t leg = plan().activeLeg;
        if (leg != legShown && legShown < fixes.size()) {
            if (const std::optional<double> shown = shownToFix) {
                if (*shown > figures.toFixAtPassage) {
                    figures.toFixAtPassage = *shown;
                    figures.toFixAtPassageName = fixes[legShown].fix.ident;
                }
            }
        }
        legShown = leg;
        shownToFix = crew.distanceToFixRead();
    }

    // The airspeed against VNAV's command, as PROGRESS shows it, past the top of descent, once
    // the command has stood long enough for the crew to reach it.
    void noteDescentSpeed() {
        const double now = flight.simulator().simulatorSeconds();
        const double command = std::round(crew.speedCommandRead());
        if (crew.pastTopOfDescent()) {
            figures.belowMaximum = std::min(figures.belowMaximum,
                                            flight.aircraft().adc()->maxOperatingSpeed - command);
        }
        if (!crew.pastTopOfDescent() || command != commandHeld) {
            commandHeld = command;
            commandSince = now;
            return;
        }
        if (now - commandSince >= kRouteSpeedSettleSeconds) {
            const double off = flight.indicatedKnots() - command;
            figures.slowest = std::min(figures.slowest, off);
            figures.fastest = std::max(figures.fastest, off);
        }
    }

    // A fix is crossed where LNAV sequences it, as the plan records its crossing altitude and the
    // flight monitor judges it: in a wide turn the aircraft comes nearest to the fix later, on
    // the next leg, where VNAV's path already descends (draw 18's G8J: sequenced 5.67 nm out at
    // 21,721 ft, nearest 3.83 nm 46 s later at 20,415).
    void noteCrossings() {
        const std::size_t leg = plan().activeLeg;
        if (leg == crossingLeg + 1 && crossingLeg < fixes.size()) {
            const auto& state = flight.simulator().flight.state();
            const RouteFix& fix = fixes[crossingLeg].fix;
            crossings[crossingLeg] = {GcNav::distanceBetween(state.latitude, state.longitude,
                                                             fix.latitude, fix.longitude),
                                      flight.altitudeFeet(), flight.indicatedKnots()};
        }
        crossingLeg = leg;
    }

    // The first prediction once the climb runs at VNAV's speed, summed fix by fix up to its top
    // of descent.
    void notePrediction() {
        const bool steady = vnav().speedCommandIas > 0 &&
                            std::fabs(flight.indicatedKnots() - vnav().speedCommandIas) < 2.0 &&
                            flight.altitudeFeet() > 3000.0;
        if (!steady) {
            predictionTimeBeforeClimb = fms().predictions().time;
            return;
        }
        if (startMoment || fms().predictions().time == predictionTimeBeforeClimb) {
            return;
        }
        startMoment = now();
        const double tod = fms().predictions().route[PerfPrediction::TodDistance];
        double distance = plan().legStartDistance(plan().activeLeg);
        PredictionTo sum;
        firstLeg = plan().activeLeg;
        for (std::size_t i = plan().activeLeg; i < fixes.size(); ++i) {
            distance += plan().legs[i].pathLength();
            if (distance > tod) {
                break;
            }
            sum.name = fixes[i].fix.ident;
            sum.routeDistance = distance;
            sum.time += plan().planned(i).prediction.time;
            sum.fuel += plan().planned(i).prediction.fuel;
            predicted.push_back(sum);
        }
        predicted.push_back({"T/D", tod, fms().predictions().route[PerfPrediction::TodTime],
                             fms().predictions().route[PerfPrediction::TodFuel]});
        flown.resize(predicted.size());
        nearest.assign(predicted.size(), 1.0e9);
    }
    // A fly-by fix is passed abeam: each is timed where the aircraft came nearest to it on its leg
    // or the next, the top of descent where the route distance reaches the one predicted last.
    // The turns ahead are laid out again for the wind met on the way up, which counts the miles
    // to the same top of descent afresh (2.2 nm fewer over five turns in 69 kt at FL210).
    void noteFlown(double position) {
        if (!startMoment || reachedTod) {
            return;
        }
        const auto& state = flight.simulator().flight.state();
        for (std::size_t i = 0; i + 1 < predicted.size(); ++i) {
            const std::size_t leg = firstLeg + i;
            if (plan().activeLeg != leg && plan().activeLeg != leg + 1) {
                continue;
            }
            const RouteFix& fix = fixes[leg].fix;
            const double distance = GcNav::distanceBetween(state.latitude, state.longitude,
                                                           fix.latitude, fix.longitude);
            if (distance < nearest[i]) {
                nearest[i] = distance;
                flown[i] = now();
            }
        }
        if (position >= predictedTod) {
            flown.back() = now();
            reachedTod = true;
        }
    }
    // The first prediction after each fix: time and fuel from there to the top of descent.
    void notePredictionAtFix() {
        if (plan().activeLeg != lastActiveLeg && startMoment && !reachedTod) {
            awaiting = fixes[std::min(lastActiveLeg, fixes.size() - 1)].fix.ident;
        }
        lastActiveLeg = plan().activeLeg;
        if (!awaiting.empty() && fms().predictions().time != lastPredictionTime) {
            atFixes.push_back({{awaiting, fms().predictions().route[PerfPrediction::TodDistance],
                                fms().predictions().route[PerfPrediction::TodTime],
                                fms().predictions().route[PerfPrediction::TodFuel]},
                               now()});
            awaiting.clear();
        }
        lastPredictionTime = fms().predictions().time;
    }

    static bool longEnough(const FlownAt& from, const FlownAt& to) {
        return to.seconds - from.seconds >= kRouteShortestComparison;
    }

    void compare(const PredictionTo& p, const FlownAt& from, const FlownAt& to) {
        const double time = to.seconds - from.seconds;
        const double fuel = from.fuel - to.fuel;
        const double timeError = p.time / time - 1.0;
        const double fuelError = p.fuel / fuel - 1.0;
        std::printf("  %-5s %6.1f nm  time %6.0f / %6.0f s %+6.1f %%%s   fuel %6.0f / %6.0f lb "
                    "%+6.1f %%%s\n",
                    p.name.c_str(), p.routeDistance, p.time, time, 100.0 * timeError,
                    over(std::fabs(timeError) > kRouteTimeTolerance), p.fuel, fuel,
                    100.0 * fuelError, over(std::fabs(fuelError) > kRouteFuelTolerance));
        figures.worstTime = std::max(figures.worstTime, std::fabs(timeError));
        figures.worstFuel = std::max(figures.worstFuel, std::fabs(fuelError));
    }

    void noteWorstByAir(int32_t isaDeviation) {
        WorstOfFlights& worst = WorstByAir<WorstOfFlights>::ofSuite().flownIn(isaDeviation);
        worst.topOfDescent = std::max(worst.topOfDescent, std::fabs(*pathDown - predictedTod));
        worst.crossing = std::max(worst.crossing, figures.worstCrossing);
        worst.time = std::max(worst.time, figures.worstTime);
        worst.fuel = std::max(worst.fuel, figures.worstFuel);
    }

    void checkNewLevel(const CruiseChange& change) {
        const std::string& name = GetParam().name;
        ASSERT_TRUE(crew.cruiseTypedAt() && crew.cruiseTaken())
            << name << ": PERFORMANCE INIT did not take the new level";
        std::printf("%s: new cruise %d given %s: %s, pages %.0f ft above it at most; VNAV's "
                    "pointer %+.0f ft as it was typed, %+.0f ft at most over the next 10 s\n",
                    name.c_str(), change.altitude, phaseName(change.phase),
                    figures.newLevelHeld
                        ? format("held within %.0f ft once reached", *figures.newLevelHeld).c_str()
                        : "never reached",
                    figures.pagesAboveNewLevel, pointerAtEntry.value_or(0.0),
                    pointerAfterEntry.value_or(0.0));
        WorstOfFlights& worst = cruiseChangeWorst()[change.phase];
        ++worst.flights;
        worst.topOfDescent = std::max(worst.topOfDescent, std::fabs(*pathDown - predictedTod));
        worst.levelHeld = std::max(worst.levelHeld, figures.newLevelHeld.value_or(0.0));
        worst.levelNeverReached += figures.newLevelHeld ? 0 : 1;
        worst.pagesAbove = std::max(worst.pagesAbove, figures.pagesAboveNewLevel);
        worst.crossing = std::max(worst.crossing, figures.worstCrossing);
        worst.time = std::max(worst.time, figures.worstTime);
        worst.fuel = std::max(worst.fuel, figures.worstFuel);
        EXPECT_LE(figures.pagesAboveNewLevel, 0.0) << name;
        // Past the top of descent the new level's own top lies where the path passes it: there
        // is no level part to hold.
        if (change.phase != CruisePhase::PastTopOfDescent) {
            ASSERT_TRUE(figures.newLevelHeld) << name << ": the new level was never reached";
            EXPECT_LE(*figures.newLevelHeld, kRouteNewLevelHeld) << name;
        }
    }

    void fly(const VnavRouteCase& c) {
        std::size_t lastConstrained = 0;
        for (std::size_t i = 0; i < c.fixes.size(); ++i) {
            if (!c.fixes[i].constraint.empty()) {
                lastConstrained = i;
            }
        }
        const bool arrived = flight.flyUntil(
            7200.0, [&] { return plan().activeLeg > lastConstrained; },
            [this] {
                crew.fly();
                raiseFlapsWhenClear();
                record();
            });
        ASSERT_TRUE(arrived) << c.name << ": stopped at " << routeDistance() << " nm, "
                             << flight.altitudeFeet() << " ft";
        // The last constraint's fix sequenced in the frame that ended the flight.
        noteCrossings();
        ASSERT_TRUE(descentStarted && pathDown && startMoment && reachedTod) << c.name;
        figures.topOfDescentOffset = *pathDown - predictedTod;
        std::printf("%s: top of descent predicted at %.2f nm; VNAV's distance to the next one %.2f "
                    "nm once passed, to one passed %.2f nm at most (%d ft); descent started at "
                    "%+.2f nm, path down at %+.2f nm\n",
                    c.name.c_str(), predictedTod, nextTodAtStart, tops.worstCount(),
                    tops.worstTop(), *descentStarted - predictedTod, figures.topOfDescentOffset);
        for (std::size_t i = 0; i < c.fixes.size(); ++i) {
            const LegConstraints typed = route->typedConstraint(i);
            if (!typed.hasAltitude) {
                continue;
            }
            const double crossed = crossings[i].altitude;
            double error = crossed - typed.altitude;
            if (typed.kind == kAltitudeAtOrAbove) {
                error = std::min(error, 0.0);
            } else if (typed.kind == kAltitudeAtOrBelow) {
                error = std::max(error, 0.0);
            }
            std::printf(
                "%s: %s %s crossed at %.0f ft (%+.0f ft off)%s, sequenced %.2f nm from it\n",
                c.name.c_str(), c.fixes[i].ident.c_str(), c.fixes[i].constraint.c_str(), crossed,
                error, over(std::fabs(error) > kRouteCrossingTolerance), crossings[i].distance);
            figures.worstCrossing = std::max(figures.worstCrossing, std::fabs(error));
        }
        std::printf("%s: predicted as the climb settled against flown:\n", c.name.c_str());
        for (std::size_t i = 0; i < predicted.size(); ++i) {
            if (longEnough(*startMoment, flown[i])) {
                compare(predicted[i], *startMoment, flown[i]);
            }
        }
        std::printf("%s: predicted at each fix against flown to the top of descent:\n",
                    c.name.c_str());
        for (const auto& [p, at] : atFixes) {
            if (longEnough(at, flown.back())) {
                compare(p, at, flown.back());
            }
        }
        std::printf("%s: worst: top of descent %+.2f nm, constraint %.0f ft, time %.1f %%, fuel "
                    "%.1f %%, descent speed %+.0f / %+.0f kt off the command%s, the command %.0f "
                    "kt below VMO, speed brakes %.0f s, PROGRESS %.2f nm to %s as it was passed\n",
                    c.name.c_str(), figures.topOfDescentOffset, figures.worstCrossing,
                    100.0 * figures.worstTime, 100.0 * figures.worstFuel, figures.slowest,
                    figures.fastest, over(figures.fastest > kRouteIdleSpeedBand),
                    figures.belowMaximum, crew.speedBrakeSeconds(), figures.toFixAtPassage,
                    figures.toFixAtPassageName.c_str());
        std::printf("%s: distance flown fell back %.2f nm at most, the top of climb moved %.2f nm "
                    "in a frame at most and %.2f nm in the level-off's last two minutes\n",
                    c.name.c_str(), figures.flownFallBack, figures.topOfClimbMoved,
                    levelOffTop.worstMove());
        noteWorstByAir(c.isaDeviation);
        if (c.cruiseChange) {
            checkNewLevel(*c.cruiseChange);
        }
        EXPECT_NEAR(*pathDown, predictedTod, kRouteTodTolerance) << c.name;
        EXPECT_LE(levelOffTop.worstMove(), LevelOffTopWatch::kAllowanceNm)
            << c.name << ": the top of climb moved in the level-off's last two minutes";
        EXPECT_NEAR(*descentStarted, predictedTod, kRouteTodTolerance) << c.name;
        EXPECT_LE(tops.worstCount(), PassedTopsWatch::kAllowanceNm)
            << c.name << ": VNAV's distance to the top of descent at " << tops.worstTop()
            << " ft back up once passed";
        // PROGRESS counts along the drawn path: it is held to that where LNAV flew the path.
        if (flight.monitor.worstPathDistance() <= kRouteOnPathNm) {
            EXPECT_LE(figures.toFixAtPassage, kRouteToFixAtPassage)
                << c.name << ": PROGRESS at " << figures.toFixAtPassageName;
        }
        // Faster than the command is printed against the band: the command falls where the path
        // is too steep to slow down on, with either crew.
        if (c.levers == DescentLevers::Idle) {
            EXPECT_GE(figures.slowest, -kRouteIdleSpeedBand) << c.name;
        }
        // A command at the maximum speed is one the overspeed protection takes over from.
        EXPECT_GT(figures.belowMaximum, 0.0) << c.name;
        // The predictions take the typed wind growing with height from the ground up to the
        // cruise, as real winds do: a typed wind the same at every height is printed, not held to
        // them. A wind not typed is the one measured, taken at every height.
        if (c.tailWind == 0.0 || c.windGrowsWithHeight || !c.windTyped) {
            EXPECT_LE(figures.worstTime, kRouteTimeTolerance) << c.name;
            EXPECT_LE(figures.worstFuel, kRouteFuelTolerance) << c.name;
        }
    }

    FlightScenario flight;
    bool flapsUp = false;
    StandInProfile profile;
    std::vector<ConstrainedFix> fixes;
    std::vector<FixPassage> crossings;
    std::size_t crossingLeg = 0;
    std::optional<ConstrainedRoute> route;
    VnavCrew crew{flight, profile.climbFeetPerMinute, GetParam().cruiseAltitude, GetParam().levers};
    double windFrom = 0.0;
    double predictedTod = 0.0;
    std::optional<double> descentStarted;
    std::optional<double> pathDown;
    double nextTodAtStart = 0.0;
    PassedTopsWatch tops;
    LevelOffTopWatch levelOffTop;
    // When the crew typed the new cruise level the top of climb was last watched from.
    std::optional<double> levelTypedAt;
    uint32_t predictionTimeBeforeClimb = 0;
    std::optional<FlownAt> startMoment;
    std::size_t firstLeg = 0;
    std::vector<PredictionTo> predicted;
    std::vector<FlownAt> flown;
    std::vector<double> nearest;
    bool reachedTod = false;
    std::size_t lastActiveLeg = 0;
    uint32_t lastPredictionTime = 0;
    std::string awaiting;
    std::vector<std::pair<PredictionTo, FlownAt>> atFixes;
    std::size_t legShown = 0;
    std::optional<double> shownToFix;
    double commandHeld = 0.0;
    double commandSince = 0.0;
    bool given = false;
    // VNAV's pointer (ft) in the frame before the new level was typed and the most it showed
    // over the next 10 s.
    double pointerFeet = 0.0;
    std::optional<double> pointerAtEntry;
    std::optional<double> pointerAfterEntry;
    std::optional<double> cruiseReachedAt;
    std::optional<double> lastFlown;
    std::optional<double> lastTopOfClimb;
    RouteFigures figures;
};

TEST_P(VnavRouteFlight, VnavStartsDownAtThePredictedTopAndTheRouteIsFlownAsPredicted) {
    ASSERT_NO_FATAL_FAILURE(start(GetParam()));
    fly(GetParam());
}

// The shipped region's route from ZXOR runway 04 with a descent added: ERVIK at or below 7000,
// BORKA, ALVEN, the 117-degree turn at KMT, GORAN at 6000 and FELDA at 4000.
VnavRouteCase zxorRoute(const std::string& name, int32_t cruise, const std::string& kmt,
                        const std::string& goran, double tailWind, bool typed) {
    VnavRouteCase c;
    c.name = name;
    c.origin = "ZXOR";
    c.destination = "ZXOR";
    c.shippedRegion = true;
    c.originLatitude = 61.0;
    c.originLongitude = 24.0;
    c.originElevation = 420.0;
    c.fixes = {{"ERVIK", 61.20, 24.35, "7000B"}, {"BORKA", 61.45, 23.95, ""},
               {"ALVEN", 61.30, 23.60, ""},      {"KMT", 60.80, 23.40, kmt},
               {"GORAN", 60.85, 23.75, goran},   {"FELDA", 60.91083, 23.84499, "4000"}};
    c.cruiseAltitude = cruise;
    c.tailWind = tailWind;
    c.windTyped = typed;
    c.gallonsPerTank = 900.0;
    return c;
}

// A route of the test region from ZZAA: legs of 8 to 30 nm with turns of up to 120 degrees either
// way, long enough to climb to the cruise level, cruise and come down; the descent crosses one to
// five fixes with constraints of every kind on paths of 2 to 3.5 degrees; the last one, an AT, ends
// the flight. Cruise from FL80 to FL350, fuel from light to heavy, winds at the cruise from 60 kt
// ahead to 80 kt behind, growing with height.
VnavRouteCase generatedRoute(std::mt19937& random, int draw, double extraCruiseMiles = 0.0) {
    constexpr double kFeetPerNmOnThreeDegrees = 318.4;
    std::uniform_int_distribution<int> level(8, 35);
    std::uniform_int_distribution<int> constraints(1, 5);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_real_distribution<double> legLength(8.0, 30.0);
    std::uniform_real_distribution<double> turn(-120.0, 120.0);
    std::uniform_real_distribution<double> heading(0.0, 360.0);
    std::uniform_real_distribution<double> angle(2.0, 3.5);
    std::uniform_real_distribution<double> wind(-60.0, 80.0);
    std::uniform_real_distribution<double> fuel(600.0, 1400.0);
    VnavRouteCase c;
    c.origin = "ZZAA";
    c.destination = "ZZAE";
    c.cruiseAltitude = 1000 * level(random);
    c.tailWind = std::round(wind(random));
    c.windGrowsWithHeight = true;
    c.gallonsPerTank = std::round(fuel(random));
    const int constrained = constraints(random);
    // Miles to climb at about 1,500 fpm and 280 kt, and to descend on 3 degrees.
    const double climb = (c.cruiseAltitude - c.originElevation) / 1500.0 * 280.0 / 60.0;
    const double descent = (c.cruiseAltitude - 3000.0) / kFeetPerNmOnThreeDegrees;
    double course = heading(random);
    double latitude = c.originLatitude;
    double longitude = c.originLongitude;
    double covered = 0.0;
    // The fixes up to the top of descent, then those of the descent.
    while (covered < climb + 10.0 + 0.4 * descent + extraCruiseMiles) {
        const double length = legLength(random);
        GcNav(latitude, longitude).destination(course, length, latitude, longitude);
        c.fixes.push_back({"", latitude, longitude, ""});
        covered += length;
        course = std::fmod(course + turn(random) + 360.0, 360.0);
    }
    double altitude = c.cruiseAltitude;
    std::vector<double> legs;
    for (int i = 0; i < constrained + 1; ++i) {
        legs.push_back(legLength(random));
    }
    for (std::size_t i = 0; i < legs.size(); ++i) {
        GcNav(latitude, longitude).destination(course, legs[i], latitude, longitude);
        PlannedFix fix{"", latitude, longitude, ""};
        course = std::fmod(course + turn(random) + 360.0, 360.0);
        // The first descent fix is free: the descent may start on any leg before it.
        if (i > 0) {
            const double drop = legs[i] * kFeetPerNmOnThreeDegrees * angle(random) / 3.0;
            altitude =
                std::max(altitude - drop, 2000.0 + 500.0 * static_cast<double>(legs.size() - i));
            const int32_t feet = static_cast<int32_t>(std::lround(altitude / 100.0)) * 100;
            static constexpr const char* kKinds[] = {"", "A", "B"};
            // The last one is AT, the end of the descent the crew was cleared for.
            const int drawn = kind(random);
            fix.constraint = std::to_string(feet) + kKinds[i + 1 == legs.size() ? 0 : drawn];
        }
        c.fixes.push_back(fix);
    }
    for (std::size_t i = 0; i < c.fixes.size(); ++i) {
        c.fixes[i].ident =
            "G" + std::to_string(draw % 10) + std::string(1, static_cast<char>('A' + i));
    }
    c.name = "draw " + std::to_string(draw) + " FL" + std::to_string(c.cruiseAltitude / 100) + " " +
             std::to_string(static_cast<int>(c.gallonsPerTank)) + " gal " +
             std::to_string(static_cast<int>(c.tailWind)) + " kt";
    return c;
}

// The sweep's first routes in air from ISA-20 to ISA+25, each draw's temperature drawn apart
// from its route so that the routes stay those of the tables of chosen draws.
std::vector<VnavRouteCase> generatedRoutesInTheirAir(int draws) {
    std::mt19937 random(5613);
    std::mt19937 air(5615);
    std::uniform_int_distribution<int32_t> temperature(-20, 25);
    std::vector<VnavRouteCase> cases;
    for (int draw = 0; draw < draws; ++draw) {
        VnavRouteCase c = generatedRoute(random, draw);
        c.isaDeviation = temperature(air);
        c.name +=
            " ISA" + std::string(c.isaDeviation < 0 ? "" : "+") + std::to_string(c.isaDeviation);
        cases.push_back(c);
    }
    return cases;
}

std::vector<VnavRouteCase> generatedRoutes() {
    const SweepDrawRange draws = sweepDrawRange(2, 30);
    std::vector<VnavRouteCase> cases = generatedRoutesInTheirAir(draws.end);
    cases.erase(cases.begin(), cases.begin() + draws.first);
    return cases;
}

// The sweep's routes of the given draws, each in the air drawn for it.
std::vector<VnavRouteCase> chosenDrawsInTheirAir(const std::vector<int>& draws) {
    std::vector<VnavRouteCase> cases;
    if (firstDrawsOnly()) {
        return cases;
    }
    const std::vector<VnavRouteCase> sweep = generatedRoutesInTheirAir(std::ranges::max(draws) + 1);
    for (const int draw : draws) {
        cases.push_back(sweep[static_cast<std::size_t>(draw)]);
    }
    return cases;
}

std::string caseName(const testing::TestParamInfo<VnavRouteCase>& info) {
    std::string name;
    for (const char ch : info.param.name) {
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Zxor, VnavRouteFlight,
    testing::ValuesIn(tableRows(std::vector{
        zxorRoute("ZXOR FL110", 11000, "", "6000", 0.0, true),
        zxorRoute("ZXOR FL150", 15000, "", "6000", 0.0, true),
        zxorRoute("ZXOR FL110 GORAN 6000A", 11000, "", "6000A", 0.0, true),
        zxorRoute("ZXOR FL110 40 kt typed", 11000, "", "6000", 40.0, true),
        zxorRoute("ZXOR FL110 40 kt not typed", 11000, "", "6000", 40.0, false),
        zxorRoute("ZXOR FL110 40 kt ahead not typed", 11000, "", "6000", -40.0, false),
        zxorRoute("ZXOR FL110 KMT 9000", 11000, "9000", "6000", 0.0, true),
        zxorRoute("ZXOR FL110 KMT 9000B", 11000, "9000B", "6000", 0.0, true),
        zxorRoute("ZXOR FL150 KMT 9000B", 15000, "9000B", "6000", 0.0, true)})),
    caseName);

// The take-off-and-route scenario's flight (scenarios/takeoff-and-route.scn) with a cruise: from
// ZXOR runway 04 in TO/GA at the stand-in's weight with 5,000 lb a tank, wind 220/8 left untyped
// on a standard day, flaps up 1,000 ft above the field, then VNAV's crew to FL150, or to FL110
// with KMT AT OR BELOW 9000. From the runway the predictions count the whole climb; at FL150
// VNAV's distance to the top of descent came back from 0 to 5.08 nm at the level-off, and at
// FL110 the fuel to the top of descent was predicted 21 % short.
VnavRouteCase zxorTakeOff(const std::string& name, int32_t cruise, const std::string& kmt) {
    VnavRouteCase c = zxorRoute(name, cruise, kmt, "6000", 8.0, false);
    c.runway = "04";
    c.runwayHeading = 40;
    c.windFrom = 220.0;
    c.gallonsPerTank = 5000.0 / sim::SimEngines::kDefaultPoundsPerGallon;
    return c;
}

// The sanitized flights leave the take-off to the departures, which fly the same code.
std::vector<VnavRouteCase> zxorTakeOffRows() {
    if (firstDrawsOnly()) {
        return {};
    }
    return {zxorTakeOff("ZXOR 04 take-off FL110 KMT 9000B", 11000, "9000B")};
}

INSTANTIATE_TEST_SUITE_P(ZxorTakeOff, VnavRouteFlight, testing::ValuesIn(zxorTakeOffRows()),
                         caseName);
// At FL150 the top of climb moves 1.27 nm in the level-off's last two minutes (1 allowed): the
// capture's last 46 ft take 1.8 nm where the walk's level-off gives 0.6.
INSTANTIATE_TEST_SUITE_P(WideZxorTakeOff, VnavRouteFlight,
                         testing::ValuesIn(wideTableRows(std::vector{
                             zxorTakeOff("ZXOR 04 take-off FL150", 15000, "")})),
                         caseName);

// The route at FL110 with KMT AT OR BELOW 9000 in hot and cold air, ISA DEV typed or left as
// the crew found it: the tables are measured on a standard day, and in air 25 deg C warmer the
// engines burn a tenth more at the same speed. Read from the tables alone, the fuel to the top of
// descent came out 10.7 % short at ISA+25.
VnavRouteCase zxorInAir(int32_t isaDeviation, bool typed) {
    VnavRouteCase c =
        zxorRoute("ZXOR FL110 KMT 9000B ISA" + std::string(isaDeviation < 0 ? "" : "+") +
                      std::to_string(isaDeviation) + (typed ? "" : " not typed"),
                  11000, "9000B", "6000", 0.0, true);
    c.isaDeviation = isaDeviation;
    c.isaDeviationTyped = typed;
    return c;
}

// The route at FL230 in cold air, light: too short for the cruise, it tops out at FL156 half a
// mile before its top of descent, and the descent begins at the climb's speed. The fuel from
// BORKA, in the climb, to the top of descent came out at 162 lb for the 183 burned.
VnavRouteCase zxorColdLight() {
    VnavRouteCase c = zxorRoute("ZXOR FL230 ISA-15 light", 23000, "", "6000", 0.0, true);
    c.isaDeviation = -15;
    c.gallonsPerTank = 600.0;
    return c;
}

INSTANTIATE_TEST_SUITE_P(ZxorInHotAndColdAir, VnavRouteFlight,
                         testing::ValuesIn(tableRows(std::vector{
                             zxorInAir(25, true), zxorInAir(25, false), zxorInAir(-20, true),
                             zxorInAir(-20, false), zxorColdLight()})),
                         caseName);

// The route at FL350, which its 70 nm leave no room for: the climb ends at the top of descent
// near FL150 and VNAV begins the descent there, from the take-off on the runway and, heavy, in hot
// air. The predictions made after the start laid the descent from FL350 itself, its top 17 nm
// behind: the crew following the pointer crossed GORAN 4,800-6,200 ft above its 6000 and 80 kt
// over the command.
VnavRouteCase zxorHighHeavyInHotAir() {
    VnavRouteCase c = zxorRoute("ZXOR FL350 ISA+20 heavy", 35000, "", "6000", 0.0, true);
    c.isaDeviation = 20;
    c.gallonsPerTank = 1400.0;
    return c;
}

INSTANTIATE_TEST_SUITE_P(ClimbEndingAtTheTopOfDescent, VnavRouteFlight,
                         testing::ValuesIn(tableRows(std::vector{
                             zxorHighHeavyInHotAir(),
                             zxorTakeOff("ZXOR 04 take-off FL350", 35000, "")})),
                         caseName);

INSTANTIATE_TEST_SUITE_P(SweepOfGeneratedRoutes, VnavRouteFlight,
                         testing::ValuesIn(generatedRoutes()), caseName);

// The same routes with the crew pulling the levers to idle at the top of descent.
VnavRouteCase atIdle(VnavRouteCase c) {
    c.name += " idle";
    c.levers = DescentLevers::Idle;
    return c;
}

// The generated routes of the given draws, those drawn with the seed of the idle crew's table
// flown at idle. The sanitized flights leave them to the sweeps' first draws, which fly the same
// code: a generated route is the longest flight under the sanitizers.
std::vector<VnavRouteCase> chosenDraws(std::vector<int> draws, std::vector<int> idleDraws = {}) {
    std::vector<VnavRouteCase> cases;
    if (firstDrawsOnly()) {
        return cases;
    }
    for (const bool idle : {false, true}) {
        const std::vector<int>& chosen = idle ? idleDraws : draws;
        std::mt19937 random(idle ? 5614 : 5613);
        for (int draw = 0; !chosen.empty() && draw <= std::ranges::max(chosen); ++draw) {
            const VnavRouteCase c = generatedRoute(random, draw);
            if (std::ranges::find(chosen, draw) != chosen.end()) {
                cases.push_back(idle ? atIdle(c) : c);
            }
        }
    }
    return cases;
}

// Draws whose last constraint before the descent's end lies far below the cruise: passed, the
// predictions' top of descent moved ahead of the aircraft and the pointer leapt to full scale.
INSTANTIATE_TEST_SUITE_P(PastTheLastConstraint, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({7, 17})), caseName);

// Draws whose first fixes lie minutes ahead of the climb, in a sky that blows at 30 % of the
// cruise's wind 2,000 ft above the field: predicted from the calm-at-the-ground rule alone, the
// time to them was 5.1 % (68 kt behind at FL210) and 5.6 % (48 kt ahead at FL340) off.
INSTANTIATE_TEST_SUITE_P(EarlyClimbInTheWind, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({8, 19})), caseName);

INSTANTIATE_TEST_SUITE_P(ZxorAtIdle, VnavRouteFlight,
                         testing::ValuesIn(tableRows(std::vector{
                             atIdle(zxorRoute("ZXOR FL110", 11000, "", "6000", 0.0, true)),
                             atIdle(zxorRoute("ZXOR FL150", 15000, "", "6000", 0.0, true))})),
                         caseName);

// Draws whose path goes down through the speed limit's band on a leg to a constraint, with no
// level part to slow down on: the command dropped from 310 to 240 kt at 12,000 ft and the
// aircraft crossed 580 ft (draw 14) and, at idle, 1,793 ft (idle draw 9) above the constraint.
INSTANTIATE_TEST_SUITE_P(SlowingOnAConstrainedLeg, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({14}, {9})), caseName);

// Draws whose descent speed command lay near VMO/MMO: flown by Mach 0.76 below the crossover
// until the schedules were refreshed, 325 kt at 24,000 ft on a 4.4-degree leg (draw 18, 632 ft
// above the constraint); stepped from the cruise's 240 kt to 310 at the top of descent, the
// crew's thrust overshooting into the overspeed protection (draw 27, 229 ft); from FL330 the
// step to Mach 0.76, 8 kt below MMO (idle draw 6, 163 ft).
INSTANTIATE_TEST_SUITE_P(DescentNearTheMaximumSpeed, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({18, 27}, {6})), caseName);

// Draws descending at idle or near it below 8,000 ft at the speed limit's 240 kt, 10 kt under the
// airframe's 250 kt there: the overspeed protection eased the descent at 248 kt before the crew's
// speed brakes came out, and the constraint was crossed 121 ft (draw 36, G6N 4300B), 114 ft (idle
// draw 15, G5J 7500B) and 292 ft (idle draw 25, G5P 5800) high. Idle on the shallow legs below
// it the speed sank 20.8 kt under the 240 kt (idle draw 14, its last legs).
INSTANTIATE_TEST_SUITE_P(SpeedLimitNearTheGround, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({36}, {14, 15, 25})), caseName);

// A draw whose leg ending near the top of descent was laid out for the cruise's speed and the
// descent's in turn, an aimed turn after it coming and going with each prediction: the path ahead
// grew and shrank by 4.5 nm under VNAV, the time was 8.7 % off and the pointer jumped 400 ft.
INSTANTIATE_TEST_SUITE_P(LegEndingNearTheTopOfDescent, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({20})), caseName);

// A draw whose turns of 105 degrees left at G6G and 79 right at G6H, 14.9 nm apart at FL310 in
// 52 kt of wind, are too close for both leads: drawn as loops of 202 and 207 degrees, the legs
// after G6G were 32.5 and 49.3 nm for 14.9 and 23.
INSTANTIATE_TEST_SUITE_P(TurnsEitherWayTooCloseForTheirLeads, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({16})), caseName);

// Draws with a short climb and cruise and a long arrival, whose first arrival constraints lie in
// the first half of the plan's legs and were typed with the climb phase: the predictions held the
// climb at their altitude up to them while the crew climbed to the cruise. The time to the top of
// descent was 54 % off (draw 78, FL130); at idle 35.5 % to the first fix, and G8E was crossed
// 5,488 ft high (idle draw 28, FL100).
INSTANTIATE_TEST_SUITE_P(ArrivalInTheFirstHalfOfThePlan, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({78}, {28})), caseName);

// Draws passing an AT OR ABOVE fix well above its constraint near the end of the descent,
// predicted at the constraint once passed: for one frame at the next leg's start the pointer
// read the path's end there, from -76 to +400 ft (draw 86) and from -50 to +400 ft (idle 12).
INSTANTIATE_TEST_SUITE_P(FixPassedAboveItsConstraint, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({86}, {12})), caseName);

// Draws whose descent ends at an AT just under the speed limit's band after an AT OR BELOW the
// path passes well below: passed, that fix was predicted anew at its altitude, the last leg
// steepened, the path found room on it for a level part at the band and the command, coming down
// towards the limit's speed, stepped back up to 300 kt. The last fix was crossed 158 ft (draw 49)
// and, at idle, 177 ft (idle draw 23) high.
INSTANTIATE_TEST_SUITE_P(AtOrBelowPassedLowBeforeTheLimitsBand, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({49}, {23})), caseName);

// A draw whose last fix, an AT 2500 about 1,000 ft above the ground, is turned at 1.6 nm out:
// 67 ft under the path in the turn the crew selected VS 0 at 900 fpm down, the autopilot let go
// before the sink was arrested and the aircraft, hands off, crossed the fix 166 ft high.
INSTANTIATE_TEST_SUITE_P(LevelledOffNearTheGround, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({34})), caseName);

// A draw climbing heavy in VS at 1,500 fpm to FL110 in air 25 deg C warm: with the climb's fuel
// taken to grow with the square root of the air's temperature, the fuel to its first fix was
// predicted 5.2 % short and to its second, past the speed-up at 10,000 ft, 10.5 %.
INSTANTIATE_TEST_SUITE_P(VsClimbInHotAir, VnavRouteFlight,
                         testing::ValuesIn(chosenDrawsInTheirAir({87})), caseName);

// Draws climbing to a low cruise in a strong wind that grows with height: holding the airspeed
// while the air is carried away faster at each height costs fuel the climb tables alone do not
// give, and a leg flown into the wind gets it back. The fuel to the first fix was predicted
// 10.9 % short (draw 72, 75 kt from behind at FL110), that to the second 9.4 % over (draw 81,
// 76 kt at FL100, its first legs turned into the wind).
INSTANTIATE_TEST_SUITE_P(ClimbIntoAGrowingTailWind, VnavRouteFlight,
                         testing::ValuesIn(chosenDraws({72, 81})), caseName);

// The highest altitude constraint of the route.
int32_t highestConstraint(const VnavRouteCase& c) {
    int32_t highest = 0;
    for (const PlannedFix& fix : c.fixes) {
        highest = std::max(highest, std::atoi(fix.constraint.c_str()));
    }
    return highest;
}

// Generated routes with a cruise long enough for a new level, which ATC gives in the climb, in
// the cruise or near the top of descent, 2,000 to 6,000 ft above or below the one entered, kept
// between 2,000 ft over the highest constraint and FL370. Near the top of descent it is always
// lower: a higher one there would leave the new top of descent behind before the climb ended.
// Every other draw has the idle crew.
VnavRouteCase cruiseRetypedRoute(std::mt19937& random, int draw) {
    std::uniform_int_distribution<int> phase(0, 2);
    std::uniform_int_distribution<int> thousands(2, 6);
    std::bernoulli_distribution higher(0.5);
    std::uniform_real_distribution<double> share(0.3, 0.8);
    std::uniform_real_distribution<double> seconds(20.0, 240.0);
    std::uniform_real_distribution<double> miles(5.0, 30.0);
    VnavRouteCase c = generatedRoute(random, draw, 60.0);
    CruiseChange change;
    change.phase = static_cast<CruisePhase>(phase(random));
    const int32_t step = 1000 * thousands(random);
    const int32_t lowest = highestConstraint(c) + 2000;
    if (change.phase == CruisePhase::NearTopOfDescent && c.cruiseAltitude - step < lowest) {
        change.phase = CruisePhase::Cruise;
    }
    const bool up = higher(random) && change.phase != CruisePhase::NearTopOfDescent;
    change.altitude = up || c.cruiseAltitude - step < lowest
                          ? std::min(c.cruiseAltitude + step, 37000)
                          : c.cruiseAltitude - step;
    change.moment = change.phase == CruisePhase::Climb    ? share(random)
                    : change.phase == CruisePhase::Cruise ? seconds(random)
                                                          : miles(random);
    c.cruiseChange = change;
    c.name += " to FL" + std::to_string(change.altitude / 100) + " " + phaseName(change.phase);
    return draw % 2 == 1 ? atIdle(c) : c;
}

// Generated routes on which ATC gives a new cruise level in flight: the given draws, or with
// none the wide table's.
std::vector<VnavRouteCase> cruiseRetypedRoutes(std::vector<int> draws = {}) {
    std::mt19937 random(5615);
    std::vector<VnavRouteCase> cases;
    const SweepDrawRange sweep = sweepDrawRange(0, 40);
    const int count = draws.empty() ? sweep.end : std::ranges::max(draws) + 1;
    if (firstDrawsOnly()) {
        return cases;
    }
    for (int draw = 0; draw < count; ++draw) {
        const VnavRouteCase c = cruiseRetypedRoute(random, draw);
        if (draws.empty() ? sweep.flies(draw) : std::ranges::find(draws, draw) != draws.end()) {
            cases.push_back(c);
        }
    }
    return cases;
}

// A new level in the climb, higher (draws 9 at idle, 24 and 93 at idle) and lower (draws 4 and 16)
// than the one entered, in the cruise higher (draws 12 and 36) and lower (draw 29 at idle), and
// near the top of descent lower (draw 53 at idle).
// Priced as level flight at the new level from the moment it was typed, the climb of draw 12 came
// out at 132 lb for the 217 flown to the next fix, the descent of draw 29 at 29.5 % over the fuel
// flown. Draw 93 is given FL370 in the climb to FL330 in a 73-kt wind: with the turns of the
// descent laid out for VNAV's speed at a constraint's altitude taken at the far higher fix before
// it, the route ahead changed length at every other prediction and the times predicted at the fixes
// to the top of descent were up to 34 % off the times flown. Draw 115 at idle is given FL320 in
// the cruise at FL340 and passes its first fix as the autopilot levels off: priced down at the
// rate from the first second and level from where the rate alone reached the new level, the fuel
// to that fix came out 11.9 % over the fuel flown. Draw 166 is given FL350 in the cruise at FL290:
// the legs laid out for the new level's speeds moved the top of descent and with it the speeds
// of the fixes by it. Laid out once a minute, each layout stood a minute for speeds its own
// prediction no longer gave: the route went 347.4, 324.7, 330.8, 334.0 nm, the top of descent
// 195.5 to 229.0 nm, and the time to it came out 11.8 % short of the time flown. Draw 184 is given
// FL210 in the climb to FL160: its descent meets a 9500A 24 nm before a 4000, and the top of
// descent went 116.1, 123.9, 116.1 nm as the judgement whether the path met the 9500A swung with
// a change of 0.4 nm in the leg; VNAV's distance to a top once passed grew back by 7.29 nm.
// Draw 53 is given FL230 near the top of descent at FL290 and comes down at 1,500 ft a minute
// with a little thrust over idle: priced as idle where the climb tables' line through level
// flight put idle's start, the fuel to the first fix came out 12.6 % short of the fuel flown.
INSTANTIATE_TEST_SUITE_P(NewCruiseLevelInFlight, VnavRouteFlight,
                         testing::ValuesIn(cruiseRetypedRoutes({4, 9, 12, 16, 24, 29, 36, 53, 93,
                                                                115, 166, 184})),
                         caseName);

// A lower level typed once the descent has begun, 2 nm past the top (draw 37 at idle from FL280
// to FL230, and draw 18 from FL270 to FL230 in the wide table), 3,000 ft and more below the path
// there: the path never lies above the cruise level, so the pointer shows the aircraft above
// the new level from the entry on, and the descent goes on down the path below it.
std::vector<VnavRouteCase> cruiseTypedInTheDescent() {
    std::vector<VnavRouteCase> cases = cruiseRetypedRoutes(
        sweepDraws(1, 2) == 1 ? std::vector<int>{37} : std::vector<int>{18, 37});
    for (VnavRouteCase& c : cases) {
        c.cruiseChange->phase = CruisePhase::PastTopOfDescent;
        c.cruiseChange->moment = 2.0;
        c.name = c.name.substr(0, c.name.find(" near the top")) + " past the top of descent" +
                 (c.name.ends_with(" idle") ? " idle" : "");
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(NewCruiseLevelInTheDescent, VnavRouteFlight,
                         testing::ValuesIn(cruiseTypedInTheDescent()), caseName);

// The wide table of new levels, each phase's worst figures printed at its end. The first fix
// after the new level is given can lie seconds ahead, while the crew starts the climb or descent
// and the thrust settles: it is judged from a minute on, as every fix is.
INSTANTIATE_TEST_SUITE_P(NewCruiseLevelInFlightSweep, VnavRouteFlight,
                         testing::ValuesIn(cruiseRetypedRoutes()), caseName);

std::vector<VnavRouteCase> generatedRoutesAtIdle() {
    std::mt19937 random(5614);
    std::vector<VnavRouteCase> cases;
    const SweepDrawRange draws = sweepDrawRange(1, 10);
    for (int draw = 0; draw < draws.end; ++draw) {
        const VnavRouteCase c = atIdle(generatedRoute(random, draw));
        if (draws.flies(draw)) {
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SweepOfGeneratedRoutesAtIdle, VnavRouteFlight,
                         testing::ValuesIn(generatedRoutesAtIdle()), caseName);

} // namespace
} // namespace tavi::test

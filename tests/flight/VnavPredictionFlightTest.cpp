#include "cdu/CduKeyCodes.h"
#include "cdu/PerfInit.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/Vnav.h"
#include "navdata/GcNav.h"
#include "support/CduFlight.h"
#include "support/FlightScenario.h"
#include "support/NavFixtureFiles.h"
#include "support/PredictionRoute.h"
#include "support/StandInPerformance.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// East of ZZAA and back north-west to ZZAE: EA1 and EA2 30 and 60 nm east, EA3 18 nm north of
// EA2, EA4 35 nm on towards ZZAE, which lies 36 nm further west.
constexpr const char* kEastLoop =
    "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
    "(80, 'EA1', 47.0, 8.733, 0, NULL), (81, 'EA2', 47.0, 9.467, 0, NULL), "
    "(82, 'EA3', 47.3, 9.467, 0, NULL), (83, 'EA4', 47.667, 8.9, 0, NULL);";

// What the predictions give for a route: the crossing altitude at each fix, the trip fuel and
// where the climb and the descent end and begin.
struct PredictedRoute {
    std::vector<int32_t> altitudes;
    float fuelRequired = 0.0f;
    float topOfClimb = 0.0f;
    float topOfDescent = 0.0f;
    float climbAltitude = 0.0f;
};

// The module on the stand-in with the crew at the CDU.
class PredictedProfileFlight : public CduFlight {
protected:
    PredictedProfileFlight() {
        platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                     navSchema() + navRegion() + kEastLoop);
    }
    // Performance tables measured on the stand-in's flight model, before the module starts.
    void measurePerformance() {
        FmsPerf tables;
        StandInPerformance::measure(flight.simulator(), tables, profile);
        tables.setPath(flight.module.folder.path() / "Orvane/PerfDB/vosk300x.perf");
        ASSERT_TRUE(tables.save());
    }
    // The fixes typed on ACTIVE FLT PLAN between the route's ends, each before the destination.
    void enterRoute(const std::string& origin, const std::string& destination,
                    const std::vector<std::string>& fixes) {
        enterRouteEnds(origin, destination);
        typeThenPress(fixes.front(), kL2);
        typeThenPress(destination, kL3);
        for (std::size_t i = fixes.size(); i-- > 1;) {
            typeThenPress(fixes[i], kL3);
        }
        std::vector<std::string> idents = fixes;
        idents.push_back(destination);
        ASSERT_EQ(legIdents(), idents);
    }
    const FlightPlanLeg& leg(const std::string& ident) {
        for (const FlightPlanLeg& each : activeFlightPlan.legs) {
            if (each.wpt.ident == ident) {
                return each;
            }
        }
        throw std::runtime_error(ident + " not in the plan");
    }
    void settle() {
        for (int frame = 0; frame < 36; ++frame) {
            flight.simulator().step();
        }
    }
    PredictedRoute predicted() {
        settle();
        PredictedRoute route;
        for (std::size_t i = 0; i < activeFlightPlan.legCount(); ++i) {
            route.altitudes.push_back(activeFlightPlan.planned(i).predictedAltitude);
        }
        const PerfPrediction& prediction = fms().predictions().route;
        route.fuelRequired = prediction[PerfPrediction::FuelRequired];
        route.topOfClimb = prediction[PerfPrediction::TocDistance];
        route.topOfDescent = prediction[PerfPrediction::TodDistance];
        route.climbAltitude = prediction[PerfPrediction::ClimbAltitude];
        return route;
    }

    StandInProfile profile;
};

// Feet a predicted crossing may move when the turns are laid out again.
constexpr int32_t kMetAnywayFeet = 120;

struct MetAnywayCase {
    const char* fix;
    const char* where;
};

class ConstraintMetAnyway : public PredictedProfileFlight,
                            public testing::WithParamInterface<MetAnywayCase> {};

// An AT OR ABOVE constraint below the altitude the flight crosses its fix at anyway, typed on
// ACTIVE FLT PLAN after CONFIRM INIT, changes nothing of the prediction: on the climb, in the
// cruise and on the descent path.
TEST_P(ConstraintMetAnyway, AnAtOrAboveConstraintMetAnywayChangesNothing) {
    const MetAnywayCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(measurePerformance());
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    openCdu();
    enterRoute("ZZAA", "ZZAE", {"EA1", "EA2", "EA3", "EA4"});
    confirmPerformance(20000);
    const PredictedRoute before = predicted();
    const std::size_t index = static_cast<std::size_t>(&leg(c.fix) - activeFlightPlan.legs.data());
    enterOnLine(std::string(c.fix) + " ", kR1, "8000A");
    ASSERT_TRUE(leg(c.fix).vnav.hasAltitude) << row(7);
    const PredictedRoute after = predicted();
    std::printf("AT OR ABOVE 8000 at %s (%s): crossed at %d ft (%d without it); fuel required "
                "%.0f lb (%.0f); top of climb %.1f nm (%.1f), of descent %.1f nm (%.1f)\n",
                c.fix, c.where, after.altitudes[index], before.altitudes[index], after.fuelRequired,
                before.fuelRequired, after.topOfClimb, before.topOfClimb, after.topOfDescent,
                before.topOfDescent);
    EXPECT_GT(before.altitudes[index], 8000) << "the flight crosses the fix above 8000 ft anyway";
    // The route is counted along the legs' paths, whose turns are laid out for the speeds of the
    // last recalculation (the entry's) or of the last 5-kt change: with the entry at EA2 the
    // turns move the top of descent by 0.30 nm and EA2's crossing by 46 ft.
    ASSERT_EQ(after.altitudes.size(), before.altitudes.size());
    for (std::size_t i = 0; i < before.altitudes.size(); ++i) {
        EXPECT_NEAR(after.altitudes[i], before.altitudes[i], kMetAnywayFeet) << i;
    }
    // The engines burn a few pounds on the runway between the two predictions.
    EXPECT_NEAR(after.fuelRequired, before.fuelRequired, 10.0f);
    EXPECT_NEAR(after.topOfClimb, before.topOfClimb, 0.1f);
    EXPECT_NEAR(after.topOfDescent, before.topOfDescent, 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Fixes, ConstraintMetAnyway,
                         testing::Values(MetAnywayCase{"EA2", "climb, 60 nm out"},
                                         MetAnywayCase{"EA3", "cruise"},
                                         MetAnywayCase{"EA4", "descent path"}));

// The crew on the runway types 8000 on EA2, in the plan's first half, with the cruise at FL160:
// the climb levels at it there. Lowered to 9000 ft on PERFORMANCE INIT, the cruise is reached
// before EA2 and the flight descends to 8000 ft at it; raised again to FL160, the climb is held
// at EA2 and goes on to the cruise as before. The line's label follows: CLB, DES, CLB.
TEST_F(PredictedProfileFlight, AConstraintTheCruiseMovedIntoTheDescentClimbsAgainWhenItIsRaised) {
    ASSERT_NO_FATAL_FAILURE(measurePerformance());
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    openCdu();
    enterRoute("ZZAA", "ZZAE", {"EA1", "EA2", "EA3", "EA4"});
    confirmPerformance(16000);
    flight.pressKey(kParkingBrakeEvent);
    enterOnLine("EA2 ", kR1, "8000");
    const std::size_t ea2 = static_cast<std::size_t>(&leg("EA2") - activeFlightPlan.legs.data());
    const auto labelOfEa2 = [&] {
        cduKey(kFpl);
        for (int page = 0; page < 4; ++page) {
            for (int32_t line = 1; line <= 3; ++line) {
                if (row(2 * line).rfind("EA2 ", 0) == 0) {
                    return row(2 * line - 1);
                }
            }
            key(kVkPageDown);
        }
        return std::string("EA2 not on ACTIVE FLT PLAN");
    };
    // The altitude selector first, then the cruise altitude on PERFORMANCE INIT; the brakes set,
    // the crew waits the minute the predictions take to follow.
    const auto changeCruise = [&](int32_t altitude) {
        flight.setAltitudePreselect(altitude);
        cduKey(kPerf);
        lineKey(kL1);
        for (int subPage = 1; subPage < 4; ++subPage) {
            key(kVkPageDown);
        }
        typeThenPress(std::to_string(altitude), kL2);
        ASSERT_EQ(fms().perfInit().initCrzAlt, altitude) << row(7);
        flight.fly(61.0);
    };
    const struct {
        int32_t cruise;
        bool levelsAtEa2;
    } steps[] = {{16000, true}, {9000, false}, {16000, true}};
    std::vector<PredictedRoute> routes;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "cruise " << step.cruise << " ft");
        if (!routes.empty()) {
            ASSERT_NO_FATAL_FAILURE(changeCruise(step.cruise));
        }
        routes.push_back(predicted());
        const PredictedRoute& route = routes.back();
        std::printf("8000 at EA2, cruise %d ft: climb to %.0f ft, top of climb %.1f nm, of "
                    "descent %.1f nm, EA2 crossed at %d ft, EA3 at %d ft\n",
                    step.cruise, route.climbAltitude, route.topOfClimb, route.topOfDescent,
                    route.altitudes[ea2], route.altitudes[ea2 + 1]);
        const std::string label = labelOfEa2();
        EXPECT_NE(label.find(step.levelsAtEa2 ? "CLB" : "DES"), std::string::npos) << label;
        EXPECT_EQ(route.climbAltitude, static_cast<float>(step.cruise));
        EXPECT_EQ(route.altitudes[ea2], 8000);
        EXPECT_LE(route.topOfClimb, route.topOfDescent);
        const double ea2End = activeFlightPlan.legStartDistance(ea2 + 1);
        EXPECT_EQ(route.topOfClimb > ea2End, step.levelsAtEa2)
            << "the top of climb at " << route.topOfClimb << " nm, EA2 at " << ea2End;
    }
    // Two minutes on the runway leave the aircraft lighter by what the engines burned there.
    const PredictedRoute& before = routes.front();
    const PredictedRoute& after = routes.back();
    EXPECT_NEAR(after.topOfClimb, before.topOfClimb, 0.1f);
    EXPECT_NEAR(after.topOfDescent, before.topOfDescent, 0.4f);
    ASSERT_EQ(after.altitudes.size(), before.altitudes.size());
    for (std::size_t i = 0; i < before.altitudes.size(); ++i) {
        EXPECT_NEAR(after.altitudes[i], before.altitudes[i], kMetAnywayFeet) << i;
    }
}

// The crew's entries in other orders, at 6,000 ft on the way from ZZAA to EA1 with FL160 typed.
enum class EntryOrder { RouteFirst, PerformanceFirst, DirectToBeforeConfirm, DirectToAfterConfirm };

struct EntryOrderCase {
    const char* name;
    EntryOrder order;
};

void PrintTo(const EntryOrderCase& c, std::ostream* out) {
    *out << c.name;
}

// Miles the level-off may come from the top of climb PROGRESS 2 showed after the entries: as the
// route flights hold the top of descent.
constexpr double kLevelOffTolerance = 0.5;

class EntryOrderFlight : public PredictedProfileFlight,
                         public testing::WithParamInterface<EntryOrderCase> {
protected:
    static constexpr int32_t kCruise = 16000;

    void holdSpeed() { flight.holdSpeed(220.0); }
    void enterEastLoop() {
        ASSERT_NO_FATAL_FAILURE(enterRoute("ZZAA", "ZZAE", {"EA1", "EA2", "EA3", "EA4"}));
        engageLnav();
        flight.fly(10.0, [this] { holdSpeed(); });
    }
    void directToEa2() {
        clearMessages();
        cduKey(kDir);
        typeThenPress("EA2", kL1);
        ASSERT_EQ(activeFix(), "EA2") << row(8);
        flight.fly(10.0, [this] { holdSpeed(); });
    }
    void enterInOrder(EntryOrder order) {
        switch (order) {
        case EntryOrder::RouteFirst:
            ASSERT_NO_FATAL_FAILURE(enterEastLoop());
            ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruise));
            break;
        case EntryOrder::PerformanceFirst:
            ASSERT_NO_FATAL_FAILURE(typeAndConfirmPerformance(kCruise));
            flight.fly(10.0, [this] { holdSpeed(); });
            ASSERT_NO_FATAL_FAILURE(enterEastLoop());
            break;
        case EntryOrder::DirectToBeforeConfirm:
            ASSERT_NO_FATAL_FAILURE(enterEastLoop());
            ASSERT_NO_FATAL_FAILURE(directToEa2());
            ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruise));
            break;
        case EntryOrder::DirectToAfterConfirm:
            ASSERT_NO_FATAL_FAILURE(enterEastLoop());
            ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruise));
            ASSERT_NO_FATAL_FAILURE(directToEa2());
            break;
        }
    }
};

// PERFORMANCE INIT confirmed before the route is typed, or DIRECT TO typed before or after
// CONFIRM INIT: the predictions follow the plan as flown, and the crew following VNAV levels off
// where PROGRESS 2 showed the top of climb.
TEST_P(EntryOrderFlight, LevelsOffWherePredictedWhateverTheOrder) {
    ASSERT_NO_FATAL_FAILURE(measurePerformance());
    flight.startInFlight(47.0, 8.1, 6000.0, 90.0, 220.0);
    openCdu();
    ASSERT_NO_FATAL_FAILURE(enterInOrder(GetParam().order));
    ASSERT_TRUE(fms().predictionsAvailable()) << row(7);
    const PredictedRoute route = predicted();
    EXPECT_EQ(route.climbAltitude, static_cast<float>(kCruise));
    VnavCrew crew(flight, profile.climbFeetPerMinute, kCruise);
    std::optional<double> levelOff;
    const bool levelled = flight.flyUntil(
        900.0, [&] { return levelOff.has_value(); },
        [&] {
            crew.fly();
            // Levelled where VNAV counts the cruise reached, 10 ft below it, where the top of
            // climb is placed: 50 ft below, the 13 s ALT takes over the last 40 ft fell outside.
            if (fms().perfInit().cruiseReached) {
                levelOff = fms().routeDistanceFlown();
            }
        });
    ASSERT_TRUE(levelled);
    std::printf("entries %s: top of climb predicted at %.1f nm, levelled at %.1f nm; top of "
                "descent %.1f nm, fuel required %.0f lb\n",
                GetParam().name, route.topOfClimb, *levelOff, route.topOfDescent,
                route.fuelRequired);
    EXPECT_NEAR(*levelOff, route.topOfClimb, kLevelOffTolerance);
    EXPECT_LE(route.topOfClimb, route.topOfDescent);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EntryOrderFlight,
    testing::Values(EntryOrderCase{"RouteFirst", EntryOrder::RouteFirst},
                    EntryOrderCase{"PerformanceFirst", EntryOrder::PerformanceFirst},
                    EntryOrderCase{"DirectToBeforeConfirm", EntryOrder::DirectToBeforeConfirm},
                    EntryOrderCase{"DirectToAfterConfirm", EntryOrder::DirectToAfterConfirm}),
    [](const testing::TestParamInfo<EntryOrderCase>& info) { return info.param.name; });

struct UnmadeClimbConstraint {
    const char* name;
    const char* entry;
};

class ClimbConstraintUnmade : public PredictedProfileFlight,
                              public testing::WithParamInterface<UnmadeClimbConstraint> {};

// 9000 typed on EA1, 30 nm east, at 4,000 ft on the way there with the cruise at 8,000 ft: the
// climb levels off at the cruise 12 nm before EA1 and crosses it 1,000 ft under its
// constraint. CHECK ALT CONSTRAINT, shown in the climb, stays on the scratch pad line past the
// level-off until EA1 is passed, and goes as it is passed.
TEST_P(ClimbConstraintUnmade, IsToldUntilItsFixIsPassed) {
    constexpr int32_t kCruise = 8000;
    const UnmadeClimbConstraint& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(measurePerformance());
    flight.startInFlight(47.0, 8.1, 4000.0, 90.0, 220.0);
    openCdu();
    enterRoute("ZZAA", "ZZAE", {"EA1", "EA2", "EA3", "EA4"});
    enterOnLine("EA1 ", kR1, c.entry);
    ASSERT_TRUE(leg("EA1").vnav.hasAltitude) << row(7);
    engageLnav();
    flight.fly(10.0, [this] { flight.holdSpeed(220.0); });
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruise));
    ASSERT_EQ(predicted().altitudes.front(), kCruise) << "EA1 predicted at the cruise";

    const Waypoint ea1 = leg("EA1").wpt;
    const auto& state = flight.simulator().flight.state();
    const auto told = [this] {
        return row(VnavCrew::kScratchpadRow).find(Vnav::kCheckAltConstraint) != std::string::npos;
    };
    VnavCrew crew(flight, profile.climbFeetPerMinute, kCruise);
    std::optional<double> toldAt;
    std::optional<double> levelledAt;
    double ea1AtLevelOff = 0.0;
    double untold = 0.0;
    double last = flight.simulator().simulatorSeconds();
    const bool passed = flight.flyUntil(
        900.0, [] { return activeFlightPlan.activeLeg >= 1; },
        [&] {
            crew.fly();
            const double now = flight.simulator().simulatorSeconds();
            if (!levelledAt && fms().perfInit().cruiseReached) {
                levelledAt = now;
                ea1AtLevelOff = GcNav::distanceBetween(state.latitude, state.longitude,
                                                       ea1.latitude, ea1.longitude);
            }
            if (told()) {
                toldAt = toldAt.value_or(now);
            } else if (toldAt) {
                untold += now - last;
            }
            last = now;
        });
    const double crossed = flight.altitudeFeet();
    flight.fly(2.0, [&] { crew.fly(); });
    std::printf("%s on EA1, cruise %d ft: told at %.0f s, levelled at %.0f s %.1f nm before EA1, "
                "untold %.1f s before EA1, crossed at %.0f ft; %s\n",
                c.entry, kCruise, toldAt.value_or(-1.0), levelledAt.value_or(-1.0), ea1AtLevelOff,
                untold, crossed, flight.monitor.summary().c_str());
    ASSERT_TRUE(passed && toldAt && levelledAt) << flight.monitor.summary();
    EXPECT_LT(*toldAt, *levelledAt) << "told in the climb";
    EXPECT_GT(ea1AtLevelOff, 5.0) << "levelled off well before EA1";
    EXPECT_EQ(untold, 0.0) << "the message went with EA1 still ahead";
    EXPECT_NEAR(crossed, kCruise, 150.0) << "EA1 crossed at the cruise, under its constraint";
    EXPECT_FALSE(told()) << "the message stays with EA1 passed";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClimbConstraintUnmade,
                         testing::Values(UnmadeClimbConstraint{"AtOrAbove9000", "9000A"},
                                         UnmadeClimbConstraint{"At9000", "9000"}),
                         [](const testing::TestParamInfo<UnmadeClimbConstraint>& info) {
                             return std::string(info.param.name);
                         });

// The flight's nearest passage of each fix.
struct FixAbeam {
    double distance = 1.0e9;
    double altitude = 0.0;
};

class ShortRouteFlight : public PredictedProfileFlight, public testing::WithParamInterface<bool> {};

// CONFIRM INIT at 6000 ft on the leg from ZZAA to P, 57 nm from ZZAD over P and Q, with the
// cruise altitude left OPTIMUM, with tables measured on the stand-in and with nothing learned:
// the cruise altitude chosen is one the route can climb to and come down from, the phase flags
// follow the aircraft, and the crew following VNAV crosses every fix at the altitude predicted
// at CONFIRM INIT.
TEST_P(ShortRouteFlight, ConfirmedInFlightItIsPredictedWhereTheAircraftCanBe) {
    const char* tables = GetParam() ? "measured tables" : "nothing learned";
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(measurePerformance());
    }
    flight.startInFlight(47.25, 8.25, 6000.0, 34.0, 220.0);
    openCdu();
    enterRoute("ZZAA", "ZZAD", {"P", "Q"});
    engageLnav();
    flight.fly(10.0, [this] { flight.holdSpeed(220.0); });
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    confirmPerformance(0);
    settle();
    const PerfInit& perf = fms().perfInit();
    const PerfPrediction& prediction = fms().predictions().route;
    const double position = fms().routeDistanceFlown();
    std::vector<int32_t> predicted;
    for (std::size_t i = 0; i < activeFlightPlan.legCount(); ++i) {
        predicted.push_back(activeFlightPlan.planned(i).predictedAltitude);
    }
    std::printf("short route, %s: CONFIRM INIT at %.1f nm of %.1f, 6000 ft: cruise FL%03d, top "
                "of climb at %.1f nm, top of descent at %.1f nm; P, Q predicted at %d and %d ft\n",
                tables, position, activeFlightPlan.totalDistance, fms().cruiseAltitude() / 100,
                prediction[PerfPrediction::TocDistance], prediction[PerfPrediction::TodDistance],
                predicted[0], predicted[1]);
    EXPECT_GE(fms().cruiseAltitude(), 6000) << "never below the aircraft";
    EXPECT_EQ(perf.cruiseReached, fms().cruiseAltitude() <= 6000);
    EXPECT_FALSE(perf.descentStarted);
    EXPECT_GT(prediction[PerfPrediction::TodDistance], position) << "the descent lies ahead";
    EXPECT_LE(prediction[PerfPrediction::TocDistance], prediction[PerfPrediction::TodDistance]);

    // The cruise altitude PERFORMANCE INIT shows, chosen for OPTIMUM.
    const int32_t shownCruise = VnavCrew::cruiseAltitudeOnPerformanceInit(fms());
    EXPECT_EQ(shownCruise, fms().cruiseAltitude());
    VnavCrew crew(flight, profile.climbFeetPerMinute, shownCruise);
    std::vector<FixAbeam> abeam(2);
    const auto& state = flight.simulator().flight.state();
    const bool flown = flight.flyUntil(
        1800.0, [] { return activeFlightPlan.activeLeg >= 2; },
        [&] {
            crew.fly();
            for (std::size_t i = 0; i < abeam.size(); ++i) {
                const Waypoint& fix = activeFlightPlan.legs[i].wpt;
                const double distance = GcNav::distanceBetween(state.latitude, state.longitude,
                                                               fix.latitude, fix.longitude);
                if (distance < abeam[i].distance) {
                    abeam[i] = {distance, flight.altitudeFeet()};
                }
            }
        });
    ASSERT_TRUE(flown);
    const char* names[] = {"P", "Q"};
    for (std::size_t i = 0; i < abeam.size(); ++i) {
        std::printf("short route, %s: %s crossed at %.0f ft, predicted %d ft (%+.0f)\n", tables,
                    names[i], abeam[i].altitude, predicted[i], abeam[i].altitude - predicted[i]);
        EXPECT_NEAR(abeam[i].altitude, predicted[i], 1000.0) << names[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, ShortRouteFlight, testing::Bool());

} // namespace
} // namespace tavi::test

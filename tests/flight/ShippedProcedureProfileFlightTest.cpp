// The shipped navigation database's departures and arrivals with altitude constraints, each
// chosen through the CDU's DEPARTURE and ARRIVAL pages and flown with VNAV on the stand-in at a
// drawn cruise level, air temperature and fuel load, the flight monitor riding: no climb past a
// climb constraint before its fix, every constraint crossed within ASEL's and ALT's feet, the
// descent begun where the predictions put its top and VNAV's distance to a passed top of descent
// never counting back up. A departure drawn is flown from 2 nm past its runway's end on over RIK
// into the first arrival, climbing through the one and descending through the other; an arrival
// drawn from 150 nm before it at the cruise level, DIRECT TO RIK.
#include "cdu/CduKeyCodes.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/LegConstraints.h"
#include "navdata/GcNav.h"
#include "navdata/TerminalLeg.h"
#include "platform/db/Database.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduFlight.h"
#include "support/LevelOffTopWatch.h"
#include "support/NavFixtureFiles.h"
#include "support/PassedTopsWatch.h"
#include "support/StandInPerformance.h"
#include "support/SweepDraws.h"
#include "support/VnavCrew.h"
#include "support/WorstByAir.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// A procedure of the database with an altitude constraint on one of its legs, over one of its
// transitions: a departure's runway transition, an arrival's en-route one.
struct ShippedProcedure {
    std::string airport;
    bool departure = false;
    std::string name;
    std::string transition;
};

// The departures and arrivals of the shipped database with an altitude constraint (a leg's
// altitude other than a climb leg's end), with their runway (departures) or en-route (arrivals)
// transitions: the departures first.
std::vector<ShippedProcedure> shippedProcedures(const std::filesystem::path& database) {
    platform::db::Connection connection;
    connection.open(database);
    std::vector<ShippedProcedure> procedures;
    for (auto rows = connection.execute(
             "SELECT DISTINCT Airports.ICAO, Terminals.Proc, Terminals.Name, "
             "TerminalLegs.Transition FROM Terminals "
             "INNER JOIN Airports ON Airports.ID = Terminals.AirportID "
             "INNER JOIN TerminalLegs ON TerminalLegs.TerminalID = Terminals.ID "
             "WHERE Terminals.Proc IN (1, 2) AND TerminalLegs.Type IN ('1', '4') "
             "AND EXISTS (SELECT 1 FROM TerminalLegs AS Constrained "
             "WHERE Constrained.TerminalID = Terminals.ID AND Constrained.Alt IS NOT NULL "
             "AND Constrained.TrackCode <> 'CA') "
             "ORDER BY 1, 2 DESC, 3, 4");
         !rows.eof(); rows.moveNext()) {
        procedures.push_back({rows.field("ICAO").toText(), rows.field("Proc").toInt32() == 2,
                              rows.field("Name").toText(), rows.field("Transition").toText()});
    }
    return procedures;
}

// One flight of the sweep: the procedure drawn (its place in the list above, taken modulo its
// length), the cruise level, the air's temperature off the standard day and the fuel.
struct ProcedureDraw {
    int draw = 0;
    std::size_t procedure = 0;
    int32_t cruise = 0;
    int32_t isaDeviation = 0;
    double gallonsPerTank = 0.0;
};

std::ostream& operator<<(std::ostream& out, const ProcedureDraw& d) {
    return out << "draw " << d.draw;
}

// Every procedure at FL150, FL250 and FL350 in turn, in air from ISA-20 to ISA+25.
std::vector<ProcedureDraw> procedureDraws() {
    static constexpr int32_t kCruises[] = {15000, 25000, 35000};
    std::mt19937 random(8611);
    std::uniform_int_distribution<int32_t> temperature(-20, 25);
    std::uniform_real_distribution<double> fuel(600.0, 1300.0);
    std::vector<ProcedureDraw> draws;
    const SweepDrawRange sweep = sweepDrawRange(1, 18);
    for (int draw = 0; draw < sweep.end; ++draw) {
        ProcedureDraw d;
        d.draw = draw;
        d.procedure = static_cast<std::size_t>(draw);
        d.cruise = kCruises[(draw / 3) % 3];
        d.isaDeviation = temperature(random);
        d.gallonsPerTank = std::round(fuel(random));
        if (sweep.flies(draw)) {
            draws.push_back(d);
        }
    }
    return draws;
}

// The worst figures of the flights in one band of air temperature.
struct WorstOfBand {
    double descentBegun = 0.0;
    double topAgain = 0.0;
    double climbPast = 0.0;
    double constraint = 0.0;
    double topOfClimbMoved = 0.0;
    double topOfClimbAtLevelOff = 0.0;

    void print() const {
        std::printf("worst descent begun %.2f nm off its top, a passed top counted %.2f nm again, "
                    "climb %.0f ft past a cap, constraint %.0f ft off, top of climb moved %.2f nm "
                    "in a frame and %.2f nm in the level-off's last two minutes\n",
                    descentBegun, topAgain, climbPast, constraint, topOfClimbMoved,
                    topOfClimbAtLevelOff);
    }
};

// Knots the flight starts at, before the crew reads the speed commands.
constexpr double kProcedureStartKnots = 200.0;
// Feet off a fix's altitude constraint the crew following VNAV crosses it within: ASEL's capture
// and ALT's hold.
constexpr double kCrossingToleranceFeet = 100.0;
// Nautical miles the top of climb may move from one prediction to the next while LNAV flies its
// join: the runs after the join's laying moved it 0.10-0.48 nm on ALVE1 from runway 22 (the join
// left out, it came 1.5-2 nm nearer at each of the two runs after the first).
constexpr double kTopOfClimbAlongJoinNm = 0.6;
// Nautical miles the distance flown along the route may stand below its farthest: a frame's
// rounding.
constexpr double kFlownBackNm = 0.01;

class ShippedProcedureProfile : public CduFlight,
                                public testing::WithParamInterface<ProcedureDraw> {
protected:
    // The shipped navigation database and the stand-in's performance file in the simulator
    // folder, as a first flight on the stand-in has them.
    ShippedProcedureProfile() {
        platform::db::createDatabase(
            database(), navSchema() + readText(kFixtures / "../../data/nd/region.sql"));
        const std::filesystem::path perfFile =
            flight.module.folder.path() / "Orvane/PerfDB/vosk300x.perf";
        std::filesystem::create_directories(perfFile.parent_path());
        std::filesystem::copy_file(TAVI_DEFAULT_PERF_FILE, perfFile);
    }
    std::filesystem::path database() const {
        return flight.module.folder.path() / "Orvane/Nd/nd.sqlite";
    }

    static void TearDownTestSuite() { WorstByAir<WorstOfBand>::ofSuite().print("procedures in "); }

    // DEPARTURE from NAV INDEX: the runway of the transition, the departure, then ACTIVATE.
    void chooseDeparture(const ShippedProcedure& sid) {
        cduKey(kNav);
        lineKey(kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
        ASSERT_TRUE(pickOnAnyPage(sid.transition.substr(2))) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kSids);
        ASSERT_TRUE(pickOnAnyPage(sid.name)) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
        lineKey(kR4);
    }
    // ARRIVAL from NAV INDEX: the arrival, its transition, then ACTIVATE.
    void chooseArrival(const ShippedProcedure& star) {
        cduKey(kNav);
        lineKey(kR3);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kStar);
        ASSERT_TRUE(pickOnAnyPage(star.name)) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kStarTrans);
        ASSERT_TRUE(pickOnAnyPage(star.transition)) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kR4);
    }
    // PERFORMANCE INIT's limits page: the air's temperature off the standard day.
    void typeIsaDeviation(int32_t deviation) {
        cduKey(kPerf);
        lineKey(kL1);
        cduKey(kPrev);
        cduKey(kPrev);
        typeThenPress(std::to_string(deviation), kR2);
        ASSERT_EQ(fms().perfInit().crzIsaDev, deviation) << row(7);
    }
    // The runway's far end and true heading, where the departure's climb leaves from.
    void startPastTheRunway(const ShippedProcedure& sid) {
        platform::db::Connection connection;
        connection.open(database());
        auto rows = connection.execute(
            "SELECT Runways.Latitude, Runways.Longtitude, Runways.TrueHeading, Runways.Length, "
            "Airports.Elevation FROM Runways INNER JOIN Airports ON Airports.ID = "
            "Runways.AirportID WHERE Airports.ICAO = ? AND Runways.Ident = ?",
            {platform::db::Param::text(sid.airport, 8),
             platform::db::Param::text(sid.transition.substr(2), 8)});
        ASSERT_FALSE(rows.eof()) << sid.transition;
        const double heading = rows.field("TrueHeading").toDouble();
        const double beyond = rows.field("Length").toDouble() / 6076.1 + 2.0;
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(rows.field("Latitude").toDouble(), rows.field("Longtitude").toDouble())
            .destination(heading, beyond, latitude, longitude);
        flight.startInFlight(latitude, longitude, rows.field("Elevation").toDouble() + 1500.0,
                             heading, kProcedureStartKnots);
    }
    // In the air 150 nm before the arrival's transition fix at the cruise level, on course to
    // it from RIK's side.
    void startBeforeTheArrival(const ShippedProcedure& star, int32_t cruise) {
        platform::db::Connection connection;
        connection.open(database());
        auto rows = connection.execute("SELECT Latitude, Longtitude FROM Waypoints WHERE Ident = ?",
                                       {platform::db::Param::text(star.transition, 8)});
        ASSERT_FALSE(rows.eof()) << star.transition;
        const double fixLatitude = rows.field("Latitude").toDouble();
        const double fixLongitude = rows.field("Longtitude").toDouble();
        const double course = GcNav::courseBetween(61.30, 25.40, fixLatitude, fixLongitude);
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(fixLatitude, fixLongitude)
            .destination(course + 180.0, kArrivalRunInNm, latitude, longitude);
        flight.startInFlight(latitude, longitude, cruise, course, 250.0);
    }

    // Once a frame: where VNAV begins the descent against the top predicted the frame before,
    // how far off its constraint each fix is crossed, and how far the top of climb moves.
    void watch() {
        const FlightPlan& plan = activeFlightPlan;
        const double flown = fms().routeDistanceFlown();
        if (farthestFlown) {
            figures.flownBack = std::max(figures.flownBack, *farthestFlown - flown);
        }
        farthestFlown = std::max(farthestFlown.value_or(flown), flown);
        const PerfPrediction& route = fms().predictions().route;
        const PerfInit& perf = fms().perfInit();
        tops.observe(fms().vnav().state, perf, GetParam().cruise);
        if (perf.descentStarted && !figures.descentBegun && todBefore) {
            figures.descentBegun = *todBefore;
        }
        todBefore = perf.descentStarted
                        ? std::nullopt
                        : std::optional<double>(route[PerfPrediction::TodDistance] - flown);
        const bool climbing = fms().predictionsAvailable() && !perf.cruiseReached;
        const double toc = route[PerfPrediction::TocDistance];
        const bool joining = fms().lnavJoin() != nullptr;
        const uint32_t predictedAt = fms().predictions().time;
        if (joining && !predictedBeforeJoin) {
            predictedBeforeJoin = predictedAt;
        } else if (!joining) {
            predictedBeforeJoin.reset();
        }
        if (climbing && tocBefore) {
            figures.topOfClimbMoved =
                std::max(figures.topOfClimbMoved, std::fabs(toc - *tocBefore));
            if (joining && tocPredictedAt != *predictedBeforeJoin) {
                figures.topOfClimbMovedAlongJoin =
                    std::max(figures.topOfClimbMovedAlongJoin, std::fabs(toc - *tocBefore));
            }
        }
        tocBefore = climbing ? std::optional<double>(toc) : std::nullopt;
        tocPredictedAt = predictedAt;
        levelOffTop.observe(flight.simulator().simulatorSeconds(), climbing, toc,
                            fms().predictions().time);
        for (std::size_t i = legBefore; i < plan.activeLeg && i < plan.legCount(); ++i) {
            figures.constraint = std::max(figures.constraint, crossingError(plan.legs[i]));
        }
        legBefore = plan.activeLeg;
    }
    // Feet outside the fix's altitude constraint the aircraft stands at; 0 without one.
    double crossingError(const FlightPlanLeg& leg) {
        const LegConstraints& c = leg.vnav;
        if (!c.hasAltitude || !leg.isFixLeg()) {
            return 0.0;
        }
        const double altitude = flight.altitudeFeet();
        const double under = c.kind == kAltitudeAtOrBelow ? 0.0 : c.altitude - altitude;
        const double over = c.kind == kAltitudeAtOrAbove ? 0.0
                            : c.kind == kAltitudeWindow  ? altitude - c.altitude2
                                                         : altitude - c.altitude;
        return std::max({under, over, 0.0});
    }

    // Nautical miles before the arrival's first fix an arrival flight starts at its cruise level.
    static constexpr double kArrivalRunInNm = 150.0;

    struct Figures {
        // Nautical miles from the top of descent predicted the frame before (ahead positive).
        std::optional<double> descentBegun;
        double constraint = 0.0;
        double topOfClimbMoved = 0.0;
        // Nautical miles the top of climb moved at most from one prediction made since LNAV laid
        // its join to the next, while the join is flown: the join's miles are counted from the
        // first prediction after its laying.
        double topOfClimbMovedAlongJoin = 0.0;
        // Nautical miles the distance flown along the route stood below its farthest at most.
        double flownBack = 0.0;
    };
    Figures figures;
    PassedTopsWatch tops;
    LevelOffTopWatch levelOffTop;
    std::optional<double> todBefore;
    std::optional<double> tocBefore;
    std::optional<double> farthestFlown;
    // When (module ms) the last predictions before LNAV laid the join it flies were made.
    std::optional<uint32_t> predictedBeforeJoin;
    uint32_t tocPredictedAt = 0;
    std::size_t legBefore = 0;
};

TEST_P(ShippedProcedureProfile, IsFlownThroughItsConstraintsAndDescendsAtTheTopPredicted) {
    const ProcedureDraw d = GetParam();
    const std::vector<ShippedProcedure> procedures = shippedProcedures(database());
    ASSERT_FALSE(procedures.empty());
    const ShippedProcedure& drawn = procedures[d.procedure % procedures.size()];
    const auto other = std::ranges::find_if(
        procedures, [&](const ShippedProcedure& p) { return p.departure != drawn.departure; });
    ASSERT_NE(other, procedures.end()) << "a departure and an arrival";
    const ShippedProcedure& sid = drawn.departure ? drawn : *other;
    const ShippedProcedure& star = drawn.departure ? *other : drawn;

    flight.simulator().engines.setFuel(d.gallonsPerTank);
    flight.simulator().atmosphere.setTemperatureDeviation(d.isaDeviation);
    if (drawn.departure) {
        ASSERT_NO_FATAL_FAILURE(startPastTheRunway(sid));
    } else {
        ASSERT_NO_FATAL_FAILURE(startBeforeTheArrival(star, d.cruise));
    }
    openCdu();
    enterRouteEnds(sid.airport, star.airport);
    ASSERT_NO_FATAL_FAILURE(chooseDeparture(sid));
    ASSERT_NO_FATAL_FAILURE(chooseArrival(star));
    ASSERT_NO_FATAL_FAILURE(enterOnLine(star.transition, kL1, "RIK"));
    while (deleteOnLine("?????")) {
    }
    if (!drawn.departure) {
        cduKey(kDir);
        typeThenPress("RIK", kL1);
        ASSERT_EQ(activeFix(), "RIK");
    }
    ASSERT_NO_FATAL_FAILURE(typeIsaDeviation(d.isaDeviation));
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(d.cruise));
    engageLnav();
    legBefore = activeFlightPlan.activeLeg;

    const FlightPlan& plan = activeFlightPlan;
    std::size_t last = 0;
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        if (plan.legs[i].vnav.hasAltitude && plan.legs[i].proc() != kProcSid) {
            last = i;
        }
    }
    VnavCrew crew(flight, StandInProfile{}.climbFeetPerMinute, d.cruise);
    const bool arrived = flight.flyUntil(
        4800.0, [&] { return plan.activeLeg > last; },
        [&] {
            crew.fly();
            watch();
        });
    const FlightMonitor& monitor = flight.monitor;
    std::printf(
        "%s %s over %s, %s %s over %s, FL%d ISA%+d %.0f gal (%s drawn): %s at %.0f ft; "
        "descent begun %+.2f nm from its top, a passed top counted %.2f nm again, constraints "
        "%.0f ft off at most, top of climb moved %.2f nm in a frame at most and %.2f nm in the "
        "level-off's last two minutes, %.2f nm along LNAV's join, distance flown back %.2f nm; "
        "%s\n",
        sid.name.c_str(), sid.airport.c_str(), sid.transition.c_str(), star.name.c_str(),
        star.airport.c_str(), star.transition.c_str(), d.cruise / 100, d.isaDeviation,
        d.gallonsPerTank, drawn.name.c_str(), arrived ? "arrived" : "stopped",
        flight.altitudeFeet(), figures.descentBegun.value_or(std::nan("")), tops.worstCount(),
        figures.constraint, figures.topOfClimbMoved, levelOffTop.worstMove(),
        figures.topOfClimbMovedAlongJoin, figures.flownBack, monitor.summary().c_str());
    WorstOfBand& worst = WorstByAir<WorstOfBand>::ofSuite().flownIn(d.isaDeviation);
    worst.descentBegun =
        std::max(worst.descentBegun, std::fabs(figures.descentBegun.value_or(0.0)));
    worst.climbPast =
        std::max(worst.climbPast, monitor.finding(FlightMonitor::Check::ClimbPastConstraint).worst);
    worst.constraint = std::max(worst.constraint, figures.constraint);
    worst.topAgain = std::max(worst.topAgain, tops.worstCount());
    worst.topOfClimbMoved = std::max(worst.topOfClimbMoved, figures.topOfClimbMoved);
    worst.topOfClimbAtLevelOff = std::max(worst.topOfClimbAtLevelOff, levelOffTop.worstMove());
    EXPECT_TRUE(figures.descentBegun) << "VNAV began the descent";
    EXPECT_LE(tops.worstCount(), PassedTopsWatch::kAllowanceNm)
        << "VNAV's distance to the top of descent at " << tops.worstTop()
        << " ft back up once passed";
    EXPECT_LE(figures.constraint, kCrossingToleranceFeet);
    EXPECT_LE(figures.topOfClimbMovedAlongJoin, kTopOfClimbAlongJoinNm)
        << "the top of climb moved between predictions while LNAV flew its join";
    EXPECT_LE(figures.flownBack, kFlownBackNm) << "the distance flown along the route went back";
    EXPECT_LE(levelOffTop.worstMove(), LevelOffTopWatch::kAllowanceNm)
        << "the top of climb moved in the level-off's last two minutes";
    EXPECT_TRUE(arrived) << "the arrival's last constraint passed";
}

INSTANTIATE_TEST_SUITE_P(Sweep, ShippedProcedureProfile, testing::ValuesIn(procedureDraws()),
                         [](const testing::TestParamInfo<ProcedureDraw>& info) {
                             return "draw" + std::to_string(info.param.draw);
                         });

// ALVE1 from each runway at each cruise level in air 20 degrees warm, which the draws leave out:
// there the distance flown along the route went back from 8.6 to 1.4 nm and PROGRESS 2's top of
// climb jumped 22 nm. At FL150 the top of climb moves 1.05-1.15 nm in the level-off's last two
// minutes (1 allowed); FL350 from runway 22 is out of reach, and where the climb meets the descent
// moves from 28,600 to 32,000 ft, the top of climb 14.4 nm, as ALVEN is passed.
std::vector<ProcedureDraw> alve1InWarmAir() {
    std::vector<ProcedureDraw> draws;
    for (const std::size_t runway : {0u, 1u}) {
        for (const int32_t cruise : {15000, 25000, 35000}) {
            const int draw = static_cast<int>(draws.size());
            draws.push_back({draw, runway, cruise, 20, 1000.0});
        }
    }
    return wideTableRows(draws);
}

INSTANTIATE_TEST_SUITE_P(WarmAlve1, ShippedProcedureProfile, testing::ValuesIn(alve1InWarmAir()),
                         [](const testing::TestParamInfo<ProcedureDraw>& info) {
                             return "runway" + std::to_string(info.param.procedure) + "FL" +
                                    std::to_string(info.param.cruise / 100);
                         });

} // namespace
} // namespace tavi::test

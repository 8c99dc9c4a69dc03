// The navigation database on a made-up database of the size of the whole world's: the
// searches the CDU and the map run while a frame waits (nearest airports and stations,
// identifier searches, the station on a frequency), the procedure catalogue and legs the
// departure and arrival pages read, the VHF navaid list read once after connecting, record
// lookups, and a batch of geodesy.
#include "navdata/Airport.h"
#include "navdata/GcNav.h"
#include "navdata/Ils.h"
#include "navdata/MagDev.h"
#include "navdata/NavDatabase.h"
#include "navdata/Navaid.h"
#include "navdata/RhumbNav.h"
#include "navdata/Runway.h"
#include "navdata/TerminalLeg.h"
#include "navdata/Waypoint.h"
#include "platform/db/Database.h"
#include "support/ExecutableHost.h"
#include "tools/navdb/WorldNavDatabase.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string_view>

namespace tavi {
namespace {

namespace fs = std::filesystem;
using platform::db::Connection;
using platform::db::RecordSet;

// Seeds both the generated world database and the shuffle of the sampled identifiers, and is part
// of the cache folder's name. The same seed therefore finds the same database on a later run
// instead of building a new one.
constexpr uint32_t kSeed = 7;

// The database's size: the whole world's, or with TAVI_BENCH_WORLD=small a tenth of it, built in
// a tenth of the time, for a run that only shows every benchmark still runs (CI's). The run's
// context says which the figures are of.
const tools::WorldSize& worldSize() {
    // Built once, on the first call, so the environment is read only then. No variable, or any
    // value other than exactly "small", gives the default-constructed whole size.
    static const tools::WorldSize size = [] {
        const char* named = std::getenv("TAVI_BENCH_WORLD");
        if (named == nullptr || std::string_view(named) != "small") {
            // Recorded in the run's context, so every figure printed afterwards can be matched to
            // the world it was measured on.
            benchmark::AddCustomContext("navdata_world", "the whole world's size");
            return tools::WorldSize{};
        }
        benchmark::AddCustomContext("navdata_world", "small: a tenth of the world's size");
        // Each of the whole world's counts is cut to a tenth by integer division: a count of
        // 45,005 becomes 4,500.
        const tools::WorldSize whole;
        return tools::WorldSize{whole.airports / 10, whole.navaids / 10, whole.waypoints / 10,
                                whole.airwaySegments / 10, whole.procedures / 10};
    }();
    // Every caller, kWorld included, gets a reference to this one function-local object.
    return size;
}
// Named before the benchmarks run, so that the context printed first says which world they use.
const tools::WorldSize& kWorld = worldSize();

// Runway records: about two and a half an airport.
int worldRunways() {
    // Multiplying before dividing keeps the half: 1,001 airports give 1001 * 5 / 2 = 2,502, where
    // 1001 / 2 * 5 would give 2,500. The result bounds the runway ids walked by BM_GetRunwayInfo
    // and the ILS lookup.
    return kWorld.airports * 5 / 2;
}

// Read in binary mode, so no line-ending translation alters the text and, with it, the hash that
// names the cache folder.
std::string readText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Loaders that do nothing, so connecting reads only the navigation database and no pilot points,
// performance data or stored plans.
class NullLoaders final : public NavDatabase::Loaders {
public:
    void loadPilotPoints(const std::string&) override {}
    void loadPerformance(const std::string&) override {}
    void loadStoredPlans(const std::string&) override {}
};

struct Position {
    double latitude;
    double longitude;
};

// A procedure of the world database with the runway it is flown from or to (the one it is
// tied to, else its airport's first) and its first transition.
struct Procedure {
    std::string icao;
    std::string name;
    // Passed together with name to the approach lookups: transitions, legs and the map point.
    std::string fullName;
    // Filled through getRunwayInfo from the runway id the query chose. It is the runway filter of
    // BM_GetSids and BM_GetStars and the runway the departure and arrival legs are read for.
    Runway runway;
    std::string transition;
    // For an approach: an arrival of its airport and that arrival's first transition.
    std::string star;
    // Empty when the airport has no arrival or the arrival has no transitions.
    std::string starTransition;
};

// The rows of a query, each read with `read`.
template <typename Row>
std::vector<Row> sample(const Connection& connection, const std::string& sql,
                        const std::function<Row(const RecordSet&)>& read) {
    std::vector<Row> rows;
    // Each row is handed to read before moveNext, so read sees exactly one row's fields. An empty
    // result gives an empty vector.
    for (RecordSet records = connection.execute(sql); !records.eof(); records.moveNext()) {
        rows.push_back(read(records));
    }
    return rows;
}

// A simulator folder holding the world database, kept between runs (the folder's name tells
// the schema and the generator it was made with), connected once for all benchmarks.
struct WorldBench {
    // Members are built in declaration order (host, magDev, database), so magDev already exists
    // when database is given it. The host is placed on sim.exe in the same folder that holds
    // Orvane/Nd/nd.sqlite, and the lambda discards the database's messages.
    WorldBench() : host(folder().string() + "/sim.exe"), database(magDev, [](std::string_view) {}) {
        const fs::path file = folder() / "Orvane/Nd/nd.sqlite";
        // The database is built only when the file is missing. The folder's name changes with the
        // schema, generator version, seed and airport count, so a change in any of them leads to a
        // new folder and a new build, while an unchanged setup reuses the file.
        if (!fs::exists(file)) {
            tools::writeWorldNavDatabase(file, schema(), kSeed, kWorld);
        }
        NullLoaders loaders;
        // Must come before readSamples, because procedures() calls the connected database for
        // runways and transitions.
        database.connect(loaders);
        // The samples are read through a separate Connection opened straight on the file, not
        // through the NavDatabase.
        readSamples(file);
    }

    static std::string schema() {
        return readText(fs::path(TAVI_SOURCE_DIR) / "data/nd/schema.sql");
    }

    static fs::path folder() {
        // Hashing the schema text means any edit to schema.sql yields a different folder and so a
        // freshly built database.
        const std::size_t schemaHash = std::hash<std::string>{}(schema());
        // The airport count in the name keeps the whole world and the small one in separate
        // folders.
        return fs::path(TAVI_BENCH_DATA_DIR) /
               ("navdata-world-v" + std::to_string(tools::kWorldGeneratorVersion) + "-" +
                std::to_string(schemaHash % 1000000007) + "-" + std::to_string(kSeed) + "-" +
                std::to_string(kWorld.airports));
    }

    void readSamples(const fs::path& file) {
        Connection connection;
        connection.open(file);
        const auto position = [](const RecordSet& row) {
            return Position{row.field("Latitude").toDouble(), row.field("Longtitude").toDouble()};
        };
        const auto text = [](const RecordSet& row) {
            return row.field("Ident").toText();
        };
        // Each query keeps only rows whose ID is a multiple of the given number. This spreads a
        // fixed, repeatable sample over the table's id range.
        airportPositions = sample<Position>(
            connection, "SELECT Latitude, Longtitude FROM Airports WHERE ID % 397 = 0", position);
        stationPositions = sample<Position>(
            connection,
            "SELECT Latitude, Longtitude FROM Navaids WHERE Type IN (1, 2, 4) AND ID % 53 = 0",
            position);
        // Uses the same filter as stationPositions, and BM_GetClosestNav pairs the two vectors by
        // index.
        stationFrequencies = sample<int32_t>(
            connection, "SELECT Freq FROM Navaids WHERE Type IN (1, 2, 4) AND ID % 53 = 0",
            [](const RecordSet& row) { return row.field("Freq").toInt32(); });
        // The five queries gather identifiers of different record kinds into one list. Each
        // aliases its column to Ident, so the single text reader serves all five; the third
        // appends NB to its idents.
        for (const char* sql :
             {"SELECT ICAO AS Ident FROM Airports WHERE ID % 997 = 0",
              "SELECT Ident FROM Navaids WHERE Type NOT IN (5, 7) AND ID % 293 = 0",
              "SELECT Ident || 'NB' AS Ident FROM Navaids WHERE Type IN (5, 7) AND ID % 293 = 0",
              "SELECT Ident FROM ILSes WHERE ID % 241 = 0",
              "SELECT Ident FROM Waypoints WHERE ID % 6007 = 0"}) {
            const std::vector<std::string> found = sample<std::string>(connection, sql, text);
            idents.insert(idents.end(), found.begin(), found.end());
        }
        // The fixed-seed shuffle interleaves the kinds in the same order on every run, so
        // BM_FindWaypoints does not work through all of one kind before the next.
        std::shuffle(idents.begin(), idents.end(), std::mt19937(kSeed));
        // Airport ICAO and runway ident pairs, for BM_GetRunwayInfoByIdent.
        runways = sample<std::pair<std::string, std::string>>(
            connection,
            "SELECT ICAO, Runways.Ident FROM Runways INNER JOIN Airports "
            "ON Airports.ID = Runways.AirportID WHERE Runways.ID % 211 = 0",
            [](const RecordSet& row) {
                return std::make_pair(row.field("ICAO").toText(), row.field("Ident").toText());
            });
        sids = procedures(connection, kProcSid);
        stars = procedures(connection, kProcStar);
        approaches = procedures(connection, kProcApproach);
    }

    // Every 97th procedure of the kind, with its runway.
    std::vector<Procedure> procedures(const Connection& connection, int proc) {
        // COALESCE takes the procedure's own runway id when it has one, else the smallest runway
        // id of its airport.
        const std::string sql =
            "SELECT Airports.ICAO, Terminals.Name, Terminals.FullName, "
            "COALESCE(Terminals.RwyID, (SELECT MIN(Runways.ID) FROM Runways "
            "WHERE Runways.AirportID = Airports.ID)) AS RunwayID FROM Terminals "
            "INNER JOIN Airports ON Airports.ID = Terminals.AirportID "
            "WHERE Terminals.Proc = " +
            std::to_string(proc) + " AND Terminals.ID % 97 = 0";
        std::vector<Procedure> found =
            sample<Procedure>(connection, sql, [this](const RecordSet& row) {
                Procedure procedure;
                procedure.icao = row.field("ICAO").toText();
                procedure.name = row.field("Name").toText();
                procedure.fullName = row.field("FullName").toText();
                // Resolved through the connected NavDatabase, which is why the lambda captures
                // this.
                database.getRunwayInfo(row.field("RunwayID").toInt32(), procedure.runway);
                return procedure;
            });
        for (Procedure& procedure : found) {
            std::vector<std::string> transitions;
            // Each kind calls its own transition lookup. The else branch serves approaches and any
            // other kind passed in.
            if (proc == kProcSid) {
                database.getSidEnrouteTransitions(procedure.icao, procedure.name, transitions);
            } else if (proc == kProcStar) {
                database.getStarEnrouteTransitions(procedure.icao, procedure.name, transitions);
            } else {
                database.getIapTransitions(procedure.icao, procedure.name, procedure.fullName,
                                           transitions);
                std::vector<std::string> stars;
                // An empty Runway asks for the airport's arrivals regardless of runway. The
                // transitions lookup that follows runs even when the star name is empty.
                database.getStars(procedure.icao, Runway(), stars);
                procedure.star = stars.empty() ? "" : stars.front();
                std::vector<std::string> starTransitions;
                database.getStarEnrouteTransitions(procedure.icao, procedure.star, starTransitions);
                procedure.starTransition = starTransitions.empty() ? "" : starTransitions.front();
            }
            // Only the first transition is kept; an empty list leaves an empty string.
            procedure.transition = transitions.empty() ? "" : transitions.front();
        }
        return found;
    }

    test::ExecutableHost host;
    MagDev magDev;
    // Connected in the constructor and shared by every benchmark through world().
    NavDatabase database;
    std::vector<Position> airportPositions;
    std::vector<Position> stationPositions;
    std::vector<int32_t> stationFrequencies;
    std::vector<std::string> idents;
    std::vector<std::pair<std::string, std::string>> runways;
    std::vector<Procedure> sids;
    std::vector<Procedure> stars;
    std::vector<Procedure> approaches;
};

WorldBench& world() {
    // A function-local static, built by the first benchmark that calls world(). Each benchmark
    // calls it before its timed loop, so generating or loading the database and the sampling are
    // never timed.
    static WorldBench bench;
    return bench;
}

template <typename T>
const T& cycle(const std::vector<T>& items, std::size_t& next) {
    // Returns the item at next and advances next, wrapping after the last item: with three items
    // next runs 0, 1, 2, 0. The vector must not be empty, since the wrap takes the remainder by
    // its size.
    const T& item = items[next];
    next = (next + 1) % items.size();
    return item;
}

// The map page's nearest airports round airports all over the world, at a map range (nm).
void BM_GetClosest4Airports(benchmark::State& state) {
    WorldBench& bench = world();
    // The range in nm, one of 30, 120 or 600 from the registration.
    const double range = static_cast<double>(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        const Position& centre = cycle(bench.airportPositions, next);
        // A fresh array each iteration, so no result carries over from the previous centre.
        std::array<Airport, 4> slots;
        bench.database.getClosest4Airports(centre.latitude, centre.longitude, range, slots);
        benchmark::DoNotOptimize(slots[3].distance);
    }
}
BENCHMARK(BM_GetClosest4Airports)->Arg(30)->Arg(120)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_GetClosest8Navaids(benchmark::State& state) {
    WorldBench& bench = world();
    const double range = static_cast<double>(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        const Position& centre = cycle(bench.airportPositions, next);
        std::array<Navaid, 8> slots;
        bench.database.getClosest8Navaids(centre.latitude, centre.longitude, range, slots);
        benchmark::DoNotOptimize(slots[7].distance);
    }
}
BENCHMARK(BM_GetClosest8Navaids)->Arg(30)->Arg(120)->Arg(600)->Unit(benchmark::kMicrosecond);

// Every point an identifier names (airports, ILS, stations, NDBs, waypoints), sorted by distance.
void BM_FindWaypoints(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    // Two cursors over lists of different lengths, so the pairing of identifier and position
    // shifts from one pass to the next.
    std::size_t position = 0;
    std::vector<Waypoint> list;
    for (auto _ : state) {
        const Position& here = cycle(bench.airportPositions, position);
        // Set before the search, because the results are sorted by distance from the present
        // position.
        bench.database.setPresentPosition(here.latitude, here.longitude);
        bench.database.findWaypoints(cycle(bench.idents, next), list, false);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_FindWaypoints)->Unit(benchmark::kMicrosecond);

void BM_ExtractVhfNavaids(benchmark::State& state) {
    const NavDatabase& database = world().database;
    for (auto _ : state) {
        // Created inside the loop, so each iteration builds the whole list from empty, allocations
        // included.
        std::vector<Navaid> list;
        database.extractVhfNavaids(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ExtractVhfNavaids)->Unit(benchmark::kMillisecond);

// The station behind a tuned frequency, from a position near it.
void BM_GetClosestNav(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    for (auto _ : state) {
        // Taken before cycle advances next, so the frequency read matches the station position
        // just taken.
        const std::size_t index = next;
        const Position& here = cycle(bench.stationPositions, next);
        // Half a degree of latitude is about 30 nm, so the search starts near the station, not on
        // it.
        bench.database.setPresentPosition(here.latitude + 0.5, here.longitude);
        benchmark::DoNotOptimize(bench.database.getClosestNav(bench.stationFrequencies[index]));
    }
}
BENCHMARK(BM_GetClosestNav)->Unit(benchmark::kMicrosecond);

void BM_GetClosestAirport(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    for (auto _ : state) {
        const Position& here = cycle(bench.airportPositions, next);
        bench.database.setPresentPosition(here.latitude, here.longitude);
        Waypoint airport;
        bench.database.getClosestAirport(airport);
        benchmark::DoNotOptimize(airport.id);
    }
}
BENCHMARK(BM_GetClosestAirport)->Unit(benchmark::kMicrosecond);

void BM_GetRunwayInfo(benchmark::State& state) {
    const NavDatabase& database = world().database;
    int32_t id = 1;
    for (auto _ : state) {
        Runway runway;
        database.getRunwayInfo(id, runway);
        benchmark::DoNotOptimize(runway.magneticHeading);
        // Cycles the id through 1..N: with N = 2,500, id 2,500 gives 2500 % 2500 + 1 = 1.
        id = id % worldRunways() + 1;
    }
}
BENCHMARK(BM_GetRunwayInfo);

void BM_GetRunwayInfoByIdent(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [icao, designator] = cycle(bench.runways, next);
        Runway runway;
        bench.database.getRunwayInfoByIdent(icao, designator, runway);
        benchmark::DoNotOptimize(runway.id);
    }
}
BENCHMARK(BM_GetRunwayInfoByIdent);

void BM_GetNavaidInfo(benchmark::State& state) {
    const NavDatabase& database = world().database;
    int32_t id = 1;
    for (auto _ : state) {
        Navaid navaid;
        database.getNavaidInfo(id, navaid);
        benchmark::DoNotOptimize(navaid.frequency);
        // Wraps the same way, over the navaid count.
        id = id % kWorld.navaids + 1;
    }
}
BENCHMARK(BM_GetNavaidInfo);

void BM_GetWaypointAirportIlsInfo(benchmark::State& state) {
    const NavDatabase& database = world().database;
    int32_t id = 1;
    for (auto _ : state) {
        Waypoint waypoint;
        Airport airport;
        Ils ils;
        database.getWaypointInfo(id, waypoint);
        // All three ids come from one counter, each wrapped to its own table's range. With 1,000
        // airports, id 5 reads airport 5 % 1000 + 1 = 6.
        database.getAirportInfo(id % kWorld.airports + 1, airport);
        database.getIlsInfoForRunway(id % worldRunways() + 1, ils);
        benchmark::DoNotOptimize(ils.frequency);
        id = id % kWorld.waypoints + 1;
    }
}
BENCHMARK(BM_GetWaypointAirportIlsInfo);

void BM_GetConfigParam(benchmark::State& state) {
    const NavDatabase& database = world().database;
    for (auto _ : state) {
        // The same key every iteration, so this measures a repeated read of one config value.
        benchmark::DoNotOptimize(database.getConfigParam("CycleName"));
    }
}
BENCHMARK(BM_GetConfigParam);

// The procedure catalogue of an airport: all its departures (argument 0) or those of a runway.
void BM_GetSids(benchmark::State& state) {
    WorldBench& bench = world();
    const bool forRunway = state.range(0) != 0;
    std::size_t next = 0;
    std::vector<std::string> names;
    for (auto _ : state) {
        const Procedure& sid = cycle(bench.sids, next);
        bench.database.getSids(sid.icao, forRunway ? sid.runway : Runway(), names);
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_GetSids)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GetStars(benchmark::State& state) {
    WorldBench& bench = world();
    const bool forRunway = state.range(0) != 0;
    std::size_t next = 0;
    std::vector<std::string> names;
    for (auto _ : state) {
        const Procedure& star = cycle(bench.stars, next);
        bench.database.getStars(star.icao, forRunway ? star.runway : Runway(), names);
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_GetStars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_GetTransitions(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    std::vector<std::string> names;
    for (auto _ : state) {
        const std::size_t index = next;
        // The approaches' count drives the cursor. Departures and arrivals are indexed by the
        // remainder of their own counts, so all three advance together although their lengths
        // differ.
        next = (next + 1) % bench.approaches.size();
        const Procedure& sid = bench.sids[index % bench.sids.size()];
        const Procedure& star = bench.stars[index % bench.stars.size()];
        const Procedure& approach = bench.approaches[index];
        // All three calls write into the same names vector.
        bench.database.getSidEnrouteTransitions(sid.icao, sid.name, names);
        bench.database.getStarEnrouteTransitions(star.icao, star.name, names);
        bench.database.getIapTransitions(approach.icao, approach.name, approach.fullName, names);
        benchmark::DoNotOptimize(names.data());
    }
}
BENCHMARK(BM_GetTransitions)->Unit(benchmark::kMicrosecond);

void BM_GetStarRunways(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    std::vector<std::string> designators;
    for (auto _ : state) {
        const Procedure& star = cycle(bench.stars, next);
        bench.database.getStarRunways(star.icao, star.name, designators);
        benchmark::DoNotOptimize(designators.data());
    }
}
BENCHMARK(BM_GetStarRunways)->Unit(benchmark::kMicrosecond);

// The approaches of an airport to all its runways.
void BM_GetAirportIaps(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    std::vector<std::string> names;
    std::vector<std::string> fullNames;
    std::vector<Runway> runways;
    for (auto _ : state) {
        const Procedure& approach = cycle(bench.approaches, next);
        // Fetched every iteration, so the time includes getAirportRunways as well as
        // getAirportIaps.
        std::vector<Runway> offered;
        bench.database.getAirportRunways(approach.icao, offered);
        bench.database.getAirportIaps(approach.icao, offered, names, fullNames, runways);
        benchmark::DoNotOptimize(runways.data());
    }
}
BENCHMARK(BM_GetAirportIaps)->Unit(benchmark::kMicrosecond);

// A departure's legs: runway transition, common route and en-route transition.
void BM_GetSidLegs(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    std::vector<TerminalLeg> legs;
    std::size_t legsRead = 0;
    for (auto _ : state) {
        const Procedure& sid = cycle(bench.sids, next);
        bench.database.getSidLegs(sid.icao, sid.runway, sid.name, sid.transition, legs);
        benchmark::DoNotOptimize(legs.data());
        legsRead += legs.size();
    }
    // kAvgIterations divides the total by the iteration count, reporting the mean number of legs
    // read per call.
    state.counters["legs"] =
        benchmark::Counter(static_cast<double>(legsRead), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GetSidLegs)->Unit(benchmark::kMicrosecond);

// An arrival's legs: the STAR with both transitions, then an approach with its transition.
void BM_GetStarIapLegs(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    std::vector<TerminalLeg> legs;
    std::size_t legsRead = 0;
    for (auto _ : state) {
        const Procedure& approach = cycle(bench.approaches, next);
        bench.database.getStarIapLegs(approach.icao, approach.runway, approach.star,
                                      approach.starTransition, approach.name, approach.fullName,
                                      approach.transition, legs);
        benchmark::DoNotOptimize(legs.data());
        legsRead += legs.size();
    }
    state.counters["legs"] =
        benchmark::Counter(static_cast<double>(legsRead), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GetStarIapLegs)->Unit(benchmark::kMicrosecond);

void BM_GetIapMapPoint(benchmark::State& state) {
    WorldBench& bench = world();
    std::size_t next = 0;
    for (auto _ : state) {
        const Procedure& approach = cycle(bench.approaches, next);
        TerminalLeg leg;
        benchmark::DoNotOptimize(
            bench.database.getIapMapPoint(approach.icao, approach.name, approach.fullName, leg));
    }
}
BENCHMARK(BM_GetIapMapPoint)->Unit(benchmark::kMicrosecond);

// One leg's worth of geometry for each of 1000 random pairs of points.
void BM_GeodesyBatch(benchmark::State& state) {
    // A fixed seed gives the same 1,000 pairs on every run, and they are drawn before the timed
    // loop.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> latitude(-80.0, 80.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    std::vector<std::array<double, 4>> pairs(1000);
    for (auto& pair : pairs) {
        pair = {latitude(random), longitude(random), latitude(random), longitude(random)};
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& [lat1, lon1, lat2, lon2] : pairs) {
            const GcNav start(lat1, lon1);
            const double distance = start.distanceTo(lat2, lon2);
            const double course = start.courseTo(lat2, lon2);
            double lat = 0.0;
            double lon = 0.0;
            // The great-circle midpoint; the line after finds its cross- and along-track distances
            // against the path from the first point to the second.
            start.destination(course, distance / 2.0, lat, lon);
            double xtk = 0.0;
            double atk = 0.0;
            start.crossTrack(lat2, lon2, lat, lon, xtk, atk);
            // Summing every result and passing the sum to DoNotOptimize keeps the computations
            // from being discarded.
            sum += xtk + atk + RhumbNav::distanceBetween(lat1, lon1, lat2, lon2);
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts each pair as an item, so the reported rate is per pair rather than per batch of
    // 1,000.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pairs.size()));
}
BENCHMARK(BM_GeodesyBatch);

} // namespace
} // namespace tavi

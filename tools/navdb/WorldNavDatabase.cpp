/*
 * Fills a navigation database with a made-up but plausible world, all drawn from one seeded random
 * source: navaids, airports with runways and ILSes, airways, loose waypoints, procedures and the
 * cycle's config rows. writeWorldNavDatabase() runs the schema and hands the builder to
 * WorldWriter. WorldWriter's write() fills the tables in a fixed order inside one transaction, and
 * each insert uses a statement prepared once in the constructor. Row ids are counters starting at
 * 1 that later steps read back: airways take waypoint ids from insertWaypoint(), terminal fixes
 * cluster round airportPositions, and procedures get the primary airports, their runways and the
 * waypoint count.
 */
#include "tools/navdb/WorldNavDatabase.h"

#include "cdu/FmsParser.h"
#include "core/Format.h"
#include "navdata/GcNav.h"
#include "navdata/Navaid.h"
#include "platform/Angles.h"
#include "platform/db/Database.h"
#include "tools/navdb/WorldProcedures.h"
#include "tools/navdb/WorldRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace tavi::tools {

namespace {

using platform::db::DatabaseBuilder;
using platform::db::Param;

// Where traffic is: centre and spread (degrees) of each region, and its share of the points.
struct Region {
    double latitude;
    double longitude;
    double latitudeSpread;
    double longitudeSpread;
    double share;
};

// The shares add up to 1.00; the last row's zero spread sends somewhere() to a uniform draw over
// the whole sphere.
constexpr std::array<Region, 13> kRegions = {{
    {38.0, -88.0, 7.0, 11.0, 0.22},  // eastern North America
    {40.0, -115.0, 6.0, 7.0, 0.09},  // western North America
    {57.0, -120.0, 8.0, 25.0, 0.05}, // Canada and Alaska
    {17.0, -88.0, 5.0, 10.0, 0.04},  // Central America and the Caribbean
    {-15.0, -55.0, 12.0, 9.0, 0.08}, // South America
    {48.0, 10.0, 6.0, 11.0, 0.19},   // Europe
    {5.0, 20.0, 15.0, 15.0, 0.06},   // Africa
    {28.0, 45.0, 6.0, 10.0, 0.03},   // Middle East
    {22.0, 78.0, 6.0, 6.0, 0.04},    // India
    {33.0, 115.0, 8.0, 10.0, 0.07},  // East Asia
    {5.0, 110.0, 7.0, 10.0, 0.04},   // South-East Asia
    {-28.0, 140.0, 8.0, 12.0, 0.04}, // Australia
    {0.0, 0.0, 0.0, 0.0, 0.05},      // anywhere, oceans and poles included
}};

constexpr int kLetters = 26;
// Multiplying by this (prime to 26) and adding an offset walks every four-letter code once.
constexpr int kIcaoStride = 7919;
constexpr int kIcaoOffset = 104729;
constexpr int kIcaoCodes = kLetters * kLetters * kLetters * kLetters;

// The airway id modulo 12 picks the prefix, so airway names cycle through these in order.
constexpr std::array<const char*, 12> kAirwayPrefixes = {"A",  "B",  "G",  "J", "L", "R",
                                                         "UL", "UM", "UN", "V", "W", "Y"};

struct Position {
    double latitude = 0.0;
    double longitude = 0.0;
};

// Binary-coded decimal of the number's last `digits` decimal digits.
int32_t bcd(int number, int digits) {
    // Each decimal digit takes four bits, least significant first: bcd(11795, 5) is 0x11795 and
    // bcd(350, 4) is 0x0350. Digits above `digits` are dropped, and the number is expected to be
    // non-negative.
    int32_t word = 0;
    for (int digit = 0; digit < digits; ++digit) {
        word |= (number % 10) << (4 * digit);
        number /= 10;
    }
    return word;
}

// Writes every table of one world; the builder must outlive it, since the prepared statements are
// held by reference.
class WorldWriter {
public:
    // The builder holds the schema's tables.
    WorldWriter(DatabaseBuilder& builder, uint32_t seed, const WorldSize& size)
        : builder(builder), size(size), random(seed),
          navaids(builder.prepare("INSERT INTO Navaids VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          airports(builder.prepare("INSERT INTO Airports VALUES (?, ?, ?, ?, ?, ?)")),
          runways(builder.prepare("INSERT INTO Runways VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          ilses(builder.prepare("INSERT INTO ILSes VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          waypoints(builder.prepare("INSERT INTO Waypoints VALUES (?, ?, ?, ?, ?, ?)")),
          airways(builder.prepare("INSERT INTO Airways VALUES (?, ?)")),
          airwayLegs(builder.prepare("INSERT INTO AirwayLegs VALUES (?, ?, ?, ?, ?, ?)")) {
        // The shares are copied out so that the distribution weighs each region's index by its
        // share.
        std::vector<double> shares;
        for (const Region& region : kRegions) {
            shares.push_back(region.share);
        }
        regionPicker = std::discrete_distribution<std::size_t>(shares.begin(), shares.end());
    }

    void write() {
        // One transaction holds all the inserts. The order matters: writeOtherWaypoints() draws
        // from airportPositions, airway fixes count towards size.waypoints before the top-up, and
        // procedures need the primary airports with their runways and the final waypoint count.
        builder.run("BEGIN;");
        writeNavaids();
        writeAirports();
        writeAirways();
        writeOtherWaypoints();
        writeWorldProcedures(builder, random, procedureAirports, waypointRows, size.procedures);
        // Fixed cycle rows, the same for every seed.
        builder.run("INSERT INTO config VALUES ('CycleStartDate', '25JAN24'), "
                    "('CycleEndDate', '21FEB24'), ('CycleName', '2401'); COMMIT;");
    }

private:
    Position somewhere() {
        const Region& region = kRegions[regionPicker(random.engine)];
        // A zero spread marks the anywhere region: the asin of a uniform sine spreads points
        // evenly by area, so the poles get no more than their share.
        if (region.latitudeSpread == 0.0) {
            return {std::asin(random.uniform(-1.0, 1.0)) * kDegreesPerRadian,
                    random.uniform(-180.0, 180.0)};
        }
        // Other regions draw a normal around their centre, for example Europe's latitude around 48
        // with a spread of 6. The latitude is then clamped to 89.5 degrees either side and the
        // longitude is normalised.
        const double latitude =
            std::normal_distribution<double>(region.latitude, region.latitudeSpread)(random.engine);
        const double longitude = std::normal_distribution<double>(
            region.longitude, region.longitudeSpread)(random.engine);
        return {std::clamp(latitude, -89.5, 89.5), normalize180(longitude)};
    }

    Position near(const Position& centre, double rangeNm) {
        Position point;
        // The square root of the uniform draw spreads points evenly over the disc's area instead
        // of bunching them at the centre: a draw of 0.25 lands at half the range.
        GcNav(centre.latitude, centre.longitude)
            .destination(random.uniform(0.0, 360.0), rangeNm * std::sqrt(random.uniform(0.0, 1.0)),
                         point.latitude, point.longitude);
        return point;
    }

    // A NAV frequency on the 50 kHz raster, 108.00 to 117.95 MHz.
    int32_t navFrequency() {
        // Draws 0 to 199 steps of 5 hundredths, so 0 gives 10800 and 199 gives 11795; as BCD
        // shifted by 8 bits, 108.50 becomes 0x1085000.
        const int hundredthsOfMhz = 10800 + 5 * random.uniformInt(0, 199);
        return bcd(hundredthsOfMhz, 5) << 8;
    }

    Param channelFor(int32_t frequency) {
        const std::string channel = FmsParser::frequencyToTacanChannel(frequency);
        // Where FmsParser returns no channel, the column is a null text.
        return channel.empty() ? Param::nullText(4) : Param::text(channel, 4);
    }

    Param usage() {
        static constexpr std::array<const char*, 4> kUsages = {"H", "L", "T", "B"};
        return Param::text(kUsages[static_cast<std::size_t>(random.uniformInt(0, 3))], 1);
    }

    int32_t stationType() {
        // The cumulative cut-offs give VOR 20 %, VOR/DME 25 %, VORTAC 10 %, TACAN 3 %, NDB 25 %,
        // NDB/DME 5 % and DME 12 %.
        const double draw = random.uniform(0.0, 1.0);
        if (draw < 0.20) {
            return kNavaidVor;
        }
        if (draw < 0.45) {
            return kNavaidVorDme;
        }
        if (draw < 0.55) {
            return kNavaidVortac;
        }
        if (draw < 0.58) {
            return kNavaidTacan;
        }
        if (draw < 0.83) {
            return kNavaidNdb;
        }
        if (draw < 0.88) {
            return kNavaidNdbDme;
        }
        return kNavaidDme;
    }

    void writeNavaids() {
        for (int id = 1; id <= size.navaids; ++id) {
            const int32_t type = stationType();
            const bool ndb = type == kNavaidNdb || type == kNavaidNdbDme;
            const bool channelOnly = type == kNavaidTacan || type == kNavaidDme;
            // A VHF frequency is drawn for every station, NDBs included: it fills the frequency
            // column of VHF stations and gives the channel of any station that has one, NDB/DME
            // included.
            const int32_t vhf = navFrequency();
            // TACAN and DME rows carry no frequency; NDBs get 190 to 1750 as four BCD digits
            // shifted by 16 bits, so 350 becomes 0x03500000.
            const Param frequency = channelOnly ? Param::nullText(0)
                                    : ndb
                                        ? Param::integer(bcd(random.uniformInt(190, 1750), 4) << 16)
                                        : Param::integer(vhf);
            // Every type except VOR and NDB carries a channel.
            const bool hasChannel = type != kNavaidVor && type != kNavaidNdb;
            const Position at = somewhere();
            // Half of the NDB idents have two letters; all other idents have three.
            const std::string ident = random.letters(ndb && random.chance(0.5) ? 2 : 3);
            // The columns are id, ident, type, latitude, longitude, an integer from 0 to 6000,
            // frequency, channel, usage, and a real within ±20 for 30 % of rows, null otherwise.
            navaids.run({Param::integer(id), Param::text(ident, 5), Param::integer(type),
                         Param::real(at.latitude), Param::real(at.longitude),
                         Param::integer(random.uniformInt(0, 6000)), frequency,
                         hasChannel ? channelFor(vhf) : Param::nullText(4), usage(),
                         random.chance(0.3) ? Param::real(random.uniform(-20.0, 20.0))
                                            : Param::nullText(0)});
            // About 30 % of non-NDB stations also get a waypoint with the same ident at the same
            // place, linked to the navaid's id.
            if (!ndb && random.chance(0.3)) {
                insertWaypoint(ident, at, id);
            }
        }
    }

    void writeAirports() {
        std::vector<int> primaries;
        for (int index = 0; index < size.airports; ++index) {
            const int id = index + 1;
            const int elevation = random.uniformInt(0, 8000);
            // Once one primary exists, 5 % of airports become secondaries within 2 nm of a random
            // primary, with that primary's id in the third column. Secondaries get no runways and
            // are left out of primaries and procedureAirports.
            if (!primaries.empty() && random.chance(0.05)) {
                const int primary = primaries[static_cast<std::size_t>(
                    random.uniformInt(0, static_cast<int>(primaries.size()) - 1))];
                const Position at =
                    near(airportPositions[static_cast<std::size_t>(primary - 1)], 2.0);
                // The position is pushed in both branches, so airportPositions[id - 1] is always
                // the airport with that id.
                airportPositions.push_back(at);
                airports.run({Param::integer(id), Param::text(worldAirportIcao(index), 4),
                              Param::integer(primary), Param::real(at.latitude),
                              Param::real(at.longitude), Param::integer(elevation)});
                continue;
            }
            const Position at = somewhere();
            airportPositions.push_back(at);
            primaries.push_back(id);
            airports.run({Param::integer(id), Param::text(worldAirportIcao(index), 4),
                          Param::nullText(0), Param::real(at.latitude), Param::real(at.longitude),
                          Param::integer(elevation)});
            // This must be pushed before writeRunways(), which appends to
            // procedureAirports.back().
            procedureAirports.push_back(
                {id, worldAirportIcao(index), at.latitude, at.longitude, {}});
            writeRunways(id, index, at, elevation);
        }
    }

    void writeRunways(int airportId, int airportIndex, const Position& airport, int elevation) {
        const double firstHeading = random.uniform(0.0, 180.0);
        const double draw = random.uniform(0.0, 1.0);
        // One runway for 60 % of airports, two for 30 % and three for 10 %, their headings 60
        // degrees apart.
        const int count = draw < 0.6 ? 1 : (draw < 0.9 ? 2 : 3);
        for (int runway = 0; runway < count; ++runway) {
            const double heading = firstHeading + 60.0 * runway;
            const int length = random.uniformInt(4000, 13000);
            const int width = random.uniformInt(75, 200);
            // Each runway is written as two rows, one for each end.
            for (const double trueHeading : {heading, heading + 180.0}) {
                // The heading is rounded to tens of degrees and mapped into 1 to 36, so 0 and 36
                // both give 36: heading 183 gives 18, 3.2 gives 36 and 470 gives 11.
                const int number =
                    (static_cast<int>(std::lround(trueHeading / 10.0)) + 35) % 36 + 1;
                // Each end's threshold is its own random point within 1 nm of the airport, tied
                // neither to the other end nor to the heading.
                const Position threshold = near(airport, 1.0);
                const std::string designator = format("%02d", number);
                ++runwayRows;
                procedureAirports.back().runways.push_back({runwayRows, designator});
                runways.run({Param::integer(runwayRows), Param::integer(airportId),
                             Param::text(designator, 3), Param::real(threshold.latitude),
                             Param::real(threshold.longitude), Param::integer(elevation),
                             Param::real(trueHeading), Param::integer(length),
                             Param::integer(width)});
            }
            if (runway == 0 && random.chance(0.25)) {
                ++ilsRows;
                const Position localizer = near(airport, 1.5);
                ilses.run({Param::integer(ilsRows),
                           Param::text("I" + worldAirportIcao(airportIndex).substr(1), 5),
                           Param::integer(runwayRows - 1), Param::real(localizer.latitude),
                           Param::real(localizer.longitude), Param::integer(elevation),
                           Param::integer(random.uniformInt(1, 3)), Param::real(heading),
                           Param::integer(random.chance(0.7) ? 1 : 0),
                           Param::integer(navFrequency())});
            }
        }
    }

    // A navaidId of 0 means none: the link flag is 0 and the navaid column is null. Returns the
    // new row's id.
    int insertWaypoint(const std::string& ident, const Position& at, int navaidId = 0) {
        ++waypointRows;
        waypoints.run({Param::integer(waypointRows), Param::text(ident, 5),
                       Param::real(at.latitude), Param::real(at.longitude),
                       Param::integer(navaidId != 0 ? 1 : 0),
                       navaidId != 0 ? Param::integer(navaidId) : Param::nullText(0)});
        return waypointRows;
    }

    // Chains of new waypoints, one airway each; some airways are broken in two pieces.
    void writeAirways() {
        int legRows = 0;
        // Airways keep coming until the leg count reaches size.airwaySegments, so the last airway
        // may be cut short; no airway is written if that count is 0 or less.
        for (int airwayId = 1; legRows < size.airwaySegments; ++airwayId) {
            const std::size_t prefix = static_cast<std::size_t>(airwayId) % kAirwayPrefixes.size();
            // Names run B1, G1 and so on to Y1 for ids 1 to 11, then A2 at id 12 and B2 at id 13.
            const int number = airwayId / static_cast<int>(kAirwayPrefixes.size()) + 1;
            airways.run({Param::integer(airwayId),
                         Param::text(kAirwayPrefixes[prefix] + std::to_string(number), 6)});
            // 5 % of airways come in two pieces, each starting from its own random point, with the
            // first and last flags set separately in each piece.
            const int pieces = random.chance(0.05) ? 2 : 1;
            for (int piece = 0; piece < pieces && legRows < size.airwaySegments; ++piece) {
                // A piece has 3 to 18 legs, fewer if that would pass the segment total; each piece
                // writes count + 1 waypoints.
                const int count = std::min(random.uniformInt(3, 18), size.airwaySegments - legRows);
                Position at = somewhere();
                double course = random.uniform(0.0, 360.0);
                int from = insertWaypoint(random.letters(5), at);
                for (int leg = 0; leg < count; ++leg) {
                    // The course wanders by a normal step with a spread of 10 degrees at each leg,
                    // and each leg runs 25 to 90 nm from the last fix.
                    course += std::normal_distribution<double>(0.0, 10.0)(random.engine);
                    GcNav(at.latitude, at.longitude)
                        .destination(normalize360(course), random.uniform(25.0, 90.0), at.latitude,
                                     at.longitude);
                    const int to = insertWaypoint(random.letters(5), at);
                    ++legRows;
                    airwayLegs.run({Param::integer(legRows), Param::integer(airwayId),
                                    Param::integer(from), Param::integer(to),
                                    Param::integer(leg == 0 ? 1 : 0),
                                    Param::integer(leg == count - 1 ? 1 : 0)});
                    from = to;
                }
            }
        }
    }

    // Terminal fixes round the airports and en-route fixes anywhere, up to the waypoint count.
    void writeOtherWaypoints() {
        // Tops the table up to size.waypoints; if the navaids and airways already reach it,
        // nothing is added. The 70 % branch needs at least one airport.
        while (waypointRows < size.waypoints) {
            const Position at =
                random.chance(0.7)
                    ? near(airportPositions[static_cast<std::size_t>(random.uniformInt(
                               0, static_cast<int>(airportPositions.size()) - 1))],
                           30.0)
                    : somewhere();
            insertWaypoint(random.letters(5), at);
        }
    }

    DatabaseBuilder& builder;
    WorldSize size;
    WorldRandom random;
    std::discrete_distribution<std::size_t> regionPicker;
    // Indexed by airport id - 1, secondaries included.
    std::vector<Position> airportPositions;
    // Holds only the primary airports, each with its runway rows.
    std::vector<WorldAirport> procedureAirports;
    DatabaseBuilder::Statement& navaids;
    DatabaseBuilder::Statement& airports;
    DatabaseBuilder::Statement& runways;
    DatabaseBuilder::Statement& ilses;
    DatabaseBuilder::Statement& waypoints;
    DatabaseBuilder::Statement& airways;
    DatabaseBuilder::Statement& airwayLegs;
    // Id of the last row written to each table, 0 before the first.
    int runwayRows = 0;
    int ilsRows = 0;
    int waypointRows = 0;
};

} // namespace

std::string worldAirportIcao(int index) {
    // The product is widened to 64 bits before the modulo, and the code is written in base 26 with
    // the last letter least significant: index 0 gives 104729, which is FYYB.
    int code =
        static_cast<int>((static_cast<int64_t>(index) * kIcaoStride + kIcaoOffset) % kIcaoCodes);
    std::string icao(4, 'A');
    for (int place = 3; place >= 0; --place) {
        icao[static_cast<std::size_t>(place)] = static_cast<char>('A' + code % kLetters);
        code /= kLetters;
    }
    return icao;
}

void writeWorldNavDatabase(const std::filesystem::path& file, const std::string& schema,
                           uint32_t seed, const WorldSize& size) {
    DatabaseBuilder builder(file);
    // The schema runs before WorldWriter is built, since its constructor prepares inserts into the
    // schema's tables.
    builder.run(schema);
    WorldWriter(builder, seed, size).write();
    builder.finish();
}

} // namespace tavi::tools

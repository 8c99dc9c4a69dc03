/*
 * Answers runway, first-airport and cycle-date questions with single queries on the navigation
 * database, and works out the ground elevation from the airports near the aircraft. Each query
 * method gives an empty result when the database is closed or a query throws DbError, so a missing
 * or broken database reads as no data and sea-level ground. groundElevation keeps the airports
 * found around fieldsCentre and queries again only after the aircraft has moved kRefreshDegrees
 * from it. load resets that cache along with the connection.
 */
#include "sim/Airfields.h"

#include "platform/Angles.h"
#include "sim/Geodesy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

namespace tavi::sim {

namespace {

constexpr double kMilesPerDegree = 60.0;
// The fields around the aircraft are looked up again once it has moved this far (degrees).
constexpr double kRefreshDegrees = 0.05;
// Fields no nearer than this shape no ground within kRefreshDegrees of the lookup (degrees).
constexpr double kSearchDegrees =
    (Airfields::kSeaMiles + Airfields::kSlopeMiles) / kMilesPerDegree + kRefreshDegrees;
// A field's reach in longitude is kept this far from the poles' singularity.
constexpr double kLeastMeridianScale = 0.01;

// A date as the cycle names it, DDMMMYY ("25JAN24").
std::optional<std::chrono::sys_days> parseCycleDate(const std::string& text) {
    // The months sit at three-character steps, so the index of a match divided by 3 is the month
    // less one.
    static constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    if (text.size() != 7 || !std::isdigit(static_cast<unsigned char>(text[0])) ||
        !std::isdigit(static_cast<unsigned char>(text[1])) ||
        !std::isdigit(static_cast<unsigned char>(text[5])) ||
        !std::isdigit(static_cast<unsigned char>(text[6]))) {
        return std::nullopt;
    }
    std::string month = text.substr(2, 3);
    std::ranges::transform(month, month.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::size_t at = kMonths.find(month);
    // A match that does not start at a multiple of 3 straddles two months, as "ANF" found at 1,
    // and is refused.
    if (at == std::string_view::npos || at % 3 != 0) {
        return std::nullopt;
    }
    // Two-digit years count from 2000. date.ok() then refuses a day the month lacks, such as day
    // 31 of month 2.
    const std::chrono::year_month_day date{
        std::chrono::year(2000 + std::stoi(text.substr(5, 2))),
        std::chrono::month(static_cast<unsigned>(at / 3 + 1)),
        std::chrono::day(static_cast<unsigned>(std::stoi(text.substr(0, 2))))};
    return date.ok() ? std::optional(std::chrono::sys_days(date)) : std::nullopt;
}

} // namespace

void Airfields::load(const std::filesystem::path& simRoot) {
    // Closing first and clearing the cache keeps fields from an earlier database from being mixed
    // with the new one. A failed open leaves the object closed.
    database.close();
    fieldsCentre.reset();
    fields.clear();
    try {
        database.open(simRoot / kDatabaseFile);
    } catch (const platform::db::DbError&) {
        database.close();
    }
}

std::optional<RunwayThreshold> Airfields::runway(const std::string& airport,
                                                 const std::string& runwayIdent) const {
    if (!database.isOpen()) {
        return std::nullopt;
    }
    return firstPlace(
        "SELECT r.Latitude, r.Longtitude, r.Elevation, r.TrueHeading FROM Runways r "
        "JOIN Airports a ON a.ID = r.AirportID WHERE a.ICAO = ? AND r.Ident = ?",
        {platform::db::Param::text(airport, 8), platform::db::Param::text(runwayIdent, 8)});
}

std::optional<RunwayThreshold> Airfields::firstAirport() const {
    if (!database.isOpen()) {
        return std::nullopt;
    }
    // Ordering by the airport ID and then the runway ID, with LIMIT 1, picks the lowest-numbered
    // airport that has any runway, together with its lowest-numbered runway.
    return firstPlace("SELECT a.Latitude, a.Longtitude, a.Elevation, r.TrueHeading FROM Airports a "
                      "JOIN Runways r ON r.AirportID = a.ID ORDER BY a.ID, r.ID LIMIT 1",
                      {});
}

std::optional<RunwayThreshold>
Airfields::firstPlace(std::string_view sql,
                      std::initializer_list<platform::db::Param> params) const {
    try {
        auto rows = database.execute(sql, params);
        if (rows.eof()) {
            return std::nullopt;
        }
        return RunwayThreshold{
            rows.field("Latitude").toDouble(), rows.field("Longtitude").toDouble(),
            rows.field("Elevation").toDouble(), rows.field("TrueHeading").toDouble()};
    } catch (const platform::db::DbError&) {
        return std::nullopt;
    }
}

std::optional<std::chrono::sys_days> Airfields::cycleStart() const {
    if (!database.isOpen()) {
        return std::nullopt;
    }
    try {
        auto rows = database.execute("SELECT val FROM config WHERE [key] = 'CycleStartDate'");
        // A config table without the key, or a value not of seven characters in DDMMMYY form,
        // gives no date.
        return rows.eof() ? std::nullopt : parseCycleDate(rows.field("val").toText());
    } catch (const platform::db::DbError&) {
        return std::nullopt;
    }
}

Airfields::Place::Place(double latitude, double longitude)
    : latitude(latitude), longitude(longitude), meridianScale(std::cos(toRadians(latitude))) {}

double Airfields::Place::squaredDistanceTo(double toLatitude, double toLongitude) const {
    // The longitude difference is reduced over 360 by remainderOfPeriod and shrunk by this place's
    // cosine of latitude. At 60 degrees, a degree east counts as half a degree.
    const double east = remainderOfPeriod(toLongitude - longitude, 360.0) * meridianScale;
    const double north = toLatitude - latitude;
    return east * east + north * north;
}

// Each field weighs 1 where it is (one of) the nearest, less the farther it lies beyond the
// nearest, and nothing kSlopeMiles beyond it; sea level is a field kSeaMiles from everywhere.
// The weights change continuously with the position, and so does their mean elevation.
double Airfields::groundElevation(double latitude, double longitude) {
    // The cache is filled on the first call, and filled again once the position lies more than
    // 0.05 degrees (3 miles) from fieldsCentre.
    if (!fieldsCentre ||
        fieldsCentre->squaredDistanceTo(latitude, longitude) > kRefreshDegrees * kRefreshDegrees) {
        fieldsCentre.emplace(latitude, longitude);
        fields = fieldsAround(latitude, longitude);
    }
    const Place here(latitude, longitude);
    milesToFields.clear();
    // Starting at kSeaMiles means a field beyond 50 miles never sets nearest. With no field
    // closer, nearest stays 50 and the sea weighs 1.
    double nearest = kSeaMiles;
    for (const Field& field : fields) {
        milesToFields.push_back(kMilesPerDegree *
                                std::sqrt(here.squaredDistanceTo(field.latitude, field.longitude)));
        nearest = std::min(nearest, milesToFields.back());
    }
    // For two fields 2 and 4.5 miles away, nearest is 2 and the weights are 1 and 0.5. The sea
    // weighs 0, so the ground lies at (e1 + 0.5 e2) / 1.5.
    const auto weight = [nearest](double distance) {
        return std::max(0.0, 1.0 - (distance - nearest) / kSlopeMiles);
    };
    double weights = weight(kSeaMiles);
    double weighted = 0.0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        weights += weight(milesToFields[i]);
        weighted += weight(milesToFields[i]) * fields[i].elevationFeet;
    }
    // Whatever is nearest, a field or the sea, weighs 1, so weights is at least 1. With no fields
    // the result is 0 feet.
    return weighted / weights;
}

std::vector<Airfields::Field> Airfields::fieldsAround(double latitude, double longitude) const {
    std::vector<Field> found;
    if (!database.isOpen()) {
        return found;
    }
    // The cosine is taken at the box's edge farthest from the equator, where a degree of longitude
    // is shortest, and held at 0.01 or more. At 60 degrees north it is about 0.49, which makes
    // eastWest about 2 degrees.
    const double meridianScale =
        std::max(std::cos(toRadians(std::min(std::fabs(latitude) + kSearchDegrees, 90.0))),
                 kLeastMeridianScale);
    const double eastWest = std::min(kSearchDegrees / meridianScale, 180.0);
    try {
        auto rows =
            database.execute("SELECT Latitude, Longtitude, Elevation FROM Airports "
                             "WHERE Latitude BETWEEN ? AND ? AND Longtitude BETWEEN ? AND ?",
                             {platform::db::Param::real(latitude - kSearchDegrees),
                              platform::db::Param::real(latitude + kSearchDegrees),
                              platform::db::Param::real(longitude - eastWest),
                              platform::db::Param::real(longitude + eastWest)});
        for (; !rows.eof(); rows.moveNext()) {
            found.push_back({rows.field("Latitude").toDouble(), rows.field("Longtitude").toDouble(),
                             rows.field("Elevation").toDouble()});
        }
    } catch (const platform::db::DbError&) {
        // A query failure drops any rows already read, so the ground falls back to sea level
        // rather than resting on part of the fields.
        found.clear();
    }
    return found;
}

} // namespace tavi::sim

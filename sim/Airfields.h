#pragma once

#include "platform/db/Database.h"

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi::sim {

// A runway threshold as the navigation database gives it.
struct RunwayThreshold {
    double latitude = 0.0;
    double longitude = 0.0;
    double elevationFeet = 0.0;
    double trueHeading = 0.0;
};

// The simulator's terrain and runways from the navigation database file of the simulator
// folder: the ground lies flat at each airport's field elevation around it and slopes
// from one field's elevation to the next where they meet, down to sea level far from any.
class Airfields {
public:
    static constexpr char kDatabaseFile[] = "Orvane/Nd/nd.sqlite";

    // Opens the simulator folder's database, again if it was open; without one, the ground
    // lies at sea level and no runway is found.
    void load(const std::filesystem::path& simRoot);

    std::optional<RunwayThreshold> runway(const std::string& airport,
                                          const std::string& runwayIdent) const;
    // The reference point of the database's first airport that has a runway, with the
    // heading of its first runway.
    std::optional<RunwayThreshold> firstAirport() const;
    // The first day of the database's cycle.
    std::optional<std::chrono::sys_days> cycleStart() const;
    // Where the ground slopes: a field's elevation holds out to where another field lies
    // kSlopeMiles nearer (half way between the two fields, the ground is at their mean
    // elevation); with no field within kSeaMiles, the ground lies at sea level.
    static constexpr double kSlopeMiles = 5.0;
    static constexpr double kSeaMiles = 50.0;

    // The ground's elevation (feet) at the position; it changes continuously along any path.
    double groundElevation(double latitude, double longitude);

private:
    struct Field {
        double latitude;
        double longitude;
        double elevationFeet;
    };
    // A place with the cosine of its latitude, which scales the degrees of longitude east of it.
    struct Place {
        Place(double latitude, double longitude);
        // The squared distance (degrees of latitude) to a point, east-west at this place's scale.
        double squaredDistanceTo(double toLatitude, double toLongitude) const;

        double latitude;
        double longitude;
        double meridianScale;
    };

    // The first row's place (latitude, longitude, elevation, true heading) the query finds.
    std::optional<RunwayThreshold>
    firstPlace(std::string_view sql, std::initializer_list<platform::db::Param> params) const;
    // The fields that shape the ground anywhere within a few miles of the position.
    std::vector<Field> fieldsAround(double latitude, double longitude) const;

    platform::db::Connection database;
    // The fields around the position they were looked up for, again once it moves a few miles.
    std::optional<Place> fieldsCentre;
    std::vector<Field> fields;
    // The miles to each of the fields, measured once in each lookup of the ground.
    std::vector<double> milesToFields;
};

} // namespace tavi::sim

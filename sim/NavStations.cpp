/*
 * Finds the radio stations tuned by a NAV or ADF frequency near a point, using an SQL navigation
 * database that is opened on first use and kept open. Each search builds a latitude and longitude
 * box around the point, binds it after the frequency parameters, and turns each row into a
 * RadioStation. vhfStations combines VOR and DME navaids, matched by frequency or by paired DME
 * channel, with localizers. ndbs reads NDBs. A database error during a search discards everything
 * read so far, so a caller gets either the whole list or an empty one.
 */
#include "sim/NavStations.h"

#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavi::sim {

namespace {

using platform::db::DbError;
using platform::db::Param;
using platform::db::RecordSet;

// Stations whose frequency is the tuned one, and stations whose DME channel pairs with it.
constexpr char kNavaidsSql[] =
    "SELECT Ident, Type, Latitude, Longtitude, Elevation, Usage, SlavedVar FROM Navaids "
    "WHERE ((Freq = ? AND Type IN (1, 2, 4, 9)) OR (Channel = ? AND Type IN (2, 3, 4, 7, 9))) "
    "AND Latitude BETWEEN ? AND ? AND Longtitude BETWEEN ? AND ?";
// The column aliases rename Longtitude to Longitude, which is why readLocalizers reads "Longitude"
// where the other readers read "Longtitude". The LEFT JOIN keeps localizers that have no runway
// row; their threshold columns then come back null.
constexpr char kLocalizersSql[] =
    "SELECT ILSes.Ident AS Ident, ILSes.Latitude AS Latitude, ILSes.Longtitude AS Longitude, "
    "ILSes.Elevation AS Elevation, ILSes.LocCourse AS Course, ILSes.HasDme AS HasDme, "
    "Runways.Latitude AS ThresholdLatitude, Runways.Longtitude AS ThresholdLongitude, "
    "Runways.Elevation AS ThresholdElevation "
    "FROM ILSes LEFT JOIN Runways ON Runways.ID = ILSes.RunwayID "
    "WHERE ILSes.Freq = ? AND ILSes.Latitude BETWEEN ? AND ? AND ILSes.Longtitude BETWEEN ? AND ?";
constexpr char kNdbsSql[] =
    "SELECT Ident, Latitude, Longtitude, Elevation, Usage FROM Navaids "
    "WHERE Freq = ? AND Type IN (5, 7) AND Latitude BETWEEN ? AND ? AND Longtitude BETWEEN ? AND ?";

constexpr int kVor = 1;
constexpr int kVortac = 2;
constexpr int kVorDme = 4;
// A record's variation of 360 (or none) means the station has none of its own.
constexpr double kNoVariation = 360.0;
// A localizer reaches 25 nm within 10 degrees of its course (17 nm out to 35 degrees).
constexpr double kLocalizerRangeNm = 25.0;

// Service ranges by the station's usage letter: high, low and terminal stations.
double vhfRangeNm(const std::string& usage) {
    // Any usage other than H, B or T, including an empty one, gets 40 nm.
    if (usage == "H" || usage == "B") {
        return 130.0;
    }
    return usage == "T" ? 25.0 : 40.0;
}

double ndbRangeNm(const std::string& usage) {
    if (usage == "H") {
        return 50.0;
    }
    // Any usage other than H or T gets 25 nm.
    return usage == "T" ? 15.0 : 25.0;
}

// The frequency of a NAV BCD32 word in kHz: the MHz digits in bits 27..16, the kHz digits in
// bits 15..4.
int navKilohertz(uint32_t bcd) {
    int kilohertz = 0;
    // Reads six decimal digits, bits 27..4, high nibble first. For 110.85 MHz the word 0x01108500
    // gives 110850.
    for (int shift = 24; shift >= 4; shift -= 4) {
        kilohertz = kilohertz * 10 + static_cast<int>((bcd >> shift) & 0xF);
    }
    return kilohertz;
}

RadioStation::Kind vhfKind(int type) {
    // Only the three VOR types count as a VOR; every other row the navaid query returns is treated
    // as DME.
    return type == kVor || type == kVortac || type == kVorDme ? RadioStation::Kind::Vor
                                                              : RadioStation::Kind::Dme;
}

GeoPoint positionOf(const RecordSet& row, const char* latitude, const char* longitude) {
    return {row.field(latitude).toDouble(), row.field(longitude).toDouble()};
}

} // namespace

NavStations::NavStations(std::filesystem::path databaseFile)
    : databaseFile(std::move(databaseFile)) {}

std::string NavStations::dmeChannel(uint32_t navFrequency) {
    const int kilohertz = navKilohertz(navFrequency);
    int channel = 0;
    // The two bands map to channels 17-59 and 70-126. Integer division drops the 50 kHz step, and
    // the letter says which half is meant: 110.85 gives 17 + 2850 / 100 = 45, and the remainder of
    // 50 makes "045Y", while 110.80 gives "045X". Frequencies outside both bands return an empty
    // string.
    if (kilohertz >= 108000 && kilohertz <= 112250) {
        channel = 17 + (kilohertz - 108000) / 100;
    } else if (kilohertz >= 112300 && kilohertz <= 117950) {
        channel = 70 + (kilohertz - 112300) / 100;
    } else {
        return {};
    }
    char text[8];
    std::snprintf(text, sizeof text, "%03d%c", channel, kilohertz % 100 == 50 ? 'Y' : 'X');
    return text;
}

std::vector<Param> NavStations::SearchBox::withParams(std::vector<Param> params) const {
    // The order matches the queries' placeholders: Latitude BETWEEN south AND north, then
    // longitude BETWEEN west AND east.
    params.push_back(Param::real(south));
    params.push_back(Param::real(north));
    params.push_back(Param::real(west));
    params.push_back(Param::real(east));
    return params;
}

// A box of the search radius round the point; every longitude where it would reach across the
// 180th meridian or over a pole.
NavStations::SearchBox NavStations::searchBox(GeoPoint near) {
    // One minute of arc is one nautical mile, so the radius divided by 60 is the latitude
    // half-span in degrees.
    const double latitudeSpan = kSearchRadiusNm / 60.0;
    SearchBox box{near.latitude - latitudeSpan, near.latitude + latitudeSpan, -180.0, 180.0};
    const double cosine = std::cos(near.latitude * kRadiansPerDegree);
    if (box.south > -90.0 && box.north < 90.0 && cosine > 0.0) {
        // Meridians converge toward the poles, so the longitude span widens by 1 / cos(latitude):
        // at 60 degrees it is twice the latitude span.
        const double longitudeSpan = latitudeSpan / cosine;
        if (near.longitude - longitudeSpan >= -180.0 && near.longitude + longitudeSpan <= 180.0) {
            box.west = near.longitude - longitudeSpan;
            box.east = near.longitude + longitudeSpan;
        }
    }
    return box;
}

bool NavStations::open() {
    // A failed open leaves the connection closed, so the next search tries again.
    if (!connection.isOpen()) {
        try {
            connection.open(databaseFile);
        } catch (const DbError&) {
            return false;
        }
    }
    return true;
}

std::vector<RadioStation> NavStations::search(GeoPoint near, const Reader& read) {
    // The count goes up before the open, so searches that fail still count.
    ++lookupCount;
    std::vector<RadioStation> stations;
    if (!open()) {
        return stations;
    }
    try {
        read(searchBox(near), stations);
    } catch (const DbError&) {
        // With vhfStations, an error while reading localizers also discards the navaids already
        // read.
        stations.clear();
    }
    return stations;
}

std::vector<RadioStation> NavStations::vhfStations(uint32_t navFrequency, GeoPoint near) {
    return search(near, [this, navFrequency](const SearchBox& box, std::vector<RadioStation>& out) {
        readNavaids(navFrequency, box, out);
        readLocalizers(navFrequency, box, out);
    });
}

std::vector<RadioStation> NavStations::ndbs(uint32_t adfFrequency, GeoPoint near) {
    return search(near, [this, adfFrequency](const SearchBox& box, std::vector<RadioStation>& out) {
        readNdbs(adfFrequency, box, out);
    });
}

void NavStations::readNavaids(uint32_t navFrequency, const SearchBox& box,
                              std::vector<RadioStation>& out) {
    // Both the frequency and its paired DME channel are bound, so a DME-only station is found from
    // the VOR frequency it is paired with.
    const std::vector<Param> params =
        box.withParams({Param::integer(static_cast<int32_t>(navFrequency)),
                        Param::text(dmeChannel(navFrequency), 4)});
    for (RecordSet row = connection.execute(kNavaidsSql, params); !row.eof(); row.moveNext()) {
        const int type = row.field("Type").toInt32();
        RadioStation station;
        station.kind = vhfKind(type);
        station.ident = row.field("Ident").toText();
        station.position = positionOf(row, "Latitude", "Longtitude");
        station.elevation = row.field("Elevation").toDouble();
        // Every type except a plain VOR is marked as having DME.
        station.hasDme = type != kVor;
        station.rangeNm = vhfRangeNm(row.field("Usage").toText());
        const platform::db::Value variation = row.field("SlavedVar");
        // A null variation, or the 360 marker, leaves the station's variation as the struct left
        // it.
        if (!variation.isNull() && variation.toDouble() != kNoVariation) {
            station.variation = variation.toDouble();
        }
        out.push_back(station);
    }
}

void NavStations::readLocalizers(uint32_t navFrequency, const SearchBox& box,
                                 std::vector<RadioStation>& out) {
    const std::vector<Param> params =
        box.withParams({Param::integer(static_cast<int32_t>(navFrequency))});
    for (RecordSet row = connection.execute(kLocalizersSql, params); !row.eof(); row.moveNext()) {
        RadioStation station;
        station.kind = RadioStation::Kind::Localizer;
        station.ident = row.field("Ident").toText();
        station.position = positionOf(row, "Latitude", "Longitude");
        station.elevation = row.field("Elevation").toDouble();
        station.hasDme = row.field("HasDme").toBool();
        // Localizers get a fixed range, whatever their usage.
        station.rangeNm = kLocalizerRangeNm;
        station.course = row.field("Course").toDouble();
        // The threshold is set only when the joined runway row exists.
        if (!row.field("ThresholdLatitude").isNull()) {
            station.threshold =
                RadioStation::Threshold{positionOf(row, "ThresholdLatitude", "ThresholdLongitude"),
                                        row.field("ThresholdElevation").toDouble()};
        }
        out.push_back(station);
    }
}

void NavStations::readNdbs(uint32_t adfFrequency, const SearchBox& box,
                           std::vector<RadioStation>& out) {
    const std::vector<Param> params =
        box.withParams({Param::integer(static_cast<int32_t>(adfFrequency))});
    for (RecordSet row = connection.execute(kNdbsSql, params); !row.eof(); row.moveNext()) {
        RadioStation station;
        station.kind = RadioStation::Kind::Ndb;
        station.ident = row.field("Ident").toText();
        station.position = positionOf(row, "Latitude", "Longtitude");
        station.elevation = row.field("Elevation").toDouble();
        station.rangeNm = ndbRangeNm(row.field("Usage").toText());
        out.push_back(station);
    }
}

} // namespace tavi::sim

/*
 * Computes each step what the aircraft's two NAV receivers, two ADF receivers and marker receiver
 * publish to the panel. update reads each side's active frequencies and fetches a new station list
 * from NavStations only when isStale says so. Only when the database is open does it evaluate
 * those lists. For NAV it takes the nearest station heard as a VOR or localizer (the latter with
 * its glide slope) and the nearest heard DME. For the ADF it takes the nearest heard NDB, and the
 * markers come from the tuned localizers' thresholds. A NAV reading is built in a NavReading and
 * written as 19 variables whose ids are resolved once in the constructor. Between calls each side
 * keeps its Tuning, its last DME distance for the DME speed, and the last ident text it published.
 */
#include "sim/Receivers.h"

#include "platform/Angles.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace tavi::sim {

namespace {

constexpr double kVorFullScaleDegrees = 10.0;
constexpr double kLocalizerFullScaleDegrees = 2.5;
constexpr double kCdiFullScale = 127.0;
constexpr double kGlideSlopeDegrees = 3.0;
constexpr double kGlideSlopeFullScaleDegrees = 0.7;
constexpr double kGsiFullScale = 120.0;
// NAV GLIDE SLOPE comes in 1/131072 of a degree.
constexpr double kGlideSlopeUnitsPerDegree = 131072.0;
// The glide-slope antenna stands this far from the threshold along the localizer course, toward
// the localizer.
constexpr double kGlideSlopeSetbackFeet = 1000.0;
constexpr double kGlideSlopeRangeNm = 10.0;
constexpr double kGlideSlopeSectorDegrees = 8.0;
constexpr double kLocalizerNarrowSectorDegrees = 10.0;
constexpr double kLocalizerWideSectorDegrees = 35.0;
// This range holds for the wide sector whatever the station's own range.
constexpr double kLocalizerWideRangeNm = 17.0;
// TO/FROM shows neither within this much of abeam the station.
constexpr double kToFromAmbiguityDegrees = 0.5;
constexpr double kStationAntennaFeet = 50.0;
constexpr double kHorizonNmPerRootFoot = 1.23;
// The ADF needle rests at the wing tip while no station is received.
constexpr double kAdfRestingBearing = 90.0;

// The values NAV TOFROM publishes.
enum ToFrom { kNoToFrom = 0, kTo = 1, kFrom = 2 };
// NAV BACK COURSE FLAGS behind a localizer's antenna: both bits the cockpit tests.
constexpr int kBackCourseFlags = 4 | 16;
// NAV CODES bits.
constexpr int kCodeDme = 1 << 0;
constexpr int kCodeNoSignal = 1 << 3;
constexpr int kCodeGlideSlope = 1 << 6;
constexpr int kCodeLocalizer = 1 << 7;

struct Marker {
    int code;
    double distanceFeet;
};
// Codes 1, 2 and 3 are the outer, middle and inner markers, in the order the header gives them.
// The distances are in feet before the threshold.
constexpr Marker kMarkers[] = {{1, 3.9 * kFeetPerNm}, {2, 3500.0}, {3, 1000.0}};
constexpr double kMarkerConeDegrees = 40.0;

// What a NAV receiver publishes; nothing received until a station fills it.
struct NavReading {
    // A signal of zero means nothing is received; codes() sets the no-signal bit from it.
    double signal = 0.0;
    bool hasNav = false;
    bool hasLocalizer = false;
    bool hasGlideSlope = false;
    bool hasDme = false;
    bool glideSlopeFlag = false;
    int toFrom = kNoToFrom;
    double cdi = 0.0;
    double gsi = 0.0;
    double radial = 0.0;
    double radialError = 0.0;
    double localizer = 0.0;
    double magneticVariation = 0.0;
    double glideSlope = 0.0;
    double glideSlopeError = 0.0;
    int backCourseFlags = 0;
    double dme = 0.0;
    double dmeSpeed = 0.0;
    std::optional<std::string> ident;

    // For example, a localizer with a glide slope and DME gives 1 | 64 | 128 = 193.
    int codes() const {
        return (hasDme ? kCodeDme : 0) | (signal == 0.0 ? kCodeNoSignal : 0) |
               (hasGlideSlope ? kCodeGlideSlope : 0) | (hasLocalizer ? kCodeLocalizer : 0);
    }
};

double scaled(double degrees, double fullScaleDegrees, double fullScale) {
    // Linear up to the full-scale angle, then pinned. A VOR 5 degrees off gives 5 / 10 * 127 =
    // 63.5, and 20 degrees off gives 127.
    return std::clamp(degrees / fullScaleDegrees * fullScale, -fullScale, fullScale);
}

double lineOfSightNm(double aircraftAltitude, double stationElevation) {
    // An aircraft below the station counts as height 0 and still hears it within 1.23 * sqrt(50),
    // about 8.7 nm. At 10000 ft above the station the range is 1.23 * (100 + 7.07), about 131.7
    // nm.
    const double height = std::max(aircraftAltitude - stationElevation, 0.0);
    return kHorizonNmPerRootFoot * (std::sqrt(height) + std::sqrt(kStationAntennaFeet));
}

bool isHeard(const RadioStation& station, const OwnAircraft& aircraft, double distance) {
    // Heard within the lesser of the station's range and the line of sight. The distance is passed
    // in so callers supply it.
    return distance <=
           std::min(station.rangeNm, lineOfSightNm(aircraft.altitude, station.elevation));
}

// The distance the DME measures: along the line of sight, not over the ground.
double slantRangeNm(const RadioStation& station, const OwnAircraft& aircraft) {
    const double ground = distanceNm(station.position, aircraft.position);
    // The height is converted to nautical miles so that hypot combines like units.
    const double height = (aircraft.altitude - station.elevation) / kFeetPerNm;
    return std::hypot(ground, height);
}

// The angle off a localizer's course as its antenna sees the aircraft: positive right of the
// front course for an aircraft flying it. Behind the antenna it is measured from the back
// course.
struct LocalizerView {
    bool behindAntenna;
    double offCourse;
};

LocalizerView viewOf(const RadioStation& localizer, GeoPoint aircraft) {
    const double fromAntenna = bearingDegrees(localizer.position, aircraft);
    // On the approach the aircraft lies toward course + 180 from the antenna. For course 090 and a
    // bearing of 260 from the antenna, front is -10 and offCourse is +10, right of the course
    // flying east. Behind the antenna, a bearing of 80 gives offCourse -10, which is north, left
    // of the front course.
    const double front = degreesPlusMinus180(fromAntenna - localizer.course - 180.0);
    if (std::fabs(front) <= 90.0) {
        return {false, -front};
    }
    return {true, degreesPlusMinus180(fromAntenna - localizer.course)};
}

bool isInLocalizerCoverage(const RadioStation& localizer, const OwnAircraft& aircraft,
                           const LocalizerView& view) {
    const double distance = distanceNm(localizer.position, aircraft.position);
    const double off = std::fabs(view.offCourse);
    // Either sector will do. For example, 20 degrees off course is received at 15 nm but not at 20
    // nm, and 5 degrees off is received out to the station's range.
    const bool inSector = (off <= kLocalizerNarrowSectorDegrees && distance <= localizer.rangeNm) ||
                          (off <= kLocalizerWideSectorDegrees && distance <= kLocalizerWideRangeNm);
    return inSector && distance <= lineOfSightNm(aircraft.altitude, localizer.elevation);
}

std::optional<NavReading> vorReading(const RadioStation& vor, const OwnAircraft& aircraft,
                                     double selectedCourse) {
    if (!isHeard(vor, aircraft, distanceNm(vor.position, aircraft.position))) {
        return std::nullopt;
    }
    // The station's own variation is used when the database gives one; otherwise the aircraft's.
    const double variation = vor.variation.value_or(aircraft.magneticVariation);
    const double radial =
        degrees0To360(bearingDegrees(vor.position, aircraft.position) - variation);
    // With OBS 090, radial 095 gives fromCourse 5 (FROM, offCourse 5, cdi -63.5). Radial 275 gives
    // fromCourse -175 (TO, offCourse -5, cdi +63.5).
    const double fromCourse = degreesPlusMinus180(radial - selectedCourse);
    NavReading reading;
    reading.signal = Receivers::kSignalStrength;
    reading.hasNav = true;
    reading.radial = radial;
    reading.radialError = fromCourse;
    // Published as the negated variation in 0 to 360, so a variation of 5 reads 355.
    reading.magneticVariation = degrees0To360(-variation);
    // A fromCourse of 90.3 is within half a degree of abeam, so neither TO nor FROM is shown.
    if (std::fabs(std::fabs(fromCourse) - 90.0) < kToFromAmbiguityDegrees) {
        reading.toFrom = kNoToFrom;
    } else {
        reading.toFrom = std::fabs(fromCourse) < 90.0 ? kFrom : kTo;
    }
    // Right of the course, whether flying it to or from the station, the needle says fly left.
    const double offCourse =
        reading.toFrom == kFrom ? fromCourse : -degreesPlusMinus180(fromCourse - 180.0);
    reading.cdi = scaled(-offCourse, kVorFullScaleDegrees, kCdiFullScale);
    return reading;
}

// The glide slope of an ILS whose runway the database gives, in front of the antenna only.
void addGlideSlope(const RadioStation& localizer, const OwnAircraft& aircraft,
                   const LocalizerView& view, NavReading& reading) {
    // hasGlideSlope and the nominal angle (3 * 131072 = 393216) are set before the coverage tests.
    // Out of the glide-slope sector the reading therefore still reports a glide slope, but with no
    // flag and zero deviation.
    if (!localizer.threshold || view.behindAntenna) {
        return;
    }
    reading.hasGlideSlope = true;
    reading.glideSlope = kGlideSlopeDegrees * kGlideSlopeUnitsPerDegree;
    const GeoPoint antenna = destination(localizer.threshold->position, localizer.course,
                                         kGlideSlopeSetbackFeet / kFeetPerNm);
    const double distance = distanceNm(antenna, aircraft.position);
    // Zero when the aircraft is on the approach side of the glide-slope antenna. At 90 degrees or
    // more it is abeam or past the antenna and receives nothing.
    const double beforeAntenna = std::fabs(
        degreesPlusMinus180(bearingDegrees(antenna, aircraft.position) - localizer.course - 180.0));
    const double height = aircraft.altitude - localizer.threshold->elevation;
    if (beforeAntenna >= 90.0 || std::fabs(view.offCourse) > kGlideSlopeSectorDegrees ||
        distance > kGlideSlopeRangeNm ||
        distance > lineOfSightNm(aircraft.altitude, localizer.threshold->elevation)) {
        return;
    }
    // The height above the threshold over the ground distance to the antenna gives the angle. For
    // example, 3.35 degrees gives an error of 0.35 and gsi = 0.35 / 0.7 * 120 = 60.
    const double angle = std::atan2(height, distance * kFeetPerNm) / kRadiansPerDegree;
    reading.glideSlopeFlag = true;
    reading.glideSlopeError = angle - kGlideSlopeDegrees;
    reading.gsi = scaled(reading.glideSlopeError, kGlideSlopeFullScaleDegrees, kGsiFullScale);
}

std::optional<NavReading> localizerReading(const RadioStation& localizer,
                                           const OwnAircraft& aircraft) {
    const LocalizerView view = viewOf(localizer, aircraft.position);
    if (!isInLocalizerCoverage(localizer, aircraft, view)) {
        return std::nullopt;
    }
    NavReading reading;
    reading.signal = Receivers::kSignalStrength;
    reading.hasNav = true;
    reading.hasLocalizer = true;
    // A localizer always reads TO.
    reading.toFrom = kTo;
    // A localizer's radial is true, like its course.
    reading.radial = bearingDegrees(localizer.position, aircraft.position);
    reading.radialError = view.offCourse;
    reading.localizer = localizer.course;
    reading.magneticVariation = degrees0To360(-aircraft.magneticVariation);
    // The needle follows the side of the front course the aircraft is on, so behind the
    // antenna, flying inbound, it senses backwards.
    reading.cdi = scaled(-view.offCourse, kLocalizerFullScaleDegrees, kCdiFullScale);
    // Glide-slope coverage is tested after this, and addGlideSlope adds nothing behind the
    // antenna.
    reading.backCourseFlags = view.behindAntenna ? kBackCourseFlags : 0;
    addGlideSlope(localizer, aircraft, view, reading);
    return reading;
}

std::optional<NavReading> bearingReading(const RadioStation& station, const OwnAircraft& aircraft,
                                         double selectedCourse) {
    // Kinds other than VOR and localizer give no bearing; such a station can still serve as the
    // DME in updateNav.
    switch (station.kind) {
    case RadioStation::Kind::Vor:
        return vorReading(station, aircraft, selectedCourse);
    case RadioStation::Kind::Localizer:
        return localizerReading(station, aircraft);
    default:
        return std::nullopt;
    }
}

// The pointers refer into the tuning's vector and are used only within the caller's step. The
// stable sort keeps database order among stations at equal distance.
std::vector<const RadioStation*> nearestFirst(const std::vector<RadioStation>& stations,
                                              GeoPoint position) {
    std::vector<std::pair<double, const RadioStation*>> byDistance;
    for (const RadioStation& station : stations) {
        byDistance.emplace_back(distanceNm(station.position, position), &station);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const RadioStation*> sorted;
    for (const auto& [distance, station] : byDistance) {
        sorted.push_back(station);
    }
    return sorted;
}

bool isDmeHeard(const RadioStation& station, const OwnAircraft& aircraft) {
    return station.hasDme &&
           isHeard(station, aircraft, distanceNm(station.position, aircraft.position));
}

// A bound on the great circle's length: along the meridian, then along the parallel, which is
// never longer than at the equator (a minute of arc is a mile on the simulator's sphere).
double milesAtMost(GeoPoint from, GeoPoint to) {
    // The bound is never below the great-circle distance. For example, one degree of latitude plus
    // one of longitude gives 120 nm.
    constexpr double kMilesPerDegree = 60.0;
    return kMilesPerDegree * (std::fabs(to.latitude - from.latitude) +
                              std::fabs(remainderOfPeriod(to.longitude - from.longitude, 360.0)));
}

// Far more than the rounding of the bound and of the haversine's distance together.
constexpr double kBoundMarginNm = 1.0;

uint32_t frequencyOf(double value) {
    // Negative values, values of 2^32 or more, and NaN (whose comparisons are false) all give 0,
    // which is taken as untuned. Fractions are truncated.
    return value >= 0.0 && value < 4294967296.0 ? static_cast<uint32_t>(value) : 0;
}

// The NAV receiver's variables in the order navReadingValues gives them.
constexpr const char* kNavReadingNames[] = {
    "NAV SIGNAL",
    "NAV HAS NAV",
    "NAV HAS LOCALIZER",
    "NAV HAS GLIDE SLOPE",
    "NAV HAS DME",
    "NAV GS FLAG",
    "NAV TOFROM",
    "NAV CDI",
    "NAV GSI",
    "NAV RADIAL",
    "NAV RADIAL ERROR",
    "NAV LOCALIZER",
    "NAV MAGVAR",
    "NAV GLIDE SLOPE",
    "NAV GLIDE SLOPE ERROR",
    "NAV BACK COURSE FLAGS",
    "NAV CODES",
    "NAV DME",
    "NAV DMESPEED",
};

// Both this list and navReadingValues must keep the same order, because navReadingIds is resolved
// from these names.
static_assert(std::size(kNavReadingNames) == Receivers::kNavReadingVariables);

std::array<double, Receivers::kNavReadingVariables> navReadingValues(const NavReading& reading) {
    return {
        reading.signal,
        reading.hasNav ? 1.0 : 0.0,
        reading.hasLocalizer ? 1.0 : 0.0,
        reading.hasGlideSlope ? 1.0 : 0.0,
        reading.hasDme ? 1.0 : 0.0,
        reading.glideSlopeFlag ? 1.0 : 0.0,
        static_cast<double>(reading.toFrom),
        reading.cdi,
        reading.gsi,
        reading.radial,
        reading.radialError,
        reading.localizer,
        reading.magneticVariation,
        reading.glideSlope,
        reading.glideSlopeError,
        static_cast<double>(reading.backCourseFlags),
        static_cast<double>(reading.codes()),
        reading.dme,
        reading.dmeSpeed,
    };
}

void publish(Panel& panel, const std::array<VariableId, Receivers::kNavReadingVariables>& ids,
             int side, const NavReading& reading) {
    const auto values = navReadingValues(reading);
    for (std::size_t variable = 0; variable < values.size(); ++variable) {
        panel.setVariable(ids[variable], side, values[variable]);
    }
}

} // namespace

// Every name is resolved once here; update and publish then use the ids each step.
Receivers::Receivers(Panel& panel, std::filesystem::path databaseFile)
    : panel(panel), navFrequencyId(panel.resolveVariable("NAV ACTIVE FREQUENCY")),
      adfFrequencyId(panel.resolveVariable("ADF ACTIVE FREQUENCY")),
      selectedCourseId(panel.resolveVariable("NAV OBS")),
      adfSignalId(panel.resolveVariable("ADF SIGNAL")),
      adfRadialId(panel.resolveVariable("ADF RADIAL")), stations(std::move(databaseFile)) {
    std::ranges::transform(kNavReadingNames, navReadingIds.begin(),
                           [&panel](const char* name) { return panel.resolveVariable(name); });
}

void Receivers::update(double seconds) {
    const OwnAircraft aircraft = ownAircraft(panel);
    for (int side = 1; side <= kSides; ++side) {
        const auto index = static_cast<std::size_t>(side - 1);
        const uint32_t navFrequency = frequencyOf(panel.storedVariable(navFrequencyId, side));
        // A stale tuning is replaced and searched again. Frequency 0 gets an empty list without a
        // database lookup. This happens even when no database is open.
        if (isStale(nav[index].tuning, navFrequency, aircraft.position)) {
            nav[index].tuning = {navFrequency, aircraft.position, true,
                                 navFrequency == 0
                                     ? std::vector<RadioStation>{}
                                     : stations.vhfStations(navFrequency, aircraft.position)};
        }
        const uint32_t adfFrequency = frequencyOf(panel.storedVariable(adfFrequencyId, side));
        if (isStale(adf[index], adfFrequency, aircraft.position)) {
            adf[index] = {adfFrequency, aircraft.position, true,
                          adfFrequency == 0 ? std::vector<RadioStation>{}
                                            : stations.ndbs(adfFrequency, aircraft.position)};
        }
    }
    // Without a database nothing is published, so values set by a test stay as set.
    if (!stations.isOpen()) {
        return;
    }
    for (int side = 1; side <= kSides; ++side) {
        const auto index = static_cast<std::size_t>(side - 1);
        updateNav(side, nav[index], aircraft, seconds);
        updateAdf(side, adf[index], aircraft);
    }
    updateMarkers(aircraft);
}

bool Receivers::isStale(const Tuning& tuning, uint32_t frequency, GeoPoint position) const {
    if (!tuning.searched || tuning.frequency != frequency) {
        return true;
    }
    // Well inside the distance the great circle cannot reach it, whatever its rounding: the
    // haversine is needed only where the bound cannot tell.
    if (milesAtMost(tuning.searchedAt, position) < kSearchAgainNm - kBoundMarginNm) {
        return false;
    }
    return distanceNm(tuning.searchedAt, position) > kSearchAgainNm;
}

void Receivers::updateNav(int side, NavReceiver& receiver, const OwnAircraft& aircraft,
                          double seconds) {
    // The first candidate that gives a VOR or localizer reading is used. If none does, the default
    // reading (no signal, all zero) is published, which clears the previous station's values.
    const std::vector<const RadioStation*> candidates =
        nearestFirst(receiver.tuning.stations, aircraft.position);
    const double selectedCourse = panel.storedVariable(selectedCourseId, side);
    NavReading reading;
    const RadioStation* navStation = nullptr;
    for (const RadioStation* station : candidates) {
        if (const std::optional<NavReading> heard =
                bearingReading(*station, aircraft, selectedCourse)) {
            reading = *heard;
            navStation = station;
            break;
        }
    }
    // The DME comes from the NAV station when it has a DME that is heard; otherwise from the
    // nearest heard station with a DME.
    const RadioStation* dmeStation =
        navStation && isDmeHeard(*navStation, aircraft) ? navStation : nullptr;
    for (auto station = candidates.begin(); !dmeStation && station != candidates.end(); ++station) {
        if (isDmeHeard(**station, aircraft)) {
            dmeStation = *station;
        }
    }
    if (dmeStation) {
        reading.hasDme = true;
        reading.dme = slantRangeNm(*dmeStation, aircraft);
        if (receiver.lastDme && receiver.lastDmeIdent == dmeStation->ident && seconds > 0.0) {
            // The change in slant range per hour, in knots: 0.05 nm over 1 second gives 180. This
            // is computed only when the previous distance came from the same ident; otherwise
            // dmeSpeed stays 0.
            reading.dmeSpeed = std::fabs(reading.dme - *receiver.lastDme) / seconds * 3600.0;
        }
        receiver.lastDme = reading.dme;
        receiver.lastDmeIdent = dmeStation->ident;
    } else {
        // Dropping the last distance means a DME heard again gives no speed on its first step.
        receiver.lastDme.reset();
    }
    // The ident comes from the NAV station, or else the DME station; with neither it is empty
    // (nullopt).
    if (const RadioStation* identified = navStation ? navStation : dmeStation) {
        reading.ident = identified->ident;
    }
    publish(panel, navReadingIds, side, reading);
    // The text is set again only when it changes: the module may hold on to the text it read.
    if (!receiver.identPublished || receiver.ident != reading.ident) {
        panel.setTokenText(kIdentTokens[static_cast<std::size_t>(side - 1)], reading.ident);
        receiver.ident = reading.ident;
        receiver.identPublished = true;
    }
}

void Receivers::updateAdf(int side, const Tuning& tuning, const OwnAircraft& aircraft) {
    double signal = 0.0;
    double relativeBearing = kAdfRestingBearing;
    // The nearest heard NDB sets the needle. For example, a station bearing 030 true with a true
    // heading of 350 reads 40.
    for (const RadioStation* station : nearestFirst(tuning.stations, aircraft.position)) {
        if (isHeard(*station, aircraft, distanceNm(station->position, aircraft.position))) {
            signal = kSignalStrength;
            relativeBearing = degrees0To360(bearingDegrees(aircraft.position, station->position) -
                                            aircraft.trueHeading);
            break;
        }
    }
    panel.setVariable(adfSignalId, side, signal);
    panel.setVariable(adfRadialId, side, relativeBearing);
}

// The markers of the ILS approaches the NAV receivers are tuned to.
void Receivers::updateMarkers(const OwnAircraft& aircraft) {
    // A marker is heard when the horizontal distance to it is at most height * tan 40. At 1000 ft
    // above the threshold elevation that is about 839 ft.
    const double coneSlope = std::tan(kMarkerConeDegrees * kRadiansPerDegree);
    int heard = 0;
    for (const NavReceiver& receiver : nav) {
        // Both NAV lists are checked. Each marker that matches overwrites `heard`, so the last
        // match in loop order wins, and 0 means none.
        for (const RadioStation& station : receiver.tuning.stations) {
            if (station.kind != RadioStation::Kind::Localizer || !station.threshold) {
                continue;
            }
            const double height = aircraft.altitude - station.threshold->elevation;
            for (const Marker& marker : kMarkers) {
                // The markers lie before the threshold, opposite the course.
                const GeoPoint at = destination(station.threshold->position, station.course + 180.0,
                                                marker.distanceFeet / kFeetPerNm);
                if (height > 0.0 &&
                    distanceNm(at, aircraft.position) * kFeetPerNm <= height * coneSlope) {
                    heard = marker.code;
                }
            }
        }
    }
    panel.setToken(kMarkerBeaconToken, heard);
}

} // namespace tavi::sim

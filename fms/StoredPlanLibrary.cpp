#include "fms/StoredPlanLibrary.h"

#include "core/Format.h"
#include "fms/FlightPlanContext.h"
#include "navdata/GcNav.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace tavi {

namespace {

namespace files = platform::files;
namespace profile = platform::profile;

constexpr char kSuffix[] = ".ri2v.fpl";
constexpr char kOriginSection[] = "Origin";
constexpr char kDestinationSection[] = "Destination";
constexpr char kRouteSection[] = "Route";
constexpr char kIdentKey[] = "ident";
constexpr char kTypeKey[] = "type";
constexpr char kLatitudeKey[] = "latitude";
// Spelled so in every plan file.
constexpr char kLongitudeKey[] = "longtitude";
constexpr char kGroundSpeedKey[] = "gspd";
constexpr char kCountKey[] = "countOfPoints";
constexpr char kDefaultGroundSpeedText[] = "300";
constexpr uint32_t kDefaultGroundSpeed = 300;
// Values are read as into a 64-byte buffer.
constexpr std::size_t kValueBuffer = 64;
// A file name of this length or more is not a plan's.
constexpr std::size_t kMaxFileName = 20;
constexpr std::size_t kPlansPerPage = 4;
// Farther from its threshold than any runway is long.
constexpr double kMaxTakeoffRunNm = 5.0;

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCased(std::string text) {
    for (char& c : text) {
        c = asciiUpper(c);
    }
    return text;
}

// A name that names one file of the folder and comes back as itself from a folder scan:
// nothing that leads out of the folder, ends the name early or matches other names.
bool isPlanName(std::string_view name) {
    return name.size() <= StoredPlanLibrary::kMaxNameLength && files::isPlainFileStem(name);
}

// "%lf" in the C locale, whatever the process's locale.
std::string degreesText(double degrees) {
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed, 6);
    return std::string(text, written.ptr);
}

std::string pointPrefix(std::size_t index) {
    return format("Wpt.%02zu.", index);
}

std::string readValue(profile::DocumentReader& file, const char* section, const std::string& key,
                      const char* defaultValue) {
    return file.read(section, key, defaultValue, kValueBuffer);
}

// The four keys of a point, the type read with its default.
Waypoint readPoint(profile::DocumentReader& file, const char* section, const std::string& prefix,
                   const char* defaultType) {
    Waypoint point;
    point.ident = readValue(file, section, prefix + kIdentKey, "");
    point.kind = static_cast<WaypointKind>(
        profile::parseInt(readValue(file, section, prefix + kTypeKey, defaultType)));
    point.latitude = profile::parseDouble(readValue(file, section, prefix + kLatitudeKey, "0.0"));
    point.longitude = profile::parseDouble(readValue(file, section, prefix + kLongitudeKey, "0.0"));
    return point;
}

// A point whose ident holds a line break was not written by a save (a save refuses it) and
// could never be saved again: it is a damaged point.
bool isSavable(const Waypoint& point, const char* section) {
    return profile::isWritable(section, kIdentKey, point.ident);
}

// False when the document refused a value, which would not have read back.
bool setPoint(profile::Document& document, const char* section, const std::string& prefix,
              const Waypoint& point) {
    return document.set(section, prefix + kIdentKey, point.ident) &&
           document.set(section, prefix + kTypeKey,
                        std::to_string(static_cast<int32_t>(point.kind))) &&
           document.set(section, prefix + kLatitudeKey, degreesText(point.latitude)) &&
           document.set(section, prefix + kLongitudeKey, degreesText(point.longitude));
}

// An origin or destination the pilot has not entered yet, written as a point of type 0 without
// an ident; a section that lacks the keys is damaged, not empty.
bool isEndNotEntered(profile::DocumentReader& file, const char* section) {
    const std::optional<std::string> ident = file.lookup(section, kIdentKey);
    const std::optional<std::string> type = file.lookup(section, kTypeKey);
    return ident && type && ident->empty() && profile::parseInt(*type) == 0;
}

// The airport a point belongs to, for finding a stored runway again.
std::string airportOf(const Waypoint& point) {
    if (!point.aptIdent.empty()) {
        return point.aptIdent;
    }
    return point.kind == WaypointKind::Airport ? point.ident : std::string();
}

// A point written for a leg without a fix: type 0 and no ident.
bool isBreakPoint(const Waypoint& point) {
    return point.kind == WaypointKind::Plain && point.ident.empty();
}

// A position on the earth within a takeoff run of the runway.
bool isTakeoffRunEnd(const Waypoint& stored, const Waypoint& runway) {
    return std::fabs(stored.latitude) <= 90.0 && std::fabs(stored.longitude) <= 180.0 &&
           GcNav::distanceBetween(runway.latitude, runway.longitude, stored.latitude,
                                  stored.longitude) <= kMaxTakeoffRunNm;
}

} // namespace

StoredPlanLibrary::StoredPlanLibrary(Resolver resolver, LogSink log)
    : resolve(std::move(resolver)), log(std::move(log)) {}

void StoredPlanLibrary::loadStoredPlans(const std::filesystem::path& folder,
                                        const FlightPlanContext& context) {
    byName.clear();
    customFolder = folder;
    for (const std::filesystem::path& file : files::findFiles(folder, std::string("*") + kSuffix)) {
        const std::string fileName = file.filename().string();
        const std::string key = upperCased(fileName.substr(0, fileName.find('.')));
        FlightPlan plan;
        if (fileName.size() >= kMaxFileName || key.empty() ||
            !readPlanFileHeader(plan, key, file, context)) {
            log("Stored flight plan skipped: " + fileName);
            continue;
        }
        byName.insert_or_assign(key, std::move(plan));
    }
}

bool StoredPlanLibrary::readPlanFileHeader(FlightPlan& plan, const std::string& name,
                                           const std::filesystem::path& file,
                                           const FlightPlanContext& context) const {
    profile::DocumentReader document = profile::openDocument(file);
    return readHeader(plan, name, document, context);
}

// Each plan file is read once: every point of a long route is looked up in the text in memory,
// not in the file again, and only the lines up to the keys looked up are parsed, so that a
// header costs its own lines whatever the route's length.
bool StoredPlanLibrary::readHeader(FlightPlan& plan, const std::string& name,
                                   profile::DocumentReader& file,
                                   const FlightPlanContext& context) const {
    plan.clear(context);
    plan.setName(name);
    // A plan the pilot named without its ends is his plan all the same: it stays listed and opens
    // with what it holds.
    if (!isEndNotEntered(file, kOriginSection) && !readOrigin(plan, file, context)) {
        return false;
    }
    return isEndNotEntered(file, kDestinationSection) || readDestination(plan, file, context);
}

bool StoredPlanLibrary::readOrigin(FlightPlan& plan, profile::DocumentReader& file,
                                   const FlightPlanContext& context) const {
    const Waypoint stored = readPoint(file, kOriginSection, "", "");
    // Runway ends are found as whole runways: the takeoff position update and the go-around
    // read the plan's runways, which would otherwise stand at 0N 0E.
    Runway origin;
    static_cast<Waypoint&>(origin) = stored;
    if (origin.kind == WaypointKind::Plain || !isSavable(origin, kOriginSection) ||
        !resolve(origin, {})) {
        return false;
    }
    // An origin runway stands where the takeoff run ends, its length past the threshold; a
    // damaged position, not near the runway at all, leaves the database's.
    if (origin.kind == WaypointKind::Runway) {
        plan.orgRwy = origin;
        if (isTakeoffRunEnd(stored, origin)) {
            origin.latitude = stored.latitude;
            origin.longitude = stored.longitude;
        }
    }
    plan.setOrigin(origin, context);
    return true;
}

bool StoredPlanLibrary::readDestination(FlightPlan& plan, profile::DocumentReader& file,
                                        const FlightPlanContext& context) const {
    Runway destination;
    static_cast<Waypoint&>(destination) = readPoint(file, kDestinationSection, "", "");
    const std::array<std::string, 1> airports = {airportOf(plan.org)};
    if (destination.kind == WaypointKind::Plain || !isSavable(destination, kDestinationSection) ||
        !resolve(destination, airports)) {
        return false;
    }
    if (destination.kind == WaypointKind::Runway) {
        plan.destRwy = destination;
    }
    plan.setDestination(destination, context);
    return true;
}

bool StoredPlanLibrary::loadPlanFile(FlightPlan& plan, const std::string& name,
                                     const std::filesystem::path& path,
                                     const FlightPlanContext& context) const {
    PlanRead read;
    // Read into the plan's own room: a long plan read again takes no second copy of its legs.
    read.plan = std::move(plan);
    const bool whole = beginRead(read, name, path, context) &&
                       (readPoints(read, read.count, context), read.state == ReadState::Read);
    plan = std::move(read.plan);
    if (!whole) {
        plan.clear(context);
    }
    return whole;
}

bool StoredPlanLibrary::startPlanRead(ReadPurpose purpose, const std::string& name,
                                      const std::filesystem::path& path,
                                      const FlightPlanContext& context) {
    std::optional<PlanRead>& read = underWay(purpose);
    read.reset();
    PlanRead begun;
    begun.layOut = purpose == ReadPurpose::Select;
    if (!beginRead(begun, name, path, context)) {
        return false;
    }
    read = std::move(begun);
    return true;
}

StoredPlanLibrary::ReadState StoredPlanLibrary::continuePlanRead(ReadPurpose purpose,
                                                                 std::size_t points,
                                                                 const FlightPlanContext& context) {
    std::optional<PlanRead>& read = underWay(purpose);
    if (!read) {
        return ReadState::None;
    }
    if (read->state == ReadState::Reading) {
        readPoints(*read, points, context);
    }
    return read->state;
}

StoredPlanLibrary::ReadState StoredPlanLibrary::planReadState(ReadPurpose purpose) const {
    const std::optional<PlanRead>& read = underWay(purpose);
    return read ? read->state : ReadState::None;
}

const std::string& StoredPlanLibrary::planReadName(ReadPurpose purpose) const {
    static const std::string none;
    const std::optional<PlanRead>& read = underWay(purpose);
    return read ? read->plan.name() : none;
}

std::size_t StoredPlanLibrary::planReadPoints(ReadPurpose purpose) const {
    const std::optional<PlanRead>& read = underWay(purpose);
    return read ? read->next : 0;
}

std::size_t StoredPlanLibrary::planReadTotal(ReadPurpose purpose) const {
    const std::optional<PlanRead>& read = underWay(purpose);
    return read ? read->count : 0;
}

FlightPlan StoredPlanLibrary::takeReadPlan(ReadPurpose purpose) {
    std::optional<PlanRead>& read = underWay(purpose);
    FlightPlan plan;
    if (read && read->state == ReadState::Read) {
        plan = std::move(read->plan);
    }
    read.reset();
    return plan;
}

void StoredPlanLibrary::abandonPlanRead(ReadPurpose purpose) {
    underWay(purpose).reset();
}

std::optional<StoredPlanLibrary::PlanRead>& StoredPlanLibrary::underWay(ReadPurpose purpose) {
    return reads[static_cast<std::size_t>(purpose)];
}

const std::optional<StoredPlanLibrary::PlanRead>&
StoredPlanLibrary::underWay(ReadPurpose purpose) const {
    return reads[static_cast<std::size_t>(purpose)];
}

bool StoredPlanLibrary::beginRead(PlanRead& read, const std::string& name,
                                  const std::filesystem::path& path,
                                  const FlightPlanContext& context) const {
    read.file = profile::openDocument(path);
    FlightPlan& plan = read.plan;
    if (!readHeader(plan, name, read.file, context)) {
        return false;
    }
    // A speed that is not a positive number would make the plan's times meaningless.
    const int32_t groundSpeed = profile::parseInt(
        readValue(read.file, kRouteSection, kGroundSpeedKey, kDefaultGroundSpeedText));
    plan.setGroundSpeed(groundSpeed > 0 ? static_cast<uint32_t>(groundSpeed) : kDefaultGroundSpeed,
                        context);
    const int32_t count = profile::parseInt(readValue(read.file, kRouteSection, kCountKey, "0"));
    if (count < 0 || static_cast<std::size_t>(count) > kMaxPoints) {
        log(format("Stored flight plan refused: %s claims %d route points", name.c_str(), count));
        return false;
    }
    read.count = static_cast<std::size_t>(count);
    // Room for every leg at once: a leg copied at each growth of a long route costs more than
    // reading it.
    plan.legs.reserve(read.count);
    return true;
}

// A plan that fits one slice is done with it; a longer one in a call of its own after its last
// slice, as laying out its first legs (or splicing its route in) takes as long as a slice of
// lookups.
void StoredPlanLibrary::readPoints(PlanRead& read, std::size_t points,
                                   const FlightPlanContext& context) const {
    const bool wholeInOne = read.next == 0 && read.count <= points;
    const std::size_t end = std::min(read.count, read.next + points);
    const bool pointsLeft = read.next < end;
    for (; read.next < end; ++read.next) {
        if (!readPlanPoint(read.plan, read.file, read.next)) {
            read.plan.clear(context);
            read.state = ReadState::Failed;
            return;
        }
    }
    // The file's text and its parsed lines go with the last point's slice, not with the call
    // that lays the plan out or hands it over.
    if (pointsLeft && read.next == read.count) {
        read.file = profile::DocumentReader();
    }
    if (read.next == read.count && (wholeInOne || !pointsLeft)) {
        if (read.layOut) {
            read.plan.recalculate(context);
        }
        read.state = ReadState::Read;
    }
}

// A point must have been written: a count the points do not bear out fails the read.
bool StoredPlanLibrary::readPlanPoint(FlightPlan& plan, profile::DocumentReader& file,
                                      std::size_t index) const {
    const std::string prefix = pointPrefix(index);
    if (!file.lookup(kRouteSection, prefix + kTypeKey)) {
        return false;
    }
    FlightPlanLeg leg;
    Waypoint point = readPoint(file, kRouteSection, prefix, "0");
    if (isBreakPoint(point)) {
        leg.setDiscontinuity(true);
        plan.legs.push_back(leg);
        return true;
    }
    const std::array<std::string, 2> airports = {airportOf(plan.dest), airportOf(plan.org)};
    if (point.kind == WaypointKind::Plain || !isSavable(point, kRouteSection) ||
        !resolve(point, airports)) {
        return false;
    }
    leg.wpt = point;
    plan.legs.push_back(leg);
    return true;
}

// The whole file is written at once and replaces the old one only when it is complete: a
// plan the pilot saved before survives a full disk, and a value the file cannot hold (which
// would make the plan unreadable) keeps the old file rather than reporting a save.
bool StoredPlanLibrary::savePlanFile(const FlightPlan& plan) {
    const std::string& name = plan.name();
    if (customFolder.empty() || !isPlanName(name)) {
        return false;
    }
    const std::filesystem::path file = customFolder / (name + kSuffix);
    const std::vector<Waypoint> points = routePoints(plan);
    if (points.size() > kMaxPoints) {
        log(format("Stored flight plan not saved: %s has %zu route points",
                   file.filename().string().c_str(), points.size()));
        return false;
    }
    profile::Document document;
    bool complete = setPoint(document, kOriginSection, "", plan.org) &&
                    setPoint(document, kDestinationSection, "", plan.dest) &&
                    document.set(kRouteSection, kGroundSpeedKey, std::to_string(plan.gspd)) &&
                    document.set(kRouteSection, kCountKey, std::to_string(points.size()));
    for (std::size_t i = 0; complete && i < points.size(); ++i) {
        complete = setPoint(document, kRouteSection, pointPrefix(i), points[i]);
    }
    if (!complete) {
        log("Stored flight plan not saved: " + file.filename().string() +
            " holds a value a plan file cannot");
        return false;
    }
    if (!profile::saveDocument(file, document)) {
        log("Stored flight plan not saved: " + file.filename().string());
        return false;
    }
    byName.insert_or_assign(upperCased(name), plan);
    for (const std::filesystem::path& other : files::findFiles(customFolder, name + kSuffix)) {
        if (other != file) {
            files::deleteFile(other);
        }
    }
    return true;
}

// A point the database cannot give back (a vectors leg, a generated point) would make the whole
// file unreadable: it is written as a route break, which reads back, and the log names it.
std::vector<Waypoint> StoredPlanLibrary::routePoints(const FlightPlan& plan) const {
    const std::array<std::string, 2> airports = {airportOf(plan.dest), airportOf(plan.org)};
    std::vector<Waypoint> points;
    for (const FlightPlanLeg& leg : plan.legs) {
        Waypoint point = leg.wpt;
        Waypoint found = point;
        if (!isBreakPoint(point) && !resolve(found, airports)) {
            log("Stored flight plan point kept as a route break: " + point.ident);
            point = Waypoint();
        }
        const bool repeatedBreak =
            isBreakPoint(point) && !points.empty() && isBreakPoint(points.back());
        if (!repeatedBreak) {
            points.push_back(point);
        }
    }
    return points;
}

bool StoredPlanLibrary::storedPlanAt(std::size_t index, FlightPlan& plan) const {
    if (index >= byName.size()) {
        return false;
    }
    plan = std::next(byName.begin(), static_cast<std::ptrdiff_t>(index))->second;
    return true;
}

void StoredPlanLibrary::refreshEntry(const std::string& name, const FlightPlanContext& context) {
    const auto entry = byName.find(upperCased(name));
    const std::optional<std::filesystem::path> file = fileFor(name);
    if (entry == byName.end() || !file) {
        return;
    }
    FlightPlan header;
    if (readPlanFileHeader(header, name, *file, context)) {
        entry->second = std::move(header);
    } else {
        log("Stored flight plan skipped: " + file->filename().string());
        byName.erase(entry);
    }
}

bool StoredPlanLibrary::contains(const std::string& name) const {
    return byName.contains(upperCased(name));
}

void StoredPlanLibrary::deletePlan(const std::string& name) {
    byName.erase(upperCased(name));
    if (const std::optional<std::filesystem::path> file = fileFor(name)) {
        files::deleteFile(*file);
    }
}

std::size_t StoredPlanLibrary::pageCount() const {
    return std::max<std::size_t>(1, (byName.size() + kPlansPerPage - 1) / kPlansPerPage);
}

bool StoredPlanLibrary::hasFile(const std::string& name) const {
    return !customFolder.empty() && isPlanName(name) &&
           !files::findFiles(customFolder, name + kSuffix).empty();
}

std::string StoredPlanLibrary::planUsingPilotWaypoint(const std::string& ident) const {
    const auto isThePoint = [&](const Waypoint& point) {
        return point.kind == WaypointKind::PilotWaypoint && point.ident == ident;
    };
    for (const std::filesystem::path& path :
         files::findFiles(customFolder, std::string("*") + kSuffix)) {
        profile::DocumentReader file = profile::openDocument(path);
        bool used = isThePoint(readPoint(file, kOriginSection, "", "")) ||
                    isThePoint(readPoint(file, kDestinationSection, "", ""));
        const auto count = static_cast<std::size_t>(
            std::clamp<int32_t>(profile::parseInt(readValue(file, kRouteSection, kCountKey, "0")),
                                0, static_cast<int32_t>(kMaxPoints)));
        for (std::size_t i = 0; !used && i < count; ++i) {
            used = isThePoint(readPoint(file, kRouteSection, pointPrefix(i), "0"));
        }
        if (used) {
            const std::string fileName = path.filename().string();
            return upperCased(fileName.substr(0, fileName.find('.')));
        }
    }
    return {};
}

std::optional<std::filesystem::path> StoredPlanLibrary::fileFor(const std::string& name) const {
    if (customFolder.empty() || !isPlanName(name)) {
        return std::nullopt;
    }
    return files::resolveCaseInsensitive(customFolder / (name + kSuffix));
}

} // namespace tavi

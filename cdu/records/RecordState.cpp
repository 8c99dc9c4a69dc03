/*
 * Shared helpers of the page records' state: runway and string lists stored as a count plus
 * indexed entries, the load of procedure preview plans, and the range checks each record runs
 * before keeping what it read. Lists are replaced wholly on load, and the runway count is capped.
 */
#include "cdu/records/RecordState.h"

#include "core/Fs9Reader.h"
#include "core/ValueRanges.h"
#include "fms/FlightPlan.h"
#include "navdata/Ils.h"
#include "navdata/Runway.h"

#include <algorithm>

namespace tavi {

namespace {

constexpr int32_t kMaxStoredRunways = 256;
constexpr int32_t kMostSubPages = 9999;
// Feet: below the lowest shore and above the highest summit.
constexpr double kLowestElevation = -2000.0;
constexpr double kHighestElevation = 30000.0;
// A counter grows by 2 a generated point; beyond this it would run past the integer's range.
constexpr int32_t kHighestNameCounter = 1000000;

bool isCircle(double degrees) {
    return isWithin(degrees, 0.0, 360.0);
}

// The field points at the key's characters and at count, so both must outlive its use; callers
// pass named locals that live through the saveField or loadField call.
StateField countField(const std::string& key, int32_t& count) {
    StateField field;
    field.key = key.c_str();
    field.data = &count;
    field.type = StateFieldType::Int32;
    field.size = sizeof count;
    return field;
}

} // namespace

// True when plan.load succeeds, or when it fails and nothing is stored under "<key>.data"; a
// failure with that value present reports a partly stored plan.
bool loadPreviewPlan(const Fs9Reader& reader, const StateFile& file, const char* section,
                     const std::string& key, FlightPlan& plan) {
    // A flight without the plan keeps the preview as it is.
    return plan.load(reader, file, section, key) || !lookupStateValue(file, section, key + ".data");
}

bool isSubPageNumber(int32_t number) {
    return isWithin(number, 0, kMostSubPages);
}

// Unlike isListSubPage, a sub-page of 0 or one past the count fails: isSubPage(3, 2) and
// isSubPage(1, 0) are false.
bool isSubPage(int32_t subPage, int32_t pageCount) {
    return isWithin(pageCount, 1, kMostSubPages) && isWithin(subPage, 1, pageCount);
}

// Each number is checked alone, so isListSubPage(5, 2) passes.
bool isListSubPage(int32_t subPage, int32_t pageCount) {
    return isSubPageNumber(subPage) && isSubPageNumber(pageCount);
}

bool isPlausible(const Waypoint& point) {
    return isOnEarth(point.latitude, point.longitude) &&
           isWithin(static_cast<int32_t>(point.kind), static_cast<int32_t>(WaypointKind::Plain),
                    static_cast<int32_t>(WaypointKind::Runway)) &&
           isWithin(point.elevation, kLowestElevation, kHighestElevation) &&
           isWithin(point.variation, -180.0, 180.0) &&
           isWithin(point.distance, 0.0, kLongestDistance);
}

// The cast checks the runway's own point fields with the waypoint rules before its headings and
// size.
bool isPlausible(const Runway& runway) {
    return isPlausible(static_cast<const Waypoint&>(runway)) && isCircle(runway.trueHeading) &&
           isCircle(runway.magneticHeading) && runway.length >= 0 && runway.width >= 0;
}

bool isPlausible(const Ils& ils) {
    return isPlausible(static_cast<const Waypoint&>(ils)) && isWithin(ils.category, 0, 3) &&
           isCircle(ils.localizerCourse);
}

// An empty list passes.
bool arePlausible(const std::vector<Runway>& runways) {
    return std::all_of(runways.begin(), runways.end(),
                       [](const Runway& runway) { return isPlausible(runway); });
}

bool arePlausible(const std::array<int32_t, 6>& counters) {
    return std::all_of(counters.begin(), counters.end(),
                       [](int32_t counter) { return isWithin(counter, 1, kHighestNameCounter); });
}

bool saveRunwayList(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& key, const std::vector<Runway>& runways) {
    int32_t count = static_cast<int32_t>(runways.size());
    const std::string countKey = key + ".count";
    bool saved = reader.saveField(section, countField(countKey, count), file);
    // The save runs before "&& saved", so one failed runway does not stop the rest from being
    // written.
    for (std::size_t i = 0; i < runways.size(); ++i) {
        saved = runways[i].save(reader, file, section, key + "." + std::to_string(i)) && saved;
    }
    return saved;
}

void loadRunwayList(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& key, std::vector<Runway>& runways) {
    runways.clear();
    int32_t count = 0;
    const std::string countKey = key + ".count";
    reader.loadField(section, countField(countKey, count), file);
    // A damaged state file must not make the load build millions of runways: no airport or
    // procedure has more than this.
    count = std::min(count, kMaxStoredRunways);
    for (int32_t i = 0; i < count; ++i) {
        Runway runway;
        // Each runway is loaded over a default one and kept whatever its load gives; its result is
        // not checked here.
        runway.load(reader, file, section, key + "." + std::to_string(i));
        runways.push_back(runway);
    }
}

void reloadStringList(const StateFile& file, const char* section, const std::string& key,
                      std::vector<std::string>& texts) {
    texts.clear();
    loadStringList(file, section, key.c_str(), texts);
}

} // namespace tavi

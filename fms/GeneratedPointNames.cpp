/*
 * Names generated points by joining a prefix to a two-digit counter, with four counters kept in
 * record slots 0, 1, 4 and 5. nextName advances its counter by 2 and skips names the pilot point
 * store already holds.
 */
#include "fms/GeneratedPointNames.h"

#include "core/Format.h"
#include "navdata/PilotPointStore.h"

namespace tavi {

namespace {

constexpr std::size_t kLatLon = 0;
constexpr std::size_t kPlaceBearingDistance = 1;
constexpr std::size_t kIntercept = 4;
constexpr std::size_t kAltitude = 5;

constexpr int32_t kCounterStep = 2;
constexpr std::size_t kLongestPointName = 6;
// 999 / 2 + 1 gives 500 attempts before the search gives up.
constexpr int32_t kMostNumberedNames = 999 / kCounterStep + 1;

} // namespace

GeneratedPointNames GeneratedPointNames::fromRecord(const RecordCounters& counters,
                                                    const PilotPointStore& held) {
    GeneratedPointNames names(&held);
    names.llCounter = counters[kLatLon];
    names.pbdCounter = counters[kPlaceBearingDistance];
    names.interceptCounter = counters[kIntercept];
    names.altitudeCounter = counters[kAltitude];
    return names;
}

void GeneratedPointNames::toRecord(RecordCounters& counters) const {
    counters[kLatLon] = llCounter;
    counters[kPlaceBearingDistance] = pbdCounter;
    counters[kIntercept] = interceptCounter;
    counters[kAltitude] = altitudeCounter;
}

std::string GeneratedPointNames::nextName(const std::string& prefix, int32_t& counter,
                                          const PilotPointStore* held) {
    std::string name;
    for (int32_t tried = 0; tried < kMostNumberedNames; ++tried) {
        // The counter restarts at 1 when it is below 1 or the name would exceed six characters.
        // For example, prefix "PBD" with counter 1001 gives "PBD1001", which is seven characters,
        // so the counter resets. Counters starting at 1 stay odd.
        if (counter < 1 || format("%s%02d", prefix.c_str(), counter).size() > kLongestPointName) {
            counter = 1;
        }
        name = format("%s%02d", prefix.c_str(), counter);
        counter += kCounterStep;
        if (!held || !held->find(name)) {
            break;
        }
    }
    // If every attempt hits a held name, the last name tried is returned.
    return name;
}

} // namespace tavi

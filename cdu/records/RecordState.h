#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavi {

class FlightPlan;
class Fs9Reader;
class Ils;
class Runway;
class Waypoint;
struct StateFile;

// The lists of the page records in the per-flight state: a count under "<key>.count", then each
// element under "<key>.<index>".
bool saveRunwayList(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& key, const std::vector<Runway>& runways);
// Replaces the list by the stored runways; a missing count gives an empty list.
void loadRunwayList(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& key, std::vector<Runway>& runways);
// Replaces the list by the stored texts.
void reloadStringList(const StateFile& file, const char* section, const std::string& key,
                      std::vector<std::string>& texts);

// Loads the preview plan of a procedure page; false when the flight holds it in part.
bool loadPreviewPlan(const Fs9Reader& reader, const StateFile& file, const char* section,
                     const std::string& key, FlightPlan& plan);

// Whether the values of a page record read from a flight file are ones the pages hold. A value
// outside them comes from a damaged file: a sub-page of -1 or two billion leaves the CDU page
// dark, a position off the earth or a course that is not a number feeds the route and the map.

// A sub-page or page count below any list or plan fills.
bool isSubPageNumber(int32_t number);
// A sub-page of a page that always shows the same count, within it.
bool isSubPage(int32_t subPage, int32_t pageCount);
// A list's sub-page may stand past the count of a shorter list shown since (the page then shows
// and picks nothing), or be 0 where the list was empty when paged back.
bool isListSubPage(int32_t subPage, int32_t pageCount);
// A database record or an entry: on the earth, of a known kind, its elevation, variation and
// scratch distance within theirs; a runway's headings and an ILS's course within the circle.
bool isPlausible(const Waypoint& point);
bool isPlausible(const Runway& runway);
bool isPlausible(const Ils& ils);
bool arePlausible(const std::vector<Runway>& runways);
// Each counter of generated fix names as a preview build leaves it.
bool arePlausible(const std::array<int32_t, 6>& counters);

// The six name counters of a preview build, in a record's block from the offset on.
template <std::size_t Offset, class Block>
void putCounters(Block& block, const std::array<int32_t, 6>& counters) {
    block.template put<Offset>(counters[0]);
    block.template put<Offset + 4>(counters[1]);
    block.template put<Offset + 8>(counters[2]);
    block.template put<Offset + 12>(counters[3]);
    block.template put<Offset + 16>(counters[4]);
    block.template put<Offset + 20>(counters[5]);
}

template <std::size_t Offset, class Block>
void getCounters(const Block& block, std::array<int32_t, 6>& counters) {
    counters[0] = block.template get<Offset, int32_t>();
    counters[1] = block.template get<Offset + 4, int32_t>();
    counters[2] = block.template get<Offset + 8, int32_t>();
    counters[3] = block.template get<Offset + 12, int32_t>();
    counters[4] = block.template get<Offset + 16, int32_t>();
    counters[5] = block.template get<Offset + 20, int32_t>();
}

} // namespace tavi

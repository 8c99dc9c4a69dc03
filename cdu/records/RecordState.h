#pragma once

#include "core/StateBlob.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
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

// A record's block under the key, its fields described once by visit(record, field) with
// their offsets: the save packs them, the load unpacks them over the record's own values, so
// the two cannot drift apart and a missing key changes nothing.
template <std::size_t Size, class Record, class Visit>
bool saveBlock(const Fs9Reader& reader, const StateFile& file, const char* section,
               const std::string& key, const Record& record, Visit visit) {
    StateBlob<Size> block;
    visit(record, blobWriter(block));
    return block.save(reader, file, section, key);
}

template <std::size_t Size, class Record, class Visit>
void loadBlock(const Fs9Reader& reader, const StateFile& file, const char* section,
               const std::string& key, Record& record, Visit visit) {
    StateBlob<Size> block;
    visit(std::as_const(record), blobWriter(block));
    block.load(reader, file, section, key);
    visit(record, blobReader(block));
}

// The six name counters of a preview build, in a record's block from the offset on.
template <std::size_t Offset, class Counters, class Field>
void visitCounters(Counters& counters, Field field) {
    field.template operator()<Offset>(counters[0]);
    field.template operator()<Offset + 4>(counters[1]);
    field.template operator()<Offset + 8>(counters[2]);
    field.template operator()<Offset + 12>(counters[3]);
    field.template operator()<Offset + 16>(counters[4]);
    field.template operator()<Offset + 20>(counters[5]);
}

// The leading fields of the plan pages' blocks: sub-page, line selected, page turn.
template <class Page, class Field>
void visitPlanPageHead(Page& page, Field field) {
    field.template operator()<0>(page.subPage);
    field.template operator()<4>(page.selectedLine);
    field.template operator()<8>(page.pageTurnTarget);
    field.template operator()<12>(page.destinationPending);
    field.template operator()<13>(page.originPending);
    field.template operator()<14>(page.pageTurnRequested);
    field.template operator()<16>(page.pageTurnTime);
}

} // namespace tavi

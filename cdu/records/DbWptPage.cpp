/*
 * Persists the DATA BASE WPT record: the sub-page and page count pack into one block, and each of
 * the four point records writes itself under its own suffixed key. Load reads all five the same
 * way. It keeps them only if the page numbers and every point pass the plausibility checks;
 * otherwise the whole record returns to its defaults.
 */
#include "cdu/records/DbWptPage.h"

#include "cdu/records/RecordState.h"

namespace tavi {

namespace {

constexpr std::size_t kDbWptBlockSize = 8;

// Two int32s at offsets 0 and 4 fill the 8 bytes.
constexpr auto dbWptFields = [](auto& page, auto field) {
    field.template operator()<0>(page.subPage);
    field.template operator()<4>(page.pageCount);
};

} // namespace

void DbWptPage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                     const std::string& key) const {
    saveBlock<kDbWptBlockSize>(reader, file, section, key + ".data", *this, dbWptFields);
    waypoint.save(reader, file, section, key + ".wpt");
    airport.save(reader, file, section, key + ".apt");
    ils.save(reader, file, section, key + ".ils");
    navaid.save(reader, file, section, key + ".nid");
}

bool DbWptPage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                     const std::string& key) {
    loadBlock<kDbWptBlockSize>(reader, file, section, key + ".data", *this, dbWptFields);
    waypoint.load(reader, file, section, key + ".wpt");
    airport.load(reader, file, section, key + ".apt");
    ils.load(reader, file, section, key + ".ils");
    navaid.load(reader, file, section, key + ".nid");
    if (isSubPage(subPage, pageCount) && isPlausible(waypoint) && isPlausible(airport) &&
        isPlausible(ils) && isPlausible(navaid)) {
        return true;
    }
    *this = DbWptPage{};
    return false;
}

} // namespace tavi

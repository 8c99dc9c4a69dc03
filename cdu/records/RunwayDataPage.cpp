/*
 * Persists TAKEOFF or LANDING: the page numbers, wind and temperature pack into a 24-byte block,
 * and the runway saves itself under ".rwy". Load reads both, then keeps them only if the sub-page
 * is within the fixed count, the wind and temperature are within their bounds and the runway
 * passes; otherwise the defaults return.
 */
#include "cdu/records/RunwayDataPage.h"

#include "cdu/records/RecordState.h"
#include "core/ValueRanges.h"

namespace tavi {

namespace {

// Four int32s at 0 to 15, the float at 16 to 19, two bools at 20 and 21, and two spare bytes make
// 24.
constexpr std::size_t kRunwayDataBlockSize = 24;

constexpr auto runwayDataFields = [](auto& page, auto field) {
    field.template operator()<0>(page.subPage);
    field.template operator()<4>(page.pageCount);
    field.template operator()<8>(page.windDirection);
    field.template operator()<12>(page.windSpeed);
    field.template operator()<16>(page.oat);
    field.template operator()<20>(page.oatFromSensor);
    field.template operator()<21>(page.windEntered);
};

// The surface wind and temperature entries' bounds.
constexpr int32_t kStrongestWind = 250;
constexpr double kColdestOat = -80.0;
constexpr double kHottestOat = 54.0;

// The two flags are not checked; oat is a float compared against double bounds.
bool isPlausible(const RunwayDataPage& page) {
    return isSubPage(page.subPage, page.pageCount) && isWithin(page.windDirection, 0, 360) &&
           isWithin(page.windSpeed, 0, kStrongestWind) &&
           isWithin(page.oat, kColdestOat, kHottestOat) && isPlausible(page.runway);
}

} // namespace

void RunwayDataPage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) const {
    saveBlock<kRunwayDataBlockSize>(reader, file, section, key + ".data", *this, runwayDataFields);
    runway.save(reader, file, section, key + ".rwy");
}

bool RunwayDataPage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) {
    loadBlock<kRunwayDataBlockSize>(reader, file, section, key + ".data", *this, runwayDataFields);
    runway.load(reader, file, section, key + ".rwy");
    if (isPlausible(*this)) {
        return true;
    }
    *this = RunwayDataPage{};
    return false;
}

} // namespace tavi

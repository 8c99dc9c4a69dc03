#include "cdu/records/RunwayDataPage.h"

#include "cdu/records/RecordState.h"
#include "core/StateBlob.h"
#include "core/ValueRanges.h"

namespace tavi {

namespace {

using Block = StateBlob<24>;

Block pack(const RunwayDataPage& page) {
    Block block;
    block.put<0>(page.subPage);
    block.put<4>(page.pageCount);
    block.put<8>(page.windDirection);
    block.put<12>(page.windSpeed);
    block.put<16>(page.oat);
    block.put<20>(page.oatFromSensor);
    block.put<21>(page.windEntered);
    return block;
}

// The surface wind and temperature entries' bounds.
constexpr int32_t kStrongestWind = 250;
constexpr double kColdestOat = -80.0;
constexpr double kHottestOat = 54.0;

bool isPlausible(const RunwayDataPage& page) {
    return isSubPage(page.subPage, page.pageCount) && isWithin(page.windDirection, 0, 360) &&
           isWithin(page.windSpeed, 0, kStrongestWind) &&
           isWithin(page.oat, kColdestOat, kHottestOat) && isPlausible(page.runway);
}

} // namespace

void RunwayDataPage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) const {
    pack(*this).save(reader, file, section, key + ".data");
    runway.save(reader, file, section, key + ".rwy");
}

bool RunwayDataPage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) {
    Block block = pack(*this);
    block.load(reader, file, section, key + ".data");
    subPage = block.get<0, int32_t>();
    pageCount = block.get<4, int32_t>();
    windDirection = block.get<8, int32_t>();
    windSpeed = block.get<12, int32_t>();
    oat = block.get<16, float>();
    oatFromSensor = block.get<20, bool>();
    windEntered = block.get<21, bool>();
    runway.load(reader, file, section, key + ".rwy");
    if (isPlausible(*this)) {
        return true;
    }
    *this = RunwayDataPage{};
    return false;
}

} // namespace tavi

/*
 * Works out how many lines and three-line sub-pages the stored-plan page needs from the
 * module-wide selectedStoredPlan. It also saves and restores the page record together with that
 * plan, under two keys derived from one. save and load pass the same 24-byte block size and the
 * same field visitor, so the two must change together.
 */
#include "cdu/records/StoredFplPage.h"

#include "cdu/records/RecordState.h"
#include "fms/GlobalFlightPlans.h"

namespace tavi {

namespace {

constexpr int32_t kLinesPerSubPage = 3;

constexpr std::size_t kStoredPageBlockSize = 24;

constexpr auto storedPageFields = [](auto& page, auto field) {
    visitPlanPageHead(page, field);
};

} // namespace

int32_t StoredFplPage::lineCount() {
    if (!selectedStoredPlan.hasOriginAndDestination()) {
        return 2;
    }
    return static_cast<int32_t>(selectedStoredPlan.legCount()) + 2;
}

int32_t StoredFplPage::pageCount() {
    // Rounds up: a plan with 5 legs gives 7 lines and (7 + 3 - 1) / 3 = 3 sub-pages, and a plan
    // lacking an end gives 2 lines and 1 sub-page.
    return (lineCount() + kLinesPerSubPage - 1) / kLinesPerSubPage;
}

void StoredFplPage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) const {
    saveBlock<kStoredPageBlockSize>(reader, file, section, key + ".data", *this, storedPageFields);
    selectedStoredPlan.save(reader, file, section, key + ".fpl");
}

bool StoredFplPage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key, std::vector<std::string>* damaged) {
    loadBlock<kStoredPageBlockSize>(reader, file, section, key + ".data", *this, storedPageFields);
    // The block is read first, and its result is not returned; only the plan's load decides the
    // return value.
    return selectedStoredPlan.load(reader, file, section, key + ".fpl", damaged);
}

} // namespace tavi

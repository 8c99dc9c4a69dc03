/*
 * Persists the departure pages' record and rebuilds it from a flight file. Save writes the packed
 * page numbers and name counters, then the airport text, the runway and string lists, the chosen
 * runway, SID and transition, and last the preview plan; load reads the same keys in the same
 * scheme. Only after everything is read does load judge the result, so one bad value or a partly
 * stored plan resets the whole record, plan included.
 */
#include "cdu/records/DeparturePage.h"

#include "cdu/pages/CduPageIds.h"
#include "cdu/records/RecordState.h"

namespace tavi {

namespace {

// Ten int32s take offsets 0 to 39 and the six counters 40 to 63: 40 + 6 × 4 = 64.
constexpr std::size_t kDepartureBlockSize = 64;

constexpr auto departureFields = [](auto& page, auto field) {
    field.template operator()<0>(page.runwaySubPage);
    field.template operator()<4>(page.runwayPageCount);
    field.template operator()<8>(page.sidSubPage);
    field.template operator()<12>(page.sidPageCount);
    field.template operator()<16>(page.transitionSubPage);
    field.template operator()<20>(page.transitionPageCount);
    field.template operator()<24>(page.reviewSubPage);
    field.template operator()<28>(page.reviewPageCount);
    field.template operator()<32>(page.reviewReturnPage);
    field.template operator()<36>(page.reviewReturnSubPage);
    visitCounters<40>(page.fixNameCounters, field);
};

// SID REVIEW returns to DEPARTURE TRANS or PROCEDURE, or has never been shown; any other page
// would leave the CDU dark.
bool isReviewReturn(int32_t page) {
    return page == 0 || page == cdu_page::kDepartureTrans || page == cdu_page::kProcedure;
}

// List sub-pages get the looser check, since a list may be shorter than when it was paged. The
// texts are not checked here, only the page numbers, return page, counters and runways.
bool isPlausible(const DeparturePage& page) {
    return isListSubPage(page.runwaySubPage, page.runwayPageCount) &&
           isListSubPage(page.sidSubPage, page.sidPageCount) &&
           isListSubPage(page.transitionSubPage, page.transitionPageCount) &&
           isListSubPage(page.reviewSubPage, page.reviewPageCount) &&
           isReviewReturn(page.reviewReturnPage) && isSubPageNumber(page.reviewReturnSubPage) &&
           arePlausible(page.fixNameCounters) && arePlausible(page.depRunways) &&
           isPlausible(page.depRwy);
}

} // namespace

// The six counters go back to 1, the same starting value the declaration gives them.
void DeparturePage::reset(const FlightPlanContext& context) {
    fpl.clear(context);
    fixNameCounters.fill(1);
    icao.clear();
    sid.clear();
    sidTransition.clear();
    depRunways.clear();
    sids.clear();
    sidTransitions.clear();
}

void DeparturePage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) const {
    saveBlock<kDepartureBlockSize>(reader, file, section, key + ".data", *this, departureFields);
    saveStringField(file, section, (key + ".icao").c_str(), icao);
    saveRunwayList(reader, file, section, key + ".depRunways", depRunways);
    saveStringList(file, section, (key + ".sids").c_str(), sids);
    saveStringList(file, section, (key + ".sidTransitions").c_str(), sidTransitions);
    depRwy.save(reader, file, section, key + ".depRwy");
    saveStringField(file, section, (key + ".sid").c_str(), sid);
    saveStringField(file, section, (key + ".sidTransition").c_str(), sidTransition);
    fpl.save(reader, file, section, key + ".fpl");
}

bool DeparturePage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) {
    loadBlock<kDepartureBlockSize>(reader, file, section, key + ".data", *this, departureFields);
    icao = loadStringField(file, section, (key + ".icao").c_str());
    loadRunwayList(reader, file, section, key + ".depRunways", depRunways);
    // Each list is cleared before the stored texts are read, so entries from the record's earlier
    // state cannot remain behind them.
    reloadStringList(file, section, key + ".sids", sids);
    reloadStringList(file, section, key + ".sidTransitions", sidTransitions);
    depRwy.load(reader, file, section, key + ".depRwy");
    sid = loadStringField(file, section, (key + ".sid").c_str());
    sidTransition = loadStringField(file, section, (key + ".sidTransition").c_str());
    // When the plan check fails, isPlausible is not evaluated; either way the record is then
    // replaced with defaults.
    if (loadPreviewPlan(reader, file, section, key + ".fpl", fpl) && isPlausible(*this)) {
        return true;
    }
    *this = DeparturePage{};
    return false;
}

} // namespace tavi

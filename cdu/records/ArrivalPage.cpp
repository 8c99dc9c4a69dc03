/*
 * Saves, loads and resets the arrival page record. It holds a 72-byte block of sub-page positions
 * and name counters, the airport ident, runway and procedure lists, the chosen runways, ten choice
 * texts and a preview flight plan, each under its own key suffix. storedStrings lets save, load
 * and reset walk the same ten texts. After a load, isPlausible decides whether the record may be
 * kept; otherwise the page falls back to its defaults.
 */
#include "cdu/records/ArrivalPage.h"

#include "cdu/records/RecordState.h"

namespace tavi {

namespace {

constexpr std::size_t kArrivalBlockSize = 72;

// Twelve fields 4 bytes apart take offsets 0 to 44, and the name counters start at 48. The same
// list drives saveBlock and loadBlock, so both use the same offsets.
constexpr auto arrivalFields = [](auto& page, auto field) {
    field.template operator()<0>(page.runwaySubPage);
    field.template operator()<4>(page.runwayPageCount);
    field.template operator()<8>(page.starSubPage);
    field.template operator()<12>(page.starPageCount);
    field.template operator()<16>(page.starTransitionSubPage);
    field.template operator()<20>(page.starTransitionPageCount);
    field.template operator()<24>(page.approachSubPage);
    field.template operator()<28>(page.approachPageCount);
    field.template operator()<32>(page.approachTransitionSubPage);
    field.template operator()<36>(page.approachTransitionPageCount);
    field.template operator()<40>(page.reviewSubPage);
    field.template operator()<44>(page.reviewPageCount);
    visitCounters<48>(page.fixNameCounters, field);
};

// The choice texts in the order the state file keeps them, with their key suffixes.
template <class Page>
auto storedStrings(Page& page) {
    using Text = decltype(&page.star);
    // Text follows the constness of page. For the const record in save it points to const strings;
    // for load and reset it points to strings that can be assigned.
    return std::array<std::pair<const char*, Text>, 10>{
        {{".star", &page.star},
         {".starTransition", &page.starTransition},
         {".starSel", &page.starSel},
         {".starTransitionSel", &page.starTransitionSel},
         {".iap", &page.iap},
         {".iapFull", &page.iapFull},
         {".iapTransition", &page.iapTransition},
         {".iapSel", &page.iapSel},
         {".iapFullSel", &page.iapFullSel},
         {".iapTransitionSel", &page.iapTransitionSel}}};
}

bool isPlausible(const ArrivalPage& page) {
    // Every part must pass. One list sub-page that does not fit its count, or one counter set,
    // runway list or runway that fails its own check, rejects the whole record.
    return isListSubPage(page.runwaySubPage, page.runwayPageCount) &&
           isListSubPage(page.starSubPage, page.starPageCount) &&
           isListSubPage(page.starTransitionSubPage, page.starTransitionPageCount) &&
           isListSubPage(page.approachSubPage, page.approachPageCount) &&
           isListSubPage(page.approachTransitionSubPage, page.approachTransitionPageCount) &&
           isListSubPage(page.reviewSubPage, page.reviewPageCount) &&
           arePlausible(page.fixNameCounters) && arePlausible(page.arrRunways) &&
           arePlausible(page.iapRunways) && arePlausible(page.starRunways) &&
           isPlausible(page.arrRwy) && isPlausible(page.selArrRwy);
}

} // namespace

void ArrivalPage::reset(const FlightPlanContext& context) {
    fpl.clear(context);
    fixNameCounters.fill(1);
    icao.clear();
    // The three runway lists and the five procedure name lists are emptied, while the two chosen
    // runways lose only their idents below.
    for (std::vector<Runway>* runways : {&arrRunways, &iapRunways, &starRunways}) {
        runways->clear();
    }
    for (std::vector<std::string>* texts :
         {&stars, &starTransitions, &iaps, &iapsFull, &iapTransitions}) {
        texts->clear();
    }
    for (const auto& [suffix, text] : storedStrings(*this)) {
        text->clear();
    }
    // Only the ident is cleared; the other fields of arrRwy and selArrRwy keep their values.
    arrRwy.ident.clear();
    selArrRwy.ident.clear();
}

void ArrivalPage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& key) const {
    // Load reads these same keys, so a new field needs its key in both methods.
    saveBlock<kArrivalBlockSize>(reader, file, section, key + ".data", *this, arrivalFields);
    saveStringField(file, section, (key + ".icao").c_str(), icao);
    saveRunwayList(reader, file, section, key + ".arrRunways", arrRunways);
    saveStringList(file, section, (key + ".stars").c_str(), stars);
    saveStringList(file, section, (key + ".starTransitions").c_str(), starTransitions);
    saveStringList(file, section, (key + ".iaps").c_str(), iaps);
    saveStringList(file, section, (key + ".iapsFull").c_str(), iapsFull);
    saveStringList(file, section, (key + ".iapTransitions").c_str(), iapTransitions);
    saveRunwayList(reader, file, section, key + ".iapRunways", iapRunways);
    saveRunwayList(reader, file, section, key + ".starRunways", starRunways);
    arrRwy.save(reader, file, section, key + ".arrRwy");
    selArrRwy.save(reader, file, section, key + ".selArrRwy");
    for (const auto& [suffix, text] : storedStrings(*this)) {
        saveStringField(file, section, (key + suffix).c_str(), *text);
    }
    fpl.save(reader, file, section, key + ".fpl");
}

bool ArrivalPage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& key) {
    // The results of the string-list and runway loads are not checked here. Only the plan load and
    // isPlausible decide the answer.
    loadBlock<kArrivalBlockSize>(reader, file, section, key + ".data", *this, arrivalFields);
    icao = loadStringField(file, section, (key + ".icao").c_str());
    loadRunwayList(reader, file, section, key + ".arrRunways", arrRunways);
    reloadStringList(file, section, key + ".stars", stars);
    reloadStringList(file, section, key + ".starTransitions", starTransitions);
    reloadStringList(file, section, key + ".iaps", iaps);
    reloadStringList(file, section, key + ".iapsFull", iapsFull);
    reloadStringList(file, section, key + ".iapTransitions", iapTransitions);
    loadRunwayList(reader, file, section, key + ".iapRunways", iapRunways);
    loadRunwayList(reader, file, section, key + ".starRunways", starRunways);
    arrRwy.load(reader, file, section, key + ".arrRwy");
    selArrRwy.load(reader, file, section, key + ".selArrRwy");
    for (const auto& [suffix, text] : storedStrings(*this)) {
        *text = loadStringField(file, section, (key + suffix).c_str());
    }
    // isPlausible runs only when the plan loaded, and it checks the fields just read.
    if (loadPreviewPlan(reader, file, section, key + ".fpl", fpl) && isPlausible(*this)) {
        return true;
    }
    *this = ArrivalPage{};
    return false;
}

} // namespace tavi

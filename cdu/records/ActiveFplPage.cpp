/*
 * Keeps the state behind ACTIVE FLT PLAN: how many lines and sub-pages the active plan fills,
 * which module-wide plan a sub-page shows, and the names given to generated points. Save and load
 * share one field list, so the ".data" block is written and read at the same offsets. The three
 * plans follow it in index order.
 */
#include "cdu/records/ActiveFplPage.h"

#include "cdu/records/RecordState.h"
#include "core/Format.h"
#include "fms/GeneratedPointNames.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>

namespace tavi {

namespace {

// Indexed by PointFamily value, so this order must follow the enum: LatLon is "*LL" and Altitude
// is "*ALT".
constexpr std::array<const char*, 6> kFamilyPrefixes = {"*LL", "*PBD", "*RR",
                                                        "*PD", "*INT", "*ALT"};
constexpr std::size_t kPlanCount = 3;

constexpr std::size_t kActivePageBlockSize = 88;

// One visitor serves both save and load. Each field is handed to field with its byte offset in the
// 88-byte block, and the six counters start at offset 20.
constexpr auto activePageFields = [](auto& page, auto field) {
    visitPlanPageHead(page, field);
    visitCounters<20>(page.fixNameCounters, field);
    field.template operator()<48>(page.definition.bearing1);
    field.template operator()<56>(page.definition.bearing2);
    field.template operator()<64>(page.definition.distance);
    field.template operator()<72>(page.definition.bearing1True);
    field.template operator()<73>(page.definition.bearing2True);
    field.template operator()<76>(page.definitionKind);
    field.template operator()<80>(page.place1Pending);
    field.template operator()<81>(page.place2Pending);
    field.template operator()<82>(page.definitionPending);
    field.template operator()<83>(page.dirMode);
};

std::string planKey(const std::string& key, std::size_t index) {
    return key + ".fpl." + std::to_string(index);
}

} // namespace

// Five legs with leg 1 active give 5 - 1 + 2 = 6 lines.
int32_t ActiveFplPage::activeLineCount() {
    if (!activeFlightPlan.hasOriginAndDestination()) {
        return 2;
    }
    return static_cast<int32_t>(activeFlightPlan.legCount()) -
           static_cast<int32_t>(activeFlightPlan.activeLeg) + 2;
}

int32_t ActiveFplPage::activePageCount() {
    if (!activeFlightPlan.hasOriginAndDestination()) {
        return 1;
    }
    // This rounds up: 6 lines give (6 + 2) / 3 = 2 sub-pages, and 7 lines give 3.
    return (activeLineCount() + kLinesPerSubPage - 1) / kLinesPerSubPage;
}

int32_t ActiveFplPage::shownPlan() const {
    // With two active sub-pages, sub-pages 1 and 2 show the active plan and 3 shows the alternate.
    // The missed approach is never chosen here.
    if (!activeFlightPlan.hasOriginAndDestination() || subPage <= activePageCount()) {
        return kActivePlan;
    }
    return kAlternatePlan;
}

void ActiveFplPage::keepSubPageInRange() {
    subPage = std::clamp(subPage, 1, pageCount());
}

// Any number other than the two named constants, kActivePlan included, yields the active plan.
FlightPlan& ActiveFplPage::planAt(int32_t shown) {
    switch (shown) {
    case kMissedApproachPlan:
        return missedApproachFlightPlan;
    case kAlternatePlan:
        return alternateFlightPlan;
    default:
        return activeFlightPlan;
    }
}

std::string ActiveFplPage::nextPointName(PointFamily family, const PilotPointStore& store) {
    const auto index = static_cast<std::size_t>(family);
    return GeneratedPointNames::nextName(kFamilyPrefixes[index], fixNameCounters[index], &store);
}

void ActiveFplPage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) const {
    // Indices 0, 1 and 2 match kActivePlan, kMissedApproachPlan and kAlternatePlan, so ".fpl.0" to
    // ".fpl.2" hold the active, missed approach and alternate plans.
    saveBlock<kActivePageBlockSize>(reader, file, section, key + ".data", *this, activePageFields);
    for (std::size_t i = 0; i < kPlanCount; ++i) {
        planAt(static_cast<int32_t>(i)).save(reader, file, section, planKey(key, i));
    }
}

bool ActiveFplPage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key, std::vector<std::string>* damaged) {
    loadBlock<kActivePageBlockSize>(reader, file, section, key + ".data", *this, activePageFields);
    bool whole = true;
    for (std::size_t i = 0; i < kPlanCount; ++i) {
        // The load comes before && so that one failed plan does not short-circuit the loads of the
        // plans after it.
        whole =
            planAt(static_cast<int32_t>(i)).load(reader, file, section, planKey(key, i), damaged) &&
            whole;
    }
    return whole;
}

void ActiveFplPage::clearPlans(const FlightPlanContext& context) {
    activeFlightPlan.clear(context);
    missedApproachFlightPlan.clear(context);
    alternateFlightPlan.clear(context);
    fixNameCounters.fill(1);
}

} // namespace tavi

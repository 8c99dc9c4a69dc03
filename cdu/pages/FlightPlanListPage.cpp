/*
 * Lists the stored flight plans by name, four to a sub-page, either all of the library's or only
 * those matching a search by origin and optional destination. The line keys copy a listed name
 * into the scratch pad or delete its plan, open or create a plan by a typed name, toggle the
 * search, or go to FPL SEL. All list state (search mode, results, search text, sub-page, page
 * count) lives in the Fms's FplListPage record, so enter, draw, onKey and the search share it.
 * Opening a plan either creates and saves a new one at once or starts a library read that
 * continueStoredPlanRead may finish on a later frame.
 */
#include "cdu/pages/FlightPlanListPage.h"

#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/records/FplListPage.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>
#include <cctype>

namespace tavi {

namespace {

constexpr int32_t kPlansPerSubPage = 4;
// An "ORIG-DEST" name is nine characters with the dash at index 4, such as "ABCD-EFGH", giving two
// four-letter idents.
constexpr std::size_t kOriginDestinationLength = 9;
constexpr std::size_t kOriginDestinationDash = 4;
constexpr auto kSelectRead = StoredPlanLibrary::ReadPurpose::Select;

// Rounds up and never returns fewer than one page: 0 plans give 1, 4 give 1, 5 give (5 + 3) / 4 =
// 2.
int32_t pagesFor(std::size_t count) {
    return std::max<int32_t>(
        1, static_cast<int32_t>((count + kPlansPerSubPage - 1) / kPlansPerSubPage));
}

} // namespace

void FlightPlanListPage::enter() {
    FplListPage& page = fms.fplListPage();
    page.searchMode = false;
    page.searchResults.clear();
    // The selected plan's library entry is refreshed before the page count is taken from the
    // library.
    if (!selectedStoredPlan.name().empty()) {
        fms.storedPlans().refreshEntry(selectedStoredPlan.name(), fms.planContext());
    }
    page.subPage = 1;
    page.pageCount = pagesFor(fms.storedPlans().plans().size());
}

std::string FlightPlanListPage::entryName(int32_t index) const {
    const FplListPage& page = fms.fplListPage();
    if (index < 0) {
        return {};
    }
    const auto at = static_cast<std::size_t>(index);
    // Search results are shown with a trailing '*'; selectListedPlan reads the same list without
    // it.
    if (page.searchMode) {
        return at < page.searchResults.size() ? page.searchResults[at] + "*" : std::string();
    }
    FlightPlan plan;
    return fms.storedPlans().storedPlanAt(at, plan) ? plan.name() : std::string();
}

void FlightPlanListPage::draw() {
    const FplListPage& page = fms.fplListPage();
    CduScreen& s = fms.screen();
    s.putText(0, 2, "FLIGHT PLAN LIST", CduColour::White, true, false);
    s.drawPageNumber(page.subPage, page.pageCount);
    s.putText(1, 1, "SHOW FPL", CduColour::White, false, false);
    s.putText(2, 0, kTenDashes, CduColour::Amber, true, false);
    if (page.searchMode) {
        s.drawRightPrompt("RETURN", false, 1);
    } else {
        s.putTextRight(1, 23, "ORG/DEST", CduColour::White, false, false);
        s.putTextRight(2, 24, kFiveDashes, CduColour::Green, true, false);
    }
    // Sub-page 2 gives base 4, so entries 4 and 5 go on the left at rows 3 and 5, and entries 6
    // and 7 on the right.
    const int32_t base = (page.subPage - 1) * kPlansPerSubPage;
    s.putText(3, 0, entryName(base), CduColour::Amber, false, false);
    s.putText(5, 0, entryName(base + 1), CduColour::Amber, false, false);
    s.putTextRight(3, 24, entryName(base + 2), CduColour::Amber, false, false);
    s.putTextRight(5, 24, entryName(base + 3), CduColour::Amber, false, false);
    s.drawRightPrompt("FPL SEL", false, 7);
}

void FlightPlanListPage::onKey(int32_t key) {
    FplListPage& page = fms.fplListPage();
    const int32_t base = (page.subPage - 1) * kPlansPerSubPage;
    // Keys 1 and 2 pick entries base and base + 1, and keys 5 and 6 pick base + 2 and base + 3;
    // unhandled keys go to sub-page turning.
    switch (key) {
    case 0:
        showNamedPlan();
        break;
    case 1:
    case 2:
        selectListedPlan(base + key - 1);
        break;
    case 5:
    case 6:
        selectListedPlan(base + key - 3);
        break;
    case 4:
        search();
        break;
    case 7:
        fms.setPage(cdu_page::kFltPlanSelect, 1);
        break;
    default:
        page_conventions::turnSubPage(key, page.subPage, page.pageCount);
        break;
    }
}

void FlightPlanListPage::showNamedPlan() {
    const std::optional<std::string> name = takePlanName();
    // Created, Loaded and Reading all open the stored-plan page; only Failed stays here.
    if (name && openNamedPlan(*name) != Opening::Failed) {
        fms.setPage(cdu_page::kStoredPlan, 1);
    }
}

std::optional<std::string> FlightPlanListPage::takePlanName() {
    const std::string name = fms.scratchPad().text();
    if (name.empty()) {
        return std::nullopt;
    }
    // The pad is taken only after the name passes, so a refused name stays in it.
    if (!FmsParser::isValidPlanName(name)) {
        fms.showMessage("INVALID ENTRY", 0);
        return std::nullopt;
    }
    fms.takeScratchpad();
    return name;
}

FlightPlanListPage::Opening FlightPlanListPage::openNamedPlan(const std::string& name) {
    const FlightPlanContext& context = fms.planContext();
    StoredPlanLibrary& library = fms.storedPlans();
    // Cleared first, so a failed open leaves the shown plan empty.
    selectedStoredPlan.clear(context);
    // A file the library could not read is still the pilot's: a new plan of its name would
    // write over it.
    if (!library.contains(name) && !library.hasFile(name)) {
        selectedStoredPlan.setName(name);
        // Each airport comes from the first match for its four-letter ident; an ident with no
        // match leaves that end unset.
        if (name.size() == kOriginDestinationLength && name[kOriginDestinationDash] == '-') {
            std::vector<Waypoint> airports;
            fms.navDatabase().searchAirports(name.substr(0, kOriginDestinationDash), airports);
            if (!airports.empty()) {
                selectedStoredPlan.setOrigin(airports.front(), context);
            }
            airports.clear();
            fms.navDatabase().searchAirports(name.substr(kOriginDestinationDash + 1), airports);
            if (!airports.empty()) {
                selectedStoredPlan.setDestination(airports.front(), context);
            }
        }
        fms.saveSelectedStoredPlan();
        return Opening::Created;
    }
    const auto file = library.fileFor(name);
    // A missing file, or a read that cannot start, refuses the name.
    if (!file || !library.startPlanRead(kSelectRead, name, *file, context)) {
        fms.refuseStoredPlan(name);
        return Opening::Failed;
    }
    // A plan of a frame's slice of points is read whole at once.
    switch (fms.continueStoredPlanRead()) {
    case StoredPlanLibrary::ReadState::Read:
        return Opening::Loaded;
    case StoredPlanLibrary::ReadState::Reading:
        return Opening::Reading;
    default:
        return Opening::Failed;
    }
}

bool FlightPlanListPage::isReading() const {
    return fms.storedPlans().planReadState(kSelectRead) == StoredPlanLibrary::ReadState::Reading;
}

const std::string& FlightPlanListPage::shownPlanName() const {
    return isReading() ? fms.storedPlans().planReadName(kSelectRead) : selectedStoredPlan.name();
}

std::string FlightPlanListPage::readProgress(StoredPlanLibrary::ReadPurpose purpose) const {
    const StoredPlanLibrary& library = fms.storedPlans();
    return format("%zu/%zu", library.planReadPoints(purpose), library.planReadTotal(purpose));
}

// Plan names are matched without case, as their files are.
void FlightPlanListPage::deleteStoredPlan(const std::string& name) {
    fms.storedPlans().deletePlan(name);
    const std::string& shown = shownPlanName();
    const auto sameLetter = [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) ==
               std::toupper(static_cast<unsigned char>(b));
    };
    // The four-iterator std::equal is false when lengths differ, so only a same-length, case-blind
    // match abandons the read and clears the shown plan.
    if (!shown.empty() &&
        std::equal(shown.begin(), shown.end(), name.begin(), name.end(), sameLetter)) {
        fms.storedPlans().abandonPlanRead(kSelectRead);
        selectedStoredPlan.clear(fms.planContext());
    }
}

void FlightPlanListPage::selectListedPlan(int32_t index) {
    FplListPage& page = fms.fplListPage();
    std::string name;
    if (page.searchMode) {
        // A negative index converts to a huge size_t and is rejected here as well.
        if (static_cast<std::size_t>(index) >= page.searchResults.size()) {
            return;
        }
        name = page.searchResults[static_cast<std::size_t>(index)];
    } else {
        FlightPlan plan;
        if (!fms.storedPlans().storedPlanAt(static_cast<std::size_t>(index), plan)) {
            return;
        }
        name = plan.name();
    }
    // Without "*DELETE*" in the pad, a listed name only goes into the scratch pad.
    if (!fms.isScratchpadDelete()) {
        fms.setScratchpad(name);
        return;
    }
    deleteStoredPlan(name);
    fms.setScratchpad("");
    // In search mode the same search text is run again so the deleted name drops out; if nothing
    // is left, the results are emptied while search mode stays on.
    if (page.searchMode) {
        findStoredPlans();
    } else {
        fms.setPage(cdu_page::kFlightPlanList, 1);
    }
}

void FlightPlanListPage::search() {
    FplListPage& page = fms.fplListPage();
    // A second press of key 4, shown as RETURN, leaves search mode.
    if (page.searchMode) {
        page.searchMode = false;
        page.searchResults.clear();
        fms.setPage(cdu_page::kFlightPlanList, 1);
        return;
    }
    if (fms.scratchPad().text().empty()) {
        return;
    }
    // The text is taken from the pad and put back if it does not parse.
    page.searchText = fms.takeScratchpad();
    if (!findStoredPlans()) {
        fms.setScratchpad(page.searchText);
        fms.showMessage("INVALID ENTRY", 0);
    }
}

bool FlightPlanListPage::findStoredPlans() {
    FplListPage& page = fms.fplListPage();
    std::string origin;
    std::string destination;
    if (!FmsParser::parseIdentPair(page.searchText, origin, destination)) {
        return false;
    }
    page.searchResults.clear();
    for (const auto& [key, plan] : fms.storedPlans().plans()) {
        // The origin must match exactly; an empty destination matches every destination.
        if (plan.org.ident == origin && (destination.empty() || plan.dest.ident == destination)) {
            page.searchResults.push_back(plan.name());
        }
    }
    // No match shows a message but still returns true, so search() does not also show "INVALID
    // ENTRY".
    if (page.searchResults.empty()) {
        fms.showMessage("NO FLIGHT PLAN", 0);
    } else {
        page.searchMode = true;
        page.pageCount = pagesFor(page.searchResults.size());
    }
    return true;
}

} // namespace tavi

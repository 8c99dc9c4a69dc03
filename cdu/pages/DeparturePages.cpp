/*
 * Drives the departure chain of CDU pages: DEPARTURE RUNWAYS, SIDS, DEPARTURE TRANS and PROCEDURE,
 * all working on the FMS's DeparturePage record. Entering the runways page resets that record and
 * loads the origin airport's runways from the nav database. Each pick stores the choice and loads
 * the next list. When that list comes back empty, the chain skips straight to PROCEDURE. ACTIVATE
 * hands the record to fms.activateDeparture. REVIEW stores a page to return to, then calls
 * fms.buildDeparture(false).
 */
#include "cdu/pages/DeparturePages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/ProcedureLists.h"
#include "cdu/records/DeparturePage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace procedurelists;

namespace {

// Draws the names on the given sub page of kDepartureList, one per slot that forEachShown yields.
// The SID and transition pages share it.
void drawItems(CduScreen& screen, int32_t subPage, const std::vector<std::string>& names) {
    forEachShown(kDepartureList, subPage, names.size(), [&](std::size_t index, SlotPlace place) {
        drawItem(screen, place, names[index], true);
    });
}

} // namespace

// Each bound row calls back into this object, so this object must outlive the FMS's use of the
// page table.
void DeparturePages::registerPages() {
    // Wraps member function pointers in the row's draw and onKey callbacks, indexing the table by
    // the page id.
    const auto bind = [this](int32_t id, void (DeparturePages::*draw)() const,
                             void (DeparturePages::*onKey)(int32_t)) {
        Fms::CduPageEntry& page = fms.pages()[static_cast<std::size_t>(id)];
        page.draw = [this, draw] {
            (this->*draw)();
        };
        page.onKey = [this, onKey](int32_t key) {
            (this->*onKey)(key);
        };
    };
    bind(kDepartureRunways, &DeparturePages::drawRunwaysPage, &DeparturePages::onRunwaysKey);
    bind(cdu_page::kSids, &DeparturePages::drawSidsPage, &DeparturePages::onSidsKey);
    bind(cdu_page::kDepartureTrans, &DeparturePages::drawTransitionsPage,
         &DeparturePages::onTransitionsKey);
    bind(cdu_page::kProcedure, &DeparturePages::drawProcedurePage, &DeparturePages::onProcedureKey);
    // Only the runways page has an enter hook. Opening SIDS, DEPARTURE TRANS or PROCEDURE directly
    // keeps whatever the record already holds.
    fms.pages()[kDepartureRunways].enter = [this] {
        enterDeparturePage();
    };
}

// Resets the record for the plan context, then fills the runway list when the active plan has an
// origin and a destination and its origin is an airport or a runway.
void DeparturePages::enterDeparturePage() {
    DeparturePage& page = fms.departurePage();
    page.reset(fms.planContext());
    const Waypoint origin = activeFlightPlan.org;
    const bool airport = origin.kind == WaypointKind::Airport;
    if (!activeFlightPlan.hasOriginAndDestination() ||
        (!airport && origin.kind != WaypointKind::Runway)) {
        // Without a usable origin, the page shows one empty sub page and leaves icao empty, so the
        // header draws kNoAirport.
        page.runwayPageCount = 1;
        return;
    }
    // A runway origin supplies its airport's ident, so either kind of origin lists the same
    // airport's runways.
    page.icao = airport ? origin.ident : origin.aptIdent;
    fms.navDatabase().getAirportRunways(page.icao, page.depRunways);
    page.runwayPageCount = pageCount(page.depRunways.size(), kDepartureList.perPage);
}

// An index past the list is ignored. A valid pick clears the old SIDs before asking the database
// for the runway's SIDs.
void DeparturePages::selectDepartureRunway(std::size_t index) {
    DeparturePage& page = fms.departurePage();
    if (index >= page.depRunways.size()) {
        return;
    }
    page.depRwy = page.depRunways[index];
    page.sids.clear();
    fms.navDatabase().getSids(page.icao, page.depRwy, page.sids);
    // With no SIDs for the runway, the chain goes straight to PROCEDURE. sidPageCount is then left
    // at whatever it held before.
    if (page.sids.empty()) {
        fms.setPage(cdu_page::kProcedure, 1);
        return;
    }
    page.sidPageCount = pageCount(page.sids.size(), kDepartureList.perPage);
    fms.setPage(cdu_page::kSids, 1);
}

// The same pattern one step on: a SID with no enroute transitions goes straight to PROCEDURE.
void DeparturePages::selectSid(std::size_t index) {
    DeparturePage& page = fms.departurePage();
    if (index >= page.sids.size()) {
        return;
    }
    page.sid = page.sids[index];
    page.sidTransitions.clear();
    fms.navDatabase().getSidEnrouteTransitions(page.icao, page.sid, page.sidTransitions);
    if (page.sidTransitions.empty()) {
        fms.setPage(cdu_page::kProcedure, 1);
        return;
    }
    page.transitionPageCount = pageCount(page.sidTransitions.size(), kDepartureList.perPage);
    fms.setPage(cdu_page::kDepartureTrans, 1);
}

// The last pick stores the transition and always lands on PROCEDURE.
void DeparturePages::selectSidTransition(std::size_t index) {
    DeparturePage& page = fms.departurePage();
    if (index >= page.sidTransitions.size()) {
        return;
    }
    page.sidTransition = page.sidTransitions[index];
    fms.setPage(cdu_page::kProcedure, 1);
}

// Builds "icao runway", then " SID" when one is chosen, then ".transition" only when a SID is also
// present. A stored transition with an empty SID is left out.
std::string DeparturePages::procedureLine() const {
    const DeparturePage& page = fms.departurePage();
    std::string line = page.icao + " " + page.depRwy.ident;
    if (!page.sid.empty()) {
        line += " " + page.sid;
        if (!page.sidTransition.empty()) {
            line += "." + page.sidTransition;
        }
    }
    return line;
}

// Row 2 from column 0, in green, holds each page's context line.
void DeparturePages::drawHeaderLine(const std::string& text) const {
    fms.screen().putText(2, 0, text, CduColour::Green, true, false);
}

void DeparturePages::drawRunwaysPage() const {
    const DeparturePage& page = fms.departurePage();
    CduScreen& screen = fms.screen();
    screen.drawTitle("DEPARTURE RUNWAYS");
    screen.drawPageNumber(page.runwaySubPage, page.runwayPageCount);
    drawHeaderLine(page.icao.empty() ? kNoAirport : page.icao);
    forEachShown(kDepartureList, page.runwaySubPage, page.depRunways.size(),
                 [&](std::size_t index, SlotPlace place) {
                     drawItem(screen, place, page.depRunways[index].runwayDesignator(), true);
                 });
    screen.drawRightPrompt("TAKEOFF", false, 7);
}

// R4 (TAKEOFF) is checked first. Then any key that turns the sub page is used for that. Only a key
// left over is read as a pick on the shown sub page.
void DeparturePages::onRunwaysKey(int32_t key) {
    DeparturePage& page = fms.departurePage();
    if (key == kR4) {
        fms.setPage(cdu_page::kTakeoff, 1);
    } else if (!turnSubPage(key, page.runwaySubPage, page.runwayPageCount)) {
        if (const auto index =
                pickedIndex(kDepartureList, page.runwaySubPage, key, page.depRunways.size())) {
            selectDepartureRunway(*index);
        }
    }
}

void DeparturePages::drawSidsPage() const {
    const DeparturePage& page = fms.departurePage();
    CduScreen& screen = fms.screen();
    screen.drawTitle("SIDS");
    screen.drawPageNumber(page.sidSubPage, page.sidPageCount);
    drawHeaderLine(page.icao + " " + page.depRwy.ident);
    drawItems(screen, page.sidSubPage, page.sids);
    screen.drawRightPrompt("ACTIVATE", false, 7);
}

void DeparturePages::onSidsKey(int32_t key) {
    DeparturePage& page = fms.departurePage();
    // R4 activates whatever the record holds, even before a SID is picked.
    if (key == kR4) {
        fms.activateDeparture();
    } else if (!turnSubPage(key, page.sidSubPage, page.sidPageCount)) {
        if (const auto index =
                pickedIndex(kDepartureList, page.sidSubPage, key, page.sids.size())) {
            selectSid(*index);
        }
    }
}

void DeparturePages::drawTransitionsPage() const {
    const DeparturePage& page = fms.departurePage();
    CduScreen& screen = fms.screen();
    screen.drawTitle("DEPARTURE TRANS");
    screen.drawPageNumber(page.transitionSubPage, page.transitionPageCount);
    drawHeaderLine(page.icao + " " + page.depRwy.ident + " " + page.sid);
    drawItems(screen, page.transitionSubPage, page.sidTransitions);
    screen.drawLeftPrompt("REVIEW", false, 7);
    screen.drawRightPrompt("ACTIVATE", false, 7);
}

void DeparturePages::onTransitionsKey(int32_t key) {
    DeparturePage& page = fms.departurePage();
    // L4 reviews and records the transitions page and its current sub page as the place to come
    // back to.
    if (key == kL4) {
        review(cdu_page::kDepartureTrans, page.transitionSubPage);
    } else if (key == kR4) {
        fms.activateDeparture();
    } else if (!turnSubPage(key, page.transitionSubPage, page.transitionPageCount)) {
        if (const auto index = pickedIndex(kDepartureList, page.transitionSubPage, key,
                                           page.sidTransitions.size())) {
            selectSidTransition(*index);
        }
    }
}

void DeparturePages::drawProcedurePage() const {
    CduScreen& screen = fms.screen();
    screen.drawTitle("PROCEDURE");
    // PROCEDURE is always one page, showing the summary line from procedureLine.
    screen.drawPageNumber(1, 1);
    drawHeaderLine(procedureLine());
    screen.drawLeftPrompt("REVIEW", false, 7);
    screen.drawRightPrompt("ACTIVATE", false, 7);
}

void DeparturePages::onProcedureKey(int32_t key) {
    if (key == kL4) {
        review(cdu_page::kProcedure, 1);
    } else if (key == kR4) {
        fms.activateDeparture();
    }
}

// The return page and sub page are written before buildDeparture runs, so the build can read where
// REVIEW should lead back to.
void DeparturePages::review(int32_t returnPage, int32_t returnSubPage) {
    fms.departurePage().reviewReturnPage = returnPage;
    fms.departurePage().reviewReturnSubPage = returnSubPage;
    fms.buildDeparture(false);
}

} // namespace tavi

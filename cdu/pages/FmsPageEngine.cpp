// The CDU page engine: the page table, page changes, the drawing of the screen, the routing of
// the keys and the automatic page turn of the flight-plan pages.
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/CduScreen.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/DeparturePage.h"
#include "cdu/records/FplListPage.h"
#include "cdu/records/RadTunePage.h"
#include "cdu/records/RunwayDataPage.h"
#include "cdu/records/StoredFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>

namespace tavi {

namespace {

// setPage, drawPage and passKeyToPage check ids with this before indexing the page table; valid
// ids run from 0 up to, but not including, cdu_page::kCount.
bool isPageId(int32_t page) {
    return page >= 0 && page < cdu_page::kCount;
}

} // namespace

// Links each paged page's sub-page counter, held in its page record or in Fms, into the table so
// setPage can write it. It then adds the entry actions of NAV INDEX and the active flight plan
// page. registerPages runs last and may set further fields, as FuelPages does for the FUEL MGT
// sub-page.
void Fms::fillPageTable() {
    const std::pair<int32_t, int32_t*> subPages[] = {
        {cdu_page::kNavIndex, &navIndexSubPage},
        {cdu_page::kDataBaseWpt, &dbWptPage().subPage},
        {cdu_page::kWaypointsSelect, &wptSelectPage().subPage},
        {cdu_page::kNavTuneList, &radTunePage().navListSide},
        {cdu_page::kFlightPlanList, &fplListPage().subPage},
        {cdu_page::kStoredPlan, &storedFplPage().subPage},
        {cdu_page::kActiveFlightPlan, &activeFplPage().subPage},
        {cdu_page::kDepartureRunways, &departurePage().runwaySubPage},
        {cdu_page::kSids, &departurePage().sidSubPage},
        {cdu_page::kDepartureTrans, &departurePage().transitionSubPage},
        {cdu_page::kSidReview, &departurePage().reviewSubPage},
        {cdu_page::kArrivalRunway, &arrivalPage().runwaySubPage},
        {cdu_page::kStar, &arrivalPage().starSubPage},
        {cdu_page::kStarTrans, &arrivalPage().starTransitionSubPage},
        {cdu_page::kApproach, &arrivalPage().approachSubPage},
        {cdu_page::kApproachTrans, &arrivalPage().approachTransitionSubPage},
        {cdu_page::kArrivalReview, &arrivalPage().reviewSubPage},
        {cdu_page::kTakeoff, &takeoffPage().subPage},
        {cdu_page::kLanding, &landingPage().subPage},
    };
    for (const auto& [page, subPage] : subPages) {
        pages()[static_cast<std::size_t>(page)].subPage = subPage;
    }
    // The lambdas capture this, so the table must not be used after this Fms is gone.
    pages()[cdu_page::kNavIndex].enter = [this] {
        enterNavIndexPage();
    };
    pages()[cdu_page::kActiveFlightPlan].enter = [this] {
        enterActiveFlightPlanPage();
    };
    cduPages().registerPages();
}

void Fms::setPage(int32_t page, int32_t subPage) {
    // Page 0 and ids outside the table skip the entry action and the sub-page, yet currentPage is
    // still set to the value given.
    if (page >= 1 && isPageId(page)) {
        const CduPageEntry& entry = pages()[static_cast<std::size_t>(page)];
        // WIND/TEMP's entry action works on the sub-page it is shown with.
        const bool subPageFirst = page == cdu_page::kWindTemp;
        // For WIND/TEMP the sub-page is written before the entry action. For every other page it
        // is written after, so the requested sub-page overrides anything the entry action set.
        if (subPageFirst && entry.subPage) {
            *entry.subPage = subPage;
        }
        if (entry.enter) {
            entry.enter();
        }
        if (!subPageFirst && entry.subPage) {
            *entry.subPage = subPage;
        }
    }
    currentPage = page;
}

// Changes page without running the entry action or touching the sub-page, so the page comes back
// as it was left.
void Fms::returnToPage(int32_t page) {
    currentPage = page;
}

void Fms::enterNavIndexPage() {
    if (!position.initialised) {
        showMessage("NO PRESENT POSITION", 0);
    }
}

void Fms::enterActiveFlightPlanPage() {
    enterNavIndexPage();
    // A pending automatic turn is restarted from now, so the delay in updateFplAutoPage counts
    // from this visit.
    if (activeFplPage().pageTurnRequested) {
        activeFplPage().pageTurnTime = now;
    }
}

void Fms::drawPage() {
    // The screen is cleared and the scratchpad line drawn before the page's own draw, so each
    // frame starts blank.
    screen().clear();
    drawScratchpadLine();
    if (isPageId(currentPage)) {
        if (const auto& draw = pages()[static_cast<std::size_t>(currentPage)].draw) {
            draw();
        }
    }
}

void Fms::pressKey(int32_t cduKey) {
    // Every key is ignored while the unit is unpowered.
    if (!powered) {
        return;
    }
    switch (cduKey) {
    case cdu_key::kDir:
        pressDirKey();
        return;
    case cdu_key::kProg:
        setPage(cdu_page::kProgress, 1);
        return;
    case cdu_key::kPerf:
        setPage(cdu_page::kPerfIndex, 1);
        return;
    case cdu_key::kNav:
        setPage(cdu_page::kNavIndex, 1);
        return;
    case cdu_key::kFpl:
        // FPL always leaves direct mode before opening the active flight plan page.
        activeFplPage().dirMode = false;
        setPage(cdu_page::kActiveFlightPlan, 1);
        return;
    case cdu_key::kClr:
        // With a message showing, CLR removes the front message and ends scratchpad editing; only
        // without a message does it act on the scratchpad.
        if (hasMessage()) {
            messages().removeFront();
            scratchPad().endEditMode();
        } else {
            scratchPad().pressClr();
        }
        return;
    case cdu_key::kDel:
        // DEL, PREV and NEXT reach the page only when the scratchpad's press method returns true;
        // otherwise the scratchpad keeps the key.
        if (scratchPad().pressDel()) {
            passKeyToPage(cduKey);
        }
        return;
    case cdu_key::kPrev:
        if (scratchPad().pressPrev(hasMessage())) {
            passKeyToPage(cduKey);
        }
        return;
    case cdu_key::kNext:
        if (scratchPad().pressNext()) {
            passKeyToPage(cduKey);
        }
        return;
    default:
        passKeyToPage(cduKey);
    }
}

void Fms::pressDirKey() {
    // On the active flight plan page, DIR toggles direct mode and reopens the page only when
    // turning it on. Elsewhere it always opens that page in direct mode.
    if (currentPage == cdu_page::kActiveFlightPlan) {
        activeFplPage().dirMode = !activeFplPage().dirMode;
        if (activeFplPage().dirMode) {
            setPage(cdu_page::kActiveFlightPlan, 1);
        }
    } else {
        activeFplPage().dirMode = true;
        setPage(cdu_page::kActiveFlightPlan, 1);
    }
    // Direct mode is dropped again when the active plan lacks origin or destination, even though
    // the page has already been opened.
    if (!activeFlightPlan.hasOriginAndDestination()) {
        activeFplPage().dirMode = false;
    }
}

void Fms::passKeyToPage(int32_t cduKey) {
    if (isPageId(currentPage)) {
        if (const auto& onKey = pages()[static_cast<std::size_t>(currentPage)].onKey) {
            onKey(cduKey);
        }
    }
}

void Fms::updateFplAutoPage() {
    // A turn belongs to the visit of the page that asked for it: coming back to the page later
    // must not throw the pilot onto another sub-page.
    if (currentPage != cdu_page::kStoredPlan) {
        storedFplPage().pageTurnRequested = false;
    }
    if (currentPage != cdu_page::kActiveFlightPlan) {
        activeFplPage().pageTurnRequested = false;
    }
    // A turn fires on the first call made at least kPageTurnDelayMs after pageTurnTime, and only
    // while its own page is current.
    if (storedFplPage().pageTurnRequested && currentPage == cdu_page::kStoredPlan &&
        now - storedFplPage().pageTurnTime >= kPageTurnDelayMs) {
        // The turn goes to the requested sub-page, never past the plan's last one: taking the
        // larger of the two would throw the pilot onto the last sub-page, or beyond the plan,
        // after an insertion anywhere else.
        setPage(cdu_page::kStoredPlan,
                std::min(storedFplPage().pageTurnTarget, StoredFplPage::pageCount()));
        // The request is dropped once served, so each request turns the page once.
        storedFplPage().pageTurnRequested = false;
    } else if (activeFplPage().pageTurnRequested && currentPage == cdu_page::kActiveFlightPlan &&
               now - activeFplPage().pageTurnTime >= kPageTurnDelayMs) {
        // The active plan's turn is capped by its page count in the same way.
        setPage(cdu_page::kActiveFlightPlan,
                std::min(activeFplPage().pageTurnTarget, ActiveFplPage::pageCount()));
        activeFplPage().pageTurnRequested = false;
    }
}

} // namespace tavi

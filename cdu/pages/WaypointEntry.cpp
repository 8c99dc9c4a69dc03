// Waypoint entry into a flight plan: idents, stored routes, place/distance points, origin and
// destination of the active and the stored plan.
#include "cdu/pages/WaypointEntry.h"

#include "cdu/FmsParser.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageText.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/PilotWptPage.h"
#include "cdu/records/StoredFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <vector>

namespace tavi {

namespace {

// Accepted when the text is either an ordinary ident or a temporary ident.
bool isIdentEntry(const std::string& entry) {
    return FmsParser::isValidIdent(entry) || FmsParser::isTemporaryIdent(entry);
}

std::size_t legIndexOf(int32_t line) {
    return static_cast<std::size_t>(line - 1);
}

} // namespace

// True only when the offset is the last line of a sub-page and also the last line of the listing.
// For example, with 3 lines per sub-page and 6 lines listed, offset 5 qualifies (5 % 3 == 2 and 5
// == 6 - 1) and offset 2 does not.
bool autoPageTurnApplies(int32_t lineInListing, int32_t lineCount) {
    return lineInListing % ActiveFplPage::kLinesPerSubPage == ActiveFplPage::kLinesPerSubPage - 1 &&
           lineInListing == lineCount - 1;
}

void WaypointEntry::refuse(const std::string& entry) {
    // The refused text goes back to the scratchpad so the pilot can correct it rather than retype
    // it.
    fms.setScratchpad(entry);
    fms.showMessage(kInvalidEntry, 0);
}

void WaypointEntry::resolveIdent(const std::string& entry, int32_t page, int32_t subPage,
                                 const Take& take) {
    // true widens the lookup to plan and pilot points, so a pilot point just made is found here.
    std::vector<Waypoint> candidates;
    fms.navDatabase().findWaypoints(entry, candidates, true);
    if (candidates.size() == 1) {
        // take runs at once only in this case. The other two cases finish later through the page
        // that was opened, so take's references are used only while the caller is still running.
        take(candidates.front());
    } else if (candidates.empty()) {
        // The point is reset so that PILOT WAYPOINT opens undefined, with dashes, and nothing is
        // left from the last definition. The return page later chooses the branch taken in
        // finishPilotWaypointEntry.
        fms.pilotWptPage().point = PilotPoint();
        fms.pilotWptPage().point.ident = entry;
        fms.pilotWptPage().returnPage = page;
        fms.pilotWptPage().returnSubPage = subPage;
        fms.setPage(cdu_page::kPilotWaypoint, 1);
    } else {
        WptSelectPage& select = fms.wptSelectPage();
        select.setCandidates(entry, candidates);
        // targetPage decides which handler in selectWaypointCandidate receives the choice, and the
        // return page is where RETURN leads.
        select.targetPage = page;
        select.returnPage = page;
        select.targetSubPage = subPage;
        select.returnSubPage = subPage;
        fms.setPage(cdu_page::kWaypointsSelect, 1);
    }
}

void WaypointEntry::enterWaypoint(int32_t line, const std::string& entry) {
    ActiveFplPage& page = fms.activeFplPage();
    // The flags are cleared so that a deferred choice or pilot point is inserted on the selected
    // line instead of becoming the origin or destination, or being given to choosePendingPlace.
    page.definitionPending = false;
    page.destinationPending = false;
    page.originPending = false;
    std::string newIdent;
    if (enterTemporaryWaypoint(entry, newIdent)) {
        if (!newIdent.empty()) {
            // The new point is fed back through enterNewPoint, which calls this method again with
            // the plain ident.
            enterNewPoint(line, newIdent, entry);
        }
        return;
    }
    // A stored plan's name or a pattern keyword is tried before any ident parse, since either text
    // could also pass as an ident.
    if (splicesStoredRoute(line, entry) || enterPatternKeyword(entry)) {
        return;
    }
    FlightPlan& plan = ActiveFplPage::planAt(page.shownPlan());
    if (line == 0) {
        // Only the active plan's origin can be changed here; on any other shown plan the entry is
        // refused with only a message.
        if (page.shownPlan() == ActiveFplPage::kActivePlan) {
            enterActiveOrigin(entry);
        } else {
            fms.showMessage(kInvalidEntry, 0);
        }
        return;
    }
    std::string place;
    double distance = 0.0;
    // place/distance is parsed before the ident check, since its slash form is no ident.
    if (FmsParser::parsePlaceDistance(entry, place, distance)) {
        if (!createPlaceDistancePoint(plan, place, distance)) {
            refuse(entry);
        }
        return;
    }
    if (!isIdentEntry(entry)) {
        refuse(entry);
        return;
    }
    const int32_t firstLine = static_cast<int32_t>(plan.activeLeg);
    if (!plan.hasOriginAndDestination() || line >= firstLine + ActiveFplPage::activeLineCount()) {
        fms.setScratchpad(entry);
        return;
    }
    resolveIdent(entry, cdu_page::kActiveFlightPlan, page.subPage, [&](const Waypoint& fix) {
        const bool turn = fms.flightConfig.isFpAutoPage &&
                          autoPageTurnApplies(line - firstLine, ActiveFplPage::activeLineCount());
        // The point goes before the leg now on the line, and a page turn is asked for only when
        // the insert succeeded.
        if (plan.insertWaypoint(fix, legIndexOf(line), false, fms.planContext()) && turn) {
            page.pageTurnRequested = true;
            // The target is the last sub-page, so the view follows the pushed destination; the
            // time lets the turn be made later.
            page.pageTurnTarget = ActiveFplPage::pageCount();
            page.pageTurnTime = fms.planContext().simTimeMs();
        }
    });
}

// A point defined for a line that does not take it (the line's own point defined again) is
// refused and not kept: nothing would ever use it.
void WaypointEntry::enterNewPoint(int32_t line, const std::string& ident,
                                  const std::string& definitionEntry) {
    enterWaypoint(line, ident);
    // The use check comes after the entry, so a point the plan took is kept.
    if (!fms.isWaypointInUse(ident)) {
        fms.pilotPoints().remove(ident);
        refuse(definitionEntry);
    }
}

void WaypointEntry::dropUnusedPoint(const std::string& ident) {
    // An empty ident, as a failed definition leaves, is ignored.
    if (!ident.empty() && !fms.isWaypointInUse(ident)) {
        fms.pilotPoints().remove(ident);
    }
}

// A stored plan's name on a leg line splices its route in, followed by a break; a long plan's
// route once its read is done.
bool WaypointEntry::splicesStoredRoute(int32_t line, const std::string& entry) {
    StoredPlanLibrary& library = fms.storedPlans();
    // Any failed check returns false, so enterWaypoint goes on to try the text as a pattern
    // keyword or an ident.
    if (!FmsParser::isValidPlanName(entry) || line <= 0 || !library.contains(entry) ||
        !library.fileFor(entry)) {
        return false;
    }
    FlightPlan& plan = ActiveFplPage::planAt(fms.activeFplPage().shownPlan());
    if (legIndexOf(line) > plan.legCount()) {
        refuse(entry);
        // True even when refused, so enterWaypoint stops trying other forms.
        return true;
    }
    fms.storedRouteSplice().start(plan, legIndexOf(line), entry);
    return true;
}

void WaypointEntry::enterActiveOrigin(const std::string& entry) {
    resolveActiveEnd(entry, false);
}

void WaypointEntry::resolveActiveEnd(const std::string& entry, bool destination) {
    // Temporary idents are let through here, unlike resolveStoredEnd.
    if (!isIdentEntry(entry)) {
        refuse(entry);
        return;
    }
    std::vector<Waypoint> candidates;
    // A temporary ident that the lookup cannot find is refused, instead of opening PILOT WAYPOINT
    // the way resolveIdent would.
    if (FmsParser::isTemporaryIdent(entry)) {
        fms.navDatabase().findWaypoints(entry, candidates, true);
        if (candidates.empty()) {
            refuse(entry);
            return;
        }
    }
    resolveIdent(entry, cdu_page::kActiveFlightPlan, fms.activeFplPage().subPage,
                 [&](const Waypoint& point) {
                     if (destination) {
                         fms.setActiveDestination(point);
                     } else {
                         // The origin always goes to the global active plan, whatever plan the
                         // page shows, so callers check the shown plan first.
                         activeFlightPlan.setOrigin(point, fms.planContext());
                     }
                 });
}

void WaypointEntry::enterActiveDestination(const std::string& entry) {
    ActiveFplPage& page = fms.activeFplPage();
    if (page.shownPlan() != ActiveFplPage::kActivePlan) {
        // On any other shown plan, the destination entry is ignored without a message.
        return;
    }
    // These flags send a later WAYPOINTS SELECT choice or PILOT WAYPOINT point to the destination,
    // not to a leg.
    page.destinationPending = true;
    page.originPending = false;
    // A definition left waiting for its place would otherwise take the destination the pilot
    // then chooses on WAYPOINTS SELECT, and the choice would be lost.
    page.definitionPending = false;
    std::string newIdent;
    if (enterTemporaryWaypoint(entry, newIdent)) {
        if (!newIdent.empty()) {
            // A point made from a definition is entered again as a plain ident.
            enterActiveDestination(newIdent);
        }
        return;
    }
    resolveActiveEnd(entry, true);
}

bool WaypointEntry::enterAirway(FlightPlan& plan, int32_t line, const std::string& airway,
                                const std::string& exitFix) {
    const Waypoint& from = line == 1 ? plan.org : plan.legs[legIndexOf(line - 1)].wpt;
    std::vector<Waypoint> points;
    fms.navDatabase().getAirwayPoints(from, airway, exitFix, points);
    if (points.empty()) {
        fms.showMessage("WAYPOINT NOT FOUND", 0);
        return false;
    }
    // The airway's points go before the leg on the line.
    plan.insertWaypoints(legIndexOf(line), airway, points, fms.planContext());
    return true;
}

void WaypointEntry::enterStoredPlanWaypoint(int32_t line, const std::string& entry) {
    StoredFplPage& page = fms.storedFplPage();
    // The flags are cleared so that a deferred choice is inserted on the line.
    page.originPending = false;
    page.destinationPending = false;
    if (line == 0) {
        enterStoredPlanOrigin(entry);
        return;
    }
    // Only ordinary idents are accepted; temporary idents are taken on the active plan alone.
    if (!FmsParser::isValidIdent(entry)) {
        refuse(entry);
        return;
    }
    // Lines at or beyond the page's line count, or any line of a plan missing an end, send the
    // entry back to the scratchpad with no message.
    if (!selectedStoredPlan.hasOriginAndDestination() || line >= StoredFplPage::lineCount()) {
        fms.setScratchpad(entry);
        return;
    }
    resolveIdent(entry, cdu_page::kStoredPlan, page.subPage, [&](const Waypoint& fix) {
        const bool turn =
            fms.flightConfig.isFpAutoPage && autoPageTurnApplies(line, StoredFplPage::lineCount());
        if (selectedStoredPlan.insertWaypoint(fix, legIndexOf(line), false, fms.planContext()) &&
            turn) {
            page.pageTurnRequested = true;
            page.pageTurnTarget = StoredFplPage::pageCount();
            page.pageTurnTime = fms.planContext().simTimeMs();
        }
    });
}

void WaypointEntry::enterStoredPlanOrigin(const std::string& entry) {
    // originPending makes selectForStoredPlan and finishPilotWaypointEntry set the origin with a
    // deferred result.
    fms.storedFplPage().originPending = true;
    fms.storedFplPage().destinationPending = false;
    resolveStoredEnd(entry, false);
}

// A stored plan's destination is entered once.
void WaypointEntry::enterStoredPlanDestination(const std::string& entry) {
    if (selectedStoredPlan.dest.kind != WaypointKind::Plain) {
        return;
    }
    // The flags send a deferred choice to the destination, not to a leg.
    fms.storedFplPage().destinationPending = true;
    fms.storedFplPage().originPending = false;
    resolveStoredEnd(entry, true);
}

void WaypointEntry::resolveStoredEnd(const std::string& entry, bool destination) {
    // Only ordinary idents are accepted, so temporary idents never become a stored plan's ends.
    if (!FmsParser::isValidIdent(entry)) {
        refuse(entry);
        return;
    }
    resolveIdent(entry, cdu_page::kStoredPlan, fms.storedFplPage().subPage,
                 [&](const Waypoint& point) {
                     if (destination) {
                         selectedStoredPlan.setDestination(point, fms.planContext());
                     } else {
                         selectedStoredPlan.setOrigin(point, fms.planContext());
                     }
                 });
}

void WaypointEntry::finishPilotWaypointEntry() {
    // The branch is chosen by the page that opened PILOT WAYPOINT and, within that, by the pending
    // flags, in the same order selectForStoredPlan and selectForActivePlan use.
    const PilotPoint& point = fms.pilotWptPage().point;
    if (fms.pilotWptPage().returnPage == cdu_page::kStoredPlan) {
        const StoredFplPage& page = fms.storedFplPage();
        if (page.originPending) {
            selectedStoredPlan.setOrigin(point, fms.planContext());
        } else if (page.destinationPending) {
            selectedStoredPlan.setDestination(point, fms.planContext());
        } else {
            const bool turn = fms.flightConfig.isFpAutoPage &&
                              autoPageTurnApplies(page.selectedLine, StoredFplPage::lineCount());
            const bool inserted = page.selectedLine > 0 && selectedStoredPlan.insertWaypoint(
                                                               point, legIndexOf(page.selectedLine),
                                                               false, fms.planContext());
            // The page turn waits until pilotWaypointReturn, because the stored page is not
            // showing yet.
            fms.pilotWptPage().insertPending = turn && inserted;
        }
        // The stored plan is saved on every stored-plan branch, including when nothing was
        // inserted.
        fms.saveSelectedStoredPlan();
    } else if (fms.pilotWptPage().returnPage == cdu_page::kActiveFlightPlan) {
        if (fms.activeFplPage().destinationPending) {
            fms.setActiveDestination(point);
        } else {
            // The ident runs through the full entry path again and now finds the stored point. A
            // selected line of 0 takes the origin path there.
            enterWaypoint(fms.activeFplPage().selectedLine, point.ident);
        }
    }
}

} // namespace tavi

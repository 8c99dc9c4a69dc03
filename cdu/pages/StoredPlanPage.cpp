#include "cdu/pages/StoredPlanPage.h"

#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/FlightPlanListPage.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/WaypointEntry.h"
#include "cdu/records/StoredFplPage.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

namespace tavi {

namespace {

// Each plan line takes two rows, a label row and a data row, so three lines fill rows 1 to 6 and
// leave row 7 for the FPL SEL prompt.
constexpr int32_t kLinesPerSubPage = 3;

} // namespace

void StoredPlanPage::draw() {
    const FlightPlan& plan = selectedStoredPlan;
    CduScreen& s = fms.screen();
    const int32_t subPage = fms.storedFplPage().subPage;
    s.putTextRight(0, 14, list.shownPlanName(), CduColour::Amber, true, false);
    s.putText(0, 15, "FPL", CduColour::White, true, false);
    if (list.isReading()) {
        drawReading();
        return;
    }
    s.drawPageNumber(subPage, StoredFplPage::pageCount());
    const int32_t lines = StoredFplPage::lineCount();
    const int32_t first = kLinesPerSubPage * (subPage - 1);
    for (int32_t line = std::max(first, 0); line < first + kLinesPerSubPage && line < lines;
         ++line) {
        const int32_t row = 2 * (line % kLinesPerSubPage) + 1;
        if (line == 0) {
            drawOriginLine(plan, row);
        } else if (line == lines - 1) {
            drawDestinationLine(plan, row);
        } else {
            drawLegLine(plan, line, row);
        }
    }
    s.drawRightPrompt("FPL SEL", false, 7);
}

// The plan's lines wait for the whole plan: a plan half read is nothing to edit or save.
void StoredPlanPage::drawReading() {
    CduScreen& s = fms.screen();
    // Shown as 1 of 1 while reading; onKey ignores every key but 7 until the read ends.
    s.drawPageNumber(1, 1);
    s.putText(1, 1, "READING ROUTE POINTS", CduColour::White, false, false);
    s.putText(2, 0, list.readProgress(StoredPlanLibrary::ReadPurpose::Select), CduColour::Green,
              true, false);
    s.drawRightPrompt("FPL SEL", false, 7);
}

void StoredPlanPage::drawOriginLine(const FlightPlan& plan, int32_t row) {
    CduScreen& s = fms.screen();
    s.putText(row, 1, "ORIGIN/ETD", CduColour::White, false, false);
    s.putText(row, 21, "GS", CduColour::White, false, false);
    s.putTextRight(row + 1, 24, format("%d", static_cast<int32_t>(plan.gspd)), CduColour::Cyan,
                   false, false);
    s.putText(row + 1, 19, "@", CduColour::Cyan, false, false);
    // A Plain origin counts as not entered and shows dashes; any other kind shows its ident.
    s.putText(row + 1, 0, plan.org.kind == WaypointKind::Plain ? kFiveDashes : plan.org.ident,
              CduColour::Green, true, false);
    // Total distance and time to go need both ends, so they stay blank on a plan missing either.
    if (plan.hasOriginAndDestination()) {
        s.putTextRight(row + 1, 18,
                       FmsParser::formatDistance(plan.totalDistance) + "/" +
                           FmsParser::formatElapsedTime(plan.timeToGo()),
                       CduColour::Green, false, false);
    }
}

void StoredPlanPage::drawDestinationLine(const FlightPlan& plan, int32_t row) {
    CduScreen& s = fms.screen();
    const Waypoint& destination = plan.dest;
    s.putTextRight(row, 23, "DEST", CduColour::White, false, false);
    // A Plain destination shows dashes; otherwise the airport ident is preferred, with the
    // waypoint ident used when it is empty.
    const std::string ident = destination.kind == WaypointKind::Plain ? kFiveDashes
                              : destination.aptIdent.empty()          ? destination.ident
                                                                      : destination.aptIdent;
    s.putTextRight(row + 1, 24, ident, CduColour::Green, true, false);
    // When the plan stops short of its destination, the left side of the line shows VIA.TO with
    // dashes.
    if (plan.hasOriginAndDestination() && plan.endsBeforeDestination()) {
        s.putText(row, 1, "VIA.TO", CduColour::White, false, false);
        s.putText(row + 1, 0, kFiveDashes, CduColour::Green, true, false);
    }
}

// The line's leg is leg line - 1, as the keys take it: the stored plan is listed from its
// origin whatever its active leg, so the leg is never looked for past the plan's end.
void StoredPlanPage::drawLegLine(const FlightPlan& plan, int32_t line, int32_t row) {
    CduScreen& s = fms.screen();
    const auto index = static_cast<std::size_t>(line - 1);
    const FlightPlanLeg& leg = plan.legs[index];
    // The course follows the heading reference, and the second argument marks the course as true
    // when the reference is not magnetic.
    const bool magnetic = fms.heading.activeMag;
    s.putText(row, 1,
              FmsParser::formatCourse(magnetic ? leg.magneticCourse() : leg.course, !magnetic),
              CduColour::Green, false, false);
    s.putTextRight(row, 12, FmsParser::formatDistance(leg.distance) + "NM", CduColour::Green, false,
                   false);
    s.putText(row + 1, 0, leg.wpt.ident, CduColour::Green, true, false);
    s.putTextRight(row + 1, 12, FmsParser::formatElapsedTime(plan.legTime(index)), CduColour::Green,
                   false, false);
    s.putTextRight(row + 1, 24, kFiveDashes, CduColour::Cyan, true, false);
}

void StoredPlanPage::onKey(int32_t key) {
    // While the plan is read, only key 7 works and leaves for the selection page, so no line key
    // can edit a half-read plan.
    if (list.isReading()) {
        if (key == 7) {
            fms.setPage(cdu_page::kFltPlanSelect, 1);
        }
        return;
    }
    StoredFplPage& page = fms.storedFplPage();
    // Any key clears the pending origin and destination flags in the shared page record.
    page.originPending = false;
    page.destinationPending = false;
    // base is the plan line at the top of the sub-page: sub-page 2 gives 3.
    const int32_t base = kLinesPerSubPage * (page.subPage - 1);
    switch (key) {
    case 0:
        page.selectedLine = base;
        // Only the origin line of the first sub-page deletes. With DELETE in the scratchpad it
        // removes the stored plan by name, clears the pad and returns to the plan list, without
        // save().
        if (base == 0 && fms.isScratchpadDelete()) {
            list.deleteStoredPlan(selectedStoredPlan.name());
            fms.setScratchpad("");
            fms.setPage(cdu_page::kFlightPlanList, 1);
        } else {
            onStoredPlanLeftKey();
        }
        break;
    case 1:
    case 2:
        page.selectedLine = base + key;
        onStoredPlanLeftKey();
        break;
    case 4:
        if (page.subPage == 1) {
            onGroundSpeedKey();
        } else {
            page.selectedLine = base;
            onStoredPlanRightKey();
        }
        break;
    case 5:
    case 6:
        // Right keys 5 and 6 map to lines base + 1 and base + 2.
        page.selectedLine = base + key - 4;
        onStoredPlanRightKey();
        break;
    case 7:
        fms.setPage(cdu_page::kFltPlanSelect, 1);
        break;
    default:
        // Any remaining key turns the sub-page within pageCount by the page conventions.
        page_conventions::turnSubPage(key, page.subPage, StoredFplPage::pageCount());
        break;
    }
}

void StoredPlanPage::save() {
    fms.saveSelectedStoredPlan();
}

void StoredPlanPage::onGroundSpeedKey() {
    // An empty pad is filled with the plan's ground speed as an integer, and nothing is saved.
    if (fms.scratchPad().text().empty()) {
        fms.setScratchpad(format("%d", static_cast<int32_t>(selectedStoredPlan.gspd)));
        return;
    }
    int32_t knots = 0;
    // A rejected speed stays in the pad behind the message; only a parsed one is taken.
    if (!FmsParser::parseGroundSpeed(fms.scratchPad().text(), knots)) {
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    fms.takeScratchpad();
    selectedStoredPlan.setGroundSpeed(static_cast<uint32_t>(knots), fms.planContext());
    save();
}

void StoredPlanPage::onStoredPlanLeftKey() {
    FlightPlan& plan = selectedStoredPlan;
    const int32_t line = fms.storedFplPage().selectedLine;
    const int32_t lines = StoredFplPage::lineCount();
    const std::string text = fms.scratchPad().text();
    std::string airway;
    std::string exitFix;
    // DELETE only removes legs: on the origin and destination lines the pad and plan are left
    // unchanged, though the plan is still saved.
    if (fms.isScratchpadDelete()) {
        if (line > 0 && line < lines - 1) {
            fms.setScratchpad("");
            plan.deleteLeg(static_cast<std::size_t>(line - 1), fms.planContext());
        }
    } else if (FmsParser::parseAirwayFix(text, airway, exitFix) && plan.hasOriginAndDestination() &&
               line > 0) {
        // A line past the plan returns before save(), leaving the airway entry in the pad.
        if (line >= lines) {
            return;
        }
        // The pad is cleared only when the airway was entered.
        if (entry.enterAirway(plan, line, airway, exitFix)) {
            fms.setScratchpad("");
        }
    } else if (!text.empty()) {
        entry.enterStoredPlanWaypoint(line, fms.takeScratchpad());
    } else if (line == 0 && plan.org.kind != WaypointKind::Plain) {
        fms.setScratchpad(plan.org.ident);
    } else if (line > 0 && line < lines - 1 &&
               plan.legs[static_cast<std::size_t>(line - 1)].hasNamedFix()) {
        fms.setScratchpad(plan.legs[static_cast<std::size_t>(line - 1)].wpt.ident);
    }
    // Every path but the early return above reaches this, so even a key that only copied into the
    // pad rewrites the file.
    save();
}

void StoredPlanPage::onStoredPlanRightKey() {
    const int32_t line = fms.storedFplPage().selectedLine;
    const int32_t lines = StoredFplPage::lineCount();
    const std::string& text = fms.scratchPad().text();
    // An empty pad copies an entered destination's ident; a Plain destination leaves the pad
    // empty.
    if (text.empty()) {
        if (line == lines - 1 && selectedStoredPlan.dest.kind != WaypointKind::Plain) {
            fms.setScratchpad(selectedStoredPlan.dest.ident);
        }
    } else if (line == lines - 1 && selectedStoredPlan.dest.kind != WaypointKind::Plain) {
        // A stored plan's destination is entered once: a new one is refused in the pad's sight
        // rather than taken from it and dropped.
        fms.showMessage("INVALID ENTRY", 0);
    } else if (line == lines - 1) {
        // Only a Plain destination takes the entry: the pad is taken and handed to the waypoint
        // entry code.
        entry.enterStoredPlanDestination(fms.takeScratchpad());
    } else if (line < lines - 1) {
        // Right keys on origin and leg lines take no entries; on lines past the plan the text is
        // ignored without a message.
        fms.showMessage("INVALID ENTRY", 0);
    }
    save();
}

} // namespace tavi

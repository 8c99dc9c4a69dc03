/*
 * Draws the SID REVIEW and ARRIVAL REVIEW pages from the departure and arrival page records, and
 * handles their keys. Both list the procedure as numbered items, three per sub-page, each using a
 * label row and the data row under it. On sub-page 1 the first items hold header lines, so
 * drawLegItems starts legs at item 2 for a SID and item 1 for an arrival. The item after the last
 * leg reads END OF PROCEDURE. Sub-page numbers and counts live in the records, and turnSubPage
 * moves between them.
 */
#include "cdu/pages/ProcedureReviewPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/DeparturePages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DeparturePage.h"
#include "core/Format.h"
#include "fms/Fms.h"

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;

namespace {

constexpr int32_t kItemsPerPage = 3;
constexpr const char* kNoAltitude = "\u2013\u2013\u2013\u2013\u2013";
// Speed dashes with their slash. They go in front of an altitude field, or just left of the
// elevation on the runway line.
constexpr const char* kNoSpeed = "\u2013\u2013\u2013/";

// Label row of the item's slot on the page; the data row is the next one.
int32_t labelRowOf(int32_t item) {
    // Example: item 4 sits in slot 1 of sub-page 2, so its label is row 3 and its data row 4.
    return 2 * (item % kItemsPerPage) + 1;
}

void drawPrompts(CduScreen& screen, int32_t subPage) {
    // RETURN appears only on sub-page 1, and both R1 handlers act only there.
    if (subPage == 1) {
        screen.drawRightPrompt("RETURN", false, 1);
    }
    screen.drawLeftPrompt("CLEAR", false, 7);
    screen.drawRightPrompt("ACTIVATE", false, 7);
}

} // namespace

void ProcedureReviewPages::registerPages() {
    Fms::CduPageEntry& sid = fms.pages()[cdu_page::kSidReview];
    sid.draw = [this] {
        drawSidReviewPage();
    };
    sid.onKey = [this](int32_t key) {
        onSidReviewKey(key);
    };
    Fms::CduPageEntry& arrival = fms.pages()[cdu_page::kArrivalReview];
    arrival.draw = [this] {
        drawArrivalReviewPage();
    };
    arrival.onKey = [this](int32_t key) {
        onArrivalReviewKey(key);
    };
}

void ProcedureReviewPages::drawSidReviewPage() const {
    const DeparturePage& page = fms.departurePage();
    CduScreen& screen = fms.screen();
    screen.drawTitle("SID REVIEW");
    screen.drawPageNumber(page.reviewSubPage, page.reviewPageCount);
    if (page.reviewSubPage == 1) {
        screen.putText(2, 0, fms.cduPages().departurePages().procedureLine(), CduColour::Green,
                       true, false);
        // The runway takes item 1, data row 4, under the procedure line on row 2; this is why SID
        // legs start at item 2.
        drawRunwayItem(page.fpl, 4);
    }
    drawLegItems(page.fpl, page.reviewSubPage, 2, false);
    drawPrompts(screen, page.reviewSubPage);
}

void ProcedureReviewPages::drawArrivalReviewPage() const {
    const ArrivalPage& page = fms.arrivalPage();
    CduScreen& screen = fms.screen();
    screen.drawTitle("ARRIVAL REVIEW");
    screen.drawPageNumber(page.reviewSubPage, page.reviewPageCount);
    if (page.reviewSubPage == 1) {
        // Rows 1 and 2 hold the STAR and approach lines, with runway and airport right-aligned,
        // filling item 0; arrival legs start at item 1.
        screen.putText(1, 2, joinedProcedure(page.starTransitionSel, page.starSel),
                       CduColour::Green, false, false);
        screen.putText(2, 2, joinedProcedure(page.iapTransitionSel, page.iapSel), CduColour::Green,
                       false, false);
        const std::string& runway = page.selArrRwy.ident;
        // Without a selected runway, only the airport ident is shown.
        screen.putTextRight(2, kLastColumnEnd,
                            runway.empty() ? page.icao : runway + " " + page.icao, CduColour::Green,
                            true, false);
    }
    drawLegItems(page.fpl, page.reviewSubPage, 1, true);
    drawPrompts(screen, page.reviewSubPage);
}

void ProcedureReviewPages::drawRunwayItem(const FlightPlan& plan, int32_t dataRow) const {
    CduScreen& screen = fms.screen();
    screen.putText(dataRow, 0, plan.org.ident, CduColour::Green, true, false);
    const std::string elevation = fms.parser().formatAltitude(plan.org.elevation);
    screen.putTextRight(dataRow, kLastColumnEnd, elevation, CduColour::Cyan, false, false);
    screen.putTextRight(dataRow, kLastColumnEnd - textWidth(elevation), kNoSpeed, CduColour::Cyan,
                        true, false);
}

void ProcedureReviewPages::drawLegItems(const FlightPlan& plan, int32_t subPage, int32_t firstLeg,
                                        bool arrival) const {
    // A sub-page below 1 would give a negative first item, so nothing is drawn.
    if (subPage < 1) {
        return;
    }
    const auto legCount = static_cast<int64_t>(plan.legCount());
    // endItem is one past the last leg item and is the END OF PROCEDURE slot, which the loop
    // includes.
    const int64_t endItem = firstLeg + legCount;
    const int64_t first = static_cast<int64_t>(kItemsPerPage) * (subPage - 1);
    // Example: a SID with 5 legs has endItem 7. Sub-page 1 shows leg 0 as item 2, sub-page 2 shows
    // legs 1 to 3, and sub-page 3 shows leg 4 and the end line.
    for (int64_t item = first; item < first + kItemsPerPage && item <= endItem; ++item) {
        // Items below firstLeg belong to the header lines each page draws itself.
        if (item < firstLeg) {
            continue;
        }
        const int32_t labelRow = labelRowOf(static_cast<int32_t>(item));
        if (item == endItem) {
            fms.screen().putText(labelRow + 1, 0, "END OF PROCEDURE", CduColour::White, true,
                                 false);
        } else {
            drawLeg(plan, static_cast<std::size_t>(item - firstLeg), labelRow, arrival);
        }
    }
}

void ProcedureReviewPages::drawLeg(const FlightPlan& plan, std::size_t index, int32_t labelRow,
                                   bool arrival) const {
    CduScreen& screen = fms.screen();
    const FlightPlanLeg& leg = plan.legs[index];
    const int32_t dataRow = labelRow + 1;
    // A discontinuity shows VIA.TO over altitude dashes and nothing more.
    if (leg.isDiscontinuity()) {
        screen.putText(labelRow, 1, "VIA.TO", CduColour::White, false, false);
        screen.putText(dataRow, 0, kNoAltitude, CduColour::Green, true, false);
        return;
    }
    if (leg.isManualTermination()) {
        // A manual termination shows the course to fly instead of a fix; a course of 90 reads FLY
        // 090° OR, then AS ASSIGNED.
        screen.putText(labelRow, 0, format("FLY %03.0f", leg.trmLeg.course) + kDegree + " OR",
                       CduColour::Green, false, false);
        screen.putText(dataRow, 0, "AS ASSIGNED", CduColour::Green, true, false);
        return;
    }
    // The first arrival leg gets no course and distance label.
    if (!arrival || index > 0) {
        drawLegLabel(leg, labelRow);
    }
    screen.putText(dataRow, 0, leg.wpt.ident, CduColour::Green, true, false);
    // The pattern mark follows the ident in the next column.
    screen.putText(dataRow, textWidth(leg.wpt.ident), legPatternMark(leg), CduColour::Green, true,
                   true);
    const std::string vertical = verticalField(leg, arrival);
    screen.putTextRight(dataRow, kLastColumnEnd, vertical, CduColour::Cyan, true, false);
    // When the previous leg is not a fix leg, a discontinuity banner goes on this leg's label row,
    // drawn after the course label.
    if (index > 0 && !plan.legs[index - 1].isFixLeg()) {
        screen.putText(labelRow, 0, " >>DISCONTINUITY<<      ", CduColour::White, false, false);
    }
}

void ProcedureReviewPages::drawLegLabel(const FlightPlanLeg& leg, int32_t labelRow) const {
    CduScreen& screen = fms.screen();
    const bool magnetic = fms.heading.activeMag;
    screen.putText(labelRow, 1,
                   FmsParser::formatCourse(magnetic ? leg.magneticCourse() : leg.course, !magnetic),
                   CduColour::Green, false, false);
    // F goes at column 5 after the course, and the turn letter at column 0 before it; arc legs
    // show no turn letter.
    if (leg.trmLeg.flyOver) {
        screen.putText(labelRow, 5, "F", CduColour::Green, false, true);
    }
    if (leg.trmLeg.turnDirection != kTurnNone && !leg.isArcLeg()) {
        screen.putText(labelRow, 0, leg.trmLeg.turnDirection == kTurnLeft ? "L" : "R",
                       CduColour::Green, false, true);
    }
    screen.putTextRight(labelRow, 12, FmsParser::formatDistance(leg.distance) + "NM",
                        CduColour::Green, false, false);
}

std::string ProcedureReviewPages::verticalField(const FlightPlanLeg& leg, bool arrival) const {
    const LegConstraints& k = leg.vnav;
    // With no altitude constraint the field shows dashes, so an unconstrained leg reads as speed
    // dashes followed by altitude dashes.
    const std::string constraint =
        k.hasAltitude ? fms.parser().formatAltitudeConstraint(k.altitude, k.kind) : kNoAltitude;
    // Only arrival legs with an entered path angle show it, such as 3.0°/ followed by the
    // altitude. All other legs show speed dashes before the altitude.
    if (arrival && k.pathAngleEntered) {
        return FmsParser::formatOneDecimal(k.pathAngle) + kDegree + "/" + constraint;
    }
    return kNoSpeed + constraint;
}

void ProcedureReviewPages::onSidReviewKey(int32_t key) {
    DeparturePage& page = fms.departurePage();
    // L4 goes to the departure runways without clearing anything here, unlike the arrival page's
    // CLEAR.
    if (key == kL4) {
        fms.setPage(kDepartureRunways, 1);
    } else if (key == kR1) {
        if (page.reviewSubPage == 1) {
            fms.setPage(page.reviewReturnPage, page.reviewReturnSubPage);
        }
    } else if (key == kR4) {
        // R4 activates from any sub-page.
        fms.activateDeparture();
    } else {
        turnSubPage(key, page.reviewSubPage, page.reviewPageCount);
    }
}

void ProcedureReviewPages::onArrivalReviewKey(int32_t key) {
    ArrivalPage& page = fms.arrivalPage();
    if (key == kL4) {
        // CLEAR resets the runway, STAR, approach and their transitions, including iapFullSel,
        // before returning to ARRIVAL page 1.
        page.selArrRwy = Runway();
        page.starSel.clear();
        page.starTransitionSel.clear();
        page.iapSel.clear();
        page.iapFullSel.clear();
        page.iapTransitionSel.clear();
        fms.setPage(kArrival, 1);
    } else if (key == kR1) {
        if (page.reviewSubPage == 1) {
            fms.setPage(kArrival, 1);
        }
    } else if (key == kR4) {
        fms.activateArrival();
    } else {
        turnSubPage(key, page.reviewSubPage, page.reviewPageCount);
    }
}

} // namespace tavi

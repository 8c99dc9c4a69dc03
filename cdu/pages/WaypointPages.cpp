/*
 * Draws PILOT WPT LIST, DATA BASE WPT, PILOT WAYPOINT and WAYPOINTS SELECT and handles their keys,
 * once registerPages has put draw and key callbacks into the Fms page table. The state these pages
 * share lives in the Fms page records (the database, pilot, select, stored-plan and active-plan
 * records) and in listPage. WAYPOINTS SELECT is a general chooser: a caller fills in the
 * candidates, a target page and a return page. A line key hands the chosen waypoint to the target
 * page's handler, and RETURN goes back to the return page with the typed text restored. PILOT
 * WAYPOINT defines a point by latitude/longitude, place/bearing/distance or two radials.
 * storePoint then files the point and calls WaypointEntry::finishPilotWaypointEntry, so the
 * flight-plan entry that opened the page can finish.
 */
#include "cdu/pages/WaypointPages.h"

#include "avionics/RadioFrequency.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/FlightPlanPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/WaypointEntry.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/PilotWptPage.h"
#include "cdu/records/PointDefinition.h"
#include "cdu/records/StoredFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/Navaid.h"

#include <algorithm>
#include <cstdlib>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

namespace {

// Ceiling division. For example, 7 entries on pages of 6 give (7 + 5) / 6 = 2 pages, and 0 entries
// give 0 pages.
int32_t pageCountFor(size_t entries, int32_t pageSize) {
    return static_cast<int32_t>((entries + static_cast<size_t>(pageSize) - 1) /
                                static_cast<size_t>(pageSize));
}

// A type not in the switch is shown as UNKNOWN rather than left blank.
std::string navaidTypeName(int32_t type) {
    switch (type) {
    case kNavaidVor:
        return "VOR";
    case kNavaidVortac:
        return "VORTAC";
    case kNavaidTacan:
        return "TACAN";
    case kNavaidVorDme:
        return "VORDME";
    case kNavaidNdb:
        return "NDB";
    case kNavaidNdbDme:
        return "NDBDME";
    case kNavaidDme:
        return "DME";
    default:
        return "UNKNOWN";
    }
}

// Only the usage codes L, H and B are turned into class text; any other code is shown as stored.
std::string navaidClass(const std::string& usage) {
    if (usage == "L") {
        return "LA";
    }
    if (usage == "H") {
        return "HA";
    }
    if (usage == "B") {
        return "UR";
    }
    return usage;
}

// The VHF frequency paired with a DME's channel text ("072Y"); empty outside the table.
std::string dmeFrequencyText(const std::string& channel) {
    // atoi reads only the leading digits, so "072Y" gives row 72, and the y frequency is used
    // because the fourth character is Y. A first character that is not a digit is refused before
    // the table is read.
    const int32_t number = std::atoi(channel.c_str());
    if (channel.empty() || channel[0] < '0' || channel[0] > '9' || number < 1 ||
        number >= static_cast<int32_t>(tacanChannelTable.size())) {
        return {};
    }
    const TacanChannelPair& pair = tacanChannelTable[static_cast<size_t>(number)];
    const bool yChannel = channel.size() > 3 && channel[3] == 'Y';
    // %6.2f pads the frequency to six characters, which keeps right-aligned values on one edge.
    return format("%6.2f", static_cast<double>(yChannel ? pair.y : pair.x));
}

void putSmall(CduScreen& screen, int32_t row, int32_t column, std::string_view text) {
    // Labels are drawn in white with both flags cleared; putValue differs only in green and its
    // first flag.
    screen.putText(row, column, text, CduColour::White, false, false);
}

void putValue(CduScreen& screen, int32_t row, int32_t column, std::string_view text) {
    screen.putText(row, column, text, CduColour::Green, true, false);
}

// A label or value whose last character is in the column.
void putSmallEndingIn(CduScreen& screen, int32_t row, int32_t lastColumn, std::string_view text) {
    // putTextRight is given the column just past the last character, so the text ends in
    // lastColumn itself.
    screen.putTextRight(row, lastColumn + 1, text, CduColour::White, false, false);
}

void putValueEndingIn(CduScreen& screen, int32_t row, int32_t lastColumn, std::string_view text) {
    screen.putTextRight(row, lastColumn + 1, text, CduColour::Green, true, false);
}

void putVariation(CduScreen& screen, int32_t labelRow, const char* label, double variation) {
    // The label ends in column 22 on labelRow and the value ends in column 23 on the row below it.
    putSmallEndingIn(screen, labelRow, 22, label);
    putValueEndingIn(screen, labelRow + 1, 23, FmsParser::formatVariation(variation));
}

void putElevation(CduScreen& screen, int32_t labelRow, int32_t elevation) {
    putSmall(screen, labelRow, 2, "ELEVATION");
    // The elevation is always four digits and is drawn in cyan, unlike the green values.
    screen.putText(labelRow + 1, 1, FmsParser::formatFourDigits(elevation), CduColour::Cyan, true,
                   false);
}

std::string positionText(const Waypoint& point) {
    return FmsParser::formatLatLon(point.latitude, point.longitude);
}

} // namespace

void WaypointPages::registerPages() {
    // Only the list page gets an enter hook and a subPage pointer here, because its page count
    // depends on the pilot store and must be recounted each time the page opens.
    Fms::CduPageEntry& list = fms.pages()[kPilotWptList];
    list.draw = [this] {
        drawPilotWptListPage();
    };
    list.onKey = [this](int32_t key) {
        onPilotWptListKey(key);
    };
    list.enter = [this] {
        // The count is redone on entry because points may have been added or removed on other
        // pages since the last visit.
        listPage.pageCount = pilotWaypointPageCount();
    };
    list.subPage = &listPage.subPage;
    Fms::CduPageEntry& database = fms.pages()[kDataBaseWpt];
    database.draw = [this] {
        drawDataBaseWptPage();
    };
    database.onKey = [this](int32_t key) {
        onDbWptKey(key);
    };
    Fms::CduPageEntry& select = fms.pages()[kWaypointsSelect];
    select.draw = [this] {
        drawWaypointsSelectPage();
    };
    select.onKey = [this](int32_t key) {
        onWptSelectKey(key);
    };
    Fms::CduPageEntry& pilot = fms.pages()[kPilotWaypoint];
    pilot.draw = [this] {
        drawPilotWaypointPage();
    };
    pilot.onKey = [this](int32_t key) {
        onPilotWaypointKey(key);
    };
}

// Points are counted in the store's iteration order, and std::next walks there one step at a time.
// A negative index or one past the end gives null, which callers treat as an empty slot.
const PilotPoint* WaypointPages::pilotWaypointAt(int32_t index) const {
    const PilotPointStore::Points& points = fms.pilotPoints().points();
    if (index < 0 || static_cast<size_t>(index) >= points.size()) {
        return nullptr;
    }
    return &std::next(points.begin(), index)->second;
}

int32_t WaypointPages::pilotWaypointPageCount() const {
    // An empty store still gives 1, so the page shows 1/1 and not 1/0.
    return std::max(pageCountFor(fms.pilotPoints().points().size(), kListPageSize), 1);
}

void WaypointPages::setDbWaypoint(const Waypoint& waypoint) {
    DbWptPage& page = fms.dbWptPage();
    page.waypoint = waypoint;
    page.subPage = 1;
    // Only airports get a second sub-page (elevation and variation). Each kind fills just its own
    // detail record, and the draw code reads only the record that matches the waypoint's kind.
    page.pageCount = waypoint.kind == WaypointKind::Airport ? 2 : 1;
    switch (waypoint.kind) {
    case WaypointKind::Airport:
        fms.navDatabase().getAirportInfo(waypoint.id, page.airport);
        break;
    case WaypointKind::Ils:
        fms.navDatabase().getIlsInfo(waypoint.id, page.ils);
        break;
    case WaypointKind::Navaid:
        fms.navDatabase().getNavaidInfo(waypoint.id, page.navaid);
        break;
    default:
        break;
    }
}

void WaypointPages::selectFrom(const std::string& entry, const std::vector<Waypoint>& candidates,
                               PageTarget target, PageTarget back) {
    WptSelectPage& page = fms.wptSelectPage();
    page.setCandidates(entry, candidates);
    page.targetPage = target.page;
    page.targetSubPage = target.subPage;
    page.returnPage = back.page;
    page.returnSubPage = back.subPage;
    fms.setPage(kWaypointsSelect, 1);
}

void WaypointPages::definePilotWaypoint(const std::string& ident, int32_t returnPage) {
    PilotWptPage& page = fms.pilotWptPage();
    page.point.ident = ident;
    // Undefined makes drawPilotWaypointPage show the dashed entry fields and makes definitionEntry
    // accept a new definition.
    page.point.ppType = PilotPointType::Undefined;
    page.returnPage = returnPage;
    fms.setPage(kPilotWaypoint, 1);
}

bool WaypointPages::needsTrueBearing(const Waypoint& place, bool bearingTrue) {
    // Only a magnetic bearing can break the rule. A place above kMagneticNorthLimit or below
    // kMagneticSouthLimit with bearingTrue false gives true, and the definition is refused.
    return !bearingTrue &&
           (place.latitude > kMagneticNorthLimit || place.latitude < kMagneticSouthLimit);
}

// PILOT WPT LIST

void WaypointPages::drawPilotWptListPage() const {
    CduScreen& screen = fms.screen();
    // The first index of the sub-page. Offsets 0 to 2 fill rows 3, 5 and 7 on the left, offset 3
    // fills row 1 on the right, and offsets 4 to 6 fill rows 3, 5 and 7 on the right.
    const int32_t base = (listPage.subPage - 1) * kListPageSize;
    screen.drawTitle("PILOT WPT LIST");
    screen.drawPageNumber(listPage.subPage, listPage.pageCount);
    putSmall(screen, 1, 1, "SHOW WAYPOINT");
    putValue(screen, 2, 0, kDashedIdent);
    const auto ident = [this, base](int32_t offset) {
        const PilotPoint* point = pilotWaypointAt(base + offset);
        // An undefined slot draws as blank, yet its key still reaches tryDeletePilotWaypoint.
        return point && point->isDefined() ? point->ident : std::string();
    };
    screen.putTextRight(1, 24, ident(3), CduColour::Green, false, false);
    for (int32_t line = 0; line < 3; ++line) {
        const int32_t row = 3 + 2 * line;
        screen.putText(row, 0, ident(line), CduColour::Green, false, false);
        screen.putTextRight(row, 24, ident(4 + line), CduColour::Green, false, false);
    }
}

void WaypointPages::onPilotWptListKey(int32_t key) {
    const int32_t base = (listPage.subPage - 1) * kListPageSize;
    if (key == kL1) {
        lookUpIdent(false);
    } else if (key >= kL2 && key <= kL4) {
        tryDeletePilotWaypoint(base + key - kL2);
    } else if (key >= kR1 && key <= kR4) {
        tryDeletePilotWaypoint(base + 3 + key - kR1);
    } else {
        turnSubPage(key, listPage.subPage, listPage.pageCount);
    }
}

void WaypointPages::tryDeletePilotWaypoint(int32_t index) {
    const PilotPoint* point = pilotWaypointAt(index);
    if (!point) {
        return;
    }
    const std::string ident = point->ident;
    // Without DELETE in the scratchpad, the key only copies the ident there for use elsewhere.
    if (!fms.isScratchpadDelete()) {
        fms.setScratchpad(ident);
        return;
    }
    // Every stored plan through the point would no longer open: the point stays while one does.
    if (!fms.storedPlans().planUsingPilotWaypoint(ident).empty()) {
        fms.showMessage("USED BY STORED FPL", 0);
        return;
    }
    // The edited stored plan is cleared before the active-plan check below, so it is cleared even
    // when that check then keeps the point.
    if (selectedStoredPlan.containsWaypoint(ident)) {
        selectedStoredPlan.clear(fms.planContext());
    }
    if (activeFlightPlan.containsWaypoint(ident) ||
        missedApproachFlightPlan.containsWaypoint(ident) ||
        alternateFlightPlan.containsWaypoint(ident)) {
        fms.showMessage("USED BY ACTIVE FPL", 0);
        return;
    }
    fms.pilotPoints().remove(ident);
    // takeScratchpad consumes the DELETE that made the removal.
    fms.takeScratchpad();
    // Removing a point can empty the last sub-page, so the count is redone.
    listPage.pageCount = pilotWaypointPageCount();
}

void WaypointPages::lookUpIdent(bool fromPilotWaypoint) {
    PilotWptPage& page = fms.pilotWptPage();
    const std::string typed = fms.scratchPad().text();
    // With nothing typed, PILOT WAYPOINT copies its ident into the scratchpad, and the list page
    // does nothing.
    if (typed.empty()) {
        if (fromPilotWaypoint) {
            fms.setScratchpad(page.point.ident);
        }
        return;
    }
    if (!FmsParser::isValidIdent(typed) && !FmsParser::isTemporaryIdent(typed)) {
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    const std::string entry = fms.takeScratchpad();
    // RETURN from a later WAYPOINTS SELECT leads back to the page the lookup was made on, at its
    // current sub-page for the list.
    const PageTarget back = fromPilotWaypoint ? PageTarget{kPilotWaypoint, 1}
                                              : PageTarget{kPilotWptList, listPage.subPage};
    // The database is searched first, so a database point hides a pilot point with the same ident
    // here. The pilot store is searched only when the database has none.
    if (showDatabasePoint(entry, back)) {
        return;
    }
    if (const PilotPoint* stored = fms.pilotPoints().find(entry)) {
        page.point = *stored;
        page.returnPage = kPilotWptList;
        fms.setPage(kPilotWaypoint, 1);
    } else if (FmsParser::isValidIdent(entry)) {
        definePilotWaypoint(entry, kPilotWptList);
    } else {
        fms.setScratchpad(entry);
        fms.showMessage("INVALID ENTRY", 0);
        page.returnPage = kPilotWptList;
        fms.setPage(kPilotWaypoint, 1);
    }
}

// DATA BASE WPT

void WaypointPages::drawDataBaseWptPage() const {
    CduScreen& screen = fms.screen();
    const DbWptPage& page = fms.dbWptPage();
    const Waypoint& point = page.waypoint;
    screen.drawTitle("DATA BASE WPT");
    screen.drawPageNumber(page.subPage, page.pageCount);
    putSmall(screen, 1, 1, "WAYPOINT");
    // A Plain kind means no database point has been chosen yet, so dashes are shown in place of an
    // ident.
    putValue(screen, 2, 0, point.kind == WaypointKind::Plain ? kDashedIdent : point.ident);
    // The prompt sits on the same row that kL4 serves in onDbWptKey.
    screen.drawLeftPrompt("WPT LIST", false, 7);
    switch (point.kind) {
    case WaypointKind::Airport:
        drawAirport();
        break;
    case WaypointKind::Ils:
        drawIls();
        break;
    case WaypointKind::Navaid:
        drawNavaid();
        break;
    case WaypointKind::DatabaseWaypoint:
        putValue(screen, 4, 1, positionText(point));
        putVariation(screen, 5, "MAG VAR", point.variation);
        break;
    default:
        break;
    }
}

void WaypointPages::drawAirport() const {
    CduScreen& screen = fms.screen();
    const DbWptPage& page = fms.dbWptPage();
    // Sub-page 1 shows the type and position; sub-page 2 shows elevation and variation.
    if (page.subPage == 1) {
        putSmallEndingIn(screen, 1, 21, "TYPE");
        putValueEndingIn(screen, 2, 22, "AIRPORT");
        putValue(screen, 6, 1, positionText(page.waypoint));
        return;
    }
    putElevation(screen, 3, page.airport.elevation);
    putVariation(screen, 3, "MAG VAR", page.airport.variation);
}

void WaypointPages::drawIls() const {
    CduScreen& screen = fms.screen();
    const Ils& ils = fms.dbWptPage().ils;
    putSmall(screen, 1, 11, "FCRS");
    putValue(screen, 2, 11, format("%2.1f\u00B0", ils.localizerCourse));
    putSmall(screen, 1, 18, "FREQ");
    putValue(screen, 2, 18, comFrequencyText(ils.frequency));
    putSmall(screen, 3, 2, "TYPE");
    // Category 0 is drawn as a localizer (LOC or LOCDME); any other category is drawn as an ILS.
    const char* type =
        ils.category == 0 ? (ils.hasDme ? "LOCDME" : "LOC") : (ils.hasDme ? "ILSDME" : "ILS");
    putValue(screen, 3, 7, type);
    if (ils.category != 0) {
        putSmallEndingIn(screen, 3, 19, "CAT");
        // The category is clamped to 0 to 3 and drawn as that many I's: category 2 gives "II", and
        // 5 gives "III".
        putValue(screen, 3, 21,
                 std::string(static_cast<size_t>(std::clamp(ils.category, 0, 3)), 'I'));
    }
    putValue(screen, 4, 0, positionText(fms.dbWptPage().waypoint));
    putElevation(screen, 5, ils.elevation);
    putVariation(screen, 5, "MAG VAR", ils.variation);
}

void WaypointPages::drawNavaid() const {
    CduScreen& screen = fms.screen();
    const Navaid& navaid = fms.dbWptPage().navaid;
    // A TACAN shows its channel text under CHAN; every other type shows a frequency under FREQ.
    const bool tacan = navaid.navaidType == kNavaidTacan;
    putSmall(screen, 1, 18, tacan ? "CHAN" : "FREQ");
    if (tacan) {
        putValue(screen, 2, 18, navaid.channel);
    } else {
        putValueEndingIn(screen, 2, 22, navaidFrequencyText());
    }
    putSmall(screen, 3, 2, "TYPE");
    putValue(screen, 3, 7, navaidTypeName(navaid.navaidType));
    putSmall(screen, 3, 15, "CLASS");
    putValue(screen, 3, 21, navaidClass(navaid.usage));
    putValue(screen, 4, 1, positionText(fms.dbWptPage().waypoint));
    putElevation(screen, 5, navaid.elevation);
    // A slaved variation, when present, is shown as MAG DEC in place of the station's MAG VAR.
    if (navaid.slavedVariation == kNoSlavedVariation) {
        putVariation(screen, 5, "MAG VAR", navaid.variation);
    } else {
        putVariation(screen, 5, "MAG DEC", navaid.slavedVariation);
    }
}

std::string WaypointPages::navaidFrequencyText() const {
    const Navaid& navaid = fms.dbWptPage().navaid;
    // NDB types use the ADF format and a DME takes its frequency from its channel; all other types
    // use comFrequencyText.
    switch (navaid.navaidType) {
    case kNavaidNdb:
    case kNavaidNdbDme:
        return adfFrequencyText(navaid.frequency);
    case kNavaidDme:
        return dmeFrequencyText(navaid.channel);
    default:
        return comFrequencyText(navaid.frequency);
    }
}

void WaypointPages::onDbWptKey(int32_t key) {
    DbWptPage& page = fms.dbWptPage();
    if (key == kL4) {
        fms.setPage(kPilotWptList, 1);
        return;
    }
    if (key != kL1) {
        turnSubPage(key, page.subPage, page.pageCount);
        return;
    }
    const std::string typed = fms.scratchPad().text();
    // With nothing typed, L1 copies the shown ident, if any, into the scratchpad.
    if (typed.empty()) {
        if (page.waypoint.kind != WaypointKind::Plain) {
            fms.setScratchpad(page.waypoint.ident);
        }
        return;
    }
    // Only valid idents are accepted here, unlike lookUpIdent, which also takes temporary idents.
    if (!FmsParser::isValidIdent(typed)) {
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    // The return value is not used, so an ident with no database match leaves the page showing
    // what it showed before.
    showDatabasePoint(fms.takeScratchpad(), {kDataBaseWpt, page.subPage});
}

bool WaypointPages::showDatabasePoint(const std::string& entry, PageTarget back) {
    // false limits the search to what findWaypoints returns without plan and pilot points, so
    // pilot waypoints are not shown on DATA BASE WPT.
    const std::vector<Waypoint> candidates = findCandidates(entry, false);
    if (candidates.size() == 1) {
        setDbWaypoint(candidates.front());
        fms.setPage(kDataBaseWpt, 1);
    } else if (candidates.size() > 1) {
        selectFrom(entry, candidates, {kDataBaseWpt, 1}, back);
    }
    // false tells lookUpIdent to fall back to the pilot store.
    return !candidates.empty();
}

// PILOT WAYPOINT

void WaypointPages::drawPilotWaypointPage() const {
    CduScreen& screen = fms.screen();
    const PilotWptPage& page = fms.pilotWptPage();
    const PilotPoint& point = page.point;
    screen.drawTitle("PILOT WAYPOINT");
    screen.drawPageNumber(1, 1);
    putSmall(screen, 1, 1, "WAYPOINT");
    putValue(screen, 2, 0, point.ident);
    screen.drawLeftPrompt("WPT LIST", false, 7);
    // There is no RETURN prompt when the page was opened from the list; pilotWaypointReturn
    // likewise ignores R1 in that case.
    if (page.returnPage != kPilotWptList) {
        screen.drawRightPrompt("RETURN", false, 1);
    }
    if (!point.isDefined()) {
        putSmall(screen, 3, 1, "LAT LON");
        putValue(screen, 4, 0, kDashedPosition);
        putSmall(screen, 5, 1, "P/B/D OR P/B/P/B");
        putValue(screen, 6, 0, kDashedIdent);
        return;
    }
    putValue(screen, 4, 0, positionText(point));
    // Only a place/bearing/distance point shows its definition text on row 6.
    if (point.ppType == PilotPointType::PlaceBearingDistance) {
        putValue(screen, 6, 0, point.definition);
    }
    putVariation(screen, 5, "MAG VAR", point.variation);
}

void WaypointPages::onPilotWaypointKey(int32_t key) {
    switch (key) {
    case kL1:
        lookUpIdent(true);
        break;
    case kL2:
        defineLatLon();
        break;
    case kL3:
        definePlaceBearing();
        break;
    case kL4:
        fms.setPage(kPilotWptList, 1);
        break;
    case kR1:
        pilotWaypointReturn();
        break;
    default:
        break;
    }
}

std::optional<std::string> WaypointPages::definitionEntry(const std::string& definedLine) {
    // A defined point is never defined again. An empty scratchpad receives the defined line's text
    // for copying, and anything typed is refused with the scratchpad left as it is.
    if (fms.pilotWptPage().point.isDefined()) {
        if (fms.scratchPad().text().empty()) {
            fms.setScratchpad(definedLine);
        } else {
            fms.showMessage("INVALID ENTRY", 0);
        }
        return std::nullopt;
    }
    if (fms.scratchPad().text().empty()) {
        return std::nullopt;
    }
    // For an undefined point, the typed text is consumed here, so each failure path below must put
    // it back itself.
    return fms.takeScratchpad();
}

void WaypointPages::defineLatLon() {
    PilotPoint& point = fms.pilotWptPage().point;
    const std::optional<std::string> typed =
        definitionEntry(FmsParser::formatLatLonCompact(point.latitude, point.longitude));
    if (!typed) {
        return;
    }
    const std::string& entry = *typed;
    double latitude = 0.0;
    double longitude = 0.0;
    // A failed parse puts the entry back so the pilot can correct it.
    if (!FmsParser::parseLatLon(entry, latitude, longitude)) {
        fms.setScratchpad(entry);
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    point.latitude = latitude;
    point.longitude = longitude;
    point.ppType = PilotPointType::LatLon;
    // The definition text is cleared so that a lat/lon point never shows an old place/bearing
    // line.
    point.definition.clear();
    storePoint(point);
}

void WaypointPages::definePlaceBearing() {
    PilotWptPage& page = fms.pilotWptPage();
    const std::optional<std::string> typed = definitionEntry(page.point.definition);
    if (!typed) {
        return;
    }
    const std::string& entry = *typed;
    // The whole typed definition is kept for refuseDefinition and for RETURN from WAYPOINTS
    // SELECT, which both put it back in the scratchpad.
    page.definitionEntry = entry;
    WaypointDefinition definition;
    const bool parsed = FmsParser::parsePilotWaypointDefinition(entry, definition);
    page.place1Ident = definition.place1;
    page.bearing1 = definition.bearing1;
    page.bearing1True = definition.bearing1True;
    page.distance = definition.distance;
    page.place2Ident = definition.place2;
    page.bearing2 = definition.bearing2;
    page.bearing2True = definition.bearing2True;
    // Three slashes mean two places with two bearings, so "P1/090/P2/180" is a radial
    // intersection. A parsed entry with any other slash count is taken as place/bearing/distance.
    page.definitionKind = !parsed ? point_definition::kInvalid
                          : std::count(entry.begin(), entry.end(), '/') == 3
                              ? point_definition::kRadialIntersection
                              : point_definition::kPlaceBearingDistance;
    // Candidates and pending flags from an earlier, unfinished definition are reset, so
    // selectForDefinition never acts on them.
    page.place1Candidates.clear();
    page.place2Candidates.clear();
    page.place1Pending = false;
    page.place2Pending = false;
    if (page.definitionKind == point_definition::kInvalid) {
        fms.setScratchpad(entry);
        fms.showMessage("INVALID ENTRY", 0);
        return;
    }
    // true widens the search to plan and pilot points, so a place can be a point the pilot defined
    // earlier.
    page.place1Candidates = findCandidates(page.place1Ident, true);
    if (page.definitionKind == point_definition::kRadialIntersection) {
        page.place2Candidates = findCandidates(page.place2Ident, true);
    }
    // Either place missing refuses the whole entry before any selection page opens.
    if (page.place1Candidates.empty() ||
        (page.definitionKind == point_definition::kRadialIntersection &&
         page.place2Candidates.empty())) {
        fms.setScratchpad(entry);
        fms.showMessage("WAYPOINT NOT FOUND", 0);
        return;
    }
    const PageTarget back{kPilotWaypoint, 1};
    if (page.definitionKind == point_definition::kPlaceBearingDistance) {
        if (page.place1Candidates.size() == 1) {
            completePbd(page.place1Candidates.front());
        } else {
            page.place1Pending = true;
            // Target and return are both PILOT WAYPOINT. The choice comes back through
            // selectForDefinition, which completes the point with it.
            selectFrom(page.place1Ident, page.place1Candidates, back, back);
        }
        return;
    }
    // Each place with one candidate is taken at once. Only the first ambiguous place is offered
    // now, and if place 2 is ambiguous too it is offered after place 1 is chosen.
    page.place1Pending = page.place1Candidates.size() > 1;
    page.place2Pending = page.place2Candidates.size() > 1;
    if (!page.place1Pending) {
        page.place1 = page.place1Candidates.front();
    }
    if (!page.place2Pending) {
        page.place2 = page.place2Candidates.front();
    }
    if (page.place1Pending) {
        selectFrom(page.place1Ident, page.place1Candidates, back, back);
    } else if (page.place2Pending) {
        selectFrom(page.place2Ident, page.place2Candidates, back, back);
    } else {
        completePbpb();
    }
}

std::vector<Waypoint> WaypointPages::findCandidates(const std::string& ident,
                                                    bool withPlanAndPilot) const {
    std::vector<Waypoint> candidates;
    fms.navDatabase().findWaypoints(ident, candidates, withPlanAndPilot);
    return candidates;
}

void WaypointPages::completePbd(const Waypoint& place) {
    PilotWptPage& page = fms.pilotWptPage();
    if (needsTrueBearing(place, page.bearing1True)) {
        // Priority 1 is used for the polar refusal, while a failed intersection in completePbpb
        // uses 0.
        refuseDefinition("BRG/CRS MUST BE IN TRUE", 1);
        return;
    }
    // makePbdPoint turns a magnetic bearing into a true one using the place's variation.
    storePoint(WaypointEntry::makePbdPoint(page.point.ident, place, page.bearing1,
                                           page.bearing1True, page.distance));
}

void WaypointPages::completePbpb() {
    PilotWptPage& page = fms.pilotWptPage();
    // Each radial is checked on its own, so one magnetic bearing from a polar place refuses the
    // whole definition.
    if (needsTrueBearing(page.place1, page.bearing1True) ||
        needsTrueBearing(page.place2, page.bearing2True)) {
        refuseDefinition("BRG/CRS MUST BE IN TRUE", 1);
        return;
    }
    const PilotPoint point = WaypointEntry::makeRadialIntersectionPoint(
        page.point.ident, page.place1, page.bearing1, page.bearing1True, page.place2, page.bearing2,
        page.bearing2True);
    if (!point.isDefined()) {
        refuseDefinition("RADIALS DO NOT INTERSECT", 0);
        return;
    }
    storePoint(point);
}

void WaypointPages::refuseDefinition(const std::string& message, int32_t priority) {
    // The whole typed definition is put back, not just the place that failed.
    fms.setScratchpad(fms.pilotWptPage().definitionEntry);
    fms.showMessage(message, priority);
}

void WaypointPages::storePoint(const PilotPoint& point) {
    fms.pilotPoints().add(point);
    // The page record takes the stored copy of the point, or the point as built when the store
    // holds none under that ident.
    const PilotPoint* stored = fms.pilotPoints().find(point.ident);
    fms.pilotWptPage().point = stored ? *stored : point;
    // Every stored point goes on to finishPilotWaypointEntry. It does something only when the page
    // was opened from the stored plan or from the active plan.
    fms.cduPages().flightPlanPages().entry.finishPilotWaypointEntry();
}

void WaypointPages::pilotWaypointReturn() {
    PilotWptPage& page = fms.pilotWptPage();
    if (page.returnPage == kPilotWptList) {
        return;
    }
    // An undefined point bound for position init falls through and simply goes back, with its
    // ident in the scratchpad.
    if (page.point.isDefined() && page.returnPage == kPositionInit) {
        fms.cduPages().posInitPage().setPosInitRef(page.point);
        fms.cduPages().posInitPage().returnTo();
        return;
    }
    if (!page.point.isDefined()) {
        fms.setScratchpad(page.point.ident);
    }
    // finishPilotWaypointEntry sets insertPending when an insert pushed the destination onto a new
    // sub-page. The turn is requested here, timed from now, because the plan page only comes back
    // on RETURN.
    if (page.insertPending) {
        const uint32_t now = fms.planContext().simTimeMs();
        if (page.returnPage == kStoredPlan) {
            fms.storedFplPage().pageTurnRequested = true;
            fms.storedFplPage().pageTurnTarget = StoredFplPage::pageCount();
            fms.storedFplPage().pageTurnTime = now;
        } else if (page.returnPage == kActiveFlightPlan) {
            fms.activeFplPage().pageTurnRequested = true;
            fms.activeFplPage().pageTurnTarget = ActiveFplPage::pageCount();
            fms.activeFplPage().pageTurnTime = now;
        }
        page.insertPending = false;
    }
    fms.setPage(page.returnPage, page.returnSubPage);
}

// WAYPOINTS SELECT

void WaypointPages::drawWaypointsSelectPage() const {
    CduScreen& screen = fms.screen();
    const WptSelectPage& page = fms.wptSelectPage();
    screen.drawTitle("WAYPOINTS SELECT");
    screen.drawPageNumber(page.subPage, page.pageCount);
    screen.drawRightPrompt("RETURN", false, 1);
    for (int32_t line = 0; line < kSelectPageSize; ++line) {
        const int32_t index = (page.subPage - 1) * kSelectPageSize + line;
        if (index < 0 || static_cast<size_t>(index) >= page.candidates.size()) {
            continue;
        }
        const int32_t row = 2 * line + 1;
        screen.putText(row, 1, page.entryText, CduColour::Green, false, false);
        screen.drawLeftPrompt("", false, row + 1);
        putValue(screen, row + 1, 1, positionText(page.candidates[static_cast<size_t>(index)]));
    }
}

void WaypointPages::onWptSelectKey(int32_t key) {
    WptSelectPage& page = fms.wptSelectPage();
    if (key >= kL1 && key <= kL3) {
        // The candidate index is the sub-page's first index plus the key code.
        selectWaypointCandidate((page.subPage - 1) * kSelectPageSize + key);
        return;
    }
    if (key != kR1) {
        // The page count is at least 1, so turning keys still work when the count was left at 0.
        turnSubPage(key, page.subPage, std::max(page.pageCount, 1));
        return;
    }
    if (page.returnPage == kPositionInit) {
        fms.setScratchpad(page.entryText);
        fms.cduPages().posInitPage().returnTo();
        return;
    }
    const ActiveFplPage& active = fms.activeFplPage();
    // RETURN puts back what started the selection: the full point definition, the active page's
    // waiting definition, or else the searched ident.
    if (page.returnPage == kPilotWaypoint) {
        fms.setScratchpad(fms.pilotWptPage().definitionEntry);
    } else if (page.returnPage == kActiveFlightPlan && active.definitionPending) {
        fms.setScratchpad(active.definitionEntry);
    } else {
        fms.setScratchpad(page.entryText);
    }
    fms.setPage(page.returnPage, page.returnSubPage);
}

void WaypointPages::selectWaypointCandidate(int32_t index) {
    const WptSelectPage& page = fms.wptSelectPage();
    if (index < 0 || static_cast<size_t>(index) >= page.candidates.size()) {
        return;
    }
    // The choice is copied out before dispatch, because selectForDefinition can refill the
    // candidate list.
    const Waypoint chosen = page.candidates[static_cast<size_t>(index)];
    switch (page.targetPage) {
    case kDataBaseWpt:
        setDbWaypoint(chosen);
        fms.setPage(kDataBaseWpt, page.targetSubPage);
        break;
    case kPositionInit:
        fms.cduPages().posInitPage().setPosInitRef(chosen);
        fms.cduPages().posInitPage().returnTo();
        break;
    case kPilotWaypoint:
        selectForDefinition(chosen);
        break;
    case kStoredPlan:
        selectForStoredPlan(chosen);
        break;
    case kActiveFlightPlan:
        selectForActivePlan(chosen);
        break;
    default:
        break;
    }
}

bool WaypointPages::turnsPageAfter(int32_t line, int32_t firstLine, int32_t lineCount) const {
    return fms.flightConfig.isFpAutoPage && (line - firstLine) % kSelectPageSize == 2 &&
           line == lineCount - 1;
}

// The origin, the destination or a leg before the selected line of the stored plan, which is
// saved at once.
void WaypointPages::selectForStoredPlan(const Waypoint& chosen) {
    StoredFplPage& page = fms.storedFplPage();
    const FlightPlanContext& context = fms.planContext();
    if (page.originPending) {
        selectedStoredPlan.setOrigin(chosen, context);
    } else if (page.destinationPending) {
        selectedStoredPlan.setDestination(chosen, context);
    } else {
        const bool lastLine = turnsPageAfter(page.selectedLine, 0, StoredFplPage::lineCount());
        const auto index = static_cast<size_t>(std::max(page.selectedLine - 1, 0));
        if (selectedStoredPlan.insertWaypoint(chosen, index, false, context) && lastLine) {
            page.pageTurnRequested = true;
            page.pageTurnTarget = StoredFplPage::pageCount();
            page.pageTurnTime = context.simTimeMs();
        }
    }
    // The stored page reopens at the sub-page WAYPOINTS SELECT was opened from, and the edit is
    // saved on every path.
    fms.setPage(kStoredPlan, fms.wptSelectPage().targetSubPage);
    fms.saveSelectedStoredPlan();
}

// Direct to the point in DIR mode; otherwise the origin, the destination or a leg before the
// selected line of the active plan.
void WaypointPages::selectForActivePlan(const Waypoint& chosen) {
    ActiveFplPage& page = fms.activeFplPage();
    const FlightPlanContext& context = fms.planContext();
    const int32_t subPage = fms.wptSelectPage().targetSubPage;
    // DIR mode is checked first, so a direct-to choice never changes the plan's legs or ends. The
    // mode is cleared after the direct-to.
    if (page.dirMode) {
        fms.setPage(kActiveFlightPlan, subPage);
        fms.flyDirectTo(activeFlightPlan, chosen);
        page.dirMode = false;
        return;
    }
    if (page.definitionPending) {
        // A waiting point definition gets the place, and choosePendingPlace takes over the page
        // from here.
        fms.cduPages().flightPlanPages().entry.choosePendingPlace(chosen);
        return;
    }
    if (page.originPending) {
        page.originPending = false;
        // Temporary waypoints are purged before a new origin is set when origin entry was pending.
        fms.purgeTemporaryWaypoints();
        activeFlightPlan.setOrigin(chosen, context);
    } else if (!page.destinationPending && page.selectedLine == 0) {
        activeFlightPlan.setOrigin(chosen, context);
    } else if (page.destinationPending) {
        fms.setActiveDestination(chosen);
    } else {
        const bool lastLine =
            turnsPageAfter(page.selectedLine, static_cast<int32_t>(activeFlightPlan.activeLeg),
                           ActiveFplPage::activeLineCount());
        const auto index = static_cast<size_t>(page.selectedLine - 1);
        if (activeFlightPlan.insertWaypoint(chosen, index, false, context) && lastLine) {
            page.pageTurnRequested = true;
            page.pageTurnTarget = ActiveFplPage::pageCount();
            page.pageTurnTime = context.simTimeMs();
        }
    }
    fms.setPage(kActiveFlightPlan, subPage);
}

void WaypointPages::selectForDefinition(const Waypoint& chosen) {
    PilotWptPage& page = fms.pilotWptPage();
    const int32_t subPage = fms.wptSelectPage().targetSubPage;
    if (page.definitionKind == point_definition::kPlaceBearingDistance) {
        completePbd(chosen);
        fms.setPage(kPilotWaypoint, subPage);
        return;
    }
    // Other definition kinds leave WAYPOINTS SELECT open and unchanged.
    if (page.definitionKind != point_definition::kRadialIntersection) {
        return;
    }
    // When takePendingPlace reports true, the second place still needs choosing: the list is
    // refilled with its candidates and the page stays on WAYPOINTS SELECT.
    if (takePendingPlace(page, chosen)) {
        fms.wptSelectPage().setCandidates(page.place2Ident, page.place2Candidates);
        return;
    }
    completePbpb();
    fms.setPage(kPilotWaypoint, subPage);
}

} // namespace tavi

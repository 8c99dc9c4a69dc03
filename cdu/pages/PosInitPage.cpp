/*
 * Runs the POSITION INIT page. registerPages hooks draw, key and entry handlers into the FMS page
 * table, and all three share one stored reference waypoint, refWpt. On entry on the ground, the
 * page proposes a reference from a nearby RAMP pilot point or the closest airport, and may make it
 * the plan's origin; the scratchpad, a database lookup or a selection page can replace it later.
 * The key handler passes chosen positions to fms.loadPosition with a source number 0, 1 or 2. The
 * draw code marks the LOAD row whose number matches fms.position.loadedFrom as (LOADED).
 */
#include "cdu/pages/PosInitPage.h"

#include "avionics/Ahrs.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/WaypointPages.h"
#include "core/Aircraft.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"

#include <vector>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;

namespace {

// Starting best distance for the ramp search. It is above kRampRange, so the first RAMP point
// found within range always replaces it.
constexpr double kNoRampDistance = 100.0;
// Suffixes appended to RAMP, giving the 36 names RAMP0 to RAMPZ in this order.
constexpr std::string_view kRampSuffixes = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

} // namespace

void PosInitPage::registerPages() {
    Fms::CduPageEntry& page = fms.pages()[kPositionInit];
    page.draw = [this] {
        drawPosInitPage();
    };
    page.onKey = [this](int32_t key) {
        onPosInitKey(key);
    };
    page.enter = [this] {
        enterPosInitPage();
    };
}

void PosInitPage::setPosInitRefLatLon(double latitude, double longitude) {
    // Starts from a fresh Waypoint so the previous reference's ident does not stay with the new
    // bare position. The empty ident also keeps makeReferenceTheOrigin from copying it into the
    // plan.
    refWpt = Waypoint{};
    // Any kind other than Plain makes the page show the position with its LOAD prompt, and lets R2
    // load it.
    refWpt.kind = WaypointKind::PilotWaypoint;
    refWpt.latitude = latitude;
    refWpt.longitude = longitude;
}

void PosInitPage::syncPosRefToOriginRunway() {
    // Acts only on the ground and only for a plan with both ends; an airport origin leaves the
    // reference as it was.
    if (!fms.airborne && activeFlightPlan.hasOriginAndDestination() &&
        activeFlightPlan.org.kind == WaypointKind::Runway) {
        refWpt = activeFlightPlan.org;
    }
}

void PosInitPage::returnTo() {
    fms.returnToPage(kPositionInit);
}

void PosInitPage::enterPosInitPage() {
    if (fms.airborne) {
        return;
    }
    if (searchRampPoint()) {
        makeReferenceTheOrigin();
        return;
    }
    Waypoint airport;
    // The closest airport is the fallback when no RAMP point is within range. When the result is
    // not an Airport, the reference is cleared and the page shows dashes.
    fms.navDatabase().getClosestAirport(airport);
    if (airport.kind == WaypointKind::Airport) {
        setPosInitRef(airport);
        makeReferenceTheOrigin();
    } else {
        refWpt = Waypoint{};
    }
}

// RAMP0 .. RAMPZ in that order; the nearest within range wins, the earlier name on a tie.
bool PosInitPage::searchRampPoint() {
    // Distances are measured from the FMS position, not the GPS one.
    const GcNav here(fms.position.latitude, fms.position.longitude);
    double best = kNoRampDistance;
    const PilotPoint* chosen = nullptr;
    for (const char suffix : kRampSuffixes) {
        const PilotPoint* point = fms.pilotPoints().find(std::string("RAMP") + suffix);
        if (!point) {
            continue;
        }
        const double distance = here.distanceTo(point->latitude, point->longitude);
        if (distance <= kRampRange && distance < best) {
            best = distance;
            chosen = point;
        }
    }
    if (chosen) {
        refWpt = static_cast<const Waypoint&>(*chosen);
    }
    return chosen != nullptr;
}

void PosInitPage::makeReferenceTheOrigin() const {
    // Sets the origin only while the plan has none (kind Plain) and the reference is a named
    // point. A reference entered as a bare lat/lon has no ident, so it never becomes the origin.
    if (activeFlightPlan.org.kind == WaypointKind::Plain && refWpt.kind != WaypointKind::Plain &&
        !refWpt.ident.empty()) {
        activeFlightPlan.setOrigin(refWpt, fms.planContext());
    }
}

void PosInitPage::onPosInitKey(int32_t key) {
    const Gps* sensor = gps();
    switch (key) {
    case kL2:
        // L2, R1 and R2 need the AHRS to report the aircraft on the ground; R3 tests the FMS
        // airborne flag instead.
        if (onGround()) {
            enterReference();
        }
        break;
    case kL4:
        fms.setPage(kPosSensors, 1);
        break;
    case kR1:
        if (onGround() && sensor) {
            // Source 0 is the LAST POS line, which shows the GPS position, so both coordinate
            // pairs come from the sensor.
            fms.loadPosition(sensor->latitude, sensor->longitude, sensor->latitude,
                             sensor->longitude, 0);
        }
        break;
    case kR2:
        if (onGround() && refWpt.kind != WaypointKind::Plain && sensor) {
            loadReference();
        }
        break;
    case kR3:
        // Source 2 loads the GPS position with the reference as the second pair.
        if (!fms.airborne && gpsPowered()) {
            fms.loadPosition(sensor->latitude, sensor->longitude, refWpt.latitude, refWpt.longitude,
                             2);
        }
        break;
    case kR4:
        if (fms.position.initialised) {
            fms.setPage(kActiveFlightPlan, 1);
        }
        break;
    default:
        break;
    }
}

// A reference far from where the GPS puts the aircraft is a mistyped one (S for N, a wrong
// ident): loaded, it would move the FMS position across the world without a word.
void PosInitPage::loadReference() {
    // When the GPS is present but unpowered, the distance check is skipped and the reference loads
    // as it stands.
    if (gpsPowered() &&
        GcNav(gps()->latitude, gps()->longitude).distanceTo(refWpt.latitude, refWpt.longitude) >
            kReferenceRange) {
        fms.showMessage(kInvalidEntry, 0);
        return;
    }
    fms.loadPosition(refWpt.latitude, refWpt.longitude, refWpt.latitude, refWpt.longitude, 1);
}

void PosInitPage::enterReference() {
    // An empty scratchpad asks for the current reference ident to be copied down; nothing else
    // changes.
    if (fms.scratchPad().text().empty()) {
        if (!refWpt.ident.empty()) {
            fms.setScratchpad(refWpt.ident);
        }
        return;
    }
    // The entry is taken out of the scratchpad before parsing, so a rejected entry leaves the
    // current ident there instead.
    const std::string entry = fms.takeScratchpad();
    double latitude = 0.0;
    double longitude = 0.0;
    // The ident test comes first, so text that is both a valid ident and a lat/lon is looked up in
    // the database before it is parsed as a position.
    if (FmsParser::isValidIdent(entry)) {
        findReference(entry);
    } else if (FmsParser::parseLatLon(entry, latitude, longitude)) {
        setPosInitRefLatLon(latitude, longitude);
    } else {
        fms.setScratchpad(refWpt.ident);
        fms.showMessage("INVALID ENTRY", 0);
    }
}

void PosInitPage::findReference(const std::string& entry) {
    std::vector<Waypoint> candidates;
    // The count of candidates decides the outcome: one is taken at once, several open the
    // selection page, and none falls through to lat/lon parsing and then to defining a pilot
    // waypoint.
    fms.navDatabase().findWaypoints(entry, candidates, false);
    double latitude = 0.0;
    double longitude = 0.0;
    if (candidates.size() == 1) {
        setPosInitRef(candidates.front());
    } else if (candidates.size() > 1) {
        fms.cduPages().waypointPages().selectFrom(entry, candidates, {kPositionInit, 1},
                                                  {kPositionInit, 1});
    } else if (FmsParser::parseLatLon(entry, latitude, longitude)) {
        setPosInitRefLatLon(latitude, longitude);
    } else {
        fms.cduPages().waypointPages().definePilotWaypoint(entry, kPositionInit);
    }
}

bool PosInitPage::onGround() const {
    // Without an owner aircraft or an AHRS, the aircraft counts as not on the ground. That hides
    // the LOAD lines and blocks the ground-only keys.
    const Aircraft* aircraft = fms.owner();
    const Ahrs* ahrs = aircraft ? aircraft->ahrs() : nullptr;
    return ahrs && ahrs->onGround;
}

const Gps* PosInitPage::gps() const {
    return fms.owner() ? fms.owner()->gps() : nullptr;
}

bool PosInitPage::gpsPowered() const {
    const Gps* sensor = gps();
    return sensor && !sensor->unpowered;
}

void PosInitPage::drawPosInitPage() const {
    CduScreen& screen = fms.screen();
    const Gps* sensor = gps();
    const std::string gpsPosition =
        sensor ? FmsParser::formatLatLon(sensor->latitude, sensor->longitude) : std::string();
    const int32_t loaded = fms.position.loadedFrom;
    screen.drawTitle("POSITION INIT");
    screen.drawPageNumber(1, 1);
    screen.putText(1, 1, "LAST POS", CduColour::White, false, false);
    screen.putText(2, 0, gpsPosition, CduColour::Green, true, false);
    screen.drawLeftPrompt("POS SENSORS", false, 7);
    if (fms.position.initialised) {
        screen.drawRightPrompt("FLT PLAN", false, 7);
    }
    // When airborne, only LAST POS and the two prompts are drawn.
    if (!onGround()) {
        return;
    }
    // The reference proposed again on entry is not the one loaded unless it lies where that was.
    const bool referenceLoaded = fms.position.loadedLatitude == refWpt.latitude &&
                                 fms.position.loadedLongitude == refWpt.longitude;
    // Draws LOAD with its prompt on a data row, and (LOADED) on the label row above when the last
    // load came from that row's source. For the reference row (source 1), the loaded coordinates
    // must also equal the reference's exactly.
    const auto drawLoad = [&screen, loaded, referenceLoaded](int32_t row, int32_t source) {
        screen.putTextRight(row, 23, "LOAD", CduColour::White, true, false);
        screen.drawRightPrompt("", false, row);
        if (loaded == source && (source != 1 || referenceLoaded)) {
            screen.putTextRight(row - 1, 23, "(LOADED)", CduColour::White, false, false);
        }
    };
    drawLoad(2, 0);
    if (refWpt.ident.empty()) {
        screen.putText(3, 0, kDashedIdent, CduColour::Green, true, false);
    } else {
        screen.putText(3, 0, refWpt.ident, CduColour::Green, true, false);
        screen.putText(3, static_cast<int32_t>(refWpt.ident.size()) + 1, "REF WPT",
                       CduColour::White, false, false);
    }
    // A Plain reference gets no LOAD prompt, matching R2, which refuses a Plain reference.
    if (refWpt.kind == WaypointKind::Plain) {
        screen.putText(3, 6, "REF WPT OR", CduColour::White, false, false);
        screen.putText(4, 0, kDashedPosition, CduColour::Green, true, false);
    } else {
        screen.putText(4, 0, FmsParser::formatLatLon(refWpt.latitude, refWpt.longitude),
                       CduColour::Green, true, false);
        drawLoad(4, 1);
    }
    // The GPS 1 line and its LOAD appear only with a powered sensor, the same condition R3 tests.
    if (gpsPowered()) {
        screen.putText(5, 1, "GPS 1 POS", CduColour::White, false, false);
        screen.putText(6, 0, gpsPosition, CduColour::Green, true, false);
        drawLoad(6, 2);
    }
}

} // namespace tavi

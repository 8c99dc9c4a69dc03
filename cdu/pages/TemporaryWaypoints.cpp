// Temporary waypoints (latitude/longitude, place/bearing/distance, two radials, a distance along
// the plan) and the pattern keywords of the flight-plan lines.
#include "cdu/FmsParser.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/WaypointEntry.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/PointDefinition.h"
#include "cdu/records/WptSelectPage.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"

#include <cmath>

namespace tavi {

namespace {

using point_definition::kPlaceBearingDistance;
using point_definition::kRadialIntersection;

// Bearings from places beyond these latitudes must be entered true.
constexpr double kNorthernMagneticLimit = 73.0;
constexpr double kSouthernMagneticLimit = -60.0;
// Degrees within which two courses count as one.
constexpr double kSameCircle = 1e-9;
// The farthest from its place a radial is flown: beyond a navaid's reception at cruise levels.
// Radials that are parallel or nearly so cross hundreds or thousands of miles away, far from
// where the pilot meant the point.
constexpr double kUsableRadialNm = 200.0;

// At or above a hold altitude of 14000, hold legs are timed at 1.5 minutes, and below it at 1
// minute. A new procedure turn starts at speed 210, with 1 minute outbound and an outbound
// distance of 3.5.
constexpr double kHighHoldAltitude = 14000.0;
constexpr double kHighHoldMinutes = 1.5;
constexpr double kLowHoldMinutes = 1.0;
constexpr double kProcedureTurnSpeed = 210.0;
constexpr double kProcedureTurnMinutes = 1.0;
constexpr double kProcedureTurnDistance = 3.5;

// A magnetic bearing becomes true by adding the place's variation: 090 magnetic with variation -5
// gives 085 true.
double trueBearing(const Waypoint& place, double bearing, bool bearingTrue) {
    return bearingTrue ? bearing : bearing + place.variation;
}

// AF and RF legs are arcs; enterPatternKeyword refuses every keyword on them.
bool isArcLeg(const FlightPlanLeg& leg) {
    return leg.legType() == TerminalLegType::AF || leg.legType() == TerminalLegType::RF;
}

// Matching is exact, asterisks included; any other text is not a keyword, and enterPatternKeyword
// returns false for it.
bool isPatternKeyword(const std::string& entry) {
    for (const char* keyword :
         {"*FLYOVER*", "*RADIAL*", "*ORBIT*", "*HOLD*", "*PCDR TURN*", "*INTERCEPT*"}) {
        if (entry == keyword) {
            return true;
        }
    }
    return false;
}

} // namespace

// The position is flown out from the place along the true bearing for the distance on a great
// circle. The definition text keeps the bearing as entered, with its true flag.
PilotPoint WaypointEntry::makePbdPoint(const std::string& ident, const Waypoint& place,
                                       double bearing, bool bearingTrue, double distance) {
    PilotPoint point;
    point.ident = ident;
    point.ppType = PilotPointType::PlaceBearingDistance;
    GcNav(place.latitude, place.longitude)
        .destination(trueBearing(place, bearing, bearingTrue), distance, point.latitude,
                     point.longitude);
    point.definition =
        FmsParser::formatPlaceBearingDistance(place.ident, bearing, bearingTrue, distance);
    return point;
}

PilotPoint WaypointEntry::makeRadialIntersectionPoint(const std::string& ident,
                                                      const Waypoint& place1, double bearing1,
                                                      bool bearing1True, const Waypoint& place2,
                                                      double bearing2, bool bearing2True) {
    // On a failed crossing the point is returned with its ident but without the
    // PlaceBearingPlaceBearing type; callers test it with isDefined.
    PilotPoint point;
    point.ident = ident;
    const double course1 = trueBearing(place1, bearing1, bearing1True);
    const double course2 = trueBearing(place2, bearing2, bearing2True);
    // Two radials of one place on the same or the opposite course lie on one great circle: they
    // have no single crossing, whatever the rounding makes of it.
    const double apart = std::fmod(std::fabs(course1 - course2), 180.0);
    if (place1.samePosition(place2) && (apart < kSameCircle || 180.0 - apart < kSameCircle)) {
        return point;
    }
    // The crossing must exist and lie within kUsableRadialNm of both places. When it does not, any
    // coordinates written by the calls stay in the point, but its type is not set.
    if (GcNav::intersection(place1.latitude, place1.longitude, course1, place2.latitude,
                            place2.longitude, course2, point.latitude, point.longitude) &&
        GcNav::distanceBetween(place1.latitude, place1.longitude, point.latitude,
                               point.longitude) <= kUsableRadialNm &&
        GcNav::distanceBetween(place2.latitude, place2.longitude, point.latitude,
                               point.longitude) <= kUsableRadialNm) {
        point.ppType = PilotPointType::PlaceBearingPlaceBearing;
    }
    return point;
}

// True bearings pass everywhere, while magnetic ones pass only from places between 60S and 73N,
// both limits included. A refused entry goes back to the pad with the message, so it can be
// entered again as true.
bool WaypointEntry::passesPolarRule(const Waypoint& place, bool bearingTrue,
                                    const std::string& entry) {
    if (bearingTrue ||
        (place.latitude <= kNorthernMagneticLimit && place.latitude >= kSouthernMagneticLimit)) {
        return true;
    }
    fms.setScratchpad(entry);
    fms.showMessage("BRG/CRS MUST BE IN TRUE", 1);
    return false;
}

// An entry that is not a latitude/longitude gives an empty ident, which enterTemporaryWaypoint
// reads as a cue to try the other forms. A valid one is named in the LatLon family and added to
// the pilot points before its ident is returned.
std::string WaypointEntry::makeLatLonPoint(const std::string& entry) {
    PilotPoint point;
    if (!FmsParser::parseLatLon(entry, point.latitude, point.longitude)) {
        return {};
    }
    point.ppType = PilotPointType::LatLon;
    point.ident = fms.activeFplPage().nextPointName(PointFamily::LatLon, fms.pilotPoints());
    fms.pilotPoints().add(point);
    return point.ident;
}

// Returns true when the entry is a temporary waypoint form, even if it is then refused or left
// waiting on a place selection. newIdent is set only when a point is made at once.
bool WaypointEntry::enterTemporaryWaypoint(const std::string& entry, std::string& newIdent) {
    newIdent = makeLatLonPoint(entry);
    if (!newIdent.empty()) {
        return true;
    }
    ActiveFplPage& page = fms.activeFplPage();
    // The definition state on the active page is reset for each entry, so candidates or pending
    // flags from an earlier entry cannot carry over into choosePendingPlace.
    page.definitionEntry = entry;
    page.definition = WaypointDefinition();
    page.definitionKind = point_definition::kInvalid;
    // A definition with no second place is place/bearing/distance, and one with a second place is
    // two radials. An unparsed entry stays kInvalid and returns false.
    if (FmsParser::parsePilotWaypointDefinition(entry, page.definition)) {
        page.definitionKind =
            page.definition.place2.empty() ? kPlaceBearingDistance : kRadialIntersection;
    }
    page.place1Candidates.clear();
    page.place2Candidates.clear();
    page.place1Pending = false;
    page.place2Pending = false;
    switch (page.definitionKind) {
    case kPlaceBearingDistance:
        return enterPlaceBearingDistance(entry, newIdent);
    case kRadialIntersection:
        return enterRadialIntersection(entry, newIdent);
    default:
        return false;
    }
}

bool WaypointEntry::enterPlaceBearingDistance(const std::string& entry, std::string& newIdent) {
    ActiveFplPage& page = fms.activeFplPage();
    const WaypointDefinition& definition = page.definition;
    // Candidates are looked up by ident into the page record, where the selection path reads them
    // later.
    fms.navDatabase().findWaypoints(definition.place1, page.place1Candidates, true);
    if (page.place1Candidates.empty()) {
        // The pad gets the entry back so it can be corrected.
        fms.setScratchpad(entry);
        fms.showMessage(kWaypointNotFound, 0);
    } else if (page.place1Candidates.size() == 1) {
        const Waypoint& place = page.place1Candidates.front();
        if (passesPolarRule(place, definition.bearing1True, entry)) {
            newIdent = page.nextPointName(PointFamily::PlaceBearingDistance, fms.pilotPoints());
            page.point = makePbdPoint(newIdent, place, definition.bearing1, definition.bearing1True,
                                      definition.distance);
            fms.pilotPoints().add(page.point);
        }
    } else {
        // With several candidates the point waits for the pilot's choice, which choosePendingPlace
        // finishes using the stored definition.
        page.place1Pending = true;
        openPlaceSelection(definition.place1, page.place1Candidates);
    }
    return true;
}

bool WaypointEntry::enterRadialIntersection(const std::string& entry, std::string& newIdent) {
    ActiveFplPage& page = fms.activeFplPage();
    const WaypointDefinition& definition = page.definition;
    fms.navDatabase().findWaypoints(definition.place1, page.place1Candidates, true);
    fms.navDatabase().findWaypoints(definition.place2, page.place2Candidates, true);
    // If either place is unknown, the whole entry is refused and the text is restored to the pad.
    if (page.place1Candidates.empty() || page.place2Candidates.empty()) {
        fms.setScratchpad(entry);
        fms.showMessage(kWaypointNotFound, 0);
        return true;
    }
    // With both places unique the point is built now; a refusal by the polar rule has already
    // restored the pad and shown its message.
    if (page.place1Candidates.size() == 1 && page.place2Candidates.size() == 1) {
        const Waypoint& place1 = page.place1Candidates.front();
        const Waypoint& place2 = page.place2Candidates.front();
        if (!passesPolarRule(place1, definition.bearing1True, entry) ||
            !passesPolarRule(place2, definition.bearing2True, entry)) {
            return true;
        }
        const std::string name =
            page.nextPointName(PointFamily::RadialIntersection, fms.pilotPoints());
        page.point =
            makeRadialIntersectionPoint(name, place1, definition.bearing1, definition.bearing1True,
                                        place2, definition.bearing2, definition.bearing2True);
        if (page.point.isDefined()) {
            fms.pilotPoints().add(page.point);
            newIdent = name;
        } else {
            // definitionEntry holds the same text as entry here, set by enterTemporaryWaypoint.
            fms.setScratchpad(page.definitionEntry);
            fms.showMessage("RADIALS DO NOT INTERSECT", 0);
        }
        return true;
    }
    // With at least one place ambiguous, each unique place is stored now. The selection opens for
    // place 1 first if it needs choosing, otherwise for place 2.
    page.place1Pending = page.place1Candidates.size() > 1;
    page.place2Pending = page.place2Candidates.size() > 1;
    if (!page.place1Pending) {
        page.place1 = page.place1Candidates.front();
    }
    if (!page.place2Pending) {
        page.place2 = page.place2Candidates.front();
    }
    if (page.place1Pending) {
        openPlaceSelection(definition.place1, page.place1Candidates);
    } else {
        openPlaceSelection(definition.place2, page.place2Candidates);
    }
    return true;
}

// Called with the place picked on the selection page, it finishes the definition that
// enterTemporaryWaypoint left pending. It returns to the active flight plan at the selection's
// target sub-page.
void WaypointEntry::choosePendingPlace(const Waypoint& place) {
    ActiveFplPage& page = fms.activeFplPage();
    const WaypointDefinition& definition = page.definition;
    const int32_t subPage = fms.wptSelectPage().targetSubPage;
    if (page.definitionKind == kPlaceBearingDistance) {
        if (passesPolarRule(place, definition.bearing1True, page.definitionEntry)) {
            const std::string name =
                page.nextPointName(PointFamily::PlaceBearingDistance, fms.pilotPoints());
            page.point = makePbdPoint(name, place, definition.bearing1, definition.bearing1True,
                                      definition.distance);
            fms.pilotPoints().add(page.point);
            fms.setPage(cdu_page::kActiveFlightPlan, subPage);
            enterDefinedPoint(name);
            return;
        }
        // The polar rule refused the place: the pad already holds the definition, and the message
        // shows on the flight plan page.
        fms.setPage(cdu_page::kActiveFlightPlan, subPage);
        return;
    }
    // A definition of any other kind leaves the selection page as it is.
    if (page.definitionKind != kRadialIntersection) {
        return;
    }
    // A true result from takePendingPlace means the second place is still to choose, so the same
    // selection page is refilled with place 2's candidates.
    if (takePendingPlace(page, place)) {
        fms.wptSelectPage().setCandidates(definition.place2, page.place2Candidates);
        return;
    }
    // Both places are set by now, either from the unique lookup or from the choices.
    if (passesPolarRule(page.place1, definition.bearing1True, page.definitionEntry) &&
        passesPolarRule(page.place2, definition.bearing2True, page.definitionEntry)) {
        const std::string name =
            page.nextPointName(PointFamily::RadialIntersection, fms.pilotPoints());
        page.point = makeRadialIntersectionPoint(name, page.place1, definition.bearing1,
                                                 definition.bearing1True, page.place2,
                                                 definition.bearing2, definition.bearing2True);
        if (page.point.isDefined()) {
            fms.pilotPoints().add(page.point);
            enterDefinedPoint(name);
        } else {
            fms.setScratchpad(page.definitionEntry);
            fms.showMessage("RADIALS DO NOT INTERSECT", 0);
        }
    }
    fms.setPage(cdu_page::kActiveFlightPlan, subPage);
}

// The finished point becomes the destination when the destination key started the entry. Otherwise
// it becomes a new point on the selected line, with the entered definition text.
void WaypointEntry::enterDefinedPoint(const std::string& ident) {
    if (fms.activeFplPage().destinationPending) {
        enterActiveDestination(ident);
    } else {
        enterNewPoint(fms.activeFplPage().selectedLine, ident, fms.activeFplPage().definitionEntry);
    }
}

// The selection page both targets and returns to the active flight plan at the current sub-page;
// definitionPending marks the page as waiting on it.
void WaypointEntry::openPlaceSelection(const std::string& ident,
                                       const std::vector<Waypoint>& candidates) {
    ActiveFplPage& page = fms.activeFplPage();
    WptSelectPage& select = fms.wptSelectPage();
    select.setCandidates(ident, candidates);
    select.targetPage = cdu_page::kActiveFlightPlan;
    select.returnPage = cdu_page::kActiveFlightPlan;
    select.targetSubPage = page.subPage;
    select.returnSubPage = page.subPage;
    page.definitionPending = true;
    fms.setPage(cdu_page::kWaypointsSelect, 1);
}

bool WaypointEntry::createPlaceDistancePoint(FlightPlan& plan, const std::string& ident,
                                             double distance) {
    const int32_t line = fms.activeFplPage().selectedLine;
    const auto legs = static_cast<int32_t>(plan.legCount());
    // The selected line already counts from the origin: adding the active leg to it again
    // would refuse every point on the later lines of a plan in flight.
    if (line <= 0 || line > legs || !plan.hasOriginAndDestination() || distance == 0.0) {
        return false;
    }
    const FlightPlanLeg& atFix = plan.legs[static_cast<std::size_t>(line - 1)];
    // The entered ident must be the named fix of the selected line, or the entry is refused for
    // this line.
    if (!atFix.hasNamedFix() || atFix.wpt.ident != ident) {
        return false;
    }
    Waypoint from;
    Waypoint to;
    double fraction = 0.0;
    int32_t position = 0;
    if (distance > 0.0) {
        // The last leg line has no leg after it to measure along.
        if (line >= legs) {
            return false;
        }
        const FlightPlanLeg& next = plan.legs[static_cast<std::size_t>(line)];
        if (!next.hasNamedFix() || next.distance == 0.0) {
            return false;
        }
        fraction = distance / next.distance;
        from = atFix.wpt;
        to = next.wpt;
        position = line;
    } else {
        if (static_cast<int32_t>(plan.activeLeg) >= line || atFix.distance == 0.0) {
            return false;
        }
        // A distance longer than the leg lies before the leg's start: refused below, never
        // folded back into the leg.
        fraction = (distance + atFix.distance) / atFix.distance;
        // The leg into the first fix starts at the origin; later legs start at the previous leg's
        // fix.
        from = line == 1 ? plan.org : plan.legs[static_cast<std::size_t>(line - 2)].wpt;
        to = atFix.wpt;
        position = line - 1;
    }
    // Written as a negated test so that a NaN fraction is refused too. The point must fall
    // strictly inside the leg: distance -50 on a leg of 40 gives -0.25 and is refused.
    if (!(fraction > 0.0 && fraction < 1.0)) {
        return false;
    }
    PilotPoint point;
    point.ppType = PilotPointType::PlaceDistance;
    point.ident = fms.activeFplPage().nextPointName(PointFamily::PlaceDistance, fms.pilotPoints());
    // The definition is the fix ident, two slashes and the distance with one decimal, so -10 is
    // written -10.0.
    point.definition = ident + "//" + format("%3.1lf", distance);
    GcNav(from.latitude, from.longitude)
        .intermediatePoint(to.latitude, to.longitude, fraction, point.latitude, point.longitude);
    // The point joins the pilot points before the insertion, and the insertion's result is what
    // the caller gets.
    fms.pilotPoints().add(point);
    return plan.insertWaypoint(point, static_cast<std::size_t>(position), false, fms.planContext());
}

bool WaypointEntry::enterPatternKeyword(const std::string& entry) {
    FlightPlan& plan = ActiveFplPage::planAt(fms.activeFplPage().shownPlan());
    const int32_t line = fms.activeFplPage().selectedLine;
    const auto legs = static_cast<int32_t>(plan.legCount());
    const auto active = static_cast<int32_t>(plan.activeLeg);
    // On the active line only *HOLD* is taken, and a plan with no leg at or after the active one
    // takes no keyword.
    if ((line == active && entry != "*HOLD*") || legs <= active || !isPatternKeyword(entry)) {
        return false;
    }
    // Only the hold at the present position, from the FROM line, is built on a point of its
    // own. Elsewhere the line must name a fix: the destination line, a line past the legs or a
    // discontinuity would open the pattern on a blank fix at 0N 0E.
    const bool presentPosition = line == active;
    if (!presentPosition &&
        (line <= 0 || line > legs || !plan.legs[static_cast<std::size_t>(line - 1)].isFixLeg())) {
        return false;
    }
    // The scratch leg is reset on every keyword, so a pattern set on it by an earlier entry does
    // not carry over.
    tempLeg = FlightPlanLeg();
    if (presentPosition) {
        preparePresentPositionLeg(plan);
    }
    const std::optional<std::size_t> index =
        presentPosition ? std::nullopt : std::optional(static_cast<std::size_t>(line - 1));
    // index is empty only for the present-position hold; every other keyword works on a plan leg.
    const FlightPlanLeg& leg = index ? plan.legs[*index] : tempLeg;
    if (isArcLeg(leg)) {
        fms.showMessage(kInvalidEntry, 0);
        return false;
    }
    const bool orbit = leg.orbit.active;
    const bool hold = leg.holding.active != 0;
    const bool procedureTurn = leg.pcdrTurn.active != 0;
    if (entry == "*FLYOVER*") {
        if (orbit || hold || procedureTurn) {
            return false;
        }
        // index is always set here, because the present-position case passes the checks above only
        // with *HOLD*.
        plan.makeFlyOver(*index, fms.planContext());
        return true;
    }
    // *RADIAL* and *ORBIT* only open their pages and change nothing here. *ORBIT* is refused on a
    // leg that already has a hold or procedure turn.
    if (entry == "*RADIAL*") {
        fms.setPage(cdu_page::kRadial, 1);
        return true;
    }
    if (entry == "*ORBIT*") {
        if (hold || procedureTurn) {
            return false;
        }
        fms.setPage(cdu_page::kOrbit, 1);
        return true;
    }
    // A hold, a procedure turn and an orbit exclude one another on a leg: each is refused where
    // another is active.
    if (entry == "*HOLD*") {
        return !orbit && !procedureTurn && applyHold(plan, index);
    }
    if (entry == "*PCDR TURN*") {
        return !orbit && !hold && applyProcedureTurn(plan, index);
    }
    // The only keyword left to reach this is *INTERCEPT*.
    return applyIntercept(plan, line);
}

// A hold at the present position is flown from where the aircraft is: its fix is here and its
// inbound course the track made good, so the aircraft passes the fix on it and turns outbound at
// once. The scratch leg's course of 000 laid the racetrack out across the aircraft's track.
void WaypointEntry::preparePresentPositionLeg(const FlightPlan& plan) {
    const FlightPlanContext& context = fms.planContext();
    Waypoint& fix = tempLeg.wpt;
    fix.latitude = context.presentLatitude();
    fix.longitude = context.presentLongitude();
    fix.variation = context.magneticVariation(fix.latitude, fix.longitude);
    // Without a track made good, the active leg's course is used, and 0 only when the active leg
    // is past the plan's end.
    const double flownCourse =
        plan.activeLeg < plan.legCount() ? plan.legs[plan.activeLeg].course : 0.0;
    tempLeg.course = context.presentTrueTrack().value_or(flownCourse);
}

double WaypointEntry::holdAltitude(const FlightPlan& plan, const FlightPlanLeg& leg) const {
    // The fix of a hold at the present position is where the aircraft flies: read as a leg with
    // no altitude, it took the low-altitude leg time at any level.
    if (&leg == &tempLeg) {
        return fms.planContext().altitude();
    }
    // A plan leg's planned altitude counts when predictions are shown for a plan not yet at its
    // end, or when the leg has an altitude constraint. Otherwise 0 is returned, which times the
    // hold as low.
    const bool shown = plan.isBeforeRouteEnd() && fms.predictionsAvailable();
    const PlannedLeg planned = plan.planned(leg);
    const bool constrained = planned.kind != 0 || planned.hasAltitude;
    return shown || constrained ? planned.altitude : 0.0;
}

// The hold of the line's leg is prepared when it is new and shown on HOLDING PATTERN; on the
// line of the leg just flown it is a hold at the present position, built on the scratch leg.
bool WaypointEntry::applyHold(FlightPlan& plan, std::optional<std::size_t> index) {
    const FlightPlanLeg& leg = index ? plan.legs[*index] : tempLeg;
    // An existing hold is left as it is, and only its page is opened.
    if (leg.holding.active == 0) {
        HoldingPattern holding = leg.holding;
        // Laid out for the speed it will be flown at, as the recalculation lays it out: the
        // page shows the pattern LNAV flies.
        holding.holdSpeed =
            leg.holdingTrueAirspeed(plan.planned(leg).flownAltitude(fms.planContext().altitude()));
        holding.lengthByTime = 1;
        // A hold at 15000 gets 1.5-minute legs, and one at 10000 gets 1-minute legs.
        holding.legTimeMin =
            holdAltitude(plan, leg) >= kHighHoldAltitude ? kHighHoldMinutes : kLowHoldMinutes;
        // The leg length is the hold speed per minute times the leg time, so it follows the speed
        // set just above.
        holding.legLength = holding.holdSpeed / kMinutesPerHour * holding.legTimeMin;
        holding.inboundCourse = leg.course;
        holding.inboundCourseMagnetic = leg.magneticCourse();
        // A plan leg's hold goes through setHoldEntries; the present-position hold lives only on
        // the scratch leg.
        if (index) {
            plan.setHoldEntries(*index, holding);
        } else {
            tempLeg.holding = holding;
        }
    }
    fms.setPage(cdu_page::kHoldingPattern, 1);
    return true;
}

// A turn that is already active with a nonzero procedureTurnPhase is refused. A new turn gets the
// default time mode, speed, outbound time and distance, and in both cases the courses are taken
// from the leg.
bool WaypointEntry::applyProcedureTurn(FlightPlan& plan, std::optional<std::size_t> index) {
    const FlightPlanLeg& leg = index ? plan.legs[*index] : tempLeg;
    ProcedureTurn turn = leg.pcdrTurn;
    // modified ends at 0 for an existing turn and at 1 for a new one.
    turn.modified = 0;
    if (turn.active != 0 && turn.procedureTurnPhase != 0) {
        fms.showMessage(kInvalidEntry, 0);
        return false;
    }
    if (turn.active == 0) {
        turn.timeMode = 1;
        turn.speed = kProcedureTurnSpeed;
        turn.modified = 1;
        turn.outboundTime = kProcedureTurnMinutes;
        turn.outboundDistance = kProcedureTurnDistance;
    }
    turn.magneticCourse = leg.magneticCourse();
    turn.trueCourse = leg.course;
    if (index) {
        plan.setProcedureTurnEntries(*index, turn);
    } else {
        tempLeg.pcdrTurn = turn;
    }
    fms.setPage(cdu_page::kProcedureTurn, 1);
    return true;
}

bool WaypointEntry::applyIntercept(const FlightPlan& plan, int32_t line) {
    const auto legs = static_cast<int32_t>(plan.legCount());
    const auto isFixLegAt = [&](int32_t index) {
        return plan.legs[static_cast<std::size_t>(index)].isFixLeg();
    };
    if (line <= 0 || line > legs || !isFixLegAt(line - 1) || (line > 1 && !isFixLegAt(line - 2))) {
        fms.showMessage(kInvalidEntry, 0);
        return false;
    }
    fms.setPage(cdu_page::kIntercept, 1);
    return true;
}

} // namespace tavi

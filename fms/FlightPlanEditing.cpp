// The edits of a flight plan and the tidy rules every edit runs.
#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/PathSegment.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace tavi {

namespace {

constexpr double kMetresPerFoot = 0.305;
constexpr double kMetresPerNm = 1852.0;
constexpr char kMissedApproachLegVia[] = "MISSED APPRCH";
// Nautical miles: a fix this near the course of the leg after it lies on that course.
constexpr double kOnCourseNm = 0.1;

FlightPlanLeg legTo(const Waypoint& fix) {
    FlightPlanLeg leg;
    leg.wpt = fix;
    return leg;
}

// The airport of a destination runway; the ident of any other destination.
const std::string& airportIdentOf(const Waypoint& point) {
    return point.kind == WaypointKind::Runway ? point.aptIdent : point.ident;
}

FlightPlanLeg discontinuityLeg() {
    FlightPlanLeg leg;
    leg.setDiscontinuity(true);
    return leg;
}

// An entry of a fix further down the route goes direct to it, erasing the legs before it. A
// point the pilot has just defined on top of one in the route is a new point all the same:
// only its own name goes direct.
bool goesDirectTo(const FlightPlanLeg& ahead, const FlightPlanLeg& added) {
    return ahead.sameFixAs(added) &&
           (!added.wpt.isTemporary() || ahead.wpt.ident == added.wpt.ident);
}

// The leg that was flown from the aircraft, now after a fix gone direct to or a point put in
// before it: it runs from the fix before it again, or its path stays drawn from where the
// aircraft was and LNAV, there after that fix, sequences it miles from its fix.
void restartFromFixBefore(FlightPlanLeg& leg) {
    if (leg.startKind != kStartDirectTo) {
        return;
    }
    leg.startKind = kStartFromPreviousFix;
    leg.src = Waypoint();
    leg.aircraftStart.reset();
    leg.segmentIndex = 0;
}

// The hold the aircraft was flying, its leg no longer the active one: it is entered afresh where
// that leg is reached again, and one the crew had already asked to leave by EXIT HOLD is not
// flown again. Left as flown, LNAV took up the old racetrack where it had been left as soon as
// that leg came round, wherever the aircraft then was.
void leaveHold(HoldingPattern& hold) {
    if (hold.entered == 0) {
        return;
    }
    if (hold.exitHold != 0) {
        hold.active = 0;
    }
    hold.exitHold = 0;
    hold.entered = 0;
    hold.holdInPattern = 0;
    hold.entryPiecesFlown = 0;
    hold.holdPhase = 0;
}

// The course of an approach's leg after a fix where that leg starts at the fix or behind it on a
// course through it, as the course to the runway does at the final approach fix: the course the
// fix is crossed on. Flown straight to the fix, a DIRECT TO it from beside the final met that
// course in a loop of 330 degrees flown 1.3-2.0 nm outside, and the aircraft was still 1.8 nm
// off the runway's centreline at 1,000 ft.
std::optional<double> courseOnThroughFix(const FlightPlanLeg& next, const Waypoint& fix) {
    if (next.proc() != kProcApproach || !next.hasOwnStart() || !next.isFixLeg() ||
        next.isArcLeg() || next.isDiscontinuity()) {
        return std::nullopt;
    }
    const Waypoint& s = next.src;
    const Waypoint& e = next.wpt;
    const double length = GcNav::distanceBetween(s.latitude, s.longitude, e.latitude, e.longitude);
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(s.latitude, s.longitude, e.latitude, e.longitude, fix.latitude,
                             fix.longitude, crossTrack, along);
    if (std::fabs(crossTrack) > kOnCourseNm || along < -kOnCourseNm || along >= length) {
        return std::nullopt;
    }
    return GcNav::courseAtFractionBetween(s.latitude, s.longitude, e.latitude, e.longitude,
                                          std::max(along, 0.0) / length);
}

} // namespace

void FlightPlan::eraseLegs(std::size_t first, std::size_t last) {
    if (first >= last || last > legs.size()) {
        return;
    }
    if (activeLeg >= last) {
        activeLeg -= static_cast<uint32_t>(last - first);
    } else if (activeLeg > first) {
        activeLeg = static_cast<uint32_t>(first);
    }
    if (spliceAt && *spliceAt >= last) {
        *spliceAt -= last - first;
    } else if (spliceAt && *spliceAt >= first) {
        spliceAt.reset();
    }
    if (profile.size() == legs.size()) {
        profile.erase(profile.begin() + static_cast<std::ptrdiff_t>(first),
                      profile.begin() + static_cast<std::ptrdiff_t>(last));
        profileMarkers.erase(profileMarkers.begin() + static_cast<std::ptrdiff_t>(first),
                             profileMarkers.begin() + static_cast<std::ptrdiff_t>(last));
    } else {
        setProfile({});
    }
    legsComeOrGo();
    legs.erase(legs.begin() + static_cast<std::ptrdiff_t>(first),
               legs.begin() + static_cast<std::ptrdiff_t>(last));
    activeLeg = std::min(activeLeg, static_cast<uint32_t>(legs.size()));
}

void FlightPlan::legsComeOrGo() {
    startDistances.clear();
    layoutUnderWay.reset();
}

void FlightPlan::insertLegs(std::size_t at, const std::vector<FlightPlanLeg>& added) {
    if (spliceAt && at <= *spliceAt) {
        *spliceAt += added.size();
    }
    if (at < activeLeg) {
        activeLeg += static_cast<uint32_t>(added.size());
    } else if (at == activeLeg && at < legs.size()) {
        restartFromFixBefore(legs[at]);
        leaveHold(legs[at].holding);
    }
    if (profile.size() == legs.size()) {
        std::vector<PlannedLeg> entered;
        entered.reserve(added.size());
        for (const FlightPlanLeg& leg : added) {
            entered.emplace_back(leg.vnav);
        }
        profile.insert(profile.begin() + static_cast<std::ptrdiff_t>(at), entered.begin(),
                       entered.end());
        profileMarkers.insert(profileMarkers.begin() + static_cast<std::ptrdiff_t>(at),
                              added.size(), {});
    } else {
        setProfile({});
    }
    legsComeOrGo();
    legs.insert(legs.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

PlannedLeg FlightPlan::planned(std::size_t index) const {
    if (index >= legs.size()) {
        return {};
    }
    return profile.size() == legs.size() ? profile[index] : entered(index);
}

std::span<const PilotPoint> FlightPlan::plannedMarkers(std::size_t index) const {
    if (index >= legs.size() || profile.size() != legs.size()) {
        return {};
    }
    return profileMarkers[index];
}

PlannedLeg FlightPlan::planned(std::size_t index, double descentAngle) const {
    PlannedLeg leg = planned(index);
    if (profile.size() != legs.size() && index >= activeLeg && !leg.pathAngleEntered) {
        leg.pathAngle = static_cast<float>(descentAngle);
    }
    return leg;
}

PlannedLeg FlightPlan::planned(const FlightPlanLeg& leg) const {
    const std::less_equal<const FlightPlanLeg*> notAfter;
    if (!legs.empty() && notAfter(legs.data(), &leg) && notAfter(&leg, &legs.back())) {
        return planned(static_cast<std::size_t>(&leg - legs.data()));
    }
    return PlannedLeg(leg.vnav);
}

void FlightPlan::setProfile(std::vector<PlannedLeg> planned, StepClimb step,
                            ProfileMarkers markers) {
    profile = std::move(planned);
    profileMarkers = std::move(markers);
    profileMarkers.resize(profile.size());
    plannedStep = profile.empty() ? StepClimb{} : step;
}

void FlightPlan::insertLeg(std::size_t at, const FlightPlanLeg& leg) {
    insertLegs(at, {leg});
}

void FlightPlan::setOrigin(const Waypoint& waypoint, const FlightPlanContext& context) {
    org = waypoint;
    recalculate(context);
}

void FlightPlan::setDestination(const Waypoint& waypoint, const FlightPlanContext& context) {
    dest = waypoint;
    recalculate(context);
}

void FlightPlan::setOriginRunway(const Runway& runway, const FlightPlanContext& context) {
    orgRwy = runway;
    org = runway;
    const double length = runway.length * kMetresPerFoot / kMetresPerNm;
    GcNav(runway.latitude, runway.longitude)
        .destination(runway.trueHeading, length, org.latitude, org.longitude);
    recalculate(context);
}

void FlightPlan::setDestinationRunway(const Runway& runway, const FlightPlanContext& context) {
    destRwy = runway;
    dest = runway;
    recalculate(context);
}

bool FlightPlan::divertsTo(const Waypoint& destination) const {
    return dest.kind != WaypointKind::Plain && airportIdentOf(destination) != airportIdentOf(dest);
}

void FlightPlan::removeArrival(std::vector<Waypoint>& removed, const FlightPlanContext& context) {
    const std::string airport = airportIdentOf(dest);
    const auto ofTheArrival = [&airport](const FlightPlanLeg& leg) {
        return leg.proc() == kProcStar || leg.proc() >= kProcApproach ||
               leg.via == kMissedApproachLegVia ||
               (leg.wpt.kind == WaypointKind::Runway && leg.wpt.aptIdent == airport);
    };
    const std::size_t first = arrivalSearchStart(context);
    for (std::size_t i = legs.size(); i-- > first;) {
        if (ofTheArrival(legs[i])) {
            removed.push_back(legs[i].wpt);
            eraseLegs(i, i + 1);
        }
    }
    destRwy = Runway();
    destIls = Ils();
    removeRedundantLegs(context);
}

void FlightPlan::setGroundSpeed(uint32_t knots, const FlightPlanContext& context) {
    gspd = knots;
    recalculate(context);
}

bool FlightPlan::insertWaypoint(const Waypoint& waypoint, std::size_t index, bool withDiscontinuity,
                                const FlightPlanContext& context) {
    if (index > legs.size()) {
        return false;
    }
    FlightPlanLeg added = legTo(waypoint);
    if (legs.empty()) {
        insertLeg(0, added);
    } else {
        for (std::size_t j = index + 1; j < legs.size(); ++j) {
            if (goesDirectTo(legs[j], added)) {
                eraseLegs(index, j);
                removeRedundantLegs(context);
                recalculate(context);
                return true;
            }
        }
        const bool nextToCopy =
            (index == 0 && legs[0].sameFixAs(added)) ||
            (index > 0 && index < legs.size() &&
             (legs[index].sameFixAs(added) || legs[index - 1].sameFixAs(added)));
        if (nextToCopy) {
            return false;
        }
        if (index > 0 &&
            (legs[index - 1].proc() == kProcStar || legs[index - 1].proc() == kProcApproach)) {
            added.trmLeg.proc = legs[index - 1].proc();
        } else if (index == 0 && legs[0].proc() == kProcSid) {
            added.trmLeg.proc = kProcSid;
        }
        const bool appended = index == legs.size();
        insertLeg(index, added);
        if (withDiscontinuity && !appended) {
            insertDiscontinuity(index + 1, false, context);
        }
    }
    removeRedundantLegs(context);
    recalculate(context);
    return true;
}

bool FlightPlan::insertWaypoints(std::size_t index, const std::string& via,
                                 const std::vector<Waypoint>& points,
                                 const FlightPlanContext& context) {
    if (index > legs.size()) {
        return false;
    }
    const int32_t proc = index < legs.size() ? legs[index].proc() : kProcRoute;
    std::vector<FlightPlanLeg> added;
    added.reserve(points.size() + 1);
    for (const Waypoint& point : points) {
        FlightPlanLeg leg = legTo(point);
        leg.via = via;
        leg.trmLeg.proc = proc;
        added.push_back(leg);
    }
    if (index == legs.size() || !legs[index].isDiscontinuity()) {
        added.push_back(discontinuityLeg());
    }
    insertLegs(index, added);
    removeRedundantLegs(context);
    recalculate(context);
    return true;
}

bool FlightPlan::insertDiscontinuity(std::size_t index, bool recalculateAfter,
                                     const FlightPlanContext& context) {
    // A break beside a break says nothing more and would take two clears to close.
    const bool besideBreak =
        (index < legs.size() && legs[index].isDiscontinuity()) ||
        (index > 0 && index <= legs.size() && legs[index - 1].isDiscontinuity());
    if (index > legs.size() || besideBreak) {
        return false;
    }
    insertLeg(index, discontinuityLeg());
    if (recalculateAfter) {
        recalculate(context);
    }
    return true;
}

bool FlightPlan::directTo(const Waypoint& target, const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::DirectTo);
    if (legs.empty()) {
        return false;
    }
    std::size_t found = legs.size();
    for (std::size_t k = activeLeg; k < legs.size(); ++k) {
        if (sameIdentity(legs[k].wpt, target)) {
            found = k;
            break;
        }
    }
    const bool inPlan = found < legs.size();
    // The fix just passed is flown back to and the route goes on from it as it did: refused as a
    // copy of the leg before, the crew turning back to it was told INVALID DIRECT TO.
    const bool justPassed = !inPlan && activeLeg > 0 && activeLeg < legs.size() &&
                            legs[activeLeg - 1].isFixLeg() &&
                            sameIdentity(legs[activeLeg - 1].wpt, target);
    if (inPlan) {
        if (!legs[found].isFixLeg()) {
            return false;
        }
        eraseLegs(activeLeg, found);
    } else if (justPassed) {
        insertLeg(activeLeg, legTo(target));
    } else if (!insertWaypoint(target, activeLeg, true, context) || activeLeg >= legs.size() ||
               !legs[activeLeg].isFixLeg()) {
        return false;
    }
    FlightPlanLeg& active = legs[activeLeg];
    // DIRECT TO the fix of the hold being flown flies to the fix and enters the hold there
    // afresh: left entered, LNAV went on round the racetrack 12-20 nm away and NAV, armed for the
    // leg from the aircraft, never engaged.
    leaveHold(active.holding);
    startAtAircraft(active, context);
    if (active.aircraftStart && activeLeg + 1 < legs.size()) {
        active.aircraftStart->courseAtFix = courseOnThroughFix(legs[activeLeg + 1], active.wpt);
    }
    active.trmLeg.legType = TerminalLegType::TF;
    // The leg is flown afresh from the aircraft along its new path, from its first piece; begun
    // at the aircraft, it is a leg LNAV has laid out no join onto.
    active.segmentIndex = 0;
    active.holding.enteredTime = context.simTimeMs();
    if (inPlan) {
        removeRedundantLegs(context);
    }
    orbit.entered = false;
    orbit.active = false;
    pcdrTurn.passed = 0;
    pcdrTurn.active = 0;
    recalculate(context);
    return true;
}

namespace {

bool sameFix(const Waypoint& a, const Waypoint& b) {
    return sameIdentity(a, b) && a.samePosition(b);
}

} // namespace

FlightPlan::LegsBeforeEdit FlightPlan::legsBeforeEdit() const {
    LegsBeforeEdit before;
    if (activeLeg >= legs.size()) {
        return before;
    }
    const FlightPlanLeg& active = legs[activeLeg];
    before.activeFix = active.wpt;
    if (activeLeg + 1 < legs.size()) {
        before.nextFix = legs[activeLeg + 1].wpt;
    }
    before.inTurnOut = active.segmentIndex + 1 == active.drawnPath().size() &&
                       active.drawnPath().back().turnDirection != kSegmentStraight &&
                       activeLeg + 1 < legs.size();
    return before;
}

// A larger turn drawn for the new leg begins farther back: with the fix after the active one
// deleted 0.6 nm before the turn, it began behind the aircraft, and the path lay 0.43-1.44 nm
// from it. In a hold the aircraft flies the racetrack, not the leg's path: taken for the turn out
// of that path, a point typed after a hold made at the present position sequenced the hold.
bool FlightPlan::turnInProgressEdited(const LegsBeforeEdit& before,
                                      const FlightPlanContext& context) const {
    return activeLeg + 1 < legs.size() && legs[activeLeg].holding.entered == 0 &&
           sameFix(legs[activeLeg].wpt, before.activeFix) &&
           !sameFix(legs[activeLeg + 1].wpt, before.nextFix) &&
           (before.inTurnOut || turnOutBegunAtAircraft(context));
}

bool FlightPlan::turnOutBegunAtAircraft(const FlightPlanContext& context) const {
    const FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& path = active.drawnPath();
    if (path.empty() || path.back().turnDirection == kSegmentStraight) {
        return false;
    }
    const double rollIn = rollInDistance(context.presentGroundSpeed());
    return path.back().alongTrack(context.presentLatitude(), context.presentLongitude()) > -rollIn;
}

// The leg that takes the place of the active one is drawn from the fix behind the aircraft, its
// turn begun where the aircraft had already passed: with the active fix deleted in the turn onto
// its leg, the new leg's path lay 2.3-3.7 nm from the aircraft.
void FlightPlan::joinEditedActiveLeg(const LegsBeforeEdit& before,
                                     const FlightPlanContext& context) {
    if (activeLeg >= legs.size()) {
        return;
    }
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    const FlightPlanLeg& active = legs[activeLeg];
    if (sameFix(active.wpt, before.activeFix) || active.hasOwnStart() || active.isHoldLeg() ||
        active.isArcLeg() || active.isProcedureTurnLeg()) {
        return;
    }
    joinFromAircraft(context);
}

// Flown from its first fix on, a stored plan activated 22 nm from its first leg was never joined:
// the intercept of that leg ended before it was reached and the aircraft flew a heading on.
void FlightPlan::joinFromAircraft(const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::JoinedAtAircraft);
    if (!context.airborne() || activeLeg >= legs.size() || !legs[activeLeg].isFixLeg()) {
        return;
    }
    FlightPlanLeg& active = legs[activeLeg];
    startAtAircraft(active, context);
    active.segmentIndex = 0;
    recalculate(context);
}

namespace {

constexpr double kSamePieceNm = 0.01;
constexpr double kSameTrackDegrees = 0.1;

// The aircraft flying `flown` flies on along `drawn`: the same circle turned the same way, or the
// same line from the same start, wherever either now ends.
bool fliesOnAlong(const PathSegment& flown, const PathSegment& drawn) {
    if (flown.turnDirection != drawn.turnDirection) {
        return false;
    }
    if (flown.turnDirection != kSegmentStraight) {
        return std::fabs(flown.radius - drawn.radius) < kSamePieceNm &&
               GcNav::distanceBetween(flown.centreLatitude, flown.centreLongitude,
                                      drawn.centreLatitude, drawn.centreLongitude) < kSamePieceNm;
    }
    return GcNav::distanceBetween(flown.startLatitude, flown.startLongitude, drawn.startLatitude,
                                  drawn.startLongitude) < kSamePieceNm &&
           std::fabs(normalize180(trackAlong(flown, 0.0) - trackAlong(drawn, 0.0))) <
               kSameTrackDegrees;
}

} // namespace

std::optional<PathSegment> FlightPlan::pieceUnderAircraft() const {
    if (activeLeg >= legs.size()) {
        return std::nullopt;
    }
    const FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& drawn = active.drawnPath();
    return active.segmentIndex < drawn.size() ? std::optional(drawn[active.segmentIndex])
                                              : std::nullopt;
}

// The piece of the active leg the aircraft flies, found again on the leg's new path; false where
// the new path no longer has it.
bool FlightPlan::followPieceUnderAircraft(const PathSegment& flown) {
    FlightPlanLeg& active = legs[activeLeg];
    const std::vector<PathSegment>& path = active.drawnPath();
    for (std::size_t k = 0; k < path.size(); ++k) {
        if (fliesOnAlong(flown, path[k])) {
            active.segmentIndex = static_cast<uint32_t>(k);
            return true;
        }
    }
    return false;
}

// Without the turn out of its leg the path ended at the fix the aircraft was turning past: LNAV
// took the fix as reached and entered the hold 2.6-5.9 nm from it. Ending in the hold, the leg
// is laid out anew: after a reversal at the fix before, the piece the aircraft flew was drawn
// again elsewhere and the aircraft flew up to 0.51 nm off the new path. Where the piece flown is
// gone, the leg is joined from the aircraft.
void FlightPlan::holdAt(std::size_t index, const HoldingPattern& hold,
                        const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Hold);
    if (index >= legs.size()) {
        return;
    }
    const bool atActiveFix = index == activeLeg;
    const bool turningOverTheFix = atActiveFix && legsBeforeEdit().inTurnOut;
    const std::optional<PathSegment> flown = atActiveFix ? pieceUnderAircraft() : std::nullopt;
    FlightPlanLeg& leg = legs[index];
    const auto layOut = [&] {
        leg.trmLeg.flyOver = false;
        leg.holding = hold;
        leg.holdEntry.clear();
        recalculate(context);
    };
    // A hold made again at the fix of the one being flown is laid out for the speed of the
    // moment: the aircraft, on the way back to the fix at FL250 in 74 kt of wind, flew the last
    // turn of the old entry 2.58 nm outside the new one, laid out 62 kt slower.
    if (atActiveFix && leg.holding.entered != 0) {
        rejoinActiveHoldAfter(layOut, context);
        return;
    }
    layOut();
    if (turningOverTheFix || (flown && !followPieceUnderAircraft(*flown))) {
        joinFromAircraft(context);
    }
}

// One present-position hold at a time: kept after a new one, the earlier hold's point, no fix of
// the route, was flown back to once the new hold was left, and the two legs shared one name, so
// that a point the crew typed on the line of the second went in before the first.
bool FlightPlan::holdAtPresentPosition(const Waypoint& point, const HoldingPattern& hold,
                                       const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Hold);
    const std::size_t at = activeLeg;
    const bool heldAlready = at < legs.size() && legs[at].holding.atPresentPosition != 0;
    if (!insertWaypoint(point, at, false, context)) {
        return false;
    }
    // The insertion tidies the legs behind the aircraft too (a fix gone back to by DIRECT TO is
    // listed twice): the new point is the active leg wherever that moved, and held by its old
    // index, the hold went onto the fix after it and the point was flown as a plain fix.
    const std::size_t held = activeLeg;
    if (held >= legs.size() || !sameIdentity(legs[held].wpt, point)) {
        return false;
    }
    if (heldAlready) {
        eraseLegs(held + 1, held + 2);
    }
    FlightPlanLeg& leg = legs[held];
    leg.trmLeg.flyOver = false;
    leg.holding = hold;
    leg.holding.atPresentPosition = 1;
    leg.holding.active = 1;
    leg.holding.entered = 1;
    leg.holding.enteredTime = context.simTimeMs();
    leg.holding.compute(point.latitude, point.longitude, leg.course);
    recalculate(context);
    return true;
}

void FlightPlan::exitActiveHold() {
    const ChangeScope scope(*this, PlanChangeReason::Hold);
    if (activeLeg < legs.size()) {
        legs[activeLeg].holding.exitHold = 1;
    }
}

void FlightPlan::toggleActiveHoldExit() {
    const ChangeScope scope(*this, PlanChangeReason::Hold);
    if (activeLeg < legs.size()) {
        uint8_t& exitHold = legs[activeLeg].holding.exitHold;
        exitHold = exitHold != 0 ? 0 : 1;
    }
}

// Left while the aircraft flies the turn onto its circle, beyond the fix, the leg is joined from
// the aircraft. Laid out again from where it began, the leg to the fix lay 1.0 nm from the
// aircraft.
void FlightPlan::leaveActiveOrbit(const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    if (activeLeg < legs.size()) {
        legs[activeLeg].orbit.active = false;
    }
    recalculate(context);
    joinFromAircraft(context);
}

// Left on its circle, the aircraft is up to the orbit's radius beside the leg on from the orbit's
// fix: the leg is joined from the aircraft. Drawn from the fix, the leg on from a 5-nm orbit was
// flown 1.0 nm off it.
void FlightPlan::exitOrbit(const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    const bool flown = orbit.entered;
    orbit = OrbitPattern();
    if (flown) {
        joinFromAircraft(context);
    }
}

void FlightPlan::changeLeg(std::size_t index, PlanChangeReason reason,
                           const std::function<void(FlightPlanLeg&)>& write,
                           const FlightPlanContext* layOutWith) {
    const ChangeScope scope(*this, reason);
    if (index >= legs.size()) {
        return;
    }
    write(legs[index]);
    if (layOutWith != nullptr) {
        recalculate(*layOutWith);
    }
}

// An orbit of the active leg changed or cleared while the aircraft turns onto its circle: the
// leg is joined from the aircraft. Cleared and redrawn from where the leg began, the path to the
// fix lay 1.37 nm from the aircraft, and the fix was sequenced 1.38 nm from it.
void FlightPlan::setOrbit(std::size_t index, const OrbitPattern& entered,
                          const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    const bool inRoute = index < legs.size() && (legs[index].orbit.active || entered.active);
    const bool flown = inRoute && index == activeLeg && legs[index].orbit.active;
    changeLeg(
        index, PlanChangeReason::Edit, [&entered](FlightPlanLeg& leg) { leg.orbit = entered; },
        inRoute ? &context : nullptr);
    if (flown) {
        joinFromAircraft(context);
    }
}

void FlightPlan::activateOrbit(std::size_t index, const FlightPlanContext& context) {
    // The leg's path ends with the turn onto the orbit's circle.
    changeLeg(
        index, PlanChangeReason::Edit,
        [](FlightPlanLeg& leg) {
            leg.trmLeg.flyOver = false;
            leg.orbit.active = true;
        },
        &context);
}

void FlightPlan::setHoldEntries(std::size_t index, const HoldingPattern& entered) {
    changeLeg(index, PlanChangeReason::Hold,
              [&entered](FlightPlanLeg& leg) { leg.holding = entered; });
}

// A hold cleared while it is flown leaves the aircraft in the racetrack, away from its fix: the
// leg to the fix is joined from the aircraft. Drawn from the fix behind, the next leg was flown
// 1.27 nm off its path.
void FlightPlan::clearHold(std::size_t index, const HoldingPattern& entered,
                           const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Hold);
    const bool flown =
        index == activeLeg && index < legs.size() && legs[index].holding.entered != 0;
    changeLeg(
        index, PlanChangeReason::Hold,
        [&entered](FlightPlanLeg& leg) {
            leg.holding = entered;
            leg.holding.active = 0;
            leg.holding.entered = 0;
        },
        &context);
    if (flown) {
        joinFromAircraft(context);
    }
}

void FlightPlan::setProcedureTurnEntries(std::size_t index, const ProcedureTurn& entered) {
    changeLeg(index, PlanChangeReason::Procedure,
              [&entered](FlightPlanLeg& leg) { leg.pcdrTurn = entered; });
}

// A fix flown over is reached another way than one flown by: the active fix made fly-over 5 nm
// into the leg back to it after a DIRECT TO off the route, the leg was drawn anew from where it
// began, 1.3 nm beside the aircraft, and flown 3.02 nm off. Where the piece flown is gone, the
// leg is joined from the aircraft.
void FlightPlan::makeFlyOver(std::size_t index, const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    const std::optional<PathSegment> flown = pieceUnderAircraft();
    changeLeg(
        index, PlanChangeReason::Edit, [](FlightPlanLeg& leg) { leg.trmLeg.flyOver = true; },
        &context);
    if (flown && !followPieceUnderAircraft(*flown)) {
        joinFromAircraft(context);
    }
}

void FlightPlan::setConstraints(std::size_t index, const LegConstraints& entered,
                                const FlightPlanContext& context) {
    changeLeg(
        index, PlanChangeReason::Edit, [&entered](FlightPlanLeg& leg) { leg.vnav = entered; },
        &context);
}

void FlightPlan::setWindAndTemperature(std::size_t index, const WindAndTemperature& entered) {
    changeLeg(index, PlanChangeReason::Edit, [&entered](FlightPlanLeg& leg) {
        leg.windDirection = entered.windDirection;
        leg.windSpeed = entered.windSpeed;
        leg.temperature = entered.temperature;
        leg.temperatureAltitude = entered.temperatureAltitude;
    });
}

bool FlightPlan::interceptOnHeading(std::size_t index, const Waypoint& heading, double trueCourse,
                                    const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    locked = true;
    const bool inserted = insertWaypoint(heading, index, false, context) && index + 1 < legs.size();
    if (inserted) {
        FlightPlanLeg& headingLeg = legs[index];
        headingLeg.manualTermination = true;
        headingLeg.trmLeg.legType = TerminalLegType::VM;
        legs[index + 1].setInterceptCourse(trueCourse, context);
    }
    locked = false;
    recalculate(context);
    return inserted;
}

void FlightPlan::removePattern(std::size_t index, std::vector<Waypoint>& removed,
                               const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Edit);
    if (index >= legs.size()) {
        return;
    }
    FlightPlanLeg& leg = legs[index];
    if (leg.trmLeg.flyOver) {
        leg.trmLeg.flyOver = false;
    } else if (leg.orbit.active) {
        leg.orbit = OrbitPattern();
    } else if (leg.holding.active != 0) {
        leg.holding = HoldingPattern();
    } else if (leg.pcdrTurn.active != 0) {
        const std::size_t fixIndex =
            leg.leadsToProcedureTurnPoint() && index > 0 ? index - 1 : index;
        legs[fixIndex].pcdrTurn = ProcedureTurn();
        removeProcedureTurnLegs(fixIndex, removed, context);
    }
    recalculate(context);
}

bool FlightPlan::addProcedureTurn(std::size_t fixIndex, const ProcedureTurn& turn,
                                  const Waypoint& point, int32_t speedLimit,
                                  const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::Procedure);
    if (fixIndex >= legs.size()) {
        return false;
    }
    const auto limitSpeed = [speedLimit](FlightPlanLeg& leg) {
        leg.vnav.speed = speedLimit;
        leg.vnav.mach = 0.0f;
        leg.vnav.hasSpeed = true;
    };
    FlightPlanLeg& fixLeg = legs[fixIndex];
    fixLeg.trmLeg.flyOver = false;
    fixLeg.pcdrTurn = turn;
    limitSpeed(fixLeg);
    const Waypoint fix = fixLeg.wpt;
    const std::size_t pointIndex = fixIndex + 1;
    if (!insertWaypoint(point, pointIndex, false, context)) {
        legs[fixIndex].pcdrTurn.active = 0;
        return false;
    }
    // The turn's own leg, that to its point, carries the turn and the speed limit.
    legs[pointIndex].pcdrTurn = turn;
    limitSpeed(legs[pointIndex]);
    insertWaypoint(fix, pointIndex + 1, false, context);
    return true;
}

void FlightPlan::putMissedApproachInPlace(const FlightPlan& missed,
                                          const FlightPlanContext& context) {
    const ChangeScope scope(*this, PlanChangeReason::GoAround);
    locked = true;
    legs = missed.legs;
    setProfile({});
    distanceFlown = 0.0;
    activeLeg = 0;
    const Runway runway = destRwy;
    const Waypoint destination = dest;
    setOriginRunway(runway, context);
    setOrigin(destination, context);
    locked = false;
    recalculate(context);
    placeActiveClimbEnd(context);
}

bool FlightPlan::deleteLeg(std::size_t index, const FlightPlanContext& context) {
    if (index >= legs.size()) {
        return false;
    }
    const bool closesBreak = legs[index].isDiscontinuity() && index > 0 && index + 1 < legs.size();
    eraseLegs(index, index + 1);
    if (closesBreak) {
        startFromFixBefore(index);
    }
    removeRedundantLegs(context);
    recalculate(context);
    if (closesBreak && index == activeLeg) {
        joinFromAircraft(context);
    }
    return true;
}

// The leg after a break the crew closes goes on from the fix before the break. Kept from its own
// start (an approach's course begun 5.5 nm out on the final), it was drawn apart from the fix
// before: LNAV left that fix 2.2 nm from it and flew up to 9.4 nm beside the drawn path.
void FlightPlan::startFromFixBefore(std::size_t index) {
    FlightPlanLeg& leg = legs[index];
    if (!leg.hasOwnStart() || !leg.isFixLeg() || leg.isArcLeg() || leg.isHoldLeg() ||
        leg.isProcedureTurnLeg() || !legs[index - 1].isFixLeg()) {
        return;
    }
    leg.src = Waypoint();
    leg.startKind = kStartFromPreviousFix;
    leg.aircraftStart.reset();
    leg.trmLeg.legType = TerminalLegType::TF;
    leg.segmentIndex = 0;
}

void FlightPlan::removeProcedureTurnLegs(std::size_t fixIndex, std::vector<Waypoint>& removed,
                                         const FlightPlanContext& context) {
    const std::size_t point = fixIndex + 1;
    const std::size_t fixCopy = fixIndex + 2;
    if (fixCopy >= legs.size() || !legs[point].leadsToProcedureTurnPoint() ||
        !legs[fixCopy].sameFixAs(legs[fixIndex])) {
        return;
    }
    removed.push_back(legs[fixCopy].wpt);
    removed.push_back(legs[point].wpt);
    // The copy first: without the point between them the two copies of the fix would be taken
    // for a repeated leg and one of them tidied away.
    deleteLeg(fixCopy, context);
    deleteLeg(point, context);
}

void FlightPlan::removeRedundantLegs(const FlightPlanContext& context) {
    if (locked) {
        return;
    }
    if (legs.size() > 1) {
        for (std::size_t i = 0; i + 1 < legs.size(); ++i) {
            if (legs[i].sameFixAs(legs[i + 1])) {
                eraseLegs(i, i + 1);
                break;
            }
        }
    }
    if (legs.size() > 2) {
        for (std::size_t i = 0; i + 2 < legs.size(); ++i) {
            if (legs[i].wpt.samePosition(legs[i + 2].wpt) && !legs[i + 1].isFixLeg()) {
                eraseLegs(i, i + 2);
                break;
            }
        }
    }
    for (std::size_t i = legs.size(); i-- > 1;) {
        if (legs[i].isDiscontinuity() && legs[i - 1].isDiscontinuity()) {
            eraseLegs(i, i + 1);
        }
    }
    if (!legs.empty() && legs.back().isDiscontinuity()) {
        deleteLeg(legs.size() - 1, context);
    }
}

void FlightPlan::removeDeparture(const FlightPlanContext& context) {
    const std::size_t end = departureEnd();
    const std::size_t active = activeLeg;
    const bool airborne = context.airborne();
    if (!airborne && end > active) {
        eraseLegs(active, end);
    } else if (airborne && (end > active + 1 || end <= active)) {
        eraseLegs(active + 1, std::max(end, active + 1));
        // A break already after the active leg becomes the departure's own.
        if (insertDiscontinuity(active + 1, false, context) ||
            (active + 1 < legs.size() && legs[active + 1].isDiscontinuity())) {
            legs[active + 1].trmLeg.proc = kProcSid;
        }
    }
    recalculate(context);
}

std::size_t FlightPlan::arrivalSearchStart(const FlightPlanContext& context) const {
    return context.airborne() && activeLeg < legs.size() ? activeLeg + 1 : activeLeg;
}

// A leg of the approach or of the arrival at the destination airport. An empty airport ident
// names no airport.
bool FlightPlan::isArrivalLeg(const FlightPlanLeg& leg) const {
    return leg.proc() >= kProcApproach || sameIdentity(leg.wpt, dest) ||
           leg.wpt.kind == WaypointKind::Runway || leg.via == kMissedApproachLegVia ||
           (!dest.aptIdent.empty() && leg.wpt.aptIdent == dest.aptIdent);
}

std::size_t FlightPlan::removeStarLegs(const FlightPlanContext& context) {
    std::size_t first = legs.size();
    std::size_t last = legs.size();
    for (std::size_t i = arrivalSearchStart(context); i < legs.size(); ++i) {
        if (legs[i].proc() == kProcStar) {
            if (first == legs.size()) {
                first = i;
            }
            last = i;
        } else if (first == legs.size() && isArrivalLeg(legs[i])) {
            eraseLegs(i, i + 1);
            return i;
        }
    }
    if (first == legs.size()) {
        return legs.size();
    }
    eraseLegs(first, last + 1);
    return first;
}

std::size_t FlightPlan::removeApproachLegs(const FlightPlanContext& context) {
    std::size_t first = legs.size();
    std::size_t last = legs.size();
    for (std::size_t i = arrivalSearchStart(context); i < legs.size(); ++i) {
        if (isArrivalLeg(legs[i])) {
            if (first == legs.size()) {
                first = i;
            }
            last = i;
        }
    }
    if (first == legs.size()) {
        return legs.size();
    }
    eraseLegs(first, last + 1);
    return first;
}

void FlightPlan::joinDepartureToRoute(const FlightPlanContext& context) {
    removeRedundantLegs(context);
    if (legs.size() <= 2) {
        return;
    }
    for (std::size_t i = activeLeg + 1; i + 1 < legs.size(); ++i) {
        if (legs[i].isDiscontinuity() && legs[i - 1].sameFixAs(legs[i + 1]) &&
            legs[i - 1].proc() == kProcSid && legs[i + 1].proc() != kProcSid) {
            eraseLegs(i, i + 2);
            return;
        }
    }
}

void FlightPlan::joinRouteToArrival(const FlightPlanContext& context) {
    removeRedundantLegs(context);
    if (legs.size() <= 2) {
        return;
    }
    for (std::size_t i = activeLeg + 1; i + 1 < legs.size(); ++i) {
        const int32_t next = legs[i + 1].proc();
        if (legs[i].isDiscontinuity() && legs[i - 1].sameFixAs(legs[i + 1]) &&
            legs[i - 1].proc() == kProcRoute &&
            (next == kProcStar || next == kProcApproach || next == kProcApproachTransition)) {
            eraseLegs(i - 1, i + 1);
            return;
        }
    }
}

void FlightPlan::clear(const FlightPlanContext& context) {
    eraseLegs(0, legs.size());
    spliceAt.reset();
    setOrigin(Waypoint(), context);
    setDestination(Waypoint(), context);
    planName.clear();
    distanceFlown = 0.0;
    gspd = 250;
    activeLeg = 0;
}

} // namespace tavi

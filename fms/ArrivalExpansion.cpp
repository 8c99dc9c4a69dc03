/*
 * Expands a chosen STAR and approach from the database's terminal records into flight-plan legs.
 * build fetches the records, fills a locked work plan that starts from the active plan's origin,
 * destination runway and destination, converts the records up to the missed-approach point, and
 * appends a runway or airport ending. When activating, it first removes the STAR or approach legs
 * being replaced from the active plan, then merges the work legs into the target at that spot and
 * builds the separate missed-approach plan. Otherwise it rebuilds the target for review and
 * returns how many review pages the legs fill.
 */
#include "fms/ArrivalExpansion.h"

#include "cdu/pages/CduPageIds.h"
#include "fms/FlightPlan.h"
#include "fms/GeneratedPointNames.h"
#include "navdata/Ils.h"
#include "navdata/NavDatabase.h"

namespace tavi {

namespace {

// With the two added lines, the review page count in build is ceil((legs + 2) / 3).
constexpr int32_t kReviewLinesPerPage = 3;
constexpr char kApproachTransitionVia[] = "APPR TRANS";
constexpr char kMissedApproachVia[] = "MISSED APPRCH";

bool hasStar(const ArrivalSelection& selection) {
    return !selection.starSel.empty();
}
bool hasApproach(const ArrivalSelection& selection) {
    return !selection.iapSel.empty();
}

// The approach name and runway designator joined by one space; it labels approach legs and the
// runway leg that ends them.
std::string approachVia(const ArrivalSelection& selection, const Runway& runway) {
    return selection.iapSel + " " + runway.runwayDesignator();
}

// The label each converted leg carries, chosen by the record's procedure. The STAR is joined to
// its transition by a dot when a transition is chosen. Any other procedure gets an empty label.
std::string viaText(int32_t proc, const ArrivalSelection& selection, const Runway& runway) {
    switch (proc) {
    case kProcStar:
        return selection.starTransitionSel.empty()
                   ? selection.starSel
                   : selection.starSel + "." + selection.starTransitionSel;
    case kProcApproach:
        return approachVia(selection, runway);
    case kProcApproachTransition:
        return kApproachTransitionVia;
    case kProcMissedApproach:
        return kMissedApproachVia;
    default:
        return {};
    }
}

// The approach and its transition count as one section, so passing from one to the other opens no
// new break.
bool isApproachSection(int32_t proc) {
    return proc == kProcApproach || proc == kProcApproachTransition;
}

// A plan built for one expansion, locked so that nothing tidies or recalculates it.
FlightPlan workPlan() {
    // Locking keeps the legs as inserted until the caller unlocks, recalculates or merges them.
    FlightPlan plan;
    plan.locked = true;
    return plan;
}

// One tidy pass removes one repeated leg; the runway legs of the missed-approach point and the
// end of the approach need as many passes as there are copies.
void removeAllRedundantLegs(FlightPlan& plan, const FlightPlanContext& context) {
    // before starts one above the count so the loop runs at least once. It stops after a pass that
    // removes nothing: 10 legs going to 9, then 8, then 8 take three passes.
    for (std::size_t before = plan.legCount() + 1; plan.legCount() < before;) {
        before = plan.legCount();
        plan.removeRedundantLegs(context);
    }
}

} // namespace

ProcedureExpansionOutcome ArrivalExpansion::build(const ArrivalSelection& selection,
                                                  FlightPlan& target, FlightPlan& activePlan,
                                                  FlightPlan& missedApproachPlan,
                                                  GeneratedPointNames& names, bool activate) const {
    const FlightPlanContext& context = environment.context;
    std::vector<TerminalLeg> legs;
    // An unknown airport or procedure refuses the expansion before either plan is touched.
    if (!records(selection, legs)) {
        return {.refused = true};
    }
    FlightPlan work = workPlan();
    // The destination is set after its runway and is set again below from the airport found by
    // ident.
    work.setOrigin(activePlan.org, context);
    work.setDestinationRunway(activePlan.destRwy, context);
    work.setDestination(activePlan.dest, context);
    const Runway runway = arrivalRunway(selection, activePlan);
    // Only when activating are the replaced legs removed from the active plan; their first index
    // becomes the insertion point. In review the work legs go at index 0 of a cleared target.
    const std::size_t insertAt = activate ? removeReplacedLegs(selection, activePlan) : 0;

    std::vector<Waypoint> airports;
    environment.database.searchAirports(selection.icao, airports);
    // The active plan's replaced legs are already gone when this returns an empty outcome.
    if (airports.empty()) {
        return {};
    }
    work.setDestination(airports.front(), context);
    convertRecords(selection, legs, work, runway, names, activate);
    appendEnding(selection, work, runway);

    if (activate) {
        merge(target, work, insertAt);
        if (hasApproach(selection)) {
            // target holds the merged legs and its destination runway by now, so the missed
            // approach starts from that runway.
            buildMissedApproach(legs, target, missedApproachPlan, names);
        }
        return {true, cdu_page::kActiveFlightPlan, 0};
    }
    // Copied before the clear: were target the same plan as activePlan, clearing it would wipe
    // them.
    const Waypoint origin = activePlan.org;
    const Waypoint destination = activePlan.dest;
    target.clear(context);
    target.setOrigin(origin, context);
    target.setDestination(destination, context);
    merge(target, work, 0);
    // Starting a STAR or approach section puts a break at the empty work plan's first place; in
    // review nothing precedes it, so it is dropped.
    if (target.legCount() > 0 && target.legs.front().isDiscontinuity()) {
        target.deleteLeg(0, context);
    }
    const auto legCount = static_cast<int32_t>(work.legCount());
    // For example, 7 work legs give (7 + 2 + 2) / 3 = 3 pages.
    return {true, cdu_page::kArrivalReview,
            (legCount + 2 + kReviewLinesPerPage - 1) / kReviewLinesPerPage};
}

void ArrivalExpansion::buildMissedApproach(const std::vector<TerminalLeg>& legs,
                                           const FlightPlan& activePlan,
                                           FlightPlan& missedApproachPlan,
                                           GeneratedPointNames& names) const {
    const FlightPlanContext& context = environment.context;
    const Runway runway = activePlan.destRwy;
    // Without a destination runway there is nowhere to start the missed approach, so any earlier
    // missed-approach plan is cleared.
    if (runway.id == 0) {
        missedApproachPlan.clear(context);
        return;
    }
    FlightPlan work = workPlan();
    work.setOriginRunway(runway, context);
    work.setDestinationRunway(runway, context);
    // The same runway is both ends, and the legs are labelled as the missed approach in the climb
    // phase.
    const ProcedureJob job{work, names, true, kMissedApproachVia, kPhaseClimb, true, runway};
    for (std::size_t position = 0; position < legs.size(); ++position) {
        // Only missed-approach records are converted; the arrival legs were built by
        // convertRecords.
        if (legs[position].proc != kProcMissedApproach) {
            continue;
        }
        if (converter.convert(legs, position, work.legCount(), job).skipNext) {
            // The converter used the next record as well, so it is not converted again.
            ++position;
        }
    }
    // A trailing runway leg is dropped from the missed approach.
    if (work.legCount() > 0 && work.legs.back().wpt.kind == WaypointKind::Runway) {
        work.legs.pop_back();
    }
    // Unlocked before the copy, so the stored plan can tidy and recalculate itself.
    work.locked = false;
    missedApproachPlan = work;
    missedApproachPlan.removeRedundantLegs(context);
    missedApproachPlan.recalculate(context, PlanChangeReason::Procedure);
}

// The route-end runway stands in for a runway not chosen, both for the runway leg and as the
// destination runway.
Runway ArrivalExpansion::arrivalRunway(const ArrivalSelection& selection,
                                       const FlightPlan& activePlan) const {
    // A runway chosen on the page always wins.
    if (selection.selArrRwy.id != 0) {
        return selection.selArrRwy;
    }
    Runway runway;
    // The route end is only trusted while the aircraft has not passed it and its index is within
    // the legs.
    if (!activePlan.isBeforeRouteEnd() || activePlan.routeEndLeg >= activePlan.legCount()) {
        return runway;
    }
    const Waypoint& routeEnd = activePlan.legs[activePlan.routeEndLeg].wpt;
    if (routeEnd.kind != WaypointKind::Runway) {
        return runway;
    }
    if (activePlan.destRwy.id == routeEnd.id) {
        // The destination runway is preferred when it is the same runway, since it carries runway
        // data a leg's waypoint lacks.
        return activePlan.destRwy;
    }
    // Only the waypoint part is copied into a default runway; the other runway fields keep their
    // defaults.
    static_cast<Waypoint&>(runway) = routeEnd;
    return runway;
}

std::size_t ArrivalExpansion::removeReplacedLegs(const ArrivalSelection& selection,
                                                 FlightPlan& activePlan) const {
    const FlightPlanContext& context = environment.context;
    // With neither STAR nor approach legs removed, the insertion point stays at the end of the
    // plan.
    std::size_t at = activePlan.legCount();
    if (hasApproach(selection) || selection.selArrRwy.id != 0) {
        // The lower index of the removed approach and STAR legs is where the new arrival goes,
        // whichever was first in the plan.
        at = std::min(at, activePlan.removeApproachLegs(context));
    }
    if (hasStar(selection)) {
        at = std::min(at, activePlan.removeStarLegs(context));
    }
    return at;
}

bool ArrivalExpansion::records(const ArrivalSelection& selection,
                               std::vector<TerminalLeg>& legs) const {
    // A runway goes to the lookup only with an approach or a chosen runway; a STAR alone is looked
    // up with a default runway.
    const bool withRunway = hasApproach(selection) || selection.selArrRwy.id != 0;
    return environment.database.getStarIapLegs(
        selection.icao, withRunway ? selection.selArrRwy : Runway(), selection.starSel,
        selection.starTransitionSel, selection.iapSel, selection.iapFullSel,
        selection.iapTransitionSel, legs);
}

// The STAR, a break, the approach transition and the approach up to the missed-approach point,
// which is followed by the runway.
void ArrivalExpansion::convertRecords(const ArrivalSelection& selection,
                                      const std::vector<TerminalLeg>& legs, FlightPlan& work,
                                      const Runway& runway, GeneratedPointNames& names,
                                      bool activate) const {
    // completedProc follows the last procedure the converter finished, starting at the route, and
    // decides where breaks open.
    int32_t completedProc = kProcRoute;
    for (std::size_t position = 0; position < legs.size(); ++position) {
        const int32_t proc = legs[position].proc;
        const std::string via = viaText(proc, selection, runway);
        // A section opens at the first STAR record while nothing has been completed, or at an
        // approach record after a non-approach section.
        const bool sectionStart = (completedProc == kProcRoute && proc == kProcStar) ||
                                  (isApproachSection(proc) && !isApproachSection(completedProc));
        // The break is labelled only when it was inserted.
        if (sectionStart && work.insertDiscontinuity(work.legCount(), false, environment.context)) {
            work.legs.back().via = via;
            work.legs.back().trmLeg.proc = proc;
        }
        // The first missed-approach record ends the arrival at the runway; those records go to
        // buildMissedApproach.
        if (proc == kProcMissedApproach && completedProc != kProcMissedApproach) {
            converter.appendRunwayLeg(work, runway, approachVia(selection, runway));
            return;
        }
        const ProcedureJob job{work, names, activate, via, kPhaseDescent, true, runway};
        const ConversionResult result = converter.convert(legs, position, work.legCount(), job);
        // Only a completed conversion advances the section, so a record that does not complete
        // leaves the next one judged against the earlier procedure.
        if (result.completed) {
            completedProc = proc;
        }
        if (result.skipNext) {
            ++position;
        }
    }
}

// Without an approach the arrival ends at the runway after a break, or at the airport.
void ArrivalExpansion::appendEnding(const ArrivalSelection& selection, FlightPlan& work,
                                    const Runway& runway) const {
    if (hasApproach(selection)) {
        return;
    }
    // A chosen or route-end runway gets a break tagged as an approach, so a later approach
    // replaces it, then the runway leg.
    const FlightPlanContext& context = environment.context;
    if (runway.id != 0) {
        if (work.insertDiscontinuity(work.legCount(), false, context)) {
            work.legs.back().trmLeg.proc = kProcApproach;
        }
        converter.appendRunwayLeg(work, runway, {});
        return;
    }
    std::vector<Waypoint> airports;
    environment.database.searchAirports(selection.icao, airports);
    // With no runway, the airport found by ident becomes both the destination and the last leg.
    if (!airports.empty()) {
        work.setDestination(airports.front(), context);
        work.insertWaypoint(airports.front(), work.legCount(), false, context);
    }
}

void ArrivalExpansion::merge(FlightPlan& target, const FlightPlan& work, std::size_t at) const {
    const FlightPlanContext& context = environment.context;
    target.setDestinationRunway(work.destRwy, context);
    target.setDestination(work.dest, context);
    // Clamped so an insertion point past the end appends.
    at = std::min(at, target.legCount());
    target.legs.insert(target.legs.begin() + static_cast<std::ptrdiff_t>(at), work.legs.begin(),
                       work.legs.end());
    // The route is joined to the arrival before the repeated legs are tidied, and the plan is
    // recalculated only after tidying.
    target.joinRouteToArrival(context);
    removeAllRedundantLegs(target, context);
    target.recalculate(context, PlanChangeReason::Procedure);
    setDestinationIls(target, work);
    // The destination is set again after the recalculation and the ILS lookup.
    target.setDestination(work.dest, context);
}

void ArrivalExpansion::setDestinationIls(FlightPlan& target, const FlightPlan& work) const {
    Ils ils;
    environment.database.getIlsInfoForRunway(work.destRwy.id, ils);
    target.destIls = ils;
}

} // namespace tavi

/*
 * Expands a chosen SID and its transition into the target plan from the database's records. When
 * activating, it replaces the plan's departure legs in place; otherwise it clears the target,
 * keeping only the destination, for review. Each record is inserted after the SID legs placed so
 * far. A break may close the SID, which is then joined to the route and recalculated.
 */
#include "fms/DepartureExpansion.h"

#include "cdu/pages/CduPageIds.h"
#include "fms/FlightPlan.h"
#include "navdata/NavDatabase.h"

namespace tavi {

namespace {

constexpr int32_t kDepartureReviewLinesPerPage = 3;

std::string viaText(const DepartureSelection& selection) {
    return selection.sidTransition.empty() ? selection.sid
                                           : selection.sid + "." + selection.sidTransition;
}

} // namespace

ProcedureExpansionOutcome DepartureExpansion::build(const DepartureSelection& selection,
                                                    FlightPlan& target,
                                                    const FlightPlan& activePlan,
                                                    GeneratedPointNames& names,
                                                    bool activate) const {
    const FlightPlanContext& context = environment.context;
    std::vector<TerminalLeg> records;
    if (!environment.database.getSidLegs(selection.icao, selection.depRwy, selection.sid,
                                         selection.sidTransition, records)) {
        // An unknown SID refuses the expansion before the target is touched.
        return {.refused = true};
    }
    // Locked while legs go in, so nothing tidies or recalculates part of a departure; it is
    // unlocked just before the recalculation.
    target.locked = true;
    if (activate) {
        target.setOriginRunway(selection.depRwy, context);
        target.removeDeparture(context);
    } else {
        // Copied before the clear, which would otherwise wipe it if target were the active plan.
        const Waypoint destination = activePlan.dest;
        target.clear(context);
        target.setOriginRunway(selection.depRwy, context);
        target.setDestination(destination, context);
    }
    // Departure legs are labelled by the SID name, in the climb phase, with no runway.
    const ProcedureJob job{target,      names, activate, viaText(selection),
                           kPhaseClimb, false, Runway()};
    bool lastAdded = false;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const ConversionResult result =
            converter.convert(records, position, target.departureEnd(), job);
        if (result.insertingRule) {
            // Only records under an inserting rule decide whether the SID ended on a leg it added.
            lastAdded = result.inserted;
        }
        if (result.skipNext) {
            ++position;
        }
    }
    if (lastAdded) {
        const std::size_t end = target.departureEnd();
        // The break after an added last leg is tagged as SID so later SID edits treat it as
        // theirs.
        if (target.insertDiscontinuity(end, true, context)) {
            target.legs[end].trmLeg.proc = kProcSid;
        }
    }
    target.joinDepartureToRoute(context);
    target.locked = false;
    target.recalculate(context, PlanChangeReason::Procedure);
    if (activate) {
        return {true, cdu_page::kActiveFlightPlan, 0};
    }
    // A trailing break means nothing in review, so it is removed before the pages are counted.
    if (target.legCount() > 0 && target.legs.back().isDiscontinuity()) {
        target.deleteLeg(target.legCount() - 1, context);
    }
    const auto legCount = static_cast<int32_t>(target.legCount());
    // Three lines are added to the legs: 7 legs give (7 + 3 + 2) / 3 = 4 pages.
    return {true, cdu_page::kSidReview,
            (legCount + 3 + kDepartureReviewLinesPerPage - 1) / kDepartureReviewLinesPerPage};
}

} // namespace tavi

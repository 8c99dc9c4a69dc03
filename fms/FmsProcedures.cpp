// The FMS side of the departure and arrival pages: their choices expanded into plan legs.
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DeparturePage.h"
#include "fms/ArrivalExpansion.h"
#include "fms/DepartureExpansion.h"
#include "fms/Fms.h"
#include "fms/GeneratedPointNames.h"
#include "fms/GlobalFlightPlans.h"

#include <string>
#include <vector>

namespace tavi {

namespace {

// A procedure the database cannot give whole is refused with this message.
constexpr char kProcedureNotInDatabase[] = "NOT IN DATA BASE";
constexpr char kNoFlightPlan[] = "NO FLIGHT PLAN";

} // namespace

void Fms::buildDeparture(bool activate) {
    DeparturePage& page = departurePage();
    // A departure starts at its runway: without one the origin would become a blank point.
    if (!database || page.depRwy.id == 0) {
        return;
    }
    auto& counters = activate ? activeFplPage().fixNameCounters : page.fixNameCounters;
    GeneratedPointNames names = GeneratedPointNames::fromRecord(counters, pilotPointStore);
    const DepartureSelection selection{page.icao, page.depRwy, page.sid, page.sidTransition};
    FlightPlan& target = activate ? activeFlightPlan : page.fpl;
    const ProcedureExpansionOutcome outcome =
        DepartureExpansion({*database, pilotPointStore, context})
            .build(selection, target, activeFlightPlan, names, activate);
    names.toRecord(counters);
    showExpansionOutcome(outcome, page.reviewPageCount);
}

void Fms::buildArrival(bool activate) {
    if (!database) {
        return;
    }
    // An arrival is flown from somewhere: without an origin its first leg would start nowhere.
    if (activate && activeFlightPlan.org.kind == WaypointKind::Plain) {
        showMessage(kNoFlightPlan, 0);
        return;
    }
    ArrivalPage& page = arrivalPage();
    auto& counters = activate ? activeFplPage().fixNameCounters : page.fixNameCounters;
    GeneratedPointNames names = GeneratedPointNames::fromRecord(counters, pilotPointStore);
    const ArrivalSelection selection{
        page.icao,   page.selArrRwy,  page.starSel,         page.starTransitionSel,
        page.iapSel, page.iapFullSel, page.iapTransitionSel};
    FlightPlan& target = activate ? activeFlightPlan : page.fpl;
    const ProcedureExpansionOutcome outcome =
        ArrivalExpansion({*database, pilotPointStore, context})
            .build(selection, target, activeFlightPlan, missedApproachFlightPlan, names, activate);
    names.toRecord(counters);
    if (activate && outcome.changePage) {
        page.arrRwy = page.selArrRwy;
        page.star = page.starSel;
        page.starTransition = page.starTransitionSel;
        page.iap = page.iapSel;
        page.iapFull = page.iapFullSel;
        page.iapTransition = page.iapTransitionSel;
    }
    showExpansionOutcome(outcome, page.reviewPageCount);
    if (!activate && outcome.changePage) {
        // The count follows the legs the preview kept once the merge tidied it, so ARRIVAL
        // REVIEW never pages into empty sub-pages.
        page.reviewPageCount = static_cast<int32_t>((page.fpl.legCount() + 2 + 2) / 3);
    }
}

// The old airport's legs would otherwise stay in the plan and be flown, its runway would take
// the new airport's elevation for its crossing altitude, and ARRIVAL would show the new airport
// without the procedures the plan holds.
void Fms::setActiveDestination(const Waypoint& destination) {
    std::vector<Waypoint> removed;
    if (activeFlightPlan.divertsTo(destination)) {
        activeFlightPlan.removeArrival(removed, context);
        for (const FlightPlanLeg& leg : missedApproachFlightPlan.legs) {
            removed.push_back(leg.wpt);
        }
        missedApproachFlightPlan.clear(context);
    }
    activeFlightPlan.setDestination(destination, context);
    for (const Waypoint& fix : removed) {
        releasePilotPoint(fix);
    }
}

bool Fms::flyDirectTo(FlightPlan& plan, const Waypoint& target) {
    if (&plan == &activeFlightPlan && target.kind == WaypointKind::Airport &&
        activeFlightPlan.divertsTo(target)) {
        setActiveDestination(target);
    }
    std::vector<std::string> temporary;
    for (const FlightPlanLeg& leg : plan.legs) {
        if (leg.wpt.isTemporary()) {
            temporary.push_back(leg.wpt.ident);
        }
    }
    const bool flown = plan.directTo(target, context);
    // The points of the legs flown past (a procedure turn's, a place and distance) would stay in
    // the store, and in the saved flight, with nothing left to use them.
    for (const std::string& ident : temporary) {
        if (!isWaypointInUse(ident)) {
            pilotPointStore.remove(ident);
        }
    }
    return flown;
}

void Fms::showExpansionOutcome(const ProcedureExpansionOutcome& outcome, int32_t& reviewPageCount) {
    if (outcome.refused) {
        showMessage(kProcedureNotInDatabase, 0);
    }
    if (!outcome.changePage) {
        return;
    }
    if (outcome.page != cdu_page::kActiveFlightPlan) {
        reviewPageCount = outcome.reviewPageCount;
    }
    setPage(outcome.page, 1);
}

} // namespace tavi

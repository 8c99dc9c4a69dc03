/*
 * Runs the FLT PLAN SELECT page. It shows the plan name held by the list page and can open a named
 * plan for editing. It can also make the selected stored plan the active flight plan, either as
 * stored or reversed. Keys pass through onKey to one of two handlers, chosen by confirmPending.
 * requestActivation sets that flag when an active plan with both ends would be replaced, and the
 * confirm handler then reads invertRequested to pick the activation. Both activations end in
 * finishActivation, which resets the stored plan, moves the alternate's origin, drops the
 * performance confirmation and opens the active flight plan page.
 */
#include "cdu/pages/FltPlanSelectPage.h"

#include "cdu/CduScreen.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/FlightPlanListPage.h"
#include "cdu/pages/PageText.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <utility>

namespace tavi {

namespace {

// Shown when the stored plan lacks an origin or a destination.
constexpr char kFlightPlanInvalid[] = "FLIGHT PLAN IS INVALID";

} // namespace

void FltPlanSelectPage::enter() {
    // invertRequested is reset too, so a choice made before leaving the page cannot steer a later
    // activation.
    confirmPending = false;
    invertRequested = false;
}

void FltPlanSelectPage::draw() {
    CduScreen& s = fms.screen();
    s.drawTitle("FLT PLAN SELECT");
    s.drawPageNumber(1, 1);
    if (confirmPending) {
        s.putText(4, 3, "CONFIRM REPLACING", CduColour::White, true, false);
        s.putText(5, 2, "ACTIVE FLIGHT PLAN", CduColour::White, true, false);
        s.drawLeftPrompt("NO", false, 7);
        s.drawRightPrompt("YES", false, 7);
        return;
    }
    s.putText(1, 1, "FLT PLAN", CduColour::White, false, false);
    const std::string& name = list.shownPlanName();
    // An empty name shows a row of dashes in place of the plan name.
    s.putText(2, 0, name.empty() ? kTenDashes : name, CduColour::Amber, true, false);
    s.drawLeftPrompt("FPL LIST", false, 7);
    // A plan being read cannot be activated yet: the page says how far the read has come.
    if (list.isReading()) {
        s.putTextRight(3, 23, "READING", CduColour::White, false, false);
        s.putTextRight(4, 23, list.readProgress(StoredPlanLibrary::ReadPurpose::Select),
                       CduColour::Green, true, false);
        return;
    }
    // The prompts are drawn with empty text, and their labels are placed separately with
    // putTextRight.
    s.drawRightPrompt("", false, 2);
    s.putTextRight(2, 23, "ACTIVATE", CduColour::White, true, false);
    s.drawRightPrompt("", false, 4);
    s.putTextRight(4, 23, "INVERT/ACTIVATE", CduColour::White, true, false);
}

void FltPlanSelectPage::onKey(int32_t key) {
    if (confirmPending) {
        onConfirmKey(key);
    } else {
        onNormalKey(key);
    }
}

// Key numbers are taken as this page receives them: 0 opens the scratchpad plan name, 3 goes to
// the flight plan list, 4 asks for a plain activation and 5 for an inverted one; any other key
// does nothing.
void FltPlanSelectPage::onNormalKey(int32_t key) {
    switch (key) {
    case 0:
        selectNamedPlan();
        break;
    case 3:
        fms.setPage(cdu_page::kFlightPlanList, 1);
        break;
    case 4:
        requestActivation(false);
        break;
    case 5:
        requestActivation(true);
        break;
    default:
        break;
    }
}

void FltPlanSelectPage::onConfirmKey(int32_t key) {
    if (key == 3) {
        confirmPending = false;
    } else if (key == 7) {
        // The choice is read before the flags are cleared, so the page is back on its normal
        // layout whichever activation runs.
        const bool inverted = invertRequested;
        confirmPending = false;
        invertRequested = false;
        if (inverted) {
            invertAndActivateStoredPlan();
        } else {
            activateStoredPlan();
        }
    }
}

void FltPlanSelectPage::selectNamedPlan() {
    // takePlanName may yield nothing. The stored plan page opens only when openNamedPlan reports a
    // newly created plan; any other outcome stays on this page.
    const std::optional<std::string> name = list.takePlanName();
    if (name && list.openNamedPlan(*name) == FlightPlanListPage::Opening::Created) {
        fms.setPage(cdu_page::kStoredPlan, 1);
    }
}

void FltPlanSelectPage::requestActivation(bool inverted) {
    // With no stored plan named, both activation keys do nothing.
    if (selectedStoredPlan.name().empty()) {
        return;
    }
    // A plan without its two ends (one made by its name alone) is no route to fly: taking it
    // would leave the active plan empty.
    if (!selectedStoredPlan.hasOriginAndDestination()) {
        fms.showMessage(kFlightPlanInvalid, 0);
        return;
    }
    // With no complete active plan there is nothing to replace, so the activation runs at once
    // without asking.
    if (!activeFlightPlan.hasOriginAndDestination()) {
        if (inverted) {
            invertAndActivateStoredPlan();
        } else {
            activateStoredPlan();
        }
        return;
    }
    // Otherwise the choice is kept and the next draw shows the confirmation layout.
    invertRequested = inverted;
    confirmPending = true;
}

void FltPlanSelectPage::activateStoredPlan() {
    fms.purgeTemporaryWaypoints();
    // The stored plan is cleared as the activation ends: its legs and their drawn paths are
    // handed over whole, not copied (a long plan's paths are tens of megabytes).
    activeFlightPlan = std::move(selectedStoredPlan);
    finishActivation();
}

void FltPlanSelectPage::invertAndActivateStoredPlan() {
    const FlightPlanContext& context = fms.planContext();
    // The loop reads this copy, which the clearing and inserting done on the active plan below
    // cannot change.
    const FlightPlan stored = selectedStoredPlan;
    fms.purgeTemporaryWaypoints();
    activeFlightPlan.clear(context);
    activeFlightPlan.setOrigin(stored.dest, context);
    activeFlightPlan.setDestination(stored.org, context);
    // Index of the stored plan's last leg; -1 when it has no legs, which skips the loop.
    auto last = static_cast<int32_t>(stored.legCount()) - 1;
    // When the stored plan does not end before its destination, its last leg is left out and a
    // closing leg is appended after the loop. Example: three legs with endsBeforeDestination false
    // give last = 2, lowered to 1, so the loop inserts legs 1 and then 0.
    const bool finalLegLeftOut = !stored.endsBeforeDestination() && last >= 0;
    if (finalLegLeftOut) {
        --last;
    }
    std::size_t inserted = 0;
    // Each fix is inserted at position inserted, which after a success becomes the new leg count,
    // so the next fix lands after it. Legs without a fix, and fixes the plan refuses, leave the
    // insertion point where it was.
    for (int32_t i = last; i >= 0; --i) {
        const FlightPlanLeg& leg = stored.legs[static_cast<std::size_t>(i)];
        if (leg.hasFix() && activeFlightPlan.insertWaypoint(leg.wpt, inserted, false, context)) {
            inserted = activeFlightPlan.legCount();
        }
    }
    if (finalLegLeftOut) {
        // The appended leg uses the active plan's destination, which is the stored plan's origin
        // set above.
        activeFlightPlan.insertWaypoint(activeFlightPlan.dest, activeFlightPlan.legCount(), false,
                                        context);
    }
    finishActivation();
}

void FltPlanSelectPage::finishActivation() {
    const FlightPlanContext& context = fms.planContext();
    alternateFlightPlan.setOrigin(activeFlightPlan.dest, context);
    // Both activations pass through here, so the stored plan is cleared even after
    // activateStoredPlan has moved it into the active plan.
    selectedStoredPlan.clear(context);
    fms.perfInit().confirmed = false;
    activeFlightPlan.joinFromAircraft(context);
    fms.setPage(cdu_page::kActiveFlightPlan, 1);
}

} // namespace tavi

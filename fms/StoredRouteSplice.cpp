/*
 * Splices a stored plan's route into a flight plan at a leg, reading the stored plan through the
 * library's Splice read over several calls. start records the target plan, the leg typed on
 * (anchor) and whether it lay ahead of the active leg, marks the splice point and reads a first
 * slice; proceed reads each later slice. Once the read is Read, spliceRead inserts the route's
 * fixes at the point. pointHolds is checked before each later slice and before insertion; when it
 * fails, giveUp drops the read and tells the crew.
 */
#include "fms/StoredRouteSplice.h"

#include "cdu/ScratchPad.h"
#include "fms/FlightPlan.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <vector>

namespace tavi {

namespace {

constexpr auto kSplice = StoredPlanLibrary::ReadPurpose::Splice;

} // namespace

void StoredRouteSplice::start(FlightPlan& plan, std::size_t index, const std::string& name) {
    // A splice already under way is given up, with its message, before the library's Splice read
    // is replaced.
    if (target) {
        giveUp(kNotInserted);
    }
    StoredPlanLibrary& library = fms.storedPlans();
    const auto file = library.fileFor(name);
    if (!file || !library.startPlanRead(kSplice, name, *file, fms.planContext())) {
        fms.setScratchpad(name);
        fms.showMessage(Fms::kInvalidStoredPlan, 0);
        return;
    }
    target = &plan;
    routeName = name;
    anchor.reset();
    // An index at or past the leg count leaves no anchor: the route goes after the last leg, and
    // pointHolds then needs the point to stay equal to the leg count.
    if (index < plan.legCount()) {
        anchor = plan.legs[index];
    }
    ahead = index > plan.activeLeg;
    plan.markSplicePoint(index);
    // false: the first slice is read for the key that typed the name, which makes the join itself.
    readSlice(false);
}

StoredPlanLibrary::ReadState StoredRouteSplice::proceed() {
    if (target && !pointHolds()) {
        giveUp(kNotInserted);
        return StoredPlanLibrary::ReadState::None;
    }
    return readSlice(true);
}

void StoredRouteSplice::finish() {
    // Each pass reads one slice of kPointsPerFrame points, until the state is anything but
    // Reading.
    while (proceed() == StoredPlanLibrary::ReadState::Reading) {
    }
}

void StoredRouteSplice::abandon() {
    fms.storedPlans().abandonPlanRead(kSplice);
    if (target) {
        target->clearSplicePoint();
        target = nullptr;
    }
}

std::optional<std::size_t> StoredRouteSplice::pointIn(const FlightPlan& plan) const {
    if (target != &plan || !pointHolds()) {
        return std::nullopt;
    }
    return plan.splicePoint();
}

StoredPlanLibrary::ReadState StoredRouteSplice::readSlice(bool joinEdit) {
    const StoredPlanLibrary::ReadState state = fms.storedPlans().continuePlanRead(
        kSplice, StoredPlanLibrary::kPointsPerFrame, fms.planContext());
    if (state == StoredPlanLibrary::ReadState::Read) {
        spliceRead(joinEdit);
    } else if (state == StoredPlanLibrary::ReadState::Failed) {
        giveUp(Fms::kInvalidStoredPlan);
    }
    return state;
}

void StoredRouteSplice::spliceRead(bool joinEdit) {
    if (!pointHolds()) {
        giveUp(kNotInserted);
        return;
    }
    const FlightPlan route = fms.storedPlans().takeReadPlan(kSplice);
    std::vector<Waypoint> fixes;
    fixes.reserve(route.legCount());
    for (const FlightPlanLeg& leg : route.legs) {
        // Legs without a fix are left out; only the route's fixes are inserted.
        if (leg.hasFix()) {
            fixes.push_back(leg.wpt);
        }
    }
    FlightPlan& plan = *target;
    const std::size_t index = *plan.splicePoint();
    // Cleared before the insertion, so no splice into this plan counts as under way while its legs
    // change.
    target = nullptr;
    plan.clearSplicePoint();
    const FlightPlan::LegsBeforeEdit before = plan.legsBeforeEdit();
    plan.insertWaypoints(index, routeName, fixes, fms.planContext());
    // Only the active plan is rejoined, and only when the route went in from a later slice.
    if (joinEdit && &plan == &activeFlightPlan) {
        fms.joinEditedRoute(before);
    }
}

// A leg the route was typed before that has gone, or that the aircraft now flies to or has
// passed, would put the route where the crew did not ask for it.
bool StoredRouteSplice::pointHolds() const {
    if (!target || !target->splicePoint()) {
        return false;
    }
    const FlightPlan& plan = *target;
    const std::size_t index = *plan.splicePoint();
    const bool onItsLeg = anchor ? index < plan.legCount() && plan.legs[index].sameFixAs(*anchor)
                                 : index == plan.legCount();
    return onItsLeg && (!ahead || index > plan.activeLeg);
}

void StoredRouteSplice::giveUp(const char* message) {
    abandon();
    // Text already in the scratch pad is kept; the name goes back only into an empty one.
    if (fms.scratchPad().text().empty()) {
        fms.setScratchpad(routeName);
    }
    fms.showMessage(message, 0);
}

} // namespace tavi

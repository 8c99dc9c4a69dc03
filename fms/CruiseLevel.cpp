/*
 * A moved cruise altitude counts only while the crew's entry still equals the entry recorded when
 * it moved; a new entry makes the move lapse on its own.
 */
#include "fms/CruiseLevel.h"

#include "cdu/PerfInit.h"

namespace tavi {

bool CruiseLevel::moved(const PerfInit& entries) const {
    return movedTo && movedFrom == entries.initCrzAlt;
}

int32_t CruiseLevel::altitude(const PerfInit& entries) const {
    return moved(entries) ? *movedTo : entries.initCrzAlt;
}

bool CruiseLevel::stepClimbActive(const PerfInit& entries) const {
    return moved(entries) && climbing;
}

FlownCruise CruiseLevel::flown(const PerfInit& entries) const {
    return {altitude(entries), stepClimbActive(entries)};
}

void CruiseLevel::step(const PerfInit& entries) {
    // The step is taken from the altitude flown: 35000 with a 2000 increment levels off at 37000.
    // levelOffAt clears climbing, so it is set after.
    levelOffAt(entries, altitude(entries) + entries.stepIncrement);
    climbing = true;
}

void CruiseLevel::levelOffAt(const PerfInit& entries, int32_t feet) {
    movedFrom = entries.initCrzAlt;
    movedTo = feet;
    climbing = false;
}

void CruiseLevel::restore(const PerfInit& entries, const FlownCruise& saved) {
    // A save that matches the crew's entry with no step returns to the default state, so it
    // compares equal to a level never moved.
    if (saved == FlownCruise{entries.initCrzAlt, false}) {
        *this = CruiseLevel();
        return;
    }
    levelOffAt(entries, saved.altitude);
    climbing = saved.stepClimbActive;
}

} // namespace tavi

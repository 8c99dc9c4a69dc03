#pragma once

#include <cstdint>

namespace tavi {

// Why the plan's legs or their paths changed.
enum class PlanChangeReason : uint8_t {
    // The crew's actions.
    DirectTo,
    Edit,
    Hold,
    Procedure,
    // A plan activated in flight, or NAV engaged off the path: the active leg joined from the
    // aircraft.
    JoinedAtAircraft,
    // The active leg's fix passed.
    Sequencing,
    // The crew went around on the approach: the missed approach's legs took the plan's place.
    GoAround,
    // The hold being flown is flown faster in its turns than they were drawn for: it is drawn
    // again for the speed flown and rejoined from the aircraft.
    SpeedOutflown,
    // The crew selected a speed of its own faster than the active leg was laid out for: the leg
    // is laid out for it as the aircraft comes up to it.
    SpeedSelected,
    // The crew's performance entries confirmed: the first predictions lay the legs out for the
    // speeds VNAV will command.
    PerformanceEntered,
    // The legs laid out again for the speeds, winds and predictions of the legs ahead.
    LegsAhead,
    // A saved flight loaded.
    FlightLoaded,
};

// The active leg's drawn path may change for this reason.
constexpr bool redrawsActiveLeg(PlanChangeReason reason) {
    return reason != PlanChangeReason::LegsAhead;
}

// The plan's changes as it counts them. Every plan's changes are numbered in one sequence, so
// that a plan put in another's place (a stored plan activated) never brings back a number the
// guidance last saw on it: a number seen again is the very plan seen.
struct PlanChange {
    // The last change's number, and the numbers of the last changes that may draw the active leg
    // anew, that drew its path anew or made another leg active, and that put another leg in the
    // active one's place: a sequencing, or a leg with another start or fix (a DIRECT TO, the
    // active fix deleted, a plan activated in flight, a leg joined from the aircraft).
    uint64_t count = 0;
    uint64_t countAtActiveLegRedrawable = 0;
    uint64_t countAtActivePathRedrawn = 0;
    uint64_t countAtActiveLegReplaced = 0;
    // The last change's reason, and whether it drew the active leg's path anew.
    PlanChangeReason reason = PlanChangeReason::Edit;
    bool activePathRedrawn = false;
    // The reason of the last change that put another leg in the active one's place, and for a
    // sequencing whether LNAV was steering the aircraft as it sequenced: it sequences the fixes of
    // a path flown in HDG too.
    PlanChangeReason activeLegReplacedBy = PlanChangeReason::Edit;
    bool sequencedUnderLnav = false;
    // The changes that drew the active leg anew for a speed flown, no crew action or sequencing
    // among their causes.
    uint64_t activeLegOutflown = 0;
};

} // namespace tavi

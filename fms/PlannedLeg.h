#pragma once

#include "fms/LegConstraints.h"
#include "fms/LegPrediction.h"
#include "navdata/PilotPoint.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace tavi {

// The answer of the altitude queries when no leg has such a constraint, ft.
inline constexpr int32_t kNoAltitudeConstraint = 100000;

// What the route prediction plans at a leg's fix: the leg's constraints as entered (as crossed
// behind the aircraft), on a leg without one the working altitude and kind the profile keeps
// there, the path angle it descends at, the altitude and phase it expects the flight to cross the
// fix in, and the time and fuel the leg takes. Made afresh by every prediction from the plan and
// its entries; never kept in the leg's record.
struct PlannedLeg : LegConstraints {
    PlannedLeg() = default;
    // A path angle not entered is none: the one a procedure gave below the lowest angle taken
    // as entered, or one an older flight file holds.
    explicit PlannedLeg(const LegConstraints& entered) : LegConstraints(entered) {
        if (!pathAngleEntered) {
            pathAngle = 0.0f;
        }
    }

    // An at-or-below constraint the descent is predicted to pass well below: VNAV neither
    // levels at it nor aims the path at its altitude.
    bool passedByPrediction() const {
        return kind == kAltitudeAtOrBelow && predictedAltitude > 0 &&
               heldAltitude() - predictedAltitude > kPredictionMargin;
    }

    // The phase the flight meets the fix in: as the prediction judged it, as entered where no
    // prediction judged it yet.
    uint32_t flownPhase() const { return predictedPhase != kPhaseNone ? predictedPhase : phase; }

    // The altitude (ft) the leg is flown at: behind the aircraft the one it was crossed at; ahead
    // its predicted or constrained crossing altitude, else the present altitude given.
    double flownAltitude(double presentAltitude) const {
        // Behind the aircraft the leg was flown where it was crossed: the predictions' climb from
        // the origin, walked again after a PERFORMANCE INIT in cruise, put it at 5,352 ft and the
        // turn over its fix, drawn again for that bank limit, 1.85 nm inside the aircraft's.
        if (crossed) {
            return static_cast<double>(crossedAltitude);
        }
        if (hasAltitude && predictedAltitude > 0) {
            return static_cast<double>(predictedAltitude);
        }
        return altitude > 0 ? static_cast<double>(altitude) : presentAltitude;
    }

    // Feet a prediction passes an at-or-below constraint by before the constraint no longer counts.
    static constexpr int32_t kPredictionMargin = 200;

    // Feet per minute from the previous fix's altitude over the leg's time, where both fixes hold
    // an altitude and no prediction planned the leg.
    int32_t verticalSpeed = 0;
    // Feet the flight is expected to cross the fix at; 0 where the prediction does not reach.
    int32_t predictedAltitude = 0;
    // The phase judged from the entered one (the crossed one behind the aircraft), the cruise
    // altitude and where the climb and the descent fall.
    uint32_t predictedPhase = kPhaseNone;
    // From the aircraft on: the time, fuel and distance of the leg and the fuel on board at its
    // fix; nothing of a leg behind the aircraft but its distance.
    LegPrediction prediction;
    // The leg ends between the top of climb and the top of descent.
    bool cruise = false;
};
// VNAV reads the record of every leg ahead at every frame: a copy allocates nothing.
static_assert(std::is_trivially_copyable_v<PlannedLeg>);

// The points a route prediction marks along each leg (the tops of climb and descent, where the
// descent slows down, a step climb), one list a leg, each in the order the prediction placed them.
using ProfileMarkers = std::vector<std::vector<PilotPoint>>;

// The legs whose altitude can cap the climb or the descent: those that hold one, other than at
// or above, in their order. A prediction never changes which legs hold an altitude nor the kind
// of one that does, so the table made when its profile begins serves every walk over it.
std::vector<std::size_t> cappingLegs(const std::vector<PlannedLeg>& profile);

// Both look only at the capping legs and follow the phases the profile judges.
// Feet of the first climb constraint after leg index that caps the climb (at or above lets it go
// on; a window caps it at its top); kNoAltitudeConstraint when none.
int32_t nextClimbConstraint(const std::vector<PlannedLeg>& profile,
                            const std::vector<std::size_t>& capping, std::size_t index);
// Feet of the nearest descent constraint before leg index that caps the altitude after it (leg 0
// is never looked at, nor an at-or-above constraint; one without a phase counts from the active
// leg on); kNoAltitudeConstraint when none.
int32_t previousDescentConstraint(const std::vector<PlannedLeg>& profile,
                                  const std::vector<std::size_t>& capping, std::size_t index,
                                  std::size_t activeLeg);

} // namespace tavi

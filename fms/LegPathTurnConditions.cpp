// The ground speed and altitude a leg's turns are drawn for, and the radius they give.

#include "fms/FlightPlan.h"
#include "fms/FlightPlanContext.h"
#include "fms/LegPathBuilder.h"
#include "fms/LegPathLayout.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace tavi {

// The fastest the aircraft goes over the ground in a turn: its speed through the air on the leg
// with the whole wind behind it. A turn drawn for the still-air speed is one the aircraft cannot
// follow on its bank where the wind carries it outside. The wind is the strongest the plan knows
// on the leg: the one met now, the one the crew entered for the leg, and the entered winds at the
// heights it is flown between (from the fix before to its own). Laid out in the light winds of
// the climb, a turn at FL330 was flown 1.74 nm outside in the 69 kt there; a leg flown down from
// FL280 to a turn at FL190 takes the wind of FL280 too, where an aircraft late down still is.
LegPathBuilder::TurnConditions
LegPathBuilder::presentTurnConditions(const FlightPlanLeg& inbound) const {
    const double altitude = flownAltitude(inbound);
    return {inbound.speed + strongestWind(inbound), altitude};
}

double LegPathBuilder::strongestWind(const FlightPlanLeg& leg) const {
    const auto index = static_cast<std::size_t>(&leg - legs.data());
    double wind =
        std::max(context.presentWindSpeed(), context.enteredWindSpeedAt(flownAltitude(leg)));
    if (index > 0) {
        wind = std::max(wind, context.enteredWindSpeedAt(flownAltitude(legs[index - 1])));
    }
    return std::max(wind, static_cast<double>(leg.windSpeed));
}

// The legs flown and the one under the aircraft (with the next where a layout for the legs ahead
// keeps it, FlightPlan::lastLegKept) keep the turns they were drawn with, laid out again for what
// the legs ahead need, while the aircraft can fly them: drawn again for the present altitude, the
// turn out of the leg under an aircraft held at 10,000 ft took the steeper bank of the band below
// as it sank 2 ft while slowing, and the distance PROGRESS had shown went stale by 0.21 nm. Where a
// crew's change lays them out again and the present ground speed or altitude asks for a wider turn
// than the one drawn (a stronger wind, the bank of a higher band), the leg is drawn for them; a
// layout for the legs ahead keeps them as drawn. A sequencing that draws the new active leg's turn
// out again keeps every other leg's: drawn for the present wind, the legs ahead would change with
// it too.
LegPathBuilder::TurnConditions LegPathBuilder::turnConditions(const FlightPlanLeg& inbound) const {
    const TurnConditions present = presentTurnConditions(inbound);
    const auto index = static_cast<std::size_t>(&inbound - legs.data());
    const std::optional<FlightPlanLeg::DrawnTurns>& drawn = inbound.turnsDrawnFor;
    if (!drawn || drawn->layoutSpeed != inbound.speed) {
        return present;
    }
    const TurnConditions kept{drawn->groundSpeed, drawn->altitude};
    if (plan.activeTurnOutAlone() && index != plan.activeLeg) {
        return kept;
    }
    if (index > plan.lastLegKept()) {
        return present;
    }
    // Both are drawn for the leg's speed through the air: the turns kept were laid out for it.
    const auto limitRadius = [this, &inbound](const TurnConditions& c) {
        double lead = 0.0;
        return context.turnGeometry(kRejoinAngle, c.groundSpeed, inbound.speed, lead, c.altitude);
    };
    if (plan.activePathKept()) {
        return kept;
    }
    return limitRadius(present) > limitRadius(kept) ? present : kept;
}

void LegPathBuilder::recordTurnConditions(FlightPlanLeg& leg) const {
    const TurnConditions drawn = turnConditions(leg);
    leg.turnsDrawnFor = FlightPlanLeg::DrawnTurns{drawn.groundSpeed, drawn.altitude, leg.speed};
}

double LegPathBuilder::turnSpeed(const FlightPlanLeg& inbound) const {
    return turnConditions(inbound).groundSpeed;
}

double LegPathBuilder::flownAltitude(const FlightPlanLeg& leg) const {
    return plan.planned(leg).flownAltitude(context.altitude());
}

// The radius (nm) and fly-by lead of a turn as the path draws it: on the bank LNAV flies at the
// leg's altitude, the present one where the leg has none. Taken at 0 ft, every turn of a plan
// without predictions was drawn at the lowest altitudes' bank, steeper than LNAV's higher up,
// and the aircraft was flown up to 1.6 nm outside the arc.
double LegPathBuilder::drawnTurn(double change, const FlightPlanLeg& inbound, double& lead) const {
    const TurnConditions drawn = turnConditions(inbound);
    return context.turnGeometry(change, drawn.groundSpeed, inbound.speed, lead, drawn.altitude);
}

// Drawn for the leg before, whose turn they carry on: drawn for leg k's own speed, the turn out of
// the leg under the aircraft, 5.04 nm in radius, went on past its fix at 4.96, and each layout of
// the legs ahead drew that part smaller as the crew slowed, down to 4.70.
double LegPathBuilder::rejoinRadius(std::size_t k) const {
    double lead = 0.0;
    return drawnTurn(kRejoinAngle, legs[k == 0 ? 0 : k - 1], lead);
}

} // namespace tavi

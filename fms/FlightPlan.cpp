#include "fms/FlightPlan.h"

#include "fms/FlightPlanContext.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tavi {

namespace {

constexpr double kSecondsPerMinute = 60.0;
constexpr int32_t kMaxVerticalSpeed = 9900;
// Degrees of bank against a turn from the aircraft beyond which the wings roll over into it.
constexpr double kBankRolledOver = 5.0;

bool isPilotWaypointNamed(const Waypoint& waypoint, const std::string& ident) {
    return waypoint.kind == WaypointKind::PilotWaypoint && waypoint.ident == ident;
}

// The next number of a change of any plan.
uint64_t nextChangeNumber() {
    static std::atomic<uint64_t> made{0};
    return ++made;
}

// Feet to the nearest 100, 50 rounding up.
int32_t nearestHundred(int32_t feet) {
    return static_cast<int32_t>(std::floor((feet + 50) / 100.0)) * 100;
}

// The radius (nm) of a turn of `turn` degrees from the aircraft flown at `speed` (kt true), the
// wind's `wind` kt behind, on the bank LNAV draws its turns on; 0 where the speed is unknown.
double turnRadiusAt(const FlightPlanContext& context, double speed, double turn, double wind) {
    if (speed <= 0.0) {
        return 0.0;
    }
    double lead = 0.0;
    return context.turnGeometry(std::max(turn, kFullBankChange), speed + wind, speed, lead,
                                context.altitude());
}

} // namespace

FlightPlan::ChangeScope::ChangeScope(FlightPlan& plan, PlanChangeReason reason, bool lnavSteering)
    : plan(plan), reason(reason), lnavSteering(lnavSteering), outermost(!plan.changeUnderWay) {
    if (outermost) {
        plan.changeUnderWay = reason;
    }
}

FlightPlan::ChangeScope::~ChangeScope() {
    if (outermost) {
        plan.changeUnderWay.reset();
        plan.countChange(reason, lnavSteering);
    }
}

FlightPlan::ActiveLegRecord FlightPlan::activeLegNow() const {
    if (activeLeg >= legs.size()) {
        return {activeLeg, std::nullopt, {}};
    }
    return {activeLeg, std::array<Waypoint, 2>{fromWaypoint(activeLeg), legs[activeLeg].wpt},
            legs[activeLeg].drawnPath()};
}

// The active leg's path is compared piece by piece as drawn: what it was drawn from may stay
// while the layout's conditions move it. Legs coming or going before the active one move its
// place, not the leg.
void FlightPlan::countChange(PlanChangeReason reason, bool lnavSteering) {
    const auto samePiece = [](const PathSegment& a, const PathSegment& b) {
        return a.startLatitude == b.startLatitude && a.startLongitude == b.startLongitude &&
               a.endLatitude == b.endLatitude && a.endLongitude == b.endLongitude &&
               a.turnDirection == b.turnDirection && a.radius == b.radius &&
               a.centreLatitude == b.centreLatitude && a.centreLongitude == b.centreLongitude;
    };
    const auto sameEnd = [](const Waypoint& a, const Waypoint& b) {
        return sameIdentity(a, b) && a.samePosition(b);
    };
    ActiveLegRecord now = activeLegNow();
    const ActiveLegRecord& before = activeAtChange;
    const bool moved = now.index != before.index;
    const bool redrawn = moved || !std::ranges::equal(before.path, now.path, samePiece);
    const bool replaced = (reason == PlanChangeReason::Sequencing && moved) ||
                          now.ends.has_value() != before.ends.has_value() ||
                          (now.ends && !std::ranges::equal(*now.ends, *before.ends, sameEnd));
    change.count = nextChangeNumber();
    change.reason = reason;
    change.activePathRedrawn = redrawn;
    if (redrawn && reason == PlanChangeReason::SpeedOutflown) {
        ++change.activeLegOutflown;
    }
    if (redrawsActiveLeg(reason)) {
        change.countAtActiveLegRedrawable = change.count;
    }
    if (redrawn) {
        change.countAtActivePathRedrawn = change.count;
    }
    if (replaced) {
        change.countAtActiveLegReplaced = change.count;
        change.activeLegReplacedBy = reason;
        change.sequencedUnderLnav = reason == PlanChangeReason::Sequencing && lnavSteering;
    }
    activeAtChange = std::move(now);
}

Waypoint FlightPlan::presentPositionStart(const FlightPlanContext& context) {
    Waypoint start;
    start.kind = WaypointKind::DatabaseWaypoint;
    start.ident = "DIRECT";
    start.latitude = context.presentLatitude();
    start.longitude = context.presentLongitude();
    start.variation = context.magneticVariation(start.latitude, start.longitude);
    start.elevation = static_cast<int32_t>(context.altitude());
    return start;
}

// In the air the leg's path turns from the aircraft's track, the way the leg's procedure asks
// (the shorter way where the track is within 45 degrees of the course, which counts as that turn
// flown) or else the shorter way, at the radius for the speed with the whole wind behind: drawn
// from the start point straight to the fix, the turn was flown by the flight director's own law
// beside the line the map showed. The speed is the fastest the leg may be flown at, as nothing
// draws the leg anew when the aircraft comes up to it.
void FlightPlan::startAtAircraft(FlightPlanLeg& leg, const FlightPlanContext& context,
                                 const std::optional<TurnGoingOn>& going) const {
    leg.src = presentPositionStart(context);
    leg.startKind = kStartDirectTo;
    leg.aircraftStart.reset();
    leg.turnOutFromAircraft.reset();
    const std::optional<double> track = context.presentTrueTrack();
    if (!track || !leg.isFixLeg()) {
        return;
    }
    const double bearing = GcNav::courseBetween(leg.src.latitude, leg.src.longitude,
                                                leg.wpt.latitude, leg.wpt.longitude);
    const double shorter = normalize180(bearing - *track);
    const int32_t asked = leg.trmLeg.turnDirection;
    bool right = shorter >= 0.0;
    if (going) {
        right = going->right;
    } else if ((asked == kTurnLeft || asked == kTurnRight) &&
               std::fabs(shorter) > kRequiredTurnDoneWithin) {
        right = asked == kTurnRight;
    }
    const double turn = normalize360(right ? bearing - *track : *track - bearing);
    const double altitude = context.altitude();
    const double wind = std::max(context.presentWindSpeed(), context.enteredWindSpeedAt(altitude));
    const double airspeed =
        std::max(going ? going->trueAirspeed : 0.0, fastestSpeedFromAircraft(context));
    const double speed = airspeed + wind;
    // At the bank limit's radius whatever the turn: the flight director's bank for a turn of a
    // fraction of a degree gave a radius of 315 nm, and a fix 0.8 nm ahead, inside that circle,
    // was reached by a path 64 nm on and round a 1,853-nm arc, with the fix sequenced abeam.
    double lead = 0.0;
    const double radius =
        context.turnGeometry(std::max(turn, kFullBankChange), speed, airspeed, lead, altitude);
    if (radius > 0.0) {
        const double groundSpeed = context.presentGroundSpeed();
        // A turn of a few degrees is flown at a bank rolled into at once, but from a bank the
        // other way the wings roll over into it: turned at once, a hold made at the active fix
        // as the aircraft rolled into the turn over it was flown back to 0.15 nm beside the path
        // and entered 0.47 nm outside.
        // Wings already banked into a turn that goes on need no roll.
        const double against = right ? -context.presentRightBank() : context.presentRightBank();
        const bool bankedInto = going && against < -kBankRolledOver;
        const double rollIn = !bankedInto && (turn >= kFullBankChange || against > kBankRolledOver)
                                  ? speed * kRollInHours
                                  : 0.0;
        leg.aircraftStart = JoinStart{leg.src.latitude,
                                      leg.src.longitude,
                                      *track,
                                      radius,
                                      right,
                                      std::nullopt,
                                      context.presentRightBank(),
                                      groundSpeed > 0.0 ? groundSpeed : speed,
                                      rollIn,
                                      turnRadiusAt(context, speedOfTheMoment(context), turn, wind)};
    }
}

// Placed when the procedure was loaded, the climb's end was where a climb from the runway would
// get there: a go-around begun well above the runway showed miles to a point it passed at once.
void FlightPlan::placeActiveClimbEnd(const FlightPlanContext& context) {
    if (activeLeg >= legs.size() || !legs[activeLeg].endsAtAltitude() || !context.airborne()) {
        return;
    }
    FlightPlanLeg& leg = legs[activeLeg];
    const Waypoint from = fromWaypoint(activeLeg);
    const double course =
        GcNav::courseBetween(from.latitude, from.longitude, leg.wpt.latitude, leg.wpt.longitude);
    const double climb =
        std::max(0.0, constraints(activeLeg).altitude - static_cast<double>(context.altitude()));
    GcNav(context.presentLatitude(), context.presentLongitude())
        .destination(course, climb / kGoAroundClimbFeetPerNm, leg.wpt.latitude, leg.wpt.longitude);
    leg.src = presentPositionStart(context);
    leg.startKind = kStartDirectTo;
    leg.aircraftStart.reset();
    recalculate(context);
}

bool FlightPlan::hasOriginAndDestination() const {
    return org.kind != WaypointKind::Plain && dest.kind != WaypointKind::Plain;
}

bool FlightPlan::isBeforeRouteEnd() const {
    return routeEndFound && activeLeg <= routeEndLeg;
}

bool FlightPlan::endsBeforeDestination() const {
    return !isBeforeRouteEnd() || routeEndShort;
}

Waypoint FlightPlan::fromWaypoint(std::size_t index) const {
    if (legs.empty() && index == 0) {
        return org.kind != WaypointKind::Plain ? org : Waypoint();
    }
    if (index >= legs.size()) {
        return Waypoint();
    }
    if (legs[index].hasOwnStart()) {
        return legs[index].src;
    }
    if (index == 0) {
        return org;
    }
    if (index > 1 && !legs[index - 1].isFixLeg()) {
        for (std::size_t i = index - 1; i-- > 0;) {
            if (legs[i].isFixLeg()) {
                return legs[i].wpt;
            }
        }
        return org;
    }
    return legs[index - 1].wpt;
}

void FlightPlan::findNextFixLeg(int32_t offset) {
    nextFixOffset = -1;
    if (offset < 0) {
        return;
    }
    if (static_cast<std::size_t>(offset) + 1 > legs.size()) {
        offset = 0;
    }
    for (std::size_t i = activeLeg + static_cast<std::size_t>(offset); i < legs.size(); ++i) {
        if (legs[i].isFixLeg()) {
            nextFixOffset = static_cast<int32_t>(i - activeLeg);
            return;
        }
    }
}

void FlightPlan::findRouteEnd() {
    routeEndFound = false;
    routeEndShort = false;
    if (legs.empty()) {
        routeEndLeg = 0;
        return;
    }
    // An empty airport ident names no airport.
    const std::string& destinationAirport = dest.aptIdent;
    const bool hasAirport = !destinationAirport.empty();
    totalDistance = 0.0;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const FlightPlanLeg& leg = legs[i];
        totalDistance += leg.distance;
        const bool reaches =
            sameIdentity(leg.wpt, dest) ||
            (hasAirport && leg.wpt.kind == WaypointKind::Runway &&
             leg.wpt.aptIdent == destinationAirport) ||
            (hasAirport && i + 1 == legs.size() && leg.wpt.ident == destinationAirport);
        if (reaches) {
            routeEndFound = true;
            routeEndLeg = static_cast<uint32_t>(i);
            return;
        }
    }
    routeEndLeg = static_cast<uint32_t>(legs.size() - 1);
    const Waypoint& last = legs.back().wpt;
    totalDistance +=
        GcNav::distanceBetween(last.latitude, last.longitude, dest.latitude, dest.longitude);
    // A route typed up to its last fix before the destination ends there: without an end the
    // predictions and VNAV would never start after CONFIRM INIT, and nothing would say why.
    routeEndShort = hasOriginAndDestination() && !legs.back().isDiscontinuity();
    routeEndFound = routeEndShort;
}

void FlightPlan::findDescentEnd() {
    descentEndFound = false;
    descentEndLeg = 0;
    if (legs.empty()) {
        return;
    }
    for (std::size_t i = std::min<std::size_t>(routeEndLeg, legs.size() - 1) + 1; i-- > 0;) {
        const FlightPlanLeg& leg = legs[i];
        if (leg.isDiscontinuity() || i < activeLeg) {
            return;
        }
        // The entered phase: the legs the predictions cover end here, so their judgement of
        // the last walk must not move where the next walk ends.
        const LegConstraints vnav = constraints(i);
        const bool descentAt =
            vnav.hasAltitude && vnav.kind == kAltitudeAt && vnav.phase == kPhaseDescent;
        if (descentAt || leg.wpt.kind == WaypointKind::Runway) {
            descentEndLeg = static_cast<uint32_t>(i);
            descentEndFound = true;
            return;
        }
    }
}

void FlightPlan::updateTotals() {
    findRouteEnd();
    findDescentEnd();
}

// The route's end is found from the legs as they are: the descent ends at the leg that reaches the
// destination (its runway), not at a missed-approach leg after it, as long as the legs reach it,
// behind the aircraft too, so that a missed approach flown past it keeps the end its approach was
// flown to.
LegConstraints FlightPlan::constraints(std::size_t index) const {
    if (index >= legs.size()) {
        return {};
    }
    LegConstraints vnav = legs[index].vnav;
    if (index == routeEndLeg && routeEndFound && !routeEndShort) {
        vnav.hasAltitude = true;
        vnav.kind = kAltitudeAt;
        vnav.phase = kPhaseDescent;
        if (dest.kind == WaypointKind::Airport) {
            vnav.altitude = dest.elevation;
        }
    }
    return vnav;
}

PlannedLeg FlightPlan::entered(std::size_t index) const {
    return entered(index, constraints(index));
}

PlannedLeg FlightPlan::entered(std::size_t index, const LegConstraints& given) const {
    if (index >= legs.size()) {
        return {};
    }
    PlannedLeg leg(given);
    if (!leg.holdsAltitude()) {
        if (index >= activeLeg) {
            leg.phase = kPhaseNone;
        }
        return leg;
    }
    const double time = legTime(index);
    if (time == 0.0 || (index > 0 && !legs[index - 1].vnav.holdsAltitude())) {
        return leg;
    }
    const int32_t previous = index > 0 ? legs[index - 1].vnav.heldAltitude() : org.elevation;
    const double rate =
        (static_cast<double>(leg.heldAltitude()) - previous) / (time / kSecondsPerMinute);
    leg.verticalSpeed =
        static_cast<int32_t>(std::clamp(std::trunc(rate), -static_cast<double>(kMaxVerticalSpeed),
                                        static_cast<double>(kMaxVerticalSpeed)));
    return leg;
}

void FlightPlan::sequenceActiveLeg(const FlightPlanContext& context, bool descentStarted,
                                   bool lnavSteering) {
    if (activeLeg >= legs.size()) {
        return;
    }
    const ChangeScope scope(*this, PlanChangeReason::Sequencing, lnavSteering);
    FlightPlanLeg& leg = legs[activeLeg];
    if (leg.holding.active && !leg.holding.entered && !leg.holding.exitHold) {
        leg.holding.entered = 1;
        leg.holding.holdPhase = 1;
        return;
    }
    distanceFlown += leg.distance;
    fuelUsed += leg.fuelUsed;
    orbit = leg.orbit;
    pcdrTurn = leg.pcdrTurn;
    // The turn begins at its fix, where the next leg leads to the turn's point, and is flown as
    // that leg lays it out. The turn's own leg carries the turn too: begun again when that leg
    // was left, the turn was flown twice and the fix behind it skipped.
    const bool turnBegins = activeLeg + 1 < legs.size() &&
                            legs[activeLeg + 1].leadsToProcedureTurnPoint() &&
                            legs[activeLeg + 1].pcdrTurn.active;
    if (orbit.active) {
        orbit.entered = true;
    } else if (pcdrTurn.active && turnBegins) {
        pcdrTurn = legs[activeLeg + 1].pcdrTurn;
        pcdrTurn.passed = 1;
    }
    const bool crossedAbovePlan = context.airborne() && crossedAboveThePlannedDescent(context);
    if (context.airborne()) {
        recordCrossingAltitude(activeLeg, context, descentStarted && activeLeg + 1 < legs.size());
    }
    const bool climbEnded = leg.endsAtAltitude() && context.airborne();
    // A hold is left over its fix on its inbound course, whatever the course of the leg after
    // it: drawn from the fix with no turn onto it, that leg was flown 2.0-4.9 nm beside it.
    const bool holdLeft = leg.isHoldLeg() && context.airborne();
    ++activeLeg;
    if (activeLeg < legs.size()) {
        legs[activeLeg].segmentIndex = 0;
    }
    // A climb to an altitude ends where the aircraft gets there, not where the plan guessed: the
    // fix after it is flown direct from the aircraft, turning from its track. From the guessed
    // point, miles ahead of a missed approach begun high, the leg was never joined and its fix
    // never reached; behind a departure begun above the climb's altitude, LNAV joined it by a
    // turn of 5 nm more, and the distance flown along the route went back by as much.
    if ((climbEnded || holdLeft) && activeLeg < legs.size() && legs[activeLeg].isFixLeg() &&
        !legs[activeLeg].hasOwnStart()) {
        startAtAircraft(legs[activeLeg], context);
        recalculate(context);
        return;
    }
    drawTurnOutAsFlown(context, crossedAbovePlan);
    // The crossing just recorded moves the path between the constraints: it is predicted again
    // before VNAV flies it, or the path would jump a minute later.
    recalculated = true;
    updateTotals();
}

// A crew late down crosses the fix well above the altitude the descent planned there; one flying
// the plan crosses it within a few hundred feet, and one in the cruise as planned at the cruise's
// altitude.
bool FlightPlan::crossedAboveThePlannedDescent(const FlightPlanContext& context) const {
    const PlannedLeg passed = planned(activeLeg);
    const int32_t plannedHere =
        passed.predictedAltitude > 0 ? passed.predictedAltitude : passed.altitude;
    return passed.flownPhase() == kPhaseDescent && plannedHere > 0 &&
           context.altitude() > static_cast<double>(plannedHere) + kAboveThePlannedDescentFt;
}

// A constraint the flight met in its descent keeps the altitude to the foot; any other leg gets
// it to 100 ft. A leg passed in the descent with a leg after it keeps the altitude its profile
// planned there: VNAV's path behind the aircraft stays where it was drawn, whatever the aircraft's
// deviation from it at the fix.
void FlightPlan::recordCrossingAltitude(std::size_t index, const FlightPlanContext& context,
                                        bool keepPlanned) {
    const auto crossed = static_cast<int32_t>(context.altitude());
    const PlannedLeg planned = this->planned(index);
    LegConstraints& vnav = legs[index].vnav;
    const bool metInDescent = vnav.hasAltitude && planned.flownPhase() == kPhaseDescent;
    // The profile crosses a constrained fix at its predicted altitude. An AT OR BELOW FL190 the
    // path passed at 16,357 ft, kept at FL190 once two legs behind, restarted the walk there: 6
    // degrees to the AT OR ABOVE 14000 after it, and the AT 11000 beyond crossed 220 ft high.
    const int32_t plannedHere = planned.hasAltitude && planned.predictedAltitude > 0
                                    ? planned.predictedAltitude
                                    : planned.altitude;
    vnav.crossedAltitude = keepPlanned    ? plannedHere
                           : metInDescent ? crossed
                                          : nearestHundred(crossed);
    vnav.crossedPhase = planned.flownPhase();
    vnav.crossed = true;
}

bool FlightPlan::findConstraintInRange(double fromDistance, double toDistance, double& distanceToGo,
                                       std::size_t& index, int32_t mode) const {
    index = 0;
    distanceToGo = 0.0;
    double legEnd = 0.0;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        const FlightPlanLeg& leg = legs[i];
        const double length = leg.pathLength();
        legEnd += length;
        const bool fromActiveLeg = i >= activeLeg;
        if (legEnd > fromDistance) {
            if (toDistance < legEnd) {
                return false;
            }
            const PlannedLeg vnav = planned(i);
            const bool ignored = mode == kConstraintRangeClimb ? vnav.kind == kAltitudeAtOrAbove
                                                               : vnav.passedByPrediction();
            if (fromActiveLeg && vnav.holdsAltitude() && !ignored) {
                index = i;
                distanceToGo += length;
                return true;
            }
        }
        if (fromActiveLeg) {
            distanceToGo += length;
        }
    }
    return false;
}

std::size_t FlightPlan::nextAltitudeConstraintLeg(float currentAltitude) const {
    for (std::size_t i = activeLeg; i < legs.size(); ++i) {
        const PlannedLeg vnav = planned(i);
        if (vnav.holdsAltitude() && (vnav.kind != kAltitudeAtOrBelow ||
                                     currentAltitude > static_cast<float>(vnav.heldAltitude()))) {
            return i;
        }
    }
    return activeLeg;
}

std::size_t FlightPlan::departureEnd() const {
    std::size_t end = activeLeg;
    for (std::size_t i = activeLeg; i < legs.size(); ++i) {
        if (legs[i].proc() == kProcSid) {
            end = i + 1;
        }
    }
    return end;
}

bool FlightPlan::copyLastLeg(FlightPlanLeg& leg) const {
    if (legs.empty()) {
        return false;
    }
    leg = legs.back();
    return true;
}

bool FlightPlan::containsWaypoint(const std::string& ident) const {
    if (isPilotWaypointNamed(org, ident) || isPilotWaypointNamed(dest, ident)) {
        return true;
    }
    return std::any_of(legs.begin(), legs.end(), [&](const FlightPlanLeg& leg) {
        return isPilotWaypointNamed(leg.wpt, ident);
    });
}

} // namespace tavi

#include "fms/Vnav.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "fms/FlightPlan.h"
#include "fms/FmsPerf.h"
#include "fms/RoutePredictions.h"
#include "fms/SpeedSchedules.h"
#include "platform/Angles.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr float kClimbBand = 500.0f;
constexpr int32_t kDeviationLimit = 9999;
constexpr double kDeviationFullScale = 400.0;
constexpr double kPointerFullScale = 120.0;
constexpr double kSteepAngle = 6.1;
constexpr double kSteepAngleCleared = 5.9;
constexpr double kNearConstraint = 1.0;
// Feet above the path's next level-off or constraint the descent flown now would still be there,
// with the aircraft above the pointer's full scale, at which the path is too steep for it; half
// the full scale above the path, or a descent that makes it, clears it again.
constexpr double kOutOfReachFeet = 200.0;
constexpr double kBackInReachDeviation = 200.0;
// Feet per minute down from which the aircraft counts as descending.
constexpr double kDescendingFeetPerMinute = 300.0;
constexpr float kBottomAboveDestination = 1000.0f;
constexpr int32_t kConstraintRangeAny = 0;
constexpr int32_t kConstraintRangeDescent = 2;
constexpr uint32_t kApproachProcedure = 3;
// Seconds before a hold or orbit fix at which its speed is commanded.
constexpr double kPatternSpeedLead = 90.0;
constexpr double kVnavFeetPerNm = 6076.12;
// Nautical miles over which the command takes a deviation from the path out.
constexpr double kPathCaptureDistance = 3.0;
// Feet of the descent above the speed limit's slowing per knot the descent may gain over the
// limit's speed: a little more than a descent at idle on the path gains (from FL200, a knot per
// 130 ft).
constexpr float kDescentFeetPerKnotGained = 115.0f;
// Feet either side of the speed limit's band a level part of the path counts as the part the
// predictions slow down on.
constexpr float kSlowingPartBand = 50.0f;
// Feet above a descent constraint at which its predicted crossing is a constraint not made.
constexpr int32_t kUnmadeMargin = 200;
// Knots over the speed command from which the descent asks for drag, and within which the
// request is taken back.
constexpr double kDragExcess = 10.0;
constexpr double kDragCleared = 5.0;
constexpr double kTrendSeconds = 10.0;
// Nautical miles from a fix within which the top of descent lies at it.
constexpr double kTopAtTheFixNm = 0.05;

double feetPerMinute(float groundSpeed) {
    return groundSpeed / 1.944 * 3.28084 * 60.0;
}

int32_t hundreds(float altitude) {
    return static_cast<int32_t>(altitude) / 100;
}

int32_t clampDeviation(double deviation) {
    return std::clamp(static_cast<int32_t>(std::clamp(deviation, -1.0e6, 1.0e6)), -kDeviationLimit,
                      kDeviationLimit);
}

// The predictions fit a cruise lower than the one held where the route leaves no room to come
// down from it: its top of descent lies behind the aircraft, and the one predicted ahead starts
// lower. A climb that levelled late at FL150 waited 8.4 nm for that one, 1,000 ft above its path.
bool topOfDescentBehind(const PerfPrediction& route, int32_t cruiseAltitude, float altitude) {
    return tavi::topOfDescentBehind(route[PerfPrediction::TodAltitude],
                                    static_cast<float>(cruiseAltitude), altitude);
}

bool isApproachLeg(const FlightPlan& plan) {
    return plan.activeLeg < plan.legCount() &&
           plan.legs[plan.activeLeg].trmLeg.proc == kApproachProcedure;
}

bool sameFix(const Waypoint& a, const Waypoint& b) {
    return a.ident == b.ident && a.samePosition(b);
}

// The distance from the aircraft to the end of the plan.
double distanceToPlanEnd(const FlightPlan& plan, const VnavInputs& inputs) {
    double distance = std::max(plan.legs[plan.activeLeg].distance - inputs.legAlongTrack, 0.0);
    for (std::size_t i = plan.activeLeg + 1; i < plan.legCount(); ++i) {
        distance += plan.legs[i].distance;
    }
    return distance;
}

} // namespace

int32_t Vnav::roundToTen(int32_t value) {
    const int32_t quotient = value / 10;
    const int32_t remainder = value % 10;
    return remainder < 5 ? 10 * quotient : 10 * quotient + 10;
}

void Vnav::update(FlightPlan& plan, PerfInit& perfInit, const VnavPredictions& predictions,
                  const VnavInputs& inputs, VnavHost& host) {
    deviationShown = false;
    if (!plan.hasOriginAndDestination() || !inputs.positionInitialised || plan.legs.empty() ||
        plan.activeLeg >= plan.legCount() || !predictions.record.made) {
        state = VnavState();
        path.clear();
        routeLengthBefore = std::numeric_limits<double>::quiet_NaN();
        predictedPath.clear();
        join.reset();
        guidingDescent = false;
        pathStartChange.reset();
        descentOutOfReach = false;
        warnOfNeededDrag(false, perfInit, inputs);
        postSteepPathMessage(perfInit, host);
        return;
    }
    route = predictions.record.route;
    predictionTime = predictions.record.time;
    if (climbPredictionTime && *climbPredictionTime != predictionTime) {
        climbPredictionTime.reset();
    }
    targets = predictions.targets;
    state.distanceToConstraint = 0.0;
    state.distanceToTod = 0.0;
    state.previousTargetAltitude = state.targetAltitude;
    state.previousMode = state.mode;
    state.valid = true;
    state.climbConstraintShortfall = 0;
    state.verticalDeviation = 0;
    updateSpeedCommand(plan, perfInit, inputs);
    const double groundFpm = feetPerMinute(inputs.groundSpeed);
    state.flightPathAngle =
        groundFpm >= 5.0
            ? std::atan(inputs.verticalSpeed / std::fabs(groundFpm)) * kDegreesPerRadian
            : 0.0;
    const AltConstraintReasons altConstraintBefore = altConstraintReasons;
    endAltConstraintReasons(plan, perfInit);
    if (!perfInit.cruiseReached || cruise.stepClimbActive(perfInit)) {
        climbPhase(plan, perfInit, inputs, host);
    } else if (!perfInit.descentStarted) {
        cruisePhase(plan, perfInit, inputs, host);
    }
    if (perfInit.cruiseReached) {
        descentPhase(plan, perfInit, inputs, host);
    }
    if (perfInit.descentStarted) {
        closingStep(plan, perfInit);
    }
    warnOfNeededDrag(perfInit.descentStarted && perfInit.descentPathMode, perfInit, inputs);
    postSteepPathMessage(perfInit, host);
    postAltConstraintMessage(altConstraintBefore, perfInit, host);
}

void Vnav::chooseMode(VnavMode descending, bool onPath, bool approachLeg, float altitude,
                      float preselect, VnavHost& host) {
    const float target = static_cast<float>(state.targetAltitude);
    const bool descentPhase = descending != VnavMode::EnrouteDescend;
    const VnavMode mode = state.mode;
    const bool descendingMode =
        mode == VnavMode::EnrouteDescend ||
        (descentPhase && (mode == VnavMode::Descend || mode == VnavMode::PathDescend));
    bool recompute = true;
    if (!(state.targetAltitude != state.previousTargetAltitude && mode == VnavMode::Level)) {
        recompute = !((altitude > target && (mode == VnavMode::Level || descendingMode)) ||
                      (altitude <= target && (mode == VnavMode::Climb || mode == VnavMode::Level)));
    }
    if (recompute) {
        state.mode = target < altitude                ? descending
                     : target < altitude + kClimbBand ? VnavMode::Level
                                                      : VnavMode::Climb;
    } else if (mode == VnavMode::Climb) {
        if (host.isWithinAltitudeCapture(std::min(preselect, target)) &&
            hundreds(preselect) >= state.targetAltitude / 100) {
            state.mode = VnavMode::Level;
        }
    } else if (descendingMode) {
        const float capture = onPath && approachLeg ? target : std::max(preselect, target);
        if (host.isWithinAltitudeCapture(capture) &&
            hundreds(preselect) <= state.targetAltitude / 100) {
            state.mode = VnavMode::Level;
        }
    }
    if (descending == VnavMode::Descend &&
        (state.mode == VnavMode::EnrouteDescend || state.mode == VnavMode::PathDescend)) {
        state.mode = VnavMode::Descend;
    } else if (descending == VnavMode::PathDescend && state.mode == VnavMode::Descend) {
        state.mode = VnavMode::PathDescend;
    }
}

void Vnav::climbPhase(FlightPlan& plan, PerfInit& perfInit, const VnavInputs& inputs,
                      VnavHost& host) {
    const double toc = route[PerfPrediction::TocDistance];
    const double tod = route[PerfPrediction::TodDistance];
    std::size_t index = 0;
    state.constraintAhead = plan.findConstraintInRange(0.0, toc, state.climbConstraintDistance,
                                                       index, kConstraintRangeAny);
    state.climbConstraintLeg = static_cast<uint32_t>(index);
    int32_t target = cruise.altitude(perfInit);
    if (state.constraintAhead) {
        const PlannedLeg found = plan.planned(index);
        if (found.kind != kAltitudeAtOrBelow) {
            state.climbConstraintShortfall =
                roundToTen(std::min(found.predictedAltitude - found.heldAltitude(), 0));
        }
        double distance = 0.0;
        if (plan.findConstraintInRange(0.0, toc, distance, index, kConstraintRangeClimb)) {
            const PlannedLeg binding = plan.planned(index);
            switch (binding.kind) {
            case kAltitudeAt:
            case kAltitudeAtOrBelow:
                target = binding.heldAltitude();
                break;
            case kAltitudeAtOrAbove:
                target = std::max(binding.heldAltitude(), cruise.altitude(perfInit));
                break;
            case kAltitudeWindow:
                target = binding.altitude2;
                break;
            default:
                target = state.targetAltitude;
                break;
            }
        }
    }
    state.targetAltitude = std::min(target, cruise.altitude(perfInit));
    chooseMode(VnavMode::EnrouteDescend, false, false, inputs.altitude, inputs.preselect, host);

    if (!inputs.onGround && inputs.pastLiftOff) {
        if (!plan.legs[plan.activeLeg].isDiscontinuity() && tod - inputs.routeDistance <= 0.0) {
            // The route has no room left to climb on to the cruise altitude: the crew is told, as
            // of a climb constraint the climb cannot make, and the descent begins from here.
            // Untold, a crew climbed on to the cruise above the path begun here. The cruise flown
            // is the altitude reached: laid from the cruise never reached, the descent predicted
            // next had its top 17 nm behind, and a crew on the pointer crossed a constraint
            // 4,800 ft above it.
            if (inputs.altitude <
                static_cast<float>(cruise.altitude(perfInit)) - kCruiseReachedMargin) {
                altConstraintReasons.cruiseOutOfReach = true;
                cruise.levelOffAt(perfInit, static_cast<int32_t>(std::lround(inputs.altitude)));
            }
            perfInit.cruiseReached = true;
            perfInit.descentStarted = true;
            perfInit.climbDone = true;
            cruise.stepReached();
            host.showDescentPage();
        } else if (inputs.altitude >=
                   static_cast<float>(cruise.altitude(perfInit)) - kCruiseReachedMargin) {
            if (!perfInit.cruiseReached) {
                climbPredictionTime = predictionTime;
            }
            perfInit.cruiseReached = true;
            perfInit.climbDone = true;
            cruise.stepReached();
        }
    }
    judgeClimbConstraint(plan, inputs);
}

void Vnav::judgeClimbConstraint(const FlightPlan& plan, const VnavInputs& inputs) {
    const PlannedLeg active = plan.planned(plan.activeLeg);
    if (!altConstraintReasons.climbFix && active.holdsAltitude() &&
        active.kind != kAltitudeAtOrBelow &&
        active.predictedAltitude + 200 < active.heldAltitude() &&
        inputs.altitude < static_cast<float>(active.heldAltitude() - 100)) {
        altConstraintReasons.climbFix = plan.legs[plan.activeLeg].wpt;
    }
}

bool Vnav::climbConstraintStillUnmade(const FlightPlan& plan) const {
    const PlannedLeg active = plan.planned(plan.activeLeg);
    return sameFix(*altConstraintReasons.climbFix, plan.legs[plan.activeLeg].wpt) &&
           active.holdsAltitude() && active.kind != kAltitudeAtOrBelow &&
           active.predictedAltitude < active.heldAltitude() + 100;
}

void Vnav::endAltConstraintReasons(const FlightPlan& plan, const PerfInit& perfInit) {
    if (altConstraintReasons.climbFix && !climbConstraintStillUnmade(plan)) {
        altConstraintReasons.climbFix.reset();
    }
    altConstraintReasons.cruiseOutOfReach =
        altConstraintReasons.cruiseOutOfReach && perfInit.descentStarted;
    // Judged from the cruise on: a go-around's climb held the message for the approach flown.
    altConstraintReasons.descent = altConstraintReasons.descent && perfInit.cruiseReached;
}

bool Vnav::AltConstraintReasons::beganSince(const AltConstraintReasons& before) const {
    return (climbFix && !(before.climbFix && sameFix(*climbFix, *before.climbFix))) ||
           (descent && !before.descent) || (cruiseOutOfReach && !before.cruiseOutOfReach);
}

void Vnav::postAltConstraintMessage(const AltConstraintReasons& before, PerfInit& perfInit,
                                    VnavHost& host) {
    if (altConstraintReasons.beganSince(before)) {
        host.showMessage(kCheckAltConstraint, 1);
    } else if (!altConstraintReasons.any() && perfInit.altConstraintMessageShown) {
        host.withdrawMessage(kCheckAltConstraint);
    }
    perfInit.altConstraintMessageShown = altConstraintReasons.any();
}

double Vnav::distanceToTodFrom(const VnavInputs& inputs) const {
    return route[PerfPrediction::TodDistance] - inputs.routeDistance;
}

void Vnav::pauseBeforeTod(double distanceToTod, const VnavInputs& inputs, VnavHost& host) {
    if (inputs.pauseAtTod && !todPauseDone && distanceToTod <= inputs.nmBeforeTod) {
        todPauseDone = true;
        host.pauseSimulator();
    }
}

void Vnav::cruisePhase(FlightPlan& plan, PerfInit& perfInit, const VnavInputs& inputs,
                       VnavHost& host) {
    state.constraintAhead = plan.planned(plan.activeLeg).holdsAltitude();
    state.targetAltitude = cruise.altitude(perfInit);
    chooseMode(VnavMode::EnrouteDescend, false, false, inputs.altitude, inputs.preselect, host);
    // The step climb the predictions count on is flown where they placed it.
    const StepClimb& step = plan.stepClimb();
    if (step.flown() && inputs.airborne && step.distance - inputs.routeDistance <= 0.0) {
        cruise.step(perfInit);
        host.runFuelPredictions();
    }
    const double toTod = distanceToTodFrom(inputs);
    state.distanceToTod = std::max(toTod, 0.0);
    if (toTod <= inputs.groundSpeed / 360.0) {
        state.verticalDeviation =
            static_cast<int32_t>(inputs.altitude - static_cast<float>(cruise.altitude(perfInit)));
        showDeviation();
    }
    // Over a break in the plan the aircraft has no place along the route to judge the top of
    // descent from: CONFIRM INIT with the plan starting at the break before SVO placed it 74 nm
    // behind the aircraft, and the descent, begun at once, stayed begun after DIRECT TO SVO.
    const bool onRoute = !plan.legs[plan.activeLeg].isDiscontinuity();
    // A top of descent below the level held is judged on a prediction made at that level: the
    // last one made in the climb ended a climb that outran it at 34,700 ft, and the aircraft
    // levelled at FL350 counted its top of descent as passed, 9 nm before the one predicted next.
    const bool predictedAtLevel = !climbPredictionTime.has_value();
    const bool topPassed = toTod <= 0.0 && !topOfDescentAfterTheHold(plan);
    // Round a hold the aircraft stays at its fix along the route, where the predictions made
    // from there put the top of descent: judged as the hold was entered, the descent began in
    // the hold, 9 nm before the top predicted the frame before. It is judged once the hold is
    // left or the crew asks to leave it.
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    const bool holding = active.holding.entered != 0 && active.holding.exitHold == 0;
    if (onRoute && !holding &&
        (topPassed || (predictedAtLevel &&
                       topOfDescentBehind(route, cruise.altitude(perfInit), inputs.altitude)))) {
        perfInit.descentStarted = true;
        host.showDescentPage();
    }
    pauseBeforeTod(toTod, inputs, host);
}

bool Vnav::topOfDescentAfterTheHold(const FlightPlan& plan) const {
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    const double fix = plan.legStartDistance(plan.activeLeg + 1);
    return active.holding.active != 0 &&
           std::fabs(route[PerfPrediction::TodDistance] - fix) <= kTopAtTheFixNm;
}

void Vnav::descentPhase(FlightPlan& plan, PerfInit& perfInit, const VnavInputs& inputs,
                        VnavHost& host) {
    state.requiredVerticalSpeed = 0.0;
    if (perfInit.descentStarted) {
        pauseBeforeTod(0.0, inputs, host);
    }
    const double tod = route[PerfPrediction::TodDistance];
    const float altitude = inputs.altitude;
    const float bottom = plan.descentEndFound && plan.descentEndLeg < plan.legCount()
                             ? static_cast<float>(plan.planned(plan.descentEndLeg).heldAltitude())
                             : static_cast<float>(plan.dest.elevation) + kBottomAboveDestination;
    std::size_t found = 0;
    state.descentConstraintFound = plan.findConstraintInRange(
        tod, plan.totalDistance, state.descentConstraintDistance, found, kConstraintRangeAny);
    state.descentConstraintLeg = static_cast<uint32_t>(found);
    if (state.descentConstraintFound) {
        const PlannedLeg leg = plan.planned(found);
        if (leg.kind == kAltitudeWindow) {
            state.descentConstraintExcess =
                roundToTen(std::max(leg.predictedAltitude - leg.altitude2, 0));
        } else if (leg.kind != kAltitudeAtOrAbove) {
            state.descentConstraintExcess =
                roundToTen(std::max(leg.predictedAltitude - leg.heldAltitude(), 0));
        }
    }

    // The constraint the path leads to next, for the required angle and the steep-path message.
    const std::size_t next = plan.nextAltitudeConstraintLeg(altitude);
    const bool constrained = plan.planned(next).holdsAltitude();
    const std::size_t last = constrained ? next : plan.legCount() - 1;
    const float pathEnd =
        constrained ? static_cast<float>(plan.planned(next).heldAltitude()) : bottom;
    const double position = inputs.routeDistance;
    const double toConstraint = std::max(plan.legStartDistance(last + 1) - position, 0.0);
    state.distanceToConstraint = toConstraint;
    state.requiredPathAngle = pathAngle(altitude, pathEnd, static_cast<float>(toConstraint));

    if (!cruise.stepClimbActive(perfInit)) {
        altConstraintReasons.descent = descentConstraintUnmade(plan);
    }
    updatePath(plan, perfInit, position, altitude);
    guideOnPath(perfInit, inputs, position);
    if (!perfInit.descentStarted) {
        return;
    }

    int32_t target = static_cast<int32_t>(bottom);
    double distance = 0.0;
    if (state.descentConstraintFound &&
        plan.findConstraintInRange(tod, plan.totalDistance, distance, found,
                                   kConstraintRangeDescent)) {
        const PlannedLeg binding = plan.planned(found);
        target = binding.kind == kAltitudeAtOrBelow
                     ? std::min(binding.heldAltitude(), static_cast<int32_t>(bottom))
                     : binding.heldAltitude();
    }
    const bool approach = isApproachLeg(plan);
    state.targetAltitude =
        approach ? target : std::max(target, static_cast<int32_t>(std::trunc(bottom)));
    levelPartAhead(perfInit, altitude, position,
                   approach ? state.targetAltitude : static_cast<int32_t>(std::trunc(bottom)),
                   host);
    const VnavMode descending =
        perfInit.descentPathMode ? VnavMode::PathDescend : VnavMode::Descend;
    chooseMode(descending, perfInit.descentPathMode, approach, altitude, inputs.preselect, host);
}

bool Vnav::descentConstraintUnmade(const FlightPlan& plan) const {
    bool unmade = false;
    for (std::size_t k = plan.activeLeg; k < plan.legCount() && k <= plan.activeLeg + 1; ++k) {
        const PlannedLeg leg = plan.planned(k);
        const int32_t highest = leg.kind == kAltitudeWindow ? leg.altitude2 : leg.heldAltitude();
        unmade = unmade || (leg.holdsAltitude() && leg.flownPhase() == kPhaseDescent &&
                            leg.kind != kAltitudeAtOrAbove &&
                            leg.predictedAltitude > highest + kUnmadeMargin);
    }
    return unmade;
}

bool Vnav::activeLegChanged(const FlightPlan& plan, bool& laidOutAnew) const {
    const PlanChange& change = plan.lastChange();
    if (pathStartChange == change.countAtActiveLegReplaced) {
        return false;
    }
    laidOutAnew = pathStartChange && change.activeLegReplacedBy != PlanChangeReason::Sequencing &&
                  plan.legs[plan.activeLeg].startKind == kStartDirectTo;
    return true;
}

void Vnav::updatePath(const FlightPlan& plan, const PerfInit& perfInit, double position,
                      float altitude) {
    bool laidOutAnew = false;
    if (activeLegChanged(plan, laidOutAnew)) {
        pathStartChange = plan.lastChange().countAtActiveLegReplaced;
        if (laidOutAnew) {
            keepPathFromRouteEnd(routeLength(plan) - routeLengthBefore);
        }
        // Before the descent the path has not begun to hold any altitude: a step climb raises
        // its top above what the cruise legs had.
        pathStartAltitude = path.empty() || !perfInit.descentStarted
                                ? std::numeric_limits<float>::quiet_NaN()
                                : path.altitudeAt(plan.legStartDistance(plan.activeLeg));
    }
    routeLengthBefore = routeLength(plan);
    const float top = route[PerfPrediction::TodAltitude];
    const float slowing = perfInit.spdLim != 0
                              ? static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand
                              : std::numeric_limits<float>::quiet_NaN();
    freshPath.build(plan, route[PerfPrediction::TodDistance],
                    top > 0.0f ? top : static_cast<float>(cruise.altitude(perfInit)),
                    pathStartAltitude, slowing);
    joinNewPath(freshPath, perfInit.descentStarted,
                topOfDescentBehind(route, cruise.altitude(perfInit), altitude), position, altitude);
}

// A leg laid out anew from the aircraft (DIRECT TO) changes the route behind the aircraft too:
// the legs flown are drawn again up to the new leg, and the part of the old leg flown counts no
// more, so distances from the origin are no longer those the path was laid out on. After a
// DIRECT TO 3 nm down a leg the pointer read the old path 2 nm behind the aircraft and jumped
// 667 ft with the miles left to fly unchanged. The path keeps its place before the route's end,
// where its constraints are: the aircraft is on it as many miles from the end as it is now, so
// the pointer moves only by what the crew's new leg changed in the miles left to fly.
void Vnav::keepPathFromRouteEnd(double shift) {
    if (!std::isfinite(shift)) {
        return;
    }
    path.shift(shift);
    predictedPath.shift(shift);
    if (join) {
        join->from += shift;
        join->to += shift;
    }
}

// The predictions run again every minute or so, and for the wind now met they may lay the path
// out anew: in a wind growing with height the path under the aircraft moved 144-306 ft in one
// frame and the crew following the pointer steepened at once. Once the descent has begun a new
// path is joined from where the aircraft is on the one guided on, and reshapes only the path
// ahead. A descent that begins above the path, its top of descent behind, goes down from the
// aircraft at once.
void Vnav::joinNewPath(const DescentPath& fresh, bool descending, bool topBehind, double position,
                       float altitude) {
    if (!descending) {
        join.reset();
    } else if (!guidingDescent) {
        join = topBehind && altitude > fresh.altitudeAt(position) + kAboveTheTop
                   ? fresh.joinFrom(position, altitude, true)
                   : std::nullopt;
    } else if (!(fresh == predictedPath)) {
        join = fresh.joinFrom(position, path.altitudeAt(position));
    }
    guidingDescent = descending;
    predictedPath = fresh;
    path = fresh;
    if (join) {
        path.apply(*join);
    }
}

void Vnav::guideOnPath(const PerfInit& perfInit, const VnavInputs& inputs, double position) {
    const float altitude = inputs.altitude;
    state.commandPathAngle = 0.0;
    overshootAtPartEnd = 0.0;
    if (path.empty()) {
        return;
    }
    const float onPath =
        std::min(path.altitudeAt(position), static_cast<float>(cruise.altitude(perfInit)));
    const double deviation = altitude - onPath;
    state.verticalDeviation = clampDeviation(deviation);
    const DescentPath::Point* end = path.partEnd(position);
    if (end == nullptr || !(altitude > end->altitude)) {
        return;
    }
    // The path's own slope (none on a level part), and what takes the deviation out over the
    // next miles.
    const double remaining = std::max(end->distance - position, 1.0e-6);
    const double down = -static_cast<double>(inputs.verticalSpeed);
    if (down > kDescendingFeetPerMinute) {
        const double groundFpm = std::max(feetPerMinute(inputs.groundSpeed), 1.0);
        overshootAtPartEnd =
            altitude - end->altitude - down / groundFpm * remaining * kVnavFeetPerNm;
    }
    const double slope = std::max(onPath - end->altitude, 0.0f) / (remaining * kVnavFeetPerNm);
    const double correction = deviation / (kPathCaptureDistance * kVnavFeetPerNm);
    state.commandPathAngle = std::max(std::atan(slope + correction), 0.0) * kDegreesPerRadian;
    state.requiredVerticalSpeed =
        -std::tan(state.commandPathAngle / kDegreesPerRadian) * feetPerMinute(inputs.groundSpeed);
}

void Vnav::levelPartAhead(const PerfInit& perfInit, float altitude, double position, int32_t floor,
                          VnavHost& host) {
    state.todAhead = false;
    if (path.empty()) {
        return;
    }
    // On the path the target is where the path levels off next: a constraint the path passes
    // through descending is crossed on the path, not levelled at.
    state.targetAltitude = std::max(static_cast<int32_t>(path.nextLevelAltitude(position)), floor);
    DescentPath::Point start;
    DescentPath::Point end;
    if (!path.nextLevelPart(position, start, end) ||
        static_cast<int32_t>(start.altitude) != state.targetAltitude) {
        return;
    }
    state.todAhead = host.isWithinAltitudeCapture(static_cast<float>(state.targetAltitude)) ||
                     static_cast<float>(state.targetAltitude) >= altitude;
    const FmsParser parser(perfInit.transAlt);
    state.todName =
        kTopOfDescentPrefix + FmsParser::trimLeft(parser.formatAltitude(state.targetAltitude));
    state.distanceToTod = std::max(end.distance - position, 0.0);
}

// The pointer shows the deviation of this frame: shown in the last seconds of the cruise with
// the scale left at 0, it jumped by the whole deviation (334 ft) once the descent began.
void Vnav::showDeviation() {
    deviationShown = true;
    deviationScale = std::clamp(state.verticalDeviation / kDeviationFullScale * kPointerFullScale,
                                -kPointerFullScale, kPointerFullScale);
}

void Vnav::closingStep(const FlightPlan& plan, PerfInit& perfInit) {
    perfInit.descentPathMode = plan.descentEndFound;
    if (!plan.descentEndFound) {
        return;
    }
    showDeviation();
    // Above the path by more than the pointer shows and going down too shallow to meet it where
    // it levels off or crosses its constraint, the crew needs to know the path is steeper than
    // the descent it flies: 7 kt over the command, at 248 kt under VMO the aircraft could not
    // steepen and crossed an AT 5000 127 ft high while the pointer sat at full scale.
    descentOutOfReach =
        descentOutOfReach
            ? state.verticalDeviation >= kBackInReachDeviation && overshootAtPartEnd > 0.0
            : state.verticalDeviation > kDeviationFullScale && overshootAtPartEnd > kOutOfReachFeet;
    const bool near = state.distanceToConstraint <= kNearConstraint;
    if (!perfInit.pathAngleMessageShown) {
        perfInit.pathAngleMessageShown =
            (state.requiredPathAngle > kSteepAngle && !near) || descentOutOfReach;
    } else if ((state.requiredPathAngle < kSteepAngleCleared || near) && !descentOutOfReach) {
        perfInit.pathAngleMessageShown = false;
    }
}

// Each reason that begins posts the text again: a reason that began while the other held left it
// behind a later message (CHECK BARO SET below FL140), and the crew never saw the new reason.
void Vnav::postSteepPathMessage(const PerfInit& perfInit, VnavHost& host) {
    const SteepPathReasons reasons{perfInit.pathAngleMessageShown, dragMessageShown};
    if ((reasons.steepPath && !steepPathPosted.steepPath) ||
        (reasons.drag && !steepPathPosted.drag)) {
        host.showMessage(kPathTooSteep, 1);
    } else if (!reasons.any() && steepPathPosted.any()) {
        host.withdrawMessage(kPathTooSteep);
    }
    steepPathPosted = reasons;
}

// Idle on a path steeper than the aircraft slows down on, the speed ran 35 kt over the command
// down to the speed limit, losing under 2 kt in 10 s, and the protection then eased the descent
// below the limit's altitude until the speed was down, 180 ft above the constraint: the crew,
// told of it, puts the speed brakes out.
void Vnav::warnOfNeededDrag(bool descending, const PerfInit& perfInit, const VnavInputs& inputs) {
    const double excess = inputs.indicatedAirspeed - state.speedCommandIas;
    if (!dragMessageShown && descending && needsDrag(perfInit, inputs)) {
        dragMessageShown = true;
    } else if (dragMessageShown && (!descending || excess <= kDragCleared)) {
        dragMessageShown = false;
    }
}

// The speed falls at the trend's rate: too slowly when it will not be back within the
// command's 10 kt by the next constraint's fix, or, above the speed limit's altitude, down to the
// limit's speed by that altitude. A level part of the path on the way is where the predictions
// slow the aircraft down: the speed is lost there, and no drag is called for; nor within the
// last mile to the fix, as for the steep path.
bool Vnav::needsDrag(const PerfInit& perfInit, const VnavInputs& inputs) const {
    const double excess = inputs.indicatedAirspeed - state.speedCommandIas;
    if (!(excess > kDragExcess) || !(-inputs.verticalSpeed > kDescendingFeetPerMinute)) {
        return false;
    }
    const double knotsPerSecond = -inputs.airspeedTrend / kTrendSeconds;
    DescentPath::Point start;
    DescentPath::Point end;
    const bool levelPartFirst = path.nextLevelPart(inputs.routeDistance, start, end) &&
                                start.distance <= inputs.routeDistance + state.distanceToConstraint;
    const double toConstraint =
        inputs.groundSpeed > 0.0f ? state.distanceToConstraint / inputs.groundSpeed * 3600.0 : 0.0;
    if (!levelPartFirst && state.distanceToConstraint > kNearConstraint &&
        knotsPerSecond * toConstraint < excess - kDragExcess) {
        return true;
    }
    const auto limitAltitude = static_cast<float>(perfInit.altLim);
    if (perfInit.spdLim == 0 || inputs.altitude <= limitAltitude ||
        !noLevelPartToSlowOn(perfInit, inputs)) {
        return false;
    }
    const double toLimit = (inputs.altitude - limitAltitude) / -inputs.verticalSpeed * 60.0;
    return knotsPerSecond * toLimit < inputs.indicatedAirspeed - perfInit.spdLim;
}

float Vnav::slowingAltitude(const VnavInputs& inputs) const {
    if (path.empty()) {
        return inputs.altitude;
    }
    return std::min(inputs.altitude, path.altitudeAt(inputs.routeDistance));
}

bool Vnav::noLevelPartToSlowOn(const PerfInit& perfInit, const VnavInputs& inputs) const {
    const float band = static_cast<float>(perfInit.altLim) + kScheduleDescentLimitBand;
    if (path.empty() ||
        !(path.altitudeAt(std::numeric_limits<double>::infinity()) < band - kSlowingPartBand)) {
        return false;
    }
    DescentPath::Point start;
    DescentPath::Point end;
    double from = inputs.routeDistance;
    while (path.nextLevelPart(from, start, end)) {
        if (std::fabs(start.altitude - band) <= kSlowingPartBand) {
            return false;
        }
        if (start.altitude < band) {
            return true;
        }
        from = end.distance;
    }
    return true;
}

double Vnav::phaseSpeed(const FlightPlan& plan, const PerfInit& perfInit, const VnavInputs& inputs,
                        double& mach) {
    const float altitude = inputs.altitude;
    const SpeedTarget* target = &targets.climbLimited;
    const SpeedTarget* mode = &targets.climb;
    if (perfInit.descentStarted) {
        target = &targets.descentLimited;
        mode = &targets.descent;
    } else if (perfInit.cruiseReached) {
        target = &targets.cruiseLimited;
        mode = &targets.cruise;
    }
    double speed = target->ias;
    if (perfInit.descentStarted) {
        speed = descentModeSpeed(perfInit, altitude, mach);
    } else {
        if (target->mach != 0.0 && (target->ias == 0 || target->machActive)) {
            state.speedByIas = false;
            state.speedByMach = true;
            speed = casFromMachAtAltitude(target->mach, altitude);
        }
        mach = target->mach;
    }
    const double modeSpeed =
        std::min<double>(mode->ias > 0 ? mode->ias : 1.0e9,
                         mode->mach > 0.0 ? casFromMachAtAltitude(mode->mach, altitude) : 1.0e9);
    auto limitTo = [&](double limit) {
        speed = limit;
        state.speedByIas = true;
        state.speedByMach = false;
    };
    if (perfInit.descentStarted) {
        // From the cruise's speed the command rises as the descent goes down, as the predictions
        // fly it. The path is laid at its angle whatever the speed, so the speed it was built for
        // is the same.
        if (std::isnan(descentStartAltitude)) {
            descentStartAltitude = altitude;
            descentStartSpeed = state.speedCommandIas > 0 ? state.speedCommandIas
                                                          : std::numeric_limits<double>::infinity();
        }
        const double reached =
            descentSpeedFromTop(descentStartSpeed, descentStartAltitude, altitude);
        if (reached < speed) {
            limitTo(std::floor(reached));
        }
    }
    if (perfInit.spdLim != 0) {
        if (perfInit.descentStarted) {
            const double limitSpeed =
                belowDescentCeiling({perfInit.spdLim - kScheduleSpeedLimitMargin, 0.0}, altitude)
                    .ias;
            const float aboveBand = slowingAltitude(inputs) - (static_cast<float>(perfInit.altLim) +
                                                               kScheduleDescentLimitBand);
            if (std::isnan(descentSpeedCeiling)) {
                descentSpeedCeiling = std::max<double>(state.speedCommandIas,
                                                       limitSpeed + std::max(aboveBand, 0.0f) /
                                                                        kDescentFeetPerKnotGained);
            }
            // Where the path goes down through the limit's band with no level part to slow on
            // (a leg to a constraint), the command comes down towards the limit's speed a knot
            // per 115 ft above the band: dropped at the band, it asked for 70 kt in 2,000 ft, which
            // idle on the path never gives, and the protection then eased the descent below
            // 10,000 ft until the speed was down, 1,330 ft above the path at the constraint.
            const double slopedCeiling =
                noLevelPartToSlowOn(perfInit, inputs)
                    ? limitSpeed + std::max(aboveBand, 0.0f) / kDescentFeetPerKnotGained
                    : std::numeric_limits<double>::infinity();
            if (aboveBand <= 0.0f && limitSpeed < modeSpeed) {
                limitTo(limitSpeed);
            } else if (limitSpeed < modeSpeed &&
                       std::min(descentSpeedCeiling, slopedCeiling) < speed) {
                limitTo(std::floor(std::min(descentSpeedCeiling, slopedCeiling)));
            }
        } else if (perfInit.cruiseReached) {
            if (altitude <= static_cast<float>(perfInit.altLim) && perfInit.spdLim < modeSpeed) {
                limitTo(perfInit.spdLim);
            }
        } else if (altitude < static_cast<float>(perfInit.altLim) && perfInit.spdLim < modeSpeed) {
            limitTo(perfInit.spdLim - kScheduleSpeedLimitMargin);
        }
    }
    if (!perfInit.cruiseReached) {
        if (inputs.radioAltitude < static_cast<float>(perfInit.depAgl) &&
            plan.distanceFlown + inputs.legAlongTrack < perfInit.depDist) {
            const double reference =
                inputs.referenceSpeed3 > 0 ? inputs.referenceSpeed3 : perfInit.depIas;
            speed = std::min({speed, reference, static_cast<double>(perfInit.depIas)});
        }
    } else if (perfInit.descentStarted) {
        if ((inputs.lnavApproach && perfInit.isFirstAppWpt) ||
            distanceToPlanEnd(plan, inputs) <= perfInit.appDist) {
            speed = std::min(speed, static_cast<double>(perfInit.appIas));
        }
    }
    return speed;
}

double Vnav::descentModeSpeed(const PerfInit& perfInit, float altitude, double& mach) {
    const SpeedPair pair = belowDescentCeiling(
        {perfInit.descentSpeed(Adc::vmo), perfInit.descentMach(Adc::mmo)}, altitude);
    mach = pair.mach;
    const double machSpeed = pair.mach > 0.0 ? casFromMachAtAltitude(pair.mach, altitude) : 1.0e9;
    if (pair.ias > 0 && pair.ias <= machSpeed) {
        return pair.ias;
    }
    state.speedByIas = false;
    state.speedByMach = true;
    return machSpeed;
}

void Vnav::updateSpeedCommand(const FlightPlan& plan, const PerfInit& perfInit,
                              const VnavInputs& inputs) {
    if (!perfInit.descentStarted) {
        descentSpeedCeiling = std::numeric_limits<double>::quiet_NaN();
        descentStartAltitude = std::numeric_limits<float>::quiet_NaN();
    }
    state.speedByIas = true;
    state.speedByMach = false;
    double mach = 0.0;
    const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
    const bool fixNear =
        inputs.lnavValid && inputs.timeToGo <= kPatternSpeedLead && inputs.timeToGo >= 0.0;
    double speed = 0.0;
    if (leg.holding.entered != 0 || (leg.isHoldLeg() && fixNear)) {
        speed = leg.holding.defaultSpeed;
    } else if (plan.orbit.entered) {
        speed = plan.orbit.speed;
    } else if (leg.orbit.active && fixNear) {
        speed = leg.orbit.speed;
    } else {
        speed = phaseSpeed(plan, perfInit, inputs, mach);
    }
    // Slowed ahead of an approach leg's speed as the predictions slow: held until the leg only,
    // the aircraft reached it 60 kt fast.
    if (perfInit.descentStarted) {
        const double slowing =
            approachSlowingSpeed(plan, plan.activeLeg, routeLength(plan) - inputs.routeDistance,
                                 std::trunc(kScheduleMinimumSpeedFactor * inputs.lowSpeedLimit));
        if (slowing < speed) {
            speed = slowing;
            state.speedByIas = true;
            state.speedByMach = false;
        }
    }
    const LegConstraints& active = leg.vnav;
    if (active.hasSpeed && active.speed > 0) {
        speed = active.speed;
        state.speedByIas = true;
        state.speedByMach = false;
    }
    double limit = std::min(inputs.gearLimitSpeed, inputs.maxSpeed);
    if (inputs.flapsOut) {
        limit = std::min<double>(limit, inputs.flapLimitSpeed);
        state.speedByIas = true;
        state.speedByMach = false;
    }
    const double minimum = std::trunc(kScheduleMinimumSpeedFactor * inputs.lowSpeedLimit);
    if (state.speedByIas) {
        const double bounded =
            std::clamp(speed, std::min<double>(inputs.lowSpeedLimit, limit), limit);
        state.speedCommandIas = static_cast<int32_t>(std::clamp(
            bounded, std::min(minimum, double(inputs.maxSpeed)), double(inputs.maxSpeed)));
        state.speedCommandMach = mach;
    } else {
        // Within VMO as well as MMO: a manual cruise of M.74 at FL120 commanded 399 kt.
        state.speedCommandIas = static_cast<int32_t>(std::min(speed, double(inputs.maxSpeed)));
        const double minimumMach = Adc::machFromCasAtAltitude(minimum, inputs.altitude);
        const double maximumMach = std::min(
            double{inputs.mmo}, Adc::machFromCasAtAltitude(inputs.maxSpeed, inputs.altitude));
        state.speedCommandMach = std::min(std::max(mach, minimumMach), maximumMach);
    }
}

} // namespace tavi

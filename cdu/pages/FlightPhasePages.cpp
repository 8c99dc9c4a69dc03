/*
 * Draws and handles the CLIMB, CRUISE and DESCENT pages from the active flight plan, the FMS's
 * performance predictions and the owning aircraft's air data. Each page draws its labels and
 * prompts first. It then shows kNotInitialized and stops when predictions are unavailable, so
 * every value below that check may assume a non-empty active plan. pageSpeedCommand builds the
 * speed and Mach commanded for a phase from airframe limits, pattern speeds, leg constraints, the
 * speed limit, flaps and the phase's target. CRUISE has two sub pages, steps and range, tracked in
 * cruiseSubPage. The L4 and R4 prompts chain the pages from TAKEOFF to LANDING.
 */
#include "cdu/pages/FlightPhasePages.h"

#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/PageBinding.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PerfPageText.h"
#include "core/Aircraft.h"
#include "fms/DescentPath.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/LegPrediction.h"
#include "fms/RouteTimes.h"
#include "fms/SpeedSchedules.h"
#include "navdata/GcNav.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using namespace cdu_page;
using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;
using namespace perfpages;

namespace {

// Within this many seconds of a holding fix or an orbit the page commands their speed.
constexpr double kPatternLeadSeconds = 90.0;
// Descending, the speed limit holds this far (ft) above its altitude.
constexpr int32_t kDescentLimitMargin = 2000;
// The speed limit is flown this far (kt) below its value.
constexpr int32_t kSpeedLimitMargin = 10;
// The step passed to each legPrediction call in rangeToReserve. The range is built from pieces of
// this size.
constexpr float kRangeStep = 10.0f;

// Picks the limited target for the phase. Descent, and any other value, falls to descentLimited.
const SpeedTarget& phaseTarget(const SpeedTargets& targets, FlightPhasePages::Phase phase) {
    switch (phase) {
    case FlightPhasePages::Phase::Climb:
        return targets.climbLimited;
    case FlightPhasePages::Phase::Cruise:
        return targets.cruiseLimited;
    default:
        return targets.descentLimited;
    }
}

// Green text with the same two flags every value on these pages uses.
void putGreen(CduScreen& screen, int32_t row, int32_t column, const std::string& text) {
    screen.putText(row, column, text, CduColour::Green, true, false);
}

} // namespace

// Only CRUISE gets a sub page pointer, because only it turns between sub pages.
void FlightPhasePages::registerPages() {
    bindPage(fms.pages()[kClimb], *this, &FlightPhasePages::drawClimb,
             &FlightPhasePages::onClimbKey);
    bindPage(fms.pages()[kCruise], *this, &FlightPhasePages::drawCruise,
             &FlightPhasePages::onCruiseKey);
    bindPage(fms.pages()[kDescent], *this, &FlightPhasePages::drawDescent,
             &FlightPhasePages::onDescentKey);
    fms.pages()[kCruise].subPage = &cruiseSubPage;
}

// Null when the FMS has no owning aircraft. altitude and zuluSeconds then read 0.
const Adc* FlightPhasePages::adc() const {
    const Aircraft* aircraft = fms.owner();
    return aircraft ? aircraft->adc() : nullptr;
}

double FlightPhasePages::altitude() const {
    const Adc* air = adc();
    return air ? air->indicatedAltitude : 0.0;
}

double FlightPhasePages::zuluSeconds() const {
    const Adc* air = adc();
    return air ? air->zuluSeconds : 0.0;
}

// Requires a position before the route's end, FMS predictions, and at least one leg.
// bottomOfDescentLeg depends on that last condition.
bool FlightPhasePages::predictionsAvailable() const {
    return activeFlightPlan.isBeforeRouteEnd() && fms.predictionsAvailable() &&
           !activeFlightPlan.legs.empty();
}

// Starts from the tighter of VMO and the gear limit, or from Adc::vmo without air data, and from
// the target Mach. Each later step can only lower these values.
FlightPhasePages::SpeedCommand FlightPhasePages::pageSpeedCommand(Phase phase,
                                                                  double altitude) const {
    const PerfInit& perf = fms.perfInit();
    const SpeedTarget& target = phaseTarget(fms.speedTargets(), phase);
    const Adc* air = adc();
    const FlightPlan& plan = activeFlightPlan;
    double speed = air ? std::min(air->maxOperatingSpeed, air->gearLimitSpeed) : Adc::vmo;
    auto mach = static_cast<float>(target.mach);
    // Pattern and constraint speeds apply only while the active leg index lies inside the plan.
    if (plan.activeLeg < plan.legCount()) {
        const FlightPlanLeg& active = plan.legs[plan.activeLeg];
        const FlightPlanLeg& leg = plan.legs[std::min<size_t>(plan.activeLeg, plan.legCount() - 1)];
        const LnavState* lnav = fms.lnavState();
        // An upcoming hold or orbit counts only with valid LNAV data and at most
        // kPatternLeadSeconds to go.
        const bool patternAhead = lnav && lnav->valid && lnav->timeToGo <= kPatternLeadSeconds;
        // Inside a hold or an orbit, its speed replaces the airframe limit outright, and it may be
        // higher than that limit.
        if (active.holding.entered) {
            speed = active.holding.defaultSpeed;
        } else if (leg.isHoldLeg() && patternAhead) {
            speed = active.holding.defaultSpeed;
        } else if (plan.orbit.entered) {
            speed = plan.orbit.speed;
        } else if (active.orbit.active && patternAhead) {
            speed = active.orbit.speed;
        }
        // A leg constraint caps the speed when it gives one. Otherwise a non-zero Mach caps the
        // Mach.
        if (active.vnav.hasSpeed) {
            if (active.vnav.speed != 0) {
                speed = std::min<double>(speed, active.vnav.speed);
            } else if (active.vnav.mach != 0.0f) {
                mach = std::min(mach, active.vnav.mach);
            }
        }
    }
    // Example: spdLim 250 and altLim 10000. In descent, below 12000 ft the speed is capped at 240.
    // In climb or cruise, the cap applies below 10000 ft.
    const int32_t limitAltitude = perf.altLim + (phase == Phase::Descent ? kDescentLimitMargin : 0);
    if (perf.spdLim > 0 && altitude < limitAltitude) {
        speed = std::min<double>(speed, perf.spdLim - kSpeedLimitMargin);
    }
    const Aircraft* aircraft = fms.owner();
    const Mechanisation* flaps = aircraft ? aircraft->mechanisation() : nullptr;
    // Extended flaps cap the speed at the flap limit, but only when air data is present.
    if (flaps && flaps->flapAngle != 0.0f && air) {
        speed = std::min<double>(speed, air->flapLimitSpeed);
    }
    speed = std::min<double>(speed, target.ias);
    SpeedCommand command;
    // The speed is truncated, not rounded: 249.9 shows 249.
    command.speed = static_cast<int32_t>(std::trunc(speed));
    command.mach = std::min(static_cast<double>(mach), target.mach);
    // The Mach is converted to CAS at the same altitude, so drawSpeedCommand can tell which of the
    // two limits.
    command.machCas =
        static_cast<int32_t>(std::trunc(casFromMachAtAltitude(command.mach, altitude)));
    return command;
}

// The value that limits gets the true flag: the speed when it is below the Mach's CAS, otherwise
// the Mach. Example: "280" fills columns 1 to 3, the slash goes at column 4 and the Mach starts at
// column 5.
void FlightPhasePages::drawSpeedCommand(const SpeedCommand& command) const {
    CduScreen& screen = fms.screen();
    const std::string speed = FmsParser::formatInteger(command.speed);
    const bool speedLimits = command.speed < command.machCas;
    const auto slash = static_cast<int32_t>(speed.size()) + 1;
    screen.putText(4, 1, speed, CduColour::Cyan, speedLimits, false);
    screen.putText(4, slash, "/", CduColour::Cyan, true, false);
    screen.putText(4, slash + 1, FmsParser::formatMach(command.mach), CduColour::Cyan, !speedLimits,
                   false);
}

// Airborne, the value shows ETE/clock time with a Z, ending at column 22. On the ground, it shows
// only ETE/ and ends at column 17.
void FlightPhasePages::drawTimeTo(double seconds, double timeOfDay) const {
    const std::string time = FmsParser::formatElapsedTime(seconds) + "/";
    if (fms.airborne) {
        valueEndingAt(fms.screen(), 2, 22, time + FmsParser::formatClockTime(timeOfDay) + "Z",
                      CduColour::Green);
    } else {
        valueEndingAt(fms.screen(), 2, 17, time, CduColour::Green);
    }
}

// Row 0 holds the schedule, right-aligned at endColumn, with the phase name ending at column 19.
// These pages always show page 1 of 1.
void FlightPhasePages::drawSchedule(int32_t speed, double mach, int32_t endColumn,
                                    const char* phase) const {
    CduScreen& screen = fms.screen();
    valueEndingAt(screen, 0, endColumn,
                  FmsParser::formatInteger(speed) + "/" + FmsParser::formatMach(mach) + "M",
                  CduColour::Cyan);
    screen.putTextRight(0, 19, phase, CduColour::White, true, false);
    screen.drawPageNumber(1, 1);
}

// Distance flown past the top of climb clamps to 0, not a negative value.
double FlightPhasePages::distanceToTopOfClimb() const {
    return std::max(0.0, static_cast<double>(fms.predictions().route[PerfPrediction::TocDistance]) -
                             fms.routeDistanceFlown());
}

void FlightPhasePages::drawClimb() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    drawSchedule(perf.isManualClimb ? perf.manualClimbIas : perf.defaultClimbIas,
                 perf.isManualClimb ? perf.manualClimbMach : perf.defaultClimbMach, 12, "CLIMB");
    label(screen, 1, 2, "TOC ALT");
    labelEndingAt(screen, 1, 21, "ETE/ETA");
    label(screen, 3, 2, "SPD CMD");
    label(screen, 5, 2, "DTG<\u2013\u2013TOC\u2013\u2013>FUEL REM");
    screen.drawLeftPrompt("TAKEOFF", false, 7);
    screen.drawRightPrompt("CRUISE", false, 7);
    // Without predictions, the page shows only its labels, its prompts and kNotInitialized.
    if (!predictionsAvailable()) {
        putGreen(screen, 2, 4, kNotInitialized);
        return;
    }
    // Once cruise is reached, the page shows PAST and no other values.
    if (perf.cruiseReached) {
        valueEndingAt(screen, 2, 21, "PAST", CduColour::Green);
        return;
    }
    const PerfPrediction& p = fms.predictions().route;
    screen.putText(
        2, 1, fms.parser().formatAltitude(static_cast<int32_t>(p[PerfPrediction::ClimbAltitude])),
        CduColour::Cyan, true, false);
    const double time = timeToTopOfClimb(fms, fms.lnavState());
    drawTimeTo(time, time + zuluSeconds());
    drawSpeedCommand(pageSpeedCommand(Phase::Climb, altitude()));
    putGreen(screen, 6, 1, FmsParser::formatLongDistance(distanceToTopOfClimb()));
    valueEndingAt(screen, 6, 22,
                  FmsParser::formatThousands(p[PerfPrediction::TocFuelOnBoard], fms.fuelUseKg),
                  CduColour::Green);
}

// Walks the legs from the active one, adding path lengths to the active leg's start distance,
// until it reaches the leg that holds the top of descent. It then returns the first leg from there
// with an altitude constraint, or the last leg. Example: the active leg starts at 100 with legs of
// 30 and 40, and TOD is at 150. 150 is at least 130, so the walk moves one leg on. 150 is under
// 170, so the search starts at the next leg. The plan must have at least one leg, or last
// underflows.
std::size_t FlightPhasePages::bottomOfDescentLeg() const {
    const FlightPlan& plan = activeFlightPlan;
    const double todDistance = fms.predictions().route[PerfPrediction::TodDistance];
    const std::size_t last = plan.legCount() - 1;
    // As the top of descent's distance, the legs count from the route's start along their paths.
    double legEnd = plan.legStartDistance(plan.activeLeg);
    std::size_t i = plan.activeLeg;
    while (i < plan.legCount() && todDistance >= legEnd + plan.legs[i].pathLength()) {
        legEnd += plan.legs[i].pathLength();
        ++i;
    }
    // The index is clamped to the last leg, so a TOD beyond the route still searches the final
    // leg.
    for (std::size_t b = std::min(i, last); b < plan.legCount(); ++b) {
        if (plan.constraints(b).hasAltitude) {
            return b;
        }
    }
    return last;
}

double FlightPhasePages::distanceToBottomOfDescent(std::size_t bottom) const {
    const FlightPlan& plan = activeFlightPlan;
    // As PROGRESS counts to its destination: the legs flown lie behind the TO line's distance.
    double distance = fms.routePosition().toActiveFix;
    // When the bottom is the active leg itself, only the distance to the active fix counts.
    for (std::size_t i = plan.activeLeg + 1; i <= bottom; ++i) {
        distance += plan.legs[i].pathLength();
    }
    return distance;
}

void FlightPhasePages::drawDescent() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    drawSchedule(perf.descentSpeed(Adc::vmo), perf.descentMach(Adc::mmo), 10, "DESCENT");
    label(screen, 1, 2, "BOD ALT");
    labelEndingAt(screen, 1, 21, "ETE/ETA");
    label(screen, 3, 2, "SPD CMD");
    labelEndingAt(screen, 3, 22, "ANGLE");
    label(screen, 5, 2, "DTG<\u2013\u2013BOD\u2013\u2013>FUEL REM");
    screen.drawLeftPrompt("CRUISE", false, 7);
    screen.drawRightPrompt("LANDING", false, 7);
    if (!predictionsAvailable()) {
        putGreen(screen, 2, 4, kNotInitialized);
        return;
    }
    const std::size_t b = bottomOfDescentLeg();
    screen.putText(2, 1, fms.parser().formatAltitude(activeFlightPlan.constraints(b).altitude),
                   CduColour::Cyan, true, false);
    // The ETA is the ETE shown from now, as on CLIMB: the leg's own ETA counted LNAV's straight
    // distance to the active fix where the drawn path beside it is longer or shorter.
    const double time = timeToBottomOfDescent(fms, fms.lnavState(), b);
    drawTimeTo(time, time + zuluSeconds());
    // Before descent starts, the command is computed at the cruise altitude rather than the
    // current one.
    const double h = perf.descentStarted ? altitude() : fms.cruiseAltitude();
    drawSpeedCommand(pageSpeedCommand(Phase::Descent, h));
    valueEndingAt(screen, 4, 23, FmsParser::formatOneDecimal(activeFlightPlan.planned(b).pathAngle),
                  CduColour::Cyan);
    putGreen(screen, 6, 1, FmsParser::formatDistance(distanceToBottomOfDescent(b)));
    valueEndingAt(screen, 6, 22,
                  FmsParser::formatThousands(activeFlightPlan.planned(b).prediction.fuelRemaining,
                                             fms.fuelUseKg),
                  CduColour::Green);
}

void FlightPhasePages::drawCruise() const {
    CduScreen& screen = fms.screen();
    static constexpr const char* kTitles[] = {"LONG RANGE CRUISE", "MAX END CRUISE",
                                              "MAX SPEED CRUISE", "MANUAL CRUISE"};
    const int32_t mode = fms.perfInit().cruizeMode;
    // A mode outside 0 to 3 draws no title.
    if (mode >= 0 && mode <= 3) {
        screen.drawTitle(kTitles[mode]);
    }
    screen.drawPageNumber(cruiseSubPage, cruisePageCount);
    screen.drawLeftPrompt("CLIMB", false, 7);
    screen.drawRightPrompt("DESCENT", false, 7);
    // Sub page 1 shows the steps. Any other sub page shows the range.
    if (cruiseSubPage == 1) {
        drawCruiseStepSubPage();
    } else {
        drawCruiseRangeSubPage();
    }
}

// The highest Mach the page commands at the cruise level: MMO, or the airframe's VMO as a Mach
// where it is the lower (a manual M.74 at FL120 is 399 kt), cut to the hundredth the page shows.
double FlightPhasePages::maximumMachAt(double altitude) {
    const double mach = std::min<double>(Adc::mmo, Adc::machFromCasAtAltitude(Adc::vmo, altitude));
    // Example: a Mach of 0.789 shows as 0.78.
    return std::floor(mach * 100.0) / 100.0;
}

void FlightPhasePages::drawCruiseStepSubPage() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    label(screen, 1, 1, "CRZ ALT");
    label(screen, 1, 12, "OPT");
    labelEndingAt(screen, 1, 21, "STEP");
    label(screen, 3, 1, "SPD CMD");
    label(screen, 3, 10, "STEP ETE/ETA");
    label(screen, 5, 2, "DTG<\u2013STEP\u2013\u2013>FUEL REM");
    if (!predictionsAvailable()) {
        putGreen(screen, 2, 4, kNotInitialized);
        return;
    }
    const FmsParser& parser = fms.parser();
    // What is flown, where PERFORMANCE INIT shows what the crew typed: a step climb moves it.
    const int32_t cruise = fms.cruiseAltitude();
    screen.putText(2, 0, parser.formatAltitude(cruise), CduColour::Cyan, true, false);
    screen.putText(2, 11, parser.formatAltitude(fms.speedTargets().optimumAltitude),
                   CduColour::Cyan, true, false);
    valueEndingAt(screen, 2, 22, parser.formatAltitude(cruise + perf.stepIncrement),
                  CduColour::Cyan);
    // Below the cruise level, the command is computed at cruise altitude.
    const double level = std::max<double>(altitude(), cruise);
    const SpeedCommand command = pageSpeedCommand(Phase::Cruise, level);
    const SpeedTarget& target = fms.speedTargets().cruiseLimited;
    std::string shown;
    // With only an IAS target, the page shows the speed. With only a Mach target, it shows the
    // cruise Mach capped at maximumMachAt. With both, it shows whichever limits, as in
    // drawSpeedCommand.
    if (target.ias > 0 && target.mach <= 0.0) {
        shown = FmsParser::formatInteger(command.speed);
    } else if (target.ias <= 0 && target.mach > 0.0) {
        shown = FmsParser::formatMach(std::min(perf.cruiseMach(Adc::mmo), maximumMachAt(level)));
    } else {
        shown = command.speed < command.machCas ? FmsParser::formatInteger(command.speed)
                                                : FmsParser::formatMach(command.mach);
    }
    screen.putText(4, 0, shown, CduColour::Cyan, true, false);
    // Step ETE/ETA values appear only when the plan's step climb is flown.
    if (activeFlightPlan.stepClimb().flown()) {
        drawStepClimb();
    }
}

void FlightPhasePages::drawStepClimb() const {
    CduScreen& screen = fms.screen();
    label(screen, 3, 10, "STEP ETE/ETA");
    // A step point at or behind the distance flown shows PAST.
    if (activeFlightPlan.stepClimb().distance - fms.routeDistanceFlown() <= 0.0) {
        valueEndingAt(screen, 4, 22, "PAST", CduColour::Green);
        return;
    }
    const std::optional<double> time = timeToStepClimb(fms, fms.lnavState());
    // Without a computed time, the label stays and no value is drawn.
    if (!time) {
        return;
    }
    const std::string ete = FmsParser::formatElapsedTime(*time) + "/";
    if (fms.airborne) {
        valueEndingAt(screen, 4, 22, ete + FmsParser::formatClockTime(*time + zuluSeconds()) + "Z",
                      CduColour::Green);
    } else {
        valueEndingAt(screen, 4, 17, ete, CduColour::Green);
    }
}

// Returns an empty prediction unless the fuel on board is above the reserve. The !(>) test also
// returns empty when either value is NaN.
LegPrediction FlightPhasePages::rangeToReserve() const {
    const PerfInit& perf = fms.perfInit();
    const FlightPlan& plan = activeFlightPlan;
    LegPrediction total;
    const float reserve = fms.predictions().route[PerfPrediction::ReserveFuel];
    const auto fuel = static_cast<float>(perf.fuelWeight);
    if (!(fuel > reserve)) {
        return total;
    }
    // Each piece flies the great-circle course from origin to destination, with no wind.
    const double course = GcNav(plan.org.latitude, plan.org.longitude)
                              .courseTo(plan.dest.latitude, plan.dest.longitude);
    SpeedEnvelope envelope;
    SpeedSchedules schedules(perf, fms.vnav().cruiseLevel(), envelope);
    PlanSpeedSchedule schedule(schedules, perf, envelope, plan);
    schedule.setLeg(plan.activeLeg);
    // The air the route's predictions take, in still air: the range is read along no route.
    PerfConditions conditions = fms.predictionAir();
    const auto grossWeight = static_cast<float>(perf.grossWeight());
    // Adds pieces while the fuel used stays below the fuel above reserve, up to kMaxRangeSteps
    // pieces, lowering the weight by the fuel used so far. The last piece can go past the reserve.
    // Example: fuel 3000 and reserve 1000, with 150 per piece. After 13 pieces the total is 1950,
    // still under 2000, so a 14th piece runs and ends at 2100.
    for (int32_t step = 0; step < kMaxRangeSteps && fuel - reserve > total.fuel; ++step) {
        LegPrediction piece;
        fms.performance().legPrediction(piece, conditions.cruiseAltitude, grossWeight - total.fuel,
                                        static_cast<float>(course), kRangeStep, PerfWind{},
                                        conditions, schedule);
        total.add(piece);
    }
    return total;
}

void FlightPhasePages::drawCruiseRangeSubPage() const {
    CduScreen& screen = fms.screen();
    const PerfInit& perf = fms.perfInit();
    label(screen, 1, 2, "RANGE<\u2013RESERVE\u2013>TIME");
    label(screen, 5, 2, "DTG<\u2013\u2013TOD\u2013\u2013>FUEL REM");
    if (!predictionsAvailable()) {
        putGreen(screen, 2, 4, kNotInitialized);
        return;
    }
    // Once descent has started, only the labels and prompts remain on this sub page.
    if (perf.descentStarted) {
        return;
    }
    const LegPrediction range = rangeToReserve();
    putGreen(screen, 2, 1, FmsParser::formatDistance(range.distance));
    valueEndingAt(screen, 2, 22, FmsParser::formatElapsedTime(range.time), CduColour::Green);
    const PerfPrediction& p = fms.predictions().route;
    // The distance to the top of descent clamps at 0 once it is passed.
    putGreen(
        screen, 6, 1,
        FmsParser::formatLongDistance(std::max(
            0.0, static_cast<double>(p[PerfPrediction::TodDistance]) - fms.routeDistanceFlown())));
    valueEndingAt(screen, 6, 22,
                  FmsParser::formatThousands(p[PerfPrediction::TodFuelOnBoard], fms.fuelUseKg),
                  CduColour::Green);
}

void FlightPhasePages::onClimbKey(int32_t key) {
    if (key == kL4) {
        fms.setPage(kTakeoff, 1);
    } else if (key == kR4) {
        fms.setPage(kCruise, 1);
    }
}

void FlightPhasePages::onCruiseKey(int32_t key) {
    // Sub page keys are handled before the prompts, so a key that turns the page never also
    // changes page.
    if (turnSubPage(key, cruiseSubPage, cruisePageCount)) {
        return;
    }
    if (key == kL4) {
        fms.setPage(kClimb, 1);
    } else if (key == kR4) {
        fms.setPage(kDescent, 1);
    }
}

void FlightPhasePages::onDescentKey(int32_t key) {
    if (key == kL4) {
        fms.setPage(kCruise, 1);
    } else if (key == kR4) {
        fms.setPage(kLanding, 1);
    }
}

} // namespace tavi

/*
 * Draws and handles the ORBIT and PROCEDURE TURN pages, which both edit the pattern data of the
 * leg that PatternPages selects. Scratchpad entries pass through takeEntry, which parses them into
 * the leg's OrbitPattern or ProcedureTurn. ORBIT activation marks the orbit active and
 * recalculates the plan. PROCEDURE TURN recomputes the turn's geometry after each valid entry. On
 * activation it removes any earlier turn at the fix and adds a new one anchored on a computed
 * pilot point. Both pages finish on the pattern pages' return page.
 */
#include "cdu/pages/OrbitPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PatternPages.h"
#include "cdu/records/ActiveFplPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/Angles.h"

namespace tavi {

using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;

namespace {

constexpr const char* kNoValue = "\u2013\u2013\u2013";
// A turn whose extent exceeds this many miles has its angle, time and distance lines drawn with
// the last putText flag set.
constexpr double kBoundaryNm = 10.0;
// Speed limit handed to addProcedureTurn with the new turn.
constexpr int32_t kProcedureTurnSpeedLimit = 170;

} // namespace

void OrbitPages::registerPages() {
    Fms::CduPageEntry& orbit = fms.pages()[cdu_page::kOrbit];
    orbit.draw = [this] {
        drawOrbitPage();
    };
    orbit.onKey = [this](int32_t key) {
        onOrbitKey(key);
    };
    Fms::CduPageEntry& turn = fms.pages()[cdu_page::kProcedureTurn];
    turn.draw = [this] {
        drawProcedureTurnPage();
    };
    turn.onKey = [this](int32_t key) {
        onProcedureTurnKey(key);
    };
}

// On an empty scratchpad it returns false without a message, so the key changes nothing. A failed
// parse shows the invalid entry message and keeps the text. The scratchpad is taken only when
// apply succeeds.
template <class Apply>
bool OrbitPages::takeEntry(Apply apply) {
    const std::string entry = fms.scratchPad().text();
    if (entry.empty()) {
        return false;
    }
    if (!apply(entry)) {
        fms.showMessage(kInvalidEntry, 0);
        return false;
    }
    fms.takeScratchpad();
    return true;
}

void OrbitPages::drawOrbitPage() const {
    CduScreen& screen = fms.screen();
    const FlightPlanLeg& leg = PatternPages::selectedLeg(fms);
    const OrbitPattern& orbit = leg.orbit;
    screen.drawTitle("ORBIT");
    screen.drawPageNumber(1, 1);
    label(screen, 1, 2, "ORBIT FIX");
    labelEndingAt(screen, 1, 22, "RADIUS");
    screen.putText(2, 1, leg.wpt.ident, CduColour::Green, true, false);
    // A radius or speed of zero or less shows as dashes.
    valueEndingAt(screen, 2, 23,
                  orbit.radius > 0.0 ? FmsParser::formatDistance(orbit.radius) : kNoValue,
                  CduColour::Green);
    label(screen, 3, 1, "SPEED");
    screen.putText(4, 0, "MAX END", CduColour::White, true, false);
    valueEndingAt(screen, 4, 19, "OR", CduColour::White);
    valueEndingAt(screen, 4, 23, orbit.speed > 0 ? FmsParser::formatInteger(orbit.speed) : kNoValue,
                  CduColour::Green);
    label(screen, 5, 2, "DIRECTION");
    // The chosen direction is shown large; the other is shown small after OR as the alternative R3
    // toggles to.
    screen.putText(6, 1, orbit.rightTurns ? "CW" : "CCW", CduColour::Green, true, false);
    valueEndingAt(screen, 6, 18, "OR", CduColour::White);
    labelEndingAt(screen, 6, 22, orbit.rightTurns ? "CCW" : "CW");
    screen.drawRightPrompt("", false, 6);
    screen.drawLeftPrompt("CLEAR", false, 7);
    screen.drawRightPrompt("ACTIVATE", false, 7);
}

void OrbitPages::onOrbitKey(int32_t key) {
    FlightPlanLeg& leg = PatternPages::selectedLeg(fms);
    OrbitPattern& orbit = leg.orbit;
    switch (key) {
    case kR1:
        takeEntry([&](const std::string& entry) {
            return FmsParser::parseOrbitRadius(entry, orbit.radius);
        });
        break;
    case kR2:
        takeEntry(
            [&](const std::string& entry) { return FmsParser::parseSpeed(entry, orbit.speed); });
        break;
    case kR3:
        orbit.rightTurns = !orbit.rightTurns;
        break;
    case kL4:
        // CLEAR resets the whole orbit to its defaults and recalculates, so the leg's path no
        // longer includes an orbit.
        orbit = OrbitPattern();
        PatternPages::selectedPlan(fms).recalculate(fms.planContext());
        fms.cduPages().patternPages().showReturnPage();
        break;
    case kR4:
        // Activation needs a positive radius; otherwise the key does nothing.
        if (orbit.radius > 0.0) {
            leg.trmLeg.flyOver = false;
            orbit.active = true;
            // The leg's path ends with the turn onto the orbit's circle.
            PatternPages::selectedPlan(fms).recalculate(fms.planContext());
            fms.cduPages().patternPages().showReturnPage();
        }
        break;
    default:
        break;
    }
}

void OrbitPages::drawProcedureTurnPage() const {
    CduScreen& screen = fms.screen();
    const FlightPlanLeg& leg = PatternPages::selectedLeg(fms);
    const ProcedureTurn& turn = leg.pcdrTurn;
    const bool magnetic = fms.heading.activeMag;
    // Courses are shown in the heading reference in use, magnetic or true.
    const double course = magnetic ? turn.magneticCourse : turn.trueCourse;
    // The angled leg turns right of the outbound course while the record's side flag is set.
    const bool right = turn.turnLeft != 0;
    const bool beyond = turn.extent > kBoundaryNm;
    const bool byTime = turn.timeMode != 0;
    screen.drawTitle("PROCEDURE TURN");
    screen.drawPageNumber(1, 1);
    label(screen, 1, 2, "PT FIX BOUNDARY DIST");
    screen.putText(2, 1, leg.wpt.ident, CduColour::Green, true, false);
    screen.putTextRight(2, 23, "10.0NM", CduColour::Green, false, false);
    label(screen, 3, 1, "PT ANG(CRS) OUTBD TIME");
    // normalize360 brings the result back into range. Example: a course of 350 plus a 45-degree
    // angle gives 035.
    const double angledCourse =
        normalize360(right ? course + turn.turnAngle : course - turn.turnAngle);
    screen.putText(4, 0,
                   FmsParser::formatTurnAngle(turn.turnAngle, right) + "(" +
                       FmsParser::formatCourse(angledCourse, !magnetic) + ")",
                   CduColour::Green, false, beyond);
    // Time and distance are both shown; the one that defines the leg, according to timeMode, is
    // large.
    screen.putTextRight(4, kLastColumnEnd, FmsParser::formatDistance(turn.outboundTime) + "MIN",
                        CduColour::Green, byTime, beyond);
    label(screen, 5, 1, "INBD CRS");
    labelEndingAt(screen, 5, 22, "OUTBD DIST");
    // The inbound course is the course turned by 180 degrees.
    screen.putText(6, 0, FmsParser::formatCourse(normalize360(course + 180.0), !magnetic),
                   CduColour::Green, false, false);
    screen.putTextRight(6, kLastColumnEnd, FmsParser::formatDistance(turn.outboundDistance) + "NM",
                        CduColour::Green, !byTime, beyond);
    // ACTIVATE appears only after a valid entry has set modified.
    if (turn.modified != 0) {
        screen.drawRightPrompt("ACTIVATE", false, 7);
    }
}

void OrbitPages::onProcedureTurnKey(int32_t key) {
    FlightPlanLeg& leg = PatternPages::selectedLeg(fms);
    ProcedureTurn& turn = leg.pcdrTurn;
    bool taken = false;
    switch (key) {
    case kL2:
        taken = takeEntry([&](const std::string& entry) {
            bool right = false;
            if (!FmsParser::parseTurnAngle(entry, turn.turnAngle, right)) {
                return false;
            }
            // turnLeft stores the parsed right flag, matching how drawProcedureTurnPage reads it.
            turn.turnLeft = right ? 1 : 0;
            return true;
        });
        break;
    case kR2:
        taken = takeEntry([&](const std::string& entry) {
            if (!FmsParser::parseHoldLegTime(entry, turn.outboundTime)) {
                return false;
            }
            turn.timeMode = 1;
            // Distance follows from time at the turn's speed. Example: speed 180 and 2 minutes
            // give 180 / kMinutesPerHour * 2.
            turn.outboundDistance = turn.speed / kMinutesPerHour * turn.outboundTime;
            return true;
        });
        break;
    case kR3:
        taken = takeEntry([&](const std::string& entry) {
            if (!FmsParser::parseHoldLegDistance(entry, turn.outboundDistance)) {
                return false;
            }
            turn.timeMode = 0;
            // Time follows from distance the inverse way, and timeMode 0 marks distance as the
            // defining value.
            turn.outboundTime = turn.outboundDistance / turn.speed * kMinutesPerHour;
            return true;
        });
        break;
    case kR4:
        activateProcedureTurn();
        break;
    default:
        break;
    }
    // Geometry is recomputed from the fix only after a valid entry, and modified is set so
    // ACTIVATE shows.
    if (taken) {
        turn.compute(leg.wpt.latitude, leg.wpt.longitude);
        turn.modified = 1;
    }
}

void OrbitPages::activateProcedureTurn() {
    FlightPlan& plan = PatternPages::selectedPlan(fms);
    const int32_t line = fms.activeFplPage().selectedLine;
    // Without a designated leg nothing is built; the page just returns.
    if (!PatternPages::designatesLeg(fms)) {
        fms.cduPages().patternPages().showReturnPage();
        return;
    }
    // The selected line counts from 1 and the legs from 0.
    const auto fixIndex = static_cast<std::size_t>(line - 1);
    const ProcedureTurn& previous = plan.legs[fixIndex].pcdrTurn;
    // An earlier turn at this fix that is active and at phase 0 has its legs removed first, and
    // the pilot points of the removed fixes are released.
    if (previous.active != 0 && previous.procedureTurnPhase == 0) {
        std::vector<Waypoint> removed;
        plan.removeProcedureTurnLegs(fixIndex, removed, fms.planContext());
        for (const Waypoint& fix : removed) {
            fms.releasePilotPoint(fix);
        }
    }
    // Leg references are taken again here because the removal above may have changed plan.legs.
    const Waypoint& fix = plan.legs[fixIndex].wpt;
    // The turn is built on a copy of the leg's record, which is what addProcedureTurn receives.
    ProcedureTurn turn = plan.legs[fixIndex].pcdrTurn;
    turn.active = 1;
    turn.compute(fix.latitude, fix.longitude);
    turn.modified = 0;
    turn.procedureTurnPhase = 0;

    // The turn's point at index kMinuteBeyond becomes a computed pilot point. It is named in the
    // intercept family and takes its variation from the plan context.
    PilotPoint point;
    point.ppType = kComputedPoint;
    point.ident = fms.activeFplPage().nextPointName(PointFamily::Intercept, fms.pilotPoints());
    point.latitude = turn.pointLatitudes[ProcedureTurn::kMinuteBeyond];
    point.longitude = turn.pointLongitudes[ProcedureTurn::kMinuteBeyond];
    point.variation = fms.planContext().magneticVariation(point.latitude, point.longitude);
    // The point is added before addProcedureTurn and removed again if the plan refuses the turn,
    // so a refused turn leaves no point behind.
    fms.pilotPoints().add(point);
    if (!plan.addProcedureTurn(fixIndex, turn, point, kProcedureTurnSpeedLimit,
                               fms.planContext())) {
        fms.pilotPoints().remove(point.ident);
    }
    fms.cduPages().patternPages().showReturnPage();
}

} // namespace tavi

// ACTIVE FLT PLAN: its drawing and its keys.
#include "cdu/pages/ActiveFlightPlanPage.h"

#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/CommandedSpeed.h"
#include "cdu/pages/FlightPlanListPage.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PatternPages.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/SimulatorPlanImport.h"
#include "cdu/pages/VerticalEntry.h"
#include "cdu/pages/WaypointEntry.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace tavi {

namespace {

// Right-aligned text on the data rows is anchored at the screen's last column, so every right-side
// field is laid out leftward from this edge.
constexpr int32_t kColumns = CduScreen::kColumns;
// The speed placeholder on a leg's data row when there is no speed to show.
constexpr char kThreeDashes[] = "\u2013\u2013\u2013";
// While a prediction run is this recent, the predicted values it replaces show as hyphens.
constexpr uint32_t kFreshPredictionMs = 2000;
// Shown large in place of a predicted altitude for kFreshPredictionMs after a prediction run. The
// entered constraints are drawn as usual meanwhile.
constexpr char kFreshAltitude[] = "-----";
// Shown in place of a predicted speed during the same fresh window. It also suppresses the
// vertical-speed text on the label row.
constexpr char kFreshSpeed[] = "---";
// The leg's time ends just before this column of its data row.
constexpr int32_t kLegTimeEnd = 12;
// A splice's read progress on a line's label row, up to "10000/10000", clear of the DEST label.
constexpr int32_t kSpliceProgressColumn = 8;
// "10000/10000" is eleven characters. Padding every progress text to that width makes it always
// fill the same columns, from kSpliceProgressColumn up to column 19.
constexpr int32_t kSpliceProgressWidth = 11;
// Drawn as the whole SPD CMD field when VNAV commands no speed. It keeps the speed/Mach shape of a
// real command.
constexpr char kNoSpeedCommand[] = "\u2013\u2013\u2013/\u2013\u2013\u2013\u2013\u2013";
// Five dashes and a space fill columns 0 to 5 on row 1, so the DIRECT banner drawn at column 6
// follows them directly.
constexpr char kDirectDashes[] = "\u2013\u2013\u2013\u2013\u2013 ";
// Refusal shown when a DELETE on a line is not allowed.
constexpr char kInvalidDelete[] = "INVALID DELETE";
// Shown when a direct-to cannot be flown, or when a right key is pressed while direct mode is up.
constexpr char kInvalidDirectTo[] = "INVALID DIRECT TO";
// In the air, the ARRIVAL prompt appears once the remaining route is at most this many nautical
// miles.
constexpr double kArrivalPromptDistance = 200.0;
// MISSED APRCH is offered only while LNAV flies an approach and the radio altimeter reads below
// this many feet.
constexpr double kMissedApproachRadioAltitude = 2500.0;
// On the ground, CLEAR FPL appears once this many milliseconds of sim time have passed since
// landing, unless the plans were already cleared.
constexpr uint32_t kClearPlanAfterLandingMs = 30000;
// The exit-hold and leave-orbit prompts and the pattern-delete refusal depend on the time to the
// active fix falling inside this many seconds.
constexpr double kMinuteSeconds = 60.0;

// Layout widths use the screen's character count, not std::string::size. The dash, arrow and
// degree texts here are multi-byte UTF-8, so byte counts would shift the right-aligned fields.
int32_t widthOf(const std::string& text) {
    return CduScreen::characterCount(text);
}

// A leg counts as constrained when its planned constraint kind is nonzero or it carries an
// altitude. An empty right key then copies that constraint to the scratchpad.
bool hasAltitudeConstraint(const PlannedLeg& planned) {
    return planned.kind != 0 || planned.hasAltitude;
}

} // namespace

bool ActiveFlightPlanPage::onGround() const {
    return !fms.airborne;
}

// True only for a time to go from 0 to 60 s inclusive. A negative value never qualifies, so 45 s
// gives true while 61 s and -1 give false.
bool ActiveFlightPlanPage::withinAMinute() const {
    const double timeToGo = fms.lnavState()->timeToGo;
    return timeToGo >= 0.0 && timeToGo <= kMinuteSeconds;
}

// Subtracts the legs already flown and the distance flown along the active leg from the plan's
// total. For example, a total of 300 nm with legs of 40 and 60 nm behind active leg 2 and 10 nm
// along it leaves 300 - 100 - 10 = 190 nm. The loop stops at legCount, so an active index past the
// end subtracts every leg.
double ActiveFlightPlanPage::distanceToDestination(const FlightPlan& plan) const {
    double behind = 0.0;
    for (std::size_t i = 0; i < plan.activeLeg && i < plan.legCount(); ++i) {
        behind += plan.legs[i].distance;
    }
    return plan.totalDistance - behind - fms.lnavState()->legAlongTrack;
}

// Draws the start layout until the active plan has both an origin and a destination. For any other
// shown plan only the page number and the bottom prompts are drawn; the numbered lines appear only
// for the active plan.
void ActiveFlightPlanPage::draw() {
    ActiveFplPage& page = fms.activeFplPage();
    // Runs before any drawing so that the sub-page used for the first line index below is valid.
    page.keepSubPageInRange();
    if (!activeFlightPlan.hasOriginAndDestination()) {
        drawStartLayout();
        return;
    }
    fms.screen().drawPageNumber(page.subPage, ActiveFplPage::pageCount());
    const FlightPlan& plan = ActiveFplPage::planAt(page.shownPlan());
    if (page.shownPlan() == ActiveFplPage::kActivePlan) {
        fms.screen().putTextRight(0, 14, "ACTIVE FLT ", CduColour::White, true, false);
        fms.screen().putText(0, 14, "PLAN", CduColour::White, true, false);
        const int32_t lines = ActiveFplPage::activeLineCount();
        const int32_t first = ActiveFplPage::kLinesPerSubPage * (page.subPage - 1);
        // Cleared on every draw so that drawLegLabel fetches the active fix's ETA at most once per
        // draw. All of this draw's leg lines then share that one value.
        activeFixEta.reset();
        for (int32_t i = first; i < first + ActiveFplPage::kLinesPerSubPage && i < lines; ++i) {
            drawLine(plan, i, 2 * (i % ActiveFplPage::kLinesPerSubPage) + 1);
        }
    }
    drawBottomPrompts(plan);
}

// The empty-plan layout. Its prompts pair with onNoFlightPlanKey: the left keys are ORIGIN, LOAD
// FS FPL and FPL LIST, and the right keys are DEST, FPL NAMED and PERF INIT.
void ActiveFlightPlanPage::drawStartLayout() {
    CduScreen& s = fms.screen();
    s.putTextRight(0, 14, "ACTIVE FLT ", CduColour::White, true, false);
    s.putText(0, 14, "PLAN", CduColour::White, true, false);
    s.drawPageNumber(fms.activeFplPage().subPage, ActiveFplPage::pageCount());
    s.putText(1, 1, "ORIGIN", CduColour::White, false, false);
    const Waypoint& origin = activeFlightPlan.org;
    // A plain-kind origin means none is entered, so dashes are shown instead of an ident.
    s.putText(2, 0, origin.kind == WaypointKind::Plain ? kFiveDashes : origin.ident,
              CduColour::Yellow, true, false);
    s.drawLeftPrompt("LOAD FS FPL", false, 3);
    s.putTextRight(3, 23, "DEST", CduColour::White, false, false);
    s.putTextRight(4, 24, kFiveDashes, CduColour::Green, true, false);
    s.putText(5, 1, "RECALL OR CREATE", CduColour::White, false, false);
    s.putText(6, 4, "FPL NAMED", CduColour::White, false, false);
    s.putTextRight(6, 24, kTenDashes, CduColour::Amber, true, false);
    s.drawLeftPrompt("FPL LIST", false, 7);
    s.drawRightPrompt("PERF INIT", false, 7);
}

void ActiveFlightPlanPage::drawLine(const FlightPlan& plan, int32_t line, int32_t row) {
    if (line == 0) {
        drawFromLine(plan, row);
        return;
    }
    if (line == ActiveFplPage::activeLineCount() - 1) {
        drawDestinationLine(plan, row);
    } else {
        drawLegLine(plan, line, row);
    }
    drawSpliceReading(plan, line, row);
}

// A stored plan's route typed on the line is still being read: the line's label says so, and how
// far the read has come, until the route goes in above the line.
void ActiveFlightPlanPage::drawSpliceReading(const FlightPlan& plan, int32_t line, int32_t row) {
    const std::optional<std::size_t> point = fms.storedRouteSplice().pointIn(plan);
    if (!point || *point + 1 != plan.activeLeg + static_cast<std::size_t>(line)) {
        return;
    }
    CduScreen& s = fms.screen();
    s.putText(row, 0, "READING ", CduColour::White, false, false);
    s.putText(row, kSpliceProgressColumn,
              format("%-*s", kSpliceProgressWidth,
                     list.readProgress(StoredPlanLibrary::ReadPurpose::Splice).c_str()),
              CduColour::Green, false, false);
}

void ActiveFlightPlanPage::drawFromLine(const FlightPlan& plan, int32_t row) {
    CduScreen& s = fms.screen();
    s.putText(row, 1, "ORIGIN", CduColour::White, false, false);
    s.putTextRight(row, 23, "SPD CMD", CduColour::White, false, false);
    const std::size_t active = plan.activeLeg;
    // Falls back to the previous leg's fix, or to the origin on the first leg, in two cases: the
    // from waypoint is the one named SRC after a fix leg, or no legs remain.
    Waypoint from = plan.fromWaypoint(active);
    if ((from.ident == "SRC" && active > 0 && plan.legs[active - 1].isFixLeg()) ||
        active >= plan.legCount()) {
        from = active == 0 ? plan.org : plan.legs[active - 1].wpt;
    }
    const bool legsRemain = active < plan.legCount();
    std::string text = from.ident;
    // The text follows a precedence: an entered orbit, then a hold on the active leg (exiting or
    // not), then a procedure turn, and otherwise the from ident. A runway additionally gets its
    // airport ident one column after the runway ident.
    if (plan.orbit.entered) {
        text = "ORBIT";
    } else if (legsRemain && plan.legs[active].holding.entered != 0) {
        text = plan.legs[active].holding.exitHold != 0 ? "EXITING HOLD" : "HOLDING";
    } else if (plan.pcdrTurn.active != 0) {
        text = "PROCEDURE TURN";
    } else if (from.kind == WaypointKind::Runway) {
        s.putText(row + 1, widthOf(from.ident) + 1, from.aptIdent, CduColour::Yellow, true, false);
    }
    s.putText(row + 1, 0, text, CduColour::Yellow, true, false);
    drawSpeedCommand(row);
}

// The speed VNAV commands, as a speed and a Mach number; the limiting one of the two is large.
void ActiveFlightPlanPage::drawSpeedCommand(int32_t row) {
    CduScreen& s = fms.screen();
    // The Mach text ends at the right edge, the slash sits just left of it, and the speed sits
    // left of the slash. Whichever of the two limits the command is drawn large, as speedLimits
    // decides.
    const CommandedSpeed command = commandedSpeed(fms);
    if (!command.commanded) {
        s.putTextRight(row + 1, kColumns, kNoSpeedCommand, CduColour::Cyan, true, false);
        return;
    }
    const auto machWidth = static_cast<int32_t>(command.machText.size());
    s.putTextRight(row + 1, kColumns, command.machText, CduColour::Cyan, !command.speedLimits,
                   false);
    s.putTextRight(row + 1, kColumns - machWidth, "/", CduColour::Cyan, true, false);
    s.putTextRight(row + 1, kColumns - machWidth - 1, command.speedText, CduColour::Cyan,
                   command.speedLimits, false);
}

// Shows the airport ident when the destination has one (a runway destination), otherwise the
// waypoint ident. A plan that ends before the destination also gets the VIA.TO dashes on the left.
void ActiveFlightPlanPage::drawDestinationLine(const FlightPlan& plan, int32_t row) {
    CduScreen& s = fms.screen();
    s.putTextRight(row, 23, "DEST", CduColour::White, false, false);
    const Waypoint& destination = plan.dest;
    s.putTextRight(row + 1, kColumns,
                   destination.aptIdent.empty() ? destination.ident : destination.aptIdent,
                   CduColour::Green, true, false);
    if (plan.endsBeforeDestination()) {
        s.putText(row, 1, "VIA.TO", CduColour::White, false, false);
        s.putText(row + 1, 0, kFiveDashes, CduColour::Green, true, false);
    }
}

void ActiveFlightPlanPage::drawLegLine(const FlightPlan& plan, int32_t line, int32_t row) {
    CduScreen& s = fms.screen();
    const int32_t absoluteLine = static_cast<int32_t>(plan.activeLeg) + line;
    const FlightPlanLeg& leg = plan.legs[static_cast<std::size_t>(absoluteLine - 1)];
    const CduColour colour = line == 1 ? CduColour::Magenta : CduColour::Green;
    // A discontinuity, a manual-termination flag and a manually terminated leg each return early
    // with fixed text. Such lines show no course, distance, time or constraints.
    if (leg.isDiscontinuity()) {
        s.putText(row, 1, "VIA.TO", CduColour::White, false, false);
        s.putText(row + 1, 0, kFiveDashes, CduColour::Green, true, false);
        return;
    }
    if (leg.manualTermination) {
        s.putText(row, 0, "FLY HDG SEL", colour, false, false);
        s.putText(row + 1, 0, "TO INTERCEPT", colour, true, false);
        return;
    }
    if (leg.isManualTermination()) {
        // The course is padded to three digits, so 5 degrees reads "FLY 005".
        s.putText(row, 0, format("FLY %03.0f", leg.trmLeg.course) + kDegree + " OR", colour, false,
                  false);
        s.putText(row + 1, 0, "AS ASSIGNED", colour, true, false);
        return;
    }
    drawLegLabel(plan, leg, absoluteLine, row);
    s.putText(row + 1, 0, leg.wpt.ident, colour, true, false);
    s.putText(row + 1, widthOf(leg.wpt.ident), pagetext::legPatternMark(leg), CduColour::Green,
              true, true);
    // The leg's vertical data is planned with the descent angle in force from PERF INIT, which is
    // the manual, VMO/MMO or default angle.
    drawLegVerticalLine(
        plan, row,
        plan.planned(static_cast<std::size_t>(absoluteLine - 1), fms.perfInit().descentAngle()));
}

// When the previous leg ends neither at a fix nor at a manual termination, the whole label row
// becomes the discontinuity banner. This returns before the leg's time on the data row is drawn.
void ActiveFlightPlanPage::drawLegLabel(const FlightPlan& plan, const FlightPlanLeg& leg,
                                        int32_t absoluteLine, int32_t row) {
    CduScreen& s = fms.screen();
    if (absoluteLine > 1) {
        const FlightPlanLeg& previous = plan.legs[static_cast<std::size_t>(absoluteLine - 2)];
        if (!previous.isFixLeg() && !previous.manualTermination) {
            s.putText(row, 0, " >>DISCONTINUITY<<      ", CduColour::White, false, false);
            return;
        }
    }
    // The course is shown magnetic or true, following the heading reference the FMS is using.
    const bool magnetic = fms.heading.activeMag;
    s.putText(row, 1,
              FmsParser::formatCourse(magnetic ? leg.magneticCourse() : leg.course, !magnetic),
              CduColour::Green, false, false);
    if (leg.trmLeg.flyOver) {
        s.putText(row, 5, "F", CduColour::Green, false, true);
    }
    // The turn letter overwrites column 0. Arc legs never show it.
    if (leg.trmLeg.turnDirection != kTurnNone && !leg.isArcLeg()) {
        s.putText(row, 0, leg.trmLeg.turnDirection == kTurnLeft ? "L" : "R", CduColour::Green,
                  false, true);
    }
    s.putTextRight(row, 12, FmsParser::formatDistance(leg.distance) + "NM", CduColour::Green, false,
                   false);
    const auto index = static_cast<std::size_t>(absoluteLine - 1);
    // On the ground each leg shows its flying time. In the air it shows a clock ETA in Z, computed
    // from the active fix's ETA fetched once per draw.
    if (!fms.airborne) {
        s.putTextRight(row + 1, kLegTimeEnd, FmsParser::formatElapsedTime(plan.legTime(index)),
                       CduColour::Green, false, false);
        return;
    }
    if (!activeFixEta) {
        activeFixEta = fms.activeFixEta();
    }
    s.putTextRight(row + 1, kLegTimeEnd,
                   FmsParser::formatClockTime(fms.legEta(index, *activeFixEta)) + "Z",
                   CduColour::Green, false, false);
}

void ActiveFlightPlanPage::drawLegVerticalLine(const FlightPlan& plan, int32_t row,
                                               const PlannedLeg& k) {
    CduScreen& s = fms.screen();
    // Predicted values are used only while the route's end is known, the active leg has not passed
    // it, and predictions exist.
    const bool predicted =
        plan.routeEndFound && plan.activeLeg <= plan.routeEndLeg && fms.predictionsAvailable();
    // Both times are unsigned milliseconds, so the difference counts sim time since the last
    // prediction run. It stays under 2000 only in the two seconds after that run.
    const bool fresh = fms.planContext().simTimeMs() - fms.predictions().time < kFreshPredictionMs;
    std::string altitude = kFiveDashes;
    bool altitudeLarge = true;
    // An altitude appears when there is a constraint kind and either the pilot entered it or
    // predictions supply it. A window shows both altitudes separated by a space. Entered altitudes
    // are large, predicted ones small, and a fresh predicted one becomes large dashes.
    if (k.kind != 0 && (predicted || k.hasAltitude)) {
        altitude = k.kind == kAltitudeWindow
                       ? fms.parser().formatAltitude(k.altitude) + " " +
                             fms.parser().formatAltitude(k.altitude2)
                       : fms.parser().formatAltitudeConstraint(k.altitude, k.kind);
        altitudeLarge = k.hasAltitude;
        if (fresh && !k.hasAltitude) {
            altitude = kFreshAltitude;
            altitudeLarge = true;
        }
    }
    const int32_t altitudeWidth = widthOf(altitude);
    s.putTextRight(row + 1, kColumns, altitude, CduColour::Cyan, altitudeLarge, false);
    s.putTextRight(row + 1, kColumns - altitudeWidth, "/", CduColour::Cyan, true, false);
    std::string speedPart;
    // With both a speed and a Mach number, the Mach number shows only when its CAS at the
    // constraint altitude is below the speed. For example, a Mach worth 260 kt against a 280 kt
    // speed shows the Mach, since it limits first; otherwise the speed shows.
    if (k.mach == 0.0f) {
        speedPart = FmsParser::formatInteger(k.speed);
    } else if (k.speed == 0 ||
               casFromMachAtAltitude(k.mach, k.altitude) < static_cast<double>(k.speed)) {
        speedPart = FmsParser::formatMach(k.mach) + "M";
    } else {
        speedPart = FmsParser::formatInteger(k.speed);
    }
    const bool withoutSpeed = k.speed == 0 && k.mach == 0.0f;
    // The label and the path angle show the phase the flight meets the fix in, as the
    // predictions judge it: an altitude typed as a climb's that the cruise is reached before is
    // descended to.
    const bool descends = k.flownPhase() == kPhaseDescent;
    std::string speed = kThreeDashes;
    bool speedLarge = true;
    // The data-row speed is chosen in this order. Dashes come first when there is no speed outside
    // a descent, or when nothing is predicted and nothing entered. A descent to an entered
    // altitude shows its path angle, large only if the angle was entered. A fresh prediction shows
    // the fresh dashes. Otherwise the speed or Mach chosen above shows, large when entered.
    if ((withoutSpeed && !descends) || (!predicted && !k.hasSpeed)) {
        speed = kThreeDashes;
    } else if (descends && k.hasAltitude) {
        speed = FmsParser::formatOneDecimal(k.pathAngle) + kDegree;
        speedLarge = k.pathAngleEntered;
    } else if (fresh && !k.hasSpeed) {
        speed = kFreshSpeed;
    } else if (!withoutSpeed) {
        // A descent leg without a speed of its own (the top of descent) shows dashes, not "0".
        speed = speedPart;
        speedLarge = k.hasSpeed;
    }
    // The leg's time stays readable: a speed that would run into it (beside the wide text of an
    // altitude window) is left out.
    const int32_t speedEnd = kColumns - altitudeWidth - 1;
    if (speedEnd - widthOf(speed) >= kLegTimeEnd) {
        s.putTextRight(row + 1, speedEnd, speed, CduColour::Cyan, speedLarge, false);
    }
    // The label row's right side is used only for entered altitudes. It gets the phase text, and
    // at column 20 either the entered descent speed or the vertical speed with an up or down arrow
    // for its sign.
    if (!k.hasAltitude) {
        return;
    }
    s.putTextRight(row, kColumns,
                   FmsParser::formatClimbDescent(static_cast<int32_t>(k.flownPhase())),
                   CduColour::Cyan, false, false);
    if (descends && k.hasSpeed) {
        s.putTextRight(row, 20, speedPart, CduColour::Cyan, false, false);
    } else if (k.verticalSpeed != 0 && !(fresh && !k.hasSpeed)) {
        s.putTextRight(row, 20,
                       format("%d", std::abs(k.verticalSpeed)) +
                           (k.verticalSpeed > 0 ? "\u2191" : "\u2193"),
                       CduColour::Cyan, false, false);
    }
}

// The first case that applies wins, in this order: direct mode, leaving an orbit within a minute,
// an entered orbit, a hold being flown or exiting, exiting a hold within a minute, and departure
// on the ground before the first leg. In the air the order continues with a missed approach and
// then arrival within range. On the ground it ends with clearing the plan after landing.
ActiveFlightPlanPage::BottomLeft ActiveFlightPlanPage::bottomLeft(const FlightPlan& plan) const {
    if (fms.activeFplPage().dirMode) {
        return BottomLeft::Pattern;
    }
    const FlightPlanLeg* active =
        plan.activeLeg < plan.legCount() ? &plan.legs[plan.activeLeg] : nullptr;
    if (active && active->orbit.active && withinAMinute()) {
        return BottomLeft::LeaveOrbit;
    }
    if (plan.orbit.entered) {
        return BottomLeft::ExitOrbit;
    }
    if (active && (active->holding.entered != 0 ||
                   (active->holding.active != 0 && active->holding.exitHold != 0))) {
        return BottomLeft::ToggleHoldExit;
    }
    if (active && active->holding.active != 0 && withinAMinute()) {
        return BottomLeft::ExitHold;
    }
    if (onGround() && plan.activeLeg == 0) {
        return BottomLeft::Departure;
    }
    // Without an aircraft or a radio altimeter, the missed-approach prompt is never offered.
    const RadAlt* radAlt = theAircraft ? theAircraft->radAlt() : nullptr;
    if (fms.lnavState()->approach && radAlt &&
        radAlt->radioAltitude < kMissedApproachRadioAltitude) {
        return BottomLeft::MissedApproach;
    }
    if (!onGround()) {
        return active && distanceToDestination(plan) <= kArrivalPromptDistance ? BottomLeft::Arrival
                                                                               : BottomLeft::None;
    }
    // Unsigned sim-time arithmetic, milliseconds since the recorded landing time.
    const uint32_t sinceLanding =
        fms.planContext().simTimeMs() - static_cast<uint32_t>(fms.landingTime);
    if (!fms.plansCleared && sinceLanding >= kClearPlanAfterLandingMs) {
        return BottomLeft::ClearPlan;
    }
    return BottomLeft::None;
}

void ActiveFlightPlanPage::drawBottomPrompts(const FlightPlan& plan) {
    CduScreen& s = fms.screen();
    if (fms.activeFplPage().dirMode) {
        s.putText(1, 0, kDirectDashes, CduColour::White, true, false);
        s.putText(1, 6, "DIRECT", CduColour::White, true, true);
    }
    // Indexed by the BottomLeft value itself, so the array order has to follow the enum's order.
    // Empty entries draw no prompt, and the hold-toggle text is chosen from the hold's state just
    // below.
    static constexpr const char* kLeftPrompts[] = {
        "",          "PATTERN",   "EXIT",         "EXIT",    "",
        "EXIT HOLD", "DEPARTURE", "MISSED APRCH", "ARRIVAL", "CLEAR FPL"};
    const BottomLeft left = bottomLeft(plan);
    std::string prompt = kLeftPrompts[static_cast<int32_t>(left)];
    if (left == BottomLeft::ToggleHoldExit) {
        prompt = plan.legs[plan.activeLeg].holding.exitHold != 0 ? "RESUME HOLD" : "EXIT HOLD";
    }
    if (!prompt.empty()) {
        s.drawLeftPrompt(prompt, false, 7);
    }
    // Same conditions and order as pressBottomRight: PERF INIT until predictions exist, then
    // TAKEOFF or RW POS on the ground depending on the origin's kind. In the air with predictions
    // there is no prompt.
    if (!fms.predictionsAvailable()) {
        s.drawRightPrompt("PERF INIT", false, 7);
    } else if (onGround() && plan.org.kind == WaypointKind::Airport) {
        s.drawRightPrompt("TAKEOFF", false, 7);
    } else if (onGround() && plan.org.kind == WaypointKind::Runway) {
        s.drawRightPrompt("RW POS", false, 7);
    }
}

// The case is worked out again at the moment of the press, so the key acts on whatever prompt the
// page would draw now.
void ActiveFlightPlanPage::pressBottomLeft() {
    FlightPlan& plan = ActiveFplPage::planAt(fms.activeFplPage().shownPlan());
    switch (bottomLeft(plan)) {
    case BottomLeft::Pattern:
        // Direct mode is left before the pattern pages open, so coming back does not reopen a
        // direct-to.
        fms.activeFplPage().dirMode = false;
        fms.cduPages().patternPages().openPatterns();
        break;
    case BottomLeft::LeaveOrbit:
        plan.leaveActiveOrbit(fms.planContext());
        break;
    case BottomLeft::ExitOrbit:
        plan.exitOrbit(fms.planContext());
        break;
    case BottomLeft::ToggleHoldExit:
        plan.toggleActiveHoldExit();
        break;
    case BottomLeft::ExitHold:
        // Asked to leave before its fix, the hold stays drawn and the route goes on over the fix,
        // joined from the aircraft there as after a lap: the hold simply dropped left its path
        // without the turn at the fix, which LNAV then cut 0.4 nm from the fix.
        plan.exitActiveHold();
        break;
    case BottomLeft::Departure:
        fms.setPage(cdu_page::kDepartureRunways, 1);
        break;
    case BottomLeft::MissedApproach:
        // With no aircraft or no flight director, the press does nothing.
        if (FlightDirector* director = theAircraft ? theAircraft->flightDirector() : nullptr) {
            director->selectMissedApproach();
        }
        break;
    case BottomLeft::Arrival:
        fms.setPage(cdu_page::kArrival, 1);
        break;
    case BottomLeft::ClearPlan:
        fms.purgeTemporaryWaypoints();
        break;
    case BottomLeft::None:
        break;
    }
}

void ActiveFlightPlanPage::pressBottomRight() {
    if (!fms.predictionsAvailable()) {
        fms.setPage(cdu_page::kPerformanceInit, 1);
    } else if (onGround() && activeFlightPlan.org.kind == WaypointKind::Airport) {
        fms.setPage(cdu_page::kTakeoff, 1);
    } else if (onGround() && activeFlightPlan.org.kind == WaypointKind::Runway) {
        // The position reference is set to the origin runway first. The page is then entered
        // through returnToPage, which skips its entry action.
        fms.cduPages().posInitPage().syncPosRefToOriginRunway();
        // Straight to the page, past its entry action, which would replace the runway as the
        // reference.
        fms.returnToPage(cdu_page::kPositionInit);
    }
}

// Keys 0 to 2 are the left line keys and 3 is the bottom left prompt. Keys 4 to 6 are the right
// line keys and 7 is the bottom right prompt. Any other key turns the sub-page.
void ActiveFlightPlanPage::onKey(int32_t key) {
    ActiveFplPage& page = fms.activeFplPage();
    page.keepSubPageInRange();
    if (!activeFlightPlan.hasOriginAndDestination()) {
        onNoFlightPlanKey(key);
        return;
    }
    const FlightPlan& plan = ActiveFplPage::planAt(page.shownPlan());
    const auto active = static_cast<int32_t>(plan.activeLeg);
    // selectedLine is an absolute line, the active leg plus the sub-page offset plus the key row.
    // The offset applies only on the active plan, since other plans show on a single sub-page.
    const int32_t base = page.shownPlan() == ActiveFplPage::kActivePlan
                             ? ActiveFplPage::kLinesPerSubPage * (page.subPage - 1)
                             : 0;
    const bool onActivePlan = page.shownPlan() == ActiveFplPage::kActivePlan;
    // Any key pressed while a plan is up ends a pending origin or destination choice.
    page.destinationPending = false;
    page.originPending = false;
    const std::string& pad = fms.scratchPad().text();
    switch (key) {
    // An entry on the FROM line has three outcomes. In the air, a DELETE that would erase the
    // route is refused. Another non-hold entry starts a new plan. Everything else goes to the
    // ordinary left-key handling: direct mode, the hold keyword, an empty pad, and lines on later
    // sub-pages.
    case 0:
        page.selectedLine = active + base;
        // The hold keyword on the FROM line makes a hold at the present position, as PATTERNS
        // offers it; taking it for a new origin would erase the route being flown.
        if (!page.dirMode && page.selectedLine == active && onActivePlan && !pad.empty() &&
            pad != "*HOLD*" && fms.isScratchpadDelete() && deletesRouteInFlight(plan)) {
            fms.showMessage(kInvalidDelete, 0);
        } else if (!page.dirMode && page.selectedLine == active && onActivePlan && !pad.empty() &&
                   !fms.isScratchpadDelete() && pad != "*HOLD*") {
            startNewPlan(pad);
        } else {
            onActivePlanLeftKey();
        }
        break;
    case 1:
    case 2:
        page.selectedLine = active + base + key;
        onActivePlanLeftKey();
        break;
    // The right side of the FROM line is the SPD CMD field. An entry there is refused and an empty
    // press does nothing; on later sub-pages the key reaches the line's constraints.
    case 4:
        page.selectedLine = active + base;
        if (page.selectedLine == active && onActivePlan) {
            if (!pad.empty()) {
                fms.showMessage(kInvalidEntry, 0);
            }
        } else {
            onActivePlanRightKey();
        }
        break;
    case 5:
    case 6:
        // Keys 5 and 6 are rows 1 and 2 of the right side, so 4 is subtracted to give the same
        // line offsets as keys 1 and 2.
        page.selectedLine = active + base + key - 4;
        onActivePlanRightKey();
        break;
    case 3:
        pressBottomLeft();
        break;
    case 7:
        pressBottomRight();
        break;
    default:
        page_conventions::turnSubPage(key, page.subPage, ActiveFplPage::pageCount());
        break;
    }
}

// In the air DELETE on the FROM line would erase the route being flown with one key and no
// question; only DELETE past the last leg, which sequences to the destination, keeps its place.
bool ActiveFlightPlanPage::deletesRouteInFlight(const FlightPlan& plan) const {
    return fms.airborne && plan.activeLeg < plan.legCount();
}

// An entry on the FROM line starts a new flight plan from that origin. The entry is checked
// first: one that cannot become the origin (a pattern keyword, a plan name, an unknown ident)
// would otherwise cost the pilot the whole route.
void ActiveFlightPlanPage::startNewPlan(const std::string& origin) {
    double latitude = 0.0;
    double longitude = 0.0;
    std::vector<Waypoint> candidates;
    // Only a string that passes as an ident is looked up, so pattern keywords and plan names find
    // no candidates.
    if (FmsParser::isValidIdent(origin)) {
        fms.navDatabase().findWaypoints(origin, candidates, true);
    }
    // In the air the route being flown goes only once the crew has picked the new origin on
    // WAYPOINTS SELECT, even an ident of one place: one key erased it without a question. A typed
    // position offers nothing to pick and is refused there.
    const bool typedPosition = FmsParser::parseLatLon(origin, latitude, longitude);
    // A typed position with no database match is accepted only on the ground. In the air it is
    // refused, because there is nothing to pick on WAYPOINTS SELECT.
    if (candidates.empty() && (!typedPosition || fms.airborne)) {
        fms.showMessage(kInvalidEntry, 0);
        return;
    }
    if (candidates.size() > 1 || fms.airborne) {
        chooseNewOrigin(candidates);
        return;
    }
    // One match on the ground replaces the plan at once. Temporary waypoints are purged, then the
    // empty-plan origin key handles the entry, which is still in the scratchpad.
    fms.purgeTemporaryWaypoints();
    onNoFlightPlanKey(0);
}

// The route stays as it is until the pilot has chosen the new origin on WAYPOINTS SELECT:
// backing out of the list leaves the route being flown.
void ActiveFlightPlanPage::chooseNewOrigin(const std::vector<Waypoint>& candidates) {
    ActiveFplPage& page = fms.activeFplPage();
    // The entry leaves the scratchpad here, and it then lives only in the selection list.
    const std::string origin = fms.takeScratchpad();
    page.selectedLine = 0;
    page.originPending = true;
    WptSelectPage& select = fms.wptSelectPage();
    select.setCandidates(origin, candidates);
    select.targetPage = cdu_page::kActiveFlightPlan;
    select.returnPage = cdu_page::kActiveFlightPlan;
    select.targetSubPage = 1;
    // Backing out returns to the sub-page the pilot was on.
    select.returnSubPage = page.subPage;
    fms.setPage(cdu_page::kWaypointsSelect, 1);
}

// These keys pair with the start layout. On key 0 or 5, DELETE clears the origin side (purging
// temporary waypoints) or the destination and empties the scratchpad; an entry goes through the
// normal line-key handlers.
void ActiveFlightPlanPage::onNoFlightPlanKey(int32_t key) {
    ActiveFplPage& page = fms.activeFplPage();
    switch (key) {
    case 0:
        if (fms.isScratchpadDelete()) {
            fms.purgeTemporaryWaypoints();
            fms.setScratchpad("");
        } else {
            page.selectedLine = 0;
            onActivePlanLeftKey();
        }
        break;
    case 1:
        import.importSimulatorFlightPlan();
        break;
    case 3:
        fms.setPage(cdu_page::kFlightPlanList, 1);
        break;
    case 5:
        if (fms.isScratchpadDelete()) {
            activeFlightPlan.setDestination(Waypoint(), fms.planContext());
            fms.setScratchpad("");
        } else {
            page.selectedLine = 1;
            onActivePlanRightKey();
        }
        break;
    case 6:
        recallOrCreateNamedPlan();
        break;
    case 7:
        fms.setPage(cdu_page::kPerformanceInit, 1);
        break;
    default:
        break;
    }
}

void ActiveFlightPlanPage::recallOrCreateNamedPlan() {
    const std::string name = fms.scratchPad().text();
    // An empty scratchpad does nothing. An invalid name is refused and stays in the scratchpad for
    // correction.
    if (name.empty()) {
        return;
    }
    if (!FmsParser::isValidPlanName(name)) {
        fms.showMessage(kInvalidEntry, 0);
        return;
    }
    fms.takeScratchpad();
    // The stored-plan page opens unless the open failed outright.
    if (list.openNamedPlan(name) != FlightPlanListPage::Opening::Failed) {
        fms.setPage(cdu_page::kStoredPlan, 1);
    }
}

void ActiveFlightPlanPage::onActivePlanLeftKey() {
    ActiveFplPage& page = fms.activeFplPage();
    FlightPlan& plan = ActiveFplPage::planAt(page.shownPlan());
    const int32_t line = page.selectedLine;
    const auto active = static_cast<int32_t>(plan.activeLeg);
    const int32_t lines = ActiveFplPage::activeLineCount();
    const std::string text = fms.scratchPad().text();
    const bool hasEntry = !text.empty();
    const bool directWay = plan.hasOriginAndDestination() && !fms.isScratchpadDelete() &&
                           text.find('/') == std::string::npos &&
                           ((page.dirMode && hasEntry) || text == "*HOLD*" ||
                            ((line == active || line == active + 1) && hasEntry &&
                             static_cast<int32_t>(plan.legCount()) >= active + 1));
    if (directWay) {
        directTo(plan, text);
    } else if (!hasEntry) {
        if (line == 0 && plan.org.kind != WaypointKind::Plain) {
            fms.setScratchpad(plan.org.ident);
        } else if (line > 0 && line < active + lines - 1 &&
                   line <= static_cast<int32_t>(plan.legCount()) &&
                   plan.legs[static_cast<std::size_t>(line - 1)].hasNamedFix()) {
            fms.setScratchpad(plan.legs[static_cast<std::size_t>(line - 1)].wpt.ident);
        }
    } else {
        // The legs are captured before the edit so that joinEditedRoute can compare against them.
        // The join runs only when the edited plan is the active one.
        const FlightPlan::LegsBeforeEdit before = plan.legsBeforeEdit();
        if (fms.isScratchpadDelete()) {
            deleteOnLeftKey(plan);
        } else {
            enterOnLeftKey(plan, text);
        }
        if (&plan == &activeFlightPlan) {
            fms.joinEditedRoute(before);
        }
    }
}

void ActiveFlightPlanPage::directTo(FlightPlan& plan, const std::string& text) {
    ActiveFplPage& page = fms.activeFplPage();
    const int32_t line = page.selectedLine;
    const auto active = static_cast<int32_t>(plan.activeLeg);
    // The hold keyword on the FROM line is refused when the plan shown is not the active plan.
    if (text == "*HOLD*" && line == active && page.shownPlan() != ActiveFplPage::kActivePlan) {
        fms.showMessage(kInvalidEntry, 0);
        return;
    }
    // Lines past the destination line are ignored, and the scratchpad is kept.
    if (line >= active + ActiveFplPage::activeLineCount()) {
        return;
    }
    // A pattern keyword is consumed here and never reaches the waypoint lookup.
    if (entry.enterPatternKeyword(text)) {
        fms.takeScratchpad();
        page.dirMode = false;
        return;
    }
    // A typed position is flown to as the temporary point the same entry inserts on a line:
    // looked up as an ident it matched nothing and the crew was told INVALID ENTRY.
    const std::string point = entry.makeLatLonPoint(text);
    std::vector<Waypoint> candidates;
    fms.navDatabase().findWaypoints(point.empty() ? text : point, candidates, true);
    // Exactly one match is flown direct and the page returns to sub-page 1 either way. On success
    // the scratchpad is taken. On failure the scratchpad stays, and any point made just for this
    // entry is dropped so it does not linger.
    if (candidates.size() == 1) {
        const bool done = fms.flyDirectTo(plan, candidates.front());
        fms.setPage(cdu_page::kActiveFlightPlan, 1);
        if (done) {
            fms.takeScratchpad();
        } else {
            entry.dropUnusedPoint(point);
            fms.showMessage(kInvalidDirectTo, 0);
        }
        page.dirMode = false;
    } else if (candidates.empty()) {
        fms.showMessage(kInvalidEntry, 0);
    } else {
        // Direct mode stays on while the pilot chooses. The selection then comes back to the page
        // this key was pressed on.
        page.dirMode = true;
        WptSelectPage& select = fms.wptSelectPage();
        select.setCandidates(text, candidates);
        select.targetPage = fms.currentPage;
        select.targetSubPage = 1;
        fms.setPage(cdu_page::kWaypointsSelect, 1);
    }
}

void ActiveFlightPlanPage::deleteOnLeftKey(FlightPlan& plan) {
    ActiveFplPage& page = fms.activeFplPage();
    const int32_t line = page.selectedLine;
    const auto active = static_cast<int32_t>(plan.activeLeg);
    const bool onActivePlan = page.shownPlan() == ActiveFplPage::kActivePlan;
    // DELETE on the FROM line works only on the active plan. In the air past the last leg it
    // sequences on; otherwise it purges temporary waypoints.
    if (line == active) {
        if (!onActivePlan) {
            fms.showMessage(kInvalidDelete, 0);
            return;
        }
        if (fms.airborne && plan.activeLeg >= plan.legCount()) {
            plan.sequenceActiveLeg(fms.planContext());
        } else {
            fms.purgeTemporaryWaypoints();
        }
        fms.takeScratchpad();
        return;
    }
    // The destination line and beyond take no DELETE here, and the scratchpad is left as it was.
    if (line >= active + ActiveFplPage::activeLineCount() - 1) {
        return;
    }
    fms.takeScratchpad();
    const std::size_t index = static_cast<std::size_t>(line - 1);
    const FlightPlanLeg& leg = plan.legs[index];
    const bool hasPattern = leg.trmLeg.flyOver || leg.orbit.active || leg.holding.active != 0 ||
                            leg.pcdrTurn.active != 0;
    if (!hasPattern) {
        // The fix is copied before deleteLeg because leg refers into plan.legs, which that call
        // changes. The copy is what gets released afterwards.
        const Waypoint fix = leg.wpt;
        plan.deleteLeg(index, fms.planContext());
        fms.releasePilotPoint(fix);
        return;
    }
    // An orbit or a hold stays within a minute of its fix, a procedure turn once begun.
    const bool refused = !leg.trmLeg.flyOver && (leg.orbit.active || leg.holding.active != 0
                                                     ? onActivePlan && withinAMinute()
                                                     : leg.pcdrTurn.procedureTurnPhase != 0);
    if (refused) {
        fms.showMessage(kInvalidDelete, 0);
        return;
    }
    std::vector<Waypoint> removed;
    // Removing the pattern can drop several fixes. Each returned fix is released in turn.
    plan.removePattern(index, removed, fms.planContext());
    for (const Waypoint& fix : removed) {
        fms.releasePilotPoint(fix);
    }
}

void ActiveFlightPlanPage::enterOnLeftKey(FlightPlan& plan, const std::string& text) {
    const int32_t line = fms.activeFplPage().selectedLine;
    const auto active = static_cast<int32_t>(plan.activeLeg);
    const auto legs = static_cast<int32_t>(plan.legCount());
    const int32_t lines = ActiveFplPage::activeLineCount();
    // On a non-active leg line within the page, a procedure turn already under way refuses any
    // entry.
    if (line != active && legs > active && line > 0 && line <= legs && line < active + lines - 1) {
        const ProcedureTurn& turn = plan.legs[static_cast<std::size_t>(line - 1)].pcdrTurn;
        if (turn.active != 0 && turn.procedureTurnPhase != 0) {
            fms.showMessage(kInvalidEntry, 0);
            return;
        }
    }
    std::string airway;
    std::string exitFix;
    // Airway/exit-fix syntax applies only to a complete plan and a line past 0. It is ignored
    // beyond the destination line, and the scratchpad is taken only when the airway goes in.
    if (FmsParser::parseAirwayFix(text, airway, exitFix) && plan.hasOriginAndDestination() &&
        line > 0) {
        if (line >= active + lines) {
            return;
        }
        if (entry.enterAirway(plan, line, airway, exitFix)) {
            fms.takeScratchpad();
        }
        return;
    }
    // Any other text leaves the scratchpad before it is entered as a waypoint on the line.
    fms.takeScratchpad();
    entry.enterWaypoint(line, text);
}

// The plan is worked out again with the leg's new constraints, and so are the predictions.
void ActiveFlightPlanPage::constraintsChanged(FlightPlan& plan, std::size_t index,
                                              const LegConstraints& entered) {
    plan.setConstraints(index, entered, fms.planContext());
    fms.updateFuelPredictions();
}

void ActiveFlightPlanPage::onActivePlanRightKey() {
    ActiveFplPage& page = fms.activeFplPage();
    FlightPlan& plan = ActiveFplPage::planAt(page.shownPlan());
    const int32_t line = page.selectedLine;
    const auto active = static_cast<int32_t>(plan.activeLeg);
    const int32_t lines = ActiveFplPage::activeLineCount();
    const int32_t destinationLine = active + lines - 1;
    // The line counts are the active plan's: the plan shown may be the alternate, shorter one.
    const bool legLine =
        line > 0 && line < destinationLine && line <= static_cast<int32_t>(plan.legCount());
    const auto index = static_cast<std::size_t>(line - 1);
    const FlightPlanLeg* leg = legLine ? &plan.legs[index] : nullptr;
    const std::string text = fms.scratchPad().text();
    // In direct mode a right key is refused and direct mode ends.
    if (page.dirMode) {
        fms.showMessage(kInvalidDirectTo, 0);
        page.dirMode = false;
    } else if (text.empty()) {
        // An empty scratchpad copies up the destination (a runway destination gives its airport
        // ident) or the leg's constraint, formatted as it would be typed.
        if (line == destinationLine && plan.dest.kind != WaypointKind::Plain) {
            fms.setScratchpad(plan.dest.kind == WaypointKind::Runway ? plan.dest.aptIdent
                                                                     : plan.dest.ident);
        } else if (leg && leg->isFixLeg() && hasAltitudeConstraint(plan.planned(*leg))) {
            const PlannedLeg planned = plan.planned(*leg);
            fms.setScratchpad(
                fms.parser().formatAltitudeConstraint(planned.altitude, planned.kind));
        }
    } else if (fms.isScratchpadDelete()) {
        // DELETE on a leg line clears all its constraints with a default LegConstraints. Other
        // lines before the end get INVALID DELETE, and the scratchpad is taken in every case.
        if (leg) {
            constraintsChanged(plan, index, LegConstraints());
        } else if (line < active + lines) {
            fms.showMessage(kInvalidDelete, 0);
        }
        fms.takeScratchpad();
    } else if (line == destinationLine) {
        fms.takeScratchpad();
        entry.enterActiveDestination(text);
    } else if (leg) {
        // The entry is read against the line, the plan's leg count, whether this is the
        // missed-approach plan, and the phase the leg is flown in. Only the edited copy of the
        // leg's constraints is stored, and only when the entry parses.
        VerticalEntryLeg where;
        where.line = line;
        where.legCount = static_cast<int32_t>(plan.legCount());
        where.missedApproachPlan = &plan == &missedApproachFlightPlan;
        where.flownPhase = plan.planned(*leg).flownPhase();
        LegConstraints entered = leg->vnav;
        if (applyVerticalEntry(text, entered, where)) {
            fms.takeScratchpad();
            constraintsChanged(plan, index, entered);
        } else {
            fms.showMessage(kInvalidEntry, 0);
        }
    } else if (line == 0) {
        fms.showMessage(kInvalidEntry, 0);
    }
}

} // namespace tavi

/*
 * Drives two pattern pages built on the ACTIVE FPL page's selected line. RADIAL lays
 * place-bearing-distance pilot points on an inbound and an outbound radial of the selected fix.
 * INTERCEPT joins the fix before it to the selected fix, either by the crossing of two courses or
 * by a heading-select leg. Each page keeps its entries in a RadialPattern whose fields hold
 * RadialPattern::kNotEntered until typed: the scratch pad fills them through enterField, and the
 * draw methods show dashes for unset ones. Activation checks that the line designates a leg and
 * that no magnetic course is used in the polar band, then adds pilot points and inserts them into
 * the selected plan.
 */
#include "cdu/pages/RadialPages.h"

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PageConventions.h"
#include "cdu/pages/PageText.h"
#include "cdu/pages/PatternPages.h"
#include "cdu/pages/WaypointEntry.h"
#include "cdu/records/ActiveFplPage.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/Angles.h"

namespace tavi {

using namespace cdu_key;
using namespace page_conventions;
using namespace pagetext;

namespace {

constexpr const char* kTrueCoursesOnly = "BRG/CRS MUST BE IN TRUE";
constexpr const char* kNoIntersection = "RADIALS DO NOT INTERSECT";
constexpr const char* kNoCourseTenths = "\u2013\u2013\u2013.\u2013\u00B0";
constexpr const char* kNoCourse = "\u2013\u2013\u2013\u00B0";
constexpr const char* kNoDistance = "\u2013\u2013\u2013.\u2013";
// Latitude bounds of the polar band: a fix north of 73 or south of -60 refuses magnetic courses at
// activation, and a fix at exactly either bound does not.
constexpr double kPolarNorth = 73.0;
constexpr double kPolarSouth = -60.0;

// Each formatter shows its dash placeholder while the field still holds kNotEntered. The three
// differ only in the FmsParser formatter and the placeholder they use.
std::string courseTenths(double course, bool isTrue) {
    return RadialPattern::isEntered(course) ? FmsParser::formatCourseTenths(course, isTrue)
                                            : kNoCourseTenths;
}

std::string distanceText(double distance) {
    return RadialPattern::isEntered(distance) ? FmsParser::formatLongDistance(distance) + "NM"
                                              : kNoDistance;
}

std::string courseText(double course, bool isTrue) {
    return RadialPattern::isEntered(course) ? FmsParser::formatCourse(course, isTrue) : kNoCourse;
}

// An unset course never counts as magnetic, so an empty field cannot trigger the polar refusal.
bool isMagnetic(double course, bool isTrue) {
    return RadialPattern::isEntered(course) && !isTrue;
}

// A course and its true mark come from the one entry that sets them: a mark kept from an earlier
// entry would turn a magnetic course typed after it into a true one.
bool readCourse(const std::string& entry, double& course, bool& isTrue) {
    double value = 0.0;
    bool markedTrue = false;
    if (!FmsParser::parseCourse(entry, value, markedTrue)) {
        return false;
    }
    // Both outputs are written only after a successful parse, so a rejected entry leaves the
    // course and its mark as they were.
    course = value;
    isTrue = markedTrue;
    return true;
}

} // namespace

// The lambdas capture this, so this object must outlive the page-table entries that hold them.
void RadialPages::registerPages() {
    Fms::CduPageEntry& radial = fms.pages()[cdu_page::kRadial];
    radial.draw = [this] {
        drawRadialPage();
    };
    radial.onKey = [this](int32_t key) {
        onRadialKey(key);
    };
    radial.enter = [this] {
        // Resetting the pattern would also clear returnSubPage, so it is saved across the reset
        // and whatever set it before entry stays in force.
        const int32_t returnSubPage = radialPattern.returnSubPage;
        radialPattern = RadialPattern();
        radialPattern.returnSubPage = returnSubPage;
    };
    Fms::CduPageEntry& intercept = fms.pages()[cdu_page::kIntercept];
    intercept.draw = [this] {
        drawInterceptPage();
    };
    intercept.onKey = [this](int32_t key) {
        onInterceptKey(key);
    };
    intercept.enter = [this] {
        // INTERCEPT takes its return sub-page from the ACTIVE FPL page at entry, so CLEAR and
        // activation return to the sub-page the pilot left.
        interceptPattern = RadialPattern();
        interceptPattern.returnSubPage = fms.activeFplPage().subPage;
    };
}

const Waypoint& RadialPages::toFix() const {
    return PatternPages::selectedLeg(fms).wpt;
}

// The fix before the selected one. A line that names no leg (the plan changed under the page,
// or a flight loaded with the page on a line of a longer plan) has no fix before it either: the
// blank fix of the scratch leg, as for the TO fix.
const Waypoint& RadialPages::fromFix() const {
    const FlightPlan& plan = PatternPages::selectedPlan(fms);
    const int32_t line = fms.activeFplPage().selectedLine;
    if (!PatternPages::designatesLeg(fms)) {
        return toFix();
    }
    if (line == 1) {
        return plan.org;
    }
    return plan.legs[static_cast<std::size_t>(line - 2)].wpt;
}

void RadialPages::drawRadialPage() const {
    CduScreen& screen = fms.screen();
    const RadialPattern& r = radialPattern;
    screen.drawTitle("RADIAL");
    screen.drawPageNumber(1, 1);
    label(screen, 1, 2, "RADIAL FIX");
    screen.putText(2, 1, toFix().ident, CduColour::Green, true, false);
    label(screen, 3, 1, "INBOUND");
    labelEndingAt(screen, 3, 22, "OUTBOUND");
    screen.putText(4, 0, courseTenths(r.inboundCourse, r.inboundTrue), CduColour::Green, true,
                   false);
    valueEndingAt(screen, 4, 23, courseTenths(r.outboundCourse, r.outboundTrue), CduColour::Green);
    label(screen, 5, 1, "DIST");
    labelEndingAt(screen, 5, 22, "DIST");
    screen.putText(6, 0, distanceText(r.inboundDistance), CduColour::Green, true, false);
    valueEndingAt(screen, 6, 23, distanceText(r.outboundDistance), CduColour::Green);
    screen.drawLeftPrompt("CLEAR", false, 7);
    // ACTIVATE is shown once either radial is complete, which is the same test that R4 applies
    // before activating.
    if (radialComplete(true) || radialComplete(false)) {
        screen.drawRightPrompt("ACTIVATE", false, 7);
    }
}

bool RadialPages::radialComplete(bool inbound) const {
    const RadialPattern& r = radialPattern;
    // A radial needs both its course and its distance; a radial with only one of them is left out
    // of activation.
    return inbound ? RadialPattern::isEntered(r.inboundCourse) &&
                         RadialPattern::isEntered(r.inboundDistance)
                   : RadialPattern::isEntered(r.outboundCourse) &&
                         RadialPattern::isEntered(r.outboundDistance);
}

template <class Parse>
void RadialPages::enterField(double& field, Parse parse) {
    // DELETE clears the field itself. On a typed entry the parse callback writes the field through
    // its own capture, and the pad is consumed only on success, so a bad entry stays for
    // correction beside the invalid-entry message.
    if (fms.isScratchpadDelete()) {
        field = RadialPattern::kNotEntered;
        fms.takeScratchpad();
        return;
    }
    const std::string entry = fms.scratchPad().text();
    // An empty pad leaves the field unchanged and shows no message.
    if (entry.empty()) {
        return;
    }
    if (parse(entry)) {
        fms.takeScratchpad();
    } else {
        fms.showMessage(kInvalidEntry, 0);
    }
}

void RadialPages::enterCourse(double& course, bool& isTrue) {
    // Courses go through readCourse, so the true mark always comes from the same entry as the
    // course.
    enterField(course, [&](const std::string& entry) { return readCourse(entry, course, isTrue); });
}

void RadialPages::onRadialKey(int32_t key) {
    RadialPattern& r = radialPattern;
    const auto enterDistance = [this](double& distance) {
        enterField(distance, [&](const std::string& entry) {
            return FmsParser::parseRadialDistance(entry, distance);
        });
    };
    switch (key) {
    case kL2:
        enterCourse(r.inboundCourse, r.inboundTrue);
        break;
    case kL3:
        enterDistance(r.inboundDistance);
        break;
    case kR2:
        enterCourse(r.outboundCourse, r.outboundTrue);
        break;
    case kR3:
        enterDistance(r.outboundDistance);
        break;
    // CLEAR leaves without inserting anything.
    case kL4:
        fms.cduPages().patternPages().showReturnPage();
        break;
    case kR4:
        // R4 acts only when ACTIVATE is shown.
        if (radialComplete(true) || radialComplete(false)) {
            activateRadial();
        }
        break;
    default:
        break;
    }
}

bool RadialPages::refusesMagneticInPolarRegion(const Waypoint& fix, bool anyMagnetic) {
    // Only the fix's latitude decides. For example, a fix at 75N with a magnetic inbound course
    // shows the true-only message and returns true, so the caller stays on the page with its
    // entries.
    const bool polar = fix.latitude > kPolarNorth || fix.latitude < kPolarSouth;
    if (polar && anyMagnetic) {
        fms.showMessage(kTrueCoursesOnly, 1);
        return true;
    }
    return false;
}

void RadialPages::activateRadial() {
    // Points on the radials of a line that names no fix would be laid out from 0N 0E.
    if (!PatternPages::designatesLeg(fms)) {
        fms.cduPages().patternPages().showReturnPage();
        return;
    }
    const RadialPattern& r = radialPattern;
    // The fix is held by value, so the plan insertions below cannot change the fix that both
    // points are laid from.
    const Waypoint fix = toFix();
    if (refusesMagneticInPolarRegion(fix, isMagnetic(r.inboundCourse, r.inboundTrue) ||
                                              isMagnetic(r.outboundCourse, r.outboundTrue))) {
        return;
    }
    // Each point is named from the pilot points as they stand and then added at once, so the
    // second call sees the first point when it picks a name.
    const auto makePoint = [&](double bearing, bool bearingTrue, double distance) {
        const std::string name =
            fms.activeFplPage().nextPointName(PointFamily::PlaceBearingDistance, fms.pilotPoints());
        PilotPoint point = WaypointEntry::makePbdPoint(name, fix, bearing, bearingTrue, distance);
        fms.pilotPoints().add(point);
        return point;
    };
    const bool inbound = radialComplete(true);
    const bool outbound = radialComplete(false);
    PilotPoint before;
    PilotPoint after;
    if (inbound) {
        // The inbound point lies on the reciprocal of the inbound course. For example, course 090
        // puts it on bearing 270 from the fix and course 270 on bearing 090 (450 normalised), at
        // the inbound distance.
        before = makePoint(normalize360(r.inboundCourse + 180.0), r.inboundTrue, r.inboundDistance);
    }
    if (outbound) {
        after = makePoint(r.outboundCourse, r.outboundTrue, r.outboundDistance);
    }
    FlightPlan& plan = PatternPages::selectedPlan(fms);
    const auto line = static_cast<std::size_t>(fms.activeFplPage().selectedLine);
    // The legs are captured before any insertion, so joinEditedRoute can relate the edited route
    // to the one that was flown.
    const FlightPlan::LegsBeforeEdit edited = plan.legsBeforeEdit();
    // The outbound point goes in first, at index line. Inserting the inbound point first, at line
    // - 1, would shift the fix to index line and put the outbound point ahead of it.
    if (outbound) {
        plan.insertWaypoint(after, line, false, fms.planContext());
    }
    if (inbound && line > 0) {
        plan.insertWaypoint(before, line - 1, false, fms.planContext());
    }
    // On the active fix the inbound point becomes the active one, joined from the aircraft as
    // any point typed there: drawn from the fix behind, its leg lay 0.5 nm beside the aircraft
    // and the point was passed 0.4 nm off.
    if (&plan == &activeFlightPlan) {
        fms.joinEditedRoute(edited);
    }
    fms.cduPages().patternPages().showReturnPage();
}

void RadialPages::drawInterceptPage() const {
    CduScreen& screen = fms.screen();
    const RadialPattern& r = interceptPattern;
    const bool courseEntered = RadialPattern::isEntered(r.outboundCourse);
    screen.drawTitle("INTERCEPT");
    screen.drawPageNumber(1, 1);
    label(screen, 1, 2, "FROM ");
    screen.putText(1, 7, fromFix().ident, CduColour::Green, false, false);
    // Row 2 shows either FLY HDG SEL or the course. While neither is set, the right line key
    // offers heading select.
    if (r.headingSelect) {
        screen.putText(2, 0, "FLY HDG SEL", CduColour::Green, true, false);
    } else {
        screen.putText(2, 0, courseText(r.outboundCourse, r.outboundTrue), CduColour::Green, true,
                       false);
        // Both labels are 18 characters wide, so the padded one blanks the "OR HDG SEL" text left
        // by the longer one.
        valueEndingAt(screen, 2, 22, courseEntered ? "RAD/CRS           " : "RAD/CRS OR HDG SEL",
                      CduColour::White);
        if (!courseEntered) {
            screen.drawRightPrompt("", false, 2);
        }
    }
    label(screen, 5, 1, "TO ");
    screen.putText(5, 5, toFix().ident, CduColour::Green, false, false);
    const bool inboundEntered = RadialPattern::isEntered(r.inboundCourse);
    // The inbound field is shown two ways: the left value is the radial (the stored course plus
    // 180) and the right value is the course itself.
    screen.putText(6, 0,
                   inboundEntered ? FmsParser::formatCourse(normalize360(r.inboundCourse + 180.0),
                                                            r.inboundTrue)
                                  : kNoCourse,
                   CduColour::Green, true, false);
    screen.putText(6, 5, "RAD   OR   CRS", CduColour::White, true, false);
    valueEndingAt(screen, 6, 23, courseText(r.inboundCourse, r.inboundTrue), CduColour::Green);
    screen.drawLeftPrompt("CLEAR", false, 7);
    if (inboundEntered && (courseEntered || r.headingSelect)) {
        screen.drawRightPrompt("ACTIVATE", false, 7);
    }
}

void RadialPages::onInterceptKey(int32_t key) {
    RadialPattern& r = interceptPattern;
    switch (key) {
    case kL1:
        // DELETE clears the course and heading select together, so either can be chosen afresh.
        if (fms.isScratchpadDelete()) {
            r.outboundCourse = RadialPattern::kNotEntered;
            r.headingSelect = false;
            fms.takeScratchpad();
        } else if (r.headingSelect) {
            fms.showMessage(kInvalidEntry, 0);
        } else {
            enterCourse(r.outboundCourse, r.outboundTrue);
        }
        break;
    case kL3:
        // L3 takes a radial and stores its reciprocal as the inbound course. For example, radial
        // 045 is stored as 225 and radial 360 as 180, with the true mark taken from the entry.
        enterField(r.inboundCourse, [&](const std::string& entry) {
            double radial = 0.0;
            if (!readCourse(entry, radial, r.inboundTrue)) {
                return false;
            }
            r.inboundCourse = normalize360(radial + 180.0);
            return true;
        });
        break;
    case kR3:
        enterCourse(r.inboundCourse, r.inboundTrue);
        break;
    case kR1:
        if (fms.isScratchpadDelete()) {
            r.outboundCourse = RadialPattern::kNotEntered;
            r.headingSelect = false;
            fms.takeScratchpad();
        } else if (!r.headingSelect && !RadialPattern::isEntered(r.outboundCourse)) {
            r.headingSelect = true;
        }
        break;
    case kL4:
        returnToFlightPlan();
        break;
    case kR4:
        // This is the same condition under which the draw shows ACTIVATE.
        if (RadialPattern::isEntered(r.inboundCourse) &&
            (RadialPattern::isEntered(r.outboundCourse) || r.headingSelect)) {
            if (r.headingSelect) {
                activateHeadingIntercept();
            } else {
                activateIntercept();
            }
        }
        break;
    default:
        break;
    }
}

void RadialPages::returnToFlightPlan() {
    fms.setPage(cdu_page::kActiveFlightPlan, interceptPattern.returnSubPage);
}

void RadialPages::activateIntercept() {
    // The point joins two fixes of the plan; a line that names none has nothing to join.
    if (!PatternPages::designatesLeg(fms)) {
        returnToFlightPlan();
        return;
    }
    const RadialPattern& r = interceptPattern;
    const Waypoint to = toFix();
    // A polar refusal returns early and stays on the page, unlike the other outcomes, which go
    // back to the flight plan.
    if (refusesMagneticInPolarRegion(to, isMagnetic(r.inboundCourse, r.inboundTrue) ||
                                             isMagnetic(r.outboundCourse, r.outboundTrue))) {
        return;
    }
    const std::string name =
        fms.activeFplPage().nextPointName(PointFamily::RadialIntersection, fms.pilotPoints());
    // The FROM course is taken from the FROM fix, and the inbound radial (the course plus 180)
    // from the TO fix.
    const PilotPoint point = WaypointEntry::makeRadialIntersectionPoint(
        name, fromFix(), r.outboundCourse, r.outboundTrue, to,
        normalize360(r.inboundCourse + 180.0), r.inboundTrue);
    fms.pilotPoints().add(point);
    // The point is added to the pilot points whether or not the courses cross; only a defined
    // point is inserted.
    if (point.isDefined()) {
        FlightPlan& plan = PatternPages::selectedPlan(fms);
        const auto line = static_cast<std::size_t>(fms.activeFplPage().selectedLine);
        // Index line - 1 places the point between the FROM and TO fixes.
        plan.insertWaypoint(point, line - 1, false, fms.planContext());
    } else {
        fms.showMessage(kNoIntersection, 0);
    }
    returnToFlightPlan();
}

void RadialPages::activateHeadingIntercept() {
    if (!PatternPages::designatesLeg(fms)) {
        returnToFlightPlan();
        return;
    }
    const RadialPattern& r = interceptPattern;
    const Waypoint to = toFix();
    // Heading select has no outbound course, so only the inbound course can make the polar check
    // refuse.
    if (refusesMagneticInPolarRegion(to, !r.inboundTrue)) {
        return;
    }
    FlightPlan& plan = PatternPages::selectedPlan(fms);
    const auto line = static_cast<std::size_t>(fms.activeFplPage().selectedLine);
    PilotPoint heading;
    heading.ppType = kComputedPoint;
    heading.ident = "(HDG SEL)";
    const Waypoint& from = fromFix();
    // The computed point carries the magnetic variation at the FROM fix.
    heading.variation = fms.planContext().magneticVariation(from.latitude, from.longitude);
    // A magnetic inbound course is made true with the TO fix's variation. For example, 100
    // magnetic with a variation of 5 gives 105; a true entry is used as typed.
    const double course = r.inboundCourse + (r.inboundTrue ? 0.0 : to.variation);
    plan.interceptOnHeading(line - 1, heading, course, fms.planContext());
    returnToFlightPlan();
}

} // namespace tavi

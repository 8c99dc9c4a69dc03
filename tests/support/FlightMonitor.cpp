#include "support/FlightMonitor.h"

#include "avionics/Adc.h"
#include "avionics/Autopilot.h"
#include "avionics/FlightDirector.h"
#include "avionics/FlightDirectorLaws.h"
#include "avionics/RadAlt.h"
#include "cdu/CduScreen.h"
#include "cdu/FmsParser.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/DrawnPath.h"
#include "support/ModuleHarness.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <span>

namespace tavi::test {

namespace {

constexpr double kPathLimitNm = 1.0;
constexpr double kFlyOverLimitNm = 0.3;
// Beyond a drawn turn's lead: the aircraft beside the drawn path and a frame's travel.
constexpr double kLeadSlackNm = 0.1;
// Nautical miles nearer the active fix or on along its leg's drawn path that count as progress
// under LNAV, and the seconds without any that fail the flight.
constexpr double kProgressNm = 0.1;
constexpr double kNoProgressSeconds = 120.0;
// Nautical miles from the active leg's drawn path, inside the flight director's quarter-mile
// capture, and the seconds an armed NAV may stay armed there.
constexpr double kArmedOnPathNm = 0.2;
constexpr double kArmedOnPathSeconds = 5.0;
// Nautical miles beyond the farthest reached along the active leg's pieces where the next piece
// may begin and still be the one the aircraft is on.
constexpr double kReachAheadNm = 1.0;
constexpr double kDeviationJumpFeet = 100.0;
// A path may fall this steeply: the steepest path angle a crew enters (6 degrees) and the half
// degree a join may add. A crew's new leg that changes the miles left to fly by d moves the
// profile under the aircraft by no more than d at this slope.
constexpr double kSteepestPathFeetPerNm = 700.0;
constexpr double kDescentStartLimitNm = 0.5;
constexpr double kDescentBegunLimitNm = 1.0;
// Feet off a constraint, or over a climb constraint's cap before its fix: ASEL's capture
// overshoots by up to 50 ft and ALT holds within 20, so twice the capture's overshoot.
constexpr double kConstraintLimitFeet = 100.0;
constexpr double kDescentModeClimbFeet = 100.0;
// kt: the speed envelope's allowance beyond the protections' speeds.
constexpr double kEnvelopeKnots = 5.0;
// Feet under the ceiling within which the overspeed protection climbs no further.
constexpr double kCeilingBandFeet = 100.0;
// The low-speed protection holds this factor of the minimum speed, plus the margin.
constexpr double kLowSpeedFactor = 1.13;
constexpr double kLowSpeedMargin = 2.0;
// The PFD's VNAV pointer: full scale (units) for 400 ft.
constexpr double kPointerFullScale = 120.0;
constexpr double kPointerFeet = 400.0;
// Feet the drawn path must fall below the cruise level before its descent counts as begun.
constexpr double kPathLeftCruiseFeet = 30.0;
constexpr double kTerrainHeightFeet = 1000.0;
constexpr double kRadioAltitudeShownFeet = 2500.0;
constexpr double kSteadyDescentFpm = -300.0;
constexpr double kSteadyDescentSeconds = 10.0;
// The columns of PROGRESS's figures the monitor reads.
constexpr std::size_t kProgressColumns = 18;

// A flat view around the aircraft, nm east and north.
struct Local {
    double x = 0.0;
    double y = 0.0;
};

class LocalView {
public:
    LocalView(double latitude, double longitude)
        : latitude(latitude), longitude(longitude),
          eastScale(60.0 * std::cos(toRadians(latitude))) {}
    Local place(double lat, double lon) const {
        return {normalize180(lon - longitude) * eastScale, (lat - latitude) * 60.0};
    }

private:
    double latitude;
    double longitude;
    double eastScale;
};

double length(Local a) {
    return std::hypot(a.x, a.y);
}

// From the aircraft (the view's origin) to the line from a to b.
double toSegment(Local a, Local b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double span = dx * dx + dy * dy;
    const double t = span > 0.0 ? std::clamp(-(a.x * dx + a.y * dy) / span, 0.0, 1.0) : 0.0;
    return length({a.x + t * dx, a.y + t * dy});
}

// From the aircraft to the half circle on a and b that bulges away from `inner`.
double toHalfCircle(Local a, Local b, Local inner) {
    const Local centre{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    const double radius = length({b.x - a.x, b.y - a.y}) / 2.0;
    const Local out{centre.x - inner.x, centre.y - inner.y};
    const Local here{-centre.x, -centre.y};
    if (here.x * out.x + here.y * out.y >= 0.0) {
        return std::fabs(length(here) - radius);
    }
    return std::min(length(a), length(b));
}

bool endsAtFix(const FlightPlanLeg& leg) {
    if (!leg.isFixLeg() || !leg.hasNamedFix() || leg.isHoldLeg() || leg.isProcedureTurnLeg()) {
        return false;
    }
    if (leg.proc() == kProcRoute) {
        return true;
    }
    switch (leg.legType()) {
    case TerminalLegType::AF:
    case TerminalLegType::CF:
    case TerminalLegType::DF:
    case TerminalLegType::IF:
    case TerminalLegType::RF:
    case TerminalLegType::TF:
        return true;
    default:
        return false;
    }
}

bool drawnArc(const FlightPlanLeg& leg, std::size_t k) {
    const PathSegment& segment = leg.drawnPath()[k];
    if (segment.turnDirection != kSegmentLeftArc && segment.turnDirection != kSegmentRightArc) {
        return false;
    }
    const bool turnSkipped = leg.isProcedureTurnLeg() && leg.pcdrTurn.turnType == 2;
    return !turnSkipped;
}

// The widest radius of the turns drawn on the leg and on the next one, nm; 0 without any.
double widestDrawnRadius(const FlightPlan& plan, std::size_t active) {
    double widest = 0.0;
    for (std::size_t i = active; i < std::min(active + 2, plan.legs.size()); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        for (std::size_t k = 0; k < leg.drawnPath().size(); ++k) {
            if (drawnArc(leg, k)) {
                widest = std::max(widest, leg.drawnPath()[k].radius);
            }
        }
    }
    return widest;
}

// nm before the fix at which a join that gives it up for the next leg turns out of the leg: the
// start of the join's first drawn turn, no farther than a 120-degree turn's lead at the join's
// widest turn; 0 without a turn.
double joinLead(const LnavJoin& join, const Waypoint& fix) {
    const auto turn =
        std::find_if(join.pieces.begin(), join.pieces.end(), [](const PathSegment& piece) {
            return piece.turnDirection != kSegmentStraight;
        });
    if (turn == join.pieces.end()) {
        return 0.0;
    }
    double widest = 0.0;
    for (const PathSegment& piece : join.pieces) {
        widest = std::max(widest, piece.radius);
    }
    return std::min(GcNav::distanceBetween(turn->startLatitude, turn->startLongitude, fix.latitude,
                                           fix.longitude),
                    kLongestLeadInRadii * widest);
}

// Calls `line` with each line between the corners of a piece as the map draws it
// (DrawnCorners).
template <class Line>
void forEachDrawnLine(const std::vector<Corner>& corners, const LocalView& view, Line line) {
    Local last = view.place(corners.front()[0], corners.front()[1]);
    for (std::size_t k = 1; k < corners.size(); ++k) {
        const Local next = view.place(corners[k][0], corners[k][1]);
        line(last, next);
        last = next;
    }
}

// From the aircraft to what the map draws of the leg: its straight pieces and arcs (through
// their intermediate points, as drawn), the turn LNAV joins it by, its hold's racetrack and,
// until the racetrack is reached, the hold's entry; nothing drawn gives none.
std::optional<double> toDrawnLeg(const FlightPlanLeg& leg, const LnavJoin* join,
                                 const LocalView& view, DrawnCorners& corners) {
    std::optional<double> nearest;
    const auto take = [&nearest](double d) {
        nearest = nearest ? std::min(*nearest, d) : d;
    };
    const auto takePiece = [&](const PathSegment& segment) {
        forEachDrawnLine(corners.of(segment), view,
                         [&](Local a, Local b) { take(toSegment(a, b)); });
    };
    for (std::size_t k = 0; k < leg.drawnPath().size(); ++k) {
        if (leg.drawnPath()[k].turnDirection == kSegmentStraight || drawnArc(leg, k)) {
            takePiece(leg.drawnPath()[k]);
        }
    }
    if (join) {
        for (const PathSegment& piece : join->pieces) {
            takePiece(piece);
        }
    }
    if (leg.holding.active != 0 || leg.holding.entered != 0) {
        if (leg.holding.holdInPattern == 0) {
            for (const PathSegment& piece : leg.holdEntry) {
                takePiece(piece);
            }
        }
        std::array<Local, 4> c;
        for (std::size_t i = 0; i < 4; ++i) {
            c[i] = view.place(leg.holding.cornerLatitudes[i], leg.holding.cornerLongitudes[i]);
        }
        take(toSegment(c[0], c[1]));
        take(toSegment(c[2], c[3]));
        take(toHalfCircle(c[1], c[2], {(c[0].x + c[3].x) / 2.0, (c[0].y + c[3].y) / 2.0}));
        take(toHalfCircle(c[3], c[0], {(c[1].x + c[2].x) / 2.0, (c[1].y + c[2].y) / 2.0}));
    }
    return nearest;
}

std::optional<double> toDrawnOrbit(const FlightPlanLeg& leg, const LocalView& view) {
    if (!leg.orbit.active) {
        return std::nullopt;
    }
    return std::fabs(length(view.place(leg.wpt.latitude, leg.wpt.longitude)) - leg.orbit.radius);
}

// LNAV steered the aircraft as it sequenced the fix the plan last moved on from, as the plan
// records it: the mode at the frame's end tells another story where LNAV gives itself up in the
// frame that sequences a fix into a break, or the crew left LNAV for HDG just before LNAV, which
// sequences the path flown in HDG too, passed a fix.
bool sequencedUnderLnav(const FlightPlan& plan) {
    const PlanChange& change = plan.lastChange();
    return change.activeLegReplacedBy == PlanChangeReason::Sequencing && change.sequencedUnderLnav;
}

// The plan's last change, where it was one that may draw the active leg anew or a layout of the
// legs ahead after one in the same frame, was the crew's: not a sequencing (of a hold's fix too,
// whose leg stays active round the hold), a leg drawn anew for a speed flown or a flight loaded.
bool forTheCrew(PlanChangeReason reason) {
    return reason != PlanChangeReason::Sequencing && reason != PlanChangeReason::SpeedOutflown &&
           reason != PlanChangeReason::FlightLoaded;
}

// Nautical miles within which a point (a join's end, a marker) lies on a leg's drawn path.
constexpr double kOnPathNm = 0.01;

// The paths of the frame's PiecesAbeam: the join LNAV flies onto the active leg (none without
// one), the active leg's drawn pieces before the one the join ends on, and its pieces from that
// one on. Without a join the active leg's whole path is the last; a join that passes the active
// fix abeam onto the next leg ends on none of the active leg's pieces.
constexpr std::size_t kJoinPieces = 0;
constexpr std::size_t kPiecesBeforeJoinEnd = 1;
constexpr std::size_t kPiecesFromJoinEnd = 2;

// Nautical miles from the aircraft along the active leg's drawn path to its fix and on along the
// drawn legs to the plan's last fix; none where the active leg is not drawn.
std::optional<double> milesToLastFix(const FlightPlan& plan, PiecesAbeam& abeam) {
    if (plan.activeLeg >= plan.legs.size() || plan.legs[plan.activeLeg].drawnPath().empty()) {
        return std::nullopt;
    }
    const FlightPlanLeg& active = plan.legs[plan.activeLeg];
    double miles =
        active.pathLength() - abeam.along(std::numeric_limits<double>::infinity(),
                                          {{kPiecesBeforeJoinEnd}, {kPiecesFromJoinEnd}});
    for (std::size_t i = plan.activeLeg + 1; i < plan.legs.size(); ++i) {
        miles += plan.legs[i].pathLength();
    }
    return miles;
}

// The vertical mode as the PFD annunciates it: the speed protection's IAS in place of the mode
// selected while it flies the speed law.
std::string verticalModeName(const FlightDirector& fd) {
    if (fd.isSpeedProtectionActive()) {
        return "IAS";
    }
    switch (fd.verticalMode()) {
    case FdVerticalMode::Pit:
        return "PIT";
    case FdVerticalMode::Alt:
        return "ALT";
    case FdVerticalMode::Asel:
        return "ASEL";
    case FdVerticalMode::Vs:
        return format("VS %+.0f", fd.vsTarget());
    case FdVerticalMode::Speed:
        return "IAS";
    case FdVerticalMode::ClimbDescent:
        return fd.isClimbing() ? "CLB" : "DES";
    case FdVerticalMode::Gs:
        return "GS";
    case FdVerticalMode::Toga:
        return "TOGA";
    default:
        return "none";
    }
}

// ALT, ASEL and GS hold their altitude or path whatever the speed, and at the ceiling the
// overspeed protection climbs no further: past VMO/MMO there the overspeed warning tells the
// crew.
bool overspeedProtected(const FlightDirector& fd, double altitude) {
    const FdVerticalMode mode = fd.verticalMode();
    return mode != FdVerticalMode::Alt && mode != FdVerticalMode::Asel &&
           mode != FdVerticalMode::Gs && altitude < kHighestPreselect - kCeilingBandFeet;
}

} // namespace

const char* FlightMonitor::name(Check check) {
    static constexpr std::array<const char*, kChecks> kNames{
        "off the drawn path",
        "sequenced far from the fix",
        "sequence order",
        "negative to go",
        "VNAV deviation jump",
        "descent start off TOD",
        "constraint missed",
        "climb in a descent mode",
        "descent into terrain",
        "no progress under LNAV",
        "outside the speed envelope",
        "NAV armed, never captured",
        "climb past a constraint",
        "descent begun off TOD",
        "active path drawn anew without the crew",
        "legs changed without the plan's count"};
    return kNames[index(check)];
}

FlightMonitor::~FlightMonitor() {
    for (std::size_t i = 0; i < kChecks; ++i) {
        const Finding& f = findings[i];
        const char* check = name(static_cast<Check>(i));
        if (f.count > 0) {
            ADD_FAILURE() << "Flight monitor: " << check << ", " << f.count
                          << " times; worst: " << f.detail;
        }
    }
}

std::string FlightMonitor::summary() const {
    std::string text = format("worst %.2f nm off the drawn path, sequencing %+.2f nm past the "
                              "allowance over %d fixes",
                              worstPath, worstSequencing, sequenced);
    for (std::size_t i = 0; i < kChecks; ++i) {
        if (findings[i].count > 0) {
            text += format("; %s: %s", name(static_cast<Check>(i)), findings[i].detail.c_str());
        }
    }
    return text;
}

void FlightMonitor::report(Check check, double figure, const std::string& detail) {
    Finding& f = findings[index(check)];
    if (f.count == 0 || figure > f.worst) {
        f.worst = figure;
        f.detail = detail + " " + where();
    }
    ++f.count;
}

std::string FlightMonitor::where() const {
    const sim::FlightState& state = module.simulator.flight.state();
    return format("(at %.0f s, %.4f %.4f, %.0f ft)", module.simulator.simulatorSeconds(),
                  state.latitude, state.longitude, state.altitudeFeet);
}

void FlightMonitor::observe() {
    if (!module.running()) {
        return;
    }
    Aircraft& aircraft = module.aircraft();
    if (aircraft.fms() == nullptr || aircraft.flightDirector() == nullptr) {
        return;
    }
    const bool airborne = !module.simulator.flight.state().onGround;
    const bool lnav = airborne && aircraft.flightDirector()->lateralMode() == FdLateralMode::Lnav;
    watchPlan(lnav);
    const FlightPlan& plan = activeFlightPlan;
    const LnavJoin* join = aircraft.fms()->lnavJoin();
    // The checks that measure from the active leg's path share the frame's figures.
    const sim::FlightState& state = module.simulator.flight.state();
    const std::span<const PathSegment> activePath =
        plan.activeLeg < plan.legs.size()
            ? std::span<const PathSegment>(plan.legs[plan.activeLeg].drawnPath())
            : std::span<const PathSegment>();
    joinEnd = join && plan.activeLeg < plan.legs.size()
                  ? joinEndOn(*join, plan.legs[plan.activeLeg])
                  : JoinEnd{};
    abeam.measureFrom(
        {join ? std::span<const PathSegment>(join->pieces) : std::span<const PathSegment>(),
         activePath.first(joinEnd.piece), activePath.subspan(joinEnd.piece)},
        state.latitude, state.longitude);
    watchLegProgress(plan, lnav);
    watchProgress();
    watchToFixAdded(plan);
    watchVnav();
    watchVerticalModes();
    watchSpeedEnvelope();
    watchNavArmed();
    watchClimbConstraint(plan);
    watchActivePath(plan);
    watchOutflown(plan);
    watchLegEntries(plan);
    watchDescentBegun(plan);
}

FlightMonitor::JoinEnd FlightMonitor::joinEndOn(const LnavJoin& join, const FlightPlanLeg& active) {
    if (join.abeamAlong) {
        return {active.drawnPath().size(), 0.0};
    }
    const std::optional<std::size_t> piece = join.pieceEndedOn(active);
    if (!piece || join.pieces.empty()) {
        return {};
    }
    const PathSegment& end = join.pieces.back();
    return {*piece, active.drawnPath()[*piece].alongTrack(end.endLatitude, end.endLongitude)};
}

FlightMonitor::LegKey::LegKey(const FlightPlanLeg& leg)
    : ident(leg.wpt.ident), latitude(leg.wpt.latitude), longitude(leg.wpt.longitude),
      startKind(leg.startKind), sourceLatitude(leg.src.latitude),
      sourceLongitude(leg.src.longitude) {}

bool FlightMonitor::LegKey::matches(const FlightPlanLeg& leg) const {
    return latitude == leg.wpt.latitude && longitude == leg.wpt.longitude &&
           startKind == leg.startKind && sourceLatitude == leg.src.latitude &&
           sourceLongitude == leg.src.longitude && ident == leg.wpt.ident;
}

FlightMonitor::ActiveLeg FlightMonitor::activeLegOf(const FlightPlan& plan) {
    ActiveLeg seen;
    if (plan.activeLeg >= plan.legs.size()) {
        return seen;
    }
    const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
    seen.fixLeg = endsAtFix(leg);
    seen.latitude = leg.wpt.latitude;
    seen.longitude = leg.wpt.longitude;
    seen.ident = leg.wpt.ident;
    for (std::size_t k = leg.drawnPath().size(); k-- > 0;) {
        if (drawnArc(leg, k)) {
            const PathSegment& arc = leg.drawnPath()[k];
            seen.lead = GcNav::distanceBetween(arc.startLatitude, arc.startLongitude,
                                               leg.wpt.latitude, leg.wpt.longitude);
            break;
        }
        if (leg.drawnPath()[k].turnDirection == kSegmentStraight) {
            break;
        }
    }
    // A turn begun beside the leg, past the fix's abeam, is drawn wholly on the next leg: the fix
    // is sequenced where that turn begins.
    const std::size_t next = plan.activeLeg + 1;
    if (seen.lead == 0.0 && next < plan.legs.size() && !plan.legs[next].drawnPath().empty() &&
        drawnArc(plan.legs[next], 0)) {
        const PathSegment& arc = plan.legs[next].drawnPath().front();
        seen.lead = GcNav::distanceBetween(arc.startLatitude, arc.startLongitude, leg.wpt.latitude,
                                           leg.wpt.longitude);
    }
    // However the path passes the fix, no turn drawn about it begins farther from it than a
    // 120-degree turn's lead: a path carried farther beside the route from fix to fix, as one
    // that passed a fix 39 nm away at 320 kt, is a fault the allowance must not take in.
    if (const double radius = widestDrawnRadius(plan, plan.activeLeg); radius > 0.0) {
        seen.lead = std::min(seen.lead, kLongestLeadInRadii * radius);
    }
    // A fix given up for a join onto the next leg is passed on the join, which is the leg's turn
    // out: the fix is sequenced where the join passes it abeam.
    if (const LnavJoin* join = module.aircraft().fms()->lnavJoin(); join && join->abeamAlong) {
        seen.lead = joinLead(*join, leg.wpt);
    }
    // An orbit is joined on its drawn circle, where the fix is sequenced.
    if (leg.orbit.active) {
        seen.lead = std::max(seen.lead, leg.orbit.radius);
    }
    if (leg.vnav.hasAltitude) {
        seen.constraintKind = leg.vnav.kind;
        seen.altitude = leg.vnav.altitude;
        seen.altitude2 = leg.vnav.altitude2;
    }
    return seen;
}

// The legs are compared with the monitor's copy in the frames the plan tells of a change (of any
// reason, a plan put in its place too): the copy tells an edit of the legs from a layout of their
// paths and a sequencing. The active leg's drawn path is compared every frame all the same.
void FlightMonitor::watchPlan(bool lnav) {
    const FlightPlan& plan = activeFlightPlan;
    const bool changed = plan.lastChange().count != planChangeSeen;
    planChangeSeen = plan.lastChange().count;
    const bool edited =
        changed &&
        !std::equal(legs.begin(), legs.end(), plan.legs.begin(), plan.legs.end(),
                    [](const LegKey& key, const FlightPlanLeg& leg) { return key.matches(leg); });
    activeLaidOutAnew = false;
    if (edited && plan.activeLeg == activeLeg && plan.activeLeg < plan.legs.size()) {
        const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
        activeLaidOutAnew = leg.startKind == kStartDirectTo &&
                            !(plan.activeLeg < legs.size() && legs[plan.activeLeg].matches(leg));
    }
    if (edited) {
        legs = std::vector<LegKey>(plan.legs.begin(), plan.legs.end());
        timesSequenced.clear();
        captured = false;
        legProgress.reset();
    } else if (plan.activeLeg != activeLeg) {
        watchSequencing(plan, activeLeg, plan.activeLeg, sequencedUnderLnav(plan));
    }
    if (lnav && !lnavBefore) {
        captured = false;
    }
    activeLeg = plan.activeLeg;
    active = activeLegOf(plan);
    lnavBefore = lnav;
    if (lnav && plan.hasOriginAndDestination()) {
        watchPath(plan);
    }
}

void FlightMonitor::watchPath(const FlightPlan& plan) {
    if (plan.activeLeg >= plan.legs.size()) {
        return;
    }
    const sim::FlightState& state = module.simulator.flight.state();
    const LocalView view(state.latitude, state.longitude);
    drawnCorners.fromFirstPiece();
    std::optional<double> nearest = toDrawnLeg(
        plan.legs[plan.activeLeg], module.aircraft().fms()->lnavJoin(), view, drawnCorners);
    // The orbit the plan flies round the fix just sequenced is drawn there.
    for (std::size_t i = plan.activeLeg > 0 ? plan.activeLeg - 1 : 0; i <= plan.activeLeg; ++i) {
        if (const std::optional<double> orbit = toDrawnOrbit(plan.legs[i], view)) {
            nearest = nearest ? std::min(*nearest, *orbit) : *orbit;
        }
    }
    if (!nearest) {
        return;
    }
    if (*nearest <= kPathLimitNm) {
        captured = true;
    }
    if (!captured) {
        return;
    }
    worstPath = std::max(worstPath, *nearest);
    if (*nearest > kPathLimitNm) {
        report(Check::PathDistance, *nearest,
               format("%.2f nm from the path drawn for the leg to %s", *nearest,
                      plan.legs[plan.activeLeg].wpt.ident.c_str()));
    }
}

const std::vector<Corner>& DrawnCorners::of(const PathSegment& piece) {
    if (next == kept.size()) {
        kept.emplace_back();
    }
    Kept& slot = kept[next++];
    if (slot.corners.empty() || std::memcmp(&slot.piece, &piece, sizeof piece) != 0) {
        std::memcpy(&slot.piece, &piece, sizeof piece);
        slot.corners.assign(1, {piece.startLatitude, piece.startLongitude});
        const int chords = piece.turnDirection != kSegmentStraight ? piece.drawnChords() : 1;
        for (int chord = 1; chord < chords; ++chord) {
            Corner corner{};
            piece.drawnChordEnd(chord, corner[0], corner[1]);
            slot.corners.push_back(corner);
        }
        slot.corners.push_back({piece.endLatitude, piece.endLongitude});
    }
    return slot.corners;
}

void FlightMonitor::watchSequencing(const FlightPlan& plan, std::size_t from, std::size_t to,
                                    bool lnav) {
    if (!lnav) {
        return;
    }
    if (to > from + 1) {
        report(Check::SequenceOrder, static_cast<double>(to - from - 1),
               format("%zu fixes after %s skipped, never passed", to - from - 1,
                      active.ident.c_str()));
    }
    if (to != from + 1) {
        return;
    }
    if (++timesSequenced[from] > 1) {
        report(
            Check::SequenceOrder, static_cast<double>(timesSequenced[from]),
            format("the leg to %s sequenced %d times", active.ident.c_str(), timesSequenced[from]));
    }
    const sim::FlightState& state = module.simulator.flight.state();
    if (active.fixLeg) {
        ++sequenced;
        const double distance = GcNav::distanceBetween(state.latitude, state.longitude,
                                                       active.latitude, active.longitude);
        const double allowed = active.lead > 0.0
                                   ? std::max(active.lead + kLeadSlackNm, kFlyOverLimitNm)
                                   : kFlyOverLimitNm;
        worstSequencing =
            sequenced == 1 ? distance - allowed : std::max(worstSequencing, distance - allowed);
        if (distance > allowed) {
            report(Check::Sequencing, distance - allowed,
                   format("%s sequenced %.2f nm from it, its drawn turn allows %.2f",
                          active.ident.c_str(), distance, allowed));
        }
    }
    const Fms& fms = *module.aircraft().fms();
    if (active.constraintKind == 0 || !fms.vnav().deviationShown) {
        return;
    }
    const double altitude = state.altitudeFeet;
    double off = 0.0;
    switch (active.constraintKind) {
    case kAltitudeAt:
        off = std::fabs(altitude - active.altitude);
        break;
    case kAltitudeAtOrAbove:
        off = active.altitude - altitude;
        break;
    case kAltitudeAtOrBelow:
        off = altitude - active.altitude;
        break;
    case kAltitudeWindow:
        off = std::max(active.altitude - altitude, altitude - active.altitude2);
        break;
    default:
        break;
    }
    if (off > kConstraintLimitFeet) {
        report(Check::Constraint, off,
               format("%s crossed at %.0f ft, %.0f ft outside its constraint %d",
                      plan.legs[from].wpt.ident.c_str(), altitude, off, active.altitude));
    }
}

void FlightMonitor::watchLegProgress(const FlightPlan& plan, bool lnav) {
    const FlightPlanLeg* leg =
        plan.activeLeg < plan.legs.size() ? &plan.legs[plan.activeLeg] : nullptr;
    if (!lnav || leg == nullptr || leg->drawnPath().empty() || leg->holding.entered ||
        plan.orbit.entered || plan.pcdrTurn.passed || leg->isManualTermination()) {
        legProgress.reset();
        return;
    }
    const sim::FlightState& state = module.simulator.flight.state();
    const double now = module.simulator.simulatorSeconds();
    const double toFix = GcNav::distanceBetween(state.latitude, state.longitude, leg->wpt.latitude,
                                                leg->wpt.longitude);
    // Along the path as flown: the join, then the active leg's path from where the join ends on
    // it. From the path's first piece, the pieces the join cut off lay between the join and those
    // flown after it, beyond the reach: flying the 290-degree turn after the straight a join ended
    // on counted as no progress.
    const auto along = [this](double reach) {
        return abeam.along(reach, {{kJoinPieces}, {kPiecesFromJoinEnd, joinEnd.along}});
    };
    const double offPath = abeam.nearest();
    if (!legProgress || legProgress->leg != plan.activeLeg ||
        legProgress->ident != leg->wpt.ident) {
        legProgress = LegProgress{plan.activeLeg, leg->wpt.ident, toFix, along(0.0), offPath, now};
        return;
    }
    LegProgress& p = *legProgress;
    const double alongNow = along(p.farthestAlong + kReachAheadNm);
    // Along the path only where the aircraft keeps to it: flying away beside an arc, its point
    // abeam creeps on round the arc, a tenth of a mile every minute or so.
    const bool onAlong =
        alongNow > p.farthestAlong + kProgressNm && offPath <= p.offPath + kProgressNm;
    if (toFix < p.nearestToFix - kProgressNm || onAlong) {
        p.nearestToFix = std::min(p.nearestToFix, toFix);
        p.farthestAlong = std::max(p.farthestAlong, alongNow);
        p.offPath = offPath;
        p.since = now;
        return;
    }
    if (now - p.since >= kNoProgressSeconds) {
        report(Check::NoProgress, now - p.since,
               format("%.0f s on the leg to %s without progress, %.1f nm from it", now - p.since,
                      leg->wpt.ident.c_str(), toFix));
    }
}

void FlightMonitor::watchNavArmed() {
    const FlightPlan& plan = activeFlightPlan;
    const bool armed =
        !module.simulator.flight.state().onGround &&
        module.aircraft().flightDirector()->armedLateralMode() == FdLateralMode::Lnav;
    const double now = module.simulator.simulatorSeconds();
    watchNavArmedOnPath(armed && plan.activeLeg < plan.legs.size(), now);
    if (!armed || plan.activeLeg >= plan.legs.size() || abeam.nearest() > kPathLimitNm) {
        armedBesidePathSince.reset();
        return;
    }
    if (!armedBesidePathSince) {
        armedBesidePathSince = now;
    }
    if (now - *armedBesidePathSince >= kNoProgressSeconds) {
        report(Check::NavNotCaptured, now - *armedBesidePathSince,
               format("NAV armed %.0f s within %.1f nm of the path drawn for the leg to %s",
                      now - *armedBesidePathSince, kPathLimitNm,
                      plan.legs[plan.activeLeg].wpt.ident.c_str()));
    }
}

// On the drawn path, its turns as well as its straights, an armed NAV captures within the
// flight director's quarter mile however the aircraft got there: pressed inside a turn's lead,
// it once stayed armed while the aircraft flew on beside the turn and away from it.
void FlightMonitor::watchNavArmedOnPath(bool armed, double now) {
    if (!armed || abeam.nearest() > kArmedOnPathNm) {
        armedOnPathSince.reset();
        return;
    }
    if (!armedOnPathSince) {
        armedOnPathSince = now;
    }
    if (now - *armedOnPathSince >= kArmedOnPathSeconds) {
        const FlightPlan& plan = activeFlightPlan;
        report(Check::NavNotCaptured, now - *armedOnPathSince,
               format("NAV armed %.0f s within %.2f nm of the path drawn for the leg to %s",
                      now - *armedOnPathSince, kArmedOnPathNm,
                      plan.legs[plan.activeLeg].wpt.ident.c_str()));
    }
}

void FlightMonitor::watchProgress() {
    const Fms& fms = *module.aircraft().fms();
    if (fms.currentPage != cdu_page::kProgress) {
        return;
    }
    const int32_t* subPage = fms.pages()[cdu_page::kProgress].subPage;
    const int32_t page = subPage != nullptr ? *subPage : 1;
    // The figures' columns: after the waypoint's name on the route sub-page, after the label's
    // indent on the TOC/TOD sub-page.
    std::array<int32_t, 2> rows{2, 4};
    int32_t firstColumn = 6;
    if (page == 2) {
        rows = {4, 6};
        firstColumn = 1;
    } else if (page != 1) {
        return;
    }
    for (const int32_t row : rows) {
        std::array<char, kProgressColumns> text{};
        for (std::size_t column = 0; column < text.size(); ++column) {
            const char32_t c = fms.screen().cell(row, static_cast<int32_t>(column)).character;
            text[column] = c < 0x80 ? static_cast<char>(c) : '?';
        }
        // A minus before a figure; dashes that stand for no figure are not one.
        const auto digit = [&text](std::size_t c) {
            return c < text.size() && std::isdigit(static_cast<unsigned char>(text[c])) != 0;
        };
        for (std::size_t c = static_cast<std::size_t>(firstColumn); c + 1 < text.size(); ++c) {
            if (text[c] == '-' && text[c - 1] != '-' &&
                (digit(c + 1) || (text[c + 1] == '.' && digit(c + 2)))) {
                report(Check::NegativeToGo, 1.0,
                       format("PROGRESS %d shows \"%s\"", page,
                              std::string(text.begin(), text.end()).c_str()));
                break;
            }
        }
    }
}

// A layout of the legs ahead that follows the crew's change in the same frame leaves the change
// the crew's, as the hold laid out for the speed selected is followed by the predictions' layout.
void FlightMonitor::watchToFixAdded(const FlightPlan& plan) {
    if (plan.activeLeg >= plan.legs.size()) {
        toFixSeen.reset();
        return;
    }
    const PlanChange& change = plan.lastChange();
    const ToFixSeen now{plan.activeLeg, plan.legs[plan.activeLeg].wpt.ident,
                        module.aircraft().fms()->routePosition().toActiveFix,
                        change.countAtActiveLegRedrawable, change.activeLegOutflown};
    if (toFixSeen && toFixSeen->leg == now.leg && toFixSeen->ident == now.ident &&
        toFixSeen->redrawable != now.redrawable && toFixSeen->outflown == now.outflown &&
        forTheCrew(change.reason)) {
        addedByCrew += now.miles - toFixSeen->miles;
    }
    toFixSeen = now;
}

void FlightMonitor::watchVnav() {
    const Fms& fms = *module.aircraft().fms();
    const Vnav& vnav = fms.vnav();
    const FlightPlan& plan = activeFlightPlan;
    const sim::FlightState& state = module.simulator.flight.state();
    const bool shown = vnav.deviationShown && !state.onGround;
    const double deviation = vnav.deviationScale / kPointerFullScale * kPointerFeet;
    // The miles left are read only by the next frame's check, which wants the pointer shown in
    // both frames.
    const std::optional<double> milesLeft =
        shown ? milesToLastFix(plan, abeam) : std::optional<double>();
    const double profileMoved =
        activeLaidOutAnew && milesLeft && milesLeftBefore
            ? kSteepestPathFeetPerNm * std::fabs(*milesLeft - *milesLeftBefore)
            : 0.0;
    // The path never lies above the cruise level: a new level the crew enters on PERFORMANCE
    // INIT moves the path under the aircraft by no more than the level moved.
    const int32_t cruiseEntered = fms.perfInit().initCrzAlt;
    const double cruiseMoved =
        cruiseEnteredBefore ? std::fabs(double(cruiseEntered) - *cruiseEnteredBefore) : 0.0;
    cruiseEnteredBefore = cruiseEntered;
    const double jump = std::fabs(deviation - deviationBefore);
    if (shown && pointerBefore && jump > kDeviationJumpFeet + profileMoved + cruiseMoved) {
        report(
            Check::DeviationJump, jump,
            format("the VNAV pointer jumped from %+.0f to %+.0f ft", deviationBefore, deviation) +
                (profileMoved > 0.0 ? format(", the crew's new leg changing the miles left "
                                             "by %+.2f nm",
                                             *milesLeft - *milesLeftBefore)
                                    : std::string()) +
                (cruiseMoved > 0.0
                     ? format(", the crew's new cruise level moving by %.0f ft", cruiseMoved)
                     : std::string()));
    }
    milesLeftBefore = milesLeft;
    if (!descentStartSeen && plan.hasOriginAndDestination()) {
        for (std::size_t i = plan.activeLeg; i < plan.legs.size(); ++i) {
            // The markers first: few legs have any, and the legs lie far apart in memory.
            const std::span<const PilotPoint> markers = plan.plannedMarkers(i);
            const auto tod = std::find_if(markers.begin(), markers.end(), [](const PilotPoint& m) {
                return m.ident == std::string_view("TOD");
            });
            if (tod != markers.end() && plan.legs[i].isFixLeg()) {
                topOfDescent = std::array<double, 2>{tod->latitude, tod->longitude};
                topOfDescentLeg = i;
                break;
            }
        }
    }
    const bool readable = shown && std::fabs(vnav.deviationScale) < kPointerFullScale;
    const double pathAltitude = state.altitudeFeet - deviation;
    const double verticalSpeed = -state.velocityDown * 196.85;
    if (shown && !pointerBefore) {
        cruisePathAltitude.reset();
        descentStartSeen = false;
        // The path begins level at the cruise altitude the aircraft holds.
        if (readable && std::fabs(verticalSpeed) < 300.0 && std::fabs(deviation) < 100.0 &&
            topOfDescent) {
            cruisePathAltitude = pathAltitude;
        }
    }
    if (readable && cruisePathAltitude && !descentStartSeen &&
        pathAltitude < *cruisePathAltitude - kPathLeftCruiseFeet) {
        descentStartSeen = true;
        const double off = fromTopOfDescent(plan);
        if (off > kDescentStartLimitNm) {
            report(Check::DescentStart, off,
                   format("VNAV's path left %.0f ft %.2f nm from the top of descent drawn at "
                          "%.4f %.4f",
                          *cruisePathAltitude, off, (*topOfDescent)[0], (*topOfDescent)[1]));
        }
    }
    if (!shown) {
        cruisePathAltitude.reset();
    }
    pointerBefore = shown;
    deviationBefore = deviation;
}

// The top of descent is a point on the route: off the route VNAV leaves the cruise abeam it. The
// aircraft is measured along the drawn legs from the active one to the top's, from the point of
// them abeam it, which on the route is the straight line to the top; where those legs are not
// all drawn, or the leg the top was last drawn on no longer carries it, by the straight line.
double FlightMonitor::fromTopOfDescent(const FlightPlan& plan) const {
    const sim::FlightState& state = module.simulator.flight.state();
    const std::array<double, 2>& top = *topOfDescent;
    std::optional<double> along;
    if (topOfDescentLeg && *topOfDescentLeg >= plan.activeLeg &&
        *topOfDescentLeg < plan.legs.size() &&
        distanceFromDrawnPath(plan.legs[*topOfDescentLeg], top[0], top[1]) <= kOnPathNm) {
        along = alongLegsToMark(std::span<const FlightPlanLeg>(plan.legs).subspan(
                                    plan.activeLeg, *topOfDescentLeg - plan.activeLeg + 1),
                                state.latitude, state.longitude, top[0], top[1]);
    }
    return along ? std::fabs(*along)
                 : GcNav::distanceBetween(state.latitude, state.longitude, top[0], top[1]);
}

void FlightMonitor::watchClimbConstraint(const FlightPlan& plan) {
    const Fms& fms = *module.aircraft().fms();
    const sim::FlightState& state = module.simulator.flight.state();
    std::optional<std::size_t> capLeg;
    if (!state.onGround && fms.predictionsAvailable() && !fms.perfInit().cruiseReached) {
        for (std::size_t i = plan.activeLeg; i < plan.legs.size() && !capLeg; ++i) {
            const FlightPlanLeg& leg = plan.legs[i];
            const bool climbs =
                plan.planned(i).flownPhase() == kPhaseClimb || leg.proc() == kProcSid;
            if (leg.vnav.hasAltitude && leg.vnav.kind != kAltitudeAtOrAbove && climbs) {
                capLeg = i;
            }
        }
    }
    if (!capLeg) {
        climbCapLeg.reset();
        return;
    }
    const LegConstraints& cap = plan.legs[*capLeg].vnav;
    const int32_t top = cap.kind == kAltitudeWindow ? cap.altitude2 : cap.altitude;
    const bool below = state.altitudeFeet <= top + kConstraintLimitFeet;
    if (climbCapLeg == capLeg && belowClimbCap && !below) {
        report(Check::ClimbPastConstraint, state.altitudeFeet - top,
               format("climbed past %d ft before %s", top, plan.legs[*capLeg].wpt.ident.c_str()));
    }
    climbCapLeg = capLeg;
    belowClimbCap = below;
}

void FlightMonitor::watchDescentBegun(const FlightPlan& plan) {
    const Fms& fms = *module.aircraft().fms();
    const bool begun = fms.perfInit().descentStarted;
    const bool predicted = fms.predictionsAvailable();
    const double toGo =
        predicted ? fms.predictions().route[PerfPrediction::TodDistance] - fms.routeDistanceFlown()
                  : 0.0;
    const PlanChange& change = plan.lastChange();
    const bool crewChanged =
        change.countAtActiveLegRedrawable != todRedrawableBefore && forTheCrew(change.reason);
    todRedrawableBefore = change.countAtActiveLegRedrawable;
    // Across a sequencing the aircraft is measured along the new leg's path, the frame before
    // along the old one's, and the crew's change of the plan gives it another top: the top is
    // then judged from this frame's figures.
    std::optional<double> before = plan.activeLeg == todLegBefore && !crewChanged
                                       ? todToGoBefore
                                       : std::optional<double>(toGo);
    if (framesSinceLoad < 2) {
        ++framesSinceLoad;
        before.reset();
    }
    // The crew's change put the top behind the aircraft while the old plan's descent was not yet
    // overdue: begun in this frame, the descent begins the earliest the aircraft could begin it.
    const bool topPutBehind =
        crewChanged && toGo < 0.0 && todToGoBefore && *todToGoBefore >= -kDescentBegunLimitNm;
    if (begun && !descentBegunBefore && predicted && !module.simulator.flight.state().onGround &&
        before && std::fabs(*before) > kDescentBegunLimitNm && !topPutBehind) {
        report(
            Check::DescentBegunOffTod, std::fabs(*before),
            format("VNAV began the descent %.2f nm before the top of descent predicted", *before));
    }
    descentBegunBefore = begun;
    todLegBefore = plan.activeLeg;
    todToGoBefore = !begun && predicted ? std::optional<double>(toGo) : std::nullopt;
}

namespace {

// The next leg's first piece carries on the turn the active leg's path ends in: it turns the same
// way from where that turn ends. Its centre is not asked for: a part past the fix drawn at another
// radius is the same turn flown with a step in it, which is judged with the rest.
bool continuesTurn(const PathSegment& last, const PathSegment& first) {
    return last.turnDirection != kSegmentStraight && first.turnDirection == last.turnDirection &&
           GcNav::distanceBetween(last.endLatitude, last.endLongitude, first.startLatitude,
                                  first.startLongitude) <= kOnPathNm;
}

// The next leg's first piece where it carries on the turn the active leg's path ends in: the part
// of that turn past the fix. None where the next leg begins a turn of its own, after a straight to
// the fix: a leg ahead, laid out for the speed it will meet.
const PathSegment* turnOutPastTheFix(const FlightPlan& plan) {
    const std::vector<PathSegment>& path = plan.legs[plan.activeLeg].drawnPath();
    const std::size_t next = plan.activeLeg + 1;
    if (!path.empty() && next < plan.legs.size() && !plan.legs[next].drawnPath().empty() &&
        continuesTurn(path.back(), plan.legs[next].drawnPath().front())) {
        return &plan.legs[next].drawnPath().front();
    }
    return nullptr;
}

// The active leg's drawn path with the turn out at its end, whose part past the fix the next leg's
// path begins with.
std::vector<PathSegment> activePathWithTurnOut(const FlightPlan& plan) {
    std::vector<PathSegment> path = plan.legs[plan.activeLeg].drawnPath();
    if (const PathSegment* turnOut = turnOutPastTheFix(plan)) {
        path.push_back(*turnOut);
    }
    return path;
}

// To the last bit: a piece drawn again exactly as before is the same piece.
bool samePiece(const PathSegment& a, const PathSegment& b) {
    return a.startLatitude == b.startLatitude && a.startLongitude == b.startLongitude &&
           a.endLatitude == b.endLatitude && a.endLongitude == b.endLongitude &&
           a.centreLatitude == b.centreLatitude && a.centreLongitude == b.centreLongitude &&
           a.turnDirection == b.turnDirection && a.radius == b.radius && a.sweep == b.sweep;
}

// Whether `seen` is the active leg's path with its turn out as the plan draws it now, compared
// where it lies in the plan rather than copied out of it.
bool isActivePathWithTurnOut(const std::vector<PathSegment>& seen, const FlightPlan& plan) {
    const std::vector<PathSegment>& path = plan.legs[plan.activeLeg].drawnPath();
    const PathSegment* turnOut = turnOutPastTheFix(plan);
    return seen.size() == path.size() + (turnOut ? 1 : 0) &&
           std::equal(path.begin(), path.end(), seen.begin(), samePiece) &&
           (turnOut == nullptr || samePiece(seen.back(), *turnOut));
}

// The farthest (nm) an end of a piece moved, each piece compared with the one in its place; a
// piece gained or lost counts its far end against the other path's last.
double farthestPieceMoved(const std::vector<PathSegment>& before,
                          const std::vector<PathSegment>& now) {
    double farthest = 0.0;
    for (std::size_t k = 0; k < std::max(before.size(), now.size()); ++k) {
        const PathSegment& a = before[std::min(k, before.size() - 1)];
        const PathSegment& b = now[std::min(k, now.size() - 1)];
        farthest = std::max(
            {farthest,
             GcNav::distanceBetween(a.startLatitude, a.startLongitude, b.startLatitude,
                                    b.startLongitude),
             GcNav::distanceBetween(a.endLatitude, a.endLongitude, b.endLatitude, b.endLongitude)});
    }
    return farthest;
}

} // namespace

// The active leg's path drawn anew for the speed flown is drawn without the crew: a guess at the
// crew's speed, which at ISA+10 moved the route under the aircraft by miles in a frame. Only the
// hold being flown may still be drawn anew so, and it is judged by the same rule. The plan counts
// its own: a plan activated in the place of another starts its count again.
void FlightMonitor::watchOutflown(const FlightPlan& plan) {
    const uint64_t counted = plan.lastChange().activeLegOutflown;
    if (counted > outflownCounted && plan.activeLeg < plan.legs.size()) {
        Aircraft& aircraft = module.aircraft();
        const Adc* adc = aircraft.adc();
        const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
        report(Check::ActivePathRedrawn, 0.0,
               format("leg %zu (%s) laid out for %.0f kt true drawn again for a speed flown, for "
                      "%.0f, flown at %.0f kt true, %.0f indicated to VNAV's %d",
                      static_cast<std::size_t>(plan.activeLeg), leg.wpt.ident.c_str(),
                      activeLayoutSpeed, leg.speed, adc ? adc->trueAirspeed : 0.0,
                      adc ? adc->indicatedAirspeed : 0.0,
                      aircraft.fms()->vnav().state.speedCommandIas));
    }
    outflownCounted = counted;
    activeLayoutSpeed = plan.activeLeg < plan.legs.size() ? plan.legs[plan.activeLeg].speed : 0.0;
}

// The recalculations of the legs ahead, which the plan makes by itself as often as every frame,
// change no entry: only the other changes, the crew's and the sequencing among them, may. The
// entries are taken again at each of those, and compared with the legs once a second between
// them: a leg written around the plan stays written.
void FlightMonitor::watchLegEntries(const FlightPlan& plan) {
    const uint64_t count = plan.lastChange().countAtActiveLegRedrawable;
    const double now = module.simulator.simulatorSeconds();
    if (count != entriesChangeSeen || framesSinceLoad < 2) {
        entriesSeen = legEntries(plan);
        entriesChangeSeen = count;
        entriesComparedAt = now;
        return;
    }
    if (now - entriesComparedAt < kEntriesCompareSeconds) {
        return;
    }
    entriesComparedAt = now;
    if (sameEntries(entriesSeen, plan)) {
        return;
    }
    std::size_t leg = 0;
    while (leg < std::min(plan.legs.size(), entriesSeen.size()) &&
           entriesSeen[leg].matches(plan.legs[leg])) {
        ++leg;
    }
    report(Check::LegsChangedUncounted, 0.0,
           format("leg %zu of %zu (%s) changed, the plan's last change of reason %d", leg,
                  plan.legs.size(), leg < plan.legs.size() ? plan.legs[leg].wpt.ident.c_str() : "",
                  static_cast<int>(plan.lastChange().reason)));
    entriesSeen = legEntries(plan);
}

void FlightMonitor::watchActivePath(const FlightPlan& plan) {
    if (plan.activeLeg >= plan.legs.size() || framesSinceLoad < 2) {
        activePathSeen.reset();
        return;
    }
    const uint64_t redrawable = plan.lastChange().countAtActiveLegRedrawable;
    const bool sameLeg = activePathSeen && activePathSeen->leg == plan.activeLeg &&
                         activePathSeen->redrawable == redrawable;
    // Most frames draw nothing anew: the path is copied only in the frames it changed in.
    if (sameLeg && isActivePathWithTurnOut(activePathSeen->path, plan)) {
        return;
    }
    ActivePathSeen seen{plan.activeLeg, redrawable, activePathWithTurnOut(plan)};
    if (sameLeg && !activePathSeen->path.empty() && !seen.path.empty()) {
        const double moved = farthestPieceMoved(activePathSeen->path, seen.path);
        report(Check::ActivePathRedrawn, moved,
               format("leg %zu (%s) drawn again, the plan's last change of reason %d: %zu pieces "
                      "to %zu, ends moved up to %.2f nm",
                      seen.leg, plan.legs[seen.leg].wpt.ident.c_str(),
                      static_cast<int>(plan.lastChange().reason), activePathSeen->path.size(),
                      seen.path.size(), moved));
    }
    activePathSeen = std::move(seen);
}

void FlightMonitor::watchVerticalModes() {
    Aircraft& aircraft = module.aircraft();
    const FlightDirector& fd = *aircraft.flightDirector();
    const sim::FlightState& state = module.simulator.flight.state();
    const double now = module.simulator.simulatorSeconds();
    const double verticalSpeed = -state.velocityDown * 196.85;
    const FdVerticalMode mode = fd.verticalMode();
    // A descent mode the PFD shows: under the speed protection it shows IAS, the protection
    // keeping the envelope before the mode selected.
    const bool descentMode = !fd.isSpeedProtectionActive() &&
                             ((mode == FdVerticalMode::Vs && fd.vsTarget() < 0.0f) ||
                              (mode == FdVerticalMode::ClimbDescent && !fd.isClimbing()));
    const Adc* adc = aircraft.adc();
    const bool nearVmo =
        adc != nullptr && adc->indicatedAirspeed > adc->maxOperatingSpeed - kEnvelopeKnots;
    if (state.onGround || !descentMode) {
        lowestInDescent.reset();
    } else if (nearVmo) {
        // The overspeed protection climbs as far as the thrust makes it; counted from here.
        lowestInDescent = state.altitudeFeet;
    } else if (lowestInDescent || verticalSpeed < 0.0) {
        lowestInDescent =
            std::min(lowestInDescent.value_or(state.altitudeFeet), state.altitudeFeet);
        const double climbed = state.altitudeFeet - *lowestInDescent;
        if (climbed > kDescentModeClimbFeet) {
            report(Check::ClimbInDescent, climbed,
                   format("climbed %.0f ft in %s, at %+.0f fpm", climbed,
                          verticalModeName(fd).c_str(), verticalSpeed));
        }
    }

    // The radio altitude as the captain's PFD shows it: powered and below its 2,500-ft readout.
    const RadAlt* radAlt = aircraft.radAlt();
    const bool radioAltitudeShown = radAlt != nullptr && radAlt->sidePowered(1) &&
                                    radAlt->radioAltitude <= kRadioAltitudeShownFeet;
    const double height = radioAltitudeShown ? radAlt->displayedAltitude() : kTerrainHeightFeet;
    const bool approachMode = mode == FdVerticalMode::Gs || mode == FdVerticalMode::None;
    const bool low = height < kTerrainHeightFeet;
    const bool engaged = aircraft.autopilot() != nullptr && aircraft.autopilot()->engaged();
    if (mode != FdVerticalMode::Alt) {
        altitudeHeld.reset();
    } else if (!altitudeHeld) {
        altitudeHeld = state.altitudeFeet;
    }
    // ALT coming back down to the altitude it holds, after a balloon as the flaps run out, is no
    // descent towards the ground; one below that altitude is.
    const bool backToHeldAltitude = altitudeHeld && state.altitudeFeet > *altitudeHeld;
    // Nor is ASEL levelling a descent off at the preselected altitude below it.
    const bool levellingOnPreselect =
        mode == FdVerticalMode::Asel && state.altitudeFeet > fd.altitudePreselect();
    if (state.onGround || !engaged || descentMode || approachMode || !low || backToHeldAltitude ||
        levellingOnPreselect || verticalSpeed > kSteadyDescentFpm) {
        descendingSince = -1.0;
        return;
    }
    if (descendingSince < 0.0) {
        descendingSince = now;
    }
    if (now - descendingSince >= kSteadyDescentSeconds) {
        report(Check::IntoTerrain, kTerrainHeightFeet - height,
               format("descending at %.0f fpm %.0f ft above the ground under the autopilot in %s",
                      verticalSpeed, height, verticalModeName(fd).c_str()));
    }
}

void FlightMonitor::watchSpeedEnvelope() {
    Aircraft& aircraft = module.aircraft();
    const Adc* adc = aircraft.adc();
    const bool engaged = aircraft.autopilot() != nullptr && aircraft.autopilot()->engaged();
    if (adc == nullptr || !engaged || module.simulator.flight.state().onGround ||
        adc->minimumSpeed <= 0.0f) {
        return;
    }
    const double cas = adc->indicatedAirspeed;
    const double slowest = kLowSpeedFactor * adc->minimumSpeed + kLowSpeedMargin - kEnvelopeKnots;
    const double fastest = adc->maxOperatingSpeed + kEnvelopeKnots;
    if (cas < slowest) {
        report(
            Check::SpeedEnvelope, slowest - cas,
            format("%.1f kt at the autopilot's %s, %.1f kt under the low-speed protection's %.1f",
                   cas, verticalModeName(*aircraft.flightDirector()).c_str(),
                   slowest + kEnvelopeKnots - cas, slowest + kEnvelopeKnots));
    } else if (cas > fastest && (overspeedProtected(*aircraft.flightDirector(),
                                                    module.simulator.flight.state().altitudeFeet) ||
                                 !adc->isOverspeed(1))) {
        report(Check::SpeedEnvelope, cas - fastest,
               format("%.1f kt at the autopilot's %s, %.1f kt over VMO/MMO's %.1f", cas,
                      verticalModeName(*aircraft.flightDirector()).c_str(),
                      cas - fastest + kEnvelopeKnots, fastest - kEnvelopeKnots));
    }
}

} // namespace tavi::test

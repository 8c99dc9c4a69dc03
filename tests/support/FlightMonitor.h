#pragma once

#include "fms/PathSegment.h"
#include "support/DrawnPath.h"
#include "support/LegEntries.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavi {
class FlightPlan;
class FlightPlanLeg;
struct LnavJoin;
class Waypoint;
namespace sim {
class Simulator;
}
} // namespace tavi

namespace tavi::test {

class ModuleHarness;

// A latitude and longitude the map draws a line from or to.
using Corner = std::array<double, 2>;
// The corners of the lines the map draws for the pieces watchPath measures from, in the order
// it measures them, kept from one frame to the next: an arc's chord ends take its circle's
// trigonometry, and the pieces stay as they are until the plan lays them out anew. A piece's
// corners are worked out again where it differs, byte for byte, from the one they were worked
// out for.
class DrawnCorners {
public:
    void fromFirstPiece() { next = 0; }
    // The piece's corners, from its start to its end: a straight piece's two, an arc's
    // drawn chords' ends.
    const std::vector<Corner>& of(const PathSegment& piece);

private:
    struct Kept {
        PathSegment piece;
        std::vector<Corner> corners;
    };
    std::vector<Kept> kept;
    std::size_t next = 0;
};

// A check pilot riding along a closed-loop flight. It knows nothing of the test's purpose: it
// reads the path the MFD map draws, the magenta fix, PROGRESS while the CDU shows it, the PFD's
// flight mode annunciations, radio altitude and VNAV pointer, and the aircraft's position. At the
// end of the flight it fails the test once for each check broken, with the worst figures.
class FlightMonitor {
public:
    enum class Check : std::size_t {
        // More than 1 nm from the path the map draws for the active leg, under LNAV.
        PathDistance,
        // A fix LNAV sequenced while steering farther from the aircraft than its drawn turn's lead
        // (0.3 nm without), however LNAV's join passes it.
        Sequencing,
        // A leg sequenced twice, or legs skipped (their fixes never passed).
        SequenceOrder,
        // A negative distance or time to go on PROGRESS.
        NegativeToGo,
        // The VNAV pointer moving more than 100 ft in a frame, beyond what a leg the crew laid
        // out anew from the aircraft changed in the miles left to fly.
        DeviationJump,
        // VNAV's path leaving the cruise level more than 0.5 nm from the drawn top of descent,
        // measured along the drawn legs from the point of them abeam the aircraft.
        DescentStart,
        // An altitude constraint crossed more than 100 ft off on VNAV's path.
        Constraint,
        // A climb of more than 100 ft from the lowest point reached in a descent mode, the
        // speed more than 5 kt under VMO/MMO (nearer, the overspeed protection climbs).
        ClimbInDescent,
        // A steady descent below 1,000 ft above the ground under the autopilot outside a
        // descent or approach mode.
        IntoTerrain,
        // Two minutes under LNAV without getting nearer the active fix or on along the active
        // leg's drawn path (holds, orbits, procedure turns and heading legs aside).
        NoProgress,
        // Under the autopilot, the airspeed more than 5 kt under the speed the low-speed
        // protection holds or more than 5 kt over VMO/MMO (in ALT, ASEL and GS, over it without
        // the overspeed warning).
        SpeedEnvelope,
        // NAV armed for two minutes with the aircraft within 1 nm of the active leg's drawn path,
        // never captured.
        NavNotCaptured,
        // In the climb, more than 100 ft above the altitude the next climb constraint caps the
        // climb at, before its fix.
        ClimbPastConstraint,
        // VNAV's descent begun more than 1 nm along the route from the top of descent predicted
        // the frame before (this frame's, where a fix was sequenced or the crew changed the
        // plan), but in the frame in which the crew's change put the top behind the aircraft.
        DescentBegunOffTod,
        // The active leg's drawn path (its pieces and the turn out at its end) changed in a frame
        // in which the plan changed only for the legs ahead, with no crew action or sequencing,
        // or was drawn anew for a speed flown.
        ActivePathRedrawn,
        // What was entered into the legs (their fixes, starts, patterns, constraints, winds)
        // changed while the plan counted no change but of the legs ahead.
        LegsChangedUncounted,
    };
    static constexpr std::size_t kChecks = 16;

    // The worst figures of one check over the flight.
    struct Finding {
        int count = 0;
        // The check's figure at its worst (nm or ft) and where and when that was.
        double worst = 0.0;
        std::string detail;
    };

    explicit FlightMonitor(ModuleHarness& module) : module(module) {}
    ~FlightMonitor();
    FlightMonitor(const FlightMonitor&) = delete;
    FlightMonitor& operator=(const FlightMonitor&) = delete;

    // Once after every frame.
    void observe();
    // A saved flight was loaded into the module between frames: the figures of the frame
    // before belong to another flight, and those of the first frame after it to the
    // predictions saved with it, made where that flight was.
    void flightLoaded() { framesSinceLoad = 0; }

    const Finding& finding(Check check) const { return findings[index(check)]; }
    // Worst distance (nm) from the drawn path under LNAV, and worst sequencing distance (nm)
    // beyond the allowance, over the whole flight, broken or not.
    double worstPathDistance() const { return worstPath; }
    double worstSequencingExcess() const { return worstSequencing; }
    // Fixes sequenced under LNAV.
    int fixesSequenced() const { return sequenced; }
    // Nautical miles the crew's changes of the plan added to the miles to the active fix PROGRESS
    // measures, over the flight: in each frame in which the plan changed for a crew action (a
    // hold laid out wider for the speed selected, an edit ahead) and kept its active leg, the
    // measure then less the measure the frame before.
    double toFixAddedByCrew() const { return addedByCrew; }
    // One line of the flight's figures.
    std::string summary() const;

    static const char* name(Check check);

private:
    // What tells one leg of the plan from another: the plan is compared with these in place
    // in the frames it tells of a change, and copied only when edited.
    struct LegKey {
        explicit LegKey(const FlightPlanLeg& leg);
        bool matches(const FlightPlanLeg& leg) const;

        std::string ident;
        double latitude = 0.0;
        double longitude = 0.0;
        int32_t startKind = 0;
        double sourceLatitude = 0.0;
        double sourceLongitude = 0.0;
    };
    // What the monitor keeps of the active leg from one frame to the next: the plan writes the
    // crossing altitude over the constraint when it sequences the leg.
    struct ActiveLeg {
        bool fixLeg = false;
        double latitude = 0.0;
        double longitude = 0.0;
        std::string ident;
        // nm before the fix at which the drawn turn out of the leg begins (the turn of the join
        // that passes it abeam, for a fix given up for the join), or the radius of its drawn
        // orbit; 0 without either.
        double lead = 0.0;
        uint32_t constraintKind = 0;
        int32_t altitude = 0;
        int32_t altitude2 = 0;
    };

    // Where the join LNAV flies ends on the active leg's path: the piece and nautical miles along
    // it; the path's start without a join, past its last piece for a join onto the next leg.
    struct JoinEnd {
        std::size_t piece = 0;
        double along = 0.0;
    };

    static std::size_t index(Check check) { return static_cast<std::size_t>(check); }
    static JoinEnd joinEndOn(const LnavJoin& join, const FlightPlanLeg& active);
    void report(Check check, double figure, const std::string& detail);
    void watchPlan(bool lnav);
    void watchPath(const FlightPlan& plan);
    void watchSequencing(const FlightPlan& plan, std::size_t from, std::size_t to, bool lnav);
    void watchProgress();
    void watchToFixAdded(const FlightPlan& plan);
    void watchLegProgress(const FlightPlan& plan, bool lnav);
    void watchVnav();
    double fromTopOfDescent(const FlightPlan& plan) const;
    void watchVerticalModes();
    void watchSpeedEnvelope();
    void watchNavArmed();
    void watchNavArmedOnPath(bool armed, double now);
    void watchClimbConstraint(const FlightPlan& plan);
    void watchDescentBegun(const FlightPlan& plan);
    void watchActivePath(const FlightPlan& plan);
    void watchOutflown(const FlightPlan& plan);
    void watchLegEntries(const FlightPlan& plan);
    ActiveLeg activeLegOf(const FlightPlan& plan);
    std::string where() const;

    ModuleHarness& module;
    std::array<Finding, kChecks> findings{};

    // The plan as the monitor last saw it, and the number of its last change then.
    std::vector<LegKey> legs;
    uint64_t planChangeSeen = 0;
    // The legs' entries and the count of the plan's last change that may change them, as the
    // frame before left them.
    std::vector<LegEntries> entriesSeen;
    uint64_t entriesChangeSeen = 0;
    // Simulator seconds at which the legs were last compared with entriesSeen.
    double entriesComparedAt = 0.0;
    static constexpr double kEntriesCompareSeconds = 1.0;
    std::size_t activeLeg = 0;
    ActiveLeg active;
    std::map<std::size_t, int> timesSequenced;
    // The aircraft abeam the active leg's path and the join's end on it, as the checks of the frame
    // measure them.
    PiecesAbeam abeam;
    JoinEnd joinEnd;
    DrawnCorners drawnCorners;
    bool lnavBefore = false;
    bool captured = false;
    double worstPath = 0.0;
    double worstSequencing = 0.0;
    int sequenced = 0;

    // The nearest the aircraft has come to the active fix, the farthest along the active leg's
    // drawn path (nm), how far off that path it then was (nm), and when it last did either (s).
    struct LegProgress {
        std::size_t leg = 0;
        std::string ident;
        double nearestToFix = 0.0;
        double farthestAlong = 0.0;
        double offPath = 0.0;
        double since = 0.0;
    };
    std::optional<LegProgress> legProgress;

    // The miles to the active fix PROGRESS measured last frame, on which leg, and the plan's
    // counts then of its changes that may draw the active leg anew and of those for a speed
    // flown.
    struct ToFixSeen {
        std::size_t leg = 0;
        std::string ident;
        double miles = 0.0;
        uint64_t redrawable = 0;
        uint64_t outflown = 0;
    };
    std::optional<ToFixSeen> toFixSeen;
    double addedByCrew = 0.0;

    // VNAV's pointer and path.
    bool pointerBefore = false;
    double deviationBefore = 0.0;
    // The crew laid the active leg out anew from the aircraft this frame (DIRECT TO, the active
    // fix deleted), and the miles from the aircraft to the plan's last fix along the drawn legs.
    bool activeLaidOutAnew = false;
    std::optional<double> milesLeftBefore;
    // The cruise level PERFORMANCE INIT held last frame.
    std::optional<int32_t> cruiseEnteredBefore;
    std::optional<double> cruisePathAltitude;
    bool descentStartSeen = false;
    std::optional<std::array<double, 2>> topOfDescent;
    // The leg on whose path the top of descent was last drawn.
    std::optional<std::size_t> topOfDescentLeg;

    // The descent mode and its lowest point.
    bool inDescentMode = false;
    std::optional<double> lowestInDescent;
    double descendingSince = -1.0;
    // The altitude the aircraft stood at when ALT came on: the altitude ALT holds.
    std::optional<double> altitudeHeld;

    // Since when (s) NAV has been armed with the aircraft beside the active leg's drawn path.
    std::optional<double> armedBesidePathSince;
    std::optional<double> armedOnPathSince;
    // The leg of the climb constraint ahead and whether the aircraft was below its cap.
    std::optional<std::size_t> climbCapLeg;
    bool belowClimbCap = false;
    // Nautical miles along the route to the top of descent predicted last frame, while VNAV had
    // not begun the descent.
    std::optional<double> todToGoBefore;
    std::size_t todLegBefore = 0;
    // The plan's count at the last change that could draw the active leg anew, last frame.
    uint64_t todRedrawableBefore = 0;
    int framesSinceLoad = 2;
    bool descentBegunBefore = false;
    // The active leg's drawn path last frame, and the plan's count of changes at the last one
    // that could draw it anew.
    struct ActivePathSeen {
        std::size_t leg = 0;
        uint64_t redrawable = 0;
        std::vector<PathSegment> path;
    };
    std::optional<ActivePathSeen> activePathSeen;
    // The plan's count of its active legs drawn anew for a speed flown at the last frame, and the
    // active leg's layout speed then (kt true).
    uint64_t outflownCounted = 0;
    double activeLayoutSpeed = 0.0;
};

} // namespace tavi::test

#pragma once

#include "fms/FlightPlan.h"
#include "fms/LnavState.h"
#include "fms/PathSegment.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tavi {

class FlightPlanContext;

// The aircraft as LNAV sees it this frame, filled by the FMS from the systems it reads.
struct LnavInputs {
    // The FMS present position, degrees.
    double latitude = 0.0;
    double longitude = 0.0;
    // GPS track (degrees true) and ground speed (kt).
    float trueTrack = 0.0f;
    float groundSpeed = 0.0f;
    // AHRS heading and magnetic variation, degrees.
    float heading = 0.0f;
    float magneticVariation = 0.0f;
    // Air-data true airspeed (kt); none where zero.
    double trueAirspeed = 0.0;
    // Air-data altitude, ft.
    float altitude = 0.0f;
    // The FMS airborne flag.
    bool airborne = false;
    // The navigation database is connected and the CDU powered.
    bool navigationReady = false;
    // VNAV has started the descent: a sequenced leg keeps its planned altitude.
    bool descentStarted = false;
};

// What LNAV asks of the FMS and the flight director around it.
class LnavHost {
public:
    virtual ~LnavHost() = default;
    virtual void showMessage(const std::string& text, int priority) = 0;
    // The flight director's active lateral mode is LNAV.
    virtual bool lnavEngaged() const = 0;
    // NAV is armed: the flight director waits for the aircraft to come to the active leg's path.
    virtual bool lnavArmed() const = 0;
    virtual void cancelLateralMode() = 0;
    // The plan has moved on past the fix: the FMS books the fuel at the fix, turns its pattern
    // pages and drops a temporary pilot point no plan uses any more.
    virtual void legSequenced(const Waypoint& passed) = 0;
    // The altimeter-setting reminder at the transition altitude, while there is a route to fly.
    virtual void checkBaroSet() = 0;
};

// The TO/GA press as the FMS passes it on.
struct TogaInputs {
    bool onGround = false;
    // The flight director's vertical mode is TO/GA.
    bool verticalModeToGa = false;
    float groundSpeed = 0.0f;
    double gpsLatitude = 0.0;
    double gpsLongitude = 0.0;
    bool positionInitialised = false;
    // The flight director's preselected altitude, ft.
    float preselectedAltitude = 0.0f;
};

enum class TogaAction {
    None,
    // The present position moves to the origin runway.
    TakeoffPositionUpdate,
    // The missed approach has become the active route.
    GoAround,
};

struct TogaOutcome {
    TogaAction action = TogaAction::None;
    // The runway position, and where the GPS position lies seen from it.
    double latitude = 0.0;
    double longitude = 0.0;
    double offsetBearing = 0.0;
    double offsetDistance = 0.0;
    // Feet; the new cruise altitude after a go-around.
    int32_t missedApproachAltitude = 0;
};

// The path along which LNAV, engaged on a leg whose procedure requires the turn onto it one way,
// joins the leg by that turn, or engaged on a track its own law would not bring back onto the
// path, joins it by the turn drawn from the aircraft; how many of its pieces are flown, and the
// active leg it was laid out from, known by the plan's change that made that leg the active one.
struct LnavJoin {
    LnavJoin(const FlightPlan& plan, std::vector<PathSegment> pieces,
             std::optional<double> abeamAlong = std::nullopt)
        : activeLegChange(plan.lastChange().countAtActiveLegReplaced), pieces(std::move(pieces)),
          abeamAlong(abeamAlong) {}

    // The join was laid out onto the plan's active leg as it is now.
    bool joinsActiveLeg(const FlightPlan& plan) const;
    // The straight piece of the leg's path on which the join ends; none where the path laid out
    // again no longer passes through the join's end.
    std::optional<std::size_t> pieceEndedOn(const FlightPlanLeg& leg) const;
    // Nautical miles from the position to the leg's fix along the join's pieces left, then on
    // along the leg's path; none once the join is flown or where it no longer ends on the path.
    std::optional<double> distanceToGo(const FlightPlanLeg& leg, double latitude,
                                       double longitude) const;
    // Nautical miles from the position to the end of the pieces left, from a piece not yet
    // reached as well; with pieces left only.
    double piecesToGo(double latitude, double longitude) const;
    // The leg whose path the join ends on: the active one's, or the next one's for a join that
    // passes the active fix abeam; none where the plan has no such leg.
    const FlightPlanLeg* legJoined(const FlightPlan& plan) const;

    // The plan's change that last put another leg in the active one's place when the join was
    // laid out: a change since (a DIRECT TO, a sequencing) leaves the join behind.
    uint64_t activeLegChange = 0;
    std::vector<PathSegment> pieces;
    std::size_t piecesFlown = 0;
    // Nautical miles along the pieces to where they pass abeam the fix, for a join laid out onto
    // the next leg: the fix is sequenced there.
    std::optional<double> abeamAlong;
};

// A join whose last piece, `joinEnd`, ends on straight piece `straight` of leg `index`'s path
// leaves the aircraft, at this ground speed (kt), room to roll onto the piece after before the
// path bends there. LNAV takes up no join that leaves none.
bool joinLeavesRollBeforeBend(const FlightPlan& plan, std::size_t index, std::size_t straight,
                              const PathSegment& joinEnd, double groundSpeed);

// Lateral navigation: steers the active leg of a plan, sequences it when done and keeps the
// result in the LNAV record.
class Lnav {
public:
    // Once a frame.
    void update(FlightPlan& plan, const LnavInputs& inputs, const FlightPlanContext& context,
                LnavHost& host);
    // Moves the plan on to its next leg; nothing on the ground, far off the path or past the
    // last leg. `engaging`: LNAV takes the leg up as the flight director engages it, before the
    // mode is LNAV; it steers from then on.
    void sequenceToNextLeg(FlightPlan& plan, const LnavInputs& inputs,
                           const FlightPlanContext& context, LnavHost& host, bool engaging = false);
    // On the runway before the roll, the position update to the origin runway; in the air on an
    // approach, the go-around onto the missed approach.
    TogaOutcome activateMissedApproach(FlightPlan& active, FlightPlan& missed,
                                       const TogaInputs& inputs, const FlightPlanContext& context);
    // The flight director has just made LNAV its lateral mode: the active leg is taken up in
    // the same frame, with the join it needs, so that the path flown and the distances the pages
    // count from the first frame are the join's. Taken up at LNAV's next frame, a PROGRESS read
    // as the mode changed counted the leg without its join, 0.38 nm short.
    void engaging(FlightPlan& plan, const LnavInputs& inputs, const FlightPlanContext& context,
                  LnavHost& host);
    // A flight has been loaded: its plan holds no join, and LNAV, engaged in the loaded flight,
    // takes up the active leg as if engaging on it.
    void flightLoaded();
    // The join LNAV flies onto the plan's active leg; none where it flies none, or where another
    // leg has taken the active one's place since the join was laid out (a DIRECT TO starts the
    // leg afresh at the aircraft).
    const LnavJoin* join(const FlightPlan& plan) const;

    LnavState state;

private:
    // The join's piece, the path's piece and the arc's chord LNAV steers.
    using PieceKey = std::tuple<std::size_t, std::size_t, std::size_t>;
    // How far LNAV has got along the active leg: the nearest it has come to the fix and to the
    // path, and the farthest along the path's pieces, since the leg became active.
    struct LegProgress {
        // The plan's change that last drew the active leg's path or made another leg active.
        uint64_t pathChange = 0;
        double nearestToGo = 0.0;
        double nearestOffPath = 0.0;
        PieceKey piece;
        double along = 0.0;
        // Simulation time (ms) of the last progress, and the crew told of none since.
        uint32_t sinceMs = 0;
        bool told = false;
    };
    // Tells the crew once where LNAV has made no progress along the active leg for two minutes:
    // a path it cannot join, which it would otherwise fly beside for good without a word.
    void watchProgress(const FlightPlan& plan, const LnavInputs& inputs,
                       const FlightPlanContext& context, LnavHost& host);

    // The nearest NAV armed has had the aircraft to the active leg's path, and since when
    // (simulation time, ms).
    struct ArmedNav {
        double nearestOffPath = 0.0;
        uint32_t sinceMs = 0;
        bool told = false;
    };
    // Tells the crew once where NAV has been armed two minutes without the aircraft coming
    // nearer the active leg's path: an armed mode that would otherwise wait for good.
    void watchArmedNav(const FlightPlan& plan, const LnavInputs& inputs,
                       const FlightPlanContext& context, LnavHost& host);

    // LNAV was the flight director's lateral mode in the last frame.
    bool engagedBefore = false;
    std::optional<LegProgress> progress;
    std::optional<ArmedNav> armedNav;
    std::optional<LnavJoin> heldJoin;
};

} // namespace tavi

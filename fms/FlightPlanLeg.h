#pragma once

#include "fms/JoinTurnPath.h"
#include "fms/LegConstraints.h"
#include "fms/OrbitPattern.h"
#include "fms/PathSegment.h"
#include "fms/PlannedLeg.h"
#include "navdata/HoldingPattern.h"
#include "navdata/ProcedureTurn.h"
#include "navdata/TerminalLeg.h"
#include "navdata/Waypoint.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavi {

// Feet a go-around gains over a nautical mile through the air at its pitch and thrust, over its
// first thousand feet: 2,700 ft/min at 170 kt true once climbing (950 ft/nm), less the height lost
// while the descent turns round. Where a leg that ends at an altitude is placed, and the least
// climb counted to it while the climb is taken up.
inline constexpr double kGoAroundClimbFeetPerNm = 880.0;

class FlightPlanContext;
class Fs9Reader;
struct StateFile;

// How a leg's own start point was made.
inline constexpr int32_t kStartFromPreviousFix = 0;
inline constexpr int32_t kStartDirectTo = 1;
inline constexpr int32_t kStartIntercept = 2;

// Values of the leg's temperature, wind and altitude that mean "not entered".
inline constexpr int32_t kNoTemperature = -100;
inline constexpr int32_t kNoWind = -1;

// One leg of a flight plan: the path from the previous fix (or from a start point of its own) to
// the leg's fix, with the procedure leg it came from, its constraints, an optional hold, orbit or
// procedure turn and the path pieces LNAV flies. Copied by value.
class FlightPlanLeg {
public:
    TerminalLegType legType() const { return trmLeg.legType; }
    // The procedure kind of the leg (kProcRoute, kProcSid, ...).
    int32_t proc() const { return trmLeg.proc; }
    bool hasFix() const { return wpt.kind != WaypointKind::Plain; }
    bool hasOwnStart() const { return src.kind != WaypointKind::Plain; }

    // AF or RF.
    bool isArcLeg() const;
    // A route break: the flag, or a DS leg.
    bool isDiscontinuity() const;
    // HA, HF, HM, or a leg carrying an active hold.
    bool isHoldLeg() const;
    // HA, HF or HM: a hold the procedure flies as a leg of its own.
    bool isProcedureHoldLeg() const;
    // PI, or a leg carrying an active procedure turn.
    bool isProcedureTurnLeg() const;
    // PI, or the leg to the point an active procedure turn reaches beyond its outbound leg: the
    // turn starts at the fix before it. The fix the turn is built on carries the turn too, and
    // its leg is not one of these.
    bool leadsToProcedureTurnPoint() const;
    // FM or VM, or a leg the pilot ends.
    bool isManualTermination() const;
    // A leg flown on a heading (VA, VD, VI, VM, VR).
    bool isHeadingLeg() const;
    // CA, FA or VA: the leg ends where the aircraft reaches an altitude.
    bool endsAtAltitude() const;
    // Feet the aircraft at this altitude has still to climb (to descend, for an altitude at or
    // below) before the leg that ends at an altitude is done; 0 once it is.
    double altitudeToGo(double altitude) const;
    // The leg ends at a fix the plan can sequence.
    bool isFixLeg() const;
    // A leg to a fix flown on straights and turns alone: no hold, arc, procedure turn or orbit.
    bool isPlainFixLeg() const;
    // The leg ends at a fix with a name of its own (not one in brackets).
    bool hasNamedFix() const;
    // Degrees magnetic, with the fix's variation.
    double magneticCourse() const;
    // The pieces LNAV flies and the map draws, as the plan's layout last laid them out; empty
    // for a leg not laid out.
    const std::vector<PathSegment>& drawnPath() const { return path; }
    // Nautical miles along the drawn path, its turns as drawn; the distance for a leg without a
    // path, or the length the layout expects of it while it waits to be laid out.
    double pathLength() const { return path.empty() && !lengthExpected ? distance : drawnLength; }
    // The chord of piece `piece` LNAV is steering along: 0 until LNAV moves on along that piece.
    uint32_t chordOf(std::size_t piece) const { return piece == chordPiece ? chord : 0; }
    void setChord(std::size_t piece, uint32_t index);
    // Nautical miles from the position to the fix along the hold entry being flown, then on
    // round the racetrack from where the entry ends; none when no entry is flown.
    std::optional<double> distanceToGoOnHoldEntry(double latitude, double longitude) const;
    // The racetrack's phase (HoldingPattern::holdPhase) LNAV flies from the end of holdEntry:
    // the inbound leg after a direct entry, the turn at the fix after the others, what a rejoin
    // meets.
    uint32_t holdPhaseAfterEntry() const;
    // The speed (kt true) the leg's hold is flown at, as VNAV commands it there, at the altitude
    // (ft) it is flown at: the leg's speed constraint, else the hold's own speed.
    double holdingTrueAirspeed(double flownAltitude) const;

    // Setting the flag makes the leg a DS leg without constraints; clearing it leaves the type.
    void setDiscontinuity(bool flag);
    // The tidy rules' test that two neighbouring legs end at the same fix.
    bool sameFixAs(const FlightPlanLeg& other) const;
    // Flies the leg on a true course from a start point far behind the fix ("INTC"), up to the
    // fix; the leg's distance becomes that from the fix to the present position.
    void setInterceptCourse(double trueCourse, const FlightPlanContext& context);

    // The leg's keys under the prefix ("<prefix>.data", "<prefix>.vnav", ...): its constraints
    // as the plan takes them from its entries, and the time, fuel and cruise mark the plan's last
    // prediction gives it; the temperatures, the path and the markers are not stored. False when
    // any write failed.
    bool save(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& prefix, const PlannedLeg& entered, const PlannedLeg& planned,
              double time) const;
    // A missing key leaves its fields as they were; the texts are replaced by what is stored. The
    // stored predictions are not read: the next prediction makes them afresh.
    void load(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& prefix);

    // Nautical miles.
    double distance = 0.0;
    // Degrees true.
    double course = 0.0;
    // Knots true: the speed the leg's turns and time are laid out for, which the flight plan
    // alone settles.
    double speed = 250.0;
    double reserved = -1.0;
    // Pounds burned while the leg was active.
    float fuelUsed = 0.0f;
    bool discontinuity = false;
    bool reservedFlag = false;
    // The path piece LNAV is flying.
    uint32_t segmentIndex = 0;
    int32_t startKind = kStartFromPreviousFix;
    int32_t windDirection = kNoWind;
    int32_t windSpeed = kNoWind;
    bool manualTermination = false;
    LegConstraints vnav;
    // Airway or procedure the leg was entered by.
    std::string via;
    Waypoint wpt;
    // The leg's own start point; kind Plain when the leg starts at the previous fix.
    Waypoint src;
    OrbitPattern orbit;
    HoldingPattern holding;
    ProcedureTurn pcdrTurn;
    TerminalLeg trmLeg;
    // Degrees Celsius; kNoTemperature or below is not set.
    int32_t temperature = kNoTemperature;
    // Feet; negative is not set.
    int32_t temperatureAltitude = -1;
    // The path from the holding fix into the racetrack of the leg's hold, the rest of it drawn
    // from the aircraft (holdEntryRestPath), or the path back onto the racetrack from the
    // aircraft (holdRejoinPath).
    std::vector<PathSegment> holdEntry;
    // The racetrack's phase that holdEntry, a rejoin, meets (its holdPhase): the next turn, or
    // the inbound leg short of which it came round onto the inbound course; none for an entry.
    std::optional<uint32_t> holdRejoinPhase;
    // A leg begun at the aircraft in the air (DIRECT TO, the fix after a climb ended short of its
    // point) turns from the aircraft's track there onto the course to its fix: the aircraft's
    // position, track, turn radius and way at the start. Kept with the leg so that the turn stays
    // where it was drawn however often the path is laid out again; not stored, so a leg loaded
    // from a saved flight runs straight from its start point.
    std::optional<JoinStart> aircraftStart;
    // The turn out of the leg drawn again from the aircraft as the crew sped up in it: the turn's
    // pieces flown up to where the aircraft then was on it, and that point with the track there.
    // The rest of the turn goes round from that point at the radius of the leg's speed, on into
    // the next leg's path. Kept with the leg, flown or not, so that the turn stays where it was
    // drawn however often the path is laid out again; not stored, as aircraftStart is not.
    struct TurnFromAircraft {
        std::vector<PathSegment> flown;
        double latitude = 0.0;
        double longitude = 0.0;
        double track = 0.0;
    };
    std::optional<TurnFromAircraft> turnOutFromAircraft;

private:
    // The layout is the path's only writer.
    friend class LegPathBuilder;
    friend struct LegPathWriter;

    // Measures the path once it is laid out and starts LNAV's chords on it afresh.
    void pathLaidOut();
    // The length (nm) its path is expected to have once laid out.
    void expectLength(double miles);

    // What the leg's turns were last drawn for: the ground speed, the altitude whose bank limit
    // they take, and the layout speed they went with.
    struct DrawnTurns {
        double groundSpeed = 0.0;
        double altitude = 0.0;
        double layoutSpeed = 0.0;
    };

    std::vector<PathSegment> path;
    std::optional<DrawnTurns> turnsDrawnFor;
    double drawnLength = 0.0;
    bool lengthExpected = false;
    std::size_t chordPiece = 0;
    uint32_t chord = 0;
};

// Two waypoints of the same non-zero kind with equal idents and database IDs.
bool sameIdentity(const Waypoint& a, const Waypoint& b);

// The turn from one course to another in degrees, in single precision: the shorter way without
// a direction or for a change too small to draw a turn for; otherwise with kTurnRight never
// negative, with kTurnLeft never positive.
float turnAngle(float fromCourse, float toCourse, int32_t direction);

} // namespace tavi

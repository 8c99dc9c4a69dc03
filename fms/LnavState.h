#pragma once

#include <string>

namespace tavi {

// What LNAV computes each frame for the flight director and the displays. A default record is
// the reset state.
struct LnavState {
    // A leg is being flown.
    bool valid = false;
    // The active leg is flown on its own path (not while a PI leg or a leg with an active
    // procedure turn is flown by the path steering).
    bool pathValid = false;
    // turnRate and bankCommand hold arc values this frame.
    bool arcSteering = false;
    // The arc steered belongs to a turn too short for the aircraft to settle at its bank before
    // rolling out of it.
    bool shortTurn = false;
    bool discontinuity = false;
    // Nautical miles along the current path piece.
    double segmentAlongTrack = 0.0;
    // Nautical miles from the path, positive to the right.
    double crossTrackError = 0.0;
    // Degrees, for an arc; negative for right turns.
    double bankCommand = 0.0;
    // Nautical miles from the leg's from-point along the great circle to its fix.
    double legAlongTrack = 0.0;
    double distanceToGo = -1.0;
    // Seconds.
    double timeToGo = -1.0;
    double desiredTrackMagnetic = 0.0;
    double desiredTrackTrue = 0.0;
    // Degrees true from the present position to the fix.
    double bearingToFix = 0.0;
    // The cross-track error scaled to -1..1, negative right of the path.
    double deviation = 0.0;
    // Degrees true: the path's track abeam the aircraft.
    double currentDesiredTrack = 0.0;
    // Degrees per second the heading turns at round an arc, the crab into the wind counted;
    // positive for right turns.
    double turnRate = 0.0;
    // The path piece, chord or leg changed; the flight director clears it after reading.
    bool legAdvanced = false;
    // The active leg belongs to an approach procedure.
    bool approach = false;
    // Within 30 nm of the origin or of the route end.
    bool terminalArea = false;
    // The aircraft is on the turn out of the active leg or inside the lead of the turn the leg
    // opens with, off the drawn turn and not closing on it: it will never come to the leg's path,
    // and LNAV engaged here joins the next leg, or the active one, from the aircraft. An armed NAV
    // engages.
    bool joinsFromTurnOut = false;
    // The aircraft has not passed the end of the active leg: abeam a piece of its drawn path, or
    // short of its fix on a leg steered otherwise. A drawn path that loops or turns beyond the
    // line between the leg's fixes is still ahead where the miles along that line exceed the
    // leg's length.
    bool legAhead = false;
    // The active fix; empty for legs the pilot ends.
    std::string ident;
};

} // namespace tavi

#pragma once

#include "fms/PathSegment.h"

#include <optional>
#include <vector>

namespace tavi {

// The aircraft where a path from it begins: as LNAV takes up a leg whose procedure requires the
// turn onto it one way, or where a leg begun at the aircraft starts.
// Degrees of course change from which the flight director banks to its limit.
inline constexpr double kFullBankChange = 30.0;
// From a bank the other way, or wings level with LNAV taking up the new leg, to the turn's bank:
// 7 s.
inline constexpr double kRollInHours = 7.0 / 3600.0;

struct JoinStart {
    // Degrees.
    double latitude = 0.0;
    double longitude = 0.0;
    // Degrees true.
    double track = 0.0;
    // Nautical miles: the radius the aircraft turns at.
    double radius = 0.0;
    // The turn is to the right.
    bool right = false;
    // Degrees true: the course the fix is to be crossed on, where the leg after it runs on
    // through it from behind; none where the fix is simply flown to.
    std::optional<double> courseAtFix;
    // The aircraft's bank, degrees, positive with the right wing down, and its speed over the
    // ground, kt: a path turning against the bank begins after the roll to wings level.
    double rightBank = 0.0;
    double groundSpeed = 0.0;
    // Nautical miles flown on along the track while the wings roll into the turn, where a leg
    // begun at the aircraft starts: its turn begins there.
    double rollIn = 0.0;
    // Nautical miles: the radius of the turn at the speed flown now, tighter than `radius`, which
    // is drawn for a speed the aircraft may yet come up to; 0 where unknown. A fix whose straight
    // the wider turn leaves no room for is turned to at once on this one where it has that room.
    double presentRadius = 0.0;
};

// Degrees: the steepest bank the autopilot flies itself; a steeper one is the crew's or the
// aircraft's own, and the autopilot rolls out of it more slowly.
inline constexpr double kSteepestAutopilotBank = 27.0;
// Seconds the autopilot takes to roll the wings level from a bank (degrees, either side).
double secondsRollingLevel(double bank);
// Degrees the track turns on, right positive, while the autopilot rolls the wings level from a
// bank (degrees, right wing down positive) at a ground speed (kt).
double trackTurnedRollingLevel(double rightBank, double groundSpeed);

// The path from the aircraft onto a straight piece of the leg's path: a turn the required way
// onto a 30-degree intercept of the piece (a steeper one where the turn leaves no room for it),
// the intercept, and the turn onto the piece, ending on it; the shortest of the two sides the
// intercept may come from. Empty when no such path ends on the piece. LNAV flies it and the map
// draws it, piece by piece.
std::vector<PathSegment> joinTurnPath(const JoinStart& start, const PathSegment& straight);

// The same from an aircraft beside the piece or across it, each first turn the shorter way onto
// its intercept (start's side is not used): LNAV's own 30 degrees where the turn leaves room for
// it, else a shallower intercept, which a turn from close in overshooting the piece leaves room
// for, else a steeper one. Banked against its first turn, the aircraft first rolls level on the
// way it was turning, and the join goes on from there, after start.rollIn nm straight on while
// the wings roll into the turn; empty where no join reaches the piece after that roll-in.
std::vector<PathSegment> joinFromAside(const JoinStart& start, const PathSegment& straight);

// The same from an aircraft behind a turn drawn at start.radius that ends on the straight: a
// turn of `tightRadius` the shorter way, after the roll-in, until the rest of the turn onto the
// straight's course can be drawn at start.radius, then that join. The aircraft comes back beside
// the turn it fell behind instead of turning on its own circle outside it. So close outside that
// turn that the `tightRadius` turn would cross the straight's line, the one turn onto that line,
// down to a twentieth tighter, and on along it to the straight. Where it cannot, or
// `tightRadius` is no tighter, joinFromAside; where that finds none either and one turn onto the
// line would be tighter still, the `tightRadius` turn on past the line's course and one as tight
// back onto the line.
std::vector<PathSegment> catchUpJoin(const JoinStart& start, double tightRadius,
                                     const PathSegment& straight);

// The turn from the aircraft's track, its way, to where the course straight on to the fix leaves
// its circle; where the fix lies inside that circle the aircraft first flies on along its track
// until a mile of straight to the fix is left after the turn. Empty when the track already leads
// to the fix. The straight to the fix starts where the last piece ends.
std::vector<PathSegment> turnToFixPath(const JoinStart& start, double fixLatitude,
                                       double fixLongitude);
// The same appended to `pieces`.
void appendTurnToFixPath(std::vector<PathSegment>& pieces, const JoinStart& start,
                         double fixLatitude, double fixLongitude);
// The start of turnToFixPath on a plane about an origin on which every point lies at its distance
// and bearing from the origin on the earth: nm east and north of it, the track degrees from the
// plane's north at the start.
struct PlaneTurnStart {
    double east = 0.0;
    double north = 0.0;
    double track = 0.0;
    double radius = 0.0;
    bool right = false;
};
// No more than the nautical miles along turnToFixPath from `start` and on straight to the fix,
// worked on the plane in a few sines and cosines, less the plane's departure from the earth over
// the points the path passes: a search over many starts sets aside those no shorter than a path
// it has drawn. Where the earth may fall on the other side of one of the path's choices than the
// plane (the fix inside the circle or not, the arc too small to draw or a whole circle), the
// shorter side.
double leastTurnToFixLength(const PlaneTurnStart& start, double fixEast, double fixNorth);
// Where the fix lies inside that circle, a teardrop to it when that is shorter than flying on:
// a turn the other way, the wings rolled over on a straight of `rollOver` nm, and the turn the
// way given round until the path heads for the fix, a mile of straight left to it. Empty where
// the fix lies outside the circle or flying on is no longer. The straight to the fix starts
// where the last piece ends.
std::vector<PathSegment> teardropToFixPath(const JoinStart& start, double fixLatitude,
                                           double fixLongitude, double rollOver);

// The path from the aircraft at the start of a leg begun there: onto the course the fix is to be
// crossed on, joined far enough before the fix for the wings to roll level on it, by an intercept
// where one reaches the course in time, else by a turn away and back onto it (from abeam the fix
// or past it); without such a course, the turn onto the course straight to the fix
// (turnToFixPath). Where it has a turn to make, the path first goes on along its track while the
// wings roll into it (from a bank against it, level first). The straight to the fix starts where
// the last piece ends.
std::vector<PathSegment> startTurnPath(const JoinStart& start, double fixLatitude,
                                       double fixLongitude);

} // namespace tavi

/*
 * Builds the fixed outlines that the primary flight display strokes and fills: the attitude
 * indicator's outline, roll scale, chevrons and aircraft symbols, the HSI rose and arc, the
 * vertical speed scale and the tape readout boxes. Each builder adds lines and polygons to members
 * of shapes in y-down coordinates, where fromTop gives negative y for up. Most shapes sit about
 * their own origin so the drawing code can place and turn them. The tape boxes and frames instead
 * use the screen positions of the tapes' reference points. buildHsiShapes copies rollPointer, so
 * buildAdiShapes must run before it, which buildShapes ensures.
 */
#include "displays/Pfd.h"
#include "displays/ScreenDrawing.h"
#include "platform/Angles.h"

#include <cmath>

namespace tavi {

using platform::gfx::Path;
using platform::gfx::PointF;

namespace {

// The x at which the vertical speed circle is cut off; with the circle's radius of 90 it gives the
// arc's start angle in buildVerticalSpeedShapes.
constexpr double kVsiHiddenX = -40.0;

// A point at a radius along a direction given clockwise from straight up.
PointF fromTop(double radius, double degrees) {
    // At 0 degrees the point is (0, -radius), straight up on a y-down screen; at 90 degrees it is
    // (radius, 0).
    return {radius * std::sin(toRadians(degrees)), -radius * std::cos(toRadians(degrees))};
}

// A point at a radius, the angle measured upwards from the 9 o'clock direction.
PointF fromLeft(double radius, double degreesUp) {
    // 0 degrees gives (-radius, 0); positive angles go up (negative y) and negative ones go down,
    // so the vertical speed ticks come in mirrored pairs.
    return {-radius * std::cos(toRadians(degreesUp)), -radius * std::sin(toRadians(degreesUp))};
}

// An arc of a circle about the origin as a polyline, angles clockwise from +x.
std::vector<PointF> arcPoints(double radius, double startDegrees, double sweepDegrees) {
    // 48 segments make 49 points, so both ends of the sweep are included.
    constexpr int kSteps = 48;
    std::vector<PointF> points;
    for (int i = 0; i <= kSteps; ++i) {
        // On a y-down screen positive angles turn clockwise: 90 is straight down and -90 is
        // straight up.
        const double angle = toRadians(startDegrees + sweepDegrees * i / kSteps);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

PointF mirrored(PointF point) {
    return {-point.x, point.y};
}

Path circle(PointF centre, double diameter) {
    Path path;
    path.addEllipse({centre.x - diameter / 2.0, centre.y - diameter / 2.0, diameter, diameter});
    return path;
}

// Radial lines every 5 degrees: long at the multiples of 10.
Path cardTicks(double longInner, double shortInner, double outer) {
    Path ticks;
    for (int degrees = 0; degrees < 360; degrees += 5) {
        // 72 ticks in all: at 30 degrees a tick starts at longInner, at 35 degrees at shortInner,
        // and every tick ends at outer.
        const double inner = degrees % 10 == 0 ? longInner : shortInner;
        ticks.addLine(fromTop(inner, degrees), fromTop(outer, degrees));
    }
    return ticks;
}

// A 20-wide bug whose lower edge lies at y = base and rises 5 units, with a V notch between x -5
// and 5 that dips back to base at the centre; base -80 puts it on the rose's rim, -133 on the
// arc's.
Path bugShape(double base) {
    Path bug;
    bug.addPolygon({{0, base},
                    {-5, base - 5},
                    {-10, base - 5},
                    {-10, base},
                    {10, base},
                    {10, base - 5},
                    {5, base - 5}});
    return bug;
}

} // namespace

// buildHsiShapes reuses rollPointer for the rose's top mark, so the ADI shapes are built first.
void Pfd::buildShapes() {
    buildAdiShapes();
    buildHsiShapes();
    buildVerticalSpeedShapes();
    buildTapeShapes();
}

void Pfd::buildAdiShapes() {
    // Two 120-degree arcs of radius 95, from -150 to -30 above and from 30 to 150 below. Their
    // ends lie at about (±82.3, ±47.5), since 95·cos 30 ≈ 82.3 and 95·sin 30 = 47.5, and the side
    // lines join them there.
    shapes.adiOutline.addLines(arcPoints(95, -150, 120));
    shapes.adiOutline.addLines(arcPoints(95, 30, 120));
    shapes.adiOutline.addLine({-82, -50}, {-82, 47});
    shapes.adiOutline.addLine({81.5, -50}, {81.5, 47.5});

    // A triangle with its apex at the origin and its 9.24-wide base 8 units above; rollScale and
    // the HSI's fixed marks copy it.
    shapes.rollPointer.addPolygon({{-4.62, -8}, {0, 0}, {4.62, -8}});
    shapes.rollScale.addPolygon({{0, -95}, {-8, -107}, {8, -107}});
    // Tick pairs at ±10, 20, 30 and 60 degrees run from radius 81 out to 102, and the 30-degree
    // ones out to 107; 45 degrees gets copies of the pointer instead.
    for (const double degrees : {10.0, 20.0, 30.0, 60.0}) {
        const double outer = degrees == 30.0 ? 107.0 : 102.0;
        for (const double sign : {-1.0, 1.0}) {
            shapes.rollScale.addLine(fromTop(81, sign * degrees), fromTop(outer, sign * degrees));
        }
    }
    // The pointer is scaled by 0.9 and moved up to radius 95, then placed with -45 and 45 as the
    // two 45-degree marks.
    const Path mark = shapes.rollPointer.transformed(0.9, 0.0, {-1, -95});
    shapes.rollScale.append(mark.transformed(1.0, -45.0, {}));
    shapes.rollScale.append(mark.transformed(1.0, 45.0, {}));

    for (const double tip : {-176.0, -252.0, 138.0, 195.0, 252.0}) {
        // Each base lies 28 units further from y = 0 than its tip, so every chevron points towards
        // the centre: tip -176 gives base -204, and tip 138 gives base 166.
        const double base = tip < 0.0 ? tip - 28.0 : tip + 28.0;
        shapes.chevrons.addLines({{-25, base}, {0, tip}, {25, base}});
    }

    const std::vector<PointF> wing = {{-46, -2.5}, {-15, -2.5}, {-15, 9.5},
                                      {-20, 9.5},  {-20, 2.5},  {-46, 2.5}};
    // The right wing is the left one mirrored point by point, so the two stay symmetric when wing
    // changes.
    std::vector<PointF> otherWing;
    for (const PointF& point : wing) {
        otherWing.push_back(mirrored(point));
    }
    Path crossBars;
    crossBars.addPolygon(wing);
    crossBars.addPolygon(otherWing);
    crossBars.addRectangle({-3, -3, 6, 6});
    // The wings and the centre square are enlarged by 1.32 together as one path.
    shapes.crossBarSymbol = crossBars.transformed(1.32, 0.0, {});

    shapes.vBarSymbol.addPolygon(
        {{0, 0}, {56, 21}, {15, 21}, {13, 15}, {-13, 15}, {-15, 21}, {-56, 21}});
    shapes.vBarSymbol.addLine({0, 8}, {0, 0});
    shapes.vBarSymbol.addLine({0, 8}, {-56, 21});
    shapes.vBarSymbol.addLine({0, 8}, {56, 21});
    shapes.vBarSymbol.addRectangle({-80, -2.5, 10, 5});
    shapes.vBarSymbol.addRectangle({70, -2.5, 10, 5});
    shapes.vBarWedges.addPolygon({{0, 0}, {64, 14}, {66, 27}, {59, 22.125}});
    shapes.vBarWedges.addPolygon({{0, 0}, {-64, 14}, {-66, 27}, {-59, 22.125}});

    shapes.pitchLimit.addLine({-12, 0}, {-45, 0});
    shapes.pitchLimit.addLine({12, 0}, {45, 0});
    // Four hatch strokes on each side, 4 units apart from the outer end inwards, each slanting
    // outwards and 8 units up.
    for (const double x : {45.0, 41.0, 37.0, 33.0}) {
        shapes.pitchLimit.addLine({-x, 0}, {-x - 2, -8});
        shapes.pitchLimit.addLine({x, 0}, {x + 2, -8});
    }

    // Four dots 22.5 and 44 units above and below the centre, with a short bar across the centre
    // for zero.
    for (const double y : {-44.0, -22.5, 22.5, 44.0}) {
        shapes.deviationScale.append(circle({0, y}, 6));
    }
    shapes.deviationScale.addLine({-6, 0}, {6, 0});
    // The pointer's apex is at x -3 on the scale's centre line, with its body to the right.
    shapes.deviationPointer.addPolygon({{-3, 0}, {8, -6}, {8, 6}});
}

void Pfd::buildHsiShapes() {
    shapes.roseTicks = cardTicks(68, 74, 80);
    // The roll pointer at 1.5 size marks the top of the rose at radius 80; the loop adds seven
    // more fixed marks, at 45 to 315 degrees, from radius 83 to 92.
    shapes.roseFixedMarks = shapes.rollPointer.transformed(1.5, 0.0, {0, -80});
    for (int degrees = 45; degrees < 360; degrees += 45) {
        shapes.roseFixedMarks.addLine(fromTop(83, degrees), fromTop(92, degrees));
    }
    shapes.roseTrack.addPolygon({{0, -80}, {4, -88}, {-4, -88}});
    shapes.hsiAircraft.addPolygon({{0, -10.8},
                                   {2.4, -3.6},
                                   {8.4, 1.2},
                                   {8.4, 3.6},
                                   {2.4, 1.2},
                                   {2.4, 6},
                                   {3.6, 6},
                                   {3.6, 8.4},
                                   {-3.6, 8.4},
                                   {-3.6, 6},
                                   {-2.4, 6},
                                   {-2.4, 1.2},
                                   {-8.4, 3.6},
                                   {-8.4, 1.2},
                                   {-2.4, -3.6}});
    shapes.roseBug = bugShape(-80);
    for (const double x : {-34.0, -17.0, 17.0, 34.0}) {
        shapes.deviationDots.append(circle({x, 0}, 6));
    }
    // The course arrow's shaft pieces run 30 to 44 units above and 30 to 51 units below the
    // centre. This leaves a gap either side of the centre where roseDeviationBar, of the same
    // 3-unit width, moves.
    shapes.roseCourse.addPolygon({{0, -32.5}, {1.5, -30}, {1.5, -44}, {-1.5, -44}, {-1.5, -30}});
    shapes.roseCourse.addPolygon({{0, 30}, {1.5, 32.5}, {1.5, 51}, {-1.5, 51}, {-1.5, 32.5}});
    shapes.roseCourse.addPolygon({{0, -51}, {6, -44}, {-6, -44}});
    shapes.roseCourse.addLine({0, -40}, {0, -70});
    shapes.roseCourse.addLine({0, 40}, {0, 70});
    // Bearing pointer 1 is two solid bars, 20 to 74 units below the centre and 32 to 74 units
    // above it.
    shapes.roseBearing1.addRectangle({-1, 20, 2, 54});
    shapes.roseBearing1.addRectangle({-1, -74, 2, 42});
    // Pointer 2 is an open double line with a diamond head at -44 and a square tail at 38, each
    // carried on to radius 74 by a centre line.
    shapes.roseBearing2.addLine({-6, -20}, {-6, -38});
    shapes.roseBearing2.addLine({6, -20}, {6, -38});
    shapes.roseBearing2.addPolygon({{-6, -38}, {0, -44}, {6, -38}, {0, -32}});
    shapes.roseBearing2.addLine({0, -44}, {0, -74});
    shapes.roseBearing2.addLines({{-6, 20}, {-6, 38}, {6, 38}, {6, 20}});
    shapes.roseBearing2.addLine({0, 38}, {0, 74});
    shapes.roseDeviationBar.addPolygon(
        {{0, -32.5}, {1.5, -30}, {1.5, 30}, {0, 27.5}, {-1.5, 30}, {-1.5, -30}});

    // The arc view repeats the rose's shapes at radius 133: long ticks run from 117 to 133 and
    // short ones from 123 to 133.
    shapes.arcTicks = cardTicks(117, 123, 133);
    // An open box 30 units wide above the arc, with a notch down to the arc's rim at (0, -133).
    shapes.arcReadoutBox.addLines(
        {{-15, -157}, {-15, -141}, {-6, -141}, {0, -133}, {6, -141}, {15, -141}, {15, -157}});
    shapes.arcBug = bugShape(-133);
    shapes.arcTrack.addPolygon({{0, -133}, {4, -141}, {-4, -141}});
    // Bearing 1 runs from 80 to 131 above the centre and from 68 to 131 below it.
    shapes.arcBearing1.addRectangle({-1, -131, 2, 51});
    shapes.arcBearing1.addRectangle({-1, 68, 2, 63});
    shapes.arcBearing2.addLine({-6, -68}, {-6, -87});
    shapes.arcBearing2.addLine({6, -68}, {6, -87});
    shapes.arcBearing2.addPolygon({{-6, -87}, {0, -93}, {6, -87}, {0, -81}});
    shapes.arcBearing2.addLine({0, -93}, {0, -131});
    shapes.arcBearing2.addLines({{-6, 68}, {-6, 87}, {6, 87}, {6, 68}});
    shapes.arcBearing2.addLine({0, 87}, {0, 131});
    shapes.arcCourse.addPolygon({{0, -100}, {6, -88}, {-6, -88}});
    // The shaft ends within 30 to 35 units of the centre on each side, leaving room for
    // arcDeviationBar, which has the same 5-unit width.
    shapes.arcCourse.addPolygon({{-2.5, -88}, {2.5, -88}, {2.5, -30}, {0, -35}, {-2.5, -30}});
    shapes.arcCourse.addPolygon({{0, 30}, {2.5, 35}, {2.5, 100}, {-2.5, 100}, {-2.5, 35}});
    shapes.arcDeviationBar.addPolygon(
        {{0, -35}, {2.5, -30}, {2.5, 35}, {0, 30}, {-2.5, 35}, {-2.5, -30}});
}

void Pfd::buildVerticalSpeedShapes() {
    // Nothing of the scale is shown within 40 units right of its centre's left (the strip the
    // HSI and the altitude tape keep), so the circle is only the arc left of it and the ticks
    // are cut to their rings: major ticks 78..90, minor ones 84..90.
    const double hidden = toDegrees(std::acos(kVsiHiddenX / 90.0));
    // acos(-40/90) ≈ 116.4 degrees, so the arc runs clockwise from 116.4 for 127.2 degrees to
    // 243.6, covering only the part left of x = -40. The line after it is the zero mark across the
    // rim.
    shapes.vsiCircle.addLines(arcPoints(90, hidden, 360.0 - 2.0 * hidden));
    shapes.vsiCircle.addLine({-96, 0}, {-84, 0});
    // Major ticks sit at 18, 34 and 50 degrees above and below 9 o'clock; the minor ones, at 9, 26
    // and 42, lie between them.
    for (const double degrees : {18.0, 34.0, 50.0}) {
        shapes.vsiMajorTicks.addLine(fromLeft(78, degrees), fromLeft(90, degrees));
        shapes.vsiMajorTicks.addLine(fromLeft(78, -degrees), fromLeft(90, -degrees));
    }
    for (const double degrees : {9.0, 26.0, 42.0}) {
        shapes.vsiMinorTicks.addLine(fromLeft(84, degrees), fromLeft(90, degrees));
        shapes.vsiMinorTicks.addLine(fromLeft(84, -degrees), fromLeft(90, -degrees));
    }
    // The needle's head points to x -88, just inside the rim at 90; drawVerticalSpeed turns it by
    // the deflection.
    shapes.vsiNeedle.addPolygon({{-88, 0}, {-81, 4}, {-81, -4}});
    shapes.vsiBug.addPolygon(
        {{-90, 0}, {-85, 5}, {-85, 8}, {-90, 8}, {-90, -8}, {-85, -8}, {-85, -5}});
}

void Pfd::buildTapeShapes() {
    shapes.speedTargetFrame.addLines({{23, 35}, {69, 35}, {69, 8}});
    shapes.windArrow.addLine({0, -8}, {0, 8});
    shapes.windArrow.addLine({0, -8}, {-6, -2});
    shapes.windArrow.addLine({0, -8}, {6, -2});
    // This box is in screen coordinates: its pointer tip at (69, 147) is the speed tape's
    // reference point, where the shown value stands, and the line after it carries on to x 77.
    shapes.speedBox.addPolygon({{21, 136},
                                {44, 136},
                                {44, 125},
                                {60, 125},
                                {60, 142},
                                {69, 147},
                                {60, 152},
                                {60, 169},
                                {44, 169},
                                {44, 158},
                                {21, 158}});
    shapes.speedBox.addLine({69, 147}, {77, 147});
    // Built about its notch at the origin so it can be moved along the tape to the target speed;
    // altitudeBug is its mirror image.
    shapes.speedBug.addPolygon({{0, 0}, {-5, -5}, {-5, -10}, {3, -10}, {3, 10}, {-5, 10}, {-5, 5}});
    // In screen coordinates too: it points left to (316, 147), just right of the altitude
    // reference at (314, 147).
    shapes.altitudeBox.addPolygon({{316, 147},
                                   {331, 135},
                                   {358, 135},
                                   {358, 127},
                                   {378, 127},
                                   {378, 167},
                                   {358, 167},
                                   {358, 159},
                                   {331, 159}});
    shapes.altitudeBox.addLine({307, 147}, {315, 147});
    shapes.altitudeBug.addPolygon(
        {{0, 0}, {5, 5}, {5, 10}, {-3, 10}, {-3, -10}, {5, -10}, {5, -5}});
}

} // namespace tavi

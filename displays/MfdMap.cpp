/*
 * Draws the map side of the multifunction display: text fields for the navigation source, air data
 * and wind, a heading-up arc map or a north-up plan view, and over either view the nearby navaids
 * and airports and the active flight plan. Projection turns latitude and longitude into pixels
 * around a centre that is the FMS position or a stepped flight-plan fix, rotated in map mode and
 * scaled by the view's radius over range(). drawSymbols sets the clip through clipToView, builds
 * one Projection and hands it to each overlay; point symbols are tested against symbolBounds with
 * a margin before they are drawn.
 */
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/Radio.h"
#include "core/Format.h"
#include "displays/FieldText.h"
#include "displays/Mfd.h"
#include "displays/Pfd.h"
#include "displays/ScreenDrawing.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <cmath>

namespace tavi {

using platform::gfx::Canvas;
using platform::gfx::PointF;
using platform::gfx::RectF;

namespace {

constexpr PointF kMapCentre{200, 212};
constexpr PointF kPlanCentre{200, 130};
constexpr double kMapRadius = 162.0;
constexpr double kPlanRadius = 110.0;
// Half the width of the heading-up arc in degrees: the bug and compass figures are drawn on the
// arc only within this angle of the heading.
constexpr double kArcHalfWidth = 63.0;
constexpr const char* kDashes4 = "- - - -";

PointF offset(PointF point, double dx, double dy) {
    return {point.x + dx, point.y + dy};
}

// Returns shape's corners moved to point, so a fixed outline can be drawn around any placed
// symbol.
std::vector<PointF> around(PointF point, std::initializer_list<PointF> shape) {
    std::vector<PointF> points;
    points.reserve(shape.size());
    for (const PointF& corner : shape) {
        points.push_back(offset(point, corner.x, corner.y));
    }
    return points;
}

// The bug's angle clockwise from the heading, 0..360.
float bugOffset(float bug, float heading) {
    // With bug 10 and heading 350 the difference is -340, lifted to 20.
    float b = bug - heading;
    while (b < 0.0f) {
        b += 360.0f;
    }
    return b;
}

} // namespace

// Data fields.

void Mfd::drawDataFields(Canvas& canvas) {
    drawNavigationSource(canvas);
    drawAirData(canvas);
    canvas.drawLine(penWhite15b, {20, 300}, {380, 300});
    canvas.drawLine(penWhite15b, {20, 410}, {380, 410});
    drawWind(canvas);
    if (navAptMode_ == kNavaids || navAptMode_ == kBoth) {
        canvas.drawString("NAV", font18, kGreen, {355, 220});
    }
    if (navAptMode_ == kAirports || navAptMode_ == kBoth) {
        canvas.drawString("APT", font18, kCyan, {355, 240});
    }
    // In plan mode a north arrow takes the place of the off-arc heading bug pointer.
    if (!planMode_) {
        drawHeadingBugPointer(canvas);
    } else {
        canvas.drawString("N", font18, kWhite, {24, 136});
        canvas.drawLine(penWhite15b, {32, 135}, {32, 115});
        canvas.drawLine(penWhite15b, {32, 115}, {26, 121});
        canvas.drawLine(penWhite15b, {32, 115}, {38, 121});
        canvas.drawLine(penWhite15b, {32, 154}, {32, 174});
    }
}

void Mfd::drawNavigationSource(Canvas& canvas) {
    const RadioUnit* nav = navUnit();
    if (!flightDirector || !nav) {
        return;
    }
    // The source decides both the label colour and where ident, distance and time come from; any
    // field not found stays as yellow dashes.
    const bool fmsSource = flightDirector->isFmsSource(side_);
    Reading ident{kDashes4, kYellow};
    Reading distance{"- - -.-", kYellow};
    Reading time{"- - -", kYellow};
    if (fmsSource) {
        canvas.drawString(format("FMS%d", side_), font18, kMagenta, {16, 15});
        const LnavState* lnav = fms ? fms->lnavState() : nullptr;
        if (lnav && lnav->valid) {
            ident = {lnav->ident, kMagenta};
            if (Pfd::kDistanceReadout.holds(lnav->distanceToGo)) {
                distance = {Pfd::distanceText(lnav->distanceToGo), kMagenta};
            }
            // The time to go rests on the GPS's ground speed; without the GPS it is unknown.
            if (Pfd::kTimeToGoReadout.holds(lnav->timeToGo) && gpsGroundSpeed_) {
                // timeToGo is counted in seconds and shown in whole minutes.
                time = {format("%1.0f", lnav->timeToGo / 60.0), kMagenta};
            }
        }
    } else {
        canvas.drawString(format("NAV%d", side_), font18, kGreen, {16, 15});
        // The ident is shown once the receiver reports any signal, a glide slope flag or DME.
        if (nav->navSignal() != 0 || nav->glideSlopeFlag() || nav->hasDme()) {
            ident = {nav->identText(), kGreen};
        }
        if (nav->hasDme() && nav->dmeDistance() > 0.0f &&
            Pfd::kDistanceReadout.holds(nav->dmeDistance()) && !nav->unpowered()[0]) {
            distance = {Pfd::distanceText(nav->dmeDistance()), kGreen};
        }
        // Time to the station needs a GPS ground speed above 20; with no GPS the speed counts as 0
        // and the time stays dashed. DME distance over DME speed gives hours: 30 NM at 180 gives
        // 600 seconds, shown as "10".
        const float groundSpeed = gpsGroundSpeed_.value_or(0.0f);
        if (nav->hasDme() && groundSpeed > 20.0f && nav->dmeSpeed() > 0.0f) {
            const double seconds = nav->dmeDistance() / std::fabs(nav->dmeSpeed()) * 3600.0;
            if (Pfd::kTimeToGoReadout.holds(seconds)) {
                time = {format("%1.0f", std::trunc(seconds) / 60.0), kGreen};
            }
        }
    }
    canvas.drawString(ident.text, font18, ident.colour, {16, 35});
    canvas.drawString(distance.text, font18, distance.colour, {16, 55});
    canvas.drawString("NM", font18, kWhite, {54, 55});
    canvas.drawString(time.text, font18, time.colour, {16, 75});
    canvas.drawString("MIN", font18, kWhite, {54, 75});
}

// Values outside ±999 give kNoValue, magnitudes below 0.5 read "0" rather than a signed zero, and
// all others carry a sign: 12.4 reads "+12" and -3.6 reads "-4".
std::string Mfd::temperatureText(float celsius) {
    constexpr FieldRange kTemperatureReadout{-999.0, 999.0};
    if (!kTemperatureReadout.holds(celsius)) {
        return kNoValue;
    }
    if (celsius > -0.5f && celsius < 0.5f) {
        return "0";
    }
    return format("%+1.0f", static_cast<double>(celsius));
}

void Mfd::drawAirData(Canvas& canvas) {
    if (!adc) {
        return;
    }
    drawRightAligned(canvas, temperatureText(adc->staticAirTemperature), font18, kGreen, 350, 15);
    canvas.drawString("SAT", font18, kWhite, {355, 15});
    drawRightAligned(canvas, temperatureText(adc->totalAirTemperature), font18, kGreen, 350, 35);
    canvas.drawString("TAT", font18, kWhite, {355, 35});
    drawRightAligned(canvas, wholeNumberText(adc->trueAirspeed), font18, kGreen, 350, 55);
    canvas.drawString("TAS", font18, kWhite, {355, 55});
}

void Mfd::drawWind(Canvas& canvas) {
    // Wind is hidden on the ground and without ADC or AHRS data; dashes show when the ADC offers
    // no wind or its speed lies outside 0..999.
    if (!adc || !ahrs || ahrs->onGround) {
        return;
    }
    constexpr FieldRange kWindSpeedReadout{0.0, 999.0};
    if (!adc->windShown() || !kWindSpeedReadout.holds(adc->windSpeed)) {
        canvas.drawString("- - -", font18, kMagenta, {16, 184});
        return;
    }
    canvas.drawString(format("%-3.0f", static_cast<double>(adc->windSpeed)), font18, kMagenta,
                      {16, 184});
    canvas.translate(65, 195);
    // The arrow is turned, about the point 65, 195, by the wind direction minus the token86Value
    // from ahrs->unit(1), plus 180 degrees.
    canvas.rotate(adc->windDirection - ahrs->unit(1).token86Value + 180.0f);
    canvas.drawPath(penMagenta2, windArrowPath);
    canvas.resetTransform();
}

void Mfd::drawHeadingBugPointer(Canvas& canvas) {
    const HeadingState heading = headingState();
    if (heading.lost || !flightDirector) {
        return;
    }
    const float b = bugOffset(flightDirector->headingBug(), heading.heading);
    // A bug within kArcHalfWidth (63 degrees) of ahead lies on the arc, which drawMapView draws
    // itself. Beyond that, the wind arrow shape is reused at the top left for a bug from 180 to
    // 297 degrees, or at the top right for one from 63 to 180.
    if (b > 180.0f && b < 297.0f) {
        canvas.translate(26, 110);
        canvas.rotate(-135);
    } else if (b > 63.0f && b <= 180.0f) {
        canvas.translate(374, 110);
        canvas.rotate(135);
    } else {
        return;
    }
    canvas.drawPath(penCyan2, windArrowPath);
    canvas.resetTransform();
}

// Precision falls as the error grows, with limits set where rounding would spill into the next
// format: 0.994 prints "0.99", but 0.995 would print "1.00" and so takes one decimal; 99.95 would
// print "100.0" and so takes none. At 128 or more the text is empty and drawCrossTrack draws
// nothing. Positive errors get R, negative ones L, and a near-zero error has no letter.
std::string Mfd::crossTrackText(double crossTrack) {
    const double a = std::fabs(crossTrack);
    const char sideLetter = crossTrack > 0.0 ? 'R' : 'L';
    if (a < 0.005) {
        return "0.0";
    }
    if (a < 0.995) {
        return format("%4.2lf%c", a, sideLetter);
    }
    if (a < 99.95) {
        return format("%3.1lf%c", a, sideLetter);
    }
    if (a < 128.0) {
        return format("%3.0lf%c", a, sideLetter);
    }
    return {};
}

void Mfd::drawCrossTrack(Canvas& canvas) {
    const LnavState* lnav = fms ? fms->lnavState() : nullptr;
    if (!lnav || !lnav->valid) {
        return;
    }
    const std::string text = crossTrackText(lnav->crossTrackError);
    if (text.empty()) {
        return;
    }
    const double width = canvas.measureString(text, font18).width;
    // A black box two pixels wider than the text, centred on x 200, blanks whatever lies under the
    // readout.
    canvas.fillRectangle(kBlack, {200 - width / 2 - 1, 276, width + 2, 20});
    canvas.drawString(text, font18, kWhite, {200 - width / 2, 276});
}

// Views.

std::string Mfd::halfRangeText(int32_t range) {
    // Range 5 gives "2.5" and range 10 gives "5".
    return range % 2 == 0 ? format("%d", range / 2) : format("%d.5", range / 2);
}

void Mfd::drawMapView(Canvas& canvas) {
    const HeadingState heading = headingState();
    canvas.resetTransform();
    canvas.resetClip();
    canvas.translate(kMapCentre.x, kMapCentre.y);
    if (!heading.lost && adc) {
        canvas.save();
        canvas.rotate(adc->driftAngle);
        canvas.drawPath(penMagenta2, trackPointerPath);
        canvas.restore();
    }
    // The compass arc's sweep of 126 degrees is twice kArcHalfWidth.
    canvas.drawArc(penWhite15b, {-kMapRadius, -kMapRadius, 2 * kMapRadius, 2 * kMapRadius}, 207,
                   126);

    canvas.save();
    // Ticks and figures are clipped to mapSectorRegion and turned by minus the heading, so the
    // heading sits at the top.
    canvas.clipPolygon(mapSectorRegion);
    canvas.rotate(-heading.heading);
    canvas.drawPath(penWhite15b, compassTickPath);
    // Only the figures near the arc can show through the wedge.
    for (std::size_t i = 0; i < compassLabelPath.size(); ++i) {
        // Figure i stands at 30i degrees and is filled when within 78 degrees of the heading. With
        // heading 350, figure 0 is 10 degrees off and drawn, while figure 3 is 100 off and
        // skipped.
        const float off =
            std::fabs(std::remainder(30.0f * static_cast<float>(i) - heading.heading, 360.0f));
        if (off <= kArcHalfWidth + 15.0) {
            canvas.fillPath(kWhite, compassLabelPath[i]);
        }
    }
    canvas.restore();

    canvas.resetClip();
    canvas.drawPath(penWhite15b, headingBoxPath);
    // With the heading lost no symbols are drawn, the readout shows yellow dashes and a red HDG
    // FAIL box covers the centre.
    if (!heading.lost) {
        drawSymbols(canvas);
    }
    const std::string readout = heading.lost ? "- - -" : Pfd::headingReadoutText(heading.heading);
    drawCentred(canvas, readout, font20, heading.lost ? kYellow : kGreen, 0, -196);
    if (!heading.lost && flightDirector) {
        const float b = bugOffset(flightDirector->headingBug(), heading.heading);
        if (b <= kArcHalfWidth || b >= 360.0 - kArcHalfWidth) {
            canvas.save();
            canvas.rotate(b);
            canvas.drawPath(penCyan2, headingBugPath);
            canvas.restore();
        }
    }
    drawOwnAircraft(canvas);
    // The inner ring at radius 81 is half the 162-pixel outer arc, which is why the half-range
    // labels stand at ±81.
    canvas.drawArc(penWhite15b, {-81, -81, 162, 162}, 190, 160);
    for (const double t : {-60.0, 60.0}) {
        const double angle = toRadians(t);
        canvas.drawLine(penWhite15b, {std::sin(angle) * 73, -std::cos(angle) * 73},
                        {std::sin(angle) * 89, -std::cos(angle) * 89});
    }
    const std::string half = halfRangeText(range());
    drawCentred(canvas, half, font20, kWhite, 81, -10);
    drawCentred(canvas, half, font20, kWhite, -81, -10);
    if (heading.lost) {
        canvas.fillRectangle(kBlack, {-22, -120, 44, 32});
        drawCentred(canvas, "HDG", font18, kRed, 0, -120);
        drawCentred(canvas, "FAIL", font18, kRed, 0, -104);
    }
}

void Mfd::drawPlanView(Canvas& canvas) {
    canvas.resetTransform();
    canvas.resetClip();
    canvas.translate(kPlanCentre.x, kPlanCentre.y);
    const RectF ring{-kPlanRadius, -kPlanRadius, 2 * kPlanRadius, 2 * kPlanRadius};
    // The two 164-degree arcs leave 16-degree gaps at the sides, where the range labels stand.
    canvas.drawArc(penWhite15b, ring, 188, 164);
    canvas.drawArc(penWhite15b, ring, 8, 164);
    drawSymbols(canvas);
    // The plan view still draws symbols with the heading lost, but it omits the aircraft.
    if (!headingState().lost) {
        drawOwnAircraft(canvas);
    }
    const std::string text = format("%d", range());
    canvas.drawString(text, font20, kWhite, {102, -10});
    drawRightAligned(canvas, text, font20, kWhite, -100, -10);
}

// Both rotation terms are taken at minus the rotation, so place turns points back by it: a
// rotation of 90 puts a point due east of the centre at the top.
Mfd::Projection::Projection(double latitude, double longitude, double rotation, double scale)
    : latitude(latitude), longitude(longitude), origin(latitude, longitude),
      sinRotation(std::sin(toRadians(-rotation))), cosRotation(std::cos(toRadians(-rotation))),
      pixelsPerNm(scale) {}

// East and north offsets in NM from the centre become pixels, with north made negative because
// screen y grows downward, and are then turned about the centre.
PointF Mfd::Projection::place(double latitude, double longitude) const {
    double east = 0.0;
    double north = 0.0;
    origin.eastNorthTo(latitude, longitude, east, north);
    const double x = pixelsPerNm * east;
    const double y = -pixelsPerNm * north;
    return {x * cosRotation - y * sinRotation, x * sinRotation + y * cosRotation};
}

// A point may lie up to 70 pixels past the left and bottom edges and up to 20 past the right and
// top. With the map bounds this admits x from -195 to 145 and y from -145 to 155; the clip set by
// clipToView trims what is drawn.
bool Mfd::Projection::reaches(PointF point, const RectF& clipBounds) const {
    constexpr double kIdentReach = 70.0;
    constexpr double kSymbolReach = 20.0;
    return point.x >= clipBounds.x - kIdentReach &&
           point.x <= clipBounds.x + clipBounds.width + kSymbolReach &&
           point.y >= clipBounds.y - kSymbolReach &&
           point.y <= clipBounds.y + clipBounds.height + kIdentReach;
}

// Distance in NM from the centre to the bounds' farthest corner: for the map bounds, max(125,125)
// and max(125,85) give 176.8 pixels, about 43.6 NM at 4.05 pixels per NM.
double Mfd::Projection::reachNm(const RectF& clipBounds) const {
    const double across =
        std::max(std::fabs(clipBounds.x), std::fabs(clipBounds.x + clipBounds.width));
    const double down =
        std::max(std::fabs(clipBounds.y), std::fabs(clipBounds.y + clipBounds.height));
    return std::hypot(across, down) / pixelsPerNm;
}

// A chord is rejected only when both of its ends lie beyond the same edge; one passing near a
// corner outside the bounds still counts as crossing and is left to the clip.
bool Mfd::Projection::crosses(PointF from, PointF to, const RectF& clipBounds) {
    const double right = clipBounds.x + clipBounds.width;
    const double bottom = clipBounds.y + clipBounds.height;
    return !((from.x < clipBounds.x && to.x < clipBounds.x) || (from.x > right && to.x > right) ||
             (from.y < clipBounds.y && to.y < clipBounds.y) || (from.y > bottom && to.y > bottom));
}

RectF Mfd::symbolBounds() const {
    return planMode_ ? RectF{-kPlanRadius, -kPlanRadius, 2 * kPlanRadius, 2 * kPlanRadius}
                     : RectF{-125, -125, 250, 210};
}

Mfd::Projection Mfd::projection() const {
    const FlightPlan& plan = activeFlightPlan;
    double latitude = fms ? fms->position.latitude : 0.0;
    double longitude = fms ? fms->position.longitude : 0.0;
    // A non-negative nextFixOffset moves the centre to the fix that many legs past the active one,
    // if such a leg exists; otherwise the centre is the FMS position, or 0, 0 with no FMS.
    if (plan.nextFixOffset >= 0) {
        const std::size_t index = plan.activeLeg + static_cast<std::size_t>(plan.nextFixOffset);
        if (index < plan.legs.size()) {
            latitude = plan.legs[index].wpt.latitude;
            longitude = plan.legs[index].wpt.longitude;
        }
    }
    double rotation = 0.0;
    // Only the heading-up map is rotated; the plan view stays north-up.
    if (!planMode_ && ahrs) {
        rotation = ahrs->unit(side_).token86Value;
    }
    const double radius = planMode_ ? kPlanRadius : kMapRadius;
    // Pixels per NM is the view radius over range(): 162 / 40 gives 4.05 on the map.
    return {latitude, longitude, rotation, radius / range()};
}

void Mfd::clipToView(Canvas& canvas) const {
    canvas.resetClip();
    if (planMode_) {
        canvas.clipEllipse({-kPlanRadius, -kPlanRadius, 2 * kPlanRadius, 2 * kPlanRadius});
    } else {
        canvas.clipPolygon(mapClipRegion);
    }
}

// The aircraft stands where it is on the view, not at the view's centre: centred on a stepped fix,
// the view shows it off to the side or, farther away, not at all. The north-up plan view turns it
// to the true heading; on the heading-up map it points up.
void Mfd::drawOwnAircraft(Canvas& canvas) {
    const PointF at =
        fms ? projection().place(fms->position.latitude, fms->position.longitude) : PointF{0, 0};
    clipToView(canvas);
    canvas.save();
    canvas.translate(at.x, at.y);
    if (planMode_ && ahrs) {
        canvas.rotate(ahrs->unit(side_).token86Value);
    }
    canvas.drawPath(penWhite1, aircraftSymbolPath);
    canvas.restore();
    canvas.resetClip();
}

void Mfd::drawSymbols(Canvas& canvas) {
    clipToView(canvas);
    const Projection view = projection();
    if (navAptMode_ == kNavaids || navAptMode_ == kBoth) {
        drawNavaids(canvas, view);
    }
    if (navAptMode_ == kAirports || navAptMode_ == kBoth) {
        drawAirports(canvas, view);
    }
    drawFlightPlan(canvas, view);
    canvas.resetClip();
}

void Mfd::drawNavaids(Canvas& canvas, const Projection& view) {
    for (const Navaid& navaid : nearbyNavaids) {
        if (navaid.id == 0) {
            continue;
        }
        // A navaid type can set more than one flag: types 2 and 4 draw both the hexagon and the
        // DME outline, and type 7 draws the DME outline and the NDB rings. Any other type is
        // skipped.
        const int32_t type = navaid.navaidType;
        const bool vor = type == 1 || type == 2 || type == 4;
        const bool dme = type == 2 || type == 4 || type == 3 || type == 9 || type == 7;
        const bool ndb = type == 5 || type == 7;
        if (!vor && !dme && !ndb) {
            continue;
        }
        const PointF p = view.place(navaid.latitude, navaid.longitude);
        if (!view.reaches(p, symbolBounds())) {
            continue;
        }
        if (vor) {
            canvas.drawPolygon(
                penGreen2,
                around(p, {{3, -5.196}, {6, 0}, {3, 5.196}, {-3, 5.196}, {-6, 0}, {-3, -5.196}}));
        }
        if (dme) {
            canvas.drawPolygon(penGreen2, around(p, {{3, -5.196},
                                                     {7.5, -7.794},
                                                     {10.5, -2.598},
                                                     {6, 0},
                                                     {3, 5.196},
                                                     {3, 9.696},
                                                     {-3, 9.696},
                                                     {-3, 5.196},
                                                     {-6, 0},
                                                     {-10.5, -2.598},
                                                     {-7.5, -7.794},
                                                     {-3, -5.196}}));
        }
        if (ndb) {
            canvas.drawEllipse(penGreen2, {p.x - 3, p.y - 3, 6, 6});
            canvas.drawEllipse(penGreen2, {p.x - 7, p.y - 7, 14, 14});
        }
        // Idents appear only when showData_ is set, placed up and to the right of the symbol.
        if (showData_) {
            canvas.drawString(navaid.ident, font16, kGreen, offset(p, 12, -16));
        }
    }
}

void Mfd::drawAirports(Canvas& canvas, const Projection& view) {
    for (const Airport& airport : nearbyAirports_) {
        if (airport.id == 0) {
            continue;
        }
        const PointF p = view.place(airport.latitude, airport.longitude);
        if (!view.reaches(p, symbolBounds())) {
            continue;
        }
        // Only airports with primaryId 0 get a circle, with the ident level with it; other
        // airports show the ident alone, 16 pixels lower.
        const bool primary = airport.primaryId == 0;
        if (primary) {
            canvas.drawEllipse(penCyan2, {p.x - 6, p.y - 6, 12, 12});
        }
        if (showData_) {
            canvas.drawString(airport.ident, font16, kCyan, offset(p, 10, primary ? -3 : 13));
        }
    }
}

// Flight-plan overlay.

void Mfd::drawFlightPlan(Canvas& canvas, const Projection& view) {
    const FlightPlan& plan = activeFlightPlan;
    if (!plan.hasOriginAndDestination() || plan.legs.empty()) {
        return;
    }
    // Drawing starts one leg before the active one, so the fix just passed stays on the view.
    const std::size_t first = plan.activeLeg > 0 ? plan.activeLeg - 1 : 0;
    drawPlanLines(canvas, plan, view, first);
    drawPlanFixes(canvas, plan, view, first);
}

void Mfd::drawPlanLines(Canvas& canvas, const FlightPlan& plan, const Projection& view,
                        std::size_t first) {
    const std::size_t active = plan.activeLeg;
    // Lines start at the active leg even though fixes start at first, so the leg already flown has
    // no line.
    for (std::size_t i = std::max(first, active); i < plan.legs.size(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        // Only fix legs show their planned markers, and of those only TOC and TOD.
        if (leg.isFixLeg()) {
            for (const PilotPoint& marker : plan.plannedMarkers(i)) {
                if (marker.ident != "TOC" && marker.ident != "TOD") {
                    continue;
                }
                const PointF p = view.place(marker.latitude, marker.longitude);
                if (!view.reaches(p, symbolBounds())) {
                    continue;
                }
                canvas.drawPolygon(penWhite15b, around(p, {{0, -8}, {5, 0}, {0, 8}, {-5, 0}}));
                if (showData_) {
                    canvas.drawString(marker.ident, font16, kWhite, offset(p, 12, -16));
                }
            }
        }
        // Arc segments of a procedure-turn leg with turnType 2 are left out, while its straight
        // segments are still drawn.
        const bool turnSkipped = leg.isProcedureTurnLeg() && leg.pcdrTurn.turnType == 2;
        for (std::size_t k = 0; k < leg.drawnPath().size(); ++k) {
            const PathSegment& segment = leg.drawnPath()[k];
            if (segment.turnDirection == kSegmentStraight) {
                drawStraightPiece(canvas, segment, view);
                continue;
            }
            if (segment.turnDirection != kSegmentLeftArc &&
                segment.turnDirection != kSegmentRightArc) {
                continue;
            }
            if (turnSkipped) {
                continue;
            }
            drawArcPiece(canvas, segment, view);
        }
        // The LNAV join pieces are drawn only on the active leg.
        const LnavJoin* join = i == active && fms ? fms->lnavJoin() : nullptr;
        if (join) {
            drawPieces(canvas, join->pieces, view);
        }
    }
}

void Mfd::drawPieces(Canvas& canvas, const std::vector<PathSegment>& pieces,
                     const Projection& view) {
    for (const PathSegment& piece : pieces) {
        if (piece.turnDirection == kSegmentStraight) {
            drawStraightPiece(canvas, piece, view);
        } else {
            drawArcPiece(canvas, piece, view);
        }
    }
}

// An arc is drawn along the turn LNAV flies, in its drawn chords, not as one chord that would
// cut the corner of the turn.
void Mfd::drawArcPiece(Canvas& canvas, const PathSegment& segment, const Projection& view) {
    // The polyline starts at the segment's start and adds each chord end from 1 to drawnChords().
    std::vector<PointF> points{view.place(segment.startLatitude, segment.startLongitude)};
    for (int chord = 1; chord <= segment.drawnChords(); ++chord) {
        double latitude = 0.0;
        double longitude = 0.0;
        segment.drawnChordEnd(chord, latitude, longitude);
        points.push_back(view.place(latitude, longitude));
    }
    drawPolyline(canvas, penWhite15b, points);
}

// A straight piece is a great circle, which curves on the map's flat projection: a long one (a
// leg across an ocean) is drawn in chords of this length, along the part the view can reach.
constexpr double kMapChordNm = 20.0;

void Mfd::drawStraightPiece(Canvas& canvas, const PathSegment& segment, const Projection& view) {
    const RectF bounds = symbolBounds();
    const auto drawChord = [&](PointF from, PointF to) {
        if (Projection::crosses(from, to, bounds)) {
            canvas.drawLine(penWhite15b, from, to);
        }
    };
    const PointF start = view.place(segment.startLatitude, segment.startLongitude);
    const PointF end = view.place(segment.endLatitude, segment.endLongitude);
    const double length = segment.length();
    // Pieces of 20 NM or less are drawn as one line.
    if (length <= kMapChordNm) {
        drawChord(start, end);
        return;
    }
    const double reach = view.reachNm(bounds);
    double crossTrack = 0.0;
    double along = 0.0;
    GcNav::crossTrackBetween(segment.startLatitude, segment.startLongitude, segment.endLatitude,
                             segment.endLongitude, view.centreLatitude(), view.centreLongitude(),
                             crossTrack, along);
    // If the view centre lies farther from the great circle than reach, no part of the piece can
    // be seen.
    if (std::fabs(crossTrack) > reach) {
        return;
    }
    // Only chords within reach of the centre's point along the piece are drawn. For a 1000 NM
    // piece (50 chords) with along 300 and reach 43.6, first is floor(256.4/20) = 12 and last is
    // ceil(343.6/20) = 18, so chords 12 to 17 span 240 to 360 NM.
    const auto chords = static_cast<int>(std::ceil(length / kMapChordNm));
    const int first = std::max(0, static_cast<int>(std::floor((along - reach) / kMapChordNm)));
    const int last = std::min(chords, static_cast<int>(std::ceil((along + reach) / kMapChordNm)));
    const auto placeAt = [&](int chord) {
        // The last chord ends exactly at the segment end; a 45 NM piece has 3 chords, and chord 3
        // would otherwise ask for 60/45 of the way.
        if (chord >= chords) {
            return end;
        }
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(segment.startLatitude, segment.startLongitude)
            .intermediatePoint(segment.endLatitude, segment.endLongitude,
                               chord * kMapChordNm / length, latitude, longitude);
        return view.place(latitude, longitude);
    };
    PointF from = placeAt(first);
    for (int chord = first; chord < last; ++chord) {
        const PointF to = placeAt(chord + 1);
        drawChord(from, to);
        from = to;
    }
}

void Mfd::drawPlanFixes(Canvas& canvas, const FlightPlan& plan, const Projection& view,
                        std::size_t first) {
    const std::size_t active = plan.activeLeg;
    // Fixes start from first, one leg before the active one, but holds are drawn only from the
    // active leg on. Orbits and holds are drawn before the bounds check, so they show even when
    // their fix lies off the view.
    for (std::size_t i = first; i < plan.legs.size(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        const PointF p = view.place(leg.wpt.latitude, leg.wpt.longitude);
        if (leg.orbit.active) {
            const double radius = leg.orbit.radius * view.scale();
            canvas.drawEllipse(penWhite15b, {p.x - radius, p.y - radius, 2 * radius, 2 * radius});
        } else if (i >= active && (leg.holding.active != 0 || leg.holding.entered != 0)) {
            std::array<PointF, 4> corners;
            for (std::size_t c = 0; c < 4; ++c) {
                corners[c] =
                    view.place(leg.holding.cornerLatitudes[c], leg.holding.cornerLongitudes[c]);
            }
            drawHold(canvas, corners);
            // The hold entry pieces are drawn only while holdInPattern is 0.
            if (leg.holding.holdInPattern == 0) {
                drawPieces(canvas, leg.holdEntry, view);
            }
        }
        const bool isActive = i == active;
        if (!view.reaches(p, symbolBounds())) {
            continue;
        }
        canvas.drawPolygon(
            isActive ? penMagenta2 : penWhite15b,
            around(p, {{0, -9}, {2, -2}, {9, 0}, {2, 2}, {0, 9}, {-2, 2}, {-9, 0}, {-2, -2}}));
        if (showData_) {
            canvas.drawString(leg.wpt.ident, font16, isActive ? kMagenta : kWhite,
                              offset(p, 12, -16));
        }
    }
}

// The straight sides run c0 to c1 and c2 to c3; the turns close the racetrack from c1 to c2 and
// from c3 to c0, each bulging away from the midpoint of the opposite side.
void Mfd::drawHold(Canvas& canvas, const std::array<PointF, 4>& c) {
    canvas.drawLine(penWhite15b, c[0], c[1]);
    canvas.drawLine(penWhite15b, c[2], c[3]);
    // Each turn is the half of the circle on its two corners that lies away from the racetrack's
    // other two corners.
    const auto turn = [&canvas](PointF a, PointF b, PointF inner) {
        const PointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const double radius = std::hypot(b.x - a.x, b.y - a.y) / 2;
        // Two corners at the same spot leave no turn to draw.
        if (radius <= 0.0) {
            return;
        }
        const double start = toDegrees(std::atan2(a.y - mid.y, a.x - mid.x));
        const double halfway = toRadians(start + 90.0);
        // The direction at start + 90 degrees is compared with the direction from inner to mid by
        // a dot product; when they agree the sweep is +180 degrees, otherwise -180.
        const double outward =
            std::cos(halfway) * (mid.x - inner.x) + std::sin(halfway) * (mid.y - inner.y);
        canvas.drawArc(penWhite15b, {mid.x - radius, mid.y - radius, 2 * radius, 2 * radius}, start,
                       outward >= 0.0 ? 180.0 : -180.0);
    };
    turn(c[1], c[2], {(c[0].x + c[3].x) / 2, (c[0].y + c[3].y) / 2});
    turn(c[3], c[0], {(c[1].x + c[2].x) / 2, (c[1].y + c[2].y) / 2});
}

} // namespace tavi

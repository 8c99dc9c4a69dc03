/*
 * Runs one side's multifunction display. Each frame, update picks up the aircraft's systems and
 * switches the lower page to TCAS while advisories exist. It also refetches nearby airports and
 * navaids once the FMS position has moved, and turns panel clicks into onButton calls. When a
 * frame is due, draw paints black if the display is unpowered, blanked or has had no update yet.
 * Otherwise it paints the data fields, the plan or map view, cross-track, lower page and menu bar,
 * in that order. Power comes from the opposite side's bus and avionics master, and the rose,
 * symbols and clip regions are built once at construction.
 */
#include "displays/Mfd.h"

#include "airframe/Electric.h"
#include "avionics/Ahrs.h"
#include "avionics/Gps.h"
#include "avionics/Radio.h"
#include "avionics/Tcas.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "core/ModuleGraphics.h"
#include "core/RequestVariable.h"
#include "displays/FieldText.h"
#include "displays/ScreenDrawing.h"
#include "fms/Fms.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/PanelServices.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavi {

using platform::gfx::Canvas;
using platform::gfx::PointF;

namespace {

// Load added to the feeding side's bus. Position moves beyond kRefetchDegrees in latitude or
// longitude trigger a new nearby fetch. The fetch radius is the map range held between the two
// radius limits.
constexpr float kMfdLoad = 10.0f;
constexpr double kRefetchDegrees = 0.2;
constexpr double kMinFetchRadius = 30.0;
constexpr double kMaxFetchRadius = 600.0;

// '#' stands for the side's digit.
constexpr std::array<const char*, Mfd::kVariableCount> kVariableNames = {
    "Mfd#Button1Click", "Mfd#Button2Click", "Mfd#Button3Click", "Mfd#Button4Click",
    "Mfd#Button5Click", "Mfd#Button6Click", "Mfd#KnobDecClick", "Mfd#KnobIncClick"};

// Scales each point about the origin, then shifts it. The pointer shapes below are drawn 1.3 times
// larger and moved to y -162, the rose's outer tick radius, so they sit at the top of the compass.
std::vector<PointF> scaled(std::vector<PointF> points, double factor, PointF offset) {
    for (PointF& point : points) {
        point = {point.x * factor + offset.x, point.y * factor + offset.y};
    }
    return points;
}

} // namespace

// buildShapes runs in the body, after every font member has been made, because it measures and
// outlines text in font20.
Mfd::Mfd(int side)
    : side_(side), font14(privateFontCollection().face("Arial Narrow"), 14.0),
      font16(privateFontCollection().face("Arial Narrow"), 16.0),
      font18(privateFontCollection().face("Arial Narrow"), 18.0),
      font20(privateFontCollection().face("Arial Narrow"), 20.0),
      font22(privateFontCollection().face("Arial Narrow"), 22.0) {
    buildShapes();
}

void Mfd::buildShapes() {
    windArrowPath.addLine({0, -8}, {0, 8});
    windArrowPath.addLine({0, -8}, {-6, -2});
    windArrowPath.addLine({0, -8}, {6, -2});

    trackPointerPath.addPolygon(scaled({{0, 0}, {4.62, -8}, {-4.62, -8}}, 1.3, {0, -162}));
    headingBoxPath.addLines(scaled(
        {{-15, -24}, {-15, -8}, {-6, -8}, {0, 0}, {6, -8}, {15, -8}, {15, -24}}, 1.3, {0, -162}));
    headingBugPath.addPolygon(scaled(
        {{0, 0}, {-5, -5}, {-10, -5}, {-10, 0}, {10, 0}, {10, -5}, {5, -5}}, 1.3, {0, -162}));
    aircraftSymbolPath.addPolygon(scaled({{0, -9},
                                          {2, -3},
                                          {7, 1},
                                          {7, 3},
                                          {2, 1},
                                          {2, 5},
                                          {3, 5},
                                          {3, 7},
                                          {-3, 7},
                                          {-3, 5},
                                          {-2, 5},
                                          {-2, 1},
                                          {-7, 3},
                                          {-7, 1},
                                          {-2, -3}},
                                         1.56, {0, 0}));

    const PointF centre{0, 0};
    // Long ticks every 10 degrees run from radius 146 to 162. Short ticks at each 5 degrees
    // between them run from 152.
    for (int a = 0; a < 360; a += 10) {
        compassTickPath.addLine(onCircle(centre, 146, a), onCircle(centre, 162, a));
        compassTickPath.addLine(onCircle(centre, 152, a + 5), onCircle(centre, 162, a + 5));
    }
    // The figures are glyph outlines made once, so that turning the rose renders no glyphs.
    platform::gfx::Surface scratch(1, 1);
    Canvas canvas(scratch);
    constexpr std::array<double, 12> kLabelX = {-9, -8,  -8,  -8,  -12, -12,
                                                -8, -12, -12, -11, -12, -12};
    // Labels go every 30 degrees. Multiples of 90 take a letter from "NESW" and the rest take the
    // heading in tens, so 120 becomes "12". Each label is centred in a 20-pixel band starting at y
    // -144, then rotated by its angle about the centre.
    for (int i = 0; i < 12; ++i) {
        const int a = i * 30;
        const std::string text =
            a % 90 == 0 ? std::string(1, "NESW"[a / 90]) : format("%d", a / 10);
        const double height = canvas.measureString(text, font20).height;
        const platform::gfx::Path label = canvas.textOutline(
            text, font20, {kLabelX[static_cast<std::size_t>(i)], -144 + (20 - height) / 2});
        compassLabelPath[static_cast<std::size_t>(i)] = label.transformed(1.0, a, {0, 0});
    }

    // The sector triangle reaches from the aircraft at the centre out to x ±393 at y -200.
    mapSectorRegion = {{0, 0}, {-393, -200}, {393, -200}};
    // The disc of radius 125 above the centre, squared off below it and cut at y 85.
    for (int a = 180; a <= 360; a += 5) {
        mapClipRegion.push_back(onCircle(centre, 125, a));
    }
    mapClipRegion.push_back({125, 85});
    mapClipRegion.push_back({-125, 85});
}

// An index outside the variable list gives an empty name. Otherwise '#' is replaced by the side
// digit, so index 6 on side 2 gives "Mfd2KnobDecClick".
std::string Mfd::variableName(int index, int side) {
    if (index < 0 || index >= kVariableCount) {
        return {};
    }
    std::string name = kVariableNames[static_cast<std::size_t>(index)];
    name[name.find('#')] = static_cast<char>('0' + side);
    return name;
}

// The index is clamped to 0..8, so a stray value reads the first or the ninth range.
int32_t Mfd::range() const {
    return kRanges[static_cast<std::size_t>(std::clamp(rangeIndex_, 0, 8))];
}

// The system pointers are taken afresh every frame. The TCAS pop-up and nearby data are settled
// before draw runs. Variables are registered on the first call and polled on every call. dataReady
// lets draw leave its black screen.
void Mfd::update(Aircraft& aircraft) {
    ahrs = aircraft.ahrs();
    adc = aircraft.adc();
    flightDirector = aircraft.flightDirector();
    radio = aircraft.radio();
    mechanisation = aircraft.mechanisation();
    hydraulic1 = aircraft.hydraulic1();
    hydraulic2 = aircraft.hydraulic2();
    engine1 = aircraft.engine1();
    engine2 = aircraft.engine2();
    fuelSystem = aircraft.fuelSystem();
    pneumatic = aircraft.pneumatic();
    electric = aircraft.electric();
    fadec = aircraft.fadec();
    tcas = aircraft.tcas();
    fms = aircraft.fms();
    gpsGroundSpeed_ = gpsGroundSpeed(aircraft);
    popUpTcasPage();
    refreshNearbyData();
    registerVariables();
    pollVariables();
    dataReady = true;
}

// Remembers the current page and switches to TCAS when any TA or RA is present. It restores that
// page only once the advisories are gone and tcasPoppedUp_ shows this code put TCAS up, so a TCAS
// page the crew chose stays.
void Mfd::popUpTcasPage() {
    const bool advisory = tcas && (!tcas->taSet().empty() || !tcas->raSet().empty());
    if (lowerPage_ != kTcasPage && advisory) {
        savedLowerPage = lowerPage_;
        lowerPage_ = kTcasPage;
        tcasPoppedUp_ = true;
    } else if (lowerPage_ == kTcasPage && !advisory && tcasPoppedUp_) {
        lowerPage_ = savedLowerPage;
        tcasPoppedUp_ = false;
    }
}

// A fetch is due after a move of more than 0.2 degrees in either coordinate, or while nothing has
// loaded. A range of 10 asks for radius 30, and 1000 asks for 600.
void Mfd::refreshNearbyData() {
    if (!fms) {
        return;
    }
    const double latitude = fms->position.latitude;
    const double longitude = fms->position.longitude;
    const bool due = std::fabs(fetchPosition[0] - latitude) > kRefetchDegrees ||
                     std::fabs(fetchPosition[1] - longitude) > kRefetchDegrees ||
                     !nearbyDataLoaded_;
    if (!due) {
        return;
    }
    const double radius =
        std::clamp(static_cast<double>(range()), kMinFetchRadius, kMaxFetchRadius);
    NavDatabase* database = fms->navDatabaseIfMade();
    // A database that is not open answers nothing and would log its failure twice a frame, so
    // the lists are emptied without asking it until it opens.
    if (!database || !database->isConnected()) {
        nearbyAirports_.fill(Airport());
        nearbyNavaids.fill(Navaid());
    } else {
        database->getClosest4Airports(latitude, longitude, radius, nearbyAirports_);
        database->getClosest8Navaids(latitude, longitude, radius, nearbyNavaids);
        ++nearbyFetches;
        nearbyDataLoaded_ = true;
    }
    // Stored even when the lists were only emptied, so the move check starts from here.
    fetchPosition = {latitude, longitude};
}

// Registers each name once and keeps its id at the same index, which pollVariables relies on.
void Mfd::registerVariables() {
    if (variablesRegistered) {
        return;
    }
    platform::PanelServices& panel = panelServices();
    for (int i = 0; i < kVariableCount; ++i) {
        buttonVariables[static_cast<std::size_t>(i)] =
            panel.registerNamedVariable(variableName(i, side_).c_str());
    }
    variablesRegistered = true;
}

void Mfd::pollVariables() {
    for (int i = 0; i < kVariableCount; ++i) {
        // A value of 0 means no click. For the knob entries, 6 (decrease) and 7 (increase), 2
        // means a large step and any other non-zero value a small one. Indices 0..5 pass straight
        // through as the button number.
        const double value = takeRequestValue(buttonVariables[static_cast<std::size_t>(i)]);
        if (value == 0.0) {
            continue;
        }
        const bool large = value == 2.0;
        if (i == 6) {
            onButton(large ? kKnobLargeDown : kKnobSmallDown);
        } else if (i == 7) {
            onButton(large ? kKnobLargeUp : kKnobSmallUp);
        } else {
            onButton(i);
        }
    }
}

void Mfd::loadSettings(Aircraft& aircraft) {
    PanelElement::loadSettings(aircraft);
    fuelUseKg = aircraft.fuelUseKg();
    loadFrameRate(aircraft, "mfd");
}

// Adds kMfdLoad to the feeding side only when the last updatePower found the display powered and
// that side's avionics master on.
void Mfd::addElectricLoad(Aircraft& aircraft, BusLoads& loads) {
    const Electric* network = aircraft.electric();
    if (unpowered || !network) {
        return;
    }
    if (network->avionicsMaster(feedingSide())) {
        loads[feedingSide()] += kMfdLoad;
    }
}

// The display is unpowered unless the opposite side's bus is powered and its avionics master is
// on.
void Mfd::updatePower(Aircraft& aircraft) {
    const Electric* network = aircraft.electric();
    unpowered =
        !(network && network->isPowered(feedingSide()) && network->avionicsMaster(feedingSide()));
}

// Each MFD is fed from the other side's bus and avionics master.
int32_t Mfd::feedingSide() const {
    return side_ == 1 ? 2 : 1;
}

// Returns 0 without touching the surface when no frame is due; otherwise returns the canvas
// status.
int Mfd::draw(platform::gfx::Surface& surface, int, int, bool blank) {
    if (!isFrameDue()) {
        return 0;
    }
    Canvas canvas(surface);
    if (!dataReady || unpowered || blank) {
        canvas.clear(kOpaqueBlack);
        return canvas.status();
    }
    clearBackground(canvas, kWidth, kHeight);
    applyQuality(canvas);
    drawDataFields(canvas);
    if (planMode_) {
        drawPlanView(canvas);
    } else {
        drawMapView(canvas);
    }
    // The plan and map views leave a transform and clip set, so both are reset before the
    // fixed-position parts are drawn.
    canvas.resetTransform();
    canvas.resetClip();
    drawCrossTrack(canvas);
    drawLowerPage(canvas);
    drawMenuBar(canvas);
    canvas.resetTransform();
    canvas.resetClip();
    return canvas.status();
}

void Mfd::drawLowerPage(Canvas& canvas) {
    switch (lowerPage_) {
    case kEnginePage:
        drawEnginePage(canvas);
        break;
    case kHydraulicPage:
        drawHydraulicPage(canvas);
        break;
    case kFuelPage:
        drawFuelPage(canvas);
        break;
    case kEnvironmentPage:
        drawEnvironmentPage(canvas);
        break;
    case kElectricalPage:
        drawElectricalPage(canvas);
        break;
    case kTcasPage:
        drawTcasPage(canvas);
        break;
    default:
        break;
    }
}

// With no AHRS, the default state is returned. If heading validity is lost, the frozen heading is
// shown with the lost mark set.
Mfd::HeadingState Mfd::headingState() const {
    if (!ahrs) {
        return {};
    }
    const bool lost = ahrs->headingValidity(side_).invalid;
    return {lost ? ahrs->frozenHeading(side_) : ahrs->unit(side_).heading, lost};
}

const RadioUnit* Mfd::navUnit() const {
    if (!radio) {
        return nullptr;
    }
    return &radio->unit(side_);
}

// A value inside -999..9999 is rounded to whole units, so 12.6 gives "13". Anything else gives
// kNoValue.
std::string Mfd::wholeNumberText(float value) {
    constexpr FieldRange kField{-999.0, 9999.0};
    return kField.holds(value) ? format("%1.0f", static_cast<double>(value)) : kNoValue;
}

// The title is centred on centre at y 302. Brackets come in from x0 and x1 at y 312, stopping 4
// pixels short of the text, with 6-pixel drops at their outer ends.
void Mfd::drawPageHeading(Canvas& canvas, std::string_view title, double centre, double x0,
                          double x1) {
    const double width = canvas.measureString(title, font18).width;
    canvas.drawString(title, font18, kWhite, {centre - width / 2.0, 302});
    drawPolyline(canvas, penWhite15b, {{x0, 318}, {x0, 312}, {centre - width / 2.0 - 4, 312}});
    drawPolyline(canvas, penWhite15b, {{centre + width / 2.0 + 4, 312}, {x1, 312}, {x1, 318}});
}

// reading.box is a colour: 0 means no box, and anything else outlines box with a 2-pixel pen of
// that colour.
void Mfd::drawReading(Canvas& canvas, const Reading& reading, const Font& font, double right,
                      double y, const platform::gfx::RectF& box) {
    drawRightAligned(canvas, reading.text, font, reading.colour, right, y);
    if (reading.box != 0) {
        canvas.drawRectangle({reading.box, 2.0}, box);
    }
}

} // namespace tavi

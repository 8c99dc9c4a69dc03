/*
 * Primary flight display of one side. Each update caches the aircraft's systems, builds the shapes
 * on the first pass and keeps the Mach readout's show/hide state with hysteresis. It then
 * recomputes the two bearing pointers, acts on the side's named variables and marks the data
 * ready. draw is throttled by isFrameDue and shows black until data, power and the required
 * systems are present. While the side's air data computer reports failure it shows the self-test
 * page; otherwise it draws the tapes, readouts, attitude, HSI in arc or rose format, vertical
 * speed and mode annunciator from one Frame of values.
 */
#include "displays/Pfd.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Baro.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gps.h"
#include "avionics/Gpws.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "avionics/Tcas.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "core/ModuleGraphics.h"
#include "core/RequestVariable.h"
#include "core/StateBlob.h"
#include "displays/PfdPalette.h"
#include "fms/Fms.h"
#include "platform/gfx/Surface.h"

#include <algorithm>
#include <cmath>

namespace tavi {

using platform::gfx::Canvas;

namespace {

// Load the PFD adds to its side's bus while powered.
constexpr float kPfdLoad = 10.0f;
// Mach shows once it reaches 0.45 and stays shown until it falls below 0.05; in between the
// previous state holds.
constexpr float kMachShown = 0.45f;
constexpr float kMachHidden = 0.05f;
constexpr const char* kStateSection = "TAVI.PFD";

using BearingBlob = StateBlob<8>;

// '#' stands for the side's digit.
constexpr std::array<const char*, Pfd::kNamedVariableCount> kNamedVariables = {
    "Pfd#InHpaClick",      "Pfd#StdClick",         "Pfd#KnobDecClick", "Pfd#KnobIncClick",
    "TaviPfd#Brg1",        "TaviPfd#Brg1Dec",      "TaviPfd#Brg1Inc",  "TaviPfd#Brg2",
    "TaviPfd#Brg2Dec",     "TaviPfd#Brg2Inc",      "TaviDh#Dec",       "TaviDh#Inc",
    "TaviPfd#FullWxClick", "TaviPfd#GspdTtgClick", "VezoDid#UvuVorev", "RuriRaz#OroDezor"};

struct VsiPoint {
    float feetPerMinute;
    float deflection;
};
// Pointer deflection for each vertical speed, linear between points. The steps shrink above 2000
// fpm, and 1500 fpm gives 18 + 0.5 × 17 = 26.5.
constexpr std::array<VsiPoint, 9> kVsiScale = {{{-4000, -60},
                                                {-3000, -50},
                                                {-2000, -34},
                                                {-1000, -18},
                                                {0, 0},
                                                {1000, 18},
                                                {2000, 35},
                                                {3000, 50},
                                                {4000, 60}}};

// Vertical speeds (fpm) bounding the red and the green band of each resolution advisory kind,
// and whether the green band waits until the advisory is no longer new.
struct RaBandRow {
    float redFrom, redTo, greenFrom, greenTo;
    bool greenAfterIssue;
};
// Indexed by resolution advisory kind. The last row is the preventive kind, red from -6000 to 6000
// around a green band from -250 to 250.
constexpr std::array<RaBandRow, 15> kRaBands = {{{-6000, 1500, 1500, 2000, false},
                                                 {-6000, 1500, 1500, 4400, false},
                                                 {-6000, 2500, 2500, 3000, false},
                                                 {-6000, 0, 0, 250, true},
                                                 {-6000, -500, -500, 250, true},
                                                 {-6000, -1000, -1000, 250, true},
                                                 {-6000, -2000, -2000, 250, true},
                                                 {-1500, 6000, -2000, -1500, false},
                                                 {-1500, 6000, -4400, -1500, false},
                                                 {-2500, 6000, -3000, -2500, false},
                                                 {0, 6000, -250, 0, true},
                                                 {500, 6000, -250, 500, true},
                                                 {1000, 6000, -250, 1000, true},
                                                 {2000, 6000, -250, 2000, true},
                                                 {-6000, 6000, -250, 250, false}}};
// The kind that the self test always shows, and the one kind drawn as red, green, red.
constexpr int32_t kSelfTestRaKind = 3;
constexpr int32_t kPreventiveRaKind = 14;

float wrapped360(float degrees) {
    // fmod keeps the sign of its input, so negative angles are lifted by 360: -340 gives 20.
    float angle = std::fmod(degrees, 360.0f);
    return angle < 0.0f ? angle + 360.0f : angle;
}

} // namespace

Pfd::Pfd(int side)
    : side(side), font16(privateFontCollection().face("Arial Narrow"), 16.0),
      font18(privateFontCollection().face("Arial Narrow"), 18.0),
      font20(privateFontCollection().face("Arial Narrow"), 20.0),
      font22(privateFontCollection().face("Arial Narrow"), 22.0),
      labelFont15(privateFontCollection().face("Arial Narrow"), 15.0) {
    // -1 marks a variable not yet registered; publish skips such ids.
    namedVariableIds.fill(-1);
}

std::string Pfd::namedVariableName(int variable, int side) {
    if (variable < 0 || variable >= kNamedVariableCount) {
        return {};
    }
    std::string name = kNamedVariables[static_cast<std::size_t>(variable)];
    // Only the first '#' is replaced, by the side's digit: variable 1 on side 2 becomes
    // "Pfd2StdClick".
    name[name.find('#')] = static_cast<char>('0' + side);
    return name;
}

void Pfd::update(Aircraft& aircraft) {
    cacheSystems(aircraft);
    if (!dataReady) {
        // Shapes are built on every update until the first one has completed.
        buildShapes();
    }
    if (adc) {
        if (adc->mach < kMachHidden) {
            machVisible = false;
        } else if (adc->mach >= kMachShown) {
            machVisible = true;
        }
    }
    updateBearingPointers();
    actOnNamedVariables();
    dataReady = true;
}

void Pfd::cacheSystems(Aircraft& aircraft) {
    ahrs = aircraft.ahrs();
    adc = aircraft.adc();
    radAlt = aircraft.radAlt();
    autopilot = aircraft.autopilot();
    flightDirector = aircraft.flightDirector();
    baro = aircraft.baro();
    radio = aircraft.radio();
    gpws = aircraft.gpws();
    tcas = aircraft.tcas();
    fms = aircraft.fms();
    gpsGroundSpeed_ = gpsGroundSpeed(aircraft);
    eicasDau = aircraft.eicasDau();
    electric = aircraft.electric();
    now = aircraft.timeMs();
    slewing = aircraft.slewActive;
}

void Pfd::updateBearingPointers() {
    // Each pointer keeps its last angle and validity when its radio unit is missing. Off always
    // invalidates the pointer and parks it at 90.
    auto point = [this](int32_t source, const RadioUnit* unit, float& angle, bool& valid) {
        switch (source) {
        case kBearingOff:
            valid = false;
            angle = 90.0f;
            break;
        case kBearingVor:
            if (unit) {
                // A VOR pointer needs a nav signal, a non-localizer frequency and power on the
                // unit's element 2. An ADF pointer needs an ADF signal and power on element 1.
                valid = unit->navSignal() != 0 && !unit->hasLocalizer() && !unit->unpowered()[2];
                angle = unit->stationBearing();
            }
            break;
        case kBearingAdf:
            if (unit) {
                valid = unit->adfSignal() != 0 && !unit->unpowered()[1];
                angle = unit->adfBearing();
            }
            break;
        case kBearingFms: {
            const LnavState* lnav = fms ? fms->lnavState() : nullptr;
            valid = lnav && lnav->valid;
            // The FMS bearing is taken relative to token82Value of the side's AHRS unit and
            // wrapped into 0..360: 10 minus 350 gives 20.
            if (lnav && ahrs) {
                angle = wrapped360(static_cast<float>(lnav->bearingToFix) -
                                   ahrs->unit(side).token82Value());
            }
            break;
        }
        default:
            break;
        }
    };
    // Pointer 1 always reads radio unit 1 and pointer 2 reads unit 2, whichever side this is.
    point(bearing1Source, radio ? &radio->unit(1) : nullptr, bearing1Angle, bearing1Valid);
    point(bearing2Source, radio ? &radio->unit(2) : nullptr, bearing2Angle, bearing2Valid);
}

void Pfd::actOnNamedVariables() {
    platform::PanelServices& panel = panelServices();
    // Names are registered once, on the first update, and each id lands at the index of its
    // variable.
    if (!namedVariablesRegistered) {
        for (int variable = 0; variable < kNamedVariableCount; ++variable) {
            namedVariableIds[static_cast<std::size_t>(variable)] =
                panel.registerNamedVariable(namedVariableName(variable, side).c_str());
        }
        namedVariablesRegistered = true;
    }
    auto request = [this](NamedVariable variable) {
        return takeRequest(namedVariableIds[variable]);
    };
    auto publish = [this, &panel](NamedVariable variable, int32_t value) {
        if (namedVariableIds[variable] >= 0) {
            panel.writeNamedVariable(namedVariableIds[variable], value);
        }
    };
    if (request(kInHpaClick)) {
        toggleBaroUnit();
    }
    if (request(kStdClick) && baro) {
        baro->setBaroSetting(Baro::kStandardSettingInHg);
    }
    if (request(kKnobDecClick) && baro) {
        baro->decBaroSetting();
    }
    if (request(kKnobIncClick) && baro) {
        baro->incBaroSetting();
    }
    if (request(kBrg1Dec)) {
        stepBearingSource(1, -1);
    }
    if (request(kBrg1Inc)) {
        stepBearingSource(1, 1);
    }
    // Published after the two step requests, so the panel reads the source as stepped in this
    // update.
    publish(kBrg1, bearing1Source);
    if (request(kBrg2Dec)) {
        stepBearingSource(2, -1);
    }
    if (request(kBrg2Inc)) {
        stepBearingSource(2, 1);
    }
    publish(kBrg2, bearing2Source);
    if (request(kDhDec)) {
        stepDecisionHeight(false);
    }
    if (request(kDhInc)) {
        stepDecisionHeight(true);
    }
    if (request(kFullWxClick)) {
        toggleHsiFormat();
    }
    if (request(kGspdTtgClick)) {
        toggleTimeToGo();
    }
    // These two requests choose radio or FMS as the flight director's navigation source for this
    // side.
    if (request(kNavSourceRadio) && flightDirector) {
        flightDirector->selectNavigationSource(side, false);
    }
    if (request(kNavSourceFms) && flightDirector) {
        flightDirector->selectNavigationSource(side, true);
    }
}

void Pfd::stepDecisionHeight(bool up) const {
    if (!radAlt) {
        return;
    }
    const int32_t height = radAlt->decisionHeight();
    if (up) {
        // Steps are 5 ft up to 200 ft and 10 ft above it. The boundary is placed so that up and
        // down retrace each other: 195 up gives 200, 200 up gives 210, 210 down gives 200 and 200
        // down gives 195.
        radAlt->setDecisionHeight(height + (height < 200 ? 5 : 10));
    } else {
        radAlt->setDecisionHeight(height - (height <= 200 ? 5 : 10));
    }
}

void Pfd::loadSettings(Aircraft& aircraft) {
    // The base quality keys are read first, then the PFD's preferences. vBarOn defaults to on, and
    // a missing pressUseHpa keeps inches.
    PanelElement::loadSettings(aircraft);
    vBarOn_ = aircraft.readIniInt("Preferences", "vBarOn", 1) == 1;
    baroInInches_ = aircraft.readIniInt("Preferences", "pressUseHpa", 0) == 0;
    loadFrameRate(aircraft, "pfd");
}

void Pfd::addElectricLoad(Aircraft&, BusLoads& loads) {
    // The load counts only while this side's avionics master is on and the screen is powered.
    if (electric && electric->avionicsMaster(side) && !unpowered) {
        loads[side] += kPfdLoad;
    }
}

void Pfd::updatePower(Aircraft& aircraft) {
    const Electric* network = aircraft.electric();
    // Powered only when the electric network exists, this side's avionics master is on and the
    // side is powered.
    unpowered = !(network && network->avionicsMaster(side) && network->isPowered(side));
}

// The sources of the two bearing pointers at their offsets in the PFD's blob.
template <typename Self, typename Field>
void Pfd::visitBearings(Self& pfd, Field field) {
    // Byte offsets in the 8-byte blob; saveState and loadState share this map.
    field.template operator()<0>(pfd.bearing1Source);
    field.template operator()<4>(pfd.bearing2Source);
}

void Pfd::saveState(const StateFile& file) {
    // Each side has its own key in the TAVI.PFD section, e.g. data1 for side 1.
    saveRecordBlob<BearingBlob>(
        *this, [](auto& pfd, auto field) { visitBearings(pfd, field); }, Fs9Reader(), file,
        kStateSection, format("data%d", side));
}

void Pfd::loadState(const StateFile& file) {
    loadRecordBlob<BearingBlob>(
        *this, [](auto& pfd, auto field) { visitBearings(pfd, field); }, Fs9Reader(), file,
        kStateSection, format("data%d", side));
    // A damaged state file must not leave a pointer on a source that no selector reaches.
    bearing1Source = std::clamp(bearing1Source, 0, 3);
    bearing2Source = std::clamp(bearing2Source, 0, 3);
}

void Pfd::toggleBaroUnit() {
    baroInInches_ = !baroInInches_;
}

void Pfd::toggleHsiFormat() {
    hsiArcMode_ = !hsiArcMode_;
}

void Pfd::toggleTimeToGo() {
    showTimeToGo_ = !showTimeToGo_;
}

void Pfd::stepBearingSource(int bearing, int step) {
    int32_t& source = bearing == 1 ? bearing1Source : bearing2Source;
    // Clamps rather than wraps, so stepping down at Off or up at FMS leaves the source unchanged.
    source = std::clamp(source + step, static_cast<int32_t>(kBearingOff),
                        static_cast<int32_t>(kBearingFms));
}

void Pfd::markAltitudeSelectChange() {
    altitudeSelectChangeTime_ = now;
}

float Pfd::vsiDeflection(float feetPerMinute) {
    // Clamping leaves NaN as NaN. The negated comparison catches it, so NaN reads as zero
    // deflection, while anything at or below -4000 fpm pins at -60.
    const float speed = std::clamp(feetPerMinute, -9900.0f, 9900.0f);
    if (!(speed > kVsiScale.front().feetPerMinute)) {
        return std::isnan(speed) ? 0.0f : kVsiScale.front().deflection;
    }
    if (speed >= kVsiScale.back().feetPerMinute) {
        return kVsiScale.back().deflection;
    }
    // The first point at or above the speed closes the segment. With the speed strictly inside the
    // scale, the loop always returns.
    for (std::size_t i = 1; i < kVsiScale.size(); ++i) {
        if (kVsiScale[i].feetPerMinute >= speed) {
            const VsiPoint& low = kVsiScale[i - 1];
            const VsiPoint& high = kVsiScale[i];
            return low.deflection + (speed - low.feetPerMinute) /
                                        (high.feetPerMinute - low.feetPerMinute) *
                                        (high.deflection - low.deflection);
        }
    }
    return kVsiScale.back().deflection;
}

std::array<float, 4> Pfd::raBands(int32_t kind, bool selfTest, bool justIssued,
                                  int32_t sensitivityLevel) {
    std::array<float, 4> limits{};
    // The self test overrides the kind passed in.
    if (selfTest) {
        kind = kSelfTestRaKind;
    }
    // An unknown kind gives four zeros, which computeRaBands draws as a zero-length red arc with
    // no green.
    if (kind < 0 || kind >= static_cast<int32_t>(kRaBands.size())) {
        return limits;
    }
    const RaBandRow& row = kRaBands[static_cast<std::size_t>(kind)];
    limits[0] = vsiDeflection(row.redFrom);
    limits[1] = vsiDeflection(row.redTo);
    // Rows flagged greenAfterIssue hide the green band while the advisory is new, and the self
    // test also hides it at sensitivity level 2. Kind 0 gives red from -60 to 26.5 and green from
    // 26.5 to 35.
    bool green = !row.greenAfterIssue || !justIssued;
    if (kind == kSelfTestRaKind) {
        green = green && sensitivityLevel != 2;
    }
    if (green) {
        limits[2] = vsiDeflection(row.greenFrom);
        limits[3] = vsiDeflection(row.greenTo);
    }
    return limits;
}

void Pfd::computeRaBands(Canvas& canvas) {
    const int32_t kind = tcas->selfTest() ? kSelfTestRaKind : tcas->raKind;
    raBandLimits = raBands(kind, tcas->selfTest(), tcas->raAnnounced(), tcas->sensitivityLevel());
    const auto& l = raBandLimits;
    // The band layer is keyed on the kind and the four limits, so a change in any of them repaints
    // it.
    drawLayer(canvas, layers.raBands, {static_cast<double>(kind), l[0], l[1], l[2], l[3]},
              [&](Canvas& bands) {
                  place(bands, kVsiCentre, 0.0);
                  const platform::gfx::RectF circle{-88, -88, 176, 176};
                  auto arc = [&](const platform::gfx::Pen& pen, float from, float to) {
                      // Limits are offset by -180 degrees on the circle, and each arc sweeps from
                      // its first limit to its second.
                      bands.drawArc(pen, circle, from - 180.0f, to - from);
                  };
                  // The preventive kind draws red from the lower red limit up to the green band,
                  // the green band, then red again up to the upper red limit.
                  if (kind == kPreventiveRaKind) {
                      arc(pfd::kRed4, l[0], l[2]);
                      arc(pfd::kRed4, l[3], l[1]);
                      arc(pfd::kGreen4, l[2], l[3]);
                      return;
                  }
                  arc(pfd::kRed4, l[0], l[1]);
                  // Green is skipped when raBands suppressed it, which leaves both of its limits
                  // zero.
                  if (l[2] != 0.0f || l[3] != 0.0f) {
                      arc(pfd::kGreen4, l[2], l[3]);
                  }
              });
}

bool Pfd::systemsPresent() const {
    // The systems draw needs before it paints anything but black.
    return ahrs && adc && radAlt && autopilot && flightDirector && baro && radio;
}

int Pfd::draw(platform::gfx::Surface& surface, int, int, bool blank) {
    // On a skipped frame nothing is drawn and success is returned.
    if (!isFrameDue()) {
        return 0;
    }
    Canvas canvas(surface);
    // Without the air data, attitude, guidance and radios there is nothing true to show.
    if (!dataReady || unpowered || blank || !systemsPresent()) {
        canvas.clear(kOpaqueBlack);
        return canvas.status();
    }
    clearBackground(canvas, kWidth, kHeight);
    applyQuality(canvas);
    // A failed air data computer on this side replaces the whole picture with the self-test page.
    if (adc->failed(side)) {
        drawSelfTestPage(canvas);
        return canvas.status();
    }
    // One Frame feeds the readouts, attitude, HSI and vertical speed, so they all use the same
    // values within the draw.
    const Frame frame = frameValues();
    drawSpeedTape(canvas);
    drawAltitudeTape(canvas);
    drawReadouts(canvas, frame);
    drawAdi(canvas, frame);
    if (hsiArcMode_) {
        drawHsiArc(canvas, frame);
    } else {
        drawHsiRose(canvas, frame);
    }
    drawVerticalSpeed(canvas, frame);
    drawFlightModeAnnunciator(canvas);
    canvas.resetTransform();
    canvas.resetClip();
    return canvas.status();
}

void Pfd::drawLayer(Canvas& canvas, PfdLayer& layer, std::array<double, 5> values,
                    const std::function<void(Canvas&)>& paint) {
    // Copying compositing replaces what lies under each shape, which a picture laid over the
    // screen cannot do: with it the layer is painted straight onto the screen.
    if (compositingMode == kCompositingSourceCopy) {
        canvas.save();
        canvas.resetClip();
        canvas.resetTransform();
        paint(canvas);
        canvas.restore();
        return;
    }
    // The key includes smoothing and the text hint, so a change of drawing quality forces a
    // repaint.
    const PfdLayer::Inputs inputs = {values[0],
                                     values[1],
                                     values[2],
                                     values[3],
                                     values[4],
                                     static_cast<double>(smoothingMode),
                                     static_cast<double>(textRenderingHint)};
    if (layer.stale(canvas.target(), inputs)) {
        {
            Canvas painter(layer.restart(canvas.target(), inputs));
            applyQuality(painter);
            paint(painter);
        }
        layer.finish();
    }
    layer.drawOn(canvas);
}

Pfd::Frame Pfd::frameValues() const {
    Frame frame;
    // Each side draws its own unit, so that a unit reading wrong shows on its side only and the
    // crew can tell the two apart.
    const AhrsUnit& sensed = ahrs->unit(side);
    // An attitude or heading that is not a number shows as its unit's failure, never as a
    // picture drawn from it.
    frame.attitudeInvalid = ahrs->attitudeValidity(side).invalid || adc->selfTest(side) ||
                            !std::isfinite(sensed.pitch) || !std::isfinite(sensed.bank);
    frame.headingFailed = ahrs->headingValidity(side).invalid || !std::isfinite(sensed.heading);
    // A failed heading shows the unit's frozen heading, and a non-finite value ends as 0.
    frame.heading = frame.headingFailed ? ahrs->frozenHeading(side) : sensed.heading;
    if (!std::isfinite(frame.heading)) {
        frame.heading = 0.0f;
    }
    frame.fmsSource = flightDirector->isFmsSource(side);
    frame.nav = &radio->unit(side);
    frame.lnav = fms ? fms->lnavState() : nullptr;
    frame.unit = &ahrs->unit(side);
    // With the FMS as source the course comes from the LNAV desired magnetic track, or is 0
    // without LNAV; otherwise it comes from the side's radio. An unknown course shows as 0.
    frame.course = frame.fmsSource
                       ? (frame.lnav ? static_cast<float>(frame.lnav->desiredTrackMagnetic) : 0.0f)
                       : static_cast<float>(frame.nav->course());
    frame.courseKnown = frame.fmsSource ? std::isfinite(frame.course) : frame.nav->courseKnown();
    if (!frame.courseKnown) {
        frame.course = 0.0f;
    }
    return frame;
}

void Pfd::drawSelfTestPage(Canvas& canvas) {
    static constexpr std::array<const char*, 9> kItems = {
        "FLIGHT DIRECTOR",    "SYMBOL GENERATOR",    "DISPLAY UNIT",
        "ATT/HDG INTERFACE",  "RADIO ALT INTERFACE", "RADIO INTERFACE",
        "DISPLAY CONTROLLER", "LAMP DRIVERS",        "ADC DATA"};
    const uint32_t elapsed = now - adc->powerOnTime(side);
    text(canvas, "IC-600 IBIT", font20, pfd::kGreen, {50, 120});
    // WAIT shows for the first 30 s. Item i turns to PASS at 6 s + 3 s × i, so the last of the
    // nine passes at 30 s.
    if (elapsed < 30000) {
        text(canvas, "WAIT", font20, pfd::kAmber, {290, 120});
    }
    for (std::size_t i = 0; i < kItems.size(); ++i) {
        const double y = 160.0 + 22.0 * static_cast<double>(i);
        text(canvas, kItems[i], font20, pfd::kWhite, {50, y});
        const bool passed = elapsed >= 6000 + 3000 * i;
        text(canvas, passed ? "PASS" : "FAIL", font20, passed ? pfd::kGreen : pfd::kRed, {290, y});
    }
    canvas.drawRectangle(pfd::kWhite15, {44, 116, 302, 250});
}

void Pfd::text(Canvas& canvas, const std::string& value, const platform::gfx::Font& font,
               platform::gfx::Argb colour, PointF at) const {
    canvas.drawString(value, font, colour, at);
}

void Pfd::textRight(Canvas& canvas, const std::string& value, const platform::gfx::Font& font,
                    platform::gfx::Argb colour, PointF at) const {
    const double width = canvas.measureString(value, font).width;
    canvas.drawString(value, font, colour, {at.x - width, at.y});
}

void Pfd::textCentred(Canvas& canvas, const std::string& value, const platform::gfx::Font& font,
                      platform::gfx::Argb colour, double y) const {
    const double width = canvas.measureString(value, font).width;
    // Centred on x = 0 of the current transform.
    canvas.drawString(value, font, colour, {-width / 2.0, y});
}

void Pfd::place(Canvas& canvas, PointF centre, double degrees) const {
    // Replaces any earlier transform, so each placement is absolute.
    canvas.resetTransform();
    canvas.translate(centre.x, centre.y);
    canvas.rotate(degrees);
}

bool Pfd::tenSecondFlagVisible(uint32_t since) const {
    const uint32_t elapsed = now - since;
    // Flashes 500 ms on and 500 ms off for the first 10 s after since, then stays on.
    return elapsed > 10000 || elapsed % 1000 < 500;
}

std::string Pfd::machText(float mach) {
    if (!kMachReadout.holds(mach)) {
        return ". - - -";
    }
    if (mach < 1.0f) {
        // Below 1 the leading zero is dropped: 0.782 formats as "0.782" and shows ".782". From 1
        // up there are two decimals, e.g. "1.05".
        return format("%4.3f", static_cast<double>(mach)).substr(1);
    }
    return format("%4.2f", static_cast<double>(mach));
}

std::string Pfd::distanceText(double nauticalMiles) {
    if (!kDistanceReadout.holds(nauticalMiles)) {
        return "- - -.-";
    }
    // Below 99.95 the distance shows one decimal. The split sits where one decimal would round up
    // to 100.0; from there on whole miles are shown, left-aligned.
    return nauticalMiles < 99.95 ? format("%-3.1f", nauticalMiles)
                                 : format("%-3.0f", nauticalMiles);
}

std::string Pfd::headingReadoutText(double heading) {
    if (!std::isfinite(heading)) {
        return "- - -";
    }
    // Headings from 359.5 up, and below 0.5, read 360, never 000. Others round to three digits,
    // e.g. 4.6 gives "005".
    if (heading >= 359.5 || heading < 0.5) {
        return "360";
    }
    return format("%03.0f", heading);
}

std::string Pfd::verticalSpeedReadout(int32_t feetPerMinute) {
    const int32_t limited = std::clamp(feetPerMinute, -9900, 9900);
    // Rounds the magnitude to the nearest 100 with halves away from zero: -1250 gives -1300 and 49
    // gives 0.
    const int32_t magnitude = (std::abs(limited) + 50) / 100 * 100;
    return format("%d", limited < 0 ? -magnitude : magnitude);
}

std::string Pfd::fmsTimeToGoText(double seconds) {
    if (!kTimeToGoReadout.holds(seconds)) {
        return kNoTimeToGo;
    }
    const int32_t total = static_cast<int32_t>(seconds);
    int32_t hours = total / 3600;
    int32_t minutes = total % 3600 / 60;
    // Leftover seconds round the minutes, and 60 minutes carry into the hour. For example 3599 s
    // gives 0 h 59 min 59 s, which rounds to 60 min and shows "01:00".
    if (total % 60 >= 30) {
        ++minutes;
    }
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    return format("%02d:%02d", hours, minutes);
}

std::string Pfd::navTimeToGoText(float distance, float speed) {
    // Distance over the speed's magnitude gives hours, times 3600 gives seconds, shown as minutes
    // and seconds: 10 over 120 gives 300 s, "05:00".
    const double seconds = distance / std::fabs(speed) * 3600.0;
    if (!kTimeToGoReadout.holds(seconds)) {
        return kNoTimeToGo;
    }
    const auto total = static_cast<int32_t>(seconds);
    return format("%02d:%02d", total / 60, total % 60);
}

} // namespace tavi

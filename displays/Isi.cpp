/*
 * Runs the standby instrument. Each update takes the aircraft's sensor pointers, keeps the Mach
 * display on a hysteresis, and advances the alignment timers. The first update also registers the
 * named variables, and every update applies their requests to brightness and the standby baro
 * setting. Power handling adds the instrument's load on bus 2 and starts an alignment when power
 * returns after the first update. draw paints black until an update has run with power and all
 * three sensors present. Otherwise it draws attitude, baro setting, airspeed, altitude and
 * heading, then dims the result when brightness is below neutral.
 */
#include "displays/Isi.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Baro.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "core/ModuleGraphics.h"
#include "core/RequestVariable.h"
#include "platform/panel/PanelServices.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr int kIsiBus = 2;
constexpr float kIsiLoad = 5.0f;
constexpr int kBrightnessStep = 5;

} // namespace

Isi::Isi()
    : font16(privateFontCollection().face("Arial Narrow"), 16.0),
      font18(privateFontCollection().face("Arial Narrow"), 18.0) {
    // The ladder is built once, at construction, from pitchScale.
    buildLadder();
}

void Isi::buildLadder() {
    const float s = pitchScale;
    // Adds three minor marks between y and one step away on the given side: a 14-wide mark at the
    // half step and 8-wide marks at the quarter steps.
    const auto fineMarks = [this, s](float y, float side) {
        ladderLines.push_back({{-7, y + side * s / 2}, {7, y + side * s / 2}});
        ladderLines.push_back({{-4, y + side * s / 4}, {4, y + side * s / 4}});
        ladderLines.push_back({{-4, y + side * 3 * s / 4}, {4, y + side * 3 * s / 4}});
    };
    // Rungs are labelled 10 to 80 ("%d0") on both sides, with 60 and 70 skipped. Fine marks appear
    // only from −20 to +20, on both sides of zero.
    for (int n = -8; n <= 8; ++n) {
        const float y = static_cast<float>(n) * s;
        if (n == 0) {
            fineMarks(0, 1);
            fineMarks(0, -1);
            continue;
        }
        if (std::abs(n) == 6 || std::abs(n) == 7) {
            continue;
        }
        ladderLines.push_back({{-14, y}, {14, y}});
        const std::string number = format("%d0", std::abs(n));
        ladderNumbers.push_back({number, {16, y + 1}});
        ladderNumbers.push_back({number, {-36, y + 1}});
        if (std::abs(n) <= 2) {
            fineMarks(y, n > 0 ? 1.0f : -1.0f);
        }
    }
}

void Isi::update(Aircraft& aircraftNow) {
    aircraft = &aircraftNow;
    ahrs = aircraftNow.ahrs();
    adc = aircraftNow.adc();
    baro = aircraftNow.baro();
    const Autopilot* autopilot = aircraftNow.autopilot();
    skidValue = autopilot ? autopilot->skidValue() : 0.0f;
    const uint32_t now = aircraftNow.simTimeMs;
    if (adc) {
        // Hysteresis: Mach appears from 0.45 and disappears below 0.40. Between the two, the
        // previous state is kept.
        if (adc->mach < 0.40f) {
            machShown_ = false;
        } else if (adc->mach >= 0.45f) {
            machShown_ = true;
        }
    }
    // Holding cage for kCageHoldMs starts one fast alignment. It does not restart while that
    // alignment is running.
    if (cageHeld_ && now - cagePressTime >= kCageHoldMs && !fastAligning) {
        fastAligning = true;
        fastAlignStartTime = now;
    }
    if (aligning && now - alignStartTime >= kAlignMs) {
        aligning = false;
    }
    if (fastAligning && now - fastAlignStartTime >= kFastAlignMs) {
        fastAligning = false;
    }
    dataReady = true;
    // Named variables are registered only on the first update.
    if (!variablesRegistered) {
        platform::PanelServices& panel = panelServices();
        for (std::size_t i = 0; i < kVariableNames.size(); ++i) {
            variableIds[i] = panel.registerNamedVariable(kVariableNames[i]);
        }
        variablesRegistered = true;
    }
    pollVariables();
    // updatePower will not start an alignment until this has been set by an update with a non-zero
    // sim time.
    if (!started && now != 0) {
        started = true;
    }
}

void Isi::pollVariables() {
    if (takeRequest(variableIds[0])) {
        setBrightness(brightness + kBrightnessStep);
    }
    if (takeRequest(variableIds[1])) {
        setBrightness(brightness - kBrightnessStep);
    }
    // All three requests are taken before the baro check, so they are consumed even when there is
    // no baro.
    const bool standard = takeRequest(variableIds[2]);
    const bool down = takeRequest(variableIds[3]);
    const bool up = takeRequest(variableIds[4]);
    if (!baro) {
        return;
    }
    if (standard) {
        baro->setStandbyBaroSetting(Baro::kStandardSettingInHg);
    }
    if (down) {
        baro->decStandbyBaroSetting();
    }
    if (up) {
        baro->incStandbyBaroSetting();
    }
}

void Isi::loadSettings(Aircraft& aircraftNow) {
    PanelElement::loadSettings(aircraftNow);
    // The baro setting is in inches unless pressUseHpa is set to a non-zero value.
    baroInInches_ = aircraftNow.readIniInt("Preferences", "pressUseHpa", 0) == 0;
    loadFrameRate(aircraftNow, "isi");
}

void Isi::addElectricLoad(Aircraft& aircraftNow, BusLoads& loads) {
    const Electric* network = aircraftNow.electric();
    // Load is added only while avionics master 2 is on and the last power update found the bus
    // powered.
    if (network && network->avionicsMaster2() && !unpowered) {
        loads[kIsiBus] += kIsiLoad;
    }
}

void Isi::updatePower(Aircraft& aircraftNow) {
    const Electric* network = aircraftNow.electric();
    const bool powered = network && network->isPowered(kIsiBus) && network->avionicsMaster2();
    // Alignment starts on a transition from unpowered to powered, once the instrument has started,
    // and only if no alignment is already running.
    if (started && powered && unpowered && !aligning) {
        aligning = true;
        alignStartTime = aircraftNow.simTimeMs;
    }
    unpowered = !powered;
}

void Isi::setCageButton(bool pressed) {
    if (!cageHeld_ && pressed) {
        cageHeld_ = true;
        // Without an aircraft the press time is recorded as 0.
        cagePressTime = aircraft ? aircraft->simTimeMs : 0;
    } else if (cageHeld_ && !pressed) {
        cageHeld_ = false;
    }
}

std::string Isi::alignmentText() const {
    if (aligning) {
        return "INIT 90s";
    }
    return fastAligning ? "INIT 10s" : "";
}

int Isi::draw(platform::gfx::Surface& surface, int, int, bool blank) {
    if (!isFrameDue()) {
        return 0;
    }
    platform::gfx::Canvas canvas(surface);
    // Missing data, no power, a blank request or any missing sensor gives a black surface.
    if (!dataReady || unpowered || blank || !ahrs || !adc || !baro) {
        canvas.clear(kOpaqueBlack);
        return canvas.status();
    }
    applyQuality(canvas);
    clearBackground(canvas, kSize, kSize);
    drawAttitude(canvas);
    drawBaroSetting(canvas);
    drawAirspeed(canvas);
    drawAltitude(canvas);
    drawHeading(canvas);
    canvas.resetTransform();
    canvas.resetClip();
    // The dim overlay is drawn only below neutral brightness and in source-over compositing.
    if (brightness < kNeutralBrightness && compositingMode == kCompositingSourceOver) {
        drawDimOverlay(canvas, kSize, kSize);
    }
    return canvas.status();
}

} // namespace tavi

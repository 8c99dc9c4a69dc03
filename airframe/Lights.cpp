/*
 * Runs the cockpit light switches and passenger signs once per frame and keeps the simulator in
 * step with them. `update` first caches bus power and the simulator's time of day. Until the first
 * frame with a nonzero sim time it applies the startup positions. It then drives the simulator's
 * panel and exterior lights with key events, re-evaluates two EICAS cautions, and exchanges switch
 * requests and states through named variables. `addElectricLoad` reads the switch state and the
 * `bus1Powered` value cached by the last `update`.
 */
#include "airframe/Lights.h"

#include "airframe/Electric.h"
#include "airframe/SystemStep.h"
#include "avionics/Adc.h"
#include "avionics/Aws.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <string>

namespace tavi {

namespace {
// Evaluated every frame into `timeOfDay`, which `updatePanelLighting` compares with
// `Lights::kDay`.
constexpr const char* kTimeOfDayCode = "(E:TIME OF DAY,Enum)";
// Amps drawn per light on each bus it loads. The landing lights load three buses, so switching
// them on adds 15 A in total.
constexpr float kPanelLightAmps = 5.0f;
constexpr float kEmergencyLightAmps = 5.0f;
constexpr float kNavStrobeBeaconAmps = 7.5f;
constexpr float kLandingTaxiLogoAmps = 5.0f;
// The emergency switch's request values: the upper and the lower half of the switch.
constexpr double kEmergencyUp = 2.0;
constexpr double kEmergencyDown = 1.0;

// Indexed by `Lights::Variable`, so the order must match that enum: each state name is followed by
// its click-request name.
constexpr std::array<const char*, 22> kLightsVariableNames = {
    "TaviEmergLt", "TaviEmergLtClick", "TaviNavLt",    "TaviNavLtClick",
    "TaviBcnLt",   "TaviBcnLtClick",   "TaviStrobeLt", "TaviStrobeLtClick",
    "TaviLandLt",  "TaviLandLtClick",  "TaviTaxiLt",   "TaviTaxiLtClick",
    "TaviLogoLt",  "TaviLogoLtClick",  "TaviFstnLt",   "TaviFstnLtClick",
    "TaviSmokeLt", "TaviSmokeLtClick", "TaviPanelLt",  "TaviPanelLtClick",
    "TaviFloodLt", "TaviFloodLtClick",
};

// One exterior light of the simulator: the token that shows whether it burns, the buses either
// of which may feed it and its switching events (a toggle has the same event both ways).
struct SimulatorLight {
    int token;
    // `bus` and `otherBus` are either real buses or `kNoBus`; the light counts as powered if
    // either has power.
    int bus;
    int otherBus;
    uint32_t onEvent;
    uint32_t offEvent;
};

// `busPowered` rejects this value before asking `Electric`, so a light with one feeding bus needs
// no second entry.
constexpr int kNoBus = -1;

// In the order of Lights::ExteriorLight.
constexpr std::array<SimulatorLight, Lights::kExteriorLightCount> kSimulatorLights = {{
    {619, Electric::kDcBus1, kNoBus, kNavLightsToggleEvent, kNavLightsToggleEvent},
    {11, Electric::kDcBus1, kNoBus, kStrobesOnEvent, kStrobesOffEvent},
    {368, Electric::kDcBus2, kNoBus, kBeaconToggleEvent, kBeaconToggleEvent},
    {14, Electric::kDcBus1, Electric::kDcBus2, kLandingLightsOnEvent, kLandingLightsOffEvent},
    {369, Electric::kShedBus2, kNoBus, kTaxiLightsToggleEvent, kTaxiLightsToggleEvent},
    {620, Electric::kDcBus1, kNoBus, kLogoLightsToggleEvent, kLogoLightsToggleEvent},
}};

// Does nothing when the aircraft has no aural warning system, so switch handling never depends on
// it.
void playClick(Aircraft& aircraft, SoundId id) {
    if (Aws* aws = aircraft.aws()) {
        aws->play(id, true);
    }
}

// Stopping first makes a quick second sign toggle restart the chime from the beginning.
void ringSignChime(Aircraft& aircraft) {
    if (Aws* aws = aircraft.aws()) {
        aws->stop(sounds::kPassengerSignChime);
        aws->play(sounds::kPassengerSignChime, false);
    }
}

bool tokenSet(const Aircraft& aircraft, int token) {
    return aircraft.tokens.isOn(token);
}

} // namespace

// -1 marks a named variable as not yet registered; registration happens lazily in the first
// `update`.
Lights::Lights() {
    variableIds.fill(-1);
}

void Lights::loadSettings(Aircraft& aircraft) {
    // Any text `parseInt` reads as 0 gives the dark startup. Mode 2 additionally starts the
    // strobes, and any other value gives the lit startup without strobes.
    startupMode =
        platform::profile::parseInt(aircraft.readIniString("Startup", "startupMode", "0"));
}

void Lights::update(Aircraft& aircraft) {
    electric = aircraft.electric();
    bus1Powered = busPowered(Electric::kDcBus1);
    // The result lands in `timeOfDay`. The other outputs are not requested.
    panelServices().executeCalculatorCode(kTimeOfDayCode, nullptr, &timeOfDay, nullptr);
    if (!started) {
        // Reapplied every frame until `started`, so the startup positions hold while sim time is
        // still zero.
        applyStartupPositions();
    }
    updatePanelLighting(aircraft);
    keepExteriorLightsInStep(aircraft);
    updateEicasMessages(aircraft);
    serveNamedVariables(aircraft);
    // Set last, so every step of the first running frame still sees `started` false.
    if (!started && aircraft.simTimeMs != 0) {
        started = true;
    }
}

void Lights::applyStartupPositions() {
    // Landing, taxi and logo lights always start off. Example: mode 1 gives emergency ARMED,
    // navigation, beacon and both signs on, and strobes off.
    const bool dark = startupMode == 0;
    exteriorLights[kLandingLights] = false;
    exteriorLights[kTaxiLights] = false;
    exteriorLights[kLogoLights] = false;
    emergencyLightPosition = dark ? kEmergencyOff : kEmergencyArmed;
    exteriorLights[kNavigationLights] = !dark;
    exteriorLights[kBeaconLights] = !dark;
    seatBeltSign = !dark;
    noSmokingSign = !dark;
    exteriorLights[kStrobeLights] = startupMode == 2;
    // Both flags force the EICAS cautions to be re-evaluated against the new positions.
    emergencyLightChanged = true;
    beaconChanged = true;
}

// Until the first frame has run the switches take the simulator's panel lighting; from then on
// the simulator's follows the switches and DC bus 1.
void Lights::updatePanelLighting(const Aircraft& aircraft) {
    const bool simLit = tokenSet(aircraft, kPanelLightToken);
    if (!started) {
        panelLights = simLit;
        floodLights = simLit;
    } else {
        // Either switch alone lights the simulator's panel.
        const bool switchOn = panelLights || floodLights;
        if (switchOn && bus1Powered && !simLit) {
            panelServices().sendKeyEvent(kPanelLightsOnEvent, 0);
        } else if (simLit && (!switchOn || !bus1Powered)) {
            panelServices().sendKeyEvent(kPanelLightsOffEvent, 0);
        }
    }
    // Flood lighting wins over panel lighting. Example: night, bus 1 powered, both switches on
    // gives `kFloodLit`.
    if (timeOfDay == kDay || !bus1Powered) {
        lighting = kUnlit;
    } else {
        lighting = floodLights ? kFloodLit : panelLights ? kPanelLit : kUnlit;
    }
}

void Lights::keepExteriorLightsInStep(const Aircraft& aircraft) const {
    platform::PanelServices& panel = panelServices();
    for (std::size_t i = 0; i < kExteriorLightCount; ++i) {
        const SimulatorLight& light = kSimulatorLights[i];
        const bool switchOn = exteriorLights[i];
        const bool simOn = tokenSet(aircraft, light.token);
        // Example: the landing lights stay lit with only DC bus 2 powered, because they are fed
        // from DC bus 1 or DC bus 2.
        const bool powered = busPowered(light.bus) || busPowered(light.otherBus);
        // An event is sent only on disagreement, so toggle events flip the simulator exactly once
        // per mismatch. A light without power is switched off even while its switch stays on.
        if (switchOn && !simOn && powered) {
            panel.sendKeyEvent(light.onEvent, 0);
        } else if (simOn && (!switchOn || !powered)) {
            panel.sendKeyEvent(light.offEvent, 0);
        }
    }
}

void Lights::updateEicasMessages(Aircraft& aircraft) {
    EicasDau* eicasDau = aircraft.eicasDau();
    const Adc* adc = aircraft.adc();
    // A full re-evaluation happens after the EICAS regains power, before start, and on every
    // flight-phase change. Otherwise each caution is only rewritten when its own flag is set.
    const bool evaluateAll =
        eicasPower.poweredAgain(eicasDau) || !started || (adc && adc->flightPhaseChanged);
    // Neither caution is shown during take-off and landing.
    const bool shown =
        !adc || (adc->flightPhase != kTakeoffPhase && adc->flightPhase != kLandingPhase);
    const uint32_t now = aircraft.simTimeMs;
    if (evaluateAll || beaconChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kDfdrFailMessage,
                         textWhen(shown && !exteriorLights[kBeaconLights], "DFDR FAIL"));
    }
    if (evaluateAll || emergencyLightChanged) {
        showEicasMessage(
            eicasDau, now, kEicasCaution, kEmergencyLightNotArmedMessage,
            textWhen(shown && emergencyLightPosition != kEmergencyArmed, "EMERG LT NOT ARMD"));
    }
    // Cleared only after both messages have been written, so a change made during this frame's
    // later variable serving reaches the EICAS on the next frame.
    beaconChanged = false;
    emergencyLightChanged = false;
}

void Lights::serveNamedVariables(Aircraft& aircraft) {
    platform::PanelServices& panel = panelServices();
    // Registration must run before any `takeRequest` or `publish`, since both index `variableIds`.
    if (!variablesRegistered) {
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            variableIds[i] = panel.registerNamedVariable(kLightsVariableNames[i]);
        }
        variablesRegistered = true;
    }
    serveEmergencyLight(aircraft);
    // Published after serving the request, so the gauge sees this frame's move.
    publish(kEmergLt, emergencyLightPosition);

    // A click request toggles the light and clicks. The state is published every frame either way.
    auto serveSwitch = [&](Variable request, Variable state, ExteriorLight light) {
        if (takeRequest(request)) {
            toggleExteriorLight(light);
            playClick(aircraft, sounds::kSwitchClick);
        }
        publish(state, exteriorLights[light]);
    };
    serveSwitch(kNavLtClick, kNavLt, kNavigationLights);
    serveSwitch(kBcnLtClick, kBcnLt, kBeaconLights);
    serveSwitch(kStrobeLtClick, kStrobeLt, kStrobeLights);
    serveSwitch(kLandLtClick, kLandLt, kLandingLights);
    serveSwitch(kTaxiLtClick, kTaxiLt, kTaxiLights);
    serveSwitch(kLogoLtClick, kLogoLt, kLogoLights);

    if (takeRequest(kFstnLtClick)) {
        playClick(aircraft, sounds::kSwitchClick);
        toggleSeatBeltSign(aircraft);
    }
    publish(kFstnLt, seatBeltSign);
    if (takeRequest(kSmokeLtClick)) {
        playClick(aircraft, sounds::kSwitchClick);
        toggleNoSmokingSign(aircraft);
    }
    publish(kSmokeLt, noSmokingSign);
    // The knob click is played inside `togglePanelLights` and `toggleFloodLights`.
    if (takeRequest(kPanelLtClick)) {
        togglePanelLights(aircraft);
    }
    publish(kPanelLt, panelLights);
    if (takeRequest(kFloodLtClick)) {
        toggleFloodLights(aircraft);
    }
    publish(kFloodLt, floodLights);
}

// The emergency switch's request says which way it moves; a value that says neither is left for
// whoever wrote it.
void Lights::serveEmergencyLight(Aircraft& aircraft) {
    platform::PanelServices& panel = panelServices();
    const int32_t id = variableIds[kEmergLtClick];
    const double request = panel.readNamedVariable(id);
    // Only the two exact request values are consumed. The variable is zeroed before moving, so
    // each write causes one step.
    if (request != kEmergencyUp && request != kEmergencyDown) {
        return;
    }
    panel.writeNamedVariable(id, 0.0);
    // Example: ARMED (1) with an up request (2.0) moves to ON (2). A down request from OFF stays
    // at OFF because of the clamp.
    moveEmergencyLight(request == kEmergencyUp ? 1 : -1);
    playClick(aircraft, sounds::kSwitchClick);
}

bool Lights::takeRequest(Variable variable) const {
    return tavi::takeRequest(variableIds[variable]);
}

void Lights::publish(Variable variable, double value) const {
    panelServices().writeNamedVariable(variableIds[variable], value);
}

bool Lights::busPowered(int bus) const {
    // False before the first `update` has cached `electric`, and always false for `kNoBus`.
    return electric && bus != kNoBus && electric->isPowered(bus);
}

bool Lights::handleKey(Aircraft& aircraft, uint32_t virtualKey, bool shiftDown, bool ctrlDown) {
    // Ctrl+L toggles the landing lights and Shift+L the panel lights. Plain L, or Ctrl+Shift+L,
    // sets all six exterior lights and the panel switch to the opposite of the current navigation
    // light state.
    if (virtualKey == vkLetter('L')) {
        if (ctrlDown && !shiftDown) {
            toggleExteriorLight(kLandingLights);
        } else if (shiftDown && !ctrlDown) {
            togglePanelLights(aircraft);
        } else {
            const bool on = !exteriorLights[kNavigationLights];
            for (std::size_t i = 0; i < kExteriorLightCount; ++i) {
                switchExteriorLight(static_cast<ExteriorLight>(i), on);
            }
            panelLights = on;
        }
        return true;
    }
    // The O key is taken only without modifiers; everything else is left to other handlers by
    // returning false.
    if (virtualKey == vkLetter('O') && !shiftDown && !ctrlDown) {
        toggleExteriorLight(kStrobeLights);
        return true;
    }
    return false;
}

void Lights::addElectricLoad(Aircraft&, BusLoads& loads) {
    if (bus1Powered) {
        // The bools count as 0 or 1, so the load is 0, 5 or 10 A.
        loads[Electric::kDcBus1] += kPanelLightAmps * (panelLights + floodLights);
    }
    // Only the ON position draws current; ARMED draws none.
    if (emergencyLightPosition == kEmergencyOn) {
        loads[Electric::kEssentialBus2] += kEmergencyLightAmps;
    }
    // Exterior lights draw by switch position alone, whether or not their bus is powered.
    auto draw = [&loads](bool on, int bus, float amps) {
        if (on) {
            loads[bus] += amps;
        }
    };
    draw(exteriorLights[kNavigationLights], Electric::kDcBus1, kNavStrobeBeaconAmps);
    draw(exteriorLights[kStrobeLights], Electric::kDcBus1, kNavStrobeBeaconAmps);
    draw(exteriorLights[kBeaconLights], Electric::kDcBus2, kNavStrobeBeaconAmps);
    for (int bus : {Electric::kShedBus1, Electric::kDcBus1, Electric::kDcBus2}) {
        draw(exteriorLights[kLandingLights], bus, kLandingTaxiLogoAmps);
    }
    draw(exteriorLights[kTaxiLights], Electric::kShedBus2, kLandingTaxiLogoAmps);
    draw(exteriorLights[kLogoLights], Electric::kDcBus1, kLandingTaxiLogoAmps);
}

void Lights::toggleExteriorLight(ExteriorLight light) {
    switchExteriorLight(light, !exteriorLights[light]);
}

// The beacon's change reaches the DFDR caution in the EICAS step of the frame.
void Lights::switchExteriorLight(ExteriorLight light, bool on) {
    // The flag is set only on a real change of the beacon, so setting it to its current state does
    // not force the DFDR caution to be rewritten.
    if (light == kBeaconLights && exteriorLights[light] != on) {
        beaconChanged = true;
    }
    exteriorLights[light] = on;
}

void Lights::moveEmergencyLight(int32_t step) {
    // The position stays within OFF..ON. The flag is set even when the clamp leaves the position
    // unchanged.
    emergencyLightPosition =
        std::clamp(emergencyLightPosition + step, int32_t{kEmergencyOff}, int32_t{kEmergencyOn});
    emergencyLightChanged = true;
}

void Lights::toggleSeatBeltSign(Aircraft& aircraft) {
    seatBeltSign = !seatBeltSign;
    ringSignChime(aircraft);
}

void Lights::toggleNoSmokingSign(Aircraft& aircraft) {
    noSmokingSign = !noSmokingSign;
    ringSignChime(aircraft);
}

void Lights::togglePanelLights(Aircraft& aircraft) {
    panelLights = !panelLights;
    playClick(aircraft, sounds::kKnobClick);
}

void Lights::toggleFloodLights(Aircraft& aircraft) {
    floodLights = !floodLights;
    playClick(aircraft, sounds::kKnobClick);
}

} // namespace tavi

/*
 * Builds the overhead panel's hydraulic, flight-control and lighting section: gauge elements that
 * draw each knob, guarded button, lamp and switch, and mouse controls whose handlers change the
 * aircraft's Hydraulic, Mechanisation and Lights systems. Small templates bind a system accessor
 * and an operation at compile time, then wrap it with controlHandler, systemState, stateWord or
 * litIcon. As a result each control, tooltip and image reads or writes the same system state.
 * Every handler and reader first fetches its system from the Aircraft and, when that returns null,
 * reports false or kUnknown instead of acting. hydraulicsAndLightsArea is the only function
 * outside the anonymous namespace and joins the lighting overlays with the element and control
 * lists.
 */
#include "airframe/Hydraulic.h"
#include "airframe/Lights.h"
#include "airframe/Mechanisation.h"
#include "gauges/OverheadArtwork.h"
#include "gauges/OverheadControls.h"

#include <functional>

// The hydraulic panel (electric pump knobs, guarded engine pump buttons), the flight-control
// system buttons and the row of light switches along the bottom of the overhead panel.
namespace tavi::overhead {

namespace {

using platform::Artwork;
using platform::kImageBright;
using platform::Tooltip;
using platform::TooltipArgument;

// Pointers to the Aircraft accessors for the two hydraulic systems, passed as template arguments
// so one set of templates serves both pumps, their tooltips and their images.
constexpr auto kHydraulic1 = &Aircraft::hydraulic1;
constexpr auto kHydraulic2 = &Aircraft::hydraulic2;

// Shorthand that fixes the hydraulic accessor for systemState, so call sites vary only the read
// applied to that system.
template <auto hydraulic, auto read>
constexpr auto hydraulicState = systemState<hydraulic, read>;

// Same shorthand for the Mechanisation system, which owns all four flight-control channels used
// here.
template <auto read>
constexpr auto flightControlState = systemState<&Aircraft::mechanisation, read>;

// ---- Hydraulics.

// Right click: the guard; left click: the shutoff, only with the guard open.
template <auto hydraulic>
bool pressEnginePump(Aircraft& aircraft, uint32_t flags) {
    // The accessor is a pointer to member function, so it is called through the aircraft; a null
    // result means the system is absent and the click is refused with false.
    Hydraulic* system = (aircraft.*hydraulic)();
    if (!system) {
        return false;
    }
    if (isRightClick(flags)) {
        system->toggleEnginePumpGuard();
    } else if (system->enginePumpGuardOpen()) {
        system->toggleEnginePumpShutoff();
        // Only the shutoff press plays the push-button click; flipping the guard is silent here.
        playClick(aircraft, kClickPushButton);
    }
    return true;
}

template <auto hydraulic>
int enginePumpButton(Aircraft& aircraft) {
    // Folds the OFF light and the guard position into one value for the button icon; kUnknown when
    // the system is absent.
    const Hydraulic* system = (aircraft.*hydraulic)();
    return system ? guardedState(system->enginePumpOffLight(), system->enginePumpGuardOpen())
                  : kUnknown;
}

// step is -1 or +1, one instantiation per knob half; the aircraft is passed on to
// turnElectricPumpKnob with it, and no click is played here.
template <auto hydraulic, int32_t step>
bool turnElectricPump(Aircraft& aircraft, uint32_t) {
    Hydraulic* system = (aircraft.*hydraulic)();
    if (!system) {
        return false;
    }
    system->turnElectricPumpKnob(aircraft, step);
    return true;
}

// Adapts pressEnginePump to the mouse-handler form through controlHandler, one instantiation per
// hydraulic system.
template <auto hydraulic>
constexpr auto enginePumpHandler = &controlHandler<&pressEnginePump<hydraulic>>;

template <auto hydraulic, int32_t step>
constexpr auto electricPumpKnob = &controlHandler<&turnElectricPump<hydraulic, step>>;

// Reads the electric pump knob position; the tooltip maps it through kOffAutoOn and the knob icon
// takes its frame from it.
template <auto hydraulic>
constexpr auto electricPumpState = hydraulicState<hydraulic, &Hydraulic::electricPumpKnob>;

// ---- Flight controls: each light holds the cockpit's power rule.

template <bool (Mechanisation::*offLight)() const>
int flightControlLight(Aircraft& aircraft) {
    const Mechanisation* system = aircraft.mechanisation();
    // Converts the off-light flag to 0 or 1 for lampIcon, or kUnknown when there is no
    // Mechanisation.
    return system ? int((system->*offLight)()) : kUnknown;
}

template <Mechanisation::FlightControl control>
bool pressFlightControl(Aircraft& aircraft, uint32_t) {
    Mechanisation* system = aircraft.mechanisation();
    if (!system) {
        return false;
    }
    // Toggles first, then clicks, the same order as the exterior light switches; toggleSign uses
    // the reverse order.
    system->toggleFlightControl(control);
    playClick(aircraft, kClickPushButton);
    return true;
}

template <Mechanisation::FlightControl control>
bool flightControlOn(const Mechanisation& mechanisation) {
    return mechanisation.flightControlOn(control);
}

template <Mechanisation::FlightControl control>
constexpr auto flightControlButton = &controlHandler<&pressFlightControl<control>>;

// Tooltip source: whether the channel is on, mapped through kOffOn.
template <Mechanisation::FlightControl control>
constexpr auto flightControlWord =
    &stateWord<flightControlState<&flightControlOn<control>>, kOffOn>;

// ---- Lights.

template <int32_t step>
bool moveEmergencyLight(Aircraft& aircraft, uint32_t) {
    Lights* lights = aircraft.lights();
    if (!lights) {
        return false;
    }
    // step moves the three-position emergency switch by one position, -1 or +1; the click follows
    // the move.
    lights->moveEmergencyLight(step);
    playClick(aircraft, kClickLightSwitch);
    return true;
}

template <Lights::ExteriorLight light>
bool toggleExteriorLight(Aircraft& aircraft, uint32_t) {
    Lights* lights = aircraft.lights();
    if (!lights) {
        return false;
    }
    lights->toggleExteriorLight(light);
    playClick(aircraft, kClickLightSwitch);
    return true;
}

// The switch clicks before the sign's own chime.
template <void (Lights::*toggleOperation)(Aircraft&)>
bool toggleSign(Aircraft& aircraft, uint32_t) {
    Lights* lights = aircraft.lights();
    if (!lights) {
        return false;
    }
    playClick(aircraft, kClickLightSwitch);
    (lights->*toggleOperation)(aircraft);
    return true;
}

template <Lights::ExteriorLight light>
constexpr auto lightSwitch = &controlHandler<&toggleExteriorLight<light>>;

// Frame index for the emergency switch: the lit frames follow the three unlit ones. For example,
// position 1 with lit 1 gives 1 + 3 = 4, while position 2 unlit gives 2.
double emergencyLightIndex(int position, int lit) {
    return position + 3 * lit;
}

// ---- Tooltips.

constexpr std::array<const char*, 3> kEmergencyWords{"Off", "Armed", "On"};

// Binds the light at compile time so the check can serve as a systemState read on Lights.
template <Lights::ExteriorLight light>
bool exteriorLightOn(const Lights& lights) {
    return lights.exteriorLightOn(light);
}

// Shorthand that fixes the Lights accessor for systemState.
template <auto read>
constexpr auto lightsState = systemState<&Aircraft::lights, read>;

template <Lights::ExteriorLight light>
constexpr auto exteriorLightState = lightsState<&exteriorLightOn<light>>;

// The %1!s! insert takes the first tooltip argument as a string, here the word stateWord picks
// from kOffAutoOn for the knob position.
const Tooltip kElectricPump1Tip{"Electric Pump 1 (%1!s!)",
                                &stateWord<electricPumpState<kHydraulic1>, kOffAutoOn>};
const Tooltip kElectricPump2Tip{"Electric Pump 2 (%1!s!)",
                                &stateWord<electricPumpState<kHydraulic2>, kOffAutoOn>};
// Engine pump tooltips report the shutoff state through kOffOn, not the guard position.
const Tooltip kEnginePump1Tip{
    "Engine Pump 1 (%1!s!)",
    &stateWord<hydraulicState<kHydraulic1, &Hydraulic::enginePumpShutoffOpen>, kOffOn>};
const Tooltip kEnginePump2Tip{
    "Engine Pump 2 (%1!s!)",
    &stateWord<hydraulicState<kHydraulic2, &Hydraulic::enginePumpShutoffOpen>, kOffOn>};
const Tooltip kAileron1Tip{"Aileron System 1 (%1!s!)",
                           flightControlWord<Mechanisation::kAileronSystem1>};
const Tooltip kAileron2Tip{"Aileron System 2 (%1!s!)",
                           flightControlWord<Mechanisation::kAileronSystem2>};
const Tooltip kRudder1Tip{"Rudder System 1 (%1!s!)",
                          flightControlWord<Mechanisation::kRudderSystem1>};
const Tooltip kRudder2Tip{"Rudder System 2 (%1!s!)",
                          flightControlWord<Mechanisation::kRudderSystem2>};
// The emergency light value is looked up in kEmergencyWords, whose order Off, Armed, On matches
// the EMER switch labels.
const Tooltip kEmergencyTip{"Emergency Light (%1!s!)",
                            &stateWord<lightsState<&Lights::emergencyLight>, kEmergencyWords>};
const Tooltip kNavigationTip{"Navigation Lights (%1!s!)",
                             &stateWord<exteriorLightState<Lights::kNavigationLights>, kOffOn>};
const Tooltip kBeaconTip{"Red Beacon (%1!s!)",
                         &stateWord<exteriorLightState<Lights::kBeaconLights>, kOffOn>};
const Tooltip kStrobeTip{"Strobe Lights (%1!s!)",
                         &stateWord<exteriorLightState<Lights::kStrobeLights>, kOffOn>};
const Tooltip kLandingTip{"Landing Lights (%1!s!)",
                          &stateWord<exteriorLightState<Lights::kLandingLights>, kOffOn>};
const Tooltip kTaxiTip{"Taxi Lights (%1!s!)",
                       &stateWord<exteriorLightState<Lights::kTaxiLights>, kOffOn>};
const Tooltip kLogoTip{"Logo Lights (%1!s!)",
                       &stateWord<exteriorLightState<Lights::kLogoLights>, kOffOn>};
// The seat belt and no smoking signs are read directly from Lights, not through the exterior light
// enumeration.
const Tooltip kSeatBeltTip{"Fasten Seat Belts Lights (%1!s!)",
                           &stateWord<lightsState<&Lights::seatBeltSignOn>, kOffOn>};
const Tooltip kNoSmokingTip{"No Smoke Lights (%1!s!)",
                            &stateWord<lightsState<&Lights::noSmokingSignOn>, kOffOn>};

// ---- Elements.

constexpr Artwork kElectricPump1Knob = knobArtwork("Overhead electric pump 1 knob");
constexpr Artwork kElectricPump2Knob = knobArtwork("Overhead electric pump 2 knob");
// Both engine pump buttons use the same hinged-guard painter and OFF legend and differ only in
// name.
constexpr Artwork kEnginePump1Button{"Overhead engine pump 1 button", 56,   105, 8,
                                     paintHingedGuardButton,          "OFF"};
constexpr Artwork kEnginePump2Button{"Overhead engine pump 2 button", 56,   105, 8,
                                     paintHingedGuardButton,          "OFF"};
constexpr Artwork kAileron1Light = lampArtwork("Overhead aileron system 1 light", "OFF", 28, 12);
constexpr Artwork kAileron2Light = lampArtwork("Overhead aileron system 2 light", "OFF", 28, 12);
constexpr Artwork kRudder1Light = lampArtwork("Overhead rudder system 1 light", "OFF", 28, 12);
constexpr Artwork kRudder2Light = lampArtwork("Overhead rudder system 2 light", "OFF", 28, 12);
constexpr Artwork kEmergencySwitch{"Overhead emergency light switch", 39, 62, 6,
                                   paintThreePositionLever,           ""};
constexpr Artwork kNavigationSwitch = lightSwitchArtwork("Overhead navigation lights switch");
constexpr Artwork kBeaconSwitch = lightSwitchArtwork("Overhead red beacon switch");
constexpr Artwork kStrobeSwitch = lightSwitchArtwork("Overhead strobe lights switch");
// The landing switch uses its own twin-switch artwork instead of lightSwitchArtwork, matching the
// 152-wide landing control below.
constexpr Artwork kLandingSwitch{
    "Overhead landing lights switch", 172, 44, 4, paintTwinLightSwitch, ""};
constexpr Artwork kTaxiSwitch = lightSwitchArtwork("Overhead taxi lights switch");
constexpr Artwork kLogoSwitch = lightSwitchArtwork("Overhead logo lights switch");
constexpr Artwork kSeatBeltSwitch = lightSwitchArtwork("Overhead seat belts switch");
constexpr Artwork kNoSmokingSwitch = lightSwitchArtwork("Overhead no smoking switch");
// Caption overlays for the section; they go into hydraulicsAndLightsArea directly, not into the
// element list.
constexpr Artwork kLightsOverlay{
    "Overhead exterior lights lighting", 180, 50, 4, paintLightingOverlay, "EXTERIOR LIGHTS"};
constexpr Artwork kLandingOverlay{
    "Overhead landing lights lighting", 110, 48, 4, paintLightingOverlay, "LANDING"};
constexpr Artwork kSignsOverlay{"Overhead signs lighting", 55,     45, 4,
                                paintLightingOverlay,      "SIGNS"};

// Light switch image whose frame comes from state through lightSwitchIcon under litIcon.
template <State state>
constexpr auto lightSwitchImage = &litIcon<state, &tavi::lightSwitchIcon>;

template <Lights::ExteriorLight light>
constexpr auto exteriorSwitchImage = lightSwitchImage<exteriorLightState<light>>;

template <auto hydraulic>
constexpr auto electricPumpIcon = &litIcon<electricPumpState<hydraulic>, &threePositionKnobIcon>;

// Lamp image driven by one Mechanisation off-light accessor.
template <bool (Mechanisation::*offLight)() const>
constexpr auto flightControlLamp = &lampIcon<&flightControlLight<offLight>>;

// Positions are panel coordinates, and each element's state comes from one of the readers above,
// so the picture follows the same values the controls change. Only the four flight-control lamps
// pass kImageBright.
std::vector<GaugeElement> hydraulicsAndLightsElements() {
    return {
        iconElement(kElectricPump1Knob, 1020, 637, electricPumpIcon<kHydraulic1>),
        iconElement(kElectricPump2Knob, 1148, 637, electricPumpIcon<kHydraulic2>),
        iconElement(kEnginePump1Button, 1029, 483,
                    &litIcon<&enginePumpButton<kHydraulic1>, &guardedIndex>),
        iconElement(kEnginePump2Button, 1152, 483,
                    &litIcon<&enginePumpButton<kHydraulic2>, &guardedIndex>),
        iconElement(kAileron1Light, 1008, 356,
                    flightControlLamp<&Mechanisation::aileronSystem1OffLight>, kImageBright),
        iconElement(kAileron2Light, 1072, 356,
                    flightControlLamp<&Mechanisation::aileronSystem2OffLight>, kImageBright),
        iconElement(kRudder1Light, 1145, 356,
                    flightControlLamp<&Mechanisation::rudderSystem1OffLight>, kImageBright),
        iconElement(kRudder2Light, 1208, 356,
                    flightControlLamp<&Mechanisation::rudderSystem2OffLight>, kImageBright),
        iconElement(kEmergencySwitch, 63, 744,
                    &litIcon<lightsState<&Lights::emergencyLight>, &emergencyLightIndex>),
        iconElement(kNavigationSwitch, 354, 752, exteriorSwitchImage<Lights::kNavigationLights>),
        iconElement(kBeaconSwitch, 416, 751, exteriorSwitchImage<Lights::kBeaconLights>),
        iconElement(kStrobeSwitch, 475, 751, exteriorSwitchImage<Lights::kStrobeLights>),
        iconElement(kLandingSwitch, 670, 757, exteriorSwitchImage<Lights::kLandingLights>),
        iconElement(kTaxiSwitch, 865, 750, exteriorSwitchImage<Lights::kTaxiLights>),
        iconElement(kLogoSwitch, 994, 755, exteriorSwitchImage<Lights::kLogoLights>),
        iconElement(kSeatBeltSwitch, 1120, 755,
                    lightSwitchImage<lightsState<&Lights::seatBeltSignOn>>),
        iconElement(kNoSmokingSwitch, 1180, 755,
                    lightSwitchImage<lightsState<&Lights::noSmokingSignOn>>),
    };
}

// The knobs and the emergency switch each get a -1 handler and a +1 handler; every other button
// and switch gets one toggling handler. Each control is paired with its matching Tooltip constant.
std::vector<Control> hydraulicsAndLightsControls() {
    return {
        knob({1027, 640, 55, 55}, "ELEC PUMP 1", {"OFF", "AUTO", "ON"}, kElectricPump1Tip,
             electricPumpKnob<kHydraulic1, -1>, electricPumpKnob<kHydraulic1, 1>),
        knob({1155, 640, 55, 55}, "ELEC PUMP 2", {"OFF", "AUTO", "ON"}, kElectricPump2Tip,
             electricPumpKnob<kHydraulic2, -1>, electricPumpKnob<kHydraulic2, 1>),
        guardedButton({1032, 538, 50, 50}, "ENG PUMP 1", kEnginePump1Tip,
                      enginePumpHandler<kHydraulic1>),
        guardedButton({1158, 538, 50, 50}, "ENG PUMP 2", kEnginePump2Tip,
                      enginePumpHandler<kHydraulic2>),
        pushButtonControl({997, 337, 50, 50}, "AIL 1", kAileron1Tip,
                          flightControlButton<Mechanisation::kAileronSystem1>),
        pushButtonControl({1059, 337, 50, 50}, "AIL 2", kAileron2Tip,
                          flightControlButton<Mechanisation::kAileronSystem2>),
        pushButtonControl({1132, 337, 50, 50}, "RUD 1", kRudder1Tip,
                          flightControlButton<Mechanisation::kRudderSystem1>),
        pushButtonControl({1195, 337, 50, 50}, "RUD 2", kRudder2Tip,
                          flightControlButton<Mechanisation::kRudderSystem2>),
        verticalSwitch({69, 750, 27, 50}, "EMER", {"OFF", "ARMED", "ON"}, kEmergencyTip,
                       &controlHandler<&moveEmergencyLight<-1>>,
                       &controlHandler<&moveEmergencyLight<1>>),
        toggleSwitch({354, 750, 27, 50}, "NAV", kNavigationTip,
                     lightSwitch<Lights::kNavigationLights>),
        toggleSwitch({416, 750, 27, 50}, "BEACON", kBeaconTip, lightSwitch<Lights::kBeaconLights>),
        toggleSwitch({480, 750, 27, 50}, "STROBE", kStrobeTip, lightSwitch<Lights::kStrobeLights>),
        toggleSwitch({680, 750, 152, 50}, "LANDING", kLandingTip,
                     lightSwitch<Lights::kLandingLights>),
        toggleSwitch({866, 750, 27, 50}, "TAXI", kTaxiTip, lightSwitch<Lights::kTaxiLights>),
        toggleSwitch({1000, 750, 27, 50}, "LOGO", kLogoTip, lightSwitch<Lights::kLogoLights>),
        toggleSwitch({1122, 750, 27, 50}, "BELTS", kSeatBeltTip,
                     &controlHandler<&toggleSign<&Lights::toggleSeatBeltSign>>),
        toggleSwitch({1186, 750, 27, 50}, "NO SMOKE", kNoSmokingTip,
                     &controlHandler<&toggleSign<&Lights::toggleNoSmokingSign>>),
    };
}

} // namespace

// The three lighting overlays come first in the area, followed by the elements and controls built
// above.
Area hydraulicsAndLightsArea() {
    return {{iconElement(kLightsOverlay, 145, 750, &lightingIcon<2>),
             iconElement(kLandingOverlay, 540, 751, &lightingIcon<2>),
             iconElement(kSignsOverlay, 1058, 755, &lightingIcon<2>)},
            hydraulicsAndLightsElements(),
            hydraulicsAndLightsControls()};
}

} // namespace tavi::overhead

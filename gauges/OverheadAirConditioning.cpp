/*
 * Builds the air conditioning and anti-ice part of the overhead panel as one Area: a list of icons
 * and needles that read the aircraft's Pneumatic system, and a list of clickable controls whose
 * handlers change it. Every reader goes through pneumaticState, and every handler goes through
 * operate. When the pneumatic system is missing, temperature gives 0, selectorAngle gives no
 * angle, and each handler returns false without acting. Tooltips, artwork and handlers are
 * namespace-scope constants and template instances; the two builder functions only assemble them,
 * and airConditioningArea pairs their results.
 */
#include "airframe/Pneumatic.h"
#include "gauges/OverheadArtwork.h"
#include "gauges/OverheadControls.h"

#include <functional>

// The pneumatic part of the overhead panel: bleeds, packs, gasper fan, recirculation, the cross
// bleed knob, the temperature selectors, probe and windshield heat, anti-ice and the ice
// detection test.
namespace tavi::overhead {

namespace {

using platform::Artwork;
using platform::kImageBright;
using platform::Tooltip;
using platform::TooltipArgument;

// Binds a reader of Pneumatic to the aircraft's pneumatic member through systemState, so each
// lamp, knob icon and tooltip word below names only what it reads.
template <auto read>
constexpr auto pneumaticState = systemState<&Aircraft::pneumatic, read>;

// Fixes the runtime buttonOn query on one button, so it can be passed as a template argument to
// pneumaticState.
template <Pneumatic::Button button>
bool buttonOn(const Pneumatic& system) {
    return system.buttonOn(button);
}

// Whether one button is pushed on, used for Off/On and Closed/Open tooltip words.
template <Pneumatic::Button button>
constexpr auto switchState = pneumaticState<&buttonOn<button>>;

// The annunciators light only while the panel's lamps have power.
template <Pneumatic::Button button, bool when>
bool buttonLight(const Pneumatic& system) {
    // With when false this lights the OFF caption of a button that is switched off; with when
    // true, as for APU bleed, it lights the ON caption instead.
    return system.buttonOn(button) == when && system.lampsPowered();
}

// The usual caption, lit while the button is off, as used for the bleeds, packs, pitots,
// windshields and anti-ice buttons.
template <Pneumatic::Button button>
constexpr auto offLight = pneumaticState<&buttonLight<button, false>>;

// Open caption of a valve, gated on lamp power like buttonLight; the engine anti-ice open lamps
// below read engine1AntiIceLight and engine2AntiIceLight straight from the system instead of going
// through this.
template <bool (Pneumatic::*valveOpen)() const>
bool openLight(const Pneumatic& system) {
    return (system.*valveOpen)() && system.lampsPowered();
}

// ---- Temperature selectors.

template <float (Pneumatic::*selection)() const>
double temperature() {
    // Tooltip number reader: it looks the aircraft up itself because it takes no arguments, and
    // yields 0.0 when no aircraft is ready or the aircraft has no pneumatic system.
    Aircraft* aircraft = readyAircraft();
    const Pneumatic* system = aircraft ? aircraft->pneumatic() : nullptr;
    return system ? (system->*selection)() : 0.0;
}

template <float (Pneumatic::*selection)() const>
std::optional<double> selectorAngle(Aircraft& aircraft) {
    const Pneumatic* system = aircraft.pneumatic();
    if (!system) {
        return std::nullopt;
    }
    // Maps the selection linearly onto the dial's 260-degree scale starting at -220 degrees, the
    // same numbers drawDial engraves as kDialFrom and kDialSweep, so both must change together.
    // The lowest selectable temperature gives -220, the highest 40, and a selection halfway
    // between gives 0.5 × 260 − 220 = −90, straight up.
    return ((system->*selection)() - Pneumatic::kLowestSelectedTemperature) /
               (Pneumatic::kHighestSelectedTemperature - Pneumatic::kLowestSelectedTemperature) *
               260.0 -
           220.0;
}

// Runs the operation on the bleed air system: false while it is absent.
template <typename Operation>
bool operate(Aircraft& aircraft, Operation operation) {
    Pneumatic* system = aircraft.pneumatic();
    if (!system) {
        return false;
    }
    // The operation runs only after the null check, so handlers built on operate never reach a
    // missing system and report false instead.
    operation(*system);
    return true;
}

template <void (Pneumatic::*set)(float), float (Pneumatic::*selection)() const, int step>
bool turnSelector(Aircraft& aircraft, uint32_t) {
    // Reads the current selection and writes it back with step added, so each call moves one unit
    // colder or hotter; any limit at kLowestSelectedTemperature or kHighestSelectedTemperature is
    // left to the setter. The mouse flags are ignored.
    return operate(aircraft,
                   [](Pneumatic& system) { (system.*set)((system.*selection)() + step); });
}

// The -1 and 1 instances are the two click handlers of the cockpit selector; cabinSelector below
// does the same for the cabin selector.
template <int step>
constexpr auto cockpitSelector = &controlHandler<
    &turnSelector<&Pneumatic::setCockpitTemperature, &Pneumatic::cockpitTemperatureSelected, step>>;
template <int step>
constexpr auto cabinSelector = &controlHandler<
    &turnSelector<&Pneumatic::setCabinTemperature, &Pneumatic::cabinTemperatureSelected, step>>;

// ---- The ice detection test knob springs back to Off when the button is released or the
// pointer leaves it.

template <int32_t pressed>
bool holdIceTest(Aircraft& aircraft, uint32_t flags) {
    // A release or leave returns the knob to kTestOff; any other event the control lets through,
    // such as the press or a repeat while held, holds it at the pressed system.
    const bool released = (flags & (platform::kMouseLeftRelease | platform::kMouseLeave)) != 0;
    return operate(aircraft, [&](Pneumatic& system) {
        // The left handler passes kTestSystem1 and the right kTestSystem2, so the knob turns
        // toward the side clicked and is held there only while the button is down.
        system.setIceDetectionTest(aircraft, released ? Pneumatic::kTestOff : pressed);
    });
}

template <Pneumatic::Button button>
bool push(Aircraft& aircraft, uint32_t) {
    return operate(aircraft, [&](Pneumatic& system) {
        // The button is pushed before the click sounds, and the click plays only when the system
        // exists, since both run inside operate.
        system.pushButton(button);
        playClick(aircraft, kClickPushButton);
    });
}

// One click handler for each button, used by every pushButtonControl below.
template <Pneumatic::Button button>
constexpr auto pushHandler = &controlHandler<&push<button>>;

// A knob of the system turned one position; it clicks on every step, also at an end.
template <void (Pneumatic::*turn)(int32_t), int32_t step>
bool turnKnob(Aircraft& aircraft, uint32_t) {
    return operate(aircraft, [&](Pneumatic& system) {
        (system.*turn)(step);
        playClick(aircraft, kClickKnob);
    });
}

// Words indexed by a knob's position for stateWord, in the same left-to-right order as the words
// engraved on the matching knobs in airConditioningControls.
constexpr std::array<const char*, 3> kBleedAirWords{"Closed", "Auto", "Open"};
constexpr std::array<const char*, 3> kOverrideWords{"Engines", "Auto", "All"};
constexpr std::array<const char*, 3> kIceTestWords{"Sys 1", "Off", "Sys 2"};

// Tooltip arguments, some shared by a group of buttons.
const std::vector<TooltipArgument> kApuBleedArgs{
    textArgument<switchState<Pneumatic::kApuBleedButton>, kOffOn>(),
    textArgument<pneumaticState<&Pneumatic::apuBleedValveOpen>, kClosedOpen>()};
// Two numeric arguments, cockpit first and cabin second; both temperature tooltips share the list
// and choose by insert number, %1 for cockpit and %2 for cabin.
const std::vector<TooltipArgument> kTemperatureArgs{
    {.text = nullptr, .number = &temperature<&Pneumatic::cockpitTemperatureSelected>},
    {.text = nullptr, .number = &temperature<&Pneumatic::cabinTemperatureSelected>}};
// Indexed by pitot number, not by panel order, so the Pitot 3 tooltip for the middle button uses
// %3.
const std::vector<TooltipArgument> kPitotArgs{
    textArgument<switchState<Pneumatic::kPitot1Button>, kOffOn>(),
    textArgument<switchState<Pneumatic::kPitot2Button>, kOffOn>(),
    textArgument<switchState<Pneumatic::kPitot3Button>, kOffOn>()};
// Each group pairs a button state with its valve state, so the engine 2 and stab tooltips start at
// %3.
const std::vector<TooltipArgument> kEngineAntiIceArgs{
    textArgument<switchState<Pneumatic::kEngine1AntiIceButton>, kOffOn>(),
    textArgument<pneumaticState<&Pneumatic::engine1AntiIceValveOpen>, kClosedOpen>(),
    textArgument<switchState<Pneumatic::kEngine2AntiIceButton>, kOffOn>(),
    textArgument<pneumaticState<&Pneumatic::engine2AntiIceValveOpen>, kClosedOpen>()};
const std::vector<TooltipArgument> kSurfaceAntiIceArgs{
    textArgument<switchState<Pneumatic::kWingAntiIceButton>, kOffOn>(),
    textArgument<pneumaticState<&Pneumatic::wingAntiIceValveOpen>, kClosedOpen>(),
    textArgument<switchState<Pneumatic::kStabAntiIceButton>, kOffOn>(),
    textArgument<pneumaticState<&Pneumatic::stabAntiIceValveOpen>, kClosedOpen>()};
const std::vector<TooltipArgument> kWindshieldArgs{
    textArgument<switchState<Pneumatic::kWindshield1Button>, kOffOn>(),
    textArgument<switchState<Pneumatic::kWindshield2Button>, kOffOn>()};

// Inserts take the form %n!s! for a string and %n!d! for an integer, with n counting from 1 into
// the argument list; one-state tooltips pass a single stateWord in place of a shared list.
const Tooltip kBleed1Tip{"Bleed 1 (%1!s!)",
                         &stateWord<switchState<Pneumatic::kBleed1Button>, kClosedOpen>};
const Tooltip kBleed2Tip{"Bleed 2 (%1!s!)",
                         &stateWord<switchState<Pneumatic::kBleed2Button>, kClosedOpen>};
const Tooltip kApuBleedTip{"APU Bleed (%1!s!, %2!s!)", &kApuBleedArgs};
const Tooltip kPack1Tip{"Pack 1 (%1!s!)",
                        &stateWord<switchState<Pneumatic::kPack1Button>, kClosedOpen>};
const Tooltip kPack2Tip{"Pack 2 (%1!s!)",
                        &stateWord<switchState<Pneumatic::kPack2Button>, kClosedOpen>};
const Tooltip kGasperTip{"Gasper Fan (%1!s!)",
                         &stateWord<switchState<Pneumatic::kGasperFanButton>, kOffOn>};
const Tooltip kRecirculationTip{"Recirculation (%1!s!)",
                                &stateWord<switchState<Pneumatic::kRecirculationButton>, kOffOn>};
const Tooltip kBleedAirTip{"Bleed Air (%1!s!)",
                           &stateWord<pneumaticState<&Pneumatic::crossBleedKnob>, kBleedAirWords>};
// The number comes from temperature(), widened from the selector's float to double.
const Tooltip kCockpitTemperatureTip{"Cockpit Tempereture (%1!d!)", &kTemperatureArgs};
const Tooltip kCabinTemperatureTip{"Cabin Tempereture (%2!d!)", &kTemperatureArgs};
const Tooltip kPitot1Tip{"Pitot 1 (%1!s!)", &kPitotArgs};
const Tooltip kPitot3Tip{"Pitot 3 (%3!s!)", &kPitotArgs};
const Tooltip kPitot2Tip{"Pitot 2 (%2!s!)", &kPitotArgs};
const Tooltip kEngine1AntiIceTip{"Engine 1 Anti Ice (%1!s!, %2!s!)", &kEngineAntiIceArgs};
const Tooltip kEngine2AntiIceTip{"Engine 2 Anti Ice (%3!s!, %4!s!)", &kEngineAntiIceArgs};
const Tooltip kWingAntiIceTip{"Wing Anti Ice (%1!s!, %2!s!)", &kSurfaceAntiIceArgs};
const Tooltip kStabAntiIceTip{"Stab Anti Ice (%3!s!, %4!s!)", &kSurfaceAntiIceArgs};
const Tooltip kWindshield1Tip{"Windshield 1 Anti Ice (%1!s!)", &kWindshieldArgs};
const Tooltip kWindshield2Tip{"Windshield 2 Anti Ice (%2!s!)", &kWindshieldArgs};
const Tooltip kOverrideTip{
    "Anti Ice Override (%1!s!)",
    &stateWord<pneumaticState<&Pneumatic::antiIceOverrideKnob>, kOverrideWords>};
const Tooltip kIceTestTip{
    "Ice Detection Test (%1!s!)",
    &stateWord<pneumaticState<&Pneumatic::iceDetectionTestKnob>, kIceTestWords>};

// Captions match the readers used in airConditioningElements: OFF lamps pair with offLight, and
// the ON and OPEN lamps pair with buttonLight with when true, openLight, or the system's own light
// readers.
constexpr Artwork kBleed1Light = lampArtwork("Overhead bleed 1 light", "OFF");
constexpr Artwork kBleed2Light = lampArtwork("Overhead bleed 2 light", "OFF");
constexpr Artwork kApuBleedLight = lampArtwork("Overhead APU bleed light", "ON", 50, 12);
constexpr Artwork kApuBleedValveLight =
    lampArtwork("Overhead APU bleed valve light", "OPEN", 50, 8);
constexpr Artwork kPack1Light = lampArtwork("Overhead pack 1 light", "OFF");
constexpr Artwork kPack2Light = lampArtwork("Overhead pack 2 light", "OFF");
constexpr Artwork kGasperLight = lampArtwork("Overhead gasper fan light", "OFF");
constexpr Artwork kRecirculationLight = lampArtwork("Overhead recirculation light", "OFF");
constexpr Artwork kBleedAirKnob = knobArtwork("Overhead bleed air knob");
// Each temperature selector has a day and a night needle, 40 by 40 pixels with one image, at the
// same place and turned by the same selectorAngle; only the paint routine, and so the colour,
// differs.
constexpr Artwork kCockpitDayNeedle{
    "Overhead cockpit temperature needle", 40, 40, 1, paintDayPointer, ""};
constexpr Artwork kCockpitNightNeedle{
    "Overhead cockpit temperature night needle", 40, 40, 1, paintNightPointer, ""};
constexpr Artwork kCabinDayNeedle{
    "Overhead cabin temperature needle", 40, 40, 1, paintDayPointer, ""};
constexpr Artwork kCabinNightNeedle{
    "Overhead cabin temperature night needle", 40, 40, 1, paintNightPointer, ""};
constexpr Artwork kPitot1Light = lampArtwork("Overhead pitot 1 light", "OFF");
constexpr Artwork kPitot3Light = lampArtwork("Overhead pitot 3 light", "OFF");
constexpr Artwork kPitot2Light = lampArtwork("Overhead pitot 2 light", "OFF");
constexpr Artwork kEngine1AntiIceLight =
    lampArtwork("Overhead engine 1 anti-ice light", "OFF", 30, 12);
constexpr Artwork kEngine1OpenLight =
    lampArtwork("Overhead engine 1 anti-ice open light", "OPEN", 26, 7);
constexpr Artwork kEngine2AntiIceLight =
    lampArtwork("Overhead engine 2 anti-ice light", "OFF", 30, 12);
constexpr Artwork kEngine2OpenLight =
    lampArtwork("Overhead engine 2 anti-ice open light", "OPEN", 26, 7);
constexpr Artwork kWingAntiIceLight = lampArtwork("Overhead wing anti-ice light", "OFF");
constexpr Artwork kWingOpenLight = lampArtwork("Overhead wing anti-ice open light", "OPEN", 26, 7);
constexpr Artwork kStabAntiIceLight = lampArtwork("Overhead stab anti-ice light", "OFF", 30, 12);
constexpr Artwork kStabOpenLight = lampArtwork("Overhead stab anti-ice open light", "OPEN", 30, 7);
constexpr Artwork kWindshield1Light = lampArtwork("Overhead windshield 1 light", "OFF", 28, 12);
constexpr Artwork kWindshield2Light = lampArtwork("Overhead windshield 2 light", "OFF", 30, 12);
constexpr Artwork kOverrideKnob = knobArtwork("Overhead anti-ice override knob");
constexpr Artwork kIceTestKnob = knobArtwork("Overhead ice detection test knob");

// Shorthand turning a state reader into a lamp icon callback.
template <auto state>
constexpr auto lamp = &lampIcon<state>;

// Shows a three-position knob at the position the reader returns, through litIcon and
// threePositionKnobIcon.
template <auto read>
constexpr auto knobIcon = &litIcon<pneumaticState<read>, &threePositionKnobIcon>;

// Needle callback for one selector; night picks which of the twin needles the element is.
template <float (Pneumatic::*selection)() const, bool night>
constexpr auto selectorNeedle = &twinNeedle<&selectorAngle<selection>, night>;

// Selectors take single clicks and repeats, so holding the button keeps turning them. kSprung adds
// release and leave, so holdIceTest is called when the button comes up or the pointer leaves and
// can put the knob back to Off.
constexpr uint32_t kHeld = platform::kMouseLeftSingle | platform::kMouseRepeat;
constexpr uint32_t kSprung = kHeld | platform::kMouseLeftRelease | platform::kMouseLeave;

// Positions are panel pixels. Each needle sits on its selector's centre: the cockpit box at 1337,
// 379 with side 41 is centred at 1357.5, 399.5, matching the needle at 1358, 400, and likewise the
// cabin needle at 1525 for the box at 1504.
std::vector<GaugeElement> airConditioningElements() {
    return {
        iconElement(kBleed1Light, 1334, 663, lamp<offLight<Pneumatic::kBleed1Button>>,
                    kImageBright),
        iconElement(kBleed2Light, 1520, 663, lamp<offLight<Pneumatic::kBleed2Button>>,
                    kImageBright),
        iconElement(kApuBleedLight, 1427, 663,
                    lamp<pneumaticState<&buttonLight<Pneumatic::kApuBleedButton, true>>>,
                    kImageBright),
        iconElement(kApuBleedValveLight, 1426, 655,
                    lamp<pneumaticState<&openLight<&Pneumatic::apuBleedValveOpen>>>, kImageBright),
        iconElement(kPack1Light, 1333, 488, lamp<offLight<Pneumatic::kPack1Button>>, kImageBright),
        iconElement(kPack2Light, 1523, 488, lamp<offLight<Pneumatic::kPack2Button>>, kImageBright),
        iconElement(kGasperLight, 1429, 488, lamp<offLight<Pneumatic::kGasperFanButton>>,
                    kImageBright),
        iconElement(kRecirculationLight, 1430, 394, lamp<offLight<Pneumatic::kRecirculationButton>>,
                    kImageBright),
        iconElement(kBleedAirKnob, 1404, 555, knobIcon<&Pneumatic::crossBleedKnob>),
        needle(kCockpitDayNeedle, 1358, 400,
               selectorNeedle<&Pneumatic::cockpitTemperatureSelected, false>),
        needle(kCockpitNightNeedle, 1358, 400,
               selectorNeedle<&Pneumatic::cockpitTemperatureSelected, true>),
        needle(kCabinDayNeedle, 1525, 400,
               selectorNeedle<&Pneumatic::cabinTemperatureSelected, false>),
        needle(kCabinNightNeedle, 1525, 400,
               selectorNeedle<&Pneumatic::cabinTemperatureSelected, true>),
        iconElement(kPitot1Light, 1434, 158, lamp<offLight<Pneumatic::kPitot1Button>>,
                    kImageBright),
        iconElement(kPitot3Light, 1487, 158, lamp<offLight<Pneumatic::kPitot3Button>>,
                    kImageBright),
        iconElement(kPitot2Light, 1539, 158, lamp<offLight<Pneumatic::kPitot2Button>>,
                    kImageBright),
        iconElement(kEngine1AntiIceLight, 1323, 62,
                    lamp<offLight<Pneumatic::kEngine1AntiIceButton>>, kImageBright),
        iconElement(kEngine1OpenLight, 1326, 55,
                    lamp<pneumaticState<&Pneumatic::engine1AntiIceLight>>, kImageBright),
        iconElement(kEngine2AntiIceLight, 1375, 62,
                    lamp<offLight<Pneumatic::kEngine2AntiIceButton>>, kImageBright),
        iconElement(kEngine2OpenLight, 1383, 55,
                    lamp<pneumaticState<&Pneumatic::engine2AntiIceLight>>, kImageBright),
        iconElement(kWingAntiIceLight, 1451, 62, lamp<offLight<Pneumatic::kWingAntiIceButton>>,
                    kImageBright),
        iconElement(kWingOpenLight, 1451, 55,
                    lamp<pneumaticState<&openLight<&Pneumatic::wingAntiIceValveOpen>>>,
                    kImageBright),
        iconElement(kStabAntiIceLight, 1523, 62, lamp<offLight<Pneumatic::kStabAntiIceButton>>,
                    kImageBright),
        iconElement(kStabOpenLight, 1523, 55,
                    lamp<pneumaticState<&openLight<&Pneumatic::stabAntiIceValveOpen>>>,
                    kImageBright),
        iconElement(kWindshield1Light, 1311, 158, lamp<offLight<Pneumatic::kWindshield1Button>>,
                    kImageBright),
        iconElement(kWindshield2Light, 1362, 158, lamp<offLight<Pneumatic::kWindshield2Button>>,
                    kImageBright),
        iconElement(kOverrideKnob, 1327, 248, knobIcon<&Pneumatic::antiIceOverrideKnob>),
        iconElement(kIceTestKnob, 1482, 248, knobIcon<&Pneumatic::iceDetectionTestKnob>),
    };
}

// The -1 and 1 instances turn the cross bleed knob one position left or right; overrideKnob does
// the same for the anti-ice override knob.
template <int32_t step>
constexpr auto bleedAirKnob = &controlHandler<&turnKnob<&Pneumatic::turnCrossBleedKnob, step>>;
template <int32_t step>
constexpr auto overrideKnob = &controlHandler<&turnKnob<&Pneumatic::turnAntiIceOverrideKnob, step>>;

// Boxes fall inside the ANTI-ICE section, x 1288 to 1590 and y 10 to 328, or the AIR CONDITIONING
// section, y 340 to 712, that paintPanelFace frames. The ice detection test knob is the only
// control here that passes kSprung, so it alone sees release and leave events.
std::vector<Control> airConditioningControls() {
    return {
        pushButtonControl({1322, 644, 50, 50}, "BLEED 1", kBleed1Tip,
                          pushHandler<Pneumatic::kBleed1Button>),
        pushButtonControl({1508, 644, 50, 50}, "BLEED 2", kBleed2Tip,
                          pushHandler<Pneumatic::kBleed2Button>),
        pushButtonControl({1429, 644, 50, 50}, "APU BLEED", kApuBleedTip,
                          pushHandler<Pneumatic::kApuBleedButton>),
        pushButtonControl({1322, 469, 50, 50}, "PACK 1", kPack1Tip,
                          pushHandler<Pneumatic::kPack1Button>),
        pushButtonControl({1511, 469, 50, 50}, "PACK 2", kPack2Tip,
                          pushHandler<Pneumatic::kPack2Button>),
        pushButtonControl({1416, 469, 50, 50}, "GASPER FAN", kGasperTip,
                          pushHandler<Pneumatic::kGasperFanButton>),
        pushButtonControl({1416, 375, 50, 50}, "RECIRC", kRecirculationTip,
                          pushHandler<Pneumatic::kRecirculationButton>),
        knob({1411, 558, 55, 55}, "XBLEED", {"CLOSED", "AUTO", "OPEN"}, kBleedAirTip,
             bleedAirKnob<-1>, bleedAirKnob<1>),
        selector({1337, 379, 41, 41}, "COCKPIT", {"C", nullptr, "H"}, kCockpitTemperatureTip,
                 cockpitSelector<-1>, cockpitSelector<1>, kHeld),
        selector({1504, 379, 41, 41}, "CABIN", {"C", nullptr, "H"}, kCabinTemperatureTip,
                 cabinSelector<-1>, cabinSelector<1>, kHeld),
        pushButtonControl({1425, 138, 50, 50}, "PITOT 1", kPitot1Tip,
                          pushHandler<Pneumatic::kPitot1Button>),
        pushButtonControl({1477, 138, 50, 50}, "PITOT 3", kPitot3Tip,
                          pushHandler<Pneumatic::kPitot3Button>),
        pushButtonControl({1530, 138, 50, 50}, "PITOT 2", kPitot2Tip,
                          pushHandler<Pneumatic::kPitot2Button>),
        pushButtonControl({1315, 41, 50, 50}, "ENG 1", kEngine1AntiIceTip,
                          pushHandler<Pneumatic::kEngine1AntiIceButton>),
        pushButtonControl({1372, 41, 50, 50}, "ENG 2", kEngine2AntiIceTip,
                          pushHandler<Pneumatic::kEngine2AntiIceButton>),
        pushButtonControl({1436, 41, 50, 50}, "WING", kWingAntiIceTip,
                          pushHandler<Pneumatic::kWingAntiIceButton>),
        pushButtonControl({1515, 41, 50, 50}, "STAB", kStabAntiIceTip,
                          pushHandler<Pneumatic::kStabAntiIceButton>),
        pushButtonControl({1302, 138, 50, 50}, "WSHLD 1", kWindshield1Tip,
                          pushHandler<Pneumatic::kWindshield1Button>),
        pushButtonControl({1355, 138, 50, 50}, "WSHLD 2", kWindshield2Tip,
                          pushHandler<Pneumatic::kWindshield2Button>),
        knob({1334, 251, 55, 55}, "OVERRIDE", {"ENG", "AUTO", "ALL"}, kOverrideTip,
             overrideKnob<-1>, overrideKnob<1>),
        knob({1489, 251, 55, 55}, "ICE DET TEST", {"SYS 1", "OFF", "SYS 2"}, kIceTestTip,
             &controlHandler<&holdIceTest<Pneumatic::kTestSystem1>>,
             &controlHandler<&holdIceTest<Pneumatic::kTestSystem2>>, kSprung),
    };
}

} // namespace

// The first member is left empty. paintPanelFace calls this function on each paint to draw the
// controls' engravings, so the control list also shapes the printed panel face.
Area airConditioningArea() {
    return {{}, airConditioningElements(), airConditioningControls()};
}

} // namespace tavi::overhead

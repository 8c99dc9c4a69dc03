/*
 * Builds the electrical area of the overhead panel from the aircraft's Electric system. Small
 * state readers turn its switches, parts and lamps into ints. Handlers turn clicks into Electric
 * commands. The tooltips, icon elements and controls are tables of template instances of both.
 * Every reader returns kUnknown and every handler false while aircraft.electric() is null, so
 * icons stay at image 0 and tooltip words stay empty until the system exists. The elements and the
 * controls read the same Electric state, and electricalArea adds no lighting overlays.
 */
#include "airframe/Electric.h"
#include "gauges/OverheadArtwork.h"
#include "gauges/OverheadControls.h"

#include <functional>

// The electrical part of the overhead panel: batteries, ground power, generators, AC power,
// backup battery, avionics masters, essential power, bus ties, shed buses, and the APU's
// master knob, stop button and fuel shutoff.
namespace tavi::overhead {

namespace {

using platform::Artwork;
using platform::kImageBright;
using platform::Tooltip;
using platform::TooltipArgument;

// A getter of a part the electrical system holds (a battery, a generator, the APU) with the
// part's own getter or field.
template <auto part, auto member>
int partStateOf(Aircraft& aircraft) {
    // std::invoke takes a data-member pointer or a getter for both part and member. So
    // partStateOf<&Electric::apu, &electric::Apu::knob> yields system->apu.knob converted to int.
    const Electric* system = aircraft.electric();
    return system ? static_cast<int>(std::invoke(member, std::invoke(part, *system))) : kUnknown;
}

// electricState is systemState bound to Aircraft::electric, for values read straight off Electric
// rather than off one of its parts.
template <auto read>
constexpr auto electricState = systemState<&Aircraft::electric, read>;

// partState is the address of one instance, so it fits the State pointer type that stateText,
// litIcon and lampIcon take.
template <auto part, auto member>
constexpr auto partState = &partStateOf<part, member>;

// The annunciators light only while the cockpit's lamps have power.
template <auto part, auto member>
int partOffLight(Aircraft& aircraft) {
    // An OFF lamp is 1 when the part's member is false and the annunciators have power. A
    // disconnected generator with lamp power gives 1; the same generator without lamp power gives
    // 0. With no system it gives -1, which lampIcon also draws as image 0.
    const Electric* system = aircraft.electric();
    return system
               ? int(!std::invoke(member, std::invoke(part, *system)) && system->annunciatorPower())
               : kUnknown;
}

// The same rule as partOffLight, for a value Electric returns itself, such as the AC power switch
// or an avionics master.
template <auto read>
int offLight(Aircraft& aircraft) {
    const Electric* system = aircraft.electric();
    return system ? int(!std::invoke(read, *system) && system->annunciatorPower()) : kUnknown;
}

// Ground power is available and not in use, whether the lamps have power or not.
int gpuAvailableLight(Aircraft& aircraft) {
    const Electric* system = aircraft.electric();
    return system ? int(system->gpu.available && !system->gpu.connected) : kUnknown;
}

// Unlike the AVAIL lamp, the IN USE lamp also needs annunciator power.
int gpuInUseLight(Aircraft& aircraft) {
    const Electric* system = aircraft.electric();
    return system ? int(system->gpu.connected && system->annunciatorPower()) : kUnknown;
}

// The light is on while essential power is not on auto and the lamps have power, and guardedState
// adds the open cover. With manual power, lamp power and the cover open, this gives 1 + 2 = 3 by
// the rule at its declaration.
int essentialPowerButton(Aircraft& aircraft) {
    const Electric* system = aircraft.electric();
    return system ? guardedState(!system->essentialPowerAuto() && system->annunciatorPower(),
                                 system->essentialPowerGuardOpen())
                  : kUnknown;
}

// The same pattern for the APU fuel shutoff: lit while the shutoff valve is closed and the lamps
// have power.
int apuFuelShutoffButton(Aircraft& aircraft) {
    const Electric* system = aircraft.electric();
    return system ? guardedState(!system->apu.fuelShutoffOpen && system->annunciatorPower(),
                                 system->apu.fuelShutoffGuardOpen)
                  : kUnknown;
}

// ---- Handlers.

// The battery switches are set, not toggled; the system clicks.
template <int battery, bool on>
bool setBattery(Aircraft& aircraft, uint32_t) {
    // Returns false only when there is no electrical system. setBatterySwitch is also given the
    // aircraft.
    Electric* system = aircraft.electric();
    if (!system) {
        return false;
    }
    system->setBatterySwitch(aircraft, battery, on);
    return true;
}

// A command of the electrical system with its arguments, and the control's click.
template <auto command, PanelClick click, auto... arguments>
bool commandElectric(Aircraft& aircraft, uint32_t) {
    // Template arguments after the click are passed on as call arguments. So
    // sourceButton<kGpuButton> calls toggleSourceSwitch(kGpuButton), and knobHandler<turn, -1>
    // calls turn(-1).
    Electric* system = aircraft.electric();
    if (!system) {
        return false;
    }
    std::invoke(command, *system, arguments...);
    playClick(aircraft, click);
    return true;
}

template <int32_t step>
bool turnApuMaster(Aircraft& aircraft, uint32_t) {
    Electric* system = aircraft.electric();
    if (!system) {
        return false;
    }
    // step is a template constant and only its sign counts: -1 steps the APU master knob down,
    // anything else up. Both steps get the aircraft's time in milliseconds.
    if (step < 0) {
        system->stepApuKnobDown(aircraft.timeMs());
    } else {
        system->stepApuKnobUp(aircraft.timeMs());
    }
    playClick(aircraft, kClickKnob);
    return true;
}

bool stopApu(Aircraft& aircraft, uint32_t) {
    Electric* system = aircraft.electric();
    if (!system) {
        return false;
    }
    // The stop handler plays no click of its own; stopApu is given the aircraft.
    system->stopApu(aircraft);
    return true;
}

// A guarded button: the right click moves its cover, without a sound; the left click presses
// the button only while the cover is open.
template <auto coverOpen, auto moveCover, auto press>
bool guardedButtonPress(Aircraft& aircraft, uint32_t flags) {
    Electric* system = aircraft.electric();
    if (!system) {
        return false;
    }
    // The right click only moves the cover and returns, so it never presses the button, whether
    // the cover is open or closed.
    if (isRightClick(flags)) {
        (system->*moveCover)();
        return true;
    }
    // The cover is read before the press. A left click with the cover closed does nothing and
    // plays no sound, but still returns true.
    if ((system->*coverOpen)()) {
        (system->*press)();
        playClick(aircraft, kClickPushButton);
    }
    return true;
}

// Each battery has one handler per knob half: batterySwitch<1, false> sets battery 1 off and
// batterySwitch<1, true> sets it on.
template <int battery, bool on>
constexpr auto batterySwitch = &controlHandler<&setBattery<battery, on>>;

// All source buttons share toggleSourceSwitch and differ only in the source value passed to it.
template <Electric::SwitchedSource source>
constexpr auto sourceButton =
    &controlHandler<&commandElectric<&Electric::toggleSourceSwitch, kClickPushButton, source>>;

template <auto toggleCommand>
constexpr auto pushHandler = &controlHandler<&commandElectric<toggleCommand, kClickPushButton>>;

template <auto turn, int32_t step>
constexpr auto knobHandler = &controlHandler<&commandElectric<turn, kClickKnob, step>>;

// Both guarded buttons share guardedButtonPress. They differ only in the Electric members that
// read the cover, move it and press the button.
constexpr auto essentialPowerHandler = &controlHandler<
    &guardedButtonPress<&Electric::essentialPowerGuardOpen, &Electric::toggleEssentialPowerGuard,
                        &Electric::toggleEssentialPower>>;
constexpr auto apuFuelShutoffHandler = &controlHandler<
    &guardedButtonPress<&Electric::apuFuelShutoffGuardOpen, &Electric::toggleApuFuelShutoffGuard,
                        &Electric::toggleApuFuelShutoff>>;

// ---- Tooltips.

constexpr std::array<const char*, 2> kBatteryWords{"Off", "Auto"};
// Indexed by gpu.available, so false reads "not Available". Like every word table here, a value
// outside its range or kUnknown gives no text.
constexpr std::array<const char*, 2> kAvailableWords{"not Available", "Available"};
constexpr std::array<const char*, 2> kEssentialWords{"On", "Auto"};
constexpr std::array<const char*, 2> kFuelShutoffWords{"Fuel Off", "Fuel On"};
constexpr std::array<const char*, 3> kApuMasterWords{"Off", "On", "Start"};

// One tooltip argument that names a power source's connected flag as Off or On.
template <auto source>
TooltipArgument switchArgument() {
    return textArgument<partState<source, &electric::PowerSource::connected>, kOffOn>();
}

// The GPU tooltip has two arguments: %1 tells whether ground power is available and %2 whether it
// is connected.
const std::vector<TooltipArgument> kGpuArgs{
    textArgument<partState<&Electric::gpu, &electric::Gpu::available>, kAvailableWords>(),
    switchArgument<&Electric::gpu>()};
const std::vector<TooltipArgument> kApuGeneratorArgs{switchArgument<&Electric::apu>()};
const std::vector<TooltipArgument> kGenerator1Args{switchArgument<&Electric::generator1>()};
const std::vector<TooltipArgument> kGenerator2Args{switchArgument<&Electric::generator2>()};
const std::vector<TooltipArgument> kGenerator3Args{switchArgument<&Electric::generator3>()};
const std::vector<TooltipArgument> kGenerator4Args{switchArgument<&Electric::generator4>()};
// Both avionics tooltips share this two-argument array, and each format string picks its own
// master.
const std::vector<TooltipArgument> kAvionicsArgs{
    textArgument<electricState<&Electric::avionicsMaster1>, kOffOn>(),
    textArgument<electricState<&Electric::avionicsMaster2>, kOffOn>()};

const Tooltip kBattery1Tip{
    "Battery 1 (%1!s!)",
    &stateWord<partState<&Electric::battery1, &electric::Battery::batterySwitch>, kBatteryWords>};
const Tooltip kBattery2Tip{
    "Battery 2 (%1!s!)",
    &stateWord<partState<&Electric::battery2, &electric::Battery::batterySwitch>, kBatteryWords>};
const Tooltip kGpuTip{"GPU (%1!s!, %2!s!)", &kGpuArgs};
const Tooltip kApuGeneratorTip{"APU Generator (%1!s!)", &kApuGeneratorArgs};
const Tooltip kGenerator1Tip{"Generator 1 (%1!s!)", &kGenerator1Args};
const Tooltip kGenerator3Tip{"Generator 3 (%1!s!)", &kGenerator3Args};
const Tooltip kGenerator2Tip{"Generator 2 (%1!s!)", &kGenerator2Args};
const Tooltip kGenerator4Tip{"Generator 4 (%1!s!)", &kGenerator4Args};
const Tooltip kAcPowerTip{"AC Power (%1!s!)",
                          &stateWord<electricState<&Electric::acPowerSwitch>, kOffOn>};
const Tooltip kBackupBatteryTip{
    "Backup Battery (%1!s!)",
    &stateWord<partState<&Electric::backupBattery, &electric::Battery::batterySwitch>, kOffOn>};
const Tooltip kAvionics1Tip{"Avionics Master 1 (%1!s!)", &kAvionicsArgs};
// %2 makes this tooltip show master 2's word from the shared kAvionicsArgs.
const Tooltip kAvionics2Tip{"Avionics Master 2 (%2!s!)", &kAvionicsArgs};
const Tooltip kEssentialTip{
    "Essential Power (%1!s!)",
    &stateWord<electricState<&Electric::essentialPowerAuto>, kEssentialWords>};
// The bus ties and shed buses knobs read their value 0, 1 or 2 as Off, Auto or Override.
const Tooltip kBusTiesTip{"Bus Ties (%1!s!)",
                          &stateWord<electricState<&Electric::busTiesKnob>, kOffAutoOverride>};
const Tooltip kShedBusesTip{"Shed Buses (%1!s!)",
                            &stateWord<electricState<&Electric::shedBusKnob>, kOffAutoOverride>};
const Tooltip kApuFuelTip{
    "APU Fuel Shutoff (%1!s!)",
    &stateWord<partState<&Electric::apu, &electric::Apu::fuelShutoffOpen>, kFuelShutoffWords>};
const Tooltip kApuMasterTip{
    "APU Master (%1!s!)",
    &stateWord<partState<&Electric::apu, &electric::Apu::knob>, kApuMasterWords>};
// With no argument array, the tooltip shows only its text.
const Tooltip kApuStopTip{"APU Stop", nullptr};

// ---- Elements.

constexpr Artwork kBattery1Switch = toggleArtwork("Overhead battery 1 switch");
constexpr Artwork kBattery2Switch = toggleArtwork("Overhead battery 2 switch");
// The AVAIL lamp is 24 wide instead of the default 26.
constexpr Artwork kGpuAvailableLight = lampArtwork("Overhead GPU available light", "AVAIL", 24, 12);
constexpr Artwork kGpuInUseLight = lampArtwork("Overhead GPU in use light", "IN USE");
constexpr Artwork kApuGeneratorLight = lampArtwork("Overhead APU generator light", "OFF");
constexpr Artwork kGenerator1Light = lampArtwork("Overhead generator 1 light", "OFF");
constexpr Artwork kGenerator3Light = lampArtwork("Overhead generator 3 light", "OFF");
constexpr Artwork kGenerator2Light = lampArtwork("Overhead generator 2 light", "OFF");
constexpr Artwork kGenerator4Light = lampArtwork("Overhead generator 4 light", "OFF");
constexpr Artwork kAcPowerLight = lampArtwork("Overhead AC power light", "OFF");
constexpr Artwork kBackupBatteryLight = lampArtwork("Overhead backup battery light", "OFF");
constexpr Artwork kAvionics1Light = lampArtwork("Overhead avionics master 1 light", "OFF");
constexpr Artwork kAvionics2Light = lampArtwork("Overhead avionics master 2 light", "OFF");
// The guarded buttons are painted by paintHingedGuardButton instead of a standard part; litIcon
// chooses their image through guardedIndex.
constexpr Artwork kEssentialButton{
    "Overhead essential power button", 66, 109, 8, paintHingedGuardButton, "ON"};
constexpr Artwork kBusTiesKnob = knobArtwork("Overhead bus ties knob");
constexpr Artwork kShedBusesKnob = knobArtwork("Overhead shed buses knob");
constexpr Artwork kApuFuelButton{
    "Overhead APU fuel shutoff button", 72, 104, 8, paintHingedGuardButton, "SHUT"};
constexpr Artwork kApuMasterKnob = knobArtwork("Overhead APU master knob");

// lamp<state> is the icon callback of an annunciator whose state already holds its power rule.
template <auto state>
constexpr auto lamp = &lampIcon<state>;

// A power source's OFF lamp: lit while the source is not connected and the annunciators have
// power.
template <auto part>
constexpr auto sourceOffLamp = &lampIcon<&partOffLight<part, &electric::PowerSource::connected>>;

// Positions are panel coordinates; the APU fuel shutoff and APU master sit far to the right (x 691
// to 847). Lamps take their index from lamp, while switches, knobs and guarded buttons use
// litIcon, which also follows the panel lights.
std::vector<GaugeElement> electricalElements() {
    return {
        iconElement(kBattery1Switch, 31, 455,
                    &litIcon<partState<&Electric::battery1, &electric::Battery::batterySwitch>,
                             &switchIndex>),
        iconElement(kBattery2Switch, 213, 455,
                    &litIcon<partState<&Electric::battery2, &electric::Battery::batterySwitch>,
                             &switchIndex>),
        iconElement(kGpuAvailableLight, 113, 381, lamp<&gpuAvailableLight>, kImageBright),
        iconElement(kGpuInUseLight, 112, 408, lamp<&gpuInUseLight>, kImageBright),
        iconElement(kApuGeneratorLight, 180, 397, sourceOffLamp<&Electric::apu>, kImageBright),
        iconElement(kGenerator1Light, 45, 295, sourceOffLamp<&Electric::generator1>, kImageBright),
        iconElement(kGenerator3Light, 111, 295, sourceOffLamp<&Electric::generator3>, kImageBright),
        iconElement(kGenerator2Light, 184, 295, sourceOffLamp<&Electric::generator2>, kImageBright),
        iconElement(kGenerator4Light, 248, 295, sourceOffLamp<&Electric::generator4>, kImageBright),
        iconElement(kAcPowerLight, 45, 677, lamp<&offLight<&Electric::acPowerSwitch>>,
                    kImageBright),
        iconElement(
            kBackupBatteryLight, 113, 677,
            lamp<&partOffLight<&Electric::backupBattery, &electric::Battery::batterySwitch>>,
            kImageBright),
        iconElement(kAvionics1Light, 180, 677, lamp<&offLight<&Electric::avionicsMaster1>>,
                    kImageBright),
        iconElement(kAvionics2Light, 247, 677, lamp<&offLight<&Electric::avionicsMaster2>>,
                    kImageBright),
        iconElement(kEssentialButton, 125, 416, &litIcon<&essentialPowerButton, &guardedIndex>),
        iconElement(kBusTiesKnob, 31, 581,
                    &litIcon<electricState<&Electric::busTiesKnob>, &threePositionKnobIcon>),
        iconElement(kShedBusesKnob, 213, 581,
                    &litIcon<electricState<&Electric::shedBusKnob>, &threePositionKnobIcon>),
        iconElement(kApuFuelButton, 847, 118, &litIcon<&apuFuelShutoffButton, &guardedIndex>),
        iconElement(
            kApuMasterKnob, 691, 168,
            &litIcon<partState<&Electric::apu, &electric::Apu::knob>, &threePositionKnobIcon>),
    };
}

// Each box is the control's mouse rectangle. The battery knobs have no middle word because the
// battery switch has two positions; bus ties, shed buses and the APU master turn through three.
std::vector<Control> electricalControls() {
    return {
        knob({38, 458, 55, 55}, "BATT 1", {"OFF", nullptr, "AUTO"}, kBattery1Tip,
             batterySwitch<1, false>, batterySwitch<1, true>),
        knob({222, 458, 55, 55}, "BATT 2", {"OFF", nullptr, "AUTO"}, kBattery2Tip,
             batterySwitch<2, false>, batterySwitch<2, true>),
        pushButtonControl({100, 380, 50, 50}, "GPU", kGpuTip, sourceButton<Electric::kGpuButton>),
        pushButtonControl({168, 380, 50, 50}, "APU GEN", kApuGeneratorTip,
                          sourceButton<Electric::kApuGeneratorSwitch>),
        pushButtonControl({33, 276, 50, 50}, "GEN 1", kGenerator1Tip,
                          sourceButton<Electric::kGenerator1Switch>),
        pushButtonControl({98, 276, 50, 50}, "GEN 3", kGenerator3Tip,
                          sourceButton<Electric::kGenerator3Switch>),
        pushButtonControl({172, 276, 50, 50}, "GEN 2", kGenerator2Tip,
                          sourceButton<Electric::kGenerator2Switch>),
        pushButtonControl({236, 276, 50, 50}, "GEN 4", kGenerator4Tip,
                          sourceButton<Electric::kGenerator4Switch>),
        pushButtonControl({33, 658, 50, 50}, "AC PWR", kAcPowerTip,
                          pushHandler<&Electric::toggleAcPower>),
        pushButtonControl({100, 658, 50, 50}, "BKUP BATT", kBackupBatteryTip,
                          pushHandler<&Electric::toggleBackupBattery>),
        pushButtonControl({166, 658, 50, 50}, "AVNX 1", kAvionics1Tip,
                          pushHandler<&Electric::toggleAvionicsMaster1>),
        pushButtonControl({234, 658, 50, 50}, "AVNX 2", kAvionics2Tip,
                          pushHandler<&Electric::toggleAvionicsMaster2>),
        guardedButton({133, 475, 50, 50}, "ESS PWR", kEssentialTip, essentialPowerHandler),
        knob({38, 584, 55, 55}, "BUS TIES", {"OFF", "AUTO", "OVRD"}, kBusTiesTip,
             knobHandler<&Electric::turnBusTiesKnob, -1>,
             knobHandler<&Electric::turnBusTiesKnob, 1>),
        knob({222, 584, 55, 55}, "SHED BUS", {"OFF", "AUTO", "OVRD"}, kShedBusesTip,
             knobHandler<&Electric::turnShedBusKnob, -1>,
             knobHandler<&Electric::turnShedBusKnob, 1>),
        guardedButton({858, 172, 50, 50}, "FUEL SHUTOFF", kApuFuelTip, apuFuelShutoffHandler),
        knob({700, 170, 55, 55}, "APU MASTER", {"OFF", "ON", "START"}, kApuMasterTip,
             &controlHandler<&turnApuMaster<-1>>, &controlHandler<&turnApuMaster<1>>),
        pushButtonControl({787, 183, 27, 27}, "STOP", kApuStopTip, &controlHandler<&stopApu>),
    };
}

} // namespace

// The first member, the overlay list, is left empty.
Area electricalArea() {
    return {{}, electricalElements(), electricalControls()};
}

} // namespace tavi::overhead

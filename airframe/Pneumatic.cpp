/*
 * Simulates the aircraft's bleed air, air conditioning and the pneumatic side of ice protection,
 * one frame at a time. update() first reads a snapshot of engines, buses, air data and sim time
 * into Inputs, then runs the systems in a fixed order: ice detection, bleed sources and cross
 * bleed, duct temperatures and pressures, packs and cabin, probe heat, anti-ice, EICAS messages
 * and the cockpit's named variables. Each derived state that feeds a message goes through latch()
 * so its changed flag can trigger only that message. The `started` flag stays false until a frame
 * with nonzero sim time, and until then start-up positions and initial temperatures are reapplied
 * every frame.
 */
#include "airframe/Pneumatic.h"

#include "airframe/Electric.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "avionics/Gps.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace tavi {

namespace {

// Registered by index up to kVariableCount, so the order here must match the Variable indices that
// takeRequest() and publish() use.
constexpr const char* kPneumaticVariableNames[] = {
    "TaviIceOvrd",    "TaviIceOvrdDec", "TaviIceOvrdInc", "TaviIceTest",   "TaviIceTestDec",
    "TaviIceTestInc", "TaviXbleed",     "TaviXbleedDec",  "TaviXbleedInc",
};
// Dec before Inc, so serveNamedVariables() serves a knob's decrease request before its increase
// request in the same frame.
constexpr int32_t kKnobSteps[] = {-1, 1};

// Bleed air from the APU, and from an engine: 220 degrees at idle, 40 more at a fifth of the
// thrust lever and 80 more at full lever.
constexpr float kApuBleedTemperature = 200.0f;
constexpr float kIdleBleedTemperature = 220.0f;
constexpr float kFifthLever = 0.2f;
constexpr float kFifthLeverRise = 40.0f;
constexpr float kFullLeverRise = 80.0f;
// Before the first frame an engine's bleed air starts here and warms to its own value.
constexpr float kSettledEngineBleedTemperature = 200.0f;
// Degrees per second.
constexpr float kBleedWarmingRate = 15.0f;
constexpr float kBleedCoolingRate = 10.0f;

// An engine's bleed pressure rises over this N1 range: by 12 psi into its own duct, by 10 psi
// when it feeds both ducts.
constexpr float kLowestDuctN1 = 20.0f;
constexpr float kHighestDuctN1 = 75.0f;
constexpr float kDuctBasePressure = 36.0f;
constexpr float kOwnDuctRise = 12.0f;
constexpr float kBothDuctsRise = 10.0f;
constexpr float kApuOwnDuctPressure = 40.0f;
constexpr float kApuBothDuctsPressure = 38.0f;
// What a starter draws from its own duct and, through the APU, from the other one: slow is on
// the ground or at most 100 kt.
constexpr float kPneumaticSlowAirspeed = 100.0f;
constexpr float kSlowStarterDraw = 15.0f;
constexpr float kSlowOtherDuctDraw = 8.0f;
constexpr float kFastStarterDraw = 9.0f;
constexpr float kFastOtherDuctDraw = 5.0f;
// Psi per second, and how close a duct settles on its target.
constexpr float kDuctRate = 10.0f;
constexpr float kDuctSettleBand = 0.2f;

// The cabin approaches its target with a time constant of 20 s.
constexpr float kCabinResponse = 0.05f;
constexpr float kLowestUnconditionedCabin = -10.0f;
constexpr float kHighestUnconditionedCabin = 30.0f;
// With ice detected pack 1 opens whatever its button says, up to this altitude in feet.
constexpr float kIcePackCeiling = 26400.0f;

constexpr uint32_t kPackFadeMs = 1000;
constexpr int32_t kSilentVolume = -10000;
constexpr int32_t kFadeRange = 10000;

constexpr float kLoadAmps = 5.0f;
constexpr float kDcBus1BaseAmps = 15.0f;
constexpr float kDcBus2BaseAmps = 20.0f;

// Moves the value toward the target by at most the step, never passing it.
float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

// The lever's absolute value is used, so a negative lever warms the air as much as the same
// positive one. Examples: lever 0.1 gives 220 + 20 = 240, lever 0.6 gives 220 + 0.4 * 40 / 0.8 +
// 40 = 280, lever 1.0 gives 300.
float engineBleedTemperature(float throttleLever) {
    const float lever = std::fabs(throttleLever);
    const float rise =
        lever <= kFifthLever
            ? lever * kFifthLeverRise / kFifthLever
            : (lever - kFifthLever) * (kFullLeverRise - kFifthLeverRise) / (1.0f - kFifthLever) +
                  kFifthLeverRise;
    return kIdleBleedTemperature + rise;
}

// Warming is faster than cooling. Example: 200 toward 260 over a 0.5 s frame moves 7.5 degrees to
// 207.5; 260 toward 200 moves only 5 to 255.
float moveBleedTemperature(float temperature, float target, float seconds) {
    const float rate = target > temperature ? kBleedWarmingRate : kBleedCoolingRate;
    return approach(temperature, target, rate * seconds);
}

// How far into the range over which the bleed pressure rises the engine runs, 0..1.
float ductN1Share(float n1Percent) {
    // Clamped, so N1 below 20 gives 0 and above 75 gives 1; N1 47.5 gives 0.5.
    return (std::clamp(n1Percent, kLowestDuctN1, kHighestDuctN1) - kLowestDuctN1) /
           (kHighestDuctN1 - kLowestDuctN1);
}

// Example: N1 47.5 gives 36 + 6 = 42 psi; any N1 up to 20 gives the 36 psi base.
float ownDuctPressure(float n1Percent) {
    return kDuctBasePressure + kOwnDuctRise * ductN1Share(n1Percent);
}

// Example: N1 47.5 gives 36 + 5 = 41 psi; at 75 and above, 46 psi against 48 for the own-duct
// value.
float bothDuctsPressure(float n1Percent) {
    return kDuctBasePressure + kBothDuctsRise * ductN1Share(n1Percent);
}

// Upward the duct stops at its target; downward it may pass it, and the next upward step or
// the settling band brings it back. A duct holds no vacuum.
float moveDuctPressure(float pressure, float target, float step) {
    // Example with step 15: from 40 toward 30 the pressure drops to 25, and the next frame climbs
    // back to 30 and stops there.
    if (pressure < target) {
        pressure = std::min(pressure + step, target);
    } else if (pressure > target) {
        pressure -= step;
    }
    if (std::fabs(pressure - target) < kDuctSettleBand) {
        pressure = target;
    }
    // Starter draw can make the target negative, so the result is floored at zero rather than
    // following the target below it.
    return std::max(pressure, 0.0f);
}

// A pack's start and stop times: it runs when its valve is open and its side supplied.
void notePackRun(bool runs, bool ranBefore, uint32_t now, uint32_t& onTime, uint32_t& offTime) {
    // Only a change of state records a time; a pack that keeps running or keeps stopped leaves
    // both times as they are.
    if (runs && !ranBefore) {
        onTime = now;
    } else if (!runs && ranBefore) {
        offTime = now;
    }
}

// A pack's sound fades in over a second once it runs and out over a second once it stops;
// `since` is the time since it last started or stopped.
void fadePackSound(Aws& aws, SoundId id, bool running, uint32_t since, bool soundOn) {
    // Volumes run from -10000 (silent) upward. With sound off the pack is silent, but it is still
    // started and stopped below.
    int32_t volume = kSilentVolume;
    if (soundOn && running) {
        // Fading in: 250 ms after start gives 250 * 10000 / 1000 - 10000 = -7500; from one second
        // on it plays at the master volume.
        volume = since < kPackFadeMs
                     ? static_cast<int32_t>(since * kFadeRange / kPackFadeMs) + kSilentVolume
                     : aws.masterVolume();
    } else if (soundOn) {
        // Fading out: at 0 ms, the frame it stops, it keeps the master volume; 250 ms later it is
        // at 750 * 10000 / 1000 - 10000 = -2500, and silent from one second on.
        volume = since == 0 ? aws.masterVolume()
                            : static_cast<int32_t>((kPackFadeMs - std::min(since, kPackFadeMs)) *
                                                   kFadeRange / kPackFadeMs) +
                                  kSilentVolume;
    }
    // The volume is set only when it differs, so a steady sound costs no call each frame.
    if (volume != aws.volume(id)) {
        aws.setVolume(id, volume);
    }
    if (running && !aws.isPlaying(id)) {
        aws.playLooped(id, true);
    } else if (!running && since > kPackFadeMs && aws.isPlaying(id)) {
        aws.stop(id);
    }
}

// Knobs of three positions, 0..2.
int32_t steppedKnob(int32_t knob, int32_t step) {
    // Example: a knob at 2 turned by +1 stays at 2; at 0 turned by -1 stays at 0.
    return std::clamp(knob + step, 0, 2);
}

} // namespace

std::string Pneumatic::listText(const char* prefix, std::initializer_list<bool> affected,
                                const char* suffix) {
    const std::string list = eicasUnitList(affected);
    // An empty unit list gives empty text rather than the prefix and suffix alone.
    return list.empty() ? std::string() : prefix + list + suffix;
}

std::string Pneumatic::flagText(bool shown, const char* text) {
    return shown ? std::string(text) : std::string();
}

// Indexed by Button, so the order must match that enumeration; pushButton() toggles whichever
// member the entry points to.
const std::array<bool Pneumatic::*, Pneumatic::kButtonCount> Pneumatic::kButtonSwitches{
    &Pneumatic::bleed1Switch,         &Pneumatic::bleed2Switch,
    &Pneumatic::apuBleedSwitch,       &Pneumatic::pack1Switch,
    &Pneumatic::pack2Switch,          &Pneumatic::gasperFanSwitch,
    &Pneumatic::recirculationSwitch,  &Pneumatic::pitot1Switch,
    &Pneumatic::pitot2Switch,         &Pneumatic::pitot3Switch,
    &Pneumatic::engine1AntiIceSwitch, &Pneumatic::engine2AntiIceSwitch,
    &Pneumatic::wingAntiIceSwitch,    &Pneumatic::stabAntiIceSwitch,
    &Pneumatic::windshield1AntiIce,   &Pneumatic::windshield2AntiIce,
};

Pneumatic::Pneumatic() {
    // -1 marks every named variable as not yet registered.
    variableIds.fill(-1);
}

void Pneumatic::loadSettings(Aircraft& aircraft) {
    // The start-up state comes from the aircraft's ini, section Startup, and defaults to "0".
    startupMode =
        platform::profile::parseInt(aircraft.readIniString("Startup", "startupMode", "0"));
}

void Pneumatic::pushButton(Button button) {
    // A push toggles the button, so two pushes in a row leave it as it was.
    bool& on = this->*kButtonSwitches[button];
    on = !on;
}

void Pneumatic::turnCrossBleedKnob(int32_t step) {
    crossBleedKnob_ = steppedKnob(crossBleedKnob_, step);
}

void Pneumatic::turnAntiIceOverrideKnob(int32_t step) {
    antiIceOverrideKnob_ = steppedKnob(antiIceOverrideKnob_, step);
}

void Pneumatic::setCabinTemperature(float value) {
    // Non-finite values are ignored and the previous selection stays; others are held to the
    // selectable range.
    if (std::isfinite(value)) {
        cabinTemperatureSelected_ =
            std::clamp(value, kLowestSelectedTemperature, kHighestSelectedTemperature);
    }
}

void Pneumatic::setCockpitTemperature(float value) {
    if (std::isfinite(value)) {
        cockpitTemperatureSelected_ =
            std::clamp(value, kLowestSelectedTemperature, kHighestSelectedTemperature);
    }
}

bool Pneumatic::anyAntiIceOn() const {
    return stabAntiIceValveOpen() || wingAntiIceValveOpen() || engine1AntiIceValveOpen() ||
           engine2AntiIceValveOpen();
}

bool Pneumatic::engine1AntiIceValveOpen() const {
    // A valve counts as open only when its button is on and the matching anti-ice state is also
    // on.
    return engine1AntiIceSwitch && engine1AntiIceOn;
}

bool Pneumatic::engine2AntiIceValveOpen() const {
    return engine2AntiIceSwitch && engine2AntiIceOn;
}

bool Pneumatic::wingAntiIceValveOpen() const {
    return wingAntiIceSwitch && wingAntiIceOn;
}

bool Pneumatic::stabAntiIceValveOpen() const {
    return stabAntiIceSwitch && stabAntiIceOn;
}

void Pneumatic::update(Aircraft& aircraft) {
    // Reading inputs comes first because it also refreshes the engine anti-ice states and the lamp
    // power that later steps use.
    const Inputs in = readInputs(aircraft);
    if (!started) {
        applyStartupPositions();
    }
    // Ice detection runs before the bleed air and packs, since the pack 1 valve opens on detected
    // ice.
    updateIceDetection(in);
    // Bleed air runs before air conditioning: a pack runs only when its side is supplied.
    updateBleedAir(in);
    updateAirConditioning(aircraft, in);
    updateProbeHeat(in);
    updateAntiIce(in);
    // Messages come after every system so that each changed flag set this frame is seen.
    updateEicasMessages(aircraft, in);
    serveNamedVariables(aircraft);
    // With sim time still at zero the next frame is again a first frame, repeating start-up
    // positions and initial temperatures.
    if (!started && in.now != 0) {
        started = true;
    }
}

Pneumatic::EngineInputs Pneumatic::readEngine(const JetEngine* engine) {
    EngineInputs inputs;
    // A missing engine leaves the default inputs unchanged.
    if (engine) {
        inputs.combustion = engine->combustion;
        inputs.starterEngaged = engine->starterEngaged;
        inputs.startActive = engine->startActive;
        inputs.antiIceOn = engine->antiIceOn;
        inputs.n1Percent = engine->n1Percent;
        inputs.n2Percent = engine->n2Percent;
        inputs.throttleLever = engine->throttleLever;
    }
    return inputs;
}

Pneumatic::Inputs Pneumatic::readInputs(Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    const JetEngine* engine1 = aircraft.engine1();
    const JetEngine* engine2 = aircraft.engine2();
    engine1AntiIceOn = engine1 && engine1->antiIceOn;
    engine2AntiIceOn = engine2 && engine2->antiIceOn;
    lampPower = electric && electric->annunciatorPower();
    Inputs in;
    in.engine1System = engine1;
    in.engine2System = engine2;
    in.now = aircraft.simTimeMs;
    // A negative frame delta counts as zero time; 50 ms becomes 0.05 s.
    in.seconds = static_cast<float>(std::max(aircraft.frameDeltaMs, 0)) * 0.001f;
    if (electric) {
        in.dcBus1Powered = electric->isPowered(Electric::kDcBus1);
        in.dcBus2Powered = electric->isPowered(Electric::kDcBus2);
        in.essentialBus1Powered = electric->isPowered(Electric::kEssentialBus1);
        in.apuRunning = electric->apu.state == Electric::Apu::kRunning;
    }
    if (const Ahrs* ahrs = aircraft.ahrs()) {
        in.onGround = ahrs->onGround;
    }
    if (const Adc* adc = aircraft.adc()) {
        in.totalAirTemperature = adc->lastMeasuredTotalAirTemperature();
        in.indicatedAirspeed = adc->indicatedAirspeed;
        in.indicatedAltitude = adc->indicatedAltitude;
        // Messages are suppressed during the takeoff and landing phases; updateAirMessages() then
        // sends empty text.
        in.messagesInhibited =
            adc->flightPhase == kTakeoffPhase || adc->flightPhase == kLandingPhase;
        in.flightPhaseChanged = adc->flightPhaseChanged;
    }
    if (const Mechanisation* mechanisation = aircraft.mechanisation()) {
        in.parkingBrake = mechanisation->parkingBrake;
    }
    // Without a working GPS the aircraft moves in the air and stands on the ground, so that the
    // anti-ice in Auto keeps protecting in flight.
    in.groundSpeed =
        gpsGroundSpeed(aircraft).value_or(in.onGround ? 0.0f : std::numeric_limits<float>::max());
    in.pitotHeatOn = aircraft.tokens.isOn(kPitotHeatToken);
    in.structuralDeiceOn = aircraft.tokens.isOn(kStructuralDeiceToken);
    in.soundOn = aircraft.simState.isSoundOn();
    in.engine1 = readEngine(engine1);
    in.engine2 = readEngine(engine2);
    return in;
}

// The buttons as the chosen start-up state leaves them; the APU bleed stays as it is when the
// aircraft is cold and dark.
void Pneumatic::applyStartupPositions() {
    // Mode 0 is cold and dark, mode 1 has the APU bleed and windshield heat on with bleeds and
    // packs off, and every other mode has engines running with bleeds and packs on and the APU
    // bleed off.
    const bool enginesRunning = startupMode != 0 && startupMode != 1;
    windshield1AntiIce = windshield2AntiIce = startupMode != 0;
    bleed1Switch = bleed2Switch = pack1Switch = pack2Switch = enginesRunning;
    if (startupMode == 1) {
        apuBleedSwitch = true;
    } else if (enginesRunning) {
        apuBleedSwitch = false;
    }
}

Pneumatic::BleedSources Pneumatic::bleedSources(const Inputs& in) const {
    BleedSources bleeds;
    // An engine counts as a bleed source only while it burns fuel and its bleed button is on.
    bleeds.engine1 = in.engine1.combustion && bleed1Switch;
    bleeds.engine2 = in.engine2.combustion && bleed2Switch;
    bleeds.apu = in.apuRunning && apuBleedSwitch;
    return bleeds;
}

void Pneumatic::updateBleedAir(const Inputs& in) {
    const BleedSources bleeds = bleedSources(in);
    // Choosing the sources sets the supplied sides and the APU bleed valve that the temperature
    // and pressure steps read, so it must come first.
    const bool open = chooseSources(in, bleeds);
    // The latch keeps the CROSS BLD OPEN advisory in step with the valve.
    latch(crossBleedOpen_, crossBleedOpenChanged, open);
    updateBleedTemperatures(in, bleeds);
    updateBleedFaults(in);
    updateDuctPressures(in, bleeds, open);
}

// Returns whether the cross bleed is open. In Open, both sides are supplied by any source and the
// APU valve opens only when no engine bleeds. In Closed, the APU can feed only side 1 and only
// without engine 1 bleeding.
bool Pneumatic::chooseSources(const Inputs& in, const BleedSources& bleeds) {
    const bool anyEngine = bleeds.engineCount() > 0;
    if (crossBleedKnob_ == kCrossBleedOpen) {
        side1Supplied = side2Supplied = anyEngine || bleeds.apu;
        apuBleedValveOpen_ = bleeds.apu && !anyEngine;
        return true;
    }
    if (crossBleedKnob_ == kCrossBleedClosed) {
        side1Supplied = bleeds.engine1 || bleeds.apu;
        side2Supplied = bleeds.engine2;
        apuBleedValveOpen_ = bleeds.apu && !bleeds.engine1;
        return false;
    }
    // Auto: one engine feeds both sides; two engines share their air only for the anti-ice;
    // the APU feeds side 2 only for an engine 2 start or the anti-ice.
    if (anyEngine) {
        side1Supplied = side2Supplied = true;
        apuBleedValveOpen_ = false;
        return bleeds.engineCount() == 1 || anyAntiIceOn();
    }
    side1Supplied = bleeds.apu;
    // Example: APU only with engine 2 starting opens the cross bleed and supplies side 2; without
    // a start or anti-ice, side 2 gets no air.
    side2Supplied = bleeds.apu && (in.engine2.startActive || anyAntiIceOn());
    apuBleedValveOpen_ = bleeds.apu;
    return side2Supplied;
}

void Pneumatic::updateBleedTemperatures(const Inputs& in, const BleedSources& bleeds) {
    const float tat = in.totalAirTemperature;
    const float engine1Air = engineBleedTemperature(in.engine1.throttleLever);
    const float engine2Air = engineBleedTemperature(in.engine2.throttleLever);
    // One rule for both ducts, whatever supplies them: a duct carries its own engine's air, else
    // the air that reaches it from the APU or through the cross bleed from the other engine, and
    // the outside air when nothing supplies it.
    auto ductAir = [&](bool ownEngine, float ownAir, bool supplied, bool otherEngine,
                       float otherAir) {
        if (ownEngine) {
            return ownAir;
        }
        if (!supplied) {
            return tat;
        }
        // Reached only for a supplied duct without its own engine, so an open APU valve means the
        // APU feeds it.
        if (apuBleedValveOpen_) {
            return kApuBleedTemperature;
        }
        return otherEngine ? otherAir : tat;
    };
    const float target1 =
        ductAir(bleeds.engine1, engine1Air, side1Supplied, bleeds.engine2, engine2Air);
    const float target2 =
        ductAir(bleeds.engine2, engine2Air, side2Supplied, bleeds.engine1, engine1Air);
    // Before the first frame a bleeding engine's duct starts at 200 and any other at the outside
    // air, then still moves toward its target below.
    if (!started) {
        bleedTemperature1_ = bleeds.engine1 ? kSettledEngineBleedTemperature : tat;
        bleedTemperature2_ = bleeds.engine2 ? kSettledEngineBleedTemperature : tat;
    }
    bleedTemperature1_ = moveBleedTemperature(bleedTemperature1_, target1, in.seconds);
    bleedTemperature2_ = moveBleedTemperature(bleedTemperature2_, target2, in.seconds);
}

void Pneumatic::updateBleedFaults(const Inputs& in) {
    if (in.essentialBus1Powered) {
        // The valve follows the knob only while essential bus 1 has power; without power it stays
        // where it was, so turning the knob then raises CROSS BLD FAIL.
        crossBleedValve_ = crossBleedKnob_;
    }
    latch(crossBleedFail, crossBleedFailChanged, crossBleedValve_ != crossBleedKnob_);
    // The switch-off caution needs the knob in Closed, the parking brake released and at least one
    // engine burning.
    latch(crossBleedSwitchOff, crossBleedSwitchOffChanged,
          crossBleedKnob_ == kCrossBleedClosed && in.parkingBrake == 0.0f &&
              (in.engine1.combustion || in.engine2.combustion));
    // A bleed button off in the air is flagged except while that engine is starting.
    latch(bleed1ValveClosed, bleed1ValveClosedChanged,
          !bleed1Switch && !in.onGround && !in.engine1.startActive);
    latch(bleed2ValveClosed, bleed2ValveClosedChanged,
          !bleed2Switch && !in.onGround && !in.engine2.startActive);
}

void Pneumatic::updateDuctPressures(const Inputs& in, const BleedSources& bleeds, bool open) {
    // A single bleeding engine feeds both ducts through the open cross bleed.
    const bool oneEngineFeedsBoth = open && bleeds.engineCount() == 1;
    // Uses engine 2's N1 when engine 1 is not bleeding; it matters only when a single engine feeds
    // both ducts.
    const float shared =
        bothDuctsPressure(bleeds.engine1 ? in.engine1.n1Percent : in.engine2.n1Percent);
    float target1 = 0.0f;
    // A bleeding engine keeps its own duct at the own-duct value unless the cross bleed is open
    // with the other engine not bleeding. Example: engine 1 alone at N1 75 through an open cross
    // bleed puts 46 psi in both ducts.
    if (bleeds.engine1 && (!open || bleeds.engine2)) {
        target1 = ownDuctPressure(in.engine1.n1Percent);
    } else if (apuBleedValveOpen_ && !open) {
        target1 = kApuOwnDuctPressure;
    } else if (oneEngineFeedsBoth) {
        target1 = shared;
    } else if (apuBleedValveOpen_) {
        target1 = kApuBothDuctsPressure;
    }
    float target2 = 0.0f;
    if (bleeds.engine2 && (!open || bleeds.engine1)) {
        target2 = ownDuctPressure(in.engine2.n1Percent);
    } else if (oneEngineFeedsBoth) {
        target2 = shared;
    } else if (apuBleedValveOpen_ && open) {
        target2 = kApuBothDuctsPressure;
    }
    // Starter draw lowers the targets before the ducts move, so the stored targets include it.
    drawStarterAir(in, target1, target2);
    const float step = kDuctRate * in.seconds;
    ductPressure1 = moveDuctPressure(ductPressure1, target1, step);
    ductPressure2 = moveDuctPressure(ductPressure2, target2, step);
    ductPressureTarget1 = target1;
    ductPressureTarget2 = target2;
}

// An engaged starter lowers its own duct's pressure and, with the APU bleed button on, the
// other duct's too.
void Pneumatic::drawStarterAir(const Inputs& in, float& target1, float& target2) const {
    // The ground or at most 100 kt counts as slow; slow draws more.
    const bool slow = in.onGround || in.indicatedAirspeed <= kPneumaticSlowAirspeed;
    const float ownDraw = slow ? kSlowStarterDraw : kFastStarterDraw;
    const float otherDraw = slow ? kSlowOtherDuctDraw : kFastOtherDuctDraw;
    if (in.engine1.starterEngaged) {
        target1 -= ownDraw;
        // The other duct's draw depends on the APU bleed button, not on the valve. Example: on the
        // ground with the APU feeding both ducts at 38 psi and starter 2 engaged, duct 2 aims at
        // 23 psi and duct 1 at 30.
        if (apuBleedSwitch) {
            target2 -= otherDraw;
        }
    }
    if (in.engine2.starterEngaged) {
        target2 -= ownDraw;
        if (apuBleedSwitch) {
            target1 -= otherDraw;
        }
    }
}

void Pneumatic::updateAirConditioning(Aircraft& aircraft, const Inputs& in) {
    // The gasper fan needs DC bus 2; on the ground it runs whatever its button says.
    gasperFanRunning_ = in.dcBus2Powered && (in.onGround || gasperFanSwitch);
    // Pack valves are decided before the cabin temperatures and sounds that depend on which packs
    // run.
    updatePackValves(in);
    updateCabinTemperatures(in);
    if (Aws* aws = aircraft.aws()) {
        fadePackSound(*aws, sounds::kPack1Running, pack1Runs(),
                      in.now - (pack1Runs() ? pack1OnTime : pack1OffTime), in.soundOn);
        fadePackSound(*aws, sounds::kPack2Running, pack2Runs(),
                      in.now - (pack2Runs() ? pack2OnTime : pack2OffTime), in.soundOn);
    }
}

// Without a pack running the cabin and cockpit drift toward the outside air.
void Pneumatic::updateCabinTemperatures(const Inputs& in) {
    const bool supplied = side1Supplied || side2Supplied;
    // The packs condition the air, not the bleed behind their closed valves: with both packs off
    // nothing brings the cabin to its selected temperature.
    const bool conditioned = started ? packsRunning() > 0 : supplied;
    const float tat = in.totalAirTemperature;
    if (!started && conditioned) {
        cabinTemperature_ = cabinTemperatureSelected_;
        cockpitTemperature_ = cockpitTemperatureSelected_;
    } else if (!started) {
        // An unconditioned cabin starts at the outside air held to -10..30; outside air at -40
        // starts it at -10.
        cabinTemperature_ = cockpitTemperature_ =
            std::clamp(tat, kLowestUnconditionedCabin, kHighestUnconditionedCabin);
    }
    // A first-order lag: a 0.5 s frame closes 2.5% of the gap, moving a 10 degree cabin toward 22
    // by 0.3. Held to 1 so a frame of 20 s or more lands on the target rather than past it.
    const float share = std::min(in.seconds * kCabinResponse, 1.0f);
    cabinTemperature_ +=
        ((conditioned ? cabinTemperatureSelected_ : tat) - cabinTemperature_) * share;
    cockpitTemperature_ +=
        ((conditioned ? cockpitTemperatureSelected_ : tat) - cockpitTemperature_) * share;
}

void Pneumatic::updatePackValves(const Inputs& in) {
    // Detected ice opens pack 1 up to 26400 ft whatever its button says; pack 2 follows only its
    // button.
    const bool open1 = (iceDetected() && in.indicatedAltitude <= kIcePackCeiling) || pack1Switch;
    const bool open2 = pack2Switch;
    // A pack runs when its valve is open and its side of the duct is supplied.
    notePackRun(open1 && side1Supplied, pack1Runs(), in.now, pack1OnTime, pack1OffTime);
    notePackRun(open2 && side2Supplied, pack2Runs(), in.now, pack2OnTime, pack2OffTime);
    latch(pack1ValveOpen, pack1ValveOpenChanged, open1);
    latch(pack2ValveOpen, pack2ValveOpenChanged, open2);
}

void Pneumatic::updateEicasMessages(Aircraft& aircraft, const Inputs& in) {
    EicasDau* eicasDau = aircraft.eicasDau();
    // Every message is sent again when EICAS power returns, before the first frame and when the
    // flight phase changes; otherwise each only when its own latch changed.
    const bool all = eicasPower.poweredAgain(eicasDau) || !started || in.flightPhaseChanged;
    updateAirMessages(eicasDau, in, all);
    updateProbeHeatMessages(eicasDau, in, all);
    updateAntiIceMessages(eicasDau, in, all);
    updateIceDetectionMessages(eicasDau, in, all);
}

void Pneumatic::updateAirMessages(EicasDau* eicasDau, const Inputs& in, bool all) const {
    const bool shown = !in.messagesInhibited;
    const uint32_t now = in.now;
    if (all || bleed1LowTempChanged || bleed2LowTempChanged) {
        showEicasMessage(
            eicasDau, now, kEicasCaution, kBleedLowTempMessage,
            listText("BLD ", {shown && bleed1LowTemp, shown && bleed2LowTemp}, " LOW TEMP"));
    }
    if (all || crossBleedFailChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kCrossBleedFailMessage,
                         flagText(shown && crossBleedFail, "CROSS BLD FAIL"));
    }
    if (all || crossBleedSwitchOffChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kCrossBleedSwitchOffMessage,
                         flagText(shown && crossBleedSwitchOff, "CROSS BLD SW OFF"));
    }
    if (all || bleed1ValveClosedChanged || bleed2ValveClosedChanged) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kBleedValveClosedMessage,
                         listText("BLD ", {shown && bleed1ValveClosed, shown && bleed2ValveClosed},
                                  " VLV CLSD"));
    }
    if (all || crossBleedOpenChanged) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kCrossBleedOpenMessage,
                         flagText(shown && crossBleedOpen_, "CROSS BLD OPEN"));
    }
    if (all || pack1ValveOpenChanged || pack2ValveOpenChanged) {
        // PACK VLV CLSD lists closed pack valves only in the air.
        const bool airborne = shown && !in.onGround;
        showEicasMessage(eicasDau, now, kEicasAdvisory, kPackValveClosedMessage,
                         listText("PACK ",
                                  {airborne && !pack1ValveOpen, airborne && !pack2ValveOpen},
                                  " VLV CLSD"));
    }
}

void Pneumatic::addElectricLoad(Aircraft& aircraft, BusLoads& loads) {
    // Engine states are read directly rather than from the frame's Inputs, so loads can be summed
    // apart from update().
    const EngineInputs e1 = readEngine(aircraft.engine1());
    const EngineInputs e2 = readEngine(aircraft.engine2());
    addAirLoads(e1, e2, loads);
    addIceProtectionLoads(e1, e2, loads);
}

void Pneumatic::addAirLoads(const EngineInputs& e1, const EngineInputs& e2, BusLoads& loads) const {
    if (gasperFanRunning_) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    if (recirculationSwitch) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    if (pack1ValveOpen) {
        loads[Electric::kDcBus1] += kLoadAmps;
    }
    if (pack2ValveOpen) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    // Essential bus 1 always carries 5 A; with only the APU valve open it carries 15 A, and engine
    // 1 burning without the APU valve makes it 10 A.
    loads[Electric::kEssentialBus1] += kLoadAmps;
    if (e1.combustion || apuBleedValveOpen_) {
        loads[Electric::kEssentialBus1] += kLoadAmps;
    }
    if (e2.combustion) {
        loads[Electric::kEssentialBus2] += kLoadAmps;
    }
    if (apuBleedValveOpen_) {
        loads[Electric::kEssentialBus1] += kLoadAmps;
        loads[Electric::kEssentialBus2] += kLoadAmps;
    }
    // Base loads on DC bus 1 and DC bus 2 are added whatever the switches.
    loads[Electric::kDcBus1] += kDcBus1BaseAmps;
    loads[Electric::kDcBus2] += kDcBus2BaseAmps;
}

void Pneumatic::addIceProtectionLoads(const EngineInputs& e1, const EngineInputs& e2,
                                      BusLoads& loads) const {
    // The pitot 3 button adds no load here; either pitot 1 or pitot 2 adds a further 5 A on DC bus
    // 2.
    if (pitot1Switch) {
        loads[Electric::kDcBus1] += kLoadAmps;
    }
    if (pitot2Switch) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    if (pitot1Switch || pitot2Switch) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    loads[Electric::kDcBus1] += kLoadAmps;
    loads[Electric::kDcBus2] += kLoadAmps;
    if (e1.antiIceOn) {
        loads[Electric::kDcBus1] += kLoadAmps;
    }
    if (e2.antiIceOn) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    // Wing and stab anti-ice share one 5 A load on each DC bus, whether one or both are on.
    if (wingAntiIceOn || stabAntiIceOn) {
        loads[Electric::kDcBus1] += kLoadAmps;
        loads[Electric::kDcBus2] += kLoadAmps;
    }
    if (windshield1AntiIce) {
        loads[Electric::kDcBus1] += kLoadAmps;
    }
    if (windshield2AntiIce) {
        // Windshield 2 heat is carried by the shed bus 2.
        loads[Electric::kShedBus2] += kLoadAmps;
    }
}

bool Pneumatic::takeRequest(Variable variable) const {
    // Meaningful only after registerNamedVariables(); before that the id is still -1.
    return tavi::takeRequest(variableIds[variable]);
}

void Pneumatic::publish(Variable variable, int32_t value) const {
    panelServices().writeNamedVariable(variableIds[variable], value);
}

void Pneumatic::clickKnob(Aircraft& aircraft) const {
    if (Aws* aws = aircraft.aws()) {
        aws->play(sounds::kKnobClick, true);
    }
}

void Pneumatic::registerNamedVariables() {
    // Registration happens once; later calls return at once.
    if (namedVariablesRegistered) {
        return;
    }
    for (std::size_t i = 0; i < kVariableCount; ++i) {
        variableIds[i] = panelServices().registerNamedVariable(kPneumaticVariableNames[i]);
    }
    namedVariablesRegistered = true;
}

// Each knob takes its Dec request, then its Inc request, each with a click; then it is
// published.
void Pneumatic::serveNamedVariables(Aircraft& aircraft) {
    // Registering first ensures every id is valid before requests are taken.
    registerNamedVariables();
    // Both requests in one frame cancel out: a knob at 1 goes to 0 and back to 1, with two clicks.
    for (const int32_t step : kKnobSteps) {
        if (takeRequest(step < 0 ? kIceOvrdDec : kIceOvrdInc)) {
            turnAntiIceOverrideKnob(step);
            clickKnob(aircraft);
        }
    }
    // Each knob is published every frame, whether or not a request was taken.
    publish(kIceOvrd, antiIceOverrideKnob_);
    for (const int32_t step : kKnobSteps) {
        if (takeRequest(step < 0 ? kIceTestDec : kIceTestInc)) {
            // The ice test knob changes through setIceDetectionTest(), not directly, with the new
            // position held to 0..2.
            setIceDetectionTest(aircraft, steppedKnob(iceDetectionTestKnob_, step));
            clickKnob(aircraft);
        }
    }
    publish(kIceTest, iceDetectionTestKnob_);
    for (const int32_t step : kKnobSteps) {
        if (takeRequest(step < 0 ? kXbleedDec : kXbleedInc)) {
            turnCrossBleedKnob(step);
            clickKnob(aircraft);
        }
    }
    publish(kXbleed, crossBleedKnob_);
}

} // namespace tavi

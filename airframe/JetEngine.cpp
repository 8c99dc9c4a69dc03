/*
 * Turns the simulator's engine into cockpit indications and runs the engine's controls in a fixed
 * order each frame. The order is: read the neighbours' inputs, apply the startup state while the
 * flight has not begun, mirror and range-check the simulator values, keep the FADEC channels and
 * ignitors, introduce fuel, run the start sequence, smooth N1, N2 and ITT after light-off, and
 * serve the knob variables for the panel. The methods share state across frames: startActive, the
 * fuel-check baseline, combustionStartTime, the knob times and the light-off filters. Every
 * command reaches the simulator as a key event of this engine.
 */
#include "airframe/JetEngine.h"

#include "airframe/Electric.h"
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/Pneumatic.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Aws.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "core/ValueRanges.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavi {

namespace {
// The fuel-lever events of consecutive engines lie five apart.
constexpr uint32_t kFuelEventStride = 5;

// The simulator's throttle units at full forward; mirrorSimulator multiplies the lever fraction by
// this, so a lever of 0.5 gives 8192.
constexpr double kThrottleFullUnits = 16384.0;
// The STOP knob counts the throttle as at idle for lever fractions from 0 up to and including
// 0.05, so 0.04 is idle while 0.3 and any reverse value are not.
constexpr float kIdleThrottleLimit = 0.05f;
// The ground fuel introduction watches N2 from here on.
constexpr float kFuelCheckN2 = 20.0f;
// N2 counts as still rising on the starter while it gains more than this over a check period.
constexpr float kFuelCheckRise = 1.5f;
// On the ground, fuel is only considered once at least this long has passed since the last N2
// baseline was taken.
constexpr uint32_t kFuelCheckPeriodMs = 5000;
// With combustion, the start sequence ends from this N2 on.
constexpr float kStartCompleteN2 = 56.0f;
// Below this N2 the starter is engaged whatever the duct pressure.
constexpr float kStarterCutInN2 = 14.0f;
// Knots; an airspeed at or below this counts as slow even in flight.
constexpr float kSlowAirspeed = 100.0f;
// Duct pressures, psi, that a start needs slow (on the ground or at low speed) and fast.
constexpr float kSlowStartAirPressure = 13.0f;
// Needed only above 100 kt in flight; either the duct pressure or its target may reach it.
constexpr float kFastStartAirPressure = 10.0f;
// The duct pressure the starter needs once N2 is at 14 % or more, slow and fast.
constexpr float kSlowStarterPressure = 20.0f;
constexpr float kFastStarterPressure = 15.0f;
// START springs back to RUN only once more than this has passed, so from 501 ms on.
constexpr uint32_t kStartSpringBackMs = 500;
// In RUN, the start-air and starter checks wait until more than this has passed since the knob
// last moved.
constexpr uint32_t kStartAirCheckDelayMs = 3000;
// The check is strictly greater, so the FADEC knob returns to NEUTRAL from 500 ms on.
constexpr uint32_t kFadecControlSpringBackMs = 499;
constexpr double kLightOffN1N2LagSeconds = 12.0;
constexpr double kLightOffIttLagSeconds = 2.0;
// From this pressure up the gauge factor is a flat 1.3.
constexpr float kOilPressureScaleLimit = 50.0f;
constexpr float kOilPressureBlendFrom = 25.0f;
// The oil quantity at 100 %: a reading of 60 % gives 9.
constexpr float kOilCapacity = 15.0f;

// What the engine's sensors measure; a value past these is a dead sensor's.
constexpr double kSpeedSensorLimit = 150.0;
constexpr double kIttSensorLowest = -100.0;
constexpr double kIttSensorHighest = 1500.0;
constexpr double kFuelFlowSensorLimit = 20000.0;
constexpr double kOilPressureSensorLimit = 300.0;
constexpr double kOilTemperatureSensorLowest = -100.0;
constexpr double kOilTemperatureSensorHighest = 300.0;
constexpr double kPercentSensorLimit = 100.0;
constexpr double kVibrationSensorLimit = 100.0;

// The named variables: the stem, then the engine's digit, then the suffix.
struct VariableName {
    const char* stem;
    const char* suffix;
};
// Indexed by the Variable enum in serveNamedVariables, so the order must match it entry for entry;
// engine 2's kIgnitionDec becomes "TaviIgnition2Dec".
constexpr std::array<VariableName, 11> kEngineVariableNames = {{
    {"TaviIgnition", ""},
    {"TaviIgnition", "Dec"},
    {"TaviIgnition", "Inc"},
    {"TaviCover", ""},
    {"TaviCover", "Click"},
    {"TaviEngControl", ""},
    {"TaviEngControl", "Dec"},
    {"TaviEngControl", "Inc"},
    {"TaviFadecControl", ""},
    {"TaviFadecControl", "Dec"},
    {"TaviFadecControl", "Inc"},
}};

// Each light-off filter starts fresh; smoothLightOff overwrites its time constant every frame, and
// resetSmoothing seeds its output.
DigitalFilter lightOffFilter() {
    return DigitalFilter(DigitalFilter::Law::FirstOrderLag, 1.0, 1, 0.0);
}

// A simulator value as a 32-bit integer, truncated toward zero; out of range or not a number
// gives the nearest bound or 0.
int32_t truncateToInt32(double value) {
    // A NaN has no integer value, and casting one, like casting a value outside the int32 range,
    // is undefined in C++; hence the 0 and the clamp.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The oil pressure the gauge shows: low pressures are scaled up most.
float scaledOilPressure(float psi) {
    // Pressures above 50 psi are scaled with the 50-psi factor. For example, 10 psi gives (40 ×
    // 1.7 / 50 + 1.3) × 10 = 26.6, 50 psi gives 65 and 80 psi gives 104.
    const float scaled = std::min(psi, kOilPressureScaleLimit);
    return ((kOilPressureScaleLimit - scaled) * 1.7f / kOilPressureScaleLimit + 1.3f) * psi;
}

// The scale falls so fast towards 50 psi that, taken alone, the shown pressure would drop while
// the pressure rises from 44 psi: from 25 psi on the gauge goes straight to its 50-psi reading.
float shownOilPressure(float psi) {
    if (psi <= kOilPressureBlendFrom || psi >= kOilPressureScaleLimit) {
        return scaledOilPressure(psi);
    }
    // Between 25 and 50 psi the reading runs straight from 53.75 to 65; 37.5 psi shows 59.375.
    const float low = scaledOilPressure(kOilPressureBlendFrom);
    const float high = scaledOilPressure(kOilPressureScaleLimit);
    return low + (high - low) * (psi - kOilPressureBlendFrom) /
                     (kOilPressureScaleLimit - kOilPressureBlendFrom);
}

// A temperature shown never below the air's: the simulator gives a cold engine's as 0. A dead
// sensor stays dead, never taking the air's temperature as its own, and a dead air temperature
// leaves the engine's own reading as it is.
float notBelowAir(float totalAirTemperature, float sensor) {
    if (!std::isfinite(totalAirTemperature) || std::isnan(sensor)) {
        return sensor;
    }
    return std::max(totalAirTemperature, sensor);
}

// Engine 1's names end in "1", every other engine's in "2".
std::string variableName(const VariableName& name, int32_t engineNumber) {
    return std::string(name.stem) + (engineNumber == 1 ? "1" : "2") + name.suffix;
}

// Plays only when the aircraft has an Aws.
void playKnobClick(Aircraft& aircraft) {
    if (Aws* aws = aircraft.aws()) {
        aws->play(sounds::kKnobClick, true);
    }
}

} // namespace

// The simulator variables are listed in SimVariable order, because they are indexed by that enum.
// The starter, throttle and anti-ice events of consecutive engines are consecutive ids, while the
// fuel events step by five, so engine 2's cut-off event is engine 1's plus 5.
JetEngine::JetEngine(int32_t number)
    : engineNumber_(number), n1Filter(lightOffFilter()), n2Filter(lightOffFilter()),
      ittFilter(lightOffFilter()),
      simVariables{
          SimVar("TURB ENG N1", "PERCENT", number),
          SimVar("TURB ENG N2", "PERCENT", number),
          SimVar("GENERAL ENG THROTTLE LEVER POSITION", "NUMBER", number),
          SimVar("TURB ENG CORRECTED N1", "PERCENT", number),
          SimVar("TURB ENG CORRECTED N2", "PERCENT", number),
          SimVar("TURB ENG ITT", "CELSIUS", number),
          SimVar("TURB ENG FUEL FLOW PPH", "PPH", number),
          SimVar("ENG OIL PRESSURE", "PSI", number),
          SimVar("ENG OIL TEMPERATURE", "CELSIUS", number),
          SimVar("ENG OIL QUANTITY", "PERCENT", number),
          SimVar("TURB ENG VIBRATION", "NUMBER", number),
          SimVar("GENERAL ENG STARTER", "BOOL", number),
          SimVar("GENERAL ENG COMBUSTION", "BOOL", number),
          SimVar("GENERAL ENG GENERATOR ACTIVE", "BOOL", number),
          SimVar("ENG ANTI ICE", "BOOL", number),
          SimVar("GENERAL ENG MIXTURE LEVER POSITION", "NUMBER", number),
          SimVar("ENG FAILED", "BOOL", number),
      },
      starterToggleEvent(kEngine1StarterToggleEvent + static_cast<uint32_t>(number - 1)),
      fuelCutoffEvent(kEngine1FuelCutoffEvent +
                      kFuelEventStride * static_cast<uint32_t>(number - 1)),
      fuelOpenEvent(kEngine1FuelOpenEvent + kFuelEventStride * static_cast<uint32_t>(number - 1)),
      throttleEvent(kEngine1ThrottleSetEvent + static_cast<uint32_t>(number - 1)),
      antiIceEvent(kEngine1AntiIceSetEvent + static_cast<uint32_t>(number - 1)) {
    // -1 marks every named variable as not yet registered; serveNamedVariables registers them on
    // its first call.
    variableIds.fill(-1);
}

// The defaults match the member initialisers. Any startupMode other than 0, 1 or 2 puts the engine
// control knob to RUN.
void JetEngine::loadSettings(Aircraft& aircraft) {
    groundIgnitionN2 =
        static_cast<float>(aircraft.readIniDouble("Engines", "groundIgnitionN2", 18.0));
    flightIgnitionN2 =
        static_cast<float>(aircraft.readIniDouble("Engines", "flightIgnitionN2", 10.0));
    flightFuelValve =
        static_cast<float>(aircraft.readIniDouble("Engines", "flightFuelValve", 20.0));
    startupMode = aircraft.readIniInt("Startup", "startupMode", 0);
}

// Each powered channel and each powered ignition adds 5 A to its bus, so a powered bus 1 alone
// carries 10 A. An engaged starter on a powered side bus adds 5 A to that side's bus.
void JetEngine::addElectricLoad(Aircraft&, BusLoads& loads) {
    constexpr float kUnitAmps = 5.0f;
    loads[Electric::kEssentialBus1] +=
        kUnitAmps * static_cast<float>(channelAPowered + ignitionAPowered);
    loads[Electric::kEssentialBus2] +=
        kUnitAmps * static_cast<float>(channelBPowered + ignitionBPowered);
    if (sideBusPowered && starterEngaged) {
        loads[engineNumber_ == 1 ? Electric::kEssentialBus1 : Electric::kEssentialBus2] +=
            kUnitAmps;
    }
}

// readInputs must come first, because every later step reads its inputs.
void JetEngine::update(Aircraft& aircraft) {
    readInputs(aircraft);
    if (!started) {
        applyStartupState(aircraft);
    }
    mirrorSimulator(aircraft);
    if (started) {
        updateChannels(aircraft);
    }
    updateIgnition();
    if (started) {
        introduceFuel(aircraft);
    }
    runStartSequence(aircraft);
    smoothLightOff(aircraft);
    serveNamedVariables(aircraft);
    // While the sim time stays 0, the startup state is reapplied each frame, and the channels and
    // the fuel introduction are skipped.
    if (!started && aircraft.simTimeMs != 0) {
        started = true;
    }
}

// Engine 1 takes side 1's fuel, duct and bus, and every other engine takes side 2's.
void JetEngine::readInputs(const Aircraft& aircraft) {
    const bool side1 = engineNumber_ == 1;
    const Ahrs* ahrs = aircraft.ahrs();
    inputs.onGround = ahrs && ahrs->onGround;
    const Adc* adc = aircraft.adc();
    inputs.totalAirTemperature = adc ? adc->totalAirTemperature : 0.0f;
    inputs.indicatedAirspeed = adc ? adc->indicatedAirspeed : 0.0f;
    const FuelSystem* fuel = aircraft.fuelSystem();
    inputs.fuelAvailable = fuel && (side1 ? fuel->fuelAvailable1() : fuel->fuelAvailable2());
    const Pneumatic* pneumatic = aircraft.pneumatic();
    if (pneumatic) {
        inputs.startAirSupplied = side1 ? pneumatic->side1Supplied : pneumatic->side2Supplied;
        inputs.ductPressure = side1 ? pneumatic->ductPressure1 : pneumatic->ductPressure2;
        inputs.ductPressureTarget =
            side1 ? pneumatic->ductPressureTarget1 : pneumatic->ductPressureTarget2;
    } else {
        inputs.startAirSupplied = false;
        inputs.ductPressure = 0.0f;
        inputs.ductPressureTarget = 0.0f;
    }
    const Electric* electric = aircraft.electric();
    inputs.essentialBus1Powered = electric && electric->isPowered(Electric::kEssentialBus1);
    inputs.essentialBus2Powered = electric && electric->isPowered(Electric::kEssentialBus2);
    const JetEngine* other = side1 ? aircraft.engine2() : aircraft.engine1();
    // This reads the other engine's startActive as it stands when this engine updates. Checking
    // against this keeps an engine from blocking its own start.
    inputs.otherEngineStarting = other && other != this && other->startActive;
}

// 0 sets the knob to STOP, 1 sends fuel cut-off, 2 sends fuel open, and anything else sets RUN.
void JetEngine::applyStartupState(const Aircraft& aircraft) {
    switch (startupMode) {
    case 0:
        setEngineControl(aircraft, kStop);
        break;
    case 1:
        cutFuel();
        break;
    case 2:
        openFuel();
        break;
    default:
        setEngineControl(aircraft, kRun);
        break;
    }
}

void JetEngine::mirrorSimulator(const Aircraft& aircraft) {
    // Each variable is read as a switch too: a switch that reads no number keeps its state.
    for (SimVar& variable : simVariables) {
        variable.readOn();
    }
    auto value = [this](SimVariable variable) {
        return static_cast<float>(simVariables[variable].value);
    };
    auto isSet = [this](SimVariable variable) {
        return simVariables[variable].on;
    };
    const uint32_t now = aircraft.simTimeMs;
    const float tat = inputs.totalAirTemperature;

    n1Percent = measured(value(kN1), 0.0, kSpeedSensorLimit);
    const float n2 = measured(value(kN2), 0.0, kSpeedSensorLimit);
    // When N2 crosses 20 from below, this sets the baseline for introduceFuel. The comparison is
    // against last frame's shown, possibly smoothed, N2, so the first ground check falls 5 s
    // later.
    if (n2Percent < kFuelCheckN2 && n2 >= kFuelCheckN2) {
        fuelCheckN2 = kFuelCheckN2;
        fuelCheckTime = now;
    }
    n2Percent = n2;
    // A read-back that is no throttle position leaves the lever where it was: taken as read, a
    // NaN or 1e30 truncated into a throttle command that moved the lever and the engine's N1.
    if (const float readBack = value(kThrottleLever); isWithin(readBack, -1.0, 1.0)) {
        throttleLever = readBack;
        throttleUnits_ = truncateToInt32(static_cast<double>(throttleLever) * kThrottleFullUnits);
    }
    itt = notBelowAir(tat, measured(value(kItt), kIttSensorLowest, kIttSensorHighest));
    fuelFlow = measured(value(kFuelFlow), 0.0, kFuelFlowSensorLimit);
    correctedN1_ = measured(value(kCorrectedN1), 0.0, kSpeedSensorLimit);
    correctedN2 = measured(value(kCorrectedN2), 0.0, kSpeedSensorLimit);

    oilPressure = shownOilPressure(measured(value(kOilPressure), 0.0, kOilPressureSensorLimit));
    // The oil temperature is scaled by 1.6 before the air floor is applied, so 50 °C shows 80 °C.
    oilTemperature =
        notBelowAir(tat, 1.6f * measured(value(kOilTemperature), kOilTemperatureSensorLowest,
                                         kOilTemperatureSensorHighest));
    oilQuantity = measured(value(kOilQuantity), 0.0, kPercentSensorLimit) * kOilCapacity * 0.01f;

    // The vibration is shown at a quarter of the simulator's value.
    vibration = measured(value(kVibration), 0.0, kVibrationSensorLimit) * 0.25f;
    starterEngaged = isSet(kStarter);
    // Combustion already burning when the flight starts is no light-off to smooth.
    if (isSet(kCombustion) && !combustion && started) {
        combustionStartTime = now;
    }
    combustion = isSet(kCombustion);
    generatorActive_ = isSet(kGeneratorActive);
    antiIceOn = isSet(kAntiIce);
    // A fuel lever past cut-off or open is no reading: the last position stays.
    mixture = readingOrLast(simVariables[kMixture].value, mixture, 0.0, 1.0);
    failed_ = isSet(kFailed);
}

void JetEngine::updateChannels(const Aircraft& aircraft) {
    const uint32_t now = aircraft.simTimeMs;
    // The subtraction is unsigned, so it stays correct as sim time advances.
    if (fadecControlKnob_ != kNeutral && now - fadecControlTime > kFadecControlSpringBackMs) {
        fadecControlKnob_ = kNeutral;
    }
    // Channel A and its ignition hang on essential bus 1, and channel B and its ignition on bus 2.
    channelAPowered = ignitionAPowered = inputs.essentialBus1Powered;
    channelBPowered = ignitionBPowered = inputs.essentialBus2Powered;
    sideBusPowered = engineNumber_ == 1 ? inputs.essentialBus1Powered : inputs.essentialBus2Powered;
    // At sim time 0 the channels are never switched over.
    if (now == 0) {
        return;
    }
    // The active channel moves to the other one when its own bus is unpowered; the other channel's
    // power is not checked.
    if (activeChannel_ == kChannelA && !channelAPowered) {
        activeChannel_ = kChannelB;
    } else if (activeChannel_ == kChannelB && !channelBPowered) {
        activeChannel_ = kChannelA;
    }
}

// The ignitors fire only during a start and once N2 reaches the threshold: 18 % on the ground and
// 10 % in flight by default. With the knob at AUTO, only the active channel's ignitor fires on the
// ground, and both fire in flight.
void JetEngine::updateIgnition() {
    const float threshold = inputs.onGround ? groundIgnitionN2 : flightIgnitionN2;
    const bool firing = startActive && n2Percent >= threshold;
    const bool powered = ignitionAPowered || ignitionBPowered;
    if (!powered || ignitionKnob_ == kIgnitionOff || !firing) {
        ignitionOn = ignitorA = ignitorB = false;
    } else if (ignitionKnob_ == kIgnitionOn) {
        ignitionOn = ignitorA = ignitorB = true;
    } else {
        ignitionOn = true;
        ignitorA = activeChannel_ == kChannelA || !inputs.onGround;
        ignitorB = activeChannel_ == kChannelB || !inputs.onGround;
    }
}

void JetEngine::introduceFuel(const Aircraft& aircraft) {
    const bool fuelOk = inputs.fuelAvailable;
    // A fuel lever that is not cut off is cut when there is neither combustion nor ignition, or
    // when there is no fuel.
    if (mixture != 0.0f && ((!combustion && !ignitionOn) || !fuelOk)) {
        cutFuel();
        return;
    }
    // Fuel is only introduced while the lever is not fully open, there is no combustion yet, the
    // ignition is on and fuel is available.
    if (mixture == 1.0f || combustion || !ignitionOn || !fuelOk) {
        return;
    }
    if (!inputs.onGround) {
        // In flight, the lever opens at the flightFuelValve N2, 20 % by default.
        if (n2Percent >= flightFuelValve) {
            resetSmoothing();
            openFuel();
        }
        return;
    }
    const uint32_t now = aircraft.simTimeMs;
    // For example, with the baseline at 20 % taken at t0, nothing happens before t0 + 5 s.
    if (n2Percent < kFuelCheckN2 || now - fuelCheckTime < kFuelCheckPeriodMs) {
        return;
    }
    // At t0 + 5 s an N2 of 23 % is above 21.5 %, so it becomes the new baseline; at t0 + 10 s an
    // N2 of 24 % is not above 24.5 %, so the fuel opens.
    if (n2Percent > fuelCheckN2 + kFuelCheckRise) {
        fuelCheckN2 = n2Percent;
        fuelCheckTime = now;
        return;
    }
    // N2 has stopped rising on the starter.
    resetSmoothing();
    openFuel();
}

void JetEngine::runStartSequence(const Aircraft& aircraft) {
    // The subtraction is unsigned and stays correct as time advances.
    const uint32_t sinceKnobMoved = aircraft.simTimeMs - engineControlTime;
    switch (engineControlKnob_) {
    case kStart:
        if (sinceKnobMoved > kStartSpringBackMs) {
            setEngineControl(aircraft, kRun);
        }
        // Only one engine starts at a time, and an engine that is already burning does not start.
        if (!startActive && !combustion && !inputs.otherEngineStarting) {
            startActive = true;
            // Ground starts alternate the channels.
            if (inputs.onGround && ignitionKnob_ == kIgnitionAuto) {
                switchChannel();
            }
        }
        break;
    case kRun: {
        // Nothing happens in RUN until a start is active and more than 3 s have passed since the
        // knob moved.
        if (!startActive || sinceKnobMoved <= kStartAirCheckDelayMs) {
            break;
        }
        const bool slow = isSlow();
        // Losing the start air aborts the start only before combustion, and the starter is then
        // toggled off if it is engaged.
        if (!startAirAvailable(slow) && !combustion) {
            startActive = false;
            if (starterEngaged) {
                toggleStarter();
            }
        }
        if (!startActive) {
            break;
        }
        // Otherwise the starter is kept engaged every frame until N2 reaches 56 % with combustion.
        if (combustion && n2Percent >= kStartCompleteN2) {
            startActive = false;
        } else {
            engageStarter(slow);
        }
        break;
    }
    case kStop:
        // With the throttle above idle when the knob was turned, STOP leaves the engine alone.
        if (!idleAtCutoff) {
            break;
        }
        // STOP at idle ends any start, cuts a fuel lever that is not already cut off and releases
        // the starter.
        startActive = false;
        if (mixture != 0.0f) {
            cutFuel();
        }
        if (starterEngaged) {
            toggleStarter();
        }
        break;
    default:
        break;
    }
}

// For example, on the ground 13 psi is needed and at 150 kt in flight 10 psi; either the current
// duct pressure or its target may meet it.
bool JetEngine::startAirAvailable(bool slow) const {
    const float needed = slow ? kSlowStartAirPressure : kFastStartAirPressure;
    return inputs.startAirSupplied && sideBusPowered &&
           (inputs.ductPressure >= needed || inputs.ductPressureTarget >= needed);
}

// The starter turns if N2 is below 14 % or the duct pressure reaches 20 psi (slow) or 15 psi
// (fast). The event is a toggle, so it is sent only while the starter is off, and this method
// never disengages it.
void JetEngine::engageStarter(bool slow) {
    const float needed = slow ? kSlowStarterPressure : kFastStarterPressure;
    const bool turns = inputs.ductPressure >= needed || n2Percent < kStarterCutInN2;
    if (turns && !starterEngaged) {
        toggleStarter();
    }
}

bool JetEngine::isSlow() const {
    return inputs.onGround || inputs.indicatedAirspeed <= kSlowAirspeed;
}

// The indications rise from the simulator's values with a lag of 12 s at light-off that
// shrinks to the frame time after 12 s; the ITT's lag of 2 s shrinks within 2 s.
void JetEngine::smoothLightOff(const Aircraft& aircraft) {
    // Before any light-off, combustionStartTime is 0x80000000, so at a sim time of 1000 ms the
    // unsigned difference is about 2.1e9 ms and no smoothing runs.
    const uint32_t sinceLightOff = aircraft.simTimeMs - combustionStartTime;
    const double t = sinceLightOff / 1000.0;
    const double dt = aircraft.frameDeltaMs / 1000.0;
    if (!combustion || dt <= 0.0 || t > kLightOffN1N2LagSeconds) {
        return;
    }
    // w is the frame time capped at 1 s, and the lag runs from 12 s down to w. For example, with
    // dt 0.02 at t = 6 s the lag is 12 − 11.98 × 0.5 = 6.01 s.
    const double w = std::min(dt, 1.0);
    const double lag = kLightOffN1N2LagSeconds - (kLightOffN1N2LagSeconds - w) * t / 12.0;
    n1Filter.timeConstant = lag;
    n2Filter.timeConstant = lag;
    // The filters take the values just mirrored and replace them with the smoothed ones.
    n1Percent = static_cast<float>(n1Filter.update(dt, n1Percent));
    n2Percent = static_cast<float>(n2Filter.update(dt, n2Percent));
    // For example, with dt 0.02 at t = 1 s the ITT lag is 2 − 1.98 × 0.5 = 1.01 s.
    if (t <= kLightOffIttLagSeconds) {
        // The ITT's lag shrinks to the frame time over its own 2 s, so the shown ITT does not
        // jump to the simulator's when the smoothing ends.
        ittFilter.timeConstant =
            kLightOffIttLagSeconds - (kLightOffIttLagSeconds - w) * t / kLightOffIttLagSeconds;
        itt = static_cast<float>(ittFilter.update(dt, itt));
    }
}

// New filters that start from the indications of the moment the fuel is introduced.
void JetEngine::resetSmoothing() {
    // Called just before openFuel, so the next frames start smoothing from the current readings
    // rather than from zero.
    n1Filter = lightOffFilter();
    n2Filter = lightOffFilter();
    ittFilter = lightOffFilter();
    n1Filter.outputHistory.front() = n1Percent;
    n2Filter.outputHistory.front() = n2Percent;
    ittFilter.outputHistory.front() = itt;
}

void JetEngine::switchChannel() {
    activeChannel_ = activeChannel_ == kChannelA ? kChannelB : kChannelA;
}

void JetEngine::setThrottle(int32_t units) const {
    // The setting is compared against the units read back this frame, so a matching setting sends
    // nothing.
    if (units != throttleUnits_) {
        panelServices().sendKeyEvent(throttleEvent, static_cast<uint32_t>(units));
    }
}

void JetEngine::setEngineControl(const Aircraft& aircraft, int32_t position) {
    if (position == kStop && engineControlKnob_ != kStop) {
        // idleAtCutoff is only captured on the move into STOP, and a repeated STOP keeps the
        // earlier value. A lever at 0.3 makes STOP leave the engine running.
        idleAtCutoff = throttleLever >= 0.0f && throttleLever <= kIdleThrottleLimit;
    }
    engineControlKnob_ = position;
    engineControlTime = aircraft.simTimeMs;
}

void JetEngine::engineControlUp(const Aircraft& aircraft) {
    // The knob steps up and stays at START: STOP goes to RUN, and START stays START.
    setEngineControl(aircraft, std::min(engineControlKnob_ + 1, int32_t{kStart}));
}

void JetEngine::setFadecControl(Aircraft& aircraft, int32_t position) {
    fadecControlKnob_ = position;
    fadecControlTime = aircraft.simTimeMs;
    // The knob springs back to NEUTRAL in updateChannels. ALTERNATE flips the channel each time it
    // is set.
    if (position == kReset) {
        if (Fadec* fadec = aircraft.fadec()) {
            fadec->requestReset();
        }
    } else if (position == kAlternate) {
        switchChannel();
    }
}

void JetEngine::turnIgnition(int32_t step) {
    // The knob stays within its range: OFF with -1 stays OFF, and AUTO with +1 gives ON.
    ignitionKnob_ = std::clamp(ignitionKnob_ + step, int32_t{kIgnitionOff}, int32_t{kIgnitionOn});
}

void JetEngine::toggleStarter() const {
    panelServices().sendKeyEvent(starterToggleEvent, 0);
}

void JetEngine::cutFuel() const {
    panelServices().sendKeyEvent(fuelCutoffEvent, 0);
}

void JetEngine::openFuel() const {
    panelServices().sendKeyEvent(fuelOpenEvent, 0);
}

void JetEngine::setAntiIce(bool on) const {
    // The simulator's value is 1 for on and 0 for off.
    panelServices().sendKeyEvent(antiIceEvent, on ? 1 : 0);
}

void JetEngine::toggleGenerator() const {
    panelServices().sendKeyEvent(
        engineNumber_ == 1 ? kEngine1GeneratorToggleEvent : kEngine2GeneratorToggleEvent, 0);
}

bool JetEngine::takeRequest(Variable variable) const {
    return tavi::takeRequest(variableIds[variable]);
}

void JetEngine::publish(Variable variable, double value) const {
    panelServices().writeNamedVariable(variableIds[variable], value);
}

// The requests are handled in a fixed order before publishing, so the published knobs include this
// frame's turns as well as the spring-backs made earlier in update.
void JetEngine::serveNamedVariables(Aircraft& aircraft) {
    if (!variablesRegistered) {
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            variableIds[i] = panelServices().registerNamedVariable(
                variableName(kEngineVariableNames[i], engineNumber_).c_str());
        }
        variablesRegistered = true;
    }
    // The engine control and FADEC knobs both run from 0 to 2. A FADEC Dec from NEUTRAL gives
    // RESET and so a FADEC reset request.
    auto stepped = [](int32_t knob, int32_t step) {
        return std::clamp(knob + step, int32_t{0}, int32_t{2});
    };
    if (takeRequest(kIgnitionDec)) {
        turnIgnition(-1);
        playKnobClick(aircraft);
    }
    if (takeRequest(kIgnitionInc)) {
        turnIgnition(1);
        playKnobClick(aircraft);
    }
    // The guard swings without the knob click.
    if (takeRequest(kCoverClick)) {
        toggleGuard();
    }
    if (takeRequest(kEngControlDec)) {
        setEngineControl(aircraft, stepped(engineControlKnob_, -1));
        playKnobClick(aircraft);
    }
    if (takeRequest(kEngControlInc)) {
        setEngineControl(aircraft, stepped(engineControlKnob_, 1));
        playKnobClick(aircraft);
    }
    if (takeRequest(kFadecControlDec)) {
        setFadecControl(aircraft, stepped(fadecControlKnob_, -1));
        playKnobClick(aircraft);
    }
    if (takeRequest(kFadecControlInc)) {
        setFadecControl(aircraft, stepped(fadecControlKnob_, 1));
        playKnobClick(aircraft);
    }
    publish(kIgnitionVar, ignitionKnob_);
    publish(kCover, guardOpen_);
    publish(kEngControl, engineControlKnob_);
    publish(kFadecControlVar, fadecControlKnob_);
}

} // namespace tavi

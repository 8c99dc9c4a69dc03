/*
 * Models a battery whose charge falls with its current each frame and whose voltage follows the
 * remaining charge on an exponential curve. It also drifts a temperature towards outside air plus
 * a rise from charging, flags over-temperature crossings and latches its switch so that changes
 * can be reported.
 */
#include "airframe/Battery.h"

#include "avionics/Adc.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Units.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cmath>

namespace tavi::electric {

namespace {

// Floor of the voltage curve; half charge gives 22.4 + 5.6^0.5 ≈ 24.77 V.
constexpr float kEmptyVolts = 22.4f;
// The voltage above kEmptyVolts grows as this base raised to the state of charge: 28.0 V full,
// 23.4 V empty.
constexpr float kVoltageBase = 5.6f;
// Degrees per second towards the target temperature.
constexpr float kTemperatureRate = 1.0f / 6.0f;
constexpr float kMinTemperature = -20.0f;
constexpr float kMaxTemperature = 150.0f;

} // namespace

// Starts full, at the full-charge 28.0 V, with the switch on.
Battery::Battery(float capacity) : charge(capacity), capacity(capacity) {
    setSwitch(true);
    voltage = kEmptyVolts + kVoltageBase;
}

void Battery::loadSettings(Aircraft& aircraft) {
    // Any nonzero infiniteBattery value in the Electric section stops discharge, which also
    // freezes the voltage.
    infinite = platform::profile::parseInt(
                   aircraft.readIniString("Electric", "infiniteBattery", "0")) != 0;
}

bool Battery::isOverTemperature() const {
    // The temperature is truncated to a whole degree before the comparison.
    return static_cast<int>(temperature) >= kOverTemperature;
}

void Battery::update(Aircraft& aircraft) {
    // The first update only records the switch, so no discharge or temperature step runs on it.
    if (!initialised) {
        initialised = true;
        latchSwitch();
        return;
    }
    const float seconds = frameSeconds(aircraft);
    if (batterySwitch && !infinite) {
        discharge(seconds);
    }
    followTemperature(aircraft, seconds);
    latchSwitch();
}

void Battery::discharge(float seconds) {
    // Charge drops by current times seconds over an hour and stays between 0 and capacity; the
    // negative current set while charging raises it.
    charge =
        std::clamp(charge - double{seconds} * current / kSecondsPerHour, 0.0, double{capacity});
    voltage =
        kEmptyVolts + std::exp(std::log(kVoltageBase) * static_cast<float>(charge / capacity));
}

void Battery::followTemperature(const Aircraft& aircraft, float seconds) {
    const Adc* adc = aircraft.adc();
    // Heat comes only from charging, seen as negative current: charging at 20 A adds 40 × 0.2 = 8
    // degrees to the target.
    const float heat = current < 0.0f ? std::fabs(0.01f * current) : 0.0f;
    const float target =
        (adc ? adc->lastMeasuredTotalAirTemperature() : 0.0f) + 10.0f + 40.0f * heat;
    const bool wasOver = isOverTemperature();
    // A fixed 1/6 degree per second towards the target, so 18 degrees take 108 s, held within -20
    // to 150.
    temperature =
        std::clamp(temperature + std::copysign(seconds * kTemperatureRate, target - temperature),
                   kMinTemperature, kMaxTemperature);
    // True only on the frame the threshold is crossed, in either direction.
    overTempChanged = isOverTemperature() != wasOver;
}

void Battery::latchSwitch() {
    latch(previousBatterySwitch, batterySwitchChanged, batterySwitch);
}

} // namespace tavi::electric

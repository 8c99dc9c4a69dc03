/*
 * Simulates the APU as a power source whose knob drives a state machine of off, starting, running
 * and spooling down. Each frame, update reads fuel and start power, acts on knob edges, shuts down
 * on lost fuel or start power, advances speed for the current state, clamps it to the target,
 * derives EGT and latches the off-bus flag. The generator voltage, drawn at random for each start,
 * is given only after 7 s of running, or while spooling down from 95 % or more. While running,
 * burned fuel accumulates and is written to the selected main tank in half-gallon batches.
 */
#include "airframe/Apu.h"

#include "airframe/Battery.h"
#include "airframe/FuelSystem.h"
#include "airframe/Gpu.h"
#include "airframe/SystemStep.h"
#include "avionics/Adc.h"
#include "avionics/Aws.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Imports.h"
#include "platform/Random.h"

#include <algorithm>

namespace tavi::electric {

namespace {

// While the knob rests at Start, turnKnob returns it to On once 500 ms have passed since
// startTime; a start that was ignored or not begun leaves startTime old, so the knob springs back
// on the next frame.
constexpr uint32_t kKnobSpringBackMs = 500;
// Counted from runningSince: run gives no generator voltage until this much time has passed after
// reaching running speed.
constexpr uint32_t kGeneratorDelayMs = 7000;
constexpr uint32_t kRunningSoundAfterMs = 7000;
// Speed in percent at which spinUp declares the APU running; below it, a start that loses GPU and
// battery 2 power is shut down.
constexpr float kRunningSpeed = 95.0f;
constexpr float kShutdownWithoutFuelAbove = 30.0f;
// Fuel weight per hour: burnFuel divides by 3600 to get a frame's burn and by the weight per
// gallon to get gallons.
constexpr float kFuelFlowWithGenerator = 190.0f;
constexpr float kFuelFlowWithoutGenerator = 170.0f;
// Percent per second while the speed settles to its target after the start.
constexpr float kSettleRate = 8.0f * 0.5f;
// Burned fuel is written to a tank only in batches of at least this many gallons.
constexpr double kGallonsPerTankWrite = 0.5;
constexpr uint32_t kLeftMainTankDefinition = 1;
constexpr uint32_t kRightMainTankDefinition = 2;

// Percent per second while starting, by speed band.
float startRate(float speed) {
    // At 9.6, 8.4, 7.2 and 6.0 % per second across the bands, a start from 0 reaches 95 % after
    // about 0.31 + 1.31 + 9.86 + 1.67 = 13.2 s.
    if (speed < 3.0f) {
        return 16.0f * 0.6f;
    }
    if (speed < 14.0f) {
        return 14.0f * 0.6f;
    }
    if (speed < 85.0f) {
        return 12.0f * 0.6f;
    }
    return 10.0f * 0.6f;
}

// Percent per second while spooling down, by speed band.
float spoolDownRate(float speed) {
    // A full spool-down from 100 % takes about 3.6 + 2.9 + 3.6 + 2.4 + 5.0 = 17.4 s across these
    // bands.
    if (speed > 70.0f) {
        return 12.0f * 0.7f;
    }
    if (speed > 50.0f) {
        return 10.0f * 0.7f;
    }
    if (speed > 30.0f) {
        return 8.0f * 0.7f;
    }
    if (speed > 20.0f) {
        return 6.0f * 0.7f;
    }
    return 4.0f;
}

// The APU's sounds are always forced: they are the machine's own noise, not an alert.
void play(Aws* aws, SoundId id) {
    if (aws) {
        aws->play(id, true);
    }
}

void playLooped(Aws* aws, SoundId id) {
    if (aws) {
        aws->playLooped(id, true);
    }
}

void stopSound(Aws* aws, SoundId id) {
    if (aws) {
        aws->stop(id);
    }
}

bool isPlaying(Aws* aws, SoundId id) {
    return aws && aws->isPlaying(id);
}

} // namespace

Apu::Apu(Battery& battery1, Battery& battery2, const Gpu& gpu)
    : battery1(battery1), battery2(battery2), gpu(gpu) {
    setSwitch(true);
}

void Apu::setKnob(int32_t position, uint32_t now) {
    // knobChangedTime is stamped only when the knob moves into or out of Off; steps between On and
    // Start leave it unchanged.
    if ((knob == kKnobOff) != (position == kKnobOff)) {
        knobChangedTime = now;
    }
    knob = position;
}

void Apu::stepKnobUp(uint32_t now) {
    if (knob != kKnobStart) {
        setKnob(knob + 1, now);
    }
}

void Apu::stepKnobDown(uint32_t now) {
    if (knob != kKnobOff) {
        setKnob(knob - 1, now);
    }
}

void Apu::stop(Aircraft& aircraft) {
    Aws* aws = aircraft.aws();
    // A rotor that no longer turns goes straight to off, without the shutdown sound.
    state = speed > 0.0f ? kSpoolingDown : kOff;
    stopSound(aws, sounds::kApuStartup);
    stopSound(aws, sounds::kApuRunning);
    if (state == kSpoolingDown) {
        play(aws, sounds::kApuShutdown);
    }
}

// Puts the APU directly into the running state at 100 %, with a fresh random voltage and EGT peak
// and EGT already at that peak.
void Apu::makeReady() {
    speed = 100.0f;
    knob = kKnobOn;
    state = kRunning;
    drawRunningValues();
    egt = egtPeak;
    knobChangedTime = kTimeNotYet;
    runningSince = kTimeNotYet;
}

void Apu::update(Aircraft& aircraft) {
    Aws* aws = aircraft.aws();
    const FuelSystem* fuel = aircraft.fuelSystem();
    fuelAvailable = fuelShutoffOpen && fuel && fuel->fuelAvailable2();
    // Battery 1 is not a start source; turnKnob takes it off the network when a start begins.
    const bool startPower =
        gpu.isOnline() || (battery2.batterySwitch && battery2.voltage > kOnlineVolts);

    turnKnob(aircraft, aws);

    // Two shutdowns: no fuel above 30 % in any state but spooling down, or a start that loses its
    // start power before 95 %. Both go through shutDown for the shutdown sound.
    if ((state != kSpoolingDown && !fuelAvailable && speed > kShutdownWithoutFuelAbove) ||
        (state == kStarting && !startPower && speed <= kRunningSpeed)) {
        shutDown(aws);
    }

    // Fuel flows only while running, 190 per hour with the generator online and 170 without; set
    // before run so burnFuel uses this frame's value.
    fuelFlow = 0.0f;
    if (state == kRunning) {
        fuelFlow = isOnline() ? kFuelFlowWithGenerator : kFuelFlowWithoutGenerator;
    }

    switch (state) {
    case kStarting:
        spinUp(aircraft, aws);
        break;
    case kSpoolingDown:
        spoolDown(frameSeconds(aircraft), aws);
        break;
    case kRunning:
        run(aircraft, aws);
        break;
    default:
        voltage = 0.0f;
        break;
    }

    // This clamp brings a spool-down to exactly 0, so that the next spoolDown call can switch the
    // state to off.
    speed = std::max(std::min(speed, targetSpeed), 0.0f);
    updateEgt(aircraft);
    // Stored after turnKnob so that the Start and Off edges act on one frame only.
    previousKnob = knob;
    // offBus is set while connected is false yet the APU produces voltage; offBusChanged then
    // drives the APU GEN OFF BUS caution.
    latch(offBus, offBusChanged, !connected && voltage != 0.0f);
}

void Apu::turnKnob(Aircraft& aircraft, Aws* aws) {
    const uint32_t now = aircraft.simTimeMs;
    if (knob == kKnobStart && previousKnob != kKnobStart) {
        // A start of an APU that already turns would take its generator and battery 1 off the
        // network, so it is ignored; the knob springs back as after any start.
        if (state == kRunning || state == kStarting) {
            return;
        }
        // The start takes battery 1 off the network and runs from the GPU or battery 2.
        if (!gpu.isOnline()) {
            // Without a GPU, battery 2 is connected again as its switch stands, so it can feed the
            // start.
            battery2.setSwitch(battery2.batterySwitch);
        }
        battery1.setSwitch(false);
        // With neither a GPU nor battery 2 online the state does not change, and the knob springs
        // back on the next frame.
        if (gpu.isOnline() || battery2.isOnline()) {
            begin(now, aws);
        }
        stopSound(aws, sounds::kApuShutdown);
        stopSound(aws, sounds::kApuRunning);
    } else if (knob == kKnobOff && previousKnob != kKnobOff) {
        stop(aircraft);
    } else if (knob == kKnobStart && now - startTime >= kKnobSpringBackMs) {
        setKnob(kKnobOn, now);
    }
}

// The target is always 100 %; each start draws a new generator voltage and EGT peak.
void Apu::begin(uint32_t now, Aws* aws) {
    targetSpeed = 100.0f;
    state = kStarting;
    startTime = now;
    drawRunningValues();
    play(aws, sounds::kApuStartup);
}

// Unlike stop, this always spools down, even at speed 0; spoolDown then moves to off on the next
// frame.
void Apu::shutDown(Aws* aws) {
    state = kSpoolingDown;
    stopSound(aws, sounds::kApuStartup);
    stopSound(aws, sounds::kApuRunning);
    play(aws, sounds::kApuShutdown);
}

void Apu::spinUp(Aircraft& aircraft, Aws* aws) {
    const uint32_t now = aircraft.simTimeMs;
    voltage = 0.0f;
    if (speed < kRunningSpeed) {
        speed += frameSeconds(aircraft) * startRate(speed);
    } else {
        // At 95 % the state becomes running; the running loop replaces the startup sound if it is
        // not yet playing or the start has lasted 7 s.
        if (!isPlaying(aws, sounds::kApuRunning) || now - startTime >= kRunningSoundAfterMs) {
            playLooped(aws, sounds::kApuRunning);
            stopSound(aws, sounds::kApuStartup);
        }
        state = kRunning;
        runningSince = now;
    }
    // Whatever the speed, after 7 s of starting the startup sound gives way to the running loop.
    if (!isPlaying(aws, sounds::kApuRunning) && now - startTime >= kRunningSoundAfterMs) {
        playLooped(aws, sounds::kApuRunning);
        stopSound(aws, sounds::kApuStartup);
    }
    // If the startup sound ends before either handover, the running loop fills the gap.
    if (!isPlaying(aws, sounds::kApuStartup) && !isPlaying(aws, sounds::kApuRunning)) {
        playLooped(aws, sounds::kApuRunning);
    }
}

void Apu::spoolDown(float seconds, Aws* aws) {
    // The generator keeps its voltage while speed is still at or above 95 %, so the first frames
    // of a spool-down from running still feed the network.
    voltage = speed >= kRunningSpeed ? generatorVoltage : 0.0f;
    if (speed == 0.0f) {
        state = kOff;
    }
    speed -= seconds * spoolDownRate(speed);
    if (isPlaying(aws, sounds::kApuRunning)) {
        stopSound(aws, sounds::kApuRunning);
    }
    if (isPlaying(aws, sounds::kApuStartup)) {
        stopSound(aws, sounds::kApuStartup);
    }
}

void Apu::run(Aircraft& aircraft, Aws* aws) {
    // Lost fuel here moves to spooling down without the shutdown sound that shutDown plays.
    if (!fuelAvailable) {
        state = kSpoolingDown;
        return;
    }
    // From 95 % the speed settles at 4 %/s and meets the 100 % target after 1.25 s; the voltage
    // stays at the 0 spinUp left until 7 s after runningSince.
    if (aircraft.simTimeMs - runningSince < kGeneratorDelayMs) {
        if (speed < targetSpeed) {
            speed += frameSeconds(aircraft) * kSettleRate;
            voltage = 0.0f;
        }
    } else {
        voltage = generatorVoltage;
    }
    burnFuel(aircraft);
    if (!isPlaying(aws, sounds::kApuStartup) && !isPlaying(aws, sounds::kApuRunning)) {
        playLooped(aws, sounds::kApuRunning);
    }
}

void Apu::burnFuel(Aircraft& aircraft) {
    // At 190 per hour, one second of running adds about 0.053 to fuelBurned.
    fuelBurned += fuelFlow / 3600.0f * runningSeconds(aircraft);
    // The tank quantities are the fuel system's reading of the simulator. Until it has read
    // them, the burned fuel is kept, so that no tank is ever written from a quantity nobody
    // read.
    const FuelSystem* fuel = aircraft.fuelSystem();
    if (!fuel || !fuel->started() || fuel->fuelWeightPerGallon() <= 0.0f) {
        return;
    }
    // Example: at 6.7 weight per gallon, half a gallon is 3.35, which at 190 per hour builds up in
    // about 63 s.
    const double gallons = fuelBurned / fuel->fuelWeightPerGallon();
    if (gallons < kGallonsPerTankWrite) {
        return;
    }
    // Selector values 1 and 3 draw from the right main tank; every other value from the left.
    const bool rightTank = fuel->tankSelector() == 1 || fuel->tankSelector() == 3;
    const double quantity = rightTank ? fuel->rightGallons() : fuel->leftGallons();
    // A tank holding less than the burned amount is written back with its quantity unchanged.
    const double remaining = quantity < gallons ? quantity : quantity - gallons;
    simConnectServices().setDataOnSimObject(
        aircraft.simConnect, rightTank ? kRightMainTankDefinition : kLeftMainTankDefinition,
        platform::kUserObject, 0, 0, sizeof remaining, &remaining);
    // Reset only after a write, so amounts below the batch size carry over to later frames.
    fuelBurned = 0.0f;
}

void Apu::updateEgt(const Aircraft& aircraft) {
    const Adc* adc = aircraft.adc();
    const float outside = adc ? adc->lastMeasuredTotalAirTemperature() : 0.0f;
    const float fraction = speed / targetSpeed;
    if (state != kStarting) {
        // Outside a start, EGT is linear between outside air and the peak: 15 outside, a 600 peak
        // and 50 % speed give 15 + 0.5 × 585 = 307.5.
        egt = outside + fraction * (egtPeak - outside);
    } else if (speed < 14.0f) {
        egt = outside + 30.0f * speed / 14.0f;
    } else {
        egt = outside + 30.0f + fraction * (egtPeak - outside - 30.0f);
    }
}

void Apu::drawRunningValues() {
    // Voltage is one of 27.8 to 28.2 V in 0.1 V steps; the EGT peak is a whole number from 580 to
    // 640.
    generatorVoltage = 27.8f + 0.1f * static_cast<float>(platform::randomDraw() % 5);
    egtPeak = 580.0f + static_cast<float>(platform::randomDraw() % 61);
}

} // namespace tavi::electric

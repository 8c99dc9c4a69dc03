/*
 * Each frame reads the simulator's tank contents and fuel weight into pounds, then latches the
 * imbalance, drives the crossfeed selector and the three pumps of each side, works out feed
 * pressure, the tank temperature and the fuel burned, cuts fuel to any engine whose tank is down
 * to its minimum feed, and posts the fuel EICAS messages. The steps share the latched flags and
 * their change flags, which updateEicasMessages consumes in the same frame. The order in update
 * matters: contents are read before anything uses them, and the minimum feed set while running the
 * pumps is what feedEngines compares against. Until simulation time leaves 0, the startup pump
 * state is reapplied and the tank temperature is held at its start value.
 */
#include "airframe/FuelSystem.h"

#include "airframe/Electric.h"
#include "airframe/JetEngine.h"
#include "airframe/SystemStep.h"
#include "avionics/Adc.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Imports.h"
#include "core/ValueRanges.h"
#include "platform/panel/KeyEvents.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavi {

namespace {

// Pumps A, B, C of each side and the buses that feed them.
constexpr std::array<int, FuelSystem::kPumpsPerSide> kSide1PumpBuses = {
    Electric::kEssentialBus1, Electric::kEssentialBus2, Electric::kDcBus1};
// Side 2 crosses the essential buses of side 1: its pump A sits on essential bus 2 and pump B on
// essential bus 1, and pump C is on its own DC bus.
constexpr std::array<int, FuelSystem::kPumpsPerSide> kSide2PumpBuses = {
    Electric::kEssentialBus2, Electric::kEssentialBus1, Electric::kDcBus2};
// Each running pump adds this to its bus; the panel always draws on both essential buses, and the
// crossfeed valve draws on the central bus whenever the selector is not Off.
constexpr float kPumpAmps = 5.0f;
constexpr float kFuelPanelAmps = 5.0f;
constexpr float kCrossfeedValveAmps = 5.0f;

// Hysteresis: an imbalance is raised at an 800 lb difference and held until it falls below 100 lb,
// so a 500 lb difference keeps a raised imbalance and does not raise a new one.
constexpr float kImbalanceSetLb = 800.0f;
constexpr float kImbalanceClearLb = 100.0f;
// Without a running pump a side's feed fails at this contents; with one at the unusable
// gallons.
constexpr float kSuctionFeedMinimumLb = 365.0f;
// With a pump running, the minimum feed is these gallons times the fuel weight; at 6.7 lb per
// gallon that is about 38.9 lb, against 365 lb on suction.
constexpr float kUnusableGallons = 5.8f;
// No wing tank of an airliner holds more; a tank reading past it is no reading.
constexpr double kLargestTankGallons = 10000.0;
// The simulator's tank selector positions; a value past them is no reading.
constexpr double kLastSelectorPosition = 255.0;
// From the lightest gasoline to the heaviest kerosene.
constexpr double kLightestFuelLbPerGallon = 5.0;
constexpr double kHeaviestFuelLbPerGallon = 8.0;
// A side whose contents fall below this latches its low-level warning.
constexpr float kLowLevelLb = 584.0f;
// A tank that loses this much in one frame was emptied or jumped, not burned.
constexpr float kLargestBurnLb = 10.0f;

// The tank temperature starts at 5 °C and moves at this rate per second, divided by the left
// tank's fill level. The level is floored at 0.2, so a nearly empty tank changes at most five
// times as fast as a full one. The temperature is clamped to -50..60 °C, and -40 °C or below is
// low.
constexpr float kStartTemperature = 5.0f;
constexpr float kTemperatureRate = 0.0002f;
constexpr float kSmallestLevel = 0.2f;
constexpr float kLowestTemperature = -50.0f;
constexpr float kHighestTemperature = 60.0f;
constexpr float kLowTemperature = -40.0f;

// A dead selected pump hands over to the backups in turns of half this period each.
constexpr uint32_t kBackupAlternationMs = 1000;
// After the APU knob goes to Off, the APU fuel shutoff reads closed for this long.
constexpr uint32_t kApuShutoffClosingMs = 10000;

// The three pumps of one side.
struct PumpSide {
    // The pump switch is on and the side's tank is in use.
    bool wanted;
    // Pump A..C; runSide clamps it, so a value out of range picks the nearer end pump.
    int32_t selector;
    const std::array<int, FuelSystem::kPumpsPerSide>& buses;
    // Written by runSide: the pumps that run this frame.
    std::array<bool, FuelSystem::kPumpsPerSide>& running;
    // Measures how long the wanted, selected pump has not run; the backup alternation is timed
    // from it.
    ConfirmationTimer& selectedDead;
};

bool anyRunning(const std::array<bool, FuelSystem::kPumpsPerSide>& pumps) {
    return std::find(pumps.begin(), pumps.end(), true) != pumps.end();
}

// The selected pump runs when it has power. When it is wanted and does not run, the other two
// take over in turn, half a second each; and when the one whose turn it is has no power
// either, every pump with power runs.
void runSide(const PumpSide& side, const Electric* electric, uint32_t now) {
    // Without an electric system no pump has power.
    auto powered = [&](int pump) {
        return electric && electric->isPowered(side.buses[static_cast<std::size_t>(pump)]);
    };
    const int selected = std::clamp(side.selector, static_cast<int32_t>(FuelSystem::kPumpA),
                                    static_cast<int32_t>(FuelSystem::kPumpC));
    for (int pump = 0; pump < FuelSystem::kPumpsPerSide; ++pump) {
        side.running[static_cast<std::size_t>(pump)] =
            side.wanted && pump == selected && powered(pump);
    }

    // The selected pump only counts as dead when the side wants fuel.
    const bool dead = side.wanted && !side.running[static_cast<std::size_t>(selected)];
    side.selectedDead.update(dead, now);
    if (!dead) {
        return;
    }
    // Example with pump A selected: during 0..499 ms of each second B runs, during 500..999 ms C
    // runs. With C selected, (2+1)%3 gives A, then (2+2)%3 gives B.
    const uint32_t phase = (now - side.selectedDead.since()) % kBackupAlternationMs;
    const int backup =
        (selected + (phase < kBackupAlternationMs / 2 ? 1 : 2)) % FuelSystem::kPumpsPerSide;
    side.running[static_cast<std::size_t>(backup)] = powered(backup);
    // If the backup whose turn it is has no power either, every powered pump on the side runs.
    if (!anyRunning(side.running)) {
        for (int pump = 0; pump < FuelSystem::kPumpsPerSide; ++pump) {
            side.running[static_cast<std::size_t>(pump)] = powered(pump);
        }
    }
}

// The message text naming the affected sides, or nothing when no side is affected.
std::string sidesText(const char* prefix, bool side1, bool side2, const char* suffix) {
    // With neither side set the list is empty, and an empty string goes to the message.
    const std::string list = eicasUnitList({side1, side2});
    return list.empty() ? std::string() : prefix + list + suffix;
}

} // namespace

void FuelSystem::loadSettings(Aircraft& aircraft) {
    // A nonzero startup mode makes applyStartupState turn both fuel pumps on.
    startupMode =
        platform::profile::parseInt(aircraft.readIniString("Startup", "startupMode", "0"));
}

void FuelSystem::addElectricLoad(Aircraft&, BusLoads& loads) {
    // Loads follow the pumps that ran in the last update.
    for (int pump = 0; pump < kPumpsPerSide; ++pump) {
        const auto index = static_cast<std::size_t>(pump);
        if (pumpRunning1_[index]) {
            loads[kSide1PumpBuses[index]] += kPumpAmps;
        }
        if (pumpRunning2_[index]) {
            loads[kSide2PumpBuses[index]] += kPumpAmps;
        }
    }
    loads[Electric::kEssentialBus1] += kFuelPanelAmps;
    loads[Electric::kEssentialBus2] += kFuelPanelAmps;
    if (tankSelector_ != kCrossfeedOff) {
        loads[Electric::kCentralBus] += kCrossfeedValveAmps;
    }
}

void FuelSystem::update(Aircraft& aircraft) {
    electric = aircraft.electric();
    eicasDau = aircraft.eicasDau();
    readTanks(aircraft);
    updateImbalance();
    updatePumpsAndCrossfeed(aircraft);
    updateTemperature(aircraft);
    countFuelUsed();
    feedEngines(aircraft);
    updateEicasMessages(aircraft);
    // The startup state is reapplied every frame while simulation time is still 0, so it outlasts
    // a simulator that resets the switches during loading.
    if (!started_) {
        applyStartupState();
    }
    if (!started_ && aircraft.simTimeMs != 0) {
        started_ = true;
    }
}

void FuelSystem::readTanks(const Aircraft& aircraft) {
    fuelWeightPerGallon_ =
        readingOrLast(aircraft.tokens.value(kFuelWeightPerGallonToken), fuelWeightPerGallon_,
                      kLightestFuelLbPerGallon, kHeaviestFuelLbPerGallon);
    // The old pounds are kept before the new reading so countFuelUsed can take the difference.
    previousLeftFuel = leftFuel_;
    previousRightFuel = rightFuel_;
    leftTankGallons = readingOrLast(aircraft.tokens.value(kLeftTankToken), leftTankGallons, 0.0,
                                    kLargestTankGallons);
    rightTankGallons = readingOrLast(aircraft.tokens.value(kRightTankToken), rightTankGallons, 0.0,
                                     kLargestTankGallons);
    // Pounds use this frame's fuel weight, which is read first for that reason.
    leftFuel_ = leftTankGallons * fuelWeightPerGallon_;
    rightFuel_ = rightTankGallons * fuelWeightPerGallon_;
    leftGallons_ = readingOrLast(leftQuantityVar.read(), leftGallons_, 0.0, kLargestTankGallons);
    rightGallons_ = readingOrLast(rightQuantityVar.read(), rightGallons_, 0.0, kLargestTankGallons);
}

// The imbalance latches at 800 lb and releases below 100 lb.
void FuelSystem::updateImbalance() {
    const float difference = std::abs(leftFuel_ - rightFuel_);
    const bool now = imbalance ? difference >= kImbalanceClearLb : difference >= kImbalanceSetLb;
    latch(imbalance, imbalanceChanged, now);
}

void FuelSystem::updatePumpsAndCrossfeed(const Aircraft& aircraft) {
    // The simulator's switch state replaces whatever setFuelPump noted last frame.
    pump1Switch_ = pump1SwitchVar.readOn();
    pump2Switch_ = pump2SwitchVar.readOn();
    tankSelector_ =
        readingOrLast(tankSelectorVar.read(), tankSelector_, 0.0, kLastSelectorPosition);
    unlimitedFuel = unlimitedFuelVar.readOn();
    // The simulator gives the left tank level in percent; it is held as 0..1.
    leftLevel = readingOrLast(leftLevelVar.read() / 100.0, leftLevel, 0.0, 1.0);

    // The crossfeed is driven before the pumps so that feedSelector already sees this frame's
    // commanded position.
    driveCrossfeed();
    runPumps(aircraft.simTimeMs);
    // The minimum feed depends on pumps that ran this frame; feedEngines later uses the same
    // value.
    minimumFeedLeft =
        anyRunning(pumpRunning1_) ? kUnusableGallons * fuelWeightPerGallon_ : kSuctionFeedMinimumLb;
    minimumFeedRight =
        anyRunning(pumpRunning2_) ? kUnusableGallons * fuelWeightPerGallon_ : kSuctionFeedMinimumLb;
    updatePressures(aircraft);
    latch(lowLevel1, lowLevel1Changed, leftFuel_ < kLowLevelLb);
    latch(lowLevel2, lowLevel2Changed, rightFuel_ < kLowLevelLb);
}

// The tank selector follows the crossfeed knob while essential bus 2 has power, and is held at
// Off without it.
void FuelSystem::driveCrossfeed() {
    const bool powered = essentialBus2Powered();
    const int32_t wanted = powered ? crossfeedKnob_ : kCrossfeedOff;
    selectorCommanded = tankSelector_ != wanted;
    if (selectorCommanded) {
        applyTankSelector(wanted);
    }
    // Without power, the All event is sent but tankSelector_ keeps its reading, so a fail is shown
    // while the knob is off Off or until the simulator reads back Off.
    const bool fail = powered ? tankSelector_ != crossfeedKnob_
                              : crossfeedKnob_ != kCrossfeedOff || tankSelector_ != kCrossfeedOff;
    latch(crossfeedFail, crossfeedFailChanged, fail);
}

void FuelSystem::runPumps(uint32_t now) {
    const int32_t selector = feedSelector();
    // In right-to-left crossfeed the right tank feeds both sides, so side 1's pumps are not
    // wanted; side 2 mirrors this for left-to-right.
    runSide({pump1Switch_ && selector != kRightToLeft, pumpSelector1_, kSide1PumpBuses,
             pumpRunning1_, selectedPumpDead1},
            electric, now);
    runSide({pump2Switch_ && selector != kLeftToRight, pumpSelector2_, kSide2PumpBuses,
             pumpRunning2_, selectedPumpDead2},
            electric, now);
}

void FuelSystem::updatePressures(const Aircraft& aircraft) {
    const bool leftFeeds = pump1Switch_ && anyRunning(pumpRunning1_) && leftFuel_ > minimumFeedLeft;
    const bool rightFeeds =
        pump2Switch_ && anyRunning(pumpRunning2_) && rightFuel_ > minimumFeedRight;
    const int32_t selector = feedSelector();
    // A side is fed by the tank the selector assigns it; with left-to-right, side 2's pressure
    // comes from the left pumps and contents.
    const bool side1Fed = selector == kRightToLeft ? rightFeeds : leftFeeds;
    const bool side2Fed = selector == kLeftToRight ? leftFeeds : rightFeeds;
    latch(lowPressure1, lowPressure1Changed, !side1Fed);
    latch(lowPressure2, lowPressure2Changed, !side2Fed);

    const Electric::Apu* apu = electric ? &electric->apu : nullptr;
    // The APU is fed from side 2, so its low pressure needs side 2 low and the APU running.
    latch(apuLowPressure, apuLowPressureChanged,
          lowPressure2 && apu && apu->state == Electric::Apu::kRunning);
    // Unsigned subtraction gives the time since the knob change.
    const bool closing = apu && apu->knob == Electric::Apu::kKnobOff &&
                         aircraft.simTimeMs - apu->knobChangedTime <= kApuShutoffClosingMs;
    latch(apuShutoffClosed, apuShutoffClosedChanged, apu && (!apu->fuelShutoffOpen || closing));
}

// The tanks warm or cool toward the total air temperature, a fuller tank more slowly.
void FuelSystem::updateTemperature(const Aircraft& aircraft) {
    // The old state is taken first so a crossing of -40 °C either way sets the change flag.
    const bool wasLow = fuelTemperature_ <= kLowTemperature;
    if (!started_) {
        // Setting the previous contents to the current ones makes countFuelUsed count no burn in
        // the frames before start.
        fuelTemperature_ = kStartTemperature;
        previousLeftFuel = leftFuel_;
        previousRightFuel = rightFuel_;
    } else {
        const Adc* adc = aircraft.adc();
        // Without air data the target is the tank's own temperature, so it does not change.
        const float outside = adc ? adc->lastMeasuredTotalAirTemperature() : fuelTemperature_;
        const float level = std::max(leftLevel, kSmallestLevel);
        // Example: outside -30 °C, tank 5 °C, level 0.5, one second: -35 × 1 × 0.0002 / 0.5 =
        // -0.014 °C.
        fuelTemperature_ +=
            (outside - fuelTemperature_) * frameSeconds(aircraft) * kTemperatureRate / level;
        fuelTemperature_ = std::clamp(fuelTemperature_, kLowestTemperature, kHighestTemperature);
    }
    lowTemperatureChanged = wasLow != (fuelTemperature_ <= kLowTemperature);
}

// Refuelling or a jump of the tank contents counts as no burn.
void FuelSystem::countFuelUsed() {
    const float left = previousLeftFuel - leftFuel_;
    const float right = previousRightFuel - rightFuel_;
    // Any tank gaining fuel, or losing 10 lb or more in one frame, makes the whole frame count as
    // no burn.
    const bool burned =
        left >= 0.0f && right >= 0.0f && left < kLargestBurnLb && right < kLargestBurnLb;
    fuelBurnedThisFrame_ = burned ? left + right : 0.0f;
    // Both counters get the burn of both tanks: left 0.3 lb and right 0.2 lb add 0.5 lb to each.
    fuelUsed1_ += fuelBurnedThisFrame_;
    fuelUsed2_ += fuelBurnedThisFrame_;
}

// Each engine draws from the tank the selector gives it; a burning engine whose tank is at its
// minimum feed has its fuel cut.
void FuelSystem::feedEngines(const Aircraft& aircraft) {
    // With unlimited fuel both engines are always fed, whatever the contents.
    if (unlimitedFuel) {
        fuelAvailable1_ = true;
        fuelAvailable2_ = true;
    } else {
        const bool leftFeeds = leftFuel_ > minimumFeedLeft;
        const bool rightFeeds = rightFuel_ > minimumFeedRight;
        const int32_t selector = feedSelector();
        fuelAvailable1_ = selector == kRightToLeft ? rightFeeds : leftFeeds;
        fuelAvailable2_ = selector == kLeftToRight ? leftFeeds : rightFeeds;
    }
    const JetEngine* engine1 = aircraft.engine1();
    const JetEngine* engine2 = aircraft.engine2();
    if (engine1 && engine1->combustion && !fuelAvailable1_) {
        engine1->cutFuel();
    }
    if (engine2 && engine2->combustion && !fuelAvailable2_) {
        engine2->cutFuel();
    }
}

void FuelSystem::updateEicasMessages(const Aircraft& aircraft) {
    const Adc* adc = aircraft.adc();
    // Every message is sent again when the EICAS regains power, before start, and on a flight
    // phase change; otherwise a message is only sent when its own condition changed.
    const bool all =
        eicasPower.poweredAgain(eicasDau) || !started_ || (adc && adc->flightPhaseChanged);
    // Outside the airborne and on-ground phases every message is sent with its text empty.
    const bool shown =
        !adc || adc->flightPhase == kAirbornePhase || adc->flightPhase == kOnGroundPhase;
    const uint32_t now = aircraft.simTimeMs;

    if (all || lowLevel1Changed || lowLevel2Changed) {
        showEicasMessage(eicasDau, now, kEicasWarning, kFuelLowLevelMessage,
                         sidesText("FUEL ", shown && lowLevel1, shown && lowLevel2, " LO LEVEL"));
    }
    if (all || lowPressure1Changed || lowPressure2Changed) {
        showEicasMessage(
            eicasDau, now, kEicasCaution, kFuelLowPressureMessage,
            sidesText("E", shown && lowPressure1, shown && lowPressure2, " FUEL LO PRESS"));
    }
    if (all || lowTemperatureChanged) {
        showEicasMessage(
            eicasDau, now, kEicasCaution, kFuelTankLowTempMessage,
            textWhen(shown && fuelTemperature_ <= kLowTemperature, "FUEL TANK LO TEMP"));
    }
    if (all || imbalanceChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kFuelImbalanceMessage,
                         textWhen(shown && imbalance, "FUEL IMBALANCE"));
    }
    if (all || apuLowPressureChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kApuFuelLowPressureMessage,
                         textWhen(shown && apuLowPressure, "APU FUEL LO PRESS"));
    }
    if (all || apuShutoffClosedChanged) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kApuFuelShutoffClosedMessage,
                         textWhen(shown && apuShutoffClosed, "APU FUEL SOV CLSD"));
    }
    // The crossfeed message follows selector commands rather than a change flag.
    if (all || selectorCommanded) {
        showEicasMessage(eicasDau, now, kEicasAdvisory, kFuelCrossfeedOpenMessage,
                         textWhen(shown && tankSelector_ != kCrossfeedOff && essentialBus2Powered(),
                                  "FUEL XFEED OPEN"));
    }
    if (all || crossfeedFailChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kFuelCrossfeedFailMessage,
                         textWhen(shown && crossfeedFail, "FUEL XFEED FAIL"));
    }
}

void FuelSystem::applyStartupState() {
    // Mode 0 switches both pumps off and returns the selectors to A; any other mode switches them
    // on and keeps the selectors.
    const bool pumpsOn = startupMode != 0;
    setFuelPump1(pumpsOn);
    setFuelPump2(pumpsOn);
    if (!pumpsOn) {
        pumpSelector1_ = kPumpA;
        pumpSelector2_ = kPumpA;
    }
}

// The switch is noted as commanded, so that a second call before the simulator is read again
// does not toggle it back.
void FuelSystem::setFuelPump1(bool on) {
    if (pump1Switch_ != on) {
        panelServices().sendKeyEvent(kEngine1FuelPumpToggleEvent, 0);
        pump1Switch_ = on;
    }
}

void FuelSystem::setFuelPump2(bool on) {
    if (pump2Switch_ != on) {
        panelServices().sendKeyEvent(kEngine2FuelPumpToggleEvent, 0);
        pump2Switch_ = on;
    }
}

void FuelSystem::crossfeedKnobUp() {
    // From right-to-left, up goes to Off; from Off or left-to-right, up gives left-to-right. Down
    // mirrors this.
    if (crossfeedKnob_ == kRightToLeft) {
        crossfeedKnob_ = kCrossfeedOff;
    } else {
        crossfeedKnob_ = kLeftToRight;
    }
}

void FuelSystem::crossfeedKnobDown() {
    if (crossfeedKnob_ == kLeftToRight) {
        crossfeedKnob_ = kCrossfeedOff;
    } else {
        crossfeedKnob_ = kRightToLeft;
    }
}

void FuelSystem::stepPumpSelector1(int32_t step) {
    // Steps stop at A and C and do not wrap.
    pumpSelector1_ = std::clamp(pumpSelector1_ + step, static_cast<int32_t>(kPumpA),
                                static_cast<int32_t>(kPumpC));
}

void FuelSystem::stepPumpSelector2(int32_t step) {
    pumpSelector2_ = std::clamp(pumpSelector2_ + step, static_cast<int32_t>(kPumpA),
                                static_cast<int32_t>(kPumpC));
}

void FuelSystem::applyTankSelector(int32_t position) {
    platform::PanelServices& panel = panelServices();
    // Without essential bus 2 the All event goes out but the position is not recorded, so
    // driveCrossfeed commands it again each frame until the simulator reads Off.
    if (!essentialBus2Powered()) {
        panel.sendKeyEvent(kFuelSelectorAllEvent, 0);
        return;
    }
    switch (position) {
    case kLeftToRight:
        panel.sendKeyEvent(kFuelSelectorLeftEvent, 0);
        break;
    case kRightToLeft:
        panel.sendKeyEvent(kFuelSelectorRightEvent, 0);
        break;
    // Off, and any other value, opens both tanks to their own sides through the All event.
    default:
        panel.sendKeyEvent(kFuelSelectorAllEvent, 0);
        break;
    }
    // Recording the position means driveCrossfeed does not send the event again before the
    // simulator is read next frame.
    tankSelector_ = position;
}

bool FuelSystem::essentialBus2Powered() const {
    return electric && electric->isPowered(Electric::kEssentialBus2);
}

// A selector position outside the three known ones (the simulator's, for the frame in which it
// is driven back to Off) counts as Off: each tank feeds its own side.
int32_t FuelSystem::feedSelector() const {
    return tankSelector_ == kLeftToRight || tankSelector_ == kRightToLeft ? tankSelector_
                                                                          : kCrossfeedOff;
}

} // namespace tavi

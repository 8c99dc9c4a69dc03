#include "avionics/RadAlt.h"

#include "airframe/Electric.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/ValueRanges.h"

#include <algorithm>

namespace tavi {

namespace {

constexpr float kFeetPerMetreF = 3.2808399f;
constexpr uint32_t kRateSamplePeriodMs = 2000;
// The closure rate is the height lost per minute: the terrain-closure envelopes it is compared
// with are real rates, and a halved one would never reach them.
constexpr float kClosureRateScale = 60.0f;
constexpr float kSingleChannelCeilingFt = 2500.0f;
constexpr float kLowestDisplayedFt = -20.0f;
constexpr float kFineStepsBelowFt = 200.0f;
constexpr float kRadAltLoadAmps = 5.0f;
// The heights (ft) a radio height can be: a little below the wheels on a bumped strut, up to
// above the highest any flight reaches over the sea.
constexpr float kLowestHeightFt = -100.0f;
constexpr float kHighestHeightFt = 100000.0f;

} // namespace

void RadAlt::update(Aircraft& aircraft) {
    const uint32_t now = aircraft.simTimeMs;
    // A reading that is no height fails the unit: the last height stays, so nothing downstream
    // takes a NaN or a height no flight has, and the crew is told.
    const double height =
        (aircraft.tokens.value(kRadioHeightToken) - antennaOffset) * kFeetPerMetreF;
    latch(readingLost_, readingLostChanged, !isWithin(height, kLowestHeightFt, kHighestHeightFt));
    if (!readingLost_) {
        radioAltitude = static_cast<float>(height);
    }
    if (!started) {
        rateSampleAltitude = radioAltitude;
        rateSampleTime = now;
    }
    if (now - rateSampleTime >= kRateSamplePeriodMs) {
        sampleClosureRate(now);
    }
    updateFailMessage(aircraft);
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
}

void RadAlt::sampleClosureRate(uint32_t now) {
    const float seconds = static_cast<float>(now - rateSampleTime) * 0.001f;
    previousClosureRate = closureRate;
    closureRate = -((radioAltitude - rateSampleAltitude) / seconds * kClosureRateScale);
    rateSampleAltitude = radioAltitude;
    rateSampleTime = now;
}

void RadAlt::updateFailMessage(Aircraft& aircraft) {
    const bool poweredAgain = eicasPower.poweredAgain(aircraft.eicasDau());
    if (started && !allUnpoweredChanged && !readingLostChanged && !poweredAgain) {
        return;
    }
    showEicasMessage(aircraft.eicasDau(), aircraft.simTimeMs, kEicasAdvisory, kRadAltFailMessage,
                     allUnpowered || readingLost_ ? "RAD ALT FAIL" : "");
}

void RadAlt::updatePower(Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    side1Powered_ =
        electric && electric->avionicsMaster1() && electric->isPowered(Electric::kDcBus1);
    side2Powered_ =
        electric && electric->avionicsMaster2() && electric->isPowered(Electric::kDcBus2);

    const bool bothPowered = side1Powered_ && side2Powered_;
    const bool nonePowered = !side1Powered_ && !side2Powered_;
    const bool low = nonePowered || (!bothPowered && radioAltitude <= kSingleChannelCeilingFt);
    singleChannelLow_.update(low, aircraft.simTimeMs);

    latch(allUnpowered, allUnpoweredChanged, nonePowered);
}

void RadAlt::addElectricLoad(Aircraft& aircraft, BusLoads& loads) {
    const Electric* electric = aircraft.electric();
    if (!electric) {
        return;
    }
    if (electric->avionicsMaster1()) {
        loads[Electric::kDcBus1] += kRadAltLoadAmps;
    }
    if (electric->avionicsMaster2()) {
        loads[Electric::kDcBus2] += kRadAltLoadAmps;
    }
}

int RadAlt::displayedAltitude() const {
    if (radioAltitude < kLowestDisplayedFt) {
        return static_cast<int>(kLowestDisplayedFt);
    }
    const int feet = static_cast<int>(radioAltitude);
    const int step = radioAltitude < kFineStepsBelowFt ? 5 : 10;
    return feet / step * step;
}

void RadAlt::setDecisionHeight(int feet) {
    decisionHeight_ = std::clamp(feet, 0, kMaxDecisionHeight);
}

} // namespace tavi

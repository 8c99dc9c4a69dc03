#pragma once

#include "avionics/EicasDau.h"
#include "core/ConfirmationTimer.h"
#include "core/Side.h"
#include "core/System.h"

#include <cstdint>

namespace tavi {

// The radio altimeter: two units, on DC bus 1 behind Avionics Master 1 and on DC bus 2 behind
// Avionics Master 2. It gives the height above the ground, the closure rate and the decision
// height the pilot set, and posts "RAD ALT FAIL" while neither unit has power or the height it
// reads is none.
class RadAlt : public System {
public:
    static constexpr int32_t kMaxDecisionHeight = 1000;
    // Below it the minimums are off: the PFD shows no decision height and nothing is called.
    static constexpr int32_t kLowestDecisionHeight = 5;
    // Metres between the antenna and the wheels, included in the simulator's radio height.
    static constexpr float antennaOffset = 1.37f;

    void update(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    // Feet as the screens show them: in steps of 5 ft below 200 ft, of 10 ft above, never
    // below -20 ft.
    int displayedAltitude() const;
    // Feet, limited to 0..1000.
    void setDecisionHeight(int feet);

    int32_t decisionHeight() const { return decisionHeight_; }
    bool minimumsSet() const { return decisionHeight_ >= kLowestDecisionHeight; }
    // Side 1's or side 2's unit has power.
    bool sidePowered(int side) const { return ofSide(side, side1Powered_, side2Powered_); }
    // No unit has power, or a single one has and the aircraft is at or below 2500 ft.
    const ConfirmationTimer& singleChannelLow() const { return singleChannelLow_; }

    // The simulator's radio height is no height (not a number, or past any a flight has): the
    // last height read stays.
    bool readingLost() const { return readingLost_; }

    // Feet.
    float radioAltitude = 0.0f;
    // Positive while the height decreases.
    float closureRate = 0.0f;

private:
    void sampleClosureRate(uint32_t now);
    void updateFailMessage(Aircraft& aircraft);

    bool started = false;
    float rateSampleAltitude = 0.0f;
    int32_t decisionHeight_ = 200;
    bool side1Powered_ = false;
    bool side2Powered_ = false;
    ConfirmationTimer singleChannelLow_;
    float previousClosureRate = 0.0f;
    uint32_t rateSampleTime = 0;
    bool allUnpowered = false;
    bool allUnpoweredChanged = false;
    bool readingLost_ = false;
    bool readingLostChanged = false;

    EicasPowerWatch eicasPower;
};

} // namespace tavi

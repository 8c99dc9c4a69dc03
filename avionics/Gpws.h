#pragma once

#include "avionics/EicasDau.h"
#include "core/ConfirmationTimer.h"
#include "core/System.h"
#include "core/sound/AircraftSounds.h"

#include <cstdint>
#include <optional>

namespace tavi {

class Adc;
class Ahrs;
class Aws;
class Mechanisation;
class RadAlt;

// The ground proximity warning system, on the 115 VAC bus. Every unpaused frame it checks the
// six alert envelopes (1 excessive sink rate, 2 excessive terrain closure, 3 altitude loss after
// take-off, 4 unsafe terrain clearance, 5 below the glide slope, 6 bank angle), the minimums
// and the 500/200/100 ft call-outs, and queues its call-outs with the aural warning unit. A
// mode 1 to 4 alert posts the "GPWS" warning and silences the lesser call-outs; mode 5 raises
// the master caution. "GPWS INOP" shows while the 115 VAC bus is dead, "TERR INOP" while the
// terrain function (essential bus 1 behind Avionics Master 1) has no power.
//
// The flight director tells it an approach: the terrain-closure envelope widens on a coupled
// ILS approach within two dots of both beams, the 500 ft call-out is silent in its glide slope
// mode, and the beams are those of the side it couples.
//
// Heights are in feet, vertical speeds and closure rates in feet per minute, times in
// milliseconds of simulation time.
class Gpws : public System {
public:
    void update(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;

    // A mode 1 to 4 alert stands.
    bool terrainAlert() const { return mode1_ || mode2_ || mode3_ || mode4_; }

    // The alerts of the six modes as the last frame found them: sink rate and its pull-up,
    // terrain closure, altitude loss after take-off, terrain clearance, below the glide slope
    // (soft and hard) and bank angle.
    bool mode1() const { return mode1_; }
    bool mode1PullUp() const { return mode1PullUp_; }
    bool mode2() const { return mode2_; }
    bool mode3() const { return mode3_; }
    // Armed on the ground, disarmed above 1500 ft.
    bool mode3Armed() const { return mode3Armed_; }
    // The altitude loss stands and the aircraft still descends.
    bool mode3Descending() const { return mode3Descending_; }
    bool mode4() const { return mode4_; }
    // The terrain clearance envelopes A and B hold, whatever the configuration.
    bool mode4A() const { return mode4A_; }
    bool mode4B() const { return mode4B_; }
    // The radio altitude at the last mode 4 call.
    float mode4ReferenceHeight() const { return mode4ReferenceHeight_; }
    bool mode5Soft() const { return mode5Soft_; }
    bool mode5Hard() const { return mode5Hard_; }
    bool mode6() const { return mode6_; }
    // Below the decision height in landing configuration, and since when.
    const ConfirmationTimer& minimums() const { return minimums_; }
    // The minimums call-outs are armed, 5 s after the aircraft left the ground.
    bool minimumsArmed() const { return minimumsArmed_; }

private:
    // What the envelopes read of the other systems in one frame.
    struct Inputs;
    // The states of the previous frame that the call-outs fire on the change of.
    struct Edges;

    void fetchSystems(const Aircraft& aircraft);
    void updatePowerFlags(const Aircraft& aircraft);
    Inputs readInputs(const Aircraft& aircraft) const;
    void evaluate(EicasDau* eicas, const Inputs& in);
    void checkSinkRate(const Inputs& in);
    void checkTerrainClosure(const Inputs& in);
    void checkAltitudeLoss(const Inputs& in);
    void checkTerrainClearance(const Inputs& in);
    void checkGlideSlope(const Inputs& in);
    void checkBankAngle(const Inputs& in);
    void checkMinimums(const Inputs& in);
    void checkAltitudeCallouts(const Inputs& in);
    void announceTerrainAlert(const Inputs& in);
    void announceTerrainClearance(const Inputs& in);
    void announceAdvisories(EicasDau* eicas, const Inputs& in, const Edges& before);
    void enqueue(SoundId id) const;
    void releaseLatches(EicasDau* eicas);
    void silence(EicasDau* eicas);
    void updateWarningMessage(EicasDau* eicas, uint32_t now, bool hadTerrainAlert,
                              bool eicasPoweredAgain) const;
    void updateInopMessages(EicasDau* eicas, uint32_t now, bool eicasPoweredAgain) const;

    void followAltimeterSetting(const Inputs& in);

    // Alerts.
    bool mode1_ = false;
    bool mode1PullUp_ = false;
    bool sinkRateCalled = false;
    bool mode2_ = false;
    bool terrainCalled = false;
    // The last frame in which the terrain closure exceeded its envelope; empty before the first.
    std::optional<uint32_t> mode2LastTime;
    bool mode3_ = false;
    bool mode3Armed_ = false;
    bool mode3Descending_ = false;
    // The highest indicated altitude since the aircraft left the ground; last frame's altitude.
    float highestAltitude = 0.0f;
    float previousAltitude = 0.0f;
    // The altimeter correction of the last frame.
    std::optional<float> altimeterCorrection;
    bool mode4_ = false;
    bool mode4A_ = false;
    bool mode4B_ = false;
    float mode4ReferenceHeight_ = 0.0f;
    // A mode 4 call was made; the next needs a further 20 percent of height lost.
    bool mode4Called = false;
    bool mode5Soft_ = false;
    bool mode5Hard_ = false;
    bool mode5CautionRaised = false;
    bool mode6_ = false;
    bool bankAngleCalled = false;
    // The bank at the last "bank angle" call; the next needs 20 percent more.
    float mode6ReferenceBank = 0.0f;

    // Minimums and altitude call-outs.
    ConfirmationTimer minimums_;
    bool minimumsArmed_ = false;
    // The start of the 5 s that arm the minimums call-outs; empty while not running.
    std::optional<uint32_t> armingTime;
    // Crossed the decision height + 100 ft in this frame.
    bool approachingMinimums = false;
    // The 100, 200 and 500 ft call-out heights crossed in this frame.
    bool callout100 = false;
    bool callout200 = false;
    bool callout500 = false;
    float previousRadioAltitude = 0.0f;

    // Power: the 115 VAC bus and the terrain function have none; their changes in this frame.
    bool started = false;
    bool gpwsUnpowered = false;
    bool gpwsPowerChanged = false;
    bool terrainUnpowered = false;
    bool terrainPowerChanged = false;
    EicasPowerWatch eicasPower;

    // Neighbours.
    Adc* adc = nullptr;
    Ahrs* ahrs = nullptr;
    RadAlt* radAlt = nullptr;
    Mechanisation* mechanisation = nullptr;
    Aws* aws = nullptr;
};

} // namespace tavi

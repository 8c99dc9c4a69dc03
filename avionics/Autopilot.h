#pragma once

#include "avionics/FlightDirectorGains.h"
#include "core/ConfirmationTimer.h"
#include "core/JoystickButton.h"
#include "core/PiController.h"
#include "core/PidController.h"
#include "core/SimVar.h"
#include "core/System.h"
#include "core/TrendFilter.h"

#include <array>
#include <cstdint>

namespace tavi {

class Adc;
class Ahrs;
class Aws;
class Electric;
class Mechanisation;

// The autopilot: its engage and yaw-damper state, the pitch and bank commands that the flight
// director's modes and laws write, and the servos that fly them by moving the simulator's
// elevator, ailerons and elevator trim. Angles in degrees with the simulator's signs (pitch
// nose-up negative); control positions are the simulator's integers of magnitude up to 16383.
// It also owns the stick pusher, the stick-shaker cut-outs, the quick-disconnect button and the
// masking of the pilot's elevator and aileron axes while it flies.
class Autopilot : public System {
public:
    static constexpr int32_t kMaskingPriority = 10'000'000;
    static constexpr int32_t kPassingPriority = 1;
    static constexpr uint32_t kNever = 0x80000000u;
    static constexpr float kStallAoaPad = 2.0f;

    Autopilot();

    // The most nose-up pitch the angle of attack allows from the present pitch: the one that
    // keeps 2 degrees of margin to the stall angle (simulator sign: up is negative).
    static float stallLimitedPitch(float pitch, float aoaMargin) {
        return pitch - (aoaMargin - kStallAoaPad);
    }

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    bool wantsSimEvents() override { return true; }
    void handleSimEvent(uint32_t eventId, uint32_t data) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    void toggleEngage();
    void toggleYawDamper();
    // Kept within pitchLimitUp..pitchLimitDown.
    void setPitchCommand(float pitch);
    // Magnitude kept within maxBank.
    void setBankCommand(float bank);
    // The commands follow the side-1 attitude and the servos restart from the control positions.
    void syncPitch();
    void syncBank();

    // The servo steps the flight director runs each frame; they move the controls only while
    // enabled and engaged, and send nothing while unpowered.
    // The flight director's speed protection is passed but plays no part here.
    void updatePitchServo(bool enabled, bool speedProtection);
    void updateBankServo(bool enabled);
    void updateAutotrim(bool enabled);

    bool isStickShaker1CutoutLit() const;
    bool isStickShaker2CutoutLit() const;
    void toggleStickShaker1Cutout();
    void toggleStickShaker2Cutout();

    // The guard over stick shaker 1's or 2's cut-out button, lifted or closed by the crew.
    void toggleShakerCutoutGuard(int shaker);
    bool isShakerCutoutGuardOpen(int shaker) const;

    bool engaged() const { return engaged_; }
    bool yawDamper() const { return yawDamper_; }
    float pitchCommand() const { return pitchCommand_; }
    float bankCommand() const { return bankCommand_; }
    float maxBank() const { return maxBank_; }
    float halfBank() const { return halfBank_; }
    // The turn coordinator's ball as the simulator gives it; the standby instrument shows it.
    float skidValue() const { return skidValue_; }
    float pitchRateReading() const { return bodyPitchRate; }
    float rollRateReading() const { return bodyRollRate; }
    // The DC bus 1 or the avionics master 1 is off, and since when.
    const ConfirmationTimer& powerLoss() const { return powerLoss_; }
    uint32_t disengagedAt() const { return disengagedAt_; }
    uint32_t yawDamperOffAt() const { return yawDamperOffAt_; }
    bool pusherActive() const { return pusherActive_; }
    bool shaker1Cutout() const { return shaker1Cutout_; }
    bool shaker2Cutout() const { return shaker2Cutout_; }

private:
    void trackAttitude(const Aircraft& aircraft);
    void checkQuickDisconnect(const Aircraft& aircraft);
    void updateGainSchedule();
    void updateStickPusher();
    bool pushConditionHolds() const;
    bool noseLowEnoughToRecover() const;
    void updateAxisMasking(const Aircraft& aircraft);
    bool isAirborne() const { return !onGround; }
    bool isBusPowered(int bus) const;
    double elevatorPosition() const;
    double bankedPitchRate() const;
    double aileronPosition() const;
    double indicatedAirspeed() const;

    // Engagement.
    bool started = false;
    bool engaged_ = false;
    bool yawDamper_ = false;
    ConfirmationTimer powerLoss_;
    uint32_t disengagedAt_ = kNever;
    uint32_t yawDamperOffAt_ = kNever;
    JoystickButton quickDisconnect;
    // The simulator's autopilot-off event came from the pilot since the last frame.
    bool disconnectPressed = false;
    // The notification group priority last set: the pilot's axes masked or passed.
    int32_t groupPriority = 0;

    // Commands and their limits.
    float pitchCommand_ = 0.0f;
    float bankCommand_ = 0.0f;
    float pitchLimitUp = -static_cast<float>(fdgain::kMaxPitch.fallback);
    float pitchLimitDown = -static_cast<float>(fdgain::kMinPitch.fallback);
    float maxBank_ = static_cast<float>(fdgain::kMaxBank.fallback);
    float halfBank_ = static_cast<float>(fdgain::kHalfBank.fallback);

    // Stick pusher and shaker cut-outs.
    uint32_t pusherSince = 0;
    // The simulator's elevator when the push began, positive nose-up.
    int32_t elevatorBeforePush = 0;
    bool pusherActive_ = false;
    bool pusherInhibited = false;
    bool shaker1Cutout_ = false;
    bool shaker2Cutout_ = false;
    // The guards over the stick shaker 1 and 2 cut-out buttons, closed at start and never saved.
    std::array<bool, 2> shakerCutoutGuardOpen{};

    // Servo settings and controllers.
    float trimElevatorThreshold = static_cast<float>(apgain::kTrimElevatorThreshold.fallback);
    double pitchGainLoAltBreakpoint = apgain::kPitchGainLoBreakpoint.fallback;
    double pitchGainHiAltBreakpoint = apgain::kPitchGainHiBreakpoint.fallback;
    double pitchLoAltGain = apgain::kPitchLoAltKp.fallback;
    double pitchHiAltGain = apgain::kPitchHiAltKp.fallback;
    double bankGainLoAltBreakpoint = apgain::kBankGainLoBreakpoint.fallback;
    double bankGainHiAltBreakpoint = apgain::kBankGainHiBreakpoint.fallback;
    double bankLoAltGain = apgain::kBankLoAltKp.fallback;
    double bankHiAltGain = apgain::kBankHiAltKp.fallback;
    double trimLoRate = apgain::kTrimLoRate.fallback;
    double trimHiRate = apgain::kTrimHiRate.fallback;
    double turnBackForceScalar = apgain::kTurnBackForceScalar.fallback;
    double bfThreshold = apgain::kTurnBackThreshold.fallback;
    bool invertElevator = false;
    bool autotrim = true;
    bool disableAxes = true;
    PiController bankRatePi;
    PiController pitchRatePi;
    PidController pitchPid;
    PidController bankPid;
    TrendFilter elevatorPredictor;

    // What the frame read of the aircraft.
    bool onGround = false;
    bool wasOnGround = true;
    double dt = 0.0;
    float altitude = 0.0f;
    float pitch = 0.0f;
    float previousPitch = 0.0f;
    float bank = 0.0f;
    float previousBank = 0.0f;
    bool hasAttitude = false;
    float bodyPitchRate = 0.0f;
    float bodyRollRate = 0.0f;
    double radioAltitude = 0.0;
    bool autopilotMasterOn = false;
    bool tcsActive = false;
    float flapAngle = 0.0f;
    float skidValue_ = 0.0f;
    uint32_t now = 0;
    SimVar bodyPitchRateVar;
    SimVar bodyRollRateVar;

    // Neighbours.
    Ahrs* ahrs = nullptr;
    Adc* adc = nullptr;
    Electric* electric = nullptr;
    Mechanisation* mechanisation = nullptr;
    Aws* aws = nullptr;
};

} // namespace tavi

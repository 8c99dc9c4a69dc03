/*
 * Passes sound requests from the other systems to the aircraft's sound manager, and each frame
 * tracks the unit's two power channels. Every call returns false or 0, or does nothing, while
 * there is no sound manager. The update saves last frame's channel states before reading the new
 * ones, so the power announcement and the EICAS caution both compare this frame with the last.
 */
#include "avionics/Aws.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/EicasDau.h"
#include "core/Aircraft.h"
#include "core/sound/SoundManager.h"

#include <algorithm>

namespace tavi {

namespace {

constexpr float kAuralChannelLoadAmps = 5.0f;
constexpr int32_t kSilentVolume = -10000;
constexpr int32_t kFullVolume = 0;

} // namespace

SoundManager* Aws::manager() {
    return theAircraft ? theAircraft->soundManager.get() : nullptr;
}

// A forced sound skips the power check; without a manager nothing plays and the call returns
// false.
bool Aws::play(SoundId id, bool force) {
    SoundManager* player = manager();
    return player && (force || hasPower()) && player->play(id);
}

bool Aws::playLooped(SoundId id, bool force) {
    SoundManager* player = manager();
    return player && (force || hasPower()) && player->playLooped(id);
}

// Stopping needs no power, so a sound can be stopped after both channels have lost power.
bool Aws::stop(SoundId id) {
    SoundManager* player = manager();
    return player && player->stop(id);
}

// Has no force flag, so with both channels unpowered nothing is queued and the call returns false.
bool Aws::enqueue(SoundId id) {
    SoundManager* player = manager();
    return player && hasPower() && player->enqueue(id);
}

void Aws::dequeue(SoundId id, bool stopIfPlaying) {
    if (SoundManager* player = manager()) {
        player->dequeue(id, stopIfPlaying);
    }
}

bool Aws::isPlaying(SoundId id) {
    SoundManager* player = manager();
    return player && player->isPlaying(id);
}

bool Aws::isQueued(SoundId id) {
    SoundManager* player = manager();
    return player && player->isQueued(id);
}

void Aws::setVolume(SoundId id, int32_t volume) {
    if (SoundManager* player = manager()) {
        // Out-of-range volumes are clamped: -12000 becomes -10000, and 50 becomes 0.
        player->setSoundVolume(id, std::clamp(volume, kSilentVolume, kFullVolume));
    }
}

int32_t Aws::volume(SoundId id) {
    SoundManager* player = manager();
    return player ? player->soundVolume(id) : 0;
}

int32_t Aws::masterVolume() {
    SoundManager* player = manager();
    return player ? player->volume() : 0;
}

void Aws::update(Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    previousChannel1Powered = channel1Powered_;
    previousChannel2Powered = channel2Powered_;
    channel1Powered_ = electric && electric->isPowered(Electric::kEssentialBus1);
    channel2Powered_ = electric && electric->isPowered(Electric::kDcBus2);
    // No announcement until started is set, and started is set only after this step, so the first
    // frame with a nonzero sim time is still silent.
    if (started) {
        announcePowerChange();
    }
    updateFailMessage(aircraft);
    if (!started && aircraft.simTimeMs != 0) {
        started = true;
    }
}

void Aws::announcePowerChange() {
    const bool deadBefore = !previousChannel1Powered && !previousChannel2Powered;
    const bool bothBefore = previousChannel1Powered && previousChannel2Powered;
    const bool bothNow = channel1Powered_ && channel2Powered_;
    // Both off to both on plays the OK sound; both off to one on plays the one-channel sound; both
    // on to one on plays the single-channel loss sound.
    if (deadBefore && bothNow) {
        play(sounds::kAuralUnitOk, false);
    } else if (deadBefore && hasPower()) {
        play(sounds::kAuralUnitOneChannel, false);
    } else if (bothBefore && !bothNow) {
        // Heard only while the other channel still has power.
        play(sounds::kAuralUnitOne, false);
    }
}

void Aws::updateFailMessage(Aircraft& aircraft) {
    const Adc* adc = aircraft.adc();
    const bool dead = !hasPower();
    const bool wasDead = !previousChannel1Powered && !previousChannel2Powered;
    const bool poweredAgain = eicasPower.poweredAgain(aircraft.eicasDau());
    // Once started, the message is rewritten only when the unit goes dead or comes back, EICAS
    // power returns, or the flight phase changes.
    if (started && dead == wasDead && !poweredAgain && !(adc && adc->flightPhaseChanged)) {
        return;
    }
    const bool takeoffOrLanding =
        adc && (adc->flightPhase == kTakeoffPhase || adc->flightPhase == kLandingPhase);
    showEicasMessage(aircraft.eicasDau(), aircraft.simTimeMs, kEicasCaution, kAuralWarnFailMessage,
                     dead && !takeoffOrLanding ? "AURAL WARN FAIL" : "");
}

void Aws::addElectricLoad(Aircraft&, BusLoads& loads) {
    // Each powered channel draws 5 A from its own bus.
    if (channel1Powered_) {
        loads[Electric::kEssentialBus1] += kAuralChannelLoadAmps;
    }
    if (channel2Powered_) {
        loads[Electric::kDcBus2] += kAuralChannelLoadAmps;
    }
}

} // namespace tavi

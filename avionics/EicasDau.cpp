/*
 * Keeps the aircraft's list of EICAS messages and the master WARNING and CAUTION latches, and
 * drives their lights and chimes through the aural warning system. Posters reach the list through
 * showEicasMessage, which goes to postMessage or removeMessage; postMessage goes on to
 * insertMessage, which may latch a master alert and chime. Each frame, update works out the
 * flashing from the latch times, repeats the chimes on the tick count and releases the latches.
 * The list, the latches, the requests and the cached Aws pointer are shared by all these paths,
 * and the acknowledge methods clear what the latches hold. updatePower sets the dark flag that
 * makes insertMessage drop messages and update skip its work.
 */
#include "avionics/EicasDau.h"

#include "airframe/Electric.h"
#include "airframe/Pressure.h"
#include "avionics/Aws.h"
#include "core/Aircraft.h"
#include "core/Imports.h"

#include <new>

namespace tavi {

namespace {

// On the system's millisecond tick count, not on simulation time.
constexpr uint32_t kChimeRepeatMs = 5000;
// A latched light is lit for the first 500 ms of each 1000 ms counted from its latch time: latched
// at 12,300 ms it is dark at 12,900 (600 ms into the period) and lit at 13,350 (50 ms into the
// next).
constexpr uint32_t kFlashPeriodMs = 1000;
constexpr uint32_t kFlashLitMs = 500;
constexpr float kDauLoadAmps = 5.0f;

// These two ids are always posted as acknowledged, never latch a master caution and are skipped
// when releaseLatches looks for what still holds a latch.
bool isModeOffCaution(const EicasMessage& message) {
    return message.id == kLateralModeOffMessage || message.id == kVerticalModeOffMessage;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10: "ÄB" is the
// bytes C3 84 42, and 84 is skipped, giving 2.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text) {
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }
    return count;
}

// Latch times use this clock so that update can compare them with the aircraft's simTimeMs;
// without an aircraft they start at 0.
uint32_t simulationTime() {
    return theAircraft ? theAircraft->simTimeMs : 0;
}

// Chime spacing is measured on this tick count; the unsigned subtractions against it stay correct
// when it wraps past 2^32.
uint32_t tickCount() {
    return hostServices().tickCountMs();
}

Pressure* cabinPressure() {
    return theAircraft ? theAircraft->pressure() : nullptr;
}

// While this holds, the warning request cannot be lowered, and each repeated warning chime is
// followed by the cabin callout.
bool cabinWarningUnacknowledged(const Pressure* pressure) {
    return pressure && pressure->cabinAltitudeWarning && !pressure->cabinAltitudeAcknowledged();
}

} // namespace

// A dark unit drops the new message after the old one has gone, so its list never holds a text
// its poster has replaced; the posters post again once it has power.
void EicasDau::postMessage(const EicasMessage& key, const EicasMessage& message) {
    // A message with texts "AB" stored and acknowledged, re-posted as "AB" or "A", stays
    // acknowledged and silent; re-posted as "AB-2", it is unacknowledged and alerts again. The old
    // entry is erased even when the unit is dark, and the new one, with its own time, takes its
    // place in the order.
    EicasMessage posted = message;
    bool alert = true;
    if (const auto stored = findMessage(key); stored != messages_.end()) {
        if (characterCount(posted.text) <= characterCount(stored->text) && stored->acknowledged) {
            posted.acknowledged = true;
            alert = false;
        }
        messages_.erase(stored);
    }
    if (isModeOffCaution(posted)) {
        posted.acknowledged = true;
        alert = false;
    }
    insertMessage(posted, alert);
}

// fetchAws runs first because a message can be posted before update has set the Aws pointer in
// this frame.
void EicasDau::insertMessage(const EicasMessage& message, bool alert) {
    fetchAws();
    if (unpowered_) {
        return;
    }
    try {
        messages_.insert(message);
    } catch (const std::bad_alloc&) {
        // A full module heap drops the message as a dark unit would.
        return;
    }
    // A new warning only chimes when no warning is latched yet; it stops a running caution chime
    // so that the warning chime is heard, and it skips playing when a warning chime is already
    // queued.
    if (message.level == kEicasWarning && !warningLatched_ && alert) {
        latchWarning();
        if (aws && cautionLatched_) {
            aws->stop(sounds::kCautionChime);
        }
        if (aws && !aws->isQueued(sounds::kWarningChime)) {
            aws->play(sounds::kWarningChime, false);
        }
    } else if (message.level == kEicasCaution && !isModeOffCaution(message) && !cautionLatched_ &&
               alert) {
        latchCaution();
        if (aws) {
            aws->play(sounds::kCautionChime, false);
        }
    }
}

// Releasing the latches here drops a latch as soon as its last unacknowledged message goes,
// without waiting for update; a key that is not in the list still releases them.
void EicasDau::removeMessage(const EicasMessage& key) {
    if (const auto stored = findMessage(key); stored != messages_.end()) {
        messages_.erase(stored);
    }
    releaseLatches();
}

// The set is ordered by level and time, not by id, so a lookup by key has to scan. Only
// postMessage adds messages, and it erases any match first.
EicasDau::MessageList::iterator EicasDau::findMessage(const EicasMessage& key) {
    for (auto it = messages_.begin(); it != messages_.end(); ++it) {
        if (it->level == key.level && it->id == key.id) {
            return it;
        }
    }
    return messages_.end();
}

// Raising latches the warning only when it is not already latched, so the flash phase and chime
// timing are not restarted. Lowering is ignored while the cabin altitude warning is
// unacknowledged, which keeps releaseLatches from clearing the latch.
void EicasDau::setWarningRequest(bool raise) {
    if (raise) {
        if (!warningLatched_) {
            latchWarning();
        }
        warningRequest_ = true;
    } else if (!cabinWarningUnacknowledged(cabinPressure())) {
        warningRequest_ = false;
    }
}

// The caution request follows the argument with no hold-off.
void EicasDau::setCautionRequest(bool raise) {
    if (raise && !cautionLatched_) {
        latchCaution();
    }
    cautionRequest_ = raise;
}

// Marking messages in place is allowed because acknowledged is mutable and not part of the set's
// order. Acknowledging the cabin warning too lets a later setWarningRequest(false) take effect.
void EicasDau::acknowledgeWarnings() {
    warningLatched_ = false;
    warningRequest_ = false;
    for (const EicasMessage& message : messages_) {
        if (message.level == kEicasWarning) {
            message.acknowledged = true;
        }
    }
    if (Pressure* pressure = cabinPressure()) {
        pressure->acknowledgeCabinAltitudeWarning();
    }
}

void EicasDau::acknowledgeCautions() {
    cautionLatched_ = false;
    cautionRequest_ = false;
    for (const EicasMessage& message : messages_) {
        if (message.level == kEicasCaution) {
            message.acknowledged = true;
        }
    }
}

// Only advisories are acknowledged here; warnings and cautions need the master buttons.
void EicasDau::acknowledgeAdvisory(const EicasMessage& message) {
    if (message.level == kEicasAdvisory) {
        message.acknowledged = true;
    }
}

// The Aws pointer is refreshed every frame. When dark, both lights go out and no chime plays, but
// the latches are kept as they are.
void EicasDau::update(Aircraft& aircraft) {
    aws = aircraft.aws();
    if (unpowered_) {
        warningFlash_ = false;
        cautionFlash_ = false;
        return;
    }
    const uint32_t now = aircraft.simTimeMs;
    warningFlash_ = warningLatched_ && (now - warningLatchTimeMs) % kFlashPeriodMs < kFlashLitMs;
    cautionFlash_ = cautionLatched_ && (now - cautionLatchTimeMs) % kFlashPeriodMs < kFlashLitMs;
    repeatChimes(aircraft);
    releaseLatches();
}

// A latched warning silences the caution's repetitions.
void EicasDau::repeatChimes(Aircraft& aircraft) {
    // A warning chime repeats 5,000 ticks after the last one: latched at tick 10,000, it does not
    // play at 14,999 and plays at 15,000. The time is reset even when the chime is still queued,
    // so the next try waits another 5 s.
    const uint32_t tick = tickCount();
    if (warningLatched_ && tick - lastWarningChime >= kChimeRepeatMs) {
        if (aws && !aws->isQueued(sounds::kWarningChime)) {
            aws->play(sounds::kWarningChime, false);
            if (cabinWarningUnacknowledged(aircraft.pressure())) {
                aws->enqueue(sounds::kCabinCallout);
            }
        }
        lastWarningChime = tick;
    } else if (cautionLatched_ && !warningLatched_ && tick - lastCautionChime >= kChimeRepeatMs) {
        if (aws) {
            aws->play(sounds::kCautionChime, false);
        }
        lastCautionChime = tick;
    }
}

// This only clears latches and never sets them; acknowledged and mode-off messages hold nothing.
void EicasDau::releaseLatches() {
    bool warningLeft = false;
    bool cautionLeft = false;
    for (const EicasMessage& message : messages_) {
        if (message.acknowledged || isModeOffCaution(message)) {
            continue;
        }
        warningLeft = warningLeft || message.level == kEicasWarning;
        cautionLeft = cautionLeft || message.level == kEicasCaution;
    }
    if (!warningLeft && !warningRequest_) {
        warningLatched_ = false;
    }
    if (!cautionLeft && !cautionRequest_) {
        cautionLatched_ = false;
    }
}

// Setting the chime tick to now makes the first repeat wait a full period after the chime that
// insertMessage plays.
void EicasDau::latchWarning() {
    warningLatched_ = true;
    warningLatchTimeMs = simulationTime();
    lastWarningChime = tickCount();
}

void EicasDau::latchCaution() {
    cautionLatched_ = true;
    cautionLatchTimeMs = simulationTime();
    lastCautionChime = tickCount();
}

void EicasDau::fetchAws() {
    if (!aws && theAircraft) {
        aws = theAircraft->aws();
    }
}

// The unit draws 5 A on each of the four buses whether or not they are powered.
void EicasDau::addElectricLoad(Aircraft&, BusLoads& loads) {
    for (int bus : {Electric::kDcBus1, Electric::kDcBus2, Electric::kEssentialBus1,
                    Electric::kEssentialBus2}) {
        loads[bus] += kDauLoadAmps;
    }
}

// The unit is dark only when there is no electric system or none of the four buses has power. The
// loss time is recorded only on the frame power goes, not on later dark frames.
void EicasDau::updatePower(Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    const bool dark = !electric || !(electric->isPowered(Electric::kDcBus1) ||
                                     electric->isPowered(Electric::kDcBus2) ||
                                     electric->isPowered(Electric::kEssentialBus1) ||
                                     electric->isPowered(Electric::kEssentialBus2));
    if (dark && !unpowered_) {
        powerLossTimeMs_ = aircraft.simTimeMs;
    }
    unpowered_ = dark;
}

// seenUnpowered starts true, so the first look at a powered unit returns true, and a null unit
// counts as dark.
bool EicasPowerWatch::poweredAgain(const EicasDau* unit) {
    const bool unpowered = !unit || unit->unpowered();
    const bool again = seenUnpowered && !unpowered;
    seenUnpowered = unpowered;
    return again;
}

void showEicasMessage(EicasDau* unit, uint32_t now, int32_t level, EicasMessageId id,
                      const std::string& text) {
    if (!unit) {
        return;
    }
    // findMessage matches only on level and id, so the key carries a zero time and an empty text.
    const EicasMessage key(0, level, id, std::string());
    if (text.empty()) {
        unit->removeMessage(key);
    } else {
        unit->postMessage(key, EicasMessage(now, level, id, text));
    }
}

std::string eicasUnitList(std::initializer_list<bool> affected) {
    std::string list;
    int number = 1;
    // number advances for every entry, so each unit keeps its position: {false, true, true} gives
    // "2-3".
    for (const bool unit : affected) {
        if (unit) {
            list += (list.empty() ? "" : "-") + std::to_string(number);
        }
        ++number;
    }
    return list;
}

std::string eicasUnitsText(const char* prefix, std::initializer_list<bool> affected,
                           const char* suffix) {
    const std::string list = eicasUnitList(affected);
    return list.empty() ? std::string() : prefix + list + suffix;
}

} // namespace tavi

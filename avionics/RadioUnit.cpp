// The tuning side of a radio unit: frequencies, memories, cursors, transponder code, course and
// TCAS range.
#include "avionics/RadioUnit.h"

#include "avionics/RadioFrequency.h"
#include "avionics/Transponder.h"
#include "core/Imports.h"
#include "core/Side.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

// ADF band in tenths of a kHz: 100.0 to 1799.5 kHz.
constexpr int32_t kLowestAdfTenths = 1000;
constexpr int32_t kHighestAdfTenths = 17995;
// Two octal code digits as one number: 77 octal is 63.
constexpr int kHighestOctalPair = 63;
// Ranges past 40 are reached only while the extended range is on.
constexpr int32_t kTcasRanges[] = {6, 12, 20, 40, 80, 120};
constexpr int32_t kLongestStandardTcasRange = 40;

constexpr int32_t kFirstMemoryDefault[] = {0x01180000, 0x01185000, 0x01190000, 0x01195000};
constexpr int32_t kFirstNavMemoryDefault[] = {0x01080000, 0x01085000, 0x01090000, 0x01095000};

void sendTuningEvent(uint32_t eventId, int32_t value) {
    panelServices().sendKeyEvent(eventId, static_cast<uint32_t>(value));
}

// The 16-bit BCD the simulator's COM and NAV events take: the MHz digits without the leading 1
// and the first two kHz digits.
int32_t frequencyEventValue(int32_t bcd) {
    // 0x01182500 (118.250) shifted by 8 gives 0x011825, masked to 0x1825; the last kHz nibble is
    // dropped, so 118.275 goes out as 0x1827.
    return static_cast<int32_t>((static_cast<uint32_t>(bcd) >> 8) & 0xFFFF);
}

bool isMemoryIndex(int index) {
    return index >= 0 && index < RadioUnit::kMemoryCount;
}

// Wraps by one slot only: kMemoryCount becomes 0 and -1 becomes the last slot.
int wrapMemoryIndex(int index) {
    if (index >= RadioUnit::kMemoryCount) {
        return 0;
    }
    if (index < 0) {
        return RadioUnit::kMemoryCount - 1;
    }
    return index;
}

int octalPair(uint32_t nibbles) {
    // Nibbles 0x47 give 4 * 8 + 7 = 39; octalPairNibbles turns 39 back into 0x47.
    return static_cast<int>(((nibbles >> 4) & 0xF) * 8 + (nibbles & 0xF));
}

uint32_t octalPairNibbles(int pair) {
    return static_cast<uint32_t>(((pair / 8) << 4) | (pair % 8));
}

int stepOctalPair(int pair, int step) {
    // One jump, not modulo: 60 + 10 gives 0, not 6, and 2 - 5 gives 63.
    const int stepped = pair + step;
    if (stepped > kHighestOctalPair) {
        return 0;
    }
    if (stepped < 0) {
        return kHighestOctalPair;
    }
    return stepped;
}

// One pair of code digits stepped. A pair holding a digit 8 or 9, as the simulator may hand
// back, is no code: the first step reaches the valid pair next to it in the step's direction
// (down from 89 is 77, up wraps to 00 as up from 77 does), and an unstepped one drops to 77.
int stepCodePair(uint32_t nibbles, int step) {
    // More traces: 39 has high 3, so below is 3 * 8 + 7 (37) and above is 4 * 8 (40); +1 gives 40,
    // -1 gives 37, and -2 reaches 37 with its first step and 36 with the second.
    const uint32_t high = (nibbles >> 4) & 0xF;
    const uint32_t low = nibbles & 0xF;
    constexpr uint32_t kHighestDigit = 7;
    if (high <= kHighestDigit && low <= kHighestDigit) {
        return stepOctalPair(octalPair(nibbles), step);
    }
    const int below =
        high > kHighestDigit ? kHighestOctalPair : static_cast<int>(high * 8 + kHighestDigit);
    if (step <= 0) {
        return stepOctalPair(below, step == 0 ? 0 : step + 1);
    }
    const int above = high >= kHighestDigit ? 0 : static_cast<int>((high + 1) * 8);
    return stepOctalPair(above, step - 1);
}

int32_t degrees0To359(int degrees) {
    // -10 gives 350, 725 gives 5.
    const int reduced = degrees % 360;
    return reduced < 0 ? reduced + 360 : reduced;
}

} // namespace

// Each simulator variable reads the unit's own side, except the transponder code, which both units
// read at index 1.
RadioUnit::RadioUnit(int32_t side)
    : side_(side), identToken_(ofSide(side, kNav1IdentToken, kNav2IdentToken)),
      comActiveVar("COM ACTIVE FREQUENCY", "Frequency BCD32", side),
      navActiveVar("NAV ACTIVE FREQUENCY", "Frequency BCD32", side),
      adfActiveVar("ADF ACTIVE FREQUENCY", "Frequency ADF BCD32", side),
      transponderCodeVar("TRANSPONDER CODE", "Bco16", 1),
      adfRadialVar("ADF RADIAL", "degrees", side), adfSignalVar("ADF SIGNAL", "number", side),
      navObsVar("NAV OBS", "degree", side), dmeSpeedVar("NAV DMESPEED", "knots", side),
      dmeVar("NAV DME", "nautical miles", side), gsFlagVar("NAV GS FLAG", "flags", side),
      toFromVar("NAV TOFROM", "flags", side), gsiVar("NAV GSI", "number", side),
      cdiVar("NAV CDI", "number", side),
      glideSlopeErrorVar("NAV GLIDE SLOPE ERROR", "number", side),
      glideSlopeVar("NAV GLIDE SLOPE", "degrees", side),
      localizerVar("NAV LOCALIZER", "degrees", side),
      radialErrorVar("NAV RADIAL ERROR", "number", side), radialVar("NAV RADIAL", "degrees", side),
      magVarVar("NAV MAGVAR", "degrees", side),
      backCourseFlagsVar("NAV BACK COURSE FLAGS", "flags", side),
      hasGlideSlopeVar("NAV HAS GLIDE SLOPE", "bool", side), hasDmeVar("NAV HAS DME", "bool", side),
      hasLocalizerVar("NAV HAS LOCALIZER", "bool", side), hasNavVar("NAV HAS NAV", "bool", side),
      navCodesVar("NAV CODES", "flags", side), navSignalVar("NAV SIGNAL", "number", side),
      navSoundVar("NAV SOUND", "BOOL", side), adfSoundVar("ADF SOUND", "BOOL", side),
      dmeSoundVar("DME SOUND", "BOOL", side) {
    // The defaults fill the first four slots of each bank, and standby starts at slot 0; texts are
    // built last since they all come from these values.
    std::copy(std::begin(kFirstMemoryDefault), std::end(kFirstMemoryDefault), comMemories_.begin());
    std::copy(std::begin(kFirstNavMemoryDefault), std::end(kFirstNavMemoryDefault),
              navMemories_.begin());
    comStandby_ = comMemories_[0];
    navStandby_ = navMemories_[0];
    refreshTexts();
}

void RadioUnit::refreshTexts() {
    refreshActiveTexts();
    comStandbyText_ = comFrequencyText(comStandby_);
    // NAV frequencies share the COM text format: MHz, a point, three kHz digits.
    navStandbyText_ = comFrequencyText(navStandby_);
    for (int i = 0; i < kMemoryCount; ++i) {
        comMemoryTexts_[static_cast<std::size_t>(i)] =
            comFrequencyText(comMemories_[static_cast<std::size_t>(i)]);
        navMemoryTexts_[static_cast<std::size_t>(i)] =
            comFrequencyText(navMemories_[static_cast<std::size_t>(i)]);
    }
}

void RadioUnit::refreshActiveTexts() {
    // Records the active tuning that the texts were last built from.
    shownTuning_ = {comActive_, navActive_, adfActive_, TransponderCode};
    comActiveText_ = comFrequencyText(comActive_);
    navActiveText_ = comFrequencyText(navActive_);
    adfActiveText_ = adfFrequencyText(adfActive_);
    transponderText_ = transponderCodeText(TransponderCode);
}

void RadioUnit::sendCom() const {
    sendTuningEvent(side_ == 1 ? kCom1SetEvent : kCom2SetEvent, frequencyEventValue(comActive_));
}

void RadioUnit::sendNav() const {
    sendTuningEvent(side_ == 1 ? kNav1SetEvent : kNav2SetEvent, frequencyEventValue(navActive_));
}

void RadioUnit::sendAdf() const {
    // ADF goes out as the whole BCD value, without the cut that COM and NAV get.
    sendTuningEvent(side_ == 1 ? kAdf1SetEvent : kAdf2SetEvent, adfActive_);
}

void RadioUnit::sendTransponderCode() const {
    sendTuningEvent(kTransponderSetEvent, TransponderCode);
}

// Cursors.

void RadioUnit::clearCursors() {
    // Each cursor setter below clears all cursors first, so at most one is set; storeStandby picks
    // its target from whichever one that is.
    comCursor_ = kCursorNone;
    navCursor_ = kCursorNone;
    adfCursor_ = kFieldCursorNone;
    transponderCursor_ = kFieldCursorNone;
    otherCursor_ = kCursorNone;
}

void RadioUnit::setComCursor(int32_t value) {
    clearCursors();
    comCursor_ = value;
}

void RadioUnit::setNavCursor(int32_t value) {
    clearCursors();
    navCursor_ = value;
}

void RadioUnit::setTransponderCursor(int32_t value) {
    clearCursors();
    transponderCursor_ = value;
}

void RadioUnit::cycleComCursor() {
    // From no cursor or memory select this goes to standby; only from standby does it go to memory
    // select.
    setComCursor(comCursor_ == kCursorStandby ? kCursorMemorySelect : kCursorStandby);
}

void RadioUnit::cycleNavCursor() {
    setNavCursor(navCursor_ == kCursorStandby ? kCursorMemorySelect : kCursorStandby);
}

void RadioUnit::selectAdfCursor() {
    clearCursors();
    adfCursor_ = kFieldCursorValue;
}

void RadioUnit::cycleAdfMode() {
    // The first press moves the cursor to the mode; presses while it is there step the mode.
    if (adfCursor_ == kFieldCursorMode) {
        nextAdfMode();
        return;
    }
    clearCursors();
    adfCursor_ = kFieldCursorMode;
}

void RadioUnit::selectTransponderCode() {
    setTransponderCursor(kFieldCursorValue);
}

void RadioUnit::setTcasCursor(int32_t value) {
    clearCursors();
    otherCursor_ = value;
}

void RadioUnit::nextAdfMode() {
    // Four modes, 0..3, wrapping in both directions.
    adfMode_ = (adfMode_ + 1) % 4;
}

void RadioUnit::previousAdfMode() {
    adfMode_ = adfMode_ <= 0 ? 3 : adfMode_ - 1;
}

void RadioUnit::lowerTcasAltitudeBand() {
    // Clamped at both ends, whereas nextTcasAltitudeBand wraps past kBandAbove to 0.
    tcasAltitudeBand_ = std::max(tcasAltitudeBand_ - 1, int32_t{kBandBelow});
}

void RadioUnit::raiseTcasAltitudeBand() {
    tcasAltitudeBand_ = std::min(tcasAltitudeBand_ + 1, int32_t{kBandAbove});
}

void RadioUnit::nextTcasAltitudeBand() {
    tcasAltitudeBand_ = (tcasAltitudeBand_ + 1) % (kBandAbove + 1);
}

// Memories.

void RadioUnit::selectMemory(MemoryBank bank, int step) {
    const auto isEmpty = [&](int index) {
        return bank.memories[static_cast<std::size_t>(index)] == 0;
    };
    if (std::all_of(bank.memories.begin(), bank.memories.end(),
                    [](int32_t memory) { return memory == 0; })) {
        bank.standbyFromMemory = false;
        bank.index = 0;
        return;
    }
    // An index outside the bank counts as slot 0.
    const int current = isMemoryIndex(bank.index) ? bank.index : 0;
    int target = wrapMemoryIndex(current + step);
    // Stopping on an empty slot only when coming from a filled one lets the next store write
    // there: with memories A, B and only empty slots after, index 1 and step +1 stop on slot 2
    // with standby untouched.
    if (!isEmpty(current) && isEmpty(target)) {
        // An empty slot, ready to receive a frequency.
        bank.index = target;
        bank.standbyFromMemory = false;
        return;
    }
    // Otherwise empty slots are skipped in the step's direction, at most kMemoryCount - 1 more:
    // from empty slot 2 another +1 runs past the end, wraps to slot 0 and loads A into standby. A
    // step of 0 on a filled slot reloads that slot.
    bank.standbyFromMemory = true;
    const int direction = step > 0 ? 1 : -1;
    for (int searched = 0; isEmpty(target) && searched < kMemoryCount - 1; ++searched) {
        target = wrapMemoryIndex(target + direction);
    }
    bank.index = target;
    if (!isEmpty(target)) {
        bank.standby = bank.memories[static_cast<std::size_t>(target)];
    }
}

void RadioUnit::refreshStandbyFromMemory(MemoryBank bank) {
    // A standby that follows its slot is made equal to that slot again after the slot's contents
    // change or shift.
    if (bank.standbyFromMemory && isMemoryIndex(bank.index)) {
        bank.standby = bank.memories[static_cast<std::size_t>(bank.index)];
    }
}

void RadioUnit::insertMemory(MemoryBank bank, int index) {
    if (!isMemoryIndex(index)) {
        return;
    }
    // Shifts the slots from index one place toward the end; the last slot's value drops off and
    // index becomes empty: A, B, C with an insert at 1 gives A, empty, B, C.
    std::copy_backward(bank.memories.begin() + index, bank.memories.end() - 1, bank.memories.end());
    bank.memories[static_cast<std::size_t>(index)] = 0;
    refreshStandbyFromMemory(bank);
}

void RadioUnit::deleteMemory(MemoryBank bank, int index) {
    if (!isMemoryIndex(index)) {
        return;
    }
    // Shifts the later slots one place back over index and empties the last slot.
    std::copy(bank.memories.begin() + index + 1, bank.memories.end(),
              bank.memories.begin() + index);
    bank.memories.back() = 0;
    refreshStandbyFromMemory(bank);
}

bool RadioUnit::isMemoryPageFull(const std::array<int32_t, kMemoryCount>& memories) {
    // Only the first kMemoryPageSize slots count; empty slots after them do not.
    return std::none_of(memories.begin(), memories.begin() + kMemoryPageSize,
                        [](int32_t memory) { return memory == 0; });
}

// COM.

void RadioUnit::swapCom() {
    // An empty standby never swaps, so a swap cannot leave the active frequency at 0.
    if (comStandby_ == 0) {
        return;
    }
    std::swap(comActive_, comStandby_);
    // The old active frequency, now in standby, follows no memory slot.
    comStandbyFromMemory_ = false;
    refreshTexts();
    sendCom();
}

void RadioUnit::stepComActive(int dMhz, int dKhz) {
    // From 0 this tunes 118.000, as stepFrequency does for an untuned value.
    setComActive(stepComFrequency(comActive_, dMhz, dKhz));
}

void RadioUnit::setComActive(int32_t bcd) {
    // Taken as given, with no band check.
    comActive_ = bcd;
    refreshTexts();
    sendCom();
}

void RadioUnit::stepComStandby(int dMhz, int dKhz) {
    // Standby stays local and no event goes out until a swap; an edit detaches it from its memory
    // slot.
    comStandby_ = stepComFrequency(comStandby_, dMhz, dKhz);
    comStandbyFromMemory_ = false;
    refreshTexts();
}

void RadioUnit::selectComMemory(int step) {
    selectMemory(comBank(), step);
    refreshTexts();
}

void RadioUnit::stepComMemory(int slot, int dMhz, int dKhz) {
    if (!isMemoryIndex(slot)) {
        return;
    }
    int32_t& memory = comMemories_[static_cast<std::size_t>(slot)];
    memory = stepComFrequency(memory, dMhz, dKhz);
    // If standby follows this slot, it takes the new value too.
    refreshStandbyFromMemory(comBank());
    refreshTexts();
}

void RadioUnit::insertComMemory(int index) {
    insertMemory(comBank(), index);
    refreshTexts();
}

void RadioUnit::deleteComMemory(int index) {
    deleteMemory(comBank(), index);
    refreshTexts();
}

bool RadioUnit::isComMemoryPageFull() const {
    return isMemoryPageFull(comMemories_);
}

// NAV.

void RadioUnit::swapNav() {
    if (navStandby_ == 0) {
        return;
    }
    std::swap(navActive_, navStandby_);
    navStandbyFromMemory_ = false;
    refreshTexts();
    sendNav();
}

void RadioUnit::stepNavActive(int dMhz, int dKhz) {
    setNavActive(stepNavFrequency(navActive_, dMhz, dKhz));
}

void RadioUnit::setNavActive(int32_t bcd) {
    navActive_ = bcd;
    refreshTexts();
    sendNav();
}

void RadioUnit::stepNavStandby(int dMhz, int dKhz) {
    navStandby_ = stepNavFrequency(navStandby_, dMhz, dKhz);
    navStandbyFromMemory_ = false;
    refreshTexts();
}

void RadioUnit::selectNavMemory(int step) {
    selectMemory(navBank(), step);
    refreshTexts();
}

void RadioUnit::stepNavMemory(int slot, int dMhz, int dKhz) {
    if (!isMemoryIndex(slot)) {
        return;
    }
    int32_t& memory = navMemories_[static_cast<std::size_t>(slot)];
    memory = stepNavFrequency(memory, dMhz, dKhz);
    refreshStandbyFromMemory(navBank());
    refreshTexts();
}

void RadioUnit::insertNavMemory(int index) {
    insertMemory(navBank(), index);
    refreshTexts();
}

void RadioUnit::deleteNavMemory(int index) {
    deleteMemory(navBank(), index);
    refreshTexts();
}

bool RadioUnit::isNavMemoryPageFull() const {
    return isMemoryPageFull(navMemories_);
}

// ADF.

void RadioUnit::setAdfFrequency(int32_t bcd) {
    adfActive_ = bcd;
    refreshTexts();
    sendAdf();
}

void RadioUnit::stepAdfFrequency(int dTenths) {
    // Wraps by one jump: 1799.5 + 0.5 gives 18000 tenths, past the top, so 100.0 kHz; 1799.0 + 1.0
    // also lands on 100.0, not on 100.5.
    int32_t tenths = adfTenths(adfActive_) + dTenths;
    if (tenths < kLowestAdfTenths) {
        tenths = kHighestAdfTenths;
    } else if (tenths > kHighestAdfTenths) {
        tenths = kLowestAdfTenths;
    }
    setAdfFrequency(makeAdfBcd(tenths));
}

void RadioUnit::swapAdf() {
    // Unlike COM and NAV, this swaps even an empty standby.
    std::swap(adfActive_, adfStandby_);
    refreshTexts();
    sendAdf();
}

void RadioUnit::storeStandby() {
    // The set cursor picks the target, COM first: COM and NAV write standby into the selected slot
    // and make standby follow it; ADF copies active into standby; the transponder copies its code
    // into the preset.
    if (comCursor_ != kCursorNone) {
        if (isMemoryIndex(comMemoryIndex_)) {
            comMemories_[static_cast<std::size_t>(comMemoryIndex_)] = comStandby_;
        }
        comStandbyFromMemory_ = true;
    } else if (navCursor_ != kCursorNone) {
        if (isMemoryIndex(navMemoryIndex_)) {
            navMemories_[static_cast<std::size_t>(navMemoryIndex_)] = navStandby_;
        }
        navStandbyFromMemory_ = true;
    } else if (adfCursor_ != kFieldCursorNone) {
        adfStandby_ = adfActive_;
    } else if (transponderCursor_ != kFieldCursorNone) {
        TransponderPresetCode = TransponderCode;
    }
    refreshTexts();
}

// Transponder.

void RadioUnit::stepTransponderCode(int dOuter, int dInner) {
    // The code's four octal digits sit one per nibble; the outer pair (high two digits) and inner
    // pair step apart, each wrapping between 77 and 00 with no carry: 1277 with inner +1 gives
    // 1200.
    const auto nibbles = static_cast<uint32_t>(TransponderCode);
    const int outer = stepCodePair(nibbles >> 8, dOuter);
    const int inner = stepCodePair(nibbles, dInner);
    TransponderCode =
        static_cast<int32_t>((octalPairNibbles(outer) << 8) | octalPairNibbles(inner));
    refreshTexts();
    sendTransponderCode();
}

void RadioUnit::swapTransponderCode() {
    std::swap(TransponderCode, TransponderPresetCode);
    refreshTexts();
    sendTransponderCode();
}

// Courses.

void RadioUnit::setCourse(int degrees) {
    // Reduced before sending, so the OBS event and course_ agree: 370 sends 10.
    course_ = degrees0To359(degrees);
    sendTuningEvent(side_ == 1 ? kObs1SetEvent : kObs2SetEvent, course_);
}

void RadioUnit::syncCourseToBearing() {
    if (isVorReceived()) {
        // Rounds half up: 123.5 gives 124, and 359.5 gives 360, which setCourse reduces to 0.
        setCourse(static_cast<int>(std::floor(stationBearing_ + 0.5f)));
    }
}

void RadioUnit::setBackupCourse(int degrees) {
    const int32_t reduced = degrees0To359(degrees);
    // Range 1..360, with north held as 360: 0 and 720 both give 360.
    backupCourse_ = reduced == 0 ? 360 : reduced;
    updateBackupCdi();
}

// TCAS range.

void RadioUnit::increaseTcasRange(bool wrap) {
    // Walks the ranges up one: at 40 it goes to 80 only when extended, else wraps to 6 or stays;
    // at 120 it wraps or stays; a value not listed stays as it is.
    switch (tcasRange_) {
    case 6:
        tcasRange_ = 12;
        break;
    case 12:
        tcasRange_ = 20;
        break;
    case 20:
        tcasRange_ = 40;
        break;
    case 40:
        if (extendedTcasRange_) {
            tcasRange_ = 80;
        } else if (wrap) {
            tcasRange_ = 6;
        }
        break;
    case 80:
        tcasRange_ = 120;
        break;
    case 120:
        if (wrap) {
            tcasRange_ = 6;
        }
        break;
    default:
        break;
    }
    // Keeps the standard range at most 40, whatever the switch reached.
    if (!extendedTcasRange_) {
        tcasRange_ = std::min(tcasRange_, kLongestStandardTcasRange);
    }
}

void RadioUnit::decreaseTcasRange() {
    const auto* const found = std::find(std::begin(kTcasRanges), std::end(kTcasRanges), tcasRange_);
    // Going down from 6 wraps to 120; without the extended range, the clamp below turns that into
    // 40.
    if (found == std::begin(kTcasRanges)) {
        tcasRange_ = kTcasRanges[std::size(kTcasRanges) - 1];
    } else if (found != std::end(kTcasRanges)) {
        tcasRange_ = *(found - 1);
    }
    if (!extendedTcasRange_) {
        tcasRange_ = std::min(tcasRange_, kLongestStandardTcasRange);
    }
}

void RadioUnit::toggleExtendedTcasRange() {
    extendedTcasRange_ = !extendedTcasRange_;
    // Leaving the extended range drops 80 and 120 to 40.
    if (!extendedTcasRange_) {
        tcasRange_ = std::min(tcasRange_, kLongestStandardTcasRange);
    }
}

void RadioUnit::toggleTimedSelect(uint32_t now) {
    timedSelect_ = !timedSelect_;
    // The time is stamped only on turning on; turning off keeps the old time.
    if (timedSelect_) {
        timedSelectTime_ = now;
    }
}

} // namespace tavi

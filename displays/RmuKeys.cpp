// The keys, the knob and the named variables of the radio management unit.
#include "avionics/Ahrs.h"
#include "avionics/Radio.h"
#include "avionics/RadioUnit.h"
#include "avionics/Tcas.h"
#include "avionics/Transponder.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "displays/Rmu.h"

#include <algorithm>

namespace tavi {

namespace {

// Hold times in milliseconds for radioPageHeldKey. The NAV key also uses kComHoldMs.
constexpr uint32_t kComHoldMs = 3000;
constexpr uint32_t kTransponderHoldMs = 2000;
constexpr uint32_t kAdfHoldMs = 2000;

// The knob's four steps as (MHz, kHz) or as one number, in knob order 21..24.
struct KnobStep {
    // Outer-knob step, ±1, or 0 for the inner knob.
    int large;
    // Inner-knob step, ±kHzStep, or 0 for the outer knob.
    int small;
};

// The inner knob steps small by kHzStep and the outer knob steps large by 1. Any value other than
// the first three, kOuterKnobDown included, counts as outer down. Example: kInnerKnobDown with 25
// gives {0, -25}.
KnobStep frequencyStep(int32_t knob, int kHzStep) {
    switch (knob) {
    case Rmu::kInnerKnobUp:
        return {0, kHzStep};
    case Rmu::kInnerKnobDown:
        return {0, -kHzStep};
    case Rmu::kOuterKnobUp:
        return {1, 0};
    default:
        return {-1, 0};
    }
}

// Only the two up codes count as up; every other knob value counts as down.
bool isKnobUp(int32_t knob) {
    return knob == Rmu::kInnerKnobUp || knob == Rmu::kOuterKnobUp;
}

// ADF steps are ±5 for the inner knob and ±100 for the outer, and any other value is taken as
// -100.
int adfStep(int32_t knob) {
    switch (knob) {
    case Rmu::kInnerKnobUp:
        return 5;
    case Rmu::kInnerKnobDown:
        return -5;
    case Rmu::kOuterKnobUp:
        return 100;
    default:
        return -100;
    }
}

// The list line (0..5) of a memory page's line key, or -1.
int32_t memoryLineOfKey(int32_t key) {
    // Line numbers are offsets from kL2, and from kR2 plus 3, so R3 gives 4. L1, L5, L6, R1, R5
    // and R6 fall to the default.
    switch (key) {
    case Rmu::kL2:
    case Rmu::kL3:
    case Rmu::kL4:
        return key - Rmu::kL2;
    case Rmu::kR2:
    case Rmu::kR3:
    case Rmu::kR4:
        return key - Rmu::kR2 + 3;
    default:
        return -1;
    }
}

// One knob step on a COM or NAV field by where its cursor stands.
template <typename StepStandby, typename SelectMemory, typename StepActive>
void tuneFrequency(int32_t cursor, KnobStep step, bool up, StepStandby stepStandby,
                   SelectMemory selectMemory, StepActive stepActive) {
    // The memory cursor moves the memory choice by +1 or -1 with the knob direction. A cursor
    // value not listed leaves the field untouched.
    switch (cursor) {
    case RadioUnit::kCursorStandby:
        stepStandby(step.large, step.small);
        break;
    case RadioUnit::kCursorMemorySelect:
        selectMemory(up ? 1 : -1);
        break;
    case RadioUnit::kCursorActive:
        stepActive(step.large, step.small);
        break;
    default:
        break;
    }
}

// The screen line (1..6) that a line key faces on either side, or 0 for the other keys.
int32_t screenLineOfKey(int32_t key) {
    // Left keys return their own code as the line number. Right keys are offset from kR1, so R1
    // gives 1.
    if (key >= Rmu::kL1 && key <= Rmu::kL6) {
        return key;
    }
    return key >= Rmu::kR1 && key <= Rmu::kR6 ? key - Rmu::kR1 + 1 : 0;
}

} // namespace

// Names spell the side and the key, so side 1 and L1 give Rmu1ButtonL1Click. The kKeys order must
// follow the key codes from kL1, because pollNamedVariables reads variableIds[key - 1].
std::array<std::string, Rmu::kVariableCount> Rmu::variableNames(int32_t side) {
    static constexpr const char* kKeys[kVariableCount] = {"L1",
                                                          "L2",
                                                          "L3",
                                                          "L4",
                                                          "L5",
                                                          "L6",
                                                          "R1",
                                                          "R2",
                                                          "R3",
                                                          "R4",
                                                          "R5",
                                                          "R6",
                                                          "Sq",
                                                          "Dim",
                                                          "Side",
                                                          "Sto",
                                                          "Id",
                                                          "Pge",
                                                          "Tst",
                                                          "Dme",
                                                          "InnerKnobRight",
                                                          "InnerKnobLeft",
                                                          "KnobRight",
                                                          "KnobLeft"};
    std::array<std::string, kVariableCount> names;
    for (int i = 0; i < kVariableCount; ++i) {
        names[static_cast<std::size_t>(i)] = format("Rmu%dButton%sClick", side, kKeys[i]);
    }
    return names;
}

void Rmu::registerNamedVariables() {
    // Registration runs only once, and later calls return at once. Names use ownSide_, not the
    // side currently controlled.
    if (variablesRegistered) {
        return;
    }
    const auto names = variableNames(ownSide_);
    for (std::size_t i = 0; i < names.size(); ++i) {
        variableIds[i] = panelServices().registerNamedVariable(names[i].c_str());
    }
    variablesRegistered = true;
}

void Rmu::pollNamedVariables() {
    // Each variable is a click request: zero means nothing, while non-zero triggers the key and is
    // written back to 0 so one click acts once. Keys are pressed and released at once, so
    // keyPressed_ clears and the next click counts as a new press rather than a hold.
    for (int32_t key = kL1; key <= kOuterKnobDown; ++key) {
        const int32_t id = variableIds[static_cast<std::size_t>(key - 1)];
        if (panelServices().readNamedVariable(id) == 0.0) {
            continue;
        }
        // The test key bypasses onKey and starts the TCAS self-test directly, so it works on any
        // page and in dim mode too.
        if (key == kTst) {
            if (Tcas* tcas = aircraft->tcas()) {
                tcas->startSelfTest(*aircraft);
            }
        } else if (key >= kInnerKnobUp) {
            onKnob(key, kPress);
        } else {
            onKey(key, kPress);
            onKey(key, kRelease);
        }
        panelServices().writeNamedVariable(id, 0.0);
    }
}

void Rmu::onKey(int32_t key, uint32_t flags) {
    // Does nothing while no radio unit is controlled.
    if (!controlledUnit()) {
        return;
    }
    // Every press, first or repeated, stamps rmuLastKeyTime. A repeated press before release is
    // treated as a hold, and only on the radio page.
    if ((flags & kPress) != 0) {
        aircraft->rmuLastKeyTime = now();
        if (!keyPressed_) {
            keyPressed_ = true;
            // In dim mode, any key but Dim only leaves dim mode and is consumed.
            if (dimMode_ && key != kDim) {
                dimMode_ = false;
                return;
            }
            if (key == kDim) {
                dimMode_ = !dimMode_;
            } else if (key == kPge) {
                controlledUnit()->setComCursor(RadioUnit::kCursorStandby);
                setPage(kPageMenu);
            }
            // navBackupKeyTime is stamped on every first press on this page, as navBackupKnob does
            // for knob steps.
            if (page_ == kNavBackupPage) {
                navBackupKeyTime = now();
            }
            // Flags carrying bits besides kPress stop here, after the Dim and Pge handling above
            // but before any page handling.
            if (flags != kPress) {
                return;
            }
            switch (page_) {
            case kRadioPage:
                radioPageKey(key, flags);
                break;
            case kPageMenu:
                pageMenuKey(key);
                break;
            case kComMemoryPage:
            case kNavMemoryPage:
                memoryPageKey(key, page_ == kNavMemoryPage);
                break;
            default:
                otherPageKey(key);
                break;
            }
        } else if (page_ == kRadioPage) {
            radioPageHeldKey(key);
        }
    }
    // Release or leave ends the press so the next press is handled fresh.
    if ((flags & (kRelease | kLeave)) != 0 && keyPressed_) {
        keyPressed_ = false;
    }
}

// Flags are ignored, and each call is one knob step. Knob steps stamp rmuLastKeyTime like keys do.
void Rmu::onKnob(int32_t knob, uint32_t) {
    if (!controlledUnit()) {
        return;
    }
    aircraft->rmuLastKeyTime = now();
    // In dim mode the knob changes brightness by 5 per step instead of tuning.
    if (dimMode_) {
        setBrightness(brightness + (isKnobUp(knob) ? 5 : -5));
        return;
    }
    // Pages not listed here ignore the knob.
    switch (page_) {
    case kRadioPage:
        radioPageKnob(knob);
        break;
    case kComMemoryPage:
    case kNavMemoryPage:
        memoryPageKnob(knob, page_ == kNavMemoryPage);
        break;
    case kNavBackupPage:
        navBackupKnob(knob);
        break;
    default:
        break;
    }
}

// The radio page.

void Rmu::radioPageKey(int32_t key, uint32_t) {
    RadioUnit& unit = *controlledUnit();
    switch (key) {
    case kL1:
        // Swapping active and standby is skipped while the cursor is on the active field.
        if (unit.comCursor() != RadioUnit::kCursorActive) {
            unit.swapCom();
        }
        break;
    case kL2:
        // The press time starts the hold timer that radioPageHeldKey compares against. The same
        // applies to L3, R2 and R3.
        comKeyTime = now();
        unit.cycleComCursor();
        break;
    case kL3:
        xpdrKeyTime = now();
        unit.selectTransponderCode();
        break;
    case kL4:
        // The first press moves the cursor to the transponder mode field, and a second press there
        // toggles standby. L5 and L6 work the same way for the TCAS range and altitude band.
        if (unit.transponderCursor() == RadioUnit::kFieldCursorMode) {
            toggleTransponderStandby();
        } else {
            unit.setTransponderCursor(RadioUnit::kFieldCursorMode);
        }
        break;
    case kL5:
        if (unit.otherCursor() == RadioUnit::kTcasCursorRange) {
            unit.increaseTcasRange(true);
        } else {
            unit.setTcasCursor(RadioUnit::kTcasCursorRange);
        }
        break;
    case kL6:
        if (unit.otherCursor() == RadioUnit::kTcasCursorBand) {
            unit.nextTcasAltitudeBand();
        } else {
            unit.setTcasCursor(RadioUnit::kTcasCursorBand);
        }
        break;
    case kR1:
        if (unit.navCursor() != RadioUnit::kCursorActive) {
            unit.swapNav();
        }
        break;
    case kR2:
        navKeyTime = now();
        unit.cycleNavCursor();
        break;
    case kR3:
        adfKeyTime = now();
        unit.selectAdfCursor();
        break;
    case kR4:
        unit.cycleAdfMode();
        break;
    case kSq:
        unit.toggleSquelch();
        break;
    case kSide:
        // With a transponder field selected, the key swaps the transponder side. Otherwise it
        // clears the cursors and flips the controlled side: 1 becomes 2, and any other value
        // becomes 1.
        if (unit.transponderCursor() != RadioUnit::kFieldCursorNone) {
            radio->swapTransponderSide();
        } else {
            resetCursor();
            controlledSide_ = controlledSide_ == 1 ? 2 : 1;
        }
        break;
    case kSto:
        unit.storeStandby();
        break;
    case kId:
        radio->transponderIdent(now());
        break;
    default:
        break;
    }
}

void Rmu::radioPageHeldKey(int32_t key) {
    RadioUnit& unit = *controlledUnit();
    // Fires once the key has been held for holdMs since its press, then restarts the timer.
    // Keeping the key down therefore toggles again after each further hold. Example: holding L2
    // for 3 s moves the COM cursor to active, and another 3 s moves it back to standby.
    const auto held = [this](uint32_t& since, uint32_t holdMs) {
        if (now() - since < holdMs) {
            return false;
        }
        since = now();
        return true;
    };
    // Toggles between active and standby; any other cursor goes to active.
    const auto directOrStandby = [](int32_t cursor) {
        return cursor == RadioUnit::kCursorActive ? RadioUnit::kCursorStandby
                                                  : RadioUnit::kCursorActive;
    };
    // Only one branch runs per call, chosen by key.
    if (key == kL2 && held(comKeyTime, kComHoldMs)) {
        unit.setComCursor(directOrStandby(unit.comCursor()));
    } else if (key == kR2 && held(navKeyTime, kComHoldMs)) {
        unit.setNavCursor(directOrStandby(unit.navCursor()));
    } else if (key == kL3 && held(xpdrKeyTime, kTransponderHoldMs)) {
        unit.swapTransponderCode();
    } else if (key == kR3 && held(adfKeyTime, kAdfHoldMs)) {
        unit.swapAdf();
    }
}

void Rmu::toggleTransponderStandby() {
    // Leaving standby restores the saved mode, or TA/RA when none has been saved (-1). Entering
    // standby saves the current mode first.
    if (TransponderMode == kTransponderStandby) {
        if (savedTransponderMode == -1) {
            savedTransponderMode = kTransponderTaRa;
        }
        TransponderMode = savedTransponderMode;
    } else {
        savedTransponderMode = TransponderMode;
        TransponderMode = kTransponderStandby;
    }
}

void Rmu::radioPageKnob(int32_t knob) {
    RadioUnit& unit = *controlledUnit();
    const bool up = isKnobUp(knob);
    // The same step goes to every field whose cursor is set, each checked on its own. COM uses 25
    // kHz and NAV 50 kHz inner steps, both with 1 MHz outer steps, followed by the ADF,
    // transponder and TCAS fields.
    tuneFrequency(
        unit.comCursor(), frequencyStep(knob, 25), up,
        [&](int mhz, int khz) { unit.stepComStandby(mhz, khz); },
        [&](int direction) { unit.selectComMemory(direction); },
        [&](int mhz, int khz) { unit.stepComActive(mhz, khz); });
    tuneFrequency(
        unit.navCursor(), frequencyStep(knob, 50), up,
        [&](int mhz, int khz) { unit.stepNavStandby(mhz, khz); },
        [&](int direction) { unit.selectNavMemory(direction); },
        [&](int mhz, int khz) { unit.stepNavActive(mhz, khz); });
    if (unit.adfCursor() == RadioUnit::kFieldCursorValue) {
        unit.stepAdfFrequency(adfStep(knob));
    } else if (unit.adfCursor() == RadioUnit::kFieldCursorMode) {
        if (up) {
            unit.nextAdfMode();
        } else {
            unit.previousAdfMode();
        }
    }
    if (unit.transponderCursor() == RadioUnit::kFieldCursorValue) {
        // Transponder code steps use 1 for both knobs, passed to stepTransponderCode as large and
        // small.
        const KnobStep step = frequencyStep(knob, 1);
        unit.stepTransponderCode(step.large, step.small);
    } else if (unit.transponderCursor() == RadioUnit::kFieldCursorMode) {
        stepTransponderMode(knob);
    }
    if (unit.otherCursor() == RadioUnit::kTcasCursorRange) {
        if (up) {
            unit.increaseTcasRange(true);
        } else {
            unit.decreaseTcasRange();
        }
    } else if (unit.otherCursor() == RadioUnit::kTcasCursorBand) {
        if (up) {
            unit.raiseTcasAltitudeBand();
        } else {
            unit.lowerTcasAltitudeBand();
        }
    }
}

void Rmu::stepTransponderMode(int32_t knob) {
    if (isKnobUp(knob)) {
        nextTransponderMode();
    } else {
        previousTransponderMode();
    }
    // Remembers any non-standby mode, so toggleTransponderStandby restores the last mode chosen
    // with the knob.
    if (TransponderMode != kTransponderStandby) {
        savedTransponderMode = TransponderMode;
    }
}

// The other pages.

void Rmu::pageMenuKey(int32_t key) {
    switch (key) {
    case kL1:
        setPage(kComMemoryPage);
        break;
    case kL2:
        setPage(kNavMemoryPage);
        break;
    case kL5:
        setPage(kAtcTcasControlPage);
        break;
    case kL6:
        setPage(kRadioPage);
        break;
    case kR2:
        // The backup knob starts on the course each time the nav backup page opens.
        controlledUnit()->selectNavBackupKnob(RadioUnit::kBackupKnobCourse);
        setPage(kNavBackupPage);
        break;
    case kR3:
        setPage(kEngineBackupPage);
        break;
    case kR5:
        setPage(kSystemSelectPage);
        break;
    case kR6:
        // The maintenance page opens only with an AHRS reporting on ground.
        if (ahrs && ahrs->onGround) {
            setPage(kMaintDataPage);
        }
        break;
    default:
        break;
    }
}

void Rmu::memoryPageKey(int32_t key, bool nav) {
    RadioUnit& unit = *controlledUnit();
    // Line keys toggle the selection of list entry memoryFirstLine_ + line, and pressing the
    // selected line again clears it. Example: with memoryFirstLine_ at kMemoryPageSize, R3 selects
    // entry kMemoryPageSize + 4.
    const int32_t line = memoryLineOfKey(key);
    if (line >= 0) {
        const int32_t memory = memoryFirstLine_ + line;
        selectedMemoryLine_ = selectedMemoryLine_ == memory ? -1 : memory;
        return;
    }
    switch (key) {
    case kL5: {
        // L5 clears the selection and flips the list. It goes to the second page only from the
        // first, and only when the first is full; otherwise it goes back to 0.
        selectedMemoryLine_ = -1;
        const bool full = nav ? unit.isNavMemoryPageFull() : unit.isComMemoryPageFull();
        memoryFirstLine_ = memoryFirstLine_ == 0 && full ? RadioUnit::kMemoryPageSize : 0;
        break;
    }
    case kL6:
        setPage(kRadioPage);
        break;
    case kR5:
        // Insert and delete act only on a selected entry.
        if (selectedMemoryLine_ != -1) {
            nav ? unit.insertNavMemory(selectedMemoryLine_)
                : unit.insertComMemory(selectedMemoryLine_);
        }
        break;
    case kR6:
        if (selectedMemoryLine_ != -1) {
            nav ? unit.deleteNavMemory(selectedMemoryLine_)
                : unit.deleteComMemory(selectedMemoryLine_);
        }
        break;
    default:
        break;
    }
}

void Rmu::memoryPageKnob(int32_t knob, bool nav) {
    // Without a selection the knob does nothing.
    if (selectedMemoryLine_ == -1) {
        return;
    }
    RadioUnit& unit = *controlledUnit();
    if (nav) {
        // NAV entries use 50 kHz inner steps and COM entries 25 kHz, as on the radio page.
        const KnobStep step = frequencyStep(knob, 50);
        unit.stepNavMemory(selectedMemoryLine_, step.large, step.small);
    } else {
        const KnobStep step = frequencyStep(knob, 25);
        unit.stepComMemory(selectedMemoryLine_, step.large, step.small);
    }
}

void Rmu::otherPageKey(int32_t key) {
    RadioUnit& unit = *controlledUnit();
    // Because line comes from screenLineOfKey, the left and right keys of a screen line act alike
    // on these pages.
    const int32_t line = screenLineOfKey(key);
    switch (page_) {
    case kAtcTcasControlPage:
        if (line == 1) {
            unit.toggleTimedSelect(now());
        } else if (line == 2) {
            unit.toggleTaDisplayManual();
        } else if (key == kL6) {
            setPage(kRadioPage);
        }
        break;
    case kSystemSelectPage:
        if (key == kR3) {
            // Bandwidth toggles act on units 1 and 2 directly, whatever side is controlled.
            radio->unit(1).toggleComBandwidth();
        } else if (key == kR4) {
            radio->unit(2).toggleComBandwidth();
        } else if (key == kL6) {
            setPage(kRadioPage);
        }
        break;
    case kMaintDataPage:
        if (line == 2) {
            // The entry time is stamped before the versions page opens.
            versionsEntryTime = now();
            setPage(kSoftwareVersionsPage);
        } else if (line == 4) {
            setPage(kRmuSetupPage);
        } else if (key == kL6) {
            setPage(kRadioPage);
        }
        break;
    case kRmuSetupPage:
        if (line == 2) {
            unit.toggleFlightId();
        } else if (line == 4) {
            unit.toggleExtendedTcasRange();
        } else if (line == 5) {
            unit.toggleAutoBright();
        } else {
            returnKey(key);
        }
        break;
    case kSoftwareVersionsPage:
        returnKey(key);
        break;
    case kEngineBackupPage:
    case kEngineBackup2Page:
        if (key == kL6) {
            // L6 alternates between the two engine pages.
            setPage(page_ == kEngineBackupPage ? kEngineBackup2Page : kEngineBackupPage);
        }
        break;
    case kNavBackupPage:
        // These keys choose what the knob tunes, and drawNavBackupFrames marks the choice with the
        // cursor box.
        if (key == kL1) {
            unit.selectNavBackupKnob(RadioUnit::kBackupKnobNavFrequency);
        } else if (key == kR1) {
            unit.selectNavBackupKnob(RadioUnit::kBackupKnobAdfFrequency);
        } else if (key == kL6) {
            unit.selectNavBackupKnob(RadioUnit::kBackupKnobCourse);
        }
        break;
    default:
        break;
    }
}

void Rmu::returnKey(int32_t key) {
    // Other keys are ignored.
    if (key == kL6) {
        setPage(kRadioPage);
    } else if (key == kR6) {
        setPage(kMaintDataPage);
    }
}

void Rmu::navBackupKnob(int32_t knob) {
    // Knob steps count as activity on this page, like key presses in onKey.
    navBackupKeyTime = now();
    RadioUnit& unit = *controlledUnit();
    switch (unit.navBackupKnobMode()) {
    case RadioUnit::kBackupKnobCourse: {
        const KnobStep step = frequencyStep(knob, 1);
        // The course moves 1 degree per inner step and 10 per outer step. For example, 355 with
        // outer up asks for 365, and setBackupCourse receives that value as computed.
        unit.setBackupCourse(unit.backupCourse() + step.small + 10 * step.large);
        break;
    }
    case RadioUnit::kBackupKnobNavFrequency: {
        const KnobStep step = frequencyStep(knob, 50);
        // On this page the NAV active frequency is tuned directly, with 50 kHz inner steps.
        unit.stepNavActive(step.large, step.small);
        break;
    }
    case RadioUnit::kBackupKnobAdfFrequency:
        // ADF steps are the same as on the radio page: ±5 inner and ±100 outer.
        unit.stepAdfFrequency(adfStep(knob));
        break;
    default:
        break;
    }
}

} // namespace tavi

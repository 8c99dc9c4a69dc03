/*
 * Lists every EICAS message id once as a name and a value in an X-macro. The list is expanded
 * twice: into the EicasMessageId enum, and into the kAll array. A constexpr pairwise check over
 * that array, run by a static_assert, stops the build when two names share a value. The values run
 * from 0 to 77 with gaps at 17, 21, 30, 31, 38, 52 and 62. The list is grouped by system, not by
 * value: kCheckPfdMessage, 73, sits among the electrical ids. Adding an id means one new X line
 * with a value not yet used.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tavi {

// The ids under which the systems post their EICAS messages; with the level, an id is the key of
// a message in the EICAS unit's list. Named after the message's text. Each id is written once,
// here; the enum and the check below are made from this list.
#define TAVI_EICAS_MESSAGE_IDS(X)                                                                  \
    /* Electrical. */                                                                              \
    X(kBattOvertempMessage, 0)                                                                     \
    X(kGenOverloadMessage, 1)                                                                      \
    X(kGenOffBusMessage, 2)                                                                        \
    X(kApuGenOverloadMessage, 3)                                                                   \
    X(kApuGenOffBusMessage, 4)                                                                     \
    X(kDcBusOffMessage, 5)                                                                         \
    X(kEssBusOffMessage, 6)                                                                        \
    X(kShedBusOffMessage, 7)                                                                       \
    X(kBattOffBusMessage, 8)                                                                       \
    X(kBackupBattOffBusMessage, 9)                                                                 \
    X(kAcBusOffMessage, 10)                                                                        \
    X(kCheckPfdMessage, 73)                                                                        \
    /* Fuel. */                                                                                    \
    X(kFuelLowLevelMessage, 11)                                                                    \
    X(kFuelLowPressureMessage, 12)                                                                 \
    X(kFuelTankLowTempMessage, 13)                                                                 \
    X(kFuelCrossfeedFailMessage, 14)                                                               \
    X(kFuelImbalanceMessage, 15)                                                                   \
    X(kApuFuelLowPressureMessage, 16)                                                              \
    X(kApuFuelShutoffClosedMessage, 18)                                                            \
    X(kFuelCrossfeedOpenMessage, 19)                                                               \
    /* Hydraulics. */                                                                              \
    X(kHydSysFailMessage, 20)                                                                      \
    X(kHydPumpFailMessage, 22)                                                                     \
    X(kHydShutoffClosedMessage, 23)                                                                \
    X(kHydLowQuantityMessage, 24)                                                                  \
    X(kHydPumpSelectorOffMessage, 25)                                                              \
    /* Flight controls, gear, brakes and doors. */                                                 \
    X(kCheckA1PerfMessage, 26)                                                                     \
    X(kPitchTrimMessage, 27)                                                                       \
    X(kAileronSystemMessage, 28)                                                                   \
    X(kRudderSystemMessage, 29)                                                                    \
    X(kFlapFailMessage, 32)                                                                        \
    X(kSpoilerFailMessage, 33)                                                                     \
    X(kSpeedBrakeDisagreeMessage, 34)                                                              \
    X(kFlapLowSpeedMessage, 35)                                                                    \
    X(kEmergencyBrakeMessage, 36)                                                                  \
    X(kBrakeOverheatMessage, 37)                                                                   \
    X(kMainDoorMessage, 39)                                                                        \
    X(kBaggageDoorMessage, 40)                                                                     \
    /* Bleed air and air conditioning. */                                                          \
    X(kBleedLowTempMessage, 41)                                                                    \
    X(kCrossBleedFailMessage, 42)                                                                  \
    X(kCrossBleedSwitchOffMessage, 43)                                                             \
    X(kBleedValveClosedMessage, 44)                                                                \
    X(kCrossBleedOpenMessage, 45)                                                                  \
    X(kPackValveClosedMessage, 46)                                                                 \
    /* Ice protection. */                                                                          \
    X(kAntiIceSwitchOffMessage, 47)                                                                \
    X(kEngineAntiIceFailMessage, 48)                                                               \
    X(kWingAntiIceFailMessage, 49)                                                                 \
    X(kStabAntiIceFailMessage, 50)                                                                 \
    X(kIceConditionAntiIceInopMessage, 51)                                                         \
    X(kNoIceAntiIceOnMessage, 53)                                                                  \
    X(kIceSpeedsMessage, 54)                                                                       \
    X(kPitotInopMessage, 55)                                                                       \
    X(kAoaHeatInopMessage, 56)                                                                     \
    X(kTatHeatInopMessage, 57)                                                                     \
    X(kIceDetectorsFailMessage, 58)                                                                \
    X(kIceDetectorFailMessage, 59)                                                                 \
    X(kIceConditionMessage, 60)                                                                    \
    /* Engines. */                                                                                 \
    X(kLowN1Message, 61)                                                                           \
    X(kAntiIceDisagreeMessage, 63)                                                                 \
    X(kNoTakeoffDataMessage, 64)                                                                   \
    X(kEngineOutMessage, 65)                                                                       \
    X(kNoTakeoffConfigMessage, 70)                                                                 \
    /* Avionics and lights. */                                                                     \
    X(kAuralWarnFailMessage, 66)                                                                   \
    X(kGpwsMessage, 67)                                                                            \
    X(kGpwsInopMessage, 68)                                                                        \
    X(kTerrInopMessage, 69)                                                                        \
    X(kDfdrFailMessage, 71)                                                                        \
    X(kEmergencyLightNotArmedMessage, 72)                                                          \
    X(kWindshearInopMessage, 74)                                                                   \
    X(kRadAltFailMessage, 75)                                                                      \
    /* The flight director's mode-off cautions: always acknowledged, they never latch. */          \
    X(kLateralModeOffMessage, 76)                                                                  \
    X(kVerticalModeOffMessage, 77)

// Each entry expands to "name = value,", so an id's value is the one written in the list and does
// not shift when entries are added or moved. The int32_t base matches the int32_t level it is
// paired with in a key, and EicasMessage defaults to the id with value 0.
enum EicasMessageId : int32_t {
// The helper macro is undefined right after the enum so that the same name can be redefined below
// to produce only the names.
#define TAVI_EICAS_MESSAGE_ID(name, value) name = value,
    TAVI_EICAS_MESSAGE_IDS(TAVI_EICAS_MESSAGE_ID)
#undef TAVI_EICAS_MESSAGE_ID
};

namespace eicas_ids {

// Holds the ids in list order, not sorted, with one element per X line. Being inline constexpr
// lets each translation unit that includes the header see one definition that can be used at
// compile time.
inline constexpr EicasMessageId kAll[] = {
#define TAVI_EICAS_MESSAGE_ID(name, value) name,
    TAVI_EICAS_MESSAGE_IDS(TAVI_EICAS_MESSAGE_ID)
#undef TAVI_EICAS_MESSAGE_ID
};

// Compares every pair of entries at compile time, n(n-1)/2 comparisons for n ids. If kGpwsMessage
// were given 1, it would equal kGenOverloadMessage, the function would return false, and the
// static_assert below would fail.
constexpr bool allDistinct() {
    for (std::size_t i = 0; i < std::size(kAll); ++i) {
        // Starting j at i + 1 visits each pair once and never compares an entry with itself, which
        // would always match.
        for (std::size_t j = i + 1; j < std::size(kAll); ++j) {
            if (kAll[i] == kAll[j]) {
                // The first repeated value ends the search; only whether a repeat exists matters,
                // not which pair it is.
                return false;
            }
        }
    }
    // Reached only when no two values match, which is the case for the values as listed.
    return true;
}

} // namespace eicas_ids

// Two messages under one id would silently replace each other in the unit's list.
static_assert(eicas_ids::allDistinct(), "two EICAS messages share an id");

} // namespace tavi

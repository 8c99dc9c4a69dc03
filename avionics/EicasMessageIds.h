#pragma once

#include <cstdint>

namespace tavi {

// The ids under which the systems post their EICAS messages; with the level, an id is the key of
// a message in the EICAS unit's list. Named after the message's text.
enum EicasMessageId : int32_t {
    // Electrical.
    kBattOvertempMessage = 0,
    kGenOverloadMessage = 1,
    kGenOffBusMessage = 2,
    kApuGenOverloadMessage = 3,
    kApuGenOffBusMessage = 4,
    kDcBusOffMessage = 5,
    kEssBusOffMessage = 6,
    kShedBusOffMessage = 7,
    kBattOffBusMessage = 8,
    kBackupBattOffBusMessage = 9,
    kAcBusOffMessage = 10,
    kCheckPfdMessage = 73,
    // Fuel.
    kFuelLowLevelMessage = 11,
    kFuelLowPressureMessage = 12,
    kFuelTankLowTempMessage = 13,
    kFuelCrossfeedFailMessage = 14,
    kFuelImbalanceMessage = 15,
    kApuFuelLowPressureMessage = 16,
    kApuFuelShutoffClosedMessage = 18,
    kFuelCrossfeedOpenMessage = 19,
    // Hydraulics.
    kHydSysFailMessage = 20,
    kHydPumpFailMessage = 22,
    kHydShutoffClosedMessage = 23,
    kHydLowQuantityMessage = 24,
    kHydPumpSelectorOffMessage = 25,
    // Flight controls, gear, brakes and doors.
    kCheckA1PerfMessage = 26,
    kPitchTrimMessage = 27,
    kAileronSystemMessage = 28,
    kRudderSystemMessage = 29,
    kFlapFailMessage = 32,
    kSpoilerFailMessage = 33,
    kSpeedBrakeDisagreeMessage = 34,
    kFlapLowSpeedMessage = 35,
    kEmergencyBrakeMessage = 36,
    kBrakeOverheatMessage = 37,
    kMainDoorMessage = 39,
    kBaggageDoorMessage = 40,
    // Bleed air and air conditioning.
    kBleedLowTempMessage = 41,
    kCrossBleedFailMessage = 42,
    kCrossBleedSwitchOffMessage = 43,
    kBleedValveClosedMessage = 44,
    kCrossBleedOpenMessage = 45,
    kPackValveClosedMessage = 46,
    // Ice protection.
    kAntiIceSwitchOffMessage = 47,
    kEngineAntiIceFailMessage = 48,
    kWingAntiIceFailMessage = 49,
    kStabAntiIceFailMessage = 50,
    kIceConditionAntiIceInopMessage = 51,
    kNoIceAntiIceOnMessage = 53,
    kIceSpeedsMessage = 54,
    kPitotInopMessage = 55,
    kAoaHeatInopMessage = 56,
    kTatHeatInopMessage = 57,
    kIceDetectorsFailMessage = 58,
    kIceDetectorFailMessage = 59,
    kIceConditionMessage = 60,
    // Engines.
    kLowN1Message = 61,
    kAntiIceDisagreeMessage = 63,
    kNoTakeoffDataMessage = 64,
    kEngineOutMessage = 65,
    kNoTakeoffConfigMessage = 70,
    // Avionics and lights.
    kAuralWarnFailMessage = 66,
    kGpwsMessage = 67,
    kGpwsInopMessage = 68,
    kTerrInopMessage = 69,
    kDfdrFailMessage = 71,
    kEmergencyLightNotArmedMessage = 72,
    kWindshearInopMessage = 74,
    kRadAltFailMessage = 75,
    // The flight director's mode-off cautions: always acknowledged, they never latch.
    kLateralModeOffMessage = 76,
    kVerticalModeOffMessage = 77,
};

} // namespace tavi

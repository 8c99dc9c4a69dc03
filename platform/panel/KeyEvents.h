#pragma once

#include <cstdint>

namespace tavi {

// The simulator's key events that the module sends or takes and the stand-in simulator applies, by
// the simulator's numbers. The data of each is the simulator's (an axis in +/-16383, a frequency
// in the radio's encoding).

// Flight controls, trim, brakes and gear. The elevator, ailerons and trim are set by value: a
// positive elevator pushes the nose down, and the elevator and aileron tokens read the negated
// value, the trim token the value itself.
inline constexpr uint32_t kElevatorSetEvent = 0x1009E;
inline constexpr uint32_t kAileronSetEvent = 0x1009F;
inline constexpr uint32_t kElevatorTrimSetEvent = 0x100AA;
inline constexpr uint32_t kElevatorTrimDownEvent = 0x10047;
inline constexpr uint32_t kElevatorTrimUpEvent = 0x1004F;
inline constexpr uint32_t kFlapsSetEvent = 0x100A2;
inline constexpr uint32_t kFlapsIncrementEvent = 0x100DE;
inline constexpr uint32_t kFlapsDecrementEvent = 0x100DF;
inline constexpr uint32_t kSpoilersToggleEvent = 0x10035;
inline constexpr uint32_t kSpoilersSetEvent = 0x100FA;
inline constexpr uint32_t kSpoilersArmOffEvent = 0x1013D;
inline constexpr uint32_t kSpoilersOnEvent = 0x10210;
inline constexpr uint32_t kSpoilersOffEvent = 0x10211;
inline constexpr uint32_t kSpoilerAxisEvent = 0x1034E;
inline constexpr uint32_t kParkingBrakeEvent = 0x100D8;
inline constexpr uint32_t kGearToggleEvent = 0x10022;
inline constexpr uint32_t kGearUpEvent = 0x1021F;
inline constexpr uint32_t kGearDownEvent = 0x10220;

// Engines: the selection (the first event clears it, the other two add engine 1 and engine 2),
// throttles, fuel levers, starters, generators and anti-ice.
inline constexpr uint32_t kEngineSelectEvent = 0x10012;
inline constexpr uint32_t kEngineSelect1Event = 0x10002;
inline constexpr uint32_t kEngineSelect2Event = 0x10003;
inline constexpr uint32_t kEngine1ThrottleSetEvent = 0x1011C;
inline constexpr uint32_t kEngine2ThrottleSetEvent = 0x1011D;
inline constexpr uint32_t kEngine1FuelOpenEvent = 0x101BF;
inline constexpr uint32_t kEngine2FuelOpenEvent = 0x101C4;
inline constexpr uint32_t kEngine1FuelCutoffEvent = 0x101C3;
inline constexpr uint32_t kEngine2FuelCutoffEvent = 0x101C8;
inline constexpr uint32_t kEngine1StarterToggleEvent = 0x102FC;
inline constexpr uint32_t kEngine2StarterToggleEvent = 0x102FD;
inline constexpr uint32_t kEngine1GeneratorToggleEvent = 0x1033B;
inline constexpr uint32_t kEngine2GeneratorToggleEvent = 0x1033C;
inline constexpr uint32_t kEngine1AntiIceSetEvent = 0x103B8;
inline constexpr uint32_t kEngine2AntiIceSetEvent = 0x103B9;

// Fuel: the pumps and the tank selector (all tanks, left, right), which the module's crossfeed
// drives as Off, left to right and right to left.
inline constexpr uint32_t kEngine1FuelPumpToggleEvent = 0x10324;
inline constexpr uint32_t kEngine2FuelPumpToggleEvent = 0x10325;
inline constexpr uint32_t kFuelSelectorAllEvent = 0x101A4;
inline constexpr uint32_t kFuelSelectorLeftEvent = 0x101A5;
inline constexpr uint32_t kFuelSelectorRightEvent = 0x101A6;

// Electrical power.
inline constexpr uint32_t kMasterBatteryOnEvent = 0x102C1;
inline constexpr uint32_t kAvionicsMasterToggleEvent = 0x102F5;

// Lights and ice protection.
inline constexpr uint32_t kNavLightsToggleEvent = 0x1034B;
inline constexpr uint32_t kStrobesOnEvent = 0x10204;
inline constexpr uint32_t kStrobesOffEvent = 0x10205;
inline constexpr uint32_t kBeaconToggleEvent = 0x102BF;
inline constexpr uint32_t kLandingLightsOnEvent = 0x1020B;
inline constexpr uint32_t kLandingLightsOffEvent = 0x1020C;
inline constexpr uint32_t kTaxiLightsToggleEvent = 0x102C0;
inline constexpr uint32_t kLogoLightsToggleEvent = 0x10348;
inline constexpr uint32_t kPanelLightsOnEvent = 0x10208;
inline constexpr uint32_t kPanelLightsOffEvent = 0x10209;
inline constexpr uint32_t kPitotHeatOnEvent = 0x10218;
inline constexpr uint32_t kPitotHeatOffEvent = 0x10219;
inline constexpr uint32_t kStructuralDeiceToggleEvent = 0x10321;

// The autopilot's targets and the simulator's autopilot panel buttons, which the flight director
// takes as its mode buttons.
inline constexpr uint32_t kHeadingBugEvent = 0x101FA;
inline constexpr uint32_t kAltitudePreselectEvent = 0x1024C;
inline constexpr uint32_t kVerticalSpeedEvent = 0x101F4;
inline constexpr uint32_t kIasEvent = 0x101F5;
inline constexpr uint32_t kMachEvent = 0x101F6;
inline constexpr uint32_t kToGaEvent = 0x10145;
inline constexpr uint32_t kAltitudeHoldEvent = 0x100BE;
inline constexpr uint32_t kNavModeEvent = 0x100C1;
inline constexpr uint32_t kHeadingModeEvent = 0x100BD;
inline constexpr uint32_t kApproachModeEvent = 0x100BC;
inline constexpr uint32_t kFlightDirectorToggleEvent = 0x102F0;

// The simulator's own autopilot, which the module keeps off: its master, its altitude hold, and
// the events that switch its other functions off, named by the token each clears.
inline constexpr uint32_t kSimAutopilotMasterOffEvent = 0x100FF;
inline constexpr uint32_t kSimAutopilotMasterSetEvent = 0x10100;
inline constexpr uint32_t kSimAltitudeHoldOnEvent = 0x10110;
inline constexpr uint32_t kSimAltitudeHoldOffEvent = 0x10118;
inline constexpr uint32_t kSimToken104OffEvent = 0x10119;
inline constexpr uint32_t kSimToken105OffEvent = 0x1011B;
inline constexpr uint32_t kSimToken106OffEvent = 0x10117;
inline constexpr uint32_t kSimToken110OffEvent = 0x10114;
inline constexpr uint32_t kSimTokens111And112OffEvent = 0x10115;
inline constexpr uint32_t kSimToken113OffEvent = 0x1011A;
inline constexpr uint32_t kSimToken115OffEvent = 0x10241;
inline constexpr uint32_t kSimToken117OffEvent = 0x10231;
inline constexpr uint32_t kClearToken848Event = 0x10347;
inline constexpr uint32_t kClearToken881Event = 0x103AE;

// Radios: frequencies (COM in BCD16, NAV and ADF as the simulator encodes them), courses,
// transponder, the station idents heard and the COM transmit and receive selection.
inline constexpr uint32_t kCom1SetEvent = 0x100AB;
inline constexpr uint32_t kCom2SetEvent = 0x1038A;
inline constexpr uint32_t kNav1SetEvent = 0x100AC;
inline constexpr uint32_t kNav2SetEvent = 0x100AD;
inline constexpr uint32_t kAdf1SetEvent = 0x103AF;
inline constexpr uint32_t kAdf2SetEvent = 0x103FC;
inline constexpr uint32_t kObs1SetEvent = 0x100B4;
inline constexpr uint32_t kObs2SetEvent = 0x100B5;
inline constexpr uint32_t kTransponderSetEvent = 0x100B3;
inline constexpr uint32_t kNav1IdentEvent = 0x10137;
inline constexpr uint32_t kNav2IdentEvent = 0x10138;
inline constexpr uint32_t kDme1IdentEvent = 0x10139;
inline constexpr uint32_t kDme2IdentEvent = 0x1013A;
inline constexpr uint32_t kAdf1IdentEvent = 0x1013B;
inline constexpr uint32_t kAdf2IdentEvent = 0x10400;
inline constexpr uint32_t kCom1TransmitEvent = 0x1039F;
inline constexpr uint32_t kCom2TransmitEvent = 0x103A0;
inline constexpr uint32_t kComReceiveBothEvent = 0x103A2;

// Instruments.
inline constexpr uint32_t kKohlsmanSetEvent = 0x101F8;
inline constexpr uint32_t kGyroEvent = 0x101FE;

// The simulator: pause, and a panel window shown or hidden by its ident.
inline constexpr uint32_t kSimulatorPauseEvent = 0x10102;
inline constexpr uint32_t kToggleWindowEvent = 0x103CA;

} // namespace tavi

#pragma once

#include <cstdint>

namespace tavi {

// The simulator's panel tokens that the module reads and the stand-in simulator keeps, by the
// simulator's numbers. Units are the simulator's.

// Time.
inline constexpr int32_t kTickToken = 1; // counts up 18 times a second
inline constexpr int32_t kLocalHoursToken = 3;
inline constexpr int32_t kLocalMinutesToken = 4;
inline constexpr int32_t kSecondsToken = 604; // simulator time in seconds, a double

// Position, attitude and motion.
inline constexpr int32_t kGroundElevationToken = 2; // 1/256 m
inline constexpr int32_t kOnGroundToken = 60;
inline constexpr int32_t kVerticalSpeedToken = 65; // 1/256 m/s
// The skid: the turn coordinator's ball, -128 (left) to 128 (right).
inline constexpr int32_t kSkidToken = 69;
inline constexpr int32_t kLatitudeToken = 71;  // 40007000 to the turn, exact as a double
inline constexpr int32_t kLongitudeToken = 72; // 2^48 to the turn, exact as a double
inline constexpr int32_t kAltitudeToken = 73;  // metres
inline constexpr int32_t kMagneticHeadingToken = 81;
inline constexpr int32_t kMagneticVariationToken = 82;
inline constexpr int32_t kCompassToken = 83; // the heading the standby compass card shows
inline constexpr int32_t kGyroToken = 85;
inline constexpr int32_t kTrueHeadingToken = 86;    // degrees
inline constexpr int32_t kWindSpeedToken = 343;     // knots
inline constexpr int32_t kWindDirectionToken = 344; // degrees
// The ground speed along and across the heading; their ratio gives the drift.
inline constexpr int32_t kLongitudinalSpeedToken = 551;
inline constexpr int32_t kLateralSpeedToken = 552;
inline constexpr int32_t kRadioHeightToken = 614; // metres at the antenna

// Altimeter.
inline constexpr int32_t kAltimeterHpaToken = 75;
inline constexpr int32_t kAltimeterInHgToken = 76;
// At kMetricAltitudes the simulator shows the altitude and vertical speed targets in metres.
inline constexpr int32_t kAltitudeUnitsToken = 335;
inline constexpr double kMetricAltitudes = 2.0;

// The simulator's autopilot: its master, its altitude hold, the targets it shows and its other
// functions, which the module keeps off.
inline constexpr int32_t kSimAutopilotMasterToken = 103;
inline constexpr int32_t kSimAltitudeHoldToken = 108;
inline constexpr int32_t kAltitudePreselectToken = 109; // feet
inline constexpr int32_t kIasTargetToken = 116;         // knots
inline constexpr int32_t kMachTargetToken = 118;
inline constexpr int32_t kVsTargetToken = 120;   // feet per minute
inline constexpr int32_t kHeadingBugToken = 855; // degrees
inline constexpr int32_t kToken104 = 104;
inline constexpr int32_t kToken105 = 105;
inline constexpr int32_t kToken106 = 106;
inline constexpr int32_t kToken110 = 110;
inline constexpr int32_t kToken111 = 111;
inline constexpr int32_t kToken112 = 112;
inline constexpr int32_t kToken113 = 113;
inline constexpr int32_t kToken115 = 115;
inline constexpr int32_t kToken117 = 117;
inline constexpr int32_t kToken848 = 848;

// Electrical power and lights.
inline constexpr int32_t kSimPowerToken = 364;
inline constexpr int32_t kSimAvionicsToken = 740;
inline constexpr int32_t kPanelLightToken = 10;
inline constexpr int32_t kStrobeToken = 11;
inline constexpr int32_t kLandingLightToken = 14;
inline constexpr int32_t kBeaconToken = 368;
inline constexpr int32_t kTaxiLightToken = 369;
inline constexpr int32_t kNavLightToken = 619;
inline constexpr int32_t kLogoLightToken = 620;

// Ice protection.
inline constexpr int32_t kPitotHeatToken = 13;
inline constexpr int32_t kStructuralDeiceToken = 905;

// Engines and fuel.
inline constexpr int32_t kEngineSelectionToken = 126;     // a bit per engine the throttle keys move
inline constexpr int32_t kRightTankToken = 303;           // gallons
inline constexpr int32_t kLeftTankToken = 304;            // gallons
inline constexpr int32_t kFuelWeightPerGallonToken = 306; // pounds

// Flight controls, gear and brakes: surfaces and levers -16383 (or 0) to 16383, brakes 0 to 32767.
inline constexpr int32_t kAileronToken = 313;
inline constexpr int32_t kRudderToken = 316;
inline constexpr int32_t kElevatorToken = 317;
inline constexpr int32_t kElevatorTrimToken = 318;
inline constexpr int32_t kLeftBrakeToken = 320;
inline constexpr int32_t kRightBrakeToken = 321;
inline constexpr int32_t kParkingBrakeToken = 323;
inline constexpr int32_t kSpoilersArmedToken = 324;
inline constexpr int32_t kSpoilerHandleToken = 325;
inline constexpr int32_t kSpoilerPositionToken = 326;
inline constexpr int32_t kFlapHandleToken = 329;
inline constexpr int32_t kNoseGearToken = 332;
inline constexpr int32_t kLeftGearToken = 333;
inline constexpr int32_t kRightGearToken = 334;
inline constexpr int32_t kAileronTrimToken = 785; // radians
inline constexpr int32_t kRudderTrimToken = 787;  // radians
inline constexpr int32_t kFlapAngleToken = 907;   // degrees

// Radios: the idents of the stations NAV 1 and NAV 2 hear (text), the marker beacon heard (0
// none, 1 outer, 2 middle, 3 inner) and the COM audio selection.
inline constexpr int32_t kNav1IdentToken = 47;
inline constexpr int32_t kNav2IdentToken = 56;
inline constexpr int32_t kMarkerBeaconToken = 354;
inline constexpr int32_t kCom1TransmitToken = 874;
inline constexpr int32_t kCom2TransmitToken = 875;
inline constexpr int32_t kComReceiveBothToken = 876;
inline constexpr int32_t kToken881 = 881;

} // namespace tavi

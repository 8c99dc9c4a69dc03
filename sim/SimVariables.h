#pragma once

namespace tavi::sim {

// Variables and values of the simulator that more than one part of the stand-in reads or writes.

inline constexpr char kStarter[] = "GENERAL ENG STARTER";
inline constexpr char kMixture[] = "GENERAL ENG MIXTURE LEVER POSITION";
inline constexpr char kThrottle[] = "GENERAL ENG THROTTLE LEVER POSITION";
inline constexpr char kFuelPumpSwitch[] = "GENERAL ENG FUEL PUMP SWITCH";
// Positions of the fuel tank selector.
inline constexpr double kSelectorLeft = 2.0;
inline constexpr double kSelectorRight = 3.0;

// The travel of a control surface or lever in the simulator's units.
inline constexpr double kFullTravel = 16383.0;

// A joystick axis's travel either side of its centre, as the Linux joystick device reports it:
// twice a surface's travel.
inline constexpr double kJoystickAxisFull = 32767.0;

// The module's thrust levers as the throttle quadrant sets them: each lever's angle, in degrees
// from full aft, and a flag beside it, named with the suffix, that says the lever moved.
inline constexpr const char* kThrustLevers[] = {"TaviThrottle1Lever", "TaviThrottle2Lever"};
inline constexpr char kLeverMovedSuffix[] = "Pressed";
// Forward idle and the forward stop of the levers, degrees.
inline constexpr double kForwardIdleDegrees = 22.0;
inline constexpr double kLeverStopDegrees = 75.0;

} // namespace tavi::sim

/*
 * Numbers the aircraft's sounds and names each one's file, so that a SoundId reaches its file by
 * indexing kAircraftSoundFiles. The ids run from 0 to 59 without a gap, and the files are listed
 * in the same order; that order is all that ties an id to its file. Adding, removing or moving a
 * sound therefore means changing its id, its place in the file list and kAircraftSoundCount
 * together.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tavi {

using SoundId = int32_t;

// Fixes the size of the file list, one more than the highest id. The compiler rejects a list with
// more entries than this but accepts one with fewer, filling the rest with empty views, so a
// forgotten file is not caught at compile time.
inline constexpr int kAircraftSoundCount = 60;

// The aircraft's sounds by SoundId: the index of each sound's file in the table below.
namespace sounds {
// TCAS call-outs.
inline constexpr SoundId kTcasAdjustVerticalSpeed = 0;
// The TCAS ids run from 0 to 13, matching the first fourteen files, all under Tcas.
inline constexpr SoundId kTcasClimb = 1;
inline constexpr SoundId kTcasCrossingClimb = 2;
inline constexpr SoundId kTcasIncreaseClimb = 3;
inline constexpr SoundId kTcasClimbNow = 4;
inline constexpr SoundId kTcasDescend = 5;
inline constexpr SoundId kTcasCrossingDescend = 6;
inline constexpr SoundId kTcasIncreaseDescent = 7;
inline constexpr SoundId kTcasDescendNow = 8;
inline constexpr SoundId kTcasMaintainVerticalSpeed = 9;
inline constexpr SoundId kTcasMaintainVerticalSpeedCrossing = 10;
inline constexpr SoundId kTcasMonitorVerticalSpeed = 11;
inline constexpr SoundId kTcasTraffic = 12;
inline constexpr SoundId kTcasClearOfConflict = 13;
// The EICAS chimes and the aural unit's own announcements.
inline constexpr SoundId kCautionChime = 14;
inline constexpr SoundId kWarningChime = 15;
inline constexpr SoundId kAuralUnitOk = 16;
inline constexpr SoundId kAuralUnitOneChannel = 17;
inline constexpr SoundId kAuralUnitOne = 18;
// GPWS call-outs, from the pull-up warning to the altitude call-outs.
inline constexpr SoundId kPullUp = 19;
inline constexpr SoundId kSinkRate = 20;
inline constexpr SoundId kTerrainTerrain = 21;
inline constexpr SoundId kTerrain = 22;
inline constexpr SoundId kDontSink = 23;
inline constexpr SoundId kTooLowTerrain = 24;
inline constexpr SoundId kTooLowGear = 25;
inline constexpr SoundId kTooLowFlap = 26;
inline constexpr SoundId kGlideSlope = 27;
// Each id is a position in kAircraftSoundFiles: kBankAngle, 28, picks the 29th entry, Gpws\bank
// angle.wav.
inline constexpr SoundId kBankAngle = 28;
inline constexpr SoundId kApproachingMinimums = 29;
inline constexpr SoundId kMinimums = 30;
inline constexpr SoundId k100Feet = 31;
inline constexpr SoundId k200Feet = 32;
inline constexpr SoundId k500Feet = 33;
inline constexpr SoundId kWindshear = 34;
// Take-off configuration call-outs.
inline constexpr SoundId kTakeoffOk = 35;
inline constexpr SoundId kTakeoffSpoiler = 36;
inline constexpr SoundId kTakeoffFlaps = 37;
inline constexpr SoundId kTakeoffTrim = 38;
inline constexpr SoundId kTakeoffBrake = 39;
// Other call-outs and chimes.
inline constexpr SoundId kHighSpeed = 40;
// The file names do not always follow the id names. kAutopilotDisconnect plays
// Autopilot\autopilot.wav, and kAltitudeAlert, 42, plays Autopilot\1000 feet.wav, so find a
// sound's file by its index, not by its name.
inline constexpr SoundId kAutopilotDisconnect = 41;
inline constexpr SoundId kAltitudeAlert = 42;
inline constexpr SoundId kLandingGear = 43;
inline constexpr SoundId kTrim = 44;
inline constexpr SoundId kPassengerSignChime = 45;
// Clicks of the cockpit controls.
inline constexpr SoundId kButtonClick = 46;
inline constexpr SoundId kKnobClick = 47;
inline constexpr SoundId kSwitchClick = 48;
// System noises.
inline constexpr SoundId kApuStartup = 49;
inline constexpr SoundId kApuRunning = 50;
inline constexpr SoundId kApuShutdown = 51;
inline constexpr SoundId kBatteriesOn = 52;
inline constexpr SoundId kBatteriesStartup = 53;
// Each pack has its own id and its own entry, with the same path repeated, so each id still maps
// to exactly one index.
inline constexpr SoundId kPack1Running = 54;
inline constexpr SoundId kPack2Running = 55;
inline constexpr SoundId kCabinCallout = 56;
inline constexpr SoundId kStallWarning = 57;
inline constexpr SoundId kGearAirNoise = 58;
inline constexpr SoundId kSpoilerAirNoise = 59;
} // namespace sounds

// The files of the aircraft's sounds, as paths below the sounds folder. Sounds 54 and 55 are two
// independent sounds of one file, one per air-conditioning pack.
inline constexpr std::array<std::string_view, kAircraftSoundCount> kAircraftSoundFiles = {
    "Tcas\\adjust_vertical_speed.wav",
    "Tcas\\climb_climb.wav",
    "Tcas\\climb_crossing_climb.wav",
    "Tcas\\increase_climb.wav",
    "Tcas\\climb_now.wav",
    "Tcas\\descend_descend.wav",
    "Tcas\\descend_crossing_descend.wav",
    "Tcas\\increase_descend.wav",
    "Tcas\\descend_now.wav",
    "Tcas\\maintain_vertical_speed.wav",
    "Tcas\\maintain_vertical_speed_crossing.wav",
    "Tcas\\monitor_vertical_speed.wav",
    "Tcas\\traffic_traffic.wav",
    "Tcas\\clear_of_confict.wav",
    "Eicas\\caution.wav",
    "Eicas\\warning.wav",
    "Aws\\aural unit OK.wav",
    "Aws\\aural unit one channel.wav",
    "Aws\\aural unit one.wav",
    "Gpws\\whoop whoop pull up.wav",
    "Gpws\\sink rate.wav",
    "Gpws\\terrain terrain.wav",
    "Gpws\\terrain.wav",
    "Gpws\\dont sink.wav",
    "Gpws\\too low terrain.wav",
    "Gpws\\too low gear.wav",
    "Gpws\\too low flap.wav",
    "Gpws\\glideslope.wav",
    "Gpws\\bank angle.wav",
    "Gpws\\approaching minimums.wav",
    "Gpws\\minimums.wav",
    "Gpws\\100.wav",
    "Gpws\\200.wav",
    "Gpws\\500.wav",
    "Gpws\\windshear.wav",
    "Takeoff\\takeoff OK.wav",
    "Takeoff\\takeoff spoiler.wav",
    "Takeoff\\takeoff flaps.wav",
    "Takeoff\\takeoff trim.wav",
    "Takeoff\\takeoff brake.wav",
    "Speed\\high speed.wav",
    "Autopilot\\autopilot.wav",
    "Autopilot\\1000 feet.wav",
    "Gear\\landing gear.wav",
    "Trim\\trim.wav",
    "Pax\\paxsign.wav",
    "Button\\button pushing.wav",
    "Button\\knob.wav",
    "Button\\switch.wav",
    "APU\\APU Startup.wav",
    "APU\\APU Running.wav",
    "APU\\APU shut down.wav",
    "Batteries\\Batteries On.wav",
    "Batteries\\Batteries Startup.wav",
    "AC\\pack running.wav",
    "AC\\pack running.wav",
    "AC\\cabin.wav",
    "Stall\\Stall Warning.wav",
    "Air\\gearair.wav",
    "Air\\spoilerair.wav",
};

} // namespace tavi

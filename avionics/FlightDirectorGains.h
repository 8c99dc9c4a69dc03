#pragma once

namespace tavi {

class Aircraft;

// An [Autopilot] setting of the flight guidance: its key and the value used without one.
struct GainSetting {
    const char* key;
    double fallback;
};

// The four settings of a PI controller.
struct PiGainSettings {
    GainSetting kp;
    GainSetting ki;
    GainSetting minOutput;
    GainSetting maxOutput;
};

// The setting's value, or its default while no aircraft is at hand.
double readGainSetting(const Aircraft* aircraft, GainSetting setting);

// Every default gain, limit and schedule of the flight director's guidance laws, each beside the
// key that overrides it; the gains no key overrides at the end.
namespace fdgain {

// Pitch limits of the vertical loops (nose-up positive) and the maximum bank; the Autopilot reads
// these and the rate limits below as well.
inline constexpr GainSetting kMaxPitch{"maxPitch", 25.0};
inline constexpr GainSetting kMinPitch{"minPitch", -15.0};
inline constexpr GainSetting kMaxBank{"maxBank", 27.0};
// The Autopilot's bank limit while low bank is on.
inline constexpr GainSetting kHalfBank{"halfBank", 14.0};
// The steps of a click of the pitch wheel and of the turn knob (degrees).
inline constexpr GainSetting kPitchStep{"pitchStep", 0.25};
inline constexpr GainSetting kBankStep{"bankStep", 3.0};

// The altitude-capture lead (minutes), scheduled by pressure altitude.
inline constexpr GainSetting kAltCaptureLoBreakpoint{"altacq_lo_alt_breakpoint", 10000.0};
inline constexpr GainSetting kAltCaptureHiBreakpoint{"altacq_hi_alt_breakpoint", 35000.0};
inline constexpr GainSetting kAltCaptureLoGain{"altacq_lo_alt_K", 0.2};
inline constexpr GainSetting kAltCaptureHiGain{"altacq_hi_alt_K", 0.15};

// The vertical-speed loop's gain, scheduled by pressure altitude.
inline constexpr GainSetting kVsGainLoBreakpoint{"vs_gain_lo_alt_breakpoint", 15000.0};
inline constexpr GainSetting kVsGainHiBreakpoint{"vs_gain_hi_alt_breakpoint", 35000.0};
inline constexpr GainSetting kVsLoAltKp{"vs_lo_alt_Kp", -0.0000004};
inline constexpr GainSetting kVsHiAltKp{"vs_hi_alt_Kp", -0.0000003};
// The heading law's gain, scheduled by ground speed.
inline constexpr GainSetting kHeadingLoSpeed{"hdg_LoSpd", 150.0};
inline constexpr GainSetting kHeadingHiSpeed{"hdg_HiSpd", 250.0};
inline constexpr GainSetting kHeadingLoKp{"hdg_LoKp", -1.5};
inline constexpr GainSetting kHeadingHiKp{"hdg_HiKp", -2.5};
// The level-change law's speed capture and its entry vertical speeds.
inline constexpr GainSetting kCaptureCasDiff{"lvlchg_capture_cas_diff", 10.0};
inline constexpr GainSetting kLooseCasDiff{"lvlchg_loose_cas_diff", 30.0};
inline constexpr GainSetting kClimbAccelerateFpm{"lvlchg_climb_accelerate_fpm", 1000.0};
inline constexpr GainSetting kDescentDecelerateFpm{"lvlchg_descent_decelerate_fpm", -500.0};
inline constexpr GainSetting kLnavMaxBank{"lnav_max_bank", 24.5};
inline constexpr GainSetting kLnavMaxBankIas{"lnav_max_bank_ias", 184.0};
// The Autopilot's pitch and bank rate limits (deg/s), which also pace the command bars.
inline constexpr GainSetting kPitchRateMax{"pitch_spd_max_output", 2.5};
inline constexpr GainSetting kBankRateMax{"bank_spd_max_output", 5.0};

// The speed and vertical-speed predictors: look-ahead (s) and filter.
inline constexpr GainSetting kVsPredictionTime{"vs_fpm_prediction_time", 1.0};
inline constexpr GainSetting kVsPredictionFilter{"vs_fpm_prediction_filter", 0.8};
inline constexpr GainSetting kCasPredictionTime{"lvlchg_cas_prediction_time", 5.0};
inline constexpr GainSetting kCasPredictionFilter{"lvlchg_cas_prediction_filter", 0.2};

// The PID loops; the vertical-speed loop's proportional gain is the schedule above.
inline constexpr GainSetting kVsTi{"vs_Ti", 0.00125};
inline constexpr GainSetting kVsTd{"vs_Td", 0.002};
inline constexpr GainSetting kLevelChangeKp{"lvlchg_Kp", 0.00004};
inline constexpr GainSetting kLevelChangeTi{"lvlchg_Ti", 0.0005};
inline constexpr GainSetting kLevelChangeTd{"lvlchg_Td", 0.001};
inline constexpr GainSetting kTurnRateKp{"trate_Kp", 0.01};
inline constexpr GainSetting kTurnRateTi{"trate_Ti", 0.1};
inline constexpr GainSetting kTurnRateTd{"trate_Td", 0.005};
inline constexpr GainSetting kTurnRateMinOutput{"trate_min_output", -10.0};
inline constexpr GainSetting kTurnRateMaxOutput{"trate_max_output", 10.0};

// The PI loops.
inline constexpr PiGainSettings kLevelChangeAccPi{{"lvlchg_acc_Kp", 0.75},
                                                  {"lvlchg_acc_Ki", 0.0},
                                                  {"lvlchg_acc_min_output", -7.0},
                                                  {"lvlchg_acc_max_output", 7.0}};
inline constexpr PiGainSettings kVsRatePi{{"vs_spd_Kp", 2.0},
                                          {"vs_spd_Ki", 0.0},
                                          {"vs_spd_min_output", -1500.0},
                                          {"vs_spd_max_output", 1500.0}};
inline constexpr PiGainSettings kAltCapturePi{{"altacq_Kp", 4.0},
                                              {"altacq_Ki", 0.0},
                                              {"altacq_min_output", -2500.0},
                                              {"altacq_max_output", 2500.0}};
inline constexpr PiGainSettings kAltHoldPi{
    {"alt_Kp", 2.0}, {"alt_Ki", 0.0}, {"alt_min_output", -500.0}, {"alt_max_output", 500.0}};
inline constexpr PiGainSettings kGlideslopePi{
    {"gs_Kp", -5.0}, {"gs_Ki", 0.0}, {"gs_min_output", -300.0}, {"gs_max_output", 300.0}};
inline constexpr PiGainSettings kVorPi{
    {"vor_Kp", 10.0}, {"vor_Ki", 0.0}, {"vor_min_output", -20.0}, {"vor_max_output", 20.0}};
inline constexpr PiGainSettings kVappPi{
    {"vapp_Kp", 20.0}, {"vapp_Ki", 0.0}, {"vapp_min_output", -40.0}, {"vapp_max_output", 40.0}};
inline constexpr PiGainSettings kLocPi{
    {"loc_Kp", 5.0}, {"loc_Ki", 0.0}, {"loc_min_output", -20.0}, {"loc_max_output", 20.0}};
inline constexpr PiGainSettings kLnavPi{
    {"lnav_Kp", 30.0}, {"lnav_Ki", 0.0}, {"lnav_min_output", -30.0}, {"lnav_max_output", 30.0}};
// The heading and turn-target loops: the heading loop's output is the maximum bank, the turn
// target's unlimited; the heading law's proportional gain is the schedule above.
inline constexpr GainSetting kHeadingKp{"hdg_Kp", -2.5};
inline constexpr GainSetting kHeadingKi{"hdg_Ki", 0.0};
inline constexpr GainSetting kTurnTargetKp{"ttarget_Kp", -0.5};
inline constexpr GainSetting kTurnTargetKi{"ttarget_Ki", 0.0};

// Fixed: the overspeed protection's pitch lead, the seconds in which it brings the speed's
// acceleration to the protection's speed; a descent mode's climb in an overspeed, from this many kt
// under VMO (reached this many seconds early on a rising trend), by this many fpm per kt past it,
// both taken this many seconds ahead.
inline constexpr double kOverspeedLeadSeconds = 5.0;
inline constexpr double kOverspeedClimbLeadSeconds = 5.0;
inline constexpr double kOverspeedClimbBand = 4.0;
inline constexpr double kOverspeedClimbEarlySeconds = 1.0;
inline constexpr double kOverspeedClimbPerKnot = 1500.0;

// Fixed: how the speed protection eases a selected vertical speed, fpm per kt beyond the
// protected speed (5 s ahead), and fpm per kt and second.
inline constexpr double kEaseGain = 1000.0;
inline constexpr double kEaseRate = 150.0;

} // namespace fdgain

} // namespace tavi

#pragma once

namespace tavi {

class Aircraft;
class PiController;

// An [Autopilot] setting of the flight guidance: its key and the value used without one.
struct GainSetting {
    const char* key;
    double fallback;
};

// The two output limits of a loop, each with its own key.
struct OutputLimitSettings {
    GainSetting minOutput;
    GainSetting maxOutput;
};

// Limits whose defaults lie one value either side of zero: a default changed in one place keeps
// the loop symmetric.
constexpr OutputLimitSettings symmetricLimits(const char* minKey, const char* maxKey,
                                              double limit) {
    return {{minKey, -limit}, {maxKey, limit}};
}

// The four settings of a PI controller.
struct PiGainSettings {
    GainSetting kp;
    GainSetting ki;
    OutputLimitSettings limits;
};

// The setting's value, or its default while no aircraft is at hand.
double readGainSetting(const Aircraft* aircraft, GainSetting setting);
// The controller built afresh from its four settings.
void configurePi(PiController& pi, const Aircraft* aircraft, const PiGainSettings& gains);

// Every default gain, limit and schedule of the flight director's guidance laws, each beside the
// key that overrides it; the gains no key overrides at the end.
namespace fdgain {

// Pitch limits of the vertical loops (nose-up positive) and the maximum bank; the Autopilot reads
// these as well.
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
inline constexpr OutputLimitSettings kTurnRateLimits =
    symmetricLimits("trate_min_output", "trate_max_output", 10.0);

// The PI loops.
inline constexpr PiGainSettings kLevelChangeAccPi{
    {"lvlchg_acc_Kp", 0.75},
    {"lvlchg_acc_Ki", 0.0},
    symmetricLimits("lvlchg_acc_min_output", "lvlchg_acc_max_output", 7.0)};
inline constexpr PiGainSettings kVsRatePi{
    {"vs_spd_Kp", 2.0},
    {"vs_spd_Ki", 0.0},
    symmetricLimits("vs_spd_min_output", "vs_spd_max_output", 1500.0)};
inline constexpr PiGainSettings kAltCapturePi{
    {"altacq_Kp", 4.0},
    {"altacq_Ki", 0.0},
    symmetricLimits("altacq_min_output", "altacq_max_output", 2500.0)};
inline constexpr PiGainSettings kAltHoldPi{
    {"alt_Kp", 2.0}, {"alt_Ki", 0.0}, symmetricLimits("alt_min_output", "alt_max_output", 500.0)};
inline constexpr PiGainSettings kGlideslopePi{
    {"gs_Kp", -5.0}, {"gs_Ki", 0.0}, symmetricLimits("gs_min_output", "gs_max_output", 300.0)};
inline constexpr PiGainSettings kVorPi{
    {"vor_Kp", 10.0}, {"vor_Ki", 0.0}, symmetricLimits("vor_min_output", "vor_max_output", 20.0)};
inline constexpr PiGainSettings kVappPi{
    {"vapp_Kp", 20.0},
    {"vapp_Ki", 0.0},
    symmetricLimits("vapp_min_output", "vapp_max_output", 40.0)};
inline constexpr PiGainSettings kLocPi{
    {"loc_Kp", 5.0}, {"loc_Ki", 0.0}, symmetricLimits("loc_min_output", "loc_max_output", 20.0)};
inline constexpr PiGainSettings kLnavPi{
    {"lnav_Kp", 30.0},
    {"lnav_Ki", 0.0},
    symmetricLimits("lnav_min_output", "lnav_max_output", 30.0)};
// The heading and turn-target loops: the heading loop's output is the maximum bank, the turn
// target's unlimited; the heading law's proportional gain is the schedule above.
inline constexpr GainSetting kHeadingKp{"hdg_Kp", -2.5};
inline constexpr GainSetting kHeadingKi{"hdg_Ki", 0.0};
inline constexpr GainSetting kTurnTargetKp{"ttarget_Kp", -0.5};
inline constexpr GainSetting kTurnTargetKi{"ttarget_Ki", 0.0};

// Fixed: the PID loops' derivative filter and set-point weights, the autopilot's as well.
inline constexpr double kDerivativeFilter = 0.1;
inline constexpr double kProportionalSetPointWeight = 1.0;
inline constexpr double kDerivativeSetPointWeight = 0.0;

// Fixed: the overspeed protection flies the speed on the elevator: it gives the speed the
// acceleration that closes on VMO/MMO less its margin in this many seconds and the height the
// rest of the thrust's excess, flying the path at the angle of attack smoothed over this many
// seconds. A descent mode climbs for it only within this many kt of VMO/MMO: further under it,
// the speed is no reason to give up the crew's descent.
inline constexpr double kOverspeedCloseSeconds = 5.0;
inline constexpr double kOverspeedAttackSeconds = 2.0;
inline constexpr double kOverspeedClimbBand = 5.0;
// Fixed: the time constant (seconds) in which the overspeed law takes up from the pitch it took
// over from. Over 2 s the nose stayed up after VMO's limit let go and descents climbed 53 ft.
inline constexpr double kOverspeedTakeUpSeconds = 0.5;
// Fixed: the speed protection's pitch command moves at most this share of the autopilot's
// pitch rate (pitch_spd_max_output) a second.
inline constexpr double kProtectionPitchRateShare = 1.2;

// Fixed: how the speed protection eases a selected vertical speed, fpm per kt beyond the
// protected speed (5 s ahead), and fpm per kt and second.
inline constexpr double kEaseGain = 1000.0;
inline constexpr double kEaseRate = 150.0;
// Fixed: outside a descent mode the speed protection levels off above the ground as an altitude
// capture would, at this many fpm per ft above its floor.
inline constexpr float kProtectionFloorGain = 4.0f;
// Fixed: below this radio altitude the glide slope's correction falls with the height, to the
// floor's share of it.
inline constexpr double kGlideslopeGainHeight = 2000.0;
inline constexpr double kGlideslopeGainFloor = 0.5;
// Fixed: near the selected heading the bank that holds it builds up at the heading law's bank
// per this many seconds, up to this bank (degrees).
inline constexpr double kHeadingHoldSeconds = 8.0;
inline constexpr double kHeadingHoldLimit = 10.0;
// Fixed: the vertical-speed loop's gain is scaled holding altitude (the first wings level and
// within 150 fpm of level, the second otherwise), capturing an altitude in a steep descent, and
// descending steeply toward a steep target in any other mode.
inline constexpr double kVsGainAltHoldSteady = 0.6;
inline constexpr double kVsGainAltHold = 0.8;
inline constexpr double kVsGainSteepCapture = 1.3;
inline constexpr double kVsGainSteepDescent = 0.5;

} // namespace fdgain

// Every default of the autopilot's servo loops, each beside the key that overrides it.
namespace apgain {

// Pitch and bank error to the rate flown (deg/s); the upper limits also pace the flight
// director's command bars.
inline constexpr PiGainSettings kPitchRatePi{
    {"pitch_spd_Kp", 2.0},
    {"pitch_spd_Ki", 0.0},
    symmetricLimits("pitch_spd_min_output", "pitch_spd_max_output", 2.5)};
inline constexpr PiGainSettings kBankRatePi{
    {"bank_spd_Kp", 2.0},
    {"bank_spd_Ki", 0.0},
    symmetricLimits("bank_spd_min_output", "bank_spd_max_output", 5.0)};

// Rate error to elevator and ailerons: the gain, scheduled by indicated altitude, and the loops'
// integral and derivative times.
inline constexpr GainSetting kPitchGainLoBreakpoint{"pitch_gain_lo_alt_breakpoint", 20000.0};
inline constexpr GainSetting kPitchGainHiBreakpoint{"pitch_gain_hi_alt_breakpoint", 35000.0};
inline constexpr GainSetting kPitchLoAltKp{"pitch_lo_alt_Kp", -0.12};
inline constexpr GainSetting kPitchHiAltKp{"pitch_hi_alt_Kp", -0.08};
inline constexpr GainSetting kPitchTi{"pitch_Ti", 1.0};
inline constexpr GainSetting kPitchTd{"pitch_Td", 0.125};
inline constexpr GainSetting kBankGainLoBreakpoint{"bank_gain_lo_alt_breakpoint", 20000.0};
inline constexpr GainSetting kBankGainHiBreakpoint{"bank_gain_hi_alt_breakpoint", 30000.0};
inline constexpr GainSetting kBankLoAltKp{"bank_lo_alt_Kp", -0.3};
inline constexpr GainSetting kBankHiAltKp{"bank_hi_alt_Kp", -0.2};
inline constexpr GainSetting kBankTi{"bank_Ti", 2.0};
inline constexpr GainSetting kBankTd{"bank_Td", 0.001};
// Fixed: the pitch loop's gain grows with the square of this speed (kt) over the indicated
// airspeed, the speed taken no lower than the second.
inline constexpr double kPitchGainReferenceSpeed = 250.0;
inline constexpr double kPitchGainLowestSpeed = 120.0;

// Rolling back toward level by more than the threshold's share of the bank, the bank loop's gain
// is scaled up.
inline constexpr GainSetting kTurnBackForceScalar{"turnBackForceScalar", 1.25};
inline constexpr GainSetting kTurnBackThreshold{"bfThreshold", 0.75};

// The trim's rate per second, flaps up and out, and the elevator beyond which it runs.
inline constexpr GainSetting kTrimLoRate{"trim_lo_rate", 0.01};
inline constexpr GainSetting kTrimHiRate{"trim_hi_rate", 0.015};
inline constexpr GainSetting kTrimElevatorThreshold{"trim_elev_threshold", 0.03};

} // namespace apgain

} // namespace tavi

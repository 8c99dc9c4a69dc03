// The flight director's frame, power, settings, flight director switches and cautions.
#include "avionics/FlightDirector.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Aws.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirectorLaws.h"
#include "avionics/Gps.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "core/Aircraft.h"
#include "core/JoystickButton.h"
#include "fms/Fms.h"

#include <cmath>

namespace tavi {

namespace {

// Added to both DC bus 2 and essential bus 1, which are the two buses updatePower checks for the
// coupled side.
constexpr float kBusLoadAmps = 10.0f;
// updateAbove400Ft sets the latch above this radio altitude and clears it only on the ground.
constexpr float kAbove400FtRadioAltitude = 400.0f;
// A change of this many knots or more in a single frame counts as a jump.
constexpr float kTasJumpKnots = 1.0f;
// The jump flag stays set until this many ms after the last jump, so each new jump starts the hold
// again.
constexpr uint32_t kTasJumpHoldMs = 5000;
// The approach alert sounds on the frame the offset from the preselect first comes within this
// band.
constexpr float kAltitudeAlertBand = 1000.0f;

} // namespace

// Pointers are fetched again on every call, so update, loadSettings and updatePower each work with
// the aircraft's current neighbours, whichever of them runs first.
void FlightDirector::fetchSystems(Aircraft& aircraft) {
    owner = &aircraft;
    autopilot = aircraft.autopilot();
    ahrs = aircraft.ahrs();
    adc = aircraft.adc();
    radio = aircraft.radio();
    radAlt = aircraft.radAlt();
    fms = aircraft.fms();
    gps = aircraft.gps();
    fadec = aircraft.fadec();
    tcas = aircraft.tcas();
}

// A paused or slewing frame skips following and guidance, but it still refreshes the EICAS
// messages and the named variables.
bool FlightDirector::isRunningFrame(const Aircraft& aircraft) const {
    return aircraft.frameDeltaMs != 0 && !aircraft.slewActive;
}

void FlightDirector::update(Aircraft& aircraft) {
    fetchSystems(aircraft);
    // The targets are read back before anything uses them. The gain schedules and the 400 ft latch
    // are updated before consistency is enforced.
    readTargetsBack(aircraft);
    updateGainSchedules();
    updateAbove400Ft();
    ensureConsistency();
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
    // Converts ms to seconds: a 55 ms frame gives dt = 0.055.
    dt = aircraft.frameDeltaMs / 1000.0;
    // Cleared on every frame, so announceAltitude runs only in a running frame in which
    // followAltitude saw a change.
    altitudeChanged = false;
    if (isRunningFrame(aircraft)) {
        altitudeChanged = followAltitude();
        synchroniseSpeedTargets(aircraft);
        followGlideslopeNeedle();
        detectTrueAirspeedJump();
        updateGuidance(aircraft);
    }
    updateEicasMessages(aircraft);
    if (altitudeChanged) {
        announceAltitude(aircraft);
    }
    if (!varsRegistered) {
        // Registration happens once. Until it does, the variable ids stay at -1.
        registerNamedVariables();
    }
    actOnNamedVariables();
    // Runs last, after the named variables have been acted on.
    keepSimulatorAutopilotOff(aircraft);
}

void FlightDirector::loadSettings(Aircraft& aircraft) {
    fetchSystems(aircraft);
    // fabs makes a negative setting give a positive limit. The working bank limit starts again at
    // the full maximum.
    maxBank = static_cast<float>(std::fabs(readGainSetting(&aircraft, fdgain::kMaxBank)));
    bankLimit_ = maxBank;
    pitchStep_ = static_cast<float>(readGainSetting(&aircraft, fdgain::kPitchStep));
    bankStep_ = static_cast<float>(readGainSetting(&aircraft, fdgain::kBankStep));
    altCaptureLoBreakpoint = readGainSetting(&aircraft, fdgain::kAltCaptureLoBreakpoint);
    altCaptureHiBreakpoint = readGainSetting(&aircraft, fdgain::kAltCaptureHiBreakpoint);
    altCaptureLoGain = readGainSetting(&aircraft, fdgain::kAltCaptureLoGain);
    altCaptureHiGain = readGainSetting(&aircraft, fdgain::kAltCaptureHiGain);
    const JoystickButton button =
        JoystickButton::parse(aircraft.readIniString("Joystick", "tcsJoyButton", "0:0"));
    tcsJoystick = button.joystick;
    tcsButtonMask = button.mask;
    useDefaultAp = aircraft.readIniBool("Preferences", "useDefaultAp", true);
    loadGuidanceSettings(&aircraft);
}

// The flight director draws kBusLoadAmps on each of its two buses.
void FlightDirector::addElectricLoad(Aircraft&, BusLoads& loads) {
    loads[Electric::kDcBus2] += kBusLoadAmps;
    loads[Electric::kEssentialBus1] += kBusLoadAmps;
}

// The coupled side needs its bus (essential bus 1 for side 1, DC bus 2 for side 2) and its air
// data; without them both directors' modes go to none.
void FlightDirector::updatePower(Aircraft& aircraft) {
    fetchSystems(aircraft);
    const Electric* electric = aircraft.electric();
    // Side 2 uses DC bus 2. Any other side value uses essential bus 1.
    const int bus = coupledSide_ == 2 ? Electric::kDcBus2 : Electric::kEssentialBus1;
    const bool busPowered = electric && electric->isPowered(bus);
    // A missing ADC, a self-test or a failure of the coupled side all count as lost air data.
    const bool airDataLost = !adc || adc->selfTest(coupledSide_) || adc->failed(coupledSide_);
    // Recomputed on every power update. Modes are left only while inhibited; clearing the inhibit
    // restores no modes.
    inhibited = !busPowered || airDataLost;
    if (inhibited) {
        leaveModesWhileInhibited();
    }
}

void FlightDirector::updateGainSchedules() {
    // Without an ADC, the previous scheduled gains are kept.
    if (adc) {
        altCaptureGain = static_cast<float>(schedule(adc->pressureAltitude, altCaptureLoBreakpoint,
                                                     altCaptureHiBreakpoint, altCaptureLoGain,
                                                     altCaptureHiGain));
        updateVsGainSchedule(adc->pressureAltitude);
    }
}

// A latch: cleared on the ground, set above 400 ft, and otherwise kept, so sinking below 400 ft
// while airborne leaves it true.
void FlightDirector::updateAbove400Ft() {
    if (!isAirborne()) {
        above400Ft = false;
    } else if (radioAltitude() > kAbove400FtRadioAltitude) {
        above400Ft = true;
    }
}

// True when the indicated altitude changed in this frame.
bool FlightDirector::followAltitude() {
    // An exact comparison, so previousAltitude is the value before the last change, not the value
    // from the previous frame.
    if (!adc || adc->indicatedAltitude == altitude) {
        return false;
    }
    previousAltitude = altitude;
    altitude = adc->indicatedAltitude;
    return true;
}

void FlightDirector::followGlideslopeNeedle() {
    const RadioUnit* receiver = coupledReceiver();
    // Skipped when the glideslope flag is down or dt is not positive; the second check keeps the
    // rate from dividing by zero.
    if (!receiver || !receiver->glideSlopeFlag() || dt <= 0.0) {
        return;
    }
    previousGsDeviation = gsDeviation;
    gsDeviation = receiver->gsi();
    // Example: the needle moves from 0.20 to 0.25 in dt = 0.05 s, giving a rate of 1.0 per second.
    gsDeviationRate = static_cast<float>((gsDeviation - previousGsDeviation) / dt);
}

void FlightDirector::detectTrueAirspeedJump() {
    if (!adc) {
        return;
    }
    previousTrueAirspeed = trueAirspeed;
    trueAirspeed = adc->trueAirspeed;
    // Only counted airborne and after the sim clock has started, so the first readings after
    // loading do not raise a jump.
    if (std::fabs(trueAirspeed - previousTrueAirspeed) >= kTasJumpKnots && isAirborne() &&
        started) {
        tasJump = true;
        tasJumpSince = now();
    } else if (!isAirborne() || now() - tasJumpSince >= kTasJumpHoldMs) {
        tasJump = false;
    }
}

void FlightDirector::updateEicasMessages(Aircraft& aircraft) {
    const Electric* electric = aircraft.electric();
    const bool engaged = isAutopilotEngaged();
    // With no electric system, or with the AC bus unpowered, the message reads WINDSHEAR INOP.
    const bool nowWindshearInop = !(electric && electric->isPowered(Electric::kAcBus));
    const bool nowLateralModeOff =
        (engaged && lateral.active == FdLateralMode::Rol) || armedLateralDropped;
    const bool nowVerticalModeOff = engaged && vertical.active == FdVerticalMode::Pit;
    // Each changed flag compares against the previous frame's state, so a message is rewritten
    // only on an edge.
    windshearInopChanged = nowWindshearInop != windshearInop;
    lateralModeOffChanged = nowLateralModeOff != lateralModeOff;
    verticalModeOffChanged = nowVerticalModeOff != verticalModeOff;
    windshearInop = nowWindshearInop;
    lateralModeOff = nowLateralModeOff;
    verticalModeOff = nowVerticalModeOff;

    const bool poweredAgain = eicasPower.poweredAgain(aircraft.eicasDau());
    // Before the clock starts, or when the EICAS regains power, all three messages are rewritten.
    // An empty text clears a condition that is not present.
    const bool all = !started || poweredAgain;
    if (all || windshearInopChanged) {
        showEicasMessage(aircraft.eicasDau(), aircraft.simTimeMs, kEicasCaution,
                         kWindshearInopMessage, windshearInop ? "WINDSHEAR INOP" : "");
    }
    if (all || lateralModeOffChanged) {
        showEicasMessage(aircraft.eicasDau(), aircraft.simTimeMs, kEicasCaution,
                         kLateralModeOffMessage, lateralModeOff ? "LATERAL MODE OFF" : "");
    }
    if (all || verticalModeOffChanged) {
        showEicasMessage(aircraft.eicasDau(), aircraft.simTimeMs, kEicasCaution,
                         kVerticalModeOffMessage, verticalModeOff ? "VERTICAL MODE OFF" : "");
    }
}

// Called in the frames in which the altitude changed: approaching the preselected altitude to
// within 1000 ft, or leaving the altitude ALT or ASEL holds by 300 ft. Measured from the
// preselected altitude alone, ALT held at another altitude sank 5,400 ft without an alert, and
// ASEL sank from its preselect to 600 ft above the ground.
void FlightDirector::announceAltitude(Aircraft& aircraft) {
    if (!isAirborne()) {
        return;
    }
    const float previousOffset = std::fabs(previousAltitude - altitudePreselect_);
    const float offset = std::fabs(altitude - altitudePreselect_);
    // Only the crossing into the band alerts: an offset going from 1200 to 950 ft sounds, but 950
    // to 900 ft does not.
    const bool approaching = previousOffset > kAltitudeAlertBand && offset <= kAltitudeAlertBand;
    const std::optional<float> held = heldAltitude();
    // The alert needs the previous altitude inside the deviation band and the new one at or beyond
    // it, so it fires once per excursion.
    const bool deviating = held && std::fabs(previousAltitude - *held) < kAltitudeDeviationBand &&
                           std::fabs(altitude - *held) >= kAltitudeDeviationBand;
    if (approaching || deviating) {
        // Without an AWS, no sound is queued.
        if (Aws* aws = aircraft.aws()) {
            aws->enqueue(sounds::kAltitudeAlert);
        }
    }
}

} // namespace tavi

#pragma once

#include "avionics/AltitudeLevelOff.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirectorGains.h"
#include "core/DigitalFilter.h"
#include "core/PiController.h"
#include "core/PidController.h"
#include "core/Side.h"
#include "core/System.h"
#include "core/TrendFilter.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace tavi {

class Adc;
class Ahrs;
class AhrsUnit;
class Autopilot;
class Fadec;
class Fms;
class FlightPlanLeg;
class Gps;
class RadAlt;
class Radio;
class RadioUnit;
class Tcas;
struct LnavState;

// The flight director's lateral modes, active or armed.
enum class FdLateralMode : int32_t {
    None = 0,
    Rol = 1,
    Hdg = 2,
    Vor = 3,
    Vapp = 4,
    Loc = 5,
    Bc = 6,
    Lnav = 7,
    // Wings level under TO/GA.
    TogaRol = 8,
};

// The flight director's vertical modes, active or armed.
enum class FdVerticalMode : int32_t {
    None = 0,
    Pit = 1,
    Alt = 2,
    Asel = 3,
    Vs = 4,
    // IAS or Mach hold.
    Speed = 5,
    ClimbDescent = 6,
    Gs = 7,
    Toga = 8,
};

// Why a flight director mode, active or armed, last changed.
enum class FdModeReason : int32_t {
    // No change yet.
    None = 0,
    // A button, knob or wheel, or a target set by the pilot.
    Pilot = 1,
    // An armed mode became active.
    Capture = 2,
    // The frame's rules armed or disarmed a mode.
    Arming = 3,
    // The signal a mode flies was lost or changed.
    SignalLost = 4,
    // The coupled navigation source does not serve the mode.
    NavigationSource = 5,
    // The coupled side's bus or air data was lost.
    Inhibit = 6,
    // The modes follow the directors and the autopilot: none with both off, PIT and ROL without a
    // mode.
    Consistency = 7,
    // TO/GA engaged, or cancelled by a second press.
    TakeoffGoAround = 8,
    // The FMS ended its LNAV guidance.
    FmsGuidanceEnded = 9,
};

// The [Autopilot] settings of the guidance laws that are not controller gains (their keys and
// defaults in FlightDirectorGains.h).
struct FdGuidanceSettings {
    double vsGainLoBreakpoint = fdgain::kVsGainLoBreakpoint.fallback;
    double vsGainHiBreakpoint = fdgain::kVsGainHiBreakpoint.fallback;
    double vsLoAltKp = fdgain::kVsLoAltKp.fallback;
    double vsHiAltKp = fdgain::kVsHiAltKp.fallback;
    double headingLoSpeed = fdgain::kHeadingLoSpeed.fallback;
    double headingHiSpeed = fdgain::kHeadingHiSpeed.fallback;
    double headingLoKp = fdgain::kHeadingLoKp.fallback;
    double headingHiKp = fdgain::kHeadingHiKp.fallback;
    double captureCasDiff = fdgain::kCaptureCasDiff.fallback;
    double looseCasDiff = fdgain::kLooseCasDiff.fallback;
    double climbAccelerateFpm = fdgain::kClimbAccelerateFpm.fallback;
    double descentDecelerateFpm = fdgain::kDescentDecelerateFpm.fallback;
    double lnavMaxBank = fdgain::kLnavMaxBank.fallback;
    double lnavMaxBankIas = fdgain::kLnavMaxBankIas.fallback;
    double pitchRateMax = apgain::kPitchRatePi.limits.maxOutput.fallback;
    double bankRateMax = apgain::kBankRatePi.limits.maxOutput.fallback;
};

// The flight guidance's mode logic: the active and armed lateral and vertical modes, the targets
// (heading bug, preselected altitude, IAS or Mach, vertical speed), the two flight directors and
// the coupled side, touch-control steering, the turn knob and pitch wheel, and the captures that
// turn armed modes into active ones. Every change of an axis's modes, active or armed, is one
// transition of that axis, made for a reason; entering a mode restarts the controllers it flies
// with. The targets live in the simulator's own autopilot variables: they go out by key event
// and come back through the panel tokens every frame. The simulator's own autopilot functions
// are kept off.
//
// Angles in degrees with the simulator's signs (pitch nose-up negative), altitudes in feet,
// speeds in knots, vertical speeds in feet per minute, times in ms of the module's clock.
class FlightDirector : public System {
public:
    static constexpr auto kHalfBankDefault = static_cast<float>(fdgain::kHalfBank.fallback);

    // The controllers start with their built-in gains; the settings replace them.
    FlightDirector();

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    void handleSimEvent(uint32_t eventId, uint32_t data) override;
    bool wantsSimEvents() override { return true; }
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;
    // The go-around flown, and whether the TO/GA button was pressed in it, go with the flight.
    void saveState(const StateFile& file) override;
    void loadState(const StateFile& file) override;

    // Modes selected by the pilot. Any request gives mode none while both flight directors are
    // off and the autopilot is disengaged, and while the flight director is inhibited.
    void setLateralMode(FdLateralMode mode);
    void setVerticalMode(FdVerticalMode mode);
    // ROL, the lateral arming cleared and the bank command on the present bank; the FMS calls it
    // when its LNAV guidance ends.
    void cancelLateralMode();

    // The autopilot panel's buttons (also the simulator's autopilot key events).
    void pressNav();
    void pressApproach();
    void selectHeadingMode(bool on);
    void toggleAltitudeHold();
    void selectVerticalSpeedMode(bool on);
    void selectSpeedMode(bool on);
    void selectFlightLevelChange(bool on);
    // Also the thrust levers.
    void pressToGa();
    // MISSED APRCH on the CDU: the go-around TO/GA flies, without cancelling one already flown.
    void selectMissedApproach();
    void toggleFlightDirector1();
    void toggleFlightDirector2();
    void switchSide();
    void setLowBank(bool on);
    void toggleLowBank();
    bool isLowBankOn() const;
    // The navigation source buttons of side 1 or 2: the FMS (true) or the radio (any other side
    // is side 1).
    void selectNavigationSource(int side, bool fms);
    bool isFmsSource(int side) const { return ofSide(side, fmsSource1, fmsSource2); }
    void turnKnob(float step);
    void centreTurnKnob();
    void pitchWheel(float step);
    // A click of the pedestal's pitch wheel: the step, and the wheel's picture turns.
    void clickPitchWheel(float step);

    // Targets.
    void setHeadingBug(float degrees);
    void adjustHeadingBug(float delta);
    void syncHeadingToCurrent();
    void setAltitudePreselect(int32_t feet);
    void adjustAltitudePreselect(float delta);
    void setVerticalSpeedTarget(int32_t feetPerMinute);
    void adjustVerticalSpeedTarget(float delta);
    void setSpeedTarget(int32_t knots);
    void setMachTarget(float mach);
    void adjustSpeedTarget(float delta);
    void adjustMachTarget(float delta);
    void toggleSpeedUnits();

    // The altitude lies in the capture band ahead of the aircraft (vertical navigation).
    bool isWithinAltitudeCapture(float targetAltitude);

    // The turn radius (nm) for a course change at a ground speed and altitude, flown at a true
    // airspeed (kt), with the lead distance (nm) at which the turn starts.
    float computeTurnGeometry(float courseChange, float groundSpeed, float trueAirspeed,
                              float& lead, float altitude);
    // The tightest turn (radius, nm) LNAV can fly now at a ground speed: on the autopilot's bank
    // limit, or LNAV's own below its low airspeed. The turns drawn take a shallower bank, the
    // margin a crew a little faster than planned or a stronger wind flies on.
    float lnavTightestTurn(float groundSpeed) const;
    // Nautical miles from a straight path, converging on it on a steady track by `convergence`
    // degrees, within which an armed LNAV engages: the lead of the turn onto it, at least a
    // quarter of a mile. The FMS counts the way back to the path from there.
    double lnavCaptureLead(double convergence);
    // The bank (degrees) a turn flown at a true airspeed (kt) below 10,000 ft is drawn from: the
    // autopilot's limit, or LNAV's own below its low-airspeed limit's speed.
    double lowAltitudeBankLimit(float trueAirspeed, double altitudeFeet) const;
    // The heading law's proportional gain at a ground speed.
    double scheduleHeadingGain(double speed) const;
    // The guidance laws' settings, as loaded.
    const FdGuidanceSettings& guidanceSettings() const { return guidance; }

    // The modes, the targets as read back from the simulator, and the state the panels and
    // displays show.
    FdVerticalMode verticalMode() const { return vertical.active; }
    FdVerticalMode armedVerticalMode() const { return vertical.armed; }
    FdLateralMode lateralMode() const { return lateral.active; }
    FdLateralMode armedLateralMode() const { return lateral.armed; }
    // Why each axis's modes last changed.
    FdModeReason verticalModeReason() const { return vertical.reason; }
    FdModeReason lateralModeReason() const { return lateral.reason; }
    // The speed target is a Mach number.
    bool isMachMode() const { return machMode; }
    // TO/GA was engaged as take-off, not go-around.
    bool isTakeoffMode() const { return takeoffMode; }
    float iasTarget() const { return iasTarget_; }
    // The crew turned the speed target to a speed of its own since the flight director last set
    // one for its climb, a go-around or the limits: the speed the crew means to fly.
    bool speedTargetSelected() const { return speedTargetSelected_; }
    float machTarget() const { return machTarget_; }
    float altitudePreselect() const { return altitudePreselect_; }
    float altitudeHoldTarget() const { return altitudeHoldTarget_; }
    // How ASEL and ALT level the aircraft off at a preselected altitude, with the gains set.
    AltitudeLevelOff levelOff() const;
    // The vertical speed (fpm) the climb flown now holds: VS's target; 0 in a climb whose rate
    // the thrust gives (TO/GA, SPD and FLC below the preselect, ASEL capturing it from below);
    // none level, descending or without a vertical mode.
    std::optional<float> selectedClimbRate() const;
    float vsTarget() const { return vsTarget_; }
    // 1..360.
    float headingBug() const { return headingBug_; }
    // The autopilot's maximum bank, or its half bank while low bank is on.
    float bankLimit() const { return bankLimit_; }
    // Climb/descent mode: below the preselected altitude.
    bool isClimbing() const { return climbing; }
    // The speed law flies the overspeed or minimum-speed protection.
    bool isSpeedProtectionActive() const { return speedProtection; }
    // When the protection's present episode began.
    uint32_t speedProtectionSince() const { return protectionSince; }
    // The side whose navigation receiver, AHRS and FMS source the modes use.
    int32_t coupledSide() const { return coupledSide_; }
    // The coupled side's bus or air data is lost.
    bool isInhibited() const { return inhibited; }
    // Side 1's or side 2's flight director bars are on.
    bool isDirectorOn(int side) const { return ofSide(side, fd1On, fd2On); }
    // APR selected the approach; NAV clears it.
    bool isApproachSelected() const { return approachSelected; }
    // The TCS button is held.
    bool isTcsActive() const { return tcsActive; }
    // The bank the turn knob commands; about 0 at its centre.
    float turnKnobCommand() const { return turnKnobCommand_; }
    // The pedestal's pitch wheel picture: 0 or 1, flipped by every click of the wheel so that it
    // turns.
    int32_t pitchWheelPhase() const { return pitchWheelPhase_; }
    // The flight director's command bars, rate-limited toward the Autopilot's commands.
    float pitchCommandBar() const { return pitchCommandBar_; }
    // The bars show a pitch command: none while the low-speed protection has none that keeps
    // both its floor above the ground and its speed.
    bool isPitchCommandShown() const { return !pitchGuidanceWithdrawn; }
    float bankCommandBar() const { return bankCommandBar_; }

    // The steps of a click of the pitch wheel (degrees of pitch) and of the turn knob (degrees of
    // bank).
    float pitchStep() const { return pitchStep_; }
    float bankStep() const { return bankStep_; }

private:
    // An axis's modes and why they last changed, recorded only by the axis's transition.
    template <typename Mode>
    struct AxisModes {
        Mode active = Mode::None;
        Mode armed = Mode::None;
        FdModeReason reason = FdModeReason::None;

        // `to`, where given, is the mode entered; without it a transition that leaves the
        // arming as it is changes nothing.
        void record(std::optional<Mode> to, Mode nowArmed, FdModeReason why) {
            if (!to && nowArmed == armed) {
                return;
            }
            active = to.value_or(active);
            armed = nowArmed;
            reason = why;
        }
    };
    enum class SpeedProtection { None, Overspeed, LowSpeed };
    // What the vertical laws know of level flight: the angle of attack from zero lift to the stall
    // (degrees, smoothed), the bank (degrees, either side) and the stall speed over the airspeed
    // squared of the frame it was found in, and the stall angle of attack and speed it was found
    // with.
    struct LevelPitch {
        double liftRange;
        double bank;
        double stallSpeedRatio;
        double stallAngle;
        float stallSpeed;

        // Degrees, nose-up positive.
        double pitchAt(double bankDegrees) const;
    };
    // The vertical speeds (fpm) the speed protection may take the aircraft to.
    struct ProtectionBounds {
        float lowest;
        float highest;
    };

    void fetchSystems(Aircraft& aircraft);
    bool isRunningFrame(const Aircraft& aircraft) const;

    // Frame steps.
    void readTargetsBack(const Aircraft& aircraft);
    void updateGainSchedules();
    void updateAbove400Ft();
    void ensureConsistency();
    void toggleFlightDirector(bool& on);
    void clearModes(FdModeReason reason);
    void leaveModesWhileInhibited();
    bool followAltitude();
    void synchroniseSpeedTargets(const Aircraft& aircraft);
    void followGlideslopeNeedle();
    void detectTrueAirspeedJump();
    void updateEicasMessages(Aircraft& aircraft);
    void announceAltitude(Aircraft& aircraft);
    void registerNamedVariables();
    void actOnNamedVariables();
    void keepSimulatorAutopilotOff(const Aircraft& aircraft);

    // Transitions: each axis's transition is the one writer of its modes; the selections grant
    // or refuse a requested mode and then make the transition.
    void transitionLateral(std::optional<FdLateralMode> to, FdLateralMode armed,
                           FdModeReason reason);
    void noteArmedLateralDropped(std::optional<FdLateralMode> to, FdLateralMode armed,
                                 FdModeReason reason);
    void transitionVertical(std::optional<FdVerticalMode> to, FdVerticalMode armed,
                            FdModeReason reason);
    void enterLateral(FdLateralMode mode);
    void enterVertical(FdVerticalMode mode);
    void selectLateral(FdLateralMode mode, std::optional<FdLateralMode> armed, FdModeReason reason);
    void selectVertical(FdVerticalMode mode, FdModeReason reason);
    void cancelLateral(FdModeReason reason);
    void selectTakeoffRatingAirborne();
    void cancelApproach(FdModeReason reason);
    void setTakeoffOrGoAround(FdModeReason reason);
    void engageToga(FdModeReason reason);
    void armAltitudeSelect(FdModeReason reason);
    void disarmGlideslope(FdModeReason reason);
    FdVerticalMode armedInPit() const;
    FdVerticalMode keepingGlideslope(FdVerticalMode armed) const;
    bool isRefusedNearPreselect() const;
    float altitudeCaptureLead(float verticalSpeed) const;

    // Guidance: touch-control steering, then the captures and transitions of the modes.
    void updateGuidance(const Aircraft& aircraft);
    void updateTouchControlSteering(const Aircraft& aircraft);
    FdVerticalMode updateVerticalTransitions();
    void captureVerticalModes();
    void flyVerticalLaw(FdVerticalMode law, const Aircraft& aircraft);
    FdLateralMode updateLateralTransitions();
    void flyLateralLaw(FdLateralMode law);
    void captureRadioCourse();
    void updateLnavArmingAndCapture();
    double lnavCaptureCrossTrack(const LnavState& state);
    // The convergence on the path (degrees) once the wings are level from the turn toward it
    // the aircraft is in, and the seconds the roll takes.
    struct TurnTowardPath {
        double convergence = 0.0;
        double seconds = 0.0;
    };
    TurnTowardPath rollOutTowardPath(const LnavState& state, double convergence) const;
    // The turn onto the path from the convergence the wings roll level at: its radius (nm), the
    // degrees it turns and the lead (nm) it begins at.
    struct CaptureTurn {
        double radius = 0.0;
        double turn = 0.0;
        double lead = 0.0;
    };
    CaptureTurn lnavCaptureTurn(double convergence, const TurnTowardPath& rollOut);
    void handOverAltitudeHold(const Aircraft& aircraft);
    bool isSteadyAtHeldAltitude() const;
    void switchSpeedUnitsByAltitude();
    void monitorVor();
    void monitorLocalizer();
    void monitorGlideslope();
    void monitorLnav();

    // Guidance laws.
    void loadGuidanceSettings(Aircraft* aircraft);
    void updateVsGainSchedule(double pressureAltitude);
    void updateTurnRate();
    void flyVerticalSpeed(float target);
    double verticalSpeedPitch(float target);
    void flyAltitudeHold();
    void followLevelFlightPitch();
    void followBankPitch();
    std::optional<LevelPitch> levelFlightNow() const;
    bool isSameStall(const LevelPitch& now) const;
    void movePitchLoopBy(double levelPitchChange);
    void flyAltitudeCapture();
    void flyLevelChange(float target);
    float levelChangeClimbRate() const;
    void flyClimbDescent();
    void flyGlideslope();
    void flyToga();
    void updateSpeedProtection();
    void updateProtectionAcceleration();
    float overspeedTrend() const;
    bool isOverspeedAhead() const;
    float maxOperatingSpeedAhead(float seconds) const;
    bool isOverspeedLimitFalling() const;
    bool isClimbingInDescent() const;
    bool isLowSpeedAhead() const;
    bool isResolutionAdvisoryFlown() const;
    std::optional<float> selectedVerticalSpeed();
    ProtectionBounds protectionBounds() const;
    bool isDescentSelected() const;
    double boundedProtectionPitch(double pitch, const ProtectionBounds& bounds) const;
    void flySpeedProtection();
    void limitCommandToStallMargin(float before);
    void flySpeedProtectionLaw();
    void releaseBelowProtectionFloor();
    bool isProtectionFloorSpeedLost() const;
    void updatePitchGuidance();
    void flyProtectedVerticalSpeed(float selected, float predicted, double speedPitch);
    void flyProtectedHeldPitch(double speedPitch);
    void releasePitchHoldNearGround();
    void releaseSinkingAltitudeHold();
    void releaseSinkingClimb();
    void releaseSlowGlideslope();
    // The altitude ALT holds or ASEL captures; none in the other modes.
    std::optional<float> heldAltitude() const;
    bool isOverspeedProtected() const;
    bool isSpeedModeTargetReached(float cas) const;
    float protectedSpeed() const;
    double speedProtectionPitch(float cas, float predicted);
    void flyOverspeedProtection();
    double overspeedPath(float cas, bool inPlaceOfMode) const;
    double overspeedPathTo(float target, float cas, bool inPlaceOfMode) const;
    double flightPath(float verticalSpeedFpm) const;
    double overspeedPitch(double path);
    double takenUpPitch(double lawPitch);
    double speedLawPitch(float target, float cas, float predicted);
    void flyHeading(float target, bool trueHeading);
    double heldHeadingBank(float error);
    void flyTrack(float target);
    double trackBank(float target);
    double lnavTrackCorrection(const LnavState& state);
    void flyRollHold();
    void flyVor();
    void flyLocalizer();
    void steerLnav();
    double rollInBank(double bank, double arcBank) const;
    bool turnInRequiredDirection(FlightPlanLeg& leg, double course);
    void updateCommandBars();
    void commandPitch(double pitch);
    void commandBank(double bank);
    float limitedPitch() const;
    float autopilotPitchCommand() const;
    float autopilotBankCommand() const;
    // The loops start again at a pitch (nose-up negative).
    void resetPitchLoop(float from);
    // The vertical-speed loop's output on a pitch, its history kept.
    void syncPitchLoop(float from);
    void resetLevelChangeLoop(float from);
    void resetAltitudeHoldLoops(float from);
    // The pitch the loops take the guidance over from at a change of mode, of loop or of who
    // flies: the command where it is flown, else the attitude.
    float handOverPitch() const;
    void stepLoopsFromCommand();

    // Helpers.
    void leaveMach();
    void clearRollFlags();
    bool isFlightDirectorOrAutopilotOn() const;
    bool isAutopilotEngaged() const;
    void runAutopilotServos();
    bool isAirborne() const;
    bool isFmsSourceCoupled() const;
    bool isBackCourse() const;
    bool isCoupledHeadingValid() const;
    const LnavState* lnav() const;
    std::optional<double> activeLegDistance() const;
    RadioUnit* coupledReceiver() const;
    const AhrsUnit* coupledAhrs() const;
    float currentPitch() const;
    float currentBank() const;
    float verticalSpeed() const;
    float calibratedAirspeed() const;
    float radioAltitude() const;
    float autopilotMaxBank() const;
    float autopilotHalfBank() const;
    uint32_t now() const;
    void writeTurnKnob() const;

    // Modes.
    AxisModes<FdLateralMode> lateral;
    AxisModes<FdVerticalMode> vertical;
    bool fd1On = false;
    bool fd2On = false;
    bool inhibited = false;
    int32_t coupledSide_ = 1;
    // The FMS is the navigation source of side 1, of side 2.
    bool fmsSource1 = false;
    bool fmsSource2 = false;
    bool approachSelected = false;
    bool takeoffMode = false;
    // The TO/GA button engaged the TO/GA flown, or was pressed in it: pressed again it cancels.
    bool togaButtonPressed = false;
    bool tcsActive = false;
    // Hold the bank at which TCS was released.
    bool tcsBankHold = false;
    // Bank and pitch when TCS was last held or released.
    float tcsBank = 0.0f;
    float tcsPitch = 0.0f;

    // What the modes follow as they fly.
    // ROL: the heading held once the wings are level; heading captured; wings-level timer
    // running.
    float rollHoldHeading = 0.0f;
    bool rollHeadingHold = false;
    bool rollLevelTimerRunning = false;
    uint32_t rollLevelSince = 0;
    // The active lateral mode's signal and the glideslope flag, now and one frame before.
    bool navValid = false;
    bool navWasValid = false;
    bool gsValid = false;
    bool gsWasValid = false;
    uint32_t navLostSince = 0;
    uint32_t gsLostSince = 0;
    // The coupled NAV course and frequency (BCD) at the last capture.
    int32_t capturedCourse = 0;
    int32_t capturedNavFrequency = 0;
    uint32_t togaSince = 0;
    float goAroundAltitude = 0.0f;
    // The radio altitude exceeded 400 ft since the aircraft was last on the ground.
    bool above400Ft = false;
    // Climb/descent mode: below the preselected altitude.
    bool climbing = false;
    // The level-change law flies the speed (not its entry vertical speed).
    bool speedCaptured = false;
    SpeedProtection protection = SpeedProtection::None;
    bool speedProtection = false;
    uint32_t protectionSince = 0;
    // The radio altitude where the present episode began.
    float protectionStartHeight = 0.0f;
    // How long a climb mode has sunk steadily near the ground, and the vertical speed (fpm) of
    // the frame before.
    double climbSinkSeconds = 0.0;
    float climbSinkBefore = 0.0f;
    // The low-speed protection found no pitch that keeps its floor and its speed; cleared once
    // the speed is back at the protected speed or the episode ends.
    bool pitchGuidanceWithdrawn = false;
    // In the last frame of a protection episode the selected mode's own law flew.
    bool selectedLawFlies = false;
    // The protection flew the selected vertical speed's loop in its last frame: handed back, the
    // loop steps on from its own history.
    bool protectionFlewVsLoop = false;
    // fpm: the integral part of the protection's easing of a selected vertical speed.
    double protectionEaseIntegral = 0.0;
    // The pitch PIT holds (degrees, simulator sign): the protection flies in its place while it
    // would take the speed past a limit.
    float heldPitch = 0.0f;
    // The simulator's own altitude hold holds the altitude in ALT.
    bool simAltHoldHanded = false;

    // Targets.
    bool machMode = false;
    float iasTarget_ = 0.0f;
    bool speedTargetSelected_ = false;
    float machTarget_ = 0.0f;
    float altitudePreselect_ = 0.0f;
    // The preselect the simulator gave the frame before; NaN before the first frame.
    float preselectReadBefore_ = std::numeric_limits<float>::quiet_NaN();
    float altitudeHoldTarget_ = 0.0f;
    float vsTarget_ = 0.0f;
    float headingBug_ = 0.0f;
    float bankLimit_ = static_cast<float>(fdgain::kMaxBank.fallback);
    float turnKnobCommand_ = 0.0f;
    int32_t pitchWheelPhase_ = 0;

    // Controllers and their outputs.
    TrendFilter casPredictor;
    TrendFilter vsPredictor;
    PidController vsPid;
    PidController levelChangePid;
    PidController turnRatePid;
    PiController altHoldPi;
    PiController altCapturePi;
    PiController vsRatePi;
    PiController levelChangeAccPi;
    PiController gsPi;
    PiController headingPi;
    // The bank heading hold has built up against a steady turning force (an engine out).
    double headingHoldBank = 0.0;
    PiController vorPi;
    PiController vappPi;
    PiController locPi;
    PiController lnavPi;
    PiController turnTargetPi;
    DigitalFilter turnRateFilter{DigitalFilter::Law::FirstOrderLag, 1.0, 1, 0.0};
    // Degrees per second, positive turning right.
    float filteredTurnRate = 0.0f;
    // The vertical speed smoothed for the overspeed protection's VMO ahead: taken as it is, the
    // limit moved with each pitch correction and the nose hunted 0.6 deg every 2 s.
    DigitalFilter protectionVsFilter{DigitalFilter::Law::FirstOrderLag, 1.0, 1, 0.0};
    float protectionVerticalSpeed = 0.0f;
    // The airspeed's own rate (kt/s) for the overspeed protection: the air data's trend is
    // rate-limited and lags a thrust step by seconds.
    DigitalFilter protectionAccelerationFilter{DigitalFilter::Law::FirstOrderLag, 0.5, 1, 0.0};
    float protectionAcceleration = 0.0f;
    std::optional<float> protectionLastCas;
    // The angle of attack (degrees) between the pitch and the flight path, smoothed: the one the
    // overspeed protection's law flies its path at.
    double overspeedAttack = 0.0;
    // Whether the overspeed law flies the pitch, and by how much the pitch it took over from
    // differs from its own, washing out.
    bool overspeedLawFlying = false;
    double overspeedTakeUp = 0.0;
    // The model of level flight ALT, ASEL and GS fly by; none until one of them flies.
    std::optional<LevelPitch> levelPitch;
    // The vertical-speed loop's gain scheduled by pressure altitude.
    double vsScheduledGain = 0.0;
    // Altitude-capture gain (minutes) scheduled by pressure altitude.
    float altCaptureGain = static_cast<float>(fdgain::kAltCaptureLoGain.fallback);
    float pitchCommandBar_ = 0.0f;
    float bankCommandBar_ = 0.0f;

    // Settings.
    FdGuidanceSettings guidance;
    // Pitch limits of the vertical loops (simulator sign: up is negative).
    float pitchLimitUp = -static_cast<float>(fdgain::kMaxPitch.fallback);
    float pitchLimitDown = -static_cast<float>(fdgain::kMinPitch.fallback);
    // The maximum bank the settings give.
    float maxBank = static_cast<float>(fdgain::kMaxBank.fallback);
    double altCaptureLoBreakpoint = fdgain::kAltCaptureLoBreakpoint.fallback;
    double altCaptureHiBreakpoint = fdgain::kAltCaptureHiBreakpoint.fallback;
    double altCaptureLoGain = fdgain::kAltCaptureLoGain.fallback;
    double altCaptureHiGain = fdgain::kAltCaptureHiGain.fallback;
    float pitchStep_ = static_cast<float>(fdgain::kPitchStep.fallback);
    float bankStep_ = static_cast<float>(fdgain::kBankStep.fallback);
    int32_t tcsJoystick = 0;
    uint32_t tcsButtonMask = 0xFFFFFFFF;
    bool useDefaultAp = true;

    // Neighbours.
    Aircraft* owner = nullptr;
    Autopilot* autopilot = nullptr;
    Ahrs* ahrs = nullptr;
    Adc* adc = nullptr;
    Radio* radio = nullptr;
    RadAlt* radAlt = nullptr;
    Gps* gps = nullptr;
    Fms* fms = nullptr;
    Fadec* fadec = nullptr;
    Tcas* tcas = nullptr;

    // Readings of the frame.
    // Frame time, seconds.
    double dt = 0.0;
    bool started = false;
    // The air data's indicated altitude and its value before its last change.
    float altitude = 0.0f;
    float previousAltitude = 0.0f;
    // The indicated altitude changed in this frame: the altitude crossings are looked at.
    bool altitudeChanged = false;
    // The coupled glideslope needle, its previous value and its rate per second.
    float gsDeviation = 0.0f;
    float previousGsDeviation = 0.0f;
    float gsDeviationRate = 0.0f;
    float trueAirspeed = 0.0f;
    float previousTrueAirspeed = 0.0f;
    // A jump of the true airspeed in one frame, kept for 5 s.
    bool tasJump = false;
    uint32_t tasJumpSince = 0;

    // The panel: named variables of the pitch wheel and turn knob (PitchUpClick, PitchDownClick,
    // TurnLeftClick, TurnRightClick, TurnCenterClick, TurnKnob) and of the knobs (TaviCrs1Dec,
    // TaviCrs1Inc, TaviCrs2Dec, TaviCrs2Inc, TaviHdgDec, TaviHdgInc, TaviAltDec, TaviAltInc,
    // TaviSpdDec, TaviSpdInc); -1 until registered.
    int32_t fdVarPitchUp = -1;
    int32_t fdVarPitchDown = -1;
    int32_t fdVarTurnLeft = -1;
    int32_t fdVarTurnRight = -1;
    int32_t fdVarTurnCenter = -1;
    int32_t fdVarTurnKnob = -1;
    std::array<int32_t, 10> knobVarIds = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool varsRegistered = false;
    // EICAS conditions, each with its change in this frame.
    bool windshearInop = false;
    bool windshearInopChanged = false;
    bool lateralModeOff = false;
    bool lateralModeOffChanged = false;
    // An armed lateral mode was dropped by no press of the crew's and no capture; the crew has not
    // selected a lateral mode since.
    bool armedLateralDropped = false;
    bool verticalModeOff = false;
    bool verticalModeOffChanged = false;
    EicasPowerWatch eicasPower;
};

} // namespace tavi

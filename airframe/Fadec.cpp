/*
 * Runs the engine control each frame. update reads the other systems into `inputs`, handles
 * resets, takeoff-data acceptance, the automatic reserve and thrust-rating changes, then computes
 * the idle, reverse and rating N1 targets. It then moves the levers after the simulator's
 * throttles and the reversers, runs the takeoff configuration check, and turns each lever angle
 * into a commanded N1 and a simulator throttle. The order matters because later steps read what
 * earlier ones wrote (resetRequest_, thrustRating_, ratingN1_, leverAngle_, lastThrottleCommand).
 * The panel's named variables are registered on the first serveNamedVariables call; until then
 * publish and takeRequest do nothing.
 */
#include "airframe/Fadec.h"

#include "airframe/Electric.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pneumatic.h"
#include "airframe/SystemStep.h"
#include "avionics/Ahrs.h"
#include "avionics/AirData.h"
#include "avionics/Aws.h"
#include "avionics/FlightDirector.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "core/ValueRanges.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavi {

namespace {

// Throttle units at full throttle. toThrottleUnits scales a throttle fraction by it, so 0.5 gives
// 8192 and full reverse (-1.0) gives -16384.
constexpr double kFadecThrottleFullUnits = 16384.0;
// A simulator throttle exactly at this value snaps the lever to kFullThrottleAngle in
// followSimulatorThrottles.
constexpr int32_t kSimulatorFullThrottle = 16384;
// gearDown holds only when every gear position equals this value.
constexpr int32_t kGearDownAndLocked = 16383;
// A lever at or above this angle arms the reserve for its engine. The lower hold angle (42) and
// trigger angle (38) give the reserve hysteresis.
constexpr float kReserveArmAngle = 45.0f;
// An armed engine disarms once its own lever drops below this angle.
constexpr float kReserveHoldAngle = 42.0f;
// While one engine is armed, the other lever falling below this angle fires the reserve.
constexpr float kReserveTriggerAngle = 38.0f;
// With exactly one engine armed, arm times more than 2000 ms apart fire the reserve.
constexpr uint32_t kReserveArmSpreadMs = 2000;
// At or above this lever angle, takeoffDataStore cancels data entry back to step 0.
constexpr float kTakeoffDataLockAngle = 50.0f;
// Either lever at or above this angle runs the takeoff configuration check without the button.
constexpr float kTakeoffCheckAngle = 60.0f;
// The low-N1 condition needs the lever above this angle while N2 is below kLowN1N2.
constexpr float kLowN1LeverAngle = 60.0f;
constexpr float kLowN1N2 = 53.0f;
// The lever follow-up turns throttle units into lever degrees.
constexpr float kThrottleUnitsPerDegree = 256.0f;
// The lever is put here when the simulator throttle returns to zero from above the idle range, or
// when it crosses up out of reverse.
constexpr float kIdleMiddleAngle = 25.0f;
// Reverser travel per second of frame time.
constexpr float kReverserRate = 0.5f;
// After a turn, the takeoff-data knob springs back to kKnobRestAngle once this much time has
// passed.
constexpr uint32_t kKnobSpringBackMs = 400;
constexpr int32_t kKnobLeftAngle = -130;
constexpr int32_t kKnobRightAngle = -50;
// An entered takeoff temperature is accepted only within this many degrees of the measured static
// air temperature.
constexpr int32_t kTakeoffTemperatureTolerance = 10;
// The "ENG NO TO DATA" caution waits this long after touchdown.
constexpr uint32_t kNoTakeoffDataDelayMs = 60000;
// Go-around N1 is used only at or below this pressure altitude. Above it, takeoffN1 falls back to
// the takeoff tables.
constexpr float kGoAroundMaxAltitude = 10000.0f;
// Below this indicated altitude, lowering the gear arms go-around thrust and the flight-idle
// anti-ice choice is frozen.
constexpr float kAutoRatingMaxAltitude = 15000.0f;
// keepEngineSelection leaves the selection alone while the token reads this value.
constexpr int32_t kBothEnginesSelected = 3;

// The configuration check's findings in the order they are called out.
constexpr std::array<SoundId, 4> kFindingCallouts = {sounds::kTakeoffSpoiler, sounds::kTakeoffFlaps,
                                                     sounds::kTakeoffTrim, sounds::kTakeoffBrake};

// serveNamedVariables registers name i into variableIds[i], so this order must follow the Variable
// enum.
constexpr std::array<const char*, 10> kFadecVariableNames = {
    "TaviThrottle1Lever",
    "TaviThrottle2Lever",
    "TaviThrottle1LeverPressed",
    "TaviThrottle2LeverPressed",
    "TaviThrottleLock",
    "TaviThrottleLockClick",
    "TaviLeftReverser",
    "TaviRightReverser",
    "ToCheckClick",
    "ToGaClick",
};

// Indexed by the rating number, as ratingText does.
constexpr std::array<const char*, 5> kRatingTexts = {"T/O-1", "ALT T/O-1", "CON", "CLB", "CRZ"};

// A rating outside 0..4, such as -1 or 5, gives an empty string.
std::string ratingText(int32_t rating) {
    return rating >= 0 && rating < static_cast<int32_t>(kRatingTexts.size())
               ? kRatingTexts[static_cast<std::size_t>(rating)]
               : "";
}

// Throttle units for a throttle position, truncated toward zero; not a number gives idle.
int32_t toThrottleUnits(double throttle) {
    // Converting NaN to an integer is undefined, so it is caught first and treated as idle.
    if (std::isnan(throttle)) {
        return 0;
    }
    // The clamp keeps the value inside the int32_t range, because converting an out-of-range
    // double is undefined. For example, 0.25 gives 4096.
    return static_cast<int32_t>(
        std::clamp(throttle * kFadecThrottleFullUnits, -2147483648.0, 2147483647.0));
}

// Linear interpolation: weight 0 gives `from`, 1 gives `to`, 0.5 the midpoint.
float blend(float from, float to, float weight) {
    return from + (to - from) * weight;
}

// The two times lie more than `ms` apart, either way round.
bool apartMoreThan(uint32_t a, uint32_t b, uint32_t ms) {
    // The unsigned subtractions wrap, so one of them is the true distance and the other is huge;
    // min keeps the true one. For a = 1000 and b = 4000, b - a is 3000, which is more than 2000.
    return std::min(a - b, b - a) > ms;
}

} // namespace

// Lever and knob state start at their member defaults.
Fadec::Fadec() : throttleLowerLimitVar("THROTTLE LOWER LIMIT", "NUMBER", 0) {
    // An id of -1 marks a name that is not yet registered.
    variableIds.fill(-1);
}

void Fadec::loadSettings(Aircraft& aircraft) {
    // Any nonzero value enables the reversers; a missing key reads "1".
    reversersAvailable = platform::profile::parseDouble(aircraft.readIniString(
                             "Engines", "thrustReverserAvailable", "1")) != 0.0;
    // A startupMode of 0 or 1 engages the throttle lock on the frames before the start (see
    // update).
    startupMode =
        platform::profile::parseInt(aircraft.readIniString("Startup", "startupMode", "0"));
}

bool Fadec::handleKey(Aircraft&, uint32_t virtualKey, bool shiftDown, bool ctrlDown) {
    // True only for Ctrl+E without Shift; no state changes here.
    return virtualKey == vkLetter('E') && ctrlDown && !shiftDown;
}

void Fadec::addElectricLoad(Aircraft&, BusLoads& loads) {
    constexpr float kReverserAmps = 10.0f;
    constexpr float kControlUnitAmps = 5.0f;
    // A reverser draws 10 A on its side's DC bus only while travelling, strictly between stowed
    // and deployed.
    if (reverserPosition[0] > 0.0f && reverserPosition[0] < 1.0f) {
        loads[Electric::kDcBus1] += kReverserAmps;
    }
    if (reverserPosition[1] > 0.0f && reverserPosition[1] < 1.0f) {
        loads[Electric::kDcBus2] += kReverserAmps;
    }
    // The control unit's 5 A follows bus2Powered_, which update copies from DC bus 2.
    if (bus2Powered_) {
        loads[Electric::kDcBus2] += kControlUnitAmps;
    }
}

void Fadec::update(Aircraft& aircraft) {
    const uint32_t now = aircraft.simTimeMs;
    readInputs(aircraft);
    // Repeated every frame until the simulator time first becomes nonzero.
    if (!started) {
        // Engaged for a dark cockpit and one ready for engine start, released for running
        // engines.
        setThrottleLock(startupMode == 0 || startupMode == 1);
    }
    // A reverse limit past full reverse or forward of idle is no reading: the last stays, since the
    // reversers' thrust is commanded to it.
    throttleLowerLimit = readingOrLast(throttleLowerLimitVar.read(), throttleLowerLimit, -1.0, 0.0);
    // A limit of -0.5 gives -8192 units, the command sent at full reverse once the reverser is
    // deployed.
    reverseLimitUnits = toThrottleUnits(throttleLowerLimit);
    // Unsigned subtraction keeps the spring-back timing right when simTimeMs wraps.
    if (knobAngle_ != kKnobRestAngle && now - knobTime >= kKnobSpringBackMs) {
        knobAngle_ = kKnobRestAngle;
    }
    bus2Powered_ = inputs.dcBus2Powered;
    // Must run before applyResets, since a touchdown here raises the reset request that
    // applyResets consumes in the same frame.
    noteGroundChanges();
    applyResets();
    acceptTakeoffTemperatures();
    updateReserve(now);
    changeRatingAutomatically();
    updateTargets();
    followSimulatorThrottles();
    moveReversers(aircraft);
    checkTakeoffConfiguration();
    applyLeverLaw(0);
    applyLeverLaw(1);
    updateMessageConditions(now);
    updateIttLimits();
    updateEicasMessages(now);
    // A touchdown is timed only after the start, so starting on the ground does not count as one.
    // wasOnGround is updated after applyLeverLaw, which reads the previous frame's ground state.
    if (started && !wasOnGround && inputs.onGround) {
        touchdownTime = now;
    }
    wasOnGround = inputs.onGround;
    serveNamedVariables(aircraft);
    keepEngineSelection(aircraft);
    // Set last, so every step of the first frame with a nonzero time still sees started as false.
    if (!started && now != 0) {
        started = true;
    }
}

// All pointers are refreshed each frame and any of them may be null; each input then falls back to
// a default.
void Fadec::readInputs(const Aircraft& aircraft) {
    engines = {aircraft.engine1(), aircraft.engine2()};
    adc = aircraft.adc();
    aws = aircraft.aws();
    eicasDau = aircraft.eicasDau();
    const Ahrs* ahrs = aircraft.ahrs();
    // Without an AHRS the aircraft counts as airborne.
    inputs.onGround = ahrs && ahrs->onGround;
    readAirData();
    const Pneumatic* pneumatic = aircraft.pneumatic();
    // Knob position 1 counts as Auto.
    inputs.antiIceOverrideAuto = pneumatic && pneumatic->antiIceOverrideKnob() == 1;
    inputs.antiIceInUse = pneumatic && pneumatic->anyAntiIceOn();
    readFlightControls(aircraft.mechanisation());
    const Electric* electric = aircraft.electric();
    inputs.dcBus2Powered = electric && electric->isPowered(Electric::kDcBus2);
    inputs.essentialBus1Powered = electric && electric->isPowered(Electric::kEssentialBus1);
    inputs.essentialBus2Powered = electric && electric->isPowered(Electric::kEssentialBus2);
}

void Fadec::readAirData() {
    // Without an ADC the phase reads as landing.
    inputs.flightPhase = adc ? adc->flightPhase : kLandingPhase;
    inputs.flightPhaseChanged = adc && adc->flightPhaseChanged;
    // A dead altitude, like a dead temperature, leaves the limits where they were last measured.
    const bool altitudeMeasured = adc && std::isfinite(adc->pressureAltitude);
    // A non-finite pressure altitude keeps the last one. Only a missing ADC forces 0.
    if (altitudeMeasured || !adc) {
        inputs.pressureAltitude = adc ? adc->pressureAltitude : 0.0f;
    }
    inputs.indicatedAltitude = adc ? adc->indicatedAltitude : 0.0f;
    inputs.indicatedAirspeed = adc ? adc->indicatedAirspeed : 0.0f;
    // A dead temperature sensor leaves the limits at the last temperature it measured, so that
    // the engines keep their thrust; the screens show no limit made from it.
    inputs.airDataMeasured = altitudeMeasured && std::isfinite(adc->staticAirTemperature);
    inputs.staticAirTemperature = adc ? adc->lastMeasuredStaticAirTemperature() : 0.0f;
    if (adc) {
        // Without measured data, the ISA deviation is the last measured temperature minus ISA at
        // the held altitude. With no ADC it keeps its previous value.
        inputs.isaDeviation = inputs.airDataMeasured ? adc->isaDeviation
                                                     : inputs.staticAirTemperature -
                                                           isaTemperature(inputs.pressureAltitude);
    }
}

void Fadec::readFlightControls(const Mechanisation* mechanisation) {
    // Without mechanisation every gear position reads 0, so gearDown is false, and a flap angle of
    // 0 counts as a flap finding in the configuration check.
    inputs.gearPositions = mechanisation ? mechanisation->gearPositions : std::array<int32_t, 3>{};
    inputs.spoilerPosition = mechanisation ? mechanisation->spoilerPosition : 0.0f;
    inputs.flapAngle = mechanisation ? mechanisation->flapAngle : 0.0f;
    inputs.pitchTrimIndication = mechanisation ? mechanisation->pitchTrimIndication : 0.0f;
    inputs.parkingBrake = mechanisation ? mechanisation->parkingBrake : 0.0f;
}

void Fadec::noteGroundChanges() {
    const bool liftOff = wasOnGround && !inputs.onGround;
    const bool touchdown = !wasOnGround && inputs.onGround;
    if (!started || liftOff) {
        // The reference tracks the altitude until the start and again at lift-off;
        // selectThrustRating measures height from it.
        referenceAltitude = inputs.pressureAltitude;
    }
    if (touchdown) {
        // The next applyResets returns the rating to T/O-1.
        resetRequest_ = {true, true};
    }
}

void Fadec::applyResets() {
    // Either essential bus powers the FADEC.
    fadecPowered_ = inputs.essentialBus1Powered || inputs.essentialBus2Powered;
    if (!fadecPowered_) {
        // While unpowered, the reset is requested again every frame.
        resetRequest_ = {true, true};
    }
    // The requests are cleared here in the same frame, so takesEnteredTemperature sees a pending
    // reset only between requestReset and the next update.
    if (resetRequest_[0] || resetRequest_[1]) {
        if (thrustRating_ != kTakeoffRating) {
            selectThrustRating(kTakeoffRating);
        }
        resetRequest_ = {false, false};
    }
}

void Fadec::acceptTakeoffTemperatures() {
    // For example, an entered 20 against a measured 12 is within tolerance (8); against 8 it is
    // not (12).
    const bool closeToSat = inputs.airDataMeasured &&
                            std::abs(static_cast<float>(takeoffTemperature_) -
                                     inputs.staticAirTemperature) <= kTakeoffTemperatureTolerance;
    for (std::size_t engine = 0; engine < 2; ++engine) {
        // Once accepted, a temperature stays accepted only while that engine burns.
        if (takeoffTempAccepted_[engine]) {
            takeoffTempAccepted_[engine] = burning(engine);
        } else {
            // A new acceptance also needs data entry finished (step 0) and the data marked as
            // entered.
            takeoffTempAccepted_[engine] =
                burning(engine) && closeToSat && takeoffDataStep_ == 0 && takeoffDataEntered_;
        }
    }
}

// The automatic reserve: armed by both levers forward in ALT T/O-1 on the ground with both
// engines burning, it fires when a lever comes back, when only one engine stays armed or when an
// engine is lost, and the next step then selects full takeoff thrust.
void Fadec::updateReserve(uint32_t now) {
    // Arming needs ALT T/O-1 on the ground with both engines burning.
    const bool armCondition =
        thrustRating_ == kAltTakeoffRating && inputs.onGround && burning(0) && burning(1);
    for (std::size_t engine = 0; engine < 2; ++engine) {
        const float lever = leverAngle_[engine];
        if (!reserveArmed_[engine]) {
            if (armCondition && lever >= kReserveArmAngle) {
                reserveArmed_[engine] = true;
                // A fresh arming clears any earlier trigger.
                reserveTriggered = false;
                reserveArmTime[engine] = now;
            }
        } else if (thrustRating_ != kAltTakeoffRating || reserveTriggered ||
                   lever < kReserveHoldAngle) {
            reserveArmed_[engine] = false;
            // The disarm time is recorded too, so the spread check below compares against the last
            // change of the other engine.
            reserveArmTime[engine] = now;
        }
    }
    const bool anyArmed = reserveArmed_[0] || reserveArmed_[1];
    // An engine that never armed keeps an old time. If engine 1 last changed at 0 and engine 0
    // arms at 10000, the spread is 10000 ms and the reserve fires.
    const bool exactlyOneArmed = reserveArmed_[0] != reserveArmed_[1];
    if ((reserveArmed_[0] && leverAngle_[1] < kReserveTriggerAngle) ||
        (reserveArmed_[1] && leverAngle_[0] < kReserveTriggerAngle) ||
        (exactlyOneArmed &&
         apartMoreThan(reserveArmTime[0], reserveArmTime[1], kReserveArmSpreadMs)) ||
        (anyArmed && (isLost(0) || isLost(1)))) {
        // changeRatingAutomatically, run next in the same update, consumes the trigger. On the
        // next frame the trigger also disarms both engines.
        reserveTriggered = true;
    }
}

// An engine that does not burn and is not being cranked; on the ground only while its lever is
// out of the idle range.
bool Fadec::isLost(std::size_t engine) const {
    const JetEngine* jet = engines[engine];
    // An engine turning on its starter counts as cranked, not lost.
    const bool cranked = jet && jet->n2Percent > 0.0f && jet->starterEngaged;
    if (burning(engine) || cranked) {
        return false;
    }
    const float lever = leverAngle_[engine];
    // On the ground, an engine that is not burning is lost only while its lever is below forward
    // idle or above the idle range. In the air it is always lost.
    return !inputs.onGround || lever < kForwardIdleAngle || lever > kIdleMaxAngle;
}

void Fadec::changeRatingAutomatically() {
    const bool down = gearDown();
    // Lowering the gear arms go-around thrust.
    if (!inputs.onGround && down && !gearWasDown && thrustRating_ != kTakeoffRating &&
        inputs.indicatedAltitude < kAutoRatingMaxAltitude) {
        selectThrustRating(kTakeoffRating);
    }
    // Updated after the check; selectThrustRating then reads this as the current gear state.
    gearWasDown = down;
    if (reserveTriggered) {
        selectThrustRating(kTakeoffRating);
        reserveTriggered = false;
    }
    // An unpowered FADEC is held at T/O-1 every frame.
    if (!fadecPowered_) {
        selectThrustRating(kTakeoffRating);
    }
}

// T/O-1 and ALT T/O-1 are always taken. Other requests that fail their conditions leave the rating
// unchanged without notice.
void Fadec::selectThrustRating(int32_t rating) {
    const bool airborne = !inputs.onGround;
    // The reference is a pressure altitude: the height above it is too, whatever the QNH.
    const float height = inputs.pressureAltitude - referenceAltitude;
    switch (rating) {
    case kTakeoffRating:
        thrustRating_ = rating;
        // Selected in the air, T/O-1 becomes go-around; on the ground it clears go-around.
        goAroundSelected_ = airborne;
        break;
    case kAltTakeoffRating:
        thrustRating_ = rating;
        break;
    case kContinuousRating:
        // With the gear down at 1000 ft above the reference, CON is refused; at 1800 ft it is
        // taken.
        if (airborne && ((height > 300.0f && !gearWasDown) || height > 1700.0f)) {
            thrustRating_ = rating;
        }
        break;
    case kClimbRating:
    case kCruiseRating:
        // CLB and CRZ also need both engines burning and 500 ft with the gear up.
        if (airborne && burning(0) && burning(1) &&
            ((height > 500.0f && !gearWasDown) || height > 1700.0f)) {
            thrustRating_ = rating;
        }
        break;
    default:
        break;
    }
}

void Fadec::updateTargets() {
    if (inputs.onGround) {
        // On the ground, reverse N1 comes from the reverse limit as a throttle fraction, and idle
        // N1 from zero throttle. Both read 0 without an ADC.
        reverseN1 = static_cast<float>(n1ForThrottle(reverseLimitUnits / kFadecThrottleFullUnits));
        idleN1 = static_cast<float>(n1ForThrottle(0.0));
    } else {
        // With the gear down low the idle keeps its anti-ice choice for the approach.
        if (!(gearDown() && inputs.indicatedAltitude < kAutoRatingMaxAltitude)) {
            idleAntiIce = inputs.antiIceInUse;
        }
        // The anti-ice idle table is looked up by static air temperature, the plain one by ISA
        // deviation.
        idleN1 = idleAntiIce ? tables.lookup(ThrustTables::kFlightIdleAntiIce,
                                             inputs.staticAirTemperature, inputs.pressureAltitude)
                             : tables.lookup(ThrustTables::kFlightIdle, inputs.isaDeviation,
                                             inputs.pressureAltitude);
    }
    switch (thrustRating_) {
    case kAltTakeoffRating:
        ratingN1_ = altTakeoffN1();
        break;
    case kContinuousRating:
        ratingN1_ = continuousN1();
        break;
    case kClimbRating:
        ratingN1_ =
            tables.lookup(ThrustTables::kClimb, inputs.isaDeviation, inputs.pressureAltitude);
        break;
    case kCruiseRating:
        ratingN1_ =
            tables.lookup(ThrustTables::kCruise, inputs.isaDeviation, inputs.pressureAltitude);
        break;
    // T/O-1 and any unknown rating use the takeoff N1.
    default:
        ratingN1_ = takeoffN1();
        break;
    }
}

float Fadec::shownRatingN1() const {
    const bool accepted = takeoffTempAccepted_[0] || takeoffTempAccepted_[1];
    // In ALT T/O-1, accepted data counts only on the ground.
    const bool entered = (thrustRating_ == kTakeoffRating && takesEnteredTemperature()) ||
                         (thrustRating_ == kAltTakeoffRating && accepted && inputs.onGround);
    // A NaN tells the screens to show no limit when the temperature is not measured and no entered
    // temperature is in use.
    return inputs.airDataMeasured || entered ? ratingN1_ : std::numeric_limits<float>::quiet_NaN();
}

bool Fadec::takesEnteredTemperature() const {
    const bool accepted = takeoffTempAccepted_[0] || takeoffTempAccepted_[1];
    const bool resetPending = resetRequest_[0] || resetRequest_[1];
    // An entered temperature applies only on the ground, once accepted, with no reset pending and
    // no go-around.
    return accepted && !resetPending && !goAroundSelected_ && inputs.onGround;
}

float Fadec::takeoffN1() const {
    const bool accepted = takeoffTempAccepted_[0] || takeoffTempAccepted_[1];
    const bool entered = takesEnteredTemperature();
    const float temperature =
        entered ? static_cast<float>(takeoffTemperature_) : inputs.staticAirTemperature;
    // Go-around N1 takes precedence over the takeoff tables while selected and at or below 10000
    // ft.
    if (goAroundSelected_ && inputs.pressureAltitude <= kGoAroundMaxAltitude) {
        return goAroundN1(inputs.antiIceInUse);
    }
    // On the ground with an accepted temperature, the entered anti-ice choice is used; otherwise
    // the live anti-ice state.
    const bool antiIce = accepted && inputs.onGround ? takeoffAntiIce_ : inputs.antiIceInUse;
    return tables.lookup(antiIce ? ThrustTables::kTakeoffAntiIce : ThrustTables::kTakeoff,
                         temperature, inputs.pressureAltitude);
}

// Blends the go-around tables of 100, 150 and 200 kt by the airspeed.
float Fadec::goAroundN1(bool antiIce) const {
    const float speed = std::clamp(inputs.indicatedAirspeed, 100.0f, 200.0f);
    const float sat = inputs.staticAirTemperature;
    const float altitude = inputs.pressureAltitude;
    auto at = [&](ThrustTables::Table table) {
        return tables.lookup(table, sat, altitude);
    };
    const float slow = at(antiIce ? ThrustTables::kGoAround100AntiIce : ThrustTables::kGoAround100);
    const float middle =
        at(antiIce ? ThrustTables::kGoAround150AntiIce : ThrustTables::kGoAround150);
    const float fast = at(antiIce ? ThrustTables::kGoAround200AntiIce : ThrustTables::kGoAround200);
    // At 125 kt the result is halfway between the 100 and 150 kt tables, and at 175 kt halfway
    // between 150 and 200. Speeds of 80 and 250 kt clamp to the slow and fast tables.
    return speed < 150.0f ? blend(slow, middle, (speed - 100.0f) / 50.0f)
                          : blend(middle, fast, (speed - 150.0f) / 50.0f);
}

float Fadec::altTakeoffN1() const {
    const bool accepted = takeoffTempAccepted_[0] || takeoffTempAccepted_[1];
    // Unlike takeoffN1, the entered temperature applies here even with a reset pending or
    // go-around selected.
    const bool entered = accepted && inputs.onGround;
    const float temperature =
        entered ? static_cast<float>(takeoffTemperature_) : inputs.staticAirTemperature;
    const bool antiIce = entered ? takeoffAntiIce_ : inputs.antiIceInUse;
    return tables.lookup(antiIce ? ThrustTables::kAltTakeoffAntiIce : ThrustTables::kAltTakeoff,
                         temperature, inputs.pressureAltitude);
}

float Fadec::continuousN1() const {
    // Without anti-ice, the table is looked up by ISA deviation; with it, by static air
    // temperature.
    if (!inputs.antiIceInUse) {
        return tables.lookup(ThrustTables::kContinuous, inputs.isaDeviation,
                             inputs.pressureAltitude);
    }
    const float speed = std::clamp(inputs.indicatedAirspeed, 100.0f, 200.0f);
    const float slow = tables.lookup(ThrustTables::kContinuousAntiIce100,
                                     inputs.staticAirTemperature, inputs.pressureAltitude);
    const float fast = tables.lookup(ThrustTables::kContinuousAntiIce200,
                                     inputs.staticAirTemperature, inputs.pressureAltitude);
    // At 150 kt the weight is 0.5, halfway between the two anti-ice tables.
    return blend(slow, fast, (speed - 100.0f) / 100.0f);
}

// The levers follow the simulator's throttles, so that a joystick or the keyboard moves them.
void Fadec::followSimulatorThrottles() {
    for (std::size_t lever = 0; lever < 2; ++lever) {
        const JetEngine* engine = engines[lever];
        if (!engine) {
            continue;
        }
        const int32_t simulator = engine->throttleUnits();
        const float angle = leverAngle_[lever];
        // The simulator at full throttle puts the lever at full throttle, whatever the last
        // command.
        if (simulator == kSimulatorFullThrottle) {
            setThrustLever(lever, kFullThrottleAngle);
        } else if (simulator == 0 && angle > kIdleMaxAngle && reverserPosition[lever] == 0.0f) {
            setThrustLever(lever, kIdleMiddleAngle);
        } else if (simulator != lastThrottleCommand[lever]) {
            // The lever moves by the change since the last command. From 4096 to 6656 units it
            // moves +10 degrees. int64_t keeps the subtraction from overflowing.
            setThrustLever(
                lever, angle + static_cast<float>(int64_t{simulator} - lastThrottleCommand[lever]) /
                                   kThrottleUnitsPerDegree);
            // A change that starts at zero or below and ends at zero or above overrides the step
            // just taken and leaves the lever at the idle middle.
            if (lastThrottleCommand[lever] <= 0 && simulator >= 0) {
                setThrustLever(lever, kIdleMiddleAngle);
            }
        }
    }
    // In the air, or without reversers, a lever cannot go below forward idle.
    const float lowest = inputs.onGround && reversersAvailable ? 0.0f : kForwardIdleAngle;
    for (std::size_t lever = 0; lever < 2; ++lever) {
        if (throttleLock_ && leverAngle_[lever] > kIdleMaxAngle) {
            setThrustLever(lever, kIdleMaxAngle);
        }
        if (leverAngle_[lever] < lowest || leverAngle_[lever] > kLeverMaxAngle) {
            // setThrustLever clamps the angle, so an out-of-range lever is pulled into range and
            // republished.
            setThrustLever(lever, leverAngle_[lever]);
        }
    }
}

// Each reverser deploys while its lever is below forward idle and stows otherwise, in 2 s.
void Fadec::moveReversers(const Aircraft& aircraft) {
    // The step follows the frame time: 0.5 * 20 / 1000 = 0.01 for a 20 ms frame.
    const float step = kReverserRate * static_cast<float>(aircraft.frameDeltaMs) / 1000.0f;
    for (std::size_t lever = 0; lever < 2; ++lever) {
        float& position = reverserPosition[lever];
        position += leverAngle_[lever] < kForwardIdleAngle ? step : -step;
        position = std::clamp(position, 0.0f, 1.0f);
    }
    // Both positions are published every frame, whether or not they moved.
    publish(kLeftReverser, reverserPosition[0]);
    publish(kRightReverser, reverserPosition[1]);
}

void Fadec::checkTakeoffConfiguration() {
    // Cleared every frame, so the flag marks only a change made in this frame.
    noTakeoffConfigChanged = false;
    // While any finding call-out is still queued, the whole check waits, and a pending button
    // press waits with it.
    for (SoundId callout : kFindingCallouts) {
        if (aws && aws->isQueued(callout)) {
            return;
        }
    }
    if (!inputs.onGround) {
        // A button pressed in flight does not wait for the ground.
        takeoffCheckRequest = false;
        // In flight the warning clears, except in the landing phase, where it is left as it was.
        if (inputs.flightPhase != kLandingPhase) {
            latch(noTakeoffConfig, noTakeoffConfigChanged, false);
        }
        return;
    }
    if (inputs.flightPhase == kLandingPhase) {
        // On the ground in the landing phase, the button press is dropped and the warning keeps
        // its state.
        takeoffCheckRequest = false;
        return;
    }
    const bool leversForward =
        leverAngle_[0] >= kTakeoffCheckAngle || leverAngle_[1] >= kTakeoffCheckAngle;
    if (!leversForward && !takeoffCheckRequest) {
        return;
    }
    const bool spoiler = inputs.spoilerPosition != 0.0f;
    // Flaps outside 9 to 18 and trim outside 3.5 up to (not including) 8.5 are findings; 20
    // degrees of flap is one.
    const bool flaps = inputs.flapAngle < 9.0f || inputs.flapAngle > 18.0f;
    const bool trim = inputs.pitchTrimIndication < 3.5f || inputs.pitchTrimIndication >= 8.5f;
    const bool brake = inputs.parkingBrake != 0.0f;
    const bool warning = spoiler || flaps || trim || brake;
    // Without an AWS nothing is called out, but the warning still latches.
    if (aws) {
        announceTakeoffCheck({spoiler, flaps, trim, brake});
    }
    takeoffCheckRequest = false;
    latch(noTakeoffConfig, noTakeoffConfigChanged, warning);
}

// "Takeoff OK" when asked and nothing is wrong; otherwise the chime and one call-out per finding
// (spoiler, flaps, trim, brake).
void Fadec::announceTakeoffCheck(const std::array<bool, 4>& findings) {
    // When nothing is found, any finding call-outs still queued are dequeued, and "Takeoff OK" is
    // spoken only when the button asked for it.
    if (std::none_of(findings.begin(), findings.end(), [](bool found) { return found; })) {
        if (takeoffCheckRequest) {
            aws->enqueue(sounds::kTakeoffOk);
        }
        for (SoundId callout : kFindingCallouts) {
            aws->dequeue(callout, false);
        }
        return;
    }
    // The chime comes first, then the findings in kFindingCallouts order. While these are queued,
    // checkTakeoffConfiguration skips, so levers held forward do not queue them again.
    aws->enqueue(sounds::kWarningChime);
    for (std::size_t i = 0; i < kFindingCallouts.size(); ++i) {
        if (findings[i]) {
            aws->enqueue(kFindingCallouts[i]);
        }
    }
}

void Fadec::updateMessageConditions(uint32_t now) {
    for (std::size_t engine = 0; engine < 2; ++engine) {
        const JetEngine* jet = engines[engine];
        // Each latch keeps a condition and its change flag, which updateEicasMessages uses to
        // decide whether to repost.
        latch(lowN1[engine], lowN1Changed[engine],
              jet && jet->n2Percent < kLowN1N2 && leverAngle_[engine] > kLowN1LeverAngle);
        latch(engineFailed[engine], engineFailedChanged[engine], jet && jet->failed());
    }
    const bool onGround = inputs.onGround;
    const bool autoOverride = inputs.antiIceOverrideAuto;
    // On the ground with the override at Auto, the disagreement shows when entered anti-ice is on,
    // or with no entry in progress and static air below 5 degrees.
    latch(antiIceDisagree, antiIceDisagreeChanged,
          onGround && autoOverride &&
              (takeoffAntiIce_ || (takeoffDataStep_ == 0 && inputs.staticAirTemperature < 5.0f)));
    const bool running = (engines[0] && engines[0]->n2Percent > kLowN1N2) ||
                         (engines[1] && engines[1]->n2Percent > kLowN1N2);
    // Counted from touchdownTime with unsigned arithmetic. The caution stays off while both
    // engines have an accepted takeoff temperature.
    latch(noTakeoffData, noTakeoffDataChanged,
          onGround && now - touchdownTime >= kNoTakeoffDataDelayMs && (burning(0) || burning(1)) &&
              running && !(takeoffTempAccepted_[0] && takeoffTempAccepted_[1]));
}

void Fadec::updateIttLimits() {
    // 901 holds for the ratings other than T/O-1 (948) and ALT T/O-1 (917).
    float limit = 901.0f;
    if (thrustRating_ == kTakeoffRating) {
        limit = 948.0f;
    } else if (thrustRating_ == kAltTakeoffRating) {
        limit = 917.0f;
    }
    for (std::size_t engine = 0; engine < 2; ++engine) {
        // An engine with an active start is limited to 800 whatever the rating.
        ittLimit_[engine] = engines[engine] && engines[engine]->startActive ? 800.0f : limit;
    }
}

void Fadec::updateEicasMessages(uint32_t now) {
    // All messages are posted again when the EICAS regains power and on the frames before the
    // start; otherwise only changed ones.
    const bool everything = eicasPower.poweredAgain(eicasDau) || !started;
    const bool phaseChanged = everything || inputs.flightPhaseChanged;
    const int32_t phase = inputs.flightPhase;
    const bool groundOrFlight = phase == kAirbornePhase || phase == kOnGroundPhase;
    // LOW N1 is hidden during the takeoff phase.
    const bool lowShown = phase != kTakeoffPhase;
    if (phaseChanged || lowN1Changed[0] || lowN1Changed[1]) {
        showEicasMessage(
            eicasDau, now, kEicasWarning, kLowN1Message,
            eicasUnitsText("E", {lowShown && lowN1[0], lowShown && lowN1[1]}, " LOW N1"));
    }
    if (phaseChanged || engineFailedChanged[0] || engineFailedChanged[1]) {
        showEicasMessage(eicasDau, now, kEicasWarning, kEngineOutMessage,
                         eicasUnitsText("ENG", {engineFailed[0], engineFailed[1]}, " OUT"));
    }
    if (phaseChanged || antiIceDisagreeChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kAntiIceDisagreeMessage,
                         textWhen(groundOrFlight && antiIceDisagree, "ENG REF A/I DISAG"));
    }
    if (phaseChanged || noTakeoffDataChanged) {
        showEicasMessage(eicasDau, now, kEicasCaution, kNoTakeoffDataMessage,
                         textWhen(groundOrFlight && noTakeoffData, "ENG NO TO DATA"));
    }
    if (phaseChanged || noTakeoffConfigChanged) {
        showEicasMessage(eicasDau, now, kEicasWarning, kNoTakeoffConfigMessage,
                         textWhen(phase != kLandingPhase && noTakeoffConfig, "NO TAKEOFF CONFIG"));
    }
}

void Fadec::serveNamedVariables(Aircraft& aircraft) {
    // setThrottleLock's publish in update is dropped before registration, so the current levers
    // and lock are pushed to the panel once registration is done.
    if (!variablesRegistered) {
        for (std::size_t i = 0; i < kVariableCount; ++i) {
            variableIds[i] = panelServices().registerNamedVariable(kFadecVariableNames[i]);
        }
        variablesRegistered = true;
        setThrustLever1(leverAngle_[0]);
        setThrustLever2(leverAngle_[1]);
        setThrottleLock(throttleLock_);
    }
    platform::PanelServices& panel = panelServices();
    // A panel lever value is read only when its pressed flag requests it.
    if (takeRequest(kThrottle1LeverPressed)) {
        setThrustLever1(static_cast<float>(panel.readNamedVariable(variableIds[kThrottle1Lever])));
    }
    if (takeRequest(kThrottle2LeverPressed)) {
        setThrustLever2(static_cast<float>(panel.readNamedVariable(variableIds[kThrottle2Lever])));
    }
    if (takeRequest(kThrottleLockClick)) {
        setThrottleLock(panel.readNamedVariable(variableIds[kThrottleLockVar]) != 0.0);
    }
    if (takeRequest(kToCheckClick)) {
        takeoffCheckRequest = true;
    }
    // Nothing happens without a flight director.
    if (takeRequest(kToGaClick)) {
        if (FlightDirector* flightDirector = aircraft.flightDirector()) {
            flightDirector->pressToGa();
        }
    }
}

void Fadec::keepEngineSelection(const Aircraft& aircraft) const {
    // Until the token reads both engines, the three select events are sent with 0 on every frame.
    if (aircraft.tokens.value(kEngineSelectionToken) == kBothEnginesSelected) {
        return;
    }
    platform::PanelServices& panel = panelServices();
    panel.sendKeyEvent(kEngineSelectEvent, 0);
    panel.sendKeyEvent(kEngineSelect1Event, 0);
    panel.sendKeyEvent(kEngineSelect2Event, 0);
}

std::string Fadec::thrustRatingText() const {
    // Until engine 1 burns, the text reads T/O-1 whatever the selected rating.
    return burning(0) ? ratingText(thrustRating_) : ratingText(kTakeoffRating);
}

std::string Fadec::takeoffRatingText() const {
    // Only the two takeoff ratings are shown; anything else gives an empty string.
    return takeoffRating == kTakeoffRating || takeoffRating == kAltTakeoffRating
               ? ratingText(takeoffRating)
               : "";
}

bool Fadec::reverserDeployed(std::size_t lever) const {
    const JetEngine* engine = engines[lever];
    // The reverser must be fully out and the simulator throttle negative.
    return reverserPosition[lever] == 1.0f && engine && engine->throttleUnits() < 0;
}

void Fadec::takeoffDataStore() {
    const bool leversForward =
        leverAngle_[0] >= kTakeoffDataLockAngle || leverAngle_[1] >= kTakeoffDataLockAngle;
    // Being airborne, unpowered, or with either lever at 50 degrees or more cancels entry without
    // selecting a rating.
    if (!inputs.onGround || !fadecPowered_ || leversForward) {
        takeoffDataStep_ = 0;
        return;
    }
    switch (takeoffDataStep_) {
    // The first press resets the entry: 15 degrees, anti-ice off, T/O-1, acceptance cleared.
    case 0:
        takeoffTemperature_ = 15;
        takeoffAntiIce_ = false;
        takeoffDataEntered_ = false;
        resetRequest_ = {false, false};
        takeoffTempAccepted_ = {false, false};
        takeoffRating = kTakeoffRating;
        takeoffDataStep_ = 1;
        break;
    case 1:
    // Presses two and three move to the temperature (step 2) and anti-ice (step 3) pages.
    case 2:
        ++takeoffDataStep_;
        break;
    // The fourth press ends entry, selects the chosen rating and marks the data entered, which
    // acceptTakeoffTemperatures requires.
    default:
        takeoffDataStep_ = 0;
        selectThrustRating(takeoffRating);
        takeoffDataEntered_ = true;
        break;
    }
}

void Fadec::takeoffDataSet(const Aircraft& aircraft, int32_t delta) {
    // Zero or less swings the knob left, otherwise right; update springs it back after 400 ms.
    knobAngle_ = delta <= 0 ? kKnobLeftAngle : kKnobRightAngle;
    knobTime = aircraft.simTimeMs;
    switch (takeoffDataStep_) {
    case 1:
        // On the rating page, left selects ALT T/O-1 and right T/O-1.
        takeoffRating = delta <= 0 ? kAltTakeoffRating : kTakeoffRating;
        break;
    case 2:
        // The temperature moves by the delta within the allowed range: 15 + 3 gives 18.
        takeoffTemperature_ =
            std::clamp(takeoffTemperature_ + delta, minTakeoffTemperature, maxTakeoffTemperature);
        break;
    case 3:
        takeoffAntiIce_ = delta > 0;
        break;
    // Outside the entry pages, only the knob moves.
    default:
        break;
    }
}

void Fadec::setThrottleLock(bool on) {
    throttleLock_ = on;
    // Engaging the lock pulls any lever above the idle range back to its top.
    if (on) {
        for (std::size_t lever = 0; lever < 2; ++lever) {
            if (leverAngle_[lever] > kIdleMaxAngle) {
                setThrustLever(lever, kIdleMaxAngle);
            }
        }
    }
    publish(kThrottleLockVar, throttleLock_);
}

void Fadec::requestReset() {
    resetRequest_ = {true, true};
    // The next update's applyResets then returns the rating to T/O-1; data entry is cancelled too.
    takeoffDataStep_ = 0;
}

void Fadec::setThrustLever(std::size_t lever, float angle) {
    // A NaN angle keeps the lever where it is.
    if (std::isnan(angle)) {
        angle = leverAngle_[lever];
    }
    float limited = throttleLock_ ? std::min(angle, kIdleMaxAngle) : angle;
    const float lowest = inputs.onGround && reversersAvailable ? 0.0f : kForwardIdleAngle;
    limited = std::clamp(limited, lowest, kLeverMaxAngle);
    leverAngle_[lever] = limited;
    // The lever law runs at once, so the throttle follows in the same frame.
    publish(lever == 0 ? kThrottle1Lever : kThrottle2Lever, limited);
    applyLeverLaw(lever);
}

// The N1 a lever angle commands, and the simulator throttle that gives it.
void Fadec::applyLeverLaw(std::size_t lever) {
    const float angle = leverAngle_[lever];
    const bool deployed = reverserPosition[lever] == 1.0f;
    float n1 = idleN1;
    int32_t command = 0;
    if (angle <= kFullReverseAngle) {
        n1 = reverseN1;
        // Until the reverser is fully deployed, the command stays at zero, so no reverse thrust is
        // sent while it travels.
        command = deployed ? reverseLimitUnits : 0;
    } else if (angle < kReverseIdleAngle) {
        // The fraction is 1 at full reverse and 0 at reverse idle, so N1 slides from reverse N1 to
        // idle N1.
        const float fraction =
            1.0f - (angle - kFullReverseAngle) / (kReverseIdleAngle - kFullReverseAngle);
        n1 = idleN1 + (reverseN1 - idleN1) * fraction;
        command = deployed ? throttleUnitsForN1(n1, true) : 0;
    } else if (angle <= kIdleMaxAngle) {
        // In the idle range on the ground, the previous frame's state, the throttle goes to zero;
        // in the air it goes to the units for flight idle.
        command = wasOnGround ? 0 : throttleUnitsForN1(idleN1, false);
    } else {
        if (angle < kRatingAngle) {
            // Halfway between the top of idle and the rating angle gives N1 halfway between idle
            // and the rating.
            n1 = idleN1 +
                 (ratingN1_ - idleN1) * (angle - kIdleMaxAngle) / (kRatingAngle - kIdleMaxAngle);
        } else {
            n1 = ratingN1_;
        }
        command = throttleUnitsForN1(n1, false);
    }
    commandedN1_[lever] = n1;
    JetEngine* engine = engines[lever];
    // The command is resent when it changes or when the simulator's throttle has drifted from it.
    if (command != lastThrottleCommand[lever] || (engine && command != engine->throttleUnits())) {
        if (engine) {
            engine->setThrottle(command);
        }
        // Recorded even without an engine, so followSimulatorThrottles does not take this command
        // for a user movement.
        lastThrottleCommand[lever] = command;
    }
}

// Each lever's share between the top of idle and the rating angle, clamped to 0..1, then averaged.
// One lever at the rating and one at idle gives 0.5.
float Fadec::leverShareOfRating() const {
    float sum = 0.0f;
    for (const float angle : leverAngle_) {
        sum += std::clamp((angle - kIdleMaxAngle) / (kRatingAngle - kIdleMaxAngle), 0.0f, 1.0f);
    }
    return sum / static_cast<float>(leverAngle_.size());
}

bool Fadec::burning(std::size_t engine) const {
    return engines[engine] && engines[engine]->combustion;
}

// All three gear positions must be down and locked.
bool Fadec::gearDown() const {
    return std::all_of(inputs.gearPositions.begin(), inputs.gearPositions.end(),
                       [](int32_t position) { return position == kGearDownAndLocked; });
}

double Fadec::n1ForThrottle(double throttle) const {
    // Without an ADC the result is 0.
    return adc ? adc->n1ForThrottle(throttle) : 0.0;
}

int32_t Fadec::throttleUnitsForN1(double n1, bool reverse) const {
    // Without an ADC the command is idle, 0 units.
    return adc ? toThrottleUnits(adc->throttleForN1(n1, reverse)) : 0;
}

bool Fadec::takeRequest(Variable variable) const {
    // Before registration no request is ever taken.
    return variablesRegistered && tavi::takeRequest(variableIds[variable]);
}

void Fadec::publish(Variable variable, double value) const {
    // Before registration the value is dropped.
    if (variablesRegistered) {
        panelServices().writeNamedVariable(variableIds[variable], value);
    }
}

} // namespace tavi

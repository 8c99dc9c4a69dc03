// The mechanical flight systems: the frame, the flight-control channels, the flaps, the trims,
// the speed brake and spoilers, the rudder axis, the simulator's events and keys, the named
// variables and the electrical loads.
#include "airframe/Mechanisation.h"

#include "airframe/Electric.h"
#include "airframe/Fadec.h"
#include "airframe/Hydraulic.h"
#include "airframe/JetEngine.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Aws.h"
#include "avionics/Gps.h"
#include "avionics/Gpws.h"
#include "avionics/RadAlt.h"
#include "core/Aircraft.h"
#include "core/ChangeLatch.h"
#include "core/Imports.h"
#include "core/RequestVariable.h"
#include "core/ValueRanges.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr uint32_t kRudderAxisClientEvent = 11;
constexpr uint32_t kRudderAxisPriority = 1'900'000'000;

// Registered in this order; the ids follow Mechanisation::Variable.
constexpr std::array<const char*, 11> kMechanisationVariableNames = {
    "TaviSpoilerLever",  "TaviSpoilerLeverPressed", "TaviLeftWiper",    "TaviRightWiper",
    "TaviLeftWiperKnob", "TaviRightWiperKnob",      "TaviLwkLeftClick", "TaviLwkRightClick",
    "TaviRwkLeftClick",  "TaviRwkRightClick",       "TaviStewardess",
};

constexpr double kLastFlapHandleIndex = 4.0;
constexpr float kSpoilersDeployed = 16383.0f;
// A control surface or the elevator trim from full one way to full the other, on the simulator's
// 16-bit scale.
constexpr double kLowestSurface = -16384.0;
constexpr double kHighestSurface = 16383.0;
// Degrees an aileron or rudder trim reading may lie either side of neutral; past a right angle it
// is no trim.
constexpr double kFurthestTrim = 90.0;
// No flap of a jet travels further; an angle past it is no reading.
constexpr double kFurthestFlapAngle = 60.0;
constexpr float kChannelMinimumPsi = 1300.0f;
constexpr uint32_t kSpoilerDelayAfterTouchdownMs = 1000;
constexpr float kGroundSpoilerSpeed = 25.0f;
// A lever at or beyond these angles on a burning engine means the crew wants thrust, not drag.
constexpr float kGroundSpoilerThrustLever = 30.0f;
constexpr float kSpeedBrakeThrustLever = 50.0f;
constexpr float kSpeedBrakeMaxFlaps = 9.0f;
constexpr float kSteeringLimitSpeed = 40.0f;
constexpr uint32_t kTrimRunGapMs = 200;
constexpr uint32_t kTrimCalloutPeriodMs = 3000;

bool annunciatorPowered() {
    const Aircraft* aircraft = theAircraft;
    const Electric* electric = aircraft ? aircraft->electric() : nullptr;
    return electric && electric->annunciatorPower();
}

bool burns(const JetEngine* engine) {
    return engine && engine->combustion;
}

float pressureOf(const Hydraulic* hydraulic) {
    return hydraulic ? hydraulic->pressure : 0.0f;
}

} // namespace

Mechanisation::Mechanisation() {
    variableIds.fill(-1);
}

int32_t Mechanisation::truncated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// A surface position when it is a reading; the last good one otherwise.
int32_t Mechanisation::surfaceReading(double value, int32_t last) {
    return readingOrLast(value, last, kLowestSurface, kHighestSurface);
}

void Mechanisation::sendKeyEvent(uint32_t eventId, int32_t value) {
    panelServices().sendKeyEvent(eventId, static_cast<uint32_t>(value));
}

void Mechanisation::playAirNoise(Aws* aws, SoundId id, double x, double y) {
    if (!aws) {
        return;
    }
    const auto volume = static_cast<int32_t>((0.4 + x + y) * 10000.0 - 10000.0);
    if (volume != aws->volume(id)) {
        aws->setVolume(id, volume);
    }
    if (x == 0.0 || y == 0.0) {
        if (aws->isPlaying(id)) {
            aws->stop(id);
        }
    } else if (!aws->isPlaying(id)) {
        aws->playLooped(id, true);
    }
}

double Mechanisation::airspeedFactor(float smoothedAirspeed) {
    return (std::clamp(smoothedAirspeed, 50.0f, 250.0f) - 50.0) / 200.0 * 0.3;
}

void Mechanisation::loadSettings(Aircraft& aircraft) {
    limitSteering = aircraft.readIniBool("Preferences", "limitSteering", true);
    steeringAngle =
        static_cast<float>(aircraft.readIniDouble("Preferences", "steeringAngle", 10.0));
    heatingScalar = static_cast<float>(aircraft.readIniDouble("Brakes", "heatingScalar", 1.0));
    scaleMax = static_cast<float>(aircraft.readIniDouble("Brakes", "scaleMax", 1000.0));
    scaleMaxGreen = static_cast<float>(aircraft.readIniDouble("Brakes", "scaleMaxGreen", 1000.0));
    overheat = static_cast<float>(aircraft.readIniDouble("Brakes", "overheat", 550.0));
}

// The GPS ground speed; without a working GPS the airspeed stands in for it, so that the ground
// spoilers, the brakes and the steering still know a landing roll, and 0 without either.
float Mechanisation::rollingSpeed(const Aircraft& aircraft) {
    if (const std::optional<float> groundSpeed = gpsGroundSpeed(aircraft)) {
        return *groundSpeed;
    }
    const Adc* adc = aircraft.adc();
    if (adc && (adc->isAirspeedValid(1) || adc->isAirspeedValid(2))) {
        return std::max(adc->indicatedAirspeed, 0.0f);
    }
    return 0.0f;
}

Mechanisation::Readings Mechanisation::read(Aircraft& aircraft) const {
    Readings readings;
    readings.now = aircraft.simTimeMs;
    readings.dt = aircraft.frameDeltaMs * 0.001;
    if (const Ahrs* ahrs = aircraft.ahrs()) {
        readings.onGround = ahrs->onGround;
    }
    if (const Fadec* fadec = aircraft.fadec()) {
        readings.thrustLever = {fadec->leverAngle()[0], fadec->leverAngle()[1]};
    }
    readings.engineBurns = {burns(aircraft.engine1()), burns(aircraft.engine2())};
    readings.hydraulicPressure = {pressureOf(aircraft.hydraulic1()),
                                  pressureOf(aircraft.hydraulic2())};
    if (const Adc* adc = aircraft.adc()) {
        readings.smoothedAirspeed = adc->smoothedAirspeed;
        readings.indicatedAirspeed = adc->indicatedAirspeed;
        readings.indicatedAltitude = adc->indicatedAltitude;
        readings.totalAirTemperature = adc->lastMeasuredTotalAirTemperature();
        readings.airspeedInvalid = !adc->isAirspeedValid(1) && !adc->isAirspeedValid(2);
        readings.flightPhase = adc->flightPhase;
        readings.flightPhaseChanged = adc->flightPhaseChanged;
    }
    readings.groundSpeed = rollingSpeed(aircraft);
    if (const RadAlt* radAlt = aircraft.radAlt()) {
        readings.radioAltitude = radAlt->radioAltitude;
    }
    if (const Gpws* gpws = aircraft.gpws()) {
        readings.gpwsAlert = gpws->terrainAlert();
    }
    if (const Electric* electric = aircraft.electric()) {
        for (int bus = 0; bus < kBusCount; ++bus) {
            readings.bus[static_cast<std::size_t>(bus)] = electric->isPowered(bus);
        }
        readings.networkPowered = electric->networkPowered();
    }
    if (const Autopilot* autopilot = aircraft.autopilot()) {
        readings.autopilotEngaged = autopilot->engaged();
    }
    return readings;
}

void Mechanisation::update(Aircraft& aircraft) {
    inUpdate = true;
    const Readings readings = read(aircraft);
    updateChannels(aircraft, readings);
    updateFlaps(aircraft, readings);
    updateGear(aircraft, readings);
    updateTrims(aircraft, readings);
    updateDoors(readings);
    updateSpoilers(aircraft, readings);
    updateBrakes(aircraft, readings);
    updateWipers(readings);
    updateEicasMessages(aircraft, readings);
    updateCheckA1Perf(readings);
    registerVariables();
    exchangeVariables(readings);
    if (!started_ && readings.now != 0) {
        started_ = true;
    }
    inUpdate = false;
}

// The channels do not move or lock the simulator's surfaces; they feed the cautions and the
// electrical loads.
void Mechanisation::updateChannels(Aircraft& aircraft, const Readings& readings) {
    const FsTokensReader& tokens = aircraft.tokens;
    const bool system1Low = readings.hydraulicPressure[0] < kChannelMinimumPsi;
    const bool system2Low = readings.hydraulicPressure[1] < kChannelMinimumPsi;
    latch(aileronPosition_, aileronPositionChanged,
          surfaceReading(tokens.value(kAileronToken), aileronPosition_));
    latch(aileronSystem1Inop_, aileronSystem1InopChanged,
          !flightControlsOn[kAileronSystem1] || system1Low);
    latch(aileronSystem2Inop_, aileronSystem2InopChanged,
          !flightControlsOn[kAileronSystem2] || system2Low);
    elevatorPosition_ = surfaceReading(tokens.value(kElevatorToken), elevatorPosition_);
    rudderPosition_ = surfaceReading(tokens.value(kRudderToken), rudderPosition_);
    latch(rudderSystem1Inop_, rudderSystem1InopChanged,
          !flightControlsOn[kRudderSystem1] || system1Low);
    latch(rudderSystem2Inop_, rudderSystem2InopChanged,
          !flightControlsOn[kRudderSystem2] || system2Low);
}

// Without power on both DC buses the flaps cannot move: every change of the simulator's flap
// handle is answered by setting it back.
void Mechanisation::updateFlaps(Aircraft& aircraft, const Readings& readings) {
    // A handle index past the handle's five positions is no reading: the last stays, and the flap
    // indicator never shows a picture it does not have.
    flapHandleIndex_ =
        readingOrLast(flapsHandleIndexVar.read(), flapHandleIndex_, 0.0, kLastFlapHandleIndex);
    latch(
        flapAngle, flapAngleChanged,
        readingOrLast(aircraft.tokens.value(kFlapAngleToken), flapAngle, 0.0, kFurthestFlapAngle));
    latch(flapBus1Unpowered_, flapBus1UnpoweredChanged, !readings.bus[Electric::kDcBus1]);
    latch(flapBus2Unpowered_, flapBus2UnpoweredChanged, !readings.bus[Electric::kDcBus2]);
    flapHandleToken = readingOrLast(aircraft.tokens.value(kFlapHandleToken), flapHandleToken, 0.0,
                                    kSpoilersDeployed);
    // The handle is set back once for each place the simulator's handle is seen at, not every
    // frame a simulator that does not follow holds it there.
    if (flapBus1Unpowered_ && flapBus2Unpowered_ && started_) {
        if (flapHandleToken != heldFlapHandle && flapHandleToken != answeredFlapHandle) {
            sendKeyEvent(kFlapsSetEvent, heldFlapHandle);
        }
        answeredFlapHandle = flapHandleToken;
    } else {
        heldFlapHandle = flapHandleToken;
        answeredFlapHandle = -1;
    }
}

void Mechanisation::updateTrims(Aircraft& aircraft, const Readings& readings) {
    const FsTokensReader& tokens = aircraft.tokens;
    const double elevatorTrim =
        readingOrLast(tokens.value(kElevatorTrimToken), static_cast<double>(elevatorTrimPosition_),
                      kLowestSurface, kHighestSurface);
    auto indication = static_cast<float>(elevatorTrim * 10.0 * 6.103515625e-05);
    pitchTrimIndication = indication < 0.0f ? indication / 2.5f : indication;
    latch(elevatorTrimPosition_, elevatorTrimChanged, truncated(elevatorTrim));
    latch(aileronTrimAngle_, aileronTrimChanged,
          readingOrLast(toDegrees(tokens.value(kAileronTrimToken)), aileronTrimAngle_,
                        -kFurthestTrim, kFurthestTrim));
    latch(rudderTrimAngle_, rudderTrimChanged,
          readingOrLast(toDegrees(tokens.value(kRudderTrimToken)), rudderTrimAngle_, -kFurthestTrim,
                        kFurthestTrim));
    latch(pitchTrimBus1Unpowered, pitchTrimBus1UnpoweredChanged, !readings.bus[Electric::kDcBus1]);
    latch(pitchTrimBus2Unpowered, pitchTrimBus2UnpoweredChanged,
          !readings.bus[Electric::kEssentialBus2]);

    // The crew hears "trim" once a run of trim events has gone on for 3 s, and every 3 s
    // while it goes on.
    const uint32_t now = readings.now;
    if (!readings.autopilotEngaged && now - trimRunStart >= kTrimCalloutPeriodMs &&
        now - lastTrimEventTime <= kTrimRunGapMs) {
        if (Aws* aws = aircraft.aws()) {
            aws->enqueue(sounds::kTrim);
        }
        trimRunStart = now;
    }
}

void Mechanisation::updateSpoilers(Aircraft& aircraft, const Readings& readings) {
    const FsTokensReader& tokens = aircraft.tokens;
    const float position =
        readingOrLast(tokens.value(kSpoilerPositionToken), spoilerPosition, 0.0, kSpoilersDeployed);
    latch(spoilerPosition, spoilerPositionChanged, position);
    spoilerHandle =
        readingOrLast(tokens.value(kSpoilerHandleToken), spoilerHandle, 0.0, kSpoilersDeployed);
    spoilersArmed = tokens.isOn(kSpoilersArmedToken) ? 1.0f : 0.0f;
    if (!started_) {
        // The lever starts where the simulator's spoilers stand.
        setSpoilerLever(std::min(2.0f * position / kSpoilersDeployed, 1.0f));
    }
    if (spoilersArmed != 0.0f) {
        callForSpoilers(kSpoilersSetEvent);
        callForSpoilers(kSpoilersArmOffEvent);
    }
    if (readings.onGround && !previousOnGround) {
        touchdownTime = readings.now;
    }
    previousOnGround = readings.onGround;
    const bool disagree = commandSpoilers(readings, position);
    sendSpoilerCommands(position);
    latch(speedBrakeDisagree_, speedBrakeDisagreeChanged, disagree);
    latch(spoilersUnpowered, spoilersUnpoweredChanged, !readings.bus[Electric::kDcBus2]);
    updateSpoilerNoise(aircraft, readings, position);
}

// Drives the simulator's spoilers; true when the lever is out while they are held stowed.
bool Mechanisation::commandSpoilers(const Readings& readings, float position) {
    if (spoilersUnpowered && position != 0.0f) {
        callForSpoilers(kSpoilersSetEvent);
        return false;
    }
    return readings.onGround ? commandSpoilersOnGround(readings, position)
                             : commandSpoilersAirborne(readings, position);
}

// After touchdown the ground spoilers deploy fully unless the crew applies thrust; at taxi
// speed they retract. The deployment is sent once as it is called for: sent every frame the
// simulator's spoilers stayed short of it (held stowed without power), the events piled up
// while the aircraft stood.
bool Mechanisation::commandSpoilersOnGround(const Readings& readings, float position) {
    if (readings.now - touchdownTime < kSpoilerDelayAfterTouchdownMs) {
        groundSpoilersSent = false;
        return false;
    }
    const bool speedForSpoilers = readings.groundSpeed >= kGroundSpoilerSpeed;
    auto thrustApplied = [&](std::size_t engine) {
        return readings.thrustLever[engine] >= kGroundSpoilerThrustLever &&
               readings.engineBurns[engine];
    };
    const bool deploy = speedForSpoilers && !thrustApplied(0) && !thrustApplied(1);
    if (!deploy) {
        groundSpoilersSent = false;
    } else if (position != kSpoilersDeployed) {
        if (!groundSpoilersSent) {
            callForSpoilers(kSpoilersOnEvent);
            groundSpoilersSent = true;
        }
        return false;
    }
    if (!speedForSpoilers) {
        sendSpoilerRetract(position);
        return speedBrakeLever_ > 0.0f;
    }
    return false;
}

// In the air the lever commands at most half of the spoilers' travel, and nothing with flaps
// beyond 9 degrees or a thrust lever forward.
bool Mechanisation::commandSpoilersAirborne(const Readings& readings, float position) {
    if (speedBrakeLever_ > 0.0f) {
        if (flapAngle > kSpeedBrakeMaxFlaps || readings.thrustLever[0] >= kSpeedBrakeThrustLever ||
            readings.thrustLever[1] >= kSpeedBrakeThrustLever) {
            sendSpoilerRetract(position);
            return true;
        }
        const int32_t command = truncated(speedBrakeLever_ * kSpoilersDeployed * 0.5);
        if (command != truncated(position)) {
            callForSpoilers(kSpoilersSetEvent, command);
        }
        return false;
    }
    if (position != 0.0f) {
        callForSpoilers(kSpoilersOffEvent);
    } else if (truncated(2.0 * spoilerHandle) != 0) {
        callForSpoilers(kSpoilersSetEvent);
    }
    return false;
}

void Mechanisation::sendSpoilerRetract(float position) {
    if (position != 0.0f) {
        callForSpoilers(kSpoilersOffEvent);
    }
}

void Mechanisation::callForSpoilers(uint32_t eventId, int32_t value) {
    spoilerCommands.push_back({eventId, value});
}

// The frame's spoiler commands go to the simulator unless the last frame called for the same
// ones and the simulator's spoilers have not moved since: a simulator that does not follow
// (paused, its spoilers held) is not sent the same events every frame for as long as it stands.
void Mechanisation::sendSpoilerCommands(float position) {
    if (spoilerCommands != lastSpoilerCommands || position != lastCommandedSpoilerPosition) {
        for (const SpoilerCommand& command : spoilerCommands) {
            sendKeyEvent(command.eventId, command.value);
        }
    }
    lastSpoilerCommands.swap(spoilerCommands);
    spoilerCommands.clear();
    lastCommandedSpoilerPosition = position;
}

void Mechanisation::updateSpoilerNoise(Aircraft& aircraft, const Readings& readings,
                                       float position) const {
    const double x = std::min(position / kSpoilersDeployed, 0.5f) * 0.6;
    playAirNoise(aircraft.aws(), sounds::kSpoilerAirNoise, x,
                 airspeedFactor(readings.smoothedAirspeed));
}

void Mechanisation::registerVariables() {
    if (namedVariablesRegistered) {
        return;
    }
    for (std::size_t i = 0; i < kVariableCount; ++i) {
        variableIds[i] = panelServices().registerNamedVariable(kMechanisationVariableNames[i]);
    }
    namedVariablesRegistered = true;
}

bool Mechanisation::takeRequest(Variable variable) const {
    return tavi::takeRequest(variableIds[variable]);
}

void Mechanisation::publish(Variable variable, double value) const {
    panelServices().writeNamedVariable(variableIds[variable], value);
}

void Mechanisation::exchangeVariables(const Readings& readings) {
    if (takeRequest(kSpoilerLeverPressed)) {
        const double lever = panelServices().readNamedVariable(variableIds[kSpoilerLever]);
        setSpoilerLever(static_cast<float>(lever * 0.01));
    }
    exchangeWiperVariables();
    updateAttendant(readings);
    publish(kStewardess, std::trunc(attendantFrame_));
}

void Mechanisation::setSpoilerLever(float value) {
    // Written so that a value that is no number stows the lever.
    speedBrakeLever_ = value > 0.0f ? std::min(value, 1.0f) : 0.0f;
    if (const int32_t id = variableIds[kSpoilerLever]; id >= 0) {
        panelServices().writeNamedVariable(id, speedBrakeLever_ * 100.0);
    }
}

void Mechanisation::toggleSpoilerLever() {
    setSpoilerLever(speedBrakeLever_ <= 0.0f ? 1.0f : 0.0f);
}

void Mechanisation::handleSimEvent(uint32_t eventId, uint32_t data) {
    const Aircraft* aircraft = theAircraft;
    if (inUpdate || !aircraft || !aircraft->initialised) {
        return;
    }
    const uint32_t now = aircraft->simTimeMs;
    switch (eventId) {
    case kElevatorTrimDownEvent:
    case kElevatorTrimUpEvent:
        if (now - lastTrimEventTime >= kTrimRunGapMs) {
            trimRunStart = now;
        }
        lastTrimEventTime = now;
        break;
    case kSpoilersToggleEvent:
        toggleSpoilerLever();
        break;
    case kSpoilersOnEvent:
        setSpoilerLever(1.0f);
        break;
    case kSpoilersOffEvent:
        setSpoilerLever(0.0f);
        break;
    case kSpoilerAxisEvent: {
        // -16383..16383 onto 0..16383; 64 bits so that no axis value overflows.
        const int64_t axis = static_cast<int32_t>(data);
        setSpoilerLever(static_cast<float>(static_cast<double>((axis + 16383) / 2) / 16383.0));
        break;
    }
    default:
        break;
    }
}

bool Mechanisation::handleKey(Aircraft&, uint32_t virtualKey, bool shiftDown, bool ctrlDown) {
    if (virtualKey == kVkSlash) {
        return handleSlashKey(shiftDown, ctrlDown);
    }
    if (virtualKey == kVkPeriod && ctrlDown && !shiftDown) {
        toggleParkingBrake();
        return true;
    }
    return false;
}

// "/" alone toggles the speed brake lever; Shift+"/" is taken without effect, Ctrl+"/" is left
// to the simulator.
bool Mechanisation::handleSlashKey(bool shiftDown, bool ctrlDown) {
    if (ctrlDown) {
        return false;
    }
    if (!shiftDown) {
        toggleSpoilerLever();
    }
    return true;
}

void Mechanisation::onRudderAxis(Aircraft& aircraft, int32_t axis) {
    if (!limitSteering || rollingSpeed(aircraft) <= kSteeringLimitSpeed || !previousOnGround) {
        return;
    }
    const int32_t scaled = truncated(static_cast<double>(steeringAngle) * axis /
                                     static_cast<double>(steeringReference));
    simConnectServices().transmitClientEvent(
        aircraft.simConnect, platform::kUserObject, kRudderAxisClientEvent,
        static_cast<uint32_t>(scaled), kRudderAxisPriority, platform::kEventFlagGroupIsPriority);
}

void Mechanisation::flapsIncrement() {
    sendKeyEvent(kFlapsIncrementEvent);
}

void Mechanisation::flapsDecrement() {
    sendKeyEvent(kFlapsDecrementEvent);
}

bool Mechanisation::isGearDownAndLocked() const {
    return std::all_of(gearPositions.begin(), gearPositions.end(),
                       [](int32_t position) { return position == kGearDownAndLocked; });
}

void Mechanisation::toggleFlightControl(FlightControl control) {
    flightControlsOn[control] = !flightControlsOn[control];
}

bool Mechanisation::aileronSystem1OffLight() const {
    return !flightControlsOn[kAileronSystem1] && annunciatorPowered();
}

bool Mechanisation::aileronSystem2OffLight() const {
    return !flightControlsOn[kAileronSystem2] && annunciatorPowered();
}

bool Mechanisation::rudderSystem1OffLight() const {
    return !flightControlsOn[kRudderSystem1] && annunciatorPowered();
}

bool Mechanisation::rudderSystem2OffLight() const {
    return !flightControlsOn[kRudderSystem2] && annunciatorPowered();
}

void Mechanisation::addElectricLoad(Aircraft&, BusLoads& loads) {
    for (int bus : {Electric::kDcBus1, Electric::kDcBus2, Electric::kEssentialBus1,
                    Electric::kEssentialBus2}) {
        loads[bus] += 10.0f;
    }
    if (elevatorTrimChanged) {
        loads[Electric::kDcBus1] += 5.0f;
        loads[Electric::kEssentialBus2] += 5.0f;
    }
    if (flapAngleChanged) {
        loads[Electric::kDcBus1] += 5.0f;
        loads[Electric::kDcBus2] += 5.0f;
    }
    if (!spoilersUnpowered) {
        loads[Electric::kDcBus2] += 5.0f;
    }
    if (spoilerPositionChanged) {
        loads[Electric::kDcBus1] += 5.0f;
        if (spoilerPosition > 8191.0f) {
            loads[Electric::kDcBus1] += 5.0f;
            loads[Electric::kDcBus2] += 5.0f;
        }
    }
    if (aileronPositionChanged) {
        if (!aileronSystem1Inop_) {
            loads[Electric::kDcBus1] += 5.0f;
        }
        if (!aileronSystem2Inop_) {
            loads[Electric::kDcBus2] += 5.0f;
        }
    }
    if (aileronTrimChanged) {
        loads[Electric::kDcBus2] += 5.0f;
    }
    if (rudderTrimChanged) {
        loads[Electric::kDcBus1] += 5.0f;
    }
    if (brakeLeft != 0.0f || brakeRight_ != 0.0f) {
        loads[Electric::kEssentialBus1] += 5.0f;
        loads[Electric::kEssentialBus2] += 5.0f;
    }
    if (exitOpenChanged[0]) {
        loads[Electric::kDcBus1] += 5.0f;
    }
    if (exitOpenChanged[1]) {
        loads[Electric::kBatteryBus2] += 5.0f;
    }
    if (leftWiperKnob_ != kWiperOff) {
        loads[Electric::kEssentialBus1] += 3.0f;
    }
    if (rightWiperKnob_ != kWiperOff) {
        loads[Electric::kDcBus2] += 3.0f;
    }
}

} // namespace tavi

/*
 * Integrates a rigid-body model of the aircraft in equal sub-steps and publishes its state to the
 * panel. advance reads the controls once; then, in each sub-step, it moves the gear, lets the
 * simulator's altitude hold rewrite the elevator, and calls step. step gets the forces from the
 * air, the ground and the engines and integrates in the air or on the wheels. forces leaves alpha,
 * Mach, true speed and dynamic pressure in members that coefficients reads at once and that the
 * hold reads a sub-step later. meetGround settles the aircraft on its wheels or records a crash.
 */
#include "sim/FlightModel.h"

#include "platform/Angles.h"
#include "sim/Geodesy.h"
#include "sim/SimVariables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace tavi::sim {

namespace {

constexpr double kGravity = 9.80665;
constexpr double kKnotsPerMetreSecond = 1.943844492;
constexpr double kEarthRadius = 6371008.8;
// Full scale of the brake tokens: setBrakes scales 0..1 up to it, and readControls divides by it.
constexpr double kFullBrake = 32767.0;

// Moments of inertia about the body axes. Each axis is integrated on its own, with no cross terms.
constexpr double kRollInertia = 1.2e6;
constexpr double kPitchInertia = 3.0e6;
constexpr double kYawInertia = 4.0e6;
// Each engine's thrust line lies this far beside the centre line (engine 1 on the left).
constexpr double kEngineArmMetres = 5.0;

// The lift coefficient is 0.25 plus the flaps' lift plus 5 per radian of alpha up to the stall.
// Past the stall it falls by 3 per radian.
constexpr double kLiftAtZeroAlpha = 0.25;
constexpr double kLiftSlope = 5.0;
constexpr double kStallDrop = 3.0;
constexpr double kZeroLiftDrag = 0.020;
constexpr double kInducedDrag = 0.045;
constexpr double kFullFlapDrag = 0.060;
constexpr double kGearDrag = 0.018;
constexpr double kSpoilerDrag = 0.050;
constexpr double kSpoiledLift = 0.35;
// Above Mach 0.78, drag grows with the square of the excess: at Mach 0.88 it adds 10 × 0.01 = 0.1.
constexpr double kDragRiseMach = 0.78;
constexpr double kDragRise = 10.0;
constexpr double kSideForceSlope = -0.8;

constexpr double kPitchAtZeroAlpha = 0.05;
constexpr double kPitchStability = -1.2;
constexpr double kPitchDamping = -18.0;
constexpr double kElevatorPower = 0.30;
constexpr double kTrimPower = 0.20;
constexpr double kFlapPitch = -0.06;
constexpr double kDihedral = -0.10;
constexpr double kRollDamping = -0.45;
constexpr double kRollDueToYaw = 0.10;
constexpr double kAileronPower = 0.015;
constexpr double kRudderRoll = -0.008;
constexpr double kWeathercock = 0.16;
constexpr double kYawDamping = -0.5;
constexpr double kAdverseYaw = -0.03;
constexpr double kRudderPower = 0.07;
// The rudder limiter gives full travel up to this airspeed (knots) and cuts it with the square
// of the airspeed above.
constexpr double kRudderFullTravelKnots = 160.0;
// Below this airspeed (m/s) the rate derivatives use it instead, so they stay bounded.
constexpr double kLowestRateSpeed = 20.0;

constexpr double kRollingFriction = 0.015;
constexpr double kBrakingFriction = 0.45;
// Full rudder turns the nose wheel 55 degrees, kept here in radians.
constexpr double kMaxSteering = 55.0 / kDegreesPerRadian;
constexpr double kWheelBase = 14.0;
constexpr double kMainGearArm = 0.5;
constexpr double kTailStrike = 12.0 / kDegreesPerRadian;
// Along-heading speed (m/s) under which the wheels count as standing still, so that static
// friction applies.
constexpr double kStoppedSpeed = 0.05;
// Added to the height above the ground, so the radio height reads 1.37 m on the ground.
constexpr double kRadioAntennaMetres = 1.37;
// Beyond these at the ground the aircraft crashes: the gear's reserve-energy descent rate (fpm),
// the bank at which an engine pod or a wing tip meets the ground (degrees).
constexpr double kGearFailureSinkFpm = 720.0;
constexpr double kWingStrikeBankDegrees = 11.0;
// The simulator's crash flag: a general crash, a landing with the gear up.
constexpr double kCrashFlagGeneral = 4.0;
constexpr double kCrashFlagGearUp = 10.0;
// The hold's most climb or descent, in feet per minute.
constexpr double kHoldClimbLimit = 1500.0;
// Elevator a second the simulator's hold trims per degree of pitch it misses.
constexpr double kHoldTrimRate = 0.03;
// The bank (radians) up to which the simulator's hold pulls for a level turn.
constexpr double kHoldMostBank = 60.0 / kDegreesPerRadian;

// Lift added by the flaps and the stall angle, by flap angle.
struct FlapRow {
    double degrees;
    double lift;
    double stallDegrees;
};
// The rows must stay in rising flap angle, because flapRow interpolates between neighbours.
constexpr std::array<FlapRow, 5> kFlapRows = {{
    {0.0, 0.0, 15.0},
    {9.0, 0.30, 16.0},
    {18.0, 0.50, 15.5},
    {22.0, 0.60, 15.5},
    {45.0, 1.00, 12.5},
}};

FlapRow flapRow(double degrees) {
    const double clamped = std::clamp(degrees, 0.0, kFlapRows.back().degrees);
    for (std::size_t i = 1; i < kFlapRows.size(); ++i) {
        const FlapRow& low = kFlapRows[i - 1];
        const FlapRow& high = kFlapRows[i];
        if (clamped <= high.degrees) {
            // At 13.5 degrees, f is 0.5 between the 9 and 18 degree rows, giving lift 0.40 and a
            // stall at 15.75 degrees.
            const double f = (clamped - low.degrees) / (high.degrees - low.degrees);
            return {clamped, low.lift + f * (high.lift - low.lift),
                    low.stallDegrees + f * (high.stallDegrees - low.stallDegrees)};
        }
    }
    // Reached only for a NaN angle, which fails every comparison; it then takes the full-flap row.
    return kFlapRows.back();
}

double wrap360(double degrees) {
    const double wrapped = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its argument, so -30 becomes 330.
    return wrapped < 0.0 ? wrapped + 360.0 : wrapped;
}

double wrapPi(double radians) {
    return remainderOfPeriod(radians, 2.0 * kPi);
}

} // namespace

// The earth-to-body direction cosines for heading, pitch and bank, taking north, east and down to
// body x (forward), y (right) and z (down). toEarth multiplies by the transpose, the inverse of
// this orthonormal matrix. The bank's sine and cosine are kept for stepAirborne.
struct FlightModel::Rotation {
    std::array<std::array<double, 3>, 3> m;
    double sinBank;
    double cosBank;

    Rotation(double heading, double pitch, double bank)
        : sinBank(std::sin(bank)), cosBank(std::cos(bank)) {
        const double cp = std::cos(heading), sp = std::sin(heading);
        const double ct = std::cos(pitch), st = std::sin(pitch);
        const double cf = cosBank, sf = sinBank;
        m = {{{ct * cp, ct * sp, -st},
              {sf * st * cp - cf * sp, sf * st * sp + cf * cp, sf * ct},
              {cf * st * cp + sf * sp, cf * st * sp - sf * cp, cf * ct}}};
    }
    std::array<double, 3> toBody(const std::array<double, 3>& v) const {
        return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
                m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
                m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
    }
    std::array<double, 3> toEarth(const std::array<double, 3>& v) const {
        return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2],
                m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
                m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
    }
};

FlightModel::FlightModel(Panel& panel, SimEngines& engines, Atmosphere& atmosphere,
                         Airfields& airfields, const MagneticVariation& variation)
    : panel(panel), engines(engines), atmosphere(atmosphere), airfields(airfields),
      variation(variation) {}

void FlightModel::setZeroFuelMass(double kg) {
    // Published at once, since the weight variable otherwise changes only at the next publish.
    zeroFuelMassKg = kg;
    panel.setVariable(totalWeightId, 0, mass());
}

double FlightModel::mass() const {
    // The fuel weight is asked of the engines on each call; advance takes the mass once for its
    // whole call.
    return zeroFuelMassKg + engines.fuelWeightKg();
}

void FlightModel::place(const FlightState& state) {
    flight = state;
    // The crash is cleared, so placing the aircraft again lets a crashed flight go on.
    crashText.clear();
    crashFlag = 0.0;
    groundFeet = airfields.groundElevation(flight.latitude, flight.longitude);
    // On the ground the altitude is set to the ground elevation and the gear locked down, whatever
    // the state said.
    if (flight.onGround) {
        flight.altitudeFeet = groundFeet;
        gearHandleDown = true;
        gearPosition = 1.0;
    }
    // Starting the heading rate from this heading keeps the next advance from reporting the jump
    // from the old position.
    previousHeading = flight.heading;
    headingRate = 0.0;
    publish();
}

void FlightModel::placeOnRunway(const RunwayThreshold& threshold) {
    FlightState state;
    state.latitude = threshold.latitude;
    state.longitude = threshold.longitude;
    // The runway's true heading comes in degrees, and FlightState keeps radians.
    state.heading = threshold.trueHeading / kDegreesPerRadian;
    state.onGround = true;
    place(state);
}

void FlightModel::placeInFlight(double latitude, double longitude, double altitudeFeet,
                                double headingDegrees, double knots) {
    // The gear goes up before trimFor, which reads gearPosition into the controls, so the trim
    // carries no gear drag.
    gearHandleDown = false;
    gearPosition = 0.0;
    FlightState state;
    state.latitude = latitude;
    state.longitude = longitude;
    state.altitudeFeet = altitudeFeet;
    state.heading = headingDegrees / kDegreesPerRadian;
    state.onGround = false;
    // flight is set before trimFor because trimFor reads its heading and writes its pitch, rates
    // and velocities; place then takes that trimmed state.
    flight = state;
    trimFor(knots, altitudeFeet);
    place(flight);
}

void FlightModel::trimFor(double knots, double altitudeFeet) {
    const AirState air = atmosphere.at(altitudeFeet);
    // machNumber is the member that coefficients reads for drag rise, so it is set before the
    // loop.
    machNumber = Atmosphere::machFromCalibrated(knots, air.staticPressurePsi);
    const double speed = machNumber * air.soundSpeedKnots / kKnotsPerMetreSecond;
    const double area = 0.5 * air.densityKgM3 * speed * speed * kWingArea;
    const Controls controls = readControls();
    const FlapRow flaps = flapRow(controls.flapDegrees);
    const double weight = mass() * kGravity;
    // Level flight: lift and the thrust's share carry the weight, thrust balances drag.
    double thrust = 0.0;
    // The rates are zeroed first, because coefficients adds damping terms from them.
    flight.pitchRate = flight.rollRate = flight.yawRate = 0.0;
    // Eight passes of a fixed-point iteration. Each pass finds alpha from the lift still needed
    // after the thrust's vertical share, then the thrust that balances drag at that alpha. On the
    // first pass thrust is 0, so any alpha left from before does not matter. alpha is the member
    // coefficients reads, which is why it is assigned in place.
    for (int i = 0; i < 8; ++i) {
        alpha = ((weight - thrust * std::sin(alpha)) / area - kLiftAtZeroAlpha - flaps.lift) /
                kLiftSlope;
        thrust = area * coefficients(controls, speed, 0.0).drag / std::cos(alpha);
    }
    trimmedAlpha = alpha;
    const EngineAir engineAir{air.staticPressurePsi / Atmosphere::kSeaLevelPsi,
                              Atmosphere::totalTemperature(air.temperatureCelsius, machNumber),
                              machNumber};
    // Level flight is held only when the trimmed alpha lies below the stall and the engines can
    // give the thrust.
    levelFlightHeld = trimmedAlpha < flaps.stallDegrees / kDegreesPerRadian &&
                      thrust <= SimEngines::fullThrust(engineAir);
    // With the rates zero and the elevator centred, the trim cancels the pitch moment of alpha and
    // the flaps. Clamped at ±1, the trim may not hold the aircraft level.
    const double moment =
        kPitchAtZeroAlpha + kPitchStability * trimmedAlpha + kFlapPitch * controls.flapFraction;
    const double trim = std::clamp(-moment / kTrimPower, -1.0, 1.0);
    panel.setToken(kElevatorTrimToken, std::round(trim * kFullTravel));
    panel.setToken(kElevatorToken, 0.0);
    engines.setSteadyThrust(thrust, engineAir);
    // The path is level, so the pitch equals the angle of attack.
    flight.pitch = trimmedAlpha;
    const double windFrom = air.windFromDegrees / kDegreesPerRadian;
    const double windSpeed = air.windSpeedKnots / kKnotsPerMetreSecond;
    // Ground velocity is the airspeed along the heading less the wind, which blows toward the
    // opposite of windFrom; forces adds the wind back to get the air's velocity.
    flight.velocityNorth = speed * std::cos(flight.heading) - windSpeed * std::cos(windFrom);
    flight.velocityEast = speed * std::sin(flight.heading) - windSpeed * std::sin(windFrom);
    flight.velocityDown = 0.0;
}

void FlightModel::setBrakes(double left, double right) {
    panel.setToken(kLeftBrakeToken, std::round(std::clamp(left, 0.0, 1.0) * kFullBrake));
    panel.setToken(kRightBrakeToken, std::round(std::clamp(right, 0.0, 1.0) * kFullBrake));
}

FlightModel::Controls FlightModel::readControls() const {
    Controls controls;
    controls.elevator = std::clamp(panel.token(kElevatorToken) / kFullTravel, -1.0, 1.0);
    controls.aileron = std::clamp(panel.token(kAileronToken) / kFullTravel, -1.0, 1.0);
    controls.rudder = std::clamp(panel.token(kRudderToken) / kFullTravel, -1.0, 1.0);
    controls.trim = std::clamp(panel.token(kElevatorTrimToken) / kFullTravel, -1.0, 1.0);
    controls.flapDegrees = panel.token(kFlapAngleToken);
    controls.flapFraction = std::clamp(controls.flapDegrees / kFlapRows.back().degrees, 0.0, 1.0);
    controls.spoilers = std::clamp(panel.token(kSpoilerPositionToken) / kFullTravel, 0.0, 1.0);
    controls.gear = gearPosition;
    // The toe brakes count by their mean, and the parking brake can only add to them. Left full
    // and right off gives 0.5; a full parking brake gives 1.
    const double toeBrakes =
        (panel.token(kLeftBrakeToken) + panel.token(kRightBrakeToken)) / (2.0 * kFullBrake);
    controls.brake =
        std::clamp(std::max(toeBrakes, panel.token(kParkingBrakeToken) / kFullBrake), 0.0, 1.0);
    return controls;
}

void FlightModel::advance(double seconds) {
    if (seconds <= 0.0) {
        return;
    }
    const Controls controls = readControls();
    // The sub-steps are equal and no longer than kStepSeconds: a call 2.5 steps long runs 3 steps
    // of a third each.
    const int steps = static_cast<int>(std::ceil(seconds / kStepSeconds));
    const double dt = seconds / steps;
    const double massKg = mass();
    // The controls and the mass are taken once for the call, and the hold changes only a copy for
    // each sub-step. The sub-steps stop once crashed() is true, but the state is still published.
    for (int i = 0; i < steps && !crashed(); ++i) {
        moveGear(dt);
        Controls held = controls;
        holdAltitude(held, dt);
        step(dt, held, massKg);
    }
    if (!needsAirspeedEachStep(controls)) {
        // With the rudder centred, the limiter needs no airspeed in each sub-step. The indicated
        // airspeed is then worked out once, from the last sub-step's Mach and pressure.
        indicatedKnots = Atmosphere::calibratedAirspeed(machNumber, staticPressurePsi);
    }
    // The change is wrapped, so turning from 359 to 1 degree over the call reads +2 degrees, not
    // -358.
    headingRate = wrapPi(flight.heading - previousHeading) / seconds;
    previousHeading = flight.heading;
    publish();
}

void FlightModel::moveGear(double seconds) {
    if (flight.onGround) {
        gearPosition = 1.0;
        return;
    }
    // Airborne, the gear moves toward the handle's position by at most kGearRate per second.
    const double target = gearHandleDown ? 1.0 : 0.0;
    const double change =
        std::clamp(target - gearPosition, -kGearRate * seconds, kGearRate * seconds);
    gearPosition += change;
}

void FlightModel::holdAltitude(Controls& controls, double seconds) {
    if (flight.onGround || panel.token(kSimAutopilotMasterToken) == 0.0 ||
        panel.token(kSimAltitudeHoldToken) == 0.0) {
        // Leaving the hold forgets its trim, so engaging again takes over from the elevator set at
        // that moment.
        holdTrim.reset();
        return;
    }
    const bool metric = panel.token(kAltitudeUnitsToken) == kMetricAltitudes;
    // The preselect counts in metres when the altitude units token says metric.
    const double target = panel.token(kAltitudePreselectToken) * (metric ? kFeetPerMetre : 1.0);
    const double climb = -flight.velocityDown * kFeetPerMetre * 60.0;
    // The hold asks 6 fpm of climb for each foot of error, up to 1500 fpm: 100 ft low asks 600
    // fpm.
    const double wantedClimb =
        std::clamp(0.1 * 60.0 * (target - flight.altitudeFeet), -kHoldClimbLimit, kHoldClimbLimit);
    const double speedFeetPerMinute = std::max(trueSpeed, kLowestRateSpeed) * kFeetPerMetre * 60.0;
    // This is the flight path for that climb at the true speed, floored at 20 m/s, with its sine
    // held within ±0.3. Added to alpha, plus a small term on the climb error, it gives the wanted
    // pitch.
    const double wantedPath = std::asin(std::clamp(wantedClimb / speedFeetPerMinute, -0.3, 0.3));
    const double wantedPitch =
        alpha + wantedPath + 0.002 * (wantedClimb - climb) / kDegreesPerRadian;
    // Damped on the pitch attitude's rate, not the body's: banked, the body pitches with the
    // turn, and as the bank rolled in at 22 ft below FL150 the hold pushed the nose down and sank
    // at 120 fpm before it climbed back.
    const double pitchAttitudeRate =
        flight.pitchRate * std::cos(flight.bank) - flight.yawRate * std::sin(flight.bank);
    const double steer = 0.15 * (wantedPitch - flight.pitch) * kDegreesPerRadian -
                         0.3 * pitchAttitudeRate * kDegreesPerRadian;
    // The hold takes the elevator over where it stands and trims away what it holds: on the
    // pitch error alone it levelled where that error balanced the elevator, 60-70 ft under its
    // altitude at FL150, and taking over from the elevator's neutral it pitched the aircraft
    // down 300 fpm on engaging.
    const double turn = turnElevator();
    if (!holdTrim) {
        // Chosen so that the first output, steer + holdTrim + turn, equals the elevator already
        // set. After that, holdTrim integrates the pitch error at kHoldTrimRate per degree each
        // second, within ±1.
        holdTrim = controls.elevator - steer - turn;
    }
    *holdTrim = std::clamp(*holdTrim + kHoldTrimRate * (wantedPitch - flight.pitch) *
                                           kDegreesPerRadian * seconds,
                           -1.0, 1.0);
    const double elevator = steer + *holdTrim + turn;
    controls.elevator = std::clamp(elevator, -1.0, 1.0);
    // Written back to the token so that the panel, and the next call's readControls, see the
    // hold's elevator.
    panel.setToken(kElevatorToken, std::round(controls.elevator * kFullTravel));
}

// The elevator a level turn at the present bank asks beyond wings level: the angle of attack of
// the load 1 / cos(bank) and the pitch damping of the turn's body pitch rate, held against the
// pitch stability. Left to the pitch error, the hold let the aircraft sink as the bank rolled in
// before its loops caught up: 55 fpm down at 14 ft below FL110 as LNAV rolled into a turn.
double FlightModel::turnElevator() const {
    // dynamicPressure comes from the last forces call. When it is zero, negative or NaN, the turn
    // adds nothing.
    if (!(dynamicPressure > 0.0)) {
        return 0.0;
    }
    // The bank is held at 60 degrees for this term, where 1 / cos(bank) is 2.
    const double bank = std::clamp(flight.bank, -kHoldMostBank, kHoldMostBank);
    const double speed = std::max(trueSpeed, kLowestRateSpeed);
    const double levelLift = mass() * kGravity / (dynamicPressure * kWingArea);
    // The extra lift coefficient for the load 1 / cos(bank) over 1 g, turned into alpha by the
    // lift slope. At 30 degrees of bank it is 15.5% of the level-flight lift coefficient.
    const double turnAlpha = levelLift * (1.0 / std::cos(bank) - 1.0) / kLiftSlope;
    // The turn rate g·tan(bank)/V, times sin(bank): the part of the turn rate the body feels as
    // pitch rate.
    const double turnPitchRate = kGravity * std::tan(bank) / speed * std::sin(bank);
    return -(kPitchStability * turnAlpha + kPitchDamping * turnPitchRate * kChord / (2.0 * speed)) /
           kElevatorPower;
}

FlightModel::Coefficients FlightModel::coefficients(const Controls& controls, double speed,
                                                    double sideslip) const {
    const FlapRow flaps = flapRow(controls.flapDegrees);
    const double stall = flaps.stallDegrees / kDegreesPerRadian;
    // alpha and machNumber are the members that forces has just set, or that trimFor sets while
    // trimming.
    const double linear = kLiftAtZeroAlpha + flaps.lift + kLiftSlope * alpha;
    const double maximum = kLiftAtZeroAlpha + flaps.lift + kLiftSlope * stall;
    double lift = linear;
    if (alpha > stall) {
        // Without flaps the stall comes at 15 degrees with a maximum of 1.56. Past it, lift falls
        // by 3 per radian down to the floor of 0.94, reached near 27 degrees.
        lift = std::max(maximum - kStallDrop * (alpha - stall), 0.6 * maximum);
    } else if (alpha < -stall) {
        // Below the negative stall, lift holds at its value there.
        lift = kLiftAtZeroAlpha + flaps.lift - kLiftSlope * stall;
    }
    // Full spoilers take away 35% of the lift, and induced drag below uses the reduced lift.
    lift *= 1.0 - kSpoiledLift * controls.spoilers;
    const double dragRise =
        machNumber > kDragRiseMach ? kDragRise * std::pow(machNumber - kDragRiseMach, 2.0) : 0.0;
    Coefficients c;
    c.lift = lift;
    c.drag = kZeroLiftDrag + kInducedDrag * lift * lift + kFullFlapDrag * controls.flapFraction +
             kGearDrag * controls.gear + kSpoilerDrag * controls.spoilers + dragRise;
    c.side = kSideForceSlope * sideslip;
    // The rate terms are scaled by span or chord over 2V, with V floored at 20 m/s so they stay
    // finite near standstill.
    const double rateSpeed = std::max(speed, kLowestRateSpeed);
    const double spanRate = kSpan / (2.0 * rateSpeed);
    const double chordRate = kChord / (2.0 * rateSpeed);
    // The limiter shrinks the rudder's effect; the pedal position in the controls is left as it
    // is.
    const double rudder = controls.rudder * rudderTravel();
    c.roll = kDihedral * sideslip + kRollDamping * flight.rollRate * spanRate +
             kRollDueToYaw * flight.yawRate * spanRate + kAileronPower * controls.aileron +
             kRudderRoll * rudder;
    c.pitch = kPitchAtZeroAlpha + kPitchStability * alpha +
              kPitchDamping * flight.pitchRate * chordRate + kElevatorPower * controls.elevator +
              kTrimPower * controls.trim + kFlapPitch * controls.flapFraction;
    c.yaw = kWeathercock * sideslip + kYawDamping * flight.yawRate * spanRate +
            kAdverseYaw * flight.rollRate * spanRate + kRudderPower * rudder;
    return c;
}

// The rudder limiter reads the indicated airspeed in every step; with the rudder centred it is
// worked out once, after the steps.
bool FlightModel::needsAirspeedEachStep(const Controls& controls) {
    return controls.rudder != 0.0;
}

double FlightModel::rudderTravel() const {
    // Full travel holds up to 160 kt. At 320 kt the rudder gets (160/320)² = 0.25 of it.
    const double ratio = kRudderFullTravelKnots / std::max(indicatedKnots, kRudderFullTravelKnots);
    return ratio * ratio;
}

const FlightModel::WindDirection& FlightModel::windFrom(double degrees) {
    // The cosine and sine are worked out again only when the direction changes bit for bit.
    if (std::bit_cast<uint64_t>(wind.degrees) != std::bit_cast<uint64_t>(degrees)) {
        const double radians = degrees / kDegreesPerRadian;
        wind = {degrees, std::cos(radians), std::sin(radians)};
    }
    return wind;
}

FlightModel::Forces FlightModel::forces(const Controls& controls, const Rotation& rotation,
                                        double& groundElevationFeet) {
    const AirState air = atmosphere.at(flight.altitudeFeet);
    groundElevationFeet = airfields.groundElevation(flight.latitude, flight.longitude);
    const WindDirection& from = windFrom(air.windFromDegrees);
    const double windSpeed = air.windSpeedKnots / kKnotsPerMetreSecond;
    // Adding the wind vector back turns ground velocity into air velocity, which is then taken
    // into body axes: u forward, v right, w down.
    const auto [u, v, w] =
        rotation.toBody({flight.velocityNorth + windSpeed * from.cosine,
                         flight.velocityEast + windSpeed * from.sine, flight.velocityDown});
    trueSpeed = std::sqrt(u * u + v * v + w * w);
    // Below 1 m/s of airspeed, alpha and beta are taken as 0.
    const bool moving = trueSpeed > 1.0;
    alpha = moving ? std::atan2(w, u) : 0.0;
    beta = moving ? std::asin(std::clamp(v / trueSpeed, -1.0, 1.0)) : 0.0;
    // These must be set before coefficients is called, because it reads alpha and machNumber from
    // the members.
    machNumber = trueSpeed * kKnotsPerMetreSecond / air.soundSpeedKnots;
    staticPressurePsi = air.staticPressurePsi;
    if (needsAirspeedEachStep(controls)) {
        indicatedKnots = Atmosphere::calibratedAirspeed(machNumber, staticPressurePsi);
    }

    const Coefficients c = coefficients(controls, trueSpeed, beta);
    dynamicPressure = 0.5 * air.densityKgM3 * trueSpeed * trueSpeed;
    const double area = dynamicPressure * kWingArea;
    const double lift = area * c.lift;
    const double drag = area * c.drag;
    Forces f;
    f.lift = lift;
    // Lift and drag act across and along the airflow. Rotating them by alpha gives body x
    // (forward) and z (down), so lift pulls toward negative z.
    f.x = lift * std::sin(alpha) - drag * std::cos(alpha) + engines.thrust();
    f.y = area * c.side;
    f.z = -lift * std::cos(alpha) - drag * std::sin(alpha);
    f.l = area * kSpan * c.roll;
    f.m = area * kChord * c.pitch;
    // More thrust on engine 1, on the left, gives a positive yaw moment, nose right.
    f.n = area * kSpan * c.yaw + kEngineArmMetres * (engines.thrust(1) - engines.thrust(2));
    return f;
}

void FlightModel::step(double seconds, const Controls& controls, double massKg) {
    const Rotation rotation(flight.heading, flight.pitch, flight.bank);
    double ground = 0.0;
    const Forces f = forces(controls, rotation, ground);
    groundFeet = ground;
    // The aerodynamic load along body -z over the weight; in level flight it is near 1.
    normalLoad = -f.z / (massKg * kGravity);
    if (flight.onGround) {
        stepOnGround(seconds, f, massKg, controls, rotation);
    } else {
        stepAirborne(seconds, f, massKg, rotation);
    }
    // Latitude and longitude advance by the metres moved over the earth's radius. The longitude
    // step uses the latitude just updated.
    flight.latitude += flight.velocityNorth * seconds / kEarthRadius * kDegreesPerRadian;
    flight.longitude += flight.velocityEast * seconds /
                        (kEarthRadius * std::cos(flight.latitude / kDegreesPerRadian)) *
                        kDegreesPerRadian;
    flight.longitude = remainderOfPeriod(flight.longitude, 360.0);
    // Only a descent to or through the ground counts as meeting it.
    if (!flight.onGround && flight.altitudeFeet <= groundFeet && flight.velocityDown >= 0.0) {
        meetGround();
    }
}

// Within the gear's strength the wheels take the weight and the aircraft rolls along its
// heading; beyond it the aircraft crashes and the flight stops there, as a simulator ends it.
// Touching down at any rate and bank, a dive into the ground rolled on at 200 kt.
void FlightModel::meetGround() {
    const double sinkFpm = flight.velocityDown * kFeetPerMetre * 60.0;
    const double bankDegrees = std::fabs(flight.bank) * kDegreesPerRadian;
    char text[128];
    // The general crash is tested first, so a hard landing with the gear up gets the general flag.
    if (sinkFpm > kGearFailureSinkFpm || bankDegrees > kWingStrikeBankDegrees) {
        std::snprintf(text, sizeof text, "met the ground at %.0f fpm with %.0f deg of bank",
                      -sinkFpm, bankDegrees);
        crash(text, kCrashFlagGeneral);
    } else if (gearPosition < 1.0) {
        std::snprintf(text, sizeof text, "met the ground with the gear up at %.0f fpm", -sinkFpm);
        crash(text, kCrashFlagGearUp);
    }
    flight.onGround = true;
    flight.altitudeFeet = groundFeet;
    flight.velocityDown = 0.0;
    flight.bank = 0.0;
    flight.rollRate = 0.0;
    flight.yawRate = 0.0;
    // A crash stops the aircraft where it is. Otherwise only the speed along the heading is kept,
    // so any sideways motion is lost at touchdown.
    const double along = crashed() ? 0.0
                                   : flight.velocityNorth * std::cos(flight.heading) +
                                         flight.velocityEast * std::sin(flight.heading);
    flight.velocityNorth = along * std::cos(flight.heading);
    flight.velocityEast = along * std::sin(flight.heading);
}

void FlightModel::crash(const std::string& how, double flag) {
    crashText = how;
    crashFlag = flag;
    // Only the pitch rate is zeroed here; meetGround zeroes the roll and yaw rates after calling
    // this.
    flight.pitchRate = 0.0;
}

void FlightModel::stepAirborne(double seconds, const Forces& f, double massKg,
                               const Rotation& rotation) {
    // The body forces are taken into earth axes, and gravity is added to the down acceleration.
    const auto [fn, fe, fd] = rotation.toEarth({f.x, f.y, f.z});
    flight.velocityNorth += fn / massKg * seconds;
    flight.velocityEast += fe / massKg * seconds;
    flight.velocityDown += (fd / massKg + kGravity) * seconds;
    flight.rollRate += f.l / kRollInertia * seconds;
    flight.pitchRate += f.m / kPitchInertia * seconds;
    flight.yawRate += f.n / kYawInertia * seconds;

    // The rotation is the one of this step's attitude: the bank has not moved yet.
    const double sinBank = rotation.sinBank, cosBank = rotation.cosBank;
    // turn is the share of the body rates about the attitude's vertical. Bank, pitch and heading
    // then follow the Euler-angle rate equations, and the heading uses the pitch just advanced.
    const double turn = flight.pitchRate * sinBank + flight.yawRate * cosBank;
    flight.bank += (flight.rollRate + std::tan(flight.pitch) * turn) * seconds;
    flight.pitch += (flight.pitchRate * cosBank - flight.yawRate * sinBank) * seconds;
    flight.heading += turn / std::cos(flight.pitch) * seconds;
    flight.bank = wrapPi(flight.bank);
    // Adding 2π before fmod keeps a heading just below 0 positive.
    flight.heading = std::fmod(flight.heading + 2.0 * kPi, 2.0 * kPi);
    flight.altitudeFeet -= flight.velocityDown * seconds * kFeetPerMetre;
}

void FlightModel::stepOnGround(double seconds, const Forces& f, double massKg,
                               const Controls& controls, const Rotation& rotation) {
    // On the wheels, the bank is taken as 0 when the forces are taken into earth axes.
    const Rotation wingsLevel(flight.heading, flight.pitch, 0.0);
    const auto [fn, fe, fd] = wingsLevel.toEarth({f.x, f.y, f.z});
    // fd is negative when lift points up, so this is the weight less the vertical share of the
    // aerodynamic force.
    const double weightOnWheels = fd + massKg * kGravity;
    if (weightOnWheels < 0.0) {
        // Lift carries the aircraft: it leaves the ground.
        flight.onGround = false;
        // The aircraft leaves the ground in the same sub-step, which is integrated as airborne.
        stepAirborne(seconds, f, massKg, rotation);
        return;
    }
    const double cosHeading = std::cos(flight.heading), sinHeading = std::sin(flight.heading);
    double along = flight.velocityNorth * cosHeading + flight.velocityEast * sinHeading;
    const double push = fn * cosHeading + fe * sinHeading;
    // Rolling friction plus the brakes' share, scaled by the weight on the wheels.
    const double friction = (kRollingFriction + kBrakingFriction * controls.brake) * weightOnWheels;
    // Standing still, a push within friction holds the aircraft: at 0.02 m/s, with 500 N of push
    // against 2000 N of friction, it stays at 0.
    if (std::fabs(along) < kStoppedSpeed && std::fabs(push) <= friction) {
        along = 0.0;
    } else {
        // Friction opposes the motion, or the push when the aircraft stands.
        const double direction = std::fabs(along) < kStoppedSpeed ? (push > 0.0 ? 1.0 : -1.0)
                                                                  : (along > 0.0 ? 1.0 : -1.0);
        const double next = along + (push - direction * friction) / massKg * seconds;
        // Friction stops the wheels; it never turns them backwards.
        along = next * direction < 0.0 && std::fabs(push) <= friction ? 0.0 : next;
    }
    // A bicycle model, in which full rudder turns the nose wheel kMaxSteering. At 5 m/s with half
    // rudder, tan(27.5°) = 0.52 gives about 0.19 rad/s.
    flight.yawRate = along * std::tan(controls.rudder * kMaxSteering) / kWheelBase;
    flight.heading = std::fmod(flight.heading + flight.yawRate * seconds + 2.0 * kPi, 2.0 * kPi);
    // The velocity turns with the heading, so the aircraft never slides sideways on the wheels.
    flight.velocityNorth = along * std::cos(flight.heading);
    flight.velocityEast = along * std::sin(flight.heading);
    flight.velocityDown = 0.0;
    flight.altitudeFeet = groundFeet;
    flight.bank = 0.0;
    flight.rollRate = 0.0;

    // Rotation about the main gear: the weight on the wheels holds the nose down.
    const double moment = f.m - weightOnWheels * kMainGearArm;
    flight.pitchRate += moment / kPitchInertia * seconds;
    flight.pitch += flight.pitchRate * seconds;
    // The pitch stays between 0 and kTailStrike. At 0, a nose-down rate is stopped, and with a
    // nose-down moment every rate is stopped.
    if (flight.pitch <= 0.0) {
        flight.pitch = 0.0;
        flight.pitchRate = std::max(flight.pitchRate, 0.0);
        if (moment < 0.0) {
            flight.pitchRate = 0.0;
        }
    } else if (flight.pitch >= kTailStrike) {
        flight.pitch = kTailStrike;
        flight.pitchRate = std::min(flight.pitchRate, 0.0);
    }
}

void FlightModel::publish() {
    const AirState air = atmosphere.at(flight.altitudeFeet);
    const double magneticVariation = variation.at(flight.latitude, flight.longitude);
    publishAirData(air);
    publishAttitude(magneticVariation);
    publishPosition(magneticVariation, groundFeet);
    // All three gear tokens take the same value: the gear position in units of full travel.
    const int32_t gear = static_cast<int32_t>(std::lround(gearPosition * kFullTravel));
    for (const int token : {kNoseGearToken, kLeftGearToken, kRightGearToken}) {
        panel.setToken(token, gear);
    }
    panel.setVariable(totalWeightId, 0, mass());
    panel.setVariable(crashFlagId, 0, crashFlag);
}

void FlightModel::publishAirData(const AirState& air) {
    const double settingHpa = panel.token(kAltimeterHpaToken);
    // The altimeter subtracts its setting's offset from the pressure altitude. Set to the
    // sea-level pressure given to Atmosphere, the two offsets cancel and it reads true altitude;
    // at 1023.25 hPa both are about -292 ft.
    const double indicatedAltitude =
        air.pressureAltitudeFeet -
        Atmosphere::kSettingScale *
            (1.0 - std::pow(settingHpa / Atmosphere::kStandardHpa, Atmosphere::kSettingExponent));
    panel.setVariable(pressureAltitudeId, 0, air.pressureAltitudeFeet);
    panel.setVariable(indicatedAltitudeId, 0, indicatedAltitude);
    panel.setVariableInUnits("BAROMETER PRESSURE", "PSI", 0, air.staticPressurePsi);
    panel.setVariableInUnits("BAROMETER PRESSURE", "MBAR", 0, air.staticPressureHpa);
    panel.setVariable(ambientTemperatureId, 0, air.temperatureCelsius);
    panel.setVariable(totalAirTemperatureId, 0,
                      Atmosphere::totalTemperature(air.temperatureCelsius, machNumber));
    panel.setVariable(airspeedMachId, 0, machNumber);
    panel.setVariable(airspeedTrueId, 0, trueSpeed * kKnotsPerMetreSecond);
    panel.setVariable(airspeedIndicatedId, 0, indicatedKnots);
    panel.setVariable(incidenceAlphaId, 0, alpha * kDegreesPerRadian);
    panel.setVariable(incidenceBetaId, 0, beta * kDegreesPerRadian);
    // On the ground the load reads 1 g.
    panel.setVariable(gForceId, 0, flight.onGround ? 1.0 : normalLoad);
    panel.setToken(kWindSpeedToken, air.windSpeedKnots);
    panel.setToken(kWindDirectionToken, air.windFromDegrees);
}

// The simulator's attitude: pitch positive nose down, bank positive left wing down, and body
// rates with the signs of those angles' changes.
void FlightModel::publishAttitude(double magneticVariation) {
    // The magnetic heading is the true heading less the variation, wrapped to the range 0 to 360.
    const double trueHeading = wrap360(flight.heading * kDegreesPerRadian);
    const double magneticHeading = wrap360(trueHeading - magneticVariation);
    for (const int unit : {1, 2}) {
        panel.setVariable(attitudeIndicatorPitchDegreesId, unit, -flight.pitch * kDegreesPerRadian);
        panel.setVariable(attitudeIndicatorBankDegreesId, unit, -flight.bank * kDegreesPerRadian);
        panel.setVariable(planeHeadingDegreesGyroId, unit, magneticHeading);
    }
    panel.setVariable(deltaHeadingRateId, 0, headingRate * kDegreesPerRadian);
    panel.setVariable(rotationVelocityBodyXId, 0, -flight.pitchRate * kDegreesPerRadian);
    panel.setVariable(rotationVelocityBodyZId, 0, -flight.rollRate * kDegreesPerRadian);
    panel.setToken(kTrueHeadingToken, trueHeading);
    panel.setToken(kMagneticHeadingToken, magneticHeading);
    panel.setToken(kMagneticVariationToken, magneticVariation);
    // The standby compass card: the magnetic heading, without the compass's turning and
    // acceleration errors.
    panel.setToken(kCompassToken, magneticHeading);
}

void FlightModel::publishPosition(double magneticVariation, double groundElevationFeet) {
    const double groundSpeed = std::hypot(flight.velocityNorth, flight.velocityEast);
    // Below 0.1 m/s of ground speed, the track is taken from the heading instead of from the
    // velocity.
    const double track =
        groundSpeed > 0.1
            ? wrap360(std::atan2(flight.velocityEast, flight.velocityNorth) * kDegreesPerRadian)
            : wrap360(flight.heading * kDegreesPerRadian);
    const double altitudeMetres = flight.altitudeFeet / kFeetPerMetre;
    const double groundMetres = groundElevationFeet / kFeetPerMetre;
    panel.setToken(kOnGroundToken, flight.onGround ? 1.0 : 0.0);
    panel.setToken(kLatitudeToken, flight.latitude * 40007000.0 / 360.0);
    panel.setToken(kLongitudeToken, flight.longitude / 360.0 * 281474976710656.0);
    panel.setToken(kAltitudeToken, altitudeMetres);
    panel.setToken(kGroundElevationToken, groundMetres * 256.0);
    panel.setToken(kRadioHeightToken, altitudeMetres - groundMetres + kRadioAntennaMetres);
    panel.setToken(kVerticalSpeedToken, -flight.velocityDown * 256.0);
    const double cosHeading = std::cos(flight.heading), sinHeading = std::sin(flight.heading);
    // The ground velocity is split along and across the heading, with positive lateral speed to
    // the right.
    panel.setToken(kLongitudinalSpeedToken,
                   flight.velocityNorth * cosHeading + flight.velocityEast * sinHeading);
    panel.setToken(kLateralSpeedToken,
                   -flight.velocityNorth * sinHeading + flight.velocityEast * cosHeading);
    panel.setVariable(gpsGroundTrueTrackId, 0, track);
    panel.setVariable(gpsGroundMagneticTrackId, 0, wrap360(track - magneticVariation));
    panel.setVariable(groundVelocityId, 0, groundSpeed * kKnotsPerMetreSecond);
    panel.setVariable(gpsPositionAltId, 0, altitudeMetres);
    panel.setVariable(planeLatitudeId, 0, flight.latitude);
    panel.setVariable(planeLongitudeId, 0, flight.longitude);
    panel.setVariable(planeAltitudeId, 0, flight.altitudeFeet);
}

} // namespace tavi::sim

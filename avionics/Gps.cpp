#include "avionics/Gps.h"

#include "airframe/Electric.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "core/Aircraft.h"
#include "core/ValueRanges.h"
#include "platform/Angles.h"

namespace tavi {

namespace {

// Token 71 counts the latitude in units of 360 / 40007000 degree.
constexpr double kLatitudeUnitsPerTurn = 40007000.0;
// Token 72 counts the longitude in units of 360 / 2^48 degree.
constexpr double kLongitudeTurnsPerUnit = 3.552713678800501e-15;
constexpr double kDegreesPerTurn = 360.0;
// Below this ground speed on the ground the track is the heading: standing still has no track.
constexpr float kTaxiTrackSpeedKt = 5.0f;
constexpr float kLoadAmps = 5.0f;
// Knots over the ground no aircraft reaches: a reading past them, below 0 or not a number is no
// ground speed.
constexpr double kHighestGroundSpeedKt = 1000.0;
// Degrees of drift no aircraft flies with.
constexpr double kLargestDrift = 90.0;
// Metres from the lowest ground to above any aircraft's ceiling; a GPS altitude past them is no
// reading.
constexpr double kLowestGpsAltitudeM = -500.0;
constexpr double kHighestGpsAltitudeM = 25000.0;

bool hasPower(const Electric* electric) {
    return electric && electric->avionicsMaster2() && electric->isPowered(Electric::kDcBus2);
}

} // namespace

Gps::Gps()
    : trueTrackVar("GPS GROUND TRUE TRACK", "DEGREES"),
      magneticTrackVar("GPS GROUND MAGNETIC TRACK", "DEGREES"),
      groundVelocityVar("GROUND VELOCITY", "KNOTS"), altitudeVar("GPS POSITION ALT", "METER") {}

void Gps::update(Aircraft& aircraft) {
    trueTrackVar.read();
    magneticTrackVar.read();
    readGroundSpeed(aircraft, groundVelocityVar.read());
    formTracks(aircraft);
    readPosition(aircraft);
}

// A reading that is no ground speed is not passed on: LNAV's turns and leads, the flight
// director's gains and the predictions take the true airspeed along the heading with the wind
// instead, or the last good speed without air data, and the screens show no GPS speed.
void Gps::readGroundSpeed(const Aircraft& aircraft, double reading) {
    groundSpeedMeasured_ = isWithin(reading, 0.0, kHighestGroundSpeedKt);
    if (groundSpeedMeasured_) {
        groundSpeed = static_cast<float>(reading);
        return;
    }
    const Adc* adc = aircraft.adc();
    if (!adc) {
        return;
    }
    const double heading = aircraft.tokens.value(kTrueHeadingToken) + adc->driftAngle;
    const double airData =
        Adc::groundSpeedFromTas(adc->trueAirspeed, heading, adc->windDirection, adc->windSpeed);
    if (isWithin(airData, 0.0, kHighestGroundSpeedKt)) {
        groundSpeed = static_cast<float>(airData);
    }
}

// The simulator's own GPS tracks stay in their records; the aircraft's tracks are the headings
// corrected by the air data computer's drift.
void Gps::formTracks(const Aircraft& aircraft) {
    const double magneticHeading = aircraft.tokens.value(kMagneticHeadingToken);
    const double trueHeading = aircraft.tokens.value(kTrueHeadingToken);
    const Ahrs* ahrs = aircraft.ahrs();
    const Adc* adc = aircraft.adc();
    const bool standing = groundSpeed < kTaxiTrackSpeedKt && ahrs && ahrs->onGround;
    const float drift = adc && !standing ? adc->driftAngle : 0.0f;
    // A heading or drift that is no reading leaves the tracks as they were: reduced, 1e30 or
    // infinity would give a track that looks valid or none at all.
    if (!isHeadingReading(magneticHeading) || !isHeadingReading(trueHeading) ||
        !isWithin(drift, -kLargestDrift, kLargestDrift)) {
        return;
    }
    // A heading near north plus the drift would give tracks such as 362 or -2.
    magneticTrack_ = normalize360Float(magneticHeading + drift);
    trueTrack = normalize360Float(trueHeading + drift);
}

// A position off the earth is no reading: the last one stays, never a NaN for the FMS's present
// position.
void Gps::readPosition(const Aircraft& aircraft) {
    const double north =
        aircraft.tokens.value(kLatitudeToken) / kLatitudeUnitsPerTurn * kDegreesPerTurn;
    const double east =
        aircraft.tokens.value(kLongitudeToken) * kLongitudeTurnsPerUnit * kDegreesPerTurn;
    if (isOnEarth(north, east)) {
        latitude = north;
        longitude = east;
    }
    gpsAltitude_ =
        readingOrLast(altitudeVar.read(), gpsAltitude_, kLowestGpsAltitudeM, kHighestGpsAltitudeM);
}

void Gps::addElectricLoad(Aircraft& aircraft, BusLoads& loads) {
    if (hasPower(aircraft.electric())) {
        loads[Electric::kDcBus2] += kLoadAmps;
    }
}

void Gps::updatePower(Aircraft& aircraft) {
    unpowered = !hasPower(aircraft.electric());
}

std::optional<float> gpsGroundSpeed(const Aircraft& aircraft) {
    const Gps* gps = aircraft.gps();
    if (!gps || gps->unpowered || !gps->groundSpeedMeasured()) {
        return std::nullopt;
    }
    return gps->groundSpeed;
}

float gpsTrueTrack() {
    const Gps* gps = theAircraft ? theAircraft->gps() : nullptr;
    return gps ? gps->trueTrack : 0.0f;
}

} // namespace tavi

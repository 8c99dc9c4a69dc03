#pragma once

#include "core/SimVar.h"
#include "core/System.h"

#include <optional>

namespace tavi {

// The GPS sensor: the aircraft's ground track, ground speed and position for the flight
// management system and the screens. It hangs on DC bus 2 behind Avionics Master 2.
class Gps : public System {
public:
    Gps();

    void update(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    // Degrees in [0, 360): the magnetic heading plus the drift.
    float magneticTrack() const { return magneticTrack_; }
    // Metres.
    double gpsAltitude() const { return gpsAltitude_; }
    // False while the simulator's reading is no ground speed: `groundSpeed` is then the true
    // airspeed along the heading with the wind, which the screens do not show as the GPS's.
    bool groundSpeedMeasured() const { return groundSpeedMeasured_; }

    // Degrees in [0, 360): the true heading plus the drift.
    float trueTrack = 0.0f;
    // Knots: the simulator's reading while it is a ground speed, otherwise the air data's (see
    // groundSpeedMeasured).
    float groundSpeed = 0.0f;
    // Degrees, north and east positive.
    double latitude = 0.0;
    double longitude = 0.0;
    bool unpowered = false;

private:
    void readGroundSpeed(const Aircraft& aircraft, double reading);
    void formTracks(const Aircraft& aircraft);
    void readPosition(const Aircraft& aircraft);

    float magneticTrack_ = 0.0f;
    double gpsAltitude_ = 0.0;
    bool groundSpeedMeasured_ = true;
    SimVar trueTrackVar;
    SimVar magneticTrackVar;
    SimVar groundVelocityVar;
    SimVar altitudeVar;
};

// The true track of the aircraft's GPS; 0 without one.
float gpsTrueTrack();

// Knots from a GPS that has power and measures; nothing without one, and its users take their
// fallback.
std::optional<float> gpsGroundSpeed(const Aircraft& aircraft);

} // namespace tavi

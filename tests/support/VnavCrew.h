// A crew that flies what VNAV shows and nothing more: VNAV commands neither the flight director
// nor the autopilot, so the crew sets them from VNAV's page.
#pragma once

#include "fms/Fms.h"
#include "support/FlightScenario.h"

#include <cmath>
#include <cstdint>

namespace tavi::test {

class VnavCrew {
public:
    VnavCrew(FlightScenario& flight, double climbFeetPerMinute)
        : flight(flight), climbFeetPerMinute(climbFeetPerMinute) {}

    // Once a frame: the thrust levers (never the speed brakes) hold VNAV's speed command with an
    // eye on the PFD's speed trend, the preselect knob follows VNAV's target altitude, a climb is
    // flown in VS at the crew's rate and a descent in VS at the step of the VS wheel nearest to
    // the vertical speed VNAV commands, from the moment VNAV commands one; ASEL and ALT level the
    // aircraft off. A target that moves while ASEL captures the old one is flown on in VS.
    void fly() {
        const VnavState& v = flight.aircraft().fms()->vnav().state;
        if (v.speedCommandIas > 0) {
            flight.holdSpeedOnTrend(v.speedCommandIas);
        }
        const FdVerticalMode mode = flight.fd().verticalMode();
        const bool reset = v.targetAltitude > 0 &&
                           std::lround(flight.fd().altitudePreselect()) != v.targetAltitude;
        if (reset) {
            flight.fd().setAltitudePreselect(v.targetAltitude);
        }
        if (mode == FdVerticalMode::Asel && !reset) {
            return;
        }
        const auto asked = static_cast<int32_t>(std::lround(v.requiredVerticalSpeed / 100.0)) * 100;
        const bool below = flight.altitudeFeet() < v.targetAltitude - kLevelBand;
        if (v.mode == VnavMode::Climb && below) {
            flyVerticalSpeed(static_cast<int32_t>(climbFeetPerMinute));
        } else if (asked < 0 ||
                   ((mode == FdVerticalMode::Vs || mode == FdVerticalMode::Asel) && !below)) {
            flyVerticalSpeed(asked);
        }
    }

private:
    static constexpr double kLevelBand = 100.0;

    void flyVerticalSpeed(int32_t feetPerMinute) {
        if (flight.fd().verticalMode() != FdVerticalMode::Vs) {
            flight.fd().selectVerticalSpeedMode(true);
        }
        if (std::lround(flight.fd().vsTarget()) != feetPerMinute) {
            flight.fd().setVerticalSpeedTarget(feetPerMinute);
        }
    }

    FlightScenario& flight;
    double climbFeetPerMinute;
};

} // namespace tavi::test

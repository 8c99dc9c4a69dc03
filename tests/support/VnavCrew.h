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

    // Once a frame: the thrust levers hold VNAV's speed command with an eye on the PFD's speed
    // trend, the speed brakes come out only when the levers are at idle and the speed is still
    // more than 10 kt over the command, the preselect knob follows VNAV's target altitude, a climb
    // is flown in VS at the crew's rate and a descent in VS at the step of the VS wheel nearest to
    // the vertical speed VNAV commands, from the moment VNAV commands one; ASEL and ALT level the
    // aircraft off. A target that moves while ASEL captures the old one is flown on in VS.
    void fly() {
        const VnavState& v = flight.aircraft().fms()->vnav().state;
        if (v.speedCommandIas > 0) {
            flight.holdSpeed(v.speedCommandIas);
            useSpeedBrakes(v.speedCommandIas);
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

    // Seconds of flight with the speed brakes out.
    double speedBrakeSeconds() const { return speedBrakeTime; }

private:
    static constexpr double kLevelBand = 100.0;
    static constexpr double kIdleLever = 29.0;
    static constexpr double kSpeedBrakeFreeKnots = 10.0;
    static constexpr double kSpeedBrakeRetractKnots = 2.0;

    // The deliberate slowing VNAV plans (idle, the speed falling) needs no speed brakes: they
    // come out only when idle no longer slows the aircraft.
    void useSpeedBrakes(double knots) {
        const double now = flight.simulator().simulatorSeconds();
        if (now - lastSpeedCheck >= 1.0) {
            const double speed = flight.indicatedKnots();
            const bool idle =
                flight.simulator().panel.namedVariable("TaviThrottle1Lever") <= kIdleLever;
            const bool slowing = lastSpeedCheck >= 0.0 && speed < speedAtCheck;
            const double excess = speed - knots;
            const bool out = speedBrakesOut ? excess > kSpeedBrakeRetractKnots
                                            : idle && !slowing && excess > kSpeedBrakeFreeKnots;
            if (out != speedBrakesOut) {
                speedBrakesOut = out;
                flight.setSpeedBrakeLever(out ? 1.0 : 0.0);
            }
            lastSpeedCheck = now;
            speedAtCheck = speed;
        }
        if (speedBrakesOut) {
            speedBrakeTime += sim::Simulator::kTickSeconds;
        }
    }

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
    bool speedBrakesOut = false;
    double speedBrakeTime = 0.0;
    double lastSpeedCheck = -1.0;
    double speedAtCheck = 0.0;
};

} // namespace tavi::test

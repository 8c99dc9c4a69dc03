#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavi {

class FlightPlan;

// What the flight-plan operations read of the FMS and of the systems around it. The FMS answers
// for itself; tests give fixed values. Every operation of a plan that may recalculate it takes
// one.
class FlightPlanContext {
public:
    virtual ~FlightPlanContext() = default;

    // The FMS present position of the position-init record, degrees.
    virtual double presentLatitude() const = 0;
    virtual double presentLongitude() const = 0;
    // The barometric altitude of the air data, ft.
    virtual float altitude() const = 0;
    // Degrees east at the place.
    virtual float magneticVariation(double latitude, double longitude) const = 0;
    // Milliseconds of unpaused simulation time.
    virtual uint32_t simTimeMs() const = 0;
    // The FMS airborne flag.
    virtual bool airborne() const = 0;
    // The active descent path angle of the performance initialisation, degrees.
    virtual double descentAngle() const = 0;
    // The performance initialisation is complete: the legs fly their own speeds.
    virtual bool performanceConfirmed() const = 0;
    // The flight director's turn for a course change (degrees) at a ground speed (kt) and
    // altitude (ft), flown at a true airspeed (kt), which chooses the bank limit: the turn radius
    // in nm, and in lead the distance before the fix at which the turn starts.
    virtual double turnGeometry(double courseChange, double groundSpeed, double trueAirspeed,
                                double& lead, double altitude) const = 0;
    // The tightest turn (radius, nm) LNAV can fly now at a ground speed (kt), on the steepest bank
    // it may take, steeper than the one turnGeometry draws turns on; 0 when unknown.
    virtual double lnavTightestTurn(double /*groundSpeed*/) const { return 0.0; }
    // Nautical miles from a straight piece of the path, converging on it on a steady track by a
    // number of degrees, at which the flight director engages an armed LNAV; 0 when unknown.
    virtual double navCaptureLead(double /*convergence*/) const { return 0.0; }
    // What the air data measure now: the true airspeed and the wind's speed, kt; 0 when unknown.
    virtual double presentTrueAirspeed() const { return 0.0; }
    virtual double presentWindSpeed() const { return 0.0; }
    // How much warmer than the standard atmosphere the air data measure the air, degrees
    // Celsius: the speeds VNAV commands are flown at the true airspeeds of the real air.
    virtual double presentIsaDeviation() const { return 0.0; }
    // The aircraft's track over the ground in the air, degrees true; none on the ground or
    // without a GPS.
    virtual std::optional<double> presentTrueTrack() const { return std::nullopt; }
    // The aircraft's bank, degrees, positive with the right wing down, and its speed over the
    // ground, kt; 0 when unknown.
    virtual double presentRightBank() const { return 0.0; }
    virtual double presentGroundSpeed() const { return 0.0; }
    // The wind's speed (kt) the predictions take at an altitude (ft) from the winds the crew
    // entered; 0 when none was entered.
    virtual double enteredWindSpeedAt(double /*altitude*/) const { return 0.0; }
    // The speed (kt indicated) VNAV will command on leg index of the plan where it flies the leg
    // at an altitude (ft), once the performance initialisation is complete; 0 when it cannot
    // tell.
    virtual double legSpeedCommand(const FlightPlan& /*plan*/, std::size_t /*index*/,
                                   double /*altitude*/) const {
        return 0.0;
    }
    // The climb's speed (kt indicated) VNAV will command on leg index at an altitude (ft) where
    // the top of climb lies on the leg or the next; 0 elsewhere or when it cannot tell.
    virtual double climbSpeedNearTop(const FlightPlan& /*plan*/, std::size_t /*index*/,
                                     double /*altitude*/) const {
        return 0.0;
    }
    // The speed (kt indicated) VNAV commands now, however briefly; 0 for none.
    virtual double presentSpeedCommand() const { return 0.0; }
    // The performance was just confirmed and VNAV's speed command has not stood its while yet: the
    // speed flown is the crew's own, and nothing tells yet whether the crew will follow VNAV's.
    virtual bool speedCommandJustBegun() const { return false; }
    // The speed (kt indicated) the crew selected on the guidance panel, as the PFD shows it,
    // while the speed flown holds it or comes up to it; 0 for none.
    virtual double selectedSpeed() const { return 0.0; }
    // The speed (kt indicated) the crew flew before it took VNAV's command, while a change of the
    // crew's that has just taken the command away (a plan activated clears the performance
    // initialisation) lays the legs out; 0 otherwise.
    virtual double speedBeforeWithdrawnCommand() const { return 0.0; }
    // The thrust levers stand above idle: the crew holds the speed with them, it does not slow.
    virtual bool thrustAboveIdle() const { return false; }
    // The knots the airspeed will gain in 10 s, as the PFD's trend shows it.
    virtual double presentSpeedTrend() const { return 0.0; }
};

} // namespace tavi

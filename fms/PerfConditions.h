#pragma once

#include <optional>

namespace tavi {

class PerfReadings;

// A wind: the direction it blows from (degrees true) and its speed (kt).
struct PerfWind {
    float direction = 0.0f;
    float speed = 0.0f;
};

// A wind the crew entered and the altitude (ft) it was entered for; 0 where none was given.
struct WindEntry {
    PerfWind wind;
    float altitude = 0.0f;
};

// What the predictions take of the pilot's performance entries.
struct PerfConditions {
    // Feet; 0 when none was entered.
    float cruiseAltitude = 0.0f;
    // Degrees Celsius over the standard temperature, as entered for the flight; with none
    // entered, the air measured holds at every height.
    float isaDeviation = 0.0f;
    bool isaDeviationEntered = true;
    // The cruise wind and the altitude (ft) it was given for.
    PerfWind cruiseWind;
    float cruiseWindAltitude = 0.0f;
    // The wind entered for the leg predicted, when one was.
    std::optional<WindEntry> legWind;
    // In the air: the wind the air data measure now and the altitude (ft) it blows at.
    bool windSensed = false;
    PerfWind sensedWind;
    float sensedAltitude = 0.0f;
    // In the air: the air's temperature over the standard day the air data measure now (deg C)
    // at the sensed altitude.
    bool temperatureSensed = false;
    float sensedIsaDeviation = 0.0f;
    // How far the levers the climb is flown on stand from flight idle to the rating detent: 1,
    // the detent, unless the flight director climbs in SPD, the pitch holding the speed and the
    // levers where the crew set them giving the climb.
    float climbLeverShare = 1.0f;
    // The flight director climbs in SPD, the pitch holding the speed: the climb is as fast as the
    // levers' thrust gives. Otherwise the levers hold the speed and the climb keeps the tables'
    // pace where the thrust gives it.
    bool climbOnTheLevers = false;
    // The readings of the prediction these conditions serve; none outside a prediction.
    PerfReadings* readings = nullptr;

    // The wind at an altitude, one rule for the climb, the cruise and the descent. An entered
    // wind holds at and above the altitude it was entered for, at every height when it has none;
    // between two entries it turns and grows evenly from one to the other; below the lowest it
    // falls to 5 kt on the ground, in whole knots. The leg's own wind stands in for the cruise wind
    // on its leg, beside it where both were entered for altitudes of their own. The sensed wind,
    // when there is one, holds near the aircraft's altitude, and at every height when no wind
    // was entered.
    PerfWind windAt(float altitude) const;
    // The air's temperature over the standard day at an altitude (deg C): the measured one holds
    // near the aircraft and fades to the entered one ahead, over the same heights as the sensed
    // wind does; with none entered, the measured one holds at every height.
    float isaDeviationAt(float altitude) const;
    // Ground speed (kt) flown at an indicated airspeed, altitude and course in a wind.
    float groundSpeed(float speed, float altitude, float course, const PerfWind& wind) const;
    // The true airspeed (kt) of an indicated airspeed at an altitude, and the ground speed it
    // gives on a course in a wind: together the same as groundSpeed.
    double trueAirspeed(float speed, float altitude) const;
    static float groundSpeedFromTas(double trueAirspeed, float course, const PerfWind& wind);
    // Degrees over the ground of a descent that flies airAngle through the air at an indicated
    // airspeed, altitude and course in the wind there; a wind from ahead leaves it unchanged.
    float descentAngleOverGround(float airAngle, float speed, float altitude, float course) const;
};

// The indicated airspeeds (kt) the aircraft flies in each phase, with the pilot's limits
// applied; the flight plan and leg they follow are the schedule's own.
class PerfSpeedSchedule {
public:
    virtual ~PerfSpeedSchedule() = default;
    // The elevation and the distance flown from the origin bound the departure speed.
    virtual float climbSpeedAt(float altitude, float elevation, float distanceFlown) const = 0;
    virtual float cruiseSpeedAt(float altitude) const = 0;
    virtual float descentSpeedAt(float altitude, float distanceToGo) const = 0;
};

} // namespace tavi

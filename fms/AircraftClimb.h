#pragma once

namespace tavi {

// The climb the aircraft's engines give over its airframe's drag, from the aircraft's
// performance data: the engines' net thrust at an N1 in the air and the airframe's drag polar,
// both measured on the aircraft as the performance tables are.
class AircraftClimb {
public:
    // Newtons both engines give at an N1 (%) with the levers in the air at a pressure ratio, a
    // total air temperature (deg C) and a Mach number: the gross thrust grows with the corrected
    // N1 to the 2.2 power, and the ram drag of the air the fans take in is taken off it, the
    // larger a share the lower the N1 and the faster the aircraft.
    static double netThrust(double n1, double pressureRatio, double totalTemperature, double mach);
    // Newtons of drag in steady flight at a weight (lb), a pressure ratio and a Mach number: the
    // profile drag with its rise past the drag-divergence Mach, and the lift's drag.
    static double drag(double weight, double pressureRatio, double mach);
    // Feet a minute the aircraft climbs at a weight (lb), an indicated airspeed (kt) held by the
    // pitch, a pressure altitude (ft) in air isaDeviation warmer than the standard day, with the
    // levers leverShare of the way from flight idle to the rating detent. The thrust left over
    // the drag lifts the weight and speeds the aircraft up as the true airspeed grows with height.
    // Never less than the least rate a climb is flown at.
    static double feetPerMinute(float weight, float speed, float altitude, float isaDeviation,
                                float leverShare);
};

} // namespace tavi

// The performance tables of the aircraft the stand-in simulator flies, measured on its flight
// model and engines, so that the FMS predicts what the stand-in will fly from its first flight.
#pragma once

namespace tavi {
class FmsPerf;
}
namespace tavi::sim {
class Simulator;
}

namespace tavi::tools {

// How the tables' climbs and descents are flown: the climb in VS at a steady rate (feet a
// minute), the descent on a path (degrees).
struct StandInProfile {
    double climbFeetPerMinute = 1500.0;
    double descentAngle = 3.0;
};

class StandInPerformance {
public:
    // Every cell is the stand-in's steady flight at the cell's altitude and indicated airspeed,
    // at the simulator's present mass, taken back to the tables' reference weight by the scaling
    // the FMS applies on reading them, with the engines never below the FADEC's flight idle.
    // Places the aircraft again and again and leaves the levers as it found them: measure
    // before a flight starts.
    static void measure(sim::Simulator& simulator, FmsPerf& perf, const StandInProfile& profile);
};

} // namespace tavi::tools

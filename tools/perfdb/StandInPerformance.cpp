#include "tools/perfdb/StandInPerformance.h"

#include "airframe/ThrustTables.h"
#include "fms/FmsPerf.h"
#include "platform/Angles.h"
#include "sim/SimVariables.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavi::tools {

namespace {

constexpr double kKgPerPound = 0.45359237;
constexpr double kGravity = 9.80665;
constexpr double kFeetPerMetre = 3.280839895;
constexpr double kMetresPerSecondPerKnot = 0.514444;
constexpr double kBandFeet = 1000.0;
// Metres a second: 300 ft a minute, the climb that marks a jet's service ceiling.
constexpr double kLeastClimbRate = 300.0 / 60.0 / kFeetPerMetre;

// Pounds and seconds for a band of 1000 ft, pounds for a minute of level flight.
struct Cell {
    float climbFuel = 0.0f;
    float climbTime = 0.0f;
    float cruiseFuel = 0.0f;
    float descentFuel = 0.0f;
    float idlePath = 0.0f;
};

class SteadyFlight {
public:
    SteadyFlight(sim::Simulator& simulator, const StandInProfile& profile)
        : simulator(simulator), profile(profile) {}

    Cell at(double altitude, double knots) {
        simulator.flight.placeInFlight(0.0, 0.0, altitude, 0.0, knots);
        const double drag = simulator.engines.thrust();
        trueSpeed = trueSpeedAt(altitude, knots);
        // At one indicated airspeed the true airspeed grows as the aircraft climbs: the climb's
        // thrust also speeds it up, by this much a metre of height.
        speedGainPerMetre =
            (trueSpeedAt(altitude + kBandFeet, knots) - trueSpeed) / (kBandFeet / kFeetPerMetre);
        const sim::AirState air = simulator.atmosphere.at(altitude);
        const double mach = sim::Atmosphere::machFromCalibrated(knots, air.staticPressurePsi);
        engineAir = {air.staticPressurePsi / sim::Atmosphere::kSeaLevelPsi,
                     sim::Atmosphere::totalTemperature(air.temperatureCelsius, mach), mach};
        flightIdle = tables.lookup(ThrustTables::kFlightIdle, 0.0f, static_cast<float>(altitude));
        Cell cell;
        keepAboveFlightIdle();
        cell.cruiseFuel = static_cast<float>(fuelFlow() / 60.0);
        climb(drag, cell);
        descend(drag, cell);
        idlePath(drag, cell);
        return atReferenceWeight(cell);
    }

private:
    // In flight the FADEC never lets the engines run below its flight idle: where the steady
    // thrust sought lies below what that idle gives, as on a 3-degree path at low speed, the
    // engines burn idle's fuel.
    void keepAboveFlightIdle() {
        if (simulator.engines.n1(1) < flightIdle) {
            simulator.engines.setSteadyN1(flightIdle, engineAir);
        }
    }
    double weight() const { return simulator.flight.mass() * kGravity; }
    // Newtons for each metre a second of climb at the cell's indicated airspeed: the height
    // gained and the true airspeed gained with it.
    double newtonsPerClimbRate() const {
        return weight() / trueSpeed + simulator.flight.mass() * speedGainPerMetre;
    }
    // Metres a second at the indicated airspeed (kt) and altitude (ft).
    double trueSpeedAt(double altitude, double knots) const {
        const sim::AirState air = simulator.atmosphere.at(altitude);
        return sim::Atmosphere::machFromCalibrated(knots, air.staticPressurePsi) *
               air.soundSpeedKnots * kMetresPerSecondPerKnot;
    }
    // The measurement at the aircraft's mass taken back to the reference weight by the scaling
    // the FMS's lookups apply: the square root of the weight ratio for a climb, its fourth root
    // for level flight.
    Cell atReferenceWeight(Cell cell) const {
        const auto ratio =
            static_cast<float>(simulator.flight.mass() / kKgPerPound / FmsPerf::kReferenceWeight);
        const float climbScale = std::sqrt(ratio);
        cell.climbFuel /= climbScale;
        cell.climbTime /= climbScale;
        cell.cruiseFuel /= std::sqrt(climbScale);
        return cell;
    }

    // At the profile's rate, or at the rate full thrust gives where the engines cannot give it;
    // beyond the ceiling, where they give less than the least rate a climb is flown at, at
    // that rate, so that every cell holds an amount.
    void climb(double drag, Cell& cell) {
        const double rate = profile.climbFeetPerMinute / 60.0 / kFeetPerMetre;
        const double perRate = newtonsPerClimbRate();
        simulator.engines.setSteadyThrust(drag + perRate * rate, engineAir);
        const double reached = (simulator.engines.thrust() - drag) / perRate;
        const double band =
            kBandFeet / kFeetPerMetre / std::min(rate, std::max(reached, kLeastClimbRate));
        cell.climbTime = static_cast<float>(band);
        cell.climbFuel = static_cast<float>(fuelFlow() * band / 3600.0);
    }
    void descend(double drag, Cell& cell) {
        const double slope = std::sin(profile.descentAngle * kRadiansPerDegree);
        // Down the path at one indicated airspeed the true airspeed falls, and the energy it
        // gives back eases the thrust as the height does: left out, the cells at 240 kt low down
        // gave 1,718 lb an hour where the engines burn 1,530 to 1,600.
        const double sinkRate = trueSpeed * slope;
        simulator.engines.setSteadyThrust(std::max(drag - newtonsPerClimbRate() * sinkRate, 0.0),
                                          engineAir);
        keepAboveFlightIdle();
        const double band = kBandFeet / kFeetPerMetre / sinkRate;
        cell.descentFuel = static_cast<float>(fuelFlow() * band / 3600.0);
    }
    // The path down which idle's thrust just holds the speed, its height and the speed's energy
    // paying for the drag idle leaves: an angle at the stand-in's present mass, read as it is at
    // any weight. Idle that outpulls the drag is no descent at all, and 0 says so.
    void idlePath(double drag, Cell& cell) {
        simulator.engines.setSteadyN1(flightIdle, engineAir);
        const double share = (drag - simulator.engines.thrust()) / weight();
        if (share > 0.0) {
            cell.idlePath = static_cast<float>(std::asin(std::min(share, 1.0)) / kRadiansPerDegree);
        }
    }
    // Both engines, pounds an hour.
    double fuelFlow() const {
        return simulator.panel.variable("TURB ENG FUEL FLOW PPH", 1) +
               simulator.panel.variable("TURB ENG FUEL FLOW PPH", 2);
    }

    sim::Simulator& simulator;
    const StandInProfile& profile;
    const ThrustTables tables;
    float flightIdle = 0.0f;
    double trueSpeed = 0.0;
    double speedGainPerMetre = 0.0;
    sim::EngineAir engineAir;
};

} // namespace

void StandInPerformance::measure(sim::Simulator& simulator, FmsPerf& perf,
                                 const StandInProfile& profile) {
    // The flight that follows starts with the levers where they were, not at the last cell's
    // thrust: left there, the engines run at 80 % N1 on the runway.
    std::array<double, 2> levers{};
    for (int engine = 1; engine <= 2; ++engine) {
        levers[engine - 1] = simulator.panel.storedVariable(sim::kThrottle, engine);
    }
    // One flight start for the whole table, which then only places the aircraft anew for each
    // cell: a start reads the simulator's scenery files again.
    simulator.placeInFlight(0.0, 0.0, 1000.0, 0.0, 100.0);
    SteadyFlight flight(simulator, profile);
    for (int32_t row = 1; row < FmsPerf::kRows; ++row) {
        for (int32_t column = 1; column < FmsPerf::kColumns; ++column) {
            const Cell cell = flight.at(1000.0 * row, 100.0 + 10.0 * (column - 1));
            perf.setCell(FmsPerf::ClimbFuel, row, column, cell.climbFuel);
            perf.setCell(FmsPerf::ClimbTime, row, column, cell.climbTime);
            perf.setCell(FmsPerf::CruiseFuel, row, column, cell.cruiseFuel);
            perf.setCell(FmsPerf::DescentFuel, row, column, cell.descentFuel);
            perf.setCell(FmsPerf::IdlePath, row, column, cell.idlePath);
        }
    }
    for (int engine = 1; engine <= 2; ++engine) {
        simulator.panel.setVariable(sim::kThrottle, engine, levers[engine - 1]);
    }
}

} // namespace tavi::tools

// The performance tables measured on the stand-in against the climbs it flies: a band of 1000 ft
// climbed in VS at the tables' rate, the levers holding one indicated airspeed, takes the time and
// burns the fuel the band's cell gives. The predictions are built from these cells, so a cell that
// leaves out part of what a climb costs puts every climb leg short of fuel.
#include "fms/FmsPerf.h"
#include "support/FlightScenario.h"
#include "support/StandInPerformance.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

constexpr double kClimbTablePoundsPerKg = 1.0 / 0.45359237;
// The levers' hunting about the speed and the band read at its middle's row.
constexpr double kClimbFuelTolerance = 0.03;
constexpr double kClimbTimeTolerance = 0.02;

struct ClimbBand {
    // The band's middle (ft), on a row of the tables, and the indicated airspeed (kt).
    double altitude;
    double knots;
};

std::ostream& operator<<(std::ostream& out, const ClimbBand& band) {
    return out << band.altitude << " ft " << band.knots << " kt";
}

class StandInClimbTable : public testing::TestWithParam<ClimbBand> {
protected:
    FlightScenario flight;
    StandInProfile profile;

    double fuelPounds() {
        return flight.simulator().engines.fuelWeightKg() * kClimbTablePoundsPerKg;
    }
};

TEST_P(StandInClimbTable, ABandClimbedAtOneSpeedCostsWhatItsCellGives) {
    const ClimbBand band = GetParam();
    FmsPerf tables;
    StandInPerformance::measure(flight.simulator(), tables, profile);
    const double bottom = band.altitude - 500.0;
    // Climbing from 1000 ft below the band, the levers settle before it begins.
    flight.startInFlight(47.0, 8.0, bottom - 1000.0, 90.0, band.knots);
    flight.engageAltitudeAndHeadingHold(bottom - 1000.0);
    flight.setAltitudePreselect(static_cast<int32_t>(band.altitude + 2000.0));
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(static_cast<int32_t>(profile.climbFeetPerMinute));
    const auto pilot = [&] {
        flight.holdSpeed(band.knots);
    };
    ASSERT_TRUE(flight.flyUntil(
        300.0, [&] { return flight.altitudeFeet() >= bottom; }, pilot));
    const double startSeconds = flight.simulator().simulatorSeconds();
    const double startFuel = fuelPounds();
    const double weight = flight.simulator().flight.mass() * kClimbTablePoundsPerKg;
    ASSERT_TRUE(flight.flyUntil(
        300.0, [&] { return flight.altitudeFeet() >= bottom + 1000.0; }, pilot));
    const double seconds = flight.simulator().simulatorSeconds() - startSeconds;
    const double fuel = startFuel - fuelPounds();

    float cellFuel = 0.0f;
    float cellTime = 0.0f;
    // The band read at the row of its middle, as the predictions read a band's top.
    tables.climbStep(static_cast<float>(weight), static_cast<float>(band.knots),
                     static_cast<float>(band.altitude - 1000.0), 1000.0f, 0.0f,
                     FmsPerf::kDetentShare, cellFuel, cellTime);
    std::printf("%.0f ft %.0f kt: %.1f s, %.1f lb flown; the cell %.1f s, %.1f lb (%+.1f %%)\n",
                band.altitude, band.knots, seconds, fuel, cellTime, cellFuel,
                100.0 * (cellFuel / fuel - 1.0));
    EXPECT_NEAR(flight.indicatedKnots(), band.knots, 2.0);
    EXPECT_NEAR(cellTime / seconds, 1.0, kClimbTimeTolerance);
    EXPECT_NEAR(cellFuel / fuel, 1.0, kClimbFuelTolerance);
}

INSTANTIATE_TEST_SUITE_P(Bands, StandInClimbTable,
                         testing::Values(ClimbBand{6000.0, 240.0}, ClimbBand{14000.0, 270.0},
                                         ClimbBand{24000.0, 270.0}, ClimbBand{30000.0, 230.0}));

} // namespace
} // namespace tavi::test

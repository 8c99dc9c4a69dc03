/*
 * Checks the atmosphere model and the panel's unit handling. The model's values are checked on a
 * standard day, after changes to sea-level pressure and temperature, and in airspeed and Mach
 * conversions that must undo each other. Winds are checked between, below and above their layers.
 * Each test builds its own Atmosphere, and at(feet) hands back an AirState for that altitude. The
 * weather test checks that each setter is seen by the next call to at(), exactly as if the
 * atmosphere had been set that way from the start.
 */
#include "sim/Atmosphere.h"

#include "sim/Panel.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace tavi::sim {
namespace {

TEST(AtmosphereTest, StandardDayAtSeaLevelAndTheTropopause) {
    const Atmosphere atmosphere;
    const AirState sea = atmosphere.at(0.0);
    EXPECT_NEAR(sea.staticPressurePsi, 14.69595, 1e-9);
    EXPECT_NEAR(sea.staticPressureHpa, 1013.25, 0.01);
    EXPECT_NEAR(sea.temperatureCelsius, 15.0, 1e-9);
    EXPECT_NEAR(sea.densityKgM3, 1.225, 0.001);
    EXPECT_NEAR(sea.soundSpeedKnots, 661.48, 0.05);
    const AirState high = atmosphere.at(40000.0);
    EXPECT_NEAR(high.temperatureCelsius, -56.5, 0.01);
    EXPECT_NEAR(high.staticPressureHpa, 187.5, 0.5);
}

// An altimeter set to the sea-level pressure reads true altitude with the instruments'
// setting relation, and the pressure altitude moves by 27-30 ft per hectopascal.
TEST(AtmosphereTest, SeaLevelPressureShiftsThePressureAltitude) {
    Atmosphere atmosphere;
    atmosphere.setSeaLevelPressure(1023.25);
    const AirState air = atmosphere.at(2000.0);
    // 10 hPa above standard at 27 to 30 ft per hPa lowers the pressure altitude by 270 to 300 ft,
    // so 285 ft with 20 ft either side covers the whole range.
    EXPECT_NEAR(air.pressureAltitudeFeet, 2000.0 - 285.0, 20.0);
    EXPECT_NEAR(Atmosphere::pressureAltitudeAtPressure(air.staticPressurePsi),
                air.pressureAltitudeFeet, 1e-6);
    atmosphere.setTemperatureDeviation(10.0);
    EXPECT_NEAR(atmosphere.at(2000.0).temperatureCelsius, air.temperatureCelsius + 10.0, 1e-9);
}

TEST(AtmosphereTest, CalibratedAirspeedAndMachInvertEachOther) {
    for (const double feet : {0.0, 10000.0, 30000.0, 41000.0}) {
        const double psi = Atmosphere::pressureAtPressureAltitude(feet);
        for (const double mach : {0.2, 0.5, 0.8}) {
            const double cas = Atmosphere::calibratedAirspeed(mach, psi);
            EXPECT_NEAR(Atmosphere::machFromCalibrated(cas, psi), mach, 1e-9);
        }
    }
    // At sea-level pressure, calibrated airspeed is Mach times the sea-level speed of sound: 0.3 ×
    // 661.4786 ≈ 198.4 kt.
    EXPECT_NEAR(Atmosphere::calibratedAirspeed(0.3, Atmosphere::kSeaLevelPsi), 0.3 * 661.4786,
                1e-6);
    // The recovery factor 1 + 0.2 × 0.8² = 1.128 multiplies the static temperature in kelvin,
    // 223.15 K for -50 °C.
    EXPECT_NEAR(Atmosphere::totalTemperature(-50.0, 0.8), (223.15 * 1.128) - 273.15, 1e-9);
}

TEST(AtmosphereTest, WindLayersInterpolateAcrossNorth) {
    Atmosphere atmosphere;
    // The layers are given highest first. Below the lowest layer the test expects its wind.
    // Halfway between 350° and 10° the direction takes the short way across north to 0°, at (10 +
    // 40) / 2 = 25 kt. Above the top layer the top wind holds.
    atmosphere.setWindLayers({{10000.0, 10.0, 40.0}, {0.0, 350.0, 10.0}});
    EXPECT_NEAR(atmosphere.at(-100.0).windFromDegrees, 350.0, 1e-9);
    EXPECT_NEAR(atmosphere.at(5000.0).windFromDegrees, 0.0, 1e-9);
    EXPECT_NEAR(atmosphere.at(5000.0).windSpeedKnots, 25.0, 1e-9);
    EXPECT_NEAR(atmosphere.at(20000.0).windSpeedKnots, 40.0, 1e-9);
    // One wind set after the layers is expected at every altitude, 30,000 ft included.
    atmosphere.setWind(270.0, 15.0);
    EXPECT_EQ(atmosphere.at(30000.0).windFromDegrees, 270.0);
}

bool sameAir(const AirState& a, const AirState& b) {
    // memcmp compares every bit, so 0.0 and -0.0, or any rounding difference, count as unequal.
    return std::memcmp(&a, &b, sizeof(AirState)) == 0;
}

// The weather changes between two questions about the same altitude: the second answer is the
// one an atmosphere set up that way from the start gives, to the bit.
TEST(AtmosphereTest, TheAirAtAnAltitudeFollowsEachChangeOfTheWeather) {
    struct Change {
        const char* name;
        std::function<void(Atmosphere&)> apply;
    };
    const std::vector<Change> changes = {
        {"sea-level pressure",
         [](Atmosphere& a) {
             a.setSeaLevelPressure(990.0);
         }},
        {"temperature deviation",
         [](Atmosphere& a) {
             a.setTemperatureDeviation(-12.0);
         }},
        {"one wind",
         [](Atmosphere& a) {
             a.setWind(200.0, 35.0);
         }},
        {"wind layers",
         [](Atmosphere& a) {
             a.setWindLayers({{0.0, 90.0, 5.0}, {20000.0, 270.0, 60.0}});
         }},
    };
    for (const double feet : {0.0, -0.0, 7250.5, 39000.0}) {
        for (const Change& change : changes) {
            Atmosphere asked;
            // Asking first gives any stored answer a chance to go stale. The checks below then
            // need the changed answer to match a fresh atmosphere and to differ from the old one.
            const AirState before = asked.at(feet);
            change.apply(asked);
            Atmosphere fresh;
            change.apply(fresh);
            const AirState after = asked.at(feet);
            EXPECT_TRUE(sameAir(after, fresh.at(feet))) << change.name << " at " << feet;
            EXPECT_FALSE(sameAir(after, before)) << change.name << " at " << feet;
        }
    }
}

TEST(AtmosphereTest, PanelGivesAVariableInEachOfItsUnits) {
    Panel panel;
    panel.setVariable("BAROMETER PRESSURE", 0, 1.0);
    panel.setVariableInUnits("BAROMETER PRESSURE", "MBAR", 0, 1013.25);
    const int32_t variable = panel.aircraftVariableId("BAROMETER PRESSURE");
    // The variable holds one value per unit. The test expects the unit name to be matched
    // regardless of case, so "mbar" finds the value set as "MBAR".
    EXPECT_EQ(panel.readAircraftVariable(variable, panel.unitsId("mbar"), 0), 1013.25);
    EXPECT_EQ(panel.readAircraftVariable(variable, panel.unitsId("PSI"), 0), 1.0);
}

} // namespace
} // namespace tavi::sim

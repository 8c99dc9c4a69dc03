#include "avionics/Adc.h"
#include "avionics/Gps.h"
#include "fms/Fms.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// What the air/ground rules see in a real take-off roll from ZZAA 09L in a light wind: the
// FMS counts the flight from the frame the airspeed passes 50 kt (the ground speed is then
// well past the 30 kt a roll needs), and the air data reads every frame of the roll as an
// airspeed (none passes the 250 kt no wheel rolls at), so the phase goes to take-off by
// lift-off.
TEST(GroundReadingsFlight, ATakeOffRollInALightWindIsCountedAsItPassesFiftyKnots) {
    const struct {
        const char* name;
        double windOffNose;
        double knots;
    } winds[] = {{"Headwind", 0.0, 10.0}, {"Tailwind", 180.0, 8.0}};
    for (const auto& wind : winds) {
        SCOPED_TRACE(wind.name);
        FlightScenario flight;
        ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
        flight.simulator().atmosphere.setWind(90.0 + wind.windOffNose, wind.knots);
        flight.pressKey(kFlapsIncrementEvent);
        flight.pressKey(kFlightDirectorToggleEvent);
        flight.fly(0.5);
        flight.pressKey(kToGaEvent);
        flight.fly(1.0);
        const Fms& fms = *flight.aircraft().fms();
        const Adc& adc = *flight.aircraft().adc();
        ASSERT_FALSE(fms.airborne);
        flight.setThrustLevers(72.0);
        double countedAt = -1.0;
        double groundSpeedThen = -1.0;
        bool airspeedLost = false;
        bool takeoffPhase = false;
        const auto watch = [&] {
            airspeedLost = airspeedLost || !adc.isAirspeedValid(0) || !adc.isAirspeedValid(1);
            takeoffPhase = takeoffPhase || adc.flightPhase == kTakeoffPhase;
            if (fms.airborne && countedAt < 0.0) {
                countedAt = adc.indicatedAirspeed;
                groundSpeedThen = flight.aircraft().gps()->groundSpeed;
            }
        };
        ASSERT_TRUE(flight.flyUntil(
            90.0, [&] { return flight.indicatedKnots() >= 135.0; }, watch));
        ASSERT_TRUE(flight.flyUntil(
            30.0, [&] { return flight.simulator().panel.token(kOnGroundToken) == 0.0; },
            [&] {
                watch();
                flight.followPitchBar();
            }));
        EXPECT_GT(countedAt, Fms::kAirborneIndicatedAirspeed);
        EXPECT_LT(countedAt, Fms::kAirborneIndicatedAirspeed + 3.0) << "counted late";
        EXPECT_GT(groundSpeedThen, Fms::kGroundRollSpeed);
        EXPECT_FALSE(airspeedLost);
        EXPECT_TRUE(takeoffPhase);
    }
}

} // namespace
} // namespace tavi::test

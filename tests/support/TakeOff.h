#pragma once

#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {

// Feet: the elevation of ZZAA, the field the take-off leaves from.
inline constexpr double kTakeOffFieldElevation = 1410.0;

// From ZZAA runway 09L (or the field and runway heading given) with flaps 9: the flight director
// in TO/GA, the pilot rotating onto its pitch bar, gear up, and the autopilot engaged in HDG at
// 500 ft above the field; the module runs on the runway's threshold.
inline void takeOffInToGa(FlightScenario& flight, int32_t preselect,
                          double fieldElevation = kTakeOffFieldElevation,
                          int32_t runwayHeading = 90) {
    constexpr double kTakeoffLeverAngle = 72.0;
    constexpr double kRotationSpeed = 135.0;
    flight.pressKey(kFlapsIncrementEvent);
    flight.setAltitudePreselect(preselect);
    flight.setHeadingBug(runwayHeading);
    flight.pressKey(kFlightDirectorToggleEvent);
    flight.fly(0.5);
    flight.pressKey(kToGaEvent);
    flight.fly(1.0);
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Toga);
    if (flight.simulator().panel.token(kParkingBrakeToken) != 0.0) {
        flight.pressKey(kParkingBrakeEvent);
    }
    flight.setThrustLevers(kTakeoffLeverAngle);

    const bool rotated =
        flight.flyUntil(90.0, [&] { return flight.indicatedKnots() >= kRotationSpeed; });
    ASSERT_TRUE(rotated) << flight.indicatedKnots();
    const bool airborne = flight.flyUntil(
        30.0, [&] { return flight.simulator().panel.token(kOnGroundToken) == 0.0; },
        [&] { flight.followPitchBar(); });
    ASSERT_TRUE(airborne);
    const bool gearUpHeight = flight.flyUntil(
        30.0, [&] { return flight.altitudeFeet() > fieldElevation + 100.0; },
        [&] { flight.followPitchBar(); });
    ASSERT_TRUE(gearUpHeight);
    flight.simulator().flight.setGearHandle(false);
    ASSERT_TRUE(flight.flyUntil(
        60.0, [&] { return flight.altitudeFeet() > fieldElevation + 500.0; },
        [&] { flight.followPitchBar(); }));
    flight.simulator().pilotEvent("AXIS_ELEVATOR_SET", 0);
    flight.pressAutopilotEngage();
    flight.pressKey(kHeadingModeEvent);
    ASSERT_TRUE(flight.autopilot().engaged());
}

} // namespace tavi::test

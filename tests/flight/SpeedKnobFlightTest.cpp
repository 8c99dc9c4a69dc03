#include "avionics/FlightDirector.h"
#include "fms/FlightPlan.h"
#include "fms/GlobalFlightPlans.h"
#include "support/FlightScenario.h"
#include "support/LnavRoute.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// On the route's first leg at 210 kt the crew turns the guidance panel's speed knob to 240 kt,
// the thrust levers still where they hold 210: the active leg is laid out for the speed selected
// as the knob is turned, the crew's change, not once the PFD's trend shows the speed coming up.
// Laid out then, 5 s after the knob, the hold a crew flew back round after EXIT HOLD grew by
// 1.38 nm under an aircraft the crew had just read PROGRESS for.
TEST(SpeedKnobFlight, LaysTheActiveLegOutForAFasterSpeedAsTheKnobIsTurned) {
    FlightScenario flight;
    LnavRoute route(flight);
    ASSERT_TRUE(route.setUp());
    route.fly(20.0);
    const FlightPlan& plan = activeFlightPlan;
    const double laidOut = plan.legs[plan.activeLeg].speed;
    const uint64_t changes = plan.lastChange().count;
    flight.fd().adjustSpeedTarget(240.0f - flight.fd().iasTarget());
    route.fly(1.0);
    EXPECT_NEAR(flight.indicatedKnots(), route.flownSpeed(), 2.0) << "the speed flown still";
    EXPECT_NE(plan.lastChange().count, changes);
    EXPECT_GT(plan.legs[plan.activeLeg].speed, laidOut + 20.0);
}

} // namespace
} // namespace tavi::test

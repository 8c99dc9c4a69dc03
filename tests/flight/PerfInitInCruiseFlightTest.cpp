// PERFORMANCE INIT typed and confirmed through the CDU's keys in cruise, with LNAV flying a route
// of typed fixes in ALT, the flight monitor riding along. The entry reshapes the legs ahead only:
// the turn in progress at the next fix stays where it was drawn, and the aircraft on it.
#include "cdu/CduKeyCodes.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

namespace {

using namespace cdu_key;

// A turn drawn for the bank the aircraft flies at its level is followed within this (nm).
constexpr double kCruiseTurnTolerance = 0.5;
// The legs from the one before the -100 degree turn to the one after the +70 degree turn.
constexpr std::size_t kLegBeforeTheTurns = 2;
constexpr std::size_t kLegAfterTheTurns = 5;

// A cruise level, the indicated airspeed flown there and the cruise altitude the crew types on
// PERFORMANCE INIT (0: none, the OPTIMUM one).
struct CruiseRow {
    std::string name;
    double altitude;
    double speed;
    int32_t typedCruise;
};

void PrintTo(const CruiseRow& row, std::ostream* out) {
    *out << row.name;
}

class PerfInitInCruiseFlight : public CduFlight, public testing::WithParamInterface<CruiseRow> {};

// Legs long enough to settle between the turns of 70-100 degrees.
const std::vector<TypedLeg> kCruiseRoute = {{0.0, 10.0},    {0.0, 30.0},  {90.0, 30.0},
                                            {-100.0, 30.0}, {70.0, 30.0}, {0.0, 20.0}};

TEST_P(PerfInitInCruiseFlight, KeepsTheTurnUnderTheAircraftWhereItWasDrawn) {
    const CruiseRow& row = GetParam();
    const std::vector<TypedFix> fixes = routeFixes(kCruiseRoute);
    ASSERT_NO_FATAL_FAILURE(
        startOnTypedRoute(typedPositions(fixes), row.altitude, row.speed, 0.0, 0.0));
    flight.engageAltitudeAndHeadingHold(row.altitude);
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    const auto holdSpeed = [&] {
        flight.holdSpeed(row.speed);
    };
    ASSERT_TRUE(flight.flyUntil(
        20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; }, holdSpeed));
    const FlightPlan& plan = activeFlightPlan;
    // A little before the first of the turns begins. The cruise altitude the predictions take is
    // above the level flown: they climb from the origin to it.
    ASSERT_TRUE(flight.flyUntil(
        3600.0,
        [&] {
            const Waypoint& fix = plan.legs[kLegBeforeTheTurns].wpt;
            return plan.activeLeg == kLegBeforeTheTurns &&
                   GcNav(latitude(), longitude()).distanceTo(fix.latitude, fix.longitude) < 12.0;
        },
        holdSpeed));
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(row.typedCruise));
    cduKey(kProg);
    double offPath = 0.0;
    const bool flown = flight.flyUntil(
        3600.0, [&] { return plan.activeLeg >= kLegAfterTheTurns; },
        [&] {
            holdSpeed();
            const FlightPlanLeg& active = plan.legs[plan.activeLeg];
            if (!active.path.empty()) {
                offPath = std::max(offPath, distanceFromDrawnPath(active, latitude(), longitude()));
            }
        });
    std::printf("PERF INIT in cruise %s: %.2f nm off the drawn path after it; %s\n",
                row.name.c_str(), offPath, flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "the turns flown";
    EXPECT_LE(offPath, kCruiseTurnTolerance);
}

const CruiseRow kCruiseRows[] = {
    {"FL260At280Kt", 26000.0, 280.0, 0},
    {"FL300At270Kt", 30000.0, 270.0, 0},
    {"FL340At260Kt", 34000.0, 260.0, 0},
    {"FL300At270KtStepToFL340Typed", 30000.0, 270.0, 34000},
};

INSTANTIATE_TEST_SUITE_P(Levels, PerfInitInCruiseFlight, testing::ValuesIn(tableRows(kCruiseRows)),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

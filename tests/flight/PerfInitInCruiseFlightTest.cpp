// PERFORMANCE INIT typed and confirmed through the CDU's keys in cruise, with LNAV flying a route
// of typed fixes in ALT, the flight monitor riding along. The entry reshapes the legs ahead only:
// the turn in progress at the next fix stays where it was drawn, and the aircraft on it.
#include "avionics/Adc.h"
#include "cdu/CduKeyCodes.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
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

// Legs long enough to settle between the turns of 70-100 degrees.
const std::vector<TypedLeg> kCruiseRoute = {{0.0, 10.0},    {0.0, 30.0},  {90.0, 30.0},
                                            {-100.0, 30.0}, {70.0, 30.0}, {0.0, 20.0}};

class CruiseOnTheRoute : public CduFlight {
protected:
    // The route flown in ALT and LNAV at the level and indicated airspeed, in the wind, up to the
    // miles before the fix of the -100 degree turn.
    void flyToBeforeTheTurns(double altitude, double speed, double windFrom, double windKnots,
                             double milesBefore) {
        const std::vector<TypedFix> fixes = routeFixes(kCruiseRoute);
        ASSERT_NO_FATAL_FAILURE(
            startOnTypedRoute(typedPositions(fixes), altitude, speed, windFrom, windKnots));
        flight.engageAltitudeAndHeadingHold(altitude);
        flight.fd().selectNavigationSource(1, true);
        flight.pressKey(kNavModeEvent);
        const auto holdSpeed = [&] {
            flight.holdSpeed(speed);
        };
        ASSERT_TRUE(flight.flyUntil(
            20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; }, holdSpeed));
        const FlightPlan& plan = activeFlightPlan;
        ASSERT_TRUE(flight.flyUntil(
            3600.0,
            [&] {
                const Waypoint& fix = plan.legs[kLegBeforeTheTurns].wpt;
                return plan.activeLeg == kLegBeforeTheTurns &&
                       GcNav(latitude(), longitude()).distanceTo(fix.latitude, fix.longitude) <
                           milesBefore;
            },
            holdSpeed));
    }
};

class PerfInitInCruiseFlight : public CruiseOnTheRoute,
                               public testing::WithParamInterface<CruiseRow> {};
class PerfInitInCruiseFaster : public CruiseOnTheRoute {};

TEST_P(PerfInitInCruiseFlight, KeepsTheTurnUnderTheAircraftWhereItWasDrawn) {
    const CruiseRow& row = GetParam();
    // A little before the first of the turns begins. The cruise altitude the predictions take is
    // above the level flown: they climb from the origin to it.
    ASSERT_NO_FATAL_FAILURE(flyToBeforeTheTurns(row.altitude, row.speed, 0.0, 0.0, 12.0));
    const auto holdSpeed = [&] {
        flight.holdSpeed(row.speed);
    };
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(row.typedCruise));
    cduKey(kProg);
    double offPath = 0.0;
    const bool flown = flight.flyUntil(
        3600.0, [&] { return plan.activeLeg >= kLegAfterTheTurns; },
        [&] {
            holdSpeed();
            const FlightPlanLeg& active = plan.legs[plan.activeLeg];
            if (!active.drawnPath().empty()) {
                offPath = std::max(offPath, distanceFromDrawnPath(active, latitude(), longitude()));
            }
        });
    std::printf("PERF INIT in cruise %s: %.2f nm off the drawn path after it; %s\n",
                row.name.c_str(), offPath, flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "the turns flown";
    EXPECT_LE(offPath, kCruiseTurnTolerance);
}

// The legs after the active one as drawn: each leg's layout speed and its pieces' radii and ends.
std::vector<double> legsAheadAsDrawn(const FlightPlan& plan) {
    std::vector<double> drawn;
    for (std::size_t i = plan.activeLeg + 1; i < plan.legCount(); ++i) {
        const FlightPlanLeg& leg = plan.legs[i];
        drawn.push_back(leg.speed);
        for (const PathSegment& piece : leg.drawnPath()) {
            drawn.insert(drawn.end(),
                         {piece.radius, piece.startLatitude * 60.0, piece.startLongitude * 60.0,
                          piece.endLatitude * 60.0, piece.endLongitude * 60.0});
        }
    }
    return drawn;
}

bool drawnAgain(const std::vector<double>& before, const std::vector<double>& now) {
    if (before.size() != now.size()) {
        return true;
    }
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (std::fabs(now[i] - before[i]) > 0.01) {
            return true;
        }
    }
    return false;
}

// A crew flying faster than VNAV will command types PERFORMANCE INIT: until VNAV's new command has
// stood long enough to tell whether the crew follows it, the legs ahead keep the layout drawn for
// the speed flown. They are laid out once, not for VNAV's speed and a minute later again for the
// crew's.
TEST_F(PerfInitInCruiseFaster, LaysTheLegsAheadOutOnceForTheSpeedFlown) {
    constexpr double kAltitude = 15000.0;
    constexpr double kSpeed = 275.0;
    // Four minutes before the -100 degree turn: VNAV's command stands its minute before it.
    ASSERT_NO_FATAL_FAILURE(flyToBeforeTheTurns(kAltitude, kSpeed, 20.0, 23.0, 24.0));
    const auto holdSpeed = [&] {
        flight.holdSpeed(kSpeed);
    };
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(kAltitude)));
    cduKey(kProg);
    const std::string progressAfterEntry = row(2);
    const std::vector<double> afterEntry = legsAheadAsDrawn(plan);
    const double layoutSpeed = plan.legs[plan.activeLeg + 1].speed;
    const double flownSpeed = flight.aircraft().adc()->trueAirspeed;
    double redrawnFor = 0.0;
    const bool turnReached = flight.flyUntil(
        3600.0, [&] { return plan.activeLeg > kLegBeforeTheTurns; },
        [&] {
            holdSpeed();
            if (redrawnFor == 0.0 && plan.activeLeg == kLegBeforeTheTurns &&
                drawnAgain(afterEntry, legsAheadAsDrawn(plan))) {
                redrawnFor = plan.legs[plan.activeLeg + 1].speed;
            }
        });
    std::printf("PERF INIT in cruise faster than VNAV: legs ahead laid out for %.0f kt true, "
                "PROGRESS after the entry \"%s\"; %s\n",
                layoutSpeed, progressAfterEntry.c_str(), flight.monitor.summary().c_str());
    EXPECT_TRUE(turnReached);
    EXPECT_EQ(redrawnFor, 0.0) << "laid out for " << layoutSpeed << " kt true, then again";
    EXPECT_NEAR(layoutSpeed, flownSpeed, 8.0) << "laid out for the speed flown";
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

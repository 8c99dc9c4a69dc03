#include "cdu/CduKeyCodes.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/CduFlight.h"
#include "support/ConstrainedRoute.h"
#include "support/DescentRoutes.h"
#include "support/StandInPerformance.h"
#include "support/SweepDraws.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

constexpr int32_t kPageCruiseAltitude = 20000;
constexpr double kPageCruiseSpeed = 280.0;
// The pilot reads DESCENT this long after LNAV moves on to the next leg, and at this interval
// along a leg.
constexpr double kReadAfterSequencing = 20.0;
constexpr double kReadInterval = 150.0;
// What the page may be off from the flight that follows: the miles along the drawn path, which
// LNAV holds to within a few tenths through the turns, and the predictions' time, as the route
// flights hold it, besides the page's whole minutes.
constexpr double kDistanceTolerance = 0.5;
constexpr double kTimeTolerance = 0.05;

// What DESCENT showed at one moment, and what the flight then flew to the fix it named.
struct BottomReading {
    std::string at;
    // The route's fix with the first constraint ahead, where the descent levels first.
    std::size_t fix = 0;
    std::string altitudeShown;
    double distanceShown = 0.0;
    int32_t minutesShown = 0;
    double start = 0.0;
    double distanceFlown = 0.0;
    std::optional<double> secondsFlown;
};

// The crew of support/VnavCrew.h flies a route from FL200 down through its constraints, LNAV
// steering; PERFORMANCE INIT is typed on the CDU. The pilot reads DESCENT's bottom of descent
// (its altitude, ETE and DTG) at each leg and now and then on it, and each reading is set
// against the distance and time the aircraft then flew until LNAV passed that fix.
class DescentPageFlight : public CduFlight, public testing::WithParamInterface<DescentRoute> {
protected:
    const FlightPlan& plan() const { return activeFlightPlan; }

    void start() {
        ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, kPageCruiseAltitude, 0.0, kPageCruiseSpeed));
        openCdu();
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(kPageCruiseAltitude));
        flight.fly(5.0, [this] { crew.fly(); });
        ASSERT_TRUE(plan().descentEndFound);
        const auto& state = flight.simulator().flight.state();
        lastLatitude = state.latitude;
        lastLongitude = state.longitude;
        activeLeg = plan().activeLeg;
    }

    // The first fix at or after the active leg whose constraint the crew typed: every constraint
    // of these routes lies past the top of descent, so the descent levels there first.
    std::optional<std::size_t> constraintAhead() const {
        for (std::size_t i = plan().activeLeg; i < GetParam().fixes.size(); ++i) {
            if (route.typedConstraint(i).hasAltitude) {
                return i;
            }
        }
        return std::nullopt;
    }

    // DESCENT from the PERF index: BOD ALT and ETE/ETA on the second row, DTG on the sixth.
    void readDescentPage(std::size_t fix) {
        pressCduKeys(fms(), {cdu_key::kPerf, cdu_key::kL4});
        ASSERT_NE(row(0).find("DESCENT"), std::string::npos) << row(0);
        const std::string bottom = row(2);
        const std::size_t plus = bottom.find('+');
        ASSERT_TRUE(plus != std::string::npos && plus >= 2) << bottom;
        BottomReading reading;
        reading.at = GetParam().fixes[plan().activeLeg].fix.ident;
        reading.fix = fix;
        reading.altitudeShown = bottom.substr(1, bottom.find(' ', 1) - 1);
        reading.minutesShown = 60 * std::atoi(bottom.substr(plus - 2, 2).c_str()) +
                               std::atoi(bottom.substr(plus + 1, 2).c_str());
        reading.distanceShown = std::strtod(row(6).c_str() + 1, nullptr);
        reading.start = flight.simulator().simulatorSeconds();
        readings.push_back(reading);
    }

    // Once a frame: the miles flown since the last frame go to every reading still short of its
    // fix; a fix is passed where LNAV moves on to the next leg.
    void everyFrame() {
        crew.fly();
        const auto& state = flight.simulator().flight.state();
        const double step =
            GcNav::distanceBetween(lastLatitude, lastLongitude, state.latitude, state.longitude);
        lastLatitude = state.latitude;
        lastLongitude = state.longitude;
        const double now = flight.simulator().simulatorSeconds();
        for (BottomReading& reading : readings) {
            if (!reading.secondsFlown) {
                reading.distanceFlown += step;
                if (plan().activeLeg > reading.fix) {
                    reading.secondsFlown = now - reading.start;
                }
            }
        }
        if (plan().activeLeg != activeLeg) {
            activeLeg = plan().activeLeg;
            sequencedAt = now;
        }
        const bool afterSequencing = sequencedAt && now - *sequencedAt >= kReadAfterSequencing;
        const std::optional<std::size_t> fix = constraintAhead();
        if (fix && (afterSequencing || !lastRead || now - *lastRead >= kReadInterval)) {
            sequencedAt.reset();
            lastRead = now;
            readDescentPage(*fix);
        }
    }

    // Prints each reading against the flight and holds it to the bounds.
    void compare(const BottomReading& reading) {
        const ConstrainedFix& fix = GetParam().fixes[reading.fix];
        const std::string typed = std::to_string(route.typedConstraint(reading.fix).altitude);
        const double seconds = *reading.secondsFlown;
        // The page shows whole minutes, cut short: the seconds outside the minute shown.
        const double early = 60.0 * reading.minutesShown - seconds;
        const double late = seconds - 60.0 * (reading.minutesShown + 1);
        const double timeOff = std::max({early, late, 0.0});
        const double distanceOff = reading.distanceShown - reading.distanceFlown;
        std::printf("DESCENT, %s, on the leg to %s: BOD %s (%s at %s), DTG %.1f / %.1f nm flown "
                    "(%+.1f), ETE %d min / %.0f s flown (%.0f s outside the minute)\n",
                    GetParam().name, reading.at.c_str(), reading.altitudeShown.c_str(),
                    typed.c_str(), fix.fix.ident, reading.distanceShown, reading.distanceFlown,
                    distanceOff, reading.minutesShown, seconds, timeOff);
        const std::string where = std::string(GetParam().name) + ", on the leg to " + reading.at;
        EXPECT_EQ(reading.altitudeShown, typed) << where;
        EXPECT_LE(std::fabs(distanceOff), kDistanceTolerance + 0.01 * reading.distanceFlown)
            << where;
        EXPECT_LE(timeOff, kTimeTolerance * seconds) << where;
    }

    StandInProfile profile;
    ConstrainedRoute route{flight, GetParam().fixes};
    VnavCrew crew{flight, profile.climbFeetPerMinute, kPageCruiseAltitude};
    std::vector<BottomReading> readings;
    double lastLatitude = 0.0;
    double lastLongitude = 0.0;
    std::size_t activeLeg = 0;
    std::optional<double> sequencedAt;
    std::optional<double> lastRead;
};

TEST_P(DescentPageFlight, TheBottomOfDescentComesAtTheDistanceAndTimeTheDescentPageShows) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::size_t last = 0;
    for (std::size_t i = 0; i < GetParam().fixes.size(); ++i) {
        if (route.typedConstraint(i).hasAltitude) {
            last = i;
        }
    }
    const bool arrived = flight.flyUntil(
        3600.0, [&] { return plan().activeLeg > last; }, [this] { everyFrame(); });
    ASSERT_TRUE(arrived) << GetParam().name << ": stopped on the leg to "
                         << GetParam().fixes[plan().activeLeg].fix.ident;
    // The frame that passed the last fix ended the flight before the pilot's next turn.
    everyFrame();
    ASSERT_FALSE(readings.empty());
    for (const BottomReading& reading : readings) {
        ASSERT_TRUE(reading.secondsFlown) << reading.at;
        compare(reading);
    }
}

std::string routeName(const testing::TestParamInfo<DescentRoute>& info) {
    return descentRouteTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Routes, DescentPageFlight,
                         testing::ValuesIn(tableRows(std::vector{kDescentPastSeveralLegs,
                                                                 kDescentPastATurn})),
                         routeName);

} // namespace
} // namespace tavi::test

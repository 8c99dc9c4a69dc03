#include "cdu/CduKeyCodes.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "support/CduFlight.h"
#include "support/ConstrainedRoute.h"
#include "support/DescentRouteFlight.h"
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

// What the page may be off from the flight that follows: the miles along the drawn path, which
// LNAV holds to within a few tenths through the turns, and the predictions' time, as the route
// flights hold it, besides the page's whole minutes.
constexpr double kDistanceTolerance = 0.5;
constexpr double kTimeTolerance = 0.05;

// What DESCENT showed at one moment, and what the flight then flew to the fix it named.
// Its fix is the route's fix with the first constraint ahead, where the descent levels first.
struct BottomReading : FlownToFix {
    std::string at;
    std::string altitudeShown;
    double distanceShown = 0.0;
    int32_t minutesShown = 0;
};

// The pilot reads DESCENT's bottom of descent (its altitude, ETE and DTG) at each leg and now and
// then on it, and each reading is set against the distance and time the aircraft then flew until
// LNAV passed that fix.
class DescentPageFlight : public DescentRouteFlight<BottomReading> {
protected:
    void readPages() override {
        if (const std::optional<std::size_t> fix = constraintAhead()) {
            readDescentPage(*fix);
        }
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
};

TEST_P(DescentPageFlight, TheBottomOfDescentComesAtTheDistanceAndTimeTheDescentPageShows) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(flyPastTheLastConstraint()) << GetParam().name << ": stopped on the leg to "
                                            << GetParam().fixes[plan().activeLeg].fix.ident;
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

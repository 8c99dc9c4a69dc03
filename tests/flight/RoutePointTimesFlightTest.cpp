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

// What a page may be off from the flight that follows: the miles along the drawn path, and the
// predictions' time besides the page's whole minutes.
constexpr double kDistanceTolerance = 0.5;
constexpr double kDistanceShare = 0.01;
constexpr double kTimeShare = 0.05;
constexpr double kMinute = 60.0;
// Two pages' distances to one point: the tenth they show, and the frames the keys between them
// take.
constexpr double kSameDistance = 0.2;

// The hours and minutes of "hh+mm" round the plus sign at that column, as minutes.
std::optional<int32_t> elapsedMinutes(const std::string& text, std::size_t plus) {
    if (plus == std::string::npos || plus < 2 || plus + 3 > text.size()) {
        return std::nullopt;
    }
    return 60 * std::atoi(text.substr(plus - 2, 2).c_str()) +
           std::atoi(text.substr(plus + 1, 2).c_str());
}

// A clock time "hhmm" as minutes of the day.
std::optional<int32_t> clockMinutes(const std::string& text) {
    if (text.size() != 4 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
        return std::nullopt;
    }
    return 60 * std::atoi(text.substr(0, 2).c_str()) + std::atoi(text.substr(2, 2).c_str());
}

// One figure a page showed for a route point, and what the flight then flew to that point.
struct PointReading : FlownToFix {
    std::string page;
    std::string at;
    std::optional<double> distanceShown;
    std::optional<int32_t> minutesShown;
    std::optional<int32_t> etaShown;
    double clockAtRead = 0.0;
};

// The crew of support/VnavCrew.h flies a route from FL200 down through its constraints, LNAV
// steering; PERFORMANCE INIT is typed on the CDU. At each leg and now and then along it the pilot
// reads every page that shows a distance, a time or an ETA to a point ahead: PROGRESS's TO line,
// ACTIVE FLT PLAN's ETAs of the active and the next fix, DESCENT's bottom of descent, and the top
// of descent on PROGRESS and CRUISE. The pages are held to each other at the moment read, and
// each figure to what the aircraft then flew to its point, the time by the cockpit's clock.
class RoutePointTimesFlight : public DescentRouteFlight<PointReading> {
protected:
    double clock() { return flight.simulator().clock.secondsOfDay(); }
    const std::string& ident(std::size_t fix) const { return names[fix]; }

    void start() {
        for (const ConstrainedFix& fix : GetParam().fixes) {
            names.emplace_back(fix.fix.ident);
        }
        DescentRouteFlight::start();
    }

    PointReading reading(const char* page, std::size_t fix) {
        PointReading r;
        r.page = page;
        r.at = ident(plan().activeLeg);
        r.fix = fix;
        r.clockAtRead = clock();
        r.start = flight.simulator().simulatorSeconds();
        return r;
    }

    // PROGRESS: the TO line's fix, DIST and ETE on the second row.
    PointReading readProgressTo() {
        cduKey(cdu_key::kProg);
        const std::string to = row(2);
        PointReading r = reading("PROGRESS TO", plan().activeLeg);
        EXPECT_EQ(to.substr(0, ident(r.fix).size()), ident(r.fix)) << to;
        r.distanceShown = std::strtod(to.c_str() + 5, nullptr);
        r.minutesShown = elapsedMinutes(to, to.find('+', 11));
        return r;
    }

    // ACTIVE FLT PLAN's first page: the active fix's ETA on the fourth row, the next fix's on
    // the sixth, each ending before the twelfth column.
    std::vector<PointReading> readFlightPlanEtas() {
        cduKey(cdu_key::kFpl);
        std::vector<PointReading> etas;
        for (const int32_t fixRow : {4, 6}) {
            const std::size_t fix = plan().activeLeg + static_cast<std::size_t>(fixRow / 2 - 2);
            const std::string text = row(fixRow);
            if (fix >= names.size() || text.rfind(ident(fix), 0) != 0) {
                continue;
            }
            PointReading r = reading("ACTIVE FLT PLAN", fix);
            r.etaShown = clockMinutes(text.substr(7, 4));
            EXPECT_TRUE(r.etaShown) << text;
            etas.push_back(r);
        }
        return etas;
    }

    // DESCENT from the PERF index: BOD ALT and ETE/ETA on the second row, DTG on the sixth.
    PointReading readDescent(std::size_t fix) {
        pressCduKeys(fms(), {cdu_key::kPerf, cdu_key::kL4});
        EXPECT_NE(row(0).find("DESCENT"), std::string::npos) << row(0);
        const std::string bottom = row(2);
        PointReading r = reading("DESCENT", fix);
        EXPECT_EQ(bottom.substr(1, bottom.find(' ', 1) - 1),
                  std::to_string(route.typedConstraint(fix).altitude))
            << bottom;
        const std::size_t plus = bottom.find('+');
        r.minutesShown = elapsedMinutes(bottom, plus);
        if (plus != std::string::npos && bottom.size() >= plus + 9) {
            r.etaShown = clockMinutes(bottom.substr(plus + 4, 4));
        }
        EXPECT_TRUE(r.minutesShown && r.etaShown) << bottom;
        r.distanceShown = std::strtod(row(6).c_str() + 1, nullptr);
        return r;
    }

    // The top of descent's distance on PROGRESS's second page and on CRUISE's second page,
    // the same point the same figure while both show it.
    void compareTopOfDescent() {
        pressCduKeys(fms(), {cdu_key::kProg, cdu_key::kNext});
        const std::string progress = row(6);
        pressCduKeys(fms(), {cdu_key::kPerf, cdu_key::kR3, cdu_key::kNext});
        const std::string cruise = row(6);
        const bool cruiseShows = row(0).find("2/2") != std::string::npos &&
                                 cruise.find_first_not_of(' ') != std::string::npos;
        if (progress.find("PAST") != std::string::npos || !cruiseShows) {
            return;
        }
        const double onProgress = std::strtod(progress.c_str() + 1, nullptr);
        const double onCruise = std::strtod(cruise.c_str() + 1, nullptr);
        EXPECT_NEAR(onProgress, onCruise, kSameDistance)
            << GetParam().name << ", TOD on the leg to " << ident(plan().activeLeg) << ": PROGRESS "
            << progress << " / CRUISE " << cruise;
    }

    // Two pages showing an ETE and an ETA, or an ETA beside the clock and an ETE, agree where
    // some time to go lies within both of their whole minutes.
    static bool sameMinute(int32_t eteMinutes, int32_t etaMinutes, double clockAtRead) {
        const double etaSeconds = kMinute * etaMinutes - std::fmod(clockAtRead, 86400.0);
        const double low = std::max(kMinute * eteMinutes, etaSeconds);
        const double high = std::min(kMinute * (eteMinutes + 1), etaSeconds + kMinute);
        return low < high;
    }

    void readPages() override {
        const PointReading to = readProgressTo();
        const std::vector<PointReading> etas = readFlightPlanEtas();
        const std::optional<std::size_t> bottom = constraintAhead();
        std::optional<PointReading> descent;
        if (bottom) {
            descent = readDescent(*bottom);
        }
        compareTopOfDescent();
        const std::string where = std::string(GetParam().name) + ", on the leg to " + to.at;
        for (const PointReading& eta : etas) {
            if (eta.fix == to.fix && to.minutesShown && eta.etaShown) {
                EXPECT_TRUE(sameMinute(*to.minutesShown, *eta.etaShown, to.clockAtRead))
                    << where << ": PROGRESS ETE " << *to.minutesShown << " min, ACTIVE FLT PLAN "
                    << "ETA minute " << *eta.etaShown;
            }
            if (descent && eta.fix == descent->fix && eta.etaShown) {
                EXPECT_EQ(*eta.etaShown, descent->etaShown.value_or(-1))
                    << where << ": ETA of " << ident(eta.fix) << " on ACTIVE FLT PLAN and DESCENT";
            }
        }
        if (descent && descent->minutesShown && descent->etaShown) {
            EXPECT_TRUE(
                sameMinute(*descent->minutesShown, *descent->etaShown, descent->clockAtRead))
                << where << ": DESCENT ETE " << *descent->minutesShown << " min, ETA minute "
                << *descent->etaShown;
        }
        if (descent && descent->fix == to.fix) {
            EXPECT_NEAR(*descent->distanceShown, *to.distanceShown, kSameDistance)
                << where << ": DTG on DESCENT and PROGRESS";
            EXPECT_EQ(descent->minutesShown, to.minutesShown)
                << where << ": ETE on DESCENT and PROGRESS";
        }
        readings.push_back(to);
        readings.insert(readings.end(), etas.begin(), etas.end());
        if (descent) {
            readings.push_back(*descent);
        }
    }

    // Prints each reading against the flight and holds it to the bounds.
    void compare(const PointReading& r) {
        const double seconds = *r.secondsFlown;
        const std::string where = std::string(GetParam().name) + ", " + r.page + " on the leg to " +
                                  r.at + ", " + ident(r.fix);
        std::printf("%s:", where.c_str());
        if (r.distanceShown) {
            const double off = *r.distanceShown - r.distanceFlown;
            std::printf(" %.1f / %.1f nm flown (%+.1f)", *r.distanceShown, r.distanceFlown, off);
            EXPECT_LE(std::fabs(off), kDistanceTolerance + kDistanceShare * r.distanceFlown)
                << where;
        }
        // The pages show whole minutes, cut short: the seconds outside the minute shown.
        const auto outside = [](double shownStart, double actual) {
            return std::max({shownStart - actual, actual - shownStart - kMinute, 0.0});
        };
        if (r.minutesShown) {
            const double off = outside(kMinute * *r.minutesShown, seconds);
            std::printf(", ETE %d min / %.0f s flown (%.0f s outside)", *r.minutesShown, seconds,
                        off);
            EXPECT_LE(off, kTimeShare * seconds) << where;
        }
        if (r.etaShown) {
            const double arrival = std::fmod(r.clockAtRead + seconds, 86400.0);
            const double off = outside(kMinute * *r.etaShown, arrival);
            std::printf(", ETA %04d / %02d%02d:%02d flown (%.0f s outside)",
                        *r.etaShown / 60 * 100 + *r.etaShown % 60,
                        static_cast<int>(arrival / 3600.0),
                        static_cast<int>(std::fmod(arrival, 3600.0) / 60.0),
                        static_cast<int>(std::fmod(arrival, 60.0)), off);
            EXPECT_LE(off, kTimeShare * seconds) << where;
        }
        std::printf("\n");
    }

    std::vector<std::string> names;
};

TEST_P(RoutePointTimesFlight, ThePagesAgreeOnEachPointAheadAndTheFlightComesThereSo) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(flyPastTheLastConstraint())
        << GetParam().name << ": stopped on the leg to " << ident(plan().activeLeg);
    ASSERT_FALSE(readings.empty());
    for (const PointReading& r : readings) {
        if (r.secondsFlown) {
            compare(r);
        }
    }
}

std::string routeName(const testing::TestParamInfo<DescentRoute>& info) {
    return descentRouteTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Routes, RoutePointTimesFlight,
                         testing::ValuesIn(tableRows(std::vector{
                             kDescentPastSeveralLegs, kDescentPastATurn, kLongDescentLeg})),
                         routeName);

} // namespace
} // namespace tavi::test

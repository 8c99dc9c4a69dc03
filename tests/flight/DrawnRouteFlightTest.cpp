// Seeded routes of latitude/longitude fixes typed on ACTIVE FLT PLAN and flown by the autopilot
// in ALT and LNAV, with the flight monitor riding along: course changes of 0 to 175 degrees,
// legs of 2 to 30 nm, 180 to 320 kt, with and without PERF INIT, in still air and 40-kt winds.
#include "cdu/CduKeyCodes.h"
#include "cdu/FmsParser.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Format.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/SweepDraws.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

constexpr double kOriginLatitude = 47.0;
constexpr double kOriginLongitude = 8.0;

struct RouteDraw {
    unsigned seed = 0;
    std::vector<double> changes;
    std::vector<double> lengths;
    double knots = 250.0;
    double altitude = 8000.0;
    bool perfInit = false;
    double windFrom = 0.0;
    double windKnots = 0.0;
    double firstCourse = 0.0;
};

RouteDraw drawRoute(unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> change(0.0, 175.0);
    std::bernoulli_distribution right(0.5);
    std::uniform_real_distribution<double> length(2.0, 30.0);
    std::uniform_real_distribution<double> knots(180.0, 320.0);
    std::uniform_int_distribution<int> thousands(5, 15);
    std::uniform_real_distribution<double> bearing(0.0, 360.0);
    std::bernoulli_distribution half(0.5);
    RouteDraw draw;
    draw.seed = seed;
    draw.firstCourse = bearing(random);
    // The first leg is long enough to capture on; the turns come after it.
    draw.lengths.push_back(length(random) + 6.0);
    for (int turn = 0; turn < 4; ++turn) {
        draw.changes.push_back(right(random) ? change(random) : -change(random));
        draw.lengths.push_back(length(random));
    }
    // A speed faster than the altitude allows under VMO/MMO is flown at its true airspeed higher.
    const CrewLevel level = crewLevel(1000.0 * thousands(random), std::round(knots(random)));
    draw.knots = level.knots;
    draw.altitude = level.altitude;
    draw.perfInit = half(random);
    if (half(random)) {
        draw.windFrom = std::round(bearing(random));
        draw.windKnots = 40.0;
    }
    return draw;
}

class DrawnRouteFlight : public CduFlight, public testing::WithParamInterface<unsigned> {
protected:
    void type(const std::string& text) {
        for (const char c : text) {
            key(virtualKeyOf(c));
        }
    }

    // The fixes of the draw from ZZAA, each typed on the route's
    // empty line of ACTIVE FLT PLAN, then ZZAE; false when one
    // was not taken.
    bool enterRoute(const RouteDraw& draw) {
        double latitude = kOriginLatitude;
        double longitude = kOriginLongitude;
        double course = draw.firstCourse;
        enterRouteEnds("ZZAA", "ZZAE");
        for (std::size_t i = 0; i < draw.lengths.size(); ++i) {
            if (i > 0) {
                course = normalize360(course + draw.changes[i - 1]);
            }
            double nextLatitude = 0.0;
            double nextLongitude = 0.0;
            GcNav(latitude, longitude)
                .destination(course, draw.lengths[i], nextLatitude, nextLongitude);
            // The great circle arrives at the fix on the course opposite the one back.
            course = normalize360(
                GcNav::courseBetween(nextLatitude, nextLongitude, latitude, longitude) + 180.0);
            latitude = nextLatitude;
            longitude = nextLongitude;
            if (!typeOnEmptyLine(FmsParser::formatLatLonCompact(latitude, longitude))) {
                return false;
            }
        }
        return typeOnEmptyLine("ZZAE") && activeFlightPlan.legCount() == draw.lengths.size() + 1;
    }
    // The entry typed on the empty line at the route's end.
    bool typeOnEmptyLine(const std::string& entry) {
        cduKey(kFpl);
        for (int page = 0; page < 6; ++page) {
            for (int32_t line = 1; line <= 3; ++line) {
                if (row(2 * line).rfind("?????", 0) == 0) {
                    type(entry);
                    lineKey(kL1 + line - 1);
                    return true;
                }
            }
            key(kVkPageDown);
        }
        return false;
    }
};

TEST_P(DrawnRouteFlight, IsFlownAlongThePathTheMapDraws) {
    const RouteDraw draw = drawRoute(GetParam());
    flight.simulator().atmosphere.setWind(draw.windFrom, draw.windKnots);
    flight.startInFlight(kOriginLatitude, kOriginLongitude, draw.altitude, draw.firstCourse,
                         draw.knots);
    openCdu();
    ASSERT_TRUE(enterRoute(draw)) << testing::PrintToString(legIdents());
    if (draw.perfInit) {
        confirmPerformance(static_cast<int32_t>(draw.altitude));
    }
    flight.setAltitudePreselect(static_cast<int32_t>(draw.altitude));
    engageLnav();
    const auto crew = [&] {
        flight.holdSpeed(draw.knots);
    };
    ASSERT_TRUE(flight.flyUntil(
        20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; }, crew));
    cduKey(kProg);

    double routeLength = 0.0;
    for (const double leg : draw.lengths) {
        routeLength += leg;
    }
    const double slowest = draw.knots - draw.windKnots;
    const bool flown = flight.flyUntil(
        routeLength / slowest * 3600.0 * 1.5 + 600.0,
        [&] { return activeFlightPlan.activeLeg + 1 >= activeFlightPlan.legCount(); }, crew);
    std::string turns;
    for (const double change : draw.changes) {
        turns += format(" %+.0f", change);
    }
    std::string legs;
    for (const double leg : draw.lengths) {
        legs += format(" %.0f", leg);
    }
    std::printf(
        "route seed %u: turns%s deg, legs%s nm, %.0f kt at %.0f ft, %s, wind %03.0f/%02.0f: "
        "%s\n",
        draw.seed, turns.c_str(), legs.c_str(), draw.knots, draw.altitude,
        draw.perfInit ? "PERF INIT" : "no PERF INIT", draw.windFrom, draw.windKnots,
        flight.monitor.summary().c_str());
    EXPECT_TRUE(flown) << "the route's last fix was never sequenced";
}

INSTANTIATE_TEST_SUITE_P(Sweep, DrawnRouteFlight, testing::ValuesIn(sweepSeeds(20261212u, 3, 40)));

// Wide draws whose legs are drawn as one turn (a short leg after a large change), which LNAV
// left a third of the turn early: 1.14-3.06 nm off the drawn path before.
INSTANTIATE_TEST_SUITE_P(WholeTurnLegs, DrawnRouteFlight,
                         testing::ValuesIn(tableRows(std::vector{20261217u, 20261219u,
                                                                 20261244u})));

// A wide draw whose third leg, 2 nm after a 154-degree turn, is drawn 48 nm round: PROGRESS
// showed the time to the destination below zero (-1+59 with 78.5 nm to go) before.
INSTANTIATE_TEST_SUITE_P(LongPathOnAShortLeg, DrawnRouteFlight, testing::Values(20261279u));

// A wide draw whose turn onto a 17-nm leg at 360 kt over the ground ends 1.5 nm beside it with
// room to rejoin it only at corners before the turn of 152 degrees at its fix: 1.58 nm off the
// drawn path before.
INSTANTIATE_TEST_SUITE_P(CornersBeforeATurn, DrawnRouteFlight, testing::Values(20261302u));

// A draw whose crew holds 278 kt (345 kt true) against VNAV's speeds: its legs were laid out for
// VNAV's speeds until each became active, then for the crew's, and the turn out of the 10-nm leg
// after a 98-degree turn was no longer aimed back over its fix: the route shortened from 98.99 to
// 84.12 nm under the aircraft and VNAV's path left the cruise 1.56 nm from the top of descent
// drawn before.
INSTANTIATE_TEST_SUITE_P(LegsAheadOfAHeldSpeed, DrawnRouteFlight, testing::Values(20261316u));

// A draw of six times the wide table whose 2-nm leg is an S-turn, -71 then +46 degrees, each turn
// drawn wholly on the leg after its fix: rolled into each turn only as its leg became active, the
// aircraft ran 0.2 nm outside the first (0.29 nm off the drawn path) and passed the leg's end 0.92
// nm from its fix (allowance 0.82) before.
INSTANTIATE_TEST_SUITE_P(STurnOnAShortLeg, DrawnRouteFlight, testing::Values(20261399u));

// A draw whose crew holds 308 kt (368 kt true) against VNAV's 240: the 27-nm leg after a reversal
// of 160 degrees, laid out ahead for VNAV's speed, became active with its turn in going on round
// its circle to meet the turn out drawn anew for the crew's speed. Left as drawn for 288 kt true,
// that turn was flown 0.45 nm outside and the next leg's 1.84 nm off the drawn path before.
INSTANTIATE_TEST_SUITE_P(TurnInGoingOn, DrawnRouteFlight, testing::Values(20261409u));

} // namespace
} // namespace tavi::test

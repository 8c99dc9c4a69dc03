// A hold at the active fix, made on HOLDING PATTERN while LNAV is already turning over that fix
// onto the next leg: the aircraft is brought back to the fix on a drawn path, enters the hold
// over the fix and flies the racetrack until EXIT HOLD, at the fix along the route all the while;
// the flight monitor rides along.
#include "cdu/CduKeyCodes.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/CduFlight.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

struct HoldInTurnRow {
    const char* name;
    // Course change at the first fix, degrees, right positive; the route starts north.
    double change;
    double speed;
    double altitude;
    double windFrom;
    double windKnots;
    // How far round its turn over the fix the aircraft is when the crew holds there.
    double shareOfTurn;
    // PERFORMANCE INIT confirmed with the level flown once LNAV flies the route.
    bool performanceInit = false;
};

std::ostream& operator<<(std::ostream& out, const HoldInTurnRow& r) {
    return out << r.name;
}

class HoldAtActiveFixFlight : public CduFlight, public testing::WithParamInterface<HoldInTurnRow> {
protected:
    static constexpr double kLapSeconds = 240.0;

    bool flyUntil(double seconds, const std::function<bool()>& done) {
        return flight.flyUntil(seconds, done, [this] { pilot(); });
    }
    // Holds the speed, and round the hold measures how far the route position lies from its fix.
    void pilot() {
        flight.holdSpeed(speed);
        const FlightPlan& plan = activeFlightPlan;
        if (plan.activeLeg < plan.legCount() && plan.legs[plan.activeLeg].holding.entered != 0) {
            const double fix = plan.legStartDistance(plan.activeLeg + 1);
            worstOffTheFix = std::max(worstOffTheFix, std::fabs(fms().routeDistanceFlown() - fix));
        }
    }
    // Flies on the active leg's last piece, its turn out, until the share of it is flown.
    bool flyIntoTheTurnOverTheFix(double share) {
        const FlightPlan& plan = activeFlightPlan;
        const auto inTurn = [&] {
            const FlightPlanLeg& leg = plan.legs[plan.activeLeg];
            return plan.activeLeg == 0 && !leg.drawnPath().empty() &&
                   leg.segmentIndex + 1 == leg.drawnPath().size() &&
                   leg.drawnPath().back().turnDirection != kSegmentStraight;
        };
        if (!flyUntil(600.0, inTurn)) {
            return false;
        }
        const PathSegment turn = plan.legs[0].drawnPath().back();
        return flyUntil(300.0,
                        [&] {
                            return plan.activeLeg != 0 ||
                                   turn.alongTrack(latitude(), longitude()) >=
                                       share * turn.length();
                        }) &&
               plan.activeLeg == 0;
    }
    double distanceTo(const Waypoint& fix) {
        return GcNav::distanceBetween(latitude(), longitude(), fix.latitude, fix.longitude);
    }

    double speed = 250.0;
    // Nautical miles along the route between the route position and the hold's fix, at most.
    double worstOffTheFix = 0.0;
};

TEST_P(HoldAtActiveFixFlight, BringsTheAircraftBackToTheFixAndHoldsThere) {
    const HoldInTurnRow& r = GetParam();
    speed = r.speed;
    ASSERT_NO_FATAL_FAILURE(startInWindOnTypedRoute(
        typedPositions(routeFixes({{0.0, 10.0}, {r.change, 25.0}, {0.0, 20.0}, {0.0, 20.0}})),
        r.altitude, r.speed, r.windFrom, r.windKnots));
    engageLnav();
    if (r.performanceInit) {
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(r.altitude)));
    }
    ASSERT_TRUE(flyIntoTheTurnOverTheFix(r.shareOfTurn)) << "in the turn over the first fix";
    const FlightPlan& plan = activeFlightPlan;
    const Waypoint fix = plan.legs[0].wpt;
    const std::string nextFix = plan.legs[1].wpt.ident;

    openHoldingPattern(cdu_key::kL2);
    lineKey(cdu_key::kR4);
    ASSERT_EQ(plan.legs[plan.activeLeg].holding.active, 1) << row(8);
    ASSERT_EQ(activeFix(), fix.ident);
    const HoldingPattern& hold = plan.legs[plan.activeLeg].holding;
    ASSERT_TRUE(flyUntil(900.0, [&] { return hold.entered != 0; })) << "the hold entered";
    EXPECT_LT(distanceTo(fix), 0.5) << "entered over its fix";
    std::printf("hold at the active fix in its turn: %.2f nm off the drawn path at worst\n",
                flight.monitor.worstPathDistance());
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.3) << "flown back to it on the drawn path";

    flight.fly(kLapSeconds, [this] { pilot(); });
    EXPECT_EQ(activeFix(), fix.ident) << "still holding";
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.35) << "entered and flown on its drawn path";
    cduKey(cdu_key::kFpl);
    lineKey(cdu_key::kL4);
    EXPECT_TRUE(flyUntil(900.0, [&] { return activeFix() != fix.ident; })) << "the hold is left";
    EXPECT_EQ(activeFix(), nextFix) << "and the route goes on";
    std::printf("hold at the active fix %s: the route position %.3f nm off the fix at worst\n",
                r.name, worstOffTheFix);
    EXPECT_LT(worstOffTheFix, 0.05) << "the route position stays at the fix round the hold";
    std::printf("hold at the active fix %s: %s\n", r.name, flight.monitor.summary().c_str());
}

const HoldInTurnRow kRows[] = {
    {"RightHundredAt280Kt", 100.0, 280.0, 10000.0, 0.0, 0.0, 0.3},
    {"LeftNinetyAt250Kt", -90.0, 250.0, 10000.0, 0.0, 0.0, 0.5},
    {"RightSixtyAt230KtInWind", 60.0, 230.0, 10000.0, 250.0, 30.0, 0.7},
    // After PERFORMANCE INIT the turn under the aircraft was laid out again at a smaller radius,
    // 4.80 to 3.83 nm, and the aircraft was 2.16 nm off its path at once.
    {"RightHundredAtFL200AfterPerformanceInit", 100.0, 280.0, 20000.0, 0.0, 0.0, 0.4, true},
    {"RightHundredAtFL280", 100.0, 280.0, 28000.0, 0.0, 0.0, 0.4},
    {"RightHundredAtFL280AfterPerformanceInit", 100.0, 280.0, 28000.0, 0.0, 0.0, 0.4, true},
    // Made as the wings roll into the turn, the fix 15 degrees left of the nose: the turn back to
    // it, a few degrees, was drawn as if rolled into at once from the right bank. Rolled over
    // late, the aircraft came to the fix banked the other way and flew the entry 0.47 nm outside.
    {"RightSixtyFiveAsTheTurnBegins", 66.0, 260.0, 10000.0, 0.0, 0.0, 0.1},
};

INSTANTIATE_TEST_SUITE_P(Turns, HoldAtActiveFixFlight, testing::ValuesIn(tableRows(kRows)),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

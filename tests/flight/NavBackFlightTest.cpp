// HDG away from the active leg for a while, then back towards it at 45 degrees with NAV armed:
// LNAV, captured a quarter of a mile from its path at an intercept steeper than its own law's,
// turns onto the path along a join drawn from the aircraft and flies it as drawn. PROGRESS's TO
// line, read through the keys as LNAV engages, shows the miles then flown to the fix; the flight
// monitor holds the aircraft to the drawn join and path.
#include "cdu/CduKeyCodes.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/ProgressToLine.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {
namespace {

// Nautical miles flown beyond the straight distance to the fix that no join without a loop needs.
constexpr double kNoLoopNm = 10.0;

struct NavBackCase {
    const char* name;
    // Degrees off the track the crew turns the bug to, right positive, and the minutes flown so.
    double away;
    double minutes;
    double speed;
    double windFrom;
    double windKnots;
    // The leg north flown away from and back to (nm), and the turn at its fix (degrees).
    double legNm = 70.0;
    double turnAtFix = 60.0;
};

class NavBackFlight : public CduFlight, public testing::WithParamInterface<NavBackCase> {
protected:
    void fly(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(GetParam().speed); });
    }
    void setBug(double heading) {
        flight.setHeadingBug(static_cast<int32_t>(std::lround(normalize360(heading))));
    }
};

TEST_P(NavBackFlight, LnavJoinsAlongTheTurnItDrawsAndProgressCountsIt) {
    const NavBackCase& c = GetParam();
    // A leg north, 70 nm long where the crew has room to come back to it after three minutes
    // away, shorter where it comes back near the fix or onto the turn after it.
    const std::vector<TypedLeg> legs{{0.0, 10.0}, {0.0, c.legNm}, {c.turnAtFix, 20.0}};
    // Above 260 kt at 15,000 ft, clear of VMO, as the acting crews fly.
    const double altitude = c.speed > 260.0 ? 15000.0 : 10000.0;
    ASSERT_NO_FATAL_FAILURE(startInWindOnTypedRoute(typedPositions(routeFixes(legs)), altitude,
                                                    c.speed, c.windFrom, c.windKnots));
    engageLnav();
    const auto hold = [this] {
        flight.holdSpeed(GetParam().speed);
    };
    ASSERT_TRUE(flight.flyUntil(
        600.0, [] { return activeFlightPlan.activeLeg == 1; }, hold));
    fly(60.0);
    const double track = flight.headingMagnetic();
    setBug(track + c.away);
    flight.pressKey(kHeadingModeEvent);
    fly(c.minutes * 60.0);
    setBug(track - std::copysign(45.0, c.away));
    flight.pressKey(kNavModeEvent);
    ASSERT_TRUE(flight.flyUntil(
        900.0, [this] { return flight.fd().lateralMode() == FdLateralMode::Lnav; }, hold));

    cduKey(cdu_key::kProg);
    const ProgressToLine line = readProgressToLine(row(2));
    ASSERT_TRUE(line.distance) << line.text;
    const std::string fix = activeFix();
    const Waypoint& to = activeFlightPlan.legs[activeFlightPlan.activeLeg].wpt;
    const double direct =
        GcNav::distanceBetween(latitude(), longitude(), to.latitude, to.longitude);
    double flown = 0.0;
    double lastLatitude = latitude();
    double lastLongitude = longitude();
    for (int step = 0; step < 3600 && activeFix() == fix; ++step) {
        fly(0.5);
        flown += GcNav::distanceBetween(lastLatitude, lastLongitude, latitude(), longitude());
        lastLatitude = latitude();
        lastLongitude = longitude();
    }
    ASSERT_NE(activeFix(), fix) << "the fix reached";
    std::printf("NAV back %s: \"%s\" with %.2f nm then flown, %.2f nm direct; %s\n", c.name,
                line.text.c_str(), flown, direct, flight.monitor.summary().c_str());
    EXPECT_NEAR(*line.distance, flown, 0.2) << line.text;
    // A fix too near to be reached within a reversal is given up for the next leg, not looped
    // round to: 32 nm were flown for a fix 6 nm ahead.
    EXPECT_LT(flown, direct + kNoLoopNm) << line.text;
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

const NavBackCase kNavBackCases[] = {
    NavBackCase{"ThirtyRightForAMinute", 30.0, 1.0, 250.0, 0.0, 0.0},
    NavBackCase{"SixtyLeftForTwoMinutes", -60.0, 2.0, 230.0, 270.0, 30.0},
    NavBackCase{"NinetyRightForThreeMinutes", 90.0, 3.0, 280.0, 120.0, 25.0},
    NavBackCase{"FortyFiveLeftForAMinuteAndAHalf", -45.0, 1.5, 300.0, 30.0, 40.0},
    // Captured on the turn the path begins miles before the fix: the fix passed, the next
    // leg joined; and on that leg's turn in, the fix passed in HDG.
    NavBackCase{"BackOnTheTurnOutOfTheLeg", 60.0, 1.0, 300.0, 120.0, 30.0, 25.0, 100.0},
    NavBackCase{"BackOnTheTurnIntoTheNextLeg", 60.0, 1.0, 300.0, 0.0, 0.0, 22.0, 90.0},
    // Captured 6-10 nm before the fix, too near it for a join onto the leg; at 6 nm the fix
    // lies inside the turn circle and is passed abeam on the join onto the next leg.
    NavBackCase{"BackSixMilesBeforeTheFix", 60.0, 1.0, 300.0, 0.0, 0.0, 28.0, 90.0},
    NavBackCase{"BackTenMilesBeforeTheFix", -60.0, 1.0, 290.0, 0.0, 0.0, 31.0, -100.0},
    NavBackCase{"BackNearTheFixInAWind", -60.0, 1.0, 260.0, 200.0, 20.0, 25.0, -80.0},
};

// The crews that turn away from the same route differ only in how far, how long and how fast.
INSTANTIATE_TEST_SUITE_P(
    Crews, NavBackFlight,
    testing::ValuesIn(tableRowsOfEachKind(kNavBackCases,
                                          [](const NavBackCase& c) {
                                              return std::pair{c.legNm, c.turnAtFix};
                                          })),
    [](const testing::TestParamInfo<NavBackCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

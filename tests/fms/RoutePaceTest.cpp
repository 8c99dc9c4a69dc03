#include "fms/RoutePace.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// From the aircraft at 10 nm: a climb stretch of 10 nm in 100 s, then 10 nm in 200 s (a slower
// descent's miles), and a point behind the last that folds into it.
RoutePace climbThenSlower() {
    RoutePace pace;
    pace.start(10.0);
    pace.add(20.0, 100.0, 50.0);
    pace.add(30.0, 300.0, 60.0);
    pace.add(25.0, 310.0, 62.0);
    return pace;
}

TEST(RoutePace, TimesAndFuelBetweenTwoPointsFollowEachStretchsOwnPace) {
    const RoutePace pace = climbThenSlower();
    const struct {
        const char* what;
        double from, to;
        float time, fuel;
    } cases[] = {
        {"the first stretch", 10.0, 20.0, 100.0f, 50.0f},
        {"across both stretches", 15.0, 25.0, 155.0f, 31.0f},
        {"half the second, the folded point's time at its end", 25.0, 30.0, 105.0f, 6.0f},
        {"past the last point at the last stretch's pace", 30.0, 35.0, 105.0f, 6.0f},
        {"behind the start at the first stretch's pace", 5.0, 10.0, 50.0f, 25.0f},
        {"backwards: nothing", 20.0, 15.0, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        const LegPrediction figure = pace.between(c.from, c.to);
        EXPECT_NEAR(figure.time, c.time, 0.01f) << c.what;
        EXPECT_NEAR(figure.fuel, c.fuel, 0.01f) << c.what;
    }
}

TEST(RoutePace, NoPointPastTheStartGivesNoPace) {
    RoutePace pace;
    EXPECT_TRUE(pace.empty());
    pace.start(10.0);
    EXPECT_TRUE(pace.empty());
    pace.add(10.0, 5.0, 1.0);
    EXPECT_TRUE(pace.empty()) << "a speed change's fuel at the start has no miles";
    pace.add(12.0, 25.0, 2.0);
    EXPECT_FALSE(pace.empty());
    EXPECT_NEAR(pace.between(10.0, 12.0).time, 20.0f, 0.01f);
}

} // namespace
} // namespace tavi::test

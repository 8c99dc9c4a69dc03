#include "fms/ClimbThrust.h"

#include "fms/FmsPerf.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavi {
namespace {

constexpr float kPartThrust = 34.0f / 44.0f;

ClimbThrust::Frame climbingInSpeed(float share) {
    ClimbThrust::Frame frame;
    frame.airborne = true;
    frame.climbingInSpeed = true;
    frame.leverShare = share;
    return frame;
}

// Level at a constraint, the levers holding the speed well short of where the climb set them.
ClimbThrust::Frame levelInTheClimb() {
    ClimbThrust::Frame frame;
    frame.airborne = true;
    frame.leverShare = 0.5f;
    return frame;
}

TEST(ClimbThrust, AClimbNotBegunOnTheLeversIsTheDetents) {
    ClimbThrust thrust;
    thrust.update(levelInTheClimb());
    EXPECT_FALSE(thrust.onTheLevers());
    EXPECT_EQ(thrust.leverShare(), FmsPerf::kDetentShare);
}

// Levelled within the climb the levers hold the speed: the climb ahead goes on at the share it
// was flown on, and the levers moved in the next climb in SPD give the new one.
TEST(ClimbThrust, ALevelOffWithinTheClimbKeepsTheLeversTheClimbWasFlownOn) {
    ClimbThrust thrust;
    thrust.update(climbingInSpeed(kPartThrust));
    thrust.update(levelInTheClimb());
    EXPECT_TRUE(thrust.onTheLevers());
    EXPECT_EQ(thrust.leverShare(), kPartThrust);
    thrust.update(climbingInSpeed(0.9f));
    EXPECT_EQ(thrust.leverShare(), 0.9f);
}

// What ends the climb flown on the levers: the climb predicted next is the detent's.
TEST(ClimbThrust, TheClimbOnTheLeversEndsAtTheCruiseTheDescentTheGroundOrAnotherClimbMode) {
    ClimbThrust::Frame cruise = levelInTheClimb();
    cruise.climbOver = true;
    ClimbThrust::Frame landed;
    ClimbThrust::Frame inVs = levelInTheClimb();
    inVs.climbingOtherwise = true;
    for (const ClimbThrust::Frame& ending : std::vector{cruise, landed, inVs}) {
        ClimbThrust thrust;
        thrust.update(climbingInSpeed(kPartThrust));
        thrust.update(ending);
        EXPECT_FALSE(thrust.onTheLevers());
        EXPECT_EQ(thrust.leverShare(), FmsPerf::kDetentShare);
        thrust.update(levelInTheClimb());
        EXPECT_FALSE(thrust.onTheLevers()) << "nothing is kept past the end";
    }
}

} // namespace
} // namespace tavi

/*
 * Checks ConfirmationTimer on 55 ms frames. update records each frame's condition with the frame
 * time, and heldFor reports whether the condition has been true without a break for at least a
 * delay since the frame where it turned true. A false frame restarts the count. The elapsed time
 * must stay right when the millisecond clock wraps past its maximum.
 */
#include "core/ConfirmationTimer.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tavi {
namespace {

constexpr uint32_t kFrameMs = 55;
constexpr uint32_t kDelayMs = 2000;

// The condition held from `start` on, frame by frame; the first frame at which it has held for
// the delay.
uint32_t firstConfirmedFrame(ConfirmationTimer& timer, uint32_t start) {
    uint32_t now = start;
    timer.update(true, now);
    // Steps one frame at a time until the timer confirms, so the result is the first frame that
    // does.
    while (!timer.heldFor(now, kDelayMs)) {
        now += kFrameMs;
        timer.update(true, now);
    }
    return now;
}

TEST(ConfirmationTimerTest, ConfirmsOnceTheConditionHasHeldForTheDelay) {
    ConfirmationTimer timer;
    EXPECT_FALSE(timer.heldFor(0, 0)) << "a condition never seen has not held";
    const uint32_t start = 1000;
    const uint32_t confirmed = firstConfirmedFrame(timer, start);
    // From 1000 the frames fall at 1000 + 55k. The first with 55k ≥ 2000 is k = 37, at 3035,
    // within one frame past the delay.
    EXPECT_GE(confirmed - start, kDelayMs);
    EXPECT_LT(confirmed - start, kDelayMs + kFrameMs);
    EXPECT_EQ(timer.since(), start) << "the time of the frame where it became true";
    EXPECT_TRUE(timer.heldFor(start + kDelayMs, kDelayMs)) << "exactly the delay is enough";
    EXPECT_FALSE(timer.heldFor(start + kDelayMs - 1, kDelayMs));
}

TEST(ConfirmationTimerTest, ABreakStartsTheTimeAgain) {
    ConfirmationTimer timer;
    // True at 0 and 1945, then false at 2000, so the time held restarts at 2055. At 4000 it has
    // held 1945 ms, and at 4055 exactly 2000.
    timer.update(true, 0);
    timer.update(true, kDelayMs - kFrameMs);
    timer.update(false, kDelayMs);
    EXPECT_FALSE(timer.holding());
    EXPECT_FALSE(timer.heldFor(kDelayMs, kDelayMs));
    timer.update(true, kDelayMs + kFrameMs);
    EXPECT_EQ(timer.since(), kDelayMs + kFrameMs);
    EXPECT_FALSE(timer.heldFor(2 * kDelayMs, kDelayMs));
    EXPECT_TRUE(timer.heldFor(2 * kDelayMs + kFrameMs, kDelayMs));
}

TEST(ConfirmationTimerTest, HoldsAcrossTheWrapOfTheFrameClock) {
    ConfirmationTimer timer;
    // Starting 1000 ms before the maximum, the confirming frame lies past the wrap. Its unsigned
    // difference from the start still gives the time held.
    const uint32_t start = UINT32_MAX - kDelayMs / 2;
    const uint32_t confirmed = firstConfirmedFrame(timer, start);
    EXPECT_LT(confirmed, start) << "the clock wrapped";
    EXPECT_GE(static_cast<uint32_t>(confirmed - start), kDelayMs);
    EXPECT_LT(static_cast<uint32_t>(confirmed - start), kDelayMs + kFrameMs);
}

} // namespace
} // namespace tavi

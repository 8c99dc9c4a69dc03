#include "core/ChangeLatch.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavi {
namespace {

TEST(ChangeLatchTest, ReportsTheFramesWhereAFlagChanges) {
    const std::vector<bool> frames{false, true, true, false, false, true};
    const std::vector<bool> changes{false, true, false, true, false, true};
    bool flag = false;
    bool changed = true;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        latch(flag, changed, frames[i]);
        EXPECT_EQ(flag, frames[i]) << "frame " << i;
        EXPECT_EQ(changed, changes[i]) << "frame " << i;
    }
}

TEST(ChangeLatchTest, AReadingChangesByAnyStepAndNotBySignOfZero) {
    float reading = 0.0f;
    bool changed = false;
    latch(reading, changed, 1e-7f);
    EXPECT_TRUE(changed);
    latch(reading, changed, 1e-7f);
    EXPECT_FALSE(changed);
    latch(reading, changed, 0.0f);
    latch(reading, changed, -0.0f);
    EXPECT_FALSE(changed);
}

// A reading kept as a float and computed in double compares as the float it is stored as;
// compared in double, 0.1 would differ from its float in every frame.
TEST(ChangeLatchTest, ComparesTheValueAsItIsStored) {
    float reading = 0.0f;
    bool changed = false;
    latch(reading, changed, 0.1);
    EXPECT_TRUE(changed);
    latch(reading, changed, 0.1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(reading, 0.1f);
}

} // namespace
} // namespace tavi

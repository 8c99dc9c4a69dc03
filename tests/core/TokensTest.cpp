/*
 * Tests the token table that FsTokensReader refreshes from the simulator panel and the on-demand
 * SimVar reads. A refresh looks up every token id outside some skipped ranges and keeps the
 * previous reading of each. A module frame refreshes the table before anything uses it. Switch
 * readings that are not finite numbers keep the last on or off state, both in the table and in
 * SimVar.
 */
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>
#include <limits>

namespace tavi::test {
namespace {

TEST(TokensTest, RefreshLooksUpEveryTokenOutsideTheSkippedRanges) {
    ModuleHarness module;
    sim::Panel& panel = module.simulator.panel;
    // The ids sit on both sides of the edges of the skipped ranges. Each is set to id + 0.5, so a
    // read value shows which id it came from.
    for (int id : {0, 126, 127, 266, 267, 545, 546, 900, 908}) {
        panel.setToken(id, id + 0.5);
    }
    FsTokensReader tokens;
    const int before = panel.tokenLookups();
    tokens.refresh();
    // The exact number of lookups pins the size of the skipped ranges, so widening or narrowing
    // one changes this count.
    EXPECT_EQ(panel.tokenLookups() - before, 429);
    for (int id : {0, 126, 267, 546, 908}) {
        EXPECT_EQ(tokens.value(id), id + 0.5) << id;
    }
    for (int id : {127, 266, 545, 900}) {
        // These ids were set on the panel but lie in skipped ranges, so the table never reads them
        // and they stay at 0.
        EXPECT_EQ(tokens.value(id), 0.0) << id;
    }
    panel.setToken(kEngineSelectionToken, 3.0);
    tokens.refresh();
    EXPECT_EQ(tokens.value(kEngineSelectionToken), 3.0);
    // The previous value 126.5 is the reading from the first refresh, which the loop set at id
    // 126. Each record keeps the reading from the refresh before.
    EXPECT_EQ(tokens.records[kEngineSelectionToken].previousValue, 126.5);
}

TEST(TokensTest, FrameRefreshesTheTableFirst) {
    ModuleHarness module;
    module.startModule();
    module.simulator.panel.setToken(kOnGroundToken, 1.0);
    // One step is enough for the new on-ground value to be visible, because the frame refreshes
    // the table before anything reads it.
    module.simulator.step();
    EXPECT_EQ(module.aircraft().tokens.value(kOnGroundToken), 1.0);
}

TEST(TokensTest, SimVarReadsItsVariableOnlyWhenAsked) {
    ModuleHarness module;
    module.simulator.panel.setVariable("GENERAL ENG RPM", 2, 2200.0);
    SimVar rpm("GENERAL ENG RPM", "rpm", 2);
    // Building a SimVar does not read the panel; only read() fetches the value, and the index
    // chooses which engine's variable is read.
    EXPECT_EQ(rpm.value, 0.0);
    EXPECT_EQ(rpm.read(), 2200.0);
    SimVar other("GENERAL ENG RPM", "rpm", 1);
    EXPECT_EQ(other.read(), 0.0);
}

// Each row is read after a token that read on: a reading that is no number keeps the switch on,
// and after one that read off it keeps it off.
TEST(TokensTest, ASwitchThatReadsNoNumberKeepsItsLastState) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct {
        double reading;
        bool onAfterOn;
        bool onAfterOff;
    } cases[] = {
        {kNaN, true, false}, {kInfinity, true, false}, {-kInfinity, true, false},
        {0.0, false, false}, {1.0, true, true},        {-1.0, true, true},
        {1e30, true, true},
    };
    ModuleHarness module;
    sim::Panel& panel = module.simulator.panel;
    FsTokensReader tokens;
    SimVar pitotHeat("PITOT HEAT", "bool");
    for (const auto& row : cases) {
        for (const bool before : {true, false}) {
            // The "before" state is set and read once first, so both the table and the SimVar have
            // a last state to fall back on.
            panel.setToken(kOnGroundToken, before ? 1.0 : 0.0);
            panel.setVariable("PITOT HEAT", 0, before ? 1.0 : 0.0);
            tokens.refresh();
            pitotHeat.readOn();
            panel.setToken(kOnGroundToken, row.reading);
            panel.setVariable("PITOT HEAT", 0, row.reading);
            tokens.refresh();
            const bool expected = before ? row.onAfterOn : row.onAfterOff;
            EXPECT_EQ(tokens.isOn(kOnGroundToken), expected) << row.reading << " after " << before;
            EXPECT_EQ(pitotHeat.readOn(), expected) << row.reading << " after " << before;
        }
    }
}

} // namespace
} // namespace tavi::test

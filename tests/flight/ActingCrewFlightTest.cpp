// Generated routes flown in ALT and LNAV while the crew acts on them at random moments: DIRECT TO
// the fix ahead, the fix ahead deleted, a fix inserted ahead, HDG away and NAV back, a speed
// change, PERFORMANCE INIT confirmed in cruise. PROGRESS's TO line, read through the keys after
// every action and every 20 s, shows what the aircraft then flies to the fix, never stands still
// while it moves and never goes below zero; the flight monitor rides along.
#include "support/ActingCrew.h"
#include "support/SweepDraws.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

const std::vector<CrewAction> kActions{
    CrewAction::DirectToAhead, CrewAction::DeleteFixAhead,  CrewAction::HeadingAwayAndNavBack,
    CrewAction::SpeedChange,   CrewAction::PerformanceInit, CrewAction::InsertFixAhead};

class ActingCrewSweepFlightTest : public ActingCrewFlight,
                                  public testing::WithParamInterface<unsigned> {};

TEST_P(ActingCrewSweepFlightTest, ProgressShowsWhatIsFlownAfterEveryAction) {
    const ActingCrewDraw draw = drawActingCrewFlight(GetParam(), kActions);
    flyDraw(draw);
    printFigures(draw);
    expectFigures();
}

std::vector<unsigned> drawnSeeds(int count) {
    std::vector<unsigned> seeds;
    for (int i = 0; i < count; ++i) {
        seeds.push_back(20261401u + static_cast<unsigned>(i));
    }
    return seeds;
}

// Flown in every run: a speed change, PERFORMANCE INIT and a fix inserted (20261446); a fix
// deleted, HDG away and NAV back, and a fix inserted (20261512); DIRECT TO, a speed change and a
// fix inserted (20261548).
const unsigned kEveryRunSeeds[] = {20261446u, 20261512u, 20261548u};

INSTANTIATE_TEST_SUITE_P(EveryRun, ActingCrewSweepFlightTest,
                         testing::ValuesIn(tableRows(kEveryRunSeeds)),
                         [](const auto& info) { return std::to_string(info.param); });

// The wide table's draws, none in the default run.
INSTANTIATE_TEST_SUITE_P(Sweep, ActingCrewSweepFlightTest,
                         testing::ValuesIn(drawnSeeds(sweepDraws(0, 200))),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
} // namespace tavi::test

#include "cdu/CduKeyCodes.h"
#include "cdu/CduScreen.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/StoredFplPage.h"
#include "fms/GlobalFlightPlans.h"
#include "support/ProcedureSession.h"
#include "support/SweepDraws.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// A plan the crew typed on ACTIVE FLT PLAN: none, the two ends, or the ends with a fix and an
// airway from it between them.
struct SweptPlan {
    const char* name;
    bool hasEnds;
    bool hasRoute;
};

const SweptPlan kSweptPlans[] = {
    {"Empty", false, false},
    {"Short", true, false},
    {"Long", true, true},
};

// Pad texts a crew types: nothing, the delete keyword, idents of a fix, an airport and none,
// numbers, courses, winds, a speed/altitude pair and pattern keywords.
const char* const kPads[] = {"",    "*DELETE*", "P",         "ZZAD", "XQZ",         "0",
                             "045", "270/10",   "250/FL120", "-5",   "*INTERCEPT*", "*HOLD*"};

const int32_t kSweptKeys[] = {cdu_key::kL1,   cdu_key::kL2,  cdu_key::kL3, cdu_key::kL4,
                              cdu_key::kR1,   cdu_key::kR2,  cdu_key::kR3, cdu_key::kR4,
                              cdu_key::kNext, cdu_key::kPrev};

// Every page and sub-page of the CDU, with each pad and each key, on an empty, a short and a long
// plan, on the ground and in flight; and each page drawn with the plan's line selected anywhere
// from before the first leg to past the last one, as a flight saved on a longer plan or a plan
// changed under the page leaves it. No page may read a leg, a line or a record that is not there
// (the sanitized run sees every read past a list), nor show a value that is no number.
class EveryPageSweep : public ProcedureSession, public testing::WithParamInterface<int> {
protected:
    void typePlan(const SweptPlan& plan) {
        if (!plan.hasEnds) {
            return;
        }
        enterRouteEnds("ZZAA", "ZZAD");
        ASSERT_TRUE(activeFlightPlan.hasOriginAndDestination());
        if (plan.hasRoute) {
            typeThenPress("P", cdu_key::kL2);
            typeThenPress("A1.S", cdu_key::kL3);
            ASSERT_GE(activeFlightPlan.legCount(), 4u);
        }
    }

    void takeOff() {
        module.simulator.placeInFlight(47.0, 8.0, 6000.0, 45.0, 210.0);
        for (int frame = 0; frame < 5; ++frame) {
            module.simulator.step();
        }
    }

    void expectNumbersShown(int32_t page, const char* when) {
        fms().drawPage();
        for (int32_t r = 0; r < CduScreen::kRows; ++r) {
            const std::string text = row(r);
            EXPECT_EQ(text.find("nan"), std::string::npos)
                << "page " << page << when << ": " << text;
            EXPECT_EQ(text.find("inf"), std::string::npos)
                << "page " << page << when << ": " << text;
        }
    }

    // The plan pages' selected lines, as a saved flight brings them back.
    void selectLine(int32_t line) {
        fms().activeFplPage().selectedLine = line;
        fms().storedFplPage().selectedLine = line;
    }

    // Each page starts from the plan the crew typed: a key that erases the plan on one page must
    // not leave the later pages only the empty plan to show. Each key is pressed with one of the
    // selected lines in turn, with every one of them under TAVI_SWEEP=wide.
    void sweep(const SweptPlan& plan) {
        const FlightPlan typed = activeFlightPlan;
        const auto legs = static_cast<int32_t>(typed.legCount());
        const std::vector<int32_t> lines = {0, 1, 2, legs, legs + 1, legs + 4};
        const bool everyLine = sweepDraws(1, 2) > 1;
        std::size_t turn = 0;
        for (int32_t page = 0; page < cdu_page::kCount; ++page) {
            activeFlightPlan = typed;
            for (int32_t subPage = 1; subPage <= 3; ++subPage) {
                for (const int32_t line : lines) {
                    fms().setPage(page, subPage);
                    selectLine(line);
                    expectNumbersShown(page, " on a selected line");
                }
                for (const char* pad : kPads) {
                    for (const int32_t key : kSweptKeys) {
                        for (std::size_t i = 0; i < (everyLine ? lines.size() : 1); ++i) {
                            fms().setPage(page, subPage);
                            selectLine(lines[(turn++) % lines.size()]);
                            fms().setScratchpad(pad);
                            fms().pressKey(key);
                            fms().drawPage();
                        }
                    }
                }
            }
            expectNumbersShown(page, plan.name);
        }
    }
};

TEST_P(EveryPageSweep, NoPageReadsPastAPlanOnTheGround) {
    const SweptPlan& plan = kSweptPlans[GetParam()];
    typePlan(plan);
    sweep(plan);
}

TEST_P(EveryPageSweep, NoPageReadsPastAPlanInFlight) {
    const SweptPlan& plan = kSweptPlans[GetParam()];
    typePlan(plan);
    takeOff();
    sweep(plan);
}

INSTANTIATE_TEST_SUITE_P(Plans, EveryPageSweep, testing::Range(0, 3),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(kSweptPlans[info.param].name);
                         });

} // namespace
} // namespace tavi::test

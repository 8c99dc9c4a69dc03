#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Format.h"
#include "fms/GlobalFlightPlans.h"
#include "support/LegEntries.h"
#include "support/ProcedureSession.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// ZZAA to ZZAD over P and Q, the crew at the CDU on the ground. Every key is watched: a key after
// which the crew's entries in the legs differ must have been counted by the plan as a change.
class CrewLegChange : public ProcedureSession {
public:
    CrewLegChange() {
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        fms().flightConfig.isSpecialMission = true;
    }

    // The key (or the text and the key), watched.
    void key(int32_t line) {
        watched([&] { lineKey(line); }, format("line key %d", line));
    }
    void typed(const std::string& text, int32_t line) {
        watched([&] { typeThenPress(text, line); }, text + format(" onto line key %d", line));
    }
    void deleted(int32_t line) {
        watched([&] { deleteWith(line); }, format("DELETE onto line key %d", line));
    }
    void page(int32_t pageKeyCode) {
        watched([&] { pageKey(pageKeyCode); }, format("page key %d", pageKeyCode));
    }
    // No CDU key types "*": the keyword goes into the pad as PATTERNS puts it there.
    void keyword(const std::string& text, int32_t line) {
        fms().setScratchpad(text);
        key(line);
    }
    // PATTERNS' prompt onto P's line (L2), from ACTIVE FLT PLAN in DIR mode.
    void patternOnP(int32_t patternKey, int32_t shown) {
        page(kDir);
        key(kL4);
        key(patternKey);
        key(kL2);
        ASSERT_EQ(shownPage(), shown);
    }

    const FlightPlan& plan() const { return activeFlightPlan; }
    int32_t shownPage() { return fms().currentPage; }

    std::vector<std::string> uncounted;

private:
    void watched(const std::function<void()>& press, const std::string& what) {
        const std::vector<LegEntries> before = legEntries(plan());
        const uint64_t count = plan().lastChange().count;
        press();
        if (legEntries(plan()) != before && plan().lastChange().count == count) {
            uncounted.push_back(what);
        }
    }
};

// The last key of a row changes the crew's entries: the plan counts it in the frame it is
// pressed, for the crew's reason; no key before it changed a leg uncounted either.
struct CrewKeyRow {
    const char* name;
    // The keys before the last one.
    std::function<void(CrewLegChange&)> before;
    std::function<void(CrewLegChange&)> last;
    PlanChangeReason reason;
};

void PrintTo(const CrewKeyRow& row, std::ostream* out) {
    *out << row.name;
}

class CrewKeys : public CrewLegChange, public testing::WithParamInterface<CrewKeyRow> {};

TEST_P(CrewKeys, ChangeTheLegsOnlyThroughThePlanForTheCrewsReason) {
    const CrewKeyRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(row.before(*this));
    const std::vector<LegEntries> before = legEntries(plan());
    const uint64_t count = plan().lastChange().count;
    ASSERT_NO_FATAL_FAILURE(row.last(*this));
    EXPECT_NE(legEntries(plan()), before) << "the key changed no leg";
    EXPECT_GT(plan().lastChange().count, count) << "the key's change not counted in its frame";
    EXPECT_EQ(plan().lastChange().reason, row.reason);
    EXPECT_EQ(uncounted, std::vector<std::string>{}) << "keys that changed legs uncounted";
}

// An orbit of 5.5 nm activated at P, the aircraft's first fix, and ORBIT shown again.
void activeOrbitAtP(CrewLegChange& crew) {
    crew.patternOnP(kR2, cdu_page::kOrbit);
    crew.typed("5.5", kR1);
    crew.key(kR4);
    crew.patternOnP(kR2, cdu_page::kOrbit);
}

void activeHoldAtP(CrewLegChange& crew) {
    crew.patternOnP(kL1, cdu_page::kHoldingPattern);
    crew.key(kR4);
    crew.patternOnP(kL1, cdu_page::kHoldingPattern);
}

void nothingBefore(CrewLegChange&) {}

const CrewKeyRow kCrewKeyRows[] = {
    {"OrbitRadiusOnAnActiveOrbit", activeOrbitAtP, [](CrewLegChange& c) { c.typed("8.0", kR1); },
     PlanChangeReason::Edit},
    {"OrbitSpeedOnAnActiveOrbit", activeOrbitAtP, [](CrewLegChange& c) { c.typed("200", kR2); },
     PlanChangeReason::Edit},
    {"OrbitDirectionOnAnActiveOrbit", activeOrbitAtP, [](CrewLegChange& c) { c.key(kR3); },
     PlanChangeReason::Edit},
    {"OrbitClear", activeOrbitAtP, [](CrewLegChange& c) { c.key(kL4); }, PlanChangeReason::Edit},
    {"OrbitRadiusBeforeActivate", [](CrewLegChange& c) { c.patternOnP(kR2, cdu_page::kOrbit); },
     [](CrewLegChange& c) { c.typed("5.5", kR1); }, PlanChangeReason::Edit},
    {"HoldPrepared", nothingBefore,
     [](CrewLegChange& c) { c.patternOnP(kL1, cdu_page::kHoldingPattern); },
     PlanChangeReason::Hold},
    {"HoldClear", activeHoldAtP, [](CrewLegChange& c) { c.key(kL4); }, PlanChangeReason::Hold},
    {"ProcedureTurnPrepared", nothingBefore,
     [](CrewLegChange& c) { c.patternOnP(kR1, cdu_page::kProcedureTurn); },
     PlanChangeReason::Procedure},
    {"ProcedureTurnAngle", [](CrewLegChange& c) { c.patternOnP(kR1, cdu_page::kProcedureTurn); },
     [](CrewLegChange& c) { c.typed("R60", kL2); }, PlanChangeReason::Procedure},
    {"Flyover",
     [](CrewLegChange& c) {
         c.page(kDir);
         c.key(kL4);
         c.key(kL2);
     },
     [](CrewLegChange& c) { c.key(kL2); }, PlanChangeReason::Edit},
    {"InterceptOnHeading",
     [](CrewLegChange& c) {
         c.page(kDir);
         c.keyword("*INTERCEPT*", kL3);
         ASSERT_EQ(c.shownPage(), cdu_page::kIntercept);
         c.key(kR1);
         c.typed("045T", kR3);
     },
     [](CrewLegChange& c) { c.key(kR4); }, PlanChangeReason::Edit},
    {"AltitudeConstraint", nothingBefore, [](CrewLegChange& c) { c.typed("8000", kR2); },
     PlanChangeReason::Edit},
    {"ConstraintDeleted", [](CrewLegChange& c) { c.typed("8000", kR2); },
     [](CrewLegChange& c) { c.deleted(kR2); }, PlanChangeReason::Edit},
};

INSTANTIATE_TEST_SUITE_P(Cdu, CrewKeys, testing::ValuesIn(kCrewKeyRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

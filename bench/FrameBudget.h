#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace tavi::bench {

// The simulator's frame: 18 a second.
inline constexpr double kFrameBudgetSeconds = 1.0 / 18.0;

// The processor time this thread has used, the time the benchmark library measures by default.
inline double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The share of the frame one pass of a benchmark's loop takes, printed as a plain fraction
// (budget_fraction=0.04474 for 4.5 % of the frame) in the benchmark's label: a counter would print
// it with a unit or a metric prefix. Made just before the loop, counted just after it.
class FrameBudget {
public:
    FrameBudget() : start(threadSeconds()) {}

    void count(benchmark::State& state) const {
        const double fraction = (threadSeconds() - start) /
                                (static_cast<double>(state.iterations()) * kFrameBudgetSeconds);
        char label[40];
        std::snprintf(label, sizeof label, "budget_fraction=%.4g", fraction);
        state.SetLabel(label);
    }

private:
    double start;
};

} // namespace tavi::bench

#pragma once

#include <cstdlib>
#include <cstring>

namespace tavi::test {

// How many seeded draws a closed-loop sweep flies: a few in every run, the wide table when the
// test runs with TAVI_SWEEP=wide (the ctest entries labelled "wide", which CI leaves out:
// `ctest --preset wide`).
inline int sweepDraws(int everyRun, int wide) {
    const char* sweep = std::getenv("TAVI_SWEEP");
    return sweep != nullptr && std::strcmp(sweep, "wide") == 0 ? wide : everyRun;
}

} // namespace tavi::test

#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace tavi::test {

// How many seeded draws a closed-loop sweep flies: a few in every run, the wide table when the
// test runs with TAVI_SWEEP=wide (the ctest entries labelled "wide", which CI leaves out:
// `ctest --preset wide`), three times the wide table with TAVI_SWEEP=wider (draws past the wide
// table's, to look a little further than it; no ctest entry), and the first draw only with
// TAVI_SWEEP=one (the sanitized flights, which look for memory faults, not for the draws'
// spread).
inline int sweepDraws(int everyRun, int wide) {
    const char* sweep = std::getenv("TAVI_SWEEP");
    if (sweep == nullptr) {
        return everyRun;
    }
    if (std::strcmp(sweep, "wide") == 0) {
        return wide;
    }
    if (std::strcmp(sweep, "wider") == 0) {
        return wide * 3;
    }
    return std::strcmp(sweep, "one") == 0 ? std::min(everyRun, 1) : everyRun;
}

// TAVI_SWEEP=one: the sanitized flights.
inline bool firstDrawsOnly() {
    const char* sweep = std::getenv("TAVI_SWEEP");
    return sweep != nullptr && std::strcmp(sweep, "one") == 0;
}

// The rows of a table of long flights: every one, or the first only with TAVI_SWEEP=one (the
// rows differ in the route, speed and wind flown, not in the code that flies them).
template <class Rows>
auto tableRows(const Rows& rows) {
    std::vector flown(std::begin(rows), std::end(rows));
    if (firstDrawsOnly() && flown.size() > 1) {
        flown.erase(std::next(flown.begin()), flown.end());
    }
    return flown;
}

// The rows of a table flown only in the wide tables: all of them there (TAVI_SWEEP=wider flies
// them once, as it has no more), none in every run.
template <class Rows>
auto wideTableRows(const Rows& rows) {
    std::vector flown(std::begin(rows), std::end(rows));
    if (sweepDraws(0, 1) == 0) {
        flown.clear();
    }
    return flown;
}

// The rows of a table of long flights that holds more than one kind of flight: every one, or the
// first of each kind with TAVI_SWEEP=one. `kindOf` maps a row to a value that tells its kind.
template <class Rows, class KindOf>
auto tableRowsOfEachKind(const Rows& rows, KindOf kindOf) {
    std::vector flown(std::begin(rows), std::end(rows));
    if (!firstDrawsOnly()) {
        return flown;
    }
    std::vector<decltype(kindOf(flown.front()))> kinds;
    std::erase_if(flown, [&](const auto& row) {
        const auto kind = kindOf(row);
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
            return true;
        }
        kinds.push_back(kind);
        return false;
    });
    return flown;
}

} // namespace tavi::test

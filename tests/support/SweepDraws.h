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
// table's, to look a little further than it; no ctest entry), six times with TAVI_SWEEP=widest
// (of which a table of seeded draws flies only those past the wider table's, see sweepDrawRange;
// no ctest entry), and the first draw only with TAVI_SWEEP=one (the sanitized flights, which look
// for memory faults, not for the draws' spread).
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
    if (std::strcmp(sweep, "widest") == 0) {
        return wide * 6;
    }
    return std::strcmp(sweep, "one") == 0 ? std::min(everyRun, 1) : everyRun;
}

// The numbers of the draws a table of seeded draws flies, first included, end not: from the first
// draw on, but with TAVI_SWEEP=widest only those the wider table has not flown.
struct SweepDrawRange {
    int first = 0;
    int end = 0;

    bool flies(int draw) const { return draw >= first && draw < end; }
};

inline SweepDrawRange sweepDrawRange(int everyRun, int wide) {
    const char* sweep = std::getenv("TAVI_SWEEP");
    const int end = sweepDraws(everyRun, wide);
    const bool widest = sweep != nullptr && std::strcmp(sweep, "widest") == 0;
    return {widest ? wide * 3 : 0, end};
}

// The seeds of the draws sweepDrawRange gives, draw n seeded `first + n`.
inline std::vector<unsigned> sweepSeeds(unsigned first, int everyRun, int wide) {
    const SweepDrawRange range = sweepDrawRange(everyRun, wide);
    std::vector<unsigned> seeds;
    for (int draw = range.first; draw < range.end; ++draw) {
        seeds.push_back(first + static_cast<unsigned>(draw));
    }
    return seeds;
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
// them once, as it has no more, and TAVI_SWEEP=widest none), none in every run.
template <class Rows>
auto wideTableRows(const Rows& rows) {
    std::vector flown(std::begin(rows), std::end(rows));
    if (!sweepDrawRange(0, 1).flies(0)) {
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

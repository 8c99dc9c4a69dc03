/*
 * Keeps the predicted seconds and pounds at rising route distances and reads them back by
 * straight-line interpolation between marks. start must run first, since add ignores calls until a
 * mark exists.
 */
#include "fms/RoutePace.h"

#include <algorithm>
#include <iterator>

namespace tavi {

void RoutePace::start(double routeDistance) {
    marks.clear();
    marks.push_back({routeDistance, 0.0, 0.0});
}

void RoutePace::add(double routeDistance, double time, double fuel) {
    if (marks.empty()) {
        return;
    }
    const Mark& last = marks.back();
    // Clamping to the last mark keeps distance, time and fuel non-decreasing, which the binary
    // search in at relies on.
    const Mark mark{std::max(routeDistance, last.distance), std::max(time, last.time),
                    std::max(fuel, last.fuel)};
    // Pieces of no length (a speed change's fuel at the top of climb) fold into the point.
    if (mark.distance <= last.distance) {
        marks.back() = mark;
        return;
    }
    marks.push_back(mark);
}

RoutePace::Mark RoutePace::at(double distance) const {
    if (marks.empty()) {
        return {distance, 0.0, 0.0};
    }
    if (marks.size() == 1) {
        return marks.front();
    }
    // Searching only from the second to the last mark makes after always a real mark with one
    // before it; with marks at 0, 10 and 20 nm, 25 nm gives a = 10, b = 20, share 1.5
    // (extrapolated). Distances differ strictly, so the division is safe.
    const auto after =
        std::upper_bound(marks.begin() + 1, marks.end() - 1, distance,
                         [](double d, const Mark& mark) { return d < mark.distance; });
    const Mark& a = *std::prev(after);
    const Mark& b = *after;
    const double share = (distance - a.distance) / (b.distance - a.distance);
    return {distance, a.time + share * (b.time - a.time), a.fuel + share * (b.fuel - a.fuel)};
}

LegPrediction RoutePace::between(double from, double to) const {
    const Mark a = at(from);
    // A reversed range reads as zero distance rather than negative.
    const Mark b = at(std::max(to, from));
    LegPrediction figure;
    figure.time = static_cast<float>(std::max(b.time - a.time, 0.0));
    figure.fuel = static_cast<float>(std::max(b.fuel - a.fuel, 0.0));
    figure.distance = static_cast<float>(b.distance - a.distance);
    return figure;
}

} // namespace tavi

// The top of climb the predictions place, watched through the last minutes of a climb: once the
// aircraft nears its cruise level the top stands still up to the moment VNAV counts the cruise
// reached. Timed by the climb tables alone, it stood just ahead of an aircraft in ASEL's capture
// and moved 3-5 nm at each prediction until the aircraft levelled.
#pragma once

#include <algorithm>
#include <deque>
#include <utility>

namespace tavi::test {

class LevelOffTopWatch {
public:
    // Seconds before the level-off over which the top is held still, and the nautical miles it
    // may move within them: the predictions' minute apart, each from where the aircraft is.
    static constexpr double kWindowSeconds = 120.0;
    static constexpr double kAllowanceNm = 1.0;

    // Once a frame: the simulator's seconds, whether VNAV still climbs to the cruise with the
    // predictions made, and the top of climb's distance along the route (nm).
    void observe(double now, bool climbing, double topOfClimb) {
        if (climbing) {
            recent.emplace_back(now, topOfClimb);
            while (recent.front().first < now - kWindowSeconds) {
                recent.pop_front();
            }
            return;
        }
        if (recent.empty()) {
            return;
        }
        const auto [lowest, highest] = std::ranges::minmax_element(
            recent, [](const auto& a, const auto& b) { return a.second < b.second; });
        worst = std::max(worst, highest->second - lowest->second);
        recent.clear();
    }

    // The most the top moved within the window before a level-off (nm).
    double worstMove() const { return worst; }

private:
    std::deque<std::pair<double, double>> recent;
    double worst = 0.0;
};

} // namespace tavi::test

// The top of climb the predictions place, watched through the last minutes of a climb: once the
// aircraft nears its cruise level the top stands still up to the moment VNAV counts the cruise
// reached. Timed by the climb tables alone, it stood just ahead of an aircraft in ASEL's capture
// and moved 3-5 nm at each prediction until the aircraft levelled.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace tavi::test {

class LevelOffTopWatch {
public:
    // Seconds before the level-off over which the top is held still, and the nautical miles it
    // may move within them: the predictions' minute apart, each from where the aircraft is.
    static constexpr double kWindowSeconds = 120.0;
    static constexpr double kAllowanceNm = 1.0;

    // Once a frame: the simulator's seconds, whether VNAV still climbs to the cruise with the
    // predictions made, the top of climb's distance along the route (nm) and the time (ms) of the
    // prediction that gave it.
    void observe(double now, bool climbing, double topOfClimb, uint32_t predictionTime) {
        if (staleTime && predictionTime == *staleTime) {
            return;
        }
        staleTime.reset();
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

    // A new cruise level the crew entered moves the top with it: the window starts again from
    // the first prediction made after the prediction of this time (ms), the one made before it.
    void newProfile(uint32_t lastPredictionTime) {
        recent.clear();
        staleTime = lastPredictionTime;
    }

    // The most the top moved within the window before a level-off (nm).
    double worstMove() const { return worst; }

private:
    std::deque<std::pair<double, double>> recent;
    std::optional<uint32_t> staleTime;
    double worst = 0.0;
};

} // namespace tavi::test

#pragma once

#include <optional>

namespace tavi {

// The thrust the predictions climb on. In SPD toward a preselect above, the pitch holds the speed
// and the climb is flown on the levers where the crew set them: their share of the way from flight
// idle to the rating detent. Levelled within the climb, at a constraint or a cleared altitude, the
// levers hold the speed and say nothing of the climb ahead, which goes on as it was flown: the
// share is kept until the cruise is reached, the descent begins, the aircraft lands or the crew
// climbs in another mode, whose levers hold the speed up to the detent. A climb not begun on the
// levers is predicted at the detent: nothing tells what the crew will climb on.
class ClimbThrust {
public:
    // What a frame shows of the climb.
    struct Frame {
        bool airborne = false;
        // The cruise is reached or the descent has begun.
        bool climbOver = false;
        // The flight director climbs in SPD toward a preselect above the aircraft.
        bool climbingInSpeed = false;
        // Another vertical mode climbs toward a preselect above the aircraft.
        bool climbingOtherwise = false;
        // How far the levers stand from flight idle to the rating detent, 0..1.
        float leverShare = 1.0f;
    };

    void update(const Frame& frame);
    // The climb ahead is flown on the levers' thrust, the pitch holding the speed.
    bool onTheLevers() const { return share.has_value(); }
    // The levers' share the climb ahead is flown on: the detent where it is not on the levers.
    float leverShare() const;

private:
    std::optional<float> share;
};

} // namespace tavi

#pragma once

#include <cstdint>

namespace tavi {

// How long a condition has held without a break, on the frame's clock: the simulator's
// milliseconds, whose differences stay right when the count wraps.
class ConfirmationTimer {
public:
    // Takes this frame's condition: the time starts in the frame where the condition becomes
    // true and ends in the frame where it becomes false.
    void update(bool condition, uint32_t nowMs) {
        if (condition && !holding_) {
            sinceMs_ = nowMs;
        }
        holding_ = condition;
    }

    // Whether the condition held at the last update.
    bool holding() const { return holding_; }

    // The frame time at which the condition last became true.
    uint32_t since() const { return sinceMs_; }

    // True while the condition holds and has held for at least the given time.
    bool heldFor(uint32_t nowMs, uint32_t ms) const { return holding_ && nowMs - sinceMs_ >= ms; }

private:
    uint32_t sinceMs_ = 0;
    bool holding_ = false;
};

} // namespace tavi

#pragma once

#include <cstdint>
#include <optional>

namespace tavi {

struct PerfInit;

// Feet below the cruise altitude at which VNAV counts it reached: the climb ends there.
inline constexpr float kCruiseReachedMargin = 10.0f;

// The cruise altitude flown and whether VNAV still climbs to it, as the saved flight keeps them.
struct FlownCruise {
    bool operator==(const FlownCruise&) const = default;

    int32_t altitude = 0;
    bool stepClimbActive = false;
};

// The cruise altitude the flight flies (ft): the crew's initial cruise altitude on PERFORMANCE
// INIT until VNAV flies a step climb or a go-around levels off at the missed approach's
// altitude, then the altitude they moved to, until the crew enters another initial cruise
// altitude. The crew's entry is never moved: the page shows what the crew typed, CRUISE and
// PERF DATA what is flown.
class CruiseLevel {
public:
    int32_t altitude(const PerfInit& entries) const;
    // VNAV climbs to a stepped altitude it has not reached yet.
    bool stepClimbActive(const PerfInit& entries) const;
    FlownCruise flown(const PerfInit& entries) const;

    // A step climb by the entries' increment from the altitude flown.
    void step(const PerfInit& entries);
    void stepReached() { climbing = false; }
    // An altitude the FMS flies in place of the crew's, with no step under way.
    void levelOffAt(const PerfInit& entries, int32_t feet);
    // A saved flight's, for the entries it was saved with.
    void restore(const PerfInit& entries, const FlownCruise& saved);

    bool operator==(const CruiseLevel&) const = default;

private:
    // The altitude was moved from the crew's entry as it still stands.
    bool moved(const PerfInit& entries) const;

    int32_t movedFrom = 0;
    std::optional<int32_t> movedTo;
    bool climbing = false;
};

} // namespace tavi

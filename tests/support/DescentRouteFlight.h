// A stand-in flight down one of the descent routes of support/DescentRoutes.h, for tests that
// read the CDU's pages on the way and hold what they showed to what the aircraft then flew.
#pragma once

#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "support/CduFlight.h"
#include "support/ConstrainedRoute.h"
#include "support/DescentRoutes.h"
#include "support/StandInPerformance.h"
#include "support/VnavCrew.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tavi::test {

// What a page named at one moment, and the miles and seconds the aircraft then flew to that fix:
// a fix is passed where LNAV moves on to the next leg.
struct FlownToFix {
    std::size_t fix = 0;
    double start = 0.0;
    double distanceFlown = 0.0;
    std::optional<double> secondsFlown;
};

// The crew of support/VnavCrew.h flies the route from FL200 down through its constraints, LNAV
// steering; PERFORMANCE INIT is typed on the CDU. The pilot reads the pages (`readPages`) this long
// after LNAV moves on to the next leg and at an interval along a leg, while a constraint lies
// ahead; every reading kept in `readings` is followed to its fix.
template <class Reading>
class DescentRouteFlight : public CduFlight, public testing::WithParamInterface<DescentRoute> {
protected:
    static constexpr int32_t kCruiseAltitude = 20000;
    static constexpr double kCruiseSpeed = 280.0;
    static constexpr double kReadAfterSequencing = 20.0;
    static constexpr double kReadInterval = 150.0;

    const FlightPlan& plan() const { return activeFlightPlan; }

    void start() {
        ASSERT_TRUE(route.flyOnto(profile, 47.0, 8.0, kCruiseAltitude, 0.0, kCruiseSpeed));
        openCdu();
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(kCruiseAltitude));
        flight.fly(5.0, [this] { crew.fly(); });
        ASSERT_TRUE(plan().descentEndFound);
        const auto& state = flight.simulator().flight.state();
        lastLatitude = state.latitude;
        lastLongitude = state.longitude;
        activeLeg = plan().activeLeg;
    }

    // The first fix at or after the active leg whose constraint the crew typed: every constraint
    // of these routes lies past the top of descent, so the descent levels there first.
    std::optional<std::size_t> constraintAhead() const {
        for (std::size_t i = plan().activeLeg; i < GetParam().fixes.size(); ++i) {
            if (route.typedConstraint(i).hasAltitude) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Flies on until LNAV passes the route's last constraint; false where an hour did not do.
    bool flyPastTheLastConstraint() {
        std::size_t last = 0;
        for (std::size_t i = 0; i < GetParam().fixes.size(); ++i) {
            if (route.typedConstraint(i).hasAltitude) {
                last = i;
            }
        }
        const bool arrived = flight.flyUntil(
            3600.0, [&] { return plan().activeLeg > last; }, [this] { everyFrame(); });
        // The frame that passed the last fix ended the flight before the pilot's next turn.
        everyFrame();
        return arrived;
    }

    // The pages the pilot reads at one moment, into `readings`.
    virtual void readPages() = 0;

    StandInProfile profile;
    ConstrainedRoute route{flight, GetParam().fixes};
    VnavCrew crew{flight, profile.climbFeetPerMinute, kCruiseAltitude};
    std::vector<Reading> readings;

private:
    // Once a frame: the miles flown since the last frame go to every reading still short of its
    // fix.
    void everyFrame() {
        crew.fly();
        const auto& state = flight.simulator().flight.state();
        const double step =
            GcNav::distanceBetween(lastLatitude, lastLongitude, state.latitude, state.longitude);
        lastLatitude = state.latitude;
        lastLongitude = state.longitude;
        const double now = flight.simulator().simulatorSeconds();
        for (FlownToFix& reading : readings) {
            if (!reading.secondsFlown) {
                reading.distanceFlown += step;
                if (plan().activeLeg > reading.fix) {
                    reading.secondsFlown = now - reading.start;
                }
            }
        }
        if (plan().activeLeg != activeLeg) {
            activeLeg = plan().activeLeg;
            sequencedAt = now;
        }
        const bool afterSequencing = sequencedAt && now - *sequencedAt >= kReadAfterSequencing;
        if (constraintAhead() &&
            (afterSequencing || !lastRead || now - *lastRead >= kReadInterval)) {
            sequencedAt.reset();
            lastRead = now;
            readPages();
        }
    }

    double lastLatitude = 0.0;
    double lastLongitude = 0.0;
    std::size_t activeLeg = 0;
    std::optional<double> sequencedAt;
    std::optional<double> lastRead;
};

} // namespace tavi::test

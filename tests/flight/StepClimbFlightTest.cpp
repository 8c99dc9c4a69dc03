// A step climb flown on the stand-in in a long cruise: the crew reads the cruise altitude VNAV
// flies on CRUISE and climbs to it in VS, while PERFORMANCE INIT keeps the altitude the crew
// typed. A flight saved during the step climbs on to the step once loaded.
#include "cdu/CduKeyCodes.h"
#include "cdu/PerfInit.h"
#include "support/CduFlight.h"
#include "support/CduInitialisation.h"
#include "support/TypedRoute.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {

namespace {

using namespace cdu_key;

// North from ZZAA and back to ZZAE: a cruise of some 500 nm, long enough to step up in.
const std::vector<TypedLeg> kLongCruise = {{0.0, 10.0}, {0.0, 130.0}, {0.0, 130.0}};
constexpr int32_t kTypedCruise = 25000;
constexpr int32_t kStepIncrement = 2000;
constexpr int32_t kCrewFeetPerMinute = 1000;
constexpr double kSpeed = 280.0;

class StepClimbFlight : public CduFlight {
protected:
    // Level at the typed cruise altitude in ALT and LNAV on the long route, PERFORMANCE INIT
    // typed with that altitude and confirmed.
    void cruiseOnTheRoute() {
        ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(routeFixes(kLongCruise)),
                                                  kTypedCruise, kSpeed, 0.0, 0.0));
        engageLnav();
        flight.fly(10.0, [this] { flight.holdSpeed(kSpeed); });
        ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
        // No page takes the step increment: it comes with the aircraft's saved flight.
        fms().perfInit().stepIncrement = kStepIncrement;
        ASSERT_NO_FATAL_FAILURE(confirmPerformance(kTypedCruise));
    }
    // INIT CRZ ALT as PERFORMANCE INIT shows it (sub-page 4).
    std::string initialCruiseShown() {
        pressCduKeys(fms(), {kPerf, kL1, kPrev, kPrev});
        return row(4);
    }
    // CRZ ALT, OPT and STEP on CRUISE 1.
    std::string cruiseAltitudesShown() {
        pressCduKeys(fms(), {kPerf, kR3});
        return row(2);
    }
    // The cruise altitude the crew reads on CRUISE 1: its first figure, a flight level.
    int32_t cruiseAltitudeRead() {
        const std::string shown = cruiseAltitudesShown();
        return shown.rfind("FL", 0) == 0 ? 100 * std::stoi(shown.substr(2, 3)) : 0;
    }
    // Every few seconds the crew reads the cruise altitude on CRUISE and sets the preselect to
    // it, then, level below it, climbs to it in VS; ASEL and ALT level the aircraft off.
    void followTheCruiseShown() {
        flight.holdSpeed(kSpeed);
        if (++framesSinceRead < kFramesBetweenReadings) {
            return;
        }
        framesSinceRead = 0;
        const int32_t cruise = cruiseAltitudeRead();
        if (cruise == 0) {
            return;
        }
        if (std::lround(flight.fd().altitudePreselect()) != cruise) {
            flight.setAltitudePreselect(cruise);
        } else if (cruise > altitude() + 100.0 &&
                   flight.fd().verticalMode() == FdVerticalMode::Alt) {
            flight.fd().selectVerticalSpeedMode(true);
            flight.fd().setVerticalSpeedTarget(kCrewFeetPerMinute);
        }
    }
    double altitude() { return flight.altitudeFeet(); }

    static constexpr int kFramesBetweenReadings = 90;
    int framesSinceRead = 0;
};

TEST_F(StepClimbFlight, CruiseShowsTheStepFlownWhilePerformanceInitKeepsTheAltitudeTyped) {
    ASSERT_NO_FATAL_FAILURE(cruiseOnTheRoute());
    const std::string typed = initialCruiseShown();
    ASSERT_EQ(typed.rfind("FL250", 0), 0u) << typed;

    const int32_t step = kTypedCruise + kStepIncrement;
    const bool stepped = flight.flyUntil(
        600.0, [this] { return fms().cruiseAltitude() > kTypedCruise; },
        [this] { followTheCruiseShown(); });
    ASSERT_TRUE(stepped) << "no step climb: " << cruiseAltitudesShown();
    EXPECT_EQ(fms().cruiseAltitude(), step);
    const std::string shown = cruiseAltitudesShown();
    EXPECT_EQ(shown.rfind("FL270", 0), 0u) << "CRZ ALT flown: " << shown;
    EXPECT_EQ(shown.substr(shown.find_last_not_of(' ') - 4, 5), "FL290") << "the STEP: " << shown;
    EXPECT_EQ(initialCruiseShown(), typed) << "the crew's entry as typed";
    pressCduKeys(fms(), {kPerf, kR1});
    EXPECT_EQ(row(2).rfind("FL270/", 0), 0u) << "PERF DATA's CRZ ALT: " << row(2);

    // Saved in the climb to the step, flown on a minute, loaded again.
    const bool climbing = flight.flyUntil(
        300.0, [&] { return altitude() > kTypedCruise + 600.0; },
        [this] { followTheCruiseShown(); });
    ASSERT_TRUE(climbing) << "the crew never climbed to " << cruiseAltitudesShown();
    ASSERT_TRUE(fms().vnav().cruiseLevel().stepClimbActive(fms().perfInit()));
    const std::filesystem::path saved = flight.module.folder.path() / "in-the-step.flt";
    flight.simulator().saveFlight(saved.string());
    flight.fly(60.0, [this] { followTheCruiseShown(); });
    flight.simulator().loadFlight(saved.string());
    EXPECT_EQ(fms().cruiseAltitude(), step) << "the step comes back with the flight";
    EXPECT_TRUE(fms().vnav().cruiseLevel().stepClimbActive(fms().perfInit()));
    EXPECT_EQ(initialCruiseShown(), typed) << "loaded: the crew's entry as typed";
    EXPECT_EQ(cruiseAltitudesShown().rfind("FL270", 0), 0u) << "loaded: " << cruiseAltitudesShown();

    const bool levelled = flight.flyUntil(
        300.0, [&] { return !fms().vnav().cruiseLevel().stepClimbActive(fms().perfInit()); },
        [this] { followTheCruiseShown(); });
    std::printf("step climb saved and loaded: %s\n", flight.monitor.summary().c_str());
    EXPECT_TRUE(levelled) << "the step never reached";
    EXPECT_NEAR(altitude(), step, 100.0);
    EXPECT_EQ(initialCruiseShown(), typed) << "after the step";
}

} // namespace
} // namespace tavi::test

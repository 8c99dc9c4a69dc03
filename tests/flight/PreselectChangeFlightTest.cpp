#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

constexpr double kPreselectStartAltitude = 12000.0;
constexpr double kPreselectFlightSpeed = 250.0;

// Where the new altitude comes from: the simulator's own autopilot panel (or a hardware panel
// that sends its events), or the cockpit's altitude knob in 1000-ft steps.
enum class PreselectSource { SimulatorPanel, Knob };

struct PreselectChange {
    std::string name;
    int32_t verticalSpeed;
    int32_t firstPreselect;
    int32_t newPreselect;
    PreselectSource source;
};

std::ostream& operator<<(std::ostream& out, const PreselectChange& c) {
    return out << c.name;
}

class PreselectChangeDuringCapture : public testing::TestWithParam<PreselectChange> {
protected:
    void startTowardsTheFirstPreselect(const PreselectChange& c) {
        flight.startInFlight(46.0, 10.0, kPreselectStartAltitude, 90.0, kPreselectFlightSpeed);
        flight.engageAltitudeAndHeadingHold(kPreselectStartAltitude);
        flight.fly(3.0, [&] { flight.holdSpeed(kPreselectFlightSpeed); });
        flight.setAltitudePreselect(c.firstPreselect);
        flight.fly(1.0, [&] { flight.holdSpeed(kPreselectFlightSpeed); });
        flight.fd().selectVerticalSpeedMode(true);
        flight.fd().setVerticalSpeedTarget(c.verticalSpeed);
    }

    void changePreselect(const PreselectChange& c) {
        if (c.source == PreselectSource::SimulatorPanel) {
            flight.setAltitudePreselect(c.newPreselect);
            return;
        }
        const int32_t steps = (c.newPreselect - c.firstPreselect) / 1000;
        const char* knob = steps > 0 ? "TaviAltInc" : "TaviAltDec";
        for (int32_t i = 0; i < std::abs(steps); ++i) {
            flight.simulator().panel.setNamedVariable(knob, 2.0);
            flight.fly(0.1);
        }
    }

    double verticalSpeed() { return flight.aircraft().ahrs()->unit(1).verticalSpeed; }

    FlightScenario flight;
};

// However the crew changes the preselected altitude while the flight director captures the old
// one, the capture gives way to PIT, as the knob makes it: it never turns to chase the new
// altitude at the capture's 2500 fpm. ASEL arms again for the new altitude, and one ahead of
// the aircraft is captured and held.
TEST_P(PreselectChangeDuringCapture, TheCaptureGivesWayToPitAndArmsForTheNewAltitude) {
    const PreselectChange& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startTowardsTheFirstPreselect(c));
    FlightDirector& fd = flight.fd();
    const bool captured = flight.flyUntil(
        300.0, [&] { return fd.verticalMode() == FdVerticalMode::Asel; },
        [&] { flight.holdSpeed(kPreselectFlightSpeed); });
    ASSERT_TRUE(captured) << c.name << ": ASEL never captured " << c.firstPreselect;
    flight.fly(2.0, [&] { flight.holdSpeed(kPreselectFlightSpeed); });
    ASSERT_EQ(fd.verticalMode(), FdVerticalMode::Asel) << c.name;
    const double speedAtChange = verticalSpeed();
    changePreselect(c);
    flight.fly(0.3, [&] { flight.holdSpeed(kPreselectFlightSpeed); });
    EXPECT_NE(fd.verticalMode(), FdVerticalMode::Asel) << c.name << ": still capturing";

    // In the next 20 s the aircraft goes on as it was going: the vertical speed never turns
    // away from the old direction nor grows beyond what it was by more than 300 fpm.
    const double direction = c.verticalSpeed > 0 ? 1.0 : -1.0;
    double least = 1e9;
    double most = -1e9;
    flight.fly(20.0, [&] {
        flight.holdSpeed(kPreselectFlightSpeed);
        least = std::min(least, verticalSpeed() * direction);
        most = std::max(most, verticalSpeed() * direction);
    });
    const bool ahead = (c.newPreselect - flight.altitudeFeet()) * direction > 0.0;
    std::printf("preselect change, %s: %.0f fpm at the change; %.0f..%.0f fpm along the old "
                "direction in the next 20 s\n",
                c.name.c_str(), speedAtChange, least, most);
    EXPECT_LE(most, std::fabs(speedAtChange) + 300.0) << c.name;
    if (!ahead) {
        EXPECT_NE(fd.verticalMode(), FdVerticalMode::Asel) << c.name;
        return;
    }
    EXPECT_EQ(fd.armedVerticalMode(), FdVerticalMode::Asel) << c.name;
    const bool held = flight.flyUntil(
        600.0, [&] { return fd.verticalMode() == FdVerticalMode::Alt; },
        [&] { flight.holdSpeed(kPreselectFlightSpeed); });
    ASSERT_TRUE(held) << c.name << ": never levelled at " << c.newPreselect;
    flight.fly(20.0, [&] { flight.holdSpeed(kPreselectFlightSpeed); });
    std::printf("preselect change, %s: levelled %+.0f ft off %d\n", c.name.c_str(),
                flight.altitudeFeet() - c.newPreselect, c.newPreselect);
    EXPECT_NEAR(flight.altitudeFeet(), c.newPreselect, 50.0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SourcesAndDirections, PreselectChangeDuringCapture,
    testing::Values(PreselectChange{"DescentOnToALowerAltitudeFromTheSimulatorPanel", -1500, 10000,
                                    6000, PreselectSource::SimulatorPanel},
                    PreselectChange{"DescentBackUpBehindFromTheSimulatorPanel", -1500, 10000, 14000,
                                    PreselectSource::SimulatorPanel},
                    PreselectChange{"ClimbOnToAHigherAltitudeFromTheSimulatorPanel", 1500, 14000,
                                    18000, PreselectSource::SimulatorPanel},
                    PreselectChange{"ClimbBackDownBehindFromTheSimulatorPanel", 1500, 14000, 8000,
                                    PreselectSource::SimulatorPanel},
                    PreselectChange{"DescentOnToALowerAltitudeWithTheKnob", -1500, 10000, 8000,
                                    PreselectSource::Knob},
                    PreselectChange{"ClimbBackDownBehindWithTheKnob", 1500, 14000, 12000,
                                    PreselectSource::Knob}),
    [](const testing::TestParamInfo<PreselectChange>& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

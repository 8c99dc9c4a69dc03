#include "avionics/Adc.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>

namespace tavi::test {
namespace {

// The crew levels off in HDG and ALT, preselects an altitude 10,000 ft above, selects a vertical
// speed in VS, brings both thrust levers to idle and does nothing more. The climb bleeds the
// speed away until the low-speed protection comes on at 1.13 Vmin; from then on it holds the
// speed it protects (2 kt above that) with the autopilot engaged and the pusher silent, for a
// minute.
struct IdleClimb {
    double altitude;
    double speed;
    int32_t verticalSpeed;
    // Fuel in each tank: light 200 gal, heavy 1,600 gal (full).
    double fuelGallons;
};

void PrintTo(const IdleClimb& start, std::ostream* out) {
    *out << start.altitude << " ft " << start.speed << " kt VS " << start.verticalSpeed << " fuel "
         << start.fuelGallons;
}

constexpr double kClimbSeconds = 300.0;
// How long the protection is watched once on: at idle it holds the speed descending, and the
// crew that does nothing would let it descend to the ground.
constexpr double kHeldSeconds = 60.0;

struct IdleClimbOutcome {
    // The lowest airspeed less the protected speed, kt.
    double lowestMargin = 1e9;
    double lowest = 1e9;
    double protectedSpeed = 0.0;
    double protectedAfter = -1.0;
    // The largest swing of the elevator (fraction of its travel) within 5 s while protected.
    double elevatorSwing = 0.0;
    // The largest step of the autopilot's pitch command in a frame: in VS, as the protection
    // begins, while it flies and as it hands back to VS (deg).
    double commandStep = 0.0;
    double altitudeChange = 0.0;
    bool disconnected = false;
    bool pushed = false;
};

IdleClimbOutcome flyIdleClimb(const IdleClimb& start) {
    FlightScenario flight;
    flight.simulator().engines.setFuel(start.fuelGallons);
    // Over flat ground at sea level, far from the fields of the test region.
    flight.startInFlight(46.0, 10.0, start.altitude, 90.0, start.speed);
    flight.engageAltitudeAndHeadingHold(start.altitude);
    flight.fly(5.0);
    flight.setAltitudePreselect(static_cast<int32_t>(start.altitude + 10000.0));
    flight.fly(1.0);
    flight.fd().selectVerticalSpeedMode(true);
    flight.fd().setVerticalSpeedTarget(start.verticalSpeed);
    flight.setThrustLevers(FlightScenario::kIdleLever);
    flight.fly(1.0);
    EXPECT_EQ(flight.fd().verticalMode(), FdVerticalMode::Vs);
    const double begin = flight.simulator().simulatorSeconds();
    const Adc& adc = *flight.aircraft().adc();
    IdleClimbOutcome outcome;
    double swingLow = 1e9;
    double swingHigh = -1e9;
    double swingSince = begin;
    float previousCommand = flight.autopilot().pitchCommand();
    const auto heldLongEnough = [&] {
        return outcome.protectedAfter >= 0.0 && flight.simulator().simulatorSeconds() - begin >
                                                    outcome.protectedAfter + kHeldSeconds;
    };
    flight.flyUntil(kClimbSeconds, heldLongEnough, [&] {
        const double now = flight.simulator().simulatorSeconds();
        const double protectedSpeed = FlightScenario::protectedSpeed(adc.minimumSpeed);
        const double cas = flight.indicatedKnots();
        if (cas - protectedSpeed < outcome.lowestMargin) {
            outcome.lowestMargin = cas - protectedSpeed;
            outcome.lowest = cas;
            outcome.protectedSpeed = protectedSpeed;
        }
        outcome.disconnected |= !flight.autopilot().engaged();
        outcome.pushed |= flight.autopilot().pusherActive();
        // The low-speed protection, not the overspeed protection a start near VMO meets first
        // (240 kt at 2,000 ft, accelerating, began the minute watched at once, before the climb
        // had slowed to the protected speed).
        const bool nearerTheMinimum = cas - protectedSpeed < adc.maxOperatingSpeed - cas;
        const bool protectedNow = flight.fd().isSpeedProtectionActive() && nearerTheMinimum;
        const float command = flight.autopilot().pitchCommand();
        outcome.commandStep =
            std::max(outcome.commandStep, double{std::fabs(command - previousCommand)});
        previousCommand = command;
        if (protectedNow) {
            if (outcome.protectedAfter < 0.0) {
                outcome.protectedAfter = now - begin;
            }
            const double elevator = flight.simulator().panel.token(kElevatorToken) / 16383.0;
            swingLow = std::min(swingLow, elevator);
            swingHigh = std::max(swingHigh, elevator);
            if (now - swingSince > 5.0) {
                outcome.elevatorSwing = std::max(outcome.elevatorSwing, swingHigh - swingLow);
                swingLow = swingHigh = elevator;
                swingSince = now;
            }
        }
    });
    outcome.altitudeChange = flight.altitudeFeet() - start.altitude;
    return outcome;
}

void report(const std::string& name, const IdleClimbOutcome& o) {
    std::printf("idle VS climb %s: protected after %.0f s, lowest %.1f kt (protected %.1f, "
                "margin %+.1f), elevator swing %.2f in 5 s, pitch step %.2f, %+.0f ft, %s%s\n",
                name.c_str(), o.protectedAfter, o.lowest, o.protectedSpeed, o.lowestMargin,
                o.elevatorSwing, o.commandStep, o.altitudeChange,
                o.disconnected ? "DISCONNECTED" : "engaged", o.pushed ? ", PUSHER" : "");
}

void expectProtected(const IdleClimbOutcome& o) {
    EXPECT_GE(o.protectedAfter, 0.0) << "the idle climb reached the protection";
    EXPECT_LT(o.lowestMargin, 3.0) << "the idle climb slowed to the protected speed";
    EXPECT_FALSE(o.disconnected);
    EXPECT_FALSE(o.pushed);
    EXPECT_GT(o.lowestMargin, -3.0);
    EXPECT_LT(o.elevatorSwing, 0.5) << "the elevator swung while the speed was protected";
    EXPECT_LT(o.commandStep, FlightScenario::kLargestPitchCommandStep)
        << "the autopilot moved the nose at a jump";
}

class IdleClimbProtectionTest : public testing::TestWithParam<IdleClimb> {};

TEST_P(IdleClimbProtectionTest, HoldsTheProtectedSpeedEngaged) {
    const IdleClimb& start = GetParam();
    const IdleClimbOutcome outcome = flyIdleClimb(start);
    char name[64];
    std::snprintf(name, sizeof name, "%.0f ft %.0f kt %+d fpm %.0f gal", start.altitude,
                  start.speed, start.verticalSpeed, start.fuelGallons);
    report(name, outcome);
    expectProtected(outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, IdleClimbProtectionTest,
    testing::Values(IdleClimb{5000.0, 220.0, 2500, 1000.0}, IdleClimb{2000.0, 180.0, 4000, 1600.0},
                    IdleClimb{2000.0, 240.0, 1000, 200.0}, IdleClimb{12000.0, 250.0, 3000, 1600.0},
                    IdleClimb{20000.0, 200.0, 1500, 200.0}, IdleClimb{30000.0, 280.0, 4000, 1600.0},
                    IdleClimb{30000.0, 180.0, 1000, 200.0}));

// The fastest start a crew sets up: below 10,000 ft VMO is 250 kt, and a start at it would watch
// the overspeed protection instead.
double highestStartSpeed(double altitude) {
    return altitude < 10000.0 ? 240.0 : 280.0;
}

// Seeded draws over the same family: 2,000 to 30,000 ft, 180 to 280 kt (240 below 10,000 ft),
// +1,000 to +4,000 fpm, light to heavy.
TEST(IdleClimbProtectionSweep, HoldsTheProtectedSpeedFromDrawnStarts) {
    std::mt19937 random(47001);
    const SweepDrawRange draws = sweepDrawRange(3, 40);
    for (int draw = 0; draw < draws.end; ++draw) {
        IdleClimb start;
        start.altitude = std::uniform_real_distribution<double>(2000.0, 30000.0)(random);
        start.speed = std::uniform_real_distribution<double>(
            180.0, highestStartSpeed(start.altitude))(random);
        start.verticalSpeed = 100 * std::uniform_int_distribution<int32_t>(10, 40)(random);
        start.fuelGallons = std::uniform_real_distribution<double>(200.0, 1600.0)(random);
        if (!draws.flies(draw)) {
            continue;
        }
        char name[80];
        std::snprintf(name, sizeof name, "draw %d: %.0f ft %.0f kt %+d fpm %.0f gal", draw,
                      start.altitude, start.speed, start.verticalSpeed, start.fuelGallons);
        SCOPED_TRACE(name);
        const IdleClimbOutcome outcome = flyIdleClimb(start);
        report(name, outcome);
        expectProtected(outcome);
    }
}

} // namespace
} // namespace tavi::test

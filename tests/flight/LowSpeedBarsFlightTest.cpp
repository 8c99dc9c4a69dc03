// Thrust left at idle 2,000 ft above the ground: the low-speed protection trades height for speed
// down to its floor and holds level there until the speed falls away, where the autopilot lets
// go. A crew flying the flight director's bars by hand, before or after that, is never led into
// the stall nor into the ground: where no pitch keeps both, the bars show none, the crew sees
// them go, sets climb thrust and holds the attitude, and flies the bars again once they are
// back.
#include "avionics/Adc.h"
#include "displays/PanelElement.h"
#include "displays/PfdPalette.h"
#include "platform/gfx/Surface.h"
#include "support/FlightScenario.h"
#include "support/ScreenInk.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

constexpr double kStartAltitude = 2000.0;
constexpr double kStartSpeed = 200.0;
// The crew looks at the PFD this often (s).
constexpr double kLookSeconds = 0.5;

struct IdleNearTheGround {
    std::string name;
    // The autopilot flies until it lets go; otherwise the crew flies the bars from the start.
    bool engaged;
};

void PrintTo(const IdleNearTheGround& row, std::ostream* out) {
    *out << row.name;
}

// The flight director's V shows on the captain's ADI.
bool pfdShowsTheBars(FlightScenario& flight) {
    platform::gfx::Surface surface{400, 476};
    if (!drawScreen(*flight.aircraft().display(kPfdLeft), kPfdLeft, surface)) {
        return false;
    }
    return inkCount(surface, pfd::kMagenta, 125, 40, 150, 220) > 20;
}

// The crew's hands on the stick: they keep the nose where they want it, pulling or pushing
// harder for as long as it stays off (the helper's hands alone left the V 2.5 deg above the
// aircraft symbol at low speed).
class PitchHands {
public:
    void hold(FlightScenario& flight, double pitch) {
        const double now = flight.simulator().simulatorSeconds();
        const double attitude =
            flight.simulator().panel.variable("ATTITUDE INDICATOR PITCH DEGREES", 1);
        if (last >= 0.0) {
            pressure += kPressurePerDegreeSecond * (pitch - attitude) * (now - last);
        }
        last = now;
        flight.holdPitch(pitch + pressure);
    }

private:
    static constexpr double kPressurePerDegreeSecond = 0.5;
    double pressure = 0.0;
    double last = -1.0;
};

struct BarsOutcome {
    bool barsWentOutOfView = false;
    bool barsBackAtTheEnd = false;
    // From the moment the crew's hands are on: the least margin to the stall's angle of attack
    // (deg), the lowest airspeed less the minimum speed (kt) and the lowest height (ft).
    double leastAoaMargin = 1e9;
    double leastOverMinimum = 1e9;
    double lowestByHand = 1e9;
    bool pushed = false;
    double endAltitude = 0.0;
    double endSpeed = 0.0;
    double protectedSpeed = 0.0;
};

BarsOutcome flyIdleNearTheGround(const IdleNearTheGround& row) {
    FlightScenario flight;
    flight.startInFlight(46.0, 10.0, kStartAltitude, 90.0, kStartSpeed);
    flight.engageAltitudeAndHeadingHold(kStartAltitude);
    flight.fly(40.0, [&] { flight.holdSpeed(kStartSpeed); });
    if (!row.engaged) {
        flight.pressAutopilotEngage();
    }
    flight.setThrustLevers(FlightScenario::kIdleLever);
    const Adc& adc = *flight.aircraft().adc();
    BarsOutcome o;
    PitchHands hands;
    bool barsShown = true;
    bool thrustSet = false;
    double heldPitch = 0.0;
    double lookedAt = -1e9;
    flight.fly(240.0, [&] {
        if (flight.autopilot().engaged()) {
            return;
        }
        const double now = flight.simulator().simulatorSeconds();
        if (now - lookedAt >= kLookSeconds) {
            lookedAt = now;
            const bool shown = pfdShowsTheBars(flight);
            if (barsShown && !shown) {
                heldPitch =
                    flight.simulator().panel.variable("ATTITUDE INDICATOR PITCH DEGREES", 1);
                flight.setThrustLevers(FlightScenario::kClimbLever);
                thrustSet = true;
                o.barsWentOutOfView = true;
            }
            barsShown = shown;
        }
        hands.hold(flight, barsShown ? flight.fd().pitchCommandBar() : heldPitch);
        // Back on the bars after the recovery, the crew sets the thrust for its speed again.
        if (thrustSet && barsShown) {
            flight.holdSpeed(kStartSpeed);
        }
        o.leastAoaMargin = std::min(o.leastAoaMargin, double{adc.aoaMargin});
        o.leastOverMinimum =
            std::min(o.leastOverMinimum, flight.indicatedKnots() - adc.minimumSpeed);
        o.lowestByHand = std::min(o.lowestByHand, flight.altitudeFeet());
        o.pushed |= flight.autopilot().pusherActive();
    });
    o.barsBackAtTheEnd = thrustSet && pfdShowsTheBars(flight);
    o.endAltitude = flight.altitudeFeet();
    o.endSpeed = flight.indicatedKnots();
    o.protectedSpeed = FlightScenario::protectedSpeed(adc.minimumSpeed);
    return o;
}

class LowSpeedBarsFlight : public testing::TestWithParam<IdleNearTheGround> {};

TEST_P(LowSpeedBarsFlight, NeverLeadTheCrewIntoTheStallOrTheGround) {
    const BarsOutcome o = flyIdleNearTheGround(GetParam());
    std::printf("%s: bars %s, back %s; by hand: least AoA margin %.1f deg, %+.1f kt over the "
                "minimum speed, lowest %.0f ft%s; at the end %.0f ft %.1f kt (protected %.1f)\n",
                GetParam().name.c_str(), o.barsWentOutOfView ? "went out of view" : "stayed",
                o.barsBackAtTheEnd ? "yes" : "no", o.leastAoaMargin, o.leastOverMinimum,
                o.lowestByHand, o.pushed ? ", PUSHER" : "", o.endAltitude, o.endSpeed,
                o.protectedSpeed);
    EXPECT_TRUE(o.barsWentOutOfView) << "the bars kept a pitch command the thrust cannot give";
    EXPECT_FALSE(o.pushed);
    EXPECT_GT(o.leastAoaMargin, 3.0) << "the bars led the crew towards the stall";
    EXPECT_GT(o.leastOverMinimum, 0.0) << "the bars led the crew under the minimum speed";
    EXPECT_GT(o.lowestByHand, 1000.0) << "the bars led the crew towards the ground";
    EXPECT_TRUE(o.barsBackAtTheEnd) << "the bars stayed away once the speed was back";
    EXPECT_GE(o.endSpeed, o.protectedSpeed - 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LowSpeedBarsFlight,
    testing::Values(IdleNearTheGround{"AltHeldByTheAutopilotUntilItLetsGo", true},
                    IdleNearTheGround{"AltFlownOnTheBarsByHand", false}),
    [](const testing::TestParamInfo<IdleNearTheGround>& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

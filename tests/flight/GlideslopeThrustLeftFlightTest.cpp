// The ILS 09L of ZZAA flown in GS with the thrust levers left where the crew leaves them once the
// glide slope captures: at idle, at climb or at maximum power. GS holds the path whatever the
// speed: fast and steep, the needle stays near the centre and the overspeed warning tells the crew
// of the speed; slowing at idle, the PFD shows MINSPD and the autopilot lets go with its
// disconnect warning before the stick pusher would push.
#include "avionics/Adc.h"
#include "avionics/EicasDau.h"
#include "core/sound/AircraftSounds.h"
#include "core/sound/SoundManager.h"
#include "displays/PanelElement.h"
#include "platform/gfx/Surface.h"
#include "support/IlsApproach.h"
#include "support/ScreenShots.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test::glideslope_thrust {
namespace {

// Where the crew leaves the thrust levers once the glide slope captures.
struct LeversLeft {
    const char* name;
    double angle;
};
constexpr LeversLeft kIdle{"idle", FlightScenario::kIdleLever};
constexpr LeversLeft kClimb{"climb", FlightScenario::kClimbLever};
constexpr LeversLeft kMax{"max", FlightScenario::kMaxLever};

struct GsThrustRow {
    LeversLeft levers;
    // Fuel in each tank (gal) and the air's deviation from the standard day (deg C).
    double fuelGallons;
    double isaDeviation;
};

std::string rowName(const GsThrustRow& row) {
    char name[80];
    std::snprintf(name, sizeof name, "GS, levers %s, %.0f gal, ISA%+.0f", row.levers.name,
                  row.fuelGallons, row.isaDeviation);
    return name;
}

// The needle's limit under GS (dots): the beam followed, not merely kept in view.
constexpr double kNeedleLimitDots = 1.0;
constexpr double kEndHeight = 200.0;
constexpr double kFpmPerMetreSecond = 196.85;
// The PFD shows MINSPD from this share of the minimum speed; the low-speed protection begins
// there in the modes it flies.
constexpr double kMinimumSpeedShown = 1.13;

struct GsThrustOutcome {
    bool captured = false;
    // Under the autopilot in GS above 200 ft: the largest needle deviation (dots), the most past
    // VMO/MMO (kt) and the steepest descent (fpm).
    double largestNeedle = 0.0;
    double beyondVmo = -1e9;
    double steepestDescent = 0.0;
    // The lowest airspeed under the autopilot less the speed from which the PFD shows MINSPD
    // (kt).
    double lowestMargin = 1e9;
    // The stick pusher pushed while the autopilot was still engaged the frame before.
    bool pusherUnderAutopilot = false;
    // Every frame past VMO/MMO raised the overspeed warning.
    bool overspeedWarned = true;
    // Where the autopilot let go (ft above the runway, kt), and what the crew had from it.
    double disconnectHeight = -1.0;
    double disconnectSpeed = 0.0;
    bool minimumSpeedShown = false;
    bool disconnectHeard = false;
    bool hearing = false;
    double endHeight = 0.0;
};

// The PFD shows MINSPD down the attitude sphere's left edge, letter under letter.
bool pfdShowsMinimumSpeed(FlightScenario& flight) {
    platform::gfx::Surface surface{400, 476, platform::gfx::Ink::kTextsOnly};
    drawScreen(*flight.aircraft().display(kPfdLeft), kPfdLeft, surface);
    const std::string word = "MINSPD";
    std::size_t matched = 0;
    for (const platform::gfx::ShownText& text : surface.texts()) {
        matched = text.text == word.substr(matched, 1) ? matched + 1 : text.text == "M" ? 1 : 0;
        if (matched == word.size()) {
            return true;
        }
    }
    return false;
}

class GsThrustFlight {
public:
    explicit GsThrustFlight(const GsThrustRow& row) : row(row) {
        flight.simulator().engines.setFuel(row.fuelGallons);
        flight.simulator().atmosphere.setTemperatureDeviation(row.isaDeviation);
    }

    GsThrustOutcome fly() {
        approach.setUp();
        FlightDirector& fd = flight.fd();
        o.captured = flight.flyUntil(
            600.0, [&] { return fd.verticalMode() == FdVerticalMode::Gs; },
            [&] { approach.fly(); });
        if (!o.captured) {
            return o;
        }
        o.hearing = flight.sounds.install(flight.module, {{sounds::kAutopilotDisconnect, 1500}});
        flight.setThrustLevers(row.levers.angle);
        bool engagedBefore = flight.autopilot().engaged();
        flight.flyUntil(
            300.0,
            [&] {
                // Once the autopilot let go the crew has the aircraft: a second to hear it.
                const bool handedOver =
                    o.disconnectHeight >= 0.0 &&
                    flight.simulator().simulatorSeconds() > disconnectedAt + kHearingSeconds;
                return approach.height() < kEndHeight || handedOver;
            },
            [&] {
                observe(engagedBefore);
                engagedBefore = flight.autopilot().engaged();
            });
        o.endHeight = approach.height();
        return o;
    }

private:
    static constexpr double kHearingSeconds = 1.0;

    void observe(bool engagedBefore) {
        const Adc& adc = *flight.aircraft().adc();
        const bool engaged = flight.autopilot().engaged();
        const double cas = flight.indicatedKnots();
        o.pusherUnderAutopilot |= engagedBefore && flight.autopilot().pusherActive();
        o.overspeedWarned &= adc.indicatedAirspeed <= adc.maxOperatingSpeed ||
                             flight.aircraft().eicasDau()->warningRequest();
        if (engaged) {
            o.lowestMargin = std::min(o.lowestMargin, cas - kMinimumSpeedShown * adc.minimumSpeed);
        }
        if (engaged && flight.fd().verticalMode() == FdVerticalMode::Gs) {
            o.largestNeedle = std::max(o.largestNeedle,
                                       std::fabs(approach.nav().gsi()) / IlsApproach::kGsiPerDot);
            o.beyondVmo = std::max(o.beyondVmo, cas - adc.maxOperatingSpeed);
            o.steepestDescent =
                std::max(o.steepestDescent,
                         flight.simulator().flight.state().velocityDown * kFpmPerMetreSecond);
        }
        if (engagedBefore && !engaged && o.disconnectHeight < 0.0) {
            o.disconnectHeight = approach.height();
            o.disconnectSpeed = cas;
            o.minimumSpeedShown = pfdShowsMinimumSpeed(flight);
            disconnectedAt = flight.simulator().simulatorSeconds();
        }
        o.disconnectHeard |=
            flight.aircraft().soundManager->isPlaying(sounds::kAutopilotDisconnect);
    }

    GsThrustRow row;
    FlightScenario flight;
    IlsApproach approach{flight};
    GsThrustOutcome o;
    double disconnectedAt = 0.0;
};

void report(const GsThrustRow& row, const GsThrustOutcome& o) {
    std::printf("%-34s needle %.2f dot | VMO %+5.1f kt | steepest %5.0f fpm | lowest %+5.1f kt vs "
                "MINSPD | AP %s %.0f ft %.0f kt%s%s | ends %.0f ft\n",
                rowName(row).c_str(), o.largestNeedle, o.beyondVmo, o.steepestDescent,
                o.lowestMargin, o.disconnectHeight < 0.0 ? "engaged" : "let go at",
                o.disconnectHeight, o.disconnectSpeed, o.minimumSpeedShown ? ", MINSPD shown" : "",
                o.disconnectHeard ? ", call-out heard" : "", o.endHeight);
}

void expectGlideslopeHeldOrLetGo(const GsThrustOutcome& o) {
    ASSERT_TRUE(o.captured) << "the glide slope never captured";
    EXPECT_LT(o.largestNeedle, kNeedleLimitDots) << "GS left the glide slope";
    EXPECT_TRUE(o.overspeedWarned) << "past VMO/MMO without the overspeed warning";
    EXPECT_FALSE(o.pusherUnderAutopilot) << "the autopilot flew the aircraft into the pusher";
    EXPECT_GT(o.lowestMargin, -3.0) << "the autopilot flew GS on into MINSPD";
    if (o.disconnectHeight >= 0.0) {
        EXPECT_TRUE(o.minimumSpeedShown) << "let go slow without MINSPD on the PFD";
        if (o.hearing) {
            EXPECT_TRUE(o.disconnectHeard) << "let go without the disconnect call-out";
        }
    } else {
        EXPECT_LT(o.endHeight, kEndHeight) << "GS never reached 200 ft";
    }
}

// Idle and max at a mid weight on a standard day in every run; the weights and the cold and hot
// air in the wide run.
std::vector<GsThrustRow> gsThrustTable() {
    std::vector<GsThrustRow> table;
    for (const double deviation : {0.0, 25.0, -20.0}) {
        for (const double gallons : {800.0, 1600.0, 200.0}) {
            for (const LeversLeft& levers : {kIdle, kMax, kClimb}) {
                table.push_back({levers, gallons, deviation});
            }
        }
    }
    return table;
}

TEST(GsThrustLeftTable, HoldsTheGlideSlopeOrLetsGoBeforeTheStall) {
    const std::vector<GsThrustRow> table = gsThrustTable();
    const auto rows = static_cast<std::size_t>(sweepDraws(2, static_cast<int>(table.size())));
    for (std::size_t index = 0; index < std::min(rows, table.size()); ++index) {
        const GsThrustRow& row = table[index];
        SCOPED_TRACE(rowName(row));
        const GsThrustOutcome outcome = GsThrustFlight(row).fly();
        report(row, outcome);
        expectGlideslopeHeldOrLetGo(outcome);
    }
}

} // namespace
} // namespace tavi::test::glideslope_thrust

// A manual cruise speed typed on PERFORMANCE INIT in cruise, a Mach alone or an airspeed alone
// that would pass VMO or MMO at the level flown: the CDU's commanded speed, VNAV's command and the
// predicted leg times stay within the limits, and the crew flying VNAV's command takes the time
// predicted. The flight monitor rides along.
#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "cdu/CduKeyCodes.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

namespace {

using namespace cdu_key;

// Straight north, far enough that the timed leg is cruise at FL370: the legs after the first are
// flown whole at the level in still air.
const std::vector<TypedLeg> kNorthRoute = {{0.0, 10.0}, {0.0, 25.0}, {0.0, 25.0},
                                           {0.0, 50.0}, {0.0, 50.0}, {0.0, 50.0}};
// The leg whose flown time is held against its predicted one.
constexpr std::size_t kTimedLeg = 2;

struct ManualCruiseRow {
    const char* name;
    double altitude;
    // The indicated airspeed the flight begins at, within the limits.
    double speed;
    // The cruise speed as the crew types it.
    const char* typed;
};

void PrintTo(const ManualCruiseRow& row, std::ostream* out) {
    *out << row.name;
}

// The highest indicated airspeed at the altitude: VMO, or MMO where it is the lower.
double limitAt(double altitude) {
    return std::min<double>(Adc::vmo, casFromMachAtAltitude(Adc::mmo, altitude));
}

// How far past the limit a speed the CDU shows is: knots ("320"), a Mach (".59", ".60M") in
// Mach, shown to the nearest hundredth, or the limit named ("MMO").
double pastTheLimit(const std::string& shown, double altitude) {
    if (shown == "VMO" || shown == "MMO") {
        return 0.0;
    }
    if (!shown.empty() && shown.front() == '.') {
        const double limitMach = Adc::machFromCasAtAltitude(limitAt(altitude), altitude);
        return std::strtod(shown.c_str(), nullptr) - limitMach - 0.005;
    }
    return std::strtod(shown.c_str(), nullptr) - limitAt(altitude) - 1.0;
}

class ManualCruiseSpeedFlight : public CduFlight,
                                public testing::WithParamInterface<ManualCruiseRow> {
protected:
    // The crew's thrust keeps the airspeed on VNAV's speed command.
    void flySpeedCommand(double fallback) {
        const int32_t command = fms().vnav().state.speedCommandIas;
        flight.holdSpeed(command > 0 ? command : fallback);
    }
    // The cruise schedule typed on PERFORMANCE INIT's second page.
    void typeCruiseSpeed(const std::string& typed) {
        cduKey(kPerf);
        lineKey(kL1);
        key(kVkPageDown);
        typeThenPress(typed, kL2);
    }
    // CRUISE's SPD CMD, from the performance index.
    std::string cruiseSpeedCommand() {
        cduKey(kPerf);
        lineKey(kR3);
        const std::string shown = row(4);
        return shown.substr(0, shown.find(' '));
    }
    // The speed of PROGRESS's SPD/ALT CMD, on its second page.
    std::string progressSpeedCommand() {
        cduKey(kProg);
        key(kVkPageDown);
        const std::string shown = row(2);
        const std::size_t start = shown.find_first_not_of(' ');
        return shown.substr(start, shown.find('/') - start);
    }
};

// In cruise with LNAV and ALT, the crew confirms PERFORMANCE INIT at the level, types the row's
// cruise speed and flies VNAV's command with the levers: CRUISE and PROGRESS command no more than
// the limit, VNAV holds the limit, and the leg flown whole takes the time predicted for it, the
// time PROGRESS counts its destination's ETE with.
TEST_P(ManualCruiseSpeedFlight, StaysWithinVmoAndMmoOnTheCduInVnavAndInThePredictions) {
    const ManualCruiseRow& c = GetParam();
    const std::vector<TypedFix> fixes = routeFixes(kNorthRoute);
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), c.altitude, c.speed, 0, 0));
    flight.engageAltitudeAndHeadingHold(c.altitude);
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(c.altitude)));
    typeCruiseSpeed(c.typed);
    ASSERT_FALSE(fms().hasMessage()) << row(7);
    const double limit = limitAt(c.altitude);
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return plan.activeLeg == kTimedLeg; }, [&] { flySpeedCommand(c.speed); }));
    // At the fix that starts the timed leg: what the CDU and VNAV command, and the leg's time.
    const std::string cruise = cruiseSpeedCommand();
    const std::string progress = progressSpeedCommand();
    const double command = fms().vnav().state.speedCommandIas;
    const double predicted = plan.legTime(kTimedLeg);
    const double start = flight.simulator().simulatorSeconds();
    ASSERT_TRUE(flight.flyUntil(
        900.0, [&] { return plan.activeLeg > kTimedLeg; }, [&] { flySpeedCommand(c.speed); }));
    const double flown = flight.simulator().simulatorSeconds() - start;
    std::printf("%s typed at %.0f ft: CRUISE SPD CMD %s, PROGRESS %s, VNAV %.0f kt (limit %.1f); "
                "leg %.0f s predicted, %.0f s flown; %s\n",
                c.typed, c.altitude, cruise.c_str(), progress.c_str(), command, limit, predicted,
                flown, flight.monitor.summary().c_str());
    for (const std::string& shown : {cruise, progress}) {
        EXPECT_LE(pastTheLimit(shown, c.altitude), 0.0) << "commanded on the CDU: " << shown;
    }
    EXPECT_LE(command, limit + 0.5) << "VNAV's speed command";
    EXPECT_GT(command, limit - 5.0) << "held at the limit, not below it";
    EXPECT_NEAR(predicted, flown, 0.03 * flown) << "the leg predicted at the speed flown";
}

const ManualCruiseRow kManualCruiseRows[] = {
    {"Mach74AtFL120", 12000.0, 300.0, ".74"},
    {"Speed280AtFL370", 37000.0, 240.0, "280"},
};

INSTANTIATE_TEST_SUITE_P(Entries, ManualCruiseSpeedFlight, testing::ValuesIn(kManualCruiseRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

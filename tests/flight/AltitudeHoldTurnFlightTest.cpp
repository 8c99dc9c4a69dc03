#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {

// A hold flown at an altitude and speed.
struct AltitudeHoldCase {
    const char* name;
    double altitude;
    double speed;
};

void PrintTo(const AltitudeHoldCase& row, std::ostream* out) {
    *out << row.name;
}

namespace {

class AltitudeHoldTurnFlightTest : public testing::TestWithParam<AltitudeHoldCase> {};

// The autopilot in ALT and HDG flies the racetrack of a hold: turns of 170 degrees at the full
// 27 degrees of bank with straights between them, the crew holding the speed on its trend. The
// altitude stays within 50 ft in the turns and comes back to the selected altitude on the last
// straight.
TEST_P(AltitudeHoldTurnFlightTest, HoldsTheAltitudeThroughHoldTurns) {
    const double kHoldAltitude = GetParam().altitude;
    const double kHoldSpeed = GetParam().speed;
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, kHoldAltitude, 0.0, kHoldSpeed);
    flight.engageAltitudeAndHeadingHold(kHoldAltitude);
    const auto hold = [&] {
        flight.holdSpeed(kHoldSpeed);
    };
    flight.fly(30.0, hold);
    ASSERT_EQ(flight.fd().verticalMode(), FdVerticalMode::Alt);
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Hdg);

    double inTurns = 0.0;
    double onStraights = 0.0;
    double largestBank = 0.0;
    for (int turn = 0; turn < 4; ++turn) {
        const auto bug = static_cast<int32_t>(std::lround(flight.headingMagnetic() + 170.0));
        flight.setHeadingBug(((bug % 360) + 360) % 360);
        flight.fly(90.0, [&] {
            hold();
            const double bank = std::fabs(flight.autopilot().bankCommand());
            const double off = std::fabs(flight.altitudeFeet() - kHoldAltitude);
            largestBank = std::max(largestBank, bank);
            if (bank > 5.0) {
                inTurns = std::max(inTurns, off);
            } else {
                onStraights = std::max(onStraights, off);
            }
        });
    }
    flight.fly(60.0, hold);
    const double last = flight.altitudeFeet() - kHoldAltitude;
    std::printf("ALT in hold turns %s: at most %.0f ft off in the turns (bank %.1f), %.0f ft on "
                "the straights, %+.0f ft at the end\n",
                GetParam().name, inTurns, largestBank, onStraights, last);
    EXPECT_GT(largestBank, 25.0);
    EXPECT_LT(inTurns, 50.0);
    EXPECT_LT(onStraights, 50.0);
    EXPECT_LT(std::fabs(last), 25.0);
}

INSTANTIATE_TEST_SUITE_P(Holds, AltitudeHoldTurnFlightTest,
                         testing::Values(AltitudeHoldCase{"At6000Ft210Kt", 6000.0, 210.0},
                                         AltitudeHoldCase{"At15000Ft230Kt", 15000.0, 230.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A hold's legs as the crew flies them in HDG: each turn (degrees, right positive) then the
// straight after it (seconds).
struct HoldLeg {
    double turn;
    double straight;
};

// The entries into a right-hand hold, then a full circuit of the pattern.
const std::vector<HoldLeg> kDirectEntry = {
    {180.0, 60.0}, {180.0, 60.0}, {180.0, 60.0}, {180.0, 60.0}};
const std::vector<HoldLeg> kTeardropEntry = {
    {-30.0, 60.0}, {210.0, 60.0}, {180.0, 60.0}, {180.0, 60.0}};
const std::vector<HoldLeg> kParallelEntry = {
    {-180.0, 60.0}, {-225.0, 20.0}, {45.0, 40.0}, {180.0, 60.0}, {180.0, 60.0}};

// Where the altitude went in the turns and on the straights.
struct AltitudeKeeping {
    double inTurns = 0.0;
    double onStraights = 0.0;
    double largestBank = 0.0;
    double secondsOff = 0.0;
    double seconds = 0.0;

    void record(double off, double bank, double dt) {
        largestBank = std::max(largestBank, bank);
        if (bank > 5.0) {
            inTurns = std::max(inTurns, off);
        } else {
            onStraights = std::max(onStraights, off);
        }
        secondsOff += off > 50.0 ? dt : 0.0;
        seconds += dt;
    }
};

// The module in ALT and HDG at an altitude and speed, the bank limited to the autopilot's
// maximum bank setting; the crew holds the speed with the thrust levers, watching the speed
// trend, and turns the heading bug as a pilot does, never more than 90 degrees ahead of the
// heading, so that each turn goes the way the pattern asks.
class HoldingCrew {
public:
    HoldingCrew(double altitude, double speed, double maxBank, double fuelGallons)
        : flight(std::string(FlightScenario::kEnginesRunning) +
                 "[Autopilot]\nmaxBank=" + std::to_string(maxBank) + "\n"),
          altitude(altitude), speed(speed) {
        flight.simulator().engines.setFuel(fuelGallons);
        flight.startInFlight(47.0, 8.0, altitude, 0.0, speed);
        flight.engageAltitudeAndHeadingHold(altitude);
        fly(30.0);
    }

    bool inAltAndHdg() {
        return flight.fd().verticalMode() == FdVerticalMode::Alt &&
               flight.fd().lateralMode() == FdLateralMode::Hdg;
    }
    // Turns through the angle (right positive), moving the bug on as the heading follows.
    void turn(double degrees) {
        double remaining = degrees;
        double last = flight.headingMagnetic();
        while (std::fabs(remaining) > 1.0) {
            const double ahead = std::clamp(remaining, -90.0, 90.0);
            setBug(flight.headingMagnetic() + ahead);
            fly(1.0);
            const double now = flight.headingMagnetic();
            remaining -= std::remainder(now - last, 360.0);
            last = now;
            if (std::fabs(remaining) <= 90.0) {
                setBug(now + remaining);
                flyUntilSettled(remaining);
                return;
            }
        }
    }
    void fly(double seconds) {
        double last = flight.simulator().simulatorSeconds();
        flight.fly(seconds, [&] {
            flight.holdSpeed(speed);
            const double now = flight.simulator().simulatorSeconds();
            keeping.record(std::fabs(flight.altitudeFeet() - altitude),
                           std::fabs(flight.autopilot().bankCommand()), now - last);
            last = now;
        });
    }
    void flyLegs(const std::vector<HoldLeg>& legs) {
        for (const HoldLeg& leg : legs) {
            turn(leg.turn);
            fly(leg.straight);
        }
    }
    double altitudeOff() { return flight.altitudeFeet() - altitude; }

    FlightScenario flight;
    AltitudeKeeping keeping;

private:
    void setBug(double heading) {
        const auto bug = static_cast<int32_t>(std::lround(heading));
        flight.setHeadingBug(((bug % 360) + 360) % 360);
    }
    // The last part of a turn: until the heading is within a degree of the bug.
    void flyUntilSettled(double remaining) {
        const double target = flight.headingMagnetic() + remaining;
        for (int second = 0; second < 60; ++second) {
            if (std::fabs(std::remainder(flight.headingMagnetic() - target, 360.0)) < 1.0) {
                return;
            }
            fly(1.0);
        }
    }

    double altitude;
    double speed;
};

void printKeeping(const char* what, const std::string& name, const AltitudeKeeping& k,
                  double last) {
    std::printf("ALT %s %s: at most %.0f ft off in the turns (bank %.1f), %.0f ft on the "
                "straights, %.0f %% of the time more than 50 ft off, %+.0f ft at the end\n",
                what, name.c_str(), k.inTurns, k.largestBank, k.onStraights,
                100.0 * k.secondsOff / std::max(k.seconds, 1.0), last);
}

void expectHeld(const AltitudeKeeping& k, double last) {
    EXPECT_GT(k.largestBank, 24.0);
    EXPECT_LT(k.inTurns, 50.0);
    EXPECT_LT(k.onStraights, 50.0);
    EXPECT_EQ(k.secondsOff, 0.0);
    EXPECT_LT(std::fabs(last), 25.0);
}

struct HoldEntryCase {
    const char* name;
    const std::vector<HoldLeg>* legs;
    double altitude;
    double speed;
};

void PrintTo(const HoldEntryCase& row, std::ostream* out) {
    *out << row.name;
}

class HoldEntryFlightTest : public testing::TestWithParam<HoldEntryCase> {};

// Every entry of a hold at 27 degrees of bank, the crew holding 190 to 230 kt with the levers:
// the altitude stays within 50 ft all the way.
TEST_P(HoldEntryFlightTest, HoldsTheAltitudeThroughEveryEntry) {
    const HoldEntryCase& row = GetParam();
    HoldingCrew crew(row.altitude, row.speed, 27.0, 1000.0);
    ASSERT_TRUE(crew.inAltAndHdg());
    crew.keeping = {};
    crew.flyLegs(*row.legs);
    printKeeping("in the hold", row.name, crew.keeping, crew.altitudeOff());
    expectHeld(crew.keeping, crew.altitudeOff());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HoldEntryFlightTest,
    testing::Values(HoldEntryCase{"Direct6000Ft190Kt", &kDirectEntry, 6000.0, 190.0},
                    HoldEntryCase{"Teardrop6000Ft210Kt", &kTeardropEntry, 6000.0, 210.0},
                    HoldEntryCase{"Parallel6000Ft230Kt", &kParallelEntry, 6000.0, 230.0},
                    HoldEntryCase{"Teardrop6000Ft190Kt", &kTeardropEntry, 6000.0, 190.0},
                    HoldEntryCase{"Parallel15000Ft210Kt", &kParallelEntry, 15000.0, 210.0}),
    [](const auto& info) { return std::string(info.param.name); });

struct ContinuousTurnCase {
    const char* name;
    double maxBank;
    double speed;
    double direction;
};

void PrintTo(const ContinuousTurnCase& row, std::ostream* out) {
    *out << row.name;
}

class ContinuousTurnFlightTest : public testing::TestWithParam<ContinuousTurnCase> {};

// Two full circles at the autopilot's bank limit, 25 to 30 degrees.
TEST_P(ContinuousTurnFlightTest, HoldsTheAltitudeTurningOnAndOn) {
    const ContinuousTurnCase& row = GetParam();
    HoldingCrew crew(6000.0, row.speed, row.maxBank, 1000.0);
    ASSERT_TRUE(crew.inAltAndHdg());
    crew.keeping = {};
    crew.turn(row.direction * 720.0);
    crew.fly(30.0);
    printKeeping("in continuous turns", row.name, crew.keeping, crew.altitudeOff());
    expectHeld(crew.keeping, crew.altitudeOff());
    EXPECT_LT(crew.keeping.largestBank, row.maxBank + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Turns, ContinuousTurnFlightTest,
                         testing::Values(ContinuousTurnCase{"Bank25At190KtLeft", 25.0, 190.0, -1.0},
                                         ContinuousTurnCase{"Bank27At210KtRight", 27.0, 210.0, 1.0},
                                         ContinuousTurnCase{"Bank30At230KtLeft", 30.0, 230.0, -1.0},
                                         ContinuousTurnCase{"Bank30At190KtRight", 30.0, 190.0,
                                                            1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seeded draws of holds: the entry, the altitude, the speed the crew holds, the bank limit and
// the fuel on board.
TEST(AltitudeHoldTurnSweep, HoldsTheAltitudeInHoldsFromDrawnStarts) {
    const std::vector<HoldLeg>* entries[] = {&kDirectEntry, &kTeardropEntry, &kParallelEntry};
    const char* entryNames[] = {"direct", "teardrop", "parallel"};
    std::mt19937 random(47002);
    const SweepDrawRange draws = sweepDrawRange(2, 30);
    for (int draw = 0; draw < draws.end; ++draw) {
        const auto entry = std::uniform_int_distribution<int>(0, 2)(random);
        const double altitude = std::uniform_real_distribution<double>(2000.0, 20000.0)(random);
        const double speed = std::uniform_real_distribution<double>(190.0, 230.0)(random);
        const double maxBank = std::uniform_real_distribution<double>(25.0, 30.0)(random);
        const double fuel = std::uniform_real_distribution<double>(200.0, 1600.0)(random);
        if (!draws.flies(draw)) {
            continue;
        }
        char name[96];
        std::snprintf(name, sizeof name, "draw %d: %s, %.0f ft, %.0f kt, bank %.1f, %.0f gal", draw,
                      entryNames[entry], altitude, speed, maxBank, fuel);
        SCOPED_TRACE(name);
        HoldingCrew crew(altitude, speed, maxBank, fuel);
        ASSERT_TRUE(crew.inAltAndHdg());
        crew.keeping = {};
        crew.flyLegs(*entries[entry]);
        printKeeping("in the hold", name, crew.keeping, crew.altitudeOff());
        expectHeld(crew.keeping, crew.altitudeOff());
    }
}

} // namespace
} // namespace tavi::test

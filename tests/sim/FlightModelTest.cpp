#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "sim/SimVariables.h"
#include "sim/Simulator.h"
#include "support/NavFixtureFiles.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace tavi::sim {
namespace {

constexpr double kFeetPerMetre = 3.280839895;
constexpr char kThrottle[] = "GENERAL ENG THROTTLE LEVER POSITION";

uint32_t data(int32_t value) {
    return static_cast<uint32_t>(value);
}

// The stand-in simulator alone, in a simulator folder holding the test region's navigation
// database (ZZAA at 1410 ft, 47 N 8 E).
class FlightModelTest : public testing::Test {
protected:
    FlightModelTest() { test::writeRegionDatabase(folder.path()); }

    const FlightState& state() const { return simulator.flight.state(); }
    void setThrottles(double lever) {
        simulator.panel.setVariable(kThrottle, 1, lever);
        simulator.panel.setVariable(kThrottle, 2, lever);
    }
    // The handle moved down the notches, and the flaps run out to the last of them.
    void setFlapNotches(int notches) {
        for (int i = 0; i < notches; ++i) {
            simulator.pilotKeyEvent(kFlapsIncrementEvent);
        }
        const double seconds = simulator.simulatorSeconds();
        while (simulator.panel.token(kFlapAngleToken) != SimAircraft::kFlapNotches[notches]) {
            simulator.step();
            ASSERT_LT(simulator.simulatorSeconds() - seconds, 20.0) << "the flaps stopped short";
        }
    }
    double groundSpeedKnots() const { return simulator.panel.variable("GROUND VELOCITY"); }
    // On the runway with the engines running and the parking brake released, as a crew lines up.
    void lineUp() {
        ASSERT_TRUE(simulator.placeOnRunway("ZZAA", "09L"));
        simulator.readyToFly();
        simulator.pilotKeyEvent(kParkingBrakeEvent);
    }
    // Distance from the runway threshold, metres.
    double distanceFrom(double latitude, double longitude) const {
        const double north = toRadians(state().latitude - latitude) * 6371008.8;
        const double east =
            toRadians(state().longitude - longitude) * 6371008.8 * std::cos(toRadians(latitude));
        return std::hypot(north, east);
    }

    test::TempFolder folder;
    Simulator simulator{folder.path()};
};

struct CruiseCase {
    double altitudeFeet;
    double indicatedKnots;
};

class TrimmedFlightTest : public FlightModelTest, public testing::WithParamInterface<CruiseCase> {};

TEST_P(TrimmedFlightTest, HoldsAltitudeAndSpeedHandsOff) {
    const CruiseCase cruise = GetParam();
    simulator.placeInFlight(47.0, 8.0, cruise.altitudeFeet, 90.0, cruise.indicatedKnots);
    EXPECT_TRUE(simulator.flight.holdsLevelFlight());
    double lowest = cruise.altitudeFeet;
    double highest = cruise.altitudeFeet;
    for (int second = 0; second < 120; ++second) {
        simulator.stepSeconds(1.0);
        lowest = std::min(lowest, state().altitudeFeet);
        highest = std::max(highest, state().altitudeFeet);
    }
    EXPECT_LT(highest - cruise.altitudeFeet, 50.0);
    EXPECT_LT(cruise.altitudeFeet - lowest, 50.0);
    EXPECT_NEAR(simulator.flight.indicatedAirspeedKnots(), cruise.indicatedKnots, 3.0);
    EXPECT_NEAR(toDegrees(state().heading), 90.0, 0.5);
    EXPECT_NEAR(simulator.panel.variable("G FORCE"), 1.0, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Cruise, TrimmedFlightTest,
                         testing::Values(CruiseCase{5000.0, 250.0}, CruiseCase{20000.0, 280.0},
                                         CruiseCase{35000.0, 260.0}));

// Below the stall speed of its flap setting the aircraft cannot hold level flight: the angle
// of attack it would need lies beyond the stall and it sinks.
struct StallCase {
    int flapNotches;
    double indicatedKnots;
    bool holdsAltitude;
};

class StallTest : public FlightModelTest, public testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, LevelFlightOnlyAboveTheStallSpeed) {
    const StallCase stall = GetParam();
    setFlapNotches(stall.flapNotches);
    simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, stall.indicatedKnots);
    EXPECT_EQ(simulator.flight.holdsLevelFlight(), stall.holdsAltitude) << "as placed";
    simulator.stepSeconds(30.0);
    const double lost = 8000.0 - state().altitudeFeet;
    if (stall.holdsAltitude) {
        EXPECT_LT(lost, 150.0);
        EXPECT_LT(simulator.flight.angleOfAttackDegrees(), 15.0);
    } else {
        EXPECT_GT(lost, 300.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Flaps, StallTest,
                         testing::Values(StallCase{0, 160.0, true}, StallCase{0, 125.0, false},
                                         StallCase{4, 125.0, true}, StallCase{4, 85.0, false}));

// Clean, the aircraft placed in flight says whether it holds level flight there: not below the
// stall (80 to 110 kt low, 80 kt at 45,000 ft) nor beyond its engines (400 kt at 51,000 ft,
// Mach 1.45).
TEST_F(FlightModelTest, APlacementSaysWhetherItHoldsLevelFlight) {
    const struct {
        double altitudeFeet;
        double indicatedKnots;
        bool holds;
    } places[] = {{3000.0, 80.0, false},   {3000.0, 110.0, false}, {45000.0, 80.0, false},
                  {51000.0, 400.0, false}, {3000.0, 200.0, true},  {37000.0, 250.0, true}};
    for (const auto& [altitude, knots, holds] : places) {
        simulator.placeInFlight(47.0, 8.0, altitude, 90.0, knots);
        EXPECT_EQ(simulator.flight.holdsLevelFlight(), holds) << knots << " kt at " << altitude;
    }
}

// The surface events keep their sign, and the aircraft answers in the simulator's attitude
// convention (pitch positive nose down, bank positive left wing down).
struct SurfaceCase {
    uint32_t eventId;
    int32_t value;
    int token;
    double tokenValue;
};

class SurfaceEventTest : public FlightModelTest, public testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceEventTest, BothSignsReachTheSurface) {
    const SurfaceCase surface = GetParam();
    simulator.pilotKeyEvent(surface.eventId, data(surface.value));
    EXPECT_EQ(simulator.panel.token(surface.token), surface.tokenValue);
}

INSTANTIATE_TEST_SUITE_P(
    Events, SurfaceEventTest,
    testing::Values(SurfaceCase{kElevatorSetEvent, 8000, kElevatorToken, -8000.0},
                    SurfaceCase{kElevatorSetEvent, -8000, kElevatorToken, 8000.0},
                    SurfaceCase{kElevatorSetEvent, -40000, kElevatorToken, 16383.0},
                    SurfaceCase{kAileronSetEvent, 5000, kAileronToken, -5000.0},
                    SurfaceCase{kAileronSetEvent, -5000, kAileronToken, 5000.0},
                    SurfaceCase{kElevatorTrimSetEvent, -3000, kElevatorTrimToken, -3000.0},
                    SurfaceCase{kElevatorTrimSetEvent, 3000, kElevatorTrimToken, 3000.0}));

TEST_F(FlightModelTest, PilotAxesMoveTheAircraftTheWayTheirSignsSay) {
    simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, 250.0);
    simulator.pilotEvent("AXIS_ELEVATOR_SET", -4000);
    simulator.stepSeconds(2.0);
    EXPECT_LT(simulator.panel.variable("ATTITUDE INDICATOR PITCH DEGREES", 1), -4.0);
    EXPECT_LT(simulator.panel.variable("ROTATION VELOCITY BODY X"), 0.0);
    simulator.pilotEvent("AXIS_ELEVATOR_SET", 0);
    simulator.pilotEvent("AXIS_AILERONS_SET", -6000);
    simulator.stepSeconds(2.0);
    EXPECT_LT(simulator.panel.variable("ATTITUDE INDICATOR BANK DEGREES", 1), -5.0);
    simulator.pilotEvent("AXIS_AILERONS_SET", 0);
    simulator.stepSeconds(5.0);
    EXPECT_GT(simulator.panel.variable("DELTA HEADING RATE"), 0.3);
    EXPECT_GT(simulator.panel.token(kTrueHeadingToken), 90.5);
}

TEST_F(FlightModelTest, RunwayPlacementFromTheNavigationDatabase) {
    ASSERT_TRUE(simulator.placeOnRunway("ZZAA", "27R"));
    EXPECT_TRUE(simulator.isFlying());
    EXPECT_DOUBLE_EQ(state().latitude, 47.0);
    EXPECT_DOUBLE_EQ(state().longitude, 8.02);
    EXPECT_DOUBLE_EQ(simulator.panel.token(kTrueHeadingToken), 270.0);
    EXPECT_EQ(simulator.panel.token(kOnGroundToken), 1.0);
    // Flat terrain at the field elevation of ZZAA: the radio altimeter reads its antenna
    // height only.
    EXPECT_NEAR(simulator.panel.token(kAltitudeToken) * kFeetPerMetre, 1410.0, 1e-6);
    EXPECT_NEAR(simulator.panel.token(kRadioHeightToken), 1.37, 1e-9);
    EXPECT_NEAR(simulator.panel.token(kGroundElevationToken) / 256.0 * kFeetPerMetre, 1410.0, 1e-6);
    EXPECT_EQ(simulator.panel.token(kParkingBrakeToken), SimAircraft::kFullParkingBrake);

    Simulator other{folder.path()};
    EXPECT_FALSE(other.placeOnRunway("ZZAA", "18"));
    EXPECT_FALSE(other.isFlying());
}

TEST_F(FlightModelTest, RadioAltitudeOverTheNearestField) {
    simulator.placeInFlight(47.0, 8.0, 3000.0, 0.0, 200.0);
    EXPECT_NEAR(simulator.panel.token(kRadioHeightToken), (3000.0 - 1410.0) / kFeetPerMetre + 1.37,
                1e-6);
}

TEST_F(FlightModelTest, TakeOffRollLiftOffAndBrakingStop) {
    setFlapNotches(1);
    lineUp();
    setThrottles(0.9);
    while (simulator.flight.indicatedAirspeedKnots() < 140.0) {
        simulator.step();
        ASSERT_LT(simulator.simulatorSeconds(), 90.0);
    }
    const double rollMetres = distanceFrom(47.0, 7.98);
    EXPECT_GT(rollMetres, 500.0);
    EXPECT_LT(rollMetres, 2000.0);
    EXPECT_EQ(simulator.panel.token(kOnGroundToken), 1.0);
    simulator.pilotEvent("AXIS_ELEVATOR_SET", -9000);
    simulator.stepSeconds(10.0);
    EXPECT_EQ(simulator.panel.token(kOnGroundToken), 0.0);
    EXPECT_GT(state().altitudeFeet, 1450.0);
    EXPECT_GT(simulator.panel.token(kRadioHeightToken), 10.0);
}

struct StopCase {
    double brake;
    double lowestMetres;
    double highestMetres;
};

class BrakingTest : public FlightModelTest, public testing::WithParamInterface<StopCase> {};

TEST_P(BrakingTest, StopsFromEightyKnots) {
    const StopCase stop = GetParam();
    lineUp();
    setThrottles(0.9);
    while (groundSpeedKnots() < 80.0) {
        simulator.step();
    }
    setThrottles(0.0);
    simulator.flight.setBrakes(stop.brake, stop.brake);
    const double from = state().longitude;
    while (groundSpeedKnots() > 0.0) {
        simulator.step();
        ASSERT_LT(simulator.simulatorSeconds(), 400.0);
    }
    const double metres =
        toRadians(state().longitude - from) * 6371008.8 * std::cos(toRadians(47.0));
    EXPECT_GT(metres, stop.lowestMetres);
    EXPECT_LT(metres, stop.highestMetres);
    simulator.stepSeconds(5.0);
    EXPECT_EQ(groundSpeedKnots(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Brakes, BrakingTest,
                         testing::Values(StopCase{1.0, 150.0, 600.0},
                                         StopCase{0.3, 400.0, 1500.0}));

TEST_F(FlightModelTest, NoseWheelSteersWithTheRudder) {
    lineUp();
    setThrottles(0.2);
    simulator.stepSeconds(10.0);
    ASSERT_GT(groundSpeedKnots(), 5.0);
    simulator.pilotEvent("AXIS_RUDDER_SET", 1000);
    simulator.stepSeconds(2.0);
    const double right = simulator.panel.token(kTrueHeadingToken);
    EXPECT_GT(right, 91.0);
    simulator.pilotEvent("AXIS_RUDDER_SET", -1000);
    simulator.stepSeconds(2.0);
    EXPECT_LT(simulator.panel.token(kTrueHeadingToken), right - 1.0);
}

// The simulator's own altitude hold, as the module hands it over: master and altitude hold on,
// the target from the altitude key event.
struct HoldCase {
    double targetFeet;
    bool metric;
};

class SimulatorAltitudeHoldTest : public FlightModelTest,
                                  public testing::WithParamInterface<HoldCase> {};

TEST_P(SimulatorAltitudeHoldTest, ClimbsOrDescendsToTheTargetAndHoldsIt) {
    const HoldCase hold = GetParam();
    simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, 250.0);
    if (hold.metric) {
        simulator.panel.setToken(kAltitudeUnitsToken, 2.0);
    }
    simulator.pilotKeyEvent(kAltitudePreselectEvent, data(static_cast<int32_t>(hold.targetFeet)));
    simulator.pilotKeyEvent(kSimAutopilotMasterSetEvent, 1);
    simulator.pilotKeyEvent(kSimAltitudeHoldOnEvent);
    simulator.stepSeconds(150.0);
    double lowest = 1e9;
    double highest = -1e9;
    for (int second = 0; second < 60; ++second) {
        simulator.stepSeconds(1.0);
        lowest = std::min(lowest, state().altitudeFeet);
        highest = std::max(highest, state().altitudeFeet);
    }
    EXPECT_NEAR(lowest, hold.targetFeet, 50.0);
    EXPECT_NEAR(highest, hold.targetFeet, 50.0);

    simulator.pilotKeyEvent(kSimAltitudeHoldOffEvent);
    EXPECT_EQ(simulator.panel.token(kSimAltitudeHoldToken), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Targets, SimulatorAltitudeHoldTest,
                         testing::Values(HoldCase{8000.0, false}, HoldCase{9000.0, false},
                                         HoldCase{7000.0, false}, HoldCase{9000.0, true}));

// The module hands its altitude hold to the simulator's in the last feet of a level-off, climbing
// slowly, often as LNAV rolls into a turn: the hold takes the aircraft on up to its altitude
// without sinking on the way. Damped on the body's pitch rate, which grows with the bank, it
// pushed the nose down as the bank rolled in and sank at 120 fpm from 22 ft below FL150; without
// the elevator the turn asks it still sank as the lift's upward share fell.
struct HandOverCase {
    const char* name;
    double feetBelow;
    // The bank held up to the hand-over, and the bank rolled into from there.
    double bankBefore;
    double bankAfter;
};

class AltitudeHoldHandOverTest : public FlightModelTest,
                                 public testing::WithParamInterface<HandOverCase> {
protected:
    static constexpr double kTarget = 10000.0;
    static constexpr double kClimbFpm = 100.0;

    double verticalSpeed() const { return -state().velocityDown * kFeetPerMetre * 60.0; }
    double elevator() const { return simulator.panel.token(kElevatorToken) / kFullTravel; }
    void setSurface(uint32_t event, double travel) {
        simulator.pilotKeyEvent(
            event,
            data(static_cast<int32_t>(std::lround(-std::clamp(travel, -1.0, 1.0) * kFullTravel))));
    }
    // The module's autopilot, as far as the hand-over needs it: the bank held on the ailerons,
    // rolling at up to 5 deg/s as LNAV rolls, and a slow climb on the elevator until the hold
    // takes the elevator over.
    void flyFrame(double bankDegrees, bool climbing) {
        const double bank = toDegrees(state().bank);
        setSurface(kAileronSetEvent,
                   0.04 * (bankDegrees - bank) - 0.1 * toDegrees(state().rollRate));
        if (climbing) {
            climbTrim += 2e-6 * (kClimbFpm - verticalSpeed());
            setSurface(kElevatorSetEvent, climbTrim + 1e-4 * (kClimbFpm - verticalSpeed()));
        }
        simulator.step();
    }

    double climbTrim = 0.0;
};

TEST_P(AltitudeHoldHandOverTest, ClimbsOnToTheAltitudeWithoutSinking) {
    const HandOverCase c = GetParam();
    simulator.placeInFlight(47.0, 8.0, kTarget - 200.0, 90.0, 250.0);
    simulator.pilotKeyEvent(kAltitudePreselectEvent, data(static_cast<int32_t>(kTarget)));
    ASSERT_TRUE(simulator.flight.holdsLevelFlight());
    while (state().altitudeFeet < kTarget - c.feetBelow) {
        flyFrame(c.bankBefore, true);
        ASSERT_LT(simulator.simulatorSeconds(), 300.0) << "the climb reaches the hand-over";
    }
    const double handedAt = simulator.simulatorSeconds();
    const double handedElevator = elevator();
    const double handedClimb = verticalSpeed();
    simulator.pilotKeyEvent(kSimAutopilotMasterSetEvent, 1);
    simulator.pilotKeyEvent(kSimAltitudeHoldOnEvent);
    flyFrame(c.bankAfter, false);
    const double firstElevator = elevator();
    double slowest = handedClimb;
    std::optional<double> within10;
    while (state().altitudeFeet < kTarget - 2.0 && simulator.simulatorSeconds() - handedAt < 60.0) {
        slowest = std::min(slowest, verticalSpeed());
        if (!within10 && state().altitudeFeet >= kTarget - 10.0) {
            within10 = simulator.simulatorSeconds() - handedAt;
        }
        flyFrame(c.bankAfter, false);
    }
    // The hold asks 6 fpm a foot: 10 s for each e-fold of the height left, and the pitch's lag.
    const double allowed = 10.0 * std::log(c.feetBelow / 10.0) + 6.0;
    std::printf("%s: handed %.0f ft below at %+.0f fpm, bank %.1f deg, elevator %.4f -> %.4f; "
                "slowest %+.0f fpm, within 10 ft after %.1f s (%.1f allowed)\n",
                c.name, c.feetBelow, handedClimb, toDegrees(state().bank), handedElevator,
                firstElevator, slowest, within10.value_or(-1.0), allowed);
    EXPECT_NEAR(firstElevator, handedElevator, 0.01) << "the hold takes the elevator as it stands";
    EXPECT_GT(slowest, 0.0) << "the climb goes on up to the altitude";
    ASSERT_TRUE(within10.has_value());
    EXPECT_LE(*within10, allowed);
}

INSTANTIATE_TEST_SUITE_P(Starts, AltitudeHoldHandOverTest,
                         testing::Values(HandOverCase{"Level20", 20.0, 0.0, 0.0},
                                         HandOverCase{"Level60", 60.0, 0.0, 0.0},
                                         HandOverCase{"InTurn40", 40.0, -24.0, -24.0},
                                         HandOverCase{"RollingIntoTurn20", 20.0, 0.0, -24.0},
                                         HandOverCase{"RollingIntoTurn40", 40.0, 0.0, 24.0},
                                         HandOverCase{"RollingIntoTurn60", 60.0, 0.0, -24.0},
                                         HandOverCase{"RollingOutOfTurn40", 40.0, 24.0, 0.0}),
                         [](const testing::TestParamInfo<HandOverCase>& info) {
                             return std::string(info.param.name);
                         });

// Hands off in cruise: with an engine failed the thrust of the other yaws the aircraft towards
// the failed one, which slips and turns that way; with both running it flies straight on.
struct EngineOutCase {
    const char* name;
    int failedEngine;
    // The heading's change over 30 s, degrees: at least (towards the right) or at most.
    double lowest;
    double highest;
};

class EngineOutTest : public FlightModelTest, public testing::WithParamInterface<EngineOutCase> {};

TEST_P(EngineOutTest, AsymmetricThrustYawsTowardsTheFailedEngine) {
    const EngineOutCase& c = GetParam();
    simulator.placeInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
    if (c.failedEngine != 0) {
        simulator.failEngine(c.failedEngine);
    }
    simulator.stepSeconds(30.0);
    const double turned = std::remainder(simulator.panel.token(kTrueHeadingToken) - 90.0, 360.0);
    EXPECT_GE(turned, c.lowest);
    EXPECT_LE(turned, c.highest);
    if (c.failedEngine != 0) {
        // The slip: the air comes from the side of the running engine.
        EXPECT_GT(std::fabs(simulator.panel.variable("INCIDENCE BETA")), 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineOutTest,
                         testing::Values(EngineOutCase{"BothRunning", 0, -0.5, 0.5},
                                         EngineOutCase{"LeftFailed", 1, -360.0, -3.0},
                                         EngineOutCase{"RightFailed", 2, 3.0, 360.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// After an engine failure in cruise the pilot holds the rudder still, ailerons neutral, for
// 40 s. Against the yaw, a little rudder balances the asymmetric thrust: the wings stay nearly
// level. With the yaw, or with both engines running, the slip it holds rolls the aircraft
// steadily into a spiral, as a jet does, at a few degrees a second and not over on its back.
// The rudder limiter cuts the travel at cruise speeds, so that a little rudder stays a little.
struct RudderCase {
    const char* name;
    double altitudeFeet;
    double indicatedKnots;
    int failedEngine;
    // Rudder pedal, -1..1, right positive.
    double rudder;
    // At most this bank (degrees) after 20 s, and this roll rate (deg/s).
    double mostBankAt20;
    double mostRollRate;
};

void PrintTo(const RudderCase& row, std::ostream* out) {
    *out << row.name;
}

class RudderResponseTest : public FlightModelTest,
                           public testing::WithParamInterface<RudderCase> {};

TEST_P(RudderResponseTest, ALittleRudderRollsTheAircraftGently) {
    const RudderCase& row = GetParam();
    simulator.placeInFlight(47.0, 8.0, row.altitudeFeet, 90.0, row.indicatedKnots);
    if (row.failedEngine != 0) {
        simulator.failEngine(row.failedEngine);
    }
    simulator.pilotEvent("AXIS_RUDDER_SET",
                         static_cast<int32_t>(std::lround(row.rudder * 16383.0)));
    double fastestRoll = 0.0;
    double bankAt10 = 0.0;
    double bankAt20 = 0.0;
    double sideslip = 0.0;
    double steepestDescent = 0.0;
    for (int tenth = 1; tenth <= 400; ++tenth) {
        simulator.stepSeconds(0.1);
        fastestRoll = std::max(fastestRoll, std::fabs(toDegrees(state().rollRate)));
        sideslip = std::max(sideslip, std::fabs(simulator.panel.variable("INCIDENCE BETA")));
        steepestDescent = std::min(steepestDescent, -state().velocityDown * kFeetPerMetre * 60.0);
        bankAt10 = tenth == 100 ? toDegrees(state().bank) : bankAt10;
        bankAt20 = tenth == 200 ? toDegrees(state().bank) : bankAt20;
    }
    const double bankAt40 = toDegrees(state().bank);
    std::printf("rudder %s: bank %+.1f / %+.1f / %+.1f deg at 10 / 20 / 40 s, roll rate at most "
                "%.1f deg/s, sideslip at most %.1f deg, steepest descent %.0f fpm\n",
                row.name, bankAt10, bankAt20, bankAt40, fastestRoll, sideslip, steepestDescent);
    EXPECT_LT(fastestRoll, row.mostRollRate);
    EXPECT_LT(std::fabs(bankAt20), row.mostBankAt20);
    EXPECT_LT(sideslip, 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    Pedals, RudderResponseTest,
    testing::Values(
        RudderCase{"cruise engine 1 out, 12 % against the yaw", 30000.0, 270.0, 1, 0.12, 10.0, 1.0},
        RudderCase{"cruise engine 2 out, 12 % against the yaw", 30000.0, 270.0, 2, -0.12, 10.0,
                   1.0},
        RudderCase{"cruise engine 1 out, no rudder", 30000.0, 270.0, 1, 0.0, 60.0, 4.0},
        RudderCase{"cruise engine 1 out, 12 % with the yaw", 30000.0, 270.0, 1, -0.12, 100.0, 8.0},
        RudderCase{"cruise both running, 12 %", 30000.0, 270.0, 0, 0.12, 60.0, 4.0},
        RudderCase{"10,000 ft 250 kt engine 1 out, 12 % against", 10000.0, 250.0, 1, 0.12, 10.0,
                   1.0},
        RudderCase{"3,000 ft 180 kt both running, 12 %", 3000.0, 180.0, 0, 0.12, 45.0, 4.0}),
    [](const testing::TestParamInfo<RudderCase>& info) {
        std::string name = info.param.name;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
        return name;
    });

// An engine out at full thrust on the other at 125 kt: the pilot keeps the wings level with
// the ailerons and the heading with the rudder, which has the travel to hold it.
TEST_F(FlightModelTest, TheRudderHoldsAnEngineOutAtTakeOffThrust) {
    simulator.placeInFlight(47.0, 8.0, 3000.0, 90.0, 125.0);
    simulator.failEngine(1);
    setThrottles(1.0);
    double headingChange = 0.0;
    double mostPedal = 0.0;
    for (int tick = 0; tick < 20 * 18; ++tick) {
        const double off = std::remainder(toDegrees(state().heading) - 90.0, 360.0);
        const double pedal = std::clamp(-0.5 * off - 2.0 * toDegrees(state().yawRate), -1.0, 1.0);
        const double aileron =
            1500.0 * toDegrees(state().bank) + 1500.0 * toDegrees(state().rollRate);
        simulator.pilotEvent("AXIS_RUDDER_SET", static_cast<int32_t>(std::lround(pedal * 16383)));
        simulator.pilotEvent("AXIS_AILERONS_SET",
                             static_cast<int32_t>(std::clamp(aileron, -16383.0, 16383.0)));
        simulator.step();
        headingChange = std::max(headingChange, std::fabs(off));
        mostPedal = tick > 5 * 18 ? std::max(mostPedal, std::fabs(pedal)) : mostPedal;
    }
    std::printf("engine 1 out at full thrust, %.0f kt: heading within %.1f deg, %.0f %% of the "
                "rudder after 5 s, sideslip %.1f deg\n",
                simulator.flight.indicatedAirspeedKnots(), headingChange, 100.0 * mostPedal,
                simulator.panel.variable("INCIDENCE BETA"));
    EXPECT_LT(headingChange, 5.0);
    EXPECT_LT(mostPedal, 0.95);
}

// The aircraft meets the ground as the pilot flies it down to the field: within the gear's
// strength it lands and rolls on; beyond it, at a wing tip or with the gear up it crashes, the
// flight stops where it hit and the simulator's crash flag says how.
struct ContactCase {
    const char* name;
    // Vertical speed (fpm) and bank (degrees) the pilot holds down to the ground.
    double verticalSpeed;
    double bank;
    bool gearDown;
    double crashFlag;
};

void PrintTo(const ContactCase& row, std::ostream* out) {
    *out << row.name;
}

class GroundContactTest : public FlightModelTest, public testing::WithParamInterface<ContactCase> {
protected:
    // The pilot's hands on the elevator and ailerons: the pitch eased towards the flight path
    // that gives the vertical speed (no wind: the path over the ground is the path through the
    // air), and the bank. The pitch follows the path's error rather than the angle of attack plus
    // the path: the angle of attack moves with the pitch at once, and chasing it swung the
    // descent between -300 and -2,100 fpm every 4 s, so the rate at the ground was chance.
    void fly(const ContactCase& row) {
        const double horizontal = std::hypot(state().velocityNorth, state().velocityEast);
        const double speedFpm = std::hypot(horizontal, state().velocityDown) * kFeetPerMetre * 60.0;
        const double path =
            toDegrees(std::asin(std::clamp(row.verticalSpeed / speedFpm, -0.9, 0.3)));
        const double flown = toDegrees(std::atan2(-state().velocityDown, horizontal));
        if (!pitchTarget) {
            pitchTarget = toDegrees(state().pitch);
        }
        *pitchTarget += kPathFollowPerSecond * (path - flown) / kTicksPerSecond;
        const double elevator = 3000.0 * (toDegrees(state().pitch) - *pitchTarget) +
                                3000.0 * toDegrees(state().pitchRate);
        const double aileron =
            1500.0 * (toDegrees(state().bank) - row.bank) + 1500.0 * toDegrees(state().rollRate);
        simulator.pilotEvent("AXIS_ELEVATOR_SET",
                             static_cast<int32_t>(std::clamp(elevator, -16383.0, 16383.0)));
        simulator.pilotEvent("AXIS_AILERONS_SET",
                             static_cast<int32_t>(std::clamp(aileron, -16383.0, 16383.0)));
    }

private:
    static constexpr double kTicksPerSecond = 18.0;
    // Degrees of pitch a second per degree of flight path error.
    static constexpr double kPathFollowPerSecond = 0.5;
    std::optional<double> pitchTarget;
};

TEST_P(GroundContactTest, LandsWithinTheGearsStrengthAndCrashesBeyondIt) {
    const ContactCase& row = GetParam();
    simulator.placeInFlight(47.0, 8.0, 1410.0 + 1000.0, 90.0, 170.0);
    if (row.gearDown) {
        simulator.pilotKeyEvent(kGearDownEvent);
    }
    double contactRate = 0.0;
    double contactBank = 0.0;
    for (int tick = 0; tick < 9000 && !state().onGround; ++tick) {
        fly(row);
        contactRate = -state().velocityDown * kFeetPerMetre * 60.0;
        contactBank = toDegrees(state().bank);
        simulator.step();
    }
    ASSERT_TRUE(state().onGround);
    const double contactSpeed = groundSpeedKnots();
    simulator.stepSeconds(5.0);
    std::printf("ground contact %s: %.0f fpm, bank %+.1f deg, %.0f kt; 5 s later %.0f kt, "
                "crash flag %.0f%s%s\n",
                row.name, contactRate, contactBank, contactSpeed, groundSpeedKnots(),
                simulator.panel.variable("CRASH FLAG"), simulator.flight.crashed() ? ": " : "",
                simulator.flight.crash().c_str());
    EXPECT_EQ(simulator.panel.variable("CRASH FLAG"), row.crashFlag);
    EXPECT_EQ(simulator.flight.crashed(), row.crashFlag != 0.0);
    if (row.crashFlag == 0.0) {
        EXPECT_GT(groundSpeedKnots(), 100.0) << "the wheels roll on";
    } else {
        EXPECT_EQ(groundSpeedKnots(), 0.0) << "the flight stops where it hit";
        const FlightState hit = state();
        simulator.stepSeconds(5.0);
        EXPECT_EQ(state().latitude, hit.latitude);
        EXPECT_EQ(state().longitude, hit.longitude);
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, GroundContactTest,
                         testing::Values(ContactCase{"gentle landing", -300.0, 0.0, true, 0.0},
                                         ContactCase{"firm landing", -650.0, 0.0, true, 0.0},
                                         ContactCase{"sink beyond the gear", -1200.0, 0.0, true,
                                                     4.0},
                                         ContactCase{"dive", -20000.0, 0.0, true, 4.0},
                                         ContactCase{"wing tip", -300.0, 15.0, true, 4.0},
                                         ContactCase{"gear up", -300.0, 0.0, false, 10.0}),
                         [](const testing::TestParamInfo<ContactCase>& info) {
                             std::string name = info.param.name;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

// Placed again, a crashed aircraft flies again.
TEST_F(FlightModelTest, ANewPlacementStartsAFreshFlightAfterACrash) {
    simulator.placeInFlight(47.0, 8.0, 1410.0 + 800.0, 90.0, 250.0);
    simulator.pilotEvent("AXIS_ELEVATOR_SET", 16383);
    simulator.stepSeconds(60.0);
    ASSERT_TRUE(simulator.flight.crashed());
    simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, 250.0);
    simulator.pilotEvent("AXIS_ELEVATOR_SET", 0);
    simulator.stepSeconds(5.0);
    EXPECT_FALSE(simulator.flight.crashed());
    EXPECT_EQ(simulator.panel.variable("CRASH FLAG"), 0.0);
    EXPECT_NEAR(simulator.flight.indicatedAirspeedKnots(), 250.0, 5.0);
}

TEST_F(FlightModelTest, TheStandbyCompassShowsTheMagneticHeadingAsTheAircraftTurns) {
    simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, 250.0);
    EXPECT_NEAR(simulator.panel.token(kCompassToken), simulator.panel.token(kMagneticHeadingToken),
                1e-9);
    simulator.pilotEvent("AXIS_AILERONS_SET", -6000);
    simulator.stepSeconds(3.0);
    simulator.pilotEvent("AXIS_AILERONS_SET", 0);
    simulator.stepSeconds(10.0);
    EXPECT_GT(simulator.panel.token(kCompassToken), 95.0);
    EXPECT_NEAR(simulator.panel.token(kCompassToken), simulator.panel.token(kMagneticHeadingToken),
                1e-9);
}

// The gear handle's events, as a crew or a client sends them, move the gear in its own time.
TEST_F(FlightModelTest, TheGearHandleEventsRaiseAndLowerTheGear) {
    simulator.placeInFlight(47.0, 8.0, 8000.0, 90.0, 200.0);
    EXPECT_EQ(simulator.panel.token(kLeftGearToken), 0.0);
    simulator.pilotKeyEvent(kGearDownEvent);
    simulator.stepSeconds(2.0);
    const double moving = simulator.panel.token(kLeftGearToken);
    EXPECT_GT(moving, 0.0);
    EXPECT_LT(moving, 16383.0);
    simulator.stepSeconds(10.0);
    EXPECT_EQ(simulator.panel.token(kLeftGearToken), 16383.0);
    simulator.pilotKeyEvent(kGearToggleEvent);
    simulator.stepSeconds(10.0);
    EXPECT_EQ(simulator.panel.token(kLeftGearToken), 0.0);
    simulator.pilotKeyEvent(kGearToggleEvent);
    EXPECT_TRUE(simulator.flight.gearHandle());
    simulator.pilotKeyEvent(kGearUpEvent);
    EXPECT_FALSE(simulator.flight.gearHandle());
}

// With nowhere to start named, the aircraft stands parked at the first airport of the
// navigation database: on the ground, its gear down, the parking brake set, fuel in its tanks
// and its engines stopped.
TEST_F(FlightModelTest, TheDefaultFlightIsParkedFuelledColdAndDarkAtAnAirport) {
    ASSERT_TRUE(simulator.parkAtAirport());
    simulator.stepSeconds(5.0);
    EXPECT_NEAR(state().latitude, 47.0, 1e-9);
    EXPECT_NEAR(state().longitude, 8.0, 1e-9);
    EXPECT_EQ(simulator.panel.token(kOnGroundToken), 1.0);
    EXPECT_EQ(simulator.panel.token(kLeftGearToken), 16383.0);
    EXPECT_NEAR(simulator.panel.token(kAltitudeToken) * kFeetPerMetre, 1410.0, 1e-6);
    EXPECT_EQ(simulator.panel.token(kParkingBrakeToken), SimAircraft::kFullParkingBrake);
    EXPECT_GT(simulator.panel.variable("FUEL TANK LEFT MAIN QUANTITY"), 500.0);
    EXPECT_GT(simulator.panel.variable("FUEL TANK RIGHT MAIN QUANTITY"), 500.0);
    EXPECT_FALSE(simulator.engines.combustion(1));
    EXPECT_FALSE(simulator.engines.combustion(2));
    EXPECT_EQ(groundSpeedKnots(), 0.0);

    Simulator withoutDatabase{folder.path() / "empty"};
    EXPECT_FALSE(withoutDatabase.parkAtAirport());
    EXPECT_FALSE(withoutDatabase.isFlying());
}

} // namespace
} // namespace tavi::sim

// The FADEC: thrust levers, lock and reversers, the lever law, thrust ratings and their gates,
// the automatic reserve, the takeoff data, the configuration check and the engine messages.
#include "airframe/Fadec.h"

#include "airframe/Pneumatic.h"
#include "platform/panel/KeyEvents.h"
#include "support/AirframeScenario.h"
#include "support/HeldSystem.h"
#include "support/NonFiniteValues.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace tavi::test {
namespace {

// Drives the FADEC through an AirframeScenario, a simulated panel and stepped frames, then checks
// what it publishes back: lever angles, named panel variables, simulator throttles in units of
// 1/16384, commanded and rated N1, ITT limits, cautions and queued sounds. The FadecTest fixture
// builds a parked aircraft with both engines burning and steps three frames, so the FADEC has
// started before any test body runs. Helpers then move the aircraft airborne or back onto the
// ground, stop combustion or change N2. Parameterised suites tabulate the lever limits, rating
// gates, takeoff temperature acceptance, configuration findings and key handling.
constexpr double kLowerLimit = -0.25;
// The lower limit in simulator units: kLowerLimit × 16384 = -0.25 × 16384 = -4096. This is what a
// fully deployed reverser sends with its lever at full reverse.
constexpr int32_t kReverseLimitUnits = -4096;

// Both engines running at idle on the ground on a standard day, parked, in the ground phase,
// the throttle lock released. The engine law is the air data computer's at rest; the flight
// controls and the bleed air are held by the test.
class FadecTest : public testing::Test {
protected:
    // Any ini text a subclass passes replaces this default entirely, so it must repeat the startup
    // line, as LeverLimitTest does. The lambda seeds the panel before the scenario's first frame,
    // so the FADEC sees fuel, mixture, combustion and an N2 of 60 on both engines from the start.
    explicit FadecTest(const std::string& ini = "[Startup]\nstartupMode=2\n")
        : scenario(ini, [](sim::Panel& panel) {
              // Every test starts from this reverse limit.
              // AReverseLimitThatIsNoReadingKeepsTheLast resets to it before each reading it
              // tries.
              panel.setVariable("THROTTLE LOWER LIMIT", 0, kLowerLimit);
              panel.setVariable("UNLIMITED FUEL", 0, 1.0);
              // Panel variables number the engines 1 and 2, while FADEC arrays such as
              // leverAngle() and commandedN1() index them 0 and 1.
              for (int engine = 1; engine <= 2; ++engine) {
                  panel.setVariable("GENERAL ENG MIXTURE LEVER POSITION", engine, 1.0);
                  panel.setVariable("GENERAL ENG COMBUSTION", engine, 1.0);
                  panel.setVariable("TURB ENG N2", engine, 60.0);
              }
          }) {
        // park() leaves the parking brake set. The configuration check reports it as a finding
        // until a test calls releaseParkingBrake().
        scenario.holdFlightControls();
        holdSystem<Pneumatic>(scenario.aircraft(), AirframeScenario::kPneumaticSlot);
        scenario.park();
        // After these three frames,
        // TheFirstFramesReleaseTheLockForRunningEnginesAndPublishTheLevers expects hasStarted() to
        // be true and the lock to be released.
        scenario.step(3);
    }

    Fadec& fadec() { return *scenario.aircraft().fadec(); }
    Adc& adc() { return scenario.adc(); }
    Mechanisation& mechanisation() { return *scenario.aircraft().mechanisation(); }
    Pneumatic& pneumatic() { return *scenario.aircraft().pneumatic(); }
    // The engine law of the air data computer.
    float n1ForThrottle(double throttle) {
        // Narrowed to float so tests can compare it with the FADEC's float N1 values using
        // EXPECT_FLOAT_EQ.
        return static_cast<float>(adc().n1ForThrottle(throttle));
    }
    int32_t unitsFor(double n1, bool reverse = false) {
        // Converts an N1 to the units the FADEC sends: the law's throttle fraction × 16384,
        // truncated toward zero exactly as in simUnits, so equal commands compare equal. reverse
        // selects the law's reverse branch.
        return static_cast<int32_t>(adc().throttleForN1(n1, reverse) * 16384.0);
    }
    JetEngine& engine(int number) {
        return *(number == 1 ? scenario.aircraft().engine1() : scenario.aircraft().engine2());
    }
    sim::Panel& panel() { return scenario.panel(); }
    double simThrottle(int engine) {
        return panel().variable("GENERAL ENG THROTTLE LEVER POSITION", engine);
    }
    int32_t simUnits(int engine) { return static_cast<int32_t>(simThrottle(engine) * 16384.0); }
    uint32_t now() { return scenario.aircraft().simTimeMs; }
    bool queued(SoundId id) { return scenario.aws().isQueued(id); }
    // The reverser's travel as the FADEC publishes it: 0 stowed .. 1 deployed.
    double reverser(int engine) {
        return panel().namedVariable(engine == 1 ? "TaviLeftReverser" : "TaviRightReverser");
    }

    // Does not step. The caller sets the rest of the air data first, so the first airborne frame
    // already sees all of it.
    void airborne(float pressureAltitude = 1000.0f) {
        adc().pressureAltitude = pressureAltitude;
        adc().indicatedAltitude = pressureAltitude;
        panel().setToken(kOnGroundToken, 0.0);
        scenario.aircraft().ahrs()->onGround = false;
        scenario.enterPhase(kAirbornePhase);
    }

    // Steps once so the FADEC sees the touchdown. TouchdownAndPowerLossBringTheRatingBackToTakeoff
    // expects the rating back at takeoff straight afterwards.
    void landed() {
        panel().setToken(kOnGroundToken, 1.0);
        scenario.aircraft().ahrs()->onGround = true;
        scenario.step();
    }

    void setBurning(int engineNumber, bool burning) {
        panel().setVariable("GENERAL ENG COMBUSTION", engineNumber, burning ? 1.0 : 0.0);
    }

    void setN2(int engineNumber, double n2) {
        panel().setVariable("TURB ENG N2", engineNumber, n2);
    }

    // The pedestal: store button, then the knob once per step.
    void enterTakeoffData(int32_t ratingTurn, int32_t temperatureTurns, bool antiIce) {
        fadec().takeoffDataStore();
        fadec().takeoffDataSet(scenario.aircraft(), ratingTurn);
        fadec().takeoffDataStore();
        const int32_t step = temperatureTurns < 0 ? -1 : 1;
        for (int32_t i = 0; i != temperatureTurns; i += step) {
            fadec().takeoffDataSet(scenario.aircraft(), step);
        }
        fadec().takeoffDataStore();
        fadec().takeoffDataSet(scenario.aircraft(), antiIce ? 1 : -1);
        fadec().takeoffDataStore();
    }

    // Eight seconds of frames let queued call-outs play out. The configuration caution stays up
    // until they have.
    void drainCallouts() { scenario.run(8.0); }

    AirframeScenario scenario;
    // The FADEC's N1 schedules.
    const ThrustTables tables;
};

// After the fixture's three frames both levers are published at 28, the angle a locked lever is
// held to. Idle on the ground commands the law's N1 for throttle 0.
TEST_F(FadecTest, TheFirstFramesReleaseTheLockForRunningEnginesAndPublishTheLevers) {
    EXPECT_TRUE(fadec().hasStarted());
    EXPECT_FALSE(fadec().throttleLock());
    EXPECT_EQ(panel().namedVariable("TaviThrottleLock"), 0.0);
    EXPECT_EQ(panel().namedVariable("TaviThrottle1Lever"), 28.0);
    EXPECT_EQ(panel().namedVariable("TaviThrottle2Lever"), 28.0);
    EXPECT_FLOAT_EQ(fadec().commandedN1()[0], n1ForThrottle(0.0)) << "the law's ground idle";
    EXPECT_FLOAT_EQ(fadec().ratingN1(), 86.5f) << "T/O-1 at 15 degrees at sea level";
    EXPECT_EQ(fadec().thrustRatingText(), "T/O-1");
    EXPECT_EQ(panel().token(kEngineSelectionToken), 3.0)
        << "both engines selected for the throttle keys";
}

// Without the fixture's panel seeding the engines are not running, and the FADEC keeps the lock
// engaged. Across three frames the three selection key events must each be sent once, in this
// order.
TEST(FadecStartupTest, ADarkCockpitEngagesTheLockAndSelectsBothEnginesOnce) {
    AirframeScenario scenario;
    scenario.step(3);
    Fadec& fadec = *scenario.aircraft().fadec();
    EXPECT_TRUE(fadec.throttleLock());
    EXPECT_EQ(scenario.panel().namedVariable("TaviThrottleLock"), 1.0);
    const std::vector<sim::KeyEvent>& sent = scenario.panel().keyEventsSent();
    std::vector<uint32_t> selection;
    for (const sim::KeyEvent& event : sent) {
        if (event.eventId == kEngineSelectEvent || event.eventId == kEngineSelect1Event ||
            event.eventId == kEngineSelect2Event) {
            selection.push_back(event.eventId);
        }
    }
    EXPECT_EQ(selection, (std::vector<uint32_t>{kEngineSelectEvent, kEngineSelect1Event,
                                                kEngineSelect2Event}));
}

// The lock is released first because a dark cockpit engages it. Without reversers, a lever pulled
// into the reverse range stops at forward idle even on the ground.
TEST(FadecStartupTest, TheReversersCanBeTakenAwayInTheSettings) {
    AirframeScenario scenario("[Engines]\nthrustReverserAvailable=0.0\n");
    scenario.park();
    Fadec& fadec = *scenario.aircraft().fadec();
    fadec.setThrottleLock(false);
    fadec.setThrustLever1(10.0f);
    EXPECT_FLOAT_EQ(fadec.leverAngle()[0], Fadec::kForwardIdleAngle) << "no reverse on the ground";
}

// One lever request and the angle expected back, both in degrees. name becomes the test's suffix.
struct LeverRow {
    const char* name;
    bool lock;
    bool airborne;
    bool reversers;
    float requested;
    float result;
};

class LeverLimitTest : public FadecTest, public testing::WithParamInterface<LeverRow> {
protected:
    // GetParam() already works in the constructor. The ini, and with it whether reversers exist,
    // is therefore fixed before the fixture builds the scenario.
    LeverLimitTest()
        : FadecTest(GetParam().reversers
                        ? "[Startup]\nstartupMode=2\n"
                        : "[Startup]\nstartupMode=2\n[Engines]\nthrustReverserAvailable=0\n") {}
};

// The angle is checked straight after the set, on the panel variable, and again after a frame, so
// neither the setter nor the next update may move it.
TEST_P(LeverLimitTest, TheLeverStaysWithinItsTravelAndUnderTheLock) {
    const LeverRow row = GetParam();
    if (row.airborne) {
        airborne();
    }
    fadec().setThrottleLock(row.lock);
    fadec().setThrustLever1(row.requested);
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], row.result);
    EXPECT_FLOAT_EQ(static_cast<float>(panel().namedVariable("TaviThrottle1Lever")), row.result);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], row.result) << "the next frame keeps it";
}

// How to read the rows. The lock caps 80 at 28 but leaves 25 alone. Unlocked, 80 is cut to full
// forward at 75. A request of 10 reaches the reverse travel only on the ground with reversers;
// otherwise it stops at 22. A request of -5 is clamped to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeverLimitTest,
    testing::Values(LeverRow{"LockedForward", true, false, true, 80, 28},
                    LeverRow{"LockedIdle", true, false, true, 25, 25},
                    LeverRow{"Forward", false, false, true, 80, 75},
                    LeverRow{"ReverseInFlight", false, true, true, 10, 22},
                    LeverRow{"ReverseOnTheGround", false, false, true, 10, 10},
                    LeverRow{"ReverseWithoutReversers", false, false, false, 10, 22},
                    LeverRow{"BelowTheTravel", false, false, true, -5, 0}),
    [](const testing::TestParamInfo<LeverRow>& info) { return info.param.name; });

// The test sets both the click request and the panel variable. The FADEC clears the click once it
// has handled it. Lever 1 at 60 is pulled back to 28, while lever 2 at 20 is already aft of that
// stop and stays.
TEST_F(FadecTest, TheLockPullsForwardLeversBackToItsStop) {
    fadec().setThrustLever1(60.0f);
    fadec().setThrustLever2(20.0f);
    scenario.request("TaviThrottleLockClick");
    panel().setNamedVariable("TaviThrottleLock", 1.0);
    scenario.step();
    EXPECT_TRUE(fadec().throttleLock());
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 28.0f);
    EXPECT_FLOAT_EQ(fadec().leverAngle()[1], 20.0f);
    EXPECT_EQ(panel().namedVariable("TaviThrottleLockClick"), 0.0);
}

TEST_F(FadecTest, TheLeverLawCommandsIdleRatingAndTheRangeBetween) {
    fadec().setThrustLever1(20.0f);
    scenario.step();
    EXPECT_EQ(simUnits(1), 0) << "idle on the ground is throttle 0";
    const float idle = n1ForThrottle(0.0);
    EXPECT_FLOAT_EQ(fadec().commandedN1()[0], idle);

    // Lever 50 covers 22 of the 44 degrees between idle and rating, so N1 = idle + (86.5 - idle) ×
    // 0.5. Lever 73 is past the detent and commands the full 86.5. The share averages both levers:
    // (0.5 + 1) / 2 = 0.75.
    fadec().setThrustLever1(50.0f);
    const float halfway = idle + (86.5f - idle) * 22.0f / 44.0f;
    EXPECT_FLOAT_EQ(fadec().commandedN1()[0], halfway);
    EXPECT_EQ(simUnits(1), unitsFor(halfway)) << "sent at once";
    fadec().setThrustLever2(73.0f);
    EXPECT_FLOAT_EQ(fadec().commandedN1()[1], 86.5f);
    EXPECT_EQ(simUnits(2), unitsFor(86.5));
    EXPECT_FLOAT_EQ(fadec().leverShareOfRating(), (22.0f / 44.0f + 1.0f) / 2.0f)
        << "halfway and past the detent";
    scenario.step(3);
    EXPECT_EQ(simUnits(1), unitsFor(halfway));
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 50.0f) << "the lever does not drift";

    // Airborne at 35000 ft on a standard day, lever 20 commands 57 from the flight idle schedule
    // rather than the law's ground idle. The share counts that lever as 0 and lever 2, still past
    // the detent, as 1, giving 0.5.
    airborne();
    adc().isaDeviation = 0.0f;
    adc().pressureAltitude = 35000.0f;
    fadec().setThrustLever1(20.0f);
    scenario.step(2);
    EXPECT_FLOAT_EQ(fadec().commandedN1()[0], 57.0f) << "the flight idle schedule";
    EXPECT_FLOAT_EQ(fadec().leverShareOfRating(), 0.5f) << "one lever at flight idle";
    EXPECT_EQ(simUnits(1), unitsFor(57.0)) << "in flight idle is the flight idle's throttle";
}

// A reverse limit that is no reading keeps the last: full reverse commands the same N1 as
// before; full reverse and idle are taken as limits.
TEST_F(FadecTest, AReverseLimitThatIsNoReadingKeepsTheLast) {
    // Only limits from -1 to 0, both ends included, are taken. NaN, the infinities, 1e30 and
    // values just outside the range (-1.01 and 0.01) leave -0.25 in force.
    const struct {
        double limit;
        double expected;
    } rows[] = {{kNaN, kLowerLimit},
                {kInfinity, kLowerLimit},
                {-kInfinity, kLowerLimit},
                {1e30, kLowerLimit},
                {-1.01, kLowerLimit},
                {0.01, kLowerLimit},
                {-1.0, -1.0},
                {0.0, 0.0}};
    // Lever 1 at 3 is full reverse, so the commanded N1 is the law's N1 at whatever lower limit
    // the FADEC holds. Two frames let the press be consumed and the command settle.
    panel().setNamedVariable("TaviThrottle1Lever", 3.0);
    scenario.request("TaviThrottle1LeverPressed");
    scenario.step(2);
    for (const auto& row : rows) {
        // Each row first restores -0.25 and steps. A row is therefore judged against a known last
        // good limit, not against the previous row's.
        panel().setVariable("THROTTLE LOWER LIMIT", 0, kLowerLimit);
        scenario.step();
        panel().setVariable("THROTTLE LOWER LIMIT", 0, row.limit);
        scenario.step();
        EXPECT_FLOAT_EQ(fadec().commandedN1()[0], n1ForThrottle(row.expected)) << row.limit;
    }
}

// The command jumps to the full-reverse N1 at once, but the simulator throttle stays at 0 until
// the reverser reports full travel; only then are -4096 units sent.
TEST_F(FadecTest, AReverseLeverCommandsIdleUntilTheReverserIsDeployed) {
    panel().setNamedVariable("TaviThrottle1Lever", 3.0);
    scenario.request("TaviThrottle1LeverPressed");
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 3.0f);
    EXPECT_EQ(panel().namedVariable("TaviThrottle1LeverPressed"), 0.0);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 3.0f) << "the idle throttle does not pull it back";
    EXPECT_GT(reverser(1), 0.0);
    EXPECT_EQ(simUnits(1), 0);
    const float idle = n1ForThrottle(0.0);
    const float fullReverse = n1ForThrottle(kLowerLimit);
    EXPECT_FLOAT_EQ(fadec().commandedN1()[0], fullReverse);
    EXPECT_FALSE(fadec().reverser1Deployed());
    BusLoads loads;
    fadec().addElectricLoad(scenario.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], 10.0f) << "a moving reverser draws current";
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], 5.0f);

    // 1.8 s falls short of full travel and 2.1 s passes it, bracketing the 2-second deployment.
    // reverser1Deployed() turns true only on the frame after the travel reaches 1.
    scenario.run(1.8);
    EXPECT_LT(reverser(1), 1.0);
    EXPECT_EQ(simUnits(1), 0);
    scenario.run(0.3);
    EXPECT_EQ(reverser(1), 1.0) << "deployed in 2 s";
    EXPECT_EQ(simUnits(1), kReverseLimitUnits);
    scenario.step();
    EXPECT_TRUE(fadec().reverser1Deployed());
    EXPECT_EQ(reverser(1), 1.0);
    EXPECT_EQ(reverser(2), 0.0);

    // Lever 9 is halfway along the reverse travel: N1 = idle + (fullReverse - idle) × 0.5. It is
    // sent through the law's reverse branch, so the units are negative.
    fadec().setThrustLever1(9.0f);
    const float halfReverse = idle + (fullReverse - idle) * 0.5f;
    EXPECT_FLOAT_EQ(fadec().commandedN1()[0], halfReverse);
    EXPECT_EQ(simUnits(1), unitsFor(halfReverse, true));
    EXPECT_LT(simUnits(1), 0);
    // Returning lever 1 to 25 stows the reverser within 2.1 s. The throttle then goes back to 0
    // and the deployed flag clears.
    fadec().setThrustLever1(25.0f);
    scenario.run(2.1);
    EXPECT_EQ(reverser(1), 0.0);
    EXPECT_EQ(simUnits(1), 0);
    EXPECT_FALSE(fadec().reverser1Deployed());
}

// A throttle read-back that is no position is no movement of the lever: engine 2 keeps its
// lever and its N1 command, engine 1 is untouched.
TEST_F(FadecTest, AThrottleReadBackThatIsNoPositionLeavesTheLever) {
    // Non-finite values and values outside 0..1, including 1.5, are ignored. Each round first sets
    // both levers back to 60 so that nothing from the previous round carries over. Writing the
    // FADEC's own command back afterwards must not count as a movement either, so the units stay
    // equal.
    for (const double bad : {kNaN, kInfinity, -kInfinity, 1.0e30, -1.0e30, 1.5}) {
        fadec().setThrustLever1(60.0f);
        fadec().setThrustLever2(60.0f);
        scenario.step(2);
        const int32_t command = simUnits(2);
        panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 2, bad);
        scenario.step(2);
        EXPECT_FLOAT_EQ(fadec().leverAngle()[1], 60.0f) << bad;
        EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 60.0f) << bad;
        panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 2, command / 16384.0);
        scenario.step();
        EXPECT_EQ(simUnits(2), command) << bad;
    }
}

// A changed simulator throttle is mapped back to a lever angle: 1.0 puts the lever at 75 and sends
// the rating's units. The second step checks that the FADEC's own output is not read back as a
// further movement.
TEST_F(FadecTest, TheLeversFollowTheSimulatorsThrottle) {
    panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 1, 1.0);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 75.0f) << "full throttle is full forward";
    EXPECT_EQ(simUnits(1), unitsFor(86.5));
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[0], 75.0f);

    fadec().setThrustLever2(50.0f);
    const int32_t command = simUnits(2);
    // 2560 units below the sent command, at 256 units a degree, is 10 degrees aft, so lever 2
    // moves from 50 to 40.
    panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 2, (command - 2560) / 16384.0);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[1], 40.0f) << "256 units a degree";

    panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 2, 0.0);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[1], 25.0f)
        << "a throttle at idle brings the lever to idle";

    // 500 units is under two degrees at 256 units a degree. The lever stays at 25 and the FADEC
    // sends 0 again.
    panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 2, 500 / 16384.0);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[1], 25.0f) << "a nudge within idle stays at idle";
    EXPECT_EQ(simUnits(2), 0);

    // -2048 units is 8 degrees at 256 units a degree: 25 - 8 = 17, which is inside the reverse
    // travel.
    panel().setVariable("GENERAL ENG THROTTLE LEVER POSITION", 2, -2048 / 16384.0);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().leverAngle()[1], 17.0f) << "the reverse key pulls the lever aft";
}

// rating is the rating requested and result the rating expected to be in force. height is added to
// the 1000 ft lift-off pressure altitude.
struct RatingRow {
    const char* name;
    int32_t rating;
    float height;
    bool gearDown;
    bool oneEngineOut;
    int32_t result;
};

class RatingGateTest : public FadecTest, public testing::WithParamInterface<RatingRow> {};

// Heights count from the pressure altitude at lift-off; the gear down asks for more. The
// altimeter is set to QNH 1030 hPa, so it reads about 460 ft above the pressure altitude.
TEST_P(RatingGateTest, ARatingIsSelectedOnlyWhereTheFlightAllowsIt) {
    const RatingRow row = GetParam();
    airborne(1000.0f);
    if (row.gearDown) {
        mechanisation().gearPositions = {16383, 16383, 16383};
    }
    if (row.oneEngineOut) {
        setBurning(2, false);
    }
    adc().pressureAltitude = 1000.0f + row.height;
    adc().indicatedAltitude = adc().pressureAltitude + 460.0f;
    // One frame lets the FADEC take in the new height, gear and engine state before the selection
    // is made.
    scenario.step();
    fadec().selectThrustRating(row.rating);
    EXPECT_EQ(fadec().thrustRating(), row.result);
}

// How to read the rows. Climb is refused at 400 ft and taken at 600. With the gear down, 600 is
// refused and 1701 taken. Continuous changes between 300 and 301 and refuses the gear down. Cruise
// refuses one engine out, while continuous accepts it. ALT T/O is taken even at height 0. An
// unknown number falls back to takeoff.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatingGateTest,
    testing::Values(
        RatingRow{"ClimbTooLow", kClimbRating, 400, false, false, kTakeoffRating},
        RatingRow{"Climb", kClimbRating, 600, false, false, kClimbRating},
        RatingRow{"ClimbGearDown", kClimbRating, 600, true, false, kTakeoffRating},
        RatingRow{"ClimbGearDownHigh", kClimbRating, 1701, true, false, kClimbRating},
        RatingRow{"CruiseOneEngineOut", kCruiseRating, 5000, false, true, kTakeoffRating},
        RatingRow{"Cruise", kCruiseRating, 5000, false, false, kCruiseRating},
        RatingRow{"ContinuousTooLow", kContinuousRating, 300, false, false, kTakeoffRating},
        RatingRow{"Continuous", kContinuousRating, 301, false, false, kContinuousRating},
        RatingRow{"ContinuousOneEngineOut", kContinuousRating, 301, false, true, kContinuousRating},
        RatingRow{"ContinuousGearDown", kContinuousRating, 1000, true, false, kTakeoffRating},
        RatingRow{"AltTakeoff", kAltTakeoffRating, 0, true, false, kAltTakeoffRating},
        RatingRow{"Unknown", 7, 5000, false, false, kTakeoffRating}),
    [](const testing::TestParamInfo<RatingRow>& info) { return info.param.name; });

// On the ground a climb selection is refused and the rating stays at takeoff. selectTakeoffRating
// returns from ALT T/O-1 without setting go-around.
TEST_F(FadecTest, OnTheGroundOnlyTheTakeoffRatingsAreSelected) {
    fadec().selectThrustRating(kClimbRating);
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
    fadec().selectThrustRating(kAltTakeoffRating);
    EXPECT_EQ(fadec().thrustRating(), kAltTakeoffRating);
    EXPECT_EQ(fadec().thrustRatingText(), "ALT T/O-1");
    fadec().selectTakeoffRating();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
    EXPECT_FALSE(fadec().goAroundSelected());
}

// Climb at 25000 ft on a standard day also sets the ITT limit to 901. CON with wing anti-ice at
// 10000 ft, 0 degrees and 150 kt gives the mean of 86.9 and 87.8. Once engine 1 stops burning, the
// next frame drops the rating to T/O-1.
TEST_F(FadecTest, RatingsFollowTheirSchedulesAndTheTextNamesThem) {
    airborne(1000.0f);
    adc().indicatedAltitude = 25000.0f;
    adc().pressureAltitude = 25000.0f;
    adc().isaDeviation = 0.0f;
    scenario.step();
    fadec().selectThrustRating(kClimbRating);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().ratingN1(), 90.4f);
    EXPECT_EQ(fadec().thrustRatingText(), "CLB");
    EXPECT_FLOAT_EQ(fadec().ittLimit()[0], 901.0f);

    adc().pressureAltitude = 35000.0f;
    fadec().selectThrustRating(kCruiseRating);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().ratingN1(), 90.5f);

    adc().pressureAltitude = 10000.0f;
    adc().staticAirTemperature = 0.0f;
    adc().indicatedAirspeed = 150.0f;
    pneumatic().pushButton(Pneumatic::kWingAntiIceButton);
    pneumatic().wingAntiIceOn = true;
    fadec().selectThrustRating(kContinuousRating);
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().ratingN1(), (86.9f + 87.8f) / 2.0f) << "anti-ice CON blends by speed";
    EXPECT_EQ(fadec().thrustRatingText(), "CON");

    setBurning(1, false);
    scenario.step();
    EXPECT_EQ(fadec().thrustRatingText(), "T/O-1") << "engine 1 does not burn";
}

// Climb is selected at height. When the gear comes down, the FADEC itself switches to takeoff with
// go-around set. At 0 ft and 15 degrees, 175 kt gives the mean of 86.4 and 86.2, while 60 kt gives
// the plain 86.5.
TEST_F(FadecTest, GoAroundThrustComesWithTheGearAndBlendsByAirspeed) {
    airborne(1000.0f);
    adc().indicatedAltitude = 6000.0f;
    adc().pressureAltitude = 6000.0f;
    scenario.step();
    fadec().selectThrustRating(kClimbRating);
    ASSERT_EQ(fadec().thrustRating(), kClimbRating);
    adc().pressureAltitude = 0.0f;
    adc().staticAirTemperature = 15.0f;
    adc().indicatedAirspeed = 175.0f;
    mechanisation().gearPositions = {16383, 16383, 16383};
    scenario.step();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
    EXPECT_TRUE(fadec().goAroundSelected());
    EXPECT_FLOAT_EQ(fadec().ratingN1(), (86.4f + 86.2f) / 2.0f);
    adc().indicatedAirspeed = 60.0f;
    scenario.step();
    EXPECT_FLOAT_EQ(fadec().ratingN1(), 86.5f) << "the speed counts from 100 kt";
}

TEST_F(FadecTest, TouchdownAndPowerLossBringTheRatingBackToTakeoff) {
    airborne(1000.0f);
    adc().indicatedAltitude = 3000.0f;
    adc().pressureAltitude = 3000.0f;
    scenario.step();
    fadec().selectThrustRating(kClimbRating);
    scenario.step();
    ASSERT_EQ(fadec().thrustRating(), kClimbRating);
    landed();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);

    fadec().selectThrustRating(kAltTakeoffRating);
    scenario.step();
    ASSERT_EQ(fadec().thrustRating(), kAltTakeoffRating);
    // Runs in slot 16 for one frame and cuts both essential buses before the FADEC updates; the
    // displaced system is put back right afterwards. The FADEC then reports no power, drops ALT
    // T/O-1 to takeoff and ignores the store button.
    class BusCutter : public System {
    public:
        void update(Aircraft& aircraft) override {
            aircraft.electric()->buses[Electric::kEssentialBus1].powered = false;
            aircraft.electric()->buses[Electric::kEssentialBus2].powered = false;
        }
    } cutter;
    // Between the network and the FADEC, in the ground proximity warning's slot.
    System*& slot = scenario.aircraft().systems[16];
    System* const displaced = std::exchange(slot, &cutter);
    scenario.step();
    slot = displaced;
    EXPECT_FALSE(fadec().fadecPowered());
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
    fadec().takeoffDataStore();
    EXPECT_EQ(fadec().takeoffDataStep(), 0) << "the store button does nothing without power";
}

// Ten +5 turns from 15 would reach 65, but the entry stops at 50. Twenty-five -5 turns from 50
// would reach -75, but it stops at -54. The rating picked on the first page takes effect only when
// the last store closes the entry, which is why the rating is still takeoff after the anti-ice
// turn.
TEST_F(FadecTest, TakeoffDataCyclesThroughRatingTemperatureAndAntiIce) {
    fadec().takeoffDataStore();
    EXPECT_EQ(fadec().takeoffDataStep(), 1);
    fadec().takeoffDataSet(scenario.aircraft(), -1);
    EXPECT_EQ(fadec().knobAngle(), -130);
    EXPECT_EQ(fadec().takeoffRatingText(), "ALT T/O-1");
    fadec().takeoffDataStore();
    for (int i = 0; i < 10; ++i) {
        fadec().takeoffDataSet(scenario.aircraft(), 5);
    }
    EXPECT_EQ(fadec().takeoffTemperature(), 50) << "the entry ends at 50 degrees";
    EXPECT_EQ(fadec().knobAngle(), -50);
    for (int i = 0; i < 25; ++i) {
        fadec().takeoffDataSet(scenario.aircraft(), -5);
    }
    EXPECT_EQ(fadec().takeoffTemperature(), -54);
    fadec().takeoffDataStore();
    fadec().takeoffDataSet(scenario.aircraft(), 1);
    EXPECT_TRUE(fadec().takeoffAntiIce());
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
    fadec().takeoffDataStore();
    EXPECT_EQ(fadec().takeoffDataStep(), 0);
    EXPECT_TRUE(fadec().takeoffDataEntered());
    EXPECT_EQ(fadec().thrustRating(), kAltTakeoffRating);

    // The knob holds its angle for 400 ms after the last turn: 0.35 s is too early, 0.45 s is past
    // it.
    scenario.run(0.35);
    EXPECT_EQ(fadec().knobAngle(), -50);
    scenario.run(0.1);
    EXPECT_EQ(fadec().knobAngle(), -90) << "the knob springs back after 400 ms";

    // A new store starts again from 15 degrees and T/O-1 and clears the entered flag.
    fadec().takeoffDataStore();
    EXPECT_EQ(fadec().takeoffTemperature(), 15) << "a new entry starts afresh";
    EXPECT_FALSE(fadec().takeoffDataEntered());
    EXPECT_EQ(fadec().takeoffRatingText(), "T/O-1");
    fadec().setThrustLever2(50.0f);
    fadec().takeoffDataStore();
    EXPECT_EQ(fadec().takeoffDataStep(), 0) << "a lever at 50 degrees ends the entry";
}

struct AcceptanceRow {
    float sat;
    bool accepted;
};

class TakeoffTemperatureTest : public FadecTest,
                               public testing::WithParamInterface<AcceptanceRow> {};

TEST_P(TakeoffTemperatureTest, TheEnteredTemperatureCountsOnlyNearTheOutsideAirTemperature) {
    const AcceptanceRow row = GetParam();
    adc().staticAirTemperature = row.sat;
    enterTakeoffData(1, 0, false);
    scenario.step();
    EXPECT_EQ(fadec().takeoffTempAccepted()[0], row.accepted);
    EXPECT_EQ(fadec().takeoffTempAccepted()[1], row.accepted);
    // The entry is 15 degrees, since no temperature turns are made. If it is accepted the rating
    // uses 15; otherwise it uses the SAT itself. Both lookups are at pressure altitude 0.
    const float n1At = tables.lookup(ThrustTables::kTakeoff, row.accepted ? 15.0f : row.sat, 0.0f);
    EXPECT_FLOAT_EQ(fadec().ratingN1(), n1At);
}

// SAT from 5 to 25 accepts the 15-degree entry on both engines. SAT of 4.9, 25.1 or -20 rejects
// it.
INSTANTIATE_TEST_SUITE_P(Sat, TakeoffTemperatureTest,
                         testing::Values(AcceptanceRow{5.0f, true}, AcceptanceRow{25.0f, true},
                                         AcceptanceRow{4.9f, false}, AcceptanceRow{25.1f, false},
                                         AcceptanceRow{-20.0f, false}));

// Entering anti-ice switches the lookup to the anti-ice takeoff schedule. Acceptance is held per
// engine, so stopping engine 2 clears only its own flag.
TEST_F(FadecTest, AnAcceptedTemperatureIsDroppedWhenItsEngineStops) {
    enterTakeoffData(1, 0, true);
    scenario.step();
    ASSERT_TRUE(fadec().takeoffTempAccepted()[0] && fadec().takeoffTempAccepted()[1]);
    EXPECT_FLOAT_EQ(fadec().ratingN1(), tables.lookup(ThrustTables::kTakeoffAntiIce, 15, 0))
        << "with the entered anti-ice";
    setBurning(2, false);
    scenario.step();
    EXPECT_TRUE(fadec().takeoffTempAccepted()[0]);
    EXPECT_FALSE(fadec().takeoffTempAccepted()[1]);
}

// Every reserve test starts with ALT T/O-1 entered and one frame run. The reserve firing therefore
// shows up as the rating changing to takeoff.
class ReserveTest : public FadecTest {
protected:
    ReserveTest() {
        enterTakeoffData(-1, 0, false);
        scenario.step();
    }
};

// Arming sets the ITT limit to 917, and three seconds with both engines armed does not fire the
// reserve. Lever 2 at 37 is below 38 while engine 1 is armed, so the reserve fires; both arms
// clear one frame later.
TEST_F(ReserveTest, BothLeversForwardArmTheReserveAndOneComingBackFiresIt) {
    ASSERT_EQ(fadec().thrustRating(), kAltTakeoffRating);
    fadec().setThrustLever1(50.0f);
    fadec().setThrustLever2(50.0f);
    scenario.step();
    EXPECT_TRUE(fadec().reserveArmed()[0] && fadec().reserveArmed()[1]);
    EXPECT_EQ(fadec().ittLimit()[0], 917.0f);
    scenario.run(3.0);
    EXPECT_EQ(fadec().thrustRating(), kAltTakeoffRating);

    fadec().setThrustLever2(42.0f);
    scenario.step();
    EXPECT_TRUE(fadec().reserveArmed()[1]) << "an armed lever holds down to 42 degrees";
    EXPECT_EQ(fadec().thrustRating(), kAltTakeoffRating);
    fadec().setThrustLever2(37.0f);
    scenario.step();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating) << "lever 2 below 38 with engine 1 armed";
    scenario.step();
    EXPECT_FALSE(fadec().reserveArmed()[0] || fadec().reserveArmed()[1]);
}

// After 2.5 s of frames, lever 1 at 50 with lever 2 at 40 fires the reserve in the very first
// frame after the set.
TEST_F(ReserveTest, OneLeverForwardFiresAtOnceWhenTheOtherEngineArmedLongAgo) {
    scenario.run(2.5);
    fadec().setThrustLever1(50.0f);
    fadec().setThrustLever2(40.0f);
    scenario.step();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
}

// Engine 2 stops burning while its starter is on, which does not count as a loss. Once the starter
// is off, the loss fires the reserve on the next frame.
TEST_F(ReserveTest, ALostEngineFiresTheReserve) {
    fadec().setThrustLever1(50.0f);
    fadec().setThrustLever2(50.0f);
    scenario.step();
    ASSERT_TRUE(fadec().reserveArmed()[1]);
    setBurning(2, false);
    panel().setVariable("GENERAL ENG STARTER", 2, 1.0);
    scenario.step();
    EXPECT_EQ(fadec().thrustRating(), kAltTakeoffRating) << "a cranked engine is not lost";
    panel().setVariable("GENERAL ENG STARTER", 2, 0.0);
    scenario.step();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
}

// callouts lists the sound ids expected to be queued. An empty list means no warning is expected.
struct ConfigRow {
    const char* name;
    float flaps;
    float trim;
    float spoiler;
    bool brake;
    std::vector<SoundId> callouts;
};

class ConfigurationCheckTest : public FadecTest, public testing::WithParamInterface<ConfigRow> {};

// The click is consumed within two frames whatever the findings. With no finding, only the sound
// with id 35 is expected among the five checked. With findings, each listed id and the chime are
// expected and the others are not.
TEST_P(ConfigurationCheckTest, TheCheckCallsOutEachFinding) {
    const ConfigRow row = GetParam();
    mechanisation().flapAngle = row.flaps;
    mechanisation().pitchTrimIndication = row.trim;
    mechanisation().spoilerPosition = row.spoiler;
    if (!row.brake) {
        scenario.releaseParkingBrake();
    }
    scenario.request("ToCheckClick");
    scenario.step(2);
    EXPECT_FALSE(fadec().takeoffCheckRequested());
    const bool warning = !row.callouts.empty();
    EXPECT_EQ(scenario.shows("NO TAKEOFF CONFIG"), warning);
    for (SoundId id : {sounds::kTakeoffOk, sounds::kTakeoffSpoiler, sounds::kTakeoffFlaps,
                       sounds::kTakeoffTrim, sounds::kTakeoffBrake}) {
        const bool expected =
            warning ? std::count(row.callouts.begin(), row.callouts.end(), id) > 0 : id == 35;
        EXPECT_EQ(queued(id), expected) << "sound " << id;
    }
    EXPECT_EQ(queued(sounds::kWarningChime), warning);
}

// How to read the rows. Flaps 9 and 18 pass, while 8.9 and 18.1 are findings. Trim from 3.5 to
// 8.49 passes, while 8.5 is a finding. A spoiler at 100 is a finding. brake true keeps the
// fixture's parking brake set. The Everything row produces four findings at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigurationCheckTest,
    testing::Values(ConfigRow{"Flaps9", 9, 5, 0, false, {}},
                    ConfigRow{"Flaps18TrimJustBelowLimit", 18, 8.49f, 0, false, {}},
                    ConfigRow{"TrimAt3Point5", 9, 3.5f, 0, false, {}},
                    ConfigRow{"FlapsUp", 8.9f, 5, 0, false, {37}},
                    ConfigRow{"FlapsTooFar", 18.1f, 5, 0, false, {37}},
                    ConfigRow{"TrimAt8Point5", 9, 8.5f, 0, false, {38}},
                    ConfigRow{"Spoiler", 9, 5, 100, false, {36}},
                    ConfigRow{"Everything", 0, 0, 100, true, {36, 37, 38, 39}}),
    [](const testing::TestParamInfo<ConfigRow>& info) { return info.param.name; });

// A lever at 60 on the ground runs the check without the button. The parked fixture gives flap,
// trim and brake findings but no spoiler finding. Correcting them does not clear the caution until
// drainCallouts has let the call-outs play.
TEST_F(FadecTest, ThrustForOnTheGroundRunsTheCheckAndAGoodConfigurationClearsTheWarning) {
    fadec().setThrustLever1(60.0f);
    scenario.step();
    EXPECT_TRUE(scenario.shows("NO TAKEOFF CONFIG"));
    EXPECT_TRUE(queued(sounds::kTakeoffFlaps) && queued(sounds::kTakeoffTrim) &&
                queued(sounds::kTakeoffBrake));
    EXPECT_FALSE(queued(sounds::kTakeoffSpoiler));

    mechanisation().flapAngle = 9.0f;
    mechanisation().pitchTrimIndication = 5.0f;
    scenario.releaseParkingBrake();
    scenario.step();
    EXPECT_TRUE(scenario.shows("NO TAKEOFF CONFIG")) << "no new check while its call-outs wait";
    drainCallouts();
    EXPECT_FALSE(scenario.shows("NO TAKEOFF CONFIG"));
    EXPECT_FALSE(queued(sounds::kTakeoffOk)) << "takeoff OK only when asked";
}

// In the landing phase the click is consumed but no check runs. A request made in flight is
// dropped on the next frame, so landing afterwards does not run it.
TEST_F(FadecTest, TheCheckButtonIsConsumedWithoutACheckWhileLandingOrInFlight) {
    scenario.enterPhase(kLandingPhase);
    scenario.request("ToCheckClick");
    scenario.step(2);
    EXPECT_FALSE(fadec().takeoffCheckRequested());
    EXPECT_FALSE(queued(sounds::kWarningChime));
    scenario.enterPhase(kOnGroundPhase);
    EXPECT_FALSE(scenario.shows("NO TAKEOFF CONFIG"));

    airborne();
    fadec().requestTakeoffCheck();
    scenario.step();
    EXPECT_FALSE(fadec().takeoffCheckRequested());
    landed();
    scenario.step(2);
    EXPECT_FALSE(queued(sounds::kWarningChime)) << "no check after landing for a press in flight";
}

// Levers at 61 with N2 at 50 on both engines raise one LOW N1 caution naming both engines. Raising
// engine 2's N2 to 53 leaves only engine 1 in it. The takeoff phase hides LOW N1, while ENG2 OUT
// follows the failure flag.
TEST_F(FadecTest, EngineMessagesNameTheEnginesAndKeepTheirPhases) {
    fadec().setThrustLever1(61.0f);
    fadec().setThrustLever2(61.0f);
    setN2(1, 50.0);
    setN2(2, 50.0);
    panel().setVariable("ENG FAILED", 2, 1.0);
    scenario.step(2);
    EXPECT_TRUE(scenario.shows("E1-2 LOW N1"));
    EXPECT_TRUE(scenario.shows("ENG2 OUT"));
    setN2(2, 53.0);
    scenario.step();
    EXPECT_TRUE(scenario.shows("E1 LOW N1")) << "LOW N1 watches N2";
    EXPECT_FALSE(scenario.shows("E1-2 LOW N1"));

    scenario.enterPhase(kTakeoffPhase);
    EXPECT_FALSE(scenario.shows("E1 LOW N1"));
    EXPECT_TRUE(scenario.shows("ENG2 OUT")) << "in every phase";
    panel().setVariable("ENG FAILED", 2, 0.0);
    scenario.step();
    EXPECT_FALSE(scenario.shows("ENG2 OUT"));
}

TEST_F(FadecTest, WithoutTakeoffDataOnAColdDayTheCautionsAskForIt) {
    // Parking the aircraft counted as a touchdown.
    scenario.run(60.0);
    EXPECT_TRUE(scenario.shows("ENG NO TO DATA"));
    EXPECT_FALSE(scenario.shows("ENG REF A/I DISAG"));

    adc().staticAirTemperature = 2.0f;
    scenario.step();
    EXPECT_TRUE(scenario.shows("ENG REF A/I DISAG"));
    pneumatic().turnAntiIceOverrideKnob(-1);
    scenario.step();
    EXPECT_FALSE(scenario.shows("ENG REF A/I DISAG")) << "only with the override knob at Auto";
    pneumatic().turnAntiIceOverrideKnob(1);

    enterTakeoffData(1, -10, true);
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("ENG NO TO DATA"));
    EXPECT_TRUE(scenario.shows("ENG REF A/I DISAG")) << "takeoff anti-ice entered";

    scenario.enterPhase(kTakeoffPhase);
    EXPECT_FALSE(scenario.shows("ENG REF A/I DISAG"));
}

// The minute counts from the landed() frame. At 59 s it is too early; the loop then steps one
// frame at a time until simTimeMs is 60000 ms past the touchdown.
TEST_F(FadecTest, AfterATouchdownTheMissingTakeoffDataWaitsAMinute) {
    airborne();
    landed();
    const uint32_t touchdown = now();
    scenario.enterPhase(kOnGroundPhase);
    scenario.run(59.0);
    EXPECT_FALSE(scenario.shows("ENG NO TO DATA"));
    while (now() - touchdown < 60000) {
        scenario.step();
    }
    EXPECT_TRUE(scenario.shows("ENG NO TO DATA"));
}

// With combustion stopped and N2 at 30, the increment request moves engine control 2 to 2. Only
// that engine's ITT limit drops from 948 to 800.
TEST_F(FadecTest, TheIttLimitDropsDuringAStart) {
    EXPECT_FLOAT_EQ(fadec().ittLimit()[1], 948.0f);
    setBurning(2, false);
    setN2(2, 30.0);
    scenario.request("TaviEngControl2Inc");
    scenario.step(2);
    ASSERT_EQ(panel().namedVariable("TaviEngControl2"), 2.0) << "START";
    EXPECT_FLOAT_EQ(fadec().ittLimit()[1], 800.0f);
    EXPECT_FLOAT_EQ(fadec().ittLimit()[0], 948.0f);
}

struct KeyRow {
    uint32_t key;
    bool shift;
    bool ctrl;
    bool consumed;
};

class FadecKeyTest : public FadecTest, public testing::WithParamInterface<KeyRow> {};

// handleKey returns whether the FADEC used the key. Only the first row, Ctrl without Shift, is
// consumed. Adding Shift, dropping Ctrl or using another key code each leaves the key unconsumed.
TEST_P(FadecKeyTest, OnlyCtrlEIsConsumed) {
    const KeyRow row = GetParam();
    EXPECT_EQ(fadec().handleKey(scenario.aircraft(), row.key, row.shift, row.ctrl), row.consumed);
}

INSTANTIATE_TEST_SUITE_P(Keys, FadecKeyTest,
                         testing::Values(KeyRow{0x45, false, true, true},
                                         KeyRow{0x45, true, true, false},
                                         KeyRow{0x45, false, false, false},
                                         KeyRow{0x46, false, true, false}));

// Slot 24 is emptied so the FADEC runs with no flight director; the ToGa click must still be
// cleared within one frame.
TEST_F(FadecTest, TheToGaButtonIsConsumedWithoutAFlightDirector) {
    constexpr std::size_t kFlightDirectorSlot = 24;
    auto& systems = scenario.aircraft().systems;
    delete systems[kFlightDirectorSlot];
    systems[kFlightDirectorSlot] = nullptr;
    scenario.request("ToGaClick");
    scenario.step();
    EXPECT_EQ(panel().namedVariable("ToGaClick"), 0.0);
}

// With ALT T/O-1 entered and a new entry open, decrementing FADEC control 1 closes the entry in
// one frame. The rating returns to takeoff one frame later, and both reset requests are cleared by
// then.
TEST_F(FadecTest, AFadecControlResetEndsTheEntryAndTheRatingReturnsToTakeoff) {
    enterTakeoffData(-1, 0, false);
    scenario.step();
    ASSERT_EQ(fadec().thrustRating(), kAltTakeoffRating);
    fadec().takeoffDataStore();
    ASSERT_EQ(fadec().takeoffDataStep(), 1);
    scenario.request("TaviFadecControl1Dec");
    scenario.step();
    EXPECT_EQ(fadec().takeoffDataStep(), 0);
    scenario.step();
    EXPECT_EQ(fadec().thrustRating(), kTakeoffRating);
    EXPECT_FALSE(fadec().resetRequest()[0] || fadec().resetRequest()[1]);
}

} // namespace
} // namespace tavi::test

// The gear warning, brakes, parking brake, doors, wipers, cabin attendant and the EICAS
// messages of the flight controls, driven through the stand-in simulator.
#include "platform/Random.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/MechanisationScenario.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

class GearAndBrakesTest : public testing::Test {
protected:
    // Every test starts with the aircraft powered.
    GearAndBrakesTest() { scenario.powerUp(); }

    Mechanisation& mechanisation() { return scenario.mechanisation(); }
    sim::Panel& panel() { return scenario.panel(); }

    // The GPWS runs its own frames from here on, in place of the one the scenario plays.
    const Gpws& runGpws() {
        constexpr std::size_t kGpwsSlot = 16;
        delete scenario.aircraft().systems[kGpwsSlot];
        auto* gpws = new Gpws;
        scenario.aircraft().systems[kGpwsSlot] = gpws;
        return *gpws;
    }

    // Ground speed, smoothed airspeed and indicated airspeed all get the same value. The one step
    // lets the next frame already see the aircraft airborne at that speed.
    void flyAt(float knots) {
        scenario.setOnGround(false);
        scenario.setGroundSpeed(knots);
        scenario.adc().smoothedAirspeed = knots;
        scenario.adc().indicatedAirspeed = knots;
        scenario.step();
    }
    // 16383 is down and locked, 0 is up. All three legs get the same value.
    void setGear(double position) {
        for (int token : {kNoseGearToken, kLeftGearToken, kRightGearToken}) {
            panel().setToken(token, position);
        }
    }
    // Fractions of a full pedal become raw values out of 32767. For example, 0.5 gives 16383.5.
    void setPedals(double left, double right) {
        panel().setToken(kLeftBrakeToken, left * 32767.0);
        panel().setToken(kRightBrakeToken, right * 32767.0);
    }
    // The return value is whether the host consumed the period key. Control and Shift are released
    // afterwards in every case, so the next press starts with no modifier held.
    bool parkingBrakeKey(bool shift = false) {
        sim::Host& host = scenario.module.simulator.host;
        host.key(kVkControl, true);
        if (shift) {
            host.key(kVkShift, true);
        }
        const bool consumed = host.key(kVkPeriod, true);
        host.key(kVkControl, false);
        host.key(kVkShift, false);
        return consumed;
    }

    MechanisationScenario scenario;
};

struct ThrustCase {
    const char* name;
    // Feet above the ground.
    float radioAltitude;
    // Degrees; 45 is the landing setting.
    float flaps;
    // Lever angles in degrees.
    float lever1;
    float lever2;
    // Whether each engine has combustion.
    bool burns1;
    bool burns2;
    // Whether the thrust condition of the gear warning holds.
    bool approach;
};

class ApproachThrustTest : public testing::TestWithParam<ThrustCase> {};

TEST_P(ApproachThrustTest, GearWarningThrustCondition) {
    const ThrustCase& row = GetParam();
    EXPECT_EQ(Mechanisation::approachThrust(row.radioAltitude, row.flaps, {row.lever1, row.lever2},
                                            {row.burns1, row.burns2}),
              row.approach);
}

// The condition holds below 1200 ft, with flaps short of 45, and with no burning engine's lever at
// 60 degrees. A lever at 50 counts as back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApproachThrustTest,
    testing::Values(
        ThrustCase{"BothLeversBack", 1000.0f, 22.0f, 40.0f, 40.0f, true, true, true},
        ThrustCase{"OneBackOneBetween", 1000.0f, 22.0f, 40.0f, 50.0f, true, true, true},
        // A lever at 60 degrees on a burning engine holds off the warning, whatever the other.
        ThrustCase{"OneForwardOneBack", 1000.0f, 22.0f, 60.0f, 40.0f, true, true, false},
        ThrustCase{"ForwardLeverOnADeadEngine", 1000.0f, 22.0f, 60.0f, 40.0f, false, true, true},
        ThrustCase{"BothForward", 1000.0f, 22.0f, 60.0f, 60.0f, true, true, false},
        ThrustCase{"High", 1200.0f, 22.0f, 40.0f, 40.0f, true, true, false},
        ThrustCase{"LandingFlaps", 1000.0f, 45.0f, 40.0f, 40.0f, true, true, false}),
    [](const testing::TestParamInfo<ThrustCase>& info) { return info.param.name; });

TEST_F(GearAndBrakesTest, LandingFlapsWithTheGearUpCallForTheGear) {
    flyAt(140.0f);
    panel().setToken(kFlapAngleToken, 45.0);
    // Landing flaps in flight with the gear up give both the chime and the gear call.
    scenario.step();
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kWarningChime));
    EXPECT_TRUE(scenario.sounds().isQueued(sounds::kLandingGear));

    scenario.run(3.0);
    // After 3 s of the warning, the gear goes down and locked.
    setGear(16383.0);
    scenario.run(3.0);
    EXPECT_FALSE(scenario.sounds().isQueued(sounds::kLandingGear) ||
                 scenario.sounds().isPlaying(sounds::kLandingGear))
        << "down and locked";

    setGear(0.0);
    // The gear goes up again, but on the ground.
    scenario.setOnGround(true);
    scenario.run(2.0);
    EXPECT_FALSE(scenario.sounds().isQueued(sounds::kLandingGear) ||
                 scenario.sounds().isPlaying(sounds::kLandingGear))
        << "never on the ground";
}

TEST_F(GearAndBrakesTest, ApproachThrustLowOverTheGroundCallsForTheGearUnlessTheGpwsAlerts) {
    auto gearCalled = [&] {
        return scenario.sounds().isQueued(sounds::kLandingGear) ||
               scenario.sounds().isPlaying(sounds::kLandingGear);
    };
    // The thrust condition is set up: both engines burning, both levers back, and flaps 22.
    scenario.setCombustion(true, true);
    scenario.setThrustLevers(40.0f, 40.0f);
    panel().setToken(kFlapAngleToken, 22.0);
    scenario.setRadioAltitude(1500.0f);
    flyAt(140.0f);
    scenario.run(1.0);
    EXPECT_FALSE(gearCalled()) << "above 1200 ft";

    // Sinking at 3000 fpm at 1000 ft: the GPWS's sink-rate alert.
    const Gpws& gpws = runGpws();
    // The held vertical speed gives 3000 fpm down at 1000 ft, enough for the sink-rate alert.
    scenario.ahrs().holdVerticalSpeed(-3000.0f);
    scenario.setRadioAltitude(1000.0f);
    scenario.run(1.0);
    ASSERT_TRUE(gpws.terrainAlert());
    EXPECT_FALSE(gearCalled()) << "the GPWS alert comes first";

    // Level flight ends the alert, and the gear call follows within one frame.
    scenario.ahrs().holdVerticalSpeed(0.0f);
    scenario.step();
    EXPECT_TRUE(gearCalled());
}

TEST_F(GearAndBrakesTest, GearAirNoiseFollowsTheMainGearAndAirspeed) {
    flyAt(150.0f);
    setGear(16383.0);
    scenario.step();
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kGearAirNoise));
    // The volume is read back in the sound system's own units.
    EXPECT_EQ(scenario.aws().volume(sounds::kGearAirNoise), -1500);
    EXPECT_TRUE(mechanisation().isGearDownAndLocked());

    // 8000 leaves the nose gear in transit, so the gear is no longer down and locked.
    panel().setToken(kNoseGearToken, 8000.0);
    scenario.step();
    EXPECT_FALSE(mechanisation().isGearDownAndLocked());
    EXPECT_EQ(scenario.aws().volume(sounds::kGearAirNoise), -1500) << "only the main gear is heard";

    setGear(0.0);
    scenario.step();
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kGearAirNoise));
}

// A gear position that is no reading keeps the last good one, so a gear down and locked stays so
// and none seems to travel; the ends of the travel are taken.
TEST_F(GearAndBrakesTest, GearPositionsThatAreNoReadingsKeepTheLastOnes) {
    // Positions are taken from 0 to 16383. Readings above or below, including 16383.5 and -0.5,
    // are refused. Each row starts down and locked, so every refused row expects 16383.
    const struct {
        double position;
        int32_t expected;
    } rows[] = {{std::nan(""), 16383}, {HUGE_VAL, 16383}, {-HUGE_VAL, 16383}, {1e30, 16383},
                {16383.5, 16383},      {-0.5, 16383},     {0.0, 0},           {16383.0, 16383}};
    for (const auto& row : rows) {
        setGear(16383.0);
        scenario.step();
        setGear(row.position);
        scenario.step();
        // Each leg is checked, since setGear moved all three.
        for (const int32_t position : mechanisation().gearPositions) {
            EXPECT_EQ(position, row.expected) << row.position;
        }
        EXPECT_EQ(mechanisation().isGearDownAndLocked(), row.expected == 16383) << row.position;
    }
}

struct BrakeHeatCase {
    // The starting brake temperature of the row.
    float temperature;
    // Degrees a second at full pedal, scaled by the pedal fraction.
    float heating;
    // The fraction of the gap to the outside air that is lost each second.
    float cooling;
};

class BrakeHeatTest : public GearAndBrakesTest,
                      public testing::WithParamInterface<BrakeHeatCase> {};

TEST_P(BrakeHeatTest, BrakesHeatWithThePedalAndCoolTowardTheOutsideAir) {
    const float outside = 15.0f;
    scenario.adc().totalAirTemperature = outside;
    scenario.setGroundSpeed(100.0f);
    // Half left pedal and no right pedal: one side heats and cools, the other only cools.
    setPedals(0.5, 0.0);
    scenario.step();
    const float start = GetParam().temperature;
    // The first step settles the state; the temperatures are then overwritten, so one frame starts
    // from the row's value.
    mechanisation().brakeTemperatureLeft = start;
    mechanisation().brakeTemperatureRight = start;
    scenario.step();

    const float dt = static_cast<float>(scenario.aircraft().frameDeltaMs) * 0.001f;
    const float heated = start + 0.5f * dt * GetParam().heating;
    const float cooling = GetParam().cooling * dt;
    // Heating comes before cooling, and cooling works on the heated value. For a 0.05 s frame in
    // the 50 degree row: heated = 50 + 0.5 × 0.05 × 100 = 52.5; cooling = 0.001; result = 52.5 −
    // 37.5 × 0.001 = 52.4625.
    EXPECT_NEAR(mechanisation().brakeTemperatureLeft, heated - (heated - outside) * cooling, 1e-3f);
    EXPECT_NEAR(mechanisation().brakeTemperatureRight, start - (start - outside) * cooling, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Temperatures, BrakeHeatTest,
    testing::Values(BrakeHeatCase{50.0f, 100.0f, 0.02f}, BrakeHeatCase{150.0f, 90.0f, 0.03f},
                    BrakeHeatCase{250.0f, 80.0f, 0.04f}, BrakeHeatCase{350.0f, 70.0f, 0.04f},
                    BrakeHeatCase{500.0f, 60.0f, 0.05f}, BrakeHeatCase{700.0f, 50.0f, 0.05f}));

TEST_F(GearAndBrakesTest, ALandingRollHeatsTheBrakesOnlyWhileRolling) {
    scenario.adc().totalAirTemperature = 15.0f;
    scenario.step();
    ASSERT_FLOAT_EQ(mechanisation().brakeTemperatureLeft, 15.0f) << "cold brakes read TAT";
    setPedals(0.5, 0.5);
    // At 15 kt the brakes take no heat although the pedals are pressed.
    scenario.setGroundSpeed(15.0f);
    scenario.run(1.0);
    EXPECT_FLOAT_EQ(mechanisation().brakeTemperatureLeft, 15.0f) << "no heat at 15 kt";

    scenario.setGroundSpeed(100.0f);
    scenario.run(1.0);
    // 50 degrees a second at first, less the cooling of 2 % of the difference a second.
    EXPECT_GT(mechanisation().brakeTemperatureLeft, 63.0f);
    EXPECT_LT(mechanisation().brakeTemperatureLeft, 65.0f);
    EXPECT_FLOAT_EQ(mechanisation().brakeTemperatureRight, mechanisation().brakeTemperatureLeft);

    // Brakes colder than the outside air take its temperature at once.
    scenario.adc().totalAirTemperature = 80.0f;
    scenario.step();
    EXPECT_FLOAT_EQ(mechanisation().brakeTemperatureLeft, 80.0f) << "never below the outside air";
}

// A GPS without power keeps showing 140 kt; standing with the pedals pressed and no airspeed,
// the brakes stay cold.
TEST_F(GearAndBrakesTest, ADeadGpsDoesNotHeatTheBrakesOfAStandingAircraft) {
    scenario.adc().totalAirTemperature = 15.0f;
    scenario.setGroundSpeed(140.0f);
    // The dead GPS keeps its 140 kt, and the indicated airspeed of 0 marks the aircraft as
    // standing.
    scenario.aircraft().gps()->unpowered = true;
    scenario.adc().indicatedAirspeed = 0.0f;
    setPedals(1.0, 1.0);
    scenario.run(5.0);
    EXPECT_FLOAT_EQ(mechanisation().brakeTemperatureLeft, 15.0f);
    // With the GPS dead, the airspeed decides whether the brakes heat.
    scenario.adc().indicatedAirspeed = 100.0f;
    scenario.run(1.0);
    EXPECT_GT(mechanisation().brakeTemperatureLeft, 60.0f) << "the airspeed stands in";
}

struct BrakeLimitCase {
    const char* name;
    // The ini text gives the top of the temperature scale and the overheat threshold.
    const char* ini;
    float top;
    bool overheats;
};

class BrakeLimitTest : public testing::TestWithParam<BrakeLimitCase> {};

TEST_P(BrakeLimitTest, TemperaturesStopAtTheTopOfTheScaleAndOverheatAboveTheirThreshold) {
    // A scenario of its own, since the settings come from the ini text.
    MechanisationScenario scenario(GetParam().ini);
    scenario.powerUp();
    scenario.setGroundSpeed(100.0f);
    scenario.panel().setToken(kLeftBrakeToken, 32767.0);
    // 30 s of full left pedal at 100 kt drive the brake to the top of the scale. There it stops.
    scenario.run(30.0);
    EXPECT_FLOAT_EQ(scenario.mechanisation().brakeTemperatureLeft, GetParam().top);
    EXPECT_FLOAT_EQ(scenario.mechanisation().brakeTemperatureRight, 0.0f) << "no pedal";
    EXPECT_EQ(scenario.mechanisation().brakeOverheat(), GetParam().overheats);
    EXPECT_EQ(scenario.shows("BRAKE OVERHEAT"), GetParam().overheats);
}

// With a scale top of 250, the brake never reaches the 300 threshold, so it never overheats.
INSTANTIATE_TEST_SUITE_P(
    Settings, BrakeLimitTest,
    testing::Values(BrakeLimitCase{"Overheating", "[Brakes]\nscaleMax=400\noverheat=300\n", 400.0f,
                                   true},
                    BrakeLimitCase{"ScaleBelowOverheat", "[Brakes]\nscaleMax=250\noverheat=300\n",
                                   250.0f, false}),
    [](const testing::TestParamInfo<BrakeLimitCase>& info) { return info.param.name; });

TEST_F(GearAndBrakesTest, TheAccumulatorAloneSetsTheParkingBrakeSevenTimes) {
    scenario.setHydraulicPressures(0.0f, 0.0f);
    // The brake starts set. The first key press releases it, which uses no pressure.
    EXPECT_TRUE(parkingBrakeKey());
    scenario.step();
    ASSERT_EQ(mechanisation().parkingBrake, 0.0f) << "released without using pressure";
    ASSERT_FLOAT_EQ(mechanisation().emergencyBrakePressure(), 3000.0f);

    int applications = 0;
    // Nine attempts, each a key press and a frame. A frame that leaves the brake released means
    // the accumulator could not set it.
    for (int attempt = 0; attempt < 9; ++attempt) {
        EXPECT_TRUE(parkingBrakeKey());
        scenario.step();
        if (mechanisation().parkingBrake == 0.0f) {
            continue;
        }
        ++applications;
        // Each setting takes 300 psi: after the third, 3000 − 900 = 2100.
        EXPECT_FLOAT_EQ(mechanisation().emergencyBrakePressure(), 3000.0f - 300.0f * applications);
        // The message is shown from the sixth setting, at 1200 psi, but not at 1500.
        EXPECT_EQ(scenario.shows("EMRG BRK LO PRESS"), applications >= 6)
            << "after application " << applications;
        // Released directly, so only the key presses count as attempts.
        mechanisation().toggleParkingBrake();
        scenario.step();
        ASSERT_EQ(mechanisation().parkingBrake, 0.0f);
    }
    EXPECT_EQ(applications, 7);
    EXPECT_FALSE(parkingBrakeKey(true)) << "Ctrl+Shift+. is the simulator's";

    // Hydraulic system 2 at 3000 psi refills the accumulator in one frame.
    scenario.setHydraulicPressures(0.0f, 3000.0f);
    scenario.step();
    EXPECT_FLOAT_EQ(mechanisation().emergencyBrakePressure(), 3000.0f);
    EXPECT_FALSE(scenario.shows("EMRG BRK LO PRESS")) << "hydraulic system 2 recharges it";
}

struct ParkingClicksCase {
    // Key presses within one frame.
    int clicks;
    bool set;
    // The accumulator afterward: one setting leaves 2700, two leave 2400.
    float accumulatorPsi;
};

class ParkingBrakeClicksTest : public GearAndBrakesTest,
                               public testing::WithParamInterface<ParkingClicksCase> {};

// Clicks within one frame: each toggles the brake once, and only a setting uses pressure.
TEST_P(ParkingBrakeClicksTest, EachClickTogglesOnce) {
    const ParkingClicksCase& row = GetParam();
    scenario.setHydraulicPressures(0.0f, 0.0f);
    // The brake starts set, and this releases it without using pressure.
    mechanisation().toggleParkingBrake();
    scenario.step();
    ASSERT_EQ(mechanisation().parkingBrake, 0.0f);
    ASSERT_FLOAT_EQ(mechanisation().emergencyBrakePressure(), 3000.0f);
    panel().clearKeyEventsSent();
    for (int click = 0; click < row.clicks; ++click) {
        EXPECT_TRUE(parkingBrakeKey());
    }
    scenario.step();
    // Each press is sent to the simulator as its own event.
    EXPECT_EQ(scenario.keyEventCount(kParkingBrakeEvent), row.clicks);
    EXPECT_EQ(mechanisation().parkingBrake != 0.0f, row.set);
    EXPECT_FLOAT_EQ(mechanisation().emergencyBrakePressure(), row.accumulatorPsi);
}

INSTANTIATE_TEST_SUITE_P(OneFrame, ParkingBrakeClicksTest,
                         testing::Values(ParkingClicksCase{1, true, 2700.0f},
                                         ParkingClicksCase{2, false, 2700.0f},
                                         ParkingClicksCase{3, true, 2400.0f}));

// A rejected take-off at 140 kt: the test plays the roll, the stop on full pedals at 6 kt/s and
// the parked aircraft that follows.
TEST_F(GearAndBrakesTest, AfterARejectedTakeOffTheBrakesTakeTensOfMinutesToCool) {
    scenario.keepOnlyMechanisationAndNeighbours();
    scenario.adc().totalAirTemperature = 15.0f;
    // The brake starts set, and this releases it before the roll.
    mechanisation().toggleParkingBrake();
    scenario.step();
    // The speed steps are 4/18 kt a frame, which at 18 frames a second is 4 kt/s. The 6/18 steps
    // below give the 6 kt/s of the stop.
    for (float knots = 0.0f; knots < 140.0f; knots += 4.0f / 18.0f) {
        scenario.setGroundSpeed(knots);
        scenario.step();
    }
    setPedals(1.0, 1.0);
    for (float knots = 140.0f; knots > 0.0f; knots -= 6.0f / 18.0f) {
        scenario.setGroundSpeed(knots);
        scenario.step();
    }
    scenario.setGroundSpeed(0.0f);
    scenario.step();
    // The brakes' heat at the moment the aircraft stops.
    const float stopped = mechanisation().brakeTemperatureLeft;
    EXPECT_GT(stopped, 600.0f);
    EXPECT_TRUE(scenario.shows("BRAKE OVERHEAT"));
    setPedals(0.0, 0.0);

    scenario.run(60.0);
    EXPECT_GT(mechanisation().brakeTemperatureLeft, 600.0f) << "a minute later";
    // The count starts at one because of the minute already run.
    double overheatMinutes = 1.0;
    // Each 6 s pass adds a tenth of a minute. The assertion ends the test if the overheat outlasts
    // an hour.
    while (scenario.shows("BRAKE OVERHEAT")) {
        scenario.run(6.0);
        overheatMinutes += 0.1;
        ASSERT_LT(overheatMinutes, 60.0);
    }
    EXPECT_GT(overheatMinutes, 2.0);
    // Runs to five minutes after the stop.
    scenario.run((5.0 - overheatMinutes) * 60.0);
    EXPECT_GT(mechanisation().brakeTemperatureLeft, 400.0f) << "five minutes later";
    scenario.run(25.0 * 60.0);
    EXPECT_GT(mechanisation().brakeTemperatureLeft, 100.0f) << "half an hour later";
    EXPECT_LT(mechanisation().brakeTemperatureLeft, 250.0f);
    scenario.run(60.0 * 60.0);
    EXPECT_LT(mechanisation().brakeTemperatureLeft, 40.0f) << "an hour and a half later";
    // Both pedals were equal throughout, so both brakes match.
    EXPECT_FLOAT_EQ(mechanisation().brakeTemperatureRight, mechanisation().brakeTemperatureLeft);
}

TEST_F(GearAndBrakesTest, LowAccumulatorIsNotShownDuringTakeOff) {
    // Without hydraulic system 2, six applications of the parking brake leave 1200 psi.
    scenario.setHydraulicPressures(0.0f, 0.0f);
    // Releases the brake the aircraft starts with.
    mechanisation().toggleParkingBrake();
    scenario.step();
    // Each application sets and releases the brake. Six settings at 300 psi leave 3000 − 1800 =
    // 1200.
    for (int application = 0; application < 6; ++application) {
        mechanisation().toggleParkingBrake();
        scenario.step();
        mechanisation().toggleParkingBrake();
        scenario.step();
    }
    ASSERT_FLOAT_EQ(mechanisation().emergencyBrakePressure(), 1200.0f);
    EXPECT_TRUE(scenario.shows("EMRG BRK LO PRESS"));
    scenario.enterPhase(kTakeoffPhase);
    EXPECT_FALSE(scenario.shows("EMRG BRK LO PRESS"));
    scenario.enterPhase(kLandingPhase);
    EXPECT_TRUE(scenario.shows("EMRG BRK LO PRESS")) << "only take-off inhibits it";
}

TEST_F(GearAndBrakesTest, MainDoorWarnsOnlyWithAnEngineRunningOrInFlight) {
    // EXIT OPEN index 0 is the main door and index 1 the baggage door, in percent.
    panel().setVariable("EXIT OPEN", 0, 100.0);
    panel().setVariable("EXIT OPEN", 1, 40.0);
    scenario.step();
    EXPECT_FALSE(mechanisation().mainDoorOpen());
    EXPECT_FALSE(scenario.shows("MAIN DOOR OPN"));
    // The baggage door warns even on the ground with the engines stopped.
    EXPECT_TRUE(scenario.shows("BAGGAGE DOOR OPN"));
    EXPECT_EQ(mechanisation().exitOpen, (std::array<float, 2>{100.0f, 40.0f}));

    // One burning engine is enough for the main door to warn.
    scenario.setCombustion(false, true);
    scenario.step();
    EXPECT_TRUE(scenario.shows("MAIN DOOR OPN"));
    scenario.setCombustion(false, false);
    scenario.step();
    EXPECT_FALSE(scenario.shows("MAIN DOOR OPN"));
    flyAt(150.0f);
    EXPECT_TRUE(scenario.shows("MAIN DOOR OPN"));

    // The landing phase inhibits both door messages.
    scenario.enterPhase(kLandingPhase);
    EXPECT_FALSE(scenario.shows("MAIN DOOR OPN") || scenario.shows("BAGGAGE DOOR OPN"));
    // The baggage door is closed before the phase change re-evaluates the messages.
    panel().setVariable("EXIT OPEN", 1, 0.0);
    scenario.enterPhase(kAirbornePhase);
    EXPECT_TRUE(scenario.shows("MAIN DOOR OPN"));
    EXPECT_FALSE(scenario.shows("BAGGAGE DOOR OPN"));
}

// An exit reading that is no reading keeps the door as it was last seen: an open baggage door still
// warns and a closed main door stays closed; a door fully open or shut is taken.
TEST_F(GearAndBrakesTest, ExitReadingsThatAreNoReadingsKeepTheLastOnes) {
    // Readings from 0 to 100 % are taken. The refused rows keep main 0 and baggage 40, the values
    // each row starts from.
    const struct {
        double reading;
        std::array<float, 2> expected;
    } rows[] = {{std::nan(""), {0.0f, 40.0f}}, {HUGE_VAL, {0.0f, 40.0f}},
                {-HUGE_VAL, {0.0f, 40.0f}},    {1e30, {0.0f, 40.0f}},
                {100.01, {0.0f, 40.0f}},       {-0.01, {0.0f, 40.0f}},
                {100.0, {100.0f, 100.0f}},     {0.0, {0.0f, 0.0f}}};
    for (const auto& row : rows) {
        panel().setVariable("EXIT OPEN", 0, 0.0);
        panel().setVariable("EXIT OPEN", 1, 40.0);
        scenario.step();
        panel().setVariable("EXIT OPEN", 0, row.reading);
        panel().setVariable("EXIT OPEN", 1, row.reading);
        scenario.step();
        EXPECT_EQ(mechanisation().exitOpen, row.expected) << row.reading;
        // The baggage message follows any opening above 0.
        EXPECT_EQ(scenario.shows("BAGGAGE DOOR OPN"), row.expected[1] > 0.0f) << row.reading;
    }
}

TEST_F(GearAndBrakesTest, ChannelCautionsNameTheSystemsAndRudder1NeedsLowSpeed) {
    scenario.adc().indicatedAirspeed = 100.0f;
    scenario.step();
    // With no hydraulic pressure yet, both systems are out on both surfaces.
    EXPECT_TRUE(scenario.shows("AIL SYS 1-2 INOP"));
    EXPECT_TRUE(scenario.shows("RUDDER SYS 1-2INOP")) << "the text as the unit has it";

    // Only system 1 is without pressure now.
    scenario.setHydraulicPressures(0.0f, 3000.0f);
    scenario.step();
    EXPECT_TRUE(scenario.shows("AIL SYS 1 INOP"));
    EXPECT_TRUE(scenario.shows("RUDDER SYS 1 INOP"));

    // Airspeed alone does not re-evaluate the message; the next phase change does.
    scenario.adc().indicatedAirspeed = 140.0f;
    scenario.step();
    EXPECT_TRUE(scenario.shows("RUDDER SYS 1 INOP"));
    scenario.enterPhase(kAirbornePhase);
    EXPECT_FALSE(scenario.shows("RUDDER SYS 1 INOP"));
    EXPECT_TRUE(scenario.shows("AIL SYS 1 INOP"));
    // Both ADC sides lose airspeed, so the low-speed condition counts as met.
    for (const int side : {1, 2}) {
        dynamic_cast<PlayedAdc&>(scenario.adc()).holdInvalid(kAirspeedGroup, side, true);
    }
    scenario.enterPhase(kOnGroundPhase);
    EXPECT_TRUE(scenario.shows("RUDDER SYS 1 INOP")) << "no airspeed on either side";

    scenario.setHydraulicPressures(3000.0f, 3000.0f);
    scenario.step();
    EXPECT_FALSE(scenario.shows("AIL SYS 1 INOP") || scenario.shows("RUDDER SYS 1 INOP"));
}

struct BusCase {
    // Also the test's name suffix.
    const char* name;
    bool dcBus1;
    bool dcBus2;
    bool essentialBus2;
    int32_t phase;
    // The messages expected, in the order the test checks them.
    std::vector<std::string> shown;
};

class BusMessagesTest : public GearAndBrakesTest, public testing::WithParamInterface<BusCase> {};

// The bus states are set between frames, where the network would never leave them, and the flight
// controls run alone on them.
TEST_P(BusMessagesTest, DeadBusesRaiseTheTrimFlapAndSpoilerMessages) {
    const BusCase& row = GetParam();
    scenario.setHydraulicPressures(3000.0f, 3000.0f);
    // The phase is written straight into the ADC before the step.
    scenario.adc().flightPhase = row.phase;
    scenario.step();
    Electric& electric = scenario.electric();
    electric.buses[Electric::kDcBus1].powered = row.dcBus1;
    electric.buses[Electric::kDcBus2].powered = row.dcBus2;
    electric.buses[Electric::kEssentialBus2].powered = row.essentialBus2;
    // The electric network does not run between these updates, so it cannot restore the bus states
    // set above.
    mechanisation().update(scenario.aircraft());
    mechanisation().update(scenario.aircraft());

    // Texts are collected in a fixed order, so each row lists them in that order.
    std::vector<std::string> shown;
    for (const char* text : {"PIT TRIM 1 INOP", "PIT TRIM 2 INOP", "PIT TRIM 1-2 INOP", "FLAP FAIL",
                             "FLAP LOW SPEED", "SPOILER FAIL"}) {
        if (scenario.shows(text)) {
            shown.push_back(text);
        }
    }
    EXPECT_EQ(shown, row.shown);
}

// DC bus 1 gives trim 1 and flap low speed, and DC bus 2 gives flap low speed and spoiler fail.
// Essential bus 2 gives trim 2. With both DC buses out in the air, the flap message becomes FLAP
// FAIL. Trim losses on both sides join into one text, and the take-off phase inhibits all of them.
INSTANTIATE_TEST_SUITE_P(
    Buses, BusMessagesTest,
    testing::Values(
        BusCase{"Dc1", false, true, true, kOnGroundPhase, {"PIT TRIM 1 INOP", "FLAP LOW SPEED"}},
        BusCase{"Dc2", true, false, true, kOnGroundPhase, {"FLAP LOW SPEED", "SPOILER FAIL"}},
        BusCase{"BothDc",
                false,
                false,
                true,
                kAirbornePhase,
                {"PIT TRIM 1 INOP", "FLAP FAIL", "SPOILER FAIL"}},
        BusCase{"Essential2", true, true, false, kOnGroundPhase, {"PIT TRIM 2 INOP"}},
        BusCase{"Dc1AndEssential2",
                false,
                true,
                false,
                kOnGroundPhase,
                {"PIT TRIM 1-2 INOP", "FLAP LOW SPEED"}},
        BusCase{"InhibitedInTakeOff", false, false, false, kTakeoffPhase, {}}),
    [](const testing::TestParamInfo<BusCase>& info) { return info.param.name; });

TEST_F(GearAndBrakesTest, ParkedWithFlapsUpRemindsTheCrewAFrameLater) {
    scenario.setHydraulicPressures(3000.0f, 3000.0f);
    // A token of 0 is the parking brake released; 32767 below is set.
    panel().setToken(kParkingBrakeToken, 0.0);
    panel().setToken(kFlapAngleToken, 9.0);
    scenario.step(2);
    ASSERT_FALSE(mechanisation().checkA1Perf());
    panel().setToken(kParkingBrakeToken, 32767.0);
    scenario.step(2);
    EXPECT_FALSE(mechanisation().checkA1Perf()) << "take-off flaps are set";

    // Parked with flaps up: the flag is set in this frame, and the message is posted on the next.
    panel().setToken(kFlapAngleToken, 0.0);
    scenario.step();
    EXPECT_TRUE(mechanisation().checkA1Perf());
    EXPECT_FALSE(scenario.shows("CHECK A1 PERF")) << "the message follows one frame later";
    scenario.step();
    EXPECT_TRUE(scenario.shows("CHECK A1 PERF"));

    // Once shown, the message stays while parked even with take-off flaps set again.
    panel().setToken(kFlapAngleToken, 9.0);
    scenario.step(2);
    EXPECT_TRUE(scenario.shows("CHECK A1 PERF")) << "still parked";
    panel().setToken(kParkingBrakeToken, 0.0);
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("CHECK A1 PERF"));
}

TEST_F(GearAndBrakesTest, IntermittentWipersSweepOnceEveryNineSeconds) {
    // The requested name goes to the mechanisation as a click.
    scenario.request("TaviLwkLeftClick");
    scenario.step();
    const uint32_t start = scenario.aircraft().simTimeMs;
    EXPECT_EQ(mechanisation().leftWiperKnob(), Mechanisation::kWiperIntermittent);
    EXPECT_EQ(panel().namedVariable("TaviLeftWiperKnob"), 0.0);
    // The click variable is put back to 0 once handled.
    EXPECT_EQ(panel().namedVariable("TaviLwkLeftClick"), 0.0);

    uint32_t lastSweepStart = start;
    int sweeps = 0;
    float previous = 0.0f;
    // A sweep is counted in the frame where the position leaves 0. Over 19 s the sweeps start near
    // 0, 9 and 18 s.
    while (scenario.aircraft().simTimeMs - start < 19000) {
        scenario.step();
        const float position = mechanisation().leftWiperPosition();
        // The wiper position goes to the panel as round(position × 200).
        EXPECT_EQ(panel().namedVariable("TaviLeftWiper"), std::floor(position * 200.0 + 0.5));
        if (position > 0.0f && previous == 0.0f) {
            ++sweeps;
            lastSweepStart = scenario.aircraft().simTimeMs;
        }
        previous = position;
    }
    EXPECT_EQ(sweeps, 3);
    EXPECT_GE(lastSweepStart - start, 18000u);
    // The last sweep starts within one frame after 18 s.
    EXPECT_LE(lastSweepStart - start, 18060u);

    scenario.request("TaviLwkLeftClick");
    scenario.step();
    EXPECT_EQ(mechanisation().leftWiperKnob(), 0) << "the knob stops at intermittent";
}

TEST_F(GearAndBrakesTest, ContinuousWipersParkWhenTheirBusFails) {
    scenario.request("TaviRwkRightClick");
    scenario.request("TaviRwkRightClick");
    scenario.request("TaviRwkRightClick");
    scenario.step();
    // Three clicks in one frame leave the knob at slow, so the clicks are not all taken in that
    // frame.
    EXPECT_EQ(mechanisation().rightWiperKnob(), Mechanisation::kWiperSlow) << "one step a frame";
    scenario.request("TaviRwkRightClick");
    scenario.step();
    ASSERT_EQ(mechanisation().rightWiperKnob(), Mechanisation::kWiperFast);
    EXPECT_EQ(panel().namedVariable("TaviRightWiperKnob"), 3.0);

    const float before = mechanisation().rightWiperPosition();
    scenario.step();
    const double dt = scenario.aircraft().frameDeltaMs * 0.001;
    // At fast, the position gains dt × 0.3 × 140 / 60 each frame and wraps to 0 after a full
    // stroke.
    EXPECT_NEAR(mechanisation().rightWiperPosition(),
                std::fmod(before + dt * 0.3 * 140.0 / 60.0, 1.0), 1e-5);

    BusLoads loads;
    mechanisation().addElectricLoad(scenario.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], 15.0f + 3.0f);

    // Waits until the wiper is mid-stroke, so parking must finish a stroke.
    while (mechanisation().rightWiperPosition() < 0.5f) {
        scenario.step();
    }
    // Both battery clicks cut the batteries. Two frames later DC bus 2 is dead.
    scenario.request("TaviBatt1Click");
    scenario.request("TaviBatt2Click");
    scenario.step(2);
    ASSERT_FALSE(scenario.electric().isPowered(Electric::kDcBus2));
    // The unpowered wiper finishes its stroke within 30 frames, reaches 0 and then stays there.
    int frames = 0;
    while (mechanisation().rightWiperPosition() != 0.0f) {
        ASSERT_LT(++frames, 30) << "the stroke ends at the slow rate";
        scenario.step();
    }
    scenario.step(5);
    EXPECT_EQ(mechanisation().rightWiperPosition(), 0.0f) << "parked";
}

TEST_F(GearAndBrakesTest, AttendantGreetsAtTheGateUntilTheDoorCloses) {
    // The seed fixes the random draws, so the attendant's timing is the same on every run.
    platform::seedRandom(7);
    panel().setVariable("EXIT OPEN", 0, 100.0);
    int frames = 0;
    while (mechanisation().attendantState() != Mechanisation::kAttendantAtGate) {
        // The limit is 600 × 18 frames, 600 s at 18 frames a second.
        ASSERT_LT(++frames, 600 * 18);
        scenario.step();
    }
    EXPECT_EQ(mechanisation().attendantFrame(), 0.0f);
    scenario.run(2.0);
    // 2 s at 30 animation frames a second gives about 60.
    EXPECT_NEAR(mechanisation().attendantFrame(), 60.0f, 2.0f) << "30 frames a second";
    // The panel shows the animation frame truncated to a whole number.
    EXPECT_EQ(panel().namedVariable("TaviStewardess"),
              std::trunc(mechanisation().attendantFrame()));

    // At 60 % the main door already counts as closed. The attendant leaves the gate in this same
    // frame.
    panel().setVariable("EXIT OPEN", 0, 60.0);
    scenario.step();
    EXPECT_EQ(mechanisation().attendantState(), Mechanisation::kAttendantIdle);
    EXPECT_EQ(panel().namedVariable("TaviStewardess"), 0.0);
}

TEST_F(GearAndBrakesTest, TheLongRoundPlaysTwiceAndEndsIdle) {
    // Parked with the door closed, the attendant sets out on the long round now and then.
    platform::seedRandom(7);
    int frames = 0;
    while (mechanisation().attendantState() != Mechanisation::kAttendantLongRound) {
        ASSERT_LT(++frames, 600 * 18);
        scenario.step();
    }
    // The long round starts at animation frame 501.
    ASSERT_EQ(mechanisation().attendantFrame(), 501.0f);
    scenario.run(4.5);
    EXPECT_EQ(mechanisation().attendantState(), Mechanisation::kAttendantLongRound);
    // Between 4.5 and 4.8 s the round plays again from its start, so the frame is back below 512.
    scenario.run(0.3);
    EXPECT_EQ(mechanisation().attendantState(), Mechanisation::kAttendantLongRoundAgain);
    EXPECT_LT(mechanisation().attendantFrame(), 512.0f);
    scenario.run(4.8);
    // After the second round the attendant is idle, and the animation rests at frame 501.
    EXPECT_EQ(mechanisation().attendantState(), Mechanisation::kAttendantIdle);
    EXPECT_EQ(mechanisation().attendantFrame(), 501.0f);
    EXPECT_EQ(panel().namedVariable("TaviStewardess"), 501.0);
}

TEST_F(GearAndBrakesTest, BrakesDoorsAndWipersDrawTheirCurrents) {
    setPedals(0.0, 0.2);
    panel().setVariable("EXIT OPEN", 0, 100.0);
    panel().setVariable("EXIT OPEN", 1, 40.0);
    scenario.request("TaviLwkLeftClick");
    scenario.step();
    ASSERT_EQ(mechanisation().leftWiperKnob(), Mechanisation::kWiperIntermittent);
    BusLoads loads;
    mechanisation().addElectricLoad(scenario.aircraft(), loads);
    // Every bus of the table is compared in its stored order, so adding a bus or changing the
    // order breaks this row of amps.
    EXPECT_EQ(std::vector<float>(loads.amps, loads.amps + kBusCount),
              (std::vector<float>{0.0f, 15.0f, 15.0f, 18.0f, 15.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f}));
}

} // namespace
} // namespace tavi::test

// The air data computer driven through the stand-in simulator.
#include "avionics/AirData.h"
#include "sim/SimEngines.h"
#include "support/HeldAirDataFlags.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/SensorScenario.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Gear position passed to setGear for a leg fully down; the cases below also use 0, 4000 and 8000
// for legs part-way.
constexpr int32_t kGearDown = 16383;

// Airborne with the engines running, at a pressure altitude and calibrated airspeed of the
// test's choice; the standard altimeter setting.
class AdcTest : public testing::Test {
protected:
    // Every AdcTest starts from this state. Later changes through the scenario pile up on it
    // within one test, because the loops below reuse the same scenario row after row.
    AdcTest() {
        // Ground contact is set before start(), so the air data computer's first frame already
        // sees an airborne aircraft.
        scenario.setOnGround(false);
        // 15000 kg is the weight that the weight test below expects to be kept when a reading is
        // rejected.
        scenario.setWeight(15000.0);
        scenario.start();
        // The radio altitude is set after start() and keeps the aircraft clear of the ground until
        // a test lowers it.
        scenario.setRadioAltitude(3000.0f);
    }

    // The simulator flies at the pressure altitude and calibrated airspeed.
    void fly(double feet, double cas) {
        // Remembered so that flyAt can change only the speed and keep the last altitude.
        altitude = feet;
        scenario.setPressureAltitude(feet);
        // The Mach is derived with the air data computer's own conversion at this pressure
        // altitude. The computer should therefore read back the same calibrated airspeed, for
        // example exactly 250 kt in the altitude and temperature test.
        scenario.setMach(Adc::machFromCasAtAltitude(cas, feet));
    }
    void flyAt(double cas) { fly(altitude, cas); }
    // The air data computer reads the altitude one frame late: reach it before the speed.
    void settle(double feet, double cas) {
        // The first frame flies the new altitude at zero airspeed. The computer then holds that
        // altitude before the Mach for the wanted speed, which depends on it, arrives.
        fly(feet, 0.0);
        scenario.step();
        flyAt(cas);
        // Three frames at the wanted speed let the readings settle before the test checks them.
        scenario.step(3);
    }

    // Checks only the queue's report. The tests use it for both the chime and the call-out,
    // whether the sound is waiting or already under way.
    bool queuedOrPlaying(SoundId id) { return scenario.sounds().isQueued(id); }
    // Icing weather: the bleed air system raises the ice speeds in this frame, and the air data
    // computer takes them from the next.
    void icing() {
        // A total air temperature of zero together with this precipitation state is the weather
        // that the ASSERT below confirms the pneumatic system takes as icing.
        scenario.panel().setVariable("TOTAL AIR TEMPERATURE", 0, 0.0);
        scenario.panel().setVariable("AMBIENT PRECIP STATE", 0, 4.0);
        // This step lets the bleed air system raise the ice speeds. Callers need one more step
        // before the air data computer uses them.
        scenario.step();
        // An ASSERT inside a void helper ends only the helper. The calling test carries on, but
        // the failure is still reported.
        ASSERT_TRUE(scenario.aircraft().pneumatic()->iceSpeeds());
    }

    // Owns the simulator, the panel, the electrical system and the air data computer. adc() hands
    // out a reference into it on each call.
    SensorScenario scenario;
    Adc& adc() { return scenario.adc(); }
    // Starts at 0 ft until fly is first called, so flyAt alone flies at sea level.
    double altitude = 0.0;
};

// Below 8000 ft the limit is 250 kt and from 10000 ft it is 320 kt. 9000 ft lies halfway, so it
// gives 285 kt. Higher up the Mach limit of 0.78 takes over, so the limit falls to 295.59 kt at
// 30000 ft and 230.05 kt at 41000 ft.
TEST_F(AdcTest, MaximumOperatingSpeedFollowsTheIndicatedAltitude) {
    const struct {
        double feet;
        float speed;
        float mach;
    } cases[] = {
        {0.0, 250.0f, 0.3779f},     {8000.0, 250.0f, 0.4360f},  {9000.0, 285.0f, 0.5052f},
        {10000.0, 320.0f, 0.5763f}, {20000.0, 320.0f, 0.6925f}, {30000.0, 295.59f, 0.78f},
        {41000.0, 230.05f, 0.78f},
    };
    for (const auto& row : cases) {
        // 200 kt stays below every limit in the table, so only the altitude drives the limits.
        fly(row.feet, 200.0);
        // Two frames, because the altitude is read one frame late.
        scenario.step(2);
        // With the standard setting, the indicated altitude equals the pressure altitude flown.
        EXPECT_NEAR(adc().indicatedAltitude, row.feet, 0.01) << row.feet;
        EXPECT_NEAR(adc().maxOperatingSpeed, row.speed, 0.02f) << row.feet;
        EXPECT_NEAR(adc().maxOperatingMach, row.mach, 0.0005f) << row.feet;
    }
}

TEST_F(AdcTest, AltitudesAndTemperaturesComeFromTheSimulator) {
    // This setting raises the indicated altitude by about 777 ft over the 5000 ft pressure
    // altitude. The pressure altitude takes that correction back out.
    scenario.module.simulator.aircraft.setAltimeter(1040.0);
    // The simulator gives the true altitude in metres: 1600 m / 0.3048 = 5249.34 ft.
    scenario.panel().setToken(kAltitudeToken, 1600.0);
    // The elevation comes in 1/256 m: 25600 / 256 = 100 m, which is 328.08 ft.
    scenario.panel().setToken(kGroundElevationToken, 256.0 * 100.0);
    scenario.panel().setVariable("AMBIENT TEMPERATURE", 0, 10.0);
    scenario.panel().setVariable("TOTAL AIR TEMPERATURE", 0, 14.0);
    fly(5000.0, 250.0);
    scenario.step(2);
    EXPECT_NEAR(adc().indicatedAltitude, 5000.0f + 777.0f, 1.0f) << "with the main setting";
    EXPECT_NEAR(adc().pressureAltitude, 5000.0f, 0.01f) << "the setting's correction taken out";
    // The static pressure follows the pressure altitude, not the indicated altitude.
    EXPECT_NEAR(scenario.baro().staticPressure(), Baro::pressureAtAltitude(5000.0), 1e-5);
    EXPECT_NEAR(adc().indicatedAirspeed, 250.0f, 0.01f);
    EXPECT_NEAR(adc().trueAltitude, 5249.34f, 0.01f);
    EXPECT_NEAR(adc().groundElevation, 328.08f, 0.01f);
    // The standard temperature at 5000 ft is 15 − 0.0019812 × 5000 = 5.094 °C. The ambient 10 °C
    // is therefore 4.906 °C above it.
    EXPECT_NEAR(adc().isaTemperature, 5.094f, 0.001f);
    EXPECT_NEAR(adc().isaDeviation, 4.906f, 0.001f);
    EXPECT_FLOAT_EQ(adc().totalAirTemperature, 14.0f);
    // 1.2374 matches the pressure ratio at the indicated altitude of about 5777 ft. At the 5000 ft
    // pressure altitude it would be about 1.202.
    EXPECT_NEAR(adc().inversePressureRatio, 1.2374, 0.001) << "at the indicated altitude";
}

// The engines' controller sets the simulator's thrust levers for the N1 it wants: its copy of
// the simulator's lever law must give, from the air it measures, what the simulator's engines do.
TEST_F(AdcTest, TheThrustLeverLawIsTheSimulatorsOwn) {
    // The airs run from a hot low-speed case at 2000 ft to cold and hot cases at 41000 ft, so the
    // lever law is compared across its whole range of inputs.
    const struct {
        double feet;
        double cas;
        double totalAirTemperature;
    } airs[] = {{0.0, 140.0, 15.0},      {8000.0, 250.0, -5.0},  {25000.0, 290.0, -20.0},
                {37000.0, 250.0, -40.0}, {41000.0, 320.0, 30.0}, {2000.0, 80.0, 45.0}};
    for (const auto& air : airs) {
        SCOPED_TRACE(air.feet);
        // The temperature is set before settle, so it has already reached the computer when the
        // speed settles.
        scenario.panel().setVariable("TOTAL AIR TEMPERATURE", 0, air.totalAirTemperature);
        settle(air.feet, air.cas);
        // Levers below 0 and above 1 are included, so both laws must also agree outside the normal
        // travel.
        for (const double lever : {-1.0, -0.35, 0.0, 0.04, 0.2, 0.41, 0.5, 0.73, 0.9, 1.0, 1.2}) {
            // The simulator's law takes the pressure ratio itself, so the computer's inverse is
            // turned back with 1 / ratio.
            const double simulators = sim::n1ForLever(lever, 1.0 / adc().inversePressureRatio,
                                                      adc().totalAirTemperature, adc().mach);
            EXPECT_NEAR(adc().n1ForThrottle(lever), simulators, 1e-4) << lever;
        }
    }
}

TEST_F(AdcTest, OverspeedRaisesTheWarningOnceAndRepeatsTheChimeAndCallOut) {
    ASSERT_TRUE(
        scenario.installSounds({{sounds::kWarningChime, 1000}, {sounds::kHighSpeed, 1500}}));
    // 240 kt at 5000 ft sits below the 250 kt limit that holds under 8000 ft.
    settle(5000.0, 240.0);
    ASSERT_FALSE(adc().isOverspeed(1) || adc().isOverspeed(2));
    ASSERT_FALSE(queuedOrPlaying(sounds::kWarningChime) || queuedOrPlaying(sounds::kHighSpeed));

    // 265 kt is 15 kt over the limit. One frame raises the overspeed on both sides, the warning
    // and its latch, and starts the chime with the call-out behind it.
    flyAt(265.0);
    scenario.step();
    EXPECT_TRUE(adc().isOverspeed(1) && adc().isOverspeed(2));
    EXPECT_TRUE(scenario.eicas().warningRequest());
    EXPECT_TRUE(scenario.eicas().warningLatched());
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kWarningChime));
    EXPECT_TRUE(queuedOrPlaying(sounds::kHighSpeed));

    // Acknowledging clears the latch. The overspeed goes on, so the sounds keep coming.
    scenario.eicas().acknowledgeWarnings();
    int chimes = 0;
    // Starts true so that the chime already playing is not counted. Only a new start after a
    // silence counts.
    bool chimeWasPlaying = true;
    // At 18 frames per second, 108 frames are 6 s.
    for (int frame = 0; frame < 108; ++frame) {
        scenario.step();
        const bool chimePlaying = scenario.sounds().isPlaying(sounds::kWarningChime);
        // Counts rising edges only: a chime that lasts several frames counts once.
        chimes += chimePlaying && !chimeWasPlaying;
        chimeWasPlaying = chimePlaying;
    }
    EXPECT_EQ(chimes, 2) << "the pair again each time the call-out has left the queue";
    // The warning request is raised only at the start of the overspeed, so it stays clear while
    // the overspeed lasts.
    EXPECT_FALSE(scenario.eicas().warningRequest()) << "raised once, at the start";
    EXPECT_FALSE(scenario.eicas().warningLatched());

    flyAt(240.0);
    // After three seconds back below the limit, neither sound is queued any longer.
    scenario.run(3.0);
    EXPECT_FALSE(queuedOrPlaying(sounds::kWarningChime) || queuedOrPlaying(sounds::kHighSpeed));
}

TEST_F(AdcTest, WithATerrainAlertTheOverspeedWarnsSilently) {
    ASSERT_TRUE(
        scenario.installSounds({{sounds::kWarningChime, 1000}, {sounds::kHighSpeed, 1500}}));
    // Settled below the limit first, so that the terrain alert comes before any overspeed.
    settle(5000.0, 240.0);
    ASSERT_FALSE(queuedOrPlaying(sounds::kWarningChime) || queuedOrPlaying(sounds::kHighSpeed));
    // The engines burning power the 115 VAC bus; 800 ft above the ground at 240 kt, gear and
    // flaps up, the GPWS calls "too low terrain".
    scenario.panel().setVariable("GENERAL ENG COMBUSTION", 1, 1.0);
    scenario.panel().setVariable("GENERAL ENG COMBUSTION", 2, 1.0);
    scenario.setRadioAltitude(800.0f);
    // One second lets the GPWS raise its terrain alert at 800 ft before the overspeed begins.
    scenario.run(1.0);
    ASSERT_TRUE(scenario.aircraft().gpws()->terrainAlert());
    ASSERT_FALSE(scenario.eicas().warningRequest());
    flyAt(265.0);
    // 18 frames, one second of overspeed: the warning is requested, but no chime or call-out is
    // queued while the terrain alert is on.
    scenario.step(18);
    EXPECT_TRUE(scenario.eicas().warningRequest());
    EXPECT_FALSE(queuedOrPlaying(sounds::kWarningChime) || queuedOrPlaying(sounds::kHighSpeed));
}

TEST_F(AdcTest, AnOverspeedThatReturnsWhileTheCallOutPlaysWarnsAgain) {
    ASSERT_TRUE(
        scenario.installSounds({{sounds::kWarningChime, 1000}, {sounds::kHighSpeed, 1500}}));
    settle(5000.0, 240.0);
    flyAt(265.0);
    // One frame of overspeed queues the call-out. The next frame back at 240 kt withdraws the
    // request while the call-out is still pending.
    scenario.step();
    flyAt(240.0);
    scenario.step();
    EXPECT_FALSE(scenario.eicas().warningRequest()) << "withdrawn with the overspeed";
    ASSERT_TRUE(queuedOrPlaying(sounds::kHighSpeed));
    flyAt(265.0);
    // The returning overspeed raises the request again, even though the earlier call-out is still
    // queued.
    scenario.step();
    EXPECT_TRUE(scenario.eicas().warningRequest());
}

TEST(AdcStartTest, AFlightLoadedInAnOverspeedWarnsFromTheSecondFrame) {
    SensorScenario scenario;
    scenario.setOnGround(false);
    // Mach 0.6 before start puts the flight into an overspeed from the first frame, which start()
    // runs.
    scenario.setMach(0.6);
    scenario.start();
    // start() already computes the overspeed but raises no warning. The first step after it does.
    EXPECT_TRUE(scenario.adc().isOverspeed(1));
    EXPECT_FALSE(scenario.eicas().warningRequest());
    // Ground contact was cleared before start, so the phase is airborne from the outset.
    EXPECT_EQ(scenario.adc().flightPhase, kAirbornePhase) << "before the start: airborne";
    scenario.step();
    EXPECT_TRUE(scenario.eicas().warningRequest()) << "a flight loaded in an overspeed warns";
}

// One row of the minimum speed table: weight in kg, flap angle, a gear position used for all three
// legs, whether icing is set, and the expected minimum speed in knots.
struct MinimumSpeedCase {
    double weight;
    float flaps;
    int32_t gear;
    bool ice;
    float speed;
};

TEST_F(AdcTest, MinimumSpeedComesFromWeightFlapsAndGear) {
    const MinimumSpeedCase cases[] = {
        {12000.0, 0.0f, 0, false, 98.7f},     {22000.0, 0.0f, kGearDown, false, 134.5f},
        {22500.0, 0.0f, 0, false, 135.0f},    {30000.0, 0.0f, 0, false, 135.0f},
        {11000.0, 9.0f, 0, false, 89.6f},     {15250.0, 9.0f, 0, false, 101.0f},
        {14000.0, 13.5f, 0, false, 93.95f},   {14000.0, 20.0f, kGearDown, false, 92.05f},
        {18750.0, 33.5f, 0, false, 105.125f}, {12000.0, 60.0f, 0, false, 84.0f},
        {12000.0, 0.0f, 8192, false, 99.2f},  {12000.0, 0.0f, 0, true, 104.7f},
    };
    // The rows share one scenario, and each row sets weight, flaps and gear again. Ice, once
    // raised, stays, which is why the ice row comes last.
    for (const MinimumSpeedCase& row : cases) {
        scenario.setWeight(row.weight);
        scenario.setFlaps(row.flaps);
        scenario.setGear({row.gear, row.gear, row.gear});
        if (row.ice) {
            // icing() has already stepped once, so the step below is the frame in which the
            // computer takes the ice speeds.
            icing();
        }
        scenario.step();
        EXPECT_NEAR(adc().minimumSpeed, row.speed, 0.01f)
            << row.weight << " kg, flaps " << row.flaps << ", gear " << row.gear;
    }
}

TEST_F(AdcTest, MinimumSpeedIsLookedUpAgainOnlyWhenSomethingChanged) {
    // 15000 kg is already the constructor's weight; the step gives a first lookup to compare with.
    scenario.setWeight(15000.0);
    scenario.step();
    const float atStart = adc().minimumSpeed;
    // 15020 kg is within 20 kg of the last lookup, so the minimum speed keeps the value looked up
    // before.
    scenario.setWeight(15020.0);
    scenario.step();
    EXPECT_FLOAT_EQ(adc().minimumSpeed, atStart) << "20 kg or less keeps the lookup";
    // 15021 kg is 21 kg away, so the table is read again and the heavier weight raises the speed.
    scenario.setWeight(15021.0);
    scenario.step();
    EXPECT_GT(adc().minimumSpeed, atStart);

    // Even half a degree of flap triggers a new lookup, and the speed falls below the clean value.
    scenario.setFlaps(0.5f);
    scenario.step();
    EXPECT_LT(adc().minimumSpeed, atStart) << "any change of flap angle";
    const float withFlaps = adc().minimumSpeed;
    icing();
    scenario.step();
    // The ice speeds add exactly 6 kt on the frame after icing(), with no weight or flap change
    // needed.
    EXPECT_FLOAT_EQ(adc().minimumSpeed, withFlaps + 6.0f) << "ice speeds count at once";
}

TEST_F(AdcTest, StallWarningSoundsNearTheMinimumSpeedWithPowerAndEitherAirspeed) {
    ASSERT_TRUE(scenario.installSounds({{sounds::kStallWarning, 1000}}));
    scenario.setWeight(12000.0);
    // At 12000 kg clean the minimum speed is 98.7 kt, so 110 kt is 11.3 kt above it and stays
    // quiet.
    fly(3000.0, 110.0);
    scenario.run(3.0);
    ASSERT_NEAR(adc().minimumSpeed, 98.7f, 0.01f);
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kStallWarning));

    // 103.5 kt is 4.8 kt above the minimum. The stall warning sounds, but the aircraft is not yet
    // below the minimum speed.
    flyAt(103.5);
    scenario.run(3.0);
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kStallWarning));
    EXPECT_FALSE(adc().belowMinimumSpeed);
    scenario.run(2.0);
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kStallWarning)) << "looped";

    // 108 kt is 9.3 kt above the minimum, which is quiet again.
    flyAt(108.0);
    scenario.run(3.0);
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kStallWarning));
    // Ice lifts the minimum to 104.7 kt, so 108 kt is now only 3.3 kt above it and the warning
    // sounds.
    icing();
    scenario.step();
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kStallWarning)) << "6 kt earlier with ice";

    struct Masters {
        bool side1, side2, sounds;
    };
    // Either avionics master alone keeps the warning; both off silences it. The last row switches
    // both back on for the checks that follow.
    for (const Masters masters : {Masters{false, true, true}, Masters{true, false, true},
                                  Masters{false, false, false}, Masters{true, true, true}}) {
        setAvionicsMaster1(scenario.electric(), masters.side1);
        setAvionicsMaster2(scenario.electric(), masters.side2);
        scenario.step(2);
        EXPECT_EQ(scenario.sounds().isPlaying(sounds::kStallWarning), masters.sounds)
            << "avionics masters " << masters.side1 << masters.side2;
    }
    // On the ground the warning is silent, whatever the speed.
    scenario.setOnGround(true);
    scenario.step();
    EXPECT_FALSE(scenario.sounds().isPlaying(sounds::kStallWarning));

    scenario.setOnGround(false);
    // 95 kt is below the 104.7 kt minimum that holds with ice.
    flyAt(95.0);
    scenario.run(3.0);
    EXPECT_TRUE(adc().belowMinimumSpeed);
}

TEST_F(AdcTest, StallWarningVolumeFollowsTheMasterVolumeAndTheSimulatorsSound) {
    ASSERT_TRUE(scenario.installSounds({{sounds::kStallWarning, 1000}}));
    // The master volume reaches the stall warning sound one frame later.
    scenario.sounds().setVolume(-1500);
    scenario.step();
    EXPECT_EQ(scenario.aws().volume(sounds::kStallWarning), -1500);
    // With the simulator's sound off, the volume drops to -10000 within two frames.
    scenario.module.simulator.simConnect.setSound(false);
    scenario.step(2);
    EXPECT_EQ(scenario.aws().volume(sounds::kStallWarning), -10000);
}

TEST_F(AdcTest, AirspeedSmoothingRestartsOnAJumpOfMoreThanTenKnots) {
    // Five seconds at a steady 200 kt bring the smoothed airspeed onto the reading.
    fly(0.0, 200.0);
    scenario.run(5.0);
    ASSERT_NEAR(adc().smoothedAirspeed, 200.0f, 0.01f);
    // A 5 kt step moves the smoothed value by a tenth of the difference per frame: 200 + 0.5 =
    // 200.5.
    flyAt(205.0);
    scenario.step();
    EXPECT_NEAR(adc().smoothedAirspeed, 200.5f, 0.01f) << "0.1 of the step per frame";
    // From 200.5 kt, 216 kt is a 15.5 kt jump, more than 10 kt, so the smoothing restarts at the
    // new reading.
    flyAt(216.0);
    scenario.step();
    EXPECT_NEAR(adc().smoothedAirspeed, 216.0f, 0.01f);
}

TEST_F(AdcTest, TrendShowsTheSpeedGainedInTenSeconds) {
    fly(0.0, 200.0);
    scenario.run(2.0);
    double cas = 200.0;
    // 180 frames at 18 frames per second make 10 s. Gaining 1.5 kt/s, the speed rises by 15 kt.
    for (int frame = 0; frame < 180; ++frame) {
        cas += 1.5 / 18.0;
        flyAt(cas);
        scenario.step();
    }
    EXPECT_NEAR(adc().airspeedTrend(), 15.0f, 0.3f) << "1.5 kt/s";

    // 5 kt/s for 10 s would be 50 kt, so the trend is held at its 30 kt limit.
    for (int frame = 0; frame < 180; ++frame) {
        cas += 5.0 / 18.0;
        flyAt(cas);
        scenario.step();
    }
    EXPECT_FLOAT_EQ(adc().airspeedTrend(), 30.0f) << "limited to 30 kt";

    const float trend = adc().airspeedTrend();
    // While paused, the 30 kt drop in speed must not move the trend.
    scenario.module.simulator.simConnect.setPaused(true);
    flyAt(cas - 30.0);
    scenario.step(3);
    EXPECT_FLOAT_EQ(adc().airspeedTrend(), trend) << "a paused frame keeps it";
    scenario.module.simulator.simConnect.setPaused(false);

    // Slewing clears the trend to zero at once.
    scenario.panel().setVariable("IS SLEW ACTIVE", 0, 1.0);
    scenario.step();
    EXPECT_FLOAT_EQ(adc().airspeedTrend(), 0.0f);
}

// One flight phase transition: the starting phase forced onto the computer, ground contact in the
// settling run and in the deciding frame, the radio altitude and calibrated airspeed of that
// frame, and the phase expected after it.
struct PhaseCase {
    const char* name;
    int32_t from;
    bool onGroundBefore;
    bool onGround;
    float radioAltitude;
    double cas;
    int32_t expected;
};

// V1 is the first reference speed (120 kt) minus 15 kt.
// clang-format off
const PhaseCase kPhaseCases[] = {
    {"TakeoffClimbsAway",        kTakeoffPhase,  false, false, 1800.0f, 160.0, kAirbornePhase},
    {"TakeoffStaysLow",          kTakeoffPhase,  false, false, 500.0f,  160.0, kTakeoffPhase},
    {"TakeoffRolls",             kTakeoffPhase,  true,  true,  0.0f,    130.0, kTakeoffPhase},
    {"TakeoffRejected",          kTakeoffPhase,  true,  true,  0.0f,    100.0, kOnGroundPhase},
    {"LandingGoesAround",        kLandingPhase,  false, false, 1800.0f, 160.0, kAirbornePhase},
    {"LandingStillAirborne",     kLandingPhase,  false, false, 150.0f,  130.0, kTakeoffPhase},
    {"LandingRollsFast",         kLandingPhase,  false, true,  0.0f,    130.0, kTakeoffPhase},
    {"LandingJustTouchedDown",   kLandingPhase,  false, true,  0.0f,    100.0, kLandingPhase},
    {"LandingSlowAfterThreeSec", kLandingPhase,  true,  true,  0.0f,    100.0, kOnGroundPhase},
    {"AirborneCruises",          kAirbornePhase, false, false, 2500.0f, 250.0, kAirbornePhase},
    {"AirborneDescendsTo199",    kAirbornePhase, false, false, 199.0f,  140.0, kLandingPhase},
    {"AirborneTouchesDown",      kAirbornePhase, false, true,  0.0f,    140.0, kLandingPhase},
    {"OnGroundTaxies",           kOnGroundPhase, true,  true,  0.0f,    20.0,  kOnGroundPhase},
    {"OnGroundReachesV1",        kOnGroundPhase, true,  true,  0.0f,    105.5, kTakeoffPhase},
    {"OnGroundLiftsOff",         kOnGroundPhase, true,  false, 5.0f,    20.0,  kTakeoffPhase},
    // With no airspeed, ground contact alone decides.
    {"OnGroundAirspeedLost",     kOnGroundPhase, true,  true,  0.0f,    kNaN,  kOnGroundPhase},
    {"LandingAirspeedLost",      kLandingPhase,  true,  true,  0.0f,    kNaN,  kOnGroundPhase},
    {"TakeoffRollAirspeedLost",  kTakeoffPhase,  true,  true,  0.0f,    kNaN,  kTakeoffPhase},
    // An airspeed no wheel rolls at (Mach 1.2 parked) is a reading, not a run: as if lost.
    {"OnGroundMachOnePointTwo",  kOnGroundPhase, true,  true,  0.0f,    774.0, kOnGroundPhase},
    {"OnGroundJustPastWheels",   kOnGroundPhase, true,  true,  0.0f,    252.0, kOnGroundPhase},
    {"LandingMachOnePointTwo",   kLandingPhase,  true,  true,  0.0f,    774.0, kOnGroundPhase},
    {"TakeoffRollMachOnePointTwo", kTakeoffPhase, true, true,  0.0f,    774.0, kTakeoffPhase},
    {"AirborneMachOnePointTwo",  kAirbornePhase, false, false, 2500.0f, 774.0, kAirbornePhase},
};
// clang-format on

class FlightPhaseTest : public testing::TestWithParam<PhaseCase> {};

// Each row builds a fresh scenario, so no phase or timer carries over from another row.
TEST_P(FlightPhaseTest, PhaseFollowsGroundContactRadioAltitudeAndV1) {
    const PhaseCase& row = GetParam();
    SensorScenario scenario;
    scenario.start();
    Adc& adc = scenario.adc();
    // Every reference speed is entered, so that the check below sees which ones a climb-away
    // leaves unset.
    for (int bug = 1; bug <= Adc::kSpeedBugCount; ++bug) {
        adc.enterReferenceSpeed(bug);
    }
    adc.selectSpeedBug(1);
    // Steps bug 1 from the lowest reference speed up to 120 kt. V1 is then 105 kt: 105.5 kt on the
    // ground starts a takeoff, while 100 kt during a takeoff roll rejects it.
    adc.stepSelectedReferenceSpeed(120 - Adc::kMinReferenceSpeed);
    // Four seconds in the earlier state let the airspeed smoothing and the 3 s touchdown timer
    // settle before the deciding frame.
    scenario.setOnGround(row.onGroundBefore);
    scenario.setMach(Adc::machFromCasAtAltitude(row.cas, 0.0));
    scenario.setRadioAltitude(row.onGroundBefore ? 0.0f : 2500.0f);
    scenario.run(4.0);

    // The phase is forced directly, so the one step below judges only this transition.
    adc.flightPhase = row.from;
    scenario.setOnGround(row.onGround);
    scenario.setRadioAltitude(row.radioAltitude);
    scenario.step();
    EXPECT_EQ(adc.flightPhase, row.expected);
    // The change flag is set exactly when the phase differs from the forced one.
    EXPECT_EQ(adc.flightPhaseChanged, row.expected != row.from);
    // Only a climb-away from a takeoff leaves the first two reference speeds unset. The third
    // stays set in every row.
    const bool climbedAway = row.from == kTakeoffPhase && row.expected == kAirbornePhase;
    EXPECT_EQ(adc.referenceSpeedUnset()[0] && adc.referenceSpeedUnset()[1], climbedAway);
    EXPECT_FALSE(adc.referenceSpeedUnset()[2]);
}

INSTANTIATE_TEST_SUITE_P(Transitions, FlightPhaseTest, testing::ValuesIn(kPhaseCases),
                         [](const testing::TestParamInfo<PhaseCase>& info) {
                             // The gtest name of each instance is taken from the row's name field.
                             return std::string(info.param.name);
                         });

TEST_F(AdcTest, TouchdownAndLiftOffAreTimed) {
    // From the airborne constructor state, the first frame on the ground at zero radio altitude is
    // a landing.
    scenario.setRadioAltitude(0.0f);
    scenario.setOnGround(true);
    scenario.step();
    ASSERT_EQ(adc().flightPhase, kLandingPhase);
    // After 2.9 s the three seconds are not yet over. 0.2 s more passes 3 s, and the phase becomes
    // on ground.
    scenario.run(2.9);
    EXPECT_EQ(adc().flightPhase, kLandingPhase) << "slow on the ground for less than 3 s";
    scenario.run(0.2);
    EXPECT_EQ(adc().flightPhase, kOnGroundPhase) << "3 s after the touchdown";
    scenario.setOnGround(false);
    scenario.step();
    // The lift-off time is the simulator time of the first frame without ground contact.
    EXPECT_EQ(adc().liftoffTime, scenario.aircraft().simTimeMs);
}

TEST_F(AdcTest, GearAndFlapLimitSpeeds) {
    const struct {
        std::array<int32_t, 3> before, now;
        float limit;
    } gearCases[] = {
        {{0, 0, 0}, {0, 0, 0}, 320.0f},
        {{0, 0, 0}, {4000, 4000, 4000}, 200.0f},
        {{kGearDown, kGearDown, kGearDown}, {8000, 8000, 8000}, 250.0f},
        {{kGearDown, kGearDown, kGearDown}, {kGearDown, kGearDown, kGearDown}, 250.0f},
        {{kGearDown, kGearDown, 8000}, {kGearDown, kGearDown, 8000}, 250.0f},
    };
    // Each row sets the earlier gear positions for one frame and the later ones for the next. The
    // computer therefore sees both the earlier and the current gear.
    for (const auto& row : gearCases) {
        scenario.setGear(row.before);
        scenario.step();
        scenario.setGear(row.now);
        scenario.step();
        // With all legs up the limit is 320 kt; 4000 coming from up gives 200 kt; 8000 coming from
        // down, fully down, and a mixed gear give 250 kt.
        EXPECT_FLOAT_EQ(adc().gearLimitSpeed, row.limit) << row.now[0] << " " << row.now[2];
    }
    const struct {
        float flaps, limit;
    } flapCases[] = {{0.0f, 320.0f},  {4.0f, 250.0f},  {9.0f, 250.0f},  {12.0f, 200.0f},
                     {22.0f, 200.0f}, {30.0f, 145.0f}, {45.0f, 145.0f}, {50.0f, 145.0f}};
    // 0° gives 320 kt, 4° to 9° give 250 kt, 12° to 22° give 200 kt, and 30° and above give 145
    // kt.
    for (const auto& row : flapCases) {
        scenario.setFlaps(row.flaps);
        scenario.step();
        EXPECT_FLOAT_EQ(adc().flapLimitSpeed, row.limit) << row.flaps;
    }
}

TEST_F(AdcTest, StallAngleOfAttackFallsWithTheFlaps) {
    // With an angle of attack of 4°, every margin is the stall angle minus 4, for example 15 − 4 =
    // 11.
    scenario.panel().setVariable("INCIDENCE ALPHA", 0, 4.0);
    const struct {
        float flaps, stallAngle, margin;
        bool low;
    } cases[] = {{0.0f, 15.0f, 11.0f, false},      {9.0f, 16.1f, 12.1f, false},
                 {13.5f, 15.925f, 11.925f, false}, {18.0f, 15.75f, 11.75f, false},
                 {22.0f, 15.4f, 11.4f, false},     {45.0f, 12.4f, 8.4f, true}};
    // 13.5° lies halfway between 9° (16.1°) and 18° (15.75°), so it gives 15.925°. Only the 45°
    // row, with a margin of 8.4°, counts as low.
    for (const auto& row : cases) {
        scenario.setFlaps(row.flaps);
        scenario.step();
        EXPECT_NEAR(adc().stallAngleOfAttack(), row.stallAngle, 1e-4f) << row.flaps;
        EXPECT_NEAR(adc().aoaMargin, row.margin, 1e-4f) << row.flaps;
        EXPECT_EQ(adc().lowAoaMargin(), row.low) << row.flaps;
    }
    scenario.panel().setVariable("INCIDENCE ALPHA", 0, 20.0);
    scenario.step();
    // An angle of attack of 20° passes the stall angle, and the margin stops at zero rather than
    // going negative.
    EXPECT_FLOAT_EQ(adc().aoaMargin, 0.0f);

    scenario.setOnGround(true);
    scenario.step();
    // On the ground the margin reads 16° and is not low, even at 20° of incidence.
    EXPECT_FLOAT_EQ(adc().aoaMargin, 16.0f);
    EXPECT_FALSE(adc().lowAoaMargin());
    // The stall angle keeps the 45° flap value it had in the air.
    EXPECT_NEAR(adc().stallAngleOfAttack(), 12.4f, 1e-4f) << "kept on the ground";
}

TEST_F(AdcTest, DriftAngleInTheAirAndTheWindShownWithHysteresis) {
    scenario.panel().setToken(kLongitudinalSpeedToken, 100.0);
    scenario.panel().setToken(kLateralSpeedToken, 10.0);
    scenario.step();
    // atan(10 / 100) = 5.7106°.
    EXPECT_NEAR(adc().driftAngle, 5.7106f, 1e-4f);
    scenario.run(5.0);
    EXPECT_NEAR(adc().smoothedDriftAngle(), 5.7106f, 1e-3f);
    scenario.panel().setToken(kLongitudinalSpeedToken, 0.0);
    // With no forward speed the drift reads zero.
    scenario.step();
    EXPECT_FLOAT_EQ(adc().driftAngle, 0.0f);
    // The smoothed drift moves a tenth of the way to the new zero: 0.9 × 5.7106.
    EXPECT_NEAR(adc().smoothedDriftAngle(), 0.9f * 5.7106f, 1e-3f);

    // 6 kt shows the wind, 5 kt keeps it shown, 4 kt hides it, and 5 kt alone from hidden stays
    // hidden. On the ground the wind stays hidden even at 10 kt. The wind speed itself is always
    // passed on.
    const struct {
        double windSpeed;
        bool onGround;
        bool shown;
    } winds[] = {{5.0, false, false},
                 {6.0, false, true},
                 {5.0, false, true},
                 {4.0, false, false},
                 {10.0, true, false}};
    for (const auto& row : winds) {
        scenario.panel().setToken(kWindSpeedToken, row.windSpeed);
        scenario.panel().setToken(kWindDirectionToken, 270.0);
        scenario.setOnGround(row.onGround);
        scenario.step();
        EXPECT_EQ(adc().windShown(), row.shown) << row.windSpeed;
        EXPECT_FLOAT_EQ(adc().windSpeed, static_cast<float>(row.windSpeed));
    }
    EXPECT_FLOAT_EQ(adc().windDirection, 270.0f);
    EXPECT_FLOAT_EQ(adc().driftAngle, 0.0f) << "on the ground";
}

// A wind or a drift that is no reading keeps the last one read: no NaN and no wind stronger
// than any the air holds goes on to the screens, the GPS's track and the predictions. The legal
// extremes are read.
// Altitudes in feet; the simulator gives metres, the elevation in 1/256 m.
TEST_F(AdcTest, AltitudesThatAreNoReadingsKeepTheLastOnes) {
    constexpr double kMetresPerFoot = 0.3048;
    const struct {
        const char* name;
        double altitudeFt;
        double elevationFt;
        bool read;
    } cases[] = {
        {"NaN", kNaN, kNaN, false},
        {"Infinite", kInfinity, kInfinity, false},
        {"MinusInfinite", -kInfinity, -kInfinity, false},
        {"Huge", 1e30, 1e30, false},
        {"PastTheHighest", 70010.0, 30010.0, false},
        {"PastTheLowest", -5010.0, -1510.0, false},
        {"Highest", 69990.0, 29990.0, true},
        {"Lowest", -4990.0, -1490.0, true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row first reads 3000 ft and 500 ft, so the kept values are known before the bad
        // reading arrives.
        scenario.panel().setToken(kAltitudeToken, 3000.0 * kMetresPerFoot);
        scenario.panel().setToken(kGroundElevationToken, 500.0 * kMetresPerFoot * 256.0);
        scenario.step();
        // The accepted bounds lie between the Highest and PastTheHighest rows and between the
        // Lowest and PastTheLowest rows.
        scenario.panel().setToken(kAltitudeToken, row.altitudeFt * kMetresPerFoot);
        scenario.panel().setToken(kGroundElevationToken, row.elevationFt * kMetresPerFoot * 256.0);
        scenario.step();
        EXPECT_NEAR(adc().trueAltitude, row.read ? row.altitudeFt : 3000.0, 0.01);
        EXPECT_NEAR(adc().groundElevation, row.read ? row.elevationFt : 500.0, 0.01);
    }
}

TEST_F(AdcTest, WindAndDriftThatAreNoReadingsKeepTheLastOnes) {
    const struct {
        const char* name;
        double direction;
        double speed;
        bool read;
    } winds[] = {
        {"DirectionNaN", kNaN, 30.0, false},        {"SpeedNaN", 90.0, kNaN, false},
        {"SpeedInfinite", 90.0, kInfinity, false},  {"SpeedHuge", 90.0, 1e30, false},
        {"DirectionPastNorth", 360.5, 30.0, false}, {"DirectionNegative", -1.0, 30.0, false},
        {"SpeedNegative", 90.0, -1.0, false},       {"SpeedPastTheStrongest", 90.0, 400.5, false},
        {"Strongest", 360.0, 400.0, true},          {"Calm", 0.0, 0.0, true},
    };
    for (const auto& wind : winds) {
        SCOPED_TRACE(wind.name);
        // Each wind row first reads 270° at 25 kt. Directions from 0° to 360° and speeds from 0 to
        // 400 kt are read; anything else keeps that reading.
        scenario.panel().setToken(kWindDirectionToken, 270.0);
        scenario.panel().setToken(kWindSpeedToken, 25.0);
        scenario.step();
        scenario.panel().setToken(kWindDirectionToken, wind.direction);
        scenario.panel().setToken(kWindSpeedToken, wind.speed);
        scenario.step();
        EXPECT_FLOAT_EQ(adc().windDirection,
                        wind.read ? static_cast<float>(wind.direction) : 270.0f);
        EXPECT_FLOAT_EQ(adc().windSpeed, wind.read ? static_cast<float>(wind.speed) : 25.0f);
    }

    const struct {
        const char* name;
        double longitudinal;
        double lateral;
        float drift;
    } drifts[] = {
        {"LongitudinalNaN", kNaN, 10.0, 5.7106f},       {"LateralNaN", 100.0, kNaN, 5.7106f},
        {"LateralInfinite", 100.0, kInfinity, 5.7106f}, {"LateralHuge", 100.0, 1e30, 5.7106f},
        {"LongitudinalHuge", 1e30, 10.0, 5.7106f},      {"Fastest", 10000.0, 10000.0, 45.0f},
    };
    // Each drift row first reads 100 and 10, which give 5.7106°. A bad component on either axis
    // keeps it. 10000 and 10000 give atan(1) = 45°.
    for (const auto& drift : drifts) {
        SCOPED_TRACE(drift.name);
        scenario.panel().setToken(kLongitudinalSpeedToken, 100.0);
        scenario.panel().setToken(kLateralSpeedToken, 10.0);
        scenario.step();
        scenario.panel().setToken(kLongitudinalSpeedToken, drift.longitudinal);
        scenario.panel().setToken(kLateralSpeedToken, drift.lateral);
        scenario.step();
        EXPECT_NEAR(adc().driftAngle, drift.drift, 1e-4f);
        // The smoothed drift must also stay finite after a rejected reading.
        EXPECT_TRUE(std::isfinite(adc().smoothedDriftAngle()));
    }
}

TEST_F(AdcTest, ASideThatRegainsPowerTestsItselfForAMinute) {
    // Without power, side 1 loses airspeed and Mach, while side 2 keeps them.
    setAvionicsMaster1(scenario.electric(), false);
    scenario.step();
    const uint32_t lostAt = scenario.aircraft().simTimeMs;
    EXPECT_FALSE(adc().isAirspeedValid(1) || adc().isMachValid(1));
    EXPECT_TRUE(adc().isAirspeedValid(2));
    // All three entries record the frame in which power was lost.
    EXPECT_EQ(adc().invalidSince(), (std::array<uint32_t, 3>{lostAt, lostAt, lostAt}));
    EXPECT_TRUE(adc().validity(kAltitudeGroup, 1).invalid);
    EXPECT_FALSE(adc().validity(kAltitudeGroup, 1).previousInvalid);

    // Side 1 is held failed while it is unpowered. Regaining power clears the failure.
    holdAirDataFlags(scenario.aircraft()).holdFailed(1, true);
    setAvionicsMaster1(scenario.electric(), true);
    scenario.step();
    EXPECT_TRUE(adc().isAirspeedValid(1)) << "a failed side is cleared when it gains power";
    EXPECT_TRUE(adc().selfTest(1));
    EXPECT_FALSE(adc().selfTest(2));
    // Power-on sets side 1's self-test start to the current simulator time. Side 2 never lost
    // power, so it does not test.
    EXPECT_EQ(adc().powerOnTime(1), scenario.aircraft().simTimeMs);
    // Still testing at 59 s; after 60.5 s the minute is over.
    scenario.run(59.0);
    EXPECT_TRUE(adc().selfTest(1));
    scenario.run(1.5);
    EXPECT_FALSE(adc().selfTest(1));
}

// A side number of neither side reads side 1's air data, never memory beside the two sides.
TEST_F(AdcTest, ANumberOfNeitherSideReadsSideOne) {
    // The first step makes side 1 lose power and regain it. In the second step side 2 goes dark,
    // so the two sides differ in every answer checked.
    setAvionicsMaster1(scenario.electric(), false);
    scenario.step();
    setAvionicsMaster1(scenario.electric(), true);
    setAvionicsMaster2(scenario.electric(), false);
    scenario.step();
    ASSERT_TRUE(adc().isAirspeedValid(1) && adc().selfTest(1));
    ASSERT_FALSE(adc().isAirspeedValid(2) || adc().selfTest(2));
    // 0, 3, −1 and 1000 each give side 1's answers, including its power-on time.
    for (const int side : {0, 3, -1, 1000}) {
        EXPECT_TRUE(adc().isAirspeedValid(side)) << side;
        EXPECT_TRUE(adc().isMachValid(side)) << side;
        EXPECT_FALSE(adc().validity(kAngleOfAttackGroup, side).invalid) << side;
        EXPECT_TRUE(adc().selfTest(side)) << side;
        EXPECT_EQ(adc().powerOnTime(side), adc().powerOnTime(1)) << side;
        EXPECT_FALSE(adc().failed(side)) << side;
    }
}

TEST_F(AdcTest, ElectricalLoadsAndEngineSettings) {
    BusLoads loads;
    // Each call adds to the BusLoads it is given. A fresh set per call keeps the two readings
    // apart.
    adc().addElectricLoad(scenario.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 5.0f);
    setAvionicsMaster1(scenario.electric(), false);
    setAvionicsMaster2(scenario.electric(), false);
    BusLoads mastersOff;
    adc().addElectricLoad(scenario.aircraft(), mastersOff);
    // With both masters off, only DC bus 1 still carries its 5 units; both essential buses drop to
    // zero.
    EXPECT_FLOAT_EQ(mastersOff[Electric::kDcBus1], 5.0f);
    EXPECT_FLOAT_EQ(mastersOff[Electric::kEssentialBus1] + mastersOff[Electric::kEssentialBus2],
                    0.0f);
    // Without engine settings, the defaults are 0 and 0.5.
    EXPECT_DOUBLE_EQ(adc().thrustDev(), 0.0);
    EXPECT_DOUBLE_EQ(adc().idleFuelFlowScalar(), 0.5);
}

TEST(AdcSettingsTest, EngineSettingsAreRead) {
    // The settings text passed to the scenario overrides both defaults.
    SensorScenario scenario("[Engines]\nthrustDev=0.25\nidleFuelFlowScalar=0.8\n");
    scenario.start();
    EXPECT_DOUBLE_EQ(scenario.adc().thrustDev(), 0.25);
    EXPECT_DOUBLE_EQ(scenario.adc().idleFuelFlowScalar(), 0.8);
}

TEST(AdcPowerTest, WithoutAnyPowerTheSetReferenceSpeedsAreHidden) {
    SensorScenario scenario("");
    scenario.start();
    Adc& adc = scenario.adc();
    // This scenario starts with the electrical network unpowered, as the ASSERT checks.
    ASSERT_FALSE(scenario.electric().networkPowered());
    adc.enterReferenceSpeed(1);
    adc.enterReferenceSpeed(3);
    // Bug 1 is selected last. The states read {2, 1, 0, 1} just before the first frame.
    for (int bug : {2, 4, 1}) {
        adc.selectSpeedBug(bug);
    }
    ASSERT_EQ(adc.referenceSpeedStates(), (std::array<int32_t, 4>{2, 1, 0, 1}));
    scenario.step();
    // One unpowered frame marks all four reference speeds unset. Only bug 1's state changes, from
    // 2 to 0.
    EXPECT_EQ(adc.referenceSpeedUnset(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_EQ(adc.referenceSpeedStates(), (std::array<int32_t, 4>{0, 1, 0, 1}));
}

// A time of day or a load factor that is no reading keeps the last one; a day past midnight and
// the greatest loads are taken.
TEST_F(AdcTest, ZuluTimesAndLoadsThatAreNoReadingsKeepTheLast) {
    const struct {
        double seconds;
        double load;
        bool read;
    } rows[] = {{kNaN, kNaN, false},
                {kInfinity, kInfinity, false},
                {-kInfinity, -kInfinity, false},
                {1e30, 1e30, false},
                {172800.5, 20.01, false},
                {-0.5, -20.01, false},
                {172800.0, 20.0, true},
                {0.0, -20.0, true}};
    // Each row first reads 45296 s and 1.5 g. Times from 0 to 172800 s and loads from −20 to 20 g
    // are read; anything outside, or any value that is not finite, keeps the earlier reading.
    for (const auto& row : rows) {
        sim::CalculatorResult zuluTime;
        zuluTime.number = 45296.0;
        scenario.panel().setCalculatorResult("(P:ZULU TIME, seconds)", zuluTime);
        scenario.panel().setVariable("G FORCE", 0, 1.5);
        scenario.step();
        zuluTime.number = row.seconds;
        scenario.panel().setCalculatorResult("(P:ZULU TIME, seconds)", zuluTime);
        scenario.panel().setVariable("G FORCE", 0, row.load);
        scenario.step();
        EXPECT_DOUBLE_EQ(adc().zuluSeconds, row.read ? row.seconds : 45296.0) << row.seconds;
        EXPECT_FLOAT_EQ(adc().gLoad(), row.read ? static_cast<float>(row.load) : 1.5f) << row.load;
    }
}

// A weight that is no reading keeps the last; any aircraft's weight is held to the airframe's
// range.
TEST_F(AdcTest, WeightsThatAreNoReadingsKeepTheLast) {
    const struct {
        double kg;
        float weight;
    } rows[] = {{kNaN, 15000.0f},      {kInfinity, 15000.0f}, {-kInfinity, 15000.0f},
                {1e30, 15000.0f},      {1e6 + 1.0, 15000.0f}, {-0.1, 15000.0f},
                {1e6, Adc::maxWeight}, {0.0, Adc::minWeight}};
    // Readings from 0 to 1e6 kg are taken but held to the airframe's range, becoming minWeight or
    // maxWeight. Anything else keeps the 15000 kg read just before.
    for (const auto& row : rows) {
        scenario.panel().setVariable("TOTAL WEIGHT", 0, 15000.0);
        scenario.step();
        scenario.panel().setVariable("TOTAL WEIGHT", 0, row.kg);
        scenario.step();
        EXPECT_FLOAT_EQ(adc().weight(), row.weight) << row.kg;
    }
}

TEST_F(AdcTest, ZuluTimeKeepsItsLastValueWhenTheSimulatorCannotTell) {
    sim::CalculatorResult zuluTime;
    zuluTime.number = 45296.0;
    scenario.panel().setCalculatorResult("(P:ZULU TIME, seconds)", zuluTime);
    scenario.step();
    EXPECT_DOUBLE_EQ(adc().zuluSeconds, 45296.0);
    // A calculator result that does not succeed leaves the last zulu time in place, even though
    // the number it carries is unchanged.
    zuluTime.succeeds = false;
    scenario.panel().setCalculatorResult("(P:ZULU TIME, seconds)", zuluTime);
    scenario.step();
    EXPECT_DOUBLE_EQ(adc().zuluSeconds, 45296.0);
}

} // namespace
} // namespace tavi::test

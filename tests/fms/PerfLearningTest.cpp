/*
 * Drives PerfLearning::update frame by frame with a PerfLearningInputs record and checks the cells
 * it writes into an FmsPerf table, read by altitude row and speed column through test::rowOf and
 * test::columnOf. The fixture starts at 20 s of simulation time with each gate these tests name
 * held open, so a test changes only what it means to test. startAt gives one update to seed the
 * learning at an altitude and speed. fly then repeats update, advancing time by 100 ms and
 * altitude by the vertical speed each frame. The climb cells asserted hold the flown value divided
 * by the square root of gross weight over FmsPerf::kReferenceWeight, so the tests multiply by that
 * scale before comparing; descent cells are compared unscaled.
 */
#include "fms/PerfLearning.h"

#include "fms/FmsPerf.h"
#include "fms/PerfTableAxes.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi {
namespace {

using test::columnOf;
using test::rowOf;

constexpr float kGrossWeight = 50000.0f;
// Ten frames a second, which is why the fuel expectations below are seconds times 10 times the
// fuel per frame.
constexpr uint32_t kFrameMs = 100;
// Burned on every frame, so 1 lb a second: a 30 s band is expected to learn 30 lb.
constexpr float kFuelPerFrame = 0.1f;

// Flies the learning frame by frame from 20 s of simulation time, airborne, gates open.
class PerfLearningTest : public ::testing::Test {
protected:
    PerfLearningTest() {
        inputs.simTimeMs = 20000;
        inputs.grossWeight = kGrossWeight;
        // The same weight in kilograms (50000 × 0.453592), so the two weights agree; the
        // WeightMismatch cases move grossWeight 1001 or 1500 lb away from it to close that gate.
        inputs.simulatorWeightKg = kGrossWeight * 0.453592f;
        inputs.bothEnginesRunning = true;
        inputs.confirmed = true;
        inputs.beforeRouteEnd = true;
        inputs.smartLearning = true;
        inputs.thrustLever1 = 80.0f;
        inputs.thrustLever2 = 80.0f;
        // A vertical mode other than 2, the value the AltitudeHold gate and the cruise tests use,
        // so a climb or descent can be learned.
        inputs.verticalMode = 4;
        inputs.fuelBurned = kFuelPerFrame;
    }

    // Holds the vertical speed (ft/min) and airspeed for that many seconds.
    void fly(float seconds, float verticalSpeed, float airspeed) {
        inputs.verticalSpeed = verticalSpeed;
        inputs.indicatedAirspeed = airspeed;
        // Rounded rather than truncated so a float product such as 58.2 s × 10 gives 582 frames
        // and not one fewer; 15 s gives 150 frames.
        const int frames = static_cast<int>(std::lround(seconds * 1000.0f / kFrameMs));
        for (int frame = 0; frame < frames; ++frame) {
            // update sees the inputs before this frame's step, so the altitude it reads lags the
            // time by one frame.
            learning.update(inputs, perf);
            inputs.simTimeMs += kFrameMs;
            // The step per frame is feet a minute / 60 × 0.1 s: at 2000 ft/min that is 3.33 ft, so
            // 1000 ft takes 300 frames or 30 s.
            inputs.indicatedAltitude += verticalSpeed / 60.0f * kFrameMs / 1000.0f;
        }
    }

    // One update with no altitude change, so the learning starts from this altitude and time; the
    // clock is then moved on a frame for the next update.
    void startAt(float altitude, float airspeed) {
        inputs.indicatedAltitude = altitude;
        inputs.indicatedAirspeed = airspeed;
        learning.update(inputs, perf);
        inputs.simTimeMs += kFrameMs;
    }

    float climbTime(int altitude, int speed) const {
        return perf.cell(FmsPerf::ClimbTime, rowOf(altitude), columnOf(speed));
    }

    FmsPerf perf;
    PerfLearning learning;
    PerfLearningInputs inputs;
};

// From 3900 ft, 15 s at 2000 ft/min reaches 4400 ft and 18 s more reaches 5000 ft, crossing 3950
// ft and 4950 ft.
TEST_F(PerfLearningTest, AClimbThroughTheBandLearnsItsTopRowAtTheMeanSpeed) {
    startAt(3900.0f, 200.0f);
    fly(15.0f, 2000.0f, 200.0f);
    fly(18.0f, 2000.0f, 212.0f);

    // Crossing 3950 ft closed the 4000-ft band; the 5000-ft band runs from there to 4950 ft, 30 s
    // at 2000 ft/min, at the mean of 200 and 212 kt.
    EXPECT_GT(climbTime(4000, 200), 0.0f);
    // Thirty seconds at the fixture's weight, divided by the weight scale, to within 0.15 s; the
    // band spans both speeds, so it lands in the 210 column.
    EXPECT_NEAR(climbTime(5000, 210), 30.0f / std::sqrt(kGrossWeight / FmsPerf::kReferenceWeight),
                0.15f);
    EXPECT_GT(perf.cell(FmsPerf::ClimbFuel, rowOf(5000), columnOf(210)), 0.0f);
    // The neighbouring cells stay empty: the 5000-ft band is not written at 200 kt, nor the
    // 4000-ft band at 210 kt.
    EXPECT_EQ(climbTime(5000, 200), 0.0f);
    EXPECT_EQ(climbTime(4000, 210), 0.0f);
}

// One gate to close, by name; the name also becomes the case's test name through the lambda given
// to INSTANTIATE_TEST_SUITE_P.
struct ClosedGate {
    const char* name;
    void (*close)(PerfLearningInputs& inputs);
};

class PerfLearningGateTest : public PerfLearningTest,
                             public ::testing::WithParamInterface<ClosedGate> {};

TEST_P(PerfLearningGateTest, NothingIsLearned) {
    GetParam().close(inputs);
    startAt(3900.0f, 200.0f);
    // Forty seconds at 2000 ft/min from 3900 ft climbs 1333 ft and crosses a whole band, which the
    // fixture with its gates open would learn.
    fly(40.0f, 2000.0f, 200.0f);
    EXPECT_FALSE(perf.hasLearned());
}

// The speed targets follow the altitude whatever is learned: the climb speed above the speed
// limit's altitude is commanded from the first quarter mark past it, not at the next prediction.
TEST_P(PerfLearningGateTest, TheSpeedTargetsStillFollowTheAltitude) {
    GetParam().close(inputs);
    startAt(10150.0f, 240.0f);
    // The altitude moves 60 ft with no time passing, and the update that sees it must still report
    // speedTargetsDue with the gate closed.
    inputs.indicatedAltitude = 10210.0f;
    EXPECT_TRUE(learning.update(inputs, perf).speedTargetsDue);
}

INSTANTIATE_TEST_SUITE_P(Gates, PerfLearningGateTest,
                         ::testing::Values(ClosedGate{"AltitudeHold",
                                                      [](PerfLearningInputs& in) {
                                                          in.verticalMode = 2;
                                                      }},
                                           ClosedGate{"LeverBelowClimb",
                                                      [](PerfLearningInputs& in) {
                                                          // One lever alone at 71.9 is enough to close the
                                                          // gate, against the 80 the fixture sets.
                                                          in.thrustLever2 = 71.9f;
                                                      }},
                                           ClosedGate{"LearningOff",
                                                      [](PerfLearningInputs& in) {
                                                          in.smartLearning = false;
                                                      }},
                                           ClosedGate{"NotConfirmed",
                                                      [](PerfLearningInputs& in) {
                                                          in.confirmed = false;
                                                      }},
                                           ClosedGate{"PastRouteEnd",
                                                      [](PerfLearningInputs& in) {
                                                          in.beforeRouteEnd = false;
                                                      }},
                                           ClosedGate{"EngineOut",
                                                      [](PerfLearningInputs& in) {
                                                          in.bothEnginesRunning = false;
                                                      }},
                                           ClosedGate{"WeightMismatch",
                                                      [](PerfLearningInputs& in) {
                                                          in.grossWeight = kGrossWeight + 1001.0f;
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each gate that stops the learning in flight, and what opens it again.
struct Gate {
    const char* name;
    void (*close)(PerfLearningInputs& inputs);
    void (*open)(PerfLearningInputs& inputs);
};

class PerfLearningReopenedGateTest : public PerfLearningTest,
                                     public ::testing::WithParamInterface<Gate> {};

// Ten minutes of cruise behind a closed gate burn 400 lb; the first minute learned afterwards
// holds the 40 lb of that minute only.
TEST_P(PerfLearningReopenedGateTest, TheFirstCruiseMinuteAfterwardsIsOneMinute) {
    inputs.verticalMode = PerfLearning::kModeAltitudeHold;
    // 40 lb spread over the 600 frames of a minute; ten minutes behind the gate are 6000 frames,
    // 400 lb.
    inputs.fuelBurned = 40.0f / 600.0f;
    GetParam().close(inputs);
    startAt(37000.0f, 250.0f);
    fly(600.0f, 0.0f, 250.0f);
    ASSERT_FALSE(perf.hasLearned());

    GetParam().open(inputs);
    // Sixty-one seconds, so one full minute ends after the gate opens.
    fly(61.0f, 0.0f, 250.0f);
    FmsPerf oneMinute;
    // The expected cell comes from learning the same weight, speed and altitude with 40 lb
    // directly, compared within 1%.
    oneMinute.learnCruise(kGrossWeight, 250.0f, 37000.0f, 40.0f, 0.0f);
    const float expected = oneMinute.cell(FmsPerf::CruiseFuel, rowOf(37000), columnOf(250));
    EXPECT_NEAR(perf.cell(FmsPerf::CruiseFuel, rowOf(37000), columnOf(250)), expected,
                expected * 0.01f);
}

// Below 10,000 ft the gate is closed; the band it opened in is not learned as a whole band, and
// the next one is learned from its own crossing only.
TEST_P(PerfLearningReopenedGateTest, AClimbLearnsOnlyTheBandsFlownWholeWithTheGateOpen) {
    // A 1000-ft band at 2300 ft/min takes 26.09 s, 261 frames, so about 86 lb is burned per band.
    inputs.fuelBurned = 86.0f / 260.0f;
    GetParam().close(inputs);
    startAt(5000.0f, 250.0f);
    // 130 s at 2300 ft/min from 5000 ft reaches about 9983 ft, past 9950 ft, so the gate opens
    // inside the 11000-ft band; the next 60 s reach about 12283 ft, crossing 10950 and 11950 ft.
    fly(130.0f, 2300.0f, 250.0f);
    GetParam().open(inputs);
    fly(60.0f, 2300.0f, 250.0f);

    const float scale = std::sqrt(kGrossWeight / FmsPerf::kReferenceWeight);
    const float bandSeconds = 1000.0f / 2300.0f * 60.0f;
    EXPECT_EQ(climbTime(11000, 250), 0.0f);
    EXPECT_NEAR(climbTime(12000, 250) * scale, bandSeconds, 0.15f);
    // 26.09 s × 10 frames × 86/260 lb gives about 86.3 lb, to within 0.5 lb.
    EXPECT_NEAR(perf.cell(FmsPerf::ClimbFuel, rowOf(12000), columnOf(250)) * scale,
                bandSeconds * 10.0f * inputs.fuelBurned, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Gates, PerfLearningReopenedGateTest,
    ::testing::Values(Gate{"LearningOff", [](PerfLearningInputs& in) { in.smartLearning = false; },
                           [](PerfLearningInputs& in) {
                               in.smartLearning = true;
                           }},
                      Gate{"NotConfirmed", [](PerfLearningInputs& in) { in.confirmed = false; },
                           [](PerfLearningInputs& in) {
                               in.confirmed = true;
                           }},
                      Gate{"EngineOut",
                           [](PerfLearningInputs& in) { in.bothEnginesRunning = false; },
                           [](PerfLearningInputs& in) {
                               in.bothEnginesRunning = true;
                           }},
                      Gate{"WeightMismatch",
                           [](PerfLearningInputs& in) { in.grossWeight += 1500.0f; },
                           [](PerfLearningInputs& in) {
                               in.grossWeight -= 1500.0f;
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerfLearningTest, ASlowClimbBandIsLearnedWhole) {
    startAt(2900.0f, 220.0f);
    // 100 ft at 1000 ft/min reaches 3000 ft, past 2950 ft, so the 3000-ft cell is written before
    // the slow band starts.
    fly(6.0f, 1000.0f, 220.0f);
    ASSERT_GT(climbTime(3000, 220), 0.0f);

    // 72 s at 857 ft/min adds about 1028 ft, reaching about 4028 ft, past 3950 ft.
    fly(72.0f, 857.0f, 220.0f);
    const float scale = std::sqrt(kGrossWeight / FmsPerf::kReferenceWeight);
    // 50 ft at 1000 ft/min and 950 ft at 857 ft/min: 69.5 s, past the minute.
    EXPECT_NEAR(climbTime(4000, 220) * scale, 69.5f, 0.15f);
    EXPECT_NEAR(perf.cell(FmsPerf::ClimbFuel, rowOf(4000), columnOf(220)) * scale,
                69.5f * 10.0f * kFuelPerFrame, 0.15f);
}

// A band learns what was burned in that band: bands climbed below climb thrust and a level-off
// inside a band leave the next whole band at 2000 ft/min to be learned as 30 s and 30 lb.
struct BandLeadIn {
    const char* name;
    // Altitude the lead-in starts from, flown at the lead-in lever setting.
    float start;
    float leadInLever;
    float leadInSeconds;
    // Seconds held level after the lead-in, still inside the partial band.
    float levelSeconds;
    // Used for the lead-in and for the 62 s after it; its sign picks climb or descent tables.
    float verticalSpeed;
    // The band the lead-in ends in, not to be learned, and the next one, learned whole.
    int partialBand;
    int wholeBand;
};

// clang-format off
const BandLeadIn kBandLeadIns[] = {
    // name                            start    lever  lead-in level   ft/min    partial whole
    {"ThreeBandsAtTheClimbDetent",     2960.0f, 62.0f, 90.0f,  0.0f,   2000.0f,  6000,   7000},
    {"LevelBelowAClimbMark",           2960.0f, 80.0f, 58.2f,  180.0f, 2000.0f,  5000,   6000},
    {"LevelAboveADescentMark",         8000.0f, 30.0f, 57.0f,  180.0f, -2000.0f, 7000,   6000},
};
// clang-format on

class PerfLearningBandTest : public PerfLearningTest,
                             public ::testing::WithParamInterface<BandLeadIn> {};

TEST_P(PerfLearningBandTest, EachBandLearnsWhatWasBurnedInIt) {
    const BandLeadIn& row = GetParam();
    // Climb learns ClimbFuel and ClimbTime, scaled by weight; descent learns DescentFuel, compared
    // unscaled.
    const bool climb = row.verticalSpeed > 0.0f;
    const FmsPerf::Table fuelTable = climb ? FmsPerf::ClimbFuel : FmsPerf::DescentFuel;
    inputs.thrustLever1 = inputs.thrustLever2 = row.leadInLever;
    startAt(row.start, 250.0f);
    fly(row.leadInSeconds, row.verticalSpeed, 250.0f);
    fly(row.levelSeconds, 0.0f, 250.0f);
    // After the lead-in the levers go to 80 for a climb or 30 for a descent, so the rest is flown
    // with the gate open.
    inputs.thrustLever1 = inputs.thrustLever2 = climb ? 80.0f : 30.0f;
    // Through the rest of the band and the whole next one.
    fly(62.0f, row.verticalSpeed, 250.0f);

    EXPECT_EQ(perf.cell(fuelTable, rowOf(row.partialBand), columnOf(250)), 0.0f);
    const float scale = climb ? std::sqrt(kGrossWeight / FmsPerf::kReferenceWeight) : 1.0f;
    EXPECT_NEAR(perf.cell(fuelTable, rowOf(row.wholeBand), columnOf(250)) * scale,
                30.0f * 10.0f * kFuelPerFrame, 0.15f);
    if (climb) {
        EXPECT_NEAR(climbTime(row.wholeBand, 250) * scale, 30.0f, 0.15f);
    }
}

INSTANTIATE_TEST_SUITE_P(LeadIns, PerfLearningBandTest, ::testing::ValuesIn(kBandLeadIns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerfLearningTest, TheClimbBandBelowTwoThousandFeetAlsoFillsTheFirstRow) {
    startAt(1900.0f, 180.0f);
    // Four seconds at 2000 ft/min from 1900 ft reach about 2033 ft, past 1950 ft.
    fly(4.0f, 2000.0f, 180.0f);
    EXPECT_GT(climbTime(2000, 180), 0.0f);
    // The 1000-ft row is written with exactly the value of the 2000-ft row.
    EXPECT_EQ(climbTime(1000, 180), climbTime(2000, 180));
}

TEST_F(PerfLearningTest, ASteadyMinuteInAltitudeHoldLearnsTheNearestRowWithin200Feet) {
    inputs.verticalMode = 2;
    // 190 ft below the 35000-ft row, within 200 ft of it.
    startAt(34810.0f, 250.0f);
    fly(61.0f, 0.0f, 250.0f);
    EXPECT_GT(perf.cell(FmsPerf::CruiseFuel, rowOf(35000), columnOf(250)), 0.0f);

    FmsPerf other;
    PerfLearning below;
    // 210 ft below 35000 ft, outside the 200 ft, and the test expects the 34000-ft row instead.
    inputs.indicatedAltitude = 34790.0f;
    below.update(inputs, other);
    // A fresh learning with two updates 61 s apart: the minute is counted from the simulation
    // time, not from the number of updates.
    inputs.simTimeMs += 61000;
    below.update(inputs, other);
    EXPECT_GT(other.cell(FmsPerf::CruiseFuel, rowOf(34000), columnOf(250)), 0.0f);
    EXPECT_EQ(other.cell(FmsPerf::CruiseFuel, rowOf(35000), columnOf(250)), 0.0f);
}

// The first level minute after a climb learns the level burn, not the climb's window.
TEST_F(PerfLearningTest, AClimbWindowIsNeverLearnedAsACruiseMinute) {
    startAt(30000.0f, 250.0f);
    inputs.fuelBurned = 100.0f / 600.0f;
    // 100 s at 500 ft/min climbs about 833 ft to about 30833 ft, short of the next band's crossing
    // at 30950 ft, so nothing is learned yet.
    fly(100.0f, 500.0f, 250.0f);
    EXPECT_FALSE(perf.hasLearned()) << "no band crossed";
    inputs.verticalMode = 2;
    // 50 lb a minute level, against 100 lb a minute in the climb; the cell must match a minute of
    // 50 lb learned at 31000 ft, 167 ft above.
    inputs.fuelBurned = 50.0f / 600.0f;
    fly(61.0f, 0.0f, 250.0f);
    FmsPerf levelMinute;
    levelMinute.learnCruise(kGrossWeight, 250.0f, 31000.0f, 50.0f, 0.0f);
    const float expected = levelMinute.cell(FmsPerf::CruiseFuel, rowOf(31000), columnOf(250));
    EXPECT_NEAR(perf.cell(FmsPerf::CruiseFuel, rowOf(31000), columnOf(250)), expected,
                expected * 0.01f);
}

TEST_F(PerfLearningTest, AMinuteWithASpeedChangeOfThreeKnotsLearnsNothingAndRestarts) {
    inputs.verticalMode = 2;
    startAt(30000.0f, 250.0f);
    fly(30.0f, 0.0f, 250.0f);
    // The speed moves 3 kt partway through the first minute.
    fly(31.0f, 0.0f, 253.0f);
    EXPECT_FALSE(perf.hasLearned());
    // The window opened at 20 s; a minute on, at 80 s, the 3 kt change keeps the minute from being
    // learned and a new window starts there.
    EXPECT_NEAR(learning.perfWindowStart, 80.0f, 0.05f);
}

TEST_F(PerfLearningTest, ADescentThroughTheBandLearnsItsTop) {
    inputs.thrustLever1 = inputs.thrustLever2 = 30.0f;
    startAt(4200.0f, 260.0f);
    // Ten seconds at -1500 ft/min from 4200 ft descend 250 ft to 3950 ft.
    fly(10.0f, -1500.0f, 260.0f);
    EXPECT_GT(perf.cell(FmsPerf::DescentFuel, rowOf(5000), columnOf(260)), 0.0f);
}

TEST_F(PerfLearningTest, OnTheGroundTheWindowIsClosedAndSpeedTargetsWait) {
    inputs.onGround = true;
    startAt(500.0f, 120.0f);
    // On the ground the window start stays 0, but the altitude is still tracked.
    EXPECT_EQ(learning.perfWindowStart, 0.0f);
    EXPECT_EQ(learning.perfPrevAltitude, 500.0f);

    inputs.onGround = false;
    inputs.indicatedAltitude = 460.0f;
    // The first airborne update, with the altitude changed by 40 ft and no time passed, reports
    // speedTargetsDue and opens the window.
    EXPECT_TRUE(learning.update(inputs, perf).speedTargetsDue);
    EXPECT_GT(learning.perfWindowStart, 0.0f);
}

} // namespace
} // namespace tavi

#include "fms/PerfLearning.h"

#include "fms/FmsPerf.h"

#include <algorithm>
#include <cmath>

namespace tavi {

namespace {

constexpr float kSettlingSeconds = 10.0f;
constexpr float kMinuteSeconds = 60.0f;
constexpr float kPoundsPerKilogram = 1.0f / 0.453592f;
constexpr float kWeightMismatch = 1000.0f;
constexpr float kClimbThrustLever = 72.0f;
constexpr float kLevelVerticalSpeed = 50.0f;
constexpr float kSteadySpeedChange = 3.0f;
// Level flight a band's window may hold, as at the start of a climb, and still be the band's.
constexpr float kBandLevelSeconds = 5.0f;

float feetAboveThousand(float altitude) {
    return std::fmod(altitude, 1000.0f);
}

float feetAboveQuarter(float altitude) {
    return std::fmod(altitude, 250.0f);
}

// The next thousand above the altitude.
float bandTop(float altitude) {
    return static_cast<float>((static_cast<int32_t>(altitude) / 1000 + 1) * 1000);
}

// The thousand the aircraft is at, the next one when within 200 ft below it.
float cruiseRow(float altitude) {
    const float below = static_cast<float>(static_cast<int32_t>(altitude) / 1000 * 1000);
    return feetAboveThousand(altitude) > 800.0f ? below + 1000.0f : below;
}

bool crossedQuarterMark(float previous, float altitude) {
    const bool climbedThrough =
        feetAboveQuarter(previous) <= 200.0f && feetAboveQuarter(altitude) > 200.0f;
    const bool descendedThrough =
        feetAboveQuarter(previous) >= 50.0f && feetAboveQuarter(altitude) < 50.0f;
    return climbedThrough || descendedThrough;
}

} // namespace

PerfLearning::FrameResult PerfLearning::update(const PerfLearningInputs& inputs, FmsPerf& perf) {
    const float time = static_cast<float>(inputs.simTimeMs) * 0.001f;
    if (time < kSettlingSeconds || inputs.onGround) {
        resetOnGround(inputs);
        return {true, false};
    }
    const float altitude = std::max(inputs.indicatedAltitude, 0.0f);
    if (perfWindowStart == 0.0f) {
        perfWindowStart = time;
        perfWindowFuel = 0.0f;
        perfWindowDuration = 0.0f;
        perfWindowStartIas = inputs.indicatedAirspeed;
        perfWindowLevel = true;
        perfWindowLevelSeconds = 0.0f;
    }
    perfWindowFuel += inputs.fuelBurned;
    // The speed targets follow the altitude whether the frame is measured or not: behind the
    // closed gates they kept the speed limit's 240 kt up to the next prediction, 700 ft above
    // the limit's altitude, where the predictions had the climb speed from the limit on.
    const bool speedTargetsDue = crossedQuarterMark(perfPrevAltitude, altitude);
    if (!gatesOpen(inputs)) {
        holdWindowAtGate(inputs, time, altitude);
        return {false, speedTargetsDue};
    }

    learnClimbBand(inputs, time, altitude, perf);
    learnCruiseMinute(inputs, time, altitude, perf);
    learnDescentBand(inputs, time, altitude, perf);
    perfPrevAltitude = altitude;
    return {true, speedTargetsDue};
}

void PerfLearning::resetOnGround(const PerfLearningInputs& inputs) {
    perfPrevAltitude = std::max(inputs.indicatedAltitude, 0.0f);
    perfWindowStart = 0.0f;
    perfWindowEnd = 0.0f;
    perfWindowFuel = 0.0f;
    perfWindowDuration = 0.0f;
    perfWindowStartIas = inputs.indicatedAirspeed;
    perfWindowEndIas = inputs.indicatedAirspeed;
    perfWindowLevel = true;
    perfWindowLevelSeconds = 0.0f;
    perfWindowOrigin = WindowOrigin::Liftoff;
}

bool PerfLearning::gatesOpen(const PerfLearningInputs& inputs) const {
    const float weightDifference =
        std::fabs(inputs.simulatorWeightKg * kPoundsPerKilogram - inputs.grossWeight);
    return inputs.confirmed && inputs.beforeRouteEnd && inputs.smartLearning &&
           weightDifference <= kWeightMismatch && inputs.bothEnginesRunning;
}

// A closed gate keeps the window opening at the current frame: what is burned meanwhile belongs
// to no minute and no band, and would be learned as one were the window left running. The altitude
// follows too, so that reopening the gate finds no band crossed while it was closed.
void PerfLearning::holdWindowAtGate(const PerfLearningInputs& inputs, float time, float altitude) {
    perfWindowStart = time;
    perfWindowFuel = 0.0f;
    perfWindowStartIas = inputs.indicatedAirspeed;
    perfWindowLevel = true;
    perfWindowLevelSeconds = 0.0f;
    perfWindowOrigin = WindowOrigin::MidBand;
    perfPrevAltitude = altitude;
}

void PerfLearning::closeWindowAt(float time, float airspeed) {
    perfWindowEnd = time;
    perfWindowDuration = time - perfWindowStart;
    perfWindowEndIas = airspeed;
}

bool PerfLearning::coversBand(WindowOrigin mark) const {
    return (perfWindowOrigin == WindowOrigin::Liftoff || perfWindowOrigin == mark) &&
           perfWindowLevelSeconds <= kBandLevelSeconds;
}

void PerfLearning::restartWindow(WindowOrigin origin) {
    perfWindowStart = perfWindowEnd;
    perfWindowFuel = 0.0f;
    perfWindowLevel = true;
    perfWindowLevelSeconds = 0.0f;
    perfWindowOrigin = origin;
    perfWindowStartIas = perfWindowEndIas;
}

void PerfLearning::learnClimbBand(const PerfLearningInputs& inputs, float time, float altitude,
                                  FmsPerf& perf) {
    const bool crossed =
        feetAboveThousand(perfPrevAltitude) <= 950.0f && feetAboveThousand(altitude) > 950.0f;
    const bool climbing =
        inputs.verticalMode != kModeAltitudeHold && inputs.verticalSpeed > kLevelVerticalSpeed;
    if (!crossed || !climbing)
        return;
    closeWindowAt(time, inputs.indicatedAirspeed);
    // Climbing at a commanded speed, the speed at the end of the band is the one flown.
    if (inputs.verticalMode == kModeClimbDescent)
        perfWindowStartIas = perfWindowEndIas;
    const bool climbThrust =
        inputs.thrustLever1 >= kClimbThrustLever && inputs.thrustLever2 >= kClimbThrustLever;
    if (climbThrust && coversBand(WindowOrigin::ClimbMark))
        perf.learnClimb(inputs.grossWeight, (perfWindowStartIas + perfWindowEndIas) / 2.0f,
                        bandTop(altitude), perfWindowFuel, perfWindowDuration, inputs.isaDeviation,
                        inputs.verticalMode == kModeSpeed ? FmsPerf::ClimbPace::Thrust
                                                          : FmsPerf::ClimbPace::Tables);
    // A band climbed below climb thrust is not learned, yet the next band starts at its mark:
    // a window run on through it would be learned as one band by the first band at climb thrust.
    restartWindow(WindowOrigin::ClimbMark);
}

void PerfLearning::learnCruiseMinute(const PerfLearningInputs& inputs, float time, float altitude,
                                     FmsPerf& perf) {
    const float frameSeconds = time - std::max(perfWindowEnd, perfWindowStart);
    perfWindowEnd = time;
    perfWindowDuration = time - perfWindowStart;
    // A climb or descent keeps its window to the end of the band, however long the band takes.
    const bool level = inputs.verticalMode == kModeAltitudeHold ||
                       std::fabs(inputs.verticalSpeed) <= kLevelVerticalSpeed;
    if (!level) {
        perfWindowLevel = false;
        return;
    }
    // Level flight inside a band: the band's window would hold the level burn and time.
    perfWindowLevelSeconds += frameSeconds;
    if (perfWindowDuration < kMinuteSeconds)
        return;
    perfWindowEndIas = inputs.indicatedAirspeed;
    const bool steady = std::fabs(perfWindowEndIas - perfWindowStartIas) < kSteadySpeedChange;
    // A window that began in a climb or descent burned at another rate than a cruise minute.
    if (inputs.verticalMode == kModeAltitudeHold && steady && perfWindowLevel)
        perf.learnCruise(inputs.grossWeight, (perfWindowEndIas + perfWindowStartIas) / 2.0f,
                         cruiseRow(altitude), perfWindowFuel, inputs.isaDeviation);
    restartWindow(WindowOrigin::MidBand);
}

void PerfLearning::learnDescentBand(const PerfLearningInputs& inputs, float time, float altitude,
                                    FmsPerf& perf) {
    const bool crossed =
        feetAboveThousand(perfPrevAltitude) >= 50.0f && feetAboveThousand(altitude) < 50.0f;
    const bool descending =
        inputs.verticalSpeed < -kLevelVerticalSpeed && inputs.verticalMode != kModeAltitudeHold;
    if (!crossed || !descending)
        return;
    closeWindowAt(time, inputs.indicatedAirspeed);
    if (coversBand(WindowOrigin::DescentMark))
        perf.learnDescent(inputs.grossWeight, (perfWindowEndIas + perfWindowStartIas) / 2.0f,
                          bandTop(altitude), perfWindowFuel);
    restartWindow(WindowOrigin::DescentMark);
}

} // namespace tavi

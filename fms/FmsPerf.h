#pragma once

#include "core/Interpolator2D.h"
#include "fms/LegPrediction.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

namespace tavi {

class PerfReadings;
class PerfSpeedSchedule;
struct PerfConditions;
struct PerfWind;

// The track (degrees true) a climb or descent flies at each distance (nm) into it: one course,
// or the tracks of a path that turns.
class SegmentTrack {
public:
    // A course is a track that never turns: it stands for one where a track is asked for.
    SegmentTrack(float course) : course(course) {}
    explicit SegmentTrack(std::function<float(float)> along) : along(std::move(along)) {}
    float at(float distance) const { return along ? along(distance) : course; }

private:
    float course = 0.0f;
    std::function<float(float)> along;
};

// Feet of height worth the energy of a change of true airspeed (kt).
float speedChangeFeet(double fromTrueAirspeed, double toTrueAirspeed);

// The aircraft performance model of the FMS: five tables over indicated airspeed (columns,
// 100..320 kt) and altitude (rows, 1000..37000 ft), their lookups scaled to a gross weight and a
// vertical step, the in-flight learning that blends measurements into the first four and the
// segment predictions built on them. A value cell of exactly 0 has not been learned yet.
//
// The tables travel between runs in the perf file: the five tables one after the other, each
// 38 x 24 little-endian 32-bit floats in row order, axes included, 18,240 bytes, no header. A
// file of the first four alone, 14,592 bytes, loads with the idle path unknown.
class FmsPerf {
public:
    // IdlePath holds the angle (degrees) of the path down which flight idle just holds the
    // cell's airspeed, the speed's energy counted as height: the sine of the drag that idle's
    // thrust leaves over the weight.
    enum Table : std::size_t { ClimbFuel, ClimbTime, CruiseFuel, DescentFuel, IdlePath };

    static constexpr int32_t kRows = 38;
    static constexpr int32_t kColumns = 24;
    static constexpr std::size_t kTableCount = 5;
    static constexpr std::size_t kCellCount = kRows * kColumns;
    static constexpr std::size_t kTableBytes = kCellCount * sizeof(float);
    static constexpr std::size_t kFileBytes = kTableCount * kTableBytes;
    static constexpr std::size_t kFourTableFileBytes = kFileBytes - kTableBytes;
    static constexpr float kReferenceWeight = 44092.5f;
    static constexpr float kHighestAltitude = 37000.0f;
    // The levers in the rating detent: the whole way from flight idle to the rating's N1.
    static constexpr float kDetentShare = 1.0f;

    FmsPerf();
    FmsPerf(const FmsPerf&) = delete;
    FmsPerf& operator=(const FmsPerf&) = delete;
    virtual ~FmsPerf() = default;

    void setPath(std::filesystem::path path);
    const std::filesystem::path& path() const { return filePath; }
    // Replaces the tables by the file's. A missing, short, long or damaged file (a value cell
    // that is negative or not a number) changes nothing and answers false; the axes are always
    // the program's own, whatever the file carries there.
    bool load();
    // Writes the tables beside the file and renames the copy over it, so a failed write never
    // leaves a damaged file; false when nothing was written.
    bool save() const;
    // A learning call changed a cell since the tables were made or loaded.
    bool hasLearned() const { return learned; }

    // The tables hold the fuel of a standard day: the engines burn in proportion to the air's
    // absolute temperature at one airspeed, so the fuel a climb or a cruise reads is scaled to
    // the air's temperature (isaDeviation, deg C over the standard day at the altitude read), and
    // what is learned is taken back to the standard day by the same ratio.
    // With readings given, what the tables give is kept for the prediction that owns them.
    // A climb of step feet from altitude: fuel (lb) and time (s), read at the top of the step
    // rounded to the nearest 1000 ft; where nothing is learned, no fuel at 1500 ft a minute. The
    // levers stand leverShare of the way from flight idle to the rating detent; the tables hold
    // the climb with the levers in the detent, and what is learned was climbed there.
    void climbStep(float weight, float speed, float altitude, float step, float isaDeviation,
                   float leverShare, float& fuel, float& time,
                   PerfReadings* readings = nullptr) const;
    // The same climbed with the pitch holding the speed (SPD) where pace is Thrust: the step takes
    // the time the levers' thrust climbs it in, shorter than the tables' where it gives more than
    // their rate. Its fuel stays the tables' pace's, the engines burning more over a shorter step.
    enum class ClimbPace { Tables, Thrust };
    void climbStep(float weight, float speed, float altitude, float step, float isaDeviation,
                   float leverShare, ClimbPace pace, float& fuel, float& time,
                   PerfReadings* readings = nullptr) const;
    // Fuel burned in one minute of level flight (lb).
    float cruiseFuelFlow(float weight, float speed, float altitude, float isaDeviation,
                         PerfReadings* readings = nullptr) const;
    // Fuel (lb) the engines burn beyond steady flight to change speed at altitude: what a climb
    // of the same energy costs over level flight in the tables; negative for a slowing down, the
    // fuel the levers save while the aircraft gives the energy back.
    float speedChangeFuel(float weight, float altitude, float fromSpeed, float toSpeed,
                          const PerfConditions& conditions) const;
    // Fuel (lb) the engines burn beyond steady flight at speed and altitude to gain the energy of
    // feet of height, as a climb of that height costs it over level flight in the tables;
    // negative for energy given back.
    float energyFuel(float weight, float altitude, float speed, float feet, float isaDeviation,
                     PerfReadings* readings = nullptr) const;
    // Fuel burned descending step feet from altitude, read at altitude rounded to 1000 ft.
    float descentStep(float weight, float speed, float altitude, float step,
                      PerfReadings* readings = nullptr) const;
    // Fuel (lb) of seconds of a descent about altitude whose levers hold the speed while it gives
    // back givenUp feet of height (less the height's worth of what the true airspeed gains):
    // idle's flow down the idle path or steeper, level flight's when nothing is given back, and
    // in between as much more than idle's as the thrust the levers add above idle. Nothing where
    // the tables do not say where idle begins.
    std::optional<float> heldSpeedDescentFuel(float weight, float speed, float altitude,
                                              float givenUp, float seconds,
                                              const PerfConditions& conditions) const;

    // Blend one measured band or minute into the tables; altitude is the top of the band,
    // isaDeviation the air's temperature over the standard day (deg C) it was measured in.
    // A climb band learned at the detent in SPD (pace Thrust) is taken back to the tables' pace
    // by the same ratio a climb on the levers reads it with.
    void learnClimb(float weight, float speed, float altitude, float fuel, float time,
                    float isaDeviation, ClimbPace pace = ClimbPace::Tables);
    void learnCruise(float weight, float speed, float altitude, float fuel, float isaDeviation);
    void learnDescent(float weight, float speed, float altitude, float fuel);

    // Segment predictions; the weight is lowered by the fuel as it burns.
    void predictClimb(LegPrediction& result, float startAltitude, float targetAltitude,
                      float weight, const SegmentTrack& track, float distanceFlown, float elevation,
                      const PerfConditions& conditions, const PerfSpeedSchedule& schedule) const;
    void predictClimbWithin(LegPrediction& result, float startAltitude, float& altitudeReached,
                            float weight, const SegmentTrack& track, float distanceLimit,
                            float distanceFlown, float elevation, const PerfConditions& conditions,
                            const PerfSpeedSchedule& schedule) const;
    void predictDescent(LegPrediction& result, float startAltitude, float targetAltitude,
                        float pathAngle, float weight, const SegmentTrack& track,
                        float distanceToGo, bool fixedVerticalSpeed,
                        const PerfConditions& conditions, const PerfSpeedSchedule& schedule) const;
    void predictDescentWithin(LegPrediction& result, float startAltitude, float& altitudeReached,
                              float pathAngle, float weight, const SegmentTrack& track,
                              float distanceLimit, float distanceToGo, bool fixedVerticalSpeed,
                              const PerfConditions& conditions,
                              const PerfSpeedSchedule& schedule) const;
    // A descent flown at a vertical speed (feet a minute) rather than down a path, up to distance
    // limit nm: each step lasts its height at the rate and covers the ground the mean of its
    // ground speeds gives on the tracks flown.
    void predictDescentAtRate(LegPrediction& result, float startAltitude, float targetAltitude,
                              float& altitudeReached, float feetPerMinute, float weight,
                              const SegmentTrack& track, float distanceLimit,
                              const PerfConditions& conditions,
                              const PerfSpeedSchedule& schedule) const;
    // Level flight over distance nm at the scheduled cruise speed, or at a given speed, in the
    // leg's wind.
    void legPrediction(LegPrediction& result, float altitude, float weight, float course,
                       float distance, const PerfWind& wind, const PerfConditions& conditions,
                       const PerfSpeedSchedule& schedule) const;
    void legPredictionAtSpeed(LegPrediction& result, float altitude, float weight, float course,
                              float distance, const PerfWind& wind,
                              const PerfConditions& conditions, float speed) const;
    // Climb to the cruise altitude, cruise and descend on the descent angle over distance nm.
    void predictTrip(LegPrediction& result, float startAltitude, float endAltitude,
                     float cruiseAltitude, float distance, float grossWeight, float descentAngle,
                     const PerfConditions& conditions, const PerfSpeedSchedule& schedule) const;

    float cell(Table table, int32_t row, int32_t column) const;
    void setCell(Table table, int32_t row, int32_t column, float value);

private:
    using Cells = std::array<float, kCellCount>;

    void writeAxes();
    float tableValue(Table table, float speed, float altitude, PerfReadings* readings) const;
    // Fuel burned in one minute of level flight (lb) at the reference weight in the air, and
    // that flow scaled to a weight: a cruise at one speed and altitude reads the table once.
    float referenceCruiseFlow(float speed, float altitude, float isaDeviation,
                              PerfReadings* readings) const;
    static float cruiseFlowAtWeight(float referenceFlow, float weight);
    void blend(Table table, float speed, float altitude, float measured);
    void learnBand(Table table, float speed, float altitude, float measured);

    std::array<Cells, kTableCount> tables{};
    std::array<Interpolator2D, kTableCount> interpolators;
    std::filesystem::path filePath;
    bool learned = false;
};

// Path geometry at 6079.396484375 ft to the nautical mile.
// Degrees, never negative; 0 over a distance of 0.
float pathAngle(float altitude1, float altitude2, float distance);
// A negative angle descends.
float altitudeAfterDistance(float altitude, float distance, float angle);
// Nautical miles; angles below 1 degree count as 1 degree.
float distanceForAltitudeChange(float altitude1, float altitude2, float angle);

} // namespace tavi

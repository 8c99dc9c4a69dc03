#include "fms/FmsPerf.h"

#include "avionics/AirData.h"
#include "fms/AircraftClimb.h"
#include "fms/PerfReadings.h"
#include "platform/Angles.h"
#include "platform/files/Files.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace tavi {

namespace {

constexpr float kFeetPerNauticalMile = 6079.396484375f;
constexpr float kMinimumPathAngle = 1.0f;
// Seconds a climb of 1000 ft takes where nothing is learned yet: 1500 ft a minute.
constexpr float kUnlearnedClimbSeconds = 40.0f;

// Truncates and rounds to the nearest 1000 ft, a remainder of 500 or more upward.
float nearestThousand(float altitude) {
    const int32_t feet = static_cast<int32_t>(altitude);
    const int32_t below = feet - feet % 1000;
    return static_cast<float>(feet % 1000 >= 500 ? below + 1000 : below);
}

// Truncates and rounds to the nearest 10 kt, a remainder of 5 or more upward.
float nearestTenKnots(float speed) {
    const int32_t knots = static_cast<int32_t>(speed);
    const int32_t below = knots - knots % 10;
    return static_cast<float>(knots % 10 >= 5 ? below + 10 : below);
}

// The tables' bands: their height and the rate they are climbed at.
constexpr float kBandFeet = 1000.0f;
constexpr float kTablesFeetPerMinute = 1500.0f;

float stepFraction(float step) {
    return step / kBandFeet;
}

// A weight burnt below nothing by a damaged table scales to nothing, not to a root of a negative
// number that would turn every later amount into no number at all.
float weightRatio(float weight) {
    return weight > 0.0f ? weight / FmsPerf::kReferenceWeight : 0.0f;
}

// The weight the climb table's cells are flown at: there each holds the time of a band climbed at
// the tables' rate.
constexpr float kTablesClimbWeight = 92766.0f;
constexpr float kZeroCelsiusKelvin = 273.15f;

// The air's absolute temperature at an altitude over the standard day's there. An unknown
// temperature reads as the standard day's; air no warmer than absolute zero cannot be, and reads
// as the coldest the deviations are entered for.
float temperatureRatio(float altitude, float isaDeviation) {
    constexpr float kColdestDeviation = -60.0f;
    const float standard = isaTemperatureClamped(altitude) + kZeroCelsiusKelvin;
    if (!std::isfinite(isaDeviation) || !(standard > 0.0f)) {
        return 1.0f;
    }
    return (standard + std::max(isaDeviation, kColdestDeviation)) / standard;
}

// What a band of the table's climb takes of the time the aircraft climbs it in, at its weight and
// speed in the air on the levers' thrust: more than 1 where that thrust cannot give the table's
// rate.
float climbLoad(float weight, float speed, float altitude, float isaDeviation, float leverShare) {
    return kTablesFeetPerMinute / static_cast<float>(AircraftClimb::feetPerMinute(
                                      weight, speed, altitude, isaDeviation, leverShare));
}

// How much longer a band takes to climb in the air, on the levers' thrust, than the climb table
// holds it. The table climbs each band at 1,500 fpm where the thrust at the detent gives it on
// the standard day, and as fast as that thrust climbs where it does not: a band keeps the table's
// pace while the levers' thrust in the air still gives it, and slows as the thrust left falls
// short of it, as a heavy aircraft high up in hot air finds, or one climbing with the levers short
// of the detent. Never faster than the table: the climb where the pitch holds the speed and the
// levers' thrust gives it is climbTimeScale's.
float climbTimeRatio(float weight, float speed, float altitude, float isaDeviation,
                     float leverShare) {
    const float flown = climbLoad(weight, speed, altitude, isaDeviation, leverShare);
    const float table =
        std::max(climbLoad(weight, speed, altitude, 0.0f, FmsPerf::kDetentShare), 1.0f);
    return std::max(std::max(flown, 1.0f) / table, 1.0f);
}

// What a band's time takes of the climb table's cell, which holds it at the reference weight. At
// the tables' pace the time grows as the square root of the weight, as the tables are kept. Where
// the pitch holds the speed and the levers' thrust climbs the band (pace Thrust), it takes the
// time that thrust climbs it in, faster than the table where it gives more: at the detent the
// stand-in climbs 2,200 to 4,800 fpm up to FL250, and held to the table's pace the top of climb
// of a detent climb from 5,000 ft was predicted 31 to 53 nm beyond the one flown. climbLoad counts
// the weight already, in the height it lifts and the drag it adds: the cell is read at the weight
// it was flown at, where it holds the tables' rate, and the band takes as much longer as its load
// is larger. Scaled by the root as well, the weight counted twice: at 9,000 ft a band 12 % heavier
// was predicted 31 % longer, where the stand-in takes it 16 % longer.
float climbTimeScale(float weight, float speed, float altitude, float isaDeviation,
                     float leverShare, FmsPerf::ClimbPace pace) {
    const float tablesWeight = std::sqrt(weightRatio(kTablesClimbWeight));
    const float flown = climbLoad(weight, speed, altitude, isaDeviation, leverShare);
    if (pace == FmsPerf::ClimbPace::Thrust) {
        return tablesWeight * flown;
    }
    // A band held to the tables' pace slows as much as the levers' thrust falls short of the
    // detent's on the standard day, whose time the table already holds. Slowed by the levers'
    // thrust alone, a VS climb to FL370 moved the top of climb 1 nm in the level-off's last two
    // minutes.
    const float tablesPace = std::sqrt(weightRatio(weight));
    const float table =
        std::max(climbLoad(weight, speed, altitude, 0.0f, FmsPerf::kDetentShare), 1.0f);
    const float slower = climbTimeRatio(weight, speed, altitude, isaDeviation, leverShare);
    return slower > 1.0f ? std::max(tablesPace, tablesWeight * flown / table) : tablesPace;
}

// The fuel of a band in the air over the standard day's: the band's time over the table's, at a
// flow that grows in proportion to the air's absolute temperature at one airspeed, climbing as in
// level flight. Grown only as the square root of the temperature, as the flow at one corrected N1
// does, it left a VS climb at 1,500 fpm in air 25 deg C warm, heavy, 5 % short of the fuel burned
// to its first fix and 10.5 % short to its second, past the speed-up at 10,000 ft.
float climbFuelRatio(float timeRatio, float altitude, float isaDeviation) {
    return temperatureRatio(altitude, isaDeviation) * timeRatio;
}

bool isValueCell(std::size_t index) {
    return index >= static_cast<std::size_t>(FmsPerf::kColumns) && index % FmsPerf::kColumns != 0;
}

// The largest value a cell of each table can hold, in table order: well past anything flown or
// learned (a band climbed at 50 ft/min, a minute at full thrust), far short of a damaged file's
// 1e30 lb, which loaded as a value would make every prediction absurd.
constexpr std::array<float, FmsPerf::kTableCount> kCellLimits = {
    10000.0f, // lb burned in a 1000-ft climb band
    36000.0f, // s to climb the band
    2000.0f,  // lb burned in a minute of cruise
    10000.0f, // lb burned in a 1000-ft descent band
    90.0f,    // degrees down the idle path
};

bool holdsValidCells(const std::vector<float>& values) {
    for (std::size_t index = 0; index < values.size(); ++index) {
        const float value = values[index];
        const float limit = kCellLimits[index / FmsPerf::kCellCount];
        if (isValueCell(index % FmsPerf::kCellCount) &&
            !(std::isfinite(value) && value >= 0.0f && value <= limit))
            return false;
    }
    return true;
}

} // namespace

FmsPerf::FmsPerf() {
    writeAxes();
    for (std::size_t index = 0; index < kTableCount; ++index)
        interpolators[index].setTable(tables[index].data(), kRows, kColumns);
}

void FmsPerf::writeAxes() {
    for (Cells& table : tables) {
        // No lookup reads the corner: kept 0 so a damaged file's corner is never written back.
        table[0] = 0.0f;
        for (int32_t column = 1; column < kColumns; ++column)
            table[column] = static_cast<float>(100 + 10 * (column - 1));
        for (int32_t row = 1; row < kRows; ++row)
            table[static_cast<std::size_t>(row) * kColumns] = static_cast<float>(1000 * row);
    }
}

void FmsPerf::setPath(std::filesystem::path path) {
    filePath = std::move(path);
}

bool FmsPerf::load() {
    if (filePath.empty())
        return false;
    const platform::files::FileContent content =
        platform::files::readRegularFile(filePath, kFileBytes);
    const std::size_t size = content.bytes.size();
    if (content.status != platform::files::FileContent::Status::Read ||
        (size != kFileBytes && size != kFourTableFileBytes))
        return false;
    std::vector<float> values(kTableCount * kCellCount);
    std::memcpy(values.data(), content.bytes.data(), size);
    if (!holdsValidCells(values))
        return false;
    for (std::size_t index = 0; index < kTableCount; ++index)
        std::memcpy(tables[index].data(), values.data() + index * kCellCount, kTableBytes);
    writeAxes();
    learned = false;
    return true;
}

bool FmsPerf::save() const {
    if (filePath.empty())
        return false;
    std::error_code error;
    if (filePath.has_parent_path())
        std::filesystem::create_directories(filePath.parent_path(), error);
    std::string bytes;
    bytes.reserve(kFileBytes);
    for (const Cells& table : tables)
        bytes.append(reinterpret_cast<const char*>(table.data()), kTableBytes);
    return platform::files::replaceFile(filePath, bytes);
}

float FmsPerf::tableValue(Table table, float speed, float altitude, PerfReadings* readings) const {
    const Interpolator2D& interpolator = interpolators[table];
    if (!readings) {
        return interpolator.lookup(speed, altitude);
    }
    return readings->tableValue(table, speed, altitude,
                                [&] { return interpolator.lookup(speed, altitude); });
}

void FmsPerf::climbStep(float weight, float speed, float altitude, float step, float isaDeviation,
                        float leverShare, float& fuel, float& time, PerfReadings* readings) const {
    climbStep(weight, speed, altitude, step, isaDeviation, leverShare, ClimbPace::Tables, fuel,
              time, readings);
}

void FmsPerf::climbStep(float weight, float speed, float altitude, float step, float isaDeviation,
                        float leverShare, ClimbPace pace, float& fuel, float& time,
                        PerfReadings* readings) const {
    const float top = nearestThousand(altitude + step);
    const float scale = stepFraction(step) * std::sqrt(weightRatio(weight));
    // The thrust and the drag of the step are those of the middle of the table's band it is read
    // in: taken at the band's top, where the thrust has thinned out most, a band of 1000 ft on the
    // levers came out up to 10 % slower than the stand-in climbs it.
    const float middle = top - kBandFeet / 2.0f;
    const float slower = climbTimeRatio(weight, speed, middle, isaDeviation, leverShare);
    fuel = tableValue(ClimbFuel, speed, top, readings) * scale *
           climbFuelRatio(slower, altitude + step, isaDeviation);
    // Where the thrust left in the air cannot give the table's rate, a climb predicted at the
    // table's pace would put the top of climb, and the top of descent planned from it, far short
    // of where they are flown.
    time = tableValue(ClimbTime, speed, top, readings) * stepFraction(step) *
           climbTimeScale(weight, speed, middle, isaDeviation, leverShare, pace);
    // A climb that took no time would cover no distance: the predictions would put the top of
    // climb where the climb starts and the aircraft at altitudes it cannot have reached.
    if (time == 0.0f) {
        time = kUnlearnedClimbSeconds * stepFraction(step);
    }
}

float FmsPerf::cruiseFuelFlow(float weight, float speed, float altitude, float isaDeviation,
                              PerfReadings* readings) const {
    return cruiseFlowAtWeight(referenceCruiseFlow(speed, altitude, isaDeviation, readings), weight);
}

float FmsPerf::referenceCruiseFlow(float speed, float altitude, float isaDeviation,
                                   PerfReadings* readings) const {
    return tableValue(CruiseFuel, speed, altitude, readings) *
           temperatureRatio(altitude, isaDeviation);
}

float FmsPerf::cruiseFlowAtWeight(float referenceFlow, float weight) {
    return referenceFlow * std::sqrt(std::sqrt(weightRatio(weight)));
}

float FmsPerf::descentStep(float, float speed, float altitude, float step,
                           PerfReadings* readings) const {
    return tableValue(DescentFuel, speed, nearestThousand(altitude), readings) * stepFraction(step);
}

void FmsPerf::blend(Table table, float speed, float altitude, float measured) {
    Interpolator2D& interpolator = interpolators[table];
    const float old = interpolator.lookup(speed, altitude);
    const float value = old == 0.0f ? measured : 0.5f * old + 0.5f * measured;
    interpolator.store(speed, altitude, value);
    learned = true;
}

void FmsPerf::learnBand(Table table, float speed, float altitude, float measured) {
    blend(table, speed, altitude, measured);
    if (altitude == 2000.0f)
        blend(table, speed, 1000.0f, measured);
}

void FmsPerf::learnClimb(float weight, float speed, float altitude, float fuel, float time,
                         float isaDeviation, ClimbPace pace) {
    if (altitude > kHighestAltitude)
        return;
    const float rounded = nearestTenKnots(speed);
    const float scale = std::sqrt(weightRatio(weight));
    const float middle = altitude - kBandFeet / 2.0f;
    const float slower = climbTimeRatio(weight, rounded, middle, isaDeviation, kDetentShare);
    learnBand(ClimbFuel, rounded, altitude,
              fuel / scale / climbFuelRatio(slower, altitude, isaDeviation));
    learnBand(ClimbTime, rounded, altitude,
              time / climbTimeScale(weight, rounded, middle, isaDeviation, kDetentShare, pace));
}

void FmsPerf::learnCruise(float weight, float speed, float altitude, float fuel,
                          float isaDeviation) {
    if (altitude > kHighestAltitude)
        return;
    // The same fourth root and temperature the lookup scales by, so a minute flown at a weight
    // in the air reads back at them.
    blend(CruiseFuel, nearestTenKnots(speed), altitude,
          fuel / std::sqrt(std::sqrt(weightRatio(weight))) /
              temperatureRatio(altitude, isaDeviation));
}

void FmsPerf::learnDescent(float, float speed, float altitude, float fuel) {
    if (altitude > kHighestAltitude)
        return;
    learnBand(DescentFuel, nearestTenKnots(speed), altitude, fuel);
}

float FmsPerf::cell(Table table, int32_t row, int32_t column) const {
    return tables[table][static_cast<std::size_t>(row) * kColumns + column];
}

void FmsPerf::setCell(Table table, int32_t row, int32_t column, float value) {
    if (row < 1 || row >= kRows || column < 1 || column >= kColumns)
        return;
    tables[table][static_cast<std::size_t>(row) * kColumns + column] = value;
}

float pathAngle(float altitude1, float altitude2, float distance) {
    if (distance == 0.0f)
        return 0.0f;
    return std::atan(std::fabs(altitude1 - altitude2) / (distance * kFeetPerNauticalMile)) *
           kDegreesPerRadianFloat;
}

float altitudeAfterDistance(float altitude, float distance, float angle) {
    return altitude + std::tan(angle / kDegreesPerRadianFloat) * distance * kFeetPerNauticalMile;
}

float distanceForAltitudeChange(float altitude1, float altitude2, float angle) {
    const float slope = std::tan(std::fmax(angle, kMinimumPathAngle) / kDegreesPerRadianFloat);
    return std::fabs(altitude1 - altitude2) / slope / kFeetPerNauticalMile;
}

} // namespace tavi

#include "fms/FmsPerf.h"

#include "fms/PerfConditions.h"
#include "fms/PerfReadings.h"
#include "fms/PerfTableAxes.h"
#include "platform/Angles.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavi {
namespace {

using test::columnOf;
using test::rowOf;

constexpr float kWeight = FmsPerf::kReferenceWeight;

void fillTable(FmsPerf& perf, FmsPerf::Table table, float value) {
    for (int32_t row = 1; row < FmsPerf::kRows; ++row)
        for (int32_t column = 1; column < FmsPerf::kColumns; ++column)
            perf.setCell(table, row, column, value);
}

// Every cell 100 lb and 60 s a climb band, 50 lb a cruise minute.
void fillClimbAndCruise(FmsPerf& perf) {
    fillTable(perf, FmsPerf::ClimbFuel, 100.0f);
    fillTable(perf, FmsPerf::ClimbTime, 60.0f);
    fillTable(perf, FmsPerf::CruiseFuel, 50.0f);
}

std::string fileBytes(const FmsPerf& perf) {
    std::string bytes(FmsPerf::kFileBytes, '\0');
    std::size_t offset = 0;
    for (std::size_t table = 0; table < FmsPerf::kTableCount; ++table)
        for (int32_t row = 0; row < FmsPerf::kRows; ++row)
            for (int32_t column = 0; column < FmsPerf::kColumns; ++column) {
                const float value = perf.cell(static_cast<FmsPerf::Table>(table), row, column);
                std::memcpy(bytes.data() + offset, &value, sizeof value);
                offset += sizeof value;
            }
    return bytes;
}

void putFloat(std::string& bytes, std::size_t offset, float value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Cell (r, c) of table t sits at t * 3648 + (r * 24 + c) * 4.
std::size_t offsetOf(FmsPerf::Table table, int32_t row, int32_t column) {
    return table * FmsPerf::kTableBytes +
           static_cast<std::size_t>(row * FmsPerf::kColumns + column) * sizeof(float);
}

class PerfFileTest : public ::testing::Test {
protected:
    PerfFileTest() {
        perf.setPath(folder / "PerfDB" / "vosk300x.perf");
        perf.setCell(FmsPerf::ClimbFuel, 5, 3, 123.5f);
        perf.setCell(FmsPerf::CruiseFuel, 35, 20, 41.25f);
        perf.setCell(FmsPerf::DescentFuel, 37, 23, 9.0f);
        perf.setCell(FmsPerf::IdlePath, 20, 11, 2.75f);
    }

    test::TempFolder folder;
    FmsPerf perf;
};

TEST_F(PerfFileTest, SavedTablesReadBackCellForCellAndTheFileHasTheFixedLayout) {
    ASSERT_TRUE(perf.save());

    const std::string bytes = test::TempFolder::read(perf.path());
    ASSERT_EQ(bytes.size(), 18240u);
    EXPECT_EQ(bytes, fileBytes(perf));
    float value = 0.0f;
    std::memcpy(&value, bytes.data() + 10944 + (37 * 24 + 23) * 4, sizeof value);
    EXPECT_EQ(value, 9.0f);
    std::memcpy(&value, bytes.data() + 14592 + (20 * 24 + 11) * 4, sizeof value);
    EXPECT_EQ(value, 2.75f);
    EXPECT_FALSE(std::filesystem::exists(folder / "PerfDB" / "vosk300x.perf.tmp"));

    FmsPerf loaded;
    loaded.setPath(perf.path());
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(fileBytes(loaded), bytes);
}

// A file saved before the tables said where idle begins: its four tables load, and the idle path
// is unknown again rather than kept from the tables loaded before.
TEST_F(PerfFileTest, AFileOfTheFourLearnedTablesLoadsWithTheIdlePathUnknown) {
    FmsPerf source;
    fillTable(source, FmsPerf::CruiseFuel, 55.0f);
    fillTable(source, FmsPerf::IdlePath, 3.5f);
    std::string bytes = fileBytes(source);
    bytes.resize(14592);
    folder.write("PerfDB/vosk300x.perf", bytes);

    ASSERT_TRUE(perf.load());
    EXPECT_EQ(perf.cell(FmsPerf::CruiseFuel, 35, 20), 55.0f);
    EXPECT_EQ(perf.cell(FmsPerf::IdlePath, 20, 11), 0.0f);
}

TEST_F(PerfFileTest, SaveReplacesAnOlderFile) {
    ASSERT_TRUE(perf.save());
    perf.setCell(FmsPerf::ClimbFuel, 5, 3, 7.0f);
    ASSERT_TRUE(perf.save());

    FmsPerf loaded;
    loaded.setPath(perf.path());
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.cell(FmsPerf::ClimbFuel, 5, 3), 7.0f);
}

TEST_F(PerfFileTest, SaveWithoutAPathOrIntoAFolderThatIsAFileWritesNothing) {
    FmsPerf unnamed;
    EXPECT_FALSE(unnamed.save());

    folder.write("blocked", "x");
    perf.setPath(folder / "blocked" / "vosk300x.perf");
    EXPECT_FALSE(perf.save());
}

TEST_F(PerfFileTest, AFullDiskOrAPreparedLinkLeavesEveryFileAsItWas) {
    ASSERT_TRUE(perf.save());
    const std::string before = test::TempFolder::read(perf.path());
    const std::filesystem::path victim = folder.write("victim", "not a perf file");
    std::filesystem::create_symlink(victim, folder / "PerfDB" / "vosk300x.perf.tmp");
    perf.setCell(FmsPerf::ClimbFuel, 5, 3, 7.0f);
    {
        const test::FileSizeLimit diskFull(1000);
        EXPECT_FALSE(perf.save());
    }
    EXPECT_EQ(test::TempFolder::read(perf.path()), before);
    EXPECT_EQ(test::TempFolder::read(victim), "not a perf file");

    ASSERT_TRUE(perf.save());
    EXPECT_EQ(test::TempFolder::read(victim), "not a perf file");
    EXPECT_EQ(test::TempFolder::read(perf.path()), fileBytes(perf));
}

struct DamagedFile {
    const char* name;
    // Turns a sound file's bytes into the damaged ones; null means no file at all.
    void (*damage)(std::string& bytes);
};

class DamagedPerfFileTest : public PerfFileTest,
                            public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedPerfFileTest, KeepsEveryCellItHad) {
    FmsPerf source;
    fillTable(source, FmsPerf::CruiseFuel, 55.0f);
    std::string bytes = fileBytes(source);
    if (GetParam().damage != nullptr) {
        GetParam().damage(bytes);
        folder.write("PerfDB/vosk300x.perf", bytes);
    }
    const std::string before = fileBytes(perf);

    EXPECT_FALSE(perf.load());

    EXPECT_EQ(fileBytes(perf), before);
    EXPECT_EQ(perf.cell(FmsPerf::ClimbFuel, 5, 3), 123.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPerfFileTest,
    ::testing::Values(DamagedFile{"Missing", nullptr},
                      DamagedFile{"Empty",
                                  [](std::string& bytes) {
                                      bytes.clear();
                                  }},
                      DamagedFile{"OneTableOnly",
                                  [](std::string& bytes) {
                                      bytes.resize(3648);
                                  }},
                      DamagedFile{"OneByteShort",
                                  [](std::string& bytes) {
                                      bytes.pop_back();
                                  }},
                      DamagedFile{"OneByteLong",
                                  [](std::string& bytes) {
                                      bytes.push_back('\0');
                                  }},
                      DamagedFile{"NotANumber",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::CruiseFuel, 20, 7),
                                               std::numeric_limits<float>::quiet_NaN());
                                  }},
                      DamagedFile{"Infinite",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::DescentFuel, 1, 1),
                                               std::numeric_limits<float>::infinity());
                                  }},
                      DamagedFile{"Negative",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::ClimbTime, 37, 23), -4.0f);
                                  }},
                      DamagedFile{"IdlePathPastUpright",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::IdlePath, 12, 6), 120.0f);
                                  }},
                      DamagedFile{"HugeClimbFuel",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::ClimbFuel, 3, 4), 1.0e30f);
                                  }},
                      DamagedFile{"LargestFloatClimbTime",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::ClimbTime, 9, 2), 3.0e38f);
                                  }},
                      DamagedFile{"FiftyThousandPoundsAMinute",
                                  [](std::string& bytes) {
                                      putFloat(bytes, offsetOf(FmsPerf::CruiseFuel, 30, 12),
                                               50000.0f);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerfFileTest, AxesInTheFileGiveWayToTheProgramsOwn) {
    FmsPerf source;
    source.setCell(FmsPerf::CruiseFuel, rowOf(5000), columnOf(200), 60.0f);
    std::string bytes = fileBytes(source);
    for (int32_t column = 1; column < FmsPerf::kColumns; ++column)
        putFloat(bytes, offsetOf(FmsPerf::CruiseFuel, 0, column), -1.0e9f);
    putFloat(bytes, offsetOf(FmsPerf::CruiseFuel, 5, 0), std::numeric_limits<float>::quiet_NaN());
    putFloat(bytes, offsetOf(FmsPerf::CruiseFuel, 0, 0), 42.0f);
    putFloat(bytes, offsetOf(FmsPerf::ClimbTime, 0, 0), std::numeric_limits<float>::quiet_NaN());
    folder.write("PerfDB/vosk300x.perf", bytes);

    ASSERT_TRUE(perf.load());
    // The corners belong to no axis: a damaged one is not kept, so the file saves as it reads.
    EXPECT_EQ(perf.cell(FmsPerf::CruiseFuel, 0, 0), 0.0f);
    EXPECT_EQ(perf.cell(FmsPerf::ClimbTime, 0, 0), 0.0f);
    ASSERT_TRUE(perf.save());
    FmsPerf again;
    again.setPath(perf.path());
    ASSERT_TRUE(again.load());
    EXPECT_EQ(fileBytes(again), fileBytes(perf));

    EXPECT_EQ(perf.cell(FmsPerf::CruiseFuel, 0, 1), 100.0f);
    EXPECT_EQ(perf.cell(FmsPerf::CruiseFuel, 5, 0), 5000.0f);
    EXPECT_EQ(perf.cruiseFuelFlow(kWeight, 200.0f, 5000.0f, 0.0f), 60.0f);
    EXPECT_EQ(perf.cell(FmsPerf::ClimbFuel, 5, 3), 0.0f);
}

TEST(FmsPerfLookup, ClimbReadsTheTopOfTheStepAndDescentItsStartRoundedToAThousand) {
    FmsPerf perf;
    for (int32_t row = 1; row < FmsPerf::kRows; ++row)
        for (int32_t column = 1; column < FmsPerf::kColumns; ++column) {
            perf.setCell(FmsPerf::ClimbFuel, row, column, static_cast<float>(row));
            perf.setCell(FmsPerf::ClimbTime, row, column, static_cast<float>(10 * row));
            perf.setCell(FmsPerf::DescentFuel, row, column, static_cast<float>(row));
        }
    struct Case {
        float altitude;
        float step;
        float climbRow;
    };
    for (const Case& c : {Case{4400, 100, 5}, Case{4300, 100, 4}, Case{4000, 500, 5},
                          Case{1000, 1000, 2}, Case{39500, 500, 37}}) {
        float fuel = 0.0f;
        float time = 0.0f;
        perf.climbStep(kWeight, 200.0f, c.altitude, c.step, 0.0f, FmsPerf::kDetentShare, fuel,
                       time);
        EXPECT_FLOAT_EQ(fuel, c.climbRow * c.step / 1000.0f) << c.altitude << "+" << c.step;
        EXPECT_FLOAT_EQ(time, 10.0f * c.climbRow * c.step / 1000.0f);
    }
    EXPECT_FLOAT_EQ(perf.descentStep(kWeight, 200.0f, 4499.0f, 1000.0f), 4.0f);
    EXPECT_FLOAT_EQ(perf.descentStep(kWeight, 200.0f, 4500.0f, 1000.0f), 5.0f);
    EXPECT_FLOAT_EQ(perf.descentStep(2.0f * kWeight, 200.0f, 4500.0f, 500.0f), 2.5f);
}

TEST(FmsPerfLookup, SpeedsOutsideTheAxisReadTheEdgeColumns) {
    FmsPerf perf;
    for (int32_t column = 1; column < FmsPerf::kColumns; ++column)
        perf.setCell(FmsPerf::CruiseFuel, rowOf(20000), column, static_cast<float>(column));
    EXPECT_EQ(perf.cruiseFuelFlow(kWeight, 90.0f, 20000.0f, 0.0f), 1.0f);
    EXPECT_EQ(perf.cruiseFuelFlow(kWeight, 350.0f, 20000.0f, 0.0f), 23.0f);
    EXPECT_FLOAT_EQ(perf.cruiseFuelFlow(kWeight, 105.0f, 20000.0f, 0.0f), 1.5f);
}

TEST(FmsPerfLookup, WeightScalesClimbBySquareRootAndCruiseByFourthRoot) {
    FmsPerf perf;
    fillClimbAndCruise(perf);
    float fuel = 0.0f;
    float time = 0.0f;
    perf.climbStep(2.0f * kWeight, 250.0f, 10000.0f, 1000.0f, 0.0f, FmsPerf::kDetentShare, fuel,
                   time);
    EXPECT_NEAR(fuel, 141.421f, 0.001f);
    EXPECT_NEAR(time, 84.853f, 0.001f);
    EXPECT_NEAR(perf.cruiseFuelFlow(2.0f * kWeight, 250.0f, 10000.0f, 0.0f), 59.4604f, 0.0005f);
}

TEST(FmsPerfLearning, SpeedsRoundToTenKnotsAndASecondMeasurementBlendsHalfAndHalf) {
    FmsPerf perf;
    EXPECT_FALSE(perf.hasLearned());

    perf.learnDescent(kWeight, 185.9f, 5000.0f, 120.0f);
    perf.learnDescent(kWeight, 184.9f, 5000.0f, 80.0f);
    EXPECT_TRUE(perf.hasLearned());
    EXPECT_EQ(perf.cell(FmsPerf::DescentFuel, rowOf(5000), columnOf(190)), 120.0f);
    EXPECT_EQ(perf.cell(FmsPerf::DescentFuel, rowOf(5000), columnOf(180)), 80.0f);

    perf.learnDescent(kWeight, 190.0f, 5000.0f, 100.0f);
    EXPECT_EQ(perf.cell(FmsPerf::DescentFuel, rowOf(5000), columnOf(190)), 110.0f);
}

TEST(FmsPerfLearning, ClimbIsStoredAtTheReferenceWeightAndTheTwoThousandBandAlsoFillsTheFirstRow) {
    FmsPerf perf;
    perf.learnClimb(4.0f * kWeight, 250.0f, 2000.0f, 200.0f, 90.0f, 0.0f);

    for (int altitude : {1000, 2000}) {
        EXPECT_EQ(perf.cell(FmsPerf::ClimbFuel, rowOf(altitude), columnOf(250)), 100.0f);
        EXPECT_EQ(perf.cell(FmsPerf::ClimbTime, rowOf(altitude), columnOf(250)), 45.0f);
    }
    EXPECT_EQ(perf.cell(FmsPerf::ClimbFuel, rowOf(3000), columnOf(250)), 0.0f);

    perf.learnCruise(kWeight, 250.0f, 2000.0f, 30.0f, 0.0f);
    EXPECT_EQ(perf.cell(FmsPerf::CruiseFuel, rowOf(1000), columnOf(250)), 0.0f);
}

TEST(FmsPerfLearning, AltitudesAboveTheTopRowAreNotLearned) {
    FmsPerf perf;
    perf.learnClimb(kWeight, 250.0f, 39000.0f, 100.0f, 60.0f, 0.0f);
    perf.learnCruise(kWeight, 250.0f, 37001.0f, 40.0f, 0.0f);
    perf.learnDescent(kWeight, 250.0f, 38000.0f, 20.0f);
    EXPECT_FALSE(perf.hasLearned());

    perf.learnCruise(kWeight, 250.0f, 37000.0f, 40.0f, 0.0f);
    EXPECT_EQ(perf.cell(FmsPerf::CruiseFuel, rowOf(37000), columnOf(250)), 40.0f);
}

TEST(FmsPerfLearning, ACruiseMinuteLearnedAtAWeightReadsBackAtThatWeight) {
    FmsPerf perf;
    const float weight = 60000.0f;
    perf.learnCruise(weight, 240.0f, 30000.0f, 45.0f, 0.0f);
    EXPECT_NEAR(perf.cruiseFuelFlow(weight, 240.0f, 30000.0f, 0.0f), 45.0f, 0.001f);
}

// The tables hold a standard day: in warmer air the engines burn more at one airspeed, in
// proportion to the air's absolute temperature, and what is learned in it is taken back to the
// standard day, so a minute or a band flown in any air reads back in that air. A band whose rate
// the thrust still gives keeps its pace in warm and cold air alike: only its fuel flow follows
// the temperature.
TEST(FmsPerfLookup, FuelFollowsTheAirsTemperatureAndReadsBackInTheAirLearnedIn) {
    struct Air {
        float isaDeviation;
        // 10,000 ft's standard -4.81 deg C is 268.34 K.
        float ratio;
    };
    for (const Air air :
         {Air{0.0f, 1.0f}, Air{25.0f, 293.34f / 268.34f}, Air{-20.0f, 248.34f / 268.34f}}) {
        FmsPerf perf;
        fillClimbAndCruise(perf);
        float fuel = 0.0f;
        float time = 0.0f;
        perf.climbStep(kWeight, 250.0f, 9000.0f, 1000.0f, air.isaDeviation, FmsPerf::kDetentShare,
                       fuel, time);
        EXPECT_NEAR(time, 60.0f, 0.01f) << air.isaDeviation;
        EXPECT_NEAR(fuel, 100.0f * air.ratio, 0.02f) << air.isaDeviation;
        EXPECT_NEAR(perf.cruiseFuelFlow(kWeight, 250.0f, 10000.0f, air.isaDeviation),
                    50.0f * air.ratio, 0.01f)
            << air.isaDeviation;

        // Heavy and high: the hot band is learned and read back slowed.
        FmsPerf learned;
        const float weight = 110000.0f;
        learned.learnCruise(weight, 240.0f, 10000.0f, 45.0f, air.isaDeviation);
        learned.learnClimb(weight, 240.0f, 22000.0f, 120.0f, 50.0f, air.isaDeviation);
        EXPECT_NEAR(learned.cruiseFuelFlow(weight, 240.0f, 10000.0f, air.isaDeviation), 45.0f,
                    0.001f)
            << air.isaDeviation;
        EXPECT_NEAR(learned.cell(FmsPerf::CruiseFuel, rowOf(10000), columnOf(240)),
                    45.0f / air.ratio / std::sqrt(std::sqrt(weight / FmsPerf::kReferenceWeight)),
                    0.01f)
            << air.isaDeviation;
        learned.climbStep(weight, 240.0f, 21000.0f, 1000.0f, air.isaDeviation,
                          FmsPerf::kDetentShare, fuel, time);
        EXPECT_NEAR(fuel, 120.0f, 0.01f) << air.isaDeviation;
        EXPECT_NEAR(time, 50.0f, 0.01f) << air.isaDeviation;
    }
}

// The table's climb keeps its rate in hot air while the thrust at the detent still gives it,
// and slows where the thrust left over the drag falls short of it: the heavier, the higher and
// the hotter, the more. A standard day is the table's own pace, however little thrust is left.
// At 250 kt the stand-in climbs 1,267 fpm at the detent from 21,000 to 22,000 ft at 109,700 lb in
// air 35 degrees warm, 1,537 fpm at 99,800 lb, 1,550 fpm 25 degrees warm and 2,188 fpm from 11,000
// to 12,000 ft.
TEST(FmsPerfLookup, HotAirSlowsOnlyTheClimbTheThrustCanNoLongerGive) {
    FmsPerf perf;
    fillClimbAndCruise(perf);
    const auto slowing = [&perf](float weight, float altitude, float isaDeviation) {
        float fuel = 0.0f;
        float hot = 0.0f;
        float standard = 0.0f;
        perf.climbStep(weight, 250.0f, altitude - 1000.0f, 1000.0f, isaDeviation,
                       FmsPerf::kDetentShare, fuel, hot);
        perf.climbStep(weight, 250.0f, altitude - 1000.0f, 1000.0f, 0.0f, FmsPerf::kDetentShare,
                       fuel, standard);
        return hot / standard;
    };
    struct Kept {
        float weight;
        float altitude;
        float isaDeviation;
    };
    for (const Kept kept : {Kept{60000.0f, 30000.0f, 25.0f}, Kept{110000.0f, 7000.0f, 35.0f},
                            Kept{110000.0f, 22000.0f, 0.0f}, Kept{110000.0f, 22000.0f, -20.0f}}) {
        EXPECT_EQ(slowing(kept.weight, kept.altitude, kept.isaDeviation), 1.0f)
            << kept.weight << " lb at " << kept.altitude << " ft, ISA" << kept.isaDeviation;
    }
    const float heavyHighHot = slowing(110000.0f, 22000.0f, 35.0f);
    EXPECT_GT(heavyHighHot, slowing(100000.0f, 22000.0f, 35.0f));
    EXPECT_GT(heavyHighHot, slowing(110000.0f, 22000.0f, 25.0f));
    EXPECT_GT(heavyHighHot, slowing(110000.0f, 12000.0f, 35.0f));

    // On tables of 1,500 fpm at 92,766 lb, as the stand-in's are, the slowed band takes the time
    // the stand-in climbs it in.
    FmsPerf standIn;
    fillTable(standIn, FmsPerf::ClimbTime, 40.0f / std::sqrt(92766.0f / kWeight));
    float fuel = 0.0f;
    float time = 0.0f;
    standIn.climbStep(109700.0f, 250.0f, 21000.0f, 1000.0f, 35.0f, FmsPerf::kDetentShare, fuel,
                      time);
    EXPECT_NEAR(time, 47.4f, 0.03f * 47.4f);
}

// Climbed with the levers short of the detent, as in SPD where the pitch holds the speed and the
// levers set the climb, a band takes the time the stand-in climbs it in; held to the tables' pace
// it slows where their thrust no longer gives the table's rate and keeps the table's pace where it
// does. 62 deg of lever stands 34/44 of the way from flight idle to the detent. The tables are the
// stand-in's, 1,500 fpm at 92,766 lb; the bands are flown in SPD at their speed, each 1000 ft up
// to the altitude.
TEST(FmsPerfLookup, LeversShortOfTheDetentSlowTheBandsTheirThrustCannotClimb) {
    constexpr float kPartThrust = 34.0f / 44.0f;
    constexpr float kTolerance = 0.05f;
    FmsPerf perf;
    fillTable(perf, FmsPerf::ClimbTime, 40.0f / std::sqrt(92766.0f / kWeight));
    struct Band {
        float weight;
        float speed;
        float altitude;
        float isaDeviation;
        // Seconds the stand-in takes on the levers.
        float flown;
    };
    const auto bandTime = [&perf](const Band& band, float share, FmsPerf::ClimbPace pace) {
        float fuel = 0.0f;
        float time = 0.0f;
        perf.climbStep(band.weight, band.speed, band.altitude - 1000.0f, 1000.0f, band.isaDeviation,
                       share, pace, fuel, time);
        return time;
    };
    for (const Band band : {Band{100800.0f, 250.0f, 10000.0f, 25.0f, 35.8f},
                            Band{100800.0f, 270.0f, 13000.0f, 25.0f, 49.2f},
                            Band{100800.0f, 270.0f, 17000.0f, -20.0f, 42.0f},
                            Band{100800.0f, 270.0f, 25000.0f, 25.0f, 108.9f},
                            Band{80000.0f, 230.0f, 35000.0f, 0.0f, 78.7f},
                            Band{90000.0f, 230.0f, 35000.0f, 0.0f, 117.1f}}) {
        SCOPED_TRACE(testing::Message() << band.weight << " lb at " << band.altitude << " ft, "
                                        << band.speed << " kt, ISA" << band.isaDeviation);
        const float onTheLevers = bandTime(band, kPartThrust, FmsPerf::ClimbPace::Thrust);
        EXPECT_NEAR(onTheLevers, band.flown, kTolerance * band.flown);
        EXPECT_GE(bandTime(band, 0.6f, FmsPerf::ClimbPace::Thrust), onTheLevers)
            << "less thrust never climbs faster";
        const float tablesPace = bandTime(band, FmsPerf::kDetentShare, FmsPerf::ClimbPace::Tables);
        const float heldToIt = bandTime(band, kPartThrust, FmsPerf::ClimbPace::Tables);
        if (band.flown < 40.0f) {
            EXPECT_EQ(heldToIt, tablesPace) << "the levers give the table's rate";
        } else {
            EXPECT_GT(heldToIt, tablesPace) << "the levers fall short of the table's rate";
        }
    }
}

// Climbed in SPD, the pitch holding the speed, a band takes the time the levers' thrust climbs it
// in: at the detent light and low, much less than the tables' pace, which a climb whose levers hold
// the speed keeps; heavy, high and hot, where the thrust cannot give the tables' rate, both slow
// alike. The fuel is the tables' pace's either way, and a band learned at the detent in SPD reads
// back the time it was flown in.
TEST(FmsPerfLookup, ABandClimbedOnTheLeversTakesTheTimeTheirThrustGives) {
    FmsPerf perf;
    fillClimbAndCruise(perf);
    struct Band {
        float weight;
        float altitude;
        float isaDeviation;
        float share;
    };
    const auto step = [&perf](const Band& band, FmsPerf::ClimbPace pace, float& fuel) {
        float time = 0.0f;
        perf.climbStep(band.weight, 250.0f, band.altitude - 1000.0f, 1000.0f, band.isaDeviation,
                       band.share, pace, fuel, time);
        return time;
    };
    const Band lightLow{80000.0f, 8000.0f, 0.0f, FmsPerf::kDetentShare};
    float tablesFuel = 0.0f;
    float thrustFuel = 0.0f;
    const float tables = step(lightLow, FmsPerf::ClimbPace::Tables, tablesFuel);
    const float thrust = step(lightLow, FmsPerf::ClimbPace::Thrust, thrustFuel);
    EXPECT_LT(thrust, 0.7f * tables);
    EXPECT_FLOAT_EQ(thrustFuel, tablesFuel);
    EXPECT_LT(
        step({80000.0f, 8000.0f, 0.0f, 34.0f / 44.0f}, FmsPerf::ClimbPace::Thrust, thrustFuel),
        tables)
        << "short of the detent, still faster than the tables' pace";
    const Band heavyHighHot{110000.0f, 22000.0f, 35.0f, FmsPerf::kDetentShare};
    EXPECT_FLOAT_EQ(step(heavyHighHot, FmsPerf::ClimbPace::Thrust, thrustFuel),
                    step(heavyHighHot, FmsPerf::ClimbPace::Tables, tablesFuel));

    FmsPerf learned;
    learned.learnClimb(lightLow.weight, 250.0f, lightLow.altitude, 40.0f, 15.0f, 0.0f,
                       FmsPerf::ClimbPace::Thrust);
    float fuel = 0.0f;
    float time = 0.0f;
    learned.climbStep(lightLow.weight, 250.0f, lightLow.altitude - 1000.0f, 1000.0f, 0.0f,
                      FmsPerf::kDetentShare, FmsPerf::ClimbPace::Thrust, fuel, time);
    EXPECT_NEAR(time, 15.0f, 0.01f);
    EXPECT_NEAR(fuel, 40.0f, 0.01f);
}

// In SPD at the detent a band takes the time the stand-in climbs it in, on the stand-in's own
// tables (1,500 fpm at 92,767 lb), at either weight: the climb's load counts the weight once, in
// the height lifted and the drag added. Scaled again by the tables' square root, the band at
// 100,600 lb came out 14 % longer than the stand-in's.
TEST(FmsPerfLookup, ABandClimbedOnTheLeversTakesTheStandInsTimeAtItsWeight) {
    FmsPerf perf;
    fillTable(perf, FmsPerf::ClimbTime, 40.0f / std::sqrt(92767.0f / kWeight));
    struct Band {
        float weight;
        float isaDeviation;
        // Seconds the stand-in takes from 8,000 to 9,000 ft at 240 kt.
        float flown;
    };
    for (const Band band : {Band{90000.0f, 0.0f, 14.2f}, Band{100600.0f, 0.0f, 16.4f},
                            Band{90000.0f, -20.0f, 14.6f}, Band{100600.0f, -20.0f, 16.9f}}) {
        float fuel = 0.0f;
        float time = 0.0f;
        perf.climbStep(band.weight, 240.0f, 8000.0f, 1000.0f, band.isaDeviation,
                       FmsPerf::kDetentShare, FmsPerf::ClimbPace::Thrust, fuel, time);
        EXPECT_NEAR(time, band.flown, 0.1f * band.flown)
            << band.weight << " lb, ISA" << band.isaDeviation;
    }
}

TEST(PathAngles, WorkedValues) {
    EXPECT_NEAR(pathAngle(10000.0f, 7000.0f, 10.0f), 2.825f, 0.001f);
    EXPECT_NEAR(pathAngle(7000.0f, 10000.0f, 10.0f), 2.825f, 0.001f);
    EXPECT_NEAR(pathAngle(0.0f, 1000.0f, 5.0f), 1.884f, 0.001f);
    EXPECT_EQ(pathAngle(10000.0f, 7000.0f, 0.0f), 0.0f);
    EXPECT_NEAR(altitudeAfterDistance(10000.0f, 10.0f, -2.825f), 7000.0f, 2.0f);
    EXPECT_NEAR(distanceForAltitudeChange(10000.0f, 7000.0f, 2.825f), 10.0f, 0.005f);
    const float flat = distanceForAltitudeChange(10000.0f, 7000.0f, 0.0f);
    EXPECT_TRUE(std::isfinite(flat));
    EXPECT_FLOAT_EQ(flat, distanceForAltitudeChange(10000.0f, 7000.0f, 1.0f));
}

// Fixed speeds, remembering the altitudes each phase was asked for.
class RecordingSchedule : public PerfSpeedSchedule {
public:
    float climbSpeedAt(float altitude, float, float) const override {
        climbAltitudes.push_back(altitude);
        return 250.0f;
    }
    float cruiseSpeedAt(float) const override { return 280.0f; }
    float descentSpeedAt(float altitude, float) const override {
        descentAltitudes.push_back(altitude);
        return 270.0f;
    }

    mutable std::vector<float> climbAltitudes;
    mutable std::vector<float> descentAltitudes;
};

class SegmentPredictionTest : public ::testing::Test {
protected:
    SegmentPredictionTest() { conditions.cruiseAltitude = 35000.0f; }

    FmsPerf perf;
    PerfConditions conditions;
    RecordingSchedule schedule;
    LegPrediction result;
};

TEST_F(SegmentPredictionTest, ClimbTakesFiveHundredFootStepsAndALastPart) {
    fillTable(perf, FmsPerf::ClimbTime, 60.0f);
    perf.predictClimb(result, 1000.0f, 3200.0f, kWeight, 90.0f, 0.0f, 0.0f, conditions, schedule);

    EXPECT_EQ(schedule.climbAltitudes,
              (std::vector<float>{1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f, 3200.0f}));
    EXPECT_FLOAT_EQ(result.time, 132.0f);
    EXPECT_EQ(result.fuel, 0.0f);
    // A little over 250 kt true airspeed for 132 s.
    EXPECT_GT(result.distance, 9.2f);
    EXPECT_LT(result.distance, 9.9f);
}

TEST_F(SegmentPredictionTest, ClimbStopsAtTheCruiseAltitude) {
    fillTable(perf, FmsPerf::ClimbTime, 60.0f);
    conditions.cruiseAltitude = 2000.0f;
    perf.predictClimb(result, 1000.0f, 5000.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, schedule);
    EXPECT_FLOAT_EQ(result.time, 60.0f);

    perf.predictClimb(result, 2000.0f, 2000.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, schedule);
    EXPECT_EQ(result.time, 0.0f);
    EXPECT_EQ(result.distance, 0.0f);
}

// Nothing learned burns no fuel, but the climb still takes its time and its miles, at 1500 ft a
// minute: 8000 ft in 320 s.
TEST_F(SegmentPredictionTest, WithoutLearnedCellsAClimbBurnsNothingButTakesItsMiles) {
    perf.predictClimb(result, 1000.0f, 9000.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, schedule);
    EXPECT_FLOAT_EQ(result.time, 320.0f);
    EXPECT_EQ(result.fuel, 0.0f);
    EXPECT_GT(result.distance, 320.0f / 3600.0f * 200.0f);
}

TEST_F(SegmentPredictionTest, ClimbWithinADistanceTakesThePartOfTheStepThatFits) {
    fillTable(perf, FmsPerf::ClimbTime, 60.0f);
    LegPrediction firstStep;
    conditions.cruiseAltitude = 1500.0f;
    perf.predictClimb(firstStep, 1000.0f, 1500.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, schedule);
    conditions.cruiseAltitude = 35000.0f;

    float reached = 0.0f;
    perf.predictClimbWithin(result, 1000.0f, reached, kWeight, 0.0f, firstStep.distance / 2.0f,
                            0.0f, 0.0f, conditions, schedule);
    EXPECT_FLOAT_EQ(reached, 1250.0f);
    EXPECT_FLOAT_EQ(result.time, 15.0f);
    EXPECT_FLOAT_EQ(result.distance, firstStep.distance / 2.0f);

    perf.predictClimbWithin(result, 1000.0f, reached, kWeight, 0.0f, 0.0f, 0.0f, 0.0f, conditions,
                            schedule);
    EXPECT_EQ(reached, 1000.0f);
    EXPECT_EQ(result.time, 0.0f);
}

TEST_F(SegmentPredictionTest, DescentDistanceFollowsThePathAngleAndFuelTheTable) {
    fillTable(perf, FmsPerf::DescentFuel, 40.0f);
    perf.predictDescent(result, 11000.0f, 10000.0f, 3.0f, kWeight, 0.0f, 50.0f, false, conditions,
                        schedule);
    EXPECT_NEAR(result.distance, 3.1387f, 0.0005f);
    EXPECT_FLOAT_EQ(result.fuel, 40.0f);
    EXPECT_EQ(schedule.descentAltitudes, (std::vector<float>{11000.0f, 10500.0f, 10000.0f}));
    EXPECT_GT(result.time, 0.0f);
}

// The tables' band is flown down 3 degrees through the air at idle. Down a shallower path the
// engines hold the speed with thrust: the band for the height, and level flight's fuel for the
// time taken beyond the band's. Down a steeper one idle serves for the shorter time. A wind from
// ahead makes 3 degrees over the ground shallower through the air, one from behind steeper.
// Priced as level flight less the height's worth, the ILS 04's final in a wind from behind came
// out at twice the fuel burned; taken from the tables alone, 1,000 ft down 1 degree burned what
// it does down 6.
TEST_F(SegmentPredictionTest, DownAPathOtherThanTheTablesTheFuelIsTheirBandAndLevelFlightsRest) {
    fillTable(perf, FmsPerf::DescentFuel, 8.0f);
    fillTable(perf, FmsPerf::CruiseFuel, 60.0f);
    fillTable(perf, FmsPerf::ClimbFuel, 45.0f);
    fillTable(perf, FmsPerf::ClimbTime, 24.0f);
    // Seconds the tables' 3 degrees through the air take for the 1,000 ft at the walk's speed.
    const double trueAirspeed =
        (conditions.trueAirspeed(270.0f, 10750.0f) + conditions.trueAirspeed(270.0f, 10250.0f)) /
        2.0;
    const double bandSeconds = 1000.0 / (trueAirspeed * 1.6878099 * std::sin(3.0 / 57.29578));
    struct Case {
        const char* name;
        float angle;
        float windFrom;
        float windSpeed;
        bool band;
    };
    for (const Case c :
         {Case{"6 degrees", 6.0f, 0.0f, 0.0f, true}, Case{"3 degrees", 3.0f, 0.0f, 0.0f, true},
          Case{"3 degrees, 60 kt from behind", 3.0f, 180.0f, 60.0f, true},
          Case{"3 degrees, 60 kt from ahead", 3.0f, 0.0f, 60.0f, false},
          Case{"1 degree", 1.0f, 0.0f, 0.0f, false}}) {
        conditions.cruiseWind = {c.windFrom, c.windSpeed};
        perf.predictDescent(result, 11000.0f, 10000.0f, c.angle, kWeight, 0.0f, 50.0f, false,
                            conditions, schedule);
        const double expected =
            c.band ? 8.0 * result.time / bandSeconds : 8.0 + (result.time - bandSeconds);
        EXPECT_NEAR(result.fuel, expected, 0.2) << c.name << ", " << result.time << " s";
        EXPECT_TRUE(c.band ? result.time < bandSeconds : result.time > bandSeconds + 5.0) << c.name;
    }
}

// A descent flown at a rate lasts its height at the rate, however the wind along its tracks moves
// the ground speed: down 4,000 ft at 1,500 ft a minute into 80 kt, then turned to have it behind,
// in 160 s. Laid down the path the rate gave on the first track, the turn steepened it over the
// ground and the level was reached 35 s early.
TEST_F(SegmentPredictionTest, ADescentAtARateLastsItsHeightAtTheRateThroughATurn) {
    conditions.cruiseWind = {90.0f, 80.0f};
    const SegmentTrack turning([](float distance) { return distance < 5.0f ? 90.0f : 270.0f; });
    float reached = 0.0f;
    perf.predictDescentAtRate(result, 35000.0f, 31000.0f, reached, 1500.0f, kWeight, turning,
                              100.0f, conditions, schedule);
    EXPECT_FLOAT_EQ(reached, 31000.0f);
    EXPECT_NEAR(result.time, 160.0f, 0.01f);
    const PerfWind wind = conditions.windAt(33000.0f);
    const float into = conditions.groundSpeed(270.0f, 33000.0f, 90.0f, wind);
    const float behind = conditions.groundSpeed(270.0f, 33000.0f, 270.0f, wind);
    const float intoFirst = 5.0f / into * 3600.0f;
    EXPECT_NEAR(result.distance, 5.0f + (160.0f - intoFirst) / 3600.0f * behind, 0.3f);

    perf.predictDescentAtRate(result, 35000.0f, 31000.0f, reached, 1500.0f, kWeight, turning, 3.0f,
                              conditions, schedule);
    EXPECT_FLOAT_EQ(result.distance, 3.0f);
    const float intoAtTheStart = conditions.groundSpeed(270.0f, 35000.0f, 90.0f, wind);
    EXPECT_NEAR(result.time, 3.0f / intoAtTheStart * 3600.0f, 0.3f);
    EXPECT_NEAR(reached, 35000.0f - result.time * 25.0f, 0.5f);
}

TEST_F(SegmentPredictionTest, FixedVerticalSpeedMakesEachFiveHundredFeetLastThirtySeconds) {
    perf.predictDescent(result, 11000.0f, 9800.0f, 3.0f, kWeight, 0.0f, 50.0f, true, conditions,
                        schedule);
    EXPECT_FLOAT_EQ(result.time, 72.0f);
}

TEST_F(SegmentPredictionTest, AFlatPathAngleIsTakenAsOneDegree) {
    perf.predictDescent(result, 11000.0f, 10000.0f, 0.0f, kWeight, 0.0f, 50.0f, false, conditions,
                        schedule);
    LegPrediction oneDegree;
    perf.predictDescent(oneDegree, 11000.0f, 10000.0f, 1.0f, kWeight, 0.0f, 50.0f, false,
                        conditions, schedule);
    EXPECT_TRUE(std::isfinite(result.time));
    EXPECT_EQ(result.distance, oneDegree.distance);
    EXPECT_EQ(result.time, oneDegree.time);
}

TEST_F(SegmentPredictionTest, DescentWithinADistanceStopsAtTheLimit) {
    float reached = 0.0f;
    const float stepDistance =
        500.0f / std::tan(3.0f / kDegreesPerRadianFloat) / 3.28084f / 1853.0f;
    perf.predictDescentWithin(result, 5000.0f, reached, 3.0f, kWeight, 0.0f, 1.5f * stepDistance,
                              50.0f, true, conditions, schedule);
    EXPECT_NEAR(reached, 4250.0f, 0.5f);
    EXPECT_NEAR(result.time, 45.0f, 0.01f);
    EXPECT_FLOAT_EQ(result.distance, 1.5f * stepDistance);

    perf.predictDescentWithin(result, -2000.0f, reached, 3.0f, kWeight, 0.0f, 10.0f, 50.0f, true,
                              conditions, schedule);
    EXPECT_EQ(reached, -2000.0f);
    EXPECT_EQ(result.distance, 0.0f);
}

TEST_F(SegmentPredictionTest, CruiseCountsWholeMinutesAndALastPart) {
    fillTable(perf, FmsPerf::CruiseFuel, 50.0f);
    const PerfWind calm;
    const float milesPerMinute = conditions.groundSpeed(300.0f, 0.0f, 0.0f, calm) / 60.0f;
    ASSERT_NEAR(milesPerMinute, 5.0f, 0.001f);

    perf.legPredictionAtSpeed(result, 0.0f, kWeight, 0.0f, 12.0f, calm, conditions, 300.0f);
    EXPECT_NEAR(result.time, 144.0f, 0.05f);
    EXPECT_EQ(result.distance, 12.0f);

    // The second minute ends exactly at the distance: it is a last part with k = 1 and burns
    // the flow at the end of that minute alone.
    perf.legPredictionAtSpeed(result, 0.0f, kWeight, 0.0f, 2.0f * milesPerMinute, calm, conditions,
                              300.0f);
    const double flow0 = 50.0;
    const double flow1 = 50.0 * std::pow((kWeight - 50.0) / kWeight, 0.25);
    const double weightAfterFirst = kWeight - (flow0 + flow1) / 2.0;
    const double flow2 = 50.0 * std::pow((weightAfterFirst - flow1) / kWeight, 0.25);
    EXPECT_FLOAT_EQ(result.time, 120.0f);
    EXPECT_NEAR(result.fuel, (flow0 + flow1) / 2.0 + flow2, 0.001);
}

TEST_F(SegmentPredictionTest, CruiseOfNoDistanceOrWithoutGroundSpeedEnds) {
    perf.legPrediction(result, 30000.0f, kWeight, 0.0f, 0.0f, {}, conditions, schedule);
    EXPECT_EQ(result.time, 0.0f);
    EXPECT_EQ(result.distance, 0.0f);

    const PerfWind gale{0.0f, 2000.0f};
    perf.legPrediction(result, 1000.0f, kWeight, 0.0f, 100.0f, gale, conditions, schedule);
    EXPECT_FLOAT_EQ(result.time, 24.0f * 3600.0f);
    EXPECT_LT(result.distance, 100.0f);
}

TEST_F(SegmentPredictionTest, TripAddsClimbCruiseAndDescent) {
    fillTable(perf, FmsPerf::ClimbTime, 60.0f);
    fillTable(perf, FmsPerf::CruiseFuel, 50.0f);
    conditions.cruiseAltitude = 10000.0f;
    perf.predictTrip(result, 0.0f, 0.0f, 10000.0f, 200.0f, kWeight, 3.0f, conditions, schedule);

    const float descentDistance = distanceForAltitudeChange(10000.0f, 0.0f, 3.0f);
    EXPECT_NEAR(result.distance, 200.0f, 0.01f);
    EXPECT_GT(result.time, 600.0f);
    EXPECT_GT(result.fuel, 0.0f);

    // Too short for its climb and descent: no cruise, and both kept whole.
    LegPrediction climb;
    perf.predictClimb(climb, 0.0f, 10000.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, schedule);
    LegPrediction descent;
    perf.predictDescent(descent, 10000.0f, 0.0f, 3.0f, kWeight, 0.0f, descentDistance, false,
                        conditions, schedule);
    LegPrediction shortTrip;
    perf.predictTrip(shortTrip, 0.0f, 0.0f, 10000.0f, descentDistance, kWeight, 3.0f, conditions,
                     schedule);
    EXPECT_FLOAT_EQ(shortTrip.distance, climb.distance + descent.distance);
    EXPECT_FLOAT_EQ(shortTrip.time, climb.time + descent.time);
    EXPECT_EQ(shortTrip.fuel, 0.0f);
}

// 240 kt below 10,000 ft and 270 kt above, as the speed limit makes a climb.
class SpeedLimitSchedule : public RecordingSchedule {
public:
    float climbSpeedAt(float altitude, float, float) const override {
        return altitude < 10000.0f ? 240.0f : 270.0f;
    }
};

// Tables where a band of 1000 ft costs 60 lb in 40 s and level flight 45 lb a minute: a climb
// spends 30 lb on every 1000 ft of height it gains, and speeding up from 240 to 270 kt at
// 10,000 ft (277.6 to 311.6 kt true) gains the energy of 887 ft: about 27 lb.
TEST_F(SegmentPredictionTest, SpeedingUpPastTheSpeedLimitCostsItsEnergyAndSlowingGivesItBack) {
    fillTable(perf, FmsPerf::ClimbFuel, 60.0f);
    fillTable(perf, FmsPerf::ClimbTime, 40.0f);
    fillTable(perf, FmsPerf::CruiseFuel, 45.0f);
    const SpeedLimitSchedule limited;
    LegPrediction through;
    perf.predictClimb(through, 8000.0f, 12000.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, limited);
    EXPECT_NEAR(through.fuel - 4.0f * 60.0f, 26.6f, 1.5f);
    EXPECT_NEAR(through.time, 160.0f, 0.5f);

    // The leg whose climb passes the speed limit's altitude pays for it, the next one not again.
    float reached = 0.0f;
    LegPrediction first;
    perf.predictClimbWithin(first, 8000.0f, reached, kWeight, 0.0f, 8.0f, 0.0f, 0.0f, conditions,
                            limited);
    ASSERT_GT(reached, 10100.0f);
    ASSERT_LT(reached, 12000.0f);
    LegPrediction rest;
    perf.predictClimb(rest, reached, 12000.0f, kWeight, 0.0f, 0.0f, 0.0f, conditions, limited);
    EXPECT_NEAR(first.fuel + rest.fuel, through.fuel, 1.0f);

    EXPECT_NEAR(perf.speedChangeFuel(kWeight, 10000.0f, 270.0f, 240.0f, conditions),
                -perf.speedChangeFuel(kWeight, 10000.0f, 240.0f, 270.0f, conditions), 0.5f);
    EXPECT_EQ(perf.speedChangeFuel(kWeight, 10000.0f, 250.0f, 250.0f, conditions), 0.0f);
    // Tables with nothing learned give no energy's worth of fuel.
    EXPECT_EQ(FmsPerf().speedChangeFuel(kWeight, 10000.0f, 240.0f, 270.0f, conditions), 0.0f);
}

// The same tables, climbing at 250 kt on a course of 090 from 2,000 to 10,000 ft, in 80 kt of wind
// entered for 10,000 ft that falls to 5 kt on the ground: 60 kt more of it at the top than at the
// bottom. Holding 250 kt through air carried 60 kt further along the course takes the energy of
// about 1,450 ft of height at 257-291 kt true (30 lb for every 1,000 ft): a wind growing from
// behind costs about 43 lb, one growing from ahead gives as much back, and a wind entered for no
// altitude, the same at every height, neither. The climb's time is the tables' whatever the wind.
TEST_F(SegmentPredictionTest, AClimbIntoAWindGrowingAlongTheCoursePaysForKeepingUpWithTheAir) {
    fillTable(perf, FmsPerf::ClimbFuel, 60.0f);
    fillTable(perf, FmsPerf::ClimbTime, 40.0f);
    fillTable(perf, FmsPerf::CruiseFuel, 45.0f);
    conditions.cruiseAltitude = 10000.0f;
    LegPrediction calm;
    perf.predictClimb(calm, 2000.0f, 10000.0f, kWeight, 90.0f, 0.0f, 0.0f, conditions, schedule);
    struct Case {
        const char* name;
        float windFrom;
        // Feet the wind was entered for; 0 for the same wind at every height.
        float windAltitude;
        float extraFuel;
        float tolerance;
    };
    for (const Case& c : {Case{"growing from behind", 270.0f, 10000.0f, 43.0f, 3.0f},
                          Case{"growing from ahead", 90.0f, 10000.0f, -43.0f, 3.0f},
                          Case{"from behind at every height", 270.0f, 0.0f, 0.0f, 0.1f}}) {
        SCOPED_TRACE(c.name);
        PerfConditions windy = conditions;
        windy.cruiseWindAltitude = c.windAltitude;
        windy.cruiseWind = {c.windFrom, 80.0f};
        perf.predictClimb(result, 2000.0f, 10000.0f, kWeight, 90.0f, 0.0f, 0.0f, windy, schedule);
        EXPECT_NEAR(result.fuel - calm.fuel, c.extraFuel, c.tolerance);
        EXPECT_NEAR(result.time, calm.time, 0.5f);
    }
}

// Cells that differ in every table, row and column: a reading given back for another table,
// speed or height shows in the figures.
void fillDistinctCells(FmsPerf& perf) {
    for (std::size_t table = 0; table < FmsPerf::kTableCount; ++table)
        for (int32_t row = 1; row < FmsPerf::kRows; ++row)
            for (int32_t column = 1; column < FmsPerf::kColumns; ++column)
                perf.setCell(static_cast<FmsPerf::Table>(table), row, column,
                             10.0f * static_cast<float>(table + 1) +
                                 0.37f * static_cast<float>(row) +
                                 1.13f * static_cast<float>(column));
}

// Airspeeds that change with every height, as a Mach number's do.
class MachLikeSchedule : public PerfSpeedSchedule {
public:
    float climbSpeedAt(float altitude, float, float) const override {
        return 320.0f - altitude / 137.0f;
    }
    float cruiseSpeedAt(float altitude) const override { return 300.0f - altitude / 211.0f; }
    float descentSpeedAt(float altitude, float) const override {
        return 310.0f - altitude / 173.0f;
    }
};

// Every figure of a prediction's segments: climbs and descents from heights a fraction of a foot
// apart, cruises at airspeeds half a knot apart, and a trip.
std::vector<float> segmentFigures(const FmsPerf& perf, const PerfConditions& conditions,
                                  const PerfSpeedSchedule& schedule) {
    std::vector<float> figures;
    LegPrediction result;
    const auto note = [&] {
        figures.insert(figures.end(), {result.time, result.fuel, result.distance});
    };
    for (const float low : {1000.0f, 1000.5f, 1499.9f, 1500.0f, 7250.0f}) {
        perf.predictClimb(result, low, 35000.0f, kWeight, 90.0f, 0.0f, 0.0f, conditions, schedule);
        note();
        perf.predictDescent(result, 35000.0f - low, low, 3.0f, kWeight, 90.0f, 150.0f, false,
                            conditions, schedule);
        note();
    }
    for (const float speed : {250.0f, 250.5f, 251.0f}) {
        perf.legPredictionAtSpeed(result, 35000.0f, kWeight, 90.0f, 300.0f, conditions.cruiseWind,
                                  conditions, speed);
        note();
    }
    perf.predictTrip(result, 500.0f, 800.0f, 35000.0f, 400.0f, kWeight, 3.0f, conditions, schedule);
    note();
    return figures;
}

// A prediction keeps what the tables and the airspeed conversions gave it under the exact speed
// and height: read back, it is what a prediction without readings works out, to the last bit,
// whatever else was kept in between. The wind grows with height, so every climb step reads the
// energy's cells as well.
TEST_F(SegmentPredictionTest, ReadingsKeptForAPredictionGiveTheFiguresOfNone) {
    fillDistinctCells(perf);
    conditions.cruiseWind = {270.0f, 60.0f};
    const MachLikeSchedule machLike;
    const std::vector<float> unkept = segmentFigures(perf, conditions, machLike);
    PerfReadings readings;
    PerfConditions keeping = conditions;
    keeping.readings = &readings;
    EXPECT_EQ(segmentFigures(perf, keeping, machLike), unkept) << "read and kept";
    EXPECT_EQ(segmentFigures(perf, keeping, machLike), unkept) << "read back";
}

// One rule for the climb, the cruise and the descent: an entered wind holds from its altitude up
// and at every height without one, falls to 5 kt on the ground below it (in whole knots), and
// between the cruise wind and a leg's own entry turns and grows evenly. Taken at full strength at
// any height, the 58 kt entered for FL110 was cruised in at FL90 and every time ahead came out
// 3 % short.
TEST(PerfConditionsWind, TheEnteredWindsHoldAboveTheirAltitudeMeetBetweenAndFallToTheGround) {
    struct Case {
        const char* name;
        float windAltitude;
        std::optional<WindEntry> leg;
        float altitude;
        PerfWind expected;
    };
    const Case cases[] = {
        {"below the cruise wind's altitude", 20000.0f, std::nullopt, 10000.0f, {270.0f, 32.0f}},
        {"on the ground", 20000.0f, std::nullopt, -100.0f, {270.0f, 5.0f}},
        {"above it", 20000.0f, std::nullopt, 31000.0f, {270.0f, 60.0f}},
        {"entered for no altitude", 0.0f, std::nullopt, 1000.0f, {270.0f, 60.0f}},
        {"a leg's wind for no altitude stands in at the cruise wind's",
         20000.0f,
         WindEntry{{180.0f, 40.0f}, 0.0f},
         10000.0f,
         {180.0f, 22.0f}},
        {"halfway between a leg's wind below and the cruise wind",
         20000.0f,
         WindEntry{{270.0f, 20.0f}, 10000.0f},
         15000.0f,
         {270.0f, 40.0f}},
        {"between winds that turn",
         20000.0f,
         WindEntry{{0.0f, 60.0f}, 30000.0f},
         25000.0f,
         {315.0f, 42.43f}},
        {"below a leg's wind, the lowest entry",
         20000.0f,
         WindEntry{{270.0f, 20.0f}, 10000.0f},
         5000.0f,
         {270.0f, 12.0f}},
    };
    for (const Case& c : cases) {
        PerfConditions conditions;
        conditions.cruiseAltitude = 30000.0f;
        conditions.cruiseWind = {270.0f, 60.0f};
        conditions.cruiseWindAltitude = c.windAltitude;
        conditions.legWind = c.leg;
        const PerfWind wind = conditions.windAt(c.altitude);
        EXPECT_NEAR(wind.speed, c.expected.speed, 0.05f) << c.name;
        EXPECT_NEAR(wind.direction, c.expected.direction, 0.05f) << c.name;
    }
}

// In the air the wind measured at the aircraft holds there and the entered wind at the altitude
// it was given for; between them the difference fades out, and past that altitude (or 5,000 ft
// away where it lies nearer) the entered wind alone is taken.
TEST(PerfConditionsWind, SensedWindHoldsAtTheAircraftAndFadesToTheEnteredWind) {
    struct Case {
        const char* name;
        float sensedAltitude;
        PerfWind sensed;
        float altitude;
        PerfWind expected;
    };
    // The entered wind 270/60 at FL300 gives 6 kt at 1,000 ft, 10 at 3,000, 27 at 12,000 and 55
    // at 27,500.
    const Case cases[] = {
        {"climbing, at the aircraft", 3000.0f, {260.0f, 20.0f}, 3000.0f, {260.0f, 20.0f}},
        {"a third of the way up", 3000.0f, {270.0f, 20.0f}, 12000.0f, {270.0f, 33.67f}},
        {"at the wind's altitude", 3000.0f, {270.0f, 20.0f}, 30000.0f, {270.0f, 60.0f}},
        {"below the aircraft", 3000.0f, {270.0f, 20.0f}, 1000.0f, {270.0f, 15.26f}},
        {"descending, at the aircraft", 12000.0f, {270.0f, 40.0f}, 12000.0f, {270.0f, 40.0f}},
        {"halfway out below the cruise", 30000.0f, {270.0f, 80.0f}, 27500.0f, {270.0f, 65.0f}},
        {"a wind from the other side", 3000.0f, {90.0f, 6.0f}, 3000.0f, {90.0f, 6.0f}},
    };
    for (const Case& c : cases) {
        PerfConditions conditions;
        conditions.cruiseAltitude = 30000.0f;
        conditions.cruiseWind = {270.0f, 60.0f};
        conditions.cruiseWindAltitude = 30000.0f;
        conditions.windSensed = true;
        conditions.sensedWind = c.sensed;
        conditions.sensedAltitude = c.sensedAltitude;
        const PerfWind wind = conditions.windAt(c.altitude);
        EXPECT_NEAR(wind.speed, c.expected.speed, 0.05f) << c.name;
        EXPECT_NEAR(wind.direction, c.expected.direction, 0.05f) << c.name;
    }
}

// With no wind entered for the cruise or the leg, the wind measured at the aircraft is the one
// known: it holds at every height, up to the cruise and down to the field. One entered, it fades
// to that one as above.
TEST(PerfConditionsWind, SensedWindHoldsEverywhereWhenNoneWasEntered) {
    struct Case {
        const char* name;
        PerfWind entered;
        std::optional<WindEntry> leg;
        float altitude;
        PerfWind expected;
    };
    const Case cases[] = {
        {"nothing entered, at the cruise", {0.0f, 0.0f}, std::nullopt, 30000.0f, {230.0f, 45.0f}},
        {"nothing entered, near the field", {0.0f, 0.0f}, std::nullopt, 1000.0f, {230.0f, 45.0f}},
        {"a cruise wind entered", {270.0f, 60.0f}, std::nullopt, 30000.0f, {270.0f, 60.0f}},
        {"a leg wind entered",
         {0.0f, 0.0f},
         WindEntry{{90.0f, 20.0f}, 0.0f},
         30000.0f,
         {90.0f, 20.0f}},
    };
    for (const Case& c : cases) {
        PerfConditions conditions;
        conditions.cruiseAltitude = 30000.0f;
        conditions.cruiseWind = c.entered;
        conditions.cruiseWindAltitude = 30000.0f;
        conditions.legWind = c.leg;
        conditions.windSensed = true;
        conditions.sensedWind = {230.0f, 45.0f};
        conditions.sensedAltitude = 12000.0f;
        const PerfWind wind = conditions.windAt(c.altitude);
        EXPECT_NEAR(wind.speed, c.expected.speed, 0.05f) << c.name;
        EXPECT_NEAR(wind.direction, c.expected.direction, 0.05f) << c.name;
    }
}

// In the air the temperature measured at the aircraft holds there and the entered one (a typed
// 0 too) from the cruise altitude on (or 5,000 ft away where it lies nearer); on the ground, and
// with nothing measured, the entered one alone. With none entered the measured one holds at every
// height, on the ground too, and a standard day only with nothing measured. The true airspeed
// follows it.
TEST(PerfConditionsTemperature, MeasuredDeviationHoldsAtTheAircraftAndFadesToTheEnteredOne) {
    struct Case {
        const char* name;
        bool sensed;
        float measured;
        float sensedAltitude;
        float altitude;
        float expected;
        bool entered = true;
    };
    const Case cases[] = {
        {"at the aircraft", true, 20.0f, 10000.0f, 10000.0f, 20.0f},
        {"halfway up to the cruise", true, 20.0f, 10000.0f, 20000.0f, 10.0f},
        {"at the cruise", true, 20.0f, 10000.0f, 30000.0f, 0.0f},
        {"in cruise, 2,500 ft below", true, 20.0f, 30000.0f, 27500.0f, 10.0f},
        {"on the ground", false, 20.0f, 0.0f, 0.0f, 0.0f},
        {"nothing measured", true, std::numeric_limits<float>::quiet_NaN(), 10000.0f, 10000.0f,
         0.0f},
        {"none typed, at the cruise", true, 20.0f, 10000.0f, 30000.0f, 20.0f, false},
        {"none typed, above the cruise", true, -15.0f, 10000.0f, 37000.0f, -15.0f, false},
        {"none typed, on the ground", false, 20.0f, 0.0f, 30000.0f, 20.0f, false},
        {"none typed, nothing measured", true, std::numeric_limits<float>::quiet_NaN(), 10000.0f,
         30000.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        PerfConditions conditions;
        conditions.cruiseAltitude = 30000.0f;
        conditions.isaDeviationEntered = c.entered;
        conditions.temperatureSensed = c.sensed;
        conditions.sensedIsaDeviation = c.measured;
        conditions.sensedAltitude = c.sensedAltitude;
        EXPECT_NEAR(conditions.isaDeviationAt(c.altitude), c.expected, 0.01f) << c.name;
        PerfConditions entered;
        entered.isaDeviation = c.expected;
        EXPECT_NEAR(conditions.trueAirspeed(250.0f, c.altitude),
                    entered.trueAirspeed(250.0f, c.altitude), 0.01)
            << c.name;
    }
}

} // namespace
} // namespace tavi

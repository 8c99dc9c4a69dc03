/*
 * Tests for the magnetic variation grid. A tools writer builds grid files from a cell function:
 * the field model, or the model with marked cells whose raw values are easy to recognise. MagDev
 * loads those files and the tests check its nearest-point lookup, its wrapping and clamping of
 * positions, its refusal of short or implausible files with a reason, and the doubts it reports
 * about grids it still accepts. A failed load keeps whatever grid was loaded before.
 */
#include "navdata/MagDev.h"

#include "support/TempFolder.h"
#include "tools/magdec/FieldModel.h"
#include "tools/magdec/MagdecFile.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tavi {
namespace {

// The earth's field as the default simulator folder ships it.
uint16_t fieldRaw(int column, int row) {
    // Rows run from 0 at 90S to 180 at 90N, so a row minus 90 is its latitude. Columns are degrees
    // of longitude east.
    return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column));
}

// The field with a few marked cells.
uint16_t markedRaw(int column, int row) {
    // 32768 is exactly half a turn, 180 degrees, and 32769 just exceeds it, which tests the west
    // wrap.
    if (column == 0 && row == 90) {
        return 32768;
    }
    if (column == 1 && row == 90) {
        return 32769;
    }
    // Columns 359 and 180 are tested before the pole rows, so every row in those columns reads 100
    // or 200.
    if (column == 359) {
        return 100;
    }
    if (column == 180) {
        return 200;
    }
    if (row == 0 || row == 180) {
        return 300 + static_cast<uint16_t>(row);
    }
    // Two neighbouring rows with different marks show where a latitude rounds from one row to the
    // next.
    if (row == 135 || row == 136) {
        return static_cast<uint16_t>(1000 + row);
    }
    return fieldRaw(column, row);
}

float degreesOf(uint16_t raw) {
    // The raw value is a fraction of a turn: 32768 gives 180.0 and stays east, while 32769 gives
    // 180.0055 and becomes -179.9945.
    const float degrees = static_cast<float>(raw * 1.52587890625e-5 * 360.0);
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

// The variation the fixture gives at 10N 10E, a cell no mark touches.
const float kFieldAtTenTen = degreesOf(fieldRaw(10, 100));

// A whole file of the grid's size holding the bytes repeated.
void writeRepeated(const std::filesystem::path& path, const std::string& pattern) {
    std::string bytes;
    // The pattern is repeated until there are at least kFileSize bytes and then cut, so a pattern
    // of any length fills the file exactly.
    while (bytes.size() < MagDev::kFileSize) {
        bytes += pattern;
    }
    std::ofstream(path, std::ios::binary) << bytes.substr(0, MagDev::kFileSize);
}

class MagDevTest : public testing::Test {
protected:
    // Every test in this fixture starts with the marked grid loaded from a file it may later
    // damage.
    void SetUp() override {
        file = folder.path() / "magdec.bgl";
        ASSERT_TRUE(tools::writeMagdecFile(file, markedRaw));
        ASSERT_TRUE(magDev.load(file));
    }

    test::TempFolder folder;
    std::filesystem::path file;
    MagDev magDev;
};

TEST_F(MagDevTest, ValuesAboveHalfATurnAreWest) {
    EXPECT_EQ(magDev.variation(0.0f, 0.0f), 180.0f);
    // Column 1 at the equator holds 32769, one step past half a turn.
    EXPECT_NEAR(magDev.variation(0.0f, 1.0f), -179.9945f, 1e-4f);
    EXPECT_EQ(magDev.variation(10.0f, 10.0f), kFieldAtTenTen);
}

TEST_F(MagDevTest, LookupTakesTheNearestGridPoint) {
    const struct {
        float latitude;
        float longitude;
        uint16_t raw;
    } cases[] = {
        {10.0f, -0.6f, 100},
        {10.0f, -0.4f, fieldRaw(0, 100)},
        {10.0f, 0.4f, fieldRaw(0, 100)},
        {10.0f, 359.4f, 100},
        {10.0f, 179.6f, 200},
        {10.0f, -180.0f, 200},
        {90.0f, 10.0f, 480},
        {-90.0f, 10.0f, 300},
        {45.49f, 10.0f, 1135},
        {45.5f, 10.0f, 1136},
    };
    // Expected values: -0.6 rounds to column 359 and -0.4 to column 0. 179.6 and -180 both reach
    // column 180. 45.49 stays on row 135 and 45.5 moves to row 136.
    for (const auto& c : cases) {
        EXPECT_EQ(magDev.variation(c.latitude, c.longitude), degreesOf(c.raw))
            << c.latitude << " " << c.longitude;
    }
}

TEST_F(MagDevTest, PositionsOutsideTheGridStayInside) {
    // 719 wraps to column 359 and -540 to column 180. Latitudes past a pole clamp to row 180 or
    // row 0, and NaN yields zero.
    EXPECT_EQ(magDev.variation(10.0f, 719.0f), degreesOf(100));
    EXPECT_EQ(magDev.variation(10.0f, -540.0f), degreesOf(200));
    EXPECT_EQ(magDev.variation(95.0f, 10.0f), degreesOf(480));
    EXPECT_EQ(magDev.variation(-1000.0f, 10.0f), degreesOf(300));
    EXPECT_EQ(magDev.variation(std::numeric_limits<float>::quiet_NaN(), 10.0f), 0.0f);
}

TEST_F(MagDevTest, ShortOrMissingFileLeavesTheGridAsItWas) {
    // A truncated file and a missing one both fail without touching the loaded grid. A MagDev that
    // never loaded answers zero.
    std::filesystem::resize_file(file, 1000);
    EXPECT_FALSE(magDev.load(file));
    EXPECT_FALSE(magDev.load(folder.path() / "missing.bgl"));
    EXPECT_EQ(magDev.variation(10.0f, 10.0f), kFieldAtTenTen);
    MagDev empty;
    EXPECT_FALSE(empty.load(file));
    EXPECT_EQ(empty.variation(10.0f, 10.0f), 0.0f);
}

// Files that are no variation grid: each is refused with its reason and the grid stays.
TEST_F(MagDevTest, DamagedFilesAreRefusedWithTheirReason) {
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        void (*make)(const fs::path& path);
        const char* problem;
    } cases[] = {
        {"missing", [](const fs::path&) {}, "missing"},
        {"empty", [](const fs::path& path) { std::ofstream{path}; }, "too short for the grid"},
        {"short",
         [](const fs::path& path) {
             std::ofstream{path} << std::string(MagDev::kFileSize - 1, 'x');
         },
         "too short for the grid"},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, "not a regular file"},
        {"fifo", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); }, "not a regular file"},
        {"random",
         [](const fs::path& path) {
             std::string bytes(MagDev::kFileSize, '\0');
             // A fixed seed makes the same bytes every run, so this case always fails the same
             // way.
             uint32_t state = 12345;
             for (char& byte : bytes) {
                 state = state * 1103515245u + 12345u;
                 byte = static_cast<char>(state >> 24);
             }
             std::ofstream(path, std::ios::binary) << bytes;
         },
         "no plausible variation grid"},
        // One value everywhere, east, none or west: no agonic line.
        {"zeros", [](const fs::path& path) { writeRepeated(path, std::string(1, '\0')); },
         "no plausible variation grid"},
        {"ones", [](const fs::path& path) { writeRepeated(path, "\xff"); },
         "no plausible variation grid"},
        {"ten east", [](const fs::path& path) { writeRepeated(path, "\x1c\x07"); },
         "no plausible variation grid"},
        // Six degrees east and west in turn: both ways, small, and no field.
        {"alternating", [](const fs::path& path) { writeRepeated(path, "\x44\x04\xbc\xfb"); },
         "no plausible variation grid"},
    };
    for (const auto& c : cases) {
        const fs::path path = folder.path() / c.name;
        c.make(path);
        EXPECT_FALSE(magDev.load(path)) << c.name;
        // The problem text is the reason followed by ": " and the path.
        EXPECT_EQ(magDev.problem(), std::string(c.problem) + ": " + path.string());
        EXPECT_EQ(magDev.variation(10.0f, 10.0f), kFieldAtTenTen) << c.name;
    }
    // A successful load clears the problem text.
    EXPECT_TRUE(magDev.load(file));
    EXPECT_EQ(magDev.problem(), "");
}

TEST_F(MagDevTest, SimulatorFolderFileIsReadAtConstruction) {
    const std::filesystem::path scenery = folder.path() / "Scenery/Base/Scenery/magdec.bgl";
    ASSERT_TRUE(tools::writeMagdecFile(scenery, markedRaw));
    // A folder path with a trailing slash makes the constructor read magdec.bgl under
    // Scenery/Base/Scenery. Without that file the variation is zero.
    EXPECT_EQ(MagDev((folder.path().string() + "/")).variation(0.0f, 0.0f), 180.0f);
    EXPECT_EQ(MagDev((folder.path() / "nowhere").string() + "/").variation(0.0f, 0.0f), 0.0f);
}

TEST(FieldModelTest, GeneratedFileHoldsTheModelToTheGridResolution) {
    test::TempFolder folder;
    const std::filesystem::path file = folder.path() / "magdec.bgl";
    ASSERT_TRUE(tools::writeMagdecFile(file, [](int column, int row) {
        return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column));
    }));
    MagDev magDev;
    ASSERT_TRUE(magDev.load(file));
    // Sampling at whole degrees shows that the raw encoding keeps the model within 0.01 degrees.
    for (int lat = -80; lat <= 80; lat += 20) {
        for (int lon = -180; lon < 180; lon += 30) {
            EXPECT_NEAR(magDev.variation(lat, lon), tools::modelVariation(lat, lon), 0.01)
                << lat << " " << lon;
        }
    }
    // Roughly the field's signs: east over western Europe, west over the eastern Americas.
    EXPECT_GT(magDev.variation(47.0f, 8.0f), 0.0f);
    EXPECT_LT(magDev.variation(40.0f, -70.0f), 0.0f);
}

// A grid that passes as a variation map but is not smooth is taken, and says where it doubts.
TEST(MagDevDoubts, NoiseOrARaisedBlockIsReportedAndTheGridKept) {
    const auto noisy = [](double spread) {
        return [spread](int column, int row) {
            // A fixed scatter of +-spread degrees, different from cell to cell.
            const double scatter = std::sin(column * 12.9898 + row * 78.233) * 43758.5453;
            const double unit = 2.0 * (scatter - std::floor(scatter)) - 1.0;
            return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column) + spread * unit);
        };
    };
    const auto raised = [](int column, int row) {
        // Columns 18 to 29 and rows 55N to 66N are raised by 30 degrees.
        const bool inBlock = column >= 18 && column < 30 && row >= 90 + 55 && row < 90 + 67;
        return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column) +
                                     (inBlock ? 30.0 : 0.0));
    };
    // One cell 6 degrees off, where the heading reference may still be magnetic.
    const auto oneCellOff = [](int cellColumn, int cellRow) {
        // The expected doubt names the cell's position: column 203 is 157W, column 350 is 10W, and
        // row 90 - 60 is 60S.
        return [cellColumn, cellRow](int column, int row) {
            const bool off = column == cellColumn && row == cellRow;
            return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column) +
                                         (off ? 6.0 : 0.0));
        };
    };
    const struct {
        const char* name;
        std::function<uint16_t(int, int)> raw;
        const char* doubt;
    } cases[] = {{"Field", fieldRaw, ""},
                 {"Noise1", noisy(1.0), "noisy"},
                 {"Noise1.5", noisy(1.5), "noisy"},
                 {"RaisedBlock", raised, "reads +39.0 at 55N 29E"},
                 {"CellAt71N", oneCellOff(203, 90 + 71), " at 71N 157W,"},
                 {"CellAt73N", oneCellOff(20, 90 + 73), " at 73N 20E,"},
                 {"CellAt60S", oneCellOff(350, 90 - 60), " at 60S 10W,"}};
    for (const auto& c : cases) {
        test::TempFolder folder;
        const auto file = folder.path() / "magdec.bgl";
        ASSERT_TRUE(tools::writeMagdecFile(file, c.raw)) << c.name;
        MagDev magDev;
        EXPECT_TRUE(magDev.load(file)) << c.name;
        // An empty expected doubt requires no doubt at all. Any other value only has to appear
        // somewhere in the reported doubt.
        if (std::string(c.doubt).empty()) {
            EXPECT_EQ(magDev.doubt(), "") << c.name;
        } else {
            EXPECT_NE(magDev.doubt().find(c.doubt), std::string::npos) << c.name;
        }
    }
}

} // namespace
} // namespace tavi

#include "navdata/MagDev.h"

#include "platform/files/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>

namespace tavi {

namespace {

constexpr char kVariationFile[] = "Scenery/Base/Scenery/magdec.bgl";

float degreesFromRaw(uint16_t raw) {
    float degrees = static_cast<float>(raw * 1.52587890625e-5 * 360.0);
    if (degrees > 180.0f) {
        degrees -= 360.0f;
    }
    return degrees;
}

// A larger file is not a variation file.
constexpr std::size_t kMaxFileBytes = 1u << 20;
// Away from the magnetic poles the earth's variation stays well below this, and changes little
// from one whole degree to the next.
constexpr int kTemperateRows = 60;
constexpr float kTemperateLimit = 60.0f;
constexpr float kLargestStep = 20.0f;
// The share of temperate cells that may break those rules: a real grid has next to none, a file
// of random bytes most of them.
constexpr double kImplausibleShare = 0.05;
// The earth's field has agonic lines: its variation is east of them and west beyond, by tens of
// degrees in places. A grid without both (one value everywhere, a file of one repeated byte)
// would set every magnetic course off by the same wrong amount.
constexpr float kLeastVariationEachWay = 5.0f;
// The field is smooth: from one whole degree to the next it changes by under half a degree on
// average. A grid that changes by more is noise, however small its values.
constexpr double kLargestMeanStep = 2.0;

float angularDifference(float a, float b) {
    const float difference = std::fabs(a - b);
    return std::min(difference, 360.0f - difference);
}

std::size_t cellIndex(int column, int row) {
    return static_cast<std::size_t>(column * MagDev::kRows + row);
}

// One longitude column of the grid, rows from 90 S to 90 N.
using Column = std::array<float, MagDev::kRows>;

// The grid as the file stores it, decoded where it is read: a file that is refused is never
// copied out.
class StoredGrid {
public:
    explicit StoredGrid(const std::string& fileBytes)
        : cells(reinterpret_cast<const unsigned char*>(fileBytes.data()) + MagDev::kGridOffset) {}

    float at(std::size_t cell) const {
        const unsigned char* stored = cells + 2 * cell;
        return degreesFromRaw(static_cast<uint16_t>(stored[0] | (stored[1] << 8)));
    }

    Column column(int column) const {
        Column decoded;
        for (int row = 0; row < MagDev::kRows; ++row) {
            decoded[static_cast<std::size_t>(row)] = at(cellIndex(column, row));
        }
        return decoded;
    }

private:
    const unsigned char* cells;
};

bool isPlausible(const StoredGrid& grid) {
    int cells = 0;
    int implausible = 0;
    double steps = 0.0;
    float mostEast = 0.0f;
    float mostWest = 0.0f;
    // Each column is decoded once and compared with the next, the last with the first.
    const Column first = grid.column(0);
    Column current = first;
    for (int column = 0; column < MagDev::kColumns; ++column) {
        const Column next = column + 1 < MagDev::kColumns ? grid.column(column + 1) : first;
        for (std::size_t row = 90 - kTemperateRows; row <= 90 + kTemperateRows; ++row) {
            const float value = current[row];
            const float eastStep = angularDifference(value, next[row]);
            const float northStep = angularDifference(value, current[row + 1]);
            ++cells;
            steps += eastStep + northStep;
            if (std::fabs(value) > kTemperateLimit || eastStep > kLargestStep ||
                northStep > kLargestStep) {
                ++implausible;
            }
            mostEast = std::max(mostEast, value);
            mostWest = std::min(mostWest, value);
        }
        current = next;
    }
    return implausible <= kImplausibleShare * cells && mostEast >= kLeastVariationEachWay &&
           mostWest <= -kLeastVariationEachWay && steps / (2.0 * cells) <= kLargestMeanStep;
}

float cellOf(std::span<const float> grid, int column, int row) {
    return grid[cellIndex(column, row)];
}

// Wherever the heading reference may be magnetic (from 59.5S to 72.5N: the nearest grid rows run
// from 60S to 73N), the field is smooth to a fraction of a degree from one whole degree to the
// next: a cell far from the mean of its neighbours, or a grid whose cells are all some way from
// theirs, is damaged or noisy even when it passes as a variation map.
constexpr int kSmoothSouth = 60;
constexpr int kSmoothNorth = 73;
constexpr float kLargestCellOffset = 3.0f;
constexpr double kLargestMeanOffset = 0.3;
// Near the southern magnetic pole the field itself turns by tens of degrees from one whole degree
// to the next: there a cell is doubted only when it stands out from its neighbours by a good share
// of how far they differ among themselves, as a damaged cell in a smooth field does.
constexpr float kLargestShareOfSpread = 0.4f;

struct NeighbourOffset {
    // How far the cell is from the mean of its four neighbours, and how far they differ among
    // themselves; degrees.
    float offset;
    float spread;

    bool standsOut() const {
        return offset > kLargestCellOffset && offset > kLargestShareOfSpread * spread;
    }
};

NeighbourOffset offsetFromNeighbours(std::span<const float> grid, int column, int row) {
    const float value = cellOf(grid, column, row);
    const int east = (column + 1) % MagDev::kColumns;
    const int west = (column + MagDev::kColumns - 1) % MagDev::kColumns;
    float sum = 0.0f;
    float lowest = 0.0f;
    float highest = 0.0f;
    bool first = true;
    for (const float neighbour : {cellOf(grid, east, row), cellOf(grid, west, row),
                                  cellOf(grid, column, row + 1), cellOf(grid, column, row - 1)}) {
        const float difference = std::remainder(neighbour - value, 360.0f);
        sum += difference;
        lowest = first ? difference : std::min(lowest, difference);
        highest = first ? difference : std::max(highest, difference);
        first = false;
    }
    return {std::fabs(sum / 4.0f), highest - lowest};
}

std::string latitudeText(int row) {
    const int latitude = row - 90;
    return std::to_string(std::abs(latitude)) + (latitude < 0 ? "S" : "N");
}

std::string longitudeText(int column) {
    return column > 180 ? std::to_string(360 - column) + "W" : std::to_string(column) + "E";
}

// What the log should say of a grid that is taken but not smooth; empty when it is.
std::string doubtsAbout(std::span<const float> grid) {
    int cells = 0;
    double offsets = 0.0;
    float largest = 0.0f;
    int largestColumn = 0;
    int largestRow = 0;
    for (int column = 0; column < MagDev::kColumns; ++column) {
        for (int row = 90 - kSmoothSouth; row <= 90 + kSmoothNorth; ++row) {
            const NeighbourOffset neighbours = offsetFromNeighbours(grid, column, row);
            ++cells;
            offsets += neighbours.offset;
            if (neighbours.standsOut() && neighbours.offset > largest) {
                largest = neighbours.offset;
                largestColumn = column;
                largestRow = row;
            }
        }
    }
    char figures[96];
    if (offsets / cells > kLargestMeanOffset) {
        std::snprintf(figures, sizeof figures, "%.2f", offsets / cells);
        return std::string("noisy, cells ") + figures +
               " deg from their neighbours' mean on average";
    }
    if (largest > 0.0f) {
        std::snprintf(figures, sizeof figures, "%+.1f", cellOf(grid, largestColumn, largestRow));
        return "reads " + std::string(figures) + " at " + latitudeText(largestRow) + " " +
               longitudeText(largestColumn) + ", " +
               std::to_string(static_cast<int>(std::lround(largest))) +
               " deg from its neighbours' mean";
    }
    return {};
}

} // namespace

MagDev::MagDev() = default;

MagDev::MagDev(const std::string& simulatorFolder) {
    load(std::filesystem::path(simulatorFolder + kVariationFile));
}

bool MagDev::load(const std::filesystem::path& path) {
    loadDoubt.clear();
    const platform::files::FileContent content =
        platform::files::readRegularFile(path, kMaxFileBytes);
    if (content.status != platform::files::FileContent::Status::Read) {
        loadProblem = platform::files::describe(content, kMaxFileBytes) + ": " + path.string();
        return false;
    }
    if (content.bytes.size() < kFileSize) {
        loadProblem = "too short for the grid: " + path.string();
        return false;
    }
    const StoredGrid stored(content.bytes);
    if (!isPlausible(stored)) {
        loadProblem = "no plausible variation grid: " + path.string();
        return false;
    }
    for (std::size_t cell = 0; cell < grid.size(); ++cell) {
        grid[cell] = stored.at(cell);
    }
    loadProblem.clear();
    loadDoubt = doubtsAbout(grid);
    if (!loadDoubt.empty()) {
        loadDoubt += ", used as read: " + path.string();
    }
    return true;
}

float MagDev::variation(float latitude, float longitude) const {
    if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
        return 0.0f;
    }
    const double column = std::fmod(std::floor(static_cast<double>(longitude) + 0.5), kColumns);
    const double row = std::floor(static_cast<double>(latitude) + 0.5) + 90.0;
    const int i = static_cast<int>(column < 0.0 ? column + kColumns : column);
    const int j = static_cast<int>(std::clamp(row, 0.0, static_cast<double>(kRows - 1)));
    return grid[static_cast<std::size_t>(i * kRows + j)];
}

} // namespace tavi

// Saved flights damaged as disks and hand edits damage them, loaded as the simulator's
// flight-loaded notification loads one: nothing reads out of bounds (the sanitized run says so),
// what the FMS, its pages and the screens take holds only values a flight holds, and the next
// frames fly on.
#include "support/FlightScenario.h"
#include "support/SavedFlightValues.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) {
        out << line << '\n';
    }
}

// A small generator of its own, so that every run damages the same bytes.
class Draws {
public:
    explicit Draws(uint64_t seed) : state(seed) {}
    std::size_t below(std::size_t bound) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::size_t>(state % bound);
    }

private:
    uint64_t state;
};

// Eight bytes as the file writes a double: not a number, infinity, the largest and smallest.
const char* const kExtremeDoubles[] = {"000000000000F87F", "000000000000F07F", "FFFFFFFFFFFFEF7F",
                                       "FFFFFFFFFFFFEFFF", "0000000000000080"};

// One damage to one key's value: a digit changed, an extreme double written over eight bytes, the
// value cut to half or emptied, a digit that is not hexadecimal, or the line lost.
void damage(std::vector<std::string>& lines, Draws& draws) {
    std::size_t index = draws.below(lines.size());
    std::string& line = lines[index];
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals + 1 >= line.size()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    const std::size_t valueSize = line.size() - equals - 1;
    const std::size_t at = equals + 1 + draws.below(valueSize);
    switch (draws.below(6)) {
    case 0:
        line[at] = "0123456789ABCDEF"[draws.below(16)];
        break;
    case 1: {
        const std::string bytes = kExtremeDoubles[draws.below(std::size(kExtremeDoubles))];
        const std::size_t start = equals + 1 + (draws.below(valueSize) & ~std::size_t{1});
        line.replace(start, std::min(bytes.size(), line.size() - start), bytes);
        break;
    }
    case 2:
        line.resize(equals + 1 + valueSize / 2);
        break;
    case 3:
        line.resize(equals + 1);
        break;
    case 4:
        line[at] = 'G';
        break;
    default:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        break;
    }
}

TEST(SavedFlightMutation, EveryDamagedFlightLoadsFlyableValues) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    const std::string path = (flight.module.folder.path() / "damaged.flt").string();
    const std::vector<std::string> golden = linesOf(TAVI_TEST_FIXTURES "/flights/golden.flt");
    ASSERT_FALSE(golden.empty());
    Draws draws(20261213);
    constexpr int kFlights = 300;
    for (int drawn = 0; drawn < kFlights; ++drawn) {
        std::vector<std::string> lines = golden;
        const std::size_t damages = 1 + draws.below(4);
        for (std::size_t count = 0; count < damages; ++count) {
            damage(lines, draws);
        }
        writeLines(path, lines);
        flight.aircraft().loadFlightState(path);
        flight.monitor.flightLoaded();
        ASSERT_TRUE(holdsLoadedFlightValues(flight.aircraft())) << "damaged flight " << drawn;
        flight.fly(0.1);
        ASSERT_TRUE(holdsLoadedFlightValues(flight.aircraft()))
            << "damaged flight " << drawn << " after a frame";
    }
}

} // namespace
} // namespace tavi::test

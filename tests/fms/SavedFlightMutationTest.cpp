// Saved flights damaged as disks and hand edits damage them, loaded as the simulator's
// flight-loaded notification loads one: nothing reads out of bounds (the sanitized run says so),
// what the FMS, its pages and the screens take holds only values a flight holds, and the next
// frames fly on.
#include "support/FlightScenario.h"
#include "support/SavedFlightValues.h"
#include "support/SweepDraws.h"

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

// The damages a key's line takes: a digit changed, an extreme double written over eight bytes,
// the value cut to half or emptied, a digit that is not hexadecimal, the line lost, or the key
// doubled before its line with the value of another key of its kind.
enum Damage { kDigit, kExtremeDouble, kHalf, kEmptied, kNotHex, kLost, kDoubled, kDamageKinds };

// The key of a line with its indexes as "#": the kind of record it holds.
std::string keyKind(const std::string& line) {
    std::string kind = line.substr(0, line.find('='));
    for (char& c : kind) {
        if (c >= '0' && c <= '9') {
            c = '#';
        }
    }
    return kind;
}

void doubleKey(std::vector<std::string>& lines, std::size_t index, Draws& draws) {
    const std::string& line = lines[index];
    const std::string kind = keyKind(line);
    std::vector<std::size_t> sameKind;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != index && keyKind(lines[i]) == kind) {
            sameKind.push_back(i);
        }
    }
    const std::size_t other =
        sameKind.empty() ? draws.below(lines.size()) : sameKind[draws.below(sameKind.size())];
    const std::size_t equals = lines[other].find('=');
    const std::string value =
        equals == std::string::npos ? std::string() : lines[other].substr(equals + 1);
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(index),
                 line.substr(0, line.find('=')) + "=" + value);
}

// The damage to the line's value from the position `at` in the line on.
void damageLine(std::vector<std::string>& lines, std::size_t index, int damage, std::size_t at,
                Draws& draws) {
    std::string& line = lines[index];
    const std::size_t equals = line.find('=');
    const std::size_t valueSize = line.size() - equals - 1;
    switch (damage) {
    case kDigit:
        line[at] = "0123456789ABCDEF"[draws.below(16)];
        break;
    case kExtremeDouble: {
        const std::string bytes = kExtremeDoubles[draws.below(std::size(kExtremeDoubles))];
        const std::size_t start = equals + 1 + (draws.below(valueSize) & ~std::size_t{1});
        line.replace(start, std::min(bytes.size(), line.size() - start), bytes);
        break;
    }
    case kHalf:
        line.resize(equals + 1 + valueSize / 2);
        break;
    case kEmptied:
        line.resize(equals + 1);
        break;
    case kNotHex:
        line[at] = 'G';
        break;
    case kDoubled:
        doubleKey(lines, index, draws);
        break;
    default:
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        break;
    }
}

// One damage to one key's value, drawn: any but the doubled key, or the line lost.
void damage(std::vector<std::string>& lines, Draws& draws) {
    std::size_t index = draws.below(lines.size());
    const std::string& line = lines[index];
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || equals + 1 >= line.size()) {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        return;
    }
    const std::size_t at = equals + 1 + draws.below(line.size() - equals - 1);
    damageLine(lines, index, static_cast<int>(draws.below(6)), at, draws);
}

bool loadsFlyableValues(FlightScenario& flight, const std::string& path,
                        const std::vector<std::string>& lines) {
    writeLines(path, lines);
    flight.aircraft().loadFlightState(path);
    flight.monitor.flightLoaded();
    if (!holdsLoadedFlightValues(flight.aircraft())) {
        return false;
    }
    flight.fly(0.1);
    return holdsLoadedFlightValues(flight.aircraft());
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
        ASSERT_TRUE(loadsFlyableValues(flight, path, lines)) << "damaged flight " << drawn;
    }
}

// Every kind of record the flight file holds (each key, its indexes aside) takes a damage in
// turn, a doubled key among them; every damage under TAVI_SWEEP=wide. A flight saved by this
// module, with its leg checks, is damaged as well as the earlier flight of the fixture.
TEST(SavedFlightMutation, EveryRecordKindDamagedLoadsFlyableValues) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 5000.0, 0.0, 250.0);
    const std::string path = (flight.module.folder.path() / "damaged.flt").string();
    const std::vector<std::string> golden = linesOf(TAVI_TEST_FIXTURES "/flights/golden.flt");
    ASSERT_FALSE(golden.empty());
    flight.aircraft().loadFlightState(TAVI_TEST_FIXTURES "/flights/golden.flt");
    flight.monitor.flightLoaded();
    const std::string resaved = (flight.module.folder.path() / "resaved.flt").string();
    flight.simulator().saveFlight(resaved);
    flight.fly(0.1);
    const std::vector<std::string> ownSave = linesOf(resaved);
    ASSERT_FALSE(ownSave.empty());
    const int damagesPerKind = sweepDraws(1, kDamageKinds);
    Draws draws(20261215);
    int turn = 0;
    for (const std::vector<std::string>* file : {&golden, &ownSave}) {
        std::vector<std::string> kinds;
        for (std::size_t index = 0; index < file->size(); ++index) {
            const std::string& line = (*file)[index];
            const std::size_t equals = line.find('=');
            const std::string kind = keyKind(line);
            if (equals == std::string::npos || equals + 1 >= line.size() ||
                std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) {
                continue;
            }
            kinds.push_back(kind);
            for (int count = 0; count < damagesPerKind; ++count) {
                std::vector<std::string> lines = *file;
                const int kindOfDamage = (turn++) % kDamageKinds;
                const std::size_t at = equals + 1 + draws.below(line.size() - equals - 1);
                damageLine(lines, index, kindOfDamage, at, draws);
                ASSERT_TRUE(loadsFlyableValues(flight, path, lines))
                    << line << " damaged by " << kindOfDamage;
            }
        }
    }
}

} // namespace
} // namespace tavi::test

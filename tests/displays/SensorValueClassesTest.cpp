// One simulator value at a time answers what its sensor cannot give (not a number, an infinity,
// an impossible negative, a value far past its scale) while the aircraft cruises with its
// engines running. Every page of every screen is read as the pilot reads it, by the texts drawn,
// and held against the same flight with that value sound. The readouts that hang on the value are
// found by the same flight with the value changed to another sound one: only they may change, and
// they show their failed form, never a number the sensor did not give; every other readout keeps
// its good reading, and no message rises.
#include "core/Aircraft.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "displays/Rmu.h"
#include "platform/gfx/Surface.h"
#include "support/FlightScenario.h"
#include "support/MfdKeys.h"
#include "support/NonFiniteValues.h"
#include "support/ScreenShots.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavi::test {
namespace {

constexpr int kLastDisplay = kClockRight;

// What each line of every screen says, by the screen, the pages on show and the line's height:
// its words in order, the characters drawn one by one into a readout joined into one word.
using SensorReadings = std::map<std::string, std::vector<std::string>>;

// Characters further apart than this belong to different words.
constexpr double kWordGap = 14.0;

struct SensorRow {
    const char* name;
    const char* variable;
    int32_t index;
    // Two readings the sensor gives; the first is the flight's.
    double sound;
    double otherSound;
    // A negative reading the sensor cannot give; NaN where a negative is a reading.
    double impossibleNegative;
    // The screens and lines that hang on the value though another sound value leaves them
    // alike: the tapes, whose labels move with it but read the same, and the thrust rating,
    // whose N1 changes only with the next thousand feet.
    std::vector<std::string> alsoHanging;
};

void PrintTo(const SensorRow& row, std::ostream* out) {
    *out << row.name;
}

struct SensorValueClass {
    const char* name;
    double value;
};

bool hasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

void readScreens(const Aircraft& aircraft, const std::vector<int>& ids, const std::string& pages,
                 SensorReadings& reading) {
    for (const int id : ids) {
        PanelElement* screen = aircraft.display(id);
        const LogicalSize size = PanelElement::logicalSize(id);
        if (!screen || size.width <= 0.0f) {
            continue;
        }
        platform::gfx::Surface surface(static_cast<int>(size.width), static_cast<int>(size.height),
                                       platform::gfx::Ink::kTextsOnly);
        drawScreen(*screen, id, surface);
        std::map<long, std::vector<platform::gfx::ShownText>> lines;
        for (const auto& text : surface.texts()) {
            lines[std::lround(text.y)].push_back(text);
        }
        for (auto& [y, texts] : lines) {
            std::stable_sort(texts.begin(), texts.end(),
                             [](const auto& a, const auto& b) { return a.x < b.x; });
            std::vector<std::string>& words =
                reading[screenName(id) + " " + pages + " line " + std::to_string(y)];
            double lastX = -1.0e9;
            for (const auto& text : texts) {
                if (words.empty() || text.x - lastX > kWordGap) {
                    words.emplace_back();
                }
                words.back() += text.text;
                lastX = text.x;
            }
        }
    }
}

// Cruising at 10,000 ft and 250 kt with the engines running; the sensor answers the value from
// the fifth second on, and the screens are read three seconds later on every MFD system page
// and every RMU page that shows readings.
SensorReadings flyAndRead(const SensorRow& row, double value) {
    FlightScenario flight;
    flight.startInFlight(47.0, 8.0, 10000.0, 90.0, 250.0);
    flight.fly(5.0);
    flight.simulator().panel.answerVariable(row.variable, row.index, value);
    flight.fly(3.0);

    Aircraft& aircraft = flight.aircraft();
    auto& mfd1 = dynamic_cast<Mfd&>(*aircraft.display(kMfdLeft));
    auto& mfd2 = dynamic_cast<Mfd&>(*aircraft.display(kMfdRight));
    auto& rmu1 = dynamic_cast<Rmu&>(*aircraft.display(kRmuLeft));
    auto& rmu2 = dynamic_cast<Rmu&>(*aircraft.display(kRmuRight));
    SensorReadings reading;
    std::vector<int> others;
    for (int id = kPfdLeft; id <= kLastDisplay; ++id) {
        if (id != kMfdLeft && id != kMfdRight && id != kRmuLeft && id != kRmuRight) {
            others.push_back(id);
        }
    }
    readScreens(aircraft, others, "", reading);
    for (int32_t page = Mfd::kEnginePage; page <= Mfd::kTcasPage; ++page) {
        showLowerPage(mfd1, page);
        showLowerPage(mfd2, page);
        flight.fly(0.06);
        readScreens(aircraft, {kMfdLeft, kMfdRight}, "page " + std::to_string(page), reading);
    }
    for (const auto& [left, right] : {std::pair{Rmu::kRadioPage, Rmu::kNavBackupPage},
                                      std::pair{Rmu::kEngineBackupPage, Rmu::kEngineBackup2Page}}) {
        rmu1.setPage(left);
        rmu2.setPage(right);
        flight.fly(0.06);
        readScreens(aircraft, {kRmuLeft, kRmuRight},
                    "pages " + std::to_string(left) + "/" + std::to_string(right), reading);
    }
    return reading;
}

// A number read off a word, when the word is one.
std::optional<double> number(const std::string& word) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !hasDigit(word)) {
        return std::nullopt;
    }
    return value;
}

// Two words that give the same reading: the same text, or numbers as close as the few seconds
// of a slightly different flight bring them (the engines' thrust set from a temperature a
// degree apart).
bool sameReading(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    const std::optional<double> x = number(a);
    const std::optional<double> y = number(b);
    if (!x || !y) {
        return false;
    }
    const double size = std::max(std::fabs(*x), std::fabs(*y));
    return std::fabs(*x - *y) <= (size >= 10.0 ? 0.03 * size + 1.0 : 0.05 * size + 0.02);
}

bool sameLine(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameReading);
}

// The lines that give different readings in two readings.
std::set<std::string> changedLines(const SensorReadings& a, const SensorReadings& b) {
    std::set<std::string> lines;
    for (const auto& [line, words] : a) {
        const auto other = b.find(line);
        if (other == b.end() || !sameLine(words, other->second)) {
            lines.insert(line);
        }
    }
    for (const auto& [line, words] : b) {
        if (!a.contains(line)) {
            lines.insert(line);
        }
    }
    return lines;
}

std::string lineText(const SensorReadings& reading, const std::string& line) {
    const auto found = reading.find(line);
    if (found == reading.end()) {
        return "(none)";
    }
    std::string joined;
    for (const std::string& word : found->second) {
        joined += (joined.empty() ? "" : " | ") + word;
    }
    return "\"" + joined + "\"";
}

// The words with a digit on the line of the one reading that the other does not show there: a
// number the screen made up.
std::vector<std::string> newNumbers(const SensorReadings& sound, const SensorReadings& bad,
                                    const std::string& line) {
    std::vector<std::string> numbers;
    const auto shown = bad.find(line);
    if (shown == bad.end()) {
        return numbers;
    }
    const auto before = sound.find(line);
    for (const std::string& word : shown->second) {
        const bool known = before != sound.end() &&
                           std::any_of(before->second.begin(), before->second.end(),
                                       [&](const std::string& soundWord) {
                                           // A label drawn close to a number it used to run into.
                                           return sameReading(word, soundWord) ||
                                                  soundWord.find(word) != std::string::npos;
                                       });
        if (hasDigit(word) && !known) {
            numbers.push_back(word);
        }
    }
    return numbers;
}

class SensorValueClasses : public testing::TestWithParam<SensorRow> {};

TEST_P(SensorValueClasses, OnlyTheSensorsReadoutsFailAndNoneShowsANumberItDidNotGive) {
    const SensorRow& row = GetParam();
    const SensorReadings sound = flyAndRead(row, row.sound);
    const std::set<std::string> dependent = changedLines(sound, flyAndRead(row, row.otherSound));
    ASSERT_FALSE(dependent.empty()) << "no readout shows " << row.variable;

    std::vector<SensorValueClass> classes = {{"NotANumber", kNaN},
                                             {"PlusInfinity", kInfinity},
                                             {"MinusInfinity", -kInfinity},
                                             {"PastTheScale", 1.0e30}};
    if (!std::isnan(row.impossibleNegative)) {
        classes.push_back({"Negative", row.impossibleNegative});
    }
    for (const SensorValueClass& valueClass : classes) {
        const SensorReadings bad = flyAndRead(row, valueClass.value);
        const std::set<std::string> changed = changedLines(sound, bad);
        for (const std::string& line : changed) {
            const bool onTape =
                std::any_of(row.alsoHanging.begin(), row.alsoHanging.end(),
                            [&](const std::string& screen) { return line.rfind(screen, 0) == 0; });
            if (!dependent.contains(line) && !onTape) {
                ADD_FAILURE() << valueClass.name << ": " << line << " was " << lineText(sound, line)
                              << ", now " << lineText(bad, line) << ", though it does not hang on "
                              << row.variable;
            } else if (!newNumbers(sound, bad, line).empty()) {
                ADD_FAILURE() << valueClass.name << ": " << line << " shows " << lineText(bad, line)
                              << " (sound " << lineText(sound, line) << ")";
            }
        }
        std::printf("%-20s %-13s %3zu lines hang on it, %3zu changed\n", row.name, valueClass.name,
                    dependent.size(), changed.size());
    }
}

// clang-format off
const SensorRow kSensorRows[] = {
    // name               variable                    index  sound    other    impossible negative
    {"N1",                "TURB ENG N1",              1,     80.0,    60.0,    -20.0, {}},
    {"N2",                "TURB ENG N2",              1,     90.0,    70.0,    -20.0, {}},
    {"Itt",               "TURB ENG ITT",             1,     650.0,   500.0,   -300.0, {}},
    {"FuelFlow",          "TURB ENG FUEL FLOW PPH",   1,     1500.0,  900.0,   -500.0, {}},
    {"OilPressure",       "ENG OIL PRESSURE",         1,     80.0,    60.0,    -50.0, {}},
    {"OilTemperature",    "ENG OIL TEMPERATURE",      1,     55.0,    40.0,    -300.0, {}},
    {"OilQuantity",       "ENG OIL QUANTITY",         1,     80.0,    50.0,    -20.0, {}},
    {"TotalAirTemperature", "TOTAL AIR TEMPERATURE",  0,     5.0,     -20.0,   -300.0, {}},
    {"StaticAirTemperature", "AMBIENT TEMPERATURE",   0,     -5.0,    -30.0,   -300.0, {}},
    {"PressureAltitude",  "PRESSURE ALTITUDE",        0,     10000.0, 14000.0, kNaN,  {"Pfd", "Isi", "Eicas  line 12"}},
    {"Mach",              "AIRSPEED MACH",            0,     0.42,    0.35,    -0.5,  {"Pfd", "Isi"}},
    {"TrueAirspeed",      "AIRSPEED TRUE",            0,     290.0,   250.0,   -100.0, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sensors, SensorValueClasses, testing::ValuesIn(kSensorRows),
                         [](const testing::TestParamInfo<SensorRow>& info) {
                             return std::string(info.param.name);
                         });

// On the runway with the engines running: a dead air temperature probe fails the thrust rating's
// N1, which comes from it, and nothing else on the EICAS: the engines' ITT and oil temperatures
// keep their readings, the brakes do not overheat and no message rises. A dead ITT or oil
// temperature sensor shows its own failed form, never the air's temperature.
struct GroundRow {
    const char* name;
    // The variables and their indices.
    std::vector<std::pair<const char*, int32_t>> variables;
    double value;
    // The EICAS lines that change: those of the readouts that fail.
    std::set<std::string> failing;
};

void PrintTo(const GroundRow& row, std::ostream* out) {
    *out << row.name;
}

SensorReadings eicasOnTheRunway(const GroundRow& row, bool answered) {
    FlightScenario flight;
    EXPECT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    flight.fly(10.0);
    if (answered) {
        for (const auto& [variable, index] : row.variables) {
            flight.simulator().panel.answerVariable(variable, index, row.value);
        }
    }
    flight.fly(20.0);
    SensorReadings reading;
    readScreens(flight.aircraft(), {kEicasDisplay}, "", reading);
    return reading;
}

class DeadSensorOnTheRunway : public testing::TestWithParam<GroundRow> {};

TEST_P(DeadSensorOnTheRunway, FailsItsOwnReadoutsAlone) {
    const GroundRow& row = GetParam();
    const SensorReadings sound = eicasOnTheRunway(row, false);
    const SensorReadings dead = eicasOnTheRunway(row, true);
    const std::set<std::string> changed = changedLines(sound, dead);
    for (const std::string& line : changed) {
        std::printf("%-22s %s: %s -> %s\n", row.name, line.c_str(), lineText(sound, line).c_str(),
                    lineText(dead, line).c_str());
        EXPECT_TRUE(newNumbers(sound, dead, line).empty()) << line << " shows a number of its own";
    }
    EXPECT_EQ(changed, row.failing);
}

const std::string kRatingLine = "Eicas  line 12";
const std::string kIttLine = "Eicas  line 115";
const std::string kOilTemperatureLine = "Eicas  line 326";

const GroundRow kGroundRows[] = {
    {"AirTemperaturesNaN",
     {{"TOTAL AIR TEMPERATURE", 0}, {"AMBIENT TEMPERATURE", 0}},
     kNaN,
     {kRatingLine}},
    {"TotalAirTemperatureNaN", {{"TOTAL AIR TEMPERATURE", 0}}, kNaN, {}},
    {"IttNaN", {{"TURB ENG ITT", 1}}, kNaN, {kIttLine}},
    {"IttMinus300", {{"TURB ENG ITT", 1}}, -300.0, {kIttLine}},
    {"OilTemperatureNaN", {{"ENG OIL TEMPERATURE", 1}}, kNaN, {kOilTemperatureLine}},
};

INSTANTIATE_TEST_SUITE_P(Rows, DeadSensorOnTheRunway, testing::ValuesIn(kGroundRows),
                         [](const testing::TestParamInfo<GroundRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

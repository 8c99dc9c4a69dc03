#include "displays/ClockDspy.h"

#include "avionics/Clock.h"
#include "gauges/Gauges.h"
#include "platform/gfx/Surface.h"
#include "sim/SimClock.h"
#include "support/AvionicsBench.h"
#include "support/GaugeClicks.h"
#include "support/ModuleHarness.h"
#include "support/NavFixtureFiles.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"
#include "support/ZuluDate.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

// Both clocks on the ground at 14:05 UTC, 09:07 local time, on 24 June 2021, after a flight of
// 83 minutes. Clock 1 shows its chronometer, stopped at 3 h 10 min; clock 2 shows its elapsed
// time, reset after the first 38 minutes of the flight. Each test starts with the colons
// standing and the date showing day and month.
class ClockDspyTest : public testing::Test {
protected:
    ClockDspyTest() {
        bench.useModuleFms();
        bench.adc.zuluSeconds = 14 * 3600 + 5 * 60;
        bench.panel().setToken(kLocalHoursToken, 9.0);
        bench.panel().setToken(kLocalMinutesToken, 7.0);
        setZuluDate(bench.panel(), 2021, 6, 24);
        clock().chronoButton1();
        bench.stepBy(190 * 60.0 + 30.0);
        clock().chronoButton1();
        fly(38 * 60.0 + 10.0);
        clock().modeButton2();
        fly(45 * 60.0 + 10.0);
        while (bench.now() % 4000 < 2000 || bench.now() % 1000 >= 500) {
            bench.step();
        }
    }

    void fly(double seconds) {
        bench.adc.indicatedAirspeed = 150.0f;
        bench.stepBy(seconds);
        bench.adc.indicatedAirspeed = 0.0f;
        bench.step();
    }
    // The mode knob turned to the date, then up to the mode.
    void selectMode(int side, int32_t mode) {
        clock().stepDisplayMode(side, -2);
        clock().stepDisplayMode(side, mode);
    }

    Clock& clock() { return *bench.aircraft().clock(); }
    ClockDspy& face(int side) {
        return *static_cast<ClockDspy*>(
            bench.aircraft().display(side == 1 ? kClockLeft : kClockRight));
    }

    // The face drawn at 1x, as its gauge shows it.
    platform::gfx::Surface& drawn(int side, bool blank = false) {
        surface.setLogicalSize(129, 134);
        face(side).draw(surface, 129, 134, blank);
        return surface;
    }

    // Lit pixels in the logical rectangle.
    int lit(int x, int y, int width, int height) {
        int count = 0;
        for (int py = y; py < y + height; ++py) {
            for (int px = x; px < x + width; ++px) {
                count += (surface.pixel(px, py) & 0xFFFFFF) > 0x404040 ? 1 : 0;
            }
        }
        return count;
    }
    int litCell(int line, int cell) {
        const float bottom = line == 0 ? ClockDspy::kUpperLineBottom : ClockDspy::kLowerLineBottom;
        return lit(41 + 10 * cell, static_cast<int>(bottom) - 20, 10, 20);
    }

    AvionicsBench bench{[](sim::Simulator& simulator) {
        writeRegionDatabase(simulator.root());
    }};
    platform::gfx::Surface surface{129, 134};
};

TEST_F(ClockDspyTest, TheFacesAreCreatedInTheirSlotsForTheirSides) {
    EXPECT_EQ(face(1).side(), 1);
    EXPECT_EQ(face(2).side(), 2);
    EXPECT_TRUE(face(1).dataReady);
    EXPECT_EQ(face(1).lowerText(), "03:10");
    EXPECT_EQ(face(2).lowerText(), "  :45");
}

TEST_F(ClockDspyTest, TheUpperLineFollowsTheModeWithItsMark) {
    const struct {
        int32_t mode;
        const char* text;
        float markX;
    } cases[] = {{Clock::kDateMode, "24 06", 0.0f},
                 {Clock::kLocalTimeMode, "09:07", 74.0f},
                 {Clock::kUtcMode, "14:05", 44.0f}};
    for (const auto& c : cases) {
        selectMode(1, c.mode);
        EXPECT_EQ(face(1).upperText(), c.text) << c.mode;
        EXPECT_EQ(face(1).markX(), c.markX) << c.mode;
        EXPECT_EQ(face(1).lowerText(), "03:10") << "the lower line stays with mode " << c.mode;
    }
}

TEST_F(ClockDspyTest, TheChronometerReplacesOnlyItsOwnSidesElapsedTime) {
    EXPECT_EQ(face(1).lowerText(), "03:10");
    EXPECT_EQ(face(2).lowerText(), "  :45");
    clock().chronoButton2();
    EXPECT_EQ(face(2).lowerText(), "  :00");
    EXPECT_EQ(face(1).lowerText(), "03:10");
    clock().modeButton1();
    EXPECT_EQ(face(1).lowerText(), "01:23");
    EXPECT_EQ(face(2).lowerText(), "  :00");
}

TEST_F(ClockDspyTest, CharactersSitInFixedCellsAndBlanksKeepTheirs) {
    drawn(2);
    // "  :45": the blanks' cells stay dark and the digits keep their places.
    EXPECT_EQ(litCell(1, 0), 0);
    EXPECT_EQ(litCell(1, 1), 0);
    EXPECT_GT(litCell(1, 3), 0);
    EXPECT_GT(litCell(1, 4), 0);
    EXPECT_EQ(lit(96, 78, 6, 20), 0);
    EXPECT_GT(litCell(0, 0), 0);
    EXPECT_EQ(lit(0, 0, 129, 20), 0) << "nothing above the mark";
    EXPECT_EQ(lit(0, 100, 129, 34), 0) << "nothing below the lower line";
}

// With the local time equal to UTC the two pictures differ only by the mark, which stands in the
// gap before the minutes for local time and before the hours for UTC.
TEST_F(ClockDspyTest, TheMarkTellsLocalTimeFromUtc) {
    bench.panel().setToken(kLocalHoursToken, 14.0);
    bench.panel().setToken(kLocalMinutesToken, 5.0);
    do {
        bench.step();
    } while (bench.now() % 1000 >= 500);
    selectMode(1, Clock::kLocalTimeMode);
    drawn(1);
    const int localAt74 = lit(68, 42, 3, 20);
    const int localAt44 = lit(38, 42, 3, 20);
    selectMode(1, Clock::kUtcMode);
    drawn(1);
    EXPECT_GT(localAt74, lit(68, 42, 3, 20));
    EXPECT_GT(lit(38, 42, 3, 20), localAt44);
}

TEST_F(ClockDspyTest, TheFaceIsBlackWithoutPowerOrWhenBlankedAndNeverDims) {
    bench.network.power({1});
    bench.step();
    EXPECT_FALSE(face(1).unpowered);
    EXPECT_TRUE(face(2).unpowered);
    EXPECT_GT(lit(0, 0, 129, 134) + (drawn(1), lit(0, 0, 129, 134)), 0);
    drawn(2);
    EXPECT_EQ(lit(0, 0, 129, 134), 0);
    EXPECT_EQ(surface.pixel(64, 60), 0xFF000000u);
    drawn(1, true);
    EXPECT_EQ(lit(0, 0, 129, 134), 0);

    drawn(1);
    const int full = lit(0, 0, 129, 134);
    face(1).setBrightness(128);
    drawn(1);
    EXPECT_EQ(lit(0, 0, 129, 134), full);
}

TEST_F(ClockDspyTest, EveryScreenIsWrittenToItsPng) {
    TempFolder folder;
    const auto written = writeScreens(bench.aircraft(), folder.path(), 2);
    std::vector<std::string> names;
    for (const auto& path : written) {
        names.push_back(path.filename().string());
    }
    for (const char* name :
         {"Pfd1.png", "Pfd2.png", "Cdu.png", "Clock1.png", "Clock2.png", "Eicas.png", "Isi.png",
          "Rmu1.png", "Rmu2.png", "Mfd1.png", "Mfd2.png"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    for (const auto& path : written) {
        EXPECT_GT(std::filesystem::file_size(path), 100u);
    }
}

// The seven segments of a character cell as the face lights them, read from the pixels: a
// segment is lit when two of its pixels are bright. Rows count from the top of the digits,
// columns from the cell's left edge.
struct Segment {
    int column, row, width, height;
};
// a (top), b (upper right), c (lower right), d (bottom), e (lower left), f (upper left), g.
constexpr std::array<Segment, 7> kSegments = {{{2, 0, 5, 1},
                                               {7, 2, 2, 5},
                                               {7, 9, 2, 5},
                                               {2, 15, 5, 1},
                                               {1, 9, 2, 5},
                                               {1, 2, 2, 5},
                                               {2, 7, 5, 2}}};
// The segments of each digit, a to g as bits 0 to 6.
constexpr std::array<int, 10> kDigitSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                0x6D, 0x7D, 0x07, 0x7F, 0x6F};
// The digits stand 16 pixels tall above the line's bottom less the face's descent.
constexpr int kDigitsAboveBottom = 17;
constexpr int kCellWidth = 10;

bool bright(const platform::gfx::Surface& surface, int x, int y) {
    return ((surface.pixel(x, y) >> 8) & 0xFF) > 128;
}

int litPixels(const platform::gfx::Surface& surface, int left, int top, int width, int height) {
    int count = 0;
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            count += bright(surface, x, y) ? 1 : 0;
        }
    }
    return count;
}

// The character a cell shows: a digit by its segments, ":" for the separator's dots, a blank,
// or "?" for anything else (two glyphs run together, a segment cut off).
char readCell(const platform::gfx::Surface& surface, int cellLeft, int digitsTop) {
    int lit = 0;
    for (std::size_t i = 0; i < kSegments.size(); ++i) {
        const Segment& s = kSegments[i];
        if (litPixels(surface, cellLeft + s.column, digitsTop + s.row, s.width, s.height) >= 2) {
            lit |= 1 << i;
        }
    }
    for (std::size_t digit = 0; digit < kDigitSegments.size(); ++digit) {
        if (kDigitSegments[digit] == lit) {
            return static_cast<char>('0' + digit);
        }
    }
    // A cell's own ink besides its segments lies left of its last columns, where the local
    // time's mark may reach from the gap after it.
    const int anyInk =
        litPixels(surface, cellLeft + 1, digitsTop, kCellWidth - 3, kDigitsAboveBottom);
    if (lit == 0 && anyInk == 0) {
        return ' ';
    }
    const int middle = litPixels(surface, cellLeft + 3, digitsTop, 3, kDigitsAboveBottom);
    return lit == 0 && middle == anyInk ? ':' : '?';
}

// A line of the face as the pilot reads it off the picture, one character a cell.
std::string readLine(const platform::gfx::Surface& surface, float bottom, std::size_t cells) {
    const int top = static_cast<int>(bottom) - kDigitsAboveBottom;
    std::string line;
    for (std::size_t k = 0; k < cells; ++k) {
        line += readCell(
            surface, static_cast<int>(ClockDspy::kFirstCellX) + kCellWidth * static_cast<int>(k),
            top);
    }
    return line;
}

// No ink on the pixel columns between two cells, but for the mark's dot in the gap before the
// cell it marks: every character stays inside its own.
bool cellsKeepApart(const platform::gfx::Surface& surface, float bottom, std::size_t cells,
                    std::size_t markedCell) {
    const int top = static_cast<int>(bottom) - kDigitsAboveBottom;
    for (std::size_t k = 1; k < cells; ++k) {
        const int border =
            static_cast<int>(ClockDspy::kFirstCellX) + kCellWidth * static_cast<int>(k);
        if (k != markedCell && litPixels(surface, border - 1, top, 2, kDigitsAboveBottom) > 0) {
            return false;
        }
    }
    return true;
}

// Reads the upper line of the face off its picture, as drawn at the size of its gauges on the
// panel and in the virtual cockpit, against the time it should show.
void expectUpperLineReads(ModuleHarness& module, int displayId, const std::string& expected,
                          std::size_t markedCell, const std::string& state) {
    const Aircraft& aircraft = module.aircraft();
    auto& face = dynamic_cast<ClockDspy&>(*aircraft.display(displayId));
    ASSERT_EQ(face.upperText(), expected) << screenName(displayId);
    platform::gfx::Surface surface(129, 134);
    surface.setLogicalSize(129, 134);
    face.draw(surface, 129, 134, false);
    const std::string read = readLine(surface, ClockDspy::kUpperLineBottom, expected.size());
    std::printf("%s %-5s %s reads \"%s\"\n", screenName(displayId).c_str(), state.c_str(),
                expected.c_str(), read.c_str());
    EXPECT_EQ(read, expected) << screenName(displayId) << " " << state;
    EXPECT_TRUE(cellsKeepApart(surface, ClockDspy::kUpperLineBottom, expected.size(), markedCell))
        << screenName(displayId) << " " << state << " " << expected;
    std::string name = state + expected;
    name.erase(std::remove(name.begin(), name.end(), ':'), name.end());
    writeScreenState(aircraft, displayId, module.folder.path(), name);
}

std::string clockTime(int hours, int minutes) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hours % 24, minutes);
    return text;
}

// The module's clocks in cruise, their faces turned to UTC and then to local time with the mode
// knob, the simulator's clock set to the time of day of each case.
TEST(ClockFaceReading, EveryTimeReadsBackFromThePictureAsItIs) {
    using namespace std::chrono;
    constexpr double kLongitude = 8.0;
    const int zone = sim::SimClock::timeZoneHours(kLongitude);
    constexpr std::size_t kHoursCell = 0;
    constexpr std::size_t kMinutesTensCell = 3;
    for (const auto& [hours, minutes] : std::array<std::pair<int, int>, 6>{
             {{10, 12}, {11, 11}, {13, 43}, {21, 1}, {10, 1}, {11, 32}}}) {
        ModuleHarness module;
        module.writeIni("[Startup]\nstartupMode=2\n");
        module.startModule();
        module.simulator.placeInFlight(47.0, kLongitude, 10000.0, 90.0, 250.0);
        module.simulator.startClock(sys_days(year(2026) / 6 / 24),
                                    hours * 3600.0 + minutes * 60.0 + 10.0);
        for (platform::GaugeHeader* gauge : {&clock1Gauge, &clock2Gauge}) {
            for (int step = 0; step < 2; ++step) {
                leftClick(*gauge, 10, 96);
            }
            for (int step = 0; step < 2; ++step) {
                leftClick(*gauge, 10, 116);
            }
        }
        // The separator blinks: read the face while the colon stands.
        module.simulator.step();
        for (int tick = 0; tick < 40 && module.aircraft().clock()->utcText()[2] != ':'; ++tick) {
            module.simulator.step();
        }
        for (const int id : {kClockLeft, kClockRight}) {
            expectUpperLineReads(module, id, clockTime(hours, minutes), kHoursCell, "utc");
        }
        for (platform::GaugeHeader* gauge : {&clock1Gauge, &clock2Gauge}) {
            leftClick(*gauge, 10, 96);
        }
        for (const int id : {kClockLeft, kClockRight}) {
            expectUpperLineReads(module, id, clockTime(hours + zone, minutes), kMinutesTensCell,
                                 "local");
        }
    }
}

} // namespace
} // namespace tavi::test

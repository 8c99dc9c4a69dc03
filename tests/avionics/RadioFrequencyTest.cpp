/*
 * Tests the helpers for BCD radio frequencies and the transponder mode. These frequencies hold one
 * decimal digit per nibble, so 0x01180250 reads as 118.025. The tests step COM and NAV frequencies
 * so that they wrap within their band, build a BCD value from MHz and kHz, format COM, ADF and
 * transponder texts, and round-trip ADF tenths. TransponderModeTest drives the global
 * TransponderMode through the next and previous functions and restores it afterwards.
 */
#include "avionics/RadioFrequency.h"

#include "avionics/Transponder.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavi {
namespace {

// A step row: the stepping function, the start value, the MHz and kHz deltas and the expected BCD
// result.
struct StepCase {
    const char* name;
    int32_t (*step)(int32_t, int, int);
    int32_t from;
    int dMhz;
    int dKhz;
    int32_t expected;
};

// clang-format off
const StepCase kStepCases[] = {
    {"ComKhzWrapsWithoutCarry",    stepComFrequency, 0x01369750, 0,  25,  0x01360000},
    {"ComMhzKeepsTheKhz",          stepComFrequency, 0x01369750, 1,  0,   0x01189750},
    {"ComKhzWrapsDownward",        stepComFrequency, 0x01180000, 0,  -25, 0x01189750},
    {"ComMhzWrapsDownward",        stepComFrequency, 0x01180250, -1, 0,   0x01360250},
    {"ComPlainStep",               stepComFrequency, 0x01215000, 0,  25,  0x01215250},
    {"ComEmptyGivesLowest",        stepComFrequency, 0,          5,  25,  0x01180000},
    {"NavKhzWrapsWithoutCarry",    stepNavFrequency, 0x01179500, 0,  50,  0x01170000},
    {"NavMhzWraps",                stepNavFrequency, 0x01179500, 1,  0,   0x01089500},
    {"NavKhzWrapsDownward",        stepNavFrequency, 0x01080000, 0,  -50, 0x01089500},
    {"NavMhzWrapsDownward",        stepNavFrequency, 0x01083000, -1, 0,   0x01173000},
    {"NavEmptyGivesLowest",        stepNavFrequency, 0,          1,  50,  0x01080000},
    {"NavOddKhzIsRoundedDown",     stepNavFrequency, 0x01100100, 0,  0,   0x01100000},
};
// clang-format on

class FrequencyStepTest : public testing::TestWithParam<StepCase> {};

// Traced from the rows: COM 136.975 + 25 kHz wraps to 136.000 with no carry into the MHz. COM
// 136.975 + 1 MHz wraps to 118.975. NAV 108.300 - 1 MHz wraps to 117.300. A value of 0 gives the
// band's lowest frequency whatever the deltas. NAV 110.010 with no delta rounds down to 110.000.
TEST_P(FrequencyStepTest, StepsWithinTheBand) {
    const StepCase& row = GetParam();
    // The result is printed in hex so that each nibble reads as its digit.
    EXPECT_EQ(row.step(row.from, row.dMhz, row.dKhz), row.expected)
        << std::hex << row.step(row.from, row.dMhz, row.dKhz);
}

// The row names become the test names.
INSTANTIATE_TEST_SUITE_P(Radios, FrequencyStepTest, testing::ValuesIn(kStepCases),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return std::string(info.param.name);
                         });

// The kHz are rounded down to a 25 kHz channel, so 49 gives .025 and 990 gives .975. A negative
// value gives .000.
TEST(RadioFrequency, MakeFrequencyRoundsTheKhzDownToAChannel) {
    EXPECT_EQ(makeFrequencyBcd(118, 25), 0x01180250);
    EXPECT_EQ(makeFrequencyBcd(118, 49), 0x01180250);
    EXPECT_EQ(makeFrequencyBcd(121, 990), 0x01219750);
    EXPECT_EQ(makeFrequencyBcd(108, 0), 0x01080000);
    EXPECT_EQ(makeFrequencyBcd(118, -10), 0x01180000) << "no nibble may leave its digit range";
}

// COM text is MHz.kHz with three decimals. ADF text is right-aligned to six characters with one
// decimal. The transponder code is at least four digits. A value of 0 gives an empty COM text.
TEST(RadioFrequency, TextsFollowTheSimulatorLayouts) {
    EXPECT_EQ(comFrequencyText(0x01180250), "118.025");
    EXPECT_EQ(comFrequencyText(0x01103000), "110.300");
    EXPECT_EQ(comFrequencyText(0), "");
    EXPECT_EQ(adfFrequencyText(0x03455000), " 345.5");
    EXPECT_EQ(adfFrequencyText(0x17995000), "1799.5");
    EXPECT_EQ(transponderCodeText(0x7700), "7700");
    EXPECT_EQ(transponderCodeText(0x0042), "0042");
    // A damaged value read back shows its digits, however many, as they stand.
    EXPECT_EQ(comFrequencyText(0x011A0250), "11a.025");
    EXPECT_EQ(comFrequencyText(-1), "ffff.fff");
    EXPECT_EQ(adfFrequencyText(0x00015000), "   1.5");
    EXPECT_EQ(adfFrequencyText(-1), "ffff.f");
    EXPECT_EQ(transponderCodeText(0x12345), "12345");
    EXPECT_EQ(transponderCodeText(0), "0000");
}

// Tenths of a kHz: 3455 is 345.5 kHz, which packs to 0x03455000 and unpacks back to 3455.
TEST(RadioFrequency, AdfTenthsRoundTrip) {
    for (int32_t tenths : {1000, 3455, 17995, 9999}) {
        EXPECT_EQ(adfTenths(makeAdfBcd(tenths)), tenths);
    }
    EXPECT_EQ(makeAdfBcd(3455), 0x03455000);
}

class TransponderModeTest : public testing::Test {
protected:
    // TransponderMode is global, so every test leaves it at standby for the tests that follow.
    ~TransponderModeTest() override { TransponderMode = kTransponderStandby; }

    // Sets the start mode, calls step the given number of times and records the mode after each
    // call.
    std::vector<int32_t> walk(void (*step)(), int32_t from, int steps) {
        TransponderMode = from;
        std::vector<int32_t> modes;
        for (int i = 0; i < steps; ++i) {
            step();
            modes.push_back(TransponderMode);
        }
        return modes;
    }
};

// From standby, next runs 1, 2, 3, 4 and then wraps to 1, so standby is not entered again.
TEST_F(TransponderModeTest, NextCyclesThroughTheActiveModes) {
    EXPECT_EQ(walk(nextTransponderMode, kTransponderStandby, 5),
              (std::vector<int32_t>{1, 2, 3, 4, 1}));
}

// previous runs downward and wraps from 1 to 4. From standby it goes straight to 4.
TEST_F(TransponderModeTest, PreviousCyclesBackAndLeavesStandbyForTaRa) {
    EXPECT_EQ(walk(previousTransponderMode, kTransponderTaRa, 4),
              (std::vector<int32_t>{3, 2, 1, 4}));
    EXPECT_EQ(walk(previousTransponderMode, kTransponderStandby, 1), (std::vector<int32_t>{4}));
}

// An out-of-range mode re-enters the cycle: next from -3 gives 1, and previous from 9 gives 3.
TEST_F(TransponderModeTest, AModeOutOfRangeStepsBackIntoIt) {
    EXPECT_EQ(walk(nextTransponderMode, -3, 1), (std::vector<int32_t>{1}));
    EXPECT_EQ(walk(previousTransponderMode, 9, 1), (std::vector<int32_t>{3}));
}

} // namespace
} // namespace tavi

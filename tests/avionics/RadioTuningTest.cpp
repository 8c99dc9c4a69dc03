// Tuning the radios: the frequencies, memories, cursors, transponder code, courses and TCAS
// ranges of a radio side, and the key events that take them to the simulator.
#include "avionics/RadioFrequency.h"
#include "platform/panel/KeyEvents.h"
#include "support/NonFiniteValues.h"
#include "support/RadioScenario.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using Memories = std::array<int32_t, RadioUnit::kMemoryCount>;

// Adds nothing to RadioScenario; its tests drive a radio side through unit(side), change what the
// simulator holds with panel().setVariable, run a frame with step() and read the key events sent
// with valuesSent().
class RadioTuningTest : public RadioScenario {};

TEST_F(RadioTuningTest, ASwappedComFrequencyReachesTheSimulatorAndComesBackWhole) {
    RadioUnit& radio1 = unit(1);
    // The standby starts at 118.000, so a 25 kHz step gives 118.025, a value of its own and not a
    // memory's.
    radio1.stepComStandby(0, 25);
    ASSERT_EQ(radio1.comStandby(), 0x01180250);
    EXPECT_FALSE(radio1.comStandbyFromMemory());
    radio1.swapCom();
    // 0x01180250 shifted right by 8 and cut to 16 bits is 0x1802: the leading 1 and the 5 of
    // 118.025 are not in the event value.
    EXPECT_EQ(valuesSent(kCom1SetEvent), std::vector<uint32_t>{0x1802})
        << "the last digit is dropped";
    step();
    // The 25 kHz channel is whole again after the frame, though the event carried only 18.02.
    EXPECT_EQ(radio1.comActive(), 0x01180250);
    EXPECT_EQ(radio1.comActiveText(), "118.025");
    // The swap put the simulator's former active, which was empty, into the standby.
    EXPECT_EQ(radio1.comStandby(), 0) << "the simulator's COM 1 was empty";
    EXPECT_EQ(radio1.comStandbyText(), "");
}

TEST_F(RadioTuningTest, SwappingAnEmptyStandbyDoesNothing) {
    RadioUnit& radio2 = unit(2);
    // The simulator's COM 2 and NAV 2 are empty: swapped once, the standbys are.
    radio2.swapCom();
    // These first swaps bring the empty simulator actives into the standbys, which sets up the
    // case under test.
    radio2.swapNav();
    step();
    ASSERT_EQ(radio2.comStandby(), 0);
    ASSERT_EQ(radio2.navStandby(), 0);
    const int32_t comActive = radio2.comActive();
    // Cleared so that only the events of the second swaps are counted below.
    panel().clearKeyEventsSent();
    radio2.swapCom();
    radio2.swapNav();
    EXPECT_TRUE(panel().keyEventsSent().empty());
    EXPECT_EQ(radio2.comActive(), comActive);
}

TEST_F(RadioTuningTest, AFrequencyTheSimulatorRefusesReturnsOnTheNextFrame) {
    panel().setVariable("NAV ACTIVE FREQUENCY", 1, 0x01103000);
    step();
    // A handler that does nothing, so that, as the test name has it, the NAV 1 setting is refused
    // and the simulator keeps 110.300.
    panel().onKeyEventApplied([](const sim::KeyEvent&) {});
    unit(1).setNavActive(0x01123000);
    // The radio shows the value it set at once, before any frame has read the simulator.
    EXPECT_EQ(unit(1).navActiveText(), "112.300");
    step();
    // The next frame's read back replaces the refused value with what the simulator holds.
    EXPECT_EQ(unit(1).navActive(), 0x01103000);
    EXPECT_EQ(unit(1).navActiveText(), "110.300");
}

TEST_F(RadioTuningTest, An833KhzChannelOfTheSimulatorReadsAsTheNearest25KhzChannel) {
    const struct {
        uint32_t simulator;
        int32_t channel;
    } cases[] = {
        {0x01180050, 0x01180000}, {0x01180100, 0x01180000}, {0x01180150, 0x01180250},
        {0x01180300, 0x01180250}, {0x01180400, 0x01180500}, {0x01189900, 0x01190000},
        {0x01369900, 0x01369750}, {0x01215000, 0x01215000},
    };
    for (const auto& c : cases) {
        panel().setVariable("COM ACTIVE FREQUENCY", 1, c.simulator);
        // Cleared each round so the check below sees only events sent while reading this value
        // back.
        panel().clearKeyEventsSent();
        step();
        EXPECT_EQ(unit(1).comActive(), c.channel) << std::hex << c.simulator;
        EXPECT_EQ(unit(1).comActiveText(), comFrequencyText(c.channel));
        EXPECT_TRUE(valuesSent(kCom1SetEvent).empty()) << "reading back sets nothing";
    }
    // The standby is still the start value 118.000, so a 1 MHz step gives 119.000.
    unit(1).stepComStandby(1, 0);
    ASSERT_EQ(unit(1).comStandby(), 0x01190000);
    // The standby takes the last active read back, 121.500, and the active takes 119.000 at once,
    // without waiting for a frame.
    unit(1).swapCom();
    EXPECT_EQ(unit(1).comStandby(), 0x01215000);
    // Stepping from the swapped 119.000 gives 119.025, so the swap has already changed the radio's
    // own active.
    unit(1).stepComActive(0, 25);
    EXPECT_EQ(unit(1).comActive(), 0x01190250);
}

// The simulator's tuning changes without the radio (another panel, a loaded flight): each active
// text shows the value read back on that frame, on its own side, also when it changes back. The
// transponder code is one for both sides.
TEST_F(RadioTuningTest, TheActiveTextsShowEveryValueReadBack) {
    using Text = const std::string& (RadioUnit::*)() const;
    // One row per read back: the simulator variable and side written, the value, the text getter
    // to check and the text it must show. The rows set each value and later set it back to 0 or to
    // another value, so every change is checked on its own frame.
    const struct {
        const char* variable;
        int side;
        uint32_t value;
        Text text;
        const char* shown;
    } rows[] = {
        {"COM ACTIVE FREQUENCY", 2, 0x01213500, &RadioUnit::comActiveText, "121.350"},
        {"NAV ACTIVE FREQUENCY", 1, 0x01103000, &RadioUnit::navActiveText, "110.300"},
        {"ADF ACTIVE FREQUENCY", 2, 0x03455000, &RadioUnit::adfActiveText, " 345.5"},
        {"TRANSPONDER CODE", 1, 0x4571, &RadioUnit::transponderText, "4571"},
        {"COM ACTIVE FREQUENCY", 2, 0, &RadioUnit::comActiveText, ""},
        {"NAV ACTIVE FREQUENCY", 1, 0, &RadioUnit::navActiveText, ""},
        {"ADF ACTIVE FREQUENCY", 2, 0x01000000, &RadioUnit::adfActiveText, " 100.0"},
        {"TRANSPONDER CODE", 1, 0x1200, &RadioUnit::transponderText, "1200"},
    };
    for (const auto& row : rows) {
        // Names the row in any failure, since all rows run in one test.
        SCOPED_TRACE(testing::Message() << row.variable << " " << std::hex << row.value);
        panel().setVariable(row.variable, row.side, row.value);
        step();
        // Calls the row's getter on the unit of the row's side through the member pointer.
        EXPECT_EQ((unit(row.side).*row.text)(), row.shown);
        if (row.text == &RadioUnit::transponderText) {
            // 3 - side is the other side (1 gives 2, 2 gives 1); the transponder code read on one
            // side must show on both.
            EXPECT_EQ(unit(3 - row.side).transponderText(), row.shown);
        }
    }
}

// A tuning read back that is no BCD value keeps the last frequency or code shown.
TEST_F(RadioTuningTest, TuningsReadBackThatAreNoReadingsKeepTheLast) {
    const struct {
        const char* variable;
        int side;
        uint32_t value;
        const char* shown;
    } tunings[] = {
        {"COM ACTIVE FREQUENCY", 2, 0x01213500, "121.350"},
        {"NAV ACTIVE FREQUENCY", 1, 0x01103000, "110.300"},
        {"ADF ACTIVE FREQUENCY", 2, 0x03455000, " 345.5"},
        {"TRANSPONDER CODE", 1, 0x4571, "4571"},
    };
    const auto shown = [this](const char* variable, int side) {
        const std::string name = variable;
        RadioUnit& radio = unit(side);
        return name.starts_with("COM")   ? radio.comActiveText()
               : name.starts_with("NAV") ? radio.navActiveText()
               : name.starts_with("ADF") ? radio.adfActiveText()
                                         : radio.transponderText();
    };
    for (const auto& tuning : tunings) {
        // NaN, both infinities, a huge value, 2^32 (one past the largest uint32) and a negative
        // value, none of them a valid reading.
        for (const double reading : {kNaN, kInfinity, -kInfinity, 1e30, 4294967296.0, -1.0}) {
            // A valid value is set and read back first, so the last text shown is known before
            // each bad reading.
            panel().setVariable(tuning.variable, tuning.side, tuning.value);
            step();
            panel().setVariable(tuning.variable, tuning.side, reading);
            step();
            EXPECT_EQ(shown(tuning.variable, tuning.side), tuning.shown)
                << tuning.variable << " " << reading;
        }
    }
}

// One parameter row: what the action on the side's unit must send, as event id and sole value, and
// what the radio reads back after a frame.
struct EventCase {
    const char* name;
    int side;
    std::function<void(RadioUnit&)> action;
    uint32_t eventId;
    uint32_t value;
    // The simulator's variable the event sets, read back by the radio.
    std::function<int32_t(RadioUnit&)> readBack;
    int32_t expected;
};

// In the rows, 136.975 is sent as 0x3697 (bits 8 to 23) while an ADF frequency is sent whole.
// Stepping an empty COM 1 by 1 MHz, or an empty NAV 2 by 50 kHz, lands on 118.000 or 108.000. A
// course of -10 is sent as 350. A course of 720 is sent as 0 and read back as 360. The transponder
// code steps from 1200 to 1201 and is read from the shared TransponderCode.
const EventCase kEventCases[] = {
    {"Com2Active", 2, [](RadioUnit& u) { u.setComActive(0x01369750); }, kCom2SetEvent, 0x3697,
     [](RadioUnit& u) { return u.comActive(); }, 0x01369750},
    {"Com1Step", 1, [](RadioUnit& u) { u.stepComActive(1, 0); }, kCom1SetEvent, 0x1800,
     [](RadioUnit& u) { return u.comActive(); }, 0x01180000},
    {"Nav1Active", 1, [](RadioUnit& u) { u.setNavActive(0x01103000); }, kNav1SetEvent, 0x1030,
     [](RadioUnit& u) { return u.navActive(); }, 0x01103000},
    {"Nav2Step", 2, [](RadioUnit& u) { u.stepNavActive(0, 50); }, kNav2SetEvent, 0x0800,
     [](RadioUnit& u) { return u.navActive(); }, 0x01080000},
    {"Adf1", 1, [](RadioUnit& u) { u.setAdfFrequency(0x03455000); }, kAdf1SetEvent, 0x03455000,
     [](RadioUnit& u) { return u.adfActive(); }, 0x03455000},
    {"Course1", 1, [](RadioUnit& u) { u.setCourse(-10); }, kObs1SetEvent, 350,
     [](RadioUnit& u) { return u.course(); }, 350},
    {"Course2IsReadBackAs360", 2, [](RadioUnit& u) { u.setCourse(720); }, kObs2SetEvent, 0,
     [](RadioUnit& u) { return u.course(); }, 360},
    {"TransponderFromSide2", 2, [](RadioUnit& u) { u.stepTransponderCode(0, 1); },
     kTransponderSetEvent, 0x1201, [](RadioUnit&) { return TransponderCode; }, 0x1201},
};

class RadioEventTest : public RadioScenario, public testing::WithParamInterface<EventCase> {};

TEST_P(RadioEventTest, TheSimulatorReceivesTheSettingAndTheRadioReadsItBack) {
    const EventCase& row = GetParam();
    row.action(unit(row.side));
    EXPECT_EQ(valuesSent(row.eventId), std::vector<uint32_t>{row.value});
    // Exactly one key event: the action sends nothing besides its setting.
    EXPECT_EQ(panel().keyEventsSent().size(), 1u);
    step();
    EXPECT_EQ(row.readBack(unit(row.side)), row.expected);
}

// The row's name becomes the test name, so the names in kEventCases must stay distinct and usable
// as test names.
INSTANTIATE_TEST_SUITE_P(Radios, RadioEventTest, testing::ValuesIn(kEventCases),
                         [](const testing::TestParamInfo<EventCase>& info) {
                             return std::string(info.param.name);
                         });

// Past either end of the band the ADF frequency steps to the other end.
TEST_F(RadioTuningTest, TheAdfFrequencyWrapsAtTheBandEnds) {
    // 100.0 stepped down one tenth goes to the top, 1799.5; 1799.5 stepped up five tenths would
    // pass 1800.0 and goes to 100.0 instead.
    const struct {
        int side;
        int32_t simulator;
        int tenths;
        uint32_t eventId;
        int32_t stepped;
    } cases[] = {{2, 0x01000000, -1, kAdf2SetEvent, 0x17995000},
                 {1, 0x17995000, 5, kAdf1SetEvent, 0x01000000}};
    for (const auto& c : cases) {
        panel().setVariable("ADF ACTIVE FREQUENCY", c.side, c.simulator);
        step();
        ASSERT_EQ(unit(c.side).adfActive(), c.simulator);
        panel().clearKeyEventsSent();
        unit(c.side).stepAdfFrequency(c.tenths);
        // The wrapped frequency is sent whole, as the ADF event takes the full value.
        EXPECT_EQ(valuesSent(c.eventId), std::vector<uint32_t>{static_cast<uint32_t>(c.stepped)});
        EXPECT_EQ(panel().keyEventsSent().size(), 1u);
        step();
        EXPECT_EQ(unit(c.side).adfActive(), c.stepped);
    }
}

TEST_F(RadioTuningTest, TheTransponderCodeAndItsPresetSwap) {
    // The preset is a shared value; the active code is still the start code 1200.
    TransponderPresetCode = 0x7000;
    unit(1).swapTransponderCode();
    EXPECT_EQ(valuesSent(kTransponderSetEvent), std::vector<uint32_t>{0x7000});
    // The swap sends the preset as the new code and keeps the old code, 1200, as the preset.
    EXPECT_EQ(TransponderPresetCode, 0x1200);
    step();
    EXPECT_EQ(unit(2).transponderText(), "7000") << "one transponder for both sides";
}

// The radio unit alone, without the simulator.
class RadioUnitTest : public testing::Test {
protected:
    // The tests write the shared TransponderCode and TransponderPresetCode, so the transponder is
    // reset after each one.
    ~RadioUnitTest() override { resetTransponder(); }

    // Side 1, with no simulator behind it; every value comes from the unit's own operations.
    RadioUnit radio{1};
};

TEST_F(RadioUnitTest, StartsWithFourMemoriesOfEachAndTheFirstInStandby) {
    // COM starts with 118.000, 118.500, 119.000 and 119.500 in the first four of the twelve
    // memories and the rest empty (0).
    EXPECT_EQ(radio.comMemories(),
              (Memories{0x01180000, 0x01185000, 0x01190000, 0x01195000, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(radio.navMemories()[3], 0x01095000);
    EXPECT_EQ(radio.comStandby(), 0x01180000);
    EXPECT_EQ(radio.navStandbyText(), "108.000");
    EXPECT_EQ(radio.comMemoryTexts()[1], "118.500");
    EXPECT_EQ(radio.comMemoryTexts()[4], "");
    EXPECT_EQ(radio.comCursor(), RadioUnit::kCursorStandby);
    // The TCAS range starts at 6 nm, the lowest of the ranges that TcasRangeTest steps through.
    EXPECT_EQ(radio.tcasRange(), 6);
    EXPECT_EQ(radio.identToken(), kNav1IdentToken);
    EXPECT_EQ(RadioUnit(2).identToken(), kNav2IdentToken);
}

// A memory layout, the selection at index, one select by step, and the index, standby origin and
// standby expected after it.
struct SelectCase {
    const char* name;
    Memories memories;
    int index;
    int step;
    int expectedIndex;
    bool expectedFromMemory;
    int32_t expectedStandby;
};

// 121.000 and 122.500 as memories and 130.000 as a standby of its own; on the NAV side MemoryKnobs
// uses them 13 MHz lower, as 108.000, 109.500 and 117.000.
constexpr int32_t kA = 0x01210000;
constexpr int32_t kB = 0x01225000;
constexpr int32_t kStandby = 0x01300000;

// Reads the low three BCD nibbles as a decimal number: 0x118 gives 1*100 + 1*10 + 8 = 118.
int bcdDigits(uint32_t nibbles) {
    return static_cast<int>(((nibbles >> 8) & 0xF) * 100 + ((nibbles >> 4) & 0xF) * 10 +
                            (nibbles & 0xF));
}
int mhzOf(int32_t bcd) {
    // 0x01225000 >> 16 is 0x0122, read as 122.
    return bcdDigits(static_cast<uint32_t>(bcd) >> 16);
}
int khzOf(int32_t bcd) {
    // 0x01225000 >> 4 is 0x0122500, whose low three nibbles read as 500; 0x01180250 gives 25.
    return bcdDigits(static_cast<uint32_t>(bcd) >> 4);
}

// Twelve COM channels 50 kHz apart, numbered from 1; 0 is an empty memory.
Memories numbered(const std::array<int, RadioUnit::kMemoryCount>& numbers) {
    Memories channels{};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Channel n is 121 MHz plus n times 50 kHz, so 1 is 121.050 and 12 is 121.600.
        channels[i] = numbers[i] == 0 ? 0 : makeFrequencyBcd(121, numbers[i] * 50);
    }
    return channels;
}

// The COM or the NAV memories of a radio unit, worked through the unit's own operations. The
// tables name COM channels; the NAV side uses the channel 13 MHz lower, in its own band.
class MemoryKnobs {
public:
    // Holds the unit by reference, so the unit must outlive the knobs.
    MemoryKnobs(RadioUnit& radio, bool com) : radio(radio), com(com) {}

    int32_t channel(int32_t comChannel) const {
        // 0 stays 0 so empty memories stay empty; 121.000 becomes 108.000 and 130.000 becomes
        // 117.000.
        return com || comChannel == 0 ? comChannel
                                      : makeFrequencyBcd(mhzOf(comChannel) - 13, khzOf(comChannel));
    }
    Memories channels(const Memories& comChannels) const {
        Memories mapped{};
        std::transform(comChannels.begin(), comChannels.end(), mapped.begin(),
                       [this](int32_t c) { return channel(c); });
        return mapped;
    }
    const Memories& memories() const { return com ? radio.comMemories() : radio.navMemories(); }
    int32_t index() const { return com ? radio.comMemoryIndex() : radio.navMemoryIndex(); }
    int32_t standby() const { return com ? radio.comStandby() : radio.navStandby(); }
    bool fromMemory() const {
        return com ? radio.comStandbyFromMemory() : radio.navStandbyFromMemory();
    }
    std::string standbyText() const {
        return com ? radio.comStandbyText() : radio.navStandbyText();
    }

    void select(int step) { com ? radio.selectComMemory(step) : radio.selectNavMemory(step); }
    void stepMemory(int slot, int dMhz, int dKhz) {
        com ? radio.stepComMemory(slot, dMhz, dKhz) : radio.stepNavMemory(slot, dMhz, dKhz);
    }
    void stepStandby(int dMhz, int dKhz) {
        com ? radio.stepComStandby(dMhz, dKhz) : radio.stepNavStandby(dMhz, dKhz);
    }
    // The knob turned until the memory holds the channel; an empty memory first comes up at the
    // band's lowest channel.
    void tuneMemory(int slot, int32_t target) {
        // Reads the slot anew on each call, so after the zero step below it sees the band's lowest
        // channel instead of 0.
        const auto held = [&] {
            return memories()[static_cast<std::size_t>(slot)];
        };
        // A zero step on an empty memory brings it up at the lowest channel, which gives the
        // differences below a base to work from.
        if (held() == 0) {
            stepMemory(slot, 0, 0);
        }
        // One step by the MHz and kHz differences: from 118.000 to 121.050 it steps by 3 MHz and
        // 50 kHz.
        stepMemory(slot, mhzOf(target) - mhzOf(held()), khzOf(target) - khzOf(held()));
    }
    void tuneStandby(int32_t target) {
        // As in tuneMemory, an empty standby is first brought up by a zero step.
        if (standby() == 0) {
            stepStandby(0, 0);
        }
        stepStandby(mhzOf(target) - mhzOf(standby()), khzOf(target) - khzOf(standby()));
    }
    // On a fresh unit: every memory tuned, the selection stepped to `selected`, then the memories
    // to stay empty cleared in place by a delete and an insert.
    void layOut(const Memories& comChannels, int selected) {
        // Every slot is filled first, the empty ones with kA, so that each select(1) below moves
        // the index by one memory.
        for (int slot = 0; slot < RadioUnit::kMemoryCount; ++slot) {
            const int32_t wanted = comChannels[static_cast<std::size_t>(slot)];
            tuneMemory(slot, channel(wanted != 0 ? wanted : kA));
        }
        for (int step = 0; step < selected; ++step) {
            select(1);
        }
        // A delete moves the later memories up and empties the last; an insert at the same slot
        // moves them back down and drops that empty last one. Together they leave only this slot
        // empty and the others where they were.
        for (int slot = 0; slot < RadioUnit::kMemoryCount; ++slot) {
            if (comChannels[static_cast<std::size_t>(slot)] == 0) {
                com ? radio.deleteComMemory(slot) : radio.deleteNavMemory(slot);
                com ? radio.insertComMemory(slot) : radio.insertNavMemory(slot);
            }
        }
        // An ASSERT in a helper returns only from layOut; the calling test goes on after a
        // failure.
        ASSERT_EQ(memories(), channels(comChannels));
        ASSERT_EQ(index(), selected);
    }

private:
    // The unit worked on, and whether the COM (true) or the NAV memories are meant.
    RadioUnit& radio;
    bool com;
};

// clang-format off
const SelectCase kSelectCases[] = {
    {"AllEmpty",                 {},                                    5,  1,  0,  false, kStandby},
    {"ToTheNextMemory",          {kA, kB},                              0,  1,  1,  true,  kB},
    {"OntoAnEmptySlot",          {kA, kB},                              1,  1,  2,  false, kStandby},
    {"FromAnEmptySlotOnward",    {kA, kB},                              2,  1,  0,  true,  kA},
    {"FromAnEmptySlotBack",      {kA, 0, 0, 0, 0, 0, 0, 0, 0, kB},      4,  -1, 0,  true,  kA},
    {"BackWrapsToTheLast",       {kA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kB}, 0, -1, 11, true,  kB},
    {"ForwardWrapsToTheFirst",   {kA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kB}, 11, 1, 0,  true,  kA},
    {"BackOntoAnEmptySlot",      {kA, kB},                              0,  -1, 11, false, kStandby},
    {"SearchesPastTheWrap",      {0, 0, 0, kB},                         5,  1,  3,  true,  kB},
};
// clang-format on

class MemorySelectTest : public testing::TestWithParam<SelectCase> {};

// From a filled memory, a select goes to the next slot in the step's direction, filled or empty,
// wrapping between 0 and 11. From an empty slot it goes on to the next filled memory, as 2 gives
// 0, 4 back gives 0 and 5 gives 3. With all memories empty, 5 gives 0. Landing on an empty slot
// leaves the standby of its own.
TEST_P(MemorySelectTest, SelectsTheNextMemoryOrAnEmptySlot) {
    const SelectCase& row = GetParam();
    // Each bank runs on a fresh unit, so the COM run leaves nothing behind for the NAV run.
    for (bool com : {true, false}) {
        RadioUnit radio(1);
        MemoryKnobs bank(radio, com);
        bank.layOut(row.memories, row.index);
        // Tuned after the layout, the standby holds a value of its own (130.000, or 117.000 on
        // NAV), which the cases expect to survive a landing on an empty slot.
        bank.tuneStandby(bank.channel(kStandby));
        bank.select(row.step);
        EXPECT_EQ(bank.index(), row.expectedIndex) << com;
        EXPECT_EQ(bank.fromMemory(), row.expectedFromMemory) << com;
        EXPECT_EQ(bank.standby(), bank.channel(row.expectedStandby)) << com;
        // NAV standbys are checked with comFrequencyText too, as both show in the same format.
        EXPECT_EQ(bank.standbyText(), comFrequencyText(bank.channel(row.expectedStandby)));
    }
}

INSTANTIATE_TEST_SUITE_P(Radios, MemorySelectTest, testing::ValuesIn(kSelectCases),
                         [](const testing::TestParamInfo<SelectCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(RadioUnitTest, InsertingMovesTheMemoriesDownAndDropsTheLast) {
    // Channels 1 to 12 with the selection at index 2.
    MemoryKnobs(radio, true).layOut(numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 2);
    // Slot 2 empties, the memories from it move down one and channel 12 is dropped.
    radio.insertComMemory(2);
    EXPECT_EQ(radio.comMemories(), numbered({1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(radio.comStandby(), 0) << "the standby shows the selected, now empty, memory";
    // Inserting at the last slot only empties it.
    radio.insertComMemory(11);
    EXPECT_EQ(radio.comMemories(), numbered({1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // 12 and -1 lie outside indexes 0 to 11.
    radio.insertComMemory(12);
    radio.insertComMemory(-1);
    EXPECT_EQ(radio.comMemories(), numbered({1, 2, 0, 3, 4, 5, 6, 7, 8, 9, 10, 0}))
        << "an index outside the memories changes nothing";
}

TEST_F(RadioUnitTest, DeletingMovesTheMemoriesUpAndEmptiesTheLast) {
    MemoryKnobs nav(radio, false);
    // NAV channels 1 to 12 with the selection at 0; the standby below is tuned away from that
    // memory.
    nav.layOut(numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), 0);
    nav.tuneStandby(nav.channel(kStandby));
    ASSERT_FALSE(radio.navStandbyFromMemory());
    radio.deleteNavMemory(0);
    EXPECT_EQ(radio.navMemories(), nav.channels(numbered({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0})));
    EXPECT_EQ(radio.navStandby(), nav.channel(kStandby)) << "a standby of its own stays";
    // Deleting at 10 removes channel 12, moves the empty last slot up and empties the last again.
    radio.deleteNavMemory(10);
    EXPECT_EQ(radio.navMemories(), nav.channels(numbered({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0})));
    // The last slot is filled first, so the delete below is seen to empty it.
    nav.tuneMemory(11, nav.channel(kA));
    radio.deleteNavMemory(11);
    EXPECT_EQ(radio.navMemories()[11], 0);
    // 12 is outside the memories; memory 0 still holds channel 2, 121.100 on COM and 108.100 on
    // NAV.
    radio.deleteNavMemory(12);
    EXPECT_EQ(radio.navMemories()[0], nav.channel(numbered({2})[0]));
}

TEST_F(RadioUnitTest, SteppingTheSelectedMemoryCarriesTheStandbyAlong) {
    // From the start memories, one select moves the index from 0 to 1, the 118.500 memory.
    radio.selectComMemory(1);
    ASSERT_EQ(radio.comMemoryIndex(), 1);
    // 118.500 stepped by 25 kHz gives 118.525; as memory 1 is selected the standby follows.
    radio.stepComMemory(1, 0, 25);
    EXPECT_EQ(radio.comMemories()[1], 0x01185250);
    EXPECT_EQ(radio.comStandby(), 0x01185250);
    EXPECT_EQ(radio.comMemoryTexts()[1], "118.525");
    // Slot 5 is empty, so the step brings it up at 118.000 instead of adding 25 kHz; the standby
    // stays, as slot 5 is not selected.
    radio.stepComMemory(5, 0, 25);
    EXPECT_EQ(radio.comMemories()[5], 0x01180000) << "an empty memory starts at 118.000";
    EXPECT_EQ(radio.comStandby(), 0x01185250);
    // NAV memory 0 starts at 108.000; 1 MHz up gives 109.000.
    radio.stepNavMemory(0, 1, 0);
    EXPECT_EQ(radio.navMemories()[0], 0x01090000);
    radio.stepComMemory(12, 1, 0);
}

TEST_F(RadioUnitTest, TheMemoryPageIsFullWithItsSixMemories) {
    // At the start only slots 0 to 3 hold memories.
    EXPECT_FALSE(radio.isComMemoryPageFull());
    MemoryKnobs com(radio, true);
    // Filling 4 and 5 fills the first six slots.
    com.tuneMemory(4, kA);
    com.tuneMemory(5, kB);
    EXPECT_TRUE(radio.isComMemoryPageFull());
    // Every NAV memory filled but slot 5 leaves the first six short of full, whatever the later
    // slots hold.
    MemoryKnobs(radio, false).layOut({kA, kA, kA, kA, kA, 0, kA, kA, kA, kA, kA, kA}, 0);
    EXPECT_FALSE(radio.isNavMemoryPageFull());
}

TEST_F(RadioUnitTest, StoringTheStandbyFollowsTheFirstCursorSet) {
    // Memories 4 and 5 tuned, the selection stepped on to the empty memory 6.
    MemoryKnobs com(radio, true);
    com.tuneMemory(4, kA);
    com.tuneMemory(5, kB);
    // From index 0, six selects pass the filled slots 1 to 5 and land on the empty slot 6.
    for (int step = 0; step < 6; ++step) {
        com.select(1);
    }
    ASSERT_EQ(radio.comMemoryIndex(), 6);
    com.tuneStandby(0x01180250);
    // The store acts on the cursor that is set, at first the COM standby cursor, and fills the
    // selected memory 6.
    radio.storeStandby();
    EXPECT_EQ(radio.comMemories()[6], 0x01180250) << "the COM cursor stores the COM standby";
    EXPECT_TRUE(radio.comStandbyFromMemory());
    EXPECT_EQ(radio.comMemoryTexts()[6], "118.025");

    // Setting the NAV cursor clears the COM cursor, as EveryCursorOperationClearsTheOtherCursors
    // shows, so the next store goes to NAV.
    radio.setNavCursor(RadioUnit::kCursorMemorySelect);
    MemoryKnobs nav(radio, false);
    // NAV slots 0 to 3 start filled; 4 to 8 are tuned here, so nine selects reach the empty slot
    // 9.
    for (int slot = 4; slot < 9; ++slot) {
        nav.tuneMemory(slot, nav.channel(kA));
    }
    for (int step = 0; step < 9; ++step) {
        nav.select(1);
    }
    ASSERT_EQ(radio.navMemoryIndex(), 9);
    // Given in the NAV band directly, without channel(), which has the standby its own value and
    // not a memory's.
    nav.tuneStandby(0x01173000);
    ASSERT_FALSE(radio.navStandbyFromMemory());
    radio.storeStandby();
    EXPECT_EQ(radio.navMemories()[9], 0x01173000);
    EXPECT_TRUE(radio.navStandbyFromMemory());

    // With the ADF cursor set, a store copies the ADF frequency into the ADF standby.
    radio.selectAdfCursor();
    radio.setAdfFrequency(0x03455000);
    radio.storeStandby();
    EXPECT_EQ(radio.adfStandby(), 0x03455000);

    // With the transponder code cursor set, a store copies the code into the preset.
    radio.selectTransponderCode();
    TransponderCode = 0x4571;
    radio.storeStandby();
    EXPECT_EQ(TransponderPresetCode, 0x4571);
}

// A start code, steps of the outer and the inner knob, and the code expected after them.
struct CodeCase {
    int32_t from;
    int dOuter;
    int dInner;
    int32_t expected;
};

class TransponderCodeTest : public testing::TestWithParam<CodeCase> {
protected:
    // Resets the shared transponder values this test writes.
    ~TransponderCodeTest() override { resetTransponder(); }
};

// In the cases, an inner step from 7777 wraps the last pair to 00 without touching the first, 1207
// carries within its pair to 1210, and an outer step from 0000 goes down to 7700. Codes with 8 or
// 9 in them, which the simulator may hand back, step to the octal codes listed.
TEST_P(TransponderCodeTest, OctalPairsStepAndWrapApart) {
    const CodeCase& row = GetParam();
    RadioUnit radio(1);
    // The start code is written to the shared value that the unit steps.
    TransponderCode = row.from;
    radio.stepTransponderCode(row.dOuter, row.dInner);
    EXPECT_EQ(TransponderCode, row.expected) << std::hex << TransponderCode;
    EXPECT_EQ(radio.transponderText(), transponderCodeText(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Radios, TransponderCodeTest,
    testing::Values(CodeCase{0x7777, 0, 1, 0x7700}, CodeCase{0x0000, -1, 0, 0x7700},
                    CodeCase{0x1207, 0, 1, 0x1210}, CodeCase{0x1270, 1, -1, 0x1367},
                    CodeCase{0x7700, 1, 0, 0x0000}, CodeCase{0x1200, 0, -1, 0x1277},
                    // Digits 8 and 9 read back from the simulator.
                    CodeCase{0x1289, 0, -1, 0x1277}, CodeCase{0x1289, 0, 1, 0x1200},
                    CodeCase{0x8800, -1, 0, 0x7700}, CodeCase{0x8800, 1, 0, 0x0000},
                    CodeCase{0x1218, 0, 1, 0x1220}, CodeCase{0x1218, 0, -1, 0x1217},
                    CodeCase{0x1289, 1, 0, 0x1377}, CodeCase{0x1298, 0, -2, 0x1276}));

// A start range, whether the extended ranges are on, whether an increase may wrap, and the ranges
// after one increase and after one decrease. In the table the ranges run 6, 12, 20, 40, and on to
// 80 and 120 with the extended ranges on. An increase at the top stays there unless it may wrap to
// 6. A decrease at 6 goes to the top, 40 or 120.
struct RangeCase {
    int32_t from;
    bool extended;
    bool wrap;
    int32_t increased;
    int32_t decreased;
};

// clang-format off
const RangeCase kRangeCases[] = {
    {6,   false, false, 12,  40},
    {12,  false, false, 20,  6},
    {40,  false, false, 40,  20},
    {40,  false, true,  6,   20},
    {40,  true,  false, 80,  20},
    {80,  true,  false, 120, 40},
    {120, true,  false, 120, 80},
    {120, true,  true,  6,   80},
    {6,   true,  true,  12,  120},
};
// clang-format on

// The range stepped up from 6 nm as the crew steps it, the extended ranges on or off first.
void reachTcasRange(RadioUnit& radio, int32_t range, bool extended) {
    // Turned on before stepping, as without it the steps stop at 40.
    if (extended) {
        radio.toggleExtendedTcasRange();
    }
    // At most six non-wrapping steps, enough to reach 120 from 6; the ASSERT below returns only
    // from this helper on a miss.
    for (std::size_t step = 0; step < 6 && radio.tcasRange() != range; ++step) {
        radio.increaseTcasRange(false);
    }
    ASSERT_EQ(radio.tcasRange(), range);
}

class TcasRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(TcasRangeTest, StepsThroughTheRangesItMayShow) {
    const RangeCase& row = GetParam();
    // Two fresh units, so the increase and the decrease each start from the same range.
    RadioUnit increased(1);
    reachTcasRange(increased, row.from, row.extended);
    increased.increaseTcasRange(row.wrap);
    EXPECT_EQ(increased.tcasRange(), row.increased);
    RadioUnit decreased(1);
    reachTcasRange(decreased, row.from, row.extended);
    decreased.decreaseTcasRange();
    EXPECT_EQ(decreased.tcasRange(), row.decreased);
}

INSTANTIATE_TEST_SUITE_P(Radios, TcasRangeTest, testing::ValuesIn(kRangeCases));

TEST_F(RadioUnitTest, LeavingTheExtendedRangesLimitsTheRange) {
    // At 120 with the extended ranges on; turning them off brings the range down to 40, the top
    // without them.
    reachTcasRange(radio, 120, true);
    radio.toggleExtendedTcasRange();
    EXPECT_FALSE(radio.extendedTcasRange());
    EXPECT_EQ(radio.tcasRange(), 40);
}

TEST_F(RadioUnitTest, EveryCursorOperationClearsTheOtherCursors) {
    // A TCAS cursor is set first, so the NAV cycle below is seen to clear it.
    radio.setTcasCursor(RadioUnit::kTcasCursorRange);
    // From none, a cycle sets the NAV standby cursor; further cycles go between standby and memory
    // select.
    radio.cycleNavCursor();
    EXPECT_EQ(radio.navCursor(), RadioUnit::kCursorStandby);
    EXPECT_EQ(radio.comCursor(), RadioUnit::kCursorNone);
    EXPECT_EQ(radio.otherCursor(), RadioUnit::kCursorNone);
    radio.cycleNavCursor();
    EXPECT_EQ(radio.navCursor(), RadioUnit::kCursorMemorySelect);
    radio.cycleNavCursor();
    EXPECT_EQ(radio.navCursor(), RadioUnit::kCursorStandby);
    // A COM cursor on the active cycles to the standby, and setting it clears the NAV cursor.
    radio.setComCursor(RadioUnit::kCursorActive);
    radio.cycleComCursor();
    EXPECT_EQ(radio.comCursor(), RadioUnit::kCursorStandby);
    EXPECT_EQ(radio.navCursor(), RadioUnit::kCursorNone);

    radio.cycleAdfMode();
    EXPECT_EQ(radio.adfCursor(), RadioUnit::kFieldCursorMode);
    EXPECT_EQ(radio.adfMode(), 1) << "the first press only moves the cursor";
    EXPECT_EQ(radio.comCursor(), RadioUnit::kCursorNone);
    // The mode steps through four values and wraps from 3 to 0.
    for (int expected : {2, 3, 0, 1}) {
        radio.cycleAdfMode();
        EXPECT_EQ(radio.adfMode(), expected);
    }
    radio.selectAdfCursor();
    EXPECT_EQ(radio.adfCursor(), RadioUnit::kFieldCursorValue);
    // Setting the transponder cursor clears the ADF cursor.
    radio.setTransponderCursor(RadioUnit::kFieldCursorMode);
    EXPECT_EQ(radio.adfCursor(), RadioUnit::kFieldCursorNone);
    radio.selectTransponderCode();
    EXPECT_EQ(radio.transponderCursor(), RadioUnit::kFieldCursorValue);
}

// Entries are kept in 1 to 360: 0 becomes 360, -10 becomes 350 and 370 becomes 10.
TEST_F(RadioUnitTest, TheBackupCourseStaysWithin1To360) {
    for (const auto& [entered, kept] :
         std::vector<std::pair<int, int32_t>>{{0, 360}, {-10, 350}, {370, 10}, {360, 360}}) {
        radio.setBackupCourse(entered);
        EXPECT_EQ(radio.backupCourse(), kept) << entered;
    }
}

TEST_F(RadioTuningTest, TheTimedSelectionEndsAfter20Seconds) {
    // Started with the current simulator time, against which the 20 s are counted.
    unit(1).toggleTimedSelect(aircraft().simTimeMs);
    ASSERT_TRUE(unit(1).timedSelect());
    module.simulator.stepSeconds(19.5);
    EXPECT_TRUE(unit(1).timedSelect());
    // 19.5 s plus 0.6 s is 20.1 s, just past the 20 s.
    module.simulator.stepSeconds(0.6);
    EXPECT_FALSE(unit(1).timedSelect());
    // Toggled on and off again at once, the selection ends before any time passes.
    unit(1).toggleTimedSelect(aircraft().simTimeMs);
    unit(1).toggleTimedSelect(aircraft().simTimeMs);
    EXPECT_FALSE(unit(1).timedSelect());
}

} // namespace
} // namespace tavi::test

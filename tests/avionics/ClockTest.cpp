/*
 * Tests the two panel clocks on the avionics bench with the module's FMS, which tells the air from
 * the ground by the air data's airspeed. Times of day come from the air data's zulu seconds and
 * the local hour and minute tokens. Colons blink in the second half of each second of bench time,
 * and the date shows the year for 2 s of every 4 s before switching to day and month. Readings
 * that cannot be a time or a date keep the last good one. Elapsed time counts only while airborne
 * and not paused, and each chronometer runs, stops and resets from its button. Power loss resets a
 * clock's chronometer, and each powered clock draws one ampere.
 */
#include "avionics/Clock.h"

#include "support/AvionicsBench.h"
#include "support/NavFixtureFiles.h"
#include "support/NonFiniteValues.h"
#include "support/ZuluDate.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// The clocks with the module's FMS, which tells them when the aircraft is airborne.
class ClockTest : public testing::Test {
protected:
    // The airborne state the elapsed time depends on then follows the airspeed set by setAirspeed.
    ClockTest() { bench.useModuleFms(); }

    Clock& clock() { return *bench.aircraft().clock(); }
    // bench.now() is in milliseconds, and the colon shows in the first 500 ms of each second.
    bool firstHalfSecond() { return bench.now() % 1000 < 500; }
    // The air data's speed, from which the FMS tells the air from the ground.
    void setAirspeed(float knots) { bench.adc.indicatedAirspeed = knots; }

    // The bench's callback writes the region database under the simulator's root.
    AvionicsBench bench{[](sim::Simulator& simulator) {
        writeRegionDatabase(simulator.root());
    }};
};

TEST_F(ClockTest, TimeColonsBlinkEveryHalfSecond) {
    // 14:05:30.9 has about 29 s left before 14:06, while 36 frames span about two seconds at the
    // 18 frames a second used elsewhere in these tests, so the minute never changes and both
    // halves are seen often.
    bench.adc.zuluSeconds = 14 * 3600 + 5 * 60 + 30.9;
    bench.panel().setToken(kLocalHoursToken, 9.0);
    bench.panel().setToken(kLocalMinutesToken, 7.0);
    int withColon = 0;
    int withoutColon = 0;
    for (int frame = 0; frame < 36; ++frame) {
        bench.step();
        if (firstHalfSecond()) {
            EXPECT_EQ(clock().utcText(), "14:05") << bench.now();
            EXPECT_EQ(clock().localTimeText(), "09:07") << bench.now();
            ++withColon;
        } else {
            EXPECT_EQ(clock().utcText(), "14 05") << bench.now();
            EXPECT_EQ(clock().localTimeText(), "09 07") << bench.now();
            ++withoutColon;
        }
    }
    EXPECT_GT(withColon, 10);
    EXPECT_GT(withoutColon, 10);
}

// The time of day at and around midnight: the simulator may give a whole day's seconds, or
// local hours of 24, at midnight.
TEST_F(ClockTest, TimesOfDayStayBelowTwentyFourHours) {
    const struct {
        double zuluSeconds;
        double localHours;
        const char* utc;
        const char* local;
    } rows[] = {{86399.9, 23.0, "23:59", "23:07"},
                {86400.0, 24.0, "00:00", "00:07"},
                {86400.0 + 61.0, 25.0, "00:01", "01:07"},
                {0.0, 0.0, "00:00", "00:07"}};
    // 86400 s wraps to 00:00 and 86461 s to 00:01, while local hours of 24 and 25 read 00 and 01.
    bench.panel().setToken(kLocalMinutesToken, 7.0);
    for (const auto& row : rows) {
        bench.adc.zuluSeconds = row.zuluSeconds;
        bench.panel().setToken(kLocalHoursToken, row.localHours);
        // Steps until the colon is showing, so the rows can be written with colons.
        do {
            bench.step();
        } while (!firstHalfSecond());
        EXPECT_EQ(clock().utcText(), row.utc) << row.zuluSeconds;
        EXPECT_EQ(clock().localTimeText(), row.local) << row.localHours;
    }
}

TEST_F(ClockTest, DateShowsTheYearForTwoSecondsThenDayAndMonth) {
    setZuluDate(bench.panel(), 2006, 12, 25);
    bool sawYear = false;
    bool sawDayMonth = false;
    for (int frame = 0; frame < 4 * 18; ++frame) {
        bench.step();
        const bool yearShown = bench.now() % 4000 < 2000;
        EXPECT_EQ(clock().dateText(), yearShown ? " 2006" : "25 12") << bench.now();
        sawYear = sawYear || yearShown;
        sawDayMonth = sawDayMonth || !yearShown;
    }
    EXPECT_TRUE(sawYear && sawDayMonth);
}

TEST_F(ClockTest, ADateTheSimulatorCannotGiveKeepsTheLastOne) {
    setZuluDate(bench.panel(), 2006, 12, 25);
    // 2.5 s moves past the first 2 s of the cycle, when the year is shown, so the day and month
    // are on display.
    bench.stepBy(2.5);
    ASSERT_EQ(clock().dateText(), "25 12");
    sim::CalculatorResult failure;
    failure.succeeds = false;
    bench.panel().setCalculatorResult("(P:ZULU DAY OF MONTH, number)", failure);
    bench.step();
    EXPECT_EQ(clock().dateText(), "25 12");
}

// A local time that is no time of day keeps the last one; a day past midnight and the last
// minute of the hour are taken.
TEST_F(ClockTest, LocalTimesThatAreNoTimesKeepTheLastOne) {
    // Hours of 48 and minutes of 60 are refused, and so are slightly negative values. 47 hours
    // reads as 23, so a day past midnight is taken modulo 24.
    const struct {
        double hours;
        double minutes;
        const char* local;
    } rows[] = {{kNaN, kNaN, "09:07"},
                {kInfinity, kInfinity, "09:07"},
                {-kInfinity, -kInfinity, "09:07"},
                {1e30, 1e30, "09:07"},
                {48.0, 60.0, "09:07"},
                {-0.01, -0.01, "09:07"},
                {47.0, 59.0, "23:59"},
                {0.0, 0.0, "00:00"}};
    for (const auto& row : rows) {
        bench.panel().setToken(kLocalHoursToken, 9.0);
        bench.panel().setToken(kLocalMinutesToken, 7.0);
        bench.step();
        bench.panel().setToken(kLocalHoursToken, row.hours);
        bench.panel().setToken(kLocalMinutesToken, row.minutes);
        do {
            bench.step();
        } while (!firstHalfSecond());
        EXPECT_EQ(clock().localTimeText(), row.local) << row.hours << " " << row.minutes;
    }
}

// A date that is no date keeps the last one the simulator gave; the ends of the calendar are
// taken.
TEST_F(ClockTest, ZuluDatesThatAreNoDatesKeepTheLastOne) {
    const struct {
        double year;
        double month;
        double day;
        const char* dayAndMonth;
    } rows[] = {{2006, kNaN, 25, "25 12"},     {2006, 12, kInfinity, "25 12"},
                {-kInfinity, 12, 25, "25 12"}, {1e30, 12, 25, "25 12"},
                {2006, 13, 25, "25 12"},       {2006, 12, 32, "25 12"},
                {2006, 0, 25, "25 12"},        {2006, 1, 31, "31 01"}};
    // Each row starts from a valid date, then waits until the day and month are shown. Month 0,
    // month 13 and day 32 are refused, while 31 January is taken.
    for (const auto& row : rows) {
        setZuluDate(bench.panel(), 2006, 12, 25);
        bench.step();
        setZuluDate(bench.panel(), row.year, row.month, row.day);
        do {
            bench.step();
        } while (bench.now() % 4000 < 2000);
        EXPECT_EQ(clock().dateText(), row.dayAndMonth)
            << row.year << " " << row.month << " " << row.day;
    }
}

// steady is the text while the colon shows and blinking is the text while it is blanked. Under an
// hour the hours are left blank, and past 99:59 the hours stay at 99 while the minutes carry on,
// so 150 h 07 min reads 99:07.
struct DurationCase {
    uint32_t minutes;
    const char* steady;
    const char* blinking;
};

// clang-format off
const DurationCase kDurations[] = {
    {0,           "  :00", "   00"},
    {45,          "  :45", "   45"},
    {59,          "  :59", "   59"},
    {60,          "01:00", "01 00"},
    {125,         "02:05", "02 05"},
    {99 * 60 + 59, "99:59", "99 59"},
    {150 * 60 + 7, "99:07", "99 07"},
};
// clang-format on

class ClockDurationTest : public ClockTest, public testing::WithParamInterface<DurationCase> {};

// A time of whole minutes less 1 ms reads the minute before; so the times run 30 s further.
TEST_P(ClockDurationTest, ElapsedTimeAndChronometerReadHoursAndMinutes) {
    const DurationCase& row = GetParam();
    setAirspeed(150.0f);
    clock().chronoButton1();
    // The 30 extra seconds put the reading in the middle of the minute, clear of the boundary
    // described above, and the 18 frames that follow cover both halves of a second.
    bench.stepBy(row.minutes * 60.0 + 30.0);
    for (int frame = 0; frame < 18; ++frame) {
        bench.step();
        const char* expected = firstHalfSecond() ? row.steady : row.blinking;
        EXPECT_EQ(clock().elapsedText(1), expected) << bench.now();
        EXPECT_EQ(clock().chronoText(1), expected) << bench.now();
    }

    // Slowing to 0 kt lands the aircraft, and the second button press stops the chronometer, so
    // every colon stays steady. Elapsed time 2 shows the same figure, since both clocks counted
    // the same flight.
    setAirspeed(0.0f);
    clock().chronoButton1();
    bench.step();
    EXPECT_EQ(clock().elapsedText(1), row.steady) << "on the ground the colon stands";
    EXPECT_EQ(clock().elapsedText(2), row.steady);
    EXPECT_EQ(clock().chronoText(1), row.steady) << "a stopped chronometer's colon stands";
}

INSTANTIATE_TEST_SUITE_P(Durations, ClockDurationTest, testing::ValuesIn(kDurations));

// Ten seconds on the ground count nothing. Airborne, 0.25 s plus 0.5 s give 750 ms. A minute spent
// paused adds nothing, and 0.25 s more brings the count to 1000.
TEST_F(ClockTest, ElapsedTimeCountsOnlyWhileAirborneAndNotPaused) {
    bench.step();
    bench.stepBy(10.0);
    EXPECT_EQ(clock().elapsedMs(1), 0u) << "on the ground";

    setAirspeed(150.0f);
    bench.stepBy(0.25);
    bench.stepBy(0.5);
    EXPECT_EQ(clock().elapsedMs(1), 750u);
    EXPECT_EQ(clock().elapsedMs(2), 750u);

    bench.pause(true);
    bench.stepBy(60.0);
    EXPECT_EQ(clock().elapsedMs(1), 750u);
    bench.pause(false);
    bench.stepBy(0.25);
    EXPECT_EQ(clock().elapsedMs(1), 1000u);
}

// The button cycles running, stopped and reset; reset clears the count and shows the elapsed
// window again. Chronometer 2 counts on its own.
TEST_F(ClockTest, ChronometerButtonStartsStopsAndResets) {
    clock().chronoButton1();
    EXPECT_EQ(clock().chronoState(1), Clock::kChronoRunning);
    EXPECT_TRUE(clock().showsChronometer(1));
    bench.stepBy(1.5);
    EXPECT_EQ(clock().chronometerMs(1), 1500u);
    EXPECT_EQ(clock().chronometerMs(2), 0u) << "the other clock's chronometer stays";

    bench.pause(true);
    bench.stepBy(3.0);
    EXPECT_EQ(clock().chronometerMs(1), 1500u) << "paused";
    bench.pause(false);

    clock().chronoButton1();
    EXPECT_EQ(clock().chronoState(1), Clock::kChronoStopped);
    bench.stepBy(2.0);
    EXPECT_EQ(clock().chronometerMs(1), 1500u);
    EXPECT_TRUE(clock().showsChronometer(1));

    clock().chronoButton1();
    EXPECT_EQ(clock().chronoState(1), Clock::kChronoReset);
    EXPECT_EQ(clock().chronometerMs(1), 0u);
    EXPECT_FALSE(clock().showsChronometer(1));

    clock().chronoButton2();
    bench.stepBy(0.5);
    EXPECT_EQ(clock().chronometerMs(2), 500u);
    EXPECT_TRUE(clock().showsChronometer(2));
    EXPECT_FALSE(clock().showsChronometer(1));
}

TEST_F(ClockTest, ModeButtonOnTheGroundResetsAShownElapsedTime) {
    setAirspeed(150.0f);
    bench.stepBy(90.0);
    setAirspeed(0.0f);
    bench.step();
    const uint32_t flown = clock().elapsedMs(2);
    ASSERT_EQ(clock().elapsedMs(1), flown);
    ASSERT_GT(flown, 0u);

    // On the ground, with a non-zero elapsed time shown, the mode button resets clock 1's elapsed
    // time and keeps its window. Later presses only switch between the windows, and clock 2's
    // elapsed time is left as it was.
    clock().modeButton1();
    EXPECT_EQ(clock().elapsedMs(1), 0u) << "reset, the window stays";
    EXPECT_FALSE(clock().showsChronometer(1));
    EXPECT_EQ(clock().elapsedMs(2), flown);
    clock().modeButton1();
    EXPECT_TRUE(clock().showsChronometer(1)) << "nothing to reset: the window switches";
    clock().modeButton1();
    EXPECT_FALSE(clock().showsChronometer(1));

    clock().chronoButton2();
    ASSERT_TRUE(clock().showsChronometer(2));
    // With the chronometer showing, the mode button returns to the elapsed time and resets
    // nothing.
    clock().modeButton2();
    EXPECT_FALSE(clock().showsChronometer(2))
        << "the chronometer was shown: back to the elapsed time";
    EXPECT_EQ(clock().elapsedMs(2), flown);
}

TEST_F(ClockTest, ModeButtonInFlightOnlySwitchesTheWindow) {
    setAirspeed(150.0f);
    bench.stepBy(90.0);
    const uint32_t flown = clock().elapsedMs(1);
    ASSERT_GT(flown, 0u);
    clock().modeButton1();
    EXPECT_TRUE(clock().showsChronometer(1));
    clock().modeButton1();
    EXPECT_FALSE(clock().showsChronometer(1));
    EXPECT_EQ(clock().elapsedMs(1), flown);
}

TEST_F(ClockTest, AClockWithoutPowerLosesItsChronometer) {
    clock().chronoButton1();
    clock().chronoButton2();
    bench.stepBy(1.0);
    ASSERT_EQ(clock().chronometerMs(1), 1000u);

    // Only the DC buses are powered, so clock 1, which hangs on essential bus 1, loses power and
    // its running chronometer resets, while clock 2 on DC bus 2 keeps counting.
    bench.network.power({Electric::kDcBus1, Electric::kDcBus2});
    bench.step(2);
    EXPECT_FALSE(clock().isPowered(1));
    EXPECT_TRUE(clock().isPowered(2));
    EXPECT_EQ(clock().chronoState(1), Clock::kChronoReset);
    EXPECT_EQ(clock().chronometerMs(1), 0u);
    EXPECT_EQ(clock().chronoState(2), Clock::kChronoRunning);
    EXPECT_GT(clock().chronometerMs(2), 1000u);

    // Chronometer 2 is stopped first, then DC bus 2 loses power, and the stopped chronometer
    // resets as well.
    clock().chronoButton2();
    bench.network.power({Electric::kEssentialBus1});
    bench.step(2);
    EXPECT_EQ(clock().chronoState(2), Clock::kChronoReset) << "a stopped one goes too";
}

TEST_F(ClockTest, EachPoweredClockDrawsOneAmpere) {
    const struct {
        std::initializer_list<int> buses;
        bool clock1;
        bool clock2;
    } cases[] = {{{Electric::kEssentialBus1, Electric::kDcBus2}, true, true},
                 {{Electric::kEssentialBus1}, true, false},
                 {{Electric::kDcBus2}, false, true},
                 {{}, false, false}};
    // Clock 1 loads essential bus 1 and clock 2 loads DC bus 2, 1 A each and only while powered.
    // With no bus on, both read zero.
    for (const auto& c : cases) {
        bench.network.power(c.buses);
        bench.step(2);
        ASSERT_EQ(clock().isPowered(1), c.clock1);
        ASSERT_EQ(clock().isPowered(2), c.clock2);
        BusLoads loads;
        clock().addElectricLoad(bench.aircraft(), loads);
        EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], c.clock1 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], c.clock2 ? 1.0f : 0.0f);
    }
}

// Straight after construction both upper windows show UTC, and the clock reports that it has
// started.
TEST_F(ClockTest, StartsShowingUtcInBothUpperWindows) {
    EXPECT_EQ(clock().displayMode(1), Clock::kUtcMode);
    EXPECT_EQ(clock().displayMode(2), Clock::kUtcMode);
    EXPECT_TRUE(clock().started());
}

} // namespace
} // namespace tavi::test

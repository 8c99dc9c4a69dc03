/*
 * Tests the radio altimeter: how its displayed altitude is rounded, how the decision height is
 * clamped, how the simulator's radio height becomes feet, how a reading that is no height fails
 * the unit, the closure rate sampled every 2 s of unpaused time, the single-channel-low state and
 * the load on each bus. Unit tests set a RadAlt field directly. The fixture tests write the radio
 * height token in metres, step an AvionicsBench and then read the bench aircraft's RadAlt or the
 * bench's message list.
 */
#include "avionics/RadAlt.h"

#include "support/AvionicsBench.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Feet to metres, because the simulator's radio height token is written in metres.
constexpr double kMetresPerFoot = 0.3048;

// One display row: a radio altitude in feet and the integer the display must show for it.
struct DisplayCase {
    float radioAltitude;
    int shown;
};

class RadAltDisplayTest : public testing::TestWithParam<DisplayCase> {};

// Sets the field directly without a bench, so displayedAltitude() depends on radioAltitude alone.
TEST_P(RadAltDisplayTest, StepsOfFiveBelow200FeetAndOfTenAbove) {
    RadAlt radAlt;
    radAlt.radioAltitude = GetParam().radioAltitude;
    EXPECT_EQ(radAlt.displayedAltitude(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Altitudes, RadAltDisplayTest,
                         testing::Values(DisplayCase{197.9f, 195}, DisplayCase{203.0f, 200},
                                         DisplayCase{-35.0f, -20}, DisplayCase{-20.0f, -20},
                                         DisplayCase{-17.9f, -15}, DisplayCase{-3.0f, 0},
                                         DisplayCase{199.99f, 195}, DisplayCase{200.0f, 200},
                                         DisplayCase{2509.7f, 2500}));

// A new unit holds a decision height of 200. setDecisionHeight clamps to 0..1000, so -5 is stored
// as 0 and 1500 as 1000, while 350 and the bound 1000 are kept as given.
TEST(RadAltDecisionHeightTest, StaysWithin0To1000Feet) {
    RadAlt radAlt;
    EXPECT_EQ(radAlt.decisionHeight(), 200);
    for (const auto& [set, stored] :
         {std::pair{-5, 0}, std::pair{1500, 1000}, std::pair{350, 350}, std::pair{1000, 1000}}) {
        radAlt.setDecisionHeight(set);
        // The set value is streamed so that a failure names its row.
        EXPECT_EQ(radAlt.decisionHeight(), stored) << set;
    }
}

class RadAltTest : public testing::Test {
protected:
    // Reaches the unit through the bench's aircraft on each call, so it always reads the instance
    // the bench is stepping.
    RadAlt& radAlt() { return *bench.aircraft().radAlt(); }

    // The simulator's radio height includes the 1.37 m between the antenna and the wheels.
    void setHeight(double feet) {
        // For example 1000 ft is written as 304.8 + 1.37 = 306.17 m.
        bench.panel().setToken(kRadioHeightToken, feet * kMetresPerFoot + 1.37);
    }

    // True when the exact text is among the bench's current messages. The list is copied on each
    // call, so the check sees the state after the last step.
    bool shows(const std::string& text) {
        const std::vector<std::string> texts = bench.messages();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    AvionicsBench bench;
};

TEST_F(RadAltTest, HeightIsTheSimulatorsRadioHeightLessTheAntennaOffsetInFeet) {
    // A token of exactly the antenna offset is a wheel height of 0 ft.
    bench.panel().setToken(kRadioHeightToken, 1.37);
    bench.step();
    EXPECT_NEAR(radAlt().radioAltitude, 0.0f, 1e-4f);
    setHeight(2500.0);
    bench.step();
    EXPECT_NEAR(radAlt().radioAltitude, 2500.0f, 1e-2f);
}

// A radio height that is no height fails the unit: the last height stays and RAD ALT FAIL
// tells the crew, until a height is read again. The legal extremes read as heights.
TEST_F(RadAltTest, AReadingThatIsNoHeightKeepsTheLastAndFailsTheUnit) {
    // Each row gives the token in metres, whether it must be taken as a height, and the feet
    // expected afterwards. Rejected rows expect 1000, the height set just before them. The
    // accepted range shown runs from -99 ft to 99999 ft, while -101 ft and 100001 ft are rejected.
    const struct {
        const char* name;
        double metres;
        bool read;
        float feet;
    } readings[] = {
        {"NaN", kNaN, false, 1000.0f},
        {"PlusInfinity", kInfinity, false, 1000.0f},
        {"MinusInfinity", -kInfinity, false, 1000.0f},
        {"Huge", 1e30, false, 1000.0f},
        {"PastTheHighest", 100001.0 * kMetresPerFoot + 1.37, false, 1000.0f},
        {"PastTheLowest", -101.0 * kMetresPerFoot + 1.37, false, 1000.0f},
        {"Highest", 99999.0 * kMetresPerFoot + 1.37, true, 99999.0f},
        {"Lowest", -99.0 * kMetresPerFoot + 1.37, true, -99.0f},
    };
    // Every row starts from a good 1000 ft reading and asserts that there is no fail message. A
    // failure left by the row before must therefore clear on that good reading.
    for (const auto& reading : readings) {
        SCOPED_TRACE(reading.name);
        setHeight(1000.0);
        bench.step(2);
        ASSERT_FALSE(shows("RAD ALT FAIL"));
        bench.panel().setToken(kRadioHeightToken, reading.metres);
        bench.step(2);
        EXPECT_EQ(radAlt().readingLost(), !reading.read);
        // The 0.1 ft tolerance absorbs the float round trip through metres and the antenna offset.
        EXPECT_NEAR(radAlt().radioAltitude, reading.feet, 0.1f);
        EXPECT_EQ(shows("RAD ALT FAIL"), !reading.read);
    }
    // After the rows, a good reading must keep the message off and be taken as the height.
    setHeight(500.0);
    bench.step(2);
    EXPECT_FALSE(shows("RAD ALT FAIL")) << "a height read again";
    EXPECT_NEAR(radAlt().radioAltitude, 500.0f, 0.1f);
}

// Traced: the sample is taken at 1000 ft. Three 0.5 s steps bring the height to 940 ft in 1.5 s
// with no new sample. A 5 s pause adds no time. One more 0.5 s step reaches 920 ft at exactly 2 s,
// and (1000 - 920) ft / 2 s = 40 ft/s = 2400 ft/min. Climbing to 960 ft over the next 2 s gives
// -1200 ft/min.
TEST_F(RadAltTest, ClosureRateIsSampledEvery2SecondsAndStandsStillWhilePaused) {
    setHeight(1000.0);
    bench.stepBy(2.0);
    const uint32_t sampled = bench.now();
    const float initial = radAlt().closureRate;

    // Descending 20 ft per half second: 2400 ft/min.
    double height = 1000.0;
    for (int i = 0; i < 3; ++i) {
        height -= 20.0;
        setHeight(height);
        bench.stepBy(0.5);
        EXPECT_EQ(radAlt().closureRate, initial) << "no sample before 2 s";
    }
    bench.pause(true);
    setHeight(500.0);
    bench.stepBy(5.0);
    EXPECT_EQ(radAlt().closureRate, initial) << "paused frames add no time";

    bench.pause(false);
    setHeight(height - 20.0);
    bench.stepBy(0.5);
    // now() is in milliseconds. Only the four unpaused half-second steps count, so the difference
    // is 2000.
    EXPECT_EQ(bench.now() - sampled, 2000u);
    EXPECT_NEAR(radAlt().closureRate, 2400.0f, 0.5f) << "sampled 2 s after the last sample";

    setHeight(height + 20.0);
    bench.stepBy(2.0);
    EXPECT_NEAR(radAlt().closureRate, -1200.0f, 0.5f) << "climbing gives a negative closure";
}

// With master 1 off only unit 2 is powered. The loop descends in 10 ft steps until the low state
// holds, which must happen within 10 ft of 2500 ft.
TEST_F(RadAltTest, OneUnitAloneIsLowAtOrBelow2500Feet) {
    setAvionicsMaster1(bench.network, false);
    setHeight(3000.0);
    bench.step(2);
    EXPECT_FALSE(radAlt().sidePowered(1));
    EXPECT_TRUE(radAlt().sidePowered(2));
    EXPECT_FALSE(radAlt().singleChannelLow().holding());

    double height = 3000.0;
    while (!radAlt().singleChannelLow().holding() && height > 2000.0) {
        height -= 10.0;
        setHeight(height);
        bench.step();
    }
    EXPECT_NEAR(height, 2500.0, 10.0);
    // since() is the time of the step in which the state changed.
    EXPECT_EQ(radAlt().singleChannelLow().since(), bench.now());

    // Descending further keeps the state holding and must not move since().
    const uint32_t since = bench.now();
    setHeight(2000.0);
    bench.step(3);
    EXPECT_TRUE(radAlt().singleChannelLow().holding());
    EXPECT_EQ(radAlt().singleChannelLow().since(), since) << "the time is that of the change";

    // The state is cleared with both units powered and set with none, so it holds whenever fewer
    // than two units are powered.
    setAvionicsMaster1(bench.network, true);
    bench.step();
    EXPECT_FALSE(radAlt().singleChannelLow().holding()) << "both units";
    bench.network.power({});
    bench.step();
    EXPECT_TRUE(radAlt().singleChannelLow().holding()) << "no unit";
}

// Essential buses alone leave both DC buses dark, so neither unit has power. The EICAS unit, fed
// from an essential bus, still shows the advisory.
TEST_F(RadAltTest, RadAltFailStandsWhileNeitherUnitHasPower) {
    bench.step(2);
    EXPECT_FALSE(shows("RAD ALT FAIL"));

    // The EICAS unit keeps its essential bus.
    bench.network.power({Electric::kEssentialBus1, Electric::kEssentialBus2});
    bench.step(2);
    ASSERT_TRUE(shows("RAD ALT FAIL"));
    EicasDau& eicas = *bench.aircraft().eicasDau();
    const auto message =
        std::find_if(eicas.messages().begin(), eicas.messages().end(),
                     [](const EicasMessage& m) { return m.id == kRadAltFailMessage; });
    ASSERT_NE(message, eicas.messages().end());
    EXPECT_EQ(message->level, kEicasAdvisory);
    EXPECT_EQ(message->text, "RAD ALT FAIL");

    // Powering DC bus 2 brings unit 2 back, and one unit is enough to clear the message.
    bench.network.power({Electric::kEssentialBus1, Electric::kDcBus2});
    bench.step(2);
    EXPECT_FALSE(shows("RAD ALT FAIL")) << "unit 2 is back";

    // The DC buses are powered but both masters are off, so the message returns.
    bench.network.power({Electric::kEssentialBus1, Electric::kDcBus1, Electric::kDcBus2});
    setAvionicsMaster1(bench.network, false);
    setAvionicsMaster2(bench.network, false);
    bench.step(2);
    EXPECT_TRUE(shows("RAD ALT FAIL")) << "both masters off";
}

// With no power at all the EICAS unit is dark and lists nothing. Once its essential bus returns,
// the failure that arose while it was dark is shown.
TEST_F(RadAltTest, APostLostWhileTheEicasUnitWasDarkComesWithItsPower) {
    bench.network.power({});
    bench.step(3);
    EXPECT_TRUE(bench.aircraft().eicasDau()->unpowered());
    EXPECT_FALSE(shows("RAD ALT FAIL"));

    bench.network.power({Electric::kEssentialBus1});
    bench.step(2);
    EXPECT_TRUE(shows("RAD ALT FAIL"));
}

// The loads are read right after the masters are set, with no step. Each unit puts 5 on its own DC
// bus when its master is on and 0 when it is off.
TEST_F(RadAltTest, EachUnitDrawsFromItsBusWhileItsMasterIsOn) {
    for (const auto& [master1, master2] : {std::pair{true, true}, std::pair{true, false},
                                           std::pair{false, true}, std::pair{false, false}}) {
        setAvionicsMaster1(bench.network, master1);
        setAvionicsMaster2(bench.network, master2);
        BusLoads loads;
        radAlt().addElectricLoad(bench.aircraft(), loads);
        EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], master1 ? 5.0f : 0.0f);
        EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], master2 ? 5.0f : 0.0f);
    }
}

} // namespace
} // namespace tavi::test

// The barometric unit: its atmosphere model and the two altimeter settings.
#include "platform/panel/KeyEvents.h"
#include "support/NonFiniteValues.h"
#include "support/SensorScenario.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Converts the hectopascal settings in these tests to the inches of mercury the unit reports.
constexpr double kInHgPerHpa = 0.029530199244618416;

// At exactly 36089.24 ft the exponential upper layer gives the tropopause pressure. Going the
// other way, that pressure maps through the lower layer's power law to 36089.237 ft. A pressure
// lower by one part in a billion already lands above 36089.24 ft.
TEST(BaroAtmosphereTest, TheTropopauseBelongsToTheUpperLayerByAltitudeAndTheLowerByPressure) {
    const double p11 = Baro::tropopausePressure;
    EXPECT_DOUBLE_EQ(Baro::pressureAtAltitude(0.0), Baro::seaLevelPressure);
    EXPECT_DOUBLE_EQ(Baro::pressureAtAltitude(36089.24), p11) << "exponential branch, equality";
    EXPECT_NEAR(Baro::altitudeAtPressure(p11), 36089.237, 0.001) << "power-law branch";
    const double justBelow = p11 * (1.0 - 1e-9);
    EXPECT_GT(Baro::altitudeAtPressure(justBelow), 36089.24);
    EXPECT_LT(Baro::altitudeAtPressure(justBelow), 36089.25);
}

// Pressures come out in psi: 10000 ft gives about 10.107, and the same function's value equals
// barometricPressurePsi further down.
TEST(BaroAtmosphereTest, AltitudeAndPressureInvertEachOtherInBothLayers) {
    for (double feet : {-1000.0, 0.0, 5000.0, 25000.0, 36000.0, 36089.24, 41000.0, 51000.0}) {
        EXPECT_NEAR(Baro::altitudeAtPressure(Baro::pressureAtAltitude(feet)), feet, 0.01) << feet;
    }
    EXPECT_NEAR(Baro::pressureAtAltitude(10000.0), 10.1066, 0.001) << "the standard atmosphere";
    EXPECT_NEAR(Baro::pressureAtAltitude(45000.0), 2.1390, 0.001);
}

// pressureDifference(8000, 35000) is the 8000 ft pressure less the 35000 ft one, about 10.92 -
// 3.458 psi. Adding that difference back at 35000 ft lands on 8000 ft, and a zero offset keeps the
// altitude.
TEST(BaroAtmosphereTest, PressureDifferenceAndOffsetAltitudeAgree) {
    const double cabinDifference = Baro::pressureDifference(8000.0, 35000.0);
    EXPECT_NEAR(cabinDifference, 10.92 - 3.458, 0.01);
    EXPECT_NEAR(Baro::altitudeWithPressureOffset(35000.0, cabinDifference), 8000.0, 0.01);
    EXPECT_NEAR(Baro::altitudeWithPressureOffset(5000.0, 0.0), 5000.0, 1e-6);
}

class BaroTest : public testing::Test {
protected:
    BaroTest() { scenario.start(); }

    // The setting goes to the simulator's aircraft in hPa, and the unit reads it on its next step.
    void simulatorSetting(double hectopascals) {
        scenario.module.simulator.aircraft.setAltimeter(hectopascals);
    }

    SensorScenario scenario;
    Baro& baro() { return scenario.baro(); }
};

// At 5000 ft pressure altitude, one hPa up from standard adds 29.34 ft and one hPa down takes off
// 29.37 ft. The two steps differ because pressure is not linear in altitude.
TEST_F(BaroTest, MainSettingAltitudeFollowsTheSimulatorsSetting) {
    scenario.panel().setVariable("PRESSURE ALTITUDE", 0, 5000.0);
    const struct {
        double hectopascals;
        float aboveStandard;
    } cases[] = {{1013.25, 0.0f}, {1014.25, 29.34f}, {1012.25, -29.37f}};
    for (const auto& row : cases) {
        simulatorSetting(row.hectopascals);
        scenario.step();
        EXPECT_NEAR(baro().mainSettingHpa, row.hectopascals, 1e-3);
        EXPECT_NEAR(baro().mainSettingAltitude - 5000.0f, row.aboveStandard, 0.01f)
            << row.hectopascals;
        EXPECT_FLOAT_EQ(baro().simSettingInHg(),
                        static_cast<float>(row.hectopascals * kInHgPerHpa));
    }
}

// A simulator setting that is no setting (not a number, infinite, past the setter's 16-32 inHg)
// keeps the last one, so the altitude of the main setting stays an altitude; the setter's ends
// are read.
TEST_F(BaroTest, ASimulatorSettingThatIsNoneKeepsTheLast) {
    scenario.panel().setVariable("PRESSURE ALTITUDE", 0, 5000.0);
    const struct {
        const char* name;
        double hectopascals;
        double inches;
        bool read;
    } settings[] = {
        {"NaN", kNaN, kNaN, false},
        {"Infinite", kInfinity, kInfinity, false},
        {"Huge", 1e30, 1e30, false},
        {"InchesNaN", 1013.25, kNaN, false},
        {"PastTheHighest", 32.01 / kInHgPerHpa, 32.01, false},
        {"PastTheLowest", 15.99 / kInHgPerHpa, 15.99, false},
        {"Highest", 32.0 / kInHgPerHpa, 32.0, true},
        {"Lowest", 16.0 / kInHgPerHpa, 16.0, true},
    };
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.name);
        // Each row starts from a known 1003 hPa, so what is kept is that setting and not a value
        // left by an earlier row.
        simulatorSetting(1003.0);
        scenario.step();
        const float altitude = baro().mainSettingAltitude;
        scenario.panel().setToken(kAltimeterHpaToken, setting.hectopascals);
        scenario.panel().setToken(kAltimeterInHgToken, setting.inches);
        scenario.step();
        EXPECT_NEAR(baro().mainSettingInHg, setting.read ? setting.inches : 1003.0 * kInHgPerHpa,
                    1e-4);
        EXPECT_TRUE(std::isfinite(baro().mainSettingAltitude));
        if (!setting.read) {
            EXPECT_FLOAT_EQ(baro().mainSettingAltitude, altitude);
        }
    }
}

TEST_F(BaroTest, MainSettingIsLimitedAndSentToTheSimulatorWhichTheNextFrameReadsBack) {
    scenario.panel().clearKeyEventsSent();
    // 35 inHg is clamped to 32 and sent once. 32 inHg is about 1083.63 hPa, or 17338 sixteenths of
    // a hectopascal, which is the event value.
    baro().setBaroSetting(35.0f);
    EXPECT_FLOAT_EQ(baro().mainSettingInHg, 32.0f);
    ASSERT_EQ(scenario.keyEventCount(kKohlsmanSetEvent), 1);
    EXPECT_EQ(scenario.panel().keyEventsSent().back().value, 17338u);
    scenario.step();
    EXPECT_NEAR(baro().mainSettingInHg, 32.0f, 0.001f) << "the simulator took it";

    baro().setBaroSetting(29.92f);
    // The simulator answers 1013.25 hPa instead, and the next frame reads back 29.921 inHg rather
    // than the 29.92 that was asked for.
    simulatorSetting(1013.25); // the simulator keeps its own setting
    scenario.step();
    EXPECT_NEAR(baro().mainSettingInHg, 29.921f, 0.001f) << "a rejected setting does not stick";

    // A NaN setting sends no event, so the count stays at 2.
    baro().setBaroSetting(NAN);
    EXPECT_EQ(scenario.keyEventCount(kKohlsmanSetEvent), 2) << "no number, nothing sent";
}

TEST_F(BaroTest, MainSettingStepsByHundredthsWithinItsLimits) {
    // Starting from 31.995 inHg, one step up is clamped at 32, and the hPa value follows through
    // the 0.02953 factor. At 16 inHg, a step down stays at 16 and a step up gives 16.01.
    simulatorSetting(31.995 / kInHgPerHpa);
    scenario.step();
    baro().incBaroSetting();
    EXPECT_FLOAT_EQ(baro().mainSettingInHg, 32.0f);
    EXPECT_FLOAT_EQ(baro().mainSettingHpa, 32.0f / 0.02953f);

    simulatorSetting(16.0 / kInHgPerHpa);
    scenario.step();
    baro().decBaroSetting();
    EXPECT_FLOAT_EQ(baro().mainSettingInHg, 16.0f);
    baro().incBaroSetting();
    EXPECT_FLOAT_EQ(baro().mainSettingInHg, 16.01f);
}

// Each click goes to the simulator and comes back in the next frame: up from standard, across
// 30.00 and down past it again, every click moves the shown setting by exactly one step.
TEST_F(BaroTest, EveryClickMovesTheMainSettingByOneStep) {
    simulatorSetting(29.92 / kInHgPerHpa);
    scenario.step();
    // Tracks the expected setting in hundredths of an inch: 20 clicks up and 40 down from 2992 end
    // at 2972.
    int32_t hundredths = 2992;
    auto click = [&](int32_t direction) {
        if (direction > 0) {
            baro().incBaroSetting();
        } else {
            baro().decBaroSetting();
        }
        scenario.step();
        hundredths += direction;
        char shown[16];
        // Both values are compared as two-decimal text, so the shown figure must round to the
        // expected hundredth and not merely lie close to it.
        std::snprintf(shown, sizeof shown, "%.2f", baro().mainSettingInHg);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%.2f", hundredths / 100.0);
        EXPECT_STREQ(shown, expected);
        // Half a sixteenth of a hectopascal, and the setter's rounder divisor.
        EXPECT_NEAR(baro().mainSettingInHg, hundredths / 100.0, 0.0013);
    };
    for (int i = 0; i < 20; ++i) {
        click(1);
    }
    for (int i = 0; i < 40; ++i) {
        click(-1);
    }
    EXPECT_EQ(hundredths, 2972);
    // 30.00 inHg is 16254.65 sixteenths of a hectopascal: 16255 goes, not 16254.
    baro().setBaroSetting(30.0f);
    EXPECT_EQ(scenario.panel().keyEventsSent().back().value, 16255u);
}

// The standby setting is clamped from 15 to 16 inHg. An increment followed by a decrement returns
// it to about 1014.25 hPa, which puts the standby altitude about 29.6 ft above the 2000 ft
// pressure altitude. No Kohlsman event leaves for the simulator.
TEST_F(BaroTest, StandbySettingStaysInTheStandbyInstrument) {
    scenario.panel().setVariable("PRESSURE ALTITUDE", 0, 2000.0);
    scenario.panel().clearKeyEventsSent();
    baro().setStandbyBaroSetting(15.0f);
    EXPECT_FLOAT_EQ(baro().standbySettingInHg(), 16.0f);
    baro().setStandbyBaroSetting(1014.25f * 0.02953f);
    baro().incStandbyBaroSetting();
    baro().decStandbyBaroSetting();
    scenario.step();
    EXPECT_EQ(scenario.keyEventCount(kKohlsmanSetEvent), 0);
    EXPECT_NEAR(baro().standbySettingHpa(), 1014.26f, 0.02f);
    EXPECT_NEAR(baro().standbySettingAltitude, 2029.6f, 0.5f);
    EXPECT_NEAR(baro().mainSettingAltitude, 2000.0f, 0.01f) << "the main setting is standard";
}

TEST_F(BaroTest, BarometricAltitudeComesFromTheSimulatorsPressure) {
    // The barometric altitude inverts the simulator's pressure through the atmosphere model.
    // updateStaticPressure instead sets the static pressure from an altitude.
    scenario.panel().setVariable("BAROMETER PRESSURE", 0, Baro::pressureAtAltitude(12000.0));
    scenario.step();
    EXPECT_NEAR(baro().barometricAltitude(), 12000.0f, 0.01f);
    EXPECT_DOUBLE_EQ(baro().barometricPressurePsi(), Baro::pressureAtAltitude(12000.0));

    baro().updateStaticPressure(20000.0);
    EXPECT_DOUBLE_EQ(baro().staticPressure(), Baro::pressureAtAltitude(20000.0));
}

} // namespace
} // namespace tavi::test

// The attitude and heading reference driven through the stand-in simulator.
#include "platform/panel/KeyEvents.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/SensorScenario.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Each of these names is read per unit: setVariable with index 1 feeds unit 1 and index 2 feeds
// unit 2, as the first test shows.
constexpr char kPitch[] = "ATTITUDE INDICATOR PITCH DEGREES";
constexpr char kBank[] = "ATTITUDE INDICATOR BANK DEGREES";
constexpr char kHeading[] = "PLANE HEADING DEGREES GYRO";
// The first frame shows the readings as they are. After that, each step moves the shown attitude a
// fifth of the way toward the new reading, and a unit only moves on its own index.
TEST(AhrsTest, FirstFrameShowsTheRawAttitudeThenEachUnitSmoothsItsOwnSide) {
    SensorScenario scenario;
    scenario.panel().setVariable(kPitch, 1, 10.0);
    scenario.panel().setVariable(kBank, 1, -20.0);
    scenario.panel().setVariable(kPitch, 2, 4.0);
    scenario.start();
    const AhrsUnit& unit1 = scenario.ahrs().unit(1);
    const AhrsUnit& unit2 = scenario.ahrs().unit(2);
    EXPECT_FLOAT_EQ(unit1.pitch, 10.0f) << "no smoothing from zero";
    EXPECT_FLOAT_EQ(unit1.bank, -20.0f);
    EXPECT_FLOAT_EQ(unit2.pitch, 4.0f);

    scenario.panel().setVariable(kPitch, 1, 0.0);
    scenario.panel().setVariable(kBank, 1, 0.0);
    scenario.step();
    // The shown value keeps four fifths of itself each step: 10 * 0.8 + 0 * 0.2 = 8, and -20 * 0.8
    // = -16.
    EXPECT_FLOAT_EQ(unit1.pitch, 8.0f);
    EXPECT_FLOAT_EQ(unit1.bank, -16.0f);
    EXPECT_FLOAT_EQ(unit2.pitch, 4.0f) << "unit 2 reads index 2";
    scenario.step();
    // A second step toward the same zero keeps four fifths again, 8 * 0.8 = 6.4, so the shown
    // value never reaches a new reading in one step.
    EXPECT_FLOAT_EQ(unit1.pitch, 6.4f);
}

// The unit's heading is wrapped into 0 up to but not including 360, so 365 shows 5 and -30 shows
// 330. Values a hair under 360 or under zero are expected as 0, never as 360 or a negative.
TEST(AhrsTest, HeadingIsBroughtIntoAFullCircle) {
    SensorScenario scenario;
    scenario.start();
    const struct {
        double simulator;
        float shown;
    } cases[] = {{365.0, 5.0f},     {-5.0, 355.0f}, {360.0, 0.0f},  {123.5, 123.5f},
                 {359.99999, 0.0f}, {-1e-9, 0.0f},  {390.0, 30.0f}, {-30.0, 330.0f}};
    // One step is enough for each row, so unlike pitch and bank the heading is expected to show
    // without smoothing.
    for (const auto& row : cases) {
        scenario.panel().setVariable(kHeading, 1, row.simulator);
        scenario.step();
        EXPECT_FLOAT_EQ(scenario.ahrs().unit(1).heading, row.shown) << row.simulator;
    }
}

// Readings past what the gyros measure fail their side of the unit as NaN does; the next good
// reading shows at once.
TEST(AhrsTest, AnAttitudeOrHeadingPastTheGyrosIsFailed) {
    // Pitch -95 and bank 400 fail the attitude. A heading outside -30 to 390 fails, as 390.5 and
    // -30.5 do here, while 390 and -30 wrap in the test above.
    const struct {
        const char* variable;
        double value;
    } cases[] = {{kPitch, 1e30},    {kPitch, -95.0},  {kPitch, kNaN},    {kBank, 400.0},
                 {kBank, -1e30},    {kBank, kNaN},    {kHeading, 1e30},  {kHeading, -1e30},
                 {kHeading, 1e4},   {kHeading, kNaN}, {kHeading, 719.0}, {kHeading, -359.0},
                 {kHeading, 390.5}, {kHeading, -30.5}};
    for (const auto& row : cases) {
        // A fresh scenario for each row, so a failure from one row cannot carry into the next and
        // every start shows 5, 20 and 205 at once.
        SensorScenario scenario;
        scenario.panel().setVariable(kPitch, 1, 5.0);
        scenario.panel().setVariable(kBank, 1, 20.0);
        scenario.panel().setVariable(kHeading, 1, 205.0);
        scenario.start();
        scenario.panel().setVariable(row.variable, 1, row.value);
        scenario.step(2);
        const AhrsUnit& unit = scenario.ahrs().unit(1);
        // This compares addresses, which works because every row holds kPitch, kBank or kHeading
        // itself rather than a copy of the text.
        const bool attitude = row.variable != kHeading;
        // A failed attitude shows as a pitch or bank that is not finite; a failed heading shows
        // only through headingValidity. Each check also proves that the other side stayed good.
        EXPECT_EQ(!std::isfinite(unit.pitch) || !std::isfinite(unit.bank), attitude)
            << row.variable << " " << row.value;
        EXPECT_EQ(scenario.ahrs().headingValidity(1).invalid, !attitude)
            << row.variable << " " << row.value;

        // Puts the failed variable back to its start value. A heading row also gets 20 here, but
        // the next line sets the heading back to 205.
        scenario.panel().setVariable(row.variable, 1, row.variable == kPitch ? 5.0 : 20.0);
        scenario.panel().setVariable(kHeading, 1, 205.0);
        scenario.step();
        // The good reading shows unsmoothed, as on the first frame, rather than blending from the
        // failed value.
        EXPECT_FLOAT_EQ(unit.pitch, 5.0f) << row.variable << " " << row.value;
        EXPECT_FLOAT_EQ(unit.bank, 20.0f) << row.variable << " " << row.value;
        EXPECT_FALSE(scenario.ahrs().headingValidity(1).invalid)
            << row.variable << " " << row.value;
    }
}

// A vertical speed that is no reading keeps the last one read; the fastest either way is read.
TEST(AhrsTest, AVerticalSpeedThatIsNoReadingKeepsTheLast) {
    // The token holds metres per second times 256, so one foot per minute is 256 * 0.3048 / 60 of
    // a token, and 1000 ft/min is 1300.48.
    constexpr double kTokenPerFeetPerMinute = 256.0 * 0.3048 / 60.0;
    // Magnitudes up to 59999 ft/min are taken and 60001 is not, in either direction; a rejected
    // token leaves the 1000 read just before.
    const struct {
        double token;
        float feetPerMinute;
    } rows[] = {{kNaN, 1000.0f},
                {kInfinity, 1000.0f},
                {-1e30, 1000.0f},
                {60001.0 * kTokenPerFeetPerMinute, 1000.0f},
                {-60001.0 * kTokenPerFeetPerMinute, 1000.0f},
                {59999.0 * kTokenPerFeetPerMinute, 59999.0f},
                {-59999.0 * kTokenPerFeetPerMinute, -59999.0f}};
    SensorScenario scenario;
    scenario.start();
    for (const auto& row : rows) {
        // Each row first reads 1000 ft/min, so the value kept after a rejected token is known
        // whatever the row before did.
        scenario.panel().setToken(kVerticalSpeedToken, 1000.0 * kTokenPerFeetPerMinute);
        scenario.step();
        scenario.panel().setToken(kVerticalSpeedToken, row.token);
        scenario.step();
        // Half a foot per minute of slack covers the float rounding of the scaled token.
        EXPECT_NEAR(scenario.ahrs().unit(1).verticalSpeed, row.feetPerMinute, 0.5f) << row.token;
    }
}

// The copies of the simulator's headings and variation keep the last readings.
TEST(AhrsTest, HeadingAndVariationCopiesThatAreNoReadingsKeepTheLast) {
    // The copies keep 390 and -30 as given, unlike the unit heading, which wraps them. Headings
    // just past that, at 390.5 and -30.5, and a variation past 180 either way keep the last
    // reading.
    const struct {
        double heading;
        double variation;
        float expectedHeading;
        float expectedVariation;
    } rows[] = {{kNaN, kNaN, 90.0f, -3.0f},
                {kInfinity, kInfinity, 90.0f, -3.0f},
                {-kInfinity, -kInfinity, 90.0f, -3.0f},
                {1e30, 1e30, 90.0f, -3.0f},
                {390.5, 180.5, 90.0f, -3.0f},
                {-30.5, -180.5, 90.0f, -3.0f},
                {390.0, 180.0, 390.0f, 180.0f},
                {-30.0, -180.0, -30.0f, -180.0f}};
    SensorScenario scenario;
    scenario.start();
    for (const auto& row : rows) {
        // The magnetic and true heading tokens get the same value, so token81Value and
        // token86Value are held to the same expectation.
        for (const int token : {kMagneticHeadingToken, kTrueHeadingToken}) {
            scenario.panel().setToken(token, 90.0);
        }
        scenario.panel().setToken(kMagneticVariationToken, -3.0);
        scenario.step();
        for (const int token : {kMagneticHeadingToken, kTrueHeadingToken}) {
            scenario.panel().setToken(token, row.heading);
        }
        scenario.panel().setToken(kMagneticVariationToken, row.variation);
        scenario.step();
        const AhrsUnit& unit = scenario.ahrs().unit(1);
        EXPECT_FLOAT_EQ(unit.token81Value, row.expectedHeading) << row.heading;
        EXPECT_FLOAT_EQ(unit.token86Value, row.expectedHeading) << row.heading;
        EXPECT_FLOAT_EQ(unit.token82Value(), row.expectedVariation) << row.variation;
    }
}

// A heading rate that is no reading keeps the last one read; the fastest either way is read.
TEST(AhrsTest, AHeadingRateThatIsNoReadingKeepsTheLast) {
    // Rates up to 360 either way are taken; 360.5 and anything not finite leave the 3 read before.
    const struct {
        double rate;
        float expected;
    } rows[] = {{kNaN, 3.0f},  {kInfinity, 3.0f}, {-kInfinity, 3.0f}, {1e30, 3.0f},
                {360.5, 3.0f}, {-360.5, 3.0f},    {360.0, 360.0f},    {-360.0, -360.0f}};
    SensorScenario scenario;
    scenario.start();
    for (const auto& row : rows) {
        // Index 0: both units read this one variable, so both are checked against the same value.
        scenario.panel().setVariable("DELTA HEADING RATE", 0, 3.0);
        scenario.step();
        scenario.panel().setVariable("DELTA HEADING RATE", 0, row.rate);
        scenario.step();
        EXPECT_FLOAT_EQ(scenario.ahrs().unit(1).headingRate, row.expected) << row.rate;
        EXPECT_FLOAT_EQ(scenario.ahrs().unit(2).headingRate, row.expected) << row.rate;
    }
}

TEST(AhrsTest, VerticalSpeedTokenCopiesHeadingRateAndOnGroundFollowTheSimulator) {
    SensorScenario scenario;
    scenario.start();
    scenario.panel().setToken(kVerticalSpeedToken, 256.0 * 5.08); // 5.08 m/s
    scenario.panel().setToken(kMagneticHeadingToken, 90.0);
    scenario.panel().setToken(kTrueHeadingToken, 93.0);
    scenario.panel().setToken(kMagneticVariationToken, -3.0);
    scenario.panel().setToken(kOnGroundToken, 1.0);
    scenario.panel().setVariable("DELTA HEADING RATE", 0, 3.0);
    scenario.step();
    // Unit 2 is checked here; it reads the same tokens that unit 1 reads in the tests above.
    const AhrsUnit& unit = scenario.ahrs().unit(2);
    // 256 * 5.08 is 5.08 m/s, which is 1000 ft/min, and verticalSpeedTenth gives a tenth of that,
    // 100.
    EXPECT_NEAR(unit.verticalSpeed, 1000.0f, 0.01f);
    EXPECT_NEAR(unit.verticalSpeedTenth(), 100.0f, 0.001f);
    // token81Value follows the magnetic heading token and token86Value the true one, 90 and 93
    // here.
    EXPECT_FLOAT_EQ(unit.token81Value, 90.0f);
    EXPECT_FLOAT_EQ(unit.token86Value, 93.0f);
    EXPECT_FLOAT_EQ(unit.token82Value(), -3.0f);
    EXPECT_FLOAT_EQ(unit.headingRate, 3.0f);
    EXPECT_TRUE(scenario.ahrs().onGround);

    // onGround follows the token back to false, so it is not latched.
    scenario.panel().setToken(kOnGroundToken, 0.0);
    scenario.step();
    EXPECT_FALSE(scenario.ahrs().onGround);
}

TEST(AhrsTest, AMasterSwitchOffInvalidatesItsSideAlone) {
    SensorScenario scenario;
    scenario.panel().setVariable(kHeading, 1, 90.0);
    scenario.panel().setVariable(kHeading, 2, 270.0);
    scenario.start();
    scenario.step();
    Ahrs& ahrs = scenario.ahrs();
    // Side 2 must be valid and powered first, or the checks after the switch prove nothing.
    ASSERT_FALSE(ahrs.attitudeValidity(2).invalid || ahrs.sideUnpowered(2));

    setAvionicsMaster2(scenario.electric(), false);
    scenario.step();
    // The time is taken after the step that lost power, and the invalid-since times below must
    // equal it.
    const uint32_t lostAt = scenario.aircraft().simTimeMs;
    EXPECT_TRUE(ahrs.attitudeValidity(2).invalid && ahrs.headingValidity(2).invalid);
    EXPECT_FALSE(ahrs.attitudeValidity(2).previousInvalid) << "newly failed: the screens flash it";
    EXPECT_FALSE(ahrs.attitudeValidity(1).invalid || ahrs.headingValidity(1).invalid);
    // The since times take no side, so side 2 failing alone sets them.
    EXPECT_EQ(ahrs.attitudeInvalidSince(), lostAt);
    EXPECT_EQ(ahrs.headingInvalidSince(), lostAt);
    EXPECT_FLOAT_EQ(ahrs.frozenHeading(2), 270.0f) << "side 2 holds its own unit's heading";
    EXPECT_TRUE(ahrs.sideUnpowered(2));
    EXPECT_FALSE(ahrs.sideUnpowered(1));

    // A new heading on index 2 while the side is unpowered must not reach the frozen heading or
    // restart the failure time.
    scenario.panel().setVariable(kHeading, 2, 10.0);
    scenario.step();
    // On the second failed frame previousInvalid is set, so the failure no longer counts as new.
    EXPECT_TRUE(ahrs.headingValidity(2).previousInvalid);
    EXPECT_EQ(ahrs.headingInvalidSince(), lostAt) << "only a new failure moves the time";
    EXPECT_FLOAT_EQ(ahrs.frozenHeading(2), 270.0f);

    // Power back on clears the failure in one step.
    setAvionicsMaster2(scenario.electric(), true);
    scenario.step();
    EXPECT_FALSE(ahrs.attitudeValidity(2).invalid);
    EXPECT_FALSE(ahrs.sideUnpowered(2));
}

TEST(AhrsTest, EachAvionicsMasterSwitchOnDrawsFromItsEssentialBus) {
    SensorScenario scenario;
    scenario.start();
    Ahrs& ahrs = scenario.ahrs();
    // A fresh BusLoads for each call, so the second check holds only what that call adds.
    BusLoads loads;
    ahrs.addElectricLoad(scenario.aircraft(), loads);
    // With both masters on, each essential bus carries 5.
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 5.0f);

    setAvionicsMaster1(scenario.electric(), false);
    BusLoads side2Only;
    ahrs.addElectricLoad(scenario.aircraft(), side2Only);
    EXPECT_FLOAT_EQ(side2Only[Electric::kEssentialBus1], 0.0f);
    EXPECT_FLOAT_EQ(side2Only[Electric::kEssentialBus2], 5.0f);
    // No other listed bus gets any load from the unit.
    for (int bus : {0, 1, 2, 5, 6, 7, 8, 9}) {
        EXPECT_FLOAT_EQ(side2Only[bus], 0.0f) << bus;
    }
}

TEST(AhrsTest, TheGyroEventGoesOutOnceEveryHundredTicksWhileTokenEightyFiveIsSet) {
    SensorScenario scenario;
    scenario.start();
    // 120 ticks with token 85 at zero run past a hundred, so a hundredth tick alone sends nothing.
    scenario.step(120);
    EXPECT_EQ(scenario.keyEventCount(kGyroEvent), 0) << "token 85 at zero sends nothing";

    // The simulator clears token 85 when the event arrives; it reports it again at once here.
    for (int frame = 0; frame < 200; ++frame) {
        // Set again before every step, since the simulator clears it whenever the event goes out.
        scenario.panel().setToken(kGyroToken, 1.0);
        const int before = scenario.keyEventCount(kGyroEvent);
        scenario.step();
        if (scenario.keyEventCount(kGyroEvent) > before) {
            // An event may go out only on a tick that is a multiple of 100.
            EXPECT_EQ(scenario.module.simulator.ticks() % 100, 0);
            EXPECT_EQ(scenario.panel().token(kGyroToken), 0.0) << "the simulator took the event";
        }
    }
    EXPECT_EQ(scenario.keyEventCount(kGyroEvent), 2) << "ticks 200 and 300";
}

} // namespace
} // namespace tavi::test

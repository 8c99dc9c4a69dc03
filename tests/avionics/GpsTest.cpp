/*
 * Tests the GPS model by driving it through an AvionicsBench: each test writes simulator tokens,
 * panel variables or stubbed AHRS and air-data fields, calls step, and then reads the Gps that the
 * bench's aircraft owns. The inputs must be set before the step that is meant to consume them,
 * because results are only checked after stepping. The tests cover tracks built from the headings
 * plus the drift angle, the fixed-point position tokens, readings that are out of range or
 * non-finite, the fallback from the air data, altitude limits, the power wiring and an aircraft
 * whose neighbouring systems are missing.
 */
#include "avionics/Gps.h"

#include "support/AvionicsBench.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tavi::test {
namespace {

class GpsTest : public testing::Test {
protected:
    // Dereferences the aircraft's GPS pointer with no null check, so every test using this fixture
    // relies on the bench aircraft having a GPS.
    Gps& gps() { return *bench.aircraft().gps(); }

    // Sets the ground speed, the on-ground flag and the drift, then runs a single step, so each
    // call produces exactly one update from these three inputs.
    void fly(double groundSpeed, bool onGround, float drift) {
        bench.panel().setVariable("GROUND VELOCITY", 0, groundSpeed);
        bench.ahrs.onGround = onGround;
        bench.adc.driftAngle = drift;
        bench.step();
    }

    AvionicsBench bench;
};

struct TrackCase {
    const char* name;
    double groundSpeed;
    bool onGround;
    float drift;
    float magneticTrack;
    float trueTrack;
};

// Heading 355 magnetic, 3 true; the tracks stay within [0, 360) across north.
const TrackCase kTrackCases[] = {
    {"StandingOnTheGround", 4.9, true, 6.0f, 355.0f, 3.0f},
    {"TaxiingAtFiveKnots", 5.0, true, 6.0f, 1.0f, 9.0f},
    {"SlowInTheAir", 2.0, false, -4.5f, 350.5f, 358.5f},
    {"Cruising", 450.0, false, 6.0f, 1.0f, 9.0f},
};

class GpsTrackTest : public GpsTest, public testing::WithParamInterface<TrackCase> {};

// The GPS track variables are set to 123 and 124, but no row expects those values, so the tracks
// are built from the heading tokens and not from these variables. For example, 355 + 6 = 361 wraps
// to 1, and 3 - 4.5 = -1.5 wraps to 358.5. At 4.9 kt on the ground the drift is ignored, while at
// 5.0 kt it is applied.
TEST_P(GpsTrackTest, TracksAreTheHeadingsPlusTheDriftExceptStandingOnTheGround) {
    const TrackCase& row = GetParam();
    bench.panel().setToken(kMagneticHeadingToken, 355.0);
    bench.panel().setToken(kTrueHeadingToken, 3.0);
    bench.panel().setVariable("GPS GROUND MAGNETIC TRACK", 0, 123.0);
    bench.panel().setVariable("GPS GROUND TRUE TRACK", 0, 124.0);
    fly(row.groundSpeed, row.onGround, row.drift);
    EXPECT_FLOAT_EQ(gps().magneticTrack(), row.magneticTrack);
    EXPECT_FLOAT_EQ(gps().trueTrack, row.trueTrack);
    // The free function gpsTrueTrack must agree with the member, so both ways of reading the true
    // track give the same value.
    EXPECT_FLOAT_EQ(gpsTrueTrack(), row.trueTrack);
    EXPECT_FLOAT_EQ(gps().groundSpeed, static_cast<float>(row.groundSpeed));
}

// Each row's name becomes the test name, so names must be unique and contain only characters that
// are valid in a test name.
INSTANTIATE_TEST_SUITE_P(Tracks, GpsTrackTest, testing::ValuesIn(kTrackCases),
                         [](const testing::TestParamInfo<TrackCase>& info) {
                             return std::string(info.param.name);
                         });

// The latitude token holds metres along a meridian, scaled by 40007000 / 360 per degree, while the
// longitude token holds the fraction of a turn times 2^48.
TEST_F(GpsTest, PositionComesFromTheSimulatorsFixedPointTokens) {
    // 47.449 N, 122.309 W, as the simulator encodes them.
    bench.panel().setToken(kLatitudeToken, 47.449 * 40007000.0 / 360.0);
    bench.panel().setToken(kLongitudeToken, -122.309 / 360.0 * std::ldexp(1.0, 48));
    bench.panel().setVariable("GPS POSITION ALT", 0, 132.5);
    bench.step();
    EXPECT_NEAR(gps().latitude, 47.449, 1e-9);
    EXPECT_NEAR(gps().longitude, -122.309, 1e-9);
    EXPECT_DOUBLE_EQ(gps().gpsAltitude(), 132.5);

    // At 179.999 degrees the token is about 2^47, and the tolerance of 1e-9 shows the conversion
    // keeps sub-nanodegree precision there.
    bench.panel().setToken(kLongitudeToken, 179.999 / 360.0 * std::ldexp(1.0, 48));
    bench.step();
    EXPECT_NEAR(gps().longitude, 179.999, 1e-9) << "the date line keeps its precision";
}

struct GroundSpeedCase {
    double reading;
    bool measured;
};

// Ground speeds as read, with the legal extremes, and values that are no ground speed.
const GroundSpeedCase kGroundSpeedCases[] = {
    {250.0, true},      {0.0, true},         {1000.0, true}, {kNaN, false},
    {kInfinity, false}, {-kInfinity, false}, {1e30, false},  {2000.0, false},
    {1000.5, false},    {-50.0, false},      {-0.5, false},
};

class GpsGroundSpeedTest : public GpsTest, public testing::WithParamInterface<GroundSpeedCase> {};

// A reading that is no ground speed is not passed on: the ground speed is the air data's (a true
// airspeed of 240 kt on a true heading of 090 with 30 kt of wind from 270), the screens show no
// GPS speed, and the next reading that is a ground speed is taken at once.
TEST_P(GpsGroundSpeedTest, AReadingThatIsNoGroundSpeedGivesTheAirDatasAndIsNotShown) {
    const GroundSpeedCase& row = GetParam();
    bench.panel().setToken(kTrueHeadingToken, 90.0);
    bench.adc.trueAirspeed = 240.0f;
    bench.adc.windDirection = 270.0f;
    bench.adc.windSpeed = 30.0f;
    fly(row.reading, false, 0.0f);
    EXPECT_EQ(gps().groundSpeedMeasured(), row.measured) << row.reading;
    // The fallback of 270 comes from a 240 kt true airspeed plus a 30 kt direct tailwind, because
    // a wind from 270 on a heading of 090 blows straight along the track.
    EXPECT_FLOAT_EQ(gps().groundSpeed, row.measured ? static_cast<float>(row.reading) : 270.0f)
        << row.reading;
    EXPECT_EQ(gpsGroundSpeed(bench.aircraft()).has_value(), row.measured) << row.reading;

    // With the air data also invalid, the ground speed keeps a finite earlier value instead of
    // taking on the NaN.
    bench.adc.trueAirspeed = std::numeric_limits<float>::quiet_NaN();
    fly(row.reading, false, 0.0f);
    EXPECT_TRUE(std::isfinite(gps().groundSpeed)) << "without air data the last speed stays";

    // Checks that a single valid reading restores the measured state, with no settling delay after
    // a rejected one.
    fly(180.0, false, 0.0f);
    EXPECT_TRUE(gps().groundSpeedMeasured());
    EXPECT_FLOAT_EQ(gps().groundSpeed, 180.0f);
}

INSTANTIATE_TEST_SUITE_P(GroundSpeeds, GpsGroundSpeedTest, testing::ValuesIn(kGroundSpeedCases));

// Position and heading tokens that are no reading leave the last position and tracks.
TEST_F(GpsTest, APositionOrHeadingThatIsNoReadingLeavesTheLastOne) {
    const auto setPosition = [this](double latitude, double longitude) {
        bench.panel().setToken(kLatitudeToken, latitude * 40007000.0 / 360.0);
        bench.panel().setToken(kLongitudeToken, longitude / 360.0 * std::ldexp(1.0, 48));
    };
    const struct {
        double latitude;
        double longitude;
        double heading;
    } cases[] = {{kNaN, 8.0, 90.0}, {47.0, kInfinity, 90.0}, {1e30, 8.0, 90.0},
                 {90.5, 8.0, 90.0}, {47.0, -180.5, 90.0},    {47.0, 8.0, kNaN},
                 {47.0, 8.0, 1e30}, {47.0, 8.0, -kInfinity}, {47.0, 8.0, 720.5}};
    // Each row first sets a good baseline of 46.5 / 7.5 with a true heading of 30, then feeds in
    // the bad value, so the expected values after a rejection are those baseline figures.
    for (const auto& row : cases) {
        setPosition(46.5, 7.5);
        bench.panel().setToken(kTrueHeadingToken, 30.0);
        bench.panel().setToken(kMagneticHeadingToken, 28.0);
        fly(250.0, false, 0.0f);
        setPosition(row.latitude, row.longitude);
        bench.panel().setToken(kTrueHeadingToken, row.heading);
        fly(250.0, false, 0.0f);
        // A rejected latitude or longitude discards the whole position, not just the bad
        // coordinate, so the latitude and longitude are checked together.
        const bool positionRead = row.latitude == 47.0 && row.longitude == 8.0;
        EXPECT_NEAR(gps().latitude, positionRead ? 47.0 : 46.5, 1e-9) << row.latitude;
        EXPECT_NEAR(gps().longitude, positionRead ? 8.0 : 7.5, 1e-9) << row.longitude;
        // The heading in these rows is valid except in the heading cases, where the true track
        // stays at the earlier value of 30. A heading of 720.5 is rejected outright rather than
        // being wrapped.
        EXPECT_FLOAT_EQ(gps().trueTrack, row.heading == 90.0 ? 90.0f : 30.0f) << row.heading;
    }
    // These are the inclusive limits: a latitude of -90, a longitude of 180 and a heading of 360,
    // which wraps to a track of 0.
    setPosition(-90.0, 180.0);
    bench.panel().setToken(kTrueHeadingToken, 360.0);
    fly(250.0, false, 0.0f);
    EXPECT_NEAR(gps().latitude, -90.0, 1e-9) << "the legal extremes are read";
    EXPECT_NEAR(gps().longitude, 180.0, 1e-9);
    EXPECT_FLOAT_EQ(gps().trueTrack, 0.0f);
}

// A GPS altitude that is no reading keeps the last; the lowest ground and the highest ceiling are
// taken.
TEST_F(GpsTest, AnAltitudeThatIsNoReadingKeepsTheLast) {
    const struct {
        double metres;
        double expected;
    } rows[] = {{kNaN, 3000.0},    {kInfinity, 3000.0}, {-kInfinity, 3000.0}, {1e30, 3000.0},
                {-500.01, 3000.0}, {25000.01, 3000.0},  {-500.0, -500.0},     {25000.0, 25000.0}};
    // The altitude is reset to 3000 before each row so that any rejected value shows up as 3000,
    // and the limits -500 and 25000 are both accepted.
    for (const auto& row : rows) {
        bench.panel().setVariable("GPS POSITION ALT", 0, 3000.0);
        bench.step();
        bench.panel().setVariable("GPS POSITION ALT", 0, row.metres);
        bench.step();
        EXPECT_DOUBLE_EQ(gps().gpsAltitude(), row.expected) << row.metres;
    }
}

struct PowerCase {
    const char* name;
    bool master2;
    bool bus2;
    bool unpowered;
};

const PowerCase kPowerCases[] = {
    {"MasterOnBusPowered", true, true, false},
    {"MasterOff", false, true, true},
    {"BusDead", true, false, true},
};

class GpsPowerTest : public GpsTest, public testing::WithParamInterface<PowerCase> {};

// The GPS needs both avionics master 2 and DC bus 2; master 1 is switched on in every row, so only
// these two inputs vary.
TEST_P(GpsPowerTest, RunsOnBus2BehindAvionicsMaster2) {
    const PowerCase& row = GetParam();
    setAvionicsMaster1(bench.network, true);
    setAvionicsMaster2(bench.network, row.master2);
    if (row.bus2) {
        bench.network.power({Electric::kDcBus1, Electric::kDcBus2});
    } else {
        bench.network.power({Electric::kDcBus1});
    }
    bench.step(2);
    EXPECT_EQ(gps().unpowered, row.unpowered);

    BusLoads loads;
    // When powered, the GPS puts a 5.0 load on DC bus 2 and none on bus 1. When unpowered it adds
    // no load at all.
    gps().addElectricLoad(bench.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], row.unpowered ? 0.0f : 5.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Power, GpsPowerTest, testing::ValuesIn(kPowerCases),
                         [](const testing::TestParamInfo<PowerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(GpsWithoutNeighboursTest, AnAircraftWithoutAirDataOrAttitudeGivesTheBareHeadings) {
    ModuleHarness module;
    module.startModule();
    Aircraft& aircraft = module.aircraft();
    // Slots 12, 13 and 9 are set to null, and the GPS must cope with their absence.
    System* ahrs = aircraft.systems[12];
    System* adc = aircraft.systems[13];
    System* electric = aircraft.systems[9];
    aircraft.systems[12] = nullptr;
    aircraft.systems[13] = nullptr;
    aircraft.systems[9] = nullptr;
    module.simulator.panel.setToken(kTrueHeadingToken, 270.0);
    module.simulator.step();
    // With those systems missing, the true track is the bare true heading token and the GPS
    // reports itself unpowered.
    EXPECT_FLOAT_EQ(aircraft.gps()->trueTrack, 270.0f);
    EXPECT_TRUE(aircraft.gps()->unpowered);
    // Puts the original pointers back so that the module ends up holding the same systems it
    // started with.
    aircraft.systems[12] = ahrs;
    aircraft.systems[13] = adc;
    aircraft.systems[9] = electric;
}

} // namespace
} // namespace tavi::test

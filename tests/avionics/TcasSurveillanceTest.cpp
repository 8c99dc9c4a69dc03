// The TCAS reading the stand-in simulator's traffic: sensitivity level, self-test, which
// objects it keeps, their geometry and when it scans.
#include "navdata/GcNav.h"
#include "platform/panel/TrafficSource.h"
#include "support/FlightScenario.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/TcasBench.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

class TcasTest : public testing::Test {
protected:
    // Returns the bench's TCAS by reference, so each check reads the live state left by the latest
    // step() or scan().
    Tcas& tcas() { return bench.tcas(); }

    // A fresh bench for every test, so traffic, clock and power start over. TransponderMode,
    // however, is a global that these tests assign directly.
    TcasBench bench;
};

// ---- Sensitivity level ----

struct LevelCase {
    // Used as the suffix of each instantiated test's name, so it must be unique and a valid test
    // identifier.
    const char* name;
    // Transponder mode written to the global TransponderMode before the step.
    int32_t mode;
    // Own radio altitude in feet; below 1000 ft it decides the level whatever the barometric
    // altitude is.
    double radioAltitude;
    double altitude;
    // Expected sensitivity level after one step.
    int32_t level;
    bool standby;
    bool taOnly;
};

// Rows sit on both sides of each boundary: 999/1000 ft radio, then 2349/2350, 4999/5000 and
// 41999/42000 ft barometric. In TA/RA that gives level 2 (TA only) below 1000 ft radio, then 3, 4,
// 5, 6 from 10000 ft, 7 from 20000 ft and 8 from 42000 ft. TA-only mode gives 2 at any altitude.
// The three other modes give level 1 with standby set.
const LevelCase kLevelCases[] = {
    {"TaRaBelow1000FtRadio", kTransponderTaRa, 999.0, 30000.0, 2, false, true},
    {"TaRaAt1000FtRadio", kTransponderTaRa, 1000.0, 2349.0, 3, false, false},
    {"TaRaAt2350Ft", kTransponderTaRa, 1000.0, 2350.0, 4, false, false},
    {"TaRaBelow5000Ft", kTransponderTaRa, 3000.0, 4999.0, 4, false, false},
    {"TaRaAt5000Ft", kTransponderTaRa, 3000.0, 5000.0, 5, false, false},
    {"TaRaAt10000Ft", kTransponderTaRa, 3000.0, 10000.0, 6, false, false},
    {"TaRaAt20000Ft", kTransponderTaRa, 3000.0, 20000.0, 7, false, false},
    {"TaRaBelow42000Ft", kTransponderTaRa, 3000.0, 41999.0, 7, false, false},
    {"TaRaAt42000Ft", kTransponderTaRa, 3000.0, 42000.0, 8, false, false},
    {"TaOnly", kTransponderTaOnly, 3000.0, 30000.0, 2, false, true},
    {"AtcAltitude", kTransponderAtcAltitude, 3000.0, 30000.0, 1, true, false},
    {"AtcOn", kTransponderAtcOn, 3000.0, 30000.0, 1, true, false},
    {"Standby", kTransponderStandby, 3000.0, 30000.0, 1, true, false},
};

class TcasLevelTest : public TcasTest, public testing::WithParamInterface<LevelCase> {};

// One step after setting the mode and both altitudes is enough for the level and the standby and
// TA-only flags to follow.
TEST_P(TcasLevelTest, TransponderModeAndOwnAltitudesSelectTheLevel) {
    const LevelCase& row = GetParam();
    TransponderMode = row.mode;
    bench.setOwnAltitude(row.altitude, row.radioAltitude);
    bench.step();
    EXPECT_EQ(tcas().sensitivityLevel(), row.level);
    EXPECT_EQ(tcas().standby(), row.standby);
    EXPECT_EQ(tcas().taOnly(), row.taOnly);
}

INSTANTIATE_TEST_SUITE_P(Levels, TcasLevelTest, testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcasTest, StandbyShowsNoTraffic) {
    // An intruder 5 nm ahead at the own altitude. The default mode scans it, so the table starts
    // with one record.
    bench.traffic().set(bench.intruder(7, 5.0, 0.0, 0.0));
    bench.scan();
    ASSERT_EQ(tcas().trafficCount, 1u);

    TransponderMode = kTransponderAtcAltitude;
    // The count is taken before the steps, so any scan during them would raise it.
    const int queries = bench.traffic().listQueries();
    // At 56 ms a step, 40 steps are 2240 ms, more than two scan periods. This is long enough for a
    // scan to show up if standby allowed one.
    bench.step(40);
    EXPECT_EQ(tcas().trafficCount, 0u);
    EXPECT_EQ(bench.traffic().listQueries(), queries) << "no scan in standby";
}

// ---- Self-test ----

TEST_F(TcasTest, SelfTestRunsFiveSecondsAtLevelThreeEvenInStandby) {
    // Standby is set first to show that a self-test overrides it.
    TransponderMode = kTransponderStandby;
    bench.step();
    ASSERT_TRUE(tcas().standby());

    tcas().startSelfTest(bench.aircraft());
    // Start time in bench milliseconds, used to measure how long the test runs.
    const uint32_t start = bench.now();
    bench.step();
    EXPECT_TRUE(tcas().selfTest());
    // During the self-test the level is 3 and standby reads false, even though the transponder is
    // still in standby.
    EXPECT_EQ(tcas().sensitivityLevel(), 3);
    EXPECT_FALSE(tcas().standby());

    // The 6000 ms bound stops the loop if the self-test never ends.
    while (tcas().selfTest() && bench.now() - start < 6000) {
        bench.step();
    }
    // The test must end after more than 4999 ms but within one 56 ms step of that. Afterwards the
    // TCAS falls back to the standby level 1.
    EXPECT_GT(bench.now() - start, 4999u);
    EXPECT_LE(bench.now() - start, 4999u + 56u);
    EXPECT_EQ(tcas().sensitivityLevel(), 1);
    EXPECT_TRUE(tcas().standby());
}

TEST_F(TcasTest, SelfTestNeedsRadioSideOnePowerAndAPressWithoutItEndsTheTest) {
    // With the bench's default power, a press starts the self-test.
    tcas().startSelfTest(bench.aircraft());
    bench.step();
    ASSERT_TRUE(tcas().selfTest());

    // Switching avionics master 1 off takes away radio side 1's power.
    setAvionicsMaster1(bench.bench.network, false);
    bench.step();
    tcas().startSelfTest(bench.aircraft());
    // A test was running before the power loss; after the unpowered step and a press, selfTest()
    // must read false.
    EXPECT_FALSE(tcas().selfTest());

    setAvionicsMaster1(bench.bench.network, true);
    // Bus 3 is left out of the powered list. So even with master 1 back on, the press must still
    // fail.
    bench.bench.network.power({0, 1, 2, 4, 5, 6, 7, 8, 9});
    bench.step();
    tcas().startSelfTest(bench.aircraft());
    EXPECT_FALSE(tcas().selfTest()) << "essential bus 1 feeds radio side 1";
}

// ---- Which objects are targets ----

struct OfflineCase {
    const char* name;
    // Marks the object as the simulator's user aircraft.
    bool isUser;
    // Combustion of engines one and two; only engine one counts in the rows below.
    bool engine1;
    bool engine2;
    // Height above ground in feet. Below 50 ft the object counts as on the ground.
    double heightAboveGround;
    bool ignored;
    bool onGround;
};

// Expected filtering of offline traffic. The user aircraft, a stopped engine one and 49 ft AGL are
// ignored. A stopped engine two alone and exactly 50 ft are not. Only the 49 ft row is flagged on
// the ground.
const OfflineCase kOfflineCases[] = {
    {"Airborne", false, true, true, 5000.0, false, false},
    {"UserAircraft", true, true, true, 5000.0, true, false},
    {"EngineOneStopped", false, false, true, 5000.0, true, false},
    {"OnlyEngineTwoStopped", false, true, false, 5000.0, false, false},
    {"Below50FtAboveGround", false, true, true, 49.0, true, true},
    {"At50FtAboveGround", false, true, true, 50.0, false, false},
};

class TcasOfflineTest : public TcasTest, public testing::WithParamInterface<OfflineCase> {};

TEST_P(TcasOfflineTest, SimulatorTrafficIsATargetWhenRunningAndAirborne) {
    const OfflineCase& row = GetParam();
    // Arguments appear to be id, range in nm, bearing in degrees and height in feet relative to
    // the own aircraft. The optional tail is heading, ground speed and vertical speed, as the
    // geometry tests use it.
    sim::TrafficObject object = bench.intruder(7, 5.0, 45.0, 1000.0);
    object.isUser = row.isUser;
    object.engineCombustion = {row.engine1, row.engine2};
    object.heightAboveGround = row.heightAboveGround;
    bench.traffic().set(object);
    bench.scan();
    const TcasTraffic* record = bench.record(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ignored, row.ignored);
    EXPECT_EQ(record->onGround, row.onGround);
    // Offline traffic is not marked new on its first scan, unlike online traffic.
    EXPECT_FALSE(record->isNew);
}

INSTANTIATE_TEST_SUITE_P(Filters, TcasOfflineTest, testing::ValuesIn(kOfflineCases),
                         [](const auto& info) { return std::string(info.param.name); });

class TcasOnlineTest : public TcasTest {
protected:
    // Online traffic reports no speeds of its own. The TCAS derives them from successive
    // positions, and a first sighting is new and ignored.
    TcasOnlineTest() { bench.traffic().setOnline(true); }
};

TEST_F(TcasOnlineTest, SpeedsComeFromTheMovementBetweenScans) {
    bench.traffic().set(bench.intruder(7, 5.0, 0.0, 2000.0));
    bench.scan();
    const TcasTraffic* first = bench.record(7);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isNew);
    EXPECT_TRUE(first->ignored) << "ignored on its first scan";
    // With no earlier position there is nothing to derive a speed from, so both speeds read zero.
    EXPECT_EQ(first->verticalSpeed, 0.0);
    EXPECT_EQ(first->groundSpeed, 0.0);

    sim::TrafficObject* object = bench.traffic().find(7);
    const double fromLatitude = object->latitude;
    // 0.1/60 degree of latitude is 0.1 arc minute, about 0.1 nm north. The intruder also climbs 50
    // ft.
    object->latitude += 0.1 / 60.0;
    object->altitude += 50.0;
    const uint32_t before = tcas().lastScanTime();
    bench.scan();
    const TcasTraffic* second = bench.record(7);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isNew);
    EXPECT_FALSE(second->ignored);
    // The elapsed time is taken from the TCAS's own scan stamps rather than assumed to be one
    // second.
    const double seconds = (tcas().lastScanTime() - before) / 1000.0;
    EXPECT_NEAR(second->verticalSpeed, 50.0 * 60.0 / seconds, 1e-6)
        << "the change over the time between the scans";
    EXPECT_NEAR(second->groundSpeed,
                GcNav::distanceBetween(fromLatitude, object->longitude, object->latitude,
                                       object->longitude) *
                    3600.0 / seconds,
                1e-6);
    // About 0.1 nm in about one second gives roughly 360 kt, so this also pins the scan interval
    // near a second.
    EXPECT_NEAR(second->groundSpeed, 360.0, 10.0);
}

// The rate comes from the exact altitudes, not from the table's 25-ft steps.
TEST_F(TcasOnlineTest, LevelTrafficReadsNoVerticalSpeedAndAStepReadsItsOwnRate) {
    // 2012 ft above an own altitude of 10000 ft puts the intruder at 12012 ft. Three scans let the
    // derived vertical speed settle at zero for level flight.
    bench.traffic().set(bench.intruder(7, 5.0, 0.0, 2012.0));
    bench.scans(3);
    const TcasTraffic* record = bench.record(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->verticalSpeed, 0.0);
    // The intruder moves from 12012 to 12020 ft. The table's 25-ft values go from 12000 to 12025,
    // a 25-ft step, but the rate must reflect only the 8 ft actually climbed (about 480 fpm over
    // one second).
    bench.traffic().find(7)->altitude += 8.0;
    const uint32_t before = tcas().lastScanTime();
    bench.scan();
    const double seconds = (tcas().lastScanTime() - before) / 1000.0;
    EXPECT_EQ(std::fmod(bench.record(7)->altitude, 25.0), 0.0) << "the table keeps 25-ft steps";
    EXPECT_NEAR(bench.record(7)->verticalSpeed, 8.0 * 60.0 / seconds, 1e-6);
}

TEST_F(TcasOnlineTest, TheReportedAltitudeFollowsTheOwnAltimeterReference) {
    // The own pressure altitude is set 300 ft above the own altitude of 10000 ft. The reported
    // altitude of the intruder shifts by that same 300 ft.
    bench.bench.adc.pressureAltitude = 10300.0f;
    bench.traffic().set(bench.intruder(7, 5.0, 0.0, 2000.0));
    bench.scan();
    const TcasTraffic* record = bench.record(7);
    ASSERT_NE(record, nullptr);
    // Geometric altitude 10000 + 2000 = 12000 ft; the reported altitude is 12300 ft, shown as 123
    // hundreds.
    EXPECT_DOUBLE_EQ(record->altitude, 12000.0);
    EXPECT_DOUBLE_EQ(record->reportedAltitude, 12300.0);
    EXPECT_EQ(record->altitudeHundreds, 123);
}

struct NameCase {
    const char* name;
    // nullopt stands for a source that gives no name for the object.
    std::optional<std::string> objectName;
    bool ignored;
};

// The rows show the exact client names matched regardless of case, and a leading '*' marks an
// ignored object. A longer name that merely starts with a client name, an ordinary callsign and a
// missing name are kept.
const NameCase kNameCases[] = {
    {"SquawkBoxInLowerCase", "squawkbox", true},
    {"Fwinn", "FWINN", true},
    {"FsInn", "fsinn", true},
    {"IvAp", "IVAP", true},
    {"Asterisk", "*ATC", true},
    {"ClientNameWithMore", "SquawkBoxX", false},
    {"Callsign", "DLH123", false},
    {"NoName", std::nullopt, false},
};

class TcasNameTest : public TcasOnlineTest, public testing::WithParamInterface<NameCase> {};

TEST_P(TcasNameTest, TheNetworkClientsOwnObjectsAreIgnored) {
    sim::TrafficObject object = bench.intruder(7, 5.0, 0.0, 2000.0);
    object.name = GetParam().objectName;
    bench.traffic().set(object);
    // Two scans are needed because an online object is ignored on its first scan whatever its
    // name.
    bench.scans(2);
    const TcasTraffic* record = bench.record(7);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ignored, GetParam().ignored);
}

INSTANTIATE_TEST_SUITE_P(Names, TcasNameTest, testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcasOnlineTest, TheOwnAircraftAndTrafficOnTheGroundAreIgnored) {
    // Intruder 7 sits 0.005 nm away and 5 ft off, inside 0.01 nm and 10 ft, so it is taken as the
    // own aircraft. Intruder 8 at 0.02 nm is not.
    bench.traffic().set(bench.intruder(7, 0.005, 0.0, 5.0));
    bench.traffic().set(bench.intruder(8, 0.02, 0.0, 5.0));
    bench.scans(2);
    ASSERT_NE(bench.record(7), nullptr);
    EXPECT_TRUE(bench.record(7)->ignored) << "within 0.01 nm and 10 ft: the own aircraft";
    EXPECT_FALSE(bench.record(8)->ignored);

    bench.setOwnAltitude(1000.0, 1750.0);
    // Ground elevation 500 ft under an own altitude of 1000 ft.
    bench.bench.adc.groundElevation = 500.0f;
    bench.traffic().set(bench.intruder(8, 3.0, 0.0, -140.0));
    // At 139 ft below, intruder 9 is at 861 ft, 361 ft above the field, just outside the 360 ft
    // band that makes intruder 8 (at 860 ft) count as on the ground.
    bench.traffic().set(bench.intruder(9, 3.0, 90.0, -139.0));
    bench.scans(2);
    EXPECT_TRUE(bench.record(8)->onGround) << "860 ft: within 360 ft of the field";
    EXPECT_TRUE(bench.record(8)->ignored);
    EXPECT_FALSE(bench.record(9)->onGround);
}

// ---- Geometry ----

TEST_F(TcasTest, GeometryOfTwoIntruders) {
    bench.setOwnTrueHeading(90.0);
    bench.setOwnGroundSpeed(300.0);
    // Applies the own heading and speed before traffic is added, so the scan uses them.
    bench.beforeScan();
    // 5 nm due east and 500 ft above, flying west at 200 kt and descending at 1000 fpm. Against
    // the own 300 kt eastbound, the closure is 500 kt, so tau = 5/500 h = 36 s. The vertical gap
    // of 500 ft closes at 1000 fpm in 30 s. At tau the intruder is 500 − 1000·36/60 = −100 ft
    // relative.
    bench.traffic().set(bench.intruder(7, 5.0, 90.0, 500.0, 270.0, 200.0, -1000.0));
    // 3 nm behind and 1000 ft below, flying east at 200 kt against the own 300 kt. The range opens
    // at 100 kt, so tau = −3/100 h = −108 s.
    bench.traffic().set(bench.intruder(8, 3.0, 270.0, -1000.0, 90.0, 200.0, 0.0));
    bench.scan();

    const TcasTraffic* ahead = bench.record(7);
    ASSERT_NE(ahead, nullptr);
    EXPECT_NEAR(ahead->east, 5.0, 0.01);
    EXPECT_NEAR(ahead->north, 0.0, 0.01);
    EXPECT_NEAR(ahead->range, 5.0, 0.01);
    EXPECT_NEAR(ahead->bearing, 90.0, 0.01);
    EXPECT_NEAR(ahead->tau, 36.0, 0.2) << "5 nm closing at 500 kt";
    EXPECT_NEAR(ahead->verticalTau, 30.0, 0.1) << "500 ft closing at 1000 fpm";
    EXPECT_NEAR(ahead->predictedSeparation, -100.0, 5.0) << "it passes 100 ft below";
    EXPECT_EQ(ahead->relativeAltitudeHundreds, 5);
    // 10500 ft absolute, shown as 105 hundreds.
    EXPECT_EQ(ahead->altitudeHundreds, 105);

    const TcasTraffic* behind = bench.record(8);
    ASSERT_NE(behind, nullptr);
    EXPECT_NEAR(behind->bearing, 270.0, 0.01);
    EXPECT_NEAR(behind->tau, -108.0, 0.5) << "the own aircraft pulls away at 100 kt";
    EXPECT_LT(behind->verticalTau, 0.0) << "level at 1000 ft below: never co-altitude";
    // With no vertical closure the predicted separation stays at the current −1000 ft.
    EXPECT_DOUBLE_EQ(behind->predictedSeparation, -1000.0);
}

// An own heading that is no reading keeps the last, so an intruder ahead keeps closing at
// 500 kt; a heading a turn past the circle is still one.
TEST(TcasOwnHeadingTest, AnOwnHeadingThatIsNoReadingKeepsTheLast) {
    const struct {
        double heading;
        double tau;
    } rows[] = {{std::nan(""), 36.0}, {HUGE_VAL, 36.0}, {-HUGE_VAL, 36.0}, {1e30, 36.0},
                {720.5, 36.0},        {-360.5, 36.0},   {450.0, 36.0},     {270.0, -180.0}};
    for (const auto& row : rows) {
        // A fresh bench per row, so a heading kept from one row cannot leak into the next.
        TcasBench bench;
        bench.setOwnTrueHeading(90.0);
        bench.setOwnGroundSpeed(300.0);
        bench.beforeScan();
        bench.traffic().set(bench.intruder(7, 5.0, 90.0, 500.0, 270.0, 200.0, -1000.0));
        // The heading changes only after the first setup, so the scan sees the new reading against
        // an earlier one of 90°.
        bench.setOwnTrueHeading(row.heading);
        bench.scan();
        const TcasTraffic* ahead = bench.record(7);
        ASSERT_NE(ahead, nullptr);
        EXPECT_NEAR(ahead->tau, row.tau, 0.5) << row.heading;
    }
}

// An intruder's reading that is no reading makes it no target for the scan and keeps its value of
// the last scan, so nothing past its range reaches the advisories or the traffic display; the
// legal extremes are taken. The intruder stands still. The simulator lists traffic by its range
// from the own aircraft, so a position that is no number never comes to the TCAS; one just past
// the pole or the antimeridian, near the own aircraft, does.
TEST(TcasTrafficReadingTest, AnIntruderWhoseReadingIsNoReadingIsNoTarget) {
    const struct {
        // Member pointer to the simulator reading that gets the bad value.
        double sim::TrafficObject::*reading;
        // Record field that must keep its previous scan's value when the reading is rejected; null
        // where no single field is checked.
        double TcasTraffic::*kept;
        double pastTheRange;
        // Must be accepted. In several rows it sits at the opposite end of the range from
        // pastTheRange, so both limits are exercised.
        double legalExtreme;
        bool position = false;
        double ownLatitude = 0.0;
        double ownLongitude = 0.0;
        // For the position rows the bearing points the intruder toward the pole or the
        // antimeridian, so a small step takes its reading past the limit while it stays near the
        // own aircraft.
        double bearing = 90.0;
    } fields[] = {
        {&sim::TrafficObject::latitude, &TcasTraffic::latitude, 90.01, 90.0, true, 89.9, 0.0,
         180.0},
        {&sim::TrafficObject::longitude, &TcasTraffic::longitude, 180.01, 180.0, true, 60.0, 179.95,
         270.0},
        {&sim::TrafficObject::altitude, &TcasTraffic::exactAltitude, 100000.1, -2000.0},
        {&sim::TrafficObject::indicatedAltitude, &TcasTraffic::reportedAltitude, -2000.1, 1e5},
        {&sim::TrafficObject::trueHeading, &TcasTraffic::trueHeading, 720.1, -360.0},
        {&sim::TrafficObject::groundSpeed, &TcasTraffic::groundSpeed, 2000.1, 2000.0},
        {&sim::TrafficObject::verticalSpeed, &TcasTraffic::verticalSpeed, -60000.1, 60000.0},
        {&sim::TrafficObject::heightAboveGround, nullptr, 100000.1, 100000.0},
    };
    for (const auto& field : fields) {
        std::vector<double> values = {field.pastTheRange, field.legalExtreme};
        if (!field.position) {
            // Only non-position readings get NaN, the infinities and 1e30.
            values.insert(values.end(), {kNaN, kInfinity, -kInfinity, 1e30});
        }
        TcasBench bench;
        if (field.position) {
            bench.setOwnPosition(field.ownLatitude, field.ownLongitude);
        }
        bench.setOwnTrueHeading(90.0);
        bench.setOwnGroundSpeed(300.0);
        bench.beforeScan();
        const sim::TrafficObject read = bench.intruder(7, 5.0, field.bearing, 500.0, 270.0);
        for (const double value : values) {
            // Each value starts from a scan of the clean object, so before holds a good reading to
            // compare against.
            sim::TrafficObject object = read;
            bench.traffic().set(object);
            bench.scan();
            ASSERT_NE(bench.record(7), nullptr);
            const TcasTraffic before = *bench.record(7);
            object.*field.reading = value;
            bench.traffic().set(object);
            bench.scan();
            const TcasTraffic* record = bench.record(7);
            ASSERT_NE(record, nullptr) << value;
            // Only the legal extreme may leave the intruder a target; every other value makes it
            // ignored for that scan.
            const bool legal = value == field.legalExtreme;
            EXPECT_EQ(record->ignored, !legal) << value;
            if (!legal && field.kept) {
                EXPECT_EQ(record->*field.kept, before.*field.kept) << value;
            }
            // Whatever the input, every number shown for the intruder stays finite.
            for (const double shown :
                 {record->latitude, record->longitude, record->altitude, record->reportedAltitude,
                  record->trueHeading, record->groundSpeed, record->verticalSpeed, record->range,
                  record->bearing, record->tau, record->verticalTau, record->predictedSeparation}) {
                EXPECT_TRUE(std::isfinite(shown)) << value;
            }
        }
    }
}

struct RoundingCase {
    // Height relative to the own aircraft at 10000 ft.
    double height;
    // Absolute value given to the object's indicatedAltitude.
    double reportedAltitude;
    double altitude;
    int32_t relativeAltitudeHundreds;
    int32_t altitudeHundreds;
};

// The own aircraft at 10000 ft.
const RoundingCase kRoundingCases[] = {
    {12.4, 10012.4, 10000.0, 0, 100},  {12.5, 10050.0, 10025.0, 0, 101},
    {149.0, 10149.0, 10150.0, 1, 101}, {150.0, 10150.0, 10150.0, 2, 102},
    {-150.0, -50.0, 9850.0, -2, -1},   {-12.5, -49.0, 10000.0, 0, 0},
};

TEST_F(TcasTest, AltitudesRoundTo25FeetAndHundredsHalfAwayFromZero) {
    // Ids are handed out in row order and read back in the same order, so each record pairs with
    // its row; all intruders go through one scan.
    uint32_t id = 1;
    for (const RoundingCase& row : kRoundingCases) {
        sim::TrafficObject object = bench.intruder(id++, 5.0, 0.0, row.height);
        object.indicatedAltitude = row.reportedAltitude;
        bench.traffic().set(object);
    }
    bench.scan();
    id = 1;
    for (const RoundingCase& row : kRoundingCases) {
        const TcasTraffic* record = bench.record(id++);
        ASSERT_NE(record, nullptr);
        EXPECT_DOUBLE_EQ(record->altitude, row.altitude) << row.height;
        EXPECT_EQ(record->relativeAltitudeHundreds, row.relativeAltitudeHundreds) << row.height;
        EXPECT_EQ(record->altitudeHundreds, row.altitudeHundreds) << row.reportedAltitude;
        EXPECT_DOUBLE_EQ(record->reportedAltitude, 25.0 * std::round(row.reportedAltitude / 25.0))
            << row.reportedAltitude;
    }
}

TEST_F(TcasTest, StillGeometryGivesFiniteTimes) {
    bench.setOwnTrueHeading(0.0);
    bench.setOwnGroundSpeed(0.0);
    bench.beforeScan();
    // Level at the own altitude, abeam, standing still like the own aircraft.
    bench.traffic().set(bench.intruder(7, 0.5, 90.0, 0.0));
    // Right over the own position.
    bench.traffic().set(bench.intruder(8, 0.0, 0.0, 600.0, 0.0, 0.0, -600.0));
    bench.scan();

    const TcasTraffic* abeam = bench.record(7);
    ASSERT_NE(abeam, nullptr);
    // Co-altitude and no vertical speed: the separation is 0 and so is the vertical tau.
    EXPECT_DOUBLE_EQ(abeam->predictedSeparation, 0.0) << "co-altitude stays co-altitude";
    EXPECT_DOUBLE_EQ(abeam->verticalTau, 0.0);

    const TcasTraffic* above = bench.record(8);
    ASSERT_NE(above, nullptr);
    EXPECT_DOUBLE_EQ(above->range, 0.0);
    EXPECT_DOUBLE_EQ(above->tau, 0.0);
    EXPECT_DOUBLE_EQ(above->predictedSeparation, 600.0);
    // The range is 0, so tau is 0 and the predicted separation is today's 600 ft. 600 ft closing
    // at 600 fpm gives a vertical tau of 60 s.
    EXPECT_NEAR(above->verticalTau, 60.0, 1e-9);
}

// Flying alongside 1 nm abeam at the own speed, 100 ft above: nothing closes, and a climb of
// 1 fpm changes no prediction by more than a foot.
TEST_F(TcasTest, ParallelTrafficDoesNotCloseAndItsPredictionsStayBounded) {
    bench.setOwnTrueHeading(0.0);
    bench.setOwnGroundSpeed(300.0);
    bench.beforeScan();
    // Both aircraft fly north at 300 kt, 1 nm apart and 100 ft apart, so the range never changes.
    bench.traffic().set(bench.intruder(7, 1.0, 90.0, 100.0, 0.0, 300.0, 0.0));
    std::vector<double> separations;
    for (const double verticalSpeed : {0.0, 1.0}) {
        // At 1 fpm the 100 ft gap would take 6000 s to close; the vertical tau must be finite and
        // the prediction must move by less than a foot.
        bench.setOwnVerticalSpeed(verticalSpeed);
        bench.scan();
        const TcasTraffic* record = bench.record(7);
        ASSERT_NE(record, nullptr);
        EXPECT_LT(record->tau, 0.0) << "not closing";
        EXPECT_TRUE(std::isfinite(record->verticalTau));
        separations.push_back(record->predictedSeparation);
    }
    EXPECT_NEAR(separations[0], 100.0, 1.0);
    EXPECT_NEAR(separations[1], separations[0], 1.0);
    // Further scans must raise neither a traffic nor a resolution advisory for this geometry.
    bench.scans(5);
    EXPECT_TRUE(tcas().taSet().empty());
    EXPECT_TRUE(tcas().raSet().empty());
}

// The self-test's resolution-advisory target has id 4; a real threat under that id afterwards
// starts its confirmation as other traffic.
TEST_F(TcasTest, AnObjectWithATestTargetsIdInheritsNothingFromIt) {
    TransponderMode = kTransponderTaRa;
    bench.setOwnTrueHeading(0.0);
    bench.setOwnGroundSpeed(0.0);
    bench.scan();
    tcas().startSelfTest(bench.aircraft());
    bench.scan();
    // The self-test's resolution-advisory target sits in slot 3 of the table.
    ASSERT_EQ(tcas().traffic[3].threatLevel, kTcasResolutionAdvisory);
    // A real intruder under the same id 4: 3.5 nm ahead, closing at 480 kt against a still own
    // aircraft. That gives tau = 3.5/480 h ≈ 26 s.
    bench.traffic().set(bench.intruder(4, 3.5, 0.0, 0.0, 180.0, 480.0));
    while (tcas().selfTest()) {
        bench.step();
    }
    bench.scan();
    const TcasTraffic* record = bench.record(4);
    ASSERT_NE(record, nullptr);
    ASSERT_LT(record->tau, 30.0);
    EXPECT_EQ(record->threatLevel, kTcasOtherTraffic);
    // The condition time is reset to this scan, so its confirmation starts from scratch.
    EXPECT_EQ(record->conditionSince, bench.now());
    EXPECT_TRUE(tcas().raSet().empty());
}

// ---- Scans ----

TEST_F(TcasTest, ScansAboutOnceASecondOfTickCountEvenWhilePaused) {
    bench.scan();
    int queries = bench.traffic().listQueries();
    // 17 steps of 56 ms are 952 ms, short of a second, so no new scan yet.
    bench.step(17);
    EXPECT_EQ(bench.traffic().listQueries(), queries) << "952 ms after the scan";
    // The 18th step reaches 1008 ms and triggers one scan.
    bench.step();
    EXPECT_EQ(bench.traffic().listQueries(), queries + 1) << "1008 ms after the scan";

    bench.bench.pause(true);
    // One step after pausing, so the frozen time is taken from a paused frame.
    bench.step();
    const uint32_t pausedAt = bench.now();
    queries = bench.traffic().listQueries();
    // 36 steps are about 2016 ms of tick count. Sim time stays frozen, yet two scans still happen.
    bench.step(36);
    EXPECT_EQ(bench.now(), pausedAt);
    EXPECT_EQ(bench.traffic().listQueries(), queries + 2);
}

TEST_F(TcasTest, TheTableFollowsTheListedObjects) {
    for (uint32_t id = 1; id <= 3; ++id) {
        // Intruders at 2, 4 and 6 nm.
        bench.traffic().set(bench.intruder(id, 2.0 * id, 0.0, 0.0));
    }
    // 121 nm is beyond the 120 nm search range, so it never enters the table.
    bench.traffic().set(bench.intruder(4, 121.0, 0.0, 0.0));
    bench.scan();
    EXPECT_EQ(tcas().trafficCount, 3u) << "beyond 120 nm";

    bench.traffic().remove(1);
    bench.traffic().remove(3);
    bench.scan();
    EXPECT_EQ(tcas().trafficCount, 1u);
    // The survivor moves to slot 0 and the freed slots are cleared to id 0. The previous table
    // still holds the three earlier records.
    EXPECT_EQ(tcas().traffic[0].id, 2u);
    EXPECT_EQ(tcas().traffic[1].id, 0u);
    EXPECT_EQ(tcas().traffic[2].id, 0u);
    EXPECT_EQ(tcas().previousTrafficCount(), 3u);
    EXPECT_EQ(tcas().previousTraffic()[2].id, 3u);
}

TEST_F(TcasTest, UnknownPositionInTheFirstTenSecondsIsNotScanned) {
    // A position of exactly 0,0 is treated as unknown during the first ten seconds.
    bench.setOwnPosition(0.0, 0.0);
    bench.traffic().set(bench.intruder(7, 1.0, 0.0, 0.0));
    while (bench.now() < 9900) {
        bench.step();
    }
    EXPECT_EQ(tcas().trafficCount, 0u);
    // About 9900/56 ≈ 176 frames, each querying the list without taking a scan.
    EXPECT_GT(bench.traffic().listQueries(), 100) << "tried every frame";
    // Four more steps (224 ms) cross 10000 ms, after which the intruder is scanned.
    bench.step(4);
    EXPECT_EQ(tcas().trafficCount, 1u);
}

// The transponder mode that a test sets goes back to STANDBY, as the module loads it.
struct TransponderModeGuard {
    // TransponderMode is a global that tests without a bench set directly, so the guard puts it
    // back to standby on scope exit.
    explicit TransponderModeGuard(int32_t mode) { TransponderMode = mode; }
    ~TransponderModeGuard() { TransponderMode = kTransponderStandby; }
};

TEST(TcasInterfaceTest, WithoutTheTrafficInterfaceNothingAdvancesUntilItComes) {
    // Declared before the module so the mode is restored only after the module is gone.
    const TransponderModeGuard taRa(kTransponderTaRa);
    ModuleHarness module;
    // A null interface means no traffic provider at all.
    module.simulator.panel.setInterface(platform::kTrafficInterfaceName, nullptr);
    module.startModule();
    module.simulator.stepSeconds(2.0);
    Tcas& tcas = *module.aircraft().tcas();
    EXPECT_EQ(tcas.trafficSource(), nullptr);
    EXPECT_FALSE(tcas.started());
    EXPECT_EQ(tcas.sensitivityLevel(), 1);

    module.simulator.panel.setInterface(
        platform::kTrafficInterfaceName,
        static_cast<platform::TrafficSourceProvider*>(&module.simulator.traffic));
    module.simulator.traffic.setSourceAvailable(false);
    module.simulator.stepSeconds(2.0);
    // A provider whose source is unavailable leaves the TCAS unstarted as well.
    EXPECT_EQ(tcas.trafficSource(), nullptr) << "the provider has no source";
    EXPECT_FALSE(tcas.started());

    module.simulator.traffic.setSourceAvailable(true);
    // One frame after the source appears is enough to pick it up and start.
    module.simulator.step();
    EXPECT_EQ(tcas.trafficSource(), &module.simulator.traffic);
    EXPECT_TRUE(tcas.started());
    // Matches the row for TA/RA below 1000 ft radio altitude: level 2.
    EXPECT_EQ(tcas.sensitivityLevel(), 2) << "TA/RA on the ground";
}

// A source that claims more objects than the table holds.
class OvercountingSource final : public platform::TrafficSource,
                                 public platform::TrafficSourceProvider {
public:
    // Hands itself out as the source for any name.
    platform::TrafficSource* trafficSource(const char*) override { return this; }
    uint32_t variableId(const char*) override { return 1; }
    uint32_t unitId(const char*) override { return 1; }
    // Writes exactly maxCount ids (1..maxCount) but returns 40 more, so the caller must clamp to
    // what it asked for.
    uint32_t objectsWithin(double, uint32_t maxCount, uint32_t* ids) override {
        for (uint32_t i = 0; i < maxCount; ++i) {
            ids[i] = i + 1;
        }
        return maxCount + 40;
    }
    // Writes nothing into the value buffer.
    void readVariable(uint32_t, uint32_t, uint32_t, double*, uint32_t) override {}
    bool isOnlineTraffic() override { return false; }
    std::optional<std::string> objectName(uint32_t) override { return std::nullopt; }
};

// The source is the simulator's from the first frame, as a real traffic interface would be.
TEST(TcasSourceTest, ASourceClaimingMoreObjectsThanAskedFillsTheTableOnly) {
    OvercountingSource source;
    FlightScenario flight;
    // The provider is installed before the flight starts, so it is in place from the first frame.
    flight.simulator().panel.setInterface(platform::kTrafficInterfaceName,
                                          static_cast<platform::TrafficSourceProvider*>(&source));
    flight.startInFlight(47.0, 8.0, 10000.0, 0.0, 250.0);
    const TransponderModeGuard taRa(kTransponderTaRa);
    flight.fly(3.0);
    const Tcas& tcas = *flight.aircraft().tcas();
    EXPECT_EQ(tcas.trafficSource(), &source);
    // The table fills exactly to its capacity despite the inflated count.
    EXPECT_EQ(tcas.trafficCount, Tcas::kMaxTraffic);
}

// ---- Power ----

TEST_F(TcasTest, HangsOnThe115VacBusAndKeepsItsTableWithoutPower) {
    BusLoads loads;
    // The load appears only on bus 9, at 2.0; every other bus reads zero.
    tcas().addElectricLoad(bench.aircraft(), loads);
    for (int bus = 0; bus < kBusCount; ++bus) {
        EXPECT_FLOAT_EQ(loads[bus], bus == 9 ? 2.0f : 0.0f) << bus;
    }

    bench.traffic().set(bench.intruder(7, 5.0, 0.0, 0.0));
    bench.scan();
    ASSERT_EQ(tcas().trafficCount, 1u);
    // Bus 9 is left out of the powered list, leaving the TCAS without power.
    bench.bench.network.power({0, 1, 2, 3, 4, 5, 6, 7, 8});
    // Added while unpowered, so it must not appear until power returns.
    bench.traffic().set(bench.intruder(8, 6.0, 0.0, 0.0));
    const int queries = bench.traffic().listQueries();
    bench.step(40);
    EXPECT_TRUE(tcas().unpowered());
    EXPECT_EQ(bench.traffic().listQueries(), queries);
    // The table keeps its one record through the outage rather than being cleared.
    EXPECT_EQ(tcas().trafficCount, 1u) << "the table keeps what it had";

    // Bus 9 alone is enough to power the TCAS again, and the next scan picks up both intruders.
    bench.bench.network.power({9});
    bench.scan();
    EXPECT_FALSE(tcas().unpowered());
    EXPECT_EQ(tcas().trafficCount, 2u);
}

} // namespace
} // namespace tavi::test

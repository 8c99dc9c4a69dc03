// Stations of the navigation database, heard by the stand-in's receivers, as the module's radios
// read them.
#include "sim/Geodesy.h"
#include "support/NavFixtureFiles.h"
#include "support/RadioScenario.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using sim::destination;
using sim::GeoPoint;

// Each frequency is paired with the station position that follows it. The tests place the aircraft
// relative to these positions and read back idents and bearings, so each position stands for the
// station that its frequency tunes.
constexpr int32_t kVtxFrequency = 0x01123000;
constexpr GeoPoint kVtx{46.9, 8.4};
constexpr int32_t kIaalFrequency = 0x01103000;
constexpr GeoPoint kIaalAntenna{47.0, 8.035};
constexpr int32_t kAbFrequency = 0x03750000;
constexpr GeoPoint kAb{47.05, 8.1};
// The region's variation, east.
constexpr double kVariation = 1.5;

class ReceivedStationTest : public RadioScenario {
protected:
    // The database is written into the module's folder before any test tunes a radio, so every
    // frequency the tests set can be looked up in it.
    ReceivedStationTest() { writeRegionDatabase(module.folder.path()); }

    // Writes the own position and heading into the panel tokens. The magnetic heading is derived
    // as true heading minus the east variation; for example, true 270 gives 268.5.
    void placeAt(GeoPoint position, double altitudeFeet, double trueHeading) {
        panel().setToken(kLatitudeToken, position.latitude * 40007000.0 / 360.0);
        panel().setToken(kLongitudeToken, position.longitude / 360.0 * 281474976710656.0);
        panel().setToken(kAltitudeToken, altitudeFeet * 0.3048);
        panel().setToken(kTrueHeadingToken, trueHeading);
        panel().setToken(kMagneticHeadingToken, trueHeading - kVariation);
        panel().setToken(kMagneticVariationToken, kVariation);
    }
};

// 10 nm out on VTX's radial 095 at 10,000 ft, course 090 selected.
TEST_F(ReceivedStationTest, ATunedVorReachesTheRadioReadouts) {
    // destination takes a true bearing, so 95 + 1.5 = 96.5 true from VTX lies on the magnetic
    // radial 095. Heading 270 true points the aircraft back toward the station.
    placeAt(destination(kVtx, 95.0 + kVariation, 10.0), 10000.0, 270.0);
    unit(1).setNavActive(kVtxFrequency);
    unit(1).setCourse(90);
    step(2);

    const RadioUnit& nav1 = unit(1);
    EXPECT_NE(nav1.navSignal(), 0);
    EXPECT_TRUE(nav1.hasNav());
    EXPECT_FALSE(nav1.hasLocalizer());
    EXPECT_NEAR(nav1.radial(), 95.0, 0.01);
    EXPECT_EQ(nav1.toFrom(), RadioUnit::kFrom);
    // With course 090 selected while the aircraft is on radial 095, the deviation comes out
    // negative.
    EXPECT_NEAR(nav1.cdiDeviation(), -63.5, 0.1) << "right of the course: fly left";
    // The bearing to the station is the reciprocal of the radial: 095 + 180 = 275 magnetic.
    EXPECT_NEAR(nav1.stationBearing(), 275.0, 0.01);
    EXPECT_TRUE(nav1.hasDme());
    // DME gives slant range: 10 nm across and 8700 ft of height, converted to nm, combined by
    // hypot.
    EXPECT_NEAR(nav1.dmeDistance(), std::hypot(10.0, 8700.0 / sim::kFeetPerNm), 0.01);
    EXPECT_EQ(nav1.identText(), "VTX");
    EXPECT_FALSE(unit(2).hasNav()) << "NAV 2 is not tuned";

    // Syncing sets the course to the 275 bearing, which turns the flag to TO and centres the
    // needle. The backup course is set to the same value, so it must read the same.
    unit(1).syncCourseToBearing();
    unit(1).setBackupCourse(275);
    step();
    EXPECT_EQ(unit(1).course(), 275);
    EXPECT_EQ(unit(1).toFrom(), RadioUnit::kTo);
    EXPECT_NEAR(unit(1).cdiDeviation(), 0.0, 0.5);
    EXPECT_EQ(unit(1).backupToFrom(), RadioUnit::kTo);
    EXPECT_NEAR(unit(1).backupDeviation(), 0.0, 0.5);
}

TEST_F(ReceivedStationTest, TheLocalizerNeedleSensesForTheCourseTheAircraftIsOn) {
    unit(2).setNavActive(kIaalFrequency);
    // Front course, 1 degree left of it (north), inbound.
    placeAt(destination(kIaalAntenna, 271.0, 6.0), 2500.0, 90.0);
    step(2);
    EXPECT_TRUE(unit(2).hasLocalizer());
    EXPECT_NEAR(unit(2).localizer(), 90.0, 1e-4);
    EXPECT_NEAR(unit(2).cdiDeviation(), 50.8, 0.1);
    EXPECT_TRUE(unit(2).hasGlideSlope());
    EXPECT_TRUE(unit(2).glideSlopeFlag());
    EXPECT_FLOAT_EQ(unit(2).glideSlope(), 3.0f);
    EXPECT_LT(unit(2).gsi(), 0.0f) << "2500 ft at 6 nm is below the path";

    // Back course, 1 degree north of it, inbound westbound: north is on the right.
    placeAt(destination(kIaalAntenna, 89.0, 6.0), 2500.0, 270.0);
    step(2);
    EXPECT_TRUE(unit(2).hasLocalizer());
    EXPECT_NEAR(unit(2).cdiDeviation(), -50.8, 0.1);
    // On the back course the glide slope flag drops, although the localizer stays received.
    EXPECT_FALSE(unit(2).glideSlopeFlag());
}

TEST_F(ReceivedStationTest, TheAdfPointsAtTheTunedNdb) {
    unit(1).setAdfFrequency(kAbFrequency);
    // On the 200 true radial from the NDB, the NDB lies 020 true from the aircraft. With heading
    // 000, the expected reading is that bearing minus the east variation.
    placeAt(destination(kAb, 200.0, 8.0), 3000.0, 0.0);
    step(2);
    EXPECT_NE(unit(1).adfSignal(), 0);
    EXPECT_NEAR(unit(1).adfBearing(), 20.0 - kVariation, 0.1) << "magnetic bearing to the NDB";
}

} // namespace
} // namespace tavi::test

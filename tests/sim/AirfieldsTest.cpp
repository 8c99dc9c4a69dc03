#include "sim/Airfields.h"

#include "support/NavFixtureFiles.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace tavi::sim {
namespace {

// The shipped region: ZXOR and its second record at 420 ft, ZXNB at 310 ft and ZXSV at 95 ft,
// some 46 nm south-east of ZXOR.
class AirfieldsTest : public ::testing::Test {
protected:
    AirfieldsTest() {
        std::filesystem::create_directories((root.path() / Airfields::kDatabaseFile).parent_path());
        platform::db::createDatabase(
            root.path() / Airfields::kDatabaseFile,
            test::navSchema() + test::readText(test::kFixtures / "../../data/nd/region.sql"));
        airfields.load(root.path());
    }

    // The ground along the straight line between two places, a step every few hundred feet:
    // the largest change from one step to the next, and the lowest and highest ground.
    struct Profile {
        double largestStep = 0.0;
        double lowest = 1e9;
        double highest = -1e9;
    };
    Profile walk(double fromLatitude, double fromLongitude, double toLatitude, double toLongitude) {
        constexpr int kSteps = 20000;
        Profile profile;
        double before = airfields.groundElevation(fromLatitude, fromLongitude);
        for (int i = 1; i <= kSteps; ++i) {
            const double along = static_cast<double>(i) / kSteps;
            const double ground =
                airfields.groundElevation(fromLatitude + along * (toLatitude - fromLatitude),
                                          fromLongitude + along * (toLongitude - fromLongitude));
            profile.largestStep = std::max(profile.largestStep, std::fabs(ground - before));
            profile.lowest = std::min(profile.lowest, ground);
            profile.highest = std::max(profile.highest, ground);
            before = ground;
        }
        return profile;
    }

    test::TempFolder root;
    Airfields airfields;
};

// Level flight from one field to the next sees the ground slope from one elevation to the other
// (about 65 ft a mile at most here), never a step where the nearest field changes; and out to
// where no field lies near, down to sea level.
TEST_F(AirfieldsTest, TheGroundChangesContinuouslyFromFieldToField) {
    const struct {
        const char* leg;
        double fromLatitude, fromLongitude, toLatitude, toLongitude;
        double lowest, highest;
    } legs[] = {
        {"ZXSV to ZXOR", 60.45, 25.1, 61.0, 24.0, 95.0, 420.0},
        {"ZXOR to ZXNB", 61.0, 24.0, 61.6, 23.2, 310.0, 420.0},
        {"ZXSV out to sea", 60.45, 25.1, 60.45, 28.0, 0.0, 95.0},
    };
    for (const auto& leg : legs) {
        const Profile profile =
            walk(leg.fromLatitude, leg.fromLongitude, leg.toLatitude, leg.toLongitude);
        EXPECT_LT(profile.largestStep, 2.0) << leg.leg << ": a step of the ground";
        EXPECT_DOUBLE_EQ(profile.lowest, leg.lowest) << leg.leg;
        EXPECT_DOUBLE_EQ(profile.highest, leg.highest) << leg.leg;
    }
}

// Around a field, where its runways and its approaches' last miles lie, the ground is flat at
// its elevation.
TEST_F(AirfieldsTest, AFieldsGroundIsFlatAtItsElevation) {
    const struct {
        const char* where;
        double latitude, longitude;
        double elevation;
    } places[] = {
        {"ZXOR", 61.0, 24.0, 420.0},
        {"3 nm north of ZXOR", 61.05, 24.0, 420.0},
        {"between ZXOR's two records", 61.002, 24.003, 420.0},
        {"ZXSV", 60.45, 25.1, 95.0},
        {"4 nm west of ZXSV", 60.45, 24.966, 95.0},
        {"ZXNB", 61.6, 23.2, 310.0},
        {"far from any field", 47.0, 8.0, 0.0},
    };
    for (const auto& place : places) {
        EXPECT_DOUBLE_EQ(airfields.groundElevation(place.latitude, place.longitude),
                         place.elevation)
            << place.where;
    }
}

} // namespace
} // namespace tavi::sim

// The geometry both navigation databases must hold for the module to fly them: runways along
// their headings, localizers on their runways' centrelines, and procedure legs whose fixes, as
// the module resolves them, stand where the legs say and end approaches on their runways.
#include "navdata/GcNav.h"
#include "navdata/Ils.h"
#include "navdata/NavDatabase.h"
#include "navdata/NavTestFixture.h"
#include "navdata/Runway.h"
#include "navdata/TerminalLeg.h"
#include "navdata/Waypoint.h"
#include "tools/magdec/FieldModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <numbers>

namespace tavi {
namespace {

using platform::db::RecordSet;
using platform::db::Value;

constexpr double kFeetPerNm = 6076.12;
constexpr double kHeadingToleranceDegrees = 0.5;
constexpr double kBeamToleranceFeet = 30.0;
constexpr double kSamePlaceNm = 0.01;
// A final approach flown in LNAV lines up with the runway: its segments on the runway's course
// and its fixes beside the extended centreline, well inside the localizer's full scale.
constexpr double kFinalCourseToleranceDegrees = 0.5;
constexpr double kFinalFixToleranceFeet = 300.0;

double angleBetween(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

struct NavDataCase {
    const char* name;
    // The region's scripts, in order.
    std::vector<std::filesystem::path> scripts;
    // The variation the data is flown with: the default simulator folder's field model, or
    // none, as in the module's tests.
    bool modelVariation;
};

std::ostream& operator<<(std::ostream& out, const NavDataCase& c) {
    return out << c.name;
}

class NavDataGeometryTest : public test::NavDatabaseFixture,
                            public testing::WithParamInterface<NavDataCase> {
protected:
    NavDataGeometryTest() {
        magDev = MagDev();
        if (GetParam().modelVariation) {
            const std::filesystem::path grid = root.path() / "flown.bgl";
            tools::writeMagdecFile(grid, [](int column, int row) {
                return tools::rawFromDegrees(tools::modelVariation(row - 90.0, column));
            });
            EXPECT_TRUE(magDev.load(grid));
        }
        std::string script = test::navSchema();
        for (const std::filesystem::path& part : GetParam().scripts) {
            script += test::readText(part);
        }
        connectTo(script);
        rows.open(databaseFile());
    }

    // Every integer of the first column the query answers.
    std::vector<int32_t> ids(std::string_view sql) const {
        std::vector<int32_t> found;
        for (RecordSet row = rows.execute(sql); !row.eof(); row.moveNext()) {
            found.push_back(row.field("ID").toInt32());
        }
        return found;
    }

    Runway runway(int32_t id) const {
        Runway found;
        database.getRunwayInfo(id, found);
        return found;
    }

    // The runway an approach serves, by its row or by the designator in its full name; none
    // (ID 0) for a circling approach.
    Runway servedRunway(const std::string& icao, const std::string& fullName,
                        const Value& runwayId) const {
        if (!runwayId.isNull()) {
            return runway(runwayId.toInt32());
        }
        Runway served;
        std::vector<Runway> runways;
        database.getAirportRunways(icao, runways);
        for (const Runway& candidate : runways) {
            if (fullName.find(candidate.runwayDesignator()) != std::string::npos) {
                served = candidate;
            }
        }
        return served;
    }

    platform::db::Connection rows;
};

// The final approach of an approach procedure as the database stores it: the legs from the
// final approach fix (the last fix before the missed-approach point) to that point.
struct FinalLeg {
    std::string trackCode;
    Waypoint fix;
    float course;
};

bool isMissedApproachText(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text == "MAP";
}

// The other end of a runway: the designator's number 18 apart, L and R swapped.
std::string reciprocal(const std::string& designator) {
    const int number = std::stoi(designator.substr(0, 2));
    std::string other = std::to_string(number > 18 ? number - 18 : number + 18);
    other.insert(0, 2 - other.size(), '0');
    if (designator.size() > 2) {
        const char side = designator[2];
        other += side == 'L' ? 'R' : side == 'R' ? 'L' : side;
    }
    return other;
}

TEST_P(NavDataGeometryTest, RunwaysPointFromTheirThresholdsToTheirOtherEnds) {
    int pairs = 0;
    for (const int32_t id : ids("SELECT ID FROM Runways ORDER BY ID")) {
        const Runway from = runway(id);
        Runway to;
        database.getRunwayInfoByIdent(from.aptIdent, reciprocal(from.runwayDesignator()), to);
        if (to.id == 0) {
            continue;
        }
        ++pairs;
        const double course =
            GcNav::courseBetween(from.latitude, from.longitude, to.latitude, to.longitude);
        EXPECT_LT(angleBetween(course, from.trueHeading), kHeadingToleranceDegrees)
            << from.aptIdent << " " << from.ident << ": heading " << from.trueHeading << ", ends "
            << course;
    }
    EXPECT_GT(pairs, 0);
}

TEST_P(NavDataGeometryTest, LocalizersLieOnTheirRunwaysCentrelines) {
    const std::vector<int32_t> runways =
        ids("SELECT RunwayID AS ID FROM ILSes WHERE RunwayID IS NOT NULL");
    ASSERT_FALSE(runways.empty());
    for (const int32_t id : runways) {
        const Runway served = runway(id);
        Ils ils;
        database.getIlsInfoForRunway(id, ils);
        EXPECT_LT(angleBetween(ils.localizerCourse, served.trueHeading), kHeadingToleranceDegrees)
            << ils.ident;
        // The beam, flown inbound on the course, passes over the threshold.
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(ils.latitude, ils.longitude)
            .destination(ils.localizerCourse + 180.0, 1.0, latitude, longitude);
        double crossTrack = 0.0;
        double alongTrack = 0.0;
        GcNav::crossTrackBetween(ils.latitude, ils.longitude, latitude, longitude, served.latitude,
                                 served.longitude, crossTrack, alongTrack);
        EXPECT_LT(std::fabs(crossTrack) * kFeetPerNm, kBeamToleranceFeet)
            << ils.ident << " passes " << crossTrack * kFeetPerNm << " ft beside " << served.ident;
        EXPECT_GT(alongTrack, 0.0) << ils.ident << " stands beyond the runway's far end";
    }
}

TEST_P(NavDataGeometryTest, EveryLegFixStandsWhereItsLegPlacesIt) {
    const std::vector<int32_t> legs = ids("SELECT ID FROM TerminalLegs WHERE WptID IS NOT NULL");
    ASSERT_FALSE(legs.empty());
    for (const int32_t leg : legs) {
        RecordSet row = rows.execute("SELECT WptID, WptLat, WptLon FROM TerminalLegs WHERE ID = ?",
                                     {platform::db::Param::integer(leg)});
        Waypoint fix;
        database.getWaypointInfo(row.field("WptID").toInt32(), fix);
        EXPECT_LT(GcNav::distanceBetween(fix.latitude, fix.longitude,
                                         row.field("WptLat").toDouble(),
                                         row.field("WptLon").toDouble()),
                  kSamePlaceNm)
            << "leg " << leg << " names " << fix.ident;
    }
}

// An approach tied to a runway, by its row or by the designator in its full name, ends at that
// runway's threshold; circling approaches serve no runway of their own.
TEST_P(NavDataGeometryTest, ApproachesEndOnTheirRunways) {
    int ended = 0;
    for (const int32_t id : ids("SELECT ID FROM Terminals WHERE Proc = 3 ORDER BY ID")) {
        RecordSet row =
            rows.execute("SELECT ICAO, Name, FullName, RwyID FROM Terminals WHERE ID = ?",
                         {platform::db::Param::integer(id)});
        const std::string icao = row.field("ICAO").toText();
        const std::string name = row.field("Name").toText();
        const std::string fullName = row.field("FullName").toText();
        const Runway served = servedRunway(icao, fullName, row.field("RwyID"));
        if (served.id == 0) {
            continue;
        }
        TerminalLeg missedApproachPoint;
        ASSERT_TRUE(database.getIapMapPoint(icao, name, fullName, missedApproachPoint)) << name;
        Waypoint fix;
        database.getWaypointInfo(missedApproachPoint.fixId, fix);
        EXPECT_LT(
            GcNav::distanceBetween(fix.latitude, fix.longitude, served.latitude, served.longitude),
            kSamePlaceNm)
            << icao << " " << fullName << " ends at " << fix.ident << ", not at " << served.ident;
        ++ended;
    }
    EXPECT_GT(ended, 0);
}

// Every final approach lies on its runway: each segment from the final approach fix over the
// missed-approach point to the threshold on the runway's true course, each of its fixes beside
// the extended centreline, and each course-to-fix leg's own course, magnetic in the data, on the
// runway's true course once the variation at its fix is added.
// The databases above, and the test arrival whose missed-approach point lies before its runway.
class FinalApproachGeometryTest : public NavDataGeometryTest {};

TEST_P(FinalApproachGeometryTest, FinalApproachesLieOnTheirRunwaysCourses) {
    int checked = 0;
    for (const int32_t id : ids("SELECT ID FROM Terminals WHERE Proc = 3 ORDER BY ID")) {
        RecordSet row = rows.execute("SELECT ICAO, FullName, RwyID FROM Terminals WHERE ID = ?",
                                     {platform::db::Param::integer(id)});
        const std::string fullName = row.field("FullName").toText();
        const Runway served =
            servedRunway(row.field("ICAO").toText(), fullName, row.field("RwyID"));
        if (served.id == 0) {
            continue;
        }
        std::vector<FinalLeg> finalLegs;
        bool reachedMap = false;
        for (RecordSet leg = rows.execute("SELECT TrackCode, WptID, Course, Alt FROM TerminalLegs "
                                          "WHERE TerminalID = ? AND Transition IS NULL "
                                          "ORDER BY ID",
                                          {platform::db::Param::integer(id)});
             !leg.eof() && !reachedMap; leg.moveNext()) {
            if (leg.field("WptID").isNull()) {
                continue;
            }
            FinalLeg flown{leg.field("TrackCode").toText(), Waypoint(),
                           leg.field("Course").isNull() ? 0.0f : leg.field("Course").toFloat()};
            database.getWaypointInfo(leg.field("WptID").toInt32(), flown.fix);
            reachedMap =
                !leg.field("Alt").isNull() && isMissedApproachText(leg.field("Alt").toText());
            finalLegs.push_back(flown);
        }
        ASSERT_TRUE(reachedMap && finalLegs.size() >= 2) << fullName << ": no final approach";
        // The final approach starts with the legs to the last fix before the missed-approach
        // point.
        const Waypoint finalFix = finalLegs[finalLegs.size() - 2].fix;
        finalLegs.erase(finalLegs.begin(),
                        std::find_if(finalLegs.begin(), finalLegs.end(), [&](const FinalLeg& l) {
                            return l.fix.samePosition(finalFix);
                        }));
        double worstCourse = 0.0;
        double worstOffset = 0.0;
        const double inbound = served.trueHeading;
        const Waypoint* from = &finalLegs.front().fix;
        std::vector<const Waypoint*> points;
        for (const FinalLeg& leg : finalLegs) {
            points.push_back(&leg.fix);
            if (leg.trackCode == "CF") {
                const double legCourse = leg.course + leg.fix.variation;
                worstCourse = std::max(worstCourse, angleBetween(legCourse, inbound));
            }
        }
        points.push_back(&served);
        for (const Waypoint* to : points) {
            if (!from->samePosition(*to)) {
                const double course = GcNav::courseBetween(from->latitude, from->longitude,
                                                           to->latitude, to->longitude);
                worstCourse = std::max(worstCourse, angleBetween(course, inbound));
            }
            double crossTrack = 0.0;
            double alongTrack = 0.0;
            double behind = 0.0;
            double behindLongitude = 0.0;
            GcNav(served.latitude, served.longitude)
                .destination(inbound + 180.0, 1.0, behind, behindLongitude);
            GcNav::crossTrackBetween(served.latitude, served.longitude, behind, behindLongitude,
                                     to->latitude, to->longitude, crossTrack, alongTrack);
            worstOffset = std::max(worstOffset, std::fabs(crossTrack) * kFeetPerNm);
            EXPECT_GE(alongTrack, -kSamePlaceNm)
                << fullName << ": " << to->ident << " lies beyond the threshold";
            from = to;
        }
        std::printf("%s %s: final approach from %s, course within %.3f deg of %.1f true, fixes "
                    "within %.0f ft of the centreline\n",
                    GetParam().name, fullName.c_str(), finalLegs.front().fix.ident.c_str(),
                    worstCourse, inbound, worstOffset);
        EXPECT_LT(worstCourse, kFinalCourseToleranceDegrees) << fullName;
        EXPECT_LT(worstOffset, kFinalFixToleranceFeet) << fullName;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The glide slope: 3 degrees from an antenna 1,000 ft past the threshold.
constexpr double kGlideSlopeDegrees = 3.0;
constexpr double kGlideSlopeSetbackFeet = 1000.0;
constexpr double kGlideSlopeFixToleranceFeet = 100.0;

// An ILS approach's final approach fix lies on the glide slope at its altitude: 620 ft above it,
// the needle was pegged fly-down at the fix, the glide slope never captured and the aircraft
// crossed the threshold at 2,994 ft.
class GlideSlopeFixTest : public NavDataGeometryTest {};

TEST_P(GlideSlopeFixTest, FinalApproachFixAltitudeLiesOnTheGlideSlope) {
    int checked = 0;
    for (const int32_t id : ids("SELECT ID FROM Terminals WHERE Proc = 3 AND Name LIKE 'I%'")) {
        RecordSet row = rows.execute("SELECT ICAO, FullName, RwyID FROM Terminals WHERE ID = ?",
                                     {platform::db::Param::integer(id)});
        const std::string fullName = row.field("FullName").toText();
        const Runway served =
            servedRunway(row.field("ICAO").toText(), fullName, row.field("RwyID"));
        std::string fixAltitude;
        Waypoint fix;
        for (RecordSet leg = rows.execute("SELECT WptID, Alt FROM TerminalLegs WHERE TerminalID = "
                                          "? AND Transition IS NULL ORDER BY ID",
                                          {platform::db::Param::integer(id)});
             !leg.eof(); leg.moveNext()) {
            const std::string altitude = leg.field("Alt").isNull() ? "" : leg.field("Alt").toText();
            if (isMissedApproachText(altitude)) {
                break;
            }
            if (!leg.field("WptID").isNull() && !altitude.empty()) {
                fixAltitude = altitude;
                database.getWaypointInfo(leg.field("WptID").toInt32(), fix);
            }
        }
        ASSERT_FALSE(fixAltitude.empty()) << fullName << ": no final approach fix altitude";
        const double distance =
            GcNav::distanceBetween(fix.latitude, fix.longitude, served.latitude, served.longitude);
        const double onSlope =
            served.elevation + (distance * kFeetPerNm + kGlideSlopeSetbackFeet) *
                                   std::tan(kGlideSlopeDegrees * std::numbers::pi / 180.0);
        std::printf("%s %s: %s at %s, %.2f nm out, the glide slope at %.0f ft\n", GetParam().name,
                    fullName.c_str(), fix.ident.c_str(), fixAltitude.c_str(), distance, onSlope);
        EXPECT_NEAR(std::stod(fixAltitude), onSlope, kGlideSlopeFixToleranceFeet) << fullName;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

const NavDataCase kShipped{"shipped", {test::kFixtures / "../../data/nd/region.sql"}, true};
const NavDataCase kFixture{"fixture", {test::kFixtures / "navdb/region.sql"}, false};
const NavDataCase kArrival{
    "arrival",
    {test::kFixtures / "navdb/region.sql", test::kFixtures / "navdb/kilo1-ils09r.sql"},
    false};

std::string caseName(const testing::TestParamInfo<NavDataCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Databases, NavDataGeometryTest, testing::Values(kShipped, kFixture),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Databases, GlideSlopeFixTest, testing::Values(kShipped), caseName);
INSTANTIATE_TEST_SUITE_P(Databases, FinalApproachGeometryTest,
                         testing::Values(kShipped, kFixture, kArrival), caseName);

} // namespace
} // namespace tavi

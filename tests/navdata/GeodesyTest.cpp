/*
 * Checks the navigation helpers against a sphere on which one minute of arc is one nautical mile.
 * GcNav is tested for great-circle distance, course, destination, intersection, cross-track and
 * intermediate points, RhumbNav for rhumb-line legs, and FlatEarth for local east/north offsets.
 * Tests compare against hand-derived values such as 60 nm per degree of latitude, or round-trip
 * destination through distanceTo and courseTo. courseAtFractionBetween is checked against an
 * independent long-double tangent computed in this file. Many cases sit on the 180th meridian, at
 * the poles, on coincident points or on near-antipodal routes, where the expected values fix
 * wrap-around and degenerate behaviour.
 */
#include "navdata/FlatEarth.h"
#include "navdata/GcNav.h"
#include "navdata/RhumbNav.h"
#include "platform/Angles.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>

namespace tavi {
namespace {

// Absolute tolerance in nautical miles; 1e-6 nm is about two millimetres.
constexpr double kNmTolerance = 1e-6;
constexpr double kDegTolerance = 1e-9;

TEST(GcNavTest, DistancesMatchTheSphereOfOneNauticalMilePerMinute) {
    // Identical points must give exactly zero, not merely a value near it.
    EXPECT_DOUBLE_EQ(GcNav::distanceBetween(47.0, 8.0, 47.0, 8.0), 0.0);
    EXPECT_NEAR(GcNav::distanceBetween(10.0, 20.0, 11.0, 20.0), 60.0, kNmTolerance);
    // The points are one degree apart across the antimeridian, so the shorter way gives 60 nm
    // rather than 359 × 60 = 21540 nm.
    EXPECT_NEAR(GcNav::distanceBetween(0.0, 179.5, 0.0, -179.5), 60.0, kNmTolerance);
    // Pole to pole is 180 degrees, or 180 × 60 = 10800 nm.
    EXPECT_NEAR(GcNav::distanceBetween(90.0, 0.0, -90.0, 0.0), 10800.0, kNmTolerance);
}

TEST(GcNavTest, CoursesStayInTheTrueCourseRange) {
    EXPECT_DOUBLE_EQ(GcNav::courseBetween(90.0, 0.0, 10.0, 50.0), 180.0);
    // Leaving the south pole, north is expected as exactly 360 rather than 0; leaving the north
    // pole, every way is south, so 180.
    EXPECT_DOUBLE_EQ(GcNav::courseBetween(-90.0, 0.0, 10.0, 50.0), 360.0);
    EXPECT_NEAR(GcNav::courseBetween(0.0, 10.0, 0.0, 0.0), 270.0, kDegTolerance);
    EXPECT_NEAR(GcNav::courseBetween(0.0, 0.0, 0.0, 10.0), 90.0, kDegTolerance);
    // Crossing the antimeridian eastward must read 90, not 270.
    EXPECT_NEAR(GcNav::courseBetween(0.0, 179.5, 0.0, -179.5), 90.0, kDegTolerance);
    EXPECT_NEAR(GcNav::courseBetween(10.0, 0.0, 0.0, 0.0), 180.0, kDegTolerance);
}

TEST(GcNavTest, DestinationWrapsAcrossThe180thMeridianBothWays) {
    double lat = 0.0;
    double lon = 0.0;
    // 60 nm east on the equator is one degree, so 179.5 plus one degree wraps to -179.5.
    GcNav(0.0, 179.5).destination(90.0, 60.0, lat, lon);
    EXPECT_NEAR(lat, 0.0, kDegTolerance);
    EXPECT_NEAR(lon, -179.5, kDegTolerance);
    GcNav(0.0, -179.5).destination(270.0, 60.0, lat, lon);
    EXPECT_NEAR(lon, 179.5, kDegTolerance);
    // 60 nm due north adds exactly one degree of latitude and keeps the meridian.
    GcNav(47.0, 8.0).destination(0.0, 60.0, lat, lon);
    EXPECT_NEAR(lat, 48.0, kDegTolerance);
    EXPECT_NEAR(lon, 8.0, kDegTolerance);
}

TEST(GcNavTest, DestinationAndCourseAndDistanceAgree) {
    const GcNav start(47.3, 8.6);
    // The 37.5-degree steps give ten courses, 0 through 337.5; 2500 nm is about 41.7 degrees of
    // arc.
    for (double course = 0.0; course < 360.0; course += 37.5) {
        double lat = 0.0;
        double lon = 0.0;
        start.destination(course, 2500.0, lat, lon);
        EXPECT_NEAR(start.distanceTo(lat, lon), 2500.0, 1e-6) << course;
        EXPECT_NEAR(start.courseTo(lat, lon), course, 1e-9) << course;
    }
}

// Cross-track and along-track distances of a point from the great circle that leaves a start
// point on a course.
void offsetsFromCourse(double lat1, double lon1, double course, double lat, double lon,
                       double& crossTrack, double& alongTrack) {
    double lineLat = 0.0;
    double lineLon = 0.0;
    // The second point only fixes the circle's direction; the along-track value is still measured
    // from lat1/lon1, as the 7200 nm case further down shows.
    GcNav(lat1, lon1).destination(course, 100.0, lineLat, lineLon);
    GcNav::crossTrackBetween(lat1, lon1, lineLat, lineLon, lat, lon, crossTrack, alongTrack);
}

TEST(GcNavTest, IntersectionLiesAheadOnBothCourses) {
    // course1 leaves (0,0), course2 leaves (0,10), and minimumAhead is the along-track distance
    // both starts must exceed; 5400 nm is a quarter of the circle.
    const struct {
        double course1;
        double course2;
        double minimumAhead;
    } cases[] = {
        {45.0, 315.0, 0.0},
        // Leaning apart at first, the two courses meet on the far side of the earth.
        {300.0, 60.0, 5400.0},
        {225.0, 135.0, 5400.0},
    };
    for (const auto& c : cases) {
        double lat = 0.0;
        double lon = 0.0;
        ASSERT_TRUE(GcNav::intersection(0.0, 0.0, c.course1, 0.0, 10.0, c.course2, lat, lon));
        double off1 = 0.0;
        double off2 = 0.0;
        double ahead1 = 0.0;
        double ahead2 = 0.0;
        // Zero cross-track from both courses puts the point on both circles, and positive
        // along-track on both shows the crossing in front was chosen rather than its antipode.
        offsetsFromCourse(0.0, 0.0, c.course1, lat, lon, off1, ahead1);
        offsetsFromCourse(0.0, 10.0, c.course2, lat, lon, off2, ahead2);
        EXPECT_NEAR(off1, 0.0, 1e-6) << c.course1;
        EXPECT_NEAR(off2, 0.0, 1e-6) << c.course1;
        EXPECT_GT(ahead1, c.minimumAhead) << c.course1;
        EXPECT_GT(ahead2, c.minimumAhead) << c.course1;
    }
}

TEST(GcNavTest, IntersectionRefusesCoursesAlongOneCircleOrDiverging) {
    // Preset values, checked at the end, show that a refused intersection leaves the outputs
    // untouched.
    double lat = 12.0;
    double lon = 34.0;
    // Both courses run along the equator, the same great circle, so there is no single crossing.
    EXPECT_FALSE(GcNav::intersection(0.0, 0.0, 90.0, 0.0, 10.0, 90.0, lat, lon));
    EXPECT_FALSE(GcNav::intersection(0.0, 0.0, 90.0, 0.0, 10.0, 270.0, lat, lon));
    EXPECT_FALSE(GcNav::intersection(0.0, 0.0, 270.0, 0.0, 10.0, 90.0, lat, lon));
    // One heads north, the other south: their crossing lies behind one of them.
    EXPECT_FALSE(GcNav::intersection(0.0, 0.0, 0.0, 0.0, 10.0, 180.0, lat, lon));
    // The first course runs north of the equator and the second south of it. The northern crossing
    // is behind the second start, and its antipode in the south is behind the first.
    EXPECT_FALSE(GcNav::intersection(0.0, 0.0, 45.0, 0.0, 10.0, 135.0, lat, lon));
    EXPECT_EQ(lat, 12.0);
    EXPECT_EQ(lon, 34.0);
}

TEST(GcNavTest, CrossTrackSignsAndAlongTrack) {
    double xtk = 0.0;
    double atk = 0.0;
    // Track due east along the equator; a point 1 degree south is to the right.
    GcNav::crossTrackBetween(0.0, 0.0, 0.0, 10.0, -1.0, 5.0, xtk, atk);
    // Positive cross-track means right of track; one degree off is 60 nm, and the point's foot
    // lies 5 degrees, or 300 nm, along.
    EXPECT_NEAR(xtk, 60.0, 0.01);
    EXPECT_GT(atk, 299.0);
    GcNav::crossTrackBetween(0.0, 0.0, 0.0, 10.0, 1.0, 5.0, xtk, atk);
    EXPECT_NEAR(xtk, -60.0, 0.01);
    // Exactly 90 degrees off the course is ahead, just over it behind.
    GcNav::crossTrackBetween(0.0, 0.0, 0.0, 10.0, 1.0, 0.0, xtk, atk);
    // The point's foot falls exactly on the start, and an along-track of zero counts as ahead.
    EXPECT_GE(atk, 0.0);
    GcNav::crossTrackBetween(0.0, 0.0, 0.0, 10.0, 1.0, -0.01, xtk, atk);
    EXPECT_LT(atk, 0.0);
    // 0.01 degree of longitude behind the start on the equator is 0.6 nm, reported with a negative
    // sign.
    EXPECT_NEAR(atk, -0.6, 0.01);
}

// A track that starts on a pole runs down (up) the meridian of its end; a point beside it is
// as far off it, and on the same side, as seen from just beyond the pole.
TEST(GcNavTest, TrackFromAPoleHasItsCrossTrack) {
    const struct {
        double poleLatitude;
        double pointLatitude;
        double pointLongitude;
        double crossTrack;
    } cases[] = {
        // Down meridian 30E from the north pole: west of it is to the right.
        {90.0, 89.9, 29.0, 0.105},
        {90.0, 89.9, 31.0, -0.105},
        // Up meridian 30E from the south pole: east of it is to the right.
        {-90.0, -89.9, 31.0, 0.105},
        {-90.0, -89.9, 29.0, -0.105},
    };
    for (const auto& c : cases) {
        double xtk = 0.0;
        double atk = 0.0;
        // Each track ends 0.3 degrees from its pole on meridian 30E, so its direction is fixed
        // even though the pole has no longitude.
        const double endLatitude = c.poleLatitude > 0.0 ? 89.7 : -89.7;
        GcNav::crossTrackBetween(c.poleLatitude, 0.0, endLatitude, 30.0, c.pointLatitude,
                                 c.pointLongitude, xtk, atk);
        // 0.1 degree from the pole, one degree of longitude spans about 6 nm × sin(1°) ≈ 0.1047
        // nm, hence 0.105.
        EXPECT_NEAR(xtk, c.crossTrack, 0.001) << c.poleLatitude << " " << c.pointLongitude;
        // The point is 0.1 degree from the pole, so its foot is 6 nm along in every case.
        EXPECT_NEAR(atk, 6.0, 0.01) << c.poleLatitude;
    }
}

TEST(GcNavTest, AlongTrackBeyondAQuarterOfTheEarthIsNotFolded) {
    double xtk = 0.0;
    double atk = 0.0;
    // The point is 120 degrees along, past the 90-degree mark, and must read 120 × 60 = 7200 nm
    // rather than a value folded back below 5400.
    GcNav::crossTrackBetween(0.0, 0.0, 0.0, 10.0, 0.0, 120.0, xtk, atk);
    EXPECT_NEAR(atk, 7200.0, 1e-6);
    EXPECT_NEAR(xtk, 0.0, 1e-6);
}

TEST(GcNavTest, CrossTrackOfPointsSquarelyAbeamIsNeverNaN) {
    // The points lie on the start's meridian, squarely abeam, so cross-track equals |latitude| ×
    // 60 and along-track is zero.
    for (double lat3 = -89.0; lat3 <= 89.0; lat3 += 0.37) {
        double xtk = 0.0;
        double atk = 0.0;
        GcNav::crossTrackBetween(0.0, 0.0, 0.0, 10.0, lat3, 0.0, xtk, atk);
        ASSERT_TRUE(std::isfinite(xtk) && std::isfinite(atk)) << lat3;
        EXPECT_NEAR(std::fabs(xtk), std::fabs(lat3) * 60.0, 1e-6);
        EXPECT_NEAR(atk, 0.0, 1e-6);
    }
    // The outputs are preset to 1 so that the equality checks prove a point equal to the start
    // writes exact zeros.
    double xtk = 1.0;
    double atk = 1.0;
    GcNav::crossTrackBetween(47.0, 8.0, 48.0, 9.0, 47.0, 8.0, xtk, atk);
    EXPECT_EQ(xtk, 0.0);
    EXPECT_EQ(atk, 0.0);
}

TEST(GcNavTest, IntermediatePointClampsTheFraction) {
    double lat = 0.0;
    double lon = 0.0;
    const GcNav start(10.0, 20.0);
    // A fraction of -0.5 clamps to 0 and gives the start; 2.0 clamps to 1 and gives the end.
    start.intermediatePoint(30.0, 40.0, -0.5, lat, lon);
    EXPECT_NEAR(lat, 10.0, kDegTolerance);
    EXPECT_NEAR(lon, 20.0, kDegTolerance);
    start.intermediatePoint(30.0, 40.0, 2.0, lat, lon);
    EXPECT_NEAR(lat, 30.0, kDegTolerance);
    EXPECT_NEAR(lon, 40.0, kDegTolerance);
    // With coincident ends, the start must come back exactly.
    start.intermediatePoint(10.0, 20.0, 0.5, lat, lon);
    EXPECT_EQ(lat, 10.0);
    EXPECT_EQ(lon, 20.0);
    GcNav(0.0, 179.0).intermediatePoint(0.0, -179.0, 0.5, lat, lon);
    // The midpoint lies on the antimeridian, which may be reported as 180 or -180, so only its
    // magnitude is checked.
    EXPECT_NEAR(std::fabs(lon), 180.0, kDegTolerance);
}

TEST(GcNavTest, CourseAtFractionFollowsTheGreatCircle) {
    EXPECT_NEAR(GcNav::courseAtFractionBetween(50.0, -5.0, 50.0, 60.0, 0.0),
                GcNav::courseBetween(50.0, -5.0, 50.0, 60.0), 1e-9);
    // Halfway along an east-west route at 50N the track runs due east.
    EXPECT_NEAR(GcNav::courseAtFractionBetween(50.0, -30.0, 50.0, 30.0, 0.5), 90.0, 1e-6);
}

// The great circle's direction at a fraction of the way, from the derivative of the point
// there on the unit sphere, in long double: the course's limit at every fraction, the end
// included.
double tangentCourse(double lat1, double lon1, double lat2, double lon2, double fraction) {
    using Vec = std::array<long double, 3>;
    const auto unit = [](double lat, double lon) {
        const long double phi = lat * kRadiansPerDegree;
        const long double lambda = lon * kRadiansPerDegree;
        return Vec{std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda),
                   std::sin(phi)};
    };
    const Vec a = unit(lat1, lon1);
    const Vec b = unit(lat2, lon2);
    // d is the central angle between the ends; it divides below, so the routes here never have
    // coincident points.
    const long double d = std::acos(a[0] * b[0] + a[1] * b[1] + a[2] * b[2]);
    const long double f = fraction;
    Vec p{};
    Vec t{};
    for (int i = 0; i < 3; ++i) {
        // p is the spherical interpolation of a and b. t is dp/df without its positive factor d /
        // sin d, which changes only its length, not its direction.
        p[i] = (std::sin((1.0L - f) * d) * a[i] + std::sin(f * d) * b[i]) / std::sin(d);
        t[i] = -std::cos((1.0L - f) * d) * a[i] + std::cos(f * d) * b[i];
    }
    const long double lambda = std::atan2(p[1], p[0]);
    const long double sinPhi = p[2];
    const long double cosPhi = std::hypot(p[0], p[1]);
    // The local east unit vector is (-sinλ, cosλ, 0) and north is (-sinφ cosλ, -sinφ sinλ, cosφ),
    // so atan2(east, north) is measured clockwise from north.
    const long double east = -std::sin(lambda) * t[0] + std::cos(lambda) * t[1];
    const long double north =
        -sinPhi * std::cos(lambda) * t[0] - sinPhi * std::sin(lambda) * t[1] + cosPhi * t[2];
    return normalize360(static_cast<double>(std::atan2(east, north)) / kRadiansPerDegree);
}

TEST(GcNavTest, CourseAtFractionIsTheCircleTrackToItsVeryEnd) {
    struct Route {
        const char* name;
        double lat1, lon1, lat2, lon2;
    };
    const Route routes[] = {
        {"east at 50N", 50.0, -30.0, 50.0, 30.0},
        {"short leg south-west", 47.46, 8.55, 47.30, 8.20},
        {"across the 180th meridian", 35.0, 170.0, 20.0, -160.0},
        {"near-antipodal", 10.0, 20.0, -9.9, -160.1},
        {"near-antipodal along the equator", 0.0, 0.0, 0.001, 179.99},
        {"over the north pole's edge", 80.0, 0.0, 80.0, 179.0},
        {"close to the south pole", -89.0, 45.0, -88.5, -130.0},
        {"southward across the equator", 30.0, -10.0, -40.0, 25.0},
    };
    // 0.5000001 and 0.9999999 probe just past the midpoint and just short of the end, next to the
    // exact 1.0.
    const double fractions[] = {0.0, 0.25, 0.5, 0.5000001, 0.75, 0.999, 0.9999999, 1.0};
    for (const Route& r : routes) {
        for (const double f : fractions) {
            SCOPED_TRACE(testing::Message() << r.name << " at " << f);
            const double course = GcNav::courseAtFractionBetween(r.lat1, r.lon1, r.lat2, r.lon2, f);
            EXPECT_GE(course, 0.0);
            EXPECT_LT(course, 360.0);
            // normalize180 on the difference lets, say, 359.9999999 and 0 compare as nearly equal.
            EXPECT_NEAR(normalize180(course - tangentCourse(r.lat1, r.lon1, r.lat2, r.lon2, f)),
                        0.0, 1e-6);
        }
    }
}

TEST(GcNavTest, CourseAtAPoleReachedIsAlongTheMeridianIn) {
    struct Case {
        const char* name;
        double lat1, lon1, lat2, lon2, fraction, expected;
    };
    // At a pole the course follows the meridian of arrival or departure: 0 arriving north, 180
    // arriving south or leaving north; 1.5 clamps to 1.
    const Case cases[] = {
        {"arriving at the north pole", 60.0, 10.0, 90.0, 0.0, 1.0, 0.0},
        {"arriving at the south pole", -60.0, 10.0, -90.0, 0.0, 1.0, 180.0},
        {"beyond the end, clamped", 60.0, 10.0, 90.0, 0.0, 1.5, 0.0},
        {"leaving the north pole", 90.0, 0.0, 60.0, 10.0, 0.0, 180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double course =
            GcNav::courseAtFractionBetween(c.lat1, c.lon1, c.lat2, c.lon2, c.fraction);
        EXPECT_NEAR(normalize180(course - c.expected), 0.0, 1e-6);
        // Unlike courseBetween from the south pole, this method must keep north below 360.
        EXPECT_LT(course, 360.0);
    }
}

TEST(GcNavTest, CourseAtFractionBetweenCoincidentPointsIsNorth) {
    for (const double f : {0.0, 0.5, 1.0}) {
        // Coincident ends must give exactly 0 for every fraction.
        EXPECT_EQ(GcNav::courseAtFractionBetween(47.0, 8.0, 47.0, 8.0, f), 0.0);
    }
}

TEST(RhumbNavTest, DistanceAndCourseTakeTheShorterWayRound) {
    // The eastward way across the antimeridian is 20 degrees, or 1200 nm, not 340 degrees the
    // other way.
    EXPECT_NEAR(RhumbNav::distanceBetween(0.0, 170.0, 0.0, -170.0), 1200.0, kNmTolerance);
    EXPECT_NEAR(RhumbNav::courseBetween(0.0, 170.0, 0.0, -170.0), 90.0, kDegTolerance);
    EXPECT_NEAR(RhumbNav::courseBetween(0.0, -170.0, 0.0, 170.0), 270.0, kDegTolerance);
    // At 60N, ten degrees of longitude span 10 × 60 × cos 60° = 300 nm.
    EXPECT_NEAR(RhumbNav::distanceBetween(60.0, 0.0, 60.0, 10.0), 300.0, kNmTolerance);
    EXPECT_NEAR(RhumbNav::distanceBetween(10.0, 5.0, 11.0, 5.0), 60.0, kNmTolerance);
    EXPECT_NEAR(RhumbNav::courseBetween(10.0, 5.0, 9.0, 5.0), 180.0, kDegTolerance);
}

TEST(RhumbNavTest, DestinationRetracesDistanceAndCourse) {
    const RhumbNav start(-33.9, 151.2);
    // Eight courses, 10 through 325, each retraced through distanceTo and courseTo.
    for (double course = 10.0; course < 360.0; course += 45.0) {
        double lat = 0.0;
        double lon = 0.0;
        start.destination(course, 800.0, lat, lon);
        EXPECT_NEAR(start.distanceTo(lat, lon), 800.0, 1e-6) << course;
        EXPECT_NEAR(start.courseTo(lat, lon), course, 1e-9) << course;
    }
}

TEST(RhumbNavTest, DestinationPastAPoleStopsAtThePole) {
    double lat = 0.0;
    double lon = 0.0;
    // The pole is only 60 nm away, so latitude must stop at exactly 90 while longitude stays
    // finite.
    RhumbNav(89.0, 10.0).destination(0.0, 300.0, lat, lon);
    EXPECT_EQ(lat, 90.0);
    EXPECT_TRUE(std::isfinite(lon));
    // Course 170 heads about 295 nm south, passing the south pole 60 nm away, so latitude stops at
    // -90.
    RhumbNav(-89.0, 10.0).destination(170.0, 300.0, lat, lon);
    EXPECT_EQ(lat, -90.0);
    EXPECT_TRUE(std::isfinite(lon));
}

TEST(RhumbNavTest, CrossTrackUsesRhumbCourses) {
    double xtk = 0.0;
    double atk = 0.0;
    RhumbNav(0.0, 0.0).crossTrack(0.0, 10.0, -1.0, 5.0, xtk, atk);
    // This is the same geometry as the great-circle case, but the test allows 0.2 nm here.
    EXPECT_NEAR(xtk, 60.0, 0.2);
    EXPECT_GT(atk, 299.0);
}

TEST(FlatEarthTest, ReferencePointIsTheOrigin) {
    // The outputs are preset to 1 so that the exact-zero checks mean something.
    double east = 1.0;
    double north = 1.0;
    double distance = 1.0;
    double bearing = 1.0;
    FlatEarth(47.0, 8.0).offsetTo(47.0, 8.0, east, north, distance, bearing);
    EXPECT_EQ(east, 0.0);
    EXPECT_EQ(north, 0.0);
    EXPECT_EQ(distance, 0.0);
    EXPECT_EQ(bearing, 0.0);
}

TEST(FlatEarthTest, OffsetsAreEastAndNorthPositive) {
    double east = 0.0;
    double north = 0.0;
    double distance = 0.0;
    double bearing = 0.0;
    const FlatEarth origin(60.0, 10.0);
    origin.offsetTo(60.0, 11.0, east, north, distance, bearing);
    // At 60N one degree of longitude is 60 × cos 60° = 30 nm east.
    EXPECT_NEAR(east, 30.0, 1e-9);
    EXPECT_NEAR(north, 0.0, 1e-9);
    EXPECT_NEAR(bearing, 90.0, 1e-9);
    origin.offsetTo(59.5, 10.0, east, north, distance, bearing);
    // Half a degree south is 30 nm, with distance 30 and bearing 180.
    EXPECT_NEAR(north, -30.0, 1e-9);
    EXPECT_NEAR(distance, 30.0, 1e-9);
    EXPECT_NEAR(bearing, 180.0, 1e-9);
    // eastNorthTo fills only the east/north pair; one degree west gives -30.
    origin.eastNorthTo(60.0, 9.0, east, north);
    EXPECT_NEAR(east, -30.0, 1e-9);
}

TEST(FlatEarthTest, PointsAcrossThe180thMeridianAreSmallOffsets) {
    double east = 0.0;
    double north = 0.0;
    double distance = 0.0;
    double bearing = 0.0;
    FlatEarth(0.0, 179.9).offsetTo(0.0, -179.9, east, north, distance, bearing);
    // The points are 0.2 degrees apart across the antimeridian, or 12 nm east at the equator,
    // rather than 359.8 degrees west.
    EXPECT_NEAR(east, 12.0, 1e-6);
    EXPECT_NEAR(bearing, 90.0, 1e-9);
    FlatEarth(0.0, -179.9).offsetTo(0.0, 179.9, east, north, distance, bearing);
    EXPECT_NEAR(east, -12.0, 1e-6);
    EXPECT_NEAR(bearing, 270.0, 1e-9);
}

} // namespace
} // namespace tavi

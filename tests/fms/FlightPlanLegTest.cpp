/*
 * Checks FlightPlanLeg and its helpers against fixed expectations using GoogleTest. It covers the
 * leg's default fields, discontinuity handling, how a leg is classified, same-fix comparison,
 * signed turn angles, arc building and chord drawing in PathSegment, and intercept legs, including
 * ones near the poles. It also checks the magnetic course, copying and LegPrediction sums. Legs
 * come from legFromWord and fix in the test support, and geometry is measured with GcNav and
 * RhumbNav. Each parameterised suite feeds a table of cases through one test body and names each
 * case after its name field.
 */
#include "fms/FlightPlanLeg.h"

#include "FlightPlanTestSupport.h"
#include "navdata/GcNav.h"
#include "navdata/RhumbNav.h"
#include "support/LegPathWriter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// A default-constructed leg is the baseline the other tests change, so each expectation pins one
// constructor default; a changed default fails here first.
TEST(FlightPlanLegTest, FreshLegIsAnEmptyTfLeg) {
    const FlightPlanLeg leg;
    EXPECT_EQ(leg.legType(), TerminalLegType::TF);
    EXPECT_FALSE(leg.isFixLeg());
    EXPECT_FALSE(leg.hasNamedFix());
    EXPECT_FALSE(leg.isDiscontinuity());
    EXPECT_EQ(leg.speed, 250.0);
    EXPECT_EQ(leg.temperature, -100);
    EXPECT_EQ(leg.temperatureAltitude, -1);
    EXPECT_EQ(leg.windDirection, -1);
    EXPECT_EQ(leg.windSpeed, -1);
    EXPECT_EQ(leg.holding.defaultSpeed, 220u);
    EXPECT_EQ(leg.pcdrTurn.turnAngle, 45);
}

// Setting the discontinuity wipes the vertical constraint and retypes the leg as DS. Clearing it
// resets only the flag, so isDiscontinuity follows the leg type rather than the flag.
TEST(FlightPlanLegTest, DiscontinuityDropsTheConstraintsAndStaysADsLeg) {
    FlightPlanLeg leg = legFromWord("P");
    leg.vnav.hasAltitude = true;
    leg.vnav.altitude = 5000;
    leg.vnav.kind = kAltitudeAt;
    leg.setDiscontinuity(true);
    EXPECT_FALSE(leg.vnav.hasAltitude);
    EXPECT_EQ(leg.vnav.altitude, 0);
    EXPECT_EQ(leg.legType(), TerminalLegType::DS);
    leg.setDiscontinuity(false);
    EXPECT_FALSE(leg.discontinuity);
    EXPECT_TRUE(leg.isDiscontinuity()) << "clearing the flag leaves the DS type";
}

// After the name, the next five fields set up the leg and the last six are the expected results of
// the six predicates, in the order the test body checks them.
struct PredicateCase {
    const char* name;
    TerminalLegType type;
    const char* ident;
    bool manual;
    bool holdActive;
    bool turnActive;
    bool fixLeg;
    bool namedFix;
    bool manualEnd;
    bool holdLeg;
    bool turnLeg;
    bool arcLeg;
};

class LegPredicateTest : public testing::TestWithParam<PredicateCase> {};

TEST_P(LegPredicateTest, ClassifiesTheLeg) {
    const PredicateCase& c = GetParam();
    FlightPlanLeg leg;
    leg.trmLeg.legType = c.type;
    // An empty ident leaves wpt at its default, so the leg has no fix. Otherwise the fix from "P"
    // is kept and only its ident is replaced, for example with a bracketed altitude text.
    if (*c.ident) {
        leg.wpt = fix("P");
        leg.wpt.ident = c.ident;
    }
    leg.manualTermination = c.manual;
    leg.holding.active = c.holdActive;
    leg.pcdrTurn.active = c.turnActive;
    EXPECT_EQ(leg.isFixLeg(), c.fixLeg);
    EXPECT_EQ(leg.hasNamedFix(), c.namedFix);
    EXPECT_EQ(leg.isManualTermination(), c.manualEnd);
    EXPECT_EQ(leg.isHoldLeg(), c.holdLeg);
    EXPECT_EQ(leg.isProcedureTurnLeg(), c.turnLeg);
    EXPECT_EQ(leg.isArcLeg(), c.arcLeg);
}

using T = TerminalLegType;
// The table shows that FM and VM legs, and a TF leg with the manual flag, end manually and are not
// fix legs. A bracketed ident is a fix leg but not a named fix, and a DS leg is neither. HF or an
// active holding marks a hold, PI or an active turn marks a procedure turn, and AF or RF marks an
// arc.
INSTANTIATE_TEST_SUITE_P(
    Legs, LegPredicateTest,
    testing::Values(
        // name, type, ident, manual, hold, turn -> fix, named, manual end, hold, turn, arc
        PredicateCase{"TfToFix", T::TF, "P", false, false, false, true, true, false, false, false,
                      false},
        PredicateCase{"NoFix", T::TF, "", false, false, false, false, false, false, false, false,
                      false},
        PredicateCase{"FmWithFix", T::FM, "P", false, false, false, false, true, true, false, false,
                      false},
        PredicateCase{"VmWithFix", T::VM, "P", false, false, false, false, true, true, false, false,
                      false},
        PredicateCase{"ManualFlag", T::TF, "P", true, false, false, false, true, true, false, false,
                      false},
        PredicateCase{"BracketedFix", T::CA, "(5000)", false, false, false, true, false, false,
                      false, false, false},
        PredicateCase{"Ds", T::DS, "P", false, false, false, false, false, false, false, false,
                      false},
        PredicateCase{"Hf", T::HF, "P", false, false, false, true, true, false, true, false, false},
        PredicateCase{"ActiveHold", T::TF, "P", false, true, false, true, true, false, true, false,
                      false},
        PredicateCase{"Pi", T::PI, "P", false, false, false, true, true, false, false, true, false},
        PredicateCase{"ActiveTurn", T::TF, "P", false, false, true, true, true, false, false, true,
                      false},
        PredicateCase{"Af", T::AF, "P", false, false, false, true, true, false, false, false, true},
        PredicateCase{"Rf", T::RF, "P", false, false, false, true, true, false, false, false,
                      true}),
    [](const testing::TestParamInfo<PredicateCase>& info) { return std::string(info.param.name); });

struct SameFixCase {
    const char* name;
    FlightPlanLeg first;
    FlightPlanLeg second;
    bool same;
};

// Gives a leg at the word's fix retyped as HM, so the same-fix cases can compare a hold against an
// ordinary leg.
FlightPlanLeg holdAt(const std::string& word) {
    FlightPlanLeg leg = legFromWord(word);
    leg.trmLeg.legType = TerminalLegType::HM;
    return leg;
}

class SameFixTest : public testing::TestWithParam<SameFixCase> {};

TEST_P(SameFixTest, ComparesTheFixes) {
    const SameFixCase& c = GetParam();
    EXPECT_EQ(c.first.sameFixAs(c.second), c.same);
}

// By these cases, two breaks match, two empty legs match, and a break never matches a fix. A
// different fix at the same place counts as the same fix, except when the second leg is a hold:
// then only the identical fix matches. The order of the two legs therefore matters.
INSTANTIATE_TEST_SUITE_P(
    Legs, SameFixTest,
    testing::Values(SameFixCase{"TwoBreaks", legFromWord("/"), legFromWord("/"), true},
                    SameFixCase{"NoFixes", FlightPlanLeg(), FlightPlanLeg(), true},
                    SameFixCase{"OneBreak", legFromWord("P"), legFromWord("/"), false},
                    SameFixCase{"SameFix", legFromWord("P"), legFromWord("P"), true},
                    SameFixCase{"OtherFix", legFromWord("P"), legFromWord("Q"), false},
                    SameFixCase{"OtherFixSamePlace", legFromWord("X@P"), legFromWord("P"), true},
                    SameFixCase{"LegThenHoldSamePlace", legFromWord("X@P"), holdAt("P"), false},
                    SameFixCase{"LegThenHoldSameFix", legFromWord("P"), holdAt("P"), true},
                    SameFixCase{"HoldThenLegSamePlace", holdAt("P"), legFromWord("X@P"), true}),
    [](const testing::TestParamInfo<SameFixCase>& info) { return std::string(info.param.name); });

// The angle is signed: positive turns right and negative turns left. For example, 350 to 10 with
// no coded direction gives +20, and 10 to 350 gives -20.
struct TurnCase {
    float from;
    float to;
    int32_t direction;
    float angle;
};

class TurnAngleTest : public testing::TestWithParam<TurnCase> {};

TEST_P(TurnAngleTest, TurnsTheWayAsked) {
    const TurnCase& c = GetParam();
    EXPECT_FLOAT_EQ(turnAngle(c.from, c.to, c.direction), c.angle);
}

// A coded direction forces the long way round, as in 350 to 60 left giving -290. With no
// direction, a reversal such as 90 to 270 comes out as +180. The 45-degree band is inclusive: 90
// to 45 right still gives the short -45, while 90 to 44 right turns the coded way for 314.
INSTANTIATE_TEST_SUITE_P(
    Courses, TurnAngleTest,
    testing::Values(TurnCase{350, 60, kTurnLeft, -290}, TurnCase{350, 10, kTurnRight, 20},
                    TurnCase{60, 350, kTurnRight, 290}, TurnCase{10, 350, kTurnNone, -20},
                    TurnCase{10, 350, kTurnLeft, -20}, TurnCase{90, 270, kTurnNone, 180},
                    TurnCase{90, 89.5f, kTurnRight, -0.5f}, TurnCase{90, 94, kTurnLeft, 4},
                    TurnCase{90, 270, kTurnLeft, -180},
                    // Within the flight director's 45 degrees a coded turn counts as flown.
                    TurnCase{350, 10, kTurnLeft, 20}, TurnCase{10, 350, kTurnRight, -20},
                    TurnCase{90, 84, kTurnRight, -6}, TurnCase{90, 45, kTurnRight, -45},
                    TurnCase{90, 44, kTurnRight, 314}, TurnCase{45, 91, kTurnLeft, -314}));

// The centre is fixed at 10, 20 with radius 3. The start is placed 2 nm out and the end 5 nm out,
// off the radius, so the tests also show that buildArc pulls both ends onto the radius along their
// bearings.
PathSegment arcAround(double startBearing, double endBearing, uint32_t direction) {
    PathSegment arc;
    arc.centreLatitude = 10.0;
    arc.centreLongitude = 20.0;
    arc.radius = 3.0;
    arc.turnDirection = direction;
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    centre.destination(startBearing, 2.0, arc.startLatitude, arc.startLongitude);
    centre.destination(endBearing, 5.0, arc.endLatitude, arc.endLongitude);
    return arc;
}

// Without following, the right arc from 90 to 0 takes the short way, -90. Followed, it runs
// clockwise the long way, +270, and the start bearing stays 90. The left arc from 0 to 90 followed
// gives -270, so a positive sweep means clockwise.
TEST(PathSegmentTest, ArcTakesTheShorterWayUnlessToldToFollowItsDirection) {
    PathSegment right = arcAround(90.0, 0.0, kSegmentRightArc);
    right.buildArc(false);
    EXPECT_NEAR(right.sweep, -90.0, 1e-6);
    right = arcAround(90.0, 0.0, kSegmentRightArc);
    right.buildArc(true);
    EXPECT_NEAR(right.sweep, 270.0, 1e-6);
    EXPECT_NEAR(right.startBearing, 90.0, 1e-6);

    PathSegment left = arcAround(0.0, 90.0, kSegmentLeftArc);
    left.buildArc(true);
    EXPECT_NEAR(left.sweep, -270.0, 1e-6);
}

// A 180-degree arc is ambiguous. A right arc gives +180 whether or not it is followed, while a
// left arc gives -180 only when it is followed.
TEST(PathSegmentTest, HalfCircleKeepsItsSenseOnlyWhenLeftAndFollowed) {
    for (const bool follow : {false, true}) {
        PathSegment right = arcAround(90.0, 270.0, kSegmentRightArc);
        right.buildArc(follow);
        EXPECT_NEAR(right.sweep, 180.0, 1e-6) << follow;
    }
    PathSegment left = arcAround(90.0, 270.0, kSegmentLeftArc);
    left.buildArc(true);
    EXPECT_NEAR(left.sweep, -180.0, 1e-6);
}

// A right arc from 30 to 150 sweeps 120 degrees, so each stored intermediate point sits 20 degrees
// further on, at 30 + k * 20, and lies exactly on the radius.
TEST(PathSegmentTest, ArcPointsLieOnTheRadiusAtSixthsOfTheSweep) {
    PathSegment arc = arcAround(30.0, 150.0, kSegmentRightArc);
    arc.buildArc(true);
    const GcNav centre(arc.centreLatitude, arc.centreLongitude);
    EXPECT_NEAR(centre.distanceTo(arc.startLatitude, arc.startLongitude), 3.0, 1e-9);
    EXPECT_NEAR(centre.distanceTo(arc.endLatitude, arc.endLongitude), 3.0, 1e-9);
    for (int k = 1; k <= PathSegment::kIntermediatePoints; ++k) {
        const auto& [latitude, longitude] = arc.points[static_cast<std::size_t>(k - 1)];
        EXPECT_NEAR(centre.distanceTo(latitude, longitude), 3.0, 1e-9);
        EXPECT_NEAR(centre.courseTo(latitude, longitude), 30.0 + k * 20.0, 1e-6);
    }
}

// The map draws an arc in chords that stay within 0.03 nm of the turn LNAV flies, however far it
// turns: through its intermediate points alone, a hold's 298-degree turn back to its fix, 6.7 nm
// wide, was drawn 0.62 nm inside it. A turn up to 60 degrees is drawn through those points.
TEST(PathSegmentTest, DrawnChordsStayNearTheArc) {
    // Bearings as built and followed give sweeps of +60, +120, -297.6 for the left arc from 0 to
    // 62.4, and +350. This covers the case drawn through the stored points and large turns like a
    // hold's.
    const struct {
        double startBearing, endBearing;
        uint32_t direction;
    } arcs[] = {{30.0, 90.0, kSegmentRightArc},
                {30.0, 150.0, kSegmentRightArc},
                {0.0, 62.4, kSegmentLeftArc},
                {10.0, 0.0, kSegmentRightArc}};
    for (const auto& a : arcs) {
        PathSegment arc = arcAround(a.startBearing, a.endBearing, a.direction);
        // The radius is changed before buildArc, so the ends are projected onto 6.71 nm rather
        // than the 3 nm that arcAround set.
        arc.radius = 6.71;
        arc.buildArc(true);
        const GcNav centre(arc.centreLatitude, arc.centreLongitude);
        double latitude = arc.startLatitude;
        double longitude = arc.startLongitude;
        // The chords are walked from the arc start. Each chord end must lie on the radius, and the
        // great-circle midpoint of each chord must fall no more than 0.03 nm inside it.
        for (int chord = 1; chord <= arc.drawnChords(); ++chord) {
            double endLatitude = 0.0;
            double endLongitude = 0.0;
            arc.drawnChordEnd(chord, endLatitude, endLongitude);
            EXPECT_NEAR(centre.distanceTo(endLatitude, endLongitude), arc.radius, 1e-6);
            double midLatitude = 0.0;
            double midLongitude = 0.0;
            GcNav(latitude, longitude)
                .intermediatePoint(endLatitude, endLongitude, 0.5, midLatitude, midLongitude);
            EXPECT_GT(centre.distanceTo(midLatitude, midLongitude), arc.radius - 0.03)
                << arc.sweep << " degrees, chord " << chord;
            // Up to 60 degrees of sweep, the drawn chord ends are exactly the stored intermediate
            // points, not recomputed ones.
            if (std::fabs(arc.sweep) <= 60.0 && chord <= PathSegment::kIntermediatePoints) {
                EXPECT_EQ(endLatitude, arc.points[static_cast<std::size_t>(chord - 1)][0]);
                EXPECT_EQ(endLongitude, arc.points[static_cast<std::size_t>(chord - 1)][1]);
            }
            latitude = endLatitude;
            longitude = endLongitude;
        }
        // The last chord must land exactly on the stored end point, so the drawn path has no gap
        // at the next leg.
        EXPECT_EQ(latitude, arc.endLatitude);
        EXPECT_EQ(longitude, arc.endLongitude);
    }
}

// The CF leg becomes a TF leg with an intercept start. Its source is a database waypoint named
// INTC, whose elevation is cut from 7250.9 to 7250 and whose variation comes from the context.
TEST(FlightPlanLegTest, InterceptStartsFarBehindTheFixOnTheCourse) {
    FakeFlightPlanContext context;
    context.altitudeFt = 7250.9f;
    context.variation = -4.5f;
    context.latitude = 1.0;
    context.longitude = 2.0;
    FlightPlanLeg leg = legFromWord("P");
    leg.trmLeg.legType = TerminalLegType::CF;
    leg.setInterceptCourse(45.0, context);

    EXPECT_EQ(leg.course, 45.0);
    EXPECT_EQ(leg.startKind, kStartIntercept);
    EXPECT_EQ(leg.legType(), TerminalLegType::TF);
    EXPECT_EQ(leg.src.kind, WaypointKind::DatabaseWaypoint);
    EXPECT_EQ(leg.src.ident, "INTC");
    EXPECT_EQ(leg.src.elevation, 7250);
    EXPECT_EQ(leg.src.variation, -4.5);
    const RhumbNav start(leg.src.latitude, leg.src.longitude);
    // The source lies 1000 nm back along the rhumb line, so flying the line to the fix holds the
    // course. The leg distance runs from the context position at 1, 2 to the fix.
    EXPECT_NEAR(start.distanceTo(leg.wpt.latitude, leg.wpt.longitude), 1000.0, 1e-6);
    EXPECT_NEAR(start.courseTo(leg.wpt.latitude, leg.wpt.longitude), 45.0, 1e-6);
    EXPECT_NEAR(leg.distance,
                RhumbNav::distanceBetween(leg.wpt.latitude, leg.wpt.longitude, 1.0, 2.0), 1e-9);
}

// Near a pole the line 1000 nm back would pass the pole or wind round it: the start comes
// closer, so that the line to the fix still runs on the course with the right side on the
// right. Elsewhere the start stays 1000 nm back.
TEST(FlightPlanLegTest, InterceptNearAPoleKeepsItsCourseAndSides) {
    // At 84 degrees or nearer the equator, the start stays the full 1000 nm back. At 86 degrees
    // north or south it comes closer, but stays more than 100 nm away and below 89.6 degrees of
    // latitude.
    const struct {
        double latitude;
        double course;
        bool fullReach;
    } cases[] = {
        {0.0, 80.0, true},    {70.0, 80.0, true},   {84.0, 45.0, true},  {86.0, 90.0, false},
        {86.0, 270.0, false}, {86.0, 180.0, false}, {-86.0, 0.0, false}, {-84.0, 120.0, true},
    };
    for (const auto& c : cases) {
        FakeFlightPlanContext context;
        FlightPlanLeg leg = legFromWord("P");
        leg.wpt.latitude = c.latitude;
        leg.wpt.longitude = 20.0;
        leg.setInterceptCourse(c.course, context);
        const RhumbNav start(leg.src.latitude, leg.src.longitude);
        const double reach = start.distanceTo(leg.wpt.latitude, leg.wpt.longitude);
        EXPECT_EQ(std::fabs(reach - 1000.0) < 1e-6, c.fullReach) << c.latitude << " " << c.course;
        EXPECT_GT(reach, 100.0) << c.latitude << " " << c.course;
        EXPECT_LT(std::fabs(leg.src.latitude), 89.6) << c.latitude << " " << c.course;
        EXPECT_NEAR(start.courseTo(leg.wpt.latitude, leg.wpt.longitude), c.course, 1e-6)
            << c.latitude << " " << c.course;
        // This point lies 1 nm to the right of the course at the fix. A cross-track of about +1
        // shows the line still has its right side on the right, and the along-track value shows it
        // runs forward towards the fix.
        double right = 0.0;
        double rightLongitude = 0.0;
        GcNav(leg.wpt.latitude, leg.wpt.longitude)
            .destination(c.course + 90.0, 1.0, right, rightLongitude);
        double crossTrack = 0.0;
        double along = 0.0;
        start.crossTrack(leg.wpt.latitude, leg.wpt.longitude, right, rightLongitude, crossTrack,
                         along);
        EXPECT_NEAR(crossTrack, 1.0, 0.05) << c.latitude << " " << c.course;
        EXPECT_NEAR(along, reach, 0.5) << c.latitude << " " << c.course;
    }
}

// The magnetic course is the true course minus the fix variation, wrapped into 0 to 360: 10 - 20 =
// -10, which gives 350.
TEST(FlightPlanLegTest, MagneticCourseTakesTheFixVariation) {
    FlightPlanLeg leg = legFromWord("P");
    leg.course = 10.0;
    leg.wpt.variation = 20.0;
    EXPECT_DOUBLE_EQ(leg.magneticCourse(), 350.0);
}

// A copy has to carry the drawn path written by LegPathWriter as well as the via text, and copying
// must keep all three segments.
TEST(FlightPlanLegTest, CopyTakesThePathAndTexts) {
    FlightPlanLeg leg = legFromWord("P");
    leg.via = "UL612";
    LegPathWriter::draw(leg, std::vector<PathSegment>(3));
    const FlightPlanLeg copy = leg;
    EXPECT_EQ(copy.via, "UL612");
    EXPECT_EQ(copy.drawnPath().size(), 3u);
    // The alias makes the next line assign the leg to itself, which must leave the path and text
    // in place rather than emptying them.
    FlightPlanLeg& alias = leg;
    leg = alias;
    EXPECT_EQ(leg.via, "UL612");
    EXPECT_EQ(leg.drawnPath().size(), 3u);
}

// Each field is summed on its own: 60 + 30 time, 100 + 50 fuel, 9000 - 150 fuel remaining, and
// 12.5 + 7.5 distance.
TEST(LegPredictionTest, AddsValueByValue) {
    LegPrediction sum{60.0f, 100.0f, 9000.0f, 12.5f};
    sum += LegPrediction{30.0f, 50.0f, -150.0f, 7.5f};
    EXPECT_EQ(sum.time, 90.0f);
    EXPECT_EQ(sum.fuel, 150.0f);
    EXPECT_EQ(sum.fuelRemaining, 8850.0f);
    EXPECT_EQ(sum.distance, 20.0f);
}

} // namespace
} // namespace tavi::test

/*
 * Tests how terminal procedure records are turned into flight plan legs. The fixture builds a
 * locked plan with an origin at 47 N 8 E (1,000 ft) and one leg, BASE, at 47 N 8.5 E on course 90
 * at 3,000 ft. `convert` runs `ProcedureLegConverter` on one record of a list and appends what it
 * makes after the plan's last leg. A table-driven suite checks each path terminator's route, via
 * name and leg type. It also checks that every generated point, named with a leading '*', is in
 * the pilot point store with the type its prefix stands for. Further tests cover altitude and DME
 * end points, intercepts, name numbering, dropped fixes, vertical angles and altitude constraints.
 */
#include "ProcedureTestSupport.h"
#include "avionics/Adc.h"
#include "avionics/AirData.h"
#include "navdata/GcNav.h"

#include <functional>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

using Type = TerminalLegType;

// Database waypoint IDs of the test region.
constexpr int32_t kWaypointP = 1;
// The TF row expects P at 47.5 N 8.5 E, and the CF row measures Q's start from 47.6 N 8.7 E, so
// the test region's database must place them there.
constexpr int32_t kWaypointQ = 2;

// Every record built here is a SID record; types ending at no database fix keep the default id 0.
TerminalLeg record(Type type, int32_t fixId = 0) {
    TerminalLeg leg;
    leg.proc = kProcSid;
    leg.legType = type;
    leg.fixId = fixId;
    return leg;
}

class ProcedureLegConverterTest : public ProcedureFixture {
protected:
    // Many expectations rest on these numbers: BASE is where CI and altitude points start, its
    // 3,000 ft is where climbs begin, and 47 N 8 E is the origin that nearby fixes are dropped
    // against.
    ProcedureLegConverterTest() {
        plan.locked = true;
        plan.org = airport("ZZAA", 47.0, 8.0);
        plan.org.elevation = 1000;
        FlightPlanLeg start;
        start.wpt = fix("BASE");
        start.wpt.latitude = 47.0;
        start.wpt.longitude = 8.5;
        start.course = 90.0;
        start.vnav.altitude = 3000;
        plan.legs.push_back(start);
    }

    // The procedure name becomes each converted leg's via; an arrival job also switches the phase
    // from climb to descent.
    ProcedureJob job(bool arrival) {
        return ProcedureJob{plan,    names,   true, "ALPHA1", arrival ? kPhaseDescent : kPhaseClimb,
                            arrival, Runway()};
    }

    // `position` picks which record of the list is converted, so a record can see its neighbours;
    // the new legs always go at index `legCount()`, the plan's end.
    ConversionResult convert(const std::vector<TerminalLeg>& records, std::size_t position = 0,
                             bool arrival = false) {
        return ProcedureLegConverter(environment())
            .convert(records, position, plan.legCount(), job(arrival));
    }

    FlightPlan plan;
};

// One row of the path terminator table: `route` is the expected `routeOf` string, and `check`
// holds extra assertions or nullptr for none.
struct ConversionCase {
    const char* name;
    TerminalLeg record;
    const char* route;
    std::function<void(const FlightPlan&)> check;
};

// The builders take the record by value and return a changed copy, so they nest as in
// `withAltitude(withCourse(...))`.
TerminalLeg withCourse(TerminalLeg leg, float course, float distance = 0.0f) {
    leg.course = course;
    leg.distance = distance;
    return leg;
}

TerminalLeg withNavaid(TerminalLeg leg, double latitude, double longitude, float bearing,
                       float distance) {
    leg.navaidLatitude = latitude;
    leg.navaidLongitude = longitude;
    leg.navaidBearing = bearing;
    leg.navaidDistance = distance;
    return leg;
}

TerminalLeg withTurn(TerminalLeg leg, int32_t turn) {
    leg.turnDirection = turn;
    return leg;
}

TerminalLeg withAltitude(TerminalLeg leg, const char* altitude) {
    leg.altitude = altitude;
    return leg;
}

// A record with no database fix, placed only by its coordinates; the converter names such points
// with the *LL prefix.
TerminalLeg latLonFix(Type type, double latitude, double longitude) {
    TerminalLeg leg = record(type);
    leg.fixLatitude = latitude;
    leg.fixLongitude = longitude;
    return leg;
}

void expectPoint(const Waypoint& point, double latitude, double longitude, double tolerance) {
    EXPECT_NEAR(point.latitude, latitude, tolerance);
    EXPECT_NEAR(point.longitude, longitude, tolerance);
}

const std::vector<ConversionCase> kConversionCases = {
    {"TF to a database fix", record(Type::TF, kWaypointP), "BASE P",
     [](const FlightPlan& plan) {
         // Leg 0 is BASE, so leg 1 is the first leg the conversion made.
         expectPoint(plan.legs[1].wpt, 47.5, 8.5, 1e-9);
     }},
    {"AF to a database fix", record(Type::AF, kWaypointP), "BASE P", nullptr},
    {"RF to a database fix", record(Type::RF, kWaypointP), "BASE P", nullptr},
    {"IF given by its position", latLonFix(Type::IF, 47.2, 8.6), "BASE *LL01",
     [](const FlightPlan& plan) {
         expectPoint(plan.legs[1].wpt, 47.2, 8.6, 1e-9);
     }},
    {"CF starts at its distance back from the fix",
     withCourse(record(Type::CF, kWaypointQ), 0.0f, 6.0f), "BASE Q",
     [](const FlightPlan& plan) {
         EXPECT_EQ(plan.legs[1].src.ident, "SRC");
         EXPECT_NEAR(GcNav::distanceBetween(47.6, 8.7, plan.legs[1].src.latitude,
                                            plan.legs[1].src.longitude),
                     6.0, 1e-6);
         // A course of 0 flies north into Q, so a start 6 nm back lies south of Q.
         EXPECT_LT(plan.legs[1].src.latitude, 47.6);
     }},
    {"DF makes the fix before it a fly-over fix", record(Type::DF, kWaypointP), "BASE P",
     [](const FlightPlan& plan) {
         EXPECT_TRUE(plan.legs[0].trmLeg.flyOver);
     }},
    {"CA ends at an altitude point", withAltitude(withCourse(record(Type::CA), 90.0f), "5000"),
     "BASE *ALT01",
     [](const FlightPlan& plan) {
         EXPECT_TRUE(plan.legs[1].trmLeg.flyOver);
     }},
    {"FA", withAltitude(record(Type::FA), "5000"), "BASE *ALT01", nullptr},
    {"VA", withAltitude(record(Type::VA), "5000"), "BASE *ALT01", nullptr},
    {"CD at the navaid's bearing and distance",
     withNavaid(record(Type::CD), 47.0, 8.5, 90.0f, 10.0f), "BASE *INT01",
     [](const FlightPlan& plan) {
         EXPECT_NEAR(GcNav::distanceBetween(47.0, 8.5, plan.legs[1].wpt.latitude,
                                            plan.legs[1].wpt.longitude),
                     10.0, 1e-6);
     }},
    {"FD", withNavaid(record(Type::FD), 47.0, 8.5, 90.0f, 10.0f), "BASE *INT01", nullptr},
    {"VD", withNavaid(record(Type::VD), 47.0, 8.5, 90.0f, 10.0f), "BASE *INT01", nullptr},
    {"CI waits at the base for the next leg", withCourse(record(Type::CI), 45.0f), "BASE *INT01",
     [](const FlightPlan& plan) {
         expectPoint(plan.legs[1].wpt, 47.0, 8.5, 1e-9);
     }},
    {"VI", record(Type::VI), "BASE *INT01", nullptr},
    {"CR ends on the radial",
     withNavaid(withCourse(record(Type::CR), 90.0f), 46.5, 8.8, 0.1f, 0.0f), "BASE *INT01",
     [](const FlightPlan& plan) {
         // The radial of 0.1 degrees runs almost due north from the navaid at 8.8 E, so flying
         // east from BASE meets it near that longitude.
         EXPECT_NEAR(plan.legs[1].wpt.longitude, 8.8, 0.01);
     }},
    {"VR parallel to the radial is dropped",
     withNavaid(withCourse(record(Type::VR), 90.0f), 47.0, 8.5, 90.0f, 0.0f), "BASE", nullptr},
    {"FC ends at its distance", withCourse(record(Type::FC), 0.0f, 12.0f), "BASE *PBD01",
     [](const FlightPlan& plan) {
         // 12 nm due north is 12 / 60 = 0.2 degrees of latitude: 47.0 + 0.2 = 47.2 N.
         expectPoint(plan.legs[1].wpt, 47.2, 8.5, 1e-6);
     }},
    {"FM ends on vectors", record(Type::FM), "BASE FM",
     [](const FlightPlan& plan) {
         EXPECT_TRUE(plan.legs[1].isManualTermination());
         // A manual termination has no position, so every coordinate stays exactly 0.
         expectPoint(plan.legs[1].wpt, 0.0, 0.0, 0.0);
     }},
    {"VM", record(Type::VM), "BASE (VECTORS)", nullptr},
    {"HF holds at the fix before", withTurn(withCourse(record(Type::HF), 270.0f, 5.0f), kTurnLeft),
     "BASE",
     [](const FlightPlan& plan) {
         const HoldingPattern& hold = plan.legs[0].holding;
         EXPECT_TRUE(hold.active);
         EXPECT_FALSE(hold.rightTurns);
         EXPECT_DOUBLE_EQ(hold.holdSpeed, 250.0);
         // The leg time is the leg's distance over the hold speed: 5 nm / 250 kt × 60 = 1.2
         // minutes.
         EXPECT_DOUBLE_EQ(hold.legTimeMin, 5.0 / 250.0 * 60.0);
         EXPECT_DOUBLE_EQ(hold.inboundCourse, 270.0);
     }},
    {"HA", withTurn(record(Type::HA), kTurnRight), "BASE",
     [](const FlightPlan& plan) {
         EXPECT_TRUE(plan.legs[0].holding.rightTurns);
     }},
    {"HM without a turn direction holds right", record(Type::HM), "BASE",
     [](const FlightPlan& plan) {
         EXPECT_TRUE(plan.legs[0].holding.active);
         EXPECT_TRUE(plan.legs[0].holding.rightTurns);
     }},
    {"HF at its own fix flies there first", withCourse(record(Type::HF, kWaypointP), 90.0f, 4.0f),
     "BASE P",
     [](const FlightPlan& plan) {
         // The hold moves onto the new leg at P, leaving BASE's own holding inactive.
         EXPECT_FALSE(plan.legs[0].holding.active);
         const HoldingPattern& hold = plan.legs[1].holding;
         EXPECT_TRUE(hold.active);
         EXPECT_TRUE(hold.rightTurns);
         EXPECT_EQ(plan.legs[1].legType(), Type::HF);
     }},
    {"PI flies the fix twice", withCourse(record(Type::PI), 270.0f, 4.0f), "BASE *INT01 BASE",
     [](const FlightPlan& plan) {
         // Both the fix and the outbound point carry 170 kt; the return to BASE has no speed.
         EXPECT_EQ(plan.legs[0].vnav.speed, 170);
         EXPECT_EQ(plan.legs[1].vnav.speed, 170);
         EXPECT_FALSE(plan.legs[2].vnav.hasSpeed);
         EXPECT_DOUBLE_EQ(plan.legs[2].pcdrTurn.outboundDistance, 4.0);
         // The generated outbound point lies where the turn's minute-beyond point is.
         EXPECT_EQ(plan.legs[1].wpt.latitude,
                   plan.legs[0].pcdrTurn.pointLatitudes[ProcedureTurn::kMinuteBeyond]);
         // Built as the PROCEDURE TURN page builds one: begun at the fix and flown on the PI
         // leg, not begun again from the fix's second leg.
         EXPECT_TRUE(plan.legs[0].pcdrTurn.active);
         EXPECT_TRUE(plan.legs[1].pcdrTurn.active);
         EXPECT_FALSE(plan.legs[2].pcdrTurn.active);
     }},
    {"DS", record(Type::DS), "BASE /", nullptr},
};

// Returns the stored type the test expects for a generated name's prefix; the first matching
// prefix wins, and any other name gives 0.
int32_t generatedType(const std::string& ident) {
    for (const auto& [prefix, type] :
         {std::pair{"*LL", 1}, {"*PBD", 2}, {"*INT", 5}, {"*ALT", 6}}) {
        if (ident.starts_with(prefix)) {
            return type;
        }
    }
    return 0;
}

class ConversionTable : public ProcedureLegConverterTest,
                        public testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTable, ConvertsThePathTerminator) {
    const ConversionCase& row = GetParam();
    convert({row.record});
    EXPECT_EQ(routeOf(plan), row.route);
    // Checks run only when exactly one leg was added, so rows that drop their leg, add none
    // (holds) or add two (PI) skip them.
    for (std::size_t i = 1; i < plan.legCount() && plan.legCount() == 2; ++i) {
        EXPECT_EQ(plan.legs[i].via, "ALPHA1");
        EXPECT_EQ(plan.legs[i].legType(), row.record.legType);
    }
    // Activated: every generated point is in the store with the type its name stands for.
    for (const FlightPlanLeg& leg : plan.legs) {
        // Database fixes and names such as FM, (VECTORS) or / are not generated points.
        if (leg.wpt.ident.front() != '*') {
            continue;
        }
        const PilotPoint* stored = pilotPoints.find(leg.wpt.ident);
        // Stops this row, so a missing point is never dereferenced.
        ASSERT_NE(stored, nullptr) << leg.wpt.ident;
        EXPECT_EQ(static_cast<int32_t>(stored->ppType), generatedType(leg.wpt.ident));
    }
    if (row.check) {
        row.check(plan);
    }
}

INSTANTIATE_TEST_SUITE_P(PathTerminators, ConversionTable, testing::ValuesIn(kConversionCases),
                         [](const auto& info) {
                             // GoogleTest parameter names may hold only letters, digits and
                             // underscores, so every other character, spaces and apostrophes
                             // included, becomes '_'.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(ProcedureLegConverterTest, AltitudePointLiesWhereTheClimbAt2000FpmEnds) {
    convert({withAltitude(withCourse(record(Type::CA), 90.0f), "FL100")});
    const auto tas = [](double feet) {
        return Adc::groundSpeedFromCas(250.0, feet, isaTemperatureClamped(float(feet)), 0, 0, 0);
    };
    // Climbing from BASE's 3,000 ft to FL100 at 2,000 fpm takes 7,000 / 2,000 = 3.5 minutes, flown
    // at the mean of the ground speeds at 250 kt at both ends; / 60 turns knots × minutes into nm.
    const double expected = (tas(10000) + tas(3000)) * 0.5 * 7000.0 / 2000.0 / 60.0;
    EXPECT_NEAR(
        GcNav::distanceBetween(47.0, 8.5, plan.legs[1].wpt.latitude, plan.legs[1].wpt.longitude),
        expected, 1e-6);
    EXPECT_EQ(plan.legs[1].vnav.altitude, 10000);
    EXPECT_EQ(plan.legs[1].vnav.phase, kPhaseClimb);
}

// A break before the procedure has no position: the altitude point starts from the aircraft in
// the air and from the last fix on the ground, never from 0N 0E.
TEST_F(ProcedureLegConverterTest, PointAfterABreakStartsFromTheAircraftOrTheLastFix) {
    // Each pass first restores the plan to BASE plus one discontinuity, so the converted leg
    // always lands at index 2.
    for (const bool airborne : {true, false}) {
        plan.legs.resize(1);
        FlightPlanLeg gap;
        gap.setDiscontinuity(true);
        plan.legs.push_back(gap);
        context.inAir = airborne;
        context.latitude = 47.3;
        context.longitude = 8.1;
        context.altitudeFt = 4000.0f;
        ProcedureLegConverter(environment())
            .convert({withAltitude(withCourse(record(Type::VA), 90.0f), "5000")}, 0, 2, job(false));
        ASSERT_EQ(plan.legCount(), 3u) << airborne;
        const Waypoint& point = plan.legs[2].wpt;
        // In the air the point starts from the aircraft at 47.3 N 8.1 E; on the ground, from BASE.
        const double fromLatitude = airborne ? context.latitude : 47.0;
        const double fromLongitude = airborne ? context.longitude : 8.5;
        EXPECT_LT(
            GcNav::distanceBetween(fromLatitude, fromLongitude, point.latitude, point.longitude),
            10.0)
            << airborne;
        // A course of 90 keeps the latitude of the start, which shows which start was used.
        EXPECT_NEAR(point.latitude, fromLatitude, 1e-3) << "flown due east, " << airborne;
    }
}

// "HIGH" yields no constraint, yet the leg still ends at a point north of BASE on its course of 0.
TEST_F(ProcedureLegConverterTest, UnreadableAltitudeCountsDownToZeroFeet) {
    convert({withAltitude(withCourse(record(Type::CA), 0.0f), "HIGH")});
    EXPECT_FALSE(plan.legs[1].vnav.hasAltitude);
    EXPECT_GT(plan.legs[1].wpt.latitude, 47.0);
}

// A course from BASE (47 N 8.5 E) to a DME distance of a navaid.
struct DmeCase {
    const char* name;
    double navaidLatitude;
    double navaidLongitude;
    float course;
    float distance;
    // The route after conversion, and where the new point lies when there is one.
    const char* route;
    double latitude;
    double longitude;
};

class DmeLegTest : public ProcedureLegConverterTest,
                   public ::testing::WithParamInterface<DmeCase> {};

TEST_P(DmeLegTest, EndsAtTheDistanceOrWhereTheCoursePassesNearestIt) {
    const DmeCase& dme = GetParam();
    convert({withNavaid(withCourse(record(Type::CD), dme.course), dme.navaidLatitude,
                        dme.navaidLongitude, 0.0f, dme.distance)});
    ASSERT_EQ(routeOf(plan), dme.route);
    // A discontinuity row has no point to check.
    if (plan.legs[1].isDiscontinuity())
        return;
    expectPoint(plan.legs[1].wpt, dme.latitude, dme.longitude, 0.005);
}

// At 47 N one degree of longitude is about 60 × cos 47 ≈ 40.9 nm, so 8.5733 E lies 3 nm east of
// BASE, and 7 nm west gives 8.5 − 7 / 40.9 ≈ 8.329 E.
INSTANTIATE_TEST_SUITE_P(
    Courses, DmeLegTest,
    ::testing::Values(
        // 3 nm west of the navaid, flying west to 10 DME: 7 nm on.
        DmeCase{"AwayToTheDistance", 47.0, 8.5733, 270.0f, 10.0f, "BASE *INT01", 47.0, 8.3289},
        // Toward the navaid to 1 DME: 2 nm on.
        DmeCase{"InboundToTheDistance", 47.0, 8.5733, 90.0f, 1.0f, "BASE *INT01", 47.0, 8.5489},
        // North past a navaid 5 nm east at 47.1 N, to 3 DME: the course comes no nearer than
        // 5 nm and ends abeam the navaid.
        DmeCase{"AbeamOutsideTheDistance", 47.1, 8.6222, 0.0f, 3.0f, "BASE *INT01", 47.1, 8.5},
        // Already 3 nm out and flying away, to 0 and to 2 DME: no end on the course.
        DmeCase{"AwayBeyondZero", 47.0, 8.5733, 270.0f, 0.0f, "BASE /", 0.0, 0.0},
        DmeCase{"AwayBeyondTheDistance", 47.0, 8.5733, 270.0f, 2.0f, "BASE /", 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The first call leaves *INT01 waiting at BASE; converting the CF after it moves the point to
// where the two courses meet.
TEST_F(ProcedureLegConverterTest, InterceptPointMovesWhereTheNextCourseMeetsIt) {
    const std::vector<TerminalLeg> records = {withCourse(record(Type::CI), 45.0f),
                                              withCourse(record(Type::CF, kWaypointP), 270.0f)};
    convert(records, 0);
    convert(records, 1);
    ASSERT_EQ(routeOf(plan), "BASE *INT01 P");
    // North-east from BASE (47 N 8.5 E) meets the course west into P (47.5 N 8.5 E) 30 nm
    // east of P.
    expectPoint(plan.legs[1].wpt, 47.5, 9.237, 0.05);
    // With a leg before it, this CF's start is a plain waypoint, not a generated SRC point as in
    // the lone CF row.
    EXPECT_EQ(plan.legs[2].src.kind, WaypointKind::Plain);
}

TEST_F(ProcedureLegConverterTest, GeneratedNamesCountInTwosAndDroppedFixesUseTheirNumber) {
    convert({withNavaid(withCourse(record(Type::CD), 90.0f), 47.0, 8.5, 90.0f, 5.0f)});
    // 8.005 E is only about 0.2 nm from the origin at 8 E, so the IF is dropped and the conversion
    // reports it did not complete.
    EXPECT_FALSE(convert({latLonFix(Type::IF, 47.0, 8.005)}).completed);
    convert({withNavaid(withCourse(record(Type::CD), 90.0f), 47.0, 8.5, 90.0f, 9.0f)});
    convert({latLonFix(Type::TF, 47.3, 8.9)});
    convert({withNavaid(withCourse(record(Type::CD), 90.0f), 47.0, 8.5, 90.0f, 12.0f)});
    // The expected route spells out how names count up in twos and take the dropped IF's number
    // into account.
    EXPECT_EQ(routeOf(plan), "BASE *INT01 *INT03 *LL03 *INT05");
    EXPECT_NE(pilotPoints.find("*INT05"), nullptr);
    // The dropped IF's point never reaches the store.
    EXPECT_EQ(pilotPoints.find("*LL01"), nullptr);
}

TEST_F(ProcedureLegConverterTest, RepeatedFixAndFixNearTheOriginAreDropped) {
    convert({record(Type::TF, kWaypointP)});
    // An IF at P, which is already the last fix, repeats it and is dropped.
    EXPECT_FALSE(convert({record(Type::IF, kWaypointP)}).completed);
    FlightPlan empty;
    empty.locked = true;
    empty.org = plan.legs[1].wpt;
    plan = empty;
    // The new origin is P; 47.5 N 8.505 E lies about 0.2 nm east of it, so this IF is dropped and
    // the plan stays empty.
    EXPECT_FALSE(convert({latLonFix(Type::IF, 47.5, 8.505)}).completed);
    EXPECT_EQ(plan.legCount(), 0u);
}

TEST_F(ProcedureLegConverterTest, VerticalAngleOfDepartureAndArrival) {
    TerminalLeg steep = record(Type::TF, kWaypointP);
    steep.verticalAngle = 12.0f;
    convert({steep});
    // A departure keeps its 12 degrees as given, marks the fix fly-over and does not count the
    // angle as entered.
    EXPECT_FLOAT_EQ(plan.legs[1].vnav.pathAngle, 12.0f);
    EXPECT_TRUE(plan.legs[1].trmLeg.flyOver);
    EXPECT_FALSE(plan.legs[1].vnav.pathAngleEntered);

    TerminalLeg approach = record(Type::TF, kWaypointQ);
    approach.proc = kProcApproach;
    approach.verticalAngle = 13.0f;
    convert({approach}, 0, true);
    // The approach's 13 degrees comes out as a 3-degree path counted as entered, with the fix
    // fly-over and a 150 kt speed.
    EXPECT_FLOAT_EQ(plan.legs[2].vnav.pathAngle, 3.0f);
    EXPECT_TRUE(plan.legs[2].trmLeg.flyOver);
    EXPECT_TRUE(plan.legs[2].vnav.pathAngleEntered);
    EXPECT_EQ(plan.legs[2].vnav.speed, 150);

    TerminalLeg shallow = latLonFix(Type::TF, 47.9, 9.9);
    shallow.verticalAngle = 0.5f;
    convert({shallow}, 0, true);
    // An angle of 0.5 degrees is kept but not counted as entered.
    EXPECT_FLOAT_EQ(plan.legs[3].vnav.pathAngle, 0.5f);
    EXPECT_FALSE(plan.legs[3].vnav.pathAngleEntered);
}

// Databases give a descent's angle negative, as the shipped ILS 04's final leg does: it is the
// same descent as the positive angle, fly-over code included.
TEST_F(ProcedureLegConverterTest, NegativeVerticalAngleIsTheDescentItGives) {
    // `given` is the record's angle; the other fields are what the converted leg must show.
    struct AngleCase {
        float given;
        float pathAngle;
        bool flyOver;
        bool entered;
    };
    const AngleCase cases[] = {
        {-3.0f, 3.0f, false, true}, {-13.0f, 3.0f, true, true}, {-0.5f, 0.5f, false, false}};
    for (const AngleCase& row : cases) {
        SCOPED_TRACE(row.given);
        TerminalLeg approach = latLonFix(Type::TF, 47.9, 9.9);
        approach.proc = kProcApproach;
        approach.verticalAngle = row.given;
        convert({approach}, 0, true);
        const FlightPlanLeg& leg = plan.legs[plan.legCount() - 1];
        EXPECT_FLOAT_EQ(leg.vnav.pathAngle, row.pathAngle);
        EXPECT_EQ(leg.trmLeg.flyOver, row.flyOver);
        EXPECT_EQ(leg.vnav.pathAngleEntered, row.entered);
    }
}

TEST_F(ProcedureLegConverterTest, AltitudeWindowAndConstraintKinds) {
    // "FL240AFL280B" must become a window from 24,000 to 28,000 ft, and "2400A" an at-or-above
    // 2,400 ft.
    convert({withAltitude(record(Type::TF, kWaypointP), "FL240AFL280B")});
    convert({withAltitude(record(Type::TF, kWaypointQ), "2400A")});
    EXPECT_EQ(plan.legs[1].vnav.kind, kAltitudeWindow);
    EXPECT_EQ(plan.legs[1].vnav.altitude, 24000);
    EXPECT_EQ(plan.legs[1].vnav.altitude2, 28000);
    EXPECT_EQ(plan.legs[2].vnav.kind, kAltitudeAtOrAbove);
    EXPECT_EQ(plan.legs[2].vnav.altitude, 2400);
    EXPECT_TRUE(plan.legs[2].vnav.hasAltitude);
}

} // namespace
} // namespace tavi::test

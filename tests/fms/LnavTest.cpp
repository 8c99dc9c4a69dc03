#include "fms/Lnav.h"

#include "fms/HoldEntryPath.h"
#include "fms/JoinTurnPath.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/LegPathWriter.h"
#include "tests/fms/FlightPlanTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavi {
namespace {

using test::FakeFlightPlanContext;

// Equator distances: one degree of longitude is 60 nm.
constexpr double kNmPerDegree = 60.0;

class RecordingHost final : public LnavHost {
public:
    void showMessage(const std::string& text, int priority) override {
        messages.emplace_back(text, priority);
    }
    bool lnavEngaged() const override { return engaged; }
    bool lnavArmed() const override { return armed; }
    void cancelLateralMode() override {
        engaged = false;
        ++cancels;
    }
    void legSequenced(const Waypoint& passed) override { passedFixes.push_back(passed.ident); }
    void checkBaroSet() override {}

    bool engaged = true;
    bool armed = false;
    int cancels = 0;
    std::vector<std::pair<std::string, int>> messages;
    std::vector<std::string> passedFixes;
};

Waypoint fixAt(const std::string& ident, double latitude, double longitude) {
    Waypoint point = test::fix(ident);
    point.latitude = latitude;
    point.longitude = longitude;
    return point;
}

// A leg flown along one straight piece from the previous point.
FlightPlanLeg straightLeg(const Waypoint& from, const Waypoint& to) {
    FlightPlanLeg leg;
    leg.wpt = to;
    leg.course = GcNav::courseBetween(from.latitude, from.longitude, to.latitude, to.longitude);
    leg.distance = GcNav::distanceBetween(from.latitude, from.longitude, to.latitude, to.longitude);
    PathSegment piece;
    piece.startLatitude = from.latitude;
    piece.startLongitude = from.longitude;
    piece.endLatitude = to.latitude;
    piece.endLongitude = to.longitude;
    LegPathWriter::draw(leg, {piece});
    return leg;
}

class LnavTest : public ::testing::Test {
protected:
    // KAAA at 0/0, legs east to W1 (0/1) and W2 (0/2), then north to W3 (1/2); KZZZ at 0/5.
    void SetUp() override {
        plan.org = test::airport("KAAA", 0.0, 0.0);
        plan.dest = test::airport("KZZZ", 0.0, 5.0);
        const Waypoint w1 = fixAt("W1", 0.0, 1.0);
        const Waypoint w2 = fixAt("W2", 0.0, 2.0);
        const Waypoint w3 = fixAt("W3", 1.0, 2.0);
        plan.legs = {straightLeg(plan.org, w1), straightLeg(w1, w2), straightLeg(w2, w3)};
        plan.totalDistance = 300.0;
        inputs.navigationReady = true;
        inputs.airborne = true;
        inputs.groundSpeed = 200.0f;
        inputs.trueTrack = 90.0f;
        context.inAir = true;
    }

    void fly(double latitude, double longitude) {
        inputs.latitude = latitude;
        inputs.longitude = longitude;
        lnav.update(plan, inputs, context, host);
    }

    FlightPlan plan;
    LnavInputs inputs;
    FakeFlightPlanContext context;
    RecordingHost host;
    Lnav lnav;
};

TEST_F(LnavTest, NothingToFlyWithoutDatabaseOrDestinationResetsTheRecord) {
    lnav.state.crossTrackError = 3.0;
    inputs.navigationReady = false;
    fly(0.0, 0.5);
    EXPECT_FALSE(lnav.state.valid);
    EXPECT_EQ(lnav.state.distanceToGo, -1.0);
    EXPECT_EQ(lnav.state.crossTrackError, 0.0);

    inputs.navigationReady = true;
    plan.dest = Waypoint{};
    fly(0.0, 0.5);
    EXPECT_FALSE(lnav.state.valid);
}

// The aircraft's positions, one a second for the time, on the leg to W2 with LNAV engaged;
// the messages LNAV gave meanwhile.
struct ProgressCase {
    const char* name;
    // Degrees of latitude and longitude at second t.
    double (*latitude)(double t);
    double (*longitude)(double t);
    double seconds;
    bool told;
    std::size_t activeLeg = 1;
    // In HDG with NAV armed, not in LNAV.
    bool armed = false;
};

class LnavProgressTest : public LnavTest, public ::testing::WithParamInterface<ProgressCase> {};

// Two minutes under LNAV without getting nearer the fix or the path, nor on along the path, are
// told once as DISCONTINUITY: the crew must steer. Flying the leg, or joining it from a circle
// that brings the aircraft nearer, tells nothing; nor does a leg taken up over a fix, though
// the aircraft is then farther along the leg before than it will be along the new one for
// minutes.
TEST_P(LnavProgressTest, TellsTheCrewOnceOfTwoMinutesWithoutProgress) {
    const ProgressCase& c = GetParam();
    plan.activeLeg = static_cast<uint32_t>(c.activeLeg);
    host.engaged = !c.armed;
    host.armed = c.armed;
    for (double t = 0.0; t <= c.seconds; t += 1.0) {
        context.timeMs = static_cast<uint32_t>(t * 1000.0);
        fly(c.latitude(t), c.longitude(t));
    }
    int told = 0;
    for (const auto& [text, priority] : host.messages) {
        told += text == "DISCONTINUITY" ? 1 : 0;
    }
    EXPECT_EQ(told, c.told ? 1 : 0) << c.name;
}

// 200 kt is 1/18 degree of longitude a minute on the equator.
constexpr double kDegreesPerSecond = 200.0 / 3600.0 / kNmPerDegree;

INSTANTIATE_TEST_SUITE_P(
    Flights, LnavProgressTest,
    ::testing::Values(
        ProgressCase{"circling 20 nm north of the leg",
                     [](double t) { return 0.33 + 0.03 * std::sin(t / 30.0); },
                     [](double t) { return 1.5 + 0.03 * std::cos(t / 30.0); }, 600.0, true},
        ProgressCase{"standing off the leg a minute and a half", [](double) { return 0.3; },
                     [](double) { return 1.5; }, 90.0, false},
        ProgressCase{"flying the leg", [](double) { return 0.0; },
                     [](double t) { return 1.0 + kDegreesPerSecond * t; }, 600.0, false},
        ProgressCase{"closing on the leg from the north", [](double t) { return 0.3 - 0.0005 * t; },
                     [](double) { return 1.5; }, 500.0, false},
        ProgressCase{"flying on over W1 from the leg before", [](double) { return 0.0; },
                     [](double t) { return 0.9 + kDegreesPerSecond * t; }, 600.0, false, 0},
        // NAV armed: flown on away past the leg's end 20 nm north of it, or along beside the path
        // half a mile off, outside the capture, it is told; closing on the leg it is not.
        ProgressCase{"armed, flying on past the leg's end far off",
                     [](double t) { return 0.33 + kDegreesPerSecond * 0.5 * t; },
                     [](double t) { return 1.9 + kDegreesPerSecond * 0.8 * t; }, 400.0, true, 1,
                     true},
        ProgressCase{"armed, flying along half a mile beside the leg",
                     [](double) { return 0.5 / kNmPerDegree; },
                     [](double t) { return 1.0 + kDegreesPerSecond * t / 4.0; }, 300.0, true, 1,
                     true},
        ProgressCase{"armed, closing on the leg from the north",
                     [](double t) { return 0.3 - 0.0005 * t; }, [](double) { return 1.5; }, 500.0,
                     false, 1, true}),
    [](const auto& info) {
        std::string name;
        for (const char* c = info.param.name; *c != 0; ++c) {
            name += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '_';
        }
        return name;
    });

// The leg to W2 drawn 15 nm west from W1, away from W2, then left round a 5-nm circle to the south
// and back east, flown along at 200 kt: for the first 2.5 minutes round the circle the aircraft
// goes on along the path, no nearer W2. The frame LNAV stepped onto the circle, at the roll's
// lead, measured the miles along the straight it left; held to those 14.8 nm, the miles flown round
// the circle counted as no progress and the crew was told DISCONTINUITY two minutes into the turn.
TEST_F(LnavTest, TellsNothingRoundATurnAfterALongStraight) {
    constexpr double kRadius = 5.0;
    const double end = 1.0 - 15.0 / kNmPerDegree;
    const double centre = -kRadius / kNmPerDegree;
    PathSegment turn = arcPiece(0.0, end, 2.0 * centre, end, centre, end, kRadius, false);
    turn.buildArc(true);
    LegPathWriter::draw(plan.legs[1], {straightPiece(0.0, 1.0, 0.0, end), turn});
    plan.activeLeg = 1;
    inputs.trueTrack = 270.0f;
    constexpr double kNmPerSecond = 200.0 / 3600.0;
    const double straightSeconds = 15.0 / kNmPerSecond;
    for (double t = 0.0; t <= straightSeconds + 150.0; t += 1.0) {
        context.timeMs = static_cast<uint32_t>(t * 1000.0);
        if (t <= straightSeconds) {
            fly(0.0, 1.0 - kNmPerSecond * t / kNmPerDegree);
        } else {
            const double angle = kNmPerSecond * (t - straightSeconds) / kRadius;
            fly(centre - centre * std::cos(angle), end + centre * std::sin(angle));
        }
    }
    ASSERT_EQ(plan.legs[1].segmentIndex, 1u);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front().first;
}

// Left of an eastbound leg is north: negative cross-track, positive deviation.
struct OffsetCase {
    double latitudeOffset;
    double expectedCrossTrack;
    double expectedDeviation;
};

class LnavCaptureTest : public LnavTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(LnavCaptureTest, CrossTrackSignAndDesiredTrackOnAStraightLeg) {
    plan.activeLeg = 1;
    plan.distanceFlown = 60.0;
    const OffsetCase c = GetParam();
    fly(c.latitudeOffset, 1.5);
    const LnavState& s = lnav.state;
    EXPECT_TRUE(s.valid);
    EXPECT_TRUE(s.pathValid);
    EXPECT_EQ(s.ident, "W2");
    EXPECT_NEAR(s.crossTrackError, c.expectedCrossTrack, 0.01);
    EXPECT_NEAR(s.deviation, c.expectedDeviation, 0.002);
    EXPECT_NEAR(s.desiredTrackTrue, 90.0, 1e-9);
    EXPECT_NEAR(s.currentDesiredTrack, 90.0, 0.01);
    EXPECT_NEAR(s.segmentAlongTrack, 30.0, 0.05);
    EXPECT_NEAR(s.legAlongTrack, 30.0, 0.05);
    const double offsetNm = c.latitudeOffset * kNmPerDegree;
    EXPECT_NEAR(s.distanceToGo, std::hypot(30.0, offsetNm), 0.05);
    EXPECT_NEAR(s.bearingToFix, 90.0 - toDegrees(std::atan2(-offsetNm, 30.0)), 0.05);
    EXPECT_NEAR(s.timeToGo, s.distanceToGo / 200.0 * 3600.0, 1e-6);
    EXPECT_FALSE(s.terminalArea);
    EXPECT_EQ(plan.activeLeg, 1u);
}

INSTANTIATE_TEST_SUITE_P(Offsets, LnavCaptureTest,
                         ::testing::Values(OffsetCase{0.0, 0.0, 0.0}, OffsetCase{0.02, -1.2, 0.24},
                                           OffsetCase{-0.02, 1.2, -0.24},
                                           OffsetCase{0.1, -6.0, 1.0},
                                           OffsetCase{-0.1, 6.0, -1.0}));

TEST_F(LnavTest, TerminalAreaAndApproachNarrowTheDeviationScale) {
    fly(0.01, 0.4);
    EXPECT_TRUE(lnav.state.terminalArea);
    EXPECT_NEAR(lnav.state.deviation, 0.6, 0.002);

    plan.legs[0].trmLeg.proc = kProcApproach;
    fly(0.002, 0.4);
    EXPECT_TRUE(lnav.state.approach);
    EXPECT_NEAR(lnav.state.deviation, 0.12 / 0.3, 0.005);
}

// The fake's turn at 200 kt has a 1 nm radius; a 90 degree turn at W2 leads by 1 nm.
struct AnticipationCase {
    const char* name;
    double remainingNm;
    double latitude;
    bool flyOver;
    bool sequences;
    // LNAV engaged; in HDG the aircraft flies on past the lead along the leg.
    bool engaged = true;
};

class LnavAnticipationTest : public LnavTest,
                             public ::testing::WithParamInterface<AnticipationCase> {};

TEST_P(LnavAnticipationTest, FlyByFixSequencesWithinTheTurnLead) {
    const AnticipationCase c = GetParam();
    plan.activeLeg = 1;
    plan.distanceFlown = 60.0;
    plan.legs[1].trmLeg.flyOver = c.flyOver;
    host.engaged = c.engaged;
    fly(c.latitude, 2.0 - c.remainingNm / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, c.sequences ? 2u : 1u) << c.name;
    EXPECT_EQ(host.passedFixes.size(), c.sequences ? 1u : 0u) << c.name;
    // The along-track distance is the active leg's: just past a sequence the aircraft stands at
    // the start of the new leg, not 59 nm along it.
    const double along = c.sequences ? 0.0 : 60.0 - c.remainingNm;
    EXPECT_NEAR(lnav.state.legAlongTrack, along, 0.05) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LnavAnticipationTest,
    ::testing::Values(AnticipationCase{"inside lead", 0.9, 0.0, false, true},
                      AnticipationCase{"before lead", 1.2, 0.0, false, false},
                      AnticipationCase{"fly-over waits", 0.9, 0.0, true, false},
                      AnticipationCase{"0.6 nm off course", 0.9, 0.01, false, false},
                      AnticipationCase{"inside lead in HDG", 0.9, 0.0, false, false, false}));

// The leg's path runs on past W2's abeam and comes back to it, as a turn from the aircraft's
// track looping round to a fix close ahead: within a lead of W2 on the line from W1, but with
// 12 nm of path left, the aircraft is still on the leg. Taken by the line alone, the fix was
// left 2.46 nm away on the loop's first straight.
TEST_F(LnavTest, AFixIsAnticipatedWithinTheLeadAlongThePathNotTheLine) {
    const Waypoint w1 = plan.legs[0].wpt;
    const Waypoint w2 = plan.legs[1].wpt;
    const Waypoint on = fixAt("X", 0.0, 1.999);
    const Waypoint back = fixAt("Y", 0.1, 1.999);
    LegPathWriter::draw(plan, 1,
                        {straightLeg(w1, on).drawnPath().front(),
                         straightLeg(on, back).drawnPath().front(),
                         straightLeg(back, w2).drawnPath().front()});
    plan.activeLeg = 1;
    plan.distanceFlown = 60.0;
    fly(0.0, 2.0 - 0.9 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 1u) << "on the path's first straight";
    EXPECT_TRUE(host.passedFixes.empty());
}

// A change of 140 degrees at W2 has a fly-by lead of tan(70) = 2.7 nm on the fake's 1 nm
// radius: the leg is left where a 120-degree turn would leave it, tan(60) = 1.7 nm before W2.
TEST_F(LnavTest, LargeChangeLeavesTheLegNoEarlierThanATurnOf120Degrees) {
    const Waypoint w2 = plan.legs[1].wpt;
    Waypoint w3 = plan.legs[2].wpt;
    GcNav(w2.latitude, w2.longitude).destination(230.0, 60.0, w3.latitude, w3.longitude);
    plan.legs[2] = straightLeg(w2, w3);
    plan.activeLeg = 1;
    plan.distanceFlown = 60.0;
    for (const double remaining : {2.5, 1.8}) {
        fly(0.0, 2.0 - remaining / kNmPerDegree);
        EXPECT_EQ(plan.activeLeg, 1u) << remaining << " nm before W2";
    }
    fly(0.0, 2.0 - 1.6 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 2u) << "1.6 nm before W2";
}

// A break after W2 on a course 60 degrees off the leg's: no turn is drawn into it and the
// aircraft goes on over W2 to wait for the crew, so W2 is left where its path ends, not the
// turn's 0.58 nm lead before it.
TEST_F(LnavTest, AFixBeforeABreakIsLeftWhereItsPathEnds) {
    FlightPlanLeg gap;
    gap.setDiscontinuity(true);
    gap.course = 30.0;
    plan.legs.insert(plan.legs.begin() + 2, gap);
    plan.activeLeg = 1;
    plan.distanceFlown = 60.0;
    for (const double remaining : {0.5, 0.3, 0.05}) {
        fly(0.0, 2.0 - remaining / kNmPerDegree);
        EXPECT_EQ(plan.activeLeg, 1u) << remaining << " nm before W2";
    }
    fly(0.0, 2.0 + 0.01 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 2u) << "past W2";
    EXPECT_EQ(host.passedFixes, std::vector<std::string>{"W2"});
}

TEST_F(LnavTest, NeverSequencesOnTheGroundNorFarOffThePath) {
    plan.activeLeg = 1;
    inputs.airborne = false;
    fly(0.0, 2.0 - 0.5 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 1u);

    inputs.airborne = true;
    lnav.state.crossTrackError = 16.0;
    lnav.sequenceToNextLeg(plan, inputs, context, host);
    EXPECT_EQ(plan.activeLeg, 1u);
}

// Past W2's abeam 16 nm off the leg, too far off to sequence it, the figures go on following the
// aircraft: they stood still at the first such frame for as long as it stayed out there.
TEST_F(LnavTest, FarOffPastTheLegsEndTheFiguresFollowTheAircraft) {
    plan.activeLeg = 1;
    host.engaged = false;
    host.armed = true;
    fly(16.0 / kNmPerDegree, 1.9);
    fly(16.0 / kNmPerDegree, 2.1);
    ASSERT_EQ(plan.activeLeg, 1u);
    EXPECT_NEAR(lnav.state.crossTrackError, -16.0, 0.1);
    fly(20.0 / kNmPerDegree, 2.2);
    EXPECT_EQ(plan.activeLeg, 1u);
    EXPECT_NEAR(lnav.state.crossTrackError, -20.0, 0.1);
    EXPECT_NEAR(lnav.state.distanceToGo, std::hypot(20.0, 12.0), 0.1);
}

// In HDG with NAV armed, the frame that sequences W2 measured the aircraft against the leg it
// left: the leg to W3 is offered to the capture from the next frame on, on its own cross-track.
TEST_F(LnavTest, AnArmedNavIsOfferedTheNextLegOnceItIsMeasured) {
    plan.activeLeg = 1;
    host.engaged = false;
    host.armed = true;
    fly(0.0, 2.0 - 0.1 / kNmPerDegree);
    EXPECT_TRUE(lnav.state.legAhead);
    fly(0.0, 2.0 + 0.1 / kNmPerDegree);
    ASSERT_EQ(plan.activeLeg, 2u);
    EXPECT_FALSE(lnav.state.legAhead);
    EXPECT_FALSE(lnav.state.joinsFromTurnOut);
    fly(0.1 / kNmPerDegree, 2.0 + 0.1 / kNmPerDegree);
    EXPECT_TRUE(lnav.state.legAhead);
    EXPECT_NEAR(lnav.state.crossTrackError, 0.1, 0.01);
}

TEST_F(LnavTest, PassingTheEndOfTheLastPieceSequencesOnceAndWarnsOfTheLastLeg) {
    plan.activeLeg = 1;
    plan.legs[1].trmLeg.flyOver = true;
    fly(0.0, 2.0 + 0.1 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 2u);
    EXPECT_EQ(host.passedFixes, std::vector<std::string>{"W2"});
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "LAST LEG");
}

struct SteeringCase {
    const char* what;
    bool engaged;
    bool armed;
};

class LnavSequencingRecordTest : public LnavTest,
                                 public ::testing::WithParamInterface<SteeringCase> {};

// The plan records with each sequencing whether LNAV was steering the aircraft: LNAV passes the
// fixes of a path flown in HDG as well, NAV armed or not. A later layout of the legs ahead leaves
// the record standing.
TEST_P(LnavSequencingRecordTest, TheSequencingRecordsWhetherLnavWasSteering) {
    const SteeringCase& c = GetParam();
    host.engaged = c.engaged;
    host.armed = c.armed;
    fly(0.0, 0.99);
    fly(0.0, 1.001);
    ASSERT_EQ(plan.activeLeg, 1u);
    EXPECT_EQ(plan.lastChange().activeLegReplacedBy, PlanChangeReason::Sequencing);
    EXPECT_EQ(plan.lastChange().sequencedUnderLnav, c.engaged);
    plan.recalculate(context, PlanChangeReason::LegsAhead);
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::LegsAhead);
    EXPECT_EQ(plan.lastChange().sequencedUnderLnav, c.engaged);
}

INSTANTIATE_TEST_SUITE_P(Modes, LnavSequencingRecordTest,
                         ::testing::Values(SteeringCase{"LnavEngaged", true, false},
                                           SteeringCase{"Hdg", false, false},
                                           SteeringCase{"HdgWithNavArmed", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(LnavTest, EndOfPlanClearsValidAndPostsWhileInLnav) {
    plan.activeLeg = 3;
    fly(1.0, 2.0);
    EXPECT_FALSE(lnav.state.valid);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], std::make_pair(std::string("END OF FLIGHT PLAN"), 1));
}

TEST_F(LnavTest, TheApproachIsNeverSequencedIntoItsMissedApproach) {
    plan.activeLeg = 1;
    plan.legs[2].trmLeg.proc = kProcMissedApproach;
    lnav.sequenceToNextLeg(plan, inputs, context, host);
    EXPECT_EQ(plan.activeLeg, 1u);
    // Once the missed approach is the route, its legs follow one another.
    plan.legs[1].trmLeg.proc = kProcMissedApproach;
    lnav.sequenceToNextLeg(plan, inputs, context, host);
    EXPECT_EQ(plan.activeLeg, 2u);
}

TEST_F(LnavTest, AltitudeTerminatedLegEndsAtItsAltitudeOrAbove) {
    FlightPlanLeg& leg = plan.legs[0];
    leg.trmLeg.legType = TerminalLegType::CA;
    leg.vnav.altitude = 3000;
    for (const auto& [altitude, ends] : std::vector<std::pair<float, bool>>{
             {2975.0f, false}, {2985.0f, true}, {3015.0f, true}, {3600.0f, true}}) {
        plan.activeLeg = 0;
        inputs.altitude = altitude;
        leg.vnav.altitude = 3000;
        fly(0.0, 0.5);
        EXPECT_EQ(plan.activeLeg, ends ? 1u : 0u) << altitude;
    }
}

TEST_F(LnavTest, ArcSteeringGivesBankAndRateOfTheTurn) {
    // A right turn of 2 nm radius about a centre 2 nm south of the aircraft.
    FlightPlanLeg& leg = plan.legs[0];
    leg.trmLeg.legType = TerminalLegType::RF;
    PathSegment arc = leg.drawnPath()[0];
    arc.turnDirection = kSegmentRightArc;
    arc.radius = 2.0;
    arc.centreLatitude = -2.0 / kNmPerDegree;
    arc.centreLongitude = 0.5;
    arc.startLatitude = 0.0;
    arc.startLongitude = 0.4;
    arc.buildArc(true);
    LegPathWriter::draw(plan, 0, {arc});
    inputs.groundSpeed = 250.0f;
    fly(0.0, 0.5);
    const LnavState& s = lnav.state;
    EXPECT_TRUE(s.arcSteering);
    EXPECT_NEAR(s.desiredTrackTrue, 90.0, 0.01);
    EXPECT_NEAR(s.crossTrackError, 0.0, 0.01);
    const double radiusFt = 2.0 * 1852.0 * 3.28084;
    EXPECT_NEAR(s.bankCommand, -std::atan(250.0 * 250.0 / (radiusFt * 11.23)) / 0.01745, 1e-6);
    EXPECT_NEAR(s.bankCommand, -24.6, 0.05);
    EXPECT_NEAR(s.turnRate, 1.989, 0.001);
}

// LNAV engaging 6 nm along the eastbound leg to W1, which requires a right turn onto it, the
// aircraft tracking north: the join is laid out at the engagement only, flown while LNAV stays
// engaged on that leg, and dropped when LNAV is left or the leg is changed under it.
TEST_F(LnavTest, TheJoinByARequiredTurnLivesWithTheEngagementOnItsLeg) {
    plan.legs[0].trmLeg.turnDirection = kTurnRight;
    inputs.trueTrack = 0.0f;
    const auto join = [this] {
        const LnavJoin* held = lnav.join(plan);
        return held ? held->pieces.size() : 0u;
    };
    host.engaged = false;
    fly(0.0, 0.1);
    EXPECT_EQ(join(), 0u) << "armed only";
    host.engaged = true;
    fly(0.0, 0.1);
    ASSERT_GT(join(), 0u) << "on the engagement";
    const PathSegment first = lnav.join(plan)->pieces.front();
    EXPECT_EQ(first.turnDirection, kSegmentRightArc);
    EXPECT_TRUE(lnav.state.arcSteering);
    EXPECT_LT(lnav.state.bankCommand, 0.0) << "banked right";
    fly(0.001, 0.101);
    EXPECT_GT(join(), 0u) << "kept while LNAV flies it";
    EXPECT_EQ(lnav.join(plan)->pieces.front().startLatitude, first.startLatitude)
        << "not laid out again";

    host.engaged = false;
    fly(0.002, 0.102);
    EXPECT_EQ(join(), 0u) << "dropped with LNAV";
    host.engaged = true;
    inputs.trueTrack = 60.0f;
    fly(0.0, 0.1);
    EXPECT_EQ(join(), 0u) << "a heading within 45 degrees of the course counts as the turn flown";

    host.engaged = false;
    fly(0.0, 0.1);
    host.engaged = true;
    inputs.trueTrack = 0.0f;
    fly(0.0, 0.1);
    ASSERT_GT(join(), 0u);
    // Direct from a point south of the leg: the join no longer ends on the leg's path.
    const FlightPlanLeg direct = straightLeg(fixAt("P", -0.2, 0.1), plan.legs[0].wpt);
    LegPathWriter::draw(plan, 0, direct.drawnPath());
    fly(0.0, 0.1);
    EXPECT_EQ(join(), 0u) << "dropped when the leg changed";

    host.engaged = false;
    fly(0.0, 0.1);
    plan.legs[0] = straightLeg(plan.org, plan.legs[0].wpt);
    plan.legs[0].trmLeg.turnDirection = kTurnRight;
    plan.legs[0].trmLeg.turnDirectionDone = true;
    host.engaged = true;
    inputs.trueTrack = 70.0f;
    fly(0.0, 0.1);
    EXPECT_EQ(join(), 0u) << "the required turn already flown";
}

// LNAV engaged on a track further from the path's course than its own law's 30-degree intercept
// joins along a turn drawn from where the wings have rolled into it, the shorter way first, ending
// on the leg; within
// that intercept the law's capture is its own. The join is laid out as the flight director
// engages LNAV, before LNAV's next frame, and kept through it.
TEST_F(LnavTest, EngagedOffItsCourseLnavJoinsByATurnDrawnFromTheAircraft) {
    struct Row {
        const char* what;
        double beside;
        float track;
        std::optional<int> firstTurn;
    };
    // The leg runs east along the equator; beside > 0 is north of it, on its left.
    const Row rows[] = {
        {"captured at 45 degrees from the left", 0.2, 135.0f, kSegmentLeftArc},
        {"captured at 45 degrees from the right", -0.2, 45.0f, kSegmentRightArc},
        {"flying away from it", 0.2, 0.0f, kSegmentRightArc},
        {"captured at the law's own intercept", 0.2, 115.0f, std::nullopt},
        {"on it along its course", 0.0, 92.0f, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        lnav = Lnav{};
        host.engaged = false;
        inputs.trueTrack = row.track;
        const double latitude = row.beside / kNmPerDegree;
        fly(latitude, 0.3);
        ASSERT_EQ(lnav.join(plan), nullptr) << "armed only";
        inputs.latitude = latitude;
        lnav.engaging(plan, inputs, context, host);
        const LnavJoin* join = lnav.join(plan);
        if (!row.firstTurn) {
            EXPECT_EQ(join, nullptr);
            continue;
        }
        ASSERT_NE(join, nullptr) << "laid out as LNAV engages";
        ASSERT_GE(join->pieces.size(), 2u);
        const PathSegment first = join->pieces.front();
        EXPECT_EQ(first.turnDirection, kSegmentStraight);
        EXPECT_NEAR(first.startLatitude, latitude, 1e-9);
        EXPECT_NEAR(first.length(), inputs.groundSpeed * kRollInHours, 1e-3)
            << "on along the track while the wings roll";
        EXPECT_EQ(join->pieces[1].turnDirection, *row.firstTurn);
        EXPECT_LE(std::fabs(join->pieces[1].sweep), 180.0);
        EXPECT_TRUE(join->pieceEndedOn(plan.legs[0]));
        host.engaged = true;
        fly(latitude, 0.3);
        ASSERT_NE(lnav.join(plan), nullptr) << "kept on LNAV's next frame";
        EXPECT_EQ(lnav.join(plan)->pieces.front().startLatitude, first.startLatitude)
            << "not laid out again";
    }
}

// The leg from W1 drawn as the turn at W1, 90 degrees left or right round a 1-nm circle, then
// north or south.
std::vector<PathSegment> turnAtW1(bool right) {
    const double radius = 1.0;
    const double side = (right ? -radius : radius) / kNmPerDegree;
    PathSegment turn =
        arcPiece(0.0, 1.0, side, 1.0 + radius / kNmPerDegree, side, 1.0, radius, right);
    turn.buildArc(true);
    return {turn, straightPiece(side, 1.0 + radius / kNmPerDegree, 60.0 * side,
                                1.0 + radius / kNmPerDegree)};
}

// LNAV engaged 0.3 nm south of the leg to W1 on a track 45 degrees off its course, nearer and
// nearer W1, where the next leg's path begins with its turn: a join onto the leg's last straight
// leaves room before W1 for the roll into that turn, as before a bend within a leg: from the
// join's last turn, left, into a left turn 3.5 s at 200 kt, through wings level into a right turn
// 7 s. Nearer W1 the straight is not joined.
TEST_F(LnavTest, AJoinOntoALegsLastStraightLeavesRoomForTheRollIntoTheTurnAtItsFix) {
    struct Row {
        const char* what;
        bool right;
        double roll;
    };
    const Row rows[] = {{"into a turn the same way", false, 0.194},
                        {"into a turn the other way", true, 0.389}};
    const Waypoint w1 = plan.legs[0].wpt;
    const Waypoint w2 = plan.legs[1].wpt;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int joined = 0;
        for (int tenths = 30; tenths > 2; --tenths) {
            const double before = tenths / 10.0;
            plan.legs[0] = straightLeg(plan.org, w1);
            plan.legs[1] = straightLeg(w1, w2);
            LegPathWriter::draw(plan, 1, turnAtW1(row.right));
            plan.activeLeg = 0;
            lnav = Lnav{};
            host.engaged = false;
            inputs.trueTrack = 45.0f;
            context.latitude = -0.3 / kNmPerDegree;
            context.longitude = 1.0 - before / kNmPerDegree;
            context.track = 45.0;
            fly(context.latitude, context.longitude);
            lnav.engaging(plan, inputs, context, host);
            const LnavJoin* join = lnav.join(plan);
            const std::optional<std::size_t> piece =
                join ? join->pieceEndedOn(plan.legs[0]) : std::nullopt;
            if (!piece) {
                continue;
            }
            ++joined;
            const PathSegment& straight = plan.legs[0].drawnPath()[*piece];
            const PathSegment& end = join->pieces.back();
            EXPECT_GE(straight.length() - straight.alongTrack(end.endLatitude, end.endLongitude),
                      row.roll)
                << "engaged " << before << " nm before W1";
        }
        EXPECT_GT(joined, 0);
    }
}

// The join belongs to the leg as LNAV engaged on it: once the plan starts the leg afresh at the
// aircraft, the map, the route times and the guidance see no join before LNAV's next frame, and
// none is laid out again while LNAV stays engaged.
TEST_F(LnavTest, ALegStartedAtTheAircraftHasNoJoinLeft) {
    plan.legs[0].trmLeg.turnDirection = kTurnRight;
    inputs.trueTrack = 0.0f;
    host.engaged = true;
    fly(0.0, 0.1);
    ASSERT_NE(lnav.join(plan), nullptr);
    context.latitude = 0.01;
    context.longitude = 0.1;
    context.track = 0.0;
    plan.joinFromAircraft(context);
    EXPECT_EQ(lnav.join(plan), nullptr) << "the leg's start moved to the aircraft";
    fly(0.01, 0.1);
    EXPECT_EQ(lnav.join(plan), nullptr) << "not laid out again without a new engagement";
}

class LnavHoldTest : public LnavTest {
protected:
    // A right-hand hold at W1 with the inbound course 090, the arrival course.
    void SetUp() override {
        LnavTest::SetUp();
        HoldingPattern& hold = plan.legs[0].holding;
        hold.active = 1;
        hold.inboundCourse = 90.0;
        hold.compute(0.0, 1.0, 90.0);
    }
};

TEST_F(LnavHoldTest, ReachingTheFixEntersTheHoldInsteadOfSequencing) {
    const HoldingPattern& hold = plan.legs[0].holding;
    ASSERT_EQ(hold.entryKind, HoldEntry::Direct);
    fly(0.0, 1.0 + 0.05 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 0u);
    EXPECT_TRUE(hold.entered);
    fly(0.0, 1.0 + 0.1 / kNmPerDegree);
    EXPECT_TRUE(hold.holdInPattern);
    EXPECT_EQ(hold.holdPhase, 1u);
    EXPECT_TRUE(lnav.state.arcSteering);
    EXPECT_GT(lnav.state.turnRate, 0.0);
    // The general sequencing rule leaves an entered hold alone.
    fly(0.0, 1.0 + 0.05 / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 0u);
}

TEST_F(LnavHoldTest, HfHoldIsLeftAtTheFixAfterTheInboundLeg) {
    HoldingPattern& hold = plan.legs[0].holding;
    hold.entered = 1;
    hold.holdInPattern = 1;
    hold.holdPhase = 0;
    const double nearFix = hold.legLength - 0.2;
    const double start = hold.cornerLongitudes[HoldingPattern::kInboundStart];
    fly(0.0, start + nearFix / kNmPerDegree);
    EXPECT_EQ(hold.holdPhase, 1u);
    EXPECT_EQ(plan.activeLeg, 0u);

    hold.holdPhase = 0;
    plan.legs[0].trmLeg.legType = TerminalLegType::HF;
    fly(0.0, start + nearFix / kNmPerDegree);
    EXPECT_EQ(plan.activeLeg, 1u);
}

// Reached on 225, the hold is entered by the teardrop: LNAV steers each piece of the drawn entry
// in turn, its arcs by the turn, and takes up the racetrack at the fix once the last is flown.
TEST_F(LnavHoldTest, TheEntryIsFlownPieceByPieceAlongItsDrawnPath) {
    // From one bank to the other at 200 kt: 7 s.
    constexpr double kRollReversalNm = 200.0 * 7.0 / 3600.0;
    FlightPlanLeg& leg = plan.legs[0];
    HoldingPattern& hold = leg.holding;
    hold.compute(0.0, 1.0, 225.0);
    ASSERT_EQ(hold.entryKind, HoldEntry::Teardrop);
    leg.holdEntry = holdEntryPath(hold, 225.0);
    ASSERT_GE(leg.holdEntry.size(), 3u);
    hold.entered = 1;
    for (std::size_t k = 0; k < leg.holdEntry.size(); ++k) {
        const PathSegment& piece = leg.holdEntry[k];
        const bool arc = piece.turnDirection != kSegmentStraight;
        double latitude = 0.0;
        double longitude = 0.0;
        // Early on the piece, before the roll onto the next is asked for.
        GcNav(piece.startLatitude, piece.startLongitude)
            .intermediatePoint(piece.endLatitude, piece.endLongitude, 0.05, latitude, longitude);
        if (arc) {
            latitude = piece.points[1][0];
            longitude = piece.points[1][1];
        }
        // A piece shorter than the roll onto the next takes is left as soon as it is reached.
        if (piece.length() > kRollReversalNm) {
            fly(latitude, longitude);
            EXPECT_EQ(hold.entryPiecesFlown, k);
            EXPECT_EQ(lnav.state.arcSteering, arc) << k;
            EXPECT_NEAR(lnav.state.crossTrackError, 0.0, 0.01) << k;
            EXPECT_FALSE(hold.holdInPattern);
        }
        // A little past the piece's end, on along its last course.
        const double radial = GcNav::courseBetween(piece.centreLatitude, piece.centreLongitude,
                                                   piece.endLatitude, piece.endLongitude);
        const double onward =
            !arc ? normalize360(GcNav::courseBetween(piece.endLatitude, piece.endLongitude,
                                                     piece.startLatitude, piece.startLongitude) +
                                180.0)
                 : normalize360(piece.turnDirection == kSegmentRightArc ? radial + 90.0
                                                                        : radial - 90.0);
        GcNav(piece.endLatitude, piece.endLongitude).destination(onward, 0.02, latitude, longitude);
        fly(latitude, longitude);
        EXPECT_EQ(hold.entryPiecesFlown, k + 1) << k;
    }
    fly(0.0, 1.0 + 0.05 / kNmPerDegree);
    EXPECT_TRUE(hold.holdInPattern);
    EXPECT_EQ(hold.holdPhase, 1u);
    EXPECT_TRUE(lnav.state.arcSteering);
}

// NAV engaged in the hold far off the course of the piece the aircraft flies, 0.2 nm outside one
// of its turns or beside one of its legs: the way back onto the racetrack is drawn from the
// aircraft, a change the crew's NAV made, and flown as drawn. Within the law's intercept the
// racetrack is flown on as it is.
TEST_F(LnavHoldTest, NavEngagedFarOffThePieceFlownRejoinsTheHoldFromTheAircraft) {
    struct Row {
        const char* what;
        uint32_t phase;
        // Degrees the track turns outward from the piece's course abeam the aircraft.
        double off;
        bool rejoined;
        // Still on the entry, on its first turn.
        bool entry = false;
    };
    const Row rows[] = {
        {"entry's turn, 50 degrees outward", HoldingPattern::kPhaseInbound, 50.0, true, true},
        {"far turn, 50 degrees outward", HoldingPattern::kPhaseFarTurn, 50.0, true},
        {"turn at the fix, 50 degrees outward", HoldingPattern::kPhaseFixTurn, 50.0, true},
        {"outbound leg, 60 degrees outward", HoldingPattern::kPhaseOutbound, 60.0, true},
        {"inbound leg, 60 degrees outward", HoldingPattern::kPhaseInbound, 60.0, true},
        {"inbound leg, 135 degrees outward", HoldingPattern::kPhaseInbound, 135.0, true},
        {"far turn, 5 degrees outward", HoldingPattern::kPhaseFarTurn, 5.0, false},
        {"inbound leg, 20 degrees outward", HoldingPattern::kPhaseInbound, 20.0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SetUp();
        lnav = Lnav{};
        FlightPlanLeg& leg = plan.legs[0];
        HoldingPattern& hold = leg.holding;
        leg.holdEntry = holdEntryPath(hold, 90.0);
        hold.entered = 1;
        hold.holdInPattern = row.entry ? 0 : 1;
        hold.holdPhase = row.phase;
        double latitude = 0.0;
        double longitude = 0.0;
        double course = 0.0;
        if (row.entry) {
            const auto turn = std::ranges::find_if(leg.holdEntry, [](const PathSegment& piece) {
                return piece.turnDirection == kSegmentRightArc;
            });
            ASSERT_NE(turn, leg.holdEntry.end());
            hold.entryPiecesFlown = static_cast<uint8_t>(turn - leg.holdEntry.begin());
            const double radial = GcNav::courseBetween(turn->centreLatitude, turn->centreLongitude,
                                                       turn->points[1][0], turn->points[1][1]);
            GcNav(turn->centreLatitude, turn->centreLongitude)
                .destination(radial, turn->radius + 0.2, latitude, longitude);
            course = radial + 90.0;
        } else if (row.phase == HoldingPattern::kPhaseOutbound ||
                   row.phase == HoldingPattern::kPhaseInbound) {
            const bool inbound = row.phase == HoldingPattern::kPhaseInbound;
            const int start =
                inbound ? HoldingPattern::kInboundStart : HoldingPattern::kOutboundStart;
            const int end = inbound ? HoldingPattern::kFix : HoldingPattern::kOutboundEnd;
            course = GcNav::courseBetween(hold.cornerLatitudes[start], hold.cornerLongitudes[start],
                                          hold.cornerLatitudes[end], hold.cornerLongitudes[end]);
            GcNav(hold.cornerLatitudes[start], hold.cornerLongitudes[start])
                .intermediatePoint(hold.cornerLatitudes[end], hold.cornerLongitudes[end], 0.5,
                                   latitude, longitude);
            // Right turns: the racetrack lies right of either leg.
            GcNav(latitude, longitude).destination(course - 90.0, 0.2, latitude, longitude);
        } else {
            const test::HoldTurnPlace place = test::roundHoldTurn(hold, row.phase, 0.5, 0.2);
            latitude = place.latitude;
            longitude = place.longitude;
            course = place.course;
        }
        const double track = normalize360(course - row.off);
        inputs.trueTrack = static_cast<float>(track);
        context.latitude = latitude;
        context.longitude = longitude;
        context.track = track;
        host.engaged = false;
        host.armed = true;
        fly(latitude, longitude);
        lnav.engaging(plan, inputs, context, host);
        if (!row.rejoined) {
            EXPECT_EQ(hold.holdInPattern, 1);
            EXPECT_EQ(hold.holdPhase, row.phase);
            EXPECT_FALSE(leg.holdRejoinPhase);
            continue;
        }
        ASSERT_EQ(hold.holdInPattern, 0) << "flown back along a drawn path";
        ASSERT_FALSE(leg.holdEntry.empty());
        EXPECT_NE(leg.holdRejoinPhase.has_value(), row.entry) << "the entry's rest, or a rejoin";
        EXPECT_EQ(hold.entryPiecesFlown, 0);
        const PathSegment& first = leg.holdEntry.front();
        EXPECT_LT(
            GcNav::distanceBetween(first.startLatitude, first.startLongitude, latitude, longitude),
            0.01)
            << "drawn from the aircraft";
        EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::JoinedAtAircraft);
    }
}

TEST_F(LnavTest, DiscontinuitySteersToTheNextFixOrTheDestination) {
    FlightPlanLeg gap;
    gap.setDiscontinuity(true);
    FlightPlanLeg heading;
    heading.trmLeg.legType = TerminalLegType::FM;
    plan.legs = {gap, heading};
    fly(0.0, 1.0);
    EXPECT_TRUE(lnav.state.discontinuity);
    EXPECT_FALSE(lnav.state.pathValid);
    EXPECT_EQ(lnav.state.ident, "KZZZ");
    EXPECT_NEAR(lnav.state.distanceToGo, 240.0, 0.5);
    EXPECT_NEAR(lnav.state.bearingToFix, 90.0, 1e-6);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, "DISCONTINUITY");
    EXPECT_EQ(host.cancels, 1);

    fly(0.0, 1.0);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.cancels, 1);
}

// A break waits for the pilot however close the next fix is, and the fix after it is kept.
TEST_F(LnavTest, DiscontinuityIsNeverSequencedNorTheFixAfterItSkipped) {
    FlightPlanLeg gap;
    gap.setDiscontinuity(true);
    plan.legs.insert(plan.legs.begin() + 2, gap);
    plan.recalculate(context);
    plan.activeLeg = 2;
    for (const double east : {1.9, 1.99, 2.0, 2.01}) {
        fly(0.0, east);
        EXPECT_EQ(plan.activeLeg, 2u) << east;
    }
    EXPECT_TRUE(host.passedFixes.empty());
}

TEST_F(LnavTest, HeadingLegGivesTheCourseAndDropsLnavWithoutMessage) {
    FlightPlanLeg heading;
    heading.trmLeg.legType = TerminalLegType::VM;
    heading.course = 45.0;
    heading.wpt.variation = -5.0;
    plan.legs = {heading};
    fly(0.3, 0.3);
    const LnavState& s = lnav.state;
    EXPECT_NEAR(s.desiredTrackTrue, 45.0, 1e-9);
    EXPECT_NEAR(s.desiredTrackMagnetic, 50.0, 1e-9);
    EXPECT_NEAR(s.currentDesiredTrack, 45.0, 1e-9);
    EXPECT_EQ(s.distanceToGo, 0.0);
    EXPECT_TRUE(s.ident.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.cancels, 1);
}

TEST_F(LnavTest, OrbitCrossTrackAndDeviationFromTheRadius) {
    plan.activeLeg = 1;
    plan.orbit.entered = true;
    plan.orbit.radius = 5.0;
    for (const bool right : {true, false}) {
        plan.orbit.rightTurns = right;
        for (const double range : {4.0, 6.0}) {
            fly(range / kNmPerDegree, 1.0);
            const double expected = right ? 5.0 - range : range - 5.0;
            EXPECT_NEAR(lnav.state.crossTrackError, expected, 0.01) << right << range;
            EXPECT_NEAR(lnav.state.deviation, -expected, 0.01);
            EXPECT_NEAR(lnav.state.desiredTrackTrue, right ? 90.0 : 270.0, 1e-6);
        }
    }
}

class LnavTogaTest : public LnavTest {
protected:
    void SetUp() override {
        LnavTest::SetUp();
        plan.dest.elevation = 500;
        plan.destRwy.kind = WaypointKind::Runway;
        plan.destRwy.latitude = 0.0;
        plan.destRwy.longitude = 5.0;
        missed.legs = {straightLeg(plan.dest, fixAt("MA1", 0.5, 5.0))};
        toga.verticalModeToGa = true;
        lnav.state.approach = true;
    }

    FlightPlan missed;
    TogaInputs toga;
};

TEST_F(LnavTogaTest, GoAroundMakesTheMissedApproachTheActiveRoute) {
    for (const auto& [preselected, expected] :
         std::vector<std::pair<float, int32_t>>{{3000.0f, 3000}, {1000.0f, 2000}}) {
        FlightPlan active = plan;
        FlightPlan missedCopy = missed;
        toga.preselectedAltitude = preselected;
        const TogaOutcome outcome = lnav.activateMissedApproach(active, missedCopy, toga, context);
        EXPECT_EQ(outcome.action, TogaAction::GoAround);
        EXPECT_EQ(outcome.missedApproachAltitude, expected);
        EXPECT_EQ(active.org.ident, "KZZZ");
        EXPECT_EQ(active.dest.ident, "KZZZ");
        ASSERT_EQ(active.legCount(), 1u);
        EXPECT_EQ(active.legs[0].wpt.ident, "MA1");
        EXPECT_EQ(active.activeLeg, 0u);
        EXPECT_FALSE(active.locked);
        EXPECT_EQ(missedCopy.legCount(), 0u);
    }
}

// Past the threshold the runway leg, the approach's last, has been sequenced.
TEST_F(LnavTogaTest, AGoAroundPastTheApproachsLastLegStillFliesTheMissedApproach) {
    plan.activeLeg = static_cast<uint32_t>(plan.legCount());
    EXPECT_EQ(lnav.activateMissedApproach(plan, missed, toga, context).action,
              TogaAction::GoAround);
    ASSERT_EQ(plan.legCount(), 1u);
    EXPECT_EQ(plan.legs[0].wpt.ident, "MA1");
    EXPECT_EQ(plan.activeLeg, 0u);
}

TEST_F(LnavTogaTest, NoGoAroundOffAnApproachOrWithoutMissedApproach) {
    lnav.state.approach = false;
    EXPECT_EQ(lnav.activateMissedApproach(plan, missed, toga, context).action, TogaAction::None);
    lnav.state.approach = true;
    FlightPlan empty;
    EXPECT_EQ(lnav.activateMissedApproach(plan, empty, toga, context).action, TogaAction::None);
    EXPECT_EQ(plan.legCount(), 3u);
}

TEST_F(LnavTogaTest, TakeoffPositionUpdateOnlyOnTheRunwayAtRest) {
    plan.org.kind = WaypointKind::Runway;
    plan.orgRwy.latitude = 0.0;
    plan.orgRwy.longitude = 0.0;
    toga.onGround = true;
    toga.positionInitialised = true;
    toga.gpsLatitude = 0.0;
    toga.gpsLongitude = 0.1 / kNmPerDegree;
    const TogaOutcome outcome = lnav.activateMissedApproach(plan, missed, toga, context);
    EXPECT_EQ(outcome.action, TogaAction::TakeoffPositionUpdate);
    EXPECT_NEAR(outcome.offsetDistance, 0.1, 1e-3);
    EXPECT_NEAR(outcome.offsetBearing, 270.0, 1e-3) << "from the GPS position to the runway";

    toga.groundSpeed = 5.0f;
    EXPECT_EQ(lnav.activateMissedApproach(plan, missed, toga, context).action, TogaAction::None);
    toga.groundSpeed = 0.0f;
    toga.positionInitialised = false;
    EXPECT_EQ(lnav.activateMissedApproach(plan, missed, toga, context).action, TogaAction::None);
    toga.positionInitialised = true;
    plan.org.kind = WaypointKind::Airport;
    EXPECT_EQ(lnav.activateMissedApproach(plan, missed, toga, context).action, TogaAction::None);
}

} // namespace
} // namespace tavi

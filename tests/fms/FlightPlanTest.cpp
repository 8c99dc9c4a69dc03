/*
 * Exercises FlightPlan through plans built by planFrom from a short route text, whose origin is
 * KAAA and destination KZZZ. The tests cover the walks over the legs (where a leg starts, the next
 * fix, the route end, the descent end), the constraint upkeep that merges crew entries with the
 * destination's arrival and the profile's predictions, sequencing's bookkeeping, and the change
 * records the guidance reads. Several results depend on call order. findRouteEnd sets routeEndLeg,
 * which findDescentEnd walks back from. setProfile must come before constraints, entered or
 * planned read predictions. recalculate, sequenceActiveLeg, directTo and the edit calls each leave
 * a new lastChange.
 */
#include "fms/FlightPlan.h"

#include "FlightPlanTestSupport.h"
#include "cdu/FmsParser.h"
#include "navdata/GcNav.h"
#include "support/PlannedProfile.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Marks the leg as holding an entered altitude constraint of the given phase and kind. The kind
// defaults to an AT constraint. pathAngle, pathAngleEntered and crossed are left untouched.
void giveAltitude(FlightPlanLeg& leg, int32_t altitude, uint32_t phase,
                  uint32_t kind = kAltitudeAt) {
    leg.vnav.hasAltitude = true;
    leg.vnav.altitude = altitude;
    leg.vnav.phase = phase;
    leg.vnav.kind = kind;
}

TEST(FlightPlanTest, FreshPlanHasItsDefaults) {
    const FlightPlan plan;
    EXPECT_EQ(plan.gspd, 300u);
    EXPECT_EQ(plan.nextFixOffset, -1);
    EXPECT_EQ(plan.legCount(), 0u);
    EXPECT_FALSE(plan.hasOriginAndDestination());
    EXPECT_EQ(plan.pcdrTurn.speed, 180.0);
}

// Legs are 0 P, 1 FM, 2 Q, 3 FM, 4 FM, 5 R. An FM leg names no fix, so a leg after FM legs starts
// at the last fix leg before them. Leg 5 therefore starts at Q, leg 2. An index past the end gives
// a default Plain waypoint.
TEST(FlightPlanTest, FromWaypointIsWhereEachLegStarts) {
    FlightPlan plan = planFrom("P FM Q FM FM R");
    EXPECT_EQ(plan.fromWaypoint(0).ident, "KAAA");
    EXPECT_EQ(plan.fromWaypoint(1).ident, "P");
    EXPECT_EQ(plan.fromWaypoint(2).ident, "P") << "after a heading leg: the fix leg before it";
    EXPECT_EQ(plan.fromWaypoint(6).kind, WaypointKind::Plain);
    EXPECT_EQ(plan.fromWaypoint(5).ident, "Q") << "the last fix leg before two heading legs";

    plan.legs[3].src = fix("S");
    EXPECT_EQ(plan.fromWaypoint(3).ident, "S") << "a start point of its own wins";
}

// With no legs, only index 0 falls back to the origin, and only once the origin is set. Index 1 is
// past the end and gives a Plain waypoint.
TEST(FlightPlanTest, FromWaypointOfAnEmptyPlan) {
    FlightPlan plan;
    EXPECT_EQ(plan.fromWaypoint(0).kind, WaypointKind::Plain);
    plan.org = airport("KAAA", 1.0, 2.0);
    EXPECT_EQ(plan.fromWaypoint(0).ident, "KAAA");
    EXPECT_EQ(plan.fromWaypoint(1).kind, WaypointKind::Plain);
}

// No fix leg comes before leg 2, so its start falls back to the origin.
TEST(FlightPlanTest, FromWaypointWithoutAnEarlierFixIsTheOrigin) {
    const FlightPlan plan = planFrom("FM FM P");
    EXPECT_EQ(plan.fromWaypoint(2).ident, "KAAA");
}

// With the active leg at 1, the offset counts from it: Q lies two legs on. The cases at 9, 4 and
// -1 pin which out-of-range offsets restart at the active leg and which report -1.
TEST(FlightPlanTest, NextFixLegCountsFromTheActiveLeg) {
    FlightPlan plan = planFrom("P / FM Q R");
    plan.activeLeg = 1;
    plan.findNextFixLeg(0);
    EXPECT_EQ(plan.nextFixOffset, 2) << "Q, two legs after the active one";
    plan.findNextFixLeg(9);
    EXPECT_EQ(plan.nextFixOffset, 2) << "an offset past the last leg starts at the active leg";
    plan.findNextFixLeg(4);
    EXPECT_EQ(plan.nextFixOffset, -1) << "runs past the end from the active leg";
    plan.findNextFixLeg(-1);
    EXPECT_EQ(plan.nextFixOffset, -1);
}

// The runway's aptIdent equals the destination's, so leg 1 ends the route. Only legs 0 and 1 add
// to the total: 10 + 10 = 20.
TEST(FlightPlanTest, RouteEndAtARunwayOfTheDestinationAirport) {
    FlightPlan plan = planFrom("P Q R");
    Waypoint runway = fix("RW27");
    runway.kind = WaypointKind::Runway;
    runway.aptIdent = "KZZZ";
    plan.legs[1].wpt = runway;
    for (FlightPlanLeg& leg : plan.legs) {
        leg.distance = 10.0;
    }
    plan.findRouteEnd();
    EXPECT_TRUE(plan.routeEndFound);
    EXPECT_EQ(plan.routeEndLeg, 1u);
    EXPECT_EQ(plan.totalDistance, 20.0) << "legs after the route end are not added";
}

// The route ends at its last fix and goes direct to the destination from there.
TEST(FlightPlanTest, RouteThatNeverReachesTheDestinationAddsTheDirectDistance) {
    // No leg reaches KZZZ, placed at latitude 0 and longitude 5. The route therefore ends short at
    // the last leg, and the great-circle leg from Q to the destination is added to 5 + 7.
    FlightPlan plan = planFrom("P Q");
    plan.legs[0].distance = 5.0;
    plan.legs[1].distance = 7.0;
    plan.findRouteEnd();
    EXPECT_TRUE(plan.routeEndFound);
    EXPECT_TRUE(plan.routeEndShort);
    EXPECT_EQ(plan.routeEndLeg, 1u);
    const Waypoint& q = plan.legs[1].wpt;
    EXPECT_DOUBLE_EQ(plan.totalDistance,
                     12.0 + GcNav::distanceBetween(q.latitude, q.longitude, 0.0, 5.0));
}

// A leg whose waypoint is the destination ends the route at that leg and is not short. Failing
// that, a leg whose ident matches the destination's also ends it.
TEST(FlightPlanTest, RouteEndByTheDestinationItselfOrTheLastLegsIdent) {
    FlightPlan plan = planFrom("P Q");
    plan.legs[0].wpt = plan.dest;
    plan.findRouteEnd();
    EXPECT_EQ(plan.routeEndLeg, 0u);
    EXPECT_TRUE(plan.routeEndFound);
    EXPECT_FALSE(plan.routeEndShort);

    plan = planFrom("P Q");
    plan.legs[1].wpt.ident = "KZZZ";
    plan.findRouteEnd();
    EXPECT_TRUE(plan.routeEndFound);
    EXPECT_EQ(plan.routeEndLeg, 1u);
}

// The destination is a plain fix here, so a runway leg cannot end the route at it, and the route
// stays short.
TEST(FlightPlanTest, DestinationWithoutAnAirportIdentMatchesNoRunway) {
    FlightPlan plan = planFrom("P Q");
    plan.dest = fix("Z");
    Waypoint runway = fix("RW27");
    runway.kind = WaypointKind::Runway;
    plan.legs[1].wpt = runway;
    plan.legs[1].wpt.ident = "";
    plan.findRouteEnd();
    EXPECT_TRUE(plan.routeEndShort) << "the runway is not the destination";
}

// Walking back from routeEndLeg 3, leg 2's at-or-above constraint is passed over and leg 1's AT
// 6000 ends the descent. The walk does not go below the active leg, and it stops at a
// discontinuity.
TEST(FlightPlanTest, DescentEndIsTheLastDescentAtConstraintOrRunway) {
    FlightPlan plan = planFrom("P Q R S");
    giveAltitude(plan.legs[1], 6000, kPhaseDescent);
    giveAltitude(plan.legs[2], 4000, kPhaseDescent, kAltitudeAtOrAbove);
    plan.routeEndLeg = 3;
    plan.findDescentEnd();
    EXPECT_TRUE(plan.descentEndFound);
    EXPECT_EQ(plan.descentEndLeg, 1u);

    plan.activeLeg = 2;
    plan.findDescentEnd();
    EXPECT_FALSE(plan.descentEndFound) << "the walk stops below the active leg";

    plan.activeLeg = 0;
    plan.legs[2].setDiscontinuity(true);
    plan.findDescentEnd();
    EXPECT_FALSE(plan.descentEndFound) << "the walk stops at a break";
}

// Each leg is predicted to take 120 s. Leg 0: (5000 - 1000 origin elevation) / 2 min = 2000
// ft/min. Leg 1: (30000 - 5000) / 2 = 12500 ft/min, clamped to 9900. Leg 2 holds no altitude, so
// it gets no rate and no phase, and leg 3 has no altitude behind it. Leg 3 ends the route, so
// constraints(3) supplies the destination's elevation of 432 as an AT descent constraint.
// context.angle of 3.5 is never written into any leg.
TEST(FlightPlanTest, ConstraintUpkeepSetsTheArrivalAndTheEntriesGiveTheVerticalSpeeds) {
    FakeFlightPlanContext context;
    context.angle = 3.5;
    FlightPlan plan = planFrom("P Q R S");
    plan.org.elevation = 1000;
    plan.dest.elevation = 432;
    plan.routeEndFound = true;
    plan.routeEndLeg = 3;
    std::vector<PlannedLeg> twoMinutesEach(plan.legCount());
    for (PlannedLeg& leg : twoMinutesEach) {
        leg.prediction.time = 120.0f;
    }
    plan.setProfile(twoMinutesEach);
    giveAltitude(plan.legs[0], 5000, kPhaseClimb);
    giveAltitude(plan.legs[1], 30000, kPhaseClimb);
    plan.legs[2].vnav.phase = kPhaseDescent;
    plan.legs[2].vnav.pathAngleEntered = true;
    plan.legs[2].vnav.pathAngle = 2.5f;
    const LegConstraints last = plan.constraints(3);
    EXPECT_TRUE(last.hasAltitude);
    EXPECT_EQ(last.kind, kAltitudeAt);
    EXPECT_EQ(last.phase, kPhaseDescent);
    EXPECT_EQ(last.altitude, 432);
    EXPECT_EQ(plan.entered(0).verticalSpeed, 2000) << "from the origin's elevation";
    EXPECT_EQ(plan.entered(1).verticalSpeed, 9900) << "12 500 ft/min clamped";
    EXPECT_EQ(plan.entered(2).verticalSpeed, 0);
    EXPECT_EQ(plan.entered(2).phase, kPhaseNone) << "no altitude, no phase";
    EXPECT_EQ(plan.legs[2].vnav.phase, kPhaseDescent) << "the entry stays as it was made";
    EXPECT_EQ(plan.entered(3).verticalSpeed, 0) << "the leg before has no altitude";
    EXPECT_FLOAT_EQ(plan.legs[0].vnav.pathAngle, 0.0f) << "the FMS's angle is no entry";
    EXPECT_FLOAT_EQ(plan.legs[2].vnav.pathAngle, 2.5f);
}

// The descent ends at the route's last leg while the legs reach the destination; nothing of it is
// written into the leg, so another destination takes it away at once.
TEST(FlightPlanTest, TheLastLegEndsTheDescentAtTheDestinationWhileTheLegsReachIt) {
    // The last leg is the destination itself, so after recalculate constraints(2) and entered(2)
    // show AT 432 in descent while legs[2].vnav stays default. setDestination recalculates: with
    // KYYY the route ends short, and both the arrival constraint and the descent end disappear.
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R");
    plan.dest.elevation = 432;
    plan.legs.back().wpt = plan.dest;
    plan.recalculate(context);
    ASSERT_TRUE(plan.routeEndFound);
    ASSERT_FALSE(plan.routeEndShort);
    const LegConstraints end = plan.constraints(2);
    EXPECT_TRUE(end.hasAltitude);
    EXPECT_EQ(end.kind, kAltitudeAt);
    EXPECT_EQ(end.phase, kPhaseDescent);
    EXPECT_EQ(end.altitude, 432);
    EXPECT_EQ(plan.entered(2).altitude, 432);
    EXPECT_TRUE(plan.descentEndFound);
    EXPECT_EQ(plan.legs[2].vnav, LegConstraints()) << "the leg's record holds no entry";

    plan.setDestination(airport("KYYY", 1.0, 5.0), context);
    ASSERT_TRUE(plan.routeEndShort);
    EXPECT_FALSE(plan.constraints(2).hasAltitude) << "R is no longer the destination";
    EXPECT_FALSE(plan.descentEndFound);
}

// Legs flown on past the destination's runway (a missed approach typed after it) keep their own
// constraints: the descent ends at the runway, and the climb after it stays a climb.
TEST(FlightPlanTest, TheDescentEndsAtTheRunwayNotAtAMissedApproachLegAfterIt) {
    // The runway at leg 2 ends the route, so the arrival constraint lands there. Leg 3's
    // at-or-above climb to 3000, flown after the runway, is returned unchanged. The descent end is
    // found at leg 2.
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R S");
    plan.dest.elevation = 432;
    Waypoint runway = fix("RW27");
    runway.kind = WaypointKind::Runway;
    runway.aptIdent = plan.dest.aptIdent;
    plan.legs[2].wpt = runway;
    giveAltitude(plan.legs[3], 3000, kPhaseClimb, kAltitudeAtOrAbove);
    plan.recalculate(context);
    ASSERT_TRUE(plan.routeEndFound);
    ASSERT_EQ(plan.routeEndLeg, 2u);

    const LegConstraints end = plan.constraints(2);
    EXPECT_TRUE(end.hasAltitude);
    EXPECT_EQ(end.kind, kAltitudeAt);
    EXPECT_EQ(end.phase, kPhaseDescent);
    EXPECT_EQ(end.altitude, 432);
    EXPECT_EQ(plan.constraints(3), plan.legs[3].vnav) << "the missed approach's own climb";
    EXPECT_EQ(plan.entered(3).altitude, 3000);
    EXPECT_TRUE(plan.descentEndFound);
    EXPECT_EQ(plan.descentEndLeg, 2u);
}

// The angle ACTIVE FLT PLAN shows before any prediction: the crew's where typed, else the FMS's
// from the active leg on; with a prediction, the prediction's. Nothing of it goes into the legs.
TEST(FlightPlanTest, ALegWithoutAnAngleOfItsOwnShowsTheFmsAngleUntilPredicted) {
    // Every leg carries an unentered angle of 2.1, which is ignored. Only leg 2's is flagged as
    // entered, at 2.5. Before any prediction, planned gives 0 for legs before the active leg, the
    // passed FMS angle of 3.5 from the active leg on, and 2.5 where entered. entered reports an
    // angle only where one was entered.
    FlightPlan plan = planFrom("P Q R S");
    plan.activeLeg = 1;
    for (FlightPlanLeg& leg : plan.legs) {
        giveAltitude(leg, 5000, kPhaseDescent);
        // An angle a procedure gave under the lowest one taken as entered, or an older file's.
        leg.vnav.pathAngle = 2.1f;
    }
    plan.legs[2].vnav.pathAngleEntered = true;
    plan.legs[2].vnav.pathAngle = 2.5f;
    const std::vector<FlightPlanLeg> before = plan.legs;
    const struct {
        std::size_t leg;
        float unpredicted;
    } cases[] = {{0, 0.0f}, {1, 3.5f}, {2, 2.5f}, {3, 3.5f}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(plan.planned(c.leg, 3.5).pathAngle, c.unpredicted) << c.leg;
        EXPECT_FLOAT_EQ(plan.entered(c.leg).pathAngle, c.leg == 2 ? 2.5f : 0.0f) << c.leg;
    }
    // Once a profile is set, planned reports the profile's angle per leg. Leg 1's profile angle is
    // left at 0, so leg 1 now reads 0 instead of 3.5.
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[3].pathAngle = 2.9f;
    plan.setProfile(profile);
    EXPECT_FLOAT_EQ(plan.planned(3, 3.5).pathAngle, 2.9f) << "the prediction's";
    EXPECT_FLOAT_EQ(plan.planned(1, 3.5).pathAngle, 0.0f) << "none predicted";
    for (std::size_t i = 0; i < plan.legCount(); ++i) {
        EXPECT_EQ(plan.legs[i].vnav, before[i].vnav) << i;
    }
}

// With holding.active set, the first sequencing enters the hold at phase 1 and keeps leg 0 active
// without adding its distance. The next sequencing leaves the leg and adds its 10 nm.
TEST(FlightPlanTest, SequencingIntoAHoldEntersItAndStays) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q");
    plan.legs[0].distance = 10.0;
    plan.legs[0].holding.active = 1;
    plan.sequenceActiveLeg(context);
    EXPECT_EQ(plan.activeLeg, 0u);
    EXPECT_EQ(plan.legs[0].holding.entered, 1);
    EXPECT_EQ(plan.legs[0].holding.holdPhase, 1u);
    EXPECT_EQ(plan.distanceFlown, 0.0);
    plan.sequenceActiveLeg(context);
    EXPECT_EQ(plan.activeLeg, 1u);
    EXPECT_EQ(plan.distanceFlown, 10.0);
}

// A change may draw the active leg anew only for the crew or a sequencing; a layout for the legs
// ahead is told apart, and so is whether the active leg's path moved.
TEST(FlightPlanTest, EachChangeCarriesItsReasonAndWhetherItDrewTheActiveLegAnew) {
    // Each recalculate raises count by one. A LegsAhead layout that leaves the active path as
    // drawn keeps countAtActiveLegRedrawable at the earlier edit's count. Sequencing moves that
    // count up to its own.
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R");
    plan.recalculate(context);
    ASSERT_FALSE(plan.legs[0].drawnPath().empty());
    const PlanChange edit = plan.lastChange();
    EXPECT_EQ(edit.reason, PlanChangeReason::Edit);
    EXPECT_TRUE(edit.activePathRedrawn) << "the first layout draws the active leg";
    EXPECT_EQ(edit.countAtActiveLegRedrawable, edit.count);

    plan.recalculate(context, PlanChangeReason::LegsAhead);
    const PlanChange ahead = plan.lastChange();
    EXPECT_EQ(ahead.count, edit.count + 1);
    EXPECT_EQ(ahead.reason, PlanChangeReason::LegsAhead);
    EXPECT_FALSE(ahead.activePathRedrawn) << "laid out again as it was";
    EXPECT_EQ(ahead.countAtActiveLegRedrawable, edit.count);

    plan.sequenceActiveLeg(context);
    const PlanChange sequenced = plan.lastChange();
    EXPECT_EQ(sequenced.reason, PlanChangeReason::Sequencing);
    EXPECT_TRUE(sequenced.activePathRedrawn) << "another leg is the active one";
    EXPECT_EQ(sequenced.countAtActiveLegRedrawable, sequenced.count);

    // A DIRECT TO recalculates within: the change is the DIRECT TO's, counted once.
    ASSERT_TRUE(plan.directTo(plan.legs[2].wpt, context));
    EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::DirectTo);
    EXPECT_EQ(plan.lastChange().count, sequenced.count + 1);
}

// The guidance knows a plan by the number of its last change: a plan put in the active one's
// place (a stored plan activated) with as many changes behind it must not pass for the plan seen.
TEST(FlightPlanTest, APlanPutInAnothersPlaceNeverBringsBackTheNumberLastSeen) {
    // Each plan has had exactly one recalculate. The test still requires that the moved-in plan's
    // count and replaced count both differ from those last read from the active plan.
    FakeFlightPlanContext context;
    FlightPlan active = planFrom("P Q R");
    FlightPlan stored = planFrom("S T");
    active.recalculate(context);
    stored.recalculate(context);
    const PlanChange seen = active.lastChange();
    active = std::move(stored);
    EXPECT_NE(active.lastChange().count, seen.count);
    EXPECT_NE(active.lastChange().countAtActiveLegReplaced, seen.countAtActiveLegReplaced);
}

// Which changes put another leg in the active one's place, as LNAV's join and VNAV's path start
// learn of it: not legs coming or going before it, which only move its place; a leg written
// before the change's recalculation began counts in it.
TEST(FlightPlanTest, ThePlanTellsWhenAnotherLegTakesTheActiveOnesPlace) {
    // After one sequencing, Q is active and the sequencing is recorded as replacing the active
    // leg.
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R S");
    plan.recalculate(context);
    plan.sequenceActiveLeg(context);
    ASSERT_EQ(plan.legs[plan.activeLeg].wpt.ident, "Q");
    const PlanChange sequenced = plan.lastChange();
    EXPECT_EQ(sequenced.countAtActiveLegReplaced, sequenced.count);
    EXPECT_EQ(sequenced.activeLegReplacedBy, PlanChangeReason::Sequencing);

    // Inserting T at index 0 shifts the active index but keeps Q as the active leg, so the
    // replaced count stays at the sequencing's.
    ASSERT_TRUE(plan.insertWaypoint(fix("T"), 0, false, context));
    ASSERT_EQ(plan.legs[plan.activeLeg].wpt.ident, "Q");
    EXPECT_GT(plan.lastChange().count, sequenced.count);
    EXPECT_EQ(plan.lastChange().countAtActiveLegReplaced, sequenced.count)
        << "a leg before the active one moved its place, not the leg";

    plan.recalculate(context, PlanChangeReason::LegsAhead);
    EXPECT_EQ(plan.lastChange().countAtActiveLegReplaced, sequenced.count);

    const uint64_t beforeDelete = plan.lastChange().count;
    // Deleting the active Q makes the leg to R active, which counts as a replacement by Edit.
    ASSERT_TRUE(plan.deleteLeg(plan.activeLeg, context));
    ASSERT_EQ(plan.legs[plan.activeLeg].wpt.ident, "R");
    EXPECT_GT(plan.lastChange().countAtActiveLegReplaced, beforeDelete)
        << "the active fix deleted: the leg to the next fix takes its place";
    EXPECT_EQ(plan.lastChange().activeLegReplacedBy, PlanChangeReason::Edit);

    const uint64_t beforeDirect = plan.lastChange().count;
    // Flying direct to the fix already active still counts as a replacement, by DirectTo, because
    // the new leg starts somewhere else.
    ASSERT_TRUE(plan.directTo(plan.legs[plan.activeLeg].wpt, context));
    EXPECT_GT(plan.lastChange().countAtActiveLegReplaced, beforeDirect)
        << "the same fix flown direct: a leg with another start";
    EXPECT_EQ(plan.lastChange().activeLegReplacedBy, PlanChangeReason::DirectTo);
}

// Sequencing leg 0 adds its 12 nm and 150 fuel to the plan's totals and copies its orbit into
// plan.orbit as entered. It also resets the new active leg's segmentIndex to 0. Sequencing on past
// the orbit's leg clears orbit.active.
TEST(FlightPlanTest, SequencingAddsTheLegAndTakesItsPatterns) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R");
    plan.legs[0].distance = 12.0;
    plan.legs[0].fuelUsed = 150.0f;
    plan.legs[0].orbit.active = true;
    plan.legs[0].orbit.radius = 4.0;
    plan.legs[1].segmentIndex = 3;
    plan.sequenceActiveLeg(context);
    EXPECT_EQ(plan.distanceFlown, 12.0);
    EXPECT_EQ(plan.fuelUsed, 150.0f);
    EXPECT_TRUE(plan.orbit.entered);
    EXPECT_EQ(plan.orbit.radius, 4.0);
    EXPECT_EQ(plan.legs[1].segmentIndex, 0u);
    plan.sequenceActiveLeg(context);
    EXPECT_FALSE(plan.orbit.active);
    EXPECT_EQ(plan.activeLeg, 2u);
}

// The route reads fix, turn point, fix: the turn's fix and its own leg both carry the turn. It
// begins at the fix, as the turn's leg lays it out, and ends with the turn's leg: begun there
// again, it was flown twice.
TEST(FlightPlanTest, AProcedureTurnBeginsAtItsFixAndEndsWithItsOwnLeg) {
    // Legs are 0 P, 1 Q, 2 R, 3 Q, 4 S. Leg 1 holds the turn at its fix, Q. Leg 2 holds the same
    // turn with an outbound distance of 3.
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P Q R Q S");
    ProcedureTurn turn;
    turn.active = 1;
    turn.pointLatitudes[ProcedureTurn::kFix] = plan.legs[1].wpt.latitude;
    turn.pointLongitudes[ProcedureTurn::kFix] = plan.legs[1].wpt.longitude;
    plan.legs[1].pcdrTurn = turn;
    turn.outboundDistance = 3.0;
    plan.legs[2].pcdrTurn = turn;
    // Expected passed after sequencing legs 0 to 3. It becomes 1 only after leg 1, the turn's fix.
    // It returns to 0 after leg 2, the turn's own leg, and stays 0 after leg 3.
    const std::vector<uint8_t> expected{0, 1, 0, 0};
    for (const uint8_t passed : expected) {
        plan.sequenceActiveLeg(context);
        EXPECT_EQ(plan.pcdrTurn.passed, passed) << "after leg " << plan.activeLeg - 1;
    }
    plan.activeLeg = 2;
    plan.pcdrTurn = ProcedureTurn();
    plan.sequenceActiveLeg(context);
    EXPECT_EQ(plan.pcdrTurn.passed, 0) << "the turn's leg alone begins no turn";
    // Sequencing from leg 1 yields outboundDistance 3. Leg 1's copy was taken before that field
    // was set, so the plan's turn comes from leg 2's record.
    plan.activeLeg = 1;
    plan.sequenceActiveLeg(context);
    EXPECT_EQ(plan.pcdrTurn.outboundDistance, 3.0) << "flown as its own leg lays it out";
}

// One crossing case. altitude is the aircraft's; hasAltitude and phase form leg 0's entry;
// recorded is the crossedAltitude expected.
struct CrossingCase {
    float altitude;
    bool hasAltitude;
    uint32_t phase;
    int32_t recorded;
    // The phase the predictions judged the constraint in, none before any prediction.
    uint32_t judged = kPhaseNone;
    bool descentStarted = false;
    // Feet the profile predicted the fix crossed at, 0 for none.
    int32_t predicted = 0;
};

class CrossingAltitudeTest : public testing::TestWithParam<CrossingCase> {};

TEST_P(CrossingAltitudeTest, RecordsTheAltitudeAtTheFix) {
    const CrossingCase& c = GetParam();
    FakeFlightPlanContext context;
    context.inAir = true;
    context.altitudeFt = c.altitude;
    FlightPlan plan = planFrom("P Q");
    plan.legs[0].vnav.hasAltitude = c.hasAltitude;
    plan.legs[0].vnav.phase = c.phase;
    // An altitude of 1 marks the entered value, so a case whose record is 1 shows that value kept
    // rather than a measured one.
    plan.legs[0].vnav.altitude = 1;
    std::vector<PlannedLeg> profile = enteredProfile(plan);
    profile[0].predictedPhase = c.judged;
    profile[0].predictedAltitude = c.predicted;
    plan.setProfile(profile);
    plan.sequenceActiveLeg(context, c.descentStarted);
    const LegConstraints& passed = plan.legs[0].vnav;
    EXPECT_EQ(passed.crossedAltitude, c.recorded);
    EXPECT_EQ(passed.heldAltitude(), c.recorded);
    EXPECT_TRUE(passed.holdsAltitude());
    EXPECT_TRUE(passed.crossed);
    EXPECT_EQ(passed.altitude, 1) << "the constraint entered stays";
    EXPECT_EQ(passed.hasAltitude, c.hasAltitude);
    EXPECT_FALSE(plan.legs[1].vnav.crossed);
}

// With no descent constraint in force, the crossing is recorded rounded to the nearest 100 ft,
// 12349 to 12300 and 12350 to 12400. A descent constraint in force keeps the whole feet, 12349.
// The judged phase overrides the entered one in both directions. Once the descent has started, the
// record is the leg's altitude (1). The exception is a descent constraint with a predicted
// crossing, which records the prediction (16357).
INSTANTIATE_TEST_SUITE_P(
    Altitudes, CrossingAltitudeTest,
    testing::Values(CrossingCase{12349.0f, false, kPhaseNone, 12300},
                    CrossingCase{12349.0f, true, kPhaseClimb, 12300},
                    CrossingCase{12349.7f, true, kPhaseDescent, 12349},
                    CrossingCase{12350.0f, false, kPhaseNone, 12400},
                    CrossingCase{12350.0f, true, kPhaseNone, 12400},
                    CrossingCase{12349.7f, true, kPhaseClimb, 12349, kPhaseDescent},
                    CrossingCase{12349.7f, true, kPhaseDescent, 12300, kPhaseClimb},
                    // In the descent the profile's altitude at the fix stays: a constraint's
                    // where the profile crossed it (an at-or-below passed well below it).
                    CrossingCase{12349.7f, false, kPhaseNone, 1, kPhaseNone, true},
                    CrossingCase{12349.7f, false, kPhaseNone, 1, kPhaseNone, true, 16357},
                    CrossingCase{12349.7f, true, kPhaseDescent, 1, kPhaseDescent, true},
                    CrossingCase{12349.7f, true, kPhaseDescent, 16357, kPhaseDescent, true,
                                 16357}));

// Without context.inAir set, sequencing leaves leg 0 with no altitude and no held altitude.
TEST(FlightPlanTest, SequencingOnTheGroundRecordsNoAltitude) {
    FakeFlightPlanContext context;
    context.altitudeFt = 12349.0f;
    FlightPlan plan = planFrom("P Q");
    plan.sequenceActiveLeg(context);
    EXPECT_FALSE(plan.legs[0].vnav.hasAltitude);
    EXPECT_FALSE(plan.legs[0].vnav.holdsAltitude());
    EXPECT_EQ(plan.legs[0].vnav.altitude, 0);
}

// The single-leg plan's active index is already past its last leg, so sequencing leaves it at 1.
TEST(FlightPlanTest, SequencingPastTheLastLegChangesNothing) {
    FakeFlightPlanContext context;
    FlightPlan plan = planFrom("P");
    plan.activeLeg = 1;
    plan.sequenceActiveLeg(context);
    EXPECT_EQ(plan.activeLeg, 1u);
}

// Legs are 0 D 3000, 1 D 5000, 2 C 9000, 3 none 8000, 4 T with no constraint. The climb query
// looks only after the given leg, so from 2 it finds nothing. The descent query walks back from
// the given index. Phase-none constraints count at or after the active index, so leg 3's 8000
// counts with active 0 but not with active 4, where leg 1's 5000 is found instead. Leg 2's climb
// is passed over.
TEST(FlightPlanTest, ClimbAndDescentConstraintQueries) {
    FlightPlan plan = planFrom("P Q R S T");
    giveAltitude(plan.legs[0], 3000, kPhaseDescent);
    giveAltitude(plan.legs[1], 5000, kPhaseDescent);
    giveAltitude(plan.legs[2], 9000, kPhaseClimb);
    giveAltitude(plan.legs[3], 8000, kPhaseNone);
    const std::vector<PlannedLeg> profile = enteredProfile(plan);
    const std::vector<std::size_t> capping = cappingLegs(profile);
    EXPECT_EQ(nextClimbConstraint(profile, capping, 0), 9000);
    EXPECT_EQ(nextClimbConstraint(profile, capping, 2), kNoAltitudeConstraint);
    EXPECT_EQ(nextClimbConstraint(profile, capping, 4), kNoAltitudeConstraint);
    EXPECT_EQ(previousDescentConstraint(profile, capping, 0, 0), kNoAltitudeConstraint);
    EXPECT_EQ(previousDescentConstraint(profile, capping, 1, 0), kNoAltitudeConstraint)
        << "leg 0 is never examined";
    EXPECT_EQ(previousDescentConstraint(profile, capping, 9, 0), 8000)
        << "phase 0 at or after the active leg";
    EXPECT_EQ(previousDescentConstraint(profile, capping, 9, 4), 5000);
    giveAltitude(plan.legs[2], 4000, kPhaseDescent, kAltitudeAtOrAbove);
    const std::vector<PlannedLeg> atOrAbove = enteredProfile(plan);
    EXPECT_EQ(previousDescentConstraint(atOrAbove, cappingLegs(atOrAbove), 9, 4), 5000)
        << "an at-or-above constraint never holds the descent down";
}

// The constraint at Q entered in one phase and judged by the predictions in the other: the
// climb and descent queries follow the judgement; where the descent ends follows the entry, so
// the legs the next prediction covers do not hang on the last one; the entries stay as entered.
TEST(FlightPlanTest, QueriesFollowTheJudgedPhaseAndTheDescentEndTheEnteredOne) {
    // capping is built from the entered phases before predictedPhase is changed. The two queries
    // still follow the judged phase, while findDescentEnd follows the entered one. In case 1, Q
    // judged descent gives 9000 to the descent query and none to the climb query; in case 2, the
    // reverse.
    const struct {
        uint32_t entered;
        uint32_t judged;
        int32_t nextClimb;
        int32_t previousDescent;
        bool descentEndsThere;
    } cases[] = {
        {kPhaseClimb, kPhaseDescent, kNoAltitudeConstraint, 9000, false},
        {kPhaseDescent, kPhaseClimb, 9000, kNoAltitudeConstraint, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "entered " << c.entered << ", judged " << c.judged);
        FakeFlightPlanContext context;
        FlightPlan plan = planFrom("P Q R S");
        plan.routeEndLeg = 3;
        giveAltitude(plan.legs[0], 12000, kPhaseDescent, kAltitudeAtOrBelow);
        giveAltitude(plan.legs[1], 9000, c.entered);
        std::vector<PlannedLeg> profile = enteredProfile(plan);
        // The table of capping legs is made before the judgement, as a prediction makes it.
        const std::vector<std::size_t> capping = cappingLegs(profile);
        profile[1].predictedPhase = c.judged;
        plan.setProfile(profile);
        EXPECT_EQ(nextClimbConstraint(profile, capping, 0), c.nextClimb);
        EXPECT_EQ(previousDescentConstraint(profile, capping, 3, plan.activeLeg),
                  c.previousDescent);
        plan.findDescentEnd();
        EXPECT_EQ(plan.descentEndFound && plan.descentEndLeg == 1, c.descentEndsThere);
        EXPECT_EQ(plan.legs[0].vnav.altitude, 12000) << "the entry before it stays";
        EXPECT_EQ(plan.legs[1].vnav.phase, c.entered) << "the entry stays";
    }
}

// Legs are 10 nm each, the active leg is 1, and leg 0 is skipped. In mode 0, leg 2's at-or-above
// is found 20 nm on. kConstraintRangeClimb skips at-or-above constraints, so it finds leg 3 at 30
// nm. A range ending at 25 finds none.
TEST(FlightPlanTest, ConstraintInRangeFindsTheNextOneToMeet) {
    FlightPlan plan = planFrom("P Q R S");
    for (FlightPlanLeg& leg : plan.legs) {
        leg.distance = 10.0;
    }
    plan.activeLeg = 1;
    giveAltitude(plan.legs[0], 3000, kPhaseDescent);
    giveAltitude(plan.legs[2], 9000, kPhaseClimb, kAltitudeAtOrAbove);
    giveAltitude(plan.legs[3], 5000, kPhaseDescent, kAltitudeAtOrBelow);
    const auto predictLeg3At = [&plan](int32_t altitude) {
        std::vector<PlannedLeg> profile = enteredProfile(plan);
        profile[3].predictedAltitude = altitude;
        plan.setProfile(profile);
    };
    predictLeg3At(4700);
    double toGo = -1.0;
    std::size_t index = 99;

    EXPECT_TRUE(plan.findConstraintInRange(0.0, 100.0, toGo, index, 0));
    EXPECT_EQ(index, 2u) << "leg 0 lies before the active leg";
    EXPECT_EQ(toGo, 20.0);

    EXPECT_TRUE(plan.findConstraintInRange(0.0, 100.0, toGo, index, kConstraintRangeClimb));
    EXPECT_EQ(index, 3u) << "at-or-above does not count in mode 1";
    EXPECT_EQ(toGo, 30.0);

    EXPECT_FALSE(plan.findConstraintInRange(0.0, 25.0, toGo, index, 0))
        << "leg 2 ends beyond the to distance";

    // With leg 2 cleared, leg 3's at-or-below 5000 is judged by the predicted crossing. 4799 is
    // 201 ft below it, so the constraint is dropped and index comes back 0. 4800, exactly 200 ft
    // below, still counts.
    plan.legs[2].vnav.hasAltitude = false;
    predictLeg3At(4799);
    EXPECT_FALSE(plan.findConstraintInRange(0.0, 100.0, toGo, index, 0))
        << "at or below, passed by more than 200 ft";
    EXPECT_EQ(index, 0u);
    predictLeg3At(4800);
    EXPECT_TRUE(plan.findConstraintInRange(15.0, 100.0, toGo, index, 0));
    EXPECT_EQ(index, 3u);
}

// With no constraints, the active index comes back. An at-or-below 6000 is already met at 6000, so
// the search moves on to leg 2. At 6000.5 it is not met, so leg 1 comes back.
TEST(FlightPlanTest, NextAltitudeConstraintSkipsAtOrBelowAlreadyMet) {
    FlightPlan plan = planFrom("P Q R");
    plan.activeLeg = 1;
    EXPECT_EQ(plan.nextAltitudeConstraintLeg(5000.0f), 1u) << "none: the active index";
    giveAltitude(plan.legs[1], 6000, kPhaseDescent, kAltitudeAtOrBelow);
    giveAltitude(plan.legs[2], 4000, kPhaseDescent);
    EXPECT_EQ(plan.nextAltitudeConstraintLeg(6000.0f), 2u);
    EXPECT_EQ(plan.nextAltitudeConstraintLeg(6000.5f), 1u);
}

// The legs tagged :2 are at 0, 1 and 3, so the end is 4, one past the last of them. From active
// leg 4 none lie ahead, and 4 still comes back.
TEST(FlightPlanTest, DepartureEndIsPastTheLastSidLeg) {
    FlightPlan plan = planFrom("A:2 B:2 C D:2 E");
    EXPECT_EQ(plan.departureEnd(), 4u);
    plan.activeLeg = 4;
    EXPECT_EQ(plan.departureEnd(), 4u) << "none from the active leg on";
}

// copyLastLeg fails on a plan with no legs. containsWaypoint matches only waypoints of
// PilotWaypoint kind, the destination included. The origin KAAA is not of that kind, so it is not
// matched.
TEST(FlightPlanTest, CopyLastLegAndPilotWaypointUse) {
    FlightPlan plan = planFrom("P Q");
    FlightPlanLeg last;
    ASSERT_TRUE(plan.copyLastLeg(last));
    EXPECT_EQ(last.wpt.ident, "Q");
    EXPECT_FALSE(FlightPlan().copyLastLeg(last));

    EXPECT_FALSE(plan.containsWaypoint("Q")) << "only pilot waypoints are compared";
    plan.legs[1].wpt.kind = WaypointKind::PilotWaypoint;
    EXPECT_TRUE(plan.containsWaypoint("Q"));
    plan.dest.kind = WaypointKind::PilotWaypoint;
    EXPECT_TRUE(plan.containsWaypoint("KZZZ"));
    EXPECT_FALSE(plan.containsWaypoint("KAAA"));
}

// Changing a leg and the name in the copy leaves the source plan's legs and name as they were.
TEST(FlightPlanTest, CopyIsIndependent) {
    FlightPlan plan = planFrom("P Q");
    plan.setName("TEST");
    FlightPlan copy = plan;
    copy.legs[0].wpt.ident = "X";
    copy.setName("OTHER");
    EXPECT_EQ(plan.legs[0].wpt.ident, "P");
    EXPECT_EQ(plan.name(), "TEST");
    EXPECT_EQ(copy.legCount(), 2u);
}

} // namespace
} // namespace tavi::test

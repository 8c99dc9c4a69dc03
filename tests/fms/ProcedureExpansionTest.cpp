/*
 * Builds SIDs and STARs with ILS approaches from a test-region navigation database through
 * DepartureExpansion and ArrivalExpansion. Each test checks the resulting route string, each leg's
 * procedure, via and vertical constraint, and the runways and page in the outcome. The fixture
 * makes airport ZZAA both origin and destination, and routeThrough appends waypoints by database
 * ID. With the last build argument true, the build writes into the active plan and returns the
 * active flight plan page. With it false, the build writes into preview, returns a review page and
 * its page count, and leaves the active plan as it was. Names such as *ALT01 are given out from
 * the name store passed to build, and activations use the fixture's names while previews use
 * pageNames.
 */
#include "ProcedureTestSupport.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/ArrivalExpansion.h"
#include "fms/DepartureExpansion.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Database IDs of the test region.
constexpr int32_t kRunway09L = 1;
constexpr int32_t kWaypointR = 3;
constexpr int32_t kWaypointS = 4;
constexpr int32_t kWaypointT = 9;

class ProcedureExpansionTest : public ProcedureFixture {
protected:
    // front() needs the search to find ZZAA; one airport at both ends lets a departure and an
    // arrival both apply to it.
    ProcedureExpansionTest() {
        std::vector<Waypoint> airports;
        database.searchAirports("ZZAA", airports);
        active.org = airports.front();
        active.dest = airports.front();
    }

    Waypoint waypoint(int32_t id) const {
        Waypoint result;
        database.getWaypointInfo(id, result);
        return result;
    }

    // Inserting at legCount appends, so the IDs become route legs in the order given.
    void routeThrough(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) {
            active.insertWaypoint(waypoint(id), active.legCount(), false, context);
        }
    }

    // Runway 09L's ALPHA1 departure with the ENRA transition; the test below expects the legs' via
    // to read "ALPHA1.ENRA".
    DepartureSelection alphaOne() const { return {"ZZAA", runway(kRunway09L), "ALPHA1", "ENRA"}; }

    // The GOLF1 arrival to runway 09L with the I09L approach; clearing iapSel or selArrRwy drops
    // the approach or the runway.
    ArrivalSelection golfOneIls() const {
        return {"ZZAA", runway(kRunway09L), "GOLF1", "", "I09L", "ILS 09L", "P"};
    }

    FlightPlan active;
    // Target of the previews: the active plan is passed alongside it and must stay unchanged.
    FlightPlan preview;
    // Filled only by an activated arrival: it stays empty after a preview.
    FlightPlan missed;
    // Name store for previews, kept apart from the fixture's names used on activation.
    GeneratedPointNames pageNames;
};

TEST_F(ProcedureExpansionTest, SidActivatedOnTheGroundJoinsTheRouteAtItsLastFix) {
    routeThrough({kWaypointR, kWaypointS});
    const ProcedureExpansionOutcome outcome =
        DepartureExpansion(environment()).build(alphaOne(), active, active, names, true);

    EXPECT_EQ(outcome.page, cdu_page::kActiveFlightPlan);
    // R and S, already on the route, are absorbed into the SID: the route holds no second R or S
    // and every leg is a SID leg.
    EXPECT_EQ(routeOf(active), "*ALT01 P Q R S");
    for (const FlightPlanLeg& leg : active.legs) {
        EXPECT_EQ(leg.proc(), kProcSid) << leg.wpt.ident;
        EXPECT_EQ(leg.via, "ALPHA1.ENRA") << leg.wpt.ident;
    }
    EXPECT_EQ(active.orgRwy.id, kRunway09L);
    EXPECT_TRUE(active.legs[0].trmLeg.flyOver);
    EXPECT_EQ(active.legs[0].vnav.altitude, 1900);
    EXPECT_EQ(active.legs[0].vnav.phase, kPhaseClimb);
    EXPECT_EQ(active.legs[3].vnav.altitude, 10000);
    // Activation stores the generated *ALT01 point in pilotPoints; a preview does not.
    EXPECT_NE(pilotPoints.find("*ALT01"), nullptr);
    EXPECT_FALSE(active.locked);
    EXPECT_GT(active.totalDistance, 0.0);
}

TEST_F(ProcedureExpansionTest, SidPreviewLeavesTheActivePlanAndTheStoreAlone) {
    routeThrough({kWaypointT});
    const std::string before = routeOf(active);
    DepartureExpansion expansion(environment());
    const ProcedureExpansionOutcome outcome =
        expansion.build(alphaOne(), preview, active, pageNames, false);

    EXPECT_EQ(routeOf(active), before);
    EXPECT_EQ(routeOf(preview), "*ALT01 P Q R S");
    EXPECT_EQ(outcome.page, cdu_page::kSidReview);
    EXPECT_EQ(outcome.reviewPageCount, 3);
    EXPECT_EQ(preview.dest.ident, "ZZAA");
    EXPECT_EQ(pilotPoints.find("*ALT01"), nullptr);

    expansion.build(alphaOne(), preview, active, pageNames, false);
    // A second preview with the same pageNames gives the altitude leg a new name, *ALT03, not
    // *ALT01 again.
    EXPECT_EQ(routeOf(preview), "*ALT03 P Q R S");
}

TEST_F(ProcedureExpansionTest, SidActivatedOnTheGroundKeepsABreakBeforeAnotherRoute) {
    routeThrough({kWaypointT});
    DepartureExpansion(environment()).build(alphaOne(), active, active, names, true);
    // T is not on the SID, so a break is kept between the SID's last fix S and T.
    EXPECT_EQ(routeOf(active), "*ALT01 P Q R S / T");
    // The break is itself a leg at index 5, tagged as SID; T at index 6 stays a route leg.
    EXPECT_EQ(active.legs[5].proc(), kProcSid);
    EXPECT_EQ(active.legs[6].proc(), kProcRoute);
}

TEST_F(ProcedureExpansionTest, EmptySidOnlyMovesTheOrigin) {
    routeThrough({kWaypointT});
    const ProcedureExpansionOutcome outcome =
        DepartureExpansion(environment())
            .build({"ZZAA", runway(kRunway09L), "", ""}, preview, active, pageNames, false);
    // With no SID and no transition there are no legs, one review page, and only the origin runway
    // is set.
    EXPECT_EQ(routeOf(preview), "");
    EXPECT_EQ(outcome.reviewPageCount, 1);
    EXPECT_EQ(preview.orgRwy.id, kRunway09L);
}

TEST_F(ProcedureExpansionTest, StarAndIlsApproachEndAtTheRunwayWithTheMissedApproachReady) {
    routeThrough({kWaypointT});
    const ProcedureExpansionOutcome outcome =
        ArrivalExpansion(environment()).build(golfOneIls(), active, active, missed, names, true);

    EXPECT_EQ(outcome.page, cdu_page::kActiveFlightPlan);
    // Legs by index: T, break, P and FF09L of GOLF1, break, P of the approach transition, FF09L as
    // the final fix, and the runway leg.
    ASSERT_EQ(routeOf(active), "T / P FF09L / P FF09L RW09L")
        << "the missed-approach point is the runway threshold";
    EXPECT_EQ(active.legs[2].via, "GOLF1");
    EXPECT_EQ(active.legs[2].proc(), kProcStar);
    EXPECT_EQ(active.legs[5].via, "APPR TRANS");
    EXPECT_EQ(active.legs[5].vnav.altitude, 5000);
    EXPECT_EQ(active.legs[5].vnav.phase, kPhaseDescent);
    const FlightPlanLeg& finalFix = active.legs[6];
    EXPECT_EQ(finalFix.via, "I09L 09L");
    EXPECT_EQ(finalFix.vnav.altitude, 2400);
    EXPECT_EQ(finalFix.vnav.speed, 150);
    const FlightPlanLeg& runwayLeg = active.legs.back();
    EXPECT_EQ(runwayLeg.wpt.id, kRunway09L);
    EXPECT_EQ(runwayLeg.proc(), kProcApproach);
    EXPECT_EQ(runwayLeg.vnav.altitude, 1405 + 50);
    EXPECT_EQ(runwayLeg.vnav.kind, kAltitudeAt);
    EXPECT_EQ(runwayLeg.vnav.speed, 150);
    EXPECT_EQ(active.destRwy.id, kRunway09L);
    EXPECT_EQ(active.destIls.ident, "IAAL");
    EXPECT_EQ(active.dest.ident, "RW09L");

    // The missed approach climbs from the far end of the runway, then flies to the hold's own
    // fix and holds there.
    ASSERT_EQ(routeOf(missed), "*ALT01 MH09L");
    EXPECT_EQ(missed.legs[0].via, "MISSED APPRCH");
    EXPECT_EQ(missed.legs[0].vnav.altitude, 3000);
    EXPECT_EQ(missed.legs[0].vnav.phase, kPhaseClimb);
    EXPECT_FALSE(missed.legs[0].holding.active);
    EXPECT_TRUE(missed.legs[1].holding.active);
    // The missed approach starts east of the runway's stored position.
    EXPECT_GT(missed.org.longitude, runway(kRunway09L).longitude);
    EXPECT_FALSE(missed.locked);
}

// ILS 09L ends with a course-to-fix leg on 090 magnetic to its missed-approach point at the
// threshold, 6.1 nm long. The runway leg standing for it flies that course: it starts 6.1 nm
// out on the course made true with the variation at the threshold where the fix before it lies
// off the course, and at that fix, FF09L 5.3 nm out, where the course passes over it.
TEST_F(ProcedureExpansionTest, TheRunwayLegFliesTheFinalCourseToTheThreshold) {
    const Waypoint airport = active.org;
    for (const double variation : {0.0, 2.0, -3.0, 10.0}) {
        // Each pass replaces the magnetic variation with one uniform value and rebuilds the plan
        // from the same airport, so no leg is left from the pass before.
        magDev = uniformMagDev(root.path() / "variation.bgl", variation);
        active = FlightPlan();
        active.org = airport;
        active.dest = airport;
        const Runway threshold = runway(kRunway09L);
        routeThrough({kWaypointT});
        ArrivalExpansion(environment()).build(golfOneIls(), active, active, missed, names, true);

        ASSERT_EQ(routeOf(active), "T / P FF09L / P FF09L RW09L") << variation;
        const FlightPlanLeg& runwayLeg = active.legs.back();
        ASSERT_TRUE(runwayLeg.hasOwnStart()) << variation;
        const Waypoint& start = runwayLeg.src;
        const double length = GcNav::distanceBetween(start.latitude, start.longitude,
                                                     threshold.latitude, threshold.longitude);
        // The course flown into the threshold: the reverse of the course from it to the start.
        const double course =
            normalize360(GcNav::courseBetween(threshold.latitude, threshold.longitude,
                                              start.latitude, start.longitude) +
                         180.0);
        // Prints the leg length and course for each variation to the test output; nothing is
        // checked by this line.
        std::printf("variation %5.1f: final leg %.3f nm, %.3f true into the threshold\n", variation,
                    length, course);
        const Waypoint& finalFix = active.legs[active.legCount() - 2].wpt;
        const double fromFinalFix = GcNav::distanceBetween(finalFix.latitude, finalFix.longitude,
                                                           threshold.latitude, threshold.longitude);
        // With no variation the runway leg starts at FF09L itself; with any other it starts 6.1 nm
        // out.
        EXPECT_NEAR(length, variation == 0.0 ? fromFinalFix : 6.1, 1e-3) << variation;
        // From FF09L the great circle along the parallel comes in within a tenth of a degree.
        EXPECT_NEAR(course, normalize360(90.0 + variation), variation == 0.0 ? 0.1 : 0.01)
            << variation;
        EXPECT_EQ(runwayLeg.legType(), TerminalLegType::CF) << variation;
        EXPECT_EQ(runwayLeg.vnav.altitude, 1405 + 50) << variation;
        EXPECT_EQ(active.destRwy.id, kRunway09L) << variation;
    }
}

TEST_F(ProcedureExpansionTest, ArrivalPreviewDropsItsLeadingBreakAndLeavesThePlansAlone) {
    routeThrough({kWaypointT});
    const std::string before = routeOf(active);
    const ProcedureExpansionOutcome outcome =
        ArrivalExpansion(environment())
            .build(golfOneIls(), preview, active, missed, pageNames, false);
    EXPECT_EQ(outcome.page, cdu_page::kArrivalReview);
    EXPECT_EQ(outcome.reviewPageCount, 4);
    // The preview holds no T and no break before P, unlike the activated arrival.
    EXPECT_EQ(routeOf(preview), "P FF09L / P FF09L RW09L");
    EXPECT_EQ(routeOf(active), before);
    EXPECT_EQ(missed.legCount(), 0u);
    // The missed-approach point goes into the store even for a preview; nothing else does.
    EXPECT_TRUE(pilotPoints.points().empty());
}

TEST_F(ProcedureExpansionTest, ArrivalWithoutApproachEndsAtTheRunwayOrTheAirport) {
    routeThrough({kWaypointT});
    ArrivalExpansion expansion(environment());
    ArrivalSelection star = golfOneIls();
    star.iapSel.clear();
    // Without an approach the STAR ends at RW09L after a break, and that last leg has an empty
    // via.
    expansion.build(star, preview, active, missed, pageNames, false);
    EXPECT_EQ(routeOf(preview), "P FF09L / RW09L");
    EXPECT_EQ(preview.legs.back().via, "");

    star.selArrRwy = Runway();
    expansion.build(star, preview, active, missed, pageNames, false);
    // Without a runway either, the route is only P and the airport.
    EXPECT_EQ(routeOf(preview), "P ZZAA");
}

TEST_F(ProcedureExpansionTest, UnknownArrivalAirportBuildsNothing) {
    ArrivalSelection selection = golfOneIls();
    selection.icao = "ZZZZ";
    const ProcedureExpansionOutcome outcome =
        ArrivalExpansion(environment()).build(selection, preview, active, missed, pageNames, false);
    // An airport the database does not know gives an outcome that does not change page, and
    // preview stays empty.
    EXPECT_FALSE(outcome.changePage);
    EXPECT_EQ(preview.legCount(), 0u);
}

} // namespace
} // namespace tavi::test

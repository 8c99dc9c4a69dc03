#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/WptSelectPage.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/host/VirtualKeys.h"
#include "support/OverheadSwitches.h"
#include "support/ProcedureSession.h"

#include <cstdio>

namespace tavi::test {
namespace {

using namespace cdu_key;

// The crew changes a route it has typed on the ground: a new origin from the FROM line, a new
// destination, a departure without a runway, a power loss.
class RouteChangesTest : public ProcedureSession {
protected:
    const std::vector<std::string> route = {"P", "Q", "R", "S", "ZZAD"};

    void typeRouteToZzad() {
        typeRoute();
        ASSERT_EQ(legIdents(activeFlightPlan), route);
        ASSERT_EQ(activeFlightPlan.org.ident, "ZZAA");
    }
    // ZZAB to ZZAA over P, with an approach activated from ARRIVAL: VOR-A, whose only runway
    // is 27L, or the ILS 09L over its transition P, with its missed approach.
    void flyApproachToZzaa(const std::string& approach) {
        enterRouteEnds("ZZAB", "ZZAA");
        typeThenPress("P", kL2);
        openFromNavIndex(1, kR3);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kApproach);
        if (approach == "VORA") {
            lineKey(kR1);
        } else {
            lineKey(kL1);
            ASSERT_EQ(fms().currentPage, cdu_page::kApproachTrans);
            lineKey(kL1);
        }
        ASSERT_EQ(fms().currentPage, cdu_page::kStar);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kArrival);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        const std::string runway = approach == "VORA" ? "RW27L" : "RW09L";
        ASSERT_EQ(activeFlightPlan.destRwy.ident, runway);
        ASSERT_TRUE(holdsLegOf(runway));
    }
    static bool holdsLegOf(const std::string& ident) {
        for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
            if (leg.wpt.ident == ident) {
                return true;
            }
        }
        return false;
    }
    // No leg of the plan belongs to the airport's approach, runway or missed approach.
    static void expectNothingOf(const std::string& airport, const char* form) {
        for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
            EXPECT_FALSE(leg.wpt.kind == WaypointKind::Runway && leg.wpt.aptIdent == airport)
                << form << " " << leg.wpt.ident;
            EXPECT_NE(leg.via.rfind("VORA", 0), 0u) << form << " " << leg.wpt.ident;
            EXPECT_NE(leg.via.rfind("I09L", 0), 0u) << form << " " << leg.wpt.ident;
            EXPECT_NE(leg.via, "MISSED APPRCH") << form << " " << leg.wpt.ident;
        }
        EXPECT_NE(activeFlightPlan.destRwy.aptIdent, airport) << form;
        EXPECT_TRUE(missedApproachFlightPlan.legs.empty()) << form;
        for (const auto& [ident, point] : theAircraft->fms()->pilotPoints().points()) {
            EXPECT_TRUE(!point.isTemporary() || theAircraft->fms()->isWaypointInUse(ident))
                << form << ": " << ident << " left with nothing using it";
        }
    }
    void clearPad() {
        while (!fms().scratchPad().text().empty()) {
            press(kVkBackspace);
        }
    }
    // On the last sub-page of ACTIVE FLT PLAN, where the DEST line is.
    void enterDestination(const std::string& ident) {
        pageKey(cdu_key::kFpl);
        for (int32_t page = 1; page < ActiveFplPage::pageCount(); ++page) {
            press(kVkPageDown);
        }
        typeThenPress(ident, kR1 + (ActiveFplPage::activeLineCount() - 1) % 3);
    }
};

// An ident with several places on the FROM line opens WAYPOINTS SELECT with the route still in
// place; whichever way the pilot backs out, the route is the one typed, and the choice alone
// starts the new plan.
TEST_F(RouteChangesTest, ANewOriginWaitsForThePilotsChoice) {
    const struct {
        const char* ident;
        const char* way;
        int32_t pageKey;
    } cases[] = {
        {"TWIN", "RETURN", -1}, {"TWIN", "FPL", cdu_key::kFpl}, {"TWIN", "NAV", cdu_key::kNav},
        {"ABC", "RETURN", -1},  {"ABC", "FPL", cdu_key::kFpl},  {"ABC", "NAV", cdu_key::kNav},
    };
    typeRouteToZzad();
    for (const auto& c : cases) {
        pageKey(cdu_key::kFpl);
        typeThenPress(c.ident, kL1);
        ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << c.ident;
        EXPECT_EQ(legIdents(activeFlightPlan), route) << c.ident << " list open";
        if (c.pageKey < 0) {
            lineKey(kR1);
            EXPECT_EQ(fms().scratchPad().text(), c.ident) << "RETURN gives the entry back";
            clearPad();
        } else {
            pageKey(c.pageKey);
        }
        EXPECT_EQ(legIdents(activeFlightPlan), route) << c.ident << " " << c.way;
        EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA") << c.ident << " " << c.way;
        EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAD") << c.ident << " " << c.way;
    }

    pageKey(cdu_key::kFpl);
    typeThenPress("TWIN", kL1);
    const Waypoint second = fms().wptSelectPage().candidates.at(1);
    lineKey(kL2);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    EXPECT_EQ(activeFlightPlan.org.ident, "TWIN");
    EXPECT_DOUBLE_EQ(activeFlightPlan.org.latitude, second.latitude) << "the second TWIN";
    EXPECT_TRUE(activeFlightPlan.legs.empty()) << "a new plan from the chosen origin";
    EXPECT_EQ(activeFlightPlan.dest.kind, WaypointKind::Plain);
}

struct Diversion {
    const char* approach;
    bool directTo;
};

// The diversion to ZZAE from an approach at ZZAA, on the DEST line or with DIRECT TO, then
// ZZAE's runway 09 activated on ARRIVAL.
class DiversionTest : public RouteChangesTest, public testing::WithParamInterface<Diversion> {};

// A new destination takes the old airport's approach, runway and missed approach out of the
// plan, with the points they made; ARRIVAL then offers the new airport's arrival, which is the
// one the plan flies.
TEST_P(DiversionTest, LeavesNothingOfTheOldAirport) {
    const Diversion& c = GetParam();
    const std::string name = std::string(c.approach) + (c.directTo ? " DIRECT TO" : " DEST line");
    const char* form = name.c_str();
    flyApproachToZzaa(c.approach);
    std::printf("%s: %zu pilot points with the approach\n", form,
                fms().pilotPoints().points().size());
    if (c.directTo) {
        pageKey(cdu_key::kDir);
        typeThenPress("ZZAE", kL1);
    } else {
        enterDestination("ZZAE");
    }
    ASSERT_EQ(activeFlightPlan.dest.ident, "ZZAE") << form;
    expectNothingOf("ZZAA", form);
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        EXPECT_LT(leg.proc(), kProcApproach) << form << " " << leg.wpt.ident;
        std::printf("%s: %-7s via %-8s altitude %5d ft\n", form, leg.wpt.ident.c_str(),
                    leg.via.c_str(), leg.vnav.altitude);
    }
    // The ILS's transition starts at P, which the approach took over from the route.
    EXPECT_EQ(holdsLegOf("P"), std::string(c.approach) == "VORA") << form << ": the route stays";

    openFromNavIndex(1, kR3);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrival) << form;
    EXPECT_EQ(row(2), "                    ZZAE") << form;
    lineKey(kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kArrivalRunway) << form;
    EXPECT_EQ(row(2), "?09") << form << ": ZZAE's runway, none of ZZAA's";
    lineKey(kL1);
    openFromNavIndex(1, kR3);
    lineKey(kR4);
    ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan) << form;
    EXPECT_EQ(activeFlightPlan.destRwy.ident, "RW09") << form;
    EXPECT_TRUE(holdsLegOf("RW09")) << form << ": the new arrival";
    expectNothingOf("ZZAA", form);
    for (const FlightPlanLeg& leg : activeFlightPlan.legs) {
        std::printf("%s, ZZAE's arrival: %-7s via %-8s altitude %5d ft%s\n", form,
                    leg.wpt.ident.c_str(), leg.via.c_str(), leg.vnav.altitude,
                    leg.vnav.hasAltitude ? "" : " (none)");
    }
}

INSTANTIATE_TEST_SUITE_P(FromTheApproaches, DiversionTest,
                         testing::Values(Diversion{"VORA", false}, Diversion{"VORA", true},
                                         Diversion{"I09L", false}, Diversion{"I09L", true}));

// The same airport typed again on the DEST line keeps its arrival.
TEST_F(RouteChangesTest, TheSameDestinationKeepsItsArrival) {
    flyApproachToZzaa("VORA");
    const std::vector<std::string> flown = legIdents(activeFlightPlan);
    enterDestination("ZZAA");
    EXPECT_EQ(legIdents(activeFlightPlan), flown);
    EXPECT_EQ(activeFlightPlan.destRwy.ident, "RW27L");
}

// ACTIVATE on DEPARTURE TRANS before a runway has been chosen leaves the plan as it was; the
// origin never becomes a blank point at 0N 0E.
TEST_F(RouteChangesTest, ActivateWithoutARunwayDoesNothing) {
    typeRouteToZzad();
    for (const int32_t page : {cdu_page::kDepartureTrans, cdu_page::kProcedure, cdu_page::kSids}) {
        fms().setPage(page, 1);
        lineKey(kR4);
        EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA") << page;
        EXPECT_EQ(activeFlightPlan.org.kind, WaypointKind::Airport) << page;
        EXPECT_EQ(legIdents(activeFlightPlan), route) << page;
    }
}

// A power loss long enough to clear the flight clears the scratch pad with it; a short one
// keeps both.
TEST_F(RouteChangesTest, APowerLossThatClearsTheFlightClearsThePad) {
    const struct {
        double seconds;
        bool flightKept;
    } cases[] = {{5.0, true}, {40.0, false}};
    for (const auto& c : cases) {
        typeRouteToZzad();
        pageKey(cdu_key::kNav);
        for (const char key : std::string("FL3")) {
            press(virtualKeyOf(key));
        }
        ASSERT_EQ(fms().scratchPad().text(), "FL3");
        setAvionicsMaster1(*module.aircraft().electric(), false);
        module.simulator.stepSeconds(c.seconds);
        setAvionicsMaster1(*module.aircraft().electric(), true);
        module.simulator.step();
        ASSERT_EQ(fms().currentPage, cdu_page::kNavIdent);
        EXPECT_EQ(activeFlightPlan.hasOriginAndDestination(), c.flightKept) << c.seconds;
        EXPECT_EQ(fms().scratchPad().text(), c.flightKept ? "FL3" : "") << c.seconds;
        EXPECT_EQ(row(8) == "FL3", c.flightKept) << row(8);
        clearPad();
    }
}

} // namespace
} // namespace tavi::test

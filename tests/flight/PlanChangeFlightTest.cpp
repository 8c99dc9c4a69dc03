// The crew edits the route under LNAV, through the CDU's keys, while the autopilot flies a route
// of typed fixes in ALT and LNAV with the flight monitor riding along: the active fix deleted in
// the turn onto its leg, or, in the turn over the active fix, the fix after it deleted or a fix
// inserted before it. The new leg is flown from where the aircraft is, within a mile of the path
// the map draws.
#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/DrawnPath.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

namespace {

using namespace cdu_key;

constexpr double kPathTolerance = 1.0;

enum class CrewAction {
    // DELETE on the active fix's line as the typed fix `atFix` is sequenced, in the turn onto the
    // leg to the fix deleted.
    DeleteActiveFix,
    // In the turn over the typed fix `atFix`: DELETE on the line of the fix after it, or a fix
    // typed onto that line, two fifths of the way along the leg to it and 2 nm to its right.
    DeleteNextFix,
    InsertNextFix,
    // On the leg to the typed fix `atFix`, `beforeTurn` nm before the turn over it: DELETE on the
    // line of the fix after it, which makes that turn larger.
    DeleteNextFixBeforeTheTurn,
};

// A route of typed fixes flown at an indicated airspeed and altitude in a wind, the crew acting
// on the way.
struct PlanChangeRow {
    std::string name;
    std::vector<TypedLeg> legs;
    double speed;
    double altitude;
    double windFrom;
    double windKnots;
    CrewAction action;
    std::size_t atFix;
    double beforeTurn = 0.0;
};

void PrintTo(const PlanChangeRow& row, std::ostream* out) {
    *out << row.name;
}

class PlanChangeFlight : public CduFlight, public testing::WithParamInterface<PlanChangeRow> {
protected:
    // The route typed on ACTIVE FLT PLAN, the autopilot in ALT and HDG on the first leg, then NAV.
    void setUp(const PlanChangeRow& row) {
        ASSERT_NO_FATAL_FAILURE(startInWindOnTypedLegs(row.legs, fixes, row.altitude, row.speed,
                                                       row.windFrom, row.windKnots));
        flight.engageAltitudeAndHeadingHold(row.altitude);
        flight.fd().selectNavigationSource(1, true);
        flight.pressKey(kNavModeEvent);
        ASSERT_TRUE(flight.flyUntil(
            20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
            [&] { flight.holdSpeed(row.speed); }));
        cduKey(kProg);
    }

    void act(const PlanChangeRow& row) {
        const std::size_t typedFixes = fixes.size();
        switch (row.action) {
        case CrewAction::DeleteActiveFix:
        case CrewAction::DeleteNextFix:
        case CrewAction::DeleteNextFixBeforeTheTurn:
            cduKey(kFpl);
            key(kVkDelete);
            lineKey(row.action == CrewAction::DeleteActiveFix ? kL2 : kL3);
            ASSERT_EQ(legIdents().size(), typedFixes) << CduFlight::row(8);
            break;
        case CrewAction::InsertNextFix: {
            const TypedFix& from = fixes[row.atFix];
            const TypedFix& to = fixes[row.atFix + 1];
            const GcNav start(from.latitude, from.longitude);
            const double course = start.courseTo(to.latitude, to.longitude);
            TypedFix abeam{};
            TypedFix inserted{};
            start.destination(course, 0.4 * start.distanceTo(to.latitude, to.longitude),
                              abeam.latitude, abeam.longitude);
            GcNav(abeam.latitude, abeam.longitude)
                .destination(course + 90.0, 2.0, inserted.latitude, inserted.longitude);
            cduKey(kFpl);
            typeThenPress(typedPosition(inserted), kL3);
            ASSERT_EQ(legIdents().size(), typedFixes + 2) << CduFlight::row(8);
            break;
        }
        }
        cduKey(kProg);
    }

    // The moment of the row's action: as the fix is sequenced, the given distance before the
    // turn over it, or once the heading has turned 30 degrees in that turn.
    void flyToTheAction(const PlanChangeRow& row) {
        const FlightPlan& plan = activeFlightPlan;
        const auto holdSpeed = [&] {
            flight.holdSpeed(row.speed);
        };
        if (row.action == CrewAction::DeleteNextFixBeforeTheTurn) {
            ASSERT_TRUE(flight.flyUntil(
                3600.0,
                [&] { return plan.activeLeg == row.atFix && toTheTurn() <= row.beforeTurn; },
                holdSpeed));
            ASSERT_EQ(plan.activeLeg, row.atFix) << "the fix passed before the turn";
            return;
        }
        const bool inTheTurn =
            row.action == CrewAction::DeleteNextFix || row.action == CrewAction::InsertNextFix;
        if (!inTheTurn) {
            ASSERT_TRUE(flight.flyUntil(
                3600.0, [&] { return plan.activeLeg > row.atFix; }, holdSpeed));
            return;
        }
        ASSERT_TRUE(flight.flyUntil(
            3600.0, [&] { return plan.activeLeg == row.atFix; }, holdSpeed));
        flight.fly(20.0, holdSpeed);
        const double straight = flight.headingTrue();
        ASSERT_TRUE(flight.flyUntil(
            3600.0, [&] { return std::fabs(normalize180(flight.headingTrue() - straight)) > 30.0; },
            holdSpeed));
        ASSERT_EQ(plan.activeLeg, row.atFix) << "the fix passed before the turn";
    }

    // Flies the route to its end, the crew acting on the way.
    void flyRow(const PlanChangeRow& row) {
        ASSERT_NO_FATAL_FAILURE(setUp(row));
        const FlightPlan& plan = activeFlightPlan;
        const auto holdSpeed = [&] {
            flight.holdSpeed(row.speed);
        };
        ASSERT_NO_FATAL_FAILURE(flyToTheAction(row));
        const uint64_t beforeEdit = plan.lastChange().countAtActiveLegRedrawable;
        ASSERT_NO_FATAL_FAILURE(act(row));
        // The plan tells an edit, and each sequencing after it, from a layout for the legs ahead.
        EXPECT_GT(plan.lastChange().countAtActiveLegRedrawable, beforeEdit)
            << "the edit not counted as the crew's";
        uint32_t activeBefore = plan.activeLeg;
        uint64_t redrawableBefore = plan.lastChange().countAtActiveLegRedrawable;
        // From the edit on, every frame: the aircraft on a path drawn away from it is not yet
        // "on the path" to the monitor, which counts only once it has come within a mile.
        double offPath = 0.0;
        const bool flown = flight.flyUntil(
            3 * 3600.0, [&] { return plan.activeLeg + 1 >= plan.legCount(); },
            [&] {
                holdSpeed();
                const uint64_t redrawable = plan.lastChange().countAtActiveLegRedrawable;
                EXPECT_TRUE(plan.activeLeg == activeBefore || redrawable != redrawableBefore)
                    << "leg " << plan.activeLeg << " sequenced without a change of the plan";
                activeBefore = plan.activeLeg;
                redrawableBefore = redrawable;
                const FlightPlanLeg& active = plan.legs[plan.activeLeg];
                if (!active.drawnPath().empty()) {
                    offPath =
                        std::max(offPath, distanceFromDrawnPath(active, latitude(), longitude()));
                }
            });
        std::printf("plan change %s: %.2f nm off the drawn path after the edit; %s\n",
                    row.name.c_str(), offPath, flight.monitor.summary().c_str());
        EXPECT_TRUE(flown) << "the route flown to its last leg";
        EXPECT_LE(offPath, kPathTolerance);
    }

    // Nautical miles from the aircraft to the start of the active leg's turn onto the next.
    double toTheTurn() {
        const FlightPlanLeg& active = activeFlightPlan.legs[activeFlightPlan.activeLeg];
        if (active.drawnPath().empty() ||
            active.drawnPath().back().turnDirection == kSegmentStraight) {
            return std::numeric_limits<double>::infinity();
        }
        const PathSegment& turn = active.drawnPath().back();
        return GcNav(latitude(), longitude()).distanceTo(turn.startLatitude, turn.startLongitude);
    }

    std::vector<TypedFix> fixes;
};

TEST_P(PlanChangeFlight, KeepsThePathUnderTheAircraftWhereItFlies) {
    flyRow(GetParam());
}

constexpr double kRightTurn = 1.0;
constexpr double kLeftTurn = -1.0;

// The fix after the active one deleted the given nm before a 60-degree turn over the active fix,
// which the deletion makes a 105-degree turn the given way.
PlanChangeRow nextFixDeletedBeforeTheTurn(double beforeTurn, double way) {
    char name[64];
    std::snprintf(name, sizeof name, "NextFixDeleted%02.0fTenthsNmBeforeA%sTurn", beforeTurn * 10.0,
                  way > 0.0 ? "Right" : "Left");
    return {name,
            {{0.0, 10.0}, {0.0, 20.0}, {way * 60.0, 25.0}, {way * 150.0, 25.0}, {0.0, 15.0}},
            300.0,
            15000.0,
            0.0,
            0.0,
            CrewAction::DeleteNextFixBeforeTheTurn,
            1,
            beforeTurn};
}

const PlanChangeRow kPlanChangeRows[] = {
    {"ActiveFixDeletedInTheTurnOntoItsLeg",
     {{0.0, 10.0}, {0.0, 20.0}, {100.0, 25.0}, {-80.0, 25.0}, {60.0, 25.0}, {0.0, 15.0}},
     300.0,
     15000.0,
     0.0,
     0.0,
     CrewAction::DeleteActiveFix,
     1},
    {"ActiveFixDeletedInTheTurnOntoItsLegAt320Kt",
     {{0.0, 10.0}, {0.0, 20.0}, {130.0, 25.0}, {-70.0, 25.0}, {-60.0, 25.0}, {0.0, 15.0}},
     320.0,
     15000.0,
     300.0,
     40.0,
     CrewAction::DeleteActiveFix,
     1},
    {"NextFixDeletedInTheTurn",
     {{0.0, 10.0}, {0.0, 20.0}, {100.0, 25.0}, {-80.0, 25.0}, {60.0, 25.0}, {0.0, 15.0}},
     300.0,
     15000.0,
     0.0,
     0.0,
     CrewAction::DeleteNextFix,
     1},
    {"FixInsertedAfterTheNextInTheTurn",
     {{0.0, 10.0}, {0.0, 20.0}, {100.0, 25.0}, {-80.0, 25.0}, {0.0, 15.0}},
     300.0,
     15000.0,
     0.0,
     0.0,
     CrewAction::InsertNextFix,
     1},
    nextFixDeletedBeforeTheTurn(0.3, kRightTurn),
    nextFixDeletedBeforeTheTurn(0.6, kRightTurn),
    nextFixDeletedBeforeTheTurn(1.0, kRightTurn),
    nextFixDeletedBeforeTheTurn(0.3, kLeftTurn),
    nextFixDeletedBeforeTheTurn(0.6, kLeftTurn),
    nextFixDeletedBeforeTheTurn(1.0, kLeftTurn),
};

INSTANTIATE_TEST_SUITE_P(Rows, PlanChangeFlight,
                         testing::ValuesIn(tableRows(atCrewSpeeds(kPlanChangeRows))),
                         [](const auto& info) { return info.param.name; });

// In the air one key on the FROM line of ACTIVE FLT PLAN never erases the route: an ident typed
// there on L1 opens WAYPOINTS SELECT, and the route goes only once the crew picks the new origin;
// RETURN gives the entry back with the route and LNAV as they were. DELETE there and a typed
// position, which offer nothing to pick, are refused.
class RouteEraseInFlight : public CduFlight {
protected:
    void expectRouteKept(const std::string& entry) {
        EXPECT_EQ(legIdents(), route) << entry;
        EXPECT_EQ(activeFix(), toFix) << entry;
        EXPECT_EQ(activeFlightPlan.org.ident, "ZZAA") << entry;
        EXPECT_EQ(activeFlightPlan.dest.ident, "ZZAE") << entry;
        EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav) << entry;
    }
    void emptyPad() {
        clearMessages();
        while (!fms().scratchPad().text().empty()) {
            key(kVkBackspace);
        }
    }

    std::vector<std::string> route;
    std::string toFix;
};

TEST_F(RouteEraseInFlight, AnEntryOnTheFromLineAsksBeforeTheRouteGoes) {
    const std::vector<TypedFix> fixes = routeFixes({{0.0, 10.0}, {0.0, 20.0}, {90.0, 20.0}});
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), 9000.0, 250.0, 0.0, 0.0));
    flight.engageAltitudeAndHeadingHold(9000.0);
    flight.fd().selectNavigationSource(1, true);
    flight.pressKey(kNavModeEvent);
    ASSERT_TRUE(flight.flyUntil(
        20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
        [&] { flight.holdSpeed(250.0); }));
    ASSERT_TRUE(fms().airborne);
    route = legIdents();
    toFix = activeFix();
    for (const char* entry : {"ZZAA", "ZZAE", "ZZAB"}) {
        cduKey(kFpl);
        typeThenPress(entry, kL1);
        EXPECT_EQ(fms().currentPage, cdu_page::kWaypointsSelect) << entry;
        expectRouteKept(entry);
        lineKey(kR1);
        EXPECT_EQ(fms().scratchPad().text(), entry) << "RETURN gives the entry back";
        expectRouteKept(entry);
        emptyPad();
    }
    for (const auto& [entry, message] :
         {std::pair{"*DELETE*", "INVALID DELETE"}, {"N4730.0E00830.0", "INVALID ENTRY"}}) {
        cduKey(kFpl);
        if (std::string(entry) == "*DELETE*") {
            cduKey(kDel);
        } else {
            type(entry);
        }
        lineKey(kL1);
        EXPECT_EQ(row(8).rfind(message, 0), 0U) << entry << ": " << row(8);
        expectRouteKept(entry);
        emptyPad();
    }
    cduKey(kFpl);
    typeThenPress("ZZAB", kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kWaypointsSelect);
    lineKey(kL1);
    EXPECT_EQ(activeFlightPlan.org.ident, "ZZAB") << "the origin picked starts the new plan";
    EXPECT_TRUE(activeFlightPlan.legs.empty());
}

} // namespace
} // namespace tavi::test

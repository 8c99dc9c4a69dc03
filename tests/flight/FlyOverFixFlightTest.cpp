#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "support/CduFlight.h"
#include "support/DrawnPath.h"
#include "support/NavFixtureFiles.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace tavi::test {

// A fix flown over with the course changing at it by `change` degrees (right positive), made so
// by the crew on PATTERNS or by the departure's DF leg after it.
struct FlyOverRow {
    std::string name;
    double change = 0.0;
    bool byDepartureDf = false;
};

void PrintTo(const FlyOverRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

using namespace cdu_key;

// Nautical miles: the aircraft passes the fix flown over within this, and keeps within this of
// the drawn path of the leg after it.
constexpr double kOverFixNm = 0.3;
constexpr double kOnDrawnPathNm = 0.5;
// Nautical miles of the legs before and after the fix flown over, and of the leg after that.
constexpr double kLegToFixNm = 10.0;
constexpr double kLegAfterNm = 15.0;
// The departure end of runway 09L of ZZAA, 11,000 ft from its threshold at 47N 7.98E.
constexpr double kFlyOverThresholdLatitude = 47.0;
constexpr double kFlyOverThresholdLongitude = 7.98;
constexpr double kRunwayFeet = 11000.0;
constexpr double kNmPerFoot = 0.3048 / 1852.0;
constexpr double kDepartureAltitude = 4000.0;
constexpr double kDepartureKnots = 170.0;
constexpr double kRouteAltitude = 10000.0;
constexpr double kRouteKnots = 250.0;

TypedFix pointFrom(const TypedFix& from, double course, double distance) {
    TypedFix to{};
    GcNav(from.latitude, from.longitude).destination(course, distance, to.latitude, to.longitude);
    return to;
}

TypedFix departureEnd() {
    return pointFrom({kFlyOverThresholdLatitude, kFlyOverThresholdLongitude}, 90.0,
                     kRunwayFeet * kNmPerFoot);
}

// A departure from runway 09L of ZZAA: DF OVR1 10 nm east of the runway's end, DF OVR2 after the
// row's change of course, which makes OVR1 a fix flown over, and TF OVR3 straight on.
std::string overDepartureSql(double change) {
    const TypedFix f1 = pointFrom(departureEnd(), 90.0, kLegToFixNm);
    const TypedFix f2 = pointFrom(f1, normalize360(90.0 + change), kLegAfterNm);
    const TypedFix f3 = pointFrom(f2, normalize360(90.0 + change), kLegToFixNm);
    char sql[1200];
    std::snprintf(
        sql, sizeof sql,
        "INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES "
        "(60, 'OVR1', %.6f, %.6f, 0, NULL), (61, 'OVR2', %.6f, %.6f, 0, NULL), "
        "(62, 'OVR3', %.6f, %.6f, 0, NULL);"
        "INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES "
        "(30, 1, 'ZZAA', 2, 'OVER1', 'OVER ONE', '09L', 1);"
        "INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, "
        "WptLon) VALUES "
        "(70, 30, '2', NULL, 'DF', 60, %.6f, %.6f), (71, 30, '2', NULL, 'DF', 61, %.6f, %.6f), "
        "(72, 30, '2', NULL, 'TF', 62, %.6f, %.6f);",
        f1.latitude, f1.longitude, f2.latitude, f2.longitude, f3.latitude, f3.longitude,
        f1.latitude, f1.longitude, f2.latitude, f2.longitude, f3.latitude, f3.longitude);
    return sql;
}

// What the flight showed: how near the aircraft passed the fix flown over, and the farthest it
// was from the drawn path of the leg after it.
struct FlyOverFlown {
    double nearestToFix = std::numeric_limits<double>::infinity();
    double offPathAfter = 0.0;
    bool passedNextFix = false;
};

class FlyOverFixFlight : public CduFlight, public testing::WithParamInterface<FlyOverRow> {
protected:
    FlyOverFixFlight() {
        const FlyOverRow& row = GetParam();
        platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                     navSchema() + navRegion() +
                                         (row.byDepartureDf ? overDepartureSql(row.change) : ""));
    }

    // At 4,000 ft 2 nm past runway 09L's end on the first leg, the departure OVER1 activated and
    // the route closed to ZZAD; LNAV engaged.
    void startOnTheDeparture() {
        const TypedFix end = departureEnd();
        const TypedFix start = pointFrom(end, 90.0, 2.0);
        flight.startInFlight(start.latitude, start.longitude, kDepartureAltitude, 90.0,
                             kDepartureKnots);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAD");
        cduKey(kNav);
        lineKey(kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
        ASSERT_TRUE(pickListItem("09L")) << row(4);
        ASSERT_TRUE(pickOnAnyPage("OVER1")) << row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
        lineKey(kR4);
        ASSERT_EQ(activeFix(), "OVR1");
        ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", kL1, "ZZAD"));
        fixFlownOver = "OVR1";
        nextFix = "OVR2";
    }

    // Overhead ZZAA at 10,000 ft heading north, a route of typed fixes; the crew makes the first
    // fix one flown over with PATTERNS's FLYOVER (PATTERNS from NAV INDEX) on its line.
    void startOnTypedRoute(double change) {
        const std::vector<TypedFix> fixes =
            routeFixes({{0.0, kLegToFixNm}, {change, kLegAfterNm}, {0.0, kLegToFixNm}});
        ASSERT_NO_FATAL_FAILURE(CduFlight::startOnTypedRoute(typedPositions(fixes), kRouteAltitude,
                                                             kRouteKnots, 0.0, 0.0));
        fixFlownOver = activeFlightPlan.legs[0].wpt.ident;
        nextFix = activeFlightPlan.legs[1].wpt.ident;
        cduKey(kNav);
        key(kVkPageDown);
        lineKey(kR1);
        ASSERT_EQ(fms().currentPage, cdu_page::kPatterns);
        lineKey(kL2);
        ASSERT_EQ(fms().scratchPad().text(), "*FLYOVER*");
        ASSERT_NO_FATAL_FAILURE(enterOnLine(fixFlownOver, kL1, ""));
    }

    FlyOverFlown flyPastTheNextFix(double knots) {
        FlyOverFlown flown;
        const FlightPlan& plan = activeFlightPlan;
        const Waypoint over = plan.legs[plan.activeLeg].wpt;
        flown.passedNextFix = flight.flyUntil(
            900.0,
            [&] {
                return plan.activeLeg < plan.legCount() && activeFix() != fixFlownOver &&
                       activeFix() != nextFix;
            },
            [&] {
                flight.holdSpeed(knots);
                flown.nearestToFix = std::min(
                    flown.nearestToFix,
                    GcNav::distanceBetween(latitude(), longitude(), over.latitude, over.longitude));
                if (activeFix() == nextFix) {
                    flown.offPathAfter = std::max(
                        flown.offPathAfter,
                        distanceFromDrawnPath(plan.legs[plan.activeLeg], latitude(), longitude()));
                }
            });
        return flown;
    }

    std::string fixFlownOver;
    std::string nextFix;
};

// The aircraft passes over the fix and turns from there onto the next leg, rejoining it from
// outside, on the path the map draws. Drawn as a straight from the fix on its new course, the
// leg after it was flown 2.3-4.9 nm off at 250 kt.
TEST_P(FlyOverFixFlight, TheTurnAfterTheFixIsDrawnWhereItIsFlown) {
    const FlyOverRow& row = GetParam();
    if (row.byDepartureDf) {
        ASSERT_NO_FATAL_FAILURE(startOnTheDeparture());
    } else {
        ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(row.change));
    }
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_TRUE(plan.legs[plan.activeLeg].trmLeg.flyOver);
    const FlightPlanLeg& after = plan.legs[plan.activeLeg + 1];
    ASSERT_FALSE(after.drawnPath().empty());
    const PathSegment& turn = after.drawnPath().front();
    EXPECT_NE(turn.turnDirection, kSegmentStraight);
    const Waypoint& over = plan.legs[plan.activeLeg].wpt;
    EXPECT_LE(GcNav::distanceBetween(turn.startLatitude, turn.startLongitude, over.latitude,
                                     over.longitude),
              0.01);
    const double knots = row.byDepartureDf ? kDepartureKnots : kRouteKnots;
    engageLnav();
    flight.fly(5.0, [&] { flight.holdSpeed(knots); });
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    const FlyOverFlown flown = flyPastTheNextFix(knots);
    std::printf("fly-over %s: over the fix by %.2f nm, %.2f nm from the drawn path after it\n",
                row.name.c_str(), flown.nearestToFix, flown.offPathAfter);
    EXPECT_TRUE(flown.passedNextFix);
    EXPECT_LE(flown.nearestToFix, kOverFixNm);
    EXPECT_LE(flown.offPathAfter, kOnDrawnPathNm);
}

INSTANTIATE_TEST_SUITE_P(Changes, FlyOverFixFlight,
                         testing::Values(FlyOverRow{"PATTERNS FLYOVER, right 90", 90.0, false},
                                         FlyOverRow{"PATTERNS FLYOVER, right 120", 120.0, false},
                                         FlyOverRow{"PATTERNS FLYOVER, left 60", -60.0, false},
                                         FlyOverRow{"DF after the fix, right 90", 90.0, true},
                                         FlyOverRow{"DF after the fix, right 120", 120.0, true},
                                         FlyOverRow{"DF after the fix, left 60", -60.0, true}),
                         [](const testing::TestParamInfo<FlyOverRow>& info) {
                             std::string name;
                             for (const char c : info.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace tavi::test

// DIRECT TO in the air, as a crew makes it on the CDU (DIR, the fix typed on L1) in LNAV,
// to a fix 20 to 170 degrees either side of the track or behind, at 180 to 320 kt, in still air
// and a 40-kt wind: the aircraft turns from its track along the turn the MFD map draws, flies
// the straight to the fix and joins the next leg, the flight monitor riding along.
#include "cdu/CduKeyCodes.h"
#include "cdu/ScratchPad.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/NavFixtureFiles.h"
#include "support/PlanViewPicture.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// P of the test region, the fix the crew goes direct to; Q follows it on the route.
constexpr double kPLatitude = 47.5;
constexpr double kPLongitude = 8.5;

struct DirectToRow {
    std::string name;
    // Degrees from the aircraft's heading round to the fix's bearing, right positive.
    double bearing = 90.0;
    // Nautical miles from the aircraft to P.
    double distance = 15.0;
    double knots = 250.0;
    double windFrom = 0.0;
    double windKnots = 0.0;
    // LNAV is on already when the crew goes direct; otherwise the crew presses NAV just after.
    bool lnavFirst = false;
};

void PrintTo(const DirectToRow& row, std::ostream* os) {
    *os << row.name;
}

// What the crew saw: P and Q passed on the CDU, and how far the heading turned the shorter way
// to the fix and the other way first.
struct DirectToFlown {
    // Degrees from the track round to P's bearing as the crew went direct, right positive.
    double bearing = 0.0;
    bool passedP = false;
    bool passedQ = false;
    double shorterWay = 0.0;
    double otherWayFirst = 0.0;
};

class DirectToFlight : public CduFlight {
protected:
    DirectToFlight() { writeArrivalDatabase(flight.module.folder.path()); }

    // At 6,000 ft (a row faster than it allows under VMO at its true airspeed higher) on the
    // route ZZAA, P, Q, ZZAD, on the leg to P the row's distance before it and heading so that P
    // lies at the row's bearing, in ALT: DIRECT TO P with LNAV on, or in HDG and NAV pressed just
    // after, which LNAV takes up at once where the leg begins.
    void goDirect(const DirectToRow& row) {
        level = crewLevel(6000.0, row.knots);
        const GcNav p(kPLatitude, kPLongitude);
        const double back = p.courseTo(47.0, 8.0);
        double startLatitude = 0.0;
        double startLongitude = 0.0;
        p.destination(back, row.distance, startLatitude, startLongitude);
        const double heading = normalize360(back + 180.0 - row.bearing);
        flight.simulator().atmosphere.setWind(row.windFrom, row.windKnots);
        flight.startInFlight(startLatitude, startLongitude, level.altitude, heading, level.knots);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        if (row.lnavFirst) {
            engageLnav();
            ASSERT_TRUE(lnavEngaged(level.knots));
        } else {
            flight.engageAltitudeAndHeadingHold(level.altitude);
        }
        const sim::FlightState& state = flight.simulator().flight.state();
        const double track =
            std::atan2(state.velocityEast, state.velocityNorth) / kRadiansPerDegree;
        bearingFromTrack = normalize180(
            GcNav::courseBetween(latitude(), longitude(), kPLatitude, kPLongitude) - track);
        cduKey(kDir);
        typeThenPress("P", kL1);
        ASSERT_EQ(activeFix(), "P");
        if (!row.lnavFirst) {
            flight.fd().selectNavigationSource(1, true);
            flight.pressKey(kNavModeEvent);
            ASSERT_TRUE(lnavEngaged(level.knots));
        }
        cduKey(kProg);
    }

    bool lnavEngaged(double knots) {
        return flight.flyUntil(
            20.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
            [&] { flight.holdSpeed(knots); });
    }

    // Flies on in ALT and LNAV until Q is passed, the crew watching the heading; `watch` is called
    // every frame with the heading's turn so far, the shorter way to P positive.
    DirectToFlown flyPastPAndQ(const DirectToRow& row,
                               const std::function<void(double)>& watch = {}) {
        DirectToFlown flown;
        goDirect(row);
        if (testing::Test::HasFatalFailure()) {
            return flown;
        }
        flown.bearing = bearingFromTrack;
        // P behind within 5 degrees either side: either way is the shorter one.
        const bool eitherWay = std::fabs(flown.bearing) > 175.0;
        double way = flown.bearing >= 0.0 ? 1.0 : -1.0;
        double heading = flight.headingTrue();
        double turned = 0.0;
        bool reachedTheFix = false;
        flown.passedQ = flight.flyUntil(
            1200.0,
            [&] {
                flown.passedP = flown.passedP || (activeFix() == "Q" &&
                                                  flight.fd().lateralMode() == FdLateralMode::Lnav);
                return flown.passedP && activeFix() != "Q";
            },
            [&] {
                flight.holdSpeed(level.knots);
                const double now = flight.headingTrue();
                turned += way * normalize180(now - heading);
                heading = now;
                if (eitherWay && std::fabs(turned) < 10.0 && flown.shorterWay < 10.0 &&
                    flown.otherWayFirst < 10.0 && turned < 0.0) {
                    way = -way;
                    turned = -turned;
                }
                flown.shorterWay = std::max(flown.shorterWay, turned);
                reachedTheFix = reachedTheFix || turned >= std::fabs(flown.bearing) - 30.0;
                if (!reachedTheFix) {
                    flown.otherWayFirst = std::max(flown.otherWayFirst, -turned);
                }
                if (watch) {
                    watch(turned);
                }
            });
        std::printf("%s: P %+.0f deg from the track, turned %.0f deg the shorter way, %.0f the "
                    "other way first; %s\n",
                    row.name.c_str(), flown.bearing, flown.shorterWay, flown.otherWayFirst,
                    flight.monitor.summary().c_str());
        return flown;
    }

    // The heading turns the shorter way round towards P, never first the other way, and the
    // aircraft passes P and Q in LNAV.
    void expectTheFlight(const DirectToFlown& flown) {
        EXPECT_TRUE(flown.passedP) << "P passed in LNAV";
        EXPECT_TRUE(flown.passedQ) << "Q passed";
        EXPECT_LT(flown.otherWayFirst, 10.0) << "not the other way first";
        EXPECT_GE(flown.shorterWay, std::fabs(flown.bearing) - 30.0) << "turned towards P";
    }

    // Degrees from the track round to P's bearing as the crew goes direct.
    double bearingFromTrack = 0.0;
    CrewLevel level{6000.0, 250.0};
};

class DirectToTable : public DirectToFlight, public testing::WithParamInterface<DirectToRow> {};

TEST_P(DirectToTable, TurnsFromTheTrackAlongTheDrawnTurnToTheFix) {
    const DirectToRow& row = GetParam();
    expectTheFlight(flyPastPAndQ(row));
}

const DirectToRow kDirectToRows[] = {
    {"Right20At250KtInLnav", 20.0, 15.0, 250.0, 0.0, 0.0, true},
    {"Right90At180KtInLnav", 90.0, 12.0, 180.0, 0.0, 0.0, true},
    {"Left120At320KtEastWind", -120.0, 20.0, 320.0, 90.0, 40.0, false},
    {"Right170At250KtNorthWindInLnav", 170.0, 15.0, 250.0, 0.0, 40.0, true},
    {"Behind178At220Kt", 178.0, 12.0, 220.0, 0.0, 0.0, false},
    {"Left60At280KtSouthWind", -60.0, 15.0, 280.0, 180.0, 40.0, false},
    {"Right150At200KtInLnav", 150.0, 12.0, 200.0, 0.0, 0.0, true},
    {"Left30At300Kt", -30.0, 20.0, 300.0, 0.0, 0.0, false},
};

INSTANTIATE_TEST_SUITE_P(Rows, DirectToTable, testing::ValuesIn(tableRows(kDirectToRows)),
                         [](const testing::TestParamInfo<DirectToRow>& info) {
                             return info.param.name;
                         });

// Seeded draws of the side, the bearing, the distance, the speed and the wind.
DirectToRow drawDirectTo(unsigned seed) {
    std::mt19937 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    DirectToRow row;
    const bool right = uniform(0.0, 1.0) < 0.5;
    row.bearing = (right ? 1.0 : -1.0) * uniform(20.0, 180.0);
    row.distance = uniform(8.0, 25.0);
    row.knots = uniform(180.0, 320.0);
    const bool windy = uniform(0.0, 1.0) < 0.5;
    row.windFrom = uniform(0.0, 360.0);
    row.windKnots = windy ? 40.0 : 0.0;
    char name[128];
    std::snprintf(name, sizeof name, "draw %u: P %+.0f deg at %.1f nm, %.0f kt, wind %03.0f/%.0f",
                  seed, row.bearing, row.distance, row.knots, row.windFrom, row.windKnots);
    row.name = name;
    return row;
}

class DirectToSweep : public DirectToFlight, public testing::WithParamInterface<unsigned> {};

TEST_P(DirectToSweep, TurnsFromTheTrackAlongTheDrawnTurnToTheFix) {
    const DirectToRow row = drawDirectTo(GetParam());
    SCOPED_TRACE(row.name);
    expectTheFlight(flyPastPAndQ(row));
}

INSTANTIATE_TEST_SUITE_P(Sweep, DirectToSweep, testing::ValuesIn(sweepSeeds(20261213u, 2, 30)));

// Draws past the wide table that broke a check, flown in every run. The fix after P lay inside
// the turn onto its leg from the DIRECT TO's course: the path went on to abeam it, 2.98 nm beside
// it, where LNAV sequenced it (20261312).
const unsigned kDirectToEveryRunSeeds[] = {20261312u};

INSTANTIATE_TEST_SUITE_P(EveryRun, DirectToSweep,
                         testing::ValuesIn(tableRows(kDirectToEveryRunSeeds)));

// The map as the crew sees it just after DIRECT TO, north up at 10 nm: the turn is drawn where
// the aircraft then flies it, a quarter, a half and three quarters of the way round.
TEST_F(DirectToFlight, TheMapDrawsTheTurnWhereLnavFliesIt) {
    const DirectToRow row{"Right120At250Kt", 120.0, 15.0, 250.0, 0.0, 0.0, false};
    PlanViewPicture picture;
    const DirectToFlown flown = flyPastPAndQ(row, [&](double turned) {
        picture.follow(flight.aircraft(), fms().position.latitude, fms().position.longitude,
                       latitude(), longitude(), turned, 25.0);
    });
    expectTheFlight(flown);
    picture.expectTheTurnDrawn("where the crew went direct");
}

// DIR, a position typed off the route, L1: the aircraft flies to the temporary point the entry
// makes, as to a fix of the database, and from it on to P, the fix that was ahead and had itself
// been gone direct to, in LNAV along P's leg drawn from the point.
TEST_F(DirectToFlight, ATypedPositionOffTheRouteIsFlownToAndTheRouteGoesOn) {
    const DirectToRow typed{"TypedPosition", 0.0, 20.0, 250.0, 270.0, 30.0, true};
    ASSERT_NO_FATAL_FAILURE(goDirect(typed));
    TypedFix aside{};
    GcNav(latitude(), longitude())
        .destination(flight.headingTrue() + 40.0, 12.0, aside.latitude, aside.longitude);
    cduKey(kDir);
    typeThenPress(typedPosition(aside), kL1);
    ASSERT_EQ(fms().scratchPad().text(), "") << row(8);
    const std::string point = activeFix();
    ASSERT_EQ(point.rfind("*LL", 0), 0u) << "DIRECT TO " << typedPosition(aside);
    // Off the route the point is followed by a break, which the crew deletes.
    ASSERT_EQ(legIdents()[activeFlightPlan.activeLeg + 1], "(DISC)");
    ASSERT_EQ(row(6), "?????                   ");
    cduKey(kDel);
    lineKey(kL3);
    ASSERT_EQ(legIdents()[activeFlightPlan.activeLeg + 1], "P") << "the route goes on";

    double nearest = 1e9;
    bool passedPoint = false;
    const bool passedP = flight.flyUntil(
        900.0,
        [&] {
            passedPoint = passedPoint || activeFix() == "P";
            return activeFix() == "Q";
        },
        [&] {
            flight.holdSpeed(level.knots);
            nearest = std::min(nearest, GcNav::distanceBetween(latitude(), longitude(),
                                                               aside.latitude, aside.longitude));
        });
    std::printf("DIRECT TO %s (%s): passed %.2f nm from it; %s\n", point.c_str(),
                typedPosition(aside).c_str(), nearest, flight.monitor.summary().c_str());
    EXPECT_TRUE(passedPoint) << point << " sequenced";
    EXPECT_TRUE(passedP) << "P sequenced";
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    EXPECT_LT(nearest, 1.5) << "the turn at " << point << " passes by it";
}

} // namespace
} // namespace tavi::test

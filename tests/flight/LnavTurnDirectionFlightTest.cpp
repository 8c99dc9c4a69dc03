// LNAV armed on a departure whose first leg requires the turn onto it one way, chosen on the
// CDU's DEPARTURE pages in flight, and engaging as the aircraft crosses the leg heading 90 to 330
// degrees short of its course that way: the aircraft turns the required way along the turn the
// MFD map draws, joins the leg and passes its fix, the flight monitor riding along.
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPageIds.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/db/Database.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/NavFixtureFiles.h"
#include "support/PlanViewPicture.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

// Two departures from runway 09L of ZZAA, each direct to TD1, 18 nm north of the runway's far
// end, turning right (RIGHT1) or left (LEFT1) onto that leg, then on to TD2 20 degrees right.
constexpr const char* kRequiredTurnDepartures = R"sql(
INSERT INTO Waypoints (ID, Ident, Latitude, Longtitude, Collocated, NavaidID) VALUES
  (60, 'TD1', 47.3, 8.0242, 0, NULL), (61, 'TD2', 47.535, 8.1505, 0, NULL);
INSERT INTO Terminals (ID, AirportID, ICAO, Proc, Name, FullName, Rwy, RwyID) VALUES
  (30, 1, 'ZZAA', 2, 'RIGHT1', 'RIGHT ONE', '09L', 1),
  (31, 1, 'ZZAA', 2, 'LEFT1', 'LEFT ONE', '09L', 1);
INSERT INTO TerminalLegs (ID, TerminalID, Type, Transition, TrackCode, WptID, WptLat, WptLon,
                          TurnDir) VALUES
  (70, 30, '2', NULL, 'DF', 60, 47.3, 8.0242, 'R'),
  (71, 30, '2', NULL, 'TF', 61, 47.535, 8.1505, NULL),
  (72, 31, '2', NULL, 'DF', 60, 47.3, 8.0242, 'L'),
  (73, 31, '2', NULL, 'TF', 61, 47.535, 8.1505, NULL);
)sql";

// The departure end of runway 09L (11,000 ft from its threshold at 47N 7.98E), where the first
// leg starts, and the leg's course from there to TD1.
GcNav departureEnd() {
    double latitude = 0.0;
    double longitude = 0.0;
    GcNav(47.0, 7.98).destination(90.0, 11000.0 * 0.3048 / 1852.0, latitude, longitude);
    return GcNav(latitude, longitude);
}

double firstLegCourse() {
    return departureEnd().courseTo(47.3, 8.0242);
}

// Feet the aircraft flies at onto the departure.
constexpr double kEngageAltitude = 5000.0;

// Degrees from the leg's course within which LNAV and the flight director count its turn as flown
// by the track.
constexpr double kTurnCountedFlownWithin = 45.0;

struct RequiredTurnRow {
    std::string name;
    bool right = true;
    // Degrees from the heading round to the leg's course, the required way.
    double turn = 0.0;
    double knots = 200.0;
    double windFrom = 0.0;
    double windKnots = 0.0;
};

void PrintTo(const RequiredTurnRow& row, std::ostream* os) {
    *os << row.name;
}

// What the crew saw: LNAV engaged, TD1 passed (TD2 the active fix on the CDU), and how far the
// heading turned either way before reaching the leg's course the required way; on PROGRESS, TD1's
// distance to go as LNAV engaged, the most it rose above the least it had shown, its least fall
// in a stretch of flight as a share of the distance flown over the ground then, and the distance
// flown over the ground until TD1 was passed (nm).
struct RequiredTurnFlown {
    // Degrees from the track round to the leg's course the required way as LNAV engaged.
    double trackTurn = 0.0;
    bool engaged = false;
    bool passed = false;
    double requiredWay = 0.0;
    double otherWayFirst = 0.0;
    double firstToGo = 0.0;
    double toGoRise = 0.0;
    double slowestFall = 1.0;
    double overGround = 0.0;
};

// PROGRESS shows tenths of a mile. Flown a little beside the drawn turns, which lengthens or
// shortens them by up to a fifth, the distance to go falls by at least half the distance flown
// in every stretch of 10 s, and the distance to go at engagement is that flown to the fix within
// a tenth.
constexpr double kShownToGoStep = 0.1;
constexpr double kToGoStretchSeconds = 10.0;
constexpr double kLeastToGoFall = 0.5;
constexpr double kToGoAtEngagementShare = 0.1;

class RequiredTurnFlight : public CduFlight {
protected:
    RequiredTurnFlight() {
        platform::db::createDatabase(flight.module.folder.path() / "Orvane/Nd/nd.sqlite",
                                     navSchema() + navRegion() + kRequiredTurnDepartures);
    }

    // At 5,000 ft on the heading the row's turn short of the leg's course, 1.5 nm before it
    // crosses the first leg a mile from its start; the departure chosen and activated, ALT, and
    // LNAV armed, the aircraft holding its heading in HDG until LNAV engages there.
    void engageOnTheDeparture(const RequiredTurnRow& row) {
        const double course = firstLegCourse();
        const double heading = normalize360(course + (row.right ? -row.turn : row.turn));
        double crossingLatitude = 0.0;
        double crossingLongitude = 0.0;
        departureEnd().destination(course, 1.0, crossingLatitude, crossingLongitude);
        double latitude = 0.0;
        double longitude = 0.0;
        GcNav(crossingLatitude, crossingLongitude)
            .destination(normalize360(heading + 180.0), 1.5, latitude, longitude);
        flight.simulator().atmosphere.setWind(row.windFrom, row.windKnots);
        flight.startInFlight(latitude, longitude, kEngageAltitude, heading, row.knots);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAD");
        cduKey(kNav);
        lineKey(kL3);
        ASSERT_EQ(fms().currentPage, cdu_page::kDepartureRunways);
        ASSERT_TRUE(pickListItem("09L")) << CduFlight::row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kSids);
        ASSERT_TRUE(pickOnAnyPage(row.right ? "RIGHT1" : "LEFT1")) << CduFlight::row(4);
        ASSERT_EQ(fms().currentPage, cdu_page::kProcedure);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        ASSERT_EQ(activeFix(), "TD1");
        // The route closed from TD2 to the destination, so that PROGRESS shows it.
        ASSERT_NO_FATAL_FAILURE(enterOnLine("?????", kL1, "ZZAD"));
        // The heading bug on the heading, which HDG holds until LNAV engages.
        flight.setHeadingBug(static_cast<int32_t>(std::lround(flight.headingMagnetic())));
        engageLnav();
        ASSERT_TRUE(flight.flyUntil(
            60.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
            [&] { flight.holdSpeed(row.knots); }));
        cduKey(kProg);
    }

    // Flies on in ALT and LNAV until TD1 is passed, the crew watching the heading; `watch` is
    // called every frame with the heading's turn so far, the required way positive.
    RequiredTurnFlown flyPastTheFirstFix(const RequiredTurnRow& row,
                                         const std::function<void(double)>& watch = {}) {
        RequiredTurnFlown flown;
        engageOnTheDeparture(row);
        if (testing::Test::HasFatalFailure()) {
            return flown;
        }
        flown.engaged = true;
        const double way = row.right ? 1.0 : -1.0;
        const sim::FlightState& state = flight.simulator().flight.state();
        const double track =
            std::atan2(state.velocityEast, state.velocityNorth) / kRadiansPerDegree;
        flown.trackTurn = normalize360(way * (firstLegCourse() - track));
        double heading = flight.headingTrue();
        double turned = 0.0;
        bool reachedTheCourse = false;
        flown.firstToGo = shownDistanceToGo();
        double leastToGo = flown.firstToGo;
        double lastLatitude = latitude();
        double lastLongitude = longitude();
        double stretchStart = flight.simulator().simulatorSeconds();
        double stretchToGo = flown.firstToGo;
        double stretchGround = 0.0;
        flown.passed = flight.flyUntil(
            900.0, [&] { return activeFix() == "TD2"; },
            [&] {
                flight.holdSpeed(row.knots);
                flown.overGround +=
                    GcNav::distanceBetween(lastLatitude, lastLongitude, latitude(), longitude());
                lastLatitude = latitude();
                lastLongitude = longitude();
                if (activeFix() == "TD1") {
                    const double toGo = shownDistanceToGo();
                    leastToGo = std::min(leastToGo, toGo);
                    flown.toGoRise = std::max(flown.toGoRise, toGo - leastToGo);
                    const double seconds = flight.simulator().simulatorSeconds();
                    if (seconds >= stretchStart + kToGoStretchSeconds) {
                        const double ground = flown.overGround - stretchGround;
                        flown.slowestFall =
                            std::min(flown.slowestFall, (stretchToGo - toGo) / ground);
                        stretchStart = seconds;
                        stretchToGo = toGo;
                        stretchGround = flown.overGround;
                    }
                }
                const double now = flight.headingTrue();
                turned += way * normalize180(now - heading);
                heading = now;
                flown.requiredWay = std::max(flown.requiredWay, turned);
                reachedTheCourse = reachedTheCourse || turned >= row.turn;
                if (!reachedTheCourse) {
                    flown.otherWayFirst = std::max(flown.otherWayFirst, -turned);
                }
                if (watch) {
                    watch(turned);
                }
            });
        std::printf("%s: track %.0f deg short of the course, turned %.0f deg the required way, "
                    "%.0f the other way first; PROGRESS from %.1f nm (%.1f flown), rose %.1f, fell "
                    "at least %.2f of the distance flown; %s\n",
                    row.name.c_str(), flown.trackTurn, flown.requiredWay, flown.otherWayFirst,
                    flown.firstToGo, flown.overGround, flown.toGoRise, flown.slowestFall,
                    flight.monitor.summary().c_str());
        return flown;
    }

    // TD1's distance to go on PROGRESS's TO line.
    double shownDistanceToGo() {
        const std::string line = row(2);
        return line.rfind("TD1", 0) == 0 ? std::strtod(line.substr(5, 6).c_str(), nullptr) : -1.0;
    }

    // A track within 45 degrees of the leg's course as LNAV engages counts as the turn flown:
    // the leg is joined the short way. Otherwise the heading turns the required way round to the
    // course, never first the other way. PROGRESS counts TD1's distance down along what the
    // aircraft flies, the join and then the leg.
    static void expectTheRequiredTurn(const RequiredTurnRow& row, const RequiredTurnFlown& flown) {
        EXPECT_TRUE(flown.engaged) << "LNAV engaged";
        EXPECT_TRUE(flown.passed) << "TD1 passed";
        EXPECT_LE(flown.toGoRise, kShownToGoStep) << "TD1's distance to go rose on PROGRESS";
        EXPECT_GE(flown.slowestFall, kLeastToGoFall)
            << "TD1's distance to go stood still while the aircraft flew";
        EXPECT_NEAR(flown.firstToGo, flown.overGround, kToGoAtEngagementShare * flown.overGround)
            << "TD1's distance to go as LNAV engaged against the distance flown to it";
        if (flown.trackTurn < 360.0 - kTurnCountedFlownWithin) {
            EXPECT_GE(flown.requiredWay, row.turn) << "turned the required way to the course";
            EXPECT_LT(flown.otherWayFirst, 10.0) << "not the other way first";
        } else {
            EXPECT_LT(flown.requiredWay, 10.0)
                << "joined the short way, not round the required way";
        }
    }
};

class RequiredTurnTable : public RequiredTurnFlight,
                          public testing::WithParamInterface<RequiredTurnRow> {};

TEST_P(RequiredTurnTable, TurnsTheRequiredWayAlongTheDrawnTurnOntoTheLeg) {
    const RequiredTurnRow& row = GetParam();
    const RequiredTurnFlown flown = flyPastTheFirstFix(row);
    expectTheRequiredTurn(row, flown);
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
}

const RequiredTurnRow kRequiredTurnRows[] = {
    {"Right270At210Kt", true, 270.0, 210.0, 0.0, 0.0},
    {"Right90At250KtWestWind", true, 90.0, 250.0, 270.0, 40.0},
    {"Right180At180Kt", true, 180.0, 180.0, 0.0, 0.0},
    {"Right300At250KtSouthWind", true, 300.0, 250.0, 180.0, 40.0},
    {"Right330At210Kt", true, 330.0, 210.0, 0.0, 0.0},
    {"Left90At180Kt", false, 90.0, 180.0, 0.0, 0.0},
    {"Left180At250KtEastWind", false, 180.0, 250.0, 90.0, 40.0},
    {"Left270At250KtNorthWind", false, 270.0, 250.0, 0.0, 40.0},
};

INSTANTIATE_TEST_SUITE_P(Turns, RequiredTurnTable, testing::ValuesIn(tableRows(kRequiredTurnRows)),
                         [](const testing::TestParamInfo<RequiredTurnRow>& info) {
                             return info.param.name;
                         });

// Seeded draws of the way, the turn, the speed and the wind.
RequiredTurnRow drawRequiredTurn(unsigned seed) {
    std::mt19937 random(seed);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    RequiredTurnRow row;
    row.right = uniform(0.0, 1.0) < 0.5;
    row.turn = uniform(60.0, 330.0);
    // Drawn as before, so every draw keeps its turn and wind; a crew flies under VMO.
    row.knots = std::min(uniform(170.0, 280.0), crewSpeedLimit(kEngageAltitude));
    row.windFrom = uniform(0.0, 360.0);
    row.windKnots = uniform(0.0, 40.0);
    char name[96];
    std::snprintf(name, sizeof name, "draw %u: %s %.0f deg at %.0f kt, wind %03.0f/%.0f", seed,
                  row.right ? "right" : "left", row.turn, row.knots, row.windFrom, row.windKnots);
    row.name = name;
    return row;
}

class RequiredTurnSweep : public RequiredTurnFlight,
                          public testing::WithParamInterface<unsigned> {};

TEST_P(RequiredTurnSweep, TurnsTheRequiredWayAlongTheDrawnTurnOntoTheLeg) {
    const RequiredTurnRow row = drawRequiredTurn(GetParam());
    SCOPED_TRACE(row.name);
    expectTheRequiredTurn(row, flyPastTheFirstFix(row));
}

INSTANTIATE_TEST_SUITE_P(Sweep, RequiredTurnSweep, testing::ValuesIn(sweepSeeds(20261212u, 2, 30)));

// The flight saved 40 s into the turn and loaded again 20 s later, as the simulator's flight menu
// does: the loaded aircraft goes on round the required way along a turn the map draws, from
// where it was saved, and passes TD1.
TEST_F(RequiredTurnFlight, AFlightSavedDuringTheTurnIsLoadedOnADrawnTurn) {
    const RequiredTurnRow row{"Right270At210Kt", true, 270.0, 210.0, 0.0, 0.0};
    ASSERT_NO_FATAL_FAILURE(engageOnTheDeparture(row));
    const auto holding = [&] {
        flight.holdSpeed(row.knots);
    };
    flight.fly(40.0, holding);
    const std::filesystem::path saved = flight.module.folder.path() / "in-the-turn.flt";
    flight.simulator().saveFlight(saved.string());
    flight.fly(20.0, holding);
    flight.simulator().loadFlight(saved.string());
    const double course = firstLegCourse();
    double turnedOn = 0.0;
    double heading = flight.headingTrue();
    const bool passed = flight.flyUntil(
        900.0, [&] { return activeFix() == "TD2"; },
        [&] {
            holding();
            const double now = flight.headingTrue();
            if (std::fabs(normalize180(now - course)) > kTurnCountedFlownWithin) {
                turnedOn = std::min(turnedOn, normalize180(now - heading));
            }
            heading = now;
        });
    std::printf("saved in the turn, loaded: %s\n", flight.monitor.summary().c_str());
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    EXPECT_TRUE(passed) << "TD1 passed";
    EXPECT_GT(turnedOn, -1.0) << "turned left, against the required turn";
}

// The map as the crew sees it once LNAV has engaged, north up at 10 nm: the turn is drawn where
// the aircraft then flies it, a quarter, a half and three quarters of the way round.
TEST_F(RequiredTurnFlight, TheMapDrawsTheTurnWhereLnavFliesIt) {
    const RequiredTurnRow row{"Right270At210Kt", true, 270.0, 210.0, 0.0, 0.0};
    PlanViewPicture picture;
    const RequiredTurnFlown flown = flyPastTheFirstFix(row, [&](double turned) {
        picture.follow(flight.aircraft(), fms().position.latitude, fms().position.longitude,
                       latitude(), longitude(), turned, 90.0);
    });
    expectTheRequiredTurn(row, flown);
    picture.expectTheTurnDrawn("where LNAV engaged");
}

} // namespace
} // namespace tavi::test

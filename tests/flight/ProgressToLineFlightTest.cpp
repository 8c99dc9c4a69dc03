// PROGRESS's TO line off the active leg's drawn path, as the crew reads it on the CDU: after a
// DIRECT TO with NAV then left for HDG, and in HDG beside a leg with its fix behind, the line
// shows the straight distance the aircraft has to fly to the fix and the time at its ground
// speed, following the aircraft as it flies; standing still it shows no time below zero.
#include "cdu/CduKeyCodes.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/NavFixtureFiles.h"
#include "support/ProgressToLine.h"
#include "support/SweepDraws.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

using namespace cdu_key;

constexpr double kRouteSpeed = 250.0;
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;

struct FixPosition {
    const char* ident;
    double latitude;
    double longitude;
};
constexpr FixPosition kFixP{"P", 47.5, 8.5};
constexpr FixPosition kFf09l{"FF09L", 47.0, 7.85};

class ProgressToLineFlight : public CduFlight {
protected:
    ProgressToLineFlight() { writeArrivalDatabase(flight.module.folder.path()); }

    // At 8,000 ft with the route ZZAA, P, Q, ZZAD typed, the leg to P active.
    void startOnTheRoute(double latitude, double longitude, double heading) {
        flight.startInFlight(latitude, longitude, 8000.0, heading, kRouteSpeed);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAD");
        typeThenPress("P", kL2);
        typeThenPress("Q", kL3);
        ASSERT_EQ(activeFix(), "P");
    }
    void fly(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(kRouteSpeed); });
    }
    // HDG on the bug turned to a heading.
    void headingAway(int32_t heading) {
        flight.setHeadingBug(heading);
        flight.pressKey(kHeadingModeEvent);
    }
    // The crew reads PROGRESS every half minute while the aircraft flies on: the TO line shows
    // the fix, the straight distance to it and the time at the ground speed.
    void readWhileFlying(const FixPosition& fix, int readings) {
        double first = 0.0;
        double last = 0.0;
        for (int i = 0; i < readings; ++i) {
            fly(30.0);
            cduKey(kProg);
            const ProgressToLine line = readProgressToLine(row(2));
            const double straight =
                GcNav::distanceBetween(latitude(), longitude(), fix.latitude, fix.longitude);
            const sim::FlightState& state = flight.simulator().flight.state();
            const double groundSpeed =
                std::hypot(state.velocityNorth, state.velocityEast) * kKnotsPerMetrePerSecond;
            SCOPED_TRACE(line.text);
            ASSERT_EQ(line.ident, fix.ident);
            ASSERT_TRUE(line.distance);
            EXPECT_NEAR(*line.distance, straight, 0.2);
            ASSERT_TRUE(line.minutes);
            EXPECT_NEAR(*line.minutes, straight / groundSpeed * 60.0, 1.0);
            first = i == 0 ? *line.distance : first;
            last = *line.distance;
        }
        EXPECT_GT(std::fabs(last - first), 10.0) << "the line follows the aircraft";
    }
};

TEST_F(ProgressToLineFlight, DirectToThenHeadingAwayShowsTheStraightDistanceToTheFix) {
    startOnTheRoute(47.25, 8.25, 33.0);
    engageLnav();
    fly(20.0);
    cduKey(kDir);
    typeThenPress(kFf09l.ident, kL1);
    ASSERT_EQ(activeFix(), kFf09l.ident);
    fly(10.0);
    headingAway(360);
    // Clear of the turn drawn from the DIRECT TO, which the line counts while the aircraft is on
    // it.
    fly(60.0);
    readWhileFlying(kFf09l, 12);
}

TEST_F(ProgressToLineFlight, HeadingBesideALegWithItsFixBehindShowsTheStraightDistance) {
    startOnTheRoute(47.55, 8.2, 270.0);
    flight.engageAltitudeAndHeadingHold(8000.0);
    readWhileFlying(kFixP, 8);
}

// HDG off the leg to P until the aircraft is miles beside it, then back at 45 degrees (or back
// across it at 120) with NAV armed: PROGRESS read while NAV waits shows the miles then flown to P,
// the track held to where NAV joins the leg and on along its path. The straight line to P cut the
// corner the aircraft flies: 1.7 nm short.
struct ArmedNavRow {
    const char* name;
    // Degrees off the leg's course, right positive, and the seconds flown so.
    double away;
    double secondsAway;
    // Degrees the heading back closes on the leg's course by, and the seconds the turn onto it
    // takes.
    double back = 45.0;
    double secondsTurningBack = 90.0;
};

class ArmedNavProgressFlight : public ProgressToLineFlight,
                               public testing::WithParamInterface<ArmedNavRow> {
protected:
    // Miles flown until the active fix changes.
    double flownToSequencing(double seconds) {
        const std::string fix = activeFix();
        double flown = 0.0;
        for (double t = 0.0; t < seconds && activeFix() == fix; t += 0.5) {
            const double lat = latitude();
            const double lon = longitude();
            fly(0.5);
            flown += GcNav::distanceBetween(lat, lon, latitude(), longitude());
        }
        EXPECT_NE(activeFix(), fix) << "the fix sequenced";
        return flown;
    }
};

TEST_P(ArmedNavProgressFlight, ShowsTheMilesFlownByTheJoin) {
    const ArmedNavRow& c = GetParam();
    startOnTheRoute(47.1, 8.1, 33.0);
    engageLnav();
    fly(20.0);
    const double course = fms().lnavState()->desiredTrackMagnetic;
    headingAway(static_cast<int32_t>(std::lround(normalize360(course + c.away))));
    fly(c.secondsAway);
    const double back = c.away > 0.0 ? -c.back : c.back;
    flight.setHeadingBug(static_cast<int32_t>(std::lround(normalize360(course + back))));
    flight.pressKey(kNavModeEvent);
    // Rolled out on the heading back.
    fly(c.secondsTurningBack);
    ASSERT_EQ(flight.fd().armedLateralMode(), FdLateralMode::Lnav);
    ASSERT_GT(std::fabs(fms().lnavState()->crossTrackError), 1.0) << "beside the leg";
    cduKey(kProg);
    const ProgressToLine line = readProgressToLine(row(2));
    ASSERT_EQ(line.ident, kFixP.ident) << line.text;
    ASSERT_TRUE(line.distance) << line.text;
    const double flown = flownToSequencing(900.0);
    // The flight director captures at the lead of the turn onto the leg, and the join is drawn
    // from there: captured a quarter of a mile out instead, the swing past the leg and back
    // added up to half a mile to the corner. Back across the leg at 120 degrees, the line counted
    // a tangent turn's corner and showed 0.56 nm more than the join LNAV draws and flies.
    EXPECT_NEAR(*line.distance, flown, 0.15) << line.text;
}

const ArmedNavRow kArmedNavRows[] = {
    {"RightTwoMinutes", 60.0, 120.0},
    {"LeftTwoMinutes", -60.0, 120.0},
    {"RightOneMinute", 90.0, 60.0},
    {"RightBackAcross", 90.0, 150.0, 120.0, 150.0},
};

INSTANTIATE_TEST_SUITE_P(Rows, ArmedNavProgressFlight, testing::ValuesIn(tableRows(kArmedNavRows)),
                         [](const auto& info) { return std::string(info.param.name); });

// Back towards the leg at 45 degrees with NAV armed, the performance confirmed: LNAV engages at
// the lead of the turn onto the leg and lays its join from the aircraft. The flight director
// engages it after the FMS's frame; the predictions PROGRESS and VNAV read count the join from
// that frame on, not from the next.
TEST_F(ProgressToLineFlight, AJoinLaidAsLnavEngagesIsPredictedInTheSameFrame) {
    startOnTheRoute(47.1, 8.1, 33.0);
    confirmPerformance(8000);
    engageLnav();
    fly(20.0);
    const double course = fms().lnavState()->desiredTrackMagnetic;
    headingAway(static_cast<int32_t>(std::lround(normalize360(course + 60.0))));
    fly(120.0);
    flight.setHeadingBug(static_cast<int32_t>(std::lround(normalize360(course - 45.0))));
    flight.pressKey(kNavModeEvent);
    ASSERT_TRUE(flight.flyUntil(
        600.0, [&] { return flight.fd().lateralMode() == FdLateralMode::Lnav; },
        [this] { flight.holdSpeed(kRouteSpeed); }));
    ASSERT_NE(fms().lnavJoin(), nullptr)
        << "LNAV joins the leg by the turn drawn from the aircraft";
    EXPECT_EQ(fms().predictions().time, fms().planContext().simTimeMs())
        << "predicted with the join in the frame LNAV engaged";
}

// Stopped on the ground away from a runway after a flight, in a gale that keeps the airspeed up,
// the aircraft has no ground speed to give a time by: the line shows none below zero.
TEST_F(ProgressToLineFlight, StandingStillInAGaleShowsNoTimeBelowZero) {
    startOnTheRoute(47.25, 8.25, 33.0);
    flight.engageAltitudeAndHeadingHold(8000.0);
    fly(20.0);
    flight.simulator().atmosphere.setWind(90.0, 65.0);
    flight.simulator().placeOnGround(47.3, 8.3, 90.0);
    fly(10.0);
    cduKey(kProg);
    const ProgressToLine line = readProgressToLine(row(2));
    ASSERT_EQ(line.ident, "P") << line.text;
    ASSERT_TRUE(line.minutes) << line.text;
    EXPECT_GE(*line.minutes, 0) << line.text;
    ASSERT_TRUE(line.distance) << line.text;
    EXPECT_NEAR(*line.distance,
                GcNav::distanceBetween(latitude(), longitude(), kFixP.latitude, kFixP.longitude),
                0.2)
        << line.text;
}

// On the runway before the take-off, the route typed: the line shows the first fix, the distance
// to it and no time below zero. LNAV has measured nothing yet there, and the line showed its
// unmeasured figure: "P -1.0 00+00".
TEST_F(ProgressToLineFlight, OnTheRunwayBeforeTakeOffShowsTheDistanceToTheFirstFix) {
    ASSERT_TRUE(flight.startOnRunway("ZZAA", "09L"));
    openCdu();
    enterRouteEnds("ZZAA", "ZZAD");
    typeThenPress("P", kL2);
    typeThenPress("Q", kL3);
    cduKey(kProg);
    const ProgressToLine line = readProgressToLine(row(2));
    ASSERT_EQ(line.ident, "P") << line.text;
    ASSERT_TRUE(line.distance) << line.text;
    EXPECT_GT(*line.distance, 0.0) << line.text;
    EXPECT_NEAR(*line.distance,
                GcNav::distanceBetween(latitude(), longitude(), kFixP.latitude, kFixP.longitude),
                3.0)
        << line.text;
    ASSERT_TRUE(line.minutes) << line.text;
    EXPECT_GE(*line.minutes, 0) << line.text;
}

} // namespace
} // namespace tavi::test

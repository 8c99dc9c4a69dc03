// A hold at the present position, made from the FROM line of ACTIVE FLT PLAN while LNAV flies a
// leg of a typed route, is laid out on the track the aircraft flies and flown on its drawn
// racetrack until EXIT HOLD, after which the route goes on; the flight monitor rides along.
#include "cdu/CduKeyCodes.h"
#include "core/Format.h"
#include "fms/GlobalFlightPlans.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/CduFlight.h"
#include "support/ProgressToLine.h"
#include "support/TypedRoute.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

struct PresentPositionHoldRow {
    const char* name;
    // Course change onto the leg the hold is made on, degrees; the route starts north.
    double change;
    double speed;
    double windFrom;
    double windKnots;
};

class PresentPositionHoldFlight : public CduFlight {
protected:
    static constexpr double kAltitude = 10000.0;
    static constexpr double kLapSeconds = 240.0;

    void fly(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(speed); });
    }
    bool flyUntil(double seconds, const std::function<bool()>& done) {
        return flight.flyUntil(seconds, done, [this] { flight.holdSpeed(speed); });
    }
    // Flies for the time given; the miles flown over the ground.
    double flyMeasuring(double seconds) {
        double flown = 0.0;
        for (int step = 0; step < static_cast<int>(seconds / 0.5); ++step) {
            const double fromLatitude = latitude();
            const double fromLongitude = longitude();
            fly(0.5);
            flown += GcNav::distanceBetween(fromLatitude, fromLongitude, latitude(), longitude());
        }
        return flown;
    }
    // HOLD onto the FROM line of ACTIVE FLT PLAN, activated as HOLDING PATTERN offers it.
    void holdAtPresentPosition() {
        openHoldingPattern(cdu_key::kL1);
        lineKey(cdu_key::kR4);
    }
    void exitHold() {
        cduKey(cdu_key::kFpl);
        lineKey(cdu_key::kL4);
    }
    // A position typed on the line of the fix after the active leg, 3 nm beside the middle of the
    // way there from the aircraft: it goes in before that fix.
    void typePointBefore(const std::string& fix) {
        const FlightPlan& plan = activeFlightPlan;
        ASSERT_EQ(legIdents().at(plan.activeLeg + 1), fix);
        const Waypoint& to = plan.legs[plan.activeLeg + 1].wpt;
        const GcNav here(latitude(), longitude());
        const double course = here.courseTo(to.latitude, to.longitude);
        TypedFix middle{};
        here.destination(course, here.distanceTo(to.latitude, to.longitude) / 2.0, middle.latitude,
                         middle.longitude);
        TypedFix beside{};
        GcNav(middle.latitude, middle.longitude)
            .destination(normalize360(course + 90.0), 3.0, beside.latitude, beside.longitude);
        ASSERT_NO_FATAL_FAILURE(enterOnLine(fix, cdu_key::kL1, typedPosition(beside)));
        const std::vector<std::string> idents = legIdents();
        const auto typed = std::find(idents.begin(), idents.end(), fix);
        ASSERT_NE(typed, idents.begin()) << fix << " kept";
        EXPECT_EQ((typed - 1)->rfind("*LL", 0), 0u) << "the point before " << fix << ": " << row(8);
    }
    // North 10 nm, then east 30 nm in LNAV at the altitude: flown until the first fix is passed.
    void flyPastTheFirstFixOfARouteEast(double altitude) {
        ASSERT_NO_FATAL_FAILURE(
            startOnTypedRoute(typedPositions(routeFixes({{0.0, 10.0}, {90.0, 30.0}, {0.0, 20.0}})),
                              altitude, speed, 0.0, 0.0));
        engageLnav();
        ASSERT_TRUE(flyUntil(600.0, [] { return activeFlightPlan.activeLeg >= 1; }))
            << "first fix passed";
    }

    double speed = 250.0;
};

class PresentPositionHoldRoutes : public PresentPositionHoldFlight,
                                  public testing::WithParamInterface<PresentPositionHoldRow> {};

TEST_P(PresentPositionHoldRoutes, IsFlownOnItsRacetrackFromWhereItWasMade) {
    const PresentPositionHoldRow& row = GetParam();
    speed = row.speed;
    const std::vector<TypedFix> fixes =
        routeFixes({{0.0, 10.0}, {row.change, 25.0}, {0.0, 20.0}, {0.0, 20.0}});
    ASSERT_NO_FATAL_FAILURE(startOnTypedRoute(typedPositions(fixes), kAltitude, row.speed,
                                              row.windFrom, row.windKnots));
    engageLnav();
    const FlightPlan& plan = activeFlightPlan;
    ASSERT_TRUE(flyUntil(600.0, [&] { return plan.activeLeg >= 1; })) << "first fix passed";
    // Settled on the turned leg before the crew holds.
    fly(120.0);
    const double legCourse = plan.legs[plan.activeLeg].course;
    const std::string nextFix = activeFix();

    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    const HoldingPattern& hold = plan.legs[plan.activeLeg].holding;
    EXPECT_NEAR(normalize180(hold.inboundCourse - legCourse), 0.0, 5.0)
        << "inbound on the track flown, not across it";

    fly(2.0 * kLapSeconds);
    EXPECT_EQ(activeFix(), "PPOS") << "still holding";
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.5) << "on the drawn racetrack";

    exitHold();
    EXPECT_TRUE(flyUntil(900.0, [&] { return activeFix() != "PPOS"; })) << "the hold is left";
    EXPECT_EQ(activeFix(), nextFix) << "and the route goes on";
}

const PresentPositionHoldRow kRows[] = {
    {"RightTurnEast", 90.0, 250.0, 0.0, 0.0},
    {"LeftTurnWestSouthWest", -100.0, 230.0, 200.0, 25.0},
    {"FastRightTurnWithWind", 60.0, 290.0, 320.0, 35.0},
};

INSTANTIATE_TEST_SUITE_P(Routes, PresentPositionHoldRoutes, testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A second hold made soon after EXIT HOLD, while the point held at before is the FROM fix.
TEST_F(PresentPositionHoldFlight, ASecondHoldIsMadeWhereTheFirstWasLeft) {
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    fly(60.0);
    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    fly(kLapSeconds);
    exitHold();
    ASSERT_TRUE(flyUntil(900.0, [&] { return activeFix() != "PPOS"; }));
    fly(60.0);

    holdAtPresentPosition();
    EXPECT_EQ(activeFix(), "PPOS") << row(8);
    EXPECT_EQ(plan.legs[plan.activeLeg].holding.active, 1);
    fly(kLapSeconds);
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.5) << "on the drawn racetrack";
}

// HOLDING PATTERN opened on the FROM line as LNAV comes to the fix: the hold is made where the
// aircraft is, whatever leg it flies, so the page stays through the sequencing and ACTIVATE makes
// it. Sent back to ACTIVE FLT PLAN as the aircraft left a hold in the frame the page opened, the
// crew's HOLD keyword was gone and its ACTIVATE fell on PERF INIT.
TEST_F(PresentPositionHoldFlight, HoldingPatternOpenedAsTheFixIsPassedStays) {
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    const std::string fix = activeFix();
    fly(10.0);
    ASSERT_TRUE(flyUntil(600.0, [this] { return fms().lnavState()->distanceToGo < 3.0; }));
    openHoldingPattern(cdu_key::kL1);
    ASSERT_EQ(fms().currentPage, cdu_page::kHoldingPattern);
    ASSERT_TRUE(flyUntil(120.0, [&] { return activeFix() != fix; })) << fix << " passed";
    EXPECT_EQ(fms().currentPage, cdu_page::kHoldingPattern) << "the page stays";

    lineKey(cdu_key::kR4);
    ASSERT_EQ(activeFix(), "PPOS") << row(8);
    EXPECT_EQ(plan.legs[plan.activeLeg].holding.active, 1);
    fly(kLapSeconds);
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.5) << "on the drawn racetrack";
}

// EXIT HOLD and RESUME HOLD are the crew's changes of the hold flown, each counted by the plan as
// the key is pressed: LNAV and the monitor learn of them in that frame, not at the next edit.
TEST_F(PresentPositionHoldFlight, ExitAndResumeHoldAreTheCrewsChangesAsPressed) {
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    fly(60.0);
    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    fly(kLapSeconds / 2.0);
    const struct {
        const char* prompt;
        uint8_t exitHold;
    } presses[] = {{"EXIT HOLD", 1}, {"RESUME HOLD", 0}, {"EXIT HOLD", 1}};
    for (const auto& press : presses) {
        cduKey(cdu_key::kFpl);
        ASSERT_NE(row(7).find(press.prompt), std::string::npos) << row(7);
        const uint64_t before = plan.lastChange().count;
        lineKey(cdu_key::kL4);
        EXPECT_EQ(plan.legs[plan.activeLeg].holding.exitHold, press.exitHold) << press.prompt;
        EXPECT_GT(plan.lastChange().count, before) << press.prompt << " not counted as pressed";
        EXPECT_EQ(plan.lastChange().reason, PlanChangeReason::Hold) << press.prompt;
        fly(5.0);
    }
    EXPECT_TRUE(flyUntil(900.0, [&] { return activeFix() != "PPOS"; })) << "the hold is left";
}

// A hold at the present position made while the aircraft is on the outbound leg of a hold at the
// fix ahead, which the crew has (or has not) already asked to leave: once this hold is left, the
// route goes on to that fix from where the aircraft is. A hold left by EXIT HOLD is not flown
// again; one still held is entered afresh over its fix. Taken up where it had been left, the
// old racetrack's outbound leg was flown from the point held at, miles from the fix.
struct HoldInAHoldRow {
    const char* name;
    bool exitPressed;
};

class HoldInAHold : public PresentPositionHoldFlight,
                    public testing::WithParamInterface<HoldInAHoldRow> {};

TEST_P(HoldInAHold, LeavesTheFirstHoldUntilItsFixComesRound) {
    ASSERT_NO_FATAL_FAILURE(
        startOnTypedRoute(typedPositions(routeFixes({{0.0, 10.0}, {90.0, 30.0}, {0.0, 20.0}})),
                          kAltitude, speed, 0.0, 0.0));
    engageLnav();
    const FlightPlan& plan = activeFlightPlan;
    const Waypoint fix = plan.legs[0].wpt;
    const std::string nextFix = plan.legs[1].wpt.ident;
    openHoldingPattern(cdu_key::kL2);
    lineKey(cdu_key::kR4);
    const HoldingPattern& atFix = plan.legs[0].holding;
    ASSERT_TRUE(flyUntil(600.0, [&] { return atFix.holdInPattern != 0; })) << "round the hold";
    fly(kLapSeconds);
    ASSERT_TRUE(flyUntil(kLapSeconds, [&] { return atFix.holdPhase == 2; })) << "outbound";
    if (GetParam().exitPressed) {
        exitHold();
    }
    fly(20.0);

    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    fly(kLapSeconds);
    exitHold();
    ASSERT_TRUE(flyUntil(900.0, [&] { return activeFix() != "PPOS"; })) << "the hold is left";
    ASSERT_EQ(activeFix(), fix.ident);
    const FlightPlanLeg& toFix = plan.legs[plan.activeLeg];
    if (GetParam().exitPressed) {
        EXPECT_EQ(toFix.holding.entered, 0) << "the hold left before is not taken up";
        EXPECT_TRUE(flyUntil(900.0, [&] { return activeFix() == nextFix; })) << "on past the fix";
        EXPECT_EQ(toFix.holding.entered, 0) << "nor flown over its fix";
    } else {
        ASSERT_TRUE(flyUntil(900.0, [&] { return toFix.holding.entered != 0; }));
        EXPECT_LT(GcNav::distanceBetween(latitude(), longitude(), fix.latitude, fix.longitude), 0.5)
            << "entered again over its fix";
        fly(kLapSeconds);
    }
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.6) << "flown along the drawn paths";
}

const HoldInAHoldRow kHoldInAHoldRows[] = {
    {"AfterExitHold", true},
    {"StillHeld", false},
};

INSTANTIATE_TEST_SUITE_P(FirstHold, HoldInAHold, testing::ValuesIn(kHoldInAHoldRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A point the crew types on the line of the fix after a hold at the present position goes in
// after the hold, at any moment of the lap: the hold stays the active leg, LNAV where it was in it
// and the racetrack where the map drew it. Made in the turn onto the leg, the hold's leg ends in
// that turn: taken for the turn out of the leg's path under way, the edit sequenced the hold the
// aircraft was flying.
struct PointAfterTheHoldRow {
    const char* name;
    // After the first fix is passed.
    double holdMadeAfter;
    double pointTypedAfter;
};

class PointAfterTheHold : public PresentPositionHoldFlight,
                          public testing::WithParamInterface<PointAfterTheHoldRow> {};

TEST_P(PointAfterTheHold, GoesInWhileTheHoldIsFlownOn) {
    const PointAfterTheHoldRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    const std::string nextFix = activeFix();
    fly(row.holdMadeAfter);
    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    fly(row.pointTypedAfter);
    const HoldingPattern before = plan.legs[plan.activeLeg].holding;

    ASSERT_NO_FATAL_FAILURE(typePointBefore(nextFix));
    ASSERT_EQ(activeFix(), "PPOS") << "still holding";
    const HoldingPattern& hold = plan.legs[plan.activeLeg].holding;
    EXPECT_EQ(hold.holdPhase, before.holdPhase);
    EXPECT_EQ(hold.holdInPattern, before.holdInPattern);
    EXPECT_EQ(hold.entryPiecesFlown, before.entryPiecesFlown);
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_LT(
            GcNav::distanceBetween(hold.cornerLatitudes[corner], hold.cornerLongitudes[corner],
                                   before.cornerLatitudes[corner], before.cornerLongitudes[corner]),
            0.01)
            << "racetrack corner " << corner;
    }
    fly(kLapSeconds);
    EXPECT_EQ(activeFix(), "PPOS") << "still holding";
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.5) << "on the drawn racetrack";
}

const PointAfterTheHoldRow kPointAfterTheHoldRows[] = {
    {"MadeInTheTurnTyped30sLater", 5.0, 30.0},
    {"MadeInTheTurnTyped150sLater", 5.0, 150.0},
    {"MadeOnTheLegTyped30sLater", 60.0, 30.0},
    {"MadeOnTheLegTyped210sLater", 60.0, 210.0},
};

INSTANTIATE_TEST_SUITE_P(Moments, PointAfterTheHold, testing::ValuesIn(kPointAfterTheHoldRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A hold made at the present position while a hold made at an earlier one is flown, left by EXIT
// HOLD or still held, takes that hold's place: its point was no fix of the route. ACTIVE FLT PLAN
// lists one PPOS from the active leg on, a point the crew types on the next fix's line goes in
// before that fix, and once the new hold is left the route goes on over that point. Put in before
// the other, the two holds shared the name: the crew's point typed on the line it read as the
// second went in on the active one's, as a DIRECT TO with a break after it, and the aircraft was
// to fly back to where it had held first.
class HoldAtPresentPositionAgain : public PresentPositionHoldFlight,
                                   public testing::WithParamInterface<HoldInAHoldRow> {};

TEST_P(HoldAtPresentPositionAgain, TakesThePlaceOfTheHoldFlown) {
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    const std::string nextFix = activeFix();
    fly(60.0);
    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    const Waypoint first = plan.legs[plan.activeLeg].wpt;
    fly(kLapSeconds);
    if (GetParam().exitPressed) {
        exitHold();
    }
    fly(20.0);

    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS") << row(8);
    EXPECT_GT(GcNav::distanceBetween(first.latitude, first.longitude,
                                     plan.legs[plan.activeLeg].wpt.latitude,
                                     plan.legs[plan.activeLeg].wpt.longitude),
              1.0)
        << "held where the aircraft now is";
    const std::vector<std::string> idents = legIdents();
    const auto ahead = idents.begin() + static_cast<std::ptrdiff_t>(plan.activeLeg);
    EXPECT_EQ(std::count(ahead, idents.end(), "PPOS"), 1) << "one PPOS ahead";
    ASSERT_EQ(idents.at(plan.activeLeg + 1), nextFix) << "the route on after the hold";
    fly(kLapSeconds);

    ASSERT_NO_FATAL_FAILURE(typePointBefore(nextFix));
    ASSERT_EQ(activeFix(), "PPOS") << row(8);
    const std::string inserted = legIdents().at(plan.activeLeg + 1);

    exitHold();
    ASSERT_TRUE(flyUntil(900.0, [&] { return activeFix() != "PPOS"; })) << "the hold is left";
    EXPECT_EQ(activeFix(), inserted);
    EXPECT_TRUE(flyUntil(900.0, [&] { return activeFix() == nextFix; })) << "on to the next fix";
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.6) << "flown along the drawn paths";
}

INSTANTIATE_TEST_SUITE_P(FirstHold, HoldAtPresentPositionAgain, testing::ValuesIn(kHoldInAHoldRows),
                         [](const auto& info) { return std::string(info.param.name); });

// PROGRESS's TO line read through the keys every 15 s for two laps: the distance to the fix falls
// by the miles flown all round the racetrack, also through the far turn where the straight line to
// the fix stands still, and starts a lap again only as the fix is passed.
TEST_F(PresentPositionHoldFlight, ProgressCountsRoundTheRacetrackToTheFix) {
    constexpr double kReadingSeconds = 15.0;
    constexpr int kReadings = 2 * static_cast<int>(kLapSeconds / kReadingSeconds);
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    fly(60.0);
    holdAtPresentPosition();
    ASSERT_EQ(activeFix(), "PPOS");
    const HoldingPattern& hold = plan.legs[plan.activeLeg].holding;
    ASSERT_TRUE(flyUntil(600.0, [&] { return hold.holdInPattern != 0; })) << "round the hold";

    std::optional<double> before;
    int lapsBegun = 0;
    for (int reading = 0; reading < kReadings; ++reading) {
        const double flown = flyMeasuring(kReadingSeconds);
        cduKey(cdu_key::kProg);
        const ProgressToLine line = readProgressToLine(row(2));
        ASSERT_TRUE(line.distance) << row(2);
        if (before && *line.distance > *before) {
            ++lapsBegun;
        } else if (before) {
            EXPECT_NEAR(*before - *line.distance, flown, 0.25)
                << line.text << " after " << *before << " nm";
        }
        before = line.distance;
    }
    EXPECT_LE(lapsBegun, 2) << "a lap begun again only at the fix";
}

// The crew speeds up by 30 kt while a hold, at the present position or at the fix ahead, is flown:
// in its entry, on its outbound leg or in its far turn. The hold is laid out for the wider turn
// and the path on is drawn from the aircraft, which flies it as drawn; PROGRESS's TO line, read
// as the crew speeds up and every 15 s after, starts a lap again only as the fix is passed and,
// once the PFD shows the new speed, falls by the miles flown.
enum class SpedUpIn { Entry, OutboundLeg, FarTurn };

struct HoldSpedUpRow {
    const char* name;
    bool atPresentPosition;
    SpedUpIn when;
};

class HoldSpedUp : public PresentPositionHoldFlight,
                   public testing::WithParamInterface<HoldSpedUpRow> {
protected:
    static constexpr double kReadingSeconds = 15.0;
    static constexpr double kSpeedUp = 30.0;
    static constexpr double kSpeedShownWithin = 2.0;
    // A lap of the racetrack is 25-35 nm; a path drawn again for a wider turn grows by a mile
    // or two.
    static constexpr double kLapBegunNm = 10.0;

    bool reached(const HoldingPattern& hold, SpedUpIn when) const {
        switch (when) {
        case SpedUpIn::Entry:
            return hold.entered != 0 && hold.holdInPattern == 0 && hold.entryPiecesFlown >= 1;
        case SpedUpIn::OutboundLeg:
            return hold.holdInPattern != 0 && hold.holdPhase == HoldingPattern::kPhaseOutbound;
        case SpedUpIn::FarTurn:
            return hold.holdInPattern != 0 && hold.holdPhase == HoldingPattern::kPhaseFarTurn;
        }
        return false;
    }
};

TEST_P(HoldSpedUp, IsFlownOnAsDrawnFromTheAircraft) {
    const HoldSpedUpRow& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(kAltitude));
    const FlightPlan& plan = activeFlightPlan;
    fly(60.0);
    if (c.atPresentPosition) {
        holdAtPresentPosition();
        ASSERT_EQ(activeFix(), "PPOS");
    } else {
        openHoldingPattern(cdu_key::kL2);
        lineKey(cdu_key::kR4);
    }
    const std::size_t held = plan.activeLeg;
    const HoldingPattern& hold = plan.legs[held].holding;
    if (c.when != SpedUpIn::Entry) {
        ASSERT_TRUE(flyUntil(900.0, [&] { return hold.holdInPattern != 0; })) << "round the hold";
    }
    ASSERT_TRUE(flyUntil(900.0, [&] { return reached(hold, c.when); }));
    fly(10.0);
    cduKey(cdu_key::kProg);
    std::optional<double> before = readProgressToLine(row(2)).distance;
    speed += kSpeedUp;

    bool speedShown = false;
    int lapsBegun = 0;
    for (int reading = 0; reading < static_cast<int>(1.5 * kLapSeconds / kReadingSeconds);
         ++reading) {
        const double flown = flyMeasuring(kReadingSeconds);
        ASSERT_EQ(plan.activeLeg, held) << "still holding";
        cduKey(cdu_key::kProg);
        const ProgressToLine line = readProgressToLine(row(2));
        ASSERT_TRUE(line.distance) << row(2);
        const Waypoint& fix = plan.legs[held].wpt;
        if (before && *line.distance > *before + kLapBegunNm) {
            ++lapsBegun;
            EXPECT_LT(GcNav::distanceBetween(latitude(), longitude(), fix.latitude, fix.longitude),
                      2.5)
                << "a lap begun again away from the fix: " << line.text << " after " << *before
                << " nm";
        } else if (before && speedShown) {
            // Counted from a reading the PFD showed the new speed at: while the speed comes up
            // the path on is drawn again for each step of it.
            EXPECT_NEAR(*before - *line.distance, flown, 0.25)
                << line.text << " after " << *before << " nm";
        }
        before = line.distance;
        speedShown = flight.indicatedKnots() > speed - kSpeedShownWithin;
    }
    EXPECT_LE(lapsBegun, 2);
    std::printf("hold sped up by %.0f kt: %.2f nm off the drawn path at worst\n", kSpeedUp,
                flight.monitor.worstPathDistance());
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.5) << "on the drawn path";
}

const HoldSpedUpRow kHoldSpedUpRows[] = {
    {"PresentPositionInItsEntry", true, SpedUpIn::Entry},
    {"PresentPositionOnItsOutboundLeg", true, SpedUpIn::OutboundLeg},
    {"PresentPositionInItsFarTurn", true, SpedUpIn::FarTurn},
    {"FixAheadInItsEntry", false, SpedUpIn::Entry},
    {"FixAheadOnItsOutboundLeg", false, SpedUpIn::OutboundLeg},
    {"FixAheadInItsFarTurn", false, SpedUpIn::FarTurn},
};

INSTANTIATE_TEST_SUITE_P(Moments, HoldSpedUp, testing::ValuesIn(kHoldSpedUpRows),
                         [](const auto& info) { return std::string(info.param.name); });

// A hold made at the present position takes the leg time of the level flown: a minute below
// 14,000 ft, a minute and a half from there up.
struct PresentPositionLegTimeRow {
    const char* name;
    double altitude;
    double minutes;
};

class PresentPositionLegTime : public PresentPositionHoldFlight,
                               public testing::WithParamInterface<PresentPositionLegTimeRow> {};

TEST_P(PresentPositionLegTime, IsThatOfTheLevelFlown) {
    const PresentPositionLegTimeRow& level = GetParam();
    ASSERT_NO_FATAL_FAILURE(flyPastTheFirstFixOfARouteEast(level.altitude));
    const FlightPlan& plan = activeFlightPlan;
    openHoldingPattern(cdu_key::kL1);
    const std::string shown = format("%.1fMIN", level.minutes);
    EXPECT_NE(row(4).find(shown), std::string::npos) << row(4);
    lineKey(cdu_key::kR4);
    ASSERT_EQ(activeFix(), "PPOS");
    const HoldingPattern& hold = plan.legs[plan.activeLeg].holding;
    EXPECT_DOUBLE_EQ(hold.legTimeMin, level.minutes);
    fly(kLapSeconds * level.minutes);
    EXPECT_LT(flight.monitor.worstPathDistance(), 0.5) << "on the drawn racetrack";
}

const PresentPositionLegTimeRow kLegTimeRows[] = {
    {"At10000Ft", 10000.0, 1.0},
    {"At13000Ft", 13000.0, 1.0},
    {"At15000Ft", 15000.0, 1.5},
};

INSTANTIATE_TEST_SUITE_P(Levels, PresentPositionLegTime, testing::ValuesIn(kLegTimeRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavi::test

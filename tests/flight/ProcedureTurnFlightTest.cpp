// Procedure turns built on the PROCEDURE TURN page and flown on the stand-in's flight model: the
// aircraft passes the fix, flies the turn once, comes back over the fix and goes on along the
// route; PROGRESS counts down to the turn's point all the while, in LNAV and in HDG.
#include "cdu/CduKeyCodes.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Format.h"
#include "fms/Fms.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/CduFlight.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace cdu_key;

constexpr double kTurnSpeed = 170.0;
constexpr double kCruiseAltitude = 6000.0;

struct Fix {
    const char* ident;
    double latitude;
    double longitude;
};

constexpr Fix kZzaa{"ZZAA", 47.0, 8.0};
constexpr Fix kAbc{"ABC", 47.2, 8.3};
constexpr Fix kP{"P", 47.5, 8.5};
constexpr Fix kQ{"Q", 47.6, 8.7};
constexpr Fix kT{"T", 47.9, 9.3};

// A route from ZZAA to ZZAE over two fixes, and the procedure turn the crew builds at the first.
struct TurnCase {
    std::string name;
    Fix first;
    Fix second;
    std::string angle;
    std::string minutes;
    // The wind, from (degrees true) and knots; still air without.
    double windFrom = 0.0;
    double windKnots = 0.0;
};

std::ostream& operator<<(std::ostream& out, const TurnCase& c) {
    return out << c.name;
}

// One line of PROGRESS 1/3 as the crew reads it: distance and time to go.
struct ProgressReading {
    bool shown = false;
    double distance = 0.0;
    bool negative = false;
    std::string text;
};

// A line of PROGRESS watched through a flight: never below zero, and how long its distance stood
// still at most.
struct ProgressWatch {
    double lastDistance = -1.0;
    double sameSince = 0.0;
    double standStill = 0.0;
    std::string negativeText;

    void see(const ProgressReading& reading, double now) {
        if (!reading.shown) {
            return;
        }
        if (reading.negative && negativeText.empty()) {
            negativeText = reading.text;
        }
        // From 100 nm on the page shows whole miles, which stand still for half a minute.
        if (reading.distance != lastDistance || reading.distance >= 100.0) {
            lastDistance = reading.distance;
            sameSince = now;
        }
        standStill = std::max(standStill, now - sameSince);
    }
};

class ProcedureTurnFlight : public CduFlight {
protected:
    // North-east of ZZAA on its leg to the first fix, a few minutes before it.
    void startOnTheRoute(const TurnCase& c) {
        flight.simulator().atmosphere.setWind(c.windFrom, c.windKnots);
        const GcNav origin(kZzaa.latitude, kZzaa.longitude);
        const double course = origin.courseTo(c.first.latitude, c.first.longitude);
        const double length = origin.distanceTo(c.first.latitude, c.first.longitude);
        double latitude = 0.0;
        double longitude = 0.0;
        origin.destination(course, std::max(length - 12.0, 0.5), latitude, longitude);
        flight.startInFlight(latitude, longitude, kCruiseAltitude, course, kTurnSpeed);
        openCdu();
        enterRouteEnds("ZZAA", "ZZAE");
        enterFix(c.first, kL2);
        enterFix(c.second, kL3);
    }
    // An ident that names several points opens WAYPOINTS SELECT: the crew picks the one at the
    // fix's position.
    void enterFix(const Fix& fix, int32_t line) {
        typeThenPress(fix.ident, line);
        if (fms().currentPage != cdu_page::kWaypointsSelect) {
            return;
        }
        const std::string latitudeText = fix.latitude == 47.2 ? "N47?12.0" : "N47";
        for (int32_t candidate = 1; candidate <= 3; ++candidate) {
            if (row(2 * candidate).find(latitudeText) != std::string::npos) {
                lineKey(kL1 + candidate - 1);
                break;
            }
        }
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
    }
    // PATTERNS on NAV INDEX, PCDR TURN onto the fix's line, the angle and the outbound time
    // typed, ACTIVATE.
    void buildTurn(const TurnCase& c) {
        cduKey(kNav);
        key(kVkPageDown);
        lineKey(kR1);
        ASSERT_EQ(fms().currentPage, cdu_page::kPatterns);
        lineKey(kR1);
        // The first fix's line: the FROM line is L1.
        lineKey(kL2);
        ASSERT_EQ(fms().currentPage, cdu_page::kProcedureTurn) << row(8);
        typeThenPress(c.angle, kL2);
        typeThenPress(c.minutes, kR2);
        lineKey(kR4);
        ASSERT_EQ(fms().currentPage, cdu_page::kActiveFlightPlan);
        fms().messages().clear();
    }
    void fly(double seconds) {
        flight.fly(seconds, [this] { flight.holdSpeed(kTurnSpeed); });
    }
    double distanceTo(const Fix& fix) {
        return GcNav::distanceBetween(latitude(), longitude(), fix.latitude, fix.longitude);
    }
    double trackTo(const Fix& fix) {
        return GcNav::courseBetween(latitude(), longitude(), fix.latitude, fix.longitude);
    }
    double groundTrack() {
        const auto& state = flight.simulator().flight.state();
        return normalize360(toDegrees(std::atan2(state.velocityEast, state.velocityNorth)));
    }
    // A line of PROGRESS 1/3: 2 the active waypoint, 4 the destination.
    ProgressReading readProgress(int32_t line) {
        ProgressReading reading;
        const std::string text = row(line);
        if (text.size() < 18 || text.find_first_not_of(' ') == std::string::npos) {
            return reading;
        }
        reading.text = text.substr(0, 18);
        const std::string distance = text.substr(6, 5);
        const std::string time = text.substr(11, 7);
        reading.shown = distance.find_first_not_of(' ') != std::string::npos;
        reading.negative =
            distance.find('-') != std::string::npos || time.find('-') != std::string::npos;
        reading.distance = std::atof(distance.c_str());
        return reading;
    }
    // Both lines of PROGRESS 1/3 once the turn has begun; the active waypoint's line.
    ProgressReading watchProgress(bool turnBegun, ProgressWatch& active,
                                  ProgressWatch& destination) {
        const ProgressReading reading = readProgress(2);
        if (turnBegun || reading.text.rfind("*INT", 0) == 0) {
            const double now = flight.simulator().simulatorSeconds();
            active.see(reading, now);
            destination.see(readProgress(4), now);
        }
        return reading;
    }
    static void expectSound(const ProgressWatch& watch, const std::string& what) {
        EXPECT_TRUE(watch.negativeText.empty()) << what << ": " << watch.negativeText;
        EXPECT_LT(watch.standStill, 45.0) << what << ": PROGRESS moves as the aircraft flies";
    }
};

// How a turn was flown, as a check pilot watching the aircraft and PROGRESS would note it.
struct TurnFigures {
    double firstPass = 1e9;
    int reversals = 0;
    double secondPass = 1e9;
    double sequencedAt = -1.0;
    ProgressWatch active;
    ProgressWatch destination;
};

class ProcedureTurnCases : public ProcedureTurnFlight,
                           public testing::WithParamInterface<TurnCase> {};

// The crew flies in ALT and LNAV with PROGRESS open. The turn is flown once: one reversal from
// the outbound course onto the inbound course. Back over the fix within 0.3 nm, the route goes
// on to the next fix.
TEST_P(ProcedureTurnCases, IsFlownOnceAndTheFixPassedAgain) {
    const TurnCase& c = GetParam();
    startOnTheRoute(c);
    ASSERT_FALSE(HasFatalFailure());
    buildTurn(c);
    ASSERT_FALSE(HasFatalFailure());
    const Fix& fix = c.first;
    const Fix& after = c.second;
    engageLnav();
    fly(5.0);
    ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    cduKey(kProg);
    ASSERT_EQ(fms().currentPage, cdu_page::kProgress);

    // The outbound course is the track on which the route reaches the fix.
    double outbound = -1.0;
    bool wentOutbound = false;
    bool turnBegun = false;
    bool inbound = false;
    TurnFigures figures;
    const bool done = flight.flyUntil(
        1500.0,
        [&] {
            const ProgressReading reading =
                watchProgress(turnBegun, figures.active, figures.destination);
            const std::string ident = reading.text.substr(0, reading.text.find(' '));
            turnBegun = turnBegun || reading.text.rfind("*INT", 0) == 0;
            return turnBegun && ident == after.ident;
        },
        [&] {
            flight.holdSpeed(kTurnSpeed);
            const double toFix = distanceTo(fix);
            if (!turnBegun) {
                figures.firstPass = std::min(figures.firstPass, toFix);
                outbound = trackTo(fix);
                return;
            }
            const double track = groundTrack();
            if (std::fabs(normalize180(track - outbound)) < 20.0) {
                wentOutbound = true;
                inbound = false;
            } else if (wentOutbound && !inbound &&
                       std::fabs(normalize180(track - outbound - 180.0)) < 20.0) {
                inbound = true;
                ++figures.reversals;
            }
            if (figures.reversals > 0) {
                figures.secondPass = std::min(figures.secondPass, toFix);
                figures.sequencedAt = toFix;
            }
        });
    // The turn from the fix round to it again, as far as the monitor has watched it.
    const double turnOffPath = flight.monitor.worstPathDistance();
    // On towards the fix after it: a reversal at the fix is flown over it and rejoins the next
    // leg beyond, so the aircraft is judged by the ground it makes good. The wind's carry is
    // taken out, which is no part of the path: after the same reversal every still-air draw
    // over ABC makes good 7.4 nm, and a 30-kt wind on the nose takes 2 nm off that.
    const double leftToGo = distanceTo(after);
    constexpr double kMadeGoodSeconds = 240.0;
    fly(kMadeGoodSeconds);
    const double onTheNose =
        c.windKnots *
        std::cos(toRadians(c.windFrom - GcNav::courseBetween(fix.latitude, fix.longitude,
                                                             after.latitude, after.longitude)));
    const double carried = onTheNose * kMadeGoodSeconds / 3600.0;
    const double madeGood = leftToGo - distanceTo(after) + carried;
    std::printf("%-22s first pass %.2f nm, %d reversal(s), second pass %.2f nm, %s sequenced "
                "%.2f nm from it, turn %.2f nm and route %.2f nm off the drawn path at worst, "
                "%.1f nm made good towards %s in 4 min through the air (%+.1f nm of wind); "
                "PROGRESS still for %.1f s (TO) and "
                "%.1f s (DEST) at most%s%s\n",
                c.name.c_str(), figures.firstPass, figures.reversals, figures.secondPass, fix.ident,
                figures.sequencedAt, turnOffPath, flight.monitor.worstPathDistance(), madeGood,
                after.ident, -carried, figures.active.standStill, figures.destination.standStill,
                figures.active.negativeText.empty() ? "" : ", ",
                figures.active.negativeText.c_str());
    ASSERT_TRUE(done) << c << ": the route never went on past the turn";
    EXPECT_LT(figures.firstPass, 0.3) << c;
    EXPECT_EQ(figures.reversals, 1) << c << ": the turn is flown once";
    EXPECT_LT(figures.secondPass, 0.3) << c << ": back over the fix";
    EXPECT_LT(figures.sequencedAt, 0.5) << c << ": the fix is sequenced where it is passed";
    EXPECT_LT(turnOffPath, 1.0) << c << ": the turn is flown along the path the map draws";
    expectSound(figures.active, c.name + " TO");
    expectSound(figures.destination, c.name + " DEST");
    EXPECT_GT(madeGood, 6.0) << c << ": on towards " << after.ident;
    EXPECT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav) << c;
}

std::string caseName(const testing::TestParamInfo<TurnCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ProcedureTurnCases,
    testing::ValuesIn(tableRows(std::vector{
        TurnCase{"AbcLeft45OneMinute", kAbc, kT, "L45", "1.0"},
        TurnCase{"PLeft45OneMinute", kP, kQ, "L45", "1.0"},
        TurnCase{"AbcRight45OneAndAHalf", kAbc, kT, "R45", "1.5"},
        TurnCase{"QLeft30TwoMinutes", kQ, kT, "L30", "2.0"},
        TurnCase{"PRight45OnToAbc", kP, kAbc, "R45", "1.0"},
        // A wide draw whose outbound leg runs square to the leg: the DEST
        // distance stood still 51.6 s before.
        TurnCase{"PLeft89ShortOutboundWind008", kP, kQ, "L89", "0.6", 8.0, 30.0},
        // A wide draw with the wind on T's nose: 5.92 nm made good over the
        // ground, 7.76 through the air.
        TurnCase{"AbcRight33TwoMinutesWind021", kAbc, kT, "R33", "2.0", 21.0, 30.0}})),
    caseName);

// Seeded draws of the route, the turn's side and angle and its outbound time.
std::vector<TurnCase> drawnTurns() {
    const Fix routes[][2] = {{kAbc, kT}, {kP, kQ}, {kQ, kT}, {kP, kAbc}};
    std::mt19937 random(55002);
    std::mt19937 wind(55003);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<TurnCase> cases;
    const SweepDrawRange draws = sweepDrawRange(2, 24);
    for (int draw = 0; draw < draws.end; ++draw) {
        const auto route = static_cast<std::size_t>(uniform(0.0, 4.0));
        const char side = uniform(0.0, 1.0) < 0.5 ? 'L' : 'R';
        const int angle = static_cast<int>(uniform(20.0, 90.99));
        const double minutes = std::round(uniform(0.5, 3.0) * 10.0) / 10.0;
        TurnCase c{"", routes[route][0], routes[route][1], side + std::to_string(angle),
                   format("%.1f", minutes)};
        c.name =
            format("Draw%d%s%c%dAt%.0fSeconds", draw, c.first.ident, side, angle, minutes * 60.0);
        // Every other draw again in a wind, drawn apart so that the still-air draws stay as
        // they were.
        if (draw % 2 == 1) {
            c.windFrom = std::round(std::uniform_real_distribution<double>(0.0, 360.0)(wind));
            c.windKnots = 30.0;
            c.name += format("Wind%03.0f", c.windFrom);
        }
        if (draws.flies(draw)) {
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sweep, ProcedureTurnCases, testing::ValuesIn(drawnTurns()), caseName);

// The crew has built the turn but flies on in HDG past the fix: PROGRESS gives the distance and
// time to the turn's point, never below zero, and they change as the aircraft flies away.
TEST_F(ProcedureTurnFlight, ProgressCountsOnWhileTheTurnIsNotFlownInHdg) {
    const TurnCase c{"AbcHdg", kAbc, kT, "L45", "1.0"};
    startOnTheRoute(c);
    ASSERT_FALSE(HasFatalFailure());
    buildTurn(c);
    ASSERT_FALSE(HasFatalFailure());
    flight.engageAltitudeAndHeadingHold(kCruiseAltitude);
    cduKey(kProg);
    TurnFigures figures;
    bool turnBegun = false;
    flight.fly(660.0, [&] {
        flight.holdSpeed(kTurnSpeed);
        const ProgressReading reading =
            watchProgress(turnBegun, figures.active, figures.destination);
        turnBegun = turnBegun || reading.text.rfind("*INT", 0) == 0;
    });
    std::printf("HDG past %s: PROGRESS still for %.1f s (TO) and %.1f s (DEST) at most, TO "
                "%.1f nm at the end%s%s\n",
                kAbc.ident, figures.active.standStill, figures.destination.standStill,
                figures.active.lastDistance, figures.active.negativeText.empty() ? "" : ", ",
                figures.active.negativeText.c_str());
    ASSERT_TRUE(turnBegun) << "the fix was never passed";
    expectSound(figures.active, "TO");
    expectSound(figures.destination, "DEST");
}

} // namespace
} // namespace tavi::test

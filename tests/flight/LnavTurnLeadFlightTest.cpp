#include "avionics/Adc.h"
#include "avionics/Gps.h"
#include "platform/Angles.h"
#include "support/LnavRoute.h"
#include "support/SweepDraws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {

// A course change at fix Q flown in LNAV at 6000 ft: from overhead ZZAA 8 nm north to P, a turn
// at P onto the leg to Q, the change at Q onto the leg to R and on along the same great circle
// to the destination ZZTE, 20 nm beyond R. Degrees right positive; the crew holds an indicated
// airspeed (kt) in a wind from a true direction, one faster than 6000 ft allows under VMO at its
// true airspeed higher, below 10,000 ft.
struct TurnLeadRow {
    std::string name;
    double change;
    double turnAtP;
    double legToQ;
    double legToR;
    double speed;
    double windFrom;
    double windKnots;
};

void PrintTo(const TurnLeadRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

constexpr double kFirstLeg = 8.0;
constexpr double kBeyondR = 20.0;
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;
// LNAV's bank below 10,000 ft: 0.92 of the autopilot's 27 degrees.
constexpr double kLnavBank = 24.84;
// The lead of a 120-degree turn in radii, tan(60): a turn begun there passes the fix one radius
// inside it.
const double kWithinARadiusLead = std::sqrt(3.0);
// Nautical miles of slack on where the turn begins and Q is sequenced: the frames between
// readings, the radius figured on a rounded bank, and the roll LNAV asks for 3.5 s before a drawn
// turn (0.2-0.3 nm). No draw of three times the wide table began before this lead.
constexpr double kLeadSlack = 0.3;

std::vector<RouteFix> turnFixes(const TurnLeadRow& row) {
    const RouteFix origin = LnavRoute::kOrigin;
    RouteFix p{"TLP", 0.0, 0.0};
    GcNav(origin.latitude, origin.longitude).destination(0.0, kFirstLeg, p.latitude, p.longitude);
    RouteFix q{"TLQ", 0.0, 0.0};
    GcNav(p.latitude, p.longitude)
        .destination(normalize360(row.turnAtP), row.legToQ, q.latitude, q.longitude);
    const double arrival = GcNav::courseBetween(q.latitude, q.longitude, p.latitude, p.longitude);
    const double departure = normalize360(arrival + 180.0 + row.change);
    RouteFix r{"TLR", 0.0, 0.0};
    RouteFix end{"ZZTE", 0.0, 0.0};
    const GcNav fromQ(q.latitude, q.longitude);
    fromQ.destination(departure, row.legToR, r.latitude, r.longitude);
    fromQ.destination(departure, row.legToR + kBeyondR, end.latitude, end.longitude);
    return {p, q, r, end};
}

// What the flight showed of the turn at Q; nautical miles.
struct TurnRecord {
    // Before Q along the leg to it: where the track left the leg's course for good, turning
    // towards the next leg, and where LNAV sequenced Q.
    double began = 0.0;
    double sequenced = 0.0;
    // Knots: the ground speed where the turn began, the speed the plan's turns are drawn for
    // (the true airspeed there with the whole wind behind it) and the fastest over the ground
    // from the leg to Q to the roll-out on the next leg.
    double groundSpeed = 0.0;
    double plannedSpeed = 0.0;
    double fastest = 0.0;
    // The farthest beyond the leg from Q, on the outside of the turn.
    double overshoot = 0.0;
    // The farthest off the leg from Q once the track was within 30 degrees of its course, and
    // off it 3 nm before ZZTE.
    double nextLegError = 0.0;
    double settled = 0.0;
    // Nautical miles from R where LNAV sequenced it.
    double sequencedR = -1.0;
    bool arrived = false;
};

// Flies the row's route with the autopilot in ALT and LNAV, the crew holding the speed on the
// thrust levers.
class TurnAtQ {
public:
    TurnAtQ(FlightScenario& flight, const TurnLeadRow& row)
        : flight(flight), row(row), fixes(turnFixes(row)), route(flight, fixes, row.speed) {}

    TurnRecord fly() {
        flight.simulator().atmosphere.setWind(row.windFrom, row.windKnots);
        if (!route.setUp()) {
            ADD_FAILURE() << "LNAV engaged on the route";
            return record;
        }
        record.arrived = flight.flyUntil(
            1800.0, [&] { return route.distanceToEnd() < 3.0; }, [&] { watch(); });
        record.settled = std::fabs(offLegFromQ());
        return record;
    }

private:
    const RouteFix& p() const { return fixes[0]; }
    const RouteFix& q() const { return fixes[1]; }
    const RouteFix& end() const { return fixes[3]; }

    double groundSpeedShown() { return flight.aircraft().gps()->groundSpeed; }
    double track() const {
        const auto& state = flight.simulator().flight.state();
        return normalize360(std::atan2(state.velocityEast, state.velocityNorth) *
                            kDegreesPerRadian);
    }
    // Degrees from a course to the track, positive the way the turn at Q goes.
    double turnedFrom(double course) const {
        const double turned =
            angleDifference(static_cast<float>(course), static_cast<float>(track()));
        return row.change >= 0.0 ? turned : -turned;
    }
    // Right of the great circle from Q through R positive.
    double offLegFromQ() const {
        const auto& state = flight.simulator().flight.state();
        double crossTrack = 0.0;
        double along = 0.0;
        GcNav::crossTrackBetween(q().latitude, q().longitude, end().latitude, end().longitude,
                                 state.latitude, state.longitude, crossTrack, along);
        return crossTrack;
    }

    void watch() {
        flight.holdSpeed(route.flownSpeed());
        const std::size_t active = route.activeFix();
        if (active >= 1 && !rolledOut) {
            record.fastest = std::max(record.fastest, groundSpeedShown());
        }
        if (active == 1) {
            watchLegToQ();
        } else if (active > 1) {
            watchLegFromQ();
        }
        if (active > 2 && record.sequencedR < 0.0) {
            const auto& state = flight.simulator().flight.state();
            record.sequencedR = GcNav::distanceBetween(state.latitude, state.longitude,
                                                       fixes[2].latitude, fixes[2].longitude);
        }
    }
    void watchLegToQ() {
        double crossTrack = 0.0;
        double along = 0.0;
        route.offsets(1, crossTrack, along);
        const double course =
            GcNav::courseAtFractionBetween(p().latitude, p().longitude, q().latitude, q().longitude,
                                           std::clamp(along / row.legToQ, 0.0, 1.0));
        const double turned = turnedFrom(course);
        if (!halfTurned && (turned <= 5.0 || turned <= leastTurned)) {
            record.began = row.legToQ - along;
            record.groundSpeed = groundSpeedShown();
            record.plannedSpeed = flight.aircraft().adc()->trueAirspeed + row.windKnots;
        }
        leastTurned = std::min(leastTurned, turned);
        halfTurned = halfTurned || turned >= std::fabs(row.change) / 2.0;
        beforeQ = row.legToQ - along;
    }
    void watchLegFromQ() {
        if (!sequenced) {
            sequenced = true;
            record.sequenced = beforeQ;
        }
        const double offLeg = offLegFromQ();
        record.overshoot = std::max(record.overshoot, row.change >= 0.0 ? -offLeg : offLeg);
        const double course =
            GcNav::courseBetween(q().latitude, q().longitude, end().latitude, end().longitude);
        rolledOut = rolledOut || std::fabs(turnedFrom(course)) < 30.0;
        if (rolledOut) {
            record.nextLegError = std::max(record.nextLegError, std::fabs(offLeg));
        }
    }

    FlightScenario& flight;
    const TurnLeadRow& row;
    std::vector<RouteFix> fixes;
    LnavRoute route;
    TurnRecord record;
    bool halfTurned = false;
    double leastTurned = 1e9;
    double beforeQ = 0.0;
    bool sequenced = false;
    bool rolledOut = false;
};

// Nautical miles: the radius of a turn at the ground speed on LNAV's bank.
double turnRadius(double groundSpeed) {
    const double speed = groundSpeed / kKnotsPerMetrePerSecond;
    return speed * speed / (9.81 * std::tan(kLnavBank * kRadiansPerDegree)) / 1852.0;
}

// Where a turn of `change` degrees on `radius`, begun `lead` nm before Q, rolls out: nautical
// miles outside the leg from Q and along it.
struct RollOut {
    double outside = 0.0;
    double along = 0.0;
};

RollOut rollOutOf(double change, double radius, double lead) {
    const double c = std::fabs(change) * kRadiansPerDegree;
    return {radius * (1.0 - std::cos(c)) - lead * std::sin(c),
            radius * std::sin(c) - lead * std::cos(c)};
}

// Nautical miles along a leg that a path from `outside` nm beside it takes to rejoin it at 30
// degrees on turns of the radius.
double rejoinLength(double outside, double radius) {
    const double intercept = 30.0 * kRadiansPerDegree;
    const double twoTurns = 2.0 * radius * (1.0 - std::cos(intercept));
    return 2.0 * radius * std::sin(intercept) +
           std::max(0.0, outside - twoTurns) / std::tan(intercept);
}

// The turn begins no farther before Q than a turn that passes within one radius of the fix
// (never before the leg), so the leg is flown up to there, and LNAV sequences Q no earlier: on
// the radius of the larger of the ground speed there and the planned one. Where the leg has room
// for that, and the change is one LNAV flies by (below 150 degrees), the aircraft rolls out at
// most one radius beyond the next leg; a reversal, flown over its fix, or a turn begun at the
// start of a leg too short for it, at most a turn diameter beyond. A leg to R too short to rejoin
// from where a turn begun at the bounded lead rolls out beside it is flown by a path over R, which
// may loop once more round from there: a turn diameter beyond where the turn at Q rolled out. These
// on the radius of the larger of the fastest ground speed in the turn, which a wind changes as the
// track turns, and the planned one, for which the turn LNAV follows is drawn, and a quarter radius
// more for the roll into and out of the turn. Then the aircraft settles on the leg.
void expectSoundTurn(const TurnLeadRow& row, const TurnRecord& record) {
    const double longestLead =
        kWithinARadiusLead * turnRadius(std::max(record.groundSpeed, record.plannedSpeed));
    const double radius = turnRadius(std::max(record.fastest, record.plannedSpeed));
    const bool room = std::fabs(row.change) < 150.0 && row.legToQ >= longestLead;
    const double flyByLead = radius * std::tan(std::fabs(row.change) / 2.0 * kRadiansPerDegree);
    const RollOut rolledOut = rollOutOf(
        row.change, radius, std::min({flyByLead, kWithinARadiusLead * radius, row.legToQ}));
    const bool loopsOverR = rolledOut.outside > 0.0 &&
                            row.legToR < rolledOut.along + rejoinLength(rolledOut.outside, radius);
    const double overshootBound = loopsOverR ? std::max(rolledOut.outside, 0.0) + 2.25 * radius
                                             : (room ? 1.25 : 2.25) * radius;
    std::printf(
        "turn %s: %+.0f deg at Q after %.1f nm (%+.0f at P), %.0f kt over the ground "
        "(planned %.0f, at most %.0f, radius %.2f nm): began %.2f nm before Q, sequenced "
        "%.2f nm before it (%.0f %% of the leg flown); %.2f nm beyond the next leg (%.2f "
        "radii, bound %.2f), %.2f nm off it after the turn, %.2f nm at the end; R sequenced "
        "%.2f nm from it\n",
        row.name.c_str(), row.change, row.legToQ, row.turnAtP, record.groundSpeed,
        record.plannedSpeed, record.fastest, radius, record.began, record.sequenced,
        std::max(0.0, 100.0 * (row.legToQ - record.sequenced) / row.legToQ), record.overshoot,
        record.overshoot / radius, overshootBound, record.nextLegError, record.settled,
        record.sequencedR);
    ASSERT_TRUE(record.arrived) << "ZZTE reached";
    EXPECT_LE(record.began, std::min(longestLead, row.legToQ) + kLeadSlack);
    EXPECT_LE(record.sequenced, std::min(longestLead, row.legToQ) + kLeadSlack);
    EXPECT_LE(record.overshoot, overshootBound);
    EXPECT_LT(record.settled, 0.1);
}

class LnavTurnLeadFlightTest : public testing::TestWithParam<TurnLeadRow> {};

TEST_P(LnavTurnLeadFlightTest, LeavesTheLegNearTheFixAndRollsOutOnTheNext) {
    FlightScenario flight;
    TurnAtQ turn(flight, GetParam());
    expectSoundTurn(GetParam(), turn.fly());
}

// Changes from 60 to 170 degrees either way, after a turn at P or none, at 180 to 320 kt over
// the ground in calm air, head, tail and cross winds; legs to Q from 3 to 15 nm and on from Q
// from 6 to 15 nm. The 149-degree turns at 292 kt after 10.1 nm have a fly-by lead of 9.7 nm.
const TurnLeadRow kTurnRows[] = {
    {"Right60At180Kt", 60.0, 0.0, 6.0, 15.0, 165.0, 0.0, 0.0},
    {"Left90At250KtAfterARightTurn", -90.0, 30.0, 8.0, 12.0, 228.0, 0.0, 0.0},
    {"Right120At250Kt", 120.0, 0.0, 10.0, 15.0, 228.0, 0.0, 0.0},
    {"Right149At292KtOntoAShortLeg", 149.0, 0.0, 10.1, 6.0, 267.0, 0.0, 0.0},
    {"Left149At292Kt", -149.0, 0.0, 10.1, 15.0, 267.0, 0.0, 0.0},
    {"Left140At300KtTailwind", -140.0, 0.0, 12.0, 8.0, 240.0, 180.0, 40.0},
    {"Right135At200KtHeadwind", 135.0, 0.0, 5.0, 10.0, 210.0, 0.0, 30.0},
    {"Right130At250KtAfterARightTurn", 130.0, 40.0, 6.0, 10.0, 228.0, 0.0, 0.0},
    {"Left80At300KtCrosswind", -80.0, -30.0, 5.0, 12.0, 250.0, 90.0, 40.0},
    {"Right100At320KtAfter3Nm", 100.0, 0.0, 3.0, 10.0, 292.0, 0.0, 0.0},
    {"Left145At320KtAfter4Nm", -145.0, 0.0, 4.0, 10.0, 292.0, 0.0, 0.0},
    {"Right160At220Kt", 160.0, 0.0, 8.0, 12.0, 200.0, 0.0, 0.0},
    {"Left170At200Kt", -170.0, 0.0, 15.0, 15.0, 183.0, 0.0, 0.0},
    {"Right165At180KtAfter3Nm", 165.0, 0.0, 3.0, 6.0, 165.0, 0.0, 0.0},
    // Turns that end too far beside the leg after them to rejoin it on turns before its fix.
    {"Left161At283KtAfter3Nm", -161.35, -13.8, 3.53, 12.84, 283.22, 59.47, 2.52},
    {"Right133At230KtOntoA7NmLegIn28Kt", 132.96, -43.95, 12.58, 6.68, 230.06, 313.07, 27.52},
    // Sweep draws 58, 60, 66, 72, 79 and 111: the first leg runs due north, its desired track
    // exactly 000, with a turn at P too small to draw and the wind across the leg. The autopilot
    // left that leg unsteered and P was sequenced off to the side: 0.49, 0.58, 0.38, 0.73, 1.06
    // and 0.64 nm from it (allowance 0.30); in the fourth the leg to Q was left 6.79 nm before Q
    // (bound 4.67).
    {"Right100At285KtAfterANorthLegIn17KtCrosswind", 99.75, -4.31, 11.92, 5.29, 285.28, 264.94,
     16.56},
    {"Left145At221KtAfterANorthLegIn23KtWind", -144.77, 3.21, 12.58, 12.63, 221.33, 45.26, 22.96},
    {"Right100At187KtAfterANorthLegIn16KtWind", 99.81, -0.55, 6.8, 10.57, 186.68, 33.63, 16.32},
    {"Left116At247KtAfterANorthLegIn26KtCrosswind", -115.72, 3.45, 7.47, 3.46, 246.88, 252.74,
     26.37},
    {"Right100At172KtAfterANorthLegIn29KtCrosswind", 100.29, 1.44, 9.58, 12.47, 172.43, 245.15,
     29.36},
    {"Right86At276KtAfterANorthLegIn24KtCrosswind", 85.63, 0.31, 5.13, 8.49, 275.72, 269.3, 23.98},
    // Sweep draws 67, 68 and 96: a reversal onto a leg to R shorter than the turn carries the path
    // out 3.3-5.9 nm beside R and past it. Carried on from there back to the line, the path passed
    // R 3.52, 3.25 and 5.84 nm away, where LNAV sequenced it, with no turn at R to lead it; it is
    // taken back over R by a loop now, and R is sequenced within 0.01 nm of it.
    {"Right167At228KtOntoA5NmLeg", 167.22, -42.71, 7.23, 4.66, 227.64, 7.26, 24.74},
    {"Right145At232KtAfter3NmOntoA3NmLeg", 145.35, 28.02, 3.03, 3.44, 231.54, 4.25, 31.43},
    {"Left167At284KtOntoA3NmLeg", -167.41, 22.81, 4.61, 3.49, 284.2, 42.56, 15.9},
    // Sweep draws 77 and 112: turns drawn for the true airspeed with the whole wind behind (324
    // and 318 kt) began 5.41 and 5.23 nm before Q, 0.02 and 0.002 nm past the bound figured from
    // the plan's speed entry taken as a ground speed (298 and 293 kt), 0.31 and 0.28 nm inside
    // the lead of the speed they are drawn for.
    {"Right163At286KtAfter10Nm", 162.656045, -38.656952, 10.290993, 10.888022, 285.535945,
     319.862625, 12.778676},
    {"Left131At269KtAfter15Nm", -130.676759, -39.753285, 14.509496, 5.121331, 268.629004,
     289.002206, 25.022528},
    // Draws 139 and 234 of six times the wide table: the turn at Q is drawn 0.3 nm past the leg
    // to R, which the path rejoins on an S-turn. Rolled from one turn's bank into the other's at
    // the lead of a roll from wings level, the aircraft came out of it beside the leg and passed
    // R 0.35 and 0.32 nm from it (allowance 0.30).
    {"Right124At252KtAfterARightTurn", 123.978851, 43.149705, 5.537066, 7.728101, 252.407295,
     352.232344, 4.059872},
    {"Right123At271KtAfter10Nm", 123.433589, 20.966265, 10.466152, 8.728698, 270.698825, 220.810232,
     12.295443},
    // Draw 223: a reversal in a 31-kt wind drawn for 278 kt (the true airspeed with the whole
    // wind behind), flown at up to 240 kt over the ground on its drawn radius, 4.22 nm beyond the
    // next leg: the bound figured on the slower speed's radius allowed 4.09.
    {"Left164At226KtAfter3NmAndARightTurn", -163.661248, 22.117645, 3.253870, 8.553558, 225.899674,
     302.559481, 31.293776},
};

INSTANTIATE_TEST_SUITE_P(Turns, LnavTurnLeadFlightTest, testing::ValuesIn(tableRows(kTurnRows)),
                         [](const auto& info) { return info.param.name; });

// Seeded draws of the change, the turn at P, the legs, the speed and the wind.
TEST(LnavTurnLeadSweep, LeavesTheLegNearTheFixAndRollsOutOnTheNextForDrawnTurns) {
    std::mt19937 random(47011);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const SweepDrawRange draws = sweepDrawRange(3, 40);
    for (int draw = 0; draw < draws.end; ++draw) {
        const double side = uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0;
        TurnLeadRow row{"",
                        side * uniform(60.0, 170.0),
                        uniform(-45.0, 45.0),
                        uniform(3.0, 15.0),
                        uniform(3.0, 15.0),
                        uniform(165.0, 292.0),
                        uniform(0.0, 360.0),
                        uniform(0.0, 40.0)};
        if (!draws.flies(draw)) {
            continue;
        }
        char name[96];
        std::snprintf(name, sizeof name, "draw %d, %.0f kt, wind %03.0f/%.0f", draw, row.speed,
                      row.windFrom, row.windKnots);
        row.name = name;
        SCOPED_TRACE(name);
        FlightScenario flight;
        TurnAtQ turn(flight, row);
        expectSoundTurn(row, turn.fly());
    }
}

} // namespace
} // namespace tavi::test

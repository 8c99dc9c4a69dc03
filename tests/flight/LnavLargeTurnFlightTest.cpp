#include "avionics/AirData.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/TurnLead.h"
#include "navdata/GcNav.h"
#include "platform/Angles.h"
#include "support/CduFlight.h"
#include "support/CrewLevel.h"
#include "support/DrawnPath.h"
#include "support/SweepDraws.h"
#include "support/TypedRoute.h"
#include "support/VnavCrew.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tavi::test {

// A route from overhead ZZAA to ZZAE over typed fixes, flown in ALT and LNAV at an indicated
// airspeed (at most the fastest a crew flies at the altitude) and altitude, in a wind from a true
// direction, with PERFORMANCE INIT confirmed or not.
struct LargeTurnRow {
    std::string name;
    std::vector<TypedLeg> legs;
    double speed;
    double altitude;
    double windFrom;
    double windKnots;
    bool performance;
};

void PrintTo(const LargeTurnRow& row, std::ostream* out) {
    *out << row.name;
}

namespace {

using namespace cdu_key;

constexpr double kLargeTurnKnotsPerMs = 3600.0 / 1852.0;
// The smallest bank LNAV turns on above 10,000 ft, 0.85 of the autopilot's 27 degrees.
constexpr double kLeastLnavBank = 22.95;
// Required navigation performance: nautical miles from the drawn path.
constexpr double kPathTolerance = 1.0;
// Slack beyond the longest lead of a turn for the frames between readings.
constexpr double kLargeTurnLeadSlack = 0.2;
constexpr int kDeviationFrameStep = 100;
// Seconds flown on the leg to ZZAE, which rolls out of the turn at the last typed fix, unless
// ZZAE is reached before and the plan ends there.
constexpr double kLastLegSeconds = 90.0;
// Seconds between the crew's looks at the speed command on PROGRESS 2.
constexpr double kCommandScanSeconds = 10.0;

// Nautical miles: the radius of a turn at a ground speed on LNAV's least bank.
double widestRadius(double groundSpeed) {
    const double speed = groundSpeed / kLargeTurnKnotsPerMs;
    return speed * speed / (9.81 * std::tan(kLeastLnavBank * kRadiansPerDegree)) / 1852.0;
}

// What the flight showed: the farthest from the path the map drew for the active leg, and where,
// the farthest from a fix where LNAV moved on from it against the longest lead of a turn at the
// fastest ground speed flown or commanded, and VNAV's largest change of deviation in a frame. A
// crew flying slower than the speed command the CDU shows flies turns drawn for the command.
struct LargeTurnRecord {
    double offPath = 0.0;
    std::string offPathAt;
    double sequenced = 0.0;
    double sequencedBound = 0.0;
    std::string sequencedAt;
    double fastest = 0.0;
    // The fastest speed command PROGRESS 2 showed (kt), and the ground speed it makes with the
    // whole wind behind.
    double command = 0.0;
    double commandedGroundSpeed = 0.0;
    int deviationStep = 0;
    std::size_t fixesPassed = 0;
    bool arrived = false;
};

class LnavLargeTurnFlightTest : public CduFlight, public testing::WithParamInterface<LargeTurnRow> {
protected:
    // The route typed on ACTIVE FLT PLAN, PERFORMANCE INIT confirmed if the row has it, the
    // autopilot in ALT and LNAV.
    void setUp(const LargeTurnRow& row) {
        ASSERT_NO_FATAL_FAILURE(startInWindOnTypedLegs(row.legs, fixes, row.altitude, row.speed,
                                                       row.windFrom, row.windKnots));
        ASSERT_EQ(legIdents().back(), "ZZAE");
        if (row.performance) {
            ASSERT_NO_FATAL_FAILURE(confirmPerformance(static_cast<int32_t>(row.altitude)));
        }
        engageLnav();
        flight.fly(5.0, [&] { flight.holdSpeed(row.speed); });
        ASSERT_EQ(flight.fd().lateralMode(), FdLateralMode::Lnav);
    }

    LargeTurnRecord fly(const LargeTurnRow& row) {
        LargeTurnRecord record;
        const FlightPlan& plan = activeFlightPlan;
        std::size_t active = plan.activeLeg;
        int lastDeviation = fms().vnav().state.verticalDeviation;
        bool shownBefore = fms().vnav().deviationShown;
        double lastLegAt = -1.0;
        double lastScan = -kCommandScanSeconds;
        const auto now = [this] {
            return flight.simulator().simulatorSeconds();
        };
        const auto planFlown = [&plan] {
            return plan.activeLeg >= plan.legCount();
        };
        record.arrived = flight.flyUntil(
            4 * 3600.0,
            [&] {
                return lastLegAt >= 0.0 && (now() > lastLegAt + kLastLegSeconds || planFlown());
            },
            [&] {
                flight.holdSpeed(row.speed);
                const double groundSpeed = flight.aircraft().gps()->groundSpeed;
                record.fastest = std::max(record.fastest, groundSpeed);
                if (now() - lastScan >= kCommandScanSeconds) {
                    lastScan = now();
                    readSpeedCommand(row, record);
                }
                if (plan.activeLeg != active && active < plan.legCount()) {
                    const Waypoint& passed = plan.legs[active].wpt;
                    const double away = GcNav::distanceBetween(latitude(), longitude(),
                                                               passed.latitude, passed.longitude);
                    const double bound =
                        kLongestLeadInRadii *
                            widestRadius(std::max(record.fastest, record.commandedGroundSpeed)) +
                        kLargeTurnLeadSlack;
                    if (record.sequencedAt.empty() ||
                        away - bound > record.sequenced - record.sequencedBound) {
                        record.sequenced = away;
                        record.sequencedBound = bound;
                        record.sequencedAt = passed.ident;
                    }
                    // ZZAE, reached on a leg shorter than the seconds flown on it, is no typed fix:
                    // counted, a route ending 4.4 nm from it passed "8 fixes of 7".
                    record.fixesPassed += plan.activeLeg == active + 1 && !planFlown() ? 1 : 0;
                    active = plan.activeLeg;
                }
                if (active + 1 >= plan.legCount() && lastLegAt < 0.0) {
                    lastLegAt = now();
                }
                if (active < plan.legCount() && !plan.legs[active].drawnPath().empty()) {
                    const double off =
                        distanceFromDrawnPath(plan.legs[active], latitude(), longitude());
                    if (off > record.offPath) {
                        record.offPath = off;
                        record.offPathAt = plan.legs[active].wpt.ident;
                    }
                }
                // The deviation from frame to frame while the PFD's pointer shows it: unshown it
                // reads 0, and a pointer appearing 128 ft below the path 10 s before the top of
                // descent, or going with the plan's end pegged 9999 ft above it, "jumped" by that.
                const bool shown = fms().vnav().deviationShown;
                const int deviation = fms().vnav().state.verticalDeviation;
                if (shown && shownBefore) {
                    record.deviationStep =
                        std::max(record.deviationStep, std::abs(deviation - lastDeviation));
                }
                lastDeviation = deviation;
                shownBefore = shown;
            });
        return record;
    }

    void readSpeedCommand(const LargeTurnRow& row, LargeTurnRecord& record) {
        fms().pressKey(kProg);
        fms().pressKey(kNext);
        const std::optional<double> command =
            VnavCrew::speedCommandShown(CduFlight::row(2), flight.altitudeFeet());
        if (command && *command > record.command) {
            record.command = *command;
            record.commandedGroundSpeed =
                trueAirspeedFromCas(*command, flight.altitudeFeet()) + row.windKnots;
        }
    }

    void expectFlownAsDrawn(const LargeTurnRow& row, const LargeTurnRecord& record) {
        std::printf("large turns %s: %.0f kt at %.0f ft, wind %03.0f/%.0f, %s PERF INIT, up to "
                    "%.0f kt over the ground, command %.0f kt: %.2f nm from the drawn path (leg to "
                    "%s); a fix sequenced %.2f nm away (%s, bound %.2f); VNAV deviation up to %d "
                    "ft a frame\n",
                    row.name.c_str(), row.speed, row.altitude, row.windFrom, row.windKnots,
                    row.performance ? "with" : "without", record.fastest, record.command,
                    record.offPath, record.offPathAt.c_str(), record.sequenced,
                    record.sequencedAt.c_str(), record.sequencedBound, record.deviationStep);
        EXPECT_TRUE(record.arrived) << row.name;
        EXPECT_EQ(record.fixesPassed, fixes.size()) << row.name << ": every fix in turn";
        EXPECT_LE(record.offPath, kPathTolerance) << row.name;
        EXPECT_LE(record.sequenced, record.sequencedBound)
            << row.name << ": " << record.sequencedAt << " sequenced beyond a turn's longest lead";
        EXPECT_LE(record.deviationStep, kDeviationFrameStep) << row.name;
    }

    void flyRow(const LargeTurnRow& row) {
        ASSERT_NO_FATAL_FAILURE(setUp(row));
        expectFlownAsDrawn(row, fly(row));
    }
    std::vector<TypedFix> fixes;
};

// Every turn of the route is drawn where LNAV flies it and flown within a mile of the drawn path,
// and every fix is sequenced within the longest lead of a turn at the fastest ground speed flown:
// a path carried farther beside the route from fix to fix fails it.
TEST_P(LnavLargeTurnFlightTest, FliesEveryTurnWithinAMileOfTheDrawnPath) {
    flyRow(GetParam());
}

class LnavLargeTurnSweepFlightTest : public LnavLargeTurnFlightTest {};

// The same over seeded draws.
TEST_P(LnavLargeTurnSweepFlightTest, FliesEveryTurnWithinAMileOfTheDrawnPath) {
    flyRow(GetParam());
}

std::vector<LargeTurnRow> reportedRows() {
    std::vector<LargeTurnRow> rows;
    for (const bool performance : {false, true}) {
        for (const double wind : {0.0, 40.0}) {
            for (const double speed : {200.0, 250.0, 320.0}) {
                const double altitude = speed > 250.0 ? 15000.0 : 6000.0;
                std::string name = "At" + std::to_string(std::lround(speed)) + "Kt";
                name += wind > 0.0 ? "In40KtFromTheWest" : "InStillAir";
                name += performance ? "WithPerfInit" : "";
                rows.push_back({name, kSharpTurnLegs, speed, altitude, 270.0, wind, performance});
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(ReportedRoute, LnavLargeTurnFlightTest,
                         testing::ValuesIn(tableRows(atCrewSpeeds(reportedRows()))),
                         [](const auto& info) { return info.param.name; });

// Seeded draws: six typed fixes after the first, changes of 0 to 175 degrees either way, legs of
// 2 to 30 nm, 180 to 320 kt, winds up to 40 kt, PERFORMANCE INIT or not.
std::vector<LargeTurnRow> drawnRows(int count) {
    std::mt19937 random(55045);
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    std::vector<LargeTurnRow> rows;
    for (int draw = count; draw > 0; --draw) {
        LargeTurnRow row;
        row.legs.push_back({0.0, 10.0});
        for (int k = 0; k < 6; ++k) {
            const double side = uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0;
            row.legs.push_back({side * uniform(0.0, 175.0), uniform(2.0, 30.0)});
        }
        row.speed = std::round(uniform(180.0, 320.0));
        row.altitude = row.speed > 250.0 ? 15000.0 : 6000.0;
        row.windFrom = std::round(uniform(0.0, 360.0));
        row.windKnots = std::round(uniform(0.0, 40.0));
        row.performance = uniform(0.0, 1.0) < 0.5;
        row.name = "Draw" + std::to_string(rows.size());
        rows.push_back(row);
    }
    return rows;
}

std::vector<LargeTurnRow> sweepRows() {
    const SweepDrawRange draws = sweepDrawRange(3, 30);
    std::vector<LargeTurnRow> rows = drawnRows(draws.end);
    rows.erase(rows.begin(), rows.begin() + draws.first);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Sweep, LnavLargeTurnSweepFlightTest,
                         testing::ValuesIn(atCrewSpeeds(sweepRows())),
                         [](const auto& info) { return info.param.name; });

// Wide draws flown in every run: a turn ending beside the leg before the last with no room to
// rejoin it, passed 19 nm from its fix at 375 kt over the ground (draw 3); a late turn ending on
// a 2-nm leg past its fix (draw 9, 240 kt with PERF INIT); and a rejoin with no room at 30
// degrees before the next turn at 400 kt over the ground, whose next fix then lies behind the
// turn onto its leg (draw 10); a turn onto the short last leg that ends beside it with no room to
// rejoin it, left undrawn at the fix and flown 3.5 nm from the path when its leg was laid out
// for 261 kt instead of 217 (draw 14); a turn onto a short leg ending 0.22 nm beside it before
// a turn out the other way, begun beside the leg after the wings roll over: drawn back onto the
// leg and out again at a corner of 116 degrees, it was flown 1.53 nm off the path (draw 36); a
// small turn drawn wholly on a short leg after a turn of 157 degrees, ending beside the next leg
// 8.7 nm before its fix, where the turn out began at once and passed that fix 6.84 nm away
// against 4.95 allowed (draw 62); a crew holding 185 kt in a 37-kt wind against the 240 kt the
// CDU commands, whose first turn of 150 degrees, drawn for the command, was passed 2.81 nm from
// its fix where the lead at the fastest ground speed flown till then allowed 2.28 (draw 73); a
// last typed fix 4.4 nm from ZZAE, reached in the seconds flown on its leg, where the plan ends
// with VNAV's pointer pegged above the path (draw 90, with PERF INIT); a reversal at 400 kt over
// the ground onto a 3-nm leg, the turn carried on to its end 9.3 nm past that leg's fix and the
// turn onto the leg after that begun there, 12.2 nm from its fix (draw 161); a crew settling on
// its own 284 kt right after PERF INIT, whose next leg, laid out for VNAV's 240 and made active
// before the next prediction laid it out again, had its turn out flown 1.05 nm outside (draw
// 129); and a crew holding 320 kt against VNAV's 240 whose turn, at the minute's prediction
// before VNAV's command had stood its minute, was drawn again for 240 and passed 1.28 nm from the
// aircraft (draw 174). Past the wider table: a crew at 307 kt after PERF INIT whose sequenced
// reversal kept its turn out drawn for VNAV's slower speed (the turn in, carried on round its
// circle, taken for a moved one), and whose last fix, left inside the turn onto the last leg, was
// passed 1.18 nm beside it (draw 113).
std::vector<LargeTurnRow> lateTurnRows() {
    const std::vector<LargeTurnRow> draws = drawnRows(175);
    return {draws[3],  draws[9],  draws[10],  draws[14],  draws[36],  draws[62],
            draws[73], draws[90], draws[113], draws[129], draws[161], draws[174]};
}

INSTANTIATE_TEST_SUITE_P(LateTurns, LnavLargeTurnFlightTest,
                         testing::ValuesIn(tableRows(atCrewSpeeds(lateTurnRows()))),
                         [](const auto& info) { return info.param.name; });

// Legs of 15 and 30 nm at FL340 in a 60-kt wind with PERF INIT, turns of 8-11 nm radius: the
// turn of 100 degrees begun over the second fix ends 25 nm before the third, beside its leg with
// no room to rejoin it, and the straight leg after it ends in a turn of 149 degrees begun its
// bounded lead before its fix. Carried on beside the third leg into the last one's turn, the path
// passed the third and fourth fixes 25.5 and 28.3 nm away, where LNAV sequenced them.
std::vector<LargeTurnRow> earlySequencingRows() {
    const std::vector<TypedLeg> legs{{0.0, 15.0}, {-120.0, 30.0}, {100.0, 30.0}, {0.0, 15.0}};
    return {{"TurnOf149DegreesAtFL340In60Kt", legs, 260.0, 34000.0, 270.0, 60.0, true}};
}

INSTANTIATE_TEST_SUITE_P(EarlySequencing, LnavLargeTurnFlightTest,
                         testing::ValuesIn(earlySequencingRows()),
                         [](const auto& info) { return info.param.name; });

// Two reversals at FL250, 473 kt true (315 kt indicated) in a 77-kt wind, without PERF INIT: the
// turn of 171 degrees onto *LL07's leg ends 17.8 nm from that fix, inside the turn's circle, and
// the turn back to head for it is one of 300 degrees. Left beside the fix, the path passed it
// 17.15 nm away against 16.94 allowed, where LNAV sequenced it; on an earlier layout the leg
// after the second reversal was one piece of no length, sequenced 27 nm from its fix, and LNAV
// circled beside it for hours.
std::vector<LargeTurnRow> reversalRows() {
    return {{"TwoReversalsAtFL250In77Kt", kReversalLegs, 315.0, 25000.0, 294.0, 77.0, false}};
}

INSTANTIATE_TEST_SUITE_P(Reversals, LnavLargeTurnFlightTest,
                         testing::ValuesIn(atCrewSpeeds(reversalRows())),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tavi::test

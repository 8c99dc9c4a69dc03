#include "fms/OffPathToFix.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace tavi {
namespace {

constexpr double kNmPerLatitudeDegree = 60.0;
constexpr double kMeasureSeconds = 0.5;
constexpr double kProgressReadSeconds = 4.0;
// Nautical miles a second at 300 kt over the ground.
constexpr double kAwayGroundSpeed = 300.0 / 3600.0;

// An aircraft in HDG turning away from the path, flying north at 300 kt: from 0.2 nm off the
// path its cross-track grows by `crossRate` nm a second to a mile and a half, while the path's
// measure and the straight line to the fix move by their rates, from where they start (nm), down
// to the fix.
struct TurnAway {
    const char* name;
    double path;
    double straight;
    double pathRate;
    double straightRate;
    double crossRate;
};

struct AwaySample {
    double off = 0.0;
    double path = 0.0;
    double straight = 0.0;
    double reading = 0.0;
};

// Read every frame, as the FMS measures the route position, and sampled as the crew reads
// PROGRESS.
std::vector<AwaySample> flyAway(const TurnAway& row, double seconds) {
    OffPathToFix toFix;
    std::vector<AwaySample> samples;
    for (double t = 0.0; t <= seconds; t += kMeasureSeconds) {
        AwaySample now;
        now.off = std::min(0.2 + row.crossRate * t, 1.5);
        now.path = std::max(row.path + row.pathRate * t, 0.0);
        now.straight = std::max(row.straight + row.straightRate * t, 0.0);
        const double share = std::clamp((now.off - 0.3) / 0.7, 0.0, 1.0);
        now.reading = toFix.reading(
            {3, kAwayGroundSpeed * t / kNmPerLatitudeDegree, 8.0, now.path, now.straight, share});
        if (std::fmod(t, kProgressReadSeconds) == 0.0) {
            samples.push_back(now);
        }
    }
    return samples;
}

const std::vector<TurnAway> kTurnsAway{
    {"flying away from a path that loops back round to the fix", 18.0, 14.0, 0.02, 0.06, 0.05},
    {"flying away square to the path, the straight line the shorter", 15.0, 13.5, 0.005, 0.03,
     0.08},
    {"turned away from a fix ahead, still closing on it", 6.0, 6.8, -0.06, -0.02, 0.04},
    {"turned away steeply near the fix ahead", 2.0, 2.6, -0.02, -0.01, 0.07},
    {"flying away from a path whose straight line is the longer", 9.0, 10.5, 0.04, 0.07, 0.06},
    {"flying on along the path's direction, turned away from the fix", 15.94, 14.89, -0.05, 0.04,
     0.08},
    {"turned back towards the fix from a path that loops away from it", 10.0, 12.0, 0.03, -0.05,
     0.06},
};

// From each sample to the next where `way` gives a measure's move (0 for none), the reading moves
// that way.
void expectReadingMovesTheWay(
    const std::vector<AwaySample>& samples,
    const std::function<double(const AwaySample&, const AwaySample&)>& way) {
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const AwaySample& before = samples[i - 1];
        const AwaySample& now = samples[i];
        const double move = way(before, now);
        if (move == 0.0) {
            continue;
        }
        EXPECT_GT((now.reading - before.reading) * move, 0.0)
            << "reading " << before.reading << " then " << now.reading << " at " << now.off
            << " nm off";
    }
}

// Where the path's measure and the straight line both grow, or both shrink, from one reading
// to the next, the TO line moves the same way: a share that followed the cross-track alone went
// over to the smaller measure faster than both grew, and the line stood still or went back.
TEST(OffPathToFix, MovesTheWayBothMeasuresMoveAcrossTheBand) {
    for (const TurnAway& row : kTurnsAway) {
        SCOPED_TRACE(row.name);
        expectReadingMovesTheWay(
            flyAway(row, 60.0), [](const AwaySample& before, const AwaySample& now) {
                const double pathMove = now.path - before.path;
                return pathMove * (now.straight - before.straight) > 0.0 ? pathMove : 0.0;
            });
    }
}

// Past the band's start the line moves the way the straight line to the fix moves, and a crew
// reading it 20 s apart sees it move where that line moved over half a mile. Where the path's
// measure and the straight line move apart, a reading that went over from one to the other dipped
// and came back: two readings either side of the dip stood within 0.05 nm of each other.
TEST(OffPathToFix, PastTheBandsStartMovesTheWayTheStraightLineMoves) {
    constexpr std::size_t kCrewReadingSamples = 5;
    for (const TurnAway& row : kTurnsAway) {
        SCOPED_TRACE(row.name);
        const std::vector<AwaySample> samples = flyAway(row, 120.0);
        expectReadingMovesTheWay(samples, [](const AwaySample& before, const AwaySample& now) {
            return before.off > 0.3 ? now.straight - before.straight : 0.0;
        });
        for (std::size_t i = kCrewReadingSamples; i < samples.size(); ++i) {
            const AwaySample& before = samples[i - kCrewReadingSamples];
            const AwaySample& now = samples[i];
            if (before.off <= 0.3 || std::fabs(now.straight - before.straight) <= 0.5) {
                continue;
            }
            EXPECT_GE(std::fabs(now.reading - before.reading), 0.05)
                << "reading " << before.reading << " then " << now.reading << " at " << now.off
                << " nm off";
        }
    }
}

// On the path the line is the path's measure; from there it goes over without a jump, and a
// while beyond the mile it is the straight line to the fix.
TEST(OffPathToFix, GoesOverFromThePathsMeasureToTheStraightLineWithoutAJump) {
    for (const TurnAway& row : kTurnsAway) {
        SCOPED_TRACE(row.name);
        const std::vector<AwaySample> samples = flyAway(row, 600.0);
        ASSERT_FALSE(samples.empty());
        EXPECT_DOUBLE_EQ(samples.front().reading, samples.front().path);
        for (std::size_t i = 1; i < samples.size(); ++i) {
            const double measuresMoved = std::fabs(samples[i].path - samples[i - 1].path) +
                                         std::fabs(samples[i].straight - samples[i - 1].straight);
            const double flownAcross = kAwayGroundSpeed * kProgressReadSeconds / 0.7;
            const double gap = std::fabs(samples[i].straight - samples[i].path);
            EXPECT_LE(std::fabs(samples[i].reading - samples[i - 1].reading),
                      measuresMoved + flownAcross * gap + 1e-9)
                << "at " << samples[i].off << " nm off";
        }
        EXPECT_NEAR(samples.back().reading, samples.back().straight, 1e-9);
    }
}

// Back on the path the line is the path's measure again, gone back over as it went out.
TEST(OffPathToFix, BackOnThePathReadsThePathsMeasure) {
    OffPathToFix toFix;
    double reading = 0.0;
    for (int frame = 0; frame < 240; ++frame) {
        const double t = frame * kMeasureSeconds;
        const double off =
            frame < 120 ? std::min(0.2 + 0.05 * t, 1.2) : std::max(3.2 - 0.05 * t, 0.0);
        const double share = std::clamp((off - 0.3) / 0.7, 0.0, 1.0);
        const double path = 12.0 - 0.08 * t;
        const double straight = path + 0.4 * off;
        const double before = reading;
        reading = toFix.reading(
            {1, kAwayGroundSpeed * t / kNmPerLatitudeDegree, 8.0, path, straight, share});
        if (frame > 0) {
            EXPECT_LT(reading, before) << "both shrink at " << off << " nm off";
        }
    }
    EXPECT_DOUBLE_EQ(reading, 12.0 - 0.08 * 239 * kMeasureSeconds);
}

} // namespace
} // namespace tavi

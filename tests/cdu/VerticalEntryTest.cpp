/*
 * Checks that applyVerticalEntry reads a typed vertical entry into a LegConstraints record and
 * picks the leg's phase from where the leg sits in the plan. The accepted forms are an angle over
 * an altitude, a speed, a Mach number, an altitude with an optional A or B suffix, and their slash
 * pairs. A refused entry leaves the record as it was. A path angle or a phase word is taken only
 * once the record holds an altitude.
 */
#include "cdu/pages/VerticalEntry.h"

#include "cdu/FmsParser.h"
#include "fms/LegConstraints.h"

#include <gtest/gtest.h>
#include <string>

namespace tavi {
namespace {

// A leg in the second half of a ten-leg plan, or in its first half.
constexpr VerticalEntryLeg kLateLeg{8, 10, false};
constexpr VerticalEntryLeg kEarlyLeg{2, 10, false};

// FL240 reads as 24000 feet. A suffix makes the altitude at or above, B makes it at or below, and
// no suffix makes it an "at" altitude. With an altitude, the leg at 2 of 10 climbs and the leg at
// 8 of 10 descends, except that "3.0/12000" descends on the early leg too. Entries with no
// altitude get no phase and no altitude kind.
TEST(VerticalEntry, EachFormSetsItsFieldsAndThePhase) {
    const struct {
        const char* entry;
        VerticalEntryLeg leg;
        int32_t speed;
        float mach;
        int32_t altitude;
        uint32_t kind;
        float angle;
        bool angleEntered;
        uint32_t phase;
    } cases[] = {
        {"3.0/12000", kEarlyLeg, 0, 0.0f, 12000, kAltitudeAt, 3.0f, true, kPhaseDescent},
        {"/FL240A", kEarlyLeg, 0, 0.0f, 24000, kAltitudeAtOrAbove, 0.0f, false, kPhaseClimb},
        {"/FL240A", kLateLeg, 0, 0.0f, 24000, kAltitudeAtOrAbove, 0.0f, false, kPhaseDescent},
        {"250/FL100B", kLateLeg, 250, 0.0f, 10000, kAltitudeAtOrBelow, 0.0f, false, kPhaseDescent},
        {"250/", kEarlyLeg, 250, 0.0f, 0, 0, 0.0f, false, kPhaseNone},
        {".78/FL300", kEarlyLeg, 0, 0.78f, 30000, kAltitudeAt, 0.0f, false, kPhaseClimb},
        {"8000", kEarlyLeg, 0, 0.0f, 8000, kAltitudeAt, 0.0f, false, kPhaseClimb},
        {"250/.78", kEarlyLeg, 250, 0.78f, 0, 0, 0.0f, false, kPhaseNone},
        {"280", kEarlyLeg, 280, 0.0f, 0, 0, 0.0f, false, kPhaseNone},
    };
    // The record holds the angle only where one was typed: the FMS's own is no entry.
    for (const auto& c : cases) {
        // A fresh record for each case, so that no field carries over from an earlier row.
        LegConstraints k;
        ASSERT_TRUE(applyVerticalEntry(c.entry, k, c.leg)) << c.entry;
        EXPECT_EQ(k.speed, c.speed) << c.entry;
        EXPECT_FLOAT_EQ(k.mach, c.mach) << c.entry;
        EXPECT_EQ(k.altitude, c.altitude) << c.entry;
        EXPECT_EQ(k.kind, c.kind) << c.entry;
        EXPECT_FLOAT_EQ(k.pathAngle, c.angle) << c.entry;
        EXPECT_EQ(k.pathAngleEntered, c.angleEntered) << c.entry;
        EXPECT_EQ(k.phase, c.phase) << c.entry;
    }
}

TEST(VerticalEntry, AngleAndPhaseNeedAnAltitudeAndRefusalsChangeNothing) {
    LegConstraints k;
    // "CLB" and "3.5" fail here only because the record has no altitude yet. The same two entries
    // are accepted further down once one is set.
    for (const char* refused : {"CLB", "3.5", "FL240X", "250/FL100/", "500/FL100", "ABC", ""}) {
        EXPECT_FALSE(applyVerticalEntry(refused, k, kLateLeg)) << refused;
        EXPECT_EQ(k.altitude, 0) << refused;
        EXPECT_FALSE(k.hasAltitude) << refused;
        EXPECT_EQ(k.speed, 0) << refused;
    }
    // The same record now holds FL200, so the angle and the phase word apply on top of it.
    ASSERT_TRUE(applyVerticalEntry("FL200", k, kLateLeg));
    ASSERT_TRUE(applyVerticalEntry("3.5", k, kLateLeg));
    EXPECT_FLOAT_EQ(k.pathAngle, 3.5f);
    EXPECT_TRUE(k.pathAngleEntered);
    ASSERT_TRUE(applyVerticalEntry("CLB", k, kLateLeg));
    EXPECT_EQ(k.phase, kPhaseClimb);
    // The missed-approach flag is set on a leg at the same place as kLateLeg, which otherwise
    // descends. Here the altitude alone gives a climb.
    const VerticalEntryLeg missed{8, 10, true};
    LegConstraints climb;
    ASSERT_TRUE(applyVerticalEntry("5000", climb, missed));
    EXPECT_EQ(climb.phase, kPhaseClimb) << "a missed approach climbs";
}

} // namespace
} // namespace tavi

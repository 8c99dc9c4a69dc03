/*
 * Tests the angle helpers: normalize360 and normalize180 in double and float, the shortest signed
 * turn between two directions, the weighted blend of a pair, and the degree/radian factors. The
 * cases cover the ends of each range, negative zero, tiny negatives, exact multiples of 360 far
 * beyond float range, and NaN and infinities, which all come out as 0.
 */
#include "platform/Angles.h"

#include "support/NonFiniteValues.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tavi {
namespace {

using test::kInfinity;
using test::kNaN;

struct AngleCase {
    double degrees;
    double expected;
};

class Normalize360 : public testing::TestWithParam<AngleCase> {};

TEST_P(Normalize360, BringsIntoZeroTo360) {
    const double result = normalize360(GetParam().degrees);
    EXPECT_DOUBLE_EQ(result, GetParam().expected);
    // The sign check rejects a negative zero, for instance from -0.0 or from -1e-20.
    EXPECT_FALSE(std::signbit(result));
}

// -370 gives 350 and 725 gives 5. A tiny negative such as -1e-20 gives 0, not a value at 360. -450
// times 2^900 is a multiple of 360, because 90 times 2^900 already is, so it gives 0.
INSTANTIATE_TEST_SUITE_P(
    Angles, Normalize360,
    testing::Values(AngleCase{-720.0, 0.0}, AngleCase{360.0, 0.0}, AngleCase{-10.0, 350.0},
                    AngleCase{0.0, 0.0}, AngleCase{-0.0, 0.0}, AngleCase{359.5, 359.5},
                    AngleCase{725.0, 5.0}, AngleCase{-370.0, 350.0}, AngleCase{-1e-20, 0.0},
                    AngleCase{std::ldexp(360.0, 900), 0.0},
                    AngleCase{std::ldexp(-360.0, 900) - std::ldexp(90.0, 900), 0.0},
                    AngleCase{kNaN, 0.0}, AngleCase{kInfinity, 0.0}, AngleCase{-kInfinity, 0.0}));

class Normalize180 : public testing::TestWithParam<AngleCase> {};

// In double and in single precision alike.
TEST_P(Normalize180, BringsIntoMinus180To180) {
    EXPECT_DOUBLE_EQ(normalize180(GetParam().degrees), GetParam().expected);
    EXPECT_FLOAT_EQ(normalize180Float(static_cast<float>(GetParam().degrees)),
                    static_cast<float>(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Angles, Normalize180,
    testing::Values(AngleCase{540.0, 180.0}, AngleCase{-180.0, 180.0}, AngleCase{180.0, 180.0},
                    AngleCase{-540.0, 180.0}, AngleCase{190.0, -170.0}, AngleCase{-190.0, 170.0},
                    AngleCase{-179.5, -179.5}, AngleCase{360.0, 0.0}, AngleCase{721.0, 1.0},
                    AngleCase{-1e-20, -1e-20}, AngleCase{std::ldexp(-360.0, 900), 0.0},
                    AngleCase{kNaN, 0.0}, AngleCase{kInfinity, 0.0}, AngleCase{-kInfinity, 0.0}));

TEST(AnglesTest, HugeAnglesEndInRange) {
    // For magnitudes this large only the range is checked, not the exact remainder.
    for (double degrees : {1e300, -1e300, 1.7e308, -1.7e308, 123456789012.375}) {
        SCOPED_TRACE(degrees);
        const double full = normalize360(degrees);
        EXPECT_GE(full, 0.0);
        EXPECT_LT(full, 360.0);
        const double half = normalize180(degrees);
        EXPECT_GT(half, -180.0);
        EXPECT_LE(half, 180.0);
    }
}

// The signed turn from one direction to the other, the shorter way; none from or to a
// direction that is not a number.
TEST(AnglesTest, AngleDifferenceIsTheShorterTurn) {
    // 350 to 10 is +20 across north, and the reverse is -20. A half turn comes out as +180,
    // whether from 90 to 270 or from 0 to -180. A start of 720 counts as 0.
    const struct {
        float from;
        float to;
        float turn;
    } turns[] = {{350.0f, 10.0f, 20.0f},
                 {10.0f, 350.0f, -20.0f},
                 {90.0f, 270.0f, 180.0f},
                 {-170.0f, 170.0f, -20.0f},
                 {720.0f, 45.0f, 45.0f},
                 {0.0f, -180.0f, 180.0f},
                 {static_cast<float>(kNaN), 90.0f, 0.0f},
                 {90.0f, static_cast<float>(kInfinity), 0.0f}};
    for (const auto& t : turns) {
        EXPECT_FLOAT_EQ(angleDifference(t.from, t.to), t.turn) << t.from << " to " << t.to;
    }
}

struct BlendCase {
    float a;
    float b;
    float w;
    float expected;
};

class BlendPair : public testing::TestWithParam<BlendCase> {};

// Both readings become w a + (1 - w) b, whichever of the two is the larger.
TEST_P(BlendPair, SetsBothToTheWeightedBlend) {
    // 10 and 20 at 0.25 give 0.25·10 + 0.75·20 = 17.5.
    const BlendCase& c = GetParam();
    float a = c.a;
    float b = c.b;
    blendPair(a, b, c.w);
    EXPECT_FLOAT_EQ(a, c.expected);
    EXPECT_FLOAT_EQ(b, c.expected);

    // The same pair is swapped with the weight flipped to 1 - w, and must give the same blend.
    float swappedA = c.b;
    float swappedB = c.a;
    blendPair(swappedA, swappedB, 1.0f - c.w);
    EXPECT_FLOAT_EQ(swappedA, c.expected);
    EXPECT_FLOAT_EQ(swappedB, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, BlendPair,
                         testing::Values(BlendCase{10.0f, 20.0f, 0.25f, 17.5f},
                                         BlendCase{20.0f, 10.0f, 0.25f, 12.5f},
                                         BlendCase{5.0f, 5.0f, 0.3f, 5.0f},
                                         BlendCase{-4.0f, 8.0f, 0.5f, 2.0f},
                                         BlendCase{8.0f, -4.0f, 0.1f, -2.8f}));

// The conversions and the factors name the same angle: a half turn is pi, a radian about
// 57.3 degrees, in double and in float.
TEST(AngleConversion, FactorsAndConversionsAgree) {
    // 180 degrees and pi must convert to each other exactly, not only to within rounding.
    EXPECT_EQ(toRadians(180.0), kPi);
    EXPECT_EQ(toDegrees(kPi), 180.0);
    EXPECT_DOUBLE_EQ(toRadians(-90.0), -90.0 * kRadiansPerDegree);
    EXPECT_DOUBLE_EQ(toDegrees(1.0), kDegreesPerRadian);
    EXPECT_NEAR(kDegreesPerRadian, 57.2958, 1e-4);
    EXPECT_FLOAT_EQ(kRadiansPerDegreeFloat * kDegreesPerRadianFloat, 1.0f);
    EXPECT_FLOAT_EQ(kDegreesPerRadianFloat, 57.29578f);
}

} // namespace
} // namespace tavi

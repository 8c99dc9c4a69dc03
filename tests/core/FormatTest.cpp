#include "core/Format.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tavi {
namespace {

// Texts of every length come out whole, those that fill the working line and run past it
// included.
TEST(FormatTest, TextsOfEveryLengthComeOutWhole) {
    for (const std::size_t length : {0u, 1u, 254u, 255u, 256u, 257u, 1000u}) {
        const std::string filler(length, 'x');
        EXPECT_EQ(format("%s", filler.c_str()), filler) << length;
        EXPECT_EQ(format("%s|%02d", filler.c_str(), 7), filler + "|07") << length;
    }
}

// The digits written straight read as the C library writes them, the numbers of more than two
// digits and the negative ones included.
TEST(FormatTest, TwoDigitsReadAsTheCLibraryWritesThem) {
    for (const int value : {-123, -5, 0, 7, 10, 42, 99, 100, 2026, 2147483647}) {
        std::string text = "at ";
        appendTwoDigits(text, value);
        EXPECT_EQ(text, format("at %02d", value)) << value;
    }
}

// The printf pattern of a fill, for a width and a precision given as arguments.
const char* fixedPattern(Fill fill) {
    switch (fill) {
    case Fill::SpacesBefore:
        return "%*.*f";
    case Fill::SpacesAfter:
        return "%-*.*f";
    case Fill::Zeros:
        return "%0*.*f";
    }
    return "";
}

std::vector<double> numbersToWrite() {
    using Limits = std::numeric_limits<double>;
    std::vector<double> numbers = {
        // Halves that round to even, and decimal halves that lie either side in binary.
        0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.25, 0.05, 0.15, 0.35, -0.004,
        // The edges the pages switch formats at.
        99.95, 99.94999999999999, 999.95, 0.995, 359.5, 1e15 + 0.5, 123456789.987654321,
        Limits::max(), -Limits::max(), Limits::min(), Limits::denorm_min(), 1e300,
        Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity()};
    std::mt19937_64 draws(20261214);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int scale = -3; scale <= 7; ++scale) {
        for (int i = 0; i < 40; ++i) {
            numbers.push_back(unit(draws) * std::pow(10.0, scale));
        }
    }
    return numbers;
}

// Written straight, a number reads as the C library writes it for every fill, width and
// precision, rounding ties, signed zeros, the infinities and NaN included; so do precisions that
// run the largest numbers past any working line.
TEST(FormatTest, FixedNumbersReadAsTheCLibraryWritesThem) {
    for (const double number : numbersToWrite()) {
        for (const Fill fill : {Fill::SpacesBefore, Fill::SpacesAfter, Fill::Zeros}) {
            for (const int width : {0, 1, 3, 5, 8}) {
                for (const int precision : {0, 1, 2, 3, 17, 60}) {
                    ASSERT_EQ(fixedText(number, precision, width, fill),
                              format(fixedPattern(fill), width, precision, number))
                        << number << " width " << width << " precision " << precision;
                }
            }
        }
    }
}

// Whole numbers, in decimal and in the radios' hex, read as the C library writes them.
TEST(FormatTest, WholeNumbersReadAsTheCLibraryWritesThem) {
    const int64_t numbers[] = {0,    7,     -7,        42,        -42,       999,
                               1000, -1000, INT32_MIN, INT32_MAX, INT64_MIN, INT64_MAX};
    const uint32_t hexNumbers[] = {0, 7, 0xa, 0xff, 0x118, 0x1200, 0x7fffffff, 0xffffffff};
    const struct {
        Fill fill;
        const char* decimal;
        const char* hex;
    } fills[] = {{Fill::SpacesBefore, "%*lld", "%*x"},
                 {Fill::SpacesAfter, "%-*lld", "%-*x"},
                 {Fill::Zeros, "%0*lld", "%0*x"}};
    for (const auto& fill : fills) {
        for (const int width : {0, 1, 3, 4, 8, 12}) {
            for (const int64_t number : numbers) {
                EXPECT_EQ(integerText(number, width, fill.fill),
                          format(fill.decimal, width, static_cast<long long>(number)))
                    << number << " width " << width;
            }
            for (const uint32_t number : hexNumbers) {
                EXPECT_EQ(hexText(number, width, fill.fill), format(fill.hex, width, number))
                    << std::hex << number << " width " << width;
            }
        }
    }
}

} // namespace
} // namespace tavi

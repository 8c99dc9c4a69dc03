#include "core/Format.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace
} // namespace tavi

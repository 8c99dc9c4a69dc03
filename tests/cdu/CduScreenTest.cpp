/*
 * Checks CduScreen, a grid of rows of 24 cells, each holding a character, a colour, a reverse flag
 * and a large flag. putText and putTextRight write decoded UTF-8 from a column, and drawTitle,
 * drawPageNumber and the two prompt methods place text at fixed spots. The fixture's shown helper
 * turns a row into UTF-32 with blanks made visible as dots, so whole rows can be compared in one
 * expression. Clipping cases run as parameters and require every row other than the expected one
 * to stay blank.
 */
#include "cdu/CduScreen.h"

#include <gtest/gtest.h>
#include <string>

namespace tavi {
namespace {

class CduScreenTest : public ::testing::Test {
protected:
    // The row's characters with every blank shown as ".".
    std::u32string shown(int32_t row) const {
        std::u32string text = screen.rowText(row);
        for (char32_t& character : text) {
            if (character == U' ') {
                character = U'.';
            }
        }
        return text;
    }

    // Compares the characters only, so a row of blanks in any colour or font still counts as
    // blank.
    bool rowIsBlank(int32_t row) const { return shown(row) == std::u32string(24, U'.'); }

    CduScreen screen;
};

TEST_F(CduScreenTest, StartsAndClearsToBlackLargeSpaces) {
    // A fresh cell and a cleared cell are a black large space.
    const CduCell blank{U' ', CduColour::Black, false, true};
    EXPECT_EQ(screen.cell(4, 7), blank);
    screen.putText(3, 0, "ABC", CduColour::Green, false, true);
    screen.clear();
    for (int32_t row = 0; row < CduScreen::kRows; ++row) {
        for (int32_t column = 0; column < CduScreen::kColumns; ++column) {
            ASSERT_EQ(screen.cell(row, column), blank) << row << "," << column;
        }
    }
}

TEST_F(CduScreenTest, PutTextSetsEveryFieldOfItsCells) {
    // putText's last two arguments reach the cell in the opposite order: false, true gives a cell
    // whose reverse field is true and whose large field is false.
    screen.putText(2, 5, "N45°", CduColour::Magenta, false, true);
    EXPECT_EQ(shown(2), U".....N45°...............");
    EXPECT_EQ(screen.cell(2, 8), (CduCell{U'°', CduColour::Magenta, true, false}));
    // The cell after the text equals a default CduCell, which by the first test must be the same
    // black large space.
    EXPECT_EQ(screen.cell(2, 9), CduCell{});
}

struct ClipCase {
    const char* name;
    bool rightAligned;
    int32_t row;
    int32_t column;
    const char* text;
    // An expected row of -1 matches no row, so every row must stay blank.
    int32_t expectedRow;
    std::u32string expected;
};

class CduScreenClipping : public CduScreenTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(CduScreenClipping, WritesOnlyInsideTheScreen) {
    const ClipCase& c = GetParam();
    if (c.rightAligned) {
        // For putTextRight the column is one past the last cell written: column 24 ends the text
        // in the last column.
        screen.putTextRight(c.row, c.column, c.text, CduColour::White, true, false);
    } else {
        screen.putText(c.row, c.column, c.text, CduColour::White, true, false);
    }
    for (int32_t row = 0; row < CduScreen::kRows; ++row) {
        if (row == c.expectedRow) {
            EXPECT_EQ(shown(row), c.expected) << row;
        } else {
            EXPECT_TRUE(rowIsBlank(row)) << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CduScreenClipping,
    ::testing::Values(
        ClipCase{"CutAtTheRightEdge", false, 8, 20, "ABCDEFG", 8, U"....................ABCD"},
        ClipCase{"RowBelowTheScreen", false, 9, 0, "ABC", -1, U""},
        ClipCase{"RowAboveTheScreen", false, -1, 0, "ABC", -1, U""},
        ClipCase{"NegativeStartWritesNothing", false, 1, -1, "ABC", -1, U""},
        ClipCase{"EmptyText", false, 1, 0, "", -1, U""},
        ClipCase{"RightAgainstTheLastColumn", true, 3, 24, "XYZ", 3, U".....................XYZ"},
        ClipCase{"RightInTheMiddle", true, 3, 10, "XYZ", 3, U".......XYZ.............."},
        ClipCase{"RightLongerThanItsEnd", true, 3, 2, "XYZ", -1, U""},
        ClipCase{"RightFillingTheRow", true, 0, 24, "ABCDEFGHIJKLMNOPQRSTUVWX", 0,
                 U"ABCDEFGHIJKLMNOPQRSTUVWX"},
        // Aligned by the characters shown, not the bytes that spell them.
        ClipCase{"RightWithTwoByteCharacters", true, 2, 24, "45°N↑", 2,
                 U"...................45°N↑"},
        ClipCase{"RightWithAMalformedByte", true, 2, 24, "A\xC3", 2,
                 U"......................A\uFFFD"},
        ClipCase{"RightFillingTheRowWithTwoByteCharacters", true, 4, 24, "°°°°°°°°°°°°°°°°°°°°°°°°",
                 4, U"°°°°°°°°°°°°°°°°°°°°°°°°"},
        ClipCase{"RightOneCharacterTooLong", true, 4, 24, "°°°°°°°°°°°°°°°°°°°°°°°°°", -1, U""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CduScreenTest, TitleIsCentredWhiteAndLarge) {
    // Centring starts at (24 - length) / 2 rounded down: 5 characters start at column 9 and 4 at
    // column 10.
    screen.drawTitle("ABCDE");
    EXPECT_EQ(shown(0), U".........ABCDE..........");
    EXPECT_EQ(screen.cell(0, 9), (CduCell{U'A', CduColour::White, false, true}));
    screen.clear();
    screen.drawTitle("ABCD");
    EXPECT_EQ(shown(0), U"..........ABCD..........");
}

TEST_F(CduScreenTest, TitleWiderThanTheScreenIsNotShown) {
    // A 25-character title does not fit and is dropped whole rather than cut.
    screen.drawTitle("ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_TRUE(rowIsBlank(0));
}

// 24 characters in 48 bytes fill the title line exactly.
TEST_F(CduScreenTest, TitleIsMeasuredInCharacters) {
    screen.drawTitle("°°°°°°°°°°°°°°°°°°°°°°°°");
    EXPECT_EQ(shown(0), U"°°°°°°°°°°°°°°°°°°°°°°°°");
    screen.clear();
    screen.drawTitle("ABC°");
    EXPECT_EQ(shown(0), U"..........ABC°..........");
}

TEST_F(CduScreenTest, PageNumberSitsAtTheRightEndInTheSmallFont) {
    // "1/2" ends in the last column, at columns 21 to 23.
    screen.drawPageNumber(1, 2);
    EXPECT_EQ(shown(0), U".....................1/2");
    for (int32_t column = 21; column < 24; ++column) {
        EXPECT_EQ(screen.cell(0, column).colour, CduColour::White);
        EXPECT_FALSE(screen.cell(0, column).large);
    }
}

TEST_F(CduScreenTest, PromptsCarryTheirArrowsOnTheScreenEdges) {
    screen.drawLeftPrompt("ABC", false, 7);
    // A right prompt is drawn in reverse video when its flag is true; its eight letters and arrow
    // take columns 15 to 23.
    screen.drawRightPrompt("DEFGHIJK", true, 7);
    EXPECT_EQ(shown(7), U"◄ABC...........DEFGHIJK►");
    EXPECT_EQ(screen.cell(7, 0), (CduCell{U'◄', CduColour::White, false, false}));
    EXPECT_FALSE(screen.cell(7, 3).reverse);
    for (int32_t column = 15; column < 24; ++column) {
        EXPECT_EQ(screen.cell(7, column).colour, CduColour::White);
        EXPECT_TRUE(screen.cell(7, column).reverse) << column;
        EXPECT_FALSE(screen.cell(7, column).large) << column;
    }
}

// A right prompt whose text and arrow do not fit shows nothing; a left one is cut at the edge.
TEST_F(CduScreenTest, PromptsLongerThanTheRow) {
    // 24 characters plus the arrow need 25 cells, so nothing is shown; one character fewer fits
    // exactly.
    screen.drawRightPrompt("ABCDEFGHIJKLMNOPQRSTUVW°", false, 5);
    EXPECT_TRUE(rowIsBlank(5));
    screen.drawRightPrompt("ABCDEFGHIJKLMNOPQRSTUV°", false, 5);
    EXPECT_EQ(shown(5), U"ABCDEFGHIJKLMNOPQRSTUV°►");
    screen.drawLeftPrompt("ABCDEFGHIJKLMNOPQRSTUVW°XYZ", false, 6);
    EXPECT_EQ(shown(6), U"◄ABCDEFGHIJKLMNOPQRSTUVW");
    // Row 9 is off the screen, so the call writes nothing and the last row stays blank.
    screen.drawLeftPrompt("AB", false, 9);
    EXPECT_TRUE(rowIsBlank(8));
}

TEST_F(CduScreenTest, EachColourIsKeptInItsCell) {
    const CduColour colours[] = {CduColour::Black,  CduColour::White, CduColour::Green,
                                 CduColour::Red,    CduColour::Cyan,  CduColour::Magenta,
                                 CduColour::Yellow, CduColour::Amber};
    for (int32_t value = 0; value < 8; ++value) {
        // Each colour is written in its own column, so the check also proves the enum values run
        // from 0 to 7 in this order.
        screen.putText(1, value, "X", colours[value], true, false);
    }
    for (int32_t value = 0; value < 8; ++value) {
        EXPECT_EQ(static_cast<int32_t>(screen.cell(1, value).colour), value);
    }
}

TEST_F(CduScreenTest, MalformedUtf8ShowsReplacementCharacters) {
    // \xC3 lacks a continuation byte and \xFF is never valid in UTF-8, so each is shown as U+FFFD
    // while A and B stay intact.
    screen.putText(1, 0, std::string("A\xC3") + "B\xFF", CduColour::White, true, false);
    EXPECT_EQ(shown(1).substr(0, 4), U"A\uFFFDB\uFFFD");
}

} // namespace
} // namespace tavi

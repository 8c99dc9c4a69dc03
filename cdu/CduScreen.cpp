/*
 * Decodes UTF-8 text one character at a time and writes it into the screen's fixed grid of cells
 * through CellWriter, which clips each write to the screen. The counting, left-aligned,
 * right-aligned and prompt writers all share one decoder, so a bad byte is counted as one cell and
 * drawn as one U+FFFD cell in every case. Right-aligned placement subtracts that count from the
 * end column before writing. Centring halves the space left over.
 */
#include "cdu/CduScreen.h"

#include <string>

namespace tavi {

namespace {

// The length of the UTF-8 sequence that begins with lead, or 0 for a byte that cannot begin one.
size_t sequenceLength(unsigned char lead) {
    // Bytes below 0x80 are ASCII. The masks test the lead patterns 110xxxxx, 1110xxxx and
    // 11110xxx. A continuation byte (10xxxxxx), or any byte from 0xF8 up, falls through to 0.
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 0;
}

// Hands each character of the UTF-8 text to `each`, U+FFFD for a byte that begins no whole
// sequence. The screen's texts are drawn every frame, so they are decoded in place.
template <typename Each>
void forEachCharacter(std::string_view text, Each&& each) {
    constexpr char32_t kReplacement = U'\uFFFD';
    size_t position = 0;
    while (position < text.size()) {
        const auto lead = static_cast<unsigned char>(text[position]);
        const size_t length = sequenceLength(lead);
        // A bad lead byte, or a sequence cut off by the end of the text, yields one replacement
        // and moves on by a single byte.
        if (length == 0 || position + length > text.size()) {
            each(kReplacement);
            ++position;
            continue;
        }
        // The mask keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives U+00E9.
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[position + i]);
            valid = valid && (next & 0xC0) == 0x80;
            character = (character << 6) | (next & 0x3F);
        }
        each(valid ? character : kReplacement);
        // After a bad continuation byte only the lead is skipped. The bytes after it are then read
        // again as the start of their own characters.
        position += valid ? length : 1;
    }
}

} // namespace

int32_t CduScreen::characterCount(std::string_view text) {
    int32_t count = 0;
    // Counting through the same decoder makes the count match the cells putText writes,
    // replacements included.
    forEachCharacter(text, [&](char32_t) { ++count; });
    return count;
}

std::u32string CduScreen::rowText(int32_t row) const {
    std::u32string text;
    text.reserve(kColumns);
    for (int32_t column = 0; column < kColumns; ++column) {
        text.push_back(cell(row, column).character);
    }
    return text;
}

void CduScreen::clear() {
    cells.fill(CduCell{});
}

void CduScreen::putText(int32_t row, int32_t column, std::string_view text, CduColour colour,
                        bool large, bool reverse) {
    CellWriter writer{*this, row, column, CduCell{U' ', colour, reverse, large}};
    forEachCharacter(text, [&](char32_t character) { writer.put(character); });
}

void CduScreen::putText(int32_t row, int32_t column, std::u32string_view text, CduColour colour,
                        bool large, bool reverse) {
    CellWriter writer{*this, row, column, CduCell{U' ', colour, reverse, large}};
    for (const char32_t character : text) {
        writer.put(character);
    }
}

void CduScreen::putTextRight(int32_t row, int32_t column, std::string_view text, CduColour colour,
                             bool large, bool reverse) {
    // With column 24 and a 4-character text, the text starts in column 20 and ends in 23. A text
    // longer than column starts left of 0 and writes nothing.
    putText(row, column - characterCount(text), text, colour, large, reverse);
}

void CduScreen::putTextRight(int32_t row, int32_t column, std::u32string_view text,
                             CduColour colour, bool large, bool reverse) {
    putText(row, column - static_cast<int32_t>(text.size()), text, colour, large, reverse);
}

void CduScreen::drawTitle(std::string_view text) {
    const int32_t length = characterCount(text);
    if (length > kColumns) {
        return;
    }
    // Any odd cell left over goes to the right: a 5-character title takes columns 9 to 13.
    putText(0, (kColumns - length) / 2, text, CduColour::White, true, false);
}

void CduScreen::drawPageNumber(int32_t page, int32_t count) {
    // Passing kColumns as the end column puts the last digit in column 23.
    putTextRight(0, kColumns, std::to_string(page) + "/" + std::to_string(count), CduColour::White,
                 false, false);
}

void CduScreen::drawLeftPrompt(std::string_view text, bool reverse, int32_t row) {
    CellWriter writer{*this, row, 0, CduCell{U' ', CduColour::White, reverse, false}};
    writer.put(kLeftArrow);
    forEachCharacter(text, [&](char32_t character) { writer.put(character); });
}

void CduScreen::drawRightPrompt(std::string_view text, bool reverse, int32_t row) {
    // The start leaves the last column for the arrow: "RTE" starts in column 20, and the arrow
    // lands in 23.
    CellWriter writer{*this, row, kColumns - 1 - characterCount(text),
                      CduCell{U' ', CduColour::White, reverse, false}};
    forEachCharacter(text, [&](char32_t character) { writer.put(character); });
    writer.put(kRightArrow);
}

} // namespace tavi

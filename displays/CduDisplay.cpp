/*
 * Paints the CDU screen from the FMS's grid of character cells. update caches the electric system
 * and the FMS and marks the data ready, and updatePower sets the unpowered flag from bus 1. When a
 * frame is due, draw either paints black or places every cell at columnX and rowBottom and passes
 * it to drawCell. drawCell chooses between stroked arrows, filled pointer shapes and font glyphs.
 * Glyph sizes are measured once per character and font and kept in two maps across frames.
 */
#include "displays/CduDisplay.h"

#include "airframe/Electric.h"
#include "cdu/CduScreen.h"
#include "core/Aircraft.h"
#include "core/ModuleGraphics.h"
#include "displays/ScreenDrawing.h"
#include "fms/Fms.h"
#include "platform/gfx/Surface.h"

#include <array>

namespace tavi {

namespace {

// Bus whose power state gates the screen and which carries its load.
constexpr int kCduBus = 1;
// Load added to that bus each time addElectricLoad finds it powered.
constexpr float kCduLoad = 5.0f;
constexpr char32_t kUpArrow = U'\u2191';
constexpr char32_t kDownArrow = U'\u2193';
constexpr platform::gfx::Argb kKeyboardAmber = 0xFFFFA500;
// Top-left point of the "K" that draw shows while the FMS takes keyboard input.
constexpr platform::gfx::PointF kKeyboardMarker{18.0, 16.0};

// A vertical arrow on the centre line from top to bottom, its head 4 units deep.
void drawArrow(platform::gfx::Canvas& canvas, const platform::gfx::Pen& pen, char32_t arrow,
               double cx, double top, double bottom) {
    canvas.drawLine(pen, {cx, top}, {cx, bottom});
    // An up arrow puts its tip at top and its barbs 4 units below it; any other character points
    // down, with barbs 4 units above bottom, e.g. top 10 gives barb lines from (cx, 10) to (cx ±
    // 4, 14).
    const bool up = arrow == kUpArrow;
    const double tip = up ? top : bottom;
    const double barbs = up ? top + 4.0 : bottom - 4.0;
    canvas.drawLine(pen, {cx, tip}, {cx - 4.0, barbs});
    canvas.drawLine(pen, {cx, tip}, {cx + 4.0, barbs});
}

// Encodes one code point as UTF-8 so drawGlyph can pass it to the font: below 0x80 one byte, below
// 0x800 two, below 0x10000 three, otherwise four, so the arrow characters take three.
std::string utf8Of(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

} // namespace

CduDisplay::CduDisplay()
    : largeFont(privateFontCollection().face("Arial Narrow"), 20.0),
      smallFont(privateFontCollection().face("Arial Narrow"), 16.0) {}

// Only caches pointers; addElectricLoad and draw read them, so before the first update no load is
// added and the screen stays black.
void CduDisplay::update(Aircraft& aircraft) {
    electric = aircraft.electric();
    fms = aircraft.fms();
    dataReady = true;
}

void CduDisplay::loadSettings(Aircraft& aircraft) {
    PanelElement::loadSettings(aircraft);
    loadFrameRate(aircraft, "fms");
}

void CduDisplay::addElectricLoad(Aircraft&, BusLoads& loads) {
    if (electric && electric->isPowered(kCduBus)) {
        loads[kCduBus] += kCduLoad;
    }
}

void CduDisplay::updatePower(Aircraft& aircraft) {
    const Electric* bus = aircraft.electric();
    // Looks the electric system up afresh instead of using the cached pointer, so the flag is set
    // even before the first update; a missing system counts as unpowered.
    unpowered = !bus || !bus->isPowered(kCduBus);
}

platform::gfx::Argb CduDisplay::colourOf(CduColour colour) {
    static constexpr std::array<platform::gfx::Argb, 8> kColours = {
        kBlack,     0xFFFFFFFF, 0xFF00FF00, 0xFFFF0000,
        0xFF00FFFF, 0xFFFF00FF, 0xFFF8DF23, kKeyboardAmber};
    // The enum value indexes the table directly; any value of 8 or more falls back to the second
    // entry.
    const auto index = static_cast<uint32_t>(colour);
    return index < kColours.size() ? kColours[index] : kColours[1];
}

float CduDisplay::rowBottom(int32_t row) const {
    // Adds one advance per row above: 29 after row 0, then 20 after odd rows and 26 after even
    // ones, so row 0 sits at 38, row 1 at 67, row 2 at 87 and row 3 at 113.
    float y = originY;
    for (int32_t r = 0; r < row; ++r) {
        y += r == 0 ? firstRowAdvance : (r % 2 == 1 ? oddRowAdvance : evenRowAdvance);
    }
    return y;
}

int CduDisplay::draw(platform::gfx::Surface& surface, int, int, bool blank) {
    // Returns 0 without touching the surface when the frame throttle says no frame is due.
    if (!isFrameDue()) {
        return 0;
    }
    platform::gfx::Canvas canvas(surface);
    // Missing data, no power, a blank request or no FMS all paint plain opaque black.
    if (!dataReady || unpowered || blank || !fms) {
        canvas.clear(kOpaqueBlack);
        return canvas.status();
    }
    clearBackground(canvas, kWidth, kHeight);
    applyQuality(canvas);
    // Column c starts at 16 + 14c, so column 2 starts at 44.
    for (int32_t row = 0; row < CduScreen::kRows; ++row) {
        const float y = rowBottom(row);
        for (int32_t column = 0; column < CduScreen::kColumns; ++column) {
            drawCell(canvas, fms->screen().cell(row, column), columnX(column), y);
        }
    }
    if (fms->keyboardInput) {
        canvas.drawString("K", smallFont, kKeyboardAmber, kKeyboardMarker);
    }
    if (brightness < kNeutralBrightness && compositingMode == kCompositingSourceOver) {
        drawDimOverlay(canvas, kWidth, kHeight);
    }
    return canvas.status();
}

void CduDisplay::drawCell(platform::gfx::Canvas& canvas, const CduCell& cell, float x, float y) {
    platform::gfx::Argb colour = colourOf(cell.colour);
    // A reversed cell fills a block of its colour from 23 to 4 units above the bottom line and
    // draws the character on it in black.
    if (cell.reverse) {
        canvas.fillRectangle(colour, {x - 0.5, y - 23.0, 14.2, 19.0});
        colour = kBlack;
    }
    const char32_t c = cell.character;
    // Only up and down arrows in the large font are stroked; large left and right pointers fall
    // through to the font glyph.
    if (cell.large && (c == kUpArrow || c == kDownArrow)) {
        drawLargeArrow(canvas, c, colour, x, y);
    } else if (!cell.large && (c == CduScreen::kLeftArrow || c == CduScreen::kRightArrow ||
                               c == kUpArrow || c == kDownArrow)) {
        drawSmallShape(canvas, c, colour, x, y);
    } else {
        drawGlyph(canvas, c, cell.large, colour, x, y);
    }
}

void CduDisplay::drawLargeArrow(platform::gfx::Canvas& canvas, char32_t arrow,
                                platform::gfx::Argb colour, float x, float y) {
    // The shaft runs down the cell's middle (x + 7 of a 14-unit cell) from 21 to 7 units above the
    // bottom line, with a 2-unit pen in the cell's colour.
    drawArrow(canvas, {colour, 2.0}, arrow, x + 7.0, y - 21.0, y - 7.0);
}

void CduDisplay::drawSmallShape(platform::gfx::Canvas& canvas, char32_t shape,
                                platform::gfx::Argb colour, float x, float y) {
    // The pointers are filled triangles 12 units tall and 10 wide; the left one has its apex at x
    // + 2, the right one at x + 12, both 13 units above the bottom line.
    if (shape == CduScreen::kLeftArrow) {
        canvas.fillPolygon(colour,
                           {{x + 12.0, y - 19.0}, {x + 12.0, y - 7.0}, {x + 2.0, y - 13.0}});
        return;
    }
    if (shape == CduScreen::kRightArrow) {
        canvas.fillPolygon(colour, {{x + 2.0, y - 19.0}, {x + 2.0, y - 7.0}, {x + 12.0, y - 13.0}});
        return;
    }
    // The small arrows are always cyan, whatever the cell's colour.
    drawArrow(canvas, arrowPen, shape, x + 7.0, y - 19.0, y - 7.0);
}

void CduDisplay::drawGlyph(platform::gfx::Canvas& canvas, char32_t character, bool large,
                           platform::gfx::Argb colour, float x, float y) {
    const platform::gfx::Font& font = large ? largeFont : smallFont;
    auto& boxes = large ? largeGlyphBoxes : smallGlyphBoxes;
    const std::string glyph = utf8Of(character);
    // Each character is measured once per font and the size kept for later frames, so each map
    // gains one entry per new character.
    auto found = boxes.find(character);
    if (found == boxes.end()) {
        found = boxes.emplace(character, canvas.measureString(glyph, font)).first;
    }
    const platform::gfx::SizeF box = found->second;
    // The small font stands one unit higher on the row's bottom line.
    const double lift = large ? 0.0 : 1.0;
    // Centres the measured width in the 14-unit cell, e.g. a width of 10 starts 2 units right of
    // x, and draws the glyph its own height above the bottom line.
    canvas.drawString(glyph, font, colour, {x + (14.0 - box.width) / 2.0, y - box.height - lift});
}

} // namespace tavi

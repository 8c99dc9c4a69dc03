/*
 * Runs one side's radio management unit screen. Each frame, update caches the aircraft's
 * subsystems, applies the idle timeouts to the controlled radio unit and polls the named
 * variables, then sets dataReady. draw renders the current page and shows black until that first
 * update, while unpowered, when blanked, or without a radio. updatePower derives the unpowered
 * flag from the own side's avionics master and bus, and addElectricLoad reads that flag. The text
 * helpers lay out UTF-8 text character by character rather than byte by byte.
 */
#include "displays/Rmu.h"

#include "airframe/Electric.h"
#include "avionics/Radio.h"
#include "core/Aircraft.h"
#include "core/ModuleGraphics.h"
#include "displays/RmuDrawing.h"
#include "platform/gfx/Surface.h"

#include <cstddef>

namespace tavi {

using platform::gfx::Argb;
using platform::gfx::Canvas;
using platform::gfx::Font;

namespace {

// Added to the own side's bus on every addElectricLoad call made while the screen is powered.
constexpr float kRmuLoad = 5.0f;
// Each RMU is fed from its own side's bus: side 1's is bus 3, side 2's bus 4.
int ownBus(int32_t side) {
    // Any side value other than 2 falls through to bus 3.
    return side == 2 ? 4 : 3;
}

// The character that starts at byte i of a UTF-8 text.
std::size_t characterLength(std::string_view text, std::size_t i) {
    // Counts the lead byte plus each following continuation byte (top bits 10, hence the 0xC0 mask
    // against 0x80). For example, '°' is encoded as 0xC2 0xB0, which gives 2. A sequence cut short
    // by the end of the text stops at the end, and i at or past the end still returns 1.
    std::size_t length = 1;
    while (i + length < text.size() &&
           (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

// Counts characters, not bytes: "12°" has 4 bytes and gives 3. Empty text gives 0.
int32_t characterCount(std::string_view text) {
    int32_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += characterLength(text, i)) {
        ++count;
    }
    return count;
}

} // namespace

// Both sides start equal, so a new RMU shows and tunes its own side.
Rmu::Rmu(int32_t side)
    : ownSide_(side), controlledSide_(side),
      font12(privateFontCollection().face("Arial Narrow"), 12.0),
      font14(privateFontCollection().face("Arial Narrow"), 14.0),
      font16(privateFontCollection().face("Arial Narrow"), 16.0),
      font18(privateFontCollection().face("Arial Narrow"), 18.0),
      frequencyFont(privateFontCollection().face("Arial"), 20.0) {
    variableIds.fill(-1);
}

void Rmu::update(Aircraft& plane) {
    // The pointers are refreshed on every update, so nothing here outlives a change of aircraft
    // subsystems.
    aircraft = &plane;
    radio = plane.radio();
    ahrs = plane.ahrs();
    adc = plane.adc();
    engine1 = plane.engine1();
    engine2 = plane.engine2();
    fuelSystem = plane.fuelSystem();
    mechanisation = plane.mechanisation();
    if (RadioUnit* unit = controlledUnit()) {
        // The timeout is measured from the aircraft-wide last key time. The unsigned subtraction
        // still gives a large difference if that time is ahead of now. For example, with a key at
        // 5000 ms the cursor returns to standby once now reaches 25000.
        if (now() - plane.rmuLastKeyTime >= kIdleTimeoutMs &&
            unit->comCursor() != RadioUnit::kCursorStandby) {
            resetCursor();
        }
        // This timeout runs from this RMU's own navigation backup key time instead.
        if (now() - navBackupKeyTime >= kIdleTimeoutMs &&
            unit->navBackupKnobMode() != RadioUnit::kBackupKnobCourse) {
            unit->selectNavBackupKnob(RadioUnit::kBackupKnobCourse);
        }
    }
    registerNamedVariables();
    pollNamedVariables();
    // Only set here, so draw stays black until the first update has run.
    dataReady = true;
}

void Rmu::loadSettings(Aircraft& plane) {
    PanelElement::loadSettings(plane);
    fuelUseKg = plane.fuelUseKg();
    loadFrameRate(plane, "rmu");
}

void Rmu::addElectricLoad(Aircraft& plane, BusLoads& loads) {
    const Electric* electric = plane.electric();
    // Uses the unpowered flag left by the last updatePower, and adds nothing without an electric
    // system or with the master off.
    if (electric && electric->avionicsMaster(ownSide_) && !unpowered) {
        loads[ownBus(ownSide_)] += kRmuLoad;
    }
}

void Rmu::updatePower(Aircraft& plane) {
    const Electric* electric = plane.electric();
    // Power follows ownSide_, not controlledSide_, so swapping the controlled side never changes
    // which bus feeds the screen.
    unpowered =
        !(electric && electric->avionicsMaster(ownSide_) && electric->isPowered(ownBus(ownSide_)));
}

RadioUnit* Rmu::controlledUnit() const {
    if (!radio) {
        return nullptr;
    }
    // After a side swap this returns the other side's unit, and every page and key then works on
    // it.
    return &radio->unit(controlledSide_);
}

uint32_t Rmu::now() const {
    // Reads 0 before the first update, so idle times measured then start from zero.
    return aircraft ? aircraft->timeMs() : 0;
}

void Rmu::resetCursor() {
    if (RadioUnit* unit = controlledUnit()) {
        unit->setComCursor(RadioUnit::kCursorStandby);
    }
    // -1 means no memory is selected; 0 lists the memories from the first one.
    selectedMemoryLine_ = -1;
    memoryFirstLine_ = 0;
}

void Rmu::setPage(int32_t newPage) {
    // The cursor and memory selection are reset before the page changes, so no page starts with a
    // stale selection.
    resetCursor();
    page_ = newPage;
}

int Rmu::draw(platform::gfx::Surface& surface, int, int, bool blank) {
    // Skips frames the configured rate does not call for and reports 0 without touching the
    // surface.
    if (!isFrameDue()) {
        return 0;
    }
    Canvas canvas(surface);
    if (!dataReady || unpowered || blank || !controlledUnit()) {
        canvas.clear(kOpaqueBlack);
        return canvas.status();
    }
    applyQuality(canvas);
    clearBackground(canvas, kWidth, kHeight);
    drawPage(canvas);
    // The dimming box is drawn over the page, which stays visible around it.
    if (dimMode_) {
        drawDimPage(canvas);
    }
    // Transform and clip are cleared so the overlay covers the whole screen whatever the page left
    // set.
    canvas.resetTransform();
    canvas.resetClip();
    // Darkening applies only below the neutral brightness and with source-over compositing. Above
    // neutral, clearBackground lightens the background instead.
    if (brightness < kNeutralBrightness && compositingMode == kCompositingSourceOver) {
        drawDimOverlay(canvas, kWidth, kHeight);
    }
    return canvas.status();
}

void Rmu::clearBackground(Canvas& canvas, float width, float height) {
    // grey * 0x010101 puts the same value in the three low bytes. For example, 16 above neutral
    // adds 0x101010. The result is kept in backgroundColor so the dim box can match it.
    const uint32_t grey = brightness > kNeutralBrightness
                              ? static_cast<uint32_t>(brightness - kNeutralBrightness)
                              : 0;
    backgroundColor = kOpaqueBlack + grey * 0x010101u;
    canvas.fillRectangle(backgroundColor, {0.0, 0.0, width, height});
}

void Rmu::drawPage(Canvas& canvas) {
    // An unknown page draws nothing beyond the background.
    switch (page_) {
    case kRadioPage:
        drawRadioPage(canvas);
        break;
    case kPageMenu:
        drawPageMenu(canvas);
        break;
    case kComMemoryPage:
        drawMemoryPage(canvas, false);
        break;
    case kNavMemoryPage:
        drawMemoryPage(canvas, true);
        break;
    case kAtcTcasControlPage:
        drawAtcTcasPage(canvas);
        break;
    case kSystemSelectPage:
        drawSystemSelectPage(canvas);
        break;
    case kMaintDataPage:
        drawMaintDataPage(canvas);
        break;
    case kRmuSetupPage:
        drawSetupPage(canvas);
        break;
    case kSoftwareVersionsPage:
        drawSoftwareVersionsPage(canvas);
        break;
    case kEngineBackupPage:
        drawEngineBackupPage(canvas);
        break;
    case kEngineBackup2Page:
        drawEngineBackup2Page(canvas);
        break;
    case kNavBackupPage:
        drawNavBackupPage(canvas);
        break;
    default:
        break;
    }
}

void Rmu::drawDimPage(Canvas& canvas) {
    canvas.fillRectangle(backgroundColor, {10.5, 160.5, 159.0, 52.0});
    canvas.drawRectangle(rmu::kWideMagentaPen, {10.5, 160.5, 159.0, 52.0});
    drawCentred(canvas, "TUNE TO DIM DISPLAY", font14, rmu::kMagenta, 10.0, 160.0, 163.0);
    // Maps brightness linearly onto 0..1 between minBrightness and maxBrightness. A brightness
    // halfway between them fills 60 of the bar's 120 pixels.
    const float fraction = static_cast<float>(brightness - minBrightness) /
                           static_cast<float>(maxBrightness - minBrightness);
    canvas.fillRectangle(rmu::kWhite, {30.0, 180.0, 120.0f * fraction, 15.0});
    canvas.drawRectangle(rmu::kGreenPen, {30.0, 180.0, 120.0, 15.0});
    drawCentred(canvas, "ANY KEY TO RETURN", font14, rmu::kYellow, 10.0, 160.0, 196.0);
}

// Texts.

Argb Rmu::titleColour() const {
    // Magenta marks a screen that is controlling the other side.
    return controlledSide_ == ownSide_ ? rmu::kWhite : rmu::kMagenta;
}

void Rmu::drawText(Canvas& canvas, std::string_view text, const Font& font, Argb colour, double x,
                   double y) {
    canvas.drawString(text, font, colour, {x, y});
}

void Rmu::drawCentred(Canvas& canvas, std::string_view text, const Font& font, Argb colour,
                      double left, double span, double y) {
    // Centres by splitting the leftover span: width 60 in a span of 180 starts 60 after left.
    const double width = canvas.measureString(text, font).width;
    canvas.drawString(text, font, colour, {left + (span - width) / 2.0, y});
}

void Rmu::drawRightAligned(Canvas& canvas, std::string_view text, const Font& font, Argb colour,
                           double right, double y) {
    canvas.drawString(text, font, colour, {right - canvas.measureString(text, font).width, y});
}

void Rmu::drawAt(Canvas& canvas, std::string_view text, const Font& font, Argb colour,
                 const std::vector<double>& xs, double y) {
    // Stops at whichever runs out first, the characters or the positions.
    std::size_t i = 0;
    for (double x : xs) {
        if (i >= text.size()) {
            return;
        }
        const std::size_t length = characterLength(text, i);
        canvas.drawString(text.substr(i, length), font, colour, {x, y});
        i += length;
    }
}

void Rmu::drawPitched(Canvas& canvas, std::string_view text, const Font& font, Argb colour,
                      double x, double pitch, double y, char marked, double shift) {
    // x advances one pitch per character, so multi-byte characters keep the spacing. marked is
    // compared with the lead byte only, so only single-byte characters can be marked.
    for (std::size_t i = 0; i < text.size(); x += pitch) {
        const std::size_t length = characterLength(text, i);
        const double offset = marked != '\0' && text[i] == marked ? shift : 0.0;
        canvas.drawString(text.substr(i, length), font, colour, {x + offset, y});
        i += length;
    }
}

void Rmu::drawPitchedRight(Canvas& canvas, std::string_view text, const Font& font, Argb colour,
                           double right, double pitch, double y, char marked, double shift) {
    // Starts pitch times the character count left of right. For example, five characters at pitch
    // 9 ending at 180 start at 135.
    drawPitched(canvas, text, font, colour, right - pitch * characterCount(text), pitch, y, marked,
                shift);
}

void Rmu::drawTitle(Canvas& canvas, const std::string& title, double underlineFrom,
                    double underlineTo) {
    drawCentred(canvas, title, font14, titleColour(), 0.0, kWidth, 5.0);
    // The underline is line-white on the own side and magenta otherwise, following the title
    // colour.
    canvas.drawLine({titleColour() == rmu::kWhite ? rmu::kLineWhite : rmu::kMagenta, 2.0},
                    {underlineFrom, 20.0}, {underlineTo, 20.0});
}

void Rmu::drawReturnLabel(Canvas& canvas, double x) {
    drawText(canvas, "RETURN", font14, rmu::kGreen, x, 178.0);
    // " TO" starts where the measured "RETURN" ends, so the two parts join whatever the font's
    // widths.
    drawText(canvas, " TO", font14, rmu::kGreen, x + canvas.measureString("RETURN", font14).width,
             178.0);
    drawText(canvas, "RADIOS", font14, rmu::kGreen, x, 192.0);
}

void Rmu::drawMaintMenuLabel(Canvas& canvas) {
    // Only the 'I' of MAINT is shifted 2 to the right; MENU below keeps an even pitch.
    drawPitched(canvas, "MAINT", font14, rmu::kGreen, 130.0, 9.0, 178.0, 'I', 2.0);
    drawPitched(canvas, "MENU", font14, rmu::kGreen, 139.0, 9.0, 192.0);
}

} // namespace tavi

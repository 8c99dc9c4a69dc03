/*
 * Default behaviour shared by every panel screen. It reads drawing quality and frame share from
 * the aircraft's settings and paints brightness as a grey lift or a black veil. It also throttles
 * frames at random and gives each display slot its logical size. The virtual hooks that a screen
 * may override do nothing here.
 */
#include "displays/PanelElement.h"

#include "core/Aircraft.h"
#include "platform/Random.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>

namespace tavi {

namespace {

platform::gfx::TextAntialias textAntialias(int32_t hint) {
    switch (hint) {
    // Hint 0 keeps the platform default, 1 and 2 turn text smoothing off, and every other hint
    // uses grey smoothing.
    case 0:
        return platform::gfx::TextAntialias::kSystemDefault;
    case 1:
    case 2:
        return platform::gfx::TextAntialias::kNone;
    default:
        return platform::gfx::TextAntialias::kGrey;
    }
}

} // namespace

void PanelElement::loadSettings(Aircraft& aircraft) {
    auto flag = [&aircraft](const char* key) {
        // A missing key reads as 1, so every flag is on by default.
        return aircraft.readIniInt("GDI+", key, 1) != 0;
    };
    smoothingMode = flag("lineSmoothing") ? kSmoothingAntiAlias : kSmoothingNone;
    const int32_t hint = aircraft.readIniInt("GDI+", "textRenderingHint", kTextAntiAlias);
    // A hint outside 0..5 falls back to anti-aliased text.
    textRenderingHint = hint >= kTextSystemDefault && hint <= kTextLastHint ? hint : kTextAntiAlias;
    pixelOffsetMode = flag("pixelOffsetMode") ? kPixelOffsetHalf : kPixelOffsetNone;
    compositingMode = flag("colorBlending") ? kCompositingSourceOver : kCompositingSourceCopy;
    compositingQuality =
        flag("gammaCorrection") ? kCompositingGammaCorrected : kCompositingAssumeLinear;
}

// A share of 0 would leave the screen blank for the whole flight: the fewest frames a screen
// paints is its smallest share.
void PanelElement::loadFrameRate(Aircraft& aircraft, const char* key) {
    fpsPercent = std::max(aircraft.readIniInt("FPS", key, kAllFrames), kFewestFrames);
}

int PanelElement::draw(platform::gfx::Surface&, int, int, bool) {
    // A screen that does not override draw paints nothing and reports success.
    return 0;
}

void PanelElement::addElectricLoad(Aircraft&, BusLoads&) {}
void PanelElement::updatePower(Aircraft&) {}
void PanelElement::saveState(const StateFile&) {}
void PanelElement::loadState(const StateFile&) {}

void PanelElement::clearBackground(platform::gfx::Canvas& canvas, float, float) {
    // Brightness above neutral adds the excess to each colour channel: 300 gives 45, so the
    // background becomes 0xFF2D2D2D. At or below neutral it stays opaque black.
    const uint32_t grey = brightness > kNeutralBrightness
                              ? static_cast<uint32_t>(brightness - kNeutralBrightness)
                              : 0;
    backgroundColor = kOpaqueBlack + grey * 0x010101u;
    canvas.resetClip();
    canvas.clear(backgroundColor);
}

void PanelElement::drawDimOverlay(platform::gfx::Canvas& canvas, float width, float height) {
    // Brightness below neutral becomes the alpha of a black veil: 200 gives alpha 55. At or above
    // neutral the veil is fully transparent.
    const uint32_t alpha = brightness <= kNeutralBrightness
                               ? static_cast<uint32_t>(kNeutralBrightness - brightness)
                               : 0;
    canvas.fillRectangle(alpha << 24, {0.0, 0.0, width, height});
}

void PanelElement::setBrightness(int32_t value) {
    brightness = value;
    if (brightness > maxBrightness) {
        brightness = maxBrightness;
    } else if (brightness < minBrightness) {
        brightness = minBrightness;
    }
}

bool PanelElement::isFrameDue() const {
    // For r from 0 to 99 the frame is due when r is at least 100 - fpsPercent and not 0; with
    // fpsPercent 30, r from 70 to 99 passes.
    const int32_t r = platform::randomDraw() % 100;
    return r != 0 && r >= 100 - fpsPercent;
}

void PanelElement::applyQuality(platform::gfx::Canvas& canvas) const {
    // Only the smoothing, text hint and compositing mode are passed to the canvas here.
    canvas.setAntialias(smoothingMode != kSmoothingNone);
    canvas.setTextAntialias(textAntialias(textRenderingHint));
    canvas.setCopyCompositing(compositingMode == kCompositingSourceCopy);
}

LogicalSize PanelElement::logicalSize(int displayId) {
    switch (displayId) {
    case kPfdLeft:
    case kPfdRight:
    case kMfdLeft:
    case kMfdRight:
    case kEicasDisplay:
        return {400.0f, 476.0f};
    case kRmuLeft:
    case kRmuRight:
        return {180.0f, 225.0f};
    case kStandbyInstrument:
        return {210.0f, 210.0f};
    case kCduDisplay:
        return {370.0f, 240.0f};
    case kClockLeft:
    case kClockRight:
        return {129.0f, 134.0f};
    default:
        // Any slot not listed gets a zero size.
        return {};
    }
}

} // namespace tavi

/*
 * Places the module's gauges in the layout's windows, runs their callbacks each frame and draws
 * them into one cached picture per window, and passes mouse input to their controls. The
 * constructor looks up each placed gauge, works out its scale from its artwork width, and gives
 * static images that ask for a bitmap a surface of their own. frame() reads the time of day, then
 * runs services and element callbacks for the gauges of shown windows, keeping each element's
 * values in values_. It then composites each shown window by walking the element tree with those
 * values. A press keeps the control area it hit as held state, and move, release and elapse send
 * drag, leave, release and repeat events to that area until release.
 */
#include "sim/PanelHost.h"

#include "platform/gfx/Canvas.h"
#include "platform/panel/ImportTable.h"
#include "sim/SimClock.h"

#include <algorithm>
#include <cmath>

namespace tavi::sim {

namespace {

using platform::GaugeElement;
using platform::gfx::Canvas;
using platform::gfx::Surface;

// Clears a new window picture once, and blanks each gauge's rectangle before that gauge is drawn
// again.
constexpr uint32_t kBlack = 0xFF000000;

// Faces the string elements ask for, by the names the module uses.
struct HostFont {
    const char* name;
    const char* family;
    bool bold;
};
// Registered into fonts_ by the constructor; string elements pick a face from these by
// element.font.
constexpr HostFont kHostFonts[] = {
    {"Quartz", "DSEG7 Classic", false},
    {"Arial Narrow", "Liberation Sans Narrow", true},
};

// Rounds a design size times the scale, and never goes below 1, so a surface never has zero size:
// 3 design pixels at scale 0.1 round to 0 and become 1.
int pixels(double designPixels, double scale) {
    return std::max(1, static_cast<int>(std::lround(designPixels * scale)));
}

uint32_t clickBit(MouseButton button) {
    return button == MouseButton::Left ? platform::kMouseLeftSingle : platform::kMouseRightSingle;
}

uint32_t dragBit(MouseButton button) {
    return button == MouseButton::Left ? platform::kMouseLeftDrag : platform::kMouseRightDrag;
}

bool takes(const platform::MouseArea& area, uint32_t flags) {
    return (area.events & flags) != 0;
}

// Half-open: a point on the right or bottom edge is outside. Callers pass points relative to the
// control's origin, in design pixels.
bool holds(const platform::MouseArea& area, double x, double y) {
    return x >= area.x && y >= area.y && x < area.x + area.width && y < area.y + area.height;
}

// The icon image the value names: its whole part, kept within the strip.
int iconFrame(double value, int frames) {
    // A NaN or infinite value shows the first image.
    if (!std::isfinite(value)) {
        return 0;
    }
    // With 4 frames, 2.7 gives frame 2, 9 gives 3 and -1 gives 0; a strip with no frames gives 0.
    return static_cast<int>(std::clamp(std::trunc(value), 0.0, double(std::max(frames - 1, 0))));
}

double within(double value, double low, double high) {
    // Bounds may come in either order: with minX 10 and maxX -10, 15 gives 10. A non-finite value
    // gives the first bound, not the nearer one.
    return std::isfinite(value) ? std::clamp(value, std::min(low, high), std::max(low, high)) : low;
}

// Pre-order and depth first: a parent is visited before its children.
template <typename Visit>
void forEachElement(GaugeElement& element, Visit visit) {
    visit(element);
    for (GaugeElement& child : element.children) {
        forEachElement(child, visit);
    }
}

} // namespace

PanelHost::PanelHost(Panel& panel, const platform::ModuleLinkage& linkage, PanelLayout layout,
                     platform::gfx::Ink ink)
    : panel_(panel), layout_(std::move(layout)), ink_(ink) {
    for (const PanelWindow& window : layout_.windows) {
        // The virtual cockpit has no window of its own in the panel. isShown ties it to the main
        // panel being closed.
        if (window.ident != PanelLayout::kVirtualCockpit) {
            panel_.setPanelWindowOpen(window.ident, window.shown);
        }
        for (const GaugePlacement& placement : window.gauges) {
            platform::GaugeHeader* gauge = platform::findGauge(linkage, placement.gauge);
            if (!gauge) {
                // Construction stops at the first gauge the module lacks.
                throw PanelLayoutError(0, "the module has no gauge " + placement.gauge);
            }
            const platform::Artwork* artwork = gauge->root.artwork;
            // A missing or zero-width artwork counts as 1 design pixel wide, which avoids dividing
            // by zero. Artwork 200 wide placed 300 wide gives scale 1.5, and a height of 100
            // becomes 150.
            const double designWidth = artwork && artwork->width > 0 ? artwork->width : 1.0;
            const double scale = placement.width / designWidth;
            // Without artwork the height is 0, so placedAt never hits the gauge and gaugePicture
            // returns null.
            const double height = artwork ? artwork->height * scale : 0.0;
            placed_.push_back({gauge, window.ident, double(placement.x), double(placement.y), scale,
                               double(placement.width), height});
            giveSurfaces(gauge->root, scale);
        }
    }
    for (const HostFont& font : kHostFonts) {
        fonts_.add(font.name, font.family, font.bold);
    }
}

PanelHost::~PanelHost() {
    // The gauges outlive the simulator's panel: they keep no surface of it.
    for (GaugeElement* element : elementsGiven_) {
        element->surface = nullptr;
    }
}

// Only static images that have artwork and the create-bitmap flag get a surface, sized as the
// artwork times the scale. elementSurfaces_ owns the surfaces, and elementsGiven_ keeps the
// elements so the destructor can detach them.
void PanelHost::giveSurfaces(GaugeElement& root, double scale) {
    forEachElement(root, [&](GaugeElement& element) {
        if (element.kind != platform::ElementKind::StaticImage || !element.artwork ||
            (element.flags & platform::kImageCreateBitmap) == 0) {
            return;
        }
        elementSurfaces_.push_back(std::make_unique<Surface>(
            pixels(element.artwork->width, scale), pixels(element.artwork->height, scale), ink_));
        element.surface = elementSurfaces_.back().get();
        elementsGiven_.push_back(&element);
    });
}

bool PanelHost::isShown(int32_t window) const {
    if (window == PanelLayout::kVirtualCockpit) {
        // A window must be in the layout to be shown at all.
        return layout_.window(window) && !panel_.isPanelWindowOpen(kMainPanelWindow);
    }
    return layout_.window(window) && panel_.isPanelWindowOpen(window);
}

std::vector<int32_t> PanelHost::shownWindows() const {
    std::vector<int32_t> shown;
    for (const PanelWindow& window : layout_.windows) {
        if (isShown(window.ident)) {
            shown.push_back(window.ident);
        }
    }
    return shown;
}

void PanelHost::frame() {
    int32_t timeOfDay = 0;
    // The time of day comes back through the panel's calculator code. night_ then sets the
    // brightness of every image composited in this frame.
    panel_.executeCalculatorCode(SimClock::kTimeOfDayCode, nullptr, &timeOfDay, nullptr);
    night_ = timeOfDay == SimClock::kNight;
    const std::vector<int32_t> shown = shownWindows();
    for (const Placed& placed : placed_) {
        // Gauges of hidden windows run no callbacks, and their values_ keep what they last held.
        if (std::find(shown.begin(), shown.end(), placed.window) == shown.end()) {
            continue;
        }
        updateGauge(placed);
    }
    // Every shown gauge is updated before any window is composited.
    for (const int32_t window : shown) {
        composite(window);
    }
}

// Runs the pre-update service, then the element callbacks, then the pre-draw service. The service
// callback is optional.
void PanelHost::updateGauge(const Placed& placed) {
    platform::GaugeHeader& gauge = *placed.gauge;
    if (gauge.callback) {
        gauge.callback(gauge, platform::kServicePreUpdate, nullptr);
    }
    runCallbacks(gauge.root);
    if (gauge.callback) {
        gauge.callback(gauge, platform::kServicePreDraw, nullptr);
    }
}

bool PanelHost::update(std::string_view gauge) {
    const Placed* placed = placedGauge(gauge);
    if (!placed || !isShown(placed->window)) {
        return false;
    }
    updateGauge(*placed);
    return true;
}

std::vector<std::string> PanelHost::textsOn(std::string_view gauge,
                                            std::optional<std::pair<double, double>> at) const {
    std::vector<std::string> texts;
    const Placed* placed = placedGauge(gauge);
    if (!placed) {
        return texts;
    }
    // A point that was not given matches everything.
    const auto under = [&](double x, double y, double width, double height) {
        return !at || (at->first >= x && at->second >= y && at->first < x + width &&
                       at->second < y + height);
    };
    forEachElement(placed->gauge->root, [&](GaugeElement& element) {
        if (element.kind == platform::ElementKind::String) {
            // The text ends at its first NUL, or at the end of the buffer if it has none.
            const std::string text(element.text.data(),
                                   std::find(element.text.begin(), element.text.end(), '\0'));
            // The box is guessed as fontSize wide per character and fontSize tall, at the
            // element's own x and y: "ALT" at size 10 placed at (5,5) covers 30 by 10, so (20,8)
            // is under it.
            if (under(element.x, element.y, element.fontSize * text.size(), element.fontSize)) {
                texts.push_back(text);
            }
            return;
        }
        // An element with its own surface gives every text that surface reports, when the point
        // falls within its artwork.
        if (element.surface && element.artwork &&
            under(element.x, element.y, element.artwork->width, element.artwork->height)) {
            for (const platform::gfx::ShownText& shown : element.surface->texts()) {
                texts.push_back(shown.text);
            }
        }
    });
    return texts;
}

void PanelHost::runCallbacks(GaugeElement& root) {
    forEachElement(root, [&](GaugeElement& element) {
        // The source is looked up again on every run, before the value callbacks read it.
        if (element.sourceToken != 0) {
            element.source.id = element.sourceToken;
            panel_.lookupToken(element.source);
        }
        // Every element gets an entry, even one without callbacks, and it stays at zero until a
        // callback sets it.
        ElementValues& values = values_[&element];
        if (element.value) {
            values.value = element.value(element);
        }
        if (element.valueY) {
            values.valueY = element.valueY(element);
        }
        if (element.fillText) {
            element.fillText(element);
        }
    });
}

void PanelHost::composite(int32_t window) {
    // Never null here, because frame passes only windows that isShown accepts, and isShown
    // requires the layout to have them.
    const PanelWindow* layoutWindow = layout_.window(window);
    std::unique_ptr<Surface>& picture = pictures_[window];
    const bool fresh = !picture;
    if (fresh) {
        picture = std::make_unique<Surface>(layoutWindow->width, layoutWindow->height, ink_);
    }
    Canvas canvas(*picture);
    // Only the gauges change: the window between them is cleared once.
    if (fresh) {
        canvas.clear(kBlack);
    }
    for (const Placed& placed : placed_) {
        if (placed.window == window) {
            // Blanking the gauge's rectangle first keeps images with transparent parts from piling
            // up over the last frame.
            canvas.fillRectangle(kBlack, {placed.x, placed.y, placed.width, placed.height});
            drawGauge(canvas, placed, placed.x, placed.y);
        }
    }
}

const Surface* PanelHost::picture(int32_t window) const {
    const auto found = pictures_.find(window);
    return found == pictures_.end() ? nullptr : found->second.get();
}

bool PanelHost::takeDrawn(std::string_view gauge) {
    const Placed* placed = placedGauge(gauge);
    bool drawn = false;
    if (placed) {
        // Visits every element rather than stopping at the first change, so that all the changed
        // flags are cleared.
        forEachElement(placed->gauge->root, [&](GaugeElement& element) {
            if (element.surface && element.surface->changed) {
                drawn = true;
                element.surface->changed = false;
            }
        });
    }
    return drawn;
}

std::unique_ptr<Surface> PanelHost::gaugePicture(std::string_view name) const {
    const Placed* placed = placedGauge(name);
    if (!placed || placed->height <= 0.0) {
        return nullptr;
    }
    // Sized to the gauge's placed window pixels and drawn at the origin. This surface is made
    // without ink_.
    auto picture =
        std::make_unique<Surface>(pixels(placed->width, 1.0), pixels(placed->height, 1.0));
    Canvas canvas(*picture);
    canvas.clear(kBlack);
    drawGauge(canvas, *placed, 0.0, 0.0);
    return picture;
}

void PanelHost::drawGauge(Canvas& canvas, const Placed& placed, double originX,
                          double originY) const {
    drawElement(canvas, placed.gauge->root, originX, originY, placed.scale, 0.0, 0.0);
}

// Children follow their parent's movement; a hidden element hides only its own image.
void PanelHost::drawElement(Canvas& canvas, GaugeElement& element, double originX, double originY,
                            double scale, double offsetX, double offsetY) const {
    const auto found = values_.find(&element);
    // An element no callback run has reached yet draws with zero values.
    const ElementValues values = found == values_.end() ? ElementValues{} : found->second;
    if (element.kind == platform::ElementKind::MovingImage) {
        // The offset passed on to children includes this one. A parent moved by 5 with a child
        // moved by 3 puts the child 8 from its own place.
        offsetX += within(values.value, element.minX, element.maxX);
        offsetY += within(values.valueY, element.minY, element.maxY);
    }
    const double x = originX + (element.x + offsetX) * scale;
    const double y = originY + (element.y + offsetY) * scale;
    if ((element.flags & platform::kImageHidden) == 0) {
        const double shade = brightness(element);
        switch (element.kind) {
        case platform::ElementKind::StaticImage:
            // A static image with its own surface shows the simulator's copy of it; otherwise its
            // artwork is painted at frame 0.
            if (const Surface* image = element.surface   ? shownCopy(element)
                                       : element.artwork ? artworkImage(*element.artwork, 0, scale)
                                                         : nullptr) {
                canvas.drawImage(*image, {x, y}, shade);
            }
            break;
        case platform::ElementKind::Icon:
        case platform::ElementKind::MovingImage:
            if (element.artwork) {
                // Only icons choose a frame by value; moving images always use frame 0.
                const int frame = element.kind == platform::ElementKind::Icon
                                      ? iconFrame(values.value, element.artwork->frames)
                                      : 0;
                if (const Surface* image = artworkImage(*element.artwork, frame, scale)) {
                    canvas.drawImage(*image, {x, y}, shade);
                }
            }
            break;
        case platform::ElementKind::Needle:
            if (const Surface* image =
                    element.artwork ? artworkImage(*element.artwork, 0, scale) : nullptr) {
                canvas.save();
                canvas.translate(x, y);
                // A non-finite value leaves the needle unturned. The image is drawn so that its
                // pivot, scaled from design pixels, sits on the element's point.
                canvas.rotate(std::isfinite(values.value) ? values.value : 0.0);
                canvas.drawImage(*image, {-element.pivotX * scale, -element.pivotY * scale}, shade);
                canvas.restore();
            }
            break;
        case platform::ElementKind::String: {
            const std::string text(element.text.data(),
                                   std::find(element.text.begin(), element.text.end(), '\0'));
            // The font size is scaled like everything else, from design pixels to window pixels.
            const platform::gfx::Font font(fonts_.face(element.font), element.fontSize * scale);
            canvas.drawString(text, font, element.colour, {x, y});
            break;
        }
        }
    }
    for (GaugeElement& child : element.children) {
        drawElement(canvas, child, originX, originY, scale, offsetX, offsetY);
    }
}

// The simulator copies a gauge's surface again only when the gauge has cleared the on-screen
// flag since the last copy.
const Surface* PanelHost::shownCopy(GaugeElement& element) const {
    std::unique_ptr<Surface>& copy = copies_[&element];
    // On the first call the on-screen flag is cleared, so that a copy is taken at once.
    if (!copy) {
        copy = std::make_unique<Surface>(element.surface->pixelWidth(),
                                         element.surface->pixelHeight(), ink_);
        element.flags &= ~platform::kImageOnScreen;
    }
    if ((element.flags & platform::kImageOnScreen) == 0) {
        Canvas canvas(*copy);
        // Copy compositing replaces the copy's pixels rather than blending over what it held.
        canvas.setCopyCompositing(true);
        canvas.drawImage(*element.surface, {0.0, 0.0});
        element.flags |= platform::kImageOnScreen;
    }
    return copy.get();
}

const Surface* PanelHost::artworkImage(const platform::Artwork& artwork, int frame,
                                       double scale) const {
    // Returns null for artwork that cannot be painted or has no area.
    if (!artwork.paint || artwork.width <= 0 || artwork.height <= 0) {
        return nullptr;
    }
    // Cached by artwork, frame and scale, so placements that share an artwork at the same scale
    // share one image. Each image is painted once.
    std::unique_ptr<Surface>& image = artworkImages_[{&artwork, frame, scale}];
    if (!image) {
        image =
            std::make_unique<Surface>(pixels(artwork.width, scale), pixels(artwork.height, scale));
        Canvas canvas(*image);
        // The canvas is scaled so that paint works in design pixels.
        canvas.scale(scale, scale);
        artwork.paint(canvas, artwork, frame);
    }
    return image.get();
}

double PanelHost::brightness(const GaugeElement& element) const {
    // Only at night, and only for images without the bright flag, is the image drawn at
    // kNightBrightness.
    return night_ && (element.flags & platform::kImageBright) == 0 ? kNightBrightness : 1.0;
}

const PanelHost::Placed* PanelHost::placedAt(int32_t window, double x, double y) const {
    // The gauge placed last is drawn on top and takes the pointer first.
    for (auto placed = placed_.rbegin(); placed != placed_.rend(); ++placed) {
        // Half-open bounds, as in holds; a gauge of zero height never matches.
        if (placed->window == window && x >= placed->x && y >= placed->y &&
            x < placed->x + placed->width && y < placed->y + placed->height) {
            return &*placed;
        }
    }
    return nullptr;
}

std::optional<PanelHost::Held> PanelHost::holdAt(int32_t window, double x, double y,
                                                 MouseButton button) const {
    const Placed* placed = placedAt(window, x, y);
    if (!placed || !isShown(window)) {
        return std::nullopt;
    }
    // From window to design pixels: a gauge placed at x 100 with scale 2 turns window x 140 into
    // design x 20.
    const double designX = (x - placed->x) / placed->scale;
    const double designY = (y - placed->y) / placed->scale;
    const platform::MouseControl* control = platform::findControl(*placed->gauge, designX, designY);
    if (!control) {
        return std::nullopt;
    }
    // An area counts if it takes a click or a drag of this button, or, for the left button only, a
    // release.
    const uint32_t wanted = clickBit(button) | dragBit(button) |
                            (button == MouseButton::Left ? platform::kMouseLeftRelease : 0u);
    // The first area in the control's order that counts and contains the point is held.
    for (const platform::MouseArea& area : control->areas) {
        if (takes(area, wanted) && holds(area, designX - control->x, designY - control->y)) {
            return Held{placed, control, &area, button};
        }
    }
    return std::nullopt;
}

// The point goes to the handler relative to the held control, in displayed pixels.
void PanelHost::sendToHeld(uint32_t flags, double windowX, double windowY) {
    // The control's origin is put in window pixels, and the offset is rounded to an int. With a
    // gauge at x 100, scale 2 and the control at 10, controlX is 120, so window x 131.4 is sent as
    // 11.
    const Held held = *held_;
    if (!held.area->handler) {
        return;
    }
    const double controlX = held.placed->x + held.control->x * held.placed->scale;
    const double controlY = held.placed->y + held.control->y * held.placed->scale;
    held.area->handler(static_cast<int>(std::lround(windowX - controlX)),
                       static_cast<int>(std::lround(windowY - controlY)), flags);
}

void PanelHost::press(int32_t window, double x, double y, MouseButton button) {
    // A new press replaces any earlier hold. An area that takes only drags or a release is still
    // held, though no click is sent.
    held_ = holdAt(window, x, y, button);
    if (held_) {
        // Kept so that repeats in elapse go to the last pointer position.
        held_->x = x;
        held_->y = y;
    }
    if (held_ && takes(*held_->area, clickBit(button))) {
        sendToHeld(clickBit(button), x, y);
    }
}

void PanelHost::move(int32_t window, double x, double y) {
    // Moves over any other window than the held gauge's are ignored.
    if (!held_ || held_->placed->window != window) {
        return;
    }
    held_->x = x;
    held_->y = y;
    const uint32_t drag = dragBit(held_->button);
    // A drag is sent on every move, inside the area or not.
    if (takes(*held_->area, drag)) {
        sendToHeld(drag, x, y);
    }
    const double designX = (x - held_->placed->x) / held_->placed->scale - held_->control->x;
    const double designY = (y - held_->placed->y) / held_->placed->scale - held_->control->y;
    // Leave is sent only the first time the pointer leaves the area. The left flag then stops
    // repeats for the rest of the hold.
    if (!held_->left && !holds(*held_->area, designX, designY)) {
        held_->left = true;
        if (takes(*held_->area, platform::kMouseLeave)) {
            sendToHeld(platform::kMouseLeave, x, y);
        }
    }
}

void PanelHost::release(int32_t, double x, double y, MouseButton button) {
    // Only the held button ends the hold; the window is not checked.
    if (!held_ || held_->button != button) {
        return;
    }
    // Only the left button has a release event; a right release just drops the hold.
    if (button == MouseButton::Left && takes(*held_->area, platform::kMouseLeftRelease)) {
        sendToHeld(platform::kMouseLeftRelease, x, y);
    }
    held_.reset();
}

void PanelHost::elapse(double seconds) {
    // Repeats run only while the pointer is still inside the area and the area asks for them.
    if (!held_ || held_->left || !takes(*held_->area, platform::kMouseRepeat)) {
        return;
    }
    held_->heldFor += seconds;
    // Starting at 0.5 s and then every 0.1 s: a first elapse(0.65) sends at 0.5 and 0.6, and the
    // next due time is 0.7. Each repeat is the button's click bit plus the repeat flag.
    while (held_ && held_->heldFor >= held_->nextRepeat) {
        held_->nextRepeat += kRepeatSeconds;
        sendToHeld(clickBit(held_->button) | platform::kMouseRepeat, held_->x, held_->y);
    }
}

const PanelHost::Placed* PanelHost::placedGauge(std::string_view gauge) const {
    for (const Placed& placed : placed_) {
        // When a gauge name is placed twice, the first placement is used.
        if (gauge == placed.gauge->name) {
            return &placed;
        }
    }
    return nullptr;
}

std::optional<PanelHost::DesignSize> PanelHost::designSize(std::string_view gauge) const {
    const Placed* placed = placedGauge(gauge);
    if (!placed) {
        return std::nullopt;
    }
    // Undoes the scale: 300 by 150 at scale 1.5 gives 200 by 100.
    return DesignSize{placed->width / placed->scale, placed->height / placed->scale};
}

bool PanelHost::click(std::string_view gauge, double x, double y, MouseButton button) {
    const Placed* placed = placedGauge(gauge);
    if (!placed || !isShown(placed->window)) {
        return false;
    }
    // From design pixels to window pixels. press then hit-tests the window, so a gauge placed
    // later over the same point takes the click.
    const double windowX = placed->x + x * placed->scale;
    const double windowY = placed->y + y * placed->scale;
    press(placed->window, windowX, windowY, button);
    release(placed->window, windowX, windowY, button);
    // True whenever the window is shown, even if no control was hit.
    return true;
}

std::string PanelHost::tooltipAt(int32_t window, double x, double y) const {
    const Placed* placed = placedAt(window, x, y);
    if (!placed) {
        return {};
    }
    const platform::MouseControl* control = platform::findControl(
        *placed->gauge, (x - placed->x) / placed->scale, (y - placed->y) / placed->scale);
    // Empty where there is no gauge, no control, or no tooltip on the control.
    return control && control->tooltip ? platform::formatTooltip(*control->tooltip) : std::string();
}

platform::Cursor PanelHost::cursorAt(int32_t window, double x, double y) const {
    const Placed* placed = placedAt(window, x, y);
    if (!placed) {
        return platform::Cursor::None;
    }
    const auto hit =
        platform::findMouseArea(*placed->gauge, (x - placed->x) / placed->scale,
                                (y - placed->y) / placed->scale, ~uint32_t{0}, placed->scale);
    return hit ? hit->area->cursor : platform::Cursor::None;
}

} // namespace tavi::sim

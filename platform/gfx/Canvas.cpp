/*
 * Draws on a Surface through a cairo context whose base transform is the surface's scale, so
 * callers work in layout units. Each shape is first built as a cairo path by a private path helper
 * and then consumed by stroke, fillShape or fillWithHatch. Besides pixels, the surface keeps a
 * record of shown texts in device coordinates: text and images add to it, while clears, opaque
 * rectangle fills and images drawn in copy mode wipe the texts they cover. On a surface that keeps
 * no pixels, only that record changes and each path is dropped unpainted.
 */
#include "platform/gfx/Canvas.h"

#include "platform/Angles.h"
#include "platform/gfx/Path.h"
#include "platform/gfx/Surface.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <numbers>
#include <string>

namespace tavi::platform::gfx {

namespace {

// Text boxes carry a margin on each side of the glyphs, a sixth of the em wide, so that texts
// measured and placed by their boxes sit as the screens were laid out.
constexpr double kTextMarginEm = 1.0 / 6.0;

// Picks one byte of a packed ARGB colour as 0 to 1: for 0xFF8040C0, shift 16 gives 0x80, about
// 0.502.
double channel(Argb colour, int shift) {
    return ((colour >> shift) & 0xFF) / 255.0;
}

// A rectangle whose width or height is negative covers the same area as its normalised form.
RectF normalised(const RectF& rect) {
    // {10, 5, -4, 3} becomes {6, 5, 4, 3}.
    RectF result = rect;
    if (result.width < 0.0) {
        result.x += result.width;
        result.width = -result.width;
    }
    if (result.height < 0.0) {
        result.y += result.height;
        result.height = -result.height;
    }
    return result;
}

} // namespace

Canvas::Canvas(Surface& surface) : surface_(surface), cr_(cairo_create(surface.cairoSurface())) {
    // The surface counts as changed as soon as a canvas exists, whether or not anything is drawn.
    surface_.changed = true;
    resetTransform();
}

Canvas::~Canvas() {
    // Flushing makes the drawing reach the surface's memory before the context goes.
    cairo_surface_flush(surface_.cairoSurface());
    cairo_destroy(cr_);
}

int Canvas::status() const {
    // cairo's error state sticks to the context, so this reports the first failure of any earlier
    // call.
    return static_cast<int>(cairo_status(cr_));
}

void Canvas::save() {
    cairo_save(cr_);
}

void Canvas::restore() {
    cairo_restore(cr_);
}

void Canvas::setAntialias(bool on) {
    cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Canvas::setTextAntialias(TextAntialias mode) {
    cairo_font_options_t* options = cairo_font_options_create();
    switch (mode) {
    case TextAntialias::kSystemDefault:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_DEFAULT);
        break;
    case TextAntialias::kNone:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
        break;
    case TextAntialias::kGrey:
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        break;
    }
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);
}

void Canvas::setCopyCompositing(bool copy) {
    // SOURCE replaces destination pixels alpha included, instead of blending; drawImage checks
    // this operator to decide whether covered texts are wiped.
    cairo_set_operator(cr_, copy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
}

void Canvas::resetTransform() {
    // Drops every translate, rotate and scale since construction, back to plain surface units.
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, surface_.scaleX(), surface_.scaleY());
}

void Canvas::translate(double dx, double dy) {
    cairo_translate(cr_, dx, dy);
}

void Canvas::rotate(double degrees) {
    cairo_rotate(cr_, toRadians(degrees));
}

void Canvas::scale(double sx, double sy) {
    // A zero factor would make the matrix singular, which cairo treats as an error that stops all
    // later drawing on the context, so such a scale is ignored.
    if (sx != 0.0 && sy != 0.0) {
        cairo_scale(cr_, sx, sy);
    }
}

void Canvas::clipRectangle(const RectF& rect) {
    rectanglePath(rect);
    // cairo_clip intersects with the clip already set; only resetClip or restore widens it again.
    cairo_clip(cr_);
}

void Canvas::clipPolygon(const std::vector<PointF>& points) {
    polygonPath(points);
    // The even-odd rule stays set on the context after the clip, so later fills that set no rule
    // use it too.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
}

void Canvas::clipEllipse(const RectF& bounds) {
    ellipsePath(bounds);
    cairo_clip(cr_);
}

void Canvas::clipPath(const Path& path) {
    shapePath(path);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
}

void Canvas::clipExcludeRectangle(const RectF& rect) {
    rectanglePath(rect);
    clipOutsideCurrentPath();
}

void Canvas::clipExcludeEllipse(const RectF& bounds) {
    ellipsePath(bounds);
    clipOutsideCurrentPath();
}

void Canvas::clipOutsideCurrentPath() {
    // A rectangle far beyond any screen around the shape: under the even-odd rule the clip is
    // what lies between the two.
    constexpr double kFar = 1.0e5;
    // The shape's path is still current, so the rectangle joins it as a second sub-path: with kFar
    // at 1e5 user units, the clip covers everything from -100000 to 100000 except the shape.
    cairo_rectangle(cr_, -kFar, -kFar, 2.0 * kFar, 2.0 * kFar);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
}

void Canvas::resetClip() {
    cairo_reset_clip(cr_);
}

void Canvas::clear(Argb colour) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    // The clip's extents, in user space, turned into a device box, decide which texts go; they are
    // wiped even when no pixels are kept.
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    surface_.wipeTexts(deviceBox(x1, y1, x2, y2));
    if (!surface_.keepsPixels()) {
        return;
    }
    cairo_save(cr_);
    // SOURCE paints the colour as is, alpha included, so a transparent colour clears the clip
    // area; save and restore put the operator and source back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    setColour(colour);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::drawLine(const Pen& pen, PointF from, PointF to) {
    cairo_move_to(cr_, from.x, from.y);
    cairo_line_to(cr_, to.x, to.y);
    stroke(pen);
}

void Canvas::drawRectangle(const Pen& pen, const RectF& rect) {
    rectanglePath(rect);
    stroke(pen);
}

void Canvas::fillRectangle(Argb colour, const RectF& rect) {
    // Only a fully opaque fill, alpha byte 0xFF, hides the texts beneath; a translucent one leaves
    // them showing.
    if (colour >> 24 == 0xFF) {
        surface_.wipeTexts(deviceBox(rect.x, rect.y, rect.x + rect.width, rect.y + rect.height));
    }
    rectanglePath(rect);
    setColour(colour);
    fillShape();
}

void Canvas::fillRectangleHatched(Argb fore, Argb back, const RectF& rect) {
    if (!surface_.keepsPixels()) {
        return;
    }
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* painter = cairo_create(tile);
    const auto paint = [painter](Argb colour, int x, int y) {
        cairo_set_source_rgba(painter, channel(colour, 16), channel(colour, 8), channel(colour, 0),
                              channel(colour, 24));
        cairo_set_operator(painter, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(painter, x, y, 1, 1);
        cairo_fill(painter);
    };
    // A 2×2 checker: fore on the diagonal (0,0) and (1,1), back on the other two pixels.
    paint(fore, 0, 0);
    paint(fore, 1, 1);
    paint(back, 1, 0);
    paint(back, 0, 1);
    cairo_destroy(painter);
    cairo_pattern_t* hatch = cairo_pattern_create_for_surface(tile);
    cairo_surface_destroy(tile);
    cairo_pattern_set_extend(hatch, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(hatch, CAIRO_FILTER_NEAREST);
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr_, &toDevice);
    // The pattern matrix maps user space to pattern space; using the current transform makes
    // pattern space the device's, so each tile pixel covers one device pixel at any scale.
    cairo_pattern_set_matrix(hatch, &toDevice);
    rectanglePath(rect);
    cairo_set_source(cr_, hatch);
    cairo_fill(cr_);
    cairo_pattern_destroy(hatch);
}

void Canvas::drawEllipse(const Pen& pen, const RectF& bounds) {
    ellipsePath(bounds);
    stroke(pen);
}

void Canvas::fillEllipse(Argb colour, const RectF& bounds) {
    ellipsePath(bounds);
    setColour(colour);
    fillShape();
}

void Canvas::drawArc(const Pen& pen, const RectF& bounds, double startDegrees,
                     double sweepDegrees) {
    if (sweepDegrees == 0.0 || bounds.width == 0.0 || bounds.height == 0.0) {
        return;
    }
    const RectF box = normalised(bounds);
    cairo_save(cr_);
    // The unit circle is scaled to the box, so the arc runs along the ellipse; the angles are
    // measured on the circle before scaling, so on a flat ellipse 45 degrees does not lie on the
    // geometric 45-degree line.
    cairo_translate(cr_, box.x + box.width / 2.0, box.y + box.height / 2.0);
    cairo_scale(cr_, box.width / 2.0, box.height / 2.0);
    cairo_new_path(cr_);
    const double start = toRadians(startDegrees);
    const double end = toRadians(startDegrees + sweepDegrees);
    // cairo's angles turn from +x toward +y, which is clockwise with y down: start 0 and sweep 90
    // runs from the right-hand point to the bottom one.
    if (sweepDegrees > 0.0) {
        cairo_arc(cr_, 0.0, 0.0, 1.0, start, end);
    } else {
        cairo_arc_negative(cr_, 0.0, 0.0, 1.0, start, end);
    }
    // Restoring before stroking keeps the arc already in the path but strokes with the unscaled
    // transform, so the line width is not stretched by the ellipse's axes.
    cairo_restore(cr_);
    stroke(pen);
}

void Canvas::drawPolygon(const Pen& pen, const std::vector<PointF>& points) {
    polygonPath(points);
    stroke(pen);
}

void Canvas::fillPolygon(Argb colour, const std::vector<PointF>& points) {
    polygonPath(points);
    setColour(colour);
    // Under even-odd, a self-crossing outline such as a five-pointed star leaves its centre
    // unfilled.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    fillShape();
}

void Canvas::fillRectangle(const Hatch& hatch, const RectF& rect) {
    rectanglePath(rect);
    fillWithHatch(hatch);
}

void Canvas::fillPolygon(const Hatch& hatch, const std::vector<PointF>& points) {
    polygonPath(points);
    fillWithHatch(hatch);
}

void Canvas::drawPath(const Pen& pen, const Path& path) {
    shapePath(path);
    stroke(pen);
}

void Canvas::fillPath(Argb colour, const Path& path) {
    shapePath(path);
    setColour(colour);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    fillShape();
}

void Canvas::fillPath(const Hatch& hatch, const Path& path) {
    shapePath(path);
    fillWithHatch(hatch);
}

void Canvas::fillWithHatch(const Hatch& hatch) {
    if (!surface_.keepsPixels()) {
        cairo_new_path(cr_);
        return;
    }
    constexpr int kTile = 8;
    // Opaque colours are their own premultiplied values; a translucent hatch is not in use.
    std::array<uint32_t, kTile * kTile> pixels{};
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            // kFiftyPercent gives a checker; any other style sets the one pixel per row where x +
            // y is 7, and repeated tiles join into diagonal lines rising from left to right.
            const bool fore =
                hatch.style == HatchStyle::kFiftyPercent ? (x + y) % 2 == 0 : x + y == kTile - 1;
            // cairo's ARGB32 is a native-endian 32-bit word of premultiplied alpha, so an Argb
            // value is stored as it stands.
            pixels[static_cast<std::size_t>(y * kTile + x)] = fore ? hatch.fore : hatch.back;
        }
    }
    cairo_surface_t* tile = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, kTile, kTile,
        kTile * static_cast<int>(sizeof(uint32_t)));
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    // The pattern's space is the device's, so the hatch stays on the pixel grid.
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr_, &toDevice);
    cairo_pattern_set_matrix(pattern, &toDevice);
    cairo_set_source(cr_, pattern);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr_);
    // Replacing the source drops the context's hold on the pattern, whose tile points into the
    // local pixel array that ends with this method.
    cairo_set_source_rgb(cr_, 0.0, 0.0, 0.0);
    cairo_pattern_destroy(pattern);
    // Finishing the tile before the array goes makes cairo stop using its data.
    cairo_surface_finish(tile);
    cairo_surface_destroy(tile);
}

PixelBox Canvas::pixelsOf(const RectF& area) const {
    const RectF box = normalised(area);
    // Uses only the surface's scale, not the current transform, and rounds outward: x 1.3, width 2
    // at scale 2 gives left floor(2.6) = 2 and right ceil(6.6) = 7, so width 5.
    const int left = static_cast<int>(std::floor(box.x * surface_.scaleX()));
    const int top = static_cast<int>(std::floor(box.y * surface_.scaleY()));
    const int right = static_cast<int>(std::ceil((box.x + box.width) * surface_.scaleX()));
    const int bottom = static_cast<int>(std::ceil((box.y + box.height) * surface_.scaleY()));
    return {left, top, right - left, bottom - top};
}

void Canvas::drawSurface(const Surface& picture, const std::vector<PixelBox>& boxes) {
    if (boxes.empty()) {
        return;
    }
    for (const ShownText& text : picture.texts()) {
        // A text's position is its device point, so it is copied only when that point falls inside
        // one of the boxes.
        if (std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& box) {
                return text.x >= box.x && text.y >= box.y && text.x < box.x + box.width &&
                       text.y < box.y + box.height;
            })) {
            surface_.addText(text);
        }
    }
    if (!surface_.keepsPixels()) {
        return;
    }
    cairo_save(cr_);
    // With the identity matrix the picture lands pixel for pixel at the same device position, and
    // the boxes are filled as one path under the clip already in place.
    cairo_identity_matrix(cr_);
    cairo_set_source_surface(cr_, picture.cairoSurface(), 0.0, 0.0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    cairo_new_path(cr_);
    for (const PixelBox& box : boxes) {
        cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    }
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Canvas::clearArea(const RectF& area) {
    const PixelBox box = pixelsOf(area);
    surface_.wipeTexts(box);
    if (!surface_.keepsPixels()) {
        return;
    }
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_source_rgba(cr_, 0.0, 0.0, 0.0, 0.0);
    cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Canvas::drawImage(const Surface& image, PointF at, double brightness) {
    // Only copy mode replaces what lies beneath; blending leaves texts visible through transparent
    // parts of the image.
    if (cairo_get_operator(cr_) == CAIRO_OPERATOR_SOURCE) {
        surface_.wipeTexts(
            deviceBox(at.x, at.y, at.x + image.pixelWidth(), at.y + image.pixelHeight()));
    }
    takeTexts(image, at);
    if (!surface_.keepsPixels()) {
        return;
    }
    cairo_save(cr_);
    cairo_set_source_surface(cr_, image.cairoSurface(), at.x, at.y);
    cairo_paint(cr_);
    if (brightness < 1.0) {
        // A black layer masked by the image's own alpha darkens only the image's pixels:
        // brightness 0.75 lays black at alpha 0.25, and a negative brightness is taken as 0, fully
        // black.
        cairo_set_source_rgba(cr_, 0.0, 0.0, 0.0, 1.0 - std::max(brightness, 0.0));
        cairo_mask_surface(cr_, image.cairoSurface(), at.x, at.y);
    }
    cairo_restore(cr_);
}

void Canvas::drawString(std::string_view utf8, const Font& font, Argb colour, PointF origin) {
    if (utf8.empty()) {
        return;
    }
    double x = origin.x;
    double y = origin.y;
    cairo_user_to_device(cr_, &x, &y);
    // The recorded position is the device point of the text box's top-left corner, not of the
    // baseline.
    surface_.addText({std::string(utf8), x, y});
    if (!surface_.keepsPixels()) {
        return;
    }
    useFont(font);
    cairo_font_extents_t extents{};
    cairo_font_extents(cr_, &extents);
    setColour(colour);
    // origin is the top-left of the text box: the glyphs start one margin to the right, for a
    // 12-unit font 2 units, with the baseline an ascent below.
    cairo_move_to(cr_, origin.x + font.size * kTextMarginEm, origin.y + extents.ascent);
    cairo_show_text(cr_, std::string(utf8).c_str());
    // The current point left by the text is cleared, so the next path starts on its own.
    cairo_new_path(cr_);
}

PixelBox Canvas::deviceBox(double x1, double y1, double x2, double y2) const {
    double xs[] = {x1, x2, x1, x2};
    double ys[] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i) {
        // All four corners are transformed because under rotation any of them can be the extreme;
        // the box is their outward-rounded bounds.
        cairo_user_to_device(cr_, &xs[i], &ys[i]);
    }
    const int left = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    const int top = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    const int right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4)));
    const int bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)));
    return {left, top, right - left, bottom - top};
}

void Canvas::takeTexts(const Surface& picture, PointF at) {
    for (const ShownText& text : picture.texts()) {
        double x = at.x + text.x;
        double y = at.y + text.y;
        // The picture's texts are treated as offsets from its top-left corner in user units before
        // going to device space.
        cairo_user_to_device(cr_, &x, &y);
        surface_.addText({text.text, x, y});
    }
}

SizeF Canvas::measureString(std::string_view utf8, const Font& font) {
    useFont(font);
    cairo_font_extents_t fontExtents{};
    cairo_font_extents(cr_, &fontExtents);
    cairo_text_extents_t textExtents{};
    cairo_text_extents(cr_, std::string(utf8).c_str(), &textExtents);
    // Width is the advance plus a margin on each side, 12 + 4 for a 12-unit font advancing 12;
    // height is the font's line height, the same for every text in that font.
    return {textExtents.x_advance + 2.0 * font.size * kTextMarginEm, fontExtents.height};
}

Path Canvas::textOutline(std::string_view utf8, const Font& font, PointF origin) {
    Path outline;
    if (utf8.empty()) {
        return outline;
    }
    useFont(font);
    cairo_font_extents_t extents{};
    cairo_font_extents(cr_, &extents);
    cairo_new_path(cr_);
    cairo_move_to(cr_, origin.x + font.size * kTextMarginEm, origin.y + extents.ascent);
    cairo_text_path(cr_, std::string(utf8).c_str());
    // Flattening turns glyph curves into line segments in user coordinates, which addPolygon can
    // take.
    cairo_path_t* flat = cairo_copy_path_flat(cr_);
    // Cleared so the glyph path does not join a later shape.
    cairo_new_path(cr_);
    if (!flat || flat->status != CAIRO_STATUS_SUCCESS) {
        cairo_path_destroy(flat);
        return outline;
    }
    std::vector<PointF> figure;
    const auto closeFigure = [&outline, &figure] {
        // A figure of fewer than three points encloses nothing and is dropped.
        if (figure.size() >= 3) {
            outline.addPolygon(std::move(figure));
        }
        figure.clear();
    };
    // Each element spans its header plus its points, so header.length steps to the next one.
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        const cairo_path_data_t& element = flat->data[i];
        if (element.header.type == CAIRO_PATH_MOVE_TO) {
            closeFigure();
        }
        if (element.header.type == CAIRO_PATH_MOVE_TO ||
            element.header.type == CAIRO_PATH_LINE_TO) {
            figure.push_back({flat->data[i + 1].point.x, flat->data[i + 1].point.y});
        } else if (element.header.type == CAIRO_PATH_CLOSE_PATH) {
            closeFigure();
        }
    }
    closeFigure();
    cairo_path_destroy(flat);
    return outline;
}

void Canvas::setColour(Argb colour) {
    cairo_set_source_rgba(cr_, channel(colour, 16), channel(colour, 8), channel(colour, 0),
                          channel(colour, 24));
}

void Canvas::fillShape() {
    // Without pixels the path is still dropped, so it cannot join the next shape.
    if (surface_.keepsPixels()) {
        cairo_fill(cr_);
    } else {
        cairo_new_path(cr_);
    }
}

void Canvas::stroke(const Pen& pen) {
    if (!surface_.keepsPixels()) {
        cairo_new_path(cr_);
        return;
    }
    setColour(pen.colour);
    // The width is read in user space at stroke time, so it grows with the current scale.
    cairo_set_line_width(cr_, pen.width);
    cairo_stroke(cr_);
}

void Canvas::ellipsePath(const RectF& bounds) {
    const RectF box = normalised(bounds);
    cairo_new_path(cr_);
    // A zero axis would need a singular scale, so the path is left empty instead.
    if (box.width == 0.0 || box.height == 0.0) {
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, box.x + box.width / 2.0, box.y + box.height / 2.0);
    cairo_scale(cr_, box.width / 2.0, box.height / 2.0);
    cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
    cairo_close_path(cr_);
    // The arc stays in the path in device coordinates after restore; only the transform is undone.
    cairo_restore(cr_);
}

void Canvas::polygonPath(const std::vector<PointF>& points) {
    cairo_new_path(cr_);
    for (const PointF& point : points) {
        // A line_to with no current point acts as a move_to, so the first point starts the figure.
        cairo_line_to(cr_, point.x, point.y);
    }
    if (!points.empty()) {
        cairo_close_path(cr_);
    }
}

void Canvas::rectanglePath(const RectF& rect) {
    const RectF box = normalised(rect);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
}

void Canvas::shapePath(const Path& path) {
    cairo_new_path(cr_);
    for (const Path::Figure& figure : path.figures()) {
        if (figure.ellipse) {
            const RectF box = normalised(figure.bounds);
            if (box.width == 0.0 || box.height == 0.0) {
                continue;
            }
            // A new sub-path keeps the arc from being joined by a line from the previous figure's
            // end point.
            cairo_new_sub_path(cr_);
            cairo_save(cr_);
            cairo_translate(cr_, box.x + box.width / 2.0, box.y + box.height / 2.0);
            cairo_scale(cr_, box.width / 2.0, box.height / 2.0);
            cairo_arc(cr_, 0.0, 0.0, 1.0, 0.0, 2.0 * std::numbers::pi);
            cairo_close_path(cr_);
            cairo_restore(cr_);
            continue;
        }
        if (figure.points.empty()) {
            continue;
        }
        cairo_move_to(cr_, figure.points.front().x, figure.points.front().y);
        for (std::size_t i = 1; i < figure.points.size(); ++i) {
            cairo_line_to(cr_, figure.points[i].x, figure.points[i].y);
        }
        // Open figures stay open for stroking; a fill still encloses them.
        if (figure.closed) {
            cairo_close_path(cr_);
        }
    }
}

void Canvas::useFont(const Font& font) {
    // A font without a face keeps whatever face the context already has.
    if (font.face) {
        cairo_set_font_face(cr_, font.face.get());
    }
    cairo_set_font_size(cr_, font.size);
}

} // namespace tavi::platform::gfx

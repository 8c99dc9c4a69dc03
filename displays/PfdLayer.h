#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Surface.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace tavi {

// A part of the primary flight display that is drawn once into a picture of its own, a surface
// like the screen's, and laid onto the screen within its area at every paint. It is drawn again
// only when one of its inputs changes: the values its picture shows, the drawing quality, or the
// screen's pixel scale.
class PfdLayer {
public:
    using Inputs = std::array<double, 7>;

    // The area of the screen, in logical units, that the picture covers.
    explicit PfdLayer(const platform::gfx::RectF& area) : area_(area) {}

    bool stale(const platform::gfx::Surface& screen, const Inputs& inputs) const;
    // A clear picture, to be drawn for the inputs on the screen; finish() follows the drawing.
    platform::gfx::Surface& restart(const platform::gfx::Surface& screen, const Inputs& inputs);
    void finish();
    // Lays the picture onto the screen: only the parts of its area that hold anything.
    void drawOn(platform::gfx::Canvas& screen) const;

private:
    // A picture drawn for one kind of screen, with the parts of it that hold anything and the
    // inputs it shows.
    struct Picture {
        std::unique_ptr<platform::gfx::Surface> surface;
        std::vector<platform::gfx::PixelBox> inked;
        Inputs inputs{};
    };
    // Screens of two kinds take turns where the simulator draws the display and a reader reads
    // its texts: a picture kept for each is drawn again only when its own inputs change.
    static constexpr std::size_t kPicturesKept = 2;

    // The picture with the screen's ink, pixels and logical mapping, or none.
    const Picture* pictureFor(const platform::gfx::Surface& screen) const;

    platform::gfx::RectF area_;
    std::vector<Picture> pictures_;
    // The picture restart() last gave, which finish() completes and a new kind of screen
    // replaces last.
    std::size_t latest_ = 0;
};

} // namespace tavi

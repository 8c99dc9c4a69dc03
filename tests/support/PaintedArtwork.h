#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/Gauge.h"

#include <cstdint>
#include <vector>

namespace tavi::test {

// The pixels of one image of an artwork's strip, to tell images apart.
inline std::vector<uint32_t> paintedImage(const platform::Artwork& artwork, int frame) {
    platform::gfx::Surface surface(artwork.width, artwork.height);
    {
        platform::gfx::Canvas canvas(surface);
        artwork.paint(canvas, artwork, frame);
    }
    std::vector<uint32_t> pixels;
    for (int y = 0; y < artwork.height; ++y) {
        for (int x = 0; x < artwork.width; ++x) {
            pixels.push_back(surface.pixel(x, y));
        }
    }
    return pixels;
}

} // namespace tavi::test

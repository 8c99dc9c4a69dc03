#pragma once

#include "platform/gfx/Surface.h"

#include <cstdint>
#include <cstdlib>

namespace tavi::test {

// For inks that lie close to one another, as the PFD's do.
constexpr int kCloseInkLevels = 25;

// Pixels within a few levels of the colour (each channel fewer than `levels` away) in a
// rectangle of the surface's pixels; pixels outside the surface do not count.
inline int inkCount(const platform::gfx::Surface& surface, uint32_t colour, double x, double y,
                    double width, double height, int levels = 40) {
    int found = 0;
    for (int py = static_cast<int>(y); py < y + height; ++py) {
        for (int px = static_cast<int>(x); px < x + width; ++px) {
            if (px < 0 || py < 0 || px >= surface.pixelWidth() || py >= surface.pixelHeight()) {
                continue;
            }
            const uint32_t p = surface.pixel(px, py);
            bool near = true;
            for (int shift : {0, 8, 16}) {
                near = near && std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                        static_cast<int>((colour >> shift) & 0xFF)) < levels;
            }
            found += near ? 1 : 0;
        }
    }
    return found;
}

// Pixels brighter than the darkest greys in a rectangle of the surface's pixels.
inline int litCount(const platform::gfx::Surface& surface, int x, int y, int width, int height) {
    int found = 0;
    for (int py = y; py < y + height; ++py) {
        for (int px = x; px < x + width; ++px) {
            found += (surface.pixel(px, py) & 0xFFFFFF) > 0x202020 ? 1 : 0;
        }
    }
    return found;
}

} // namespace tavi::test

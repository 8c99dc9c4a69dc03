/*
 * Keeps up to two pictures of one display layer, each tied to a kind of screen matched on ink,
 * pixel size and scale. A caller checks stale(), then takes a cleared surface from restart(),
 * draws on it, and calls finish() to record the tiles that hold ink. drawOn() lays only those
 * tiles of the picture that matches the screen.
 */
#include "displays/PfdLayer.h"

namespace tavi {

const PfdLayer::Picture* PfdLayer::pictureFor(const platform::gfx::Surface& screen) const {
    for (const Picture& picture : pictures_) {
        const platform::gfx::Surface& surface = *picture.surface;
        if (surface.ink() == screen.ink() && surface.pixelWidth() == screen.pixelWidth() &&
            surface.pixelHeight() == screen.pixelHeight() && surface.scaleX() == screen.scaleX() &&
            surface.scaleY() == screen.scaleY()) {
            return &picture;
        }
    }
    return nullptr;
}

bool PfdLayer::stale(const platform::gfx::Surface& screen, const Inputs& inputs) const {
    const Picture* picture = pictureFor(screen);
    return picture == nullptr || inputs != picture->inputs;
}

platform::gfx::Surface& PfdLayer::restart(const platform::gfx::Surface& screen,
                                          const Inputs& inputs) {
    if (const Picture* fitting = pictureFor(screen)) {
        // The picture's index comes from its distance to the start of the vector.
        latest_ = static_cast<std::size_t>(fitting - pictures_.data());
        // A reused picture has only its own area cleared before it is drawn again.
        platform::gfx::Canvas(*pictures_[latest_].surface).clearArea(area_);
    } else {
        if (pictures_.size() < kPicturesKept) {
            pictures_.emplace_back();
            latest_ = pictures_.size() - 1;
        } else {
            // When both slots are full, the slot after latest_ is replaced; with two slots, that
            // is the one not used last.
            latest_ = (latest_ + 1) % kPicturesKept;
        }
        pictures_[latest_].surface = screen.blankTwin();
    }
    Picture& picture = pictures_[latest_];
    picture.inputs = inputs;
    // The ink list is emptied until finish(), so drawOn() lays nothing from a half-drawn picture.
    picture.inked.clear();
    return *picture.surface;
}

void PfdLayer::finish() {
    Picture& picture = pictures_[latest_];
    picture.inked =
        picture.surface->inkedTiles(platform::gfx::Canvas(*picture.surface).pixelsOf(area_));
}

void PfdLayer::drawOn(platform::gfx::Canvas& screen) const {
    if (const Picture* picture = pictureFor(screen.target())) {
        // With no picture for this screen, nothing is drawn.
        screen.drawSurface(*picture->surface, picture->inked);
    }
}

} // namespace tavi

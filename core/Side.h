#pragma once

#include <cstddef>

namespace tavi {

// The cockpit's two sides as the crew numbers them: 1 the captain's, 2 the first officer's.
// Every pick of a side's member goes through these, so that every system reads a number of
// neither side alike: as side 1, the side the systems couple to at start.
constexpr std::size_t sideIndex(int side) {
    return side == 2 ? 1 : 0;
}

template <typename T>
constexpr T& ofSide(int side, T& side1, T& side2) {
    return side == 2 ? side2 : side1;
}

} // namespace tavi

#pragma once

#include <type_traits>

namespace tavi {

// Takes this frame's value of a condition or a reading and notes whether it differs from the
// value it replaces: the edge on which a system posts or clears its message, or starts a sound,
// once instead of in every frame.
template <typename T>
void latch(T& value, bool& changed, const std::type_identity_t<T>& now) {
    changed = value != now;
    value = now;
}

} // namespace tavi

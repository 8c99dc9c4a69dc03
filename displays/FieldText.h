#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace tavi {

// The values a screen's field can show: a number within the field's range. A value that is no
// number, or one past the range, has no text of its own: the field shows its invalid form, so no
// text outgrows its field. The range lies within that of a 32-bit integer.
struct FieldRange {
    double lowest;
    double highest;

    bool holds(double value) const {
        return std::isfinite(value) && value >= lowest && value <= highest;
    }

    // The value cut towards zero to a whole number, when the field holds it.
    std::optional<int32_t> wholeNumber(double value) const {
        if (!holds(value)) {
            return std::nullopt;
        }
        return static_cast<int32_t>(value);
    }

    // A pointer's place on the field's scale: the value held at the scale's ends, or nothing
    // for a value that is no number.
    std::optional<double> pointerValue(double value) const {
        if (std::isnan(value)) {
            return std::nullopt;
        }
        return std::clamp(value, lowest, highest);
    }
};

} // namespace tavi

#include "core/Format.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace tavi {

namespace {

// A number's printed form filled out to the width; zeros go after its sign.
std::string filled(std::string_view number, int width, Fill fill) {
    const auto length = static_cast<int>(number.size());
    const auto padding = static_cast<std::size_t>(width > length ? width - length : 0);
    std::string text;
    switch (fill) {
    case Fill::SpacesBefore:
        text.append(padding, ' ');
        text.append(number);
        break;
    case Fill::SpacesAfter:
        text.append(number);
        text.append(padding, ' ');
        break;
    case Fill::Zeros: {
        const std::size_t sign = !number.empty() && number.front() == '-' ? 1 : 0;
        text.append(number.substr(0, sign));
        text.append(padding, '0');
        text.append(number.substr(sign));
        break;
    }
    }
    return text;
}

// A whole number's digits in the base, filled out to the width.
template <typename Whole>
std::string wholeText(Whole value, int base, int width, Fill fill) {
    char digits[24];
    const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, base);
    return filled(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)), width,
                  fill);
}

} // namespace

std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    // Nearly every text fits a line: it is written once, into the line, and only a longer one is
    // written again at its measured length.
    char line[256];
    const int length = std::vsnprintf(line, sizeof line, pattern, args);
    va_end(args);
    std::string text;
    if (length > 0 && static_cast<std::size_t>(length) < sizeof line) {
        text.assign(line, static_cast<std::size_t>(length));
    } else if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    }
    va_end(again);
    return text;
}

void appendTwoDigits(std::string& text, int value) {
    if (value < 0 || value > 99) {
        text += format("%02d", value);
        return;
    }
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

std::string fixedText(double value, int precision, int width, Fill fill) {
    // printf fills no zeros into "nan" or "inf".
    const Fill shownFill = fill == Fill::Zeros && !std::isfinite(value) ? Fill::SpacesBefore : fill;
    // Room for the largest double's 309 digits before the point and the usual few after it.
    char digits[352];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    if (written.ec != std::errc()) {
        return filled(format("%.*f", precision, value), width, shownFill);
    }
    return filled(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)), width,
                  shownFill);
}

std::string integerText(int64_t value, int width, Fill fill) {
    return wholeText(value, 10, width, fill);
}

std::string hexText(uint32_t value, int width, Fill fill) {
    return wholeText(value, 16, width, fill);
}

} // namespace tavi

#include "core/Format.h"

#include <cstdarg>
#include <cstdio>

namespace tavi {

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

} // namespace tavi

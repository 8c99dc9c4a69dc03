#pragma once

#include <cstdint>
#include <string>

namespace tavi {

// printf-style formatting into a string; the module's log lines and stored values use the C
// library's formats.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Appends the number as "%02d" writes it, its digits written straight: for the texts composed
// every frame.
void appendTwoDigits(std::string& text, int value);

// How a number fills a field wider than it, as printf's flags have it: spaces before it (no
// flag), spaces after it ("-"), zeros between its sign and its digits ("0").
enum class Fill { SpacesBefore, SpacesAfter, Zeros };

// The number as printf's "%<width>.<precision>f" and "%<width>d" with the fill's flag write it,
// character for character (the same correctly rounded digits, "-0", "nan", "inf"), without a
// formatted print: for the texts the pages compose every frame.
std::string fixedText(double value, int precision, int width = 0, Fill fill = Fill::SpacesBefore);
std::string integerText(int64_t value, int width = 0, Fill fill = Fill::SpacesBefore);
// The same as "%<width>x" writes it: lower-case hex digits.
std::string hexText(uint32_t value, int width = 0, Fill fill = Fill::SpacesBefore);

} // namespace tavi

#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace tavi::test {

// PROGRESS 1's TO line as the crew reads it on the CDU: the active fix, the distance to it and
// the time en route, as shown.
struct ProgressToLine {
    std::string ident;
    std::optional<double> distance;
    // Minutes of the time shown, hours and minutes together ("-1+59" is -1).
    std::optional<int> minutes;
    std::string text;
};

// From the line's row (row 2 of the sub-page): the ident and the distance end at column 10, the
// time at column 17.
inline ProgressToLine readProgressToLine(const std::string& row) {
    ProgressToLine line;
    line.text = row;
    std::istringstream left(row.substr(0, 11));
    std::string distance;
    left >> line.ident >> distance;
    char* end = nullptr;
    const double value = std::strtod(distance.c_str(), &end);
    if (!distance.empty() && end == distance.c_str() + distance.size()) {
        line.distance = value;
    }
    if (row.size() > 11) {
        int hours = 0;
        int minutes = 0;
        if (std::sscanf(row.substr(11, 7).c_str(), "%d+%d", &hours, &minutes) == 2) {
            line.minutes = hours * 60 + minutes;
        }
    }
    return line;
}

// "00+40" and the like: the whole minutes of the first time on a row.
inline std::optional<int> minutesShown(const std::string& text) {
    const std::size_t plus = text.find('+');
    if (plus == std::string::npos || plus < 2 || plus + 3 > text.size()) {
        return std::nullopt;
    }
    return 60 * std::atoi(text.substr(plus - 2, 2).c_str()) +
           std::atoi(text.substr(plus + 1, 2).c_str());
}

// The seconds a whole-minute time shown lies outside of what was flown.
inline double outsideTheMinute(int minutesShown, double flown) {
    return std::max({60.0 * minutesShown - flown, flown - 60.0 * (minutesShown + 1), 0.0});
}

} // namespace tavi::test

#pragma once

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

} // namespace tavi::test

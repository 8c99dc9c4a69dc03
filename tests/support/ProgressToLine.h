#pragma once

#include "navdata/GcNav.h"

#include <algorithm>
#include <cmath>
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

// The TO line read again and again while the aircraft flies on: a line that stands still while
// what is left to fly changes is frozen. What the crew's changes of the plan add to the miles to
// the fix between two readings is the plan's, not the aircraft's: a hold laid out wider for the
// crew's speed grew the line by 1.31 nm 5 s after a reading, and the next reading, 1.36 nm flown
// on, showed the same figure, rightly. Those miles taken out, the line must still have moved.
class ToLineFreezeWatch {
public:
    struct Reading {
        std::string ident;
        double distance = 0.0;
        // Nautical miles in a straight line from the aircraft to the active fix.
        double straight = 0.0;
        double latitude = 0.0;
        double longitude = 0.0;
        bool lnav = false;
        // LNAV engaged or NAV armed.
        bool navSelected = false;
        // Nautical miles the crew's changes of the plan have added to the miles to the active fix
        // over the flight (FlightMonitor::toFixAddedByCrew).
        double addedByCrew = 0.0;
    };

    // True where the reading stands still against the last one of the same fix.
    bool frozen(const Reading& now) {
        const bool frozen = now.ident == last.ident && movedOn(now) && !navNewlySelected(now) &&
                            std::fabs(now.distance - (now.addedByCrew - last.addedByCrew) -
                                      last.distance) < kStillNm;
        last = now;
        return frozen;
    }
    // An edit may lengthen the path to the fix by what is flown up to the next reading: a
    // reading from before it tells nothing of the line standing still.
    void startAfresh() { last.ident.clear(); }

private:
    static constexpr double kStillNm = 0.05;

    // What is left to fly changed: the straight line to the fix grew or shrank, or the aircraft
    // flew on along its path. Flown square to that line beside the path the line may stand.
    bool movedOn(const Reading& now) const {
        const double moved =
            GcNav::distanceBetween(last.latitude, last.longitude, now.latitude, now.longitude);
        return std::fabs(now.straight - last.straight) > 0.5 || (now.lnav && moved >= 1.0);
    }
    // NAV selected since the last reading adds the way back to the path LNAV draws from the
    // aircraft: pressed 0.65 nm beside a turn, it drew a join that put back the 0.6 nm flown
    // since a reading in HDG along the turn, and the line read 2.0 nm twice, both right.
    bool navNewlySelected(const Reading& now) const { return now.navSelected && !last.navSelected; }

    Reading last;
};

} // namespace tavi::test

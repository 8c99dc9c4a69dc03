// The entry parser's positions, courses, distances, pilot-waypoint definitions and pattern
// entries.
#include "cdu/EntryText.h"
#include "cdu/FmsParser.h"
#include "core/Format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavi {

namespace {

// The degree sign as UTF-8 text, which the screen's decoder counts as one cell.
constexpr const char* kDegree = "\u00B0";

// One coordinate's hemisphere letters, degree digits and limit.
struct CoordinateForm {
    char positive;
    char negative;
    // The number of digits in the degree field: 2 for latitude, 3 for longitude. Every offset in
    // parseCoordinate derives from it.
    std::size_t degreeDigits;
    // An inclusive limit on the whole value, not only on the degree digits.
    int32_t maxDegrees;
};

constexpr CoordinateForm kLatitudeForm{'N', 'S', 2, 90};
constexpr CoordinateForm kLongitudeForm{'E', 'W', 3, 180};

// Reads hemisphere, degrees, minutes and tenths of a minute. The full form is
// "N4512.3"; "N45123" stands for it, "N4512" and "N45" leave out the tenths and minutes.
bool parseCoordinate(std::string_view text, const CoordinateForm& form, double& value) {
    const std::size_t d = form.degreeDigits;
    if (text.empty() || (text.front() != form.positive && text.front() != form.negative)) {
        return false;
    }
    std::string working(text);
    // Each short form is rewritten into the full form of length d + 5, so one check below covers
    // them all. For latitude, "N45123" becomes "N4512.3", "N4512" becomes "N4512.0" and "N45"
    // becomes "N4500.0".
    if (text.size() == d + 5) {
        // The full form.
    } else if (text.size() == d + 4 && entry::isDigit(text.back())) {
        working.insert(working.size() - 1, ".");
    } else if (text.size() == d + 3) {
        working += ".0";
    } else if (text.size() == d + 1) {
        working += "00.0";
    } else {
        // A length of d + 2, a length of d + 4 ending in a non-digit, and anything longer than d +
        // 5 are all rejected.
        return false;
    }
    const std::string_view full = working;
    // Checks the full form's layout: degree and minute digits at 1 to d + 2, a '.' at d + 3 and a
    // tenths digit at d + 4. This also catches stray characters in a full-form text, which was not
    // rewritten.
    if (!entry::allDigits(full.substr(1, d + 2)) || full[d + 3] != '.' ||
        !entry::isDigit(full[d + 4])) {
        return false;
    }
    const int32_t degrees = entry::decimalOf(full.substr(1, d));
    const int32_t minutes = entry::decimalOf(full.substr(d + 1, 2));
    // The degrees may equal the limit; the minutes must be below 60.
    if (degrees > form.maxDegrees || minutes >= 60) {
        return false;
    }
    // For "N4512.3": 45 + 12/60 + 3 × 0.1/60 = 45.205.
    const double magnitude = degrees + minutes / 60.0 + (full[d + 4] - '0') * 0.1 / 60.0;
    // The degrees alone may reach the limit: minutes beyond it would leave the earth.
    if (magnitude > form.maxDegrees) {
        // For example, "S9030.0" gives 90.5 and ends here.
        return false;
    }
    // The hemisphere letter alone sets the sign: S and W give negative values.
    value = text.front() == form.negative ? -magnitude : magnitude;
    return true;
}

// Degrees, minutes and tenths of a minute of a coordinate, rounded to the tenth with the carry
// into minutes and degrees.
struct CoordinateParts {
    char hemisphere;
    int32_t degrees;
    int32_t minutes;
    int32_t tenths;
};

// The tenths come from the hundredths of a minute, rounded half up, and any carry moves upward.
// 45.99999 gives 59 minutes and 99 hundredths, so the tenths become 10, then the minutes become
// 60, and the result is 46°00.0.
CoordinateParts coordinateParts(double value, const CoordinateForm& form) {
    const double magnitude = std::fabs(value);
    auto degrees = static_cast<int32_t>(std::floor(magnitude));
    const double rest = magnitude - degrees;
    auto minutes = static_cast<int32_t>(std::floor(rest * 60.0));
    // Rounding from the hundredths absorbs small floating errors: if 0.205 × 6000 comes out just
    // under 1230, the hundredths are 29 and still round to 3 tenths.
    const auto hundredths = static_cast<int32_t>(std::floor(rest * 6000.0)) % 100;
    int32_t tenths = hundredths / 10 + (hundredths % 10 >= 5 ? 1 : 0);
    if (tenths >= 10) {
        minutes += 1;
        tenths = 0;
    }
    if (minutes >= 60) {
        degrees += 1;
        minutes = 0;
    }
    // The clamp keeps the degrees at most 90 or 180 after any carry.
    degrees = std::min(degrees, form.maxDegrees);
    // Zero counts as the positive hemisphere.
    return {value >= 0.0 ? form.positive : form.negative, degrees, minutes, tenths};
}

std::string formatCoordinate(double value, const CoordinateForm& form, bool withDegreeSign) {
    const CoordinateParts parts = coordinateParts(value, form);
    // Degrees are zero-padded to 2 or 3 digits, so the compact form, e.g. "N4512.3", is the full
    // form that parseCoordinate reads.
    const std::string degrees =
        format(form.degreeDigits == 2 ? "%c%02d" : "%c%03d", parts.hemisphere, parts.degrees);
    // With the degree sign, the latitude reads "N45°12.3".
    return degrees + (withDegreeSign ? kDegree : "") +
           format("%02d.%d", parts.minutes, parts.tenths);
}

bool parseBoundedDecimal(std::string_view text, double lowest, double highest, double& value) {
    double parsed = 0.0;
    // Going through parseDecimal also keeps its 9999.9 cap and its decimal-text checks.
    if (!FmsParser::parseDecimal(text, parsed) || parsed < lowest || parsed > highest) {
        return false;
    }
    value = parsed;
    return true;
}

bool isPlace(std::string_view text) {
    // A place may be an ordinary ident or a temporary one marked with '*', '#' or '&'.
    return FmsParser::isValidIdent(text) || FmsParser::isTemporaryIdent(text);
}

// The course in 0 to 360 and whether it shows as north (360).
double courseInCircle(double course, bool& north) {
    // std::fmod keeps the sign of the course, so -10 gives -10, which the next step moves to 350.
    course = std::fmod(course, 360.0);
    if (course < 0.0) {
        course += 360.0;
    }
    // Any course within half a degree of north, such as 359.7 or 0.3, is flagged so that it shows
    // as 360 rather than 000.
    north = course >= 359.5 || course < 0.5;
    return course;
}

std::string courseMark(bool isTrue) {
    // Courses marked true get "T"; all others get the degree sign.
    return isTrue ? "T" : kDegree;
}

} // namespace

bool FmsParser::parseLatitude(std::string_view text, double& latitude) {
    return parseCoordinate(text, kLatitudeForm, latitude);
}

bool FmsParser::parseLongitude(std::string_view text, double& longitude) {
    return parseCoordinate(text, kLongitudeForm, longitude);
}

bool FmsParser::parseLatLon(std::string_view text, double& latitude, double& longitude) {
    // Three characters or fewer cannot hold both coordinates, and only a latitude letter may start
    // the text.
    if (text.size() <= 3 || (text.front() != 'N' && text.front() != 'S')) {
        return false;
    }
    // The text splits at the first E or W; for "N4512.3W12230.5" the split is at index 7. With
    // neither letter the longitude part is empty and fails, though latitude may already have been
    // set.
    const std::size_t split = std::min(text.find_first_of("EW"), text.size());
    return parseLatitude(text.substr(0, split), latitude) &&
           parseLongitude(text.substr(split), longitude);
}

bool FmsParser::parseCourse(std::string_view text, double& course, bool& isTrue) {
    // A trailing T marks a true course and is dropped before the number is read. isTrue is only
    // written when the T is present.
    if (!text.empty() && text.back() == 'T') {
        text.remove_suffix(1);
        isTrue = true;
    }
    if (!entry::isDecimalText(text, true)) {
        return false;
    }
    const double value = entry::decimalValue(text);
    // The range is 0 to 360 inclusive, so 360 is accepted alongside 0.
    if (value > 360.0) {
        return false;
    }
    course = value;
    return true;
}

bool FmsParser::parsePlaceDistance(std::string_view text, std::string& place, double& distance) {
    const std::vector<std::string_view> parts = entry::pieces(text, '/');
    // Only the first two pieces are read; any further pieces are not checked.
    if (parts.size() < 2) {
        return false;
    }
    // The place is stored before it is validated, so it can be set even when the call fails.
    place = parts[0];
    // The distance may be negative, within ±9999.9.
    return isPlace(parts[0]) && parseSignedDecimal(parts[1], distance, -9999.9, 9999.9);
}

bool FmsParser::parsePlaceBearingDistance(std::string_view text, std::string& place,
                                          double& bearing, bool& bearingTrue, double& distance) {
    const std::vector<std::string_view> parts = entry::pieces(text, '/');
    if (parts.size() < 3) {
        return false;
    }
    place = parts[0];
    // Here the distance must be unsigned and at most 9999.9, and the bearing may carry a T.
    return isPlace(parts[0]) && parseCourse(parts[1], bearing, bearingTrue) &&
           parseDecimal(parts[2], distance);
}

bool FmsParser::parsePlaceBearingPlaceBearing(std::string_view text, std::string& place1,
                                              double& bearing1, bool& bearing1True,
                                              std::string& place2, double& bearing2,
                                              bool& bearing2True) {
    const std::vector<std::string_view> parts = entry::pieces(text, '/');
    // Pieces 0 and 2 are the places, and pieces 1 and 3 are their bearings.
    if (parts.size() < 4) {
        return false;
    }
    place1 = parts[0];
    place2 = parts[2];
    return isPlace(parts[0]) && isPlace(parts[2]) &&
           parseCourse(parts[1], bearing1, bearing1True) &&
           parseCourse(parts[3], bearing2, bearing2True);
}

bool FmsParser::parsePilotWaypointDefinition(std::string_view text,
                                             WaypointDefinition& definition) {
    // The slash count picks the form. "ABC/090/12.5" has two slashes and is read as place, bearing
    // and distance. "ABC/090/DEF/180T" has three and crosses two bearings.
    switch (std::count(text.begin(), text.end(), '/')) {
    case 2:
        return parsePlaceBearingDistance(text, definition.place1, definition.bearing1,
                                         definition.bearing1True, definition.distance);
    case 3:
        return parsePlaceBearingPlaceBearing(text, definition.place1, definition.bearing1,
                                             definition.bearing1True, definition.place2,
                                             definition.bearing2, definition.bearing2True);
    default:
        return false;
    }
}

bool FmsParser::parseHoldQuadrant(std::string_view text, int32_t& inboundCourse) {
    struct Quadrant {
        std::string_view name;
        int32_t inbound;
    };
    // Each quadrant maps to the reciprocal of its direction as the inbound course: NE (45) gives
    // 225, and S (180) gives 0.
    static constexpr std::array<Quadrant, 8> kQuadrants{{{"N", 180},
                                                         {"NE", 225},
                                                         {"E", 270},
                                                         {"SE", 315},
                                                         {"S", 0},
                                                         {"SW", 45},
                                                         {"W", 90},
                                                         {"NW", 135}}};
    // Names must match exactly, so "ne" or "N " fail.
    for (const Quadrant& quadrant : kQuadrants) {
        if (text == quadrant.name) {
            inboundCourse = quadrant.inbound;
            return true;
        }
    }
    return false;
}

bool FmsParser::parseHoldCourse(std::string_view text, int32_t& inboundCourse, bool& right) {
    const auto slashes = std::count(text.begin(), text.end(), '/');
    int32_t course = 0;
    // The accepted forms are "090", "/R" and "090/L".
    if (slashes > 1) {
        return false;
    }
    if (slashes == 0) {
        if (!parseUnsignedInteger(text, course) || course > 360) {
            return false;
        }
        inboundCourse = course;
        return true;
    }
    const std::size_t slash = text.find('/');
    if (slash == 0) {
        // With a leading slash, only the turn direction is set, and inboundCourse keeps its value.
        return parseTurnDirection(text.substr(1), right);
    }
    // The turn direction is written as soon as it parses, even if the course then fails the 360
    // limit.
    if (!parseUnsignedInteger(text.substr(0, slash), course) ||
        !parseTurnDirection(text.substr(slash + 1), right) || course > 360) {
        return false;
    }
    inboundCourse = course;
    return true;
}

bool FmsParser::parseTurnDirection(std::string_view text, bool& right) {
    if (text != "L" && text != "R") {
        return false;
    }
    // Only "L" or "R" exactly is accepted.
    right = text == "R";
    return true;
}

bool FmsParser::parseTurnAngle(std::string_view text, int32_t& angle, bool& right) {
    int32_t value = 0;
    // The text must be exactly a letter and two digits. "R45" gives 45 to the right; "R9" has the
    // wrong length, and "L15" is below 20.
    if (text.size() != 3 || (text[0] != 'L' && text[0] != 'R') ||
        !parseUnsignedInteger(text.substr(1), value) || value < 20 || value > 90) {
        return false;
    }
    angle = value;
    right = text[0] == 'R';
    return true;
}

// Each of these bounded readers accepts both ends of its range, e.g. "20" for a hold leg distance
// or "0.5" minutes for a leg time.
bool FmsParser::parseRadialDistance(std::string_view text, double& distance) {
    return parseBoundedDecimal(text, 1.0, 999.9, distance);
}

bool FmsParser::parseOrbitRadius(std::string_view text, double& radius) {
    return parseBoundedDecimal(text, 1.0, 99.9, radius);
}

bool FmsParser::parseHoldLegDistance(std::string_view text, double& distance) {
    return parseBoundedDecimal(text, 1.0, 20.0, distance);
}

bool FmsParser::parseHoldLegTime(std::string_view text, double& minutes) {
    return parseBoundedDecimal(text, 0.5, 3.0, minutes);
}

std::string FmsParser::formatLatitude(double latitude) {
    return formatCoordinate(latitude, kLatitudeForm, true);
}

std::string FmsParser::formatLongitude(double longitude) {
    return formatCoordinate(longitude, kLongitudeForm, true);
}

std::string FmsParser::formatLatitudeCompact(double latitude) {
    return formatCoordinate(latitude, kLatitudeForm, false);
}

std::string FmsParser::formatLongitudeCompact(double longitude) {
    return formatCoordinate(longitude, kLongitudeForm, false);
}

std::string FmsParser::formatLatLon(double latitude, double longitude) {
    return formatLatitude(latitude) + " " + formatLongitude(longitude);
}

// The readable form separates the coordinates with a space. The compact form joins them, giving
// "N4512.3W12230.5", which parseLatLon reads back.
std::string FmsParser::formatLatLonCompact(double latitude, double longitude) {
    return formatLatitudeCompact(latitude) + formatLongitudeCompact(longitude);
}

std::string FmsParser::formatCourse(double course, bool isTrue) {
    bool north = false;
    const double value = courseInCircle(course, north);
    // A flagged course is written as the literal "360" instead of being formatted.
    return (north ? std::string("360") : fixedText(value, 0, 3, Fill::Zeros)) + courseMark(isTrue);
}

std::string FmsParser::formatCourseTenths(double course, bool isTrue) {
    bool north = false;
    const double value = courseInCircle(course, north);
    return (north ? std::string("360.0") : fixedText(value, 1, 5, Fill::Zeros)) +
           courseMark(isTrue);
}

std::string FmsParser::formatDistance(double distance) {
    // One decimal below 99.95 and none above. 99.94 keeps its decimal, while 99.95 would round to
    // 100.0 and is written without decimals.
    return fixedText(distance, distance < 99.95 ? 1 : 0, 3, Fill::SpacesAfter);
}

std::string FmsParser::formatLongDistance(double distance) {
    // The same rule applies, with the switch at 999.95.
    return fixedText(distance, distance < 999.95 ? 1 : 0, 3, Fill::SpacesAfter);
}

std::string FmsParser::formatVariation(double variation) {
    // The whole degrees are cut toward zero and the remainder is rounded to tenths. 12.03 gives 0
    // tenths and prints "12°E"; -3.4 gives 4 tenths and prints "3.4°W" through the other branch.
    const double whole = std::trunc(variation);
    const double tenths = std::floor(std::fabs(variation - whole) * 10.0 + 0.5);
    // Zero variation is shown as east.
    const char letter = variation >= 0.0 ? 'E' : 'W';
    if (tenths == 0.0) {
        return format("%d%s%c", static_cast<int32_t>(std::fabs(whole)), kDegree, letter);
    }
    return format("%2.1f%s%c", std::fabs(variation), kDegree, letter);
}

std::string FmsParser::formatPlaceBearingDistance(std::string_view place, double bearing,
                                                  bool isTrue, double distance) {
    // Bearing and distance keep one decimal without zero padding: "ABC", 90, true and 12.5 give
    // "ABC/90.0T/12.5".
    return std::string(place) + format("/%2.1lf", bearing) + (isTrue ? "T" : "") +
           format("/%2.1lf", distance);
}

std::string FmsParser::formatTurnDirection(bool right) {
    return right ? "R" : "L";
}

std::string FmsParser::formatTurnAngle(int32_t angle, bool right) {
    return formatTurnDirection(right) + kDegree + format("%d", angle);
}

} // namespace tavi

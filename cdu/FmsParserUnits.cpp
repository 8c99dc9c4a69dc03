// The entry parser's dates, times, temperatures, winds, weights and passengers.
#include "cdu/EntryText.h"
#include "cdu/FmsParser.h"
#include "core/Format.h"

#include <array>
#include <cmath>

namespace tavi {

namespace {

// Slot 0 is empty, so a month number indexes its name directly and monthName(0) gives empty text.
constexpr std::array<const char*, 13> kMonthNames = {
    "", "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

constexpr int64_t kSecondsPerDay = 86400;

// Days from 1 January 1970 to the first of the month; the civil calendar, no time zone.
int64_t daysToMonth(int64_t year, int32_t month) {
    // January and February count as months of the year before, so each counted year runs March to
    // February and its leap day comes last.
    year -= month <= 2 ? 1 : 0;
    // Floor division by 400, also for years before 0.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // The day of the March-based year on which the month starts: January (index 10) gives (1530 +
    // 2) / 5 = 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Each 400-year era has 146097 days, and 719468 moves day 0 to 1 January 1970. For January
    // 1970: year 1969, era 4, yearOfEra 369, dayOfEra 134685 + 92 - 3 + 306 = 135080, and 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

// Whole degrees as the temperature fields show them: a value that rounds to nothing is +0, never
// -0 (ISA DEV at the standard atmosphere).
double wholeDegrees(double degrees) {
    const double whole = std::nearbyint(degrees);
    // -0.0 == 0.0 holds, so both zeros come out as +0.0.
    return whole == 0.0 ? 0.0 : whole;
}

// The integer of a text's leading digits, 0 when it has none.
int32_t leadingInteger(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && entry::isDigit(text[digits])) {
        ++digits;
    }
    return entry::decimalOf(text.substr(0, digits));
}

double toUnit(double pounds, bool kilograms) {
    return kilograms ? pounds * FmsParser::kPoundsToKilograms : pounds;
}

// A weight typed in kilograms is kept in pounds; converted back it can land a hair below the
// whole kilogram typed (59 kg reads 58.99999...), which truncation would show one less.
double inUnitWithoutDrift(double pounds, bool kilograms) {
    constexpr double kConversionError = 1e-6;
    // A weight is snapped to the whole number only when it lies within 1e-6 of it; any other
    // fraction is kept for the caller to truncate or round.
    const double weight = toUnit(pounds, kilograms);
    const double whole = std::round(weight);
    return std::fabs(weight - whole) < kConversionError ? whole : weight;
}

} // namespace

// The date is read as a calendar date without any time zone, so the cycle dates compare the
// same on every machine.
int64_t FmsParser::parseDate(std::string_view text, bool endOfDay) {
    // Reads "DDMMMYY", such as "15MAR24"; any other length gives 0. A month text that is not in
    // the table reads as January.
    if (text.size() != 7) {
        return 0;
    }
    const int32_t day = leadingInteger(text.substr(0, 2));
    const std::string_view monthText = text.substr(2, 3);
    int32_t month = 1;
    for (int32_t m = 1; m <= 12; ++m) {
        if (monthText == kMonthNames[static_cast<std::size_t>(m)]) {
            month = m;
            break;
        }
    }
    const int32_t twoDigitYear = leadingInteger(text.substr(5, 2));
    // Two-digit years below 80 fall in the 2000s: "79" is 2079 and "80" is 1980.
    const int64_t year = twoDigitYear < 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
    const int64_t days = daysToMonth(year, month) + day - 1;
    // Seconds from 1970 to the start of the day, or to its last second with endOfDay: "01JAN70"
    // gives 0 or 86399.
    return days * kSecondsPerDay + (endOfDay ? kSecondsPerDay - 1 : 0);
}

bool FmsParser::parseTemperature(std::string_view text, float& celsius) {
    int32_t degrees = 0;
    // A leading "/" marks Fahrenheit, converted by (F - 32) × 5/9 and then checked in Celsius:
    // "/50" gives about 10.0.
    if (!text.empty() && text.front() == '/') {
        if (!parseSignedInteger(text.substr(1), degrees)) {
            return false;
        }
        const float converted = static_cast<float>(degrees - 32) * 0.5555556f;
        if (converted < -70.0f || converted > 54.0f) {
            return false;
        }
        celsius = converted;
        return true;
    }
    // Celsius entries go down to -80; the Fahrenheit path accepts only down to -70 after
    // conversion.
    if (!parseSignedInteger(text, degrees) || degrees < -80 || degrees > 54) {
        return false;
    }
    celsius = static_cast<float>(degrees);
    return true;
}

bool FmsParser::parseWind(std::string_view text, int32_t& direction, int32_t& speed) {
    return entry::parseTwoParts(
        text,
        [&](std::string_view part) {
            // The direction may carry a "T" mark, which is stripped before parsing; the surface
            // wind takes no mark.
            return parseWindDirection(entry::withoutUnitMark(part, "T"), direction);
        },
        [&](std::string_view part) { return parseWindSpeed(part, speed); });
}

bool FmsParser::parseSurfaceWind(std::string_view text, int32_t& direction, int32_t& speed) {
    return entry::parseTwoParts(
        text, [&](std::string_view part) { return parseWindDirection(part, direction); },
        [&](std::string_view part) { return parseSurfaceWindSpeed(part, speed); });
}

bool FmsParser::parseWeightPair(std::string_view text, int32_t& first, int32_t& second) {
    return entry::parseTwoParts(
        text, [&](std::string_view part) { return parseWeight(part, first); },
        [&](std::string_view part) { return parseWeight(part, second); });
}

bool FmsParser::parsePassengers(std::string_view text, int32_t& count, int32_t& weight) {
    return entry::parseTwoParts(
        text, [&](std::string_view part) { return parsePassengerCount(part, count); },
        [&](std::string_view part) { return parsePassengerWeight(part, weight); });
}

std::string FmsParser::monthName(int32_t month) {
    if (month < 0 || month > 12) {
        return {};
    }
    return kMonthNames[static_cast<std::size_t>(month)];
}

std::string FmsParser::formatElapsedTime(double seconds) {
    // Both parts are floored and the hours do not wrap at a day: 5400 s gives "01+30" and 90000 s
    // gives "25+00".
    const double hours = std::floor(seconds / 3600.0);
    const double minutes = std::floor((seconds / 3600.0 - hours) * 60.0);
    return integerText(static_cast<int32_t>(hours), 2, Fill::Zeros) + "+" +
           integerText(static_cast<int32_t>(minutes), 2, Fill::Zeros);
}

std::string FmsParser::formatClockTime(double seconds) {
    // fmod drops whole days before the truncation: 90000 s becomes 3600 and shows "0100", with no
    // separator.
    const auto timeOfDay = static_cast<int32_t>(std::fmod(seconds, 86400.0));
    std::string text;
    appendTwoDigits(text, timeOfDay / 3600);
    appendTwoDigits(text, timeOfDay % 3600 / 60);
    return text;
}

std::string FmsParser::formatTemperature(float celsius) {
    return format("%+1.0f\u00B0C", wholeDegrees(celsius));
}

std::string FmsParser::formatTemperatureCF(float celsius) {
    // Each scale is rounded on its own: 15 °C shows "+15°C/+59°F".
    return format("%+1.0f\u00B0C/%+1.0f\u00B0F", wholeDegrees(celsius),
                  wholeDegrees(static_cast<double>(celsius) * 1.8 + 32.0));
}

std::string FmsParser::formatWindTrue(int32_t direction, int32_t speed) {
    return format("%03dT/%02d", direction, speed);
}

std::string FmsParser::formatWindMagnetic(int32_t direction, int32_t speed) {
    return format("%03d\u00B0/%02d", direction, speed);
}

int32_t FmsParser::weightInUnit(double pounds, bool kilograms) {
    // Truncates after the drift snap, so 59 kg typed and stored in pounds shows 59, not 58.
    return static_cast<int32_t>(inUnitWithoutDrift(pounds, kilograms));
}

std::string FmsParser::formatWeight(double pounds, bool kilograms, bool roundToTens) {
    double weight = inUnitWithoutDrift(pounds, kilograms);
    if (roundToTens) {
        // Rounds half up to the tens: 1236 gives 1240 and 1234 gives 1230.
        weight = std::floor(weight * 0.1 + 0.5) * 10.0;
    }
    return format("%d", static_cast<int32_t>(weight));
}

std::string FmsParser::formatThousands(double pounds, bool kilograms) {
    return fixedText(toUnit(pounds, kilograms) / 1000.0, 1, 3);
}

std::string FmsParser::formatFuelMileage(double fuelFlow, double groundSpeed, bool kilograms) {
    const double flow = toUnit(fuelFlow, kilograms);
    // A zero or negative flow gives a mileage of 0 rather than a division by it.
    const double range = flow <= 0.0 ? 0.0 : groundSpeed / flow;
    const std::string figure =
        range < 0.995 ? format(".%03.0lf", range * 1000.0) : format("%4.2lf", range);
    return figure + (kilograms ? "NM/KG" : "NM/LB");
}

std::string FmsParser::formatPassengers(int32_t count, double weight, bool kilograms) {
    return format("%d/%1.0lf", count, toUnit(weight, kilograms));
}

std::string FmsParser::formatBaroInches(float pressure) {
    return format("%-4.2f", static_cast<double>(pressure));
}

std::string FmsParser::formatBaroHpa(float pressure) {
    // The pressure is truncated toward zero and left-aligned in four places.
    return format("%-4d", static_cast<int32_t>(pressure));
}

} // namespace tavi

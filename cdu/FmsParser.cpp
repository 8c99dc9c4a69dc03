/*
 * Checks and converts CDU scratch-pad entries and formats numbers back for display. It handles
 * plain and signed whole numbers and decimals, and bounded quantities such as altitudes, weights,
 * winds and speeds. It also handles idents, plan names, ident pairs and airway-fix pairs. Each
 * bounded quantity is one call to parseWholeNumber with its own length and value limits, which in
 * turn uses the signed or unsigned reader. A parser that fails returns false and leaves its
 * outputs untouched, except the pair parsers, which fill their outputs before the final check. The
 * formatters hand their values to the shared text helpers.
 */
#include "cdu/FmsParser.h"

#include "cdu/EntryText.h"
#include "core/Format.h"
#include "fms/LegConstraints.h"

#include <algorithm>
#include <cctype>

namespace tavi {

namespace {

// The length and value limits of one bounded whole number.
struct WholeNumberLimits {
    // Picks the reader; the signed one also accepts a leading '-'.
    bool isSigned;
    // The length limits count the characters of the raw text, sign included.
    std::size_t minLength;
    std::size_t maxLength;
    // The value bounds are inclusive.
    int32_t lowest;
    int32_t highest;
};

// The most characters any number entry may have. It is also passed as the maximum where a quantity
// has no length limit of its own.
constexpr std::size_t kAnyLength = 8;

bool parseWholeNumber(std::string_view text, const WholeNumberLimits& limits, int32_t& value) {
    int32_t parsed = 0;
    const bool read = limits.isSigned ? FmsParser::parseSignedInteger(text, parsed)
                                      : FmsParser::parseUnsignedInteger(text, parsed);
    // Length is checked on the whole text. For an altitude, "-500" passes with four characters,
    // while "500" fails the four-character minimum and must be typed "0500".
    if (!read || text.size() < limits.minLength || text.size() > limits.maxLength ||
        parsed < limits.lowest || parsed > limits.highest) {
        return false;
    }
    value = parsed;
    return true;
}

bool isNameCharacter(char c) {
    // The cast to unsigned char keeps std::isalnum defined for bytes above 0x7F.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
}

// 1 to maxLength letters, digits or "-", the first not "-".
bool isName(std::string_view text, std::size_t minLength, std::size_t maxLength) {
    // Callers pass a minimum of at least 1, so front() is only read once the size check has
    // passed.
    return text.size() >= minLength && text.size() <= maxLength && text.front() != '-' &&
           std::all_of(text.begin(), text.end(), isNameCharacter);
}

} // namespace

bool FmsParser::parseUnsignedInteger(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > kAnyLength || !entry::allDigits(text)) {
        return false;
    }
    value = entry::decimalOf(text);
    return true;
}

bool FmsParser::parseSignedInteger(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > kAnyLength) {
        return false;
    }
    // Only '-' is a sign here: "+5" fails the digit check, and "-" alone leaves no digits.
    const bool negative = text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || !entry::allDigits(digits)) {
        return false;
    }
    value = negative ? -entry::decimalOf(digits) : entry::decimalOf(digits);
    return true;
}

bool FmsParser::parseDecimal(std::string_view text, double& value) {
    if (!entry::isDecimalText(text, true)) {
        return false;
    }
    const double parsed = entry::decimalValue(text);
    // The cap holds for every caller, so parseBoundedDecimal can never accept more than 9999.9,
    // whatever its upper bound.
    if (parsed > 9999.9) {
        return false;
    }
    value = parsed;
    return true;
}

bool FmsParser::parseSignedDecimal(std::string_view text, double& value, double lower,
                                   double upper) {
    if (text.empty() || text.size() > kAnyLength) {
        return false;
    }
    const bool negative = text.front() == '-';
    // Unlike in parseSignedInteger, a leading '+' is also accepted and dropped. The
    // eight-character limit counts the sign.
    const std::string_view number = negative || text.front() == '+' ? text.substr(1) : text;
    if (!entry::isDecimalText(number, false)) {
        return false;
    }
    const double parsed = negative ? -entry::decimalValue(number) : entry::decimalValue(number);
    // Both bounds are inclusive and are checked after the sign is applied.
    if (parsed < lower || parsed > upper) {
        return false;
    }
    value = parsed;
    return true;
}

bool FmsParser::parseIntegerTo60000(std::string_view text, int32_t& value) {
    // Up to five digits: "60001" fails the value check and "600000" fails the length check.
    return parseWholeNumber(text, {false, 1, 5, 0, 60000}, value);
}

bool FmsParser::parseIntegerTo600(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, 3, 0, 600}, value);
}

bool FmsParser::parseWeight(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, 6, 0, 999999}, value);
}

bool FmsParser::parseAltitudeFeet(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {true, 4, 5, -1300, 60000}, value);
}

bool FmsParser::parseIsaDeviation(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {true, 1, 3, -59, 35}, value);
}

bool FmsParser::parseWindDirection(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, 3, 0, 360}, value);
}

bool FmsParser::parseWindSpeed(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, 3, 0, 250}, value);
}

bool FmsParser::parseSurfaceWindSpeed(std::string_view text, int32_t& value) {
    // The two-character minimum makes "5" fail, while "05" gives 5.
    return parseWholeNumber(text, {false, 2, kAnyLength, 0, 56}, value);
}

bool FmsParser::parsePassengerCount(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, 3, 0, 999}, value);
}

bool FmsParser::parsePassengerWeight(std::string_view text, int32_t& value) {
    // Two or three digits, from 0 to 300.
    return parseWholeNumber(text, {false, 2, 3, 0, 300}, value);
}

bool FmsParser::parseBankAngle(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, kAnyLength, 0, 15}, value);
}

bool FmsParser::parseGroundSpeed(std::string_view text, int32_t& value) {
    // Limited only by the eight-character cap, but the value must lie from 75 to 750, so "074"
    // fails.
    return parseWholeNumber(text, {false, 1, kAnyLength, 75, 750}, value);
}

bool FmsParser::parseSpeed(std::string_view text, int32_t& value) {
    return parseWholeNumber(text, {false, 1, kAnyLength, 75, 450}, value);
}

bool FmsParser::isValidIdent(std::string_view text) {
    return isName(text, 1, 5);
}

bool FmsParser::isTemporaryIdent(std::string_view text) {
    // A marker character plus a 1-to-5 character ident gives the 2-to-6 range.
    if (text.size() < 2 || text.size() > 6) {
        return false;
    }
    const char first = text.front();
    // The first character must be '*', '#' or '&', and the rest must pass the ordinary ident
    // check.
    return (first == '*' || first == '#' || first == '&') && isValidIdent(text.substr(1));
}

bool FmsParser::isValidPlanName(std::string_view text) {
    return isName(text, 6, 10);
}

bool FmsParser::isValidAirwayIdent(std::string_view text) {
    // Unlike idents, airway idents allow no '-' and may take six characters.
    return !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
    });
}

bool FmsParser::parseIdentPair(std::string_view text, std::string& origin,
                               std::string& destination) {
    // A lone ident sets only the origin. The destination is cleared so no earlier value is kept.
    if (isValidIdent(text)) {
        origin = text;
        destination.clear();
        return true;
    }
    // There must be exactly one '/' and at most 11 characters, e.g. "KSEA/KPDX". The halves need
    // only be non-empty, not valid idents.
    if (text.empty() || text.size() > 11 || std::count(text.begin(), text.end(), '/') != 1) {
        return false;
    }
    const std::size_t slash = text.find('/');
    // Both outputs are written before the emptiness check, so a false result can still leave them
    // changed.
    origin = text.substr(0, slash);
    destination = text.substr(slash + 1);
    return !origin.empty() && !destination.empty();
}

bool FmsParser::parseAirwayFix(std::string_view text, std::string& airway, std::string& fix) {
    // There must be exactly one '.', e.g. "J5.ABCDE". The part before it must be an airway ident
    // and the part after it an ident; both outputs are written before these checks.
    if (text.empty() || text.size() > 12 || std::count(text.begin(), text.end(), '.') != 1) {
        return false;
    }
    const std::size_t dot = text.find('.');
    airway = text.substr(0, dot);
    fix = text.substr(dot + 1);
    return isValidAirwayIdent(airway) && isValidIdent(fix);
}

std::string FmsParser::trimLeft(std::string_view text) {
    // Only leading whitespace is removed; trailing characters are kept.
    const auto first = std::find_if(text.begin(), text.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) == 0;
    });
    return std::string(first, text.end());
}

std::string FmsParser::formatInteger(int32_t value) {
    return integerText(value);
}

std::string FmsParser::formatFourDigits(int32_t value) {
    return integerText(value, 4, Fill::Zeros);
}

std::string FmsParser::formatOneDecimal(double value) {
    return fixedText(value, 1, 3);
}

std::string FmsParser::formatNoDecimals(double value) {
    return fixedText(value, 0, 1);
}

} // namespace tavi

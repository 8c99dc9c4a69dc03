// The entry parser's radio frequencies, TACAN channels and navaid labels.
#include "cdu/EntryText.h"
#include "cdu/FmsParser.h"
#include "core/Format.h"
#include "navdata/Navaid.h"

#include <algorithm>
#include <charconv>

namespace tavi {

namespace {

// The float nearest to hundredths / 100, read from its decimal text.
float frequencyFromHundredths(int hundredths) {
    // Going through decimal text gives the float nearest the written frequency: 13440 becomes
    // "134.40" and then 134.4f. That is the same float leadingFloat reads from a formatted NAV
    // frequency, which lets frequencyToTacanChannel compare the two with ==.
    const std::string text = format("%d.%02d", hundredths / 100, hundredths % 100);
    float value = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Fills slots 1 to 126 by channel number and leaves slot 0 at zero. Each channel adds 0.10 MHz,
// and Y sits 0.05 above X: channel 17 gives 108.00 and 108.05, channel 70 gives 112.30 and 112.35.
// Channels 1 to 16 (134.40 to 135.90) and 60 to 69 (133.30 to 134.20) get only X, so their Y stays
// 0.0.
std::array<TacanChannelPair, 127> buildChannelTable() {
    std::array<TacanChannelPair, 127> table{};
    for (int channel = 1; channel <= 126; ++channel) {
        TacanChannelPair& pair = table[static_cast<std::size_t>(channel)];
        if (channel <= 16) {
            pair.x = frequencyFromHundredths(13440 + 10 * (channel - 1));
        } else if (channel <= 59) {
            pair.x = frequencyFromHundredths(10800 + 10 * (channel - 17));
            pair.y = frequencyFromHundredths(10805 + 10 * (channel - 17));
        } else if (channel <= 69) {
            pair.x = frequencyFromHundredths(13330 + 10 * (channel - 60));
        } else {
            pair.x = frequencyFromHundredths(11230 + 10 * (channel - 70));
            pair.y = frequencyFromHundredths(11235 + 10 * (channel - 70));
        }
    }
    return table;
}

// Reads the leading decimal number of a text as a float, 0.0 when none.
float leadingFloat(std::string_view text) {
    // from_chars leaves value untouched when no number starts the text, hence the 0.0 default; it
    // stops where the number ends.
    float value = 0.0f;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Digits and at most one ".", the characters every frequency entry is made of.
bool isFrequencyText(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return entry::isDigit(c) || c == '.';
    }) && std::count(text.begin(), text.end(), '.') <= 1;
}

// A COM or NAV entry completed to its full form: a two-digit entry or one with the "." in
// third place gets the leading "1", and the decimals are filled up with zeros to the given
// count; more decimals than that, or none after a ".", are refused.
bool completeVhfFrequency(std::string_view text, std::size_t decimals, std::string& whole,
                          std::string& fraction) {
    if (!isFrequencyText(text)) {
        return false;
    }
    // With no "." the whole text is the whole part and typed is empty, so the fraction is all
    // zeros: NAV "108" becomes "108" and "00".
    const std::size_t dot = text.find('.');
    const std::string_view wholeText = text.substr(0, dot);
    const std::string_view typed =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // A "." with no digits after it, or with too many, is refused: for NAV "108." and "108.123"
    // fail, and "108.1" gets the fraction "10".
    if (dot != std::string_view::npos && (typed.empty() || typed.size() > decimals)) {
        return false;
    }
    // The leading "1" goes only before exactly two whole digits: COM "18.5" becomes "118" and
    // "500", and "18" becomes "118", while "118" and "8.5" keep their whole part as typed.
    const bool leadingOne = dot == std::string_view::npos ? text.size() == 2 : dot == 2;
    whole = (leadingOne ? "1" : "") + std::string(wholeText);
    fraction = std::string(typed) + std::string(decimals - typed.size(), '0');
    return true;
}

} // namespace

const std::array<TacanChannelPair, 127> tacanChannelTable = buildChannelTable();

// Megahertz and the three kilohertz digits are packed as binary-coded decimal, kilohertz in bits 4
// to 15 and megahertz from bit 16. "118.025" gives (0x118 << 12 | 0x025) << 4 = 0x1180250, which
// formatComFrequency shows again as "118.025".
bool FmsParser::parseComFrequency(std::string_view text, int32_t& frequency) {
    std::string whole;
    std::string kilohertz;
    if (!completeVhfFrequency(text, 3, whole, kilohertz)) {
        return false;
    }
    const int32_t megahertz = entry::decimalOf(whole);
    // The 25 kHz step is checked on the three kilohertz digits: "025" passes, "010" fails.
    if (megahertz < 118 || megahertz > 136 || entry::decimalOf(kilohertz) % 25 != 0) {
        return false;
    }
    frequency = ((entry::bcdOf(whole) << 12) | entry::bcdOf(kilohertz)) << 4;
    return true;
}

// Packed as for COM but with two hundredths digits in bits 8 to 15: "108.05" gives (0x108 << 8 |
// 0x05) << 8 = 0x1080500.
bool FmsParser::parseNavFrequency(std::string_view text, int32_t& frequency) {
    std::string whole;
    std::string hundredths;
    if (!completeVhfFrequency(text, 2, whole, hundredths)) {
        return false;
    }
    const int32_t megahertz = entry::decimalOf(whole);
    if (megahertz < 108 || megahertz > 117 || entry::decimalOf(hundredths) % 5 != 0) {
        return false;
    }
    frequency = ((entry::bcdOf(whole) << 8) | entry::bcdOf(hundredths)) << 8;
    return true;
}

// Whole kilohertz go in BCD from bit 16 and the tenths digit in bits 12 to 15: "1799.5" gives
// (0x1799 << 4 | 5) << 12 = 0x17995000.
bool FmsParser::parseAdfFrequency(std::string_view text, int32_t& frequency) {
    if (!isFrequencyText(text)) {
        return false;
    }
    const std::size_t dot = text.find('.');
    // Exactly one digit must follow a ".", so "350." and "350.25" are refused.
    if (dot != std::string_view::npos && dot + 2 != text.size()) {
        return false;
    }
    const std::string_view whole = text.substr(0, dot);
    const char tenths = dot == std::string_view::npos ? '0' : text.back();
    // The range is checked on the decimal value: its binary-coded form would wrap for entries
    // of more than eight digits and let them through.
    const int32_t kilohertz = entry::decimalOf(whole);
    if (kilohertz < 100 || kilohertz > 1799 || (tenths != '0' && tenths != '5')) {
        return false;
    }
    frequency = ((entry::bcdOf(whole) << 4) | (tenths - '0')) << 12;
    return true;
}

std::string FmsParser::formatComFrequency(int32_t frequency) {
    const auto word = static_cast<uint32_t>(frequency);
    // hexText prints the BCD nibbles as decimal digits; the kilohertz are zero-filled so 0x025
    // shows "025".
    return hexText(word >> 16) + "." + hexText((word >> 4) & 0xFFF, 3, Fill::Zeros);
}

std::string FmsParser::formatNavFrequency(int32_t frequency) {
    const auto word = static_cast<uint32_t>(frequency);
    return hexText(word >> 16) + "." + hexText((word >> 8) & 0xFF, 2, Fill::Zeros);
}

std::string FmsParser::formatAdfFrequency(int32_t frequency) {
    const auto word = static_cast<uint32_t>(frequency);
    return hexText(word >> 16, 3) + "." + hexText((word >> 12) & 0xF, 1);
}

std::string FmsParser::frequencyToTacanChannel(int32_t frequency) {
    // The frequency is read back from its two-decimal text, as the table was built. Channels are
    // scanned in order, X before Y, and the first match wins: 0x1080500 reads 108.05 and gives
    // "017Y". No match gives empty text.
    const float megahertz = leadingFloat(formatNavFrequency(frequency));
    for (int channel = 1; channel <= 126; ++channel) {
        const TacanChannelPair& pair = tacanChannelTable[static_cast<std::size_t>(channel)];
        // A 0.0 entry is a channel without a pairing: it never matches.
        if (pair.x != 0.0f && pair.x == megahertz) {
            return format("%03dX", channel);
        }
        if (pair.y != 0.0f && pair.y == megahertz) {
            return format("%03dY", channel);
        }
    }
    return {};
}

int32_t FmsParser::tacanChannelToFrequency(std::string_view channel) {
    if (channel.size() != 4) {
        return 0;
    }
    std::size_t digits = 0;
    while (digits < channel.size() && entry::isDigit(channel[digits])) {
        ++digits;
    }
    const int32_t number = entry::decimalOf(channel.substr(0, digits));
    if (number < 1 || number > 126) {
        return 0;
    }
    const TacanChannelPair& pair = tacanChannelTable[static_cast<std::size_t>(number)];
    // Any letter but "Y" takes X. Y on an X-only channel reads 0.0, formats as "0.00" and fails
    // the NAV range, so the result is 0. X frequencies of channels 1 to 16 and 60 to 69 lie above
    // 117 MHz and also give 0.
    const float megahertz = channel[3] == 'Y' ? pair.y : pair.x;
    char text[16];
    const auto written =
        std::to_chars(text, text + sizeof text, megahertz, std::chars_format::fixed, 2);
    int32_t frequency = 0;
    // Reparsing the two-decimal text packs the result as parseNavFrequency does: "017Y" gives
    // 0x1080500.
    if (!parseNavFrequency(std::string_view(text, static_cast<std::size_t>(written.ptr - text)),
                           frequency)) {
        return 0;
    }
    return frequency;
}

void FmsParser::labelNavaid(Navaid& navaid) {
    // Usage "B" is shown as "U"; any other usage passes through.
    const std::string usage = navaid.usage == "B" ? "U" : navaid.usage;
    // A type without a case returns unchanged; NDB gets a long name but keeps its typeText.
    switch (navaid.navaidType) {
    case kNavaidVor:
        navaid.strType = "VOR";
        navaid.typeText = "V " + usage;
        break;
    case kNavaidVortac:
        navaid.strType = "VORTAC";
        navaid.typeText = "VT" + usage;
        break;
    case kNavaidTacan:
        navaid.strType = "TACAN";
        navaid.typeText = " T" + usage;
        break;
    case kNavaidVorDme:
        navaid.strType = "VORDME";
        navaid.typeText = "VD" + usage;
        break;
    case kNavaidNdb:
        navaid.strType = "NDB";
        break;
    case kNavaidNdbDme:
        navaid.strType = "NDBDME";
        navaid.typeText = " D" + usage;
        break;
    case kNavaidDme:
        navaid.strType = "DME";
        navaid.typeText = " D" + usage;
        break;
    default:
        return;
    }
    // Only the types that carry a TACAN channel take a frequency from it, 0 when the channel
    // cannot be read.
    if (navaid.navaidType == kNavaidTacan || navaid.navaidType == kNavaidNdbDme ||
        navaid.navaidType == kNavaidDme) {
        navaid.frequency = tacanChannelToFrequency(navaid.channel);
    }
}

} // namespace tavi

/*
 * Converts, steps and prints radio frequencies held as BCD nibbles: MHz in the three nibbles from
 * bit 16, kHz in the three from bit 4, so makeFrequencyBcd(118, 250) gives 0x01182500, and ADF
 * values keep tenths of a kHz in five nibbles from bit 12. Stepping decodes the digits, changes
 * MHz and kHz separately, wraps each within its band and re-encodes on the 25 kHz grid. Texts
 * print the nibbles as hex digits, which read as the decimal digits.
 */
#include "avionics/RadioFrequency.h"

#include "core/Format.h"

#include <string>

namespace tavi {

namespace {

constexpr int kComLowestMhz = 118;
constexpr int kComHighestMhz = 136;
constexpr int kComHighestKhz = 975;
constexpr int kNavLowestMhz = 108;
constexpr int kNavHighestMhz = 117;
constexpr int kNavHighestKhz = 950;
constexpr int kChannelSpacingKhz = 25;

// The number whose decimal digits the nibbles hold.
int32_t fromBcd(uint32_t nibbles, int digits) {
    int32_t number = 0;
    for (int digit = digits - 1; digit >= 0; --digit) {
        number = number * 10 + static_cast<int32_t>((nibbles >> (4 * digit)) & 0xF);
    }
    return number;
}

// The last `digits` decimal digits of a non-negative number, one per nibble.
uint32_t toBcd(int32_t number, int digits) {
    uint32_t nibbles = 0;
    for (int digit = 0; digit < digits; ++digit) {
        nibbles |= static_cast<uint32_t>(number % 10) << (4 * digit);
        number /= 10;
    }
    return nibbles;
}

// Wraps by one jump, not modulo: kHz 975 + 25 = 1000 becomes 0, and the MHz does not carry.
int wrapAround(int value, int lowest, int highest) {
    if (value > highest) {
        return lowest;
    }
    if (value < lowest) {
        return highest;
    }
    return value;
}

int32_t stepFrequency(int32_t bcd, int dMhz, int dKhz, int lowestMhz, int highestMhz,
                      int highestKhz) {
    // An untuned value (0) goes to the band's lowest MHz at .000, whatever the step.
    if (bcd == 0) {
        return makeFrequencyBcd(lowestMhz, 0);
    }
    const auto nibbles = static_cast<uint32_t>(bcd);
    const int mhz = fromBcd(nibbles >> 16, 3) + dMhz;
    const int khz = fromBcd(nibbles >> 4, 3) + dKhz;
    return makeFrequencyBcd(wrapAround(mhz, lowestMhz, highestMhz), wrapAround(khz, 0, highestKhz));
}

int nonNegative(int value) {
    return value < 0 ? 0 : value;
}

} // namespace

int32_t makeFrequencyBcd(int mhz, int khz) {
    // kHz round down to the 25 kHz grid, so 130 becomes 125; negative values count as 0.
    const int channelKhz = nonNegative(khz) - nonNegative(khz) % kChannelSpacingKhz;
    return static_cast<int32_t>((toBcd(nonNegative(mhz), 3) << 16) | (toBcd(channelKhz, 3) << 4));
}

int32_t stepComFrequency(int32_t bcd, int dMhz, int dKhz) {
    return stepFrequency(bcd, dMhz, dKhz, kComLowestMhz, kComHighestMhz, kComHighestKhz);
}

int32_t stepNavFrequency(int32_t bcd, int dMhz, int dKhz) {
    return stepFrequency(bcd, dMhz, dKhz, kNavLowestMhz, kNavHighestMhz, kNavHighestKhz);
}

int32_t nearestComChannel(int32_t bcd) {
    if (bcd == 0) {
        return 0;
    }
    const auto nibbles = static_cast<uint32_t>(bcd);
    int mhz = fromBcd(nibbles >> 16, 3);
    // Rounds to the nearest channel: 137 gives 125, 138 gives 150, and 990 gives 1000, which moves
    // to the next MHz at .000; past 136 MHz the result stays at 136.975.
    int khz = (fromBcd(nibbles >> 4, 3) + kChannelSpacingKhz / 2) / kChannelSpacingKhz *
              kChannelSpacingKhz;
    if (khz > kComHighestKhz) {
        ++mhz;
        khz = 0;
    }
    if (mhz > kComHighestMhz) {
        mhz = kComHighestMhz;
        khz = kComHighestKhz;
    }
    return makeFrequencyBcd(mhz, khz);
}

std::string comFrequencyText(int32_t bcd) {
    if (bcd == 0) {
        return {};
    }
    const auto nibbles = static_cast<uint32_t>(bcd);
    // MHz digits are unfilled and kHz always three digits filled with zeros: 0x01182500 reads
    // 118.250.
    return hexText(nibbles >> 16) + "." + hexText((nibbles >> 4) & 0xFFF, 3, Fill::Zeros);
}

std::string adfFrequencyText(int32_t bcd) {
    const auto nibbles = static_cast<uint32_t>(bcd);
    return hexText(nibbles >> 16, 4) + "." + hexText((nibbles >> 12) & 0xF);
}

std::string transponderCodeText(int32_t code) {
    return hexText(static_cast<uint32_t>(code), 4, Fill::Zeros);
}

int32_t adfTenths(int32_t bcd) {
    return fromBcd(static_cast<uint32_t>(bcd) >> 12, 5);
}

int32_t makeAdfBcd(int32_t tenths) {
    return static_cast<int32_t>(toBcd(nonNegative(tenths), 5) << 12);
}

} // namespace tavi

// Arbitrary bytes as a profile file: reading never fails, a file read once answers as reading it
// for every key does, and a write changes only its own key.
#include "FuzzFile.h"
#include "platform/profile/Profile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
namespace profile = tavi::platform::profile;

struct Name {
    std::string_view section;
    std::string_view key;
};

// Both the mixed-case pair and the exact pair count as the written name to isWritten, so the write
// must show through under either case; the empty pair probes an empty section and key.
constexpr Name kNames[] = {
    {"Sound", "volume"}, {"sound", "VOLUME"}, {"S", "k"}, {"TAVI.ADC", "blob"}, {"", ""},
};
constexpr Name kWritten = {"Sound", "volume"};
constexpr std::string_view kValue = "-2500";

// Lowers only ASCII A–Z, so {"sound","VOLUME"} becomes "sound"/"volume" and matches kWritten.
bool isWritten(const Name& name) {
    const auto lower = [](std::string_view text) {
        std::string lowered(text);
        for (char& c : lowered) {
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        return lowered;
    };
    return lower(name.section) == lower(kWritten.section) && lower(name.key) == lower(kWritten.key);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fs::path original = tavi::fuzz::fuzzFile("input.ini", data, size);
    // Same bytes twice: the original is only read, the copy takes the write, so before[] keeps the
    // unwritten answers.
    const fs::path copy = tavi::fuzz::fuzzFile("copy.ini", data, size);

    std::optional<std::string> before[std::size(kNames)];
    const profile::Document document(std::string(reinterpret_cast<const char*>(data), size));
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        before[i] = profile::lookup(original, kNames[i].section, kNames[i].key);
        // The in-memory Document is compared only for inputs up to 64 MiB (67,108,864 bytes).
        if (size <= (64u << 20) && document.lookup(kNames[i].section, kNames[i].key) != before[i]) {
            std::abort();
        }
        const std::string text =
            profile::read(original, kNames[i].section, kNames[i].key, "default", 32);
        // A size of 32 caps the returned text at 31 characters.
        if (text.size() > 31) {
            std::abort();
        }
        // Results are discarded; the parsers just run over whatever text came back.
        profile::parseInt(text);
        profile::parseDouble(text);
    }

    if (!profile::write(copy, kWritten.section, kWritten.key, kValue)) {
        std::abort();
    }
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        const auto after = profile::lookup(copy, kNames[i].section, kNames[i].key);
        // After the write, names matching the written one must read kValue, and every other name
        // must read as before.
        if (isWritten(kNames[i]) ? after != kValue : after != before[i]) {
            std::abort();
        }
    }
    return 0;
}

/*
 * Persists the four recall frequencies of RADIO TUNING as one packed block and checks them on
 * load. Each word must be 0 or survive a round trip through the parser's format and parse
 * functions. If any word fails, the four words are cleared, while the tuned NAV stations and list
 * side, which this block does not carry, are left alone.
 */
#include "cdu/records/RadTunePage.h"

#include "cdu/FmsParser.h"
#include "cdu/records/RecordState.h"

namespace tavi {

namespace {

// Four int32 words at offsets 0, 4, 8 and 12 make 16 bytes; nav1, nav2 and the other fields are
// not stored here.
constexpr std::size_t kRecallBlockSize = 16;

constexpr auto recallFields = [](auto& page, auto field) {
    field.template operator()<0>(page.adf1);
    field.template operator()<4>(page.adf2);
    field.template operator()<8>(page.com1);
    field.template operator()<12>(page.com2);
};

// A recall word is 0, or the word an entry of its kind gives: one the parser reads back from its
// own text.
bool isRecallWord(int32_t word, bool (*parse)(std::string_view, int32_t&),
                  std::string (*text)(int32_t)) {
    // A word passes only if its text parses and gives back that same word; a rejected text or a
    // different word fails.
    int32_t parsed = 0;
    return word == 0 || (parse(text(word), parsed) && parsed == word);
}

bool isPlausible(const RadTunePage& page) {
    return isRecallWord(page.adf1, FmsParser::parseAdfFrequency, FmsParser::formatAdfFrequency) &&
           isRecallWord(page.adf2, FmsParser::parseAdfFrequency, FmsParser::formatAdfFrequency) &&
           isRecallWord(page.com1, FmsParser::parseComFrequency, FmsParser::formatComFrequency) &&
           isRecallWord(page.com2, FmsParser::parseComFrequency, FmsParser::formatComFrequency);
}

} // namespace

void RadTunePage::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& key) const {
    saveBlock<kRecallBlockSize>(reader, file, section, key + ".data", *this, recallFields);
}

bool RadTunePage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& key) {
    loadBlock<kRecallBlockSize>(reader, file, section, key + ".data", *this, recallFields);
    if (isPlausible(*this)) {
        return true;
    }
    adf1 = adf2 = com1 = com2 = 0;
    return false;
}

} // namespace tavi

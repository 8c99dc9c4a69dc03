#include "cdu/records/RadTunePage.h"

#include "cdu/FmsParser.h"
#include "core/StateBlob.h"

namespace tavi {

namespace {

using Block = StateBlob<16>;

Block pack(const RadTunePage& page) {
    Block block;
    block.put<0>(page.adf1);
    block.put<4>(page.adf2);
    block.put<8>(page.com1);
    block.put<12>(page.com2);
    return block;
}

// A recall word is 0, or the word an entry of its kind gives: one the parser reads back from its
// own text.
bool isRecallWord(int32_t word, bool (*parse)(std::string_view, int32_t&),
                  std::string (*text)(int32_t)) {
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
    pack(*this).save(reader, file, section, key + ".data");
}

bool RadTunePage::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& key) {
    Block block = pack(*this);
    block.load(reader, file, section, key + ".data");
    adf1 = block.get<0, int32_t>();
    adf2 = block.get<4, int32_t>();
    com1 = block.get<8, int32_t>();
    com2 = block.get<12, int32_t>();
    if (isPlausible(*this)) {
        return true;
    }
    adf1 = adf2 = com1 = com2 = 0;
    return false;
}

} // namespace tavi

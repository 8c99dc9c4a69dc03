/*
 * Reads and writes typed fields of a per-flight state file as text values under a section and key.
 * On save, valueText turns each field into text: decimal for Int32, six fixed decimals for Float
 * and Double, "1" or "0" for Bool, and upper-case hex for a Blob. saveAll then picks the setter:
 * while a whole flight is being saved the values are appended to file.savedFields, otherwise they
 * are set in a document loaded from file.path and saved once. On load, the text is taken from
 * file.document when there is one, else from the file at file.path, and storeValue parses it back
 * into the field's storage. String lists are stored as a "key.count" entry followed by "key.0",
 * "key.1" and so on.
 */
#include "core/Fs9Reader.h"

#include "platform/profile/Profile.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace tavi {

namespace {

namespace profile = platform::profile;

// The value texts are read as into buffers of these sizes: at most one character less.
constexpr std::size_t kNumberBuffer = 32;
constexpr std::size_t kBlobBuffer = 600;

// Blobs are always written with upper-case digits; hexDigit also accepts lower case when reading.
constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isKnownType(StateFieldType type) {
    switch (type) {
    case StateFieldType::None:
    case StateFieldType::Text:
    case StateFieldType::Int32:
    case StateFieldType::Bool:
    case StateFieldType::Float:
    case StateFieldType::Double:
    case StateFieldType::Blob:
        return true;
    }
    return false;
}

// A zero-size blob is accepted: it writes an empty text and reads no bytes.
bool isValidBlobSize(int32_t size) {
    return size >= 0 && size <= kStateBlobMaxSize;
}

// The characters a text field holds, its terminating zero included: the declared size when it
// is within the field's limit, the limit otherwise.
std::size_t textCapacity(const StateField& field) {
    // For example, a size of 10 gives 10, so at most 9 characters and the zero; a size of 0 or
    // below gives the limit.
    return field.size > 0 && field.size <= kStateTextSize
               ? static_cast<std::size_t>(field.size)
               : static_cast<std::size_t>(kStateTextSize);
}

// Six decimals as "%f" writes them, but with a point whatever the process's locale.
std::string sixDecimals(double value) {
    // 400 characters hold any finite double in fixed notation: up to 309 integer digits, plus the
    // sign, the point and six decimals. A float is widened to double first.
    char text[400];
    const auto result =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// Each byte becomes two digits, high nibble first; for example, 0x3C becomes "3C".
std::string hexText(const unsigned char* bytes, std::size_t size) {
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

std::string valueText(const StateField& field) {
    switch (field.type) {
    case StateFieldType::Text: {
        const auto* text = static_cast<const char*>(field.data);
        // strnlen stops at capacity - 1, so a buffer with no terminating zero is still read within
        // its bounds.
        return std::string(text, strnlen(text, textCapacity(field) - 1));
    }
    case StateFieldType::Int32:
        return std::to_string(*static_cast<const int32_t*>(field.data));
    case StateFieldType::Bool:
        // Any nonzero byte is written as "1".
        return *static_cast<const unsigned char*>(field.data) != 0 ? "1" : "0";
    case StateFieldType::Float:
        return sixDecimals(*static_cast<const float*>(field.data));
    case StateFieldType::Double:
        return sixDecimals(*static_cast<const double*>(field.data));
    case StateFieldType::Blob:
        return hexText(static_cast<const unsigned char*>(field.data),
                       static_cast<std::size_t>(field.size));
    case StateFieldType::None:
        break;
    }
    return {};
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return std::nullopt;
}

// Bytes are taken pair by pair; the first pair that is cut short or not two hex digits ends
// the read, and the bytes from there on keep their values.
void storeBlob(std::string_view text, unsigned char* bytes, std::size_t size) {
    // The bound 2 * i + 1 < text.size() drops a trailing lone digit. For "ABC" with size 2, byte 0
    // becomes 0xAB, the loop stops at i = 1, and byte 1 keeps its old value. Digits beyond 2 *
    // size are ignored.
    for (std::size_t i = 0; i < size && 2 * i + 1 < text.size(); ++i) {
        const auto high = hexDigit(text[2 * i]);
        const auto low = hexDigit(text[2 * i + 1]);
        if (!high || !low) {
            return;
        }
        // For example, '3' and 'C' give 3 * 16 + 12 = 60.
        bytes[i] = static_cast<unsigned char>(*high * 16 + *low);
    }
}

void storeValue(const StateField& field, std::string_view text) {
    // Number fields see only the first 31 characters of the stored text.
    const std::string_view number = text.substr(0, kNumberBuffer - 1);
    switch (field.type) {
    case StateFieldType::Text: {
        // One place is kept for the zero written below. With a capacity of 10 and a 20-character
        // text, 9 characters are copied and target[9] is set to zero.
        const std::size_t length = std::min(text.size(), textCapacity(field) - 1);
        auto* target = static_cast<char*>(field.data);
        std::memcpy(target, text.data(), length);
        target[length] = '\0';
        break;
    }
    case StateFieldType::Int32:
        *static_cast<int32_t*>(field.data) = profile::parseInt(number);
        break;
    case StateFieldType::Bool:
        *static_cast<bool*>(field.data) = profile::parseInt(number) != 0;
        break;
    case StateFieldType::Float:
        *static_cast<float*>(field.data) = static_cast<float>(profile::parseDouble(number));
        break;
    case StateFieldType::Double:
        *static_cast<double*>(field.data) = profile::parseDouble(number);
        break;
    case StateFieldType::Blob:
        // The text is cut to 599 characters, so at most 299 whole byte pairs are read.
        storeBlob(text.substr(0, kBlobBuffer - 1), static_cast<unsigned char*>(field.data),
                  static_cast<std::size_t>(field.size));
        break;
    case StateFieldType::None:
        break;
    }
}

// The count must be exactly 1, and a blob's size must be within 0 to kStateBlobMaxSize.
bool isHandled(const StateField& field) {
    return field.count == 1 && isKnownType(field.type) &&
           (field.type != StateFieldType::Blob || isValidBlobSize(field.size));
}

bool hasTarget(const char* section, const StateField& field) {
    return section && field.key && field.data;
}

// Sets the field's value through set(section, key, value); the file is written by the caller.
template <typename Set>
bool setOne(const char* section, const StateField& field, Set& set) {
    if (!isHandled(field)) {
        return false;
    }
    // A None field counts as handled but never reaches the setter.
    if (field.type == StateFieldType::None) {
        return true;
    }
    return hasTarget(section, field) && set(section, field.key, valueText(field));
}

// While a whole flight is saved the fields are only gathered. Otherwise the state file is
// rewritten whole, once for all the fields given, and replaces the old file only when complete:
// a full disk leaves the previous state as it was. Answers how many fields were set, or nothing
// when the file could not be written.
template <typename SetFields>
std::optional<int> saveAll(const StateFile& file, SetFields setFields) {
    if (file.savedFields) {
        // savedFields is a pointer, so a const StateFile still lets the gathered values be
        // appended. A value that profile::isWritable rejects fails that field.
        auto gather = [&](std::string_view section, std::string_view key, std::string value) {
            if (!profile::isWritable(section, key, value)) {
                return false;
            }
            file.savedFields->push_back({std::string(section), std::string(key), std::move(value)});
            return true;
        };
        return setFields(gather);
    }
    profile::LoadedDocument loaded = profile::loadDocument(file.path);
    // When the file cannot be loaded, nothing is set or written.
    if (!loaded.problem.empty()) {
        return std::nullopt;
    }
    auto setInDocument = [&](std::string_view section, std::string_view key,
                             const std::string& value) {
        return loaded.document.set(section, key, value);
    };
    const int set = setFields(setInDocument);
    // When no field was set, the file is not rewritten. A caller that returns 0 after a failure
    // therefore discards everything it set in the loaded document.
    if (set > 0 && !profile::saveDocument(file.path, loaded.document)) {
        return std::nullopt;
    }
    return set;
}

bool saveOne(const char* section, const StateField& field, const StateFile& file) {
    bool set = false;
    // The lambda returns 1 only for a set field that is not None. A None field gives true without
    // the file being rewritten.
    const auto saved = saveAll(file, [&](auto& setValue) {
        set = setOne(section, field, setValue);
        return set && field.type != StateFieldType::None ? 1 : 0;
    });
    return saved && set;
}

bool loadOne(const char* section, const StateField& field, const StateFile& file) {
    if (!isHandled(field)) {
        return false;
    }
    if (field.type == StateFieldType::None) {
        return true;
    }
    if (!hasTarget(section, field)) {
        return false;
    }
    // A missing key leaves the field's value as it was, and the load still counts as done.
    if (const auto text = lookupStateValue(file, section, field.key)) {
        storeValue(field, *text);
    }
    return true;
}

// For fields A, B and C where B fails, the result is 1 and C is never handled. A null array gives
// 0.
template <typename Handle>
int handleFields(const StateField* fields, Handle handle) {
    if (!fields) {
        return 0;
    }
    int handled = 0;
    // The array must end with a field whose key is null.
    for (const StateField* field = fields; field->key && handle(*field); ++field) {
        ++handled;
    }
    return handled;
}

StateField textField(const char* key, char* text) {
    StateField field;
    field.key = key;
    field.data = text;
    field.type = StateFieldType::Text;
    field.size = kStateTextSize;
    return field;
}

std::string countKey(const char* key) {
    return std::string(key) + ".count";
}

std::string itemKey(const char* key, std::size_t index) {
    return std::string(key) + "." + std::to_string(index);
}

} // namespace

std::optional<std::string> lookupStateValue(const StateFile& file, std::string_view section,
                                            std::string_view key) {
    // With a document the lookup is made in memory; otherwise the file is read at each call.
    return file.document ? file.document->lookup(section, key)
                         : profile::lookup(file.path, section, key);
}

std::size_t stateKeyCount(const StateFile& file, std::string_view section) {
    // Without a document, the whole file is loaded for each count.
    return file.document ? file.document->keyCount(section)
                         : profile::loadDocument(file.path).document.keyCount(section);
}

std::optional<int32_t> loadStateCount(const StateFile& file, std::string_view section,
                                      std::string_view key) {
    const std::optional<std::string> text = lookupStateValue(file, section, key);
    // The first character must be a digit, so an empty text, a sign or a leading space gives
    // nothing.
    if (!text || text->empty() || text->front() < '0' || text->front() > '9') {
        return std::nullopt;
    }
    int32_t count = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, count);
    // The whole text must be consumed, so "12x" gives nothing. A value too large for int32 gives
    // result_out_of_range, so nothing as well.
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return count;
}

bool Fs9Reader::saveField(const char* section, const StateField& field,
                          const StateFile& file) const {
    return saveOne(section, field, file);
}

bool Fs9Reader::loadField(const char* section, const StateField& field,
                          const StateFile& file) const {
    return loadOne(section, field, file);
}

int Fs9Reader::saveFields(const char* section, const StateField* fields,
                          const StateFile& file) const {
    // A file that cannot be loaded or saved reports 0, even though some fields were set
    // beforehand.
    return saveAll(file,
                   [&](auto& setValue) {
                       return handleFields(fields, [&](const StateField& field) {
                           return setOne(section, field, setValue);
                       });
                   })
        .value_or(0);
}

int Fs9Reader::loadFields(const char* section, const StateField* fields,
                          const StateFile& file) const {
    return handleFields(fields,
                        [&](const StateField& field) { return loadOne(section, field, file); });
}

bool saveStringField(const StateFile& file, const char* section, const char* key,
                     const std::string& text) {
    // The text is only read when saving, through valueText.
    return saveOne(section, textField(key, const_cast<char*>(text.c_str())), file);
}

std::string loadStringField(const StateFile& file, const char* section, const char* key) {
    // The zero fill makes a missing key come back as an empty string.
    char text[kStateTextSize] = {};
    loadOne(section, textField(key, text), file);
    return text;
}

bool saveStringList(const StateFile& file, const char* section, const char* key,
                    const std::vector<std::string>& texts) {
    // The count is stored as an Int32, so the list's size must fit one.
    if (!key || texts.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        return false;
    }
    int32_t count = static_cast<int32_t>(texts.size());
    const std::string counted = countKey(key);
    StateField countField;
    countField.key = counted.c_str();
    countField.data = &count;
    countField.type = StateFieldType::Int32;
    // The count is set first, then the items key.0, key.1 and so on. Any failure returns 0, so in
    // file mode the document is not saved and no partial list is written. While gathering, the
    // entries pushed before the failure stay in savedFields.
    const auto saved = saveAll(file, [&](auto& setValue) {
        if (!setOne(section, countField, setValue)) {
            return 0;
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::string item = itemKey(key, i);
            if (!setOne(section, textField(item.c_str(), const_cast<char*>(texts[i].c_str())),
                        setValue)) {
                return 0;
            }
        }
        return 1;
    });
    return saved.value_or(0) == 1;
}

// The list ends at its count or at the first item missing from the file, so that a damaged
// count cannot make it grow without end; a count that does not read ("nan") loses no item.
void loadStringList(const StateFile& file, const char* section, const char* key,
                    std::vector<std::string>& texts) {
    if (!section || !key) {
        return;
    }
    const std::optional<int32_t> count = loadStateCount(file, section, countKey(key));
    // Without a count, the loop runs until an item is missing. For example, a count of 3 with only
    // items 0 and 1 stored appends two texts.
    for (int32_t i = 0; !count || i < *count; ++i) {
        const auto text =
            lookupStateValue(file, section, itemKey(key, static_cast<std::size_t>(i)));
        if (!text) {
            return;
        }
        // Items are cut to the same length as a loaded text field.
        texts.push_back(text->substr(0, kStateTextSize - 1));
    }
}

} // namespace tavi

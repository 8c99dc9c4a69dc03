#pragma once

#include "core/Fs9Reader.h"
#include "core/StateField.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace tavi {

template <typename Value>
inline constexpr bool kIsArray = false;

template <typename Element, std::size_t Count>
inline constexpr bool kIsArray<std::array<Element, Count>> = true;

// The bytes of a record as the state file stores them: each field little-endian at a fixed
// offset, whatever the layout of the record in memory. A boolean takes one byte, 0 or 1; any
// byte other than 0 reads as true. An array's elements follow one another from its offset. Bytes
// no field covers stay 0.
template <std::size_t Size>
class StateBlob {
    static_assert(Size <= static_cast<std::size_t>(kStateBlobMaxSize));

public:
    template <std::size_t Offset, typename Value>
    void put(const Value& value) {
        static_assert(Offset + sizeof(Value) <= Size);
        if constexpr (kIsArray<Value>) {
            putElements<Offset>(value, std::make_index_sequence<std::tuple_size_v<Value>>());
        } else if constexpr (std::is_same_v<Value, bool>) {
            bytes[Offset] = value ? 1 : 0;
        } else {
            putBits<Offset>(std::bit_cast<Unsigned<Value>>(value));
        }
    }

    template <std::size_t Offset, typename Value>
    Value get() const {
        static_assert(Offset + sizeof(Value) <= Size);
        if constexpr (kIsArray<Value>) {
            return getElements<Offset, Value>(std::make_index_sequence<std::tuple_size_v<Value>>());
        } else if constexpr (std::is_same_v<Value, bool>) {
            return bytes[Offset] != 0;
        } else {
            return std::bit_cast<Value>(getBits<Offset, Unsigned<Value>>());
        }
    }

    bool save(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& key) const {
        std::array<unsigned char, Size> written = bytes;
        return reader.saveField(section, field(key, written.data()), file);
    }

    // The key holds every byte of the record as two hex digits: a record read in part would
    // mix what was saved with what the record held before.
    static bool isStoredWhole(const StateFile& file, std::string_view section,
                              std::string_view key) {
        const auto text = lookupStateValue(file, section, key);
        return text && text->size() == 2 * Size &&
               std::all_of(text->begin(), text->end(),
                           [](unsigned char c) { return std::isxdigit(c) != 0; });
    }

    // A missing key leaves every byte as it was; so does a text cut short from its first bad
    // pair on, so a record packed before the load keeps those fields.
    void load(const Fs9Reader& reader, const StateFile& file, const char* section,
              const std::string& key) {
        reader.loadField(section, field(key, bytes.data()), file);
    }

private:
    template <typename Value>
    using Unsigned = std::conditional_t<
        sizeof(Value) == 8, uint64_t,
        std::conditional_t<sizeof(Value) == 4, uint32_t,
                           std::conditional_t<sizeof(Value) == 2, uint16_t, uint8_t>>>;

    template <std::size_t Offset, typename Array, std::size_t... I>
    void putElements(const Array& values, std::index_sequence<I...>) {
        (put<Offset + I * sizeof(typename Array::value_type)>(values[I]), ...);
    }

    template <std::size_t Offset, typename Array, std::size_t... I>
    Array getElements(std::index_sequence<I...>) const {
        using Element = typename Array::value_type;
        return Array{get<Offset + I * sizeof(Element), Element>()...};
    }

    template <std::size_t Offset, typename Bits>
    void putBits(Bits bits) {
        for (std::size_t i = 0; i < sizeof(Bits); ++i) {
            bytes[Offset + i] = static_cast<unsigned char>(bits >> (8 * i));
        }
    }

    template <std::size_t Offset, typename Bits>
    Bits getBits() const {
        Bits bits = 0;
        for (std::size_t i = 0; i < sizeof(Bits); ++i) {
            bits |= static_cast<Bits>(static_cast<Bits>(bytes[Offset + i]) << (8 * i));
        }
        return bits;
    }

    static StateField field(const std::string& key, unsigned char* data) {
        StateField made;
        made.key = key.c_str();
        made.data = data;
        made.type = StateFieldType::Blob;
        made.size = static_cast<int32_t>(Size);
        return made;
    }

    std::array<unsigned char, Size> bytes{};
};

// The two visitors of a record's one description of its fields: shown each field with its
// offset, blobWriter puts it into the blob and blobReader takes it back, so a record's save and
// load cannot drift apart.
template <std::size_t Size>
auto blobWriter(StateBlob<Size>& blob) {
    return [&blob]<std::size_t At, class Value>(const Value& value) {
        blob.template put<At, Value>(value);
    };
}

template <std::size_t Size>
auto blobReader(const StateBlob<Size>& blob) {
    return [&blob]<std::size_t At, class Value>(Value& value) {
        value = blob.template get<At, Value>();
    };
}

// A record's blob: each field where the record's visit (record, field visitor) places it.
template <class Blob, class Record, class Visit>
Blob packRecord(const Record& record, Visit visit) {
    Blob blob;
    visit(record, blobWriter(blob));
    return blob;
}

template <class Blob, class Record, class Visit>
void unpackRecord(const Blob& blob, Record& record, Visit visit) {
    visit(record, blobReader(blob));
}

template <class Blob, class Record, class Visit>
bool saveRecordBlob(const Record& record, Visit visit, const Fs9Reader& reader,
                    const StateFile& file, const char* section, const std::string& key) {
    return packRecord<Blob>(record, visit).save(reader, file, section, key);
}

// The blob starts from the record's own values, so a missing key changes nothing.
template <class Blob, class Record, class Visit>
void loadRecordBlob(Record& record, Visit visit, const Fs9Reader& reader, const StateFile& file,
                    const char* section, const std::string& key) {
    Blob blob = packRecord<Blob>(record, visit);
    blob.load(reader, file, section, key);
    unpackRecord(blob, record, visit);
}

} // namespace tavi

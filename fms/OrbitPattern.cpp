/*
 * Stores and restores an orbit's state as a 24-byte StateBlob under a section and key. One visitor
 * pairs each field with its byte offset, and save and load both hand it to the record-blob
 * helpers, so both use one layout.
 */
#include "fms/OrbitPattern.h"

#include "core/StateBlob.h"

namespace tavi {

namespace {

using OrbitBlob = StateBlob<24>;

// The orbit's fields at their offsets in its blob.
constexpr auto visitOrbit = [](auto& orbit, auto field) {
    // The flags sit at offsets 16, 17 and 18, one byte apart, with reserved after them at 20;
    // moving an offset here moves it for save and load together.
    field.template operator()<0>(orbit.speed);
    field.template operator()<8>(orbit.radius);
    field.template operator()<16>(orbit.rightTurns);
    field.template operator()<17>(orbit.entered);
    field.template operator()<18>(orbit.active);
    field.template operator()<20>(orbit.reserved);
};

} // namespace

// Whatever saveRecordBlob returns is passed back unchanged.
bool OrbitPattern::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                        const std::string& key) const {
    return saveRecordBlob<OrbitBlob>(*this, visitOrbit, reader, file, section, key);
}

void OrbitPattern::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                        const std::string& key) {
    loadRecordBlob<OrbitBlob>(*this, visitOrbit, reader, file, section, key);
}

} // namespace tavi

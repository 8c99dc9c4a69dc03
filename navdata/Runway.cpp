/*
 * Saves and loads a runway as its waypoint record plus a 16-byte "<prefix>.rwData" blob; the
 * visitor pairs each runway field with its byte offset, so saving and loading share one layout.
 */
#include "navdata/Runway.h"

#include "core/StateBlob.h"

namespace tavi {

namespace {

// The "rwData" blob.
using RunwayBlob = StateBlob<16>;

constexpr auto visitRunway = [](auto& runway, auto field) {
    field.template operator()<0>(runway.trueHeading);
    field.template operator()<4>(runway.magneticHeading);
    field.template operator()<8>(runway.length);
    field.template operator()<12>(runway.width);
};

} // namespace

bool Runway::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                  const std::string& prefix) const {
    // The waypoint part is written first; the blob call stands before "&& saved", so it still runs
    // when the waypoint part failed.
    const bool saved = Waypoint::save(reader, file, section, prefix);
    return saveRecordBlob<RunwayBlob>(*this, visitRunway, reader, file, section,
                                      prefix + ".rwData") &&
           saved;
}

void Runway::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                  const std::string& prefix) {
    Waypoint::load(reader, file, section, prefix);
    loadRecordBlob<RunwayBlob>(*this, visitRunway, reader, file, section, prefix + ".rwData");
}

} // namespace tavi

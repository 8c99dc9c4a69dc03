/*
 * Saves and loads a waypoint as a 48-byte "<prefix>.data" blob of its numbers plus one string key
 * per text, and answers small questions about its ident and position. A visitor lists each number
 * with its offset, and a table of key suffixes and member pointers drives the texts, so save and
 * load cover the same fields in the same order.
 */
#include "navdata/Waypoint.h"

#include "core/Fs9Reader.h"
#include "core/StateBlob.h"

namespace tavi {

namespace {

// The "data" blob: the numeric fields in their declared order and widths.
using WaypointBlob = StateBlob<48>;

constexpr auto visitWaypoint = [](auto& waypoint, auto field) {
    field.template operator()<0>(waypoint.latitude);
    field.template operator()<8>(waypoint.longitude);
    field.template operator()<16>(waypoint.id);
    field.template operator()<20>(waypoint.elevation);
    field.template operator()<24>(waypoint.frequency);
    field.template operator()<28>(waypoint.kind);
    field.template operator()<32>(waypoint.distance);
    field.template operator()<40>(waypoint.variation);
};

struct TextKey {
    const char* suffix;
    std::string Waypoint::*text;
};

constexpr TextKey kTextKeys[] = {
    {".ident", &Waypoint::ident},
    {".aptIdent", &Waypoint::aptIdent},
    {".channel", &Waypoint::channel},
    {".strType", &Waypoint::strType},
};

} // namespace

std::string Waypoint::runwayDesignator() const {
    // Everything after the second character is kept: "RW27" gives "27", and "RW" alone takes the
    // empty branch.
    return ident.size() >= 3 ? ident.substr(2) : std::string();
}

bool Waypoint::isTemporary() const {
    // Only a pilot waypoint qualifies, and a lone "*" is too short to count.
    if (kind != WaypointKind::PilotWaypoint || ident.size() < 2) {
        return false;
    }
    const char first = ident.front();
    return first == '*' || first == '#' || first == '&';
}

bool Waypoint::samePosition(const Waypoint& other) const {
    // The comparison is exact with no tolerance: positions that differ in the last bit are not the
    // same.
    return latitude == other.latitude && longitude == other.longitude;
}

bool Waypoint::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& prefix) const {
    bool saved =
        saveRecordBlob<WaypointBlob>(*this, visitWaypoint, reader, file, section, prefix + ".data");
    for (const TextKey& key : kTextKeys) {
        // The save call stands before "&& saved", so every text key is written after any earlier
        // failure.
        saved =
            saveStringField(file, section, (prefix + key.suffix).c_str(), this->*key.text) && saved;
    }
    return saved;
}

bool Waypoint::isStoredWhole(const StateFile& file, const char* section,
                             const std::string& prefix) {
    // Only the numeric blob is checked; the text keys play no part.
    return WaypointBlob::isStoredWhole(file, section, prefix + ".data");
}

void Waypoint::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& prefix) {
    loadRecordBlob<WaypointBlob>(*this, visitWaypoint, reader, file, section, prefix + ".data");
    for (const TextKey& key : kTextKeys) {
        this->*key.text = loadStringField(file, section, (prefix + key.suffix).c_str());
    }
}

} // namespace tavi

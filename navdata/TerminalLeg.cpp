/*
 * Maps the two-letter path-terminator codes to leg types, and saves and loads a procedure leg as
 * an 88-byte "<prefix>.data" blob plus the altitude text under "<prefix>.alt". The code table's
 * index is the enum value, and the visitor gives save and load one shared list of field offsets.
 */
#include "navdata/TerminalLeg.h"

#include "core/Fs9Reader.h"
#include "core/StateBlob.h"

#include <algorithm>
#include <array>

namespace tavi {

namespace {

// Each code's position must match its TerminalLegType value, because typeFromTrackCode casts the
// index; DS sits last at 23, after VR.
constexpr std::array<std::string_view, 24> kTrackCodes = {
    "AF", "CA", "CD", "CF", "CI", "CR", "DF", "FA", "FC", "FD", "FM", "HA",
    "HF", "HM", "IF", "PI", "RF", "TF", "VA", "VD", "VI", "VM", "VR", "DS",
};

// The "data" blob: every field before the altitude text at its stored offset; bytes 14-15 and
// 44-47 are padding, written as 0 and never read.
using TerminalLegBlob = StateBlob<88>;

// Offsets follow each field's width: the two bools at 12 and 13, every double on a multiple of 8;
// reserved and reserved2 are stored too.
constexpr auto visitTerminalLeg = [](auto& leg, auto field) {
    field.template operator()<0>(leg.proc);
    field.template operator()<4>(leg.turnDirection);
    field.template operator()<8>(leg.legType);
    field.template operator()<12>(leg.turnDirectionDone);
    field.template operator()<13>(leg.flyOver);
    field.template operator()<16>(leg.reserved);
    field.template operator()<20>(leg.fixId);
    field.template operator()<24>(leg.fixLatitude);
    field.template operator()<32>(leg.fixLongitude);
    field.template operator()<40>(leg.navaidId);
    field.template operator()<48>(leg.navaidLatitude);
    field.template operator()<56>(leg.navaidLongitude);
    field.template operator()<64>(leg.navaidBearing);
    field.template operator()<68>(leg.navaidDistance);
    field.template operator()<72>(leg.course);
    field.template operator()<76>(leg.distance);
    field.template operator()<80>(leg.verticalAngle);
    field.template operator()<84>(leg.reserved2);
};

} // namespace

TerminalLegType TerminalLeg::typeFromTrackCode(std::string_view code) {
    for (std::size_t index = 0; index < kTrackCodes.size(); ++index) {
        if (kTrackCodes[index] == code) {
            // "CA" gives index 1, which is CA; lowercase "ca" matches no entry and falls through
            // to TF.
            return static_cast<TerminalLegType>(index);
        }
    }
    return TerminalLegType::TF;
}

bool TerminalLeg::isTrackCode(std::string_view code) {
    return std::find(kTrackCodes.begin(), kTrackCodes.end(), code) != kTrackCodes.end();
}

bool TerminalLeg::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& prefix) const {
    const bool saved = saveRecordBlob<TerminalLegBlob>(*this, visitTerminalLeg, reader, file,
                                                       section, prefix + ".data");
    // The blob is saved before the altitude, and that call comes first in the "&&", so the
    // altitude key is still written when the blob failed.
    return saveStringField(file, section, (prefix + ".alt").c_str(), altitude) && saved;
}

void TerminalLeg::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                       const std::string& prefix) {
    loadRecordBlob<TerminalLegBlob>(*this, visitTerminalLeg, reader, file, section,
                                    prefix + ".data");
    altitude = loadStringField(file, section, (prefix + ".alt").c_str());
}

} // namespace tavi

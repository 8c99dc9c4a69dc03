#include "fms/LegConstraints.h"

#include "core/StateBlob.h"

namespace tavi {

namespace {

// The stored record: byte 35 marks a leg sequenced in the air, 20..23 hold the altitude and
// 36..39 the phase it was crossed at. Files written before the crossing was kept apart hold the
// predicted altitude at 20, 0 at 35 and the crossing in the constraint's altitude at 12, which
// then stands for it.
using LegConstraintsBlob = StateBlob<44>;

// The constraints' fields at their offsets in their blob.
constexpr auto visitConstraints = [](auto& vnav, auto field) {
    field.template operator()<0>(vnav.speed);
    field.template operator()<4>(vnav.mach);
    field.template operator()<8>(vnav.pathAngle);
    field.template operator()<12>(vnav.altitude);
    field.template operator()<16>(vnav.altitude2);
    field.template operator()<20>(vnav.crossedAltitude);
    field.template operator()<24>(vnav.verticalSpeed);
    field.template operator()<28>(vnav.kind);
    field.template operator()<32>(vnav.hasAltitude);
    field.template operator()<33>(vnav.hasSpeed);
    field.template operator()<34>(vnav.pathAngleEntered);
    field.template operator()<35>(vnav.crossed);
    field.template operator()<36>(vnav.crossedPhase);
    field.template operator()<40>(vnav.phase);
};

} // namespace

bool LegConstraints::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) const {
    return saveRecordBlob<LegConstraintsBlob>(*this, visitConstraints, reader, file, section, key);
}

void LegConstraints::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) {
    loadRecordBlob<LegConstraintsBlob>(*this, visitConstraints, reader, file, section, key);
}

} // namespace tavi

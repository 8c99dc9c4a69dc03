#include "fms/LegConstraints.h"

#include "core/StateBlob.h"

namespace tavi {

namespace {

// The stored record: byte 35 marks a leg sequenced in the air, 20..23 hold the altitude and
// 36..39 the phase it was crossed at. Files written before the crossing was kept apart hold the
// predicted altitude at 20, 0 at 35 and the crossing in the constraint's altitude at 12, which
// then stands for it.
using LegConstraintsBlob = StateBlob<44>;

// The blob holds the constraints and the vertical speed to the fix, which a load reads into the
// blob's copy and drops.
template <class Constraints>
struct ConstraintsBlobFields {
    Constraints& vnav;
    int32_t verticalSpeed = 0;
};

// The fields at their offsets in the blob.
constexpr auto visitConstraints = [](auto& fields, auto field) {
    auto& vnav = fields.vnav;
    field.template operator()<0>(vnav.speed);
    field.template operator()<4>(vnav.mach);
    field.template operator()<8>(vnav.pathAngle);
    field.template operator()<12>(vnav.altitude);
    field.template operator()<16>(vnav.altitude2);
    field.template operator()<20>(vnav.crossedAltitude);
    field.template operator()<24>(fields.verticalSpeed);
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
                          const std::string& key, int32_t verticalSpeed) const {
    const ConstraintsBlobFields<const LegConstraints> fields{*this, verticalSpeed};
    return saveRecordBlob<LegConstraintsBlob>(fields, visitConstraints, reader, file, section, key);
}

void LegConstraints::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& key) {
    ConstraintsBlobFields<LegConstraints> fields{*this};
    loadRecordBlob<LegConstraintsBlob>(fields, visitConstraints, reader, file, section, key);
}

} // namespace tavi

// The leg's keys in the per-flight state.
#include "core/Fs9Reader.h"
#include "core/StateBlob.h"
#include "fms/FlightPlanLeg.h"
#include "fms/PatternState.h"

namespace tavi {

namespace {

// Bytes 0-7 hold no field: written as 0 and never read.
using LegBlob = StateBlob<84>;

// The leg's own fields at their offsets in its "data" blob.
constexpr auto visitLeg = [](auto& leg, auto field) {
    field.template operator()<8>(leg.distance);
    field.template operator()<16>(leg.eta);
    field.template operator()<24>(leg.course);
    field.template operator()<32>(leg.speed);
    field.template operator()<40>(leg.legTime);
    field.template operator()<48>(leg.reserved);
    field.template operator()<56>(leg.fuelUsed);
    field.template operator()<60>(leg.discontinuity);
    field.template operator()<61>(leg.reservedFlag);
    field.template operator()<62>(leg.cruiseLeg);
    field.template operator()<64>(leg.segmentIndex);
    field.template operator()<68>(leg.startKind);
    field.template operator()<72>(leg.windDirection);
    field.template operator()<76>(leg.windSpeed);
    field.template operator()<80>(leg.manualTermination);
};

} // namespace

bool FlightPlanLeg::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& prefix) const {
    bool saved = saveRecordBlob<LegBlob>(*this, visitLeg, reader, file, section, prefix + ".data");
    saved = vnav.save(reader, file, section, prefix + ".vnav") && saved;
    saved = saveStringField(file, section, (prefix + ".via").c_str(), via) && saved;
    saved = wpt.save(reader, file, section, prefix + ".wpt") && saved;
    saved = src.save(reader, file, section, prefix + ".src") && saved;
    saved = saveHoldingPattern(holding, reader, file, section, prefix + ".holding") && saved;
    saved = orbit.save(reader, file, section, prefix + ".orbit") && saved;
    saved = saveProcedureTurn(pcdrTurn, reader, file, section, prefix + ".pcdrTurn") && saved;
    saved = trmLeg.save(reader, file, section, prefix + ".trmLeg") && saved;
    return tfd.save(reader, file, section, prefix + ".tfd") && saved;
}

void FlightPlanLeg::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& prefix) {
    loadRecordBlob<LegBlob>(*this, visitLeg, reader, file, section, prefix + ".data");
    vnav.load(reader, file, section, prefix + ".vnav");
    via = loadStringField(file, section, (prefix + ".via").c_str());
    wpt.load(reader, file, section, prefix + ".wpt");
    src.load(reader, file, section, prefix + ".src");
    loadHoldingPattern(holding, reader, file, section, prefix + ".holding");
    orbit.load(reader, file, section, prefix + ".orbit");
    loadProcedureTurn(pcdrTurn, reader, file, section, prefix + ".pcdrTurn");
    trmLeg.load(reader, file, section, prefix + ".trmLeg");
    tfd.load(reader, file, section, prefix + ".tfd");
}

} // namespace tavi

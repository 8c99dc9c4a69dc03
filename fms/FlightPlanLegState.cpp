// The leg's keys in the per-flight state.
#include "core/Fs9Reader.h"
#include "core/StateBlob.h"
#include "fms/FlightPlanLeg.h"
#include "fms/PatternState.h"

namespace tavi {

namespace {

// Bytes 0-7 hold no field: written as 0 and never read.
using LegBlob = StateBlob<84>;

// The "data" blob holds the leg's own fields and, where they have always been, the ETA, the
// predicted time and the cruise mark, which a load reads into the blob's copy and drops. The ETA
// is the clock's and LNAV's, no figure of the plan: it is written as not computed.
template <class Leg>
struct LegBlobFields {
    Leg& leg;
    double time = 0.0;
    bool cruise = false;
    double eta = -1.0;
};

// The fields at their offsets in the leg's "data" blob.
constexpr auto visitLeg = [](auto& fields, auto field) {
    auto& leg = fields.leg;
    field.template operator()<8>(leg.distance);
    field.template operator()<16>(fields.eta);
    field.template operator()<24>(leg.course);
    field.template operator()<32>(leg.speed);
    field.template operator()<40>(fields.time);
    field.template operator()<48>(leg.reserved);
    field.template operator()<56>(leg.fuelUsed);
    field.template operator()<60>(leg.discontinuity);
    field.template operator()<61>(leg.reservedFlag);
    field.template operator()<62>(fields.cruise);
    field.template operator()<64>(leg.segmentIndex);
    field.template operator()<68>(leg.startKind);
    field.template operator()<72>(leg.windDirection);
    field.template operator()<76>(leg.windSpeed);
    field.template operator()<80>(leg.manualTermination);
};

} // namespace

bool FlightPlanLeg::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& prefix, const PlannedLeg& entered,
                         const PlannedLeg& planned, double time) const {
    const LegBlobFields<const FlightPlanLeg> fields{*this, time, planned.cruise};
    bool saved = saveRecordBlob<LegBlob>(fields, visitLeg, reader, file, section, prefix + ".data");
    saved = entered.save(reader, file, section, prefix + ".vnav", entered.verticalSpeed) && saved;
    saved = saveStringField(file, section, (prefix + ".via").c_str(), via) && saved;
    saved = wpt.save(reader, file, section, prefix + ".wpt") && saved;
    saved = src.save(reader, file, section, prefix + ".src") && saved;
    saved = saveHoldingPattern(holding, reader, file, section, prefix + ".holding") && saved;
    saved = orbit.save(reader, file, section, prefix + ".orbit") && saved;
    saved = saveProcedureTurn(pcdrTurn, reader, file, section, prefix + ".pcdrTurn") && saved;
    saved = trmLeg.save(reader, file, section, prefix + ".trmLeg") && saved;
    return planned.prediction.save(reader, file, section, prefix + ".tfd") && saved;
}

void FlightPlanLeg::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& prefix) {
    LegBlobFields<FlightPlanLeg> fields{*this};
    loadRecordBlob<LegBlob>(fields, visitLeg, reader, file, section, prefix + ".data");
    vnav.load(reader, file, section, prefix + ".vnav");
    via = loadStringField(file, section, (prefix + ".via").c_str());
    wpt.load(reader, file, section, prefix + ".wpt");
    src.load(reader, file, section, prefix + ".src");
    loadHoldingPattern(holding, reader, file, section, prefix + ".holding");
    orbit.load(reader, file, section, prefix + ".orbit");
    loadProcedureTurn(pcdrTurn, reader, file, section, prefix + ".pcdrTurn");
    trmLeg.load(reader, file, section, prefix + ".trmLeg");
}

} // namespace tavi

// The plan's keys in the per-flight state.
#include "core/Format.h"
#include "core/Fs9Reader.h"
#include "core/StateBlob.h"
#include "core/ValueRanges.h"
#include "fms/FlightPlan.h"
#include "fms/PatternState.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavi {

namespace {

// Bytes 0-7 hold no field: written as 0 and never read.
using PlanBlob = StateBlob<72>;

// The "data" blob holds the plan's own fields and, where they have always been, the time to go
// and the end fuel predicted (before take-off, and now), which a load reads into the blob's copy
// and drops.
template <class Plan>
struct PlanBlobFields {
    Plan& plan;
    double timeToGo = 0.0;
    float takeoffEndFuel = 0.0f;
    float endFuel = 0.0f;
};

// The fields at their offsets in the plan's "data" blob.
constexpr auto visitPlan = [](auto& fields, auto field) {
    auto& plan = fields.plan;
    field.template operator()<8>(plan.gspd);
    field.template operator()<12>(plan.activeLeg);
    field.template operator()<16>(plan.routeEndLeg);
    field.template operator()<20>(plan.descentEndLeg);
    field.template operator()<24>(plan.totalDistance);
    field.template operator()<32>(plan.distanceFlown);
    field.template operator()<40>(fields.timeToGo);
    field.template operator()<48>(fields.takeoffEndFuel);
    field.template operator()<52>(fields.endFuel);
    field.template operator()<56>(plan.fuelUsed);
    field.template operator()<60>(plan.reserved);
    field.template operator()<64>(plan.recalculated);
    field.template operator()<65>(plan.routeEndFound);
    field.template operator()<66>(plan.descentEndFound);
    field.template operator()<67>(plan.locked);
    field.template operator()<68>(plan.nextFixOffset);
};

StateField intField(const std::string& key, int32_t& value) {
    StateField field;
    field.key = key.c_str();
    field.data = &value;
    field.type = StateFieldType::Int32;
    field.size = sizeof value;
    return field;
}

std::string legPrefix(const std::string& prefix, std::size_t index) {
    return prefix + ".legs." + std::to_string(index);
}

// The plan's data are there, and each leg the count names holds its first and last key: a leg
// is written whole before the next, so a file cut short lacks the last key of its last leg.
bool isStoredWhole(const StateFile& file, const char* section, const std::string& prefix,
                   int32_t count) {
    if (!lookupStateValue(file, section, prefix + ".data")) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        const std::string legKey = legPrefix(prefix, static_cast<std::size_t>(i));
        if (!lookupStateValue(file, section, legKey + ".data") ||
            !lookupStateValue(file, section, legKey + ".tfd")) {
            return false;
        }
    }
    return true;
}

// The longest name a fix of a plan carries: the database's idents, the crew's points and the
// names the FMS makes ("(HDG SEL)") are all shorter.
constexpr std::size_t kLongestFixIdent = 12;

// The keys and values a record's save (of a state file) writes, in order.
template <class Save>
std::vector<platform::profile::Entry> entriesWritten(Save save) {
    std::vector<platform::profile::Entry> entries;
    StateFile scratch;
    scratch.savedFields = &entries;
    save(scratch);
    return entries;
}

std::vector<platform::profile::Entry> legEntries(const FlightPlanLeg& leg, const char* section,
                                                 const std::string& legKey,
                                                 const PlannedLeg& entered,
                                                 const PlannedLeg& planned, double time) {
    return entriesWritten([&](const StateFile& scratch) {
        leg.save(Fs9Reader(), scratch, section, legKey, entered, planned, time);
    });
}

// FNV-1a over each key and its value, or the key alone where the file lacks it; as eight hex
// digits.
template <class ValueOf>
std::string checksumOf(const std::vector<platform::profile::Entry>& entries, ValueOf valueOf) {
    uint32_t hash = 2166136261u;
    const auto add = [&hash](std::string_view text) {
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
    };
    for (const platform::profile::Entry& entry : entries) {
        add(entry.key);
        if (const std::optional<std::string> value = valueOf(entry)) {
            add("=");
            add(*value);
        }
        add("\n");
    }
    return format("%08X", hash);
}

std::string checkKey(const std::string& recordKey) {
    return recordKey + ".check";
}

// A record read whole can still hold a flipped bit, or another record's value under a doubled
// key, and load as a fix some way off: the check written beside the record's keys catches both.
// Files written before the checks load as they always did.
bool saveCheck(const std::vector<platform::profile::Entry>& written, const StateFile& file,
               const char* section, const std::string& recordKey) {
    const std::string check =
        checksumOf(written, [](const platform::profile::Entry& entry) { return entry.value; });
    return saveStringField(file, section, checkKey(recordKey).c_str(), check);
}

// The record's keys (as its save writes them) hold in the file what its check says was written,
// or the file holds no check for it.
bool matchesCheck(const std::vector<platform::profile::Entry>& keys, const StateFile& file,
                  const char* section, const std::string& recordKey) {
    const std::optional<std::string> check = lookupStateValue(file, section, checkKey(recordKey));
    return !check || checksumOf(keys, [&](const platform::profile::Entry& entry) {
                         return lookupStateValue(file, section, entry.key);
                     }) == *check;
}

// The key of the leg's first damaged record, or nothing when the leg reads as it was saved: its
// fix named as a fix is, and every key the leg writes as its check says it was written.
std::optional<std::string> damagedLegKey(const StateFile& file, const char* section,
                                         const std::string& legKey, const FlightPlanLeg& leg) {
    const std::string identKey = legKey + ".wpt.ident";
    const std::optional<std::string> ident = lookupStateValue(file, section, identKey);
    if (!ident || ident->size() > kLongestFixIdent || (ident->empty() && leg.isFixLeg())) {
        return identKey;
    }
    if (matchesCheck(legEntries(leg, section, legKey, {}, {}, 0.0), file, section, legKey)) {
        return std::nullopt;
    }
    return checkKey(legKey);
}

// The plan's own records in writing order, each with the save that writes it under its key and
// the form it loads in when it is not as saved: no fix, no name, no pattern, and the plan's
// figures as a new plan holds them until the load's recalculation works them out again.
struct PlanRecord {
    const char* suffix;
    bool (*save)(const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file,
                 const char* section, const std::string& key);
    void (*clear)(FlightPlan& plan);
};

const PlanRecord kPlanRecords[] = {
    {".data",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) {
         // The end fuel before take-off is no figure of the plan and its aircraft now: it is
         // written as nothing.
         const PlanBlobFields<const FlightPlan> fields{plan, plan.timeToGo(), 0.0f,
                                                       plan.predictedEndFuel()};
         return saveRecordBlob<PlanBlob>(fields, visitPlan, reader, file, section, key);
     },
     [](FlightPlan& plan) {
         const FlightPlan fresh;
         PlanBlobFields<FlightPlan> fields{plan};
         unpackRecord(packRecord<PlanBlob>(PlanBlobFields<const FlightPlan>{fresh}, visitPlan),
                      fields, visitPlan);
     }},
    {".org",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) { return plan.org.save(reader, file, section, key); },
     [](FlightPlan& plan) {
         plan.org = Waypoint();
     }},
    {".dest",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) { return plan.dest.save(reader, file, section, key); },
     [](FlightPlan& plan) {
         plan.dest = Waypoint();
     }},
    {".orgRwy",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) { return plan.orgRwy.save(reader, file, section, key); },
     [](FlightPlan& plan) {
         plan.orgRwy = Runway();
     }},
    {".destRwy",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) { return plan.destRwy.save(reader, file, section, key); },
     [](FlightPlan& plan) {
         plan.destRwy = Runway();
     }},
    {".destIls",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) { return plan.destIls.save(reader, file, section, key); },
     [](FlightPlan& plan) {
         plan.destIls = Ils();
     }},
    {".name",
     [](const FlightPlan& plan, const Fs9Reader&, const StateFile& file, const char* section,
        const std::string& key) {
         return saveStringField(file, section, key.c_str(), plan.name());
     },
     [](FlightPlan& plan) {
         plan.setName("");
     }},
    {".orbit",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) { return plan.orbit.save(reader, file, section, key); },
     [](FlightPlan& plan) {
         plan.orbit = OrbitPattern();
     }},
    {".pcdrTurn",
     [](const FlightPlan& plan, const Fs9Reader& reader, const StateFile& file, const char* section,
        const std::string& key) {
         return saveProcedureTurn(plan.pcdrTurn, reader, file, section, key);
     },
     [](FlightPlan& plan) {
         plan.pcdrTurn = ProcedureTurn();
     }},
};

std::vector<platform::profile::Entry> recordEntries(const PlanRecord& record,
                                                    const FlightPlan& plan, const char* section,
                                                    const std::string& key) {
    return entriesWritten(
        [&](const StateFile& scratch) { record.save(plan, Fs9Reader(), scratch, section, key); });
}

// Each of the plan's own records that is not as its check says loads in its cleared form; its
// check's key is added to damaged.
void clearDamagedRecords(FlightPlan& plan, const StateFile& file, const char* section,
                         const std::string& prefix, std::vector<std::string>& damaged) {
    for (const PlanRecord& record : kPlanRecords) {
        const std::string key = prefix + record.suffix;
        if (!matchesCheck(recordEntries(record, plan, section, key), file, section, key)) {
            record.clear(plan);
            damaged.push_back(checkKey(key));
        }
    }
}

std::vector<platform::profile::Entry> countEntries(const std::string& countKey, int32_t count) {
    return {{std::string(), countKey, std::to_string(count)}};
}

// The number of legs the file holds: its count, or, where the count is not as its check says,
// the legs stored in a row from the first, so that a damaged count costs none of them. Nothing
// when the count does not read ("nan"), which would load the plan without its legs.
std::optional<int32_t> storedLegCount(const StateFile& file, const char* section,
                                      const std::string& prefix,
                                      std::vector<std::string>& damaged) {
    const std::string countKey = prefix + ".legs.count";
    const std::optional<int32_t> count = loadStateCount(file, section, countKey);
    if (matchesCheck(countEntries(countKey, 0), file, section, countKey)) {
        return count;
    }
    damaged.push_back(checkKey(countKey));
    int32_t stored = 0;
    while (lookupStateValue(file, section,
                            legPrefix(prefix, static_cast<std::size_t>(stored)) + ".data")) {
        ++stored;
    }
    return stored;
}

// The indexes of a stored plan name legs it holds, whatever the file says.
void keepIndexesWithinLegs(FlightPlan& plan) {
    const auto count = static_cast<uint32_t>(plan.legs.size());
    const uint32_t last = count > 0 ? count - 1 : 0;
    plan.activeLeg = std::min(plan.activeLeg, count);
    plan.routeEndLeg = std::min(plan.routeEndLeg, last);
    plan.descentEndLeg = std::min(plan.descentEndLeg, last);
}

} // namespace

bool FlightPlan::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                      const std::string& prefix) const {
    bool saved = true;
    for (const PlanRecord& record : kPlanRecords) {
        const std::string key = prefix + record.suffix;
        saved = record.save(*this, reader, file, section, key) && saved;
        saved = saveCheck(recordEntries(record, *this, section, key), file, section, key) && saved;
    }
    int32_t count = static_cast<int32_t>(legs.size());
    const std::string countKey = prefix + ".legs.count";
    saved = reader.saveField(section, intField(countKey, count), file) && saved;
    saved = saveCheck(countEntries(countKey, count), file, section, countKey) && saved;
    for (std::size_t i = 0; i < legs.size(); ++i) {
        // What the crew and the procedures entered, without the descent's end the route's last
        // leg takes from the destination: read back, it would stay there as an entry.
        const std::string legKey = legPrefix(prefix, i);
        const PlannedLeg enteredHere = entered(i, legs[i].vnav);
        const PlannedLeg plannedHere = planned(i);
        const double time = legTime(i);
        saved =
            legs[i].save(reader, file, section, legKey, enteredHere, plannedHere, time) && saved;
        saved = saveCheck(legEntries(legs[i], section, legKey, enteredHere, plannedHere, time),
                          file, section, legKey) &&
                saved;
    }
    return saved;
}

bool FlightPlan::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                      const std::string& prefix, std::vector<std::string>* damaged) {
    // A plan is taken whole or not at all: a flight file cut short, or a leg count the legs do
    // not bear out, would otherwise fly a route that was never entered.
    std::vector<std::string> broken;
    const std::optional<int32_t> count = storedLegCount(file, section, prefix, broken);
    if (!count || !isStoredWhole(file, section, prefix, *count)) {
        return false;
    }
    FlightPlan loaded = *this;
    loaded.loadKeys(reader, file, section, prefix, *count, &broken);
    if (!std::all_of(loaded.legs.begin(), loaded.legs.end(), [](const FlightPlanLeg& leg) {
            return isOnEarth(leg.wpt.latitude, leg.wpt.longitude);
        })) {
        return false;
    }
    *this = std::move(loaded);
    if (damaged) {
        damaged->insert(damaged->end(), broken.begin(), broken.end());
    }
    return true;
}

const char* FlightPlan::damagedRecordLoaded(std::string_view key) {
    if (key.ends_with(".legs.count.check")) {
        return "the legs held read";
    }
    const std::size_t legs = key.find(".legs.");
    const bool legKey = legs != std::string_view::npos && legs + 6 < key.size() &&
                        std::isdigit(static_cast<unsigned char>(key[legs + 6]));
    return legKey ? "its leg loaded as a discontinuity" : "defaults loaded";
}

void FlightPlan::loadKeys(const Fs9Reader& reader, const StateFile& file, const char* section,
                          const std::string& prefix, int32_t count,
                          std::vector<std::string>* damaged) {
    PlanBlobFields<FlightPlan> fields{*this};
    loadRecordBlob<PlanBlob>(fields, visitPlan, reader, file, section, prefix + ".data");
    org.load(reader, file, section, prefix + ".org");
    dest.load(reader, file, section, prefix + ".dest");
    orgRwy.load(reader, file, section, prefix + ".orgRwy");
    destRwy.load(reader, file, section, prefix + ".destRwy");
    destIls.load(reader, file, section, prefix + ".destIls");
    planName = loadStringField(file, section, (prefix + ".name").c_str());
    orbit.load(reader, file, section, prefix + ".orbit");
    loadProcedureTurn(pcdrTurn, reader, file, section, prefix + ".pcdrTurn");
    clearDamagedRecords(*this, file, section, prefix, *damaged);
    legs.clear();
    spliceAt.reset();
    setProfile({});
    legsComeOrGo();
    for (int32_t i = 0; i < count; ++i) {
        const std::string legKey = legPrefix(prefix, static_cast<std::size_t>(i));
        FlightPlanLeg leg;
        std::optional<std::string> damage;
        if (Waypoint::isStoredWhole(file, section, legKey + ".wpt")) {
            leg.load(reader, file, section, legKey);
            damage = damagedLegKey(file, section, legKey, leg);
        } else {
            damage = legKey + ".wpt";
        }
        // A fix read in part, nameless or altered keeps whatever it read, so the plan breaks
        // there instead of flying to a fix that was never entered.
        if (damage) {
            leg = FlightPlanLeg();
            leg.setDiscontinuity(true);
            damaged->push_back(*damage);
        }
        legs.push_back(std::move(leg));
    }
    keepIndexesWithinLegs(*this);
}

} // namespace tavi

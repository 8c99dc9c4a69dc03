/*
 * Sums leg predictions field by field, and saves or restores their four float fields as one
 * 16-byte blob. Saving and loading both use the same field visitor, so the two sides always agree
 * on the layout.
 */
#include "fms/LegPrediction.h"

#include "core/StateBlob.h"

namespace tavi {

namespace {

using PredictionBlob = StateBlob<16>;

// The prediction's fields at their offsets in its blob.
constexpr auto visitPrediction = [](auto& prediction, auto field) {
    // Each field takes four bytes at its offset, so moving or reordering one changes where
    // earlier-saved blobs are read from.
    field.template operator()<0>(prediction.time);
    field.template operator()<4>(prediction.fuel);
    field.template operator()<8>(prediction.fuelRemaining);
    field.template operator()<12>(prediction.distance);
};

float sum(float a, float b) {
    // The sum is done in double and rounded back to float only once.
    return static_cast<float>(static_cast<double>(a) + static_cast<double>(b));
}

} // namespace

void LegPrediction::add(const LegPrediction& other) {
    time = sum(time, other.time);
    fuel = sum(fuel, other.fuel);
    fuelRemaining = sum(fuelRemaining, other.fuelRemaining);
    distance = sum(distance, other.distance);
}

LegPrediction& LegPrediction::operator+=(const LegPrediction& other) {
    add(other);
    return *this;
}

bool LegPrediction::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) const {
    return saveRecordBlob<PredictionBlob>(*this, visitPrediction, reader, file, section, key);
}

void LegPrediction::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                         const std::string& key) {
    loadRecordBlob<PredictionBlob>(*this, visitPrediction, reader, file, section, key);
}

} // namespace tavi

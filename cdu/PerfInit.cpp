/*
 * Keeps the performance-init record: its defaults from the aircraft settings, the pilot entries
 * after checking, and values drawn from it such as gross weight, ceilings and the speed, Mach and
 * angle each mode selects. Saving packs the record into five fixed-layout blobs through shared
 * visit functions, adds the derived prediction values and, in blob 4, the flown cruise state, and
 * stores each blob under a numbered key. Loading runs the same visits back into copies and commits
 * them only when every field is plausible. Entry methods return nullptr when a value is taken and
 * a refusal message otherwise; ceilings read 0 until the record is confirmed.
 */
#include "cdu/PerfInit.h"

#include "core/Aircraft.h"
#include "core/Interpolator2D.h"
#include "core/StateBlob.h"
#include "core/ValueRanges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace tavi {

namespace {

// The settings section that readSettings reads.
constexpr char kSection[] = "Fms.Perf";

// Ceiling as a flight level by gross weight (rows, thousands of lb) and the cruise temperature's
// deviation from ISA (columns, degrees Celsius).
constexpr int32_t kCeilingSize = 9;
// The first row lists 0 to 35, the range ceilingLookup clamps crzIsaDev to, and the first column
// lists 36 to 50, the range it clamps the weight in thousands to; the corner is 0.
constexpr std::array<float, kCeilingSize* kCeilingSize> kCeilingTable = {
    0,  0,   5,   10,  15,  20,  25,  30,  35,  //
    36, 470, 460, 450, 440, 430, 420, 410, 400, //
    38, 460, 450, 440, 430, 420, 410, 400, 390, //
    40, 450, 440, 430, 420, 410, 400, 390, 380, //
    42, 440, 430, 420, 410, 400, 390, 380, 370, //
    44, 430, 420, 410, 400, 390, 380, 370, 360, //
    46, 420, 410, 400, 390, 380, 370, 360, 350, //
    48, 410, 400, 390, 380, 370, 360, 350, 340, //
    50, 390, 380, 370, 360, 350, 340, 330, 310, //
};
// The optimum altitude is this share of the ceiling, taken before the clamp.
constexpr float kOptimumFactor = 0.93f;
// Both the ceiling and the optimum are clamped to this level, so neither goes above 37000 feet,
// although the table reaches 470.
constexpr float kHighestFlightLevel = 370.0f;

constexpr double kMaxWeight = 999999.0;
constexpr int32_t kMaxPassengers = 999;
constexpr double kMaxPassengerWeight = 300.0;
// The ISA deviation limits, used by both the entry check and the load check.
constexpr int32_t kLowestIsaDeviation = -59;
constexpr int32_t kHighestIsaDeviation = 35;
constexpr int32_t kLowestCruiseSpeed = 75;
constexpr int32_t kHighestCruiseSpeed = 450;
constexpr double kHighestMach = 0.99;
constexpr double kLowestAngle = 1.0;
constexpr double kHighestAngle = 6.0;
constexpr int32_t kHighestAltitude = 60000;
constexpr int32_t kStrongestWind = 500;

// The blobs of the per-flight state and the record bytes each holds.
using Blob1 = StateBlob<120>; // bytes 72..191
using Blob2 = StateBlob<176>; // bytes 192..367
using Blob3 = StateBlob<80>;  // bytes 368..447
using Blob4 = StateBlob<64>;  // bytes 448..511
using Blob5 = StateBlob<48>;  // bytes 512..559

// A speed target at a blob offset: speed, spare, Mach, spare, the two flags.
template <std::size_t At, std::size_t Size>
void putTarget(StateBlob<Size>& blob, const SpeedTarget& target) {
    // A target spans 26 bytes, and the callers place targets 32 apart (56 and 88, or 16, 48, 112
    // and 144).
    blob.template put<At, int32_t>(target.ias);
    blob.template put<At + 4, int32_t>(target.spareIas);
    blob.template put<At + 8, double>(target.mach);
    blob.template put<At + 16, double>(target.spareMach);
    blob.template put<At + 24, bool>(target.iasActive);
    blob.template put<At + 25, bool>(target.machActive);
}

// Each blob's fields, packed into the blob or unpacked from it by one visit, so the two
// directions cannot drift apart. Offsets are those of the record less the blob's start.
template <class Record, class Field>
void visitBlob1(Record& r, Field field) {
    // field gets each blob offset as a template argument and the record member by reference. Save
    // passes a writer; load passes a writer and then a reader. Offsets 24 and 56 to 119 are left
    // to putDerived.
    field.template operator()<0>(r.subPage);
    field.template operator()<4>(r.pageCount);
    field.template operator()<8>(r.climbDone);
    field.template operator()<9>(r.descentStarted);
    field.template operator()<10>(r.cruiseReached);
    field.template operator()<11>(r.predictingAlternate);
    field.template operator()<12>(r.reserved);
    field.template operator()<13>(r.descentPathMode);
    field.template operator()<14>(r.vnavFlagB);
    field.template operator()<15>(r.vnavFlagC);
    field.template operator()<16>(r.pathAngleMessageShown);
    field.template operator()<17>(r.altConstraintMessageShown);
    field.template operator()<20>(r.fuelAtLastFix);
    field.template operator()<32>(r.descentSpeedConstraint);
    field.template operator()<36>(r.isManualClimb);
    field.template operator()<40>(r.manualClimbIas);
    field.template operator()<48>(r.manualClimbMach);
}

template <class Record, class Field>
void visitBlob2(Record& r, Field field) {
    // Bytes 16 to 79 and 112 to 175 hold the derived speed targets written by putDerived.
    field.template operator()<0>(r.cruizeMode);
    field.template operator()<4>(r.manualCruiseIas);
    field.template operator()<8>(r.manualCruiseMach);
    field.template operator()<80>(r.descentMode);
    field.template operator()<84>(r.manualDescentIas);
    field.template operator()<88>(r.manualDescentMach);
    field.template operator()<96>(r.manualDescentAngle);
    field.template operator()<104>(r.vmoMmoDescentAngle);
}

template <class Record, class Field>
void visitBlob3(Record& r, Field field) {
    field.template operator()<0>(r.depAppSubPage);
    field.template operator()<4>(r.depAppPageCount);
    field.template operator()<8>(r.depIas);
    field.template operator()<12>(r.depAgl);
    field.template operator()<16>(r.appIas);
    field.template operator()<24>(r.depDist);
    field.template operator()<32>(r.appDist);
    field.template operator()<40>(r.isFirstAppWpt);
    field.template operator()<44>(r.fuelReserveType);
    field.template operator()<48>(r.fuelReserveWeight);
    field.template operator()<56>(r.fuelReserveTime);
    field.template operator()<64>(r.toFuel);
    field.template operator()<72>(r.landFuel);
}

template <class Record, class Field>
void visitBlob4(Record& r, Field field) {
    // Bytes 16 and 60 belong to visitFlown, and bytes 48 to 59 to the derived trip wind.
    field.template operator()<0>(r.transAlt);
    field.template operator()<4>(r.altLim);
    field.template operator()<8>(r.spdLim);
    field.template operator()<12>(r.initCrzAlt);
    field.template operator()<20>(r.crzIsaDev);
    field.template operator()<24>(r.optimumCruiseAltitude);
    field.template operator()<28>(r.stepIncrement);
    field.template operator()<32>(r.optimumRequested);
    field.template operator()<33>(r.isOptimum);
    // A spare byte of the record: files written before it was kept read as no typed 0.
    field.template operator()<34>(r.crzIsaDevEntered);
    field.template operator()<36>(r.crzWindDir);
    field.template operator()<40>(r.crzWindStrength);
    field.template operator()<44>(r.crzWindAlt);
    field.template operator()<61>(r.vnavAltitudeFlagB);
}

template <class Record, class Field>
void visitBlob5(Record& r, Field field) {
    // Byte 32 and bytes 45 to 47 belong to the derived step climb and the fuel warnings.
    field.template operator()<0>(r.bow);
    field.template operator()<8>(r.paxWeight);
    field.template operator()<16>(r.cargoWeight);
    field.template operator()<24>(r.fuelWeight);
    field.template operator()<40>(r.passengerCount);
    field.template operator()<44>(r.confirmed);
}

// VNAV's cruise altitude flown and its step climb, at their old places in blob 4.
template <class Flown, class Field>
void visitFlown(Flown& flown, Field field) {
    field.template operator()<16>(flown.altitude);
    field.template operator()<60>(flown.stepClimbActive);
}

// What the predictions derived, at its old places in the record: the predictions and the
// schedules make it afresh from the entries and the flight, so a load leaves these bytes unread.
template <class Blob>
void putDerived(Blob&, const PerfInitDerived&) {}

// These non-template overloads are exact matches for their blob types, so they take precedence
// over the empty template, which is all Blob3 gets.
void putDerived(Blob1& blob, const PerfInitDerived& derived) {
    blob.put<24, double>(derived.stepClimb.distance);
    putTarget<56>(blob, derived.targets.climb);
    putTarget<88>(blob, derived.targets.climbLimited);
}

void putDerived(Blob2& blob, const PerfInitDerived& derived) {
    putTarget<16>(blob, derived.targets.cruise);
    putTarget<48>(blob, derived.targets.cruiseLimited);
    putTarget<112>(blob, derived.targets.descent);
    putTarget<144>(blob, derived.targets.descentLimited);
}

void putDerived(Blob4& blob, const PerfInitDerived& derived) {
    blob.put<48, int32_t>(derived.tripWind.direction);
    blob.put<52, int32_t>(derived.tripWind.speed);
    blob.put<56, int32_t>(derived.tripWind.component);
}

void putDerived(Blob5& blob, const PerfInitDerived& derived) {
    blob.put<32, double>(derived.stepClimb.fuelRatio);
    blob.put<45, bool>(derived.destFuelWarned);
    blob.put<46, bool>(derived.reserveFuelWarned);
    blob.put<47, bool>(derived.stepClimb.planned);
}

// Prefix "perf" with blob 3 gives "perf.data.3".
std::string blobKey(const std::string& prefix, int number) {
    return prefix + ".data." + std::to_string(number);
}

// The five blobs in the order of the file, each with its type and the visit of its fields.
template <class Act>
void forEachBlob(Act act) {
    // The numbers 1 to 5 name the keys. The visits are generic lambdas, so one visit serves both
    // the const record in save and the mutable copy in load.
    act.template operator()<Blob1>(1, [](auto& r, auto f) { visitBlob1(r, f); });
    act.template operator()<Blob2>(2, [](auto& r, auto f) { visitBlob2(r, f); });
    act.template operator()<Blob3>(3, [](auto& r, auto f) { visitBlob3(r, f); });
    act.template operator()<Blob4>(4, [](auto& r, auto f) { visitBlob4(r, f); });
    act.template operator()<Blob5>(5, [](auto& r, auto f) { visitBlob5(r, f); });
}

bool isSpeed(double knots) {
    return isWithin(knots, 0, kHighestCruiseSpeed);
}

bool isMach(double mach) {
    return isWithin(mach, 0, kHighestMach);
}

bool isFlightAltitude(double feet) {
    return isWithin(feet, 0, kHighestAltitude);
}

bool isWeight(double pounds) {
    // The lower bound kNotEntered lets the not-entered marker pass as a weight.
    return isWithin(pounds, PerfInit::kNotEntered, kMaxWeight);
}

bool isSubPage(int32_t subPage, int32_t count) {
    // A page count from 1 to 9, and a sub-page within it.
    return isWithin(count, 1, 9) && isWithin(subPage, 1, count);
}

// The values the pages take and the predictions make. One outside them comes from a damaged
// flight file, and the predictions would run on it for good (a cruise altitude of two billion
// feet never ends its climb).
bool holdsPlausibleValues(const PerfInit& r) {
    return isSubPage(r.subPage, r.pageCount) && isSubPage(r.depAppSubPage, r.depAppPageCount) &&
           isWithin(r.fuelAtLastFix, -kMaxWeight, kMaxWeight) &&
           isSpeed(r.descentSpeedConstraint) && isSpeed(r.manualClimbIas) &&
           isMach(r.manualClimbMach) && isWithin(r.cruizeMode, 0, 3) &&
           isSpeed(r.manualCruiseIas) && isMach(r.manualCruiseMach) &&
           isWithin(r.descentMode, 0, 2) && isSpeed(r.manualDescentIas) &&
           isMach(r.manualDescentMach) && isWithin(r.manualDescentAngle, 0, kHighestAngle) &&
           isWithin(r.vmoMmoDescentAngle, 0, kHighestAngle) && isSpeed(r.depIas) &&
           isFlightAltitude(r.depAgl) && isSpeed(r.appIas) && isWithin(r.depDist, 0, kMaxWeight) &&
           isWithin(r.appDist, 0, kMaxWeight) && isWithin(r.fuelReserveType, 0, 2) &&
           isWeight(r.fuelReserveWeight) && isWeight(r.fuelReserveTime) && isWeight(r.toFuel) &&
           isWeight(r.landFuel) && isFlightAltitude(r.transAlt) && isFlightAltitude(r.altLim) &&
           isSpeed(r.spdLim) && isFlightAltitude(r.initCrzAlt) &&
           isWithin(r.crzIsaDev, kLowestIsaDeviation, kHighestIsaDeviation) &&
           isFlightAltitude(r.optimumCruiseAltitude) &&
           isWithin(r.stepIncrement, -kHighestAltitude, kHighestAltitude) &&
           isWithin(r.crzWindDir, 0, 360) && isWithin(r.crzWindStrength, 0, kStrongestWind) &&
           isFlightAltitude(r.crzWindAlt) && isWeight(r.bow) && isWeight(r.paxWeight) &&
           isWeight(r.cargoWeight) && isWithin(r.fuelWeight, -kMaxWeight, kMaxWeight) &&
           isWithin(r.passengerCount, -1, kMaxPassengers);
}

const char* refusedUnless(bool valid) {
    // nullptr means the entry was accepted.
    return valid ? nullptr : PerfInit::kInvalidEntry;
}

} // namespace

void PerfInit::readSettings(const Aircraft& aircraft) {
    // Each setting is read with the field's current value as default, so a missing key keeps it.
    auto readInt = [&](const char* key, int32_t& field) {
        field = aircraft.readIniInt(kSection, key, field);
    };
    auto readFlag = [&](const char* key, bool& field) {
        field = aircraft.readIniBool(kSection, key, field);
    };
    auto readReal = [&](const char* key, double& field) {
        field = aircraft.readIniDouble(kSection, key, field);
    };
    // Whole pounds and minutes in the file, kept as reals.
    auto readWhole = [&](const char* key, double& field) {
        // The current value is truncated to serve as the integer default, and the result comes
        // back as a whole number in the double.
        field = aircraft.readIniInt(kSection, key, static_cast<int32_t>(std::trunc(field)));
    };
    readFlag("isManualClimb", isManualClimb);
    readInt("manualClimbIas", manualClimbIas);
    readReal("manualClimbMach", manualClimbMach);
    readInt("cruizeMode", cruizeMode);
    readInt("manualCruiseIas", manualCruiseIas);
    readReal("manualCruiseMach", manualCruiseMach);
    readInt("descentMode", descentMode);
    readInt("manualDescentIas", manualDescentIas);
    readReal("manualDescentMach", manualDescentMach);
    readReal("manualDescentAngle", manualDescentAngle);
    readReal("vmoMmoDescentAngle", vmoMmoDescentAngle);
    readInt("depIas", depIas);
    readInt("depAgl", depAgl);
    readInt("appIas", appIas);
    readReal("depDist", depDist);
    readReal("appDist", appDist);
    readFlag("isFirstAppWpt", isFirstAppWpt);
    readInt("fuelReserveType", fuelReserveType);
    readWhole("fuelReserveWeight", fuelReserveWeight);
    readWhole("fuelReserveTime", fuelReserveTime);
    readWhole("toFuel", toFuel);
    readWhole("landFuel", landFuel);
    readInt("transAlt", transAlt);
    readInt("altLim", altLim);
    readInt("spdLim", spdLim);
    readInt("crzIsaDev", crzIsaDev);
    readInt("crzWindDir", crzWindDir);
    readInt("crzWindStrength", crzWindStrength);
    readInt("crzWindAlt", crzWindAlt);
    readWhole("bow", bow);
    readWhole("paxWeight", paxWeight);
}

bool PerfInit::save(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& prefix, const PerfInitDerived& derived,
                    const FlownCruise& flown) const {
    bool saved = true;
    // forEachBlob supplies the blob type as this lambda's template argument.
    forEachBlob([&]<class Blob>(int number, auto visit) {
        Blob blob;
        // The record fields go in first, then the derived values and the flown state at their own
        // offsets in the same blob.
        visit(*this, blobWriter(blob));
        putDerived(blob, derived);
        if constexpr (std::is_same_v<Blob, Blob4>) {
            visitFlown(flown, blobWriter(blob));
        }
        // saved comes after the call, so every blob is saved even after a failure; the result is
        // true only when all five saves succeeded.
        saved = blob.save(reader, file, section, blobKey(prefix, number)) && saved;
    });
    return saved;
}

bool PerfInit::load(const Fs9Reader& reader, const StateFile& file, const char* section,
                    const std::string& prefix, FlownCruise& flown) {
    // Each blob starts from the record's own values, so a missing key changes nothing.
    PerfInit loaded = *this;
    FlownCruise loadedFlown = flown;
    forEachBlob([&]<class Blob>(int number, auto visit) {
        Blob blob;
        visit(loaded, blobWriter(blob));
        // Only blob 4 carries the flown cruise altitude and step climb.
        if constexpr (std::is_same_v<Blob, Blob4>) {
            visitFlown(loadedFlown, blobWriter(blob));
        }
        // The result of the load is not checked here; the plausibility check below decides whether
        // anything is kept.
        blob.load(reader, file, section, blobKey(prefix, number));
        visit(loaded, blobReader(blob));
        if constexpr (std::is_same_v<Blob, Blob4>) {
            visitFlown(loadedFlown, blobReader(blob));
        }
    });
    // One field out of range refuses the whole load, leaving this record and flown as they were.
    if (!holdsPlausibleValues(loaded) || !isFlightAltitude(loadedFlown.altitude)) {
        return false;
    }
    *this = std::move(loaded);
    flown = loadedFlown;
    return true;
}

bool PerfInit::isComplete() const {
    // paxWeight is not part of the check; it keeps its earlier value when only a count is entered.
    return bow >= 0.0 && passengerCount >= 0 && cargoWeight >= 0.0 && fuelWeight >= 0.0;
}

double PerfInit::grossWeight() const {
    // 10 passengers at 200 lb, with 25000 bow, 1000 cargo and 8000 fuel, give 36000 lb.
    return passengerCount * paxWeight + bow + cargoWeight + fuelWeight;
}

int32_t PerfInit::descentSpeed(float vmo) const {
    // Mode 2 is manual, mode 1 follows Vmo/Mmo and any other value takes the defaults; descentMach
    // and descentAngle split the same way.
    switch (descentMode) {
    case 2:
        return manualDescentIas;
    case 1:
        // Vmo is cut to whole knots: 320.7 gives 320.
        return static_cast<int32_t>(std::trunc(vmo));
    default:
        return defaultDescentIas;
    }
}

double PerfInit::descentMach(float mmo) const {
    switch (descentMode) {
    case 2:
        return manualDescentMach;
    case 1:
        return mmo;
    default:
        return defaultDescentMach;
    }
}

double PerfInit::descentAngle() const {
    switch (descentMode) {
    case 2:
        return manualDescentAngle;
    case 1:
        return vmoMmoDescentAngle;
    default:
        return defaultDescentAngle;
    }
}

double PerfInit::cruiseMach(float mmo) const {
    // Mode 0 flies Mach 0.75, mode 1 has no Mach target, mode 2 follows Mmo, and mode 3, which
    // enterManualCruiseSpeed sets, uses the manual Mach.
    switch (cruizeMode) {
    case 0:
        return 0.75;
    case 1:
        return 0.0;
    case 2:
        return mmo;
    default:
        return manualCruiseMach;
    }
}

int32_t PerfInit::maxAltitude() const {
    return maxAltitudeForWeight(static_cast<float>(grossWeight()));
}

int32_t PerfInit::optimumAltitude() const {
    return optimumAltitudeForWeight(static_cast<float>(grossWeight()));
}

int32_t PerfInit::maxAltitudeForWeight(float weight) const {
    return ceilingLookup(weight, false);
}

int32_t PerfInit::optimumAltitudeForWeight(float weight) const {
    return ceilingLookup(weight, true);
}

int32_t PerfInit::ceilingLookup(float weight, bool optimum) const {
    // Until the record is confirmed there is no ceiling, so both altitudes are 0.
    if (!confirmed) {
        return 0;
    }
    std::array<float, kCeilingTable.size()> table = kCeilingTable;
    const Interpolator2D ceiling(table.data(), kCeilingSize, kCeilingSize);
    // A weight that is not a number reads as the lightest. Scaled in double precision, so a
    // whole thousand of pounds lands on its table row and not a hair past it.
    const float thousands =
        std::isnan(weight) ? 0.0f : static_cast<float>(static_cast<double>(weight) * 0.001);
    // Values outside the table read its nearest edge: an ISA deviation below 0 reads as 0 and one
    // above 35 as 35, and weights under 36000 lb read the 36 row.
    float level = ceiling.lookup(std::clamp(static_cast<float>(crzIsaDev), 0.0f, 35.0f),
                                 std::clamp(thousands, 36.0f, 50.0f));
    if (optimum) {
        level *= kOptimumFactor;
    }
    // The level is truncated to a whole flight level before the ×100. At 50 thousand lb and ISA
    // +35 the table's 310 gives 31000 feet, and the optimum 310 × 0.93 = 288.3 gives 28800.
    return static_cast<int32_t>(std::clamp(level, 0.0f, kHighestFlightLevel)) * 100;
}

const char* PerfInit::enterWeight(Weight weight, double pounds) {
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(pounds >= 0.0 && pounds <= kMaxWeight)) {
        return kInvalidEntry;
    }
    switch (weight) {
    case Weight::Bow:
        bow = pounds;
        break;
    case Weight::Cargo:
        cargoWeight = pounds;
        break;
    case Weight::Fuel:
        fuelWeight = pounds;
        break;
    case Weight::Reserve:
        fuelReserveWeight = pounds;
        // A reserve typed as a weight switches the reserve to type 1.
        fuelReserveType = 1;
        break;
    }
    return nullptr;
}

const char* PerfInit::enterPassengers(int32_t count, double weightEach) {
    if (count < 0 || count > kMaxPassengers || !(weightEach >= 0.0) ||
        weightEach > kMaxPassengerWeight) {
        return kInvalidEntry;
    }
    passengerCount = count;
    // A weight of 0 means only a count was typed: the count is set and the weight per passenger
    // stays.
    if (weightEach != 0.0) {
        paxWeight = weightEach;
    }
    return nullptr;
}

const char* PerfInit::enterIsaDeviation(int32_t degrees) {
    const char* refusal =
        refusedUnless(degrees >= kLowestIsaDeviation && degrees <= kHighestIsaDeviation);
    if (!refusal) {
        crzIsaDev = degrees;
        // The entered flag tells a typed 0 from a cleared value; clearIsaDeviation resets both.
        crzIsaDevEntered = true;
    }
    return refusal;
}

void PerfInit::clearIsaDeviation() {
    crzIsaDev = 0;
    crzIsaDevEntered = false;
}

const char* PerfInit::enterManualCruiseSpeed(int32_t ias, double mach) {
    // A zero speed or a zero Mach stands for that part left out, but not both at once.
    const bool speedValid = ias == 0 || (ias >= kLowestCruiseSpeed && ias <= kHighestCruiseSpeed);
    const bool machValid = mach >= 0.0 && mach <= kHighestMach;
    const char* refusal = refusedUnless(speedValid && machValid && (ias != 0 || mach != 0.0));
    if (!refusal) {
        manualCruiseIas = ias;
        manualCruiseMach = mach;
        // Mode 3 makes cruiseMach return the manual Mach.
        cruizeMode = 3;
    }
    return refusal;
}

const char* PerfInit::enterDescentAngle(double degrees) {
    const char* refusal = refusedUnless(degrees >= kLowestAngle && degrees <= kHighestAngle);
    if (!refusal) {
        manualDescentAngle = degrees;
        // Mode 2 makes descentAngle return this manual angle.
        descentMode = 2;
    }
    return refusal;
}

const char* PerfInit::enterInitialCruiseAltitude(int32_t altitude, float preselect) {
    if (altitude <= 0 || altitude > kHighestAltitude) {
        return kInvalidEntry;
    }
    // An altitude preselect above the entry gives the reset refusal, and nothing changes.
    if (preselect > static_cast<float>(altitude)) {
        return kResetAltSel;
    }
    initCrzAlt = altitude;
    // A typed altitude replaces any optimum one, so both optimum flags drop.
    optimumRequested = false;
    isOptimum = false;
    return nullptr;
}

} // namespace tavi

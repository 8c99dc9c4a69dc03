#include "cdu/FlightSummary.h"
#include "cdu/FuelMgtPage.h"
#include "cdu/PerfInit.h"
#include "cdu/ScratchPad.h"
#include "cdu/pages/CduPageIds.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PosInitPage.h"
#include "cdu/pages/RadialPages.h"
#include "cdu/records/ActiveFplPage.h"
#include "cdu/records/ArrivalPage.h"
#include "cdu/records/DbWptPage.h"
#include "cdu/records/DeparturePage.h"
#include "cdu/records/RadTunePage.h"
#include "cdu/records/RecordState.h"
#include "cdu/records/RunwayDataPage.h"
#include "cdu/records/StoredFplPage.h"
#include "core/Format.h"
#include "core/Fs9Reader.h"
#include "core/StateBlob.h"
#include "core/ValueRanges.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>

namespace tavi {

namespace {

constexpr const char* kFmcSection = "FMC";

using LnavBlob = StateBlob<108>;
using VnavBlob = StateBlob<160>;
using PosInitBlob = StateBlob<56>;
using FuelMgtBlob = StateBlob<32>;
using FlightSummaryBlob = StateBlob<32>;

enum class BlobKey { Missing, Whole, Damaged };

// A blob key counts only when it holds its whole record.
template <std::size_t Size>
BlobKey readBlob(const Fs9Reader& reader, const StateFile& file, const char* key,
                 StateBlob<Size>& blob) {
    if (!lookupStateValue(file, kFmcSection, key)) {
        return BlobKey::Missing;
    }
    if (!StateBlob<Size>::isStoredWhole(file, kFmcSection, key)) {
        return BlobKey::Damaged;
    }
    blob.load(reader, file, kFmcSection, key);
    return BlobKey::Whole;
}

// A damaged key, or one holding a value the record never takes, gives the record its defaults;
// a missing one leaves it as it is. False when the defaults were taken.
template <std::size_t Size, class Record, class Unpack, class Plausible>
bool loadRecord(const Fs9Reader& reader, const StateFile& file, const char* key, Record& record,
                Unpack unpack, Plausible plausible) {
    StateBlob<Size> blob;
    switch (readBlob(reader, file, key, blob)) {
    case BlobKey::Whole: {
        Record loaded = record;
        unpack(blob, loaded);
        if (plausible(loaded)) {
            record = std::move(loaded);
            return true;
        }
        record = Record{};
        return false;
    }
    case BlobKey::Damaged:
        record = Record{};
        return false;
    case BlobKey::Missing:
        break;
    }
    return true;
}

// The bounds of the values a saved flight holds. A value outside them (not a number above all)
// comes from a damaged file, and the systems would run on it for good: a route distance beyond
// the earth's circumference, an altitude beyond any cruise level.
constexpr double kHighestAltitude = 60000.0;
constexpr double kLowestAltitude = -2000.0;
constexpr double kFastestSpeed = 1000.0;
constexpr double kHighestMach = 2.0;
constexpr double kSteepestAngle = 90.0;
constexpr double kFastestClimb = 100000.0;
constexpr double kLongestTime = 1.0e7;
constexpr double kMostFuel = 1.0e7;
constexpr double kSecondsPerDay = 86400.0;

bool isDistance(double value) {
    return isWithin(value, -kLongestDistance, kLongestDistance);
}

bool isTrack(double value) {
    return isWithin(value, -360.0, 720.0);
}

bool isAngle(double value) {
    return isWithin(value, -kSteepestAngle, kSteepestAngle);
}

bool isAltitude(double value) {
    return isWithin(value, kLowestAltitude, kHighestAltitude);
}

bool isPlausible(const LnavState& state) {
    return isDistance(state.segmentAlongTrack) && isDistance(state.crossTrackError) &&
           isAngle(state.bankCommand) && isDistance(state.legAlongTrack) &&
           isDistance(state.distanceToGo) &&
           isWithin(state.timeToGo, -kLongestTime, kLongestTime) &&
           isTrack(state.desiredTrackMagnetic) && isTrack(state.desiredTrackTrue) &&
           isTrack(state.bearingToFix) && isDistance(state.deviation) &&
           isTrack(state.currentDesiredTrack) && isWithin(state.turnRate, -360.0, 360.0);
}

bool isPlausible(const VnavState& state) {
    return isAltitude(state.targetAltitude) && isAltitude(state.previousTargetAltitude) &&
           isDistance(state.climbConstraintDistance) &&
           isWithin(state.climbConstraintShortfall, -kHighestAltitude, kHighestAltitude) &&
           isWithin(state.verticalDeviation, -kHighestAltitude, kHighestAltitude) &&
           isWithin(state.speedCommandIas, 0.0, kFastestSpeed) &&
           isWithin(state.speedCommandMach, 0.0, kHighestMach) &&
           isDistance(state.distanceToConstraint) && isAngle(state.requiredPathAngle) &&
           isAngle(state.commandPathAngle) && isAngle(state.flightPathAngle) &&
           isDistance(state.distanceToTod) &&
           isWithin(state.requiredVerticalSpeed, -kFastestClimb, kFastestClimb) &&
           isDistance(state.descentConstraintDistance) &&
           isWithin(state.descentConstraintExcess, -kHighestAltitude, kHighestAltitude);
}

bool isPlausible(const Fms::PositionInit& position) {
    return isOnEarth(position.latitude, position.longitude) &&
           isOnEarth(position.loadedLatitude, position.loadedLongitude) &&
           isTrack(position.offsetBearing) && isDistance(position.offsetDistance) &&
           isWithin(position.loadedFrom, -1, 2);
}

bool isPlausible(const FuelMgtPage& page) {
    const auto isFuel = [](float value) {
        return isWithin(value, 0.0, kMostFuel);
    };
    return isWithin(page.pageCount, 1, 9) && isWithin(page.subPage, 1, page.pageCount) &&
           std::all_of(page.fuelFlow.begin(), page.fuelFlow.end(), isFuel) &&
           std::all_of(page.fuelUsed.begin(), page.fuelUsed.end(), isFuel);
}

bool isPlausible(const FlightSummary& summary) {
    const auto isTime = [](double time) {
        return time == FlightSummary::kNoTime || isWithin(time, 0.0, kSecondsPerDay);
    };
    return isTime(summary.takeoffTime) && isTime(summary.landingTime) &&
           isWithin(summary.groundDistance, 0.0, kMostFuel) &&
           isWithin(summary.airDistance, 0.0, kMostFuel);
}

void loadText(const StateFile& file, const char* key, std::string& text) {
    if (lookupStateValue(file, kFmcSection, key)) {
        text = loadStringField(file, kFmcSection, key);
    }
}

// The record's fields at their offsets in its blob.
constexpr auto visitLnav = [](auto& state, auto field) {
    field.template operator()<0>(state.valid);
    field.template operator()<1>(state.pathValid);
    field.template operator()<2>(state.arcSteering);
    field.template operator()<3>(state.discontinuity);
    field.template operator()<8>(state.segmentAlongTrack);
    field.template operator()<16>(state.crossTrackError);
    field.template operator()<24>(state.bankCommand);
    field.template operator()<32>(state.legAlongTrack);
    field.template operator()<40>(state.distanceToGo);
    field.template operator()<48>(state.timeToGo);
    field.template operator()<56>(state.desiredTrackMagnetic);
    field.template operator()<64>(state.desiredTrackTrue);
    field.template operator()<72>(state.bearingToFix);
    field.template operator()<80>(state.deviation);
    field.template operator()<88>(state.currentDesiredTrack);
    field.template operator()<96>(state.turnRate);
    field.template operator()<104>(state.legAdvanced);
    field.template operator()<105>(state.approach);
    field.template operator()<106>(state.terminalArea);
};

constexpr auto visitVnav = [](auto& state, auto field) {
    field.template operator()<0>(state.targetAltitude);
    field.template operator()<4>(state.previousTargetAltitude);
    field.template operator()<8>(state.climbConstraintLeg);
    field.template operator()<16>(state.climbConstraintDistance);
    field.template operator()<24>(state.constraintAhead);
    field.template operator()<25>(state.valid);
    field.template operator()<28>(state.mode);
    field.template operator()<32>(state.previousMode);
    field.template operator()<36>(state.climbConstraintShortfall);
    field.template operator()<40>(state.verticalDeviation);
    field.template operator()<48>(state.speedCommandIas);
    field.template operator()<56>(state.speedCommandMach);
    field.template operator()<72>(state.speedByIas);
    field.template operator()<73>(state.speedByMach);
    field.template operator()<80>(state.todAhead);
    field.template operator()<88>(state.distanceToConstraint);
    field.template operator()<96>(state.requiredPathAngle);
    field.template operator()<104>(state.commandPathAngle);
    field.template operator()<112>(state.flightPathAngle);
    field.template operator()<120>(state.distanceToTod);
    field.template operator()<128>(state.requiredVerticalSpeed);
    field.template operator()<136>(state.descentConstraintFound);
    field.template operator()<144>(state.descentConstraintDistance);
    field.template operator()<152>(state.descentConstraintLeg);
    field.template operator()<156>(state.descentConstraintExcess);
};

constexpr auto visitPosInit = [](auto& position, auto field) {
    field.template operator()<0>(position.latitude);
    field.template operator()<8>(position.longitude);
    field.template operator()<16>(position.loadedLatitude);
    field.template operator()<24>(position.loadedLongitude);
    field.template operator()<32>(position.offsetBearing);
    field.template operator()<40>(position.offsetDistance);
    field.template operator()<48>(position.initialised);
    field.template operator()<49>(position.firstFix);
    field.template operator()<52>(position.loadedFrom);
};

constexpr auto visitFuelMgt = [](auto& page, auto field) {
    field.template operator()<0>(page.subPage);
    field.template operator()<4>(page.pageCount);
    field.template operator()<8>(page.fuelFlow);
    field.template operator()<20>(page.fuelUsed);
};

constexpr auto visitFlightSummary = [](auto& summary, auto field) {
    field.template operator()<0>(summary.takeoffTime);
    field.template operator()<8>(summary.landingTime);
    field.template operator()<16>(summary.groundDistance);
    field.template operator()<24>(summary.airDistance);
};

void unpackLnav(const LnavBlob& blob, LnavState& state) {
    unpackRecord(blob, state, visitLnav);
}

// A mode number the system does not know reads as no mode.
VnavMode knownMode(VnavMode mode) {
    switch (mode) {
    case VnavMode::Climb:
    case VnavMode::Descend:
    case VnavMode::Level:
    case VnavMode::EnrouteDescend:
    case VnavMode::PathDescend:
        return mode;
    case VnavMode::None:
        break;
    }
    return VnavMode::None;
}

void unpackVnav(const VnavBlob& blob, VnavState& state) {
    unpackRecord(blob, state, visitVnav);
    state.mode = knownMode(state.mode);
    state.previousMode = knownMode(state.previousMode);
}

void unpackPosInit(const PosInitBlob& blob, Fms::PositionInit& position) {
    unpackRecord(blob, position, visitPosInit);
}

void unpackFuelMgt(const FuelMgtBlob& blob, FuelMgtPage& page) {
    unpackRecord(blob, page, visitFuelMgt);
}

void unpackFlightSummary(const FlightSummaryBlob& blob, FlightSummary& summary) {
    unpackRecord(blob, summary, visitFlightSummary);
}

constexpr char kPilotPointCountKey[] = "pilotPoints.count";

StateField pilotPointCountField(int32_t& count) {
    StateField field;
    field.key = kPilotPointCountKey;
    field.data = &count;
    field.type = StateFieldType::Int32;
    field.size = sizeof count;
    return field;
}

std::string pilotPointKey(std::size_t index) {
    return format("pilotPoint.%d", static_cast<int>(index));
}

// The point stored under the index, or nothing when its record is missing.
std::optional<PilotPoint> storedPilotPoint(const Fs9Reader& reader, const StateFile& file,
                                           std::size_t index) {
    const std::string key = pilotPointKey(index);
    if (!lookupStateValue(file, kFmcSection, key + ".data")) {
        return std::nullopt;
    }
    PilotPoint point;
    point.load(reader, file, kFmcSection, key);
    return point;
}

// Every kind of point the module makes loads back: the pilot's own and the altitude and
// computed points of the procedures, the RADIAL and the ORBIT pages.
bool isLoadable(const PilotPoint& point) {
    return isOnEarth(point.latitude, point.longitude) &&
           isWithin(static_cast<int32_t>(point.ppType),
                    static_cast<int32_t>(PilotPointType::LatLon),
                    static_cast<int32_t>(PilotPointType::Altitude));
}

} // namespace

// The owners of three of the data keep them private: they are visited through a copy.
template <class Self, class Field>
void Fms::visitData(Self& fms, OwnedData& owned, Field field) {
    field.template operator()<0>(fms.currentPage);
    field.template operator()<4>(fms.powered);
    field.template operator()<5>(owned.baroLatched);
    field.template operator()<6>(fms.vertical.todPauseDone);
    field.template operator()<7>(fms.pauseAtTod);
    field.template operator()<8>(fms.powerOffTime);
    field.template operator()<12>(fms.messageShownTime);
    field.template operator()<16>(fms.landingTime);
    field.template operator()<20>(owned.editMode);
    field.template operator()<24>(owned.editCursor);
    field.template operator()<28>(fms.navIndexSubPage);
    field.template operator()<36>(fms.navaidSortLat);
    field.template operator()<44>(fms.navaidSortLon);
    field.template operator()<52>(fms.nmBeforeTod);
    field.template operator()<60>(fms.vertical.deviationScale);
    field.template operator()<68>(fms.airborne);
    field.template operator()<69>(fms.fuelUseKg);
    field.template operator()<70>(fms.vertical.deviationShown);
    field.template operator()<71>(fms.baroInInches);
    field.template operator()<72>(fms.plansCleared);
    // A flight saved during a short power loss keeps what the memory holds through it; the byte
    // was padding, so flights saved before read as not held.
    field.template operator()<73>(fms.flightHeldUnpowered);
}

Fms::OwnedData Fms::ownedData() const {
    return {baroCheck.latched(), scratchPad().editMode(), scratchPad().editCursor()};
}

void Fms::restoreOwnedData(const OwnedData& owned) {
    baroCheck.restore(owned.baroLatched);
    scratchPad().restoreEditMode(owned.editMode, owned.editCursor);
}

Fms::DataBlob Fms::packData() const {
    DataBlob blob;
    OwnedData owned = ownedData();
    visitData(*this, owned, blobWriter(blob));
    return blob;
}

void Fms::saveState(const StateFile& file) {
    // A stored plan still being read is the one the crew selected, or a route the crew typed
    // into a plan: saved before its read was done, the flight came back without it. Read first,
    // so that LNAV's state is saved with the route that went in.
    finishStoredPlanReads();
    const Fs9Reader reader;
    packRecord<LnavBlob>(lnav.state, visitLnav).save(reader, file, kFmcSection, "Lnav.Data");
    saveStringField(file, kFmcSection, "Lnav.Ident", lnav.state.ident);
    packRecord<VnavBlob>(vertical.state, visitVnav).save(reader, file, kFmcSection, "Vnav.Data");
    saveStringField(file, kFmcSection, "Vnav.tdName", vertical.state.todName);
    packData().save(reader, file, kFmcSection, "data");
    saveStatePilotPoints(reader, file);
    packRecord<PosInitBlob>(position, visitPosInit).save(reader, file, kFmcSection, "posInit");
    cduPages().posInitPage().reference().save(reader, file, kFmcSection, "posInit.refWpt");
    dbWptPage().save(reader, file, kFmcSection, "dbWpt");
    radTunePage().save(reader, file, kFmcSection, "radTune");
    storedFplPage().save(reader, file, kFmcSection, "storedFpl");
    activeFplPage().save(reader, file, kFmcSection, "activeFpl");
    perfInit().save(reader, file, kFmcSection, "perfInit",
                    {activeFlightPlan.stepClimb(), speedTargets(), predictions().tripWind,
                     predictions().destFuelWarned, predictions().reserveFuelWarned},
                    vertical.cruiseLevel().flown(perfInit()));
    packRecord<FuelMgtBlob>(fuelMgt(), visitFuelMgt).save(reader, file, kFmcSection, "fuelMgt");
    cduPages().radialPages().radialPattern.save(reader, file, kFmcSection, "radialPattern");
    departurePage().save(reader, file, kFmcSection, "departure");
    arrivalPage().save(reader, file, kFmcSection, "arrival");
    takeoffPage().save(reader, file, kFmcSection, "takeoff");
    landingPage().save(reader, file, kFmcSection, "landing");
    packRecord<FlightSummaryBlob>(flightSummary(), visitFlightSummary)
        .save(reader, file, kFmcSection, "fltSum");
}

void Fms::loadState(const StateFile& file) {
    // The loaded flight brings its own plans.
    abandonStoredPlanReads();
    const Fs9Reader reader;
    const auto checked = [this](const char* key, bool loaded) {
        if (!loaded) {
            log(format("Flight state: FMC %s damaged, defaults loaded", key));
        }
    };
    checked("Lnav.Data",
            loadRecord<108>(
                reader, file, "Lnav.Data", lnav.state,
                [](const LnavBlob& blob, LnavState& state) { unpackLnav(blob, state); },
                [](const LnavState& state) { return isPlausible(state); }));
    loadText(file, "Lnav.Ident", lnav.state.ident);
    checked("Vnav.Data",
            loadRecord<160>(
                reader, file, "Vnav.Data", vertical.state,
                [](const VnavBlob& blob, VnavState& state) { unpackVnav(blob, state); },
                [](const VnavState& state) { return isPlausible(state); }));
    loadText(file, "Vnav.tdName", vertical.state.todName);
    checked("data", loadData(reader, file));
    loadStatePilotPoints(reader, file);
    checked("posInit", loadRecord<56>(reader, file, "posInit", position, unpackPosInit,
                                      [](const PositionInit& init) { return isPlausible(init); }));
    Waypoint reference = cduPages().posInitPage().reference();
    reference.load(reader, file, kFmcSection, "posInit.refWpt");
    // A reference off the earth would be offered to LOAD as the aircraft's position.
    if (!isPlausible(reference)) {
        checked("posInit.refWpt", false);
        reference = Waypoint{};
    }
    cduPages().posInitPage().setPosInitRef(reference);
    checked("dbWpt", dbWptPage().load(reader, file, kFmcSection, "dbWpt"));
    checked("radTune", radTunePage().load(reader, file, kFmcSection, "radTune"));
    // The plans are read only from a flight that holds them: a plan without its keys would
    // load empty.
    const auto planChecked = [this](const char* key, bool whole) {
        if (!whole) {
            log(format("Flight state: FMC %s plan incomplete, not loaded", key));
        }
    };
    std::vector<std::string> damagedFixes;
    if (lookupStateValue(file, kFmcSection, "storedFpl.data")) {
        planChecked("storedFpl",
                    storedFplPage().load(reader, file, kFmcSection, "storedFpl", &damagedFixes));
    }
    if (lookupStateValue(file, kFmcSection, "activeFpl.data")) {
        planChecked("activeFpl",
                    activeFplPage().load(reader, file, kFmcSection, "activeFpl", &damagedFixes));
    }
    for (const std::string& key : damagedFixes) {
        log(format("Flight state: FMC %s damaged, %s", key.c_str(),
                   FlightPlan::damagedRecordLoaded(key)));
    }
    FlownCruise flown = vertical.cruiseLevel().flown(perfInit());
    if (!perfInit().load(reader, file, kFmcSection, "perfInit", flown)) {
        checked("perfInit", false);
        perfInit() = PerfInit{};
        if (aircraft) {
            perfInit().readSettings(*aircraft);
        }
        flown = FlownCruise{perfInit().initCrzAlt, false};
    }
    vertical.restoreCruiseLevel(perfInit(), flown);
    // The flight loaded is predicted afresh from its plan, its entries and the aircraft.
    fuelPredictions.forget();
    checked("fuelMgt", loadRecord<32>(reader, file, "fuelMgt", fuelMgt(), unpackFuelMgt,
                                      [](const FuelMgtPage& page) { return isPlausible(page); }));
    checked("radialPattern", cduPages().radialPages().radialPattern.load(reader, file, kFmcSection,
                                                                         "radialPattern"));
    checked("departure", departurePage().load(reader, file, kFmcSection, "departure"));
    checked("arrival", arrivalPage().load(reader, file, kFmcSection, "arrival"));
    checked("takeoff", takeoffPage().load(reader, file, kFmcSection, "takeoff"));
    checked("landing", landingPage().load(reader, file, kFmcSection, "landing"));
    checked("fltSum",
            loadRecord<32>(reader, file, "fltSum", flightSummary(), unpackFlightSummary,
                           [](const FlightSummary& summary) { return isPlausible(summary); }));
    for (FlightPlan* plan : {&selectedStoredPlan, &activeFlightPlan, &missedApproachFlightPlan,
                             &alternateFlightPlan}) {
        if (!plan->legs.empty()) {
            plan->recalculate(context, PlanChangeReason::FlightLoaded);
        }
    }
    // The join LNAV was flying is not saved: the loaded aircraft is guided onto the leg along a
    // join laid out again where it is, never by a turn the map does not draw.
    lnav.flightLoaded();
}

// The data are read into their places and checked there; damaged, the values they replaced come
// back before the flight's data start again.
bool Fms::loadData(const Fs9Reader& reader, const StateFile& file) {
    const DataBlob held = packData();
    DataBlob blob = held;
    switch (readBlob(reader, file, "data", blob)) {
    case BlobKey::Whole: {
        OwnedData owned = ownedData();
        visitData(*this, owned, blobReader(blob));
        if (holdsPlausibleData()) {
            restoreOwnedData(owned);
            return true;
        }
        visitData(*this, owned, blobReader(held));
        resetFlightData();
        return false;
    }
    case BlobKey::Damaged:
        resetFlightData();
        return false;
    case BlobKey::Missing:
        break;
    }
    return true;
}

// The page shown must be one the CDU draws, or the screen stays dark.
bool Fms::holdsPlausibleData() const {
    const auto isSorted = [](double latitude, double longitude) {
        return (latitude == kNeverSorted && longitude == kNeverSorted) ||
               isOnEarth(latitude, longitude);
    };
    return isWithin(currentPage, 0, cdu_page::kCount - 1) && !(powered && flightHeldUnpowered) &&
           pages()[static_cast<std::size_t>(currentPage)].draw && isWithin(navIndexSubPage, 1, 2) &&
           isSorted(navaidSortLat, navaidSortLon) && isWithin(nmBeforeTod, 0.0, 500.0) &&
           isWithin(vertical.deviationScale, -kHighestAltitude, kHighestAltitude);
}

// The settings among the data stay as tavi.ini gave them, the power as the bus gives it and the
// air/ground state as the flight summary decides it; the rest starts again.
void Fms::resetFlightData() {
    currentPage = cdu_page::kNavIdent;
    baroCheck = BaroSetCheck{};
    scratchPad().endEditMode();
    vertical.todPauseDone = false;
    powerOffTime = 0;
    messageShownTime = 0;
    navIndexSubPage = 1;
    navaidSortLat = kNeverSorted;
    navaidSortLon = kNeverSorted;
    vertical.deviationScale = 0.0;
    vertical.deviationShown = false;
    plansCleared = false;
}

void Fms::saveStatePilotPoints(const Fs9Reader& reader, const StateFile& file) const {
    const PilotPointStore::Points& points = pilotPointStore.points();
    int32_t count = static_cast<int32_t>(points.size());
    reader.saveField(kFmcSection, pilotPointCountField(count), file);
    std::size_t index = 0;
    for (const auto& entry : points) {
        entry.second.save(reader, file, kFmcSection, pilotPointKey(index++));
    }
}

// A point already held keeps its definition, and no pilot-waypoint file is written: the points
// of a saved flight live in that flight.
void Fms::loadStatePilotPoints(const Fs9Reader& reader, const StateFile& file) {
    const std::optional<int32_t> count = loadStateCount(file, kFmcSection, kPilotPointCountKey);
    // Each point takes more than one key, so a damaged count does not send the load through
    // keys that were never written; a point missing or damaged costs only itself. A count that
    // does not read loses no point: the records are read up to the first one missing.
    const auto keys = static_cast<int64_t>(stateKeyCount(file, kFmcSection));
    const int64_t last = count ? std::min<int64_t>(*count, keys) : keys;
    int32_t loaded = 0;
    int32_t skipped = 0;
    for (int64_t i = 0; i < last; ++i) {
        const std::optional<PilotPoint> point =
            storedPilotPoint(reader, file, static_cast<std::size_t>(i));
        if (!point && !count) {
            break;
        }
        if (!point || !isLoadable(*point)) {
            ++skipped;
            continue;
        }
        ++loaded;
        if (!point->ident.empty()) {
            pilotPointStore.restore(*point);
        }
    }
    if (!count &&
        (loaded + skipped > 0 || lookupStateValue(file, kFmcSection, kPilotPointCountKey))) {
        log(format("Flight state: FMC pilotPoints.count damaged, %d pilot points read from their "
                   "records",
                   static_cast<int>(loaded)));
    }
    if (skipped > 0) {
        log(format("Flight state: FMC %d pilot points missing or damaged, not loaded",
                   static_cast<int>(skipped)));
    }
}

} // namespace tavi

#include "fms/Fms.h"

#include "airframe/Electric.h"
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Baro.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gps.h"
#include "cdu/CduKeyCodes.h"
#include "cdu/pages/CduPages.h"
#include "cdu/pages/PatternPages.h"
#include "core/Aircraft.h"
#include "core/Units.h"
#include "fms/DescentPath.h"
#include "fms/FmsCduState.h"
#include "fms/GlobalFlightPlans.h"
#include "fms/RoutePredictions.h"
#include "fms/RouteTimes.h"
#include "navdata/GcNav.h"
#include "navdata/SimulatorFolder.h"
#include "platform/Angles.h"
#include "platform/files/Files.h"
#include "platform/host/VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace tavi {
namespace {

constexpr int kCduBus = 1;
constexpr float kCduLoad = 5.0f;

// Heading reference bands, degrees of latitude: true heading from the outer edge on, magnetic
// again inside the inner edge.
constexpr double kNorthTrueFrom = 72.5;
constexpr double kNorthMagBelow = 72.0;
constexpr double kSouthTrueFrom = -59.5;
constexpr double kSouthMagAbove = -59.0;
constexpr double kPolarRegionEntry = 85.0;
constexpr double kPolarRegionExit = 84.0;

// Degrees of latitude or longitude the aircraft moves before the navaid list is sorted again.
constexpr double kNavaidResortDegrees = 0.5;
// Layouts for the speeds VNAV will command that one prediction makes at most. Predicted again on
// its new paths, a layout can move the top of descent past a fix and the speeds with it. Laid out
// once a prediction, a new cruise at FL370 drew the turn before a fix for the descent's 428 kt true
// where the top was predicted just before it: the fix fell inside the turn and two legs were drawn
// round loops of 208 and 260 degrees, the route grew from 369.6 to 434.4 nm and its top of descent
// from 239.4 to 308.8 nm, and so it stood for the minute to the next prediction.
constexpr int kLayoutPassesPerPrediction = 3;
// The position-init record's loaded-from code for a reference point.
constexpr int32_t kLoadedFromReference = 1;

// How long (ms) the crew takes to bring the speed to a new command, its overshoot included (25-35 s
// for changes of 25-30 kt in the flights here): until then the speed flown is the one the last
// command left.
constexpr uint32_t kSettledSpeedCommandMs = 60000;
// Levers this far (degrees) above the idle detent hold a speed; nearer idle the aircraft is slowing
// as fast as it can.
constexpr float kHeldThrustLeverAngle = Fadec::kIdleMaxAngle + 5.0f;
// The knots (indicated) either side of the speed target within which the speed flown holds it, and
// the knots in 10 s the PFD's trend shows for a speed coming up to it.
constexpr double kSelectedSpeedBand = 5.0;
constexpr double kSelectedSpeedGain = 2.0;
// How long (ms) a speed target the crew turned faster is the speed it flies before the speed flown
// comes up to it: the PFD's trend shows a speed coming up about 5 s after the levers move.
constexpr uint32_t kSpeedKnobResponseMs = 10000;

// The character a key types, 0 for a key that types none.
char typedCharacter(uint32_t key) {
    if (key >= kVkDigit0 && key <= kVkDigit9) {
        return static_cast<char>(key);
    }
    if (key >= kVkLetterA && key <= kVkLetterZ) {
        return static_cast<char>(key);
    }
    if (key >= kVkPad0 && key <= kVkPad9) {
        return static_cast<char>(key - kVkDigit0);
    }
    switch (key) {
    case kVkSpace:
        return ' ';
    case kVkPadMinus:
    case kVkEquals:
    case kVkMinus:
        return '-';
    case kVkPadDecimal:
    case kVkPeriod:
        return '.';
    case kVkPadDivide:
    case kVkSlash:
        return '/';
    default:
        return 0;
    }
}

// The CDU key a PC key presses, -1 for none.
int32_t pressedCduKey(uint32_t key) {
    if (key >= kVkF1 && key <= kVkF8) {
        return static_cast<int32_t>(key - kVkF1);
    }
    switch (key) {
    case kVkBackspace:
        return cdu_key::kClr;
    case kVkPageUp:
        return cdu_key::kPrev;
    case kVkPageDown:
        return cdu_key::kNext;
    case kVkDelete:
        return cdu_key::kDel;
    default:
        return -1;
    }
}

constexpr auto kSelectRead = StoredPlanLibrary::ReadPurpose::Select;

bool hasEndpoint(const FlightPlan& plan) {
    return plan.org.kind != WaypointKind::Plain || plan.dest.kind != WaypointKind::Plain;
}

// Degrees of a drawn turn timed at one track: the wind's share of the ground speed changes little
// over them.
constexpr double kTimedTurnStep = 10.0;

// Seconds along the pieces at a true airspeed in a wind, each stretch at the ground speed of its
// own track; none where the wind stops the aircraft on one. Timed on the leg's fix-to-fix course,
// a leg drawn as a loop round into a 77-kt wind took 3 minutes more than it was flown in.
std::optional<double> secondsAlongPieces(const std::vector<PathSegment>& pieces,
                                         double trueAirspeed, double windFrom, double windSpeed) {
    double seconds = 0.0;
    for (const PathSegment& piece : pieces) {
        const int stretches =
            piece.turnDirection == kSegmentStraight
                ? 1
                : std::max(1, static_cast<int>(std::ceil(std::fabs(piece.sweep) / kTimedTurnStep)));
        for (int i = 0; i < stretches; ++i) {
            const double track = trackAlong(piece, (i + 0.5) / stretches);
            const double groundSpeed =
                Adc::groundSpeedFromTas(trueAirspeed, track, windFrom, windSpeed);
            if (groundSpeed <= 0.0) {
                return std::nullopt;
            }
            seconds += piece.length() / stretches / groundSpeed * kSecondsPerHour;
        }
    }
    return seconds;
}

// What the air data measure at the aircraft, as the predictions take it.
template <typename Inputs>
void readSensedAir(const Adc& adc, Inputs& inputs) {
    inputs.altitude = adc.indicatedAltitude;
    inputs.sensedWind = {adc.windDirection, adc.windSpeed};
    inputs.sensedIsaDeviation = adc.isaDeviation;
}

} // namespace

Fms::Fms()
    : cdu(std::make_unique<CduState>()), pageFamilies(std::make_unique<CduPages>(*this)),
      pilotPointStore(magDev, [this](std::string_view line) { log(line); }),
      storedPlanLibrary(
          [this](Waypoint& waypoint, std::span<const std::string> airports) {
              return database && database->resolveStoredWaypoint(waypoint, airports);
          },
          [this](std::string_view line) { log(line); }),
      fuelPredictions(perf, cdu->perfInit, vertical.cruiseLevel()) {
    fillPageTable();
}

Fms::~Fms() {
    // What the tables learned is kept even when the initialisation was withdrawn (at the route's
    // end, at a power loss): otherwise every completed flight would lose its learning.
    if ((predictionsAvailable() || perf.hasLearned()) && !perf.path().empty() && !perf.save()) {
        log("Perf file not saved: " + perf.path().string());
    }
}

CduScreen& Fms::screen() {
    return cdu->screen;
}

const CduScreen& Fms::screen() const {
    return cdu->screen;
}

ScratchPad& Fms::scratchPad() {
    return cdu->scratchPad;
}

const ScratchPad& Fms::scratchPad() const {
    return cdu->scratchPad;
}

CduMessageQueue& Fms::messages() {
    return cdu->messages;
}

const CduMessageQueue& Fms::messages() const {
    return cdu->messages;
}

ActiveFplPage& Fms::activeFplPage() {
    return cdu->activeFplPage;
}

const ActiveFplPage& Fms::activeFplPage() const {
    return cdu->activeFplPage;
}

StoredFplPage& Fms::storedFplPage() {
    return cdu->storedFplPage;
}

const StoredFplPage& Fms::storedFplPage() const {
    return cdu->storedFplPage;
}

DbWptPage& Fms::dbWptPage() {
    return cdu->dbWptPage;
}

const DbWptPage& Fms::dbWptPage() const {
    return cdu->dbWptPage;
}

RadTunePage& Fms::radTunePage() {
    return cdu->radTunePage;
}

const RadTunePage& Fms::radTunePage() const {
    return cdu->radTunePage;
}

RunwayDataPage& Fms::takeoffPage() {
    return cdu->takeoffPage;
}

const RunwayDataPage& Fms::takeoffPage() const {
    return cdu->takeoffPage;
}

RunwayDataPage& Fms::landingPage() {
    return cdu->landingPage;
}

const RunwayDataPage& Fms::landingPage() const {
    return cdu->landingPage;
}

DeparturePage& Fms::departurePage() {
    return cdu->departurePage;
}

const DeparturePage& Fms::departurePage() const {
    return cdu->departurePage;
}

ArrivalPage& Fms::arrivalPage() {
    return cdu->arrivalPage;
}

const ArrivalPage& Fms::arrivalPage() const {
    return cdu->arrivalPage;
}

PilotWptPage& Fms::pilotWptPage() {
    return cdu->pilotWptPage;
}

const PilotWptPage& Fms::pilotWptPage() const {
    return cdu->pilotWptPage;
}

WptSelectPage& Fms::wptSelectPage() {
    return cdu->wptSelectPage;
}

const WptSelectPage& Fms::wptSelectPage() const {
    return cdu->wptSelectPage;
}

FplListPage& Fms::fplListPage() {
    return cdu->fplListPage;
}

const FplListPage& Fms::fplListPage() const {
    return cdu->fplListPage;
}

FlightSummary& Fms::flightSummary() {
    return cdu->flightSummary;
}

const FlightSummary& Fms::flightSummary() const {
    return cdu->flightSummary;
}

FuelMgtPage& Fms::fuelMgt() {
    return cdu->fuelMgt;
}

const FuelMgtPage& Fms::fuelMgt() const {
    return cdu->fuelMgt;
}

PerfInit& Fms::perfInit() {
    return cdu->perfInit;
}

const PerfInit& Fms::perfInit() const {
    return cdu->perfInit;
}

FmsParser& Fms::parser() {
    return cdu->parser;
}

const FmsParser& Fms::parser() const {
    return cdu->parser;
}

std::span<Fms::CduPageEntry> Fms::pages() {
    return cdu->pages;
}

std::span<const Fms::CduPageEntry> Fms::pages() const {
    return cdu->pages;
}

CduPages& Fms::cduPages() {
    return *pageFamilies;
}

const CduPages& Fms::cduPages() const {
    return *pageFamilies;
}

bool Fms::hasMessage() const {
    return !cdu->messages.empty();
}

bool Fms::predictionsAvailable() const {
    return cdu->perfInit.confirmed && predictions().made;
}

int32_t Fms::cruiseAltitude() const {
    return vertical.cruiseLevel().altitude(cdu->perfInit);
}

std::string Fms::takeScratchpad() {
    return cdu->scratchPad.take();
}

void Fms::setScratchpad(std::string text) {
    cdu->scratchPad.set(std::move(text));
}

bool Fms::isScratchpadDelete() const {
    return cdu->scratchPad.isDelete();
}

double Fms::PlanContext::descentAngle() const {
    return fms.cdu->perfInit.descentAngle();
}

void Fms::log(std::string_view line) const {
    if (aircraft) {
        aircraft->log(line);
    }
}

void Fms::loadSettings(Aircraft& owner) {
    fuelUseKg = owner.fuelUseKg();
    baroInInches = !owner.readIniBool("Preferences", "pressUseHpa", false);
    pauseAtTod = owner.readIniBool("Preferences", "pauseAtTod", false);
    nmBeforeTod = owner.readIniDouble("Preferences", "nmBeforeTod", 20.0);
}

void Fms::loadPerfSettings(Aircraft& owner) {
    flightConfig.isFpAutoPage =
        owner.readIniBool("Fms.FltConf", "isFpAutoPage", flightConfig.isFpAutoPage);
    flightConfig.isSpecialMission =
        owner.readIniBool("Fms.FltConf", "isSpecialMission", flightConfig.isSpecialMission);
    flightConfig.isSmartPerfLearning =
        owner.readIniBool("Fms.FltConf", "isSmartPerfLearning", flightConfig.isSmartPerfLearning);
    heading.isSelectedMag = owner.readIniBool("Fms.Maint", "isSelectedMag", heading.isSelectedMag);
    // The stored selection is in force from the start, as a selection on the MAINTENANCE page
    // is: a stored TRUE left the reference magnetic until a polar crossing or a toggle.
    heading.activeMag = heading.isSelectedMag;
    perfInit().readSettings(owner);
}

void Fms::update(Aircraft& owner) {
    aircraft = &owner;
    now = owner.simTimeMs;
    if (!database || !database->hasConnection()) {
        connectDatabase(owner);
    } else if (!database->isReady()) {
        retryDatabase(owner);
    }
    refreshSystems(owner);
    if (database && database->hasConnection()) {
        followPower(electric && electric->isPowered(kCduBus) && electric->avionicsMaster1());
        if (powered) {
            runPoweredFrame();
        } else {
            runUnpoweredFrame();
        }
    }
    if (!clockStarted && now != 0) {
        clockStarted = true;
    }
}

void Fms::connectDatabase(Aircraft& owner) {
    const std::string folder = simulatorFolder();
    magDev = MagDev(folder);
    if (!magDev.problem().empty()) {
        owner.log("Magnetic variation file not used, " + magDev.problem());
    }
    if (!magDev.doubt().empty()) {
        owner.log("Magnetic variation grid " + magDev.doubt());
    }
    database = std::make_unique<NavDatabase>(magDev, [this](std::string_view line) { log(line); });
    database->setPilotPoints(&pilotPointStore);
    lastConnectionMs = now;
    database->setActivePlan(&activePlanView);
    sharedPosition.reset();
    database->connect(*this);
    customFolder = database->customFolder();
    extractVhfNavaids(owner);
    owner.log("Loading config");
    loadPerfSettings(owner);
    owner.log("Loaded config");
}

void Fms::extractVhfNavaids(Aircraft& owner) {
    owner.log("Extracting VHF navaids");
    vhfNavaids.clear();
    database->extractVhfNavaids(vhfNavaids);
    owner.log("Extracted VHF navaids");
}

// A database that could not be opened (locked by another program, say) is tried again every
// few seconds, so the FMS is not left without one for the whole flight.
void Fms::retryDatabase(Aircraft& owner) {
    if (now - lastConnectionMs < kDatabaseRetryMs) {
        return;
    }
    lastConnectionMs = now;
    if (database->retryConnection(*this)) {
        extractVhfNavaids(owner);
    }
}

void Fms::loadPilotPoints(const std::string& folder) {
    // A save cut short by a kill leaves its temporary file among the plans and pilot waypoints.
    platform::files::removeLeftoverTemporaries(folder);
    pilotPointStore.loadFolder(folder);
}

void Fms::loadPerformance(const std::string& path) {
    perf.setPath(path);
    platform::files::removeLeftoverTemporaries(perf.path().parent_path());
    std::error_code error;
    // A short or damaged file is never taken in part: the predictions would mix its cells with
    // empty ones, so the tables start empty.
    if (perf.load() || !std::filesystem::exists(path, error)) {
        return;
    }
    // The refused file still holds what other flights learned: it is kept aside for the crew to
    // mend, and the tables learned from now on are saved beside it, never over it.
    if (const auto aside = platform::files::moveAside(path, ".refused")) {
        log("Perf file refused, kept as " + aside->filename().string() + ", default tables used");
    } else {
        perf.setPath({});
        log("Perf file refused and not moved aside, default tables used and not saved");
    }
}

void Fms::loadStoredPlans(const std::string& folder) {
    storedPlanLibrary.loadStoredPlans(folder, context);
}

void Fms::refreshSystems(Aircraft& owner) {
    electric = owner.electric();
    gps = owner.gps();
    ahrs = owner.ahrs();
    adc = owner.adc();
    fuelSystem = owner.fuelSystem();
    engine1 = owner.engine1();
    engine2 = owner.engine2();
}

void Fms::followPower(bool nowPowered) {
    if (powered && !nowPowered) {
        powerOffTime = now;
        onCduPowerLoss();
    } else if (!powered && nowPowered) {
        onCduPowerUp();
    }
    powered = nowPowered;
}

// A power blip must not cost the crew the route and the entries: the flight is kept through the
// memory's hold-up time and cleared only when the power stays off longer.
void Fms::onCduPowerLoss() {
    messages().clear();
    lnav.state = LnavState{};
    flightHeldUnpowered = true;
}

void Fms::forgetFlight() {
    flightHeldUnpowered = false;
    purgeTemporaryWaypoints();
    // An entry typed for the flight that is gone would otherwise wait in the pad for the next.
    setScratchpad("");
    perfInit().fuelWeight = PerfInit::kNotEntered;
    perfInit().cargoWeight = PerfInit::kNotEntered;
    perfInit().passengerCount = -1;
    position.initialised = false;
}

void Fms::purgeTemporaryWaypoints() {
    activeFplPage().clearPlans(context);
    removeTemporaryPilotPoints();
    perfInit().confirmed = false;
    fuelPredictions.withdraw();
    plansCleared = true;
}

void Fms::removeTemporaryPilotPoints() {
    std::vector<std::string> temporary;
    for (const auto& [ident, point] : pilotPointStore.points()) {
        if (point.isTemporary()) {
            temporary.push_back(ident);
        }
    }
    for (const std::string& ident : temporary) {
        pilotPointStore.remove(ident);
    }
}

void Fms::onCduPowerUp() {
    setPage(cdu_page::kNavIdent, 1);
    if (flightHeldUnpowered) {
        flightHeldUnpowered = false;
        return;
    }
    flightSummary() = FlightSummary{};
    fuelMgt() = FuelMgtPage{};
    if (gps) {
        position.latitude = gps->latitude;
        position.longitude = gps->longitude;
    }
    position.initialised = false;
}

void Fms::runPoweredFrame() {
    if (aircraft->flightLoaded && !clockStarted) {
        selectedStoredPlan.recalculate(context, PlanChangeReason::FlightLoaded);
        activeFlightPlan.recalculate(context, PlanChangeReason::FlightLoaded);
        missedApproachFlightPlan.recalculate(context, PlanChangeReason::FlightLoaded);
        alternateFlightPlan.recalculate(context, PlanChangeReason::FlightLoaded);
        updateFuelPredictions();
    }
    updatePolarMode();
    sharePresentPosition();
    resortNavaidsIfMoved();
    updateFplAutoPage();
    accountFuelBurn();
    updateFlightSummary();
    activeFlightPlan.continueLayout(context);
    continueStoredPlanReads();
    watchSpeedKnob();
    updateLnav();
    updateClimbThrust();
    updatePerformance();
    updateVnav();
    // The plan may have lost a sub-page to a sequenced leg; whichever page is shown, ACTIVE FLT
    // PLAN's sub-page and the plan its lines stand for follow it.
    activeFplPage().keepSubPageInRange();
    drawPage();
}

// One read takes a frame's slice: a route to splice in waits while a plan is selected.
void Fms::continueStoredPlanReads() {
    if (continueStoredPlanRead() == StoredPlanLibrary::ReadState::None) {
        routeSplice.proceed();
    }
}

StoredPlanLibrary::ReadState Fms::continueStoredPlanRead() {
    const std::string name = storedPlanLibrary.planReadName(kSelectRead);
    const StoredPlanLibrary::ReadState state = storedPlanLibrary.continuePlanRead(
        kSelectRead, StoredPlanLibrary::kPointsPerFrame, context);
    if (state == StoredPlanLibrary::ReadState::Read) {
        selectedStoredPlan = storedPlanLibrary.takeReadPlan(kSelectRead);
    } else if (state == StoredPlanLibrary::ReadState::Failed) {
        storedPlanLibrary.abandonPlanRead(kSelectRead);
        refuseStoredPlan(name);
    }
    return state;
}

void Fms::finishStoredPlanReads() {
    while (continueStoredPlanRead() == StoredPlanLibrary::ReadState::Reading) {
    }
    routeSplice.finish();
}

void Fms::abandonStoredPlanReads() {
    storedPlanLibrary.abandonPlanRead(kSelectRead);
    routeSplice.abandon();
}

void Fms::refuseStoredPlan(const std::string& name) {
    if (scratchPad().text().empty()) {
        setScratchpad(name);
    }
    showMessage(kInvalidStoredPlan, 0);
    if (currentPage == cdu_page::kStoredPlan) {
        setPage(cdu_page::kFlightPlanList, 1);
    }
}

// A plan that looks saved but was never written (no custom folder, a full disk) would be lost
// without a word when the crew leaves the page.
void Fms::saveSelectedStoredPlan() {
    if (!storedPlanLibrary.savePlanFile(selectedStoredPlan)) {
        showMessage(kStoredPlanNotSaved, 0);
    }
}

void Fms::sharePresentPosition() {
    const std::pair<double, double> now{position.latitude, position.longitude};
    if (sharedPosition != now) {
        database->setPresentPosition(now.first, now.second);
        sharedPosition = now;
    }
}

void Fms::resortNavaidsIfMoved() {
    if (std::fabs(position.latitude - navaidSortLat) > kNavaidResortDegrees ||
        std::fabs(position.longitude - navaidSortLon) > kNavaidResortDegrees) {
        sortVhfNavaidsByDistance();
    }
}

void Fms::sortVhfNavaidsByDistance() {
    const GcNav here(position.latitude, position.longitude);
    for (Navaid& navaid : vhfNavaids) {
        navaid.distance = here.distanceTo(navaid.latitude, navaid.longitude);
    }
    std::stable_sort(vhfNavaids.begin(), vhfNavaids.end(),
                     [](const Navaid& a, const Navaid& b) { return a.distance < b.distance; });
    navaidSortLat = position.latitude;
    navaidSortLon = position.longitude;
}

void Fms::accountFuelBurn() {
    const double burned = fuelSystem ? fuelSystem->fuelBurnedThisFrame() : 0.0;
    const bool onGround = ahrs && ahrs->onGround;
    perfInit().toFuel = onGround ? std::max(perfInit().toFuel - burned, 0.0) : 0.0;
    if (perfInit().fuelWeight > 0.0) {
        perfInit().fuelWeight = std::max(perfInit().fuelWeight - burned, 0.0);
    }
    if (activeFlightPlan.activeLeg < activeFlightPlan.legCount()) {
        activeFlightPlan.legs[activeFlightPlan.activeLeg].fuelUsed += static_cast<float>(burned);
    }
    fuelMgt().fuelFlow = {engine1 ? engine1->fuelFlow : 0.0f, engine2 ? engine2->fuelFlow : 0.0f,
                          electric ? electric->apu.fuelFlow : 0.0f};
    const float totalFlow = fuelMgt().fuelFlow[0] + fuelMgt().fuelFlow[1] + fuelMgt().fuelFlow[2];
    if (totalFlow == 0.0f) {
        return;
    }
    for (std::size_t i = 0; i < fuelMgt().fuelUsed.size(); ++i) {
        fuelMgt().fuelUsed[i] += static_cast<float>(burned) * (fuelMgt().fuelFlow[i] / totalFlow);
    }
}

void Fms::updateFlightSummary() {
    const bool inAir = isInAir();
    if (inAir && !airborne) {
        recordTakeoff();
    } else if (!inAir && airborne) {
        recordLanding();
    }
    airborne = inAir;
    const auto dt = static_cast<uint32_t>(aircraft->frameDeltaMs);
    if (airborne && !aircraft->simState.isPaused() && dt != 0) {
        const double hours = dt * 0.001 / 3600.0;
        flightSummary().airDistance += (adc ? adc->trueAirspeed : 0.0f) * hours;
        flightSummary().groundDistance += (gps ? gps->groundSpeed : 0.0f) * hours;
    }
    if (perfInit().fuelAtLastFix == 0.0f || (ahrs && ahrs->onGround)) {
        perfInit().fuelAtLastFix = fuelOnBoard();
    }
}

// On the ground the airspeed alone is no take-off roll: parked in a gale it reads past the
// threshold while the aircraft stands still, and a flight and its landing would be counted.
bool Fms::isInAir() const {
    const bool rolling = !(ahrs && ahrs->onGround) || (gps && gps->groundSpeed > kGroundRollSpeed);
    return (adc && adc->indicatedAirspeed > kAirborneIndicatedAirspeed && rolling) ||
           (gps && gps->groundSpeed > kAirborneGroundSpeed);
}

void Fms::recordTakeoff() {
    flightSummary().takeoffTime = utcTimeOfDay();
    flightSummary().landingTime = FlightSummary::kNoTime;
    flightSummary().groundDistance = 0.0;
    flightSummary().airDistance = 0.0;
}

void Fms::recordLanding() {
    flightSummary().landingTime = utcTimeOfDay();
    plansCleared = !activeFlightPlan.hasOriginAndDestination();
    landingTime = static_cast<int32_t>(now);
    setPage(cdu_page::kFlightSummary, 1);
}

float Fms::fuelOnBoard() const {
    return fuelSystem ? fuelSystem->leftFuel() + fuelSystem->rightFuel() : 0.0f;
}

double Fms::utcTimeOfDay() const {
    return adc ? adc->zuluSeconds : 0.0;
}

void Fms::watchSpeedKnob() {
    const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr;
    const float target = director && director->speedTargetSelected() ? director->iasTarget() : 0.0f;
    if (target != speedKnobTarget) {
        speedKnobTarget = target;
        speedKnobTurnedAt = now;
    }
}

void Fms::updateLnav() {
    activeFlightPlan.followHoldTurnSpeed(context);
    lnav.update(activeFlightPlan, lnavInputs(), context, *this);
}

void Fms::updatePerformance() {
    // A confirmed initialisation is predicted again every minute, so that the top of descent and
    // the legs' times and fuel follow the flight, and at once after every change of the route;
    // one waiting for a complete route is tried again the same way.
    // Those made on the ground count the crew's take-off fuel off the fuel loaded; in the air
    // they count from the tanks, at once: the minute after lift-off PROGRESS showed 219 lb too
    // little at the first fix.
    const bool airborneSincePrediction = airborne != predictedAirborne;
    if (!perfInit().confirmed) {
        fuelPredictions.withdraw();
    } else if (now - predictions().time >= kPredictionIntervalMs || routeChangedSincePrediction() ||
               airborneSincePrediction) {
        updateFuelPredictions();
    }
    if (!performanceSeenConfirmed && adc) {
        speedBeforeCommand = adc->indicatedAirspeed;
    }
    if (predictions().made && !performanceSeenConfirmed) {
        performanceConfirmedAt = now;
    }
    performanceSeenConfirmed = predictions().made;
    if (vertical.state.speedCommandIas != heldSpeedCommand) {
        heldSpeedCommand = vertical.state.speedCommandIas;
        speedCommandSince = now;
    }
    // Laid out for the speed the crew selected, predicted on the new paths; without the
    // predictions the turns and holds ahead are laid out for the speed flown.
    if (activeFlightPlan.followSelectedSpeed(context)) {
        if (predictions().made) {
            updateFuelPredictions();
        }
    } else if (!predictions().made) {
        activeFlightPlan.followFlownSpeedsByFrame(context);
    }
    const PerfLearning::FrameResult learned = learning.update(learningInputs(), perf);
    // The schedules follow the altitude and the active leg's speed constraint: without this a
    // constraint behind the aircraft would go on commanding its speed.
    if (learned.speedTargetsDue && adc) {
        // With the envelope of the altitude now: the last prediction's, taken under 8,000 ft,
        // would hold the climb above the speed limit's altitude to 250 kt.
        readSpeedEnvelope();
        fuelPredictions.schedules.updateSpeedTargets(activeFlightPlan, adc->indicatedAltitude);
    }
}

void Fms::readSpeedEnvelope() {
    if (!adc) {
        return;
    }
    SpeedEnvelope& envelope = fuelPredictions.envelope;
    envelope.vmo = adc->maxOperatingSpeed > 0.0f ? adc->maxOperatingSpeed : Adc::vmo;
    envelope.mmo = adc->maxOperatingMach > 0.0f ? adc->maxOperatingMach : Adc::mmo;
    envelope.lowSpeedLimit = std::max(adc->minimumSpeed, 0.0f);
    envelope.referenceSpeed3 = referenceSpeed3(*adc);
}

PerfConditions Fms::predictionAir() const {
    RoutePredictions::Inputs inputs;
    inputs.airborne = airborne;
    inputs.climbLeverShare = climbThrust.leverShare();
    inputs.climbOnTheLevers = climbThrust.onTheLevers();
    if (adc) {
        readSensedAir(*adc, inputs);
    }
    return conditionsFor(perfInit(), static_cast<float>(cruiseAltitude()), inputs);
}

void Fms::updateFuelPredictions() {
    FuelPredictions::Inputs inputs;
    inputs.simTimeMs = now;
    inputs.airborne = airborne;
    predictedAirborne = airborne;
    predictedJoinLength = lnavJoinLength();
    inputs.climbLeverShare = climbThrust.leverShare();
    inputs.climbOnTheLevers = climbThrust.onTheLevers();
    readSpeedEnvelope();
    if (adc) {
        readSensedAir(*adc, inputs);
        inputs.indicatedAirspeed = adc->indicatedAirspeed;
    }
    if (ahrs) {
        inputs.verticalSpeed = ahrs->unit(1).verticalSpeed;
    }
    if (const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr) {
        inputs.preselect = director->altitudePreselect();
        inputs.levelOff = director->levelOff();
        inputs.selectedClimbRate = director->selectedClimbRate();
    }
    inputs.fuelInTanks = fuelOnBoard();
    const auto predict = [this, &inputs] {
        inputs.activeLegFlown = static_cast<float>(routePosition().activeLegFlown);
        inputs.joinMiles = static_cast<float>(routePosition().joinMiles);
        fuelPredictions.update(
            activeFlightPlan, inputs,
            [this](const std::string& text, int32_t priority) { showMessage(text, priority); });
    };
    predict();
    // The predictions place the legs in their phases and at their altitudes: the turns and holds
    // are laid out again for the speeds VNAV will command there, and the route, counted along
    // those paths, is predicted again on them.
    // The first predictions after the crew's performance entries lay the active leg out too, for
    // the speed VNAV then commands; later ones lay out the legs ahead.
    PlanChangeReason reason = performanceSeenConfirmed ? PlanChangeReason::LegsAhead
                                                       : PlanChangeReason::PerformanceEntered;
    for (int pass = 0; pass < kLayoutPassesPerPrediction && predictions().made &&
                       activeFlightPlan.followFlownSpeeds(context, reason);
         ++pass) {
        predict();
        reason = PlanChangeReason::LegsAhead;
    }
}

PerfLearningInputs Fms::learningInputs() const {
    PerfLearningInputs inputs;
    inputs.simTimeMs = now;
    if (adc) {
        inputs.indicatedAirspeed = adc->indicatedAirspeed;
        inputs.indicatedAltitude = adc->indicatedAltitude;
        inputs.isaDeviation = adc->isaDeviation;
        inputs.simulatorWeightKg = adc->weight();
    }
    if (ahrs) {
        inputs.onGround = ahrs->onGround;
        inputs.verticalSpeed = ahrs->unit(1).verticalSpeed;
    }
    if (const FlightDirector* director = aircraft->flightDirector()) {
        inputs.verticalMode = static_cast<int32_t>(director->verticalMode());
    }
    if (const Fadec* fadec = aircraft->fadec()) {
        inputs.thrustLever1 = fadec->leverAngle()[0];
        inputs.thrustLever2 = fadec->leverAngle()[1];
    }
    inputs.fuelBurned = fuelSystem ? fuelSystem->fuelBurnedThisFrame() : 0.0f;
    inputs.bothEnginesRunning = engine1 && engine2 && engine1->combustion && engine2->combustion;
    inputs.grossWeight = static_cast<float>(perfInit().grossWeight());
    inputs.confirmed = predictionsAvailable();
    inputs.beforeRouteEnd = activeFlightPlan.isBeforeRouteEnd();
    inputs.smartLearning = flightConfig.isSmartPerfLearning;
    return inputs;
}

// Whether the climb ahead is flown on the levers, and on how much of their travel, follows the
// flight director's mode and the levers frame by frame.
void Fms::updateClimbThrust() {
    const FlightDirector* director = aircraft->flightDirector();
    const Fadec* fadec = aircraft->fadec();
    ClimbThrust::Frame frame;
    frame.airborne = airborne;
    frame.climbOver = perfInit().cruiseReached || perfInit().descentStarted;
    if (adc && director && fadec) {
        const bool towardAbove = director->altitudePreselect() > adc->indicatedAltitude;
        const FdVerticalMode mode = director->verticalMode();
        frame.climbingInSpeed = towardAbove && mode == FdVerticalMode::Speed;
        frame.climbingOtherwise = towardAbove && mode != FdVerticalMode::Speed &&
                                  mode != FdVerticalMode::Alt && mode != FdVerticalMode::Asel &&
                                  mode != FdVerticalMode::None;
        frame.leverShare = fadec->leverShareOfRating();
    }
    climbThrust.update(frame);
}

std::optional<Fms::PresentClimb> Fms::presentClimb() const {
    const double groundSpeed = context.presentGroundSpeed();
    if (!adc || !ahrs || groundSpeed <= 0.0) {
        return std::nullopt;
    }
    return PresentClimb{context.altitude(), ahrs->unit(1).verticalSpeed,
                        context.presentTrueAirspeed(), groundSpeed};
}

LnavInputs Fms::lnavInputs() const {
    LnavInputs inputs;
    inputs.latitude = position.latitude;
    inputs.longitude = position.longitude;
    if (gps) {
        inputs.trueTrack = gps->trueTrack;
        inputs.groundSpeed = gps->groundSpeed;
    }
    if (ahrs) {
        inputs.heading = ahrs->unit(1).heading;
    }
    inputs.magneticVariation = context.magneticVariation(position.latitude, position.longitude);
    inputs.trueAirspeed = context.presentTrueAirspeed();
    inputs.altitude = context.altitude();
    inputs.airborne = airborne;
    inputs.descentStarted = perfInit().descentStarted;
    inputs.navigationReady = database && database->hasConnection() && powered;
    return inputs;
}

LnavState* Fms::lnavState() {
    return &lnav.state;
}

const LnavJoin* Fms::lnavJoin() const {
    return lnav.join(activeFlightPlan);
}

double Fms::lnavJoinLength() const {
    const LnavJoin* join = lnavJoin();
    return join != nullptr ? piecesLength(join->pieces) : 0.0;
}

// The flight director engages LNAV after the FMS's own frame: a join laid or a leg laid out as
// LNAV takes its leg up is predicted at once, or PROGRESS and VNAV read a frame of predictions
// without it.
void Fms::lnavEngaging() {
    lnav.engaging(activeFlightPlan, lnavInputs(), context, *this);
    if (perfInit().confirmed && routeChangedSincePrediction()) {
        updateFuelPredictions();
    }
}

// A join LNAV lays changes the path flown to the active fix: the predictions count its miles.
bool Fms::routeChangedSincePrediction() const {
    const double joinLength = lnavJoinLength();
    return activeFlightPlan.recalculated || (joinLength > 0.0 && joinLength != predictedJoinLength);
}

std::optional<double> Fms::activeLegDistance() const {
    if (activeFlightPlan.activeLeg >= activeFlightPlan.legCount()) {
        return std::nullopt;
    }
    return activeFlightPlan.legs[activeFlightPlan.activeLeg].distance;
}

FlightPlanLeg* Fms::activeLeg() {
    if (activeFlightPlan.activeLeg >= activeFlightPlan.legCount()) {
        return nullptr;
    }
    return &activeFlightPlan.legs[activeFlightPlan.activeLeg];
}

void Fms::activateMissedApproach() {
    const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr;
    if (!director) {
        return;
    }
    TogaInputs inputs;
    inputs.onGround = ahrs && ahrs->onGround;
    inputs.verticalModeToGa = director->verticalMode() == FdVerticalMode::Toga;
    inputs.positionInitialised = position.initialised;
    inputs.preselectedAltitude = director->altitudePreselect();
    if (gps) {
        inputs.groundSpeed = gps->groundSpeed;
        inputs.gpsLatitude = gps->latitude;
        inputs.gpsLongitude = gps->longitude;
    }
    const TogaOutcome outcome =
        lnav.activateMissedApproach(activeFlightPlan, missedApproachFlightPlan, inputs, context);
    switch (outcome.action) {
    case TogaAction::TakeoffPositionUpdate:
        position.latitude = position.loadedLatitude = outcome.latitude;
        position.longitude = position.loadedLongitude = outcome.longitude;
        position.initialised = true;
        position.loadedFrom = kLoadedFromReference;
        position.offsetBearing = outcome.offsetBearing;
        position.offsetDistance = outcome.offsetDistance;
        break;
    case TogaAction::GoAround:
        // The missed approach's altitude is flown in place of the cruise altitude; the crew's
        // initial cruise altitude on PERFORMANCE INIT stays as typed.
        vertical.levelOffAtMissedApproach(perfInit(), outcome.missedApproachAltitude);
        perfInit().climbDone = perfInit().descentStarted = perfInit().cruiseReached = false;
        updateFuelPredictions();
        break;
    case TogaAction::None:
        break;
    }
}

bool Fms::lnavEngaged() const {
    const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr;
    return director && director->lateralMode() == FdLateralMode::Lnav;
}

bool Fms::lnavArmed() const {
    const FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr;
    return director && director->armedLateralMode() == FdLateralMode::Lnav;
}

void Fms::cancelLateralMode() {
    if (FlightDirector* director = aircraft ? aircraft->flightDirector() : nullptr) {
        director->cancelLateralMode();
    }
}

void Fms::legSequenced(const Waypoint& passed) {
    perfInit().fuelAtLastFix = fuelOnBoard();
    cduPages().patternPages().followSequencing();
    releasePilotPoint(passed);
}

// In the turn over the active fix the aircraft has that fix behind it once the leg after it is
// changed: the turn drawn again for the new leg began where the aircraft had already passed, and
// the path lay 1.1-1.6 nm from it. The fix is passed there, and the new leg joined from the
// aircraft.
void Fms::joinEditedRoute(const FlightPlan::LegsBeforeEdit& before) {
    FlightPlan& plan = activeFlightPlan;
    if (!lnavEngaged()) {
        return;
    }
    if (plan.turnInProgressEdited(before, planContext())) {
        lnav.sequenceToNextLeg(plan, lnavInputs(), planContext(), *this);
    }
    plan.joinEditedActiveLeg(before, planContext());
}

void Fms::releasePilotPoint(const Waypoint& point) {
    if (point.kind == WaypointKind::PilotWaypoint && !isWaypointInUse(point.ident)) {
        pilotPointStore.remove(point.ident);
    }
}

bool Fms::isWaypointInUse(const std::string& ident) const {
    return activeFlightPlan.containsWaypoint(ident) ||
           missedApproachFlightPlan.containsWaypoint(ident) ||
           alternateFlightPlan.containsWaypoint(ident);
}

double Fms::activeFixEta() const {
    // From the TO line's time: LNAV's straight distance put the fixes' ETAs minutes from the
    // times the pages show to them where the active leg's drawn path is longer than that line.
    return utcTimeOfDay() + timeToActiveFix(*this, lnav.state);
}

double Fms::legEta(std::size_t index, double fixEta) const {
    return fixEta + timeAfterActiveFix(index);
}

double Fms::timeAfterActiveFix(std::size_t index) const {
    const FlightPlan& plan = activeFlightPlan;
    double time = 0.0;
    for (std::size_t i = plan.activeLeg + 1; i <= index && i < plan.legCount(); ++i) {
        time += legTimeAhead(i);
    }
    return time;
}

void Fms::checkBaroSet() {
    const Baro* baro = aircraft ? aircraft->baro() : nullptr;
    if (!adc || !baro || !std::isfinite(adc->indicatedAltitude)) {
        return;
    }
    const FlightDirector* director = aircraft->flightDirector();
    BaroSetCheck::Inputs inputs;
    inputs.altitude = static_cast<int32_t>(adc->indicatedAltitude);
    inputs.transitionAltitude = perfInit().transAlt;
    inputs.altitudeHold = director && director->verticalMode() == FdVerticalMode::Alt;
    inputs.settingInHg = baro->mainSettingInHg;
    if (baroCheck.check(inputs)) {
        showMessage(BaroSetCheck::kMessage, 1);
    }
}

// Without predictions the legs ahead were timed at their true airspeed in still air: in a 60-kt
// headwind every later fix's ETA came minutes early. The wind measured now is the best guess of
// the wind ahead that the crew has without entering one.
double Fms::legTimeAhead(std::size_t index) const {
    const FlightPlan& plan = activeFlightPlan;
    const double trueAirspeed = context.presentTrueAirspeed();
    if (predictionsAvailable() || !airborne || trueAirspeed <= 0.0) {
        return plan.legTime(index);
    }
    const FlightPlanLeg& leg = plan.legs[index];
    if (leg.drawnPath().empty()) {
        const double groundSpeed =
            Adc::groundSpeedFromTas(trueAirspeed, leg.course, adc->windDirection, adc->windSpeed);
        return groundSpeed > 0.0 ? leg.pathLength() / groundSpeed * kSecondsPerHour
                                 : plan.legTime(index);
    }
    const std::optional<double> seconds =
        secondsAlongPieces(leg.drawnPath(), trueAirspeed, adc->windDirection, adc->windSpeed);
    return seconds ? *seconds : plan.legTime(index);
}

void Fms::runUnpoweredFrame() {
    screen().clear();
    if (now - powerOffTime < kStoredPlanKeptMs) {
        return;
    }
    abandonStoredPlanReads();
    if (hasEndpoint(selectedStoredPlan)) {
        selectedStoredPlan.clear(context);
    }
    if (flightHeldUnpowered) {
        forgetFlight();
    }
}

void Fms::updatePolarMode() {
    if (!gps) {
        return;
    }
    const bool onGround = ahrs && ahrs->onGround;
    const double gpsLatitude = gps->latitude;
    const double gpsLongitude = gps->longitude;
    if (!position.firstFix || (gpsLatitude == 0.0 && gpsLongitude == 0.0)) {
        position.latitude = gpsLatitude;
        position.longitude = gpsLongitude;
        position.offsetBearing = 0.0;
        position.offsetDistance = 0.0;
        position.firstFix = true;
        position.initialised = !onGround;
    } else {
        double latitude = gpsLatitude;
        double longitude = gpsLongitude;
        if (onGround) {
            GcNav(gpsLatitude, gpsLongitude)
                .destination(position.offsetBearing, position.offsetDistance, latitude, longitude);
        } else {
            position.offsetBearing = 0.0;
            position.offsetDistance = 0.0;
        }
        updateHeadingReference(latitude);
        postPolarRegionMessages(position.latitude, latitude);
        position.latitude = latitude;
        position.longitude = longitude;
        if (!onGround) {
            position.initialised = true;
        }
    }
    if (airborne && position.loadedFrom >= 0) {
        position.loadedFrom = -1;
    }
}

void Fms::loadPosition(double latitude, double longitude, double towardsLatitude,
                       double towardsLongitude, int32_t source) {
    position.latitude = latitude;
    position.longitude = longitude;
    position.loadedLatitude = towardsLatitude;
    position.loadedLongitude = towardsLongitude;
    position.loadedFrom = source;
    position.initialised = true;
    const Gps* sensor = aircraft->gps();
    const GcNav fromGps(sensor->latitude, sensor->longitude);
    // The offset is the course from the GPS towards the loaded point: the position is kept by
    // displacing the GPS position along it every frame, and the reverse course would put the
    // FMS position on the far side of the GPS from the point the pilot loaded.
    position.offsetBearing = fromGps.courseTo(towardsLatitude, towardsLongitude);
    position.offsetDistance = fromGps.distanceTo(latitude, longitude);
}

void Fms::toggleHeadingReference() {
    heading.isSelectedMag = !heading.isSelectedMag;
    if (!heading.isSelectedMag) {
        heading.activeMag = false;
        return;
    }
    const double latitude = position.latitude;
    if ((latitude > 0.0 && latitude < kNorthTrueFrom) ||
        (latitude < 0.0 && latitude > kSouthTrueFrom)) {
        heading.activeMag = true;
    }
}

void Fms::updateHeadingReference(double latitude) {
    const bool polar = (latitude > 0.0 && latitude >= kNorthTrueFrom) ||
                       (latitude < 0.0 && latitude <= kSouthTrueFrom);
    const bool clearOfPolar = latitude > kSouthMagAbove && latitude < kNorthMagBelow;
    if (polar && heading.activeMag) {
        heading.activeMag = false;
        showMessage("ACTIVE MODE IS TRUE HDG", 1);
    } else if (clearOfPolar && !heading.activeMag && heading.isSelectedMag) {
        heading.activeMag = true;
        showMessage("ACTIVE MODE IS MAG HDG", 1);
    }
}

void Fms::postPolarRegionMessages(double previousLatitude, double latitude) {
    if (std::fabs(previousLatitude) < kPolarRegionEntry &&
        std::fabs(latitude) >= kPolarRegionEntry) {
        showMessage("ENTERING POLAR REGION", 1);
    }
    if (std::fabs(previousLatitude) >= kPolarRegionExit && std::fabs(latitude) < kPolarRegionExit) {
        showMessage("EXITING POLAR REGION", 1);
    }
}

void Fms::showMessage(const std::string& text, int32_t priority) {
    const bool wasEmpty = messages().empty();
    if (messages().post(CduMessage{text, now, priority != 0})) {
        scratchPad().endEditMode();
        if (wasEmpty) {
            messageShownTime = now;
        }
    }
    if (scratchPad().isDelete()) {
        scratchPad().take();
    }
}

void Fms::drawScratchpadLine() {
    if (hasMessage()) {
        messages().draw(screen());
    } else {
        scratchPad().draw(screen());
    }
}

bool Fms::handleKey(Aircraft&, uint32_t virtualKey, bool, bool ctrl) {
    if (!keyboardInput || ctrl) {
        return false;
    }
    if (const char character = typedCharacter(virtualKey)) {
        typeCharacter(character);
        return true;
    }
    if (const int32_t cduKey = pressedCduKey(virtualKey); cduKey >= 0) {
        pressKey(cduKey);
        return true;
    }
    return false;
}

void Fms::typeCharacter(char character) {
    if (powered && !hasMessage()) {
        scratchPad().type(character);
    }
}

void Fms::addElectricLoad(Aircraft&, BusLoads& loads) {
    if (powered) {
        loads[kCduBus] += kCduLoad;
    }
}

const Waypoint* Fms::ActivePlanView::namedFixFromActiveLeg(const std::string& ident) const {
    for (std::size_t index = activeFlightPlan.activeLeg; index < activeFlightPlan.legCount();
         ++index) {
        const FlightPlanLeg& leg = activeFlightPlan.legs[index];
        if (leg.hasNamedFix() && leg.wpt.ident == ident) {
            return &leg.wpt;
        }
    }
    return nullptr;
}

std::string Fms::ActivePlanView::destinationAirport() const {
    return activeFlightPlan.dest.kind == WaypointKind::Airport ? activeFlightPlan.dest.ident
                                                               : std::string();
}

float Fms::PlanContext::altitude() const {
    return fms.adc ? fms.adc->indicatedAltitude : 0.0f;
}

float Fms::PlanContext::magneticVariation(double latitude, double longitude) const {
    return fms.magDev.variation(static_cast<float>(latitude), static_cast<float>(longitude));
}

double Fms::PlanContext::legSpeedCommand(const FlightPlan& plan, std::size_t index,
                                         double altitude) const {
    if (!fms.predictionsAvailable() || index >= plan.legCount()) {
        return 0.0;
    }
    return speedSchedule(plan).speedOnLeg(index, static_cast<float>(altitude),
                                          fms.fuelPredictions.record().route);
}

PlanSpeedSchedule Fms::PlanContext::speedSchedule(const FlightPlan& plan) const {
    FuelPredictions& predictions = fms.fuelPredictions;
    return PlanSpeedSchedule(predictions.schedules, fms.perfInit(), predictions.envelope, plan);
}

double Fms::PlanContext::climbSpeedNearTop(const FlightPlan& plan, std::size_t index,
                                           double altitude) const {
    if (!fms.predictionsAvailable() || index >= plan.legCount()) {
        return 0.0;
    }
    return speedSchedule(plan).climbSpeedNearTop(index, static_cast<float>(altitude),
                                                 fms.fuelPredictions.record().route);
}

double Fms::PlanContext::settledSpeedCommand() const {
    const VnavState& state = fms.vertical.state;
    return state.valid && fms.now - fms.speedCommandSince >= kSettledSpeedCommandMs
               ? static_cast<double>(fms.heldSpeedCommand)
               : 0.0;
}

double Fms::PlanContext::presentSpeedCommand() const {
    const VnavState& state = fms.vertical.state;
    return state.valid ? static_cast<double>(state.speedCommandIas) : 0.0;
}

bool Fms::PlanContext::speedCommandJustBegun() const {
    if (!fms.predictionsAvailable()) {
        return false;
    }
    if (!fms.performanceSeenConfirmed) {
        return true;
    }
    const bool unsettled = fms.heldSpeedCommand == 0 || settledSpeedCommand() <= 0.0;
    return unsettled && fms.now - fms.performanceConfirmedAt < 2 * kSettledSpeedCommandMs;
}

// A target the crew turned and then left behind, flying VNAV's speed or another, tells nothing
// of the speed to come; one the speed flown holds or comes up to is the speed the crew flies, and
// so is one just turned faster, from the turn on: read only once the trend showed the speed
// coming up, the hold a crew flew after EXIT HOLD was laid out 1.38 nm wider 5 s after the crew
// turned the knob and read PROGRESS.
double Fms::PlanContext::selectedSpeed() const {
    const FlightDirector* director = fms.aircraft ? fms.aircraft->flightDirector() : nullptr;
    if (!director || !fms.adc || !director->speedTargetSelected()) {
        return 0.0;
    }
    const double target = director->iasTarget();
    const double flown = fms.adc->indicatedAirspeed;
    const bool held = std::fabs(flown - target) <= kSelectedSpeedBand;
    const bool comingUp = target > flown && fms.adc->airspeedTrend() > kSelectedSpeedGain;
    const bool justTurned =
        target > flown && fms.now - fms.speedKnobTurnedAt < kSpeedKnobResponseMs;
    return std::isfinite(target) && (held || comingUp || justTurned) ? target : 0.0;
}

double Fms::PlanContext::speedBeforeWithdrawnCommand() const {
    return fms.performanceSeenConfirmed && !fms.predictionsAvailable() ? fms.speedBeforeCommand
                                                                       : 0.0;
}

bool Fms::PlanContext::thrustAboveIdle() const {
    const Fadec* fadec = fms.aircraft ? fms.aircraft->fadec() : nullptr;
    if (!fadec) {
        return false;
    }
    const std::array<float, 2>& levers = fadec->leverAngle();
    return std::max(levers[0], levers[1]) > kHeldThrustLeverAngle;
}

double Fms::PlanContext::presentSpeedTrend() const {
    return fms.adc ? fms.adc->airspeedTrend() : 0.0;
}

double Fms::PlanContext::presentTrueAirspeed() const {
    const double speed = fms.adc ? fms.adc->trueAirspeed : 0.0;
    return std::isfinite(speed) ? speed : 0.0;
}

double Fms::PlanContext::presentWindSpeed() const {
    const double speed = fms.adc ? fms.adc->windSpeed : 0.0;
    return std::isfinite(speed) ? speed : 0.0;
}

// To the tenth of a degree the air data resolve: the float noise of a standard day is no
// deviation.
double Fms::PlanContext::presentIsaDeviation() const {
    const double deviation = fms.adc ? fms.adc->isaDeviation : 0.0;
    return std::isfinite(deviation) ? std::round(deviation * 10.0) / 10.0 : 0.0;
}

std::optional<double> Fms::PlanContext::presentTrueTrack() const {
    if (!fms.airborne || !fms.gps || !std::isfinite(fms.gps->trueTrack)) {
        return std::nullopt;
    }
    return normalize360(fms.gps->trueTrack);
}

// The attitude counts a bank to the left as positive.
double Fms::PlanContext::presentRightBank() const {
    const double bank = fms.ahrs ? -fms.ahrs->unit(1).bank : 0.0;
    return std::isfinite(bank) ? bank : 0.0;
}

double Fms::PlanContext::presentGroundSpeed() const {
    const double speed = fms.gps && fms.airborne ? fms.gps->groundSpeed : 0.0;
    return std::isfinite(speed) ? speed : 0.0;
}

double Fms::PlanContext::enteredWindSpeedAt(double altitude) const {
    const PerfConditions conditions =
        conditionsFor(fms.perfInit(), static_cast<float>(fms.cruiseAltitude()));
    const float speed = conditions.windAt(static_cast<float>(altitude)).speed;
    return std::isfinite(speed) ? speed : 0.0;
}

double Fms::PlanContext::turnGeometry(double courseChange, double groundSpeed, double trueAirspeed,
                                      double& lead, double altitude) const {
    FlightDirector* director = fms.aircraft ? fms.aircraft->flightDirector() : nullptr;
    lead = 0.0;
    if (!director) {
        return 0.0;
    }
    float leadNm = 0.0f;
    const float radius = director->computeTurnGeometry(
        static_cast<float>(courseChange), static_cast<float>(groundSpeed),
        static_cast<float>(trueAirspeed), leadNm, static_cast<float>(altitude));
    lead = leadNm;
    return radius;
}

double Fms::PlanContext::lnavTightestTurn(double groundSpeed) const {
    const FlightDirector* director = fms.aircraft ? fms.aircraft->flightDirector() : nullptr;
    return director ? director->lnavTightestTurn(static_cast<float>(groundSpeed)) : 0.0;
}

double Fms::PlanContext::navCaptureLead(double convergence) const {
    FlightDirector* director = fms.aircraft ? fms.aircraft->flightDirector() : nullptr;
    return director ? director->lnavCaptureLead(convergence) : 0.0;
}

} // namespace tavi

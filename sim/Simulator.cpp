/*
 * Runs a simulated flight for one module, one tick at a time. The constructor wires the panel,
 * host, SimConnect server, radios and traffic together, and fillImports hands the service tables
 * to the module. Each stepBy moves every part on in a fixed order. Placing the aircraft on a
 * runway, on the ground or in flight loads the navigation and magnetic data, starts the clock
 * unless it runs, fills empty tanks and sets the flying flag; from then on each tick also advances
 * the engines and the flight model. The pilot's events reach both the module's handlers and the
 * simulated aircraft.
 */
#include "sim/Simulator.h"

#include "platform/Angles.h"
#include "platform/panel/KeyEvents.h"
#include "sim/Geodesy.h"

#include <cmath>

namespace tavi::sim {

// Inside the initialisers `simRoot` is the parameter: it is moved into the member last, and
// because that member is declared after host, simConnect and receivers, their initialisers read it
// before the move.
Simulator::Simulator(std::filesystem::path simRoot)
    : host((simRoot / "tavi-sim").string()),
      simConnect([this](const std::string& variable, double value) {
          aircraft.writeVariable(variable, value);
      }),
      receivers(panel, simRoot / "Orvane/Nd/nd.sqlite"), simRoot(std::move(simRoot)) {
    // Key events the panel applies go through applyKeyEvent, which moves the gear or the aircraft;
    // events applied through SimConnect reach the aircraft by name.
    panel.onKeyEventApplied([this](const KeyEvent& event) { applyKeyEvent(event); });
    simConnect.onEventApplied(
        [this](const AppliedEvent& event) { aircraft.applySimEvent(event.name, event.data); });
    panel.setInterface(platform::kTrafficInterfaceName,
                       static_cast<platform::TrafficSourceProvider*>(&traffic));
}

void Simulator::fillImports(platform::ImportEntry* table) {
    // The table ends at the entry whose id is 0; entries with ids not handled here are left as
    // they are.
    for (platform::ImportEntry* entry = table; entry->id != 0; ++entry) {
        switch (entry->id) {
        case platform::kPanelServicesImport:
            entry->table = static_cast<platform::PanelServices*>(&panel);
            break;
        case platform::kHostServicesImport:
            entry->table = static_cast<platform::HostServices*>(&host);
            break;
        case platform::kSimConnectImport:
            entry->table = static_cast<platform::SimConnect*>(&simConnect);
            break;
        default:
            break;
        }
    }
}

void Simulator::setModulePath(const std::filesystem::path& modulePath) {
    host.setLoadedModule(modulePath.filename().string(), modulePath.string());
}

void Simulator::startFlight(const std::string& flightPath) {
    simConnect.loadFlight(flightPath);
    simConnect.setRunning(true);
    simConnect.setPaused(false);
    simConnect.setSound(true);
}

void Simulator::step() {
    stepBy(kTickSeconds);
}

void Simulator::stepSeconds(double duration) {
    // Rounds to the nearest whole tick: 1 s at 1/18 s gives 18 ticks, while 0.02 s gives
    // llround(0.36) = 0 ticks and nothing moves.
    const auto count = static_cast<int64_t>(std::llround(duration / kTickSeconds));
    for (int64_t i = 0; i < count; ++i) {
        step();
    }
}

void Simulator::stepBy(double duration) {
    // The pilot's controls and the SimConnect messages come first, so the rest of the tick sees
    // what they set.
    pilot.update();
    simConnect.pump();
    seconds += duration;
    ++tickCount;
    clock.advance(duration);
    panel.setToken(kSecondsToken, seconds);
    panel.setToken(kTickToken, static_cast<double>(tickCount));
    // The host counts whole milliseconds: a 1/18 s tick adds lround(55.56) = 56.
    host.advanceTickCount(static_cast<uint32_t>(std::lround(duration * 1000.0)));
    traffic.advance(duration);
    aircraft.moveFlaps(duration);
    if (flying) {
        // Engines get the pressure ratio to sea level, the total temperature and the Mach stored
        // on the panel before this tick's flight step, and advance before the flight model.
        const AirState air = atmosphere.at(flight.state().altitudeFeet);
        const double mach = panel.storedVariable("AIRSPEED MACH", 0);
        engines.advance(duration,
                        {air.staticPressurePsi / Atmosphere::kSeaLevelPsi,
                         Atmosphere::totalTemperature(air.temperatureCelsius, mach), mach});
        flight.advance(duration);
    }
    // Runs even before the aircraft flies, from wherever the flight state stands.
    clock.publish(flight.state().latitude, flight.state().longitude);
    receivers.update(duration);
    host.fireTimers();
    aircraft.holdAilerons(simConnect.masks(SimAircraft::kAileronsAxisEvent));
    panel.requireWrittenNamesRegistered();
    // The watcher runs last, after the timers and every published value of the tick.
    if (tickWatcher) {
        tickWatcher(duration);
    }
}

void Simulator::stepIrregular(int count, double minSeconds, double maxSeconds, uint32_t seed) {
    // With the same seed and standard library the same tick lengths come back, so an irregular run
    // repeats.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> length(minSeconds, maxSeconds);
    for (int i = 0; i < count; ++i) {
        stepBy(length(random));
    }
}

// Delivers messages and fires timers without moving the time, tokens or tick count.
void Simulator::fireTimerOnly() {
    simConnect.pump();
    host.fireTimers();
}

} // namespace tavi::sim

namespace tavi::sim {

namespace {

// Gallons per tank given by startFlying when the tanks hold no fuel.
constexpr double kDefaultFuelGallons = 1000.0;
// Without a date of its own the clock starts a week into the navigation database's cycle, or on
// a day of the shipped database's cycle without one, at 10:00 UTC.
constexpr std::chrono::days kDaysIntoCycle{7};
constexpr std::chrono::sys_days kFallbackDate{std::chrono::year(2024) / 2 / 1};
// 10:00 is 36,000 s into the day.
constexpr double kDefaultSecondsOfDay = 10.0 * 3600.0;

} // namespace

void Simulator::startClock(std::chrono::sys_days date, double secondsOfDay) {
    clock.start(date, secondsOfDay);
    clock.publish(flight.state().latitude, flight.state().longitude);
}

void Simulator::startClock() {
    airfields.load(simRoot);
    const std::optional<std::chrono::sys_days> cycle = airfields.cycleStart();
    // With a cycle start the date is seven days after it; otherwise the fixed fallback date.
    startClock(cycle ? *cycle + kDaysIntoCycle : kFallbackDate, kDefaultSecondsOfDay);
}

bool Simulator::parkAtAirport() {
    airfields.load(simRoot);
    const std::optional<RunwayThreshold> airport = airfields.firstAirport();
    if (!airport) {
        return false;
    }
    placeOnGround(airport->latitude, airport->longitude, airport->trueHeading);
    return true;
}

void Simulator::startFlying() {
    airfields.load(simRoot);
    magneticVariation.load(simRoot);
    // A clock already started, for instance with a chosen date, keeps running from it.
    if (!clock.isRunning()) {
        startClock();
    }
    // Fuel set before placement is kept; only empty tanks get the default.
    if (engines.fuelWeightKg() <= 0.0) {
        engines.setFuel(kDefaultFuelGallons);
    }
    flying = true;
}

bool Simulator::placeOnRunway(const std::string& airport, const std::string& runway) {
    airfields.load(simRoot);
    const std::optional<RunwayThreshold> threshold = airfields.runway(airport, runway);
    if (!threshold) {
        return false;
    }
    // Runs only once the runway is found, so a missing runway changes nothing.
    startFlying();
    flight.placeOnRunway(*threshold);
    setParkingBrake();
    return true;
}

void Simulator::placeInFlight(double latitude, double longitude, double altitudeFeet,
                              double headingDegrees, double indicatedKnots) {
    startFlying();
    // The engines are brought to idle before the flight model places the aircraft.
    readyToFly();
    flight.placeInFlight(latitude, longitude, altitudeFeet, headingDegrees, indicatedKnots);
}

void Simulator::placeOnGround(double latitude, double longitude, double headingDegrees) {
    startFlying();
    FlightState state;
    state.latitude = latitude;
    state.longitude = longitude;
    // The flight state holds its heading in radians.
    state.heading = headingDegrees * kRadiansPerDegree;
    state.onGround = true;
    flight.place(state);
    setParkingBrake();
}

// An aircraft handed to the pilot on the ground stands still, engines running or not, until the
// pilot releases the brakes.
void Simulator::setParkingBrake() {
    panel.setToken(kParkingBrakeToken, SimAircraft::kFullParkingBrake);
}

void Simulator::readyToFly() {
    engines.setRunning();
    for (const int engine : {1, 2}) {
        panel.setVariable("GENERAL ENG GENERATOR ACTIVE", engine, 1.0);
    }
    panel.setToken(kSimPowerToken, 1.0);
    panel.setToken(kSimAvionicsToken, 1.0);
}

void Simulator::pilotKeyEvent(uint32_t eventId, uint32_t value) {
    // An aileron set also moves the crew's wheel; the event then reaches the module and, last, the
    // simulated aircraft.
    if (eventId == kAileronSetEvent) {
        aircraft.moveCrewWheel(value);
    }
    panel.simulatorKeyEvent(eventId, value);
    applyKeyEvent({eventId, value});
}

void Simulator::applyKeyEvent(const KeyEvent& event) {
    switch (event.eventId) {
    case kGearUpEvent:
    case kGearDownEvent:
        // Up and down set the handle directly, down only for the gear-down event.
        flight.setGearHandle(event.eventId == kGearDownEvent);
        break;
    case kGearToggleEvent:
        flight.setGearHandle(!flight.gearHandle());
        break;
    default:
        aircraft.applyKeyEvent(event);
        break;
    }
}

void Simulator::pilotEvent(const std::string& simEventName, int32_t value) {
    if (simEventName == SimAircraft::kAileronsAxisEvent) {
        aircraft.moveCrewWheel(static_cast<uint32_t>(value));
    }
    // A negative value keeps its bit pattern as unsigned: -1 arrives as 4294967295.
    simConnect.pilotEvent(simEventName, static_cast<uint32_t>(value));
}

} // namespace tavi::sim

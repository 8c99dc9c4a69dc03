/*
 * Runs the life of the single aircraft object. The constructor finds the simulator's main window
 * and its thread, starts a periodic timer, builds the settings and log paths, empties the log and
 * opens SimConnect. The destructor undoes these and, only once initialised is set, also releases
 * the keyboard hook, the key handler, the screens, the systems, the sound and the graphics.
 * Systems and screens sit in fixed slot arrays filled by the create factories, and each typed
 * accessor checks its slot's class with classOf. Flight state goes to and from one file by
 * visiting each present system, then each present screen.
 */
#include "core/Aircraft.h"

#include "airframe/Electric.h"
#include "airframe/Fadec.h"
#include "airframe/FuelSystem.h"
#include "airframe/Hydraulic.h"
#include "airframe/JetEngine.h"
#include "airframe/Lights.h"
#include "airframe/Mechanisation.h"
#include "airframe/Pneumatic.h"
#include "airframe/Pressure.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Autopilot.h"
#include "avionics/Aws.h"
#include "avionics/Baro.h"
#include "avionics/Clock.h"
#include "avionics/EicasDau.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gps.h"
#include "avionics/Gpws.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "avionics/Tcas.h"
#include "core/ClassOf.h"
#include "core/Format.h"
#include "core/Imports.h"
#include "core/ModuleGraphics.h"
#include "core/StateFileWriter.h"
#include "core/sound/SoundManager.h"
#include "displays/CduDisplay.h"
#include "displays/ClockDspy.h"
#include "displays/Eicas.h"
#include "displays/Isi.h"
#include "displays/Mfd.h"
#include "displays/PanelElement.h"
#include "displays/Pfd.h"
#include "displays/Rmu.h"
#include "fms/Fms.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"

#include <filesystem>

namespace tavi {

Aircraft* theAircraft = nullptr;

namespace {

// Period of the host timer that calls timerProc: 50 ms gives 20 calls a second.
constexpr uint32_t kTimerPeriodMs = 50;

// Indices into systems, all below kSystemSlots (30). The FMS entry copies Aircraft::kFmsSlot (22)
// so the header and this table cannot disagree. Slots 0, 3, 4, 7 and 8 are given no system here.
enum SystemSlot : int {
    kEngine1Slot = 1,
    kEngine2Slot = 2,
    kHydraulic1Slot = 5,
    kHydraulic2Slot = 6,
    kElectricSlot = 9,
    kEicasDauSlot = 10,
    kBaroSlot = 11,
    kAhrsSlot = 12,
    kAdcSlot = 13,
    kGpsSlot = 14,
    kRadAltSlot = 15,
    kGpwsSlot = 16,
    kFadecSlot = 17,
    kMechanisationSlot = 18,
    kFuelSystemSlot = 19,
    kPressureSlot = 20,
    kRadioSlot = 21,
    kFmsSlot = Aircraft::kFmsSlot,
    kAutopilotSlot = 23,
    kFlightDirectorSlot = 24,
    kPneumaticSlot = 25,
    kTcasSlot = 26,
    kAwsSlot = 27,
    kLightsSlot = 28,
    kClockSlot = 29,
};

// Null both for a slot outside 0 to 29, because system() returns null, and for an object of
// another class.
template <typename Class>
Class* slotAs(const Aircraft& aircraft, int slot) {
    return classOf<Class>(aircraft.system(slot));
}

} // namespace

// buildPaths must come before truncateLog, which empties the file at logPath, and before anything
// that logs.
Aircraft::Aircraft() : slewVar("IS SLEW ACTIVE", "BOOL", 0) {
    platform::HostServices& host = hostServices();
    simWindow = host.findWindowByClass("FS98MAIN");
    simThreadId = host.windowThread(simWindow);
    timerId = host.setTimer(kTimerPeriodMs, timerProc);
    buildPaths();
    truncateLog();
    openSimConnect();
}

// Panel shutdown, closing SimConnect and killing the timer happen even when initialise never ran;
// the rest only after it did.
Aircraft::~Aircraft() {
    panelServices().panelShutdown();
    simConnectServices().close(simConnect);
    hostServices().killTimer(timerId);
    inFrame = false;
    if (!initialised) {
        return;
    }
    hostServices().removeKeyboardHook(keyboardHook);
    keyboardHook = 0;
    panelServices().unregisterKeyEventHandler(keyEventHandler, this);
    // Each slot is nulled after its delete, so a lookup through display() or system() later in the
    // teardown gets null instead of a freed object. Screens go before systems.
    for (PanelElement*& screen : displays) {
        delete screen;
        screen = nullptr;
    }
    for (System*& system : systems) {
        delete system;
        system = nullptr;
    }
    // Sound is released before graphics stop; the GDI+ "unload" setting decides stopGraphics'
    // argument and defaults to true.
    soundManager.reset();
    stopGraphics(readIniBool("GDI+", "unload", true));
}

// Valid slots are 0 to 11; anything else gives null.
PanelElement* Aircraft::display(int slot) const {
    if (slot < 0 || slot >= kDisplaySlots) {
        return nullptr;
    }
    return displays[static_cast<std::size_t>(slot)];
}

// The flight's whole state is gathered in memory and replaces the file in one write, so a kill
// or a full disk leaves the flight as it was saved before, never a mix of two saves.
void Aircraft::saveFlightState(const std::string& flightPath) const {
    platform::files::removeLeftoverTemporaries(std::filesystem::path(flightPath).parent_path());
    StateFileWriter writer(flightPath);
    // A writer that reports a problem before anything is gathered writes nothing, so the previous
    // save stays on disk.
    if (!writer.problem().empty()) {
        log(format("Flight state not saved: %s is %s", flightPath.c_str(),
                   writer.problem().c_str()));
        return;
    }
    // Each holder writes into the writer's in-memory file; nothing reaches the disk until write()
    // below.
    forEachStateHolder([&](auto& holder) { holder.saveState(writer.file()); });
    if (!writer.write()) {
        log(format("Flight state not saved: %s could not be written", flightPath.c_str()));
    }
}

// The flight file is read once for every system and screen.
void Aircraft::loadFlightState(const std::string& flightPath) const {
    const std::filesystem::path path(flightPath);
    platform::files::removeLeftoverTemporaries(path.parent_path());
    platform::profile::LoadedDocument loaded = platform::profile::loadDocument(path);
    if (!loaded.problem.empty()) {
        log(format("Flight state not loaded: %s is %s", flightPath.c_str(),
                   loaded.problem.c_str()));
        return;
    }
    // The StateFile points into loaded's document, so it must not outlive this call.
    const StateFile file{0, flightPath, &loaded.document};
    // Holders are visited in the same order as in saveFlightState.
    forEachStateHolder([&](auto& holder) { holder.loadState(file); });
}

// Null slots are skipped, whether a slot was never filled or its nothrow allocation failed.
// Systems are visited by slot index, then screens.
template <class Visit>
void Aircraft::forEachStateHolder(Visit visit) const {
    for (System* system : systems) {
        if (system) {
            visit(*system);
        }
    }
    for (PanelElement* screen : displays) {
        if (screen) {
            visit(*screen);
        }
    }
}

System* Aircraft::system(int slot) const {
    if (slot < 0 || slot >= kSystemSlots) {
        return nullptr;
    }
    return systems[static_cast<std::size_t>(slot)];
}

// With std::nothrow a failed allocation leaves the slot null rather than throwing, and the
// matching accessor then returns null.
void Aircraft::createEnginesAndHydraulics() {
    systems[kEngine1Slot] = new (std::nothrow) JetEngine(1);
    systems[kEngine2Slot] = new (std::nothrow) JetEngine(2);
    systems[kHydraulic1Slot] = new (std::nothrow) Hydraulic(1);
    systems[kHydraulic2Slot] = new (std::nothrow) Hydraulic(2);
}

// Slots 1, 2, 5 and 6 and the unnamed slots give null: engines and hydraulics take a side number
// and are made by createEnginesAndHydraulics. For example, createSystem(22) returns a new Fms,
// which the caller owns.
System* Aircraft::createSystem(int id) {
    switch (id) {
    case kElectricSlot:
        return new (std::nothrow) Electric();
    case kEicasDauSlot:
        return new (std::nothrow) EicasDau();
    case kBaroSlot:
        return new (std::nothrow) Baro();
    case kAhrsSlot:
        return new (std::nothrow) Ahrs();
    case kAdcSlot:
        return new (std::nothrow) Adc();
    case kGpsSlot:
        return new (std::nothrow) Gps();
    case kRadAltSlot:
        return new (std::nothrow) RadAlt();
    case kGpwsSlot:
        return new (std::nothrow) Gpws();
    case kFadecSlot:
        return new (std::nothrow) Fadec();
    case kMechanisationSlot:
        return new (std::nothrow) Mechanisation();
    case kFuelSystemSlot:
        return new (std::nothrow) FuelSystem();
    case kPressureSlot:
        return new (std::nothrow) Pressure();
    case kFmsSlot:
        return new (std::nothrow) Fms();
    case kRadioSlot:
        return new (std::nothrow) Radio();
    case kAutopilotSlot:
        return new (std::nothrow) Autopilot();
    case kFlightDirectorSlot:
        return new (std::nothrow) FlightDirector();
    case kPneumaticSlot:
        return new (std::nothrow) Pneumatic();
    case kTcasSlot:
        return new (std::nothrow) Tcas();
    case kAwsSlot:
        return new (std::nothrow) Aws();
    case kLightsSlot:
        return new (std::nothrow) Lights();
    case kClockSlot:
        return new (std::nothrow) Clock();
    default:
        return nullptr;
    }
}

// Unknown ids give null. The left and right variants of a class differ only in the number passed,
// 1 for left and 2 for right.
PanelElement* Aircraft::createDisplay(int id) {
    switch (id) {
    case kPfdLeft:
        return new (std::nothrow) Pfd(1);
    case kPfdRight:
        return new (std::nothrow) Pfd(2);
    case kMfdLeft:
        return new (std::nothrow) Mfd(1);
    case kMfdRight:
        return new (std::nothrow) Mfd(2);
    case kEicasDisplay:
        return new (std::nothrow) Eicas();
    case kStandbyInstrument:
        return new (std::nothrow) Isi();
    case kCduDisplay:
        return new (std::nothrow) CduDisplay();
    case kRmuLeft:
        return new (std::nothrow) Rmu(1);
    case kRmuRight:
        return new (std::nothrow) Rmu(2);
    case kClockLeft:
        return new (std::nothrow) ClockDspy(1);
    case kClockRight:
        return new (std::nothrow) ClockDspy(2);
    default:
        return nullptr;
    }
}

JetEngine* Aircraft::engine1() const {
    return slotAs<JetEngine>(*this, kEngine1Slot);
}

JetEngine* Aircraft::engine2() const {
    return slotAs<JetEngine>(*this, kEngine2Slot);
}

Hydraulic* Aircraft::hydraulic1() const {
    return slotAs<Hydraulic>(*this, kHydraulic1Slot);
}

Hydraulic* Aircraft::hydraulic2() const {
    return slotAs<Hydraulic>(*this, kHydraulic2Slot);
}

Electric* Aircraft::electric() const {
    return slotAs<Electric>(*this, kElectricSlot);
}

EicasDau* Aircraft::eicasDau() const {
    return slotAs<EicasDau>(*this, kEicasDauSlot);
}

Baro* Aircraft::baro() const {
    return slotAs<Baro>(*this, kBaroSlot);
}

Ahrs* Aircraft::ahrs() const {
    return slotAs<Ahrs>(*this, kAhrsSlot);
}

Adc* Aircraft::adc() const {
    return slotAs<Adc>(*this, kAdcSlot);
}

Gps* Aircraft::gps() const {
    return slotAs<Gps>(*this, kGpsSlot);
}

RadAlt* Aircraft::radAlt() const {
    return slotAs<RadAlt>(*this, kRadAltSlot);
}

Gpws* Aircraft::gpws() const {
    return slotAs<Gpws>(*this, kGpwsSlot);
}

Fadec* Aircraft::fadec() const {
    return slotAs<Fadec>(*this, kFadecSlot);
}

Mechanisation* Aircraft::mechanisation() const {
    return slotAs<Mechanisation>(*this, kMechanisationSlot);
}

FuelSystem* Aircraft::fuelSystem() const {
    return slotAs<FuelSystem>(*this, kFuelSystemSlot);
}

Pressure* Aircraft::pressure() const {
    return slotAs<Pressure>(*this, kPressureSlot);
}

FlightDirector* Aircraft::flightDirector() const {
    return slotAs<FlightDirector>(*this, kFlightDirectorSlot);
}

Radio* Aircraft::radio() const {
    return slotAs<Radio>(*this, kRadioSlot);
}

Autopilot* Aircraft::autopilot() const {
    return slotAs<Autopilot>(*this, kAutopilotSlot);
}

// Inside Aircraft's members kFmsSlot names Aircraft::kFmsSlot, which is the same 22 the slot table
// holds.
Fms* Aircraft::fms() const {
    return slotAs<Fms>(*this, kFmsSlot);
}

Pneumatic* Aircraft::pneumatic() const {
    return slotAs<Pneumatic>(*this, kPneumaticSlot);
}

Aws* Aircraft::aws() const {
    return slotAs<Aws>(*this, kAwsSlot);
}

Lights* Aircraft::lights() const {
    return slotAs<Lights>(*this, kLightsSlot);
}

Clock* Aircraft::clock() const {
    return slotAs<Clock>(*this, kClockSlot);
}

Tcas* Aircraft::tcas() const {
    return slotAs<Tcas>(*this, kTcasSlot);
}

} // namespace tavi

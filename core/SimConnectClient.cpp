// The module's SimConnect client: set-up in the Aircraft's constructor and the dispatch of the
// simulator's messages.
#include "airframe/Electric.h"
#include "airframe/Mechanisation.h"
#include "core/Aircraft.h"
#include "core/Format.h"
#include "core/Imports.h"

#include <array>
#include <cstring>

namespace tavi {

namespace {

using platform::HResult;
using platform::RecvId;

// Simulator system events this module subscribes to. handleEvent and handleFlightFile tell the
// incoming messages apart by these ids.
enum SystemEventId : uint32_t {
    kFlightLoadedEvent = 0,
    kFlightSavedEvent = 1,
    kPauseEvent = 2,
    kSimEvent = 3,
    kSoundEvent = 4,
};

// Client events mapped onto simulator events. Their ids continue on from the system events'
// because handleEvent switches on one eventId for both kinds: an overlapping value would send an
// APU or rudder event down a system-event case.
enum ClientEventId : uint32_t {
    kElevatorAxisEvent = 5,
    kAileronsAxisEvent = 6,
    kApuStarterEvent = 7,
    kApuOffSwitchEvent = 8,
    kApuGeneratorToggleEvent = 9,
    kApuGeneratorSetEvent = 10,
    kRudderAxisEvent = 11,
};

// Request id for the FlightLoaded system state asked for in openSimConnect. The dispatcher keeps
// the path only from a SystemState message that carries this id.
constexpr uint32_t kFlightLoadedRequest = 0;
constexpr uint32_t kHighestPriority = 1;
constexpr uint32_t kHighestMaskablePriority = 10'000'000;

struct DataDefinition {
    const char* variable;
    const char* units;
};

// Each entry's array index is its data definition id, and each variable is added as a 64-bit
// float. An entry's position therefore fixes the id its data is known by.
constexpr std::array<DataDefinition, 9> kDataDefinitions = {{
    {"PARTIAL PANEL COMM", "enum"},
    {"FUEL TANK LEFT MAIN QUANTITY", "Gallons"},
    {"FUEL TANK RIGHT MAIN QUANTITY", "Gallons"},
    {"FUEL TANK CENTER QUANTITY", "Gallons"},
    {"FUEL TANK CENTER2 QUANTITY", "Gallons"},
    {"FUEL TANK EXTERNAL1 QUANTITY", "Gallons"},
    {"FUEL TANK EXTERNAL2 QUANTITY", "Gallons"},
    {"ELEVATOR POSITION", "Position"},
    {"AILERON POSITION", "Position"},
}};

struct ClientEvent {
    uint32_t id;
    const char* simEvent;
};

// A notification group holds up to four events. Only the first eventCount entries of events are
// mapped and added; the rest stay empty.
struct NotificationGroup {
    uint32_t id;
    bool maskable;
    uint32_t priority;
    std::array<ClientEvent, 4> events;
    std::size_t eventCount;
};

constexpr std::array<NotificationGroup, 3> kGroups = {{
    {0,
     true,
     kHighestPriority,
     {{{kElevatorAxisEvent, "AXIS_ELEVATOR_SET"}, {kAileronsAxisEvent, "AXIS_AILERONS_SET"}}},
     2},
    {1,
     true,
     kHighestMaskablePriority,
     {{{kApuStarterEvent, "APU_STARTER"},
       {kApuOffSwitchEvent, "APU_OFF_SWITCH"},
       {kApuGeneratorToggleEvent, "APU_GENERATOR_SWITCH_TOGGLE"},
       {kApuGeneratorSetEvent, "APU_GENERATOR_SWITCH_SET"}}},
     4},
    {2, false, kHighestPriority, {{{kRudderAxisEvent, "AXIS_RUDDER_SET"}}}, 1},
}};

// Indexed by the RecvId value, so the names must stay in the order of those values.
constexpr std::array<const char*, 17> kMessageKindNames = {
    "SIMCONNECT_RECV_ID_NULL",
    "SIMCONNECT_RECV_ID_EXCEPTION",
    "SIMCONNECT_RECV_ID_OPEN",
    "SIMCONNECT_RECV_ID_QUIT",
    "SIMCONNECT_RECV_ID_EVENT",
    "SIMCONNECT_RECV_ID_EVENT_OBJECT_ADDREMOVE",
    "SIMCONNECT_RECV_ID_EVENT_FILENAME",
    "SIMCONNECT_RECV_ID_EVENT_FRAME",
    "SIMCONNECT_RECV_ID_SIMOBJECT_DATA",
    "SIMCONNECT_RECV_ID_SIMOBJECT_DATA_BYTYPE",
    "SIMCONNECT_RECV_ID_WEATHER_OBSERVATION",
    "SIMCONNECT_RECV_ID_CLOUD_STATE",
    "SIMCONNECT_RECV_ID_ASSIGNED_OBJECT_ID",
    "SIMCONNECT_RECV_ID_RESERVED_KEY",
    "SIMCONNECT_RECV_ID_CUSTOM_ACTION",
    "SIMCONNECT_RECV_ID_SYSTEM_STATE",
    "SIMCONNECT_RECV_ID_CLIENT_DATA",
};

// An id past the table still gets a name for the log: id 20, for instance, gives
// SIMCONNECT_RECV_ID_20.
std::string messageKindName(RecvId id) {
    const auto index = static_cast<std::size_t>(id);
    if (index < kMessageKindNames.size()) {
        return kMessageKindNames[index];
    }
    return format("SIMCONNECT_RECV_ID_%u", static_cast<unsigned>(index));
}

// Subscribes to one system event and logs its label with the result in hex. The result is returned
// so a caller can act on it.
HResult subscribe(Aircraft& aircraft, uint32_t eventId, const char* name, const char* label) {
    const HResult result =
        simConnectServices().subscribeToSystemEvent(aircraft.simConnect, eventId, name);
    aircraft.log(format("%s hr = %X", label, static_cast<unsigned>(result)));
    return result;
}

// The simulator's APU switches act on the aircraft's own APU controls: the starter turns the
// master knob to Start, the off switch to Off.
void handleApuEvent(Aircraft& aircraft, const platform::RecvEvent& event) {
    // Without an electric system there is nothing for the APU switches to act on, so the event is
    // dropped.
    Electric* electric = aircraft.electric();
    if (!electric) {
        return;
    }
    const uint32_t now = aircraft.simTimeMs;
    switch (event.eventId) {
    case kApuStarterEvent:
        electric->stepApuKnobUp(now);
        electric->stepApuKnobUp(now);
        break;
    case kApuOffSwitchEvent:
        electric->stepApuKnobDown(now);
        electric->stepApuKnobDown(now);
        break;
    case kApuGeneratorToggleEvent:
        electric->toggleSourceSwitch(Electric::kApuGeneratorSwitch);
        break;
    case kApuGeneratorSetEvent:
        // The event's data sets the switch: any non-zero value turns it on, zero turns it off.
        electric->setApuGeneratorSwitch(event.data != 0);
        break;
    default:
        break;
    }
}

void handleEvent(Aircraft& aircraft, const platform::RecvEvent& event) {
    // Pause, Sim and Sound report their new state in data, where non-zero means on. The other
    // cases do not use this flag.
    const bool on = event.data != 0;
    switch (event.eventId) {
    case kPauseEvent:
        aircraft.simState.paused = on;
        break;
    case kSimEvent:
        aircraft.simRunning = on;
        break;
    case kSoundEvent:
        aircraft.simState.soundOn = on;
        break;
    case kApuStarterEvent:
    case kApuOffSwitchEvent:
    case kApuGeneratorToggleEvent:
    case kApuGeneratorSetEvent:
        handleApuEvent(aircraft, event);
        break;
    // The axis position arrives in the unsigned data field and is reinterpreted as signed, so
    // negative deflections survive. With no mechanisation the event is ignored.
    case kRudderAxisEvent:
        if (Mechanisation* mechanisation = aircraft.mechanisation()) {
            mechanisation->onRudderAxis(aircraft, static_cast<int32_t>(event.data));
        }
        break;
    default:
        break;
    }
}

// Views a received message as a specific kind only when size covers that struct. Otherwise it
// returns null, so no handler reads past the bytes received.
template <typename Message>
const Message* messageAs(const platform::Recv* message, uint32_t size) {
    return size >= sizeof(Message) ? static_cast<const Message*>(message) : nullptr;
}

// The systems keep their state in the flight file the pilot saves and take it back from the one
// loaded, so a saved flight resumes where it was left.
void handleFlightFile(Aircraft& aircraft, const platform::RecvEventFilename& file) {
    // The name is bounded by the buffer's size, so a name that fills the buffer without a
    // terminator is still read only within it.
    const std::string path(file.fileName, strnlen(file.fileName, sizeof file.fileName));
    if (file.eventId == kFlightLoadedEvent) {
        aircraft.log(format("New Flight Loaded: %s", path.c_str()));
        aircraft.loadFlightState(path);
    } else if (file.eventId == kFlightSavedEvent) {
        aircraft.saveFlightState(path);
    }
}

} // namespace

// Connects to the simulator and registers what the dispatcher relies on: the system-event
// subscriptions, the data definitions, the FlightLoaded request and the client event groups. Only
// after all that does callDispatch hand messages to simConnectDispatch.
void Aircraft::openSimConnect() {
    platform::SimConnect& sc = simConnectServices();
    const HResult opened = sc.open(&simConnect, "RavoZ gauge");
    log(opened == platform::kResultOk ? "Simconnect is ok" : "Simconnect is broken");
    log(format("%X", static_cast<unsigned>(simConnect)));

    subscribe(*this, kFlightLoadedEvent, "FlightLoaded", "FlightLoaded");
    subscribe(*this, kFlightLoadedEvent, "FlightLoaded", "FlightLoaded");
    subscribe(*this, kFlightSavedEvent, "FlightSaved", "FlightSaved");
    // The module starts running whatever the Pause subscription answers: a failed subscription
    // must not freeze the clock for good.
    subscribe(*this, kPauseEvent, "Pause", "Paused");
    simState.paused = false;
    subscribe(*this, kSimEvent, "Sim", "Sim");
    simState.soundOn = subscribe(*this, kSoundEvent, "Sound", "Sound") != platform::kResultOk;

    for (uint32_t id = 0; id < kDataDefinitions.size(); ++id) {
        sc.addToDataDefinition(simConnect, id, kDataDefinitions[id].variable,
                               kDataDefinitions[id].units, platform::kDataTypeFloat64, 0.0f,
                               platform::kUnusedDatum);
    }
    // Asks for the path of the flight already loaded. The answer comes back as a SystemState
    // message, which the dispatcher stores in loadedFlightPath.
    sc.requestSystemState(simConnect, kFlightLoadedRequest, "FlightLoaded");
    for (const NotificationGroup& group : kGroups) {
        // Each client event is mapped to its simulator event before it is added to the group. The
        // group's priority is set once all its events are in.
        for (std::size_t i = 0; i < group.eventCount; ++i) {
            sc.mapClientEventToSimEvent(simConnect, group.events[i].id, group.events[i].simEvent);
            sc.addClientEventToNotificationGroup(simConnect, group.id, group.events[i].id,
                                                 group.maskable);
        }
        sc.setNotificationGroupPriority(simConnect, group.id, group.priority);
    }
    const HResult dispatch = sc.callDispatch(simConnect, simConnectDispatch, nullptr);
    log(format("SimConnect_CallDispatch hr = %X", static_cast<unsigned>(dispatch)));
}

// Handles the messages SimConnect delivers, working on the global aircraft. A message is dropped
// when there is no aircraft, or when it is null or shorter than the common header. Each remaining
// message is logged with its kind and size before the switch.
void simConnectDispatch(const platform::Recv* message, uint32_t size, void*) {
    Aircraft* aircraft = theAircraft;
    if (!aircraft || !message || size < sizeof(platform::Recv)) {
        return;
    }
    aircraft->log(format("SC: %s, %X", messageKindName(message->id).c_str(), size));
    switch (message->id) {
    // An exception is only logged: its code, the id of the send that caused it, its index and the
    // message size.
    case RecvId::Exception:
        if (const auto* exception = messageAs<platform::RecvException>(message, size)) {
            aircraft->log(format("***** EXCEPTION=%d  SendID=%d  uOffset=%d  cbData=%d",
                                 static_cast<int>(exception->exception),
                                 static_cast<int>(exception->sendId),
                                 static_cast<int>(exception->index), static_cast<int>(size)));
        }
        break;
    case RecvId::Event:
        if (const auto* event = messageAs<platform::RecvEvent>(message, size)) {
            handleEvent(*aircraft, *event);
        }
        break;
    case RecvId::EventFilename:
        if (const auto* file = messageAs<platform::RecvEventFilename>(message, size)) {
            handleFlightFile(*aircraft, *file);
        }
        break;
    // Only the answer to the FlightLoaded request is kept; other system states are ignored.
    case RecvId::SystemState:
        if (const auto* state = messageAs<platform::RecvSystemState>(message, size);
            state && state->requestId == kFlightLoadedRequest) {
            aircraft->loadedFlightPath.assign(state->text,
                                              strnlen(state->text, sizeof state->text));
        }
        break;
    default:
        break;
    }
}

} // namespace tavi

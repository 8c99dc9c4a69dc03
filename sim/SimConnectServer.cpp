/*
 * Implements the simulator's side of the SimConnect interface in memory for one client, so a host
 * can drive and inspect it. Each interface call is checked by accepts, written to the call log
 * through record whether it succeeds or not, and on success updates the tables it owns:
 * subscriptions, data definitions, client-to-simulator event names and notification groups.
 * Host-side methods such as systemEvent, loadFlight and pilotEvent turn those tables into binary
 * messages that bytesOf builds and queueMessage stores. Only pump hands the messages to the
 * procedure registered through callDispatch. open must succeed before any other call is accepted,
 * and close drops the dispatcher and every queued message.
 */
#include "sim/SimConnectServer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tavi::sim {

using platform::HResult;
using platform::kResultFail;
using platform::kResultOk;
using platform::RecvId;
using platform::SimConnectHandle;

namespace {

// Takes the message by value so the header fields can be filled without touching the caller's
// copy. The byte vector is exactly sizeof(Message) long, and pump passes that length on as the
// message size.
template <typename Message>
std::vector<unsigned char> bytesOf(Message message, RecvId id) {
    message.size = sizeof(Message);
    message.version = 1;
    message.id = id;
    std::vector<unsigned char> bytes(sizeof(Message));
    std::memcpy(bytes.data(), &message, sizeof(Message));
    return bytes;
}

// Copies at most capacity - 1 characters and always terminates the result. For example, with
// capacity 8 a 10-character path keeps its first 7 characters plus the terminator.
void copyText(char* target, std::size_t capacity, const std::string& text) {
    const std::size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

} // namespace

SimConnectServer::SimConnectServer(VariableWriter writeVariable)
    : writeVariable(std::move(writeVariable)) {}

// All three must hold, so failCalls(true) makes every checked call fail even while the connection
// is open.
bool SimConnectServer::accepts(SimConnectHandle handle) const {
    return open_ && handle == kHandle && !callsFail;
}

// Failed calls are logged too, so calls() shows every attempt in the order it was made.
HResult SimConnectServer::record(std::string call, bool ok) {
    callLog.push_back(std::move(call));
    return ok ? kResultOk : kResultFail;
}

void SimConnectServer::queueMessage(std::vector<unsigned char> bytes) {
    queue.push_back(std::move(bytes));
}

void SimConnectServer::queueEvent(uint32_t groupId, uint32_t eventId, uint32_t data) {
    platform::RecvEvent event{};
    event.groupId = groupId;
    event.eventId = eventId;
    event.data = data;
    queueMessage(bytesOf(event, RecvId::Event));
}

// Names that no client subscribed to are dropped silently. Each subscribed event id gets its own
// message, in ascending id order because the ids are kept in a std::set.
void SimConnectServer::systemEvent(const std::string& name, uint32_t data) {
    const auto found = subscriptions.find(name);
    if (found == subscriptions.end()) {
        return;
    }
    for (uint32_t eventId : found->second) {
        queueEvent(0xFFFFFFFF, eventId, data);
    }
}

// Works like systemEvent, but carries the file path, truncated by copyText to the message's fixed
// buffer.
void SimConnectServer::fileEvent(const std::string& name, const std::string& path) {
    const auto found = subscriptions.find(name);
    if (found == subscriptions.end()) {
        return;
    }
    for (uint32_t eventId : found->second) {
        platform::RecvEventFilename message{};
        message.groupId = 0xFFFFFFFF;
        message.eventId = eventId;
        copyText(message.fileName, sizeof message.fileName, path);
        queueMessage(bytesOf(message, RecvId::EventFilename));
    }
}

void SimConnectServer::saveFlight(const std::string& path) {
    fileEvent("FlightSaved", path);
}

// Every FlightLoaded state request made since the last load is answered once with the path. The
// list is then cleared, so a later load answers nothing until the client asks again.
void SimConnectServer::loadFlight(const std::string& path) {
    fileEvent("FlightLoaded", path);
    for (uint32_t requestId : pendingFlightRequests) {
        platform::RecvSystemState message{};
        message.requestId = requestId;
        copyText(message.text, sizeof message.text, path);
        queueMessage(bytesOf(message, RecvId::SystemState));
    }
    pendingFlightRequests.clear();
}

// Every group holding an event mapped to this simulator event is notified, maskable or not. The
// stable sort keeps groups of equal priority in ascending group-id order, which is the map's
// order. For example, group 5 at priority 1 is notified before group 2 at priority 3. The
// simulator applies the event only when no group masks it.
void SimConnectServer::pilotEvent(const std::string& simEventName, uint32_t data) {
    struct Recipient {
        uint32_t priority;
        uint32_t groupId;
        uint32_t eventId;
    };
    std::vector<Recipient> recipients;
    for (const auto& [groupId, group] : groups) {
        for (const auto& [eventId, maskable] : group.maskableEvents) {
            if (mapsTo(eventId, simEventName)) {
                recipients.push_back({group.priority, groupId, eventId});
            }
        }
    }
    std::stable_sort(
        recipients.begin(), recipients.end(),
        [](const Recipient& a, const Recipient& b) { return a.priority < b.priority; });
    for (const Recipient& recipient : recipients) {
        queueEvent(recipient.groupId, recipient.eventId, data);
    }
    if (!masks(simEventName)) {
        apply(simEventName, data);
    }
}

// Masks only when the event was added as maskable and its group's priority value is at least
// kHighestMaskablePriority.
bool SimConnectServer::masks(const std::string& simEventName) const {
    for (const auto& [groupId, group] : groups) {
        for (const auto& [eventId, maskable] : group.maskableEvents) {
            if (maskable && group.priority >= kHighestMaskablePriority &&
                mapsTo(eventId, simEventName)) {
                return true;
            }
        }
    }
    return false;
}

// An unmapped client event id never matches.
bool SimConnectServer::mapsTo(uint32_t clientEventId, const std::string& simEventName) const {
    const auto mapped = clientEvents.find(clientEventId);
    return mapped != clientEvents.end() && mapped->second == simEventName;
}

void SimConnectServer::queueException(uint32_t exception, uint32_t sendId, uint32_t index) {
    platform::RecvException message{};
    message.exception = exception;
    message.sendId = sendId;
    message.index = index;
    queueMessage(bytesOf(message, RecvId::Exception));
}

// Without a registered dispatcher nothing is delivered and the queue is kept. Each message is
// moved out before it is popped, so a dispatch that queues more messages, for example through
// transmitClientEvent, has them delivered in the same pump. A dispatch that calls close empties
// the queue and clears dispatch, which ends the loop.
int SimConnectServer::pump() {
    int delivered = 0;
    while (dispatch && !queue.empty()) {
        const std::vector<unsigned char> bytes = std::move(queue.front());
        queue.pop_front();
        // The vector's storage comes from operator new, aligned for any of the structures.
        dispatch(reinterpret_cast<const platform::Recv*>(bytes.data()),
                 static_cast<uint32_t>(bytes.size()), dispatchContext);
        ++delivered;
    }
    return delivered;
}

// The callback receives a reference into applied, which stays valid only until the next event is
// recorded.
void SimConnectServer::apply(const std::string& simEventName, uint32_t data) {
    applied.push_back({simEventName, data});
    if (applyEvent) {
        applyEvent(applied.back());
    }
}

// An unknown group reads as priority 0.
uint32_t SimConnectServer::groupPriority(uint32_t groupId) const {
    const auto found = groups.find(groupId);
    return found == groups.end() ? 0 : found->second.priority;
}

// The open flag follows the result, so a failed open also leaves the server closed and hands back
// a zero handle.
HResult SimConnectServer::open(SimConnectHandle* handle, const char* clientName) {
    const bool ok = !openFails;
    open_ = ok;
    if (handle) {
        *handle = ok ? kHandle : 0;
    }
    return record(std::string("Open ") + (clientName ? clientName : ""), ok);
}

// Dropping the dispatcher and the queue means no message from before the close can reach the
// client later. A call with a wrong handle changes nothing.
HResult SimConnectServer::close(SimConnectHandle handle) {
    const bool ok = accepts(handle);
    if (ok) {
        open_ = false;
        dispatch = nullptr;
        queue.clear();
    }
    return record("Close", ok);
}

// Subscribing the same id twice to the same name has no further effect.
HResult SimConnectServer::subscribeToSystemEvent(SimConnectHandle handle, uint32_t eventId,
                                                 const char* systemEventName) {
    const bool ok = accepts(handle) && systemEventName;
    if (ok) {
        subscriptions[systemEventName].insert(eventId);
    }
    return record("SubscribeToSystemEvent " + std::to_string(eventId) + " " +
                      (systemEventName ? systemEventName : ""),
                  ok);
}

// Variables accumulate per definition id in the order added. setDataOnSimObject accepts only
// definitions holding exactly one variable.
HResult SimConnectServer::addToDataDefinition(SimConnectHandle handle, uint32_t defineId,
                                              const char* variableName, const char* unitsName,
                                              int32_t, float, uint32_t) {
    const bool ok = accepts(handle) && variableName;
    if (ok) {
        definitions[defineId].push_back(variableName);
    }
    return record("AddToDataDefinition " + std::to_string(defineId) + " " +
                      (variableName ? variableName : "") + " " + (unitsName ? unitsName : ""),
                  ok);
}

// Only FlightLoaded requests are kept for loadFlight to answer. Other states succeed and are
// logged but never answered.
HResult SimConnectServer::requestSystemState(SimConnectHandle handle, uint32_t requestId,
                                             const char* state) {
    const bool ok = accepts(handle) && state;
    if (ok && std::strcmp(state, "FlightLoaded") == 0) {
        pendingFlightRequests.push_back(requestId);
    }
    return record("RequestSystemState " + std::to_string(requestId) + " " + (state ? state : ""),
                  ok);
}

// Mapping an id again replaces its earlier simulator event name.
HResult SimConnectServer::mapClientEventToSimEvent(SimConnectHandle handle, uint32_t eventId,
                                                   const char* simEventName) {
    const bool ok = accepts(handle) && simEventName;
    if (ok) {
        clientEvents[eventId] = simEventName;
    }
    return record("MapClientEventToSimEvent " + std::to_string(eventId) + " " +
                      (simEventName ? simEventName : ""),
                  ok);
}

// The group is created with priority 0 if it is new. Adding the same event again only updates its
// maskable flag.
HResult SimConnectServer::addClientEventToNotificationGroup(SimConnectHandle handle,
                                                            uint32_t groupId, uint32_t eventId,
                                                            bool maskable) {
    const bool ok = accepts(handle);
    if (ok) {
        groups[groupId].maskableEvents[eventId] = maskable;
    }
    return record("AddClientEventToNotificationGroup " + std::to_string(groupId) + " " +
                      std::to_string(eventId) + (maskable ? " maskable" : ""),
                  ok);
}

// This can create the group before any event is added to it.
HResult SimConnectServer::setNotificationGroupPriority(SimConnectHandle handle, uint32_t groupId,
                                                       uint32_t priority) {
    const bool ok = accepts(handle);
    if (ok) {
        groups[groupId].priority = priority;
    }
    return record("SetNotificationGroupPriority " + std::to_string(groupId) + " " +
                      std::to_string(priority),
                  ok);
}

// This only registers the procedure; messages flow only when the host calls pump.
HResult SimConnectServer::callDispatch(SimConnectHandle handle, platform::DispatchProc proc,
                                       void* context) {
    const bool ok = accepts(handle) && proc;
    if (ok) {
        dispatch = proc;
        dispatchContext = context;
    }
    return record("CallDispatch", ok);
}

// The value is copied with memcpy rather than read through a cast, so the client's buffer need not
// be aligned for a double.
HResult SimConnectServer::setDataOnSimObject(SimConnectHandle handle, uint32_t defineId,
                                             uint32_t objectId, uint32_t, uint32_t,
                                             uint32_t unitSize, const void* data) {
    const auto definition = definitions.find(defineId);
    const bool ok = accepts(handle) && objectId == platform::kUserObject && data &&
                    definition != definitions.end() && definition->second.size() == 1 &&
                    unitSize == sizeof(double);
    if (ok) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        writes.push_back({defineId, definition->second.front(), value});
        writeVariable(definition->second.front(), value);
    }
    return record("SetDataOnSimObject " + std::to_string(defineId), ok);
}

// Without the priority flag, groupOrPriority names a group and its priority becomes the threshold;
// an unknown group gives 0, so every group with a positive priority is notified. Only groups whose
// priority value is strictly greater get the event. For example, a threshold of 1000 reaches a
// group at 2000 but not one at 1000. The simulator applies the event whether or not any group
// masks it.
HResult SimConnectServer::transmitClientEvent(SimConnectHandle handle, uint32_t objectId,
                                              uint32_t eventId, uint32_t data,
                                              uint32_t groupOrPriority, uint32_t flags) {
    const auto mapped = clientEvents.find(eventId);
    const bool ok =
        accepts(handle) && objectId == platform::kUserObject && mapped != clientEvents.end();
    if (ok) {
        // A transmitted event goes on only to groups of lower priority than the one given.
        const bool byPriority = (flags & platform::kEventFlagGroupIsPriority) != 0;
        const uint32_t threshold = byPriority ? groupOrPriority : groupPriority(groupOrPriority);
        for (const auto& [groupId, group] : groups) {
            if (group.priority > threshold && group.maskableEvents.contains(eventId)) {
                queueEvent(groupId, eventId, data);
            }
        }
        apply(mapped->second, data);
    }
    // Sixteen bytes hold "0x", the eight hex digits of a 32-bit value and the terminator.
    char flagsText[16];
    std::snprintf(flagsText, sizeof flagsText, "0x%X", flags);
    return record("TransmitClientEvent " + std::to_string(eventId) + " " + std::to_string(data) +
                      " " + std::to_string(groupOrPriority) + " " + flagsText,
                  ok);
}

// Requests are only recorded for the host to read; no observation message is queued.
HResult SimConnectServer::weatherRequestInterpolatedObservation(SimConnectHandle handle,
                                                                uint32_t requestId, float latitude,
                                                                float longitude, float altitude) {
    const bool ok = accepts(handle);
    if (ok) {
        weather.push_back({requestId, latitude, longitude, altitude});
    }
    return record("WeatherRequestInterpolatedObservation " + std::to_string(requestId), ok);
}

} // namespace tavi::sim

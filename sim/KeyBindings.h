#pragma once

#include "platform/host/VirtualKeys.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace tavi::sim {

// What a key the module passes on does to the aircraft.
enum class PilotAction {
    kElevatorNoseDown,
    kElevatorNoseUp,
    kAileronsLeft,
    kAileronsRight,
    kRudderLeft,
    kRudderRight,
    kCentreAileronsAndRudder,
    kTrimNoseDown,
    kTrimNoseUp,
    kBrakes,
    kGear,
    kAutopilotOff,
    kFlapsUp,
    kFlapsNotchUp,
    kFlapsNotchDown,
    kFlapsFull,
    kSpeedBrakes,
    kPause,
};

// One key of the simulator's own keyboard assignments, with the name and the meaning that
// `--help` and the README's key table give it.
struct KeyBinding {
    uint32_t virtualKey;
    PilotAction action;
    const char* key;
    const char* control;
};

// The keys as the common simulators assign them; a held key repeats as the keyboard repeats it.
// The README's key table lists these rows in this order.
inline constexpr KeyBinding kKeyBindings[] = {
    {vkPad(8), PilotAction::kElevatorNoseDown, "keypad 8", "elevator nose down, a step a press"},
    {vkPad(2), PilotAction::kElevatorNoseUp, "keypad 2", "elevator nose up, a step a press"},
    {vkPad(4), PilotAction::kAileronsLeft, "keypad 4", "ailerons left, a step a press"},
    {vkPad(6), PilotAction::kAileronsRight, "keypad 6", "ailerons right, a step a press"},
    {vkPad(0), PilotAction::kRudderLeft, "keypad 0", "rudder left, a step a press"},
    {kVkPadDecimal, PilotAction::kRudderRight, "keypad .", "rudder right, a step a press"},
    {vkPad(5), PilotAction::kCentreAileronsAndRudder, "keypad 5", "ailerons and rudder centred"},
    {vkPad(7), PilotAction::kTrimNoseDown, "keypad 7", "pitch trim nose down, 0.2 unit a press"},
    {vkPad(1), PilotAction::kTrimNoseUp, "keypad 1", "pitch trim nose up, 0.2 unit a press"},
    {kVkPeriod, PilotAction::kBrakes, ". (period)",
     "both wheel brakes while held; Ctrl+. the parking brake"},
    {vkLetter('G'), PilotAction::kGear, "G", "gear up / down"},
    {vkLetter('Z'), PilotAction::kAutopilotOff, "Z",
     "autopilot off (the simulator's AP_MASTER_OFF): the quick disconnect, which disengages the "
     "autopilot and stops the stick pusher"},
    {kVkF5, PilotAction::kFlapsUp, "F5", "flaps up"},
    {kVkF6, PilotAction::kFlapsNotchUp, "F6", "flaps a notch up"},
    {kVkF7, PilotAction::kFlapsNotchDown, "F7", "flaps a notch down"},
    {kVkF8, PilotAction::kFlapsFull, "F8", "flaps fully down"},
    {kVkSlash, PilotAction::kSpeedBrakes, "/", "speed brakes out / in"},
    {kVkPause, PilotAction::kPause, "Pause",
     "simulation paused / resumed in the windows: the aircraft and the clock stand still"},
};

// Each key does one thing: a key bound twice would act on its first row alone.
constexpr bool eachKeyBoundOnce() {
    for (std::size_t i = 0; i < std::size(kKeyBindings); ++i) {
        for (std::size_t j = i + 1; j < std::size(kKeyBindings); ++j) {
            if (kKeyBindings[i].virtualKey == kKeyBindings[j].virtualKey) {
                return false;
            }
        }
    }
    return true;
}
static_assert(eachKeyBoundOnce(), "a key is bound twice in the key table");

// The binding of a virtual key, or nothing when the key has none.
constexpr const KeyBinding* keyBinding(uint32_t virtualKey) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.virtualKey == virtualKey) {
            return &binding;
        }
    }
    return nullptr;
}

} // namespace tavi::sim

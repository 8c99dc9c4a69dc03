// The keyboard hook on the simulator's thread and the joystick poll.
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/PanelWindows.h"

namespace tavi {

namespace {

constexpr uint32_t kTabKey = 9;
constexpr uint32_t kGuiModesHoldingKeys = platform::kGuiInMoveSize | platform::kGuiInMenuMode |
                                          platform::kGuiSystemMenuMode |
                                          platform::kGuiPopupMenuMode;

// Keys stay with the simulator while one of its dialogs or menus is open.
bool keysHeldBack(Aircraft& aircraft) {
    platform::HostServices& host = hostServices();
    const platform::GuiThreadInfo gui = host.guiThreadInfo(aircraft.simThreadId);
    // Keys are held back when the simulator window's last active popup is another window, or when
    // that window is active and in a move, size or menu mode.
    const bool heldBack =
        host.lastActivePopup(aircraft.simWindow) != aircraft.simWindow ||
        (gui.activeWindow == aircraft.simWindow && (gui.flags & kGuiModesHoldingKeys) != 0);
    if (heldBack) {
        // The window handle is looked up again by class each time keys are held back.
        aircraft.simWindow = host.findWindowByClass("FS98MAIN");
    }
    return heldBack;
}

bool offerKey(Aircraft& aircraft, uint32_t virtualKey) {
    // The FMS is offered the key first, but only while the CDU window is open. The other systems
    // follow in slot order, and the first one that takes the key ends the offer.
    System* fms = aircraft.system(Aircraft::kFmsSlot);
    if (fms && panelServices().isPanelWindowOpen(kCduWindow) &&
        fms->handleKey(aircraft, virtualKey, aircraft.shiftDown, aircraft.ctrlDown)) {
        return true;
    }
    for (System* system : aircraft.systems) {
        if (system && system != fms &&
            system->handleKey(aircraft, virtualKey, aircraft.shiftDown, aircraft.ctrlDown)) {
            return true;
        }
    }
    return false;
}

} // namespace

intptr_t keyboardHookProc(int32_t code, uint32_t virtualKey, uint32_t keyFlags) {
    Aircraft* aircraft = theAircraft;
    platform::HostServices& host = hostServices();
    // With no aircraft, the next hook is called with a zero handle.
    const platform::HookHandle hook = aircraft ? aircraft->keyboardHook : 0;
    auto passOn = [&] {
        return host.callNextHook(hook, code, virtualKey, keyFlags);
    };
    if (!aircraft) {
        return passOn();
    }
    // This runs before the code check, so the window refresh happens on every call that has an
    // aircraft.
    const bool heldBack = keysHeldBack(*aircraft);
    if (code < 0 || heldBack) {
        return passOn();
    }
    aircraft->altDown = (keyFlags & platform::kKeyFlagAlt) != 0;
    const bool down = (keyFlags & platform::kKeyFlagUp) == 0;
    // Tab, Shift and Control are tracked on both press and release and always passed on; they are
    // never offered to systems.
    switch (virtualKey) {
    case kTabKey:
        aircraft->tabDown = down;
        return passOn();
    case kVkShift:
        aircraft->shiftDown = down;
        return passOn();
    case kVkControl:
        aircraft->ctrlDown = down;
        return passOn();
    default:
        break;
    }
    // Only key presses are offered. Returning 1 keeps a taken key from the simulator, and releases
    // are always passed on.
    if (down && offerKey(*aircraft, virtualKey)) {
        return 1;
    }
    return passOn();
}

// A joystick that is missing is marked absent but keeps its last buttons value.
void Aircraft::pollJoysticks() {
    for (int n = 0; n < kJoystickCount; ++n) {
        const std::optional<uint32_t> buttons = hostServices().joystickButtons(n);
        joystickPresent[static_cast<std::size_t>(n)] = buttons.has_value();
        if (buttons) {
            joysticks[static_cast<std::size_t>(n)].buttons = *buttons;
        }
    }
}

} // namespace tavi

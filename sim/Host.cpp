/*
 * Stands in for the host process behind HostServices, so a test bed can drive what the module
 * sees. The test sets the clock, windows, dialogs and joysticks, and it fires timers and sends
 * keys. The module reaches the same state through the overrides. Keys pass down the hooks vector,
 * newest first, through each hook's callNextHook. A key that gets past the last hook is recorded
 * in keysToSimulator, and key() reports whether that happened. Joysticks the test has not set fall
 * back to the machine's devices only after useMachineJoysticks.
 */
#include "sim/Host.h"

#include <algorithm>
#include <cstring>

namespace tavi::sim {

Host::Host(std::string executablePath) : executable(std::move(executablePath)) {}

void Host::advanceTickCount(uint32_t ms) {
    tickCount += ms;
    // Only after playSoundsInSimulatedTime does the clock also drive the loopback device;
    // otherwise only the count moves, wrapping as unsigned arithmetic does.
    if (simulatedTimeSound) {
        simulatedTimeSound->wait(ms);
    }
}

void Host::playSoundsInSimulatedTime() {
    simulatedTimeSound = platform::audio::LoopbackAudioDevice::openUnheard();
}

std::shared_ptr<platform::audio::AudioDevice>
Host::openSoundOutput(platform::audio::AudioResult& result) {
    // Once simulated-time sound is chosen, every caller shares that one loopback device.
    if (simulatedTimeSound) {
        result = platform::audio::kAudioOk;
        return simulatedTimeSound;
    }
    // The machine's sound output stays open for the process, as a simulator keeps its one device
    // while modules come and go: the sound library takes tens of milliseconds to make a context.
    static std::shared_ptr<platform::audio::AudioDevice> machineOutput;
    if (machineOutput) {
        result = platform::audio::kAudioOk;
        return machineOutput;
    }
    // The static is shared by every Host in the process. If the open leaves it empty, the next
    // call tries again.
    machineOutput = platform::audio::openOutputDevice(result);
    return machineOutput;
}

void Host::setFlightSetting(std::string section, std::string key, std::string value) {
    settings.push_back({std::move(section), std::move(key), std::move(value)});
}

void Host::setLoadedModule(std::string fileName, std::string path) {
    loadedModules[std::move(fileName)] = std::move(path);
}

void Host::fireTimers() {
    // A timer procedure may kill timers: fire a copy.
    const auto current = timers;
    // Timers killed by an earlier procedure are skipped by the contains check. Timers set during
    // the loop are not in the copy and first fire on the next call.
    for (const auto& [id, proc] : current) {
        if (timers.contains(id)) {
            proc();
        }
    }
}

bool Host::key(uint32_t virtualKey, bool down, bool alt, bool repeat) {
    uint32_t flags = 0;
    if (alt) {
        flags |= platform::kKeyFlagAlt;
    }
    if (repeat) {
        flags |= platform::kKeyFlagRepeat;
    }
    if (!down) {
        flags |= platform::kKeyFlagUp;
    }
    const std::size_t reachedBefore = keysToSimulator.size();
    // The chain starts with the newest hook, and each hook's return value is ignored. With no
    // hooks the key goes straight to the simulator and key() returns false.
    runHooksFrom(0, 0, virtualKey, flags);
    return keysToSimulator.size() == reachedBefore;
}

Host::Joystick* Host::injected(int32_t joystick) {
    // Only indexes 0 to 15 of the joysticks array exist; anything else gives null, so the setters
    // ignore it.
    if (joystick < 0 || static_cast<std::size_t>(joystick) >= joysticks.size()) {
        return nullptr;
    }
    return &joysticks[static_cast<std::size_t>(joystick)];
}

void Host::setJoystick(int32_t joystick, bool present, uint32_t buttons) {
    if (Joystick* stick = injected(joystick)) {
        *stick = {true, present, buttons, {}};
    }
}

void Host::setJoystickAxis(int32_t joystick, int axis, int16_t value) {
    Joystick* stick = injected(joystick);
    if (!stick || axis < 0 || axis >= platform::JoystickReader::kAxisCount) {
        return;
    }
    // A stick that was never set or was marked absent starts over as present with no buttons and
    // centred axes, so moving an axis makes the stick appear.
    if (!stick->set || !stick->present) {
        *stick = {true, true, 0, {}};
    }
    stick->axes[static_cast<std::size_t>(axis)] = value;
}

std::string Host::loadedModulePath(const char* fileName) {
    const auto found = loadedModules.find(fileName ? fileName : "");
    return found == loadedModules.end() ? std::string() : found->second;
}

// The period is ignored: timers run only when fireTimers is called. Ids start at 1 and only grow,
// so a killed id is never reused.
platform::TimerId Host::setTimer(uint32_t, platform::TimerProc proc) {
    const platform::TimerId id = nextTimer++;
    timers[id] = proc;
    return id;
}

void Host::killTimer(platform::TimerId timer) {
    timers.erase(timer);
}

platform::WindowHandle Host::findWindowByClass(const char* className) {
    // Any other class name, or null, finds no window, which is 0.
    return className && std::strcmp(className, "FS98MAIN") == 0 ? kMainWindow : 0;
}

platform::ThreadId Host::windowThread(platform::WindowHandle window) {
    return window == kMainWindow ? kMainThread : 0;
}

platform::GuiThreadInfo Host::guiThreadInfo(platform::ThreadId thread) {
    if (thread != kMainThread) {
        return {};
    }
    return {dialogOpen ? kDialogWindow : kMainWindow, guiFlags};
}

platform::WindowHandle Host::lastActivePopup(platform::WindowHandle window) {
    return dialogOpen && window == kMainWindow ? kDialogWindow : window;
}

platform::HookHandle Host::installKeyboardHook(platform::KeyboardHookProc proc,
                                               platform::ThreadId thread) {
    // A failNextHookInstall request is used up by the next failing call, whatever made it fail.
    if (hookInstallFails || thread != kMainThread || !proc) {
        hookInstallFails = false;
        return 0;
    }
    const platform::HookHandle handle = nextHook++;
    // The hook installed last runs first.
    hooks.insert(hooks.begin(), {handle, proc});
    return handle;
}

void Host::removeKeyboardHook(platform::HookHandle hook) {
    std::erase_if(hooks, [hook](const auto& entry) { return entry.first == hook; });
}

intptr_t Host::callNextHook(platform::HookHandle hook, int32_t code, uint32_t virtualKey,
                            uint32_t keyFlags) {
    const auto self = std::find_if(hooks.begin(), hooks.end(),
                                   [hook](const auto& entry) { return entry.first == hook; });
    // An unknown handle points past the end, so the key goes to the simulator. With hooks [C, B,
    // A], where A came first, C's call resumes at B.
    const std::size_t next = self == hooks.end() ? hooks.size() : self - hooks.begin() + 1;
    return runHooksFrom(next, code, virtualKey, keyFlags);
}

intptr_t Host::runHooksFrom(std::size_t position, int32_t code, uint32_t virtualKey,
                            uint32_t keyFlags) {
    // Past the last hook the key is recorded as reaching the simulator, and 0 is returned.
    if (position < hooks.size()) {
        return hooks[position].second(code, virtualKey, keyFlags);
    }
    keysToSimulator.push_back({virtualKey, keyFlags});
    return 0;
}

std::optional<uint32_t> Host::joystickButtons(int32_t joystick) {
    const Joystick* stick = injected(joystick);
    if (!stick) {
        return std::nullopt;
    }
    if (!stick->set) {
        // Without useMachineJoysticks, an unset stick reads as absent.
        return machineJoysticks ? machineJoysticks->buttons(joystick) : std::nullopt;
    }
    return stick->present ? std::optional<uint32_t>(stick->buttons) : std::nullopt;
}

std::optional<platform::JoystickReader::Axes> Host::joystickAxes(int32_t joystick) {
    const Joystick* stick = injected(joystick);
    if (!stick) {
        return std::nullopt;
    }
    if (!stick->set) {
        return machineJoysticks ? machineJoysticks->axes(joystick) : std::nullopt;
    }
    return stick->present ? std::optional(stick->axes) : std::nullopt;
}

} // namespace tavi::sim

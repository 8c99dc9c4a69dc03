/*
 * Stands in for the host services a module imports during a test. The constructor walks the import
 * table and points each host-services entry at this object, and the destructor puts back the table
 * it saved. Apart from the executable path, the window passed to lastActivePopup and the sound
 * output, each service answers with zero, empty or nothing.
 */
#pragma once

#include "core/Imports.h"
#include "platform/audio/OpenAlDevice.h"

#include <string>

namespace tavi::test {

// Host services that name a simulator executable and know nothing else; installed in the
// module's import table for the life of the object.
class ExecutableHost final : public platform::HostServices {
public:
    explicit ExecutableHost(std::string executable) : executable(std::move(executable)) {
        // The walk stops at the first entry whose id is 0, so the table must end with such an
        // entry.
        for (platform::ImportEntry* entry = ImportTable; entry->id != 0; ++entry) {
            if (entry->id == platform::kHostServicesImport) {
                slot = entry;
                previous = entry->table;
                entry->table = this;
            }
        }
    }
    ~ExecutableHost() override {
        // When the constructor found no host-services entry, the table was never changed and
        // nothing is put back.
        if (slot) {
            slot->table = previous;
        }
    }
    // Copies are deleted so that only one object restores the saved table.
    ExecutableHost(const ExecutableHost&) = delete;
    ExecutableHost& operator=(const ExecutableHost&) = delete;

    uint32_t tickCountMs() override { return 0; }
    std::string loadedModulePath(const char*) override { return {}; }
    std::string executablePath() override { return executable; }
    platform::TimerId setTimer(uint32_t, platform::TimerProc) override { return 0; }
    void killTimer(platform::TimerId) override {}
    platform::WindowHandle findWindowByClass(const char*) override { return 0; }
    platform::ThreadId windowThread(platform::WindowHandle) override { return 0; }
    platform::GuiThreadInfo guiThreadInfo(platform::ThreadId) override { return {}; }
    // The window comes back unchanged, as though it had no popup.
    platform::WindowHandle lastActivePopup(platform::WindowHandle window) override {
        return window;
    }
    platform::HookHandle installKeyboardHook(platform::KeyboardHookProc,
                                             platform::ThreadId) override {
        return 0;
    }
    void removeKeyboardHook(platform::HookHandle) override {}
    intptr_t callNextHook(platform::HookHandle, int32_t, uint32_t, uint32_t) override { return 0; }
    std::optional<uint32_t> joystickButtons(int32_t) override { return std::nullopt; }
    std::shared_ptr<platform::audio::AudioDevice>
    openSoundOutput(platform::audio::AudioResult& result) override {
        // The result is filled in by openOutputDevice, so the caller sees the device's own status.
        return platform::audio::openOutputDevice(result);
    }
    std::vector<platform::FlightSetting> flightSettings() override { return {}; }

private:
    std::string executable;
    // Stays null until the constructor finds the host-services entry.
    platform::ImportEntry* slot = nullptr;
    // The table that entry held before this object took its place.
    void* previous = nullptr;
};

} // namespace tavi::test

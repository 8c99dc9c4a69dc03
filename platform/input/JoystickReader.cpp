/*
 * Reads Linux joystick devices without blocking: poll opens a device lazily through open, drains
 * every pending js_event into that Device's button mask and axis array, and closes it on any read
 * error other than EAGAIN. open spaces out retries for absent devices with callsUntilLook, and
 * close resets the state and restarts that countdown. buttons and axes just return poll's result.
 */
#include "platform/input/JoystickReader.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

namespace tavi::platform {

JoystickReader::JoystickReader(std::string deviceFolder) : deviceFolder(std::move(deviceFolder)) {}

JoystickReader::~JoystickReader() {
    for (Device& device : devices) {
        close(device);
    }
}

bool JoystickReader::open(int joystick) {
    // Unchecked index: poll checks the range before calling open.
    Device& device = devices[static_cast<std::size_t>(joystick)];
    if (device.fd >= 0) {
        return true;
    }
    // After a failed open callsUntilLook is 89, so the next 89 calls return false at once and the
    // 90th tries the device again.
    if (device.callsUntilLook > 0) {
        --device.callsUntilLook;
        return false;
    }
    const std::string path = deviceFolder + "/js" + std::to_string(joystick);
    device.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Cleared on every attempt, so a reopened joystick starts with no buttons held and centred
    // axes.
    device.buttons = 0;
    device.axes = {};
    if (device.fd < 0) {
        device.callsUntilLook = kCallsBetweenLooks - 1;
    }
    return device.fd >= 0;
}

void JoystickReader::close(Device& device) {
    if (device.fd >= 0) {
        ::close(device.fd);
    }
    device.fd = -1;
    device.callsUntilLook = kCallsBetweenLooks - 1;
    device.buttons = 0;
    device.axes = {};
}

JoystickReader::Device* JoystickReader::poll(int joystick) {
    if (joystick < 0 || joystick >= kJoystickCount || !open(joystick)) {
        return nullptr;
    }
    Device& device = devices[static_cast<std::size_t>(joystick)];
    js_event event{};
    ssize_t got = 0;
    while ((got = ::read(device.fd, &event, sizeof event)) == sizeof event) {
        // Removing JS_EVENT_INIT applies the state events sent just after opening the same way as
        // live ones.
        const unsigned type = event.type & ~JS_EVENT_INIT;
        // Numbers of 32 and above are dropped so the shift stays within the 32-bit mask.
        if (type == JS_EVENT_BUTTON && event.number < 32) {
            const uint32_t bit = 1u << event.number;
            device.buttons = event.value ? device.buttons | bit : device.buttons & ~bit;
        } else if (type == JS_EVENT_AXIS && event.number < kAxisCount) {
            device.axes[event.number] = event.value;
        }
    }
    if (got < 0 && errno != EAGAIN) {
        // Unplugged: the joystick reads as absent until it comes back.
        close(device);
        return nullptr;
    }
    return &device;
}

std::optional<uint32_t> JoystickReader::buttons(int joystick) {
    const Device* device = poll(joystick);
    return device ? std::optional<uint32_t>(device->buttons) : std::nullopt;
}

std::optional<JoystickReader::Axes> JoystickReader::axes(int joystick) {
    const Device* device = poll(joystick);
    return device ? std::optional<Axes>(device->axes) : std::nullopt;
}

} // namespace tavi::platform

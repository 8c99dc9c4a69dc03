#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tavi::platform {

// The buttons and axes of the machine's joysticks through the Linux joystick devices
// (/dev/input/jsN). Each call reads the events that arrived since the last one; it never blocks.
class JoystickReader {
public:
    static constexpr int kJoystickCount = 8;
    static constexpr int kAxisCount = 8;
    // An absent joystick is looked for again once in this many calls for it (5 s when asked
    // once a frame at 18 frames a second): one plugged in shows within seconds, and the devices
    // are not opened every frame.
    static constexpr int kCallsBetweenLooks = 90;
    // An axis reads -32767..32767, 0 centred, as the joystick interface reports it.
    using Axes = std::array<int16_t, kAxisCount>;

    explicit JoystickReader(std::string deviceFolder = "/dev/input");
    ~JoystickReader();
    JoystickReader(const JoystickReader&) = delete;
    JoystickReader& operator=(const JoystickReader&) = delete;

    // Bit b is set while button b + 1 is held; nothing when the joystick is absent.
    std::optional<uint32_t> buttons(int joystick);
    // Where the first axes stand; nothing when the joystick is absent.
    std::optional<Axes> axes(int joystick);

private:
    struct Device {
        int fd = -1;
        // Calls left before an absent device is looked for again.
        int callsUntilLook = 0;
        uint32_t buttons = 0;
        Axes axes{};
    };

    // Reads what arrived; null when the joystick is absent or was unplugged.
    Device* poll(int joystick);
    bool open(int joystick);
    void close(Device& device);

    std::string deviceFolder;
    std::array<Device, kJoystickCount> devices{};
};

} // namespace tavi::platform

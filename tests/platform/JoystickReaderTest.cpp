#include "platform/input/JoystickReader.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <linux/joystick.h>

namespace tavi::test {
namespace {

std::string eventBytes(std::initializer_list<js_event> events) {
    std::string bytes;
    for (const js_event& event : events) {
        bytes.append(reinterpret_cast<const char*>(&event), sizeof event);
    }
    return bytes;
}

TEST(JoystickReaderTest, ButtonEventsBuildTheMaskAndMissingDevicesAreAbsent) {
    TempFolder devices;
    devices.write("js2", eventBytes({{0, 1, JS_EVENT_BUTTON | JS_EVENT_INIT, 0},
                                     {10, 1, JS_EVENT_BUTTON, 3},
                                     {20, 300, JS_EVENT_AXIS, 3},
                                     {30, 1, JS_EVENT_BUTTON, 5},
                                     {40, 0, JS_EVENT_BUTTON, 5},
                                     {50, 1, JS_EVENT_BUTTON, 40}}));
    platform::JoystickReader reader(devices.path().string());
    EXPECT_EQ(reader.buttons(2), std::optional<uint32_t>(0x9u));
    EXPECT_EQ(reader.buttons(0), std::nullopt);
    EXPECT_EQ(reader.buttons(8), std::nullopt);
    EXPECT_EQ(reader.buttons(-1), std::nullopt);
}

// The axes keep the last value each reported, the initial state included; an axis past the
// first eight is left out, and a button's event moves no axis.
TEST(JoystickReaderTest, AxisEventsKeepEachAxisLastValue) {
    TempFolder devices;
    devices.write("js0", eventBytes({{0, -32767, JS_EVENT_AXIS | JS_EVENT_INIT, 3},
                                     {10, 1200, JS_EVENT_AXIS, 1},
                                     {20, -9000, JS_EVENT_AXIS, 1},
                                     {30, 32767, JS_EVENT_AXIS, 0},
                                     {40, 500, JS_EVENT_AXIS, 12},
                                     {50, 1, JS_EVENT_BUTTON, 2}}));
    platform::JoystickReader reader(devices.path().string());
    const std::optional<platform::JoystickReader::Axes> axes = reader.axes(0);
    ASSERT_TRUE(axes);
    EXPECT_EQ(*axes, (platform::JoystickReader::Axes{32767, -9000, 0, -32767, 0, 0, 0, 0}));
    EXPECT_EQ(reader.buttons(0), std::optional<uint32_t>(0x4u));
    EXPECT_EQ(reader.axes(1), std::nullopt);
}

// An absent joystick is looked for once in a number of calls, not at every call: one plugged in
// reads as present at the next look.
TEST(JoystickReaderTest, AnAbsentJoystickIsLookedForAgainOnlyNowAndThen) {
    TempFolder devices;
    platform::JoystickReader reader(devices.path().string());
    EXPECT_EQ(reader.buttons(1), std::nullopt);
    devices.write("js1", eventBytes({{0, 1, JS_EVENT_BUTTON | JS_EVENT_INIT, 2}}));
    for (int call = 1; call < platform::JoystickReader::kCallsBetweenLooks; ++call) {
        ASSERT_EQ(reader.buttons(1), std::nullopt) << "looked for again at call " << call;
    }
    EXPECT_EQ(reader.buttons(1), std::optional<uint32_t>(0x4u));
}

} // namespace
} // namespace tavi::test

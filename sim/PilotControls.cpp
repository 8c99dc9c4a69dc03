#include "sim/PilotControls.h"

#include "platform/host/HostServices.h"
#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelTokens.h"
#include "sim/SimVariables.h"
#include "sim/Simulator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tavi::sim {

namespace {

constexpr char kRudderAxisEvent[] = "AXIS_RUDDER_SET";
constexpr char kElevatorAxisEvent[] = "AXIS_ELEVATOR_SET";
constexpr char kAileronsAxisEvent[] = "AXIS_AILERONS_SET";

uint32_t eventValue(double value) {
    return static_cast<uint32_t>(
        static_cast<int32_t>(std::lround(std::clamp(value, -kFullTravel, kFullTravel))));
}

uint32_t numpad(int digit) {
    return kVkPad0 + static_cast<uint32_t>(digit);
}

} // namespace

void PilotControls::update() {
    const std::vector<KeyStroke>& keys = simulator.host.keysReachingSimulator();
    for (; keysTaken < keys.size(); ++keysTaken) {
        const KeyStroke& stroke = keys[keysTaken];
        if ((stroke.keyFlags & platform::kKeyFlagUp) != 0) {
            release(stroke.virtualKey);
        } else {
            press(stroke.virtualKey, (stroke.keyFlags & platform::kKeyFlagRepeat) != 0);
        }
    }
    readJoystick();
}

void PilotControls::press(uint32_t virtualKey, bool repeat) {
    if (virtualKey == kVkControl) {
        controlHeld = true;
        return;
    }
    if (virtualKey == kVkPeriod) {
        if (controlHeld) {
            if (!repeat) {
                simulator.pilotKeyEvent(kParkingBrakeEvent);
            }
        } else {
            simulator.flight.setBrakes(1.0, 1.0);
        }
        return;
    }
    if (virtualKey >= numpad(0) && virtualKey <= kVkPadDecimal) {
        pressSurfaceKey(virtualKey);
        return;
    }
    if (repeat) {
        return;
    }
    Panel& panel = simulator.panel;
    switch (virtualKey) {
    case vkLetter('G'):
        simulator.pilotKeyEvent(kGearToggleEvent);
        break;
    case vkLetter('Z'):
        simulator.pilotKeyEvent(kSimAutopilotMasterOffEvent);
        break;
    case kVkF5:
        simulator.pilotKeyEvent(kFlapsSetEvent, 0);
        break;
    case kVkF5 + 1:
        simulator.pilotKeyEvent(kFlapsDecrementEvent);
        break;
    case kVkF5 + 2:
        simulator.pilotKeyEvent(kFlapsIncrementEvent);
        break;
    case kVkF5 + 3:
        simulator.pilotKeyEvent(kFlapsSetEvent, static_cast<uint32_t>(kFullTravel));
        break;
    case kVkSlash:
        simulator.pilotKeyEvent(panel.token(kSpoilerPositionToken) > 0.0 ? kSpoilersOffEvent
                                                                         : kSpoilersOnEvent);
        break;
    default:
        break;
    }
}

// The surfaces move from where they stand, whoever put them there; the elevator and aileron
// events carry the negated position of their tokens.
void PilotControls::pressSurfaceKey(uint32_t virtualKey) {
    const Panel& panel = simulator.panel;
    const double elevator = -panel.token(kElevatorToken);
    const double aileron = -panel.token(kAileronToken);
    const double trim = panel.token(kElevatorTrimToken);
    const double rudder = panel.token(kRudderToken);
    if (virtualKey == numpad(8) || virtualKey == numpad(2)) {
        const double step = virtualKey == numpad(8) ? kSurfaceStep : -kSurfaceStep;
        simulator.pilotKeyEvent(kElevatorSetEvent, eventValue(elevator + step));
    } else if (virtualKey == numpad(4) || virtualKey == numpad(6)) {
        const double step = virtualKey == numpad(4) ? kSurfaceStep : -kSurfaceStep;
        simulator.pilotKeyEvent(kAileronSetEvent, eventValue(aileron + step));
    } else if (virtualKey == numpad(7) || virtualKey == numpad(1)) {
        const double step = virtualKey == numpad(1) ? kTrimStep : -kTrimStep;
        simulator.pilotKeyEvent(kElevatorTrimSetEvent, eventValue(trim + step));
    } else if (virtualKey == numpad(0) || virtualKey == kVkPadDecimal) {
        setRudder(rudder + (virtualKey == kVkPadDecimal ? kSurfaceStep : -kSurfaceStep));
    } else if (virtualKey == numpad(5)) {
        simulator.pilotKeyEvent(kAileronSetEvent, 0);
        setRudder(0.0);
    }
}

void PilotControls::release(uint32_t virtualKey) {
    if (virtualKey == kVkControl) {
        controlHeld = false;
    } else if (virtualKey == kVkPeriod) {
        simulator.flight.setBrakes(0.0, 0.0);
    }
}

void PilotControls::setRudder(double value) {
    simulator.pilotEvent(kRudderAxisEvent, static_cast<int32_t>(eventValue(value)));
}

void PilotControls::readJoystick() {
    const std::optional<platform::JoystickReader::Axes> axes = simulator.host.joystickAxes(0);
    if (!axes) {
        lastAxes.reset();
        return;
    }
    const auto moved = [&](int axis) {
        const auto index = static_cast<std::size_t>(axis);
        return !lastAxes || (*lastAxes)[index] != (*axes)[index];
    };
    const auto half = [&](int axis) {
        return static_cast<int32_t>((*axes)[static_cast<std::size_t>(axis)] / 2);
    };
    if (moved(kElevatorAxis)) {
        simulator.pilotEvent(kElevatorAxisEvent, -half(kElevatorAxis));
    }
    if (moved(kAileronAxis)) {
        simulator.pilotEvent(kAileronsAxisEvent, -half(kAileronAxis));
    }
    if (moved(kRudderAxis)) {
        simulator.pilotEvent(kRudderAxisEvent, half(kRudderAxis));
    }
    if (moved(kThrottleAxis)) {
        setThrustLevers((*axes)[static_cast<std::size_t>(kThrottleAxis)]);
    }
    lastAxes = axes;
}

// The throttle moves both thrust levers, as the quadrant's levers are moved.
void PilotControls::setThrustLevers(int16_t axis) {
    const double forward = (kJoystickAxisFull - axis) / (2.0 * kJoystickAxisFull);
    const double angle = kForwardIdleDegrees +
                         std::clamp(forward, 0.0, 1.0) * (kLeverStopDegrees - kForwardIdleDegrees);
    for (const char* lever : kThrustLevers) {
        simulator.panel.setNamedVariable(lever, angle);
        simulator.panel.setNamedVariable(std::string(lever) + kLeverMovedSuffix, 1.0);
    }
}

} // namespace tavi::sim

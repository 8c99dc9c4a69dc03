/*
 * Runs the two attitude and heading units each frame and keeps each side's power and sensor
 * validity. update caches the air-data and electric pointers and the on-ground flag, refreshes
 * both units and paces the gyro event. updatePower feeds the avionics master switches into
 * updateValidity, whose heading checks use each unit's last update, then moves each side's
 * unpowered flag.
 */
#include "avionics/Ahrs.h"

#include "airframe/Electric.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "platform/panel/KeyEvents.h"

#include <cmath>

namespace tavi {

namespace {

// Each side whose avionics master is on adds this to its own essential bus.
constexpr float kUnitLoadAmps = 5.0f;
constexpr double kGyroResetTicks = 100.0;

// A missing electric network reads as the switch being off.
bool master1On(const Electric* electric) {
    return electric && electric->avionicsMaster1();
}

bool master2On(const Electric* electric) {
    return electric && electric->avionicsMaster2();
}

} // namespace

void Ahrs::update(Aircraft& aircraft) {
    adc = aircraft.adc();
    electric = aircraft.electric();
    onGround = aircraft.tokens.isOn(kOnGroundToken);
    readUnit(1).update(aircraft);
    readUnit(2).update(aircraft);
    sendGyroEvent(aircraft);
    if (aircraft.simTimeMs != 0) {
        started = true;
    }
}

// While panel token 85 is non-zero, the gyro event goes to the simulator once every 100 ticks of
// 1/18 s, not in every frame.
void Ahrs::sendGyroEvent(const Aircraft& aircraft) const {
    if (!aircraft.tokens.isOn(kGyroToken)) {
        return;
    }
    // With the tick value at 200 the remainder is 0 and the event goes; at 250 it is 50 and
    // nothing is sent.
    if (std::fmod(aircraft.tokens.value(kTickToken), kGyroResetTicks) == 0.0) {
        panelServices().sendKeyEvent(kGyroEvent, 0);
    }
}

void Ahrs::addElectricLoad(Aircraft& aircraft, BusLoads& loads) {
    const Electric* network = aircraft.electric();
    if (master1On(network)) {
        loads[Electric::kEssentialBus1] += kUnitLoadAmps;
    }
    if (master2On(network)) {
        loads[Electric::kEssentialBus2] += kUnitLoadAmps;
    }
}

void Ahrs::updateValidity(uint32_t now, bool master1On, bool master2On) {
    // What set returns decides whether the invalid-since times and frozen headings are taken; a
    // heading side fails on its master switch or on its own unit's unreadable heading.
    const bool attitude1Lost = attitudeSide1_.set(!master1On);
    const bool heading1Lost = headingSide1_.set(!master1On || unit1.headingUnreadable());
    const bool attitude2Lost = attitudeSide2_.set(!master2On);
    const bool heading2Lost = headingSide2_.set(!master2On || unit2.headingUnreadable());
    if (attitude1Lost || attitude2Lost) {
        attitudeInvalidSince_ = now;
    }
    if (heading1Lost || heading2Lost) {
        headingInvalidSince_ = now;
    }
    if (heading1Lost) {
        frozenHeading1_ = unit1.heading;
    }
    // Side 2 holds its own unit's last heading: unit 1's would show side 1's reading under
    // side 2's failure.
    if (heading2Lost) {
        frozenHeading2_ = unit2.heading;
    }
}

void Ahrs::updatePower(Aircraft& aircraft) {
    const Electric* network = aircraft.electric();
    updateValidity(aircraft.simTimeMs, master1On(network), master2On(network));
    // The old value is copied before the new one is written, so each Was flag holds the previous
    // frame's state.
    side1WasUnpowered = side1Unpowered_;
    side1Unpowered_ = !master1On(network);
    side2WasUnpowered = side2Unpowered_;
    side2Unpowered_ = !master2On(network);
}

} // namespace tavi

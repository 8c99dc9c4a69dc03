// The FMS's side of VNAV: what it reads of the aircraft and what VNAV asks of it.
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/FlightDirector.h"
#include "avionics/Gps.h"
#include "avionics/RadAlt.h"
#include "cdu/CduMessageQueue.h"
#include "cdu/PerfInit.h"
#include "cdu/pages/CduPageIds.h"
#include "core/Aircraft.h"
#include "core/Imports.h"
#include "fms/Fms.h"
#include "fms/GlobalFlightPlans.h"
#include "platform/panel/KeyEvents.h"

namespace tavi {

namespace {
// Milliseconds that must pass after the ADC's lift-off time before VNAV is told the aircraft is
// past lift-off. The comparison is strict: with lift-off at 10000 ms, 13000 ms still gives false
// and 13001 ms gives true.
constexpr uint32_t kLiftOffSettleMs = 3000;

} // namespace

// Slot 2 of the ADC's reference speeds, or 0 when that slot is flagged unset.
int32_t referenceSpeed3(const Adc& adc) {
    return adc.referenceSpeedUnset()[2] ? 0 : adc.referenceSpeeds()[2];
}

// Inputs are rebuilt on every call, and the Fms itself goes in as the last argument.
void Fms::updateVnav() {
    vertical.update(activeFlightPlan, perfInit(), {predictions(), speedTargets()}, vnavInputs(),
                    *this);
}

// Each sensor block below is skipped when its unit is absent, so those fields keep VnavInputs'
// defaults.
VnavInputs Fms::vnavInputs() const {
    VnavInputs inputs;
    inputs.airborne = airborne;
    inputs.positionInitialised = position.initialised;
    inputs.latitude = position.latitude;
    inputs.longitude = position.longitude;
    inputs.routeDistance = routePosition().fromOrigin;
    inputs.legAlongTrack = lnav.state.legAlongTrack;
    inputs.distanceToGo = lnav.state.distanceToGo;
    inputs.timeToGo = lnav.state.timeToGo;
    inputs.lnavValid = lnav.state.valid;
    inputs.lnavApproach = lnav.state.approach;
    inputs.pauseAtTod = pauseAtTod;
    inputs.nmBeforeTod = nmBeforeTod;
    if (adc) {
        inputs.altitude = adc->indicatedAltitude;
        inputs.pastLiftOff = now - adc->liftoffTime > kLiftOffSettleMs;
        // A negative minimum speed is raised to 0.
        inputs.lowSpeedLimit = std::max(adc->minimumSpeed, 0.0f);
        // A zero or negative limit from the ADC falls back to Adc's class-wide value. The Mach
        // limit below is handled the same way.
        inputs.maxSpeed = adc->maxOperatingSpeed > 0.0f ? adc->maxOperatingSpeed : Adc::vmo;
        inputs.mmo = adc->maxOperatingMach > 0.0f ? adc->maxOperatingMach : Adc::mmo;
        inputs.gearLimitSpeed = adc->gearLimitSpeed;
        inputs.flapLimitSpeed = adc->flapLimitSpeed;
        inputs.flapsOut = adc->flapAngle() > 0.0f;
        inputs.referenceSpeed3 = referenceSpeed3(*adc);
        inputs.indicatedAirspeed = adc->indicatedAirspeed;
        inputs.airspeedTrend = adc->airspeedTrend();
    }
    if (ahrs) {
        inputs.onGround = ahrs->onGround;
        inputs.verticalSpeed = ahrs->unit(1).verticalSpeed;
    }
    if (gps) {
        inputs.groundSpeed = static_cast<float>(gps->groundSpeed);
    }
    if (const FlightDirector* director = aircraft->flightDirector()) {
        inputs.preselect = director->altitudePreselect();
    }
    if (const RadAlt* radAlt = aircraft->radAlt()) {
        inputs.radioAltitude = radAlt->radioAltitude;
    }
    return inputs;
}

void Fms::withdrawMessage(const std::string& text) {
    messages().withdraw(text);
}

// Gives false when the aircraft has no flight director.
bool Fms::isWithinAltitudeCapture(float altitude) {
    FlightDirector* director = aircraft->flightDirector();
    return director && director->isWithinAltitudeCapture(altitude);
}

void Fms::pauseSimulator() {
    // Sends the pause key event with a parameter of 0.
    panelServices().sendKeyEvent(kSimulatorPauseEvent, 0);
}

void Fms::runFuelPredictions() {
    updateFuelPredictions();
}

// Only the climb and cruise pages switch to descent page 1; on any other page the display stays
// where it is.
void Fms::showDescentPage() {
    if (currentPage == cdu_page::kClimb || currentPage == cdu_page::kCruise) {
        setPage(cdu_page::kDescent, 1);
    }
}

} // namespace tavi

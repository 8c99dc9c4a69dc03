#pragma once

#include "avionics/Radio.h"
#include "platform/panel/KeyEvents.h"
#include "support/FlightScenario.h"

#include <cmath>
#include <cstdint>

namespace tavi::test {

// The ILS IAAL of ZZAA runway 09L (110.30 MHz, course 090 true) as the autopilot flies it: from
// 14 nm out at 2000 ft above the runway, gear down and approach flaps (landing flaps as the glide
// slope comes alive), a 30-degree intercept in HDG under ALT with the autopilot engaged, then APPR
// arms LOC and GS.
class IlsApproach {
public:
    static constexpr double kRunwayElevation = 1405.0;
    static constexpr double kApproachSpeed = 160.0;
    static constexpr double kRegionVariation = 1.5;
    static constexpr int kApproachFlapSteps = 2;
    // NAV GSI per dot of the glide slope scale.
    static constexpr double kGsiPerDot = 120.0 * 0.3 / 0.7;
    // The needle is off its stop (2.33 dots) inside this.
    static constexpr double kGsiAliveDots = 2.2;

    explicit IlsApproach(FlightScenario& flight) : flight(flight) {}

    // From 14 nm out, or from where the test places the aircraft on the same heading.
    void setUp(double latitude = 46.96, double longitude = 7.62) {
        flight.startInFlight(latitude, longitude, kRunwayElevation + 2000.0, 60.0, kApproachSpeed);
        flight.simulator().flight.setGearHandle(true);
        for (int step = 0; step < kApproachFlapSteps; ++step) {
            flight.pressKey(kFlapsIncrementEvent);
        }
        nav().setNavActive(0x01103000);
        nav().setCourse(static_cast<int>(90.0 - kRegionVariation));
        flight.pressAutopilotEngage();
        flight.pressKey(kAltitudeHoldEvent);
        flight.setHeadingBug(static_cast<int32_t>(60.0 - kRegionVariation));
        flight.pressKey(kHeadingModeEvent);
        flight.fly(60.0, [this] { flight.holdSpeed(kApproachSpeed); });
        flight.fd().pressApproach();
        flight.fly(0.5);
    }

    // The pilot on the approach, once a frame: the speed on its trend, and the landing flaps as the
    // glide slope comes alive (its needle off the stop), so that the flaps' lift has settled before
    // the capture: set at the capture, they ballooned the aircraft through the beam.
    void fly() {
        flight.holdSpeed(kApproachSpeed);
        const bool glideSlopeAlive =
            nav().glideSlopeFlag() && std::fabs(nav().gsi()) < kGsiAliveDots * kGsiPerDot;
        if (!landingFlaps &&
            (glideSlopeAlive || flight.fd().verticalMode() == FdVerticalMode::Gs)) {
            flight.pressKey(kFlapsIncrementEvent);
            landingFlaps = true;
        }
    }
    RadioUnit& nav() { return flight.aircraft().radio()->unit(1); }
    double height() { return flight.altitudeFeet() - kRunwayElevation; }

private:
    FlightScenario& flight;
    bool landingFlaps = false;
};

} // namespace tavi::test

#pragma once

#include "avionics/SensorValidity.h"
#include "core/DigitalFilter.h"
#include "core/Side.h"
#include "core/SimVar.h"
#include "core/System.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace tavi {

class Baro;
class Mechanisation;

// Flight phases of the air data computer.
enum FlightPhase : int32_t {
    kTakeoffPhase = 0,
    kLandingPhase = 1,
    kAirbornePhase = 2,
    kOnGroundPhase = 3,
};

// The measurement groups of the air data validity flags. The screens alone read the altitude
// and angle-of-attack groups.
enum AirDataGroup : int {
    kAirspeedGroup = 0,
    kMachGroup = 1,
    kAltitudeGroup = 2,
    kAngleOfAttackGroup = 3,
};

// The air data computer: two channels (side 1 and side 2) of speeds, altitudes and temperatures
// from the simulator's air data, and the airframe's speed limits: the maximum operating speed,
// the flap and gear limit speeds, the minimum speed with its stall warning, the overspeed
// warning, the four reference speeds and the flight phase. It also holds the engines'
// thrust-lever/N1 law. Speeds are in knots, altitudes in feet, temperatures in degrees Celsius,
// times in milliseconds of simulation time. Sides are numbered 1 and 2 as the cockpit numbers
// them.
class Adc : public System {
public:
    static constexpr float vmo = 320.0f;
    static constexpr float mmo = 0.78f;
    // Kilograms: the weights the speed tables cover.
    static constexpr float minWeight = 12000.0f;
    static constexpr float maxWeight = 22500.0f;
    static constexpr int kSpeedBugCount = 4;
    static constexpr int32_t kMinReferenceSpeed = 89;
    static constexpr int32_t kMaxReferenceSpeed = 200;
    // No take-off or landing run of the type reaches this airspeed (kt) on its wheels.
    static constexpr float kFastestOnGround = 250.0f;

    Adc();

    void update(Aircraft& aircraft) override;
    void loadSettings(Aircraft& aircraft) override;
    void addElectricLoad(Aircraft& aircraft, BusLoads& loads) override;
    void updatePower(Aircraft& aircraft) override;

    // Above VMO or MMO as side 1's or side 2's air data read it.
    bool isOverspeed(int side) const;

    // 1..4: the reference speed selected for editing; 0 when none is.
    int selectedSpeedBug() const;
    // Selects the reference speed (1..4) for editing, or none when it is the one selected or
    // not a reference speed at all; returns the previous selection.
    int selectSpeedBug(int index);

    // The overspeed threshold at the present altitude changed by altitudeChange (ft).
    float maxOperatingSpeedAfter(float altitudeChange) const;
    // The airspeed limit (kt) at an indicated altitude, MMO left aside: lower near the ground.
    static float vmoAtAltitude(float feet);
    // The overspeed threshold (kt) at an indicated and a pressure altitude: VMO, or above
    // 10,000 ft the smaller of VMO and MMO's airspeed.
    static float maxOperatingSpeedAt(float indicatedFeet, float pressureFeet);

    // Calibrated airspeed for a Mach number at the present pressure altitude.
    double casFromMach(double mach) const;
    // Mach number for a calibrated airspeed at the present static pressure.
    double machFromCas(double cas) const;
    // At a pressure altitude; altitudes below 0 are taken as 0.
    static double machFromCasAtAltitude(double cas, double feet);
    // The ground speed flown at a calibrated airspeed along a course (degrees true) in a wind
    // blowing from windDirection.
    static double groundSpeedFromCas(double cas, double feet, double staticAirTemperature,
                                     double course, double windDirection, double windSpeed);
    // The same from the true airspeed, for a caller that flies one airspeed on several courses
    // or in several winds.
    static double trueAirspeedFromCas(double cas, double feet, double staticAirTemperature);
    static double groundSpeedFromTas(double tas, double course, double windDirection,
                                     double windSpeed);

    // The thrust lever position that gives an N1 (%) at the present conditions; negative for
    // reverse thrust.
    double throttleForN1(double n1, bool reverse) const;
    // The N1 (%) that a thrust lever position gives at the present conditions.
    double n1ForThrottle(double lever) const;

    const SensorValidity& validity(AirDataGroup group, int side) const {
        return validity_[static_cast<std::size_t>(group)][sideIndex(side)];
    }
    bool invalidOnEitherSide(AirDataGroup group) const {
        return validity(group, 1).invalid || validity(group, 2).invalid;
    }
    bool isAirspeedValid(int side) const { return !validity(kAirspeedGroup, side).invalid; }
    bool isMachValid(int side) const { return !validity(kMachGroup, side).invalid; }
    // The side's self-test, for 60 s after the side gains power.
    bool selfTest(int side) const { return selfTest_[sideIndex(side)]; }
    // The side's air data has failed: its built-in test runs.
    bool failed(int side) const { return failed_[sideIndex(side)]; }
    uint32_t powerOnTime(int side) const { return powerOnTime_[sideIndex(side)]; }

    // 1..4: the row of a reference speed pressed on the speeds menu while the speed is not set
    // yet sets it; VR and V2 start from the speed before them.
    void enterReferenceSpeed(int bug);
    // The speeds menu's knob moves the reference speed selected for editing, if there is one.
    void stepSelectedReferenceSpeed(int knots);
    // The row of the reference speed selected on the speeds menu, pressed again: selected, then
    // shown, then hidden, then selected again.
    void cycleReferenceSpeedState(int bug);

    const std::array<int32_t, kSpeedBugCount>& referenceSpeeds() const { return referenceSpeeds_; }
    // 0 hidden, 1 shown, 2 shown and selected for editing.
    const std::array<int32_t, kSpeedBugCount>& referenceSpeedStates() const {
        return referenceSpeedStates_;
    }
    // A reference speed is unset until the speeds menu first sets it.
    const std::array<bool, kSpeedBugCount>& referenceSpeedUnset() const {
        return referenceSpeedUnset_;
    }
    // The speed the aircraft will gain in 10 s, -30..30.
    float airspeedTrend() const { return airspeedTrend_; }
    float smoothedDriftAngle() const { return smoothedDriftAngle_; }
    // Degrees.
    float angleOfAttack() const { return angleOfAttack_; }
    float stallAngleOfAttack() const { return stallAngleOfAttack_; }
    bool lowAoaMargin() const { return lowAoaMargin_; }
    // The screens show the wind.
    bool windShown() const { return windShown_; }
    // Kilograms, limited to minWeight..maxWeight.
    float weight() const { return weight_; }
    // Degrees, 0..45.
    float flapAngle() const { return flapAngle_; }
    // When the airspeed, altitude and angle-of-attack groups last became invalid on either side.
    const std::array<uint32_t, 3>& invalidSince() const { return invalidSince_; }
    float gLoad() const { return gLoad_; }
    // The last total and static air temperatures the sensors measured (the standard day's at
    // sea level before they measure any). The systems that warm and cool towards the outside
    // air, and the thrust limits that keep the engines going, carry on with them while a sensor
    // gives none; its readouts alone fail.
    float lastMeasuredTotalAirTemperature() const {
        return std::isfinite(totalAirTemperature) ? totalAirTemperature
                                                  : lastMeasuredTotalAirTemperature_;
    }
    float lastMeasuredStaticAirTemperature() const {
        return std::isfinite(staticAirTemperature) ? staticAirTemperature
                                                   : lastMeasuredStaticAirTemperature_;
    }
    // Settings that nothing in the module reads.
    double thrustDev() const { return thrustDev_; }
    double idleFuelFlowScalar() const { return idleFuelFlowScalar_; }

    // Calibrated airspeed computed from the Mach number.
    float indicatedAirspeed = 0.0f;
    float smoothedAirspeed = 0.0f;
    float trueAirspeed = 0.0f;
    float flapLimitSpeed = vmo;
    float gearLimitSpeed = vmo;
    // With the main altimeter setting.
    float indicatedAltitude = 0.0f;
    float trueAltitude = 0.0f;
    float pressureAltitude = 0.0f;
    float groundElevation = 0.0f;
    float mach = 0.0f;
    // The overspeed threshold and its Mach number.
    float maxOperatingSpeed = 0.0f;
    float maxOperatingMach = 0.0f;
    // The stall speed for weight, flaps and gear; -1 until first computed.
    float minimumSpeed = -1.0f;
    // Degrees true, from which the wind blows.
    float windDirection = 0.0f;
    float windSpeed = 0.0f;
    // Degrees, positive when the track lies right of the heading.
    float driftAngle = 0.0f;
    // Not a number while the sensor gives a value past what it measures.
    float totalAirTemperature = 0.0f;
    float staticAirTemperature = 0.0f;
    // 1 / delta at the indicated altitude.
    float inversePressureRatio = 1.0f;
    // Stall angle of attack minus angle of attack, not below 0.
    float aoaMargin = 0.0f;
    bool belowMinimumSpeed = false;
    bool flightPhaseChanged = false;
    int32_t flightPhase = kLandingPhase;
    uint32_t liftoffTime = 0;
    // At the pressure altitude, and the static air temperature's deviation from it.
    float isaTemperature = 0.0f;
    float isaDeviation = 0.0f;
    // "(P:ZULU TIME, seconds)", for the clocks.
    double zuluSeconds = 0.0;

protected:
    // A test's stand-in of the computer holds a side's flags through these; the computer itself
    // writes them in its power update alone.
    SensorValidity& heldValidity(AirDataGroup group, int side) {
        return validity_[static_cast<std::size_t>(group)][sideIndex(side)];
    }
    bool& heldSelfTest(int side) { return selfTest_[sideIndex(side)]; }
    bool& heldFailed(int side) { return failed_[sideIndex(side)]; }
    uint32_t& heldPowerOnTime(int side) { return powerOnTime_[sideIndex(side)]; }

private:
    void readSimulator(const Aircraft& aircraft);
    void updateMinimumSpeed(const Aircraft& aircraft);
    float lookUpMinimumSpeed() const;
    void updateStallAngle(const Aircraft& aircraft, bool onGround);
    void smoothAirspeeds();
    void hideReferenceSpeedsWithoutPower(const Aircraft& aircraft);
    void warnOfOverspeed(const Aircraft& aircraft);
    void updateTrend(const Aircraft& aircraft, float previousSmoothedAirspeed);
    void updateAltitudes(const Aircraft& aircraft);
    void updateMaxOperatingSpeed();
    void updateDriftAndWind(const Aircraft& aircraft, bool onGround);
    void updateInversePressureRatio();
    void updateFlightPhase(const Aircraft& aircraft, bool onGround);
    int32_t nextFlightPhase(const Aircraft& aircraft, bool onGround) const;
    void updateLimitSpeeds();
    void updateStallWarning(const Aircraft& aircraft, bool onGround);
    double staticPressureRatio() const;
    double machFraction() const;
    double pressureFraction() const;
    double leverIndex(double lever) const;
    void clampSpeedBugs();

    bool started = false;
    // By measurement group and side.
    std::array<std::array<SensorValidity, 2>, 4> validity_{};
    std::array<bool, 2> selfTest_{};
    std::array<bool, 2> failed_{};
    std::array<uint32_t, 2> powerOnTime_{};
    float lastMeasuredTotalAirTemperature_ = 15.0f;
    float lastMeasuredStaticAirTemperature_ = 15.0f;
    float lastMeasuredMach = 0.0f;
    float airspeedFilterState = 0.0f;
    float airspeedTrend_ = 0.0f;
    float smoothedTrueAirspeed = 0.0f;
    float trueAirspeedFilterState = 0.0f;
    float smoothedDriftAngle_ = 0.0f;
    float driftFilterState = 0.0f;
    float angleOfAttack_ = 0.0f;
    float stallAngleOfAttack_ = 0.0f;
    float sideslipAngle = 0.0f;
    bool lowAoaMargin_ = false;
    bool windShown_ = false;
    float weight_ = 0.0f;
    float flapAngle_ = 0.0f;
    // 0 up .. 1 down.
    float gearExtension = 0.0f;
    float previousWeight = 0.0f;
    float previousFlapAngle = 0.0f;
    float previousGearExtension = 0.0f;
    float minimumSpeedWeight = 0.0f;
    std::array<uint32_t, 3> invalidSince_{};
    std::array<int32_t, kSpeedBugCount> referenceSpeeds_{89, 89, 89, 89};
    std::array<int32_t, kSpeedBugCount> referenceSpeedStates_{};
    std::array<bool, kSpeedBugCount> referenceSpeedUnset_{true, true, true, true};
    uint32_t touchdownTime = 0;
    bool wasOnGround = false;
    float gLoad_ = 1.0f;
    float filteredGLoad = 1.0f;
    Baro* baro = nullptr;
    Mechanisation* mechanisation = nullptr;
    SimVar ambientTemperatureVar;
    SimVar totalAirTemperatureVar;
    SimVar totalWeightVar;
    SimVar machVar;
    SimVar indicatedAirspeedVar;
    SimVar trueAirspeedVar;
    SimVar angleOfAttackVar;
    SimVar sideslipVar;
    SimVar gForceVar;
    DigitalFilter trendRateLimiter;
    DigitalFilter trendLag;
    DigitalFilter gFilter;
    double thrustDev_ = 0.0;
    double idleFuelFlowScalar_ = 0.5;
    std::array<bool, 2> powered{true, true};

    // The ice speeds in force at the last minimum-speed lookup.
    bool minimumSpeedIced = false;
    // The warning request of the present overspeed has risen.
    bool overspeedWarned = false;
};

} // namespace tavi

// The ground proximity warning system on the stand-in simulator. The sensors, the landing gear
// and flaps and the electrical network are held by the test; the EICAS unit and the aural
// warning unit are the aircraft's own, with call-outs of 200 ms each.
#include "avionics/Gpws.h"

#include "airframe/Electric.h"
#include "airframe/Mechanisation.h"
#include "avionics/Adc.h"
#include "avionics/Ahrs.h"
#include "avionics/Baro.h"
#include "avionics/FlightDirector.h"
#include "avionics/RadAlt.h"
#include "avionics/Radio.h"
#include "support/HeldSystem.h"
#include "support/OverheadSwitches.h"
#include "support/PlayedAhrs.h"
#include "support/SensorScenario.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <vector>

namespace tavi::test {
namespace {

// Drives the GPWS through a bench that keeps only the systems it reads, writes the held sensor
// values from a Flight each frame, and records every call-out as it starts. The table-driven
// suites each build a fresh bench, fly one condition for a single frame and check the mode flags
// on either side of each envelope edge. The fixture tests fly sequences over many frames and check
// call-out order, repeats, EICAS messages and the effect of power loss. fly only writes the held
// values and the receiver state; step runs the frame and then listens, so each change takes effect
// on the next step. kCalloutMs is the length given to every installed call-out.
constexpr uint32_t kCalloutMs = 200;

// The gear position value the cases use for gear down; the clearance table also uses 8192 for gear
// in transit, and the default 0 is gear up.
constexpr int32_t kGpwsGearDown = 16383;
// The needle (NAV GSI) of a glide slope deviation in dots, negative below the path.
constexpr float gsiForDots(float dots) {
    // Each dot is 120 * 0.3 / 0.7, about 51.43 units of NAV GSI, and the sign carries through, so
    // -2.5 dots gives about -128.6.
    return dots * 120.0f * 0.3f / 0.7f;
}

// What the held neighbours report; by default level flight at 2000 ft above the ground and
// 250 kt, gear and flaps up, long after the lift-off, no flight director mode.
struct Flight {
    // Heights are in feet and vertical speed in feet per minute, as the case printers label them;
    // a negative vertical speed is a descent.
    float radioAltitude = 2000.0f;
    float verticalSpeed = 0.0f;
    float airspeed = 250.0f;
    // Written straight into the radio altimeter's closure rate; only the terrain closure flights
    // set it.
    float closure = 0.0f;
    float flaps = 0.0f;
    // fly copies this one value to all three gear positions.
    int32_t gear = 0;
    // Bank is in degrees; either sign is a bank.
    float bank = 0.0f;
    bool glideSlopeReceived = false;
    float glideSlopeDots = 0.0f;
    // When set, fly stamps the lift-off at the current frame; otherwise it stamps it 100000 ms
    // earlier.
    bool recentLiftoff = false;
    // The flight began in the air: no lift-off is known.
    bool startedInAir = false;
    // The flight director flies LOC and GS on the coupled side's receiver.
    bool coupledIls = false;
    // Scaled by 127 * 5 / 10 into NAV CDI, so 1.9 dots gives 120.65.
    float localizerDots = 0.0f;
};

// Owns a started scenario in which the GPWS's neighbours are held, except the EICAS unit and the
// aural unit. Tests write sensor values through the public pointers, including values that Flight
// lacks, such as onGround or indicatedAltitude.
class GpwsBench {
public:
    GpwsBench() {
        scenario.start();
        Aircraft& aircraft = scenario.aircraft();
        // Each holdSystem call yields the held system that the bench writes through afterwards;
        // the numbers are passed as given.
        electric = &holdSystem<Electric>(aircraft, 9);
        ahrs = &holdSystem<PlayedAhrs>(aircraft, 12);
        adc = &holdSystem<Adc>(aircraft, 13);
        radAlt = &holdSystem<RadAlt>(aircraft, 15);
        mechanisation = &holdSystem<Mechanisation>(aircraft, 18);
        radio = &holdSystem<Radio>(aircraft, 21);
        baro = &holdSystem<Baro>(aircraft, 11);
        flightDirector = &holdSystem<FlightDirector>(aircraft, 24);
        // Systems not on this list are taken out, so only the GPWS, its held inputs, the EICAS
        // unit and the aural unit take part in a frame.
        scenario.keepOnly({electric, aircraft.eicasDau(), ahrs, adc, radAlt, aircraft.gpws(),
                           mechanisation, radio, aircraft.aws(), baro, flightDirector});
        // Powers all ten buses; a test cuts buses by passing the list without them.
        powerBuses({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
        // What the systems taken out posted in the first frame goes with them.
        const auto posted = scenario.eicas().messages();
        // The messages are walked over a copy because removeMessage changes the unit's own list.
        for (const EicasMessage& message : posted) {
            scenario.eicas().removeMessage(message);
        }
        // Acknowledged so that SetUp finds nothing latched and a test sees only the latches its
        // own flight raises.
        scenario.eicas().acknowledgeWarnings();
        scenario.eicas().acknowledgeCautions();
        std::vector<std::pair<SoundId, uint32_t>> callouts;
        // Every sound id from kPullUp through k500Feet gets a 200 ms call-out; listen walks the
        // same range, so both rely on those ids being contiguous.
        for (SoundId id = sounds::kPullUp; id <= sounds::k500Feet; ++id) {
            callouts.emplace_back(id, kCalloutMs);
        }
        // SetUp and the approach test assert this flag, so a failed install stops a test before it
        // flies.
        soundsInstalled = scenario.installSounds(callouts);
        // Two frames of default level flight settle the GPWS before a test starts.
        fly(Flight{});
        step(2);
    }

    Aircraft& aircraft() { return scenario.aircraft(); }
    Gpws& gpws() { return *aircraft().gpws(); }
    EicasDau& eicas() { return scenario.eicas(); }
    // Simulated time in milliseconds; one frame is about 55.6 ms of it.
    uint32_t now() { return aircraft().simTimeMs; }

    // Powers exactly the listed buses and turns all the others off, so each call sets the full
    // state rather than a change.
    void powerBuses(std::initializer_list<int> powered) {
        for (auto& bus : electric->buses) {
            bus.powered = false;
        }
        for (int bus : powered) {
            electric->buses[static_cast<std::size_t>(bus)].powered = true;
        }
    }

    // Writes every field of the Flight into the held systems, so any field a Flight leaves at its
    // default goes back to the default. onGround, indicatedAltitude and the baro values are not
    // touched and keep whatever a test set.
    void fly(const Flight& flight) {
        radAlt->radioAltitude = flight.radioAltitude;
        radAlt->closureRate = flight.closure;
        ahrs->holdVerticalSpeed(flight.verticalSpeed);
        ahrs->holdAttitude(0.0f, flight.bank);
        adc->indicatedAirspeed = flight.airspeed;
        // A recent lift-off is stamped at this frame; any other lift-off is stamped 100 s back,
        // which the closure cases expect to be past the after-lift-off envelope.
        adc->liftoffTime = flight.recentLiftoff ? now() : now() - 100000;
        // startedInAir overrides either value with 0, which the A_startedInTheAir case expects to
        // count as no known lift-off.
        if (flight.startedInAir) {
            adc->liftoffTime = 0;
        }
        mechanisation->flapAngle = flight.flaps;
        mechanisation->gearPositions = {flight.gear, flight.gear, flight.gear};
        // Only the side coupled at this moment receives the signal; the other side keeps what it
        // last received.
        receive(flightDirector->coupledSide(), flight.glideSlopeReceived,
                gsiForDots(flight.glideSlopeDots), flight.localizerDots * 127.0f * 5.0f / 10.0f);
        // Clearing coupledIls does not undo an earlier coupling; the modes stay as they were set.
        if (flight.coupledIls) {
            coupleIls();
        }
    }

    // The glide slope and localizer as the side's NAV receiver reads them of the simulator.
    void receive(int32_t side, bool glideSlope, float gsi, float cdi = 0.0f) {
        sim::Panel& panel = scenario.panel();
        panel.setVariable("NAV GS FLAG", side, glideSlope ? 1.0 : 0.0);
        panel.setVariable("NAV GSI", side, gsi);
        panel.setVariable("NAV CDI", side, cdi);
        // The held radio unit is updated by hand so that the new values are in it before the next
        // step.
        radio->unit(side).update(aircraft());
    }

    // The flight director's modes as its buttons and captures leave them on an ILS: LOC, then
    // GS.
    void coupleIls() {
        // Toggling only when the director is off keeps a repeated call from switching it off
        // again.
        if (!flightDirector->isDirectorOn(1)) {
            flightDirector->toggleFlightDirector1();
        }
        // The modes are set directly, so no approach geometry is needed to capture them.
        flightDirector->setLateralMode(FdLateralMode::Loc);
        flightDirector->setVerticalMode(FdVerticalMode::Gs);
    }

    // Frames of 1/18 s; every call-out that starts is heard.
    void step(int frames = 1) {
        // Listening after each frame samples the sounds once every 55.6 ms, so a 200 ms call-out
        // spans about four frames and is counted once.
        for (int i = 0; i < frames; ++i) {
            scenario.step();
            listen();
        }
    }
    // Truncates to whole frames: 1.5 s gives 27 frames, 0.5 s gives 9 and 4.5 s gives 81.
    void run(double seconds) { step(static_cast<int>(seconds * 18.0)); }

    // Counts starts, not frames played; a repeating pull-up adds one for each restart.
    int timesHeard(SoundId id) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), id));
    }

    // Returns the first message with both that level and that id, or nullptr when none is shown;
    // tests compare against nullptr to tell a posted message from a withdrawn one.
    const EicasMessage* message(int32_t level, int32_t id) {
        for (const EicasMessage& shown : eicas().messages()) {
            if (shown.level == level && shown.id == id) {
                return &shown;
            }
        }
        return nullptr;
    }

    SensorScenario scenario;
    Electric* electric = nullptr;
    PlayedAhrs* ahrs = nullptr;
    Adc* adc = nullptr;
    RadAlt* radAlt = nullptr;
    Mechanisation* mechanisation = nullptr;
    Radio* radio = nullptr;
    Baro* baro = nullptr;
    FlightDirector* flightDirector = nullptr;
    // Set by the constructor from installSounds and checked before any test flies.
    bool soundsInstalled = false;
    // The call-outs in the order they started.
    std::vector<SoundId> heard;

private:
    // Records a call-out on its rising edge, when it plays now but did not at the last look; a
    // call that plays on across frames is recorded once.
    void listen() {
        for (SoundId id = sounds::kPullUp; id <= sounds::k500Feet; ++id) {
            const bool playing = scenario.sounds().isPlaying(id);
            if (playing && !wasPlaying[id]) {
                heard.push_back(id);
            }
            wasPlaying[id] = playing;
        }
    }

    // An id not yet seen reads as false through operator[], so the first frame of a sound counts
    // as a start.
    std::map<SoundId, bool> wasPlaying;
};

// Fixture for the sequence tests; its bench is built and settled before SetUp checks it.
class GpwsTest : public testing::Test {
protected:
    // Stops any test whose start is not clean: the sounds must be installed, no message left and
    // nothing latched.
    void SetUp() override {
        ASSERT_TRUE(bench.soundsInstalled);
        ASSERT_TRUE(bench.eicas().messages().empty());
        ASSERT_FALSE(bench.eicas().warningLatched() || bench.eicas().cautionLatched());
    }

    GpwsBench bench;
    Gpws& gpws() { return bench.gpws(); }
};

// Boundaries of the envelopes, one frame at each condition.

struct SinkRateCase {
    float height;
    float verticalSpeed;
    // The mode1 and mode1PullUp values expected after one frame.
    bool sinkRate;
    bool pullUp;
};

// gtest prints this when a case fails, in the bench's units.
std::ostream& operator<<(std::ostream& out, const SinkRateCase& row) {
    return out << row.height << " ft, " << row.verticalSpeed << " fpm";
}

class GpwsSinkRateTest : public testing::TestWithParam<SinkRateCase> {};

// Each case builds a fresh bench, so the fixture's SetUp checks do not run here.
TEST_P(GpwsSinkRateTest, SinkRateAndPullUpEnvelopes) {
    const SinkRateCase& row = GetParam();
    GpwsBench bench;
    // Designated initializers leave every other Flight field at its level-flight default.
    bench.fly({.radioAltitude = row.height, .verticalSpeed = row.verticalSpeed});
    bench.step();
    EXPECT_EQ(bench.gpws().mode1(), row.sinkRate);
    EXPECT_EQ(bench.gpws().mode1PullUp(), row.pullUp);
}

// Pairs bracket each edge. At 1000 ft, sink rate starts between 2600 and 2610 fpm and pull-up
// between 3495 and 3505 fpm; at 284 ft, pull-up starts between 1705 and 1715 fpm. At 30 ft and at
// 2451 ft nothing alerts, even at 9000 fpm.
INSTANTIATE_TEST_SUITE_P(Boundaries, GpwsSinkRateTest,
                         testing::Values(SinkRateCase{1000.0f, -2600.0f, false, false},
                                         SinkRateCase{1000.0f, -2610.0f, true, false},
                                         SinkRateCase{1000.0f, -3495.0f, true, false},
                                         SinkRateCase{1000.0f, -3505.0f, true, true},
                                         SinkRateCase{284.0f, -1705.0f, true, false},
                                         SinkRateCase{284.0f, -1715.0f, true, true},
                                         SinkRateCase{283.0f, -1708.0f, true, false},
                                         SinkRateCase{31.0f, -1510.0f, true, true},
                                         SinkRateCase{30.0f, -9000.0f, false, false},
                                         SinkRateCase{2450.0f, -5010.0f, true, false},
                                         SinkRateCase{2451.0f, -9000.0f, false, false}));

struct ClosureCase {
    const char* name;
    Flight flight;
    bool alert;
};

// The name prints the case and also becomes the test name through the lambda below, so it must
// stay a valid gtest name of letters, digits and underscores.
std::ostream& operator<<(std::ostream& out, const ClosureCase& row) {
    return out << row.name;
}

class GpwsTerrainClosureTest : public testing::TestWithParam<ClosureCase> {};

// Only mode2 is checked, one frame after the flight is set.
TEST_P(GpwsTerrainClosureTest, ClosureEnvelopes) {
    GpwsBench bench;
    bench.fly(GetParam().flight);
    bench.step();
    EXPECT_EQ(bench.gpws().mode2(), GetParam().alert);
}

// Clean configuration; the airspeed moves the top of envelope A, as the slow and fast cases show.
constexpr Flight closing(float height, float airspeed, float closure) {
    return Flight{.radioAltitude = height, .airspeed = airspeed, .closure = closure};
}

// Flaps 22 and gear down at the default 250 kt, the configuration of the B cases.
constexpr Flight landingClosing(float height, float closure) {
    return Flight{
        .radioAltitude = height, .closure = closure, .flaps = 22.0f, .gear = kGpwsGearDown};
}

// Gear and flaps up, with the lift-off stamped this frame.
constexpr Flight afterLiftoffClosing(float height, float closure) {
    return Flight{.radioAltitude = height, .closure = closure, .recentLiftoff = true};
}

// On the localizer and glide slope by the given dots, gear and flaps still up.
constexpr Flight coupledIlsClosing(float height, float closure, float dots) {
    // The glide slope and localizer use the same dots, so 1.9 and 2.0 test the coupled-ILS edge on
    // both at once.
    return Flight{.radioAltitude = height,
                  .closure = closure,
                  .glideSlopeReceived = true,
                  .glideSlopeDots = dots,
                  .coupledIls = true,
                  .localizerDots = dots};
}

// Pairs bracket each edge of the closure envelopes. For example, at 1600 ft and 250 kt the alert
// starts between 7080 and 7100 of closure, and with gear down at 400 ft it starts between 2250 and
// 2260.
INSTANTIATE_TEST_SUITE_P(
    Envelopes, GpwsTerrainClosureTest,
    testing::Values(
        ClosureCase{"A_at30ft", closing(30.0f, 250.0f, 2038.0f), true},
        ClosureCase{"A_below30ft", closing(29.9f, 250.0f, 9000.0f), false},
        ClosureCase{"A_1220ftBelow", closing(1220.0f, 250.0f, 3540.0f), false},
        ClosureCase{"A_1220ftAbove", closing(1220.0f, 250.0f, 3550.0f), true},
        ClosureCase{"A_slowBelow", closing(1400.0f, 200.0f, 4450.0f), false},
        ClosureCase{"A_slowAbove", closing(1400.0f, 200.0f, 4470.0f), true},
        ClosureCase{"A_slowTop", closing(1650.0f, 220.0f, 5740.0f), true},
        ClosureCase{"A_slowAboveTop", closing(1700.0f, 220.0f, 20000.0f), false},
        ClosureCase{"A_fastGap", closing(1400.0f, 250.0f, 20000.0f), false},
        ClosureCase{"A_fastFrom1560Below", closing(1600.0f, 250.0f, 7080.0f), false},
        ClosureCase{"A_fastFrom1560Above", closing(1600.0f, 250.0f, 7100.0f), true},
        ClosureCase{"A_speedHeldTo310Below", closing(2000.0f, 400.0f, 9800.0f), false},
        ClosureCase{"A_speedHeldTo310Above", closing(2000.0f, 400.0f, 9810.0f), true},
        ClosureCase{"A_above2450", closing(2451.0f, 300.0f, 20000.0f), false},
        ClosureCase{"B_gearDownCapBelow", landingClosing(400.0f, 2250.0f), false},
        ClosureCase{"B_gearDownCapAbove", landingClosing(400.0f, 2260.0f), true},
        ClosureCase{"B_lowBelow", landingClosing(100.0f, 2120.0f), false},
        ClosureCase{"B_lowAbove", landingClosing(100.0f, 2130.0f), true},
        ClosureCase{"B_above789", landingClosing(800.0f, 20000.0f), false},
        ClosureCase{"B_afterLiftoffUncapped", afterLiftoffClosing(400.0f, 2400.0f), false},
        ClosureCase{"B_afterLiftoffAbove789", afterLiftoffClosing(800.0f, 5000.0f), false},
        ClosureCase{"A_flapsWithoutGear",
                    Flight{.radioAltitude = 800.0f, .closure = 5000.0f, .flaps = 22.0f}, true},
        ClosureCase{"B_coupledIls", coupledIlsClosing(1000.0f, 3300.0f, 1.9f), false},
        ClosureCase{"A_coupledIlsTwoDotsOff", coupledIlsClosing(1000.0f, 3300.0f, 2.0f), true},
        ClosureCase{"A_startedInTheAir",
                    Flight{.radioAltitude = 800.0f, .closure = 5000.0f, .startedInAir = true},
                    true}),
    [](const testing::TestParamInfo<ClosureCase>& info) { return info.param.name; });

struct ClearanceCase {
    const char* name;
    Flight flight;
    // The expected mode4A, mode4B and combined mode4; both envelope flags can be true while mode4
    // stays false, as in LandingConfiguration.
    bool envelopeA;
    bool envelopeB;
    bool alert;
};

std::ostream& operator<<(std::ostream& out, const ClearanceCase& row) {
    return out << row.name;
}

class GpwsTerrainClearanceTest : public testing::TestWithParam<ClearanceCase> {};

TEST_P(GpwsTerrainClearanceTest, ClearanceEnvelopesByConfiguration) {
    const ClearanceCase& row = GetParam();
    GpwsBench bench;
    bench.fly(row.flight);
    bench.step();
    EXPECT_EQ(bench.gpws().mode4A(), row.envelopeA);
    EXPECT_EQ(bench.gpws().mode4B(), row.envelopeB);
    EXPECT_EQ(bench.gpws().mode4(), row.alert);
}

// Level flight at the given height and speed, with chosen flaps and gear.
constexpr Flight low(float height, float airspeed, float flaps = 0.0f, int32_t gear = 0) {
    return Flight{.radioAltitude = height, .airspeed = airspeed, .flaps = flaps, .gear = gear};
}

// At 150 kt envelope A ends between 400 and 510 ft. At 220 kt it ends between 750 and 751 ft while
// B still holds. 300 kt behaves like 250 kt, with the top between 990 and 1010 ft. A climb above
// 200 fpm, or a height under 30 ft, clears both envelopes.
INSTANTIATE_TEST_SUITE_P(
    Envelopes, GpwsTerrainClearanceTest,
    testing::Values(
        ClearanceCase{"SlowA", low(400.0f, 150.0f), true, false, true},
        ClearanceCase{"SlowAB", low(240.0f, 150.0f), true, true, true},
        ClearanceCase{"SlowAboveA", low(510.0f, 150.0f), false, false, false},
        ClearanceCase{"FastAB", low(990.0f, 250.0f), true, true, true},
        ClearanceCase{"SpeedHeldTo250", low(990.0f, 300.0f), true, true, true},
        ClearanceCase{"FastAbove", low(1010.0f, 300.0f), false, false, false},
        ClearanceCase{"MidSpeedAB", low(750.0f, 220.0f), true, true, true},
        ClearanceCase{"MidSpeedB", low(751.0f, 220.0f), false, true, true},
        ClearanceCase{"Below30ft", low(29.0f, 150.0f), false, false, false},
        ClearanceCase{"Climbing",
                      Flight{.radioAltitude = 400.0f, .verticalSpeed = 201.0f, .airspeed = 150.0f},
                      false, false, false},
        ClearanceCase{"SlowClimb",
                      Flight{.radioAltitude = 400.0f, .verticalSpeed = 200.0f, .airspeed = 150.0f},
                      true, false, true},
        ClearanceCase{"TooLowFlap", low(200.0f, 150.0f, 0.0f, kGpwsGearDown), true, true, true},
        ClearanceCase{"GearDownEnvelopeAOnly", low(300.0f, 150.0f, 0.0f, kGpwsGearDown), true,
                      false, false},
        ClearanceCase{"TooLowGear", low(400.0f, 150.0f, 22.0f), true, false, true},
        ClearanceCase{"LandingConfiguration", low(200.0f, 150.0f, 22.0f, kGpwsGearDown), true, true,
                      false},
        ClearanceCase{"PartFlapsGearDown", low(200.0f, 150.0f, 10.0f, kGpwsGearDown), true, true,
                      false},
        ClearanceCase{"GearInTransitFlapsDown", low(200.0f, 150.0f, 22.0f, 8192), true, true,
                      false},
        ClearanceCase{"GearInTransitFlapsUp", low(200.0f, 150.0f, 0.0f, 8192), true, true, true}),
    [](const testing::TestParamInfo<ClearanceCase>& info) { return info.param.name; });

struct GlideSlopeCase {
    float height;
    // Negative dots lie below the path; the positive 2.2 case lies above it and alerts nothing.
    float dots;
    bool received;
    bool soft;
    bool hard;
};

std::ostream& operator<<(std::ostream& out, const GlideSlopeCase& row) {
    return out << row.height << " ft, " << row.dots << " dots"
               << (row.received ? "" : ", no signal");
}

class GpwsGlideSlopeTest : public testing::TestWithParam<GlideSlopeCase> {};

TEST_P(GpwsGlideSlopeTest, BelowTheGlideSlope) {
    const GlideSlopeCase& row = GetParam();
    GpwsBench bench;
    // Flaps 45 and gear down at the default 250 kt; only height, dots and signal vary between
    // cases.
    bench.fly({.radioAltitude = row.height,
               .flaps = 45.0f,
               .gear = kGpwsGearDown,
               .glideSlopeReceived = row.received,
               .glideSlopeDots = row.dots});
    bench.step();
    EXPECT_EQ(bench.gpws().mode5Soft(), row.soft);
    EXPECT_EQ(bench.gpws().mode5Hard(), row.hard);
}

// Soft holds at -1.4 dots at 150 ft but not at 140 ft, and at -2.2 dots from 100 ft up to 1000 ft.
// Among the -2.2 cases, hard appears only at 140 ft. Losing the signal clears both.
INSTANTIATE_TEST_SUITE_P(Boundaries, GpwsGlideSlopeTest,
                         testing::Values(GlideSlopeCase{500.0f, -1.29f, true, false, false},
                                         GlideSlopeCase{150.0f, -1.4f, true, true, false},
                                         GlideSlopeCase{140.0f, -1.4f, true, false, false},
                                         GlideSlopeCase{100.0f, -2.2f, true, true, false},
                                         GlideSlopeCase{140.0f, -2.2f, true, true, true},
                                         GlideSlopeCase{310.0f, -2.2f, true, true, false},
                                         GlideSlopeCase{1000.0f, -2.2f, true, true, false},
                                         GlideSlopeCase{1001.0f, -2.2f, true, false, false},
                                         GlideSlopeCase{140.0f, -2.2f, false, false, false},
                                         GlideSlopeCase{140.0f, 2.2f, true, false, false}));

struct BankCase {
    float height;
    float bank;
    bool alert;
};

std::ostream& operator<<(std::ostream& out, const BankCase& row) {
    return out << row.height << " ft, " << row.bank << " deg";
}

class GpwsBankAngleTest : public testing::TestWithParam<BankCase> {};

TEST_P(GpwsBankAngleTest, BankLimitRisesFrom10To40DegreesBelow150Feet) {
    GpwsBench bench;
    bench.fly({.radioAltitude = GetParam().height, .bank = GetParam().bank});
    bench.step();
    EXPECT_EQ(bench.gpws().mode6(), GetParam().alert);
}

// The limit lies between 9.9 and 10 degrees at 30 ft and between 24.9 and 25 at 90 ft, for either
// sign; at 150 ft it lies between 39.9 and 40. The 20 ft case alerts nothing even at 30 degrees.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, GpwsBankAngleTest,
    testing::Values(BankCase{30.0f, 9.9f, false}, BankCase{30.0f, 10.0f, true},
                    BankCase{30.0f, -10.0f, true}, BankCase{90.0f, 24.9f, false},
                    BankCase{90.0f, -25.0f, true}, BankCase{149.0f, 39.8f, true},
                    BankCase{150.0f, 39.9f, false}, BankCase{150.0f, 40.0f, true},
                    BankCase{20.0f, 30.0f, false}));

// Alerts and call-outs over time.

TEST_F(GpwsTest, SinkRateIsCalledOnceThenPullUpRepeatsAndTheWarningIsPostedOnce) {
    // Starts above the pull-up height, so the sink rate call comes first.
    Flight descent{.radioAltitude = 1500.0f, .verticalSpeed = -4000.0f};
    float pullUpHeight = 0.0f;
    uint32_t postedAt = 0;
    // Each pass lowers the height by 4000 / 60 / 18, about 3.7 ft, one frame of a 4000 fpm
    // descent, until 500 ft.
    while (descent.radioAltitude > 500.0f) {
        bench.fly(descent);
        bench.step();
        // pullUpHeight keeps the first height at which pull-up stands; 0 means not yet.
        if (pullUpHeight == 0.0f && gpws().mode1PullUp()) {
            pullUpHeight = descent.radioAltitude;
        }
        const EicasMessage* warning = bench.message(kEicasWarning, kGpwsMessage);
        ASSERT_NE(warning, nullptr) << descent.radioAltitude;
        EXPECT_EQ(warning->text, "GPWS");
        // The first post time is kept, and any later frame showing another time would mean the
        // warning was posted again.
        if (postedAt == 0) {
            postedAt = warning->time;
        }
        EXPECT_EQ(warning->time, postedAt) << "posted once, not every frame";
        descent.radioAltitude -= 4000.0f / 60.0f / 18.0f;
    }
    EXPECT_NEAR(pullUpHeight, 1200.0f, 5.0f);
    ASSERT_FALSE(bench.heard.empty());
    EXPECT_EQ(bench.heard.front(), sounds::kSinkRate);
    EXPECT_EQ(bench.timesHeard(sounds::kSinkRate), 1);
    EXPECT_GE(bench.timesHeard(sounds::kPullUp), 10) << "again each time it has played";
    // Every call heard is either the single sink rate or a pull-up.
    EXPECT_EQ(bench.heard.size(), 1u + bench.timesHeard(sounds::kPullUp));

    // One frame of default level flight clears the alert and withdraws the warning.
    bench.fly(Flight{});
    bench.step();
    EXPECT_FALSE(gpws().terrainAlert());
    EXPECT_EQ(bench.message(kEicasWarning, kGpwsMessage), nullptr);
}

TEST_F(GpwsTest, TerrainClosureCallsTerrainTwiceThenPullUpAndHoldsFor500Ms) {
    // 1100 ft at 250 kt with 4000 of closure lies inside envelope A.
    bench.fly(closing(1100.0f, 250.0f, 4000.0f));
    bench.run(1.5);
    ASSERT_TRUE(gpws().mode2());
    ASSERT_FALSE(bench.heard.empty());
    EXPECT_EQ(bench.heard.front(), sounds::kTerrainTerrain);
    EXPECT_GE(bench.timesHeard(sounds::kPullUp), 3);
    EXPECT_EQ(bench.heard.size(), 1u + bench.timesHeard(sounds::kPullUp));

    // lastHeld marks the last frame inside the envelope; the loop then steps until mode2 clears,
    // with 2000 ms as a stop.
    const uint32_t lastHeld = bench.now();
    bench.fly(closing(1100.0f, 250.0f, 1000.0f));
    while (gpws().mode2() && bench.now() - lastHeld < 2000) {
        bench.step();
    }
    // Held for more than 500 ms; the 560 ms bound leaves one 55.6 ms frame of margin.
    EXPECT_GT(bench.now() - lastHeld, 500u);
    EXPECT_LE(bench.now() - lastHeld, 560u);

    bench.heard.clear();
    // heard was cleared, so these checks cover only the landing-configuration alert.
    bench.fly(landingClosing(700.0f, 3000.0f));
    bench.run(1.0);
    ASSERT_FALSE(bench.heard.empty());
    EXPECT_EQ(bench.heard.front(), sounds::kTerrainTerrain);
    EXPECT_GE(bench.timesHeard(sounds::kTerrain), 2);
    EXPECT_EQ(bench.heard.size(), 1u + bench.timesHeard(sounds::kTerrain))
        << "in landing configuration the repeat is \"terrain\"";
}

TEST_F(GpwsTest, AltitudeLossAfterTakeOffSaysDontSinkWhileDescending) {
    Flight flight{.radioAltitude = 0.0f};
    // On the ground at radio altitude 0 with 1000 ft indicated, which arms mode 3.
    bench.ahrs->onGround = true;
    bench.adc->indicatedAltitude = 1000.0f;
    bench.fly(flight);
    bench.step();
    ASSERT_TRUE(gpws().mode3Armed());

    bench.ahrs->onGround = false;
    flight.verticalSpeed = 1500.0f;
    // Climbs in 20 ft steps through 600 ft, which sets the peak that the loss is measured from.
    for (float climbed = 0.0f; climbed <= 600.0f; climbed += 20.0f) {
        flight.radioAltitude = climbed;
        bench.adc->indicatedAltitude = 1000.0f + climbed;
        bench.fly(flight);
        bench.step();
    }
    EXPECT_FALSE(gpws().mode3());

    // 60 ft lost at 540 ft, where 53 ft are allowed.
    flight.verticalSpeed = -500.0f;
    // Radio and indicated altitude both drop 60 ft below the 600 ft peak.
    flight.radioAltitude = 540.0f;
    bench.adc->indicatedAltitude = 1540.0f;
    bench.fly(flight);
    bench.step();
    EXPECT_TRUE(gpws().mode3());
    EXPECT_TRUE(gpws().mode3Descending());
    EXPECT_TRUE(bench.message(kEicasWarning, kGpwsMessage));
    EXPECT_EQ(bench.heard, std::vector<SoundId>{sounds::kDontSink});

    // Climbing at 300 fpm, still at 540 ft.
    flight.verticalSpeed = 300.0f;
    bench.fly(flight);
    bench.run(1.0);
    EXPECT_TRUE(gpws().mode3()) << "the loss still stands";
    EXPECT_EQ(bench.heard, std::vector<SoundId>{sounds::kDontSink}) << "no call while climbing";

    // 610 ft passes the 600 ft peak, which clears the loss and withdraws the warning.
    flight.radioAltitude = 610.0f;
    bench.adc->indicatedAltitude = 1610.0f;
    bench.fly(flight);
    bench.step();
    EXPECT_FALSE(gpws().mode3()) << "back above the highest altitude";
    EXPECT_EQ(bench.message(kEicasWarning, kGpwsMessage), nullptr);

    // 1510 ft crosses 1500 ft; the 2000 fpm descent to 1000 ft after it alerts nothing.
    flight.radioAltitude = 1510.0f;
    bench.adc->indicatedAltitude = 2510.0f;
    bench.fly(flight);
    bench.step();
    EXPECT_FALSE(gpws().mode3Armed()) << "disarmed above 1500 ft";
    flight.radioAltitude = 1000.0f;
    flight.verticalSpeed = -2000.0f;
    bench.adc->indicatedAltitude = 2000.0f;
    bench.fly(flight);
    bench.step();
    EXPECT_FALSE(gpws().mode3());
}

// Climbing after take-off, the crew sets the altimeter from 1030 hPa to standard: the altitude
// reads 500 ft lower, but nothing was lost; a real loss after it still counts.
TEST_F(GpwsTest, ANewAltimeterSettingIsNoAltitudeLoss) {
    Flight flight{.radioAltitude = 0.0f};
    bench.ahrs->onGround = true;
    bench.adc->indicatedAltitude = 1500.0f;
    bench.baro->simPressureAltitude = 1000.0f;
    // Indicated altitude runs 500 ft above pressure altitude from the start.
    bench.baro->mainSettingAltitude = 1500.0f;
    bench.fly(flight);
    bench.step();
    ASSERT_TRUE(gpws().mode3Armed());

    bench.ahrs->onGround = false;
    flight.verticalSpeed = 1500.0f;
    // climbTo holds pressure altitude at 1000 ft plus the height and the setting altitude at that
    // plus the correction; indicated altitude follows the setting.
    const auto climbTo = [&](float height, float correction) {
        flight.radioAltitude = height;
        bench.baro->simPressureAltitude = 1000.0f + height;
        bench.baro->mainSettingAltitude = 1000.0f + height + correction;
        bench.adc->indicatedAltitude = bench.baro->mainSettingAltitude;
        bench.fly(flight);
        bench.step();
    };
    for (float height = 0.0f; height <= 800.0f; height += 20.0f) {
        climbTo(height, 500.0f);
    }
    // At 820 ft the correction drops to 0, so indicated altitude falls from 2300 to 1820 ft
    // although the height rose 20 ft.
    climbTo(820.0f, 0.0f);
    // Another second at 820 ft must raise nothing in any frame.
    for (int i = 0; i < 18; ++i) {
        climbTo(820.0f, 0.0f);
        ASSERT_FALSE(gpws().mode3());
    }
    EXPECT_FALSE(gpws().terrainAlert());
    EXPECT_EQ(bench.message(kEicasWarning, kGpwsMessage), nullptr);

    flight.verticalSpeed = -500.0f;
    // From 820 ft down to 740 ft with no correction.
    climbTo(740.0f, 0.0f);
    EXPECT_TRUE(gpws().mode3()) << "80 ft lost at 740 ft, where 72 ft are allowed";
}

// Side 2 below its glide slope, side 1 on it: the side the flight director couples counts.
TEST_F(GpwsTest, TheGlideSlopeIsTheCoupledSides) {
    for (const int32_t side : {1, 2}) {
        // switchSide is called only when the coupled side is not the one under test.
        if (bench.flightDirector->coupledSide() != side) {
            bench.flightDirector->switchSide();
        }
        // fly first sends no glide slope to the coupled side; the two receive calls then set both
        // sides directly.
        bench.fly(Flight{.radioAltitude = 500.0f});
        bench.receive(1, true, 0.0f);
        // -2.5 dots is about -128.6 on NAV GSI.
        bench.receive(2, true, gsiForDots(-2.5f));
        bench.step();
        EXPECT_EQ(gpws().mode5Soft(), side == 2) << "coupled side " << side;
    }
}

TEST_F(GpwsTest, TooLowTerrainIsCalledAgainOnlyAfterAFurther20PercentLost) {
    Flight flight = low(450.0f, 150.0f);
    // Clean at 150 kt, sinking 100 fpm.
    flight.verticalSpeed = -100.0f;
    // descendTo sets the height and flies half a second, 9 frames.
    const auto descendTo = [&](float height) {
        flight.radioAltitude = height;
        bench.fly(flight);
        bench.run(0.5);
    };
    descendTo(450.0f);
    // Two more seconds at 450 ft must not repeat the call.
    bench.run(2.0);
    EXPECT_EQ(bench.timesHeard(sounds::kTooLowTerrain), 1);
    // The reference is the height of the first call.
    EXPECT_FLOAT_EQ(gpws().mode4ReferenceHeight(), 450.0f);
    // 361 ft is above 450 * 0.8 = 360 ft, so no call comes; 360 ft reaches it.
    descendTo(361.0f);
    EXPECT_EQ(bench.timesHeard(sounds::kTooLowTerrain), 1);
    descendTo(360.0f);
    EXPECT_EQ(bench.timesHeard(sounds::kTooLowTerrain), 2);
    // The reference is now 360 ft, and 360 * 0.8 = 288 ft.
    descendTo(289.0f);
    EXPECT_EQ(bench.timesHeard(sounds::kTooLowTerrain), 2);
    descendTo(288.0f);
    EXPECT_EQ(bench.timesHeard(sounds::kTooLowTerrain), 3);
    // Nothing but the three too-low-terrain calls.
    EXPECT_EQ(bench.heard.size(), 3u);
}

TEST_F(GpwsTest, GlideSlopeRaisesTheCautionAndRepeatsUntilItIsAcknowledged) {
    Flight approach{.radioAltitude = 500.0f,
                    .flaps = 45.0f,
                    .gear = kGpwsGearDown,
                    .glideSlopeReceived = true,
                    .glideSlopeDots = -2.0f};
    bench.fly(approach);
    bench.run(1.0);
    EXPECT_TRUE(gpws().mode5Soft());
    // The caution is both requested and latched on the EICAS unit.
    EXPECT_TRUE(bench.eicas().cautionRequest());
    EXPECT_TRUE(bench.eicas().cautionLatched());
    // At least three starts within 18 frames of 200 ms call-outs.
    EXPECT_GE(bench.timesHeard(sounds::kGlideSlope), 3);

    bench.eicas().acknowledgeCautions();
    // The half second lets the call in progress finish before the count is taken.
    bench.run(0.5);
    const int heard = bench.timesHeard(sounds::kGlideSlope);
    bench.run(1.0);
    EXPECT_EQ(bench.timesHeard(sounds::kGlideSlope), heard) << "silent once acknowledged";
    EXPECT_FALSE(bench.eicas().cautionLatched()) << "not raised again while the alert stands";

    // One frame on the path ends the alert; the next frame below it starts a new one.
    approach.glideSlopeDots = 0.0f;
    bench.fly(approach);
    bench.step();
    approach.glideSlopeDots = -2.0f;
    bench.fly(approach);
    bench.step();
    EXPECT_TRUE(bench.eicas().cautionLatched()) << "a new alert raises it again";
    approach.glideSlopeDots = 0.0f;
    bench.fly(approach);
    bench.step();
    EXPECT_FALSE(bench.eicas().cautionRequest()) << "withdrawn back on the glide slope";
}

TEST_F(GpwsTest, GlideSlopeCautionIsWithdrawnAlsoWhenATerrainAlertInterrupts) {
    Flight approach{.radioAltitude = 500.0f,
                    .flaps = 45.0f,
                    .gear = kGpwsGearDown,
                    .glideSlopeReceived = true,
                    .glideSlopeDots = -2.0f};
    bench.fly(approach);
    bench.step();
    ASSERT_TRUE(bench.eicas().cautionRequest());
    // A 3000 fpm sink at 500 ft brings in mode1 while the glide slope alert stands.
    approach.verticalSpeed = -3000.0f;
    bench.fly(approach);
    bench.step();
    ASSERT_TRUE(gpws().mode1());
    // Back on the path while mode1 still holds.
    approach.glideSlopeDots = 0.0f;
    bench.fly(approach);
    bench.step();
    EXPECT_FALSE(gpws().mode5Soft());
    EXPECT_FALSE(bench.eicas().cautionRequest());
}

TEST_F(GpwsTest, BankAngleIsCalledOnceForEachFurther20PercentOfBank) {
    // 45 degrees at 1500 ft.
    Flight turn{.radioAltitude = 1500.0f, .bank = 45.0f};
    bench.fly(turn);
    bench.run(2.0);
    EXPECT_EQ(bench.timesHeard(sounds::kBankAngle), 1) << "not repeated back to back";
    // -53.9 stays below 45 * 1.2 = 54 in size, so no call; -54.1 passes it.
    turn.bank = -53.9f;
    bench.fly(turn);
    bench.run(1.0);
    EXPECT_EQ(bench.timesHeard(sounds::kBankAngle), 1);
    turn.bank = -54.1f;
    bench.fly(turn);
    bench.run(1.0);
    EXPECT_EQ(bench.timesHeard(sounds::kBankAngle), 2);
    // 50 degrees is below the 54 already passed, so no call.
    turn.bank = 50.0f;
    bench.fly(turn);
    bench.run(1.0);
    EXPECT_EQ(bench.timesHeard(sounds::kBankAngle), 2);
    // One level frame ends the alert, so 41 degrees starts a new one.
    turn.bank = 0.0f;
    bench.fly(turn);
    bench.step();
    turn.bank = 41.0f;
    bench.fly(turn);
    bench.run(1.0);
    EXPECT_EQ(bench.timesHeard(sounds::kBankAngle), 3) << "a new alert";
}

struct ApproachCase {
    const char* name;
    float startHeight;
    int32_t decisionHeight;
    // The exact sequence of calls expected, in order.
    std::vector<SoundId> calls;
    // When set, the ILS is coupled before the descent.
    bool glideSlopeMode = false;
};

std::ostream& operator<<(std::ostream& out, const ApproachCase& row) {
    return out << row.name;
}

class GpwsApproachTest : public testing::TestWithParam<ApproachCase> {};

// A descent in landing configuration at 5 ft a frame.
TEST_P(GpwsApproachTest, MinimumsAndAltitudeCallouts) {
    const ApproachCase& row = GetParam();
    GpwsBench bench;
    ASSERT_TRUE(bench.soundsInstalled);
    // The decision height is set on the held radio altimeter before any frame flies.
    bench.radAlt->setDecisionHeight(row.decisionHeight);
    if (row.glideSlopeMode) {
        bench.coupleIls();
    }
    Flight approach{.radioAltitude = row.startHeight,
                    .verticalSpeed = -700.0f,
                    .airspeed = 130.0f,
                    .flaps = 45.0f,
                    .gear = kGpwsGearDown};
    uint32_t belowDecisionHeight = 0;
    // Descends from startHeight to 50 ft, 5 ft after each frame; at 18 frames a second the radio
    // altitude falls 90 ft a second while vertical speed stays at -700.
    while (approach.radioAltitude >= 50.0f) {
        bench.fly(approach);
        bench.step();
        // belowDecisionHeight is the time of the first frame flown below the decision height;
        // minimums().since() must equal it.
        if (belowDecisionHeight == 0 &&
            approach.radioAltitude < static_cast<float>(row.decisionHeight)) {
            belowDecisionHeight = bench.now();
        }
        approach.radioAltitude -= 5.0f;
    }
    // Two more seconds let the last call finish and be heard.
    bench.run(2.0);
    EXPECT_EQ(bench.heard, row.calls);
    // The minimums latch is expected only in cases whose list includes the minimums call.
    const bool armed =
        std::find(row.calls.begin(), row.calls.end(), sounds::kMinimums) != row.calls.end();
    EXPECT_EQ(bench.gpws().minimums().holding(), armed);
    if (armed) {
        EXPECT_EQ(bench.gpws().minimums().since(), belowDecisionHeight);
    }
    EXPECT_FALSE(bench.gpws().terrainAlert());
}

// With DH 200 the calls run 500 feet, approaching minimums, minimums, 100 feet, with no 200 feet.
// DH 0 and 4 give only altitude calls. DH 5 gives approaching minimums but no minimums. Starting
// at 900 ft gives only 500 and 100 feet, and glide slope mode drops the 500 feet call.
INSTANTIATE_TEST_SUITE_P(
    DecisionHeights, GpwsApproachTest,
    testing::Values(
        ApproachCase{
            "Dh200",
            1500.0f,
            200,
            {sounds::k500Feet, sounds::kApproachingMinimums, sounds::kMinimums, sounds::k100Feet}},
        ApproachCase{
            "Dh500",
            1500.0f,
            500,
            {sounds::kApproachingMinimums, sounds::kMinimums, sounds::k200Feet, sounds::k100Feet}},
        ApproachCase{
            "Dh100",
            1500.0f,
            100,
            {sounds::k500Feet, sounds::kApproachingMinimums, sounds::k200Feet, sounds::kMinimums}},
        ApproachCase{
            "NotArmedBelow1000FeetWithGearDown", 900.0f, 200, {sounds::k500Feet, sounds::k100Feet}},
        ApproachCase{
            "MinimumsOffDh0", 1500.0f, 0, {sounds::k500Feet, sounds::k200Feet, sounds::k100Feet}},
        ApproachCase{
            "MinimumsOffDh4", 1500.0f, 4, {sounds::k500Feet, sounds::k200Feet, sounds::k100Feet}},
        ApproachCase{
            "LowestDh5",
            1500.0f,
            5,
            {sounds::k500Feet, sounds::k200Feet, sounds::kApproachingMinimums, sounds::k100Feet}},
        ApproachCase{"Dh200InGlideSlopeMode",
                     1500.0f,
                     200,
                     {sounds::kApproachingMinimums, sounds::kMinimums, sounds::k100Feet},
                     true}),
    [](const testing::TestParamInfo<ApproachCase>& info) { return info.param.name; });

TEST_F(GpwsTest, MinimumsArm5SecondsAfterLeavingTheGround) {
    // Radio altitude 5 ft, then 1500 ft; arming is expected between 4.5 and 5.5 s later.
    bench.fly({.radioAltitude = 5.0f});
    bench.step();
    bench.fly({.radioAltitude = 1500.0f, .gear = kGpwsGearDown});
    bench.run(4.5);
    EXPECT_FALSE(gpws().minimumsArmed());
    bench.run(1.0);
    EXPECT_TRUE(gpws().minimumsArmed());
    // Back at 5 ft, the arming clears in one frame.
    bench.fly({.radioAltitude = 5.0f, .gear = kGpwsGearDown});
    bench.step();
    EXPECT_FALSE(gpws().minimumsArmed());
    bench.fly({.radioAltitude = 1500.0f, .gear = kGpwsGearDown});
    bench.run(4.5);
    EXPECT_FALSE(gpws().minimumsArmed()) << "the 5 s start again at the next lift-off";
}

TEST_F(GpwsTest, ATerrainAlertSilencesTheOtherCallouts) {
    bench.radAlt->setDecisionHeight(200);
    // Decision height, bank and glide slope deviation are all set so that their calls would be
    // due.
    Flight approach{.radioAltitude = 1500.0f,
                    .airspeed = 130.0f,
                    .flaps = 45.0f,
                    .gear = kGpwsGearDown,
                    .bank = 45.0f,
                    .glideSlopeReceived = true,
                    .glideSlopeDots = -2.0f};
    bench.fly(approach);
    // Six seconds at 1500 ft arm minimums before the dive.
    bench.run(6.0);
    ASSERT_TRUE(gpws().minimumsArmed());
    bench.heard.clear();
    // A 5000 fpm sink brings pull-up while the other calls would be due on the way down.
    approach.verticalSpeed = -5000.0f;
    while (approach.radioAltitude >= 50.0f) {
        bench.fly(approach);
        bench.step();
        approach.radioAltitude -= 5.0f;
    }
    EXPECT_TRUE(gpws().terrainAlert());
    for (SoundId call : {sounds::kGlideSlope, sounds::kBankAngle, sounds::kApproachingMinimums,
                         sounds::kMinimums, sounds::k500Feet, sounds::k200Feet, sounds::k100Feet}) {
        EXPECT_EQ(bench.timesHeard(call), 0) << call;
    }
    EXPECT_GT(bench.timesHeard(sounds::kPullUp), 0);
}

TEST_F(GpwsTest, NoAlertStandsAtTheStartOfAFlight) {
    // Default flight at 1500 ft from the bench's start up to 1000 ms of simulated time.
    bench.fly(Flight{.radioAltitude = 1500.0f});
    while (bench.now() < 1000) {
        bench.step();
        ASSERT_FALSE(gpws().terrainAlert()) << bench.now();
    }
    EXPECT_TRUE(bench.heard.empty());
    EXPECT_EQ(bench.message(kEicasWarning, kGpwsMessage), nullptr);
}

// The electrical side.

TEST_F(GpwsTest, WithoutThe115VoltBusNoAlertStandsAndGpwsInopShows) {
    const Flight sinking{.radioAltitude = 1000.0f, .verticalSpeed = -4000.0f};
    // Mode 1 and the GPWS warning are set first, so that cutting power has something to clear.
    bench.fly(sinking);
    bench.step();
    ASSERT_TRUE(gpws().mode1());
    ASSERT_NE(bench.message(kEicasWarning, kGpwsMessage), nullptr);
    EXPECT_EQ(bench.message(kEicasCaution, kGpwsInopMessage), nullptr);

    // Bus 9 alone is cut.
    bench.powerBuses({0, 1, 2, 3, 4, 5, 6, 7, 8});
    bench.step();
    EXPECT_FALSE(gpws().terrainAlert()) << "a dead computer keeps no alert";
    EXPECT_EQ(bench.message(kEicasWarning, kGpwsMessage), nullptr);
    const EicasMessage* inop = bench.message(kEicasCaution, kGpwsInopMessage);
    ASSERT_NE(inop, nullptr);
    EXPECT_EQ(inop->text, "GPWS INOP");
    const std::size_t heard = bench.heard.size();
    bench.run(2.0);
    EXPECT_FALSE(gpws().terrainAlert());
    EXPECT_EQ(bench.heard.size(), heard);
    // With bus 9 off, the load on kAcBus is expected to be 0.
    BusLoads loads;
    gpws().addElectricLoad(bench.aircraft(), loads);
    EXPECT_EQ(loads[Electric::kAcBus], 0.0f);

    // With power back, mode 1 returns in one frame and the INOP caution goes.
    bench.powerBuses({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    bench.step();
    EXPECT_TRUE(gpws().mode1());
    EXPECT_EQ(bench.message(kEicasCaution, kGpwsInopMessage), nullptr);
    EXPECT_NE(bench.message(kEicasWarning, kGpwsMessage), nullptr);
    gpws().addElectricLoad(bench.aircraft(), loads);
    EXPECT_EQ(loads[Electric::kAcBus], 1.0f);
}

TEST_F(GpwsTest, WithoutAvionicsMaster1TerrInopShowsAndTheAlertsGoOn) {
    // TERR INOP is expected one frame after the switch goes off.
    setAvionicsMaster1(*bench.electric, false);
    bench.step();
    const EicasMessage* inop = bench.message(kEicasCaution, kTerrInopMessage);
    ASSERT_NE(inop, nullptr);
    EXPECT_EQ(inop->text, "TERR INOP");
    bench.fly({.radioAltitude = 1000.0f, .verticalSpeed = -3000.0f});
    bench.step();
    EXPECT_TRUE(gpws().mode1());
    // The sink rate call still sounds while TERR INOP shows.
    EXPECT_EQ(bench.heard, std::vector<SoundId>{sounds::kSinkRate});

    setAvionicsMaster1(*bench.electric, true);
    bench.step();
    EXPECT_EQ(bench.message(kEicasCaution, kTerrInopMessage), nullptr);
}

TEST_F(GpwsTest, MessagesComeBackWhenTheEicasUnitRegainsPower) {
    bench.fly({.radioAltitude = 1000.0f, .verticalSpeed = -3000.0f});
    // With buses 1 to 4 off the EICAS unit is unpowered while the GPWS still sets mode 1.
    bench.powerBuses({0, 5, 6, 7, 8, 9});
    bench.step(2);
    ASSERT_TRUE(bench.eicas().unpowered());
    ASSERT_TRUE(gpws().mode1());
    // An unpowered unit shows no messages.
    EXPECT_TRUE(bench.eicas().messages().empty());

    // Bus 3 stays off in the restore, and the test then expects TERR INOP beside the GPWS warning.
    bench.powerBuses({0, 1, 2, 4, 5, 6, 7, 8, 9});
    bench.step(2);
    EXPECT_NE(bench.message(kEicasWarning, kGpwsMessage), nullptr);
    EXPECT_NE(bench.message(kEicasCaution, kTerrInopMessage), nullptr);
}

} // namespace
} // namespace tavi::test

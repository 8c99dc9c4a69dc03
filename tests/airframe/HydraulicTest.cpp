// The two hydraulic systems on the stand-in simulator: pumps, pressure, faults, the EICAS
// messages system 1 posts for both, the knobs' named variables and the electrical loads.
#include "airframe/Hydraulic.h"

#include "support/HeldAirframe.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tavi::test {
namespace {

// The hydraulic systems with their neighbours held, both reservoirs full, parked with the
// parking brake set.
class HydraulicBench : public HeldAirframe {
public:
    // The constructor runs one step, so every test begins after the frame that starts the systems.
    // The ini text goes to the held airframe; the start-up tests use it to pass a [Startup]
    // section.
    explicit HydraulicBench(const std::string& ini = "") : HeldAirframe(ini) { step(); }

    // Returns a reference, so tests can keep it across steps and runs and read the live system.
    Hydraulic& system1() { return *aircraft().hydraulic1(); }
    Hydraulic& system2() { return *aircraft().hydraulic2(); }

    // Both the AHRS ground flag and the phase are changed. The low-pressure test shows that a
    // stopped engine on the ground is exempt from the system failure, and this call is what ends
    // that exemption.
    void airborne() {
        aircraft().ahrs()->onGround = false;
        scenario.enterPhase(kAirbornePhase);
    }
    // The electric pump knob turned to the position a step at a time, as the overhead knob does.
    void turnKnob(Hydraulic& system, int32_t position) {
        // Each turn moves the knob one position toward the target, so a move between the end
        // positions passes through the middle one, as it would on the panel. The loop stops once
        // the knob reads the requested position.
        while (system.electricPumpKnob() != position) {
            system.turnElectricPumpKnob(aircraft(), position > system.electricPumpKnob() ? 1 : -1);
        }
    }
    // Scans the EICAS list and returns a pointer into it, or nullptr when the id is absent; tests
    // use the nullptr to check that a message was removed. Tests fetch it again after each step
    // rather than keeping it.
    const EicasMessage* message(int32_t id) {
        for (const EicasMessage& message : scenario.eicas().messages()) {
            if (message.id == id) {
                return &message;
            }
        }
        return nullptr;
    }
};

// The pressure law of system 1 from a starting pressure over two seconds.
struct PressureCase {
    // The row's name becomes the suffix of the generated test name.
    const char* name;
    int32_t knob;
    // Whether engine 1 is burning; the engine pump needs this and an open shutoff.
    bool combustion;
    // False toggles the shutoff once, closing it.
    bool shutoffOpen;
    // Written straight into the pressure after the knob and engine are set, so the setup cannot
    // overwrite it.
    float startPsi;
    // The pressure after two seconds, to within 1 psi. The rows imply these rates: the engine pump
    // climbs 300 psi/s up to 3000, the electric pump 400 psi/s up to 2900, and the leak falls 50
    // psi/s down to zero. For example, 1000 psi in Auto with the engine stopped reaches 1800, and
    // 2700 psi with the engine pump reaches 3300, which is capped at 3000.
    float expectedPsi;
    // The electric pump's state at the end of the run. In Auto it turns off once the pressure
    // passes 1600: starting at 1500, the pressure reaches 2100 on the engine pump alone.
    bool electricPumpRunning;
};

// clang-format off
constexpr PressureCase kPressureCases[] = {
    {"EnginePumpClimbs300PerSecond",       Hydraulic::kKnobOff,  true,  true,     0.0f,  600.0f, false},
    {"EnginePumpStopsAtItsMaximum",        Hydraulic::kKnobOff,  true,  true,  2700.0f, 3000.0f, false},
    {"AutoHelpsTheEngineBelow1600",        Hydraulic::kKnobAuto, true,  true,     0.0f,  600.0f, true},
    {"AutoStopsOnceTheEngineReaches1600",  Hydraulic::kKnobAuto, true,  true,  1500.0f, 2100.0f, false},
    {"AutoRunsWithTheEngineStopped",       Hydraulic::kKnobAuto, false, true,  1000.0f, 1800.0f, true},
    {"ElectricPumpHolds2900",              Hydraulic::kKnobAuto, false, true,  2500.0f, 2900.0f, true},
    {"AboveItsMaximumTheElectricPumpSinks",Hydraulic::kKnobOn,   false, true,  3000.0f, 2900.0f, true},
    {"OnRunsBesideTheClosedShutoff",       Hydraulic::kKnobOn,   true,  false,    0.0f,  800.0f, true},
    {"OffLeaks50PerSecond",                Hydraulic::kKnobOff,  false, true,  1000.0f,  900.0f, false},
    {"OffLeaksToZero",                     Hydraulic::kKnobOff,  true,  false,   60.0f,    0.0f, false},
};
// clang-format on

class HydraulicPressureTest : public testing::TestWithParam<PressureCase> {};

TEST_P(HydraulicPressureTest, PumpsMakeThePressure) {
    const PressureCase& row = GetParam();
    HydraulicBench bench;
    Hydraulic& system = bench.system1();
    bench.combustion(bench.engine1, row.combustion);
    bench.turnKnob(system, row.knob);
    if (!row.shutoffOpen) {
        system.toggleEnginePumpShutoff();
    }
    // No step has run since the knob was turned, so the pump has not started yet; its state
    // changes only when a frame runs.
    ASSERT_FALSE(system.electricPumpRunning());
    system.pressure = row.startPsi;
    const uint32_t start = bench.aircraft().simTimeMs;
    bench.scenario.run(2.0);
    // The expected values assume exactly two seconds of simulated time, so the run length is
    // checked first.
    ASSERT_NEAR(bench.aircraft().simTimeMs - start, 2000, 1);
    EXPECT_NEAR(system.pressure, row.expectedPsi, 1.0f);
    EXPECT_EQ(system.electricPumpRunning(), row.electricPumpRunning);
    // The engine pump runs only when its engine burns and its shutoff is open.
    EXPECT_EQ(system.enginePumpRunning(), row.combustion && row.shutoffOpen);
}

// Each row's name is used as its test name, so the names must be valid gtest identifiers, which is
// why they contain no spaces.
INSTANTIATE_TEST_SUITE_P(Law, HydraulicPressureTest, testing::ValuesIn(kPressureCases),
                         [](const testing::TestParamInfo<PressureCase>& info) {
                             return std::string(info.param.name);
                         });

// The pump must run on every step while the pressure is still below 1600, and it stops on the
// first step after the pressure reaches 1600. So the pump's state in a frame follows the pressure
// left by the frames before it.
TEST(HydraulicTest, InAutoTheElectricPumpStopsAsTheEnginePumpPasses1600) {
    HydraulicBench bench;
    Hydraulic& system = bench.system1();
    bench.turnKnob(system, Hydraulic::kKnobAuto);
    system.pressure = 0.0f;
    bench.combustion(bench.engine1, true);
    while (system.pressure < 1600.0f) {
        bench.step();
        ASSERT_TRUE(system.electricPumpRunning());
    }
    bench.step();
    EXPECT_FALSE(system.electricPumpRunning());
}

TEST(HydraulicTest, TheReservoirQuantityComesFromTheSimulator) {
    HydraulicBench bench;
    // Full is 5.0; the next checks show quantity = percent / 100 × 5, so 19 percent gives 0.95.
    EXPECT_FLOAT_EQ(bench.system1().quantity, 5.0f) << "a flight loads full reservoirs";
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 1, 19.0);
    bench.step(2);
    EXPECT_FLOAT_EQ(bench.system1().quantityPercent(), 19.0f);
    EXPECT_FLOAT_EQ(bench.system1().quantity, 0.95f);
    EXPECT_FLOAT_EQ(bench.system2().quantity, 5.0f) << "system 2 reads its own index";
    // At 19 percent system 1 posts its low-quantity message, while at 20 percent it is gone.
    EXPECT_TRUE(bench.shows("HYD1 LO QTY"));
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 2, 10.0);
    bench.step(2);
    // Once both reservoirs are low, system 1 posts a single combined message for both.
    EXPECT_TRUE(bench.shows("HYD1-2 LO QTY"));
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 1, 20.0);
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 2, 20.0);
    bench.step(2);
    EXPECT_EQ(bench.message(kHydLowQuantityMessage), nullptr);
}

// System 2 is held at 2900 in Auto so that only system 1 is below the 1300 psi limit.
TEST(HydraulicTest, LowPressureIsNoFaultOnTheGroundWithTheEngineStopped) {
    HydraulicBench bench;
    bench.turnKnob(bench.system2(), Hydraulic::kKnobAuto);
    bench.system2().pressure = 2900.0f;
    bench.system1().pressure = 1200.0f;
    bench.step(2);
    EXPECT_FALSE(bench.system1().systemFail());
    EXPECT_EQ(bench.message(kHydSysFailMessage), nullptr);

    bench.airborne();
    bench.step();
    // One step after leaving the ground, system 1 fails and latches the master caution.
    EXPECT_TRUE(bench.system1().systemFail());
    EXPECT_TRUE(bench.shows("HYD SYS 1 FAIL"));
    EXPECT_TRUE(bench.scenario.eicas().cautionLatched());
}

// Both engines burn, so the ground exemption does not apply. The electric pump knob stays at its
// default of Off, so once the shutoff closes, the leak is the only thing changing the pressure.
TEST(HydraulicTest, AClosedShutoffLeavesTheElectricPumpAlone) {
    HydraulicBench bench;
    Hydraulic& system = bench.system1();
    bench.combustion(bench.engine1, true);
    bench.combustion(bench.engine2, true);
    system.pressure = 3000.0f;
    bench.step();
    system.toggleEnginePumpShutoff();
    bench.step();
    EXPECT_TRUE(bench.shows("E1 HYDSOV CLSD"));
    EXPECT_FALSE(system.enginePumpRunning());

    // Leaking at 50 psi/s: the engine pump fails below 1600 psi, the system below 1300 psi
    // even on the ground, as its engine runs.
    bench.scenario.run(28.5);
    // From 3000 psi at 50 psi/s, 28.5 s leaves about 1575 psi. That is below the engine pump's
    // 1600 limit but still above the system's 1300 limit.
    EXPECT_TRUE(system.enginePumpFail());
    EXPECT_FALSE(system.systemFail());
    EXPECT_TRUE(bench.shows("E1 HYD PUMP FAIL"));
    bench.scenario.run(6.0);
    // Six more seconds bring the pressure to about 1275, below 1300.
    EXPECT_TRUE(system.systemFail());
    EXPECT_TRUE(bench.shows("HYD SYS 1 FAIL"));

    // System 1 posts the closed shutoff of system 2 too.
    bench.system2().toggleEnginePumpShutoff();
    // Closing system 2's shutoff turns system 1's message into the combined one.
    bench.step();
    EXPECT_TRUE(bench.shows("E1-2 HYDSOV CLSD"));
    // Each toggle flips the shutoff, so toggling both again reopens them and clears the message.
    system.toggleEnginePumpShutoff();
    bench.system2().toggleEnginePumpShutoff();
    bench.step();
    EXPECT_EQ(bench.message(kHydShutoffClosedMessage), nullptr);
}

// No step runs between changes, so the light reads the shutoff state and the lamp power directly
// at the time it is asked.
TEST(HydraulicTest, TheOffLightNeedsAnnunciatorPower) {
    HydraulicBench bench;
    bench.system2().toggleEnginePumpShutoff();
    bench.electric.powerLamps(true);
    EXPECT_TRUE(bench.system2().enginePumpOffLight());
    bench.electric.powerLamps(false);
    EXPECT_FALSE(bench.system2().enginePumpOffLight());
}

// A quantity the reservoir cannot hold is a dead reading: no pointer and no message; an empty
// reservoir is a reading.
TEST(HydraulicTest, AQuantityPastTheReservoirIsNoReading) {
    // Each case is a percent written to system 2 and whether its low-quantity message is expected.
    const struct {
        double percent;
        bool lowQuantity;
    } cases[] = {{-0.5, false},
                 {100.5, false},
                 {1e30, false},
                 {-1e30, false},
                 {std::numeric_limits<double>::quiet_NaN(), false},
                 {0.0, true},
                 {100.0, false}};
    // Each case builds a new bench, so no reading carries over from the previous case.
    for (const auto& c : cases) {
        HydraulicBench bench;
        bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 2, c.percent);
        bench.step(2);
        // Only 0 and 100 percent leave a finite quantity. Values outside the range, including NaN
        // and ±1e30, leave it non-finite and post nothing.
        EXPECT_EQ(std::isfinite(bench.system2().quantity), c.lowQuantity || c.percent == 100.0)
            << c.percent;
        EXPECT_EQ(bench.shows("HYD2 LO QTY"), c.lowQuantity) << c.percent;
    }
}

// Entering a phase adds or removes the messages at once, with no step needed.
TEST(HydraulicTest, MessagesLeaveTheListDuringTakeOffAndLanding) {
    HydraulicBench bench;
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 1, 10.0);
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 2, 10.0);
    bench.step(2);
    ASSERT_TRUE(bench.shows("HYD1-2 LO QTY"));
    bench.scenario.enterPhase(kTakeoffPhase);
    EXPECT_EQ(bench.message(kHydLowQuantityMessage), nullptr);
    bench.scenario.enterPhase(kLandingPhase);
    EXPECT_EQ(bench.message(kHydLowQuantityMessage), nullptr);
    bench.scenario.enterPhase(kOnGroundPhase);
    EXPECT_TRUE(bench.shows("HYD1-2 LO QTY"));
}

TEST(HydraulicTest, ThePumpSelectorAdvisoryIsPostedOnceAndNotDuringTakeOff) {
    HydraulicBench bench;
    bench.turnKnob(bench.system1(), Hydraulic::kKnobAuto);
    bench.turnKnob(bench.system2(), Hydraulic::kKnobAuto);
    // Both knobs start in Auto, and a step runs before system 1 is turned to Off.
    bench.step(2);
    bench.turnKnob(bench.system1(), Hydraulic::kKnobOff);
    bench.step(2);
    EXPECT_EQ(bench.message(kHydPumpSelectorOffMessage), nullptr) << "the parking brake is set";

    // With the brake released, one step is enough to post the advisory.
    bench.scenario.releaseParkingBrake();
    bench.step();
    ASSERT_NE(bench.message(kHydPumpSelectorOffMessage), nullptr);
    EXPECT_EQ(bench.message(kHydPumpSelectorOffMessage)->text, "HYD PUMP SELEC OF");
    EXPECT_EQ(bench.message(kHydPumpSelectorOffMessage)->level, kEicasAdvisory);
    // The post time is kept so the test can show the advisory was not posted again after system 2
    // also goes Off.
    const uint32_t postedAt = bench.message(kHydPumpSelectorOffMessage)->time;
    bench.turnKnob(bench.system2(), Hydraulic::kKnobOff);
    bench.step(2);
    bench.scenario.enterPhase(kAirbornePhase);
    EXPECT_EQ(bench.message(kHydPumpSelectorOffMessage)->time, postedAt)
        << "not posted again while in the list";

    bench.scenario.enterPhase(kTakeoffPhase);
    EXPECT_NE(bench.message(kHydPumpSelectorOffMessage), nullptr)
        << "left standing during take-off";
    // With both knobs back in Auto, the advisory clears even in the take-off phase.
    bench.turnKnob(bench.system1(), Hydraulic::kKnobAuto);
    bench.turnKnob(bench.system2(), Hydraulic::kKnobAuto);
    bench.step(2);
    EXPECT_EQ(bench.message(kHydPumpSelectorOffMessage), nullptr) << "removed in any phase";
    bench.turnKnob(bench.system1(), Hydraulic::kKnobOff);
    bench.step(2);
    EXPECT_EQ(bench.message(kHydPumpSelectorOffMessage), nullptr) << "not posted during take-off";
}

TEST(HydraulicTest, MessagesPostedWhileTheEicasWasDarkArePostedWhenItHasPower) {
    HydraulicBench bench;
    // Cutting every bus leaves the EICAS without power, and the low-quantity condition is set
    // while it is dark.
    for (electric::PowerBus& bus : bench.electric.buses) {
        bus.powered = false;
    }
    bench.step(2);
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 1, 10.0);
    bench.step(2);
    EXPECT_EQ(bench.message(kHydLowQuantityMessage), nullptr);
    for (electric::PowerBus& bus : bench.electric.buses) {
        bus.powered = true;
    }
    // After power returns, two steps post the message that arose while the EICAS was dark.
    bench.step(2);
    EXPECT_TRUE(bench.shows("HYD1 LO QTY"));
}

TEST(HydraulicTest, TheKnobsStepThroughTheirNamedVariables) {
    HydraulicBench bench;
    // Each pair is a request and the knob position expected after it. Dec at 0 stays at 0, and Inc
    // at 2 stays at 2, yet both still click.
    const std::vector<std::pair<const char*, double>> requests = {{"TaviHydPump2Dec", 0.0},
                                                                  {"TaviHydPump2Inc", 1.0},
                                                                  {"TaviHydPump2Inc", 2.0},
                                                                  {"TaviHydPump2Inc", 2.0},
                                                                  {"TaviHydPump2Dec", 1.0}};
    for (const auto& [request, position] : requests) {
        bench.scenario.request(request);
        bench.step();
        // The request variable is reset to zero after one step, so each request turns the knob
        // once.
        EXPECT_EQ(bench.panel().namedVariable(request), 0.0) << "the request is taken";
        EXPECT_EQ(bench.panel().namedVariable("TaviHydPump2"), position) << request;
        EXPECT_EQ(bench.system2().electricPumpKnob(), static_cast<int32_t>(position));
        EXPECT_TRUE(bench.scenario.sounds().isPlaying(sounds::kKnobClick));
        // The click is stopped so the next iteration's check cannot pass on the previous click.
        bench.scenario.sounds().stop(sounds::kKnobClick);
    }
    EXPECT_EQ(bench.system1().electricPumpKnob(), Hydraulic::kKnobOff);
    EXPECT_EQ(bench.panel().namedVariable("TaviHydPump1"), 0.0);
}

TEST(HydraulicTest, EachSystemDrawsFromTheOtherSidesDcBus) {
    HydraulicBench bench;
    bench.turnKnob(bench.system1(), Hydraulic::kKnobOn);
    bench.step();
    ASSERT_TRUE(bench.system1().electricPumpRunning());
    ASSERT_FALSE(bench.system2().electricPumpRunning());
    // Both systems add into one BusLoads. The running pump of system 1 puts 10 on DC bus 2, and
    // the stopped pump of system 2 still puts 5 on DC bus 1.
    BusLoads loads;
    bench.system1().addElectricLoad(bench.aircraft(), loads);
    bench.system2().addElectricLoad(bench.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus2], 10.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kDcBus1], 5.0f);

    // One step marks system 1 as unpowered; its pump stops only on the following step.
    bench.power(Electric::kDcBus2, false);
    bench.step();
    EXPECT_TRUE(bench.system1().unpowered());
    EXPECT_FALSE(bench.system2().unpowered());
    bench.step();
    EXPECT_FALSE(bench.system1().electricPumpRunning()) << "a pump on a dead bus stands still";
}

// Both engines out and both DC buses dead in flight: the electric pumps in Auto make nothing,
// the pressures leak away and the failures show; power back, the pumps take over again.
TEST(HydraulicTest, WithoutPowerTheElectricPumpsMakeNoPressure) {
    // The engines are not burning, so only the electric pumps can make pressure; being airborne
    // lets the failures show.
    HydraulicBench bench;
    bench.airborne();
    for (Hydraulic* system : {&bench.system1(), &bench.system2()}) {
        bench.turnKnob(*system, Hydraulic::kKnobAuto);
    }
    // Starting from zero at 400 psi/s, 10 s would give 4000, which the cap holds at 2900.
    bench.scenario.run(10.0);
    ASSERT_FLOAT_EQ(bench.system1().pressure, 2900.0f);
    ASSERT_FLOAT_EQ(bench.system2().pressure, 2900.0f);

    bench.power(Electric::kDcBus1, false);
    bench.power(Electric::kDcBus2, false);
    // With no power the pumps stop, and 40 s of leak at 50 psi/s takes 2900 down to 900, below the
    // 1300 limit.
    bench.scenario.run(40.0);
    for (Hydraulic* system : {&bench.system1(), &bench.system2()}) {
        EXPECT_FALSE(system->electricPumpRunning());
        EXPECT_LT(system->pressure, 1300.0f);
        EXPECT_TRUE(system->systemFail());
    }
    EXPECT_TRUE(bench.shows("HYD SYS 1-2 FAIL"));

    bench.power(Electric::kDcBus1, true);
    bench.power(Electric::kDcBus2, true);
    // With power back, 10 s from 900 at 400 psi/s passes 2900, so the pressure is capped there
    // again and the failure clears.
    bench.scenario.run(10.0);
    EXPECT_FLOAT_EQ(bench.system1().pressure, 2900.0f);
    EXPECT_FLOAT_EQ(bench.system2().pressure, 2900.0f);
    EXPECT_EQ(bench.message(kHydSysFailMessage), nullptr);
}

// Reservoirs emptied in flight, both engines running and the electric pumps in Auto: a system
// without fluid loses its pressure at the leak's 50 psi a second, whatever its pumps, and shows
// its failure with the master caution; a low but not empty reservoir keeps its pressure.
struct ReservoirCase {
    // Row name, then the two reservoir percents written in flight.
    const char* name;
    double percent1, percent2;
    // The pressures expected 61 s later, to within 1 psi.
    float pressure1, pressure2;
    // nullptr means no failure message may stand.
    const char* failure;
    const char* lowQuantity;
};

// clang-format off
const ReservoirCase kReservoirCases[] = {
    // name                    qty 1  qty 2   psi 1    psi 2    failure               low quantity
    {"ReservoirOneEmpty",      0.0,   100.0,  0.0f,    3000.0f, "HYD SYS 1 FAIL",     "HYD1 LO QTY"},
    {"BothReservoirsEmpty",    0.0,   0.0,    0.0f,    0.0f,    "HYD SYS 1-2 FAIL",   "HYD1-2 LO QTY"},
    {"BothLowNotEmpty",        10.0,  10.0,   3000.0f, 3000.0f, nullptr,              "HYD1-2 LO QTY"},
};
// clang-format on

class HydraulicReservoirTest : public testing::TestWithParam<ReservoirCase> {};

TEST_P(HydraulicReservoirTest, ASystemWithoutFluidHasNoPressure) {
    const ReservoirCase& row = GetParam();
    HydraulicBench bench;
    bench.airborne();
    bench.combustion(bench.engine1, true);
    bench.combustion(bench.engine2, true);
    for (Hydraulic* system : {&bench.system1(), &bench.system2()}) {
        bench.turnKnob(*system, Hydraulic::kKnobAuto);
    }
    // Both engine pumps running for 10 s at 300 psi/s reach the 3000 cap.
    bench.scenario.run(10.0);
    ASSERT_FLOAT_EQ(bench.system1().pressure, 3000.0f);
    ASSERT_EQ(bench.message(kHydSysFailMessage), nullptr);
    // The crew has seen the cautions of the held bench.
    bench.scenario.eicas().acknowledgeCautions();

    // An empty reservoir leaks at 50 psi/s whatever its pumps do: 3000 psi reaches zero after 60
    // s, and the run is 61 s. At 10 percent the pumps keep 3000.
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 1, row.percent1);
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 2, row.percent2);
    bench.scenario.run(61.0);
    EXPECT_NEAR(bench.system1().pressure, row.pressure1, 1.0f);
    EXPECT_NEAR(bench.system2().pressure, row.pressure2, 1.0f);
    EXPECT_TRUE(bench.shows(row.lowQuantity));
    if (row.failure) {
        EXPECT_TRUE(bench.shows(row.failure));
        EXPECT_TRUE(bench.scenario.eicas().cautionLatched());
    } else {
        EXPECT_EQ(bench.message(kHydSysFailMessage), nullptr);
    }

    // Refilled, the pumps bring the pressure back and the failure goes.
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 1, 100.0);
    bench.panel().setVariable("ENG HYDRAULIC QUANTITY", 2, 100.0);
    // After the refill, 12 s at 300 psi/s climbs from zero past the 3000 cap.
    bench.scenario.run(12.0);
    EXPECT_FLOAT_EQ(bench.system1().pressure, 3000.0f);
    EXPECT_FLOAT_EQ(bench.system2().pressure, 3000.0f);
    EXPECT_EQ(bench.message(kHydSysFailMessage), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Reservoirs, HydraulicReservoirTest, testing::ValuesIn(kReservoirCases),
                         [](const testing::TestParamInfo<ReservoirCase>& info) {
                             return std::string(info.param.name);
                         });

// Until the systems have started, the knob follows the start-up mode and the pressure the
// engine.
struct HydraulicStartupCase {
    const char* mode;
    int32_t knob;
};

class HydraulicStartupTest : public testing::TestWithParam<HydraulicStartupCase> {};

TEST_P(HydraulicStartupTest, TheKnobFollowsTheStartupMode) {
    // The ini text sets the start-up mode for the bench's first frame.
    HydraulicBench bench(std::string("[Startup]\nstartupMode=") + GetParam().mode + "\n");
    for (Hydraulic* system : {&bench.system1(), &bench.system2()}) {
        EXPECT_TRUE(system->started());
        EXPECT_EQ(system->electricPumpKnob(), GetParam().knob) << GetParam().mode;
    }
    // The named variable mirrors system 1's knob position.
    EXPECT_EQ(bench.panel().namedVariable("TaviHydPump1"), GetParam().knob);
}

INSTANTIATE_TEST_SUITE_P(Modes, HydraulicStartupTest,
                         testing::Values(HydraulicStartupCase{"0", Hydraulic::kKnobOff},
                                         HydraulicStartupCase{"1", Hydraulic::kKnobOff},
                                         HydraulicStartupCase{"2", Hydraulic::kKnobAuto},
                                         HydraulicStartupCase{"-1", Hydraulic::kKnobAuto}));

// In the module's first frame, which starts the systems, the pressure is the running engine's.
TEST(HydraulicStartupTest, BeforeTheStartThePressureFollowsTheEngine) {
    // Each pass builds a new scenario whose setup sets engine 1's combustion before the first
    // frame. No step runs afterwards, so the pressure read is the value the starting frame set
    // from the engine: 3000 when it burns and 0 when it does not.
    for (const bool burning : {true, false}) {
        AirframeScenario scenario("", [&](sim::Panel& panel) {
            panel.setVariable("GENERAL ENG COMBUSTION", 1, burning ? 1.0 : 0.0);
        });
        const Hydraulic& system = *scenario.aircraft().hydraulic1();
        EXPECT_TRUE(system.started());
        EXPECT_FLOAT_EQ(system.pressure, burning ? 3000.0f : 0.0f) << burning;
    }
}

} // namespace
} // namespace tavi::test

// The engines: their indications, start-up states, start sequence, ignition, fuel introduction,
// light-off smoothing, FADEC channels, knobs and loads.
#include "airframe/Fadec.h"
#include "airframe/Pneumatic.h"
#include "platform/panel/KeyEvents.h"
#include "support/AirframeScenario.h"
#include "support/HeldSystem.h"
#include "support/NonFiniteValues.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace tavi::test {
namespace {
// Aircraft system slot where the fixture holds the fuel system. The test that deletes the fuel
// system empties the same index.
constexpr int kFuelSystemSlot = 19;

// The simulator's engine as far as a start needs it: the starter spins N2 up to 25 %, fuel
// lights the engine from N2 20 %, a burning engine spools up to an idle N2 of 60 % and the
// simulator releases the starter by itself once N2 passes 58 %.
class ScriptedEngine {
public:
    // Index is the simulator's engine number, 1 or 2, as the fixture passes it. The panel
    // reference must outlive the engine; the fixture guarantees this by declaring both scripted
    // engines after the scenario that owns the panel.
    ScriptedEngine(sim::Panel& panel, int index) : panel(panel), index(index) {}

    // Each call moves N2 toward its target at 5 % per second. With the starter on and the fuel
    // cut, N2 rises from 0 toward 25: it reaches 20 after 4 s and 25 after 5 s. Once burning, it
    // climbs from 25 to 58 in 6.6 s, and the starter is dropped at that point. scenario.step alone
    // never calls this, so tests that use it set the engine variables by hand.
    void advance(double seconds) {
        const bool starter = read("GENERAL ENG STARTER") != 0.0;
        const bool fuel = read("GENERAL ENG MIXTURE LEVER POSITION") >= 1.0;
        double n2 = read("TURB ENG N2");
        bool burning = read("GENERAL ENG COMBUSTION") != 0.0;
        // An engine already burning keeps burning below N2 20 as long as the lever stays open.
        // Moving the lever to cut-off puts it out in the same frame.
        burning = fuel && (burning || n2 >= 20.0);
        const double target = burning ? 60.0 : (starter ? 25.0 : 0.0);
        const double step = 5.0 * seconds;
        // Steps toward the target without overshooting. For example, at 24.9 with a step of 5/18 ≈
        // 0.28, N2 lands exactly on 25.
        n2 = n2 < target ? std::min(target, n2 + step) : std::max(target, n2 - step);
        write("TURB ENG N2", n2);
        // N1 follows N2 in a fixed ratio: 0.4 when burning, so idle N2 60 gives N1 24, and 0.2 on
        // the starter alone.
        write("TURB ENG N1", burning ? n2 * 0.4 : n2 * 0.2);
        write("TURB ENG ITT", burning ? 500.0 : 15.0);
        write("GENERAL ENG COMBUSTION", burning);
        // Releasing at 58 rather than at the idle of 60 lets a start end before N2 settles. The
        // ground-start test relies on this when it expects N2 of at least 56 as the start
        // completes.
        if (burning && starter && n2 >= 58.0) {
            write("GENERAL ENG STARTER", 0.0);
        }
    }

private:
    // Both helpers go through the engine-indexed simulator variables, so the module under test
    // reads exactly what this script writes.
    double read(const char* name) const { return panel.variable(name, index); }
    void write(const char* name, double value) { panel.setVariable(name, index, value); }

    sim::Panel& panel;
    int index;
};

// Takes power from chosen buses at the end of every frame, so that the next frame's engines find
// them dead.
class BusCutter : public System {
public:
    // Sits in the last slot, so it runs after the electrical network in the same frame. It
    // overwrites that frame's powered flags, and systems updated early in the next frame see the
    // listed buses dead.
    void update(Aircraft& aircraft) override {
        for (int bus : buses) {
            aircraft.electric()->buses[static_cast<std::size_t>(bus)].powered = false;
        }
    }

    // Replaced as a whole by cutBuses. If the list is empty, the cutter runs but cuts nothing.
    std::vector<int> buses;
};

// Ready for engine start: batteries on, parked, both essential buses powered. The fuel system
// and the bleed air are held by the test: fuel reaches both engines and both ducts are supplied
// at 32 psi.
class EngineTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so scenario exists before holdSystem binds the
    // pneumatic reference. Moving the pneumatic member above scenario would bind it to an aircraft
    // that has not been built yet.
    explicit EngineTest(const std::string& ini = "[Startup]\nstartupMode=1\n")
        : scenario(ini),
          pneumatic(holdSystem<Pneumatic>(scenario.aircraft(), AirframeScenario::kPneumaticSlot)) {
        // Two frames let the start-up mode from the ini take effect. Every test then begins from
        // the ready cockpit that the first test checks.
        holdSystem<FuelSystem>(scenario.aircraft(), kFuelSystemSlot);
        scenario.park();
        scenario.step(2);
    }

    JetEngine& engine1() { return *scenario.aircraft().engine1(); }
    JetEngine& engine2() { return *scenario.aircraft().engine2(); }
    sim::Panel& panel() { return scenario.panel(); }
    // Simulation time in milliseconds. It advances one frame length per step, so every timing
    // assertion is only as fine as AirframeScenario::kFrameMs.
    uint32_t now() { return scenario.aircraft().simTimeMs; }
    int events(uint32_t id) { return scenario.keyEventCount(id); }

    void setEngineVariable(const char* name, int engine, double value) {
        panel().setVariable(name, engine, value);
    }

    // Frames in which the scripted engines run before each frame of the module.
    void run(double seconds) {
        // The frame count is rounded, not truncated. For example, 0.6 s gives 10.8, which rounds
        // to 11 frames, and 1/18 s gives exactly one frame.
        const int frames = static_cast<int>(std::lround(seconds * 18.0));
        for (int i = 0; i < frames; ++i) {
            // The scripts advance before the module's frame, so the engines see the starter and
            // fuel states written in the previous frame and react with a one-frame delay.
            scripted1.advance(1.0 / 18.0);
            scripted2.advance(1.0 / 18.0);
            scenario.step();
        }
    }

    // Runs until the condition holds; the milliseconds it took.
    template <typename Condition>
    uint32_t runUntil(Condition condition, double limitSeconds) {
        const uint32_t start = now();
        // The condition is checked before each frame. If it already holds, no frame runs and the
        // call returns 0. The limit is measured in frames, at 18 per second.
        for (int i = 0; i < limitSeconds * 18 && !condition(); ++i) {
            run(1.0 / 18.0);
        }
        // If the limit runs out, the failure is recorded but the elapsed time is still returned,
        // so the caller's timing checks also report it.
        EXPECT_TRUE(condition());
        return now() - start;
    }

    // Clears both the panel's on-ground token and the AHRS flag, then sets the indicated airspeed.
    // StartAirTest rows with an airspeed of 0 skip this call and stay on the ground.
    void airborne(float airspeed) {
        panel().setToken(kOnGroundToken, 0.0);
        scenario.aircraft().ahrs()->onGround = false;
        scenario.adc().indicatedAirspeed = airspeed;
    }

    // The cutter takes the last slot, after the network; its occupant sits out the test.
    void cutBuses(std::vector<int> buses) {
        cutter.buses = std::move(buses);
        System*& slot = scenario.aircraft().systems[kLastSlot];
        // On a second call the cutter is already in the slot. Without this check, displaced would
        // be overwritten with the cutter itself and the original occupant lost.
        if (slot != &cutter) {
            displaced = std::exchange(slot, &cutter);
        }
    }

    // The destructor body runs before the members are destroyed, so scenario is still alive. The
    // slot gets its own system back instead of pointing at a cutter that dies with the fixture.
    ~EngineTest() override {
        System*& slot = scenario.aircraft().systems[kLastSlot];
        if (slot == &cutter) {
            slot = displaced;
        }
    }

    static constexpr std::size_t kLastSlot = Aircraft::kSystemSlots - 1;
    AirframeScenario scenario;
    Pneumatic& pneumatic;
    // Declared after scenario because both scripts take its panel in their initialisers.
    ScriptedEngine scripted1{scenario.panel(), 1};
    ScriptedEngine scripted2{scenario.panel(), 2};
    BusCutter cutter;
    // Stays null until cutBuses first moves the cutter into the slot.
    System* displaced = nullptr;
};

TEST_F(EngineTest, TheReadyCockpitPowersBothChannelsAndIgnitionsAndLeavesTheFuelCut) {
    ASSERT_TRUE(scenario.electric().isPowered(Electric::kEssentialBus1));
    ASSERT_TRUE(scenario.electric().isPowered(Electric::kEssentialBus2));
    for (JetEngine* engine : {&engine1(), &engine2()}) {
        EXPECT_TRUE(engine->hasStarted());
        EXPECT_TRUE(engine->channelAPowered && engine->channelBPowered);
        EXPECT_EQ(engine->activeChannel(), JetEngine::kChannelA);
        EXPECT_EQ(engine->engineControlKnob(), JetEngine::kRun);
        EXPECT_EQ(engine->ignitionKnob(), JetEngine::kIgnitionAuto);
        EXPECT_EQ(engine->fadecControlKnob(), JetEngine::kNeutral);
        EXPECT_FALSE(engine->startActive);
    }
    // With start-up mode 1 the fuel is cut while the engine start-up state is being set. An open
    // event here would mean the mode was applied the other way.
    EXPECT_GE(events(kEngine1FuelCutoffEvent), 1) << "start-up mode 1 cuts the fuel until started";
    EXPECT_EQ(events(kEngine1FuelOpenEvent), 0);
}

// On the simulator the knob request moves the knob to START. It springs back to RUN within 0.5 s,
// and the starter is engaged 3 s after that. The scripted N2 then reaches 18 % for ignition and 20
// % for the fuel check. Fuel comes once N2 stops rising at 25 %, and the start ends when the
// script releases the starter at 58 %.
TEST_F(EngineTest, AGroundStartRunsFromTheKnobToStartComplete) {
    scenario.request("TaviEngControl2Inc");
    scenario.step();
    EXPECT_EQ(engine2().engineControlKnob(), JetEngine::kStart);
    EXPECT_EQ(panel().namedVariable("TaviEngControl2"), 2.0);
    EXPECT_EQ(panel().namedVariable("TaviEngControl2Inc"), 0.0);
    EXPECT_TRUE(scenario.sounds().isPlaying(sounds::kKnobClick));
    run(1.0 / 18.0);
    EXPECT_TRUE(engine2().startActive);
    // Engine 2's first ground start takes channel B, while engine 1, which has not started, stays
    // on A.
    EXPECT_EQ(engine2().activeChannel(), JetEngine::kChannelB) << "ground starts alternate";
    EXPECT_EQ(engine1().activeChannel(), JetEngine::kChannelA);

    const uint32_t springBack =
        runUntil([&] { return engine2().engineControlKnob() == JetEngine::kRun; }, 1.0);
    EXPECT_LE(springBack, 500u + AirframeScenario::kFrameMs);
    EXPECT_EQ(events(kEngine2StarterToggleEvent), 0);
    // Measured from the spring-back, not from the knob turn.
    const uint32_t airCheck = runUntil([&] { return engine2().starterEngaged; }, 4.0);
    EXPECT_GT(airCheck, 3000u) << "the starter waits 3 s after the knob is back at RUN";
    EXPECT_LE(airCheck, 3000u + 3 * AirframeScenario::kFrameMs);
    EXPECT_EQ(events(kEngine2StarterToggleEvent), 1);

    // Ignition comes at 18 % N2, which the script reaches 3.6 s after the starter engages (18 / 5
    // % per second).
    runUntil([&] { return engine2().ignitionOn; }, 5.0);
    EXPECT_GE(panel().variable("TURB ENG N2", 2), 18.0);
    EXPECT_LT(panel().variable("TURB ENG N2", 2), 19.0) << "ignition from N2 18 % on the ground";
    EXPECT_TRUE(engine2().ignitorB);
    EXPECT_FALSE(engine2().ignitorA) << "on the ground only the channel in control fires";

    // N2 stops at 25 % on the starter: the fuel comes once it has gained no more than 1.5 % in
    // 5 s, after the check that started at 20 %.
    const uint32_t toFuel = runUntil([&] { return events(kEngine2FuelOpenEvent) == 1; }, 20.0);
    EXPECT_GT(toFuel, 10000u);
    EXPECT_LT(toFuel, 11000u);
    // Fuel opens at N2 25, which is at least 20, so the script lights at once and climbs to 58. At
    // 58 it drops the starter, and the start ends.
    runUntil([&] { return !engine2().startActive; }, 20.0);
    EXPECT_TRUE(engine2().combustion);
    EXPECT_GE(panel().variable("TURB ENG N2", 2), 56.0);
    // Three more seconds confirm that ignition and the starter are off, and that neither fuel nor
    // starter events were sent again.
    run(3.0);
    EXPECT_FALSE(engine2().ignitionOn);
    EXPECT_FALSE(engine2().starterEngaged);
    EXPECT_EQ(events(kEngine2FuelOpenEvent), 1);
    EXPECT_EQ(events(kEngine2StarterToggleEvent), 1) << "the simulator releases the starter itself";
    EXPECT_FALSE(engine1().startActive);
}

// While engine 1's start is active, engine 2's request moves only its knob. Its start never
// begins, so its channel does not alternate away from A.
TEST_F(EngineTest, AStartWaitsForTheOtherEnginesStartButTheKnobStillSpringsBack) {
    scenario.request("TaviEngControl1Inc");
    scenario.step(2);
    ASSERT_TRUE(engine1().startActive);
    scenario.request("TaviEngControl2Inc");
    scenario.step(2);
    EXPECT_FALSE(engine2().startActive);
    EXPECT_EQ(engine2().activeChannel(), JetEngine::kChannelA);
    // 0.6 s is longer than the 0.5 s spring-back, so the knob returns to RUN even though its start
    // was refused.
    scenario.run(0.6);
    EXPECT_EQ(engine2().engineControlKnob(), JetEngine::kRun);
    EXPECT_FALSE(engine2().startActive);
}

// Each pass starts engine 1 on the ground, lets 4 s pass so the starter engages, and then turns
// the knob to STOP. Doing this twice shows the channel alternating on each ground start. The knob
// is turned back to RUN before the next pass.
TEST_F(EngineTest, StopAtIdleEndsTheStartAndAboveIdleLeavesTheEngineAlone) {
    for (int start = 0; start < 2; ++start) {
        scenario.request("TaviEngControl1Inc");
        scenario.step(2);
        scenario.run(4.0);
        ASSERT_TRUE(engine1().startActive);
        ASSERT_TRUE(engine1().starterEngaged);
        scenario.request("TaviEngControl1Dec");
        scenario.request("TaviEngControl1Dec");
        scenario.step(3);
        EXPECT_EQ(engine1().engineControlKnob(), JetEngine::kStop);
        EXPECT_FALSE(engine1().startActive);
        EXPECT_FALSE(engine1().starterEngaged);
        scenario.request("TaviEngControl1Inc");
        scenario.step();
    }
    EXPECT_EQ(engine1().activeChannel(), JetEngine::kChannelA) << "two ground starts: B, then A";

    // The engine runs and the FADEC's thrust lever sets its throttle.
    Fadec& fadec = *scenario.aircraft().fadec();
    // With the lever open and combustion set by hand, the engine counts as running.
    setEngineVariable("GENERAL ENG MIXTURE LEVER POSITION", 1, 1.0);
    setEngineVariable("GENERAL ENG COMBUSTION", 1, 1.0);
    fadec.setThrottleLock(false);
    fadec.setThrustLever1(50.0f);
    scenario.step();
    ASSERT_GT(engine1().throttleLever, 0.05f);
    // Baseline count. STOP with the throttle above idle must not add a cut event.
    const int cuts = events(kEngine1FuelCutoffEvent);
    scenario.request("TaviEngControl1Dec");
    scenario.step(3);
    EXPECT_EQ(engine1().engineControlKnob(), JetEngine::kStop);
    EXPECT_EQ(events(kEngine1FuelCutoffEvent), cuts) << "the engine keeps running";

    // A thrust lever of 25 is asserted to give a throttle of 0. The second STOP is therefore made
    // at idle, and it cuts the fuel once and moves the simulator lever to 0.
    fadec.setThrustLever1(25.0f);
    scenario.request("TaviEngControl1Inc");
    scenario.step();
    ASSERT_EQ(engine1().throttleLever, 0.0f);
    scenario.request("TaviEngControl1Dec");
    scenario.step(2);
    EXPECT_EQ(events(kEngine1FuelCutoffEvent), cuts + 1);
    EXPECT_EQ(panel().variable("GENERAL ENG MIXTURE LEVER POSITION", 1), 0.0);
}

// One start-air case. pressure and target set the duct pressure and its target, and a case where
// only the target reaches the threshold still goes on. goesOn is whether the start is still active
// after the check.
struct AirCheckRow {
    const char* name;
    // 0 keeps the aircraft on the ground. Any other value calls airborne with that airspeed.
    float airspeed; // 0: on the ground
    bool supplied;
    float pressure;
    float target;
    bool sideBusDead;
    bool goesOn;
};

class StartAirTest : public EngineTest, public testing::WithParamInterface<AirCheckRow> {};

// Three seconds after the knob is back at RUN the start needs start air and its side's
// essential bus; without them a start that has not lit off ends and releases the starter.
TEST_P(StartAirTest, TheStartGoesOnOnlyWithStartAir) {
    const AirCheckRow row = GetParam();
    if (row.airspeed > 0.0f) {
        airborne(row.airspeed);
    }
    pneumatic.side2Supplied = row.supplied;
    pneumatic.ductPressure2 = row.pressure;
    pneumatic.ductPressureTarget2 = row.target;
    if (row.sideBusDead) {
        cutBuses({Electric::kEssentialBus2});
    }
    // N2 is set to 10 so that it is below 14 %, which makes engaging the starter part of the
    // check.
    setEngineVariable("TURB ENG N2", 2, 10.0);
    scenario.request("TaviEngControl2Inc");
    scenario.step(2);
    ASSERT_TRUE(engine2().startActive);
    // 3.4 s and then 0.3 s more bracket the moment 3 s after the knob springs back at 0.5 s. Until
    // that moment, every row's start is still active.
    scenario.run(3.4);
    EXPECT_TRUE(engine2().startActive);
    scenario.run(0.3);
    EXPECT_EQ(engine2().startActive, row.goesOn);
    EXPECT_EQ(engine2().starterEngaged, row.goesOn) << "N2 below 14 % engages the starter";
    EXPECT_FALSE(engine1().startActive);
}

// Thresholds the rows bear out: on the ground, 13 psi is needed. Airborne at up to 100 kt still
// needs 13 psi, so 12 psi fails at exactly 100. Above 100 kt, 10 psi is enough, and 9.9 fails.
// Every row also needs a supplied side and a powered essential bus 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartAirTest,
    testing::Values(AirCheckRow{"GroundDuct13", 0, true, 13, 0, false, true},
                    AirCheckRow{"GroundTargetOnly13", 0, true, 12, 13, false, true},
                    AirCheckRow{"GroundBelow13", 0, true, 12, 12.9f, false, false},
                    AirCheckRow{"GroundNotSupplied", 0, false, 32, 32, false, false},
                    AirCheckRow{"GroundSideBusDead", 0, true, 32, 32, true, false},
                    AirCheckRow{"AirborneSlowNeeds13", 100, true, 12, 12, false, false},
                    AirCheckRow{"AirborneFastNeeds10", 101, true, 10, 0, false, true},
                    AirCheckRow{"AirborneFastBelow10", 200, true, 9.9f, 9, false, false},
                    AirCheckRow{"AirborneWithSideBus", 250, true, 32, 32, false, true},
                    AirCheckRow{"AirborneSideBusDead", 250, true, 32, 32, true, false}),
    [](const testing::TestParamInfo<AirCheckRow>& info) { return info.param.name; });

// knob is the absolute knob position compared with the rows' Off, Auto and On values. channel is
// compared with JetEngine::kChannelB to decide whether to alternate. The last three fields are the
// expected outputs.
struct IgnitionRow {
    const char* name;
    int32_t knob;
    bool onGround;
    bool startActive;
    float n2;
    int32_t channel;
    bool ignitionOn, ignitorA, ignitorB;
};

class IgnitionTest : public EngineTest, public testing::WithParamInterface<IgnitionRow> {
protected:
    // Raises the ground ignition threshold from the 18 % seen in the ground start to 22 %. The
    // rows then test 21.9 and 22 against the ini value.
    IgnitionTest() : EngineTest("[Startup]\nstartupMode=1\n[Engines]\ngroundIgnitionN2=22\n") {}
};

TEST_P(IgnitionTest, TheKnobTheStartAndN2DecideWhichIgnitorsFire) {
    const IgnitionRow row = GetParam();
    if (!row.onGround) {
        airborne(250.0f);
    }
    JetEngine& engine = engine1();
    // The fixture starts at Auto, so turning by the difference from Auto lands the knob on the
    // row's absolute position.
    engine.turnIgnition(row.knob - JetEngine::kIgnitionAuto);
    if (row.channel == JetEngine::kChannelB) {
        engine.setFadecControl(scenario.aircraft(), JetEngine::kAlternate);
    }
    // startActive and N2 are written directly. A single frame then decides the ignitors, so no
    // start sequence or timing is involved.
    engine.startActive = row.startActive;
    setEngineVariable("TURB ENG N2", 1, row.n2);
    scenario.step();
    EXPECT_EQ(engine.ignitionOn, row.ignitionOn);
    EXPECT_EQ(engine.ignitorA, row.ignitorA);
    EXPECT_EQ(engine.ignitorB, row.ignitorB);
}

// The rows show the following. On the ground, Auto fires only the channel in control from the
// ini's 22 %. Airborne, Auto fires both ignitors from 10 %. On fires both ignitors. No ignitor
// fires without an active start, even at On. Off fires nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnitionTest,
    testing::Values(
        IgnitionRow{"AutoGroundBelowSetting", 1, true, true, 21.9f, 0, false, false, false},
        IgnitionRow{"AutoGroundChannelA", 1, true, true, 22, 0, true, true, false},
        IgnitionRow{"AutoGroundChannelB", 1, true, true, 30, 1, true, false, true},
        IgnitionRow{"AutoAirborneBoth", 1, false, true, 10, 0, true, true, true},
        IgnitionRow{"AutoAirborneBelowThreshold", 1, false, true, 9.9f, 0, false, false, false},
        IgnitionRow{"AutoWithoutStart", 1, true, false, 30, 0, false, false, false},
        IgnitionRow{"OnBoth", 2, true, true, 22, 1, true, true, true},
        IgnitionRow{"OnWithoutStart", 2, true, false, 40, 0, false, false, false},
        IgnitionRow{"Off", 0, true, true, 30, 0, false, false, false}),
    [](const testing::TestParamInfo<IgnitionRow>& info) { return info.param.name; });

// A combustion or fuel lever reading that is no reading keeps the last: a stopped engine with its
// fuel cut neither seems to burn nor has its fuel cut again. A switch is on at any number but 0;
// the lever is taken at cut-off and open.
TEST_F(EngineTest, SwitchAndLeverReadingsThatAreNoReadingsKeepTheLast) {
    // Each reading is applied to both the combustion and the fuel lever variables. Non-finite
    // readings keep the last value, which is false. Every finite nonzero reading counts as
    // burning, including 1e30 and -0.01.
    const struct {
        double reading;
        bool combustion;
    } rows[] = {{kNaN, false}, {kInfinity, false}, {-kInfinity, false}, {1e30, true},
                {1.01, true},  {-0.01, true},      {0.0, false},        {1.0, true}};
    for (const auto& row : rows) {
        // Each row first returns to a stopped engine with the fuel cut, so the last value carried
        // through a bad reading is always cut-off and not burning.
        setEngineVariable("GENERAL ENG COMBUSTION", 1, 0.0);
        setEngineVariable("GENERAL ENG MIXTURE LEVER POSITION", 1, 0.0);
        scenario.step();
        ASSERT_FALSE(engine1().combustion);
        // Counted after the reset frame. Only cuts caused by the row's reading would change it,
        // and because the held fuel system supplies fuel, no row should cause one.
        const int cuts = events(kEngine1FuelCutoffEvent);
        setEngineVariable("GENERAL ENG MIXTURE LEVER POSITION", 1, row.reading);
        setEngineVariable("GENERAL ENG COMBUSTION", 1, row.reading);
        scenario.step(3);
        EXPECT_EQ(engine1().combustion, row.combustion) << row.reading;
        EXPECT_EQ(events(kEngine1FuelCutoffEvent), cuts) << row.reading;
    }
}

TEST_F(EngineTest, WithoutEitherEssentialBusTheIgnitionStaysOffAndChannelsHandOver) {
    // Cutting essential bus 1 unpowers channel A of both engines, so both hand control to channel
    // B.
    cutBuses({Electric::kEssentialBus1});
    scenario.step(2);
    EXPECT_FALSE(engine1().channelAPowered);
    EXPECT_TRUE(engine1().channelBPowered);
    EXPECT_EQ(engine1().activeChannel(), JetEngine::kChannelB);
    EXPECT_EQ(engine2().activeChannel(), JetEngine::kChannelB);

    cutBuses({Electric::kEssentialBus1, Electric::kEssentialBus2});
    // Auto plus one is On. Even with a start active and N2 at 30, both essential buses are dead,
    // so nothing fires.
    engine1().turnIgnition(1);
    engine1().startActive = true;
    setEngineVariable("TURB ENG N2", 1, 30.0);
    scenario.step(2);
    EXPECT_FALSE(engine1().ignitionOn);
    EXPECT_FALSE(engine1().ignitorA || engine1().ignitorB);
}

// Airborne, ignition is already on at 19.9 % because the airborne threshold is 10 %. Fuel then
// opens at exactly 20 %, with no check that N2 has stopped rising.
TEST_F(EngineTest, AirborneTheFuelComesAtTheFlightFuelValveN2) {
    airborne(250.0f);
    JetEngine& engine = engine1();
    engine.startActive = true;
    setEngineVariable("TURB ENG N2", 1, 19.9);
    scenario.step(2);
    EXPECT_TRUE(engine.ignitionOn);
    EXPECT_EQ(events(kEngine1FuelOpenEvent), 0);
    setEngineVariable("TURB ENG N2", 1, 20.0);
    scenario.step();
    EXPECT_EQ(events(kEngine1FuelOpenEvent), 1);
}

TEST_F(EngineTest, OnTheGroundTheFuelWaitsUntilN2StopsRising) {
    JetEngine& engine = engine1();
    engine.startActive = true;
    setEngineVariable("TURB ENG N2", 1, 19.0);
    scenario.step();
    setEngineVariable("TURB ENG N2", 1, 20.5);
    scenario.step();
    // The check period starts with N2 passing 20 %.
    const uint32_t checkStart = now();
    scenario.run(4.9);
    setEngineVariable("TURB ENG N2", 1, 21.6);
    while (now() - checkStart < 5000) {
        scenario.step();
    }
    EXPECT_EQ(events(kEngine1FuelOpenEvent), 0) << "N2 gained 1.6 %: still accelerating";
    const uint32_t secondCheck = now();
    setEngineVariable("TURB ENG N2", 1, 23.1);
    while (now() - secondCheck < 5000 - AirframeScenario::kFrameMs) {
        scenario.step();
    }
    EXPECT_EQ(events(kEngine1FuelOpenEvent), 0);
    while (now() - secondCheck < 5000) {
        scenario.step();
    }
    EXPECT_EQ(events(kEngine1FuelOpenEvent), 1) << "a gain of 1.5 % in 5 s counts as stopped";
}

TEST_F(EngineTest, WithoutFuelAtTheEngineAnOpenFuelLeverIsCutEveryFrame) {
    setEngineVariable("GENERAL ENG COMBUSTION", 1, 1.0);
    setEngineVariable("GENERAL ENG MIXTURE LEVER POSITION", 1, 1.0);
    scenario.step();
    const int cuts = events(kEngine1FuelCutoffEvent);
    // Without its fuel system no fuel reaches an engine.
    delete std::exchange(scenario.aircraft().systems[kFuelSystemSlot], nullptr);
    scenario.step();
    EXPECT_EQ(events(kEngine1FuelCutoffEvent), cuts + 1);
    // After the cut event the panel shows the lever at 0. Reopening it by hand brings exactly one
    // more cut, and once the lever stays at 0, no further cuts follow.
    setEngineVariable("GENERAL ENG MIXTURE LEVER POSITION", 1, 1.0);
    scenario.step();
    EXPECT_EQ(events(kEngine1FuelCutoffEvent), cuts + 2);
    scenario.step();
    EXPECT_EQ(events(kEngine1FuelCutoffEvent), cuts + 2) << "the lever is at cut-off now";
}

TEST_F(EngineTest, AfterLightOffTheIndicationsFollowTheSimulatorWithAShrinkingLag) {
    JetEngine& engine = engine1();
    engine.startActive = true;
    setEngineVariable("TURB ENG N1", 1, 5.0);
    setEngineVariable("TURB ENG N2", 1, 25.0);
    setEngineVariable("TURB ENG ITT", 1, 20.0);
    // N2 is held at 25, so the first 5 s window sees a gain of 5 and the second sees none. Fuel
    // opens after about 10 s, and 11 s covers it.
    scenario.run(11.0);
    ASSERT_EQ(events(kEngine1FuelOpenEvent), 1);
    // The simulator's values jump at light-off. The shown values start from what they were when
    // the fuel opened and lag behind from there.
    setEngineVariable("GENERAL ENG COMBUSTION", 1, 1.0);
    setEngineVariable("TURB ENG N1", 1, 25.0);
    setEngineVariable("TURB ENG N2", 1, 60.0);
    setEngineVariable("TURB ENG ITT", 1, 520.0);
    scenario.step();
    const uint32_t lightOff = now();
    EXPECT_NEAR(engine.n1Percent, 5.0f, 0.2f) << "the lag starts from the values at fuel-on";
    scenario.run(1.0);
    EXPECT_GT(engine.n1Percent, 5.0f);
    EXPECT_LT(engine.n1Percent, 10.0f) << "a 12 s lag at light-off";
    EXPECT_LT(engine.n2Percent, 60.0f);
    EXPECT_LT(engine.itt, 520.0f);
    EXPECT_GT(engine.itt, 20.0f);
    float itt = engine.itt;
    // For 2.5 s the shown ITT never falls and never rises 25 or more in one frame. It ends exactly
    // at 520, with no step when its 2 s lag runs out.
    while (now() - lightOff <= 2500) {
        scenario.step();
        ASSERT_GE(engine.itt, itt);
        ASSERT_LT(engine.itt - itt, 25.0f) << "no jump when the ITT's lag ends";
        itt = engine.itt;
    }
    EXPECT_FLOAT_EQ(engine.itt, 520.0f) << "the ITT's lag ends after 2 s";
    EXPECT_LT(engine.n1Percent, 25.0f);
    // N1 and N2 keep lagging until the 12 s light-off lag has passed. After that they equal the
    // simulator's values.
    while (now() - lightOff <= 12000) {
        scenario.step();
    }
    EXPECT_FLOAT_EQ(engine.n1Percent, 25.0f);
    EXPECT_FLOAT_EQ(engine.n2Percent, 60.0f);
}

// Turning the knob up moves it to ALTERNATE and switches engine 1 to channel B. The knob springs
// back to NEUTRAL after 0.5 s, but the channel stays on B.
TEST_F(EngineTest, TheFadecControlKnobResetsOrAlternatesAndSpringsBackToNeutral) {
    Fadec& fadec = *scenario.aircraft().fadec();
    scenario.request("TaviFadecControl1Inc");
    scenario.step();
    EXPECT_EQ(engine1().fadecControlKnob(), JetEngine::kAlternate);
    EXPECT_EQ(panel().namedVariable("TaviFadecControl1"), 2.0);
    EXPECT_EQ(engine1().activeChannel(), JetEngine::kChannelB);
    const uint32_t turned = now();
    runUntil([&] { return engine1().fadecControlKnob() == JetEngine::kNeutral; }, 1.0);
    EXPECT_GT(now() - turned, 499u);
    EXPECT_LE(now() - turned, 499u + AirframeScenario::kFrameMs);
    EXPECT_EQ(engine1().activeChannel(), JetEngine::kChannelB);

    // Two stores bring the takeoff data to step 2. RESET on engine 2 returns it to 0 and puts
    // engine 2 on channel A.
    fadec.takeoffDataStore();
    fadec.takeoffDataStore();
    ASSERT_EQ(fadec.takeoffDataStep(), 2);
    scenario.request("TaviFadecControl2Dec");
    scenario.step();
    EXPECT_EQ(engine2().fadecControlKnob(), JetEngine::kReset);
    EXPECT_EQ(fadec.takeoffDataStep(), 0);
    EXPECT_EQ(engine2().activeChannel(), JetEngine::kChannelA);
    // RESET is checked one frame after the second turn, before any spring-back, to show the knob
    // stops at its end.
    scenario.request("TaviFadecControl2Dec");
    scenario.step();
    EXPECT_EQ(engine2().fadecControlKnob(), JetEngine::kReset) << "RESET is the end of the knob";
}

TEST_F(EngineTest, TheOtherKnobsAndTheGuardWorkThroughEngine2sVariables) {
    // Three increases from Auto end at On. The knob stops at its end instead of wrapping around.
    for (int i = 0; i < 3; ++i) {
        scenario.request("TaviIgnition2Inc");
        scenario.step();
    }
    EXPECT_EQ(engine2().ignitionKnob(), JetEngine::kIgnitionOn);
    EXPECT_EQ(panel().namedVariable("TaviIgnition2"), 2.0);
    scenario.request("TaviIgnition2Dec");
    // The decrease and the cover click land in the same frame. Only engine 2's guard opens, and
    // the click request is cleared back to 0 after it is handled.
    scenario.request("TaviCover2Click");
    scenario.step();
    EXPECT_EQ(panel().namedVariable("TaviIgnition2"), 1.0);
    EXPECT_EQ(panel().namedVariable("TaviCover2"), 1.0);
    EXPECT_TRUE(engine2().guardOpen());
    EXPECT_FALSE(engine1().guardOpen());
    EXPECT_EQ(panel().namedVariable("TaviIgnition1"), 1.0);
    EXPECT_EQ(panel().namedVariable("TaviCover2Click"), 0.0);

    // The second click closes the guard in the same frame, yet the STOP request still turns the
    // knob. The direct calls afterwards go up from STOP to START and stay there.
    scenario.request("TaviEngControl2Dec");
    scenario.request("TaviCover2Click");
    scenario.step();
    EXPECT_EQ(engine2().engineControlKnob(), JetEngine::kStop) << "the request ignores the guard";
    EXPECT_FALSE(engine2().guardOpen());
    EXPECT_EQ(panel().namedVariable("TaviEngControl2"), 0.0);
    engine2().engineControlUp(scenario.aircraft());
    engine2().engineControlUp(scenario.aircraft());
    engine2().engineControlUp(scenario.aircraft());
    EXPECT_EQ(engine2().engineControlKnob(), JetEngine::kStart);
}

TEST_F(EngineTest, ChannelsIgnitionsAndTheStarterDrawFromTheEssentialBuses) {
    // For a running engine: 10 on each essential bus. With engine 2's starter variable set, 5 more
    // appear on essential bus 2.
    BusLoads loads;
    engine1().addElectricLoad(scenario.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus1], 10.0f);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 10.0f);
    setEngineVariable("GENERAL ENG STARTER", 2, 1.0);
    scenario.step();
    BusLoads starting;
    engine2().addElectricLoad(scenario.aircraft(), starting);
    EXPECT_FLOAT_EQ(starting[Electric::kEssentialBus1], 10.0f);
    EXPECT_FLOAT_EQ(starting[Electric::kEssentialBus2], 15.0f);

    // Once essential bus 2 is dead, engine 2 puts nothing on it and still draws 10 from bus 1.
    cutBuses({Electric::kEssentialBus2});
    scenario.step(2);
    BusLoads deadSide;
    engine2().addElectricLoad(scenario.aircraft(), deadSide);
    EXPECT_FLOAT_EQ(deadSide[Electric::kEssentialBus1], 10.0f);
    EXPECT_FLOAT_EQ(deadSide[Electric::kEssentialBus2], 0.0f);
}

TEST_F(EngineTest, KeyEventsCarryTheEngineAndTheirData) {
    panel().clearKeyEventsSent();
    // Engine 1's simulator throttle is already at 0, so setting it to 0 sends nothing. Three
    // events are expected, not four.
    engine2().setThrottle(-3000);
    engine2().setAntiIce(true);
    engine1().setAntiIce(false);
    // The simulator's throttle of engine 1 stands at 0 already.
    engine1().setThrottle(0);
    const std::vector<sim::KeyEvent>& sent = panel().keyEventsSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].eventId, 0x1011Du);
    EXPECT_EQ(static_cast<int32_t>(sent[0].value), -3000);
    EXPECT_EQ(sent[1].eventId, 0x103B9u);
    EXPECT_EQ(sent[1].value, 1u);
    EXPECT_EQ(sent[2].eventId, 0x103B8u);
    EXPECT_EQ(sent[2].value, 0u);
    // The throttle variable reads back the sent value divided by 16384, which here is -3000 /
    // 16384.
    EXPECT_DOUBLE_EQ(panel().variable("GENERAL ENG THROTTLE LEVER POSITION", 2), -3000.0 / 16384);
}

TEST_F(EngineTest, IndicationsMirrorTheSimulatorsEngine) {
    // Setting the total air temperature to 10 makes the ITT of -60 read 10, because the shown ITT
    // never goes below it.
    scenario.adc().totalAirTemperature = 10.0f;
    setEngineVariable("TURB ENG N1", 1, 45.5);
    setEngineVariable("TURB ENG N2", 1, 70.25);
    setEngineVariable("TURB ENG ITT", 1, -60.0);
    setEngineVariable("TURB ENG FUEL FLOW PPH", 1, 900.0);
    setEngineVariable("ENG OIL TEMPERATURE", 1, 50.0);
    setEngineVariable("ENG OIL QUANTITY", 1, 80.0);
    setEngineVariable("TURB ENG VIBRATION", 1, 2.0);
    setEngineVariable("GENERAL ENG THROTTLE LEVER POSITION", 1, -0.25);
    setEngineVariable("TURB ENG CORRECTED N1", 1, 47.0);
    setEngineVariable("GENERAL ENG GENERATOR ACTIVE", 1, 1.0);
    setEngineVariable("ENG ANTI ICE", 1, 1.0);
    setEngineVariable("ENG FAILED", 1, 1.0);
    scenario.step();
    const JetEngine& engine = engine1();
    EXPECT_FLOAT_EQ(engine.n1Percent, 45.5f);
    EXPECT_FLOAT_EQ(engine.n2Percent, 70.25f);
    EXPECT_FLOAT_EQ(engine.itt, 10.0f) << "never below the total air temperature";
    EXPECT_FLOAT_EQ(engine.fuelFlow, 900.0f);
    EXPECT_FLOAT_EQ(engine.oilTemperature, 80.0f);
    EXPECT_FLOAT_EQ(engine.oilQuantity, 12.0f);
    EXPECT_FLOAT_EQ(engine.vibration, 0.5f);
    // -0.25 × 16384 gives -4096.
    EXPECT_EQ(engine.throttleUnits(), -4096);
    EXPECT_FLOAT_EQ(engine.correctedN1(), 47.0f);
    EXPECT_TRUE(engine.generatorActive() && engine.antiIceOn && engine.failed());
    EXPECT_FLOAT_EQ(engine2().n1Percent, 0.0f) << "each engine reads its own index";

    // With the temperature at 120, an oil temperature lower than that reads 120.
    scenario.adc().totalAirTemperature = 120.0f;
    setEngineVariable("GENERAL ENG THROTTLE LEVER POSITION", 1, 0.99999);
    scenario.step();
    EXPECT_FLOAT_EQ(engine.oilTemperature, 120.0f) << "nor is the oil temperature";
    // 0.99999 × 16384 = 16383.8, which truncates to 16383, not 16384.
    EXPECT_EQ(engine.throttleUnits(), 16383) << "truncated";
}

struct OilRow {
    double psi;
    float shown;
};

class OilPressureTest : public EngineTest, public testing::WithParamInterface<OilRow> {};

// The shown pressure is not proportional. 25 psi shows 2.15 times its value, while 50 and 100 psi
// show 1.3 times theirs.
TEST_P(OilPressureTest, LowPressuresAreScaledUpMost) {
    setEngineVariable("ENG OIL PRESSURE", 2, GetParam().psi);
    scenario.step();
    EXPECT_FLOAT_EQ(engine2().oilPressure, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Gauge, OilPressureTest,
                         testing::Values(OilRow{0.0, 0.0f}, OilRow{25.0, 53.75f},
                                         OilRow{50.0, 65.0f}, OilRow{100.0, 130.0f}));

// Over 0.5 psi steps up to 120 psi, the shown pressure must rise at every step and by less than 2
// each time, so the mapping has no flat spots or jumps.
TEST_F(EngineTest, TheShownOilPressureRisesSmoothlyWithThePressure) {
    float before = 0.0f;
    for (double psi = 0.5; psi <= 120.0; psi += 0.5) {
        setEngineVariable("ENG OIL PRESSURE", 2, psi);
        scenario.step();
        const float shown = engine2().oilPressure;
        ASSERT_GT(shown, before) << psi << " psi";
        ASSERT_LT(shown - before, 2.0f) << psi << " psi";
        before = shown;
    }
}

// fuelEvent is the one fuel event expected in the first frames, or 0 when neither a cut nor an
// open may be sent.
struct StartupRow {
    int mode;
    int32_t knob;
    uint32_t fuelEvent;
};

class StartupModeTest : public testing::TestWithParam<StartupRow> {};

TEST_P(StartupModeTest, TheFirstFramesSetTheEngineToTheStartupState) {
    const StartupRow row = GetParam();
    // The flight loads with the simulator's engines burning on unlimited fuel.
    AirframeScenario scenario("[Startup]\nstartupMode=" + std::to_string(row.mode) + "\n",
                              [](sim::Panel& panel) {
                                  panel.setVariable("UNLIMITED FUEL", 0, 1.0);
                                  panel.setVariable("GENERAL ENG COMBUSTION", 1, 1.0);
                                  panel.setVariable("GENERAL ENG COMBUSTION", 2, 1.0);
                              });
    scenario.step(3);
    for (JetEngine* engine : {scenario.aircraft().engine1(), scenario.aircraft().engine2()}) {
        EXPECT_EQ(engine->engineControlKnob(), row.knob);
        EXPECT_TRUE(engine->hasStarted());
    }
    const int cuts = scenario.keyEventCount(kEngine1FuelCutoffEvent);
    const int opens = scenario.keyEventCount(kEngine1FuelOpenEvent);
    EXPECT_EQ(cuts > 0, row.fuelEvent == kEngine1FuelCutoffEvent);
    EXPECT_EQ(opens > 0, row.fuelEvent == kEngine1FuelOpenEvent);
    // After three frames the start-up state is set. Three more frames must not send another fuel
    // event.
    const int count = std::max(cuts, opens);
    scenario.step(3);
    EXPECT_EQ(std::max(scenario.keyEventCount(kEngine1FuelCutoffEvent),
                       scenario.keyEventCount(kEngine1FuelOpenEvent)),
              count)
        << "only until started";
}

// Mode 0 leaves the knob at STOP and sends no fuel event. Modes 1 and 2 set RUN and cut or open
// the fuel. Mode 7 sets RUN and sends neither event.
INSTANTIATE_TEST_SUITE_P(Modes, StartupModeTest,
                         testing::Values(StartupRow{0, JetEngine::kStop, 0},
                                         StartupRow{1, JetEngine::kRun, kEngine1FuelCutoffEvent},
                                         StartupRow{2, JetEngine::kRun, kEngine1FuelOpenEvent},
                                         StartupRow{7, JetEngine::kRun, 0}));

// Unlike the light-off test, the engines are already burning at the first frame. The first frame
// therefore shows the simulator's values with no lag.
TEST(EngineStartupTest, EnginesBurningAtTheFlightsStartShowTheirValuesWithoutSmoothing) {
    AirframeScenario scenario("[Startup]\nstartupMode=2\n", [](sim::Panel& panel) {
        for (int engine = 1; engine <= 2; ++engine) {
            panel.setVariable("GENERAL ENG MIXTURE LEVER POSITION", engine, 1.0);
            panel.setVariable("GENERAL ENG COMBUSTION", engine, 1.0);
            panel.setVariable("TURB ENG N1", engine, 24.0);
            panel.setVariable("TURB ENG N2", engine, 62.0);
            panel.setVariable("TURB ENG ITT", engine, 480.0);
        }
    });
    scenario.step();
    const JetEngine& engine = *scenario.aircraft().engine1();
    EXPECT_TRUE(engine.combustion);
    EXPECT_FLOAT_EQ(engine.n1Percent, 24.0f);
    EXPECT_FLOAT_EQ(engine.n2Percent, 62.0f);
    EXPECT_FLOAT_EQ(engine.itt, 480.0f);
}

} // namespace
} // namespace tavi::test

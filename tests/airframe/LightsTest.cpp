// The light switches and passenger signs driven through the stand-in simulator.
#include "airframe/Lights.h"

#include "platform/host/VirtualKeys.h"
#include "platform/panel/KeyEvents.h"
#include "support/AirframeScenario.h"
#include "support/PlayedNetwork.h"

#include <functional>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Builds the ini text that selects a start-up mode. For example, mode 1 gives a [Startup] section
// holding startupMode=1, which LightsScenario passes to AirframeScenario when it is built.
std::string startupIni(int mode) {
    return "[Startup]\nstartupMode=" + std::to_string(mode) + "\n";
}

// Counts every key event the panel has recorded with this id. The log is only emptied by
// clearKeyEventsSent, so in tests that never clear it the counts add up across the whole test: the
// panel lighting test expects 1 on-event, then 2.
int eventCount(AirframeScenario& scenario, uint32_t eventId) {
    const std::vector<sim::KeyEvent>& events = scenario.panel().keyEventsSent();
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [&](const auto& event) { return event.eventId == eventId; }));
}

// The scenario with the sounds of the light switches and the sign chime loaded too.
class LightsScenario : public AirframeScenario {
public:
    // Sounds are loaded only when the scenario has them, so tests that check sounds guard on
    // hasSounds(). Each sound is written as a sine wave into the module's sounds folder before
    // load is called with its file name: 600 ms for the sign chime, 100 ms for the switch click.
    // The name is built from the id, so an id of 7 would give light7.wav.
    explicit LightsScenario(const std::string& ini = "") : AirframeScenario(ini) {
        if (hasSounds()) {
            const std::filesystem::path folder = module.folder.path() / "sounds";
            for (const auto& [id, ms] :
                 {std::pair{sounds::kPassengerSignChime, 600u}, {sounds::kSwitchClick, 100u}}) {
                const std::string name = "light" + std::to_string(id) + ".wav";
                writeFile(folder / name, sineWave16(ms));
                sounds().load(id, name);
            }
        }
    }

    // Dereferences aircraft().lights() without a check, so the aircraft must have a Lights system.
    Lights& lights() { return *aircraft().lights(); }
    bool playing(SoundId id) { return sounds().isPlaying(id); }
    void setTimeOfDay(int32_t timeOfDay) { module.simulator.clock.setTimeOfDay(timeOfDay); }
    // Returns whatever the host reports for the key-down. The keyboard test relies on this to tell
    // whether the module took the key.
    bool press(uint32_t key) { return module.simulator.host.key(key, true); }
    // Sets a modifier key down or up with no press of its own; it stays held until it is set up
    // again.
    void hold(uint32_t modifier, bool down) { module.simulator.host.key(modifier, down); }
};

// One start-up mode and the state it should leave behind. emergencyLight is the expected switch
// position. signs covers both the seat belt and the no-smoking sign. cautions says whether DFDR
// FAIL and EMERG LT NOT ARMD both show.
struct LightsStartupCase {
    int mode;
    bool nav;
    bool beacon;
    bool strobe;
    int32_t emergencyLight;
    bool signs;
    bool cautions;
};

// Names the row by its mode, so a failing case reads "startupMode 1" in gtest output instead of
// the struct's bytes.
void PrintTo(const LightsStartupCase& row, std::ostream* out) {
    *out << "startupMode " << row.mode;
}

class LightsStartupTest : public testing::TestWithParam<LightsStartupCase> {};

TEST_P(LightsStartupTest, StartupModeSetsTheSwitchesAndTheSimulatorFollows) {
    const LightsStartupCase& expected = GetParam();
    LightsScenario scenario(startupIni(expected.mode));
    // The simulator's landing lights are lit before start, so the test can check that starting up
    // turns them off whatever the mode.
    scenario.panel().setToken(kLandingLightToken, 1.0);
    scenario.park();
    scenario.step(2);
    // Mode 0 leaves the batteries off. Turning them on gives the EICAS power for the caution
    // checks at the end, which the ASSERT on unpowered guards.
    if (expected.mode == 0) {
        scenario.batteriesOn();
    }
    scenario.step(3);

    const Lights& lights = scenario.lights();
    EXPECT_TRUE(lights.hasStarted());
    EXPECT_EQ(lights.exteriorLightOn(Lights::kNavigationLights), expected.nav);
    EXPECT_EQ(lights.exteriorLightOn(Lights::kBeaconLights), expected.beacon);
    EXPECT_EQ(lights.exteriorLightOn(Lights::kStrobeLights), expected.strobe);
    EXPECT_EQ(lights.emergencyLight(), expected.emergencyLight);
    EXPECT_EQ(lights.seatBeltSignOn(), expected.signs);
    EXPECT_EQ(lights.noSmokingSignOn(), expected.signs);
    // The lights that no start-up mode turns on: landing, taxi and logo must be off in every row.
    EXPECT_FALSE(lights.exteriorLightOn(Lights::kLandingLights) ||
                 lights.exteriorLightOn(Lights::kTaxiLights) ||
                 lights.exteriorLightOn(Lights::kLogoLights));

    sim::Panel& panel = scenario.panel();
    // The simulator's own light tokens must match the switches, not just the module's state.
    EXPECT_EQ(panel.token(kNavLightToken) != 0.0, expected.nav);
    EXPECT_EQ(panel.token(kBeaconToken) != 0.0, expected.beacon);
    EXPECT_EQ(panel.token(kStrobeToken) != 0.0, expected.strobe);
    EXPECT_EQ(panel.token(kLandingLightToken), 0.0) << "the simulator's landing lights go off";
    // The named variables the panel reads back: emergency switch position, navigation switch and
    // fasten-belt sign.
    EXPECT_EQ(panel.namedVariable("TaviEmergLt"), expected.emergencyLight);
    EXPECT_EQ(panel.namedVariable("TaviNavLt"), expected.nav);
    EXPECT_EQ(panel.namedVariable("TaviFstnLt"), expected.signs);

    ASSERT_FALSE(scenario.eicas().unpowered());
    // Only the mode 0 row expects these cautions. It is the one that leaves the beacon off and the
    // emergency light unarmed.
    EXPECT_EQ(scenario.shows("DFDR FAIL"), expected.cautions);
    EXPECT_EQ(scenario.shows("EMERG LT NOT ARMD"), expected.cautions);
}

// Mode 0 is dark. Mode 1 turns navigation and beacon on, arms the emergency light (position 1) and
// lights the signs. Mode 2 adds the strobes.
INSTANTIATE_TEST_SUITE_P(Modes, LightsStartupTest,
                         testing::Values(LightsStartupCase{0, false, false, false, 0, false, true},
                                         LightsStartupCase{1, true, true, false, 1, true, false},
                                         LightsStartupCase{2, true, true, true, 1, true, false}));

// Panel lighting needs night, a panel or flood switch on and DC bus 1 powered. The switches
// survive loss of power or daylight; only the lit state and the simulator's token follow.
TEST(LightsTest, PanelLightingFollowsTheSwitchesByNightAndDcBus1) {
    LightsScenario scenario;
    scenario.park();
    scenario.setTimeOfDay(sim::SimClock::kNight);
    scenario.batteriesOn();
    scenario.step(2);
    Lights& lights = scenario.lights();
    EXPECT_EQ(lights.panelLighting(), Lights::kUnlit);

    // A click request turns the switch on in one frame. The request variable is reset to 0 so the
    // next click counts, and the state variable is published as 1.
    scenario.request("TaviPanelLtClick");
    scenario.step();
    EXPECT_TRUE(lights.panelLightsOn());
    EXPECT_EQ(scenario.panel().namedVariable("TaviPanelLt"), 1.0);
    EXPECT_EQ(scenario.panel().namedVariable("TaviPanelLtClick"), 0.0);
    if (scenario.hasSounds()) {
        EXPECT_TRUE(scenario.playing(sounds::kKnobClick));
    }
    // The lit state and the simulator's token take two more frames. Exactly one on-event has been
    // sent by now.
    scenario.step(2);
    EXPECT_EQ(lights.panelLighting(), Lights::kPanelLit);
    EXPECT_EQ(scenario.panel().token(kPanelLightToken), 1.0);
    EXPECT_EQ(eventCount(scenario, kPanelLightsOnEvent), 1);

    // Adding flood lighting changes the lit state to kFloodLit. No second on-event is sent,
    // because the simulator's token is already 1.
    scenario.request("TaviFloodLtClick");
    scenario.step(2);
    EXPECT_EQ(lights.panelLighting(), Lights::kFloodLit);
    EXPECT_EQ(eventCount(scenario, kPanelLightsOnEvent), 1)
        << "the simulator's lights burn already";

    // Daylight alone makes the panel unlit. Night is restored before the power checks so only the
    // bus differs.
    scenario.setTimeOfDay(sim::SimClock::kDay);
    scenario.step();
    EXPECT_EQ(lights.panelLighting(), Lights::kUnlit);
    scenario.setTimeOfDay(sim::SimClock::kNight);

    // DC bus 1 lost: the simulator's panel lights go off, the switches stay on.
    scenario.batteriesOn();
    scenario.step(3);
    ASSERT_FALSE(scenario.electric().isPowered(Electric::kDcBus1));
    EXPECT_EQ(lights.panelLighting(), Lights::kUnlit);
    EXPECT_TRUE(lights.panelLightsOn() && lights.floodLightsOn());
    EXPECT_EQ(scenario.panel().token(kPanelLightToken), 0.0);
    // The off-event count is 1 because the log has not been cleared; this is the first off-event
    // of the test.
    EXPECT_EQ(eventCount(scenario, kPanelLightsOffEvent), 1);

    scenario.batteriesOn();
    scenario.step(3);
    EXPECT_EQ(lights.panelLighting(), Lights::kFloodLit);
    EXPECT_EQ(scenario.panel().token(kPanelLightToken), 1.0);
    // Power back with both switches on: the token returns to 1 and the cumulative on-event count
    // reaches 2.
    EXPECT_EQ(eventCount(scenario, kPanelLightsOnEvent), 2);

    // Both switches go off in the same frame, so one off-event is sent, bringing the cumulative
    // count to 2.
    scenario.request("TaviPanelLtClick");
    scenario.request("TaviFloodLtClick");
    scenario.step(2);
    EXPECT_EQ(scenario.panel().token(kPanelLightToken), 0.0);
    EXPECT_EQ(eventCount(scenario, kPanelLightsOffEvent), 2);
}

// Uses a bare ModuleHarness with the simulator's panel token already at 1 before start. The first
// frame copies that into both switches and sends nothing. The next frame turns the simulator's
// token off because DC bus 1 has no power, while the switches stay on.
TEST(LightsTest, InTheFirstFrameThePanelSwitchesTakeTheSimulatorsState) {
    ModuleHarness module;
    sim::Panel& panel = module.simulator.panel;
    panel.setToken(kPanelLightToken, 1.0);
    module.startModule();
    const Lights& lights = *module.aircraft().lights();
    ASSERT_TRUE(lights.hasStarted());
    EXPECT_TRUE(lights.panelLightsOn() && lights.floodLightsOn());
    // Allows an empty log or one whose last event is anything but the off-event. This proves no
    // off-event was the last thing sent during start.
    EXPECT_TRUE(panel.keyEventsSent().empty() ||
                panel.keyEventsSent().back().eventId != kPanelLightsOffEvent)
        << "nothing is sent in the first frame";
    module.simulator.step();
    EXPECT_EQ(panel.token(kPanelLightToken), 0.0) << "no power on DC bus 1";
    EXPECT_TRUE(lights.panelLightsOn() && lights.floodLightsOn());
}

// One exterior light of the simulator with its token, switching events and buses.
struct ExteriorCase {
    // Test name suffix and failure label for this light.
    const char* name;
    Lights::ExteriorLight light;
    // Named variable the panel sets to toggle the switch. state is the named variable that mirrors
    // the switch.
    const char* request;
    const char* state;
    // Simulator token index for this light.
    int token;
    // For the navigation, beacon, taxi and logo rows onEvent and offEvent are the same toggle
    // event, so a frame's vector holds that id whichever way the light switches.
    uint32_t onEvent;
    uint32_t offEvent;
    // Each bus in the list is tried alone and lights the light by itself. The landing row lists
    // two.
    std::vector<int> feedingBuses;
};

void PrintTo(const ExteriorCase& light, std::ostream* out) {
    *out << light.name;
}

class ExteriorLightTest : public testing::TestWithParam<ExteriorCase> {
protected:
    // The aircraft's systems[9] entry is replaced by the test's HeldNetwork, so bus power is what
    // each frame sets through network. Two steps let the lights start.
    ExteriorLightTest() {
        real = scenario.aircraft().systems[9];
        scenario.aircraft().systems[9] = &network;
        scenario.step(2);
    }
    // Members are destroyed in reverse order, so network goes before scenario. Restoring the real
    // entry first keeps the aircraft from holding a pointer to a destroyed network while scenario
    // is torn down.
    ~ExteriorLightTest() override { scenario.aircraft().systems[9] = real; }

    bool switchOn() { return scenario.lights().exteriorLightOn(GetParam().light); }
    // Lights only offers a toggle, so it is called just when the switch differs from the wanted
    // state.
    void setSwitch(bool on) {
        if (switchOn() != on) {
            scenario.lights().toggleExteriorLight(GetParam().light);
        }
    }

    // The events of this light that one frame sends.
    std::vector<uint32_t> frame(bool switchOn, bool simOn, std::initializer_list<int> powered) {
        const ExteriorCase& light = GetParam();
        setSwitch(switchOn);
        scenario.panel().setToken(light.token, simOn ? 1.0 : 0.0);
        network.power(powered);
        scenario.panel().clearKeyEventsSent();
        scenario.step();
        std::vector<uint32_t> sent;
        for (const sim::KeyEvent& event : scenario.panel().keyEventsSent()) {
            if (event.eventId == light.onEvent || event.eventId == light.offEvent) {
                sent.push_back(event.eventId);
            }
        }
        return sent;
    }

    LightsScenario scenario;
    HeldNetwork network;
    System* real = nullptr;
};

TEST_P(ExteriorLightTest, SimulatorLightBurnsOnlyWithItsSwitchOnAndItsBusPowered) {
    const ExteriorCase& light = GetParam();
    using Events = std::vector<uint32_t>;
    // Each feeding bus alone: switch on with the simulator dark sends the on-event, the token then
    // reads 1, and a second frame with the simulator already lit sends nothing.
    for (int bus : light.feedingBuses) {
        SCOPED_TRACE(bus);
        EXPECT_EQ(frame(true, false, {bus}), Events{light.onEvent});
        EXPECT_EQ(scenario.panel().token(light.token), 1.0) << "the simulator applies it";
        EXPECT_EQ(frame(true, true, {bus}), Events{});
    }
    // Switch on but no bus: nothing is sent while the simulator is dark, and an off-event is sent
    // while it is lit.
    EXPECT_EQ(frame(true, false, {}), Events{}) << "no power, nothing to switch on";
    EXPECT_EQ(frame(true, true, {}), Events{light.offEvent}) << "the bus went dark";
    EXPECT_EQ(scenario.panel().token(light.token), 0.0);
    // Switch off with the simulator lit sends the off-event; once both are dark nothing more is
    // sent.
    EXPECT_EQ(frame(false, true, {light.feedingBuses[0]}), Events{light.offEvent});
    EXPECT_EQ(frame(false, false, {light.feedingBuses[0]}), Events{});

    // Every bus but the light's own leaves it dark.
    for (int bus = 0; bus < kBusCount; ++bus) {
        const auto& own = light.feedingBuses;
        network.buses[static_cast<std::size_t>(bus)].powered =
            std::find(own.begin(), own.end(), bus) == own.end();
    }
    setSwitch(true);
    scenario.panel().clearKeyEventsSent();
    scenario.step();
    EXPECT_EQ(eventCount(scenario, light.onEvent), 0);
    EXPECT_EQ(scenario.panel().namedVariable(light.state), 1.0);

    // A panel click request toggles the switch off, the request variable is reset to 0 and the
    // state variable follows. When sounds are loaded, the switch click plays.
    scenario.request(light.request);
    scenario.step();
    EXPECT_FALSE(switchOn()) << "the panel's switch toggles it";
    EXPECT_EQ(scenario.panel().namedVariable(light.request), 0.0);
    EXPECT_EQ(scenario.panel().namedVariable(light.state), 0.0);
    if (scenario.hasSounds()) {
        EXPECT_TRUE(scenario.playing(sounds::kSwitchClick));
    }
}

// Landing lights are the only row with two feeding buses; taxi lights are fed from shed bus 2. The
// name generator makes each case read as its light, e.g. Lights/ExteriorLightTest.X/landing.
INSTANTIATE_TEST_SUITE_P(Lights, ExteriorLightTest,
                         testing::Values(ExteriorCase{"navigation",
                                                      Lights::kNavigationLights,
                                                      "TaviNavLtClick",
                                                      "TaviNavLt",
                                                      619,
                                                      kNavLightsToggleEvent,
                                                      kNavLightsToggleEvent,
                                                      {Electric::kDcBus1}},
                                         ExteriorCase{"strobe",
                                                      Lights::kStrobeLights,
                                                      "TaviStrobeLtClick",
                                                      "TaviStrobeLt",
                                                      11,
                                                      kStrobesOnEvent,
                                                      kStrobesOffEvent,
                                                      {Electric::kDcBus1}},
                                         ExteriorCase{"beacon",
                                                      Lights::kBeaconLights,
                                                      "TaviBcnLtClick",
                                                      "TaviBcnLt",
                                                      368,
                                                      kBeaconToggleEvent,
                                                      kBeaconToggleEvent,
                                                      {Electric::kDcBus2}},
                                         ExteriorCase{"landing",
                                                      Lights::kLandingLights,
                                                      "TaviLandLtClick",
                                                      "TaviLandLt",
                                                      14,
                                                      kLandingLightsOnEvent,
                                                      kLandingLightsOffEvent,
                                                      {Electric::kDcBus1, Electric::kDcBus2}},
                                         ExteriorCase{"taxi",
                                                      Lights::kTaxiLights,
                                                      "TaviTaxiLtClick",
                                                      "TaviTaxiLt",
                                                      369,
                                                      kTaxiLightsToggleEvent,
                                                      kTaxiLightsToggleEvent,
                                                      {Electric::kShedBus2}},
                                         ExteriorCase{"logo",
                                                      Lights::kLogoLights,
                                                      "TaviLogoLtClick",
                                                      "TaviLogoLt",
                                                      620,
                                                      kLogoLightsToggleEvent,
                                                      kLogoLightsToggleEvent,
                                                      {Electric::kDcBus1}}),
                         [](const testing::TestParamInfo<ExteriorCase>& info) {
                             return std::string(info.param.name);
                         });

// Plain L switches the panel lights and all six exterior lights together. Ctrl+L gives the landing
// lights, Shift+L the panel lights, Ctrl+Shift+L behaves like plain L, and O switches the strobes.
// The module declines Ctrl+O and P, so press returns false for them.
TEST(LightsTest, KeyLSwitchesTheExteriorLightsTogetherAndItsModifiersOneEach) {
    LightsScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(2);
    ASSERT_TRUE(scenario.shows("DFDR FAIL"));
    Lights& lights = scenario.lights();
    // Shorthand for one exterior switch. all() lists navigation, panel, strobe, beacon, landing,
    // taxi and logo, the seven entries compared against vector<bool>(7, …).
    auto on = [&lights](Lights::ExteriorLight light) {
        return lights.exteriorLightOn(light);
    };
    auto all = [&] {
        return std::vector<bool>{on(Lights::kNavigationLights), lights.panelLightsOn(),
                                 on(Lights::kStrobeLights),     on(Lights::kBeaconLights),
                                 on(Lights::kLandingLights),    on(Lights::kTaxiLights),
                                 on(Lights::kLogoLights)};
    };

    EXPECT_TRUE(scenario.press(vkLetter('L')));
    EXPECT_EQ(all(), std::vector<bool>(7, true));
    scenario.step(2);
    // DFDR FAIL goes once the beacon is on, but the EICAS only sees the change after the steps;
    // right after the key press the message would still be shown.
    EXPECT_FALSE(scenario.shows("DFDR FAIL")) << "the EICAS step took the beacon's change";
    EXPECT_TRUE(scenario.press(vkLetter('L')));
    EXPECT_EQ(all(), std::vector<bool>(7, false));
    scenario.step(2);
    EXPECT_TRUE(scenario.shows("DFDR FAIL"));

    scenario.hold(kVkControl, true);
    EXPECT_TRUE(scenario.press(vkLetter('L')));
    // Ctrl+L has turned only the landing lights on from the all-off state.
    EXPECT_TRUE(on(Lights::kLandingLights));
    EXPECT_FALSE(on(Lights::kNavigationLights));
    EXPECT_FALSE(scenario.press(vkLetter('O'))) << "Ctrl+O belongs to the simulator";
    scenario.hold(kVkShift, true);
    // With both modifiers held, L acts as plain L: navigation and taxi come on.
    EXPECT_TRUE(scenario.press(vkLetter('L'))) << "both modifiers act as none";
    EXPECT_TRUE(on(Lights::kNavigationLights) && on(Lights::kTaxiLights));
    scenario.hold(kVkControl, false);

    // Control is released, leaving Shift+L, which turns only the panel lights off; navigation
    // stays on.
    EXPECT_TRUE(scenario.press(vkLetter('L')));
    EXPECT_FALSE(lights.panelLightsOn());
    EXPECT_TRUE(on(Lights::kNavigationLights)) << "Shift+L is the panel lights alone";
    scenario.hold(kVkShift, false);

    // O with no modifier toggles the strobes whatever their state, so the check compares against
    // the state before the press.
    const bool strobe = on(Lights::kStrobeLights);
    EXPECT_TRUE(scenario.press(vkLetter('O')));
    EXPECT_NE(on(Lights::kStrobeLights), strobe);
    // 'P' is passed as a plain character rather than through vkLetter; the module does not take
    // it.
    EXPECT_FALSE(scenario.press('P'));
}

// Mode 1 arms the emergency light (position 1). A request of 2 moves it up and 1 moves it down,
// clamped to 0..2, and the request is reset to 0. Any other value is left in the variable and
// ignored on every frame.
TEST(LightsTest, EmergencySwitchStepsOnlyOnItsTwoRequestValues) {
    LightsScenario scenario(startupIni(1));
    scenario.park();
    scenario.step(3);
    Lights& lights = scenario.lights();
    ASSERT_EQ(lights.emergencyLight(), Lights::kEmergencyArmed);
    ASSERT_FALSE(scenario.shows("EMERG LT NOT ARMD"));

    // request is the value written to TaviEmergLtClick, position the expected switch position
    // afterwards, left what the request variable should still hold.
    struct Step {
        double request;
        int32_t position;
        double left;
    };
    // Traced from armed: 2 gives 2, 2 stays at 2, 1 gives 1, 1 gives 0, 1 stays at 0, and 3 leaves
    // 0 with 3 still waiting in the variable.
    const Step steps[] = {{2.0, 2, 0.0}, {2.0, 2, 0.0}, {1.0, 1, 0.0},
                          {1.0, 0, 0.0}, {1.0, 0, 0.0}, {3.0, 0, 3.0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.request);
        scenario.panel().setNamedVariable("TaviEmergLtClick", step.request);
        scenario.step();
        EXPECT_EQ(lights.emergencyLight(), step.position);
        EXPECT_EQ(scenario.panel().namedVariable("TaviEmergLt"), step.position);
        EXPECT_EQ(scenario.panel().namedVariable("TaviEmergLtClick"), step.left);
    }
    // One more frame with 3 still in the variable; the switch stays at 0, so the unarmed caution
    // shows.
    scenario.step();
    EXPECT_TRUE(scenario.shows("EMERG LT NOT ARMD"));
    EXPECT_EQ(lights.emergencyLight(), 0) << "3 is ignored every frame";

    // A single request of 2 from 0 arms the light again, and the caution leaves within two frames.
    scenario.panel().setNamedVariable("TaviEmergLtClick", 2.0);
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("EMERG LT NOT ARMD"));
}

// Start with the beacon off, which shows DFDR FAIL. The take-off phase hides both cautions.
// Toggling the beacon on and back off keeps it hidden. The airborne phase brings both back, and
// turning the beacon on then clears DFDR FAIL.
TEST(LightsTest, CautionsLeaveDuringTakeOffAndLandingAndComeBackAfter) {
    LightsScenario scenario;
    scenario.park();
    scenario.batteriesOn();
    scenario.step(3);
    ASSERT_TRUE(scenario.shows("DFDR FAIL"));

    scenario.enterPhase(kTakeoffPhase);
    scenario.step();
    EXPECT_FALSE(scenario.shows("DFDR FAIL"));
    EXPECT_FALSE(scenario.shows("EMERG LT NOT ARMD"));
    scenario.request("TaviBcnLtClick");
    scenario.step(2);
    scenario.request("TaviBcnLtClick");
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("DFDR FAIL")) << "the beacon's change is still inhibited";

    scenario.enterPhase(kAirbornePhase);
    scenario.step();
    EXPECT_TRUE(scenario.shows("DFDR FAIL"));
    EXPECT_TRUE(scenario.shows("EMERG LT NOT ARMD"));
    scenario.request("TaviBcnLtClick");
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("DFDR FAIL"));
    EXPECT_TRUE(scenario.lights().exteriorLightOn(Lights::kBeaconLights));
}

// The test asserts both aural warning channels unpowered before the first click. The fasten-belt
// switch still toggles and clicks but no chime plays. After the batteries come on, the no-smoking
// switch brings the chime.
TEST(LightsTest, SignChimeNeedsTheAuralUnitsPowerButTheSignTogglesAnyway) {
    LightsScenario scenario;
    ASSERT_TRUE(scenario.hasSounds());
    scenario.park();
    scenario.step(2);
    ASSERT_FALSE(scenario.aws().channel1Powered() || scenario.aws().channel2Powered());

    scenario.request("TaviFstnLtClick");
    scenario.step();
    EXPECT_TRUE(scenario.lights().seatBeltSignOn());
    EXPECT_EQ(scenario.panel().namedVariable("TaviFstnLt"), 1.0);
    EXPECT_TRUE(scenario.playing(sounds::kSwitchClick)) << "the switch is heard";
    EXPECT_FALSE(scenario.playing(sounds::kPassengerSignChime));

    scenario.batteriesOn();
    scenario.step(2);
    scenario.request("TaviSmokeLtClick");
    scenario.step();
    EXPECT_TRUE(scenario.lights().noSmokingSignOn());
    EXPECT_TRUE(scenario.playing(sounds::kPassengerSignChime));
}

struct LightsLoadCase {
    // Row label shown by SCOPED_TRACE.
    const char* name;
    // Applied to the started lights just before the loads are read. It receives the aircraft
    // because the panel and flood toggles take one.
    std::function<void(Lights&, Aircraft&)> set;
    // Expected amps per bus. Any bus not listed must draw 0.
    std::vector<std::pair<int, float>> loads;
    // False takes DC bus 1 away. The panel-without-bus-1 row uses this to show the panel and flood
    // switches draw nothing unpowered.
    bool dcBus1Powered = true;
};

// Each row starts from the dark cockpit with every bus powered but the ones the row takes away.
TEST(LightsTest, EachLightDrawsFromItsBuses) {
    // Builds a row action that toggles one exterior light. Since each row starts dark, the toggle
    // turns it on.
    auto exterior = [](Lights::ExteriorLight light) {
        return [light](Lights& lights, Aircraft&) {
            lights.toggleExteriorLight(light);
        };
    };
    // Worked totals: landing lights draw 5 A from each of shed bus 1, DC bus 1 and DC bus 2, 15 A
    // in all. The emergency light draws nothing when armed and 5 A from essential bus 2 when on.
    const std::vector<LightsLoadCase> cases = {
        {"panel",
         [](Lights& l, Aircraft& a) { l.togglePanelLights(a); },
         {{Electric::kDcBus1, 5.0f}}},
        {"flood",
         [](Lights& l, Aircraft& a) { l.toggleFloodLights(a); },
         {{Electric::kDcBus1, 5.0f}}},
        {"panel without bus 1",
         [](Lights& l, Aircraft& a) {
             l.togglePanelLights(a);
             l.toggleFloodLights(a);
         },
         {},
         false},
        {"emergency armed", [](Lights& l, Aircraft&) { l.moveEmergencyLight(1); }, {}},
        {"emergency on",
         [](Lights& l, Aircraft&) { l.moveEmergencyLight(2); },
         {{Electric::kEssentialBus2, 5.0f}}},
        {"navigation", exterior(Lights::kNavigationLights), {{Electric::kDcBus1, 7.5f}}},
        {"strobe", exterior(Lights::kStrobeLights), {{Electric::kDcBus1, 7.5f}}},
        {"beacon", exterior(Lights::kBeaconLights), {{Electric::kDcBus2, 7.5f}}},
        {"landing",
         exterior(Lights::kLandingLights),
         {{Electric::kShedBus1, 5.0f}, {Electric::kDcBus1, 5.0f}, {Electric::kDcBus2, 5.0f}}},
        {"taxi", exterior(Lights::kTaxiLights), {{Electric::kShedBus2, 5.0f}}},
        {"logo", exterior(Lights::kLogoLights), {{Electric::kDcBus1, 5.0f}}},
    };
    for (const LightsLoadCase& row : cases) {
        SCOPED_TRACE(row.name);
        HeldNetwork network;
        LightsScenario scenario;
        // Every bus is powered except DC bus 1 when the row clears dcBus1Powered.
        for (int bus = 0; bus < kBusCount; ++bus) {
            network.buses[static_cast<std::size_t>(bus)].powered =
                bus != Electric::kDcBus1 || row.dcBus1Powered;
        }
        // The same systems[9] swap as the exterior light fixture. Two steps start the lights, and
        // the EXPECT confirms the dark start with the emergency light off.
        System* real = scenario.aircraft().systems[9];
        scenario.aircraft().systems[9] = &network;
        scenario.step(2);
        Lights& lights = scenario.lights();
        EXPECT_EQ(lights.emergencyLight(), Lights::kEmergencyOff);
        row.set(lights, scenario.aircraft());
        BusLoads loads;
        // Loads are read while the held network is still installed, so they see the row's bus
        // power.
        lights.addElectricLoad(scenario.aircraft(), loads);
        scenario.aircraft().systems[9] = real;
        // BusLoads entries not set stay 0. Comparing every bus index means a draw on an unlisted
        // bus fails the row.
        BusLoads expected;
        for (const auto& [bus, amps] : row.loads) {
            expected[bus] = amps;
        }
        for (int bus = 0; bus < kBusCount; ++bus) {
            EXPECT_FLOAT_EQ(loads[bus], expected[bus]) << "bus " << bus;
        }
    }
}

} // namespace
} // namespace tavi::test

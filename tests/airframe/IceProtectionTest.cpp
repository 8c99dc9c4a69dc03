// Ice protection on the stand-in simulator: icing conditions and ice speeds, the ice detectors
// and their test, the anti-ice override, the simulator's engine anti-ice, structural deice and
// pitot heat, the probe heaters and the EICAS messages 47 to 60.
#include "platform/panel/KeyEvents.h"
#include "support/PneumaticBench.h"

#include <gtest/gtest.h>
#include <vector>

namespace tavi::test {
namespace {

// A pneumatic bench with helpers that set the weather, the GPS ground speed and the simulator's
// engine anti-ice state, and that pick out of the panel's sent key events those of one event id.
class IceBench : public PneumaticBench {
public:
    using PneumaticBench::PneumaticBench;

    // Writes the total air temperature into the air data computer and the precipitation state into
    // the simulator variable at index 0; nothing reacts until the next step.
    void weather(float totalAirTemperature, double precipitationState) {
        adc().totalAirTemperature = totalAirTemperature;
        panel().setVariable("AMBIENT PRECIP STATE", 0, precipitationState);
    }
    // Icing weather, checked in the next frame.
    void icing() {
        // Zero degrees and state 4 fall inside the icing rows of the first test, so the frame
        // stepped next detects ice.
        weather(0.0f, 4.0);
        step();
    }
    // Written straight into the GPS, which Auto reads as the taxi speed; the dead GPS test shows
    // when that reading is ignored.
    void groundSpeed(float knots) { aircraft().gps()->groundSpeed = knots; }
    // The simulator's engine anti-ice has followed the events sent.
    void engineAntiIce(bool on) { engine1.antiIceOn = engine2.antiIceOn = on; }
    // The data of every event of the id sent since the last clear.
    std::vector<uint32_t> sent(uint32_t eventId) {
        // Values are kept in the order sent, duplicates included, so a test can tell one event
        // from several; an empty vector means none since clearKeyEventsSent.
        std::vector<uint32_t> values;
        for (const sim::KeyEvent& event : panel().keyEventsSent()) {
            if (event.eventId == eventId) {
                values.push_back(event.value);
            }
        }
        return values;
    }
};

// Each row gets a fresh bench, so one row's detected ice or ice speeds cannot leak into the next.
// The rows pin both edges: 10 degrees ices and 10.5 does not, and huge, negative or other
// precipitation values outside the icing rows never count.
TEST(IceProtectionTest, IcingNeedsAtMost10DegreesAndPrecipitationState4) {
    const struct {
        float tat;
        double precipitation;
        bool icing;
    } rows[] = {{10.0f, 4.0, true},     {10.5f, 4.0, false},  {-20.0f, 3.0, false},
                {5.0f, 7.9, true},      {5.0f, 8.0, true},    {5.0f, 1.0e30, false},
                {5.0f, -1.0e30, false}, {5.0f, 3.0e9, false}, {5.0f, 16.0, false},
                {5.0f, -4.0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tat << " " << row.precipitation);
        IceBench bench;
        // A frame before the start runs no check; the first started frame does.
        bench.weather(row.tat, row.precipitation);
        Pneumatic& pneumatic = bench.reloadPneumatic();
        // This first step after the reload is the frame that runs no check, so neither ice speeds
        // nor ICE CONDITION may appear yet.
        bench.step();
        EXPECT_FALSE(pneumatic.iceSpeeds());
        EXPECT_EQ(bench.message(kIceConditionMessage), nullptr);
        // The second step is the first checked frame; text returns an empty string for a message
        // not posted, which is why the dry rows compare with "".
        bench.step();
        EXPECT_EQ(pneumatic.iceSpeeds(), row.icing);
        EXPECT_EQ(bench.text(54), row.icing ? "SPS/ICE SPEEDS" : "");
        EXPECT_EQ(bench.text(60), row.icing ? "ICE CONDITION" : "");
    }
}

// Once latched, ice speeds outlive the icing: a frame at 20 degrees with no precipitation clears
// ICE CONDITION at once but leaves SPS/ICE SPEEDS.
TEST(IceProtectionTest, IcingIsCheckedEveryFrameAndIceSpeedsStay) {
    IceBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.icing();
    ASSERT_TRUE(pneumatic.iceSpeeds());
    bench.weather(20.0f, 0.0);
    bench.step();
    EXPECT_EQ(bench.message(kIceConditionMessage), nullptr) << "icing is checked every frame";
    EXPECT_TRUE(pneumatic.iceSpeeds());
    EXPECT_EQ(bench.text(54), "SPS/ICE SPEEDS");
}

TEST(IceProtectionTest, IceSpeedsAreResetOnTheGroundOnly) {
    IceBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.icing();
    bench.weather(20.0f, 0.0);
    // In the air resetIceSpeeds is ignored even though the icing has ended, so the message
    // survives the next frame.
    bench.airborne();
    pneumatic.resetIceSpeeds(bench.aircraft());
    bench.step();
    EXPECT_TRUE(pneumatic.iceSpeeds());
    EXPECT_EQ(bench.text(54), "SPS/ICE SPEEDS");

    // The same reset on the ground clears both the flag and the message in the next step.
    bench.onGround(true);
    pneumatic.resetIceSpeeds(bench.aircraft());
    bench.step();
    EXPECT_FALSE(pneumatic.iceSpeeds());
    EXPECT_EQ(bench.message(kIceSpeedsMessage), nullptr);
}

// With ice detected pack 1 runs whatever its button says, up to 26400 ft.
TEST(IceProtectionTest, IceOpensPack1UpTo26400Feet) {
    IceBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    // With pack 2 switched on, pack 1 sits closed at 20000 ft, as the assert shows; ice alone must
    // then open it.
    bench.button(Pneumatic::kPack2Button, true);
    bench.airborne();
    bench.adc().indicatedAltitude = 20000.0f;
    ASSERT_EQ(bench.text(46), "PACK 1 VLV CLSD");
    bench.icing();
    EXPECT_TRUE(pneumatic.pack1ValveOpen);
    EXPECT_EQ(bench.message(kPackValveClosedMessage), nullptr);

    // 26500 ft is above the 26400 ft limit, so pack 1 closes again and its message returns.
    bench.adc().indicatedAltitude = 26500.0f;
    bench.step();
    EXPECT_FALSE(pneumatic.pack1ValveOpen);
    EXPECT_EQ(bench.text(46), "PACK 1 VLV CLSD");
}

// What the anti-ice override knob asks of the engines and of the wing and stabiliser.
struct OverrideCase {
    // Used as the generated test name, so each must be unique and hold only letters and digits.
    const char* name;
    int32_t knob;
    bool ice;
    bool onGround;
    // Knots on the GPS; on the ground 25 knots is the edge, as the paired 20 and 25 knot rows
    // show.
    float groundSpeed;
    // Expected value of the single set event sent to each engine: true for 1, false for 0.
    bool engines;
    // Expected state of both the wing and the stabiliser valve and of the structural deice token.
    bool airframe;
};

// Short aliases keep the case table in aligned columns.
constexpr int32_t kEngines = Pneumatic::kOverrideEngines;
constexpr int32_t kIceOverrideAuto = Pneumatic::kOverrideAuto;
constexpr int32_t kAll = Pneumatic::kOverrideAll;

// clang-format off
constexpr OverrideCase kOverrideCases[] = {
    {"AutoWithIceTaxiingSlowly",      kIceOverrideAuto,    true,  true,   20.0f, false, false},
    {"AutoWithIceAt25Knots",          kIceOverrideAuto,    true,  true,   25.0f, true,  true},
    {"AutoWithoutIceInFlight",        kIceOverrideAuto,    false, false, 250.0f, false, false},
    {"AutoWithIceInFlight",           kIceOverrideAuto,    true,  false, 250.0f, true,  true},
    {"AllOnTheGroundBelow25Knots",    kAll,     false, true,   20.0f, true,  false},
    {"AllOnTheGroundAt25Knots",       kAll,     false, true,   25.0f, true,  true},
    {"AllInFlightAtAnySpeed",         kAll,     false, false,  10.0f, true,  true},
    {"EnginesWithoutIce",             kEngines, false, false, 250.0f, true,  false},
    {"EnginesWithIceAt30Knots",       kEngines, true,  true,   30.0f, true,  true},
    {"EnginesWithIceBelow25Knots",    kEngines, true,  true,   20.0f, true,  false},
};
// clang-format on

class AntiIceOverrideTest : public testing::TestWithParam<OverrideCase> {};

// The knob, ground state and speed are set before icing() steps, so the frame that detects ice
// already sees them.
TEST_P(AntiIceOverrideTest, TheKnobDecidesTheAntiIce) {
    const OverrideCase& row = GetParam();
    IceBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.antiIceOverrideKnob(row.knob);
    bench.onGround(row.onGround);
    bench.groundSpeed(row.groundSpeed);
    if (row.ice) {
        bench.icing();
    }
    // The simulator stands the other way, so the engines must be told.
    bench.engineAntiIce(!row.engines);
    // Cleared after icing() so that only the events of the checked frame are counted.
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_EQ(pneumatic.wingAntiIceValveOpen(), row.airframe);
    EXPECT_EQ(pneumatic.stabAntiIceValveOpen(), row.airframe);
    // Exactly one event per engine, carrying 1 to switch on or 0 to switch off, because the
    // simulator was set to disagree.
    const std::vector<uint32_t> expected{row.engines ? 1u : 0u};
    EXPECT_EQ(bench.sent(kEngine1AntiIceSetEvent), expected);
    EXPECT_EQ(bench.sent(kEngine2AntiIceSetEvent), expected);
    EXPECT_EQ(bench.panel().token(kStructuralDeiceToken), row.airframe ? 1.0 : 0.0);

    // Once the simulator agrees nothing more is sent.
    bench.engineAntiIce(row.engines);
    bench.panel().clearKeyEventsSent();
    // Three quiet frames show that events are sent only on a mismatch, not every frame, and no
    // further structural deice toggle follows.
    bench.step(3);
    EXPECT_TRUE(bench.sent(kEngine1AntiIceSetEvent).empty());
    EXPECT_TRUE(bench.sent(kStructuralDeiceToggleEvent).empty());
}

// The lambda turns each case's name into the test suffix, e.g.
// Override/AntiIceOverrideTest.TheKnobDecidesTheAntiIce/AllInFlightAtAnySpeed.
INSTANTIATE_TEST_SUITE_P(Override, AntiIceOverrideTest, testing::ValuesIn(kOverrideCases),
                         [](const testing::TestParamInfo<OverrideCase>& info) {
                             return std::string(info.param.name);
                         });

// The engine buttons decide whether the valves count as open, not whether the simulator's
// engine anti-ice runs.
TEST(IceProtectionTest, EngineButtonsDecideTheValvesAndTheirLights) {
    IceBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.antiIceOverrideKnob(Pneumatic::kOverrideEngines);
    bench.button(Pneumatic::kEngine1AntiIceButton, false);
    bench.panel().clearKeyEventsSent();
    bench.step();
    // With the knob at Engines the set event for engine 1 still carries 1 although its button is
    // off, so the button does not reach the simulator.
    EXPECT_EQ(bench.sent(kEngine1AntiIceSetEvent), std::vector<uint32_t>{1u});
    bench.engineAntiIce(true);
    // Lights need lamp power as well as an open valve: engine 2's light shows now and goes dark
    // once lamp power is removed, its valve still open.
    bench.electric.powerLamps(true);
    bench.step();
    EXPECT_FALSE(pneumatic.engine1AntiIceValveOpen());
    EXPECT_TRUE(pneumatic.engine2AntiIceValveOpen());
    EXPECT_FALSE(pneumatic.engine1AntiIceLight());
    EXPECT_TRUE(pneumatic.engine2AntiIceLight());
    EXPECT_TRUE(pneumatic.anyAntiIceOn());
    // One engine button off is enough for A/ICE SWITCH OFF, while anyAntiIceOn is still true
    // through engine 2.
    EXPECT_EQ(bench.text(47), "A/ICE SWITCH OFF");

    bench.electric.powerLamps(false);
    bench.step();
    EXPECT_FALSE(pneumatic.engine2AntiIceLight());
}

TEST(IceProtectionTest, AntiIceInFlightWithoutIceIsACaution) {
    IceBench bench;
    bench.airborne();
    bench.antiIceOverrideKnob(Pneumatic::kOverrideEngines);
    // The caution rests on the simulator's engine anti-ice, not on the knob alone: the first frame
    // after turning the knob raises nothing.
    bench.step();
    EXPECT_EQ(bench.message(kNoIceAntiIceOnMessage), nullptr)
        << "the simulator has not followed yet";
    bench.engineAntiIce(true);
    bench.step();
    const EicasMessage* posted = bench.message(kNoIceAntiIceOnMessage);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->text, "NO ICE-A/ICE ON");
    EXPECT_EQ(posted->level, kEicasCaution);

    // Both buttons off clear the caution although the simulator's engine anti-ice stays on, so the
    // buttons count as well.
    bench.button(Pneumatic::kEngine1AntiIceButton, false);
    bench.button(Pneumatic::kEngine2AntiIceButton, false);
    bench.step();
    EXPECT_EQ(bench.message(kNoIceAntiIceOnMessage), nullptr);
}

// Auto in icing by the GPS ground speed; a GPS without power keeps its last reading, and then
// the aircraft counts as moving in the air and standing on the ground.
TEST(IceProtectionTest, AutoTakesNoGroundSpeedFromADeadGps) {
    // Taxiing at 30 knots with a working GPS passes the 25 knot edge; a dead GPS reading 140 knots
    // on the ground counts as standing, so no anti-ice; a dead GPS reading 0 in flight counts as
    // moving, so anti-ice runs.
    const struct {
        const char* name;
        bool onGround;
        bool gpsUnpowered;
        float gpsKnots;
        bool antiIce;
    } rows[] = {{"TaxiingWithAWorkingGps", true, false, 30.0f, true},
                {"StandingWithADeadGps", true, true, 140.0f, false},
                {"FlyingWithADeadGps", false, true, 0.0f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        IceBench bench;
        Pneumatic& pneumatic = bench.pneumatic();
        if (!row.onGround) {
            bench.airborne();
        }
        bench.groundSpeed(row.gpsKnots);
        bench.aircraft().gps()->unpowered = row.gpsUnpowered;
        bench.icing();
        EXPECT_EQ(pneumatic.wingAntiIceValveOpen(), row.antiIce);
        // One set event with the value 1 when anti-ice runs, and no event at all otherwise.
        EXPECT_EQ(bench.sent(kEngine1AntiIceSetEvent),
                  std::vector<uint32_t>(row.antiIce ? 1 : 0, 1u));
    }
}

// In flight into icing and out again, knob at Auto, both engines bleeding, pack 1 off.
TEST(IceProtectionTest, FlyingThroughIcing) {
    // Built from an ini text with its own startup mode; both engines run at 80 percent so each can
    // bleed.
    IceBench bench("[Startup]\nstartupMode=2\n");
    Pneumatic& pneumatic = bench.pneumatic();
    bench.runEngine(bench.engine1, 80.0f);
    bench.runEngine(bench.engine2, 80.0f);
    bench.groundSpeed(250.0f);
    bench.adc().indicatedAltitude = 15000.0f;
    // Pack 1 is switched off so the icing frame can show ice opening it regardless of the button.
    bench.button(Pneumatic::kPack1Button, false);
    bench.airborne();
    // One settled frame in the air before the weather changes, so the icing frame holds the only
    // change.
    bench.step();
    bench.weather(5.0f, 4.0);
    bench.panel().clearKeyEventsSent();
    bench.step();
    EXPECT_EQ(bench.text(54), "SPS/ICE SPEEDS");
    EXPECT_EQ(bench.text(60), "ICE CONDITION");
    EXPECT_EQ(bench.sent(kEngine1AntiIceSetEvent), std::vector<uint32_t>{1u});
    EXPECT_EQ(bench.sent(kEngine2AntiIceSetEvent), std::vector<uint32_t>{1u});
    // Structural deice is driven by a toggle, so switching it on is one event, as switching it off
    // is later.
    EXPECT_EQ(bench.sent(kStructuralDeiceToggleEvent).size(), 1u);
    EXPECT_TRUE(pneumatic.pack1ValveOpen);
    EXPECT_EQ(bench.message(kCrossBleedOpenMessage), nullptr)
        << "the bleed air was chosen before the anti-ice";
    bench.engineAntiIce(true);
    bench.step();
    EXPECT_EQ(bench.text(45), "CROSS BLD OPEN") << "two engines share their air for the anti-ice";
    EXPECT_EQ(bench.panel().token(kStructuralDeiceToken), 1.0);

    // Out of icing in the next frame. Auto switches the anti-ice off at once, and the frame
    // before the simulator's engine anti-ice follows raises no caution.
    bench.weather(5.0f, 0.0);
    bench.panel().clearKeyEventsSent();
    // Acknowledged first, so cautionLatched can show whether this frame raises a new caution.
    bench.scenario.eicas().acknowledgeCautions();
    bench.step();
    EXPECT_EQ(bench.message(kIceConditionMessage), nullptr);
    EXPECT_EQ(bench.sent(kEngine1AntiIceSetEvent), std::vector<uint32_t>{0u});
    // Auto acts in the same frame: an off event for engine 1 and a second deice toggle.
    EXPECT_EQ(bench.sent(kStructuralDeiceToggleEvent).size(), 1u);
    EXPECT_EQ(bench.message(kNoIceAntiIceOnMessage), nullptr);
    // The simulator's engine anti-ice is still on in this frame, yet neither NO ICE-A/ICE ON nor a
    // new caution appears.
    EXPECT_FALSE(bench.scenario.eicas().cautionLatched());
    bench.engineAntiIce(false);
    bench.step();
    EXPECT_EQ(bench.message(kNoIceAntiIceOnMessage), nullptr);
    EXPECT_EQ(bench.message(kCrossBleedOpenMessage), nullptr);
    EXPECT_EQ(bench.panel().token(kStructuralDeiceToken), 0.0);
    // Ice speeds stay after the icing ends, as the every-frame test also shows.
    EXPECT_EQ(bench.text(54), "SPS/ICE SPEEDS");
}

TEST(IceProtectionTest, Detector1TestShowsIceAndAColdBleedFrom10To20Seconds) {
    IceBench bench;
    Pneumatic& pneumatic = bench.pneumatic();
    bench.engine1.n2Percent = 85.0f;
    // The Dec request moves the knob from its start position to the system 1 test, as the assert
    // confirms.
    bench.scenario.request("TaviIceTestDec");
    bench.step();
    ASSERT_EQ(pneumatic.iceDetectionTestKnob(), Pneumatic::kTestSystem1);
    // The clock starts at the frame after the knob moved; both time windows below count from here.
    const uint32_t testStart = bench.now();
    bench.step();
    EXPECT_EQ(bench.text(60), "ICE CONDITION");
    EXPECT_EQ(bench.text(59), "ICE DET 1 FAIL");
    // Only detector 1 is under test, so its own message shows and ICE DETECTORS FAIL stays off.
    EXPECT_EQ(bench.message(kIceDetectorsFailMessage), nullptr);

    // Every frame before 10001 ms must lack the cold bleed caution; the loop stops at the first
    // frame at or past it, where the caution must show.
    while (bench.now() - testStart < 10001) {
        ASSERT_EQ(bench.message(kBleedLowTempMessage), nullptr);
        bench.step();
    }
    EXPECT_EQ(bench.text(41), "BLD 1 LOW TEMP");
    // The caution holds through 20000 ms inclusive and must be gone at the first frame past it.
    while (bench.now() - testStart <= 20000) {
        ASSERT_EQ(bench.text(41), "BLD 1 LOW TEMP");
        bench.step();
    }
    EXPECT_EQ(bench.message(kBleedLowTempMessage), nullptr);

    // Back to Off and to Sys 1 again restarts the test.
    bench.scenario.request("TaviIceTestInc");
    bench.step(2);
    EXPECT_EQ(bench.message(kIceConditionMessage), nullptr);
    EXPECT_EQ(bench.message(kIceDetectorFailMessage), nullptr);
    // Setting system 1 directly starts the test again from this frame.
    pneumatic.setIceDetectionTest(bench.aircraft(), Pneumatic::kTestSystem1);
    const uint32_t restart = bench.now();
    bench.step();
    // A second call with the same position does not restart it, so the 10 s are still counted from
    // the restart.
    pneumatic.setIceDetectionTest(bench.aircraft(), Pneumatic::kTestSystem1);
    // Holding the knob keeps the clock: the cold bleed shows 10 s after the restart.
    while (bench.now() - restart < 10001) {
        ASSERT_EQ(bench.message(kBleedLowTempMessage), nullptr);
        bench.step();
    }
    EXPECT_EQ(bench.text(41), "BLD 1 LOW TEMP");
}

// Ice met within 20 s of a test that has already ended raises no bleed temperature caution.
TEST(IceProtectionTest, OnlyARunningTestShowsAColdBleed) {
    IceBench bench;
    bench.engine2.n2Percent = 85.0f;
    Pneumatic& pneumatic = bench.pneumatic();
    pneumatic.setIceDetectionTest(bench.aircraft(), Pneumatic::kTestSystem2);
    const uint32_t testStart = bench.now();
    // The test runs 2 s and is then turned Off, well inside the 20 s window of a detector test.
    bench.run(2.0);
    pneumatic.setIceDetectionTest(bench.aircraft(), Pneumatic::kTestOff);
    bench.icing();
    // Real ice is detected through the whole window, yet the caution never appears since no test
    // is running.
    while (bench.now() - testStart <= 20000) {
        ASSERT_TRUE(pneumatic.iceDetected());
        ASSERT_EQ(bench.message(kBleedLowTempMessage), nullptr);
        bench.step();
    }
    EXPECT_EQ(bench.message(kBleedLowTempMessage), nullptr);
}

TEST(IceProtectionTest, Detector2TestWithoutDcBus1FailsBothDetectors) {
    IceBench bench;
    bench.power(Electric::kDcBus1, false);
    bench.pneumatic().setIceDetectionTest(bench.aircraft(), Pneumatic::kTestSystem2);
    bench.step(2);
    EXPECT_EQ(bench.text(58), "ICE DETECTORS FAIL");
    EXPECT_EQ(bench.text(59), "ICE DET 1-2 FAIL");
    EXPECT_EQ(bench.message(kIceConditionMessage), nullptr);
    // With both detectors failed no ice is detected, so ICE CONDITION stays off.
    EXPECT_FALSE(bench.pneumatic().iceDetected());
}

TEST(IceProtectionTest, TheIceTestKnobStepsThroughItsNamedVariablesWithoutSpringingBack) {
    IceBench bench;
    sim::Panel& panel = bench.panel();
    // The knob starts at 1; Inc moves it to 2, which runs the detector 2 test.
    EXPECT_EQ(panel.namedVariable("TaviIceTest"), 1.0);
    bench.scenario.request("TaviIceTestInc");
    bench.step();
    // The request variable reads 0 again once handled, so each request acts once.
    EXPECT_EQ(panel.namedVariable("TaviIceTestInc"), 0.0);
    bench.run(1.0);
    // A second later the knob still reads 2: it does not spring back to the middle.
    EXPECT_EQ(panel.namedVariable("TaviIceTest"), 2.0);
    EXPECT_EQ(bench.text(59), "ICE DET 2 FAIL") << "the test of detector 2 runs";
    bench.scenario.request("TaviIceTestInc");
    bench.step();
    // Inc at the top leaves 2, so the knob stops at its end instead of wrapping.
    EXPECT_EQ(panel.namedVariable("TaviIceTest"), 2.0);

    EXPECT_EQ(panel.namedVariable("TaviIceOvrd"), 1.0);
    // From 1 two Dec requests both give 0, so the override knob stops at its lowest position.
    for (const double expected : {0.0, 0.0}) {
        bench.scenario.request("TaviIceOvrdDec");
        bench.step();
        EXPECT_EQ(panel.namedVariable("TaviIceOvrd"), expected);
    }
    ASSERT_TRUE(bench.scenario.hasSounds());
    // The click is stopped first, so isPlaying proves the Inc request started a new one.
    bench.scenario.sounds().stop(sounds::kKnobClick);
    bench.scenario.request("TaviIceOvrdInc");
    bench.step();
    EXPECT_EQ(panel.namedVariable("TaviIceOvrd"), 1.0);
    EXPECT_TRUE(bench.scenario.sounds().isPlaying(sounds::kKnobClick));
}

TEST(IceProtectionTest, ADeadDcBusFailsItsAntiIceAndWithIceWarns) {
    IceBench bench;
    bench.icing();
    ASSERT_EQ(bench.text(60), "ICE CONDITION");
    ASSERT_EQ(bench.message(kIceConditionAntiIceInopMessage), nullptr);
    bench.power(Electric::kDcBus1, false);
    bench.step();
    // Losing DC bus 1 fails engine 1 anti-ice, both wing valves and detector 1, but not the
    // stabiliser.
    EXPECT_EQ(bench.text(48), "E1 A/ICE FAIL");
    EXPECT_EQ(bench.text(49), "WG1-2 A/ICE FAIL");
    EXPECT_EQ(bench.message(kStabAntiIceFailMessage), nullptr);
    EXPECT_EQ(bench.text(59), "ICE DET 1 FAIL");
    EXPECT_EQ(bench.text(60), "ICE CONDITION") << "detector 2 still sees the ice";
    const EicasMessage* warning = bench.message(kIceConditionAntiIceInopMessage);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text, "ICE COND-A/I INOP");
    EXPECT_EQ(warning->level, kEicasWarning);

    bench.power(Electric::kDcBus1, true);
    // With bus 1 back and bus 2 lost, engine 2 and the stabiliser fail instead, the wing recovers,
    // and the warning stays while icing.
    bench.power(Electric::kDcBus2, false);
    bench.step();
    EXPECT_EQ(bench.text(48), "E2 A/ICE FAIL");
    EXPECT_EQ(bench.text(50), "STAB A/ICE FAIL");
    EXPECT_EQ(bench.message(kWingAntiIceFailMessage), nullptr);
    EXPECT_EQ(bench.text(51), "ICE COND-A/I INOP");
}

TEST(IceProtectionTest, ProbeHeatersFailInTurnOnceAnEngineRuns) {
    IceBench bench;
    bench.button(Pneumatic::kPitot1Button, false);
    bench.step();
    EXPECT_EQ(bench.message(kPitotInopMessage), nullptr) << "no engine runs";
    // With no engine running the pitot 1 message is held back; 61 percent N2 on engine 2 lifts
    // that.
    bench.engine2.n2Percent = 61.0f;
    bench.step();
    // The AoA heater message must stay absent each frame until 2000 ms after the pitot message and
    // show at the frame that reaches it.
    const uint32_t since = bench.now();
    EXPECT_EQ(bench.text(55), "PITOT 1 INOP");
    while (bench.now() - since < 2000) {
        ASSERT_EQ(bench.message(kAoaHeatInopMessage), nullptr);
        bench.step();
    }
    EXPECT_EQ(bench.text(56), "AOA 1 HEAT INOP");
    // Five more seconds on the ground still bring no TAT heater message.
    bench.run(5.0);
    EXPECT_EQ(bench.message(kTatHeatInopMessage), nullptr)
        << "the TAT heater is not watched on the ground";
    // Once airborne the TAT 1 heater message shows.
    bench.airborne();
    EXPECT_EQ(bench.text(57), "TAT 1 HEAT INOP");

    bench.button(Pneumatic::kPitot2Button, false);
    bench.button(Pneumatic::kPitot3Button, false);
    bench.step();
    // Three pitot heaters off share one combined message, while the AoA heat message still names
    // heater 1 only.
    EXPECT_EQ(bench.text(55), "PITOT 1-2-3 INOP");
    EXPECT_EQ(bench.text(56), "AOA 1 HEAT INOP");
    // The landing phase inhibits both the pitot and the AoA heat messages.
    bench.scenario.enterPhase(kLandingPhase);
    EXPECT_EQ(bench.message(kPitotInopMessage), nullptr);
    EXPECT_EQ(bench.message(kAoaHeatInopMessage), nullptr);
}

TEST(IceProtectionTest, TheSimulatorsPitotHeatFollowsTheThreeHeaters) {
    IceBench bench;
    // At start the simulator's pitot heat token is 1, reached by a single on event.
    EXPECT_EQ(bench.panel().token(kPitotHeatToken), 1.0);
    EXPECT_EQ(bench.sent(kPitotHeatOnEvent).size(), 1u);

    // Heater 3 alone keeps it on; without DC bus 2 it goes off.
    bench.button(Pneumatic::kPitot1Button, false);
    bench.button(Pneumatic::kPitot2Button, false);
    bench.step(2);
    EXPECT_EQ(bench.panel().token(kPitotHeatToken), 1.0);
    // With heaters 1 and 2 off, losing DC bus 2 switches the simulator's pitot heat off with
    // exactly one off event.
    bench.power(Electric::kDcBus2, false);
    bench.step(2);
    EXPECT_EQ(bench.panel().token(kPitotHeatToken), 0.0);
    EXPECT_EQ(bench.sent(kPitotHeatOffEvent).size(), 1u);
}

} // namespace
} // namespace tavi::test

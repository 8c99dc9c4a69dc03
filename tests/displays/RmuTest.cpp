/*
 * Drives both radio management unit screens through their keys, knobs and the simulator's named
 * variables on an avionics bench, then checks the radio state, the key events sent to the
 * simulator and the drawn pixels. The RmuTest fixture swaps the aircraft's engine, gear and fuel
 * systems for copies whose update does nothing, so values a test writes stay as written, and it
 * restores the original pointers when it ends. Helpers press keys, turn knobs, set simulator
 * variables and step the bench. Other helpers draw the screen at twice its logical size and count
 * pixels of one colour inside logical rectangles. Parameterised suites run each key or knob case
 * on a fresh fixture, and several tests write PNG pictures of the screen.
 */
#include "displays/Rmu.h"

#include "airframe/FuelSystem.h"
#include "airframe/JetEngine.h"
#include "airframe/Mechanisation.h"
#include "avionics/Radio.h"
#include "avionics/Tcas.h"
#include "avionics/Transponder.h"
#include "platform/gfx/Surface.h"
#include "platform/panel/KeyEvents.h"
#include "platform/panel/PanelTokens.h"
#include "support/AvionicsBench.h"
#include "support/OverheadSwitches.h"
#include "support/ScreenShots.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace tavi::test {
namespace {

// Fully opaque colours the screen draws; count() and at() compare pixels to them exactly, so a
// shade that differs in one bit counts as absent.
constexpr uint32_t kRmuGreen = 0xFF00FF00;
constexpr uint32_t kRmuCyan = 0xFF00FFFF;
constexpr uint32_t kRmuRed = 0xFFFF0000;
constexpr uint32_t kRmuYellow = 0xFFFFFF00;
constexpr uint32_t kRmuAmber = 0xFFF8DF23;
constexpr uint32_t kRmuWhite = 0xFFFFFFFF;
constexpr uint32_t kRmuBlack = 0xFF000000;
// Indices into the aircraft's systems array that holdSystem() and releaseSystem() replace and
// restore.
constexpr int kEngine1Slot = 1;
constexpr int kEngine2Slot = 2;
constexpr int kMechanisationSlot = 18;
constexpr int kFuelSystemSlot = 19;

// Engines, fuel and gear whose state the test sets.
class HeldEngine : public JetEngine {
public:
    using JetEngine::JetEngine;
    // The empty overrides keep the engine from recomputing its readings each frame, so the n1, itt
    // and other values a test writes are what the screen draws.
    void update(Aircraft&) override {}
    void updatePower(Aircraft&) override {}
};

// Held in the gear and flap slot, so tests set gearPositions and flapAngle directly.
class HeldMechanisation : public Mechanisation {
public:
    void update(Aircraft&) override {}
    void updatePower(Aircraft&) override {}
};

// Held in the fuel slot; FuelFlapAndGearBackupPage releases it so that the module's own fuel
// system reads the simulator tanks.
class HeldFuelSystem : public FuelSystem {
public:
    void update(Aircraft&) override {}
    void updatePower(Aircraft&) override {}
};

// Both radio management units on the module, with the engines, fuel and gear held by the test.
class RmuTest : public testing::Test {
protected:
    // The optional callback reaches the bench before the module starts, which lets a derived
    // fixture give the simulator values that the module reads only at start-up.
    explicit RmuTest(const AvionicsBench::BeforeStart& beforeStart = {}) : bench(beforeStart) {
        // TransponderMode is shared by every test in the process, so each fixture begins in
        // standby and the destructor sets standby again.
        TransponderMode = kTransponderStandby;
        bench.panel().setVariable("TRANSPONDER CODE", 1, 0x1200);
        // Both sides get the same active COM, NAV and ADF frequencies, so each unit starts from a
        // known state.
        for (int side : {1, 2}) {
            bench.panel().setVariable("COM ACTIVE FREQUENCY", side, 0x01215000);
            bench.panel().setVariable("NAV ACTIVE FREQUENCY", side, 0x01103000);
            bench.panel().setVariable("ADF ACTIVE FREQUENCY", side, 0x03455000);
        }
        // Each swap records the original pointer first, so the destructor can put all four back.
        holdSystem(kEngine1Slot, engine1);
        holdSystem(kEngine2Slot, engine2);
        holdSystem(kMechanisationSlot, mechanisation);
        holdSystem(kFuelSystemSlot, fuel);
        // On the ground, so the maintenance pages in the menu can be reached until a test sets
        // this false.
        bench.ahrs.onGround = true;
        // One frame lets the module read the variables, tokens and held systems before the test
        // body runs.
        bench.step();
    }
    ~RmuTest() override {
        // Restored in the destructor body, which runs before any member is destroyed; the bench is
        // declared first and so is destroyed last, and without this its aircraft would still point
        // at the destroyed held systems.
        for (const auto& [slot, original] : originals) {
            bench.aircraft().systems[static_cast<std::size_t>(slot)] = original;
        }
        TransponderMode = kTransponderStandby;
    }

    void holdSystem(int slot, System& system) {
        // A reference to the slot itself, so assigning to held replaces the aircraft's pointer.
        System*& held = bench.aircraft().systems[static_cast<std::size_t>(slot)];
        originals.emplace_back(slot, held);
        held = &system;
    }
    // The module's own system runs in the slot again.
    void releaseSystem(int slot) {
        // Every recorded entry for the slot is restored, and the entry stays in the list, so the
        // destructor restores the same pointer once more.
        for (const auto& [heldSlot, original] : originals) {
            if (heldSlot == slot) {
                bench.aircraft().systems[static_cast<std::size_t>(slot)] = original;
            }
        }
    }
    // The simulator's main tanks in pounds, at eight pounds per gallon (exact in gallons); the
    // fuel system reads them in the next frame.
    void tankPounds(double left, double right) {
        // With 8 pounds per gallon, 449 lb becomes 56.125 gallons and 450 lb becomes 56.25
        // gallons, values a double holds exactly.
        bench.panel().setToken(kFuelWeightPerGallonToken, 8.0);
        bench.panel().setToken(kLeftTankToken, left / 8.0);
        bench.panel().setToken(kRightTankToken, right / 8.0);
        bench.step();
    }
    Rmu& rmu(int side = 1) {
        // The display pointer is cast without a check, so the screen for that side must exist and
        // be an Rmu.
        return *static_cast<Rmu*>(bench.aircraft().display(side == 1 ? kRmuLeft : kRmuRight));
    }
    RadioUnit& unit(int side = 1) {
        // unit(side) is the radio unit of that side, not the unit the screen controls; after SIDE,
        // the screen may control the other unit.
        Radio* radio = bench.aircraft().radio();
        return radio->unit(side);
    }
    // A full press and release, as the bezel gives it.
    void press(int32_t key, int side = 1) {
        // The release follows at once, so a single call never reaches the held-key timing that
        // HeldKeysSwitchToDirectTuningAndSwapTheCode drives with separate onKey calls.
        rmu(side).onKey(key, Rmu::kPress);
        rmu(side).onKey(key, Rmu::kRelease);
    }
    void presses(const std::vector<int32_t>& keys) {
        for (int32_t key : keys) {
            press(key);
        }
    }
    void turn(int32_t knob, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            // Knob steps go only to side 1's screen, with one kPress call per detent.
            rmu().onKnob(knob, Rmu::kPress);
        }
    }
    // What receiver 1 reads of the simulator's receivers from the next frame on.
    void receive(std::initializer_list<std::pair<const char*, double>> variables) {
        for (const auto& [name, value] : variables) {
            // Index 1 is the first receiver; the values take effect only after the step below.
            bench.panel().setVariable(name, 1, value);
        }
        bench.step();
    }
    // A named variable set for one frame, as another gauge sets it.
    void setVariable(const std::string& name) {
        // The step lets the screen read the variable in that same frame and clear it, which the
        // tests check.
        bench.panel().setNamedVariable(name, 1.0);
        bench.step();
    }
    // The screen drawn at twice its logical size; the frame throttle skips a draw now and then.
    platform::gfx::Surface& drawn(int side = 1) {
        // The logical size maps the 180 by 225 layout onto the doubled surface, so one logical
        // unit is two pixels.
        surface.setLogicalSize(Rmu::kWidth, Rmu::kHeight);
        // The flag is cleared so the loop stops at the first draw that really paints; five
        // attempts bound the loop if the throttle keeps skipping.
        surface.changed = false;
        for (int attempt = 0; attempt < 5 && !surface.changed; ++attempt) {
            rmu(side).draw(surface, kScale * 180, kScale * 225, false);
        }
        return surface;
    }
    uint32_t at(double x, double y) {
        // Logical coordinates are doubled and truncated, so at(12, 22.5) reads pixel (24, 45).
        return surface.pixel(static_cast<int>(x * kScale), static_cast<int>(y * kScale));
    }
    // Pixels of the colour inside a logical rectangle.
    int count(uint32_t colour, double x, double y, double w, double h) {
        int found = 0;
        // The start is truncated but the end is compared as a double, so a rectangle that ends
        // between pixels still takes in the partial one; count(c, 0, 0, 180, 225) covers 360 by
        // 450 = 162000 pixels, the total ColdAndDark expects.
        for (int py = static_cast<int>(y * kScale); py < (y + h) * kScale; ++py) {
            for (int px = static_cast<int>(x * kScale); px < (x + w) * kScale; ++px) {
                found += surface.pixel(px, py) == colour ? 1 : 0;
            }
        }
        return found;
    }
    // Writes the picture into a temporary folder, checks that it was written and keeps a copy
    // where TAVI_SCREENS asks for it.
    void writePicture(const std::string& name) {
        const std::filesystem::path file = folder / (name + ".png");
        // An ASSERT in a void helper returns only from this helper on failure; the test goes on
        // but is marked failed.
        ASSERT_TRUE(surface.writePng(file.string())) << name;
        keepScreenPicture(file, file.filename().string());
    }

    // One scale ties together the surface size, drawn(), at() and count(), so the tests' logical
    // coordinates stay valid if it changes.
    static constexpr int kScale = 2;
    AvionicsBench bench;
    HeldEngine engine1{1};
    HeldEngine engine2{2};
    HeldMechanisation mechanisation;
    HeldFuelSystem fuel;
    // Pairs of slot and the aircraft's own system pointer, in the order they were held.
    std::vector<std::pair<int, System*>> originals;
    // One surface is reused by every draw, so at() and count() always read the latest picture.
    platform::gfx::Surface surface{kScale * 180, kScale * 225};
    TempFolder folder;
};

TEST_F(RmuTest, EachSideHasItsScreenPoweredByItsBusAndMaster) {
    EXPECT_EQ(rmu(1).ownSide(), 1);
    EXPECT_EQ(rmu(2).ownSide(), 2);
    EXPECT_EQ(rmu(2).controlledUnit(), &unit(2));
    EXPECT_FALSE(rmu(1).unpowered);
    struct Case {
        bool master1;
        std::initializer_list<int> buses;
        bool side1Unpowered;
        bool side2Unpowered;
    };
    // Side 1 goes dark without its master or without bus 3, and side 2 goes dark without bus 4:
    // with only bus 4 side 1 is dark, and with only bus 3 side 2 is dark.
    const Case cases[] = {
        {true, {3, 4}, false, false},
        {false, {3, 4}, true, false},
        {true, {4}, true, false},
        {true, {3}, false, true},
    };
    for (const Case& c : cases) {
        setAvionicsMaster1(bench.network, c.master1);
        bench.network.power(c.buses);
        // Two frames pass before the flags are read; each case starts from the power state the
        // previous one left.
        bench.step(2);
        EXPECT_EQ(rmu(1).unpowered, c.side1Unpowered);
        EXPECT_EQ(rmu(2).unpowered, c.side2Unpowered);
    }
}

TEST_F(RmuTest, ColdAndDarkDrawsBlackAndTheKeysStillTune) {
    setAvionicsMaster1(bench.network, false);
    bench.step(2);
    drawn();
    // Every pixel of the 180 by 225 logical screen, four per unit at scale 2, must be black.
    EXPECT_EQ(count(kRmuBlack, 0, 0, 180, 225), 180 * 225 * kScale * kScale);
    writePicture("rmu_cold_and_dark");
    // The unpowered screen still takes the knob: the standby frequency changes though nothing is
    // drawn.
    turn(Rmu::kInnerKnobUp);
    EXPECT_EQ(unit().comStandbyText(), "118.025");
}

TEST_F(RmuTest, TheNamedVariablesTuneSwapAndStoreAFrequencyIntoTheSimulatorsRadio) {
    // The click steps the inner knob once, and the screen clears the variable back to 0 in the
    // frame that reads it.
    setVariable("Rmu1ButtonInnerKnobRightClick");
    EXPECT_EQ(bench.panel().namedVariable("Rmu1ButtonInnerKnobRightClick"), 0.0);
    EXPECT_EQ(unit().comStandbyText(), "118.025");
    EXPECT_FALSE(unit().comStandbyFromMemory());

    // Cleared first, so only the L1 transfer's event is searched.
    bench.panel().clearKeyEventsSent();
    setVariable("Rmu1ButtonL1Click");
    const auto& events = bench.panel().keyEventsSent();
    EXPECT_NE(std::find(events.begin(), events.end(), sim::KeyEvent{kCom1SetEvent, 0x1802}),
              events.end());
    bench.step();
    EXPECT_EQ(unit().comActiveText(), "118.025");

    const int32_t swapped = unit().comStandby();
    setVariable("Rmu1ButtonKnobRightClick");
    EXPECT_NE(unit().comStandby(), swapped);
    // STO stores the current standby into the first memory, after which the unit marks the standby
    // as coming from memory.
    setVariable("Rmu1ButtonStoClick");
    EXPECT_EQ(unit().comMemories()[0], unit().comStandby());
    EXPECT_TRUE(unit().comStandbyFromMemory());

    // DIM turns the knob clicks into brightness steps: five left clicks take side 1 from 255 to
    // 230, 5 per click, while side 2 keeps 255.
    setVariable("Rmu1ButtonDimClick");
    for (int i = 0; i < 5; ++i) {
        setVariable("Rmu1ButtonKnobLeftClick");
    }
    EXPECT_EQ(rmu().brightness, 230);
    EXPECT_EQ(rmu(2).brightness, 255);
}

TEST_F(RmuTest, EveryNamedVariableIsOnePressAndIsClearedInItsFrame) {
    // The index checks pin the order of side 2's names (L1 at 0, TST at 18, the left knob click at
    // 23); any change to the list shifts them.
    const auto names = Rmu::variableNames(2);
    EXPECT_EQ(names[0], "Rmu2ButtonL1Click");
    EXPECT_EQ(names[18], "Rmu2ButtonTstClick");
    EXPECT_EQ(names[23], "Rmu2ButtonKnobLeftClick");
    for (const std::string& name : names) {
        ASSERT_TRUE(bench.panel().hasNamedVariable(name)) << name;
    }
    // Set once by a gauge, a key variable gives one press: the screen clears it in that frame.
    bench.panel().setNamedVariable("Rmu2ButtonSqClick", 1.0);
    // The second frame, with no new set, shows that the press was not repeated: SQ stays active
    // and no key is left down.
    bench.step();
    EXPECT_TRUE(unit(2).sqActive());
    bench.step();
    EXPECT_TRUE(unit(2).sqActive());
    EXPECT_FALSE(rmu(2).keyPressed());

    // TST reaches the aircraft's TCAS and starts its self test.
    setVariable("Rmu2ButtonTstClick");
    EXPECT_TRUE(bench.aircraft().tcas()->selfTest());
}

// A key sequence pressed on side 1's radio page and the state it must leave, checked on side 1's
// unit and screen.
struct RadioPageKeyCase {
    const char* name;
    std::vector<int32_t> keys;
    std::function<bool(const RadioUnit&, const Rmu&)> holds;
};

// Cursor values 1 and 2 name the first and second field of a group. For the transponder mode, the
// TCAS range and band and the ADF mode, a second press of the same key steps the field that the
// first press selected; L2 instead toggles the COM cursor between standby and memory select.
const std::vector<RadioPageKeyCase> kRadioPageKeyCases = {
    {"L2 to memory select",
     {Rmu::kL2},
     [](const RadioUnit& u, const Rmu&) {
         return u.comCursor() == 2;
     }},
    {"L2 twice back to standby",
     {Rmu::kL2, Rmu::kL2},
     [](const RadioUnit& u, const Rmu&) {
         return u.comCursor() == 1;
     }},
    {"R2 to NAV standby",
     {Rmu::kR2},
     [](const RadioUnit& u, const Rmu&) {
         // Moving to NAV standby takes the cursor off COM, shown by comCursor 0.
         return u.navCursor() == 1 && u.comCursor() == 0;
     }},
    {"L3 to the code",
     {Rmu::kL3},
     [](const RadioUnit& u, const Rmu&) {
         return u.transponderCursor() == 1;
     }},
    {"L4 to the mode",
     {Rmu::kL4},
     [](const RadioUnit& u, const Rmu&) {
         return u.transponderCursor() == 2;
     }},
    {"L4 twice turns on TA/RA",
     {Rmu::kL4, Rmu::kL4},
     [](const RadioUnit&, const Rmu&) {
         return TransponderMode == kTransponderTaRa;
     }},
    {"L5 L5 steps the range",
     {Rmu::kL5, Rmu::kL5},
     [](const RadioUnit& u, const Rmu&) {
         return u.otherCursor() == 1 && u.tcasRange() == 12;
     }},
    {"L6 L6 steps the band",
     {Rmu::kL6, Rmu::kL6},
     [](const RadioUnit& u, const Rmu&) {
         return u.tcasAltitudeBand() == 2;
     }},
    {"R3 to the ADF frequency",
     {Rmu::kR3},
     [](const RadioUnit& u, const Rmu&) {
         return u.adfCursor() == 1;
     }},
    {"R4 R4 steps the ADF mode",
     {Rmu::kR4, Rmu::kR4},
     [](const RadioUnit& u, const Rmu&) {
         return u.adfCursor() == 2 && u.adfMode() == 2;
     }},
    {"SQ",
     {Rmu::kSq},
     [](const RadioUnit& u, const Rmu&) {
         return u.sqActive();
     }},
    {"SIDE controls side 2",
     {Rmu::kSide},
     [](const RadioUnit&, const Rmu& r) {
         return r.controlledSide() == 2;
     }},
    {"DIM then L2 only ends dimming",
     {Rmu::kDim, Rmu::kL2},
     [](const RadioUnit& u, const Rmu& r) {
         // While dimming, L2 only leaves the dim mode; the COM cursor stays on standby instead of
         // moving to memory select.
         return !r.dimMode() && u.comCursor() == 1;
     }},
    {"PGE opens the menu",
     {Rmu::kL2, Rmu::kPge},
     [](const RadioUnit& u, const Rmu& r) {
         // Opening the menu also takes the COM cursor from memory select back to standby.
         return r.page() == 1 && u.comCursor() == 1;
     }},
};

// Each case on a radio unit and screen fresh from the start-up.
class RmuRadioPageKeysTest : public RmuTest,
                             public testing::WithParamInterface<RadioPageKeyCase> {};

// Each parameter gets a new fixture, so every case begins with the cursor state the constructor
// leaves.
TEST_P(RmuRadioPageKeysTest, MoveTheCursorAndStepTheFields) {
    const RadioPageKeyCase& c = GetParam();
    rmu().setPage(Rmu::kRadioPage);
    presses(c.keys);
    EXPECT_TRUE(c.holds(unit(), rmu())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(RadioPage, RmuRadioPageKeysTest, testing::ValuesIn(kRadioPageKeyCases));

TEST_F(RmuTest, SideOnTheCodeSwapsTheTransponder) {
    // With the cursor on the transponder code, SIDE hands the transponder to side 2 and leaves the
    // screen controlling side 1.
    presses({Rmu::kL3, Rmu::kSide});
    EXPECT_EQ(rmu().controlledSide(), 1);
    EXPECT_EQ(bench.aircraft().radio()->transponderSide(), 2);
}

struct KnobCase {
    const char* name;
    std::vector<int32_t> keys;
    int32_t knob;
    int steps;
    std::function<bool(const RadioUnit&)> holds;
};

// The knob turns follow the keys on side 1's screen, so they act on the field the keys selected;
// with no keys they act on COM standby.
const std::vector<KnobCase> kKnobCases = {
    {"COM standby MHz",
     {},
     Rmu::kOuterKnobDown,
     1,
     [](const RadioUnit& u) {
         return u.comStandbyText() == "136.000";
     }},
    {"COM memory select",
     {Rmu::kL2},
     Rmu::kInnerKnobUp,
     1,
     [](const RadioUnit& u) {
         return u.comMemoryIndex() == 1 && u.comStandbyText() == "118.500";
     }},
    {"NAV standby kHz",
     {Rmu::kR2},
     Rmu::kInnerKnobUp,
     1,
     [](const RadioUnit& u) {
         return u.navStandbyText() == "108.050";
     }},
    {"ADF frequency",
     {Rmu::kR3},
     Rmu::kOuterKnobUp,
     1,
     [](const RadioUnit& u) {
         return u.adfActive() != 0;
     }},
    {"ADF mode back",
     {Rmu::kR4},
     Rmu::kInnerKnobDown,
     1,
     [](const RadioUnit& u) {
         return u.adfMode() == 0;
     }},
    {"TCAS range down wraps to 40",
     {Rmu::kL5},
     Rmu::kInnerKnobDown,
     1,
     [](const RadioUnit& u) {
         // From the start-up range, one step down wraps round to the top value, 40.
         return u.tcasRange() == 40;
     }},
    {"TCAS band stays at ABOVE",
     {Rmu::kL6},
     Rmu::kOuterKnobUp,
     3,
     [](const RadioUnit& u) {
         // After L6 selects the band, three steps up still leave 2, so the band stops at its end
         // and does not wrap.
         return u.tcasAltitudeBand() == 2;
     }},
};

// Each case on a radio unit fresh from the start-up.
class RmuKnobTest : public RmuTest, public testing::WithParamInterface<KnobCase> {};

TEST_P(RmuKnobTest, StepsTheFieldUnderTheCursor) {
    const KnobCase& c = GetParam();
    rmu().setPage(Rmu::kRadioPage);
    presses(c.keys);
    turn(c.knob, c.steps);
    EXPECT_TRUE(c.holds(unit())) << c.name;
}

INSTANTIATE_TEST_SUITE_P(RadioPage, RmuKnobTest, testing::ValuesIn(kKnobCases));

TEST_F(RmuTest, TheTransponderCodeAndModeReachTheSimulatorAndTcas) {
    // The cursor moves to the code before the events are cleared, so only the knob's events are
    // checked.
    presses({Rmu::kL3});
    bench.panel().clearKeyEventsSent();
    turn(Rmu::kOuterKnobUp);
    turn(Rmu::kInnerKnobDown);
    // The two turns take the code that the constructor set, 1200, to 1377, and the shared
    // TransponderCode changes at once, before any frame.
    EXPECT_EQ(TransponderCode, 0x1377);
    const auto& events = bench.panel().keyEventsSent();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (sim::KeyEvent{kTransponderSetEvent, 0x1377}));
    bench.step();
    EXPECT_EQ(unit().transponderText(), "1377");

    presses({Rmu::kL4, Rmu::kL4});
    EXPECT_EQ(TransponderMode, kTransponderTaRa);
    const Tcas& tcas = *bench.aircraft().tcas();
    // The bench steps three frames before each TCAS check, so TCAS can follow the transponder
    // mode.
    bench.step(3);
    EXPECT_FALSE(tcas.standby());
    turn(Rmu::kInnerKnobDown);
    EXPECT_EQ(TransponderMode, kTransponderTaOnly);
    bench.step(3);
    EXPECT_TRUE(tcas.taOnly());
    // On the mode field, L4 now switches to standby, and the next L4 brings back TA only, the mode
    // last used, not TA/RA.
    presses({Rmu::kL4});
    EXPECT_EQ(TransponderMode, kTransponderStandby);
    bench.step(3);
    EXPECT_TRUE(tcas.standby());
    presses({Rmu::kL4});
    EXPECT_EQ(TransponderMode, kTransponderTaOnly) << "STANDBY returns to the last mode";
}

TEST_F(RmuTest, HeldKeysSwitchToDirectTuningAndSwapTheCode) {
    // No release yet: the first press event moves the COM cursor to memory select, and repeated
    // press events while the key is held keep it there until the hold passes a limit between 2.9
    // and 3.1 seconds.
    rmu().onKey(Rmu::kL2, Rmu::kPress);
    EXPECT_EQ(unit().comCursor(), RadioUnit::kCursorMemorySelect);
    bench.stepBy(2.9);
    rmu().onKey(Rmu::kL2, Rmu::kPress);
    EXPECT_EQ(unit().comCursor(), RadioUnit::kCursorMemorySelect);
    bench.stepBy(0.2);
    rmu().onKey(Rmu::kL2, Rmu::kPress);
    // After 3.1 s held, the next press event switches to direct tuning of the active frequency.
    EXPECT_EQ(unit().comCursor(), RadioUnit::kCursorActive);
    rmu().onKey(Rmu::kL2, Rmu::kRelease);
    bench.panel().clearKeyEventsSent();
    press(Rmu::kL1);
    EXPECT_TRUE(bench.panel().keyEventsSent().empty())
        << "no transfer while tuning the active frequency";

    // TransponderPresetCode and TransponderCode are shared globals, set back to 1200 at the end
    // for the tests that follow.
    TransponderPresetCode = 0x7000;
    rmu().onKey(Rmu::kL3, Rmu::kPress);
    bench.stepBy(2.0);
    // A held press after two seconds followed by kLeave loads the preset code, and kLeave leaves
    // no key marked pressed.
    rmu().onKey(Rmu::kL3, Rmu::kPress | Rmu::kHeld);
    rmu().onKey(Rmu::kL3, Rmu::kLeave);
    EXPECT_EQ(TransponderCode, 0x7000);
    EXPECT_FALSE(rmu().keyPressed());
    TransponderCode = 0x1200;
    TransponderPresetCode = 0x1200;
}

TEST_F(RmuTest, TheCursorTimesOutTwentySecondsAfterTheLastKeyOfEitherUnit) {
    // The timer restarts on a key of either unit: side 2's SQ at 15 s keeps side 1's cursor until
    // 20 s after that press, so at 30 s it is still there and at 35.5 s it is gone.
    press(Rmu::kL3);
    bench.stepBy(15.0);
    press(Rmu::kSq, 2);
    bench.stepBy(15.0);
    EXPECT_EQ(unit().transponderCursor(), 1);
    bench.stepBy(5.5);
    EXPECT_EQ(unit().transponderCursor(), 0);
    EXPECT_EQ(unit().comCursor(), RadioUnit::kCursorStandby);
}

TEST_F(RmuTest, PagesOpenFromTheMenuAndReturn) {
    struct Case {
        std::vector<int32_t> keys;
        int32_t page;
    };
    // The later rows test keys on a sub-page: L6 on the ATC/TCAS page returns to the radio page,
    // L6 alternates between the two engine backup pages, R6 on software versions returns to
    // maintenance data, and L6 on NAV backup stays there.
    const std::vector<Case> cases = {
        {{Rmu::kPge}, Rmu::kPageMenu},
        {{Rmu::kPge, Rmu::kL1}, Rmu::kComMemoryPage},
        {{Rmu::kPge, Rmu::kL2}, Rmu::kNavMemoryPage},
        {{Rmu::kPge, Rmu::kL5}, Rmu::kAtcTcasControlPage},
        {{Rmu::kPge, Rmu::kL5, Rmu::kL6}, Rmu::kRadioPage},
        {{Rmu::kPge, Rmu::kR2}, Rmu::kNavBackupPage},
        {{Rmu::kPge, Rmu::kR3}, Rmu::kEngineBackupPage},
        {{Rmu::kPge, Rmu::kR3, Rmu::kL6}, Rmu::kEngineBackup2Page},
        {{Rmu::kPge, Rmu::kR3, Rmu::kL6, Rmu::kL6}, Rmu::kEngineBackupPage},
        {{Rmu::kPge, Rmu::kR5}, Rmu::kSystemSelectPage},
        {{Rmu::kPge, Rmu::kR6}, Rmu::kMaintDataPage},
        {{Rmu::kPge, Rmu::kR6, Rmu::kR4}, Rmu::kRmuSetupPage},
        {{Rmu::kPge, Rmu::kR6, Rmu::kL2}, Rmu::kSoftwareVersionsPage},
        {{Rmu::kPge, Rmu::kR6, Rmu::kL2, Rmu::kR6}, Rmu::kMaintDataPage},
        {{Rmu::kPge, Rmu::kR2, Rmu::kL6}, Rmu::kNavBackupPage},
    };
    for (const Case& c : cases) {
        // Every case restarts from the radio page, so each key list starts from the same page; the
        // streamed size identifies a failing case.
        rmu().setPage(Rmu::kRadioPage);
        for (int32_t key : c.keys) {
            press(key);
        }
        EXPECT_EQ(rmu().page(), c.page) << c.keys.size();
    }
    // In the air, the R6 press leaves the menu open.
    bench.ahrs.onGround = false;
    presses({Rmu::kPge, Rmu::kR6});
    EXPECT_EQ(rmu().page(), Rmu::kPageMenu) << "maintenance only on the ground";
}

TEST_F(RmuTest, MemoryPageSelectsTunesInsertsAndDeletes) {
    presses({Rmu::kPge, Rmu::kL1, Rmu::kL3});
    EXPECT_EQ(rmu().selectedMemoryLine(), 1);
    turn(Rmu::kOuterKnobUp);
    EXPECT_EQ(unit().comMemoryTexts()[1], "119.500");
    press(Rmu::kR5);
    EXPECT_EQ(unit().comMemories()[1], 0);
    EXPECT_EQ(unit().comMemoryTexts()[2], "119.500");
    press(Rmu::kR6);
    EXPECT_EQ(unit().comMemoryTexts()[1], "119.500");
    press(Rmu::kL3);
    EXPECT_EQ(rmu().selectedMemoryLine(), -1);
    // While the list is not full, MORE keeps the page on the first lines.
    press(Rmu::kL5);
    EXPECT_EQ(rmu().memoryFirstLine(), 0) << "MORE stays on the first half until it is full";
    // The knob tunes an empty memory to the lowest channel and leaves a tuned one as it is.
    for (int slot = 0; slot < RadioUnit::kMemoryPageSize; ++slot) {
        // After this loop, the page is full enough for MORE to turn to the second half.
        unit().stepComMemory(slot, 0, 0);
    }
    presses({Rmu::kL5, Rmu::kR4});
    EXPECT_EQ(rmu().memoryFirstLine(), 6);
    EXPECT_EQ(rmu().selectedMemoryLine(), 11);
    press(Rmu::kR4);
    EXPECT_EQ(rmu().selectedMemoryLine(), -1);
}

// Under "FMS" the NAV memory page tells whether the FMS may still tune the NAV receiver; the
// longer "DISABLED", right-aligned like "ENABLED", begins further left.
TEST_F(RmuTest, NavMemoryPageShowsWhetherTheFmsTunes) {
    // The first logical column of the line under "FMS" with any green ink.
    const auto firstInkedColumn = [this] {
        // Columns step by half a logical unit, one pixel at scale 2, over a band 12 high from y
        // 28; 170 means no green ink was found.
        for (double x = 90; x < 170; x += 0.5) {
            if (count(kRmuGreen, x, 28, 0.5, 12) > 0) {
                return x;
            }
        }
        return 170.0;
    };
    presses({Rmu::kPge, Rmu::kL2});
    ASSERT_EQ(rmu().page(), Rmu::kNavMemoryPage);
    drawn();
    const double enabled = firstInkedColumn();
    // Ending NAV auto-tuning is what turns ENABLED into DISABLED.
    unit().endNavAutoTuning();
    drawn();
    writePicture("rmu_nav_memory_fms_disabled");
    // The longer DISABLED must start more than two logical units further left.
    EXPECT_LT(firstInkedColumn(), enabled - 2.0);
    EXPECT_LT(enabled, 170.0) << "ENABLED is drawn";
}

// The simulator gives the aircraft's ATC flight number at the start.
class RmuWithFlightNumberTest : public RmuTest {
protected:
    RmuWithFlightNumberTest()
        : RmuTest([](sim::Simulator& simulator) {
              // Set before the module starts, when the radio reads the flight number.
              simulator.panel.setCalculatorResult("(A:ATC FLIGHT NUMBER, string)",
                                                  {0.0, 0, "TAV123", true});
          }) {}
};

TEST_F(RmuWithFlightNumberTest, RadioPageShowsTheFieldsAndTheCursor) {
    ASSERT_EQ(bench.aircraft().radio()->flightNumber(), "TAV123");
    drawn();
    writePicture("rmu_radio");
    // The counts are lower bounds over thin logical strips: the standby box's yellow edge lies in
    // the strip at y 43 and the active box's edge in the strip at y 20, both 2 high.
    EXPECT_GT(count(kRmuGreen, 89, 20, 2, 60), 60) << "frame";
    EXPECT_GT(count(kRmuYellow, 13, 43, 74, 2), 100) << "standby box";
    EXPECT_GT(count(kRmuCyan, 13, 44, 74, 20), 50) << "standby frequency";
    EXPECT_EQ(count(kRmuYellow, 13, 20, 74, 2), 0) << "no active box";

    // Holding L2 for 3 s moves the COM cursor to the active frequency, which moves the yellow box
    // up and removes the cyan standby and memory labels.
    rmu().onKey(Rmu::kL2, Rmu::kPress);
    bench.stepBy(3.0);
    rmu().onKey(Rmu::kL2, Rmu::kPress);
    rmu().onKey(Rmu::kL2, Rmu::kRelease);
    ASSERT_EQ(unit().comCursor(), RadioUnit::kCursorActive);
    drawn();
    writePicture("rmu_radio_direct_tuning");
    EXPECT_GT(count(kRmuYellow, 13, 20, 74, 2), 100) << "active box";
    EXPECT_EQ(count(kRmuCyan, 13, 44, 74, 36), 0) << "no standby or memory label";
}

TEST_F(RmuTest, DimPageShowsTheBrightnessBar) {
    // Five outer steps down from 255 give brightness 230, as in the named-variable test.
    press(Rmu::kDim);
    turn(Rmu::kOuterKnobDown, 5);
    drawn();
    writePicture("rmu_dim");
    // The bar is white under the dim veil of brightness 230.
    const uint32_t dimmedWhite = 0xFFE6E6E6;
    // By this test's scale, the bar is 120 * (230 - 128) / 222, about 55.1 logical units long, so
    // brightness 128 gives no bar and 350 a full one; white must appear inside the bar and none
    // past its end.
    const double bar = 120.0 * (230 - 128) / 222.0;
    EXPECT_GT(count(dimmedWhite, 32, 184, bar - 4, 6), 0);
    EXPECT_EQ(count(dimmedWhite, 32 + bar + 2, 184, 120 - bar - 6, 6), 0);

    press(Rmu::kSq);
    EXPECT_FALSE(rmu().dimMode());
    EXPECT_FALSE(unit().sqActive()) << "the key that ends dimming does nothing else";
    // A brightness above 255 is accepted and lifts the black background to grey.
    rmu().setBrightness(400);
    drawn();
    EXPECT_EQ(at(175, 100), 0xFF5F5F5Fu) << "the background lifts to grey 95";
}

TEST_F(RmuTest, MenuAndMaintenancePagesInTheTitleColourOfTheControlledSide) {
    struct Case {
        std::vector<int32_t> keys;
        const char* picture;
    };
    const std::vector<Case> cases = {
        {{Rmu::kPge}, "rmu_page_menu"},
        {{Rmu::kPge, Rmu::kL1, Rmu::kL2}, "rmu_com_memory"},
        {{Rmu::kPge, Rmu::kL2}, "rmu_nav_memory"},
        {{Rmu::kPge, Rmu::kL5}, "rmu_atc_tcas"},
        {{Rmu::kPge, Rmu::kR5}, "rmu_system_select"},
        {{Rmu::kPge, Rmu::kR6}, "rmu_maint_data"},
        {{Rmu::kPge, Rmu::kR6, Rmu::kL4}, "rmu_setup"},
    };
    for (const Case& c : cases) {
        rmu().setPage(Rmu::kRadioPage);
        presses(c.keys);
        drawn();
        writePicture(c.picture);
        // Each page must draw over 100 green pixels below the title, the title colour of side 1.
        EXPECT_GT(count(kRmuGreen, 0, 25, 180, 190), 100) << c.picture;
    }
    rmu().setPage(Rmu::kRadioPage);
    // SIDE then PGE opens the menu for side 2, whose title colour differs.
    presses({Rmu::kSide, Rmu::kPge});
    ASSERT_EQ(rmu().controlledSide(), 2);
    drawn();
    writePicture("rmu_page_menu_other_side");
    EXPECT_GT(count(0xFFFF80FF, 22, 19, 136, 2), 200) << "magenta underline";
}

TEST_F(RmuTest, SoftwareVersionsAppearOneRowEvery300Ms) {
    presses({Rmu::kPge, Rmu::kR6, Rmu::kL2});
    drawn();
    // Just after opening, no version row is drawn; after 0.35 s only the first row, y 26 to 38,
    // appears, and after 3.35 s the row at y 162 has appeared too.
    EXPECT_EQ(count(kRmuYellow, 70, 24, 110, 150), 0);
    bench.stepBy(0.35);
    drawn();
    EXPECT_GT(count(kRmuYellow, 70, 26, 110, 12), 0);
    EXPECT_EQ(count(kRmuYellow, 70, 42, 110, 130), 0);
    bench.stepBy(3.0);
    drawn();
    writePicture("rmu_software_versions");
    EXPECT_GT(count(kRmuYellow, 70, 162, 110, 14), 0);
}

TEST_F(RmuTest, EngineBackupPageAtTakeOffRoll) {
    // Both engines get take-off values, then engine 2's N1 is raised to 105, so its pointer and
    // red digits differ from engine 1's.
    for (HeldEngine* engine : {&engine1, &engine2}) {
        engine->n1Percent = 95.0f;
        engine->n2Percent = 97.0f;
        engine->itt = 780.0f;
        engine->fuelFlow = 3200.0f;
        engine->oilPressure = 96.0f;
        engine->oilTemperature = 90.0f;
    }
    engine2.n1Percent = 105.0f;
    // 16383 on every gear leg is what the page draws as down and locked; 16000 on one leg, in
    // FuelFlapAndGearBackupPage, is not.
    mechanisation.gearPositions = {16383, 16383, 16383};
    presses({Rmu::kPge, Rmu::kR3});
    drawn();
    writePicture("rmu_engine_backup_takeoff");
    EXPECT_EQ(at(12, 22.5), kRmuCyan) << "engine 1 pointer tip at y 22.5";
    EXPECT_NE(at(12, 28.5), kRmuCyan);
    EXPECT_EQ(at(168, 15), kRmuCyan) << "engine 2 pointer at 105 %";
    EXPECT_GT(count(kRmuRed, 118, 32, 30, 16), 10) << "N1 above 100 in red";
    EXPECT_GT(count(kRmuAmber, 16, 146, 30, 16), 10) << "oil pressure 96 in amber";

    // An N1 of -20 drives the pointer below the scale, where it must be clipped, not drawn.
    engine1.n1Percent = -20.0f;
    drawn();
    EXPECT_EQ(count(kRmuCyan, 0, 71, 20, 20), 0) << "pointer below the scale is clipped";
}

// A reading the sensors did not give shows amber dashes, never a green 0 of its own.
TEST_F(RmuTest, EngineValuesThatAreNoNumberShowDashes) {
    presses({Rmu::kPge, Rmu::kR3});
    drawn();
    ASSERT_GT(count(kRmuGreen, 10, 30, 160, 105), 0) << "the N1, ITT, N2 and fuel flow rows";
    for (float* value : {&engine1.n1Percent, &engine1.n2Percent, &engine1.itt, &engine1.fuelFlow,
                         &engine2.n1Percent, &engine2.n2Percent, &engine2.itt, &engine2.fuelFlow}) {
        *value = std::nanf("");
    }
    // NaN values must not be drawn as numbers: no green digits remain in the rows, only amber
    // dashes.
    drawn();
    EXPECT_EQ(count(kRmuGreen, 10, 30, 160, 105), 0);
    EXPECT_GT(count(kRmuAmber, 10, 30, 160, 105), 0);
}

TEST_F(RmuTest, EngineBackupValueRules) {
    // 1234 becomes 1230 with the flag false and 560 with it true, so the flag changes the scale as
    // well as the rounding.
    EXPECT_EQ(Rmu::roundedFuelFlow(1234.0f, false), 1230);
    EXPECT_EQ(Rmu::roundedFuelFlow(1234.0f, true), 560);
    struct Case {
        float pressure;
        float n2;
        uint32_t colour;
    };
    // At pressure 40, the colour turns from green to amber as N2 goes from 87 to 88, so the green
    // lower limit depends on N2; at N2 90, 96 is amber and 160 red.
    const Case cases[] = {{33, 60, kRmuRed},   {40, 87, kRmuGreen}, {40, 88, kRmuAmber},
                          {60, 90, kRmuGreen}, {96, 90, kRmuAmber}, {160, 90, kRmuRed}};
    for (const Case& c : cases) {
        EXPECT_EQ(Rmu::oilPressureColour(c.pressure, c.n2), c.colour) << c.pressure << " " << c.n2;
    }
    // For oil temperature, 20 is amber, 126 is the last green and 127 is already red.
    EXPECT_EQ(Rmu::oilTemperatureColour(20), kRmuAmber);
    EXPECT_EQ(Rmu::oilTemperatureColour(126), kRmuGreen);
    EXPECT_EQ(Rmu::oilTemperatureColour(127), kRmuRed);
}

TEST_F(RmuTest, FuelFlapAndGearBackupPage) {
    // The module's own fuel system now reads the tank tokens, while the gear and flaps stay held.
    releaseSystem(kFuelSystemSlot);
    tankPounds(449.0, 2400.0);
    mechanisation.flapAngle = 22.0f;
    mechanisation.gearPositions = {16383, 16383, 16383};
    presses({Rmu::kPge, Rmu::kR3, Rmu::kL6});
    drawn();
    writePicture("rmu_fuel_backup_low_fuel");
    // 449 lb in the left tank draws the red box, and 450 lb below turns it amber, so the red limit
    // lies between the two.
    EXPECT_GT(count(kRmuRed, 13, 9, 38, 2), 40) << "red box on the low tank";
    EXPECT_EQ(count(kRmuRed, 129, 9, 38, 2), 0);
    EXPECT_GT(count(kRmuGreen, 16, 64, 120, 16), 20) << "gear down and locked";
    // A leg at 16000 is no longer down and locked, so the gear symbols lose their green.
    mechanisation.gearPositions[1] = 16000;
    tankPounds(450.0, 2400.0);
    drawn();
    EXPECT_GT(count(kRmuAmber, 13, 9, 38, 2), 40) << "at the red limit the tank is amber";
    EXPECT_EQ(count(kRmuGreen, 16, 64, 120, 16), 0);
}

TEST_F(RmuTest, NavBackupPageOnAVorAndAnNdb) {
    // Heading 90 is held in the AHRS and also given as the magnetic heading token.
    bench.ahrs.holdHeading(90.0f);
    RadioUnit& u = unit();
    u.setBackupCourse(90);
    bench.panel().setToken(kMagneticHeadingToken, 90.0);
    // A VOR due south with DME, and an NDB 20 degrees right of the nose.
    receive({{"NAV SIGNAL", 1.0},
             {"NAV HAS NAV", 1.0},
             {"NAV RADIAL", 0.0},
             {"NAV HAS DME", 1.0},
             {"NAV DME", 12.34},
             {"ADF SIGNAL", 1.0},
             {"ADF RADIAL", 20.0}});
    // NAV radial 0 puts the station on the reciprocal bearing, 180, and the ADF's relative 20
    // degrees on heading 90 gives 110.
    ASSERT_FLOAT_EQ(u.stationBearing(), 180.0f);
    ASSERT_FLOAT_EQ(u.adfBearing(), 110.0f);
    presses({Rmu::kPge, Rmu::kR2});
    drawn();
    writePicture("rmu_nav_backup_cruise");
    EXPECT_GT(count(kRmuCyan, 160, 45, 10, 20), 5) << "VOR corner arrow at the upper right";
    EXPECT_GT(count(kRmuCyan, 6, 137, 8, 8), 20) << "VOR readout";
    EXPECT_GT(count(kRmuGreen, 88, 95, 4, 40), 20) << "course pointer straight up";
    EXPECT_GT(count(kRmuYellow, 5, 197, 40, 3), 20) << "knob on the course";

    press(Rmu::kL1);
    turn(Rmu::kOuterKnobUp);
    drawn();
    EXPECT_GT(count(kRmuYellow, 9, 23, 46, 3), 20) << "knob on the NAV frequency";
    EXPECT_EQ(u.navBackupKnobMode(), RadioUnit::kBackupKnobNavFrequency);
    // The knob returns to the course 20 seconds after the last key; 20.5 s passes that.
    bench.stepBy(20.5);
    EXPECT_EQ(u.navBackupKnobMode(), RadioUnit::kBackupKnobCourse);
}

TEST_F(RmuTest, NavBackupPageWithAFailedHeadingAndOnAnIlsApproach) {
    presses({Rmu::kPge, Rmu::kR2});
    receive({{"NAV SIGNAL", 1.0}, {"NAV HAS NAV", 1.0}});
    // Side 1's avionics master off, as the attitude and heading unit takes it.
    bench.ahrs.updateValidity(0, false, true);
    // With the heading invalid, the page shows HDG FAIL and dashes and draws no course pointer.
    drawn();
    writePicture("rmu_nav_backup_heading_failed");
    EXPECT_GT(count(kRmuRed, 70, 90, 40, 40), 20) << "HDG FAIL";
    EXPECT_GT(count(kRmuAmber, 60, 6, 60, 16), 5) << "heading dashes";
    EXPECT_EQ(count(kRmuGreen, 88, 95, 4, 40), 0) << "no course pointer";

    // With the heading valid again and a localizer with glideslope, the VOR readout goes and the
    // glideslope pointer appears.
    bench.ahrs.updateValidity(0, true, true);
    receive({{"NAV SIGNAL", 1.0},
             {"NAV HAS NAV", 1.0},
             {"NAV HAS LOCALIZER", 1.0},
             {"NAV GS FLAG", 1.0},
             {"NAV GSI", 60.0}});
    drawn();
    writePicture("rmu_nav_backup_ils_approach");
    EXPECT_EQ(count(kRmuCyan, 0, 110, 40, 40), 0) << "no VOR readout on a localizer";
    EXPECT_GT(count(kRmuGreen, 140, 150, 20, 30), 5) << "glideslope pointer";
}

} // namespace
} // namespace tavi::test

/*
 * Checks the autopilot knob callbacks. Each callback returns 0 until the aircraft has finished its
 * deferred start-up, and 1 after that. Each step, push or speed-knob choice sends one key event,
 * and the bench records its value. The speed knob runs through a table of cases: each sets the
 * vertical mode and speed units, seeds the IAS, Mach and vertical-speed targets through panel
 * tokens, and checks the single value sent. The other knobs are stepped in sequence on one bench,
 * so each expected value builds on the one before.
 */
#include "gauges/AutopilotPanelKnobs.h"

#include "platform/panel/KeyEvents.h"
#include "support/FlightDirectorBench.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

using V = FdVerticalMode;

// Or'd into the click flags so a press looks like a held button's repeat; IasLargeRepeating
// expects the same large step as a plain right click.
constexpr uint32_t kRepeatFlag = 0x200000;

TEST(AutopilotPanelKnobsTest, AnswerNothingBeforeTheAircraftIsInitialised) {
    ModuleHarness module;
    EXPECT_EQ(apAltitudeKnobInc(0, 0, kLeftClickFlags), 0);
    module.init();
    EXPECT_EQ(apHeadingKnobPush(0, 0, kLeftClickFlags), 0) << "before the deferred start-up";
    // Start-up runs on the first simulator step after the flight starts, and only from then on do
    // the knobs answer 1.
    module.simulator.startFlight();
    module.simulator.step();
    EXPECT_EQ(apHeadingKnobPush(0, 0, kLeftClickFlags), 1);
    EXPECT_EQ(apCourse2KnobDec(0, 0, kLeftClickFlags), 1);
}

// One row of the speed-knob table: the mode and units to set, the click flags, the direction
// (positive calls Inc, otherwise Dec), the event expected and the single value it must carry.
struct SpeedKnobCase {
    std::string name;
    V mode;
    bool mach;
    uint32_t flags;
    int sign;
    uint32_t eventId;
    int32_t sent;
};

std::ostream& operator<<(std::ostream& out, const SpeedKnobCase& c) {
    return out << c.name;
}

class AutopilotSpeedKnobTest : public testing::TestWithParam<SpeedKnobCase> {
protected:
    FlightDirectorBench bench;
};

// The vertical-speed target in VS, else the Mach or the IAS target; a right click (the flags
// negative) gives the large step, also while the button repeats.
TEST_P(AutopilotSpeedKnobTest, StepsTheSelectedTarget) {
    const SpeedKnobCase& c = GetParam();
    FlightDirector& fd = bench.fd();
    if (c.mode == V::Vs) {
        fd.selectVerticalSpeedMode(true);
    } else if (c.mode == V::Speed) {
        fd.selectSpeedMode(true);
    }
    if (c.mach) {
        fd.toggleSpeedUnits();
    }
    // The modes are stepped in before the targets are seeded, and a second step lets the director
    // read the tokens, so each knob steps from 250, 0.6 or -500.
    bench.step();
    bench.panel().setToken(kIasTargetToken, 250.0);
    bench.panel().setToken(kMachTargetToken, 0.6);
    bench.panel().setToken(kVsTargetToken, -500.0);
    bench.step();
    ASSERT_EQ(fd.verticalMode(), c.mode);
    ASSERT_EQ(fd.isMachMode(), c.mach);
    // Cleared so that eventValues sees only what the knob sends.
    bench.panel().clearKeyEventsSent();
    const int32_t answer =
        c.sign > 0 ? apSpeedKnobInc(0, 0, c.flags) : apSpeedKnobDec(0, 0, c.flags);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(bench.eventValues(c.eventId), std::vector<int32_t>{c.sent});
}

// Traced from the seeded targets: VS -500 goes to -400 on a small step up and to -1500 on a large
// step down, even in Mach units. Mach 0.6 is sent in hundredths, 61 after a small step and 50
// after a large one. IAS 250 gives 249 on a small step down and 260 on a large step up, with the
// repeat flag keeping the large step.
INSTANTIATE_TEST_SUITE_P(
    Modes, AutopilotSpeedKnobTest,
    testing::Values(
        SpeedKnobCase{"VsSmall", V::Vs, false, kLeftClickFlags, 1, kVerticalSpeedEvent, -400},
        SpeedKnobCase{"VsLarge", V::Vs, true, kRightClickFlags, -1, kVerticalSpeedEvent, -1500},
        SpeedKnobCase{"MachSmall", V::Speed, true, kLeftClickFlags, 1, kMachEvent, 61},
        SpeedKnobCase{"MachLarge", V::Pit, true, kRightClickFlags, -1, kMachEvent, 50},
        SpeedKnobCase{"IasSmall", V::Pit, false, kLeftClickFlags, -1, kIasEvent, 249},
        SpeedKnobCase{"IasLargeRepeating", V::Speed, false, kRightClickFlags | kRepeatFlag, 1,
                      kIasEvent, 260}),
    [](const testing::TestParamInfo<SpeedKnobCase>& info) { return info.param.name; });

TEST(AutopilotPanelKnobsTest, TheOtherKnobsStepTheirTargets) {
    FlightDirectorBench bench;
    bench.panel().setToken(kHeadingBugToken, 355.0);
    bench.panel().setVariable("NAV OBS", 1, 5.0);
    bench.setHeading(42.0f);
    bench.receiveVor(5, 0.0);
    bench.panel().setVariable("NAV RADIAL", 1, 100.0);
    bench.step();
    bench.panel().clearKeyEventsSent();

    // Heading bug 355 plus a large step wraps to 5, a small step down gives 4, and the push sends
    // the aircraft heading, 42.
    EXPECT_EQ(apHeadingKnobInc(0, 0, kRightClickFlags), 1);
    EXPECT_EQ(apHeadingKnobDec(0, 0, kLeftClickFlags), 1);
    EXPECT_EQ(apHeadingKnobPush(0, 0, kLeftClickFlags), 1);
    EXPECT_EQ(bench.eventValues(kHeadingBugEvent), (std::vector<int32_t>{5, 4, 42}))
        << "each step goes on from the last, before the simulator reads it back";

    // Course 1 starts at the NAV OBS of 5: a large step down wraps to 355, a small step up gives
    // 356, and the push sends 280, the NAV RADIAL of 100 turned by 180.
    EXPECT_EQ(apCourse1KnobDec(0, 0, kRightClickFlags), 1);
    EXPECT_EQ(apCourse1KnobInc(0, 0, kLeftClickFlags), 1);
    EXPECT_EQ(apCourse1KnobPush(0, 0, kLeftClickFlags), 1);
    EXPECT_EQ(bench.eventValues(kObs1SetEvent), (std::vector<int32_t>{355, 356, 280}))
        << "the push turns the course to the bearing of the station";

    // 4000 is one large step down and 5100 one small step up from it, each chained from the last
    // value sent.
    EXPECT_EQ(apAltitudeKnobDec(0, 0, kRightClickFlags), 1);
    EXPECT_EQ(apAltitudeKnobInc(0, 0, kLeftClickFlags), 1);
    EXPECT_EQ(bench.eventValues(kAltitudePreselectEvent), (std::vector<int32_t>{4000, 5100}));

    // The bench starts in IAS units, as the speed cases' isMachMode checks show, so the push is
    // seen as the switch to Mach.
    EXPECT_EQ(apSpeedKnobPush(0, 0, kLeftClickFlags), 1);
    EXPECT_TRUE(bench.fd().isMachMode());
}

} // namespace
} // namespace tavi::test

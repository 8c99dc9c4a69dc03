/*
 * Tests how the flight director keeps its targets (heading bug, altitude preselect, vertical
 * speed, IAS and Mach): what it sends as key events, how it limits them, and what it reads back
 * from panel tokens. Further tests cover handing altitude hold to the simulator's autopilot, the
 * knob and click variables, cautions, the altitude alert, the electric load and an ILS flown
 * through simulator events. Each test owns a fresh FlightDirectorBench. A director call sends its
 * key event at once, so eventValues and eventCount can be checked without a frame. Token values
 * reach the director only when bench.step() runs a frame, so tests set tokens, step, and then act
 * or read back.
 */
#include "platform/panel/KeyEvents.h"
#include "support/FlightDirectorBench.h"
#include "support/NonFiniteValues.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>

namespace tavi::test {
namespace {

using L = FdLateralMode;
using V = FdVerticalMode;

// Shared fixture for the non-parameterised tests; every TEST_F gets its own bench, so key events
// and tokens never carry over between tests.
class FlightDirectorTargetTest : public testing::Test {
protected:
    // Returns the bench's director by reference, so every call acts on the same state that
    // bench.step() advances.
    FlightDirector& fd() { return bench.fd(); }

    FlightDirectorBench bench;
};

// One heading-bug row: the value passed to setHeadingBug, the integer the key event must carry,
// and the heading read back after one frame.
struct HeadingCase {
    float set;
    int32_t sent;
    float shown;
};

class FlightDirectorHeadingBugTest : public testing::TestWithParam<HeadingCase> {
protected:
    FlightDirectorBench bench;
};

// Wrapped into 0..360 and rounded; the read-back shows 0 as 360.
TEST_P(FlightDirectorHeadingBugTest, IsSentWrappedAndReadBack) {
    // The event is checked before any frame because setHeadingBug sends it immediately.
    bench.fd().setHeadingBug(GetParam().set);
    EXPECT_EQ(bench.eventValues(kHeadingBugEvent), std::vector<int32_t>{GetParam().sent});
    // Only after this frame does headingBug() reflect the token the event wrote; for the 0 row the
    // sent 0 reads back as 360.
    bench.step();
    EXPECT_FLOAT_EQ(bench.fd().headingBug(), GetParam().shown);
}

// Worked rows: -10 wraps to 350; 370.4 wraps to 10.4 and rounds to 10; 725 loses two turns to 5.
// 359.6 rounds to 360 and is sent as 360, because the rounding comes after the wrap. Sending 0
// still reads back as 360.
INSTANTIATE_TEST_SUITE_P(Headings, FlightDirectorHeadingBugTest,
                         testing::Values(HeadingCase{-10.0f, 350, 350.0f},
                                         HeadingCase{370.4f, 10, 10.0f},
                                         HeadingCase{359.6f, 360, 360.0f},
                                         HeadingCase{0.0f, 0, 360.0f},
                                         HeadingCase{725.0f, 5, 5.0f}));

// Each setter limits its value before sending: preselect to -900..37000 and vertical speed to
// -6000..6000. Both calls of a pair are recorded in order, so the vectors hold two values each.
TEST_F(FlightDirectorTargetTest, TargetsOutOfRangeAreLimited) {
    fd().setAltitudePreselect(40000);
    fd().setAltitudePreselect(-2000);
    fd().setVerticalSpeedTarget(7000);
    fd().setVerticalSpeedTarget(-6500);
    EXPECT_EQ(bench.eventValues(kAltitudePreselectEvent), (std::vector<int32_t>{37000, -900}));
    EXPECT_EQ(bench.eventValues(kVerticalSpeedEvent), (std::vector<int32_t>{6000, -6000}));
    // After the frame the read-back holds the last value sent in each pair, the lower limit.
    bench.step();
    EXPECT_FLOAT_EQ(fd().altitudePreselect(), -900.0f);
    EXPECT_FLOAT_EQ(fd().vsTarget(), -6000.0f) << "a descent travels as two's complement";

    // Clears the events already sent so that only the two IAS events below are compared.
    bench.panel().clearKeyEventsSent();
    // IAS is limited to 80..320 kt: 50 goes out as 80 and 400 as 320. iasTarget() and the derived
    // Mach are already updated here, with no frame in between.
    fd().setSpeedTarget(50);
    fd().setSpeedTarget(400);
    EXPECT_EQ(bench.eventValues(kIasEvent), (std::vector<int32_t>{80, 320}));
    EXPECT_FLOAT_EQ(fd().iasTarget(), 320.0f);
    EXPECT_NEAR(fd().machTarget(), bench.adc().machFromCas(320.0), 0.01) << "the Mach follows";
}

// The tokens are set and stepped first so that each adjust call starts from the read-back target:
// 7000 - 1000 = 6000, -500 + 100 = -400, 250 - 10 = 240.
TEST_F(FlightDirectorTargetTest, TheAdjustmentsStepFromTheReadBackTargets) {
    bench.panel().setToken(kAltitudePreselectToken, 7000.0);
    bench.panel().setToken(kVsTargetToken, -500.0);
    bench.panel().setToken(kIasTargetToken, 250.0);
    bench.step();
    fd().adjustAltitudePreselect(-1000.0f);
    fd().adjustVerticalSpeedTarget(100.0f);
    fd().adjustSpeedTarget(-10.0f);
    EXPECT_EQ(bench.eventValues(kAltitudePreselectEvent), std::vector<int32_t>{6000});
    EXPECT_EQ(bench.eventValues(kVerticalSpeedEvent), std::vector<int32_t>{-400});
    EXPECT_EQ(bench.eventValues(kIasEvent), std::vector<int32_t>{240});
}

// One Mach row: the Mach requested and the value, in hundredths, that the Mach event must carry.
struct MachCase {
    float mach;
    int32_t sent;
};

class FlightDirectorMachTargetTest : public testing::TestWithParam<MachCase> {
protected:
    FlightDirectorBench bench;
};

// In hundredths, rounded up only from nine tenths of one, within 0.2 and the maximum operating
// Mach; the IAS target follows.
TEST_P(FlightDirectorMachTargetTest, IsKeptInHundredths) {
    // Lowers the maximum operating Mach to 0.85, so the 0.95 row is limited to 85.
    bench.adc().maxOperatingMach = 0.85f;
    // Switching to Mach sends a Mach event of its own, so the event list is cleared before the
    // setter under test.
    bench.fd().toggleSpeedUnits();
    ASSERT_TRUE(bench.fd().isMachMode());
    bench.panel().clearKeyEventsSent();
    // setMachTarget stores the kept hundredths at once; the IAS target is derived from it through
    // casFromMach, truncated and held in 80..320.
    bench.fd().setMachTarget(GetParam().mach);
    EXPECT_EQ(bench.eventValues(kMachEvent), std::vector<int32_t>{GetParam().sent});
    EXPECT_FLOAT_EQ(bench.fd().machTarget(), GetParam().sent * 0.01f);
    const double cas = bench.adc().casFromMach(bench.fd().machTarget());
    EXPECT_FLOAT_EQ(bench.fd().iasTarget(), std::clamp(std::trunc(cas), 80.0, 320.0));
    // In Mach mode only the Mach event goes out; the IAS target moves locally without being sent.
    EXPECT_TRUE(bench.eventValues(kIasEvent).empty()) << "the simulator holds the Mach";
    bench.step();
    // The frame reads the Mach token back; the value must not drift from the hundredths sent.
    EXPECT_FLOAT_EQ(bench.fd().machTarget(), GetParam().sent * 0.01f);
}

// Worked rows: 0.785 is 78.5 hundredths and stays 78; 0.7891 is 78.91, past nine tenths, so it
// becomes 79. 0.555 gives 55 and 0.29 gives 29. 0.1 is raised to the 0.2 floor as 20, and 0.95 is
// capped at the 0.85 limit as 85.
INSTANTIATE_TEST_SUITE_P(Machs, FlightDirectorMachTargetTest,
                         testing::Values(MachCase{0.785f, 78}, MachCase{0.7891f, 79},
                                         MachCase{0.555f, 55}, MachCase{0.29f, 29},
                                         MachCase{0.1f, 20}, MachCase{0.95f, 85}));

TEST_F(FlightDirectorTargetTest, SpeedAdjustmentsAreIgnoredInVsAndClimbDescent) {
    // Moves the preselect to 9000 ft, away from the aircraft's altitude, before the vertical modes
    // are set directly.
    bench.setPreselect(9000.0f);
    // In both VS and climb/descent, neither the IAS nor the Mach adjustment produces any event.
    for (const V mode : {V::Vs, V::ClimbDescent}) {
        fd().setVerticalMode(mode);
        fd().adjustSpeedTarget(10.0f);
        fd().adjustMachTarget(0.01f);
        EXPECT_TRUE(bench.eventValues(kIasEvent).empty());
        EXPECT_TRUE(bench.eventValues(kMachEvent).empty());
    }
    // The loop ends in ClimbDescent, so this toggle is tried in that mode and refused.
    fd().toggleSpeedUnits();
    EXPECT_FALSE(fd().isMachMode()) << "the units stay in climb/descent";
    // Once back in PIT the same toggle switches to Mach and sends exactly one Mach event.
    fd().setVerticalMode(V::Pit);
    fd().toggleSpeedUnits();
    EXPECT_TRUE(fd().isMachMode());
    EXPECT_EQ(bench.eventValues(kMachEvent).size(), 1u);

    // 800 ft of radio altitude plus a frame makes the TO/GA press a go-around, which forces IAS
    // and then refuses the units toggle.
    bench.setRadioAltitude(800.0f);
    bench.step();
    fd().pressToGa();
    ASSERT_EQ(fd().verticalMode(), V::Toga);
    EXPECT_FALSE(fd().isMachMode()) << "the go-around flies IAS";
    fd().toggleSpeedUnits();
    EXPECT_FALSE(fd().isMachMode()) << "and the units stay in TO/GA";
}

// Targets read back that are no readings keep the last ones; the widest readings are taken (a
// Mach above the aircraft's own limit is set back by the director, so it is not among them).
TEST_F(FlightDirectorTargetTest, TargetsReadBackThatAreNoReadingsKeepTheLast) {
    // Each row gives one read-back value per target and whether it is accepted. Accepted rows sit
    // on the widest readings: IAS 0 and 999, preselect -5000 and 70000, vertical speed -20000 and
    // 20000, and Mach 0. The rows just past those edges, the non-finite values and 1e30 are all
    // rejected.
    const struct {
        double ias;
        double mach;
        double preselect;
        double verticalSpeed;
        bool read;
    } rows[] = {
        {kNaN, kNaN, kNaN, kNaN, false},
        {kInfinity, kInfinity, kInfinity, kInfinity, false},
        {-kInfinity, -kInfinity, -kInfinity, -kInfinity, false},
        {1e30, 1e30, 1e30, 1e30, false},
        {999.5, 2.01, 70001.0, 20001.0, false},
        {-0.5, -0.01, -5001.0, -20001.0, false},
        {999.0, 0.75, 70000.0, 20000.0, true},
        {0.0, 0.0, -5000.0, -20000.0, true},
    };
    // Every row runs in both speed units, so the IAS and Mach read-backs are each tested; the
    // toggle runs only when the units differ from the wanted ones.
    for (const auto& row : rows) {
        for (const bool mach : {false, true}) {
            if (fd().isMachMode() != mach) {
                fd().toggleSpeedUnits();
            }
            // Known good values are written and stepped first; these are what a rejected reading
            // must leave in place.
            bench.panel().setToken(kIasTargetToken, 250.0);
            bench.panel().setToken(kMachTargetToken, 0.7);
            bench.panel().setToken(kAltitudePreselectToken, 10000.0);
            bench.panel().setToken(kVsTargetToken, -1000.0);
            bench.step();
            ASSERT_EQ(fd().isMachMode(), mach);
            // Only the token of the active speed unit is written with the row's value; the other
            // keeps its good value.
            bench.panel().setToken(mach ? kMachTargetToken : kIasTargetToken,
                                   mach ? row.mach : row.ias);
            bench.panel().setToken(kAltitudePreselectToken, row.preselect);
            bench.panel().setToken(kVsTargetToken, row.verticalSpeed);
            bench.step();
            if (mach) {
                // The 0.7f fallback is compared against the float Mach target, so EXPECT_FLOAT_EQ
                // absorbs the double-to-float rounding.
                EXPECT_FLOAT_EQ(fd().machTarget(), row.read ? row.mach : 0.7f) << row.mach;
            } else {
                EXPECT_FLOAT_EQ(fd().iasTarget(), row.read ? row.ias : 250.0f) << row.ias;
            }
            EXPECT_FLOAT_EQ(fd().altitudePreselect(), row.read ? row.preselect : 10000.0f)
                << row.preselect;
            EXPECT_FLOAT_EQ(fd().vsTarget(), row.read ? row.verticalSpeed : -1000.0f)
                << row.verticalSpeed;
        }
    }
}

// A heading bug that is no heading keeps the last; one a turn past either end of the circle is
// reduced onto it.
TEST_F(FlightDirectorTargetTest, AHeadingBugThatIsNoHeadingKeepsTheLast) {
    // Each row pairs a heading-bug token value with the heading expected after a frame. 719
    // reduces to 359, and -360 reduces to 0, which reads back as 360. Everything beyond one turn
    // past either end, or not finite, keeps 90.
    const struct {
        double bug;
        float heading;
    } rows[] = {{kNaN, 90.0f},  {kInfinity, 90.0f}, {-kInfinity, 90.0f}, {1e30, 90.0f},
                {720.5, 90.0f}, {-360.5, 90.0f},    {719.0, 359.0f},     {-360.0, 360.0f}};
    for (const auto& row : rows) {
        // Resetting to 90 and stepping before each row makes 90 the last good heading for every
        // rejection.
        bench.panel().setToken(kHeadingBugToken, 90.0);
        bench.step();
        bench.panel().setToken(kHeadingBugToken, row.bug);
        bench.step();
        EXPECT_FLOAT_EQ(fd().headingBug(), row.heading) << row.bug;
    }
}

// One metric row: preselect and vertical-speed token values in metres, and the feet the director
// must read back.
struct MetricCase {
    double preselectMetres;
    double verticalSpeedMetres;
    float preselectFeet;
    float verticalSpeedFeet;
};

class FlightDirectorMetricTest : public testing::TestWithParam<MetricCase> {
protected:
    FlightDirectorBench bench;
};

// Feet rounded from the metres, then cut to whole hundreds toward zero, so that a preselect
// set in feet reads back as it was set.
TEST_P(FlightDirectorMetricTest, MetricTargetsReadBackInFeet) {
    // With the altitude units token at 2.0, the preselect and vertical-speed tokens are read as
    // metres.
    bench.panel().setToken(kAltitudeUnitsToken, 2.0);
    bench.panel().setToken(kAltitudePreselectToken, GetParam().preselectMetres);
    bench.panel().setToken(kVsTargetToken, GetParam().verticalSpeedMetres);
    bench.step();
    EXPECT_FLOAT_EQ(bench.fd().altitudePreselect(), GetParam().preselectFeet);
    EXPECT_FLOAT_EQ(bench.fd().vsTarget(), GetParam().verticalSpeedFeet);
}

// Worked rows: 3050 m is 10006.56 ft, rounded to 10007 and cut to 10000; 3048 m is exactly 10000.
// 100 m is 328.08 ft, giving 328 and then 300, and -100 m gives -300. -274.32 m and 548.64 m are
// exactly -900 and 1800 ft.
INSTANTIATE_TEST_SUITE_P(Metres, FlightDirectorMetricTest,
                         testing::Values(MetricCase{3050.0, 0.0, 10000.0f, 0.0f},
                                         MetricCase{3048.0, -304.8, 10000.0f, -1000.0f},
                                         MetricCase{100.0, -100.0, 300.0f, -300.0f},
                                         MetricCase{-274.32, 548.64, -900.0f, 1800.0f}));

// With metric units active, a preselect set in feet reads back unchanged, and a +100 ft knob step
// starts from that read-back to give 10100.
TEST_F(FlightDirectorTargetTest, ThePreselectKnobStepsAlsoWithMetricAltitudes) {
    bench.panel().setToken(kAltitudeUnitsToken, 2.0);
    bench.step();
    fd().setAltitudePreselect(10000);
    bench.step();
    ASSERT_FLOAT_EQ(fd().altitudePreselect(), 10000.0f);
    fd().adjustAltitudePreselect(100.0f);
    bench.step();
    EXPECT_FLOAT_EQ(fd().altitudePreselect(), 10100.0f);
}

// Setting kToken848 to 1 must lead, within three frames, to exactly one clearing event and the
// token reading 0 again.
TEST_F(FlightDirectorTargetTest, Token848IsClearedByEvent) {
    bench.panel().setToken(kToken848, 1.0);
    bench.step(3);
    EXPECT_EQ(bench.eventCount(kClearToken848Event), 1);
    EXPECT_EQ(bench.panel().token(kToken848), 0.0);
}

// The 60 kt token is followed by up to seven frames until an IAS event appears; that frame's tick
// must be a multiple of six, and the event must carry 320.
TEST_F(FlightDirectorTargetTest, EverySixthTickTheSpeedTargetsAreKeptInRange) {
    bench.panel().setToken(kIasTargetToken, 60.0);
    bench.step();
    int frames = 1;
    while (bench.eventValues(kIasEvent).empty() && frames < 7) {
        bench.step();
        ++frames;
    }
    EXPECT_EQ(bench.aircraft().tick % 6, 0);
    EXPECT_EQ(bench.eventValues(kIasEvent), std::vector<int32_t>{320})
        << "the maximum operating speed";

    // In Mach mode a 0.1 token is brought to 78 within the next six frames.
    fd().toggleSpeedUnits();
    ASSERT_TRUE(fd().isMachMode());
    bench.panel().setToken(kMachTargetToken, 0.1);
    bench.panel().clearKeyEventsSent();
    bench.step(6);
    EXPECT_EQ(bench.eventValues(kMachEvent), std::vector<int32_t>{78})
        << "the maximum operating Mach";
    // Once the Mach target is in range, twelve more frames, two checks, send nothing.
    bench.panel().clearKeyEventsSent();
    bench.step(12);
    EXPECT_TRUE(bench.eventValues(kMachEvent).empty()) << "in range it stays";
}

// In IAS mode the Mach target is derived from the read-back IAS within 0.01, and no Mach event is
// sent for it.
TEST_F(FlightDirectorTargetTest, TheMachTargetFollowsTheIasTarget) {
    bench.panel().setToken(kIasTargetToken, 200.0);
    bench.step(6);
    EXPECT_NEAR(fd().machTarget(), bench.adc().machFromCas(200.0), 0.01);
    EXPECT_TRUE(bench.eventValues(kMachEvent).empty()) << "in IAS the Mach is not sent";
}

// One simulator-event row: its printed name, the event id, and the lateral, armed lateral and
// vertical modes expected right after it.
struct SimEventCase {
    std::string name;
    uint32_t eventId;
    L lateral;
    L armedLateral;
    V vertical;
};

// Prints only the name, so gtest failure messages show the row's name rather than raw bytes.
std::ostream& operator<<(std::ostream& out, const SimEventCase& c) {
    return out << c.name;
}

class FlightDirectorSimEventTest : public testing::TestWithParam<SimEventCase> {
protected:
    FlightDirectorBench bench;
};

// 1000 ft of radio altitude and one frame make the TO/GA row a go-around. The event is handled at
// once, so the modes are checked with no frame after it.
TEST_P(FlightDirectorSimEventTest, TheSimulatorsAutopilotEventReachesTheButton) {
    bench.setRadioAltitude(1000.0f);
    bench.step();
    bench.panel().simulatorKeyEvent(GetParam().eventId, 0);
    EXPECT_EQ(bench.fd().lateralMode(), GetParam().lateral);
    EXPECT_EQ(bench.fd().armedLateralMode(), GetParam().armedLateral);
    EXPECT_EQ(bench.fd().verticalMode(), GetParam().vertical);
}

// Rows: altitude hold gives ALT; NAV and APR with no signal arm VOR and VAPP under HDG; HDG alone
// gives HDG. The flight-director toggle clears all three modes, and kSimAltitudeHoldOnEvent leaves
// ROL/PIT as they were. The name generator turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Events, FlightDirectorSimEventTest,
    testing::Values(SimEventCase{"AltitudeHold", kAltitudeHoldEvent, L::Rol, L::None, V::Alt},
                    SimEventCase{"Nav", kNavModeEvent, L::Hdg, L::Vor, V::Pit},
                    SimEventCase{"Heading", kHeadingModeEvent, L::Hdg, L::None, V::Pit},
                    SimEventCase{"Approach", kApproachModeEvent, L::Hdg, L::Vapp, V::Pit},
                    SimEventCase{"ToGa", kToGaEvent, L::TogaRol, L::None, V::Toga},
                    SimEventCase{"FlightDirectors", kFlightDirectorToggleEvent, L::None, L::None,
                                 V::None},
                    SimEventCase{"Other", kSimAltitudeHoldOnEvent, L::Rol, L::None, V::Pit}),
    [](const testing::TestParamInfo<SimEventCase>& info) { return info.param.name; });

// Two heading events in a row return the lateral mode to ROL.
TEST_F(FlightDirectorTargetTest, TheHeadingEventTogglesHdg) {
    bench.panel().simulatorKeyEvent(kHeadingModeEvent, 0);
    bench.panel().simulatorKeyEvent(kHeadingModeEvent, 0);
    EXPECT_EQ(fd().lateralMode(), L::Rol);
}

// One row: a panel token number and the event expected to switch it off.
struct SimFunctionCase {
    int token;
    uint32_t offEvent;
};

class FlightDirectorSimAutopilotTest : public testing::TestWithParam<SimFunctionCase> {
protected:
    FlightDirectorBench bench;
};

// A token set to 1 must, within three frames, be answered by exactly one off event, after which
// the token reads 0.
TEST_P(FlightDirectorSimAutopilotTest, TheSimulatorsFunctionIsSwitchedOff) {
    bench.panel().setToken(GetParam().token, 1.0);
    bench.step(3);
    EXPECT_EQ(bench.eventCount(GetParam().offEvent), 1);
    EXPECT_EQ(bench.panel().token(GetParam().token), 0.0);
}

// Tokens 111 and 112 share one off event, and token 108 goes off through kSimAltitudeHoldOffEvent.
INSTANTIATE_TEST_SUITE_P(Functions, FlightDirectorSimAutopilotTest,
                         testing::Values(SimFunctionCase{103, kSimAutopilotMasterOffEvent},
                                         SimFunctionCase{117, kSimToken117OffEvent},
                                         SimFunctionCase{115, kSimToken115OffEvent},
                                         SimFunctionCase{104, kSimToken104OffEvent},
                                         SimFunctionCase{110, kSimToken110OffEvent},
                                         SimFunctionCase{105, kSimToken105OffEvent},
                                         SimFunctionCase{106, kSimToken106OffEvent},
                                         SimFunctionCase{108, kSimAltitudeHoldOffEvent},
                                         SimFunctionCase{111, kSimTokens111And112OffEvent},
                                         SimFunctionCase{112, kSimTokens111And112OffEvent},
                                         SimFunctionCase{113, kSimToken113OffEvent}));

// With both 111 and 112 set in the same frames, the shared off event is still sent only once.
TEST_F(FlightDirectorTargetTest, TokensOf111And112GoOffWithOneEvent) {
    bench.panel().setToken(kToken111, 1.0);
    bench.panel().setToken(kToken112, 1.0);
    bench.step(3);
    EXPECT_EQ(bench.eventCount(kSimTokens111And112OffEvent), 1);
}

TEST_F(FlightDirectorTargetTest, TheSimulatorHoldsThePreselectedAltitudeUnderTheAutopilot) {
    // With the autopilot engaged, ALT holds the bench's 5000 ft preselect, so one frame hands the
    // hold to the simulator and sets its master to 1.
    bench.autopilot().toggleEngage();
    fd().toggleAltitudeHold();
    ASSERT_EQ(fd().altitudeHoldTarget(), 5000.0f);
    bench.step();
    EXPECT_EQ(bench.eventCount(kSimAltitudeHoldOnEvent), 1);
    EXPECT_EQ(bench.eventValues(kSimAutopilotMasterSetEvent), std::vector<int32_t>{1})
        << "its master on";
    bench.panel().clearKeyEventsSent();
    // While the hold is handed, the switching-off tested above does not run: no events go out and
    // both tokens stay at 1.
    bench.step(3);
    EXPECT_TRUE(bench.panel().keyEventsSent().empty()) << "handed, nothing is switched off";
    EXPECT_EQ(bench.panel().token(kSimAltitudeHoldToken), 1.0);
    EXPECT_EQ(bench.panel().token(kSimAutopilotMasterToken), 1.0);

    // A new preselected altitude takes the hold back, with the simulator's master.
    bench.setPreselect(7000.0f);
    // After the new preselect, two frames take both tokens back to 0, and the next two frames send
    // no new hold-on.
    bench.step(2);
    EXPECT_EQ(bench.panel().token(kSimAltitudeHoldToken), 0.0);
    EXPECT_EQ(bench.panel().token(kSimAutopilotMasterToken), 0.0);
    bench.panel().clearKeyEventsSent();
    bench.step(2);
    EXPECT_EQ(bench.eventCount(kSimAltitudeHoldOnEvent), 0);

    // Disengaging the autopilot afterwards leaves the master off.
    bench.autopilot().toggleEngage();
    bench.step();
    EXPECT_EQ(bench.panel().token(kSimAutopilotMasterToken), 0.0);
}

// 100 ft below the held altitude: each frame the own loops start again from the present pitch,
// so that the pitch commanded stands where one frame took it.
TEST_F(FlightDirectorTargetTest, WhileTheSimulatorHoldsTheOwnLoopsRestartEveryFrame) {
    // Engages ALT and waits until the simulator holds, then drops the aircraft 100 ft below the
    // held altitude.
    bench.autopilot().toggleEngage();
    fd().toggleAltitudeHold();
    ASSERT_EQ(fd().altitudeHoldTarget(), 5000.0f);
    bench.step(2);
    ASSERT_EQ(bench.panel().token(kSimAltitudeHoldToken), 1.0);
    bench.setAltitude(4900.0f);
    bench.step();
    // A negative pitch command is nose up here; the three seconds of frames must leave it exactly
    // unchanged.
    const float pitch = bench.autopilot().pitchCommand();
    ASSERT_LT(pitch, 0.0f) << "nose up toward the held altitude";
    bench.run(3.0);
    EXPECT_EQ(bench.autopilot().pitchCommand(), pitch);
}

// The simulator's hold regains its altitude whatever the angle of attack: away from the altitude
// or near the stall ALT's own law holds, and the simulator's hold is handed again once the
// aircraft is back at its altitude clear of the stall.
TEST_F(FlightDirectorTargetTest, TheSimulatorHoldsOnlyAtTheAltitudeAndClearOfTheStall) {
    // Each step sets altitude and angle-of-attack margin and then runs three frames. ALT stays the
    // director's vertical mode throughout, and only the handed flag changes: 700 ft low or a 3
    // degree margin takes the hold back, while the altitude itself, 150 ft high or an 8 degree
    // margin hands it again.
    bench.autopilot().toggleEngage();
    fd().toggleAltitudeHold();
    bench.step(2);
    ASSERT_EQ(bench.panel().token(kSimAltitudeHoldToken), 1.0);
    const struct {
        const char* name;
        float altitude;
        float aoaMargin;
        bool handed;
    } steps[] = {{"700 ft low", 4300.0f, 10.0f, false},
                 {"back at the altitude", 5000.0f, 10.0f, true},
                 {"150 ft high", 5150.0f, 10.0f, true},
                 {"at the altitude, 3 deg from the stall", 5000.0f, 3.0f, false},
                 {"clear of the stall again", 5000.0f, 8.0f, true}};
    for (const auto& step : steps) {
        bench.setAltitude(step.altitude);
        bench.adc().aoaMargin = step.aoaMargin;
        bench.step(3);
        EXPECT_EQ(bench.panel().token(kSimAltitudeHoldToken), step.handed ? 1.0 : 0.0) << step.name;
        EXPECT_EQ(fd().verticalMode(), FdVerticalMode::Alt) << step.name;
    }
}

TEST_F(FlightDirectorTargetTest, WithoutTheDefaultAutopilotNothingIsHanded) {
    // With useDefaultAp=0 in the preferences, engaging and selecting ALT sends no hold-on event to
    // the simulator.
    bench.loadSettings("[Preferences]\nuseDefaultAp=0\n");
    bench.autopilot().toggleEngage();
    fd().toggleAltitudeHold();
    bench.step(3);
    EXPECT_EQ(bench.eventCount(kSimAltitudeHoldOnEvent), 0);
}

// One knob row: printed name, named variable, the value written to it, the event it should cause
// and that event's value.
struct KnobVariableCase {
    std::string name;
    const char* variable;
    double value;
    uint32_t eventId;
    int32_t sent;
};

// Prints only the name, for the same readable gtest messages as above.
std::ostream& operator<<(std::ostream& out, const KnobVariableCase& c) {
    return out << c.name;
}

class FlightDirectorKnobVariableTest : public testing::TestWithParam<KnobVariableCase> {
protected:
    FlightDirectorBench bench;
};

// The knob variables act as the autopilot panel's knobs: 2 the large step, 3 the push, any
// other value the small step; each is reset to 0.
TEST_P(FlightDirectorKnobVariableTest, ActsAsTheKnob) {
    // Sets the starting targets (heading bug 100, IAS 250, course 1 at 100, course 2 at 200,
    // heading 123.4), steps so they are read back, then clears the events.
    bench.panel().setToken(kHeadingBugToken, 100.0);
    bench.panel().setToken(kIasTargetToken, 250.0);
    bench.panel().setVariable("NAV OBS", 1, 100.0);
    bench.panel().setVariable("NAV OBS", 2, 200.0);
    bench.setHeading(123.4f);
    bench.step();
    bench.panel().clearKeyEventsSent();
    bench.panel().setNamedVariable(GetParam().variable, GetParam().value);
    bench.step();
    EXPECT_EQ(bench.panel().namedVariable(GetParam().variable), 0.0);
    EXPECT_EQ(bench.eventValues(GetParam().eventId), std::vector<int32_t>{GetParam().sent});
}

// Worked rows against those starts: altitude large is 1000 ft and small 100 ft from 5000, and
// altitude has no push, so 3 acts as a small step. Heading steps are 1 and 10, and its push syncs
// to the 123.4 heading as 123. Speed steps are 1 and 10 kt; course steps are 1 and 10, where -1
// counts as a small step.
INSTANTIATE_TEST_SUITE_P(
    Knobs, FlightDirectorKnobVariableTest,
    testing::Values(
        KnobVariableCase{"AltIncLarge", "TaviAltInc", 2.0, kAltitudePreselectEvent, 6000},
        KnobVariableCase{"AltIncSmall", "TaviAltInc", 1.0, kAltitudePreselectEvent, 5100},
        KnobVariableCase{"AltIncHasNoPush", "TaviAltInc", 3.0, kAltitudePreselectEvent, 5100},
        KnobVariableCase{"AltDecLarge", "TaviAltDec", 2.0, kAltitudePreselectEvent, 4000},
        KnobVariableCase{"HdgIncSmall", "TaviHdgInc", 1.0, kHeadingBugEvent, 101},
        KnobVariableCase{"HdgDecLarge", "TaviHdgDec", 2.0, kHeadingBugEvent, 90},
        KnobVariableCase{"HdgPushSyncs", "TaviHdgInc", 3.0, kHeadingBugEvent, 123},
        KnobVariableCase{"SpdIncSmall", "TaviSpdInc", 1.0, kIasEvent, 251},
        KnobVariableCase{"SpdDecLarge", "TaviSpdDec", 2.0, kIasEvent, 240},
        KnobVariableCase{"Crs1IncLarge", "TaviCrs1Inc", 2.0, kObs1SetEvent, 110},
        KnobVariableCase{"Crs1DecSmall", "TaviCrs1Dec", -1.0, kObs1SetEvent, 99},
        KnobVariableCase{"Crs2IncSmall", "TaviCrs2Inc", 1.0, kObs2SetEvent, 201},
        KnobVariableCase{"Crs2DecLarge", "TaviCrs2Dec", 2.0, kObs2SetEvent, 190}),
    [](const testing::TestParamInfo<KnobVariableCase>& info) { return info.param.name; });

// A push (3) on the speed knob switches to Mach, and the toggle sends exactly one Mach event.
TEST_F(FlightDirectorTargetTest, TheSpeedKnobPushTogglesMach) {
    bench.panel().setNamedVariable("TaviSpdDec", 3.0);
    bench.step();
    EXPECT_TRUE(fd().isMachMode());
    EXPECT_EQ(bench.eventCount(kMachEvent), 1);
}

// The loaded settings make a turn click 5 and a pitch click 0.5. Left gives +5 on the turn
// command, and pitch up gives -0.5 on the pitch command; each click variable is reset to 0.
TEST_F(FlightDirectorTargetTest, ThePitchAndTurnVariablesUseTheConfiguredSteps) {
    bench.loadSettings("[Autopilot]\nbankStep=5\npitchStep=0.5\n");
    bench.autopilot().toggleEngage();
    bench.step();
    bench.panel().setNamedVariable("TurnLeftClick", 1.0);
    bench.panel().setNamedVariable("PitchUpClick", 1.0);
    bench.step();
    EXPECT_FLOAT_EQ(fd().turnKnobCommand(), 5.0f);
    EXPECT_FLOAT_EQ(bench.autopilot().pitchCommand(), -0.5f);
    EXPECT_EQ(bench.panel().namedVariable("TurnLeftClick"), 0.0);
    EXPECT_EQ(bench.panel().namedVariable("PitchUpClick"), 0.0);

    // One right and one down click bring both commands back to 0.
    bench.panel().setNamedVariable("TurnRightClick", 1.0);
    bench.panel().setNamedVariable("PitchDownClick", 1.0);
    bench.step();
    EXPECT_FLOAT_EQ(fd().turnKnobCommand(), 0.0f);
    EXPECT_FLOAT_EQ(bench.autopilot().pitchCommand(), 0.0f);

    // A center click after a left click also zeroes the turn command and sets the TurnKnob
    // variable to 50.
    bench.panel().setNamedVariable("TurnLeftClick", 1.0);
    bench.step();
    bench.panel().setNamedVariable("TurnCenterClick", 1.0);
    bench.step();
    EXPECT_FLOAT_EQ(fd().turnKnobCommand(), 0.0f);
    EXPECT_DOUBLE_EQ(bench.panel().namedVariable("TurnKnob"), 50.0);
}

// With the autopilot engaged and no modes, both MODE OFF cautions show; selecting HDG and ALT
// removes them. Powering buses 0 to 8 without 9 shows WINDSHEAR INOP, and adding bus 9 removes it.
TEST_F(FlightDirectorTargetTest, TheCautionsFollowTheAutopilotAndThe115VoltBus) {
    EXPECT_FALSE(bench.shows("LATERAL MODE OFF"));
    bench.autopilot().toggleEngage();
    bench.step();
    EXPECT_TRUE(bench.shows("LATERAL MODE OFF"));
    EXPECT_TRUE(bench.shows("VERTICAL MODE OFF"));
    fd().selectHeadingMode(true);
    fd().toggleAltitudeHold();
    bench.step();
    EXPECT_FALSE(bench.shows("LATERAL MODE OFF"));
    EXPECT_FALSE(bench.shows("VERTICAL MODE OFF"));

    EXPECT_FALSE(bench.shows("WINDSHEAR INOP"));
    bench.network().power({0, 1, 2, 3, 4, 5, 6, 7, 8});
    bench.step();
    EXPECT_TRUE(bench.shows("WINDSHEAR INOP"));
    bench.network().power({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    bench.step();
    EXPECT_FALSE(bench.shows("WINDSHEAR INOP"));
}

TEST_F(FlightDirectorTargetTest, TheCautionsArePostedAgainWhenTheEicasUnitComesBack) {
    // The 115 VAC bus goes with the rest, while the EICAS unit is dark.
    bench.network().power({});
    // Two frames with nothing powered leave no messages at all.
    bench.step(2);
    EXPECT_TRUE(bench.messages().empty());
    // Powering buses 0 to 4 brings the unit back, and it posts WINDSHEAR INOP again.
    bench.network().power({0, 1, 2, 3, 4});
    bench.step();
    EXPECT_TRUE(bench.shows("WINDSHEAR INOP"));
}

TEST_F(FlightDirectorTargetTest, TheAltitudeAlertSoundsApproachingAndLeavingThePreselect) {
    // With the preselect at 9000, 7990 ft is 1010 ft away and stays quiet, while 8010 ft is within
    // 1000 ft and queues the alert.
    ASSERT_TRUE(bench.installAltitudeAlert());
    bench.setPreselect(9000.0f);
    bench.setAltitude(7990.0f);
    bench.step(2);
    EXPECT_FALSE(bench.alertQueued());
    bench.setAltitude(8010.0f);
    bench.step();
    EXPECT_TRUE(bench.alertQueued()) << "within 1000 ft";
    // Eighteen more frames at the same altitude do not queue it again.
    bench.step(18);
    EXPECT_FALSE(bench.alertQueued()) << "once, also when the aircraft stays level";

    // Levelled in ALT at 9000, the alert fires only once the aircraft is more than 300 ft away:
    // 290 ft stays quiet, 310 ft queues it.
    bench.setAltitude(9000.0f);
    bench.step();
    fd().toggleAltitudeHold();
    bench.setAltitude(9290.0f);
    bench.step();
    EXPECT_FALSE(bench.alertQueued());
    bench.setAltitude(9310.0f);
    bench.step();
    EXPECT_TRUE(bench.alertQueued()) << "300 ft away in ALT";
}

TEST_F(FlightDirectorTargetTest, TheFlightDirectorDrawsFromDcBus2AndEssentialBus1) {
    // Only buses 2 and 3 carry a load, 10 each; every other index up to kBusCount must stay 0.
    BusLoads loads;
    fd().addElectricLoad(bench.aircraft(), loads);
    for (int bus = 0; bus < kBusCount; ++bus) {
        EXPECT_FLOAT_EQ(loads[bus], bus == 2 || bus == 3 ? 10.0f : 0.0f) << bus;
    }
}

// An ILS approach flown through the simulator's own autopilot events.
TEST_F(FlightDirectorTargetTest, AnIlsApproachThroughTheSimulatorsEvents) {
    // 2000 ft of radio altitude, a localizer 120 CDI units off and a valid glideslope 100 units
    // off keep both uncaptured, so the approach event only arms LOC and GS.
    bench.setRadioAltitude(2000.0f);
    bench.receiveLocalizer(120.0);
    bench.receiveGlideslope(true, 100.0);
    bench.step();
    bench.panel().simulatorKeyEvent(kApproachModeEvent, 0);
    EXPECT_EQ(fd().armedLateralMode(), L::Loc);
    EXPECT_EQ(fd().armedVerticalMode(), V::Gs);
    EXPECT_TRUE(fd().isApproachSelected());

    // The localizer is walked in from 120 to 10 in steps of 10, one frame each; LOC captures while
    // GS is still only armed.
    for (double cdi = 120.0; cdi > 0.0; cdi -= 10.0) {
        bench.receiveLocalizer(cdi);
        bench.step();
    }
    EXPECT_EQ(fd().lateralMode(), L::Loc);
    EXPECT_EQ(fd().verticalMode(), V::Pit) << "the glideslope is still far";
    // The glideslope is then walked from 100 to 0, one frame each, until GS captures.
    for (double gsi = 100.0; gsi > -10.0; gsi -= 10.0) {
        bench.receiveGlideslope(true, gsi);
        bench.step();
    }
    EXPECT_EQ(fd().verticalMode(), V::Gs);

    // At 300 ft radio altitude the TO/GA event is a go-around rather than a takeoff, and the FMS
    // counts one missed approach.
    bench.setRadioAltitude(300.0f);
    bench.step();
    bench.panel().simulatorKeyEvent(kToGaEvent, 0);
    EXPECT_EQ(fd().verticalMode(), V::Toga);
    EXPECT_EQ(fd().lateralMode(), L::TogaRol);
    EXPECT_FALSE(fd().isTakeoffMode()) << "a go-around";
    EXPECT_EQ(bench.fms.missedApproaches, 1);
}

} // namespace
} // namespace tavi::test

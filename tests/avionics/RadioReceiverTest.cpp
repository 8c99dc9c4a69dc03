// The radio receivers: what each side reads of the simulator's NAV, DME and ADF receivers, the
// backup CDI, the ident audio, the power of the receivers and the Radio's own COM audio,
// transponder ident and ATC identification.
#include "platform/panel/KeyEvents.h"
#include "support/NonFiniteValues.h"
#include "support/OverheadSwitches.h"
#include "support/RadioScenario.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using Flags = std::array<bool, 4>;

// The helpers write the simulator variables of one NAV receiver side, for tests that then step the
// scenario and read the RadioUnit for that side.
class RadioReceiverTest : public RadioScenario {
protected:
    // A station on NAV receiver `side` as the simulator reports it.
    void receive(int side, bool localizer, double radial, double cdi = 0.0) {
        // A usable station needs both a signal and HAS NAV set. Tests later clear one of them to
        // remove the station.
        panel().setVariable("NAV SIGNAL", side, 1.0);
        panel().setVariable("NAV HAS NAV", side, 1.0);
        panel().setVariable("NAV HAS LOCALIZER", side, localizer ? 1.0 : 0.0);
        panel().setVariable("NAV RADIAL", side, radial);
        panel().setVariable("NAV CDI", side, cdi);
    }
    // A VOR whose bearing from the aircraft is `bearing`.
    void receiveVorAtBearing(int side, double bearing) {
        // A VOR radial points from the station to the aircraft, so the radial is the bearing plus
        // 180. For example a bearing of 95 gives radial 275.
        receive(side, false, std::fmod(bearing + 180.0, 360.0));
    }
    // True and magnetic headings are set equal, so no variation enters the bearings. The gyro
    // heading is set only for index 1.
    void setHeading(double trueHeading) {
        panel().setToken(kTrueHeadingToken, trueHeading);
        panel().setToken(kMagneticHeadingToken, trueHeading);
        panel().setVariable("PLANE HEADING DEGREES GYRO", 1, trueHeading);
    }
};

// Without a RadioScenario the module starts with every bus dark. Every receiver on both sides is
// then unpowered, the failure flags are seen, the marker value is 0 and COM 1 audio is unlit.
TEST(RadioPowerTest, AColdAircraftHasEveryReceiverUnpowered) {
    ModuleHarness module;
    module.startModule();
    module.simulator.step();
    const Radio& radio = *module.aircraft().radio();
    EXPECT_EQ(radio.unit(1).unpowered(), (Flags{true, true, true, true}));
    EXPECT_EQ(radio.unit(2).unpowered(), (Flags{true, true, true, true}));
    EXPECT_TRUE(radio.navFailSeen() && radio.flag4Seen());
    EXPECT_EQ(radio.token354Value(), 0);
    EXPECT_FALSE(radio.isCom1AudioLit(module.aircraft()));
}

// A power row: the buses powered, the two avionics masters and the expected unpowered flags for
// the four receivers of each side.
struct ReceiverPowerCase {
    const char* name;
    std::vector<int> buses;
    bool master1;
    bool master2;
    Flags side1;
    Flags side2;
};

// Short aliases for the three buses that the rows list.
constexpr int kBus1 = Electric::kDcBus1;
constexpr int kBus2 = Electric::kDcBus2;
constexpr int kBus3 = Electric::kEssentialBus1;

// clang-format off
const ReceiverPowerCase kReceiverPowerCases[] = {
    {"AllPowered",     {kBus1, kBus2, kBus3}, true,  true,  {false, false, false, false}, {false, false, false, false}},
    {"Master2Off",     {kBus1, kBus2, kBus3}, true,  false, {false, false, false, false}, {true, true, true, true}},
    {"Master1Off",     {kBus1, kBus2, kBus3}, false, true,  {true, true, true, true},     {false, false, false, false}},
    {"DmeFollowsBus1", {kBus2, kBus3},        true,  true,  {true, false, false, false},  {false, false, false, false}},
    {"RestFollowBus3", {kBus1, kBus2},        true,  true,  {false, true, true, true},    {false, false, false, false}},
    {"Side2OnBus2",    {kBus1, kBus3},        true,  true,  {false, false, false, false}, {true, true, true, true}},
};
// clang-format on

class RadioPowerFlagsTest : public RadioScenario,
                            public testing::WithParamInterface<ReceiverPowerCase> {};

// All buses are cut first, so only the listed buses are powered. By the rows, the first receiver
// of side 1 follows DC bus 1 and its other three follow essential bus 1. All of side 2 follows DC
// bus 2, and a master that is off darkens its whole side.
TEST_P(RadioPowerFlagsTest, EachReceiverFollowsItsBusAndMaster) {
    const ReceiverPowerCase& row = GetParam();
    network.power({});
    for (int bus : row.buses) {
        network.buses[static_cast<std::size_t>(bus)].powered = true;
    }
    setAvionicsMaster1(network, row.master1);
    setAvionicsMaster2(network, row.master2);
    step();
    EXPECT_EQ(unit(1).unpowered(), row.side1);
    EXPECT_EQ(unit(2).unpowered(), row.side2);
}

INSTANTIATE_TEST_SUITE_P(Radios, RadioPowerFlagsTest, testing::ValuesIn(kReceiverPowerCases),
                         [](const testing::TestParamInfo<ReceiverPowerCase>& info) {
                             return std::string(info.param.name);
                         });

// Master 2 off darkens side 2, and the time of that step is stored. Cutting bus 3 while the radio
// is still failed keeps that first time. After full power clears the failure, cutting bus 3 again
// stamps a new time.
TEST_F(RadioReceiverTest, TheFailureTimeMarksANavOrGlideSlopeReceiverGoingDark) {
    ASSERT_FALSE(radio().navFailSeen());
    step(3);
    setAvionicsMaster2(network, false);
    step();
    const uint32_t failed = aircraft().simTimeMs;
    EXPECT_EQ(radio().radioFailTime(), failed);
    EXPECT_TRUE(radio().navFailSeen() && radio().flag4Seen());
    step(5);
    network.buses[kBus3].powered = false;
    step();
    EXPECT_EQ(radio().radioFailTime(), failed) << "already failed: no new time";
    setAvionicsMaster2(network, true);
    network.buses[kBus3].powered = true;
    step();
    EXPECT_FALSE(radio().navFailSeen());
    network.buses[kBus3].powered = false;
    step();
    EXPECT_EQ(radio().radioFailTime(), aircraft().simTimeMs);
}

// Loads are read without stepping, with both masters on and then both off. Switching a master on
// adds 15 on DC bus 1, 10 on essential bus 1, 20 on essential bus 2 and 25 on DC bus 2.
TEST_F(RadioReceiverTest, EachSideDrawsMoreWithItsAvionicsMasterOn) {
    BusLoads on;
    radio().addElectricLoad(aircraft(), on);
    setAvionicsMaster1(network, false);
    setAvionicsMaster2(network, false);
    BusLoads off;
    radio().addElectricLoad(aircraft(), off);
    EXPECT_FLOAT_EQ(on[kBus1], 20.0f);
    EXPECT_FLOAT_EQ(on[kBus3], 25.0f);
    EXPECT_FLOAT_EQ(on[Electric::kEssentialBus2], 25.0f);
    EXPECT_FLOAT_EQ(on[kBus2], 35.0f);
    EXPECT_FLOAT_EQ(off[kBus1], 5.0f);
    EXPECT_FLOAT_EQ(off[kBus3], 15.0f);
    EXPECT_FLOAT_EQ(off[Electric::kEssentialBus2], 5.0f);
    EXPECT_FLOAT_EQ(off[kBus2], 10.0f);
}

struct CdiCase {
    const char* name;
    bool localizer;
    double backCourseFlags;
    float expected;
};

class BackCourseTest : public RadioReceiverTest, public testing::WithParamInterface<CdiCase> {};

// Side 2 receives a CDI of 50. Only a localizer with back-course flags of 4 shows -50. Flags of 0
// or 16, or a VOR with 4, leave 50.
TEST_P(BackCourseTest, OnlyALocalizersBackCourseInvertsTheCdi) {
    const CdiCase& row = GetParam();
    receive(2, row.localizer, 0.0, 50.0);
    panel().setVariable("NAV BACK COURSE FLAGS", 2, row.backCourseFlags);
    step();
    EXPECT_FLOAT_EQ(unit(2).cdiDeviation(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Radios, BackCourseTest,
                         testing::Values(CdiCase{"LocalizerBackCourse", true, 4.0, -50.0f},
                                         CdiCase{"LocalizerFrontCourse", true, 0.0, 50.0f},
                                         CdiCase{"LocalizerOtherFlag", true, 16.0, 50.0f},
                                         CdiCase{"VorIgnoresTheFlags", false, 4.0, 50.0f}),
                         [](const testing::TestParamInfo<CdiCase>& info) {
                             return std::string(info.param.name);
                         });

// A VOR's bearing is its radial + 180, so 90 gives 270 and 270.5 gives 90.5. A localizer's bearing
// also subtracts the true heading, so (10 + 180 - 300) mod 360 = 250. With no signal, or with
// neither NAV nor localizer, the bearing reads 90.
TEST_F(RadioReceiverTest, TheStationBearingOfAVorALocalizerAndNoStation) {
    setHeading(300.0);
    receive(1, false, 90.0);
    receive(2, true, 10.0);
    step();
    EXPECT_FLOAT_EQ(unit(1).stationBearing(), 270.0f) << "the bearing to the VOR";
    EXPECT_FLOAT_EQ(unit(2).stationBearing(), 250.0f) << "relative to the true heading";
    panel().setVariable("NAV RADIAL", 1, 270.5);
    step();
    EXPECT_FLOAT_EQ(unit(1).stationBearing(), 90.5f);
    panel().setVariable("NAV SIGNAL", 1, 0.0);
    panel().setVariable("NAV HAS NAV", 2, 0.0);
    panel().setVariable("NAV HAS LOCALIZER", 2, 0.0);
    step();
    EXPECT_FLOAT_EQ(unit(1).stationBearing(), 90.0f);
    EXPECT_FLOAT_EQ(unit(2).stationBearing(), 90.0f);
}

// A backup CDI row: the backup course, the bearing to the VOR, and the expected to/from and
// deviation.
struct BackupCase {
    const char* name;
    int course;
    double bearing;
    int32_t toFrom;
    float deviation;
};

// clang-format off
const BackupCase kBackupCases[] = {
    {"RightOfCourseTo",       90,  95.0,  RadioUnit::kTo,       63.5f},
    {"LeftOfCourseTo",        90,  85.0,  RadioUnit::kTo,       -63.5f},
    {"FullScaleRight",        90,  120.0, RadioUnit::kTo,       127.0f},
    {"LeftOfCourseFrom",      90,  265.0, RadioUnit::kFrom,     63.5f},
    {"RightOfCourseFrom",     90,  275.0, RadioUnit::kFrom,     -63.5f},
    {"AbeamLeft",             90,  0.0,   RadioUnit::kNoToFrom, -127.0f},
    {"AbeamRight",            90,  180.0, RadioUnit::kNoToFrom, 127.0f},
    {"AcrossNorth",           355, 5.0,   RadioUnit::kTo,       127.0f},
    {"JustOffAbeamIsFrom",    90,  359.0, RadioUnit::kFrom,     -127.0f},
};
// clang-format on

class BackupCdiTest : public RadioReceiverTest, public testing::WithParamInterface<BackupCase> {};

// The rows give 12.7 units per degree, limited to ±127. With course 90, a bearing of 95 is 5
// degrees right, which gives To and 63.5. A bearing of 265 is the reciprocal, which gives From
// with the sign flipped. At exactly 90 degrees off there is no to/from, while 91 degrees (bearing
// 359) is already From. Course 355 with bearing 5 wraps through north to 10 degrees, which is full
// scale.
TEST_P(BackupCdiTest, TheDeviationFromTheBackupCourseDependsOnThePositionAlone) {
    const BackupCase& row = GetParam();
    receiveVorAtBearing(1, row.bearing);
    for (double heading : {0.0, 45.0, 200.0}) {
        setHeading(heading);
        step();
        // The course is set after the step and read back with no further step. The three headings
        // must all give the same answer.
        unit(1).setBackupCourse(row.course);
        EXPECT_EQ(unit(1).backupToFrom(), row.toFrom) << heading;
        EXPECT_NEAR(unit(1).backupDeviation(), row.deviation, 1e-3) << heading;
    }
}

INSTANTIATE_TEST_SUITE_P(Radios, BackupCdiTest, testing::ValuesIn(kBackupCases),
                         [](const testing::TestParamInfo<BackupCase>& info) {
                             return std::string(info.param.name);
                         });

// For a localizer the backup CDI is the receiver's own CDI and TOFROM. With no station it is 0 and
// no to/from.
TEST_F(RadioReceiverTest, TheBackupCdiOfALocalizerIsItsOwnAndNoneWithoutAStation) {
    receive(2, true, 0.0, -40.0);
    panel().setVariable("NAV TOFROM", 2, 1.0);
    step();
    EXPECT_FLOAT_EQ(unit(2).backupDeviation(), -40.0f);
    EXPECT_EQ(unit(2).backupToFrom(), 1);
    panel().setVariable("NAV HAS NAV", 2, 0.0);
    step();
    EXPECT_FLOAT_EQ(unit(2).backupDeviation(), 0.0f);
    EXPECT_EQ(unit(2).backupToFrom(), RadioUnit::kNoToFrom);
}

// A VOR bearing of 123.6 is sent as OBS 124, and the next step reads 124 back from the simulator.
// A sync on a localizer side, or on a side with no signal, sends no event.
TEST_F(RadioReceiverTest, TheCourseSyncsToAVorButNotToALocalizer) {
    receiveVorAtBearing(1, 123.6);
    step();
    unit(1).syncCourseToBearing();
    EXPECT_EQ(valuesSent(kObs1SetEvent), std::vector<uint32_t>{124});
    step();
    EXPECT_EQ(unit(1).course(), 124);
    panel().clearKeyEventsSent();
    receive(2, true, 10.0);
    step();
    unit(2).syncCourseToBearing();
    panel().setVariable("NAV SIGNAL", 1, 0.0);
    step();
    unit(1).syncCourseToBearing();
    EXPECT_TRUE(panel().keyEventsSent().empty());
}

// An OBS of 0 reads as course 360, and 359.7 truncates to 359. The glide slope variable is scaled
// by 131072, so 3 × 131072 reads as 3.0.
TEST_F(RadioReceiverTest, TheReceiverValuesAreReadBack) {
    panel().setVariable("NAV OBS", 1, 0.0);
    panel().setVariable("NAV OBS", 2, 359.7);
    panel().setVariable("NAV GLIDE SLOPE", 1, 3.0 * 131072.0);
    panel().setVariable("NAV DME", 2, 12.5);
    panel().setVariable("NAV DMESPEED", 2, 240.0);
    panel().setVariable("NAV GSI", 1, -60.0);
    panel().setVariable("NAV HAS DME", 2, 1.0);
    panel().setVariable("NAV GS FLAG", 1, 1.0);
    step();
    EXPECT_EQ(unit(1).course(), 360);
    EXPECT_EQ(unit(2).course(), 359);
    EXPECT_FLOAT_EQ(unit(1).glideSlope(), 3.0f);
    EXPECT_FLOAT_EQ(unit(2).dmeDistance(), 12.5f);
    EXPECT_FLOAT_EQ(unit(2).dmeSpeed(), 240.0f);
    EXPECT_FLOAT_EQ(unit(1).gsi(), -60.0f);
    EXPECT_TRUE(unit(2).hasDme());
    EXPECT_FALSE(unit(1).hasDme());
    EXPECT_TRUE(unit(1).glideSlopeFlag());
    EXPECT_EQ(unit(1).transponderText(), "1200");
}

// Which signal a receiver value belongs to: the NAV deviation's, the glide slope's or the DME's.
enum class Signal { Nav, GlideSlope, Dme };

// A reading row: the simulator variable, the value written, the signal group it belongs to and
// whether the value must be taken.
struct ReadingCase {
    const char* variable;
    double value;
    Signal signal;
    bool taken;
};

// A localizer with its glide slope and a DME, each reading in turn replaced by a value that is no
// reading (not a number, infinite, 1e30, just past its scale) or by the legal extreme.
const ReadingCase kReadingCases[] = {
    {"NAV CDI", kNaN, Signal::Nav, false},
    {"NAV CDI", kInfinity, Signal::Nav, false},
    {"NAV CDI", -kInfinity, Signal::Nav, false},
    {"NAV CDI", 1e30, Signal::Nav, false},
    {"NAV CDI", 200.0, Signal::Nav, false},
    {"NAV CDI", -127.5, Signal::Nav, false},
    {"NAV CDI", -127.0, Signal::Nav, true},
    {"NAV CDI", 127.0, Signal::Nav, true},
    {"NAV LOCALIZER", kNaN, Signal::Nav, false},
    {"NAV LOCALIZER", kInfinity, Signal::Nav, false},
    {"NAV LOCALIZER", -kInfinity, Signal::Nav, false},
    {"NAV LOCALIZER", 1e30, Signal::Nav, false},
    {"NAV LOCALIZER", 360.5, Signal::Nav, false},
    {"NAV LOCALIZER", 360.0, Signal::Nav, true},
    {"NAV LOCALIZER", 0.0, Signal::Nav, true},
    {"NAV RADIAL", kNaN, Signal::Nav, false},
    {"NAV RADIAL", 1e30, Signal::Nav, false},
    {"NAV MAGVAR", kInfinity, Signal::Nav, false},
    {"NAV MAGVAR", 358.5, Signal::Nav, true},
    {"NAV GSI", kNaN, Signal::GlideSlope, false},
    {"NAV GSI", kInfinity, Signal::GlideSlope, false},
    {"NAV GSI", -1e30, Signal::GlideSlope, false},
    {"NAV GSI", 254.5, Signal::GlideSlope, false},
    {"NAV GSI", 240.5, Signal::GlideSlope, false},
    {"NAV GSI", -127.0, Signal::GlideSlope, true},
    {"NAV GLIDE SLOPE", kNaN, Signal::GlideSlope, false},
    {"NAV GLIDE SLOPE", 1e30, Signal::GlideSlope, false},
    {"NAV GLIDE SLOPE ERROR", kNaN, Signal::GlideSlope, false},
    {"NAV DME", kNaN, Signal::Dme, false},
    {"NAV DME", kInfinity, Signal::Dme, false},
    {"NAV DME", -0.5, Signal::Dme, false},
    {"NAV DME", 1000.5, Signal::Dme, false},
    {"NAV DME", 1000.0, Signal::Dme, true},
    {"NAV DMESPEED", kNaN, Signal::Dme, false},
    {"NAV DMESPEED", -1e30, Signal::Dme, false},
    {"NAV DMESPEED", -1000.0, Signal::Dme, true},
};

class ReceiverReadingTest : public RadioReceiverTest,
                            public testing::WithParamInterface<ReadingCase> {};

// A value past what the receiver measures is no reading: its signal counts as lost, so the
// guidance flies its loss-of-signal law and the screens their flags, and no value that is not a
// number goes on.
TEST_P(ReceiverReadingTest, AValueThatIsNoReadingLosesItsSignal) {
    // Sets up a localizer with glide slope and DME that are all valid, and asserts that they are,
    // before one variable is replaced.
    const ReadingCase& row = GetParam();
    receive(1, true, 270.0, 20.0);
    panel().setVariable("NAV LOCALIZER", 1, 90.0);
    panel().setVariable("NAV MAGVAR", 1, 358.5);
    panel().setVariable("NAV GS FLAG", 1, 1.0);
    panel().setVariable("NAV HAS GLIDE SLOPE", 1, 1.0);
    panel().setVariable("NAV GLIDE SLOPE", 1, 3.0 * 131072.0);
    panel().setVariable("NAV GSI", 1, -30.0);
    panel().setVariable("NAV HAS DME", 1, 1.0);
    panel().setVariable("NAV DME", 1, 8.0);
    panel().setVariable("NAV DMESPEED", 1, 150.0);
    step();
    ASSERT_TRUE(unit(1).hasLocalizer() && unit(1).glideSlopeFlag() && unit(1).hasDme());

    panel().setVariable(row.variable, 1, row.value);
    step();
    const RadioUnit& nav = unit(1);
    // A rejected NAV-group value loses the NAV signal and the localizer. The glide slope flag is
    // also lost, since it needs NAV as well as its own readings. A rejected DME value loses only
    // the DME.
    const bool navKept = row.signal != Signal::Nav || row.taken;
    EXPECT_EQ(nav.navSignal() != 0, navKept);
    EXPECT_EQ(nav.hasLocalizer(), navKept);
    EXPECT_EQ(nav.glideSlopeFlag(), navKept && (row.signal != Signal::GlideSlope || row.taken));
    EXPECT_EQ(nav.hasDme(), row.signal != Signal::Dme || row.taken);
    // Whatever was rejected, every value the unit exposes stays finite and the CDI stays within
    // ±127.
    for (const float value :
         {nav.cdiDeviation(), nav.localizer(), nav.gsi(), nav.glideSlope(), nav.dmeDistance(),
          nav.dmeSpeed(), nav.magneticVariation(), nav.stationBearing()}) {
        EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_LE(std::fabs(nav.cdiDeviation()), 127.0f);

    // Restores a good value: 90 for the localizer, and 8 for the rest, which is in range for every
    // other variable listed. The next step must take it back at once.
    panel().setVariable(row.variable, 1, std::string(row.variable) == "NAV LOCALIZER" ? 90.0 : 8.0);
    step();
    EXPECT_TRUE(unit(1).hasLocalizer() && unit(1).glideSlopeFlag() && unit(1).hasDme())
        << "the next good reading is taken at once";
}

// The test name is the variable plus the row index, with spaces removed. Names in the test
// framework cannot contain spaces, and the index keeps rows for the same variable distinct.
INSTANTIATE_TEST_SUITE_P(Radios, ReceiverReadingTest, testing::ValuesIn(kReadingCases),
                         [](const testing::TestParamInfo<ReadingCase>& info) {
                             std::string name = info.param.variable;
                             name += "_" + std::to_string(info.index);
                             std::erase(name, ' ');
                             return name;
                         });

// A glide slope needle driven past its stop (120 units) by less than a second scale reads at the
// stop: a full-scale deviation, never a larger one, so the pointer stays on its scale and the
// captures and warnings never take more than two dots.
TEST_F(RadioReceiverTest, AGlideSlopeDeviationPastItsStopReadsAtTheStop) {
    const struct {
        double gsi;
        float shown;
    } cases[] = {
        {-128.6, -120.0f}, {239.0, 120.0f}, {125.0, 120.0f}, {120.0, 120.0f}, {-60.0, -60.0f}};
    for (const auto& row : cases) {
        receive(1, true, 270.0, 10.0);
        panel().setVariable("NAV LOCALIZER", 1, 90.0);
        panel().setVariable("NAV GS FLAG", 1, 1.0);
        panel().setVariable("NAV GSI", 1, row.gsi);
        step();
        EXPECT_TRUE(unit(1).glideSlopeFlag()) << row.gsi;
        EXPECT_FLOAT_EQ(unit(1).gsi(), row.shown);
    }
}

// The relative bearing is added to the true heading and the sum is wrapped to 0..360: 350 + 20 =
// 370 gives 10, and 350 - 400 = -50 gives 310.
TEST_F(RadioReceiverTest, TheAdfBearingAddsTheRelativeBearingToTheHeading) {
    setHeading(350.0);
    panel().setVariable("ADF RADIAL", 1, 20.0);
    panel().setVariable("ADF RADIAL", 2, -400.0);
    step();
    EXPECT_FLOAT_EQ(unit(1).adfBearing(), 10.0f);
    EXPECT_FLOAT_EQ(unit(2).adfBearing(), 310.0f);
}

// Headings and relative bearings that are no readings keep the last ADF and station bearings.
TEST_F(RadioReceiverTest, BearingsFromReadingsThatAreNoneKeepTheLast) {
    const struct {
        double heading;
        double relativeBearing;
        float adfBearing;
        float stationBearing;
    } rows[] = {
        {kNaN, 20.0, 10.0f, 250.0f},       {kInfinity, 20.0, 10.0f, 250.0f},
        {-kInfinity, 20.0, 10.0f, 250.0f}, {1e30, 20.0, 10.0f, 250.0f},
        {720.5, 20.0, 10.0f, 250.0f},      {-360.5, 20.0, 10.0f, 250.0f},
        {350.0, kNaN, 10.0f, 200.0f},      {350.0, 1e30, 10.0f, 200.0f},
        {350.0, 720.5, 10.0f, 200.0f},     {720.0, 20.0, 20.0f, 190.0f},
        {-360.0, -720.0, 0.0f, 190.0f},
    };
    for (const auto& row : rows) {
        setHeading(300.0);
        receive(1, true, 10.0);
        panel().setVariable("ADF RADIAL", 1, 70.0);
        step();
        panel().setToken(kTrueHeadingToken, row.heading);
        panel().setToken(kMagneticHeadingToken, row.heading);
        panel().setVariable("ADF RADIAL", 1, row.relativeBearing);
        step();
        EXPECT_FLOAT_EQ(unit(1).adfBearing(), row.adfBearing)
            << row.heading << " " << row.relativeBearing;
        EXPECT_FLOAT_EQ(unit(1).stationBearing(), row.stationBearing) << row.heading;
    }
}

// The loop's increment calls nextAdfMode, so each pass checks the next mode. Modes below 2 want
// the ident heard, so 1 is sent only when the simulator's sound is off. Other modes send 0 only
// when it is on. The signal 7.9 reads as 7 in modes 1 and 2 and as 0 otherwise.
TEST_F(RadioReceiverTest, TheAdfSignalAndIdentAudioFollowTheAdfMode) {
    panel().setVariable("ADF SIGNAL", 1, 7.9);
    unit(1).selectAdfIdent(true);
    // The four modes in turn, from the one the unit starts in.
    for (int turn = 0; turn < 4; ++turn, unit(1).nextAdfMode()) {
        const int32_t mode = unit(1).adfMode();
        SCOPED_TRACE(mode);
        panel().setVariable("ADF SOUND", 1, 0.0);
        panel().clearKeyEventsSent();
        step(2);
        const bool heard = mode < 2;
        EXPECT_EQ(valuesSent(kAdf1IdentEvent),
                  heard ? std::vector<uint32_t>{1} : std::vector<uint32_t>{});
        EXPECT_EQ(unit(1).adfSignal(), mode == 1 || mode == 2 ? 7 : 0);
        panel().setVariable("ADF SOUND", 1, 1.0);
        panel().clearKeyEventsSent();
        step(2);
        EXPECT_EQ(valuesSent(kAdf1IdentEvent),
                  heard ? std::vector<uint32_t>{} : std::vector<uint32_t>{0});
    }
}

// Each selected ident sends 1 once. Cutting bus 3 and master 2 sends 0 for each of them. An ident
// that was never selected sends nothing.
TEST_F(RadioReceiverTest, IdentAudioFollowsTheSelectionsAndThePower) {
    unit(1).selectNavIdent(true);
    unit(2).selectDmeIdent(true);
    unit(2).selectAdfIdent(true);
    step(3);
    EXPECT_EQ(valuesSent(kNav1IdentEvent), std::vector<uint32_t>{1});
    EXPECT_EQ(valuesSent(kDme2IdentEvent), std::vector<uint32_t>{1});
    EXPECT_EQ(valuesSent(kAdf2IdentEvent), std::vector<uint32_t>{1});
    EXPECT_TRUE(unit(1).navSoundOn() && unit(2).dmeSoundOn() && unit(2).adfSoundOn());
    panel().clearKeyEventsSent();
    network.buses[kBus3].powered = false;
    setAvionicsMaster2(network, false);
    step(3);
    EXPECT_EQ(valuesSent(kNav1IdentEvent), std::vector<uint32_t>{0}) << "NAV 1 hangs on bus 3";
    EXPECT_EQ(valuesSent(kDme2IdentEvent), std::vector<uint32_t>{0});
    EXPECT_EQ(valuesSent(kAdf2IdentEvent), std::vector<uint32_t>{0});
    EXPECT_TRUE(valuesSent(kDme1IdentEvent).empty()) << "DME 1 was never selected";
}

// The ident is cut to eight characters. A missing token text keeps the last ident, while an empty
// text clears it.
TEST_F(RadioReceiverTest, TheStationIdentIsKeptWhileTheSimulatorGivesNone) {
    panel().setTokenText(kNav1IdentToken, "ZUE");
    panel().setTokenText(kNav2IdentToken, "A-VERY-LONG-IDENT");
    step();
    EXPECT_EQ(unit(1).identText(), "ZUE");
    EXPECT_EQ(unit(2).identText(), "A-VERY-L") << "no ident is longer than the screens show";
    panel().setTokenText(kNav1IdentToken, std::nullopt);
    step();
    EXPECT_EQ(unit(1).identText(), "ZUE");
    panel().setTokenText(kNav1IdentToken, "");
    step();
    EXPECT_EQ(unit(1).identText(), "");
}

// Toggling the only selected COM keeps it on. Selecting both sends receive-both 1. Deselecting COM
// 1 leaves COM 2, which then gets receive-both 0 and COM 2 transmit. Once the simulator's tokens
// match, further steps send no events. Lighting also needs network power.
TEST_F(RadioReceiverTest, TheComAudioSelectionKeepsOneRadioOnAndTheSimulatorInStep) {
    EXPECT_EQ(panel().token(kCom1TransmitToken), 1.0) << "COM 1 transmits from the start";
    radio().toggleCom1Audio();
    EXPECT_TRUE(radio().com1Audio()) << "the last radio selected stays on";
    radio().toggleCom2Audio();
    step();
    EXPECT_EQ(valuesSent(kComReceiveBothEvent), std::vector<uint32_t>{1});
    EXPECT_EQ(panel().token(kComReceiveBothToken), 1.0);
    radio().toggleCom1Audio();
    EXPECT_FALSE(radio().com1Audio());
    radio().toggleCom2Audio();
    EXPECT_TRUE(radio().com2Audio());
    panel().clearKeyEventsSent();
    step();
    EXPECT_EQ(valuesSent(kComReceiveBothEvent), std::vector<uint32_t>{0});
    EXPECT_EQ(valuesSent(kCom2TransmitEvent), std::vector<uint32_t>{1});
    EXPECT_EQ(panel().token(kCom2TransmitToken), 1.0);
    EXPECT_EQ(panel().token(kCom1TransmitToken), 0.0);
    panel().clearKeyEventsSent();
    step(2);
    EXPECT_TRUE(panel().keyEventsSent().empty());
    EXPECT_FALSE(radio().isCom1AudioLit(aircraft()));
    EXPECT_TRUE(radio().isCom2AudioLit(aircraft()));
    network.powerNetwork(false);
    EXPECT_FALSE(radio().isCom2AudioLit(aircraft()));
}

// While the token is set, an event with value 0 is sent once, and the token then reads 0.
TEST_F(RadioReceiverTest, Token881IsClearedWhileItIsSet) {
    panel().setToken(kToken881, 1.0);
    step(3);
    EXPECT_EQ(valuesSent(kClearToken881Event), std::vector<uint32_t>{0});
    EXPECT_EQ(panel().token(kToken881), 0.0);
}

// The marker token is truncated, so 2.7 gives 2. The time is stamped when the value becomes
// non-zero, and a change from 2 to 3 keeps it. With master 1 off the value is 0, and power
// restored re-stamps the time.
TEST_F(RadioReceiverTest, Token354IsPassedOnWhileSide1HasPower) {
    panel().setToken(kMarkerBeaconToken, 2.7);
    step();
    EXPECT_EQ(radio().token354Value(), 2);
    const uint32_t since = aircraft().simTimeMs;
    EXPECT_EQ(radio().token354Time(), since);
    panel().setToken(kMarkerBeaconToken, 3.0);
    step();
    EXPECT_EQ(radio().token354Time(), since) << "it was already non-zero";
    setAvionicsMaster1(network, false);
    step();
    EXPECT_EQ(radio().token354Value(), 0);
    setAvionicsMaster1(network, true);
    step();
    EXPECT_EQ(radio().token354Value(), 3);
    EXPECT_EQ(radio().token354Time(), aircraft().simTimeMs);
}

// A marker token that is no marker code keeps the marker last heard; none and the inner marker are
// taken.
TEST_F(RadioReceiverTest, MarkerTokensThatAreNoCodesKeepTheLastMarker) {
    const struct {
        double token;
        int32_t marker;
    } rows[] = {{kNaN, 2}, {kInfinity, 2}, {-kInfinity, 2}, {1e30, 2},
                {3.01, 2}, {-0.01, 2},     {0.0, 0},        {3.0, 3}};
    for (const auto& row : rows) {
        panel().setToken(kMarkerBeaconToken, 2.0);
        step();
        panel().setToken(kMarkerBeaconToken, row.token);
        step();
        EXPECT_EQ(radio().token354Value(), row.marker) << row.token;
    }
}

// The ident is still active at 17.5 s and has ended by 18.1 s.
TEST_F(RadioReceiverTest, TheTransponderIdentEndsAfter18Seconds) {
    radio().transponderIdent(aircraft().simTimeMs);
    EXPECT_TRUE(radio().identActive());
    EXPECT_EQ(radio().identTime(), aircraft().simTimeMs);
    module.simulator.stepSeconds(17.5);
    EXPECT_TRUE(radio().identActive());
    module.simulator.stepSeconds(0.6);
    EXPECT_FALSE(radio().identActive());
}

// The ATC id is cut to 15 characters, and the flight number is kept whole. Both are read once at
// start, so a later change to the calculator result is not read again.
TEST(RadioStartTest, TheAtcIdentificationIsReadOnceAndCut) {
    ModuleHarness module;
    sim::Panel& panel = module.simulator.panel;
    panel.setCalculatorResult("(A:atc id, string)", {0, 0, "HB-JVA-EXTRA-LONG-ID", true});
    panel.setCalculatorResult("(A:ATC FLIGHT NUMBER, string)", {0, 0, "123", true});
    module.writeIni("[FSUIPC]\nenableSb3Integration=1\n");
    module.startModule();
    module.simulator.step();
    Radio& radio = *module.aircraft().radio();
    ASSERT_TRUE(radio.started());
    EXPECT_EQ(radio.atcId(), "HB-JVA-EXTRA-LO");
    EXPECT_EQ(radio.flightNumber(), "123");
    EXPECT_TRUE(radio.enableSb3Integration());
    panel.setCalculatorResult("(A:atc id, string)", {0, 0, "D-ABCD", true});
    module.simulator.step();
    EXPECT_EQ(radio.atcId(), "HB-JVA-EXTRA-LO");
}

} // namespace
} // namespace tavi::test

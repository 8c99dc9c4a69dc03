// The bus tie and shed bus rules, one row for each rule and knob position.
#include "support/AirframeScenario.h"
#include "support/OverheadSwitches.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

struct TieCase {
    const char* name;
    // Online sources.
    bool generator1, generator2, generator3, generator4, apu, gpu;
    bool onGround;
    // Holds one of the knob positions kOff, kBusTieAuto or kOverride, which are aliased from
    // Electric below.
    int32_t busTiesKnob;
    int32_t shedBusKnob;
    // Expected.
    bool tie1, tie2, shed1, shed2;
};

// These short aliases keep the table columns aligned. The auto position is used for both the bus
// ties knob and the shed bus knob.
constexpr int32_t kOff = Electric::kKnobOff;
constexpr int32_t kBusTieAuto = Electric::kKnobAuto;
constexpr int32_t kOverride = Electric::kKnobOverride;

// clang-format off
const TieCase kTieCases[] = {
    // name                          G1     G2     G3     G4     APU    GPU    ground ties       sheds      tie1   tie2   shed1  shed2
    {"GroundPowerClosesBothTies",    false, false, false, false, false, true,  true,  kBusTieAuto,     kBusTieAuto,     true,  true,  true,  true},
    {"GroundPowerWinsOverGenerators",true,  true,  true,  true,  true,  true,  false, kBusTieAuto,     kBusTieAuto,     true,  true,  true,  true},
    {"BothRightAndOneLeft",          true,  true,  false, true,  false, false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  true,  true},
    {"BothRightOneLeftAndApu",       false, true,  true,  true,  true,  false, false, kBusTieAuto,     kBusTieAuto,     true,  false, true,  true},
    {"BothLeftAndOneRight",          true,  true,  true,  false, false, false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  true,  true},
    {"BothLeftOneRightAndApu",       true,  false, true,  true,  true,  false, false, kBusTieAuto,     kBusTieAuto,     false, true,  true,  true},
    {"TwoGeneratorsAndApu",          true,  true,  false, false, true,  false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  true,  true},
    {"BothLeftAndApu",               true,  false, true,  false, true,  false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  true,  true},
    {"TwoGenerators",                true,  true,  false, false, false, false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"BothLeftGenerators",           true,  false, true,  false, false, false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"OneGeneratorAndApu",           false, false, false, true,  true,  false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"OneGenerator",                 true,  false, false, false, false, false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"ApuOnTheGround",               false, false, false, false, true,  false, true,  kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"ApuInFlight",                  false, false, false, false, true,  false, false, kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"BatteriesOnTheGround",         false, false, false, false, false, false, true,  kBusTieAuto,     kBusTieAuto,     true,  true,  false, false},
    {"BatteriesInFlight",            false, false, false, false, false, false, false, kBusTieAuto,     kBusTieAuto,     false, false, false, false},
    {"AllFourGenerators",            true,  true,  true,  true,  false, false, false, kBusTieAuto,     kBusTieAuto,     false, true,  true,  true},
    {"AllFourGeneratorsAndApu",      true,  true,  true,  true,  true,  false, false, kBusTieAuto,     kBusTieAuto,     false, true,  true,  true},
    {"TiesKnobOffOpensBoth",         false, false, false, false, false, true,  true,  kOff,      kBusTieAuto,     false, false, true,  true},
    {"TiesKnobOverrideClosesBoth",   false, false, false, false, false, false, false, kOverride, kBusTieAuto,     true,  true,  false, false},
    {"ShedKnobOffDisablesBoth",      true,  true,  true,  true,  false, false, false, kBusTieAuto,     kOff,      false, true,  false, false},
    {"ShedOverrideWithAGenerator",   true,  false, false, false, false, false, false, kBusTieAuto,     kOverride, true,  true,  true,  true},
    {"ShedOverrideWithGroundPower",  false, false, false, false, false, true,  true,  kBusTieAuto,     kOverride, true,  true,  true,  true},
    {"ShedOverrideOnBatteries",      false, false, false, false, false, false, true,  kBusTieAuto,     kOverride, true,  true,  false, false},
};
// clang-format on

class BusTieTableTest : public testing::TestWithParam<TieCase> {
protected:
    static void setSource(electric::PowerSource& source, bool online) {
        source.connected = true;
        source.voltage = online ? 28.0f : 0.0f;
    }

    // gtest builds a new fixture for each row, so no switch, charge or source state carries over
    // from one row to the next.
    AirframeScenario scenario;
};

// Each row is applied in turn: the sources, the APU state, the ground flag and both knobs. A
// single distribute pass then produces the tie and shed results, which are checked against the
// row's expectations.
TEST_P(BusTieTableTest, TiesAndShedBusesFollowTheSources) {
    const TieCase& row = GetParam();
    Electric& electric = scenario.electric();
    setSource(electric.generator1, row.generator1);
    setSource(electric.generator2, row.generator2);
    setSource(electric.generator3, row.generator3);
    setSource(electric.generator4, row.generator4);
    setSource(electric.apu, row.apu);
    // The APU's running state is set to agree with its voltage, so no row has a running APU with a
    // dead generator or the other way round.
    electric.apu.state = row.apu ? Electric::Apu::kRunning : Electric::Apu::kOff;
    setSource(electric.gpu, row.gpu);
    // This overrides the connected flag that setSource just set: ground power is plugged in only
    // in the rows where it is online.
    electric.gpu.connected = row.gpu;
    // The ground flag is read from the attitude reference. With batteries alone it decides the
    // ties: both close on the ground (BatteriesOnTheGround) and both stay open in flight
    // (BatteriesInFlight).
    scenario.aircraft().ahrs()->onGround = row.onGround;
    // The knobs are set through the overhead switch helpers rather than by writing fields, so they
    // reach the network the same way panel input does.
    setBusTiesKnob(electric, row.busTiesKnob);
    setShedBusKnob(electric, row.shedBusKnob);

    // One call decides the ties, the shed buses and which buses have power. The expectations below
    // read its results straight away.
    electric.distribute(scenario.aircraft());

    EXPECT_EQ(electric.busTie1Closed(), row.tie1);
    EXPECT_EQ(electric.busTie2Closed(), row.tie2);
    EXPECT_EQ(electric.shedBus1Enabled(), row.shed1);
    EXPECT_EQ(electric.shedBus2Enabled(), row.shed2);
    // A shed bus has power exactly when it is enabled and its DC bus has power.
    EXPECT_EQ(electric.isPowered(Electric::kShedBus1),
              row.shed1 && electric.isPowered(Electric::kDcBus1));
    // Shed bus 2 follows the same rule on the second side.
    EXPECT_EQ(electric.isPowered(Electric::kShedBus2),
              row.shed2 && electric.isPowered(Electric::kDcBus2));
}

// Each row's name becomes the test's suffix, for example
// Rules/BusTieTableTest.TiesAndShedBusesFollowTheSources/OneGenerator. gtest requires these names
// to be unique and made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, BusTieTableTest, testing::ValuesIn(kTieCases),
                         [](const testing::TestParamInfo<TieCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

// The electrical network in flight after the engine generators are lost: what the batteries and
// the APU keep, flown frame by frame on the stand-in simulator.
#include "support/AirframeScenario.h"
#include "support/OverheadSwitches.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

struct InFlightPowerCase {
    const char* name;
    int32_t busTiesKnob;
    bool startApu;
    // Expected after five minutes.
    bool apuCarriesTheNetwork;
};

// clang-format off
const InFlightPowerCase kInFlightPowerCases[] = {
    // name                        ties                     APU    APU carries
    {"ApuWithTiesAuto",            Electric::kKnobAuto,     true,  true},
    {"ApuWithTiesOverride",        Electric::kKnobOverride, true,  true},
    {"ApuWithTiesOff",             Electric::kKnobOff,      true,  false},
    {"BatteriesAlone",             Electric::kKnobAuto,     false, false},
};
// clang-format on

class InFlightPowerTest : public testing::TestWithParam<InFlightPowerCase> {
protected:
    // Cruising with both engines' generators lost: the engines do not burn, both batteries on.
    InFlightPowerTest() {
        scenario.fillTanks(500.0, 500.0, 6.7f);
        scenario.park();
        scenario.batteriesOn();
        scenario.step(2);
        scenario.releaseParkingBrake();
        scenario.panel().setToken(kOnGroundToken, 0.0);
        scenario.aircraft().ahrs()->onGround = false;
        scenario.aircraft().gps()->groundSpeed = 450.0f;
        scenario.enterPhase(kAirbornePhase);
        scenario.step(2);
    }

    Electric& electric() { return scenario.electric(); }

    // The APU started from its knob; true once its generator is online.
    bool startApu() {
        scenario.request("TaviApuInc");
        scenario.step();
        scenario.request("TaviApuInc");
        int darkFrames = 0;
        for (int frame = 0; frame < 30 * 18 && !electric().apu.isOnline(); ++frame) {
            scenario.step();
            darkFrames += !electric().isPowered(Electric::kDcBus1) ||
                          !electric().isPowered(Electric::kDcBus2);
        }
        EXPECT_EQ(darkFrames, 0) << "the start itself never darkens a DC bus";
        EXPECT_FALSE(scenario.shows("DC BUS 1 OFF"));
        return electric().apu.isOnline();
    }

    AirframeScenario scenario;
};

TEST_P(InFlightPowerTest, AnOnlineGeneratorCarriesTheNetworkItReaches) {
    const InFlightPowerCase& row = GetParam();
    ASSERT_FALSE(electric().busTie1Closed() || electric().busTie2Closed())
        << "on batteries in flight the ties stand open";
    setBusTiesKnob(electric(), row.busTiesKnob);
    if (row.startApu) {
        ASSERT_TRUE(startApu());
    }
    scenario.step(3);
    const double charge1 = electric().battery1.charge;
    const double charge2 = electric().battery2.charge;
    scenario.run(300.0);

    for (const int bus : {Electric::kDcBus1, Electric::kDcBus2, Electric::kEssentialBus1,
                          Electric::kEssentialBus2}) {
        EXPECT_TRUE(electric().isPowered(bus)) << "bus " << bus;
    }
    EXPECT_FALSE(scenario.shows("DC BUS 1 OFF") || scenario.shows("DC BUS 2 OFF") ||
                 scenario.shows("DC BUS 1-2 OFF"));
    const double drawn =
        electric().buses[Electric::kDcBus1].load + electric().buses[Electric::kDcBus2].load;
    ASSERT_GT(drawn, 20.0) << "a real load";
    if (row.apuCarriesTheNetwork) {
        // The generator gives the whole load and the batteries' charge on top of it.
        EXPECT_GE(electric().apu.current, drawn);
        EXPECT_GE(electric().battery1.charge, charge1);
        EXPECT_GE(electric().battery2.charge, charge2);
    } else {
        EXPECT_FLOAT_EQ(electric().apu.current, 0.0f);
        // Five minutes of the load, in ampere-hours, come out of the two batteries.
        const double spent =
            charge1 + charge2 - electric().battery1.charge - electric().battery2.charge;
        EXPECT_NEAR(spent, drawn * 300.0 / 3600.0, 0.1 * drawn * 300.0 / 3600.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, InFlightPowerTest, testing::ValuesIn(kInFlightPowerCases),
                         [](const testing::TestParamInfo<InFlightPowerCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

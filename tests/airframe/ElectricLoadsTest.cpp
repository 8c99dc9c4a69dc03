// Collecting the loads of every system and screen, moving them between buses and sharing them
// among the sources.
#include "support/AirframeScenario.h"
#include "support/OverheadSwitches.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// A consumer that draws fixed currents from chosen buses.
class FixedLoad : public System {
public:
    void update(Aircraft&) override {}
    // The bus currents are added on top of what other consumers have already put into loads, so
    // the order in which systems are asked does not matter.
    void addElectricLoad(Aircraft&, BusLoads& loads) override {
        for (int bus = 0; bus < kBusCount; ++bus) {
            loads[bus] += amps[bus];
        }
    }

    // Tests fill in only the buses they need. The network receives these values raw, and the bus
    // loads the tests read come out at half of them.
    BusLoads amps;
};

// This panel element draws 8 A from DC bus 2 whenever it is asked. After the halving the bus shows
// 4 A, as OnBatteriesAloneTheClosedTiesShareTheNetwork checks.
class FixedScreen : public PanelElement {
public:
    void update(Aircraft&) override {}
    void addElectricLoad(Aircraft&, BusLoads& loads) override { loads[Electric::kDcBus2] += 8.0f; }
};

class ElectricLoadsTest : public testing::Test {
protected:
    // Electric is bound from the scenario in the initializer list. That only works because
    // scenario is declared before electric.
    ElectricLoadsTest() : electric(scenario.electric()) {
        // Only the network itself and the test's consumer draw current: every other system and
        // every screen leaves for the test but the attitude reference, which tells the ground
        // from the air.
        saved = aircraft().systems;
        // The displays are saved, then every display is cleared, so no screen adds load unless a
        // test puts one in.
        savedScreens = aircraft().displays;
        aircraft().displays.fill(nullptr);
        for (std::size_t slot = 0; slot < saved.size(); ++slot) {
            if (saved[slot] != &electric && saved[slot] != aircraft().ahrs()) {
                aircraft().systems[slot] = nullptr;
            }
        }
        // The consumer takes slot 3 whatever that slot held. This is how distribute collects its
        // loads along with the network's own.
        aircraft().systems[3] = &consumer;
        // Both battery switches start on, so every test has a source unless it turns one off, as
        // ADeadDcBusCarriesNoLoad does for battery 1.
        electric.setBatterySwitch(aircraft(), 1, true);
        electric.setBatterySwitch(aircraft(), 2, true);
    }
    // The original arrays are put back before the members are destroyed. This way the scenario
    // never outlives a system or display pointer to the consumer, which is destroyed first.
    ~ElectricLoadsTest() override {
        aircraft().systems = saved;
        aircraft().displays = savedScreens;
    }

    Aircraft& aircraft() { return scenario.aircraft(); }

    // Each listed source is connected and given 28 V. Sources not listed keep the state the
    // scenario built them with.
    void online(std::initializer_list<electric::PowerSource*> sources) {
        for (electric::PowerSource* source : sources) {
            source->connected = true;
            source->voltage = 28.0f;
        }
    }

    // Clearing the ground flag before distributing means the ties follow the in-flight rules. With
    // batteries alone in flight, those rules leave both ties open.
    void distributeInFlight() {
        aircraft().ahrs()->onGround = false;
        electric.distribute(aircraft());
    }

    AirframeScenario scenario;
    Electric& electric;
    FixedLoad consumer;
    // Both saved arrays are value-initialized to null until the constructor copies the real ones
    // in.
    std::array<System*, Aircraft::kSystemSlots> saved{};
    std::array<PanelElement*, Aircraft::kDisplaySlots> savedScreens{};
};

TEST_F(ElectricLoadsTest, HalvedLoadsMoveFromShedEssentialAndAcBusesOntoTheirDcBus) {
    online(
        {&electric.generator1, &electric.generator2, &electric.generator3, &electric.generator4});
    consumer.amps[Electric::kShedBus1] = 10.0f;
    consumer.amps[Electric::kAcBus] = 10.0f;
    consumer.amps[Electric::kEssentialBus1] = 10.0f;
    consumer.amps[Electric::kDcBus1] = 10.0f;
    distributeInFlight();

    // Each 10 A request shows as 5 A on its bus. The AC bus's 5 A at 115 V becomes 5 × 115 / 28 ≈
    // 20.54 A on essential bus 1, which gives about 25.54 A together with that bus's own 5 A.
    const float acOnEssential = 5.0f + 5.0f * 115.0f / 28.0f;
    // DC bus 1 carries the shed bus's 5 A, its own 5 A and the essential bus's ≈25.54 A, about
    // 35.54 A in all. That makes ≈17.77 A for each of generators 1 and 3.
    const float dc1 = 5.0f + 5.0f + acOnEssential;
    EXPECT_FLOAT_EQ(electric.buses[Electric::kShedBus1].load, 5.0f);
    EXPECT_FLOAT_EQ(electric.buses[Electric::kAcBus].load, 5.0f);
    EXPECT_FLOAT_EQ(electric.buses[Electric::kEssentialBus1].load, acOnEssential);
    EXPECT_FLOAT_EQ(electric.buses[Electric::kDcBus1].load, dc1);
    // Tie 1 is open with all four generators: side 1 is shared by generators 1 and 3.
    EXPECT_FLOAT_EQ(electric.generator1.current, dc1 / 2.0f);
    EXPECT_FLOAT_EQ(electric.generator3.current, dc1 / 2.0f);
    // Nothing was asked of side 2, and tie 1 is open, so generator 2 supplies nothing.
    EXPECT_FLOAT_EQ(electric.generator2.current, 0.0f);
    EXPECT_FLOAT_EQ(electric.battery1.current, 0.0f) << "a full battery takes no charge";
}

TEST_F(ElectricLoadsTest, GeneratorsChargeABatteryThatIsNotFull) {
    online(
        {&electric.generator1, &electric.generator2, &electric.generator3, &electric.generator4});
    // Battery 1 is set further from full than battery 2, so it gets the larger charge current.
    electric.battery1.charge = 55.0f;
    electric.battery2.charge = 69.0f;
    consumer.amps[Electric::kDcBus1] = 20.0f;
    consumer.amps[Electric::kBatteryBus1] = 6.0f;
    distributeInFlight();

    // 15 A of charge on side 1 (the missing charge, between 10 and 20); 10 A on side 2.
    EXPECT_FLOAT_EQ(electric.generator1.current, (10.0f + 15.0f) / 2.0f);
    EXPECT_FLOAT_EQ(electric.generator2.current, 10.0f / 2.0f);
    // A negative current means charging. Battery 1 takes 15 A in while feeding battery bus 1's
    // halved 3 A itself, for a net −12 A.
    EXPECT_FLOAT_EQ(electric.battery1.current, -15.0f + 3.0f);
    EXPECT_FLOAT_EQ(electric.battery2.current, -10.0f);
}

TEST_F(ElectricLoadsTest, OnBatteriesAloneTheClosedTiesShareTheNetwork) {
    consumer.amps[Electric::kDcBus1] = 10.0f;
    consumer.amps[Electric::kBatteryBus1] = 4.0f;
    // A screen is put in only for this distribute pass. It is deleted and its slot cleared
    // straight afterwards, so the slot does not hold a dangling pointer.
    aircraft().displays[2] = new FixedScreen();
    aircraft().ahrs()->onGround = true;
    electric.distribute(aircraft());
    delete aircraft().displays[2];
    aircraft().displays[2] = nullptr;

    ASSERT_TRUE(electric.busTie1Closed() && electric.busTie2Closed());
    // The ground closes both ties, so DC bus 1's 5 A and the screen's 4 A on DC bus 2 are pooled,
    // which is 4.5 A per battery. Battery 1 also feeds battery bus 1's 2 A alone, giving 6.5 A.
    const float each = (5.0f + 4.0f) / 2.0f;
    EXPECT_FLOAT_EQ(electric.battery1.current, each + 2.0f);
    EXPECT_FLOAT_EQ(electric.battery2.current, each);
    EXPECT_FLOAT_EQ(electric.buses[Electric::kDcBus2].load, 4.0f) << "screens draw too";
}

TEST_F(ElectricLoadsTest, GroundPowerCarriesTheNetworkAndNoSourceIsGivenTheLoad) {
    online({&electric.gpu, &electric.generator1});
    electric.battery1.charge = 40.0f;
    consumer.amps[Electric::kDcBus1] = 30.0f;
    consumer.amps[Electric::kBatteryBus2] = 2.0f;
    distributeInFlight();

    // Ground power carries the buses, so the running generator, battery 1 and the ground power
    // unit itself are all given 0 A.
    EXPECT_FLOAT_EQ(electric.generator1.current, 0.0f);
    EXPECT_FLOAT_EQ(electric.battery1.current, 0.0f) << "no charge from ground power";
    // Only battery bus 2's own load remains on a battery: 2 A requested, which shows as 1 A.
    EXPECT_FLOAT_EQ(electric.battery2.current, 1.0f);
    EXPECT_FLOAT_EQ(electric.gpu.current, 0.0f);
}

TEST_F(ElectricLoadsTest, ADeadDcBusCarriesNoLoad) {
    // With its switch off and no tie closed in flight, DC bus 1 has no source. Its 10 A request is
    // dropped instead of being moved to side 2.
    electric.setBatterySwitch(aircraft(), 1, false);
    consumer.amps[Electric::kDcBus1] = 10.0f;
    consumer.amps[Electric::kDcBus2] = 10.0f;
    distributeInFlight();

    ASSERT_FALSE(electric.isPowered(Electric::kDcBus1));
    EXPECT_FLOAT_EQ(electric.buses[Electric::kDcBus1].load, 0.0f);
    EXPECT_FLOAT_EQ(electric.battery1.current, 0.0f);
    // Battery 2 carries only DC bus 2's halved 5 A.
    EXPECT_FLOAT_EQ(electric.battery2.current, 5.0f);
}

TEST_F(ElectricLoadsTest, TheApuKnobAndFuelValveDrawFromEssentialBus2) {
    // The first step up puts the APU knob at On, and that position draws 15 A from essential bus
    // 2.
    electric.stepApuKnobUp(aircraft().simTimeMs);
    ASSERT_EQ(electric.apu.knob, Electric::Apu::kKnobOn);
    BusLoads loads;
    // addElectricLoad adds to the loads it is given, so they are reset before each reading.
    electric.addElectricLoad(aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 15.0f);
    // Toggling the fuel shutoff brings the essential bus 2 draw down from 15 A to 10 A.
    electric.toggleApuFuelShutoff();
    loads = BusLoads();
    electric.addElectricLoad(aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 10.0f);
    // One more step up leaves essential bus 2 with no APU draw at all.
    electric.stepApuKnobUp(aircraft().simTimeMs);
    loads = BusLoads();
    electric.addElectricLoad(aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[Electric::kEssentialBus2], 0.0f);
}

// One row gives the sources, the ground flag, three switches, and whether the AC bus and both
// essential buses end up powered.
struct FeedCase {
    const char* name;
    bool generator1, generator2, apu;
    bool onGround;
    bool acPowerSwitch;
    bool essentialPowerAuto;
    bool battery1Switch;
    // Expected.
    bool acBus, essential1, essential2;
};

// clang-format off
const FeedCase kFeedCases[] = {
    // name                         G1     G2     APU    ground AC     essAuto batt1  AC bus ess1   ess2
    {"Generator1FeedsTheAcBus",     true,  false, false, false, true,  true,  true,  true,  true,  true},
    {"AcPowerSwitchOff",            true,  false, false, false, false, true,  true,  false, true,  true},
    {"Generator2ThroughBothTies",   false, true,  false, false, true,  true,  true,  true,  true,  true},
    {"ApuOnTheGroundThroughTie1",   false, false, true,  true,  true,  true,  true,  true,  true,  true},
    {"ApuInFlightThroughTie1",      false, false, true,  false, true,  true,  true,  true,  true,  true},
    {"BatteriesInFlightFeedEss",    false, false, false, false, true,  true,  false, false, false, true},
    {"BatteriesOnGroundFeedDcFirst",false, false, false, true,  true,  true,  false, false, true,  true},
    {"EssentialOnTakesEitherBus",   false, false, false, false, true,  false, true,  false, true,  true},
};
// clang-format on

class ElectricFeedTest : public ElectricLoadsTest, public testing::WithParamInterface<FeedCase> {};

// Only the sources a row names are brought online. Battery 2 keeps the switch the fixture turned
// on, and battery 1 follows the row.
TEST_P(ElectricFeedTest, AcAndEssentialBusesFollowTheirSources) {
    const FeedCase& row = GetParam();
    if (row.generator1) {
        online({&electric.generator1});
    }
    if (row.generator2) {
        online({&electric.generator2});
    }
    if (row.apu) {
        online({&electric.apu});
    }
    // The switches are set before the ground flag and the distribute pass, so a single pass sees
    // all of them together.
    setAcPowerSwitch(electric, row.acPowerSwitch);
    setEssentialPowerAuto(electric, row.essentialPowerAuto);
    electric.setBatterySwitch(aircraft(), 1, row.battery1Switch);
    // On batteries alone the ground flag decides essential bus 1: it is unpowered in flight
    // (BatteriesInFlightFeedEss) and powered on the ground (BatteriesOnGroundFeedDcFirst).
    aircraft().ahrs()->onGround = row.onGround;
    electric.distribute(aircraft());

    EXPECT_EQ(electric.isPowered(Electric::kAcBus), row.acBus);
    EXPECT_EQ(electric.isPowered(Electric::kEssentialBus1), row.essential1);
    EXPECT_EQ(electric.isPowered(Electric::kEssentialBus2), row.essential2);
}

// As in the tie table, each row's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Rules, ElectricFeedTest, testing::ValuesIn(kFeedCases),
                         [](const testing::TestParamInfo<FeedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace tavi::test

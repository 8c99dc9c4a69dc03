/*
 * Tests the aural warning unit on an airborne scenario whose electrical system is swapped for a
 * held network, so each test picks exactly which buses are powered. The fixture puts the held
 * network into the aircraft's system slot 9 and puts the scenario's own system back on teardown.
 * The tests cover which sounds may start without power, the announcements made when the two
 * channels gain or lose power, the AURAL WARN FAIL message across flight phases and an unpowered
 * EICAS, queued call-outs outliving a power loss, bus loads, volume limits, and calls made with no
 * sound manager.
 */
#include "support/AirframeScenario.h"
#include "support/PlayedNetwork.h"

#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// Channel 1 hangs on essential bus 1 and channel 2 on DC bus 2; DC bus 1, powered in most tests,
// feeds neither channel.
constexpr int kChannel1Bus = Electric::kEssentialBus1;
constexpr int kChannel2Bus = Electric::kDcBus2;

// Airborne, with the aural unit's buses in the test's hands.
class AwsTest : public testing::Test {
protected:
    AwsTest() {
        // The swap comes before enterPhase, so the phase is entered with the held network already
        // in the slot.
        real = scenario.aircraft().systems[9];
        scenario.aircraft().systems[9] = &network;
        scenario.enterPhase(kAirbornePhase);
    }
    // The destructor body runs before the members are destroyed, and network is destroyed before
    // scenario, so the slot points at the scenario's own system again before the held network goes
    // away.
    ~AwsTest() override { scenario.aircraft().systems[9] = real; }

    // Every test plays or queries sounds; a scenario without them stops here, before any
    // expectation runs.
    void SetUp() override { ASSERT_TRUE(scenario.hasSounds()); }

    Aws& aws() { return scenario.aws(); }
    bool playing(SoundId id) { return scenario.sounds().isPlaying(id); }

    AirframeScenario scenario;
    HeldNetwork network;
    System* real = nullptr;
};

// With only DC bus 1 powered, neither channel has power: unforced plays and enqueues are refused,
// a forced play still starts, and stop works without power.
TEST_F(AwsTest, WithoutPowerOnlyForcedSoundsStart) {
    network.power({Electric::kDcBus1});
    scenario.step();
    EXPECT_FALSE(aws().play(sounds::kWarningChime, false));
    EXPECT_FALSE(aws().playLooped(sounds::kWarningChime, false));
    EXPECT_FALSE(aws().enqueue(sounds::kSinkRate));
    EXPECT_FALSE(playing(sounds::kWarningChime));
    EXPECT_TRUE(aws().play(sounds::kWarningChime, true));
    EXPECT_TRUE(playing(sounds::kWarningChime));
    EXPECT_TRUE(aws().stop(sounds::kWarningChime)) << "stopping needs no power";
    EXPECT_FALSE(playing(sounds::kWarningChime));

    network.power({kChannel2Bus});
    scenario.step();
    EXPECT_TRUE(aws().play(sounds::kWarningChime, false)) << "one channel is enough";
}

struct ChannelCase {
    const char* name;
    bool before1, before2, after1, after2;
    // The announcement heard, or -1.
    SoundId heard;
};

// clang-format off
const ChannelCase kChannelCases[] = {
    {"BothComeBack",          false, false, true,  true,  sounds::kAuralUnitOk},
    {"Channel1ComesBack",     false, false, true,  false, sounds::kAuralUnitOneChannel},
    {"Channel2ComesBack",     false, false, false, true,  sounds::kAuralUnitOneChannel},
    {"Channel2Fails",         true,  true,  true,  false, sounds::kAuralUnitOne},
    {"Channel1Fails",         true,  true,  false, true,  sounds::kAuralUnitOne},
    {"BothFailUnheard",       true,  true,  false, false, -1},
    {"SecondChannelComesBack",true,  false, true,  true,  -1},
    {"LastChannelFails",      true,  false, false, false, -1},
};
// clang-format on

class AwsChannelTest : public AwsTest, public testing::WithParamInterface<ChannelCase> {};

TEST_P(AwsChannelTest, PowerChangesAreAnnounced) {
    const ChannelCase& row = GetParam();
    // DC bus 1 is always on, so a row with both channels off still has a live network.
    auto buses = [](bool channel1, bool channel2) {
        std::vector<int> powered = {Electric::kDcBus1};
        if (channel1) {
            powered.push_back(kChannel1Bus);
        }
        if (channel2) {
            powered.push_back(kChannel2Bus);
        }
        return powered;
    };
    auto power = [&](const std::vector<int>& powered) {
        // Clearing the network first ensures that no bus from the earlier state stays powered.
        network.power({});
        for (int bus : powered) {
            network.buses[static_cast<std::size_t>(bus)].powered = true;
        }
    };
    power(buses(row.before1, row.before2));
    scenario.step(2);
    // Any announcement from the starting state is silenced, so only the sound caused by the change
    // is left playing.
    for (SoundId id : {sounds::kAuralUnitOk, sounds::kAuralUnitOneChannel, sounds::kAuralUnitOne}) {
        scenario.sounds().stop(id);
    }
    power(buses(row.after1, row.after2));
    scenario.step();
    for (SoundId id : {sounds::kAuralUnitOk, sounds::kAuralUnitOneChannel, sounds::kAuralUnitOne}) {
        EXPECT_EQ(playing(id), id == row.heard) << id;
    }
}

// Each instance takes its row's name, for example
// Announcements/AwsChannelTest.PowerChangesAreAnnounced/Channel1Fails.
INSTANTIATE_TEST_SUITE_P(Announcements, AwsChannelTest, testing::ValuesIn(kChannelCases),
                         [](const testing::TestParamInfo<ChannelCase>& info) {
                             return std::string(info.param.name);
                         });

// The message stands while both channel buses are dead, latches a caution, is hidden in the
// landing phase, returns on going airborne again, and clears once channel 2 has power.
TEST_F(AwsTest, AuralWarnFailStandsWhileBothChannelsAreDeadOutsideTakeOffAndLanding) {
    network.power({Electric::kDcBus1, kChannel1Bus});
    scenario.step(2);
    EXPECT_FALSE(scenario.shows("AURAL WARN FAIL"));
    network.power({Electric::kDcBus1});
    scenario.step();
    EXPECT_TRUE(scenario.shows("AURAL WARN FAIL"));
    EXPECT_TRUE(scenario.eicas().cautionLatched());
    scenario.enterPhase(kLandingPhase);
    EXPECT_FALSE(scenario.shows("AURAL WARN FAIL"));
    scenario.enterPhase(kAirbornePhase);
    EXPECT_TRUE(scenario.shows("AURAL WARN FAIL"));
    network.power({Electric::kDcBus1, kChannel2Bus});
    scenario.step();
    EXPECT_FALSE(scenario.shows("AURAL WARN FAIL"));
}

TEST_F(AwsTest, TheFailureIsPostedWhenTheEicasUnitComesBack) {
    network.power({Electric::kDcBus1, kChannel1Bus});
    scenario.step(2);
    // With nothing powered, the EICAS unit itself goes dark.
    network.power({});
    scenario.step(2);
    ASSERT_TRUE(scenario.eicas().unpowered());
    EXPECT_FALSE(scenario.shows("AURAL WARN FAIL")) << "the dark unit dropped it";
    // Essential bus 2 feeds neither channel, so the EICAS returns with both channels still dead
    // and the failure is posted again.
    network.power({Electric::kEssentialBus2});
    scenario.step();
    EXPECT_TRUE(scenario.shows("AURAL WARN FAIL"));
}

// The first call-out plays at once and the second waits in the queue. After power is cut, the
// playing one ends within the second run, and the queued one then starts.
TEST_F(AwsTest, AQueuedCallOutFinishesAndTheNextStartsAfterThePowerFails) {
    network.power({kChannel1Bus});
    scenario.step();
    EXPECT_TRUE(aws().enqueue(sounds::kSinkRate));
    EXPECT_TRUE(aws().enqueue(sounds::kTerrainTerrain));
    EXPECT_FALSE(aws().enqueue(sounds::kTerrainTerrain)) << "a call-out waits in the queue once";
    EXPECT_TRUE(playing(sounds::kSinkRate));
    EXPECT_TRUE(aws().isQueued(sounds::kTerrainTerrain));
    network.power({});
    scenario.run(1.0);
    EXPECT_FALSE(playing(sounds::kSinkRate));
    EXPECT_TRUE(playing(sounds::kTerrainTerrain));
    // Dequeuing with true also stops a call-out that is already playing.
    aws().dequeue(sounds::kTerrainTerrain, true);
    EXPECT_FALSE(playing(sounds::kTerrainTerrain));
}

// A powered channel draws 5 A from its own bus, and an unpowered channel draws nothing.
TEST_F(AwsTest, EachPoweredChannelDrawsFromItsBus) {
    network.power({kChannel1Bus});
    scenario.step();
    BusLoads loads;
    aws().addElectricLoad(scenario.aircraft(), loads);
    EXPECT_FLOAT_EQ(loads[kChannel1Bus], 5.0f);
    EXPECT_FLOAT_EQ(loads[kChannel2Bus], 0.0f);
}

// Volumes are clamped to the range -10000 to 0: 500 reads 0 and -20000 reads -10000.
TEST_F(AwsTest, VolumesAreClampedAndAbsentSoundsReadZero) {
    aws().setVolume(sounds::kBatteriesOn, 500);
    EXPECT_EQ(aws().volume(sounds::kBatteriesOn), 0);
    aws().setVolume(sounds::kBatteriesOn, -20000);
    EXPECT_EQ(aws().volume(sounds::kBatteriesOn), -10000);
    EXPECT_EQ(aws().volume(sounds::kMinimums), 0) << "not loaded";
    scenario.sounds().setVolume(-700);
    EXPECT_EQ(aws().masterVolume(), -700);
}

// Once the sound manager is reset, every query answers false or zero, and a whole frame still
// steps.
TEST_F(AwsTest, WithoutASoundManagerEveryOperationAnswersFalseOrZero) {
    network.power({kChannel1Bus, kChannel2Bus});
    scenario.step();
    scenario.aircraft().soundManager.reset();
    EXPECT_FALSE(aws().play(sounds::kWarningChime, true));
    EXPECT_FALSE(aws().enqueue(sounds::kSinkRate));
    EXPECT_FALSE(aws().stop(sounds::kWarningChime));
    EXPECT_FALSE(aws().isPlaying(sounds::kWarningChime));
    EXPECT_FALSE(aws().isQueued(sounds::kSinkRate));
    EXPECT_EQ(aws().masterVolume(), 0);
    scenario.step();
    SUCCEED() << "a frame without sounds runs";
}

} // namespace
} // namespace tavi::test

// The TCAS advisories: encounters through the stand-in simulator's traffic, and the threat
// tests, the choice of the resolution advisory and the call-outs on the running system.
#include "support/TcasBench.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tavi::test {
namespace {

using namespace sounds;

// The intruder's traffic id. It is also the key for record() and for the TA and RA set lookups.
constexpr uint32_t kIntruder = 7;

// The own aircraft flies level; an intruder comes head-on 800 ft above at 480 kt and, 2 nm
// out, dives at 4000 fpm through the own altitude. The crew flies every resolution advisory:
// the vertical speed of a corrective one, level flight under a preventive one.
class TcasEncounterTest : public testing::Test {
protected:
    // Every encounter compares the call-outs heard, so a bench without sounds stops the test in
    // SetUp.
    void SetUp() override { ASSERT_TRUE(bench.hasSounds()); }

    // Own heading north with no ground speed. The intruder goes in as the fixture comment
    // describes: 8 nm ahead, 800 ft above, heading 180 at 480 kt, level. Its vertical speed of 0
    // is what scan() checks before starting the dive.
    void start(double ownAltitude) {
        bench.setOwnTrueHeading(0.0);
        bench.setOwnGroundSpeed(0.0);
        bench.setOwnAltitude(ownAltitude, 4000.0);
        bench.traffic().set(bench.intruder(kIntruder, 8.0, 0.0, 800.0, 180.0, 480.0, 0.0));
    }

    // Scans until the condition holds; false when it never does within the encounter.
    bool scanUntil(const std::function<bool()>& condition) {
        // Bounded at 120 scans, so an encounter that never reaches the condition returns false
        // rather than looping forever.
        for (int i = 0; i < 120; ++i) {
            scan();
            if (condition()) {
                return true;
            }
        }
        return false;
    }

    void scan() {
        bench.scan();
        const std::vector<SoundId> callouts = bench.takeCallouts();
        // Call-outs build up in order across scans, so tests can compare the whole sequence heard
        // since start.
        heard.insert(heard.end(), callouts.begin(), callouts.end());
        sim::TrafficObject* intruder = bench.traffic().find(kIntruder);
        // The dive starts once only. It needs the intruder still level and its TCAS record present
        // with a range under 2 nm. After the first scan that sets -4000 fpm, the zero check fails.
        if (intruder && intruder->verticalSpeed == 0.0 && record() && record()->range < 2.0) {
            intruder->verticalSpeed = -4000.0;
        }
        // The crew model: while any RA is active, the own vertical speed is set to the corrective
        // kind's target, or to 0 for a preventive one. Once the RA set empties, the last value
        // stays.
        if (!tcas().raSet().empty()) {
            const TcasAdvisoryKind& kind =
                tcas().advisoryKinds[static_cast<std::size_t>(tcas().raKind)];
            // The kind is looked up through raKind as an index into advisoryKinds.
            bench.setOwnVerticalSpeed(kind.corrective ? kind.targetVerticalSpeed : 0.0);
        }
    }

    Tcas& tcas() { return bench.tcas(); }
    const TcasTraffic* record() { return bench.record(kIntruder); }
    bool underTa() { return tcas().taSet().contains(kIntruder); }
    bool underRa() { return tcas().raSet().contains(kIntruder); }

    TcasBench bench;
    std::vector<SoundId> heard;
};

TEST_F(TcasEncounterTest, TrafficThenClimbThenAdjustThenClearOfConflict) {
    start(10000.0);
    // The TA comes first, and it must come with a single Traffic call-out.
    ASSERT_TRUE(scanUntil([&] { return underTa(); }));
    EXPECT_EQ(heard, std::vector<SoundId>{kTcasTraffic});
    EXPECT_EQ(record()->threatLevel, kTcasTrafficAdvisory);
    // Tau had to stay under the TA threshold for the whole 2.5 s confirmation before the TA was
    // set, so it is at least 2.5 below 45 by then.
    EXPECT_LE(record()->tau, 45.0 - 2.5) << "the TA test held for 2.5 s first";
    EXPECT_EQ(tcas().sensitivityLevel(), 6);

    ASSERT_TRUE(scanUntil([&] { return underRa(); }));
    EXPECT_EQ(heard.back(), kTcasClimb);
    EXPECT_EQ(tcas().raKind, kRaClimb);
    EXPECT_TRUE(tcas().raAnnounced());
    EXPECT_EQ(record()->threatLevel, kTcasResolutionAdvisory);
    EXPECT_TRUE(tcas().taSet().empty()) << "the TA turned into the RA";
    // Kept so that the later change can be checked against the minimum time since the start of the
    // RA.
    const uint32_t raStart = tcas().raStart;

    // The first change of advisory comes no earlier than 9000 ms after raStart. It must be the
    // preventive Don't Descend 2000, announced as Adjust Vertical Speed.
    ASSERT_TRUE(scanUntil([&] { return tcas().raKind != kRaClimb; }));
    EXPECT_EQ(tcas().raKind, kRaDontDescend2000)
        << "clear of the threat in altitude: the weakest advisory that still keeps ALIM";
    EXPECT_EQ(heard.back(), kTcasAdjustVerticalSpeed);
    EXPECT_FALSE(tcas().raAnnounced());
    EXPECT_GE(bench.now() - raStart, 9000u);
    // By then the own aircraft is more than the level 6 ALIM of 400 ft above the intruder.
    EXPECT_GT(bench.tcas().ownAltitude() - record()->altitude, 400.0);

    // Clear of Conflict ends the call-out sequence. The intruder drops back to a traffic advisory
    // while raKind keeps its last value.
    ASSERT_TRUE(scanUntil([&] { return tcas().raSet().empty(); }));
    EXPECT_EQ(heard, (std::vector<SoundId>{kTcasTraffic, kTcasClimb, kTcasAdjustVerticalSpeed,
                                           kTcasClearOfConflict}));
    EXPECT_EQ(record()->threatLevel, kTcasTrafficAdvisory) << "still near, as traffic";
    EXPECT_EQ(tcas().raKind, kRaDontDescend2000) << "the kind stays after the advisory";
}

TEST_F(TcasEncounterTest, TheLevelHoldsWhileTheAdvisoryLasts) {
    // At 4950 ft the sensitivity level is 4. The RA's climb carries the aircraft past 5000 ft.
    start(4950.0);
    ASSERT_TRUE(scanUntil([&] { return underRa(); }));
    EXPECT_EQ(tcas().sensitivityLevel(), 4);
    ASSERT_TRUE(scanUntil([&] { return tcas().ownAltitude() > 5100.0; }));
    ASSERT_TRUE(underRa());
    // The level stays frozen while the RA lasts, even above 5000 ft.
    EXPECT_EQ(tcas().sensitivityLevel(), 4) << "climbing through 5000 ft";
    ASSERT_TRUE(scanUntil([&] { return tcas().raSet().empty(); }));
    // One step after the RA ends, the level catches up to 5.
    bench.step();
    EXPECT_EQ(tcas().sensitivityLevel(), 5);
}

struct TaOnlyCase {
    // Used as the test name suffix.
    const char* name;
    // Mutates the bench to make TCAS fall back to TA only.
    std::function<void(TcasBench&)> select;
};

class TcasTaOnlyTest : public TcasEncounterTest, public testing::WithParamInterface<TaOnlyCase> {};

// Selected by the crew, or below 1000 ft above the ground, TA only ends the advisory under way
// without a call-out and gives no new one; the threat stays a traffic advisory.
TEST_P(TcasTaOnlyTest, EndsTheAdvisoryUnderWayAndKeepsTheTrafficAdvisory) {
    start(10000.0);
    ASSERT_TRUE(scanUntil([&] { return underRa(); }));
    heard.clear();
    // The change must take effect within one step: level 2 right away, not after a scan.
    GetParam().select(bench);
    bench.step();
    EXPECT_EQ(tcas().sensitivityLevel(), 2) << "at once";
    EXPECT_TRUE(tcas().taOnly());
    // Over 8 scans the intruder stays a TA, no RA comes back and nothing is announced, not even
    // Clear of Conflict.
    for (int i = 0; i < 8; ++i) {
        scan();
        EXPECT_FALSE(underRa());
        EXPECT_TRUE(underTa());
    }
    EXPECT_TRUE(heard.empty()) << testing::PrintToString(heard);
}

INSTANTIATE_TEST_SUITE_P(Selections, TcasTaOnlyTest,
                         testing::Values(TaOnlyCase{"Selected",
                                                    [](TcasBench&) {
                                                        // Sets the global transponder mode; the bench
                                                        // argument is not used.
                                                        TransponderMode = kTransponderTaOnly;
                                                    }},
                                         TaOnlyCase{"NearTheGround",
                                                    [](TcasBench& b) {
                                                        // 990 ft is just under the 1000 ft above ground
                                                        // below which TA only applies.
                                                        b.radAlt->radioAltitude = 990.0f;
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InterruptionCase {
    const char* name;
    // Mutates the bench so that TCAS stops working while an RA is under way.
    std::function<void(TcasBench&)> interrupt;
};

class TcasInterruptionTest : public TcasEncounterTest,
                             public testing::WithParamInterface<InterruptionCase> {};

TEST_P(TcasInterruptionTest, EndsTheAdvisoriesWithoutACallout) {
    start(10000.0);
    ASSERT_TRUE(scanUntil([&] { return underRa(); }));
    heard.clear();
    GetParam().interrupt(bench);
    // Three scans give the interruption time to clear both advisory sets. They must empty with no
    // call-out.
    for (int i = 0; i < 3; ++i) {
        scan();
    }
    EXPECT_TRUE(tcas().raSet().empty());
    EXPECT_TRUE(tcas().taSet().empty());
    EXPECT_TRUE(heard.empty()) << testing::PrintToString(heard);
}

const InterruptionCase kInterruptionCases[] = {
    {"Standby",
     [](TcasBench&) {
         TransponderMode = kTransponderStandby;
     }},
    {"AcBusLost",
     [](TcasBench& b) {
         // Passes the indices 0 to 8 to the network's power call.
         b.bench.network.power({0, 1, 2, 3, 4, 5, 6, 7, 8});
     }},
};

INSTANTIATE_TEST_SUITE_P(Interruptions, TcasInterruptionTest, testing::ValuesIn(kInterruptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcasEncounterTest, SelfTestShowsFourTargetsUntilTheNextScanAfterIt) {
    start(10000.0);
    ASSERT_TRUE(scanUntil([&] { return underTa(); }));
    // Started while a real TA is active, so the test can check that the advisories survive the
    // self test.
    tcas().startSelfTest(bench.aircraft());
    scan();
    ASSERT_EQ(tcas().trafficCount, 4u);
    // The four self-test targets, in slot order. Each shows a different threat level, two above
    // and two below the own aircraft.
    const struct {
        uint32_t id;
        int32_t relativeAltitudeHundreds;
        double verticalSpeed;
        int32_t threatLevel;
    } targets[] = {{1, 10, 0.0, kTcasOtherTraffic},
                   {2, 2, -600.0, kTcasProximate},
                   {3, -2, 600.0, kTcasTrafficAdvisory},
                   {4, -10, 0.0, kTcasResolutionAdvisory}};
    for (std::size_t slot = 0; slot < 4; ++slot) {
        const TcasTraffic& target = tcas().traffic[slot];
        EXPECT_EQ(target.id, targets[slot].id);
        EXPECT_EQ(target.relativeAltitudeHundreds, targets[slot].relativeAltitudeHundreds);
        // altitudeHundreds is absolute: 10000 ft own altitude is 100 hundreds, so slot 2 reads 100
        // + 2 = 102, that is 10200 ft.
        EXPECT_EQ(target.altitudeHundreds, 100 + targets[slot].relativeAltitudeHundreds);
        EXPECT_EQ(target.verticalSpeed, targets[slot].verticalSpeed);
        EXPECT_EQ(target.threatLevel, targets[slot].threatLevel);
        EXPECT_FALSE(target.ignored);
    }
    EXPECT_TRUE(underTa()) << "the advisories stay as they were";
    // The self test adds no call-out.
    EXPECT_TRUE(heard == std::vector<SoundId>{kTcasTraffic});

    // The test targets stay in the table on every step while the self test runs.
    while (tcas().selfTest()) {
        ASSERT_EQ(tcas().trafficCount, 4u);
        bench.step();
    }
    // The first scan after the self test replaces the test targets with real traffic, which here
    // is only the intruder.
    bench.scan();
    EXPECT_EQ(tcas().trafficCount, 1u);
    EXPECT_EQ(tcas().traffic[0].id, kIntruder);
}

TEST_F(TcasEncounterTest, AnObjectInAnotherObjectsSlotStartsItsOwnConfirmation) {
    start(10000.0);
    ASSERT_TRUE(scanUntil([&] { return underTa(); }));
    ASSERT_EQ(tcas().traffic[0].id, kIntruder);

    // The newcomer copies the intruder's state under id 8. Replacing the object keeps the geometry
    // the same, so it lands in slot 0.
    sim::TrafficObject newcomer = *bench.traffic().find(kIntruder);
    newcomer.id = 8;
    bench.traffic().remove(kIntruder);
    bench.traffic().set(newcomer);
    scan();
    ASSERT_EQ(tcas().traffic[0].id, 8u);
    // A new id in the slot resets the record: threat level back to other traffic, conditionSince
    // set to the current time, and the TA dropped.
    EXPECT_EQ(tcas().traffic[0].threatLevel, kTcasOtherTraffic);
    EXPECT_EQ(tcas().traffic[0].conditionSince, bench.now());
    EXPECT_TRUE(tcas().taSet().empty());

    ASSERT_TRUE(scanUntil([&] { return !tcas().taSet().empty(); }));
    // The newcomer goes through its own confirmation of more than 2500 ms, and its TA brings a
    // second Traffic call-out.
    EXPECT_GT(bench.now() - tcas().traffic[0].conditionSince, 2500u);
    EXPECT_EQ(heard, (std::vector<SoundId>{kTcasTraffic, kTcasTraffic}));
}

// ---- Threat tests ----

struct ThreatCase {
    // Used as the test name suffix.
    const char* name;
    // true tests Tcas::isResolutionAdvisory, false tests Tcas::isTrafficAdvisory.
    bool resolution;
    int32_t level;
    double tau;
    double range;
    double verticalTau;
    double predictedSeparation;
    // Whether the target already holds that advisory, which widens the thresholds.
    bool held;
    // The expected result.
    bool threat;
};

// Boundary rows for both tests. At level 5 the RA tau threshold of 25 passes and 25.5 fails; held,
// it becomes 30. A range of 0.55 still passes at tau 25.5, and held the range test allows 0.75 but
// not 0.76, even with negative tau. Separation limits ignore the sign: 600 passes and 601 fails,
// held 700 and 701. Level 2 never gives an RA. A TA within range still fails when tau is negative.
const ThreatCase kThreatCases[] = {
    {"RaLevel5AtTau25", true, 5, 25.0, 3.0, 20.0, 2000.0, false, true},
    {"RaLevel5AtTau25_5", true, 5, 25.5, 3.0, 20.0, 2000.0, false, false},
    {"RaLevel5WithinDmod", true, 5, 25.5, 0.55, 20.0, 2000.0, false, true},
    {"RaLevel5HeldAtTau29_9", true, 5, 29.9, 3.0, 20.0, 2000.0, true, true},
    {"RaLevel5HeldAtTau30_1", true, 5, 30.1, 3.0, 20.0, 2000.0, true, false},
    {"RaLevel5HeldWithinDmodMargin", true, 5, -5.0, 0.75, 20.0, 2000.0, true, true},
    {"RaLevel5HeldBeyondDmodMargin", true, 5, -5.0, 0.76, 20.0, 2000.0, true, false},
    // The RA altitude threshold lies beyond ALIM (350 ft at level 5).
    {"RaLevel5Separation404", true, 5, 20.0, 3.0, -1.0, 404.0, false, true},
    {"RaLevel5Separation600", true, 5, 20.0, 3.0, -1.0, 600.0, false, true},
    {"RaLevel5Separation601", true, 5, 20.0, 3.0, -1.0, -601.0, false, false},
    {"RaLevel5HeldSeparation700", true, 5, 20.0, 3.0, -1.0, -700.0, true, true},
    {"RaLevel5HeldSeparation701", true, 5, 20.0, 3.0, -1.0, 701.0, true, false},
    {"RaLevel3Separation600", true, 3, 10.0, 3.0, -1.0, -600.0, false, true},
    {"RaLevel6Separation601", true, 6, 20.0, 3.0, -1.0, 601.0, false, false},
    {"RaLevel7Separation700", true, 7, 20.0, 3.0, -1.0, 700.0, false, true},
    {"RaLevel7Separation701", true, 7, 20.0, 3.0, -1.0, -701.0, false, false},
    {"RaLevel8Separation800", true, 8, 20.0, 3.0, -1.0, -800.0, false, true},
    {"RaLevel8Separation801", true, 8, 20.0, 3.0, -1.0, 801.0, false, false},
    {"RaLevel5VerticalTauBeyond", true, 5, 20.0, 3.0, 25.5, 2000.0, false, false},
    {"RaLevel2New", true, 2, 1.0, 0.1, 1.0, 0.0, false, false},
    {"RaLevel2Held", true, 2, 5.0, 0.1, 1.0, 0.0, true, false},
    {"TaLevel2AtTau20", false, 2, 20.0, 3.0, 10.0, 2000.0, false, true},
    {"TaLevel2AtTau20_1", false, 2, 20.1, 1.0, 10.0, 2000.0, false, false},
    {"TaLevel2WithinDmod", false, 2, 60.0, 0.3, 50.0, 850.0, false, true},
    {"TaLevel2WithinDmodOpening", false, 2, -3.0, 0.3, 50.0, 850.0, false, false},
    {"RaLevel5WithinDmodNotClosing", true, 5, -1.0, 0.2, 0.0, 0.0, false, false},
    {"TaLevel7Separation851", false, 7, 20.0, 3.0, -1.0, 851.0, false, false},
    {"TaLevel7HeldSeparation950", false, 7, 20.0, 3.0, -1.0, -950.0, true, true},
    {"TaLevel8Separation1200", false, 8, 20.0, 3.0, -1.0, 1200.0, false, true},
    {"TaLevel8Separation1201", false, 8, 20.0, 3.0, -1.0, 1201.0, false, false},
};

class TcasThreatTest : public testing::TestWithParam<ThreatCase> {};

TEST_P(TcasThreatTest, BothTestsHoldWithinTheLevelsThresholds) {
    const ThreatCase& row = GetParam();
    // Both tests share one signature, so a single pointer picks the one the row names.
    const auto test = row.resolution ? Tcas::isResolutionAdvisory : Tcas::isTrafficAdvisory;
    EXPECT_EQ(
        test(row.level, row.tau, row.range, row.verticalTau, row.predictedSeparation, row.held),
        row.threat);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, TcasThreatTest, testing::ValuesIn(kThreatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The advisory logic on the running system, between frames ----

// The own aircraft at 10000 ft, 4000 ft above the ground, level 6 (ALIM 400 ft). Threats are
// written into the traffic table as a scan would leave them; the test calls the TCAS itself.
class TcasLogicTest : public testing::Test {
protected:
    // Sets 10000 ft with 4000 ft above the ground and steps once, so SetUp finds level 6 and an
    // empty traffic table.
    TcasLogicTest() {
        bench.setOwnAltitude(10000.0, 4000.0);
        bench.step();
    }

    void SetUp() override {
        ASSERT_TRUE(bench.hasSounds());
        ASSERT_EQ(tcas().sensitivityLevel(), 6);
        ASSERT_EQ(tcas().trafficCount, 0u);
    }

    Tcas& tcas() { return bench.tcas(); }

    // A threat at a height above the own aircraft (ft) with its vertical speed, tau (s) and
    // range (nm), with the vertical geometry a scan gives it against the own vertical speed.
    uint32_t threat(uint32_t slot, double height, double verticalSpeed, double tau,
                    double range = 2.0) {
        TcasTraffic& record = tcas().traffic[slot];
        // The record is cleared first, so fields left from an earlier call or from a scan, such as
        // conditionSince and threatLevel, start from their defaults.
        record = TcasTraffic{};
        record.id = 100 + slot;
        record.altitude = tcas().ownAltitude() + height;
        record.verticalSpeed = verticalSpeed;
        record.tau = tau;
        record.range = range;
        // Closure is own minus threat vertical speed in fpm, so vertical tau is in seconds.
        // Example: own 1500, threat level 500 ft below, tau 20. Closure is 1500, vertical tau is
        // -500 / 1500 * 60 = -20, and the predicted separation is -500 - 1500 * 20 / 60 = -1000.
        const double closure = tcas().ownVerticalSpeed - verticalSpeed;
        // A threat at the own altitude gets vertical tau 0.
        record.verticalTau = height == 0.0 ? 0.0 : height / closure * 60.0;
        // With no closure the separation stays the current height.
        record.predictedSeparation = closure == 0.0 ? height : height - closure * tau / 60.0;
        // The count grows to cover the slot written but never shrinks.
        tcas().trafficCount = std::max(tcas().trafficCount, slot + 1);
        // The id-to-slot entries are what the RA selection methods receive as their threat set.
        threats.emplace(record.id, slot);
        return record.id;
    }

    // An advisory of the kind under way since `since`, last changed then.
    void advisoryUnderWay(int32_t kind, uint32_t since, double separation) {
        tcas().raKind = kind;
        tcas().raStart = since;
        tcas().raLastChange = since;
        tcas().advisoryKinds[static_cast<std::size_t>(kind)].minimumSeparation = separation;
    }

    TcasBench bench;
    Tcas::TargetSet threats;
};

TEST_F(TcasLogicTest, AThreatIsConfirmedAfterMoreThan2500Ms) {
    const uint32_t id = threat(0, 0.0, 0.0, 20.0);
    // The first evaluation only records when the condition began.
    tcas().evaluateAdvisories(10000);
    EXPECT_EQ(tcas().traffic[0].conditionSince, 10000u);
    tcas().evaluateAdvisories(12500);
    // At exactly 2500 ms nothing is confirmed, and the threat level stays other traffic.
    EXPECT_TRUE(tcas().raSet().empty()) << "exactly 2500 ms";
    EXPECT_EQ(tcas().traffic[0].threatLevel, kTcasOtherTraffic);
    // One millisecond more confirms. Tau 20 at the own altitude goes straight to an RA at level 6,
    // without a TA first.
    tcas().evaluateAdvisories(12501);
    EXPECT_TRUE(tcas().raSet().contains(id));
    EXPECT_EQ(tcas().traffic[0].threatLevel, kTcasResolutionAdvisory);
}

TEST_F(TcasLogicTest, TimeUnderTheTrafficTestCountsForTheResolutionTest) {
    const uint32_t id = threat(0, 0.0, 0.0, 40.0);
    tcas().evaluateAdvisories(10000);
    // 3000 ms after the condition began, tau 40 gives a TA only.
    tcas().evaluateAdvisories(13000);
    ASSERT_TRUE(tcas().taSet().contains(id));
    // Tau 29 meets the RA test. Time already spent under the TA counts, so no new 2500 ms wait
    // applies, and the TA set empties.
    tcas().traffic[0].tau = 29.0;
    tcas().evaluateAdvisories(14000);
    EXPECT_TRUE(tcas().raSet().contains(id)) << "at once";
    EXPECT_TRUE(tcas().taSet().empty());

    tcas().traffic[0].tau = 100.0;
    tcas().traffic[0].range = 7.0;
    // Tau 100 at 7 nm fails both tests: the RA ends, conditionSince goes back to 0, and the target
    // is other traffic.
    tcas().evaluateAdvisories(15000);
    EXPECT_TRUE(tcas().raSet().empty());
    EXPECT_EQ(tcas().traffic[0].conditionSince, 0u);
    EXPECT_EQ(tcas().traffic[0].threatLevel, kTcasOtherTraffic) << "beyond 6 nm";
}

TEST_F(TcasLogicTest, NoAdvisoryWithin50FtOfTheGround) {
    threat(0, 0.0, 0.0, 20.0, 1.0);
    // At 50 ft above the ground neither advisory is confirmed, even 10 s later, and the threat
    // shows only as proximate.
    tcas().ownRadioAltitude = 50.0;
    tcas().evaluateAdvisories(10000);
    tcas().evaluateAdvisories(20000);
    EXPECT_TRUE(tcas().raSet().empty());
    EXPECT_TRUE(tcas().taSet().empty());
    EXPECT_EQ(tcas().traffic[0].threatLevel, kTcasProximate);
}

struct SenseCase {
    const char* name;
    // The radio altitude that decides whether a downward sense is allowed.
    double radioAltitude;
    RaSense sense;
};

class TcasSenseTest : public TcasLogicTest, public testing::WithParamInterface<SenseCase> {};

// A level threat 100 ft above: passing under it keeps ALIM, climbing through it does not.
TEST_P(TcasSenseTest, ADescendNeedsMoreThan1100FtAboveTheGround) {
    // Level threat 100 ft above at the own altitude: a descent passes under it, while a climb
    // would have to pass through it.
    threat(0, 100.0, 0.0, 20.0);
    tcas().ownRadioAltitude = GetParam().radioAltitude;
    // Above 1100 ft the sense is down; at exactly 1100 ft it falls back to up.
    EXPECT_EQ(tcas().chooseRaSense(threats), GetParam().sense);
}

INSTANTIATE_TEST_SUITE_P(RadioAltitudes, TcasSenseTest,
                         testing::Values(SenseCase{"Above1100Ft", 1101.0, kRaDown},
                                         SenseCase{"At1100Ft", 1100.0, kRaUp}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TcasLogicTest, ThreatsAboveAndBelowGiveLevelOff) {
    // Two level threats 350 ft above and below: neither sense gets away from both, so the sense is
    // level.
    threat(0, 350.0, 0.0, 20.0);
    threat(1, -350.0, 0.0, 20.0);
    EXPECT_EQ(tcas().chooseRaSense(threats), kRaLevel);

    tcas().evaluateAdvisories(10000);
    // Both threats are confirmed together 2600 ms after the first evaluation. raStart is the
    // confirming time, and Level Off is announced as Monitor Vertical Speed.
    tcas().evaluateAdvisories(12600);
    EXPECT_EQ(tcas().raSet().size(), 2u);
    EXPECT_EQ(tcas().raKind, kRaLevelOff);
    EXPECT_EQ(tcas().raStart, 12600u);
    EXPECT_EQ(bench.takeCallouts(), std::vector<SoundId>{kTcasMonitorVerticalSpeed});
}

TEST_F(TcasLogicTest, Climbing1000FpmAtTheStartGivesMaintainClimb) {
    // 1000 fpm already climbing counts as maintaining: the boundary is inclusive, and 999 gives a
    // plain climb.
    for (const auto& [verticalSpeed, kind] :
         {std::pair{1000.0, kRaMaintainClimb}, std::pair{999.0, kRaClimb}}) {
        tcas().ownVerticalSpeed = verticalSpeed;
        // The threat set is emptied so that each pass holds exactly the one threat just written.
        threats.clear();
        threat(0, -300.0, 0.0, 20.0);
        EXPECT_EQ(tcas().chooseInitialRa(threats, kRaUp, 5000), kind) << verticalSpeed;
    }
}

TEST_F(TcasLogicTest, CandidatesWithoutSeparationGiveClimb) {
    // A threat at the own altitude whose tau is negative, so it is opening.
    threat(0, 0.0, 0.0, -1.0);
    // With no candidates, or none that is a climb, the selection still gives a climb.
    EXPECT_EQ(tcas().selectRaKind(threats, {}, 5.0), kRaClimb);
    EXPECT_EQ(tcas().selectRaKind(threats, {kRaDescend, kRaLevelOff}, 5.0), kRaClimb)
        << "an opening threat at the own altitude";
}

// A climb whose threat, 500 ft below, has passed: from 9 s after its start, and 5 s after a
// change, it becomes do not descend.
TEST_F(TcasLogicTest, AdvisoriesChangeOnlyAfter9SAndThenEvery5S) {
    // A threat 500 ft below that has already passed, with a negative tau at 0.5 nm.
    threat(0, -500.0, 0.0, -2.0, 0.5);
    advisoryUnderWay(kRaClimb, 20000, 800.0);
    // raStart at 20000: 8999 ms later nothing changes, and at exactly 9000 ms the climb becomes
    // Don't Descend. raLastChange moves to that time.
    EXPECT_EQ(tcas().updateRa(threats, 28999), kRaClimb);
    EXPECT_EQ(tcas().updateRa(threats, 29000), kRaDontDescend);
    EXPECT_EQ(tcas().raLastChange, 29000u);

    // The start is long past, so only the 5 s since the last change at 30000 limits the change:
    // 34999 keeps the climb and 35000 changes it.
    advisoryUnderWay(kRaClimb, 0, 800.0);
    tcas().raLastChange = 30000;
    EXPECT_EQ(tcas().updateRa(threats, 34999), kRaClimb);
    EXPECT_EQ(tcas().updateRa(threats, 35000), kRaDontDescend);
}

TEST_F(TcasLogicTest, AClimbWhoseThreatsAllPassedBecomesDoNotDescend) {
    const uint32_t id = threat(0, -350.0, 0.0, 20.0);
    tcas().evaluateAdvisories(10000);
    // A threat 350 ft below, confirmed at 12600 as a climb.
    tcas().evaluateAdvisories(12600);
    ASSERT_TRUE(tcas().raSet().contains(id));
    ASSERT_EQ(tcas().raKind, kRaClimb);
    EXPECT_EQ(bench.takeCallouts(), std::vector<SoundId>{kTcasClimb});
    // Clears the Climb call-out, so only the change call-out is left to read.
    bench.silence();

    TcasTraffic& passed = tcas().traffic[0];
    passed.tau = -2.0;
    passed.range = 0.5;
    passed.altitude = tcas().ownAltitude() - 450.0;
    passed.predictedSeparation = -450.0;
    // 21600 is exactly 9000 ms after the climb began. The passed threat stays in the RA set under
    // the weaker advisory, announced as Adjust Vertical Speed.
    tcas().evaluateAdvisories(21600);
    EXPECT_TRUE(tcas().raSet().contains(id));
    EXPECT_EQ(tcas().raKind, kRaDontDescend);
    EXPECT_EQ(bench.takeCallouts(), std::vector<SoundId>{kTcasAdjustVerticalSpeed});
}

struct ReversalCase {
    const char* name;
    // Threat height relative to the own aircraft, ft; negative is below.
    double threatHeight;
    int32_t kind;
};

class TcasReversalTest : public TcasLogicTest, public testing::WithParamInterface<ReversalCase> {};

// Climbing at 1500 fpm under a climb advisory, with a threat below climbing faster that will be
// 230 ft above at the closest point in 10 s: increasing the climb cannot keep ALIM, a descent
// can, but it crosses the threat's altitude.
TEST_P(TcasReversalTest, AReversalCrossesNoThreatWithin300Ft) {
    const ReversalCase& row = GetParam();
    tcas().ownVerticalSpeed = 1500.0;
    // The threat's vertical speed is set so that it climbs 230 - height ft in the 10 s to the
    // closest point. For example, at -200 ft it climbs 430 ft at 2580 fpm.
    threat(0, row.threatHeight, (230.0 - row.threatHeight) * 6.0, 10.0);
    // Started at time 0, so at 20000 the 9 s hold has passed. A separation of 20 ft marks the
    // climb as not keeping ALIM.
    advisoryUnderWay(kRaClimb, 0, 20.0);
    EXPECT_EQ(tcas().updateRa(threats, 20000), row.kind);
    // The descent is recorded as crossing in both rows. Only a threat more than 300 ft away lets
    // the reversal through.
    EXPECT_TRUE(tcas().advisoryKinds[kRaDescend].crossing);
}

INSTANTIATE_TEST_SUITE_P(Reversals, TcasReversalTest,
                         testing::Values(ReversalCase{"ThreatWithin300Ft", -200.0,
                                                      kRaIncreaseClimb},
                                         ReversalCase{"ThreatBeyond300Ft", -400.0, kRaDescend}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WeakeningCase {
    const char* name;
    double threatVerticalSpeed;
    int32_t kind;
};

class TcasWeakeningTest : public TcasLogicTest,
                          public testing::WithParamInterface<WeakeningCase> {};

// Climbing at 1500 fpm under a climb advisory, 500 ft above a threat 20 s away: against a level
// threat level flight keeps ALIM and the advisory weakens; against one climbing at 1500 fpm
// level flight meets it at the closest approach, so no preventive advisory will do.
TEST_P(TcasWeakeningTest, WeakensOnlyToAnAdvisoryWhoseLevelFlightKeepsAlim) {
    tcas().ownVerticalSpeed = 1500.0;
    // Against a level threat, level flight from here keeps the 500 ft. Against one climbing at
    // 1500 fpm the closure is zero, and the predicted separation stays at -500.
    threat(0, -500.0, GetParam().threatVerticalSpeed, 20.0);
    advisoryUnderWay(kRaClimb, 0, 800.0);
    EXPECT_EQ(tcas().updateRa(threats, 20000), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Threats, TcasWeakeningTest,
                         testing::Values(WeakeningCase{"Level", 0.0, kRaDontDescend},
                                         WeakeningCase{"ClimbingAfterUs", 1500.0, kRaClimb}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NearGroundCase {
    const char* name;
    int32_t kind;
    double radioAltitude;
    int32_t result;
};

class TcasNearGroundTest : public TcasLogicTest,
                           public testing::WithParamInterface<NearGroundCase> {};

// At 1100 ft or below no change sends the aircraft down: a climb that cannot keep ALIM is not
// reversed, and a descent under way becomes do not climb at once.
TEST_P(TcasNearGroundTest, NoDescentIsAdvisedAt1100FtOrBelow) {
    const NearGroundCase& row = GetParam();
    tcas().ownRadioAltitude = row.radioAltitude;
    tcas().ownVerticalSpeed = 1500.0;
    // The threat is 400 ft below and climbs 630 ft in 10 s at 3780 fpm, ending 230 ft above the
    // own current altitude.
    threat(0, -400.0, (230.0 + 400.0) * 6.0, 10.0);
    advisoryUnderWay(row.kind, 0, 20.0);
    // Climbs are evaluated at 20000, past the 9 s hold. Descents are evaluated at 1000 ms, so the
    // change to Don't Climb near the ground comes without waiting for the hold.
    const int32_t result = tcas().updateRa(threats, row.kind == kRaClimb ? 20000 : 1000);
    EXPECT_EQ(result, row.result);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, TcasNearGroundTest,
    testing::Values(NearGroundCase{"ReversalAbove1100Ft", kRaClimb, 1101.0, kRaDescend},
                    NearGroundCase{"NoReversalAt1050Ft", kRaClimb, 1050.0, kRaIncreaseClimb},
                    NearGroundCase{"DescentUnderWayAt1050Ft", kRaDescend, 1050.0, kRaDontClimb},
                    NearGroundCase{"DescentUnderWayAbove1100Ft", kRaDescend, 1101.0, kRaDescend}),
    [](const auto& info) { return std::string(info.param.name); });

// One threat 600 ft above and one 300 ft below, both level: the climb passes under the first
// and away from the second, crossing neither.
TEST_F(TcasLogicTest, CrossingComparesEachThreatWithItsOwnSeparation) {
    // Both threats are level, with tau 20. The 5.0 passed to selectRaKind is the response delay in
    // seconds.
    threat(0, 600.0, 0.0, 20.0);
    threat(1, -300.0, 0.0, 20.0);
    tcas().selectRaKind(threats, {kRaClimb}, 5.0);
    const TcasAdvisoryKind& climb = tcas().advisoryKinds[kRaClimb];
    // With a 5 s delay the climb's 1500 fpm (25 ft/s) gains 12.5 ft/s average over the ramp, 62.5
    // ft, plus 25 ft/s for the remaining 15 s, 375 ft. The total is 437.5 ft at tau 20. The threat
    // below ends 737.5 ft away, so the minimum is 162.5 against the one above, and neither threat
    // is crossed.
    EXPECT_NEAR(climb.minimumSeparation, 600.0 - 437.5, 0.5);
    EXPECT_FALSE(climb.crossing);
}

// A closest approach 2 s away, within the 5 s response: the own vertical speed has moved only
// 2/5 of the way to the climb's 1500 fpm, an average of 300 fpm.
TEST_F(TcasLogicTest, AClosestApproachWithinTheResponseDelayGetsPartOfTheChange) {
    threat(0, 100.0, 0.0, 2.0);
    tcas().selectRaKind(threats, {kRaClimb}, 5.0);
    // Over 2 s the speed ramps to 600 fpm, an average of 300 fpm or 5 ft/s, which gives 10 ft of
    // the 100.
    EXPECT_NEAR(tcas().advisoryKinds[kRaClimb].minimumSeparation, 100.0 - 10.0, 1e-9);
}

struct IncreaseDescentCase {
    const char* name;
    double radioAltitude;
    double verticalSpeed;
    int32_t kind;
};

class TcasIncreaseDescentTest : public TcasLogicTest,
                                public testing::WithParamInterface<IncreaseDescentCase> {};

// A descend advisory that no longer keeps ALIM against a threat above descending after the
// own aircraft; increasing the descent would.
TEST_P(TcasIncreaseDescentTest, IncreaseDescentNeedsHeightAboveTheGround) {
    const IncreaseDescentCase& row = GetParam();
    tcas().ownRadioAltitude = row.radioAltitude;
    tcas().ownVerticalSpeed = row.verticalSpeed;
    // A threat 200 ft above descending at 1200 fpm, against a descent advisory that keeps only 300
    // ft.
    threat(0, 200.0, -1200.0, 20.0);
    advisoryUnderWay(kRaDescend, 0, 300.0);
    // The height needed depends on the current vertical speed: descending at 100 fpm needs 1450
    // ft, level needs 1650 ft. Below that the descend advisory stays as it is.
    EXPECT_EQ(tcas().updateRa(threats, 20000), row.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Heights, TcasIncreaseDescentTest,
    testing::Values(IncreaseDescentCase{"DescendingBelow1450Ft", 1449.0, -100.0, kRaDescend},
                    IncreaseDescentCase{"DescendingAt1450Ft", 1450.0, -100.0, kRaIncreaseDescent},
                    IncreaseDescentCase{"LevelBelow1650Ft", 1649.0, 0.0, kRaDescend},
                    IncreaseDescentCase{"LevelAt1650Ft", 1650.0, 0.0, kRaIncreaseDescent}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Call-outs ----

struct FirstCalloutCase {
    int32_t kind;
    // Written into the kind's crossing flag before the call-out.
    bool crossing;
    // The call-out expected, or none.
    std::optional<SoundId> sound;
};

TEST_F(TcasLogicTest, CalloutOfANewAdvisory) {
    const FirstCalloutCase cases[] = {
        {kRaClimb, false, kTcasClimb},
        {kRaClimb, true, kTcasCrossingClimb},
        {kRaDescend, false, kTcasDescend},
        {kRaDescend, true, kTcasCrossingDescend},
        {kRaMaintainClimb, false, kTcasMaintainVerticalSpeed},
        {kRaMaintainDescent, true, kTcasMaintainVerticalSpeedCrossing},
        {kRaDontDescend, false, kTcasMonitorVerticalSpeed},
        {kRaDontClimb, true, kTcasMonitorVerticalSpeed},
        {kRaLevelOff, false, kTcasMonitorVerticalSpeed},
        {kRaIncreaseClimb, false, std::nullopt},
        {kRaDontDescend1000, false, std::nullopt},
    };
    for (const FirstCalloutCase& row : cases) {
        // Silencing clears earlier call-outs, so each row is read on its own.
        bench.silence();
        tcas().advisoryKinds[static_cast<std::size_t>(row.kind)].crossing = row.crossing;
        tcas().announceFirstRa(row.kind);
        const std::vector<SoundId> expected =
            row.sound ? std::vector<SoundId>{*row.sound} : std::vector<SoundId>{};
        // Increase Climb and Don't Descend 1000 as first advisories are not announced.
        EXPECT_EQ(bench.takeCallouts(), expected) << row.kind << (row.crossing ? " crossing" : "");
    }
}

struct ChangeCalloutCase {
    int32_t kind;
    int32_t previousKind;
    bool crossing;
    // The single call-out expected for the change.
    SoundId sound;
};

TEST_F(TcasLogicTest, CalloutOfAChangedAdvisory) {
    // A reversal into climb, or into Don't Descend from Don't Climb, gives Climb Now, and a
    // crossing reversal into descend gives Descend Now. Weakening a climb or a descent to a
    // preventive kind gives Adjust Vertical Speed. A climb from Don't Descend keeps the
    // first-advisory crossing call-out.
    const ChangeCalloutCase cases[] = {
        {kRaLevelOff, kRaClimb, false, kTcasMonitorVerticalSpeed},
        {kRaClimb, kRaDescend, false, kTcasClimbNow},
        {kRaDontDescend, kRaDontClimb, false, kTcasClimbNow},
        {kRaDescend, kRaClimb, true, kTcasDescendNow},
        {kRaDontDescend, kRaClimb, false, kTcasAdjustVerticalSpeed},
        {kRaDontClimb500, kRaDescend, false, kTcasAdjustVerticalSpeed},
        {kRaClimb, kRaDontDescend, true, kTcasCrossingClimb},
        {kRaIncreaseClimb, kRaClimb, false, kTcasIncreaseClimb},
        {kRaIncreaseDescent, kRaDescend, false, kTcasIncreaseDescent},
        {kRaMaintainClimb, kRaLevelOff, false, kTcasMaintainVerticalSpeed},
        {kRaDescend, kRaLevelOff, false, kTcasDescend},
    };
    for (const ChangeCalloutCase& row : cases) {
        bench.silence();
        tcas().advisoryKinds[static_cast<std::size_t>(row.kind)].crossing = row.crossing;
        // The call-out depends on both the new and the previous kind, plus the new kind's crossing
        // flag.
        tcas().announceRaChange(row.kind, row.previousKind);
        EXPECT_EQ(bench.takeCallouts(), std::vector<SoundId>{row.sound})
            << row.previousKind << " -> " << row.kind;
    }
}

} // namespace
} // namespace tavi::test

/*
 * Tests PerfInit directly, without the CDU. The tests cover the ceiling and optimum altitudes by
 * weight and ISA deviation, the completeness check and gross weight, speed and angle schedules by
 * mode, and range checks on the enter methods. They also cover saving and loading through five
 * state blobs and the module's reading of the [Fms.Perf] settings. Each enter method returns
 * nullptr when it takes an entry and a message string when it refuses one. The refused cases shown
 * leave the record as it was.
 */
#include "cdu/PerfInit.h"

#include "cdu/FmsParser.h"
#include "core/Fs9Reader.h"
#include "core/StateBlob.h"
#include "core/StateField.h"
#include "fms/Fms.h"
#include "support/ModuleHarness.h"
#include "support/TempFolder.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tavi::test {
namespace {

// The ceiling and optimum lookups return 0 on an unconfirmed record, so each case starts confirmed
// with the ISA deviation under test.
PerfInit confirmedRecord(int32_t isaDeviation) {
    PerfInit record;
    record.confirmed = true;
    record.crzIsaDev = isaDeviation;
    return record;
}

TEST(PerfInitCeiling, FollowsTheTableClampedAtItsEdgesAndAtFlightLevel370) {
    struct Case {
        float weight;
        int32_t isaDeviation;
        int32_t ceiling;
        int32_t optimum;
    };
    // Each row holds a weight, an ISA deviation, and the expected ceiling and optimum. 60000 at
    // +50 gives the same as 50000 at +35, and 30000 at -10 the same as 40000 at 0; no ceiling
    // exceeds 37000.
    const Case cases[] = {
        {50000.0f, 35, 31000, 28800}, {48000.0f, 30, 35000, 32500},  {40000.0f, 0, 37000, 37000},
        {60000.0f, 50, 31000, 28800}, {30000.0f, -10, 37000, 37000}, {49000.0f, 35, 32500, 30200},
    };
    for (const Case& c : cases) {
        const PerfInit record = confirmedRecord(c.isaDeviation);
        EXPECT_EQ(record.maxAltitudeForWeight(c.weight), c.ceiling) << c.weight;
        EXPECT_EQ(record.optimumAltitudeForWeight(c.weight), c.optimum) << c.weight;
    }
    // A NaN weight yields the 37000 top.
    EXPECT_EQ(confirmedRecord(0).maxAltitudeForWeight(std::nanf("")), 37000);
    EXPECT_EQ(PerfInit().maxAltitudeForWeight(50000.0f), 0) << "not confirmed";
    EXPECT_EQ(PerfInit().optimumAltitudeForWeight(50000.0f), 0);
}

TEST(PerfInitWeights, IsCompleteOnlyWithEveryWeightEntered) {
    // The default bow of 28000 counts as entered, while passengers, cargo and fuel start at -1.
    PerfInit record;
    EXPECT_FALSE(record.isComplete());
    record.passengerCount = 4;
    record.cargoWeight = 500.0;
    EXPECT_FALSE(record.isComplete()) << "fuel still -1";
    record.fuelWeight = 6000.0;
    EXPECT_TRUE(record.isComplete());
    // 4 × 190 + 28000 + 500 + 6000 = 35260.
    EXPECT_DOUBLE_EQ(record.grossWeight(), 4 * 190.0 + 28000.0 + 500.0 + 6000.0);
    // A bow of -1 marks it unentered again.
    record.bow = -1.0;
    EXPECT_FALSE(record.isComplete());
}

TEST(PerfInitSchedules, DescentAndCruiseByMode) {
    PerfInit record;
    // Mode 0 takes 310 and a 3.0 angle whatever speed is passed. Mode 1 follows the passed speed
    // cut to whole knots, 320.9 to 320, with a 4.0 angle. Mode 2 uses the manual IAS and angle.
    EXPECT_EQ(record.descentSpeed(320.0f), 310);
    EXPECT_DOUBLE_EQ(record.descentAngle(), 3.0);
    record.descentMode = 1;
    EXPECT_EQ(record.descentSpeed(320.9f), 320);
    EXPECT_DOUBLE_EQ(record.descentMach(0.78f), 0.78f);
    EXPECT_DOUBLE_EQ(record.descentAngle(), 4.0);
    record.descentMode = 2;
    record.manualDescentIas = 280;
    record.manualDescentAngle = 2.5;
    EXPECT_EQ(record.descentSpeed(320.0f), 280);
    EXPECT_DOUBLE_EQ(record.descentAngle(), 2.5);
    // cruiseMach gives 0.75 in mode 0, 0.0 in mode 1, and the 0.76 manual Mach in mode 3.
    EXPECT_DOUBLE_EQ(record.cruiseMach(0.78f), 0.75);
    record.cruizeMode = 1;
    EXPECT_DOUBLE_EQ(record.cruiseMach(0.78f), 0.0);
    record.cruizeMode = 3;
    EXPECT_DOUBLE_EQ(record.cruiseMach(0.78f), 0.76);
}

TEST(PerfInitEntries, OutOfRangeEntriesAreRefusedAndChangeNothing) {
    PerfInit record;
    EXPECT_STREQ(record.enterWeight(PerfInit::Weight::Fuel, 1000000.0), "INVALID ENTRY");
    EXPECT_STREQ(record.enterWeight(PerfInit::Weight::Cargo, -5.0), "INVALID ENTRY");
    EXPECT_STREQ(record.enterWeight(PerfInit::Weight::Bow, std::nan("")), "INVALID ENTRY");
    EXPECT_STREQ(record.enterPassengers(1000, 0.0), "INVALID ENTRY");
    EXPECT_STREQ(record.enterPassengers(10, 301.0), "INVALID ENTRY");
    EXPECT_STREQ(record.enterIsaDeviation(36), "INVALID ENTRY");
    EXPECT_STREQ(record.enterIsaDeviation(-60), "INVALID ENTRY");
    EXPECT_STREQ(record.enterManualCruiseSpeed(74, 0.0), "INVALID ENTRY");
    EXPECT_STREQ(record.enterManualCruiseSpeed(451, 0.0), "INVALID ENTRY");
    EXPECT_STREQ(record.enterDescentAngle(6.5), "INVALID ENTRY");
    // 25000 differs from the 30000 second argument, so the answer is RESET ALT SEL? rather than
    // INVALID ENTRY.
    EXPECT_STREQ(record.enterInitialCruiseAltitude(25000, 30000.0f), "RESET ALT SEL?");
    EXPECT_DOUBLE_EQ(record.fuelWeight, -1.0);
    EXPECT_DOUBLE_EQ(record.cargoWeight, -1.0);
    EXPECT_DOUBLE_EQ(record.bow, 28000.0);
    EXPECT_EQ(record.passengerCount, -1);
    EXPECT_EQ(record.crzIsaDev, 0);
    EXPECT_EQ(record.cruizeMode, 0);
    EXPECT_EQ(record.descentMode, 0);
    EXPECT_EQ(record.initCrzAlt, 0);

    // A passenger weight of 0 keeps the 190 in use. A reserve weight sets fuelReserveType to 1.
    // Equal altitudes are taken and clear optimumRequested. -59 is in range, while -60 was not.
    EXPECT_EQ(record.enterPassengers(12, 0.0), nullptr);
    EXPECT_EQ(record.enterWeight(PerfInit::Weight::Reserve, 1500.0), nullptr);
    EXPECT_EQ(record.enterInitialCruiseAltitude(25000, 25000.0f), nullptr);
    EXPECT_EQ(record.enterIsaDeviation(-59), nullptr);
    EXPECT_EQ(record.passengerCount, 12);
    EXPECT_DOUBLE_EQ(record.paxWeight, 190.0) << "a weight of 0 keeps the one in use";
    EXPECT_EQ(record.fuelReserveType, 1);
    EXPECT_EQ(record.initCrzAlt, 25000);
    EXPECT_FALSE(record.optimumRequested);
}

class PerfInitState : public testing::Test {
protected:
    // The state file lives in a temporary folder.
    PerfInitState() { file.path = (folder / "state.flt").string(); }

    TempFolder folder;
    StateFile file;
    Fs9Reader reader;
};

// The entries and the flight phase come back from the five blobs, and the cruise altitude VNAV
// flies with its step climb from where the file has always kept them; what the predictions and
// the schedules derived is written there too and never read back into the entries.
TEST_F(PerfInitState, FiveBlobsRestoreTheEntriesAndKeepWhatWasDerivedInItsPlace) {
    PerfInit saved;
    saved.subPage = 4;
    saved.cruiseReached = true;
    saved.descentPathMode = false;
    saved.fuelAtLastFix = 5123.5f;
    saved.appDist = 12.5;
    saved.initCrzAlt = 33000;
    saved.fuelWeight = 8000.25;
    saved.passengerCount = 7;
    saved.confirmed = true;
    ASSERT_EQ(saved.enterIsaDeviation(0), nullptr);
    PerfInitDerived derived;
    // The derived values and the flown cruise are written to the file, but load fills only the
    // record and the FlownCruise argument.
    derived.stepClimb = {.planned = true, .distance = 412.5, .fuelRatio = 0.97};
    derived.targets.climbLimited = SpeedTarget(240, 0.6);
    derived.targets.climbLimited.machActive = true;
    derived.targets.descentLimited = SpeedTarget(250, 0.0);
    derived.tripWind = {270, 40, -12};
    const FlownCruise stepping{35000, true};
    // Saved under section FMC with the key perfInit, which yields perfInit.data.1 to
    // perfInit.data.5.
    ASSERT_TRUE(saved.save(reader, file, "FMC", "perfInit", derived, stepping));
    const std::string text = TempFolder::read(folder / "state.flt");
    for (int blob = 1; blob <= 5; ++blob) {
        EXPECT_NE(text.find("perfInit.data." + std::to_string(blob) + "="), std::string::npos);
    }

    PerfInit loaded;
    FlownCruise flown;
    ASSERT_TRUE(loaded.load(reader, file, "FMC", "perfInit", flown));
    EXPECT_EQ(loaded, saved) << "every entry and the flight phase as saved";
    EXPECT_EQ(flown, stepping) << "the cruise flown, climbing to its step";

    StateBlob<120> first;
    first.load(reader, file, "FMC", "perfInit.data.1");
    // Derived values sit at fixed byte offsets: in the first blob, step distance 412.5 at 24,
    // climb IAS 240 at 88, Mach 0.6 at 96 and the Mach flag at 113.
    EXPECT_DOUBLE_EQ((first.get<24, double>()), 412.5);
    EXPECT_EQ((first.get<88, int32_t>()), 240);
    EXPECT_DOUBLE_EQ((first.get<96, double>()), 0.6);
    EXPECT_TRUE((first.get<113, bool>()));
    StateBlob<176> second;
    second.load(reader, file, "FMC", "perfInit.data.2");
    EXPECT_EQ((second.get<144, int32_t>()), 250);
    StateBlob<64> fourth;
    fourth.load(reader, file, "FMC", "perfInit.data.4");
    // The fourth blob keeps the crew's 33000 at offset 12 and VNAV's 35000 at 16, and the trip
    // wind 270, 40 and -12 at 48, 52 and 56.
    EXPECT_EQ((fourth.get<12, int32_t>()), 33000) << "the crew's";
    EXPECT_EQ((fourth.get<16, int32_t>()), 35000) << "VNAV's";
    EXPECT_TRUE((fourth.get<60, bool>()));
    EXPECT_TRUE((fourth.get<34, bool>())) << "the typed 0 of ISA DEV";
    EXPECT_EQ((fourth.get<48, int32_t>()), 270);
    EXPECT_EQ((fourth.get<52, int32_t>()), 40);
    EXPECT_EQ((fourth.get<56, int32_t>()), -12);
    StateBlob<48> fifth;
    fifth.load(reader, file, "FMC", "perfInit.data.5");
    // The fifth blob holds the fuel ratio 0.97 at 32 and the confirmation at 44.
    EXPECT_DOUBLE_EQ((fifth.get<32, double>()), 0.97);
    EXPECT_TRUE((fifth.get<47, bool>()));
    EXPECT_TRUE((fifth.get<44, bool>())) << "the crew's confirmation";

    PerfInit untouched;
    untouched.initCrzAlt = 21000;
    FlownCruise untouchedFlown{23000, true};
    // Nothing is stored under the key "other", so the record and the flown cruise keep their
    // values.
    untouched.load(reader, file, "FMC", "other", untouchedFlown);
    EXPECT_EQ(untouched.initCrzAlt, 21000) << "missing keys change nothing";
    EXPECT_EQ(untouchedFlown, (FlownCruise{23000, true})) << "missing keys change nothing";
}

TEST(PerfInitSettings, ReadByTheModuleDamagedValuesKeepTheirDefaults) {
    ModuleHarness module;
    // A bow of 30500.7 is cut to 30500. paxWeight abc, spdLim 9999 and a descent angle of 0 fall
    // back to 190, 250 and 3.0. transAlt 6000 makes 7000 format as FL070.
    module.writeIni("[Fms.Perf]\nbow=30500.7\npaxWeight=abc\ndepIas=200\nspdLim=9999\n"
                    "manualDescentAngle=0\ncruizeMode=3\nmanualCruiseMach=0.72\ntransAlt=6000\n");
    module.startModule();
    module.simulator.step();
    const Fms& fms = *module.aircraft().fms();
    EXPECT_DOUBLE_EQ(fms.perfInit().bow, 30500.0) << "whole pounds";
    EXPECT_DOUBLE_EQ(fms.perfInit().paxWeight, 190.0);
    EXPECT_EQ(fms.perfInit().spdLim, 250);
    EXPECT_DOUBLE_EQ(fms.perfInit().manualDescentAngle, 3.0);
    EXPECT_EQ(fms.perfInit().cruizeMode, 3);
    EXPECT_DOUBLE_EQ(fms.perfInit().manualCruiseMach, 0.72);
    EXPECT_EQ(fms.parser().formatAltitude(7000), "FL070") << "above the transition altitude";
}

TEST(PerfInitSettings, WithoutTheSectionTheDefaultsStand) {
    ModuleHarness bare;
    // The settings file has no [Fms.Perf] section, so every field keeps its built-in default.
    bare.writeIni("[Startup]\nstartupMode=2\n");
    bare.startModule();
    bare.simulator.step();
    const PerfInit& defaults = bare.aircraft().fms()->perfInit();
    EXPECT_DOUBLE_EQ(defaults.bow, 28000.0);
    EXPECT_EQ(defaults.altLim, 10000);
    EXPECT_DOUBLE_EQ(defaults.appDist, 15.0);
    EXPECT_DOUBLE_EQ(defaults.fuelReserveWeight, -1.0);
}

} // namespace
} // namespace tavi::test

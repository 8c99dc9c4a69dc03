/*
 * Tests that a FlightPlan written into the FMC section of a state file under a key prefix loads
 * back with its fields intact. Each test builds a plan, saves it through the fixture's save (the
 * plan's keys are gathered in a StateFileWriter and then written in one go), and loads it into a
 * fresh or pre-filled FlightPlan with the fixture's Fs9Reader. The tests then check several
 * things: the loaded fields, the exact key order, the byte offsets inside the hex blobs, and that
 * predictions, temperatures and drawn paths are written but not read back. They also cover how a
 * missing prefix, a zero leg count, a damaged count and out-of-range leg indexes are handled.
 */
#include "FlightPlanTestSupport.h"
#include "core/Fs9Reader.h"
#include "core/StateFileWriter.h"
#include "fms/FlightPlan.h"
#include "platform/profile/Profile.h"
#include "support/LegPathWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sstream>

namespace tavi::test {
namespace {

namespace profile = platform::profile;

// Every test reads and writes this one section of the state file.
constexpr char kSection[] = "FMC";
// Prefix used by the round-trip tests; the layout tests use the short prefix "p" so the expected
// key names stay readable.
constexpr char kPrefix[] = "activeFpl.fpl.0";

// Builds a leg with every stored field set away from its default, so that a field the load drops
// or misplaces shows up as a mismatch. The seed makes the two legs of filledPlan differ: seed 1
// gives ident P, distance 12.5 and speed 234, while seed 2 gives Q, 25.0 and 235.
FlightPlanLeg filledLeg(int seed) {
    FlightPlanLeg leg = legFromWord(seed == 1 ? "P" : "Q");
    leg.distance = 12.5 * seed;
    leg.course = 271.125;
    leg.speed = 233.0 + seed;
    leg.reserved = 4.5;
    leg.fuelUsed = 88.25f;
    leg.reservedFlag = true;
    leg.segmentIndex = 3;
    leg.startKind = kStartDirectTo;
    leg.windDirection = 250;
    leg.windSpeed = 35;
    leg.manualTermination = true;
    leg.vnav = {250,  0.72f, 3.25f, 11000, 13000,       kAltitudeWindow, true,
                true, true,  true,  12300, kPhaseClimb, kPhaseDescent};
    // A via that ends in a blank, as a procedure's name may, reads back with its blank.
    leg.via = seed == 1 ? "UL612" : "VORA ";
    leg.src = fix("S");
    leg.src.ident = "DIRECT";
    leg.holding.defaultSpeed = 210;
    leg.holding.legTimeMin = 1.5;
    leg.holding.inboundCourse = 123.0;
    leg.holding.rightTurns = 0;
    leg.holding.atPresentPosition = 1;
    leg.holding.spareFlags = {1, 2, 3};
    leg.holding.entered = 1;
    leg.holding.entryKind = HoldEntry::Parallel;
    leg.holding.cornerLongitudes[3] = 8.25;
    leg.holding.farTurnCentre[1] = -1.5;
    leg.holding.holdPhase = 2;
    leg.holding.enteredTime = 123456;
    leg.holding.spare = 9;
    leg.orbit = {220, 4.5, true, true, true, 11};
    leg.pcdrTurn.outboundTime = 2.0;
    leg.pcdrTurn.turnLeft = 1;
    leg.pcdrTurn.timeMode = 0;
    leg.pcdrTurn.pointLatitudes[2] = 47.5;
    leg.pcdrTurn.turnBackLongitude = 8.75;
    leg.pcdrTurn.turnType = 2;
    leg.pcdrTurn.procedureTurnPhase = 3;
    leg.pcdrTurn.turnAngle = -45;
    leg.trmLeg.proc = kProcApproach;
    leg.trmLeg.legType = TerminalLegType::CF;
    leg.trmLeg.course = 93.5f;
    leg.trmLeg.altitude = "MAP";
    // The temperature, its altitude and the two-segment drawn path are set here so that
    // LegReadBackWaitsForTheRecalculation can show that a load resets them rather than restoring
    // them.
    leg.temperature = 11;
    leg.temperatureAltitude = 9000;
    LegPathWriter::draw(leg, std::vector<PathSegment>(2));
    return leg;
}

// Builds a two-leg plan with every plan-level field set and a two-leg profile attached. The
// prediction and cruise flag in the profile feed the keys that
// ThePredictionIsSavedFromTheProfileAndNotReadBack compares.
FlightPlan filledPlan() {
    FlightPlan plan = planFrom("");
    plan.legs = {filledLeg(1), filledLeg(2)};
    plan.gspd = 420;
    plan.activeLeg = 1;
    plan.routeEndLeg = 1;
    plan.descentEndLeg = 1;
    plan.totalDistance = 512.5;
    plan.distanceFlown = 37.5;
    plan.fuelUsed = 410.0f;
    plan.reserved = 77;
    plan.recalculated = true;
    plan.routeEndFound = true;
    plan.descentEndFound = true;
    plan.locked = true;
    plan.nextFixOffset = 2;
    plan.orgRwy.ident = "RW09";
    plan.orgRwy.length = 9000;
    plan.destRwy.ident = "RW27";
    plan.destIls.ident = "IZZZ";
    plan.destIls.localizerCourse = 268.0;
    plan.setName("TEST");
    plan.orbit.radius = 2.5;
    plan.pcdrTurn.passed = 1;
    plan.pcdrTurn.speed = 170.0;
    PlannedLeg predicted;
    predicted.prediction = {61.0f, 120.5f, 7300.0f, 12.5f};
    predicted.cruise = true;
    // One PlannedLeg per leg, an empty second argument, and two marker lists holding one
    // PilotPoint each; the load later shows these markers as empty.
    plan.setProfile({predicted, predicted}, {}, ProfileMarkers(2, std::vector<PilotPoint>(1)));
    return plan;
}

// Compares every field that is stored per leg. Temperature, temperatureAltitude and the drawn path
// are left out, because a load does not restore them.
void expectSameLeg(const FlightPlanLeg& loaded, const FlightPlanLeg& saved) {
    EXPECT_EQ(loaded.distance, saved.distance);
    EXPECT_EQ(loaded.course, saved.course);
    EXPECT_EQ(loaded.speed, saved.speed);
    EXPECT_EQ(loaded.reserved, saved.reserved);
    EXPECT_EQ(loaded.fuelUsed, saved.fuelUsed);
    EXPECT_EQ(loaded.reservedFlag, saved.reservedFlag);
    EXPECT_EQ(loaded.segmentIndex, saved.segmentIndex);
    EXPECT_EQ(loaded.startKind, saved.startKind);
    EXPECT_EQ(loaded.windDirection, saved.windDirection);
    EXPECT_EQ(loaded.windSpeed, saved.windSpeed);
    EXPECT_EQ(loaded.manualTermination, saved.manualTermination);
    EXPECT_EQ(loaded.vnav.speed, saved.vnav.speed);
    EXPECT_EQ(loaded.vnav.mach, saved.vnav.mach);
    EXPECT_EQ(loaded.vnav.pathAngle, saved.vnav.pathAngle);
    EXPECT_EQ(loaded.vnav.altitude, saved.vnav.altitude);
    EXPECT_EQ(loaded.vnav.altitude2, saved.vnav.altitude2);
    EXPECT_EQ(loaded.vnav.kind, saved.vnav.kind);
    EXPECT_EQ(loaded.vnav.hasAltitude, saved.vnav.hasAltitude);
    EXPECT_EQ(loaded.vnav.hasSpeed, saved.vnav.hasSpeed);
    EXPECT_EQ(loaded.vnav.pathAngleEntered, saved.vnav.pathAngleEntered);
    EXPECT_EQ(loaded.vnav.crossed, saved.vnav.crossed);
    EXPECT_EQ(loaded.vnav.crossedAltitude, saved.vnav.crossedAltitude);
    EXPECT_EQ(loaded.vnav.crossedPhase, saved.vnav.crossedPhase);
    EXPECT_EQ(loaded.vnav.phase, saved.vnav.phase);
    EXPECT_EQ(loaded.via, saved.via);
    EXPECT_EQ(loaded.wpt.ident, saved.wpt.ident);
    EXPECT_EQ(loaded.wpt.longitude, saved.wpt.longitude);
    EXPECT_EQ(loaded.src.ident, saved.src.ident);
    EXPECT_EQ(loaded.src.kind, saved.src.kind);
    EXPECT_EQ(loaded.holding.defaultSpeed, saved.holding.defaultSpeed);
    EXPECT_EQ(loaded.holding.legTimeMin, saved.holding.legTimeMin);
    EXPECT_EQ(loaded.holding.inboundCourse, saved.holding.inboundCourse);
    EXPECT_EQ(loaded.holding.rightTurns, saved.holding.rightTurns);
    EXPECT_EQ(loaded.holding.atPresentPosition, saved.holding.atPresentPosition);
    EXPECT_EQ(loaded.holding.spareFlags, saved.holding.spareFlags);
    EXPECT_EQ(loaded.holding.entered, saved.holding.entered);
    EXPECT_EQ(loaded.holding.entryKind, saved.holding.entryKind);
    EXPECT_EQ(loaded.holding.cornerLongitudes, saved.holding.cornerLongitudes);
    EXPECT_EQ(loaded.holding.farTurnCentre, saved.holding.farTurnCentre);
    EXPECT_EQ(loaded.holding.holdPhase, saved.holding.holdPhase);
    EXPECT_EQ(loaded.holding.enteredTime, saved.holding.enteredTime);
    EXPECT_EQ(loaded.holding.spare, saved.holding.spare);
    EXPECT_EQ(loaded.orbit.speed, saved.orbit.speed);
    EXPECT_EQ(loaded.orbit.radius, saved.orbit.radius);
    EXPECT_EQ(loaded.orbit.rightTurns, saved.orbit.rightTurns);
    EXPECT_EQ(loaded.orbit.entered, saved.orbit.entered);
    EXPECT_EQ(loaded.orbit.active, saved.orbit.active);
    EXPECT_EQ(loaded.orbit.reserved, saved.orbit.reserved);
    EXPECT_EQ(loaded.pcdrTurn.outboundTime, saved.pcdrTurn.outboundTime);
    EXPECT_EQ(loaded.pcdrTurn.turnLeft, saved.pcdrTurn.turnLeft);
    EXPECT_EQ(loaded.pcdrTurn.timeMode, saved.pcdrTurn.timeMode);
    EXPECT_EQ(loaded.pcdrTurn.pointLatitudes, saved.pcdrTurn.pointLatitudes);
    EXPECT_EQ(loaded.pcdrTurn.turnBackLongitude, saved.pcdrTurn.turnBackLongitude);
    EXPECT_EQ(loaded.pcdrTurn.turnType, saved.pcdrTurn.turnType);
    EXPECT_EQ(loaded.pcdrTurn.procedureTurnPhase, saved.pcdrTurn.procedureTurnPhase);
    EXPECT_EQ(loaded.pcdrTurn.turnAngle, saved.pcdrTurn.turnAngle);
    EXPECT_EQ(loaded.trmLeg.proc, saved.trmLeg.proc);
    EXPECT_EQ(loaded.trmLeg.legType, saved.trmLeg.legType);
    EXPECT_EQ(loaded.trmLeg.course, saved.trmLeg.course);
    EXPECT_EQ(loaded.trmLeg.altitude, saved.trmLeg.altitude);
}

// The keys of the section in file order.
std::vector<std::string> keysOf(const std::string& text) {
    // Lines without '=' are skipped, such as the section header, so only key names are collected;
    // a key that appears twice is kept twice.
    std::vector<std::string> keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            keys.push_back(line.substr(0, equals));
        }
    }
    return keys;
}

// Each test gets its own temporary folder; file names state.flt in it, and nothing exists on disk
// until the first save.
class FlightPlanStateTest : public testing::Test {
protected:
    // Only the path is set here; the file itself is created by the first save or by folder.write.
    FlightPlanStateTest() { file.path = (folder / "state.flt").string(); }

    // Returns the raw stored text for a key, or "<missing>" when the key is absent, so a test can
    // tell absence apart from an empty value.
    std::string value(const std::string& key) const {
        return profile::lookup(file.path, kSection, key).value_or("<missing>");
    }

    // Saves the plan under the prefix as a flight is saved: its keys gathered, then written into
    // the file at once.
    bool save(const FlightPlan& plan, const std::string& prefix, const std::string& path) const {
        StateFileWriter writer(path);
        // The && means writer.write() runs only after plan.save succeeds, so a failed gather
        // leaves the file untouched.
        return plan.save(reader, writer.file(), kSection, prefix) && writer.write();
    }
    // Shortcut that writes to the fixture's own state file.
    bool save(const FlightPlan& plan, const std::string& prefix) const {
        return save(plan, prefix, file.path);
    }

    TempFolder folder;
    StateFile file;
    Fs9Reader reader;
};

TEST_F(FlightPlanStateTest, PlanAndLegsComeBackAsSaved) {
    const FlightPlan saved = filledPlan();
    ASSERT_TRUE(save(saved, kPrefix));

    // The target starts with three legs from "X Y Z", so a leg count of 2 after the load shows the
    // stored legs replacing the existing ones rather than being appended.
    FlightPlan loaded = planFrom("X Y Z");
    loaded.load(reader, file, kSection, kPrefix);
    EXPECT_EQ(loaded.gspd, 420u);
    EXPECT_EQ(loaded.activeLeg, 1u);
    EXPECT_EQ(loaded.routeEndLeg, 1u);
    EXPECT_EQ(loaded.descentEndLeg, 1u);
    EXPECT_EQ(loaded.totalDistance, 512.5);
    EXPECT_EQ(loaded.distanceFlown, 37.5);
    EXPECT_EQ(loaded.fuelUsed, 410.0f);
    EXPECT_EQ(loaded.reserved, 77u);
    EXPECT_TRUE(loaded.recalculated);
    EXPECT_TRUE(loaded.routeEndFound);
    EXPECT_TRUE(loaded.descentEndFound);
    EXPECT_TRUE(loaded.locked);
    EXPECT_EQ(loaded.nextFixOffset, 2);
    EXPECT_EQ(loaded.org.ident, "KAAA");
    EXPECT_EQ(loaded.dest.ident, "KZZZ");
    EXPECT_EQ(loaded.dest.longitude, 5.0);
    EXPECT_EQ(loaded.orgRwy.length, 9000);
    EXPECT_EQ(loaded.destRwy.ident, "RW27");
    EXPECT_EQ(loaded.destIls.localizerCourse, 268.0);
    EXPECT_EQ(loaded.name(), "TEST");
    EXPECT_EQ(loaded.orbit.radius, 2.5);
    EXPECT_EQ(loaded.pcdrTurn.passed, 1);
    EXPECT_EQ(loaded.pcdrTurn.speed, 170.0);
    ASSERT_EQ(loaded.legCount(), 2u) << "the stored legs replace the plan's";
    expectSameLeg(loaded.legs[0], saved.legs[0]);
    expectSameLeg(loaded.legs[1], saved.legs[1]);
}

// The plan saves what its last prediction planned where the keys always held it, and a load
// brings back the plan without it: the next prediction plans afresh from the plan as loaded.
TEST_F(FlightPlanStateTest, ThePredictionIsSavedFromTheProfileAndNotReadBack) {
    // Saves the same plan twice, once with its profile and once with the profile cleared, so that
    // any key differing between the two files must carry prediction data.
    const FlightPlan saved = filledPlan();
    FlightPlan withoutPrediction = saved;
    withoutPrediction.setProfile({});
    const std::string unpredicted = (folder / "unpredicted.flt").string();
    ASSERT_TRUE(save(saved, kPrefix));
    ASSERT_TRUE(save(withoutPrediction, kPrefix, unpredicted));
    // One key for each level where prediction data lands: the plan blob, a leg blob, and the
    // second leg's tfd key.
    for (const char* key : {".data", ".legs.0.data", ".legs.1.tfd"}) {
        EXPECT_NE(value(kPrefix + std::string(key)),
                  profile::lookup(unpredicted, kSection, kPrefix + std::string(key)))
            << key << " holds the prediction";
    }

    // A default-constructed plan is used here, so every zero checked below comes from the load,
    // not from values left over in the target.
    FlightPlan loaded;
    ASSERT_TRUE(loaded.load(reader, file, kSection, kPrefix));
    for (std::size_t i = 0; i < loaded.legCount(); ++i) {
        const PlannedLeg planned = loaded.planned(i);
        EXPECT_EQ(planned.prediction.time, 0.0f) << i;
        EXPECT_EQ(planned.prediction.fuelRemaining, 0.0f) << i;
        EXPECT_FALSE(planned.cruise) << i;
        EXPECT_TRUE(loaded.plannedMarkers(i).empty()) << i;
    }
    EXPECT_EQ(loaded.predictedEndFuel(), 0.0f);

    // Gives the loaded plan back the saved prediction but no markers. For the saved file to match
    // byte for byte, every other key must round-trip exactly, and the saved plan's markers must
    // not reach any key.
    loaded.setProfile({saved.planned(0), saved.planned(1)});
    const std::string again = (folder / "again.flt").string();
    ASSERT_TRUE(save(loaded, kPrefix, again));
    EXPECT_EQ(TempFolder::read(again), TempFolder::read(file.path))
        << "given the same prediction, the loaded plan saves the same keys";
}

TEST_F(FlightPlanStateTest, LegReadBackWaitsForTheRecalculation) {
    ASSERT_TRUE(save(filledPlan(), kPrefix));
    FlightPlan loaded;
    loaded.load(reader, file, kSection, kPrefix);
    ASSERT_EQ(loaded.legCount(), 2u);
    // -100 and -1 are the values a load leaves before a recalculation runs, not the 11 and 9000
    // that filledLeg set.
    EXPECT_EQ(loaded.legs[0].temperature, -100);
    EXPECT_EQ(loaded.legs[0].temperatureAltitude, -1);
    EXPECT_TRUE(loaded.legs[0].drawnPath().empty());
    EXPECT_TRUE(loaded.plannedMarkers(0).empty());
}

TEST_F(FlightPlanStateTest, KeysAreWrittenInTheirOrder) {
    // A one-leg plan, so the expected list shows the keys of a single leg.
    FlightPlan plan = planFrom("P");
    ASSERT_TRUE(save(plan, "p"));
    const std::vector<std::string> keys = keysOf(TempFolder::read(file.path));
    // The plan-level groups each end in their own .check key, while a leg writes all its groups
    // first and closes with a single .legs.N.check key.
    const std::vector<std::string> expected = {"p.data",
                                               "p.data.check",
                                               "p.org.data",
                                               "p.org.ident",
                                               "p.org.aptIdent",
                                               "p.org.channel",
                                               "p.org.strType",
                                               "p.org.check",
                                               "p.dest.data",
                                               "p.dest.ident",
                                               "p.dest.aptIdent",
                                               "p.dest.channel",
                                               "p.dest.strType",
                                               "p.dest.check",
                                               "p.orgRwy.data",
                                               "p.orgRwy.ident",
                                               "p.orgRwy.aptIdent",
                                               "p.orgRwy.channel",
                                               "p.orgRwy.strType",
                                               "p.orgRwy.rwData",
                                               "p.orgRwy.check",
                                               "p.destRwy.data",
                                               "p.destRwy.ident",
                                               "p.destRwy.aptIdent",
                                               "p.destRwy.channel",
                                               "p.destRwy.strType",
                                               "p.destRwy.rwData",
                                               "p.destRwy.check",
                                               "p.destIls.data",
                                               "p.destIls.ident",
                                               "p.destIls.aptIdent",
                                               "p.destIls.channel",
                                               "p.destIls.strType",
                                               "p.destIls.category",
                                               "p.destIls.crs",
                                               "p.destIls.hasDme",
                                               "p.destIls.check",
                                               "p.name",
                                               "p.name.check",
                                               "p.orbit",
                                               "p.orbit.check",
                                               "p.pcdrTurn",
                                               "p.pcdrTurn.check",
                                               "p.legs.count",
                                               "p.legs.count.check",
                                               "p.legs.0.data",
                                               "p.legs.0.vnav",
                                               "p.legs.0.via",
                                               "p.legs.0.wpt.data",
                                               "p.legs.0.wpt.ident",
                                               "p.legs.0.wpt.aptIdent",
                                               "p.legs.0.wpt.channel",
                                               "p.legs.0.wpt.strType",
                                               "p.legs.0.src.data",
                                               "p.legs.0.src.ident",
                                               "p.legs.0.src.aptIdent",
                                               "p.legs.0.src.channel",
                                               "p.legs.0.src.strType",
                                               "p.legs.0.holding",
                                               "p.legs.0.orbit",
                                               "p.legs.0.pcdrTurn",
                                               "p.legs.0.trmLeg.data",
                                               "p.legs.0.trmLeg.alt",
                                               "p.legs.0.tfd",
                                               "p.legs.0.check"};
    EXPECT_EQ(keys, expected);
}

// Each blob is stored as hex at two characters per byte, so byte offset N starts at character 2N.
// For example, gspd at byte 8 starts at character 16, and its value 420 (0x1A4) appears
// little-endian as A4010000.
TEST_F(FlightPlanStateTest, BlobsHoldTheirFieldsAtTheStoredOffsets) {
    const FlightPlan plan = filledPlan();
    ASSERT_TRUE(save(plan, "p"));
    const std::string planBlob = value("p.data");
    // 144 hex characters make a 72-byte plan blob.
    ASSERT_EQ(planBlob.size(), 144u);
    EXPECT_EQ(planBlob.substr(0, 16), "0000000000000000") << "bytes 0-7 hold nothing";
    EXPECT_EQ(planBlob.substr(16, 8), "A4010000") << "gspd 420 at 8";
    EXPECT_EQ(planBlob.substr(128, 8), "01010101") << "the four flags at 64";
    EXPECT_EQ(planBlob.substr(136, 8), "02000000") << "nextFixOffset at 68";

    const std::string legBlob = value("p.legs.0.data");
    // 168 hex characters make an 84-byte leg blob.
    ASSERT_EQ(legBlob.size(), 168u);
    EXPECT_EQ(legBlob.substr(136, 8), "01000000") << "startKind at 68";
    EXPECT_EQ(legBlob.substr(160, 2), "01") << "manualTermination at 80";
    // crossedAltitude 12300 is 0x300C, stored little-endian as 0C300000.
    EXPECT_EQ(value("p.legs.0.vnav").substr(40, 8), "0C300000") << "crossed altitude at 20";
    EXPECT_EQ(value("p.legs.0.vnav").substr(70, 2), "01") << "crossed at 35";
    EXPECT_EQ(value("p.legs.0.vnav").substr(80, 8), "02000000") << "phase at 40";
    EXPECT_EQ(value("p.legs.0.holding").size(), 432u);
    EXPECT_EQ(value("p.legs.0.holding").substr(400, 8), "02000000") << "holdPhase at 200";
    EXPECT_EQ(value("p.legs.0.pcdrTurn").size(), 336u);
    // turnAngle -45 is stored in two's complement as 0xFFFFFFD3, written little-endian.
    EXPECT_EQ(value("p.legs.0.pcdrTurn").substr(320, 8), "D3FFFFFF") << "turnAngle at 160";
    // The orbit blob spells out the whole {220, 4.5, true, true, true, 11} orbit. Speed 220 (DC)
    // comes first, then the radius, then the three flag bytes and a zero byte, and finally
    // reserved 11 (0B).
    EXPECT_EQ(value("p.legs.0.orbit"), "DC00000000000000000000000000124001010100"
                                       "0B000000");
    EXPECT_EQ(value("p.legs.0.tfd").size(), 32u);
    // The count is stored as decimal text, not hex.
    EXPECT_EQ(value("p.legs.count"), "2");
}

TEST_F(FlightPlanStateTest, PlanWithoutLegsStoresACountOfZero) {
    // planFrom("") gives a plan with no legs.
    FlightPlan plan = planFrom("");
    ASSERT_TRUE(save(plan, "p"));
    EXPECT_EQ(value("p.legs.count"), "0");
    // With a count of zero, no leg keys are written at all.
    EXPECT_EQ(value("p.legs.0.data"), "<missing>");
    // Loading into a two-leg plan shows that a stored count of zero empties the plan's legs.
    FlightPlan loaded = planFrom("X Y");
    loaded.load(reader, file, kSection, "p");
    EXPECT_EQ(loaded.legCount(), 0u);
}

TEST_F(FlightPlanStateTest, APlanWithoutItsKeysIsRefusedAndStaysAsItWas) {
    // The file holds only a name under the prefix, and it differs from the plan's own name, so
    // keeping the name shows that nothing at all was applied.
    folder.write("state.flt", "[FMC]\np.name=KEPT\n");
    FlightPlan plan = planFrom("X Y");
    plan.gspd = 280;
    plan.distanceFlown = 12.0;
    const std::string name = plan.name();
    EXPECT_FALSE(plan.load(reader, file, kSection, "p"));
    EXPECT_EQ(plan.gspd, 280u);
    EXPECT_EQ(plan.distanceFlown, 12.0);
    EXPECT_EQ(plan.name(), name);
    EXPECT_EQ(plan.legCount(), 2u);
}

// The count is forged as far larger than the number of legs stored, first with its check key in
// place and then with the check key removed.
TEST_F(FlightPlanStateTest, ACountBeyondTheStoredLegsRefusesThePlanWhole) {
    FlightPlan plan = filledPlan();
    ASSERT_TRUE(save(plan, "p"));
    FlightPlan loaded;
    ASSERT_TRUE(loaded.load(reader, file, kSection, "p"));
    EXPECT_EQ(loaded.legCount(), 2u);
    ASSERT_TRUE(profile::write(file.path, kSection, "p.legs.count", "2000000000"));
    // The count's check tells it was not the count saved: the legs the file holds load.
    std::vector<std::string> damaged;
    FlightPlan counted;
    // damaged collects the names of the keys whose checks fail; the load still succeeds using the
    // legs actually present.
    EXPECT_TRUE(counted.load(reader, file, kSection, "p", &damaged));
    EXPECT_EQ(counted.legCount(), 2u);
    EXPECT_EQ(damaged, std::vector<std::string>{"p.legs.count.check"});
    // Saved before the checks, the count is all there is to go by.
    ASSERT_TRUE(profile::removeKey(file.path, kSection, "p.legs.count.check"));
    FlightPlan refused;
    // refused starts with no legs, so a count of 0 here means the load left it at its default.
    EXPECT_FALSE(refused.load(reader, file, kSection, "p"));
    EXPECT_EQ(refused.legCount(), 0u);
}

// All three indexes are saved beyond the two legs and clamped on load. activeLeg 7 becomes 2,
// equal to the leg count, which is one past the last leg. routeEndLeg 9 and descentEndLeg 8 both
// become 1, the last leg's index.
TEST_F(FlightPlanStateTest, StoredIndexesStayWithinTheLegs) {
    FlightPlan plan = filledPlan();
    plan.activeLeg = 7;
    plan.routeEndLeg = 9;
    plan.descentEndLeg = 8;
    ASSERT_TRUE(save(plan, "p"));
    FlightPlan loaded;
    loaded.load(reader, file, kSection, "p");
    EXPECT_EQ(loaded.activeLeg, 2u);
    EXPECT_EQ(loaded.routeEndLeg, 1u);
    EXPECT_EQ(loaded.descentEndLeg, 1u);
}

} // namespace
} // namespace tavi::test
